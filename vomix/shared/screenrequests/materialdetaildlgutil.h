#ifndef MATERIALDETAILDLGUTIL_H
#define MATERIALDETAILDLGUTIL_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QObject>
#include <QString>

class QNetworkReply;

// The material detail dialog's requests: loading the detail records of a
// material and adding one record per photo.
class MaterialDetailDlgUtil : public QObject
{
    Q_OBJECT

public:
    explicit MaterialDetailDlgUtil(QObject *parent = nullptr);

    // Asks for the records of `bid`; sLoadDetailDone carries the answer of
    // the latest load only, so a slow answer cannot fill a later material.
    void loadDetail(const QString &bid);
    // Adds one detail record and waits for the answer: the new record id,
    // or a failure text (empty after the command time-out).
    QString saveDetail(const QString &bid, const QString &content, const QString &factory,
                       const QString &telephone, int priority);
    QString saveDetailWithoutPhoto(const QString &bid, const QString &content, const QString &factory,
                                   const QString &telephone);

    // The id an add-detail answer names, or 0 when it names none.
    static qint64 recordId(const QString &reply);

signals:
    void sLoadDetailDone(QString content);

private:
    void loadDetailDone(QNetworkReply *reply, quint64 serial);

    WaitCursor m_wait{WaitCursor::Later};
    LoadSerial m_loads;
};

#endif // MATERIALDETAILDLGUTIL_H
