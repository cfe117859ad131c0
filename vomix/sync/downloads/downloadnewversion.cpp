/*
 * Builds the installer's name from the edition and version, then fetches it from the picture host
 * into the download folder. The same name serves the address and the local file.
 */
#include "downloadnewversion.h"

#include "editionconfig.h"
#include "httpfile.h"
#include "objectstoresettings.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDir>

DownLoadNewVersion::DownLoadNewVersion(const QString &version)
    : m_version(version)
{
}

QString DownLoadNewVersion::installerName() const
{
    // the version comes from the server: keep it a plain file name
    return Fendal::VPaths::safeFileName(EditionConfig::instance()->upgradeName() + m_version
                                        + QStringLiteral(".exe"));
}

QString DownLoadNewVersion::installerUrl() const
{
    return ObjectStoreSettings::pictureHostUrl() + QStringLiteral("/update/") + installerName();
}

QString DownLoadNewVersion::downloadFolder()
{
    return Fendal::VPaths::dataDir() + tr("/下载");
}

void DownLoadNewVersion::downLoad()
{
    // Stored before the transfer, so the setting holds this version even when the download fails.
    Fendal::VSetting().setValue(QStringLiteral("newVersion"), m_version);
    HttpFile file;
    // Connected before the transfer starts, so its end is not missed.
    connect(&file, &HttpFile::downLoadOver, this, &DownLoadNewVersion::sDownloadDone);
    const QString folder = downloadFolder();
    QDir().mkpath(folder);
    const QString dest = Fendal::VPaths::childPath(folder, installerName());
    // An empty result means failure.
    if (file.downloadToFile(installerUrl(), dest, QString()).isEmpty())
        emit sDownloadFailed();
}
