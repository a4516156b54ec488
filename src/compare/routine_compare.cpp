#include "compare/routine_compare.h"

#include "compare/name_pairing.h"
#include "compare/property_compare.h"
#include "compare/sub_item_rollup.h"
#include "model/model_text.h"
#include "model/routines.h"
#include "model/type_text.h"

#include <vector>

namespace kestrum {
namespace {

using St = TItemEqualStatus;

// Two parameters' defaults are the same when both are absent or both are the same text (case
// counting).
bool sameDefault(const TQFSQLParam &a, const TQFSQLParam &b)
{
    if (!a.HasDefault() || !b.HasDefault())
        return a.HasDefault() == b.HasDefault();
    return a.DefaultValue() == b.DefaultValue();
}

TCompareSubItem parameterRecord(const QString &name, St status, const QString &description = {})
{
    TCompareSubItem record;
    record.SubKind = TCompareSubKind::ColumnOrParameter;
    record.NodeKind = TCompareNodeKind::SubNode;
    record.NodeType = TCompareNodeType::Parameter;
    record.ItemName = name;
    record.Status = status;
    record.Description = description;
    return record;
}

bool sameOptions(const TQFSQLProcBase &a, const TQFSQLProcBase &b)
{
    if (a.IsEncrypted != b.IsEncrypted)
        return false;
    const auto *procA = dynamic_cast<const TQFSQLStoredProc *>(&a);
    const auto *procB = dynamic_cast<const TQFSQLStoredProc *>(&b);
    if (procA && procB)
        return procA->Recompile == procB->Recompile && procA->ForReplication == procB->ForReplication;
    const auto *funcA = dynamic_cast<const TQFSQLFunction *>(&a);
    const auto *funcB = dynamic_cast<const TQFSQLFunction *>(&b);
    if (funcA && funcB)
        return funcA->SchemaBinding == funcB->SchemaBinding && funcA->ExecuteAsCaller == funcB->ExecuteAsCaller
               && funcA->ReturnsNullOnNull == funcB->ReturnsNullOnNull;
    return procA == nullptr && procB == nullptr && funcA == nullptr && funcB == nullptr;
}

} // namespace

TItemEqualStatus CompareParams(const TQFSQLParam &a, const TQFSQLParam &b, QString &description)
{
    const QString source = SourceSideText();
    const QString target = TargetSideText();
    St status = St::Equal;
    description.clear();
    if (a.Name != b.Name) {
        status = St::CaseDiffers;
        AppendDescriptionLine(description, QStringLiteral("Param name is \"%1\" in %2 and \"%3\" in %4")
                                               .arg(a.Name, source, b.Name, target));
    }
    if (a.Position != b.Position) {
        status = St::PositionDiffers;
        AppendDescriptionLine(description, QStringLiteral("Param index is %1 in %2 and %3 in %4")
                                               .arg(QString::number(a.Position), source, QString::number(b.Position),
                                                    target));
    }
    if (a.Direction != b.Direction) {
        status = St::Different;
        AppendDescriptionLine(description, QStringLiteral("Param types differ - %1 has \"%2\" type and  %3 has \"%4\" type")
                                               .arg(source, a.DirectionText(), target, b.DirectionText()));
    }
    if (!sameDefault(a, b)) {
        status = St::TypeEquivalent;
        AppendDescriptionLine(description,
                              QStringLiteral("Param defaults differ - %1 has \"%2\" default and  %3 has \"%4\" default")
                                  .arg(source, a.DefaultValue(), target, b.DefaultValue()));
    }
    if (a.Length != b.Length || a.Scale != b.Scale || a.Precision != b.Precision) {
        status = St::SizeDiffers;
        AppendDescriptionLine(description, QStringLiteral("Param type in both scripts is ") + TypeDisplayName(a.TypeCode)
                                               + QStringLiteral(".  Param size in %1 is \"%2\" and \"%3\" in %4.")
                                                     .arg(source, SizeText(a), SizeText(b), target));
    }
    if (a.TypeCode != b.TypeCode) {
        status = IsUnicodeEquivalent(a.TypeCode, b.TypeCode) ? St::UnicodeDiffers : St::TypeDiffers;
        AppendDescriptionLine(description, QStringLiteral("Param type in %1 is \"%2\", param type in %3 is \"%4\".")
                                               .arg(source, TypeDisplayName(a.TypeCode), target,
                                                    TypeDisplayName(b.TypeCode)));
    }
    CompareProperties(a, b, description, status);
    return status;
}

TItemEqualStatus CompareRoutines(const TQFSQLProcBase &a, const TQFSQLProcBase *b, bool reverse,
                                 TCompareSubItems &subItems, QString &description)
{
    bool nameCase = false;
    bool textExact = false;
    bool textCase = false;
    bool optionsEqual = true;
    if (b) {
        nameCase = NameDiffersByCaseOnly(a, *b);
        const QString textA = a.SQLText.Get();
        const QString textB = b->SQLText.Get();
        textExact = textA == textB;
        textCase = textExact || textA.toUpper() == textB.toUpper();
        optionsEqual = sameOptions(a, *b);
    }

    // b's parameters by name (case ignored); a parameter leaves when it is matched.
    TNamePairing<const TQFSQLParam> others;
    for (int i = 0; b && i < b->ParamCount(); ++i)
        others.Add(b->ParamAt(i)->Name, b->ParamAt(i));

    TSubItemRollUp rollUp;
    std::vector<const TQFSQLParam *> onlyInA;
    for (const auto &param : a.Params) {
        const TQFSQLParam *other = others.Take(param->Name);
        if (!other) {
            onlyInA.push_back(param.get());
            rollUp.AddUnpaired();
            continue;
        }
        QString paramDescription;
        const St status = CompareParams(*param, *other, paramDescription);
        subItems.push_back(parameterRecord(param->Name, status, paramDescription));
        rollUp.Add(status);
    }
    const St onlyInOther = reverse ? St::MissingFromTarget : St::MissingFromSource;
    const St onlyInThis = reverse ? St::MissingFromSource : St::MissingFromTarget;
    for (const TQFSQLParam *param : others.Remaining()) {
        subItems.push_back(parameterRecord(param->Name, onlyInOther));
        rollUp.AddUnpaired();
    }
    for (const TQFSQLParam *param : onlyInA)
        subItems.push_back(parameterRecord(param->Name, onlyInThis));

    // A function's return type counts as one more parameter.
    const auto *function = dynamic_cast<const TQFSQLFunction *>(&a);
    if (function && rollUp.Result() != St::SomeSubItemsDiffer) {
        const auto *otherFunction = dynamic_cast<const TQFSQLFunction *>(b);
        if (!otherFunction || bool(function->ReturnType) != bool(otherFunction->ReturnType)
            || (function->ReturnType && !function->ReturnType->Equals(otherFunction->ReturnType.get())))
            rollUp.AddUnpaired();
    }

    St combined = rollUp.Result();
    if (combined == St::SomeSubItemsDiffer && function)
        combined = St::Different;

    St status = combined;
    if (combined != St::Equal) {
        if (combined == St::SubItemsEquivalent)
            status = St::Equivalent;
        else if (textExact)
            status = St::TextMatchesParamsDiffer;
        else if (textCase)
            status = St::TextCaseOnlyParamsDiffer;
    }
    if (status == St::Equivalent || status == St::Equal) {
        if (!textCase)
            status = status == St::Equivalent ? St::Different : St::TextDiffersParamsMatch;
        else if (!textExact)
            status = status == St::Equivalent ? St::Different : St::TextCaseOnlyParamsMatch;
        else if (!optionsEqual || nameCase)
            status = St::Equivalent;
    }
    if (b)
        CompareProperties(a, *b, description, status);
    return status;
}

} // namespace kestrum
