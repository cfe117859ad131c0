/*
 * Lets the user delete the selected posts or comment on the clicked one from a context menu. The
 * menu stores the clicked row in the comment action, and commentPost reads it back from its
 * sender; deletion goes by the selection instead. Both turn view rows into post model rows before
 * they call the model, which setPostModel must have supplied.
 */
#include "vxforumlistview.h"

#include "sendguard.h"
#include "vxpostmodel.h"
#include "vxratedialog.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

VXForumListView::VXForumListView(QWidget *parent)
    : QListView(parent)
{
}

QModelIndex VXForumListView::toPostModel(const QModelIndex &index) const
{
    // Without a proxy the view's rows are already the post model's; only one proxy layer is
    // unwrapped.
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model());
    return proxy ? proxy->mapToSource(index) : index;
}

void VXForumListView::deletePost()
{
    // the posts stay until the answer: the list is off meanwhile, so they
    // cannot be deleted twice
    if (!m_postModel || !SendGuard::begin(this))
        return;
    QModelIndexList posts;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        posts << toPostModel(index);
    SendGuard::endWith(this, m_postModel->deletePost(posts));
}

void VXForumListView::commentPost()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    if (!action || !m_postModel)
        return;
    const QPersistentModelIndex clicked = action->data().value<QPersistentModelIndex>();
    if (!clicked.isValid())
        return;
    const QPersistentModelIndex post = toPostModel(clicked);
    VXRateDialog dialog(post, VXPostModel::postFromIndex(post).comment(), window());
    // it sends the comment itself and stays until the service has taken it
    dialog.sendThrough(m_postModel);
    dialog.exec();
}

void VXForumListView::contextMenuEvent(QContextMenuEvent *event)
{
    QListView::contextMenuEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu menu(this);
    connect(menu.addAction(tr("删除")), &QAction::triggered, this, &VXForumListView::deletePost);
    QAction *comment = menu.addAction(tr("评论"));
    // A persistent index follows its row if the model changes while the menu is open, and turns
    // invalid if the row goes.
    comment->setData(QVariant::fromValue(QPersistentModelIndex(index)));
    connect(comment, &QAction::triggered, this, &VXForumListView::commentPost);
    menu.exec(event->globalPos());
}
