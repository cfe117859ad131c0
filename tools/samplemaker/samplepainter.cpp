/*
 * Paints sample pictures from plain geometry and reports where their replaceable parts lie. `draw`
 * fills an image, hands its whole rectangle to the painting function of the kind, and lays the
 * caption over the result last. `areas` calls the same rectangle helpers as the painting functions
 * and divides the pixel corners by the picture size. A proportion changed inside a helper
 * therefore moves the painted shape and its outline together, while one copied into a drawing
 * function would let them drift apart. Nothing is kept between calls, so equal arguments give the
 * same geometry.
 */
#include "samplepainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The caption sits on a half-transparent black band along the bottom, a seventh of the area high,
// so white text stays readable on a light tone too. An empty caption leaves the picture without a
// band.
void drawCaption(QPainter &painter, const QRect &area, const QString &caption)
{
    if (caption.isEmpty())
        return;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // Half the band's height: an area 700 high has a band of 100 and letters of 50 pixels. Below a
    // height of 168 the minimum of 12 takes over.
    font.setPixelSize(qMax(12, area.height() / 14));
    font.setBold(true);
    painter.setFont(font);
    const QRect band(area.left(), area.bottom() - area.height() / 7, area.width(), area.height() / 7);
    painter.fillRect(band, QColor(0, 0, 0, 120));
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, caption);
}

// The door leaf and its two panels, shared by the drawing and the areas.
QRect doorLeaf(const QRect &r)
{
    // A picture of 600x840 gives a leaf at (100, 60) of 400x612; the larger cut at the bottom
    // leaves room for the caption band.
    return r.adjusted(r.width() / 6, r.height() / 14, -r.width() / 6, -r.height() / 5);
}

QRect upperPanel(const QRect &leaf)
{
    // The inset comes from the leaf's width for both directions, so the margins at the top and the
    // sides are equal. For the 400x612 leaf at (100, 60) it is 50, and the panel is 300x256 at
    // (150, 110).
    const int inset = leaf.width() / 8;
    return QRect(leaf.left() + inset, leaf.top() + inset, leaf.width() - 2 * inset, leaf.height() / 2 - inset);
}

QRect lowerPanel(const QRect &leaf)
{
    const int inset = leaf.width() / 8;
    // Starts half an inset below the middle and is one inset shorter than the upper panel. In the
    // same example it covers rows 390 to 595, below an upper panel that ends at row 365.
    return QRect(leaf.left() + inset, leaf.center().y() + inset / 2, leaf.width() - 2 * inset,
                 leaf.height() / 2 - 2 * inset);
}

void drawDoor(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, QColor(236, 232, 224));
    const QRect leaf = doorLeaf(r);
    painter.setPen(QPen(tone.darker(160), 6));
    painter.setBrush(tone);
    painter.drawRect(leaf);
    painter.setPen(QPen(tone.darker(130), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(upperPanel(leaf));
    painter.drawRect(lowerPanel(leaf));
    const int inset = leaf.width() / 8;
    painter.setBrush(QColor(200, 170, 60));
    painter.setPen(Qt::NoPen);
    // The knob goes on the strip between the panels and the leaf's right edge: with the leaf's
    // right at 499 and an inset of 50 its centre is at 468, and the panels end at 449.
    painter.drawEllipse(QPoint(leaf.right() - inset / 2 - 6, leaf.center().y()), 9, 9);
}

// Used by both the drawing and `areas`. The list of names there has to grow with it: an entry
// without an initialiser is null and would give an area without a name.
const int kWardrobeDoors = 3;

QRect wardrobeBody(const QRect &r)
{
    return r.adjusted(r.width() / 10, r.height() / 12, -r.width() / 10, -r.height() / 5);
}

void drawWardrobe(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, QColor(240, 238, 234));
    const QRect body = wardrobeBody(r);
    painter.setPen(QPen(tone.darker(170), 5));
    painter.setBrush(tone);
    painter.drawRect(body);
    const int doors = kWardrobeDoors;
    for (int i = 1; i < doors; ++i) {
        // Multiplying before dividing keeps the rounding from adding up from door to door. `areas`
        // uses the same expression for its door edges, so the outlines meet on these lines.
        const int x = body.left() + body.width() * i / doors;
        painter.drawLine(x, body.top(), x, body.bottom());
    }
    painter.setPen(QPen(tone.lighter(140), 3));
    for (int i = 0; i < doors; ++i) {
        // The left edge of door i plus half a door's width: a body 480 wide at 60 gets its handles
        // at 140, 300 and 460.
        const int x = body.left() + body.width() * i / doors + body.width() / doors / 2;
        painter.drawLine(x, body.center().y() - 30, x, body.center().y() + 30);
    }
}

QRect upperCabinet(const QRect &r)
{
    return QRect(r.left() + r.width() / 10, r.top() + r.height() / 10, r.width() * 8 / 10, r.height() / 4);
}

QRect lowerCabinet(const QRect &r)
{
    return QRect(r.left() + r.width() / 10, r.top() + r.height() / 2, r.width() * 8 / 10, r.height() / 3);
}

QRect worktop(const QRect &lower)
{
    // Lies directly on the lower cabinet and overhangs it by 8 pixels on each side. These are
    // fixed pixels, so the worktop looks thinner in a larger picture.
    return QRect(lower.left() - 8, lower.top() - 14, lower.width() + 16, 14);
}

void drawCabinet(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, QColor(246, 244, 240));
    const QRect upper = upperCabinet(r);
    const QRect lower = lowerCabinet(r);
    painter.setPen(QPen(tone.darker(160), 4));
    painter.setBrush(tone.lighter(115));
    painter.drawRect(upper);
    painter.setBrush(tone);
    painter.drawRect(lower);
    // Painted after the lower cabinet, so that it covers the outer half of that cabinet's top
    // border.
    painter.fillRect(worktop(lower), QColor(90, 90, 96));
    // Three dividers make four doors in each cabinet, but `areas` reports each cabinet as one
    // part.
    for (int i = 1; i < 4; ++i) {
        painter.drawLine(upper.left() + upper.width() * i / 4, upper.top(),
                         upper.left() + upper.width() * i / 4, upper.bottom());
        painter.drawLine(lower.left() + lower.width() * i / 4, lower.top(),
                         lower.left() + lower.width() * i / 4, lower.bottom());
    }
}

void drawSwatch(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, tone);
    // wood grain: soft wavy stripes
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 18; ++i) {
        QPainterPath grain;
        // The half step centres each stripe in its eighteenth of the height: at 360 high they run
        // at 10, 30 and so on to 350.
        const qreal y = r.top() + r.height() * (i + 0.5) / 18.0;
        grain.moveTo(r.left(), y);
        // The two control points pull the line up and then down by 6 to 12 pixels. The remainders
        // of i vary the bend, and below the pen width from 2 to 4, without random numbers, so the
        // grain comes out the same each time.
        grain.cubicTo(r.left() + r.width() / 3.0, y - 6 - i % 3 * 3, r.left() + r.width() * 2 / 3.0,
                      y + 6 + i % 4 * 2, r.right(), y);
        painter.setPen(QPen(i % 2 ? tone.darker(115) : tone.lighter(110), 2 + i % 3));
        painter.drawPath(grain);
    }
}

void drawMaterial(QPainter &painter, const QRect &r, const QColor &tone)
{
    QLinearGradient glass(r.topLeft(), r.bottomRight());
    glass.setColorAt(0, tone.lighter(150));
    glass.setColorAt(1, tone.darker(120));
    painter.fillRect(r, glass);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 3));
    // The minimum also keeps the step above zero: for a width under 8 the division gives 0 and the
    // loop below would not end.
    const int step = qMax(8, r.width() / 8);
    // Each line rises one pixel per pixel to the right, so it starts a full height left of where
    // it ends. Beginning at the left edge minus the height lets the stripes reach the top left
    // corner as well.
    for (int x = r.left() - r.height(); x < r.right(); x += step)
        painter.drawLine(x, r.bottom(), x + r.height(), r.top());
}

int floorTop(const QRect &r)
{
    return r.top() + r.height() * 7 / 10;
}

// The opening in the wall, standing on the floor: where a product goes.
QRect roomOpening(const QRect &r)
{
    const int top = r.top() + r.height() * 2 / 10;
    // The height is the distance to the floor line, so the opening ends where the floor begins. At
    // 1000x800 the floor starts at 560 and the opening is 200x400 at (400, 160).
    return QRect(r.left() + r.width() * 4 / 10, top, r.width() / 5, floorTop(r) - top);
}

void drawRoom(QPainter &painter, const QRect &r, const QColor &tone)
{
    // wall, floor and a door opening seen straight on
    painter.fillRect(r, tone.lighter(160));
    const int floorY = floorTop(r);
    QPolygon floor;
    // A trapezoid, wide at the front and an eighth of the width narrower on each side at the back,
    // which gives the room its depth.
    floor << QPoint(r.left(), r.bottom()) << QPoint(r.left() + r.width() / 8, floorY)
          << QPoint(r.right() - r.width() / 8, floorY) << QPoint(r.right(), r.bottom());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 110, 70));
    painter.drawPolygon(floor);
    painter.setBrush(QColor(60, 60, 66));
    painter.drawRect(roomOpening(r));
    painter.setBrush(QColor(255, 250, 220));
    painter.drawRect(QRect(r.left() + r.width() / 10, r.top() + r.height() / 5, r.width() / 5, r.height() / 4));
    painter.drawRect(QRect(r.right() - r.width() * 3 / 10, r.top() + r.height() / 5, r.width() / 5,
                           r.height() / 4));
}

void drawAlbum(QPainter &painter, const QRect &r, const QColor &tone)
{
    QLinearGradient page(r.topLeft(), r.bottomLeft());
    page.setColorAt(0, tone.lighter(130));
    page.setColorAt(1, tone.darker(130));
    painter.fillRect(r, page);
    painter.setPen(QPen(Qt::white, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(r.width() / 12, r.height() / 12, -r.width() / 12, -r.height() / 12));
}

void drawCard(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, Qt::white);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), r.height() / 5), tone);
    painter.setPen(QPen(tone.darker(140), 3));
    for (int i = 0; i < 3; ++i) {
        const int y = r.top() + r.height() * (2 + i) / 7;
        // Each line is an eighth of the width shorter than the one before: on a card 800 wide they
        // start at 80 and end at 500, 400 and 300.
        painter.drawLine(r.left() + r.width() / 10, y, r.left() + r.width() * (5 - i) / 8, y);
    }
}

void drawSnapshot(QPainter &painter, const QRect &r, const QColor &tone)
{
    drawRoom(painter, r, tone);
    painter.setPen(QPen(Qt::white, 8));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the outline, so 8 pixels drawn 4 inside the edge fill exactly the
    // outer 8. `draw` moves the caption in by the same 8; change both together.
    painter.drawRect(r.adjusted(4, 4, -4, -4));
}

} // namespace

QImage SamplePainter::draw(Kind kind, const QSize &size, const QColor &tone, const QString &caption)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined contents, so it is filled before anything is painted.
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect area = image.rect();
    // The painting functions share one painter, and pen, brush and render hints stay set on it;
    // each one sets what it needs before it draws.
    switch (kind) {
    case Door: drawDoor(painter, area, tone); break;
    case Wardrobe: drawWardrobe(painter, area, tone); break;
    case Cabinet: drawCabinet(painter, area, tone); break;
    case Swatch: drawSwatch(painter, area, tone); break;
    case Material: drawMaterial(painter, area, tone); break;
    case Room: drawRoom(painter, area, tone); break;
    case Album: drawAlbum(painter, area, tone); break;
    case Card: drawCard(painter, area, tone); break;
    case Snapshot: drawSnapshot(painter, area, tone); break;
    }
    // a snapshot's white frame is its print border: the caption lies on the picture
    drawCaption(painter, kind == Snapshot ? area.adjusted(8, 8, -8, -8) : area, caption);
    // Ended by hand because the painter would otherwise still be active on the image while the
    // return value is made.
    painter.end();
    return image;
}

QImage SamplePainter::thumbnail(const QImage &picture, int bound)
{
    // The longer side becomes `bound`: 800x600 with 200 gives 200x150. A smaller picture is
    // enlarged, so 100x50 becomes 200x100.
    return picture.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

namespace {

QPolygonF fractions(const QPolygonF &pixels, const QSize &size)
{
    QPolygonF outline;
    // Fractions fit the picture at any scale, its thumbnail included. Both sides of `size` must be
    // above zero, as they are the divisors.
    for (const QPointF &point : pixels)
        outline << QPointF(point.x() / size.width(), point.y() / size.height());
    return outline;
}

QPolygonF rectOutline(const QRect &rect, const QSize &size)
{
    // `QRect::right()` and `bottom()` name the last pixel, one short of the edge. Going through
    // QRectF gives the true edge, so a rectangle as wide as the picture ends at 1.0 and not at
    // 399/400.
    const QRectF exact(rect.left(), rect.top(), rect.width(), rect.height());
    return fractions(QPolygonF() << exact.topLeft() << exact.topRight() << exact.bottomRight() << exact.bottomLeft(),
                     size);
}

// A ring between two rectangles as one outline: round the outer one, over
// to the inner one and round it the other way, so the inside stays out.
QPolygonF ringOutline(const QRect &outer, const QRect &inner, const QSize &size)
{
    const QRectF o(outer.left(), outer.top(), outer.width(), outer.height());
    const QRectF i(inner.left(), inner.top(), inner.width(), inner.height());
    // Closing the outline runs back along the line that joined the two rings, so that line
    // encloses nothing. With the rings in opposite directions the inside stays out under both the
    // odd-even and the winding fill rule.
    return fractions(QPolygonF() << o.topLeft() << o.topRight() << o.bottomRight() << o.bottomLeft() << o.topLeft()
                                 << i.topLeft() << i.bottomLeft() << i.bottomRight() << i.topRight() << i.topLeft(),
                     size);
}

} // namespace

QList<SamplePainter::Area> SamplePainter::areas(Kind kind, const QSize &size)
{
    // Starts at (0, 0) like the image's own rectangle in `draw`, so the helpers return the same
    // pixels for the same size.
    const QRect r(QPoint(0, 0), size);
    QList<Area> parts;
    switch (kind) {
    case Door: {
        const QRect leaf = doorLeaf(r);
        const QRect upper = upperPanel(leaf);
        const QRect lower = lowerPanel(leaf);
        // The frame's hole is the rectangle around both panels, so the strip between them belongs
        // to none of the three parts.
        parts << Area { QStringLiteral("上门板"), rectOutline(upper, size) }
              << Area { QStringLiteral("下门板"), rectOutline(lower, size) }
              << Area { QStringLiteral("门框"), ringOutline(leaf, upper.united(lower), size) };
        break;
    }
    case Wardrobe: {
        const QRect body = wardrobeBody(r);
        const char *const names[kWardrobeDoors] = { "左门", "中门", "右门" };
        for (int i = 0; i < kWardrobeDoors; ++i) {
            const int left = body.left() + body.width() * i / kWardrobeDoors;
            // The right edge is computed as the next door's left edge, which leaves no gap: a body
            // 100 wide gives doors of 33, 33 and 34.
            const int right = body.left() + body.width() * (i + 1) / kWardrobeDoors;
            parts << Area { QString::fromUtf8(names[i]),
                            rectOutline(QRect(left, body.top(), right - left, body.height()), size) };
        }
        break;
    }
    case Cabinet: {
        const QRect lower = lowerCabinet(r);
        parts << Area { QStringLiteral("吊柜"), rectOutline(upperCabinet(r), size) }
              << Area { QStringLiteral("地柜"), rectOutline(lower, size) }
              << Area { QStringLiteral("台面"), rectOutline(worktop(lower), size) };
        break;
    }
    case Room:
        // no name: the matching window puts the chosen product only into
        // areas without one (a named area takes that group's material)
        parts << Area { QString(), rectOutline(roomOpening(r), size) };
        break;
    // A snapshot ends here too: it is painted as a room but offers no opening for a product.
    default:
        break;
    }
    return parts;
}
