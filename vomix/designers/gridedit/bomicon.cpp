/*
 * Fits the picture into 60 x 50 with integer arithmetic and paints the check mark last, so that it
 * lies over the picture; the icon function wraps the same pixmap.
 */
#include "bomicon.h"

#include <QImage>
#include <QPainter>

QPixmap bomPixmap(const QString &path, bool marked)
{
    QPixmap pixmap(60, 50);
    pixmap.fill(QColor(240, 240, 240));
    const QImage picture(path);
    const int w = picture.width();
    const int h = picture.height();
    if (w == 0 || h == 0)
        return QPixmap();
    QRect target;
    if (h > w) {
        // A 100 x 200 picture becomes 25 wide, so left is 17 and the target spans x 17 to 42.
        const int left = (60 - (w * 50) / h) / 2;
        target = QRect(QPoint(left, 0), QPoint(59 - left, 49));
    } else {
        const int top = (50 - (h * 60) / w) / 2;
        target = QRect(QPoint(0, top), QPoint(59, 49 - top));
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    if (marked)
        painter.drawPixmap(QRect(0, 0, 60, 50), QPixmap(QStringLiteral(":/images/hook.png")));
    return pixmap;
}

QIcon bomIcon(const QString &path, bool marked)
{
    const QPixmap pixmap = bomPixmap(path, marked);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}
