#include "clickedlabel.h"

ClickedLabel::ClickedLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ClickedLabel::mousePressEvent(QMouseEvent *)
{
    // the press is the click; the label itself has no use for it
    emit clicked();
}
