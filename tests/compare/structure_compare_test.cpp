/*
 * Compares two whole structures and checks the tree that comes out: which objects are paired, what
 * status, description, icon and place their nodes get, and how differences rise to the groups and
 * the root. Most tests parse two short scripts, run compare and read the nodes through groupLines,
 * findChild and dataOf; others build the structures by hand. The tree points into both structures,
 * so these have to live as long as its operations are read. The last tests go through
 * CompareStructuresForBatch, which turns exceptions into error lines and can free the objects
 * while it works.
 */
#include "compare/structure_compare.h"
#include "foundation/exceptions.h"
#include "compare_support.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::test;
using St = TItemEqualStatus;
using N = TCompareNodeType;

namespace {

// Ends every batch with GO on a line of its own, so that views and procedures, which must stand
// alone in their batch, can share one script with other statements.
QString script(std::initializer_list<const char *> batches)
{
    QString text;
    for (const char *batch : batches)
        text += QString::fromUtf8(batch) + QStringLiteral("\r\nGO\r\n");
    return text;
}

// Runs CompareStructures with defaults for what a test does not care about. Lines reported during
// the comparison are added to messages when it is given and dropped when it is null.
TStructureComparison compare(TDBStructure &source, TDBStructure &target, TCompareRequest request = {},
                             const TAppOptions &options = {}, QStringList *messages = nullptr)
{
    return CompareStructures(source, target, options, request, [messages](const QStringList &lines) {
        if (messages)
            *messages << lines;
    });
}

// The node's whole record, the parts it keeps apart included.
TTreeViewCompareResultData dataOf(const TCompareTreeNode *node)
{
    // A null node or one without a record fails the test here, but an empty record is returned, so
    // the caller's checks go on instead of reading through a null pointer.
    EXPECT_NE(node, nullptr);
    EXPECT_TRUE(node && node->Record());
    TTreeViewCompareResultData data;
    if (!node || !node->Record())
        return data;
    // Copies the part that the node holds as one record. Item name, description and the two
    // operations are not in it and are asked from the node one by one.
    static_cast<TCompareNodeRecord &>(data) = *node->Record();
    data.ItemName = node->ItemName();
    data.Description = node->Description();
    data.SourceOperation = node->SourceOperation();
    data.TargetOperation = node->TargetOperation();
    return data;
}

} // namespace

TEST(CompareStructures, ObjectsOnOneSideOnly)
{
    // T1 is only in the source, T2 in both and T3 only in the target. T3 is written without an
    // owner and still appears as dbo.T3.
    ParsedStructure source(script({"CREATE TABLE dbo.T1 (a INT NOT NULL, b INT NULL)", "CREATE TABLE dbo.T2 (a INT NOT NULL)"}));
    ParsedStructure target(script({"CREATE TABLE dbo.T2 (a INT NOT NULL)", "CREATE TABLE T3 (a INT NOT NULL)"}));
    const auto result = compare(source.structure, target.structure);
    const TCompareResultTree &tree = *result.Tree;

    // S+ marks an object the target lacks, T- one the source lacks. Objects of both sides stand in
    // one alphabetical list.
    EXPECT_EQ(groupLines(tree, N::Tables),
              (QStringList{QStringLiteral("S+ dbo.T1"), QStringLiteral("=  dbo.T2"), QStringLiteral("T- dbo.T3")}));
    const TCompareTreeNode *tables = tree.Group(N::Tables);
    const TCompareTreeNode *t1 = findChild(tables, QStringLiteral("dbo.T1"));
    const TCompareTreeNode *t3 = findChild(tables, QStringLiteral("dbo.T3"));
    EXPECT_EQ(t1->StateIndex, state_image::MissingFromTarget);
    EXPECT_EQ(t3->StateIndex, state_image::MissingFromSource);
    EXPECT_EQ(dataOf(t1).Description, QStringLiteral("Object missing from target"));
    EXPECT_EQ(dataOf(t3).Description, QStringLiteral("Object missing from source"));
    // The node points to the very operation of the structure it came from: T1 is the first
    // statement of the source, T3 the second of the target.
    EXPECT_EQ(dataOf(t1).SourceOperation, source.structure.OperationAt(0));
    EXPECT_EQ(dataOf(t1).TargetOperation, nullptr);
    EXPECT_EQ(dataOf(t3).SourceOperation, nullptr);
    EXPECT_EQ(dataOf(t3).TargetOperation, target.structure.OperationAt(1));
    EXPECT_EQ(dataOf(t1).NodeType, N::Table);
    EXPECT_EQ(dataOf(t1).NodeKind, TCompareNodeKind::Object);
    // The item name is the bare name, while the node's text carries the owner.
    EXPECT_EQ(dataOf(t1).ItemName, QStringLiteral("T1"));

    // The columns of a table on one side only are listed, missing on the other side.
    ASSERT_EQ(t1->ChildCount(), 2);
    EXPECT_EQ(t1->Child(0)->Text, QStringLiteral("a"));
    EXPECT_EQ(dataOf(t1->Child(0)).Status, St::MissingFromTarget);
    EXPECT_EQ(t1->Child(0)->StateIndex, state_image::MissingFromTarget);
    EXPECT_EQ(t1->Child(0)->ImageIndex, 25);
    ASSERT_GE(t3->ChildCount(), 1);
    EXPECT_EQ(dataOf(t3->Child(0)).Status, St::MissingFromSource);

    // Objects on one side only do not make their group missing: the group and the root show
    // Different.
    EXPECT_EQ(tables->StateIndex, state_image::Different);
    EXPECT_EQ(dataOf(tables).Status, St::Different);
    EXPECT_EQ(tree.Root().StateIndex, state_image::Different);
    EXPECT_EQ(tree.SourceStructure(), &source.structure);
    EXPECT_EQ(tree.TargetStructure(), &target.structure);
}

TEST(CompareStructures, ViewDifferingOnlyInAnExtendedProperty)
{
    // Both sides share this text, so the only difference left is the property's value, Key against
    // key. Letter case counts in property values.
    const char *view = "CREATE VIEW dbo.V AS SELECT a FROM dbo.T";
    ParsedStructure source(script({view, "EXEC sp_addextendedproperty N'MS_Description', N'Key', N'user', N'dbo', N'view', N'V'"}));
    ParsedStructure target(script({view, "EXEC sp_addextendedproperty N'MS_Description', N'key', N'user', N'dbo', N'view', N'V'"}));
    // Makes sure the parser attached the property to the view. If it were lost on both sides, the
    // views would simply be equal and the checks below would fail for a reason hard to see.
    ASSERT_EQ(source.structure.Views.At(0)->Properties.Count(), 1);
    const auto result = compare(source.structure, target.structure);

    const TCompareTreeNode *views = result.Tree->Group(N::Views);
    ASSERT_EQ(views->ChildCount(), 1);
    const TCompareTreeNode *node = views->Child(0);
    EXPECT_EQ(dataOf(node).Status, St::ExtPropsDiffer);
    EXPECT_EQ(StatusCode(dataOf(node).Status), QStringLiteral("~M"));
    EXPECT_EQ(dataOf(node).Description, QStringLiteral("Extended properties differ"));
    EXPECT_EQ(node->StateIndex, state_image::ExtPropsDiffer);
    // The view has its own status for properties, but the group and the root show no such detail:
    // for them the difference counts as Equivalent.
    EXPECT_EQ(views->StateIndex, state_image::Equivalent);
    EXPECT_EQ(dataOf(views).Status, St::Equivalent);
    EXPECT_EQ(result.Tree->Root().StateIndex, state_image::Equivalent);
}

TEST(CompareStructures, TableWhoseColumnDiffersOnlyInAnExtendedProperty)
{
    const char *table = "CREATE TABLE dbo.T (Id INT NOT NULL)";
    ParsedStructure source(script(
        {table, "EXEC sp_addextendedproperty N'MS_Description', N'Key', N'user', N'dbo', N'table', N'T', N'column', N'Id'"}));
    ParsedStructure target(script(
        {table, "EXEC sp_addextendedproperty N'MS_Description', N'key', N'user', N'dbo', N'table', N'T', N'column', N'Id'"}));
    const auto result = compare(source.structure, target.structure);
    const TCompareTreeNode *node = result.Tree->Group(N::Tables)->Child(0);
    // The property belongs to the column, so the column's node carries ExtPropsDiffer and the
    // table is only Equivalent, one step milder than a table with a changed column type.
    EXPECT_EQ(dataOf(node).Status, St::Equivalent);
    const TCompareTreeNode *column = findChild(node, QStringLiteral("Id"));
    EXPECT_EQ(dataOf(column).Status, St::ExtPropsDiffer);
    EXPECT_EQ(column->StateIndex, state_image::ExtPropsDiffer);
    EXPECT_TRUE(dataOf(column).Description.contains(QStringLiteral("Extended property list differs")));
}

TEST(CompareStructures, UnselectedGroupsAreNotCompared)
{
    // T2 differs in type, INT against BIGINT, so it would show up at once if tables were compared.
    // The views differ too and prove that the other groups still are.
    ParsedStructure source(script({"CREATE TABLE dbo.T1 (a INT)", "CREATE TABLE dbo.T2 (a INT)", "CREATE VIEW dbo.V AS SELECT 1 AS x"}));
    ParsedStructure target(script({"CREATE TABLE dbo.T2 (a BIGINT)", "CREATE TABLE dbo.T3 (a INT)", "CREATE VIEW dbo.V AS SELECT 2 AS x"}));
    TCompareRequest request;
    // The selection starts with everything and then loses the tables, so all other groups stay
    // selected.
    request.Selection = TScriptGenObjects::All();
    request.Selection.Exclude(TScriptGenObject::sgoTables);
    const auto result = compare(source.structure, target.structure, request);

    // The table on both sides gives no node, the target's own table none either; the
    // source's own table is still listed as missing from the target.
    EXPECT_EQ(groupLines(*result.Tree, N::Tables), QStringList{QStringLiteral("S+ dbo.T1")});
    EXPECT_EQ(groupLines(*result.Tree, N::Views), QStringList{QStringLiteral("<> dbo.V")});
}

TEST(CompareStructures, SecondCreateOfOneTableIsMissingFromTarget)
{
    ParsedStructure source(script({"CREATE TABLE dbo.T (a INT)", "CREATE TABLE dbo.T (a INT, b INT)"}));
    ParsedStructure target(script({"CREATE TABLE dbo.T (a INT)"}));
    // The parser keeps both statements as operations of their own and does not merge or drop the
    // repeated one.
    ASSERT_EQ(source.structure.OperationCount(), 2);
    const auto result = compare(source.structure, target.structure);
    // Each target operation is used for one match only. The first CREATE takes the target's table
    // and the second finds none left, although the name is the same.
    EXPECT_EQ(groupLines(*result.Tree, N::Tables), (QStringList{QStringLiteral("=  dbo.T"), QStringLiteral("S+ dbo.T")}));
    const TCompareTreeNode *second = result.Tree->Group(N::Tables)->Child(1);
    // Both nodes have the same text, so the operation is what shows that the second node stands
    // for the second statement.
    EXPECT_EQ(dataOf(second).SourceOperation, source.structure.OperationAt(1));
}

TEST(CompareStructures, StatementsThatWereNotModelledAreListedNotCompared)
{
    // CREATE ASSEMBLY is recognised but not supported, and only sp_lock counts as unknown: hence 1
    // and not 2. The two kinds go to different groups.
    ParsedStructure source(script({"EXEC sp_lock @spid1 = 'show advanced options'", "CREATE ASSEMBLY A FROM 'x'"}));
    ParsedStructure target(script({"EXEC sp_who"}));
    ASSERT_EQ(source.structure.UnknownCount(), 1);

    TCompareRequest batch;
    batch.IsBatch = true;
    const auto result = compare(source.structure, target.structure, batch);
    // A long statement is cut and ends in dots, a short one such as EXEC sp_who is shown whole.
    // The prefix tells which script it came from.
    EXPECT_EQ(groupLines(*result.Tree, N::UnknownGroup),
              (QStringList{QStringLiteral("-- SOURCE: EXEC sp_lock @spid1 = 'show..."), QStringLiteral("-- TARGET: EXEC sp_who")}));
    EXPECT_EQ(groupLines(*result.Tree, N::UnsupportedGroup), QStringList{QStringLiteral("-- SOURCE: Create Assembly: dbo.A")});
    const TCompareTreeNode *unknown = result.Tree->Group(N::UnknownGroup)->Child(0);
    EXPECT_EQ(unknown->ImageIndex, 27);
    // These nodes have no record at all, so code that walks the tree must test Record before it
    // reads a status.
    EXPECT_FALSE(unknown->Record());
    // Listing them does not make anything different.
    EXPECT_EQ(result.Tree->Group(N::UnknownGroup)->StateIndex, state_image::Equal);
    // The statements on the two sides are not the same, yet the root stays Equal, since nodes that
    // are only listed play no part in the states.
    EXPECT_EQ(result.Tree->Root().StateIndex, state_image::Equal);
}

TEST(CompareStructures, EmptyStatementGroupsStayOnlyInBatchMode)
{
    TDBStructure a;
    TDBStructure b;
    const auto interactive = compare(a, b);
    EXPECT_EQ(interactive.Tree->Group(N::UnknownGroup), nullptr);
    EXPECT_EQ(interactive.Tree->Group(N::UnsupportedGroup), nullptr);
    // The tree starts with 13 groups; the empty UNKNOWN and UNSUPPORTED groups are removed, which
    // leaves 11.
    EXPECT_EQ(interactive.Tree->Root().ChildCount(), 11);

    TDBStructure c;
    TDBStructure d;
    TCompareRequest batch;
    batch.IsBatch = true;
    const auto unattended = compare(c, d, batch);
    // In batch mode the same empty groups are kept, so all 13 are there.
    EXPECT_EQ(unattended.Tree->Root().ChildCount(), 13);
    // The fixed roles every database holds were not created by the scripts: nothing to list.
    EXPECT_EQ(unattended.Tree->Group(N::Roles)->ChildCount(), 0);
    EXPECT_EQ(unattended.Tree->Root().StateIndex, state_image::Equal);
    EXPECT_EQ(unattended.Tree->Root().Record()->Status, St::Equal);
}

TEST(CompareStructures, ProceduresDifferingInParametersTextOrCase)
{
    // Against the target, P1 is the same, P2 differs in the case of one keyword, P3 in parameter
    // type and text, and P4 in the text alone.
    ParsedStructure source(script({
        "CREATE PROCEDURE dbo.P1 @x INT AS SELECT @x",
        "CREATE PROCEDURE dbo.P2 @x INT AS SELECT @x",
        "CREATE PROCEDURE dbo.P3 @x INT AS SELECT @x",
        "CREATE PROCEDURE dbo.P4 @x INT AS SELECT @x",
    }));
    ParsedStructure target(script({
        "CREATE PROCEDURE dbo.P1 @x INT AS SELECT @x",
        "CREATE PROCEDURE dbo.P2 @x INT AS select @x",
        "CREATE PROCEDURE dbo.P3 @x BIGINT AS SELECT @x + 3",
        "CREATE PROCEDURE dbo.P4 @x INT AS SELECT @x + 1",
    }));
    const auto result = compare(source.structure, target.structure);
    const TCompareTreeNode *procs = result.Tree->Group(N::StoredProcedures);
    ASSERT_EQ(procs->ChildCount(), 4);

    // Only the start of the description is compared; what follows the first line is left open.
    struct Expected
    {
        const char *name;
        St status;
        const char *descriptionStart;
    };
    // The status is coarser than the description: P3 and P4 are both Different, and only the text
    // says whether the parameters match.
    const Expected expected[] = {
        {"dbo.P1", St::Equal, "Exact match.\r\n"},
        {"dbo.P2", St::Equivalent, "Parameters and SQL text match (case differs).\r\n"},
        {"dbo.P3", St::Different, "All or some of the sub-items differ. \r\n"},
        {"dbo.P4", St::Different, "Parameters match, SQL text differs\r\n"},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.name);
        const TCompareTreeNode *node = findChild(procs, QString::fromLatin1(e.name));
        // Stops the test when the node was not found, because the lines below read through the
        // pointer.
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(dataOf(node).Status, e.status);
        EXPECT_TRUE(dataOf(node).Description.startsWith(QString::fromLatin1(e.descriptionStart)))
            << dataOf(node).Description.toStdString();
        // The parameter is listed under each procedure, also under P1, where nothing differs.
        ASSERT_EQ(node->ChildCount(), 1);
        EXPECT_EQ(node->Child(0)->Text, QStringLiteral("@x"));
        // Parameters have the same icon, 25, as the columns of tables.
        EXPECT_EQ(node->Child(0)->ImageIndex, 25);
    }
    // The change from INT to BIGINT is recorded on the parameter's own node, while the procedure
    // above it is only Different.
    EXPECT_EQ(dataOf(findChild(procs, QStringLiteral("dbo.P3"))->Child(0)).Status, St::TypeDiffers);
    EXPECT_EQ(procs->StateIndex, state_image::Different);
}

TEST(CompareStructures, DropsAreAssociatedBeforeMatching)
{
    // The DROP of T stands before its CREATE and belongs to it, while the DROP of Gone has no
    // CREATE in either script.
    ParsedStructure source(script({"DROP TABLE dbo.T", "CREATE TABLE dbo.T (a INT)", "DROP VIEW dbo.Gone"}));
    ParsedStructure target(script({"CREATE TABLE dbo.T (a INT)", "DROP VIEW dbo.Gone"}));
    const auto result = compare(source.structure, target.structure);
    // The comparison leaves the structures as they are.
    ASSERT_EQ(source.structure.OperationCount(), 3);
    // The DROP is still the first operation, so the association was not made by removing or
    // joining operations of the structure.
    EXPECT_EQ(source.structure.OperationAt(0)->OperationKind, TScriptOperationKind::Drop);

    const TCompareTreeNode *table = result.Tree->Group(N::Tables)->Child(0);
    // It is enough that the source has a DROP before its CREATE; the target has none, and the
    // tables are still Equal.
    EXPECT_EQ(dataOf(table).Association, TResultAssociation::Associated);
    EXPECT_EQ(table->ImageIndex, 1);
    EXPECT_EQ(dataOf(table).Status, St::Equal);
    // Of the pair of statements the node refers to the CREATE at index 1, not to the DROP at index
    // 0.
    EXPECT_EQ(dataOf(table).SourceOperation, source.structure.OperationAt(1));

    // A DROP of an object the script never creates leaves no object.
    EXPECT_EQ(result.Tree->Group(N::Views)->ChildCount(), 0);

    // A create without a DROP before it has the icon of the second set, and comparing again
    // gives the same tree.
    ParsedStructure plain(script({"CREATE TABLE dbo.T (a INT)"}));
    ParsedStructure other(script({"CREATE TABLE dbo.T (a INT)"}));
    const auto second = compare(plain.structure, other.structure);
    // Equal tables get icon 39 here and icon 1 above, so the icon depends on the association and
    // not on the status.
    EXPECT_EQ(second.Tree->Group(N::Tables)->Child(0)->ImageIndex, 39);
    EXPECT_EQ(second.Tree->Group(N::Tables)->Child(0)->Record()->Association, TResultAssociation::NotAssociated);
    const auto again = compare(source.structure, target.structure);
    // The first result is still alive and is compared line by line with the new one, which would
    // differ if the first run had changed the structures.
    EXPECT_EQ(treeLines(*again.Tree), treeLines(*result.Tree));
    EXPECT_EQ(again.Tree->Group(N::Tables)->Child(0)->ImageIndex, 1);
}

TEST(CompareStructures, OperationKindsAndTypesThatDiffer)
{
    TDBStructure source;
    TDBStructure target;
    // Adds an operation with a name, a kind and a type but no object. The kind and type are free
    // to choose, so pairs can be made that agree in name and in nothing else.
    auto create = [](TDBStructure &structure, const char *name, TScriptObjectType type, TScriptOperationKind kind) {
        auto operation = std::make_unique<TScriptOperation>();
        operation->OperationKind = kind;
        operation->ObjectType = type;
        operation->Name().Assign(dboName(QString::fromLatin1(name)));
        structure.AddOperation(std::move(operation));
    };
    // X has the same kind on both sides but another type; Y has the same type but another kind.
    // Each pair has the same name and is therefore matched.
    create(source, "X", TScriptObjectType::Table, TScriptOperationKind::Create);
    create(target, "X", TScriptObjectType::View, TScriptOperationKind::Create);
    create(source, "Y", TScriptObjectType::Unknown, TScriptOperationKind::Unknown);
    create(target, "Y", TScriptObjectType::Unknown, TScriptOperationKind::Create);

    const auto result = compare(source, target);
    // The types disagree, and the node goes where the source's type puts it: under TABLES, not
    // under VIEWS.
    const TCompareTreeNode *x = findChild(result.Tree->Group(N::Tables), QStringLiteral("dbo.X"));
    EXPECT_EQ(dataOf(x).Status, St::Different);
    EXPECT_EQ(dataOf(x).Description,
              QStringLiteral("Operation target type different, in source script operation target type is \"Table\" and "
                             "in target script operation target type is \"View\""));
    // A matched pair of unknown type goes into UNKNOWN like an unmodelled statement, but it has a
    // record with a description and another icon, 1 instead of 27.
    const TCompareTreeNode *y = findChild(result.Tree->Group(N::UnknownGroup), QStringLiteral("dbo.Y"));
    EXPECT_EQ(dataOf(y).Description,
              QStringLiteral("Operation type different, in source script operation type is \"Unknown\" and in target "
                             "script operation type is \"Create\""));
    EXPECT_EQ(y->ImageIndex, 1);
}

TEST(CompareOperationsTest, NodeTypesOfObjectTypes)
{
    EXPECT_EQ(NodeTypeForObjectType(TScriptObjectType::Procedure), N::StoredProcedure);
    EXPECT_EQ(NodeTypeForObjectType(TScriptObjectType::XmlSchemaCollection), N::XmlSchemaCollection);
    // Users and unknown objects are valid types without a node type of their own: the answer is
    // None, not an exception.
    EXPECT_EQ(NodeTypeForObjectType(TScriptObjectType::User), N::None);
    EXPECT_EQ(NodeTypeForObjectType(TScriptObjectType::Unknown), N::None);
    try {
        // 21 is a type the function does not handle. The second argument is only used to name the
        // class in the error.
        NodeTypeForObjectType(TScriptObjectType(21), QStringLiteral("TQFSQLThing"));
        // Reached only when nothing was thrown. The test catches the exception itself because it
        // also checks the message.
        ADD_FAILURE() << "no exception";
    } catch (const EQFInternalError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("GetNodeType doesn't handle the class type TQFSQLThing"));
    }
}

TEST(CompareStructures, GroupAndRootStates)
{
    // These two structures grow from block to block: each step adds objects that raise the state,
    // while the earlier differences remain.
    TDBStructure source;
    TDBStructure target;
    auto equal = compare(source, target);
    EXPECT_EQ(equal.Tree->Root().StateIndex, state_image::Equal);

    // A view with another extended property: VIEWS and the root become Equivalent.
    auto view = addCreate(source, makeView(QStringLiteral("V"), QStringLiteral("SELECT 1")), TScriptObjectType::View);
    // The structure owns the view by now; addCreate hands back a pointer through which it can
    // still be changed.
    view->Properties.Add(makeProperty(QStringLiteral("N'A'"), QStringLiteral("N'1'")));
    addCreate(target, makeView(QStringLiteral("V"), QStringLiteral("SELECT 1")), TScriptObjectType::View);
    addCreate(source, makeView(QStringLiteral("W"), QStringLiteral("SELECT 2")), TScriptObjectType::View);
    addCreate(target, makeView(QStringLiteral("W"), QStringLiteral("SELECT 2")), TScriptObjectType::View);
    {
        // Each block compares copies, so whatever it sets or adds on them, such as the full-text
        // state or the catalog below, does not reach the next block.
        TDBStructure s(source);
        TDBStructure t(target);
        const auto result = compare(s, t);
        // W is equal on both sides and V is not; the group takes the stronger of the two states.
        EXPECT_EQ(result.Tree->Group(N::Views)->StateIndex, state_image::Equivalent);
        EXPECT_EQ(result.Tree->Root().StateIndex, state_image::Equivalent);
        EXPECT_EQ(result.Tree->Root().Record()->Status, St::Equivalent);
    }

    // A procedure whose parameters differ only in Unicode: PROCS shows Unicode Differs, which
    // outranks Equivalent at the root.
    auto procA = makeProc(QStringLiteral("P"), QStringLiteral("SELECT 1"));
    procA->AddParam(makeParam(QStringLiteral("@a"), TSQLFieldType::ftVarChar, 1, 10));
    auto procB = makeProc(QStringLiteral("P"), QStringLiteral("SELECT 2"));
    procB->AddParam(makeParam(QStringLiteral("@a"), TSQLFieldType::ftNVarChar, 1, 10));
    addCreate(source, std::move(procA), TScriptObjectType::Procedure);
    addCreate(target, std::move(procB), TScriptObjectType::Procedure);
    {
        TDBStructure s(source);
        TDBStructure t(target);
        const auto result = compare(s, t);
        const TCompareTreeNode *procs = result.Tree->Group(N::StoredProcedures);
        // The texts differ too, SELECT 1 against SELECT 2, but the Unicode difference of the
        // parameters decides the node's status.
        EXPECT_EQ(dataOf(procs->Child(0)).Status, St::UnicodeDiffers);
        EXPECT_EQ(procs->StateIndex, state_image::UnicodeDiffers);
        EXPECT_EQ(dataOf(procs).Status, St::UnicodeDiffers);
        // VIEWS is still Equivalent at this point, and the root shows the higher state of PROCS.
        EXPECT_EQ(result.Tree->Root().StateIndex, state_image::UnicodeDiffers);
    }

    // Full-text states that differ make the root different and say so.
    {
        TDBStructure s(source);
        TDBStructure t(target);
        // Set on the source's copy only; the target keeps its starting value, which the
        // description below prints as None.
        s.FullTextState = TFullTextState::Enabled;
        const auto result = compare(s, t);
        EXPECT_EQ(result.Tree->Root().StateIndex, state_image::Different);
        EXPECT_EQ(result.Tree->Root().Description(),
                  QStringLiteral("Full-Text Indexing property value is \"Enabled\" in source and \"None\" in target"));
    }

    // A catalog only in the target: the database level is Missing From Source, shown as
    // Different at the root.
    {
        TDBStructure s(source);
        TDBStructure t(target);
        t.AddFullTextCatalog(std::make_unique<TQFSQLFullTextCatalog>(TQFSQLObjectName(QStringLiteral("Cat"))));
        const auto result = compare(s, t);
        // The database level is a result of its own next to the tree and keeps the exact state,
        // with the catalog listed under TargetOnly.
        EXPECT_EQ(result.DatabaseLevel.StateImage(), state_image::MissingFromSource);
        ASSERT_EQ(result.DatabaseLevel.TargetOnly.size(), 1u);
        EXPECT_EQ(result.Tree->Root().StateIndex, state_image::Different);
    }

    // An object missing from the target makes its group and the root different.
    addCreate(source, makeView(QStringLiteral("Z"), QStringLiteral("SELECT 3")), TScriptObjectType::View);
    {
        // Compares the originals, as nothing follows that needs them unchanged. Different now
        // outranks both the Equivalent and the Unicode state of the blocks before.
        const auto result = compare(source, target);
        EXPECT_EQ(result.Tree->Group(N::Views)->StateIndex, state_image::Different);
        EXPECT_EQ(result.Tree->Root().StateIndex, state_image::Different);
        EXPECT_EQ(result.Tree->Root().Record()->Status, St::Different);
    }
}

TEST(CompareStructures, NodeTextsFollowTheOwnerOption)
{
    ParsedStructure source(script({"CREATE TABLE sales.Orders (a INT)", "CREATE TABLE Items (a INT)"}));
    ParsedStructure target(script({"CREATE TABLE sales.Orders (a INT)", "CREATE TABLE Items (a INT)"}));
    TAppOptions options;
    // Without the option both owners go from the texts, the written sales as well as the dbo that
    // Items gets by default.
    options.ShowObjectOwnerInTreeView = false;
    const auto result = compare(source.structure, target.structure, {}, options);
    EXPECT_EQ(groupLines(*result.Tree, N::Tables), (QStringList{QStringLiteral("=  Items"), QStringLiteral("=  Orders")}));
}

TEST(CompareStructures, ProgressOnlyOutsideBatchMode)
{
    QStringList texts;
    TCompareProgress progress;
    progress.Text = [&texts](const QString &text) { texts << text; };
    TDBStructure a;
    TDBStructure b;
    // The structures are empty, yet all five steps are announced, so the texts do not depend on
    // there being any work. No callback for message lines is given.
    CompareStructures(a, b, TAppOptions{}, TCompareRequest{}, {}, progress);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Associating DROPs and CREATEs"), QStringLiteral("Sorting script objects"),
                                  QStringLiteral("Finding matching script objects"),
                                  QStringLiteral("Dealing with missing script objects"), QStringLiteral("Sorting tree view")}));
    // Needed because the same list collects for the second run, which has to leave it empty.
    texts.clear();
    TCompareRequest batch;
    batch.IsBatch = true;
    CompareStructures(a, b, TAppOptions{}, batch, {}, progress);
    EXPECT_TRUE(texts.isEmpty());
}

TEST(CompareStructuresForBatch, ProblemsBecomeErrorLinesAndNothingWaits)
{
    // A check constraint that cannot be read (malformed): reported, and the comparison goes on.
    ParsedStructure source(script({"CREATE TABLE dbo.T (a int, CONSTRAINT CK CHECK (a = 1 AND ()))"}));
    ParsedStructure target(script({"CREATE TABLE dbo.T (a int, CONSTRAINT CK CHECK (a = 1))"}));
    const TBatchComparison batch =
        CompareStructuresForBatch(source.structure, target.structure, TAppOptions{}, TScriptGenObjects::All());
    // A constraint that cannot be compared does not end the work: there is an error line, but
    // Failed stays false and the tree is complete.
    EXPECT_FALSE(batch.Failed);
    ASSERT_TRUE(batch.Tree);
    EXPECT_EQ(batch.ErrorLines,
              QStringList{QStringLiteral("Error During Comparison: Unable to compare constraints: Empty paren atom in "
                                         "RemoveSingleAtom")});
    // With its constraint unreadable on one side, the table counts as different and not as equal.
    EXPECT_EQ(groupLines(*batch.Tree, N::Tables), QStringList{QStringLiteral("<> dbo.T")});

    // An object the comparison cannot deal with ends it; the error comes back as a line.
    TDBStructure s;
    TDBStructure t;
    // Both sides get the same object and name, so the two are matched and the comparison gets as
    // far as looking at the objects themselves.
    for (TDBStructure *structure : {&s, &t}) {
        // The structure takes ownership and returns a plain pointer, which the operation then
        // refers to without owning it.
        TDBUnknownObject *object = structure->AddUnknown(std::make_unique<TDBUnknownObject>(dboName(QStringLiteral("X"))));
        auto operation = std::make_unique<TScriptOperation>();
        operation->OperationKind = TScriptOperationKind::Create;
        operation->Name().Assign(dboName(QStringLiteral("X")));
        operation->Object = object;
        structure->AddOperation(std::move(operation));
    }
    const TBatchComparison failed = CompareStructuresForBatch(s, t, TAppOptions{}, TScriptGenObjects::All());
    EXPECT_TRUE(failed.Failed);
    // After a failure there is no tree, not even a partial one, so callers must check before they
    // use it.
    EXPECT_FALSE(failed.Tree);
    EXPECT_EQ(failed.ErrorLines,
              QStringList{QStringLiteral("Error During Comparison: CompareDBObjects doesn't handle \"TDBUnknownObject\" class.")});
}

TEST(CompareStructuresForBatch, FreeingComparedObjectsLeavesTheSameTree)
{
    // One target table created twice, a guarded procedure, objects on one side only: each of
    // them still meets its counterparts when the objects are freed as their nodes go in.
    const QString sourceScript = script({"CREATE TABLE dbo.T (a int NOT NULL, CONSTRAINT PK PRIMARY KEY (a))",
                                         "DROP PROCEDURE dbo.P", "CREATE PROCEDURE dbo.P AS SELECT 1",
                                         "CREATE VIEW dbo.V AS SELECT a FROM dbo.T",
                                         "CREATE TABLE dbo.OnlySource (a int)"});
    const QString targetScript = script({"CREATE TABLE dbo.T (a bigint NOT NULL, CONSTRAINT PK PRIMARY KEY (a))",
                                         "CREATE TABLE dbo.T (a int NOT NULL)", "CREATE PROCEDURE dbo.P AS SELECT 2",
                                         "CREATE VIEW dbo.V AS SELECT a FROM dbo.T",
                                         "CREATE TABLE dbo.OnlyTarget (a int)"});
    // Indexed by the release flag: lines[0] is from the run that keeps the objects, lines[1] from
    // the one that frees them.
    QStringList lines[2];
    for (bool release : {false, true}) {
        // Parsed anew for each run, because a run with release leaves the structures without their
        // objects.
        ParsedStructure source(sourceScript);
        ParsedStructure target(targetScript);
        const TBatchComparison batch = CompareStructuresForBatch(source.structure, target.structure, TAppOptions{},
                                                                 TScriptGenObjects::All(), release);
        ASSERT_TRUE(batch.Tree);
        // The walk comes after the objects may have been freed, so it reads only what the nodes
        // can still give: level, state, text and description. The operations' objects must not be
        // followed here.
        batch.Tree->Walk([&](const TCompareTreeNode &node, int level) {
            lines[release] << QStringLiteral("%1 %2 %3 %4")
                                  .arg(level)
                                  .arg(node.StateIndex)
                                  .arg(node.Text, node.Description());
            return true;
        });
        // The lists are empty exactly when release was asked for, which proves that the second run
        // really freed something and the first did not.
        EXPECT_EQ(source.structure.Tables.IsEmpty(), release);
        EXPECT_EQ(target.structure.Views.IsEmpty(), release);
    }
    // An empty batch tree already has 14 nodes. More than 20 makes sure that objects and their
    // sub-items are in the tree, so the comparison of the two lists means something.
    EXPECT_GT(lines[0].size(), 20);
    EXPECT_EQ(lines[1], lines[0]);
}

TEST(CompareStructuresForBatch, OperationsOfGroupsNotComparedKeepTheirNamesWhenObjectsAreFreed)
{
    ParsedStructure source(script({"CREATE PROCEDURE dbo.P AS SELECT 1", "CREATE TABLE dbo.T (a int)"}));
    ParsedStructure target(script({"CREATE PROCEDURE dbo.P AS SELECT 2", "CREATE TABLE dbo.T (a int)"}));
    TScriptGenObjects selection = TScriptGenObjects::All();
    // Leaves the procedures out, although they differ, and keeps the tables in, so both kinds of
    // operation can be looked at after the same run.
    selection.Set(TScriptGenObject::sgoProcs, false);
    const TBatchComparison batch =
        CompareStructuresForBatch(source.structure, target.structure, TAppOptions{}, selection, true);
    ASSERT_TRUE(batch.Tree);
    // The procedures were not compared: their operations keep their names. The tables' were,
    // and nothing reads them again: their names went with the objects.
    for (const TDBStructure *structure : {&source.structure, &target.structure})
        for (int i = 0; i < structure->OperationCount(); ++i) {
            const TScriptOperation &operation = *structure->OperationAt(i);
            // The objects are gone for all operations, also for the procedures that were never
            // compared.
            EXPECT_EQ(operation.Object, nullptr) << i;
            // Compares two yes-or-no answers: the name must be empty for a table and present for
            // everything else. An operation of dbo.P passes with false on both sides, one of dbo.T
            // with true on both.
            EXPECT_EQ(operation.BareName().isEmpty(), operation.ObjectType == TScriptObjectType::Table) << i;
        }
}
