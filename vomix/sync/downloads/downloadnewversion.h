#ifndef DOWNLOADNEWVERSION_H
#define DOWNLOADNEWVERSION_H

#include <QObject>
#include <QString>

// Fetches the installer of a newer version into the download folder, on a
// thread of its own. The installer only appears there once it is whole.
class DownLoadNewVersion : public QObject
{
    Q_OBJECT

public:
    explicit DownLoadNewVersion(const QString &version);

    // The installer's file name and its address on the picture host.
    QString installerName() const;
    QString installerUrl() const;
    static QString downloadFolder();

public slots:
    void downLoad();

signals:
    void sDownloadDone();
    // The download failed or was cut short; nothing was left behind.
    void sDownloadFailed();

private:
    QString m_version;
};

#endif // DOWNLOADNEWVERSION_H
