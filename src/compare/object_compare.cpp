#include "compare/object_compare.h"

#include "compare/compare_result.h"
#include "compare/property_compare.h"
#include "compare/table_compare.h"
#include "model/defaults.h"
#include "model/model_text.h"
#include "model/name_compare.h"
#include "model/other_objects.h"
#include "model/rules.h"
#include "model/triggers.h"
#include "model/user_types.h"

namespace kestrum {
namespace {

using St = TItemEqualStatus;

// Finishes a comparison of two present objects with the extended properties.
St withProperties(const TQFSQLObjectWithProperties &a, const TQFSQLObjectWithProperties &b, St status,
                  QString &description)
{
    CompareProperties(a, b, description, status);
    return status;
}

const TQFSQLObjectName &nameOrEmpty(const TQFOwned<TQFSQLObjectName> &name)
{
    static const TQFSQLObjectName empty;
    return name ? *name : empty;
}

// Schemas, roles and XML schema collections compare one text without regard to case.
template <class T>
St compareByText(const T &a, const T *b, const QString &(*text)(const T &), const QString &missingText,
                 const QString &differsText, QString &description)
{
    if (!b) {
        description = missingText;
        return St::Different;
    }
    St status = St::Equal;
    if (!SameText(text(a), text(*b))) {
        status = St::Different;
        description = differsText;
    } else if (NameDiffersByCaseOnly(a, *b)) {
        status = St::Equivalent;
    }
    return withProperties(a, *b, status, description);
}

const QString &schemaAuthorization(const TQFSQLSchema &schema) { return schema.Authorization; }
const QString &roleAuthorization(const TQFSQLRole &role) { return role.Authorization; }
const QString &collectionText(const TQFSQLXmlSchemaCollection &collection) { return collection.SchemaText; }

// sp_addtype and CREATE TYPE ... FROM make the same alias type; a table type and a CLR type are
// other things altogether.
int udtFamily(TUDDTKind kind)
{
    return kind == TUDDTKind::ukAddType ? int(TUDDTKind::ukFrom) : int(kind);
}

// A table type cannot be altered: any difference of its columns (names, order, types,
// nullability, defaults, identity, computed text), keys, checks or indexes means it must be
// made again, so nothing the table comparison would call equivalent is kept as equal.
bool sameTableTypeDefinition(const TQFSQLUDDT &a, const TQFSQLUDDT &b, const TCompareContext &context)
{
    if (!a.TypeTable || !b.TypeTable)
        return !a.TypeTable && !b.TypeTable;
    TCompareSubItems parts;
    QString ignored;
    return CompareTables(*a.TypeTable, b.TypeTable.get(), false, context, parts, ignored) == St::Equal;
}

} // namespace

TItemEqualStatus CompareTriggers(const TQFSQLTrigger &a, const TQFSQLTrigger *b, QString &description)
{
    if (!b) {
        description = QStringLiteral("Trigger missing from the second script");
        return St::Different;
    }
    St status = St::Equal;
    if (CompareObjectNames(nameOrEmpty(a.TableName), nameOrEmpty(b->TableName)) == TNameCompareResult::NotEqual) {
        status = St::Different;
    } else if (TrimText(a.StatementText.Get()) != TrimText(b->StatementText.Get())) {
        if (a.BodyText != b->BodyText) {
            if (a.BodyText.toUpper() != b->BodyText.toUpper()) {
                status = St::Different;
                AppendDescriptionLine(description, QStringLiteral("Trigger body is different"));
            } else {
                status = St::TextCaseOnlyParamsMatch;
            }
        } else if (!(a.Events == b->Events)) {
            status = St::Different;
            AppendDescriptionLine(description, QStringLiteral("Trigger types are different"));
        } else if (a.Timing != b->Timing) {
            status = St::Different;
            AppendDescriptionLine(description, QStringLiteral("Trigger types modifiers are different"));
        }
    }
    if (status == St::Equal && (NameDiffersByCaseOnly(a, *b) || a.IsEncrypted != b->IsEncrypted || a.Flags != b->Flags))
        status = St::Equivalent;
    return withProperties(a, *b, status, description);
}

TItemEqualStatus CompareDefaults(const TQFSQLDefault &a, const TQFSQLDefault *b, QString &description)
{
    if (!b) {
        description = QStringLiteral("Default missing from the second script");
        return St::Different;
    }
    St status = St::Equal;
    if (!SameText(a.BareName(), b->BareName())) {
        status = St::Different;
        description = QStringLiteral("Default names differ");
    } else if (a.ValueSQL() != b->ValueSQL()) {
        status = St::Different;
        description = QStringLiteral("Default values differ");
    } else {
        if (a.ColumnBindings.Count() == b->ColumnBindings.Count()) {
            for (int i = 0; i < a.ColumnBindings.Count(); ++i) {
                const auto *x = a.ColumnBindings.At(i);
                const auto *y = b->ColumnBindings.At(i);
                if (x->TableName != y->TableName || x->ColumnName != y->ColumnName) {
                    status = St::Different;
                    description = QStringLiteral("Table references differ");
                }
            }
        } else {
            status = St::Different;
            description = QStringLiteral("Table references differ (more in one script than the other)");
        }
        if (a.TypeBindings.Count() == b->TypeBindings.Count()) {
            for (int i = 0; i < a.TypeBindings.Count(); ++i)
                if (a.TypeBindings.At(i)->TypeName != b->TypeBindings.At(i)->TypeName) {
                    status = St::Different;
                    description = QStringLiteral("UDT references differ");
                }
        } else {
            status = St::Different;
            description = QStringLiteral("UDT references differ (more in one script than the other)");
        }
        if (status == St::Equal && NameDiffersByCaseOnly(a, *b)) {
            status = St::Equivalent;
            description = QStringLiteral("Default name differs by case only");
        }
    }
    return withProperties(a, *b, status, description);
}

TItemEqualStatus CompareRules(const TQFSQLRule &a, const TQFSQLRule *b, QString &description)
{
    if (!b) {
        description = QStringLiteral("Rule missing from the second script");
        return St::Different;
    }
    St status = St::Equal;
    if (!SameText(a.RuleText, b->RuleText)) {
        status = St::Different;
        description = QStringLiteral("Rule definitions differ");
    } else {
        description.clear();
        if (a.Bindings.Count() != b->Bindings.Count()) {
            status = St::Different;
            description = QStringLiteral("Bindings differ (source: %1, target: %2).")
                              .arg(a.Bindings.Count())
                              .arg(b->Bindings.Count());
        } else {
            for (const auto &binding : a.Bindings)
                if (!b->FindBinding(*binding)) {
                    status = St::Different;
                    description = QStringLiteral("Bindings differ.");
                    break;
                }
        }
        if (status == St::Equal && NameDiffersByCaseOnly(a, *b))
            status = St::Equivalent;
    }
    return withProperties(a, *b, status, description);
}

TItemEqualStatus CompareSchemas(const TQFSQLSchema &a, const TQFSQLSchema *b, QString &description)
{
    return compareByText(a, b, &schemaAuthorization, QStringLiteral("Schema missing from the second script"),
                         QStringLiteral("Schema definitions differ"), description);
}

TItemEqualStatus CompareXmlSchemaCollections(const TQFSQLXmlSchemaCollection &a, const TQFSQLXmlSchemaCollection *b,
                                             QString &description)
{
    return compareByText(a, b, &collectionText,
                         QStringLiteral("XML Schema Collection missing from the second script"),
                         QStringLiteral("Schema definitions differ"), description);
}

TItemEqualStatus CompareRoles(const TQFSQLRole &a, const TQFSQLRole *b, QString &description)
{
    return compareByText(a, b, &roleAuthorization, QStringLiteral("Role missing from the second script"),
                         QStringLiteral("Role definitions differ"), description);
}

TItemEqualStatus CompareUDTs(const TQFSQLUDDT &a, const TQFSQLUDDT *b, const TCompareContext &context,
                             QString &description)
{
    if (!b) {
        description = QStringLiteral("UDT missing from the second script");
        return St::Different;
    }
    St status = St::Equal;
    if (!SameText(a.BareName(), b->BareName())) {
        status = St::Different;
        description = QStringLiteral("UDT names differ");
    } else if (udtFamily(a.Kind) != udtFamily(b->Kind)) {
        status = St::Different;
        description = QStringLiteral("UDT kinds differ");
    } else if (a.BaseTypeText != b->BaseTypeText) {
        status = St::Different;
        description = QStringLiteral("UDTs types differ");
    } else if (a.NullText != b->NullText) {
        status = St::Equivalent;
        description = QStringLiteral("UDTs null types differ");
    } else if (a.Kind == TUDDTKind::ukTable && !sameTableTypeDefinition(a, *b, context)) {
        status = St::Different;
        description = QStringLiteral("Table type definitions differ");
    } else if (a.Kind == TUDDTKind::ukExternalName &&
               (!SameText(a.AssemblyName, b->AssemblyName) || a.ClassName != b->ClassName)) {
        status = St::Different;
        description = QStringLiteral("UDT external names differ");
    } else if (NameDiffersByCaseOnly(a, *b)) {
        status = St::Equivalent;
        description = QStringLiteral("Names equivalent, not equal.");
    }
    return withProperties(a, *b, status, description);
}

} // namespace kestrum
