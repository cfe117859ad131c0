/*
 * Copies the colour pictures from the local database into a shared map and answers lookups from
 * it, so a lookup runs no query. Until load() has succeeded, lookups find nothing and return an
 * empty string.
 */
#include "colorsettingcache.h"

#include "vdatabase.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStandardItemModel>

ColorSettingCache *ColorSettingCache::instance()
{
    // thread-safe creation; never destroyed before the process ends
    static ColorSettingCache *cache = new ColorSettingCache;
    return cache;
}

bool ColorSettingCache::load()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (!query.exec(QStringLiteral("SELECT * FROM color_setting"))) {
        qDebug() << "exec color_setting error";
        return false;
    }
    // read everything first so a lookup never sees a half-filled map
    QMap<QString, ColorSettingEntry> rows;
    while (query.next()) {
        ColorSettingEntry entry;
        entry.pid = query.value(QStringLiteral("pid")).toString();
        entry.color_id = query.value(QStringLiteral("color_id")).toString();
        entry.file_url = query.value(QStringLiteral("file_url")).toString();
        rows.insert(query.value(QStringLiteral("id")).toString(), entry);
    }
    QMutexLocker lock(&m_mutex);
    // Merges instead of replacing: a known id is overwritten, while an id no longer in the table
    // stays.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        m_entries.insert(it.key(), it.value());
    return true;
}

QString ColorSettingCache::fileUrl(const QString &pid, const QString &colorId) const
{
    {
        // The inner block releases the lock before the miss is logged.
        QMutexLocker lock(&m_mutex);
        // A linear search in text order of the ids ("10" before "2"); the first match wins.
        for (const ColorSettingEntry &entry : m_entries) {
            if (entry.pid == pid && entry.color_id == colorId)
                return entry.file_url;
        }
    }
    qDebug() << QStringLiteral("not find colorsetting pid: %1, colorId: %2").arg(pid, colorId);
    return QString();
}

void clearItemModel(QStandardItemModel *model)
{
    // takeColumn hands over ownership, so the items must be deleted here; clear() then frees the
    // remaining columns.
    const QList<QStandardItem *> items = model->takeColumn(0);
    qDebug() << "items size: " << items.size();
    for (QStandardItem *item : items)
        delete item;
    model->clear();
}
