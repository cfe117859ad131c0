#ifndef DOWNLOADCOMPANY_H
#define DOWNLOADCOMPANY_H

#include "downloadbase.h"

// Brings the company pictures into the picture cache and the company videos
// into the company's video folder; a video cut short resumes where its
// stored break point says.
class DownLoadCompany : public DownloadBase
{
    Q_OBJECT

public:
    explicit DownLoadCompany(QObject *parent = nullptr);

    // Where the video of item `id` with address `url` is kept.
    static QString videoPath(const QString &phone, const QString &id, const QString &url);

    QStringList dataKeys() const override;

signals:
    void sCompany(int percent);
    void sVideo(int percent);

public slots:
    void doWork() override;
};

#endif // DOWNLOADCOMPANY_H
