/*
 * Fills in a task's file information from the reply to a query of its address. A reply is filed
 * with its task in watch and taken out again when it finishes; size and type come from the
 * headers, the name from the address. The task is announced only when the query succeeded.
 */
#include "vxdownloadurlinfogeter.h"

#include "vxdownloadtaskinfo.h"
#include "vreply.h"

#include <QNetworkReply>

namespace VXDOWNLOAD {

VXDownloadUrlInfoGeter::VXDownloadUrlInfoGeter(QObject *parent)
    : QObject(parent)
{
}

void VXDownloadUrlInfoGeter::watch(QNetworkReply *reply, VXDownloadTaskInfo *task)
{
    m_pending.insert(reply, task);
    Fendal::VReply::onFinished(reply, this, &VXDownloadUrlInfoGeter::GetUrlInfoFinished);
}

void VXDownloadUrlInfoGeter::GetUrlInfoFinished(QNetworkReply *reply)
{
    // a failed query gives the task no size
    if (reply->error() != QNetworkReply::NoError) {
        // No signal follows a failed query, so listeners hear nothing of that task.
        m_pending.remove(reply);
        return;
    }
    QByteArray length;
    QByteArray contentType;
    QByteArray ranges;
    for (const QNetworkReply::RawHeaderPair &header : reply->rawHeaderPairs()) {
        if (header.first == "Content-Length")
            length = header.second;
        else if (header.first == "Content-Type")
            contentType = header.second;
        else if (header.first == "Accept-Ranges")
            ranges = header.second;
    }
    Q_UNUSED(ranges)

    if (!m_pending.contains(reply))
        return;
    // Taken out before the signal, so a second call for the same reply does nothing.
    VXDownloadTaskInfo *task = m_pending.take(reply);

    DownloadUrlInfo info;
    info.contentType = QString::fromUtf8(contentType);
    // An address ending in "/files/a.zip" gives "a.zip". Without a slash lastIndexOf returns -1
    // and the whole text is used.
    info.fileName = task->url.mid(task->url.lastIndexOf(QLatin1Char('/')) + 1);
    bool ok = false;
    info.size = length.toLongLong(&ok);
    // A missing or unreadable length counts as size 0.
    if (!ok)
        info.size = 0;
    task->urlInfos.append(info);
    emit _UrlInfoGet(task);
}

} // namespace VXDOWNLOAD
