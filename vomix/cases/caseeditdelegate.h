#ifndef CASEEDITDELEGATE_H
#define CASEEDITDELEGATE_H

#include <QStyledItemDelegate>

// Tiles of the case editor's photo list: a white card with the photo and a
// "删除" button as the tile's editor (none on the add-photo tile).
class CaseEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CaseEditDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    static bool isAddTile(const QModelIndex &index);

signals:
    void sDelClick();
};

#endif // CASEEDITDELEGATE_H
