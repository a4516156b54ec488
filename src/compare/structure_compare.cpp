#include "compare/structure_compare.h"

#include "compare/collation_order.h"
#include "compare/key_texts.h"
#include "compare/pending_comparisons.h"
#include "compare/released_objects.h"
#include "foundation/app_options.h"
#include "foundation/exceptions.h"
#include "foundation/freed_memory.h"
#include "model/database_structure.h"
#include "model/model_text.h"
#include "model/name_compare.h"

#include <algorithm>
#include <future>
#include <optional>
#include <vector>

namespace kestrum {
namespace {

using O = TScriptObjectType;
using N = TCompareNodeType;

// The group an object type is listed under, and the selection member that decides whether the
// group is compared (none: always compared).
struct GroupChoice
{
    N group;
    std::optional<TScriptGenObject> selector;
};

GroupChoice groupFor(O type)
{
    using G = TScriptGenObject;
    switch (type) {
    case O::Procedure: return {N::StoredProcedures, G::sgoProcs};
    case O::Function: return {N::Functions, G::sgoFunctions};
    case O::Table: return {N::Tables, G::sgoTables};
    case O::View: return {N::Views, G::sgoViews};
    case O::Trigger: return {N::Triggers, G::sgoTriggers};
    case O::Default: return {N::Defaults, G::sgoDefaults};
    case O::Rule: return {N::Rules, G::sgoRules};
    case O::UDT: return {N::UDTs, G::sgoUDTs};
    case O::Schema: return {N::Schemas, std::nullopt};
    case O::XmlSchemaCollection: return {N::XmlSchemaCollections, std::nullopt};
    case O::Role: return {N::Roles, std::nullopt};
    default: return {N::UnknownGroup, std::nullopt};
    }
}

// The icon of an object node: one set for creates that replaced a DROP of the same object, one
// for creates without, one for DROP statements.
int objectImageIndex(O type, TResultAssociation association)
{
    struct Icons
    {
        O type;
        int associated;
        int notAssociated;
        int drop;
    };
    static constexpr Icons icons[] = {
        {O::Procedure, 3, 41, 30}, {O::View, 2, 40, 29},     {O::Table, 1, 39, 28},
        {O::Trigger, 5, 43, 32},   {O::Rule, 7, 45, 34},     {O::Default, 6, 44, 33},
        {O::UDT, 8, 46, 35},       {O::Function, 4, 42, 31}, {O::Schema, 9, 47, 36},
        {O::XmlSchemaCollection, 10, 48, 37}, {O::Role, 11, 49, 38},
    };
    for (const Icons &entry : icons)
        if (entry.type == type) {
            switch (association) {
            case TResultAssociation::IsDrop: return entry.drop;
            case TResultAssociation::Associated: return entry.associated;
            default: return entry.notAssociated;
            }
        }
    return 1;
}

constexpr int kStatementImageIndex = 27;
constexpr int kColumnImageIndex = 25;
constexpr int kConstraintImageIndex = 26;

// Where a group or the root stands, from the statuses below it: Equal, then Equivalent
// (equivalent objects, extended properties that differ), then UnicodeDiffers (8-bit against
// Unicode types only), then Different (anything else, an object on one side only included).
// A group or root once different stays different.
TItemEqualStatus summaryStatus(TItemEqualStatus status)
{
    using St = TItemEqualStatus;
    if (status == St::Equal)
        return St::Equal;
    if (status == St::UnicodeDiffers)
        return St::UnicodeDiffers;
    switch (StatusSeverity(status)) {
    case TStatusSeverity::Equivalent:
    case TStatusSeverity::ExtendedProperties:
        return St::Equivalent;
    default:
        return St::Different;
    }
}

int summaryRank(TItemEqualStatus summary)
{
    switch (summary) {
    case TItemEqualStatus::Equal: return 0;
    case TItemEqualStatus::Equivalent: return 1;
    case TItemEqualStatus::UnicodeDiffers: return 2;
    default: return 3;
    }
}

// Takes one more status below a group or the root into its summary status.
void raiseSummary(TItemEqualStatus &summary, TItemEqualStatus status)
{
    const TItemEqualStatus next = summaryStatus(status);
    if (summaryRank(next) > summaryRank(summary))
        summary = next;
}

// The group's status and its icon after one more object node with this status.
void updateGroupState(TCompareTreeNode &group, TItemEqualStatus status)
{
    TCompareNodeRecord *record = group.Record();
    TItemEqualStatus summary = record ? record->Status : TItemEqualStatus::Equal;
    raiseSummary(summary, status);
    if (record)
        record->Status = summary;
    group.StateIndex = qint8(StateImage(summary));
}

// The operations of one structure that stand for objects, with their keys, in key order
// (locale order, case ignored; operations with the same key in script order). A CREATE that
// follows a DROP of the same object is one object (the DROP is its guard); a DROP that no
// CREATE follows leaves no object: the script only makes sure the object is gone, and the
// other side's object, if any, is listed as missing. So a guard whose CREATE was removed, or a
// procedure guarded twice, never puts a second node for one object into the tree. The
// structure itself is left as it is.
struct KeyedOperations
{
    // The operations that stand for objects (their indexes), and their keys: one list of keys
    // for the pairing and the sort alike, none for the other operations.
    std::vector<int> objects;
    TKeyTexts keys;
    // Positions in objects and keys, in key order.
    std::vector<int> order;
    std::vector<TDropAssociation> association;
};

KeyedOperations keyedOperations(const TDBStructure &structure)
{
    KeyedOperations keyed;
    TDBStructure::TDropPairing pairing = structure.PairDropsAndCreates();
    keyed.association = std::move(pairing.Association);
    const int count = structure.OperationCount();
    // The keys' room is taken once: grown by doubling, the buffer would hold twice its size
    // for a moment, at the height of the run's memory.
    int objectCount = 0;
    qsizetype keyChars = 0;
    for (int i = 0; i < count; ++i) {
        const TScriptOperation &operation = *structure.OperationAt(i);
        if (operation.IsDrop())
            continue;
        ++objectCount;
        keyChars += TDBStructure::OperationKeyLength(operation);
    }
    keyed.objects.reserve(size_t(objectCount));
    keyed.keys.Reserve(size_t(objectCount), size_t(keyChars));
    for (int i = 0; i < count; ++i) {
        const TScriptOperation &operation = *structure.OperationAt(i);
        if (operation.IsDrop())
            continue;
        keyed.objects.push_back(i);
        keyed.keys.Add(TDBStructure::OperationKey(operation));
    }
    keyed.order = CollationOrderOfKeys(keyed.keys);
    return keyed;
}

TResultAssociation resultAssociation(TDropAssociation association)
{
    return association == TDropAssociation::Associated ? TResultAssociation::Associated
                                                       : TResultAssociation::NotAssociated;
}

// Text without the line breaks at its start and end.
QString withoutOuterLineBreaks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (start < end && isBreak(text[start]))
        ++start;
    while (end > start && isBreak(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

class StructureComparer
{
public:
    StructureComparer(TDBStructure &source, TDBStructure &target, const TAppOptions &options,
                      const TCompareRequest &request, const TCompareMessageSink &messages,
                      const TCompareProgress &progress)
        : m_source(source), m_target(target), m_options(options), m_context(options), m_request(request),
          m_messages(messages), m_progress(progress)
    {
        m_context.SourceDefaultCollation = source.DefaultCollation;
        m_context.TargetDefaultCollation = target.DefaultCollation;
    }

    TStructureComparison Run();

private:
    void showText(const QString &text) const
    {
        if (!m_request.IsBatch && m_progress.Text)
            m_progress.Text(text);
    }
    void showMaximum(int maximum) const
    {
        if (!m_request.IsBatch && m_progress.Maximum)
            m_progress.Maximum(maximum);
    }
    void showPosition(int position) const
    {
        if (!m_request.IsBatch && m_progress.Position)
            m_progress.Position(position);
    }

    bool isUnselected(const GroupChoice &choice) const
    {
        return choice.selector && !m_request.Selection.Has(*choice.selector);
    }

    // Compares every pending object with its counterpart (or nothing), several at a time, and
    // adds their nodes to their groups in the order given.
    void addObjects(const std::vector<PendingObject> &pending);
    // Frees the objects of an operation pair whose nodes are in.
    void releaseObjects(const PendingObject &object);
    // Frees the operation's object when it is one of those held (an unknown statement's
    // object, say, stays where it is).
    static void releaseObject(TScriptOperation &operation, TReleasedObjects &held);
    static void letGoOfHeldObjects(TDBStructure &structure, const TReleasedObjects &held);
    // Adds the node of one compared object, with its sub-nodes, to its group.
    void addObjectNode(const PendingObject &object, TOperationComparison comparison);
    // The objects of both sides, matched by key: those of the source (with their counterparts,
    // if any) in the source's key order, then those of the target alone.
    struct ObjectPairing
    {
        std::vector<PendingObject> matched;
        std::vector<PendingObject> missing;
        int sourceCount = 0; // source operations that stand for objects
    };
    ObjectPairing pairObjects() const;
    // Matches the operations of both sides by key and adds an object node for each object.
    void matchObjects();
    void listStatements();
    void finishRoot(TStructureComparison &result);

    TDBStructure &m_source;
    TDBStructure &m_target;
    const TAppOptions &m_options;
    TCompareContext m_context;
    const TCompareRequest &m_request;
    const TCompareMessageSink &m_messages;
    const TCompareProgress &m_progress;
    TCompareResultTree *m_tree = nullptr;
    // Present when the compared objects are freed as the comparison goes; what no node took
    // (a group not compared) goes with the comparer.
    std::unique_ptr<TReleasedObjects> m_sourceObjects;
    std::unique_ptr<TReleasedObjects> m_targetObjects;
};

void StructureComparer::addObjectNode(const PendingObject &object, TOperationComparison comparison)
{
    TScriptOperation &thisOperation = *object.operation;
    comparison.Record.Association = resultAssociation(object.association);
    const TItemEqualStatus status = comparison.Record.Status;
    int stateIndex;
    if (object.counterpart)
        stateIndex = StateImage(status);
    else
        stateIndex = object.reverse ? state_image::MissingFromSource : state_image::MissingFromTarget;

    const TQFSQLObjectName noName;
    const QString text = TreeNodeText(thisOperation.ObjectName() ? *thisOperation.ObjectName() : noName,
                                      m_options.ShowObjectOwnerInTreeView);
    const int image = objectImageIndex(thisOperation.ObjectType, comparison.Record.Association);
    TCompareTreeNode &group = *object.group;
    TCompareTreeNode *node = group.AddChild(text, image, stateIndex, std::move(comparison.Record));
    node->ReserveChildren(int(comparison.SubItems.size()));
    for (TCompareSubItem &item : comparison.SubItems) {
        const QString itemText = item.SubNodeText();
        const int itemImage =
            item.SubKind == TCompareSubKind::ConstraintOrIndex ? kConstraintImageIndex : kColumnImageIndex;
        const int itemState = SubNodeStateImage(item.Status);
        node->AddChild(itemText, itemImage, itemState, std::move(item));
    }
    // An object on one side only makes its group differ, whatever its record says.
    updateGroupState(group, object.counterpart ? status : TItemEqualStatus::Different);
}

void StructureComparer::addObjects(const std::vector<PendingObject> &pending)
{
    ComparePending(pending, m_context, [this](const PendingObject &object, TOperationComparison comparison,
                                              const QStringList &problems) {
        showPosition(object.progress);
        if (!problems.isEmpty() && m_messages)
            m_messages(problems);
        addObjectNode(object, std::move(comparison));
    }, [this, &pending](size_t begin, size_t end) {
        if (!m_sourceObjects)
            return;
        for (size_t i = begin; i < end; ++i)
            releaseObjects(pending[i]);
        // The tree's records are of other sizes than the objects freed: the pages the objects
        // leave empty go back, rather than stay beside the tree's new ones.
        ReturnFreedMemoryToSystem();
    });
}

void StructureComparer::releaseObjects(const PendingObject &object)
{
    releaseObject(*object.operation, object.reverse ? *m_targetObjects : *m_sourceObjects);
    if (object.counterpart)
        releaseObject(*object.counterpart, *m_targetObjects);
}

void StructureComparer::releaseObject(TScriptOperation &operation, TReleasedObjects &held)
{
    const TQFSQLBaseObject *object = operation.Object;
    if (!held.Holds(object))
        return;
    // Nothing reads the operations of compared objects any more (the tree holds its texts):
    // the name goes with the object.
    operation.ForgetObjectAndName();
    held.Release(object);
}

void StructureComparer::listStatements()
{
    TCompareTreeNode *unsupported = m_tree->Group(N::UnsupportedGroup);
    for (const auto &object : m_source.UnsupportedObjects)
        unsupported->AddChild(QStringLiteral("SOURCE: ") + object->Description, kStatementImageIndex, state_image::None);
    for (const auto &object : m_target.UnsupportedObjects)
        unsupported->AddChild(QStringLiteral("TARGET: ") + object->Description, kStatementImageIndex, state_image::None);

    TCompareTreeNode *unknown = m_tree->Group(N::UnknownGroup);
    for (const auto &object : m_source.UnknownObjects)
        unknown->AddChild(QStringLiteral("SOURCE: ") + Abbreviate(withoutOuterLineBreaks(object->StatementText.Get()), 30),
                          kStatementImageIndex, state_image::None);
    for (const auto &object : m_target.UnknownObjects)
        unknown->AddChild(QStringLiteral("TARGET: ") + Abbreviate(withoutOuterLineBreaks(object->StatementText.Get()), 30),
                          kStatementImageIndex, state_image::None);
}

void StructureComparer::finishRoot(TStructureComparison &result)
{
    result.DatabaseLevel.Compare(m_source, m_target);
    TCompareTreeNode &root = m_tree->Root();
    m_tree->SetStructures(&m_source, &m_target);
    root.SetDescription(result.DatabaseLevel.Description);

    TItemEqualStatus summary = TItemEqualStatus::Equal;
    raiseSummary(summary, result.DatabaseLevel.Status());
    for (TCompareNodeType type : kResultGroups) {
        if (type == N::UnsupportedGroup || type == N::UnknownGroup)
            continue;
        const TCompareTreeNode *group = m_tree->Group(type);
        if (group && group->Record())
            raiseSummary(summary, group->Record()->Status);
    }
    root.Record()->Status = summary;
    root.StateIndex = qint8(StateImage(summary));
}

void StructureComparer::matchObjects()
{
    // Which objects meet is settled from the keys before the first node is made: the keys (a
    // key for every object of both sides) are gone while the tree grows.
    // Pairing reads operations only: when the objects are to be freed, the name indexes go
    // before the keys are made, and the objects leave their lists once the keys are gone.
    const bool release = m_request.ReleaseComparedObjects;
    if (release) {
        for (TDBStructure *structure : {&m_source, &m_target}) {
            structure->Operations().ForgetLookups();
            structure->ForgetLookups();
        }
    }
    // What the reading of both scripts freed is handed back before the keys are made, and the
    // keys' room before the tree grows: the run's memory is at its height here.
    ReturnFreedMemoryToSystem();
    ObjectPairing pairing = pairObjects();
    if (release) {
        m_sourceObjects = std::make_unique<TReleasedObjects>(m_source);
        m_targetObjects = std::make_unique<TReleasedObjects>(m_target);
    }
    ReturnFreedMemoryToSystem();

    showText(QStringLiteral("Finding matching script objects"));
    showMaximum(pairing.sourceCount);
    addObjects(pairing.matched);
    std::vector<PendingObject>().swap(pairing.matched);

    showText(QStringLiteral("Dealing with missing script objects"));
    showMaximum(int(pairing.missing.size()));
    addObjects(pairing.missing);

    // The objects no node took (groups not compared) go with the comparer: their operations
    // let them go first, keeping their names.
    if (m_sourceObjects) {
        letGoOfHeldObjects(m_source, *m_sourceObjects);
        letGoOfHeldObjects(m_target, *m_targetObjects);
    }
}

void StructureComparer::letGoOfHeldObjects(TDBStructure &structure, const TReleasedObjects &held)
{
    for (int i = 0; i < structure.OperationCount(); ++i) {
        TScriptOperation &operation = *structure.OperationAt(i);
        if (held.Holds(operation.Object))
            operation.ReleaseObject();
    }
}

StructureComparer::ObjectPairing StructureComparer::pairObjects() const
{
    // Pairing the DROPs with their CREATEs and sorting the keys are one pass per side.
    // The two sides only read their own structure: the target's pass runs on a second thread.
    showText(QStringLiteral("Associating DROPs and CREATEs"));
    std::future<KeyedOperations> targetPass =
        std::async(std::launch::async, [this] { return keyedOperations(m_target); });
    KeyedOperations sourceKeys = keyedOperations(m_source);
    showPosition(50);
    KeyedOperations targetKeys = targetPass.get();
    showPosition(100);

    showText(QStringLiteral("Sorting script objects"));
    showPosition(50);
    showPosition(100);

    // Keys are matched exactly as written: both sides hold them alike.
    if (sourceKeys.keys.IsWide() || targetKeys.keys.IsWide()) {
        sourceKeys.keys.Widen();
        targetKeys.keys.Widen();
    }
    // The target operations by key (exactly as written, not in locale order), those of one key
    // in key order: the candidates for a source key are one run, found by halving.
    const TKeyTexts &targetKey = targetKeys.keys;
    const TKeyTexts &sourceKey = sourceKeys.keys;
    // A source key, told apart from a target position in the halving's comparisons.
    struct SourceKey
    {
        size_t index;
    };
    struct KeyLess
    {
        const TKeyTexts &target;
        const TKeyTexts &source;
        bool operator()(int a, SourceKey b) const { return TKeyTexts::Compare(target, size_t(a), source, b.index) < 0; }
        bool operator()(SourceKey a, int b) const { return TKeyTexts::Compare(source, a.index, target, size_t(b)) < 0; }
        bool operator()(int a, int b) const { return TKeyTexts::Compare(target, size_t(a), target, size_t(b)) < 0; }
    };
    const KeyLess less{targetKey, sourceKey};
    std::vector<int> byKey = targetKeys.order;
    std::stable_sort(byKey.begin(), byKey.end(), less);
    // By position in the target's objects.
    std::vector<bool> taken(targetKey.Count(), false);

    // The first source operation of a key is compared with every target operation of that key;
    // a later source operation of the key finds them taken and stands alone.
    ObjectPairing pairing;
    pairing.sourceCount = int(sourceKeys.order.size());
    pairing.matched.reserve(sourceKeys.order.size());
    int position = 0;
    for (int object : sourceKeys.order) {
        ++position;
        const int index = sourceKeys.objects[size_t(object)];
        TScriptOperation &operation = *m_source.OperationAt(index);
        const GroupChoice choice = groupFor(operation.ObjectType);
        TCompareTreeNode *group = m_tree->Group(choice.group);
        const bool unselected = isUnselected(choice);
        const TDropAssociation association = sourceKeys.association[size_t(index)];

        const auto [first, last] = std::equal_range(byKey.begin(), byKey.end(), SourceKey{size_t(object)}, less);
        if (first == last || taken[size_t(*first)]) {
            pairing.matched.push_back({group, &operation, nullptr, association, false, position});
            continue;
        }
        for (auto candidate = first; candidate != last; ++candidate) {
            taken[size_t(*candidate)] = true;
            if (!unselected)
                pairing.matched.push_back({group, &operation,
                                           m_target.OperationAt(targetKeys.objects[size_t(*candidate)]),
                                           association, false, position});
        }
    }

    position = 0;
    for (int object : targetKeys.order) {
        if (taken[size_t(object)])
            continue;
        const int index = targetKeys.objects[size_t(object)];
        TScriptOperation &operation = *m_target.OperationAt(index);
        const GroupChoice choice = groupFor(operation.ObjectType);
        if (!isUnselected(choice))
            pairing.missing.push_back({m_tree->Group(choice.group), &operation, nullptr,
                                       targetKeys.association[size_t(index)], true, ++position});
    }
    return pairing;
}

TStructureComparison StructureComparer::Run()
{
    TStructureComparison result;
    result.Tree = std::make_unique<TCompareResultTree>();
    m_tree = result.Tree.get();

    matchObjects();
    listStatements();

    showText(QStringLiteral("Sorting tree view"));
    int step = 0;
    for (N type : {N::Tables, N::StoredProcedures, N::Views, N::Triggers}) {
        m_tree->Group(type)->SortChildrenByText();
        showPosition(25 * ++step);
    }

    finishRoot(result);

    if (!m_request.IsBatch)
        m_tree->RemoveEmptyStatementGroups();
    return result;
}

} // namespace

TStructureComparison CompareStructures(TDBStructure &source, TDBStructure &target, const TAppOptions &options,
                                       const TCompareRequest &request, const TCompareMessageSink &messages,
                                       const TCompareProgress &progress)
{
    return StructureComparer(source, target, options, request, messages, progress).Run();
}

QString ComparisonErrorLine(const QString &message)
{
    return QStringLiteral("Error During Comparison: ") + message;
}

TBatchComparison CompareStructuresForBatch(TDBStructure &source, TDBStructure &target, const TAppOptions &options,
                                           TScriptGenObjects selection, bool releaseComparedObjects)
{
    TBatchComparison batch;
    TCompareRequest request;
    request.Selection = selection;
    request.IsBatch = true;
    request.ReleaseComparedObjects = releaseComparedObjects;
    const TCompareMessageSink collect = [&batch](const QStringList &lines) {
        for (const QString &line : lines)
            batch.ErrorLines << ComparisonErrorLine(line);
    };
    try {
        TStructureComparison comparison = CompareStructures(source, target, options, request, collect);
        batch.Tree = std::move(comparison.Tree);
        batch.DatabaseLevel = std::move(comparison.DatabaseLevel);
    } catch (const EQFException &e) {
        batch.Failed = true;
        batch.ErrorLines << ComparisonErrorLine(e.message());
    } catch (const std::exception &e) {
        batch.Failed = true;
        batch.ErrorLines << ComparisonErrorLine(QString::fromLocal8Bit(e.what()));
    }
    return batch;
}

} // namespace kestrum
