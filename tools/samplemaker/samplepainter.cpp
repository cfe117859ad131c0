#include "samplepainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

void drawCaption(QPainter &painter, const QRect &area, const QString &caption)
{
    if (caption.isEmpty())
        return;
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(qMax(12, area.height() / 14));
    font.setBold(true);
    painter.setFont(font);
    const QRect band(area.left(), area.bottom() - area.height() / 7, area.width(), area.height() / 7);
    painter.fillRect(band, QColor(0, 0, 0, 120));
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, caption);
}

void drawDoor(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, QColor(236, 232, 224));
    const QRect leaf = r.adjusted(r.width() / 6, r.height() / 14, -r.width() / 6, -r.height() / 5);
    painter.setPen(QPen(tone.darker(160), 6));
    painter.setBrush(tone);
    painter.drawRect(leaf);
    painter.setPen(QPen(tone.darker(130), 4));
    painter.setBrush(Qt::NoBrush);
    const int inset = leaf.width() / 8;
    painter.drawRect(QRect(leaf.left() + inset, leaf.top() + inset, leaf.width() - 2 * inset,
                           leaf.height() / 2 - inset));
    painter.drawRect(QRect(leaf.left() + inset, leaf.center().y() + inset / 2, leaf.width() - 2 * inset,
                           leaf.height() / 2 - 2 * inset));
    painter.setBrush(QColor(200, 170, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(leaf.right() - inset / 2 - 6, leaf.center().y()), 9, 9);
}

void drawWardrobe(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, QColor(240, 238, 234));
    const QRect body = r.adjusted(r.width() / 10, r.height() / 12, -r.width() / 10, -r.height() / 5);
    painter.setPen(QPen(tone.darker(170), 5));
    painter.setBrush(tone);
    painter.drawRect(body);
    const int doors = 3;
    for (int i = 1; i < doors; ++i) {
        const int x = body.left() + body.width() * i / doors;
        painter.drawLine(x, body.top(), x, body.bottom());
    }
    painter.setPen(QPen(tone.lighter(140), 3));
    for (int i = 0; i < doors; ++i) {
        const int x = body.left() + body.width() * i / doors + body.width() / doors / 2;
        painter.drawLine(x, body.center().y() - 30, x, body.center().y() + 30);
    }
}

void drawCabinet(QPainter &painter, const QRect &r, const QColor &tone)
{
    painter.fillRect(r, QColor(246, 244, 240));
    const QRect upper(r.left() + r.width() / 10, r.top() + r.height() / 10, r.width() * 8 / 10, r.height() / 4);
    const QRect lower(r.left() + r.width() / 10, r.top() + r.height() / 2, r.width() * 8 / 10, r.height() / 3);
    painter.setPen(QPen(tone.darker(160), 4));
    painter.setBrush(tone.lighter(115));
    painter.drawRect(upper);
    painter.setBrush(tone);
    painter.drawRect(lower);
    painter.fillRect(QRect(lower.left() - 8, lower.top() - 14, lower.width() + 16, 14), QColor(90, 90, 96));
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
        const qreal y = r.top() + r.height() * (i + 0.5) / 18.0;
        grain.moveTo(r.left(), y);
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
    const int step = qMax(8, r.width() / 8);
    for (int x = r.left() - r.height(); x < r.right(); x += step)
        painter.drawLine(x, r.bottom(), x + r.height(), r.top());
}

void drawRoom(QPainter &painter, const QRect &r, const QColor &tone)
{
    // wall, floor and a door opening seen straight on
    painter.fillRect(r, tone.lighter(160));
    const int floorTop = r.top() + r.height() * 7 / 10;
    QPolygon floor;
    floor << QPoint(r.left(), r.bottom()) << QPoint(r.left() + r.width() / 8, floorTop)
          << QPoint(r.right() - r.width() / 8, floorTop) << QPoint(r.right(), r.bottom());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 110, 70));
    painter.drawPolygon(floor);
    painter.setBrush(QColor(60, 60, 66));
    const QRect opening(r.left() + r.width() * 4 / 10, r.top() + r.height() * 2 / 10, r.width() / 5,
                        floorTop - (r.top() + r.height() * 2 / 10));
    painter.drawRect(opening);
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
        painter.drawLine(r.left() + r.width() / 10, y, r.left() + r.width() * (5 - i) / 8, y);
    }
}

void drawSnapshot(QPainter &painter, const QRect &r, const QColor &tone)
{
    drawRoom(painter, r, tone);
    painter.setPen(QPen(Qt::white, 8));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(4, 4, -4, -4));
}

} // namespace

QImage SamplePainter::draw(Kind kind, const QSize &size, const QColor &tone, const QString &caption)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect area = image.rect();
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
    drawCaption(painter, area, caption);
    painter.end();
    return image;
}

QImage SamplePainter::thumbnail(const QImage &picture, int bound)
{
    return picture.scaled(bound, bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
