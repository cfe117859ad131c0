/*
 * Paints an order's production progress as a list item: name and number, a bar with its
 * percentage, a row of step boxes and the logistics text. The values are read from the index by
 * the roles of OrderPlaceProgressWgt, so the delegate holds no order data, just pens, fonts and
 * brushes made once. paint and sizeHint both depend on whether there are step names, and their
 * heights must be changed together.
 */
#include "orderplaceprogressdelegate.h"

#include "orderplaceprogresswgt.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The pen keeps Qt's default square cap, which reaches half the width past both ends of a line.
QPen progressPen(const QColor &colour, int width)
{
    QPen pen(QBrush(colour, Qt::SolidPattern), width);
    pen.setStyle(Qt::SolidLine);
    return pen;
}

QFont progressFont(int pointSize)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(57);
    font.setPointSize(pointSize);
    return font;
}

} // namespace

// Text takes only the colour of a pen, so the width of 20 in m_valuePen has no effect. The 0 in
// m_boxPen gives a cosmetic pen, one pixel wide at any scale.
OrderPlaceProgressDelegate::OrderPlaceProgressDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_separatorPen(progressPen(QColor(146, 146, 146), 1))
    , m_labelPen(progressPen(QColor(146, 146, 146), 1))
    , m_labelFont(progressFont(11))
    , m_valuePen(progressPen(QColor(109, 109, 109), 20))
    , m_valueFont(progressFont(12))
    , m_progressPen(progressPen(QColor(26, 179, 86), BarWidth))
    , m_trackPen(progressPen(QColor(146, 146, 146), BarWidth))
    , m_boxPen(progressPen(QColor(255, 255, 255), 0))
    // each step's name reads on its box: white on a deep green once done,
    // dark grey on the pale box of a step still to come
    , m_stepTextPen(progressPen(QColor(255, 255, 255), 1))
    , m_pendingTextPen(progressPen(QColor(51, 51, 51), 1))
    , m_stepFont(progressFont(10))
    , m_reachedBrush(QColor(40, 110, 20))
    , m_pendingBrush(QColor(200, 204, 220))
{
}

// The point is the top left corner of the text, not its baseline. The rectangle is measured from
// the text, which is therefore not shortened, however long.
void OrderPlaceProgressDelegate::drawText(QPainter *painter, const QPoint &at, const QString &text, const QPen &pen,
                                          const QFont &font) const
{
    painter->save();
    painter->setPen(pen);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    painter->drawText(QRect(at, QSize(metrics.horizontalAdvance(text), metrics.height())), Qt::AlignCenter, text);
    painter->restore();
}

void OrderPlaceProgressDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const int x1 = rect.left();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int width = x2 - x1 + 1;
    const int left = x1 + LeftMargin;
    const int top = rect.top() + TopMargin;
    const int percent = index.data(OrderPlaceProgressWgt::PercentRole).toInt();
    // A missing value reads as 0, which counts the first step as reached; -1 marks none.
    const int lastStep = index.data(OrderPlaceProgressWgt::LastStepRole).toInt();
    const QStringList steps = index.data(OrderPlaceProgressWgt::StepNamesRole).toStringList();

    painter->save();
    painter->setPen(m_separatorPen);
    painter->drawLine(x1, y2, x1 + width, y2);
    painter->restore();

    drawText(painter, QPoint(left, top), tr("品名:"), m_labelPen, m_labelFont);
    drawText(painter, QPoint(left + LabelWidth, top), index.data(OrderPlaceProgressWgt::NameRole).toString(),
             m_valuePen, m_valueFont);
    drawText(painter, QPoint(x1 + width / 2, top), tr("单号:"), m_labelPen, m_labelFont);
    drawText(painter, QPoint(x1 + width / 2 + LabelWidth, top),
             index.data(OrderPlaceProgressWgt::OrderNumberRole).toString(), m_valuePen, m_valueFont);
    drawText(painter, QPoint(left, top + LineHeight), tr("生产进度:"), m_labelPen, m_labelFont);

    const int barX = left + LabelWidth;
    const int barY = top + LineHeight + (LineHeight - BarWidth) / 2 - 1;
    const int barLength = width - LabelWidth - RightReserve - 10;
    painter->save();
    painter->setPen(m_trackPen);
    painter->drawLine(barX, barY, barX + barLength, barY);
    // At 0 the bar is skipped, as the square cap would show a block even for a line of no length.
    // Otherwise the length is cut to whole pixels: 33 percent of 250 gives 82. The value is not
    // limited here, so the model has to keep it within 0 to 100.
    if (percent != 0) {
        painter->setPen(m_progressPen);
        painter->drawLine(barX, barY, barX + int(percent / 100.0 * barLength), barY);
    }
    painter->restore();
    drawText(painter, QPoint((x2 - x1) - RightReserve + 11, top + LineHeight), QStringLiteral("%1%").arg(percent),
             m_valuePen, m_valueFont);

    for (int i = 0; i < steps.size(); ++i) {
        const QRect box(left + i * (BoxWidth + BoxSpacing), top + 2 * LineHeight, BoxWidth, BoxHeight);
        painter->save();
        painter->setPen(m_boxPen);
        // Steps count from 0 and lastStep itself is done: with 2, boxes 0, 1 and 2 are green and
        // later ones pale.
        painter->setBrush(i <= lastStep ? m_reachedBrush : m_pendingBrush);
        painter->drawRect(box);
        painter->setPen(i <= lastStep ? m_stepTextPen : m_pendingTextPen);
        painter->setFont(m_stepFont);
        painter->drawText(box, Qt::AlignCenter, steps.at(i));
        painter->restore();
    }

    // Without steps the logistics line moves up to where the boxes would begin. The heights of 100
    // and 150 in sizeHint belong to these two layouts.
    const int logisticsY = steps.isEmpty() ? top + 2 * LineHeight : top + 100;
    drawText(painter, QPoint(left, logisticsY), tr("物流信息:"), m_labelPen, m_labelFont);
    drawText(painter, QPoint(left + LabelWidth, logisticsY), index.data(OrderPlaceProgressWgt::LogisticsRole).toString(),
             m_valuePen, m_valueFont);
}

QSize OrderPlaceProgressDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int height = index.data(OrderPlaceProgressWgt::StepNamesRole).toStringList().isEmpty() ? 100 : 150;
    qDebug() << "row = " << index.row() << " h = " << height;
    int width = option.rect.width();
    // the list asks for a size before it has placed the item: take its width then
    if (width <= 0) {
        // This works only when the delegate's parent is the item view; otherwise the width stays
        // as the option gave it.
        if (auto *view = qobject_cast<QAbstractItemView *>(parent()))
            width = view->viewport()->width();
    }
    return QSize(width, height);
}
