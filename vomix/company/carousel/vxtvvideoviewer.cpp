/*
 * Plays the videos of a shared list in a loop. View, Start and ShowNext choose an index; showAt
 * stores it, hands the entry to the VideoViewer and announces its id. When the widget reports that
 * a viewing has finished, ShowNext moves on.
 */
#include "vxtvvideoviewer.h"

#include "tvitem.h"
#include "videoviewer.h"

VXTVVideoViewer::VXTVVideoViewer(QWidget *page)
    : VXTVViewer(page)
    , m_widget(new VideoViewer(page))
    , m_list(TVViewListPtr::create())
{
    connect(m_widget, &VideoViewer::_ViewStarted, this, &VXTVViewer::_ViewStarted);
    connect(m_widget, &VideoViewer::_ViewFinished, this, &VXTVViewer::_ViewFinished);
    // the next video starts once the player has let go of the last one
    connect(m_widget, &VideoViewer::_ViewFinished, this, &VXTVVideoViewer::ShowNext, Qt::QueuedConnection);
    connect(m_widget, &VideoViewer::_DoubleClicked, this, &VXTVVideoViewer::toggleEnlarged);
    connect(m_widget, &VideoViewer::_ESCPressed, this, &VXTVVideoViewer::leaveEnlarged);
    takeEscapeWhileEnlarged(m_widget);
}

VXTVVideoViewer::~VXTVVideoViewer() = default;

// An id that is not in the list leaves the current video as it is.
void VXTVVideoViewer::View(const QString &id)
{
    for (int i = 0; i < m_list->videos.size(); ++i) {
        if (m_list->videos.at(i)->id == id) {
            showAt(i);
            return;
        }
    }
}

void VXTVVideoViewer::Start()
{
    if (m_list->videos.isEmpty()) {
        m_widget->ShowItem({}); // says there is none
        return;
    }
    showAt(0);
}

void VXTVVideoViewer::Stop()
{
    m_widget->stopPlaying();
}

QWidget *VXTVVideoViewer::Widget()
{
    return m_widget;
}

// A null list becomes an empty one, so m_list can be read without a null check. m_position is
// kept.
void VXTVVideoViewer::SetViewList(TVViewListPtr list)
{
    m_list = list ? list : TVViewListPtr::create();
}

bool VXTVVideoViewer::IsActive()
{
    return m_widget->isVisible();
}

// Wraps round: with 3 videos, position 2 gives (2 + 1) % 3 = 0. The empty check also keeps the
// modulo from dividing by zero.
void VXTVVideoViewer::ShowNext()
{
    if (m_list->videos.isEmpty()) {
        m_position = 0;
        return;
    }
    showAt((m_position + 1) % m_list->videos.size());
}

// position must be a valid index into the list's videos.
void VXTVVideoViewer::showAt(int position)
{
    m_position = position;
    const QSharedPointer<TVItem> item = m_list->videos.at(position);
    m_widget->ShowItem(item);
    emit _ItemShown(item->id);
}
