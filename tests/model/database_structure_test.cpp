#include "model/database_structure.h"
#include "model/db_constraint.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestrum;

namespace {

TQFSQLObjectName nameOf(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? TQFSQLObjectName(text) : TQFSQLObjectName(text.left(dot), text.mid(dot + 1));
}

template <class T>
std::unique_ptr<T> object(const QString &name)
{
    return std::make_unique<T>(nameOf(name));
}

// "D:dbo.T" is a drop, "C:T" a create of the object named after the colon.
std::unique_ptr<TScriptOperation> operation(const QString &text, TQFSQLBaseObject *object = nullptr)
{
    auto op = std::make_unique<TScriptOperation>();
    op->OperationKind = text.startsWith(QLatin1Char('D')) ? TScriptOperationKind::Drop : TScriptOperationKind::Create;
    op->Name().Assign(nameOf(text.mid(2)));
    op->Object = object;
    return op;
}

QString describe(const TScriptOperation &op)
{
    return (op.IsDrop() ? QStringLiteral("D:") : QStringLiteral("C:")) + op.ObjectName()->ShortText(false)
           + QLatin1Char('=') + QString::number(int(op.DropAssociation));
}

TQFSQLExtendedProperty *makeProperty(const QStringList &levels, const QString &value = QStringLiteral("N'v'"))
{
    auto *p = new TQFSQLExtendedProperty;
    p->PropertyName = QStringLiteral("N'MS_Description'");
    p->PropertyValue = value;
    for (int level = 0; level * 2 + 1 < levels.size(); ++level)
        p->SetLevel(level, QStringLiteral("N'") + levels[level * 2] + QLatin1Char('\''),
                    QStringLiteral("N'") + levels[level * 2 + 1] + QLatin1Char('\''));
    return p;
}

std::unique_ptr<TDBConstraint> foreignKey(const QString &name, const QString &referenced)
{
    auto key = std::make_unique<TDBConstraint>(TConstraintKind::ckForeignKey, name);
    key->SetReferencedTable(nameOf(referenced).Clone());
    return key;
}

} // namespace

TEST(Database, StartsWithTheNineFixedRoles)
{
    TDBStructure structure;
    structure.AddRole(object<TQFSQLRole>(QStringLiteral("Readers")));
    ASSERT_EQ(structure.Roles.Count(), 10);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(structure.Roles.At(i)->ObjectName->Name, TQFSQLRole::FixedRoleNames()[i]);
        EXPECT_TRUE(structure.Roles.At(i)->IsFixedRole);
    }
    EXPECT_FALSE(structure.Roles.At(9)->IsFixedRole);
    EXPECT_EQ(structure.RoleByName(TQFSQLObjectName(QStringLiteral("DB_OWNER"))), structure.Roles.At(7));
}

TEST(DatabaseStructure, AssociatesDropsWithLaterCreates)
{
    const struct
    {
        const char *what;
        QStringList script;
        QStringList after;
    } cases[] = {
        {"drop then create", {"D:T", "C:T"}, {"C:T=1"}},
        {"create alone", {"C:T"}, {"C:T=2"}},
        {"drop alone stays", {"D:T"}, {"D:T=0"}},
        {"drop after create stays", {"C:T", "D:T"}, {"C:T=2", "D:T=0"}},
        {"second create unclaimed", {"D:T", "C:T", "C:T"}, {"C:T=1", "C:T=2"}},
        {"empty owner and dbo", {"D:dbo.T", "C:T"}, {"C:T=1"}},
        {"case differs", {"D:dbo.orders", "C:dbo.Orders"}, {"C:dbo.Orders=1"}},
        {"other owner", {"D:sales.T", "C:dbo.T"}, {"D:sales.T=0", "C:dbo.T=2"}},
        {"crossed order", {"D:A", "D:B", "C:B", "C:A"}, {"C:B=1", "C:A=1"}},
        {"first matching drop", {"D:sales.T", "D:T", "D:dbo.T", "C:T"}, {"D:sales.T=0", "D:dbo.T=0", "C:T=1"}},
    };
    for (const auto &c : cases) {
        TDBStructure structure;
        for (const QString &text : c.script)
            structure.AddOperation(operation(text));
        structure.AssociateDropsAndCreates();
        QStringList after;
        for (const auto &op : structure.Operations())
            after << describe(*op);
        EXPECT_EQ(after, c.after) << c.what;
    }
}

TEST(DatabaseStructure, DropOfAnotherKindIsAssociated)
{
    TDBStructure structure;
    auto drop = operation(QStringLiteral("D:x"));
    drop->ObjectType = TScriptObjectType::Procedure;
    auto create = operation(QStringLiteral("C:x"));
    create->ObjectType = TScriptObjectType::View;
    structure.AddOperation(std::move(drop));
    structure.AddOperation(std::move(create));
    structure.AssociateDropsAndCreates();
    ASSERT_EQ(structure.OperationCount(), 1);
    EXPECT_EQ(structure.OperationAt(0)->ObjectType, TScriptObjectType::View);
    EXPECT_EQ(structure.OperationAt(0)->DropAssociation, TDropAssociation::Associated);
}

TEST(DatabaseStructure, OperationKeysSeparateKindsButNotOwnersWrittenDifferently)
{
    TDBStructure structure;
    auto *table = structure.AddTable(object<TQFSQLTable>(QStringLiteral("Orders")));
    auto *view = structure.AddView(object<TQFSQLView>(QStringLiteral("Orders")));
    const auto tableNoOwner = operation(QStringLiteral("C:Orders"), table);
    const auto tableDbo = operation(QStringLiteral("C:dbo.orders "), table);
    const auto viewOp = operation(QStringLiteral("C:Orders"), view);
    const auto dropOp = operation(QStringLiteral("D:sales.Orders"));

    EXPECT_EQ(TDBStructure::OperationKey(*tableNoOwner), QStringLiteral("TQFSQLTABLE_|_DBO.ORDERS"));
    EXPECT_EQ(TDBStructure::OperationKey(*tableNoOwner), TDBStructure::OperationKey(*tableDbo));
    EXPECT_EQ(TDBStructure::OperationKey(*viewOp), QStringLiteral("TQFSQLVIEW_|_DBO.ORDERS"));
    EXPECT_EQ(TDBStructure::OperationKey(*dropOp), QStringLiteral("(NONE)_|_SALES.ORDERS"));
}

TEST(DatabaseStructure, SortedKeysAreOrderedAndKeepTheFirstOfEqualKeys)
{
    TDBStructure structure;
    auto *b = structure.AddTable(object<TQFSQLTable>(QStringLiteral("b")));
    auto *a = structure.AddTable(object<TQFSQLTable>(QStringLiteral("A")));
    auto *v = structure.AddView(object<TQFSQLView>(QStringLiteral("a")));
    structure.AddOperation(operation(QStringLiteral("C:b"), b));
    structure.AddOperation(operation(QStringLiteral("C:A"), a));
    structure.AddOperation(operation(QStringLiteral("C:dbo.a"), a)); // same key as the one before
    structure.AddOperation(operation(QStringLiteral("C:a"), v));

    TQFStringList keys;
    keys.Add(QStringLiteral("left over"));
    structure.SortedKeys(keys);
    ASSERT_EQ(keys.Count(), 3);
    EXPECT_EQ(keys.Strings(0), QStringLiteral("TQFSQLTABLE_|_DBO.A"));
    EXPECT_EQ(TDBStructure::OperationIndexOf(keys, 0), 1);
    EXPECT_EQ(keys.Strings(1), QStringLiteral("TQFSQLTABLE_|_DBO.B"));
    EXPECT_EQ(TDBStructure::OperationIndexOf(keys, 1), 0);
    EXPECT_EQ(keys.Strings(2), QStringLiteral("TQFSQLVIEW_|_DBO.A"));
    EXPECT_EQ(TDBStructure::OperationIndexOf(keys, 2), 3);
}

TEST(DatabaseStructure, LookupsByNameAreOwnerTolerant)
{
    TDBStructure structure;
    auto *orders = structure.AddTable(object<TQFSQLTable>(QStringLiteral("Orders")));
    auto *salesOrders = structure.AddTable(object<TQFSQLTable>(QStringLiteral("sales.Orders")));
    auto *view = structure.AddView(object<TQFSQLView>(QStringLiteral("dbo.V")));
    auto *rule = structure.AddRule(object<TQFSQLRule>(QStringLiteral("sales.R")));

    EXPECT_EQ(structure.TableByName(nameOf("DBO.orders")), orders);
    EXPECT_EQ(structure.TableByName(nameOf("SALES.ORDERS")), salesOrders);
    EXPECT_EQ(structure.TableByName(nameOf("other.Orders")), nullptr);
    EXPECT_EQ(structure.TableOrView(nameOf("v")), view);
    EXPECT_EQ(structure.TableOrView(nameOf("orders")), orders);
    EXPECT_EQ(structure.RuleByName(nameOf("R")), nullptr);
    EXPECT_EQ(structure.RuleByBareName(u"r"), rule);
    EXPECT_EQ(structure.ViewByName(nameOf("Orders")), nullptr);
}

TEST(DatabaseStructure, FullNameWinsOverTheFirstTableOfThatBareName)
{
    TDBStructure structure;
    auto *sales = structure.AddTable(object<TQFSQLTable>(QStringLiteral("sales.Orders")));
    auto *dbo = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.Orders")));
    structure.AddOperation(operation(QStringLiteral("C:sales.Orders"), sales));
    structure.AddOperation(operation(QStringLiteral("C:dbo.Orders"), dbo));
    structure.AddOperation(operation(QStringLiteral("D:sales.Orders")));

    // By bare name the first one is taken, whatever its owner.
    EXPECT_EQ(structure.TableByBareName(u"ORDERS"), sales);
    // With the full name the right one, and the bare name only when nothing matches fully.
    EXPECT_EQ(structure.TableByBareName(nameOf("Orders")), dbo);
    EXPECT_EQ(structure.TableByBareName(nameOf("sales.orders")), sales);
    EXPECT_EQ(structure.TableByBareName(nameOf("hr.Orders")), sales);
    EXPECT_EQ(structure.TableByBareName(nameOf("hr.Missing")), nullptr);

    const auto create = TScriptOperationKind::Create;
    EXPECT_EQ(structure.FindOperation(*dbo, create, true)->Object, dbo);
    EXPECT_EQ(structure.FindOperation(*sales, create, true)->Object, sales);
    EXPECT_EQ(structure.FindOperation(nameOf("hr.orders"), create, true)->Object, sales);
    EXPECT_EQ(structure.FindOperation(nameOf("hr.orders"), create, false)->Object, dbo);
    EXPECT_EQ(structure.FindOperation(nameOf("Orders"), TScriptOperationKind::Drop, true),
              structure.OperationAt(2));
    EXPECT_EQ(structure.FindOperation(nameOf("Customers"), create, true), nullptr);

    // Removing the drop of a view takes the drop of that name only.
    TQFSQLView salesView(nameOf("sales.Orders"));
    structure.RemoveDropOperationFor(salesView);
    EXPECT_EQ(structure.OperationCount(), 2);
    EXPECT_EQ(structure.FindOperation(nameOf("sales.Orders"), TScriptOperationKind::Drop, true), nullptr);
}

TEST(DatabaseStructure, LookupsFollowAddsRemovalsAndLateNames)
{
    TDBStructure structure;
    // The parser may name an object after it was handed over.
    auto *late = structure.AddTable(std::make_unique<TQFSQLTable>());
    late->ObjectName = nameOf("dbo.Late").Clone();
    EXPECT_EQ(structure.TableByName(nameOf("late")), late);

    structure.AddOperation(operation(QStringLiteral("C:T")));
    structure.AddOperation(operation(QStringLiteral("C:U")));
    EXPECT_TRUE(structure.OperationOpen);
    EXPECT_NE(structure.FindOperation(nameOf("U"), TScriptOperationKind::Create, true), nullptr);
    structure.RemoveLastOperation();
    EXPECT_EQ(structure.FindOperation(nameOf("U"), TScriptOperationKind::Create, true), nullptr);
    EXPECT_EQ(structure.LastOperation()->BareName(), QStringLiteral("T"));

    // A renamed object is found under its new name at once, and no longer under the old one;
    // so are its operations.
    structure.AddOperation(operation(QStringLiteral("C:Late"), late));
    EXPECT_NE(structure.FindOperation(nameOf("Late"), TScriptOperationKind::Create, true), nullptr);
    structure.RenameObject(*late, QStringLiteral("Renamed"));
    EXPECT_EQ(structure.TableByName(nameOf("Renamed")), late);
    EXPECT_EQ(structure.TableByName(nameOf("Late")), nullptr);
    EXPECT_EQ(structure.FindOperation(nameOf("Late"), TScriptOperationKind::Create, true), nullptr);
    ASSERT_NE(structure.FindOperation(nameOf("renamed"), TScriptOperationKind::Create, true), nullptr);
    EXPECT_EQ(structure.FindOperation(nameOf("renamed"), TScriptOperationKind::Create, true)->Object, late);
}

// A rename moves the object among the others of its new name in list order: lookups answer
// as a walk from the start would.
TEST(DatabaseStructure, RenamedObjectsKeepListOrder)
{
    TDBStructure structure;
    auto *first = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.A")));
    auto *second = structure.AddTable(object<TQFSQLTable>(QStringLiteral("sales.X")));
    EXPECT_EQ(structure.Tables.ByBareName(u"x"), second);
    structure.RenameObject(*first, QStringLiteral("X"));
    EXPECT_EQ(structure.Tables.ByBareName(u"x"), first);
    const auto candidates = structure.Tables.Candidates(u"X");
    EXPECT_EQ(std::vector<TQFSQLTable *>(candidates.begin(), candidates.end()), (std::vector<TQFSQLTable *>{first, second}));
    EXPECT_EQ(structure.Tables.ByBareName(u"A"), nullptr);
    structure.Tables.Rename(*first, QStringLiteral("B"));
    EXPECT_EQ(structure.Tables.ByBareName(u"X"), second);
    EXPECT_EQ(structure.Tables.ByBareName(u"b"), first);
}

// A name set directly after the item was filed, without refiling: the item is not answered
// under the name it no longer has, taking it out still takes it out of the index, and a later
// refile moves it.
TEST(DatabaseStructure, ItemsNamedDirectlyAreTakenFromTheIndex)
{
    TDBStructure structure;
    auto *first = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.A")));
    auto *second = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.B")));
    EXPECT_EQ(structure.Tables.ByBareName(u"a"), first);
    second->ObjectName->Name = QStringLiteral("C");
    EXPECT_EQ(structure.Tables.ByBareName(u"B"), nullptr);
    structure.Tables.Refile(*second);
    EXPECT_EQ(structure.Tables.ByBareName(u"B"), nullptr);
    EXPECT_EQ(structure.Tables.ByBareName(u"c"), second);
    first->ObjectName->Name = QStringLiteral("D");
    const std::unique_ptr<TQFSQLTable> taken = structure.Tables.Take(0);
    EXPECT_EQ(structure.Tables.ByBareName(u"A"), nullptr);
    EXPECT_EQ(structure.Tables.ByBareName(u"D"), nullptr);
    EXPECT_EQ(structure.Tables.ByBareName(u"C"), second);
}

TEST(DatabaseStructure, DependentsOfATable)
{
    TDBStructure structure;
    auto *orders = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.Orders")));
    auto *a = structure.AddTable(object<TQFSQLTable>(QStringLiteral("A")));
    a->AddConstraint(foreignKey(QStringLiteral("FK_A"), QStringLiteral("dbo.Orders")));
    auto *b = structure.AddTable(object<TQFSQLTable>(QStringLiteral("B")));
    b->AddConstraint(foreignKey(QStringLiteral("FK_B"), QStringLiteral("sales.Orders")));
    auto *c = structure.AddTable(object<TQFSQLTable>(QStringLiteral("C")));
    c->AddConstraint(foreignKey(QStringLiteral("FK_C1"), QStringLiteral("ORDERS")));
    c->AddConstraint(std::make_unique<TDBConstraint>(TConstraintKind::ckCheck, QStringLiteral("CK_C")));
    c->AddConstraint(foreignKey(QStringLiteral("FK_C2"), QStringLiteral("Orders")));

    EXPECT_EQ(structure.TablesReferencing(*orders), (std::vector<TQFSQLTable *>{a, b, c}));
    const auto keys = structure.ForeignKeysTo(*orders);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].first, a);
    EXPECT_EQ(keys[0].second->Name, QStringLiteral("FK_A"));
    EXPECT_EQ(keys[1].first, c);
    EXPECT_EQ(keys[1].second->Name, QStringLiteral("FK_C1"));
    EXPECT_EQ(keys[2].second->Name, QStringLiteral("FK_C2"));

    auto *v1 = structure.AddView(object<TQFSQLView>(QStringLiteral("V1")));
    v1->AddTableRef(nameOf("Orders"), QStringLiteral("o"));
    v1->AddTableRef(nameOf("Orders"), QStringLiteral("p"));
    auto *v2 = structure.AddView(object<TQFSQLView>(QStringLiteral("V2")));
    v2->AddTableRef(nameOf("sales.Orders"), QString());
    EXPECT_EQ(structure.ViewsReading(*orders), (std::vector<TQFSQLView *>{v1}));

    auto *t1 = structure.AddTrigger(object<TQFSQLTrigger>(QStringLiteral("T1")));
    t1->TableName = nameOf("DBO.ORDERS").Clone();
    auto *t2 = structure.AddTrigger(object<TQFSQLTrigger>(QStringLiteral("T2")));
    t2->TableName = nameOf("A").Clone();
    structure.AddTrigger(object<TQFSQLTrigger>(QStringLiteral("DdlTrigger")));
    EXPECT_EQ(structure.TriggersOn(*orders), (std::vector<TQFSQLTrigger *>{t1}));
}

TEST(DatabaseStructure, PendingPropertiesRejectRepeatedDeclarations)
{
    TDBStructure structure;
    EXPECT_TRUE(structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(
        makeProperty({"user", "dbo", "table", "T"}, QStringLiteral("N'first'")))));
    EXPECT_FALSE(structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(
        makeProperty({"user", "dbo", "table", "T"}, QStringLiteral("N'second'")))));
    EXPECT_TRUE(structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(
        makeProperty({"user", "dbo", "table", "U"}))));
    ASSERT_EQ(structure.PendingCount(), 2);
    EXPECT_EQ(structure.PendingAt(0)->PropertyValue, QStringLiteral("N'first'"));
    EXPECT_EQ(structure.PropertyKeys().Count(), 2);
    EXPECT_EQ(structure.PendingIndexOfKey(1), 1);

    structure.DeletePendingAt(0);
    EXPECT_EQ(structure.PendingIndexOfKey(0), -1);
    EXPECT_EQ(structure.PendingIndexOfKey(1), 0);
    // The key stays declared: the same declaration again is still a repeat.
    EXPECT_FALSE(structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(
        makeProperty({"user", "dbo", "table", "T"}))));
}

TEST(DatabaseStructure, AttachesPropertiesToTheObjectsTheirLevelsName)
{
    TDBStructure structure;
    auto *orders = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.Orders")));
    auto field = std::make_unique<TQFSQLField>();
    field->Name = QStringLiteral("Id");
    auto *id = orders->AddField(std::move(field));
    auto *pk = orders->AddConstraint(std::make_unique<TDBConstraint>(TConstraintKind::ckPrimaryKey, QStringLiteral("PK_Orders")));
    auto *salesOrders = structure.AddTable(object<TQFSQLTable>(QStringLiteral("sales.Orders")));
    auto *type = structure.AddUDDT(object<TQFSQLUDDT>(QStringLiteral("hr.MyType")));
    // A type dropped and created again later in the script: the last one stands.
    structure.AddUDDT(object<TQFSQLUDDT>(QStringLiteral("dbo.Lines")));
    auto *lines = structure.AddUDDT(object<TQFSQLUDDT>(QStringLiteral("dbo.Lines")));
    auto *trigger = structure.AddTrigger(object<TQFSQLTrigger>(QStringLiteral("dbo.trOrders")));
    auto *proc = structure.AddStoredProc(object<TQFSQLStoredProc>(QStringLiteral("GetOrders")));
    auto param = std::make_unique<TQFSQLParam>();
    param->Name = QStringLiteral("@Id");
    auto *procParam = proc->AddParam(std::move(param));
    auto *schema = structure.AddSchema(object<TQFSQLSchema>(QStringLiteral("sales")));
    auto *xml = structure.AddXmlSchemaCollection(object<TQFSQLXmlSchemaCollection>(QStringLiteral("sales.Docs")));

    const struct
    {
        const char *what;
        QStringList levels;
        TQFSQLObjectWithProperties *target; // null: stays pending
        QStringList messages;               // besides the final "Unable to find target object" line
    } cases[] = {
        {"column", {"user", "dbo", "table", "Orders", "column", "Id"}, id, {}},
        {"missing column", {"user", "dbo", "table", "Orders", "column", "Nope"}, nullptr, {}},
        {"table of schema", {"schema", "sales", "table", "Orders"}, salesOrders, {}},
        {"table without owner", {"table", "orders"}, orders, {}},
        {"constraint of table", {"user", "dbo", "table", "Orders", "constraint", "PK_Orders"}, pk, {}},
        {"type of any owner", {"type", "MYTYPE"}, type, {}},
        {"type created again", {"schema", "dbo", "type", "Lines"}, lines, {}},
        {"trigger before table", {"user", "dbo", "table", "Orders", "trigger", "trOrders"}, trigger, {}},
        {"parameter", {"user", "dbo", "procedure", "GetOrders", "parameter", "@ID"}, procParam, {}},
        {"procedure", {"user", "dbo", "procedure", "GetOrders"}, proc, {}},
        {"xml schema collection", {"schema", "sales", "xml schema collection", "Docs"}, xml, {}},
        {"schema", {"schema", "sales"}, schema, {}},
        {"missing table", {"user", "dbo", "table", "Missing"}, nullptr,
         {"Unable to match up extended property to target table: "}},
        {"missing view", {"user", "dbo", "view", "Missing"}, nullptr,
         {"Unable to match up extended property to target view: "}},
        {"user only", {"user", "joe"}, nullptr, {"Unable to match up extended property to target: "}},
    };

    for (const auto &c : cases) {
        auto *property = makeProperty(c.levels);
        const QString key = property->KeyText();
        ASSERT_TRUE(structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(property))) << c.what;
        QStringList messages;
        structure.AttachPendingProperties([&messages](const QString &text) { messages << text; });

        QStringList expected;
        for (const QString &prefix : c.messages)
            expected << prefix + key;
        if (!c.target)
            expected << QStringLiteral("Unable to find target object for extended property (%1)").arg(key);
        EXPECT_EQ(messages, expected) << c.what;
        if (c.target) {
            EXPECT_EQ(structure.PendingCount(), 0) << c.what;
            ASSERT_GT(c.target->Properties.Count(), 0) << c.what;
            EXPECT_EQ(c.target->Properties.Last(), property) << c.what;
        } else {
            ASSERT_EQ(structure.PendingCount(), 1) << c.what;
            EXPECT_EQ(structure.PendingAt(0), property) << c.what;
            structure.DeletePendingAt(0);
        }
    }
    EXPECT_EQ(structure.DatabaseProperties.Count(), 0);
    EXPECT_EQ(orders->Properties.Count(), 1);
}

TEST(DatabaseStructure, AttachingMovesPropertiesInOrderAndKeepsTheUnplaced)
{
    TDBStructure structure;
    auto *orders = structure.AddTable(object<TQFSQLTable>(QStringLiteral("Orders")));
    structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(makeProperty({}, QStringLiteral("N'db'"))));
    structure.AddPendingProperty(
        std::unique_ptr<TQFSQLExtendedProperty>(makeProperty({"user", "dbo", "table", "Missing"})));
    auto *second = makeProperty({"user", "dbo", "table", "Orders"}, QStringLiteral("N'1'"));
    second->PropertyName = QStringLiteral("N'Second'");
    structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(makeProperty({"user", "dbo", "table", "Orders"}, QStringLiteral("N'0'"))));
    structure.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(second));

    QStringList messages;
    structure.AttachPendingProperties([&messages](const QString &text) { messages << text; });
    EXPECT_EQ(messages.size(), 2);
    ASSERT_EQ(structure.DatabaseProperties.Count(), 1);
    EXPECT_EQ(structure.DatabaseProperties.At(0)->PropertyValue, QStringLiteral("N'db'"));
    ASSERT_EQ(orders->Properties.Count(), 2);
    EXPECT_EQ(orders->Properties.At(0)->PropertyValue, QStringLiteral("N'0'"));
    EXPECT_EQ(orders->Properties.At(1), second);
    ASSERT_EQ(structure.PendingCount(), 1);
    EXPECT_EQ(structure.PendingAt(0)->Level1Name, QStringLiteral("N'Missing'"));
    // Only the key of the property still pending has an index.
    int indexed = 0;
    for (int i = 0; i < structure.PropertyKeys().Count(); ++i)
        if (structure.PendingIndexOfKey(i) >= 0)
            ++indexed;
    EXPECT_EQ(indexed, 1);

    // Without a sink the messages are simply dropped.
    structure.AttachPendingProperties(nullptr);
    EXPECT_EQ(structure.PendingCount(), 1);
}

TEST(DatabaseStructure, CopyIsDeepAndItsOperationsPointAtTheCopiedObjects)
{
    TDBStructure original;
    auto *table = original.AddTable(object<TQFSQLTable>(QStringLiteral("Orders")));
    auto *trigger = original.AddTrigger(object<TQFSQLTrigger>(QStringLiteral("trOrders")));
    trigger->TableName = nameOf("Orders").Clone();
    auto *unknown = original.AddUnknown(object<TDBUnknownObject>(QStringLiteral("X")));
    original.AddOperation(operation(QStringLiteral("C:Orders"), table));
    original.AddOperation(operation(QStringLiteral("C:trOrders"), trigger));
    original.AddOperation(operation(QStringLiteral("C:X"), unknown));
    original.AddOperation(operation(QStringLiteral("D:Gone")));
    original.AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty>(makeProperty({"user", "dbo", "view", "V"})));
    original.HasUnicode = true;
    original.FullTextState = TFullTextState::Disabled;

    const TDBStructure copy(original);
    EXPECT_EQ(copy.Roles.Count(), 9);
    ASSERT_EQ(copy.Triggers.Count(), 1);
    EXPECT_NE(copy.Triggers.At(0), trigger);
    EXPECT_EQ(copy.Triggers.At(0)->ObjectName->Name, QStringLiteral("trOrders"));
    EXPECT_TRUE(copy.Triggers.At(0)->TableName->Equals(*trigger->TableName));
    ASSERT_EQ(copy.OperationCount(), 4);
    EXPECT_EQ(copy.OperationAt(0)->Object, copy.Tables.At(0));
    EXPECT_EQ(copy.OperationAt(1)->Object, copy.Triggers.At(0));
    EXPECT_EQ(copy.OperationAt(2)->Object, copy.UnknownAt(0));
    EXPECT_EQ(copy.OperationAt(3)->Object, nullptr);
    EXPECT_NE(copy.OperationAt(0), original.OperationAt(0));
    EXPECT_EQ(copy.PendingCount(), 1);
    EXPECT_NE(copy.PendingAt(0), original.PendingAt(0));
    EXPECT_TRUE(copy.HasUnicode);
    EXPECT_EQ(copy.FullTextStateText(), QStringLiteral("Disabled"));
    EXPECT_EQ(copy.TableByName(nameOf("dbo.orders")), copy.Tables.At(0));

    // Changing the original leaves the copy alone.
    table->ObjectName->Name = QStringLiteral("Changed");
    original.OperationAt(0)->SQLText.Set(QStringLiteral("changed"));
    EXPECT_EQ(copy.Tables.At(0)->ObjectName->Name, QStringLiteral("Orders"));
    EXPECT_TRUE(copy.OperationAt(0)->SQLText.Get().isEmpty());
}

// A CREATE names the object it creates: the operation keeps no copy of a name its object
// holds exactly, reads the object's name even after the object's name record was replaced, and
// takes a copy of its own again before it is renamed alone or loses its object.
TEST(DatabaseStructure, AnOperationReadsTheNameItsObjectHolds)
{
    TDBStructure structure;
    auto *orders = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.Orders")));
    auto *lines = structure.AddTable(object<TQFSQLTable>(QStringLiteral("dbo.Lines")));
    TScriptOperation *same = structure.AddOperation(operation(QStringLiteral("C:dbo.Orders"), orders));
    TScriptOperation *otherCase = structure.AddOperation(operation(QStringLiteral("C:dbo.lines"), lines));
    EXPECT_TRUE(same->SharesObjectName());
    EXPECT_EQ(same->ObjectName(), orders->ObjectName.get());
    EXPECT_FALSE(otherCase->SharesObjectName());
    EXPECT_EQ(otherCase->BareName(), QStringLiteral("lines"));

    orders->ObjectName = nameOf("dbo.Orders").Clone();
    EXPECT_EQ(same->ObjectName(), orders->ObjectName.get());

    const TDBStructure copy(structure);
    EXPECT_EQ(copy.OperationAt(0)->ObjectName(), copy.Tables.At(0)->ObjectName.get());
    EXPECT_EQ(copy.OperationAt(1)->BareName(), QStringLiteral("lines"));

    structure.RenameObject(*orders, QStringLiteral("Sales"));
    EXPECT_EQ(same->BareName(), QStringLiteral("Sales"));
    EXPECT_EQ(structure.FindOperation(nameOf("sales"), TScriptOperationKind::Create, true), same);
    EXPECT_EQ(copy.OperationAt(0)->BareName(), QStringLiteral("Orders"));

    same->Name().Name = QStringLiteral("Alone");
    EXPECT_FALSE(same->SharesObjectName());
    EXPECT_EQ(same->BareName(), QStringLiteral("Alone"));
    EXPECT_EQ(orders->BareName(), QStringLiteral("Sales"));

    TScriptOperation *again = structure.AddOperation(operation(QStringLiteral("C:dbo.Sales"), orders));
    ASSERT_TRUE(again->SharesObjectName());
    again->KeepOwnName();
    again->Object = nullptr;
    EXPECT_EQ(again->ObjectName()->DisplayText(), QStringLiteral("dbo.Sales"));

    // An object about to be freed hands its name record to the operation that read it.
    auto kept = object<TQFSQLTable>(QStringLiteral("dbo.Kept"));
    TScriptOperation *keeping = structure.AddOperation(operation(QStringLiteral("C:dbo.Kept"), kept.get()));
    ASSERT_TRUE(keeping->SharesObjectName());
    const TQFSQLObjectName *record = kept->ObjectName.get();
    keeping->ReleaseObject();
    kept.reset();
    EXPECT_EQ(keeping->Object, nullptr);
    EXPECT_EQ(keeping->ObjectName(), record);
    EXPECT_EQ(keeping->ObjectName()->DisplayText(), QStringLiteral("dbo.Kept"));

    // Forgotten with its name, whether the operation read the object's or kept its own.
    for (bool shares : {true, false}) {
        auto gone = object<TQFSQLTable>(QStringLiteral("dbo.Gone"));
        TScriptOperation *forgetting = structure.AddOperation(operation(QStringLiteral("C:dbo.Gone"), gone.get()));
        if (!shares)
            forgetting->KeepOwnName();
        forgetting->ForgetObjectAndName();
        gone.reset();
        EXPECT_EQ(forgetting->Object, nullptr);
        EXPECT_EQ(forgetting->ObjectName(), nullptr);
        EXPECT_TRUE(forgetting->BareName().isEmpty());
    }
}

TEST(DatabaseStructure, FullTextStateTexts)
{
    EXPECT_EQ(FullTextStateText(TFullTextState::None), QStringLiteral("None"));
    EXPECT_EQ(FullTextStateText(TFullTextState::Enabled), QStringLiteral("Enabled"));
    EXPECT_EQ(FullTextStateText(TFullTextState::Disabled), QStringLiteral("Disabled"));
    EXPECT_EQ(FullTextStateText(TFullTextState::Unknown), QStringLiteral("(unknown)"));
    EXPECT_EQ(FullTextStateText(TFullTextState(9)), QStringLiteral("?"));
}
