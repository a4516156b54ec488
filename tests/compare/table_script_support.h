#pragma once

// Parses small table scripts for the table, column and constraint comparison tests and gives
// short ways to the results.

#include "compare/compare_result.h"
#include "foundation/app_options.h"
#include "model/database_structure.h"
#include "model/sql_table.h"
#include "parser/structure_parse.h"
#include "test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace kestrum::test {

// One parsed script; the structure owns the tables.
class TableScript
{
public:
    explicit TableScript(const QString &sql)
    {
        // UTF-16 with its mark, so that names outside the 8-bit code page survive the reading.
        const QString path = m_dir.write(QStringLiteral("script.sql"), utf16File(sql));
        ParseStructureFile(structure, path, TDBSQLParserOptions(), false,
                           [this](const std::vector<TQFParseMessage> &list, const QString &) {
                               for (const TQFParseMessage &message : list)
                                   messages << message.Text;
                           });
    }

    TQFSQLTable &table(const QString &name = QStringLiteral("T")) const
    {
        TQFSQLTable *found = structure.TableByBareName(QStringView(name));
        if (!found) {
            ADD_FAILURE() << "no table " << name.toStdString() << " in script; messages: "
                          << messages.join(QLatin1Char('\n')).toStdString();
            static TQFSQLTable none;
            return none;
        }
        return *found;
    }

    TDBStructure structure;
    QStringList messages;

private:
    ScratchDir m_dir;
};

// The record of the named sub-item, failing the test when there is none.
inline const TTreeViewCompareResultData &Record(const TCompareSubItems &items, const QString &name)
{
    for (const TTreeViewCompareResultData &item : items)
        if (item.ItemName == name)
            return item;
    ADD_FAILURE() << "no record " << name.toStdString();
    static TTreeViewCompareResultData none;
    return none;
}

inline QStringList RecordNames(const TCompareSubItems &items)
{
    QStringList names;
    for (const TTreeViewCompareResultData &item : items)
        names << item.ItemName;
    return names;
}

} // namespace kestrum::test

// Readable QString values in failure messages (internal to each test file).
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
