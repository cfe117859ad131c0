/*
 * Paints one cell of the picker strip: the thumbnail on top, the name below, and a frame when the
 * cell is the highlighted one. Images come from the cache by row number, so its order must match
 * the model's. The highlight is a single row and column, whether the mouse or the viewer set it
 * last.
 */
#include "vxtvselectviewdelegate.h"

#include "picturebox.h"
#include "vxtvshow.h"

#include <QPainter>

VXTVSelectViewDelegate::VXTVSelectViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cache(QSharedPointer<TVThumbnailCache>::create())
{
}

void VXTVSelectViewDelegate::setHovered(const QModelIndex &index)
{
    // An invalid index yields -1 and -1, which clears the highlight.
    m_hoveredRow = index.row();
    m_hoveredColumn = index.column();
}

void VXTVSelectViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QRect rect = option.rect;
    // the name's line is as high as its font; the picture keeps its shape
    const int nameHeight = qMax(15, option.fontMetrics.height() + 2);
    // A 130 by 100 cell with a font 14 pixels high keeps 16 for the name and 84 for the picture;
    // the inset of 10 then leaves 110 by 64 to draw in.
    const QRect pictureArea = rect.adjusted(0, 0, 0, -nameHeight);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    PictureBox::drawFitted(painter, pictureArea.adjusted(10, 10, -10, -10), m_cache->image(index.row()));
    painter->restore();
    if (index.row() == m_hoveredRow && index.column() == m_hoveredColumn)
        VXTVShow::drawChosenFrame(painter, rect);
    // the strip lies over the show's dark background
    painter->save();
    painter->setPen(Qt::white);
    const QRect nameBox(rect.left() + 2, pictureArea.bottom() + 1, rect.width() - 4, nameHeight);
    painter->drawText(nameBox, Qt::AlignCenter,
                      option.fontMetrics.elidedText(index.data(TVThumbnailCache::NameRole).toString(),
                                                    Qt::ElideRight, nameBox.width()));
    painter->restore();
}

QSize VXTVSelectViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QVariant size = index.data(TVThumbnailCache::SizeRole);
    return size.isValid() ? size.toSize() : QSize(-1, -1);
}
