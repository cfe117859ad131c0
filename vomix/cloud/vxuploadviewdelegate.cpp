#include "vxuploadviewdelegate.h"

#include "vxuploadview.h"

#include <QPainter>

VXUploadViewDelegate::VXUploadViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString VXUploadViewDelegate::stateText(const QModelIndex &index)
{
    if (!index.data(VXUploadView::OkRole).toBool())
        return index.data(VXUploadView::MessageRole).toString();
    const int percent = index.data(VXUploadView::PercentRole).toInt();
    if (percent <= 0)
        return tr("等待上传");
    return percent < 100 ? tr("上传中") : tr("上传成功");
}

void VXUploadViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const bool ok = index.data(VXUploadView::OkRole).toBool();
    const int percent = index.data(VXUploadView::PercentRole).toInt();

    painter->save();
    painter->setPen(Qt::NoPen);
    if (ok) {
        painter->setBrush(percent >= 100 ? QColor(0, 255, 0, 50) : QColor(0, 0, 0, 50));
        const int width = int(qMin(percent, 100) / 100.0 * rect.width());
        painter->drawRect(QRect(rect.left(), rect.top(), width, rect.height()));
    } else {
        painter->setBrush(QColor(255, 0, 0, 50));
        painter->drawRect(rect);
    }

    painter->setPen(option.palette.color(QPalette::Text));
    const int nameWidth = rect.width() * 2 / 3;
    painter->drawText(QRect(rect.left(), rect.top(), nameWidth, rect.height()), Qt::AlignCenter,
                      index.data(VXUploadView::NameRole).toString());
    painter->drawText(QRect(rect.left() + nameWidth, rect.top(), rect.width() - nameWidth, rect.height()),
                      Qt::AlignCenter, stateText(index));
    painter->restore();
}

QSize VXUploadViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index)
    return QSize(option.rect.width(), 30);
}
