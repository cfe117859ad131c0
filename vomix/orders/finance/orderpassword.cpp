/*
 * Sends the password to the order service, with the stored "id" setting as cid, and hands back the
 * reply text for the caller to judge.
 */
#include "orderpassword.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"

QString OrderPassword::set(const QString &password)
{
    const QString command = Fendal::VCommand(QStringLiteral("set_order_password"))
                                .add(QStringLiteral("cid"), Fendal::VSetting().text(QStringLiteral("id")))
                                .add(QStringLiteral("password"), password);
    return Fendal::VNetwork::getInstance(QStringLiteral("order"))->runCmd(command, false);
}
