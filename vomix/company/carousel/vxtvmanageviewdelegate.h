#ifndef VXTVMANAGEVIEWDELEGATE_H
#define VXTVMANAGEVIEWDELEGATE_H

#include "tvthumbnailcache.h"

#include <QImage>
#include <QModelIndex>
#include <QStyledItemDelegate>

// Draws a management entry: thumbnail, type badge, tick, hover frame, name.
class VXTVManageViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXTVManageViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setHovered(const QModelIndex &index);
    QSharedPointer<TVThumbnailCache> cache() const { return m_cache; }

private:
    int m_hoveredRow = -1;
    int m_hoveredColumn = -1;
    QSharedPointer<TVThumbnailCache> m_cache;
    QImage m_tick;
};

#endif // VXTVMANAGEVIEWDELEGATE_H
