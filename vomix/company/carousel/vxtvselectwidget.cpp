/*
 * Wraps the picker view in a strip of fixed minimum height and passes its clicks on as signals of
 * its own. The list has to be set before the type, because SetViewType fills the strip from the
 * list the view keeps.
 */
#include "vxtvselectwidget.h"

#include "vxtvselectview.h"

#include <QVBoxLayout>

VXTVSelectWidget::VXTVSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VXTVSelectWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(810, 150);
    setMinimumHeight(150);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget_2"));
    outer->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    inner->setObjectName(QStringLiteral("verticalLayout"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_view = new VXTVSelectView(frame);
    m_view->setObjectName(QStringLiteral("listView"));
    m_view->setMinimumHeight(150);
    m_view->setStyleSheet(QStringLiteral("#listView {\nbackground-color:rgba(255,255,255,50);\nborder:noborder;\n}"));
    inner->addWidget(m_view);

    // Signal to signal: the page can listen to the strip without knowing the view inside it.
    connect(m_view, &VXTVSelectView::_ImageClicked, this, &VXTVSelectWidget::_TVImageClicked);
    connect(m_view, &VXTVSelectView::_VideoClicked, this, &VXTVSelectWidget::_TVVideoClicked);
}

void VXTVSelectWidget::SetViewList(TVViewListPtr list)
{
    m_view->SetViewList(list);
}

void VXTVSelectWidget::ShowShownItem(QString id)
{
    m_view->markShown(id);
}

void VXTVSelectWidget::SetViewType(int type)
{
    // Before the first load there is no list, and a change of type leaves the strip as it is.
    const TVViewListPtr list = m_view->viewList();
    if (!list)
        return;
    // A type other than 0 or 3 keeps the thumbnails already there.
    if (type == 0)
        m_view->Fill(list->images);
    else if (type == 3)
        m_view->Fill(list->videos);
}
