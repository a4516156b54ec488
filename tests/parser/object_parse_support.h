#pragma once

// Parses a script into a structure for the tests of views, routines and triggers, and opens a
// reader on a script for tests that call one statement reader directly (inside an embedded
// string, for instance). The classes have names of their own: every test file of the suite is
// linked into one program, so two helper classes of one name would be one class.

#include "model/database_structure.h"
#include "parser/sql_parser.h"
#include "parser/structure_parse.h"
#include "statement_support.h"
#include "test_support.h"
#include "tokenizer_support.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace kestrum::test {

class ParsedObjects
{
public:
    explicit ParsedObjects(const QByteArray &bytes, bool skipSystemObjects = false)
    {
        parse(m_dir.write(QStringLiteral("script.sql"), bytes), skipSystemObjects);
    }
    // A script of the fixtures folder (tests/parser/fixtures/<name>).
    static std::unique_ptr<ParsedObjects> Fixture(const QString &name)
    {
        return std::unique_ptr<ParsedObjects>(new ParsedObjects(fixturePath(KESTRUM_FIXTURES, name), 0));
    }

    TDBStructure structure;
    std::vector<TQFParseMessage> messages;

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : messages)
            texts << m.Text;
        return texts;
    }
    // One line per operation: "Create View dbo.v 3-5".
    QStringList operations() const
    {
        QStringList lines;
        for (int i = 0; i < structure.OperationCount(); ++i) {
            const TScriptOperation &op = *structure.OperationAt(i);
            lines << QStringLiteral("%1 %2 %3 %4-%5")
                         .arg(op.OperationKindText(), op.ObjectTypeText(),
                              op.ObjectName ? op.ObjectName->DisplayText() : QStringLiteral("(none)"))
                         .arg(op.StartLine)
                         .arg(op.EndLine);
        }
        return lines;
    }

private:
    ParsedObjects(const QString &path, int) { parse(path, false); }

    void parse(const QString &path, bool skipSystemObjects)
    {
        ParseStructureFile(structure, path, {}, skipSystemObjects,
                           [this](const std::vector<TQFParseMessage> &list, const QString &) { messages = list; });
    }

    ScratchDir m_dir;
};

// A statement reader opened on a script, for calling one reader directly.
using OpenedReader = ReaderHarness;

} // namespace kestrum::test
