#ifndef VXDOWNLOADURLINFOGETER_H
#define VXDOWNLOADURLINFOGETER_H

#include <QHash>
#include <QObject>

class QNetworkReply;

namespace VXDOWNLOAD {

class VXDownloadTaskInfo;

// Turns the headers of a reply into the file information of its task.
class VXDownloadUrlInfoGeter : public QObject
{
    Q_OBJECT

public:
    explicit VXDownloadUrlInfoGeter(QObject *parent = nullptr);

    // Files a reply with the task whose address it answers and connects its
    // signals; must be called before the reply finishes.
    void watch(QNetworkReply *reply, VXDownloadTaskInfo *task);

signals:
    void _UrlInfoGet(VXDOWNLOAD::VXDownloadTaskInfo *urlinfo);

public slots:
    void GetUrlInfoFinished(QNetworkReply *reply);

private:
    QHash<QNetworkReply *, VXDownloadTaskInfo *> m_pending;
};

} // namespace VXDOWNLOAD

#endif // VXDOWNLOADURLINFOGETER_H
