#include "roomdelegate.h"

#include "htmldelegate.h"
#include "roommodel.h"
#include "roomview.h"

#include <QPainter>
#include <QScrollBar>

RoomDelegate::RoomDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void RoomDelegate::setRoomView(RoomView *view)
{
    m_view = view;
    delete m_cards;
    m_cards = view ? new HtmlDelegate(view) : nullptr;
}

QSize RoomDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    if (!m_view)
        return QSize(-1, -1);
    // the columns the list really has room for: fewer made upscaled cards
    return QSize(HtmlDelegate::columnWidth(m_view), HtmlDelegate::CardHeight);
}

void RoomDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->fillRect(r, Qt::white);

    const QPixmap picture = index.data(RoomModel::PixmapRole).value<QPixmap>();
    if (!picture.isNull()) {
        const int boxWidth = r.width() - HtmlDelegate::LeftMargin - HtmlDelegate::RightMargin;
        const QSize scaled = picture.size().scaled(boxWidth, HtmlDelegate::PictureHeight, Qt::KeepAspectRatio);
        const int x = int(r.left() + HtmlDelegate::LeftMargin + boxWidth / 2.0 - scaled.width() / 2.0);
        painter->drawPixmap(QRect(QPoint(x, r.top() + HtmlDelegate::TopMargin), scaled), picture);
    }

    painter->setPen(Qt::black);
    painter->drawText(QRect(r.left(), r.top() + NameBandTop, r.width(), NameBandHeight), Qt::AlignCenter,
                      index.data(RoomModel::ShortNameRole).toString());

    if (m_cards) {
        const bool hovered = m_view && m_view->hoverRow() == index.row() && m_view->hoverRow() >= 0;
        m_cards->drawShadow(painter, r, hovered ? QStringLiteral("highlight") : QStringLiteral("normal"),
                            hovered ? 10 : 3);
    }
    painter->restore();
}
