#ifndef VXUPLOADVIEWDELEGATE_H
#define VXUPLOADVIEWDELEGATE_H

#include <QStyledItemDelegate>

// Paints an upload row: a progress bar behind the file name and its state.
class VXUploadViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VXUploadViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What the right third of the row says.
    static QString stateText(const QModelIndex &index);
};

#endif // VXUPLOADVIEWDELEGATE_H
