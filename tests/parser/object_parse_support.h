#pragma once

// Parses a script into a structure for the tests of views, routines and triggers, and opens a
// reader on a script for tests that call one statement reader directly (inside an embedded
// string, for instance).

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

// A parsed script whose operations read as the details panel names them ("Create View dbo.v 3-5").
class ParsedObjects : public StatementScript
{
public:
    explicit ParsedObjects(const QByteArray &bytes, bool skipSystemObjects = false)
        : StatementScript(bytes, {}, skipSystemObjects)
    {
    }
    // A script of the fixtures folder (tests/parser/fixtures/<name>).
    static std::unique_ptr<ParsedObjects> Fixture(const QString &name)
    {
        return std::unique_ptr<ParsedObjects>(new ParsedObjects(fixturePath(KESTRUM_FIXTURES, name)));
    }

    QStringList operations() const
    {
        QStringList lines;
        for (int i = 0; i < structure.OperationCount(); ++i) {
            const TScriptOperation &op = *structure.OperationAt(i);
            lines << QStringLiteral("%1 %2 %3 %4-%5")
                         .arg(op.OperationKindText(), op.ObjectTypeText(),
                              op.ObjectName() ? op.ObjectName()->DisplayText() : QStringLiteral("(none)"))
                         .arg(op.StartLine)
                         .arg(op.EndLine);
        }
        return lines;
    }

private:
    explicit ParsedObjects(const QString &path) : StatementScript(path, {}, false, 0) {}
};

// A statement reader opened on a script, for calling one reader directly.
using OpenedReader = ReaderHarness;

} // namespace kestrum::test
