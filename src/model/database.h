#pragma once

#include "model/defaults.h"
#include "model/named_object_list.h"
#include "model/other_objects.h"
#include "model/routines.h"
#include "model/rules.h"
#include "model/sql_table.h"
#include "model/user_types.h"
#include "model/triggers.h"
#include "model/views.h"

#include <QLoggingCategory>
#include <QString>
#include <memory>

namespace kestrum {

Q_DECLARE_LOGGING_CATEGORY(lcModelDatabase)

// The schema objects of one database, each kind in its own list in the order the objects were
// added. The database owns every object in its lists.
class TQFSQLDatabase
{
public:
    // A new database holds the nine fixed roles.
    TQFSQLDatabase();
    // Deep copy of every list. The roles are the source's (fixed roles included), not a second
    // set of fixed roles.
    TQFSQLDatabase(const TQFSQLDatabase &other);
    TQFSQLDatabase &operator=(const TQFSQLDatabase &) = delete;
    virtual ~TQFSQLDatabase();

    TQFNamedObjectList<TQFSQLTable> Tables;
    TQFNamedObjectList<TQFSQLStoredProc> StoredProcs;
    TQFNamedObjectList<TQFSQLFunction> Functions;
    TQFNamedObjectList<TQFSQLView> Views;
    TQFNamedObjectList<TQFSQLDefault> Defaults;
    TQFNamedObjectList<TQFSQLRule> Rules;
    TQFNamedObjectList<TQFSQLTrigger> Triggers;
    TQFNamedObjectList<TQFSQLUDDT> UDDTs;
    TQFNamedObjectList<TQFSQLSchema> Schemas;
    TQFNamedObjectList<TQFSQLRole> Roles;
    TQFNamedObjectList<TQFSQLXmlSchemaCollection> XmlSchemaCollections;

    // Each appends and returns the object, now owned by the database.
    TQFSQLTable *AddTable(std::unique_ptr<TQFSQLTable> table) { return Tables.Add(std::move(table)); }
    TQFSQLStoredProc *AddStoredProc(std::unique_ptr<TQFSQLStoredProc> proc) { return StoredProcs.Add(std::move(proc)); }
    TQFSQLFunction *AddFunction(std::unique_ptr<TQFSQLFunction> function) { return Functions.Add(std::move(function)); }
    TQFSQLView *AddView(std::unique_ptr<TQFSQLView> view) { return Views.Add(std::move(view)); }
    TQFSQLDefault *AddDefault(std::unique_ptr<TQFSQLDefault> value) { return Defaults.Add(std::move(value)); }
    TQFSQLRule *AddRule(std::unique_ptr<TQFSQLRule> rule) { return Rules.Add(std::move(rule)); }
    TQFSQLTrigger *AddTrigger(std::unique_ptr<TQFSQLTrigger> trigger) { return Triggers.Add(std::move(trigger)); }
    TQFSQLUDDT *AddUDDT(std::unique_ptr<TQFSQLUDDT> type) { return UDDTs.Add(std::move(type)); }
    TQFSQLSchema *AddSchema(std::unique_ptr<TQFSQLSchema> schema) { return Schemas.Add(std::move(schema)); }
    TQFSQLRole *AddRole(std::unique_ptr<TQFSQLRole> role) { return Roles.Add(std::move(role)); }
    TQFSQLXmlSchemaCollection *AddXmlSchemaCollection(std::unique_ptr<TQFSQLXmlSchemaCollection> collection)
    {
        return XmlSchemaCollections.Add(std::move(collection));
    }

    // Hands every object of the lists above over and leaves the lists empty: for a caller that
    // frees them one at a time while it still works with the others.
    std::vector<std::unique_ptr<TQFSQLBaseObject>> TakeObjects();
    // Frees the name indexes of the lists above; the next lookup builds them again.
    void ForgetLookups();

private:
    // Calls visit(list) for each list of objects above, in this order.
    template <class Visit>
    void forEachList(Visit visit)
    {
        visit(Tables);
        visit(StoredProcs);
        visit(Functions);
        visit(Views);
        visit(Defaults);
        visit(Rules);
        visit(Triggers);
        visit(UDDTs);
        visit(Schemas);
        visit(Roles);
        visit(XmlSchemaCollections);
    }

protected:
    // Calls visit(original, copy) for every object of other and its copy in this database;
    // lets a derived copy point its own references at the copied objects.
    template <class Visit>
    void forEachCopiedObject(const TQFSQLDatabase &other, Visit visit) const
    {
        pairUp(other.Tables, Tables, visit);
        pairUp(other.StoredProcs, StoredProcs, visit);
        pairUp(other.Functions, Functions, visit);
        pairUp(other.Views, Views, visit);
        pairUp(other.Defaults, Defaults, visit);
        pairUp(other.Rules, Rules, visit);
        pairUp(other.Triggers, Triggers, visit);
        pairUp(other.UDDTs, UDDTs, visit);
        pairUp(other.Schemas, Schemas, visit);
        pairUp(other.Roles, Roles, visit);
        pairUp(other.XmlSchemaCollections, XmlSchemaCollections, visit);
    }

    template <class List, class Visit>
    static void pairUp(const List &originals, const List &copies, Visit &visit)
    {
        for (int i = 0; i < originals.Count() && i < copies.Count(); ++i)
            visit(originals.At(i), copies.At(i));
    }
};

} // namespace kestrum
