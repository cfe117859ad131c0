#ifndef ORDERMESSAGEBOX_H
#define ORDERMESSAGEBOX_H

#include <QWidget>

class QLabel;
class QPushButton;

// The order centre's message: a dimmed cover over a window with a small card
// of title, text and "确定". Without a parent it covers the active window.
class OrderMessageBox : public QWidget
{
    Q_OBJECT

public:
    explicit OrderMessageBox(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *closeButton() const { return m_closeButton; }

public slots:
    void setTitle(QString title);
    void setText(QString text);

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

#endif // ORDERMESSAGEBOX_H
