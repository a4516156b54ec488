// The read-back check writes the combined script into the program's private temporary folder
// below the configured temporary folder, and leaves nothing there.
#include "transform_support.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;

TEST(ReadBackFiles, CombinedScriptLivesInThePrivateFolderAndIsRemoved)
{
    ScratchDir scripts;
    // The two scripts differ only in the number the procedure selects, 2 against 1, which gives
    // the read-back one changed procedure to check.
    const QString source = scripts.write(QStringLiteral("source.sql"), "CREATE PROCEDURE p AS SELECT 2\r\nGO\r\n");
    const QString target = scripts.write(QStringLiteral("target.sql"), "CREATE PROCEDURE p AS SELECT 1\r\nGO\r\n");
    TSQLScripter scripter(TMSSQLVersionCode::sv2005);
    TransformFixture f(source, target, scripter);
    // A folder separate from the scripts, so that source.sql and target.sql cannot show up in the
    // listings below.
    ScratchDir base;
    TAppOptions options;
    options.UseWindowsTempFolder = false;
    options.SpecifiedTempFolder = base.path(QString());
    const TReadBackCheck check = f.readBack(&f.comparison.Tree->Root(), f.fullScript(), options);
    EXPECT_TRUE(check.IsClean()) << check.ReportLines().join(u'\n').toStdString();
    // Hidden folders are listed too; a private folder created as hidden is still counted.
    const QStringList folders = QDir(base.path(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // Stops the test here on a mismatch, because first() below needs a non-empty list.
    ASSERT_EQ(folders.size(), 1) << folders.join(u' ').toStdString();
    EXPECT_TRUE(folders.first().startsWith(QStringLiteral("kestrum-"))) << folders.first().toStdString();
    const QDir privateFolder(base.path(folders.first()));
    // Joining the names makes a failure print whatever was left behind.
    EXPECT_EQ(privateFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString(), "");
}
