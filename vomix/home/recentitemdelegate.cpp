/*
 * Paints one dealer row in two columns: name above telephone on the left, a label with a day count
 * on the right. The texts come from item roles UserRole + 1 to + 4, numbered as in
 * RecentListView::Role, and both date strings go through thirdLabel for the wording and shownDays
 * for the number. The delegate's kind affects the wording but not the count.
 */
#include "recentitemdelegate.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>

namespace {
const char *const ZeroDate = "0000-00-00 00:00:00";

QPen makePen(const QColor &colour)
{
    return QPen(QBrush(colour), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QFont makeFont()
{
    QFont font(QStringLiteral("微软雅黑"), 10, 57);
    return font;
}

// An empty string and the all-zero timestamp both count as no date.
bool isSet(const QString &date)
{
    return !date.isEmpty() && date != QLatin1String(ZeroDate);
}

// Here x and y are the top left corner of a box as big as the text in the painter's current font,
// so the font has to be set before the call.
void drawCentred(QPainter *painter, int x, int y, const QString &text)
{
    const QFontMetrics metrics(painter->font());
    painter->drawText(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Qt::AlignCenter, text);
}
} // namespace

RecentItemDelegate::RecentItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    // lighter than the values, yet readable on the panel's light grey
    , m_labelPen(makePen(QColor(118, 118, 118)))
    , m_labelFont(makeFont())
    , m_valuePen(makePen(QColor(83, 83, 83)))
    , m_valueFont(makeFont())
{
}

// Only the exact zero timestamp gives a "never" wording; an empty string falls through to the
// plain day label.
QString RecentItemDelegate::thirdLabel(const QString &lastActive, const QString &createTime) const
{
    if (m_kind == NotLoggedIn && lastActive == QLatin1String(ZeroDate))
        return tr("从未登录");
    if (m_kind == NotOrdered && createTime == QLatin1String(ZeroDate))
        return tr("从未下单");
    return tr("天数:");
}

// Calendar days are counted and the time of day is dropped: from 2024-03-01 23:50:00 to 2024-03-03
// gives 2. A set last activity that does not parse gives an empty result without trying the
// creation time, and a date after `today` gives a negative number.
QString RecentItemDelegate::dayCount(const QString &lastActive, const QString &createTime, const QDate &today)
{
    QString from;
    if (isSet(lastActive))
        from = lastActive;
    else if (isSet(createTime))
        from = createTime;
    else
        return QString();
    const QDate date = QDateTime::fromString(from, QStringLiteral("yyyy-MM-dd hh:mm:ss")).date();
    if (!date.isValid())
        return QString();
    return QString::number(date.daysTo(today));
}

QString RecentItemDelegate::shownDays(const QString &lastActive, const QString &createTime, const QDate &today)
{
    const QString days = dayCount(lastActive, createTime, today);
    return days.isEmpty() ? days : tr("%1天").arg(days);
}

void RecentItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString username = index.data(Qt::UserRole + 1).toString();
    const QString telephone = index.data(Qt::UserRole + 2).toString();
    const QString lastActive = index.data(Qt::UserRole + 3).toString();
    const QString createTime = index.data(Qt::UserRole + 4).toString();

    const QFontMetrics labels(m_labelFont);
    const QString nameLabel = tr("名称:");
    const QString telLabel = tr("电话:");
    const QString daysLabel = tr("天数:");
    const int wName = labels.horizontalAdvance(nameLabel);
    const int hName = labels.height();
    const int wTel = labels.horizontalAdvance(telLabel);
    const int hDays = labels.height();

    const QRect r = option.rect;
    const int x0 = r.left() + m_left;
    const int y0 = r.top() + m_top;
    const int y1 = y0 + hName + m_lineGap;
    const int xc = r.left() + m_secondColumn;
    const int yc = r.top() + (r.height() - hDays) / 2;

    // the count follows the label drawn before it: "从未登录" is wider than
    // "天数:", and a count at the latter's end was drawn over its words
    const QString third = thirdLabel(lastActive, createTime);
    // The plain label already ends in a colon, so only the wordier ones get a space before the
    // count.
    const int countGap = third == daysLabel ? 0 : labels.horizontalAdvance(QLatin1Char(' '));
    const int xCount = xc + labels.horizontalAdvance(third) + countGap;

    painter->save();
    painter->setFont(m_labelFont);
    painter->setPen(m_labelPen);
    drawCentred(painter, x0, y0, nameLabel);
    drawCentred(painter, x0, y1, telLabel);
    drawCentred(painter, xc, yc, third);
    painter->restore();

    const QString days = shownDays(lastActive, createTime, QDate::currentDate());
    painter->save();
    painter->setFont(m_valueFont);
    painter->setPen(m_valuePen);
    drawCentred(painter, x0 + wName, y0, username);
    drawCentred(painter, x0 + wTel, y1, telephone);
    if (!days.isEmpty())
        drawCentred(painter, xCount, yc, days);
    painter->restore();
}

// Equal to the grid size set in RecentListView; change both together.
QSize RecentItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(290, 55);
}
