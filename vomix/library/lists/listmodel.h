#ifndef LISTMODEL_H
#define LISTMODEL_H

#include <QIcon>
#include <QImage>
#include <QStandardItemModel>

// The items of a library list: one column of picture items carrying a
// record's values in the roles ListView names. Thumbnails come from the
// picture cache, or through the process-wide download queue when missing.
class ListModel : public QStandardItemModel
{
    Q_OBJECT

public:
    // Names picture-cache files as PhotoManager::cachePathForUrl does, with
    // the folder made and the server root read once: reading the root goes
    // through the settings file, too slow to repeat for thousands of items.
    class CacheNames
    {
    public:
        CacheNames();
        QString pathFor(const QString &url) const;

    private:
        QString m_folder;
        QString m_root;
    };

    explicit ListModel(QObject *parent = nullptr);

    QStandardItem *addPhoto(int id, const QString &name, const QString &fileUrl,
                            const QString &thumbUrl, bool flag = false, int mark = 0, int row = -1);
    // The same item as addPhoto, not yet in the model: a long load appends
    // its items at once with appendPhotos, one insertion for the views.
    QStandardItem *createPhoto(int id, const QString &name, const QString &fileUrl,
                               const QString &thumbUrl, int mark = 0) const;
    void appendPhotos(const QList<QStandardItem *> &items);
    QStandardItem *addButton(int id, const QString &iconPath);
    void removeAllItems();
    void deleteAllItems();
    void setRowIcon(int row, const QIcon &icon);
    // Lists that fetch their thumbnails through their own worker pool turn
    // this off, so a missing thumbnail is not fetched twice.
    void setRequestsThumbnails(bool on) { m_requestsThumbnails = on; }

    QIcon makeIcon(const QString &path, int mark) const;
    static void requestThumbnail(const QString &url);
    // The text an item shows for a name: at most 8 characters, then "...".
    static QString displayText(const QString &name);

public slots:
    void imageDownloadFinished(QString url);

private:
    void startIcon(QStandardItem *item);
    void startIcons(const QList<QStandardItem *> &items);

    QImage m_placeholder;
    bool m_requestsThumbnails = true;
};

#endif // LISTMODEL_H
