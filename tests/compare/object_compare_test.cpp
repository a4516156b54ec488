#include "compare/object_compare.h"
#include "compare/property_compare.h"
#include "compare/view_compare.h"
#include "compare_support.h"
#include "model/user_types.h"
#include "table_script_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using St = TItemEqualStatus;

TEST(CompareProperties, EqualBecomesExtPropsDifferAndOtherStatusesStay)
{
    TQFSQLView a(dboName(QStringLiteral("V")));
    TQFSQLView b(dboName(QStringLiteral("V")));
    a.Properties.Add(makeProperty(QStringLiteral("N'MS_Description'"), QStringLiteral("N'Key'")));
    b.Properties.Add(makeProperty(QStringLiteral("N'MS_Description'"), QStringLiteral("N'key'")));

    QString description;
    St status = St::Equal;
    CompareProperties(a, b, description, status);
    EXPECT_EQ(status, St::ExtPropsDiffer);
    EXPECT_EQ(description, QStringLiteral("Extended property list differs"));

    description = QStringLiteral("Default values differ");
    status = St::Different;
    CompareProperties(a, b, description, status);
    EXPECT_EQ(status, St::Different);
    EXPECT_EQ(description, QStringLiteral("Default values differ\r\nExtended property list differs"));
}

TEST(CompareProperties, ValuesAreComparedAsWideTexts)
{
    // Both values turn into "?" in the ANSI code page; compared as 8-bit texts they would be
    // equal.
    TQFSQLView a(dboName(QStringLiteral("V")));
    TQFSQLView b(dboName(QStringLiteral("V")));
    a.Properties.Add(makeProperty(QStringLiteral("N'MS_Description'"), QStringLiteral("N'\u0100'")));
    b.Properties.Add(makeProperty(QStringLiteral("N'MS_Description'"), QStringLiteral("N'\u0104'")));
    QString description;
    St status = St::Equal;
    CompareProperties(a, b, description, status);
    EXPECT_EQ(status, St::ExtPropsDiffer);

    // The same properties declared in another order are the same list.
    TQFSQLView c(dboName(QStringLiteral("V")));
    TQFSQLView d(dboName(QStringLiteral("V")));
    c.Properties.Add(makeProperty(QStringLiteral("N'A'"), QStringLiteral("N'1'")));
    c.Properties.Add(makeProperty(QStringLiteral("N'B'"), QStringLiteral("N'\u4e2d'")));
    d.Properties.Add(makeProperty(QStringLiteral("N'B'"), QStringLiteral("N'\u4e2d'")));
    d.Properties.Add(makeProperty(QStringLiteral("N'A'"), QStringLiteral("N'1'")));
    status = St::Equal;
    description.clear();
    CompareProperties(c, d, description, status);
    EXPECT_EQ(status, St::Equal);
    EXPECT_TRUE(description.isEmpty());
}

TEST(CompareViews, TextOutcomes)
{
    const TAppOptions options;
    struct Case
    {
        const char *what;
        QString a;
        QString b;
        St status;
    };
    const Case cases[] = {
        {"same", QStringLiteral("CREATE VIEW V AS\r\nSELECT a FROM t"), QStringLiteral("CREATE VIEW V AS\r\nSELECT a FROM t"), St::Equal},
        {"blanks at line ends", QStringLiteral("CREATE VIEW V AS   \r\nSELECT a FROM t"),
         QStringLiteral("CREATE VIEW V AS\r\nSELECT a FROM t"), St::Equal},
        {"letter case", QStringLiteral("CREATE VIEW V AS\r\nSELECT a FROM t"), QStringLiteral("create view V as\r\nselect a from t"),
         St::TextCaseOnlyParamsMatch},
        {"line breaks and blanks", QStringLiteral("CREATE VIEW V AS\r\nSELECT a\r\n  FROM t"),
         QStringLiteral("CREATE VIEW V AS SELECT a FROM\tt"), St::Equivalent},
        {"lone LF line ends", QStringLiteral("CREATE VIEW V AS\nSELECT a FROM t"), QStringLiteral("CREATE VIEW V AS\r\nSELECT a FROM t"),
         St::Equivalent},
        {"different", QStringLiteral("CREATE VIEW V AS SELECT a FROM t"), QStringLiteral("CREATE VIEW V AS SELECT b FROM t"), St::Different},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto a = makeView(QStringLiteral("V"), c.a);
        auto b = makeView(QStringLiteral("V"), c.b);
        TCompareSubItems items;
        QString description;
        EXPECT_EQ(CompareViews(*a, b.get(), false, options, items, description), c.status);
    }
}

TEST(CompareViews, FlagsAndPropertiesOfOtherwiseEqualViews)
{
    const TAppOptions options;
    const QString text = QStringLiteral("CREATE VIEW V AS SELECT a FROM t");
    TCompareSubItems items;
    QString description;
    {
        // Encrypted on one side only.
        auto a = makeView(QStringLiteral("V"), text);
        auto b = makeView(QStringLiteral("V"), text);
        b->IncludeAttribute(TViewAttribute::Encryption);
        EXPECT_EQ(CompareViews(*a, b.get(), false, options, items, description), St::Equivalent);
    }
    {
        auto a = makeView(QStringLiteral("V"), text);
        auto b = makeView(QStringLiteral("V"), text);
        b->HasCheckOption = true;
        EXPECT_EQ(CompareViews(*a, b.get(), false, options, items, description), St::Equivalent);
    }
    {
        auto a = makeView(QStringLiteral("V"), text);
        auto b = makeView(QStringLiteral("V"), text);
        b->Properties.Add(makeProperty(QStringLiteral("N'MS_Description'"), QStringLiteral("N'x'")));
        description.clear();
        EXPECT_EQ(CompareViews(*a, b.get(), false, options, items, description), St::ExtPropsDiffer);
        EXPECT_EQ(description, QStringLiteral("Extended property list differs"));
    }
}

TEST(CompareTriggers, TableBodyEventsAndFlags)
{
    auto make = [](const QString &table, const QString &body) {
        auto trigger = std::make_unique<TQFSQLTrigger>(dboName(QStringLiteral("TR")));
        trigger->TableName = std::make_unique<TQFSQLObjectName>(QString(), table);
        trigger->BodyText = body;
        trigger->StatementText.Set(QString(QStringLiteral("CREATE TRIGGER TR ON ") + table + QStringLiteral(" FOR INSERT AS ") + body));
        trigger->Events.Include(TTriggerEvents::Insert);
        trigger->Timing = TTriggerTiming::For;
        return trigger;
    };
    QString description;
    auto a = make(QStringLiteral("T"), QStringLiteral("SELECT 1"));

    auto same = make(QStringLiteral("dbo.T").mid(4), QStringLiteral("SELECT 1"));
    EXPECT_EQ(CompareTriggers(*a, same.get(), description), St::Equal);

    auto otherTable = make(QStringLiteral("U"), QStringLiteral("SELECT 1"));
    description.clear();
    EXPECT_EQ(CompareTriggers(*a, otherTable.get(), description), St::Different);
    EXPECT_TRUE(description.isEmpty());

    auto caseOnly = make(QStringLiteral("T"), QStringLiteral("select 1"));
    description.clear();
    EXPECT_EQ(CompareTriggers(*a, caseOnly.get(), description), St::TextCaseOnlyParamsMatch);

    auto otherBody = make(QStringLiteral("T"), QStringLiteral("SELECT 2"));
    description.clear();
    EXPECT_EQ(CompareTriggers(*a, otherBody.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Trigger body is different"));

    auto otherEvents = make(QStringLiteral("T"), QStringLiteral("SELECT 1"));
    otherEvents->Events.Include(TTriggerEvents::Update);
    otherEvents->StatementText.Set(
        QString(otherEvents->StatementText.Get() + QStringLiteral(" ")).replace(QStringLiteral("INSERT"), QStringLiteral("INSERT, UPDATE")));
    description.clear();
    EXPECT_EQ(CompareTriggers(*a, otherEvents.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Trigger types are different"));

    auto otherTiming = make(QStringLiteral("T"), QStringLiteral("SELECT 1"));
    otherTiming->Timing = TTriggerTiming::After;
    otherTiming->StatementText.Set(otherTiming->StatementText.Get().replace(QStringLiteral("FOR"), QStringLiteral("AFTER")));
    description.clear();
    EXPECT_EQ(CompareTriggers(*a, otherTiming.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Trigger types modifiers are different"));

    auto encrypted = make(QStringLiteral("T"), QStringLiteral("SELECT 1"));
    encrypted->IsEncrypted = true;
    description.clear();
    EXPECT_EQ(CompareTriggers(*a, encrypted.get(), description), St::Equivalent);
}

TEST(CompareDefaults, ValueAndBindings)
{
    auto make = [](const QString &value) {
        auto object = std::make_unique<TQFSQLDefault>(dboName(QStringLiteral("D")));
        object->SetValue(value);
        return object;
    };
    QString description;
    auto a = make(QStringLiteral("0"));
    EXPECT_EQ(CompareDefaults(*a, nullptr, description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Default missing from the second script"));

    auto b = make(QStringLiteral("1"));
    description.clear();
    EXPECT_EQ(CompareDefaults(*a, b.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Default values differ"));

    a->ColumnBindings.Add(std::make_unique<TQFSQLTableColumnRef>(QString(), QStringLiteral("T"), QStringLiteral("a")));
    a->ColumnBindings.Add(std::make_unique<TQFSQLTableColumnRef>(QString(), QStringLiteral("T"), QStringLiteral("b")));
    auto c = make(QStringLiteral("0"));
    c->ColumnBindings.Add(std::make_unique<TQFSQLTableColumnRef>(QString(), QStringLiteral("T"), QStringLiteral("a")));
    description.clear();
    EXPECT_EQ(CompareDefaults(*a, c.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Table references differ (more in one script than the other)"));

    c->ColumnBindings.Add(std::make_unique<TQFSQLTableColumnRef>(QString(), QStringLiteral("T"), QStringLiteral("B")));
    description.clear();
    EXPECT_EQ(CompareDefaults(*a, c.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Table references differ"));

    c->ColumnBindings.At(1)->ColumnName = QStringLiteral("b");
    c->ObjectName->Name = QStringLiteral("d");
    description.clear();
    EXPECT_EQ(CompareDefaults(*a, c.get(), description), St::Equivalent);
    EXPECT_EQ(description, QStringLiteral("Default name differs by case only"));
}

TEST(CompareRules, DefinitionAndBindings)
{
    auto make = [](int bindings) {
        auto rule = std::make_unique<TQFSQLRule>(dboName(QStringLiteral("R")));
        rule->RuleText = QStringLiteral("@v > 0");
        for (int i = 0; i < bindings; ++i)
            rule->Bindings.Add(std::make_unique<TQFSQLRuleBinding>(
                TQFSQLRuleBinding::ForColumn(dboName(QStringLiteral("T")), QStringLiteral("c%1").arg(i))));
        return rule;
    };
    QString description;
    auto a = make(3);
    auto b = make(2);
    EXPECT_EQ(CompareRules(*a, b.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Bindings differ (source: 3, target: 2)."));

    auto c = make(3);
    c->Bindings.At(2)->SetColumnName(QStringLiteral("other"));
    description.clear();
    EXPECT_EQ(CompareRules(*a, c.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Bindings differ."));

    auto d = make(3);
    d->RuleText = QStringLiteral("@V > 0");
    description.clear();
    EXPECT_EQ(CompareRules(*a, d.get(), description), St::Equal);

    d->RuleText = QStringLiteral("@v > 1");
    EXPECT_EQ(CompareRules(*a, d.get(), description), St::Different);
    EXPECT_EQ(description, QStringLiteral("Rule definitions differ"));
}

TEST(CompareOtherObjects, SchemasRolesCollectionsAndTypes)
{
    const TAppOptions options;
    QString description;
    {
        TQFSQLRole a(TQFSQLObjectName(QStringLiteral("Readers")));
        TQFSQLRole b(TQFSQLObjectName(QStringLiteral("Readers")));
        a.Authorization = b.Authorization = QStringLiteral("dbo");
        a.Members << QStringLiteral("joe");
        EXPECT_EQ(CompareRoles(a, &b, description), St::Equal);
        b.Authorization = QStringLiteral("DBO");
        EXPECT_EQ(CompareRoles(a, &b, description), St::Equal);
        b.Authorization = QStringLiteral("sales");
        EXPECT_EQ(CompareRoles(a, &b, description), St::Different);
        EXPECT_EQ(description, QStringLiteral("Role definitions differ"));
        // Owner names are compared in full Unicode: these two read the same in the ANSI code page.
        a.Authorization = QStringLiteral("\u0100dmin");
        b.Authorization = QStringLiteral("\u0104dmin");
        EXPECT_EQ(CompareRoles(a, &b, description), St::Different);
        description.clear();
        EXPECT_EQ(CompareRoles(a, nullptr, description), St::Different);
        EXPECT_EQ(description, QStringLiteral("Role missing from the second script"));
    }
    {
        TQFSQLSchema a(TQFSQLObjectName(QStringLiteral("sales")));
        TQFSQLSchema b(TQFSQLObjectName(QStringLiteral("Sales")));
        description.clear();
        EXPECT_EQ(CompareSchemas(a, &b, description), St::Equivalent);
        b.Authorization = QStringLiteral("joe");
        EXPECT_EQ(CompareSchemas(a, &b, description), St::Different);
        EXPECT_EQ(description, QStringLiteral("Schema definitions differ"));
    }
    {
        TQFSQLXmlSchemaCollection a(dboName(QStringLiteral("X")));
        TQFSQLXmlSchemaCollection b(dboName(QStringLiteral("X")));
        a.SchemaText = QStringLiteral("<xsd:schema/>");
        b.SchemaText = QStringLiteral("<XSD:SCHEMA/>");
        description.clear();
        EXPECT_EQ(CompareXmlSchemaCollections(a, &b, description), St::Equal);
        EXPECT_EQ(CompareXmlSchemaCollections(a, nullptr, description), St::Different);
        EXPECT_EQ(description, QStringLiteral("XML Schema Collection missing from the second script"));
    }
    {
        TQFSQLUDDT a(dboName(QStringLiteral("Phone")));
        TQFSQLUDDT b(dboName(QStringLiteral("Phone")));
        a.BaseTypeText = b.BaseTypeText = QStringLiteral("varchar(20)");
        a.NullText = QStringLiteral("NOT NULL");
        description.clear();
        EXPECT_EQ(CompareUDTs(a, &b, options, description), St::Equivalent);
        EXPECT_EQ(description, QStringLiteral("UDTs null types differ"));
        b.BaseTypeText = QStringLiteral("varchar(30)");
        EXPECT_EQ(CompareUDTs(a, &b, options, description), St::Different);
        EXPECT_EQ(description, QStringLiteral("UDTs types differ"));
        b.BaseTypeText = a.BaseTypeText;
        b.NullText = a.NullText;
        b.ObjectName->Name = QStringLiteral("PHONE");
        EXPECT_EQ(CompareUDTs(a, &b, options, description), St::Equivalent);
        EXPECT_EQ(description, QStringLiteral("Names equivalent, not equal."));
        b.ObjectName->Name = QStringLiteral("Phone");
        // The type's own extended property list decides the last step.
        b.Properties.Add(makeProperty(QStringLiteral("N'MS_Description'"), QStringLiteral("N'x'")));
        description.clear();
        EXPECT_EQ(CompareUDTs(a, &b, options, description), St::ExtPropsDiffer);
    }
}

// A table type is compared by its definition; it cannot be altered, so every difference the
// server would see makes it Different. A CLR type is compared by its assembly and class.
TEST(CompareUDTs, TableAndClrTypesByTheirDefinition)
{
    const QString base = QStringLiteral(
        "CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, qty decimal(10,2) NULL CHECK (qty > 0), "
        "note varchar(20) NULL)\r\nGO\r\n");
    struct Case
    {
        const char *script;
        St status;
        const char *description;
    };
    const Case cases[] = {
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, qty decimal(10,2) NULL CHECK (qty > 0), "
         "note varchar(20) NULL)",
         St::Equal, ""},
        {"CREATE TYPE [dbo].[Lines] AS TABLE ( id INT NOT NULL PRIMARY KEY ,\r\n qty DECIMAL(10, 2) NULL CHECK (qty > 0),"
         " note VARCHAR(20) NULL )",
         St::Equal, ""},
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, qty decimal(10,2) NULL CHECK (qty > 0), "
         "note varchar(40) NULL)",
         St::Different, "Table type definitions differ"},
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, qty decimal(10,2) NOT NULL CHECK (qty > 0), "
         "note varchar(20) NULL)",
         St::Different, "Table type definitions differ"},
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, qty decimal(10,2) NULL CHECK (qty > 0))",
         St::Different, "Table type definitions differ"},
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, note varchar(20) NULL, "
         "qty decimal(10,2) NULL CHECK (qty > 0))",
         St::Different, "Table type definitions differ"},
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL, qty decimal(10,2) NULL CHECK (qty > 0), "
         "note varchar(20) NULL)",
         St::Different, "Table type definitions differ"},
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, qty decimal(10,2) NULL CHECK (qty >= 0), "
         "note varchar(20) NULL)",
         St::Different, "Table type definitions differ"},
        {"CREATE TYPE dbo.Lines AS TABLE (id int NOT NULL PRIMARY KEY, qty decimal(10,2) NULL CHECK (qty > 0), "
         "note varchar(20) NULL, UNIQUE (note))",
         St::Different, "Table type definitions differ"},
        {"CREATE TYPE dbo.Lines FROM varchar(20) NULL", St::Different, "UDT kinds differ"},
        {"CREATE TYPE dbo.Lines EXTERNAL NAME Geo.[Geo.Point]", St::Different, "UDT kinds differ"},
    };
    const TAppOptions options;
    const TableScript source(base);
    const TQFSQLUDDT *a = source.structure.UDDTByBareName(u"Lines");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->TypeTable);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const TableScript target(QString::fromLatin1(c.script) + QStringLiteral("\r\nGO\r\n"));
        const TQFSQLUDDT *b = target.structure.UDDTByBareName(u"Lines");
        ASSERT_NE(b, nullptr);
        QString description;
        EXPECT_EQ(CompareUDTs(*a, b, options, description), c.status);
        EXPECT_EQ(description.toStdString(), c.description);
        // The same either way round.
        description.clear();
        EXPECT_EQ(CompareUDTs(*b, a, options, description), c.status);
    }

    const TableScript clr(QStringLiteral("CREATE TYPE dbo.Point EXTERNAL NAME Geo.[Geo.Point]\r\nGO\r\n"));
    const TQFSQLUDDT *point = clr.structure.UDDTByBareName(u"Point");
    ASSERT_NE(point, nullptr);
    const struct
    {
        const char *script;
        St status;
    } clrCases[] = {
        {"CREATE TYPE dbo.Point EXTERNAL NAME Geo.[Geo.Point]", St::Equal},
        {"CREATE TYPE dbo.Point EXTERNAL NAME GEO.[Geo.Point]", St::Equal},
        {"CREATE TYPE dbo.Point EXTERNAL NAME Geo.[Geo.Point2]", St::Different},
        {"CREATE TYPE dbo.Point EXTERNAL NAME Geo2.[Geo.Point]", St::Different},
    };
    for (const auto &c : clrCases) {
        SCOPED_TRACE(c.script);
        const TableScript target(QString::fromLatin1(c.script) + QStringLiteral("\r\nGO\r\n"));
        const TQFSQLUDDT *b = target.structure.UDDTByBareName(u"Point");
        ASSERT_NE(b, nullptr);
        QString description;
        EXPECT_EQ(CompareUDTs(*point, b, options, description), c.status);
        EXPECT_EQ(description.isEmpty(), c.status == St::Equal) << description.toStdString();
    }
}
