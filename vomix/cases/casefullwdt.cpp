/*
 * Shows one case at a time over the whole screen, with its large picture, a strip of its photos
 * and buttons to step through the list. setCaseList has to come before showCase, which looks its
 * case up in that list. m_current is a working copy that gathers the raised view count and the
 * loaded photos; writeBack puts it into m_cases before a step or a close. A picture comes from its
 * cache file or from a download on a thread of its own, and m_currentUrl decides which download
 * may still change the view.
 */
#include "casefullwdt.h"

#include "backonescape.h"
#include "button.h"
#include "casebottomview.h"
#include "casefullwdtutil.h"
#include "fullview.h"
#include "imageload.h"
#include "photomanager.h"
#include "plaintext.h"
#include "threadjoin.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "warndlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

CaseFullWdt::CaseFullWdt(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: the connects below need m_btnProduct and m_strip, and the overlay buttons
    // are raised above the picture view made here.
    buildForm();
    m_util = new CaseFullWdtUtil(this);
    // The helper is a child widget and would otherwise appear on the form when that is shown.
    m_util->hide();

    const QRect area = QApplication::desktop()->availableGeometry();
    setGeometry(area);
    const int w = area.width();
    const int h = area.height();
    // These buttons lie outside the layouts, at places worked out once from the screen area. An
    // area of 1920 x 1040 gives m_btnNext a size of 60 x 856 at x 1840, which leaves 20 pixels to
    // the right edge, as m_btnPre has on the left.
    auto overlay = [this](const QString &name, const QString &normal, const QString &hover, const QString &pressed,
                          const QSize &size, const QPoint &at) {
        auto *button = new Button(this);
        button->setObjectName(name);
        button->setImages(normal, hover, pressed);
        button->setFixedSize(size);
        button->move(at);
        button->raise();
        return button;
    };
    m_btnPre = overlay(QStringLiteral("btnPre"), QStringLiteral(":images/left_exit.png"),
                       QStringLiteral(":images/left_press.png"), QStringLiteral(":images/left_press.png"),
                       QSize(60, h - 194), QPoint(20, 47));
    m_btnPre->setImageCentered();
    m_btnNext = overlay(QStringLiteral("btnNext"), QStringLiteral(":images/right.png"),
                        QStringLiteral(":images/right_press.png"), QStringLiteral(":images/right_press.png"),
                        QSize(60, h - 184), QPoint(w - 80, 32));
    m_btnNext->setImageCentered();
    m_btnBack = overlay(QStringLiteral("btnBack"), QStringLiteral(":images/retreat_exit.png"),
                        QStringLiteral(":images/retreat_enter.png"), QStringLiteral(":images/retreat_press.png"),
                        QSize(40, 40), QPoint(5, 5));
    m_btnQuit = overlay(QStringLiteral("btnQuit"), QStringLiteral(":images/quit.png"),
                        QStringLiteral(":images/quit_press.png"), QStringLiteral(":images/quit_press.png"),
                        QSize(30, 30), QPoint(w - 30, 0));
    connect(m_btnPre, &Button::clicked, this, &CaseFullWdt::showPre);
    connect(m_btnNext, &Button::clicked, this, &CaseFullWdt::showNext);
    // Back, quit and escape all go through close(), so closeEvent hands the changed list over each
    // time.
    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_btnQuit, &Button::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });

    connect(m_btnProduct, &Button::clicked, this, &CaseFullWdt::showProduct);
    connect(m_strip, &CaseBottomView::sClick, this, &CaseFullWdt::loadImage);
    connect(m_strip, &CaseBottomView::sDetailData, this, &CaseFullWdt::updateDetail);
}

CaseFullWdt::~CaseFullWdt()
{
    // no download may call back into the view: break each off and wait for
    // it a short while; one that does not hear its stop in time finishes on
    // its own
    QList<ThreadJoin::Worker> downloads;
    for (const Download &download : qAsConst(m_downloads)) {
        download.loader->stop();
        download.thread->disconnect(this);
        // Only the links to this view are cut; sDone still reaches the thread's quit, which ends
        // its event loop.
        download.loader->disconnect(this);
        downloads.append({ download.thread, download.loader });
    }
    // The loop above has told every loader to stop before the waiting begins, so they wind down
    // side by side.
    ThreadJoin::finishAll(downloads);
}

void CaseFullWdt::buildForm()
{
    setObjectName(QStringLiteral("CaseFullWdt"));
    resize(849, 510);
    setMinimumSize(600, 500);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background-color: rgb(68, 68, 68);"));
    setWindowTitle(QStringLiteral("Form"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_view = new FullView(this);
    m_view->setObjectName(QStringLiteral("graphicsView"));
    m_view->setMinimumHeight(350);
    m_view->setFrameShape(QFrame::NoFrame);
    verticalLayout->addWidget(m_view);

    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    // Together with the view's minimum of 350 this makes up the form's minimum height of 500.
    widget->setFixedHeight(150);
    auto *horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(10, 0, 10, 0);

    m_address = new QLabel(widget);
    m_address->setObjectName(QStringLiteral("lbAddress"));
    // a long address wraps: its lines take the strip's height, where one
    // line's 30 pixels cut the second
    m_address->setMinimumSize(200, 30);
    m_address->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    m_address->setAlignment(Qt::AlignCenter);
    m_address->setWordWrap(true);
    m_address->setText(QStringLiteral("<html><head/><body><p><br/></p></body></html>"));
    horizontalLayout->addWidget(m_address);
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_strip = new CaseBottomView(widget);
    m_strip->setObjectName(QStringLiteral("listView"));
    m_strip->setMinimumSize(400, 150);
    m_strip->setMaximumHeight(150);
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_strip->setFlow(QListView::TopToBottom);
    horizontalLayout->addWidget(m_strip);
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_btnProduct = new Button(widget);
    m_btnProduct->setObjectName(QStringLiteral("btnProduct"));
    m_btnProduct->setFixedSize(60, 30);
    m_btnProduct->setText(tr("查看产品"));
    m_btnProduct->setUnderline();
    m_btnProduct->setTextColor(QStringLiteral("white"));
    horizontalLayout->addWidget(m_btnProduct);

    verticalLayout->addWidget(widget);
}

// The pointers are borrowed: downloadFinished takes an entry out and hands its thread to
// ThreadJoin, so a list returned earlier may be out of date.
QList<QThread *> CaseFullWdt::downloadThreads() const
{
    QList<QThread *> threads;
    for (const Download &download : m_downloads)
        threads.append(download.thread);
    return threads;
}

void CaseFullWdt::clearCase()
{
    m_address->clear();
    m_btnProduct->setId(QString());
    m_cases.clear();
    // With -1 writeBack does nothing, so the case still held in m_current cannot overwrite an
    // entry of the next list.
    m_index = -1;
}

void CaseFullWdt::setCaseList(const QVariantList &cases)
{
    // m_index still counts in the previous list until showCase looks its case up in this one.
    m_cases = cases;
}

void CaseFullWdt::setHide(bool hide)
{
    m_strip->setHide(hide);
}

void CaseFullWdt::showCase(const QVariantMap &caseMap)
{
    m_current = caseMap;
    // The whole map is compared, so the case must equal its list entry, and the first equal one
    // wins. This has to run before the view count is raised below, after which the copy no longer
    // matches. A case that is not found gives -1.
    m_index = m_cases.indexOf(m_current);
    updateArrows();

    const QString id = m_current.value(QStringLiteral("id")).toString();
    showPicture(m_current.value(QStringLiteral("file_url")).toString(), id.toInt(), QStringLiteral("case"));
    m_btnProduct->setId(m_current.value(QStringLiteral("pid")).toString());
    PlainText::show(m_address, m_current.value(QStringLiteral("address")).toString());

    const QVariantList detail = m_current.value(QStringLiteral("detail")).toList();
    // Raised in the working copy as well as on the server, so the list handed over at close agrees
    // without a reload. A missing count reads as 0 and becomes 1.
    m_current.insert(QStringLiteral("view_times"), m_current.value(QStringLiteral("view_times")).toInt() + 1);

    m_strip->clearPhotos();
    // Photos that updateDetail stored come back here through writeBack, so returning to a case
    // does not ask for them again; an empty list is asked for each time.
    if (detail.isEmpty())
        m_strip->loadCasePhotos(id);
    else
        m_strip->setPhotos(detail);
    m_strip->addCaseTile(id, m_current.value(QStringLiteral("thumb_url")).toString(),
                         m_current.value(QStringLiteral("file_url")).toString());

    QVariantMap request;
    request.insert(QStringLiteral("id"), id);
    bool ok = false;
    // no guard: one count per showing of a case, sent by no control
    m_util->addViewTimes(Fendal::VCommand::formData(::serialize(request, ok)));
}

void CaseFullWdt::updateArrows()
{
    // With three cases, index 0 hides the left button and index 2 the right one. At index -1 in a
    // filled list both stay: a step forward leads to the first case, a step back is refused by
    // step().
    m_btnPre->setVisible(m_index != 0);
    m_btnNext->setVisible(m_index != m_cases.size() - 1);
}

void CaseFullWdt::writeBack()
{
    // A case that was not found in the list has index -1, and its changes are dropped here.
    if (m_index >= 0 && m_index < m_cases.size())
        m_cases.replace(m_index, m_current);
}

void CaseFullWdt::step(int by)
{
    // Done before the bounds check, so the changes to the current case are kept even when there is
    // no case to step to.
    writeBack();
    const int next = m_index + by;
    if (next < 0 || next >= m_cases.size())
        return;
    m_index = next;
    showCase(m_cases.at(next).toMap());
}

void CaseFullWdt::showPre()
{
    step(-1);
}

void CaseFullWdt::showNext()
{
    step(1);
}

void CaseFullWdt::updateDetail(const QVariantList &photos)
{
    // Reaches m_cases only with the next writeBack.
    m_current.insert(QStringLiteral("detail"), photos);
}

void CaseFullWdt::loadImage(const QString &photoId, const QString &pictureUrl)
{
    // The kind goes with the number: here it is a photo's id, in showCase the case's own. An id
    // that is not a number becomes 0.
    showPicture(pictureUrl, photoId.toInt(), QStringLiteral("casedetail"));
}

void CaseFullWdt::showPicture(const QString &url, int number, const QString &kind)
{
    // Set first, because progress reports, timers and finished downloads all compare with it or
    // load it. Downloads of earlier pictures run on but no longer change the view.
    m_currentUrl = url;
    const QString cacheFile = PhotoManager::cachePathForUrl(url);
    QPixmap picture(cacheFile);
    // A null pixmap stands for a cache file that is absent or unreadable; both lead to a download.
    if (picture.isNull()) {
        const QString address = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                + QLatin1Char('/') + url;
        Download download;
        download.loader = new ImageLoad(address, number, kind, url);
        download.thread = new QThread;
        download.url = url;
        m_downloads.append(download);
        QThread *thread = download.thread;
        connect(download.loader, &ImageLoad::sUpdate, this, &CaseFullWdt::downloadProcess, Qt::QueuedConnection);
        connect(thread, &QThread::started, download.loader, &ImageLoad::doRun);
        connect(download.loader, &ImageLoad::sDone, thread, &QThread::quit);
        // With the view as context the lambda runs in the view's thread, so m_downloads is changed
        // there without a lock.
        connect(thread, &QThread::finished, this, [this, thread] { downloadFinished(thread); });
        // Moved before the start, so that doRun runs in the new thread and not in the view's. The
        // move needs a loader without a parent, which is why the list keeps track of it.
        download.loader->moveToThread(thread);
        thread->start();
        picture.load(cacheFile);
    }
    // If the cache file still cannot be read this is a null pixmap: it takes the previous picture
    // off the view and leaves m_shown null, which downloadFinished checks.
    setShown(picture);
}

void CaseFullWdt::setShown(const QPixmap &picture)
{
    m_shown = picture;
    m_view->setPixmap(picture);
}

// An entry stays listed until downloadFinished takes it out, so this holds from the start of a
// download until the end of its thread has been handled.
bool CaseFullWdt::downloading(const QString &url) const
{
    for (const Download &download : m_downloads) {
        if (download.url == url)
            return true;
    }
    return false;
}

void CaseFullWdt::downloadProcess(int percent, ImageLoad *loader)
{
    for (const Download &download : qAsConst(m_downloads)) {
        if (download.url != m_currentUrl)
            continue;
        // When the same picture is being downloaded twice, the first entry in the list alone
        // drives the display.
        if (download.loader != loader)
            return;
        // The float divisor matters: 45 gives 0.45, where whole numbers would give 0 all the way
        // up to 99.
        m_view->setProgress(percent / 100.0f);
        m_view->viewport()->update();
        // The file is read half a second after the last report, and setImage tries again if it is
        // not readable by then.
        if (percent == 100)
            QTimer::singleShot(500, this, &CaseFullWdt::setImage);
        return;
    }
}

void CaseFullWdt::setImage()
{
    // The timer carries no address, so one left over from an earlier picture loads whatever is
    // current when it fires.
    const QPixmap picture(PhotoManager::cachePathForUrl(m_currentUrl));
    if (!picture.isNull()) {
        setShown(picture);
        return;
    }
    // a download that ended without the picture is not waited for
    if (downloading(m_currentUrl))
        QTimer::singleShot(500, this, &CaseFullWdt::setImage);
}

void CaseFullWdt::downloadFinished(QThread *thread)
{
    for (int i = 0; i < m_downloads.size(); ++i) {
        if (m_downloads.at(i).thread != thread)
            continue;
        // Taken out before setImage runs: an entry still listed would make downloading() true and
        // keep a failed picture being polled for.
        const Download download = m_downloads.takeAt(i);
        // the loader's thread has no event loop left: it goes with it, once the thread is done
        ThreadJoin::finish(download.thread, download.loader);
        // Catches a download that ended before any delayed setImage filled the view. Nothing is
        // done once a picture is up or another one has been chosen.
        if (download.url == m_currentUrl && m_shown.isNull())
            setImage();
        return;
    }
}

void CaseFullWdt::showProduct()
{
    const QString id = m_btnProduct->id();
    // A product id of "0" counts as no product, the same as an empty one.
    if (!id.isEmpty() && id != QLatin1String("0")) {
        emit sShowProduct(id);
        return;
    }
    WarnDlg warn(window());
    warn.setTitle(tr("警告"));
    warn.setText(tr("暂未绑定产品"));
    warn.exec();
}

void CaseFullWdt::closeEvent(QCloseEvent *event)
{
    // Has to precede the signal, or the last case shown would go out without its new view count
    // and loaded photos.
    writeBack();
    emit sUpdateAll(m_cases);
    QWidget::closeEvent(event);
}
