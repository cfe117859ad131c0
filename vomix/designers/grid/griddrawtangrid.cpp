/*
 * Paints a slanted four-cornered bar and handles its width, picture set and end codes. Corners are
 * kept as fractions of the canvas; paint turns them into pixels, asks barAngle for the direction
 * and fills the shape with the turned part picture. The width is a fraction too, and the second
 * end code decides whether it refers to the canvas width or height, so proposedWidth and setWidth
 * must choose alike. The asking methods leave the item unchanged, while the setters record the old
 * value before overwriting it.
 */
#include "griddrawtangrid.h"

#include "dlgtanend.h"
#include "modaldialog.h"

#include <QInputDialog>
#include <QPainter>

#include <cmath>

GridDrawTanGrid::GridDrawTanGrid()
{
    // The member is inherited, so it cannot stand in an initializer list and is set in the body.
    m_lineEnd1 = 1;
}

// Finds the long direction from which opposite sides are parallel: if one pair is not, it holds
// the cut ends and the other pair gives the direction. If both are parallel, the longer side wins.
// Corners (0,0), (10,0), (10,100), (0,100) have squared sides 100 and 10000, so the second side
// gives 90 degrees.
double GridDrawTanGrid::barAngle(const QList<QPointF> &c)
{
    if (c.size() != 4)
        return 0;
    auto slope = [](const QPointF &p, const QPointF &q) { return (q.y() - p.y()) / (q.x() - p.x()); };
    auto parallel = [](double s1, double s2) {
        // Vertical sides have infinite slopes. Two of the same sign would subtract to NaN and fail
        // the comparison below, so they are accepted here.
        if (std::isinf(s1) && std::isinf(s2))
            return true;
        // The tolerance is relative to the flatter slope: 2 and 2.000000000001 pass, since their
        // difference times 1e12 is about 1.
        return std::min(std::fabs(s1), std::fabs(s2)) >= 1e12 * std::fabs(s1 - s2);
    };
    auto direction = [](const QPointF &p, const QPointF &q) {
        return std::atan2(q.y() - p.y(), q.x() - p.x()) * 57.29577951308232;
    };
    auto squared = [](const QPointF &p, const QPointF &q) {
        return (q.x() - p.x()) * (q.x() - p.x()) + (q.y() - p.y()) * (q.y() - p.y());
    };
    const double ab = slope(c[0], c[1]), bc = slope(c[1], c[2]), cd = slope(c[2], c[3]), da = slope(c[3], c[0]);
    if (!parallel(ab, cd))
        return direction(c[1], c[2]);
    if (!parallel(bc, da))
        return direction(c[0], c[1]);
    return squared(c[0], c[1]) > squared(c[1], c[2]) ? direction(c[0], c[1]) : direction(c[1], c[2]);
}

void GridDrawTanGrid::paint(QPainter *painter, const QRect &canvas, bool useSaved)
{
    const QList<QPointF> &source = useSaved ? m_savedPoints : m_points;
    painter->save();
    QList<QPointF> corners;
    // A corner at x 0.25 on a canvas that starts at 10 and is 400 wide lands at 110.
    for (const QPointF &p : source)
        corners << QPointF(canvas.x() + p.x() * canvas.width(), canvas.y() + p.y() * canvas.height());
    if (!corners.isEmpty()) {
        const QImage picture = partImage();
        const double width = corners.size() >= 2 ? std::hypot(corners[1].x() - corners[0].x(),
                                                              corners[1].y() - corners[0].y())
                                                 : 0;
        // Without a picture the bar shows nothing of its part.
        if (!picture.isNull() && int(width) > 0) {
            // The picture is scaled to the length of the first side and, as a texture brush,
            // repeats over the rest of the bar.
            QBrush brush(picture.scaledToWidth(int(width)));
            QTransform t;
            t.translate(corners[0].x(), corners[0].y());
            // The texture turns about the first corner, because the translation was set before the
            // rotation. The extra 90 degrees lay the picture's height along the bar, whose
            // direction is measured from the x axis.
            t.rotate(barAngle(corners) + 90);
            brush.setTransform(t);
            painter->setBrush(brush);
            painter->setPen(Qt::NoPen);
            painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            painter->drawPolygon(QPolygonF(corners.toVector()), Qt::OddEvenFill);
        }
    }
    painter->restore();
}

QVariantMap GridDrawTanGrid::toMap(const QRectF &frame)
{
    QVariantMap map = GridDraw::toMap(frame);
    map.insert(QStringLiteral("gridWidth"), m_gridWidth);
    return map;
}

int GridDrawTanGrid::menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes)
{
    // The base class appends its codes first, and the returned count must cover both its codes and
    // the three added here.
    const int added = GridDraw::menuCommands(canvasWidth, canvasHeight, codes);
    codes << 23 << 24 << 25;
    return added + 3;
}

int GridDrawTanGrid::proposedWidth(int canvasWidth, int canvasHeight) const
{
    // Truncates to whole pixels, so 0.0258 of 1000 gives 25. Zero or an end code outside 0 to 3
    // becomes 1, the lowest value askWidth accepts.
    int value = 0;
    if (m_lineEnd2 == 0 || m_lineEnd2 == 1)
        value = int(canvasWidth * m_gridWidth);
    else if (m_lineEnd2 == 2 || m_lineEnd2 == 3)
        value = int(canvasHeight * m_gridWidth);
    return value > 0 ? value : 1;
}

int GridDrawTanGrid::askWidth(int canvasWidth, int canvasHeight)
{
    bool ok = false;
    const int value = QInputDialog::getInt(ModalDialog::windowInUse(), QStringLiteral("设置"),
                                           QStringLiteral("格条宽度"),
                                           proposedWidth(canvasWidth, canvasHeight), 1, 100, 1, &ok);
    // Zero can stand for a cancelled question because the dialog's lower limit is 1.
    return ok ? value : 0;
}

int GridDrawTanGrid::askSetsIndex()
{
    bool ok = false;
    const QStringList items{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const QString chosen = QInputDialog::getItem(ModalDialog::windowInUse(), QStringLiteral("设置"),
                                                 QStringLiteral("套图序号"), items,
                                                 qBound(0, m_setsIndex, items.size() - 1), false, &ok);
    // The user sees 1 to 4 while the index counts from 0: choosing "3" returns 2, and cancelling
    // returns -1.
    return ok ? chosen.toInt() - 1 : -1;
}

void GridDrawTanGrid::setSetsIndex(int index)
{
    recordValue(QStringLiteral("setsIndex"), m_setsIndex);
    m_setsIndex = index;
}

void GridDrawTanGrid::setLineEnds(int end1, int end2)
{
    recordValue(QStringLiteral("lineEnd1"), m_lineEnd1);
    recordValue(QStringLiteral("lineEnd2"), m_lineEnd2);
    m_lineEnd1 = end1;
    m_lineEnd2 = end2;
}

void GridDrawTanGrid::setWidth(int pixels, int canvasWidth, int canvasHeight)
{
    recordValue(QStringLiteral("gridWidth"), m_gridWidth);
    if ((m_lineEnd2 == 0 || m_lineEnd2 == 1) && canvasWidth > 0)
        m_gridWidth = double(pixels) / canvasWidth;
    else if ((m_lineEnd2 == 2 || m_lineEnd2 == 3) && canvasHeight > 0)
        m_gridWidth = double(pixels) / canvasHeight;
    // An end code or canvas side that fits neither branch leaves the fraction as it was, and that
    // unchanged value is passed on here.
    setLastGridWidth(m_gridWidth);
}

// Writes the chosen codes to the caller on acceptance alone and leaves the item's own codes
// untouched. Either pointer may be null.
bool GridDrawTanGrid::editEnds(int *end1, int *end2)
{
    DlgTanEnd dialog(ModalDialog::windowInUse());
    dialog.setup(m_lineEnd1, m_lineEnd2);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (end1)
        *end1 = dialog.direction();
    if (end2)
        *end2 = dialog.ends();
    return true;
}
