#ifndef PICTUREBOX_H
#define PICTUREBOX_H

#include <QRect>

class QImage;
class QPainter;
class QPixmap;

// Where a picture goes in a box of another shape. Lists, cards and strips
// draw through it, so no picture is drawn wider or taller than it is.
class PictureBox
{
public:
    // The whole picture, as large as the box holds it, in the box's middle.
    static QRect fitted(const QSize &picture, const QRect &box);
    // The box filled, the picture's middle shown; what overhangs is cut.
    static QRect filled(const QSize &picture, const QRect &box);

    // `picture` made `size` large by filling: its middle, at its own shape.
    static QPixmap filledPixmap(const QPixmap &picture, const QSize &size);

    static void drawFitted(QPainter *painter, const QRect &box, const QImage &picture);
    static void drawFitted(QPainter *painter, const QRect &box, const QPixmap &picture);
    static void drawFilled(QPainter *painter, const QRect &box, const QImage &picture);
    static void drawFilled(QPainter *painter, const QRect &box, const QPixmap &picture);
};

#endif // PICTUREBOX_H
