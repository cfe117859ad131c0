#include "vxtvviewer.h"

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
