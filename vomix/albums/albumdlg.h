#ifndef ALBUMDLG_H
#define ALBUMDLG_H

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <memory>

class AlbumBottomWidget;
class AlbumCatelogWidget;
class AlbumChangePageDlg;
class AlbumChangeWidget;
class AlbumCoverView;
class AlbumTitle;
class AlbumUtilHolder;
class AlbumView;
class Button;
class ImageLoad;
class QLabel;
class QPushButton;
class QRCodeWidget;
class QThread;
class QTimer;
class TipLabel;
class WaitDlg;

// The full-screen album viewer: one picture (a spread of two pages) at a
// time with its hot areas and descriptions, moves between pictures, search
// by hot-area name or page number, and the download of pictures missing
// from the picture cache, each on a thread of its own.
class AlbumDlg : public QWidget
{
    Q_OBJECT

public:
    explicit AlbumDlg(QWidget *parent = nullptr);
    ~AlbumDlg() override;

    void setCoverView(AlbumCoverView *view);
    void setReadOnlyMode();
    bool isReadOnly() const { return m_readOnly; }

    AlbumView *view() const { return m_view; }
    Button *pageLabel() const { return m_pageLabel; }
    Button *previousButton() const { return m_previousButton; }
    Button *nextButton() const { return m_nextButton; }
    WaitDlg *waitDlg() const { return m_waitDlg; }
    TipLabel *tipLabel() const { return m_tipLabel; }
    QString albumId() const { return m_albumId; }
    int currentIndex() const { return m_currentIndex; }
    QString currentPictureId() const { return m_currentPictureId; }
    QVariantList pictures() const { return m_pictures; }
    int runningDownloads() const { return m_threads.size(); }
    QList<QThread *> downloadThreads() const { return m_threads; }
    QPixmap pagePicture() const { return m_pagePicture; }
    AlbumTitle *title() const { return m_title; }
    AlbumBottomWidget *bottomWidget() const { return m_bottomWidget; }
    AlbumCatelogWidget *catalogue() const { return m_catalogue; }
    bool isCatalogueShown() const { return m_catalogueShown; }
    AlbumChangeWidget *changeWidget() const { return m_changeWidget; }
    QPushButton *batchButton() const { return m_batchButton; }
    AlbumChangePageDlg *changePageDlg() const { return m_changePageDlg; }
    QPushButton *saveAreasButton() const { return m_saveAreasButton; }
    QPushButton *saveDespButton() const { return m_saveDespButton; }
    QRCodeWidget *qrWidget() const { return m_qrWidget; }
    // The album's page on the maker's web site, as its QR code carries it.
    QString albumPageUrl() const;

    void showSaveResult(const QString &reply);

signals:
    void addHotsPot();
    void doubleclicked();
    // A hot area's product to show; the product page lies above this area.
    void productWanted(QString id);

public slots:
    void loadData(QString albumId);
    void loadData();
    void refresh();
    void onSetCover();
    void addClicked();
    void deleteClicked();
    void areaClicked(QString text);
    void addDespClicked(QString text);
    void preClicked();
    void nextClicked();
    void searchClicked(QString text);
    void changeFinish();
    void hideWaitDlg();
    void changePage();
    void changePageClicked();
    void downloadProcess(int percent, ImageLoad *worker);
    void setImage();
    void doSelectPhoto(QModelIndex index);
    void catelogClicked(int firstPage, int lastPage);
    void showCatelogWidget();
    void hideCatelogWidget();
    void setupData(QString text);
    void setupArea(QString text);
    void setupDesp(QString text);
    void despItemsChanged();
    void showSaveCoverTip(bool ok);
    void createQRCode();
    void QQShare();
    void doClose();
    void hideDoneBtn();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void showCurrentPage();
    void loadAreas();
    void loadDescriptions();
    void moveToPage(int index);
    void startDownload(const QString &url, const QString &pictureId);
    void downloadFinished(QThread *thread);
    void stopDownloads();
    void showNotice(const QString &text, int msecs = 1000);
    QString pictureText(int index, const char *key) const;
    void showPageNumber();
    void placeBottomButtons();
    // Keeps the pages listed now for an offline session.
    void keepPageList() const;
    // Adds the page on the service and queues its picture; false, with the
    // service's answer in `reply`, when no page was made.
    bool addPicture(const QString &file, const QString &batch, QString &reply);
    void refreshStrip();
    void followShownPage();
    void startTurn();
    // Takes the page at `index` out of the list, keeping the page shown.
    void removePage(int index);
    // The uploads of pages added together have ended: a page whose picture
    // was not stored is not a page of the album.
    void pageUploadsOver(const QString &batch, const QStringList &stored, const QStringList &failed);
    QByteArray areaBody() const;
    QByteArray despBody() const;

    AlbumView *m_view = nullptr;
    QLabel *m_noPages = nullptr;
    QWidget *m_widget = nullptr;
    QString m_albumId;
    QVariantList m_pictures;
    // batches of added pages whose uploads are still under way
    QStringList m_pageBatches;
    // A page joins the album once its picture is stored: until then it
    // waits here, by its picture's key, with the keys of each batch in the
    // order they were added and the page they follow.
    QHash<QString, QVariantMap> m_waitingPages;
    QHash<QString, QStringList> m_batchKeys;
    QHash<QString, QString> m_batchAfter;
    QHash<QString, QString> m_batchAlbum;
    QVariantList m_albumAreas;
    int m_currentIndex = 0;
    QString m_currentPictureUrl;
    QString m_currentPictureId;
    QPixmap m_pagePicture;
    // The page shown waits for its picture before its hot areas and descriptions come.
    bool m_itemsWaitForPicture = false;
    bool m_readOnly = false;
    QList<ImageLoad *> m_workers;
    QList<QThread *> m_threads;
    QStringList m_downloadingUrls;
    std::unique_ptr<AlbumUtilHolder> m_holder;
    QPointer<AlbumCoverView> m_coverView;
    Button *m_previousButton = nullptr;
    Button *m_nextButton = nullptr;
    Button *m_largerButton = nullptr;
    Button *m_smallerButton = nullptr;
    Button *m_pageLabel = nullptr;
    WaitDlg *m_waitDlg = nullptr;
    QTimer *m_noticeTimer = nullptr;
    TipLabel *m_tipLabel = nullptr;
    AlbumTitle *m_title = nullptr;
    AlbumBottomWidget *m_bottomWidget = nullptr;
    AlbumCatelogWidget *m_catalogue = nullptr;
    bool m_catalogueShown = false;
    AlbumChangeWidget *m_changeWidget = nullptr;
    QPushButton *m_batchButton = nullptr;
    AlbumChangePageDlg *m_changePageDlg = nullptr;
    QPushButton *m_saveAreasButton = nullptr;
    QPushButton *m_saveDespButton = nullptr;
    QRCodeWidget *m_qrWidget = nullptr;
};

#endif // ALBUMDLG_H
