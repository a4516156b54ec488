#include "gui/result_icons.h"

#include "compare/item_equal_status.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace kestrum {

namespace {

using Painter = std::function<void(QPainter &, const QRectF &)>;

// An icon engine that paints at whatever size and scale is asked for.
class VectorIconEngine : public QIconEngine
{
public:
    explicit VectorIconEngine(Painter paint) : m_paint(std::move(paint)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        m_paint(*painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.fill(Qt::transparent);
        pixmap.setDevicePixelRatio(scale);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new VectorIconEngine(m_paint); }

private:
    Painter m_paint;
};

QIcon vectorIcon(Painter paint)
{
    return QIcon(new VectorIconEngine(std::move(paint)));
}

// A square of side s centred in the rectangle.
QRectF square(const QRectF &r, qreal fraction = 1.0)
{
    const qreal side = qMin(r.width(), r.height()) * fraction;
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

void drawLetters(QPainter &p, const QRectF &box, const QString &text, const QColor &colour, qreal size = 0.62)
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(qMax(1, int(box.height() * (text.size() > 1 ? size * 0.8 : size))));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// A rounded badge with letters: the object kinds.
Painter badge(QColor fill, QString letters)
{
    return [fill, letters](QPainter &p, const QRectF &r) {
        const QRectF box = square(r, 0.88);
        p.setPen(QPen(fill.darker(140), qMax(1.0, box.width() / 16)));
        p.setBrush(fill);
        p.drawRoundedRect(box, box.width() * 0.18, box.width() * 0.18);
        drawLetters(p, box, letters, Qt::white);
    };
}

// A folder: the groups, with the group's letters.
Painter folder(QColor fill, QString letters)
{
    return [fill, letters](QPainter &p, const QRectF &r) {
        const QRectF box = square(r, 0.92);
        const qreal w = box.width();
        QPainterPath path;
        path.moveTo(box.left(), box.top() + w * 0.2);
        path.lineTo(box.left() + w * 0.38, box.top() + w * 0.2);
        path.lineTo(box.left() + w * 0.46, box.top() + w * 0.08);
        path.lineTo(box.right(), box.top() + w * 0.08);
        path.lineTo(box.right(), box.bottom() - w * 0.06);
        path.lineTo(box.left(), box.bottom() - w * 0.06);
        path.closeSubpath();
        p.setPen(QPen(QColor(0xb0, 0x8a, 0x2a), qMax(1.0, w / 16)));
        p.setBrush(QColor(0xf4, 0xc8, 0x5a));
        p.drawPath(path);
        const QRectF label(box.left() + w * 0.08, box.top() + w * 0.28, w * 0.84, w * 0.6);
        drawLetters(p, label, letters, fill.darker(150), 0.75);
    };
}

void crossOut(QPainter &p, const QRectF &r)
{
    const QRectF box = square(r, 0.5).translated(r.width() * 0.25, r.height() * 0.25);
    p.setPen(QPen(QColor(0xd0, 0x20, 0x20), qMax(1.5, r.width() / 9), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

struct KindLook
{
    QColor colour;
    const char *letters;
};

// By the object kind of image indexes 1-11 (and their DROP and unassociated forms).
const KindLook kObjectLooks[] = {
    {QColor(0x2b, 0x6c, 0xb0), "T"},  // table
    {QColor(0x2e, 0x8b, 0x57), "V"},  // view
    {QColor(0x8e, 0x44, 0xad), "P"},  // procedure
    {QColor(0xc0, 0x5a, 0x1a), "F"},  // function
    {QColor(0xb0, 0x30, 0x50), "Tr"}, // trigger
    {QColor(0x55, 0x6b, 0x2f), "D"},  // default
    {QColor(0x6b, 0x55, 0x2f), "R"},  // rule
    {QColor(0x30, 0x80, 0x90), "U"},  // user-defined type
    {QColor(0x50, 0x50, 0x70), "S"},  // schema
    {QColor(0x70, 0x60, 0x20), "X"},  // XML schema collection
    {QColor(0x60, 0x40, 0x80), "Ro"}, // role
};

QIcon makeKindIcon(int index)
{
    if (index == 0) {
        // The whole script: a page with lines.
        return vectorIcon([](QPainter &p, const QRectF &r) {
            const QRectF box = square(r, 0.9);
            const QRectF page(box.left() + box.width() * 0.14, box.top(), box.width() * 0.72, box.height());
            p.setPen(QPen(QColor(0x50, 0x60, 0x70), qMax(1.0, box.width() / 16)));
            p.setBrush(Qt::white);
            p.drawRect(page);
            for (int i = 1; i <= 4; ++i) {
                const qreal y = page.top() + page.height() * i / 5.5;
                p.drawLine(QPointF(page.left() + page.width() * 0.18, y), QPointF(page.right() - page.width() * 0.18, y));
            }
        });
    }
    if (index >= 1 && index <= 11)
        return vectorIcon(badge(kObjectLooks[index - 1].colour, QLatin1String(kObjectLooks[index - 1].letters)));
    if (index >= 39 && index <= 49)
        return vectorIcon(badge(kObjectLooks[index - 39].colour, QLatin1String(kObjectLooks[index - 39].letters)));
    if (index >= 28 && index <= 38) {
        const KindLook look = kObjectLooks[index - 28];
        const Painter base = badge(look.colour.lighter(130), QLatin1String(look.letters));
        return vectorIcon([base](QPainter &p, const QRectF &r) {
            base(p, r);
            crossOut(p, r);
        });
    }
    // Groups, in the order of their image indexes 12-24.
    struct GroupLook
    {
        int index;
        int objectLook;
        const char *letters;
    };
    static constexpr GroupLook groups[] = {
        {12, 0, "T"}, {13, 1, "V"}, {14, 2, "P"}, {15, 3, "F"},  {16, 4, "Tr"}, {17, 5, "D"},  {18, 6, "R"},
        {19, 7, "U"}, {20, 8, "S"}, {21, 9, "X"}, {22, 10, "Ro"}, {23, -1, "?"}, {24, -1, "!"},
    };
    for (const GroupLook &group : groups) {
        if (group.index == index) {
            const QColor colour = group.objectLook >= 0 ? kObjectLooks[group.objectLook].colour : QColor(0x80, 0x80, 0x80);
            return vectorIcon(folder(colour, QLatin1String(group.letters)));
        }
    }
    if (index == 25) {
        // A column: a narrow table column.
        return vectorIcon([](QPainter &p, const QRectF &r) {
            const QRectF box = square(r, 0.8);
            const QRectF column(box.left() + box.width() * 0.3, box.top(), box.width() * 0.4, box.height());
            p.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), qMax(1.0, box.width() / 14)));
            p.setBrush(QColor(0xdd, 0xe9, 0xf7));
            p.drawRect(column);
            p.setBrush(QColor(0x2b, 0x6c, 0xb0));
            p.drawRect(QRectF(column.left(), column.top(), column.width(), column.height() * 0.25));
        });
    }
    if (index == 26) {
        // A constraint or index: a key.
        return vectorIcon([](QPainter &p, const QRectF &r) {
            const QRectF box = square(r, 0.86);
            const qreal w = box.width();
            p.setPen(QPen(QColor(0x9a, 0x7b, 0x10), qMax(1.5, w / 8), Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            const QRectF ring(box.left(), box.top() + w * 0.3, w * 0.4, w * 0.4);
            p.drawEllipse(ring);
            const qreal y = ring.center().y();
            p.drawLine(QPointF(ring.right(), y), QPointF(box.right(), y));
            p.drawLine(QPointF(box.right() - w * 0.12, y), QPointF(box.right() - w * 0.12, y + w * 0.2));
            p.drawLine(QPointF(box.right() - w * 0.3, y), QPointF(box.right() - w * 0.3, y + w * 0.16));
        });
    }
    // A statement that was not compared.
    return vectorIcon([](QPainter &p, const QRectF &r) {
        const QRectF box = square(r, 0.8);
        p.setPen(QPen(QColor(0x70, 0x70, 0x70), qMax(1.0, box.width() / 14)));
        p.setBrush(QColor(0xee, 0xee, 0xee));
        p.drawRect(box);
        drawLetters(p, box, QStringLiteral(";"), QColor(0x50, 0x50, 0x50));
    });
}

// A round mark with a symbol: the statuses.
Painter mark(QColor fill, QString symbol, QColor text = Qt::white)
{
    return [fill, symbol, text](QPainter &p, const QRectF &r) {
        const QRectF box = square(r, 0.86);
        p.setPen(QPen(fill.darker(135), qMax(1.0, box.width() / 16)));
        p.setBrush(fill);
        p.drawEllipse(box);
        drawLetters(p, box, symbol, text, 0.7);
    };
}

// A side mark: a half-filled square with the side's letter (S source only, T target only).
Painter sideMark(QColor fill, QString letter, bool leftHalf)
{
    return [fill, letter, leftHalf](QPainter &p, const QRectF &r) {
        const QRectF box = square(r, 0.86);
        p.setPen(QPen(fill.darker(135), qMax(1.0, box.width() / 16)));
        p.setBrush(Qt::white);
        p.drawRoundedRect(box, box.width() * 0.15, box.width() * 0.15);
        QRectF half = box;
        half.setWidth(box.width() / 2);
        if (!leftHalf)
            half.moveLeft(box.center().x());
        p.setBrush(fill);
        p.setPen(Qt::NoPen);
        p.drawRect(half.adjusted(1, 1, -1, -1));
        drawLetters(p, box, letter, fill.darker(160), 0.62);
    };
}

QIcon makeStateIcon(int state, int iconSet)
{
    namespace si = state_image;
    const bool dim = iconSet == 1;
    const auto tone = [dim](QColor c) { return dim ? c.lighter(135) : c; };
    switch (state) {
    case si::Equal:
        return vectorIcon(mark(QColor(0x3c, 0xa0, 0x4c), QStringLiteral("=")));
    case si::Different:
        return vectorIcon(mark(QColor(0xd9, 0x3a, 0x2b), QStringLiteral("\u2260")));
    case si::MissingFromSource:
        if (iconSet == 0)
            return vectorIcon(mark(QColor(0xc0, 0x39, 0x2b), QStringLiteral("\u2212")));
        return vectorIcon(sideMark(tone(QColor(0x2e, 0x6d, 0xb4)), QStringLiteral("T"), false));
    case si::MissingFromTarget:
        if (iconSet == 0)
            return vectorIcon(mark(QColor(0x27, 0x7d, 0xc2), QStringLiteral("+")));
        return vectorIcon(sideMark(tone(QColor(0xe0, 0x8a, 0x1e)), QStringLiteral("S"), true));
    case si::Equivalent:
        return vectorIcon(mark(QColor(0x9c, 0xc1, 0x3c), QStringLiteral("\u2248")));
    case si::PositionDiffers:
        return vectorIcon(mark(QColor(0xe6, 0xa1, 0x1e), QStringLiteral("\u2195")));
    case si::Applied:
        return vectorIcon(mark(QColor(0x1f, 0x8a, 0x70), QStringLiteral("\u2713")));
    case si::UnicodeDiffers:
        return vectorIcon(mark(QColor(0x8e, 0x44, 0xad), QStringLiteral("U")));
    case si::AppliedWithDoubt:
        return vectorIcon(mark(QColor(0xb0, 0x1c, 0x1c), QStringLiteral("?")));
    case si::ExtPropsDiffer:
        return vectorIcon(mark(QColor(0x4a, 0x90, 0xc8), QStringLiteral("P")));
    default:
        return QIcon();
    }
}

} // namespace

QIcon NodeKindIcon(int imageIndex)
{
    static QHash<int, QIcon> cache;
    auto found = cache.find(imageIndex);
    if (found == cache.end())
        found = cache.insert(imageIndex, makeKindIcon(imageIndex));
    return found.value();
}

QIcon SwitchIcon()
{
    return vectorIcon([](QPainter &p, const QRectF &r) {
        const QRectF box = square(r, 0.84);
        const qreal w = box.width();
        p.setPen(QPen(QColor(0x2b, 0x6c, 0xb0), qMax(1.5, w / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal left = box.left() + w * 0.3, right = box.left() + w * 0.7;
        p.drawLine(QPointF(left, box.bottom()), QPointF(left, box.top()));
        p.drawLine(QPointF(left, box.top()), QPointF(left - w * 0.2, box.top() + w * 0.25));
        p.drawLine(QPointF(left, box.top()), QPointF(left + w * 0.2, box.top() + w * 0.25));
        p.setPen(QPen(QColor(0xe0, 0x8a, 0x1e), qMax(1.5, w / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(right, box.top()), QPointF(right, box.bottom()));
        p.drawLine(QPointF(right, box.bottom()), QPointF(right - w * 0.2, box.bottom() - w * 0.25));
        p.drawLine(QPointF(right, box.bottom()), QPointF(right + w * 0.2, box.bottom() - w * 0.25));
    });
}

QIcon StateIcon(int stateImage, int iconSet)
{
    static QHash<int, QIcon> cache;
    const int key = stateImage * 8 + qBound(0, iconSet, 2);
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.insert(key, makeStateIcon(stateImage, iconSet));
    return found.value();
}

} // namespace kestrum
