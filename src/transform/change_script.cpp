/*
 * Turns a tree of differences between two database structures into the ordered SQL statements that
 * bring the target to the source. GetChangeScriptForNode builds one TGeneration per call, whose
 * Node dispatches on the kind of tree node: a single object, a category, or the full script. Each
 * path gathers statements in separate lists by part (drops, creations, properties, binds) and
 * joins them only at the end, because the server accepts them only in an order that respects what
 * uses what. A run keeps state that its steps share: the type replacements and the tables and
 * routines they move, the unbinds already written, the procedure groups already rebuilt, and the
 * Warning flag. prepareTypeReplacements and addSchemaBoundDependents therefore have to run before
 * the steps that turn the nodes they mark into statements.
 */
#include "transform/change_script.h"

#include "compare/database_level_compare.h"
#include "compare/result_tree.h"
#include "model/database_structure.h"
#include "model/routines.h"
#include "model/sql_quoting.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"
#include "model/triggers.h"
#include "model/user_types.h"
#include "model/views.h"
#include "transform/object_references.h"
#include "transform/object_transforms.h"
#include "transform/procedure_groups.h"
#include "transform/statement_line_ends.h"
#include "transform/table_foreign_keys.h"
#include "transform/table_transform.h"
#include "transform/working_defaults.h"

#include "foundation/dependency_graph.h"

#include <QHash>
#include <QSet>
#include <map>
#include <memory>

namespace kestrum {

namespace {

constexpr auto skDropSub = TSQLStatementKind::skDropSubObject;
constexpr auto skCreateSub = TSQLStatementKind::skCreateSubObject;
constexpr auto skDrop = TSQLStatementKind::skDropObject;

// Decides for the whole file whether a node contributes statements by itself. A node without a
// record, an equal one and one already applied do not; a node that differs only in extended
// properties does, so callers that care about real drops test ExtPropsDiffer separately. Nodes
// moved by a type replacement or bound to a dropped object can be scripted although this returns
// false.
bool takesPart(const TCompareTreeNode *node)
{
    return node && node->Record() && node->Record()->Status != TItemEqualStatus::Equal &&
           node->Record()->Status != TItemEqualStatus::Applied;
}

// Null when the node, its record or its source operation is missing, so a null result together
// with a target object reads as "only in the target" throughout the generation.
const TQFSQLBaseObject *sourceObject(const TCompareTreeNode *node)
{
    return node && node->Record() && node->SourceOperation() ? node->SourceOperation()->Object : nullptr;
}

const TQFSQLBaseObject *targetObject(const TCompareTreeNode *node)
{
    return node && node->Record() && node->TargetOperation() ? node->TargetOperation()->Object : nullptr;
}

// The identity of an object in the hashes and dependency graphs here. An object without a name
// gives an empty key, which unnamed objects would share, so the code that builds graphs checks the
// object or its name before using the key.
QString keyOf(const TQFSQLBaseObject *object)
{
    if (!object || !object->ObjectName)
        return QString();
    return ObjectKey(object->ObjectName->Owner, object->ObjectName->Name);
}

QString displayName(const TQFSQLBaseObject *object)
{
    return object && object->ObjectName ? object->ObjectName->DisplayText() : QString();
}

const TCompareTreeNode *rootOf(const TCompareTreeNode *node)
{
    while (node && node->Parent())
        node = node->Parent();
    return node;
}

// Searches the direct children only and returns the first of the type. A null root or a missing
// category gives null, which changedChildren, runChildren and anyChanged accept, so the calls can
// be nested without a check in between.
const TCompareTreeNode *groupOf(const TCompareTreeNode *root, TCompareNodeType type)
{
    if (!root)
        return nullptr;
    for (int i = 0; i < root->ChildCount(); ++i) {
        const TCompareTreeNode *child = root->Child(i);
        if (child->Record() && child->Record()->NodeType == type)
            return child;
    }
    return nullptr;
}

// The children of a category that take part, in tree order.
std::vector<const TCompareTreeNode *> changedChildren(const TCompareTreeNode *category)
{
    std::vector<const TCompareTreeNode *> nodes;
    if (!category)
        return nodes;
    for (int i = 0; i < category->ChildCount(); ++i)
        if (takesPart(category->Child(i)))
            nodes.push_back(category->Child(i));
    return nodes;
}

// Looks one level deeper than changedChildren: a child that does not take part still counts when
// one of its own children does. It only answers whether tables() is worth calling; tables() then
// picks its nodes through runChildren.
bool anyChanged(const TCompareTreeNode *category)
{
    if (!category)
        return false;
    for (int i = 0; i < category->ChildCount(); ++i) {
        const TCompareTreeNode *child = category->Child(i);
        if (takesPart(child))
            return true;
        for (int j = 0; j < child->ChildCount(); ++j)
            if (takesPart(child->Child(j)))
                return true;
    }
    return false;
}

// Identifies one foreign key by its owning table and its name, ignoring case in the name:
// FK_Customer and fk_customer on one table give the same key, while the same name on two tables
// gives two. The "seen" sets in tables() rely on this to write each key once.
QString foreignKeyKey(const TQFSQLTable &table, const TDBConstraint &constraint)
{
    return keyOf(&table) + QLatin1Char('|') + constraint.Name.toCaseFolded();
}

// The statements of the full-text index of a table (drop and creation), for the catalog that
// holds it.
QString fullTextIndexCreateSQL(const TQFSQLFullTextIndex &index, const TQFSQLTable &table, const TSQLScripter &scripter)
{
    // Builds the statement from optional pieces, each carrying its own leading blank so that an
    // empty one leaves no gap. A column Body with language 1033 in catalog Docs gives " (Body
    // LANGUAGE 1033)" and " ON Docs", with the names quoted by the scripter. The table must have a
    // name, since ObjectName is dereferenced unchecked.
    QString columns;
    if (index.Columns.Count() > 0) {
        QStringList parts;
        for (const auto &column : index.Columns) {
            QString part = QuotedObjectName(scripter, column->ColumnName);
            if (const auto *ft = dynamic_cast<const TQFSQLFullTextIndexColumn *>(column.get())) {
                if (!ft->TypeColumn.isEmpty())
                    part += QStringLiteral(" TYPE COLUMN ") + QuotedObjectName(scripter, ft->TypeColumn);
                if (!ft->Language.isEmpty())
                    part += QStringLiteral(" LANGUAGE ") + ft->Language;
            }
            parts.append(part);
        }
        columns = QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QString location;
    const QString catalog = index.Catalog.isEmpty() ? QString() : QuotedObjectName(scripter, index.Catalog);
    const QString fileGroup = index.FileGroup.isEmpty() ? QString() : QuotedObjectName(scripter, index.FileGroup);
    if (!catalog.isEmpty() && !fileGroup.isEmpty())
        location = QStringLiteral(" ON (%1, FILEGROUP %2)").arg(catalog, fileGroup);
    else if (!catalog.isEmpty())
        location = QStringLiteral(" ON ") + catalog;
    else if (!fileGroup.isEmpty())
        location = QStringLiteral(" ON (FILEGROUP %1)").arg(fileGroup);
    QString options;
    if (!index.ChangeTracking.isEmpty())
        options = QStringLiteral(" WITH (CHANGE_TRACKING = ") + index.ChangeTracking +
                  (index.NoPopulation ? QStringLiteral(", NO POPULATION") : QString()) + QLatin1Char(')');
    else if (!index.StopList.isEmpty())
        options = QStringLiteral(" WITH (STOPLIST = ") + index.StopList + QLatin1Char(')');
    const QString keyIndex = index.KeyIndex ? QuotedObjectName(scripter, index.KeyIndex->Name) : QString();
    // All five values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls a quoted name that contains "%2" would be taken for a marker and filled with a
    // later value.
    return QStringLiteral("CREATE FULLTEXT INDEX ON %1%2 KEY INDEX %3%4%5")
        .arg(table.ObjectName->QualifiedQuoted(scripter), columns, keyIndex, location, options);
}

// The first full-text index is the answer, as SQL Server allows a table no more than one. Null
// means the table has none.
const TQFSQLFullTextIndex *fullTextIndexOf(const TQFSQLTable &table)
{
    for (const auto &index : table.Indexes())
        if (const auto *ft = dynamic_cast<const TQFSQLFullTextIndex *>(index.get()))
            return ft;
    return nullptr;
}

// One generation run.
class TGeneration
{
public:
    // The context is kept by reference and its scripter is dereferenced at once, so the context
    // has to outlive the object and Scripter must not be null; GetChangeScriptForNode checks that
    // before it constructs one.
    TGeneration(const TTransformContext &context, const TCompareTreeNode *node)
        : m_context(context), m_scripter(*context.Scripter)
    {
        // Even the script of one node needs the whole tree, for instance to find the tables and
        // routines that use a changed type. Without a working root in the context, the root is
        // found by climbing from the node itself.
        m_root = context.WorkingRoot ? context.WorkingRoot : rootOf(node);
    }

    // Set when a conversion may lose data. It is only ever switched on during a run: each place
    // that sets it combines the new result with the old value, so a later harmless table cannot
    // clear the warning of an earlier one.
    bool Warning = false;

    void Node(const TCompareTreeNode *node, TQFSQLStatements &out);

private:
    // The statements of a set of routines and views, kept apart because the caller places tables,
    // check constraints or table types between the drops and the creations.
    struct CodeParts
    {
        TQFSQLStatements Drops;
        TQFSQLStatements Creates;
        TQFSQLStatements Properties;
    };
    // What tables() reports back to the full script: the functions called by computed columns,
    // which must exist before the tables are made, and the rebuilt tables, whose unchanged
    // triggers must be made again.
    struct TableParts
    {
        QStringList FunctionNames;
        std::vector<const TQFSQLTable *> RebuiltSource;
        std::vector<const TQFSQLTable *> RebuiltTarget;
    };

    // A changed type that the target still uses, with what moves to the new type.
    struct TypeReplacement
    {
        const TCompareTreeNode *Node = nullptr;
        const TQFSQLUDDT *Source = nullptr;
        const TQFSQLUDDT *Target = nullptr;
        // A table type: only routines use it, so it is dropped and created again between their
        // drops and creations instead of being renamed out of the way.
        bool RoutinesAround = false;
    };

    void single(const TCompareTreeNode *node, TQFSQLStatements &out);
    void prepareTypeReplacements(const std::vector<const TCompareTreeNode *> &typeNodes);
    // The pointer leads into m_replacements, so it is valid only until that vector grows or is
    // cleared. prepareTypeReplacements, which does both, uses the result only as a yes or no.
    const TypeReplacement *replacementOf(const TCompareTreeNode *node) const
    {
        for (const TypeReplacement &replacement : m_replacements)
            if (replacement.Node == node)
                return &replacement;
        return nullptr;
    }
    void singleTypeReplacement(const TCompareTreeNode *node, TQFSQLStatements &out);
    // The children of a category that this run changes: those that take part, and the tables
    // and routines that move to a replaced type (only those for the script of a type node).
    std::vector<const TCompareTreeNode *> runChildren(const TCompareTreeNode *category) const
    {
        std::vector<const TCompareTreeNode *> nodes;
        if (!category)
            return nodes;
        for (int i = 0; i < category->ChildCount(); ++i) {
            const TCompareTreeNode *child = category->Child(i);
            if (!child->Record())
                continue;
            const bool moved = m_movedTables.contains(child) || m_movedRoutines.contains(child);
            // In the script of a type node only moved tables and routines count: a table that
            // differs for other reasons but does not use the type is left alone. Otherwise a moved
            // node is taken even if the tree shows it equal.
            if (m_onlyMoved ? moved : (takesPart(child) || moved))
                nodes.push_back(child);
        }
        return nodes;
    }
    void singleTable(const TQFSQLTable *source, const TQFSQLTable *target, TQFSQLStatements &out);
    void eachChild(const TCompareTreeNode *category, TQFSQLStatements &out);
    void tables(const TCompareTreeNode *category, bool triggerHandling, TQFSQLStatements &out, TableParts *parts);
    void codeObjects(const std::vector<const TCompareTreeNode *> &nodes, CodeParts &parts);
    void fullScript(TQFSQLStatements &out);
    // Fills the parts of one object and is the common way to its statements for everything but
    // tables and renamed types. It leaves traces in the run (m_unbinds, m_rebuiltGroups), so a
    // second call for the same node can return fewer statements than the first. Ask once per node
    // and keep the script.
    void objectParts(const TCompareTreeNode *node, TObjectScript &script)
    {
        // A node made of a DROP statement alone stands for no object: nothing to change.
        if (!sourceObject(node) && !targetObject(node)) {
            m_context.log(QStringLiteral("no objects behind node: ") + node->Text);
            return;
        }
        // A routine re-created for a replaced type is dropped and created whatever else differs.
        // So is a schema-bound object that uses an object the script drops, and a table type
        // made again on a replaced type.
        const TItemEqualStatus status =
            (m_movedRoutines.contains(node) || m_boundDependents.contains(node) || m_movedTableTypes.contains(node)) &&
                    !takesPart(node)
                ? TItemEqualStatus::Different
                : node->Record()->Status;
        // A numbered procedure group is handled as a whole and must not also be scripted member by
        // member. A true result with an empty script is normal: an earlier member has already
        // written the statements for the group.
        if (!procedureGroupParts(sourceObject(node), targetObject(node), status, script))
            GetObjectTransformSQL(sourceObject(node), targetObject(node), status, m_context, script);
        keepFirstUnbinds(script.Unbinds);
    }
    // The node's drop followed by its creation (a table type made again between the drops and
    // creations of the routines that take it).
    void dropAndCreate(const TCompareTreeNode *node, TQFSQLStatements &out)
    {
        TObjectScript script;
        objectParts(node, script);
        out.AddStatements(script.Drop);
        out.AddStatements(script.Create);
    }
    // A member of a numbered procedure group the target holds: the group is dropped as a whole
    // and every member of the source's group created again, once for all its changed members.
    bool procedureGroupParts(const TQFSQLBaseObject *source, const TQFSQLBaseObject *target, TItemEqualStatus status,
                             TObjectScript &script)
    {
        // The group is looked up on the side the object comes from, the source when both exist. A
        // difference in extended properties alone goes the ordinary way, since it needs no drop.
        const TQFSQLBaseObject *object = source ? source : target;
        if (!object || !m_context.Target || (source && target && status == TItemEqualStatus::ExtPropsDiffer) ||
            !InProcedureGroup(*object, source ? m_context.Source : m_context.Target))
            return false;
        const TQFSQLObjectName group = ProcedureGroupName(*object);
        // When the target holds no member of the group there is nothing to drop, so each new
        // member is created as an ordinary object.
        if (ProcedureGroupMembers(*m_context.Target, group).empty())
            return false;
        const QString key = ObjectKey(group.Owner, group.Name);
        // With p;1, p;2 and p;3 in the source and p;2 and p;3 changed, the call for p;2 writes
        // DROP PROCEDURE p and creates all three again. The call for p;3 finds the key here and
        // adds nothing; without this check it would drop the group it has just been given.
        if (m_rebuiltGroups.contains(key))
            return true;
        m_rebuiltGroups.insert(key);
        script.Drop.AddAsBatch(QStringLiteral("DROP PROCEDURE ") + group.QualifiedQuoted(m_scripter),
                               TSQLStatementKind::skDropObject);
        // Unchanged members are created too, because DROP PROCEDURE removes every number of the
        // group. A group the source no longer has yields the drop alone.
        if (m_context.Source)
            for (const TQFSQLStoredProc *member : ProcedureGroupMembers(*m_context.Source, group)) {
                // Each member gets a batch of its own, as CREATE PROCEDURE has to be the only
                // statement in its batch.
                script.Create.AddAsBatch(StatementWithCrLf(member->StatementText.Get().trimmed()),
                                         TSQLStatementKind::skCreateObject);
                AddExtendedProperties(*member, script.Create);
            }
        return true;
    }
    // A column or type has one default and one rule at a time: a second sp_bindrule replaces
    // the first, yet the target's script lists the binding with both rules. Its unbind is
    // written once; a second would find nothing bound (or take off a binding this script has
    // just made).
    void keepFirstUnbinds(TQFSQLStatements &unbinds)
    {
        // Statements are compared by their text with case ignored, over the whole run and not just
        // within this object. The first object that mentions an unbind therefore keeps it, and the
        // order in which objects are processed decides where it appears.
        TQFSQLStatements kept;
        for (const auto &entry : unbinds.Entries())
            if (!m_unbinds.contains(entry.Text.toCaseFolded())) {
                m_unbinds.insert(entry.Text.toCaseFolded());
                kept.AddAsBatch(entry.Text, entry.Kind);
            }
        // The list is replaced only if something was left out; otherwise it stays exactly as the
        // transform built it.
        if (kept.Count() != unbinds.Count())
            unbinds = kept;
    }
    // The parts of every changed object of a category, each part gathered over the objects in
    // their order.
    void categoryParts(TCompareNodeType type, TObjectScript &parts)
    {
        // Used for categories whose drops and creations end up far apart in the full script. Only
        // nodes that take part are asked for, so moved or schema-bound nodes do not come through
        // here.
        for (const TCompareTreeNode *node : changedChildren(groupOf(m_root, type))) {
            TObjectScript script;
            objectParts(node, script);
            parts.Unbinds.AddStatements(script.Unbinds);
            parts.Drop.AddStatements(script.Drop);
            parts.Create.AddStatements(script.Create);
            parts.Properties.AddStatements(script.Properties);
            parts.Binds.AddStatements(script.Binds);
        }
    }
    void addSchemaBoundDependents(std::vector<const TCompareTreeNode *> &code);
    void checksOnDroppedFunctions(const std::vector<const TCompareTreeNode *> &functions, bool withTables,
                                  TQFSQLStatements &drops, TQFSQLStatements &creates);
    void triggersOfRebuiltTables(const std::vector<const TQFSQLTable *> &rebuiltSource, bool onlyEqual,
                                 TQFSQLStatements &drops, TQFSQLStatements &creates);
    void triggersOfRecreatedViews(const std::vector<const TCompareTreeNode *> &viewNodes, bool withTriggers,
                                  TQFSQLStatements &creates);
    void fullText(TQFSQLStatements &top, TQFSQLStatements &bottom);

    // The foreign keys pointing at a table of the source or the target structure, indexed at the
    // first question.
    std::vector<TForeignKeyIndex::TKey> keysTo(const TDBStructure *structure, const TQFSQLBaseObject &table)
    {
        // Slot 0 belongs to the source structure and slot 1 to any other one passed in. The index
        // is rebuilt only when the structure's address differs from the one indexed before, so a
        // structure must not change during a run: its index would go on giving the old keys.
        auto &index = structure == m_context.Source ? m_sourceKeys : m_targetKeys;
        if (!index || m_indexed[structure == m_context.Source ? 0 : 1] != structure) {
            index = std::make_unique<TForeignKeyIndex>(*structure);
            m_indexed[structure == m_context.Source ? 0 : 1] = structure;
        }
        return index->KeysTo(table);
    }

    const TTransformContext &m_context;
    const TSQLScripter &m_scripter;
    const TCompareTreeNode *m_root = nullptr;
    std::vector<TypeReplacement> m_replacements;
    // Nodes of the tables re-created on a replaced type and of the routines re-created with
    // their parameters on it; m_onlyMoved: the run changes nothing else of their categories.
    QSet<const TCompareTreeNode *> m_movedTables, m_movedRoutines;
    // Nodes of the table types made again because a column of theirs is of a replaced type.
    QSet<const TCompareTreeNode *> m_movedTableTypes;
    bool m_onlyMoved = false;
    std::unique_ptr<TForeignKeyIndex> m_sourceKeys, m_targetKeys;
    const TDBStructure *m_indexed[2] = {nullptr, nullptr};
    // The unbind statements written so far (case ignored).
    QSet<QString> m_unbinds;
    // The numbered procedure groups dropped and created again so far.
    QSet<QString> m_rebuiltGroups;
    // Unchanged schema-bound views and functions dropped and created again with what they use.
    QSet<const TCompareTreeNode *> m_boundDependents;
};

// Entry point of a run. An object node that does not take part gives nothing, a category or root
// is dispatched on its type, and any other kind of node is a caller's mistake and throws.
void TGeneration::Node(const TCompareTreeNode *node, TQFSQLStatements &out)
{
    if (!node || !node->Record())
        return;
    const TCompareNodeRecord &data = *node->Record();
    if (data.NodeKind == TCompareNodeKind::Object) {
        if (takesPart(node))
            single(node, out);
        return;
    }
    if (data.NodeKind != TCompareNodeKind::Root && data.NodeKind != TCompareNodeKind::Group)
        throw EQFInternalError(QStringLiteral("GetChangeScriptForNode expects a node type of nlObject, the ordinate "
                                              "value of node type is %1")
                                   .arg(int(data.NodeKind)));
    switch (data.NodeType) {
    case TCompareNodeType::FullScript:
        fullScript(out);
        break;
    case TCompareNodeType::Tables:
        tables(node, true, out, nullptr);
        break;
    case TCompareNodeType::StoredProcedures:
    case TCompareNodeType::Views:
    case TCompareNodeType::Functions: {
        // A category script has no tables in it, so the check constraints that call a dropped
        // function are taken off and put back here. withTables is false, which makes
        // checksOnDroppedFunctions treat every table as one that stays unchanged.
        CodeParts parts;
        codeObjects(changedChildren(node), parts);
        TQFSQLStatements checkDrops, checkCreates;
        if (data.NodeType == TCompareNodeType::Functions)
            checksOnDroppedFunctions(changedChildren(node), false, checkDrops, checkCreates);
        if (data.NodeType == TCompareNodeType::Views)
            triggersOfRecreatedViews(changedChildren(node), false, checkCreates);
        // The order matters: the constraints go first because the server refuses to drop a
        // function they call, and they return only when the functions exist again. The triggers of
        // re-created views share the checkCreates list, since they likewise need their view to
        // exist.
        for (const TQFSQLStatements *list : {&checkDrops, &parts.Drops, &parts.Creates, &checkCreates, &parts.Properties})
            if (list->Count() > 0)
                out.AddStatements(*list);
        break;
    }
    case TCompareNodeType::Triggers:
    case TCompareNodeType::Defaults:
    case TCompareNodeType::Rules:
    case TCompareNodeType::UDTs:
    case TCompareNodeType::Schemas:
    case TCompareNodeType::XmlSchemaCollections:
    case TCompareNodeType::Roles:
        eachChild(node, out);
        break;
    default:
        // The groups of statements that were not compared produce nothing.
        break;
    }
}

void TGeneration::eachChild(const TCompareTreeNode *category, TQFSQLStatements &out)
{
    for (const TCompareTreeNode *child : changedChildren(category)) {
        TQFSQLStatements one;
        single(child, one);
        out.AddStatements(one);
    }
}

// Scripts one object with whatever else has to move for it. Types the target still uses and tables
// have their own paths; the rest goes through objectParts, with check constraints around a
// function and lost triggers after a view.
void TGeneration::single(const TCompareTreeNode *node, TQFSQLStatements &out)
{
    const TQFSQLBaseObject *source = sourceObject(node);
    const TQFSQLBaseObject *target = targetObject(node);
    if (!source && !target) {
        m_context.log(QStringLiteral("no objects behind node: ") + node->Text);
        return;
    }
    // Only a type present on both sides can be replaced; a new or a vanished one is an ordinary
    // creation or drop.
    if (dynamic_cast<const TQFSQLUDDT *>(source) && dynamic_cast<const TQFSQLUDDT *>(target)) {
        // Called for each type on its own, which clears what the previous type of the category
        // left behind. Without that, eachChild would move the tables of an earlier type again.
        prepareTypeReplacements({node});
        if (replacementOf(node)) {
            singleTypeReplacement(node, out);
            return;
        }
    }
    const auto *sourceTable = dynamic_cast<const TQFSQLTable *>(source);
    const auto *targetTable = dynamic_cast<const TQFSQLTable *>(target);
    if (sourceTable || targetTable) {
        singleTable(sourceTable, targetTable, out);
        return;
    }
    TObjectScript script;
    objectParts(node, script);
    TQFSQLStatements checkDrops, checkCreates;
    if (dynamic_cast<const TQFSQLFunction *>(source ? source : target))
        checksOnDroppedFunctions({node}, false, checkDrops, checkCreates);
    if (dynamic_cast<const TQFSQLView *>(source ? source : target))
        triggersOfRecreatedViews({node}, false, checkCreates);
    if (checkDrops.Count() > 0)
        out.AddStatements(checkDrops);
    script.AppendTo(out);
    if (checkCreates.Count() > 0)
        out.AddStatements(checkCreates);
}

// Scripts a table alone, while the tables around it stay as they are. Foreign keys of other tables
// that point at it have to be gone before its rebuild or drop, so they are dropped ahead of its
// own statements and made again after them.
void TGeneration::singleTable(const TQFSQLTable *source, const TQFSQLTable *target, TQFSQLStatements &out)
{
    TTableTransformRequest request;
    request.Source = source;
    request.Target = target;
    TQFSQLStatements own;
    TTableTransformResult result;
    GetTableTransformSQL(request, m_context, own, result);
    Warning = Warning || result.ConversionWarning;
    if (target && m_context.Target && (result.Rebuild || !result.DroppedKeys.empty())) {
        TQFSQLStatements drops, creates;
        for (const auto &[table, constraint] : keysTo(m_context.Target, *target)) {
            // A key from the table to itself belongs to the table's own statements and must not be
            // dropped here as well.
            if (table == target)
                continue;
            ConstraintDropStatements(*table, *constraint, m_scripter, m_context.Options, drops);
            // A table that is dropped leaves nothing to point at.
            if (source) {
                // The key is made again from the target's definition, not the source's: the
                // referencing table is not part of this script and should end as it began.
                TQFSQLStatements create;
                constraint->CreateSQL(*table, m_scripter, create);
                creates.AddStatements(create);
            }
        }
        own.InsertStatements(drops);
        own.AddStatements(creates);
    }
    out.AddStatements(own);
}

// --- Tables ---------------------------------------------------------------------------------------

void TGeneration::tables(const TCompareTreeNode *category, bool triggerHandling, TQFSQLStatements &out,
                         TableParts *parts)
{
    // Works in two passes because a table's statements depend on what happens to the others. A
    // trial run first tells which tables are rebuilt or lose keys; from that come the foreign keys
    // to drop and re-create, and only then are the real statements made, with both key lists
    // passed along. Either structure missing means no script, as the keys could not be looked up.
    const TDBStructure *sourceStructure = m_context.Source;
    const TDBStructure *targetStructure = m_context.Target;
    if (!category || !sourceStructure || !targetStructure)
        return;

    struct Item
    {
        const TCompareTreeNode *Node = nullptr;
        const TQFSQLTable *Source = nullptr;
        const TQFSQLTable *Target = nullptr;
        bool Rebuild = false;
        bool DropsKeys = false;
    };
    // Each node goes to one of the two sides: to the source when it has a source table, changed or
    // new, and otherwise to the tables to be dropped. The two sides are ordered separately, each
    // by the keys of its own structure.
    QHash<QString, const TCompareTreeNode *> sourceNodes, targetOnlyNodes;
    TDependencyGraph sourceGraph, targetGraph;
    for (const TCompareTreeNode *child : runChildren(category)) {
        const auto *source = dynamic_cast<const TQFSQLTable *>(sourceObject(child));
        const auto *target = dynamic_cast<const TQFSQLTable *>(targetObject(child));
        const TQFSQLTable *table = source ? source : target;
        const TDBStructure *structure = source ? sourceStructure : targetStructure;
        if (!table || !table->ObjectName)
            continue;
        const QString key = keyOf(table);
        (source ? sourceNodes : targetOnlyNodes).insert(key, child);
        TDependencyGraph &graph = source ? sourceGraph : targetGraph;
        // The first call makes a table without keys appear in the order at all. The second puts
        // the referenced table before the referencing one: if Orders refers to Customers,
        // Customers is the name and Orders its successor, so Customers comes first.
        graph.AddDependency(key);
        for (const auto &[referencing, constraint] : keysTo(structure, *table))
            graph.AddDependency(key, keyOf(referencing));
    }
    const TDependencyOrder sourceOrder = sourceGraph.Order();
    const TDependencyOrder targetOrder = targetGraph.Order();

    auto itemsOf = [&](const TDependencyOrder &order, const QHash<QString, const TCompareTreeNode *> &nodes) {
        std::vector<Item> items;
        for (const QString &name : order.Names) {
            m_context.log(QStringLiteral("populating from table name list: ") + name);
            const TCompareTreeNode *node = nodes.value(name, nullptr);
            // This is an ordinary case: the graph also holds tables that refer to a changed table
            // but are not changed in this run, and those have no node in the hash.
            if (!node) {
                m_context.log(QStringLiteral("node not found in list!!!: ") + name);
                continue;
            }
            Item item;
            item.Node = node;
            item.Source = dynamic_cast<const TQFSQLTable *>(sourceObject(node));
            item.Target = dynamic_cast<const TQFSQLTable *>(targetObject(node));
            items.push_back(item);
        }
        return items;
    };

    // Pass 1: tables of the source.
    std::vector<Item> items = itemsOf(sourceOrder, sourceNodes);
    for (Item &item : items) {
        // Only the full script passes parts, because only there can functions be created ahead of
        // the tables. ISNULL is built into the server and names no function of the database.
        if (item.Source && parts) {
            QStringList functions;
            item.Source->ComputedColumnReferences(functions);
            for (const QString &function : functions)
                if (function.compare(QLatin1String("isnull"), Qt::CaseInsensitive) != 0)
                    parts->FunctionNames.append(function);
        }
        if (item.Target) {
            m_context.log(QStringLiteral("tested for object drop: ") + displayName(item.Target));
            TQFSQLStatements trial;
            TTableTransformResult result;
            TTableTransformRequest request;
            request.Source = item.Source;
            request.Target = item.Target;
            // The trial asks only for the outcome. Whether a table is rebuilt has to be known for
            // all tables before the first key is dropped, since a key may link two tables that are
            // both rebuilt.
            request.ResultOnly = true;
            // A table on a replaced type is rebuilt even if it is otherwise equal. The second pass
            // has to set the same flag, or its statements would not match the keys dropped on the
            // strength of this trial.
            request.ForceRebuild = m_movedTables.contains(item.Node);
            GetTableTransformSQL(request, m_context, trial, result);
            item.Rebuild = result.Rebuild;
            item.DropsKeys = !result.DroppedKeys.empty();
            Warning = Warning || result.ConversionWarning;
        } else {
            m_context.log(QStringLiteral("not tested for object drop (source): ") + displayName(item.Source));
        }
    }

    // listA drops the keys that point at rebuilt tables and listB those that point at dropped
    // ones; listC makes keys again and listClosing adds those that close a cycle. listD drops
    // tables, listS creates and changes them, and listT1 and listT2 hold the trigger drops and
    // creations.
    TQFSQLStatements listA, listB, listC, listClosing, listD, listS, listT1, listT2;
    TForeignKeyList sourceKeys, targetKeys;
    // A key enters the matching list and its set together. listA and listB share the target set,
    // listC and listClosing the source set, so a key that qualifies for both lists is still
    // written once.
    QSet<QString> targetKeySeen, sourceKeySeen;

    // Foreign keys of other tables that point at a rebuilt table: dropped before, re-created after.
    for (const Item &item : items) {
        if (!item.Target) {
            m_context.log(QStringLiteral("no associated target object: ") + displayName(item.Source));
            continue;
        }
        if (!item.Rebuild && !item.DropsKeys) {
            m_context.log(QStringLiteral("not identified as dropped: ") + displayName(item.Target));
            continue;
        }
        m_context.log(QStringLiteral("identified as dropped: ") + displayName(item.Target));
        for (const auto &[table, constraint] : keysTo(targetStructure, *item.Target)) {
            const QString k = foreignKeyKey(*table, *constraint);
            if (targetKeySeen.contains(k))
                continue;
            targetKeySeen.insert(k);
            targetKeys.push_back({table, constraint});
            ConstraintDropStatements(*table, *constraint, m_scripter, m_context.Options, listA);
        }
    }
    for (const Item &item : items) {
        if (!item.Source || !item.Target || (!item.Rebuild && !item.DropsKeys))
            continue;
        // Keys come back as the source defines them, since that is the state to reach. A key the
        // target had and the source lacks is thus dropped by listA and not made again.
        for (const auto &[table, constraint] : keysTo(sourceStructure, *item.Source)) {
            const QString k = foreignKeyKey(*table, *constraint);
            if (sourceKeySeen.contains(k))
                continue;
            sourceKeySeen.insert(k);
            sourceKeys.push_back({table, constraint});
            TQFSQLStatements create;
            constraint->CreateSQL(*table, m_scripter, create);
            listC.AddStatements(create);
        }
    }
    // Foreign keys that close a cycle of tables: a new or rebuilt table is created without
    // them, and they are added once every table of the cycle exists.
    QHash<QString, const Item *> itemByKey;
    for (const Item &item : items)
        if (item.Source)
            itemByKey.insert(keyOf(item.Source), &item);
    // If A refers to B and B to A, no order creates both with their keys. Should the edge with
    // Name B and Successor A be the closing one, A is created first without its key to B, and
    // listClosing adds that key when both tables stand.
    for (const TDependencyEdge &edge : sourceOrder.ClosingEdges) {
        const Item *referencing = itemByKey.value(edge.Successor.toCaseFolded(), nullptr);
        const TQFSQLTable *referencingTable =
            referencing ? referencing->Source : nullptr;
        // A table that exists and is not rebuilt is altered in place, with the tables of the cycle
        // already there, so its keys need no postponing.
        if (!referencingTable || (referencing->Target && !referencing->Rebuild))
            continue;
        // The loop goes on after a match: two tables can be linked by several keys, and each of
        // them has to wait.
        for (const auto &constraint : referencingTable->Constraints()) {
            if (constraint->Kind != TConstraintKind::ckForeignKey || !constraint->ReferencedTable())
                continue;
            if (ObjectKey(constraint->ReferencedTable()->Owner, constraint->ReferencedTable()->Name) !=
                edge.Name.toCaseFolded())
                continue;
            const QString k = foreignKeyKey(*referencingTable, *constraint);
            if (sourceKeySeen.contains(k))
                continue;
            sourceKeySeen.insert(k);
            sourceKeys.push_back({referencingTable, constraint.get()});
            TQFSQLStatements create;
            constraint->CreateSQL(*referencingTable, m_scripter, create);
            listClosing.AddStatements(create);
        }
    }

    std::vector<const TQFSQLTable *> rebuiltSource;
    for (const Item &item : items)
        if (item.Source && item.Target && item.Rebuild)
            rebuiltSource.push_back(item.Source);
    if (parts)
        parts->RebuiltSource = rebuiltSource;
    // The full script passes false and deals with triggers itself, as changed ones are in its own
    // trigger part. Elsewhere all triggers of the rebuilt tables that both sides have are dropped
    // and created here.
    if (triggerHandling)
        triggersOfRebuiltTables(rebuiltSource, false, listT1, listT2);

    // Pass 2: tables only in the target, dropped, referencing tables first. The keys that point
    // at them are known before any table statement is made, so that a changed table does not
    // drop one of them a second time.
    std::vector<Item> dropped = itemsOf(targetOrder, targetOnlyNodes);
    for (const Item &item : dropped) {
        if (!item.Target)
            continue;
        // What points at a dropped table from a table that stays must go first.
        for (const auto &[table, constraint] : keysTo(targetStructure, *item.Target)) {
            if (table == item.Target)
                continue;
            const QString k = foreignKeyKey(*table, *constraint);
            if (targetKeySeen.contains(k))
                continue;
            const bool tableDropped = targetOnlyNodes.contains(keyOf(table));
            // Suppose X and Y are both dropped and Y refers to X: Y goes first and takes its key
            // along, so nothing is needed. If X refers to Y as well, one of the two edges closes
            // the cycle; the order cannot honour that one, and its key must be dropped explicitly.
            const bool closing = [&] {
                for (const TDependencyEdge &edge : targetOrder.ClosingEdges)
                    if (edge.Name.toCaseFolded() == keyOf(item.Target) && edge.Successor.toCaseFolded() == keyOf(table))
                        return true;
                return false;
            }();
            if (tableDropped && !closing)
                continue;
            // From here on the key counts as dropped, also for the second pass over the changed
            // tables, which receives targetKeys.
            targetKeySeen.insert(k);
            targetKeys.push_back({table, constraint});
            ConstraintDropStatements(*table, *constraint, m_scripter, m_context.Options, listB);
        }
    }
    // The values the rebuilt tables need for their rows, asked for all of them at once.
    if (!m_context.Options.DoNotPreserveData) {
        // Asked before the second pass, which makes the statements that copy the rows. When data
        // is not preserved no rows are copied, so nothing is asked.
        std::vector<std::pair<const TQFSQLTable *, const TQFSQLTable *>> rebuilt;
        for (const Item &item : items)
            if (item.Source && item.Target && item.Rebuild)
                rebuilt.emplace_back(item.Source, item.Target);
        AskWorkingDefaults(rebuilt, m_context.WorkingDefaults);
    }
    // The real pass. The key lists are complete by now and tell each table which foreign keys are
    // handled outside its own statements.
    for (const Item &item : items) {
        TTableTransformRequest request;
        request.Source = item.Source;
        request.Target = item.Target;
        request.SourceForeignKeys = &sourceKeys;
        request.TargetForeignKeys = &targetKeys;
        request.ForceRebuild = m_movedTables.contains(item.Node);
        TQFSQLStatements own;
        TTableTransformResult result;
        GetTableTransformSQL(request, m_context, own, result);
        Warning = Warning || result.ConversionWarning;
        listS.AddStatements(own);
    }

    TQFSQLStatements reversed;
    // The order has referenced tables first, so it is walked backwards: with Customers before
    // Orders, Orders is dropped first and nothing refers to Customers when its turn comes. Source
    // stays null in the request, which stands for a table to be removed.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) {
        TTableTransformRequest request;
        request.Target = it->Target;
        request.SourceForeignKeys = &sourceKeys;
        request.TargetForeignKeys = &targetKeys;
        TQFSQLStatements own;
        TTableTransformResult result;
        GetTableTransformSQL(request, m_context, own, result);
        reversed.AddStatements(own);
    }
    listD.CopyDropStatements(reversed);

    // Triggers and foreign keys leave before any table is touched. Tables are dropped before
    // others are created or changed, and keys return only after all tables exist; cycle keys and
    // triggers come last because they need the finished tables.
    for (const TQFSQLStatements *list : {&listT1, &listA, &listB, &listD, &listS, &listC, &listClosing, &listT2})
        if (list->Count() > 0)
            out.AddStatements(*list);
}

void TGeneration::triggersOfRebuiltTables(const std::vector<const TQFSQLTable *> &rebuiltSource, bool onlyEqual,
                                          TQFSQLStatements &drops, TQFSQLStatements &creates)
{
    // A rebuilt table loses its triggers, so those that exist on both sides are dropped beforehand
    // and created afterwards from the source. Triggers on one side only are skipped: they take
    // part in the comparison as new or missing objects of their own.
    if (!m_context.Source || !m_context.Target)
        return;
    const TCompareTreeNode *triggerGroup = groupOf(m_root, TCompareNodeType::Triggers);
    QHash<QString, const TCompareTreeNode *> triggerNodes;
    if (triggerGroup)
        for (int i = 0; i < triggerGroup->ChildCount(); ++i) {
            const TCompareTreeNode *child = triggerGroup->Child(i);
            const TQFSQLBaseObject *object = sourceObject(child) ? sourceObject(child) : targetObject(child);
            if (object)
                triggerNodes.insert(keyOf(object), child);
        }
    for (const TQFSQLTable *table : rebuiltSource) {
        const TQFSQLTable *target = m_context.Target->TableByName(*table->ObjectName);
        if (!target)
            continue;
        const std::vector<TQFSQLTrigger *> targetTriggers = m_context.Target->TriggersOn(*target);
        for (const TQFSQLTrigger *sourceTrigger : m_context.Source->TriggersOn(*table)) {
            const TQFSQLTrigger *targetTrigger = nullptr;
            for (const TQFSQLTrigger *candidate : targetTriggers)
                if (QString::compare(candidate->BareName(), sourceTrigger->BareName(), Qt::CaseInsensitive) == 0)
                    targetTrigger = candidate;
            if (!targetTrigger)
                continue;
            const TCompareTreeNode *node = triggerNodes.value(keyOf(sourceTrigger), nullptr);
            // A trigger the tree does not show, or shows without a record, counts as equal. With
            // onlyEqual set it is therefore re-created here, since no trigger node will do it.
            const bool equal = !node || !node->Record() || node->Record()->Status == TItemEqualStatus::Equal;
            if (onlyEqual && !equal)
                continue;
            TObjectScript dropPart, createPart;
            // The pair is scripted as two separate cases: target only, which yields the drop, and
            // source only, which yields the creation. Comparing the two as a pair would give
            // nothing for equal triggers.
            GetObjectTransformSQL(nullptr, targetTrigger, TItemEqualStatus::MissingFromSource, m_context, dropPart);
            GetObjectTransformSQL(sourceTrigger, nullptr, TItemEqualStatus::MissingFromTarget, m_context, createPart);
            drops.InsertStatements(dropPart.Drop);
            creates.AddStatements(createPart.Create);
        }
    }
}

// DROP VIEW takes the view's INSTEAD OF triggers with it: those the script does not create
// itself are created again after the view, as the target had them. withTriggers: the script
// also carries the changed triggers of the tree (the full script).
void TGeneration::triggersOfRecreatedViews(const std::vector<const TCompareTreeNode *> &viewNodes, bool withTriggers,
                                           TQFSQLStatements &creates)
{
    if (!m_context.Target)
        return;
    // Both names of each changed trigger are collected, so one the script is going to drop is not
    // brought back after its view either.
    QSet<QString> scriptedTriggers;
    if (withTriggers)
        for (const TCompareTreeNode *node : changedChildren(groupOf(m_root, TCompareNodeType::Triggers)))
            for (const TQFSQLBaseObject *object : {sourceObject(node), targetObject(node)})
                if (object)
                    scriptedTriggers.insert(keyOf(object));
    for (const TCompareTreeNode *node : viewNodes) {
        const auto *view = dynamic_cast<const TQFSQLView *>(targetObject(node));
        // Only a view that is really dropped and created again matters. One the source lacks stays
        // dropped, one with a mere difference in extended properties is never dropped, and an
        // unchanged one counts only if it was added as a schema-bound dependent.
        if (!view || !sourceObject(node) || (!takesPart(node) && !m_boundDependents.contains(node)) ||
            node->Record()->Status == TItemEqualStatus::ExtPropsDiffer)
            continue;
        for (const TQFSQLTrigger *trigger : m_context.Target->TriggersOn(*view)) {
            if (scriptedTriggers.contains(keyOf(trigger)))
                continue;
            TObjectScript createPart;
            // The target's trigger is passed in the place of the source, which makes the transform
            // script a creation from the target's own text.
            GetObjectTransformSQL(trigger, nullptr, TItemEqualStatus::MissingFromTarget, m_context, createPart);
            creates.AddStatements(createPart.Create);
        }
    }
}

// --- Replaced types ----------------------------------------------------------------------------------------

// The server refuses to drop a type that a column or a parameter still uses (and an in-place
// ALTER COLUMN fails for a column in a key, an index, a constraint or a computed column): a
// changed type the target uses is renamed out of the way, the new type created, the tables
// that use it re-created on it and its routines re-created, and the old type dropped last.
void TGeneration::prepareTypeReplacements(const std::vector<const TCompareTreeNode *> &typeNodes)
{
    // Fills the members that the table, routine and type steps read later. It starts from nothing
    // each time, because the script of the types category calls it once per type.
    m_replacements.clear();
    m_movedTables.clear();
    m_movedRoutines.clear();
    m_movedTableTypes.clear();
    if (!m_context.Target)
        return;
    for (const TCompareTreeNode *node : typeNodes) {
        const auto *source = dynamic_cast<const TQFSQLUDDT *>(sourceObject(node));
        const auto *target = dynamic_cast<const TQFSQLUDDT *>(targetObject(node));
        if (!source || !target || !target->ObjectName || node->Record()->Status == TItemEqualStatus::ExtPropsDiffer)
            continue;
        // A table type used by routines cannot be swapped by renaming and moving columns, so the
        // entry is marked to be handled between the drops and creations of those routines.
        if (TableTypeUsedByRoutines(*target, *m_context.Target)) {
            m_replacements.push_back({node, source, target, true});
            continue;
        }
        if (!TypeNeedsReplacement(*target, *m_context.Target))
            continue;
        m_replacements.push_back({node, source, target});
        // The rows the moved tables copy convert to the new base type.
        if (!m_context.Options.DoNotPreserveData && TypeReplacementMayLoseData(*source, *target))
            for (const auto &table : m_context.Target->Tables)
                for (const auto &field : table->Fields())
                    Warning = Warning || UsesType(*field, *target);
    }
    if (m_replacements.empty())
        return;
    // A table type whose column is of a renamed type would hold the old type: it is dropped and
    // made again (its routines around it) once the new type exists.
    if (const TCompareTreeNode *types = groupOf(m_root, TCompareNodeType::UDTs)) {
        // The count is taken before the loop because the loop appends to the same vector. The
        // added table types are thereby not examined as if they had been renamed, and access by
        // index stays valid when the vector reallocates.
        const size_t renamed = m_replacements.size();
        for (int i = 0; i < types->ChildCount(); ++i) {
            const TCompareTreeNode *child = types->Child(i);
            const auto *tableType = dynamic_cast<const TQFSQLUDDT *>(targetObject(child));
            if (!child->Record() || !tableType || !tableType->TypeTable || replacementOf(child))
                continue;
            for (size_t j = 0; j < renamed; ++j) {
                if (m_replacements[j].RoutinesAround || !TableTypeUsesType(*tableType, *m_replacements[j].Target))
                    continue;
                // Source may be null in such an entry. That is harmless as long as entries with
                // RoutinesAround are scripted through their node; only the others have their
                // Source dereferenced.
                m_replacements.push_back({child, dynamic_cast<const TQFSQLUDDT *>(sourceObject(child)), tableType, true});
                m_movedTableTypes.insert(child);
                break;
            }
        }
    }
    // Table types count here as well, since routines take them as parameters: a routine using
    // either sort of replaced type is dropped and created again.
    const auto routineUsesReplaced = [&](const TQFSQLProcBase &routine) {
        for (const TypeReplacement &replacement : m_replacements)
            if (RoutineUsesType(routine, *replacement.Target))
                return true;
        return false;
    };
    // No column can be of a table type: only alias types move tables.
    const auto usesRenamed = [&](const TQFSQLType &declared) {
        for (const TypeReplacement &replacement : m_replacements)
            if (!replacement.RoutinesAround && UsesType(declared, *replacement.Target))
                return true;
        return false;
    };
    // The target's columns decide, not the source's: the old type can only be dropped when no
    // column of the target holds it. One such column is enough to move the whole table.
    if (const TCompareTreeNode *tables = groupOf(m_root, TCompareNodeType::Tables))
        for (int i = 0; i < tables->ChildCount(); ++i) {
            const auto *table = dynamic_cast<const TQFSQLTable *>(targetObject(tables->Child(i)));
            if (!table)
                continue;
            for (const auto &field : table->Fields())
                if (usesRenamed(*field)) {
                    m_movedTables.insert(tables->Child(i));
                    break;
                }
        }
    for (TCompareNodeType type : {TCompareNodeType::StoredProcedures, TCompareNodeType::Functions}) {
        const TCompareTreeNode *group = groupOf(m_root, type);
        // Collects the routines the tree can script. What the target structure holds beyond these
        // and still uses the old type is reported below, separately for procedures and functions.
        QSet<const TQFSQLBaseObject *> found;
        if (group)
            for (int i = 0; i < group->ChildCount(); ++i) {
                const auto *routine = dynamic_cast<const TQFSQLProcBase *>(targetObject(group->Child(i)));
                if (routine && routineUsesReplaced(*routine)) {
                    m_movedRoutines.insert(group->Child(i));
                    found.insert(routine);
                }
            }
        // A routine the tree does not show still holds the old type: the script cannot drop it.
        const auto warnMissing = [&](const auto &routines) {
            for (const auto &routine : routines)
                if (!found.contains(routine.get()) && routineUsesReplaced(*routine))
                    m_context.warn(QStringLiteral("%1 has a parameter of a replaced type and is not re-created: "
                                                  "the old type cannot be dropped while it exists")
                                       .arg(displayName(routine.get())));
        };
        if (type == TCompareNodeType::StoredProcedures)
            warnMissing(m_context.Target->StoredProcs);
        else
            warnMissing(m_context.Target->Functions);
    }
}

void TGeneration::singleTypeReplacement(const TCompareTreeNode *node, TQFSQLStatements &out)
{
    // Call this only after prepareTypeReplacements has found an entry for the node, as the pointer
    // is dereferenced unchecked. The reference stays good because nothing below changes
    // m_replacements.
    const TypeReplacement &replacement = *replacementOf(node);
    TObjectScript script;
    TQFSQLStatements dropOld;
    if (replacement.RoutinesAround)
        objectParts(node, script);
    else
        GetTypeReplacementSQL(*replacement.Source, *replacement.Target, m_context, nullptr, script, dropOld);
    // The table types made again on the new type, between their routines' drops and creations.
    TQFSQLStatements tableTypes;
    for (const TypeReplacement &moved : m_replacements) {
        if (moved.Node == node || !m_movedTableTypes.contains(moved.Node))
            continue;
        dropAndCreate(moved.Node, tableTypes);
    }

    // While this is set, runChildren hands out the moved tables and routines only, which confines
    // tables() and the routine list to what the type needs. It has to be cleared again so that the
    // next node of the category sees the normal selection.
    m_onlyMoved = true;
    TQFSQLStatements tablesScript;
    tables(groupOf(m_root, TCompareNodeType::Tables), true, tablesScript, nullptr);
    std::vector<const TCompareTreeNode *> routines;
    for (TCompareNodeType type : {TCompareNodeType::Functions, TCompareNodeType::StoredProcedures})
        for (const TCompareTreeNode *routine : runChildren(groupOf(m_root, type)))
            routines.push_back(routine);
    CodeParts routineParts;
    codeObjects(routines, routineParts);
    m_onlyMoved = false;

    // For an alias type used by table Orders and procedure AddOrder: the old type is moved aside,
    // the new one created and bound, AddOrder dropped, Orders rebuilt, AddOrder created, and the
    // old type dropped when nothing holds it any more. A table type needs only its routines out of
    // the way, then its own drop and creation.
    const std::vector<const TQFSQLStatements *> order =
        replacement.RoutinesAround
            ? std::vector<const TQFSQLStatements *>{&routineParts.Drops, &script.Drop, &script.Create,
                                                    &routineParts.Creates, &routineParts.Properties}
            : std::vector<const TQFSQLStatements *>{&script.Drop, &script.Create, &script.Binds, &routineParts.Drops,
                                                    &tableTypes, &tablesScript, &routineParts.Creates,
                                                    &routineParts.Properties, &dropOld};
    for (const TQFSQLStatements *list : order)
        if (list->Count() > 0)
            out.AddStatements(*list);
}

// --- Procedures, functions and views ---------------------------------------------------------------------

QString codeText(const TQFSQLBaseObject *object)
{
    // The text that is searched for mentions of other objects. Anything but a routine or a view
    // gives an empty text and so depends on nothing.
    if (const auto *routine = dynamic_cast<const TQFSQLProcBase *>(object))
        return routine->StatementText.Get();
    if (const auto *view = dynamic_cast<const TQFSQLView *>(object))
        return view->StatementText.Get();
    return QString();
}

// The server refuses to drop a view or function that a schema-bound view or function still
// uses. Those the script would leave alone are dropped before it and created again after it
// (in the order of what they use), and so on for what is bound to them.
void TGeneration::addSchemaBoundDependents(std::vector<const TCompareTreeNode *> &code)
{
    // Names are kept both with and without their owner, because module text may use either form.
    // An unqualified mention matches any dropped object of that name, which can re-create one
    // object too many but does not miss a dependent.
    QSet<QString> dropped;
    QSet<QString> droppedBare;
    const auto addDropped = [&](const TQFSQLBaseObject &object) {
        dropped.insert(keyOf(&object));
        droppedBare.insert(object.BareName().toCaseFolded());
    };
    for (const TCompareTreeNode *node : code) {
        const TQFSQLBaseObject *target = targetObject(node);
        // An object that differs only in extended properties is not dropped, so nothing bound to
        // it has to move.
        if (target && !(sourceObject(node) && node->Record()->Status == TItemEqualStatus::ExtPropsDiffer))
            addDropped(*target);
    }
    std::vector<const TCompareTreeNode *> candidates;
    for (TCompareNodeType type : {TCompareNodeType::Views, TCompareNodeType::Functions}) {
        const TCompareTreeNode *group = groupOf(m_root, type);
        for (int i = 0; group && i < group->ChildCount(); ++i) {
            const TCompareTreeNode *node = group->Child(i);
            // Nodes already scripted for another reason are left out, as they are in the code list
            // by themselves. An object without a source side could not be created again.
            if (takesPart(node) || m_movedRoutines.contains(node) || !sourceObject(node))
                continue;
            const TQFSQLBaseObject *target = targetObject(node);
            const auto *view = dynamic_cast<const TQFSQLView *>(target);
            const auto *function = dynamic_cast<const TQFSQLFunction *>(target);
            if ((view && view->HasAttribute(TViewAttribute::SchemaBinding)) || (function && function->SchemaBinding))
                candidates.push_back(node);
        }
    }
    // Repeats until a pass adds nothing, since candidates come in tree order and not in order of
    // use. If A is dropped, B is bound to A and C to B, a pass that meets C before B adds only B;
    // the next one adds C. Each further pass needs at least one addition, so the loop ends.
    for (bool grew = !dropped.isEmpty(); grew;) {
        grew = false;
        for (const TCompareTreeNode *node : candidates) {
            if (m_boundDependents.contains(node))
                continue;
            bool uses = false;
            for (const TMentionedName &mention : MentionedNames(codeText(targetObject(node))))
                uses = uses || (mention.Owner.isEmpty() ? droppedBare.contains(mention.Name.toCaseFolded())
                                                        : dropped.contains(ObjectKey(mention.Owner, mention.Name)));
            if (!uses)
                continue;
            // The mark makes objectParts treat the unchanged object as different and so produce
            // its drop and creation. It has to be set before codeObjects runs over the list.
            m_boundDependents.insert(node);
            code.push_back(node);
            addDropped(*targetObject(node));
            grew = true;
        }
    }
}

void TGeneration::codeObjects(const std::vector<const TCompareTreeNode *> &nodes, CodeParts &parts)
{
    // Scripts every node first and orders afterwards, because only an object that has statements
    // on a side belongs in that side's order. Drops and creations are ordered independently, from
    // the target's texts and the source's texts, as the dependencies may have changed between the
    // two.
    struct Entry
    {
        const TCompareTreeNode *Node;
        TObjectScript Script;
    };
    std::vector<std::unique_ptr<Entry>> entries;
    for (const TCompareTreeNode *node : nodes) {
        auto entry = std::make_unique<Entry>();
        entry->Node = node;
        objectParts(node, entry->Script);
        entries.push_back(std::move(entry));
    }

    // Orders one side: each object after the objects of the same run it mentions.
    auto order = [&](bool sourceSide) {
        QHash<QString, Entry *> byKey;
        QHash<QString, QStringList> keysByBareName;
        for (const auto &entry : entries) {
            const TQFSQLBaseObject *object = sourceSide ? sourceObject(entry->Node) : targetObject(entry->Node);
            const TQFSQLStatements &part = sourceSide ? entry->Script.Create : entry->Script.Drop;
            // An object without a statement on this side, such as a new one when drops are
            // ordered, is no node of the graph and constrains nobody.
            if (!object || part.Count() == 0)
                continue;
            const QString key = keyOf(object);
            byKey.insert(key, entry.get());
            keysByBareName[object->BareName().toCaseFolded()].append(key);
        }
        TDependencyGraph graph;
        for (const auto &entry : entries) {
            const TQFSQLBaseObject *object = sourceSide ? sourceObject(entry->Node) : targetObject(entry->Node);
            const QString key = keyOf(object);
            if (!object || !byKey.contains(key))
                continue;
            graph.AddDependency(key);
            auto depend = [&](const QString &owner, const QString &name) {
                if (!owner.isEmpty()) {
                    const QString used = ObjectKey(owner, name);
                    if (byKey.contains(used))
                        graph.AddDependency(used, key);
                    return;
                }
                // Without an owner the mention could mean any object of that name, so all of them
                // are put before this one.
                for (const QString &used : keysByBareName.value(name.toCaseFolded()))
                    graph.AddDependency(used, key);
            };
            if (const auto *view = dynamic_cast<const TQFSQLView *>(object))
                for (const auto &ref : view->TableRefs)
                    depend(ref->TableName.Owner, ref->TableName.Name);
            for (const TMentionedName &mention : MentionedNames(codeText(object)))
                depend(mention.Owner, mention.Name);
        }
        std::vector<Entry *> ordered;
        // Names come back with the used object before its user; names without an entry are passed
        // over.
        for (const QString &name : graph.Order().Names)
            if (Entry *entry = byKey.value(name, nullptr))
                ordered.push_back(entry);
        return ordered;
    };

    const std::vector<Entry *> dropOrder = order(false);
    // Walked backwards so that users go before what they use: if view V calls function F, the
    // order is F, V. The script drops V and then F, and below creates F and then V, provided both
    // sides have that dependency.
    for (auto it = dropOrder.rbegin(); it != dropOrder.rend(); ++it)
        parts.Drops.AddStatements((*it)->Script.Drop);
    for (Entry *entry : order(true))
        parts.Creates.AddStatements(entry->Script.Create);
    for (const auto &entry : entries)
        if (entry->Script.Properties.Count() > 0)
            parts.Properties.AddStatements(entry->Script.Properties);

    // A view that reads something the source script does not define cannot be created.
    if (m_context.Source)
        for (const auto &entry : entries) {
            const auto *view = dynamic_cast<const TQFSQLView *>(sourceObject(entry->Node));
            if (!view)
                continue;
            for (const auto &ref : view->TableRefs) {
                const TQFSQLObjectName &name = ref->TableName;
                // Names on another server or in another database and table variables cannot be
                // checked against the source structure, so they raise no warning. The next test
                // passes over system objects and temporary tables for the same reason.
                if (!name.Server().isEmpty() || !name.Database().isEmpty() || !name.VariableName().isEmpty())
                    continue;
                if (name.Owner.compare(QLatin1String("sys"), Qt::CaseInsensitive) == 0 ||
                    name.Owner.compare(QLatin1String("INFORMATION_SCHEMA"), Qt::CaseInsensitive) == 0 ||
                    name.Name.startsWith(QLatin1String("sys"), Qt::CaseInsensitive) || name.Name.startsWith(QLatin1Char('#')))
                    continue;
                if (m_context.Source->TableOrView(name) || m_context.Source->FunctionByName(name))
                    continue;
                m_context.warn(QStringLiteral("View %1 refers to %2, which the source script does not define")
                                   .arg(displayName(view), name.DisplayText()));
            }
        }
}

// --- Full script ---------------------------------------------------------------------------------

// The server refuses to drop a function that a check constraint, a computed column or a
// default of a table still calls. The check constraints of a table the script leaves alone are
// dropped before the functions and added again once they are created; a constraint of a table
// the script drops goes before the function does. What the script cannot take apart this way
// (computed columns and defaults, constraints of tables it changes) is said. withTables: the
// script also changes the changed tables of the tree (the full script).
void TGeneration::checksOnDroppedFunctions(const std::vector<const TCompareTreeNode *> &functions, bool withTables,
                                           TQFSQLStatements &drops, TQFSQLStatements &creates)
{
    if (!m_context.Target)
        return;
    // The set decides for mentions with an owner, the hash for those without one. The hash also
    // supplies the display name for the warnings; with two functions of the same bare name the
    // later one is shown.
    QSet<QString> dropped;
    QHash<QString, QString> droppedByBareName;
    for (const TCompareTreeNode *node : functions) {
        if (!takesPart(node))
            continue;
        const TQFSQLBaseObject *function = targetObject(node);
        if (!function || !function->ObjectName ||
            (sourceObject(node) && node->Record()->Status == TItemEqualStatus::ExtPropsDiffer))
            continue;
        dropped.insert(keyOf(function));
        droppedByBareName.insert(function->BareName().toCaseFolded(), displayName(function));
    }
    if (dropped.isEmpty())
        return;
    // Left empty when withTables is false, so that each table below counts as one the script
    // leaves alone.
    QHash<QString, const TCompareTreeNode *> tableNodes;
    for (const TCompareTreeNode *node :
         withTables ? changedChildren(groupOf(m_root, TCompareNodeType::Tables)) : std::vector<const TCompareTreeNode *>{})
        if (const TQFSQLBaseObject *table = targetObject(node))
            tableNodes.insert(keyOf(table), node);
    // The dropped function a text calls, or none.
    auto calledFunction = [&](QStringView text) -> QString {
        for (const TMentionedName &mention : MentionedNames(text)) {
            if (!mention.Owner.isEmpty() ? dropped.contains(ObjectKey(mention.Owner, mention.Name))
                                         : droppedByBareName.contains(mention.Name.toCaseFolded()))
                return droppedByBareName.value(mention.Name.toCaseFolded(), mention.Name);
        }
        return QString();
    };
    for (const auto &table : m_context.Target->Tables) {
        const TCompareTreeNode *node = tableNodes.value(keyOf(table.get()), nullptr);
        const bool tableDropped = node && !sourceObject(node);
        for (int i = 0; i < table->ConstraintCount(); ++i) {
            const TDBConstraint &constraint = *table->ConstraintAt(i);
            if (constraint.Kind != TConstraintKind::ckCheck)
                continue;
            const QString function = calledFunction(constraint.CheckText());
            if (function.isEmpty())
                continue;
            // A table that the script changes gets its constraints from its own transform, so
            // taking one off here could clash with that; the conflict is reported instead.
            if (node && !tableDropped) {
                m_context.warn(QStringLiteral("Check constraint %1 of table %2 calls function %3, which the script "
                                              "drops and creates again: the server refuses the DROP FUNCTION while "
                                              "the constraint stands")
                                   .arg(constraint.Name, displayName(table.get()), function));
                continue;
            }
            TQFSQLStatements drop;
            constraint.DropSQL(*table, m_scripter, drop);
            drops.AddStatements(drop);
            drops.NewBatch();
            // Only a table that stays gets its constraint back, in the target's form. For a table
            // about to be dropped the constraint just has to be gone before the function is.
            if (!tableDropped) {
                constraint.CreateSQL(*table, m_scripter, creates);
                creates.NewBatch();
            }
        }
        for (int i = 0; i < table->FieldCount(); ++i) {
            const TQFSQLField &field = *table->FieldAt(i);
            QString function;
            if (field.IsComputed)
                function = calledFunction(field.ComputedDefinition().Text);
            if (function.isEmpty() && field.HasDefaultValue())
                function = calledFunction(field.DefaultValue());
            // Also said for a table that the script drops: in the full script the functions are
            // dropped before the table statements, so the column still stands at that moment.
            if (!function.isEmpty() && (!node || tableDropped))
                m_context.warn(QStringLiteral("Column %1 of table %2 calls function %3, which the script drops and "
                                              "creates again: the server refuses the DROP FUNCTION while the column "
                                              "stands")
                                   .arg(field.Name, displayName(table.get()), function));
        }
    }
}

// Splits the catalog changes into what must come before the tables and what must wait until after
// them. A comparison of the database level in the context is used as it is; without one the two
// structures are compared here.
void TGeneration::fullText(TQFSQLStatements &top, TQFSQLStatements &bottom)
{
    if (!m_context.Source || !m_context.Target)
        return;
    TDBStructureCompare local;
    const TDBStructureCompare *level = m_context.DatabaseLevel;
    if (!level) {
        local.Compare(*m_context.Source, *m_context.Target);
        level = &local;
    }
    for (const TQFSQLFullTextCatalog *catalog : level->SourceOnly)
        top.AddAsBatch(GetCreateCatalogSQL(*catalog, m_scripter), TSQLStatementKind::skCreateObject);
    // The two lists run in parallel: entry i of one is the counterpart of entry i of the other.
    for (size_t i = 0; i < level->ChangedSource.size() && i < level->ChangedTarget.size(); ++i) {
        const TQFSQLFullTextCatalog &source = *level->ChangedSource[i];
        const TQFSQLFullTextCatalog &target = *level->ChangedTarget[i];
        const QString change = GetChangeCatalogSQL(source, target, m_scripter);
        if (change.isEmpty())
            continue;
        if (!CatalogNeedsRecreate(source, target)) {
            top.AddAsBatch(change, skDrop);
            continue;
        }
        // A catalog that holds full-text indexes cannot be dropped: take them off first and
        // put back those the table changes leave alone.
        for (const auto &table : m_context.Target->Tables) {
            // All full-text indexes of the target in this catalog are dropped, whether or not
            // their tables change, since a single one left would block the drop of the catalog.
            const TQFSQLFullTextIndex *index = fullTextIndexOf(*table);
            if (index && index->Catalog.compare(target.BareName(), Qt::CaseInsensitive) == 0)
                top.AddAsBatch(QStringLiteral("DROP FULLTEXT INDEX ON ") + table->ObjectName->QualifiedQuoted(m_scripter),
                               skDropSub);
        }
        top.AddAsBatch(change, skDrop);
        for (const auto &table : m_context.Target->Tables) {
            const TQFSQLFullTextIndex *index = fullTextIndexOf(*table);
            if (!index || index->Catalog.compare(target.BareName(), Qt::CaseInsensitive) != 0)
                continue;
            const TQFSQLTable *sourceTable = m_context.Source->TableByName(*table->ObjectName);
            const TQFSQLFullTextIndex *sourceIndex = sourceTable ? fullTextIndexOf(*sourceTable) : nullptr;
            // Only an index equal on both sides is put back here. One that differs or is missing
            // in the source is left to the changes of its table.
            if (sourceIndex && sourceIndex->Equals(index))
                top.AddAsBatch(fullTextIndexCreateSQL(*sourceIndex, *sourceTable, m_scripter), skCreateSub);
        }
    }
    const QString switchSQL = FullTextDatabaseSQL(*m_context.Source, *m_context.Target);
    if (!switchSQL.isEmpty())
        top.AddAsBatch(switchSQL, TSQLStatementKind::skExtendedProperty);
    // Catalogs the source lacks go last of all, when the table changes have had their chance to
    // remove or move the indexes in them.
    if (!level->TargetOnly.empty()) {
        QStringList drops;
        for (const TQFSQLFullTextCatalog *catalog : level->TargetOnly)
            drops.append(GetDropCatalogSQL(*catalog, m_scripter));
        bottom.AddAsBatch(drops.join(QStringLiteral("\r\n")), skDrop);
    }
}

void TGeneration::fullScript(TQFSQLStatements &out)
{
    // Fills one list per category and part and writes nothing to out until the end, because the
    // order in which the lists must be computed is not the order in which they must run.
    TQFSQLStatements catalogsTop, catalogsBottom;
    fullText(catalogsTop, catalogsBottom);

    // Objects that others are built on: a changed one is dropped right before it is created
    // again; a new one is created at the top, one the source lacks dropped at the bottom.
    prepareTypeReplacements(changedChildren(groupOf(m_root, TCompareNodeType::UDTs)));
    // Table types that routines use: dropped and created again once those routines are dropped.
    TQFSQLStatements tableTypes;
    auto foundation = [&](TCompareNodeType type, TQFSQLStatements &top, TQFSQLStatements &bottom,
                          TQFSQLStatements *propertiesAtBottom) {
        for (const TCompareTreeNode *node : changedChildren(groupOf(m_root, type))) {
            const TypeReplacement *replacement = replacementOf(node);
            // A table type used by routines goes neither to the top nor to the bottom: its
            // statements wait in tableTypes, which is placed between the drops and creations of
            // the code.
            if (replacement && replacement->RoutinesAround) {
                dropAndCreate(node, tableTypes);
                continue;
            }
            if (replacement) {
                // Rules and defaults that take part bind themselves, after the tables.
                const auto bindsElsewhere = [&](const TQFSQLBaseObject &object) {
                    const TCompareNodeType category = dynamic_cast<const TQFSQLRule *>(&object)
                                                          ? TCompareNodeType::Rules
                                                          : TCompareNodeType::Defaults;
                    for (const TCompareTreeNode *other : changedChildren(groupOf(m_root, category))) {
                        const TQFSQLBaseObject *changed = sourceObject(other) ? sourceObject(other) : targetObject(other);
                        if (changed && keyOf(changed) == keyOf(&object))
                            return true;
                    }
                    return false;
                };
                TObjectScript script;
                TQFSQLStatements dropOld;
                GetTypeReplacementSQL(*replacement->Source, *replacement->Target, m_context, bindsElsewhere, script,
                                      dropOld);
                top.AddStatements(script.Drop);
                top.AddStatements(script.Create);
                if (script.Binds.Count() > 0)
                    top.AddStatements(script.Binds);
                // The old type is dropped at the bottom because tables and routines hold it until
                // they have been made again on the new one.
                bottom.AddStatements(dropOld);
                continue;
            }
            TObjectScript script;
            objectParts(node, script);
            if (sourceObject(node)) {
                top.AddStatements(script.Drop);
                top.AddStatements(script.Create);
            } else {
                bottom.AddStatements(script.Drop);
            }
            if (script.Properties.Count() > 0)
                (propertiesAtBottom ? *propertiesAtBottom : top).AddStatements(script.Properties);
        }
    };
    TQFSQLStatements rolesTop, rolesBottom, schemasTop, schemasBottom, xmlTop, xmlBottom, udtTop, udtBottom;
    // Roles first: a schema may be owned by a role.
    foundation(TCompareNodeType::Roles, rolesTop, rolesBottom, nullptr);
    // Later categories can depend on earlier ones, as a type lives in a schema. The final list
    // therefore has the top parts in this order and the bottom parts in the reverse one.
    foundation(TCompareNodeType::Schemas, schemasTop, schemasBottom, nullptr);
    foundation(TCompareNodeType::XmlSchemaCollections, xmlTop, xmlBottom, nullptr);
    foundation(TCompareNodeType::UDTs, udtTop, udtBottom, &udtBottom);
    // Table types the tree shows equal that are made again on a replaced type.
    for (const TypeReplacement &moved : m_replacements) {
        // Those that take part already went through the foundation step for types; adding them
        // again would drop and create them twice.
        if (takesPart(moved.Node) || !m_movedTableTypes.contains(moved.Node))
            continue;
        dropAndCreate(moved.Node, tableTypes);
    }

    // Defaults and rules: unbinds and drops at the top, binds at the bottom.
    TQFSQLStatements defaultsTop, rulesTop, rulesBottom, binds;
    {
        TObjectScript defaults, rules;
        categoryParts(TCompareNodeType::Defaults, defaults);
        // Defaults are created at the top but bound only at the end, when the columns they are
        // bound to have their final form.
        for (const TQFSQLStatements *list : {&defaults.Unbinds, &defaults.Drop, &defaults.Create, &defaults.Properties})
            if (list->Count() > 0)
                defaultsTop.AddStatements(*list);
        categoryParts(TCompareNodeType::Rules, rules);
        for (const TQFSQLStatements *list : {&rules.Unbinds, &rules.Drop, &rules.Properties})
            if (list->Count() > 0)
                rulesTop.AddStatements(*list);
        if (rules.Create.Count() > 0)
            rulesBottom.AddStatements(rules.Create);
        if (rules.Binds.Count() > 0)
            binds.AddStatements(rules.Binds);
        if (defaults.Binds.Count() > 0)
            binds.AddStatements(defaults.Binds);
    }

    // Tables, with the names of the functions their computed columns call.
    TQFSQLStatements tablesScript;
    TableParts tableParts;
    const TCompareTreeNode *tableGroup = groupOf(m_root, TCompareNodeType::Tables);
    // Tables can need statements though none of them differs, namely when a column uses a replaced
    // type; the second condition covers that.
    if (anyChanged(tableGroup) || !m_movedTables.isEmpty())
        tables(tableGroup, false, tablesScript, &tableParts);

    // Functions the tables need, and every other procedure, function and view.
    QSet<QString> tableFunctions;
    // Reduces a reference to its bare name: "[dbo].[CalcTax]" becomes "[CalcTax]" after the last
    // dot, then "CalcTax" without brackets, and "calctax" in the set. The owner is lost, so a
    // function of that name in another schema is created early as well.
    for (const QString &name : tableParts.FunctionNames)
        tableFunctions.insert(name.section(QLatin1Char('.'), -1).remove(QLatin1Char('[')).remove(QLatin1Char(']')).toCaseFolded());
    std::vector<const TCompareTreeNode *> early, code;
    for (TCompareNodeType type :
         {TCompareNodeType::Functions, TCompareNodeType::Views, TCompareNodeType::StoredProcedures})
        for (const TCompareTreeNode *node : runChildren(groupOf(m_root, type))) {
            const TQFSQLBaseObject *object = sourceObject(node) ? sourceObject(node) : targetObject(node);
            // Only functions can be early. Views and procedures may read the tables and so have to
            // wait for them.
            const bool forTables = type == TCompareNodeType::Functions && object &&
                                   tableFunctions.contains(object->BareName().toCaseFolded());
            (forTables ? early : code).push_back(node);
        }
    {
        // Both lists are searched together, as an object may be bound to an early function as well
        // as to a later one. The dependents are appended at the end: with 2 early and 5 other
        // nodes, before is 7, and whatever sits from index 7 on is new and joins the later code.
        std::vector<const TCompareTreeNode *> all = early;
        all.insert(all.end(), code.begin(), code.end());
        const size_t before = all.size();
        addSchemaBoundDependents(all);
        code.insert(code.end(), all.begin() + qsizetype(before), all.end());
    }
    CodeParts earlyParts, codeParts;
    // Each list is ordered only within itself. Between the two the final list takes care: later
    // code is dropped before the early functions it may call and created after them.
    codeObjects(early, earlyParts);
    codeObjects(code, codeParts);
    TQFSQLStatements checkDrops, checkCreates;
    checksOnDroppedFunctions(changedChildren(groupOf(m_root, TCompareNodeType::Functions)), true, checkDrops,
                             checkCreates);

    // Triggers: changed ones dropped before the code and the tables, created after them;
    // the unchanged triggers of rebuilt tables re-created.
    TObjectScript triggers;
    categoryParts(TCompareNodeType::Triggers, triggers);
    TQFSQLStatements rebuiltTriggerDrops, rebuiltTriggerCreates;
    // Only the equal triggers of rebuilt tables are wanted, because the changed ones are already
    // in the triggers parts.
    triggersOfRebuiltTables(tableParts.RebuiltSource, true, rebuiltTriggerDrops, rebuiltTriggerCreates);
    // Needs code with the schema-bound views included, since these lose their INSTEAD OF triggers
    // in the same way as changed views.
    triggersOfRecreatedViews(code, true, rebuiltTriggerCreates);

    // The order that makes the script run. Triggers, check constraints and code go before what
    // they use; the early functions are back before the tables whose computed columns call them;
    // the remaining code follows the tables, and its triggers follow the code. Old types, vanished
    // schemas, roles and catalogs are dropped at the end, when nothing should refer to them any
    // more.
    for (const TQFSQLStatements *list :
         {&catalogsTop, &rolesTop, &schemasTop, &xmlTop, &defaultsTop, &rulesTop, &udtTop, &rebuiltTriggerDrops, &triggers.Drop,
          &checkDrops, &codeParts.Drops, &earlyParts.Drops, &tableTypes, &earlyParts.Creates, &earlyParts.Properties, &tablesScript,
          &codeParts.Creates, &checkCreates, &codeParts.Properties, &triggers.Create, &triggers.Properties, &rebuiltTriggerCreates,
          &udtBottom, &rulesBottom, &binds, &xmlBottom, &schemasBottom, &rolesBottom, &catalogsBottom})
        if (list->Count() > 0)
            out.AddStatements(*list);
}

} // namespace

// Walks down from any node and appends the objects that would be scripted, without clearing the
// list first. The walk stops at an object, whose children are parts of it, and at sub-nodes.
// Objects with neither a source nor a target side are left out, matching objectParts, which
// produces nothing for them.
void CollectChangedObjectNodes(const TCompareTreeNode *node, std::vector<const TCompareTreeNode *> &nodes)
{
    if (!node || !node->Record())
        return;
    if (node->Record()->NodeKind == TCompareNodeKind::Object) {
        if (takesPart(node) && (sourceObject(node) || targetObject(node)))
            nodes.push_back(node);
        return;
    }
    if (node->Record()->NodeKind == TCompareNodeKind::SubNode)
        return;
    for (int i = 0; i < node->ChildCount(); ++i)
        CollectChangedObjectNodes(node->Child(i), nodes);
}

void GetChangeScriptForNode(const TCompareTreeNode *node, const TTransformContext &context,
                            TQFSQLStatements &statements, bool &conversionWarning)
{
    // The results are reset before any check, so a null node or one without a record gives an
    // empty script and no warning instead of leaving the caller's old content.
    statements.Clear();
    conversionWarning = false;
    if (!node || !node->Record())
        return;
    // Has to come before TGeneration is constructed, because its constructor dereferences the
    // scripter.
    if (!context.Scripter)
        throw EQFInternalError(QStringLiteral("GetChangeScriptForNode needs the target's scripter"));
    TGeneration generation(context, node);
    // The script is built aside and handed over only when complete. If a step throws, the caller's
    // list stays empty and does not hold half a script.
    TQFSQLStatements result;
    generation.Node(node, result);
    statements.Assign(result);
    conversionWarning = generation.Warning;
}

} // namespace kestrum
