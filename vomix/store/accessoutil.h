#ifndef ACCESSOUTIL_H
#define ACCESSOUTIL_H

#include "loadserial.h"

#include <QMap>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class QNetworkReply;

// Request object of the accessories library: local reads and writes of
// `accesso` and `accesso_catelog` (values always bound), and the accessory
// commands on the "product" endpoint, each answer turned into one signal.
class AccessoUtil : public QObject
{
    Q_OBJECT

public:
    explicit AccessoUtil(QObject *parent = nullptr);

    // Accessories of a catalogue and of every catalogue below it.
    QVariantList loadAccessories(const QString &cid);
    // The given ids followed by all catalogues below them, level by level;
    // a loop of parent links is walked once.
    static QString appendChildCatelogs(const QString &ids);

    // Local writes; false when the statement did not run.
    bool insertAccesso(const QVariantMap &info);
    bool updateAccessoPic(const QVariantMap &info);
    bool deleteAccessoLocal(const QString &ids);
    bool moveAccessoLocal(const QString &id, const QString &cid);
    bool renameAccessoLocal(int id, const QString &name);

    // The reply goes into `pending`, mapped to `info`, before any answer can
    // arrive; the receiver of sUploadDone looks it up there.
    QNetworkReply *saveAccesso(QByteArray body, QMap<QNetworkReply *, QVariant> *pending, const QVariantMap &info);
    // `request` comes back with the answer: what the command acted on.
    QNetworkReply *deleteAccesso(QByteArray body, const QVariantMap &request = QVariantMap());
    QNetworkReply *moveAccesso(QByteArray body, const QVariantMap &request = QVariantMap());

    // The loads of the server's accessories and catalogues end here; an
    // accessory load is kept in the "accesso" buffer under the catalogue id
    // it was made for when asked to. Only the newest load of each kind
    // hands its answer on (a local catalogue read counts as a load too).
    void setCatalogueId(const QString &cid) { m_cid = cid; }
    QString catalogueId() const { return m_cid; }
    void setStoreInBuffer(bool store) { m_storeInBuffer = store; }
    void watchAccessoLoad(QNetworkReply *reply);
    void watchCataLoad(QNetworkReply *reply);

public slots:
    void doCataOff();
    void loadAccessoDone(QNetworkReply *reply);
    void loadCataDone(QNetworkReply *reply);
    void uploadDone(QNetworkReply *reply);

signals:
    void sAccessoData(QVariantList accessories);
    void sAccessoCata(QVariantList catalogues);
    void sUploadDone(QNetworkReply *reply);
    void sDeleteDone(QString content, QVariantMap request);
    void sMoveDone(QString content, QVariantMap request);

private:
    void accessoLoaded(QNetworkReply *reply, const QString &cid, bool storeInBuffer);

    QString m_cid;
    bool m_storeInBuffer = false;
    LoadSerial m_accessoLoads;
    LoadSerial m_cataLoads;
};

#endif // ACCESSOUTIL_H
