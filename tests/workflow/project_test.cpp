/*
 * Covers the life of a project: writing and reading its XML file, older layouts, refused files,
 * object name masks, the list of recent projects and the session that tracks unsaved edits. File
 * tests either write a project and read it back or feed handmade XML to ReadProjectFile, which
 * reports bad content through its Ok, ErrorText and ConversionMessage fields but throws when the
 * file is not there. The recent list lives in the settings store, so its fixture redirects that
 * store to scratch folders first.
 */
#include "foundation/exceptions.h"
#include "workflow/project.h"
#include "workflow/settings_store.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// Wraps the varying pieces in an otherwise valid project: the save version element goes in front,
// options inside Options, and extra just before the closing root tag. The last compatible version
// is fixed at 1.1; a test that needs another has to replace it in the result.
QByteArray projectText(const char *saveVersion, const char *options, const char *extra = "")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<KestrumProject>\r\n")
           + saveVersion + "\r\n  <LastCompatVersion Major=\"1\" Minor=\"1\"></LastCompatVersion>\r\n  <Options>\r\n"
           + options + "\r\n  </Options>\r\n" + extra + "</KestrumProject>\r\n";
}

// The same text is loaded under two save versions, where it means opposite things: everything for
// 1.1, nothing for 2.2.
const char *const kAllFalse =
    "<Option id=\"ScripGenAllObjects\" value=\"FALSE\"/><Option id=\"ScripGenProcs\" value=\"FALSE\"/>"
    "<Option id=\"ScripGenTables\" value=\"FALSE\"/>";

TEST(ProjectFile, SavedProjectReadsBackEqualWithoutItsPassword)
{
    test::ScratchDir dir;
    TKMProject project;
    project.SourceRefText = QStringLiteral("/data/a & <b> \"c\".sql");
    // The ampersand, angle brackets and quotes all have to be escaped inside an XML attribute, and
    // must come back unchanged.
    project.TargetRefText = QStringLiteral("|| srv | db | /tmp/t.sql | sa | pa$$word");
    project.Options.AllObjects = false;
    project.Options.ObjectTypes = TScriptGenObjects{TScriptGenObject::sgoTables, TScriptGenObject::sgoViews};
    project.Options.IncludeMasks = {QStringLiteral("dbo.*"), QStringLiteral("Größe_ä€")};
    // The empty second mask is deliberate: it has to survive as an empty element and not vanish
    // from the list.
    project.Options.ExcludeMasks = {QStringLiteral("tmp?"), QString()};
    project.Options.DoNotPreserveData = true;
    const QString file = dir.path("p.kxp");
    WriteProjectFile(file, project);

    const QByteArray bytes = test::readAll(file);
    // The password must be missing from the raw bytes, not merely from the project that is read
    // back.
    EXPECT_FALSE(bytes.contains("pa$$word"));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<KestrumProject>\r\n"
                                 "  <AppSaveVersion Major=\"2\" Minor=\"2\" Format=\"4\"></AppSaveVersion>\r\n"));
    EXPECT_TRUE(bytes.contains("    <Source RefText=\"/data/a &amp; &lt;b&gt; &quot;c&quot;.sql\"></Source>\r\n"));
    // Each character of a mask is stored as four hex digits of its UTF-16 code, so "dbo.*" becomes
    // 0064 0062 006F 002E 002A.
    EXPECT_TRUE(bytes.contains("    <IncludeItem>00640062006F002E002A</IncludeItem>\r\n"));
    EXPECT_TRUE(bytes.contains("    <ExcludeItem></ExcludeItem>\r\n"));

    const TProjectFileLoad load = ReadProjectFile(file, true);
    ASSERT_TRUE(load.Ok) << load.ErrorText.toStdString();
    EXPECT_TRUE(load.ConversionMessage.isEmpty());
    TKMProject expected = project;
    // The text after the last bar, with its leading space, is replaced by "(removed)". The other
    // fields keep their spacing, and the source, which has no bars, is unchanged. A reloaded
    // project therefore differs from the saved one only here.
    expected.TargetRefText = QStringLiteral("|| srv | db | /tmp/t.sql | sa |(removed)");
    EXPECT_EQ(load.Project, expected);
}

TEST(ProjectFile, OlderLayoutsAndVersions)
{
    test::ScratchDir dir;
    // A 1.1 file that says FALSE everywhere keeps the full default set.
    TProjectFileLoad load = ReadProjectFile(
        dir.write("v11.kxp", projectText("<AppSaveVersion Major=\"1\" Minor=\"1\"></AppSaveVersion>", kAllFalse)), true);
    ASSERT_TRUE(load.Ok);
    EXPECT_EQ(load.Project.Options.EffectiveObjectTypes(), TScriptGenObjects::All());
    // A 2.2 file saying the same compares nothing.
    load = ReadProjectFile(
        dir.write("v22.kxp", projectText("<AppSaveVersion Major=\"2\" Minor=\"2\" Format=\"4\"/>", kAllFalse)), true);
    ASSERT_TRUE(load.Ok);
    EXPECT_TRUE(load.Project.Options.EffectiveObjectTypes().IsEmpty());
    // 2.1 with format 1: extended properties on when the run includes them, off otherwise.
    const QString v21 = dir.write(
        "v21.kxp", projectText("<AppSaveVersion Major=\"2\" Minor=\"1\" Format=\"1\"/>",
                               "<Option id=\"ScripGenTables\" value=\"TRUE\"/><Option id=\"ScripGenViews\" value=\"true\"/>"));
    // The same file is read twice and only the second argument differs, so the changes in
    // AllObjects, the extended properties and the message all come from that argument.
    load = ReadProjectFile(v21, true);
    ASSERT_TRUE(load.Ok);
    EXPECT_TRUE(load.Project.Options.AllObjects);
    EXPECT_TRUE(load.Project.Options.ObjectTypes.Has(TScriptGenObject::sgoExtendedProps));
    EXPECT_FALSE(load.Project.Options.ObjectTypes.Has(TScriptGenObject::sgoViews)) << "only exact TRUE counts";
    EXPECT_TRUE(load.ConversionMessage.startsWith(QStringLiteral("Kestrum loaded a project that is formatted")));
    load = ReadProjectFile(v21, false);
    ASSERT_TRUE(load.Ok);
    // Leaving out extended properties means the set is no longer complete, so AllObjects has to
    // drop to false as well.
    EXPECT_FALSE(load.Project.Options.AllObjects);
    EXPECT_FALSE(load.Project.Options.ObjectTypes.Has(TScriptGenObject::sgoExtendedProps));
    EXPECT_TRUE(load.ConversionMessage.startsWith(QStringLiteral("The project file has been converted")));
    // Element names are found without regard to case; an old five-field reference is accepted.
    load = ReadProjectFile(dir.write("case.kxp",
                                     "<?xml version=\"1.0\"?><kestrumproject><appsaveversion Major=\"2\" Minor=\"2\"/>"
                                     "<lastcompatversion Major=\"1\" Minor=\"0\"/><dbrefs><source "
                                     "RefText=\"||s|d|f.sql|sa|pw\"/></dbrefs></kestrumproject>"),
                           true);
    ASSERT_TRUE(load.Ok) << load.ErrorText.toStdString();
    // The older reference is kept as written; loading does not convert it to the newer layout.
    EXPECT_EQ(load.Project.SourceRefText, QStringLiteral("||s|d|f.sql|sa|pw"));
}

TEST(ProjectFile, RefusedFilesSayWhy)
{
    test::ScratchDir dir;
    // The name serves as file name and as label in failures. The binary row passes its length of
    // 10 because its first byte is zero, which would otherwise end the text at once. The newer row
    // raises the last compatible version to 2.0 as well as the save version to 3.0, and the
    // message names the latter.
    struct Case
    {
        const char *name;
        QByteArray text;
        const char *message;
    } cases[] = {
        {"newer", projectText("<AppSaveVersion Major=\"3\" Minor=\"0\"/>", "").replace("Major=\"1\" Minor=\"1\"", "Major=\"2\" Minor=\"0\""),
         "Unable to load file because it was saved with a newer version of Kestrum (version 3.0)."},
        {"noversion", "<?xml version=\"1.0\"?><KestrumProject><LastCompatVersion Major=\"1\"/></KestrumProject>",
         "File format appears to be invalid.  Application Version Information could not be found."},
        {"nocompat", "<?xml version=\"1.0\"?><KestrumProject><AppSaveVersion Major=\"2\" Minor=\"2\"/></KestrumProject>",
         "File format appears to be invalid.  Compatible Version Information could not be found."},
        {"truncated", projectText("<AppSaveVersion Major=\"2\" Minor=\"2\"/>", "").left(150),
         "File format appears to be invalid.  Invalid basic file structure."},
        {"nodeclaration", "<KestrumProject/>", "File format appears to be invalid.  Invalid basic file structure."},
        {"binary", QByteArray("\x00\x01\x02garbage", 10), "File format appears to be invalid.  Invalid basic file structure."},
        {"notanumber", "<?xml version=\"1.0\"?><KestrumProject><AppSaveVersion Major=\"two\"/></KestrumProject>",
         "File format appears to be invalid.  \"two\" is not a valid number"},
        {"otherroot", "<?xml version=\"1.0\"?><Other/>", "File format appears to be invalid.  The file is not a Kestrum project"},
    };
    for (const Case &c : cases) {
        const TProjectFileLoad load = ReadProjectFile(dir.write(QLatin1String(c.name), c.text), true);
        EXPECT_FALSE(load.Ok) << c.name;
        // Only the start of the message is compared, so further detail may follow the expected
        // text.
        EXPECT_TRUE(load.ErrorText.startsWith(QLatin1String(c.message))) << c.name << ": " << load.ErrorText.toStdString();
        // A refused file must leave a default project behind, never one that is half filled.
        EXPECT_EQ(load.Project, TKMProject()) << c.name;
    }
    // A missing file is not a refused file: it throws, so callers need to handle both ways of
    // failing.
    EXPECT_THROW(ReadProjectFile(dir.path("missing.kxp"), true), EQFInvalidFileName);
}

TEST(ProjectFile, AFailedSaveLeavesThePreviousFile)
{
    test::ScratchDir dir;
    const QString file = dir.path("p.kxp");
    TKMProject project;
    project.SourceRefText = QStringLiteral("a.sql");
    WriteProjectFile(file, project);
    const QByteArray before = test::readAll(file);
    // The folder of the file is gone: the write fails and says so.
    EXPECT_THROW(WriteProjectFile(dir.path("gone/p.kxp"), project), EInOutError);
    // Both the file and its folder lose write permission, because a file can still be replaced
    // through a writable folder even when it is read-only itself.
    QFile(file).setPermissions(QFileDevice::ReadOwner);
    QFile::setPermissions(dir.path(""), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The changed text makes an unwanted write visible in the final comparison with the earlier
    // bytes.
    project.SourceRefText = QStringLiteral("b.sql");
    if (!QFile(dir.path("probe")).open(QIODevice::WriteOnly)) { // root may write anyway
        EXPECT_THROW(WriteProjectFile(file, project), EInOutError);
    }
    // Write permission has to return before the test ends, or the entries of the folder could not
    // be deleted.
    QFile::setPermissions(dir.path(""), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(test::readAll(file), before);
}

TEST(ProjectMasks, IncludeAndExclude)
{
    TProjectOptions options;
    // With no masks at all, everything is included.
    EXPECT_TRUE(options.IsIncluded(QStringLiteral("Orders"), QStringLiteral("dbo")));
    options.IncludeMasks = {QStringLiteral("dbo.*")};
    EXPECT_TRUE(options.IsIncluded(QStringLiteral("Orders"), QStringLiteral("DBO")));
    // An object without a schema passes the dbo.* mask, while one in sales does not.
    EXPECT_TRUE(options.IsIncluded(QStringLiteral("Orders"), QString()));
    EXPECT_FALSE(options.IsIncluded(QStringLiteral("Orders"), QStringLiteral("sales")));
    options.IncludeMasks = {QStringLiteral("a*"), QStringLiteral("b*")};
    // The name abc fits a* but not b*, and is left out: fitting one of two include masks is not
    // enough.
    EXPECT_FALSE(options.IsIncluded(QStringLiteral("abc"), QStringLiteral("x")));
    options.IncludeMasks.clear();
    // A mask without a schema applies in every schema tried here. The question mark stands for one
    // character and the mask must cover the whole name, so Orders is excluded but Orderss is not.
    options.ExcludeMasks = {QStringLiteral("ORD?RS")};
    EXPECT_FALSE(options.IsIncluded(QStringLiteral("orders"), QStringLiteral("sales")));
    EXPECT_FALSE(options.IsIncluded(QStringLiteral("Orders"), QStringLiteral("dbo")));
    EXPECT_TRUE(options.IsIncluded(QStringLiteral("Orderss"), QStringLiteral("dbo")));
    // The star cannot settle for the first "ab", since that would leave "abd" over after the
    // question mark. It has to take "abc" so that "ab" and "d" fit the rest.
    EXPECT_TRUE(MatchesMask(QStringLiteral("abcabd"), QStringLiteral("*ab?")));
    EXPECT_FALSE(MatchesMask(QStringLiteral("abcabe"), QStringLiteral("*abd")));
    // Digits are read in groups of four: 0041 gives A and the incomplete 004 is dropped. With no
    // full group the result is empty.
    EXPECT_EQ(DecodeProjectMask(QStringLiteral("0041004")), QStringLiteral("A"));
    EXPECT_EQ(DecodeProjectMask(QStringLiteral("004")), QString());
}

class RecentProjects : public ::testing::Test
{
protected:
    // The override is shared by the whole process, so TearDown has to replace the scratch paths
    // before other tests run.
    void SetUp() override { settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("data")); }
    void TearDown() override { settings_store::OverrideBaseFolders(QString(), QString()); }
    test::ScratchDir m_dir;
};

TEST_F(RecentProjects, NineAtMostNewestFirstNoRepeats)
{
    TQFMRUList list;
    for (int i = 0; i < 12; ++i)
        list.Add(QStringLiteral("/p/%1.kxp").arg(i));
    // After twelve additions the list holds 11 down to 3. This path differs from /p/5.kxp only in
    // case, so it takes that entry's place, moves to the front and the size stays nine.
    list.Add(QStringLiteral("/P/5.KXP"));
    const QStringList items = list.Items();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items.first(), QStringLiteral("/P/5.KXP"));
    EXPECT_EQ(items.filter(QStringLiteral("5.kxp"), Qt::CaseInsensitive).size(), 1);
    // The list is written to the settings at once, and item 1 is the newest.
    EXPECT_EQ(settings_store::OpenKey()->value(QStringLiteral("MRU/ProjectMRUList_Item_1")).toString(), QStringLiteral("/P/5.KXP"));
    list.Remove(QStringLiteral("/p/5.kxp"));
    EXPECT_EQ(list.Items().size(), 8);
}

TEST(ProjectSessionState, NewSavedAndChanged)
{
    test::ScratchDir dir;
    ProjectSession session;
    TProjectOptions defaults;
    defaults.ObjectTypes = TScriptGenObjects::AllButExtendedProps();
    // The defaults lack extended properties; passing true adds them to the new project, and this
    // must not count as an edit.
    session.NewProject(defaults, true);
    EXPECT_TRUE(session.Project().Options.ObjectTypes.Has(TScriptGenObject::sgoExtendedProps));
    EXPECT_FALSE(session.IsModified());
    EXPECT_EQ(session.WindowTitle(), QStringLiteral("Kestrum - untitled"));
    // The project is changed directly, with no call that tells the session about it, and
    // IsModified still has to notice.
    session.Project().SourceRefText = QStringLiteral("a.sql");
    EXPECT_TRUE(session.IsModified());
    session.Save(dir.path("My Project.kxp"));
    EXPECT_FALSE(session.IsModified());
    // The title shows the file name without folder or extension.
    EXPECT_EQ(session.WindowTitle(), QStringLiteral("Kestrum - My Project"));
    const TProjectFileLoad load = ReadProjectFile(session.ProjectPath(), true);
    ASSERT_TRUE(load.Ok);
    // Full equality holds because the source reference contains no password that saving would
    // remove.
    EXPECT_EQ(load.Project, session.Project());
}

} // namespace
} // namespace kestrum
