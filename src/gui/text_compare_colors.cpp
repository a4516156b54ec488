/*
 * Picks the colours of a two-sided text comparison from a line's status. Cell serves the text and
 * number columns, OverviewLeft and OverviewRight the two sides of the overview. The colours are
 * written down for a light window and pass through adapt, which turns their lightness over when
 * the palette given to the constructor is dark. ValueOfStatus stands apart and maps a status to a
 * fixed number.
 */
#include "text_compare_colors.h"

#include <algorithm>

namespace kestrum {

using Status = TQFCompareLineStatus;

// Copies what it needs from the palette, so a later palette change calls for a new object. A
// window lightness below 128 counts as dark.
TQFTextCompareColors::TQFTextCompareColors(const QPalette &palette)
    : m_dark(palette.color(QPalette::Window).lightness() < 128),
      m_windowText(palette.color(QPalette::WindowText)),
      m_buttonFace(palette.color(QPalette::Button))
{
}

// Hue and saturation stay, so a red remains a red in a dark window.
QColor TQFTextCompareColors::adapt(const QColor &light) const
{
    if (!m_dark)
        return light;
    const QColor hsl = light.toHsl();
    // Lightness turned over, a little compressed so that the darkest backgrounds stay apart
    // from the window itself.
    const int lightness = 255 - hsl.lightness();
    // White (255) becomes 0 + 12 = 12 and the light grey 243 becomes 24. Black would reach 267,
    // which the clamp brings back to 255, since fromHsl rejects larger values.
    return QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), std::clamp(lightness + 12, 0, 255));
}

// An invalid text colour stands for the palette's window text. That one is not adapted, because it
// already suits the window.
TQFCellColors TQFTextCompareColors::set(QColor text, QColor odd, QColor even) const
{
    return TQFCellColors{text.isValid() ? adapt(text) : m_windowText, adapt(odd), adapt(even)};
}

// False for lines that exist on one side alone (deleted, inserted, moved); any other status gives
// true, clsNone and clsUnknown included.
bool TQFTextCompareColors::HasSeparator(Status status)
{
    switch (status) {
    case Status::clsDeleted:
    case Status::clsInserted:
    case Status::clsMovedUpTarget:
    case Status::clsMovedDownTarget:
    case Status::clsMovedUpSource:
    case Status::clsMovedDownSource:
        return false;
    default:
        return true;
    }
}

// The status picks four sets, one per column, and the column picks one of them. The pointers refer
// to locals of this call, which is fine because the result is returned by value.
TQFCellColors TQFTextCompareColors::Cell(Status status, TQFCellColumn column) const
{
    const QColor windowText; // invalid: the palette's window text
    const TQFCellColors equalText = set(windowText, QColor(243, 243, 243), QColor(255, 255, 255));
    const TQFCellColors changedText = set(QColor(255, 0, 0), QColor(248, 233, 233), QColor(255, 245, 245));
    const TQFCellColors deletedText = set(QColor(0, 0, 160), QColor(228, 228, 248), QColor(235, 235, 255));
    const TQFCellColors insertedText = set(QColor(0, 160, 0), QColor(228, 248, 228), QColor(235, 255, 235));
    const TQFCellColors movedText = set(QColor(160, 160, 0), QColor(240, 240, 200), QColor(255, 255, 215));
    // Odd and even are equal here, so the filler opposite a one-sided line shows no stripes.
    const TQFCellColors emptyText = set(windowText, QColor(215, 215, 215), QColor(215, 215, 215));
    const TQFCellColors sourceNumber = set(QColor(0, 0, 160), QColor(223, 223, 233), QColor(235, 235, 245));
    const TQFCellColors targetNumber = set(QColor(0, 160, 0), QColor(223, 233, 223), QColor(235, 245, 235));
    const TQFCellColors emptyNumber = set(QColor(255, 0, 0), QColor(200, 200, 200), QColor(200, 200, 200));
    const TQFCellColors movedNumber = set(QColor(160, 160, 0), QColor(200, 200, 160), QColor(215, 215, 175));
    const TQFCellColors movedEmptyNumber = set(QColor(160, 160, 160), QColor(200, 200, 200), QColor(200, 200, 200));

    // Source text, target text, source number, target number.
    const TQFCellColors *sets[4];
    switch (status) {
    case Status::clsEqual:
        sets[0] = &equalText, sets[1] = &equalText, sets[2] = &sourceNumber, sets[3] = &targetNumber;
        break;
    case Status::clsDeleted:
        // The line exists in the source alone: its target text and number cells get the grey
        // filler sets. Inserted lines are the mirror image.
        sets[0] = &deletedText, sets[1] = &emptyText, sets[2] = &sourceNumber, sets[3] = &emptyNumber;
        break;
    case Status::clsInserted:
        sets[0] = &emptyText, sets[1] = &insertedText, sets[2] = &emptyNumber, sets[3] = &targetNumber;
        break;
    case Status::clsMovedUpTarget:
    case Status::clsMovedDownTarget:
        // A move is shown as two entries. This one has its text on the target side, and the source
        // side stays empty.
        sets[0] = &emptyText, sets[1] = &movedText, sets[2] = &movedEmptyNumber, sets[3] = &movedNumber;
        break;
    case Status::clsMovedUpSource:
    case Status::clsMovedDownSource:
        sets[0] = &movedText, sets[1] = &emptyText, sets[2] = &movedNumber, sets[3] = &movedEmptyNumber;
        break;
    // Besides clsChanged, this also takes clsNone and clsUnknown.
    default:
        sets[0] = &changedText, sets[1] = &changedText, sets[2] = &sourceNumber, sets[3] = &targetNumber;
        break;
    }
    switch (column) {
    case TQFCellColumn::SourceText: return *sets[0];
    case TQFCellColumn::TargetText: return *sets[1];
    case TQFCellColumn::SourceNumber: return *sets[2];
    case TQFCellColumn::TargetNumber: return *sets[3];
    }
    // Reached for a value outside the enum; it gets the source text colours.
    return *sets[0];
}

// Colours what exists in the source. Inserted lines and move targets have nothing on this side and
// get the white of the default, which adapt makes nearly black in a dark window.
QColor TQFTextCompareColors::OverviewLeft(Status status) const
{
    switch (status) {
    case Status::clsChanged: return adapt(QColor(255, 128, 128));
    case Status::clsEqual: return adapt(QColor(240, 240, 240));
    case Status::clsDeleted: return adapt(QColor(128, 128, 255));
    case Status::clsMovedUpSource:
    case Status::clsMovedDownSource: return adapt(QColor(255, 255, 128));
    default: return adapt(QColor(255, 255, 255));
    }
}

// The mirror of OverviewLeft: deleted lines and move sources fall to the default here.
QColor TQFTextCompareColors::OverviewRight(Status status) const
{
    switch (status) {
    case Status::clsChanged: return adapt(QColor(255, 128, 128));
    case Status::clsEqual: return adapt(QColor(240, 240, 240));
    case Status::clsInserted: return adapt(QColor(128, 255, 128));
    case Status::clsMovedUpTarget:
    case Status::clsMovedDownTarget: return adapt(QColor(255, 255, 128));
    default: return adapt(QColor(255, 255, 255));
    }
}

// Each status has its own value, with clsChanged highest and clsUnknown lowest at 0.
int ValueOfStatus(Status status)
{
    switch (status) {
    case Status::clsChanged: return 41;
    case Status::clsInserted: return 32;
    case Status::clsDeleted: return 31;
    case Status::clsMovedUpTarget: return 24;
    case Status::clsMovedDownTarget: return 23;
    case Status::clsMovedUpSource: return 22;
    case Status::clsMovedDownSource: return 21;
    case Status::clsEqual: return 11;
    case Status::clsNone: return 1;
    case Status::clsUnknown: return 0;
    }
    // Reached by a number cast to the enum without being one of its values; the message names that
    // number.
    throw EQFInvalidEnumValue(
        QStringLiteral("ValueOfStatus(TQFCompareLineStatus(%1)) could not be computed.").arg(int(status)));
}

} // namespace kestrum
