#ifndef UPLOADDOWNOBJ_H
#define UPLOADDOWNOBJ_H

#include "tarkel_global.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace Tarkel {

// The process's queue of files waiting for the object store. A file added
// gets its server address at once; doUpload() stores the queue later. Local
// copies and thumbnails live under the data folder's "/photo/<kind>/".
// Used from one thread.
class TARKEL_EXPORT UploadDownObj : public QObject
{
    Q_OBJECT

public:
    static UploadDownObj *getInstance();

    // Queues the description's "file" under its "catalog" (or "dsp_type")
    // and returns its server address; with `copy` also keeps a local copy
    // under the stored name.
    QString addUploadInfo(const QVariantMap &info, const QString &prefix = QStringLiteral("harvo/"),
                          bool copy = false);
    // The local copy of "file_url" of the kind "dsp_type".
    QString getLocalFilePath(const QVariantMap &info);
    // The thumbnail of "local_url", made when there is none yet.
    QString saveThumbByFile(const QVariantMap &info);
    // Drops the first queued entry of the file.
    void removeLocalFile(const QString &path);
    QVariantList takeUploadList();

public slots:
    // Stores every queued file, one after the other; the queue is empty
    // afterwards whatever happened.
    void doUpload();

private:
    UploadDownObj();
    static QString kindFolder(const QVariantMap &info, const char *leaf);

    QVariantList m_uploadList;

    static UploadDownObj *m_selfObj;
};

} // namespace Tarkel

#endif // UPLOADDOWNOBJ_H
