/*
 * Reads and writes the local accessory and catalogue tables and sends the accessory commands to
 * the server. Id lists come in as comma separated text and are turned into numbers before they
 * reach a statement. Server answers arrive through VReply::onFinished and leave as signals; the
 * watched loads pass a serial check first, so an overtaken load is dropped. Local writes and
 * server commands do not call each other: whoever gets the answer signal has to run the matching
 * local write.
 */
#include "accessoutil.h"

#include "cataloguebranch.h"
#include "systembuffer.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>

using Fendal::VDataBase;

namespace {
// Drops empty parts, parts that are no int, and repeats, and keeps the order of first appearance:
// "3, 5,,x,3" gives 3 and 5.
QList<int> accessoIds(const QString &text)
{
    QList<int> ids;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// Gives one placeholder per id, so a count of 3 becomes "?,?,?". Both callers return before this
// when they have no ids, so IN never gets empty brackets.
QString accessoMarks(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}
} // namespace

AccessoUtil::AccessoUtil(QObject *parent)
    : QObject(parent)
{
}

QString AccessoUtil::appendChildCatelogs(const QString &ids)
{
    return CatalogueBranch::idText(QStringLiteral("accesso_catelog"), accessoIds(ids));
}

// The branch ids come back as text and go through accessoIds again to be bound as numbers. An
// empty result can mean no accessories, no usable id or a query that failed.
QVariantList AccessoUtil::loadAccessories(const QString &cid)
{
    QVariantList accessories;
    const QList<int> catalogues = accessoIds(appendChildCatelogs(cid));
    if (catalogues.isEmpty())
        return accessories;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT id, name, thumb_url, file_url FROM accesso WHERE cid IN (%1)")
                      .arg(accessoMarks(catalogues.size())));
    // One value for each placeholder made above; both counts come from the same list and have to
    // stay equal for the query to run.
    for (int id : catalogues)
        query.addBindValue(id);
    if (!query.exec())
        return accessories;
    while (query.next()) {
        QVariantMap accessory;
        accessory.insert(QStringLiteral("id"), query.value(0).toString());
        accessory.insert(QStringLiteral("name"), query.value(1).toString());
        accessory.insert(QStringLiteral("thumb_url"), query.value(2).toString());
        accessory.insert(QStringLiteral("file_url"), query.value(3).toString());
        accessories.append(accessory);
    }
    return accessories;
}

// Beginning a load here makes a server answer still awaited by watchCataLoad outdated, so it
// cannot replace this list later. A failed query still emits, with an empty list.
void AccessoUtil::doCataOff()
{
    m_cataLoads.begin();
    QVariantList catalogues;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    if (query.exec(QStringLiteral("SELECT id, name, priority, f_id FROM accesso_catelog ORDER BY priority "))) {
        while (query.next()) {
            QVariantMap catalogue;
            catalogue.insert(QStringLiteral("id"), query.value(0).toString());
            catalogue.insert(QStringLiteral("name"), query.value(1).toString());
            catalogue.insert(QStringLiteral("priority"), query.value(2).toString());
            catalogue.insert(QStringLiteral("f_id"), query.value(3).toString());
            catalogues.append(catalogue);
        }
    }
    emit sAccessoCata(catalogues);
}

// Leaves thumb_url and file_url out; updateAccessoPic fills them by id later. A missing id or cid
// is bound as 0, because an empty QVariant converts to 0.
bool AccessoUtil::insertAccesso(const QVariantMap &info)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("INSERT INTO accesso (id, name, cid) VALUES (?, ?, ?)"));
    query.addBindValue(info.value(QStringLiteral("id")).toLongLong());
    query.addBindValue(info.value(QStringLiteral("name")).toString());
    query.addBindValue(info.value(QStringLiteral("cid")).toLongLong());
    return query.exec();
}

// An UPDATE that matches no row still counts as run, so true does not prove that the id exists:
// the row has to be inserted first.
bool AccessoUtil::updateAccessoPic(const QVariantMap &info)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE accesso SET thumb_url = ?, file_url = ? WHERE id = ?"));
    query.addBindValue(info.value(QStringLiteral("thumb_url")).toString());
    query.addBindValue(info.value(QStringLiteral("file_url")).toString());
    query.addBindValue(info.value(QStringLiteral("id")).toLongLong());
    return query.exec();
}

// Also false when the text holds no usable id; no statement is run then.
bool AccessoUtil::deleteAccessoLocal(const QString &ids)
{
    const QList<int> accessories = accessoIds(ids);
    if (accessories.isEmpty())
        return false;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("DELETE FROM accesso WHERE id IN (%1)").arg(accessoMarks(accessories.size())));
    for (int id : accessories)
        query.addBindValue(id);
    return query.exec();
}

bool AccessoUtil::moveAccessoLocal(const QString &id, const QString &cid)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE accesso SET cid = ? WHERE id = ?"));
    query.addBindValue(cid.toLongLong());
    query.addBindValue(id.toLongLong());
    return query.exec();
}

bool AccessoUtil::renameAccessoLocal(int id, const QString &name)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("UPDATE accesso SET name = ? WHERE id = ?"));
    query.addBindValue(name);
    query.addBindValue(id);
    return query.exec();
}

// If there is no reply object, nothing enters the map and sUploadDone never comes; the returned
// nullptr is the only sign of it.
QNetworkReply *AccessoUtil::saveAccesso(QByteArray body, QMap<QNetworkReply *, QVariant> *pending,
                                        const QVariantMap &info)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
            ->postData(QStringLiteral("&cmd=save_accesso"), body);
    if (!reply)
        return nullptr;
    if (pending)
        pending->insert(reply, info);
    Fendal::VReply::onFinished(reply, this, &AccessoUtil::uploadDone);
    return reply;
}

// The lambda holds its own copy of the request, so the answer is matched with the values at the
// time of sending, whatever the caller changes meanwhile. Without a reply object no signal
// follows.
QNetworkReply *AccessoUtil::deleteAccesso(QByteArray body, const QVariantMap &request)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
            ->postData(QStringLiteral("&cmd=del_accesso"), body);
    if (reply) {
        Fendal::VReply::onFinished(reply, this, [this, request](QNetworkReply *ended) {
            emit sDeleteDone(QString::fromUtf8(ended->readAll()), request);
        });
    }
    return reply;
}

QNetworkReply *AccessoUtil::moveAccesso(QByteArray body, const QVariantMap &request)
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
            ->postData(QStringLiteral("&cmd=change_accesso_catelog"), body);
    if (reply) {
        Fendal::VReply::onFinished(reply, this, [this, request](QNetworkReply *ended) {
            emit sMoveDone(QString::fromUtf8(ended->readAll()), request);
        });
    }
    return reply;
}

// Copies the catalogue id and the buffer flag now, because both setters may be called for the next
// load before this answer is in. An outdated answer is neither stored nor emitted.
void AccessoUtil::watchAccessoLoad(QNetworkReply *reply)
{
    if (!reply)
        return;
    const quint64 serial = m_accessoLoads.begin();
    const QString cid = m_cid;
    const bool storeInBuffer = m_storeInBuffer;
    Fendal::VReply::onFinished(reply, this, [this, serial, cid, storeInBuffer](QNetworkReply *ended) {
        if (m_accessoLoads.isLatest(serial))
            accessoLoaded(ended, cid, storeInBuffer);
    });
}

// Shares m_cataLoads with doCataOff, so of a server load and a local read the one begun last wins.
void AccessoUtil::watchCataLoad(QNetworkReply *reply)
{
    if (!reply)
        return;
    const quint64 serial = m_cataLoads.begin();
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_cataLoads.isLatest(serial))
            loadCataDone(ended);
    });
}

// Uses the catalogue id and buffer flag as they are at the time of the call and checks no serial,
// unlike the path through watchAccessoLoad.
void AccessoUtil::loadAccessoDone(QNetworkReply *reply)
{
    accessoLoaded(reply, m_cid, m_storeInBuffer);
}

// Reading empties the reply, so the text is read once and serves both the buffer and the signal.
// The buffer gets the raw text, before parsing. A parsed value that is no list goes out as an
// empty list.
void AccessoUtil::accessoLoaded(QNetworkReply *reply, const QString &cid, bool storeInBuffer)
{
    if (!reply)
        return;
    const QString text = QString::fromUtf8(reply->readAll());
    if (storeInBuffer)
        SystemBuffer::instance()->store(cid, QStringLiteral("accesso"), text);
    bool ok = false;
    emit sAccessoData(parse(text, ok).toList());
}

void AccessoUtil::loadCataDone(QNetworkReply *reply)
{
    if (!reply)
        return;
    bool ok = false;
    emit sAccessoCata(parse(QString::fromUtf8(reply->readAll()), ok).toList());
}

void AccessoUtil::uploadDone(QNetworkReply *reply)
{
    // the receiver reads the body and finds its save information by the reply
    if (reply)
        emit sUploadDone(reply);
}
