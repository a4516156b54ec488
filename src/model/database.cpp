#include "model/database.h"

namespace kestrum {

// Off by default; QT_LOGGING_RULES="kestrum.model.database.debug=true" shows the lines.
Q_LOGGING_CATEGORY(lcModelDatabase, "kestrum.model.database", QtInfoMsg)

TQFSQLDatabase::TQFSQLDatabase()
{
    for (const QString &name : TQFSQLRole::FixedRoleNames())
        Roles.Add(TQFSQLRole::MakeFixedRole(name));
}

TQFSQLDatabase::TQFSQLDatabase(const TQFSQLDatabase &other)
    : Tables(other.Tables),
      StoredProcs(other.StoredProcs),
      Functions(other.Functions),
      Views(other.Views),
      Defaults(other.Defaults),
      Rules(other.Rules),
      Triggers(other.Triggers),
      UDDTs(other.UDDTs),
      Schemas(other.Schemas),
      Roles(other.Roles),
      XmlSchemaCollections(other.XmlSchemaCollections)
{
}

TQFSQLDatabase::~TQFSQLDatabase()
{
    qCDebug(lcModelDatabase, "Destroying tables...");
    if (lcModelDatabase().isDebugEnabled())
        for (int i = 0; i < Tables.Count(); ++i)
            qCDebug(lcModelDatabase, "Destroying table %d...", i);
    Tables.Clear();
    qCDebug(lcModelDatabase, "Destroying tables list...");
}

namespace {

template <class T>
void takeInto(std::vector<std::unique_ptr<TQFSQLBaseObject>> &taken, TQFNamedObjectList<T> &list)
{
    for (std::unique_ptr<T> &item : list.TakeAll())
        taken.push_back(std::move(item));
}

} // namespace

void TQFSQLDatabase::ForgetLookups()
{
    forEachList([](const auto &list) { list.ForgetLookups(); });
}

std::vector<std::unique_ptr<TQFSQLBaseObject>> TQFSQLDatabase::TakeObjects()
{
    std::vector<std::unique_ptr<TQFSQLBaseObject>> taken;
    forEachList([&taken](auto &list) { takeInto(taken, list); });
    return taken;
}

} // namespace kestrum
