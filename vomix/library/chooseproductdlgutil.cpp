/*
 * Each call builds one request, sends it and turns the answer into the return value, keeping
 * nothing between calls. The two update calls differ only in the request code they pass.
 */
#include "chooseproductdlgutil.h"

#include "productviewutil.h"
#include "vcommand.h"
#include "vnetwork.h"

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

QString ChooseProductDlgUtil::getBindRooms(const QString &productIds)
{
    return VNetwork::getInstance(QStringLiteral("defalut"))
        ->runCmd(VCommand(QStringLiteral("get_bind_rooms")).add(QStringLiteral("id"), productIds));
}

bool ChooseProductDlgUtil::updateBindRooms(const QString &productIds, const QString &roomIds)
{
    Gebron::ProductViewUtil util;
    // The rooms go in as the id and the products as the name, the reverse of the parameter order.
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
