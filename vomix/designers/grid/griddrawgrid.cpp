/*
 * Draws, picks, edits and saves a straight bar without fixing its direction. Subclasses supply the
 * pixel rectangle, the outline with its cut ends and the frame side that the width is a fraction
 * of. Painting goes from barRect() and outline() through an optional turn about the centre to a
 * plain polygon or a part picture used as a texture. The last used width is shared between bars,
 * so loading one bar also sets the width a new one starts with.
 */
#include "griddrawgrid.h"

#include "dlglineend.h"
#include "modaldialog.h"

#include <QInputDialog>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

GridDrawGrid::GridDrawGrid()
{
    m_gridWidth = lastGridWidth();
}

bool GridDrawGrid::fromMap(const QVariantMap &map)
{
    const bool named = GridDraw::fromMap(map);
    setLastGridWidth(m_gridWidth);
    return named;
}

// Codes 2 and 3 are the two opposite slants, so turning the bar over exchanges them. Other codes
// come back unchanged, and applying the swap twice restores the original.
int GridDrawGrid::swappedCut(int code)
{
    return code == 2 ? 3 : code == 3 ? 2 : code;
}

void GridDrawGrid::paint(QPainter *painter, const QRect &canvas, bool useSaved)
{
    if (m_points.size() < 2 && !(useSaved && m_savedPoints.size() >= 2))
        return;
    // At least one pixel, so a thin bar still gives a picture size to scale to: 0.001 of a 400
    // pixel side rounds to 0 and becomes 1.
    const int w = std::max(1, widthPixels(canvas.width(), canvas.height()));
    const QRect box = barRect(canvas, useSaved);
    const QPoint centre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
    QPolygon shape = outline(canvas, useSaved);
    if (m_rotate != 0) {
        QTransform turn;
        // The calls apply to a point in reverse order: centre to the origin, turn, then back.
        // Another order would swing the bar away from its place.
        turn.translate(centre.x(), centre.y());
        turn.rotate(m_rotate);
        turn.translate(-centre.x(), -centre.y());
        shape = turn.map(shape);
    }
    if (m_bomId <= 0) {
        painter->drawPolygon(shape, Qt::OddEvenFill);
        return;
    }
    const QImage part = partImage();
    // A bar whose part has no picture shows nothing.
    if (part.isNull())
        return;
    // The part, scaled to the bar's length, fills the outline; the brush
    // repeats it where the length is not covered yet.
    QPainterPath outlinePath;
    outlinePath.addPolygon(QPolygonF(shape));
    const bool horizontal = isHorizontalBar();
    // QRect edges are inclusive, hence the + 1: left 10 and right 109 make 100 pixels. std::abs
    // covers ends that have passed each other.
    const int length = horizontal ? std::abs(box.right() - box.left()) + 1 : std::abs(box.bottom() - box.top()) + 1;
    const bool wide = part.width() > part.height();
    // The longer side of the part takes the bar's length: a 300 x 20 part on a bar 150 long and 10
    // wide is asked for as 150 x 10.
    const QSize scaled = wide ? QSize(length, w) : QSize(w, length);
    const bool upright = !horizontal && m_rotate == 0;
    const QImage picture = scaledPartImage(scaled, upright ? wide : scaled.height() > scaled.width());
    QTransform place;
    // An unturned vertical bar anchors the picture at its top left corner. Otherwise the picture
    // is laid lengthwise about the centre, so a vertical bar needs 90 degrees more: a turn of 30
    // places it at 120.
    if (upright) {
        place.translate(std::min(box.left(), box.right()), std::min(box.top(), box.bottom()));
    } else {
        place.translate(centre.x(), centre.y());
        place.rotate(horizontal ? m_rotate : m_rotate + 90);
        place.translate(-length / 2, -w / 2);
    }
    QBrush texture(picture);
    // A texture repeats from the painter's origin, not from the shape, so it must be moved to the
    // bar.
    texture.setTransform(place);
    painter->fillPath(outlinePath, texture);
}

void GridDrawGrid::paintHandles(QPainter *painter, const QRect &canvas, bool)
{
    const QRect b = barRect(canvas, false);
    for (const QPoint &p : {QPoint(b.left(), b.top()), QPoint(b.right(), b.top()), QPoint(b.right(), b.bottom()),
                            QPoint(b.left(), b.bottom())})
        drawHandle(painter, p);
    for (const QPoint &p : toPixels(canvas, false))
        drawHandle(painter, p);
}

int GridDrawGrid::hitTest(const QRect &canvas, const QPoint &p)
{
    // The ends are tested before the body because they lie on its edge and would otherwise be hard
    // to grab. The result is 2 or 3 for an end, 1 for the body, 0 for a miss.
    const QVector<QPoint> ends = toPixels(canvas, false);
    if (ends.size() >= 1 && nearPoint(p, ends.at(0)))
        return 2;
    if (ends.size() >= 2 && nearPoint(p, ends.at(1)))
        return 3;
    return barRect(canvas, false).normalized().contains(p) ? 1 : 0;
}

int GridDrawGrid::menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes)
{
    const int added = GridDraw::menuCommands(canvasWidth, canvasHeight, codes);
    codes << 23 << 24 << 25;
    return added + 3;
}

void GridDrawGrid::collectGuideX(const QRect &canvas, QList<int> &xs)
{
    const QRect box = outline(canvas, false).boundingRect();
    for (int x : {box.left(), (box.left() + box.right()) / 2, box.right()}) {
        // The list may already hold lines of other items, so equal positions are added once.
        if (!xs.contains(x))
            xs << x;
    }
}

void GridDrawGrid::collectGuideY(const QRect &canvas, QList<int> &ys)
{
    const QRect box = outline(canvas, false).boundingRect();
    for (int y : {box.top(), (box.top() + box.bottom()) / 2, box.bottom()}) {
        if (!ys.contains(y))
            ys << y;
    }
}

void GridDrawGrid::collectCorners(const QRect &canvas, QList<QPoint> &corners)
{
    const QRect b = barRect(canvas, false);
    for (const QPoint &p : {QPoint(b.left(), b.top()), QPoint(b.right(), b.top()), QPoint(b.right(), b.bottom()),
                            QPoint(b.left(), b.bottom())}) {
        if (!corners.contains(p))
            corners << p;
    }
}

bool GridDrawGrid::liesIn(const QRectF &r)
{
    // Overlap is enough and touching edges count: a bar from 0.2 to 0.5 meets a region that starts
    // at 0.5.
    const QRectF box = boundingRect();
    return box.left() <= r.right() && r.left() <= box.right() && box.top() <= r.bottom() && r.top() <= box.bottom();
}

int GridDrawGrid::askWidth(int canvasWidth, int canvasHeight)
{
    bool ok = false;
    const int value = QInputDialog::getInt(ModalDialog::windowInUse(), QStringLiteral("设置"),
                                           QStringLiteral("格条宽度"),
                                           widthPixels(canvasWidth, canvasHeight), 1, 100, 1, &ok);
    // The dialog's minimum is 1, so 0 can only mean cancelled.
    return ok ? value : 0;
}

int GridDrawGrid::askSetsIndex()
{
    bool ok = false;
    const QStringList items{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const QString chosen = QInputDialog::getItem(ModalDialog::windowInUse(), QStringLiteral("设置"),
                                                 QStringLiteral("套图序号"), items,
                                                 qBound(0, m_setsIndex, items.size() - 1), false, &ok);
    // Shown from 1 but stored from 0: choosing "3" returns 2, and -1 means cancelled.
    return ok ? chosen.toInt() - 1 : -1;
}

void GridDrawGrid::setSetsIndex(int index)
{
    recordValue(QStringLiteral("setsIndex"), m_setsIndex);
    m_setsIndex = index;
}

void GridDrawGrid::setLineEnds(int end1, int end2)
{
    // Both old cuts are recorded before either is overwritten.
    recordValue(QStringLiteral("lineEnd1"), m_lineEnd1);
    recordValue(QStringLiteral("lineEnd2"), m_lineEnd2);
    m_lineEnd1 = end1;
    m_lineEnd2 = end2;
}

// Leaves the bar itself unchanged; the caller applies the result. Either pointer may be null, and
// neither target is written on cancel.
bool GridDrawGrid::editEnds(int *end1, int *end2)
{
    DlgLineEnd dialog(ModalDialog::windowInUse());
    dialog.setup(isHorizontalBar(), m_lineEnd1, m_lineEnd2);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (end1)
        *end1 = dialog.end1();
    if (end2)
        *end2 = dialog.end2();
    return true;
}

QVariantMap GridDrawGrid::toMap(const QRectF &frame)
{
    QVariantMap map = GridDraw::toMap(frame);
    map.insert(QStringLiteral("systemBomId"), 0);
    const double side = frameSide(frame);
    // The width is saved relative to the frame: 0.1 in a frame side of 0.5 becomes 0.2. A frame
    // without extent keeps the width as it is, which avoids dividing by zero.
    map.insert(QStringLiteral("gridWidth"), side != 0 ? m_gridWidth / side : m_gridWidth);
    return map;
}
