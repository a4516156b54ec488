#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

// Whether two check-constraint conditions mean the same thing although they are written
// differently: a hand-written «[x] > 0» against the server's «(X>0)». Each condition is read
// into a list of atoms (comparisons, AND/OR and parenthesised groups), simplified and printed
// in one canonical form; equal canonical forms make the conditions equivalent.
namespace kestrum {

// The comparison operator of a compare atom. CompareOpFromString gives ckcoInvalid for an
// operator the normaliser does not know ("LIKE", "!=", "IN", ...).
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

class TQFCKAtom
{
public:
    virtual ~TQFCKAtom() = default;
    // The class name shown in internal error texts.
    virtual QString ClassName() const = 0;
};

using TQFCKAtomList = std::vector<std::unique_ptr<TQFCKAtom>>;

// One comparison: a column (or function call) against one value.
class TQFCKCompareAtom : public TQFCKAtom
{
public:
    QString Column;
    TQFCKCompareOp CompareOp = TQFCKCompareOp::ckcoNone;
    QString Value;

    QString ClassName() const override { return QStringLiteral("TQFCKCompareAtom"); }
};

class TQFCKBooleanAtom : public TQFCKAtom
{
public:
    TQFCKBooleanOp BooleanOp = TQFCKBooleanOp::ckboNone;

    QString ClassName() const override { return QStringLiteral("TQFCKBooleanAtom"); }
};

// A parenthesised group, negated when NOT stood before its "(".
class TQFCKParenAtom : public TQFCKAtom
{
public:
    TQFCKAtomList Atoms;
    bool IsNegated = false;

    QString ClassName() const override { return QStringLiteral("TQFCKParenAtom"); }
};

// The outcome of CompareCheckConstraints.
enum class TCheckCompareResult : quint8 {
    // A condition could not be read; the message says why.
    Undecided = 0,
    Different = 1,
    // Equal canonical forms.
    Equivalent = 3,
    // Equal texts once trimmed.
    Identical = 4,
};

// Compares two conditions. Never throws: a failure gives Undecided with error set and the
// reason in message.
TCheckCompareResult CompareCheckConstraints(const QString &textA, const QString &textB, bool &error,
                                            QString &message);

// Reads a condition into its canonical text. Problems of the condition's structure set error
// and errorText ("Unmatched parenthesis", ...); the canonical text is still made from what was
// read. Inconsistencies the reader cannot resolve raise EQFInternalError.
void NormaliseCheckConstraint(const QString &text, bool &error, QString &errorText, QString &canonical);

// The canonical text of a list of atoms.
QString AtomListToString(const TQFCKAtomList &atoms);

} // namespace kestrum
