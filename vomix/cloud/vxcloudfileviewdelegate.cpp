/*
 * Draws one drive file as a card, working from the index's data roles and the view's style option.
 * The layers go down in order: background, picture or stock image, the name, time and state texts,
 * and last the selection mark, so a later one covers an earlier one. Positions are counted from
 * the edges of the tile's rectangle.
 */
#include "vxcloudfileviewdelegate.h"

#include "filehelpers.h"
#include "picturebox.h"

#include <QListView>
#include <QPainter>

// The view becomes the parent, so the delegate is destroyed with it. The pixmaps are loaded once
// here and reused for each tile painted.
VXCloudFileViewDelegate::VXCloudFileViewDelegate(QListView *view)
    : QStyledItemDelegate(view)
    , m_background(QStringLiteral(":/images/cloud_file_bg_normal.png"))
    , m_backgroundHover(QStringLiteral(":/images/cloud_file_bg_hover.png"))
    , m_office(QStringLiteral(":/images/cloud_file_office.jpg"))
    , m_image(QStringLiteral(":/images/cloud_file_image.jpg"))
    , m_video(QStringLiteral(":/images/cloud_file_video.jpg"))
    , m_other(QStringLiteral(":/images/cloud_file_other.jpg"))
    , m_selected(QStringLiteral(":/images/album/delSel.png"))
{
}

QSize VXCloudFileViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // paint counts on this size: a width of 368 leaves 18 on each side of the 332 wide picture
    // box.
    return QSize(368, 358);
}

void VXCloudFileViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->drawPixmap(r, (option.state & QStyle::State_MouseOver) ? m_backgroundHover : m_background);
    painter->restore();

    const QString name = index.data(Qt::DisplayRole).toString();
    // An empty or unreadable path gives a null pixmap, and a picture file then falls back to the
    // stock image.
    const QPixmap cached(index.data(Qt::UserRole + 5).toString());
    const QString created = index.data(Qt::UserRole + 6).toString();
    const int state = index.data(Qt::UserRole + 7).toInt();

    QPixmap thumbnail;
    switch (fileTypeIcon(name)) {
    case DocumentFile:
        thumbnail = m_office;
        break;
    case PictureFile:
        if (!cached.isNull()) {
            // the whole picture in its own shape, in the card's picture box
            const QRect box(r.left() + (r.width() - 332) / 2, r.top() + 22, 332, 249);
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            PictureBox::drawFitted(painter, box, cached);
            painter->restore();
        } else {
            thumbnail = m_image;
        }
        break;
    case VideoFile:
        thumbnail = m_video;
        break;
    default:
        thumbnail = m_other;
        break;
    }
    // Still null when the cached picture was drawn above, so no stock image covers it.
    if (!thumbnail.isNull()) {
        painter->save();
        // QRect::right() is left + width - 1, hence the + 1: a 332 wide image in a 368 wide tile
        // at 0 starts at (367 - 332 + 1) * 0.5 = 18.
        const int left = int((r.right() - r.left() - thumbnail.width() + 1) * 0.5 + r.left());
        painter->drawPixmap(left, r.top() + 22, thumbnail);
        painter->restore();
    }

    painter->save();
    painter->drawText(QPoint(r.left() + 18, r.bottom() - 60), name);
    painter->restore();

    painter->save();
    // a dark grey: the named grey hardly shows on the card's grey foot
    painter->setPen(QColor(85, 85, 85));
    painter->drawText(QRect(QPoint(r.left() + 18, r.bottom() - 55), QPoint(r.right() + 18, r.bottom() - 36)),
                      Qt::AlignLeft, created);
    // Stays empty for states other than 1 and 2, so the line then shows the time alone.
    QString stateText;
    if (state == 1)
        stateText = tr("下载中");
    else if (state == 2)
        stateText = tr("未下载");
    painter->drawText(QRect(QPoint(r.left(), r.bottom() - 55), QPoint(r.right() - 18, r.bottom() - 36)),
                      Qt::AlignRight, stateText);
    painter->restore();

    if (option.state & QStyle::State_Selected) {
        painter->save();
        // Centres the 64 x 65 mark: in a 368 x 358 tile at 0,0 it starts at 152,146, the half
        // pixel being cut off.
        painter->drawPixmap(QRect(int(r.left() + r.width() * 0.5 - 32), int(r.top() + r.height() * 0.5 - 32.5), 64, 65),
                            m_selected);
        painter->restore();
    }
}
