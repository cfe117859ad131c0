#include "vxdirectoryview.h"

#include "clouddriveask.h"
#include "foreachindex.h"
#include "sendguard.h"
#include "vxcloudfilecatelogmodel.h"
#include "vxrenamedialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

VXDirectoryView::VXDirectoryView(QWidget *parent)
    : QTreeView(parent)
{
}

void VXDirectoryView::setModel(VXCloudFileCatelogModel *model)
{
    m_catelogModel = model;
    QTreeView::setModel(model);
}

QPersistentModelIndex VXDirectoryView::actionFolder() const
{
    const auto *action = qobject_cast<const QAction *>(sender());
    return action ? action->data().value<QPersistentModelIndex>() : QPersistentModelIndex();
}

QStringList VXDirectoryView::allNames() const
{
    QStringList names;
    forEachIndex(m_catelogModel, [&names](const QModelIndex &index) { names << index.data().toString(); });
    return names;
}

QString VXDirectoryView::askName(const QString &current)
{
    // inside the narrow tree it would be cut at the column's edge: it lies
    // over the whole window, as the delete question does
    VXRenameDialog dialog(window());
    dialog.setNames(allNames());
    dialog.setText(current);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.text();
}

void VXDirectoryView::addDirectory()
{
    if (CloudDriveAsk::refuseOffline(window()))
        return;
    const QPersistentModelIndex folder = actionFolder();
    const QString name = askName(QString());
    // the new name is not in the tree until the answer: one change at a time
    if (name.isEmpty() || !SendGuard::begin(this))
        return;
    // beside the clicked folder: under its parent, or at the top
    SendGuard::endWith(this, m_catelogModel->addDir(name, folder.isValid() ? folder.parent() : QModelIndex()));
}

void VXDirectoryView::addSubDirectory()
{
    if (CloudDriveAsk::refuseOffline(window()))
        return;
    const QPersistentModelIndex folder = actionFolder();
    const QString name = askName(QString());
    // the folder may have gone while the dialog was open
    if (name.isEmpty() || !folder.isValid() || !SendGuard::begin(this))
        return;
    SendGuard::endWith(this, m_catelogModel->addDir(name, folder));
}

void VXDirectoryView::renameDirectory()
{
    const QPersistentModelIndex folder = actionFolder();
    if (!folder.isValid() || CloudDriveAsk::refuseOffline(window()))
        return;
    const QString name = askName(folder.data().toString());
    if (name.isEmpty() || !folder.isValid())
        return;
    // no guard: it sets the name to this one; each comes from its own dialog
    m_catelogModel->renameDir(name, folder);
}

void VXDirectoryView::deleteDirectory()
{
    const QPersistentModelIndex folder = actionFolder();
    if (!folder.isValid() || SendGuard::isSending(this) || CloudDriveAsk::refuseOffline(window()))
        return;
    const bool agreed = CloudDriveAsk::confirmDelete(window(), {folder.data().toString()});
    // the folder stays until the answer: the tree is off meanwhile
    if (!agreed || !folder.isValid() || !SendGuard::begin(this))
        return;
    SendGuard::endWith(this, m_catelogModel->deleteDir({folder}));
}

void VXDirectoryView::moveDirectory()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    if (!action)
        return;
    const QPersistentModelIndex target = action->data().value<QPersistentModelIndex>();
    const QModelIndex current = currentIndex();
    if (!current.isValid() || CloudDriveAsk::refuseOffline(window()))
        return;
    // no guard: it puts the folder under this one, so a second press asks
    // for the same place
    m_catelogModel->moveDir(current.parent(), current.row(), target, m_catelogModel->rowCount(target));
}

void VXDirectoryView::buildMoveMenu(QMenu *menu, const QModelIndex &folder)
{
    const QModelIndex current = currentIndex();
    QMenu *sub = menu->addMenu(folder.isValid() ? folder.data().toString() : tr("移动到目录"));
    // offline no folder is a place to move to: the menu says why
    if (CloudDriveAsk::offline()) {
        sub->addAction(CloudDriveAsk::offlineWords())->setEnabled(false);
        return;
    }
    const int rows = m_catelogModel->rowCount(folder);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex child = m_catelogModel->index(row, 0, folder);
        // the folder itself and its subtree are no place to move it to
        if (current.isValid() && child == current) {
            sub->addAction(child.data().toString())->setEnabled(false);
            continue;
        }
        if (m_catelogModel->rowCount(child) > 0) {
            buildMoveMenu(sub, child);
            continue;
        }
        QAction *action = sub->addAction(child.data().toString());
        action->setData(QVariant::fromValue(QPersistentModelIndex(child)));
        connect(action, &QAction::triggered, this, &VXDirectoryView::moveDirectory);
    }
    QAction *here = sub->addAction(tr("移动到这里"));
    here->setData(QVariant::fromValue(QPersistentModelIndex(folder)));
    here->setEnabled(current.parent() != folder && !VXCloudFileCatelogModel::isWithin(folder, current));
    connect(here, &QAction::triggered, this, &VXDirectoryView::moveDirectory);
}

void VXDirectoryView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_catelogModel)
        return;
    const QModelIndex folder = indexAt(event->pos());
    const QVariant data = QVariant::fromValue(QPersistentModelIndex(folder));
    QMenu menu(this);
    const bool offline = CloudDriveAsk::offline();
    // offline the folders are shown as kept, and changed by no entry
    if (offline)
        menu.addAction(CloudDriveAsk::offlineWords())->setEnabled(false);
    QAction *add = menu.addAction(tr("新建目录"));
    add->setData(data);
    add->setEnabled(!offline);
    connect(add, &QAction::triggered, this, &VXDirectoryView::addDirectory);
    if (folder.isValid()) {
        const QList<QPair<QString, void (VXDirectoryView::*)()>> entries = {
                {tr("新建子目录"), &VXDirectoryView::addSubDirectory},
                {tr("删除目录"), &VXDirectoryView::deleteDirectory},
                {tr("重命名"), &VXDirectoryView::renameDirectory}};
        for (const auto &entry : entries) {
            QAction *action = menu.addAction(entry.first);
            action->setData(data);
            action->setEnabled(!offline);
            connect(action, &QAction::triggered, this, entry.second);
        }
        buildMoveMenu(&menu, QModelIndex());
    }
    menu.exec(event->globalPos());
}
