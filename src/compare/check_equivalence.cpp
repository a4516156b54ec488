/*
 * Decides whether two SQL conditions mean the same despite different spelling, and converts
 * operators to and from their text. A condition is split into tokens, its parentheses are
 * balanced, and two forms are made from the result: a canonical text built by a recursive descent
 * reader, and a simpler normalised text for conditions the reader gives up on. Two conditions
 * match when either form agrees. Nothing is evaluated or reordered, so "a = 1" and "1 = a" count
 * as different. Small exception types carry the outcomes between the stages: unreadable text,
 * malformed parentheses, or a construct not followed.
 */
#include "compare/check_equivalence.h"

#include "foundation/exceptions.h"
#include "model/model_text.h"

#include <initializer_list>
#include <vector>

namespace kestrum {

// The invalid value has no spelling and raises an internal error, so a result of
// CompareOpFromString has to be checked for ckcoInvalid before it is passed back here.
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

// Unknown text gives ckcoInvalid and raises nothing. Only the spellings CompareOpToString produces
// are known, so "!=" is invalid here although the tokenizer below accepts it; the two word
// operators are matched through SameText, and "IS NOT" needs exactly one space.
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

// --- Tokens ------------------------------------------------------------------------------------

enum class TokenKind : quint8 {
    Word,     // a keyword or an unquoted name, upper-cased
    Name,     // a [bracketed] or "quoted" name, as written inside its delimiters
    String,   // a string literal's value (N'...' and '...' alike)
    Number,   // as written
    Variable, // @name or @@name, upper-cased
    Symbol,   // an operator or punctuation, one spelling per operator
};

// The kind matters as much as the text: a string literal '(' and a parenthesis share the text "(",
// and [AND] and the keyword AND differ only by kind.
struct Token
{
    TokenKind kind;
    QString text;
};

using Tokens = std::vector<Token>;

// A condition's text could not be split into tokens (an unterminated string or name).
struct UnreadableText
{
};

// A malformed condition: the message is shown to the user.
struct MalformedCondition
{
    QString message;
};

// A digit, "@" or "$" may continue a word but not start one; Tokenizer::Read sends digits and "@"
// to other readers.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

// The null character that Tokenizer::at returns past the end also counts as blank, so callers must
// check the position as well.
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

// Serves for one pass over one text: Read moves the tokens out, and the text is held by reference,
// so it must outlive the object. The helpers share m_pos, and each one that succeeds leaves it
// just behind what it consumed.
class Tokenizer
{
public:
    explicit Tokenizer(const QString &text) : m_text(text) {}

    Tokens Read();

private:
    // Lets the helpers look ahead without a bounds check; past the end they get a null character,
    // which matches no delimiter or digit.
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }
    bool skipBlankOrComment();
    QString readDelimited(QChar close);
    void readWord(TokenKind kind);
    void readNumber();
    bool readSymbol();

    const QString &m_text;
    qsizetype m_pos = 0;
    Tokens m_tokens;
};

bool Tokenizer::skipBlankOrComment()
{
    const QChar c = at(m_pos);
    if (isBlank(c) && m_pos < m_text.size()) {
        ++m_pos;
        return true;
    }
    if (c == u'-' && at(m_pos + 1) == u'-') {
        // Stops on the line feed itself, which the next call then drops as a blank.
        while (m_pos < m_text.size() && m_text[m_pos] != u'\n')
            ++m_pos;
        return true;
    }
    if (c == u'/' && at(m_pos + 1) == u'*') {
        const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
        if (end < 0)
            throw UnreadableText{};
        m_pos = end + 2;
        return true;
    }
    return false;
}

// The text up to the closing delimiter, a doubled delimiter standing for one; m_pos is on the
// opening delimiter.
QString Tokenizer::readDelimited(QChar close)
{
    QString value;
    // For 'it''s' the loop meets the second quote, sees another right after it, adds one quote and
    // skips the pair, giving it's. The last quote has no twin, so m_pos moves past it and the
    // value is returned.
    for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
        if (m_text[i] != close) {
            value += m_text[i];
        } else if (at(i + 1) == close) {
            value += close;
            ++i;
        } else {
            m_pos = i + 1;
            return value;
        }
    }
    throw UnreadableText{};
}

void Tokenizer::readWord(TokenKind kind)
{
    const qsizetype start = m_pos;
    m_pos += kind == TokenKind::Variable ? 1 : 0;
    while (m_pos < m_text.size() && isWordPart(m_text[m_pos]))
        ++m_pos;
    // Upper-casing here makes keywords and unquoted names compare without regard to case, and
    // isWord depends on it. The leading "@" of a variable stays in the text because start was
    // taken before it was skipped.
    m_tokens.push_back({kind, m_text.mid(start, m_pos - start).toUpper()});
}

// The digits are kept as written apart from upper-casing, so 1e5 equals 1E5 but 1.0 and 1 remain
// different tokens.
void Tokenizer::readNumber()
{
    const qsizetype start = m_pos;
    if (at(m_pos) == u'0' && (at(m_pos + 1) == u'x' || at(m_pos + 1) == u'X')) {
        m_pos += 2;
        while (at(m_pos).isLetterOrNumber())
            ++m_pos;
        m_tokens.push_back({TokenKind::Number, m_text.mid(start, m_pos - start).toUpper()});
        return;
    }
    while (at(m_pos).isDigit() || at(m_pos) == u'.')
        ++m_pos;
    // An "e" belongs to the number only when a digit follows, directly or after a sign. 1e+5 is
    // one token, while 1e is the number 1 followed by the word E.
    if ((at(m_pos) == u'e' || at(m_pos) == u'E')
        && (at(m_pos + 1).isDigit() || ((at(m_pos + 1) == u'+' || at(m_pos + 1) == u'-') && at(m_pos + 2).isDigit()))) {
        // Skips the "e" and the character after it, which is either the sign or the first digit of
        // the exponent.
        m_pos += 2;
        while (at(m_pos).isDigit())
            ++m_pos;
    }
    m_tokens.push_back({TokenKind::Number, m_text.mid(start, m_pos - start).toUpper()});
}

bool Tokenizer::readSymbol()
{
    // Must be tried before the single characters, or "<=" would become "<" and "=". The right
    // column is the spelling kept: "!=" turns into "<>", and "!<" (not less) into ">=", so the
    // synonyms compare equal.
    static const char *const twoCharacter[][2] = {
        {"<=", "<="}, {">=", ">="}, {"<>", "<>"}, {"!=", "<>"}, {"!<", ">="}, {"!>", "<="},
    };
    const QString pair = m_text.mid(m_pos, 2);
    for (const auto &entry : twoCharacter) {
        if (pair == QLatin1String(entry[0])) {
            m_tokens.push_back({TokenKind::Symbol, QString::fromLatin1(entry[1])});
            m_pos += 2;
            return true;
        }
    }
    if (!QStringLiteral("=<>+-*/%&|^~(),.").contains(at(m_pos)))
        return false;
    m_tokens.push_back({TokenKind::Symbol, QString(at(m_pos))});
    ++m_pos;
    return true;
}

// The order of the tests matters: the N prefix is recognised before words, or it would become a
// name of its own, and a "." before a digit starts a number before it can be read as a separator.
// Each pass of the loop consumes at least one character, so it ends.
Tokens Tokenizer::Read()
{
    while (m_pos < m_text.size()) {
        if (skipBlankOrComment())
            continue;
        const QChar c = m_text[m_pos];
        if ((c == u'N' || c == u'n') && at(m_pos + 1) == u'\'') {
            ++m_pos; // N'...' is the same value as '...': the server scripts literals with the prefix
            continue;
        }
        if (c == u'\'') {
            m_tokens.push_back({TokenKind::String, readDelimited(u'\'')});
        } else if (c == u'[') {
            m_tokens.push_back({TokenKind::Name, readDelimited(u']')});
        } else if (c == u'"') {
            m_tokens.push_back({TokenKind::Name, readDelimited(u'"')});
        } else if (c == u'@') {
            readWord(TokenKind::Variable);
        } else if (isWordStart(c)) {
            readWord(TokenKind::Word);
        } else if (c.isDigit() || (c == u'.' && at(m_pos + 1).isDigit())) {
            readNumber();
        } else if (!readSymbol()) {
            // A character no condition uses: kept as a token of its own.
            m_tokens.push_back({TokenKind::Symbol, QString(c)});
            ++m_pos;
        }
    }
    // A member is not moved implicitly on return, so the move is spelled out to avoid copying the
    // list; it leaves this object without its tokens.
    return std::move(m_tokens);
}

bool isSymbol(const Token &token, const char *symbol)
{
    return token.kind == TokenKind::Symbol && token.text == QLatin1String(symbol);
}

// The word has to be given in upper case, as the tokens hold it. A bracketed name never matches,
// so a column called [OR] is not read as an operator.
bool isWord(const Token &token, const char *word)
{
    return token.kind == TokenKind::Word && token.text == QLatin1String(word);
}

// The token (possibly absent) is one of the symbols.
bool isAnySymbol(const Token *token, std::initializer_list<const char *> symbols)
{
    if (!token)
        return false;
    for (const char *symbol : symbols)
        if (isSymbol(*token, symbol))
            return true;
    return false;
}

// After these words a "(" opens a group; after any other name or word it opens the arguments
// of a call or a list (IN (...)).
bool groupsAfter(const Token &token)
{
    if (token.kind != TokenKind::Word)
        return token.kind == TokenKind::Symbol && token.text != QLatin1String(")");
    for (const char *word : {"AND", "OR", "NOT", "WHEN", "THEN", "ELSE", "CASE", "BETWEEN", "LIKE", "ESCAPE", "IS"})
        if (token.text == QLatin1String(word))
            return true;
    return false;
}

// Balances the parentheses: a ")" without its "(" and a "()" that calls nothing make the
// condition malformed; groups still open at the end are closed there.
void balanceParentheses(Tokens &tokens)
{
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (isSymbol(tokens[i], "(")) {
            ++depth;
            // GETDATE() passes because a name stands before the "(", while "()" at the start or
            // after an operator or another "(" is refused.
            if (i + 1 < tokens.size() && isSymbol(tokens[i + 1], ")") && (i == 0 || groupsAfter(tokens[i - 1])))
                throw MalformedCondition{QStringLiteral("Empty paren atom in RemoveSingleAtom")};
        } else if (isSymbol(tokens[i], ")") && --depth < 0) {
            throw MalformedCondition{QStringLiteral("Unmatched parenthesis")};
        }
    }
    for (; depth > 0; --depth)
        tokens.push_back({TokenKind::Symbol, QStringLiteral(")")});
}

// A name as it takes part in the canonical text: upper-cased, bracketed only where it needs
// to be, so [x], "x" and x read alike.
QString canonicalName(const QString &name)
{
    const QString upper = name.toUpper();
    bool plain = !upper.isEmpty() && isWordStart(upper[0]);
    for (const QChar c : upper)
        plain = plain && isWordPart(c);
    if (plain)
        return upper;
    QString quoted = upper;
    quoted.replace(QLatin1String("]"), QLatin1String("]]"));
    return u'[' + quoted + u']';
}

// Puts the quotes back and keeps the case of the value, so the string 'x' can be confused neither
// with the name X nor with 'X'.
QString canonicalString(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1String("'"), QLatin1String("''"));
    return u'\'' + quoted + u'\'';
}

QString tokenText(const Token &token)
{
    switch (token.kind) {
    case TokenKind::Name:
        return canonicalName(token.text);
    case TokenKind::String:
        return canonicalString(token.text);
    default:
        return token.text;
    }
}

// --- The normalised text: for what the expression reader does not follow ---------------------

// The matching ")" of every "(" (and the reverse), -1 for other tokens.
std::vector<qsizetype> matchingParentheses(const Tokens &tokens)
{
    // A stack of open positions pairs each ")" with the nearest open "(". For "( ( a ) )" position
    // 1 pairs with 3 and position 0 with 4.
    std::vector<qsizetype> match(tokens.size(), -1);
    std::vector<qsizetype> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (isSymbol(tokens[i], "(")) {
            open.push_back(qsizetype(i));
        } else if (isSymbol(tokens[i], ")") && !open.empty()) {
            match[std::size_t(open.back())] = qsizetype(i);
            match[i] = open.back();
            open.pop_back();
        }
    }
    return match;
}

// One pass: drops the parentheses around the whole text, around one token after an operator,
// and the inner pair of doubled parentheses; none of them changes what the text means, so all
// are dropped at once. Returns whether anything was dropped.
bool dropRedundantParentheses(Tokens &tokens)
{
    const std::vector<qsizetype> match = matchingParentheses(tokens);
    std::vector<bool> drop(tokens.size(), false);
    bool dropped = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const qsizetype close = match[i];
        if (!isSymbol(tokens[i], "(") || close < 0)
            continue;
        // The first "(" must close at the very last token. In "(a = 1) OR (b = 2)" it closes
        // earlier, so neither pair is the whole text and both stay.
        const bool whole = i == 0 && std::size_t(close) == tokens.size() - 1;
        // One token between the parentheses, as in "x = (1)". The groupsAfter test keeps the pair
        // of LEN(x), which holds one token as well but belongs to the call.
        const bool single = close == qsizetype(i) + 2 && (i == 0 || groupsAfter(tokens[i - 1]));
        // The pair just outside must close right behind this one. In "((a = 1)) OR b = 2" the
        // inner pair spans tokens 1 to 5 and the outer 0 to 6, so the inner one goes.
        const bool doubled = i > 0 && isSymbol(tokens[i - 1], "(") && match[i - 1] == close + 1;
        if (whole || single || doubled) {
            // Tokens are only marked here and removed after the loop, because the positions in
            // match refer to the list as it was at the start of the pass.
            drop[i] = drop[std::size_t(close)] = true;
            dropped = true;
        }
    }
    if (!dropped)
        return false;
    Tokens kept;
    kept.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (!drop[i])
            kept.push_back(std::move(tokens[i]));
    tokens = std::move(kept);
    return true;
}

// Takes the tokens by value because it removes some, while conditionForms still needs the full
// list for the expression reader. Joining with single spaces cancels differences in blanks and
// line breaks.
QString normalisedText(Tokens tokens)
{
    // A pass can leave pairs the next one drops ("((a))" loses its inner pair, then the outer
    // one); the bound keeps an absurd input from taking long.
    for (int pass = 0; pass < 64 && dropRedundantParentheses(tokens); ++pass) {
    }
    QString text;
    for (const Token &token : tokens) {
        if (!text.isEmpty())
            text += u' ';
        text += tokenText(token);
    }
    return text;
}

// --- The expression reader ---------------------------------------------------------------------

// The reader meets a construct it does not follow; the normalised text is compared instead.
struct NotFollowed
{
};

// A part of a condition in canonical form. A chain of AND or OR keeps its operands apart, so
// that a chain inside a chain of the same operator merges into it.
struct Expr
{
    enum class Kind : quint8 { Value, Predicate, And, Or };
    Kind kind = Kind::Value;
    QString text;
    std::vector<QString> operands;
};

Expr value(const QString &text)
{
    return {Expr::Kind::Value, text, {}};
}

Expr predicate(const QString &text)
{
    return {Expr::Kind::Predicate, text, {}};
}

// Deeper nesting than a real condition ever has is left to the normalised text.
constexpr int kMaxDepth = 200;

// One method per precedence level, from OR (loosest) down to names and literals; each calls the
// next tighter one and loops while its own operators follow. Methods advance m_pos past what they
// read and throw NotFollowed where they cannot go on, after which the reader is abandoned. The
// tokens are held by reference and must outlive it.
class ExpressionReader
{
public:
    explicit ExpressionReader(const Tokens &tokens) : m_tokens(tokens) {}

    // The canonical text of the whole condition.
    QString Read();

private:
    // Counts one level for the life of a call, also when an exception unwinds it. Copying is
    // disabled because a second destructor would lower the count twice.
    class DepthGuard
    {
    public:
        explicit DepthGuard(int &depth) : m_depth(depth)
        {
            if (++m_depth > kMaxDepth)
                throw NotFollowed{};
        }
        ~DepthGuard() { --m_depth; }
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;

    private:
        int &m_depth;
    };

    // Returns null past the last token, which callers have to test. The pointer stays valid after
    // m_pos advances, since the token list is not changed during reading.
    const Token *peek(std::size_t ahead = 0) const
    {
        return m_pos + ahead < m_tokens.size() ? &m_tokens[m_pos + ahead] : nullptr;
    }
    bool atWord(const char *word, std::size_t ahead = 0) const
    {
        const Token *token = peek(ahead);
        return token && isWord(*token, word);
    }
    bool atSymbol(const char *symbol) const
    {
        const Token *token = peek();
        return token && isSymbol(*token, symbol);
    }
    bool acceptWord(const char *word);
    bool acceptSymbol(const char *symbol);
    void expectWord(const char *word);
    void expectSymbol(const char *symbol);

    Expr readOr();
    Expr readAnd();
    Expr readNot();
    Expr readPredicate();
    Expr readComparisonTail(const Expr &left, bool negated);
    Expr readInList(const Expr &left, bool negated);
    Expr readScalar();
    Expr readTerm();
    Expr readUnary();
    Expr readPrimary();
    Expr readGroup();
    Expr readNameOrCall();
    QString readArguments();
    QString readTypeName();
    Expr readCase();

    const Tokens &m_tokens;
    std::size_t m_pos = 0;
    int m_depth = 0;
};

bool ExpressionReader::acceptWord(const char *word)
{
    if (!atWord(word))
        return false;
    ++m_pos;
    return true;
}

bool ExpressionReader::acceptSymbol(const char *symbol)
{
    if (!atSymbol(symbol))
        return false;
    ++m_pos;
    return true;
}

void ExpressionReader::expectWord(const char *word)
{
    if (!acceptWord(word))
        throw NotFollowed{};
}

void ExpressionReader::expectSymbol(const char *symbol)
{
    if (!acceptSymbol(symbol))
        throw NotFollowed{};
}

// Guards the places where a value is required. In "(a = 1) + 2" the left side is a predicate, so
// the reader gives up instead of printing a sum that makes no sense.
const QString &scalarText(const Expr &expr)
{
    if (expr.kind != Expr::Kind::Value)
        throw NotFollowed{}; // a condition where a value belongs
    return expr.text;
}

// Joins operands into a chain of one operator; an operand that is a chain of that operator
// merges into it, a chain of the other operator keeps its parentheses.
Expr chain(Expr::Kind kind, std::vector<Expr> &&operands)
{
    Expr result{kind, {}, {}};
    for (Expr &operand : operands) {
        // "a = 1 AND (b = 2 AND c = 3)" arrives as a predicate and an And chain of two; the inner
        // operands are appended, giving the same three operands as without the parentheses. Their
        // order is kept.
        if (operand.kind == kind)
            result.operands.insert(result.operands.end(), operand.operands.begin(), operand.operands.end());
        else if (operand.kind == Expr::Kind::And || operand.kind == Expr::Kind::Or)
            result.operands.push_back(u'(' + operand.text + u')');
        else
            result.operands.push_back(operand.text);
    }
    const QString glue = kind == Expr::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    for (const QString &operand : result.operands) {
        if (!result.text.isEmpty())
            result.text += glue;
        result.text += operand;
    }
    return result;
}

QString ExpressionReader::Read()
{
    const Expr expr = readOr();
    // Tokens left over mean that only a beginning was understood, as with "a = b = c", where
    // reading stops at the second "=". Accepting it would make conditions with different ends look
    // equal.
    if (m_pos != m_tokens.size())
        throw NotFollowed{};
    return expr.text;
}

Expr ExpressionReader::readOr()
{
    DepthGuard guard(m_depth);
    std::vector<Expr> operands;
    operands.push_back(readAnd());
    while (acceptWord("OR"))
        operands.push_back(readAnd());
    // A single operand is passed on unchanged, so its kind survives: a plain value in parentheses
    // remains usable as a value, and an inner chain can still merge.
    return operands.size() == 1 ? std::move(operands.front()) : chain(Expr::Kind::Or, std::move(operands));
}

Expr ExpressionReader::readAnd()
{
    std::vector<Expr> operands;
    operands.push_back(readNot());
    while (acceptWord("AND"))
        operands.push_back(readNot());
    return operands.size() == 1 ? std::move(operands.front()) : chain(Expr::Kind::And, std::move(operands));
}

Expr ExpressionReader::readNot()
{
    // Needs its own guard, because a run of NOT words recurses here without passing through
    // readOr.
    DepthGuard guard(m_depth);
    if (!acceptWord("NOT"))
        return readPredicate();
    const Expr operand = readNot();
    // The parentheses are always printed, so "NOT a = 1" and "NOT (a = 1)" both become "NOT (A =
    // 1)". The result is a predicate, which chain joins without further parentheses.
    return predicate(QStringLiteral("NOT (") + operand.text + u')');
}

Expr ExpressionReader::readPredicate()
{
    if (atWord("EXISTS"))
        throw NotFollowed{};
    Expr left = readScalar();
    // Looks one token further before consuming NOT, since in this position it belongs to the
    // predicate only in front of IN, BETWEEN or LIKE.
    const bool negated = atWord("NOT") && (atWord("IN", 1) || atWord("BETWEEN", 1) || atWord("LIKE", 1));
    if (negated)
        ++m_pos;
    return readComparisonTail(left, negated);
}

// Completes a predicate whose left side is already read. When no operator follows, the left side
// is returned with its kind intact, which is how a condition in parentheses travels up from
// readGroup to be merged by chain.
Expr ExpressionReader::readComparisonTail(const Expr &left, bool negated)
{
    const QString no = negated ? QStringLiteral(" NOT") : QString();
    const Token *next = peek();
    if (isAnySymbol(next, {"=", "<", ">", "<>", "<=", ">="})) {
        const QString op = next->text;
        ++m_pos;
        const Expr right = readScalar();
        return predicate(scalarText(left) + u' ' + op + u' ' + scalarText(right));
    }
    if (acceptWord("IS")) {
        const bool isNot = acceptWord("NOT");
        // Only the NULL tests are followed; another word after IS raises NotFollowed and leaves
        // the comparison to the normalised text.
        expectWord("NULL");
        return predicate(scalarText(left) + (isNot ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
    }
    if (acceptWord("IN"))
        return readInList(left, negated);
    if (acceptWord("BETWEEN")) {
        const Expr low = readScalar();
        // This AND belongs to BETWEEN and has to be consumed here. In "x BETWEEN 1 AND 5 AND y =
        // 2" readScalar stops at the first AND, and only the second one reaches readAnd.
        expectWord("AND");
        const Expr high = readScalar();
        return predicate(scalarText(left) + no + QStringLiteral(" BETWEEN ") + scalarText(low) + QStringLiteral(" AND ")
                         + scalarText(high));
    }
    if (acceptWord("LIKE")) {
        QString text = scalarText(left) + no + QStringLiteral(" LIKE ") + scalarText(readScalar());
        if (acceptWord("ESCAPE"))
            text += QStringLiteral(" ESCAPE ") + scalarText(readScalar());
        return predicate(text);
    }
    if (negated)
        throw NotFollowed{};
    return left;
}

// At least one item is required, so an empty list raises NotFollowed in readPrimary, and a
// subquery is refused at its SELECT. Items keep their order: IN (1, 2) and IN (2, 1) give
// different texts.
Expr ExpressionReader::readInList(const Expr &left, bool negated)
{
    expectSymbol("(");
    if (atWord("SELECT"))
        throw NotFollowed{};
    QString items;
    do {
        if (!items.isEmpty())
            items += QStringLiteral(", ");
        items += scalarText(readScalar());
    } while (acceptSymbol(","));
    expectSymbol(")");
    return predicate(scalarText(left) + (negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) + items
                     + u')');
}

// Arithmetic and string operators; each operation is printed in parentheses, so that the
// parentheses of the script (needed or not) play no part.
Expr ExpressionReader::readScalar()
{
    Expr left = readTerm();
    for (;;) {
        const Token *next = peek();
        if (!isAnySymbol(next, {"+", "-", "&", "|", "^"}))
            return left;
        const QString op = next->text;
        ++m_pos;
        const Expr right = readTerm();
        // Wrapping the result so far makes the grouping explicit and to the left: "a - b - c"
        // gives "((A - B) - C)", while "a - (b - c)" gives "(A - (B - C))". Both sides must be
        // values.
        left = value(u'(' + scalarText(left) + u' ' + op + u' ' + scalarText(right) + u')');
    }
}

Expr ExpressionReader::readTerm()
{
    // Multiplication binds tighter because readScalar gets its operands from here: "a + b * c"
    // gives "(A + (B * C))".
    Expr left = readUnary();
    for (;;) {
        const Token *next = peek();
        if (!isAnySymbol(next, {"*", "/", "%"}))
            return left;
        const QString op = next->text;
        ++m_pos;
        const Expr right = readUnary();
        left = value(u'(' + scalarText(left) + u' ' + op + u' ' + scalarText(right) + u')');
    }
}

Expr ExpressionReader::readUnary()
{
    DepthGuard guard(m_depth);
    // A leading plus changes nothing and is dropped, so +5 and 5 agree. The operand still passes
    // through scalarText, which refuses a condition behind a sign.
    if (acceptSymbol("+"))
        return value(scalarText(readUnary()));
    if (acceptSymbol("-"))
        return value(u'-' + scalarText(readUnary()));
    if (acceptSymbol("~"))
        return value(u'~' + scalarText(readUnary()));
    Expr primary = readPrimary();
    // COLLATE is applied to the operand before any sign in front of it. The collation is printed
    // as a canonical name, so neither its case nor its brackets count.
    while (acceptWord("COLLATE")) {
        const Token *collation = peek();
        if (!collation || (collation->kind != TokenKind::Word && collation->kind != TokenKind::Name))
            throw NotFollowed{};
        ++m_pos;
        primary = value(scalarText(primary) + QStringLiteral(" COLLATE ") + canonicalName(collation->text));
    }
    return primary;
}

Expr ExpressionReader::readPrimary()
{
    const Token *token = peek();
    if (!token)
        throw NotFollowed{};
    switch (token->kind) {
    case TokenKind::Number:
    case TokenKind::Variable:
        ++m_pos;
        return value(token->text);
    case TokenKind::String:
        ++m_pos;
        return value(canonicalString(token->text));
    case TokenKind::Name:
        return readNameOrCall();
    case TokenKind::Symbol:
        if (isSymbol(*token, "("))
            return readGroup();
        throw NotFollowed{};
    case TokenKind::Word:
        break;
    }
    if (acceptWord("NULL"))
        return value(QStringLiteral("NULL"));
    if (atWord("CASE"))
        return readCase();
    // A keyword here means an operand is absent or the construct is unknown. Without this test "a
    // = AND" would be read as a comparison with a column called AND; a bracketed [AND] has been
    // handled as a Name above.
    for (const char *keyword : {"AND", "OR", "NOT", "IS", "IN", "BETWEEN", "LIKE", "ESCAPE", "WHEN", "THEN", "ELSE",
                                "END", "SELECT", "EXISTS", "COLLATE", "AS"})
        if (atWord(keyword))
            throw NotFollowed{};
    return readNameOrCall();
}

// A parenthesised part: a value or a condition; either way the parentheses themselves add
// nothing.
Expr ExpressionReader::readGroup()
{
    expectSymbol("(");
    if (atWord("SELECT"))
        throw NotFollowed{};
    Expr inner = readOr();
    expectSymbol(")");
    return inner;
}

// Joins the parts of a qualified name, each in canonical form: [dbo].[Total] and dbo.total both
// give DBO.TOTAL. A "." must be followed by another name. A "(" right after the name makes it a
// call.
Expr ExpressionReader::readNameOrCall()
{
    QString name;
    for (;;) {
        const Token *part = peek();
        if (!part || (part->kind != TokenKind::Word && part->kind != TokenKind::Name))
            throw NotFollowed{};
        ++m_pos;
        name += canonicalName(part->text);
        if (!acceptSymbol("."))
            break;
        name += u'.';
    }
    if (!acceptSymbol("("))
        return value(name);
    return value(name + u'(' + readArguments() + u')');
}

// The arguments of a call up to its ")": values or conditions, "*" (COUNT(*)), and the
// "value AS type" of CAST.
QString ExpressionReader::readArguments()
{
    QString text;
    if (acceptSymbol(")"))
        return text;
    if (atSymbol("*")) {
        ++m_pos;
        expectSymbol(")");
        return QStringLiteral("*");
    }
    do {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // Read from the loosest level because functions such as IIF take a condition as an
        // argument; the text is therefore used without the value check of scalarText.
        text += readOr().text;
        if (acceptWord("AS"))
            text += QStringLiteral(" AS ") + readTypeName();
    } while (acceptSymbol(","));
    expectSymbol(")");
    return text;
}

// A type name with its size: varchar(10), decimal(10, 2), nvarchar(max).
QString ExpressionReader::readTypeName()
{
    const Token *name = peek();
    if (!name || (name->kind != TokenKind::Word && name->kind != TokenKind::Name))
        throw NotFollowed{};
    ++m_pos;
    QString text = canonicalName(name->text);
    if (!acceptSymbol("("))
        return text;
    QString size;
    // Running out of tokens gives a null part and raises NotFollowed, so the loop cannot run past
    // the end. Commas are printed with one space: decimal(10,2) becomes "DECIMAL(10, 2)".
    while (!atSymbol(")")) {
        const Token *part = peek();
        if (!part || (part->kind != TokenKind::Number && part->kind != TokenKind::Word && !isSymbol(*part, ",")))
            throw NotFollowed{};
        size += isSymbol(*part, ",") ? QStringLiteral(", ") : part->text;
        ++m_pos;
    }
    ++m_pos;
    return text + u'(' + size + u')';
}

// CASE [value] WHEN ... THEN ... [ELSE ...] END
Expr ExpressionReader::readCase()
{
    DepthGuard guard(m_depth);
    expectWord("CASE");
    QString text = QStringLiteral("CASE");
    // Anything other than WHEN here is the value of the simple form, "CASE x WHEN 1 THEN ...". At
    // least one WHEN must follow in both forms.
    if (!atWord("WHEN"))
        text += u' ' + scalarText(readScalar());
    if (!atWord("WHEN"))
        throw NotFollowed{};
    while (acceptWord("WHEN")) {
        // Each part is read at the OR level and stops by itself at THEN, WHEN, ELSE or END, since
        // no operator loop accepts those words. The keywords separate the parts, so a chain inside
        // needs no parentheses.
        text += QStringLiteral(" WHEN ") + readOr().text;
        expectWord("THEN");
        text += QStringLiteral(" THEN ") + readOr().text;
    }
    if (acceptWord("ELSE"))
        text += QStringLiteral(" ELSE ") + readOr().text;
    expectWord("END");
    return value(text + QStringLiteral(" END"));
}

// The forms one condition is compared in: the canonical text when the reader follows the
// condition, and always its normalised text.
struct ConditionForms
{
    // While this is false, canonical is empty and must not be compared.
    bool followed = false;
    QString canonical;
    QString normalised;
};

// Raises MalformedCondition for unbalanced or empty parentheses.
ConditionForms conditionForms(const QString &text)
{
    ConditionForms forms;
    Tokens tokens;
    try {
        tokens = Tokenizer(text).Read();
    } catch (const UnreadableText &) {
        // An unterminated string, name or comment: only the text itself can be compared.
        forms.normalised = TrimText(text);
        return forms;
    }
    // Comes before both forms, so a ")" added at the end is seen by each of them: "(a = 1" is
    // treated like "(a = 1)".
    balanceParentheses(tokens);
    forms.normalised = normalisedText(tokens);
    try {
        forms.canonical = ExpressionReader(tokens).Read();
        forms.followed = true;
    } catch (const NotFollowed &) {
        forms.followed = false;
    }
    return forms;
}

// The canonical texts count only when both conditions were followed. Otherwise, or when they
// differ, equal normalised texts still suffice, which also covers two conditions with the same
// construct the reader does not know.
bool sameForms(const ConditionForms &a, const ConditionForms &b)
{
    if (a.followed && b.followed && a.canonical == b.canonical)
        return true;
    return a.normalised == b.normalised;
}

} // namespace

// Always sets canonical: to the canonical text, to the normalised one when the reader gave up, or
// to the trimmed input when the parentheses are malformed. Only that last case sets error.
void NormaliseCheckConstraint(const QString &text, bool &error, QString &errorText, QString &canonical)
{
    error = false;
    errorText.clear();
    try {
        const ConditionForms forms = conditionForms(text);
        canonical = forms.followed ? forms.canonical : forms.normalised;
    } catch (const MalformedCondition &malformed) {
        error = true;
        errorText = malformed.message;
        canonical = TrimText(text);
    }
}

// For "([Qty]>(0))" and "Qty > 0" the trimmed texts differ, but both reduce to "QTY > 0", so the
// result is Equivalent. Undecided is returned exactly when error is set, and message then holds
// the reason.
TCheckCompareResult CompareCheckConstraints(const QString &textA, const QString &textB, bool &error,
                                            QString &message)
{
    error = false;
    message.clear();
    const QString a = TrimText(textA);
    const QString b = TrimText(textB);
    // Equal texts are settled before any parsing, so two identical conditions are Identical even
    // when their parentheses are malformed.
    if (a == b)
        return TCheckCompareResult::Identical;
    try {
        const ConditionForms formsA = conditionForms(a);
        const ConditionForms formsB = conditionForms(b);
        return sameForms(formsA, formsB) ? TCheckCompareResult::Equivalent : TCheckCompareResult::Different;
    } catch (const MalformedCondition &malformed) {
        error = true;
        message = malformed.message;
        return TCheckCompareResult::Undecided;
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

// For callers that need only yes or no: an undecided comparison counts as not equivalent, and its
// message is dropped.
bool EquivalentConditions(const QString &textA, const QString &textB)
{
    bool error = false;
    QString message;
    const TCheckCompareResult result = CompareCheckConstraints(textA, textB, error, message);
    return result == TCheckCompareResult::Identical || result == TCheckCompareResult::Equivalent;
}

} // namespace kestrum
