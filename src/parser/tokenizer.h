#pragma once

#include "foundation/exceptions.h"
#include "foundation/string_builder.h"
#include "foundation/text_file.h"
#include "parser/token_text_builder.h"

#include <QString>
#include <QStringView>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kestrum {

// Internal misuse of the tokenizer (unbalanced marks or embedded levels). Problems in a
// script are never exceptions: the statement reader logs them and goes on.
KESTRUM_DECLARE_EXCEPTION(EQFParseError, EQFException)

// A statement given up because of a problem already reported (an unterminated name): the
// statement loop keeps what was read as an unknown object without a second message.
KESTRUM_DECLARE_EXCEPTION(EQFStatementAbandoned, EQFParseError)

// A script file that holds no text (NUL characters, random bytes): "... is not a text script".
KESTRUM_DECLARE_EXCEPTION(EQFNotTextScript, EInOutError)

// What the tokenizer keeps about one buffered line.
struct TQFBufferRowInfo
{
    bool containsUnicode = false; // a character above code 255
    int lineNumber = 0;           // 1-based line of the file
};

// A saved position, plus how long the two captures were, so that going back also takes back
// what was captured after the mark.
struct TQFMarkedIndexInfo
{
    int rowIndex = 0;
    qsizetype column = 0;
    qsizetype capturedLength = 0;
    qsizetype clauseLength = 0;
};

// Character and token reader under the T-SQL statement reader.
//
// The script is read line by line and presented as a stream of logical characters: a CR LF
// pair is one character, and inside an embedded string (SQL held in a string literal, level L)
// a run of 2^L quotes is one quote while a shorter run ends the embedded string. Tokens are
// split on demand; there are no token types. Marks give look-ahead of any length: a line is
// kept only while a mark may return into it, so memory follows the look-ahead, not the file.
//
// Beside the tokens the reader keeps, when capture is on, a verbatim copy of what was
// consumed (whitespace, comments, tokens, literals, with every line's own terminator), which
// becomes the SQL text of the object a statement creates.
//
// Reading past the end is not an error: characters and tokens come back empty and
// AtEndOfScript() is true. At the end of an embedded string, characters and tokens come back
// empty as well, so every reading loop stops there.
class TQFParser
{
public:
    // Receives 0 when a script is opened; the statement reader reports its own progress.
    using ProgressCallback = std::function<void(int)>;

    // Without a text file the parser makes and owns one; a file passed in stays the caller's.
    explicit TQFParser(TQFTextFile *textFile = nullptr);
    virtual ~TQFParser();
    TQFParser(const TQFParser &) = delete;
    TQFParser &operator=(const TQFParser &) = delete;

    // Opens the script and starts reading at its first character. containsUnicode tells
    // whether the file is stored as Unicode (UTF-16 or UTF-8).
    virtual void OpenScript(const QString &fileName, bool &containsUnicode, const ProgressCallback &progress = {});
    virtual void CloseScript();
    // True when nothing is left to read. Not const: it may read ahead one line to find out.
    bool AtEndOfScript();

    // Character level.
    QString PeekChar();
    // The next character is c (false at the end of the script or of an embedded string).
    bool NextCharIs(char16_t c);
    void NextChar();
    // True at a line terminator (CR LF or a lone LF).
    bool AtLineBreak();

    // Token level. A peek consumes (and captures) only the whitespace and comments before the
    // token; PeekTokens joins n tokens, putting one blank where whitespace or a comment
    // separated two of them.
    void PeekToken(QString &token);
    void GetToken(QString &token);
    void PeekTokens(int count, QString &text);
    // As PeekToken/GetToken without copying: the view stays valid until the next reading call.
    QStringView PeekTokenView();
    // The word just peeked is followed directly by c. Answers only at the outermost level,
    // where the script's characters stand as written, and right after a peek at a word;
    // false otherwise (the caller then asks the general way).
    bool PeekedWordTouches(char16_t c) const;
    QStringView GetTokenView();

    // Reads a constant: a string (N'' too) with doubled quotes, a number such as -12.5, a
    // hexadecimal constant or a bare word. collapseQuotes turns each doubled quote into one;
    // raw keeps the quotes (and N) around a string.
    void ReadLiteral(bool collapseQuotes, bool raw, QString &text);

    // What the reader cannot close before the end of the script.
    enum class TUnterminated { Comment, BracketName, QuotedName };

    // After the "[" or "\"" that opens a delimited name was got: the rest of the name up to its
    // closing delimiter, which is consumed; a doubled closing delimiter stands for one. Read as
    // characters, so that "--", "/*" or a quote inside a name is text. False when the name is
    // not closed: at the end of an embedded string, or at the end of the script, which is
    // reported (UnterminatedFound) with the reader put back at the first GO line after the "[".
    bool ReadDelimitedName(char16_t closing, QString &text);

    void MarkIndex();
    void RecallIndex();
    void ForgetIndex();
    int MarkDepth() const { return int(m_marks.size()); }

    void EnterEmbeddedString();
    void LeaveEmbeddedString();
    int EmbeddedLevel() const { return m_level; }

    // The whitespace before the first token of the last token call (comments not included).
    // A get of the token that was just peeked reports the same whitespace as the peek.
    void TokenLeadingSpace(QString &text) const { text = QString::fromUtf16(m_leadingSpace.data(), qsizetype(m_leadingSpace.size())); }
    void SetTokenLeadingSpace(const QString &text);
    bool SpaceBeforeToken() const { return m_spaceBeforeToken; }

    bool CaptureOn() const { return m_captureOn; }
    void SetCaptureOn(bool on);
    // A copy of its own: sharing the builder's storage would make the next clear reallocate it
    // and leave the copy holding the builder's spare capacity.
    QString CapturedText() const { return CapturedView().toString(); }
    // Valid until the next reading call or clear.
    QStringView CapturedView() const;
    void ClearCapturedText();

    // The clause capture: tokens got (not peeked) with the whitespace before them, no comments.
    void StartClauseCapture(bool fresh);
    void StopClauseCapture() { m_clauseOn = false; }
    void PauseClauseCapture() { m_clausePaused = true; }
    void ResumeClauseCapture() { m_clausePaused = false; }
    void AppendToClauseCapture(const QString &text) { m_clauseText.Append(text); }
    void ClauseText(QString &text) const { text = m_clauseText.ToString(); }
    bool ClauseCaptureOn() const { return m_clauseOn; }

    void ClearStatementUnicode() { m_statementUnicode = false; }
    bool StatementTouchedUnicode() const { return m_statementUnicode; }
    // Set by CloseScript: the file held a character above code 255.
    bool ContainedUnicode() const { return m_containedUnicode; }

    // Lines read from the file so far: the number of the furthest line reached.
    int LinesRead() const { return m_linesRead; }
    // The line of the current position (earlier than LinesRead after going back to a mark).
    int CurrentLineNumber() const { return m_currentLine; }
    const QString &ScriptFileName() const { return m_scriptFileName; }
    // Lines held in memory now: 1 without marks, more while a mark may return into them.
    int BufferedLineCount() const { return int(m_rows.size()); }

protected:
    // Called for every character above code 255 as the file is read (line, column 1-based).
    virtual void UnicodeCharFound(const QString &lineSoFar, int line, int column);
    // Called once for each comment or delimited name that runs to the end of the script:
    // startLine is where it opened, resumeLine the GO line where reading goes on (0: none
    // follows, the rest of the script was taken by it).
    virtual void UnterminatedFound(TUnterminated kind, int startLine, int resumeLine);

    TQFTextFile &TextFile() { return *m_file; }
    TQFTokenTextStringBuilder &CapturedTextBuilder()
    {
        syncCapture();
        return m_captured;
    }
    TQFStringBuilder &ClauseTextBuilder() { return m_clauseText; }

private:
    struct Row
    {
        QString text; // with its own terminator: CR LF or LF
        TQFBufferRowInfo info;
    };

    // Logical character codes beside the UTF-16 units 0..0xFFFF.
    static constexpr int kEndOfScript = -1;
    static constexpr int kEndOfEmbedded = -2;
    static constexpr int kCrLf = 0x10000;

    void resetPosition();
    void setCurrentRow();
    bool advanceLine();
    bool readFileLine(Row &row);
    void appendLeadingSpace(qsizetype from, qsizetype to);
    void trimBuffer();
    void flushAnchors();

    // Unterminated comments and names. While a scan for the closing characters runs (the
    // guard), the first GO line it passes is marked; when the scan meets the end of the script
    // the reader goes back to that line, so one typo cannot swallow the batches after it. Once
    // a scan from a position found no closing characters, none can follow a later opening
    // either: such an opening goes straight on to the next GO line.
    bool isGoRow() const;
    bool knownUnterminated(TUnterminated kind, int line, qsizetype column) const;
    void beginGuard();
    void guardClosed();
    void guardUnterminated(TUnterminated kind, int line, qsizetype column);
    void skipToGoRow(TUnterminated kind, int line, qsizetype column);
    void reportUnterminated(TUnterminated kind, int line, qsizetype column, int resumeLine);

    int peekCode(qsizetype &width);
    qsizetype quoteRunAt(qsizetype column) const;
    void syncCapture() const;

    bool skipWhitespace();
    bool skipComment();
    void skipLineComment();
    void skipBlockComment();
    bool skipComments();
    bool skipGap();
    void skipFirstGap();
    QStringView tokenAt(qsizetype &width);
    bool continuesPeek() const;
    void notePeek();
    QStringView readToken(bool peek);

    // The open script.
    TQFTextFile *m_file = nullptr;
    std::unique_ptr<TQFTextFile> m_ownedFile;
    QString m_scriptFileName;

    // The row buffer and the position in it.
    std::deque<Row> m_rows;
    int m_row = 0;
    const char16_t *m_text = nullptr; // the current row's characters
    qsizetype m_length = 0;
    qsizetype m_column = 0; // 0-based
    int m_currentLine = 0;  // line number of the current row
    QString m_lineRead;     // the file's line before it is copied into a row
    QByteArray m_bytesRead; // the same for an ANSI file
    Row m_pending;          // a line read ahead by AtEndOfScript
    bool m_hasPending = false;
    int m_linesRead = 0;

    std::vector<TQFMarkedIndexInfo> m_marks;
    int m_level = 0;
    qsizetype m_quoteRun = 1; // 2^level, the quotes that make one quote

    // Spans being copied: from this column of the current row up to the position (-1: none).
    // The capture's span is copied lazily, when the row changes or the copy is asked for, so
    // that a line costs one copy rather than one per token.
    mutable qsizetype m_captureFrom = -1;
    qsizetype m_leadingFrom = -1;

    bool m_captureOn = false;
    mutable TQFTokenTextStringBuilder m_captured;
    std::u16string m_leadingSpace; // a plain buffer: it is refilled for every token
    bool m_spaceBeforeToken = false;
    // Where the last peek left its token: a get from there reuses the peek's leading space.
    bool m_peekValid = false;
    int m_peekLine = 0;
    qsizetype m_peekColumn = 0;
    int m_peekLevel = 0;
    // The width of the peeked token when it was a word; 0 otherwise.
    qsizetype m_peekWordWidth = 0;

    bool m_clauseOn = false;
    bool m_clausePaused = false;
    bool m_clauseSkipFirstSpace = false;
    TQFStringBuilder m_clauseText;

    bool m_containedUnicode = false;
    bool m_statementUnicode = false;

    struct Guard
    {
        bool active = false;
        bool goMarked = false;
        size_t mark = 0;
    };
    Guard m_guard;
    // Per kind: the earliest opening (line, column) from which no closing was found.
    std::array<std::pair<int, qsizetype>, 3> m_noCloserFrom{};
    std::set<std::tuple<int, int, qsizetype>> m_reportedUnterminated;
};

} // namespace kestrum
