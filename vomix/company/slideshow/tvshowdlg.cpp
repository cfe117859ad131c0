/*
 * Runs a timed slideshow over the list held by the set-up dialog's model. loadData has that dialog
 * load its list; once it is in, rebuildPlayLists splits the shown items into pictures and videos,
 * and changePhotos and changeVideos each step through their own list by an index. The picture
 * timer drives changePhotos, and a new picture comes in through two runs of one time line, out and
 * in. A video takes the picture's place and stops the timer until playback ends. Missing videos
 * are downloaded beside this and play on arrival if still the current item.
 */
#include "tvshowdlg.h"

#include "backonescape.h"
#include "httpfile.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "productinfo.h"
#include "tvnewsdlg.h"
#include "tvplayer.h"
#include "tvsetdlg.h"
#include "tvsetmodel.h"
#include "tvshowdelegate.h"
#include "tvshowdlgutil.h"
#include "tvshowlistview.h"
#include "mediaplayer.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"
#include "warndlg.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTimeLine>
#include <QTimer>

namespace {
constexpr int TVShowTitleHeight = 40;
constexpr int TVShowListHeight = 120;
const QColor TVShowFadeColour(35, 35, 35);

QString tvShowTabLook(bool selected)
{
    const QString common = QStringLiteral(
            "QPushButton:hover,QPushButton:pressed{background:#ff4400;color:white;"
            "border:none;border-right:4px solid #ff4400;}");
    // Both looks have a right border of 4 pixels, transparent on the unselected tab, so that they
    // place the text alike.
    return (selected ? QStringLiteral("QPushButton{background:rgba(0,0,0,150);color:#ff4400;border:none;"
                                      "border-right:4px solid #ff4400;}")
                     : QStringLiteral("QPushButton{background:rgba(0,0,0,150);color:white;border:none;"
                                      "border-right:4px solid transparent;}"))
            + common;
}

QRect tvShowDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// Server addresses are relative to the root of "defalut" unless they carry a scheme.
QString tvShowAddress(const QString &url)
{
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url;
    // For example, video/a.mp4 becomes the root path, a slash and video/a.mp4.
    return Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath() + QLatin1Char('/') + url;
}
} // namespace

TVShowDlg::TVShowDlg(QWidget *parent)
    : QWidget(parent)
    , m_util(new TVShowDlgUtil(this))
    , m_setDlg(new TVSetDlg(this))
    , m_offline(Fendal::VSetting().isOffLine())
{
    // the set-up dialog is a window of its own, gone with the slideshow
    m_setDlg->setWindowFlags(Qt::Window);
    m_setDlg->hide();
    // The set-up dialog must exist by now, as setupForm hands its model to the proxy and the list.
    // The connections further down in turn need the buttons and the list made here.
    setupForm();

    m_pictureTimer = new QTimer(this);
    connect(m_pictureTimer, &QTimer::timeout, this, &TVShowDlg::changePhotos);
    // One half of a fade: the line runs twice for a change, 400 ms out and 400 ms in, well within
    // the 5 seconds between pictures.
    m_timeLine = new QTimeLine(400, this);
    m_timeLine->setFrameRange(0, 100);
    connect(m_timeLine, &QTimeLine::frameChanged, this, &TVShowDlg::showAnimationtoMove);
    connect(m_timeLine, &QTimeLine::finished, this, &TVShowDlg::timeLineFinished);

    connect(m_util, &TVShowDlgUtil::sLoadDataDone, this, &TVShowDlg::loadDataDone);
    connect(m_setDlg, &TVSetDlg::sloadDataDone, this, &TVShowDlg::picViewLoadDataDone);
    connect(m_list, &TVShowListView::sClicked, this, &TVShowDlg::showItem);
    connect(m_list, &TVShowListView::sRaiseBtn, this, &TVShowDlg::raiseBtn);
    connect(btn_picture, &QPushButton::clicked, this, &TVShowDlg::switchToPicture);
    connect(btn_video, &QPushButton::clicked, this, &TVShowDlg::switchToVideo);
    connect(m_btnFull, &QPushButton::clicked, this, &TVShowDlg::showFull);
    connect(m_btnSet, &QPushButton::clicked, this, &TVShowDlg::doSet);
    connect(m_btnNews, &QPushButton::clicked, this, &TVShowDlg::onClickShowTvNewsDlg);
    connect(m_btnClose, &QPushButton::clicked, this, &TVShowDlg::doClose);
    // the full view hides 关闭 and keeps only its own way back
    BackOnEscape::install(this, [this] {
        // showFull flips the view whatever it is given, so it may be called here only while the
        // full view is on.
        if (m_full)
            showFull(false);
        else
            doClose();
    });
    switchToPicture();
}

TVShowDlg::~TVShowDlg() = default;

void TVShowDlg::setupForm()
{
    setObjectName(QStringLiteral("TVShowDlg"));
    setStyleSheet(QStringLiteral("#TVShowDlg{background:rgb(20,20,20);}"));
    // No resizeEvent comes of this yet: Qt holds it back until the widget is shown, and
    // layoutNormal needs the children made below.
    resize(1000, 700);

    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("titleWidget"));
    m_title->setStyleSheet(QStringLiteral("background:rgb(49,47,48);color:white;"));
    auto *titleLayout = new QHBoxLayout(m_title);
    titleLayout->setContentsMargins(10, 0, 10, 0);
    titleLayout->addWidget(new QLabel(tr("企业展示"), m_title));
    titleLayout->addStretch();

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("lbPicture"));
    m_picture->setAlignment(Qt::AlignCenter);

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_setDlg->model());
    // The tabs filter on this role as text: switchToPicture keeps the items with 0, switchToVideo
    // those with 1.
    m_proxy->setFilterRole(TVSetModel::VideoRole);
    m_list = new TVShowListView(this);
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setSetModel(m_setDlg->model());
    m_list->setModel(m_proxy);
    m_delegate = new TVShowDelegate(m_list);
    m_list->setItemDelegate(m_delegate);

    btn_picture = new QPushButton(tr("图片"), this);
    btn_picture->setObjectName(QStringLiteral("btn_picture"));
    btn_video = new QPushButton(tr("视频"), this);
    btn_video->setObjectName(QStringLiteral("btn_video"));
    m_btnFull = new QPushButton(this);
    m_btnFull->setObjectName(QStringLiteral("btn_full"));
    m_btnFull->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/images/tv_fullscreen.png);}"));

    m_btnSet = new QPushButton(tr("设置"), this);
    m_btnSet->setObjectName(QStringLiteral("btn_set"));
    m_btnNews = new QPushButton(tr("新闻"), this);
    m_btnNews->setObjectName(QStringLiteral("btn_news"));
    m_btnClose = new QPushButton(tr("关闭"), this);
    m_btnClose->setObjectName(QStringLiteral("btn_close"));
    const bool factory = Fendal::VSetting().isFactory();
    m_btnSet->setVisible(factory);
    m_btnNews->setVisible(factory);

    m_loading = new QLabel(tr("加载中..."), this);
    m_loading->setObjectName(QStringLiteral("loadingWidget"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setStyleSheet(QStringLiteral("background:rgba(0,0,0,150);color:white;"));
    m_loading->hide();
    layoutNormal();
}

void TVShowDlg::layoutNormal()
{
    const int w = width();
    const int h = height();
    m_title->setGeometry(0, 0, w, TVShowTitleHeight);
    // At the initial 1000 by 700 this gives 800 by 505: starting under the 40 of the title, the
    // label ends at 545, where the tabs begin (700 - 120 - 35). qMax keeps a small window from
    // asking for a negative size.
    placePictureLabel(qMax(0, w - 200), qMax(0, h - m_title->height() - 155));
    btn_picture->setGeometry(0, h - TVShowListHeight - 35, 100, 35);
    btn_video->setGeometry(100, h - TVShowListHeight - 35, 100, 35);
    m_list->setGeometry(0, h - TVShowListHeight, w, TVShowListHeight);
    m_btnSet->setGeometry(w - 270, h - TVShowListHeight + 5, 80, 30);
    m_btnNews->setGeometry(w - 180, h - TVShowListHeight + 5, 80, 30);
    m_btnClose->setGeometry(w - 90, h - TVShowListHeight + 5, 80, 30);
    m_btnFull->setGeometry(w - 80, h - m_list->height() - 40, 32, 32);
    m_loading->setGeometry((w - 160) / 2, (h - 40) / 2, 160, 40);
    // The set, news and close buttons lie over the strip, so they have to stay above it in the
    // stacking order.
    raiseBtn();
}

void TVShowDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_full) {
        // The same places that showFull gives them; the two must stay alike, or a resize would
        // shift the full view.
        placePictureLabel(width(), height() - 80);
        m_btnFull->setGeometry(width() - 40, height() - 40, 32, 32);
    } else {
        layoutNormal();
    }
}

void TVShowDlg::setProductPanel(QWidget *panel)
{
    // The old panel has to be let go first, or its clicks would still reach workShop. A null panel
    // just ends the tie.
    if (m_productPanel)
        disconnect(m_productPanel, nullptr, this, nullptr);
    m_productPanel = panel;
    if (!panel)
        return;
    panel->hide();
    // Connected by name because a plain QWidget does not declare this signal; a panel without it
    // causes only a warning at run time. The slot leaves out the bool.
    connect(panel, SIGNAL(sProclicked(ProductInfo *, bool)), this, SLOT(workShop(ProductInfo *)));
}

void TVShowDlg::placePictureLabel(int width, int height)
{
    m_picture->setFixedSize(width, height);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(m_picture->sizePolicy().hasHeightForWidth());
    m_picture->setSizePolicy(policy);
    m_picture->setAlignment(Qt::AlignCenter);
    // m_full must already have its new value here: the normal view centres the label, (1000 - 800)
    // / 2 = 100, while the full view starts at the left edge. In both it begins below the title.
    const int x = m_full ? 0 : (this->width() - m_picture->width()) / 2;
    m_picture->move(x, m_title->height());
}

void TVShowDlg::loadData()
{
    QString brand = m_setDlg->brand();
    if (brand.isEmpty())
        brand = Fendal::VSetting().getDefaultBrand();
    m_loading->show();
    m_loading->raise();
    if (m_offline) {
        // No server request may follow a local load, so a sloadDataDone signal has to find this
        // flag down.
        m_loadAsked = false;
        m_util->loadLocalData();
        return;
    }
    // the set-up dialog's list is what plays; the slideshow's own load
    // follows it and only says when to build the play lists again
    m_loadAsked = true;
    // Kept for the second request, so that it asks for the same brand even if the dialog's brand
    // has changed by then.
    m_loadBrand = brand;
    m_setDlg->loadData(brand);
}

void TVShowDlg::picViewLoadDataDone()
{
    m_list->viewport()->update();
    m_loading->hide();
    // A signal that answers no load asked for here only refreshes the strip and hides the loading
    // label.
    if (!m_loadAsked)
        return;
    m_loadAsked = false;
    m_util->loadData(m_loadBrand);
}

void TVShowDlg::loadDataDone(const QString &text)
{
    // offline the local list also fills the set-up dialog's model
    if (m_offline)
        m_setDlg->loadDataDone(text);
    // The model must be filled before this, as the play lists are built from it and not from the
    // text.
    applyData(text);
}

void TVShowDlg::applyData(const QString &text)
{
    // The parse only tells whether the text is readable; its result is dropped. On unreadable text
    // the play lists and the running show stay as they are.
    bool ok = false;
    ::parse(text, ok);
    if (!ok)
        return;
    rebuildPlayLists();
    changePhotos();
}

void TVShowDlg::reloadData()
{
    // doSet clears this flag as it opens the dialog, so a load follows only if something was
    // marked as changed since.
    if (m_setDlg->isModified())
        loadData();
}

void TVShowDlg::rebuildPlayLists()
{
    m_pictures.clear();
    m_videos.clear();
    const TVSetModel *model = m_setDlg->model();
    const QStringList ids = model->ids();
    const QStringList files = model->fileUrls();
    const QList<int> shown = model->shownFlags();
    const QList<int> videos = model->videoFlags();
    // The four lists run in parallel by model row, and value() gives 0 past the end, so an item
    // without a shown flag is left out. With shown flags 1, 0, 1, 1 and video flags 0, 0, 1, 0,
    // rows 0 and 3 become pictures and row 2 a video.
    for (int i = 0; i < ids.size(); ++i) {
        if (shown.value(i) == 0)
            continue;
        // indexRow is the row in the set-up dialog's model, not in the play list: download
        // progress is written back by it.
        const QVariantMap entry{ { QStringLiteral("id"), ids.at(i) },
                                 { QStringLiteral("file_url"), files.value(i) },
                                 { QStringLiteral("indexRow"), i } };
        if (videos.value(i) != 0)
            m_videos << entry;
        else
            m_pictures << entry;
    }
    m_pictureIndex = 0;
    m_videoIndex = 0;
}

void TVShowDlg::changePhotos()
{
    if (m_pictures.isEmpty() && m_videos.isEmpty())
        rebuildPlayLists();
    // Started before the check below, so the timer comes back here even when there is no picture
    // yet. It also replaces the short intervals set by doReset and vedioOver.
    m_pictureTimer->start(5000);
    if (m_pictures.isEmpty())
        return;
    // The index points at the next entry, not at the one on show, and wraps here: with 3 pictures
    // it goes 0, 1, 2, and then 3 becomes 0.
    if (m_pictureIndex >= m_pictures.size())
        m_pictureIndex = 0;
    const QVariantMap entry = m_pictures.at(m_pictureIndex++);
    m_delegate->setCurrentId(QString::number(entry.value(QStringLiteral("id")).toInt()));
    m_list->viewport()->update();
    if (m_player) {
        m_player->hide();
        m_player->stopPlay();
    }

    const QString url = entry.value(QStringLiteral("file_url")).toString();
    const QString file = PhotoManager::cachePathForUrl(url);
    if (!url.isEmpty() && url != QLatin1String("''")) {
        // a slow server gives up after the command time-out: the picture stays empty then
        QPointer<TVShowDlg> alive(this);
        // Other events may run during this wait, and one of them may delete the slideshow; no
        // member may be touched before the pointer is checked.
        PictureFetcher::ensureCached(url, file);
        if (!alive)
            return;
    }

    QPixmap picture(file);
    const QRect r = m_picture->rect();
    if (!picture.isNull() && r.width() > 0 && r.height() > 0) {
        // The side with the larger ratio decides, so the whole picture fits: 1600 by 900 in a
        // label of 800 by 505 gives 2.0 against 1.78, is scaled to width 800 and ends up 450 high.
        if (double(picture.width()) / r.width() > double(picture.height()) / r.height())
            picture = picture.scaledToWidth(r.width(), Qt::SmoothTransformation);
        else
            picture = picture.scaledToHeight(r.height(), Qt::SmoothTransformation);
    }
    const QPixmap shown = m_picture->pixmap(Qt::ReturnByValue);
    // An empty label leaves the previous m_oldPicture in place. A change in mid-fade takes the
    // half-veiled picture from the label, so the new fade starts from what is seen.
    if (!shown.isNull())
        m_oldPicture = shown;
    m_newPicture = picture;
    m_fadeOut = true;
    // A running time line ignores start(), hence the stop. stop() does not emit finished, so
    // timeLineFinished does not take the break for the end of a fade.
    m_timeLine->stop();
    m_timeLine->start();
    m_picture->show();
}

// The value falls as the line runs: frame 0 gives 255, frame 40 gives 153 (255 - 102) and frame
// 100 gives 0.
void TVShowDlg::showAnimationtoMove(int frame)
{
    // frame × 2.55 in integers: 2.55 has no exact double, and frame 100 must reach 255
    getFadeOutImage(255 - frame * 255 / 100);
}

void TVShowDlg::getFadeOutImage(int value)
{
    // A copy, so the veil painted on it leaves the stored picture unveiled for the next frame.
    QPixmap picture = m_fadeOut ? m_oldPicture : m_newPicture;
    if (!picture.isNull()) {
        QColor veil = TVShowFadeColour;
        // At value 153 the old picture has a veil of 102, which thickens as the value falls; the
        // new one has 153, which thins. The first run ends and the second begins at full grey,
        // which hides the swap.
        veil.setAlpha(m_fadeOut ? 255 - value : value);
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), veil);
    }
    m_picture->setPixmap(picture);
}

void TVShowDlg::timeLineFinished()
{
    // The end of the second run finds the flag down and stops here; without this test the line
    // would restart itself forever.
    if (!m_fadeOut)
        return;
    m_fadeOut = false;
    m_timeLine->start();
}

void TVShowDlg::changeVideos()
{
    if (m_videos.isEmpty())
        return;
    if (m_videoIndex >= m_videos.size())
        m_videoIndex = 0;
    const QVariantMap entry = m_videos.at(m_videoIndex++);
    const int id = entry.value(QStringLiteral("id")).toInt();
    // startVideoDownload passes this row along for the progress display, so it must be set before
    // the call below.
    m_currentVideoRow = entry.value(QStringLiteral("indexRow")).toInt();
    // The same form of the id that videoDownloaded compares with when the file is in.
    m_delegate->setCurrentId(QString::number(id));
    m_list->viewport()->update();

    const QString url = entry.value(QStringLiteral("file_url")).toString();
    const QString file = PhotoManager::cachePathForUrl(url);
    // An address stays listed after its download has ended or failed, so a video is not fetched
    // twice; stopVideoDownloads takes out only those still running.
    if (!QFile::exists(file) && !m_startedDownloads.contains(url)) {
        m_startedDownloads << url;
        // Lets a missing video be reported again; until another download starts, one message is
        // the limit.
        m_missingVideoWarned = false;
        startVideoDownload(id, url, file);
    }
    // With the file not there yet this leaves the picture on show; videoDownloaded calls it again
    // if the item is still current.
    playVideoFile(file);
}

void TVShowDlg::startVideoDownload(int id, const QString &url, const QString &file)
{
    if (m_downloads.contains(id))
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // resumes where an earlier try stopped
    const int breakPoint = Fendal::VSetting().value(HttpFile::breakPointKey(id)).toInt();
    // A video can take far longer than a command: it comes on the event
    // loop while the slideshow goes on, its progress in the strip.
    auto *download = new HttpFile(false, this);
    connect(download, &HttpFile::sUpdateValueWithIndex, this, &TVShowDlg::updateDownloadProgress);
    connect(download, &HttpFile::partDownloadEnded, this, [this, id](const QString &path) { videoDownloaded(id, path); });
    // Entered before the start, so that an end reported during the call would find its entry in
    // videoDownloaded.
    m_downloads.insert(id, VideoDownload{ download, url });
    if (!download->startPartDownload(tvShowAddress(url), file, id, breakPoint, m_currentVideoRow)) {
        m_downloads.remove(id);
        download->deleteLater();
    }
}

void TVShowDlg::videoDownloaded(int id, const QString &path)
{
    // take gives an entry with a null file when the table no longer holds the id. Otherwise
    // deleteLater is needed, as this runs from the object's own signal.
    const VideoDownload download = m_downloads.take(id);
    if (download.file)
        download.file->deleteLater();
    // a failed video is not fetched again; a whole one plays if its item is
    // still the one shown
    if (path.isEmpty() || m_delegate->currentId() != QString::number(id))
        return;
    playVideoFile(path);
}

void TVShowDlg::stopVideoDownloads()
{
    // The table is emptied first and the loop works on a copy, so anything the deletions set off
    // finds no entry and cannot release the same object twice.
    const QHash<int, VideoDownload> running = m_downloads;
    m_downloads.clear();
    for (const VideoDownload &download : running) {
        // asked for again, it resumes from its break point
        m_startedDownloads.removeAll(download.url);
        delete download.file;
    }
}

void TVShowDlg::closeEvent(QCloseEvent *event)
{
    stopVideoDownloads();
    QWidget::closeEvent(event);
}

void TVShowDlg::playVideoFile(const QString &file)
{
    QRect rect = m_picture->geometry();
    // The player takes the size of the picture label but a place of its own: 22 from the top, and
    // 100 or 0 from the left.
    const QPoint place = m_full ? QPoint(0, 22) : QPoint(100, 22);
    if (!m_player) {
        rect.moveTo(place);
        m_player = new TVPlayer(this, rect);
        // Connected once, together with the making of the player, which is then reused for later
        // videos; connecting on each play would multiply the calls.
        connect(m_player->player(), &MediaPlayer::stateChanged, this, [this](MediaPlayer::State state) {
            if (state == MediaPlayer::PlayingState)
                vedioStart();
        });
        connect(m_player->player(), &MediaPlayer::playEnded, this, &TVShowDlg::vedioOver);
    }
    // Tested before the picture is hidden, so a missing file does not leave an empty window.
    if (!QFile::exists(file))
        return;
    rect.moveTo(place);
    m_player->openMedia(file);
    m_player->setFixedSize(rect.size());
    m_player->setGeometry(rect);
    m_picture->hide();
    // A picture change would hide and stop the player; vedioOver starts the timer again when the
    // video ends.
    if (m_pictureTimer->isActive())
        m_pictureTimer->stop();
    m_player->show();
}

void TVShowDlg::updateDownloadProgress(int percent, QVariant row)
{
    // Row -1 is no row of the model but the mark of a video that could not be found.
    if (row.toInt() == -1) {
        warnMissingVideo();
        return;
    }
    m_setDlg->model()->setProgress(row.toInt(), percent);
    m_list->viewport()->update();
}

void TVShowDlg::warnMissingVideo()
{
    // Every piece of a download without a size reports it, from inside the
    // transfer, where a modal message must not open its loop: one message,
    // from the event loop and after any quiet wait.
    if (m_missingVideoWarned)
        return;
    m_missingVideoWarned = true;
    QTimer::singleShot(0, this, [this] {
        Fendal::VWait::whenQuiet(this, [this] { WarnDlg::inform(tr("该视频不存在\n请删除后重新上传"), this); });
    });
}

void TVShowDlg::showItem(const QModelIndex &index)
{
    qDebug() << "currentProGress:" << index.data(TVSetModel::ProgressRole);
    const QString id = index.data(TVSetModel::IdRole).toString();
    const int video = index.data(TVSetModel::VideoRole).toInt();
    // Looked up by id because the clicked index belongs to the filtered strip, whose rows need not
    // match the play list's. An item not flagged as shown is in neither list, and a click on it
    // does nothing.
    QList<QVariantMap> &list = video != 0 ? m_videos : m_pictures;
    int found = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).value(QStringLiteral("id")).toString() == id) {
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    (video != 0 ? m_videoIndex : m_pictureIndex) = found;
    // The index now points at the clicked item: for the third picture it is 2, changePhotos shows
    // entry 2 and leaves the index at 3.
    setPlayerAside();
    m_pictureTimer->stop();
    if (video != 0)
        changeVideos();
    else
        changePhotos();
}

void TVShowDlg::switchToPicture()
{
    m_btnFull->show();
    btn_picture->setStyleSheet(tvShowTabLook(true));
    btn_video->setStyleSheet(QString());
    // Only the strip is filtered; what is playing goes on.
    m_proxy->setFilterFixedString(QStringLiteral("0"));
    m_list->viewport()->update();
}

void TVShowDlg::switchToVideo()
{
    m_btnFull->hide();
    btn_video->setStyleSheet(tvShowTabLook(true));
    btn_picture->setStyleSheet(tvShowTabLook(false));
    m_proxy->setFilterFixedString(QStringLiteral("1"));
    m_list->viewport()->update();
}

// The button's clicked signal passes its checked state, which has no meaning here: each call flips
// the view.
void TVShowDlg::showFull(bool unused)
{
    Q_UNUSED(unused)
    m_full = !m_full;
    if (m_full) {
        m_btnFull->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/images/tv_fullscreen_exit.png);}"));
        m_list->hide();
        btn_picture->hide();
        btn_video->hide();
        m_btnSet->hide();
        m_btnNews->hide();
        m_btnClose->hide();
        if (m_productPanel)
            m_productPanel->hide();
        placePictureLabel(width(), height() - 80);
        m_btnFull->setGeometry(width() - 40, height() - 40, 32, 32);
    } else {
        m_btnFull->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/images/tv_fullscreen.png);}"));
        m_list->show();
        btn_picture->show();
        btn_video->show();
        m_btnClose->show();
        const bool factory = Fendal::VSetting().isFactory();
        m_btnSet->setVisible(factory);
        m_btnNews->setVisible(factory);
        placePictureLabel(width() - 200, height() - m_title->height() - 155);
        m_btnFull->setGeometry(width() - 80, height() - m_list->height() - 40, 32, 32);
    }
    update();
}

void TVShowDlg::setPlayerAside()
{
    // There is no player until the first video is asked for.
    if (!m_player)
        return;
    m_player->mdfBtnState();
    m_player->stopPlay();
    m_player->close();
}

void TVShowDlg::doSet()
{
    setPlayerAside();
    m_pictureTimer->stop();
    m_setDlg->show();
    m_setDlg->raise();
    m_setDlg->clearIsModified();
}

void TVShowDlg::doClose()
{
    setPlayerAside();
    m_pictureTimer->stop();
    close();
}

void TVShowDlg::doReset()
{
    // Reaches changePhotos through the event loop, which then sets the interval back to 5 seconds.
    m_pictureTimer->start(1);
}

void TVShowDlg::vedioStart()
{
    // When the player enters its playing state, the slideshow takes the free area of the primary
    // screen; a change of size brings resizeEvent, which lays out the children again.
    setGeometry(tvShowDesktop());
    update();
}

void TVShowDlg::vedioOver()
{
    m_pictureTimer->start(100);
}

void TVShowDlg::workShop(ProductInfo *info)
{
    // Untied while the product is handed on, so that a second click arriving during sProduct does
    // not run this again.
    if (m_productPanel)
        disconnect(m_productPanel, SIGNAL(sProclicked(ProductInfo *, bool)), this, SLOT(workShop(ProductInfo *)));
    setPlayerAside();
    m_pictureTimer->stop();
    emit sProduct(info ? info->id : QString());
    lower();
    // Reached only if the panel outlived sProduct; the QPointer is null otherwise.
    if (m_productPanel)
        connect(m_productPanel, SIGNAL(sProclicked(ProductInfo *, bool)), this, SLOT(workShop(ProductInfo *)));
}

void TVShowDlg::raiseBtn()
{
    m_btnSet->raise();
    m_btnNews->raise();
    m_btnClose->raise();
}

void TVShowDlg::onClickShowTvNewsDlg()
{
    if (!m_newsDlg) {
        // Made without a parent, so the unique_ptr alone deletes it. Kept for later presses, with
        // the read-only state it gets here.
        m_newsDlg = std::make_unique<TVNewsDlg>();
        m_newsDlg->setReadOnly(m_offline);
        connect(m_newsDlg.get(), &TVNewsDlg::sAddnewsDone, this, &TVShowDlg::onReloadTvNewsDlg);
    }
    // onReloadTvNewsDlg draws from the same counter, so among all news requests only the latest
    // one's answer counts.
    const quint64 serial = m_newsLoads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("tv"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_all_news")).toString(), false, false);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadAllNewsDown(ended, serial); });
}

void TVShowDlg::onReloadTvNewsDlg()
{
    const quint64 serial = m_newsLoads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("tv"))
                                   ->getData(Fendal::VCommand(QStringLiteral("load_all_news")).toString(), false, false);
    if (!reply)
        return;
    Fendal::VReply::onFinished(reply, this,
                               [this, serial](QNetworkReply *ended) { reloadAllNewsDown(ended, serial); });
}

void TVShowDlg::loadAllNewsDown(QNetworkReply *reply, quint64 serial)
{
    // an answer overtaken by a later press fills nothing
    if (!m_newsLoads.isLatest(serial) || !m_newsDlg)
        return;
    bool ok = false;
    const QVariant parsed = ::parse(QString::fromUtf8(reply->readAll()), ok);
    // An answer that is not a JSON object is dropped before it reaches the dialog, and does not
    // open it.
    if (!ok || parsed.type() != QVariant::Map)
        return;
    m_newsDlg->loadAllNews(parsed.toMap());
    m_newsDlg->show();
}

void TVShowDlg::reloadAllNewsDown(QNetworkReply *reply, quint64 serial)
{
    if (!m_newsLoads.isLatest(serial) || !m_newsDlg)
        return;
    bool ok = false;
    const QVariant parsed = ::parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok || parsed.type() != QVariant::Map)
        return;
    // Only refills the dialog; showing it is left to loadAllNewsDown.
    m_newsDlg->reloadAllNews(parsed.toMap());
}
