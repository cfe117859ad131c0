#ifndef CASELOADWDTUTIL_H
#define CASELOADWDTUTIL_H

#include <QWidget>

class QNetworkReply;

// The shared-case load of the gallery: keeps the answer's text in the
// "case" buffer under its key and hands it to the gallery.
class CaseLoadWdtUtil : public QWidget
{
    Q_OBJECT

public:
    explicit CaseLoadWdtUtil(QWidget *parent = nullptr);

    void setBufferKey(const QString &key) { m_bufferKey = key; }
    QString bufferKey() const { return m_bufferKey; }
    // Hands the end of `reply` to loadDataDone(); call right after sending.
    void watch(QNetworkReply *reply);

signals:
    void sLoadDataDone(QString reply);

public slots:
    void loadDataDone(QNetworkReply *reply);

private:
    QString m_bufferKey;
};

#endif // CASELOADWDTUTIL_H
