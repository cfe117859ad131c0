/*
 * Paints a cell in layers: the white card, the picture through FittedThumbDelegate, then badge,
 * mark and text on top. The values come from the CaseLoadView roles of the index, and the cached
 * file's size decides how much room the address gets. Setting the edit flag repaints nothing by
 * itself, so the view has to update its viewport afterwards.
 */
#include "clientdelegate.h"

#include "caseloadview.h"
#include "fittedthumbdelegate.h"
#include "photomanager.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

ClientDelegate::ClientDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize ClientDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(350, 350);
}

void ClientDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int x = option.rect.x();
    const int y = option.rect.y();
    const int width = option.rect.width() - 40;
    const int height = option.rect.height();
    painter->save();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The item's text is its creation time; it is cleared so that only the icon goes to the
    // picture drawing.
    opt.text.clear();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::gray, 2));
    painter->setFont(QFont(QStringLiteral("微软雅黑"), 10));

    painter->translate(x + 20, y + 5);
    // The corners are relative to the shifted origin: a cell at y 0 starts its card 5 pixels down,
    // any other at the cell's own top edge.
    const QRect card(QPoint(0, y == 0 ? 0 : -5), QPoint(width - 1, height - 11));
    painter->drawRect(card);
    painter->fillRect(card, Qt::white);

    // drawItem() gets the cell's rectangle in view coordinates, so the card's offset must come off
    // first and is put back afterwards.
    painter->resetTransform();
    painter->translate(0, 5);
    // the case's picture whole and in its own colours, a chosen one framed
    FittedThumbDelegate::drawItem(painter, opt);
    painter->resetTransform();
    painter->translate(x + 20, y + 5);

    // An item with this id shows no badge, mark or text; the early return still has to balance
    // save() with restore().
    if (index.data(CaseLoadView::IdRole).toString() == QLatin1String("-10000")) {
        painter->restore();
        return;
    }
    const int hide = index.data(CaseLoadView::HideRole).toInt();
    const int views = index.data(CaseLoadView::ViewTimesRole).toInt();
    const int pid = index.data(CaseLoadView::PidRole).toInt();
    const QSize picture = QImageReader(PhotoManager::cachePathForUrl(index.data(CaseLoadView::LocalFileRole).toString())).size();
    int shown = 0;
    // Estimates the drawn width: 290 for a landscape picture, otherwise scaled to a height of 270,
    // so 600 x 900 gives 180.
    if (picture.isValid() && picture.height() > 0)
        shown = picture.width() > picture.height() ? 290 : picture.width() * 270 / picture.height();

    painter->setPen(Qt::white);
    if (m_editMode) {
        QPainterPath badge;
        const QRect badgeRect(width - 60, height - 60, 50, 20);
        badge.addRoundedRect(badgeRect, 5, 5);
        painter->fillPath(badge, hide != 0 ? QColor(64, 64, 64) : QColor(57, 125, 9));
        painter->drawText(badgeRect, Qt::AlignCenter, hide != 0 ? tr("未公开") : tr("公开"));
    }
    const QRect mark(width - 25, 0, 25, 25);
    // A case not yet viewed takes the corner first, so the link mark shows only once the view
    // count is above or below zero.
    if (views == 0) {
        QPainterPath circle;
        circle.addEllipse(mark);
        painter->fillPath(circle, Qt::red);
        painter->drawText(mark, Qt::AlignCenter, tr("新"));
    } else if (pid != 0) {
        painter->drawPixmap(mark, QPixmap(QStringLiteral(":images/link.png")));
    }

    // a dark grey: the named grey hardly shows on the white card
    painter->setPen(QColor(102, 102, 102));
    QString address = index.data(CaseLoadView::AddressRole).toString();
    const QString date = index.data(CaseLoadView::CreateTimeRole).toString().section(QLatin1Char(' '), 0, 0);
    if (painter->fontMetrics().horizontalAdvance(address) > shown / 2 - 10)
        address = address.left(10) + QStringLiteral("...");
    painter->drawText(QRect(10, height - 40, width / 2 - 10, 20), Qt::AlignLeft | Qt::AlignVCenter, address);
    // The box starts at the card's middle: with width 310 and shown 290 that is 10 + 145 = 155,
    // and it ends at 300.
    painter->drawText(QRect((width - shown) / 2 + shown / 2, height - 40, width / 2 - 10, 20),
                      Qt::AlignRight | Qt::AlignVCenter, date);
    painter->restore();
}
