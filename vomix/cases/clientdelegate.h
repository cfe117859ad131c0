#ifndef CLIENTDELEGATE_H
#define CLIENTDELEGATE_H

#include <QStyledItemDelegate>

// A client's case as a 350 x 350 card: the photo, address and date under
// it, the "新" or link mark and, in edit mode, the visibility badge.
class ClientDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ClientDelegate(QObject *parent = nullptr);

    void setEditMode(bool on) { m_editMode = on; }
    bool editMode() const { return m_editMode; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_editMode = false;
};

#endif // CLIENTDELEGATE_H
