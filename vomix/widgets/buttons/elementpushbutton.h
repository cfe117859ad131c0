#ifndef ELEMENTPUSHBUTTON_H
#define ELEMENTPUSHBUTTON_H

#include <QPushButton>

// The drop-down button of an order attribute cell: losing focus only says
// so, the owner decides whether its pop-up closes.
class ElementPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ElementPushButton(QWidget *parent = nullptr);

signals:
    void focusOut();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

#endif // ELEMENTPUSHBUTTON_H
