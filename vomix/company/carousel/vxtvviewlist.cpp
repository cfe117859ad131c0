/*
 * Turns rows of key and value pairs into TVItem entries, split by type into pictures and videos. A
 * row with a bad type is logged and skipped without ending the load.
 */
#include "vxtvviewlist.h"

#include "photomanager.h"
#include "tvitem.h"

#include <QDebug>

QSharedPointer<VXTVViewList> VXTVViewList::fromRows(const QVariantList &rows)
{
    auto list = QSharedPointer<VXTVViewList>::create();
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        auto text = [&map](const char *key) { return map.value(QLatin1String(key)).toString(); };
        const QString thumbUrl = text("thumb_url");
        const QString fileUrl = text("file_url");
        bool numeric = false;
        // toInt gives 0 for missing or non-numeric text, which would pass as a picture; numeric
        // tells that apart from a real "0".
        const int type = text("type").toInt(&numeric);
        if (!numeric || (type != 0 && type != 3)) {
            qDebug() << "error tv item type, developer should checkclient's corresponding DB's table";
            continue;
        }
        QSharedPointer<TVItem> item(new TVItem(text("id"), text("name"), thumbUrl,
                                               PhotoManager::cachePathForUrl(thumbUrl), fileUrl,
                                               PhotoManager::cachePathForUrl(fileUrl), text("is_selected"),
                                               text("type"), text("priority"), text("brand")));
        (type == 0 ? list->images : list->videos).append(item);
    }
    return list;
}
