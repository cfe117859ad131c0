/*
 * Fills the panel with black of a given alpha through the palette's window brush, which
 * autoFillBackground has painted behind the children.
 */
#include "matchcenterwidget.h"

#include <QPalette>

MatchCenterWidget::MatchCenterWidget(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void MatchCenterWidget::setColor(int alpha)
{
    QPalette palette;
    const QBrush brush(QColor(0, 0, 0, alpha), Qt::SolidPattern);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Window, brush);
    setPalette(palette);
}
