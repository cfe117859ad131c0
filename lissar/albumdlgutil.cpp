/*
 * Serves the pages of an album with their areas and descriptions, either from the server or from
 * the local tables. request() picks the operation by its code. The three server loads go through
 * the process-wide reply cache, the short changes through runCommand(), and the saves and the
 * reordering of several pages through postCommand(). The offline methods read the album and
 * album_area tables and return JSON. The id field means an album in some operations and a page in
 * others, so it must be set to suit the code.
 */
#include "albumdlgutil.h"

#include "localrows.h"
#include "vcommand.h"

#include <QVariantList>
#include <QVariantMap>

namespace Lissar {

using Fendal::VCommand;

namespace {

// The numbers are those that clearCache() takes as its kind, so they must stay in step with it.
enum CacheKind { DescriptionCache = 1, AreaCache = 2, PageCache = 3 };

} // namespace

AlbumDlgUtil::AlbumDlgUtil() = default;
AlbumDlgUtil::AlbumDlgUtil(const AlbumDlgUtil &other) = default;
AlbumDlgUtil &AlbumDlgUtil::operator=(const AlbumDlgUtil &other) = default;
AlbumDlgUtil::~AlbumDlgUtil() = default;

QString AlbumDlgUtil::request(int code)
{
    switch (code) {
    case 120: return loadData();
    case 121: return loadArea();
    case 122: return loadDesp();
    case 123: return saveArea();
    case 124: return saveDesp();
    case 125: return doOffLine();
    case 126: return areaOffline();
    case 127: return addAlbum();
    case 128: return delAlbum();
    case 129: return changePage();
    case 130: return changePages();
    default: return QString();
    }
}

// The kind keeps equal keys apart: id 12 here is an album and in loadArea() another thing, yet
// their replies do not mix. No method of this class calls clearCache(), so forgetting a reply
// after a change is up to the caller.
QString AlbumDlgUtil::loadData()
{
    return cachedCommand(PageCache, id, QString::fromLatin1(AlbumEndpoint),
                         VCommand(QStringLiteral("load_album")).add(QStringLiteral("aid"), id));
}

QString AlbumDlgUtil::loadArea()
{
    return cachedCommand(AreaCache, id, QString::fromLatin1(AlbumEndpoint),
                         VCommand(QStringLiteral("load_album_area")).add(QStringLiteral("id"), id));
}

QString AlbumDlgUtil::loadDesp()
{
    return cachedCommand(DescriptionCache, id, QString::fromLatin1(AlbumEndpoint),
                         VCommand(QStringLiteral("load_album_desp")).add(QStringLiteral("id"), id));
}

// The command text names only the id and carries no area data. postCommand() is a member function,
// while runCommand() is static, so it can reach the object's own fields such as body.
QString AlbumDlgUtil::saveArea()
{
    return postCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("save_album_area")).add(QStringLiteral("id"), id));
}

QString AlbumDlgUtil::saveDesp()
{
    return postCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("save_album_desp")).add(QStringLiteral("id"), id));
}

// The same shape as the server's answer to "load_album".
QString AlbumDlgUtil::doOffLine()
{
    QVariantList pages;
    QVariantList areas;
    // With an id that is not a number both lists stay empty, but the result still holds both keys.
    if (isNumericId(id)) {
        static const char *const pageKeys[] = { "id", "aid", "name", "priority", "file_url", "thumb_url" };
        // Each row of the album table is one page, and its aid is the album it belongs to.
        if (query.prepare(QStringLiteral("select * from album where aid = ? order by priority"))) {
            query.addBindValue(id.trimmed());
            if (query.exec()) {
                while (query.next()) {
                    QVariantMap page;
                    // Though the select takes all columns, just these six reach the result.
                    for (const char *key : pageKeys)
                        page.insert(QString::fromLatin1(key), query.value(QString::fromLatin1(key)));
                    pages.append(page);
                }
            }
        }
        // In album_area the aid is a page id, hence the inner select: if album 5 has pages 11 and
        // 12, the areas found carry aid 11 or 12. The same query object is reused, so the page
        // rows must all be read before this prepare() drops them.
        if (query.prepare(QStringLiteral("select aid, name from album_area where aid in(select id from album where aid=?)"))) {
            query.addBindValue(id.trimmed());
            if (query.exec()) {
                while (query.next()) {
                    QVariantMap area;
                    area.insert(QStringLiteral("aid"), query.value(QStringLiteral("aid")));
                    area.insert(QStringLiteral("name"), query.value(QStringLiteral("name")));
                    areas.append(area);
                }
            }
        }
    }
    QVariantMap data;
    data.insert(QStringLiteral("album"), pages);
    data.insert(QStringLiteral("area"), areas);
    return jsonText(data);
}

// Here the id is a page, not an album. The values are turned into texts, unlike in doOffLine(),
// which passes them on as the database gave them.
QString AlbumDlgUtil::areaOffline()
{
    QVariantList areas;
    if (isNumericId(id) && query.prepare(QStringLiteral("select pid, select_area from album_area where aid = ?"))) {
        query.addBindValue(id.trimmed());
        if (query.exec()) {
            while (query.next()) {
                QVariantMap area;
                area.insert(QStringLiteral("select_area"), query.value(QStringLiteral("select_area")).toString());
                area.insert(QStringLiteral("pid"), query.value(QStringLiteral("pid")).toString());
                areas.append(area);
            }
        }
    }
    return jsonText(areas);
}

QString AlbumDlgUtil::addAlbum()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("add_album"))
                      .add(QStringLiteral("aid"), id).add(QStringLiteral("priority"), priority));
}

// Sends the id as "id", the single entry to delete, where addAlbum() sends it as "aid".
QString AlbumDlgUtil::delAlbum()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("delete_album")).add(QStringLiteral("id"), id));
}

// Needs three fields set: id for the entry, strOther for its aid, and priority for the new place.
QString AlbumDlgUtil::changePage()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("change_page"))
                      .add(QStringLiteral("id"), id).add(QStringLiteral("aid"), strOther)
                      .add(QStringLiteral("priority"), priority));
}

QString AlbumDlgUtil::changePages()
{
    return postCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("change_pages")).add(QStringLiteral("aid"), id));
}

} // namespace Lissar
