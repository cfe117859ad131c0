/*
 * Stores opened items through ReadRecordUtil and posts them as one JSON batch. The ids of a posted
 * batch stay in m_inFlight until its answer arrives, when the rows are deleted or left for a later
 * send.
 */
#include "readrecord.h"

#include "readrecordutil.h"
#include "vcommand.h"
#include "vjson.h"
#include "vsetting.h"

#include <QDateTime>
#include <QDebug>

ReadRecord *ReadRecord::instance()
{
    static ReadRecord *record = new ReadRecord;
    return record;
}

ReadRecord::ReadRecord(QObject *parent)
    : QObject(parent)
    , m_util(new ReadRecordUtil(this))
{
    connect(m_util, &ReadRecordUtil::sSendReadDataDone, this, &ReadRecord::sendReadDataDone);
}

void ReadRecord::addRecord(const QString &type, const QString &typeId, const QString &name)
{
    const QString readTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString uid = Fendal::VSetting().value(QStringLiteral("uid")).toString();
    m_util->save(uid, type, typeId, name, readTime);
}

void ReadRecord::sendIfDue()
{
    // Rows on their way are still stored, so they are subtracted: 5 stored with 3 in flight leaves
    // 2 and sends nothing, 6 leaves 3 and sends.
    if (m_util->count().toInt() - m_inFlight.size() > 2)
        sendReadData();
}

void ReadRecord::sendReadData()
{
    QList<qint64> ids;
    const QVariantList rows = m_util->readAll(&ids, m_inFlight);
    if (rows.isEmpty())
        return;
    QVariantMap batch;
    batch.insert(QStringLiteral("readDatas"), rows);
    bool ok = true;
    const QByteArray json = serialize(batch, ok);
    // percent-encoded, so "&" or "=" in a name reach the server as written
    if (m_util->send(Fendal::VCommand::formData(json), ids))
        m_inFlight.append(ids);
}

QVariantList ReadRecord::readRecords()
{
    return m_util->readAll();
}

void ReadRecord::sendReadDataDone(const QString &content, const QList<qint64> &ids)
{
    // Released whatever the answer, so that rows the server did not accept can be sent again.
    for (qint64 id : ids)
        m_inFlight.removeAll(id);
    // Exactly "yes" counts as success.
    if (content == QLatin1String("yes"))
        m_util->clear(ids);
    else
        qDebug() << "sendReadData,error.....";
}
