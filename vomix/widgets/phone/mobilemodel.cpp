/*
 * Appends one item per picture, keeping its id and both addresses in roles that MobileView reads
 * back for deleting, zooming and dragging.
 */
#include "mobilemodel.h"

#include "photomanager.h"

#include <QIcon>

MobileModel::MobileModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QStandardItem *MobileModel::addPhoto(int id, QString thumbUrl, QString fileUrl)
{
    auto *item = new QStandardItem;
    item->setData(id, IdRole);
    item->setData(thumbUrl, ThumbRole);
    item->setData(fileUrl, FileRole);
    item->setIcon(QIcon(PhotoManager::cachePathForUrl(thumbUrl)));
    appendRow(item);
    return item;
}
