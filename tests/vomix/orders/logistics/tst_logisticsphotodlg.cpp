/*
 * Tests the picture viewer's scaling, turning and dragging with generated two-colour pictures,
 * first on the bare view and then inside its dialog. Setting a photo chooses a scale that fits;
 * wheel notches change that scale in steps of 0.1, and whether the result is above the fit decides
 * if the picture can be dragged and which cursor shows. Events are sent synchronously, so most
 * results are checked straight after the action. Tests that depend on exposure, activation or
 * focus wait for it first.
 */
#include "testmain.h"

#include "button.h"
#include "logisticsphotodlg.h"
#include "logisticsphotoview.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// An angle delta of 120 is one wheel notch, positive for zooming in. The event goes to the
// viewport, where a scroll area receives its wheel input, and is handled before this returns.
void wheel(LogisticsPhotoView *view, int delta)
{
    const QPointF at(view->viewport()->rect().center());
    QWheelEvent event(at, view->viewport()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}

// Left half red, right half blue.
QPixmap halves(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    // The blue part takes the remainder, so an odd width leaves no unpainted column: 5 splits into
    // 2 and 3.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return pixmap;
}

} // namespace

// The logistics picture viewer: fit, wheel zoom, quarter turns and drag.
class TestLogisticsPhotoDlg : public QObject
{
    Q_OBJECT

private slots:
    void fitsThePictureInTheView();
    void wheelNeverBelowATenth();
    void twoRightTurnsShowItUpsideDown();
    void dragOnlyWhenZoomedIn();
    void escapeClosesAsCloseDoes();
};

void TestLogisticsPhotoDlg::fitsThePictureInTheView()
{
    LogisticsPhotoView view;
    QCOMPARE(view.size(), QSize(800, 600));
    view.setPhoto(halves(2000, 1000));
    // Width is the tighter side: 800/2000 is 0.4 while 600/1000 is 0.6. The expected fit lies 0.01
    // below that 0.4.
    QCOMPARE(view.fitScale(), 0.39f);
    // The scale starts from a float. Comparing with the double 0.39 would fail, as the two differ
    // by more than QCOMPARE tolerates.
    QCOMPARE(view.scaleFactor(), double(0.39f));
    QCOMPARE(view.transform().m11(), double(0.39f));
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);
    wheel(&view, 120);
    QCOMPARE(view.scaleFactor(), double(0.39f) + 0.1);
    QCOMPARE(view.viewport()->cursor().shape(), Qt::OpenHandCursor);
    // a tall picture fits by its height
    view.setPhoto(halves(300, 1200));
    // Here 600/1200 is 0.5 and 800/300 is about 2.67, so the height decides; again the fit is 0.01
    // less.
    QCOMPARE(view.fitScale(), 0.49f);
}

void TestLogisticsPhotoDlg::wheelNeverBelowATenth()
{
    LogisticsPhotoView view;
    view.setPhoto(halves(2000, 1000));
    for (int i = 0; i < 8; ++i)
        wheel(&view, -120);
    // From 0.39 the notches give 0.29 and 0.19; the third would give 0.09 and is held at 0.1, as
    // are the remaining five.
    QCOMPARE(view.scaleFactor(), 0.1);
    QCOMPARE(view.transform().m11(), 0.1);
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

void TestLogisticsPhotoDlg::twoRightTurnsShowItUpsideDown()
{
    LogisticsPhotoDlg dialog;
    dialog.resize(900, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    LogisticsPhotoView *view = dialog.view();
    dialog.setPhoto(halves(400, 200));
    QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnRight")), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnRight")), Qt::LeftButton);
    QCOMPARE(view->angle(), 180.0);
    wheel(view, 120);
    // The wheel must keep the turn: at 180 degrees the horizontal factor is the scale times -1, so
    // their sum is zero up to rounding.
    QVERIFY(qAbs(view->transform().m11() + view->scaleFactor()) < 1e-9);
    // upside down: the red half now on the right
    const QImage shot = view->viewport()->grab().toImage();
    const QPoint centre = view->mapFromScene(QPointF(160, 100));
    // Scene coordinates stay those of the unturned picture: its halves meet at x 200, so 60 is in
    // the red half and 260 in the blue.
    const QPoint leftHalf = view->mapFromScene(QPointF(60, 100));
    const QPoint rightHalf = view->mapFromScene(QPointF(260, 100));
    Q_UNUSED(centre)
    QVERIFY(leftHalf.x() > rightHalf.x());
    QCOMPARE(QColor(shot.pixel(rightHalf)), QColor(Qt::blue));
    QCOMPARE(QColor(shot.pixel(leftHalf)), QColor(Qt::red));
    QVERIFY(shot.rect().contains(leftHalf) && shot.rect().contains(rightHalf));
    // the turned picture's red half is to the right of its blue half
    QVERIFY(view->mapFromScene(QPointF(0, 100)).x() > view->mapFromScene(QPointF(300, 100)).x());
}

void TestLogisticsPhotoDlg::dragOnlyWhenZoomedIn()
{
    LogisticsPhotoView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPhoto(halves(2000, 1000));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(400, 300));
    QVERIFY(!view.isDragging());
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(400, 300));
    // Five notches lead from 0.39 to 0.89, making the picture 1780 pixels wide in an 800-pixel
    // view, so there is room to scroll.
    for (int i = 0; i < 5; ++i)
        wheel(&view, 120);
    const int startX = view.horizontalScrollBar()->value();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(400, 300));
    QVERIFY(view.isDragging());
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    // Built by hand so that it reports the left button as held, as a real drag does; a move itself
    // has no button of its own.
    QMouseEvent move(QEvent::MouseMove, QPointF(380, 300), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    // The pointer went 20 pixels left, from 400 to 380. The picture follows it, so the scroll bar
    // value rises by 20.
    QCOMPARE(view.horizontalScrollBar()->value(), startX + 20);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(380, 300));
    QVERIFY(!view.isDragging());
    QCOMPARE(view.viewport()->cursor().shape(), Qt::OpenHandCursor);
}

void TestLogisticsPhotoDlg::escapeClosesAsCloseDoes()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Owned by the parent window, and still read after Escape, which must only hide it.
    auto *dialog = new LogisticsPhotoDlg(&window);
    dialog->setPhoto(halves(400, 200));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    // The dialog itself must have the focus, or the key might be taken by a child.
    QTRY_VERIFY(dialog->hasFocus());
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(window.isVisible());
}

VOMIX_TEST_MAIN(TestLogisticsPhotoDlg)
#include "tst_logisticsphotodlg.moc"
