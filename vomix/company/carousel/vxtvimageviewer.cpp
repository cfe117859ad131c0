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
}

VXTVImageViewer::~VXTVImageViewer() = default;

void VXTVImageViewer::View(const QString &id)
{
    for (int i = 0; i < m_list->images.size(); ++i) {
        if (m_list->images.at(i)->id == id) {
            m_position = i;
            m_widget->ShowItem(m_list->images.at(i));
            return;
        }
    }
}

void VXTVImageViewer::Start()
{
    if (m_list->images.isEmpty())
        return;
    m_widget->ShowItem(m_list->images.first());
    m_timer->start(3000);
    m_position = 0;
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
    m_position = (m_position + 1) % m_list->images.size();
    m_widget->ShowItem(m_list->images.at(m_position));
}
