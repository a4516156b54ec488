#pragma once

// Two small table scripts read into structures, and the change of one table between them.

#include "model/database_structure.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"
#include "parser/structure_parse.h"
#include "test_support.h"
#include "transform/sql_statements.h"
#include "transform/table_transform.h"
#include "transform/working_defaults.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace kestrum::test {

class TablePair
{
public:
    TablePair(const QString &sourceSql, const QString &targetSql,
              const TSQLScripter &scripter = TSQLScripter::Sql2005())
        : m_scripter(scripter)
    {
        read(source, sourceSql, QStringLiteral("source.sql"));
        read(target, targetSql, QStringLiteral("target.sql"));
        source.Scripter = &m_scripter;
        target.Scripter = &m_scripter;
    }

    TTransformContext context() const
    {
        TTransformContext c;
        c.Source = &source;
        c.Target = &target;
        c.Scripter = &m_scripter;
        c.Options.DoNotPreserveData = DoNotPreserveData;
        c.WorkingDefaults = WorkingDefaults;
        return c;
    }

    TQFSQLTable *sourceTable(const QString &name = QStringLiteral("T")) const
    {
        return source.TableByBareName(QStringView(name));
    }
    TQFSQLTable *targetTable(const QString &name = QStringLiteral("T")) const
    {
        return target.TableByBareName(QStringView(name));
    }

    // The change script of one table (either side may be missing), as written to a file.
    QString script(const QString &name = QStringLiteral("T"))
    {
        TQFSQLStatements statements;
        result = TTableTransformResult();
        TTableTransformRequest request;
        request.Source = sourceTable(name);
        request.Target = targetTable(name);
        GetTableTransformSQL(request, context(), statements, result);
        return statements.ScriptText();
    }

    TDBStructure source;
    TDBStructure target;
    QStringList messages;
    TTableTransformResult result;
    bool DoNotPreserveData = false;
    TWorkingDefaultsRequest WorkingDefaults;

private:
    void read(TDBStructure &structure, const QString &sql, const QString &file)
    {
        const QString path = m_dir.write(file, utf16File(sql));
        ParseStructureFile(structure, path, TDBSQLParserOptions(), false,
                           [this](const std::vector<TQFParseMessage> &list, const QString &) {
                               for (const TQFParseMessage &message : list)
                                   messages << message.Text;
                           });
    }

    TSQLScripter m_scripter;
    ScratchDir m_dir;
};

} // namespace kestrum::test
