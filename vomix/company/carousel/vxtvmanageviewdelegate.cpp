/*
 * Paints one grid cell from the model's roles and the shared thumbnail cache. The cell is split
 * into a picture area and a name line; badge and tick are laid over the picture, and the frame
 * goes round both. The hovered cell is set from outside and is only compared here, so the view has
 * to repaint after changing it.
 */
#include "vxtvmanageviewdelegate.h"

#include "picturebox.h"
#include "tickmark.h"
#include "vxtvshow.h"

#include <QPainter>

VXTVManageViewDelegate::VXTVManageViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cache(QSharedPointer<TVThumbnailCache>::create())
{
}

void VXTVManageViewDelegate::setHovered(const QModelIndex &index)
{
    // Plain numbers do not go stale as a kept index would. An invalid index gives -1 for both,
    // which matches no cell.
    m_hoveredRow = index.row();
    m_hoveredColumn = index.column();
}

void VXTVManageViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QRect rect = option.rect;
    // A font 14 pixels high gives max(20, 16) = 20, one of 24 gives 26.
    const int nameHeight = qMax(20, option.fontMetrics.height() + 2);
    const QRect pictureArea = rect.adjusted(0, 0, 0, -nameHeight);
    painter->save();
    // thumbnails are fetched small and shown large: nearest-pixel scaling
    // turns them into blocks
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is looked up by row number, so cache and model must keep the same order.
    PictureBox::drawFitted(painter, pictureArea, m_cache->image(index.row()));
    painter->restore();

    painter->save();
    // In a 200 by 180 cell at 0,0 with a 20 pixel name line, right() is 199 and bottom() is 159,
    // so the badge starts at 159,134.
    const QRect badge(pictureArea.right() - 40, pictureArea.bottom() - 25, 40, 25);
    // dark enough that its white caption reads on it
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 100, 180));
    painter->drawRect(badge);
    painter->setPen(Qt::white);
    const int type = index.data(TVThumbnailCache::TypeRole).toInt();
    painter->drawText(badge, Qt::AlignCenter, type == 3 ? tr("视频") : tr("图片"));
    painter->restore();

    const bool ticked = index.data(TVThumbnailCache::FlagRole).toBool();
    if (ticked) {
        // in the top corner, clear of the type badge below
        const int side = 24;
        drawTick(painter, QRect(pictureArea.right() - side - 5, pictureArea.top() + 5, side, side));
    }
    // a card pointed at and a ticked card share the one frame round the card
    if (ticked || (index.row() == m_hoveredRow && index.column() == m_hoveredColumn))
        VXTVShow::drawChosenFrame(painter, rect);
    painter->save();
    // QRect's bottom() is the last row inside the area, so the name starts one below it.
    const QRect nameBox(rect.left() + 2, pictureArea.bottom() + 1, rect.width() - 4, nameHeight);
    painter->drawText(nameBox, Qt::AlignCenter,
                      option.fontMetrics.elidedText(index.data(TVThumbnailCache::NameRole).toString(),
                                                    Qt::ElideRight, nameBox.width()));
    painter->restore();
}

void VXTVManageViewDelegate::drawTick(QPainter *painter, const QRect &box)
{
    TickMark::draw(painter, box, QColor(254, 69, 0));
}

QSize VXTVManageViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QVariant size = index.data(TVThumbnailCache::SizeRole);
    return size.isValid() ? size.toSize() : QSize(-1, -1);
}
