#ifndef DOWNLOADTVPHOTO_H
#define DOWNLOADTVPHOTO_H

#include "downloadbase.h"

// Brings the pictures of the TV news and of the carousel into the picture
// cache; carousel videos are fetched every run.
class DownLoadTVPhoto : public DownloadBase
{
    Q_OBJECT

public:
    explicit DownLoadTVPhoto(QObject *parent = nullptr);

    QStringList dataKeys() const override;

signals:
    void sTV(int percent);

public slots:
    void doWork() override;
};

#endif // DOWNLOADTVPHOTO_H
