#ifndef VIDEOLIST_H
#define VIDEOLIST_H

#include "loadprogresswidget.h"
#include "showfullvideo.h"

#include <QHash>
#include <QListView>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>

class HttpFile;
class QAction;
class QStandardItem;
class QStandardItemModel;

// The company's videos as cover icons. A double click plays a video in the
// video window, downloading it into the account's video folder first when
// it is not on this machine: the download runs beside the list, which stays
// usable, its progress on a floating panel; a click on the panel or the
// list's end stops it, and the next double click resumes it where it
// stopped. In edit mode the list ends with an add item
// (chosen videos are registered, copied into the video folder and queued
// for upload) and the context menu changes a cover or deletes a video.
class VideoList : public QListView
{
    Q_OBJECT

public:
    // Item data: the video id (-1 for the add item) and the video's
    // address below the card endpoint's root.
    enum Role { IdRole = Qt::UserRole + 1, UrlRole };

    explicit VideoList(QWidget *parent = nullptr);
    ~VideoList() override;

    void addItem(int id, const QPixmap &cover, const QString &url);
    void clearItems();
    void setBrand(const QString &brand);
    void setEditable(bool on);

    // Where the video of `id` with address `url` is kept on this machine.
    static QString localVideoPath(const QString &id, const QString &url);
    // The cache file of the cover that new videos get.
    static QString defaultCoverPath();
    static bool copyFile(const QString &source, QString target, bool overwrite);

    QStandardItemModel *itemModel() const { return m_model; }
    ShowFullVideo *player() const { return m_player; }
    LoadProgressWidget *progressPanel() const { return m_progress; }
    QStringList downloading() const { return m_downloading; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *coverAction() const { return m_coverAction; }

public slots:
    // Breaks off every running download; each keeps its break point.
    void stopDownloads();
    void doDelete();
    void doUpdate();
    void doAdd(const QModelIndex &index);
    void changeVideo(const QModelIndex &index);
    void nextClick();
    void preClick();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void playCurrent();
    void play(const QString &path, const QString &id);
    void download(const QString &path, const QString &id, const QString &url);
    void downloaded(const QString &path, const QString &id, const QString &whole);
    // One running download less on the panel.
    void endDownload(const QString &path);
    void appendAddItem();
    QString insertVideo();
    void addFile(const QString &file);

    bool m_editable = false;
    QStandardItemModel *m_model = nullptr;
    QStandardItem *m_addItem = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_coverAction = nullptr;
    QPointer<ShowFullVideo> m_player;
    QPointer<LoadProgressWidget> m_progress;
    QPersistentModelIndex m_current;
    QStringList m_downloading;
    QHash<QString, HttpFile *> m_transfers; // by local path
    QString m_brand;
};

#endif // VIDEOLIST_H
