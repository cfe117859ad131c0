#ifndef VXUPLOADTASK_H
#define VXUPLOADTASK_H

#include "objectstoreclient.h"

#include <QMetaType>
#include <QObject>
#include <QRunnable>
#include <QString>
#include <QVariant>

// One file stored in the bucket by multipart upload, run on the uploader's
// thread pool. Every signal is emitted on the pool thread; receivers on the
// GUI thread get them queued. Once everything is emitted the task is
// deleted later on the thread that made it, behind those queued signals.
class VXUploadTask : public QObject, public QRunnable
{
    Q_OBJECT

public:
    static constexpr qint64 PartSize = 204800;
    static constexpr int MaxListedParts = 1000;

    VXUploadTask(const QString &localPath, const QString &url);
    VXUploadTask(const QString &localPath, const QString &url, const QVariant &var);

    QString localPath() const { return m_localPath; }
    QString url() const { return m_url; }
    QString uuid() const { return m_uuid; }
    QVariant var() const { return m_var; }
    void setVar(const QVariant &var) { m_var = var; }

    // The address the picture host serves objects under, ending in "/".
    static QString publicUrlPrefix();

    void run() override;

signals:
    void updateStatus(const QString &uuid, const ObjectStoreStatus &status);
    void uploadProgress(qlonglong sent, qlonglong total, const QString &uuid);
    void uploadFinished(const QString &name, const QString &url);
    void uploadFinishedWithVariant(const QVariant &var);
    void uploadFinishedWithVariant(const QString &url, const QVariant &var);
    void uploadFinishedWithVariant(const QString &remote, const QString &local, const QVariant &var);
    void uploadFinishedNameUrlVar(const QString &name, const QString &url, const QVariant &var);
    void uploadError(const QString &code, const QString &msg);

private:
    bool upload();
    void fail(const ObjectStoreStatus &status, const char *what);

    QString m_localPath;
    QString m_url;
    QString m_uuid;
    QVariant m_var;
};

Q_DECLARE_METATYPE(ObjectStoreStatus)

#endif // VXUPLOADTASK_H
