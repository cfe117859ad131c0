/*
 * Works out the rectangle a picture is scaled into for a box of another shape, and draws it there.
 * The two size rules share one guard and one centring step and differ only in the aspect mode, so
 * a change to either reaches the draw functions built on it.
 */
#include "picturebox.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

QRect centred(const QSize &size, const QRect &box)
{
    QRect target(QPoint(0, 0), size);
    target.moveCenter(box.center());
    return target;
}

} // namespace

QRect PictureBox::fitted(const QSize &picture, const QRect &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return QRect();
    // 400x200 in a 100x100 box at 0,0 becomes 100x50 with its top at y 25.
    return centred(picture.scaled(box.size(), Qt::KeepAspectRatio), box);
}

QRect PictureBox::filled(const QSize &picture, const QRect &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return QRect();
    // The same picture becomes 200x100, from x -50 to 149: the result may reach outside the box.
    return centred(picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding), box);
}

QPixmap PictureBox::filledPixmap(const QPixmap &picture, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return picture;
    const QPixmap scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                       size.height());
}

void PictureBox::drawFitted(QPainter *painter, const QRect &box, const QImage &picture)
{
    const QRect target = fitted(picture.size(), box);
    // Also skips a picture so flat that a side rounds to nothing: 1000x1 in 100x100 gives 100x0.
    if (!target.isEmpty())
        painter->drawImage(target, picture);
}

void PictureBox::drawFitted(QPainter *painter, const QRect &box, const QPixmap &picture)
{
    const QRect target = fitted(picture.size(), box);
    if (!target.isEmpty())
        painter->drawPixmap(target, picture);
}

void PictureBox::drawFilled(QPainter *painter, const QRect &box, const QImage &picture)
{
    const QRect target = filled(picture.size(), box);
    if (target.isEmpty())
        return;
    painter->save();
    // Intersecting keeps a clip the painter already has.
    painter->setClipRect(box, Qt::IntersectClip);
    painter->drawImage(target, picture);
    painter->restore();
}

void PictureBox::drawFilled(QPainter *painter, const QRect &box, const QPixmap &picture)
{
    const QRect target = filled(picture.size(), box);
    if (target.isEmpty())
        return;
    painter->save();
    painter->setClipRect(box, Qt::IntersectClip);
    painter->drawPixmap(target, picture);
    painter->restore();
}
