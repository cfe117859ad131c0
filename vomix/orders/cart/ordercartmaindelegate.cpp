/*
 * Draws the cart table's cells from item roles alone, choosing by column number: centred pictures
 * in 0 and 5, the product in 1, two price lines in 3, and Qt's default drawing elsewhere. The
 * roles are written here as Qt::UserRole plus a number and have to match the Role enum of
 * OrderCartMainTableView, which fills them. The picture and text helpers are static, so the same
 * values can be had outside painting.
 */
#include "ordercartmaindelegate.h"

#include "money.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

namespace {

// A unit outside 0 to 3 gives an empty word, so its price text ends in a bare slash.
QString unitWord(int unit)
{
    switch (unit) {
    case 0:
        return OrderCartMainDelegate::tr("平方");
    case 1:
        return OrderCartMainDelegate::tr("套");
    case 2:
        return OrderCartMainDelegate::tr("个");
    case 3:
        return OrderCartMainDelegate::tr("米");
    default:
        return QString();
    }
}

// The family name goes through tr(), so a translation can swap the font.
QFont mediumFont(int points)
{
    QFont font(OrderCartMainDelegate::tr("微软雅黑"), points);
    font.setWeight(QFont::Medium);
    return font;
}

// A text centred in a rectangle of its own size, its top-left at (x, y).
QRect drawText(QPainter *painter, int x, int y, const QString &text)
{
    const QFontMetrics metrics(painter->font());
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter->drawText(box, Qt::AlignCenter, text);
    return box;
}

} // namespace

OrderCartMainDelegate::OrderCartMainDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Only shrinks, keeping the proportions: 180 x 120 becomes 135 x 90, while 60 x 60 stays as it is.
// A file that cannot be loaded gives a null pixmap of height 0, which passes through unscaled. The
// table's double-click test calls this too, so that it measures the picture as drawn.
QPixmap OrderCartMainDelegate::productPicture(const QString &file)
{
    QPixmap picture(file);
    if (picture.height() > 90)
        picture = picture.scaledToHeight(90, Qt::SmoothTransformation);
    return picture;
}

QString OrderCartMainDelegate::unitPriceText(const QModelIndex &index)
{
    return index.data(Qt::UserRole + 5).toString() + QLatin1Char('/') + unitWord(index.data(Qt::UserRole + 6).toInt());
}

// An invalid variant marks a line without a total and gives an empty text; a stored 0 is valid and
// is still printed.
QString OrderCartMainDelegate::totalText(const QModelIndex &index)
{
    // to the cent: the checkout sums these lines as they are; none for a
    // total that is no amount
    const QVariant total = index.data(Qt::UserRole + 7);
    return total.isValid() ? Money::shortText(total.toLongLong()) : QString();
}

void OrderCartMainDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const int cellHeight = rect.bottom() - rect.top() + 1;
    switch (index.column()) {
    case 0:
    case 5: {
        const QPixmap picture(index.data(Qt::DecorationRole).toString());
        // QRect::right() is left + width - 1, hence the + 1 that makes this the true width before
        // halving.
        painter->drawPixmap(rect.left() + (rect.right() - rect.left() - picture.width() + 1) / 2,
                            rect.top() + (cellHeight - picture.height()) / 2, picture);
        break;
    }
    case 1: {
        const QPixmap picture = productPicture(index.data(Qt::UserRole + 2).toString());
        const int x = rect.left() + 10;
        painter->drawPixmap(x, rect.top() + (cellHeight - picture.height()) / 2, picture);
        painter->save();
        painter->setFont(mediumFont(11));
        painter->setPen(QColor(83, 83, 83));
        const QString name = index.data(Qt::UserRole + 3).toString();
        const QFontMetrics metrics(painter->font());
        // The name starts 20 past the picture's actual width, so names do not line up between
        // pictures of different widths.
        drawText(painter, x + picture.width() + 20, rect.top() + (cellHeight - metrics.height()) / 2, name);
        painter->restore();
        break;
    }
    case 3: {
        painter->save();
        painter->setFont(mediumFont(10));
        const QString unitLabel = tr("单价:");
        const QString totalLabel = tr("总价:");
        const QFontMetrics metrics(painter->font());
        const int w = metrics.horizontalAdvance(unitLabel);
        const int h = metrics.height();
        const int x = rect.left() + 10;
        // The block is two text lines and a gap of 10, centred as one: in a row 100 high with text
        // 17 high it starts (100 - 34 - 10) / 2 = 28 down.
        const int y = rect.top() + (cellHeight - 2 * h - 10) / 2;
        const QString unitValue = unitPriceText(index);
        const QString totalValue = totalText(index);
        // lighter than the amounts, yet readable on both row colours
        painter->setPen(QColor(118, 118, 118));
        drawText(painter, x, y, unitLabel);
        drawText(painter, x, y + h + 10, totalLabel);
        painter->setPen(QColor(83, 83, 83));
        // Both values start after the width of the unit label, so they line up as long as the two
        // labels are equally wide.
        drawText(painter, x + w + 5, y, unitValue);
        drawText(painter, x + w + 5, y + h + 10, totalValue);
        painter->restore();
        break;
    }
    default:
        QStyledItemDelegate::paint(painter, option, index);
        break;
    }
}

QSize OrderCartMainDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}
