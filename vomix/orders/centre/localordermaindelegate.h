#ifndef LOCALORDERMAINDELEGATE_H
#define LOCALORDERMAINDELEGATE_H

#include <QStyledItemDelegate>

// Draws the check picture of a local order row centred in column 0.
class LocalOrderMainDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit LocalOrderMainDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif // LOCALORDERMAINDELEGATE_H
