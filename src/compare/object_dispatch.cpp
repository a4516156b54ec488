#include "compare/object_dispatch.h"

#include "compare/object_compare.h"
#include "compare/routine_compare.h"
#include "compare/table_compare.h"
#include "compare/view_compare.h"
#include "foundation/exceptions.h"
#include "model/database.h"

namespace kestrum {

TItemEqualStatus CompareDBObjects(const TQFSQLBaseObject &a, const TQFSQLBaseObject *b, bool reverse,
                                  const TCompareContext &context, TCompareSubItems &subItems, QString &description)
{
    if (const auto *table = dynamic_cast<const TQFSQLTable *>(&a))
        return CompareTables(*table, dynamic_cast<const TQFSQLTable *>(b), reverse, context, subItems, description);
    if (const auto *proc = dynamic_cast<const TQFSQLStoredProc *>(&a))
        return CompareRoutines(*proc, dynamic_cast<const TQFSQLStoredProc *>(b), reverse, subItems, description);
    if (const auto *function = dynamic_cast<const TQFSQLFunction *>(&a))
        return CompareRoutines(*function, dynamic_cast<const TQFSQLFunction *>(b), reverse, subItems, description);
    if (const auto *trigger = dynamic_cast<const TQFSQLTrigger *>(&a))
        return CompareTriggers(*trigger, dynamic_cast<const TQFSQLTrigger *>(b), description);
    if (const auto *view = dynamic_cast<const TQFSQLView *>(&a))
        return CompareViews(*view, dynamic_cast<const TQFSQLView *>(b), reverse, context, subItems, description);
    if (const auto *value = dynamic_cast<const TQFSQLDefault *>(&a))
        return CompareDefaults(*value, dynamic_cast<const TQFSQLDefault *>(b), description);
    if (const auto *type = dynamic_cast<const TQFSQLUDDT *>(&a))
        return CompareUDTs(*type, dynamic_cast<const TQFSQLUDDT *>(b), context, description);
    if (const auto *rule = dynamic_cast<const TQFSQLRule *>(&a))
        return CompareRules(*rule, dynamic_cast<const TQFSQLRule *>(b), description);
    if (const auto *schema = dynamic_cast<const TQFSQLSchema *>(&a))
        return CompareSchemas(*schema, dynamic_cast<const TQFSQLSchema *>(b), description);
    if (const auto *collection = dynamic_cast<const TQFSQLXmlSchemaCollection *>(&a))
        return CompareXmlSchemaCollections(*collection, dynamic_cast<const TQFSQLXmlSchemaCollection *>(b),
                                           description);
    if (const auto *role = dynamic_cast<const TQFSQLRole *>(&a))
        return CompareRoles(*role, dynamic_cast<const TQFSQLRole *>(b), description);
    throw EQFInternalError(QStringLiteral("CompareDBObjects doesn't handle \"%1\" class.").arg(ModelClassName(a)));
}

} // namespace kestrum
