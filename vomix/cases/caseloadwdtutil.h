#ifndef CASELOADWDTUTIL_H
#define CASELOADWDTUTIL_H

#include "loadserial.h"

#include <QWidget>

class QNetworkReply;

// The shared-case load of the gallery: keeps the answer's text in the
// "case" buffer under its key and hands it to the gallery. Only the newest
// load does: an older answer that comes after a later load is dropped.
class CaseLoadWdtUtil : public QWidget
{
    Q_OBJECT

public:
    explicit CaseLoadWdtUtil(QWidget *parent = nullptr);

    void setBufferKey(const QString &key) { m_bufferKey = key; }
    QString bufferKey() const { return m_bufferKey; }
    // Hands the end of `reply` to loadDataDone() while it is the newest
    // load, under the buffer key of the moment; call right after sending.
    void watch(QNetworkReply *reply);

signals:
    void sLoadDataDone(QString reply);

public slots:
    void loadDataDone(QNetworkReply *reply);

private:
    void keep(QNetworkReply *reply, const QString &bufferKey);

    QString m_bufferKey;
    LoadSerial m_loads;
};

#endif // CASELOADWDTUTIL_H
