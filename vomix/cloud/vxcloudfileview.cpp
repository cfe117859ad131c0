#include "vxcloudfileview.h"

#include "clouddriveask.h"
#include "folderopener.h"
#include "sendguard.h"
#include "vxcloudfileitem.h"
#include "vxcloudfilemodel.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QUrl>

VXCloudFileView::VXCloudFileView(QWidget *parent)
    : QListView(parent)
{
}

void VXCloudFileView::openLocalFile(const QString &path)
{
    FolderOpener::open(QUrl::fromLocalFile(path));
}

QModelIndexList VXCloudFileView::selectedFiles() const
{
    QModelIndexList files;
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model());
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        files << (proxy ? proxy->mapToSource(index) : index);
    return files;
}

void VXCloudFileView::deleteFile()
{
    if (!m_fileModel || SendGuard::isSending(this))
        return;
    QList<QPersistentModelIndex> files;
    for (const QModelIndex &file : selectedFiles())
        files << file;
    if (files.isEmpty() || CloudDriveAsk::refuseOffline(window()))
        return;
    QStringList names;
    for (const QPersistentModelIndex &file : qAsConst(files))
        names << file.data().toString();
    if (!CloudDriveAsk::confirmDelete(window(), names))
        return;
    // the question let answers in: only the files still listed go
    QModelIndexList still;
    for (const QPersistentModelIndex &file : qAsConst(files)) {
        if (file.isValid())
            still << file;
    }
    // the files stay until the answer: the view is off meanwhile, so they
    // cannot be deleted twice
    if (still.isEmpty() || !SendGuard::begin(this))
        return;
    SendGuard::endWith(this, m_fileModel->deleteCloudFile(still));
}

void VXCloudFileView::changeDirectory()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !m_fileModel || CloudDriveAsk::refuseOffline(window()))
        return;
    const QModelIndex folder = action->data().value<QPersistentModelIndex>();
    // no guard: it sets the folder of these files to this one, so a second
    // press asks for the same
    if (folder.isValid())
        m_fileModel->changeDirectory(selectedFiles(), folder.data(Qt::UserRole + 1).toString());
}

void VXCloudFileView::itemDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || !m_fileModel)
        return;
    const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model());
    const QModelIndex file = proxy ? proxy->mapToSource(index) : index;
    switch (file.data(VXCloudFileItem::LocalStateRole).toInt()) {
    case VXCloudFileItem::Present: {
        // a picture is never fetched whole: the thumbnail in the cache is what we have
        const QString thumbnail = file.data(VXCloudFileItem::ThumbnailPathRole).toString();
        if (!thumbnail.isEmpty())
            openLocalFile(thumbnail);
        else
            openLocalFile(VXCloudFileModel::localCopyPath(file.data(VXCloudFileItem::UrlRole).toString()));
        break;
    }
    case VXCloudFileItem::NotDownloaded:
        m_fileModel->downloadFile(file);
        break;
    default:
        break;
    }
}

void VXCloudFileView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    itemDoubleClicked(indexAt(event->pos()));
}

void VXCloudFileView::contextMenuEvent(QContextMenuEvent *event)
{
    QListView::contextMenuEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    QMenu menu(this);
    const bool offline = CloudDriveAsk::offline();
    // offline a change would go to no one: the menu says so
    if (offline)
        menu.addAction(CloudDriveAsk::offlineWords())->setEnabled(false);
    QAction *remove = menu.addAction(tr("删除"));
    remove->setData(QVariant::fromValue(QPersistentModelIndex(index)));
    remove->setEnabled(!offline);
    connect(remove, &QAction::triggered, this, &VXCloudFileView::deleteFile);
    menu.exec(event->globalPos());
}
