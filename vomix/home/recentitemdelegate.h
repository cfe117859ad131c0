#ifndef RECENTITEMDELEGATE_H
#define RECENTITEMDELEGATE_H

#include <QDate>
#include <QFont>
#include <QPen>
#include <QStyledItemDelegate>

// Paints one dealer of the not-logged-in or not-ordered list: name,
// telephone and how many days ago the dealer was last active.
class RecentItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Kind { NoKind = -1, NotLoggedIn = 1, NotOrdered = 2 };

    explicit RecentItemDelegate(QObject *parent = nullptr);

    void setKind(int kind) { m_kind = kind; }
    int kind() const { return m_kind; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The label drawn in the second column for a row of this kind.
    QString thirdLabel(const QString &lastActive, const QString &createTime) const;
    // Days from the last activity (else the creation) to `today`, empty when
    // neither date is set.
    static QString dayCount(const QString &lastActive, const QString &createTime, const QDate &today);
    // The count as the row shows it, with its unit: beside 从未登录 a bare
    // number said nothing of what it counted.
    static QString shownDays(const QString &lastActive, const QString &createTime, const QDate &today);

    QPen labelPen() const { return m_labelPen; }
    QPen valuePen() const { return m_valuePen; }

private:
    int m_kind = NoKind;
    int m_left = 10;
    int m_top = 10;
    int m_lineGap = 5;
    int m_secondColumn = 180;
    QPen m_labelPen;
    QFont m_labelFont;
    QPen m_valuePen;
    QFont m_valueFont;
};

#endif // RECENTITEMDELEGATE_H
