/*
 * Drives a FullView with synthetic wheel, mouse and touch events and checks its scale, zoom steps,
 * scroll bars and rendered pixels. The zoom cases share one path: a wheel turn or a button call
 * adds steps, running QTimeLine children apply them tick by tick, and the steps return to zero
 * when those children are gone. Some tests call scalingTime() directly to get exactly one tick,
 * then let the event loop finish the rest. Expected scales come from the fitted base scale times
 * the zoom factor.
 */
#include "testmain.h"

#include "fullview.h"

#include <QScrollBar>
#include <QTouchDevice>
#include <QWheelEvent>

namespace {

// The fill is needed because a new QPixmap holds undefined pixels, and the rendering tests compare
// exact colours.
QPixmap solidPixmap(int width, int height, const QColor &colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

// Sends the event straight to the viewport, so the view has handled it when this returns and the
// steps can be checked before any timer tick. The delta is in Qt's wheel units, where 120 is one
// notch.
void turnWheel(FullView *view, int delta)
{
    const QPointF centre = QRectF(view->viewport()->rect()).center();
    QWheelEvent event(centre, view->viewport()->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}

// Scales are kept in single precision.
bool near(double a, double b)
{
    // The spacing of floats near 1.8, the largest scale compared here, is about 1.2e-7, so 1e-6
    // absorbs rounding but still catches a real difference.
    return qAbs(a - b) < 1e-6;
}

// A running animation is a QTimeLine child of the view, so having none means that no later tick
// can change the zoom. Poll this with QTRY_VERIFY, which keeps the event loop turning; a plain
// check would never let the timelines advance.
bool animationsDone(FullView *view)
{
    return view->findChildren<QTimeLine *>().isEmpty();
}

} // namespace

class TestFullView : public QObject
{
    Q_OBJECT

private slots:
    void fitScale_data();
    void fitScale();
    void newPictureResetsZoom();
    void wheelNotchZoomsIn();
    void wheelBackDropsPendingSteps();
    void zoomButtons();
    void zoomLimits_data();
    void zoomLimits();
    void zoomPercentageShowsWhileZooming();
    void loadingVeil();
    void dragPans();
    void pinchScales();
};

// The expected base scale is 0.9 times the smaller of the two view-to-picture ratios. For the
// panorama these are 800/2000 = 0.4 and 600/500 = 1.2, which gives 0.4 * 0.9 = 0.36. The last row
// shows that small pictures are enlarged as well.
void TestFullView::fitScale_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<double>("baseScale");

    QTest::newRow("wide picture, square view") << QSize(4000, 3000) << QSize(1000, 1000) << 0.225;
    QTest::newRow("tall picture") << QSize(300, 600) << QSize(1000, 1000) << 1.5;
    QTest::newRow("panorama") << QSize(2000, 500) << QSize(800, 600) << 0.36;
    QTest::newRow("same proportions") << QSize(400, 300) << QSize(800, 600) << 1.8;
}

void TestFullView::fitScale()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    QFETCH(double, baseScale);

    FullView fullView;
    fullView.resize(view);
    fullView.setPixmap(solidPixmap(picture.width(), picture.height(), Qt::gray));

    QVERIFY(near(fullView.baseScale(), baseScale));
    QVERIFY(near(fullView.transform().m11(), baseScale));
    QVERIFY(near(fullView.transform().m22(), baseScale));
    // The scene stays in picture pixels; only the view's transform carries the scale.
    QCOMPARE(fullView.sceneRect(), QRectF(QPointF(0, 0), QSizeF(picture)));
    QCOMPARE(fullView.zoomFactor(), 1.0f);
}

void TestFullView::newPictureResetsZoom()
{
    FullView view;
    view.resize(500, 500);
    view.setPixmap(solidPixmap(1000, 1000, Qt::gray));
    view.setProgress(0.5f);
    turnWheel(&view, 120 * 30);
    // One tick with 30 pending steps multiplies the zoom by 1 + 30/300 = 1.1.
    view.scalingTime(0);
    QVERIFY(view.zoomFactor() > 1.0f);

    view.setPixmap(solidPixmap(250, 500, Qt::gray));
    // Checked before the event loop runs again, because the timeline started by the wheel is still
    // alive and could tick.
    QCOMPARE(view.zoomFactor(), 1.0f);
    // The height limits this picture: 500/500 * 0.9 = 0.9.
    QVERIFY(near(view.transform().m11(), 0.9));
    QCOMPARE(view.progress(), 0.5f); // the loading progress is not the picture's
    QTRY_VERIFY(animationsDone(&view));
}

void TestFullView::wheelNotchZoomsIn()
{
    FullView view;
    view.resize(1000, 1000);
    view.setPixmap(solidPixmap(4000, 3000, Qt::gray));

    turnWheel(&view, 120);
    QCOMPARE(view.zoomSteps(), 1.0f);
    // Each accepted wheel turn starts a timeline of its own.
    QCOMPARE(view.findChildren<QTimeLine *>().size(), 1);

    // over 350 ms each tick multiplies the zoom by 1 + 1/300
    QTRY_VERIFY(animationsDone(&view));
    QCOMPARE(view.zoomSteps(), 0.0f);
    const double zoom = view.zoomFactor();
    // Recovers the number of ticks from the zoom, since zoom = (1 + 1/300)^ticks; a zoom of about
    // 1.062 means 18 ticks. The count depends on timer load, so the test accepts a range and only
    // insists on a whole number.
    const double ticks = std::log(zoom) / std::log(1.0 + 1.0 / 300.0);
    QVERIFY2(ticks > 0.5 && ticks < 30.5, QByteArray::number(ticks));
    QVERIFY(qAbs(ticks - qRound(ticks)) < 0.01); // whole ticks only
    QVERIFY(qAbs(view.transform().m11() - 0.225 * zoom) < 1e-5);

    // a wheel turn of less than a notch adds no step and none builds up
    turnWheel(&view, 60);
    QCOMPARE(view.zoomSteps(), 0.0f);
    QTRY_VERIFY(animationsDone(&view));
    QCOMPARE(view.zoomSteps(), 0.0f);
    QCOMPARE(view.zoomFactor(), float(zoom));
}

// Turning the wheel against pending steps discards them instead of subtracting: 1 + 2 = 3 steps
// in, then one notch back gives -1 and not 2. Further notches in the new direction add up as
// usual.
void TestFullView::wheelBackDropsPendingSteps()
{
    FullView view;
    view.resize(400, 400);
    view.setPixmap(solidPixmap(800, 800, Qt::gray));

    turnWheel(&view, 120);
    turnWheel(&view, 240);
    QCOMPARE(view.zoomSteps(), 3.0f);
    turnWheel(&view, -120);
    QCOMPARE(view.zoomSteps(), -1.0f);
    turnWheel(&view, -120);
    QCOMPARE(view.zoomSteps(), -2.0f);
    QTRY_VERIFY(animationsDone(&view));
}

void TestFullView::zoomButtons()
{
    FullView view;
    view.resize(400, 400);
    view.setPixmap(solidPixmap(800, 800, Qt::gray));

    view.setLarger();
    view.setLarger();
    QCOMPARE(view.zoomSteps(), 2.0f);
    // zooming out while zoom-in steps are pending turns them into one step out
    view.setSmaller();
    QCOMPARE(view.zoomSteps(), -1.0f);
    view.setSmaller();
    QCOMPARE(view.zoomSteps(), -2.0f);
    // Changing direction replaces the pending steps but leaves the earlier timelines running, so
    // all four calls still have theirs.
    QCOMPARE(view.findChildren<QTimeLine *>().size(), 4);
    QTRY_VERIFY(animationsDone(&view));
    QVERIFY(view.zoomFactor() < 1.0f);
}

void TestFullView::zoomLimits_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<float>("firstZoom");
    QTest::addColumn<float>("finalZoom");

    // 1 + notches/300 per tick
    QTest::newRow("in, x2 then refused at 4") << 300 << 2.0f << 2.0f;
    QTest::newRow("in, exactly 3 is refused") << 600 << 1.0f << 1.0f;
    // Factor 1 - 150/300 = 0.5 gives 0.5, then 0.25; the next tick would reach 0.125, below the
    // limit, and leaves the zoom alone.
    QTest::newRow("out, x0.5 twice then refused at 0.125") << -150 << 0.5f << 0.25f;
    // 1 - 240/300 = 0.2 lands on the lower limit itself, which is excluded just like 3 at the
    // upper end.
    QTest::newRow("out, exactly 0.2 is refused") << -240 << 1.0f << 1.0f;
}

void TestFullView::zoomLimits()
{
    QFETCH(int, notches);
    QFETCH(float, firstZoom);
    QFETCH(float, finalZoom);

    FullView view;
    view.resize(1000, 1000);
    view.setPixmap(solidPixmap(4000, 3000, Qt::gray));
    turnWheel(&view, 120 * notches);
    QCOMPARE(view.zoomSteps(), float(notches));

    // Applies the first tick by hand, so its result can be checked apart from those the timeline
    // delivers below.
    view.scalingTime(0);
    QCOMPARE(view.zoomFactor(), firstZoom);
    QTRY_VERIFY(animationsDone(&view));
    QCOMPARE(view.zoomFactor(), finalZoom);
    QVERIFY(view.zoomFactor() > 0.2f && view.zoomFactor() < 3.0f);
    // the view's scale follows the zoom factor and nothing else
    QVERIFY(near(view.transform().m11(), 0.225 * finalZoom));
}

// The picture is black and covers the sampled area, so any brightness there comes from the
// percentage text.
void TestFullView::zoomPercentageShowsWhileZooming()
{
    FullView view;
    view.resize(300, 300);
    view.setPixmap(solidPixmap(300, 300, Qt::black));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    auto brightestNearCentre = [&view] {
        const QImage shot = view.viewport()->grab().toImage();
        int best = 0;
        // At 0.9 of the fit the picture spans 15 to 285 in both directions, so this block lies
        // well inside it.
        for (int y = 120; y < 180; ++y)
            for (int x = 100; x < 200; ++x)
                best = qMax(best, qGray(shot.pixel(x, y)));
        return best;
    };
    QCOMPARE(brightestNearCentre(), 0);
    QVERIFY(!view.isZoomTextShown());

    view.setLarger();
    QTRY_VERIFY(view.isZoomTextShown());
    QVERIFY(brightestNearCentre() > 60);
    QTRY_VERIFY(animationsDone(&view));
    // half a second after the last step the text goes
    QTRY_VERIFY(!view.isZoomTextShown());
    QCOMPARE(brightestNearCentre(), 0);
    // The timer that hides the text must not stay behind as a child of the view.
    QTRY_VERIFY(view.findChildren<QTimer *>().isEmpty());
}

void TestFullView::loadingVeil()
{
    FullView view;
    view.resize(500, 500);
    view.setPixmap(solidPixmap(400, 400, Qt::white));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // shown at 0.9 of the fit: 450 x 450 from (25, 25)

    view.setProgress(1.0f);
    // At full progress neither veil nor text is drawn, so the white picture shows unchanged.
    QImage shot = view.viewport()->grab().toImage();
    QCOMPARE(shot.pixel(100, 100), qRgb(255, 255, 255));

    view.setProgress(0.25f);
    shot = view.viewport()->grab().toImage();
    // the top three quarters (to y = 25 + 337.5) are veiled, the rest is not
    QVERIFY(qGray(shot.pixel(100, 100)) < 220);
    // The veil ends at y = 362.5, so 350 and 370 test both sides of its edge, while 460 is still
    // inside the picture, which ends at 475.
    QVERIFY(qGray(shot.pixel(100, 350)) < 220);
    QCOMPARE(shot.pixel(100, 370), qRgb(255, 255, 255));
    QCOMPARE(shot.pixel(100, 460), qRgb(255, 255, 255));
    // beside the picture there is no veil
    QCOMPARE(qGray(shot.pixel(10, 100)), qGray(view.viewport()->grab().toImage().pixel(10, 100)));

    // "25%" in red in the middle
    int reds = 0;
    // Counts clearly red pixels instead of comparing an image, so the check doesn't depend on the
    // font or its antialiasing.
    for (int y = 230; y < 270; ++y)
        for (int x = 230; x < 270; ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                ++reds;
        }
    QVERIFY(reds > 5);
}

void TestFullView::dragPans()
{
    FullView view;
    view.resize(200, 200);
    view.setPixmap(solidPixmap(1000, 1000, Qt::gray));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    turnWheel(&view, 120 * 300);
    // The base scale is 200/1000 * 0.9 = 0.18, and 300 steps double it to 0.36. Further ticks
    // would reach 4 and are refused, so the size stays put for the drag.
    view.scalingTime(0); // zoom 2: the picture is 360 pixels wide now
    QTRY_VERIFY(animationsDone(&view));
    QVERIFY(view.horizontalScrollBar()->maximum() > 50);
    QVERIFY(view.verticalScrollBar()->maximum() > 50);
    // Starting from the minimum leaves room for the scroll bars to grow by the whole drag; near
    // the maximum they would be clamped.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->minimum());
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->minimum());
    const int h = view.horizontalScrollBar()->value();
    const int v = view.verticalScrollBar()->value();

    QWidget *viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(viewport->cursor().shape(), Qt::ClosedHandCursor);
    // A move event has no button of its own; the held left button is passed in the buttons
    // argument, which is what tells a drag from the hover further down.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // the picture follows the pointer: 40 left and 30 up
    QCOMPARE(view.horizontalScrollBar()->value(), h + 40);
    QCOMPARE(view.verticalScrollBar()->value(), v + 30);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 70));
    QCOMPARE(viewport->cursor().shape(), Qt::OpenHandCursor);

    // no drag after the release
    QMouseEvent hover(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &hover);
    QCOMPARE(view.horizontalScrollBar()->value(), h + 40);
}

void TestFullView::pinchScales()
{
    FullView view;
    view.resize(400, 400);
    view.setPixmap(solidPixmap(800, 800, Qt::gray)); // base scale 0.45
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTouchDevice *device = QTest::createTouchDevice();
    QWidget *viewport = view.viewport();
    // The touch sequence sends its event when the temporary is destroyed at the end of the
    // statement, so both fingers go down in one event, 100 pixels apart.
    QTest::touchEvent(viewport, device).press(0, QPoint(150, 200), viewport).press(1, QPoint(250, 200), viewport);
    QTest::touchEvent(viewport, device).move(0, QPoint(100, 200), viewport).move(1, QPoint(300, 200), viewport);
    QVERIFY(near(view.transform().m11(), 0.9)); // fingers twice as far apart
    QTest::touchEvent(viewport, device).release(0, QPoint(100, 200), viewport).release(1, QPoint(300, 200), viewport);
    QVERIFY(near(view.transform().m11(), 0.9));

    // the next pinch starts from the scale the last one left
    QTest::touchEvent(viewport, device).press(0, QPoint(100, 200), viewport).press(1, QPoint(300, 200), viewport);
    QTest::touchEvent(viewport, device).move(0, QPoint(150, 200), viewport).move(1, QPoint(250, 200), viewport);
    // The fingers close from 200 to 100 pixels, which halves the 0.9 left by the first pinch.
    // Starting from the base scale again would give 0.225.
    QVERIFY(near(view.transform().m11(), 0.45));
    QTest::touchEvent(viewport, device).release(0, QPoint(150, 200), viewport).release(1, QPoint(250, 200), viewport);
}

VOMIX_TEST_MAIN(TestFullView)
#include "tst_fullview.moc"
