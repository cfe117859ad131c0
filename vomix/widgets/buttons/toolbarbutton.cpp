#include "toolbarbutton.h"

#include <QPropertyAnimation>

ToolBarButton::ToolBarButton(QWidget *parent)
    : QPushButton(parent)
    , m_rise(new QPropertyAnimation)
    , m_sink(new QPropertyAnimation)
{
    // The animations have no parent: the destructor removes them while the
    // button they move still exists.
    for (QPropertyAnimation *animation : {m_rise, m_sink}) {
        animation->setTargetObject(this);
        animation->setPropertyName("pos");
        animation->setDuration(100);
    }
    // A mouse that left during the rise brings the button back down at once.
    connect(m_rise, &QAbstractAnimation::finished, this, &ToolBarButton::withdrawTranslation);
}

ToolBarButton::~ToolBarButton()
{
    delete m_rise;
    m_rise = nullptr;
    delete m_sink;
    m_sink = nullptr;
}

void ToolBarButton::enterEvent(QEvent *)
{
    m_hovered = true;
    commitTranslation();
}

void ToolBarButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    withdrawTranslation();
}

void ToolBarButton::commitTranslation()
{
    if (m_raised || !m_hovered || m_sink->state() != QAbstractAnimation::Stopped)
        return;
    m_rise->setStartValue(pos());
    m_rise->setEndValue(pos() + QPoint(m_dx, m_dy));
    m_rise->start();
    m_raised = true;
}

void ToolBarButton::withdrawTranslation()
{
    if (!m_raised || m_hovered || m_rise->state() != QAbstractAnimation::Stopped)
        return;
    m_sink->setStartValue(pos());
    m_sink->setEndValue(pos() - QPoint(m_dx, m_dy));
    m_sink->start();
    m_raised = false;
}

void ToolBarButton::commitScaling()
{
}

void ToolBarButton::withdrawScaling()
{
}
