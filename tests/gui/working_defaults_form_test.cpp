#include "gui/working_defaults_form.h"

#include "compare/result_tree.h"
#include "model/script_operation.h"
#include "model/sql_field.h"
#include "model/sql_table.h"
#include "transform/working_defaults.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kestrum {
namespace {

std::unique_ptr<TQFSQLField> column(const QString &name, TSQLFieldType type, int length = 0)
{
    auto field = std::make_unique<TQFSQLField>(name);
    field->TypeCode = type;
    field->Length = length;
    field->Nullability = TNullability::NotNull;
    return field;
}

// Types text into the Default cell of a row the way a user does: select the cell, type, Enter.
void typeValue(TfrmDefaultsForFields &form, int row, const QString &text)
{
    QTableWidget *grid = form.grdMainW;
    grid->setFocus();
    grid->setCurrentCell(row, 4);
    grid->editItem(grid->item(row, 4));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

class WorkingDefaultsForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        count = table.AddField(column(QStringLiteral("Count"), TSQLFieldType::ftInteger));
        name = table.AddField(column(QStringLiteral("Name"), TSQLFieldType::ftVarChar, 30));
        grid.AddColumn(table, *count);
        grid.AddColumn(table, *name);
        form.ShowMessage = [this](const QString &text) { messages << text; };
        form.LoadRows(grid);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    TQFSQLTable table{TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("Orders"))};
    TQFSQLField *count = nullptr;
    TQFSQLField *name = nullptr;
    TWorkingDefaultsGrid grid;
    TfrmDefaultsForFields form;
    QStringList messages;
};

TEST_F(WorkingDefaultsForm, ShowsOneRowPerColumn)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Enter Values For The Following Fields (\"Working Defaults\")"));
    QTableWidget *g = form.grdMainW;
    ASSERT_EQ(g->rowCount(), 2);
    ASSERT_EQ(g->columnCount(), 5);
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Table"));
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), QStringLiteral("Default"));
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("Orders"));
    EXPECT_EQ(g->item(1, 2)->text(), QStringLiteral("Name"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("VarChar(30)"));
    // Only the Default column can be edited.
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(g->item(0, c)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(g->item(0, 4)->flags() & Qt::ItemIsEditable);

    const QString shots = QString::fromLocal8Bit(qgetenv("KESTRUM_SCREENSHOTS"));
    if (!shots.isEmpty())
        form.grab().save(QDir(shots).filePath(QStringLiteral("working_defaults_form.png")));
}

TEST_F(WorkingDefaultsForm, TypedValuesAreCheckedAndStored)
{
    typeValue(form, 0, QStringLiteral("abc"));
    typeValue(form, 1, QStringLiteral("O'Brien"));
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    // The integer does not convert: the form stays open and says why; the good row is kept.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Some defaults were invalid:\r\n\r\nOrders.Count: ")))
        << messages[0].toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_FALSE(count->HasWorkingDefault());
    EXPECT_EQ(name->WorkingDefault().toString(), QStringLiteral("'O''Brien'"));

    typeValue(form, 0, QStringLiteral("12"));
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(count->WorkingDefault().toInt(), 12);
}

TEST_F(WorkingDefaultsForm, CancelStoresNothing)
{
    typeValue(form, 0, QStringLiteral("5"));
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(QDialog::Rejected));
    EXPECT_FALSE(count->HasWorkingDefault());
    EXPECT_FALSE(name->HasWorkingDefault());
}

TEST(WorkingDefaultsFormAsk, ModalAnswer)
{
    TQFSQLTable table(TQFSQLObjectName(QStringLiteral("T")));
    TQFSQLField *field = table.AddField(column(QStringLiteral("A"), TSQLFieldType::ftInteger));
    TWorkingDefaultsGrid grid;
    grid.AddColumn(table, *field);
    // Answers the form once it is up and active (a busy machine may show it before it takes the
    // focus, and typing goes nowhere then). Should typing fail all the same, the form is
    // cancelled rather than confirmed with a value missing, whose message would wait forever.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TfrmDefaultsForFields *>(QApplication::activeModalWidget());
        if (!form || !form->isActiveWindow())
            return;
        answer.stop();
        typeValue(*form, 0, QStringLiteral("7"));
        if (!::testing::Test::HasFatalFailure())
            QTest::mouseClick(form->btnOK, Qt::LeftButton);
        if (form->isVisible())
            form->reject();
    });
    answer.start();
    EXPECT_TRUE(WorkingDefaultsFormRequest(nullptr)(grid));
    EXPECT_EQ(field->WorkingDefault().toInt(), 7);
}

TEST(ClearWorkingDefaultsCommand, ForgetsTheValuesOfTheSelectedNode)
{
    TQFSQLTable source(TQFSQLObjectName(QStringLiteral("T"))), target(TQFSQLObjectName(QStringLiteral("T")));
    TQFSQLField *field = source.AddField(column(QStringLiteral("A"), TSQLFieldType::ftInteger));
    target.AddField(column(QStringLiteral("A"), TSQLFieldType::ftInteger));
    field->SetWorkingDefault(3);
    TScriptOperation sourceOperation, targetOperation;
    sourceOperation.Object = &source;
    targetOperation.Object = &target;
    TCompareTreeNode node;
    TTreeViewCompareResultData record;
    record.NodeKind = TCompareNodeKind::Object;
    record.SourceOperation = &sourceOperation;
    record.TargetOperation = &targetOperation;
    node.SetRecord(record);

    const TCompareTreeNode *selected = nullptr;
    QObject owner;
    QAction *action = CreateClearWorkingDefaultsAction(&owner, [&] { return selected; });
    EXPECT_EQ(action->text(), QStringLiteral("Clear \"Working Defaults\""));
    EXPECT_EQ(action->objectName(), QStringLiteral("actNodeClearWorkingDefaults"));
    action->trigger();
    EXPECT_TRUE(field->HasWorkingDefault());
    selected = &node;
    action->trigger();
    EXPECT_FALSE(field->HasWorkingDefault());
}

} // namespace
} // namespace kestrum
