/*
 * Fetches the slideshow's list and hands it on as JSON text through one signal, sLoadDataDone,
 * whichever the source. loadData asks the server and emits when the reply ends; loadLocalData
 * reads three tables, builds the text itself and emits before it returns. Both go through the
 * m_loads serials, so a server reply counts only while no later load has begun.
 */
#include "tvshowdlgutil.h"

#include "tvsetdlgutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>
#include <QSqlQuery>

namespace {
// Every column read as text, one map per row; a failed query gives none.
QVariantList tvShowDlgRows(const QString &statement, const QStringList &columns)
{
    QVariantList rows;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (!query.exec(statement))
        return rows;
    while (query.next()) {
        QVariantMap row;
        // A NULL column becomes an empty text, so the rows of one query have the same keys.
        for (const QString &column : columns)
            row.insert(column, query.value(column).toString());
        rows << row;
    }
    return rows;
}
} // namespace

TVShowDlgUtil::TVShowDlgUtil(QWidget *parent)
    : QWidget(parent)
{
    // A child widget would otherwise appear together with its parent, and this one has nothing to
    // show.
    hide();
}

void TVShowDlgUtil::loadData(const QString &brand)
{
    // Taken before the request, so older replies are out of date from here on, even when no new
    // request comes about.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = TVSetDlgUtil::requestList(brand);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
}

void TVShowDlgUtil::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    // a list asked for before a later load or the local list fills nothing
    if (!m_loads.isLatest(serial))
        return;
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}

void TVShowDlgUtil::loadLocalData()
{
    m_loads.dropAll();
    const QVariantList news = tvShowDlgRows(
            QStringLiteral("select * from tv_news order by id"),
            { QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("content"),
              QStringLiteral("create_time"), QStringLiteral("priority"), QStringLiteral("brand") });
    const QVariantList photos =
            tvShowDlgRows(QStringLiteral("select * from tv_news_photo order by id"),
                          { QStringLiteral("id"), QStringLiteral("nid"), QStringLiteral("priority") });

    QVariantList items;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (query.exec(QStringLiteral("select * from tv_photo where is_selected = 1 order by id"))) {
        static const char *const texts[] = { "id", "name", "is_selected", "priority", "brand", "thumb_url", "file_url" };
        while (query.next()) {
            QVariantMap row;
            for (const char *column : texts)
                row.insert(QLatin1String(column), query.value(QLatin1String(column)).toString());
            // The type stays a number, while the other columns go out as text.
            row.insert(QStringLiteral("type"), query.value(QStringLiteral("type")).toInt());
            row.insert(QStringLiteral("table"), QStringLiteral("0"));
            items << row;
        }
    }

    // The text holds news.news, news.photos and, at the top level, tv_photo. A failed query leaves
    // its list empty, and the signal still goes out.
    const QVariantMap inner{ { QStringLiteral("news"), news }, { QStringLiteral("photos"), photos } };
    const QVariantMap all{ { QStringLiteral("news"), inner }, { QStringLiteral("tv_photo"), items } };
    bool ok = false;
    emit sLoadDataDone(QString::fromUtf8(::serialize(all, ok)));
}
