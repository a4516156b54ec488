#pragma once

// The pieces the IF wrappers of scripts are made of: constants, operands, conditions, FROM
// lists. Used by the existence tests; every message is logged through the parser.

#include "parser/sql_parser.h"

#include <QString>
#include <QStringView>
#include <initializer_list>

namespace kestrum::wrappers {

bool oneOf(QStringView token, std::initializer_list<QStringView> words);
// Words that end a table entry of a FROM list instead of naming its alias.
bool endsTableEntry(QStringView token);

// Reads the pieces every wrapper is made of. All parse messages are logged through the parser.
class WrapperReader
{
public:
    explicit WrapperReader(TDBSQLParser &parser) : p(parser) {}

    // The tokens are read with the parser's own steps (p.PeekTokenView, p.GetTokenView,
    // p.SkipKeyword): views into the tokenizer, valid until the next reading call, since most
    // tokens of a wrapper are only compared.
    // The next token, unless the batch ends there (then empty and nothing is consumed).
    QString getInBatch() { return p.AtBatchEnd() ? QString() : p.GetTokenView().toString(); }

    bool expect(const QString &context, const QStringList &words);

    // The wrapper cannot be followed: the message (none when the fault was logged already) is
    // logged and the statement read so far is kept as an unknown object.
    void fail(const QString &message = QString());

    // A constant: 'text' or N'text' (as written, quotes kept, doubled quotes collapsed), a
    // number, NULL or a variable. False when the next token cannot begin one.
    bool readConstant(QString &text);

    // Consumes tokens up to and including the ")" that closes a group whose "(" has been read.
    // String literals are read whole. Stops (without consuming) at GO or the end.
    void skipGroup(int depth = 1);

    // An operand of a condition: a constant, a [qualified] name, a call (its arguments read
    // whole) or a parenthesised expression. column receives the last name part.
    bool readOperand(QString &column, bool positive);

    // OBJECTPROPERTY(id, N'IsUserTable') after its "(": the property must be one the scripting
    // tools test.
    bool readObjectPropertyArguments();

    // XTYPE IN (N'FN', N'IF', N'TF') after "IN": a user-defined function test.
    bool readXtypeList();

    // One condition: operand, comparison, operand; NOT, EXISTS (...) and parenthesised groups
    // of conditions too.
    bool readCondition(bool positive);

    bool readComparison(const QString &column, bool positive);

    // Conditions joined by AND or OR.
    bool readConditions(bool positive);

    // What follows the first table of a FROM list: its alias, more tables after "," with their
    // aliases, and JOIN ... ON conditions.
    bool readTableListRest();

    // One table of a FROM list: a name, or «::fn(...)» / «sys.fn(...)», its arguments read whole.
    bool readTableEntry();

    TDBSQLParser &p;
    // A message that names the fault more closely than the caller's was logged.
    bool reported = false;
    // The object a «parent_object_id = OBJECT_ID(...)» condition named, as written.
    QString parentObject;
    // The first argument of the last OBJECT_ID(...) read.
    QString objectIdArgument;
};

} // namespace kestrum::wrappers
