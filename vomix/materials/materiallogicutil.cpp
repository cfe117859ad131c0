/*
 * Adds a material in two separate steps: saveBom hands back the server's text unchanged, and
 * insertBomLocal writes a row to the local table bom. Neither calls the other, so the caller
 * supplies the id in the record.
 */
#include "materiallogicutil.h"

#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;

MaterialLogicUtil::MaterialLogicUtil(QObject *parent)
    : QObject(parent)
{
}

QString MaterialLogicUtil::saveBom(const QString &name, const QString &cid)
{
    return VNetwork::getInstance(QStringLiteral("defalut"))
        ->runCmd(VCommand(QStringLiteral("save_bom")).add(QStringLiteral("cid"), cid).add(QStringLiteral("name"), name));
}

bool MaterialLogicUtil::insertBomLocal(const QVariantMap &record)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral(
        "INSERT INTO bom (id, name, fname, file_url, thumb_url, fid, cid, from_type, is_under, is_replace,"
        " hdensity_value, vdensity_value, up_value, down_value, left_value, right_value, price, unit, showPicCount)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1, 1, 127, 127, 127, 127, 0, 0, 1)"));
    // The keys are bound by position and must keep the order of the first seven columns; the other
    // twelve are constants in the statement. A key missing from the record is bound as an empty
    // text.
    for (const char *key : {"id", "name", "fname", "file_url", "thumb_url", "fid", "cid"})
        query.addBindValue(record.value(QLatin1String(key)).toString());
    if (!query.exec()) {
        qDebug() << "new material:" << query.lastError().text();
        return false;
    }
    return true;
}
