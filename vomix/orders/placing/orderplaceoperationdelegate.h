#ifndef ORDERPLACEOPERATIONDELEGATE_H
#define ORDERPLACEOPERATIONDELEGATE_H

#include <QFont>
#include <QPen>
#include <QStyledItemDelegate>

// Paints and edits the composer's cells: the line picture, an attribute as
// its chosen option (picture, arrow, text) or its text, the delete icon; an
// attribute with options edits in a drop-down list of them, else as text.
class OrderPlaceOperationDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OrderPlaceOperationDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void dynamicAttrValueChanged(int row, QString attr, QString value) const;

private:
    int attributeCount() const;
    bool isAttributeColumn(const QModelIndex &index) const;

    int m_margin = 10;
    int m_pictureHeight = 90;
    int m_pictureWidth = 140;
    QFont m_font;
    QPen m_pen;
};

#endif // ORDERPLACEOPERATIONDELEGATE_H
