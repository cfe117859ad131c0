#ifndef VXCLOUDFILECATELOGMODEL_H
#define VXCLOUDFILECATELOGMODEL_H

#include "drivelistmodel.h"

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QNetworkReply>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QString>
#include <QVariantList>

// The cloud drive's folder tree, kept by the "cloud" service. Every change
// is sent first and made in the tree only when the service answers "yes".
// A folder's id (text) is under IdRole.
class VXCloudFileCatelogModel : public DriveListModel
{
    Q_OBJECT

public:
    enum { IdRole = Qt::UserRole + 1 };

    explicit VXCloudFileCatelogModel(QObject *parent = nullptr);

    void loadCatelog();
    // The first folder, depth first, whose id is `id`; null when none is.
    QStandardItem *findItem(const QString &id) const;
    // The renumbering that moving row `sourceRow` of `sourceParent` to row
    // `destRow` of `destParent` asks of the service.
    QVariantList moveList(const QModelIndex &sourceParent, int sourceRow, const QModelIndex &destParent,
                          int destRow) const;
    // Whether `index` is `folder` or lies below it: no folder may be moved
    // there.
    static bool isWithin(const QModelIndex &index, const QModelIndex &folder);

public slots:
    // The request sent, or null when nothing was sent.
    QNetworkReply *addDir(const QString &name, const QModelIndex &parent);
    QNetworkReply *deleteDir(const QModelIndexList &indexes);
    void renameDir(const QString &name, const QModelIndex &index);
    void moveDir(const QModelIndex &sourceParent, int sourceRow, const QModelIndex &destParent, int destRow);
    void loadFinished(QNetworkReply *reply);
    void loadError();
    void addDirDone(QNetworkReply *reply);
    void deleteDirDone(QNetworkReply *reply);
    void renameDirDone(QNetworkReply *reply);
    void moveDirDone(QNetworkReply *reply);
    void networkError(QNetworkReply::NetworkError code);

protected:
    QNetworkReply *requestList() override;
    void fillFromAnswer(QNetworkReply *reply) override;

private:
    // What a request acts on, found again when its answer arrives: rows are
    // held by persistent indexes, so a tree changed meanwhile still finds
    // them, or finds them gone.
    struct Pending
    {
        QList<QPersistentModelIndex> folders;
        QString id;
        QString name;
        QPersistentModelIndex moved;
        QPersistentModelIndex destParent;
        bool destIsRoot = false;
        int destRow = 0;
    };

    QNetworkReply *send(const QString &route);
    void track(QNetworkReply *reply, const Pending &pending, void (VXCloudFileCatelogModel::*done)(QNetworkReply *));
    QString idOf(const QModelIndex &index) const;
    QStandardItem *itemOrRoot(const QModelIndex &index) const;

    QHash<QNetworkReply *, Pending> m_pending;
};

#endif // VXCLOUDFILECATELOGMODEL_H
