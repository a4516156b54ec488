#include "foundation/exceptions.h"
#include "model/constraint_text.h"
#include "model/db_constraint.h"
#include "model/fulltext_catalog.h"
#include "model/sql_index.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"

#include <QList>
#include <gtest/gtest.h>

using namespace kestrum;

namespace {

// Records what a constraint renders.
class RecordingSink : public TQFSQLStatementSink
{
public:
    struct Entry
    {
        QString text;
        TSQLStatementKind kind;
    };
    QList<Entry> entries;
    int clears = 0;

    void Clear() override
    {
        entries.clear();
        ++clears;
    }
    int Add(const QString &text, TSQLStatementKind kind) override
    {
        entries.append({text, kind});
        return int(entries.size()) - 1;
    }
};

class TestView : public TQFSQLTableViewBase
{
public:
    using TQFSQLTableViewBase::TQFSQLTableViewBase;
    QString ObjectTypeKeyword() const override { return QStringLiteral("VIEW"); }
};

TDBConstraint make(TConstraintKind kind, const QString &name, std::initializer_list<const char *> columns = {})
{
    TDBConstraint result(kind, name);
    for (const char *column : columns)
        result.AddColumn(QString::fromLatin1(column));
    return result;
}

QString createSQL(const TDBConstraint &constraint, const TQFSQLTableViewBase &owner, const TSQLScripter &scripter)
{
    RecordingSink sink;
    constraint.CreateSQL(owner, scripter, sink);
    EXPECT_EQ(sink.entries.size(), 1);
    EXPECT_EQ(sink.entries.value(0).kind, TSQLStatementKind::skCreateSubObject);
    return sink.entries.value(0).text;
}

QString dropSQL(const TDBConstraint &constraint, const TQFSQLTableViewBase &owner, const TSQLScripter &scripter)
{
    RecordingSink sink;
    sink.Add(QStringLiteral("left over"), TSQLStatementKind::skCreateObject);
    constraint.DropSQL(owner, scripter, sink);
    EXPECT_EQ(sink.clears, 1);
    EXPECT_EQ(sink.entries.size(), 1);
    EXPECT_EQ(sink.entries.value(0).kind, TSQLStatementKind::skDropSubObject);
    return sink.entries.value(0).text;
}

} // namespace

TEST(Constraints, GeneratedNames)
{
    struct Case
    {
        TDBConstraint constraint;
        const char *expected;
    };
    auto fk = make(TConstraintKind::ckForeignKey, QString(), {"CustomerId"});
    fk.SetReferencedTable(std::make_unique<TQFSQLObjectName>(QStringLiteral("dbo"), QStringLiteral("Customers")));
    auto fkWithoutTable = make(TConstraintKind::ckForeignKey, QString(), {"CustomerId"});
    auto xml = make(TConstraintKind::ckXmlIndex, QString(), {"ab"}); // 97 + 98 = 195
    auto wrapping = make(TConstraintKind::ckNone, QString(), {"ab"});
    wrapping.SetReferencedColumns(QStringList{QStringLiteral("c")}); // 195 + 99 = 294 -> 38
    const Case cases[] = {
        {make(TConstraintKind::ckPrimaryKey, QString(), {"Id"}), "PK_U_Orders_Id"},
        {make(TConstraintKind::ckPrimaryKey, QString(), {"Id", "Line"}), "PK_U_Orders_"},
        {make(TConstraintKind::ckUnique, QString(), {"Code"}), "UC_U_Orders_Code"},
        {make(TConstraintKind::ckIndex, QString(), {"Date"}), "IX_U_Orders_Date"},
        {make(TConstraintKind::ckDefault, QString()), "DF_U_Orders_"},
        {make(TConstraintKind::ckCheck, QString()), "CK_U_Orders_"},
        {fk, "FK_U_Orders_Customers_CustomerId"},
        {fkWithoutTable, "FK_U_Orders_NO_TABLE_CustomerId"},
        {xml, "ZZ_U_195"},
        {wrapping, "ZZ_U_38"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.constraint.GenerateName(QStringLiteral("Orders")), QString::fromLatin1(c.expected));
}

TEST(Constraints, CreateAndDropSQLForEveryKind)
{
    const auto v70 = TSQLScripter::Sql70();
    const TQFSQLTable orders(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("Orders")));

    auto pk = make(TConstraintKind::ckPrimaryKey, QStringLiteral("PK_Orders"), {"Id"});
    pk.IsClustered = true;
    auto unique = make(TConstraintKind::ckUnique, QStringLiteral("UC_Orders"), {"Code"});
    unique.Columns.SetOrder(0, TSortOrder::Desc);
    auto fk = make(TConstraintKind::ckForeignKey, QStringLiteral("FK_Orders_Customers"), {"CustomerId"});
    fk.SetReferencedTable(std::make_unique<TQFSQLObjectName>(QStringLiteral("sales"), QStringLiteral("Customers")));
    fk.SetReferencedColumns(QStringList{QStringLiteral("Id")});
    fk.SetOnDelete(TReferentialAction::raCascade);
    fk.ForReplication = false;
    auto check = make(TConstraintKind::ckCheck, QStringLiteral("CK_Amount"));
    check.SetCheckText(QStringLiteral("[Amount] > 0"));
    auto checkNfr = check;
    checkNfr.ForReplication = false;
    auto defaultConstraint = make(TConstraintKind::ckDefault, QStringLiteral("DF_Amount"));
    defaultConstraint.SetDefaultText(QStringLiteral("0"));
    defaultConstraint.SetColumnName(QStringLiteral("Amount"));
    auto index = make(TConstraintKind::ckIndex, QStringLiteral("IX_Date"), {"Date", "Id"});
    index.Columns.SetOrder(0, TSortOrder::Asc);
    auto uniqueIndex = make(TConstraintKind::ckIndex, QStringLiteral("IX_Code"), {"Code"});
    uniqueIndex.IsUnique = true;
    uniqueIndex.IsClustered = true;
    auto primaryXml = make(TConstraintKind::ckXmlIndex, QStringLiteral("PXML_Doc"), {"Doc"});
    primaryXml.IsPrimaryXml = true;
    auto secondaryXml = make(TConstraintKind::ckXmlIndex, QStringLiteral("XML_Doc_Path"), {"Doc"});
    secondaryXml.SetPrimaryXmlIndex(std::make_unique<TQFSQLObjectName>(QStringLiteral("PXML_Doc")));
    secondaryXml.SetXmlIndexFor(QStringLiteral("path"));

    struct Case
    {
        const TDBConstraint *constraint;
        const char *create, *drop;
    };
    const Case cases[] = {
        {&pk, "ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [PK_Orders] PRIMARY KEY CLUSTERED  ([Id])",
         "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [PK_Orders]"},
        {&unique, "ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [UC_Orders] UNIQUE NONCLUSTERED  ([Code] DESC)",
         "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [UC_Orders]"},
        {&fk,
         "ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [FK_Orders_Customers] FOREIGN KEY ([CustomerId]) REFERENCES "
         "[sales].[Customers] ([Id]) ON DELETE CASCADE NOT FOR REPLICATION",
         "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [FK_Orders_Customers]"},
        {&check, "ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [CK_Amount] CHECK ([Amount] > 0)",
         "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [CK_Amount]"},
        {&checkNfr, "ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [CK_Amount] CHECK NOT FOR REPLICATION ([Amount] > 0)",
         "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [CK_Amount]"},
        {&defaultConstraint, "ALTER TABLE [dbo].[Orders] ADD CONSTRAINT [DF_Amount] DEFAULT (0) FOR [Amount]",
         "ALTER TABLE [dbo].[Orders] DROP CONSTRAINT [DF_Amount]"},
        {&index, "CREATE NONCLUSTERED INDEX [IX_Date] ON [dbo].[Orders] ([Date] ASC,[Id])",
         "DROP INDEX [dbo].[Orders].[IX_Date]"},
        {&uniqueIndex, "CREATE UNIQUE CLUSTERED INDEX [IX_Code] ON [dbo].[Orders] ([Code])",
         "DROP INDEX [dbo].[Orders].[IX_Code]"},
        {&primaryXml, "CREATE PRIMARY XML INDEX [PXML_Doc] ON [dbo].[Orders] ([Doc])",
         "DROP INDEX [PXML_Doc] ON [dbo].[Orders]"},
        {&secondaryXml,
         "CREATE XML INDEX [XML_Doc_Path] ON [dbo].[Orders] ([Doc]) USING XML INDEX [PXML_Doc] FOR PATH",
         "DROP INDEX [XML_Doc_Path] ON [dbo].[Orders]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(createSQL(*c.constraint, orders, v70), QString::fromLatin1(c.create));
        EXPECT_EQ(dropSQL(*c.constraint, orders, v70), QString::fromLatin1(c.drop));
    }
}

TEST(Constraints, RenderingFollowsTheScripterAndOwner)
{
    const auto v65 = TSQLScripter::Sql65();
    const TQFSQLTable orders(TQFSQLObjectName(QStringLiteral("Orders")));
    auto pk = make(TConstraintKind::ckPrimaryKey, QStringLiteral("PK \"x\""), {"Id"});
    EXPECT_EQ(createSQL(pk, orders, v65),
              QStringLiteral("ALTER TABLE \"Orders\" ADD CONSTRAINT \"PK \"\"x\"\"\" PRIMARY KEY NONCLUSTERED  (\"Id\")"));

    const TestView view(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("vOrders")));
    auto index = make(TConstraintKind::ckIndex, QStringLiteral("IX_v"), {"Id"});
    index.IsUnique = index.IsClustered = true;
    EXPECT_EQ(createSQL(index, view, TSQLScripter::Sql2005()),
              QStringLiteral("CREATE UNIQUE CLUSTERED INDEX [IX_v] ON [dbo].[vOrders] ([Id])"));
    auto check = make(TConstraintKind::ckCheck, QStringLiteral("CK"));
    check.SetCheckText(QStringLiteral("1=1"));
    EXPECT_EQ(createSQL(check, view, TSQLScripter::Sql2005()),
              QStringLiteral("ALTER VIEW [dbo].[vOrders] ADD CONSTRAINT [CK] CHECK (1=1)"));

    // A name that tries to close its brackets stays inside them.
    auto hostile = make(TConstraintKind::ckIndex, QStringLiteral("x] ON t; DROP TABLE u --"), {"a]"});
    EXPECT_EQ(createSQL(hostile, orders, TSQLScripter::Sql70()),
              QStringLiteral("CREATE NONCLUSTERED INDEX [x]] ON t; DROP TABLE u --] ON [Orders] ([a]]])"));

    const TQFSQLTable unnamed;
    EXPECT_THROW(createSQL(pk, unnamed, v65), EQFInternalError);
    auto fkWithoutTable = make(TConstraintKind::ckForeignKey, QStringLiteral("FK"), {"a"});
    EXPECT_THROW(fkWithoutTable.ConstraintSQL(v65), EQFInternalError);
}

TEST(Constraints, WithOptionsInOldAndNewSyntax)
{
    using O = TQFSQLWithOption;
    struct Case
    {
        std::vector<std::pair<O, const char *>> options;
        const char *expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{{O::woPadIndex, ""}}, "PAD_INDEX"},
        {{{O::woIgnoreDupKey, ""}, {O::woPadIndex, ""}}, "PAD_INDEX,IGNORE_DUP_KEY"},
        {{{O::woFillFactor, "90"}}, "(FILLFACTOR = 90)"},
        // Inside parentheses a bare option must be written with its value.
        {{{O::woPadIndex, ""}, {O::woFillFactor, "90"}}, "(PAD_INDEX = ON,FILLFACTOR = 90)"},
        {{{O::woAllowPageLocks, "OFF"}, {O::woMaxDop, "2"}, {O::woSortInTempDB, "ON"}, {O::woDropExisting, ""}},
         "(DROP_EXISTING = ON,SORT_IN_TEMPDB = ON,MAXDOP = 2,ALLOW_PAGE_LOCKS = OFF)"},
        {{{O::woStatisticsNoRecompute, "ON"}, {O::woAllowRowLocks, "ON"}},
         "(STATISTICS_NORECOMPUTE = ON,ALLOW_ROW_LOCKS = ON)"},
        // Unrecognised and ONLINE options are not scripted; neither is a value that is no plain word.
        {{{O::woUnknown, "x"}, {O::woOnline, "ON"}}, ""},
        {{{O::woFillFactor, "90) ON [x]; DROP TABLE t --"}, {O::woPadIndex, ""}}, "PAD_INDEX"},
        // FILLFACTOR and MAXDOP mean nothing without a value.
        {{{O::woFillFactor, ""}, {O::woIgnoreDupKey, ""}}, "IGNORE_DUP_KEY"},
    };
    for (const auto &c : cases) {
        TDBConstraint index(TConstraintKind::ckIndex, QStringLiteral("IX"));
        for (const auto &[option, value] : c.options)
            index.SetOption(option, QString::fromLatin1(value));
        EXPECT_EQ(index.WithOptionsSQL(), QString::fromLatin1(c.expected));
    }
}

TEST(Constraints, ColumnListPutsIncludeBeforeWithAndFileGroupLast)
{
    auto index = make(TConstraintKind::ckIndex, QStringLiteral("IX"), {"a"});
    index.AddIncludedColumn(QStringLiteral("b"));
    index.AddIncludedColumn(QStringLiteral("c"));
    index.SetOption(TQFSQLWithOption::woFillFactor, QStringLiteral("80"));
    index.FileGroup = QStringLiteral("INDEXES");
    TSQLScripter scripter = TSQLScripter::Sql2005();
    EXPECT_EQ(index.ColumnListSQL(scripter), QStringLiteral("([a]) INCLUDE ([b],[c]) WITH (FILLFACTOR = 80)"));
    scripter.SetIncludeFileGroups(true, false);
    EXPECT_EQ(index.ColumnListSQL(scripter), QStringLiteral("([a]) INCLUDE ([b],[c]) WITH (FILLFACTOR = 80)"));
    scripter.SetIncludeFileGroups(true, true);
    EXPECT_EQ(index.ColumnListSQL(scripter),
              QStringLiteral("([a]) INCLUDE ([b],[c]) WITH (FILLFACTOR = 80) ON [INDEXES]"));
}

TEST(Constraints, CascadeSQLAndDescription)
{
    using A = TReferentialAction;
    struct Case
    {
        A onDelete, onUpdate;
        const char *sql, *description;
    };
    const Case cases[] = {
        {A::raNone, A::raNone, "", "Cascade None"},
        {A::raCascade, A::raCascade, "ON DELETE CASCADE ON UPDATE CASCADE", "Cascade Delete & Update"},
        {A::raCascade, A::raNone, "ON DELETE CASCADE", "Cascade Delete"},
        {A::raNone, A::raCascade, "ON UPDATE CASCADE", "Cascade Update"},
        {A::raSetNull, A::raNone, "ON DELETE SET NULL", "Set Null Delete"},
        {A::raNone, A::raSetDefault, "ON UPDATE SET DEFAULT", "Set Default Update"},
        {A::raSetDefault, A::raSetDefault, "ON DELETE SET DEFAULT ON UPDATE SET DEFAULT", "Set Default Delete & Update"},
        {A::raSetNull, A::raCascade, "ON DELETE SET NULL ON UPDATE CASCADE", "Set Null Delete & Cascade Update"},
    };
    for (const auto &c : cases) {
        TDBConstraint fk(TConstraintKind::ckForeignKey, QStringLiteral("FK"));
        fk.SetOnDelete(c.onDelete);
        fk.SetOnUpdate(c.onUpdate);
        EXPECT_EQ(fk.CascadeSQL(), QString::fromLatin1(c.sql));
        EXPECT_EQ(CascadeDescription(fk), QString::fromLatin1(c.description));
    }
}

TEST(Constraints, EffectiveOptionValues)
{
    using O = TQFSQLWithOption;
    struct Case
    {
        O option;
        bool present;
        const char *value, *effective;
    };
    const Case cases[] = {
        {O::woAllowRowLocks, true, "ON", ""},    {O::woAllowRowLocks, true, "on", ""},
        {O::woAllowRowLocks, true, "OFF", "OFF"}, {O::woAllowRowLocks, true, "", ""},
        {O::woPadIndex, true, "", "ON"},         {O::woPadIndex, true, "OFF", ""},
        {O::woPadIndex, true, "ON", "ON"},       {O::woPadIndex, false, "", ""},
        {O::woFillFactor, true, "0", ""},        {O::woFillFactor, true, "90", "90"},
        {O::woUnknown, true, "", ""},            {O::woUnknown, true, "x", "x"},
    };
    for (const auto &c : cases) {
        TQFSQLWithOptionList options;
        if (c.present)
            options.Set(c.option, QString::fromLatin1(c.value));
        EXPECT_EQ(options.EffectiveValue(c.option), QString::fromLatin1(c.effective))
            << int(c.option) << " = " << c.value;
    }

    TQFSQLWithOptionList options;
    options.Set(O::woPadIndex);
    options.Set(O::woAllowPageLocks, QStringLiteral("OFF"));
    options.Set(O::woAllowRowLocks, QStringLiteral("ON"));
    options.Set(O::woFillFactor, QStringLiteral("90")); // not part of the set
    TQFSQLWithOptionSet expected;
    expected.set(1).set(8);
    EXPECT_EQ(options.NonDefaultSet(), expected);
    EXPECT_EQ(options.OptionText(QStringLiteral("PAD_INDEX"), O::woPadIndex), QStringLiteral("PAD_INDEX"));
    EXPECT_EQ(options.OptionText(QStringLiteral("FILLFACTOR"), O::woFillFactor), QStringLiteral("FILLFACTOR = 90"));
    EXPECT_EQ(options.OptionText(QStringLiteral("MAXDOP"), O::woMaxDop), QString());
    EXPECT_EQ(options.IntValueOf(O::woFillFactor), 90);
    EXPECT_TRUE(options.HasValue(O::woFillFactor));
    EXPECT_FALSE(options.HasValue(O::woPadIndex));
    options.Set(O::woFillFactor, QStringLiteral("80"));
    EXPECT_EQ(options.Count(), 4);
    options.Remove(O::woFillFactor);
    EXPECT_FALSE(options.Has(O::woFillFactor));
}

// Equal lists share their items through the pool; changing one must leave the others as read.
TEST(Constraints, SharedOptionListsChangeAlone)
{
    using O = TQFSQLWithOption;
    const auto read = [] {
        TQFSQLWithOptionList list;
        list.Set(O::woPadIndex, QStringLiteral("OFF"));
        list.Set(O::woAllowRowLocks, QStringLiteral("ON"));
        return list;
    };
    TQFSQLWithOptionListPool pool;
    TQFSQLWithOptionList first = read(), second = read(), other;
    other.Set(O::woFillFactor, QStringLiteral("90"));
    for (TQFSQLWithOptionList *list : {&first, &second, &other})
        pool.Share(*list);
    EXPECT_EQ(&first.Items(), &second.Items());
    EXPECT_NE(&first.Items(), &other.Items());

    second.Set(O::woPadIndex, QStringLiteral("ON"));
    second.Remove(O::woAllowRowLocks);
    EXPECT_EQ(first.ValueOf(O::woPadIndex), QStringLiteral("OFF"));
    EXPECT_TRUE(first.Has(O::woAllowRowLocks));
    EXPECT_EQ(second.Count(), 1);
    EXPECT_FALSE(first == second);
    second.Set(O::woAllowRowLocks, QStringLiteral("ON"));
    second.Set(O::woPadIndex, QStringLiteral("OFF"));
    EXPECT_TRUE(first == second);
    second.Remove(O::woPadIndex);
    second.Remove(O::woAllowRowLocks);
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_TRUE(second == TQFSQLWithOptionList());
}

TEST(Constraints, DescriptionTexts)
{
    EXPECT_EQ(KindText(TConstraintKind::ckPrimaryKey), QStringLiteral("Primary Key"));
    EXPECT_EQ(KindText(TConstraintKind::ckForeignKey), QStringLiteral("Foreign Key"));
    EXPECT_EQ(KindText(TConstraintKind::ckUnique), QStringLiteral("Unique Constraint"));
    EXPECT_EQ(KindText(TConstraintKind::ckIndex), QStringLiteral("Index"));
    EXPECT_EQ(KindText(TConstraintKind::ckXmlIndex), QStringLiteral("?"));
    EXPECT_EQ(KindText(TConstraintKind::ckCheck), QStringLiteral("Check Constraint"));
    EXPECT_EQ(KindText(TConstraintKind::ckDefault), QStringLiteral("Default Constraint"));
    EXPECT_EQ(KindText(TConstraintKind(9)), QStringLiteral("?"));

    auto check = make(TConstraintKind::ckCheck, QStringLiteral("CK"));
    check.SetCheckText(QStringLiteral("[Amount] >= 0 AND [Amount] < 10"));
    EXPECT_EQ(ShortDescription(check), QStringLiteral("Check Constraint [Amount]..."));
    EXPECT_EQ(ShortDescription(make(TConstraintKind::ckUnique, QStringLiteral("U"))), QStringLiteral("Unique Constraint"));
    EXPECT_EQ(ReplicationText(check), QStringLiteral("on"));
    check.ForReplication = false;
    EXPECT_EQ(ReplicationText(check), QStringLiteral("off"));

    auto index = make(TConstraintKind::ckIndex, QStringLiteral("IX"), {"a", "b", "c"});
    index.Columns.SetOrder(0, TSortOrder::Desc);
    index.Columns.SetOrder(2, TSortOrder::Asc);
    EXPECT_EQ(ColumnsText(index, false, false), QStringLiteral("a, b, c"));
    EXPECT_EQ(ColumnsText(index, true, false), QStringLiteral("a DESC, b, c ASC"));
    EXPECT_EQ(ColumnsText(index, true, true), QStringLiteral("a DESC, b ASC, c ASC"));

    using O = TQFSQLWithOption;
    index.SetOption(O::woUnknown);
    index.SetOption(O::woPadIndex);
    index.SetOption(O::woIgnoreDupKey, QStringLiteral("OFF"));
    index.SetOption(O::woSortInTempDB, QStringLiteral("on"));
    index.SetOption(O::woAllowRowLocks, QStringLiteral("OFF"));
    index.SetOption(O::woAllowPageLocks, QStringLiteral("ON"));
    index.SetOption(O::woFillFactor, QStringLiteral("90"));
    index.SetOption(O::woMaxDop, QStringLiteral("0"));
    EXPECT_EQ(OptionsDescription(index),
              QStringLiteral("?unknown?, Pad Index, Sort In Temp DB, Allow Row Locks (OFF), Fill Factor = 90, Max DOP = 0"));
}

TEST(Constraints, SortOrders)
{
    EXPECT_EQ(SortOrderToWideString(TSortOrder::NotGiven), QString());
    EXPECT_EQ(SortOrderToWideString(TSortOrder::Desc), QStringLiteral("DESC"));
    try {
        SortOrderToWideString(TSortOrder(5));
        FAIL() << "no error raised";
    } catch (const EQFNotImplemented &error) {
        EXPECT_EQ(error.message(), QStringLiteral("SortOrderToWideString: Invalid sort order enum value: 5"));
    }
    EXPECT_EQ(SortOrderFromText(QStringLiteral("asc"), false), TSortOrder::Asc);
    EXPECT_EQ(SortOrderFromText(QStringLiteral("Desc"), false), TSortOrder::Desc);
    EXPECT_EQ(SortOrderFromText(QStringLiteral(","), true), TSortOrder::NotGiven);
    try {
        SortOrderFromText(QStringLiteral("UP"), false);
        FAIL() << "no error raised";
    } catch (const EQFInvalidParameterValue &error) {
        EXPECT_EQ(error.message(), QStringLiteral("SORT ORDER should be ASC or DESC, it was \"UP\""));
    }
}

TEST(Constraints, CopiesAreDeep)
{
    auto fk = make(TConstraintKind::ckForeignKey, QStringLiteral("FK"), {"a"});
    fk.IsUnnamed = true;
    fk.SetReferencedTable(std::make_unique<TQFSQLObjectName>(QStringLiteral("Customers")));
    fk.SetReferencedColumns(QStringList{QStringLiteral("Id")});
    fk.AddIncludedColumn(QStringLiteral("inc"));
    fk.SetOption(TQFSQLWithOption::woFillFactor, QStringLiteral("70"));
    fk.SetOnUpdate(TReferentialAction::raSetNull);

    TDBConstraint copy(fk);
    EXPECT_NE(copy.ReferencedTable(), fk.ReferencedTable());
    fk.Columns.SetName(0, QStringLiteral("changed"));
    fk.ReferencedTable()->Name = QStringLiteral("changed");
    fk.SetOption(TQFSQLWithOption::woFillFactor, QStringLiteral("10"));
    EXPECT_EQ(copy.Columns.NameAt(0), QStringLiteral("a"));
    EXPECT_EQ(copy.ReferencedTable()->Name, QStringLiteral("Customers"));
    EXPECT_EQ(copy.Options().ValueOf(TQFSQLWithOption::woFillFactor), QStringLiteral("70"));

    TDBConstraint assigned(TConstraintKind::ckCheck, QStringLiteral("other"));
    assigned.AddColumn(QStringLiteral("x"));
    assigned.Assign(copy);
    EXPECT_EQ(assigned.Kind, TConstraintKind::ckForeignKey);
    EXPECT_EQ(assigned.Name, QStringLiteral("FK"));
    EXPECT_TRUE(assigned.IsUnnamed);
    EXPECT_EQ(assigned.OnUpdate(), TReferentialAction::raSetNull);
    ASSERT_EQ(assigned.Columns.Count(), 1);
    EXPECT_EQ(assigned.Columns.NameAt(0), QStringLiteral("a"));
    EXPECT_EQ(assigned.IncludedColumns().Count(), 1);
    EXPECT_NE(assigned.ReferencedTable(), copy.ReferencedTable());
}

TEST(Indexes, EqualityIgnoresColumnOrder)
{
    TQFSQLIndex a, b;
    a.IndexKind = b.IndexKind = TQFSQLIndexKind::ikIndex;
    a.AddColumn(QStringLiteral("x"));
    a.AddColumn(QStringLiteral("Y"));
    b.AddColumn(QStringLiteral("Y"));
    b.AddColumn(QStringLiteral("x"));
    EXPECT_TRUE(a.Equals(b));
    b.Columns.At(0)->ColumnName = QStringLiteral("y");
    EXPECT_FALSE(a.Equals(b)); // names compared exactly
    b.Columns.At(0)->ColumnName = QStringLiteral("Y");
    b.IsUnnamed = true;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_EQ(a.DisplayName(), QStringLiteral("<< full-text index >>"));
    EXPECT_EQ(a.KindText(), QStringLiteral("Index"));
    EXPECT_EQ(IndexKindText(TQFSQLIndexKind::ikFullText), QStringLiteral("Fulltext Index"));
    EXPECT_EQ(IndexKindText(TQFSQLIndexKind(9)), QStringLiteral("???"));

    TQFSQLFullTextIndex f1, f2;
    EXPECT_EQ(f1.IndexKind, TQFSQLIndexKind::ikFullText);
    EXPECT_TRUE(f1.IsUnnamed);
    f1.AddFullTextColumn(QStringLiteral("Notes"), QString(), QStringLiteral("1033"));
    f2.AddFullTextColumn(QStringLiteral("Notes"));
    f1.Catalog = f2.Catalog = QStringLiteral("Cat");
    EXPECT_TRUE(f1.Equals(f2));
    f2.ChangeTracking = QStringLiteral("AUTO");
    EXPECT_FALSE(f1.Equals(f2));
    f2.ChangeTracking.clear();
    f2.Catalog = QStringLiteral("cat");
    EXPECT_FALSE(f1.Equals(f2)); // exact
    TQFSQLIndex plain;
    plain.IndexKind = TQFSQLIndexKind::ikFullText;
    plain.IsUnnamed = true;
    plain.AddColumn(QStringLiteral("Notes"));
    EXPECT_FALSE(f1.Equals(plain));
}

TEST(Indexes, FullTextCatalogEquality)
{
    TQFSQLFullTextCatalog a(TQFSQLObjectName(QStringLiteral("Docs"))), b(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("DOCS")));
    a.Path = QStringLiteral("C:\\FT");
    b.Path = QStringLiteral("c:\\ft");
    a.Owner = QStringLiteral("dbo");
    b.Owner = QStringLiteral("DBO");
    EXPECT_TRUE(a.Equals(b));
    b.AccentSensitive = true;
    EXPECT_FALSE(a.Equals(b));
    b.AccentSensitive = false;
    b.ObjectName->Name = QStringLiteral("Other");
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(nullptr));
    auto copy = TQFSQLBaseObject::CopyOf(&a);
    auto *copied = dynamic_cast<TQFSQLFullTextCatalog *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->Equals(a));
}
