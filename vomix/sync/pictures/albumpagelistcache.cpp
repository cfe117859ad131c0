/*
 * Keeps the page list of an album as JSON text under the album's id and reads it back.
 */
#include "albumpagelistcache.h"

#include "keptanswertable.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const KeptAnswerTable &albumPageLists()
{
    static const KeptAnswerTable albums(QStringLiteral("album_page_list"),
                                        QStringLiteral("album_id varchar(40) PRIMARY KEY, body text"),
                                        { QStringLiteral("album_id") });
    return albums;
}

} // namespace

void AlbumPageListCache::keep(const QString &albumId, const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    // Refused text returns before the table is touched, so a list kept earlier stays. {"album":[]}
    // is accepted; text that does not parse, or has no `album` array, is not.
    if (albumId.isEmpty() || !document.isObject() || !document.object().value(QStringLiteral("album")).isArray())
        return;
    albumPageLists().keep({ albumId }, json, QStringLiteral("the pages of album ") + albumId);
}

QString AlbumPageListCache::read(const QString &albumId)
{
    return albumId.isEmpty() ? QString() : albumPageLists().read({ albumId });
}
