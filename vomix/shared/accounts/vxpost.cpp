/*
 * Converts forum posts between the service's list rows, the in-memory record and the JSON body of
 * a save. The two incoming forms differ: a list row has "id" and pictures as objects, while the
 * saved body has "cid" and pictures as plain strings. Each therefore has its own reader, and
 * fromJson() must follow any key change in toJson().
 */
#include "vxpost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

namespace {

QString postRowText(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

} // namespace

VXPost VXPost::fromMap(const QVariantMap &row)
{
    VXPost post;
    post.id = postRowText(row, "id");
    post.title = postRowText(row, "title");
    post.content = postRowText(row, "content");
    post.name = postRowText(row, "name");
    post.address = postRowText(row, "address");
    post.time = postRowText(row, "time");
    post.mark = postRowText(row, "mark");
    post.fileUrl = postRowText(row, "file_url");
    bool whole = false;
    // Text that is not a whole number, such as "3.5" or an empty string, gives priority 0.
    const int priority = postRowText(row, "priority").toInt(&whole);
    post.priority = whole ? priority : 0;
    const QVariantList pictures = row.value(QStringLiteral("file_urls")).toList();
    // Each list picture gets the suffix, while the cover in fileUrl stays as the service sent it.
    for (const QVariant &picture : pictures)
        post.fileUrls << picture.toMap().value(QStringLiteral("file_url")).toString() + QStringLiteral("@_1o");
    // All four arguments are strings, so a swapped time and score would still compile; the order
    // is text, extra, time, score.
    post.m_comment = VXComment(postRowText(row, "comment"), QString(), postRowText(row, "comment_time"),
                               postRowText(row, "score"));
    return post;
}

// Leaves out `mark` and the cover, so a post read back has an empty mark.
QByteArray VXPost::toJson() const
{
    QJsonObject data;
    data.insert(QStringLiteral("cid"), id);
    data.insert(QStringLiteral("title"), title);
    data.insert(QStringLiteral("content"), content);
    data.insert(QStringLiteral("address"), address);
    data.insert(QStringLiteral("name"), name);
    data.insert(QStringLiteral("priority"), priority);
    data.insert(QStringLiteral("file_urls"), QJsonArray::fromStringList(fileUrls));
    data.insert(QStringLiteral("time"), time);
    data.insert(QStringLiteral("comment"), m_comment.text);
    data.insert(QStringLiteral("score"), m_comment.score);
    data.insert(QStringLiteral("comment_time"), m_comment.time);
    QJsonObject body;
    body.insert(QStringLiteral("data"), data);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Malformed JSON yields an empty object at each step, and so a post with empty fields and priority
// 0.
VXPost VXPost::fromJson(const QByteArray &json)
{
    const QJsonObject data = QJsonDocument::fromJson(json).object().value(QStringLiteral("data")).toObject();
    VXPost post;
    post.title = data.value(QStringLiteral("title")).toString();
    post.content = data.value(QStringLiteral("content")).toString();
    post.address = data.value(QStringLiteral("address")).toString();
    post.name = data.value(QStringLiteral("name")).toString();
    // Takes a JSON number only; a priority written as text would read as 0 here, unlike in
    // fromMap().
    post.priority = data.value(QStringLiteral("priority")).toInt();
    post.id = data.value(QStringLiteral("cid")).toString();
    post.time = data.value(QStringLiteral("time")).toString();
    post.m_comment = VXComment(data.value(QStringLiteral("comment")).toString(), QString(),
                               data.value(QStringLiteral("comment_time")).toString(),
                               data.value(QStringLiteral("score")).toString());
    const QJsonArray pictures = data.value(QStringLiteral("file_urls")).toArray();
    for (const QJsonValue &picture : pictures)
        post.fileUrls << picture.toString();
    // value(0) gives an empty cover when there are no pictures, where at(0) would be out of range.
    post.fileUrl = post.fileUrls.value(0);
    return post;
}
