/*
 * Shows the forum's posts as rows and sends additions, edits, deletions and comments to the forum
 * service. Loading uses a serial number, so that only the latest request fills the list. The other
 * requests go through track(), which files a Pending under the reply; the matching ...Finished
 * method reads it back to learn which rows, post or comment were meant. These handlers change rows
 * only after the msg "yes", while a load needs just a list in "data". Covers are fetched by
 * download tasks that report to the item itself.
 */
#include "vxpostmodel.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "replyfailure.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vxpostitem.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>

#include <algorithm>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

const QString ForumEndpoint = QStringLiteral("forum");

// A body that is not a JSON object reads as an empty map: a failure.
QVariantMap readForumReply(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant parsed = parse(QString::fromUtf8(reply->readAll()), ok);
    return ok ? parsed.toMap() : QVariantMap();
}

QString forumMsg(const QVariantMap &answer)
{
    return answer.value(QStringLiteral("msg")).toString();
}

// The service's own words where it gave some, else what came instead (none
// for a refused or timed-out request).
QString failureReason(const QByteArray &body)
{
    bool ok = false;
    const QString text = QString::fromUtf8(body);
    const QVariant parsed = parse(text, ok);
    // The body {"msg":"closed"} passes on "closed"; a body that is not JSON is passed on whole,
    // and an empty one stays empty.
    const QString words = ok ? forumMsg(parsed.toMap()) : QString();
    return ReplyFailure::reason(words.isEmpty() ? text : words);
}

} // namespace

VXPostModel::VXPostModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QNetworkReply *VXPostModel::sendGet(const QString &route)
{
    QNetworkReply *reply = VNetwork::getInstance(ForumEndpoint)->getData(route);
    if (reply)
        connect(reply, &QNetworkReply::errorOccurred, this, &VXPostModel::networkError);
    return reply;
}

QNetworkReply *VXPostModel::sendJson(const QString &route, QByteArray body)
{
    QNetworkReply *reply = VNetwork::getInstance(ForumEndpoint)->postJson(route, body);
    if (reply)
        connect(reply, &QNetworkReply::errorOccurred, this, &VXPostModel::networkError);
    return reply;
}

void VXPostModel::track(QNetworkReply *reply, const Pending &pending, void (VXPostModel::*done)(QNetworkReply *))
{
    // Nothing is signalled for a null reply, so callers that must tell the user test for it before
    // they come here.
    if (!reply)
        return;
    m_pending.insert(reply, pending);
    VReply::onFinished(reply, this, [this, reply, done](QNetworkReply *ended) {
        (this->*done)(ended);
        // The handler still looks the entry up, so it goes last. Left behind, it could be taken
        // for that of a later reply at the same address.
        m_pending.remove(reply);
    });
}

VXPost VXPostModel::postFromIndex(const QModelIndex &index)
{
    // The reverse of VXPostItem::postRoles(). The thumbnail address, cache path and cover are not
    // read back, because postRoles() derives them from fileUrl again.
    VXPost post;
    post.id = index.data(VXPostItem::IdRole).toString();
    post.title = index.data(Qt::DisplayRole).toString();
    post.content = index.data(VXPostItem::ContentRole).toString();
    post.name = index.data(VXPostItem::NameRole).toString();
    post.time = index.data(VXPostItem::TimeRole).toString();
    post.address = index.data(VXPostItem::AddressRole).toString();
    post.fileUrls = index.data(VXPostItem::PictureUrlsRole).toStringList();
    post.fileUrl = index.data(VXPostItem::CoverUrlRole).toString();
    post.priority = index.data(VXPostItem::PriorityRole).toInt();
    post.mark = index.data(VXPostItem::MarkRole).toString();
    // The second argument stays empty, as the item has no role that holds it.
    post.setComment(VXComment(index.data(VXPostItem::CommentRole).toString(), QString(),
                              index.data(VXPostItem::CommentTimeRole).toString(),
                              index.data(VXPostItem::ScoreRole).toString()));
    return post;
}

void VXPostModel::queueCover(VXPostItem *item)
{
    // a post without pictures has no cover to fetch
    if (item->data(VXPostItem::CoverUrlRole).toString().isEmpty())
        return;
    const QString path = item->data(VXPostItem::CoverPathRole).toString();
    const QPixmap cover(path);
    // Loading the picture, rather than testing for the file, means that a broken cache file is
    // fetched again.
    if (!cover.isNull()) {
        item->setData(cover, VXPostItem::CoverRole);
        return;
    }
    auto *info = new ImageDownloadInfo;
    info->url = item->data(VXPostItem::CoverThumbnailUrlRole).toString();
    info->localPath = path;
    info->kind = 2;
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    // Connected before the task is queued, so a quick finish still reaches the item; an item
    // deleted meanwhile is not called.
    connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl, item, &VXPostItem::coverDownloadFinished);
    DownloadManager::getInstance()->addTask(task);
}

VXPostItem *VXPostModel::appendPostItem(const VXPost &post)
{
    auto *item = new VXPostItem;
    item->setEditable(false);
    item->setPost(post);
    // Has to follow setPost(), which stores the addresses and the path that are read here.
    queueCover(item);
    appendRow(item);
    return item;
}

void VXPostModel::updatePostItem(const QModelIndex &index, const VXPost &post)
{
    const QMap<int, QVariant> roles = VXPostItem::postRoles(post, false);
    // Names the same roles that postRoles() fills. A role added there must be added here too, or
    // an edit leaves its old value in the row.
    static const int order[] = {VXPostItem::IdRole, Qt::DisplayRole, VXPostItem::ContentRole, VXPostItem::NameRole,
                                VXPostItem::TimeRole, VXPostItem::AddressRole, VXPostItem::PictureUrlsRole,
                                VXPostItem::CoverUrlRole, VXPostItem::CoverThumbnailUrlRole,
                                VXPostItem::CoverPathRole, VXPostItem::CoverRole, VXPostItem::PriorityRole,
                                VXPostItem::MarkRole, VXPostItem::CommentRole, VXPostItem::CommentTimeRole,
                                VXPostItem::ScoreRole};
    for (const int role : order)
        setData(index, roles.value(role), role);
    // After the roles are set, since the cover's address and path are read from the item and may
    // have changed with the edit.
    if (auto *item = dynamic_cast<VXPostItem *>(itemFromIndex(index)))
        queueCover(item);
}

void VXPostModel::loadPost()
{
    clear();
    // If loadPost() runs again before the first answer, the first serial is no longer the latest
    // and its answer is dropped, so an old list cannot replace a newer one.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = sendGet(QStringLiteral("getAllTheme"));
    if (!reply) {
        emit loadFailed(ReplyFailure::reason(QString()));
        return;
    }
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadPostFinished(ended);
    });
}

void VXPostModel::loadPostFinished(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    bool ok = false;
    const QVariantMap answer = parse(QString::fromUtf8(body), ok).toMap();
    // the list is taken whatever the msg says, as long as there is one
    if (!ok || answer.value(QStringLiteral("data")).type() != QVariant::List) {
        emit loadFailed(failureReason(body));
        return;
    }
    // Cleared a second time because a post added while the load was running has its own row by now
    // and would appear twice if the list brings it too.
    clear();
    const QVariantList posts = answer.value(QStringLiteral("data")).toList();
    for (const QVariant &post : posts)
        appendPostItem(VXPost::fromMap(post.toMap()));
}

void VXPostModel::addPost(VXPost post)
{
    Pending pending;
    // Kept so that addFailed() can hand the post back when the service refuses it.
    pending.post = post;
    QNetworkReply *reply = sendJson(QStringLiteral("addTheme"), post.toJson());
    // track() ignores a null reply, so without this branch the failure would go unnoticed.
    if (!reply) {
        emit addFailed(post, ReplyFailure::reason(QString()));
        return;
    }
    track(reply, pending, &VXPostModel::addPostFinished);
}

void VXPostModel::addPostFinished(QNetworkReply *reply)
{
    const Pending pending = m_pending.value(reply);
    const QByteArray body = reply->readAll();
    bool ok = false;
    const QVariantMap answer = parse(QString::fromUtf8(body), ok).toMap();
    if (!ok || forumMsg(answer) != QLatin1String("yes")) {
        emit addFailed(pending.post, failureReason(body));
        return;
    }
    // Built from the record in the answer, not from the post that was sent, so the row shows what
    // the service holds.
    appendPostItem(VXPost::fromMap(answer.value(QStringLiteral("data")).toMap()));
}

void VXPostModel::editPost(VXPost post, const QModelIndex &index)
{
    Pending pending;
    // Persistent, so the edit still finds its post after rows above it are added or removed.
    pending.posts << QPersistentModelIndex(index);
    pending.body = post.toJson();
    track(sendJson(QStringLiteral("editTheme"), pending.body), pending, &VXPostModel::editPostFinished);
}

void VXPostModel::editPostFinished(QNetworkReply *reply)
{
    const Pending pending = m_pending.value(reply);
    // Rebuilt from the JSON that was sent, so the row gets exactly what the service confirmed.
    const VXPost post = VXPost::fromJson(pending.body);
    const QVariantMap answer = readForumReply(reply);
    if (forumMsg(answer) != QLatin1String("yes")) {
        qDebug() << "[VXPostModel::editPostFinished] " << forumMsg(answer);
        return;
    }
    // value(0) gives an invalid index for an empty list instead of failing, and the test below
    // covers that case too.
    const QPersistentModelIndex index = pending.posts.value(0);
    // the post left the list (a reload) while the edit was on its way
    if (!index.isValid())
        return;
    updatePostItem(index, post);
    emit editFinished(post, index);
}

QNetworkReply *VXPostModel::deletePost(const QModelIndexList &indexes)
{
    if (indexes.isEmpty())
        return nullptr;
    Pending pending;
    QStringList ids;
    for (const QModelIndex &index : indexes) {
        ids << index.data(VXPostItem::IdRole).toString();
        pending.posts << QPersistentModelIndex(index);
    }
    const QString route =
            QStringLiteral("deleteTheme/%1").arg(VCommand::encodePathSegment(ids.join(QLatin1Char(','))));
    QNetworkReply *reply = sendGet(route);
    // A null reply passes through: track() ignores it, and the caller gets null as the sign that
    // nothing was sent.
    track(reply, pending, &VXPostModel::deletePostFinished);
    return reply;
}

void VXPostModel::deletePostFinished(QNetworkReply *reply)
{
    const Pending pending = m_pending.value(reply);
    const QVariantMap answer = readForumReply(reply);
    if (forumMsg(answer) != QLatin1String("yes")) {
        qDebug() << "[VXPostModel::deletePostFinished] " << forumMsg(answer);
        return;
    }
    QList<int> rows;
    // Row numbers are read only now, after the answer, because they may have shifted since the
    // request. Posts already gone are skipped, and a row selected through several columns is
    // listed once.
    for (const QPersistentModelIndex &post : pending.posts) {
        if (post.isValid() && !rows.contains(post.row()))
            rows << post.row();
    }
    // Highest row first: with rows 1 and 3, removing 1 first would turn 3 into 2, and the next
    // removal would hit the wrong post.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : qAsConst(rows))
        removeRow(row);
}

QNetworkReply *VXPostModel::postComment(const QModelIndex &index, VXComment comment)
{
    Pending pending;
    pending.posts << QPersistentModelIndex(index);
    pending.comment = comment;
    QJsonObject data;
    // The key "cid" carries the id of the post here.
    data.insert(QStringLiteral("cid"), index.data(VXPostItem::IdRole).toString());
    data.insert(QStringLiteral("comment"), comment.text);
    data.insert(QStringLiteral("score"), comment.score);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    QNetworkReply *reply = sendJson(QStringLiteral("addComment"), QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!reply) {
        // The comment goes back with the signal, as it does when the service refuses it, so a
        // receiver can treat both failures alike.
        emit commentFailed(comment, index, ReplyFailure::reason(QString()));
        return nullptr;
    }
    track(reply, pending, &VXPostModel::postCommentFinished);
    return reply;
}

void VXPostModel::postCommentFinished(QNetworkReply *reply)
{
    const Pending pending = m_pending.value(reply);
    // May be invalid by now. Both signals below pass it on regardless, so receivers have to check
    // it before they use it.
    const QPersistentModelIndex index = pending.posts.value(0);
    const QByteArray body = reply->readAll();
    bool ok = false;
    const QVariantMap answer = parse(QString::fromUtf8(body), ok).toMap();
    if (!ok || forumMsg(answer) != QLatin1String("yes")) {
        qDebug() << "[VXPostModel::postCommentFinished] " << forumMsg(answer);
        // the writer still has the text: they are told why, so they can send it again
        emit commentFailed(pending.comment, index, failureReason(body));
        return;
    }
    // taken even when the post left the list meanwhile: the one who wrote
    // it is waiting for the answer
    if (index.isValid()) {
        setData(index, pending.comment.score, VXPostItem::ScoreRole);
        setData(index, pending.comment.text, VXPostItem::CommentRole);
    }
    emit commentFinished(pending.comment, index);
}

void VXPostModel::networkError(QNetworkReply::NetworkError)
{
}
