/*
 * Reads and writes the bindings between products and rooms for the dialog. Reading fetches the
 * comma-joined room ids over the network and waits for the reply; writing goes through a
 * ProductViewUtil request whose result becomes the bool returned. A caller has to check both
 * `answered` and isRoomList before it builds a new list on what was read.
 */
#include "chooseproductdlgutil.h"

#include "productviewutil.h"
#include "replyenvelope.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vwait.h"

#include <QNetworkReply>
#include <QPointer>

#include <algorithm>

using Fendal::VCommand;
using Fendal::VNetwork;

namespace {
const int BindRooms = 10;
const int BindRoomsLocally = 24;
} // namespace

ChooseProductDlgUtil::ChooseProductDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

QString ChooseProductDlgUtil::getBindRooms(const QString &productIds, bool *answered)
{
    if (answered)
        *answered = false;
    VNetwork *endpoint = VNetwork::getInstance(QStringLiteral("defalut"));
    QNetworkReply *reply = endpoint ? endpoint->getData(VCommand(QStringLiteral("get_bind_rooms"))
                                                            .add(QStringLiteral("id"), productIds))
                                    : nullptr;
    if (!reply)
        return QString();
    // a quiet wait, as runCmd's, that keeps a time-out apart from "no rooms"
    const QPointer<QNetworkReply> held(reply);
    const bool finished = Fendal::VWait::forReply(reply, VNetwork::commandTimeout());
    // The reply can be destroyed during the wait; the QPointer then reads null and the pointer
    // must not be used.
    if (!held)
        return QString();
    QString rooms;
    if (!finished) {
        held->abort();
    } else if (held->error() == QNetworkReply::NoError) {
        rooms = QString::fromUtf8(held->readAll());
        if (answered)
            *answered = true;
    }
    delete held.data();
    return rooms;
}

bool ChooseProductDlgUtil::isRoomList(const QString &rooms)
{
    if (rooms.isEmpty())
        return true;
    // Empty parts are kept, so "3,8," splits into three ids and the empty last one is tested too.
    const QStringList ids = rooms.split(QLatin1Char(','));
    return std::all_of(ids.cbegin(), ids.cend(), [](const QString &id) { return positiveId(id) > 0; });
}

bool ChooseProductDlgUtil::updateBindRooms(const QString &productIds, const QString &roomIds)
{
    // The rooms go in as the id and the products as the name; updateLocal fills them alike and
    // differs in the request number.
    Gebron::ProductViewUtil util;
    util.setId(roomIds);
    util.setName(productIds);
    return util.request(BindRooms).toBool();
}

bool ChooseProductDlgUtil::updateLocal(const QString &productIds, const QString &roomIds)
{
    Gebron::ProductViewUtil util;
    util.setId(roomIds);
    util.setName(productIds);
    return util.request(BindRoomsLocally).toBool();
}
