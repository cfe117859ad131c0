#ifndef ORDERITEM_H
#define ORDERITEM_H

#include <QWidget>

class Button;

// A cell of a list of orders: the order's caption, and beside it either a
// delete control (while the list is being edited) or a plain part.
class OrderItem : public QWidget
{
    Q_OBJECT

public:
    explicit OrderItem(const QString &text, QWidget *parent = nullptr);

    // Edit mode shows the delete control in place of the plain part.
    void setEditMode(bool editing);
    bool editMode() const { return m_editing; }

    Button *captionButton() const { return m_caption; }
    QWidget *deletePart() const { return m_deletePart; }
    QWidget *plainPart() const { return m_plainPart; }

signals:
    void deleteOrder(const QString &text);
    void sPressed(const QString &text);

public slots:
    void deleteItem();
    void showDelButton();

private:
    Button *m_caption = nullptr;
    QWidget *m_deletePart = nullptr;
    QWidget *m_plainPart = nullptr;
    bool m_editing = false;
};

#endif // ORDERITEM_H
