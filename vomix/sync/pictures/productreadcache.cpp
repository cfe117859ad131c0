#include "productreadcache.h"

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
            && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS product_read_cache("
                                         "kind integer, pid varchar(40), body text, PRIMARY KEY(kind, pid))"));
}

} // namespace

void ProductReadCache::keep(Kind kind, const QString &productId, const QString &json)
{
    if (productId.isEmpty() || !QJsonDocument::fromJson(json.toUtf8()).isArray())
        return;
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (!prepareTable(db))
        return;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO product_read_cache(kind, pid, body) VALUES(?, ?, ?)"));
    query.addBindValue(int(kind));
    query.addBindValue(productId);
    query.addBindValue(json);
    if (!query.exec())
        qDebug() << "keeping what was read of product" << productId << "failed";
}

QString ProductReadCache::read(Kind kind, const QString &productId)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    if (productId.isEmpty() || !prepareTable(db))
        return QString();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT body FROM product_read_cache WHERE kind = ? AND pid = ?"));
    query.addBindValue(int(kind));
    query.addBindValue(productId);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}
