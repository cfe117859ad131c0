/*
 * Tracks whether a viewer is enlarged and asks for each size change by signal; leaveEnlarged is
 * silent when nothing is enlarged.
 */
#include "vxtvviewer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

VXTVViewer::~VXTVViewer() = default;

void VXTVViewer::toggleEnlarged()
{
    if (m_enlarged)
        emit _MinimizeViewerSize();
    else
        emit _MaximizeViewerSize();
    m_enlarged = !m_enlarged;
}

void VXTVViewer::leaveEnlarged()
{
    if (!m_enlarged)
        return;
    emit _MinimizeViewerSize();
    m_enlarged = false;
}

void VXTVViewer::takeEscapeWhileEnlarged(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool VXTVViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Outside the enlarged state Escape passes through; returning true ends its delivery, so the
    // widget does not see the key press.
    if (m_enlarged && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        leaveEnlarged();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
