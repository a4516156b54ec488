#pragma once

// Parses a script given as text (or a file) and describes the structure in short lines, for
// the tests of the existence-test wrappers, the system procedures and the other statements.

#include "model/database_structure.h"
#include "model/object_name.h"
#include "model/other_objects.h"
#include "parser/sql_parser.h"
#include "test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace kestrum::test::wrappers {

class Script
{
public:
    explicit Script(const QByteArray &sql, TDBSQLParserOptions options = {})
    {
        load(m_dir.write(QStringLiteral("script.sql"), sql), std::move(options));
    }
    static Script File(const QString &path, TDBSQLParserOptions options = {}) { return Script(path, std::move(options), 0); }

    TDBStructure structure;
    // The messages as logged, and without their " (line: n)" tail.
    QStringList messages;
    QStringList bare;

    // "Create Table dbo.t", one per operation.
    QStringList operations() const
    {
        QStringList lines;
        for (int i = 0; i < structure.OperationCount(); ++i) {
            const TScriptOperation &op = *structure.OperationAt(i);
            QString kind = op.ObjectTypeText();
            if (kind.isEmpty())
                kind = QString::number(int(op.ObjectType));
            lines << QStringLiteral("%1 %2 %3").arg(op.OperationKindText(), kind.simplified().remove(u' '), nameOf(op.ObjectName()));
        }
        return lines;
    }
    // owner.name as the script wrote it (no owner when it gave none).
    static QString nameOf(const TQFSQLObjectName *name)
    {
        if (!name)
            return QStringLiteral("-");
        return name->Owner.isEmpty() ? name->Name : name->Owner + u'.' + name->Name;
    }
    // Operations that carry their model object.
    int operationsWithObject() const
    {
        int count = 0;
        for (int i = 0; i < structure.OperationCount(); ++i)
            if (structure.OperationAt(i)->Object)
                ++count;
        return count;
    }
    QStringList unknownTexts() const
    {
        QStringList texts;
        for (int i = 0; i < structure.UnknownCount(); ++i)
            texts << structure.UnknownAt(i)->StatementText.Get();
        return texts;
    }
    QStringList unsupported() const
    {
        QStringList texts;
        for (int i = 0; i < structure.UnsupportedCount(); ++i)
            texts << structure.UnsupportedAt(i)->Description;
        return texts;
    }
    // Messages logged as errors.
    QStringList errors() const
    {
        QStringList list;
        for (const QString &m : messages)
            if (m.startsWith(QStringLiteral("Parse Error")))
                list << m;
        return list;
    }

private:
    Script(const QString &path, TDBSQLParserOptions options, int) { load(path, std::move(options)); }

    void load(const QString &path, TDBSQLParserOptions options)
    {
        TDBSQLParser parser(&structure, std::move(options));
        bool unicode = false;
        parser.OpenScript(path, unicode);
        parser.ParseScript(false);
        parser.CloseScript();
        messages = parser.MessageTexts();
        for (const QString &message : messages)
            bare << message.left(message.lastIndexOf(QStringLiteral(" (line: ")));
    }

    ScratchDir m_dir;
};

// "Parse Error: "text"" as the bare messages read.
inline QString error(const QString &text)
{
    return QStringLiteral("Parse Error: \"") + text + u'"';
}
inline QString warning(const QString &text)
{
    return QStringLiteral("Parse Warning: \"") + text + u'"';
}

// Lines joined by "\n", for comparisons that print readably when they fail.
inline std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}
inline std::string lines(std::initializer_list<const char *> list)
{
    QStringList items;
    for (const char *item : list)
        items << QString::fromUtf8(item);
    return lines(items);
}

} // namespace kestrum::test::wrappers
