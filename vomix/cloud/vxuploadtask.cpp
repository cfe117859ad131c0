/*
 * Stores one local file through the multipart upload and reports the outcome by signals. run() is
 * the entry on the pool thread: it calls upload(), which checks the file, sends it and reports
 * each step, and on success run() announces the stored address. A failure goes through fail()
 * instead, so a task ends in either the finished signals or uploadError. The uuid made in the
 * constructor ties the progress and state signals to one task.
 */
#include "vxuploadtask.h"

#include "multipartupload.h"
#include "objectstoresettings.h"

#include <QDebug>
#include <QFileInfo>
#include <QUuid>

namespace {

QString statusDetail(const ObjectStoreStatus &status)
{
    // The two texts go in by one arg() call, so a "%1" or "%3" inside the error code is not taken
    // for a place to fill.
    return QStringLiteral("[VX UPLOAD] code:%1error_code%2 msg%3")
            .arg(status.code)
            .arg(status.errorCode, status.errorMessage);
}

} // namespace

VXUploadTask::VXUploadTask(const QString &localPath, const QString &url)
    : VXUploadTask(localPath, url, QVariant())
{
}

VXUploadTask::VXUploadTask(const QString &localPath, const QString &url, const QVariant &var)
    : m_localPath(localPath)
    , m_uuid(QUuid::createUuid().toString())
    , m_var(var)
{
    // Needed before a status can travel in a queued signal from the pool thread.
    qRegisterMetaType<ObjectStoreStatus>("ObjectStoreStatus");
    const QString prefix = publicUrlPrefix();
    // Both a bare key and a full address are taken: with the prefix "P/", "a.png" becomes
    // "P/a.png" and "P/a.png" stays as it is.
    m_url = url.contains(prefix) ? url : prefix + url;
    // Deleted by deleteLater at the end of run(): the pool would otherwise
    // delete an object of the GUI thread on its own thread.
    setAutoDelete(false);
}

QString VXUploadTask::publicUrlPrefix()
{
    QString host = ObjectStoreSettings::pictureHostUrl();
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}

void VXUploadTask::run()
{
    // upload() has already reported a failure when it gives false, so nothing more is emitted for
    // it here.
    if (upload()) {
        qDebug().noquote() << QStringLiteral("[VXUploadTask::run] %1 upload finished!").arg(m_localPath);
        const QString name = QFileInfo(m_localPath).fileName();
        emit uploadFinished(name, m_url);
        emit uploadFinishedWithVariant(m_var);
        emit uploadFinishedWithVariant(m_url, m_var);
        emit uploadFinishedWithVariant(m_url, m_localPath, m_var);
        emit uploadFinishedNameUrlVar(name, m_url, m_var);
    }
    // Queued behind every signal above, so a receiver never outlives its sender.
    deleteLater();
}

void VXUploadTask::fail(const ObjectStoreStatus &status, const char *what)
{
    qDebug().noquote() << what << statusDetail(status);
    emit updateStatus(m_uuid, status);
    emit uploadError(QString::number(status.code), status.errorMessage);
}

bool VXUploadTask::upload()
{
    // Checked first: an empty object would otherwise be stored under the key.
    const QFileInfo file(m_localPath);
    if (!file.isFile() || !file.isReadable()) {
        ObjectStoreStatus missing;
        missing.errorMessage = QStringLiteral("无法读取文件 %1").arg(file.fileName());
        fail(missing, "[VXUploadTask::run] local file missing");
        return false;
    }

    ObjectStoreClient client(ObjectStoreSettings::pictureHostConfig());
    MultipartUpload::Step failedStep = MultipartUpload::Initiate;
    const ObjectStoreStatus status = MultipartUpload::fromFile(
            client, ObjectStoreSettings::bucket(), ObjectStoreSettings::objectKey(m_url), m_localPath, PartSize,
            MaxListedParts,
            [this](MultipartUpload::Step step, const ObjectStoreStatus &done, qint64 sent, qint64 total) {
                // Called on the pool thread, inside run(). Progress goes out before the state of
                // the same part, so a receiver that words the state from the percentage has the
                // new figure by then.
                if (step == MultipartUpload::Initiate)
                    qDebug() << "Init multipart upload succeeded";
                if (step == MultipartUpload::Part)
                    emit uploadProgress(sent, total, m_uuid);
                emit updateStatus(m_uuid, done);
            },
            &failedStep);
    if (status.isOk())
        return true;
    // Indexed by the failed step, so the texts have to keep the order of MultipartUpload::Step,
    // and a step added there needs its text here.
    static const char *const what[] = { "Init multipart upload failed", "Multipart upload part from file failed: ",
                                        "List multipart failed: ", "Complete multipart upload from file failed: " };
    fail(status, what[failedStep]);
    return false;
}
