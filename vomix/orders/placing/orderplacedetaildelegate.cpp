/*
 * Paints a detail row by column position: mark, picture, one cell for each dynamic header label,
 * offer, detail link and state. The number of labels is asked from the parent table on each call,
 * so painting and editing follow its current headers. Pictures are loaded from the paths in the
 * decoration role at paint time.
 */
#include "orderplacedetaildelegate.h"

#include "orderplacedetailtableview.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

OrderPlaceDetailDelegate::OrderPlaceDetailDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_statePen(QColor(56, 56, 56), 2)
    , m_stateFont(QStringLiteral("微软雅黑"), 10, QFont::Medium)
    , m_actionPen(QColor(27, 136, 255), 2)
    , m_actionFont(QStringLiteral("微软雅黑"), 11, QFont::Medium)
{
}

int OrderPlaceDetailDelegate::attributeCount() const
{
    // The table has to be the parent object. With any other parent the count is 0, and column 2 is
    // taken for the offer.
    auto *table = qobject_cast<OrderPlaceDetailTableView *>(parent());
    return table ? table->dynamicHeaderLabels().size() : 0;
}

void OrderPlaceDetailDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    const QRect rect = option.rect;
    // With 3 labels the option cells are columns 2 to 4, the offer is 5, the detail link 6 and the
    // state 7.
    const int n = attributeCount();
    const int column = index.column();
    if (column == 0) {
        const QPixmap mark(index.data(Qt::DecorationRole).toString());
        if (!mark.isNull())
            painter->drawPixmap(rect.left() + (rect.width() - mark.width()) / 2,
                                rect.top() + (rect.height() - mark.height()) / 2, mark);
        return;
    }
    if (column == 1) {
        QPixmap picture(index.data(Qt::DecorationRole).toString());
        if (picture.isNull())
            return;
        // The side that exceeds its limit by the larger factor decides the scale. For 280 by 360
        // the factors are 2 and 4, so the height is cut to 90 and the width follows to 70.
        const double rw = picture.width() > m_pictureWidth ? double(picture.width()) / m_pictureWidth : 0;
        const double rh = picture.height() > m_pictureHeight ? double(picture.height()) / m_pictureHeight : 0;
        picture = rw > rh ? picture.scaledToWidth(m_pictureWidth, Qt::SmoothTransformation)
                          : picture.scaledToHeight(m_pictureHeight, Qt::SmoothTransformation);
        painter->drawPixmap(rect.left() + m_margin, rect.top() + (rect.height() - picture.height()) / 2, picture);
        return;
    }
    if (column >= 2 && column <= n + 1) {
        const QString path = index.data(Qt::DecorationRole).toString();
        // An option without a picture path is plain text, which the base class draws with the
        // item's own font and colour.
        if (path.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QPixmap picture(path);
        if (!picture.isNull()) {
            // Pictures are only shrunk here; a lower one keeps its size and still starts at the
            // same top.
            if (picture.height() > m_optionHeight)
                picture = picture.scaledToHeight(m_optionHeight, Qt::SmoothTransformation);
            painter->drawPixmap(rect.left() + (rect.width() - picture.width()) / 2, rect.top() + m_optionTop, picture);
        }
        painter->save();
        const QFont font(QStringLiteral("微软雅黑"), 11);
        painter->setFont(font);
        painter->setPen(QColor(56, 56, 56));
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFontMetrics metrics(font);
        const int w = metrics.horizontalAdvance(text);
        // The text starts 60 below the cell's top: 10 above the picture, 40 for it and a gap of
        // 10. It stays there even if the picture did not load.
        const QRect box(rect.left() + (rect.width() - w) / 2, rect.top() + m_optionTop + m_optionHeight + m_optionGap,
                        w, metrics.height());
        painter->drawText(box, Qt::AlignCenter, text);
        painter->restore();
        return;
    }
    if (column == n + 2 || column == n + 3) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (column == n + 4) {
        const QString state = index.data(Qt::UserRole + 1).toString();
        if (!state.isEmpty()) {
            painter->save();
            painter->setPen(m_statePen);
            painter->setFont(m_stateFont);
            const QFontMetrics metrics(m_stateFont);
            const int w = metrics.horizontalAdvance(state);
            const int h = metrics.height();
            // The state sits in the upper half and the action in the lower, each moved 10 towards
            // the middle. In a row 100 high with text 20 high, the state starts at 25 and the
            // action at 55.
            painter->drawText(QRect(rect.left() + (rect.width() - w) / 2,
                                    rect.top() + (rect.height() / 2 - h) / 2 + 10, w, h),
                              Qt::AlignCenter, state);
            painter->restore();
        }
        const QString action = index.data(Qt::UserRole + 2).toString();
        if (!action.isEmpty()) {
            painter->save();
            painter->setPen(m_actionPen);
            painter->setFont(m_actionFont);
            const QFontMetrics metrics(m_actionFont);
            const int w = metrics.horizontalAdvance(action);
            const int h = metrics.height();
            painter->drawText(QRect(rect.left() + (rect.width() - w) / 2,
                                    rect.top() + rect.height() / 2 + (rect.height() / 2 - h) / 2 - 10, w, h),
                              Qt::AlignCenter, action);
            painter->restore();
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
}

void OrderPlaceDetailDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // This is the offer column as counted in paint. An emptied offer gets the prompt back, and the
    // text must match the one the table's double click looks for, or the cell could not be opened
    // again.
    if (index.column() == attributeCount() + 2) {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (edit && edit->text().isEmpty()) {
            model->setData(index, tr("点击报价"), Qt::DisplayRole);
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
