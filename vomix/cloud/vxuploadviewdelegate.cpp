/*
 * Paints one upload row from the roles VXUploadView stores: a tinted bar, then the file name and a
 * worded state over it. The failure flag is looked at before the percentage, both for the colour
 * and for the words.
 */
#include "vxuploadviewdelegate.h"

#include "replyfailure.h"
#include "vxuploadview.h"

#include <QPainter>

VXUploadViewDelegate::VXUploadViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Failure comes first, whatever the percentage. Otherwise 0 reads as waiting, 1 to 99 as uploading
// and 100 as done.
QString VXUploadViewDelegate::stateText(const QModelIndex &index)
{
    if (!index.data(VXUploadView::OkRole).toBool()) {
        // the transfer library's own words (in English) say nothing to the
        // user when no answer came at all
        const bool unanswered = index.data(VXUploadView::ErrorCodeRole).toString() == QLatin1String("NetworkError");
        const QString message = index.data(VXUploadView::MessageRole).toString();
        return tr("上传失败：%1").arg(ReplyFailure::reason(unanswered ? QString() : message));
    }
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

    // The painter is shared with the other rows, so its pen, brush and font are put back at the
    // end.
    painter->save();
    painter->setPen(Qt::NoPen);
    if (ok) {
        painter->setBrush(percent >= 100 ? QColor(0, 255, 0, 50) : QColor(0, 0, 0, 50));
        // The bar grows with the percentage, held at the full width: a row 300 wide at 50 percent
        // gets 150. A failed row is tinted over its whole width instead.
        const int width = int(qMin(percent, 100) / 100.0 * rect.width());
        painter->drawRect(QRect(rect.left(), rect.top(), width, rect.height()));
    } else {
        painter->setBrush(QColor(255, 0, 0, 50));
        painter->drawRect(rect);
    }

    painter->setPen(option.palette.color(QPalette::Text));
    const int nameWidth = rect.width() * 2 / 3;
    const QRect nameRect(rect.left(), rect.top(), nameWidth, rect.height());
    // The state takes what the name leaves, so rounding loses no pixel: a row 301 wide splits into
    // 200 and 101.
    const QRect stateRect(rect.left() + nameWidth, rect.top(), rect.width() - nameWidth, rect.height());
    // a text too long for its part ends in "…" rather than losing its start
    const QFontMetrics metrics(option.font);
    painter->setFont(option.font);
    // The name is cut in the middle, which keeps its ending, and with it the file type, readable.
    // The 4 pixels keep the text off the edges of its part.
    painter->drawText(nameRect, Qt::AlignCenter,
                      metrics.elidedText(index.data(VXUploadView::NameRole).toString(), Qt::ElideMiddle,
                                         nameRect.width() - 4));
    painter->drawText(stateRect, Qt::AlignCenter, metrics.elidedText(stateText(index), Qt::ElideRight, stateRect.width() - 4));
    painter->restore();
}

QSize VXUploadViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index)
    return QSize(option.rect.width(), 30);
}
