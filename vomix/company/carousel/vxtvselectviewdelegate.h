#ifndef VXTVSELECTVIEWDELEGATE_H
#define VXTVSELECTVIEWDELEGATE_H

#include "tvthumbnailcache.h"

#include <QModelIndex>
#include <QStyledItemDelegate>

// Draws a picker entry: its thumbnail, the highlight frame and its name. The
// highlight is on the entry the mouse entered last or, once the viewer
// moves on, on the entry shown.
class VXTVSelectViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXTVSelectViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setHovered(const QModelIndex &index);
    int hoveredRow() const { return m_hoveredRow; }
    QSharedPointer<TVThumbnailCache> cache() const { return m_cache; }

private:
    int m_hoveredRow = -1;
    int m_hoveredColumn = -1;
    QSharedPointer<TVThumbnailCache> m_cache;
};

#endif // VXTVSELECTVIEWDELEGATE_H
