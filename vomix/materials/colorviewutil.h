#ifndef COLORVIEWUTIL_H
#define COLORVIEWUTIL_H

#include "waitcursor.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QNetworkReply;

// The colour-card library's server commands on "defalut" and their twins in
// the account's local tables (`color` and what hangs on it). Ids, names and
// search texts reach SQL only as bound values.
class ColorViewUtil : public QObject
{
    Q_OBJECT

public:
    explicit ColorViewUtil(QObject *parent = nullptr);

    // Synchronous: the server's reply text, empty after the time-out.
    QString saveColor(const QString &name, const QString &cid);
    QString moveCatelog(const QString &ids, int cid);
    QString rename(const QString &id, const QString &name);
    // Asynchronous: answered by sDeleteDone and sReloadPhotoDone with the
    // ids each request was sent for.
    void deletePic(const QStringList &ids);
    void reloadPhoto(const QString &ids);

    bool saveColorLocal(const QVariantMap &record);
    bool moveCatelogLocal(const QString &ids, int cid);
    void updateCatelogLocal(int cid, const QString &ids);
    bool renameLocal(const QString &id, const QString &name);
    // The colours, their product bindings and the dealers' prices of them,
    // all or nothing.
    bool deletePicLocal(const QStringList &ids);
    // The catalogues and every catalogue below them, as "3,5,9".
    static QString childCatelogIds(const QString &ids);
    // The colours of a catalogue and its sub-catalogues (all colours for an
    // empty id), with the names of their labels.
    QVariantList loadLocal(const QString &cid, const QString &text);

    // Whole numbers of a comma list; anything else is dropped.
    static QList<int> idList(const QString &ids);

signals:
    void sColorViewData(QString content);
    void sDeleteDone(QString reply, QStringList ids);
    void sReloadPhotoDone(QString reply, QString ids);
    void sLoadDone(bool done);
    void sLoadDataDone(QString content);
    void sDoSearchOffLine(QString text);

public slots:
    void loadDataDone(QNetworkReply *reply);

private:
    void deleteDone(QNetworkReply *reply, const QStringList &ids);
    void reloadPhotoDone(QNetworkReply *reply, const QString &ids);

    WaitCursor m_wait{WaitCursor::Later};
};

#endif // COLORVIEWUTIL_H
