#include "transform/table_transform.h"

#include "model/database_structure.h"
#include "model/name_compare.h"
#include "model/sql_scripter.h"
#include "model/sql_table.h"

namespace kestrum {

// A first table generator: creates new tables from the statement that created them and drops
// tables the source lacks. Changed tables come with the table generator proper.
void GetTableTransformSQL(const TTableTransformRequest &request, const TTransformContext &context,
                          TQFSQLStatements &statements, TTableTransformResult &result)
{
    if (!request.Source && request.Target && request.Target->ObjectName) {
        statements.AddAsBatch(QStringLiteral("DROP TABLE %1").arg(request.Target->ObjectName->QualifiedQuoted(*context.Scripter)),
                              TSQLStatementKind::skDropObject);
        result.Rebuild = true;
        return;
    }
    if (request.Source && !request.Target && context.Source) {
        if (const TScriptOperation *operation =
                context.Source->FindOperation(*request.Source, TScriptOperationKind::Create, true))
            statements.AddAsBatch(operation->SQLText.Get().trimmed(), TSQLStatementKind::skCreateObject);
        return;
    }
    context.log(QStringLiteral("table changes are not generated yet: ") +
                (request.Source && request.Source->ObjectName ? request.Source->ObjectName->DisplayText() : QString()));
}

bool ForeignKeyListed(const TForeignKeyList *list, const TQFSQLTable &table, const TDBConstraint &constraint)
{
    if (!list || !table.ObjectName)
        return false;
    for (const TForeignKeyRef &ref : *list)
        if (ref.Table && ref.Table->ObjectName && ref.Constraint &&
            CompareObjectNames(*ref.Table->ObjectName, *table.ObjectName) != TNameCompareResult::NotEqual &&
            QString::compare(ref.Constraint->Name, constraint.Name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace kestrum
