#include "gui/main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(MainWindow, CaptionPageTakesThePlaceOfTheReferenceBoxes)
{
    TfrmMain window;
    window.SetReferences(QStringLiteral("a.sql"), QStringLiteral("b.sql"));
    EXPECT_TRUE(window.ReferencePageShown());
    window.ShowCaptionPage(QStringLiteral("Production"), QStringLiteral("Test"));
    EXPECT_FALSE(window.ReferencePageShown());
    EXPECT_TRUE(window.CaptionMode());
    EXPECT_EQ(window.SourceCaptionPanel()->text(), QStringLiteral("Production"));
    EXPECT_EQ(window.SourceReference(), QStringLiteral("a.sql"));
}

TEST(MainWindow, CompareButtonAndEnterAskForAComparison)
{
    TfrmMain window;
    window.show();
    QSignalSpy spy(&window, &TfrmMain::CompareRequested);
    QTest::mouseClick(window.CompareButton(), Qt::LeftButton);
    QTest::keyClick(window.TargetBox(), Qt::Key_Return);
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
} // namespace kestrum
