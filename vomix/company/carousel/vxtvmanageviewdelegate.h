/*
 * Declares the delegate that paints the management grid; the view hands it the hovered index and
 * fills its cache before the cells are painted.
 */
#ifndef VXTVMANAGEVIEWDELEGATE_H
#define VXTVMANAGEVIEWDELEGATE_H

#include "tvthumbnailcache.h"

#include <QModelIndex>
#include <QStyledItemDelegate>

// Draws a management entry: thumbnail, type badge, tick, frame, name.
class VXTVManageViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXTVManageViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setHovered(const QModelIndex &index);
    // The view fills this same object, so paint finds the new thumbnails without being told.
    QSharedPointer<TVThumbnailCache> cache() const { return m_cache; }

private:
    static void drawTick(QPainter *painter, const QRect &box);

    // Until an entry is hovered, -1 matches no real row.
    int m_hoveredRow = -1;
    int m_hoveredColumn = -1;
    QSharedPointer<TVThumbnailCache> m_cache;
};

#endif // VXTVMANAGEVIEWDELEGATE_H
