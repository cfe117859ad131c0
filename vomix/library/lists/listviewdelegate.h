#ifndef LISTVIEWDELEGATE_H
#define LISTVIEWDELEGATE_H

#include <QColor>
#include <QStyledItemDelegate>

// Lays every library list item out at the same size.
class ListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ListViewDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QColor m_colour;
};

#endif // LISTVIEWDELEGATE_H
