/*
 * Manages album covers in three places: the server's album endpoint, the local album_cover table
 * and a second endpoint for published albums. request() maps codes 0 to 4 to the first, 5 to the
 * table and 6 to 9 to the last. Most operations only turn the object's fields into one command and
 * hand back the reply as it came. Renaming is the exception, as it also updates the local row once
 * the server has agreed. Two of the publishing commands add account details read from the
 * settings.
 */
#include "albumcoverviewutil.h"

#include "localrows.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDebug>
#include <QSqlRecord>
#include <QVariantList>
#include <QVariantMap>

namespace Lissar {

using Fendal::VCommand;

namespace {

// The endpoint of the four publishing commands, codes 6 to 9.
const char *kAlbumDolmu = "album-dolmu";

// Looked up at the time of each request, so nothing is held in the object between two requests.
QString setting(const char *key)
{
    return Fendal::VSetting().value(QString::fromLatin1(key)).toString();
}

} // namespace

AlbumCoverViewUtil::AlbumCoverViewUtil() = default;
AlbumCoverViewUtil::AlbumCoverViewUtil(const AlbumCoverViewUtil &other) = default;
AlbumCoverViewUtil &AlbumCoverViewUtil::operator=(const AlbumCoverViewUtil &other) = default;
AlbumCoverViewUtil::~AlbumCoverViewUtil() = default;

QString AlbumCoverViewUtil::request(int code)
{
    switch (code) {
    case 0: return loadData();
    case 1: return addCover();
    case 2: return changeAlbumCoverPic();
    case 3: return delCover();
    case 4: return renameCover();
    case 5: return loadDataOffLine();
    case 6: return addDolmuCover();
    case 7: return setDolmuCover();
    case 8: return delDolmuCover();
    case 9: return renameDolmuCover();
    default:
        qDebug() << "request id not exist: " << code;
        return QString();
    }
}

QString AlbumCoverViewUtil::loadData()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("load_album_cover")));
}

// The id field is sent as "uname" here and not as an album id, so it must be filled accordingly
// before code 1 is requested.
QString AlbumCoverViewUtil::addCover()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("add_album_cover"))
                      .add(QStringLiteral("name"), name).add(QStringLiteral("uname"), id));
}

// Sends no command. The caller gets the server's URL, or an empty text if there is no network
// object for the endpoint.
QString AlbumCoverViewUtil::changeAlbumCoverPic()
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QString::fromLatin1(AlbumEndpoint));
    return network ? network->getServerUrl() : QString();
}

QString AlbumCoverViewUtil::delCover()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("delete_album_cover")).add(QStringLiteral("id"), id));
}

QString AlbumCoverViewUtil::renameCover()
{
    const QString reply = runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("rename_album_cover"))
                                     .add(QStringLiteral("id"), id).add(QStringLiteral("resetName"), name));
    // The server goes first: on any answer but "yes" the local table keeps the old name and the
    // caller sees that answer unchanged.
    if (reply != QLatin1String("yes"))
        return reply;
    bool ok = isNumericId(id) && query.prepare(QStringLiteral("update album_cover set name = ? where id = ?"));
    if (ok) {
        query.addBindValue(name);
        query.addBindValue(id.trimmed());
        ok = query.exec();
    }
    // A "no" from here means that the server took the new name but the local update did not run.
    // An update that matches no row still counts as done.
    return ok ? reply : QStringLiteral("no");
}

QString AlbumCoverViewUtil::loadDataOffLine()
{
    QString sql = QStringLiteral("select id, name, uid, thumb_url,file_url,mark from album_cover");
    // The placeholder and its bound value depend on the same test of name, and both must change
    // together or the bind no longer fits the statement. With the name "cat" the pattern is
    // "%cat%"; "%" and "_" inside the name act as wildcards too.
    if (!name.isEmpty())
        sql += QStringLiteral(" where name like ?");
    sql += QStringLiteral(" order by priority");
    QVariantList covers;
    if (query.prepare(sql)) {
        if (!name.isEmpty())
            query.addBindValue(QStringLiteral("%") + name + QStringLiteral("%"));
        if (query.exec()) {
            // The keys of each map come from the result's own columns, so a column added to the
            // select shows up in the JSON without further changes.
            const QSqlRecord record = query.record();
            while (query.next()) {
                QVariantMap cover;
                for (int i = 0; i < record.count(); ++i)
                    cover.insert(record.fieldName(i), query.value(i));
                covers.append(cover);
            }
        }
    }
    // A query that fails leaves the list empty, the same result as no match.
    return jsonText(covers);
}

QString AlbumCoverViewUtil::addDolmuCover()
{
    // The spelling "factroyId" is the parameter name that goes out to the server, here and in the
    // commands below, so it is part of the protocol.
    return runCommand(QString::fromLatin1(kAlbumDolmu), VCommand(QStringLiteral("add_album_cover_ex"))
                      .add(QStringLiteral("name"), name).add(QStringLiteral("factory_name"), setting("nickname"))
                      .add(QStringLiteral("url"), setting("url")).add(QStringLiteral("aid"), id)
                      .add(QStringLiteral("phone"), setting("telephone")).add(QStringLiteral("factroyId"), setting("id")));
}

QString AlbumCoverViewUtil::setDolmuCover()
{
    return runCommand(QString::fromLatin1(kAlbumDolmu), VCommand(QStringLiteral("change_album_cover_pic"))
                      .add(QStringLiteral("aid"), id).add(QStringLiteral("url"), url));
}

QString AlbumCoverViewUtil::delDolmuCover()
{
    return runCommand(QString::fromLatin1(kAlbumDolmu), VCommand(QStringLiteral("delete_album_cover_ex"))
                      .add(QStringLiteral("aid"), id).add(QStringLiteral("factroyId"), setting("id")));
}

// Takes "factroyId" from strOther, while adding and deleting take it from the "id" setting, so the
// caller must set strOther first.
QString AlbumCoverViewUtil::renameDolmuCover()
{
    return runCommand(QString::fromLatin1(kAlbumDolmu), VCommand(QStringLiteral("rename_album_cover_new"))
                      .add(QStringLiteral("aid"), id).add(QStringLiteral("resetName"), name)
                      .add(QStringLiteral("factroyId"), strOther));
}

} // namespace Lissar
