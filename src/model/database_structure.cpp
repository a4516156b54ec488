#include "model/database_structure.h"

#include "model/class_name.h"
#include "model/model_text.h"
#include "model/name_compare.h"
#include "model/property_target.h"
#include "model/string_literals.h"

#include <QHash>

namespace kestrum {

namespace {

void *indexAsObject(int index)
{
    return reinterpret_cast<void *>(static_cast<qintptr>(index));
}

int objectAsIndex(void *object)
{
    return int(reinterpret_cast<qintptr>(object));
}

template <class T, class Visit>
void pairUpOwned(const TQFOwnedList<T> &originals, const TQFOwnedList<T> &copies, Visit &visit)
{
    for (int i = 0; i < originals.Count() && i < copies.Count(); ++i)
        visit(originals.At(i), copies.At(i));
}

} // namespace

QString FullTextStateText(TFullTextState state)
{
    switch (state) {
    case TFullTextState::None:
        return QStringLiteral("None");
    case TFullTextState::Enabled:
        return QStringLiteral("Enabled");
    case TFullTextState::Disabled:
        return QStringLiteral("Disabled");
    case TFullTextState::Unknown:
        return QStringLiteral("(unknown)");
    }
    return QStringLiteral("?");
}

TDBStructure::TDBStructure(const TDBStructure &other)
    : TQFSQLDatabase(other),
      DatabaseProperties(other.DatabaseProperties),
      FullTextCatalogs(other.FullTextCatalogs),
      UnknownObjects(other.UnknownObjects),
      UnsupportedObjects(other.UnsupportedObjects),
      OperationOpen(other.OperationOpen),
      Scripter(other.Scripter),
      HasUnicode(other.HasUnicode),
      HasDisabledConstraints(other.HasDisabledConstraints),
      FullTextState(other.FullTextState),
      m_operations(other.m_operations),
      m_pending(other.m_pending),
      m_propertyKeys(other.m_propertyKeys),
      m_propertyKeyIndex(other.m_propertyKeyIndex)
{
    // The copied operations still point at the original's objects; point them at the copies.
    QHash<const TQFSQLBaseObject *, TQFSQLBaseObject *> copyOf;
    auto record = [&copyOf](const TQFSQLBaseObject *original, TQFSQLBaseObject *copy) { copyOf.insert(original, copy); };
    forEachCopiedObject(other, record);
    pairUpOwned(other.FullTextCatalogs, FullTextCatalogs, record);
    pairUpOwned(other.UnknownObjects, UnknownObjects, record);
    pairUpOwned(other.UnsupportedObjects, UnsupportedObjects, record);
    for (const auto &operation : m_operations) {
        if (!operation->Object)
            continue;
        TQFSQLBaseObject *copy = copyOf.value(operation->Object, nullptr);
        // A name read from the original object stays with the operation as a copy of its own
        // unless the copied object holds it as well.
        const bool shared = operation->SharesObjectName();
        operation->KeepOwnName();
        operation->Object = copy;
        if (shared)
            operation->ShareObjectName();
    }
    renumberPropertyKeys();
}

TDBStructure::~TDBStructure() = default;

TScriptOperation *TDBStructure::AddOperation(std::unique_ptr<TScriptOperation> operation)
{
    OperationOpen = true;
    operation->ShareObjectName();
    return m_operations.Add(std::move(operation));
}

TQFSQLTableViewBase *TDBStructure::TableOrView(const TQFSQLObjectName &name) const
{
    if (TQFSQLTable *table = TableByName(name))
        return table;
    return ViewByName(name);
}

std::vector<TQFSQLView *> TDBStructure::ViewsReading(const TQFSQLBaseObject &object) const
{
    std::vector<TQFSQLView *> views;
    if (!object.ObjectName)
        return views;
    for (const auto &view : Views)
        if (view->Reads(*object.ObjectName))
            views.push_back(view.get());
    return views;
}

std::vector<TQFSQLTable *> TDBStructure::TablesReferencing(const TQFSQLBaseObject &table) const
{
    std::vector<TQFSQLTable *> tables;
    const QString name = table.BareName();
    for (const auto &candidate : Tables)
        for (const auto &constraint : candidate->Constraints())
            if (constraint->Kind == TConstraintKind::ckForeignKey && constraint->ReferencedTable()
                && SameText(constraint->ReferencedTable()->Name, name)) {
                tables.push_back(candidate.get());
                break;
            }
    return tables;
}

std::vector<TQFSQLTrigger *> TDBStructure::TriggersOn(const TQFSQLBaseObject &object) const
{
    std::vector<TQFSQLTrigger *> triggers;
    if (!object.ObjectName)
        return triggers;
    for (const auto &trigger : Triggers)
        if (trigger->TableName && trigger->TableName->Equals(*object.ObjectName))
            triggers.push_back(trigger.get());
    return triggers;
}

std::vector<std::pair<TQFSQLTable *, TDBConstraint *>> TDBStructure::ForeignKeysTo(const TQFSQLBaseObject &table) const
{
    std::vector<std::pair<TQFSQLTable *, TDBConstraint *>> keys;
    if (!table.ObjectName)
        return keys;
    for (TQFSQLTable *referencing : TablesReferencing(table))
        for (const auto &constraint : referencing->Constraints())
            if (constraint->Kind == TConstraintKind::ckForeignKey && constraint->ReferencedTable()
                && CompareObjectNames(*constraint->ReferencedTable(), *table.ObjectName) != TNameCompareResult::NotEqual)
                keys.emplace_back(referencing, constraint.get());
    return keys;
}

void TDBStructure::RenameObject(TQFSQLBaseObject &object, const QString &name)
{
    if (object.ObjectName)
        object.ObjectName->Name = name;
    for (const auto &operation : m_operations)
        if (operation->Object == &object && operation->ObjectName()) {
            // An operation that reads the object's name has the new name already.
            if (!operation->SharesObjectName())
                operation->Name().Name = name;
            m_operations.Refile(*operation);
        }
    // The one list that holds the object moves it; the others pass it over.
    Tables.Refile(object);
    StoredProcs.Refile(object);
    Functions.Refile(object);
    Views.Refile(object);
    Defaults.Refile(object);
    Rules.Refile(object);
    Triggers.Refile(object);
    UDDTs.Refile(object);
    Schemas.Refile(object);
    Roles.Refile(object);
    XmlSchemaCollections.Refile(object);
}

void TDBStructure::RemoveLastOperation()
{
    if (!m_operations.IsEmpty())
        m_operations.Remove(m_operations.Count() - 1);
}

TScriptOperation *TDBStructure::FindOperation(const TQFSQLObjectName &name, TScriptOperationKind kind,
                                              bool fromStart) const
{
    const auto candidates = m_operations.Candidates(name.Name);
    auto pick = [&](auto accept) -> TScriptOperation * {
        auto first = [&](auto from, auto to) -> TScriptOperation * {
            for (; from != to; ++from)
                if ((*from)->OperationKind == kind && accept(**from))
                    return *from;
            return nullptr;
        };
        return fromStart ? first(candidates.begin(), candidates.end()) : first(candidates.rbegin(), candidates.rend());
    };
    if (TScriptOperation *exact =
            pick([&](const TScriptOperation &op) { return op.ObjectName() && name.Equals(*op.ObjectName()); }))
        return exact;
    return pick([](const TScriptOperation &) { return true; });
}

TScriptOperation *TDBStructure::FindOperation(const TQFSQLBaseObject &object, TScriptOperationKind kind,
                                              bool fromStart) const
{
    if (!object.ObjectName)
        return nullptr;
    return FindOperation(*object.ObjectName, kind, fromStart);
}

void TDBStructure::RemoveDropOperationFor(const TQFSQLBaseObject &view)
{
    if (TScriptOperation *drop = FindOperation(view, TScriptOperationKind::Drop, true))
        m_operations.Remove(m_operations.IndexOf(drop));
}

TDBStructure::TDropPairing TDBStructure::PairDropsAndCreates() const
{
    const int count = m_operations.Count();
    TDropPairing pairing;
    pairing.Association.assign(size_t(count), TDropAssociation::None);
    pairing.Claimed.assign(size_t(count), false);
    // Unclaimed drops by the key of their Name part, in script order. Every name result that
    // counts as the same object needs equal names without regard to case, so only the drops of
    // one bucket can match a create.
    QHash<QString, std::vector<int>> pendingDrops;
    for (int i = 0; i < count; ++i) {
        const TScriptOperation *operation = m_operations.At(i);
        if (operation->IsDrop()) {
            pendingDrops[NameKey(operation->BareName())].push_back(i);
            continue;
        }
        if (!operation->IsCreate())
            continue;
        pairing.Association[size_t(i)] = TDropAssociation::NotAssociated;
        // A script without guards (most of them) has no drop to look for.
        if (!operation->ObjectName() || pendingDrops.isEmpty())
            continue;
        auto bucket = pendingDrops.find(NameKey(operation->BareName()));
        if (bucket == pendingDrops.end())
            continue;
        for (auto it = bucket->begin(); it != bucket->end(); ++it) {
            const TScriptOperation *drop = m_operations.At(*it);
            if (!drop->ObjectName())
                continue;
            const TNameCompareResult result = CompareObjectNames(*drop->ObjectName(), *operation->ObjectName());
            if (result == TNameCompareResult::Equivalent || result == TNameCompareResult::CaseDiffers
                || result == TNameCompareResult::Exact) {
                pairing.Association[size_t(i)] = TDropAssociation::Associated;
                pairing.Claimed[size_t(*it)] = true;
                bucket->erase(it);
                break;
            }
        }
    }
    return pairing;
}

void TDBStructure::AssociateDropsAndCreates()
{
    const TDropPairing pairing = PairDropsAndCreates();
    for (int i = 0; i < m_operations.Count(); ++i) {
        TScriptOperation *operation = m_operations.At(i);
        if (operation->IsCreate())
            operation->DropAssociation = pairing.Association[size_t(i)];
    }
    m_operations.RemoveFlagged(pairing.Claimed);
}

namespace {

// The parts of an operation's key, before they are joined and upper-cased; the views read
// the operation's name.
struct TOperationKeyParts
{
    QString className;
    QStringView owner;
    QStringView name;
};

TOperationKeyParts operationKeyParts(const TScriptOperation &operation)
{
    TOperationKeyParts parts;
    parts.className = operation.Object ? ModelClassName(*operation.Object) : QStringLiteral("(none)");
    if (const TQFSQLObjectName *objectName = operation.ObjectName()) {
        parts.owner = objectName->Owner;
        parts.name = TrimmedView(objectName->Name);
    }
    if (parts.owner.isEmpty())
        parts.owner = u"dbo";
    return parts;
}

const QLatin1String kKeySeparator("_|_");

} // namespace

qsizetype TDBStructure::OperationKeyLength(const TScriptOperation &operation)
{
    const TOperationKeyParts parts = operationKeyParts(operation);
    return parts.className.size() + kKeySeparator.size() + parts.owner.size() + 1 + parts.name.size();
}

QString TDBStructure::OperationKey(const TScriptOperation &operation)
{
    const TOperationKeyParts parts = operationKeyParts(operation);
    QString key;
    key.reserve(parts.className.size() + kKeySeparator.size() + parts.owner.size() + 1 + parts.name.size());
    key += parts.className;
    key += kKeySeparator;
    key += parts.owner;
    key += QLatin1Char('.');
    key += parts.name;
    return std::move(key).toUpper();
}

void TDBStructure::SortedKeys(TQFStringList &list) const
{
    list.Clear();
    list.SetSorted(true);
    for (int i = 0; i < m_operations.Count(); ++i)
        list.Add(OperationKey(*m_operations.At(i)), indexAsObject(i));
}

int TDBStructure::OperationIndexOf(const TQFStringList &list, int item)
{
    return objectAsIndex(list.Objects(item));
}

int TDBStructure::PendingIndexOfKey(int item) const
{
    return objectAsIndex(m_propertyKeys.Objects(item));
}

void TDBStructure::SetPendingAt(int index, std::unique_ptr<TQFSQLExtendedProperty> property)
{
    m_pending.Take(index);
    m_pending.Insert(index, std::move(property));
    renumberPropertyKeys();
}

void TDBStructure::DeletePendingAt(int index)
{
    m_pending.Remove(index);
    renumberPropertyKeys();
}

bool TDBStructure::AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty> property)
{
    const QString key = property->LookupKey();
    const QString indexKey = NameKey(key);
    if (m_propertyKeyIndex.contains(indexKey))
        return false;
    m_propertyKeyIndex.insert(indexKey, m_propertyKeys.Count());
    m_propertyKeys.Add(key, indexAsObject(m_pending.Count()));
    m_pending.Add(std::move(property));
    return true;
}

int TDBStructure::pendingIndexOf(const TQFSQLExtendedPropertyBase &property) const
{
    const auto sameLevels = [&](const TQFSQLExtendedPropertyBase &pending) {
        if (!SameText(UnquoteLiteral(pending.PropertyName), UnquoteLiteral(property.PropertyName)))
            return false;
        for (int level = 0; level < TQFSQLExtendedPropertyBase::LevelCount; ++level)
            if (!SameText(pending.UnquotedLevelType(level), property.UnquotedLevelType(level)) ||
                !SameText(pending.UnquotedLevelName(level), property.UnquotedLevelName(level)))
                return false;
        return true;
    };
    for (int i = 0; i < m_pending.Count(); ++i)
        if (sameLevels(*m_pending.At(i)))
            return i;
    return -1;
}

TQFSQLExtendedProperty *TDBStructure::FindPendingProperty(const TQFSQLExtendedPropertyBase &property) const
{
    const int i = pendingIndexOf(property);
    return i >= 0 ? m_pending.At(i) : nullptr;
}

bool TDBStructure::DropPendingProperty(const TQFSQLExtendedPropertyBase &property)
{
    if (const int i = pendingIndexOf(property); i >= 0) {
        const QString indexKey = NameKey(m_pending.At(i)->LookupKey());
        m_pending.Remove(i);
        const int item = m_propertyKeyIndex.value(indexKey, -1);
        if (item >= 0) {
            m_propertyKeys.Delete(item);
            m_propertyKeyIndex.clear();
            for (int k = 0; k < m_propertyKeys.Count(); ++k)
                m_propertyKeyIndex.insert(NameKey(m_propertyKeys.Strings(k)), k);
        }
        renumberPropertyKeys();
        return true;
    }
    return false;
}

bool TDBStructure::IsDatabaseLevel(const TQFSQLExtendedPropertyBase &property)
{
    for (int level = 0; level < TQFSQLExtendedPropertyBase::LevelCount; ++level)
        if (!property.UnquotedLevelType(level).isEmpty() || !property.UnquotedLevelName(level).isEmpty())
            return false;
    return true;
}

void TDBStructure::AttachPendingProperties(const TModelMessageSink &messages)
{
    // Where each pending property goes: the database (flag), an object, or nowhere (stays).
    struct Placement
    {
        bool toDatabase = false;
        TQFSQLObjectWithProperties *target = nullptr;
    };
    std::vector<Placement> placements(size_t(m_pending.Count()));
    for (int i = 0; i < m_pending.Count(); ++i) {
        const TQFSQLExtendedProperty &property = *m_pending.At(i);
        if (IsDatabaseLevel(property)) {
            placements[size_t(i)].toDatabase = true;
            continue;
        }
        placements[size_t(i)].target = FindPropertyTarget(*this, property, messages);
        if (!placements[size_t(i)].target && messages)
            messages(QStringLiteral("Unable to find target object for extended property (%1)").arg(property.KeyText()));
    }

    // Take every property out (from the end, so each step is cheap), then hand each to its
    // place in declaration order; what found no place goes back to the pending list.
    std::vector<std::unique_ptr<TQFSQLExtendedProperty>> taken;
    taken.reserve(placements.size());
    while (!m_pending.IsEmpty())
        taken.push_back(m_pending.Take(m_pending.Count() - 1));
    for (size_t i = 0; i < placements.size(); ++i) {
        std::unique_ptr<TQFSQLExtendedProperty> property = std::move(taken[placements.size() - 1 - i]);
        if (placements[i].toDatabase)
            DatabaseProperties.Add(std::move(property));
        else if (placements[i].target)
            placements[i].target->Properties.Add(std::move(property));
        else
            m_pending.Add(std::move(property));
    }
    renumberPropertyKeys();
}

void TDBStructure::renumberPropertyKeys()
{
    QHash<QString, int> pendingIndex;
    for (int i = 0; i < m_pending.Count(); ++i)
        pendingIndex.insert(NameKey(m_pending.At(i)->LookupKey()), i);
    for (int item = 0; item < m_propertyKeys.Count(); ++item)
        m_propertyKeys.SetObject(item, indexAsObject(pendingIndex.value(NameKey(m_propertyKeys.Strings(item)), -1)));
}

} // namespace kestrum
