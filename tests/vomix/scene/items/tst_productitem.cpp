/*
 * Drives ProductItem without a view and judges it by its signals, its state and single pixels of
 * the rendered picture. initTestCase() puts two test pictures into the disk cache and a catalogue
 * entry under key 7, so tests ask for a material by key with applyBom() or by record with
 * applyBomMap(). Rendering runs on the thread pool: a test makes its request, waits with settled()
 * or a signal spy, and only then reads renderedImage(). The command time-out and the fake
 * service's replies are shared by all tests, so init() sets both back.
 */
#include "testmain.h"

#include "bomlogic.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "heldpicturefile.h"
#include "photomanager.h"
#include "productitem.h"
#include "propertydlg.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QThreadPool>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

using Points = QList<QPointF>;

// Areas of the composition editor's product picture: outline geometry and
// hit tests, materials fitted by display mode, mirrors and turns, the
// background cut-out, the property dialog and the kind-5 bar.
class TestProductItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fourUprightCornersMakeItRectangular_data();
    void fourUprightCornersMakeItRectangular();
    void pressNearTwoPointsPicksTheEarlier();
    void itemWithoutPointsDoesNothing();
    void stretchFitsAnUprightRectangle();
    void slantedQuadrilateralIsWarped_data();
    void slantedQuadrilateralIsWarped();
    void mirrorTogglesAndTurnsComeBack();
    void underAndLayerSetTheStacking();
    void replacingMaterialCutsTheBackgroundOnce();
    void barKeepsTheBackgroundWhole();
    void missingPictureDownloadEndsAtTheTimeLimit();
    void acceptedEditorRenamesWithTheOldName();
    void rejectedEditorKeepsTheNameButNotTheChanges();
    void barPaintsItsTextureAlongTheBar();
    void laterRequestWinsAndEveryRenderReports();
    void clearedOrDeletedWhileRendering();
    void unreadablePictureKeepsTheOldMaterial();
    void materialIsReadOffTheGuiThread();
    void waitForRendersEndsAfterTheCommandTimeout();

private:
    static void cache(const QString &url, const QImage &image);
    static QImage marked(int w, int h);
    static QVariantMap record(const QString &url, const QString &replace = "0", const QString &under = "0");
    static ProductItem *item(const Points &points, int kind = 0);
    // Renders run on the pool: true once the item has none left.
    static bool settled(ProductItem *area);

    FakeMakerService *m_service = nullptr;
};

// Upright is 100 x 50 with its corner at (10, 10). Slanted is a parallelogram: its top side is
// shifted 40 to the right of its bottom side, so it fills a box of 140 x 80.
static const Points Upright{ { 10, 10 }, { 110, 10 }, { 110, 60 }, { 10, 60 } };
static const Points Slanted{ { 40, 0 }, { 140, 0 }, { 100, 80 }, { 0, 80 } };

void TestProductItem::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-productitem");
    // These addresses name no host to download from, so the pictures have to be in the cache
    // before a test asks for them.
    cache("http:/mat/marked.png", marked(100, 100));
    QImage halves(40, 40, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x)
            halves.setPixelColor(x, y, Qt::blue);
    cache("http:/mat/halves.png", halves);
    QVariantMap catalogue;
    catalogue.insert("7", record("http:/mat/marked.png"));
    BomLogic::setBomMap(catalogue);
}

void TestProductItem::init()
{
    // Undoes the 300 ms limit of the time-out tests, even when one of them failed half-way and
    // returned early.
    VNetwork::setCommandTimeout(30000);
    m_service->clearReplies();
}

void TestProductItem::cache(const QString &url, const QImage &image)
{
    // A failing QVERIFY returns from this helper alone: the test is marked as failed, but the
    // caller carries on. PNG keeps colours exactly, which the pixel checks rely on.
    QVERIFY(image.save(PhotoManager::cachePathForUrl(url), "PNG"));
}

// Red, with a green mark in the top-left fifth.
QImage TestProductItem::marked(int w, int h)
{
    // For 100 x 100 the mark covers 20 x 20. As it sits in one corner, a mirrored or turned
    // picture is told apart by the corner that is green.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < h / 5; ++y)
        for (int x = 0; x < w / 5; ++x)
            image.setPixelColor(x, y, Qt::green);
    return image;
}

QVariantMap TestProductItem::record(const QString &url, const QString &replace, const QString &under)
{
    return QVariantMap{ { "file_url", url }, { "is_replace", replace }, { "is_under", under } };
}

ProductItem *TestProductItem::item(const Points &points, int kind)
{
    // The item joins no scene and gets no parent, so the caller must delete it; the tests hold it
    // in a QScopedPointer.
    return new ProductItem(QRectF(0, 0, 400, 300), points, "门", "5", kind, 0.0);
}

bool TestProductItem::settled(ProductItem *area)
{
    // qWaitFor keeps the event loop running while it polls, so results sent back to this thread
    // can be taken in. It gives up after 10 seconds.
    return QTest::qWaitFor([area]() { return !area->isRendering(); }, 10000);
}

void TestProductItem::fourUprightCornersMakeItRectangular_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("ellipse");
    QTest::addColumn<bool>("rectangular");
    QTest::newRow("clockwise from top-left") << Upright << false << true;
    // The same rectangle begun at another corner: the test must not depend on which corner comes
    // first.
    QTest::newRow("clockwise from bottom-right") << Points{ Upright[2], Upright[3], Upright[0], Upright[1] } << false
                                                 << true;
    QTest::newRow("ellipse") << Upright << true << false;
    QTest::newRow("slanted") << Slanted << false << false;
}

void TestProductItem::fourUprightCornersMakeItRectangular()
{
    QFETCH(Points, points);
    QFETCH(bool, ellipse);
    QFETCH(bool, rectangular);
    QScopedPointer<ProductItem> area(item(points));
    area->setEllipse(ellipse);
    QCOMPARE(area->isRectangular(), rectangular);
    QVERIFY(area->isClosed());
    // The same points with "-1" in place of "5" give an outline that is not closed.
    QScopedPointer<ProductItem> open(new ProductItem(QRectF(0, 0, 400, 300), points, "x", "-1", 0, 0.0));
    QVERIFY(!open->isClosed());
}

void TestProductItem::pressNearTwoPointsPicksTheEarlier()
{
    QScopedPointer<ProductItem> area(item({ { 0, 0 }, { 10, 0 }, { 100, 0 }, { 100, 100 } }));
    // (8, 5) is 9.4 away from point 0 and 5.4 from point 1, yet 0 is returned: the first point
    // within reach wins, not the nearest.
    QCOMPARE(area->pointIndexAt(QPointF(8, 5)), 0);
    QCOMPARE(area->activePointIndex(), 0);
    QCOMPARE(area->pointIndexAt(QPointF(98, 95)), 3);
    QCOMPARE(area->pointIndexAt(QPointF(50, 50)), -1);
    // The miss just before returned -1 but left the last point hit active.
    QCOMPARE(area->activePointIndex(), 3);
    QCOMPARE(area->pointIndexAt(QPointF(120, 0)), -1); // 20 away is not near
}

void TestProductItem::itemWithoutPointsDoesNothing()
{
    // Without points there is no first corner or bounding box to work from, so each call below has
    // to cope with an empty list. Reaching the end without a crash is most of the test.
    QScopedPointer<ProductItem> area(item(Points()));
    area->setEdited(true);
    area->closeOutline();
    area->moveByOffset(3, 4);
    area->dragHandle(QPointF(5, 5));
    area->setEllipse(false);
    QVERIFY(!area->outlineContains(QPointF(1, 1)));
    QCOMPARE(area->activePoint(), QPointF(0, 0));
    area->applyBom(7, 4);
    QImage canvas(50, 50, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    area->paint(&painter, nullptr, nullptr);
}

void TestProductItem::stretchFitsAnUprightRectangle()
{
    QScopedPointer<ProductItem> area(item(Upright));
    area->setPictureType(0);
    // The spy has to exist before the request, or a quick report could be missed.
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    area->applyBom(7, 4);
    // wait() counts only signals that arrive while it waits, so this also shows that the report
    // comes after applyBom() has returned.
    QVERIFY(over.wait(10000));
    QCOMPARE(over.count(), 1);
    QCOMPARE(area->bomKey(), 7);
    // the outline grown by one on every side, plus one
    QCOMPARE(area->renderedImage().size(), QSize(103, 53));
    QCOMPARE(area->renderedImage().pixelColor(3, 3), QColor(Qt::green));
}

void TestProductItem::slantedQuadrilateralIsWarped_data()
{
    QTest::addColumn<Points>("points");
    // Starting at 1, for instance, gives corners 1, 2, 3, 0. The outline is the same, so the
    // picture must come out the same way up in all four rows.
    for (int first = 0; first < 4; ++first) {
        Points turned;
        for (int i = 0; i < 4; ++i)
            turned << Slanted[(first + i) % 4];
        QTest::addRow("first corner %d", first) << turned;
    }
}

void TestProductItem::slantedQuadrilateralIsWarped()
{
    QFETCH(Points, points);
    QScopedPointer<ProductItem> area(item(points));
    area->setPictureType(0);
    area->applyBom(7, 4);
    QVERIFY(settled(area.data()));
    const QImage rendered = area->renderedImage();
    QVERIFY(qAbs(rendered.width() - 140) <= 1 && qAbs(rendered.height() - 80) <= 1);
    // At row 5 the left side of the outline is at x = 40 - 2.5 = 37.5. Pixel 48 is about a tenth
    // of the way across and so in the mark's fifth; pixel 5 is outside the outline and stays
    // transparent.
    QCOMPARE(rendered.pixelColor(48, 5), QColor(Qt::green));
    QCOMPARE(rendered.pixelColor(5, 5).alpha(), 0);
}

void TestProductItem::mirrorTogglesAndTurnsComeBack()
{
    QScopedPointer<ProductItem> area(item(Upright));
    area->setPictureType(2); // unchanged size: the mark shows where the picture went
    area->applyBom(7, 4);
    // An argument of -1 flips the mirror state; further down 2 switches it on and 0 switches it
    // off.
    area->horiChange(-1);
    QVERIFY(area->horiState());
    QVERIFY(settled(area.data()));
    // The picture is 103 wide, so the mark 20 wide at its left edge moves to the right edge when
    // mirrored and covers pixel 97.
    QCOMPARE(area->renderedImage().pixelColor(97, 3), QColor(Qt::green));
    area->horiChange(-1);
    QVERIFY(!area->horiState());
    QVERIFY(settled(area.data()));
    QCOMPARE(area->renderedImage().pixelColor(3, 3), QColor(Qt::green));
    area->horiChange(2);
    QVERIFY(area->horiState());
    area->horiChange(0);
    QVERIFY(settled(area.data()));

    // Created once the mirror renders have settled, so it counts the four turns alone.
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    area->doRotate();
    QVERIFY(settled(area.data()));
    // One turn takes the mark from the top-left to the top-right corner, that is, clockwise.
    QCOMPARE(area->renderedImage().pixelColor(97, 3), QColor(Qt::green));
    area->doRotate();
    area->doRotate();
    area->doRotate();
    QCOMPARE(area->rotation(), 0);
    QVERIFY(settled(area.data()));
    // The last three turns were asked for without waiting in between, and still each one has its
    // own report.
    QCOMPARE(over.count(), 4);
    QCOMPARE(area->renderedImage().pixelColor(3, 3), QColor(Qt::green));

    area->doClear();
    QVERIFY(!area->hasImage());
    QVERIFY(area->isCleared());
    area->resetMaterial();
    // After a reset the source picture is gone too and the key is back at 0, so no later flip or
    // turn has a material to render.
    QVERIFY(area->sourceImage().isNull());
    QCOMPARE(area->bomKey(), 0);
}

void TestProductItem::underAndLayerSetTheStacking()
{
    QScopedPointer<ProductItem> area(item(Upright));
    area->applyBomMap(record("http:/mat/marked.png", "0", "1"), 4);
    // With "is_under" set and no layer given, the item goes to -100. A layer set by hand wins over
    // the flag, as the second round shows.
    QCOMPARE(area->zValue(), -100.0);
    area->setLayer(3);
    area->applyBomMap(record("http:/mat/marked.png", "0", "1"), 4);
    QCOMPARE(area->zValue(), 3.0);
}

void TestProductItem::replacingMaterialCutsTheBackgroundOnce()
{
    QImage back(400, 300, QImage::Format_ARGB32);
    back.fill(Qt::gray);
    // Declared before the item that is given its address, so it is destroyed after it.
    QGraphicsPixmapItem background(QPixmap::fromImage(back));
    QScopedPointer<ProductItem> area(item(Upright));
    area->setBackgroundItem(&background);
    QSignalSpy changed(area.data(), &ProductItem::sBackChange);
    area->applyBomMap(record("http:/mat/marked.png", "1"), 4);
    area->applyBomMap(record("http:/mat/marked.png", "1"), 4);
    // The second application finds the background already replaced and neither cuts nor reports
    // again.
    QCOMPARE(changed.count(), 1);
    QVERIFY(area->isBackgroundReplaced());
    QImage cut = background.pixmap().toImage();
    // (60, 35) is the middle of the outline, (200, 200) is well outside it: the cut follows the
    // outline and spares the rest.
    QCOMPARE(cut.pixelColor(60, 35).alpha(), 0);
    QCOMPARE(cut.pixelColor(200, 200), QColor(Qt::gray));

    // after a reset the next material cuts again
    background.setPixmap(QPixmap::fromImage(back));
    // The whole grey picture put back above closes the old hole, so transparency at (60, 35) can
    // only come from a new cut.
    area->resetMaterial();
    area->applyBomMap(record("http:/mat/marked.png", "1"), 4);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(background.pixmap().toImage().pixelColor(60, 35).alpha(), 0);
}

void TestProductItem::barKeepsTheBackgroundWhole()
{
    QImage back(400, 300, QImage::Format_ARGB32);
    back.fill(Qt::gray);
    QGraphicsPixmapItem background(QPixmap::fromImage(back));
    QScopedPointer<ProductItem> bar(new ProductItem(QRectF(0, 0, 400, 300), Upright, "bar", QString(), 5, 2.0));
    bar->setBackgroundItem(&background);
    QSignalSpy changed(bar.data(), &ProductItem::sBackChange);
    bar->applyBomMap(record("http:/mat/marked.png", "1"), 1);
    QCOMPARE(changed.count(), 1);
    // A kind-5 item reports the change like the others but leaves the background's pixels alone,
    // although the record asks for replacement.
    QCOMPARE(background.pixmap().toImage().pixelColor(60, 35), QColor(Qt::gray));
}

void TestProductItem::missingPictureDownloadEndsAtTheTimeLimit()
{
    // A process's first download also sets up Qt's network access (its
    // plugins and proxy lookup): several times the time a request takes,
    // enough on a loaded machine to use up the short limit below before the
    // request is sent. A served picture pays for that first.
    FakeMakerService::Reply served;
    served.body = VomixTest::encodedPicture(20, 20, Qt::blue);
    served.contentType = "image/png";
    m_service->onPath("/pics/", served);
    const QString servedUrl = m_service->url("/pics/served.png");
    // A file left in the cache by an earlier run would answer the request without any download.
    QFile::remove(PhotoManager::cachePathForUrl(servedUrl));
    QScopedPointer<ProductItem> first(item(Upright));
    first->applyBomMap(record(servedUrl), 4);
    QVERIFY(settled(first.data()));
    QVERIFY(first->hasImage());
    // Forgets the warm-up's request, so that the count at the end speaks for the hanging one
    // alone.
    m_service->clearRequests();

    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onPath("/slow/", hang);
    // Lowered only now, so the warm-up download still had the full time.
    VNetwork::setCommandTimeout(300);
    const QString url = m_service->url("/slow/never.png");
    QFile::remove(PhotoManager::cachePathForUrl(url));
    QScopedPointer<ProductItem> area(item(Upright));
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    area->applyBomMap(record(url), 4);
    // Checked without running the event loop: the wait for the download happens inside
    // applyBomMap(), which has already reported the failure when it returns.
    QCOMPARE(over.count(), 1);
    QVERIFY(!area->hasImage());
    QCOMPARE(m_service->requestCount() > 0, true);
}

void TestProductItem::acceptedEditorRenamesWithTheOldName()
{
    QScopedPointer<ProductItem> area(item(Upright));
    QSignalSpy renamed(area.data(), &ProductItem::sChangeName);
    DialogAnswerer answerer;
    // The answer is set up beforehand because showEditor() returns only once its dialog has been
    // closed.
    answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QComboBox *>("lnName")->setCurrentText("把手");
        // Queued, so the dialog closes after this function has finished with it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QCOMPARE(area->showEditor(), QString("把手"));
    QCOMPARE(area->name(), QString("把手"));
    QCOMPARE(renamed.count(), 1);
    // The signal's first argument is the old name, under which a listener still knows the item;
    // the new one is read from name().
    QCOMPARE(renamed.first().first().toString(), QString("门"));
}

void TestProductItem::rejectedEditorKeepsTheNameButNotTheChanges()
{
    QScopedPointer<ProductItem> area(item(Upright));
    area->applyBom(7, 4);
    QSignalSpy renamed(area.data(), &ProductItem::sChangeName);
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        auto *property = static_cast<PropertyDlg *>(dialog);
        property->findChild<QComboBox *>("lnName")->setCurrentText("锁");
        property->findChild<QComboBox *>("cbType")->setCurrentIndex(3);
        // Type, mirror and turn act on the item while the dialog is open. Rejecting it drops the
        // typed name, but these three stay as they were set.
        property->setHorizontal(true);
        emit property->rotate();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    QCOMPARE(area->showEditor(), QString("门"));
    QCOMPARE(renamed.count(), 0);
    QCOMPARE(area->pictureType(), 3);
    QVERIFY(area->horiState());
    QCOMPARE(area->rotation(), 1);
}

void TestProductItem::barPaintsItsTextureAlongTheBar()
{
    QScopedPointer<ProductItem> bar(new ProductItem(QRectF(0, 0, 400, 300),
                                                    { { 50, 10 }, { 70, 10 }, { 70, 200 }, { 50, 200 } }, "bar",
                                                    QString(), 5, 0.0));
    bar->applyBomMap(record("http:/mat/halves.png"), 1);
    QVERIFY(settled(bar.data()));
    QVERIFY(bar->hasImage());
    QImage canvas(200, 250, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    bar->paint(&painter, nullptr, nullptr);
    // Ends painting before the canvas is read pixel by pixel.
    painter.end();
    // red left half, blue right half, the whole length of the bar
    for (int y : { 20, 100, 190 }) {
        // The bar runs from x = 50 to 70 with its middle at 60, so 54 and 66 lie well inside the
        // two halves, away from blended edges.
        QCOMPARE(canvas.pixelColor(54, y), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(66, y), QColor(Qt::blue));
    }
    QCOMPARE(canvas.pixelColor(45, 100).alpha(), 0);
    // The bar ends at y = 200, and 220 is beyond it: the texture must not run on past the outline.
    QCOMPARE(canvas.pixelColor(60, 220).alpha(), 0);
}


void TestProductItem::laterRequestWinsAndEveryRenderReports()
{
    QScopedPointer<ProductItem> area(item(Upright));
    area->setPictureType(2);
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    // three requests before any picture is in: the scene's counter expects
    // one report each, and the picture shown is the last state asked for
    area->applyBom(7, 4);
    area->horiChange(-1);
    area->horiChange(-1);
    // Three flips from unmirrored give on, off, on, so the last state asked for is mirrored.
    area->horiChange(-1);
    QVERIFY(area->isRendering());
    QVERIFY(settled(area.data()));
    // One material and three flips make four reports, although only the last state has to be
    // shown. A missing report would leave a counter that waits for them short.
    QCOMPARE(over.count(), 4);
    QVERIFY(area->horiState());
    QCOMPARE(area->renderedImage().pixelColor(97, 3), QColor(Qt::green));
    QVERIFY(area->renderedImage().pixelColor(3, 3) != QColor(Qt::green));
}

void TestProductItem::clearedOrDeletedWhileRendering()
{
    QScopedPointer<ProductItem> area(item(Upright));
    area->applyBom(7, 4);
    // The render is already under way, so its result arrives after the clearing and must be
    // dropped instead of bringing the picture back.
    area->doClear();
    QVERIFY(settled(area.data()));
    QVERIFY(!area->hasImage());

    area->applyBom(7, 4);
    area->resetMaterial();
    QVERIFY(settled(area.data()));
    QVERIFY(!area->hasImage());

    // the render works on copies: the item may go while it runs
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    area->applyBom(7, 4);
    area.reset();
    // Lets the render finish without its item; processEvents() then delivers whatever it has
    // posted, and none of that may turn into a signal.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(over.count(), 0);
}

void TestProductItem::unreadablePictureKeepsTheOldMaterial()
{
    // Written to the cache path of the address, so the item finds a file there but cannot decode
    // it.
    QFile broken(PhotoManager::cachePathForUrl("http:/mat/broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    QScopedPointer<ProductItem> area(item(Upright));
    area->setPictureType(2);
    area->applyBom(7, 4);
    QVERIFY(settled(area.data()));
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    area->applyBomMap(record("http:/mat/broken.png"), 4);
    QVERIFY(settled(area.data()));
    // A picture that cannot be read is reported like a finished one, so whoever counts reports
    // does not wait for ever.
    QCOMPARE(over.count(), 1);
    QCOMPARE(area->renderedImage().pixelColor(3, 3), QColor(Qt::green));
    // the next flip renders the material still in place
    area->horiChange(-1);
    QVERIFY(settled(area.data()));
    // The mark has moved to the right, so the source picture was kept as well and not only its
    // last rendering.
    QCOMPARE(area->renderedImage().pixelColor(97, 3), QColor(Qt::green));
}

void TestProductItem::materialIsReadOffTheGuiThread()
{
    VomixTest::HeldPictureFile held(PhotoManager::cachePathForUrl("http:/mat/held.png"),
                                    VomixTest::encodedPicture(40, 40, Qt::blue));
    QVERIFY(held.isValid());
    QScopedPointer<ProductItem> area(item(Upright));
    area->setPictureType(2);
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    // Were the file read on this thread, this call would wait for a picture that is released only
    // after it returns.
    area->applyBomMap(record("http:/mat/held.png"), 4);
    // the picture is still on its way: this thread was not kept waiting for it
    held.release();
    QVERIFY(settled(area.data()));
    QVERIFY(held.releasedInTime());
    QCOMPARE(over.count(), 1);
    QCOMPARE(area->renderedImage().pixelColor(20, 20), QColor(Qt::blue));
}

// A caller that paints now takes in what has rendered; a picture that does
// not come keeps it waiting a command's time-out, not for ever.
void TestProductItem::waitForRendersEndsAfterTheCommandTimeout()
{
    VomixTest::HeldPictureFile held(PhotoManager::cachePathForUrl("http:/mat/late.png"),
                                    VomixTest::encodedPicture(40, 40, Qt::blue), 30000);
    QVERIFY(held.isValid());
    QScopedPointer<ProductItem> area(item(Upright));
    area->setPictureType(2);
    area->applyBomMap(record("http:/mat/late.png"), 4);
    // Waits until a reader is held up by the file, so the short wait below meets a render that is
    // truly stuck.
    QTRY_VERIFY(VomixTest::HeldPictureFile::readerWaiting());
    VNetwork::setCommandTimeout(300);
    const bool taken = area->waitForRenders();
    // Restored before the checks, as the rest of the test needs the normal limit again.
    VNetwork::setCommandTimeout(30000);
    QVERIFY(!taken);
    // Giving up the wait does not cancel the render: it is still running, and its picture is taken
    // in normally once the file is released.
    QVERIFY(area->isRendering());

    held.release();
    QTRY_VERIFY(held.releasedInTime());
    QVERIFY(settled(area.data()));
    QCOMPARE(area->renderedImage().pixelColor(20, 20), QColor(Qt::blue));

    // a render that ends in time is in when the wait returns
    QSignalSpy over(area.data(), &ProductItem::sChangeOver);
    // The type is already 2; asking for it again still starts a new render, now from a material
    // that is at hand.
    area->typeChange(2);
    QVERIFY(area->isRendering());
    QVERIFY(area->waitForRenders());
    QVERIFY(!area->isRendering());
    // The result has been taken in and reported inside waitForRenders() itself, without the test
    // running the event loop.
    QCOMPARE(over.count(), 1);
}

VOMIX_TEST_MAIN(TestProductItem)
#include "tst_productitem.moc"
