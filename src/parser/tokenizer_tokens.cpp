// Whitespace, comments, tokens, literals and the captures of the tokenizer.
//
// The hot loops work on the current line's characters directly. Whitespace, comment bodies
// and word tokens never contain a folded quote run except where checked, so they are scanned
// as file characters; captured text is copied in spans of the file text, never per character.
#include "parser/char_classes.h"
#include "tokenizer.h"

#include <algorithm>

namespace kestrum {
namespace {

constexpr char16_t kQuote[] = u"'";

bool isWhitespaceCode(int c)
{
    return c >= 0 && (c == 0x10000 || (c < 0x10000 && IsSqlWhitespace(char16_t(c))));
}

// A character a literal may hold outside quotes (besides the tests for whitespace and "-").
bool isLiteralCode(int c)
{
    if (c < 0 || c > 0xFFFF)
        return false;
    return IsWordChar(char16_t(c)) || IsNumberNameChar(char16_t(c));
}

void appendCode(std::u16string &text, int c)
{
    if (c == 0x10000)
        text.append(u"\r\n");
    else
        text.push_back(char16_t(c));
}

void assignView(QString &target, QStringView view)
{
    // Reuses the target's storage when the caller keeps one string for all its tokens. A
    // string without room of its own gets a copy of the token's size: strings that end up in
    // the model then carry no spare room, and no growth step is paid for.
    if (!target.isDetached() || target.capacity() < view.size()) {
        target = view.toString();
        return;
    }
    target.resize(view.size());
    if (!view.isEmpty())
        std::copy(view.begin(), view.end(), target.data());
}

} // namespace

// ---- Whitespace and comments ---------------------------------------------------------------

bool TQFParser::skipWhitespace()
{
    bool skipped = false;
    for (;;) {
        while (m_column < m_length && IsSqlWhitespace(m_text[m_column])) {
            ++m_column;
            skipped = true;
        }
        if (m_column < m_length || !advanceLine())
            return skipped;
    }
}

// "--" runs to the line break; "/*" to the first "*/". Inside an embedded string both also end
// where the embedded string ends, so an unclosed comment there cannot run past its literal.
bool TQFParser::skipComment()
{
    if (m_column + 1 >= m_length)
        return false;
    const char16_t c = m_text[m_column];
    const char16_t next = m_text[m_column + 1];
    if (c == u'-' && next == u'-') {
        skipLineComment();
        return true;
    }
    if (c == u'/' && next == u'*') {
        skipBlockComment();
        return true;
    }
    return false;
}

void TQFParser::skipLineComment()
{
    // Every line ends in CR LF, LF or CR; the comment stops before that terminator.
    qsizetype end = m_length;
    if (end > 0 && m_text[end - 1] == u'\n') {
        --end;
        if (end > 0 && m_text[end - 1] == u'\r')
            --end;
    } else if (end > 0 && m_text[end - 1] == u'\r') {
        --end;
    }
    qsizetype i = end;
    if (m_level > 0) {
        i = m_column + 2;
        while (i < end) {
            if (m_text[i] != u'\'') {
                ++i;
                continue;
            }
            if (quoteRunAt(i) != m_quoteRun)
                break;
            i += m_quoteRun;
        }
    }
    m_column = std::max(m_column, std::min(i, end));
}

void TQFParser::skipBlockComment()
{
    const int line = m_currentLine;
    const qsizetype column = m_column;
    m_column += 2;
    // At the outermost level a comment that runs to the end of the script is reported, and the
    // reader goes on at the first GO line inside it; an embedded string ends its comments.
    const bool guarded = m_level == 0 && !m_guard.active;
    if (guarded && knownUnterminated(TUnterminated::Comment, line, column)) {
        skipToGoRow(TUnterminated::Comment, line, column);
        return;
    }
    if (guarded)
        beginGuard();
    for (;;) {
        if (m_column >= m_length) {
            if (!advanceLine()) {
                m_column = m_length;
                if (guarded)
                    guardUnterminated(TUnterminated::Comment, line, column);
                return;
            }
            continue;
        }
        const char16_t *p = m_text + m_column;
        const char16_t *end = m_text + m_length;
        if (m_level == 0) {
            while (p < end) {
                if (*p == u'*' && p + 1 < end && p[1] == u'/') {
                    m_column = (p - m_text) + 2;
                    if (guarded)
                        guardClosed();
                    return;
                }
                ++p;
            }
        } else {
            while (p < end) {
                if (*p == u'*' && p + 1 < end && p[1] == u'/') {
                    m_column = (p - m_text) + 2;
                    return;
                }
                if (*p == u'\'') {
                    const qsizetype at = p - m_text;
                    if (quoteRunAt(at) != m_quoteRun) {
                        m_column = at; // the embedded string ends inside the comment
                        return;
                    }
                    p += m_quoteRun;
                    continue;
                }
                ++p;
            }
        }
        m_column = m_length;
    }
}

// Skips the comments (and the whitespace after each) that stand at the position.
bool TQFParser::skipComments()
{
    bool any = false;
    while (m_column + 1 < m_length && (m_text[m_column] == u'-' || m_text[m_column] == u'/') && skipComment()) {
        any = true;
        skipWhitespace();
    }
    return any;
}

// Skips whitespace and comments before a later token of PeekTokens; true when there was any.
bool TQFParser::skipGap()
{
    const bool blanks = skipWhitespace();
    return skipComments() || blanks;
}

// The gap before the first token of a call: its whitespace up to the first comment becomes
// the token leading space; the comments and whitespace after are skipped as well.
inline void TQFParser::skipFirstGap()
{
    if (continuesPeek()) {
        // A peek already skipped this gap: its leading space and blank flag stand.
        return;
    }
    m_leadingSpace.clear();
    const qsizetype start = m_column;
    // Mostly the gap is a few blanks inside the line: no line change to watch for.
    qsizetype c = start;
    while (c < m_length && IsSqlWhitespace(m_text[c]))
        ++c;
    m_column = c;
    if (c < m_length) {
        m_spaceBeforeToken = c > start;
        if (c > start)
            m_leadingSpace.assign(m_text + start, size_t(c - start));
    } else {
        m_leadingFrom = start;
        skipWhitespace();
        if (m_leadingFrom >= 0)
            appendLeadingSpace(m_leadingFrom, std::min(m_column, m_length));
        m_leadingFrom = -1;
        m_spaceBeforeToken = !m_leadingSpace.empty();
    }
    if (m_column + 1 < m_length && (m_text[m_column] == u'-' || m_text[m_column] == u'/'))
        skipComments();
}

// ---- Tokens --------------------------------------------------------------------------------

// The token at the position (after skipGap) and the file characters it spans; empty at the
// end of the script and at the end of an embedded string.
QStringView TQFParser::tokenAt(qsizetype &width)
{
    width = 0;
    if (m_column >= m_length)
        return {};
    const char16_t c = m_text[m_column];
    if (IsTokenChar(c)) {
        qsizetype end = m_column + 1;
        // Every line ends in a line break, so the scan stops inside the line.
        while (IsTokenChar(m_text[end]))
            ++end;
        width = end - m_column;
        return QStringView(m_text + m_column, width);
    }
    if (c == u'\'' && m_level > 0) {
        if (quoteRunAt(m_column) != m_quoteRun)
            return {};
        width = m_quoteRun;
        return QStringView(kQuote, 1);
    }
    width = 1;
    return QStringView(m_text + m_column, 1);
}

inline bool TQFParser::continuesPeek() const
{
    return m_peekValid && m_column == m_peekColumn && CurrentLineNumber() == m_peekLine && m_level == m_peekLevel;
}

bool TQFParser::PeekedWordTouches(char16_t c) const
{
    if (m_level != 0 || m_peekWordWidth == 0 || !continuesPeek())
        return false;
    const qsizetype after = m_column + m_peekWordWidth;
    return after < m_length && m_text[after] == c;
}

inline void TQFParser::notePeek()
{
    m_peekValid = true;
    m_peekLine = CurrentLineNumber();
    m_peekColumn = m_column;
    m_peekLevel = m_level;
}

QStringView TQFParser::readToken(bool peek)
{
    qsizetype width = 0;
    QStringView token;
    bool word = false;
    if (m_peekWordWidth > 0 && continuesPeek()) {
        // Readers peek at nearly every token before they take it: a word peeked here a moment
        // ago is not scanned again.
        word = true;
        width = m_peekWordWidth;
        token = QStringView(m_text + m_column, width);
    } else {
        skipFirstGap();
        if (m_column < m_length && IsTokenChar(m_text[m_column])) {
            // A word: the common case, scanned here.
            qsizetype end = m_column + 1;
            while (IsTokenChar(m_text[end]))
                ++end;
            word = true;
            width = end - m_column;
            token = QStringView(m_text + m_column, width);
        } else {
            token = tokenAt(width);
        }
    }
    if (peek) {
        notePeek();
        m_peekWordWidth = word ? width : 0;
        return token;
    }
    m_peekValid = false;
    m_column += width;
    if (m_clauseOn && !m_clausePaused) {
        if (m_clauseSkipFirstSpace)
            m_clauseSkipFirstSpace = false;
        else
            m_clauseText.Append(QStringView(m_leadingSpace.data(), qsizetype(m_leadingSpace.size())));
        m_clauseText.Append(token);
    }
    return token;
}

QStringView TQFParser::PeekTokenView()
{
    return readToken(true);
}

QStringView TQFParser::GetTokenView()
{
    return readToken(false);
}

void TQFParser::PeekToken(QString &token)
{
    assignView(token, readToken(true));
}

void TQFParser::GetToken(QString &token)
{
    assignView(token, readToken(false));
}

void TQFParser::PeekTokens(int count, QString &text)
{
    assignView(text, readToken(true));
    if (count <= 1 || text.isEmpty())
        return;
    MarkIndex();
    qsizetype width = 0;
    tokenAt(width);
    m_column += width;
    for (int i = 1; i < count; ++i) {
        const bool gap = skipGap();
        const QStringView token = tokenAt(width);
        if (token.isEmpty())
            break;
        if (gap)
            text.append(QLatin1Char(' '));
        text.append(token);
        m_column += width;
    }
    RecallIndex();
}

void TQFParser::SetTokenLeadingSpace(const QString &text)
{
    m_leadingSpace.assign(reinterpret_cast<const char16_t *>(text.constData()), size_t(text.size()));
}

void TQFParser::StartClauseCapture(bool fresh)
{
    m_clauseOn = true;
    m_clausePaused = false;
    m_clauseText.Clear();
    if (fresh) {
        m_clauseSkipFirstSpace = true;
    } else {
        // The leading space of the token just peeked goes in now; the get that follows the
        // peek must not add it a second time.
        m_clauseText.Append(QStringView(m_leadingSpace.data(), qsizetype(m_leadingSpace.size())));
        m_clauseSkipFirstSpace = continuesPeek();
    }
}

// ---- Literals ------------------------------------------------------------------------------

void TQFParser::ReadLiteral(bool collapseQuotes, bool raw, QString &text)
{
    skipWhitespace();
    // Collected in a buffer that keeps its room from literal to literal; the caller's string
    // receives a copy of the literal's own size. A plain character buffer: the strings that
    // carry routines for sp_executesql are read here a character at a time.
    static thread_local std::u16string buffer;
    std::u16string &read = buffer;
    read.clear();
    bool inQuotes = false;
    bool first = true;
    qsizetype width = 0;
    for (;;) {
        if (inQuotes && m_level == 0 && m_column < m_length) {
            // Inside a string of the script itself every character up to the next quote is
            // taken as it stands, line breaks included: copied as one span.
            const char16_t *from = m_text + m_column;
            const char16_t *to = std::find(from, m_text + m_length, u'\'');
            read.append(from, size_t(to - from));
            m_column += to - from;
            if (m_column >= m_length)
                continue; // the string goes on on the next line
        }
        const int c = peekCode(width);
        if (c < 0)
            break; // end of the script or of the embedded string
        if (!first && !inQuotes) {
            // "N'" opens a Unicode string: the quote after a leading N is taken.
            const bool unicodeQuote = c == u'\'' && read.size() == 1 && (read[0] == u'N' || read[0] == u'n');
            if (!unicodeQuote && (isWhitespaceCode(c) || c == u'-' || !isLiteralCode(c)))
                break;
        }
        first = false;
        appendCode(read, c);
        m_column += width;
        if (c == u'\'') {
            if (!inQuotes) {
                inQuotes = true;
                continue;
            }
            qsizetype nextWidth = 0;
            if (peekCode(nextWidth) == u'\'') {
                // A doubled quote inside the string.
                if (!collapseQuotes)
                    read.push_back(u'\'');
                m_column += nextWidth;
                continue;
            }
            inQuotes = false;
        }
        if (!inQuotes && !isLiteralCode(c))
            break; // a closing quote, or a delimiter standing alone
    }
    QStringView literal(read.data(), qsizetype(read.size()));
    if (!raw) {
        const qsizetype n = literal.size();
        if (n >= 3 && (read[0] == u'N' || read[0] == u'n') && read[1] == u'\'' && read[n - 1] == u'\'')
            literal = literal.sliced(2, n - 3);
        else if (n >= 2 && read[0] == u'\'' && read[n - 1] == u'\'')
            literal = literal.sliced(1, n - 2);
    }
    assignView(text, literal);
}

} // namespace kestrum
