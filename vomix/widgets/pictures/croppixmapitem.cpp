/*
 * Paints the photo with its finished cuts whited out and the surroundings of the current frame
 * shaded. changePath feeds in the frame while it is drawn, keepCutPath or clearCutPath ends it,
 * and setPicture starts afresh.
 */
#include "croppixmapitem.h"

#include <QPainter>

CropPixmapItem::CropPixmapItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
}

void CropPixmapItem::setPicture(const QPixmap &photo)
{
    prepareGeometryChange();
    m_photo = photo;
    m_cutPaths.clear();
    m_path = QPainterPath();
    m_active = false;
    update();
}

void CropPixmapItem::clearCutPath()
{
    m_path = QPainterPath();
    m_active = false;
    update();
}

void CropPixmapItem::keepCutPath()
{
    m_cutPaths.append(m_path);
    m_path = QPainterPath();
    m_active = false;
    update();
}

void CropPixmapItem::changePath(const QPainterPath &path)
{
    m_path = path;
    m_active = true;
    update();
}

QRectF CropPixmapItem::boundingRect() const
{
    return QRectF(0, 0, m_photo.width(), m_photo.height());
}

void CropPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->drawPixmap(0, 0, m_photo);
    for (const QPainterPath &cut : qAsConst(m_cutPaths))
        painter->fillPath(cut, QColor(255, 255, 255, 255));

    if (m_active) {
        QPainterPath outside;
        outside.addRect(boundingRect());
        outside.addPath(m_path);
        // The photo's rectangle covers each of its points once and the frame covers its inside a
        // second time; odd-even filling leaves the twice-covered part unshaded.
        outside.setFillRule(Qt::OddEvenFill);
        painter->fillPath(outside, QColor(40, 40, 40, 150));
    }
}
