/*
 * Exercises the change script preview window: its notes about what will not happen, the hand-over
 * of the edited script to an apply callback, and copying to the clipboard. Settings and script go
 * in through setters, and results come back through the notes, an error handler, a status signal
 * or the system clipboard, so no message box has to be answered. The tests build their own window
 * and share only the clipboard and the script constant, which the screenshot test uses. They
 * create widgets, so a QApplication has to exist before they run.
 */
#include "gui/script_preview.h"
#include "gui/sql_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Mixes CRLF line ends, GO separators, a tab, both comment styles and a non-Latin letter, so that
// the picture taken below shows blanks and highlighted characters as well as coloured SQL.
const QString kScript = QStringLiteral(
    "/* dbo.Orders: Total is now money */\r\n"
    "ALTER TABLE [dbo].[Orders] ALTER COLUMN [Total] money NOT NULL\r\nGO\r\n"
    "IF EXISTS (SELECT * FROM sysobjects WHERE id = OBJECT_ID(N'[dbo].[OrderTotals]'))\r\n"
    "\tDROP VIEW [dbo].[OrderTotals]\r\nGO\r\n"
    "CREATE VIEW [dbo].[OrderTotals] AS\r\n"
    "SELECT CustomerID, SUM(Total) AS Total, N'\u0416' AS Mark -- per customer\r\n"
    "  FROM dbo.Orders GROUP BY CustomerID\r\nGO\r\n");

} // namespace

// The notes follow from the options and the two flags. With updating on, a script file as target
// gives its own reason. Once updating is turned off, that reason is replaced by "this feature is
// turned off", although the target is still a script file. The list is compared in order, with the
// conversion warning first.
TEST(TfrmScriptPreview, NotesSayWhatWillNotHappen)
{
    TfrmScriptPreview preview;
    TAppOptions options;
    options.ChangeScriptUpdateDatabase = true;
    options.ChangeScriptDestination = TChangeScriptDestination::TargetFolder;
    preview.SetOptions(options);
    EXPECT_TRUE(preview.Notes().isEmpty());

    preview.SetTargetIsScriptFile(true);
    EXPECT_EQ(preview.Notes(), QStringList{QStringLiteral("Database will not be updated directly (the target is a script file)")});

    options.ChangeScriptUpdateDatabase = false;
    options.ChangeScriptDestination = TChangeScriptDestination::None;
    preview.SetOptions(options);
    preview.SetConversionWarning(true);
    EXPECT_EQ(preview.Notes(),
              (QStringList{QStringLiteral("WARNING: Transform script may fail because of field type conversion issues.  "
                                          "Review it and make manual changes if necessary."),
                           QStringLiteral("Database will not be updated directly (this feature is turned off)"),
                           QStringLiteral("Script file will not be generated (this feature is turned off)")}));
}

TEST(TfrmScriptPreview, ProceedAppliesTheEditedTextAndClosesOnSuccess)
{
    TfrmScriptPreview preview;
    QStringList errors;
    // Must be set before the first Proceed, which has no apply callback yet and reports that as an
    // error text.
    preview.SetErrorHandler([&](const QString &text) { errors << text; });
    preview.SetScript(QStringLiteral("SELECT 1"));
    preview.show();

    preview.Proceed();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Internal Error #1: \"Apply Method is Unassigned\"")});

    QString applied;
    // Captured by reference, so changing it later changes the answer of the callback already
    // installed.
    bool succeed = false;
    preview.SetApplyCallback([&](const QString &text, QString &error) {
        applied = text;
        error = QStringLiteral("Error in the batch at line 1: no such table");
        return succeed;
    });
    // "SELECT 1" has 8 characters, so column 8 is the end of the line and the typed text is
    // appended. The callback must then receive the editor's current text, not the one given to
    // SetScript.
    preview.Editor()->SetCaret(0, 8);
    QTest::keyClicks(preview.Editor(), QStringLiteral(" AS edited"));
    errors.clear();
    EXPECT_FALSE(preview.Proceed());
    EXPECT_EQ(applied, QStringLiteral("SELECT 1 AS edited"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Unable to proceed: \"Error in the batch at line 1: no such table\"")});
    EXPECT_TRUE(preview.isVisible());

    // The callback still fills in its error text, yet the window closes: the returned bool alone
    // decides between success and failure.
    succeed = true;
    QTest::mouseClick(preview.findChild<QPushButton *>(QStringLiteral("btnProceed")), Qt::LeftButton);
    EXPECT_FALSE(preview.isVisible());
}

TEST(TfrmScriptPreview, ClipboardTakesTheSelectionOrEverything)
{
    TfrmScriptPreview preview;
    QStringList statuses;
    QObject::connect(&preview, &TfrmScriptPreview::StatusMessage, [&](const QString &text) { statuses << text; });
    preview.SetScript(QStringLiteral("SELECT 1\r\nGO\r\n"));
    preview.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SELECT 1\r\nGO\r\n"));
    preview.Editor()->setSelection(0, 0, 0, 6);
    preview.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SELECT"));
    EXPECT_EQ(statuses.value(0), QStringLiteral("SQL script copied to clipboard."));
}

// Under xvfb-run with KESTRUM_SCREENSHOT_DIR set, the window is saved as a picture to look at.
TEST(TfrmScriptPreview, Screenshot)
{
    TfrmScriptPreview preview;
    TAppOptions options;
    options.ChangeScriptUpdateDatabase = false;
    preview.SetOptions(options);
    preview.SetConversionWarning(true);
    preview.SetNodeCaption(QStringLiteral("TABLES\\dbo.Orders"));
    preview.SetScript(kScript);
    preview.Editor()->SetShowSpaces(true);
    preview.Editor()->SetHighlightUnicodeChars(true);
    preview.show();
    // Lets the pending show and layout events run before the window is grabbed.
    QApplication::processEvents();
    const QByteArray folder = qgetenv("KESTRUM_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(preview.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("script_preview.png"))));
    }
    EXPECT_TRUE(preview.Editor()->isVisible());
}
