#ifndef IMAGEDOWNLOADTASK_H
#define IMAGEDOWNLOADTASK_H

#include <QNetworkReply>
#include <QObject>
#include <QRunnable>
#include <QVariant>

namespace Fendal {
class BulkTransfer;
}

class ImageDownloadInfo;

// Fetches one picture on a pool thread and writes it to its local file. The
// file appears whole or not at all: a failed, cut or refused transfer leaves
// no file, and every started download ends with the three finished signals,
// a failed one after downloadFailed() with its reason. One the program
// breaks off as it closes has failed at nothing and tells no reason.
class ImageDownloadTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    // The task for the request: a new one, or the waiting task of the same
    // address. Deletes the record.
    static ImageDownloadTask *create(ImageDownloadInfo *info);

    ImageDownloadTask(const QString &url, const QString &localPath, const QVariant &data, int kind);
    ~ImageDownloadTask() override;

    void run() override;

    QString url;
    QString downloadUrl;
    QString localPath;
    QVariant data;
    int kind = 2;

    // A transfer that receives nothing for this long is given up (0: never).
    static void setTransferTimeout(int msecs);
    static int transferTimeout();
    // The address fetched for a request address.
    static QString downloadUrlFor(const QString &url);

signals:
    void updateDownloadProgress(int percent);
    void updateDownloadProgress(int percent, QString url);
    void downloadFinished(QString url);
    void downloadFinishedWithData(QVariant data);
    void downloadFinishedWithLocalUrl(QString localPath);
    void downloadOccurError();
    // Why the download brought no file, in words for the user; sent before
    // the finished signals of a failed download.
    void downloadFailed(const QString &reason);

public slots:
    void updateTaskProgress(qlonglong received, qlonglong total);
    void downloadOccurError(QNetworkReply::NetworkError code);
    void fileDownloadFinished();
    void writeDataToFile();

private:
    Fendal::BulkTransfer *m_transfer = nullptr;
    // The closing program broke the transfer off.
    bool m_stopped = false;
};

#endif // IMAGEDOWNLOADTASK_H
