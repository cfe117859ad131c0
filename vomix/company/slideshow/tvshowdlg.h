#ifndef TVSHOWDLG_H
#define TVSHOWDLG_H

#include "loadserial.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class HttpFile;
class QLabel;
class QNetworkReply;
class QPushButton;
class QSortFilterProxyModel;
class QTimeLine;
class QTimer;
class TVNewsDlg;
class TVPlayer;
class TVSetDlg;
class TVSetModel;
class TVShowDelegate;
class TVShowDlgUtil;
class TVShowListView;
struct ProductInfo;

// The older slideshow: the pictures of a brand one after another with a
// fade through dark grey, its videos in the player, the items in a strip
// with a tab for each kind, the set-up dialog for editing and the company
// news as a window of their own. It plays what the set-up dialog's model
// holds; a load only tells it when to build its play lists again.
class TVShowDlg : public QWidget
{
    Q_OBJECT

public:
    explicit TVShowDlg(QWidget *parent = nullptr);
    ~TVShowDlg() override;

    // Loads from the local tables instead of the server, and shows the news
    // read-only. From the setting isOffLine at first.
    void setOffline(bool offline) { m_offline = offline; }
    bool isOffline() const { return m_offline; }
    // The panel whose sProclicked(ProductInfo*, bool) hands a product on.
    void setProductPanel(QWidget *panel);

    // The set-up dialog's brand, else the account's default brand; the
    // set-up dialog loads it, then the play lists are built again.
    void loadData();
    void applyData(const QString &text);
    void rebuildPlayLists();
    void placePictureLabel(int width, int height);

    TVSetDlg *setDlg() const { return m_setDlg; }
    TVShowDlgUtil *util() const { return m_util; }
    TVPlayer *player() const { return m_player; }
    TVShowListView *listView() const { return m_list; }
    TVShowDelegate *delegate() const { return m_delegate; }
    TVNewsDlg *newsDlg() const { return m_newsDlg.get(); }
    QLabel *pictureLabel() const { return m_picture; }
    QWidget *titleWidget() const { return m_title; }
    QLabel *loadingWidget() const { return m_loading; }
    QPushButton *fullScreenButton() const { return m_btnFull; }
    QPushButton *pictureTab() const { return btn_picture; }
    QPushButton *videoTab() const { return btn_video; }
    QPushButton *setButton() const { return m_btnSet; }
    QPushButton *newsButton() const { return m_btnNews; }
    QPushButton *closeButton() const { return m_btnClose; }
    QTimer *pictureTimer() const { return m_pictureTimer; }
    QTimeLine *fadeTimeLine() const { return m_timeLine; }
    QList<QVariantMap> picturePlayList() const { return m_pictures; }
    QList<QVariantMap> videoPlayList() const { return m_videos; }
    int pictureIndex() const { return m_pictureIndex; }
    int videoIndex() const { return m_videoIndex; }
    int currentVideoRow() const { return m_currentVideoRow; }
    QStringList startedDownloads() const { return m_startedDownloads; }
    // The video downloads still running, by item id.
    QList<int> runningDownloads() const { return m_downloads.keys(); }
    bool isFull() const { return m_full; }

public slots:
    void doReset();
    void doSet();
    void doClose();
    void loadDataDone(const QString &text);
    void reloadData();
    void changePhotos();
    void changeVideos();
    void showItem(const QModelIndex &index);
    void switchToPicture();
    void switchToVideo();
    void showFull(bool unused = false);
    void showAnimationtoMove(int frame);
    void getFadeOutImage(int value);
    void timeLineFinished();
    void vedioStart();
    void vedioOver();
    void updateDownloadProgress(int percent, QVariant row);
    void workShop(ProductInfo *info);
    void picViewLoadDataDone();
    void raiseBtn();
    void onClickShowTvNewsDlg();
    void onReloadTvNewsDlg();

signals:
    void sProduct(QString id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupForm();
    // Fetches the video of item `id` beside the running play; it plays when
    // it is in and the item is still the one shown.
    void startVideoDownload(int id, const QString &url, const QString &file);
    void videoDownloaded(int id, const QString &path);
    // Breaks off every video download; each resumes where it stopped when
    // its video is asked for again.
    void stopVideoDownloads();
    void playVideoFile(const QString &file);
    void layoutNormal();
    void setPlayerAside();
    void startLoad();
    void loadAllNewsDown(QNetworkReply *reply, quint64 serial);
    void reloadAllNewsDown(QNetworkReply *reply, quint64 serial);
    void warnMissingVideo();

    TVShowDlgUtil *m_util = nullptr;
    TVSetDlg *m_setDlg = nullptr;
    QPointer<QWidget> m_productPanel;
    TVPlayer *m_player = nullptr;
    TVShowListView *m_list = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    TVShowDelegate *m_delegate = nullptr;
    std::unique_ptr<TVNewsDlg> m_newsDlg;
    QPushButton *btn_picture = nullptr;
    QPushButton *btn_video = nullptr;
    QPushButton *m_btnFull = nullptr;
    QPushButton *m_btnSet = nullptr;
    QPushButton *m_btnNews = nullptr;
    QPushButton *m_btnClose = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_title = nullptr;
    QLabel *m_loading = nullptr;

    bool m_offline = false;
    bool m_full = false;
    bool m_fadeOut = false;
    bool m_loadAsked = false;
    QString m_loadBrand;
    bool m_missingVideoWarned = false;
    QList<QVariantMap> m_pictures;
    QList<QVariantMap> m_videos;
    int m_pictureIndex = 0;
    int m_videoIndex = 0;
    int m_currentVideoRow = -1;
    QStringList m_startedDownloads;
    struct VideoDownload
    {
        HttpFile *file = nullptr;
        QString url; // as the play list names it
    };
    QHash<int, VideoDownload> m_downloads;
    QPixmap m_oldPicture;
    QPixmap m_newPicture;
    QTimeLine *m_timeLine = nullptr;
    QTimer *m_pictureTimer = nullptr;
    LoadSerial m_newsLoads;
};

#endif // TVSHOWDLG_H
