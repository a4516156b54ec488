#include "foundation/exceptions.h"
#include "model/column_refs.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"
#include "model/user_types.h"

#include <gtest/gtest.h>
#include <typeinfo>

using namespace kestrum;

namespace {

std::unique_ptr<TQFSQLField> field(const QString &name, TSQLFieldType code = TSQLFieldType::ftInteger,
                                   TNullability nullability = TNullability::NotStated)
{
    auto result = std::make_unique<TQFSQLField>(name);
    result->TypeCode = code;
    result->Nullability = nullability;
    return result;
}

std::unique_ptr<TDBConstraint> constraint(TConstraintKind kind, const QString &name)
{
    return std::make_unique<TDBConstraint>(kind, name);
}

TQFSQLTable table(const QString &name)
{
    return TQFSQLTable(TQFSQLObjectName(name));
}

} // namespace

TEST(Tables, AddConstraintKeepsTheFirstOfANameWhateverItsCase)
{
    TQFSQLTable orders = table(QStringLiteral("Orders"));
    EXPECT_NE(orders.AddConstraint(constraint(TConstraintKind::ckPrimaryKey, QStringLiteral("PK_Orders"))), nullptr);
    EXPECT_EQ(orders.AddConstraint(constraint(TConstraintKind::ckUnique, QStringLiteral("pk_orders"))), nullptr);
    ASSERT_EQ(orders.ConstraintCount(), 1);
    EXPECT_EQ(orders.ConstraintAt(0)->Kind, TConstraintKind::ckPrimaryKey);
    EXPECT_EQ(orders.ConstraintByName(QStringLiteral("PK_Orders")), orders.ConstraintAt(0));
    EXPECT_EQ(orders.ConstraintByName(QStringLiteral("pk_orders")), nullptr); // exact match only
    EXPECT_EQ(orders.ObjectTypeKeyword(), QStringLiteral("TABLE"));
}

TEST(Tables, AddDefaultConstraint)
{
    TQFSQLTable orders = table(QStringLiteral("Orders"));
    orders.AddField(field(QStringLiteral("Amount")));
    orders.FieldAt(0)->IsInlineDefault = true;

    TDBConstraint defaultConstraint(TConstraintKind::ckDefault, QStringLiteral("DF_Orders_Amount"));
    defaultConstraint.SetColumnName(QStringLiteral("AMOUNT"));
    defaultConstraint.SetDefaultText(QStringLiteral("(0)"));
    orders.AddDefaultConstraint(defaultConstraint);
    const TQFSQLField *amount = orders.FieldAt(0);
    EXPECT_EQ(amount->DefaultName(), QStringLiteral("DF_Orders_Amount"));
    EXPECT_EQ(amount->DefaultValue(), QStringLiteral("(0)"));
    EXPECT_FALSE(amount->IsInlineDefault);

    defaultConstraint.SetColumnName(QStringLiteral("Missing"));
    try {
        orders.AddDefaultConstraint(defaultConstraint);
        FAIL() << "no error raised";
    } catch (const EQFInternalError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Unable to find field \"Missing\" in table \"Orders\""));
    }
    try {
        orders.AddDefaultConstraint(TDBConstraint(TConstraintKind::ckCheck, QStringLiteral("CK")));
        FAIL() << "no error raised";
    } catch (const EQFInternalError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Unable to add default constraint to table structure because it was the wrong type"));
    }
}

TEST(Tables, FieldByNameFindsTheFirstMatchInSmallAndLargeTables)
{
    for (int count : {3, 40, 2000}) {
        TQFSQLTable wide = table(QStringLiteral("Wide"));
        for (int i = 0; i < count; ++i)
            wide.AddField(field(QStringLiteral("Col%1").arg(i)));
        wide.AddField(field(QStringLiteral("col1"))); // same name in other case: the first wins
        EXPECT_EQ(wide.FieldByName(QStringLiteral("COL1")), wide.FieldAt(1)) << count;
        EXPECT_EQ(wide.FieldByName(QStringLiteral("col%1").arg(count - 1)), wide.FieldAt(count - 1)) << count;
        EXPECT_EQ(wide.FieldByName(QStringLiteral("Nope")), nullptr) << count;
        // Columns added after the first lookup are found too.
        wide.AddField(field(QStringLiteral("Late")));
        EXPECT_EQ(wide.FieldByName(QStringLiteral("late")), wide.FieldAt(wide.FieldCount() - 1)) << count;
        // A renamed column is found by its new name at once.
        wide.RenameField(*wide.FieldAt(0), QStringLiteral("Renamed"));
        EXPECT_EQ(wide.FieldByName(QStringLiteral("renamed")), wide.FieldAt(0)) << count;
        EXPECT_EQ(wide.FieldByName(QStringLiteral("Col0")), nullptr) << count;
        // Removing a column leaves the later ones at their new positions.
        wide.TakeField(0);
        EXPECT_EQ(wide.FieldByName(QStringLiteral("Col2")), wide.FieldAt(1)) << count;
    }
}

TEST(Tables, FieldByNameKeepsUnicodeNamesApart)
{
    TQFSQLTable t = table(QStringLiteral("T"));
    for (int i = 0; i < 20; ++i)
        t.AddField(field(QString(QChar(0x4E00 + i))));
    EXPECT_EQ(t.FieldByName(QString(QChar(0x4E05))), t.FieldAt(5));
    EXPECT_EQ(t.FieldByName(QStringLiteral("?")), nullptr);
}

TEST(Tables, SameFieldsAndTableTypes)
{
    TQFSQLTable a = table(QStringLiteral("A")), b = table(QStringLiteral("B"));
    a.AddField(field(QStringLiteral("Id")));
    a.AddField(field(QStringLiteral("Name"), TSQLFieldType::ftVarChar));
    b.AddField(field(QStringLiteral("NAME"), TSQLFieldType::ftVarChar));
    EXPECT_TRUE(a.SameFields(b)); // every column of b is in a
    EXPECT_FALSE(b.SameFields(a));
    b.FieldAt(0)->Length = 20;
    EXPECT_FALSE(a.SameFields(b));

    TQFSQLTableType result1, result2;
    EXPECT_EQ(result1.TypeCode, TSQLFieldType::ftTable);
    result1.Table.AddField(field(QStringLiteral("Id")));
    result1.Table.AddField(field(QStringLiteral("Total"), TSQLFieldType::ftMoney));
    result2.Table.AddField(field(QStringLiteral("total"), TSQLFieldType::ftMoney));
    EXPECT_TRUE(result1.Equals(result2));
    EXPECT_FALSE(result2.Equals(result1));
    EXPECT_FALSE(result1.Equals(TQFSQLType()));
}

TEST(Tables, FieldsNeedingValues)
{
    struct Column
    {
        const char *name;
        bool identity;
        TNullability nullability;
        bool hasDefault, hasWorkingDefault;
    };
    using N = TNullability;
    const Column sourceColumns[] = {
        {"NewIdentity", true, N::NotNull, false, false},  // listed: new identity
        {"NewNotNull", false, N::NotNull, false, false},  // listed
        {"NewDefaulted", false, N::NotNull, true, false}, // has a default
        {"NewWorking", false, N::NotNull, false, true},   // has a working default
        {"NewNullable", false, N::Null, false, false},
        {"BecomesNotNull", false, N::NotNull, false, false}, // listed: target allows NULL
        {"StaysNotNull", false, N::NotNull, false, false},
        {"OldIdentity", true, N::NotNull, false, false},
    };
    TQFSQLTable source = table(QStringLiteral("T")), target = table(QStringLiteral("T"));
    for (const auto &c : sourceColumns) {
        auto column = field(QString::fromLatin1(c.name), TSQLFieldType::ftInteger, c.nullability);
        column->IsIdentity = c.identity;
        if (c.hasDefault)
            column->SetDefaultValue(QStringLiteral("(0)"));
        if (c.hasWorkingDefault)
            column->SetWorkingDefault(5);
        source.AddField(std::move(column));
    }
    target.AddField(field(QStringLiteral("becomesnotnull"), TSQLFieldType::ftInteger, N::Null));
    target.AddField(field(QStringLiteral("StaysNotNull"), TSQLFieldType::ftInteger, N::NotNull));
    target.AddField(field(QStringLiteral("OldIdentity"), TSQLFieldType::ftInteger, N::Null));

    std::vector<TQFSQLField *> needing;
    TQFSQLTable::FieldsNeedingValues(source, &target, needing);
    QStringList names;
    for (auto *f : needing)
        names.append(f->Name);
    EXPECT_EQ(names, (QStringList{"NewIdentity", "NewNotNull", "BecomesNotNull"}));

    needing.clear();
    TQFSQLTable::FieldsNeedingValues(source, nullptr, needing);
    EXPECT_EQ(needing.size(), 5u); // a new table: identities and NOT NULL columns without defaults

    std::vector<std::pair<TQFSQLField *, TQFSQLField *>> working;
    source.FieldAt(5)->SetWorkingDefault(QStringLiteral("'x'"));
    TQFSQLTable::FieldsWithWorkingDefaults(source, &target, working);
    ASSERT_EQ(working.size(), 2u);
    EXPECT_EQ(working[0].first->Name, QStringLiteral("NewWorking"));
    EXPECT_EQ(working[0].second, nullptr);
    EXPECT_EQ(working[1].first->Name, QStringLiteral("BecomesNotNull"));
    EXPECT_EQ(working[1].second, target.FieldAt(0));
}

TEST(Tables, ComputedColumnReferences)
{
    TQFSQLTable t = table(QStringLiteral("T"));
    auto total = field(QStringLiteral("Total"));
    total->IsComputed = true;
    total->EditComputedDefinition().AddFunctionName(QStringLiteral("dbo.fnTax"));
    total->EditComputedDefinition().AddFunctionName(QStringLiteral("DBO.FNTAX"));
    total->EditComputedDefinition().AddFunctionName(QStringLiteral("isnull"));
    t.AddField(std::move(total));
    t.AddField(field(QStringLiteral("Plain")));
    QStringList functions;
    t.ComputedColumnReferences(functions);
    EXPECT_EQ(functions, (QStringList{"dbo.fnTax", "isnull"}));
}

TEST(Tables, CopiesAreDeep)
{
    TQFSQLTable original = table(QStringLiteral("Orders"));
    original.FileGroup = QStringLiteral("PRIMARY");
    original.SetTextImageFileGroup(QStringLiteral("TEXTS"));
    auto computed = field(QStringLiteral("Total"));
    computed->IsComputed = true;
    computed->EditComputedDefinition().Text = QStringLiteral("([a]+[b])");
    computed->SetIdentitySeed(QStringLiteral("100"));
    original.AddField(std::move(computed));
    auto pk = constraint(TConstraintKind::ckPrimaryKey, QStringLiteral("PK_Orders"));
    pk->AddColumn(QStringLiteral("Id"));
    original.AddConstraint(std::move(pk));
    auto fullText = std::make_unique<TQFSQLFullTextIndex>();
    fullText->Catalog = QStringLiteral("Cat");
    fullText->AddFullTextColumn(QStringLiteral("Notes"), QString(), QStringLiteral("1033"));
    original.AddIndex(std::move(fullText));

    const TQFSQLTable copy(original);
    EXPECT_NE(copy.FieldAt(0), original.FieldAt(0));
    EXPECT_EQ(copy.FieldAt(0)->ComputedDefinition().Text, QStringLiteral("([a]+[b])"));
    EXPECT_EQ(copy.FieldAt(0)->IdentitySeed(), QStringLiteral("100"));
    EXPECT_NE(copy.ConstraintAt(0), original.ConstraintAt(0));
    auto *copiedIndex = dynamic_cast<TQFSQLFullTextIndex *>(copy.IndexAt(0));
    ASSERT_NE(copiedIndex, nullptr);
    EXPECT_EQ(copiedIndex->Catalog, QStringLiteral("Cat"));
    ASSERT_NE(dynamic_cast<TQFSQLFullTextIndexColumn *>(copiedIndex->Columns.At(0)), nullptr);
    EXPECT_EQ(copy.FileGroup, QStringLiteral("PRIMARY"));
    EXPECT_NE(copy.ObjectName.get(), original.ObjectName.get());
    original.FieldAt(0)->Name = QStringLiteral("Changed");
    EXPECT_EQ(copy.FieldAt(0)->Name, QStringLiteral("Total"));
    original.ConstraintAt(0)->Columns.SetName(0, QStringLiteral("Changed"));
    EXPECT_EQ(copy.ConstraintAt(0)->Columns.NameAt(0), QStringLiteral("Id"));

    // AssignFrom adds copies to what the table already holds.
    TQFSQLTable target = table(QStringLiteral("Target"));
    target.AddField(field(QStringLiteral("Existing")));
    target.AssignFrom(copy);
    EXPECT_EQ(target.FieldCount(), 2);
    EXPECT_EQ(target.ConstraintCount(), 1);
    EXPECT_EQ(target.IndexCount(), 1);
    EXPECT_EQ(target.TextImageFileGroup(), QStringLiteral("TEXTS"));
    EXPECT_EQ(target.BareName(), QStringLiteral("Target"));
    EXPECT_EQ(target.FieldByName(QStringLiteral("total")), target.FieldAt(1));

    // Assign replaces everything.
    target.Assign(copy);
    EXPECT_EQ(target.FieldCount(), 1);
    EXPECT_EQ(target.BareName(), QStringLiteral("Orders"));
}

TEST(Tables, UserDefinedTypesCopyTheirTableType)
{
    TQFSQLUDDT type(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("OrderLines")));
    type.Kind = TUDDTKind::ukTable;
    type.TypeTable = std::make_unique<TQFSQLTable>();
    type.TypeTable->AddField(field(QStringLiteral("Line")));
    auto copy = TQFSQLBaseObject::CopyOf(&type);
    auto *copiedType = dynamic_cast<TQFSQLUDDT *>(copy.get());
    ASSERT_NE(copiedType, nullptr);
    ASSERT_TRUE(copiedType->TypeTable);
    EXPECT_NE(copiedType->TypeTable.get(), type.TypeTable.get());
    EXPECT_EQ(copiedType->TypeTable->FieldAt(0)->Name, QStringLiteral("Line"));
    EXPECT_EQ(copiedType->Kind, TUDDTKind::ukTable);
}

TEST(Tables, EveryModelClassClonesToItsOwnType)
{
    std::vector<std::unique_ptr<TQFSQLObjectWithProperties>> objects;
    objects.push_back(std::make_unique<TQFSQLType>());
    objects.push_back(std::make_unique<TQFSQLField>());
    objects.push_back(std::make_unique<TQFSQLTableType>());
    objects.push_back(std::make_unique<TQFSQLTable>());
    objects.push_back(std::make_unique<TQFSQLUDDT>());
    objects.push_back(std::make_unique<TQFSQLConstraint>());
    objects.push_back(std::make_unique<TDBConstraint>());
    objects.push_back(std::make_unique<TQFSQLIndex>());
    objects.push_back(std::make_unique<TQFSQLFullTextIndex>());
    for (const auto &object : objects) {
        auto copy = object->Clone();
        EXPECT_EQ(typeid(*copy), typeid(*object)) << typeid(*object).name();
    }
}

TEST(Tables, ColumnReferenceQuotedText)
{
    const auto v70 = TSQLScripter::Sql70();
    EXPECT_EQ(TQFSQLTableColumnRef(QString(), QStringLiteral("Orders"), QStringLiteral("Amount")).QuotedText(v70),
              QStringLiteral("[Orders].[Amount]"));
    EXPECT_EQ(TQFSQLTableColumnRef(QStringLiteral("sales"), QStringLiteral("Orders"), QStringLiteral("A]b")).QuotedText(v70),
              QStringLiteral("[sales].[Orders].[A]]b]"));
}
