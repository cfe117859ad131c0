/*
 * Measures and paints one room as a card: picture on top, name band below, frame around the edge.
 * sizeHint and paint both take the picture's size from pictureSize, so the height reserved fits
 * what is drawn. The column width and the hovered row come from the view given to setRoomView.
 */
#include "roomdelegate.h"

#include "htmldelegate.h"
#include "roommodel.h"
#include "roomview.h"

#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

RoomDelegate::RoomDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void RoomDelegate::setRoomView(RoomView *view)
{
    m_view = view;
}

// Fits the picture into the box without distortion, enlarging small ones: 300 x 200 in a box 150
// wide becomes 150 x 100, if PictureHeight allows 100. The lower limit of 1 keeps the box valid on
// a very narrow card.
QSize RoomDelegate::pictureSize(const QPixmap &picture, int cardWidth)
{
    const int boxWidth = qMax(1, cardWidth - HtmlDelegate::LeftMargin - HtmlDelegate::RightMargin);
    if (picture.isNull())
        return QSize(boxWidth, HtmlDelegate::PictureHeight);
    return picture.size().scaled(boxWidth, HtmlDelegate::PictureHeight, Qt::KeepAspectRatio);
}

int RoomDelegate::cardHeight(const QPixmap &picture, int cardWidth)
{
    return HtmlDelegate::TopMargin + pictureSize(picture, cardWidth).height() + NameBandHeight + BottomMargin;
}

QSize RoomDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Without a view there is no column width to work from, so an invalid size is returned.
    if (!m_view)
        return QSize(-1, -1);
    // the columns the list really has room for: fewer made upscaled cards
    const int width = HtmlDelegate::columnWidth(m_view);
    return QSize(width, cardHeight(index.data(RoomModel::PixmapRole).value<QPixmap>(), width));
}

void RoomDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // the chosen card is tinted as the product library tints its own
    painter->fillRect(r, (option.state & QStyle::State_Selected) ? ChosenColour : QColor(Qt::white));

    const QPixmap picture = index.data(RoomModel::PixmapRole).value<QPixmap>();
    const QSize scaled = pictureSize(picture, r.width());
    if (!picture.isNull()) {
        const int boxWidth = r.width() - HtmlDelegate::LeftMargin - HtmlDelegate::RightMargin;
        // Centres the picture in the box: 120 wide in a box of 150 starts 75 - 60 = 15 after the
        // left margin.
        const int x = int(r.left() + HtmlDelegate::LeftMargin + boxWidth / 2.0 - scaled.width() / 2.0);
        painter->drawPixmap(QRect(QPoint(x, r.top() + HtmlDelegate::TopMargin), scaled), picture);
    }

    painter->setPen(Qt::black);
    // The same sum as in cardHeight, which leaves BottomMargin free under the band. A missing
    // picture still takes up its box, so the name keeps its place.
    const int nameTop = r.top() + HtmlDelegate::TopMargin + scaled.height();
    painter->drawText(QRect(r.left(), nameTop, r.width(), NameBandHeight), Qt::AlignCenter,
                      index.data(RoomModel::ShortNameRole).toString());

    // The frame stays inside the card: the list repaints a card's own
    // rectangle only, so a shadow drawn into the gaps was left there in
    // broken pieces, its corners as stray dots.
    const bool hovered = m_view && m_view->hoverRow() == index.row() && m_view->hoverRow() >= 0;
    const int width = hovered ? HoverFrameWidth : 1;
    // Off again, so the thin edges are filled as whole pixels.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(QRect(r.left(), r.top(), r.width(), width), hovered ? HoverFrameColour : FrameColour);
    // QRect::bottom() is the last row inside, hence the + 1: on a card of rows 0 to 99 a frame of
    // 3 starts at 97 and covers 97 to 99.
    painter->fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width),
                      hovered ? HoverFrameColour : FrameColour);
    painter->fillRect(QRect(r.left(), r.top(), width, r.height()), hovered ? HoverFrameColour : FrameColour);
    painter->fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()),
                      hovered ? HoverFrameColour : FrameColour);
    painter->restore();
}
