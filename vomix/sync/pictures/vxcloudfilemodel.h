#ifndef VXCLOUDFILEMODEL_H
#define VXCLOUDFILEMODEL_H

#include "loadserial.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QVariantMap>

#include <functional>

class QNetworkReply;
class VXCloudFileItem;

// The account's cloud files, one VXCloudFileItem per file, kept by the
// "cloud" service. Deletions, moves and upload records change the list only
// after "yes"; one the service did not make is said through failed().
class VXCloudFileModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit VXCloudFileModel(QObject *parent = nullptr);

    // Builds the row of one cloud file record and appends it.
    VXCloudFileItem *appendFileItem(const QVariantMap &record);
    // The local copy of a cloud file, inside the temporary folder.
    static QString localCopyPath(const QString &fileUrl);

public slots:
    void addCloudFile(const QString &name, const QString &fileUrl, const QString &cid);
    bool addCloudFileFinished(QNetworkReply *reply);
    // The request sent, or null when nothing was sent.
    QNetworkReply *deleteCloudFile(const QModelIndexList &indexes);
    bool deleteCloudFileFinished(QNetworkReply *reply);
    void loadCloudFile();
    // Reads the list again as loadCloudFile() does, but the files stay
    // shown until the answer replaces them. False when nothing was sent.
    bool readAgain();
    bool loadCloudFileFinished(QNetworkReply *reply);
    void renameFile(const QString &name, const QModelIndex &index);
    void renameFileDone();
    void changeDirectory(const QModelIndexList &indexes, const QString &cid);
    void changeDirectoryDone(QNetworkReply *reply);
    void downloadFile(const QModelIndex &index);

signals:
    // A change the service did not make, in words for the user.
    void failed(const QString &message);
    // The newest list could not be read: why, in words for the user. Not
    // sent offline, nor for a read the program broke off itself.
    void loadFailed(const QString &reason);
    // The newest read filled the list.
    void loaded();
    // A change ran out of time, said through failed(): the service may
    // still make it, so the drive is to be read again once it answers.
    void changeTimedOut();

private:
    struct Pending
    {
        QList<QPersistentModelIndex> files;
        QString cid;
    };

    void track(QNetworkReply *reply, const Pending &pending, const std::function<void(QNetworkReply *)> &done);
    QNetworkReply *sendLoad();
    void sayFailed(const QNetworkReply *reply, const QString &failure, const QString &why);
    // A change the service made: a read again sent before may answer without it.
    void changeMade();

    QHash<QNetworkReply *, Pending> m_pending;
    LoadSerial m_loads;
    // The serial of the readAgain() still out; 0 when none is.
    quint64 m_readingAgain = 0;
};

#endif // VXCLOUDFILEMODEL_H
