#ifndef ORDERMESSAGEBOX_H
#define ORDERMESSAGEBOX_H

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// The order centre's message: a dimmed cover over a window with a small card
// of title, text and "确定". Without a parent it covers the active window.
// While shown it holds the keyboard: "确定" takes the focus, Return or Enter
// pressed on the box and Escape close it, and no key reaches the window
// under it (a Space there would press the button that brought it), nor
// closes the box (the Return that brought it). The focus goes back where
// it was when it closes.
class OrderMessageBox : public QWidget
{
    Q_OBJECT

public:
    explicit OrderMessageBox(QWidget *parent = nullptr);
    ~OrderMessageBox() override;

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *closeButton() const { return m_closeButton; }

public slots:
    void setTitle(QString title);
    void setText(QString text);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool holdsKeysOf(QWidget *widget) const;
    void letGo();

    QLabel *m_titleLabel = nullptr;
    QLabel *m_textLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPointer<QWidget> m_focusBefore;
    bool m_holding = false;
};

#endif // ORDERMESSAGEBOX_H
