/*
 * Turns a logistics record into a list item whose icon is read from the local thumbnail file.
 */
#include "logisticsmodel.h"

#include "photomanager.h"

#include <QImage>

LogisticsModel::LogisticsModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QStandardItem *LogisticsModel::addPhoto(int id, const QString &fileUrl, const QString &name, const QString &time)
{
    auto *item = new QStandardItem;
    item->setData(id, Qt::UserRole);
    item->setData(fileUrl, Qt::UserRole + 1);
    item->setText(name + QLatin1Char('\n') + QStringLiteral("上传时间：") + time);
    // The file is read once, here, so it must be on disk before this call; an unreadable one
    // leaves no icon.
    const QImage thumb(PhotoManager::localThumbPath(id, QStringLiteral("logistics")));
    if (!thumb.isNull())
        item->setIcon(QIcon(QPixmap::fromImage(thumb)));
    appendRow(item);
    return item;
}
