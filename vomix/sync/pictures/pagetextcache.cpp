#include "pagetextcache.h"

#include "vdatabase.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

bool prepareTable(QSqlDatabase &db)
{
    QSqlQuery query(db);
    return db.isOpen()
            && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS album_page_text("
                                         "page_id varchar(40) PRIMARY KEY, body text)"));
}

} // namespace

void PageTextCache::keep(const QString &pageId, const QString &json)
{
    if (pageId.isEmpty() || !QJsonDocument::fromJson(json.toUtf8()).isArray())
        return;
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!prepareTable(db))
        return;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO album_page_text(page_id, body) VALUES(?, ?)"));
    query.addBindValue(pageId);
    query.addBindValue(json);
    if (!query.exec())
        qDebug() << "keeping the texts of album page" << pageId << "failed";
}

QString PageTextCache::read(const QString &pageId)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (pageId.isEmpty() || !prepareTable(db))
        return QString();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT body FROM album_page_text WHERE page_id = ?"));
    query.addBindValue(pageId);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}
