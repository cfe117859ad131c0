#ifndef VXDOWNLOADXMLHANDLER_H
#define VXDOWNLOADXMLHANDLER_H

#include "downloadedrecord.h"
#include "downloadjobrecord.h"

#include <QObject>

class QDomDocument;

namespace VXDOWNLOAD {

// Reads and rewrites the three job files of the ranged downloader. Holds
// only paths: every operation goes to disk, under one lock shared by all
// handlers of the process, so no reader ever meets a half-written file.
class VXDownloadXMLHandler : public QObject
{
    Q_OBJECT

public:
    explicit VXDownloadXMLHandler(QObject *parent = nullptr);

    bool jobExists(const QString &url, const QString &listName);
    QList<DownloadJobRecord> getDownloadingJobs();
    DownloadJobRecord getDownloadingJob(const QString &url);
    bool addDownloadingJob(const DownloadJobRecord &job);
    bool updateDownloadingJob(const DownloadJobRecord &job);
    bool removeDownloadingJob(const QString &url);
    bool addDownloadedFile(const DownloadedRecord &record);

    QString configFolder() const { return m_configFolder; }
    QString defaultSaveFolder() const { return m_defaultSaveFolder; }
    QString downloadedFile() const { return m_downloadedFile; }
    QString downloadingFile() const { return m_downloadingFile; }
    QString trashFile() const { return m_trashFile; }

private:
    void makeFile(const QString &path, const QString &root, const char *errorPrefix);
    QList<DownloadJobRecord> readJobs();

    QString m_configFolder;
    QString m_defaultSaveFolder;
    QString m_downloadedFile;
    QString m_downloadingFile;
    QString m_trashFile;
};

} // namespace VXDOWNLOAD

#endif // VXDOWNLOADXMLHANDLER_H
