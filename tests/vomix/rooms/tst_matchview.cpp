/*
 * Drives a real MatchView over a stored 400 x 300 room picture and checks what its areas show,
 * what it saves and which signals it emits. The room is stored once; init then builds a fresh 800
 * x 600 view for each test and cleanup deletes it. Area tests load outlines in picture
 * coordinates, hand a flat coloured texture to the view and read single pixels back from the area
 * items. Input tests send made-up mouse, wheel and touch events to the viewport. Settings and
 * edition flags outlive a view, so init resets the watermark and user type, and cleanup the TV
 * flag.
 */
#include "testmain.h"

#include "editionconfig.h"
#include "editorfixture.h"
#include "httpfile.h"
#include "matchscene.h"
#include "matchview.h"
#include "polygonitem.h"
#include "vsetting.h"

#include <QGraphicsPixmapItem>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTouchDevice>
#include <QTemporaryDir>
#include <QWheelEvent>

using Fendal::VDataBase;
using Fendal::VSetting;

// The matching window's room picture with its areas, on a stored room.
class TestMatchView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fillsUnnamedAreas();
    void selectedAreaTakesTheProduct();
    void bindingSpreadsTheGroup();
    void areaRowsAndRoomValues();
    void defaultMapOfAreas();
    void watermarkOnlyInTheFile();
    void progressGreysWhatIsStillComing();
    void downloadReportsOfTheRoomOnly();
    void zoomSteps_data();
    void zoomSteps();
    void pressOnEmptyPictureDeselects();
    void pinchScalesWithTheFingers();
    void touchDragPansThePicture();

private:
    static QImage plain(int w, int h, const QColor &colour);
    // Corners run clockwise from the top left: box(10, 10, 100, 200) gives (10,10), (110,10),
    // (110,210) and (10,210).
    static QList<QPointF> box(qreal x, qreal y, qreal w, qreal h)
    {
        return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    }
    // three areas side by side; the middle one carries a name
    void loadThreeAreas(const QStringList &names = {QString(), QStringLiteral("柜"), QString()});
    static ProductInfo product(const QString &id);

    // Removed together with the test object, so the pictures written by the watermark test need no
    // clean-up of their own.
    QTemporaryDir m_dir;
    // Owned by the test without a parent: created in init, deleted in cleanup and null in between.
    MatchView *m_view = nullptr;
};

// Holds no red at all, so an area filled with it adds nothing to the red pixels counted in the
// watermark test.
const QColor kProduct(0, 0, 220);

void TestMatchView::initTestCase()
{
    // Has to come before the first init, which reads the picture of room 41 from the cache. If
    // this check fails, Qt Test runs none of the test functions.
    QVERIFY(EditorFixture::storeRoom(41));
}

void TestMatchView::init()
{
    VSetting setting;
    // Stored settings survive from one test to the next. Without this reset the watermark map
    // written by watermarkOnlyInTheFile would still be in force for the tests after it.
    setting.setValue("watermark", QVariantMap());
    setting.setValue("user_type", 0);
    m_view = new MatchView;
    m_view->resize(800, 600);
    m_view->show();
    // The picture is set only once the window is on screen, when the viewport has its real size;
    // later tests map scene points to the viewport and read the scale from it.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->setImage(QImage(PhotoManager::cachePathForUrl("files/editor41.jpg")));
    QVERIFY(m_view->pictureItem());
}

void TestMatchView::cleanup()
{
    delete m_view;
    m_view = nullptr;
    // Qt Test calls cleanup after a failed test too, so the flag is put back here and not at the
    // end of the test that sets it. EditionConfig is one shared instance, and a flag left on would
    // reach the next view.
    EditionConfig::instance()->setFlag(EditionConfig::TvVersion, false);
}

QImage TestMatchView::plain(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Sets id and name and leaves the other fields at their defaults. Pass a number as text: areaId()
// gives the id back as an integer, "5" as 5.
ProductInfo TestMatchView::product(const QString &id)
{
    ProductInfo info;
    info.id = id;
    info.name = QStringLiteral("产品") + id;
    return info;
}

// The areas span x 10 to 110, 130 to 230 and 250 to 350, all from y 10 to 210, so the strips
// between them and everything right of 350 or below 210 are bare picture. By default the outer two
// have no name. A failing QCOMPARE in here returns from this helper only, not from the test that
// called it.
void TestMatchView::loadThreeAreas(const QStringList &names)
{
    m_view->loadAreas({box(10, 10, 100, 200), box(130, 10, 100, 200), box(250, 10, 100, 200)}, names,
                      {"a1", "a2", "a3"}, {}, {});
    QCOMPARE(m_view->matchScene()->areas().size(), 3);
}

void TestMatchView::fillsUnnamedAreas()
{
    loadThreeAreas();
    m_view->fillProduct(plain(50, 100, kProduct), product("5"));
    const QList<PolygonItem *> areas = m_view->matchScene()->areas();
    QCOMPARE(areas.at(0)->areaId(), 5);
    QCOMPARE(areas.at(2)->areaId(), 5);
    // The texture is 50 x 100, so pixel (50, 100) would lie outside it. Finding the colour there
    // shows that the picture was stretched towards the area's 100 x 200.
    QCOMPARE(areas.at(0)->shownImage().pixelColor(50, 100), kProduct);
    QVERIFY(areas.at(1)->shownImage().isNull()); // named: keeps what it has
    QCOMPARE(areas.at(1)->areaId(), 0);
    QCOMPARE(m_view->product().id, QStringLiteral("5"));
}

void TestMatchView::selectedAreaTakesTheProduct()
{
    loadThreeAreas({QString(), QString(), QString()});
    const QList<PolygonItem *> areas = m_view->matchScene()->areas();
    // A selection narrows the fill: the other two areas are unnamed as well and would take the
    // product if nothing were selected, yet they must stay empty.
    areas.at(2)->setSelected(true);
    m_view->fillProduct(plain(50, 100, kProduct), product("6"));
    QCOMPARE(areas.at(2)->areaId(), 6);
    QVERIFY(areas.at(0)->shownImage().isNull());
    QVERIFY(areas.at(1)->shownImage().isNull());
}

void TestMatchView::bindingSpreadsTheGroup()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM product_relationship"));
    QVERIFY(query.exec("DELETE FROM product WHERE id IN (7, 8)"));
    // The group lists its products as ids between commas, with one at each end. Products 7 and 8
    // belong together, so filling with 7 must bring in 8.
    QVERIFY(query.exec("INSERT INTO product_relationship(pids, group_name) VALUES(',7,8,', '组')"));
    QVERIFY(query.exec("INSERT INTO product(id, name, file_url) VALUES(7, 'p7', 'files/p7.png'),"
                       " (8, 'p8', 'files/p8.png')"));
    const QList<QPair<QString, QColor>> cached{{"files/p7.png", Qt::red}, {"files/p8.png", Qt::green}};
    for (const auto &entry : cached) {
        // The pictures are put where the cache expects them for these file_url values, so the view
        // can find them without a download. Red and green differ from kProduct, which tells a
        // cached product picture from the texture handed to fillProduct.
        const QString path = PhotoManager::cachePathForUrl(entry.first);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(plain(40, 40, entry.second).save(path, "PNG"));
    }

    // Four areas for a group of two, the last only 20 wide against 100 for the others, so there
    // are more areas than products to hand out.
    m_view->loadAreas({box(10, 10, 100, 200), box(130, 10, 100, 200), box(250, 10, 100, 200),
                       box(370, 10, 20, 200)},
                      {}, {"a1", "a2", "a3", "a4"}, {}, {});
    m_view->setProductBind(true);
    m_view->fillProduct(plain(50, 100, kProduct), product("7"));
    const QList<PolygonItem *> areas = m_view->matchScene()->areas();
    // The first two areas show the cached files of products 7 and 8 in the group's order. The
    // third shows the texture passed in, and the fourth carries id 7 again.
    QCOMPARE(areas.at(0)->shownImage().pixelColor(50, 100), QColor(Qt::red));
    QCOMPARE(areas.at(0)->product().fileUrl, QStringLiteral("files/p7.png"));
    QCOMPARE(areas.at(1)->shownImage().pixelColor(50, 100), QColor(Qt::green));
    QCOMPARE(areas.at(1)->areaId(), 8);
    QCOMPARE(areas.at(2)->shownImage().pixelColor(50, 100), kProduct);
    QCOMPARE(areas.at(3)->areaId(), 7);

    // without binding every area takes the matched product
    m_view->setProductBind(false);
    m_view->fillProduct(plain(50, 100, kProduct), product("9"));
    QCOMPARE(areas.at(1)->shownImage().pixelColor(50, 100), kProduct);
    QCOMPARE(areas.at(1)->areaId(), 9);
}

void TestMatchView::areaRowsAndRoomValues()
{
    loadThreeAreas({QString(), QString(), QString()});
    m_view->fillProduct(plain(60, 100, kProduct), product("5"));
    // Rows are keyed by the area string, which is the name with a "t" at its end, so "a1t" belongs
    // to area a1. The key "-1" holds the values of the room, used for areas that have no row of
    // their own.
    const QVariantMap rows{
        {"a1t", QVariantMap{{"id", 31}, {"door_count", 2}, {"door_vcount", 1}, {"overlap", 0}}},
        {"-1", QVariantMap{{"door_count", 3}, {"door_vcount", 2}, {"overlap", -1}}}};
    m_view->applyAreaData(rows);
    const QList<PolygonItem *> areas = m_view->matchScene()->areas();
    QCOMPARE(areas.at(0)->productId(), QStringLiteral("31"));
    QCOMPARE(areas.at(0)->doorCount(), 2);
    QVERIFY(!areas.at(0)->gridForced());
    // Areas a2 and a3 fall back to the room values: 3 across, 2 down. An overlap of -1 turns the
    // grid on, and productId() stays empty because the room entry has no id.
    for (int i : {1, 2}) {
        QVERIFY(areas.at(i)->productId().isEmpty());
        QCOMPARE(areas.at(i)->doorCount(), 3);
        QCOMPARE(areas.at(i)->doorVCount(), 2);
        QVERIFY(areas.at(i)->gridForced());
    }
    QTRY_VERIFY(!areas.at(1)->isBusy());
    // The grid butts the 60 x 100 leaves without overlap: 3 x 60 = 180 wide and 2 x 100 = 200
    // high. The wait above is needed because the render ends later than applyAreaData returns.
    QCOMPARE(areas.at(1)->stitchedImage().size(), QSize(3 * 60, 2 * 100));
}

void TestMatchView::defaultMapOfAreas()
{
    loadThreeAreas({QString(), QString(), QString()});
    const QList<PolygonItem *> areas = m_view->matchScene()->areas();
    areas.at(0)->setRowId("31");
    areas.at(0)->fillProduct(plain(10, 10, kProduct), product("5"));
    areas.at(1)->fillProduct(plain(10, 10, kProduct), product("9"));
    areas.at(2)->setRowId("32");
    // Areas with a row id go under "area" by that id, with "0" where no product was filled, as for
    // row 32. The area without a row id supplies "pid", here product 9.
    const QVariantMap expected{{"area", QVariantMap{{"31", "5"}, {"32", "0"}}}, {"pid", "9"}};
    QCOMPARE(m_view->defaultMap(), expected);
}

void TestMatchView::watermarkOnlyInTheFile()
{
    VSetting setting;
    // "using" is off, yet the file saved with the mark must show it: the second argument of
    // saveImage decides. With user_type 0 from init the text comes from default_brand.
    setting.setValue("watermark", QVariantMap{{"using", false}, {"font_size", 40}, {"font_color", "255,0,0"}});
    setting.setValue("default_brand", "WWWW");
    // the front layer covers the lower part of the first area
    m_view->loadAreas({box(10, 10, 150, 200)}, {}, {"a1"}, {box(0, 150, 400, 150)}, {});
    m_view->fillProduct(plain(60, 100, kProduct), product("5"));

    // Counts clearly red pixels in the part of the area above the front layer, which begins at y =
    // 150. The limits leave room for the softened edges of the letters.
    auto redPixels = [](const QImage &image) {
        int count = 0;
        for (int y = 10; y < 150; ++y)
            for (int x = 10; x < 160; ++x) {
                const QColor c = image.pixelColor(x, y);
                count += (c.red() > 180 && c.green() < 80 && c.blue() < 80) ? 1 : 0;
            }
        return count;
    };
    const QString marked = m_dir.filePath("marked.png");
    const QString clean = m_dir.filePath("clean.png");
    QVERIFY(m_view->saveImage(marked, true));
    QVERIFY(m_view->saveImage(clean, false));
    const QImage withMark(marked);
    QCOMPARE(withMark.size(), QSize(400, 300));
    QVERIFY(redPixels(withMark) > 20);
    QCOMPARE(redPixels(QImage(clean)), 0);
    QCOMPARE(redPixels(m_view->renderToPixmap().toImage()), 0); // the screen keeps none
    // the product shows in the area, the room stands in front of it below
    QCOMPARE(withMark.pixelColor(20, 20), kProduct);
    // (20, 180) lies inside the area, which reaches down to y = 210, but also inside the front
    // layer, so the room's own colour must cover the product there.
    QCOMPARE(withMark.pixelColor(20, 180), EditorFixture::kPictureColour);
}

void TestMatchView::progressGreysWhatIsStillComing()
{
    const QImage before = m_view->grab().toImage();
    m_view->setProgress(0.5f);
    const QImage half = m_view->grab().toImage();
    // Both points sit 100 to the left of the middle, clear of the percentage text. At 0.5 the
    // lower half counts as loaded and stays as it was, while the upper half is darkened.
    const QPoint upper(m_view->width() / 2 - 100, m_view->height() / 2 - 60);
    const QPoint lower(m_view->width() / 2 - 100, m_view->height() / 2 + 60);
    QCOMPARE(half.pixelColor(lower), before.pixelColor(lower));
    QVERIFY2(half.pixelColor(upper).red() < before.pixelColor(upper).red() - 4,
             qPrintable(half.pixelColor(upper).name() + " " + before.pixelColor(upper).name()));
    // "50%" in red in the middle
    int red = 0;
    for (int y = m_view->height() / 2 - 20; y < m_view->height() / 2 + 20; ++y)
        for (int x = m_view->width() / 2 - 20; x < m_view->width() / 2 + 20; ++x) {
            const QColor c = half.pixelColor(x, y);
            red += (c.red() > 150 && c.green() < 100) ? 1 : 0;
        }
    QVERIFY(red > 10);
    // The spy starts only now, so the single signal it counts belongs to reaching 1.0 and not to
    // the step to 0.5.
    QSignalSpy over(m_view, &MatchView::sDownLoadOver);
    m_view->setProgress(1.0f);
    QCOMPARE(over.count(), 1);
}

void TestMatchView::downloadReportsOfTheRoomOnly()
{
    // Reports are matched by the object name of the sending HttpFile. A finished file named
    // room_42 must neither move the bar nor emit sDownLoadOver.
    m_view->setDownloadKey("room_41");
    m_view->setProgress(0.0f);
    QSignalSpy over(m_view, &MatchView::sDownLoadOver);
    HttpFile other;
    other.setObjectName("room_42");
    HttpFile room;
    room.setObjectName("room_41");
    m_view->doDownloadProcess(100, 100, &other);
    QCOMPARE(m_view->progress(), 0.0f);
    // A total of 0 must not be divided by, so the progress stays at 0. With a known total it is
    // the quotient: 25 of 100 gives 0.25.
    m_view->doDownloadProcess(10, 0, &room); // size not known yet
    QCOMPARE(m_view->progress(), 0.0f);
    m_view->doDownloadProcess(25, 100, &room);
    QCOMPARE(m_view->progress(), 0.25f);
    QCOMPARE(over.count(), 0);
    m_view->doDownloadProcess(100, 100, &room);
    QCOMPARE(over.count(), 1);
}

void TestMatchView::zoomSteps_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("second");
    // Turning from enlarging to shrinking does not step down through the values in between: both
    // 1.35 and 2.0 go straight to -1. Further steps in the same direction change the value by one,
    // and from -2 upwards the steps pass through -1 and 0.
    QTest::newRow("wheel back turns round") << 1.35f << "wheel-" << -1.0f << -2.0f;
    QTest::newRow("wheel on") << 0.5f << "wheel+" << 1.5f << 2.5f;
    QTest::newRow("smaller from 2") << 2.0f << "smaller" << -1.0f << -2.0f;
    QTest::newRow("larger from -2") << -2.0f << "larger" << -1.0f << 0.0f;
}

void TestMatchView::zoomSteps()
{
    QFETCH(float, start);
    QFETCH(QString, action);
    QFETCH(float, first);
    QFETCH(float, second);
    m_view->setViewScale(start);
    auto step = [&] {
        if (action.startsWith("wheel")) {
            const QPoint at(400, 300);
            // One notch of a usual wheel is an angle of 120, so each event stands for one step;
            // the sign gives the direction.
            QWheelEvent wheel(at, m_view->viewport()->mapToGlobal(at), QPoint(),
                              QPoint(0, action.endsWith('-') ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(m_view->viewport(), &wheel);
        } else if (action == "smaller") {
            m_view->setSmaller();
        } else {
            m_view->setLarger();
        }
    };
    step();
    QCOMPARE(m_view->viewScale(), first);
    step();
    QCOMPARE(m_view->viewScale(), second);
}

void TestMatchView::pressOnEmptyPictureDeselects()
{
    loadThreeAreas({QString(), QString(), QString()});
    const QList<PolygonItem *> areas = m_view->matchScene()->areas();
    areas.at(0)->setSelected(true);
    QSignalSpy hint(m_view, &MatchView::sContextMenuHintHidden);
    QList<PolygonItem *> selected;
    connect(m_view, &MatchView::sPolygonItemSelected, this, [&selected](PolygonItem *item) { selected << item; });
    // (380, 250) is right of the third area and below all three, so the press hits the picture
    // alone. (180, 100), used further down, is the centre of the second area.
    const QPoint empty = m_view->mapFromScene(QPointF(380, 250));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    QVERIFY(!areas.at(0)->isSelected());
    QCOMPARE(hint.count(), 0);

    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_view->mapFromScene(QPointF(180, 100)));
    QVERIFY(areas.at(1)->isSelected());
    QCOMPARE(selected, QList<PolygonItem *>{areas.at(1)});

    // With the TV flag on, a right press on the bare picture emits the hint signal and also
    // deselects. The left press before it must deselect without the hint.
    EditionConfig::instance()->setFlag(EditionConfig::TvVersion, true);
    QTest::mouseClick(m_view->viewport(), Qt::RightButton, Qt::NoModifier, empty);
    QCOMPARE(hint.count(), 1);
    QVERIFY(!areas.at(1)->isSelected());
}

void TestMatchView::pinchScalesWithTheFingers()
{
    static QTouchDevice *device = QTest::createTouchDevice();
    QWidget *viewport = m_view->viewport();
    const float start = m_view->viewScale();
    QVERIFY(start > 0);

    // The sequence is sent when the temporary object dies at the end of the statement, so both
    // fingers have to be chained to arrive in one event.
    QTest::touchEvent(viewport, device).press(0, QPoint(350, 300), viewport).press(1, QPoint(450, 300), viewport);
    // the fingers twice as far apart: the picture follows while they move
    QTest::touchEvent(viewport, device).move(0, QPoint(300, 300), viewport).move(1, QPoint(500, 300), viewport);
    // The distance grows from 100 to 200, a factor of 2. It goes into the transform at once, while
    // viewScale() keeps its start value until a finger is lifted.
    QCOMPARE(m_view->transform().m11(), qreal(start) * 2);
    QCOMPARE(m_view->transform().m22(), qreal(start) * 2);
    QCOMPARE(m_view->viewScale(), start);

    // lifting a finger keeps the scale the fingers reached
    QTest::touchEvent(viewport, device).move(0, QPoint(300, 300), viewport).release(1, QPoint(500, 300), viewport);
    QCOMPARE(m_view->viewScale(), start * 2);
    QCOMPARE(m_view->transform().m11(), qreal(start) * 2);
    QTest::touchEvent(viewport, device).release(0, QPoint(300, 300), viewport);
    QCOMPARE(m_view->transform().m11(), qreal(start) * 2);
    QCOMPARE(m_view->zoom(), 1.0f); // a pinch is no zoom step
}

void TestMatchView::touchDragPansThePicture()
{
    static QTouchDevice *device = QTest::createTouchDevice();
    QWidget *viewport = m_view->viewport();
    // Enlarges the picture beyond the viewport so there is something to scroll. Starting from the
    // middle of both bars keeps the moves below from being cut off at an end.
    m_view->setTransform(QTransform::fromScale(3, 3));
    QScrollBar *across = m_view->horizontalScrollBar();
    QScrollBar *down = m_view->verticalScrollBar();
    QVERIFY(across->maximum() > 100 && down->maximum() > 100);
    across->setValue(across->maximum() / 2);
    down->setValue(down->maximum() / 2);
    const int x0 = across->value();
    const int y0 = down->value();
    QSignalSpy hidden(m_view, &MatchView::sHideAll);

    QTest::touchEvent(viewport, device).press(0, QPoint(400, 300), viewport);
    QCOMPARE(hidden.count(), 0);
    // the picture moves with the finger: the scroll bars the other way
    QTest::touchEvent(viewport, device).move(0, QPoint(370, 290), viewport);
    QCOMPARE(across->value(), x0 + 30);
    QCOMPARE(down->value(), y0 + 10);
    QCOMPARE(hidden.count(), 1);
    QTest::touchEvent(viewport, device).move(0, QPoint(380, 310), viewport);
    // Measured from the press, the finger is now at -20 and +10, so the bars stand at +20 and -10.
    QCOMPARE(across->value(), x0 + 20);
    QCOMPARE(down->value(), y0 - 10);
    QTest::touchEvent(viewport, device).release(0, QPoint(380, 310), viewport);
    QCOMPARE(across->value(), x0 + 20);
    // The press emits nothing and the first move emits sHideAll once; the second move and the
    // release together add two more.
    QCOMPARE(hidden.count(), 3);
}

VOMIX_TEST_MAIN(TestMatchView)
#include "tst_matchview.moc"
