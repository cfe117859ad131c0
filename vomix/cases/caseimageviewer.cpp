/*
 * Shows a list of photos one by one from the picture cache and starts a download whenever the
 * current one is not there. Every way of stepping ends in showCurrent(), which works on m_index
 * and sets m_currentUrl; what the downloads report is compared with m_currentUrl, so a late one
 * does not replace the photo on screen. Loaders work in their own threads, while m_downloads is
 * handled in the viewer's thread. setPhotoList() has to come before showPhotoById(), which
 * searches that list.
 */
#include "caseimageviewer.h"

#include "fullview.h"
#include "imageload.h"
#include "photomanager.h"
#include "threadjoin.h"
#include "vnetwork.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>

namespace {
const QString kButtonStyle = QStringLiteral(
        "background-repeat:nao-repet;border:0px solod white;background-color: transparent;"
        "background-image: url(:/images/%1)");
}

CaseImageViewer::CaseImageViewer(QWidget *parent)
    : QMainWindow(parent)
{
    // close() therefore ends in deletion: create the viewer with new.
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        setWindowFlags(windowFlags() | Qt::Window);
    const QRect area = QApplication::desktop()->availableGeometry();
    setGeometry(area);
    m_view = new FullView(this);
    m_view->setFixedSize(area.size());
    m_view->setStyleSheet(QStringLiteral("background-color:black;"));
    setCentralWidget(m_view);

    auto button = [this](const QString &name, const QString &picture, int side, const QPoint &at) {
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        b->setStyleSheet(kButtonStyle.arg(picture));
        b->setFixedSize(side, side);
        b->move(at);
        // The buttons are no part of the central widget, so they must lie above the view to be
        // seen.
        b->raise();
        return b;
    };
    m_back = button(QStringLiteral("backButton"), QStringLiteral("product_back_new.png"), 60, QPoint(25, 25));
    m_previous = button(QStringLiteral("previousButton"), QStringLiteral("prev_new.png"), 75, QPoint(25, 500));
    // Mirrors the left margin: at a width of 1920 the button spans 1820 to 1895, leaving 25.
    m_next = button(QStringLiteral("nextButton"), QStringLiteral("next_new.png"), 75,
                    QPoint(area.width() - 100, 500));
    connect(m_back, &QPushButton::clicked, this, &CaseImageViewer::onBackClicked);
    connect(m_previous, &QPushButton::clicked, this, &CaseImageViewer::onPreClciked);
    connect(m_next, &QPushButton::clicked, this, &CaseImageViewer::onNextClicked);
}

CaseImageViewer::~CaseImageViewer()
{
    // no download may call back into the viewer: stop each and wait for it
    // a short while; one that does not hear its stop in time finishes on
    // its own
    QList<ThreadJoin::Worker> downloads;
    for (const Download &download : qAsConst(m_downloads)) {
        download.loader->stop();
        // These two calls cut the connections to the viewer; sDone still reaches quit(), so the
        // thread can end.
        download.thread->disconnect(this);
        download.loader->disconnect(this);
        downloads.append({ download.thread, download.loader });
    }
    ThreadJoin::finishAll(downloads);
}

QList<QThread *> CaseImageViewer::downloadThreads() const
{
    QList<QThread *> threads;
    for (const Download &download : m_downloads)
        threads.append(download.thread);
    return threads;
}

void CaseImageViewer::setPhotoList(const QVariantList &photos)
{
    m_photos = photos;
}

// An id not in the list leaves the photo on show as it is.
void CaseImageViewer::showPhotoById(const int &id)
{
    for (int i = 0; i < m_photos.size(); ++i) {
        if (m_photos.at(i).toMap().value(QStringLiteral("id")).toInt() == id) {
            m_index = i;
            showCurrent();
            return;
        }
    }
}

void CaseImageViewer::showPicture(const QPixmap &picture)
{
    m_shown = picture;
    m_view->setPixmap(picture);
}

void CaseImageViewer::showCurrent()
{
    const QVariantMap photo = m_photos.value(m_index).toMap();
    const int id = photo.value(QStringLiteral("id")).toInt();
    const QString url = photo.value(QStringLiteral("file_url")).toString();
    m_currentUrl = url;
    QPixmap picture(PhotoManager::cachePathForUrl(url));
    if (picture.isNull()) {
        const QString address = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                + QLatin1Char('/') + url;
        Download download;
        download.loader = new ImageLoad(address, id, QStringLiteral("casedetail"), url);
        download.thread = new QThread;
        download.url = url;
        m_downloads.append(download);
        m_pendingUrl = url;
        QThread *thread = download.thread;
        // The loader works in its own thread; queued, the percentage reaches the widgets in
        // theirs.
        connect(download.loader, &ImageLoad::sUpdate, this, &CaseImageViewer::downloadProcess, Qt::QueuedConnection);
        connect(thread, &QThread::started, download.loader, &ImageLoad::doRun);
        connect(download.loader, &ImageLoad::sDone, thread, &QThread::quit);
        // With the viewer as context the lambda runs in its thread, so m_downloads needs no lock.
        connect(thread, &QThread::finished, this, [this, thread] { downloadFinished(thread); });
        download.loader->moveToThread(thread);
        thread->start();
        // Usually the file is not there yet, and the null pixmap then clears the previous photo
        // from the view.
        picture.load(PhotoManager::cachePathForUrl(url));
    }
    showPicture(picture);
}

void CaseImageViewer::onBackClicked()
{
    close();
}

void CaseImageViewer::onPreClciked()
{
    if (m_index > 0) {
        --m_index;
        showCurrent();
    }
}

void CaseImageViewer::onNextClicked()
{
    // With five photos this stops at index 4; an empty list compares -1 with -1 and nothing
    // happens.
    if (m_index < m_photos.size() - 1) {
        ++m_index;
        showCurrent();
    }
}

void CaseImageViewer::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        onPreClciked();
    else if (event->key() == Qt::Key_Right)
        onNextClicked();
    else if (event->key() == Qt::Key_Escape)
        close();
    // Escape has closed the window by now, but Qt deletes it through deleteLater(), so the object
    // is still alive for this call.
    QMainWindow::keyReleaseEvent(event);
}

void CaseImageViewer::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void CaseImageViewer::downloadProcess(int percent, ImageLoad *loader)
{
    for (const Download &download : qAsConst(m_downloads)) {
        if (download.url != m_currentUrl)
            continue;
        // After leaving and returning to a photo still loading, two downloads share its address;
        // the percentage follows the older one and does not jump between them.
        if (download.loader != loader)
            return;
        m_view->setProgress(percent / 100.0f);
        m_view->viewport()->update();
        return;
    }
}

void CaseImageViewer::setImage()
{
    // tried once per ended download: a picture that did not come stays empty
    const QPixmap picture(PhotoManager::cachePathForUrl(m_currentUrl));
    if (!picture.isNull())
        showPicture(picture);
}

void CaseImageViewer::downloadFinished(QThread *thread)
{
    for (int i = 0; i < m_downloads.size(); ++i) {
        if (m_downloads.at(i).thread != thread)
            continue;
        const Download download = m_downloads.takeAt(i);
        // the loader's thread has no event loop left: it goes with it, once the thread is done
        ThreadJoin::finish(download.thread, download.loader);
        break;
    }
    if (!m_pendingUrl.isEmpty()) {
        // Holds the address asked for last, and the next download to end uses it up: if B is asked
        // for while A loads, A's end may try B too early, and setImage() shows B once its own
        // download ends.
        const QString pending = m_pendingUrl;
        m_pendingUrl.clear();
        if (pending == m_currentUrl)
            showPicture(QPixmap(PhotoManager::cachePathForUrl(pending)));
    }
    setImage();
    emit downloadEnded(!m_shown.isNull());
}
