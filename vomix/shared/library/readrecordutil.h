#ifndef READRECORDUTIL_H
#define READRECORDUTIL_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class QNetworkReply;

// Stores what the user looked at in the table `read_record` of the data
// database and posts batches of it to the "activity" service.
class ReadRecordUtil : public QObject
{
    Q_OBJECT

public:
    explicit ReadRecordUtil(QObject *parent = nullptr);

    void save(const QString &uid, const QString &type, const QString &typeId, const QString &name,
              const QString &readTime);
    QString count();
    // Rows with "uid", "type", "type_id", "name", "read_time"; `ids` gets
    // their row ids, in the same order. Rows in `skip` are left out.
    QVariantList readAll(QList<qint64> *ids = nullptr, const QList<qint64> &skip = QList<qint64>());
    // Deletes exactly these rows: views stored after a batch was read stay.
    void clear(const QList<qint64> &ids);
    // Posts the body; the reply reports the rows of `ids`. False when
    // nothing was sent (no session, endpoint not registered).
    bool send(const QByteArray &body, const QList<qint64> &ids);

signals:
    void sSendReadDataDone(const QString &content, const QList<qint64> &ids);

private:
    void sendReadDataDone(QNetworkReply *reply);
};

#endif // READRECORDUTIL_H
