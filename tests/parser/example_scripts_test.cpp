// The two releases of the example shop database load completely: every object, binding and
// extended property, and not one parse message.
#include "wrapper_support.h"

#include "model/defaults.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/user_types.h"
#include "model/views.h"

using namespace kestrum;
using namespace kestrum::test;
using namespace kestrum::test::wrappers;

namespace {

QString example(const char *name)
{
    // The examples folder sits beside the tests folder.
    return QStringLiteral(KESTRUM_FIXTURES "/../../../examples/") + QString::fromUtf8(name);
}

void expectCommonObjects(const Script &s)
{
    const TDBStructure &d = s.structure;
    EXPECT_EQ(lines(s.messages), "");
    EXPECT_EQ(d.UnknownCount(), 0);
    EXPECT_EQ(d.PendingCount(), 0);

    ASSERT_EQ(d.Schemas.Count(), 1);
    EXPECT_EQ(d.Schemas.At(0)->BareName(), QStringLiteral("sales"));
    EXPECT_EQ(d.Schemas.At(0)->Authorization, QStringLiteral("dbo"));

    ASSERT_EQ(d.UDDTs.Count(), 1);
    EXPECT_EQ(d.UDDTs.At(0)->Kind, TUDDTKind::ukFrom);
    EXPECT_EQ(d.UDDTs.At(0)->NullText, QStringLiteral("NULL"));

    ASSERT_EQ(d.Defaults.Count(), 1);
    const TQFSQLDefault &zero = *d.Defaults.At(0);
    EXPECT_EQ(zero.ValueText, QStringLiteral("0"));
    ASSERT_EQ(zero.ColumnBindings.Count(), 1);
    EXPECT_EQ(zero.ColumnBindings.At(0)->Owner, QStringLiteral("dbo"));
    EXPECT_EQ(zero.ColumnBindings.At(0)->TableName, QStringLiteral("Products"));
    EXPECT_EQ(zero.ColumnBindings.At(0)->ColumnName, QStringLiteral("InStock"));

    ASSERT_EQ(d.Rules.Count(), 1);
    const TQFSQLRule &positive = *d.Rules.At(0);
    EXPECT_EQ(positive.RuleText, QStringLiteral("@value >= 0"));
    ASSERT_EQ(positive.Bindings.Count(), 1);
    EXPECT_EQ(positive.Bindings.At(0)->ColumnName(), QStringLiteral("InStock"));

    TQFSQLTable *customers = d.TableByBareName(u"Customers");
    ASSERT_NE(customers, nullptr);
    EXPECT_EQ(customers->Properties.Count(), 1);
    EXPECT_NE(customers->ConstraintByName(QStringLiteral("PK_Customers")), nullptr);
    TQFSQLTable *products = d.TableByBareName(u"Products");
    ASSERT_NE(products, nullptr);
    EXPECT_NE(products->ConstraintByName(QStringLiteral("IX_Products_Code")), nullptr);
    EXPECT_NE(products->ConstraintByName(QStringLiteral("CK_Products_Price")), nullptr);
    TQFSQLTable *lines_ = d.TableByBareName(u"OrderLines");
    ASSERT_NE(lines_, nullptr);
    EXPECT_NE(lines_->ConstraintByName(QStringLiteral("FK_OrderLines_Orders")), nullptr);

    EXPECT_EQ(d.Views.Count(), 2);
    EXPECT_EQ(d.Triggers.Count(), 1);
    EXPECT_EQ(d.OperationCount(), s.operationsWithObject());
}

} // namespace

TEST(ExampleScripts, Release1LoadsCompletely)
{
    const Script s = Script::File(example("chandlery_v1.sql"));
    expectCommonObjects(s);
    const TDBStructure &d = s.structure;
    EXPECT_EQ(d.UDDTs.At(0)->BaseTypeText, QStringLiteral("varchar(15)"));
    EXPECT_EQ(d.Tables.Count(), 5); // Customers, ImportLog, Products, Orders, OrderLines
    EXPECT_NE(d.TableByBareName(u"ImportLog"), nullptr);
    EXPECT_EQ(d.Functions.Count(), 1);
    EXPECT_EQ(d.StoredProcs.Count(), 3);
    EXPECT_EQ(lines(s.operations()),
              lines({"Create Schema sales", "Create UDT dbo.PhoneNumber", "Create Default dbo.ZeroDefault",
                     "Create Rule dbo.PositiveRule", "Create Table dbo.Customers", "Create Table dbo.ImportLog",
                     "Create Table dbo.Products", "Create Table sales.Orders", "Create Table sales.OrderLines",
                     "Create Function dbo.fn_OrderTotal", "Create View dbo.vCustomerOrders", "Create View dbo.vProductStock",
                     "Create Procedure dbo.usp_GetCustomer", "Create Procedure sales.usp_PlaceOrder",
                     "Create Procedure sales.usp_ArchiveOrders", "Create Trigger sales.trg_Orders_Status"}));
}

TEST(ExampleScripts, Release2LoadsCompletely)
{
    const Script s = Script::File(example("chandlery_v2.sql"));
    expectCommonObjects(s);
    const TDBStructure &d = s.structure;
    EXPECT_EQ(d.UDDTs.At(0)->BaseTypeText, QStringLiteral("varchar(20)"));
    EXPECT_EQ(d.Tables.Count(), 5); // Customers, Suppliers, Products, Orders, OrderLines
    EXPECT_EQ(d.Functions.Count(), 2);
    EXPECT_EQ(d.StoredProcs.Count(), 2);
    TQFSQLTable *customers = d.TableByBareName(u"Customers");
    ASSERT_NE(customers, nullptr);
    ASSERT_NE(customers->FieldByName(QStringLiteral("Email")), nullptr);
    EXPECT_EQ(customers->FieldByName(QStringLiteral("Email"))->Properties.Count(), 1);
    TQFSQLView *stock = d.ViewByName(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("vProductStock")));
    ASSERT_NE(stock, nullptr);
    ASSERT_EQ(stock->Properties.Count(), 1);
    // The description's character outside ASCII survives with the N of its literal.
    EXPECT_TRUE(stock->Properties.At(0)->PropertyValue.startsWith(QStringLiteral("N'Stock on hand per product ")));
}
