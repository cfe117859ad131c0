/*
 * Moves each bar by its own velocity on every timeout of one shared timer and lets that velocity
 * shrink to 0. Wheel events change the velocity alone, never the position.
 */
#include "vxscrollbar.h"

#include <QTimer>
#include <QWheelEvent>

#include <cmath>

QTimer *VXScrollBar::sharedScrollTimer()
{
    // no parent, never stopped: it lives as long as the process
    static QTimer *timer = new QTimer;
    return timer;
}

VXScrollBar::VXScrollBar(QWidget *parent)
    : QScrollBar(parent)
{
    QTimer *timer = sharedScrollTimer();
    timer->start(TickMs);
    connect(timer, &QTimer::timeout, this, &VXScrollBar::update_value);
}

// From 10 the speed runs 10, 7, 5, 3, 1, 0, so one notch moves 26 in all. The cast cuts toward
// zero, which brings both directions to a full stop.
void VXScrollBar::update_value()
{
    setValue(value() + m_velocity);
    if (m_velocity > 0)
        m_velocity = int(m_velocity - 0.7 * std::sqrt(double(m_velocity)));
    else if (m_velocity < 0)
        m_velocity = int(m_velocity + 0.7 * std::sqrt(double(-m_velocity)));
}

void VXScrollBar::wheelEvent(QWheelEvent *event)
{
    if (event->angleDelta().y() + event->angleDelta().x() > 0) {
        // Turning back drops the speed left over, while notches the same way add up: two before a
        // tick give 20.
        if (m_velocity > 0)
            m_velocity = 0;
        m_velocity -= NotchSpeed;
    } else {
        if (m_velocity < 0)
            m_velocity = 0;
        m_velocity += NotchSpeed;
    }
    event->accept();
}
