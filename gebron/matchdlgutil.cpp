/*
 * Answers operation codes 200 to 206 from the local database or by a server command, using
 * parameters set beforehand on the base object. The code picks the handler, and the result type
 * follows from it: reply text, a single setting value or a list of area records.
 */
#include "matchdlgutil.h"

#include "localstatement.h"
#include "productareas.h"
#include "vcommand.h"
#include "vnetwork.h"

namespace Gebron {

using Fendal::VCommand;

MatchDlgUtil::MatchDlgUtil() = default;
MatchDlgUtil::MatchDlgUtil(const MatchDlgUtil &other) = default;
MatchDlgUtil &MatchDlgUtil::operator=(const MatchDlgUtil &other) = default;
MatchDlgUtil::~MatchDlgUtil() = default;

QVariant MatchDlgUtil::request(int code)
{
    // The guard outlives the handler call, so the return value is complete before the shared query
    // is finished.
    const StatementRelease release(query);
    switch (code) {
    case 200: return loadProductBindOffline();
    case 201: return loadAlbumCover();
    case 202: return loadProArea();
    case 203: return loadProAreaOffline();
    case 204: return saveDefaultPid();
    case 205: return changeAlbumPic();
    case 206: return loadRoomArea();
    default: return QString();
    }
}

QVariant MatchDlgUtil::loadProductBindOffline()
{
    LocalStatement st(query);
    if (st.exec(QStringLiteral("SELECT is_product_bind FROM system_setting WHERE id=1")) && query.next())
        return query.value(QStringLiteral("is_product_bind"));
    // An invalid variant tells a missing row or failed read from a stored value.
    return QVariant();
}

QVariant MatchDlgUtil::loadAlbumCover()
{
    return runCommand(QStringLiteral("album"), VCommand(QStringLiteral("load_album_cover")));
}

QVariant MatchDlgUtil::loadProArea()
{
    return loadProductAreas(id);
}

QVariant MatchDlgUtil::loadProAreaOffline()
{
    return loadProductAreasOffline(query, id);
}

QVariant MatchDlgUtil::saveDefaultPid()
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QStringLiteral("defalut"));
    if (!network)
        return QString();
    // Passing a copy keeps body as it was set for later requests, even if the call changes its
    // argument.
    QByteArray sent = body;
    return network->getPostResult(VCommand(QStringLiteral("save_default_pid")), sent);
}

QVariant MatchDlgUtil::changeAlbumPic()
{
    return runCommand(QStringLiteral("album"), VCommand(QStringLiteral("change_album_pic"))
                      .add(QStringLiteral("id"), id).add(QStringLiteral("url"), url));
}

QVariant MatchDlgUtil::loadRoomArea()
{
    return runCommand(QStringLiteral("room"), VCommand(QStringLiteral("load_room_area")).add(QStringLiteral("id"), id));
}

} // namespace Gebron
