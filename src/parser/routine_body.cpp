// The body of a procedure, function or trigger: read to the end of the batch without being
// parsed, and kept as a normalised text (no comments, one blank for every gap) beside the
// statement's full text.
//
// A body is the longest stretch of script the reader walks through, so the loop appends token
// views to one growing text and allocates only for string literals.
#include "parser/sql_parser.h"
#include "parser/keyword_match.h"

namespace kestrum {
namespace {

bool isGo(QStringView token)
{
    return token.size() == 2 && IsKeyword(token, u"GO");
}

// A line of the text that holds only GO (blanks around it allowed).
bool holdsBatchEnd(const QString &text)
{
    // A line starts after LF, or after a CR that no LF follows.
    const auto nextLineStart = [&text](qsizetype from) {
        for (qsizetype k = from; k < text.size(); ++k) {
            if (text[k] == u'\n' || (text[k] == u'\r' && (k + 1 == text.size() || text[k + 1] != u'\n')))
                return k;
        }
        return qsizetype(-1);
    };
    qsizetype start = nextLineStart(0);
    while (start >= 0) {
        qsizetype i = start + 1;
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        if (i + 1 < text.size() && (text[i] == u'G' || text[i] == u'g') && (text[i + 1] == u'O' || text[i + 1] == u'o')) {
            qsizetype j = i + 2;
            while (j < text.size() && (text[j] == u' ' || text[j] == u'\t'))
                ++j;
            if (j == text.size() || text[j] == u'\r' || text[j] == u'\n')
                return true;
        }
        start = nextLineStart(i);
    }
    return false;
}

} // namespace

bool TDBSQLParser::ReadLiteralInBatch(QString &text)
{
    MarkIndex();
    ReadLiteral(false, true, text);
    if (!holdsBatchEnd(text)) {
        ForgetIndex();
        return true;
    }
    RecallIndex();
    text = GetTokenView().toString();
    return false;
}

void TDBSQLParser::ReadBodyText(QString &text)
{
    text.clear();
    bool first = true;
    int lastLine = CurrentLineNumber();
    for (;;) {
        const QStringView token = PeekTokenView();
        // GO ends the batch; an empty token is the end of the script or of the string literal
        // that holds the statement.
        if (token.isEmpty() || isGo(token))
            return;
        // A line comment leaves no blank of its own behind: the line change stands for one.
        if (!first && (SpaceBeforeToken() || CurrentLineNumber() != lastLine))
            text += QLatin1Char(' ');
        first = false;

        if (token == u"'") {
            // A string literal is read whole, so that a GO, a comment mark or a bracket inside
            // it is text and not structure.
            QString literal;
            ReadLiteralInBatch(literal);
            text += literal;
        } else if (token == u"[" || token == u"\"") {
            // A delimited name: a quote inside it opens no string literal.
            ReadDelimitedName(text);
        } else {
            text += GetTokenView();
        }
        lastLine = CurrentLineNumber();
    }
}

void TDBSQLParser::ReadDelimitedName(QString &text)
{
    // A closing delimiter lost to a comment mark inside the name cannot run the name on
    // through the script: the line change ends it.
    const char16_t closing = PeekTokenView() == u"[" ? u']' : u'"';
    const int line = CurrentLineNumber();
    text += GetTokenView();
    for (;;) {
        const QStringView part = PeekTokenView();
        if (part.isEmpty() || CurrentLineNumber() != line)
            break;
        const bool closes = IsChar(part, closing);
        if (SpaceBeforeToken())
            text += QLatin1Char(' ');
        text += GetTokenView();
        if (closes) {
            // A doubled closing delimiter stands for one inside the name.
            const QStringView next = PeekTokenView();
            if (IsChar(next, closing) && !SpaceBeforeToken() && CurrentLineNumber() == line) {
                text += GetTokenView();
                continue;
            }
            break;
        }
    }
}

} // namespace kestrum
