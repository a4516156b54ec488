#pragma once

#include "model/database.h"
#include "model/extended_property.h"
#include "model/script_operation.h"
#include "model/fulltext_catalog.h"

#include "foundation/string_list.h"

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>
#include <utility>
#include <vector>

namespace kestrum {

class TSQLScripter;
class TDBConstraint;

// Receives the texts of problems found while the structure is completed (an extended property
// whose object cannot be found, ...). The parser logs them as parse errors.
using TModelMessageSink = std::function<void(const QString &text)>;

enum class TFullTextState : quint8 { None = 0, Enabled = 1, Disabled = 2, Unknown = 3 };

// "None", "Enabled", "Disabled", "(unknown)"; "?" for any other value.
QString FullTextStateText(TFullTextState state);

// One parsed script: the schema objects, the script operations in script order, the statements
// that could not be modelled, and the extended properties.
//
// Filled by the parser (a free function of the parser reads a script file into a structure;
// the model does not depend on the parser), then read by the comparison and the change-script
// generators.
class TDBStructure : public TQFSQLDatabase
{
public:
    TDBStructure() = default;
    // Deep copy of everything the structure owns. The copied operations refer to the copied
    // objects, so the copy stands on its own when the original is gone.
    TDBStructure(const TDBStructure &other);
    TDBStructure &operator=(const TDBStructure &) = delete;
    ~TDBStructure() override;

    // Properties declared without any level (they belong to the database).
    TQFOwnedList<TQFSQLExtendedProperty> DatabaseProperties;
    TQFOwnedList<TQFSQLFullTextCatalog> FullTextCatalogs;
    TQFOwnedList<TDBUnknownObject> UnknownObjects;
    TQFOwnedList<TDBUnsupportedObject> UnsupportedObjects;

    // Set whenever an operation is added; the parser clears it after each batch.
    bool OperationOpen = false;
    // Renders this side's objects; not owned.
    const TSQLScripter *Scripter = nullptr;
    // The script held characters outside the ANSI code page.
    bool HasUnicode = false;
    // The script switched constraint checking off (NOCHECK).
    bool HasDisabledConstraints = false;
    TFullTextState FullTextState = TFullTextState::None;
    // The database's default collation (taken by every column without a COLLATE of its own);
    // empty when it is not known. The script reader takes it from CREATE/ALTER DATABASE ...
    // COLLATE.
    QString DefaultCollation;
    QString FullTextStateText() const { return kestrum::FullTextStateText(FullTextState); }

    // --- Adding ------------------------------------------------------------------------------
    TQFSQLFullTextCatalog *AddFullTextCatalog(std::unique_ptr<TQFSQLFullTextCatalog> catalog)
    {
        return FullTextCatalogs.Add(std::move(catalog));
    }
    TDBUnknownObject *AddUnknown(std::unique_ptr<TDBUnknownObject> object) { return UnknownObjects.Add(std::move(object)); }
    TDBUnsupportedObject *AddUnsupported(std::unique_ptr<TDBUnsupportedObject> object)
    {
        return UnsupportedObjects.Add(std::move(object));
    }
    // Appends the operation and sets OperationOpen.
    TScriptOperation *AddOperation(std::unique_ptr<TScriptOperation> operation);

    // --- Lookups by name: the first match, or none ---------------------------------------------
    // Owner-tolerant and case-insensitive (TQFSQLObjectName::Equals).
    TQFSQLTable *TableByName(const TQFSQLObjectName &name) const { return Tables.ByName(name); }
    TQFSQLView *ViewByName(const TQFSQLObjectName &name) const { return Views.ByName(name); }
    TQFSQLDefault *DefaultByName(const TQFSQLObjectName &name) const { return Defaults.ByName(name); }
    TQFSQLRule *RuleByName(const TQFSQLObjectName &name) const { return Rules.ByName(name); }
    TQFSQLTrigger *TriggerByName(const TQFSQLObjectName &name) const { return Triggers.ByName(name); }
    TQFSQLFunction *FunctionByName(const TQFSQLObjectName &name) const { return Functions.ByName(name); }
    TQFSQLStoredProc *ProcByName(const TQFSQLObjectName &name) const { return StoredProcs.ByName(name); }
    TQFSQLSchema *SchemaByName(const TQFSQLObjectName &name) const { return Schemas.ByName(name); }
    TQFSQLXmlSchemaCollection *XmlSchemaCollectionByName(const TQFSQLObjectName &name) const
    {
        return XmlSchemaCollections.ByName(name);
    }
    TQFSQLRole *RoleByName(const TQFSQLObjectName &name) const { return Roles.ByName(name); }
    // The table, else the view, of that name.
    TQFSQLTableViewBase *TableOrView(const TQFSQLObjectName &name) const;

    // By the Name part alone, case ignored, whatever the owner.
    TQFSQLTable *TableByBareName(QStringView name) const { return Tables.ByBareName(name); }
    TQFSQLRule *RuleByBareName(QStringView name) const { return Rules.ByBareName(name); }
    TQFSQLUDDT *UDDTByBareName(QStringView name) const { return UDDTs.ByBareName(name); }
    // The table of that full name, or, only when there is none, the first of that Name part
    // under any owner. Use this where the owner is known: with sales.Orders and dbo.Orders in
    // one script, a bare-name search would take whichever came first.
    TQFSQLTable *TableByBareName(const TQFSQLObjectName &name) const { return Tables.ByNameOrBareName(name); }

    // --- Dependencies --------------------------------------------------------------------------
    // Every view with a table reference whose name Equals the object's name.
    std::vector<TQFSQLView *> ViewsReading(const TQFSQLBaseObject &object) const;
    // Every table with a foreign key to a table of this Name part (case ignored), each once.
    std::vector<TQFSQLTable *> TablesReferencing(const TQFSQLBaseObject &table) const;
    // Every trigger whose table Equals the object's name.
    std::vector<TQFSQLTrigger *> TriggersOn(const TQFSQLBaseObject &object) const;
    // The foreign keys (with their tables) whose referenced table names this table as
    // anything but "Not Equal".
    std::vector<std::pair<TQFSQLTable *, TDBConstraint *>> ForeignKeysTo(const TQFSQLBaseObject &table) const;

    // Gives the object (one of this structure's) a new Name part, and the operations that hold
    // it too: every lookup by name finds it under the new name at once.
    void RenameObject(TQFSQLBaseObject &object, const QString &name);

    // --- Operations ----------------------------------------------------------------------------
    const TQFNamedObjectList<TScriptOperation> &Operations() const { return m_operations; }
    int OperationCount() const { return m_operations.Count(); }
    TScriptOperation *OperationAt(int index) const { return m_operations.At(index); }
    TScriptOperation *LastOperation() const { return m_operations.Last(); }
    // Removes and frees the last operation (nothing when there is none).
    void RemoveLastOperation();
    // The first operation of the kind (the last one when fromStart is off) for an object of
    // that name: one whose name Equals the given name when there is such an operation, else
    // one whose Name part matches (case ignored) under any owner.
    TScriptOperation *FindOperation(const TQFSQLObjectName &name, TScriptOperationKind kind, bool fromStart) const;
    TScriptOperation *FindOperation(const TQFSQLBaseObject &object, TScriptOperationKind kind, bool fromStart) const;
    // Removes and frees the first Drop operation for the view (by the rule of FindOperation).
    void RemoveDropOperationFor(const TQFSQLBaseObject &view);

    // Pairs every CREATE with the first earlier, still unclaimed DROP of the same object (names
    // compared as Equivalent, Case Differs or Exact; object types play no part), without
    // changing anything: per operation, in operation order, a CREATE's association (Associated
    // or NotAssociated; None for every other operation) and whether a CREATE claimed the DROP.
    struct TDropPairing
    {
        std::vector<TDropAssociation> Association;
        std::vector<bool> Claimed;
    };
    TDropPairing PairDropsAndCreates() const;
    // Applies PairDropsAndCreates: marks the creates (DropAssociation 1 or 2) and frees the
    // claimed drops. Drops no create claimed stay.
    void AssociateDropsAndCreates();

    // Upper-case "<object class>_|_<owner or dbo>.<trimmed name>"; "(NONE)" for the class of an
    // operation without object. Objects of different kinds never share a key.
    static QString OperationKey(const TScriptOperation &operation);
    // The length of the operation's key before it is upper-cased (the rare names that grow
    // when upper-cased make it longer), without making it.
    static qsizetype OperationKeyLength(const TScriptOperation &operation);
    // Clears the list, switches it to sorted and adds every operation's key with the operation's
    // index as its object (use OperationIndexOf to read it back). When two operations share a
    // key only the first is listed.
    void SortedKeys(TQFStringList &list) const;
    static int OperationIndexOf(const TQFStringList &list, int item);

    // --- Unknown and unsupported statements -----------------------------------------------------
    int UnknownCount() const { return UnknownObjects.Count(); }
    TDBUnknownObject *UnknownAt(int index) const { return UnknownObjects.At(index); }
    int UnsupportedCount() const { return UnsupportedObjects.Count(); }
    TDBUnsupportedObject *UnsupportedAt(int index) const { return UnsupportedObjects.At(index); }

    // --- Extended properties ---------------------------------------------------------------------
    // The LookupKey of every property declared so far, each with the property's index in the
    // pending list (-1 once it has been attached).
    const TQFStringList &PropertyKeys() const { return m_propertyKeys; }
    // The pending index kept with item of PropertyKeys.
    int PendingIndexOfKey(int item) const;
    int PendingCount() const { return m_pending.Count(); }
    TQFSQLExtendedProperty *PendingAt(int index) const { return m_pending.At(index); }
    // Replaces the pending property at index (the old one is freed).
    void SetPendingAt(int index, std::unique_ptr<TQFSQLExtendedProperty> property);
    void DeletePendingAt(int index);
    // Adds the property unless one with the same LookupKey was declared before (then the
    // property is freed and the result is false).
    bool AddPendingProperty(std::unique_ptr<TQFSQLExtendedProperty> property);
    // Takes out the pending property of the same name on the same levels (compared unquoted,
    // without regard to case; the value plays no part), so that the name may be declared again.
    // False when there is none.
    bool DropPendingProperty(const TQFSQLExtendedPropertyBase &property);
    // The pending property of the same name on the same levels, compared as for
    // DropPendingProperty; null when there is none.
    TQFSQLExtendedProperty *FindPendingProperty(const TQFSQLExtendedPropertyBase &property) const;
    // All six level types and names are empty once unquoted.
    static bool IsDatabaseLevel(const TQFSQLExtendedPropertyBase &property);
    // Moves every pending property to its place: a database-level one to DatabaseProperties,
    // any other to the properties of the object its levels name. A property whose object is not
    // found stays pending and is reported through messages, with every problem the lookup met.
    void AttachPendingProperties(const TModelMessageSink &messages);

private:
    void renumberPropertyKeys();
    int pendingIndexOf(const TQFSQLExtendedPropertyBase &property) const;

    TQFNamedObjectList<TScriptOperation> m_operations;
    TQFOwnedList<TQFSQLExtendedProperty> m_pending;
    TQFStringList m_propertyKeys;
    // NameKey of every declared LookupKey, so that a repeat is found without a search.
    QHash<QString, int> m_propertyKeyIndex;
};

} // namespace kestrum
