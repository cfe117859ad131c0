#include "qgridscrollarea.h"

#include <QResizeEvent>
#include <QWheelEvent>

QGridScrollArea::QGridScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
}

void QGridScrollArea::resizeEvent(QResizeEvent *event)
{
    // The plain widget handling: the scroll ranges follow the surface's own
    // size changes, not the area's.
    QWidget::resizeEvent(event);
    if (widget())
        m_widgetSize = widget()->size();
}

void QGridScrollArea::wheelEvent(QWheelEvent *event)
{
    QWidget *surface = widget();
    if (!surface)
        return;
    const int steps = event->angleDelta().y() / 120;
    int w = surface->width();
    int h = surface->height();
    for (int i = 0; i < steps; ++i) {
        w = int(w * 1.1);
        h = int(h * 1.1);
    }
    for (int i = 0; i < -steps; ++i) {
        w = int(w / 1.1);
        h = int(h / 1.1);
    }
    if (steps != 0)
        surface->setFixedSize(w, h);
    event->accept();
}
