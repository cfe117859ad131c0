#include "albumdlg.h"

#include "albumbaseutil.h"
#include "albumbottomwidget.h"
#include "albumcatelogwidget.h"
#include "albumchangepagedlg.h"
#include "albumchangewidget.h"
#include "albumcoverview.h"
#include "albumdespitem.h"
#include "albumpagelistcache.h"
#include "albumitem.h"
#include "albumtitle.h"
#include "albumutilholder.h"
#include "albumview.h"
#include "backonescape.h"
#include "button.h"
#include "confirmdlg.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "filehelpers.h"
#include "folderopener.h"
#include "imageconversion.h"
#include "imageload.h"
#include "imagetextbutton.h"
#include "mainwindowutil.h"
#include "naturalorder.h"
#include "pagetextcache.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "qrcodewidget.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "threadjoin.h"
#include "tiplabel.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QVariantList albumJsonList(const QVariant &value)
{
    return value.toList();
}

// A page the service made for a picture that never came is being taken
// back: the service may still list it, but it is no page of the album.
QVariantList withoutHalfMadePages(const QVariantList &pages)
{
    const QSet<QString> halfMade = UploadThread::keptTakeBackIds(QStringLiteral("album"));
    if (halfMade.isEmpty())
        return pages;
    QVariantList whole;
    for (const QVariant &page : pages) {
        if (!halfMade.contains(page.toMap().value(QStringLiteral("id")).toString()))
            whole << page;
    }
    return whole;
}

// The height of the tool bar across the top.
const int TitleHeight = 110;
// the chapters' panel opens below the tool bar, clear of its back button;
// closed, only its 45 wide tab shows
const int CatalogueTop = TitleHeight;
const int CatalogueHidden = -275;

const char SaveButtonStyle[] = "background-color:rgb(255, 68, 0);border:1px solid rgb(255, 68, 0);"
                               "border-radius:3px; color: white;";

} // namespace

AlbumDlg::AlbumDlg(QWidget *parent)
    : QWidget(parent), m_holder(std::make_unique<AlbumUtilHolder>(3))
{
    buildForm();
}

AlbumDlg::~AlbumDlg()
{
    // no download may write into the cache or call back after the viewer
    stopDownloads();
    QList<ThreadJoin::Worker> downloads;
    for (int i = 0; i < m_threads.size(); ++i) {
        m_threads.at(i)->disconnect(this);
        m_workers.at(i)->disconnect(this);
        downloads.append({ m_threads.at(i), m_workers.at(i) });
    }
    // a download that does not hear its stop in time finishes on its own
    ThreadJoin::finishAll(downloads);
    m_threads.clear();
    m_workers.clear();
    m_noticeTimer->stop();
}

void AlbumDlg::buildForm()
{
    setObjectName(QStringLiteral("AlbumDlg"));
    setWindowTitle(QStringLiteral("Form"));
    resize(598, 411);
    setAutoFillBackground(true);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(0);
    gridLayout->addLayout(verticalLayout, 0, 0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    verticalLayout->addWidget(m_widget);
    auto *gridLayout2 = new QGridLayout(m_widget);
    gridLayout2->setSpacing(0);
    // the page lies below the tool bar, so a zoomed page's top and the
    // bar's labels never cover each other; the bar keeps the view's colour
    gridLayout2->setContentsMargins(0, TitleHeight, 0, 0);
    m_widget->setAttribute(Qt::WA_StyledBackground);
    m_widget->setStyleSheet(QStringLiteral("QWidget#widget { background-color: rgb(55, 55, 55); }"));
    m_view = new AlbumView(m_widget);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setStyleSheet(QStringLiteral("background-color: rgb(55, 55, 55);"));
    m_view->setFrameShape(QFrame::NoFrame);
    gridLayout2->addWidget(m_view, 0, 0);
    // an album with no page yet says so, over the empty page
    m_noPages = new QLabel(tr("画册还没有页面"), m_widget);
    m_noPages->setObjectName(QStringLiteral("label_noPages"));
    m_noPages->setTextFormat(Qt::PlainText);
    m_noPages->setStyleSheet(QStringLiteral("color: white; font-size: 16pt; background: transparent;"));
    m_noPages->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_noPages->hide();
    gridLayout2->addWidget(m_noPages, 0, 0, Qt::AlignCenter);
    m_bottomWidget = new AlbumBottomWidget(this);
    m_bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    verticalLayout->addWidget(m_bottomWidget);
    m_bottomWidget->raise();
    m_widget->raise();
    m_view->raise();
    m_noPages->raise();

    QRect available(0, 0, 1280, 800);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    const int w = available.width();
    const int h = available.height();
    setGeometry(available);

    m_pageLabel = new Button(this);
    m_pageLabel->setTextColor(QStringLiteral("lightblue"));
    m_pageLabel->setHoverUnderline();
    m_pageLabel->setFixedSize(80, 30);
    // sized to its caption in showPageNumber: a shrink at the first paint
    // would make it smaller whenever the caption is there before that paint
    // (an album read at once, offline) and not when it comes after
    m_pageLabel->setFitPending(false);
    m_pageLabel->move(50, h - 190);

    m_previousButton = new Button(this);
    m_previousButton->setImages(QString(), QStringLiteral(":images/left_press.png"),
                                QStringLiteral(":images/left_press.png"));
    m_previousButton->setImageCentered();
    m_previousButton->setFixedSize(60, h - 250);
    m_previousButton->move(20, 140);
    m_nextButton = new Button(this);
    m_nextButton->setImages(QString(), QStringLiteral(":images/right_press.png"),
                            QStringLiteral(":images/right_press.png"));
    m_nextButton->setImageCentered();
    m_nextButton->setFixedSize(60, h - 250);
    m_nextButton->move(w - 80, 140);

    m_waitDlg = new WaitDlg(this);
    m_waitDlg->move(w / 2 - 150, h / 2 - 20);
    m_waitDlg->hide();
    m_noticeTimer = new QTimer(this);
    connect(m_noticeTimer, &QTimer::timeout, this, &AlbumDlg::hideWaitDlg);

    m_largerButton = new Button(this);
    m_smallerButton = new Button(this);
    m_largerButton->hide();
    m_smallerButton->hide();
    if (EditionConfig::instance()->flag(EditionConfig::TvVersion)) {
        m_largerButton->setFixedSize(40, 40);
        m_largerButton->setImage(QStringLiteral(":images/larger.png"));
        m_largerButton->move(w / 2 + 10, 0);
        m_smallerButton->setFixedSize(40, 40);
        m_smallerButton->setImage(QStringLiteral(":images/smaller.png"));
        m_smallerButton->move(w / 2 - 50, 0);
        m_largerButton->show();
        m_smallerButton->show();
    }
    m_tipLabel = new TipLabel(this);
    m_tipLabel->hide();

    m_title = new AlbumTitle(this);
    m_title->setFixedSize(w, TitleHeight);
    m_title->move(0, 0);
    m_changeWidget = new AlbumChangeWidget(m_widget);
    m_changeWidget->setGeometry(available);
    m_changeWidget->hide();
    m_catalogue = new AlbumCatelogWidget(this);
    m_catalogue->setFixedSize(320, h - CatalogueTop);
    // the drawer's tab, 45 wide, shows whole
    m_catalogue->move(CatalogueHidden, CatalogueTop);

    m_bottomWidget->raise();

    m_batchButton = new QPushButton(tr("批量变更"), this);
    m_batchButton->setStyleSheet(QStringLiteral(
            "background-color:rgb(255, 68, 0);border:1px solid rgb(255, 68, 0);border-radius:3px"));
    QPalette batchPalette = m_batchButton->palette();
    batchPalette.setColor(QPalette::ButtonText, Qt::white);
    m_batchButton->setPalette(batchPalette);
    m_batchButton->adjustSize();

    m_saveAreasButton = new QPushButton(tr("保存热点"), this);
    m_saveDespButton = new QPushButton(tr("保存描述"), this);
    for (QPushButton *button : { m_saveAreasButton, m_saveDespButton }) {
        button->setStyleSheet(QLatin1String(SaveButtonStyle));
        button->hide();
    }
    placeBottomButtons();

    connect(m_bottomWidget, &AlbumBottomWidget::sClicked, this, &AlbumDlg::doSelectPhoto);
    connect(m_bottomWidget, &AlbumBottomWidget::sMoveLeft, this, &AlbumDlg::preClicked);
    connect(m_bottomWidget, &AlbumBottomWidget::sMoveRight, this, &AlbumDlg::nextClicked);
    // the strip's 刷新 reads the album's pages again
    connect(m_bottomWidget, &AlbumBottomWidget::sUpdateProductList, this, &AlbumDlg::refresh);
    connect(m_catalogue, &AlbumCatelogWidget::sCatelogClicked, this, &AlbumDlg::catelogClicked);
    connect(m_catalogue, &AlbumCatelogWidget::sHideCatelog, this, &AlbumDlg::hideCatelogWidget);
    connect(m_catalogue, &AlbumCatelogWidget::sShowCatelog, this, &AlbumDlg::showCatelogWidget);
    connect(m_batchButton, &QPushButton::clicked, this, &AlbumDlg::changePageClicked);
    connect(m_title, &AlbumTitle::sSetCover, this, &AlbumDlg::onSetCover);
    connect(m_title, &AlbumTitle::sAddPage, this, &AlbumDlg::addClicked);
    connect(m_title, &AlbumTitle::sClose, this, &AlbumDlg::doClose);
    connect(m_title, &AlbumTitle::sDelPage, this, &AlbumDlg::deleteClicked);
    connect(m_title, &AlbumTitle::sAddArea, this, &AlbumDlg::areaClicked);
    connect(m_title, &AlbumTitle::sAddDesp, this, &AlbumDlg::addDespClicked);
    connect(m_title, &AlbumTitle::sSearch, this, &AlbumDlg::searchClicked);
    connect(m_title, &AlbumTitle::sAddContent, m_view, &AlbumView::sAddLabel);
    connect(m_title, &AlbumTitle::sCreateQRCode, this, &AlbumDlg::createQRCode);
    connect(m_title, &AlbumTitle::sQQShare, this, &AlbumDlg::QQShare);
    connect(m_changeWidget, &AlbumChangeWidget::sFinish, this, &AlbumDlg::changeFinish);
    connect(m_view, &AlbumView::sDespItemChanged, this, &AlbumDlg::despItemsChanged);
    connect(this, &AlbumDlg::addHotsPot, m_title, &AlbumTitle::hideTitle);
    // while hot areas are edited the title and its back are away: Escape
    // then leaves nothing, so no edit is dropped by a stray key
    BackOnEscape::install(this, [this] {
        // the chapters' panel lies over the viewer: it goes first
        if (m_catalogueShown) {
            m_catalogue->showCatelogWidget();
            return;
        }
        if (m_title->isVisible() && m_title->backButton()->isVisible())
            m_title->backButton()->click();
    });
    connect(m_saveAreasButton, &QPushButton::clicked, this, [this] {
        m_saveAreasButton->hide();
        areaClicked(tr("保存热点"));
        m_title->showTitle();
    });
    connect(m_saveDespButton, &QPushButton::clicked, this, [this] {
        m_saveDespButton->hide();
        addDespClicked(tr("保存描述"));
        m_title->showTitle();
    });

    connect(m_view, &AlbumView::sLeft, this, &AlbumDlg::preClicked);
    connect(m_view, &AlbumView::sRight, this, &AlbumDlg::nextClicked);
    connect(m_view, &AlbumView::productWanted, this, &AlbumDlg::productWanted);
    connect(m_previousButton, &Button::clicked, this, &AlbumDlg::preClicked);
    connect(m_nextButton, &Button::clicked, this, &AlbumDlg::nextClicked);
    connect(m_largerButton, &Button::clicked, m_view, &AlbumView::setLarger);
    connect(m_smallerButton, &Button::clicked, m_view, &AlbumView::setSmaller);
}

void AlbumDlg::setCoverView(AlbumCoverView *view)
{
    if (!m_coverView)
        m_coverView = view;
}

void AlbumDlg::setReadOnlyMode()
{
    m_readOnly = true;
    m_catalogue->setReadOnly();
    m_view->setReadOnly();
    m_title->hideEditButtons();
    m_batchButton->hide();
}

void AlbumDlg::loadData()
{
    loadData(QString());
}

void AlbumDlg::loadData(QString albumId)
{
    const bool shown = albumId == m_albumId && !m_pictures.isEmpty();
    m_albumId = albumId;
    m_catalogue->loadData(albumId);
    m_holder->util()->setId(albumId);
    // offline the pages are those the account last saw listed online (pages
    // added after the full load among them), or else the full load's rows
    if (PhotoManager::offline()) {
        const QString kept = AlbumPageListCache::read(albumId);
        setupData(kept.isEmpty() ? m_holder->request(125) : kept);
        return;
    }
    // a half-made page kept from an earlier try is taken back while the
    // service answers; the list below leaves it out either way
    UploadThread::resendTakeBacks();
    const QString text = m_holder->request(m_readOnly ? 125 : 120);
    // an add that brought no answer may have made a page after all: the
    // list shows it now, without a picture, and it is taken back
    const QJsonValue listed = QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("album"));
    if (!listed.isArray()) {
        // a list that could not be read is no empty album: the pages shown
        // stay, and the failure is said
        const QString said = tr("读取画册失败：%1").arg(ReplyFailure::reason(text));
        // not kept for the next opening, which reads the list again
        m_holder->clearCache(3, albumId);
        if (shown) {
            showNotice(said, 4000);
            return;
        }
        setupData(QString());
        m_noPages->setText(said);
        return;
    }
    UploadThread::takeBackHalfMadePages(albumId, listed.toArray().toVariantList());
    m_noPages->setText(tr("画册还没有页面"));
    setupData(text);
    // kept as shown, without a half-made page: once that is taken back the
    // offline list must not bring it again
    keepPageList();
}

void AlbumDlg::keepPageList() const
{
    if (m_readOnly || PhotoManager::offline())
        return;
    QVariantMap data;
    data.insert(QStringLiteral("album"), m_pictures);
    data.insert(QStringLiteral("area"), m_albumAreas);
    AlbumPageListCache::keep(m_albumId, QString::fromUtf8(QJsonDocument::fromVariant(data).toJson(QJsonDocument::Compact)));
}

void AlbumDlg::refresh()
{
    m_holder->clearCache(3, m_albumId);
    loadData(m_albumId);
}

void AlbumDlg::setupData(QString text)
{
    const QVariantMap map = QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
    m_pictures = withoutHalfMadePages(albumJsonList(map.value(QStringLiteral("album"))));
    m_albumAreas = albumJsonList(map.value(QStringLiteral("area")));
    m_currentIndex = 0;
    showCurrentPage();
    m_changeWidget->setPixmap(m_pagePicture);
    m_view->viewport()->update();
    setFocus(Qt::OtherFocusReason);
    m_bottomWidget->setPages(m_pictures);
    m_bottomWidget->markPicture(m_currentIndex + 1);
    m_catalogue->setPageCount(2 * m_pictures.size());
}

// Each picture is a spread of two pages, numbered as the strip numbers
// them; the caption says which two and of how many, so that "1/2" is not
// read as the first of two.
void AlbumDlg::showPageNumber()
{
    const QString text = tr("第%1-%2页，共%3页")
                                 .arg(2 * m_currentIndex + 1)
                                 .arg(2 * m_currentIndex + 2)
                                 .arg(2 * m_pictures.size());
    m_pageLabel->setText(text);
    m_pageLabel->setFixedWidth(qMax(80, m_pageLabel->fontMetrics().horizontalAdvance(text) + 16));
    placeBottomButtons();
}

// The buttons beside the caption follow it: a longer caption ("第23-24页，
// 共24页") pushes them right rather than running under them.
void AlbumDlg::placeBottomButtons()
{
    const int y = m_pageLabel->y();
    m_batchButton->move(m_pageLabel->x() + m_pageLabel->width() + 10, y);
    for (QPushButton *button : { m_saveAreasButton, m_saveDespButton })
        button->move(m_batchButton->x() + m_batchButton->width() + 10, y);
}

QString AlbumDlg::pictureText(int index, const char *key) const
{
    return m_pictures.value(index).toMap().value(QLatin1String(key)).toString();
}

void AlbumDlg::showCurrentPage()
{
    m_noPages->setVisible(m_pictures.isEmpty());
    m_view->clearItems();
    m_itemsWaitForPicture = false;
    if (m_currentIndex >= m_pictures.size()) {
        m_view->setPicture(QString());
        m_previousButton->hide();
        m_nextButton->hide();
        m_pageLabel->setText(QString());
        m_currentPictureId.clear();
        m_currentPictureUrl.clear();
        return;
    }
    showPageNumber();
    m_currentPictureId = pictureText(m_currentIndex, "id");
    m_currentPictureUrl = pictureText(m_currentIndex, "file_url");
    QString path = PhotoManager::cachePathForUrl(m_currentPictureUrl);
    const bool readable = !Image::RGBImage(path).isNull();
    const bool offline = PhotoManager::offline();
    // offline nothing can be fetched: a page whose picture the online
    // session never opened shows its thumbnail, or no picture at all, never
    // the page shown before
    if (!readable && offline) {
        const QString thumb = PhotoManager::cachePathForUrl(pictureText(m_currentIndex, "thumb_url"));
        path = Image::RGBImage(thumb).isNull() ? QString() : thumb;
    }
    m_itemsWaitForPicture = !readable && !m_readOnly && !offline;
    if (!m_itemsWaitForPicture) {
        m_view->setDownloadProgress(1.0f);
        m_view->setPicture(path);
        loadAreas();
    } else if (!m_downloadingUrls.contains(m_currentPictureUrl)) {
        startDownload(m_currentPictureUrl, m_currentPictureId);
    }
    m_view->setPageInfo(path, m_currentPictureId.toInt());
    m_pagePicture = m_view->grab();

    const int count = m_pictures.size();
    m_previousButton->setVisible(count >= 2 && m_currentIndex > 0);
    m_nextButton->setVisible(count >= 2 && m_currentIndex < count - 1);

    // the page's items are placed on its own picture: a missing one brings them when it arrives
    if (!m_itemsWaitForPicture)
        loadDescriptions();
    followShownPage();
}

// A chapter narrows the strip only while its pages are shown: a page
// outside it (keys, arrows, search) brings the whole album back, so the
// strip never lists pages other than those one turns through.
void AlbumDlg::followShownPage()
{
    const int first = m_catalogue->currentFirstPage();
    if (first >= 0 && m_currentIndex < m_pictures.size()) {
        const int from = (first + 1) / 2 - 1;
        const int to = (m_catalogue->currentLastPage() + 1) / 2 - 1;
        if (m_currentIndex < from || m_currentIndex > to) {
            m_catalogue->clearChoice();
            m_bottomWidget->setPages(m_pictures);
        }
    }
    m_bottomWidget->markPicture(m_currentIndex + 1);
}

// The turn is drawn over the page where the view shows it, below the tool
// bar, and from the same grab of the view: anywhere else it shows the page
// shifted, with the uncovered rest black.
void AlbumDlg::startTurn()
{
    m_changeWidget->setGeometry(m_view->geometry());
    m_changeWidget->show();
    m_changeWidget->raise();
}

void AlbumDlg::startDownload(const QString &url, const QString &pictureId)
{
    m_downloadingUrls.append(url);
    const QString root = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    auto *worker = new ImageLoad(root + QLatin1Char('/') + url, pictureId.toInt(), QStringLiteral("album"), url);
    worker->setText(url);
    auto *thread = new QThread;
    m_workers.append(worker);
    m_threads.append(thread);
    connect(worker, &ImageLoad::sUpdate, this, &AlbumDlg::downloadProcess, Qt::QueuedConnection);
    connect(thread, &QThread::started, worker, &ImageLoad::doRun);
    connect(worker, &ImageLoad::sDone, thread, &QThread::quit);
    connect(thread, &QThread::finished, this, [this, thread] { downloadFinished(thread); });
    worker->moveToThread(thread);
    thread->start();
}

void AlbumDlg::downloadProcess(int percent, ImageLoad *worker)
{
    const int index = m_downloadingUrls.indexOf(m_currentPictureUrl);
    if (index == -1 || index != m_workers.indexOf(worker))
        return;
    m_view->setDownloadProgress(percent / 100.0f);
    m_view->viewport()->update();
    if (percent == 100)
        QTimer::singleShot(1000, this, &AlbumDlg::setImage);
}

void AlbumDlg::setImage()
{
    m_view->setPicture(PhotoManager::cachePathForUrl(m_currentPictureUrl));
}

void AlbumDlg::downloadFinished(QThread *thread)
{
    const int k = m_threads.indexOf(thread);
    if (k < 0)
        return;
    m_threads.removeAt(k);
    ImageLoad *worker = m_workers.takeAt(k);
    const QString url = worker->text();
    m_downloadingUrls.removeOne(url);
    // a deleteLater() would never reach the worker: its thread has no loop left
    ThreadJoin::finish(thread, worker);
    // another page's picture only fills the cache; what the page shown holds,
    // unsaved hot areas and descriptions included, stays as it is
    if (m_currentIndex >= m_pictures.size() || url != m_currentPictureUrl)
        return;
    m_view->setPicture(PhotoManager::cachePathForUrl(url));
    if (!m_itemsWaitForPicture)
        return;
    m_itemsWaitForPicture = false;
    // added to whatever the user put on the page while its picture came
    loadAreas();
    loadDescriptions();
}

void AlbumDlg::stopDownloads()
{
    for (int i = 0; i < m_workers.size(); ++i) {
        m_workers.at(i)->stop();
        // a stopped worker reports no end: its thread is ended here
        m_threads.at(i)->quit();
    }
}

void AlbumDlg::loadAreas()
{
    m_holder->util()->setId(m_currentPictureId);
    setupArea(m_holder->request(m_readOnly || PhotoManager::offline() ? 126 : 121));
}

void AlbumDlg::loadDescriptions()
{
    // offline the texts come from what the account saw online; online
    // every answer is kept for that, and a failed one falls back to it
    if (PhotoManager::offline()) {
        setupDesp(PageTextCache::read(m_currentPictureId));
        return;
    }
    m_holder->util()->setId(m_currentPictureId);
    const QString text = m_holder->request(122);
    if (QJsonDocument::fromJson(text.toUtf8()).isArray()) {
        PageTextCache::keep(m_currentPictureId, text);
        setupDesp(text);
    } else {
        setupDesp(PageTextCache::read(m_currentPictureId));
    }
}

void AlbumDlg::setupArea(QString text)
{
    const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject record = value.toObject();
        m_view->addAreas(record.value(QLatin1String("select_area")).toVariant().toString(),
                         record.value(QLatin1String("pid")).toVariant().toString());
    }
}

void AlbumDlg::setupDesp(QString text)
{
    const QJsonArray list = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue &value : list) {
        const QJsonObject record = value.toObject();
        m_view->addDesp(record.value(QLatin1String("select_area")).toVariant().toString(),
                        record.value(QLatin1String("content")).toVariant().toString(),
                        record.value(QLatin1String("font")).toVariant().toString(),
                        record.value(QLatin1String("color")).toVariant().toString());
    }
}

void AlbumDlg::nextClicked()
{
    if (m_currentIndex + 1 < m_pictures.size()) {
        ++m_currentIndex;
        startTurn();
        showCurrentPage();
        m_changeWidget->flipForward(m_pagePicture);
        m_title->resetEditTexts();
    } else {
        showNotice(tr("最后一页了！"));
    }
}

void AlbumDlg::preClicked()
{
    if (m_currentIndex != 0) {
        --m_currentIndex;
        startTurn();
        showCurrentPage();
        m_changeWidget->flipBackward(m_pagePicture);
        m_title->resetEditTexts();
    } else {
        showNotice(tr("第一页了！"));
    }
}

void AlbumDlg::showNotice(const QString &text, int msecs)
{
    m_waitDlg->setText(text);
    // centred on the viewer as it is now: it may have grown since it was built
    m_waitDlg->move((width() - m_waitDlg->width()) / 2, (height() - m_waitDlg->height()) / 2);
    m_waitDlg->show();
    m_waitDlg->raise();
    m_noticeTimer->start(msecs);
}

void AlbumDlg::hideWaitDlg()
{
    m_waitDlg->hide();
}

void AlbumDlg::changeFinish()
{
    m_changeWidget->hide();
}

void AlbumDlg::changePage()
{
}

void AlbumDlg::hideDoneBtn()
{
}

void AlbumDlg::changePageClicked()
{
    if (!m_changePageDlg) {
        m_changePageDlg = new AlbumChangePageDlg(this);
        connect(m_changePageDlg, &AlbumChangePageDlg::sClose, this, &AlbumDlg::refresh);
    }
    m_changePageDlg->show();
    m_changePageDlg->raise();
    m_changePageDlg->loadPages(m_albumId);
}

void AlbumDlg::moveToPage(int index)
{
    const int old = m_currentIndex;
    m_currentIndex = index;
    startTurn();
    showCurrentPage();
    if (old < index)
        m_changeWidget->flipForward(m_pagePicture);
    else
        m_changeWidget->flipBackward(m_pagePicture);
}

void AlbumDlg::doSelectPhoto(QModelIndex index)
{
    const int k = index.data(Qt::UserRole + 1).toInt() - 1;
    if (k == m_currentIndex)
        return;
    if (k >= 0 && k < m_pictures.size())
        moveToPage(k);
    m_title->resetEditTexts();
}

void AlbumDlg::refreshStrip()
{
    // the strip's range is cut from the pages as they are now
    m_bottomWidget->setPages(m_pictures);
    if (m_catalogue->currentFirstPage() >= 0)
        m_bottomWidget->loadRange(m_catalogue->currentFirstPage(), m_catalogue->currentLastPage());
    m_catalogue->setPageCount(2 * m_pictures.size());
    followShownPage();
}

void AlbumDlg::catelogClicked(int firstPage, int lastPage)
{
    // the open panel covers the caption and the left arrow: a pick closes
    // it, so the page picked is seen (a press may have closed it already)
    if (m_catalogueShown)
        m_catalogue->showCatelogWidget();
    m_bottomWidget->loadRange(firstPage, lastPage);
    const int k = (firstPage - 1) / 2;
    if (k >= 0 && k < m_pictures.size())
        moveToPage(k);
}

void AlbumDlg::showCatelogWidget()
{
    m_catalogueShown = true;
    m_catalogue->raise();
    auto *slide = new QPropertyAnimation(m_catalogue, "pos", this);
    slide->setDuration(500);
    slide->setStartValue(QPoint(CatalogueHidden, CatalogueTop));
    slide->setEndValue(QPoint(0, CatalogueTop));
    slide->setEasingCurve(QEasingCurve::OutQuart);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void AlbumDlg::hideCatelogWidget()
{
    auto *slide = new QPropertyAnimation(m_catalogue, "pos", this);
    slide->setDuration(500);
    slide->setStartValue(QPoint(0, CatalogueTop));
    slide->setEndValue(QPoint(CatalogueHidden, CatalogueTop));
    slide->setEasingCurve(QEasingCurve::OutQuart);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    m_catalogueShown = false;
    m_bottomWidget->raise();
}

void AlbumDlg::mousePressEvent(QMouseEvent *event)
{
    if (m_catalogueShown)
        m_catalogue->showCatelogWidget();
    QWidget::mousePressEvent(event);
}

void AlbumDlg::searchClicked(QString text)
{
    if (text.isEmpty())
        return;
    for (const QVariant &entry : qAsConst(m_albumAreas)) {
        const QVariantMap area = entry.toMap();
        if (area.value(QStringLiteral("name")).toString() != text)
            continue;
        const QString pictureId = area.value(QStringLiteral("aid")).toString();
        for (int i = 0; i < m_pictures.size(); ++i) {
            if (pictureText(i, "id") == pictureId) {
                moveToPage(i);
                return;
            }
        }
    }
    const int page = text.toInt();
    const int k = (page - 1) / 2;
    if (k >= 0 && k < m_pictures.size())
        moveToPage(k);
    else
        showNotice(tr("没有找到！"));
}

void AlbumDlg::showSaveCoverTip(bool ok)
{
    if (!ok) {
        // a failure stays until it is read, with its reason
        const QString reason = m_coverView ? m_coverView->coverFailure() : QString();
        WarnDlg dialog(this);
        dialog.setTitle(tr("提示"));
        dialog.setText(reason.isEmpty() ? tr("设置失败") : tr("设置失败：%1").arg(reason));
        dialog.hideCancelButton();
        dialog.exec();
        return;
    }
    m_tipLabel->setText(tr("设置成功"));
    m_tipLabel->move(int(width() * 0.5 - m_tipLabel->width() * 0.5),
                     int(height() * 0.5 - m_tipLabel->height() * 0.5));
    m_tipLabel->showTimed();
}

void AlbumDlg::doClose()
{
    close();
}

void AlbumDlg::closeEvent(QCloseEvent *event)
{
    stopDownloads();
    QWidget::closeEvent(event);
}

void AlbumDlg::keyReleaseEvent(QKeyEvent *event)
{
    // the 二维码 view lies over the album: its keys turn no page beneath it
    if (m_qrWidget && m_qrWidget->isVisible()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Left)
        preClicked();
    else if (event->key() == Qt::Key_Right)
        nextClicked();
    QWidget::keyReleaseEvent(event);
}

void AlbumDlg::despItemsChanged()
{
    m_title->resetDespText();
}

void AlbumDlg::onSetCover()
{
    if (!m_coverView)
        return;
    const QPointer<QObject> button = m_title->setCoverButton();
    if (!SendGuard::begin(button))
        return;
    m_coverView->setCoverFromPicture(PhotoManager::cachePathForUrl(m_currentPictureUrl));
    SendGuard::end(button);
}

void AlbumDlg::showSaveResult(const QString &reply)
{
    if (reply == QLatin1String("yes"))
        return;
    WarnDlg dialog(window());
    dialog.setText(tr("保存出错:"));
    dialog.exec();
}

QByteArray AlbumDlg::areaBody() const
{
    QJsonArray list;
    const QList<AlbumItem *> items = m_view->areaItems();
    for (const AlbumItem *item : items) {
        list.append(QJsonObject{ { QStringLiteral("pid"), item->productId() },
                                 { QStringLiteral("name"), item->name() },
                                 { QStringLiteral("area"), m_view->areaOutlineText(item) } });
    }
    return Fendal::VCommand::formData(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QByteArray AlbumDlg::despBody() const
{
    QJsonArray list;
    QStringList texts;
    const QList<AlbumDespItem *> items = m_view->despItems();
    for (const AlbumDespItem *item : items) {
        list.append(QJsonObject{ { QStringLiteral("area"), m_view->despPositionText(item) },
                                 { QStringLiteral("font"), item->font().toString() },
                                 { QStringLiteral("color"), item->defaultTextColor().name() } });
        // the server keeps the texts inside quoted SQL literals
        texts << item->toHtml().replace(QLatin1Char('\''), QLatin1String("''"));
    }
    const QByteArray value = QJsonDocument(list).toJson(QJsonDocument::Compact) + "AA_BB"
            + texts.join(QLatin1String("AB_BA")).toUtf8();
    return Fendal::VCommand::formData(value);
}

void AlbumDlg::areaClicked(QString text)
{
    const bool valid = m_currentIndex >= 0 && m_currentIndex < m_pictures.size();
    if (text == tr("添加热点")) {
        if (m_view->hasPicture()) {
            emit addHotsPot();
            m_saveAreasButton->show();
            m_saveAreasButton->raise();
            m_view->setAreaEditMode(true);
            return;
        }
    } else if (valid) {
        m_view->setAreaEditMode(false);
        const QString pictureId = pictureText(m_currentIndex, "id");
        m_holder->util()->setId(pictureId);
        m_holder->util()->setByteArray(areaBody());
        showSaveResult(m_holder->request(123));
        m_holder->clearCache(2, pictureId);
        return;
    }
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("图片不存在,无法添加热点！"));
    dialog.exec();
}

void AlbumDlg::addDespClicked(QString text)
{
    const bool valid = m_currentIndex >= 0 && m_currentIndex < m_pictures.size();
    if (text == tr("添加描述")) {
        if (m_view->hasPicture()) {
            m_view->setDespEditMode(true);
            m_saveDespButton->show();
            m_saveDespButton->raise();
            m_title->hideTitle();
            return;
        }
    } else if (valid) {
        m_view->setDespEditMode(false);
        const QString pictureId = pictureText(m_currentIndex, "id");
        m_holder->util()->setId(pictureId);
        m_holder->util()->setByteArray(despBody());
        showSaveResult(m_holder->request(124));
        m_holder->clearCache(1, pictureId);
        return;
    }
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("图片不存在,无法添加描述！"));
    dialog.exec();
}

void AlbumDlg::deleteClicked()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_pictures.size())
        return;
    const QString pictureId = pictureText(m_currentIndex, "id");
    ConfirmDlg confirm(window());
    confirm.setTitle(tr("确认删除"));
    confirm.setText(tr("删除后,该操作将无法恢复,确认?"));
    if (confirm.exec() != QDialog::Accepted)
        return;
    m_holder->clearCache(3, m_albumId);
    m_holder->util()->setId(pictureId);
    if (m_holder->request(128) != QLatin1String("yes"))
        return;
    // the question let other answers in: find the picture again by its id
    int index = -1;
    for (int i = 0; i < m_pictures.size() && index < 0; ++i) {
        if (pictureText(i, "id") == pictureId)
            index = i;
    }
    if (index < 0)
        return;
    removePage(index);
    refreshStrip();
}

void AlbumDlg::removePage(int index)
{
    m_pictures.removeAt(index);
    keepPageList();
    if (m_pictures.isEmpty()) {
        m_currentIndex = 0;
        showCurrentPage();
    } else if (index != m_currentIndex) {
        if (index < m_currentIndex)
            --m_currentIndex;
        showPageNumber();
    } else if (m_currentIndex == m_pictures.size()) {
        preClicked();
    } else {
        --m_currentIndex;
        nextClicked();
    }
}

void AlbumDlg::pageUploadsOver(const QString &batch, const QStringList &stored, const QStringList &failed)
{
    Q_UNUSED(failed)
    if (!m_pageBatches.removeOne(batch))
        return;
    // a page whose picture was not stored never joins; the upload queue
    // takes it back on the server and its failure list says why
    const QStringList keys = m_batchKeys.take(batch);
    const QString afterId = m_batchAfter.take(batch);
    QList<QVariantMap> waiting;
    for (const QString &key : keys)
        waiting << m_waitingPages.take(key);
    // another album is shown now: its next load brings the pages stored
    if (m_batchAlbum.take(batch) != m_albumId)
        return;
    // a reload meanwhile may have listed a page whose picture never came
    bool removed = false;
    for (int k = 0; k < keys.size(); ++k) {
        if (stored.contains(keys.at(k)) || waiting.at(k).isEmpty())
            continue;
        const QString id = waiting.at(k).value(QStringLiteral("id")).toString();
        for (int i = 0; i < m_pictures.size(); ++i) {
            if (pictureText(i, "id") == id) {
                removePage(i);
                removed = true;
                break;
            }
        }
    }
    if (removed)
        m_holder->clearCache(3, m_albumId);
    int at = afterId.isEmpty() ? 0 : m_pictures.size();
    for (int i = 0; i < m_pictures.size() && !afterId.isEmpty(); ++i) {
        if (pictureText(i, "id") == afterId) {
            at = i + 1;
            break;
        }
    }
    const bool wasEmpty = m_pictures.isEmpty();
    QSet<QString> listed;
    for (int i = 0; i < m_pictures.size(); ++i)
        listed << pictureText(i, "id");
    int added = 0;
    for (int k = 0; k < keys.size(); ++k) {
        // a reload meanwhile may have listed it already
        if (!stored.contains(keys.at(k)) || waiting.at(k).isEmpty()
            || listed.contains(waiting.at(k).value(QStringLiteral("id")).toString()))
            continue;
        m_pictures.insert(at + added, waiting.at(k));
        ++added;
    }
    if (added == 0) {
        if (removed)
            refreshStrip();
        return;
    }
    m_holder->clearCache(3, m_albumId);
    keepPageList();
    const int last = at + added - 1;
    if (wasEmpty) {
        m_currentIndex = last;
        showCurrentPage();
    } else {
        if (at <= m_currentIndex)
            m_currentIndex += added;
        moveToPage(last);
    }
    refreshStrip();
}

void AlbumDlg::addClicked()
{
    Fendal::VSetting setting;
    QStringList files = FileChooser::openFiles(this, tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    if (files.isEmpty())
        return;
    for (const QString &file : qAsConst(files)) {
        if (!isWithinMaxImageSize(file)) {
            QMessageBox::warning(this, tr("错误"), tr("无法上传分辨率超过4096*4096的图片"), QMessageBox::Ok);
            return;
        }
    }
    m_holder->clearCache(3, m_albumId);
    sortNaturally(files);
    auto *wait = new WaitDlg(this);
    wait->setText(tr("正在上传..."));
    wait->move(width() / 2 - 150, height() / 2 - 20);
    wait->show();
    // the pages of one press are told of together once their uploads end
    static int pressCount = 0;
    const QString batch = QStringLiteral("album-pages-%1").arg(++pressCount);
    UploadThread *queue = UploadThread::getInstance();
    connect(queue, &UploadThread::sBatchOver, this, &AlbumDlg::pageUploadsOver,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    m_pageBatches << batch;
    m_batchAlbum.insert(batch, m_albumId);
    m_batchAfter.insert(batch, m_currentIndex >= 0 && m_currentIndex < m_pictures.size()
                                       ? pictureText(m_currentIndex, "id")
                                       : QString());
    // one notice for the pages the service did not take, with its reason
    int notAdded = 0;
    QStringList reasons;
    for (int i = 0; i < files.size(); ++i) {
        QString reply;
        if (addPicture(files.at(i), batch, reply))
            continue;
        ++notAdded;
        const QString reason = ReplyFailure::reason(reply);
        if (!reasons.contains(reason))
            reasons << reason;
        // no answer at all: the pages after it would only wait for the same
        if (reply.trimmed().isEmpty()) {
            // the service may still have made the page; the next reading of
            // the album's list finds it, by the pages listed now
            QStringList listedIds;
            for (int k = 0; k < m_pictures.size(); ++k)
                listedIds << pictureText(k, "id");
            UploadThread::keepPossiblePage(m_albumId, listedIds);
            notAdded += files.size() - i - 1;
            break;
        }
    }
    UploadThread::getInstance()->startUpload();
    wait->close();
    delete wait;
    if (notAdded > 0) {
        WarnDlg dialog(this);
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("%1张图片未能添加到画册：%2").arg(notAdded).arg(reasons.join(tr("；"))));
        dialog.hideCancelButton();
        dialog.exec();
    }
}

bool AlbumDlg::addPicture(const QString &file, const QString &batch, QString &reply)
{
    // after the page that was current, in the order chosen: the pages of
    // this press before it come first
    int base = 0;
    if (m_currentIndex >= 0 && m_currentIndex < m_pictures.size())
        base = pictureText(m_currentIndex, "priority").toInt();
    const QString priority = QString::number(base + 1 + m_batchKeys.value(batch).size());
    m_holder->util()->setId(m_albumId);
    m_holder->util()->setPriority(priority);
    reply = m_holder->request(127);
    bool ok = false;
    const qlonglong number = reply.toLongLong(&ok);
    // a refusal, a time-out and anything but a picture id alike
    if (!ok || number <= 0)
        return false;
    const QString pictureId = QString::number(number);
    const QString serverUrl = Fendal::VNetwork::getInstance(QStringLiteral("album"))->getServerUrl();
    const QString key = PublicFunc::uniquePictureName(pictureId, file, QStringLiteral("album"));
    const QString cacheFile = PhotoManager::cachePathForUrl(key);
    const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(key);
    const QString thumbFile = PhotoManager::cachePathForSizedUrl(key, suffix);

    QFile::remove(cacheFile);
    QString copy = file;
    if (PublicFunc::saveScaledImage(copy)) {
        QDir().mkpath(QFileInfo(cacheFile).absolutePath());
        QFile::copy(copy, cacheFile);
        const QImage thumb = Image::RGBImage(copy).scaledToHeight(400, Qt::SmoothTransformation);
        const QString thumbWork = thumbFile + tr(".") + QFileInfo(file).suffix();
        QDir().mkpath(QFileInfo(thumbFile).absolutePath());
        thumb.save(thumbWork);
        QFile::remove(thumbFile);
        QFile::copy(thumbWork, thumbFile);
        QFile::remove(thumbWork);
    }
    UploadThread::getInstance()->addTask(
            serverUrl + Fendal::VCommand(QStringLiteral("change_album_pic"))
                                .add(QStringLiteral("id"), pictureId)
                                .add(QStringLiteral("url"), key)
                                .toString(),
            copy, QStringLiteral("album"), pictureId, key, true, 0, batch);

    m_waitingPages.insert(key, QVariantMap{ { QStringLiteral("priority"), priority },
                                            { QStringLiteral("id"), pictureId },
                                            { QStringLiteral("file_url"), key },
                                            { QStringLiteral("thumb_url"), key + suffix } });
    m_batchKeys[batch] << key;
    return true;
}

QString AlbumDlg::albumPageUrl() const
{
    const QString uid = Fendal::VSetting().value(QStringLiteral("uid")).toString();
    return MainWindowUtil::siteUrl(QStringLiteral("/wechat_book/#/wechat_book/") + uid + QLatin1Char('/')
                                   + m_albumId);
}

void AlbumDlg::createQRCode()
{
    const QImage code = QRCodeWidget::codePicture(albumPageUrl(), 280);
    if (code.isNull())
        return;
    QImage picture(300, 300, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(10, 10, code);
    }
    if (!m_qrWidget) {
        m_qrWidget = new QRCodeWidget(this);
        m_qrWidget->setStyleSheet(QStringLiteral("background:transparent;border:0px;"));
    }
    m_qrWidget->showImage(picture, { code }, { m_albumId }, m_albumId);
    // the veil covers the album exactly as it is now, above its tool bar and
    // back button, and its own back arrow is the only one left to press
    m_qrWidget->setGeometry(rect());
    m_qrWidget->raise();
    m_qrWidget->show();
}

void AlbumDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_qrWidget)
        m_qrWidget->setGeometry(rect());
}

void AlbumDlg::QQShare()
{
    const QString uid = Fendal::VSetting().value(QStringLiteral("uid")).toString();
    const QString address = MainWindowUtil::siteUrl(
            QStringLiteral("/vomix/share/?%1/%2").arg(Fendal::VCommand::encodeValue(uid),
                                                     Fendal::VCommand::encodeValue(m_albumId)));
    if (FolderOpener::open(QUrl(address)))
        return;
    // no browser could be started: the address can still be taken elsewhere
    QMessageBox box(QMessageBox::Warning, tr("分享到QQ"),
                    tr("无法打开分享页面，请复制下面的地址到浏览器中打开：") + QLatin1Char('\n') + address,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton *copy = box.addButton(tr("复制地址"), QMessageBox::ActionRole);
    // the copy button keeps the box open, so the address stays in view
    disconnect(copy, &QAbstractButton::clicked, nullptr, nullptr);
    connect(copy, &QPushButton::clicked, &box, [address] { QGuiApplication::clipboard()->setText(address); });
    box.exec();
}
