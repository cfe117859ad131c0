/*
 * Checks how OrderView takes in a picture and scales it. A cached picture is fitted at once to
 * nine tenths of the window; a missing one is fetched through the shared DownloadManager from a
 * fake service, with the thumbnail shown and the progress painted over it meanwhile. Tests hold
 * replies back and release them to choose the moment of arrival, so cleanup() has to let open
 * requests finish before the next test. The rest covers the zoom animation, pinching, the
 * watermark and a picture that comes in while the view waits for a material.
 */
#include "testmain.h"

#include "bomlogic.h"
#include "compositionfixture.h"
#include "downloadmanager.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QSignalSpy>
#include <QWheelEvent>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The composition view: the fit of a picture, the picture fetched under the
// veil, the zoom limits and the watermark.
class TestOrderView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void cachedPictureFitsAtNineTenths();
    void uncachedPictureIsFetchedUnderTheVeil();
    void zoomStopsBeforeItsLimits_data();
    void zoomStopsBeforeItsLimits();
    void watermarkIsPaintedWhenSwitchedOn_data();
    void watermarkIsPaintedWhenSwitchedOn();
    void pictureThatDoesNotLoadLeavesTheViewEmpty();
    void pinchScalesApartFromWaitingWheelSteps();
    void pictureArrivingDuringAWaitIsTakenInAfter();

private:
    int requestsFor(const QString &path) const;
    static int countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test);

    FakeMakerService *m_service = nullptr;
    OrderView *m_view = nullptr;
};

void TestOrderView::initTestCase()
{
    m_service = new FakeMakerService(this);
    CompositionFixture::openDatabase("orderview");
    ProductPageFixture::pointEndpoints(m_service, "sess-orderview");
    // a fetch left without an answer ends soon, so the pool lets the test end
    ImageDownloadTask::setTransferTimeout(5000);
}

// The download pool is waited for at exit: every fetch must have ended
// while the service that answers it still stands.
void TestOrderView::cleanupTestCase()
{
    DownloadManager *downloads = DownloadManager::getInstance();
    // The comma expression lets held replies go at every poll, so a request that is held after the
    // first pass is freed too. Both counts must be zero, as a waiting download would start once a
    // running one ends.
    QTRY_VERIFY_WITH_TIMEOUT((m_service->releaseAll(), downloads->runningCount() == 0 && downloads->waitingCount() == 0),
                             30000);
}

void TestOrderView::cleanup()
{
    // The view goes first, so an answer let go below has no view left to change.
    delete m_view;
    m_view = nullptr;
    // a fetch still on its way is answered, not held, when it arrives
    m_service->clearReplies();
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
}

// Counts the recorded requests whose path matches in full, to tell a single fetch from a repeated
// one.
int TestOrderView::requestsFor(const QString &path) const
{
    int n = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        n += request.path == path ? 1 : 0;
    return n;
}

// bottom() and right() of a QRect are the last pixels inside it, hence the <=: 40 pixels from 480
// end at 519. The area has to lie within the image.
int TestOrderView::countPixels(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

void TestOrderView::cachedPictureFitsAtNineTenths()
{
    ProductPageFixture::cachePicture("p/wide.png", VomixTest::encodedPicture(2000, 1000, Qt::gray));
    m_view = new OrderView;
    m_view->resize(1000, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QSignalSpy downloading(m_view, &OrderView::sDownloading);
    m_view->loadPicture("t/wide.png", "p/wide.png");

    // The smaller of 1000 / 2000 and 800 / 1000 is 0.5, and nine tenths of that is 0.45.
    QCOMPARE(m_view->fitScale(), 0.45);
    QVERIFY(qAbs(m_view->transform().m11() - 0.45) < 1e-6);
    QCOMPARE(m_view->orderScene()->scaleFactor(), 0.45f);
    // The scene keeps the picture's own pixels as its units; the scaling is in the view's
    // transform.
    QCOMPARE(m_view->orderScene()->sceneRect(), QRectF(0, 0, 2000, 1000));
    QCOMPARE(m_view->pictureItem()->pixmap().size(), QSize(2000, 1000));
    // A cached picture is reported once, as 100 with an empty address, and before loadPicture()
    // returns: no event loop runs in between.
    QCOMPARE(downloading.count(), 1);
    QCOMPARE(downloading.first().at(0).toInt(), 100);
    QCOMPARE(downloading.first().at(1).toString(), QString());
    // Being declared first, this test runs before those that fetch, so the service must not have
    // been asked at all.
    QCOMPARE(m_service->requestCount(), 0);
}

void TestOrderView::uncachedPictureIsFetchedUnderTheVeil()
{
    // The thumbnail shows while the full picture is on its way.
    ProductPageFixture::cachePicture("t/door.png", VomixTest::encodedPicture(200, 100, Qt::green));
    QFile::remove(PhotoManager::cachePathForUrl("p/door.png"));
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(400, 200, Qt::blue));
    // Holding the reply keeps the download under way for as long as the veil is being looked at.
    held.held = true;
    m_service->onPath("/defalut/p/door.png", held);

    m_view = new OrderView;
    m_view->resize(1000, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QSignalSpy downloading(m_view, &OrderView::sDownloading);
    m_view->loadPicture("t/door.png", "p/door.png");
    const QString url = m_service->url("/defalut/p/door.png");
    QCOMPARE(downloading.count(), 1);
    QCOMPARE(downloading.first(), QVariantList({0, url}));
    // Fitted to the 200 x 100 thumbnail for now: the smaller of 5 and 8, times 0.9, is 4.5.
    QCOMPARE(m_view->fitScale(), 4.5);
    // The request has reached the service by now, and its reply is held, so the progress seen
    // below is what the test itself sends.
    QVERIFY(m_service->waitForHeld(1));

    // Another download's progress is not ours.
    emit DownloadManager::getInstance()->updateDownloadProgress(70, m_service->url("/defalut/p/other.png"));
    QCOMPARE(downloading.count(), 1);
    emit DownloadManager::getInstance()->updateDownloadProgress(50, url);
    QCOMPARE(downloading.last(), QVariantList({50, url}));

    // Shown 900 x 450 from (50, 175): the upper half veiled, "50%" in red.
    const QImage shot = m_view->viewport()->grab().toImage();
    // The picture spans y 175 to 625 and half of it ends at 400, so y 250 is under the veil and y
    // 550 is not. Both points keep clear of the text in the middle.
    const QColor veiled = shot.pixelColor(300, 250);
    const QColor open = shot.pixelColor(300, 550);
    QCOMPARE(open, QColor(Qt::green));
    QVERIFY2(veiled.green() < open.green() - 20, qPrintable(veiled.name()));
    // The text sits around the centre at (500, 400). A handful of red pixels is enough, so the
    // test does not hang on the shape of the font.
    QVERIFY(countPixels(shot, QRect(480, 380, 40, 40),
                        [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }) > 5);

    QVERIFY(m_service->release("/defalut/p/door.png"));
    QTRY_COMPARE(m_view->fullPicture().size(), QSize(400, 200));
    QVERIFY(downloading.contains(QVariantList({100, url})));
    // With the picture in, the address is cleared and the progress is full, so no veil remains.
    QCOMPARE(m_view->downloadUrl(), QString());
    QCOMPARE(m_view->downloadProgress(), 1.0f);
    // The full picture is twice as wide as the thumbnail and gets half the scale: 400 x 2.25 is
    // 900, so the size on screen does not jump.
    QCOMPARE(m_view->fitScale(), 2.25);
    const QImage after = m_view->viewport()->grab().toImage();
    QCOMPARE(after.pixelColor(500, 400), QColor(Qt::blue));
}

void TestOrderView::zoomStopsBeforeItsLimits_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<float>("low");
    QTest::addColumn<float>("high");
    // 2.995 grown by one step would pass 3: nothing is scaled.
    QTest::newRow("in") << 2.995f << true << 2.995f << 2.995f;
    // 0.201 shrinks once to 0.2003; the next tick would pass 0.2.
    QTest::newRow("out") << 0.201f << false << 0.2f << 0.2004f;
}

void TestOrderView::zoomStopsBeforeItsLimits()
{
    QFETCH(float, start);
    QFETCH(bool, larger);
    QFETCH(float, low);
    QFETCH(float, high);
    m_view = CompositionFixture::showPicture("p/zoom.png", 900, 720);
    const double fit = m_view->fitScale();
    m_view->setZoom(start);
    if (larger)
        m_view->setLarger();
    else
        m_view->setSmaller();
    // The call starts an animation and returns. One runs even in the row where nothing may be
    // scaled, and it has to end by itself.
    QCOMPARE(m_view->runningZoomAnimations(), 1);
    QTRY_COMPARE(m_view->runningZoomAnimations(), 0);
    QVERIFY2(m_view->zoomFactor() > 0.2f && m_view->zoomFactor() < 3.0f, qPrintable(QString::number(m_view->zoomFactor())));
    QVERIFY2(m_view->zoomFactor() >= low - 1e-5f && m_view->zoomFactor() <= high + 1e-5f,
             qPrintable(QString::number(m_view->zoomFactor())));
    // The zoom factor counts from the fit, so the view's matrix must be the product of the two.
    QVERIFY(qAbs(m_view->transform().m11() - fit * m_view->zoomFactor()) < 1e-4);
}

void TestOrderView::watermarkIsPaintedWhenSwitchedOn_data()
{
    QTest::addColumn<QString>("switchText");
    QTest::addColumn<bool>("painted");
    QTest::newRow("using 1") << "1" << true;
    QTest::newRow("using 0") << "0" << false;
}

void TestOrderView::watermarkIsPaintedWhenSwitchedOn()
{
    QFETCH(QString, switchText);
    QFETCH(bool, painted);
    m_view = CompositionFixture::showPicture("p/mark.png", 900, 720, Qt::white);
    m_view->setWatermark({{"content", "样品水印"}, {"type", "0"}, {"using", switchText}, {"font_size", "40"},
                          {"font_color", "255,0,0"}});
    const QImage shot = m_view->viewport()->grab().toImage();
    // White has full green and never counts as red here, so the red comes from the mark. Asking
    // for more than 50 pixels leaves room for smoothed edges.
    const int red = countPixels(shot, shot.rect(), [](QColor c) { return c.red() > 180 && c.green() < 100; });
    QCOMPARE(red > 50, painted);
    // A colour of two parts keeps the one before.
    m_view->setWatermark({{"content", "样品水印"}, {"using", switchText}, {"font_size", "40"}, {"font_color", "0,255"}});
    const QImage again = m_view->viewport()->grab().toImage();
    QCOMPARE(countPixels(again, again.rect(), [](QColor c) { return c.red() > 180 && c.green() < 100; }) > 50,
             painted);
}

void TestOrderView::pictureThatDoesNotLoadLeavesTheViewEmpty()
{
    const QString path = PhotoManager::cachePathForUrl("p/broken.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    ProductPageFixture::cachePicture("p/fine.png", VomixTest::encodedPicture(200, 100, Qt::gray));
    m_view = new OrderView;
    m_view->resize(1000, 800);
    m_view->loadPicture(QString(), "p/fine.png");
    // A damaged cache file counts as not cached: the fetch starts and nothing is fitted to it.
    m_service->onPath("/defalut/p/broken.png", FakeMakerService::text("gone", 404));
    m_view->loadPicture(QString(), "p/broken.png");
    // The failed fetch is shown, and not asked again: a fetch started after
    // it through the same pool has been answered by the time it is counted.
    QTRY_VERIFY(m_view->downloadFailed());
    QCOMPARE(m_view->downloadProgress(), 1.0f);
    QCOMPARE(m_view->downloadUrl(), QString());
    QFile::remove(PhotoManager::cachePathForUrl("p/marker.png"));
    m_service->onPath("/defalut/p/marker.png", FakeMakerService::text(VomixTest::encodedPicture(40, 20, Qt::gray)));
    OrderView marker;
    marker.loadPicture(QString(), "p/marker.png");
    QTRY_COMPARE(marker.fullPicture().size(), QSize(40, 20));
    QCOMPARE(requestsFor("/defalut/p/broken.png"), 1);
    // The earlier picture is taken away, while the fit keeps the 4.5 it had for that 200 x 100
    // picture.
    QVERIFY(m_view->pictureItem()->pixmap().isNull());
    QCOMPARE(m_view->fitScale(), 4.5);
    // Areas are stored as fractions of the picture, and without a picture none are made.
    m_view->loadGridStyleAreas({CompositionFixture::record("门", CompositionFixture::box(0.1, 0.1, 0.5, 0.5))});
    QCOMPARE(m_view->orderScene()->materialItems().size(), 0);
}


void TestOrderView::pinchScalesApartFromWaitingWheelSteps()
{
    EditionConfig::instance()->setFlag(EditionConfig::TvVersion, true);
    m_view = CompositionFixture::showPicture("p/pinch.png", 900, 720);
    const double fit = m_view->fitScale();
    QWidget *viewport = m_view->viewport();
    // three notches: one step is used by the animation, two stay waiting
    const QPoint middle(500, 400);
    // A wheel notch is 120 units in Qt, so 360 makes three.
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QTRY_COMPARE(m_view->runningZoomAnimations(), 0);

    // Static, so the device is made once and outlives the events that refer to it.
    static QTouchDevice *device = QTest::createTouchDevice();
    // Each of these lines sends one event with both fingers when its temporary is destroyed. The
    // fingers start 100 pixels apart and move to 200, a factor of 2.
    QTest::touchEvent(viewport, device).press(0, QPoint(450, 400), viewport).press(1, QPoint(550, 400), viewport);
    QTest::touchEvent(viewport, device).move(0, QPoint(400, 400), viewport).move(1, QPoint(600, 400), viewport);
    // Exactly twice the fit: nothing from the wheel may enter the pinch.
    QVERIFY2(qAbs(m_view->transform().m11() - 2 * fit) < 1e-4, qPrintable(QString::number(m_view->transform().m11())));
    QTest::touchEvent(viewport, device).release(0, QPoint(400, 400), viewport).release(1, QPoint(600, 400), viewport);
    // Lifting the fingers must neither scale again nor set off the waiting steps.
    QVERIFY2(qAbs(m_view->transform().m11() - 2 * fit) < 1e-4, qPrintable(QString::number(m_view->transform().m11())));
    EditionConfig::instance()->setFlag(EditionConfig::TvVersion, false);
}

// The customer window rebuilds its areas over a picture that came in. The
// picture arrives while a material's picture is fetched for those areas:
// the view takes it in after that wait, not under it.
void TestOrderView::pictureArrivingDuringAWaitIsTakenInAfter()
{
    ProductPageFixture::cachePicture("t/late.png", VomixTest::encodedPicture(200, 100, Qt::gray));
    QFile::remove(PhotoManager::cachePathForUrl("p/late.png"));
    // Two replies are held, the picture's and the material's, so the test alone decides which
    // comes in first.
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(400, 200, Qt::gray));
    picture.held = true;
    m_service->onPath("/defalut/p/late.png", picture);
    const QString materialUrl = m_service->url("/pics/m20.png");
    QFile::remove(PhotoManager::cachePathForUrl(materialUrl));
    FakeMakerService::Reply material = FakeMakerService::text(VomixTest::encodedPicture(64, 64, Qt::red));
    material.held = true;
    m_service->onPath("/pics/m20.png", material);
    BomLogic::setBomMap({{"20", QVariantMap{{"id", 20}, {"file_url", materialUrl}, {"name", "m20"}}}});

    m_view = new OrderView;
    m_view->resize(1000, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    const QVariantList areas{CompositionFixture::record("门", CompositionFixture::box(0.1, 0.1, 0.9, 0.9))};
    // Plays the part of the customer window. With m_view as the context, the connection ends
    // together with the view.
    connect(m_view, &OrderView::sDownloading, m_view, [this, areas](int progress) {
        if (progress == 100)
            m_view->loadGridStyleAreas(areas);
    });
    const QString pictureUrl = m_service->url("/defalut/p/late.png");
    m_view->loadPicture("t/late.png", "p/late.png");
    // The picture is under way before the areas are first built, here still over the thumbnail.
    QVERIFY(m_service->waitForHeld(1));
    m_view->loadGridStyleAreas(areas);

    QSignalSpy downloading(m_view, &OrderView::sDownloading);
    QSignalSpy arrived(DownloadManager::getInstance(), &DownloadManager::downloadFinished);
    // Stays -1 if the pool never reports the picture, which tells that case from 0, reported but
    // not yet taken in.
    int takenDuringWait = -1;
    // Set up before changeBom(), which does not return until the material is there; this runs
    // inside that wait. It lets the picture go, waits for the pool to report it, counts what the
    // view has taken in, and then releases the material so that changeBom() can end.
    m_service->whenHeld("/pics/m20.png", this, [this, &downloading, &arrived, &takenDuringWait] {
        m_service->release("/defalut/p/late.png");
        // the download pool reports the picture to the view
        if (arrived.wait())
            takenDuringWait = downloading.count(QVariantList({100, m_service->url("/defalut/p/late.png")}));
        m_service->release("/pics/m20.png");
    });
    m_view->setBomAttrName("门");
    m_view->changeBom(20);
    QCOMPARE(takenDuringWait, 0);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.first().first().toString(), pictureUrl);

    // Once the wait is over the view takes the picture in from the event loop, hence the retries.
    QTRY_VERIFY(downloading.contains(QVariantList({100, pictureUrl})));
    QTRY_COMPARE(m_view->fullPicture().size(), QSize(400, 200));
    const QList<ProductItem *> doors = CompositionFixture::named(m_view, "门");
    // The rebuilt areas replace the earlier ones; a second door would mean they had been added to
    // them.
    QCOMPARE(doors.size(), 1);
    // the areas made anew over the picture carry no material yet
    QCOMPARE(doors.first()->appliedBomId(), 0);
}

VOMIX_TEST_MAIN(TestOrderView)
#include "tst_orderview.moc"
