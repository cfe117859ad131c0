#ifndef VXBRANDLISTVIEWDELEGATE_H
#define VXBRANDLISTVIEWDELEGATE_H

#include <QStyledItemDelegate>

class QListView;

// Paints a brand row and, on the factory's default brand, the red "默认" badge.
class VXBrandListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int DefaultBrandRole = Qt::UserRole + 18;

    explicit VXBrandListViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the badge of a row in `rect` goes.
    static QRect badgeRect(const QRect &rect);
};

// A brand row no wider than its list, so a long name is elided at its right,
// before the "默认" badge where there is one, and the list never scrolls
// sideways; the whole name shows as the row's tooltip. `inset` is the rows'
// padding-left in the list's style.
class VXBrandRowDelegate : public VXBrandListViewDelegate
{
    Q_OBJECT

public:
    explicit VXBrandRowDelegate(QListView *view, int inset = 20);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QListView *m_view;
    int m_inset;
};

#endif // VXBRANDLISTVIEWDELEGATE_H
