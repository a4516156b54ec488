#include "transform/working_defaults.h"

#include "compare/result_tree.h"
#include "model/script_operation.h"
#include "model/sql_field.h"
#include "model/sql_table.h"
#include "transform/table_sql.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace kestrum {
namespace {

std::unique_ptr<TQFSQLField> column(const QString &name, TSQLFieldType type, TNullability nullability,
                                    int length = 0)
{
    auto field = std::make_unique<TQFSQLField>(name);
    field->TypeCode = type;
    field->Nullability = nullability;
    field->Length = length;
    return field;
}

TEST(WorkingDefaults, ColumnsNeedingDefaults)
{
    using N = TNullability;
    TQFSQLTable target(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    target.AddField(column(QStringLiteral("Id"), TSQLFieldType::ftInteger, N::NotNull));
    target.AddField(column(QStringLiteral("BecomesRequired"), TSQLFieldType::ftInteger, N::Null));
    target.AddField(column(QStringLiteral("StaysOptional"), TSQLFieldType::ftInteger, N::Null));
    target.AddField(column(QStringLiteral("RequiredWithDefault"), TSQLFieldType::ftInteger, N::Null));

    TQFSQLTable source(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("T")));
    source.AddField(column(QStringLiteral("Id"), TSQLFieldType::ftInteger, N::NotNull));
    source.AddField(column(QStringLiteral("BecomesRequired"), TSQLFieldType::ftInteger, N::NotNull));
    source.AddField(column(QStringLiteral("StaysOptional"), TSQLFieldType::ftInteger, N::Null));
    source.AddField(column(QStringLiteral("RequiredWithDefault"), TSQLFieldType::ftInteger, N::NotNull))
        ->SetDefaultValue(QStringLiteral("(0)"));
    source.AddField(column(QStringLiteral("NewRequired"), TSQLFieldType::ftVarChar, N::NotNull, 10));
    source.AddField(column(QStringLiteral("NewOptional"), TSQLFieldType::ftVarChar, N::Null, 10));
    source.AddField(column(QStringLiteral("NewWithDefault"), TSQLFieldType::ftInteger, N::NotNull))
        ->SetDefaultValue(QStringLiteral("(1)"));
    // A new identity column is numbered by the server: no value is asked for it.
    TQFSQLField *identity = source.AddField(column(QStringLiteral("NewIdentity"), TSQLFieldType::ftInteger, N::NotNull));
    identity->IsIdentity = true;
    TQFSQLField *given = source.AddField(column(QStringLiteral("NewGiven"), TSQLFieldType::ftInteger, N::NotNull));
    given->SetWorkingDefault(5);

    QStringList names;
    for (const TQFSQLField *field : GetColumnsNeedingDefaults(source, target))
        names << field->Name;
    EXPECT_EQ(names, QStringList({QStringLiteral("BecomesRequired"), QStringLiteral("NewRequired")}));

    // Once given, a value is not asked for again; clearing asks again.
    source.FieldByName(QStringLiteral("NewRequired"))->SetWorkingDefault(QStringLiteral("'x'"));
    EXPECT_EQ(GetColumnsNeedingDefaults(source, target).size(), 1u);
    EXPECT_EQ(ClearColumnWorkingDefaults(source, &target), 2);
    EXPECT_EQ(GetColumnsNeedingDefaults(source, target).size(), 3u);
}

TEST(WorkingDefaults, ConvertsTypedTextByColumnType)
{
    struct Case
    {
        TSQLFieldType type;
        QString text;
        QString sql; // the working default as the change script writes it; empty: invalid
    };
    const Case cases[] = {
        {TSQLFieldType::ftVarChar, QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {TSQLFieldType::ftChar, QString(), QStringLiteral("''")},
        {TSQLFieldType::ftText, QStringLiteral("a''b"), QStringLiteral("'a''''b'")},
        {TSQLFieldType::ftNVarChar, QStringLiteral("Zoë's"), QStringLiteral("N'Zoë''s'")},
        {TSQLFieldType::ftNChar, QStringLiteral("x"), QStringLiteral("N'x'")},
        {TSQLFieldType::ftMoney, QStringLiteral("12.5"), QStringLiteral("12.5")},
        {TSQLFieldType::ftDecimal, QStringLiteral(" 0.125 "), QStringLiteral("0.125")},
        {TSQLFieldType::ftFloat, QStringLiteral("1e3"), QStringLiteral("1000")},
        {TSQLFieldType::ftInteger, QStringLiteral("42"), QStringLiteral("42")},
        {TSQLFieldType::ftBit, QStringLiteral("1"), QStringLiteral("1")},
        {TSQLFieldType::ftBigInt, QStringLiteral("9000000000"), QStringLiteral("9000000000")},
        {TSQLFieldType::ftInteger, QStringLiteral("abc"), QString()},
        {TSQLFieldType::ftInteger, QStringLiteral("9000000000"), QString()},
        {TSQLFieldType::ftMoney, QStringLiteral("ten"), QString()},
        {TSQLFieldType::ftDateTime, QStringLiteral("2024-03-01"), QStringLiteral("'2024-03-01T00:00:00.000'")},
        {TSQLFieldType::ftSmallDateTime, QStringLiteral("2024-03-01 14:30"),
         QStringLiteral("'2024-03-01T14:30:00.000'")},
        {TSQLFieldType::ftDateTime2, QStringLiteral("2024-03-01T14:30:05.250"),
         QStringLiteral("'2024-03-01T14:30:05.250'")},
        {TSQLFieldType::ftDateTime, QStringLiteral("not a date"), QString()},
        {TSQLFieldType::ftUniqueIdentifier, QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
         QStringLiteral("'6F9619FF-8B86-D011-B42D-00C04FC964FF'")},
        // A user-defined type takes the text as an expression.
        {TSQLFieldType::ftUnknown, QStringLiteral("getdate()"), QStringLiteral("getdate()")},
    };
    for (const Case &c : cases) {
        TQFSQLField field(QStringLiteral("C"));
        field.TypeCode = c.type;
        QString error;
        const QVariant value = TWorkingDefaultsGrid::ConvertText(field, c.text, error);
        SCOPED_TRACE(c.text.toStdString());
        if (c.sql.isEmpty()) {
            EXPECT_FALSE(value.isValid());
            EXPECT_FALSE(error.isEmpty());
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(WorkingDefaultSQL(value), c.sql);
        }
    }
}

TEST(WorkingDefaults, ApplyKeepsGoodRowsAndReportsBadOnes)
{
    TQFSQLTable table(TQFSQLObjectName(QStringLiteral("Orders")));
    TQFSQLField *count = table.AddField(column(QStringLiteral("Count"), TSQLFieldType::ftInteger, TNullability::NotNull));
    TQFSQLField *name = table.AddField(column(QStringLiteral("Name"), TSQLFieldType::ftVarChar, TNullability::NotNull, 20));
    count->SetWorkingDefault(7);

    TWorkingDefaultsGrid grid;
    grid.AddColumn(table, *count);
    grid.AddColumn(table, *name);
    EXPECT_EQ(grid.Row(0).TableName, QStringLiteral("Orders"));
    EXPECT_EQ(grid.Row(0).TypeText, QStringLiteral("Integer"));
    EXPECT_EQ(grid.Row(0).Text, QStringLiteral("7"));
    EXPECT_EQ(grid.Row(1).TypeText, QStringLiteral("VarChar(20)"));

    grid.SetText(0, QStringLiteral("abc"));
    grid.SetText(1, QString());
    const QStringList errors = grid.ApplyValues();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Orders.Count: "))) << errors[0].toStdString();
    // The bad row keeps its previous value; the good one takes the new one.
    EXPECT_EQ(count->WorkingDefault().toInt(), 7);
    EXPECT_EQ(name->WorkingDefault().toString(), QStringLiteral("''"));
    EXPECT_EQ(TWorkingDefaultsGrid::InvalidDefaultsMessage(errors),
              QStringLiteral("Some defaults were invalid:\r\n\r\n") + errors[0] + QStringLiteral("\r\n"));
}

TEST(WorkingDefaults, AutomaticValues)
{
    struct Case
    {
        QString typeText;
        QString value;
        bool unhandled;
    };
    const Case cases[] = {
        {QStringLiteral("VarChar(10)"), QString(), false},  {QStringLiteral("Char(2)"), QString(), false},
        {QStringLiteral("Numeric(9,2)"), QStringLiteral("1"), false},
        {QStringLiteral("Integer"), QStringLiteral("1"), false},
        {QStringLiteral("DateTime"), QStringLiteral("2001-01-01"), false},
        {QStringLiteral("Bit"), QStringLiteral("1"), true},  {QStringLiteral("NVarChar(5)"), QStringLiteral("1"), true},
    };
    for (const Case &c : cases) {
        bool unhandled = false;
        EXPECT_EQ(TWorkingDefaultsGrid::AutoDefaultText(c.typeText, unhandled), c.value) << c.typeText.toStdString();
        EXPECT_EQ(unhandled, c.unhandled) << c.typeText.toStdString();
    }
}

TEST(WorkingDefaults, UnattendedProvider)
{
    TQFSQLTable table(TQFSQLObjectName(QStringLiteral("T")));
    TQFSQLField *flag = table.AddField(column(QStringLiteral("Flag"), TSQLFieldType::ftBit, TNullability::NotNull));
    TQFSQLField *when = table.AddField(column(QStringLiteral("When"), TSQLFieldType::ftDateTime, TNullability::NotNull));

    TWorkingDefaultsGrid grid;
    grid.AddColumn(table, *flag);
    grid.AddColumn(table, *when);

    // Without -autodefaults nobody can answer: the generation ends, naming the columns.
    TUnattendedWorkingDefaults refusing(false);
    try {
        refusing.SupplyWorkingDefaults(grid);
        FAIL() << "no abort";
    } catch (const EQFWorkingDefaultsAborted &e) {
        EXPECT_TRUE(e.message().startsWith(WorkingDefaultsAbortText()));
        EXPECT_TRUE(e.message().contains(QStringLiteral("T.Flag (Bit)")));
    }
    EXPECT_FALSE(flag->HasWorkingDefault());

    QStringList messages;
    TUnattendedWorkingDefaults accepting(true, [&](const QString &text) { messages << text; });
    EXPECT_TRUE(accepting.SupplyWorkingDefaults(grid));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Type not handled by autodefaults option: Bit")});
    EXPECT_EQ(flag->WorkingDefault().toInt(), 1);
    EXPECT_EQ(WorkingDefaultSQL(when->WorkingDefault()), QStringLiteral("'2001-01-01T00:00:00.000'"));

    // A value the automatic defaults cannot convert ends the generation with the message.
    TQFSQLField *amount =
        table.AddField(column(QStringLiteral("Stamp"), TSQLFieldType::ftSmallDateTime, TNullability::NotNull));
    grid.ClearRows();
    grid.AddColumn(table, *amount);
    try {
        accepting.SupplyWorkingDefaults(grid);
        FAIL() << "no error";
    } catch (const EQFKestrumGeneral &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Some defaults were invalid:\r\n\r\nT.Stamp: ")))
            << e.message().toStdString();
    }
}

TEST(WorkingDefaults, AskOnceForAllTables)
{
    TQFSQLTable target1(TQFSQLObjectName(QStringLiteral("A"))), source1(TQFSQLObjectName(QStringLiteral("A")));
    TQFSQLTable target2(TQFSQLObjectName(QStringLiteral("B"))), source2(TQFSQLObjectName(QStringLiteral("B")));
    source1.AddField(column(QStringLiteral("X"), TSQLFieldType::ftInteger, TNullability::NotNull));
    source2.AddField(column(QStringLiteral("Y"), TSQLFieldType::ftInteger, TNullability::NotNull));

    struct Counting : TWorkingDefaultsProvider
    {
        int calls = 0;
        int rows = 0;
        bool answer = true;
        bool SupplyWorkingDefaults(TWorkingDefaultsGrid &grid) override
        {
            ++calls;
            rows = grid.RowCount();
            for (int i = 0; i < grid.RowCount(); ++i)
                grid.SetText(i, QStringLiteral("3"));
            grid.ApplyValues();
            return answer;
        }
    } provider;
    const std::vector<std::pair<const TQFSQLTable *, const TQFSQLTable *>> pairs = {{&source1, &target1},
                                                                                    {&source2, &target2}};
    AskWorkingDefaults(pairs, &provider);
    EXPECT_EQ(provider.calls, 1);
    EXPECT_EQ(provider.rows, 2);
    // Nothing left to ask: no second form.
    AskWorkingDefaults(pairs, &provider);
    EXPECT_EQ(provider.calls, 1);

    ClearColumnWorkingDefaults(source1, &target1);
    provider.answer = false;
    try {
        AskWorkingDefaults(pairs, &provider);
        FAIL() << "no abort";
    } catch (const EQFWorkingDefaultsAborted &e) {
        EXPECT_EQ(e.message(), QStringLiteral("User aborted operation - didn't supply working defaults"));
    }
}

TEST(WorkingDefaults, ClearForNodes)
{
    TQFSQLTable source(TQFSQLObjectName(QStringLiteral("T"))), target(TQFSQLObjectName(QStringLiteral("T")));
    TQFSQLField *a = source.AddField(column(QStringLiteral("A"), TSQLFieldType::ftInteger, TNullability::NotNull));
    TQFSQLField *b = target.AddField(column(QStringLiteral("A"), TSQLFieldType::ftInteger, TNullability::Null));
    TScriptOperation sourceOperation, targetOperation;
    sourceOperation.Object = &source;
    targetOperation.Object = &target;

    TCompareResultTree tree;
    TCompareTreeNode *tables = tree.Group(TCompareNodeType::Tables);
    ASSERT_TRUE(tables);
    TTreeViewCompareResultData data;
    data.NodeKind = TCompareNodeKind::Object;
    data.NodeType = TCompareNodeType::Table;
    data.SourceOperation = &sourceOperation;
    data.TargetOperation = &targetOperation;
    TCompareTreeNode *node = tables->AddChild(QStringLiteral("dbo.T"), 0, 0, data);

    const auto fill = [&] {
        a->SetWorkingDefault(1);
        b->SetWorkingDefault(2);
    };
    fill();
    EXPECT_EQ(ClearWorkingDefaultsForNode(*node), 2);
    EXPECT_FALSE(a->HasWorkingDefault());
    EXPECT_FALSE(b->HasWorkingDefault());
    fill();
    EXPECT_EQ(ClearWorkingDefaultsForNode(*tables), 2);
    fill();
    EXPECT_EQ(ClearWorkingDefaultsForNode(tree.Root()), 2);
    fill();
    EXPECT_EQ(ClearWorkingDefaultsForNode(*tree.Group(TCompareNodeType::Views)), 0);
    EXPECT_TRUE(a->HasWorkingDefault());
}

} // namespace
} // namespace kestrum
