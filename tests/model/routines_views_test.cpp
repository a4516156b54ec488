#include "model/defaults.h"
#include "model/routines.h"
#include "model/triggers.h"
#include "model/user_types.h"
#include "model/views.h"

#include <gtest/gtest.h>

using namespace kestrum;

TEST(Views, TableReferencesKeepEveryAliasButNotTheViewsOwnCTE)
{
    TQFSQLView view(TQFSQLObjectName(QStringLiteral("V")));
    view.CTE.Ensure().Name = QStringLiteral("Recent");
    EXPECT_NE(view.AddTableRef(TQFSQLObjectName(QStringLiteral("Orders")), QStringLiteral("a")), nullptr);
    EXPECT_NE(view.AddTableRef(TQFSQLObjectName(QStringLiteral("Orders")), QStringLiteral("b")), nullptr);
    EXPECT_EQ(view.AddTableRef(TQFSQLObjectName(QStringLiteral("RECENT")), QStringLiteral("r")), nullptr);
    // A qualified name is a real table even when its name part matches the CTE.
    EXPECT_NE(view.AddTableRef(TQFSQLObjectName(QStringLiteral("hist"), QStringLiteral("Recent")), QString()), nullptr);
    ASSERT_EQ(view.TableRefs.Count(), 3);
    EXPECT_EQ(view.TableRefs.At(1)->Alias, QStringLiteral("b"));
    EXPECT_TRUE(view.TableRefs.At(0)->IsNamed(u"orders"));
    EXPECT_FALSE(view.TableRefs.At(0)->IsNamed(u"dbo.Orders"));
    // The local form leaves the owner out: a reference is named by its bare name.
    EXPECT_TRUE(view.TableRefs.At(2)->IsNamed(u"RECENT"));
    EXPECT_TRUE(view.Reads(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("ORDERS"))));
    EXPECT_FALSE(view.Reads(TQFSQLObjectName(QStringLiteral("Recent"))));
}

TEST(Views, CopiesTakeTextsReferencesCTEAndAttributes)
{
    TQFSQLView view(TQFSQLObjectName(QStringLiteral("V")));
    view.SQLText.Set(u"SELECT 1");
    view.StatementText.Set(u"CREATE VIEW V AS SELECT 1");
    view.SetTableHint(QStringLiteral("NOLOCK"));
    view.AddTableRef(TQFSQLObjectName(QStringLiteral("T")), QStringLiteral("t"));
    view.CTE.Ensure().Columns << QStringLiteral("a");
    view.IncludeAttribute(TViewAttribute::Encryption);
    view.IncludeAttribute(TViewAttribute::SchemaBinding);
    view.HasCheckOption = true;
    view.AddConstraint(std::make_unique<TDBConstraint>(TConstraintKind::ckIndex, QStringLiteral("IX_V")));

    auto clone = TQFSQLBaseObject::CopyOf(&view);
    auto *copy = dynamic_cast<TQFSQLView *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ObjectTypeKeyword(), QStringLiteral("VIEW"));
    EXPECT_TRUE(copy->IsEncrypted());
    EXPECT_TRUE(copy->HasAttribute(TViewAttribute::SchemaBinding));
    EXPECT_FALSE(copy->HasAttribute(TViewAttribute::ViewMetadata));
    EXPECT_TRUE(copy->HasCheckOption);
    ASSERT_EQ(copy->TableRefs.Count(), 1);
    EXPECT_NE(copy->TableRefs.At(0), view.TableRefs.At(0));
    ASSERT_TRUE(copy->CTE);
    EXPECT_NE(copy->CTE.get(), view.CTE.get());
    EXPECT_EQ(copy->CTE->Columns, QStringList{QStringLiteral("a")});
    EXPECT_EQ(copy->ConstraintCount(), 1);

    // AssignFrom adds the constraints and takes the texts, references and CTE.
    TQFSQLView target(TQFSQLObjectName(QStringLiteral("W")));
    target.AssignFrom(view);
    EXPECT_EQ(target.ObjectName->Name, QStringLiteral("W"));
    EXPECT_EQ(target.SQLText.Get(), view.SQLText.Get());
    EXPECT_EQ(target.StatementText.Get(), view.StatementText.Get());
    EXPECT_EQ(target.TableHint(), view.TableHint());
    EXPECT_EQ(target.TableRefs.Count(), 1);
    EXPECT_TRUE(target.CTE);
    EXPECT_EQ(target.ConstraintCount(), 1);
}

TEST(Routines, ParametersByNameAndDeepCopies)
{
    TQFSQLFunction function(TQFSQLObjectName(QStringLiteral("dbo"), QStringLiteral("fnOrders")));
    auto param = std::make_unique<TQFSQLParam>();
    param->Name = QStringLiteral("@CustomerId");
    param->Direction = TParamDirection::Input;
    param->SetDefaultValue(QStringLiteral("0"));
    function.AddParam(std::move(param));
    auto result = std::make_unique<TQFSQLTableType>();
    result->Table.ObjectName = TQFSQLObjectName().Clone();
    result->Table.ObjectName->SetVariableName(QStringLiteral("@result"));
    function.ReturnType = std::move(result);
    function.SchemaBinding = true;

    EXPECT_EQ(function.ParamByName(u"@customerid"), function.ParamAt(0));
    EXPECT_EQ(function.ParamByName(u"@Other"), nullptr);
    EXPECT_EQ(function.ParamCount(), 1);
    EXPECT_TRUE(function.ParamAt(0)->HasDefault());

    auto clone = TQFSQLBaseObject::CopyOf(&function);
    auto *copy = dynamic_cast<TQFSQLFunction *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->SchemaBinding);
    ASSERT_EQ(copy->ParamCount(), 1);
    EXPECT_NE(copy->ParamAt(0), function.ParamAt(0));
    EXPECT_EQ(copy->ParamAt(0)->Direction, TParamDirection::Input);
    auto *tableType = dynamic_cast<TQFSQLTableType *>(copy->ReturnType.get());
    ASSERT_NE(tableType, nullptr);
    EXPECT_EQ(tableType->Table.ObjectName->VariableName(), QStringLiteral("@result"));

    EXPECT_EQ(ParamDirectionText(TParamDirection::Unknown), QStringLiteral("Unknown"));
    EXPECT_EQ(ParamDirectionText(TParamDirection::Output), QStringLiteral("Output"));
    EXPECT_EQ(ParamDirectionText(TParamDirection(7)), QStringLiteral("?"));
}

TEST(Triggers, EventsAndCopies)
{
    TQFSQLTrigger trigger(TQFSQLObjectName(QStringLiteral("trOrders")));
    trigger.Events.Include(TTriggerEvents::Insert);
    trigger.Events.Include(119);
    trigger.SetFlag(TQFSQLTrigger::FlagNotForReplication, true);
    trigger.TableName = TQFSQLObjectName(QStringLiteral("Orders")).Clone();
    EXPECT_THROW(trigger.Events.Include(120), EQFIndexOutOfBounds);
    EXPECT_THROW(trigger.Events.Has(-1), EQFIndexOutOfBounds);

    auto clone = TQFSQLBaseObject::CopyOf(&trigger);
    auto *copy = dynamic_cast<TQFSQLTrigger *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Events.Has(TTriggerEvents::Insert));
    EXPECT_FALSE(copy->Events.Has(TTriggerEvents::Update));
    EXPECT_TRUE(copy->Events.Has(119));
    EXPECT_EQ(copy->Events.Count(), 2);
    EXPECT_TRUE(copy->HasFlag(TQFSQLTrigger::FlagNotForReplication));
    EXPECT_FALSE(copy->HasFlag(TQFSQLTrigger::FlagWithAppend));
    EXPECT_NE(copy->TableName.get(), trigger.TableName.get());
}

TEST(Defaults, ValueIsStoredUnquotedAndRenderedAgain)
{
    const struct
    {
        QString written;
        QString stored;
        bool isString;
        QString sql;
    } cases[] = {
        {QStringLiteral("'N/A'"), QStringLiteral("N/A"), true, QStringLiteral("'N/A'")},
        {QStringLiteral("0"), QStringLiteral("0"), false, QStringLiteral("0")},
        {QStringLiteral("'it''s'"), QStringLiteral("it's"), true, QStringLiteral("'it''s'")},
        {QStringLiteral("N'abc'"), QStringLiteral("abc"), true, QStringLiteral("'abc'")},
        {QStringLiteral("N'\u03a9'"), QStringLiteral("\u03a9"), true, QStringLiteral("N'\u03a9'")},
        {QStringLiteral("getdate()"), QStringLiteral("getdate()"), false, QStringLiteral("getdate()")},
        {QStringLiteral("'"), QStringLiteral("'"), false, QStringLiteral("'")},
    };
    for (const auto &c : cases) {
        TQFSQLDefault value;
        value.SetValue(c.written);
        EXPECT_EQ(value.ValueText, c.stored) << c.written.toStdString();
        EXPECT_EQ(value.IsString, c.isString) << c.written.toStdString();
        EXPECT_EQ(value.ValueSQL(), c.sql) << c.written.toStdString();
    }

    TQFSQLDefault bound(TQFSQLObjectName(QStringLiteral("dfZero")));
    bound.SetValue(QStringLiteral("0"));
    bound.ColumnBindings.Add(std::make_unique<TQFSQLTableColumnRef>(QString(), QStringLiteral("T"), QStringLiteral("C")));
    bound.TypeBindings.Add(std::make_unique<TQFSQLUDDTRef>());
    auto clone = TQFSQLBaseObject::CopyOf(&bound);
    auto *copy = dynamic_cast<TQFSQLDefault *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ColumnBindings.Count(), 1);
    EXPECT_NE(copy->ColumnBindings.At(0), bound.ColumnBindings.At(0));
    EXPECT_EQ(copy->TypeBindings.Count(), 1);
    EXPECT_EQ(copy->ValueSQL(), QStringLiteral("0"));
}
