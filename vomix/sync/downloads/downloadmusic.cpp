/*
 * Downloads the welcome music named in the "setting" data to the fixed path from musicPath().
 * doWork() reports progress through sMusic and ends each path with finish(). An account without a
 * phone or settings has nothing to fetch and counts as done, while a stop before the download ends
 * it with false.
 */
#include "downloadmusic.h"

#include "httpfile.h"

#include "vpaths.h"
#include "vsetting.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

using Fendal::VPaths;

DownLoadMusic::DownLoadMusic(QObject *parent)
    : DownloadBase(parent)
{
}

QStringList DownLoadMusic::dataKeys() const
{
    return DownloadBase::dataKeys() + QStringList { QStringLiteral("setting") };
}

QString DownLoadMusic::musicPath()
{
    const QString folder = VPaths::childPath(VPaths::dataDir() + QStringLiteral("/vomix/setting"),
                                             Fendal::VSetting().getFolderName());
    return QDir(folder).absolutePath() + QStringLiteral("/welcome.mp3");
}

void DownLoadMusic::doWork()
{
    if (phoneText().isEmpty()) {
        emit sMusic(100);
        finish(true);
        return;
    }

    emit sMusic(1);
    const QVariantMap setting = m_data.value(QStringLiteral("setting")).toMap();
    if (setting.isEmpty()) {
        emit sMusic(100);
        finish(true);
        return;
    }
    if (isStopped()) {
        finish(false);
        return;
    }

    const QString dest = musicPath();
    // The account's setting folder may not exist yet.
    QDir().mkpath(QFileInfo(dest).absolutePath());
    // The HttpFile belongs to this call and is deleted when doWork() returns.
    std::unique_ptr<HttpFile> file(newFile());
    connect(file.get(), &HttpFile::sUpdateValue, this, &DownLoadMusic::sMusic);
    file->otherDownload(baseUrl() + setting.value(QStringLiteral("welcome_music")).toString(), dest,
                        QString());
    finish(true);
}
