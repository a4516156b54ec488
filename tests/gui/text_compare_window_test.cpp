/*
 * Checks the side-by-side text comparison window, from comparing two texts to the grid, colours,
 * navigation, overview strip, keys and export. The fixture compares two generated texts and hands
 * the rows to the window, then shows it and waits until it is on screen, since several tests read
 * pixels or positions. Those tests rely on the fixed row layout built there. The remaining tests
 * need no visible window: they pass SQL texts through temporary files, or check tab expansion and
 * the colour tables directly.
 */
#include "foundation/private_temp.h"
#include "gui/text_compare_colors.h"
#include "gui/text_compare_view.h"
#include "gui/text_compare_window.h"
#include "textcompare/text_compare.h"

#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

using Status = TQFCompareLineStatus;

// Runs the comparison and returns its rows in a unique_ptr, because ShowRows takes over ownership
// of the list.
std::unique_ptr<TQFLineResultList> compared(const QStringList &source, const QStringList &target)
{
    auto rows = std::make_unique<TQFLineResultList>();
    CompareTexts(source, target, *rows, false);
    return rows;
}

QStringList numbered(const QString &prefix, int count)
{
    QStringList lines;
    for (int k = 0; k < count; ++k)
        lines << QStringLiteral("%1 line %2").arg(prefix).arg(k);
    return lines;
}

class TextCompareWindow : public ::testing::Test
{
protected:
    // The comparison gives 33 rows: 0 to 9 equal, 10 deleted, 11 to 20 equal, 21 changed, 22
    // inserted, 23 to 32 equal. The tests below use these numbers directly, so a change to the
    // texts here changes their expectations.
    void SetUp() override
    {
        // source: 10 equal, one deleted, 10 equal, one changed, 10 equal
        // target: 10 equal, 10 equal, one changed, one inserted, 10 equal
        QStringList source = numbered(QStringLiteral("a"), 10);
        // Copied before the deleted line is added, so that line exists in the source only.
        QStringList target = source;
        source << QStringLiteral("drop table gone");
        source += numbered(QStringLiteral("b"), 10);
        target += numbered(QStringLiteral("b"), 10);
        source << QStringLiteral("select name from t");
        target << QStringLiteral("select name, id from t") << QStringLiteral("xyzzy");
        source += numbered(QStringLiteral("c"), 10);
        target += numbered(QStringLiteral("c"), 10);
        window.resize(700, 500);
        window.ShowRows(compared(source, target), QStringLiteral("source.sql"), QStringLiteral("target.sql"));
        window.show();
        // Until the window is exposed, sizes may not be final and nothing need have been painted.
        // If this fails, the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (const QByteArray shot = qgetenv("KESTRUM_SCREENSHOT"); !shot.isEmpty())
            window.grab().save(QString::fromLocal8Bit(shot));
    }

    // Returns the first row with the status, or -1 if there is none, so callers check the result
    // before using it as a row.
    int rowWith(Status status) const
    {
        for (int r = 0; r < window.Model()->rowCount(); ++r)
            if (window.Model()->Status(r) == status)
                return r;
        return -1;
    }

    // The background of a cell where no text is drawn (near its right edge).
    QColor cellBackground(int row, int column)
    {
        QTableView *grid = window.Grid();
        // A row outside the visible part has no pixels to read, so it is scrolled into view before
        // its rectangle is taken.
        grid->scrollTo(window.Model()->index(row, column));
        const QRect rect = grid->visualRect(window.Model()->index(row, column));
        // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole
        // grid. Using them as image pixels requires a device pixel ratio of 1.
        const QImage image = grid->viewport()->grab().toImage();
        return image.pixelColor(rect.right() - 3, rect.top() + 2);
    }

    TfrmTextCompare window;
};

TEST_F(TextCompareWindow, ShowsOneGridRowPerResultWithTheFirstDifferenceSelected)
{
    EXPECT_EQ(window.Model()->rowCount(), 33);
    EXPECT_EQ(window.Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Source File"));
    EXPECT_EQ(window.Model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Target File"));
    EXPECT_EQ(window.SelectedRow(), 10);
    EXPECT_EQ(window.Model()->Status(10), Status::clsDeleted);
    EXPECT_EQ(window.Model()->data(window.Model()->index(10, 0)).toString(), QStringLiteral("11"));
    EXPECT_EQ(window.Model()->data(window.Model()->index(10, 2)).toString(), QString());
    EXPECT_TRUE(window.SourceViewer()->toPlainText().startsWith(QStringLiteral("drop table gone")));
    EXPECT_EQ(window.FeedbackContext(), QStringLiteral("Source Line: drop table gone\u00ab\r\nTarget Line: \u00ab\r\n"));
}

TEST_F(TextCompareWindow, DeletedAndInsertedRowsHaveTheirColours)
{
    const TQFTextCompareColors colors(window.palette());
    const int deleted = rowWith(Status::clsDeleted);
    const int inserted = rowWith(Status::clsInserted);
    ASSERT_GE(deleted, 0);
    ASSERT_GE(inserted, 0);
    window.SelectRow(0); // neither row selected: no darkening
    // Odd and even refer to the row number counted from 1. Row index 10 is therefore the 11th row
    // and takes the odd background, and so does index 22, the 23rd.
    auto expected = [&](Status status, TQFCellColumn column, int row) {
        const TQFCellColors set = colors.Cell(status, column);
        return (row + 1) % 2 == 1 ? set.OddBackground : set.EvenBackground;
    };
    EXPECT_EQ(cellBackground(deleted, 1), expected(Status::clsDeleted, TQFCellColumn::SourceText, deleted));
    // The side that has no line is coloured too, with the colour set of its own column.
    EXPECT_EQ(cellBackground(deleted, 3), expected(Status::clsDeleted, TQFCellColumn::TargetText, deleted));
    EXPECT_EQ(cellBackground(inserted, 3), expected(Status::clsInserted, TQFCellColumn::TargetText, inserted));
    EXPECT_EQ(cellBackground(inserted, 1), expected(Status::clsInserted, TQFCellColumn::SourceText, inserted));
    // These exact text colours hold for a light palette only; with a dark one the table uses
    // others.
    if (!colors.Dark()) {
        EXPECT_EQ(colors.Cell(Status::clsDeleted, TQFCellColumn::SourceText).Text, QColor(0, 0, 160));
        EXPECT_EQ(colors.Cell(Status::clsInserted, TQFCellColumn::TargetText).Text, QColor(0, 160, 0));
    }
}

// The stops are rows 10, 21 and 22. The changed and the inserted row touch, yet they count as two
// differences. At the last one a further step stays put instead of wrapping round to the first.
TEST_F(TextCompareWindow, NextAndPreviousDifference)
{
    EXPECT_EQ(window.SelectedRow(), 10);
    window.NextDifference();
    EXPECT_EQ(window.SelectedRow(), 21);
    EXPECT_EQ(window.Model()->Status(21), Status::clsChanged);
    // The changed line's viewers: the common part, then the differing middle.
    EXPECT_TRUE(window.TargetViewer()->toPlainText().startsWith(QStringLiteral("select name, id from t")));
    window.NextDifference();
    EXPECT_EQ(window.Model()->Status(window.SelectedRow()), Status::clsInserted);
    const int last = window.SelectedRow();
    window.NextDifference();
    EXPECT_EQ(window.SelectedRow(), last);
    window.PreviousDifference();
    EXPECT_EQ(window.SelectedRow(), 21);
    window.PreviousDifference();
    EXPECT_EQ(window.SelectedRow(), 10);
}

TEST_F(TextCompareWindow, OverviewClickSelectsTheRowUnderIt)
{
    TQFTextCompareOverview *overview = window.Overview();
    // Makes sure that y = 30 lies inside the strip. At one row per pixel that point stands for row
    // 30, which exists because there are 33 rows.
    ASSERT_GT(overview->height(), 40);
    EXPECT_EQ(overview->RowsPerPixel(), 1);
    QTest::mouseClick(overview, Qt::LeftButton, {}, QPoint(10, 30));
    EXPECT_EQ(window.SelectedRow(), overview->RowAt(30));
    EXPECT_EQ(window.SelectedRow(), 30);
    // At y = 5 a left click would select another row, so an unchanged selection shows that the
    // right button is ignored.
    QTest::mouseClick(overview, Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_EQ(window.SelectedRow(), 30);
}

TEST_F(TextCompareWindow, KeysScrollSidewaysAndZoomTheOverview)
{
    window.Grid()->setFocus();
    QTest::keyClick(window.Grid(), Qt::Key_Right);
    QTest::keyClick(window.Grid(), Qt::Key_Right);
    EXPECT_EQ(window.HorizontalBar()->value(), 2);
    QTest::keyClick(window.Grid(), Qt::Key_Left);
    QTest::keyClick(window.Grid(), Qt::Key_Left);
    // The third Left key comes when the bar is already at 0 and must not take it below.
    QTest::keyClick(window.Grid(), Qt::Key_Left);
    EXPECT_EQ(window.HorizontalBar()->value(), 0);
    // Comma zooms the overview out by one step, period zooms it in and stops at 0, and the 0 key
    // returns to 0 directly. The comma before the 0 key moves the level to 1, so that the reset
    // has something to undo.
    QTest::keyClick(window.Grid(), Qt::Key_Comma);
    EXPECT_EQ(window.Overview()->Zoom(), 1);
    QTest::keyClick(window.Grid(), Qt::Key_Period);
    QTest::keyClick(window.Grid(), Qt::Key_Period);
    EXPECT_EQ(window.Overview()->Zoom(), 0); // one row per pixel is the closest
    QTest::keyClick(window.Grid(), Qt::Key_Comma);
    QTest::keyClick(window.Grid(), Qt::Key_0);
    EXPECT_EQ(window.Overview()->Zoom(), 0);
}

// Only the file name differs between the two calls, so its extension picks the format. In both,
// the deleted line is looked for by its mark: a row class in HTML, a minus sign in plain text.
TEST_F(TextCompareWindow, ExportsTheComparison)
{
    ScratchDir dir;
    const QString html = dir.path(QStringLiteral("c.html"));
    window.ExportTo(html);
    EXPECT_TRUE(readAll(html).contains("<tr class=\"de\">"));
    const QString text = dir.path(QStringLiteral("c.txt"));
    window.ExportTo(text);
    EXPECT_TRUE(readAll(text).contains(" -  drop table gone"));
}

TEST(TextCompareWindowTexts, SqlTextsAreComparedThroughPrivateFiles)
{
    TfrmTextCompare window;
    window.ShowSqlTexts(QStringLiteral("create table t (\r\n  a int\r\n)"), QStringLiteral("create table t (\r\n  a bigint\r\n)"),
                        QStringLiteral("dbo.t (source)"), QStringLiteral("dbo.t (target)"), true);
    ASSERT_EQ(window.Model()->rowCount(), 3);
    // The two middle lines are alike enough to be paired in one changed row, which keeps the count
    // at three. In the next test "b" and "c" are not paired and take two rows.
    EXPECT_EQ(window.Model()->Status(1), Status::clsChanged);
}

TEST(TextCompareWindowTexts, SqlTextsGoThroughTheProgramsPrivateFolderAndAreRemoved)
{
    // The configured temporary folder: the texts go into the program's own folder below it
    // (owner only), never under fixed names in the shared folder, and do not stay there.
    ScratchDir base;
    // The scratch folder's own path, obtained as the parent of a file name inside it; no such file
    // is created.
    const QString baseFolder = QFileInfo(base.path(QStringLiteral("x"))).absolutePath();
    TfrmTextCompare window;
    window.ShowSqlTexts(QStringLiteral("a\r\nb"), QStringLiteral("a\r\nc"), QStringLiteral("s"), QStringLiteral("t"), false,
                        baseFolder);
    ASSERT_EQ(window.Model()->rowCount(), 3); // a; b deleted; c inserted
    // Asked for after the texts were compared, this must name a folder directly below the given
    // base.
    const QString folder = PrivateTempFolder(baseFolder);
    EXPECT_EQ(QFileInfo(folder).absolutePath(), baseFolder);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masks out the owner's bits, so the check is that neither the group nor others have read,
    // write or execute permission.
    EXPECT_EQ(QFile::permissions(folder) & others, QFileDevice::Permissions());
    // Hidden files are listed as well, so that a leftover with a leading dot would be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(baseFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(TextCompareTabs, LeadingTabGivesNineBlanks)
{
    EXPECT_EQ(ExpandTabs(QStringLiteral("\tx")), QString(9, QLatin1Char(' ')) + QLatin1Char('x'));
    // In both cases the x ends up at index 9: nine blanks after nothing, or seven after the two
    // characters "ab".
    EXPECT_EQ(ExpandTabs(QStringLiteral("ab\tx")), QStringLiteral("ab") + QString(7, QLatin1Char(' ')) + QLatin1Char('x'));
}

TEST(TextCompareColours, DarkPaletteKeepsHues)
{
    // Only the window and its text colour are set, and that is enough for the colour table to
    // count as dark.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
    const TQFTextCompareColors colors(dark);
    ASSERT_TRUE(colors.Dark());
    // Exact values are not fixed here, only the character of the colour: dark, with blue above red
    // for deleted and green above red for inserted rows.
    const QColor deleted = colors.Cell(Status::clsDeleted, TQFCellColumn::SourceText).OddBackground;
    EXPECT_LT(deleted.lightness(), 80);
    EXPECT_GT(deleted.blue(), deleted.red());
    const QColor inserted = colors.Cell(Status::clsInserted, TQFCellColumn::TargetText).OddBackground;
    EXPECT_GT(inserted.green(), inserted.red());
    // Equal rows take their text colour unchanged from the palette's window text.
    EXPECT_EQ(colors.Cell(Status::clsEqual, TQFCellColumn::SourceText).Text, QColor(220, 220, 220));
    // A number outside the enumeration has to raise an exception instead of getting some default
    // rank.
    EXPECT_THROW(ValueOfStatus(Status(12)), EQFInvalidEnumValue);
    // Fixes the ranking of two statuses: changed stands above inserted.
    EXPECT_GT(ValueOfStatus(Status::clsChanged), ValueOfStatus(Status::clsInserted));
}

} // namespace
} // namespace kestrum::test
