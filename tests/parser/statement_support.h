#pragma once

#include "model/database_structure.h"
#include "parser/sql_parser.h"
#include "parser/structure_parse.h"
#include "test_support.h"
#include "tokenizer_support.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace kestrum::test {

// Script bytes with Windows line ends: the lines joined and ended by CR LF (8-bit text).
inline QByteArray crlf(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Script bytes with Windows line ends: every LF of the text becomes CR LF (UTF-8 text).
inline QByteArray crlf(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return lines.toUtf8();
}

// A script parsed into a structure, with what the parse reported.
class StatementScript
{
public:
    explicit StatementScript(const QByteArray &bytes, TDBSQLParserOptions options = {}, bool skipSystemObjects = false)
    {
        parse(m_dir.write(QStringLiteral("script.sql"), bytes), std::move(options), skipSystemObjects);
    }
    // A script of the fixtures folder (tests/parser/fixtures/<name>).
    static std::unique_ptr<StatementScript> Fixture(const QString &name, TDBSQLParserOptions options = {},
                                                 bool skipSystemObjects = false)
    {
        return std::unique_ptr<StatementScript>(
            new StatementScript(fixturePath(KESTRUM_FIXTURES, name), std::move(options), skipSystemObjects, 0));
    }

    TDBStructure structure;
    std::vector<TQFParseMessage> messages;
    QStringList excluded;
    QString encodingNotice;
    std::vector<int> progress;

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : messages)
            texts << m.Text;
        return texts;
    }
    // One line per operation: "Create Table dbo.t 3-5".
    QStringList operations() const
    {
        QStringList lines;
        for (int i = 0; i < structure.OperationCount(); ++i) {
            const TScriptOperation &op = *structure.OperationAt(i);
            lines << QStringLiteral("%1 %2 %3 %4-%5")
                         .arg(op.OperationKindText(), kindText(op.ObjectType),
                              op.ObjectName() ? nameText(*op.ObjectName()) : QStringLiteral("(none)"))
                         .arg(op.StartLine)
                         .arg(op.EndLine);
        }
        return lines;
    }
    QStringList unknownTexts() const
    {
        QStringList texts;
        for (int i = 0; i < structure.UnknownCount(); ++i)
            texts << structure.UnknownAt(i)->StatementText.Get();
        return texts;
    }

    // owner.name as written; the name alone without owner.
    static QString nameText(const TQFSQLObjectName &name)
    {
        return name.Owner.isEmpty() ? name.Name : name.Owner + u'.' + name.Name;
    }
    static QString kindText(TScriptObjectType type)
    {
        const QString text = ObjectTypeText(type);
        return text.isEmpty() ? QString::number(int(type)) : text.simplified().remove(u' ');
    }

protected:
    StatementScript(const QString &path, TDBSQLParserOptions options, bool skipSystemObjects, int)
    {
        parse(path, std::move(options), skipSystemObjects);
    }

    void parse(const QString &path, TDBSQLParserOptions options, bool skipSystemObjects)
    {
        const auto result = ParseStructureFile(
            structure, path, options, skipSystemObjects,
            [this](const std::vector<TQFParseMessage> &list, const QString &) { messages = list; }, {},
            [this](int value) { progress.push_back(value); });
        excluded = result.ExcludedObjectNames;
        encodingNotice = result.EncodingNotice;
    }

private:
    ScratchDir m_dir;
};

// A tokenizer-level harness for the readers that are called inside a statement: the parser is
// opened on the script with a structure, and the reader under test is called directly.
class ReaderHarness
{
public:
    explicit ReaderHarness(const QByteArray &bytes, TDBSQLParserOptions options = {})
        : parser(&structure, std::move(options))
    {
        bool unicode = false;
        parser.OpenScript(m_dir.write(QStringLiteral("script.sql"), bytes), unicode);
    }
    ~ReaderHarness() { parser.CloseScript(); }

    QString rest()
    {
        QStringList tokens;
        QString token;
        for (;;) {
            parser.GetToken(token);
            if (token.isEmpty())
                break;
            tokens << token;
        }
        return tokens.join(u' ');
    }

    TDBStructure structure;
    TDBSQLParser parser;

private:
    ScratchDir m_dir;
};

} // namespace kestrum::test
