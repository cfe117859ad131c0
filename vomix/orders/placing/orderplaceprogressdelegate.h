/*
 * Declares a delegate that takes over the drawing of a whole list row: the view asks sizeHint for
 * the room a row needs and calls paint with the row's index. The pens, fonts and brushes are
 * members, so paint, which is const, can use them but not change them.
 */
#ifndef ORDERPLACEPROGRESSDELEGATE_H
#define ORDERPLACEPROGRESSDELEGATE_H

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QStyledItemDelegate>

// Paints one order of the progress page: labels and values, the bar with
// its percentage, a box per factory step and the logistics line.
class OrderPlaceProgressDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The measures are public, so code outside the delegate can work with the same numbers.
    static constexpr int LeftMargin = 10;
    static constexpr int TopMargin = 10;
    static constexpr int LabelWidth = 80;
    static constexpr int LineHeight = 30;
    static constexpr int BarWidth = 4;
    static constexpr int RightReserve = 60;
    static constexpr int BoxWidth = 60;
    static constexpr int BoxHeight = 30;
    static constexpr int BoxSpacing = 10;

    explicit OrderPlaceProgressDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Pen and font come with each call, so the helper is not tied to one of the text styles held
    // below.
    void drawText(QPainter *painter, const QPoint &at, const QString &text, const QPen &pen,
                  const QFont &font) const;

    QPen m_separatorPen;
    QPen m_labelPen;
    QFont m_labelFont;
    QPen m_valuePen;
    QFont m_valueFont;
    QPen m_progressPen;
    QPen m_trackPen;
    QPen m_boxPen;
    QPen m_stepTextPen;
    QPen m_pendingTextPen;
    QFont m_stepFont;
    QBrush m_reachedBrush;
    QBrush m_pendingBrush;
};

#endif // ORDERPLACEPROGRESSDELEGATE_H
