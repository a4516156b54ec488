#include "compare/check_equivalence.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"

namespace kestrum {

QString CompareOpToString(TQFCKCompareOp op)
{
    switch (op) {
    case TQFCKCompareOp::ckcoEqual:
        return QStringLiteral("=");
    case TQFCKCompareOp::ckcoNotEqual:
        return QStringLiteral("<>");
    case TQFCKCompareOp::ckcoGreater:
        return QStringLiteral(">");
    case TQFCKCompareOp::ckcoGreaterOrEqual:
        return QStringLiteral(">=");
    case TQFCKCompareOp::ckcoLess:
        return QStringLiteral("<");
    case TQFCKCompareOp::ckcoLessOrEqual:
        return QStringLiteral("<=");
    case TQFCKCompareOp::ckcoIs:
        return QStringLiteral("IS");
    case TQFCKCompareOp::ckcoIsNot:
        return QStringLiteral("IS NOT");
    default:
        throw EQFInternalError(
            QStringLiteral("CompareOpToString encountered an invalid comparison operation with ordinal value of %1")
                .arg(int(op)));
    }
}

TQFCKCompareOp CompareOpFromString(const QString &text)
{
    if (text == QLatin1String("="))
        return TQFCKCompareOp::ckcoEqual;
    if (text == QLatin1String("<>"))
        return TQFCKCompareOp::ckcoNotEqual;
    if (text == QLatin1String(">"))
        return TQFCKCompareOp::ckcoGreater;
    if (text == QLatin1String(">="))
        return TQFCKCompareOp::ckcoGreaterOrEqual;
    if (text == QLatin1String("<"))
        return TQFCKCompareOp::ckcoLess;
    if (text == QLatin1String("<="))
        return TQFCKCompareOp::ckcoLessOrEqual;
    if (SameText(text, QLatin1String("IS")))
        return TQFCKCompareOp::ckcoIs;
    if (SameText(text, QLatin1String("IS NOT")))
        return TQFCKCompareOp::ckcoIsNot;
    return TQFCKCompareOp::ckcoInvalid;
}

QString BooleanOpToString(TQFCKBooleanOp op)
{
    switch (op) {
    case TQFCKBooleanOp::ckboAnd:
        return QStringLiteral("AND");
    case TQFCKBooleanOp::ckboOr:
        return QStringLiteral("OR");
    default:
        throw EQFInternalError(
            QStringLiteral("BooleanOpToString encountered an invalid boolean operation with ordinal value of %1")
                .arg(int(op)));
    }
}

namespace {

// Where the reader stands within the condition.
enum class TScanState : quint8 {
    StartOfComparison = 0,
    AfterNot = 1,
    AfterColumn = 2, // an operator is expected
    AfterIs = 3,
    ValueExpected = 4,
    AfterValue = 5, // AND or OR expected
    AfterGroup = 6, // AND or OR expected
    FunctionName = 7,
    FunctionArguments = 8,
};

bool IsKeyword(const QString &token, const char *keyword)
{
    return SameText(token, QLatin1String(keyword));
}

// Reads one condition into atoms, character by character.
class TCheckScanner
{
public:
    void Scan(const QString &text);
    // Unwraps single-comparison groups and merges groups into lists of the same operator.
    void Simplify();

    TQFCKAtomList Root;
    bool Error = false;
    QString ErrorText;

private:
    void setError(const QString &text);
    void handleQuote(QChar c, QChar previous);
    void openParen(QChar c);
    void closeParen(QChar c);
    void processToken();
    bool operatorComplete(QChar next) const;

    TQFCKAtomList *m_current = &Root;
    // The lists to return to when the open groups close, innermost last.
    std::vector<TQFCKAtomList *> m_stack;
    QString m_token;
    std::unique_ptr<TQFCKCompareAtom> m_atom = std::make_unique<TQFCKCompareAtom>();
    TScanState m_state = TScanState::StartOfComparison;
    // The state a function call returns to when its ")" closes it: a function call stands
    // either for the column or for the value of a comparison.
    TScanState m_afterFunction = TScanState::StartOfComparison;
    int m_depth = 0;
    bool m_inSingleQuotes = false;
    bool m_inDoubleQuotes = false;
    bool m_inBrackets = false;
    bool m_tokenWasBracketed = false;
    // The token was written in quotes, so it counts even when it is empty.
    bool m_tokenQuoted = false;
    bool m_notPending = false;
};

void TCheckScanner::setError(const QString &text)
{
    if (!Error) {
        Error = true;
        ErrorText = text;
    }
}

void TCheckScanner::Scan(const QString &text)
{
    QChar previous;
    for (const QChar c : text) {
        const bool inFunction = m_state == TScanState::FunctionArguments;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Inside a function call the quotes belong to the call's text: dropping them there
            // would cut the call apart and let f('a') and g('a') read alike.
            if (inFunction && !m_inBrackets) {
                m_token += c;
                if (c == QLatin1Char('\'') && !m_inDoubleQuotes)
                    m_inSingleQuotes = !m_inSingleQuotes;
                else if (c == QLatin1Char('"') && !m_inSingleQuotes)
                    m_inDoubleQuotes = !m_inDoubleQuotes;
            } else {
                handleQuote(c, previous);
            }
        } else if (m_inSingleQuotes || m_inDoubleQuotes) {
            m_token += c;
        } else if (c == QLatin1Char('(')) {
            openParen(c);
        } else if (c == QLatin1Char(')')) {
            closeParen(c);
        } else if (c == QLatin1Char('[')) {
            m_inBrackets = true;
            m_tokenWasBracketed = true;
        } else if (c == QLatin1Char(']')) {
            if (m_inBrackets) {
                m_inBrackets = false;
            } else if (previous == QLatin1Char(']')) {
                // "]]" inside a bracketed name stands for one "]".
                m_token += c;
                m_inBrackets = true;
            }
        } else if (inFunction) {
            m_token += c;
        } else if (c == QLatin1Char(' ')) {
            if (m_inBrackets)
                m_token += c;
            else if (previous != QLatin1Char(' '))
                processToken();
        } else {
            const bool isOperatorChar =
                c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=');
            if ((m_state == TScanState::StartOfComparison || m_state == TScanState::AfterNot) && !m_inBrackets
                && isOperatorChar) {
                processToken(); // the column ends where its operator starts
            } else if (m_state == TScanState::AfterColumn && operatorComplete(c)) {
                processToken();
            }
            m_token += c;
        }
        previous = c;
    }
    if (!Error) {
        processToken();
        if (m_notPending)
            setError(QStringLiteral("NOT is not followed by a parenthesised condition"));
    }
}

bool TCheckScanner::operatorComplete(QChar next) const
{
    if (m_token == QLatin1String("=") || m_token == QLatin1String("<=") || m_token == QLatin1String(">=")
        || m_token == QLatin1String("<>"))
        return true;
    if (m_token == QLatin1String("<"))
        return next != QLatin1Char('>') && next != QLatin1Char('=');
    if (m_token == QLatin1String(">"))
        return next != QLatin1Char('=');
    return false;
}

void TCheckScanner::handleQuote(QChar c, QChar previous)
{
    const bool single = c == QLatin1Char('\'');
    if ((single && m_inDoubleQuotes) || (!single && m_inSingleQuotes) || m_inBrackets) {
        m_token += c;
        return;
    }
    bool &inQuotes = single ? m_inSingleQuotes : m_inDoubleQuotes;
    inQuotes = !inQuotes;
    if (!inQuotes)
        return;
    if (previous == c) {
        m_token += c; // the second quote of a doubled quote inside the string
    } else if (single && m_state == TScanState::ValueExpected && !m_tokenWasBracketed
               && SameText(m_token, QLatin1String("N"))) {
        // N'...' is the same value as '...': the server scripts its literals with the prefix.
        m_token.clear();
    } else {
        processToken(); // a quoted value is a token of its own
    }
    // An empty string ('') is still a value.
    m_tokenQuoted = true;
}

void TCheckScanner::openParen(QChar c)
{
    if (m_state == TScanState::FunctionArguments) {
        m_token += c;
        ++m_depth;
        return;
    }
    if (!m_token.isEmpty() && !IsKeyword(m_token, "AND") && !IsKeyword(m_token, "OR")
        && !IsKeyword(m_token, "NOT")) {
        if (m_state == TScanState::StartOfComparison) {
            m_afterFunction = TScanState::StartOfComparison;
            m_state = TScanState::FunctionName;
        } else if (m_state == TScanState::ValueExpected) {
            // A function call as the value: «[d] >= getdate()».
            m_afterFunction = TScanState::ValueExpected;
            m_state = TScanState::FunctionName;
        }
    }
    if (m_state == TScanState::FunctionName) {
        m_token += c;
        m_state = TScanState::FunctionArguments;
        return;
    }
    // The token before the group is recorded first, so that an operator written against the
    // parenthesis («a = 1 AND(b = 2)») stays ahead of the group.
    processToken();
    auto group = std::make_unique<TQFCKParenAtom>();
    group->IsNegated = m_notPending;
    TQFCKAtomList *inner = &group->Atoms;
    m_current->push_back(std::move(group));
    m_stack.push_back(m_current);
    m_current = inner;
    m_notPending = false;
    m_tokenWasBracketed = false;
}

void TCheckScanner::closeParen(QChar c)
{
    if (m_state == TScanState::FunctionArguments) {
        m_token += c;
        if (m_depth > 0) {
            --m_depth;
        } else {
            m_state = m_afterFunction; // the whole call is now one token
        }
        return;
    }
    processToken();
    m_state = TScanState::AfterGroup;
    if (m_stack.empty()) {
        setError(QStringLiteral("Unmatched parenthesis"));
        return;
    }
    m_current = m_stack.back();
    m_stack.pop_back();
    m_notPending = false;
    m_tokenWasBracketed = false;
}

void TCheckScanner::processToken()
{
    if (m_token.isEmpty() && !m_tokenQuoted)
        return;
    if (m_notPending) {
        // NOT is only understood before a parenthesised group. Dropping it would make
        // «NOT a = 1» read as «a = 1», so the condition cannot be compared.
        m_notPending = false;
        setError(QStringLiteral("NOT is not followed by a parenthesised condition"));
    }
    if (m_state == TScanState::AfterIs && !IsKeyword(m_token, "NOT"))
        m_state = TScanState::ValueExpected;
    switch (m_state) {
    case TScanState::StartOfComparison:
    case TScanState::AfterNot:
        m_atom->Column = m_token;
        if (m_state == TScanState::StartOfComparison && IsKeyword(m_token, "NOT") && !m_tokenWasBracketed) {
            m_state = TScanState::AfterNot;
            m_notPending = true;
        } else {
            m_state = TScanState::AfterColumn;
        }
        break;
    case TScanState::AfterColumn:
        m_atom->CompareOp = CompareOpFromString(m_token);
        m_state = m_atom->CompareOp == TQFCKCompareOp::ckcoIs ? TScanState::AfterIs : TScanState::ValueExpected;
        break;
    case TScanState::AfterIs:
        if (m_atom->CompareOp != TQFCKCompareOp::ckcoIs)
            throw EQFInternalError(QStringLiteral("ProcessToken: CompareOp is not ckcoIsNot, ord value %1")
                                       .arg(int(m_atom->CompareOp)));
        if (!IsKeyword(m_token, "NOT"))
            throw EQFInternalError(
                QStringLiteral("ProcessToken: \"NOT\" token expected, \"%1\" encountered instead").arg(m_token));
        m_atom->CompareOp = TQFCKCompareOp::ckcoIsNot;
        m_state = TScanState::ValueExpected;
        break;
    case TScanState::ValueExpected:
        m_atom->Value = !m_tokenQuoted && IsKeyword(m_token, "NULL") ? QStringLiteral("NULL") : m_token;
        m_current->push_back(std::move(m_atom));
        m_atom = std::make_unique<TQFCKCompareAtom>();
        m_state = TScanState::AfterValue;
        break;
    case TScanState::AfterValue:
    case TScanState::AfterGroup: {
        auto op = std::make_unique<TQFCKBooleanAtom>();
        if (IsKeyword(m_token, "AND"))
            op->BooleanOp = TQFCKBooleanOp::ckboAnd;
        else if (IsKeyword(m_token, "OR"))
            op->BooleanOp = TQFCKBooleanOp::ckboOr;
        else
            throw EQFInternalError(QStringLiteral("ProcessToken: Unexpected boolean op \"%1\"").arg(m_token));
        m_current->push_back(std::move(op));
        m_state = TScanState::StartOfComparison;
        break;
    }
    case TScanState::FunctionName:
    case TScanState::FunctionArguments:
        break;
    }
    m_token.clear();
    m_tokenWasBracketed = false;
    m_tokenQuoted = false;
}

// One pass over a list: a group that holds a single comparison is replaced by it. Returns
// whether the list holds no group and no operator.
bool RemoveSingleAtom(TQFCKAtomList &atoms, bool &error, QString &errorText, bool &changed)
{
    bool single = true;
    for (std::size_t i = 0; i < atoms.size();) {
        TQFCKAtom *atom = atoms[i].get();
        if (auto *group = dynamic_cast<TQFCKParenAtom *>(atom)) {
            single = false;
            if (RemoveSingleAtom(group->Atoms, error, errorText, changed)) {
                if (group->Atoms.empty()) {
                    if (!error) {
                        error = true;
                        errorText = QStringLiteral("Empty paren atom in RemoveSingleAtom");
                    }
                    atoms.erase(atoms.begin() + qsizetype(i));
                    changed = true;
                    continue;
                }
                if (!group->IsNegated) {
                    auto *first = dynamic_cast<TQFCKCompareAtom *>(group->Atoms.front().get());
                    if (!first)
                        throw EQFInternalError(QStringLiteral("RemoveSingleAtom encountered an invalid atom type of %1")
                                                   .arg(group->Atoms.front()->ClassName()));
                    atoms[i] = std::make_unique<TQFCKCompareAtom>(*first);
                    changed = true;
                }
            }
        } else if (dynamic_cast<TQFCKBooleanAtom *>(atom)) {
            single = false;
        } else if (!dynamic_cast<TQFCKCompareAtom *>(atom)) {
            throw EQFInternalError(
                QStringLiteral("RemoveSingleAtom encountered an invalid atom type of %1").arg(atom->ClassName()));
        }
        ++i;
    }
    return single;
}

// The operator of the boolean atom, or none when the atom is absent; EQFInternalError when
// the atom is something else.
TQFCKBooleanOp NeighbourOperator(const TQFCKAtomList &atoms, std::size_t index)
{
    if (index >= atoms.size())
        return TQFCKBooleanOp::ckboNone;
    const auto *op = dynamic_cast<const TQFCKBooleanAtom *>(atoms[index].get());
    if (!op)
        throw EQFInternalError(
            QStringLiteral("RemoveNestedOp expected a boolean atom but encountered atom of class \"%1\"")
                .arg(atoms[index]->ClassName()));
    return op->BooleanOp;
}

void CombineOperator(TQFCKBooleanOp value, TQFCKBooleanOp &listOp, bool &same)
{
    if (listOp == TQFCKBooleanOp::ckboNone)
        listOp = value;
    else if (value != listOp || (listOp != TQFCKBooleanOp::ckboAnd && listOp != TQFCKBooleanOp::ckboOr))
        same = false;
}

// Merges into the list every group whose atoms are joined by one operator that is also the
// operator on both sides of the group. Returns whether the whole list is joined by one
// operator (AND or OR), which it gives in listOp.
bool RemoveNestedOp(TQFCKAtomList &atoms, TQFCKBooleanOp &listOp)
{
    listOp = TQFCKBooleanOp::ckboNone;
    bool same = true;
    for (std::size_t i = 0; i < atoms.size();) {
        TQFCKAtom *atom = atoms[i].get();
        if (auto *group = dynamic_cast<TQFCKParenAtom *>(atom)) {
            if (group->IsNegated) {
                same = false;
                ++i;
                continue;
            }
            TQFCKBooleanOp groupOp = TQFCKBooleanOp::ckboNone;
            bool merge = RemoveNestedOp(group->Atoms, groupOp);
            if (merge && groupOp != TQFCKBooleanOp::ckboAnd && groupOp != TQFCKBooleanOp::ckboOr)
                throw EQFInternalError(QStringLiteral("RemoveNestedOp expected AND or OR boolean op to be returned, "
                                                      "but a boolean op \"%1\" was encountered instead.")
                                           .arg(int(groupOp)));
            // Both neighbours count: «c = 3 AND (a = 1 OR b = 2)» keeps its group although
            // nothing follows it.
            if (merge && i + 1 < atoms.size() && NeighbourOperator(atoms, i + 1) != groupOp)
                merge = false;
            if (merge && i > 0 && NeighbourOperator(atoms, i - 1) != groupOp)
                merge = false;
            // A group that is all its list holds adds nothing, whatever operators it mixes:
            // the server wraps every whole condition in one.
            const bool alone = atoms.size() == 1;
            if (alone)
                merge = true;
            if (!merge) {
                ++i;
                continue;
            }
            TQFCKAtomList inner = std::move(group->Atoms);
            atoms.erase(atoms.begin() + qsizetype(i));
            atoms.insert(atoms.begin() + qsizetype(i), std::make_move_iterator(inner.begin()),
                         std::make_move_iterator(inner.end()));
            if (!alone)
                CombineOperator(groupOp, listOp, same);
            continue; // the merged atoms are walked too
        }
        if (auto *op = dynamic_cast<TQFCKBooleanAtom *>(atom))
            CombineOperator(op->BooleanOp, listOp, same);
        else if (!dynamic_cast<TQFCKCompareAtom *>(atom))
            throw EQFInternalError(
                QStringLiteral("RemoveNestedOp: Unexpected atom - not boolean, compare or parens. class = %1")
                    .arg(atom->ClassName()));
        ++i;
    }
    return same && (listOp == TQFCKBooleanOp::ckboAnd || listOp == TQFCKBooleanOp::ckboOr);
}

void TCheckScanner::Simplify()
{
    // A group is only unwrapped once the groups inside it are; passes repeat until nothing
    // changes, so «([x]>(0))» (the server's form) reads like «x > 0».
    bool changed = true;
    while (changed) {
        changed = false;
        RemoveSingleAtom(Root, Error, ErrorText, changed);
    }
    TQFCKBooleanOp op = TQFCKBooleanOp::ckboNone;
    RemoveNestedOp(Root, op);
}

} // namespace

QString AtomListToString(const TQFCKAtomList &atoms)
{
    QString result;
    for (const auto &atom : atoms) {
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        if (const auto *group = dynamic_cast<const TQFCKParenAtom *>(atom.get())) {
            if (group->IsNegated)
                result += QStringLiteral("NOT ");
            result += QLatin1Char('(') + AtomListToString(group->Atoms) + QStringLiteral(") ");
        } else if (const auto *op = dynamic_cast<const TQFCKBooleanAtom *>(atom.get())) {
            if (op->BooleanOp == TQFCKBooleanOp::ckboNone)
                throw EQFInternalError(
                    QStringLiteral("AtomListToString encountered an unexpected boolean operation of NONE"));
            result += BooleanOpToString(op->BooleanOp);
        } else if (const auto *compare = dynamic_cast<const TQFCKCompareAtom *>(atom.get())) {
            // Column names are case-insensitive; they are upper-cased as wide text so that
            // names outside the 8-bit code page keep their identity.
            result += QLatin1Char('[') + compare->Column.toUpper() + QStringLiteral("] ")
                      + CompareOpToString(compare->CompareOp) + QLatin1Char(' ') + compare->Value;
        }
    }
    return result;
}

void NormaliseCheckConstraint(const QString &text, bool &error, QString &errorText, QString &canonical)
{
    TCheckScanner scanner;
    scanner.Scan(text);
    if (!scanner.Error)
        scanner.Simplify();
    error = scanner.Error;
    errorText = scanner.ErrorText;
    canonical = AtomListToString(scanner.Root);
}

TCheckCompareResult CompareCheckConstraints(const QString &textA, const QString &textB, bool &error,
                                            QString &message)
{
    error = false;
    message.clear();
    const QString a = TrimText(textA);
    const QString b = TrimText(textB);
    if (a == b)
        return TCheckCompareResult::Identical;
    try {
        QString canonicalA;
        QString canonicalB;
        NormaliseCheckConstraint(a, error, message, canonicalA);
        if (!error)
            NormaliseCheckConstraint(b, error, message, canonicalB);
        if (error)
            return TCheckCompareResult::Undecided;
        return canonicalA == canonicalB ? TCheckCompareResult::Equivalent : TCheckCompareResult::Different;
    } catch (const std::exception &e) {
        error = true;
        const QString reason = dynamic_cast<const EQFException *>(&e)
                                   ? static_cast<const EQFException &>(e).message()
                                   : QString::fromUtf8(e.what());
        message = QStringLiteral("Exception occurred while trying to compare check constraints \"%1\" and \"%2\": %3")
                      .arg(textA, textB, reason);
        return TCheckCompareResult::Undecided;
    }
}

} // namespace kestrum
