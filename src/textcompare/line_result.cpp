/*
 * Answers questions about a row's status, resets and copies rows, and steps through the row list
 * by position. Distances and neighbours are worked out from the position each row reports, so they
 * make sense only for rows held in the same list.
 */
#include "line_result.h"

namespace kestrum {

// Statuses not listed, among them clsUnknown and clsNone, count as having no source side; a new
// status needs an entry here or it is treated the same way.
bool HasSourceSide(TQFCompareLineStatus status)
{
    switch (status) {
    case TQFCompareLineStatus::clsChanged:
    case TQFCompareLineStatus::clsEqual:
    case TQFCompareLineStatus::clsDeleted:
    case TQFCompareLineStatus::clsMovedUpSource:
    case TQFCompareLineStatus::clsMovedDownSource:
        return true;
    default:
        return false;
    }
}

bool HasTargetSide(TQFCompareLineStatus status)
{
    switch (status) {
    case TQFCompareLineStatus::clsChanged:
    case TQFCompareLineStatus::clsEqual:
    case TQFCompareLineStatus::clsInserted:
    case TQFCompareLineStatus::clsMovedUpTarget:
    case TQFCompareLineStatus::clsMovedDownTarget:
        return true;
    default:
        return false;
    }
}

// Relies on the four moved statuses being numbered without a gap, 5 to 8, so the order of the enum
// must not change.
bool IsMovedStatus(TQFCompareLineStatus status)
{
    return status >= TQFCompareLineStatus::clsMovedUpTarget && status <= TQFCompareLineStatus::clsMovedDownSource;
}

QString StatusName(TQFCompareLineStatus status)
{
    switch (status) {
    case TQFCompareLineStatus::clsUnknown: return QStringLiteral("Unknown");
    case TQFCompareLineStatus::clsChanged: return QStringLiteral("Changed");
    case TQFCompareLineStatus::clsEqual: return QStringLiteral("Equal");
    case TQFCompareLineStatus::clsDeleted: return QStringLiteral("Deleted");
    case TQFCompareLineStatus::clsInserted: return QStringLiteral("Inserted");
    case TQFCompareLineStatus::clsMovedUpTarget: return QStringLiteral("Moved up (target)");
    case TQFCompareLineStatus::clsMovedUpSource: return QStringLiteral("Moved up (source)");
    case TQFCompareLineStatus::clsMovedDownTarget: return QStringLiteral("Moved down (target)");
    case TQFCompareLineStatus::clsMovedDownSource: return QStringLiteral("Moved down (source)");
    case TQFCompareLineStatus::clsNone: return QStringLiteral("None");
    }
    // Reached only for a value that is none of the enumerators, such as a number cast to the type.
    return QStringLiteral("Unknown");
}

void TQFCompareLineResult::Reset()
{
    SourceText.clear();
    TargetText.clear();
    SourceLine = -1;
    TargetLine = -1;
    Status = TQFCompareLineStatus::clsUnknown;
}

// Copies texts, line numbers and status only; the row's place in a list is not touched.
void TQFCompareLineResult::Assign(const TQFCompareLineResult &other)
{
    SourceText = other.SourceText;
    TargetText = other.TargetText;
    SourceLine = other.SourceLine;
    TargetLine = other.TargetLine;
    Status = other.Status;
}

void TQFCompareLineResultCopy::Reset()
{
    TQFCompareLineResult::Reset();
    OwnerBlock = -1;
}

void TQFCompareLineResultCopy::Assign(const TQFCompareLineResult &other)
{
    TQFCompareLineResult::Assign(other);
    // When the other row is a plain one, OwnerBlock keeps its earlier value, so call Reset first
    // if a reused copy must not carry it over.
    if (auto copy = dynamic_cast<const TQFCompareLineResultCopy *>(&other))
        OwnerBlock = copy->OwnerBlock;
}

int TQFLineResultList::LinesBetween(const TQFCompareLineResult *first, const TQFCompareLineResult *last) const
{
    if (!first && !last)
        throw EQFInvalidCall(
            QStringLiteral("TQFLineResultList.LinesBetween called with LineResult1 = nil & LineResult2 = nil"));
    if (!first)
        throw EQFInvalidCall(QStringLiteral("TQFLineResultList.LinesBetween called with LineResult1 = nil"));
    if (!last)
        throw EQFInvalidCall(QStringLiteral("TQFLineResultList.LinesBetween called with LineResult2 = nil"));
    // Counts both ends: positions 3 and 7 give 5. If last comes before first, the result is zero
    // or negative.
    return last->Position() - first->Position() + 1;
}

TQFCompareLineResult *TQFLineResultList::OffsetOf(const TQFCompareLineResult *row, int n) const
{
    if (!row)
        return nullptr;
    return Get(row->Position() + n);
}

TQFCompareLineResult *TQFLineResultList::NextRow(int &index) const
{
    // Start with -1 to get the first row. The index rises even when there is no row left.
    ++index;
    return Get(index);
}

} // namespace kestrum
