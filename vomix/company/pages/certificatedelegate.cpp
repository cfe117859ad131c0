/*
 * Paints a tile in two layers, the background for the pointer state and over it the item's
 * picture, centred and scaled with its proportions kept.
 */
#include "certificatedelegate.h"

#include <QPainter>

CertificateDelegate::CertificateDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_normal(QStringLiteral(":/images/cloud/cloud_file_bg_normal.png"))
    , m_hover(QStringLiteral(":/images/cloud/cloud_file_bg_hover.png"))
{
}

void CertificateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QRect rect = option.rect;
    painter->drawPixmap(rect, (option.state & QStyle::State_MouseOver) ? m_hover : m_normal);
    // Qt::UserRole + 3 is Certificate::PixmapRole; the two have to change together.
    const QPixmap picture = index.data(Qt::UserRole + 3).value<QPixmap>();
    if (picture.isNull())
        return;
    // A 170 by 125 tile leaves 150 by 105 inside the margins, so a 200 by 140 picture is drawn at
    // 150 by 105.
    const QPixmap fitted = picture.scaled(rect.width() - 2 * m_margin, rect.height() - 2 * m_margin,
                                          Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QRect target(QPoint(0, 0), fitted.size());
    target.moveCenter(rect.center());
    painter->drawPixmap(target, fitted);
}

QSize CertificateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return m_size;
}
