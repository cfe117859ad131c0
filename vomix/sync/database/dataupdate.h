#ifndef DATAUPDATE_H
#define DATAUPDATE_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

#include "replyset.h"

class LoadStep;

// Writes the account's full data set from the server into the local
// databases, on a thread of its own. The whole load is one transaction on the
// data database: until it commits, readers see the previous library, and a
// load that fails, is stopped or is killed leaves that library whole.
class DataUpdate : public QObject
{
    Q_OBJECT

public:
    explicit DataUpdate(QObject *parent = nullptr);
    ~DataUpdate() override;

    void setData(const QVariantMap &data);
    QVariantMap data() const { return m_data; }
    // The data set as the server's reply text (a JSON object, UTF-8). The
    // load reads it a table at a time, each row written as it is read, so
    // only the text and one row are held at once; the database ends the same
    // as with the parsed set. Replaces a set given by setData().
    void setReply(const QByteArray &utf8);
    // The data set as the two load replies make it, read the same way.
    void setReplies(const ReplySet &replies);
    // The signed-in account's password as the salted hash the offline
    // sign-in verifies (PasswordHash). A complete load remembers the account
    // in the accounts database with it; without one no row is written.
    void setAccountPasswordHash(const QString &hash);

    // Creates, upgrades and empties the data database's tables in a
    // transaction of its own.
    void createSchema();

    // A data set worth replacing the library with: it holds the object
    // "setting" and the account's database name under "phone". A failed or
    // empty reply does not.
    static bool isComplete(const QVariantMap &data);
    static bool isComplete(const ReplySet &replies);

    // The progress values of a load, in order.
    static QList<int> progressSequence();

signals:
    void sInitData(QList<int> rates);
    void sReady(int percent);
    void sDataBaseDone();
    void sBreakDown();
    // The data set was refused or the database failed: the previous library
    // and settings are kept. Comes before sDataBaseDone().
    void sLoadFailed();

public slots:
    void doUpdate();
    // Replaces the five wood-order tables; false (and nothing changed) when
    // the reply is not a complete one.
    bool doReloadOrderData();
    void doInterrupt();

private:
    enum class Result { Done, Stopped, Failed };

    using RowVisitor = std::function<bool(const QVariant &)>;
    // Looks at a row before it is written and may change it.
    using RowFilter = std::function<void(QVariantMap &)>;

    Result writeSteps(QSqlDatabase db);
    Result writeList(QSqlDatabase db, const LoadStep &step, const QVariantList &rows,
                     bool readStopFlag = true);
    // Writes the rows of the step's list as they are read.
    Result writeMember(QSqlDatabase db, const LoadStep &step, bool readStopFlag = true,
                       const RowFilter &filter = RowFilter());
    Result writeReplyRows(QSqlDatabase db, const LoadStep &step, bool readStopFlag);
    void writeLibraryPriorities(QSqlDatabase db);
    // A member of the data set, from the parsed set or read from the reply.
    QVariant member(const QString &key) const;
    // Each element of a list member in order; false when `visit` stopped.
    bool forEachRow(const QString &key, const RowVisitor &visit) const;
    bool hasCompleteSet() const;
    void emitProgress(int percent);
    void finishProgress();
    void setLater(const QString &key, const QVariant &value);
    bool stopped() const { return m_stop.load(); }

    QVariantMap m_data;
    ReplySet m_replies;
    bool m_fromReplies = false; // the data set is m_replies, not m_data
    QString m_accountPasswordHash;
    std::atomic<bool> m_stop { false };
    // settings mirrored from the data set, stored once the load has committed
    QList<QPair<QString, QVariant>> m_pendingSettings;
    int m_progressIndex = 0;
};

#endif // DATAUPDATE_H
