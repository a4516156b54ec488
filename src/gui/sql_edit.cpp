/*
 * Colours T-SQL and sets up the Scintilla editor as the view that shows it. Scintilla asks
 * styleText for a range of bytes; styleText widens it to whole lines, has StyleLine classify their
 * characters and hands the result back as runs of UTF-8 bytes. What one line passes to the next is
 * a small number kept as Scintilla's line state, so lines are styled from top to bottom. The view
 * keeps its display settings in fields, and the setters for whitespace, marks and gutter push them
 * to Scintilla through an update method. Edits reach the gutter and the marks through signals
 * connected in the constructor.
 */
#include "gui/sql_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

namespace kestrum {

namespace {

// Line ends do not count as blanks, so callers strip CR and LF from a line before they look for
// words in it.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// These characters end the word before them and form a token alone, so "dbo.f(x)" gives "dbo",
// ".", "f", "(", "x" and ")". Other characters, "=" and ";" among them, stay part of the word they
// touch.
bool isSingleCharToken(QChar c)
{
    switch (c.unicode()) {
    case u'.': case u'(': case u')': case u',': case u'[': case u']': case u'+': case u'-': case u'*': case u'/':
        return true;
    default:
        return false;
    }
}

// The numbers of the two enums differ (word class 1 is style 4), so a cast would not do. None ends
// as Default.
int styleOfClass(TQFSQLWordClass wordClass)
{
    switch (wordClass) {
    case TQFSQLWordClass::Function:
        return TQFEditLexer::Function;
    case TQFSQLWordClass::Keyword:
        return TQFEditLexer::Keyword;
    case TQFSQLWordClass::SystemFunction:
        return TQFEditLexer::SystemFunction;
    case TQFSQLWordClass::Operator:
        return TQFEditLexer::Operator;
    case TQFSQLWordClass::SystemTable:
        return TQFEditLexer::SystemTable;
    case TQFSQLWordClass::None:
        break;
    }
    return TQFEditLexer::Default;
}

// Lexer states at line ends.
constexpr int kNormal = 0;
// States 0, 1 and 3 are stored per line and passed back into StyleLine, so their values are part
// of its interface.
constexpr int kInBlockComment = 1;
// Used within one line; StyleLine turns it into kNormal before it returns.
constexpr int kInLineComment = 2;
constexpr int kInString = 3;

// "Courier New" 10 pt, or the system's fixed-pitch font where that is not installed: the
// columns of the text (and of virtual space) must line up.
QFont editFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // Qt silently substitutes another family for a missing one; QFontInfo describes the font
    // really in use, which is why it is asked and not the QFont.
    if (!QFontInfo(font).exactMatch() || !QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(10);
    }
    return font;
}

} // namespace

// --- Lexer ------------------------------------------------------------------------------------

TQFEditLexer::TQFEditLexer(QObject *parent) : QsciLexerCustom(parent), m_font(editFont())
{
    // Relies on the style numbers being contiguous from Default to SystemTable; a style added
    // outside that range would get no colours or font here. defaultFont reads m_font, which is
    // therefore set in the initialiser list.
    for (int style = Default; style <= SystemTable; ++style) {
        setColor(defaultColor(style), style);
        setPaper(defaultPaper(style), style);
        setFont(defaultFont(style), style);
    }
    setDefaultFont(m_font);
    setDefaultPaper(defaultPaper(Default));
    setDefaultColor(defaultColor(Default));
}

// QScintilla takes an empty description as "no such style", so each style in use needs a text
// here.
QString TQFEditLexer::description(int style) const
{
    switch (style) {
    case Default: return QStringLiteral("Default");
    case BlockComment: return QStringLiteral("Block comment");
    case LineComment: return QStringLiteral("Line comment");
    case String: return QStringLiteral("String");
    case Function: return QStringLiteral("Built-in function");
    case Keyword: return QStringLiteral("Keyword");
    case SystemFunction: return QStringLiteral("System function");
    case Operator: return QStringLiteral("Operator");
    case SystemTable: return QStringLiteral("System table");
    default: return {};
    }
}

// Colours of recognised parts are fixed; plain text follows the application palette. The
// constructor copies the results, so the palette counts as it is when the lexer is created.
QColor TQFEditLexer::defaultColor(int style) const
{
    switch (style) {
    case BlockComment: return QColor(0, 128, 128);
    case LineComment: return QColor(0, 128, 0);
    case String: return QColor(255, 0, 0);
    case Function: return QColor(255, 0, 255);
    case Keyword: return QColor(0, 0, 255);
    case SystemFunction: return QColor(128, 0, 0);
    case Operator: return QColor(128, 128, 128);
    case SystemTable: return QColor(0, 128, 0);
    default: return QApplication::palette().color(QPalette::Text);
    }
}

// Bold is what tells system tables from line comments besides the italics, since both have the
// same green.
QFont TQFEditLexer::defaultFont(int style) const
{
    QFont font = m_font;
    font.setItalic(style == BlockComment || style == LineComment);
    font.setBold(style == SystemTable);
    return font;
}

QColor TQFEditLexer::defaultPaper(int) const
{
    return QApplication::palette().color(QPalette::Base);
}

// Works in two passes. The first walks the characters with the state machine, styles comments and
// strings and marks what is left as normal; the second cuts the normal characters into tokens and
// looks each one up. Keywords inside comments or strings thus never reach the lookup.
int TQFEditLexer::StyleLine(QStringView line, int startState, std::vector<int> &styles)
{
    const qsizetype n = line.size();
    styles.assign(size_t(n), Default);
    std::vector<bool> normal(size_t(n), false);
    // Any start state other than an open block comment or string counts as normal.
    int state = startState == kInBlockComment || startState == kInString ? startState : kNormal;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < n ? line[i + 1] : QChar();
        switch (state) {
        case kInBlockComment:
            styles[i] = BlockComment;
            if (c == u'*' && next == u'/') {
                styles[i + 1] = BlockComment;
                ++i;
                state = kNormal;
            }
            break;
        case kInString:
            styles[i] = String;
            // A doubled quote needs no special case: in 'it''s' the quote at index 3 closes the
            // string and the one at index 4 reopens it, so all seven characters get the String
            // style.
            if (c == u'\'')
                state = kNormal;
            break;
        case kInLineComment:
            styles[i] = LineComment;
            break;
        default:
            if (c == u'/' && next == u'*') {
                styles[i] = styles[i + 1] = BlockComment;
                ++i;
                state = kInBlockComment;
            } else if (c == u'-' && next == u'-') {
                styles[i] = styles[i + 1] = LineComment;
                ++i;
                state = kInLineComment;
            } else if (c == u'\'') {
                styles[i] = String;
                state = kInString;
            } else {
                normal[i] = true;
            }
            break;
        }
    }
    // Words of the text outside comments and strings.
    qsizetype i = 0;
    while (i < n) {
        if (!normal[i] || isBlank(line[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        if (!isSingleCharToken(line[i]))
            while (end < n && normal[end] && !isBlank(line[end]) && !isSingleCharToken(line[end]))
                ++end;
        const int style = styleOfClass(GetSQLTokenType(line.mid(i, end - i)));
        for (qsizetype k = i; k < end; ++k)
            styles[k] = style;
        i = end;
    }
    // A line comment ends with its line; an open block comment or string is handed on to the next.
    return state == kInLineComment ? kNormal : state;
}

// start and end are byte positions that may lie inside a line. Styling begins at the start of the
// first line, because StyleLine needs whole lines and the state at their beginning.
void TQFEditLexer::styleText(int start, int end)
{
    QsciScintilla *edit = editor();
    if (!edit)
        return;
    const int firstLine = int(edit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(start)));
    const int lastLine = int(edit->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(end)));
    // The state saved when the line above was styled; the first line has none above it and starts
    // normal.
    int state = firstLine > 0 ? int(edit->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, long(firstLine - 1))) : kNormal;
    startStyling(int(edit->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(firstLine))));
    std::vector<int> styles;
    for (int line = firstLine; line <= lastLine; ++line) {
        const QString full = edit->text(line);
        // text(line) includes the line's CR and LF. They are cut off here so that they do not join
        // the last word, and are styled separately below.
        qsizetype contentLength = full.size();
        while (contentLength > 0 && (full[contentLength - 1] == u'\n' || full[contentLength - 1] == u'\r'))
            --contentLength;
        const QStringView content = QStringView(full).left(contentLength);
        const int lineStartState = state;
        state = StyleLine(content, state, styles);

        // Runs of one style, in bytes of the document's UTF-8.
        int runStyle = -1;
        int runBytes = 0;
        auto flush = [&]() {
            if (runBytes > 0)
                setStyling(runBytes, runStyle);
            runBytes = 0;
        };
        for (qsizetype i = 0; i < contentLength; ++i) {
            const char16_t unit = content[i].unicode();
            // setStyling counts bytes while StyleLine counts UTF-16 units: "a" takes 1 byte, "é"
            // 2, "€" 3 and a surrogate pair 4. A wrong count would shift the colours of everything
            // that follows.
            int bytes = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
            if (QChar::isHighSurrogate(unit) && i + 1 < contentLength && QChar::isLowSurrogate(content[i + 1].unicode())) {
                bytes = 4;
                ++i;
            }
            // A change of style sends the run collected so far. The first character also gets
            // here, with nothing collected, and flush then sends nothing.
            if (styles[size_t(i)] != runStyle)
                flush();
            runStyle = styles[size_t(i)];
            runBytes += bytes;
        }
        flush();
        // The line end takes the style of the comment or string that continues past it, else
        // Default. It must be styled too, or the next line's styles would land too early.
        const int endOfLineBytes = int(full.size() - contentLength);
        if (endOfLineBytes > 0)
            setStyling(endOfLineBytes, state == kInBlockComment ? BlockComment : state == kInString ? String : Default);
        Q_UNUSED(lineStartState);
        // Read back when a later call starts at the next line; without it a comment spanning lines
        // would lose its colour there.
        edit->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, long(line), long(state));
    }
}

// --- View -------------------------------------------------------------------------------------

TQFEdit::TQFEdit(QWidget *parent) : QsciScintilla(parent)
{
    // The byte counts in styleText rest on the document being UTF-8.
    setUtf8(true);
    setEolMode(EolWindows);
    // IndentSelection removes up to 8 columns, which matches this width: one tab or eight blanks.
    setTabWidth(8);
    // Virtual space is filled with blanks; indenting selected lines inserts tabs (below).
    setIndentationsUseTabs(false);
    setFont(editFont());
    // setLexer does not take ownership; the view deletes the lexer as its parent.
    m_lexer = new TQFEditLexer(this);
    setLexer(m_lexer);
    setWrapMode(WrapNone);
    setBraceMatching(NoBraceMatch);
    setCaretLineVisible(false);
    setFrameShape(QFrame::StyledPanel);
    resize(240, 120);

    // The caret may stand anywhere right of a line's end; typing there pads the line with blanks.
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS, long(SCVS_USERACCESSIBLE | SCVS_RECTANGULARSELECTION));

    setMarginsBackgroundColor(QApplication::palette().color(QPalette::Button));
    setMarginsForegroundColor(QApplication::palette().color(QPalette::Dark));
    setMarginsFont(editFont());
    // Hides margins 1 to 4; margin 0 is the gutter that updateGutter fills.
    for (int margin = 1; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    updateGutter();

    connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { Q_EMIT CursorMoved(); });
    // More lines may need a further digit, and numbers written line by line must be written anew.
    connect(this, &QsciScintilla::linesChanged, this, [this]() { updateGutter(); });
    // Typing or pasting can bring in characters not marked yet. The check spares a scan of the
    // whole text on each edit while marking is off.
    connect(this, &QsciScintilla::textChanged, this, [this]() {
        if (m_highlightUnicode)
            updateUnicodeMarks();
    });
}

// Replacing the text also clears the undo history, so the user cannot step back to the former
// text.
void TQFEdit::SetText(const QString &text)
{
    setText(text);
    if (m_highlightUnicode)
        updateUnicodeMarks();
}

void TQFEdit::SetReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
}

// Each flag is kept separately although the display is shared: with both on, switching blanks off
// leaves them visible until tabs are switched off too.
void TQFEdit::SetShowSpaces(bool show)
{
    m_showSpaces = show;
    updateWhitespace();
}

void TQFEdit::SetShowTabs(bool show)
{
    m_showTabs = show;
    updateWhitespace();
}

void TQFEdit::updateWhitespace()
{
    // The view shows blanks and tabs together: the editing component has no mode for one alone.
    setWhitespaceVisibility(m_showSpaces || m_showTabs ? WsVisible : WsInvisible);
}

void TQFEdit::SetHighlightUnicodeChars(bool highlight)
{
    m_highlightUnicode = highlight;
    updateUnicodeMarks();
}

// Compares the characters now in the text with those already marked and sends Scintilla the
// differences. With highlighting off the first set stays empty, so all marks are removed. The
// marks change the display, not the text.
void TQFEdit::updateUnicodeMarks()
{
    QSet<QChar> present;
    if (m_highlightUnicode) {
        // "€" (8364) is marked, "é" (233) is not. Surrogates are passed over, since one half has
        // no UTF-8 form of its own.
        const QString all = text();
        for (const QChar c : all)
            if (c.unicode() > 255 && !c.isSurrogate())
                present.insert(c);
    }
    static const QByteArray mark = QStringLiteral("\u00A4").toUtf8();
    for (const QChar c : std::as_const(m_markedChars)) {
        if (!present.contains(c)) {
            const QByteArray character = QString(c).toUtf8();
            SendScintilla(SCI_CLEARREPRESENTATION, character.constData(), static_cast<const char *>(nullptr));
        }
    }
    for (const QChar c : std::as_const(present)) {
        if (!m_markedChars.contains(c)) {
            const QByteArray character = QString(c).toUtf8();
            SendScintilla(SCI_SETREPRESENTATION, character.constData(), mark.constData());
        }
    }
    // Must follow both loops, which compare against the former set.
    m_markedChars = present;
}

void TQFEdit::SetTopLineNumber(int number)
{
    m_topLineNumber = number;
    updateGutter();
}

// A minimum: the gutter grows beyond it when the numbers need more room.
void TQFEdit::SetGutterWidth(int width)
{
    m_gutterWidth = width;
    updateGutter();
}

void TQFEdit::updateGutter()
{
    // The widest number decides the width: 1000 lines counted from 1 end at 1000, so four digits
    // are measured, plus 8 pixels. Three digits are the least, so short texts do not make the
    // gutter jump.
    const int lastNumber = m_topLineNumber + qMax(1, lines()) - 1;
    const int digits = qMax(3, int(QString::number(lastNumber).size()));
    const int needed = QFontMetrics(editFont()).horizontalAdvance(QString(digits, u'9')) + 8;
    const int width = qMax(m_gutterWidth, needed);
    // Scintilla can number lines from 1 by itself.
    if (m_topLineNumber == 1) {
        setMarginType(0, NumberMargin);
        setMarginLineNumbers(0, true);
    } else {
        // Numbers that start elsewhere than 1 are written line by line.
        setMarginType(0, TextMarginRightJustified);
        clearMarginText();
        for (int line = 0; line < lines(); ++line)
            setMarginText(line, QString::number(m_topLineNumber + line), STYLE_LINENUMBER);
    }
    setMarginWidth(0, width);
}

int TQFEdit::CaretLine() const
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    return line;
}

// Scintilla's column counts a tab up to its next stop, and virtual space is added to it: a caret
// three places beyond the end of "ab" is at 2 + 3 = 5.
int TQFEdit::CaretColumn() const
{
    const long position = SendScintilla(SCI_GETCURRENTPOS);
    const long column = SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(position));
    const long virtualSpace = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL);
    return int(column + virtualSpace);
}

// The counterpart of CaretColumn. SCI_FINDCOLUMN stops at the line's end, and the rest becomes
// virtual space: column 5 on the line "ab" reaches 2 and leaves 3. A line outside the text is
// moved to the nearest one.
void TQFEdit::SetCaret(int line, int column)
{
    line = qBound(0, line, qMax(0, lines() - 1));
    const long position = SendScintilla(SCI_FINDCOLUMN, static_cast<unsigned long>(line), long(column));
    const long reached = SendScintilla(SCI_GETCOLUMN, static_cast<unsigned long>(position));
    // Has to come before the virtual space is set, because a new selection starts without any.
    // Caret and anchor then get the same amount, so nothing is selected.
    SendScintilla(SCI_SETSELECTION, static_cast<unsigned long>(position), long(position));
    const long virtualSpace = qMax(0L, long(column) - reached);
    SendScintilla(SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL, virtualSpace);
    SendScintilla(SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL, virtualSpace);
    SendScintilla(SCI_SCROLLCARET);
}

void TQFEdit::SelectWordAtCaret()
{
    int line = 0;
    int index = 0;
    getCursorPosition(&line, &index);
    QString content = text(line);
    while (content.endsWith(u'\n') || content.endsWith(u'\r'))
        content.chop(1);
    // index counts bytes of UTF-8; positions in the text count characters.
    const int caret = int(QString::fromUtf8(content.toUtf8().left(index)).size());
    // On a blank or at the line's end nothing is selected and the selection stays as it was. Words
    // here end at blanks and tabs alone, so "dbo.f(x)" is selected whole, unlike the lexer's
    // tokens.
    if (caret >= content.size() || isBlank(content[caret]))
        return;
    int start = caret;
    while (start > 0 && !isBlank(content[start - 1]))
        --start;
    int end = caret;
    while (end < content.size() && !isBlank(content[end]))
        ++end;
    setSelection(line, int(content.left(start).toUtf8().size()), line, int(content.left(end).toUtf8().size()));
}

void TQFEdit::IndentSelection(bool indent)
{
    if (isReadOnly() || !hasSelectedText())
        return;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // From the selection's first line (its second when the selection starts inside the line)
    // to the line before its last.
    const int first = indexFrom > 0 ? lineFrom + 1 : lineFrom;
    const int last = lineTo - 1;
    if (last < first)
        return;
    beginUndoAction();
    for (int line = first; line <= last; ++line) {
        if (indent) {
            insertAt(QStringLiteral("\t"), line, 0);
            continue;
        }
        const QString content = text(line);
        int columns = 0;
        int remove = 0;
        // Stops at the first other character, the line end included, so a line with two leading
        // blanks loses just those. Three blanks and a tab are removed together, as the tab fills
        // up the same 8 columns.
        while (remove < content.size() && columns < 8) {
            const QChar c = content[remove];
            if (c == u' ')
                columns += 1;
            else if (c == u'\t')
                columns += 8;
            else
                break;
            ++remove;
        }
        if (remove > 0) {
            setSelection(line, 0, line, remove);
            removeSelectedText();
        }
    }
    endUndoAction();
    const int endLine = qMin(lineTo, lines() - 1);
    // Inserting and removing disturbed the selection. The new one starts at the beginning of the
    // first changed line, so pressing Tab again moves the same lines.
    setSelection(first, 0, endLine, lineTo > last ? 0 : lineLength(endLine));
}

// The entries are enabled from the state at this moment, so a menu is built for each showing.
QMenu *TQFEdit::CreateContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const bool editable = !isReadOnly();
    menu->addAction(QStringLiteral("&Undo"), this, &QsciScintilla::undo)->setEnabled(editable && isUndoAvailable());
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cu&t"), this, &QsciScintilla::cut)->setEnabled(editable && hasSelectedText());
    menu->addAction(QStringLiteral("&Copy"), this, &QsciScintilla::copy)->setEnabled(hasSelectedText());
    menu->addAction(QStringLiteral("&Paste"), this, &QsciScintilla::paste)->setEnabled(editable);
    menu->addAction(QStringLiteral("&Delete"), this, &QsciScintilla::removeSelectedText)
        ->setEnabled(editable && hasSelectedText());
    menu->addSeparator();
    // The lambda fixes the argument: connected directly, selectAll would receive the action's
    // checked state, false, and deselect.
    menu->addAction(QStringLiteral("Select &All"), this, [this]() { selectAll(true); });
    return menu;
}

void TQFEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = CreateContextMenu(this);
    // popup returns at once, so the menu must outlive this method and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void TQFEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier) {
        SelectWordAtCaret();
        event->accept();
        return;
    }
    // Swallowed here, so neither Scintilla nor a parent widget gets to act on Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Shift+Tab arrives as Key_Backtab. Left to the base class are read-only text and selections
    // within one line.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && !isReadOnly() && hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        if (lineTo > lineFrom) {
            IndentSelection(event->key() == Qt::Key_Tab);
            event->accept();
            return;
        }
    }
    // The base class may switch the overwrite mode while handling the key; comparing before and
    // after finds that out.
    const bool overwriteBefore = overwriteMode();
    QsciScintilla::keyPressEvent(event);
    if (overwriteMode() != overwriteBefore)
        Q_EMIT StatusUpdate();
}

} // namespace kestrum
