#pragma once

#include "textcompare/line_result.h"

#include <QColor>
#include <QPalette>

namespace kestrum {

// The colours of one kind of grid cell: text, background on odd and on even rows.
struct TQFCellColors
{
    QColor Text;
    QColor OddBackground;
    QColor EvenBackground;
};

enum class TQFCellColumn { SourceNumber = 0, SourceText = 1, TargetNumber = 2, TargetText = 3 };

// The text comparison's colours. On a light palette they are the classic ones; on a dark
// palette every colour keeps its hue and has its lightness turned over, so that a deleted line
// is still blue on bluish, an inserted one green on greenish, and so on.
class TQFTextCompareColors
{
public:
    explicit TQFTextCompareColors(const QPalette &palette);

    bool Dark() const { return m_dark; }
    QColor WindowText() const { return m_windowText; }
    // Colours of a grid cell by its row's status and column.
    TQFCellColors Cell(TQFCompareLineStatus status, TQFCellColumn column) const;
    // Whether text cells of this status end with a separator line.
    static bool HasSeparator(TQFCompareLineStatus status);
    // Overview colours, left (source) and right (target) half.
    QColor OverviewLeft(TQFCompareLineStatus status) const;
    QColor OverviewRight(TQFCompareLineStatus status) const;
    // Line viewers: background, common part, differing middle, rest, end marker.
    QColor SourceViewerBackground() const { return adapt(QColor(238, 238, 255)); }
    QColor TargetViewerBackground() const { return adapt(QColor(238, 255, 238)); }
    QColor MiddleText() const { return adapt(QColor(255, 0, 0)); }
    QColor RestText() const { return adapt(QColor(0, 0, 255)); }
    QColor MarkerText() const { return QColor(128, 128, 128); }
    QColor CurrentLine() const { return adapt(QColor(0, 0, 200)); }
    QColor Separator() const { return m_buttonFace; }
    QColor OverviewDivider() const { return QColor(160, 160, 160); }

    // A colour as this palette shows it.
    QColor adapt(const QColor &light) const;

private:
    TQFCellColors set(QColor text, QColor odd, QColor even) const;

    bool m_dark = false;
    QColor m_windowText;
    QColor m_buttonFace;
};

// Priority of a status where several rows share one overview pixel row.
int ValueOfStatus(TQFCompareLineStatus status);

} // namespace kestrum
