/*
 * Stores and finds the text list of an album page, one row per page id, through one shared table
 * object built on first use.
 */
#include "pagetextcache.h"

#include "keptanswertable.h"

#include <QJsonDocument>

namespace {

const KeptAnswerTable &pageTexts()
{
    static const KeptAnswerTable pages(QStringLiteral("album_page_text"),
                                       QStringLiteral("page_id varchar(40) PRIMARY KEY, body text"),
                                       { QStringLiteral("page_id") });
    return pages;
}

} // namespace

void PageTextCache::keep(const QString &pageId, const QString &json)
{
    // Text that does not parse gives a null document, which is no array, so a broken answer leaves
    // the kept one in place.
    if (pageId.isEmpty() || !QJsonDocument::fromJson(json.toUtf8()).isArray())
        return;
    pageTexts().keep({ pageId }, json, QStringLiteral("the texts of album page ") + pageId);
}

QString PageTextCache::read(const QString &pageId)
{
    return pageId.isEmpty() ? QString() : pageTexts().read({ pageId });
}
