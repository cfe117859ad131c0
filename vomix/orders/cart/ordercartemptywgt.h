#ifndef ORDERCARTEMPTYWGT_H
#define ORDERCARTEMPTYWGT_H

#include <QPointer>
#include <QWidget>

class QPushButton;

// The page of an empty cart: a picture, two lines and "去逛逛".
class OrderCartEmptyWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderCartEmptyWgt(QWidget *parent = nullptr);

    void setMainWindow(QWidget *window);
    QPushButton *button() const { return m_button; }

private:
    QPointer<QWidget> m_window;
    QPushButton *m_button = nullptr;
};

#endif // ORDERCARTEMPTYWGT_H
