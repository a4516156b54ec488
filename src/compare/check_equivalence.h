#pragma once

#include <QString>
#include <QtGlobal>

// Whether two conditions (of check constraints, or the WHERE of filtered indexes) mean the same
// thing although they are written differently: a hand-written «[x] > 0» against the server's
// «([X]>(0))». Each condition is read as a T-SQL boolean expression (AND, OR, NOT, comparisons,
// IN and NOT IN lists, BETWEEN, LIKE with ESCAPE, IS [NOT] NULL, arithmetic, function calls,
// CASE) and printed in one canonical form: names upper-cased and unbracketed, N'...' as '...',
// redundant parentheses dropped, AND and OR chains flattened, blanks and keyword case made one.
// Equal canonical forms make the conditions equivalent. A condition the reader cannot follow
// is compared by its normalised text (blanks, letter case of words, redundant parentheses).
namespace kestrum {

// The comparison operator codes of check conditions.
enum class TQFCKCompareOp : quint8 {
    ckcoInvalid = 0,
    ckcoNone = 1,
    ckcoEqual = 2,
    ckcoNotEqual = 3,
    ckcoGreater = 4,
    ckcoGreaterOrEqual = 5,
    ckcoLess = 6,
    ckcoLessOrEqual = 7,
    ckcoIs = 8,
    ckcoIsNot = 9,
};

enum class TQFCKBooleanOp : quint8 { ckboNone = 1, ckboAnd = 2, ckboOr = 3 };

// "=", "<>", ">", ">=", "<", "<=", "IS", "IS NOT"; EQFInternalError for any other code.
QString CompareOpToString(TQFCKCompareOp op);
// The code of an operator text (IS and IS NOT in any case); ckcoInvalid for anything else.
TQFCKCompareOp CompareOpFromString(const QString &text);
// "AND" / "OR"; EQFInternalError otherwise.
QString BooleanOpToString(TQFCKBooleanOp op);

// The outcome of CompareCheckConstraints.
enum class TCheckCompareResult : quint8 {
    // A condition is malformed (unbalanced or empty parentheses); the message says why.
    Undecided = 0,
    Different = 1,
    // Equal canonical forms (or equal normalised texts).
    Equivalent = 3,
    // Equal texts once trimmed.
    Identical = 4,
};

// Compares two conditions. Never throws: a failure gives Undecided with error set and the
// reason in message. A well-formed condition never gives an error, whether or not the reader
// follows every construct in it.
TCheckCompareResult CompareCheckConstraints(const QString &textA, const QString &textB, bool &error,
                                            QString &message);

// The condition's canonical text. A malformed condition sets error with errorText
// ("Unmatched parenthesis", "Empty paren atom in RemoveSingleAtom"); the canonical text is then
// the normalised text.
void NormaliseCheckConstraint(const QString &text, bool &error, QString &errorText, QString &canonical);

// The two conditions are the same or equivalent (Identical or Equivalent above); a malformed
// condition counts as different unless both texts are the same.
bool EquivalentConditions(const QString &textA, const QString &textB);

} // namespace kestrum
