#ifndef TVITEM_H
#define TVITEM_H

#include <QObject>
#include <QString>

// One carousel entry, always held through a shared pointer. `percent` says
// how much of the file is in the picture cache: 100 only once the file is
// there whole, since a viewer loads it at that value.
class TVItem : public QObject
{
    Q_OBJECT

public:
    TVItem(const QString &id, const QString &name, const QString &thumb_url, const QString &thumb_path,
           const QString &file_url, const QString &file_path, const QString &is_selected,
           const QString &type, const QString &priority, const QString &brand);

    // Queues the file's download: none while one runs or once the file is
    // complete; after a failed one, a new one.
    void RequestDownload();

    QString id;
    QString name;
    QString thumb_url;
    QString thumb_path;
    QString file_url;
    QString file_path;
    QString is_selected;
    QString type;
    QString priority;
    QString brand;
    int percent = 0;
    bool download_requested = false;
    // The last download ended without a file; the next request asks again.
    bool download_failed = false;
    // Why, in words for the user; set with download_failed.
    QString download_error;

    // What a viewer shows in place of a file whose download failed.
    QString failureText() const;

    static constexpr const char *VideoThumbnail = ":/images/tv_video.jpg";

signals:
    void _DownloadPercentChanged(int percent);

public slots:
    void SetDownloadPercent(int percent);

private:
    void progressReported(int percent);
    void fileEnded();

    // The reason the running download gave for failing, until it ends.
    QString m_failure;
};

#endif // TVITEM_H
