/*
 * Shows a single row of icons that scrolls sideways, and asks the set model for the icons of rows
 * as they come into sight. Scrolling, showing and resizing each emit sRaiseBtn after the base
 * class has done its part.
 */
#include "tvshowlistview.h"

#include "tvsetmodel.h"
#include "tvsetview.h"

#include <QAbstractProxyModel>

TVShowListView::TVShowListView(QWidget *parent)
    : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSpacing(4);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { emit sClicked(index); });
}

void TVShowListView::setIconDynamic()
{
    if (!m_setModel)
        return;
    QModelIndex last = TVSetView::lastInSight(this);
    if (!last.isValid())
        return;
    // The view's index belongs to the proxy but the icons belong to its source model, so it is
    // mapped down first. The check below then drops an index of another model.
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model()))
        last = proxy->mapToSource(last);
    if (last.model() != m_setModel)
        return;
    m_setModel->setIconDynamic(last);
    viewport()->update();
}

void TVShowListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    setIconDynamic();
    emit sRaiseBtn();
}

void TVShowListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    emit sRaiseBtn();
}

void TVShowListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    emit sRaiseBtn();
}
