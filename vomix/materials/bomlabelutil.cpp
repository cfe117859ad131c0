/*
 * Loads and saves the group of one material, either through server commands or in the local
 * tables. Both loads end in sBomData with the caller's serial and a JSON text, so a receiver can
 * handle them alike and tell which request an answer belongs to. Saving and posting flags are
 * passed on to BomLabelCalls.
 */
#include "bomlabelutil.h"

#include "bomlabelcalls.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vwait.h"

#include <QSqlQuery>
#include <QTimer>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VDataBase;

BomLabelUtil::BomLabelUtil(QWidget *parent)
    : QWidget(parent)
{
}

void BomLabelUtil::loadData(const QString &id, quint64 serial)
{
    BomLabelCalls::fetch(VCommand(QStringLiteral("load_bom_relation")).add(QStringLiteral("id"), id), this,
                         [this, serial](const QString &content) { emit sBomData(serial, content); });
}

void BomLabelUtil::loadOffline(const QString &id, quint64 serial)
{
    // each load reads the material it was asked for; not in the middle of
    // a wait of the screen, which holds its form across it
    QTimer::singleShot(OfflineDelayMs, this, [this, id, serial] {
        Fendal::VWait::whenQuiet(this, [this, id, serial] { emit sBomData(serial, localGroup(id)); });
    });
}

// Returns one JSON object, which is empty when no row matches or the query fails. The LEFT JOIN
// keeps a group whose colour is not in the color table, with an empty name.
QString BomLabelUtil::localGroup(const QString &id)
{
    QVariantMap group;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("SELECT bids, color_id_ex as color_id, color.name, group_name FROM bom_relationship AS bom"
                                 " LEFT JOIN color ON color.id = bom.color_id WHERE instr(bids, ?) > 0"));
    // the id as a whole element: 12 is not found in ",112,"
    query.addBindValue(QLatin1Char(',') + id + QLatin1Char(','));
    if (query.exec()) {
        while (query.next()) {
            // Each row replaces the one before, so of several matching groups the last one read is
            // returned.
            group.clear();
            group.insert(QStringLiteral("color_id"), query.value(1).toString());
            group.insert(QStringLiteral("bids"), query.value(0).toString());
            group.insert(QStringLiteral("name"), query.value(2).toString());
            group.insert(QStringLiteral("group_name"), query.value(3).toString());
        }
    }
    bool ok = true;
    return QString::fromUtf8(serialize(group, ok));
}

QNetworkReply *BomLabelUtil::saveData(const QString &bids, const QString &colourIds, const QString &name,
                                      const std::function<void(const QString &)> &done)
{
    // Here done is never called, so a caller must take the null return as the end of the request.
    if (bids.isEmpty() || name.isEmpty())
        return nullptr;
    const QString command = VCommand(QStringLiteral("save_bom_relation"))
                                    .add(QStringLiteral("bids"), bids)
                                    .add(QStringLiteral("color_id"), colourIds)
                                    .add(QStringLiteral("group_name"), name);
    return BomLabelCalls::fetch(command, this, done);
}

bool BomLabelUtil::saveLocal(const QString &bids, const QString &colourIds, const QString &name)
{
    // Empty parts are skipped before the first colour is taken: ",7,9" gives 7, and a text without
    // any id gives an empty one.
    return BomLabelCalls::replaceLocalGroup(bids, colourIds, colourIds.split(QLatin1Char(','), Qt::SkipEmptyParts).value(0),
                                            name);
}

void BomLabelUtil::postFlags(const QByteArray &body)
{
    BomLabelCalls::postFlags(body, this);
}
