#include "compare/operation_compare.h"

#include "compare/object_dispatch.h"
#include "foundation/exceptions.h"
#include "model/base_objects.h"
#include "model/name_compare.h"
#include "model/script_operation.h"

namespace kestrum {
namespace {

using St = TItemEqualStatus;

TResultAssociation associationOf(const TScriptOperation &operation)
{
    if (operation.IsDrop())
        return TResultAssociation::IsDrop;
    return operation.DropAssociation == TDropAssociation::Associated ? TResultAssociation::Associated
                                                                     : TResultAssociation::NotAssociated;
}

// A first line and the details below it. Most objects compare equal with nothing to add: their
// descriptions are then the literal itself, not one copy per node of a large tree.
QString withDetails(const QString &firstLine, const QString &details)
{
    return details.isEmpty() ? firstLine : firstLine + details;
}

// The node's status and description for the outcome r of the comparison of its objects.
void describeOutcome(St r, const QString &details, bool isFunction, TTreeViewCompareResultData &record)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString p = isFunction ? QStringLiteral("Parameters and return type") : QStringLiteral("Parameters");
    const QString q = isFunction ? QStringLiteral("Parameters or return type") : QStringLiteral("Parameters");
    switch (r) {
    case St::Different:
        record.Description = withDetails(QStringLiteral("Item differs.\r\n"), details);
        record.Status = St::Different;
        break;
    case St::Equivalent:
        record.Description = QStringLiteral("Equivalent (for example, encryted vs unencrypted or comments differ)");
        record.Status = St::Equivalent;
        break;
    case St::TypeEquivalent:
    case St::CaseDiffers:
    case St::SubItemsEquivalent:
    case St::KeyInTargetOnly:
    case St::KeyInSourceOnly:
    case St::IdentityInTargetOnly:
    case St::IdentityInSourceOnly:
    case St::NullInTargetOnly:
    case St::NullInSourceOnly:
        record.Description = StatusText(r) + crlf + details;
        record.Status = St::Equivalent;
        break;
    case St::Equal:
        record.Description = withDetails(QStringLiteral("Exact match.\r\n"), details);
        record.Status = St::Equal;
        break;
    case St::AllSubItemsDiffer:
    case St::SomeSubItemsDiffer:
        record.Description = withDetails(QStringLiteral("All or some of the sub-items differ. \r\n"), details);
        record.Status = St::Different;
        break;
    case St::SubItemsUnicodeDiffer:
        record.Description = withDetails(QStringLiteral("Sub-items differ by unicode type only.\r\n"), details);
        record.Status = St::UnicodeDiffers;
        break;
    case St::TextMatchesParamsDiffer:
    case St::TextCaseOnlyParamsDiffer:
        record.Description = QStringLiteral("SQL Text matches, ") + q + QStringLiteral(" don't.") + crlf + details;
        record.Status = St::Different;
        break;
    case St::ExtPropsDiffer:
        record.Description = QStringLiteral("Extended properties differ");
        record.Status = St::ExtPropsDiffer;
        break;
    case St::TextDiffersParamsMatch:
        record.Description = p + QStringLiteral(" match, SQL text differs") + crlf + details;
        record.Status = St::Different;
        break;
    case St::TextCaseOnlyParamsMatch:
        record.Description = p + QStringLiteral(" and SQL text match (case differs).") + crlf + details;
        record.Status = St::Equivalent;
        break;
    default:
        record.Description = withDetails(QStringLiteral("? Unknown compare status ?\r\n"), details);
        record.Status = St::Different;
        break;
    }
}

} // namespace

TCompareNodeType NodeTypeForObjectType(TScriptObjectType type, const QString &className)
{
    using O = TScriptObjectType;
    using N = TCompareNodeType;
    switch (type) {
    case O::Procedure: return N::StoredProcedure;
    case O::View: return N::View;
    case O::Table: return N::Table;
    case O::Trigger: return N::Trigger;
    case O::Rule: return N::Rule;
    case O::Default: return N::Default;
    case O::UDT: return N::UDT;
    case O::Function: return N::Function;
    case O::Schema: return N::Schema;
    case O::XmlSchemaCollection: return N::XmlSchemaCollection;
    case O::Role: return N::Role;
    default:
        break;
    }
    if (quint8(type) > quint8(O::Unknown))
        throw EQFInternalError(QStringLiteral("GetNodeType doesn't handle the class type %1").arg(className));
    return N::None;
}

TOperationComparison CompareOperations(TScriptOperation &thisOperation, TScriptOperation *thatOperation, bool reverse,
                                       const TCompareContext &outerContext, const TCompareMessageSink &messages)
{
    TCompareProblems problems;
    const TCompareContext context = outerContext.ReportingTo(problems);
    TOperationComparison result;
    TTreeViewCompareResultData &record = result.Record;
    record.NodeKind = TCompareNodeKind::Object;
    record.NodeType = NodeTypeForObjectType(
        thisOperation.ObjectType, thisOperation.Object ? ModelClassName(*thisOperation.Object) : QStringLiteral("(none)"));
    record.ItemName = thisOperation.ObjectName() ? thisOperation.ObjectName()->Name : QStringLiteral("N/A");
    record.SourceOperation = reverse ? thatOperation : &thisOperation;
    record.TargetOperation = reverse ? &thisOperation : thatOperation;
    record.Association = associationOf(thisOperation);

    const TQFSQLObjectName noName;
    const TQFSQLObjectName &thisName = thisOperation.ObjectName() ? *thisOperation.ObjectName() : noName;
    TNameCompareResult names = TNameCompareResult::NotEqual;
    if (thatOperation)
        names = CompareObjectNames(thatOperation->ObjectName() ? *thatOperation->ObjectName() : noName, thisName);

    const bool namesMatch = names == TNameCompareResult::Equivalent || names == TNameCompareResult::CaseDiffers
                            || names == TNameCompareResult::Exact;
    if (!namesMatch) {
        record.Status = St::Different;
        if (!thatOperation) {
            if (thisOperation.Object) {
                QString ignored;
                CompareDBObjects(*thisOperation.Object, nullptr, reverse, context, result.SubItems, ignored);
                record.Description = reverse ? QStringLiteral("Object missing from source")
                                             : QStringLiteral("Object missing from target");
            } else {
                record.Description =
                    QStringLiteral("No script object assigned to operation - unable to perform comparison.");
            }
        }
    } else if (thisOperation.OperationKind != thatOperation->OperationKind) {
        record.Status = St::Different;
        record.Description =
            QStringLiteral("Operation type different, in %1 operation type is \"%2\" and in %3 operation type is \"%4\"")
                .arg(SourceSideText(), thisOperation.OperationKindText(), TargetSideText(),
                     thatOperation->OperationKindText());
    } else if (thisOperation.ObjectType != thatOperation->ObjectType) {
        record.Status = St::Different;
        record.Description = QStringLiteral("Operation target type different, in %1 operation target type is \"%2\" "
                                            "and in %3 operation target type is \"%4\"")
                                 .arg(SourceSideText(), thisOperation.ObjectTypeText(), TargetSideText(),
                                      thatOperation->ObjectTypeText());
    } else if (!thisOperation.Object) {
        record.Status = St::Equal;
        record.Description = QStringLiteral("No scripted object to compare, but operation and target type match");
    } else {
        QString details;
        const St r = CompareDBObjects(*thisOperation.Object, thatOperation->Object, reverse, context,
                                      result.SubItems, details);
        describeOutcome(r, details, record.NodeType == TCompareNodeType::Function, record);
    }

    if (!problems.isEmpty() && messages)
        messages(problems);

    if (record.Status == St::Different && !thatOperation)
        record.Status = reverse ? St::MissingFromSource : St::MissingFromTarget;
    return result;
}

} // namespace kestrum
