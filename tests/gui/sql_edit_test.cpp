/*
 * Drives the SQL editor widget through simulated keys and its own methods, then checks the text,
 * caret, selection, styles, menu and margin that result. Where the widget has no getter, small
 * helpers ask Scintilla directly by message, for example for the style of a character or the text
 * drawn in its place. Lines and columns count from 0 throughout. Tests that send keys first show
 * and focus the editor, then set the text, and place the caret or selection last.
 */
#include "gui/sql_edit.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// The style of the character at (line, column) once the whole text is coloured.
int styleAt(TQFEdit &edit, int line, int column)
{
    // Scintilla styles text lazily, so the range from 0 to the end (-1) is coloured now. Without
    // this the style read below could be out of date.
    edit.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // Scintilla addresses bytes, while the column counts characters. The two differ after a
    // non-ASCII character in UTF-8 text, hence the conversion.
    const long position = edit.positionFromLineIndex(line, column);
    return int(edit.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
}

// The style of every character of a line, one letter per style, for readable expectations:
// '.' default, 'c' block comment, 'l' line comment, 's' string, 'f' function, 'k' keyword,
// 'x' fn_ function, 'o' operator, 'T' system table.
std::string styleMap(TQFEdit &edit, int line)
{
    // Indexed by the style number, so the order of the letters must follow the lexer's numbering,
    // and styles must lie in 0 to 8. A new style needs a letter here.
    static const char letters[] = ".clsfkxoT";
    std::string map;
    QString content = edit.text(line);
    // The editor returns a line with its line end, which is dropped so that the map has one letter
    // per visible character.
    while (content.endsWith(u'\n') || content.endsWith(u'\r'))
        content.chop(1);
    for (int column = 0; column < content.size(); ++column)
        map += letters[styleAt(edit, line, column)];
    return map;
}

} // namespace

// The four lines cover a string and a block comment that run over a line end, so the lexer has to
// carry its state from line to line. The last one also fixes that JOIN counts as an operator, that
// USING stays default, and that SELECT keeps its keyword style inside brackets.
TEST(TQFEdit, ColoursTheFixtureScript)
{
    TQFEdit edit;
    edit.SetText(QString::fromUtf8(test::readAll(test::fixturePath(KESTRUM_FIXTURES, QStringLiteral("colouring.sql")))));
    // SELECT * FROM sysobjects -- all
    EXPECT_EQ(styleMap(edit, 0), "kkkkkk...kkkk.TTTTTTTTTT.llllll");
    // SELECT 'it''s a     (the doubled quote closes and reopens the string)
    EXPECT_EQ(styleMap(edit, 1), "kkkkkk.ssssssss");
    // long string', GETDATE() /* block
    EXPECT_EQ(styleMap(edit, 2), "ssssssssssss..fffffffoo.cccccccc");
    // comment */ FROM dbo.sysobjects o INNER JOIN [SELECT] s USING (x)
    EXPECT_EQ(styleMap(edit, 3), "cccccccccc.kkkk.....TTTTTTTTTT...kkkkk.oooo..kkkkkk..........o.o");
    EXPECT_EQ(styleAt(edit, 3, 0), TQFEditLexer::BlockComment);
}

TEST(TQFEdit, StylesFollowEditsAcrossLines)
{
    TQFEdit edit;
    edit.SetText(QStringLiteral("SELECT 1\r\nSELECT 2"));
    EXPECT_EQ(styleAt(edit, 1, 0), TQFEditLexer::Keyword);
    // The comment is never closed, so it swallows the second line too, although only the first was
    // edited. Undo must bring the keyword style back there.
    edit.insertAt(QStringLiteral("/* "), 0, 0);
    EXPECT_EQ(styleAt(edit, 1, 0), TQFEditLexer::BlockComment);
    edit.undo();
    EXPECT_EQ(styleAt(edit, 1, 0), TQFEditLexer::Keyword);
}

TEST(TQFEdit, TypingInVirtualSpacePadsTheLineWithBlanks)
{
    TQFEdit edit;
    edit.show();
    edit.setFocus();
    edit.SetText(QStringLiteral("first\r\n\r\nlast"));
    edit.SetCaret(1, 0);
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(&edit, Qt::Key_Right);
    EXPECT_EQ(edit.CaretLine(), 1);
    EXPECT_EQ(edit.CaretColumn(), 9);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.Text(), QStringLiteral("first\r\n         x\r\nlast"));

    // Beyond the end of a line with text as well.
    edit.SetCaret(0, 8);
    // "first" has 5 characters and the caret stands at column 8, so three blanks are filled in
    // before the y.
    QTest::keyClicks(&edit, QStringLiteral("y"));
    EXPECT_EQ(edit.text(0), QStringLiteral("first   y\r\n"));
}

TEST(TQFEdit, UndoRevertsTypingAndPadding)
{
    TQFEdit edit;
    edit.show();
    edit.setFocus();
    edit.SetText(QStringLiteral("SELECT 1"));
    // Four columns beyond the 8 characters of the text, which gives four padding blanks before the
    // comment.
    edit.SetCaret(0, 12);
    QTest::keyClicks(&edit, QStringLiteral("-- c"));
    EXPECT_EQ(edit.Text(), QStringLiteral("SELECT 1    -- c"));
    // Padding and typing may be several undo steps, so undo runs until none is left. That it stops
    // at "SELECT 1" and not at an empty text shows that SetText leaves no undo step behind.
    while (edit.isUndoAvailable())
        edit.undo();
    EXPECT_EQ(edit.Text(), QStringLiteral("SELECT 1"));
}

TEST(TQFEdit, ReadOnlyIgnoresEditingKeysButCopies)
{
    TQFEdit edit;
    edit.show();
    edit.setFocus();
    edit.SetText(QStringLiteral("SELECT name FROM sysobjects"));
    edit.SetReadOnly(true);
    // Gives Ctrl+V something to paste, so a paste that got through would show in the text. It also
    // differs from the word copied at the end.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    edit.SetCaret(0, 7);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.Text(), QStringLiteral("SELECT name FROM sysobjects"));

    // The caret is at column 7, the start of "name", and Ctrl+W selects that word. Selecting and
    // copying have to keep working in read-only mode.
    QTest::keyClick(&edit, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(edit.SelText(), QStringLiteral("name"));
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("name"));
}

TEST(TQFEdit, ContextMenuDisablesEditingWhenReadOnly)
{
    TQFEdit edit;
    edit.SetText(QStringLiteral("SELECT 1"));
    // With text selected, Cut, Copy and Delete are enabled, so the "(off)" marks in the second
    // list come from read-only mode alone.
    edit.selectAll(true);
    // Turns a menu into one string per entry, so that order, captions and enabled state are
    // compared at once.
    auto texts = [](QMenu *menu) {
        QStringList list;
        for (QAction *action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text() + (action->isEnabled() ? "" : " (off)"));
        return list;
    };
    // The menu is created without a parent, so the caller owns it and has to delete it.
    std::unique_ptr<QMenu> editable(edit.CreateContextMenu(nullptr));
    EXPECT_EQ(texts(editable.get()), (QStringList{"&Undo (off)", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}));
    edit.SetReadOnly(true);
    std::unique_ptr<QMenu> readOnly(edit.CreateContextMenu(nullptr));
    EXPECT_EQ(texts(readOnly.get()),
              (QStringList{"&Undo (off)", "-", "Cu&t (off)", "&Copy", "&Paste (off)", "&Delete (off)", "-", "Select &All"}));
}

namespace {

// Returns the text Scintilla draws in place of a character, or an empty string if none is set. The
// buffer starts out zeroed, and the reply with its terminator must fit into 16 bytes.
QString representation(TQFEdit &edit, const QString &character)
{
    char shown[16] = {};
    const QByteArray bytes = character.toUtf8();
    edit.SendScintilla(QsciScintillaBase::SCI_GETREPRESENTATION, bytes.constData(), static_cast<const char *>(shown));
    return QString::fromUtf8(shown);
}

} // namespace

// The Cyrillic letter is drawn as a currency sign while highlighting is on, whereas the accented e
// keeps its normal look. Switching highlighting off has to remove the replacement again.
TEST(TQFEdit, MarksCharactersOutsideTheAnsiCodePage)
{
    TQFEdit edit;
    edit.SetText(QStringLiteral("SELECT N'\u0416' -- caf\u00e9"));
    edit.SetHighlightUnicodeChars(true);
    EXPECT_EQ(representation(edit, QStringLiteral("\u0416")), QStringLiteral("\u00A4"));
    EXPECT_EQ(representation(edit, QStringLiteral("\u00e9")), QString());
    edit.SetHighlightUnicodeChars(false);
    EXPECT_EQ(representation(edit, QStringLiteral("\u0416")), QString());
}

TEST(TQFEdit, GutterNumbersFromTheTopLineNumber)
{
    TQFEdit edit;
    edit.SetText(QStringLiteral("a\r\nb\r\nc"));
    EXPECT_GE(edit.marginWidth(0), 29);
    edit.SetTopLineNumber(41);
    char shown[16] = {};
    // Asks for the margin text of line index 2. With 41 as the number of the top line, that is 41
    // + 2 = 43.
    edit.SendScintilla(QsciScintillaBase::SCI_MARGINGETTEXT, 2UL, shown);
    EXPECT_EQ(QString::fromUtf8(shown), QStringLiteral("43"));
}

TEST(TQFEdit, TabIndentsAndShiftTabOutdentsTheSelectedLines)
{
    TQFEdit edit;
    edit.show();
    edit.setFocus();
    edit.SetText(QStringLiteral("a\r\n   \tb\r\n  c\r\nd"));
    edit.setSelection(0, 0, 3, 0);
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.Text(), QStringLiteral("\ta\r\n\t   \tb\r\n\t  c\r\nd"));
    edit.undo();
    EXPECT_EQ(edit.Text(), QStringLiteral("a\r\n   \tb\r\n  c\r\nd"));
    // Three blanks and a tab are worth more than eight columns: all four go, and so do c's two.
    edit.setSelection(1, 0, 3, 0);
    QTest::keyClick(&edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(edit.Text(), QStringLiteral("a\r\nb\r\nc\r\nd"));
}
