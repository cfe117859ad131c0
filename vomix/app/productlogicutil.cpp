/*
 * Builds the command that files phone pictures with a product and returns the server's answer to
 * the waiting caller.
 */
#include "productlogicutil.h"

#include "vcommand.h"
#include "vnetwork.h"

using Fendal::VCommand;
using Fendal::VNetwork;

ProductLogicUtil::ProductLogicUtil(QObject *parent)
    : QObject(parent)
{
}

QString ProductLogicUtil::addPhotosFromWeixin(const QStringList &thumbs, const QStringList &files,
                                              const QString &cid)
{
    // Each list travels as one comma-joined value, "a.jpg" and "b.jpg" as "a.jpg,b.jpg", so an
    // entry must not contain a comma itself.
    const QString command = VCommand(QStringLiteral("add_from_weixin"))
                                    .add(QStringLiteral("thumbs"), thumbs.join(QLatin1Char(',')))
                                    .add(QStringLiteral("files"), files.join(QLatin1Char(',')))
                                    .add(QStringLiteral("table"), QStringLiteral("vx_product"))
                                    .add(QStringLiteral("cid"), cid);
    return VNetwork::getInstance(QStringLiteral("weixin"))->runCmd(command);
}
