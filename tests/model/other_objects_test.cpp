#include "model/other_objects.h"
#include "model/rules.h"
#include "model/script_operation.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(Roles, FixedRolesInTheirOrder)
{
    EXPECT_EQ(TQFSQLRole::FixedRoleNames(),
              QStringList({"db_accessadmin", "db_backupoperator", "db_datareader", "db_datawriter", "db_ddladmin",
                           "db_denydatareader", "db_denydatawriter", "db_owner", "db_securityadmin"}));
    const auto role = TQFSQLRole::MakeFixedRole(QStringLiteral("db_owner"));
    EXPECT_TRUE(role->IsFixedRole);
    EXPECT_EQ(role->ObjectName->Name, QStringLiteral("db_owner"));
    EXPECT_TRUE(role->ObjectName->Owner.isEmpty());
}

TEST(OtherObjects, CopiesKeepTheirKindAndFields)
{
    TQFSQLRole role(TQFSQLObjectName(QStringLiteral("Readers")));
    role.Authorization = QStringLiteral("dbo");
    role.Members << QStringLiteral("joe");
    auto roleCopy = TQFSQLBaseObject::CopyOf(&role);
    auto *copiedRole = dynamic_cast<TQFSQLRole *>(roleCopy.get());
    ASSERT_NE(copiedRole, nullptr);
    EXPECT_EQ(copiedRole->Members, role.Members);
    EXPECT_EQ(copiedRole->Authorization, QStringLiteral("dbo"));

    TDBUnsupportedObject unsupported(TQFSQLObjectName(QStringLiteral("A")));
    unsupported.Description = QStringLiteral("Create Assembly: dbo.A");
    unsupported.StatementText.Set(u"CREATE ASSEMBLY A FROM 0x00");
    TDBUnsupportedObject assigned;
    assigned.Assign(unsupported);
    EXPECT_EQ(assigned.Description, unsupported.Description);
    EXPECT_EQ(assigned.StatementText.Get(), unsupported.StatementText.Get());
    EXPECT_EQ(assigned.ObjectName->Name, QStringLiteral("A"));
}

TEST(RuleBindings, EqualsByKind)
{
    const TQFSQLObjectName ordersNoOwner(QStringLiteral("Orders"));
    const TQFSQLObjectName ordersDbo(QStringLiteral("DBO"), QStringLiteral("orders"));
    const TQFSQLObjectName ordersSales(QStringLiteral("sales"), QStringLiteral("Orders"));
    const TQFSQLObjectName phone(QStringLiteral("Phone"));
    const struct
    {
        const char *what;
        TQFSQLRuleBinding a;
        TQFSQLRuleBinding b;
        bool equal;
    } cases[] = {
        {"column, owner tolerant", TQFSQLRuleBinding::ForColumn(ordersNoOwner, QStringLiteral("Id")),
         TQFSQLRuleBinding::ForColumn(ordersDbo, QStringLiteral("ID")), true},
        {"column, other owner", TQFSQLRuleBinding::ForColumn(ordersNoOwner, QStringLiteral("Id")),
         TQFSQLRuleBinding::ForColumn(ordersSales, QStringLiteral("Id")), false},
        {"column, other column", TQFSQLRuleBinding::ForColumn(ordersNoOwner, QStringLiteral("Id")),
         TQFSQLRuleBinding::ForColumn(ordersNoOwner, QStringLiteral("Name")), false},
        {"type", TQFSQLRuleBinding::ForType(phone), TQFSQLRuleBinding::ForType(TQFSQLObjectName(QStringLiteral("PHONE"))),
         true},
        {"kinds differ", TQFSQLRuleBinding::ForType(phone), TQFSQLRuleBinding::ForColumn(phone, QString()), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.a.Equals(c.b), c.equal) << c.what;

    TQFSQLRule rule(TQFSQLObjectName(QStringLiteral("r")));
    rule.Bindings.Add(std::make_unique<TQFSQLRuleBinding>(TQFSQLRuleBinding::ForType(phone)));
    rule.Bindings.Add(std::make_unique<TQFSQLRuleBinding>(TQFSQLRuleBinding::ForColumn(ordersDbo, "Id")));
    EXPECT_EQ(rule.FindBinding(TQFSQLRuleBinding::ForColumn(ordersNoOwner, "id")), rule.Bindings.At(1));
    EXPECT_EQ(rule.FindBinding(TQFSQLRuleBinding::ForColumn(ordersSales, "id")), nullptr);
}

TEST(RuleBindings, PartsOfAnotherKindRaise)
{
    const auto typeBinding = TQFSQLRuleBinding::ForType(TQFSQLObjectName(QStringLiteral("Phone")));
    auto columnBinding = TQFSQLRuleBinding::ForColumn(TQFSQLObjectName(QStringLiteral("T")), QStringLiteral("C"));
    auto expectMessage = [](auto action, const QString &text) {
        try {
            action();
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const EQFInvalidForBindingType &error) {
            EXPECT_EQ(error.message(), text);
        }
    };
    expectMessage([&] { typeBinding.ColumnName(); }, "Cannot obtain column name for binding type of ord 1");
    expectMessage([&] { typeBinding.TableName(); }, "Cannot obtain table name for binding type of ord 1");
    expectMessage([&] { columnBinding.TypeName(); }, "Cannot obtain UDDT name for binding type of ord 2");
    auto typeCopy = typeBinding;
    expectMessage([&] { typeCopy.SetColumnName("x"); }, "Cannot set column name for binding type of ord 1");

    TQFSQLRuleBinding none;
    try {
        none.Equals(none);
        ADD_FAILURE() << "no error";
    } catch (const EQFInternalError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Unexpected call to SQLRuleBinding.Equals for non-UDDT, non-Column binding with ord 0."));
    }
}

TEST(ScriptOperations, TextsOfKindsAndTypes)
{
    EXPECT_EQ(OperationKindText(TScriptOperationKind::Drop), QStringLiteral("Drop"));
    EXPECT_EQ(OperationKindText(TScriptOperationKind::Create), QStringLiteral("Create"));
    EXPECT_EQ(OperationKindText(TScriptOperationKind::Unknown), QStringLiteral("Unknown"));
    EXPECT_EQ(OperationKindText(TScriptOperationKind(2)), QStringLiteral("?"));

    const struct
    {
        int code;
        const char *text;
    } types[] = {{0, "Procedure"}, {1, "View"},      {2, "Table"},  {3, "Trigger"}, {4, ""},
                 {5, "Rule"},      {6, "Default"},   {7, "UDT"},    {8, "Function"}, {9, "Schema"},
                 {10, "XML Schema Collection"},      {11, "Role"},  {12, "XML Index"}, {13, "User"},
                 {14, ""},         {15, "Fulltext Index"},          {19, ""},       {20, "Unknown"}, {99, ""}};
    for (const auto &t : types)
        EXPECT_EQ(ObjectTypeText(TScriptObjectType(t.code)), QString::fromLatin1(t.text)) << t.code;

    TScriptOperation fresh;
    EXPECT_EQ(fresh.OperationKind, TScriptOperationKind::Unknown);
    EXPECT_EQ(fresh.ObjectType, TScriptObjectType::Unknown);
    EXPECT_EQ(fresh.StartLine, -1);
    EXPECT_EQ(fresh.EndLine, -1);
    EXPECT_EQ(fresh.ExtraLine, -1);
    EXPECT_EQ(fresh.SetOptions.Value, 0u);
}

TEST(ScriptOperations, CopyIsDeepButSharesTheObject)
{
    TQFSQLSchema schema(TQFSQLObjectName(QStringLiteral("sales")));
    TScriptOperation original;
    original.OperationKind = TScriptOperationKind::Create;
    original.ObjectType = TScriptObjectType::Schema;
    original.Name().Name = QStringLiteral("sales");
    original.SQLText.Set(QStringLiteral("CREATE SCHEMA sales"));
    original.SupplementaryText.AppendLine(QStringLiteral("GRANT x"));
    original.Object = &schema;
    original.ExtraLine = 7;
    original.SetOptions.Set(TSQLSetOptions::QuotedIdentifier, true);
    original.ContainsUnicode = true;

    TScriptOperation copy(original);
    original.Name().Name = QStringLiteral("changed");
    original.SQLText.Set(QString());
    EXPECT_EQ(copy.BareName(), QStringLiteral("sales"));
    EXPECT_EQ(copy.SQLText.Get(), QStringLiteral("CREATE SCHEMA sales"));
    EXPECT_EQ(copy.SupplementaryText.Get(), QStringLiteral("\r\nGRANT x"));
    EXPECT_EQ(copy.Object, &schema);
    EXPECT_EQ(copy.ExtraLine, 7);
    EXPECT_TRUE(copy.SetOptions.Has(TSQLSetOptions::QuotedIdentifier));
    EXPECT_TRUE(copy.ContainsUnicode);
}

// Texts are kept in 8 bits until a wider character arrives; every form reads back as written.
TEST(ScriptOperations, TextReadsBackAsWritten)
{
    TSQLText text;
    EXPECT_TRUE(text.IsEmpty());
    text.Set(u"CREATE TABLE [Café] (a int)");
    EXPECT_EQ(text.Get(), QStringLiteral("CREATE TABLE [Café] (a int)"));
    text.AppendLine(u"ALTER TABLE [Café] ADD b int");
    text.AppendLine(u"EXEC sp_addextendedproperty N'Описание', N'表'");
    text.AppendLine(u"GRANT SELECT ON [Café] TO x");
    EXPECT_EQ(text.Get(), QStringLiteral("CREATE TABLE [Café] (a int)\r\nALTER TABLE [Café] ADD b int\r\n"
                                         "EXEC sp_addextendedproperty N'Описание', N'表'\r\nGRANT SELECT ON [Café] TO x"));
    text.Set(u"Ω");
    EXPECT_EQ(text.Get(), QStringLiteral("Ω"));
    text.Set(u"");
    EXPECT_TRUE(text.IsEmpty());
}
