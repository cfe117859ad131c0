#ifndef VXCLOUDFILEMODEL_H
#define VXCLOUDFILEMODEL_H

#include "drivelistmodel.h"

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
class VXCloudFileModel : public DriveListModel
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
    bool loadCloudFileFinished(QNetworkReply *reply);
    void renameFile(const QString &name, const QModelIndex &index);
    void renameFileDone();
    void changeDirectory(const QModelIndexList &indexes, const QString &cid);
    void changeDirectoryDone(QNetworkReply *reply);
    void downloadFile(const QModelIndex &index);

protected:
    QNetworkReply *requestList() override;
    void fillFromAnswer(QNetworkReply *reply) override;

private:
    struct Pending
    {
        QList<QPersistentModelIndex> files;
        QString cid;
    };

    void track(QNetworkReply *reply, const Pending &pending, const std::function<void(QNetworkReply *)> &done);

    QHash<QNetworkReply *, Pending> m_pending;
};

#endif // VXCLOUDFILEMODEL_H
