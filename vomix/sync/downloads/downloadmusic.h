#ifndef DOWNLOADMUSIC_H
#define DOWNLOADMUSIC_H

#include "downloadbase.h"

// Fetches the company's welcome music into the account's setting folder.
class DownLoadMusic : public DownloadBase
{
    Q_OBJECT

public:
    explicit DownLoadMusic(QObject *parent = nullptr);

    // "welcome.mp3" in the setting folder of the account's files.
    static QString musicPath();

    QStringList dataKeys() const override;

signals:
    void sMusic(int percent);

public slots:
    void doWork() override;
};

#endif // DOWNLOADMUSIC_H
