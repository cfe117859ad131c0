/*
 * Checks how EditView scales and scrolls a picture in a 400 x 300 view. Wheel and pinch tests send
 * events straight to the viewport, while the pan test shows the window and uses Qt Test's touch
 * sequence. Loading a picture sets the fitting scale, and the wheel zoom is a factor on top of it.
 * Wheel notches are queued as pending steps and worked off by the event loop, so those tests wait
 * for the count to reach zero before reading the zoom. The pinch keeps a base scale of its own,
 * which changes when a finger lifts.
 */
#include "testmain.h"

#include "editscene.h"
#include "editview.h"

#include <QGraphicsPixmapItem>
#include <QScrollBar>
#include <QTouchDevice>
#include <QWheelEvent>

// The area editor's view: fitting the picture, wheel zoom, pinch and pan.
class TestEditView : public QObject
{
    Q_OBJECT

private slots:
    void fitsByWidthOrHeight_data();
    void fitsByWidthOrHeight();
    void wheelNotchZoomsSmoothly();
    void wheelZoomStopsBeforeLimits();
    void fineWheelGivesNoSteps();
    void pinchScalesAndKeepsScale();
    void oneFingerPans();

private:
    // One touch point of a test event. The start stays fixed during a gesture while the current
    // position moves, because the pinch factor comes from comparing the two.
    struct Finger
    {
        QPointF start;
        QPointF now;
        Qt::TouchPointState state;
    };
    static void touch(EditView &view, QEvent::Type type, const QList<Finger> &fingers);
    static void wheel(EditView &view, int delta);
    static QImage picture(int w, int h);
};

QImage TestEditView::picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

void TestEditView::wheel(EditView &view, int delta)
{
    const QPointF pos = view.viewport()->rect().center();
    // Only the angle delta is filled in, where 120 is one notch of an ordinary wheel; the pixel
    // delta stays null.
    QWheelEvent event(pos, view.viewport()->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so a caller can read pendingSteps() directly
    // afterwards.
    QApplication::sendEvent(view.viewport(), &event);
}

void TestEditView::fitsByWidthOrHeight_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<double>("fit");
    // the view is 400 x 300
    QTest::newRow("wide: by width") << QSize(800, 300) << 0.99 * 400 / 800;
    // Both directions are tried and the smaller scale wins: here 0.99 * 300 / 600 = 0.495, while
    // fitting the width would give 1.32 and cut off the height.
    QTest::newRow("tall: by height") << QSize(300, 600) << 0.99 * 300 / 600;
    QTest::newRow("same shape: by height") << QSize(800, 600) << 0.99 * 300 / 600;
}

void TestEditView::fitsByWidthOrHeight()
{
    QFETCH(QSize, pictureSize);
    QFETCH(double, fit);
    EditView view;
    // The size has to be set before the picture, since the fit is computed from it.
    view.resize(400, 300);
    view.setImage(picture(pictureSize.width(), pictureSize.height()));
    QVERIFY(qAbs(view.fitScale() - fit) < 1e-9);
    QVERIFY(qAbs(view.transform().m11() - fit) < 1e-9);
    // The scene keeps the scale as a float, hence the wider tolerance.
    QVERIFY(qAbs(view.scene()->viewScale() - float(fit)) < 1e-6);
    // The scene rectangle equals the picture in pixels, so scene coordinates are picture
    // coordinates.
    QCOMPARE(view.scene()->sceneRect(), QRectF(QPointF(0, 0), QSizeF(pictureSize)));
    QCOMPARE(view.pixmapItem()->pixmap().size(), pictureSize);
    QCOMPARE(view.wheelZoom(), 1.0f);
}

void TestEditView::wheelNotchZoomsSmoothly()
{
    EditView view;
    view.resize(400, 300);
    view.setImage(picture(400, 300));
    const double fit = view.transform().m11();
    wheel(view, 120);
    QCOMPARE(view.pendingSteps(), 1.0f);
    QCOMPARE(view.transform().m11(), fit); // nothing at once
    // The retrying compare runs the event loop, which the queued step needs in order to progress.
    QTRY_COMPARE(view.pendingSteps(), 0.0f);
    QVERIFY(view.wheelZoom() > 1.0f);
    QVERIFY(view.wheelZoom() < 1.2f);
    // The wheel zoom is relative to the fit and not an absolute scale.
    QVERIFY(qAbs(view.transform().m11() - fit * view.wheelZoom()) < 1e-4);
    // the fingers' scale is its own
    QCOMPARE(view.touchScale(), float(fit));

    // rolling back while one runs restarts from the new direction
    wheel(view, 120);
    wheel(view, 120);
    wheel(view, -120);
    // Two steps forward and one back would add up to 1. The change of direction drops what was
    // queued, which leaves -1.
    QCOMPARE(view.pendingSteps(), -1.0f);
}

void TestEditView::wheelZoomStopsBeforeLimits()
{
    EditView view;
    view.resize(400, 300);
    view.setImage(picture(400, 300));
    const double fit = view.transform().m11();
    for (int i = 0; i < 40; ++i)
        wheel(view, 120);
    // The queue empties even though most of the 40 steps would pass the limit, so refused steps do
    // not stay pending.
    QTRY_COMPARE(view.pendingSteps(), 0.0f);
    QVERIFY2(view.wheelZoom() < 3.0f && view.wheelZoom() > 2.3f, qPrintable(QString::number(view.wheelZoom())));
    QVERIFY(view.transform().m11() < 3 * fit);

    // More notches than before, because they first have to undo the enlargement and then reach the
    // lower limit.
    for (int i = 0; i < 60; ++i)
        wheel(view, -120);
    QTRY_COMPARE(view.pendingSteps(), 0.0f);
    QVERIFY2(view.wheelZoom() > 0.2f && view.wheelZoom() < 0.3f, qPrintable(QString::number(view.wheelZoom())));
    QVERIFY(view.transform().m11() > 0.2 * fit);
}

void TestEditView::fineWheelGivesNoSteps()
{
    EditView view;
    view.resize(400, 300);
    view.setImage(picture(400, 300));
    wheel(view, 100);
    // 100 is less than the 120 of a full notch and counts as no step at all, not as 0.83 of one.
    QCOMPARE(view.pendingSteps(), 0.0f);
}

// Two fingers, sent as the view receives them: each point with its start
// position, its current one and its state.
void TestEditView::touch(EditView &view, QEvent::Type type, const QList<Finger> &fingers)
{
    // The device is created once and shared by all calls, so the events of a gesture come from the
    // same device.
    static QTouchDevice *device = QTest::createTouchDevice();
    QList<QTouchEvent::TouchPoint> points;
    Qt::TouchPointStates states;
    for (int i = 0; i < fingers.size(); ++i) {
        // The index serves as the point's id, so callers must list the fingers in the same order
        // throughout a gesture.
        QTouchEvent::TouchPoint point(i);
        point.setStartPos(fingers.at(i).start);
        point.setPos(fingers.at(i).now);
        point.setState(fingers.at(i).state);
        // The event needs the combined states of its points, for example one stationary and one
        // released.
        states |= fingers.at(i).state;
        points << point;
    }
    QTouchEvent event(type, device, Qt::NoModifier, states, points);
    QApplication::sendEvent(view.viewport(), &event);
}

void TestEditView::pinchScalesAndKeepsScale()
{
    EditView view;
    view.resize(400, 300);
    view.setImage(picture(400, 300));
    const float fit = view.touchScale();
    const QPointF a(150, 150), b(250, 150);

    touch(view, QEvent::TouchBegin, {{a, a, Qt::TouchPointPressed}, {b, b, Qt::TouchPointPressed}});
    touch(view, QEvent::TouchUpdate, {{a, QPointF(100, 150), Qt::TouchPointMoved}, {b, QPointF(300, 150), Qt::TouchPointMoved}});
    // The fingers start 100 apart and are now 200 apart, so the scale doubles.
    QVERIFY(qAbs(view.transform().m11() - 2 * fit) < 1e-4);
    // While both fingers are down the base stays put. Updating it on a move would apply the
    // growing distance again and again.
    QCOMPARE(view.touchScale(), fit);
    // lifting a finger keeps the reached scale
    touch(view, QEvent::TouchUpdate,
          {{a, QPointF(100, 150), Qt::TouchPointStationary}, {b, QPointF(300, 150), Qt::TouchPointReleased}});
    QVERIFY(qAbs(view.touchScale() - 2 * fit) < 1e-4);
    QVERIFY(qAbs(view.transform().m11() - 2 * fit) < 1e-4);
    QCOMPARE(view.pendingSteps(), 0.0f); // the wheel's count is untouched

    // a later pinch goes on from there
    touch(view, QEvent::TouchBegin, {{a, a, Qt::TouchPointPressed}, {b, b, Qt::TouchPointPressed}});
    touch(view, QEvent::TouchUpdate, {{a, QPointF(175, 150), Qt::TouchPointMoved}, {b, QPointF(225, 150), Qt::TouchPointMoved}});
    // The distance halves from 100 to 50, and half of the kept 2 * fit is fit again. Starting from
    // the original fit would give half of it.
    QVERIFY(qAbs(view.transform().m11() - fit) < 1e-4);
}

void TestEditView::oneFingerPans()
{
    EditView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setImage(picture(2000, 1500));
    // At the fitting scale, about 0.2 here, the whole picture is visible and there is nothing to
    // scroll. Scale 1 gives both bars a range well beyond 500.
    view.setTransform(QTransform::fromScale(1, 1));
    view.horizontalScrollBar()->setValue(500);
    view.verticalScrollBar()->setValue(500);
    QTouchDevice *device = QTest::createTouchDevice();
    // The touch sequence is a temporary that sends its event when it is destroyed, at the end of
    // the statement.
    QTest::touchEvent(view.viewport(), device).press(0, QPoint(200, 150), view.viewport());
    QCOMPARE(view.horizontalScrollBar()->value(), 500);
    QTest::touchEvent(view.viewport(), device).move(0, QPoint(230, 110), view.viewport());
    // The picture follows the finger, so the bars move against it: 30 to the right gives 500 - 30
    // = 470, and 40 up gives 500 + 40 = 540.
    QCOMPARE(view.horizontalScrollBar()->value(), 470);
    QCOMPARE(view.verticalScrollBar()->value(), 540);
    QTest::touchEvent(view.viewport(), device).release(0, QPoint(230, 110), view.viewport());
}

VOMIX_TEST_MAIN(TestEditView)
#include "tst_editview.moc"
