#ifndef SAMPLEREPLIES_H
#define SAMPLEREPLIES_H

// Header only: how the sample's tests read what the service answered.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>

namespace VomixTest {

// The text of `reply` once it ended, waiting for it within 30 s; the reply
// is given back.
inline QString waitForText(QNetworkReply *reply)
{
    if (!reply)
        return QString();
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(30000);
    }
    const QString text = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return text;
}

// The body of a GET of `url` by a manager of its own, and its status.
inline QByteArray fetch(const QString &url, int *status = nullptr)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(30000);
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

} // namespace VomixTest

#endif // SAMPLEREPLIES_H
