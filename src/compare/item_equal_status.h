#pragma once

#include <QString>
#include <QtGlobal>

namespace kestrum {

// The outcome of comparing two objects or two parts of objects. The values are stored in
// projects and reports by number, so they keep their numbers.
enum class TItemEqualStatus : quint8 {
    Different = 1,
    Equivalent = 2,
    TypeEquivalent = 3,
    UnicodeDiffers = 4,
    TypeDiffers = 5,
    SizeDiffers = 6,
    PositionDiffers = 7,
    CaseDiffers = 8,
    Equal = 9,
    SubItemsEquivalent = 10,
    AllSubItemsDiffer = 11,
    SomeSubItemsDiffer = 12,
    // The sub-items differ only in Unicode against 8-bit types.
    SubItemsUnicodeDiffer = 13,
    KeyInTargetOnly = 14,
    KeyInSourceOnly = 15,
    IdentityInTargetOnly = 16,
    IdentityInSourceOnly = 17,
    NullInTargetOnly = 18,
    NullInSourceOnly = 19,
    MissingFromTarget = 20,
    MissingFromSource = 21,
    // Routine outcomes that only select the texts of the object's description.
    TextMatchesParamsDiffer = 22,
    TextCaseOnlyParamsDiffer = 23,
    ExtPropsDiffer = 24,
    TextDiffersParamsMatch = 25,
    TextCaseOnlyParamsMatch = 26,
    // Set on nodes a change script has made the target like (or may have).
    Applied = 27,
    AppliedWithDoubt = 28,
};

inline constexpr int kFirstItemEqualStatus = 1;
inline constexpr int kLastItemEqualStatus = 28;

// How severe a status is when statuses are combined.
enum class TStatusSeverity : quint8 { Equal, Equivalent, ExtendedProperties, Different, MissingFromTarget, MissingFromSource };

// The icons of the result tree's state image list.
namespace state_image {
inline constexpr int None = 0;
inline constexpr int Equal = 1;
inline constexpr int Different = 2;
inline constexpr int MissingFromSource = 3;
inline constexpr int MissingFromTarget = 4;
inline constexpr int Equivalent = 5;
inline constexpr int PositionDiffers = 6;
inline constexpr int Applied = 7;
inline constexpr int UnicodeDiffers = 9;
inline constexpr int AppliedWithDoubt = 10;
inline constexpr int ExtPropsDiffer = 11;
} // namespace state_image

// The status is one of the 28 known values.
bool IsKnownStatus(TItemEqualStatus status);

// The two-character code shown in reports and the tree ("= ", "<>", "S+", ...). Raises
// EQFInternalError "Unsupported TItemEqualStatus value (ord %d)" for an unknown value.
QString StatusCode(TItemEqualStatus status);
// The text shown in the node details ("Equal", "Missing from target", ...); "?" for an unknown
// value.
QString StatusText(TItemEqualStatus status);
// The severity class; EQFNotImplemented for an unknown value.
TStatusSeverity StatusSeverity(TItemEqualStatus status);
// The rank of the severity class: equal 0, equivalent 1, extended properties 2, different and
// both missing classes 3. Raises EQFNotImplemented "SimpleEqualStatusToValue doesn't deal with
// this enumerated value: " and the value for an unknown value.
int SimpleEqualStatusToValue(TItemEqualStatus status);
// Replaces status by to when to ranks higher (a status only ever gets worse).
void RaiseStatus(TItemEqualStatus &status, TItemEqualStatus to);
// The more severe of the two; a when they rank equally.
TItemEqualStatus MoreSevereStatus(TItemEqualStatus a, TItemEqualStatus b);

// The state image of an object node with this status (2 for an unknown value).
int StateImage(TItemEqualStatus status);
// The state image of a column, parameter, constraint or index sub-node with this status.
int SubNodeStateImage(TItemEqualStatus status);

} // namespace kestrum
