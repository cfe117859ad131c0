/*
 * Loads and saves the groups, mirror flags and shown-picture count of several materials at once,
 * on the server or in the local tables. Server and offline loads both end in sBomData with a JSON
 * text. The server saves wait for their answer and count only an exact "yes" as success, while the
 * local ones report whether the database took the change.
 */
#include "bomlabelutilex.h"

#include "bomlabelcalls.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vomixconstants.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTimer>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;

BomLabelUtilEx::BomLabelUtilEx(QWidget *parent)
    : QWidget(parent)
{
}

void BomLabelUtilEx::loadData(const QString &ids)
{
    BomLabelCalls::fetch(VCommand(QStringLiteral("load_bom_relation_ex")).add(QStringLiteral("ids"), ids), this,
                         [this](const QString &content) { emit sBomData(content); });
}

void BomLabelUtilEx::loadOffline(const QString &ids)
{
    // The ids are kept here until the timer fires, because doOffline takes no arguments and reads
    // them from this member.
    m_pendingIds = ids;
    QTimer::singleShot(OfflineDelayMs, this, &BomLabelUtilEx::doOffline);
}

// Returns a JSON list with one object per matching row, empty when there are no ids or the query
// fails. A group that holds several of the wanted ids still comes back once, since the tests are
// joined by OR in a single SELECT.
QString BomLabelUtilEx::localGroups(const QString &ids)
{
    const QStringList wanted = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QVariantList groups;
    if (!wanted.isEmpty()) {
        QStringList tests;
        // One placeholder per id: "12,15" gives two tests joined by OR, bound below in the same
        // order to ",12," and ",15,".
        for (int i = 0; i < wanted.size(); ++i)
            tests << QStringLiteral("instr(bids, ?) > 0");
        QSqlQuery query(VDataBase::getInstance()->getDataBase());
        query.prepare(QStringLiteral("SELECT bids, color_id_ex as color_id, color.name, group_name FROM bom_relationship AS bom"
                                     " LEFT JOIN color ON color.id = bom.color_id WHERE ")
                      + tests.join(QStringLiteral(" OR ")));
        // each id as a whole element: 12 is not found in ",112,"
        for (const QString &id : wanted)
            query.addBindValue(QLatin1Char(',') + id + QLatin1Char(','));
        if (query.exec()) {
            while (query.next()) {
                groups << QVariantMap{{QStringLiteral("bids"), query.value(0).toString()},
                                      {QStringLiteral("color_id"), query.value(1).toString()},
                                      {QStringLiteral("name"), query.value(2).toString()},
                                      {QStringLiteral("group_name"), query.value(3).toString()}};
            }
        }
    }
    bool ok = true;
    return QString::fromUtf8(serialize(groups, ok));
}

void BomLabelUtilEx::doOffline()
{
    emit sBomData(localGroups(m_pendingIds));
}

void BomLabelUtilEx::postFlags(const QByteArray &body)
{
    BomLabelCalls::postFlags(body, this);
}

bool BomLabelUtilEx::saveData(const QString &cmd)
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("label"));
    // Without a network object the answer stays empty, which is still emitted and makes the method
    // return false.
    const QString answer = net ? net->runCmd(cmd) : QString();
    // Emitted before the return, so directly connected slots have already run when the caller sees
    // the result.
    emit sSaveDone(answer);
    return answer == QLatin1String("yes");
}

bool BomLabelUtilEx::saveShowCount(int fid, int count)
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("label"));
    if (!net)
        return false;
    return net->runCmd(VCommand(QStringLiteral("change_bom_pic_show_count"))
                               .add(QStringLiteral("fid"), fid)
                               .add(QStringLiteral("showCount"), count))
            == QLatin1String("yes");
}

// Replaces the flag rows of the materials in bids by the given records. Deleting and inserting
// share one transaction, so a failure at any step brings the old rows back. A material named in
// bids but without a record ends up with no row.
bool BomLabelUtilEx::saveFlagsLocal(const QString &bids, const QVariantList &records)
{
    const QStringList ids = bids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    if (!db.transaction())
        return false;
    QSqlQuery query(db);
    QStringList marks;
    // Three ids give "?,?,?" for the IN list. With no ids the delete is left out and the records
    // are only inserted.
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    bool ok = true;
    if (!ids.isEmpty()) {
        ok = query.prepare(QStringLiteral("DELETE FROM bom_property WHERE bid IN (%1)").arg(marks.join(QLatin1Char(','))));
        for (const QString &id : ids)
            query.addBindValue(id);
        ok = ok && query.exec();
    }
    // Prepared once and run again for each record; every run needs nine values bound in column
    // order, the id first and then an h and v pair per slot. The order of BOM_SLOT_LABELS must
    // therefore match the columns.
    if (ok)
        ok = query.prepare(QStringLiteral("insert into bom_property(bid, hFirst, vFirst, hSecond, vSecond, hThird, vThird,"
                                          " hFourth, vFourth) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &entry : records) {
        if (!ok)
            break;
        const QVariantMap record = entry.toMap();
        query.addBindValue(record.value(QStringLiteral("id")).toString());
        // a flag the record lacks is off
        for (int slot = 0; slot < BOM_SLOT_COUNT; ++slot) {
            query.addBindValue(record.value(QLatin1Char('h') + QLatin1String(BOM_SLOT_LABELS[slot])).toInt());
            query.addBindValue(record.value(QLatin1Char('v') + QLatin1String(BOM_SLOT_LABELS[slot])).toInt());
        }
        ok = query.exec();
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

// Reads the keys "cid" and "group", not the "color_id" and "group_name" that localGroups returns,
// so a loaded group cannot be passed in unchanged. Without bids nothing is written.
bool BomLabelUtilEx::saveLocal(const QVariantMap &group)
{
    const QString bids = group.value(QStringLiteral("bids")).toString();
    if (bids.isEmpty())
        return false;
    const QString colourIds = group.value(QStringLiteral("cid")).toString();
    // unlike the plain editor's, a leading empty element means no first colour
    return BomLabelCalls::replaceLocalGroup(bids, colourIds, colourIds.split(QLatin1Char(',')).value(0),
                                            group.value(QStringLiteral("group")).toString());
}

// Sets the count on every row of the family. True means that the statement ran, which it also does
// when no row has this fid.
bool BomLabelUtilEx::saveShowCountLocal(int fid, int count)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("update bom set showPicCount = ? where fid = ?"));
    query.addBindValue(count);
    query.addBindValue(fid);
    return query.exec();
}
