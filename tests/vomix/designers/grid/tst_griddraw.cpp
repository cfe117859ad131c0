/*
 * Checks single grid items: how they are made, read, written, pasted, drawn, dragged, turned and
 * painted. Points are fractions of the canvas, and the pixel figures follow from kCanvas. Painting
 * an item that has a part goes from its bomId to the part record, from there to the picture's
 * address and then to a request; here the records come from m_parts and the pictures from a
 * FakeMakerService, and both steps are counted. init() empties them along with the shared state,
 * so a test must put its record and picture in place before it paints.
 */
#include "testmain.h"

#include "button.h"
#include "changelist.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "griddrawellipse.h"
#include "griddrawgroup.h"
#include "griddrawhorgrid.h"
#include "griddrawmask.h"
#include "griddrawpolygon.h"
#include "griddrawrect.h"
#include "griddrawtangrid.h"
#include "griddrawvergrid.h"
#include "gridstyle.h"
#include "propertydlg.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QPainter>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Twice as wide as high, so a pixel is 0.001 across but 0.002 down, and code that mixes up the two
// directions gives a wrong figure.
const QRect kCanvas(0, 0, 1000, 500);

QPointF fraction(double x, double y)
{
    return QPointF(x / kCanvas.width(), y / kCanvas.height());
}

// Four corners given in pixels of the 1000 x 500 canvas.
QList<QPointF> corners(const QList<QPointF> &pixels)
{
    QList<QPointF> points;
    for (const QPointF &p : pixels)
        points << fraction(p.x(), p.y());
    return points;
}

QSizeF pixelSize(const GridDraw &item)
{
    const QRectF box = item.boundingRect();
    return QSizeF(box.width() * kCanvas.width(), box.height() * kCanvas.height());
}

QPointF pixelCentre(const GridDraw &item)
{
    const QRectF box = item.boundingRect();
    return QPointF(box.center().x() * kCanvas.width(), box.center().y() * kCanvas.height());
}

bool near(const QPointF &a, const QPointF &b, double tolerance = 1e-6)
{
    return qAbs(a.x() - b.x()) < tolerance && qAbs(a.y() - b.y()) < tolerance;
}

template <typename T>
T *held(T *item)
{
    // Takes the first reference of a new item, so that the release() at the end of the test is the
    // one that frees it.
    item->addRef();
    return item;
}

} // namespace

// The grid-bar items: codes, outlines, maps, clipboard, four-corner items,
// frames, masks, bars and their part pictures.
class TestGridDraw : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void createItemMakesTheKnownCodes_data();
    void createItemMakesTheKnownCodes();
    void outlineReading_data();
    void outlineReading();
    void itemMapIsClampedIntoItsFrame();
    void pastesLandTenPixelsFurtherEachTime();
    void pasteKeepsTheKindAndItsProperties_data();
    void pasteKeepsTheKindAndItsProperties();
    void priorityNumbersNames();
    void unchangedPropertiesRecordNothing();
    void propertiesComeFromTheAreaDialog();
    void polygonClosesOnItsFirstVertex();

    void rectangleDrawnEitherWayHasTheSameCorners();
    void cornerDragKeepsTheAspect();
    void slantedRectangleOffersOnlyStraightening();
    void quarterTurnKeepsTheCentre();
    void lockedFrameIsNotHit();
    void maskHasNoProperties();
    void rectanglePaintsItsPartInsideItsOutline();
    void missingPartRecordIsLookedUpOnce();
    void emptyPictureAddressSendsNothing();

    void horizontalBarGeometry();
    void barWidthIsStoredRelativeToTheFrame();
    void barEndDragStaysLevel();
    void texturedBarShowsItsPartAlongTheBar();
    void slantedBarAsksForItsWidthInPixels();

private:
    void servePart(const QString &path, const QColor &colour);

    FakeMakerService *m_service = nullptr;
    int m_lookups = 0;
    QMap<int, QVariantMap> m_parts;
};

void TestGridDraw::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-grid");
    // Both connections are pointed at the fake service before a test can send anything.
    // servePart() uses the same /defalut/ prefix, so the two have to change together.
    for (const char *key : {"defalut", "app-dolmu"})
        VNetwork::getInstance(key)->setServerUrl(m_service->url(QStringLiteral("/%1/index.php?").arg(key)));
    GridDraw::setPartRecordLookup([this](int id) {
        ++m_lookups;
        return m_parts.value(id);
    });
}

void TestGridDraw::init()
{
    GridStyle::resetSharedState();
    discardUndoRecord();
    m_service->clearReplies();
    m_service->clearRequests();
    m_lookups = 0;
    m_parts.clear();
}

void TestGridDraw::servePart(const QString &path, const QColor &colour)
{
    // One colour, so a test can tell from a single pixel whether the picture was painted. A
    // fetched file is not asked for again, so tests that count requests need a picture name of
    // their own.
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(40, 20, colour));
    picture.contentType = "image/png";
    m_service->onPath(QStringLiteral("/defalut/") + path, picture);
}

void TestGridDraw::createItemMakesTheKnownCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("made");
    for (int code = -1; code <= 11; ++code)
        QTest::addRow("%d", code) << code << ((code >= 1 && code <= 5) || (code >= 7 && code <= 10));
}

void TestGridDraw::createItemMakesTheKnownCodes()
{
    QFETCH(int, code);
    QFETCH(bool, made);
    GridDraw *item = createItem(code);
    QCOMPARE(item != nullptr, made);
    if (item) {
        QCOMPARE(item->typeEx(), code);
        QCOMPARE(item->refCount(), 0);
        delete item;
    }
}

void TestGridDraw::outlineReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    // The text is a row of x,y pairs divided by semicolons and ended by t. In the rows below the
    // lone x is skipped, and the pair after t is not read.
    QTest::newRow("end alone") << "t" << 0;
    QTest::newRow("a part that is no pair") << "0.5,0.5;x;0.2,0.3;t" << 2;
    QTest::newRow("stops at t") << "0.1,0.2;t;0.3,0.4;" << 1;
}

void TestGridDraw::outlineReading()
{
    QFETCH(QString, text);
    QFETCH(int, points);
    GridDrawPolygon item;
    item.fromMap({{"name", "p"}, {"select_area", text}});
    QCOMPARE(item.points().size(), points);
}

void TestGridDraw::itemMapIsClampedIntoItsFrame()
{
    GridDrawPolygon item;
    item.setPoints({QPointF(0.25, 0.75)});
    // x is (0.25 - 0.5) / 0.5 = -0.5 and is raised to 0; y is (0.75 - 0.5) / 0.5 = 0.5.
    const QVariantMap map = item.toMap(QRectF(0.5, 0.5, 0.5, 0.5));
    QCOMPARE(map.value("select_area").toString(), QString("0.000000,0.500000;t"));
    QCOMPARE(map.value("typeEx").toInt(), 3);
}

void TestGridDraw::pastesLandTenPixelsFurtherEachTime()
{
    GridDrawEllipse source;
    source.setPoints({fraction(100, 100), fraction(200, 150)});
    copyItems({&source});
    QVERIFY(!clipboardEmpty());
    for (int paste = 1; paste <= 2; ++paste) {
        const QList<GridDraw *> pasted = pasteItems(kCanvas);
        QCOMPARE(pasted.size(), 1);
        QCOMPARE(pasted.first()->typeEx(), 2);
        // The shift counts the pastes since the last copy: 100 becomes 110, then 120, and copying
        // again starts over at 110. It is in canvas pixels, so pasteItems() needs the canvas.
        QVERIFY(near(pasted.first()->point(0), fraction(100 + 10 * paste, 100 + 10 * paste)));
        QCOMPARE(pasted.first()->id(), 0);
        qDeleteAll(pasted);
    }
    copyItems({&source});
    const QList<GridDraw *> again = pasteItems(kCanvas);
    QVERIFY(near(again.first()->point(0), fraction(110, 110)));
    qDeleteAll(again);
}

void TestGridDraw::pasteKeepsTheKindAndItsProperties_data()
{
    QTest::addColumn<int>("typeEx");
    QTest::addColumn<QList<QPointF>>("pixels");
    // a slanted bar without its part's picture paints nothing to compare
    QTest::addColumn<bool>("paints");
    const QList<QPointF> quad{{100, 100}, {300, 100}, {300, 200}, {100, 200}};
    QTest::newRow("pane") << 1 << quad << true;
    QTest::newRow("ellipse") << 2 << QList<QPointF>{{100, 100}, {300, 200}} << true;
    // four right angles: still a polygon once pasted
    QTest::newRow("polygon") << 3 << quad << true;
    QTest::newRow("mask") << 4 << QList<QPointF>{{100, 100}, {300, 120}, {200, 260}} << true;
    QTest::newRow("polyline bar") << 5 << QList<QPointF>{{100, 100}, {300, 100}, {300, 110}, {100, 110}} << true;
    QTest::newRow("group frame") << 7 << quad << true;
    // Straight bars are stored as the two ends of their centre line, the thickness coming from
    // gridWidth; the slanted bar has its four corners.
    QTest::newRow("horizontal bar") << 8 << QList<QPointF>{{100, 150}, {400, 150}} << true;
    QTest::newRow("vertical bar") << 9 << QList<QPointF>{{200, 50}, {200, 350}} << true;
    QTest::newRow("slanted bar") << 10 << QList<QPointF>{{100, 100}, {120, 100}, {320, 300}, {300, 300}} << false;
}

void TestGridDraw::pasteKeepsTheKindAndItsProperties()
{
    QFETCH(int, typeEx);
    QFETCH(QList<QPointF>, pixels);
    QFETCH(bool, paints);
    GridDraw *source = createItem(typeEx);
    QVERIFY(source);
    // as a finished item is: a polygon closed
    QVERIFY(source->fromMap({{"select_area", GridDraw::outlineText(corners(pixels))}}));
    // A property newly added to the items has to be set here and read in the map below, or its
    // loss in a paste goes unnoticed.
    source->setName(QStringLiteral("左上格"));
    source->setType(2);
    source->setBomId(7);
    source->setGridWidth(0.02);
    source->setLineEnds(2, 3);
    source->setSetsIndex(2);
    source->setRotation(30);
    source->setHorizontal(true);
    source->setPriority(-3);
    // Puts the properties in one map so that a single comparison covers them. The menu is included
    // because its commands depend on the item's shape too, as they do for a turned rectangle.
    auto properties = [](GridDraw *item) {
        QList<int> codes;
        item->menuCommands(kCanvas.width(), kCanvas.height(), codes);
        QVariantList menu;
        for (int code : codes)
            menu << code;
        return QVariantMap{{"typeEx", item->typeEx()},       {"name", item->name()},
                           {"type", item->type()},           {"bomId", item->bomId()},
                           {"gridWidth", item->gridWidth()}, {"lineEnd1", item->lineEnd1()},
                           {"lineEnd2", item->lineEnd2()},   {"setsIndex", item->setsIndex()},
                           {"rotation", item->rotation()},   {"horizontal", item->isHorizontal()},
                           {"vertical", item->isVertical()}, {"priority", item->priority()},
                           {"ellipse", item->isEllipse()},   {"menu", menu}};
    };
    copyItems({source});
    QList<GridDraw *> pasted = pasteItems(kCanvas);
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(properties(pasted.first()), properties(source));
    QCOMPARE(pasted.first()->points().size(), pixels.size());
    for (int i = 0; i < pixels.size(); ++i)
        QVERIFY(near(pasted.first()->point(i), fraction(pixels.at(i).x() + 10, pixels.at(i).y() + 10)));
    qDeleteAll(pasted);

    // without a part the paste paints as the original does, 10 pixels on
    source->setBomId(0);
    copyItems({source});
    pasted = pasteItems(kCanvas);
    auto painted = [](GridDraw *item, const QRect &canvas) {
        QImage image(kCanvas.size() + QSize(20, 20), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setBrush(Qt::gray);
        item->paint(&painter, canvas, false);
        painter.end();
        return image;
    };
    // The source on a canvas shifted by 10 pixels must look like the paste, whose points moved by
    // 10, on the canvas in place. The image is 20 pixels larger to leave room for the shift.
    const QImage original = painted(source, kCanvas.translated(10, 10));
    // Makes sure that the pictures can differ at all; two blank images would match whatever the
    // paste did.
    QCOMPARE(original != painted(source, kCanvas), paints);
    QCOMPARE(painted(pasted.first(), kCanvas), original);
    qDeleteAll(pasted);
    delete source;
}

void TestGridDraw::priorityNumbersNames()
{
    GridDrawRect a, b, again;
    a.setName("A");
    b.setName("B");
    again.setName("A");
    QMap<int, QString> names;
    // Numbers go down from 0, a new one for a name not met before: A gets 0, B gets -1, and the
    // second A takes the 0 of the first.
    a.registerPriority(names);
    b.registerPriority(names);
    again.registerPriority(names);
    QCOMPARE(a.priority(), 0);
    QCOMPARE(b.priority(), -1);
    QCOMPARE(again.priority(), 0);
    QCOMPARE(names, (QMap<int, QString>{{0, "A"}, {-1, "B"}}));
}

void TestGridDraw::unchangedPropertiesRecordNothing()
{
    auto *item = held(new GridDrawRect);
    item->setName("窗花");
    item->setType(4);
    const QString before = GridDraw::defaultName();
    QVERIFY(beginUndoRecord());
    item->applyProperties({{"name", "窗花"}, {"type", 4}, {"isHorizontal", false}, {"isVertical", false}, {"rotate", 0}});
    ChangeList *record = takeUndoRecord();
    QVERIFY(record->isEmpty());
    delete record;
    QCOMPARE(GridDraw::defaultName(), before);

    QVERIFY(beginUndoRecord());
    // Two values change, so two entries are recorded, and the new name becomes the default that
    // later items start with, bars included.
    item->applyProperties({{"name", "门芯"}, {"rotate", 1}});
    record = takeUndoRecord();
    QCOMPARE(record->size(), 2);
    QCOMPARE(GridDraw::defaultName(), QString("门芯"));
    QCOMPARE(GridDrawHorGrid().name(), QString("门芯"));
    // Newest first, as an undo goes: the state saved before the first change has to be the last
    // one put back.
    item->restoreState(record->at(1).value);
    item->restoreState(record->at(0).value);
    QCOMPARE(item->name(), QString("窗花"));
    QCOMPARE(item->rotation(), 0);
    delete record;
    item->release();
}

void TestGridDraw::propertiesComeFromTheAreaDialog()
{
    GridDrawRect rect;
    rect.setName("窗花");
    rect.setType(4);
    rect.setRotation(2);
    VomixTest::DialogAnswerer answerer;
    int shownAngle = -1;
    int shownType = -1;
    answerer.answerNext([&](QWidget *dialog) {
        auto *properties = qobject_cast<PropertyDlg *>(dialog);
        QVERIFY(properties);
        shownAngle = properties->angle();
        shownType = properties->type();
        dialog->findChild<QComboBox *>("lnName")->setCurrentText("门芯");
        auto *yes = dialog->findChild<Button *>("btnYes");
        QTest::mouseClick(yes, Qt::LeftButton, {}, yes->rect().center());
    });
    const QVariantMap map = rect.editProperties(nullptr);
    QCOMPARE(shownAngle, 2);
    QCOMPARE(shownType, 4);
    // The result uses the keys that applyProperties() takes. The name is the one entered in the
    // dialog; angle and type come back as they were.
    QCOMPARE(map.value("name").toString(), QString("门芯"));
    QCOMPARE(map.value("rotate").toInt(), 2);
    QCOMPARE(map.value("type").toInt(), 4);
    QVERIFY(map.contains("isHorizontal"));

    answerer.answerNext([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    QVERIFY(rect.editProperties(nullptr).isEmpty());
}

void TestGridDraw::polygonClosesOnItsFirstVertex()
{
    GridDrawPolygon polygon;
    // The first vertex goes in twice: the second copy is the one that setLastPoint() moves until
    // the next vertex is placed. After that, addPoint() answers whether the outline is now closed.
    polygon.appendPoint({0.1, 0.1});
    polygon.appendPoint({0.1, 0.1});
    polygon.setLastPoint({0.5, 0.1});
    QVERIFY(!polygon.addPoint({0.5, 0.1}));
    polygon.appendPoint({0.5, 0.1});
    QVERIFY(!polygon.addPoint({0.5, 0.5}));
    polygon.appendPoint({0.5, 0.5});
    QVERIFY(polygon.addPoint({0.1, 0.1}));
    QVERIFY(polygon.isClosed());
    // the first vertex gives way to the closing one
    QCOMPARE(polygon.points(), (QList<QPointF>{{0.5, 0.1}, {0.5, 0.5}, {0.1, 0.1}}));
    // 1 is the body, and point n answers n + 2. Pixel 400,100 is 0.4,0.2, inside the triangle;
    // 500,250 is 0.5,0.5, which is point 1 after closing, so 3.
    QCOMPARE(polygon.hitTest(kCanvas, QPoint(400, 100)), 1);
    QCOMPARE(polygon.hitTest(kCanvas, QPoint(500, 250)), 3);
    polygon.nudgeRight(3, kCanvas.size());
    QVERIFY(near(polygon.point(1), QPointF(0.501, 0.5)));
}

void TestGridDraw::rectangleDrawnEitherWayHasTheSameCorners()
{
    GridDrawRect forward, backward;
    // One is drawn from the top left, the other from the bottom right. Unlike a polygon, a
    // rectangle is finished by its second corner, and the two points become four, with the top
    // left at index 0 and the bottom right at index 2.
    for (auto pair : {qMakePair(&forward, qMakePair(fraction(100, 50), fraction(400, 300))),
                      qMakePair(&backward, qMakePair(fraction(400, 300), fraction(100, 50)))}) {
        pair.first->appendPoint(pair.second.first);
        pair.first->appendPoint(pair.second.first);
        pair.first->setLastPoint(pair.second.second);
        QVERIFY(pair.first->addPoint(pair.second.second));
    }
    QCOMPARE(forward.points().size(), 4);
    QCOMPARE(backward.points(), forward.points());
    QVERIFY(near(forward.point(0), fraction(100, 50)));
    QVERIFY(near(forward.point(2), fraction(400, 300)));
}

void TestGridDraw::cornerDragKeepsTheAspect()
{
    GridDrawRect rect;
    rect.setPoints(corners({{100, 100}, {200, 100}, {200, 150}, {100, 150}}));
    // drag() measures its distance from the saved points, so savePoints() comes before a new drag.
    rect.savePoints();
    // 6 is the bottom-right corner. Moving 50 to the right alone would give 150 x 50, which is no
    // longer 2 to 1; the smaller scale, 50 / 50 = 1, counts and the size stays.
    rect.drag(6, fraction(50, 0), kCanvas.size());
    QVERIFY(near(QPointF(pixelSize(rect).width(), pixelSize(rect).height()), QPointF(100, 50), 1e-6));
    QVERIFY(near(rect.point(0), fraction(100, 100)));

    // the top-left corner pulled outwards: the bottom-right stays
    rect.savePoints();
    // 2 is the top-left corner. The pull allows 200 / 100 = 2 across and 150 / 50 = 3 down; the
    // smaller 2 gives 200 x 100.
    rect.drag(2, fraction(-100, -100), kCanvas.size());
    QVERIFY(near(QPointF(pixelSize(rect).width(), pixelSize(rect).height()), QPointF(200, 100), 1e-6));
    QVERIFY(near(rect.point(2), fraction(200, 150)));
}

void TestGridDraw::slantedRectangleOffersOnlyStraightening()
{
    GridDrawRect rect;
    rect.setPoints(corners({{100, 100}, {200, 100}, {200, 150}, {100, 150}}));
    QList<int> codes;
    rect.menuCommands(1000, 500, codes);
    for (int code : {13, 14, 15, 16, 17, 25})
        QVERIFY(codes.contains(code));
    QVERIFY(!codes.contains(18));

    // Turning changes the menu: 13 to 17 go, and 18, the straightening command, appears.
    rect.rotate(30, 1000, 500);
    codes.clear();
    rect.menuCommands(1000, 500, codes);
    QVERIFY(codes.contains(18));
    for (int code : {13, 14, 15, 16, 17})
        QVERIFY(!codes.contains(code));
    // handles no longer resize it
    const QList<QPointF> turned = rect.points();
    rect.savePoints();
    rect.drag(6, fraction(50, 0), kCanvas.size());
    QCOMPARE(rect.points(), turned);

    // The angle is absolute, so 0 takes back the 30 degrees and restores the size in pixels.
    rect.rotate(0, 1000, 500);
    QVERIFY(rect.isUpright(1000, 500));
    QVERIFY(near(QPointF(pixelSize(rect).width(), pixelSize(rect).height()), QPointF(100, 50), 1e-6));
}

void TestGridDraw::quarterTurnKeepsTheCentre()
{
    GridDrawRect rect;
    rect.setPoints(corners({{100, 100}, {200, 100}, {200, 150}, {100, 150}}));
    const QPointF centre = pixelCentre(rect);
    // The turn has to be made in pixels, hence the canvas size. In fractions the sides are 100 /
    // 1000 = 0.1 and 50 / 500 = 0.1, and a quarter turn of that square would leave 100 x 50.
    rect.rotate(90, 1000, 500);
    QVERIFY(near(QPointF(pixelSize(rect).width(), pixelSize(rect).height()), QPointF(50, 100), 1e-6));
    QVERIFY(near(pixelCentre(rect), centre, 1e-6));
}

void TestGridDraw::lockedFrameIsNotHit()
{
    GridDrawGroup frame;
    frame.setPoints(corners({{100, 100}, {300, 100}, {300, 300}, {100, 300}}));
    // 1 is the body and 6 the bottom-right corner, as for a rectangle. Once locked, the frame
    // answers 0 at the same place, and its menu offers 5 to unlock instead of 4 to lock.
    QCOMPARE(frame.hitTest(kCanvas, QPoint(200, 200)), 1);
    QCOMPARE(frame.hitTest(kCanvas, QPoint(300, 300)), 6);
    QList<int> codes;
    frame.groupMenuCommands(codes);
    QCOMPARE(codes, QList<int>{4});

    frame.setLocked(true);
    QCOMPARE(frame.hitTest(kCanvas, QPoint(200, 200)), 0);
    codes.clear();
    frame.groupMenuCommands(codes);
    QCOMPARE(codes, QList<int>{5});
    QCOMPARE(GridDraw::commandText(codes.first()), QString("解锁格条框"));
    // a locked frame shows its handles
    QImage image(kCanvas.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    frame.paint(&painter, kCanvas, false);
    painter.end();
    QCOMPARE(image.pixelColor(98, 98), QColor(Qt::green));
}

void TestGridDraw::maskHasNoProperties()
{
    GridDrawMask mask;
    QCOMPARE(mask.name(), QString("遮挡区"));
    QList<int> codes;
    mask.menuCommands(1000, 500, codes);
    QVERIFY(!codes.contains(11));
    QVERIFY(codes.contains(7));
    // No answer is queued here, so a dialog that opened would have nothing to close it; the call
    // has to return without one.
    QVERIFY(mask.editProperties(nullptr).isEmpty());
    QList<int> polygonCodes;
    GridDrawPolygon().menuCommands(1000, 500, polygonCodes);
    QVERIFY(polygonCodes.contains(11));
}

void TestGridDraw::rectanglePaintsItsPartInsideItsOutline()
{
    m_parts.insert(31, {{"id", 31}, {"name", "橡木"}, {"file_url", "parts/oak.png"}});
    servePart("parts/oak.png", Qt::red);
    GridDrawRect rect;
    rect.setBomId(31);
    rect.setPoints(corners({{100, 100}, {300, 100}, {300, 200}, {100, 200}}));
    QImage image(kCanvas.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    rect.paint(&painter, kCanvas, false);
    painter.end();
    QCOMPARE(image.pixelColor(200, 150), QColor(Qt::red));
    // 5 pixels inside the corner is painted, 5 pixels outside the left and bottom edges is not:
    // the part fills the outline and stops there.
    QCOMPARE(image.pixelColor(105, 105), QColor(Qt::red));
    QCOMPARE(image.pixelColor(95, 150), QColor(Qt::white));
    QCOMPARE(image.pixelColor(200, 205), QColor(Qt::white));
    QCOMPARE(rect.partName(), QString("橡木"));
}

void TestGridDraw::missingPartRecordIsLookedUpOnce()
{
    GridDrawRect rect;
    rect.setBomId(77);
    rect.setPoints(corners({{100, 100}, {300, 100}, {300, 200}, {100, 200}}));
    QImage image(kCanvas.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // An empty record is remembered too. Otherwise repainting an item with an unknown part would
    // look it up again.
    for (int paint = 0; paint < 3; ++paint)
        rect.paint(&painter, kCanvas, false);
    painter.end();
    QCOMPARE(m_lookups, 1);
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(image.pixelColor(200, 150), QColor(Qt::white));
}

void TestGridDraw::emptyPictureAddressSendsNothing()
{
    QCOMPARE(partPictureFile(QString()), QString());
    servePart("parts/ash.png", Qt::blue);
    const QString file = partPictureFile("parts/ash.png");
    QCOMPARE(QImage(file).pixelColor(1, 1), QColor(Qt::blue));
    QCOMPARE(m_service->requestCount(), 1);
    // The second call finds the stored file, so it returns the same path and the count stays at 1.
    QCOMPARE(partPictureFile("parts/ash.png"), file);
    QCOMPARE(m_service->requestCount(), 1);
}

void TestGridDraw::horizontalBarGeometry()
{
    GridDrawHorGrid bar;
    bar.setPoints({QPointF(0.1, 0.5), QPointF(0.9, 0.5)});
    bar.setGridWidth(0.02);
    // The centre line is at 0.5 * 500 = 250 and the thickness is 0.02 of the canvas height, 10
    // pixels, so the bar runs from 245 to 255.
    QCOMPARE(bar.barRect(kCanvas, false), QRect(QPoint(100, 245), QPoint(900, 255)));
    QCOMPARE(bar.widthPixels(1000, 500), 10);
    bar.setLineEnds(2, 3);
    // A cut moves one corner inwards by the bar's thickness, 10 pixels: code 2 at end 1 moves the
    // upper left corner from 100 to 110, code 3 at end 2 the lower right one from 900 to 890.
    QCOMPARE(bar.outline(kCanvas, false),
             QPolygon({QPoint(100, 255), QPoint(110, 245), QPoint(900, 245), QPoint(890, 255)}));
    QList<int> codes;
    bar.menuCommands(1000, 500, codes);
    for (int code : {23, 24, 25})
        QVERIFY(codes.contains(code));
    // 1 is the body, 3 the second end; drag() takes the same numbers, with 2 for the first end.
    // 270 is 15 pixels below the bar's edge.
    QCOMPARE(bar.hitTest(kCanvas, QPoint(500, 250)), 1);
    QCOMPARE(bar.hitTest(kCanvas, QPoint(899, 251)), 3);
    QCOMPARE(bar.hitTest(kCanvas, QPoint(500, 270)), 0);
}

void TestGridDraw::barWidthIsStoredRelativeToTheFrame()
{
    GridDrawHorGrid bar;
    bar.setPoints({QPointF(0.1, 0.5), QPointF(0.9, 0.5)});
    bar.setGridWidth(0.02);
    const QRectF frame(0, 0.25, 1, 0.5);
    const QVariantMap map = bar.toMap(frame);
    // The frame is half as high as the canvas, so 0.02 of the canvas is 0.02 / 0.5 = 0.04 of the
    // frame; y becomes (0.5 - 0.25) / 0.5 = 0.5.
    QVERIFY(qAbs(map.value("gridWidth").toDouble() - 0.04) < 1e-12);
    QCOMPARE(map.value("systemBomId").toInt(), 0);
    QCOMPARE(map.value("select_area").toString(), QString("0.100000,0.500000;0.900000,0.500000;t"));

    GridDrawHorGrid read;
    read.fromMap(map);
    QCOMPARE(GridDraw::lastGridWidth(), read.gridWidth());
    // Turns the frame's fractions back into the canvas's: 0.04 * 0.5 = 0.02. The width remembered
    // for new bars follows, so the vertical bar below starts with 0.02 and not 0.04.
    read.mapIntoRect(frame);
    QVERIFY(qAbs(read.gridWidth() - 0.02) < 1e-12);
    QVERIFY(near(read.point(0), QPointF(0.1, 0.5)));
    // new bars take the last width seen
    QVERIFY(qAbs(GridDrawVerGrid().gridWidth() - 0.02) < 1e-12);
}

void TestGridDraw::barEndDragStaysLevel()
{
    GridDrawHorGrid bar;
    bar.setPoints({QPointF(0.1, 0.5), QPointF(0.5, 0.5)});
    bar.savePoints();
    // The offset also goes 0.05 down, but a horizontal bar's end follows it across only. For the
    // vertical bar it is the other way round: 0.1 + 0.05 = 0.15, with x unchanged.
    bar.drag(3, QPointF(0.1, 0.05), kCanvas.size());
    QVERIFY(near(bar.point(1), QPointF(0.6, 0.5)));
    QVERIFY(near(bar.point(0), QPointF(0.1, 0.5)));
    GridDrawVerGrid upright;
    upright.setPoints({QPointF(0.5, 0.1), QPointF(0.5, 0.5)});
    upright.savePoints();
    upright.drag(2, QPointF(0.1, 0.05), kCanvas.size());
    QVERIFY(near(upright.point(0), QPointF(0.5, 0.15)));
}

void TestGridDraw::texturedBarShowsItsPartAlongTheBar()
{
    m_parts.insert(41, {{"id", 41}, {"file_url", "parts/walnut.png"}});
    servePart("parts/walnut.png", Qt::blue);
    GridDrawHorGrid bar;
    bar.setPoints({QPointF(0.1, 0.5), QPointF(0.9, 0.5)});
    bar.setGridWidth(0.02);
    bar.setBomId(41);
    GridDrawVerGrid upright;
    upright.setPoints({QPointF(0.3, 0.1), QPointF(0.3, 0.9)});
    upright.setGridWidth(0.01);
    upright.setBomId(41);
    QImage image(kCanvas.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    bar.paint(&painter, kCanvas, false);
    upright.paint(&painter, kCanvas, false);
    painter.end();
    // The middle and 10 pixels in from both ends, so the picture has to cover the whole length and
    // not just its own 40 pixels.
    for (int x : {110, 500, 890})
        QCOMPARE(image.pixelColor(x, 250), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(500, 240), QColor(Qt::white));
    QCOMPARE(image.pixelColor(50, 250), QColor(Qt::white));
    for (int y : {60, 400})
        QCOMPARE(image.pixelColor(300, y), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(320, 100), QColor(Qt::white));
    // the picture was fetched once for both bars
    QCOMPARE(m_service->requestCount(), 1);
}

void TestGridDraw::slantedBarAsksForItsWidthInPixels()
{
    GridDrawTanGrid bar;
    QCOMPARE(bar.lineEnd1(), 1);
    bar.setLineEnds(1, 2);
    bar.setGridWidth(0.02);
    // Measured against the canvas height, as for a horizontal bar: 0.02 * 500 = 10. setWidth()
    // goes the other way, 20 / 500 = 0.04.
    QCOMPARE(bar.proposedWidth(1000, 500), 10);
    bar.setName("斜条");
    QCOMPARE(bar.toolTipText(), QString("斜条[]"));
    bar.setWidth(20, 1000, 500);
    QVERIFY(qAbs(bar.gridWidth() - 0.04) < 1e-12);
}

VOMIX_TEST_MAIN(TestGridDraw)
#include "tst_griddraw.moc"
