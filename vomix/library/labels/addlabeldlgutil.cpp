/*
 * Sends the label requests, reports their answers by signal and copies accepted changes into the
 * local database. A load's answer is dropped once a newer load of the same sort has begun. Bind
 * and unbind answers are all reported, but an older one arriving late is not saved. When no reply
 * could be made, the request methods return null and emit nothing, so that case is left to the
 * caller.
 */
#include "addlabeldlgutil.h"

#include "replyenvelope.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QDebug>
#include <QHash>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

QNetworkReply *send(const QString &command)
{
    return VNetwork::getInstance(QStringLiteral("label"))->getData(command);
}

// The body of a finished reply; empty when it failed, which no caller
// takes for an answer.
QString answerOf(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return QString();
    return QString::fromUtf8(reply->readAll());
}

// An empty answer, which is what answerOf() gives for a failed reply, counts as a refusal just as
// "no" does.
bool accepted(const QString &answer)
{
    return !answer.isEmpty() && answer != QLatin1String("no");
}

} // namespace

AddLabelDlgUtil::AddLabelDlgUtil(QWidget *parent)
    : QWidget(parent)
{
}

// Type "2" gives color_info and color_id. A text that is no number, or a kind without an entry
// such as "1", returns false and leaves both outputs untouched. SQL placeholders cannot stand for
// table or column names, so saveLabelRelate() puts these into its statements as text, and they
// come from this table alone.
bool AddLabelDlgUtil::linkTable(const QString &type, QString *table, QString *column)
{
    static const QHash<int, QPair<QString, QString>> tables{
        {0, {QStringLiteral("product_info"), QStringLiteral("pid")}},
        {2, {QStringLiteral("color_info"), QStringLiteral("color_id")}},
        {3, {QStringLiteral("room_info"), QStringLiteral("room_id")}},
        {4, {QStringLiteral("bom_info"), QStringLiteral("bom_id")}},
    };
    bool ok = false;
    const int kind = type.toInt(&ok);
    if (!ok || !tables.contains(kind))
        return false;
    *table = tables.value(kind).first;
    *column = tables.value(kind).second;
    return true;
}

QNetworkReply *AddLabelDlgUtil::loadAllLabel(const QString &type)
{
    QNetworkReply *reply =
        send(VCommand(QStringLiteral("load_all_label")).add(QStringLiteral("type"), type));
    if (!reply)
        return nullptr;
    // Begun only once a reply exists, so a load that could not be sent does not displace the one
    // under way.
    const quint64 serial = m_loadAll.begin();
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        // a later load replaces this one
        if (m_loadAll.isLatest(serial))
            emit sLoadAllDone(answerOf(ended));
    });
    return reply;
}

QNetworkReply *AddLabelDlgUtil::loadLabelRelate(const QString &id, const QString &type)
{
    QNetworkReply *reply = send(VCommand(QStringLiteral("load_label_relate"))
                                    .add(QStringLiteral("id"), id)
                                    .add(QStringLiteral("type"), type));
    if (!reply)
        return nullptr;
    // Counted apart from the load of all labels, so the two can run side by side without dropping
    // each other's answers.
    const quint64 serial = m_loadRelate.begin();
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loadRelate.isLatest(serial))
            emit sLoadDone(answerOf(ended));
    });
    return reply;
}

QNetworkReply *AddLabelDlgUtil::addLabel(const QString &name, const QString &type)
{
    QNetworkReply *reply = send(VCommand(QStringLiteral("add_label"))
                                    .add(QStringLiteral("name"), name)
                                    .add(QStringLiteral("type"), type));
    if (!reply)
        return nullptr;
    // The answer is the new label's id: "57" stores a row with id 57 and is passed on as it is,
    // while an answer without a positive id is reported as "no". The row is written before the
    // signal, because the dialog binds the label in that signal's handler. If writing fails, this
    // is logged and the id is still reported.
    VReply::onFinished(reply, this, [this, name, type](QNetworkReply *ended) {
        const QString answer = answerOf(ended);
        const int id = positiveId(answer);
        if (id > 0) {
            // later bindings look the new label up by its name
            QSqlQuery query = VDataBase::getInstance()->getQuery();
            query.prepare(QStringLiteral("INSERT OR REPLACE INTO label(id, name, type) VALUES(?, ?, ?)"));
            query.addBindValue(id);
            query.addBindValue(name);
            query.addBindValue(type.toInt());
            if (!query.exec())
                qDebug() << "[AddLabelDlgUtil::addLabel]" << query.lastError().text();
        }
        emit sAddAllDone(name, id > 0 ? answer : QStringLiteral("no"));
    });
    return reply;
}

// The type of `names` picks the signal: one joined text means a bind and ends in sAddDone, a list
// means an unbind and ends in sDeleteDone.
QNetworkReply *AddLabelDlgUtil::updateLabelRelate(const QString &type, const QStringList &ids, const QString &names,
                                                  const QString &labelId)
{
    return sendRelate(type, ids, names, true, labelId);
}

QNetworkReply *AddLabelDlgUtil::updateLabelRelate(const QString &type, const QStringList &ids,
                                                  const QStringList &names, const QString &labelId)
{
    return sendRelate(type, ids, names.join(QLatin1Char(',')), false, labelId);
}

QNetworkReply *AddLabelDlgUtil::sendRelate(const QString &type, const QStringList &ids, const QString &names,
                                           bool binding, const QString &labelId)
{
    QNetworkReply *reply = send(VCommand(QStringLiteral("update_label_relate"))
                                    .add(QStringLiteral("type"), type)
                                    .add(QStringLiteral("ids"), ids.join(QLatin1Char(',')))
                                    .add(QStringLiteral("name"), names));
    if (!reply)
        return nullptr;
    // Serials count the requests sent, and m_relateTaken holds the latest one accepted. If request
    // 2 is answered before request 1, it is set to 2 and the late answer to 1 is reported but not
    // saved, so it cannot overwrite the newer links.
    const quint64 serial = ++m_relateSent;
    VReply::onFinished(reply, this, [this, type, ids, names, binding, labelId, serial](QNetworkReply *ended) {
        const QString answer = answerOf(ended);
        // the local links follow the server, and only what it took last
        if (accepted(answer) && serial > m_relateTaken) {
            m_relateTaken = serial;
            saveLabelRelate(type, ids, names);
        }
        const QString content = accepted(answer) ? answer : QStringLiteral("no");
        if (binding)
            emit sAddDone(labelId, content);
        else
            emit sDeleteDone(labelId, content);
    });
    return reply;
}

// Replaces the items' labels with exactly the given names; it does not add to what is stored.
bool AddLabelDlgUtil::saveLabelRelate(const QString &type, const QStringList &ids, const QString &names)
{
    QString table;
    QString column;
    if (!linkTable(type, &table, &column))
        return false;
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);

    // Splitting an empty text gives one empty entry, so the IN list below has at least one mark.
    // The binding order must follow the marks: the type, then the names.
    const QStringList wanted = names.split(QLatin1Char(','));
    QStringList marks;
    for (int i = 0; i < wanted.size(); ++i)
        marks.append(QStringLiteral("?"));
    query.prepare(QStringLiteral("SELECT id, name FROM label WHERE type = ? AND name IN (%1)")
                      .arg(marks.join(QLatin1Char(','))));
    query.addBindValue(type.toInt());
    for (const QString &name : wanted)
        query.addBindValue(name);
    if (!query.exec())
        return false;
    QHash<QString, QString> idOfName;
    while (query.next())
        idOfName.insert(query.value(1).toString(), query.value(0).toString());
    // The ids follow the order of the names, not of the query's rows; unknown names are left out
    // and repeated ones count once. With A as 4 and B as 9, "B,A,B" gives "9,4".
    QStringList labelIds;
    for (const QString &name : wanted) {
        const QString id = idOfName.value(name);
        if (!id.isEmpty() && !labelIds.contains(id))
            labelIds.append(id);
    }
    // an item without labels keeps an empty text, not NULL
    const QString labelText = labelIds.isEmpty() ? QStringLiteral("") : labelIds.join(QLatin1Char(','));

    // The items are written all or none: a failing statement rolls back those before it. The query
    // runs on this same connection, so its statements belong to the transaction.
    db.transaction();
    for (const QString &item : ids) {
        query.prepare(QStringLiteral("SELECT id FROM %1 WHERE %2 = ?").arg(table, column));
        query.addBindValue(item.toInt());
        if (!query.exec()) {
            db.rollback();
            return false;
        }
        if (query.next()) {
            query.prepare(QStringLiteral("UPDATE %1 SET label_id = ? WHERE %2 = ?").arg(table, column));
            query.addBindValue(labelText);
            query.addBindValue(item.toInt());
        } else if (type.toInt() == 0) {
            // A new product row also gets default_cid 0 and percent 15; the other tables get just
            // the item's id and its labels.
            query.prepare(QStringLiteral("INSERT INTO product_info(pid, label_id, default_cid, percent) "
                                         "VALUES(?, ?, 0, 15)"));
            query.addBindValue(item.toInt());
            query.addBindValue(labelText);
        } else {
            query.prepare(QStringLiteral("INSERT INTO %1(%2, label_id) VALUES(?, ?)").arg(table, column));
            query.addBindValue(item.toInt());
            query.addBindValue(labelText);
        }
        if (!query.exec()) {
            qDebug() << "[AddLabelDlgUtil::saveLabelRelate]" << query.lastError().text();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}
