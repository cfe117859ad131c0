/*
 * Shows a catalogue's accessories as a row of cards and downloads the pictures that are not cached
 * yet. loadAccesso empties the list and starts a timer; when it fires, the cards are made and
 * their missing pictures queued. One loader at a time runs in its own thread, and each finished
 * one starts the next, thumbnails before full files. Model, queues and m_running are touched only
 * in the view's thread. Tasks find their card by row number, so stopAll has to run before the
 * model is cleared.
 */
#include "accessohoriview.h"

#include "accessoutil.h"
#include "imageload.h"
#include "photomanager.h"
#include "plaintext.h"
#include "threadjoin.h"
#include "vwait.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMovie>
#include <QPixmap>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>

namespace {
// Marks the cards that still wait for their thumbnail. The value follows FileUrlRole directly, so
// a role added after that one in the class would collide with it.
const int LoadingRole = AccessoHoriView::FileUrlRole + 1;
const QSize kCard(110, 110);
const QString kKind = QStringLiteral("accesso");

// A file counts only if it is not empty and starts like a picture Qt can read, so an empty file or
// a saved error page is downloaded again.
bool cached(const QString &url)
{
    const QString path = PhotoManager::cachePathForUrl(url);
    return QFileInfo(path).size() > 0 && QImageReader(path).canRead();
}
} // namespace

AccessoHoriView::AccessoHoriView(QWidget *parent)
    : QListView(parent)
{
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    // Icon mode brings its own defaults, wrapping and freely movable items among them; the calls
    // below turn these off to keep a single fixed row.
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setIconSize(QSize(90, 80));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_loading = new QMovie(QStringLiteral(":/images/loading.gif"), QByteArray(), this);
    connect(m_loading, &QMovie::frameChanged, this, &AccessoHoriView::animateLoading);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        emit sClicked(index.data(IdRole).toString());
    });
}

AccessoHoriView::~AccessoHoriView()
{
    // The threads and loaders have no parent here, so the view's destruction would not end them by
    // itself.
    stopAll();
}

void AccessoHoriView::loadAccesso(QString cid)
{
    stopAll();
    m_model->clear();
    // Kept in a member because the timer reads it later, when only the last chosen catalogue
    // counts.
    m_params.insert(QStringLiteral("cid"), cid);
    // one load for a burst of catalogue changes, of the last one
    if (!m_loadTimer) {
        m_loadTimer = new QTimer(this);
        m_loadTimer->setSingleShot(true);
        m_loadTimer->setInterval(500);
        // filling starts over what a wait may hold; a catalogue chosen since
        // has the timer running again and fills on its own
        connect(m_loadTimer, &QTimer::timeout, this, [this] {
            Fendal::VWait::whenQuiet(this, [this] {
                if (!m_loadTimer->isActive())
                    loadAccessoDone();
            });
        });
    }
    // Starting a running timer begins its interval anew: calls at 0, 200 and 400 ms lead to one
    // load at 900 ms.
    m_loadTimer->start();
}

void AccessoHoriView::loadAccessoDone()
{
    AccessoUtil util;
    setupAccesso(util.loadAccessories(m_params.value(QStringLiteral("cid")).toString()));
}

void AccessoHoriView::setupAccesso(QVariantList accessories)
{
    for (const QVariant &entry : qAsConst(accessories)) {
        const QVariantMap map = entry.toMap();
        const QString name = map.value(QStringLiteral("name")).toString();
        const QString thumbUrl = map.value(QStringLiteral("thumb_url")).toString();
        const QString fileUrl = map.value(QStringLiteral("file_url")).toString();
        auto *item = new QStandardItem(name);
        item->setToolTip(PlainText::toolTip(name));
        item->setData(map.value(QStringLiteral("id")).toString(), IdRole);
        item->setData(thumbUrl, ThumbUrlRole);
        item->setData(fileUrl, FileUrlRole);
        item->setSizeHint(kCard);
        item->setEditable(false);
        m_model->appendRow(item);
        // Loaders carry numbers counted from 1, so row 0 is number 1; itemOf takes the 1 off
        // again.
        const int number = item->row() + 1;
        // A card without a thumbnail address stays without an icon but can be used at once, just
        // like a cached one. Only a card with a thumbnail to fetch is locked.
        if (thumbUrl.isEmpty() || cached(thumbUrl)) {
            if (!thumbUrl.isEmpty())
                item->setIcon(QIcon(QPixmap(PhotoManager::cachePathForUrl(thumbUrl))));
        } else {
            item->setData(true, LoadingRole);
            item->setIcon(QIcon(m_loading->currentPixmap()));
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            queue(thumbUrl, number, true);
        }
        // The full file is fetched in advance and does not lock the card.
        if (!fileUrl.isEmpty() && !cached(fileUrl))
            queue(fileUrl, number, false);
    }
    if (!m_thumbQueue.isEmpty())
        m_loading->start();
    threadRun();
}

void AccessoHoriView::queue(const QString &url, int number, bool thumb)
{
    Task task;
    task.thumb = thumb;
    task.url = url;
    task.serial = ++m_serial;
    task.load = new ImageLoad(url, number, kKind, url);
    // Created here but started only by threadRun, so waiting tasks use no running thread. It
    // deletes itself once finished.
    task.thread = new QThread;
    connect(task.thread, &QThread::finished, task.thread, &QObject::deleteLater);
    const quint64 serial = task.serial;
    // the loader reports from its thread: only its serial crosses over,
    // so a report that comes after the loader was discarded is dropped
    auto report = [this, serial] {
        if (m_running.load && m_running.serial == serial)
            imageDown();
    };
    if (thumb) {
        connect(task.thread, &QThread::started, task.load, &ImageLoad::downThumb);
        // The QThread object belongs to the view's thread, so a queued quit would wait for that
        // event loop. Called directly from the worker it ends the thread even while the view is
        // busy, and quit may be called from any thread.
        connect(task.load, &ImageLoad::sThumbDone, task.thread, &QThread::quit, Qt::DirectConnection);
        // Queued, so that the report runs in the view's thread, where the model may be changed.
        connect(task.load, &ImageLoad::sThumbDone, this, report, Qt::QueuedConnection);
    } else {
        connect(task.thread, &QThread::started, task.load, &ImageLoad::doRun);
        connect(task.load, &ImageLoad::sDone, task.thread, &QThread::quit, Qt::DirectConnection);
        connect(task.load, &ImageLoad::sDone, this, report, Qt::QueuedConnection);
    }
    (thumb ? m_thumbQueue : m_fileQueue).append(task);
}

void AccessoHoriView::threadRun()
{
    if (m_running.load)
        return; // one loader at a time
    if (!m_thumbQueue.isEmpty())
        m_running = m_thumbQueue.takeFirst();
    else if (!m_fileQueue.isEmpty())
        m_running = m_fileQueue.takeFirst();
    else
        return;
    // The loader must be moved before the thread starts: the started signal is delivered in the
    // thread its receiver lives in, and otherwise the download would run in the view's thread.
    m_running.load->moveToThread(m_running.thread);
    m_running.thread->start(m_running.thumb ? QThread::HighPriority : QThread::InheritPriority);
}

QStandardItem *AccessoHoriView::itemOf(int number) const
{
    // Null if the model has no such row, which imageDown checks for.
    return m_model->item(number - 1);
}

void AccessoHoriView::imageDown()
{
    Task task = m_running;
    // Emptied first, so that threadRun below finds the place free and a repeated report is
    // ignored.
    m_running = Task();
    if (!task.load)
        return;
    QStandardItem *item = itemOf(task.load->number());
    // Success is judged by the file in the cache, not by the report. A card whose thumbnail failed
    // stays locked until its full file arrives, which then serves as the icon.
    if (item && cached(task.url)) {
        const QString thumbUrl = item->data(ThumbUrlRole).toString();
        const QString shown = cached(thumbUrl) ? thumbUrl : task.url;
        item->setIcon(QIcon(QPixmap(PhotoManager::cachePathForUrl(shown))));
        item->setFlags(item->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    if (item && task.thumb)
        item->setData(QVariant(), LoadingRole); // a failed one keeps its last frame
    // Comes after the last use of the loader, as discard gives it away and clears the pointer.
    discard(task);
    // The queue is already empty while the last thumbnail loads. With thumbnails A and B, the end
    // of A finds B waiting and the animation goes on; the end of B stops it.
    if (m_thumbQueue.isEmpty())
        m_loading->stop();
    threadRun();
}

void AccessoHoriView::discard(Task &task)
{
    if (task.thread) {
        if (task.thread->isRunning())
            task.load->stop();
        // a loader that does not hear its stop in time finishes on its own
        ThreadJoin::finish(task.thread, task.load);
    } else {
        delete task.load;
    }
    // A null loader is what marks a task as empty in the checks of threadRun, imageDown and
    // stopAll.
    task.load = nullptr;
}

void AccessoHoriView::stopAll()
{
    if (m_running.load) {
        discard(m_running);
        m_running = Task();
    }
    // A Task holds plain pointers, so clearing the queues alone would free neither loader nor
    // thread.
    for (Task &task : m_thumbQueue)
        discard(task);
    for (Task &task : m_fileQueue)
        discard(task);
    m_thumbQueue.clear();
    m_fileQueue.clear();
    if (m_loading)
        m_loading->stop();
}

void AccessoHoriView::animateLoading()
{
    const QIcon frame(m_loading->currentPixmap());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        // Cards without the mark return an invalid value, which reads as false, and keep their
        // picture.
        if (item->data(LoadingRole).toBool())
            item->setIcon(frame);
    }
}
