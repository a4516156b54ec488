#pragma once

// Parses a small script given as text and gives the tests short ways to the tables, columns
// and constraints it made and to the messages it logged.

#include "model/database_structure.h"
#include "model/db_constraint.h"
#include "model/sql_table.h"
#include "parser/sql_parser.h"
#include "test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kestrum::test {

class ParsedScript
{
public:
    explicit ParsedScript(const QString &sql, TDBSQLParserOptions options = {}, bool skipSystemObjects = false)
    {
        const QString path = m_dir.write(QStringLiteral("script.sql"), sql.toUtf8());
        TDBSQLParser parser(&structure, std::move(options));
        bool unicode = false;
        parser.OpenScript(path, unicode);
        parser.ParseScript(skipSystemObjects);
        parser.CloseScript();
        messages = parser.MessageTexts();
        for (const QString &message : messages)
            bare << message.left(message.lastIndexOf(QStringLiteral(" (line: ")));
        disabledConstraints = parser.DisabledConstraintsFound();
    }

    TQFSQLTable *table(const QString &name) const { return structure.TableByBareName(QStringView(name)); }

    // The column, failing the test when table or column is missing.
    TQFSQLField &column(const QString &tableName, const QString &columnName) const
    {
        TQFSQLTable *t = table(tableName);
        if (!t) {
            ADD_FAILURE() << "no table " << tableName.toStdString();
            static TQFSQLField none;
            return none;
        }
        TQFSQLField *field = t->FieldByName(columnName);
        if (!field) {
            ADD_FAILURE() << "no column " << columnName.toStdString();
            static TQFSQLField none;
            return none;
        }
        return *field;
    }

    TDBConstraint *constraint(const QString &tableName, const QString &constraintName) const
    {
        TQFSQLTable *t = table(tableName);
        return t ? t->ConstraintByName(constraintName) : nullptr;
    }

    QStringList constraintNames(const QString &tableName) const
    {
        QStringList names;
        if (TQFSQLTable *t = table(tableName))
            for (const auto &c : t->Constraints())
                names << c->Name;
        return names;
    }

    // Some message holds the text.
    bool logged(const QString &text) const
    {
        for (const QString &message : messages)
            if (message.contains(text))
                return true;
        return false;
    }

    TDBStructure structure;
    QStringList messages;
    // The messages without their line numbers.
    QStringList bare;
    bool disabledConstraints = false;

private:
    ScratchDir m_dir;
};

// A message as logged, without its line number.
inline QString ErrorText(const QString &text)
{
    return QStringLiteral("Parse Error: \"%1\"").arg(text);
}
inline QString WarningText(const QString &text)
{
    return QStringLiteral("Parse Warning: \"%1\"").arg(text);
}

} // namespace kestrum::test
