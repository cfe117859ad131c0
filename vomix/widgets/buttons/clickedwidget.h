#ifndef CLICKEDWIDGET_H
#define CLICKEDWIDGET_H

#include "keyclick.h"

#include <QWidget>

// A plain widget that reports a click: a picture and a caption together as
// one control. It is one Tab stop, the image buttons inside it taking no
// focus of their own (a control of another kind inside it, a check box, is
// the stop instead), and Space, Return and Enter click it.
class ClickedWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ClickedWidget(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void keepInnerButtonsOutOfTab();
    void clickByKey();

    KeyClick m_keys;
};

#endif // CLICKEDWIDGET_H
