#include "transform/procedure_groups.h"

#include "model/database_structure.h"
#include "model/routines.h"

#include <algorithm>

namespace kestrum {

namespace {

// The number after «;» (1 without one), and the name before it.
int memberNumber(const QString &name, QString *base = nullptr)
{
    const qsizetype mark = name.lastIndexOf(QLatin1Char(';'));
    if (base)
        *base = mark < 0 ? name : name.left(mark).trimmed();
    if (mark < 0)
        return 1;
    bool ok = false;
    const int number = name.mid(mark + 1).trimmed().toInt(&ok);
    return ok ? number : 1;
}

} // namespace

TQFSQLObjectName ProcedureGroupName(const TQFSQLBaseObject &object)
{
    if (!dynamic_cast<const TQFSQLStoredProc *>(&object) || !object.ObjectName)
        return TQFSQLObjectName();
    QString base;
    memberNumber(object.ObjectName->Name, &base);
    return TQFSQLObjectName(object.ObjectName->Owner, base);
}

std::vector<const TQFSQLStoredProc *> ProcedureGroupMembers(const TDBStructure &structure,
                                                            const TQFSQLObjectName &group)
{
    std::vector<const TQFSQLStoredProc *> members;
    if (group.Name.isEmpty())
        return members;
    for (const auto &procedure : structure.StoredProcs) {
        if (!procedure->ObjectName)
            continue;
        const TQFSQLObjectName name = ProcedureGroupName(*procedure);
        if (name.Equals(group))
            members.push_back(procedure.get());
    }
    std::stable_sort(members.begin(), members.end(), [](const TQFSQLStoredProc *a, const TQFSQLStoredProc *b) {
        return memberNumber(a->ObjectName->Name) < memberNumber(b->ObjectName->Name);
    });
    return members;
}

bool InProcedureGroup(const TQFSQLBaseObject &object, const TDBStructure *structure)
{
    if (!dynamic_cast<const TQFSQLStoredProc *>(&object) || !object.ObjectName)
        return false;
    if (object.ObjectName->Name.contains(QLatin1Char(';')))
        return true;
    if (!structure)
        return false;
    for (const TQFSQLStoredProc *member : ProcedureGroupMembers(*structure, ProcedureGroupName(object)))
        if (member->ObjectName->Name.contains(QLatin1Char(';')))
            return true;
    return false;
}

} // namespace kestrum
