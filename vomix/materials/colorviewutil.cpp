/*
 * Carries out colour changes twice over: as server commands and as statements on the local tables.
 * Neither half calls the other, so the caller picks or combines them. Save, move and rename return
 * the server's text directly; delete and reload go through a reply whose end leads to deleteDone
 * or reloadPhotoDone, which emit the text together with the ids. The local methods for lists of
 * ids turn text into numbers with idList and, apart from the main query of loadLocal, run through
 * runForIds.
 */
#include "colorviewutil.h"

#include "cataloguebranch.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QNetworkReply>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

// Builds the placeholders for an IN list: marks(3) gives "?,?,?", and a count of 0 gives an empty
// text, so callers check for an empty list beforehand.
QString marks(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("?"));
    return list.join(QLatin1Char(','));
}

// Runs `statement` with one bound value per id in place of its "%1".
bool runForIds(QSqlQuery &query, const QString &statement, const QList<int> &ids, const QVariant &first = QVariant())
{
    if (!query.prepare(statement.arg(marks(ids.size()))))
        return false;
    // Values are bound by position, so `first` has to belong to a mark that stands before the id
    // list in the statement. An invalid variant, the default, means there is no such mark.
    if (first.isValid())
        query.addBindValue(first);
    for (int id : ids)
        query.addBindValue(id);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

VNetwork *network()
{
    return VNetwork::getInstance(QStringLiteral("defalut"));
}

} // namespace

ColorViewUtil::ColorViewUtil(QObject *parent)
    : QObject(parent)
{
}

// Parts are trimmed before they are converted and keep their order and duplicates: "3, x,,7" gives
// 3 and 7. Text without a usable number gives an empty list, which the local move and delete treat
// as failure.
QList<int> ColorViewUtil::idList(const QString &ids)
{
    QList<int> list;
    for (const QString &part : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            list.append(id);
    }
    return list;
}

QString ColorViewUtil::saveColor(const QString &name, const QString &cid)
{
    return network()->runCmd(
        VCommand(QStringLiteral("save_color")).add(QStringLiteral("name"), name).add(QStringLiteral("cid"), cid));
}

QString ColorViewUtil::moveCatelog(const QString &ids, int cid)
{
    return network()->runCmd(VCommand(QStringLiteral("change_color_catelog"))
                                 .add(QStringLiteral("ids"), ids)
                                 .add(QStringLiteral("resetCid"), cid));
}

QString ColorViewUtil::rename(const QString &id, const QString &name)
{
    return network()->runCmd(
        VCommand(QStringLiteral("rename_color")).add(QStringLiteral("id"), id).add(QStringLiteral("resetName"), name));
}

void ColorViewUtil::deletePic(const QStringList &ids)
{
    QNetworkReply *reply =
        network()->getData(VCommand(QStringLiteral("del_color")).add(QStringLiteral("ids"), ids.join(QLatin1Char(','))));
    if (!reply)
        return;
    VNetwork::limitWait(reply);
    m_wait.startFor(reply);
    // The ids are captured by value, since the caller's list may be gone when the reply ends.
    VReply::onFinished(reply, this, [this, ids](QNetworkReply *ended) { deleteDone(ended, ids); });
}

void ColorViewUtil::reloadPhoto(const QString &ids)
{
    QNetworkReply *reply = network()->getData(VCommand(QStringLiteral("reload_color")).add(QStringLiteral("ids"), ids));
    if (!reply)
        return;
    VNetwork::limitWait(reply);
    m_wait.startFor(reply);
    VReply::onFinished(reply, this, [this, ids](QNetworkReply *ended) { reloadPhotoDone(ended, ids); });
}

void ColorViewUtil::loadDataDone(QNetworkReply *reply)
{
    // This slot is public and can be handed a null reply, which emits nothing.
    if (reply)
        emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}

void ColorViewUtil::deleteDone(QNetworkReply *reply, const QStringList &ids)
{
    emit sDeleteDone(QString::fromUtf8(reply->readAll()), ids);
}

void ColorViewUtil::reloadPhotoDone(QNetworkReply *reply, const QString &ids)
{
    emit sReloadPhotoDone(QString::fromUtf8(reply->readAll()), ids);
    // Sent after the reply text and with true whatever that text says; a receiver that needs the
    // outcome has to read sReloadPhotoDone.
    emit sLoadDone(true);
}

bool ColorViewUtil::saveColorLocal(const QVariantMap &record)
{
    const QString id = record.value(QStringLiteral("id")).toString();
    const QString cid = record.value(QStringLiteral("cid")).toString();
    // a record without its id or catalogue is no row
    if (id.isEmpty() || cid.isEmpty())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // The five marks are filled in the order of the column list, so the bindings below must keep
    // that order. Origin type, price and unit start at 0.
    query.prepare(QStringLiteral("insert into color(id,name,file_url,thumb_url,cid,from_type,price,unit)"
                                 " values(?,?,?,?,?,0,0,0)"));
    query.addBindValue(id);
    query.addBindValue(record.value(QStringLiteral("name")).toString());
    query.addBindValue(record.value(QStringLiteral("file_url")).toString());
    query.addBindValue(record.value(QStringLiteral("thumb_url")).toString());
    query.addBindValue(cid);
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

bool ColorViewUtil::moveCatelogLocal(const QString &ids, int cid)
{
    const QList<int> list = idList(ids);
    if (list.isEmpty())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // For ids "3,5" and cid 9 the statement gets two marks in its list and the values 9, 3, 5 are
    // bound in that order.
    return runForIds(query, QStringLiteral("UPDATE color SET cid=? WHERE id IN (%1)"), list, cid);
}

// The same move as moveCatelogLocal, with the arguments the other way round and the result
// dropped.
void ColorViewUtil::updateCatelogLocal(int cid, const QString &ids)
{
    moveCatelogLocal(ids, cid);
}

bool ColorViewUtil::renameLocal(const QString &id, const QString &name)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE color SET name=? where id = ?"));
    query.addBindValue(name);
    query.addBindValue(id);
    // Success means that the statement ran; an id that matches no row also returns true.
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return false;
    }
    return true;
}

bool ColorViewUtil::deletePicLocal(const QStringList &ids)
{
    // Joining and splitting again means that an entry which itself holds "3,5" counts as two ids.
    const QList<int> list = idList(ids.join(QLatin1Char(',')));
    if (list.isEmpty())
        return false;
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    // a colour never stays without its bindings and prices, nor the other way round
    const bool own = db.transaction();
    QSqlQuery query(db);
    // The chain stops at the first statement that fails, and `done` is then false, which leads to
    // the rollback below when the transaction is our own.
    const bool done = runForIds(query, QStringLiteral("DELETE FROM color WHERE id IN (%1)"), list)
                      && runForIds(query, QStringLiteral("SELECT pid FROM color_setting WHERE color_id IN (%1)"), list)
                      && runForIds(query, QStringLiteral("DELETE FROM color_setting WHERE color_id IN (%1)"), list)
                      && runForIds(query, QStringLiteral("DELETE FROM client_color_price WHERE cid IN (%1)"), list);
    // Releases the statement before the transaction ends, as a query that is still active can
    // block a commit or rollback.
    query.finish();
    if (!own)
        return done;
    if (done && db.commit())
        return true;
    db.rollback();
    return false;
}

QString ColorViewUtil::childCatelogIds(const QString &ids)
{
    return CatalogueBranch::idText(QStringLiteral("color_catelog"), idList(ids));
}

QVariantList ColorViewUtil::loadLocal(const QString &cid, const QString &text)
{
    QVariantList result;
    // The catalogue is widened to its whole branch first, so the condition below may hold several
    // marks. An empty list adds no condition at all.
    const QList<int> catalogues = idList(childCatelogIds(cid));
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QStringList conditions;
    if (!catalogues.isEmpty())
        conditions << QStringLiteral("cid in (%1)").arg(marks(catalogues.size()));
    if (!text.isEmpty())
        conditions << QStringLiteral("name like ?");
    QString statement = QStringLiteral("select * from color");
    if (!conditions.isEmpty())
        statement += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    QSqlQuery query(db);
    query.prepare(statement);
    // The bindings follow the order in which the conditions were added: first the catalogue ids,
    // then the search text. With catalogues 3 and 5 and the text "red", the values are 3, 5 and
    // "%red%".
    for (int id : catalogues)
        query.addBindValue(id);
    if (!text.isEmpty())
        query.addBindValue(QLatin1Char('%') + text + QLatin1Char('%'));
    if (!query.exec()) {
        qDebug() << query.lastError().text();
        return result;
    }
    while (query.next()) {
        QVariantMap record;
        const int id = query.value(QStringLiteral("id")).toInt();
        record.insert(QStringLiteral("id"), id);
        // These values are stored as text, price and unit included, while the id above stays a
        // number.
        for (const char *key : {"name", "thumb_url", "file_url", "price", "unit"})
            record.insert(QLatin1String(key), query.value(QLatin1String(key)).toString());

        QList<int> labelIds;
        QSqlQuery links(db);
        links.prepare(QStringLiteral("SELECT label_id FROM color_info WHERE color_id=?"));
        links.addBindValue(id);
        if (links.exec()) {
            // A label_id field may hold several ids as a comma list, so each row can add more than
            // one. Rows "4,7" and "7" give 4, 7, 7; the IN list still finds each label row only
            // once.
            while (links.next())
                labelIds += idList(links.value(0).toString());
        }
        QStringList names;
        // Without labels no second query is run and label_name becomes an empty text.
        if (!labelIds.isEmpty()) {
            QSqlQuery labels(db);
            if (runForIds(labels, QStringLiteral("SELECT name FROM label WHERE id IN(%1)"), labelIds)) {
                while (labels.next())
                    names << labels.value(0).toString();
            }
        }
        record.insert(QStringLiteral("label_name"), names.join(QLatin1Char(',')));
        result.append(record);
    }
    return result;
}
