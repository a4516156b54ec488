// The expression of a computed column: how it is read after AS, and its normalised form.

#include "parser/computed_text.h"

#include "parser/char_classes.h"
#include "parser/sql_parser.h"
#include "parser/table_reader_support.h"

#include "model/computed_column.h"
#include "model/sql_field.h"

namespace kestrum {

using namespace tablereader;

namespace {

// Words that cannot belong to an expression written without parentheses: what follows the
// expression in the column definition.
bool endsBareExpression(TDBSQLParser &parser, QStringView token)
{
    if (IsKeyword(token, u"PERSISTED") || IsKeyword(token, u"CONSTRAINT") ||
        IsKeyword(token, u"PRIMARY") || IsKeyword(token, u"UNIQUE"))
        return true;
    return IsKeyword(token, u"NOT") && parser.NextTokensAre({u"NOT", u"PERSISTED"});
}

// Splits the expression into the tokens of the normalised form.
class ComputedTokenizer
{
public:
    QStringList Split(const QString &text)
    {
        for (const QChar c : text) {
            step(c);
            m_previous = c;
        }
        endToken();
        return m_tokens;
    }

private:
    enum State { None = 0, Word = 1, Number = 2, Fraction = 3, String = 4 };

    void endToken()
    {
        if (!m_token.isEmpty())
            m_tokens << m_token;
        m_token.clear();
        m_state = None;
    }

    void step(QChar c)
    {
        if (c == u'\'' && !m_inBrackets) {
            if (m_inQuotes) {
                m_token += c;
                endToken();
            } else {
                endToken();
                m_token = c;
                m_state = String;
            }
            m_inQuotes = !m_inQuotes;
            return;
        }
        if (m_inQuotes) {
            m_token += c;
            return;
        }
        if (m_inBrackets) {
            if (c == u']') {
                endToken();
                m_inBrackets = false;
            } else {
                ordinary(c);
            }
            return;
        }
        if (c == u']' && m_previous == u']') {
            // "]]" inside a bracketed name stands for "]".
            m_inBrackets = true;
            m_token += c;
            return;
        }
        if (m_previous == u']')
            endToken();
        if (c == u'[') {
            endToken();
            m_inBrackets = true;
        } else if (c == u'(' || c == u')') {
            endToken();
            m_tokens << QString(c);
        } else {
            ordinary(c);
        }
    }

    void ordinary(QChar c)
    {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ') {
            endToken();
            return;
        }
        const bool digit = c >= u'0' && c <= u'9';
        switch (m_state) {
        case None:
            if (digit) {
                m_state = Number;
            } else if (c == u'.') {
                endToken();
                m_tokens << QStringLiteral(".");
                return;
            } else {
                m_state = Word;
            }
            break;
        case Number:
            if (c == u'.') {
                m_state = Fraction;
            } else if (c == u'*' || c == u'+' || c == u'-' || c == u'/') {
                endToken();
                m_tokens << QString(c);
                return;
            } else if (!digit) {
                m_state = Word;
            }
            break;
        case Fraction:
            if (c == u'.' || !digit)
                m_state = Word;
            break;
        case Word:
        case String:
            break;
        }
        m_token += c;
    }

    QStringList m_tokens;
    QString m_token;
    State m_state = None;
    bool m_inBrackets = false;
    bool m_inQuotes = false;
    QChar m_previous;
};

bool isFunctionName(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (const QChar c : token)
        if (!IsWordChar(c))
            return false;
    return true;
}

// Walks the tokens. A group after a function name keeps its parentheses (the name is
// recorded); any other group that holds exactly one token loses them. A group of several
// tokens is not closed by its ")": the walk goes on to the end of the list inside it, so such a
// group and every group around it keep their parentheses.
//
// The groups open on a stack of their own rather than the call stack, and dropped parentheses
// are only marked, so that any nesting and any number of groups take time in proportion to
// the tokens.
QString removeParens(const QStringList &tokens, TQFComputedColumnDefn &definition)
{
    struct Group
    {
        bool inFunction = false;
        qsizetype open = -1; // the index of its "("
        int passed = 0;      // tokens (and groups) walked inside it
        QString previous;    // the token before the position, as the walk sees it
    };
    std::vector<bool> dropped(size_t(tokens.size()), false);
    std::vector<Group> groups(1);
    for (qsizetype position = 0; position < tokens.size(); ++position) {
        const QString &token = tokens.at(position);
        Group &group = groups.back();
        if (token == u"(") {
            ++group.passed;
            Group inner;
            inner.inFunction = isFunctionName(group.previous);
            if (inner.inFunction)
                definition.AddFunctionName(group.previous);
            inner.open = position;
            groups.push_back(std::move(inner));
            continue;
        }
        if (token == u")" && group.passed == 1) {
            if (groups.size() == 1)
                break; // a ")" that closes nothing after one token ends the walk
            // The group closes: "(", its one token, ")". Outside a function call the
            // parentheses go and the token is what the walk around it saw last.
            const Group closed = std::move(groups.back());
            groups.pop_back();
            if (!closed.inFunction) {
                dropped[size_t(closed.open)] = true;
                dropped[size_t(position)] = true;
                groups.back().previous = closed.previous;
            } else {
                groups.back().previous = token;
            }
            continue;
        }
        ++group.passed;
        group.previous = token;
    }
    QString text;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (!dropped[size_t(i)])
            text += tokens.at(i);
    return text;
}

} // namespace

QStringList ComputedTextTokens(const QString &text)
{
    return ComputedTokenizer().Split(text);
}

QString NormaliseComputedText(const QString &text, TQFComputedColumnDefn &definition)
{
    return removeParens(ComputedTextTokens(text), definition);
}

void SetComputedDefinitionText(TQFComputedColumnDefn &definition, const QString &text)
{
    definition.Text = text;
    definition.FunctionNames.clear();
    definition.FunctionNamesLower.clear();
    definition.NormalizedText = NormaliseComputedText(text, definition);
}

void SetComputedText(TQFSQLField &field, const QString &text)
{
    if (text != field.ComputedDefinition().Text)
        SetComputedDefinitionText(field.EditComputedDefinition(), text);
}

void TDBSQLParser::ReadComputedExpression(int &persisted, QString &text)
{
    text.clear();
    persisted = 0;
    QString leading;

    if (PeekTokenView() == u"(") {
        // A parenthesised expression: the balanced group.
        int depth = 0;
        for (;;) {
            if (PeekTokenView().isEmpty())
                break;
            TokenLeadingSpace(leading);
            QString piece;
            if (AtStringLiteral()) {
                ReadLiteral(false, true, piece);
            } else {
                GetToken(piece);
                if (piece.isEmpty())
                    break;
            }
            text += leading + piece;
            if (piece == u"(")
                ++depth;
            else if (piece == u")")
                --depth;
            if (depth <= 0)
                break;
        }
    } else {
        // A bare expression runs to the "," or ")" that ends the column definition; names
        // lose their brackets.
        int depth = 0;
        for (;;) {
            const QString next = PeekTokenView().toString();
            if (next.isEmpty())
                break;
            if (depth <= 0 && (next == u"," || next == u")" || endsBareExpression(*this, next)))
                break;
            TokenLeadingSpace(leading);
            QString piece;
            if (AtStringLiteral()) {
                ReadLiteral(false, true, piece);
            } else if (next == u"(" || next == u")") {
                GetToken(piece);
                depth += next == u"(" ? 1 : -1;
            } else {
                piece = ReadIdentifier();
            }
            text += leading + piece;
        }
    }

    if (IsKeyword(PeekTokenView(), u"PERSISTED")) {
        GetTokenView();
        persisted = 1;
    } else if (NextTokensAre({u"NOT", u"PERSISTED"})) {
        GetTokenView();
        GetTokenView();
        persisted = 2;
    }
}

} // namespace kestrum
