/*
 * Queues files for upload and manages their local copies and thumbnails. addUploadInfo() settles
 * the server name and appends a file and server pair to m_uploadList; later either doUpload()
 * works through the list or takeUploadList() hands it to the caller. The local paths are built
 * from the description's kind and the last part of a URL or path.
 */
#include "uploaddownobj.h"

#include "httpfile.h"
#include "imageprocess.h"
#include "logwriter.h"
#include "vpaths.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace Tarkel {

UploadDownObj *UploadDownObj::m_selfObj = nullptr;

UploadDownObj::UploadDownObj() = default;

UploadDownObj *UploadDownObj::getInstance()
{
    // Made on first use without a lock, which relies on all callers being on one thread.
    if (!m_selfObj)
        m_selfObj = new UploadDownObj;
    return m_selfObj;
}

// "/photo/<kind>/<leaf>/" under the data folder, made when missing; the
// kind comes from outside, so it is one clean folder name.
QString UploadDownObj::kindFolder(const QVariantMap &info, const char *leaf)
{
    QString kind = info.value(QStringLiteral("dsp_type")).toString();
    if (kind.isEmpty())
        kind = QStringLiteral("template");
    // childPath() gets the kind alone; the leaf is a literal from this class and is added
    // afterwards.
    const QString folder = Fendal::VPaths::childPath(Fendal::VPaths::dataDir() + QStringLiteral("/photo"), kind)
            + QLatin1Char('/') + QLatin1String(leaf) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

QString UploadDownObj::addUploadInfo(const QVariantMap &info, const QString &prefix, bool copy)
{
    const QString file = info.value(QStringLiteral("file")).toString();
    QString folder = info.value(QStringLiteral("catalog")).toString();
    if (folder.isEmpty())
        folder = info.value(QStringLiteral("dsp_type")).toString();
    const QString server = ImageProcess::getServFileName(QString(), file, folder, prefix);
    QVariantMap entry;
    entry.insert(QStringLiteral("file"), file);
    entry.insert(QStringLiteral("server"), server);
    m_uploadList.append(entry);
    LogWriter::getInstance()->writeInfo(QStringLiteral("UploadDownObj upload count: %1").arg(m_uploadList.size()));
    if (copy) {
        // The copy takes the last part of the server name: for "harvo/x/1.jpg" that is "1.jpg".
        const QString target = Fendal::VPaths::childPath(
                Fendal::VPaths::childPath(Fendal::VPaths::dataDir() + QStringLiteral("/photo"), folder)
                        + QStringLiteral("/file"),
                server.mid(server.lastIndexOf(QLatin1Char('/')) + 1));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy() does not overwrite, so a target that is already there stays as it was.
        QFile::copy(file, target);
    }
    return server;
}

void UploadDownObj::doUpload()
{
    while (!m_uploadList.isEmpty()) {
        // The entry leaves the queue before its upload, so a failed file is logged and not tried
        // again, and the loop still ends.
        const QVariantMap entry = m_uploadList.takeFirst().toMap();
        const QString file = entry.value(QStringLiteral("file")).toString();
        const QString server = entry.value(QStringLiteral("server")).toString();
        HttpFile upload(false);
        LogWriter *log = LogWriter::getInstance();
        if (upload.uploadFileByOSSByVomix(file, server, QString()))
            log->writeInfo(QStringLiteral("[UploadDownObj] Upload %1 To %2 Success").arg(file, server));
        else
            log->writeError(QStringLiteral("[UploadDownObj] Upload %1 To %2 Fail").arg(file, server));
    }
}

QString UploadDownObj::getLocalFilePath(const QVariantMap &info)
{
    const QString url = info.value(QStringLiteral("file_url")).toString();
    // Without a slash lastIndexOf() gives -1, so mid(0) takes the whole text as the name.
    return Fendal::VPaths::childPath(kindFolder(info, "file"), url.mid(url.lastIndexOf(QLatin1Char('/')) + 1));
}

QString UploadDownObj::saveThumbByFile(const QVariantMap &info)
{
    const QString local = info.value(QStringLiteral("local_url")).toString();
    const QString path =
            Fendal::VPaths::childPath(kindFolder(info, "thumb"), local.mid(local.lastIndexOf(QLatin1Char('/')) + 1));
    if (QFile::exists(path))
        return path;
    const QImage picture(local);
    // A picture that cannot be read still gives the path, though no file is there; callers must
    // not take the path as proof of a thumbnail.
    if (picture.isNull())
        return path;
    // The longer side becomes 1000 and the other follows: 4000x3000 gives 1000x750, 3000x4000
    // gives 750x1000. Smaller pictures are enlarged to the same measure.
    const QImage thumb = picture.width() > picture.height()
            ? picture.scaledToWidth(1000, Qt::SmoothTransformation)
            : picture.scaledToHeight(1000, Qt::SmoothTransformation);
    thumb.save(path);
    return path;
}

void UploadDownObj::removeLocalFile(const QString &path)
{
    for (int i = 0; i < m_uploadList.size(); ++i) {
        if (m_uploadList.at(i).toMap().value(QStringLiteral("file")).toString() == path) {
            // Only the queue entry goes; the file on disk is not touched. Returning at once also
            // avoids going on with an index that the removal has shifted.
            m_uploadList.removeAt(i);
            return;
        }
    }
}

QVariantList UploadDownObj::takeUploadList()
{
    QVariantList list;
    // The swap hands over the entries and leaves the queue empty in one step, so doUpload() will
    // not store them as well.
    list.swap(m_uploadList);
    return list;
}

} // namespace Tarkel
