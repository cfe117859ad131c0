/*
 * Runs CaseImageViewer on small solid-colour pictures, so that the colour of one pixel tells which
 * photo is on show. Three pictures are written into the photo cache once and need no download;
 * other urls go to the fake service, which can answer, fail or hold. A viewer gets its photo list
 * first, then the id to start on, and is then shown, except where a test needs no window. It
 * deletes itself after closing, which the tests follow with a QPointer. The last two tests open it
 * from a gallery and check focus and keys.
 */
#include "testmain.h"

#include "caseimageviewer.h"
#include "caseloadview.h"
#include "caseloadwdt.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

namespace {
// The thumbnail address is the file address with a suffix, so the two never match as cache keys.
QVariantMap photo(int id, const QString &file)
{
    return QVariantMap{ { "id", QString::number(id) }, { "file_url", file }, { "thumb_url", file + "@600h_1l" } };
}
} // namespace

// The image viewer of a gallery folder: stepping, fetching a missing
// picture on a thread of its own, and ending its threads when it closes.
class TestCaseImageViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void arrowKeysAndButtonsStep();
    void missingPictureShowsAfterItsDownload();
    void failedDownloadIsNotRetried();
    void closingEndsTheThreads();
    void galleryOpensTheViewerOnAPhoto();
    void openedViewerTakesTheArrowKeysAtOnce();

private:
    static void cache(const QString &url, const QColor &colour);
    FakeMakerService *m_service = nullptr;
};

void TestCaseImageViewer::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-viewer");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    Fendal::VDataBase::getInstance()->setName("caseimageviewer");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    // Written where PhotoManager looks for these urls, so the viewer finds them without a request.
    cache("case/one.png", QColor(200, 0, 0));
    cache("case/two.png", QColor(0, 200, 0));
    cache("case/three.png", QColor(0, 0, 200));
}

void TestCaseImageViewer::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("customer_case_cover", FakeMakerService::text("no"));
}

void TestCaseImageViewer::cache(const QString &url, const QColor &colour)
{
    // Asking PhotoManager for the path keeps the test in step with its naming of cache files.
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(80, 60, colour));
}

void TestCaseImageViewer::arrowKeysAndButtonsStep()
{
    // Made on the heap because the viewer deletes itself after closing; on the stack it would be
    // destroyed twice.
    auto *viewer = new CaseImageViewer;
    QPointer<CaseImageViewer> alive(viewer);
    viewer->setPhotoList({ photo(1, "case/one.png"), photo(2, "case/two.png"), photo(3, "case/three.png") });
    // Takes the id of a photo, not its position: id 1 is at index 0 here.
    viewer->showPhotoById(1);
    viewer->show();
    QCOMPARE(viewer->currentIndex(), 0);
    QCOMPARE(viewer->shownPicture().toImage().pixelColor(10, 10), QColor(200, 0, 0));
    QCOMPARE(viewer->runningDownloads(), 0);
    // the first photo: nothing before it
    QTest::keyClick(viewer, Qt::Key_Left);
    QCOMPARE(viewer->currentIndex(), 0);
    QTest::keyClick(viewer, Qt::Key_Right);
    QCOMPARE(viewer->currentIndex(), 1);
    QCOMPARE(viewer->shownPicture().toImage().pixelColor(10, 10), QColor(0, 200, 0));
    QTest::mouseClick(viewer->findChild<QPushButton *>("nextButton"), Qt::LeftButton);
    QCOMPARE(viewer->currentIndex(), 2);
    // Both ways forward are tried on the last photo, and the index must stay at 2 rather than wrap
    // round or run past the end.
    QTest::keyClick(viewer, Qt::Key_Right);
    QTest::mouseClick(viewer->findChild<QPushButton *>("nextButton"), Qt::LeftButton);
    QCOMPARE(viewer->currentIndex(), 2);
    QTest::mouseClick(viewer->findChild<QPushButton *>("previousButton"), Qt::LeftButton);
    QCOMPARE(viewer->currentIndex(), 1);
    QTest::mouseClick(viewer->findChild<QPushButton *>("backButton"), Qt::LeftButton);
    QTRY_VERIFY(!alive);
}

void TestCaseImageViewer::missingPictureShowsAfterItsDownload()
{
    FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(90, 70, QColor(250, 150, 0)));
    // Holding the answer makes the time during the download observable: one thread running and no
    // picture yet.
    reply.held = true;
    // The relative address case/far.png is requested below /api/, the directory of the server url
    // set in initTestCase.
    m_service->onPath("/api/case/far.png", reply);
    auto *viewer = new CaseImageViewer;
    QPointer<CaseImageViewer> alive(viewer);
    QSignalSpy ended(viewer, &CaseImageViewer::downloadEnded);
    viewer->setPhotoList({ photo(1, "case/one.png"), photo(4, "case/far.png") });
    viewer->showPhotoById(4);
    viewer->show();
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(viewer->runningDownloads(), 1);
    QVERIFY(viewer->shownPicture().isNull());
    m_service->releaseAll();
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toBool(), true);
    // The count must already be back to 0 when downloadEnded has been seen.
    QCOMPARE(viewer->runningDownloads(), 0);
    QCOMPARE(viewer->shownPicture().toImage().pixelColor(5, 5), QColor(250, 150, 0));
    viewer->close();
    QTRY_VERIFY(!alive);
}

void TestCaseImageViewer::failedDownloadIsNotRetried()
{
    m_service->onPath("/api/case/gone.png", FakeMakerService::text("not found", 404));
    auto *viewer = new CaseImageViewer;
    QPointer<CaseImageViewer> alive(viewer);
    QSignalSpy ended(viewer, &CaseImageViewer::downloadEnded);
    viewer->setPhotoList({ photo(5, "case/gone.png") });
    viewer->showPhotoById(5);
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toBool(), false);
    QCOMPARE(viewer->runningDownloads(), 0);
    QVERIFY(viewer->shownPicture().isNull());
    // Taken after the failure, so that any further request raises the count above it.
    const int asked = m_service->requestCount();
    // a marker behind anything the viewer might still try
    bool marker = false;
    // Keeps the event loop running for 700 ms, which gives a retry the chance to show itself. The
    // default limit of QTRY_VERIFY is five seconds, well beyond that.
    QTimer::singleShot(700, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(m_service->requestCount(), asked);
    QCOMPARE(ended.count(), 1);
    viewer->close();
    QTRY_VERIFY(!alive);
}

void TestCaseImageViewer::closingEndsTheThreads()
{
    FakeMakerService::Reply reply = FakeMakerService::text(VomixTest::encodedPicture(90, 70, Qt::gray));
    reply.held = true;
    // Both slow1.png and slow2.png are caught by this one path, so it is matched by its beginning.
    m_service->onPath("/api/case/slow", reply);
    auto *viewer = new CaseImageViewer;
    QPointer<CaseImageViewer> alive(viewer);
    viewer->setPhotoList({ photo(6, "case/slow1.png"), photo(7, "case/slow2.png") });
    viewer->showPhotoById(6);
    viewer->show();
    // Stepping on while the first picture is still loading starts a second download beside it,
    // which gives two threads to end.
    QTest::keyClick(viewer, Qt::Key_Right);
    QVERIFY(m_service->waitForHeld(2));
    QCOMPARE(viewer->runningDownloads(), 2);
    // Guarded pointers turn null when a thread object is deleted, which is how its end is seen
    // after the viewer has gone.
    QList<QPointer<QThread>> threads;
    for (QThread *thread : viewer->downloadThreads()) {
        QVERIFY(thread->isRunning());
        threads << thread;
    }
    viewer->close();
    QTRY_VERIFY(!alive);
    // stopped, waited for and gone with the viewer (a running thread cannot be deleted)
    QCOMPARE(threads.size(), 2);
    for (const QPointer<QThread> &thread : threads)
        QVERIFY(!thread);
    // Released only now, so the threads ended because the viewer closed and not because their
    // pictures arrived.
    m_service->releaseAll();
}

void TestCaseImageViewer::galleryOpensTheViewerOnAPhoto()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO new_case_catelog (id, fId, name) VALUES (3, 0, 'f')"));
    // Both cases lie in folder 3 and use cached pictures, so opening one needs no download.
    QVERIFY(query.exec("INSERT INTO cases (id, cid, fid, name, hide, thumb_url, file_url) VALUES "
                       "(11, 0, 3, 'a', 0, 'case/one.png', 'case/one.png'), "
                       "(12, 0, 3, 'b', 0, 'case/two.png', 'case/two.png')"));
    CaseLoadWdt gallery;
    gallery.show();
    gallery.loadData(3, 2, "f");
    QSignalSpy opened(&gallery, &CaseLoadWdt::imageViewerOpened);
    CaseLoadView *view = gallery.caseView();
    const QModelIndex second = view->model()->index(1, 0);
    QCOMPARE(second.data(CaseLoadView::IdRole).toInt(), 12);
    // The double click goes to the viewport, which is the widget that receives mouse events in an
    // item view.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(second).center());
    QCOMPARE(opened.count(), 1);
    // The signal passes a plain QWidget pointer, so the cast also checks that it is the image
    // viewer.
    auto *viewer = qobject_cast<CaseImageViewer *>(opened.at(0).at(0).value<QWidget *>());
    QVERIFY(viewer && viewer->isVisible());
    // Case 12 is the second in the folder, so the viewer must open at index 1 and not at the
    // start.
    QCOMPARE(viewer->currentIndex(), 1);
    QCOMPARE(viewer->shownPicture().toImage().pixelColor(10, 10), QColor(0, 200, 0));
    viewer->close();
}

// The viewer opens over the gallery as the active window holding the keys:
// an arrow key typed at once, without a click on the picture, steps.
void TestCaseImageViewer::openedViewerTakesTheArrowKeysAtOnce()
{
    QWidget gallery;
    auto *field = new QPushButton("gallery", &gallery);
    gallery.show();
    // The gallery must be active first, with its button holding the focus; otherwise the viewer
    // would not have to take either away.
    QVERIFY(QTest::qWaitForWindowActive(&gallery));
    field->setFocus();
    auto *viewer = new CaseImageViewer(&gallery);
    viewer->setPhotoList({ photo(1, "case/one.png"), photo(2, "case/two.png"), photo(3, "case/three.png") });
    viewer->showPhotoById(1);
    viewer->show();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(viewer));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(viewer));
    // Sent to the window that has the focus and not to the viewer itself, so the key goes the way
    // a typed one would.
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Right);
    QCOMPARE(viewer->currentIndex(), 1);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Left);
    QCOMPARE(viewer->currentIndex(), 0);
    // Escape leaves the full view for the gallery
    QPointer<CaseImageViewer> open(viewer);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    QTRY_VERIFY(!open || !open->isVisible());
    if (open)
        viewer->close();
}

VOMIX_TEST_MAIN(TestCaseImageViewer)
#include "tst_caseimageviewer.moc"
