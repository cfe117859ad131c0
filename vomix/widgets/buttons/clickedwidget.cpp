#include "clickedwidget.h"

ClickedWidget::ClickedWidget(QWidget *parent)
    : QWidget(parent)
{
}

void ClickedWidget::mouseReleaseEvent(QMouseEvent *)
{
    emit clicked();
}
