/*
 * Builds the tiles for viewed items, each with a text and, where possible, a picture. addRecord()
 * composes the text from the record and asks thumbnailUrl() for the picture's url in the local
 * database. That url is then mapped to a file in the photo cache.
 */
#include "readrecordmodel.h"

#include "photomanager.h"
#include "vdatabase.h"

#include <QIcon>
#include <QPixmap>
#include <QSqlQuery>

using Fendal::VDataBase;

ReadRecordModel::ReadRecordModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QString ReadRecordModel::thumbnailUrl(const QString &type, const QString &typeId)
{
    QString table;
    if (type == QLatin1String("0"))
        table = QStringLiteral("product");
    else if (type == QLatin1String("1"))
        table = QStringLiteral("room");
    else if (type == QLatin1String("2"))
        table = QStringLiteral("cases");
    else
        return QString();
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A table name cannot be bound as a parameter, so it comes from the three fixed names above,
    // and the id is bound.
    query.prepare(QStringLiteral("select thumb_url from ") + table + QStringLiteral(" where id = ?"));
    query.addBindValue(typeId);
    QString url;
    if (query.exec()) {
        while (query.next())
            url = query.value(0).toString();
    }
    // Still empty when the query fails or finds no row, and addRecord() then adds the tile without
    // an icon.
    return url;
}

void ReadRecordModel::addRecord(QString type, QString typeId, QString name, QString readTime)
{
    QString prefix;
    if (type == QLatin1String("0"))
        prefix = tr("产品:");
    else if (type == QLatin1String("1"))
        prefix = tr("场景:");
    else if (type == QLatin1String("2"))
        prefix = tr("案例:");
    QString time = readTime;
    time.replace(QLatin1Char(' '), QLatin1Char('\n'));
    // The space in the time became a line break, so a type "1" record named "Hall" gives three
    // lines: "场景:Hall", the date and the time of day.
    const QString text = prefix.isEmpty() ? time : prefix + name + QLatin1Char('\n') + time;

    auto *item = new QStandardItem(text);
    const QString url = thumbnailUrl(type, typeId);
    QPixmap picture;
    if (!url.isEmpty() && picture.load(PhotoManager::cachePathForUrl(url)))
        item->setIcon(QIcon(picture));
    item->setSizeHint(QSize(300, 270));
    appendRow(item);
}
