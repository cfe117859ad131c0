#ifndef READRECORD_H
#define READRECORD_H

#include <QList>
#include <QObject>
#include <QVariantList>

class ReadRecordUtil;

// Keeps a log of the products and rooms the signed-in user opened and sends
// it to the server in batches of three or more.
class ReadRecord : public QObject
{
    Q_OBJECT

public:
    static ReadRecord *instance();

    // type "0" a product, "1" a room.
    void addRecord(const QString &type, const QString &typeId, const QString &name);
    // Sends the stored rows when more than two wait to be sent.
    void sendIfDue();
    // Sends every stored row that is not already on its way.
    void sendReadData();
    QVariantList readRecords();

    ReadRecordUtil *util() const { return m_util; }

public slots:
    void sendReadDataDone(const QString &content, const QList<qint64> &ids);

private:
    explicit ReadRecord(QObject *parent = nullptr);

    ReadRecordUtil *m_util = nullptr;
    // rows posted and not yet answered: not sent twice, not counted again
    QList<qint64> m_inFlight;
};

#endif // READRECORD_H
