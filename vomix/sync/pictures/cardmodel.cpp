/*
 * Builds a list of card photos row by row: a photo becomes an item carrying its id and both
 * addresses under separate roles, while the add tile is an item with text and icon alone.
 */
#include "cardmodel.h"

#include "photomanager.h"

#include <QIcon>

CardModel::CardModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QString CardModel::addTileText()
{
    return tr("添加图片");
}

QStandardItem *CardModel::addCardPhoto(int pid, const QString &name, const QString &thumbUrl, const QString &fileUrl)
{
    auto *item = new QStandardItem(name);
    item->setData(pid, IdRole);
    item->setData(thumbUrl, ThumbUrlRole);
    item->setData(fileUrl, FileUrlRole);
    // The icon comes from the thumbnail's cache file; nothing here fetches a missing one.
    item->setIcon(QIcon(PhotoManager::cachePathForUrl(thumbUrl)));
    appendRow(item);
    return item;
}

// The picture is one of the interface's: whoever shows the list registers it.
QStandardItem *CardModel::addLastPhoto()
{
    auto *item = new QStandardItem(addTileText());
    item->setIcon(QIcon(QStringLiteral(":/images/plus.png")));
    appendRow(item);
    return item;
}
