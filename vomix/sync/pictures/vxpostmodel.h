#ifndef VXPOSTMODEL_H
#define VXPOSTMODEL_H

#include "loadserial.h"
#include "vxcomment.h"
#include "vxpost.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QNetworkReply>
#include <QPersistentModelIndex>
#include <QStandardItemModel>

#include <functional>

class VXPostItem;

// The forum's posts, one VXPostItem per post, kept by the "forum" service.
// A change reaches the list only when the service answers "yes".
class VXPostModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit VXPostModel(QObject *parent = nullptr);

    static VXPost postFromIndex(const QModelIndex &index);
    VXPostItem *appendPostItem(const VXPost &post);
    void updatePostItem(const QModelIndex &index, const VXPost &post);

signals:
    // On "yes", with the post the edit or comment was sent for: by then a
    // page may show another post. A comment's index is invalid when its post
    // left the list meanwhile.
    void editFinished(VXPost post, const QModelIndex &index);
    void commentFinished(VXComment comment, const QModelIndex &index);
    // A comment the service did not take (or never got), with the reason in
    // the user's words; the index is invalid when the post left the list.
    void commentFailed(VXComment comment, const QModelIndex &index, QString reason);
    // A post the service did not take, with the reason in the user's words:
    // the post comes back so it can be sent again.
    void addFailed(VXPost post, QString reason);
    // The list could not be read; it stays empty.
    void loadFailed(QString reason);

public slots:
    void loadPost();
    void addPost(VXPost post);
    void editPost(VXPost post, const QModelIndex &index);
    // The request sent, or null when nothing was sent.
    QNetworkReply *deletePost(const QModelIndexList &indexes);
    // The request sent, or null when nothing was sent (said by commentFailed).
    QNetworkReply *postComment(const QModelIndex &index, VXComment comment);
    void networkError(QNetworkReply::NetworkError code);
    void loadPostFinished(QNetworkReply *reply);
    void addPostFinished(QNetworkReply *reply);
    void deletePostFinished(QNetworkReply *reply);
    void postCommentFinished(QNetworkReply *reply);
    void editPostFinished(QNetworkReply *reply);

private:
    // What a request acts on, held by persistent indexes: an answer after
    // the list changed finds its post, or finds it gone.
    struct Pending
    {
        QList<QPersistentModelIndex> posts;
        QByteArray body;
        VXComment comment;
        VXPost post;
    };

    QNetworkReply *sendGet(const QString &route);
    QNetworkReply *sendJson(const QString &route, QByteArray body);
    void track(QNetworkReply *reply, const Pending &pending, void (VXPostModel::*done)(QNetworkReply *));
    void queueCover(VXPostItem *item);

    QHash<QNetworkReply *, Pending> m_pending;
    LoadSerial m_loads;
};

#endif // VXPOSTMODEL_H
