#include "qgridscrollarea.h"

#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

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

QSize QGridScrollArea::zoomedSize(int notches) const
{
    const double factor = std::pow(1.1, notches);
    return QSize(qRound(m_zoomBase.width() * factor), qRound(m_zoomBase.height() * factor));
}

void QGridScrollArea::wheelEvent(QWheelEvent *event)
{
    QWidget *surface = widget();
    if (!surface)
        return;
    event->accept();
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    // a surface sized by anyone else starts a new count from its size
    if (surface->size() != m_zoomed || m_zoomBase.isEmpty()) {
        m_zoomBase = surface->size();
        m_notches = 0;
    }
    int notches = m_notches + steps;
    while (notches < m_notches) {
        const QSize size = zoomedSize(notches);
        if (qMin(size.width(), size.height()) >= SmallestSide)
            break;
        ++notches;
    }
    if (notches == m_notches)
        return;
    m_notches = notches;
    m_zoomed = zoomedSize(notches);
    surface->setFixedSize(m_zoomed);
}
