#pragma once

#include "gui/sql_edit_words.h"

#include "gui/qscintilla_includes.h"

#include <QSet>

class QMenu;

namespace kestrum {

// Colours T-SQL the way the SQL text view shows it: block comments (teal, italic), line
// comments (green, italic), string literals (red) and the recognised words in their classes.
// Block comments and strings carry on across lines; block comments do not nest; a doubled
// quote inside a string closes and reopens it.
class TQFEditLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    enum Style : int {
        Default = 0,
        BlockComment = 1,
        LineComment = 2,
        String = 3,
        Function = 4,       // class 1
        Keyword = 5,        // class 2
        SystemFunction = 6, // class 3
        Operator = 7,       // class 4
        SystemTable = 8,    // class 5
    };

    explicit TQFEditLexer(QObject *parent = nullptr);

    const char *language() const override { return "T-SQL"; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    void styleText(int start, int end) override;

    // The styles of one line's characters, given the state the line starts in (0 normal, 1 in
    // a block comment, 3 in a string); returns the state the next line starts in.
    static int StyleLine(QStringView line, int startState, std::vector<int> &styles);

private:
    QFont m_font;
};

// The SQL text view: a T-SQL editor with line numbers, colouring, visible blanks, tabs and
// characters outside the ANSI code page, read-only or editable with undo, the clipboard and
// a context menu, and a caret that may stand beyond the end of a line (typing there pads the
// line with blanks).
class TQFEdit : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TQFEdit(QWidget *parent = nullptr);

    // The text; lines are joined by CR LF as the view holds them.
    QString Text() const { return text(); }
    void SetText(const QString &text);
    QString SelText() const { return selectedText(); }

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly);

    bool ShowSpaces() const { return m_showSpaces; }
    void SetShowSpaces(bool show);
    bool ShowTabs() const { return m_showTabs; }
    void SetShowTabs(bool show);
    // Characters above code 255 are shown as a "¤" mark.
    bool HighlightUnicodeChars() const { return m_highlightUnicode; }
    void SetHighlightUnicodeChars(bool highlight);

    // The number the first line shows in the gutter.
    int TopLineNumber() const { return m_topLineNumber; }
    void SetTopLineNumber(int number);
    int GutterWidth() const { return m_gutterWidth; }
    void SetGutterWidth(int width);

    bool Overwrite() const { return overwriteMode(); }

    // The caret's line and column (0-based); the column counts the blanks of virtual space.
    int CaretLine() const;
    int CaretColumn() const;
    void SetCaret(int line, int column);

    // Indents (one tab in front) or outdents (leading blanks and tabs worth up to 8 columns)
    // the selected lines, as one undo step.
    void IndentSelection(bool indent);

    // Selects the word at the caret (words are separated by blanks and tabs).
    void SelectWordAtCaret();

    // The context menu the view shows: Undo, Cut, Copy, Paste, Delete, Select All.
    QMenu *CreateContextMenu(QWidget *parent);

Q_SIGNALS:
    // After every caret movement.
    void CursorMoved();
    // The overwrite mode changed.
    void StatusUpdate();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateWhitespace();
    void updateUnicodeMarks();
    void updateGutter();

    TQFEditLexer *m_lexer = nullptr;
    bool m_showSpaces = false;
    bool m_showTabs = false;
    bool m_highlightUnicode = false;
    int m_topLineNumber = 1;
    int m_gutterWidth = 30;
    QSet<QChar> m_markedChars;
};

} // namespace kestrum
