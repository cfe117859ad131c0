#ifndef MESSAGEBUTTON_H
#define MESSAGEBUTTON_H

#include "button.h"

// A button that draws only a red count badge; its look otherwise comes from
// its style sheet. The owner writes the count and calls update().
class MessageButton : public Button
{
    Q_OBJECT

public:
    explicit MessageButton(QWidget *parent = nullptr);

    int m_count = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // MESSAGEBUTTON_H
