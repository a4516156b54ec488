/*
 * Checks the options dialog, the project options dialog and the logging file helper without
 * showing a window. Widgets are set directly, found by their visible text or through the dialog's
 * accessors, and the outcome is read from Validate, Apply, Result or the files written. Tests that
 * touch stored settings use a fixture which redirects them to a scratch folder.
 */
#include "gui/options_dialog.h"
#include "gui/project_options_dialog.h"
#include "workflow/app_options_store.h"
#include "workflow/logging_configuration.h"
#include "workflow/settings_store.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrum {
namespace {

// Finds a widget of type T at any depth by its exact text, or returns null. The texts used here
// are therefore part of the tests: rewording a label or button in the dialog means changing it
// here too.
template <typename T>
T *child(QWidget &parent, const QString &text)
{
    for (T *widget : parent.findChildren<T *>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

class OptionsDialogTest : public ::testing::Test
{
protected:
    // Redirected before each test builds a dialog, so that Apply stores into the scratch folder
    // and one test's options do not reach the next.
    void SetUp() override { settings_store::OverrideBaseFolders(m_dir.path("config"), m_dir.path("data")); }
    void TearDown() override { settings_store::OverrideBaseFolders(QString(), QString()); }
    test::ScratchDir m_dir;
};

TEST_F(OptionsDialogTest, TimeoutUnitFollowsTheSpinBox)
{
    // Braces are needed: with round ones the line would declare a function instead of a dialog.
    TfrmOptions dialog{TAppOptions()};
    QSpinBox *timeout = nullptr;
    for (QSpinBox *box : dialog.findChildren<QSpinBox *>()) {
        // The box has no text to search for, so it is recognised by the default timeout of 300.
        // Another spin box starting at 300 would make this ambiguous.
        if (box->value() == 300)
            timeout = box;
    }
    ASSERT_TRUE(timeout);
    timeout->setValue(90);
    // 90 divided by 60 gives 1.50. The label is looked up by its new text, so a null result means
    // it did not follow the box.
    EXPECT_TRUE(child<QLabel>(dialog, QStringLiteral("seconds (1.50 minutes)")));
    EXPECT_EQ(dialog.Pages()->count(), 11);
    EXPECT_EQ(dialog.Pages()->currentItem()->text(), QStringLiteral("User Interface"));
}

TEST_F(OptionsDialogTest, ScriptPerObjectIsStoredAsNotOneFileAndShownAgain)
{
    {
        // The inner scope destroys this dialog before the options are loaded again, so what is
        // checked next comes from storage and not from a living widget.
        TfrmOptions dialog{TAppOptions()};
        child<QRadioButton>(dialog, QStringLiteral("Script to target script file folder"))->setChecked(true);
        child<QCheckBox>(dialog, QStringLiteral("Produce a script file per object (QFKM_OUT_1.SQL, QFKM_OUT_2.SQL etc.)"))
            ->setChecked(true);
        ASSERT_TRUE(dialog.Apply());
    }
    // The box and the stored option are opposites: a script per object, ticked, is kept as
    // ChangeScriptToOneFile being false.
    EXPECT_FALSE(LoadOptions().ChangeScriptToOneFile);
    TfrmOptions again{TAppOptions()};
    EXPECT_TRUE(child<QCheckBox>(again, QStringLiteral("Produce a script file per object (QFKM_OUT_1.SQL, QFKM_OUT_2.SQL etc.)"))
                    ->isChecked());
}

// Validate returns the text of the problem it finds, so the rules can be tested without a message
// box.
TEST_F(OptionsDialogTest, RefusesToTurnOffScriptsAndUpdatesTogether)
{
    TfrmOptions dialog{TAppOptions()};
    child<QRadioButton>(dialog, QStringLiteral("Don't produce change scripts"))->setChecked(true);
    child<QCheckBox>(dialog, QStringLiteral("Update database directly if specified"))->setChecked(false);
    EXPECT_EQ(dialog.Validate(), QStringLiteral("You may not turn off change script generation and database updates "
                                                "because this prevents Kestrum from performing transforms."));
    // Turning updates back on satisfies the first rule, so that the next message can only come
    // from the folder check.
    child<QCheckBox>(dialog, QStringLiteral("Update database directly if specified"))->setChecked(true);
    child<QRadioButton>(dialog, QStringLiteral("Use the following temp folder:"))->setChecked(true);
    EXPECT_EQ(dialog.Validate(), QStringLiteral("Temporary folder doesn't exist or is invalid."));
}

TEST_F(OptionsDialogTest, LoggingFileWrittenDeletedOrLeftAlone)
{
    const QString file = m_dir.path("QFKSTM.l4d");
    SaveLoggingChoice(file, false, true, QStringLiteral("DEBUG"), QStringLiteral("/tmp/k.log"));
    // split gives one piece more than there are line feeds, so 8 pieces mean seven line breaks.
    EXPECT_EQ(test::readAll(file).split('\n').size(), 8);
    EXPECT_TRUE(test::readAll(file).contains("log4delphi.rootLogger=DEBUG, fileAppender\r\n"));
    // Unchanged level and path leave the file as the user edited it.
    QFile edit(file);
    ASSERT_TRUE(edit.open(QIODevice::Append));
    edit.write("# my own line\r\n");
    // Closed before the next call so that the added line is on disk when the file is looked at
    // again.
    edit.close();
    SaveLoggingChoice(file, true, true, QStringLiteral("DEBUG"), QStringLiteral("/tmp/k.log"));
    EXPECT_TRUE(test::readAll(file).contains("# my own line"));
    // A changed level makes the file be written anew, and the user's own line goes with the old
    // content.
    SaveLoggingChoice(file, true, true, QStringLiteral("ERROR"), QStringLiteral("/tmp/k.log"));
    EXPECT_FALSE(test::readAll(file).contains("# my own line"));
    // With the third argument false the file is deleted, whatever level and path are passed.
    SaveLoggingChoice(file, true, false, QStringLiteral("ERROR"), QStringLiteral("/tmp/k.log"));
    EXPECT_FALSE(QFile::exists(file));
    const TLoggingConfiguration absent = ReadLoggingConfiguration(file);
    EXPECT_FALSE(absent.Found);
    // Reading a file that is not there is no error: Found is false and the level falls back to
    // WARN.
    EXPECT_EQ(absent.Level, QStringLiteral("WARN"));
}

// Uses no fixture, as the dialog works on the options handed to it. All ticks and locks the single
// boxes; clearing it brings back the ticks from before.
TEST(ProjectOptionsDialog, AllRemembersTheTypesAndOneTypeIsRequired)
{
    TProjectOptions options;
    options.ObjectTypes = TScriptGenObjects{TScriptGenObject::sgoTables};
    options.ExcludeMasks = {QStringLiteral("tmp*")};
    TdlgProjectOptions dialog(options);
    QCheckBox *views = dialog.TypeBox(TScriptGenObject::sgoViews);
    EXPECT_FALSE(views->isChecked());
    dialog.AllBox()->setChecked(true);
    EXPECT_TRUE(views->isChecked());
    EXPECT_FALSE(views->isEnabled());
    dialog.AllBox()->setChecked(false);
    EXPECT_FALSE(views->isChecked());
    EXPECT_TRUE(dialog.TypeBox(TScriptGenObject::sgoTables)->isChecked());
    EXPECT_EQ(dialog.ExcludeList()->count(), 1);

    dialog.TypeBox(TScriptGenObject::sgoTables)->setChecked(false);
    // Extended properties alone do not count as a chosen type, so this combination is refused just
    // like an empty one.
    dialog.TypeBox(TScriptGenObject::sgoExtendedProps)->setChecked(true);
    EXPECT_EQ(dialog.Validate(), QStringLiteral("At least one option needs to be selected."));
    dialog.AllBox()->setChecked(true);
    EXPECT_TRUE(dialog.Validate().isEmpty());
    // Closes the dialog as OK would, without running its event loop, before the result is read.
    dialog.done(QDialog::Accepted);
    const TProjectOptions result = dialog.Result();
    // AllObjects and the single types are stored side by side, so the single choice survives for
    // the time when All is turned off again.
    EXPECT_TRUE(result.AllObjects);
    EXPECT_FALSE(result.ObjectTypes.Has(TScriptGenObject::sgoTables)) << "the remembered states are stored";
    EXPECT_TRUE(result.ObjectTypes.Has(TScriptGenObject::sgoExtendedProps));
    EXPECT_EQ(result.ExcludeMasks, QStringList{QStringLiteral("tmp*")});
}

} // namespace
} // namespace kestrum
