#include "albumpagelistcache.h"

#include "vdatabase.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

bool preparePageListTable(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return db.isOpen()
            && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS album_page_list("
                                         "album_id varchar(40) PRIMARY KEY, body text)"));
}

} // namespace

void AlbumPageListCache::keep(const QString &albumId, const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (albumId.isEmpty() || !document.isObject() || !document.object().value(QStringLiteral("album")).isArray())
        return;
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!preparePageListTable(db))
        return;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO album_page_list(album_id, body) VALUES(?, ?)"));
    query.addBindValue(albumId);
    query.addBindValue(json);
    if (!query.exec())
        qDebug() << "keeping the pages of album" << albumId << "failed";
}

QString AlbumPageListCache::read(const QString &albumId)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (albumId.isEmpty() || !preparePageListTable(db))
        return QString();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT body FROM album_page_list WHERE album_id = ?"));
    query.addBindValue(albumId);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}
