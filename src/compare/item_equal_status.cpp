#include "compare/item_equal_status.h"

#include "foundation/exceptions.h"

#include <array>

namespace kestrum {
namespace {

struct StatusInfo
{
    const char *code;
    const char *text;
    TStatusSeverity severity;
    int stateImage;
};

using S = TStatusSeverity;

// Indexed by status value - 1.
constexpr std::array<StatusInfo, kLastItemEqualStatus> kStatuses{{
    {"<>", "Different", S::Different, 2},
    {"~ ", "Equivalent", S::Equivalent, 5},
    {"~T", "Type Equivalent", S::Equivalent, 5},
    {"~U", "Unicode Differs", S::Equivalent, 9},
    {"!T", "Type Differs", S::Different, 2},
    {"!S", "Size Differs", S::Different, 2},
    {"!P", "Position Differs", S::Different, 2},
    {"~C", "Case Differs", S::Equivalent, 5},
    {"= ", "Equal", S::Equal, 1},
    {"~ ", "Sub-Items Equivalent", S::Different, 2},
    {"<>", "All Sub-Items Differ", S::Different, 2},
    {"<>", "Some Sub-Items Differ", S::Different, 2},
    {"~U", "?", S::Different, 2},
    {"~K", "Key in target, not in source", S::Different, 2},
    {"K~", "Key in source, not in target", S::Different, 2},
    {"~I", "Identity / RowGuidCol in target, not in source", S::Different, 2},
    {"I~", "Identity / RowGuidCol in source, not in target", S::Different, 2},
    {"~N", "Null in target, not in source", S::Different, 2},
    {"N~", "Null in source, not in target", S::Different, 2},
    {"S+", "Missing from target", S::MissingFromTarget, 4},
    {"T-", "Missing from source", S::MissingFromSource, 3},
    {"= ", "SQL text matches, proc parameters don't match", S::Different, 2},
    {"~ ", "SQL text differs by case only, proc parameters match", S::Different, 2},
    {"~M", "Ext Props Differ", S::ExtendedProperties, 11},
    {"<>", "SQL text differs but proc parameters match", S::Different, 2},
    {"~C", "SQL text differs by case only and proc parameters match", S::Different, 2},
    {"==", "Source->Target", S::Different, 2},
    {"??", "Source->Target?", S::Different, 2},
}};

const StatusInfo *infoOf(TItemEqualStatus status)
{
    const int value = int(status);
    if (value < kFirstItemEqualStatus || value > kLastItemEqualStatus)
        return nullptr;
    return &kStatuses[size_t(value - 1)];
}

} // namespace

bool IsKnownStatus(TItemEqualStatus status)
{
    return infoOf(status) != nullptr;
}

QString StatusCode(TItemEqualStatus status)
{
    // Asked for every line of a report: the codes are made once and shared.
    static const std::array<QString, kLastItemEqualStatus> codes = [] {
        std::array<QString, kLastItemEqualStatus> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = QString::fromLatin1(kStatuses[i].code);
        return made;
    }();
    if (infoOf(status))
        return codes[size_t(int(status) - 1)];
    throw EQFInternalError(QStringLiteral("Unsupported TItemEqualStatus value (ord %1)").arg(int(status)));
}

QString StatusText(TItemEqualStatus status)
{
    const StatusInfo *info = infoOf(status);
    return info ? QString::fromLatin1(info->text) : QStringLiteral("?");
}

TStatusSeverity StatusSeverity(TItemEqualStatus status)
{
    if (const StatusInfo *info = infoOf(status))
        return info->severity;
    throw EQFNotImplemented(QStringLiteral("SimpleEqualStatusToValue doesn't deal with this enumerated value: %1")
                                .arg(int(status)));
}

int SimpleEqualStatusToValue(TItemEqualStatus status)
{
    switch (StatusSeverity(status)) {
    case TStatusSeverity::Equal:
        return 0;
    case TStatusSeverity::Equivalent:
        return 1;
    case TStatusSeverity::ExtendedProperties:
        return 2;
    case TStatusSeverity::Different:
    case TStatusSeverity::MissingFromTarget:
    case TStatusSeverity::MissingFromSource:
        return 3;
    }
    return 3;
}

void RaiseStatus(TItemEqualStatus &status, TItemEqualStatus to)
{
    if (SimpleEqualStatusToValue(to) > SimpleEqualStatusToValue(status))
        status = to;
}

TItemEqualStatus MoreSevereStatus(TItemEqualStatus a, TItemEqualStatus b)
{
    return SimpleEqualStatusToValue(b) > SimpleEqualStatusToValue(a) ? b : a;
}

int StateImage(TItemEqualStatus status)
{
    const StatusInfo *info = infoOf(status);
    return info ? info->stateImage : state_image::Different;
}

int SubNodeStateImage(TItemEqualStatus status)
{
    using St = TItemEqualStatus;
    switch (status) {
    case St::Different:
    case St::TypeDiffers:
    case St::SizeDiffers:
        return state_image::Different;
    case St::Equivalent:
    case St::TypeEquivalent:
    case St::CaseDiffers:
    case St::KeyInTargetOnly:
    case St::KeyInSourceOnly:
    case St::IdentityInTargetOnly:
    case St::IdentityInSourceOnly:
    case St::NullInTargetOnly:
    case St::NullInSourceOnly:
        return state_image::Equivalent;
    case St::UnicodeDiffers:
        return state_image::UnicodeDiffers;
    case St::PositionDiffers:
        return state_image::PositionDiffers;
    case St::Equal:
    case St::Applied:
        return state_image::Equal;
    case St::MissingFromTarget:
        return state_image::MissingFromTarget;
    case St::MissingFromSource:
        return state_image::MissingFromSource;
    case St::ExtPropsDiffer:
        return state_image::ExtPropsDiffer;
    default:
        return state_image::None;
    }
}

} // namespace kestrum
