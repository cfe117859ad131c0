#include "albumdlg.h"

#include "albumbaseutil.h"
#include "albumcoverview.h"
#include "albumutilholder.h"
#include "albumview.h"
#include "button.h"
#include "editionconfig.h"
#include "imageconversion.h"
#include "imageload.h"
#include "photomanager.h"
#include "tiplabel.h"
#include "vnetwork.h"
#include "waitdlg.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QVariantList albumJsonList(const QVariant &value)
{
    return value.toList();
}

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
    for (int i = 0; i < m_threads.size(); ++i) {
        m_threads.at(i)->disconnect(this);
        m_threads.at(i)->wait();
        delete m_workers.at(i);
        delete m_threads.at(i);
    }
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
    gridLayout2->setContentsMargins(0, 0, 0, 0);
    m_view = new AlbumView(m_widget);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setStyleSheet(QStringLiteral("background-color: rgb(55, 55, 55);"));
    m_view->setFrameShape(QFrame::NoFrame);
    gridLayout2->addWidget(m_view, 0, 0);
    m_widget->raise();
    m_view->raise();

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
    m_view->setReadOnly();
}

void AlbumDlg::loadData()
{
    loadData(QString());
}

void AlbumDlg::loadData(QString albumId)
{
    m_albumId = albumId;
    m_holder->util()->setId(albumId);
    setupData(m_holder->request(m_readOnly ? 125 : 120));
}

void AlbumDlg::refresh()
{
    m_holder->clearCache(3, m_albumId);
    loadData(m_albumId);
}

void AlbumDlg::setupData(QString text)
{
    const QVariantMap map = QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
    m_pictures = albumJsonList(map.value(QStringLiteral("album")));
    m_albumAreas = albumJsonList(map.value(QStringLiteral("area")));
    m_currentIndex = 0;
    showCurrentPage();
    m_view->viewport()->update();
    setFocus(Qt::OtherFocusReason);
}

QString AlbumDlg::pictureText(int index, const char *key) const
{
    return m_pictures.value(index).toMap().value(QLatin1String(key)).toString();
}

void AlbumDlg::showCurrentPage()
{
    m_view->clearItems();
    if (m_currentIndex >= m_pictures.size()) {
        m_view->setPicture(QString());
        m_previousButton->hide();
        m_nextButton->hide();
        m_pageLabel->setText(QString());
        m_currentPictureId.clear();
        m_currentPictureUrl.clear();
        return;
    }
    m_pageLabel->setText(QString::number(2 * m_currentIndex + 1) + QLatin1Char('/')
                         + QString::number(2 * m_currentIndex + 2));
    m_currentPictureId = pictureText(m_currentIndex, "id");
    m_currentPictureUrl = pictureText(m_currentIndex, "file_url");
    const QString path = PhotoManager::cachePathForUrl(m_currentPictureUrl);
    const bool readable = !Image::RGBImage(path).isNull();
    if (readable || m_readOnly) {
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

    m_holder->util()->setId(m_currentPictureId);
    setupDesp(m_holder->request(122));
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
    m_downloadingUrls.removeOne(worker->text());
    thread->deleteLater();
    worker->deleteLater();
    if (m_currentIndex < m_pictures.size()) {
        // the areas of a picture shown before are dropped first, so they are not doubled
        m_view->clearItems();
        m_view->setPicture(PhotoManager::cachePathForUrl(m_currentPictureUrl));
        loadAreas();
        m_holder->util()->setId(m_currentPictureId);
        setupDesp(m_holder->request(122));
    }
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
    setupArea(m_holder->request(m_readOnly ? 126 : 121));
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
        showCurrentPage();
    } else {
        showNotice(tr("最后一页了！"));
    }
}

void AlbumDlg::preClicked()
{
    if (m_currentIndex != 0) {
        --m_currentIndex;
        showCurrentPage();
    } else {
        showNotice(tr("第一页了！"));
    }
}

void AlbumDlg::showNotice(const QString &text)
{
    m_waitDlg->setText(text);
    m_waitDlg->show();
    m_waitDlg->raise();
    m_noticeTimer->start(1000);
}

void AlbumDlg::hideWaitDlg()
{
    m_waitDlg->hide();
}

void AlbumDlg::moveToPage(int index)
{
    m_currentIndex = index;
    showCurrentPage();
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
    m_tipLabel->setText(ok ? tr("设置成功") : tr("设置失败"));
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
    if (event->key() == Qt::Key_Left)
        preClicked();
    else if (event->key() == Qt::Key_Right)
        nextClicked();
    QWidget::keyReleaseEvent(event);
}
