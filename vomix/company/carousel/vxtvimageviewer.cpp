/*
 * Runs the picture carousel: a timer steps through the list every three seconds, and a pick by id
 * jumps to its entry. Both go through showAt, which remembers the position, hands the entry to the
 * widget and announces its id. A new list is only stored; it appears with the next Start, View or
 * timer step.
 */
#include "vxtvimageviewer.h"

#include "imageviewer.h"
#include "tvitem.h"

#include <QTimer>

VXTVImageViewer::VXTVImageViewer(QWidget *page)
    : VXTVViewer(page)
    , m_widget(new ImageViewer(page))
    , m_timer(new QTimer(this))
    , m_list(TVViewListPtr::create())
{
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, &VXTVImageViewer::ShowNext);
    connect(m_widget, &ImageViewer::_DoubleClicked, this, &VXTVImageViewer::toggleEnlarged);
    connect(m_widget, &ImageViewer::_ESCPressed, this, &VXTVImageViewer::leaveEnlarged);
    takeEscapeWhileEnlarged(m_widget);
}

VXTVImageViewer::~VXTVImageViewer() = default;

// The first entry with this id is shown. An unknown id changes nothing, and a stopped timer stays
// stopped after a pick.
void VXTVImageViewer::View(const QString &id)
{
    for (int i = 0; i < m_list->images.size(); ++i) {
        if (m_list->images.at(i)->id == id) {
            // a pick gets its full time before the carousel moves on
            if (m_timer->isActive())
                m_timer->start();
            showAt(i);
            return;
        }
    }
}

void VXTVImageViewer::Start()
{
    if (m_list->images.isEmpty()) {
        // a brand without pictures shows none: never the last brand's
        m_timer->stop();
        m_position = 0;
        m_widget->ShowItem({});
        return;
    }
    showAt(0);
    m_timer->start(3000);
}

void VXTVImageViewer::Stop()
{
    m_timer->stop();
}

QWidget *VXTVImageViewer::Widget()
{
    return m_widget;
}

void VXTVImageViewer::SetViewList(TVViewListPtr list)
{
    // Null becomes an empty list, so the other methods can use m_list without a check.
    m_list = list ? list : TVViewListPtr::create();
}

bool VXTVImageViewer::IsActive()
{
    return m_widget->isVisible();
}

void VXTVImageViewer::ShowNext()
{
    if (m_list->images.isEmpty()) {
        m_position = 0;
        return;
    }
    // Wraps at the end: position 4 of 5 goes to 0. The remainder also keeps a position left from a
    // longer list in range, as 7 with 5 pictures gives 3.
    showAt((m_position + 1) % m_list->images.size());
}

void VXTVImageViewer::showAt(int position)
{
    m_position = position;
    // The position must lie within the list. The shared pointer copy keeps the entry alive through
    // the signal, even if a slot sets another list.
    const QSharedPointer<TVItem> item = m_list->images.at(position);
    m_widget->ShowItem(item);
    emit _ItemShown(item->id);
}
