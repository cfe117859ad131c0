/*
 * Paints a synthetic picture whose pixels depend only on size and seed.
 */
#include "benchpictures.h"

#include <QColor>
#include <QPainter>
#include <QPen>

QImage BenchTools::texturedPicture(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((seed * 29) % 360, 120, 200));
    // The stripes take the opposite hue: seed 10 fills at 290 and draws at 110.
    painter.setPen(QPen(QColor::fromHsv((seed * 29 + 180) % 360, 200, 120), 7));
    for (int x = 0; x < size.width(); x += 40)
        painter.drawLine(x, 0, x + 300, size.height());
    return image;
}
