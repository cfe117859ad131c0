#ifndef CLICKEDWIDGET_H
#define CLICKEDWIDGET_H

#include <QWidget>

// A plain widget that reports a click.
class ClickedWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ClickedWidget(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif // CLICKEDWIDGET_H
