// Lines, positions, marks and logical characters of the tokenizer.
#include "tokenizer.h"

#include "foundation/ansi_codepage.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kestrum {

TQFParser::TQFParser(TQFTextFile *textFile)
{
    if (textFile) {
        m_file = textFile;
    } else {
        m_ownedFile = std::make_unique<TQFTextFile>();
        m_file = m_ownedFile.get();
    }
    resetPosition();
}

TQFParser::~TQFParser()
{
    // A file that outlives the parser must not call back into it.
    if (!m_ownedFile)
        m_file->SetUnicodeNotification({});
}

void TQFParser::UnicodeCharFound(const QString &, int, int) {}

void TQFParser::UnterminatedFound(TUnterminated, int, int) {}

void TQFParser::resetPosition()
{
    m_rows.clear();
    m_rows.push_back(Row{});
    m_row = 0;
    m_column = 0;
    m_hasPending = false;
    m_pending = Row{};
    m_linesRead = 0;
    m_marks.clear();
    m_level = 0;
    m_quoteRun = 1;
    m_captured.SetEmbeddedLevel(0);
    m_captureFrom = m_captureOn ? 0 : -1;
    m_leadingFrom = -1;
    m_peekValid = false;
    m_guard = Guard();
    m_noCloserFrom.fill({std::numeric_limits<int>::max(), 0});
    m_reportedUnterminated.clear();
    setCurrentRow();
}

void TQFParser::OpenScript(const QString &fileName, bool &containsUnicode, const ProgressCallback &progress)
{
    m_containedUnicode = false;
    m_statementUnicode = false;
    m_scriptFileName = fileName;
    if (progress)
        progress(0);
    if (m_ownedFile || m_file->FileName().isEmpty())
        m_file->SetFileName(fileName);
    resetPosition();
    m_file->OpenRead();
    m_file->SetUnicodeNotification(
        [this](const QString &lineSoFar, int line, int column) { UnicodeCharFound(lineSoFar, line, column); });
    containsUnicode = m_file->Encoding() != TextEncoding::Ansi;
    m_linesRead = 0;
}

void TQFParser::CloseScript()
{
    m_containedUnicode = m_file->ContainsUnicode();
    m_file->Close();
    m_file->SetUnicodeNotification({});
    m_hasPending = false;
    m_pending = Row{};
}

// ---- Lines ---------------------------------------------------------------------------------

void TQFParser::setCurrentRow()
{
    const QString &text = m_rows[size_t(m_row)].text;
    m_text = reinterpret_cast<const char16_t *>(text.constData());
    m_length = text.size();
    m_currentLine = m_rows[size_t(m_row)].info.lineNumber;
}

namespace {

// Windows-1252 to UTF-16 for every byte, looked up while an ANSI line is copied.
const std::array<char16_t, 256> &ansiTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = ansi::toUnicode(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

} // namespace

// Reads the next line of the file with its own terminator (CR LF, LF or CR); a last line without one gets a
// CR LF so that every line ends in a line break. False when the file has no more lines.
// The line is written into the row's own buffer, which is reused from line to line while no
// mark keeps lines: no allocation per line.
bool TQFParser::readFileLine(Row &row)
{
    if (!m_file->IsOpen() || m_file->EndOfFile())
        return false;
    const bool ansiFile = m_file->Encoding() == TextEncoding::Ansi;
    qsizetype n = 0;
    if (ansiFile) {
        // Decoded here in one pass, straight into the row (an ANSI file counts no Unicode).
        m_file->ReadAnsiLine(m_bytesRead);
        n = m_bytesRead.size();
    } else {
        m_file->MarkUnicodeCount();
        m_file->ReadLine(m_lineRead);
        n = m_lineRead.size();
    }
    const LineEnd end = m_file->LastLineEnd();
    // A file that ends with a line break yields one more, empty, piece: not a line.
    if (end == LineEnd::None && n == 0)
        return false;
    const qsizetype terminator = end == LineEnd::Lf || end == LineEnd::Cr ? 1 : 2;
    row.text.resize(n + terminator);
    char16_t *out = reinterpret_cast<char16_t *>(row.text.data());
    if (ansiFile) {
        const auto *in = reinterpret_cast<const unsigned char *>(m_bytesRead.constData());
        // Lines are nearly always plain ASCII, which widens as it is (both loops vectorise);
        // any byte above 0x7F sends the line through the code page's table.
        unsigned char high = 0;
        for (qsizetype i = 0; i < n; ++i)
            high |= in[i];
        if (high < 0x80) {
            for (qsizetype i = 0; i < n; ++i)
                out[i] = in[i];
        } else {
            const std::array<char16_t, 256> &table = ansiTable();
            for (qsizetype i = 0; i < n; ++i)
                out[i] = table[in[i]];
        }
        row.info.containsUnicode = false;
    } else {
        std::copy_n(reinterpret_cast<const char16_t *>(m_lineRead.constData()), n, out);
        row.info.containsUnicode = m_file->UnicodeSinceMark();
    }
    if (terminator == 1) {
        out[n] = end == LineEnd::Cr ? u'\r' : u'\n';
    } else {
        out[n] = u'\r';
        out[n + 1] = u'\n';
    }
    row.info.lineNumber = 0;
    return true;
}

// ---- Capture ------------------------------------------------------------------------------

// Everything consumed while capture is on is copied: the span from the anchor up to the
// position is taken whenever the copy is looked at, a mark is set, or the row changes.
void TQFParser::syncCapture() const
{
    if (m_captureFrom < 0)
        return;
    const qsizetype end = std::min(m_column, m_length);
    if (end > m_captureFrom) {
        m_captured.AppendVerbatim(QStringView(m_text + m_captureFrom, end - m_captureFrom));
        m_captureFrom = end;
    }
}

void TQFParser::SetCaptureOn(bool on)
{
    if (on == m_captureOn)
        return;
    syncCapture();
    m_captureOn = on;
    m_captureFrom = on ? m_column : -1;
}

QStringView TQFParser::CapturedView() const
{
    syncCapture();
    return m_captured.View();
}

void TQFParser::ClearCapturedText()
{
    m_captured.Clear();
    if (m_captureOn)
        m_captureFrom = m_column;
}

// Copies the rest of the current row for the spans being collected, before the row changes.
void TQFParser::flushAnchors()
{
    if (m_captureFrom >= 0) {
        if (m_captureFrom < m_length)
            m_captured.AppendVerbatim(QStringView(m_text + m_captureFrom, m_length - m_captureFrom));
        m_captureFrom = 0;
    }
    if (m_leadingFrom >= 0) {
        appendLeadingSpace(m_leadingFrom, m_length);
        m_leadingFrom = 0;
    }
}

void TQFParser::appendLeadingSpace(qsizetype from, qsizetype to)
{
    if (to > from)
        m_leadingSpace.append(m_text + from, size_t(to - from));
}

void TQFParser::trimBuffer()
{
    if (!m_marks.empty() || m_row == 0)
        return;
    m_rows.erase(m_rows.begin(), m_rows.begin() + m_row);
    m_row = 0;
}

// Makes the next line current: a buffered one when a mark kept it, else the next of the file.
bool TQFParser::advanceLine()
{
    if (size_t(m_row) + 1 < m_rows.size()) {
        flushAnchors();
        ++m_row;
        m_column = 0;
        trimBuffer();
    } else {
        if (m_hasPending) {
            m_hasPending = false;
        } else if (!readFileLine(m_pending)) {
            return false;
        }
        flushAnchors();
        m_pending.info.lineNumber = ++m_linesRead;
        if (m_marks.empty()) {
            // Only the current line is kept: reuse its slot.
            if (m_rows.size() > 1)
                m_rows.erase(m_rows.begin(), m_rows.end() - 1);
            // The replaced row's buffer goes to m_pending for the next line.
            std::swap(m_rows.back(), m_pending);
            m_row = 0;
        } else {
            m_rows.push_back(std::move(m_pending));
            m_pending = Row{};
            m_row = int(m_rows.size()) - 1;
        }
        m_column = 0;
    }
    setCurrentRow();
    if (m_rows[size_t(m_row)].info.containsUnicode)
        m_statementUnicode = true;
    if (m_guard.active && !m_guard.goMarked && isGoRow()) {
        MarkIndex();
        m_guard.goMarked = true;
        m_guard.mark = m_marks.size() - 1;
    }
    return true;
}

bool TQFParser::AtEndOfScript()
{
    if (m_column < m_length || size_t(m_row) + 1 < m_rows.size())
        return false;
    if (!m_hasPending)
        m_hasPending = readFileLine(m_pending);
    return !m_hasPending;
}

// ---- Logical characters --------------------------------------------------------------------

// The number of quotes from the column on, counted up to the run that makes one quote.
qsizetype TQFParser::quoteRunAt(qsizetype column) const
{
    qsizetype n = 0;
    while (n < m_quoteRun && column + n < m_length && m_text[column + n] == u'\'')
        ++n;
    return n;
}

// The logical character at the position and the file characters it spans.
int TQFParser::peekCode(qsizetype &width)
{
    while (m_column >= m_length) {
        if (!advanceLine()) {
            width = 0;
            return kEndOfScript;
        }
    }
    const char16_t c = m_text[m_column];
    if (c == u'\r') {
        if (m_column + 1 < m_length && m_text[m_column + 1] == u'\n') {
            width = 2;
            return kCrLf;
        }
    } else if (c == u'\'' && m_level > 0) {
        if (quoteRunAt(m_column) == m_quoteRun) {
            width = m_quoteRun;
            return c;
        }
        width = 0;
        return kEndOfEmbedded;
    }
    width = 1;
    return c;
}

QString TQFParser::PeekChar()
{
    qsizetype width = 0;
    const int c = peekCode(width);
    if (c < 0)
        return QString();
    if (c == kCrLf)
        return QStringLiteral("\r\n");
    if (c < 256) {
        // Readers peek at a character after every delimited name: a shared one-character
        // string costs no allocation.
        static const auto latin1 = [] {
            std::array<QString, 256> strings;
            for (int i = 0; i < 256; ++i)
                strings[size_t(i)] = QString(QChar(char16_t(i)));
            return strings;
        }();
        return latin1[size_t(c)];
    }
    return QString(QChar(char16_t(c)));
}

bool TQFParser::NextCharIs(char16_t c)
{
    qsizetype width = 0;
    return peekCode(width) == int(c);
}

void TQFParser::NextChar()
{
    // A character stepped over here is not part of the captured text.
    qsizetype width = 0;
    if (peekCode(width) < 0)
        return;
    syncCapture();
    m_column += width;
    if (m_captureFrom >= 0)
        m_captureFrom = m_column;
}

bool TQFParser::AtLineBreak()
{
    qsizetype width = 0;
    const int c = peekCode(width);
    // The file ends a line at a lone CR as well: one can only stand at the end of a row.
    return c == kCrLf || c == u'\n' || c == u'\r';
}

// ---- Marks and embedded strings ------------------------------------------------------------

void TQFParser::MarkIndex()
{
    trimBuffer();
    syncCapture();
    m_marks.push_back({m_row, m_column, m_captured.Length(), m_clauseText.Length()});
}

void TQFParser::RecallIndex()
{
    if (m_marks.empty())
        throw EQFParseError(QStringLiteral("Expected marker to be set - RecallIndex failed"));
    const TQFMarkedIndexInfo mark = m_marks.back();
    m_marks.pop_back();
    m_column = mark.column;
    if (mark.rowIndex != m_row) {
        m_row = mark.rowIndex;
        setCurrentRow();
    }
    // What was read after the mark will be read again: take back its copies.
    if (m_captured.Length() > mark.capturedLength)
        m_captured.SetLength(mark.capturedLength);
    if (m_captureFrom >= 0)
        m_captureFrom = m_column;
    if (m_clauseText.Length() > mark.clauseLength)
        m_clauseText.SetLength(mark.clauseLength);
}

void TQFParser::ForgetIndex()
{
    if (m_marks.empty())
        throw EQFParseError(QStringLiteral("Expected marker to be set - ForgetIndex failed"));
    m_marks.pop_back();
}

void TQFParser::EnterEmbeddedString()
{
    ++m_level;
    m_quoteRun = qsizetype(1) << std::min(m_level, TQFTokenTextStringBuilder::kMaxQuoteLevel);
    m_captured.SetEmbeddedLevel(m_level);
}

void TQFParser::LeaveEmbeddedString()
{
    if (m_level - 1 < 0)
        throw EQFParseError(QStringLiteral("Embedded string level below zero: %1").arg(m_level - 1));
    --m_level;
    m_quoteRun = qsizetype(1) << std::min(m_level, TQFTokenTextStringBuilder::kMaxQuoteLevel);
    m_captured.SetEmbeddedLevel(m_level);
}

} // namespace kestrum

namespace kestrum {

// ---- Unterminated comments and names -------------------------------------------------------

// The current row holds a batch separator: GO alone, or followed by a count or a comment.
bool TQFParser::isGoRow() const
{
    qsizetype i = 0;
    while (i < m_length && (m_text[i] == u' ' || m_text[i] == u'\t'))
        ++i;
    if (i + 1 >= m_length || (m_text[i] != u'G' && m_text[i] != u'g') || (m_text[i + 1] != u'O' && m_text[i + 1] != u'o'))
        return false;
    i += 2;
    while (i < m_length && (m_text[i] == u' ' || m_text[i] == u'\t' || (m_text[i] >= u'0' && m_text[i] <= u'9')))
        ++i;
    if (i + 1 < m_length && m_text[i] == u'-' && m_text[i + 1] == u'-')
        return true;
    return i == m_length || m_text[i] == u'\r' || m_text[i] == u'\n';
}

bool TQFParser::knownUnterminated(TUnterminated kind, int line, qsizetype column) const
{
    return std::make_pair(line, column) >= m_noCloserFrom[size_t(kind)];
}

void TQFParser::beginGuard()
{
    m_guard = Guard();
    m_guard.active = true;
}

void TQFParser::guardClosed()
{
    if (m_guard.goMarked && m_guard.mark < m_marks.size())
        m_marks.erase(m_marks.begin() + qsizetype(m_guard.mark));
    m_guard = Guard();
}

// The scan met the end of the script: back to the GO line it passed, if any.
void TQFParser::guardUnterminated(TUnterminated kind, int line, qsizetype column)
{
    const Guard guard = m_guard;
    m_guard = Guard();
    auto &from = m_noCloserFrom[size_t(kind)];
    from = std::min(from, std::make_pair(line, column));
    int resumeLine = 0;
    if (guard.goMarked && guard.mark + 1 == m_marks.size()) {
        RecallIndex();
        resumeLine = CurrentLineNumber();
    } else if (guard.goMarked && guard.mark < m_marks.size()) {
        m_marks.erase(m_marks.begin() + qsizetype(guard.mark));
    }
    reportUnterminated(kind, line, column, resumeLine);
}

// An opening already known to have no closing: on to the next GO line, or the end.
void TQFParser::skipToGoRow(TUnterminated kind, int line, qsizetype column)
{
    int resumeLine = 0;
    for (;;) {
        if (!advanceLine()) {
            m_column = m_length;
            break;
        }
        if (isGoRow()) {
            resumeLine = CurrentLineNumber();
            break;
        }
    }
    reportUnterminated(kind, line, column, resumeLine);
}

void TQFParser::reportUnterminated(TUnterminated kind, int line, qsizetype column, int resumeLine)
{
    m_peekValid = false;
    // A look-ahead that goes back before the opening meets it again: one report.
    if (m_reportedUnterminated.insert({int(kind), line, column}).second)
        UnterminatedFound(kind, line, resumeLine);
}

bool TQFParser::ReadDelimitedName(char16_t closing, QString &text)
{
    text.resize(0);
    m_peekValid = false;
    const TUnterminated kind = closing == u']' ? TUnterminated::BracketName : TUnterminated::QuotedName;
    bool closed = false;
    if (m_level == 0) {
        const int line = m_currentLine;
        const qsizetype column = m_column - 1;
        if (knownUnterminated(kind, line, column)) {
            skipToGoRow(kind, line, column);
            return false;
        }
        const bool guarded = !m_guard.active;
        if (guarded)
            beginGuard();
        qsizetype lengthAtGo = -1; // the name read before the first GO line it passed
        for (;;) {
            if (m_column >= m_length) {
                const bool marked = m_guard.goMarked;
                if (!advanceLine()) {
                    m_column = m_length;
                    break;
                }
                if (guarded && !marked && m_guard.goMarked)
                    lengthAtGo = text.size();
                continue;
            }
            const char16_t *from = m_text + m_column;
            const char16_t *end = m_text + m_length;
            const char16_t *hit = std::find(from, end, closing);
            text.append(QStringView(from, hit - from));
            m_column = hit - m_text;
            if (hit == end)
                continue;
            // Every row ends in a line break, so a closing delimiter is never its last character.
            if (m_text[m_column + 1] == closing) {
                text.append(QChar(closing));
                m_column += 2;
                continue;
            }
            ++m_column;
            closed = true;
            break;
        }
        if (guarded) {
            if (closed) {
                guardClosed();
            } else {
                const bool resumes = m_guard.goMarked;
                guardUnterminated(kind, line, column);
                if (resumes && lengthAtGo >= 0)
                    text.truncate(lengthAtGo);
            }
        }
    } else {
        // Inside an embedded string: quote runs fold into one quote, and the string's end ends
        // the name.
        qsizetype width = 0;
        for (;;) {
            const int c = peekCode(width);
            if (c < 0)
                break;
            m_column += width;
            if (c == closing) {
                qsizetype nextWidth = 0;
                if (peekCode(nextWidth) == closing) {
                    text.append(QChar(closing));
                    m_column += nextWidth;
                    continue;
                }
                closed = true;
                break;
            }
            if (c == kCrLf)
                text.append(QStringLiteral("\r\n"));
            else
                text.append(QChar(char16_t(c)));
        }
    }
    if (m_clauseOn && !m_clausePaused) {
        QString written = text;
        written.replace(QChar(closing), QString(2, QChar(closing)));
        m_clauseText.Append(written);
        if (closed)
            m_clauseText.Append(QStringView(&closing, 1));
    }
    return closed;
}

} // namespace kestrum
