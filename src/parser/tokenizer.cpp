// Lines, positions, marks and logical characters of the tokenizer.
#include "tokenizer.h"

#include "foundation/ansi_codepage.h"

#include <algorithm>
#include <array>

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

// Reads the next line of the file with its own terminator; a last line without one gets a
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
    const qsizetype terminator = end == LineEnd::Lf ? 1 : 2;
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
        out[n] = u'\n';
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
    return c == kCrLf || c == u'\n';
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
