/*
 * Works the crop window as a user would: a photo is loaded, a frame is dragged over it with mouse
 * events, and a button or key then cuts it out, drops it or previews it. The photo has four
 * coloured quarters, so the colour of a pixel in a cut-out tells which part it came from.
 * Confirming opens a naming dialog inside the click or key press, so its answer has to be queued
 * with the DialogAnswerer beforehand.
 */
#include "testmain.h"

#include "button.h"
#include "cropitem.h"
#include "croppixmapitem.h"
#include "cropscene.h"
#include "cropview.h"
#include "cropwidget.h"
#include "dialoganswerer.h"
#include "fullview.h"
#include "renamedlg.h"
#include "showfullview.h"
#include "vpaths.h"

#include <QLineEdit>
#include <QPainter>

namespace {

// Paints a 400 by 300 photo in quarters that meet at (200, 150): red and green on top, blue and
// yellow below. The four rectangles cover the whole image, which matters because a new QImage has
// undefined content.
QString writeQuadrants()
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 150, Qt::red);
    painter.fillRect(200, 0, 200, 150, Qt::green);
    painter.fillRect(0, 150, 200, 150, Qt::blue);
    painter.fillRect(200, 150, 200, 150, Qt::yellow);
    painter.end();
    const QString path = Fendal::VPaths::dataDir() + "/room.png";
    image.save(path);
    return path;
}

// A frame drawn with the mouse over the view, between two photo points.
void dragFrame(CropView *view, const QPointF &from, const QPointF &to)
{
    QWidget *viewport = view->viewport();
    // Mapping to the view rounds to whole pixels, so the frame can differ slightly from the points
    // asked for.
    const QPoint a = view->mapFromScene(from);
    const QPoint b = view->mapFromScene(to);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, a);
    for (const QPoint &p : {a, (a + b) / 2, b}) {
        // A move has no button of its own but carries the left one as held down, which is what
        // marks it as a drag.
        QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, b);
}

// The cut-out size the frame's corners give: corner 0 as it is, the others
// by whole pixels.
QSize extent(const QList<QPointF> &corners)
{
    // Corner 0 keeps its fraction and the others lose theirs, and the differences are cut to whole
    // numbers. With corner 0 at (100.4, 75.2) and the opposite one at (300.7, 225.9), x runs from
    // 100 to 300 and y from 75 to 225, giving 200 by 150.
    qreal minX = corners.at(0).x(), maxX = minX, minY = corners.at(0).y(), maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = qMin<qreal>(minX, int(corners.at(i).x()));
        maxX = qMax<qreal>(maxX, int(corners.at(i).x()));
        minY = qMin<qreal>(minY, int(corners.at(i).y()));
        maxY = qMax<qreal>(maxY, int(corners.at(i).y()));
    }
    return QSize(int(maxX - minX), int(maxY - minY));
}

// Queues an answer that types the name and accepts. The name is captured by value because the
// function runs later, when the dialog opens.
void nameAndAgree(VomixTest::DialogAnswerer &answerer, const QString &name)
{
    answerer.answerNext([name](QWidget *dialog) {
        auto *rename = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(rename);
        dialog->findChild<QLineEdit *>()->setText(name);
        rename->agree();
    });
}

} // namespace

class TestCropWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadPicture();
    void unreadablePictureWithoutAddress();
    void dragAndConfirm();
    void returnConfirmsAndCancelKeepsFrame();
    void deleteDropsFrame();
    void previewShowsCutOut();
    void backCloses();

private:
    // Made in init() and deleted in cleanup(), so each case has a window without frames or cuts
    // from the one before.
    CropWidget *m_widget = nullptr;
    QString m_photo;
};

void TestCropWidget::init()
{
    m_photo = writeQuadrants();
    m_widget = new CropWidget;
    m_widget->show();
    // The window has to be on screen first: isVisible() is false for the buttons of a hidden
    // window, and the zoom depends on the size of the view.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
}

void TestCropWidget::cleanup()
{
    delete m_widget;
    m_widget = nullptr;
}

void TestCropWidget::loadPicture()
{
    QCOMPARE(m_widget->objectName(), QStringLiteral("CropWidget"));
    for (const char *name : {"btnDel", "btnYes", "btnView"})
        QVERIFY(!m_widget->findChild<Button *>(name)->isVisible());

    QSignalSpy done(m_widget, &CropWidget::setImgDone);
    m_widget->loadPicture(m_photo);
    // Counted without waiting, so the signal has to be sent before loadPicture() returns.
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_widget->currentPicturePath(), m_photo);
    CropView *view = m_widget->view();
    QCOMPARE(view->pixmapItem()->picture().size(), QSize(400, 300));
    QCOMPARE(view->sceneRect(), QRectF(0, 0, 400, 300));
    // Picks the side that limits the photo. In a view of 800 by 500, 400/800 = 0.5 is not above
    // 300/500 = 0.6, so the height decides: 500/300 is about 1.67, and nine tenths of it give a
    // zoom of 1.5.
    const double fit = 400.0 / view->width() > 300.0 / view->height() ? view->width() / 400.0 : view->height() / 300.0;
    QVERIFY(qAbs(view->zoomFactor() - fit * 0.9) < 1e-9);
    QVERIFY(qAbs(view->cropScene()->viewScale() - fit * 0.9) < 1e-6);

    // the wheel zooms by tenths, never below 0.1
    QWheelEvent up(QPointF(50, 50), view->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &up);
    QVERIFY(qAbs(view->zoomFactor() - (fit * 0.9 + 0.1)) < 1e-9);
    // Forty notches of a tenth take off up to 4, far enough to reach the lower limit from an
    // ordinary starting zoom.
    for (int i = 0; i < 40; ++i) {
        QWheelEvent down(QPointF(50, 50), view->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &down);
    }
    QVERIFY(qAbs(view->zoomFactor() - 0.1) < 1e-9);
    // Checks the scale the view really draws with, not just the factor it reports.
    QVERIFY(qAbs(view->transform().m11() - 0.1) < 1e-9);
}

void TestCropWidget::unreadablePictureWithoutAddress()
{
    QSignalSpy done(m_widget, &CropWidget::setImgDone);
    m_widget->loadPicture(Fendal::VPaths::dataDir() + "/missing.png");
    QCOMPARE(done.count(), 0);
    QVERIFY(m_widget->view()->pixmapItem()->picture().isNull());
    QVERIFY(m_widget->currentPicturePath().isEmpty());
}

void TestCropWidget::dragAndConfirm()
{
    m_widget->loadPicture(m_photo);
    CropView *view = m_widget->view();
    dragFrame(view, QPointF(100, 75), QPointF(300, 225));

    CropItem *frame = view->cropScene()->cropItem();
    QVERIFY(frame);
    for (const char *name : {"btnDel", "btnYes", "btnView"})
        QVERIFY(m_widget->findChild<Button *>(name)->isVisible());
    // Taken before confirming, because the frame is gone afterwards.
    const QSize expected = extent(frame->corners());
    // Allows two pixels for the rounding between photo and view; the cut-out itself must match the
    // frame exactly.
    QVERIFY2(qAbs(expected.width() - 200) <= 2 && qAbs(expected.height() - 150) <= 2,
             qPrintable(QString("%1x%2").arg(expected.width()).arg(expected.height())));

    QSignalSpy cropped(m_widget, &CropWidget::cropDone);
    VomixTest::DialogAnswerer answerer;
    nameAndAgree(answerer, QStringLiteral("衣柜门"));
    QTest::mouseClick(m_widget->findChild<Button *>("btnYes"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请输入产品名:")));

    QCOMPARE(cropped.count(), 1);
    const QImage cut = cropped.first().at(0).value<QImage>();
    QCOMPARE(cropped.first().at(1).toString(), QStringLiteral("衣柜门"));
    QCOMPARE(cut.size(), expected);
    // the frame straddled the four quadrants, each in its corner of the cut-out
    QCOMPARE(cut.pixelColor(5, 5), QColor(Qt::red));
    // Sampling five pixels in from the edge keeps clear of that rounding at the borders.
    QCOMPARE(cut.pixelColor(cut.width() - 5, 5), QColor(Qt::green));
    QCOMPARE(cut.pixelColor(5, cut.height() - 5), QColor(Qt::blue));
    QCOMPARE(cut.pixelColor(cut.width() - 5, cut.height() - 5), QColor(Qt::yellow));

    // the frame is gone, its area stays whited out, the buttons hide
    QVERIFY(!view->cropScene()->cropItem());
    QCOMPARE(view->pixmapItem()->cutPaths().size(), 1);
    for (const char *name : {"btnDel", "btnYes", "btnView"})
        QVERIFY(!m_widget->findChild<Button *>(name)->isVisible());
    QCOMPARE(m_widget->pictures().size(), 1);

    // a second cut from the same photo comes from the untouched source
    dragFrame(view, QPointF(150, 100), QPointF(250, 200));
    nameAndAgree(answerer, "second");
    QTest::mouseClick(m_widget->findChild<Button *>("btnYes"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(cropped.count(), 2);
    const QImage again = cropped.last().at(0).value<QImage>();
    // The second frame, 150 to 250 across, lies inside the first, 100 to 300, which is now whited
    // out on screen. Red here shows that the cut did not come from the displayed picture.
    QCOMPARE(again.pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(view->pixmapItem()->cutPaths().size(), 2);
}

void TestCropWidget::returnConfirmsAndCancelKeepsFrame()
{
    m_widget->loadPicture(m_photo);
    m_widget->activateWindow();
    // Key presses need an active window and a focused view to arrive as they would for a user.
    QVERIFY(QTest::qWaitForWindowActive(m_widget));
    CropView *view = m_widget->view();
    view->setFocus();
    dragFrame(view, QPointF(50, 50), QPointF(150, 150));
    QVERIFY(view->cropScene()->cropItem());

    QSignalSpy cropped(m_widget, &CropWidget::cropDone);
    VomixTest::DialogAnswerer answerer;
    // Rejecting the dialog must leave frame and buttons alone, so that the second attempt below
    // can use the same frame.
    answerer.rejectNext();
    QTest::keyClick(view->viewport(), Qt::Key_Return);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(cropped.count(), 0);
    QVERIFY(view->cropScene()->cropItem());
    QVERIFY(m_widget->findChild<Button *>("btnYes")->isVisible());

    nameAndAgree(answerer, "door");
    // Key_Enter is the key on the number pad and Key_Return the main one; both have to confirm.
    QTest::keyClick(view->viewport(), Qt::Key_Enter);
    QCOMPARE(cropped.count(), 1);
    QVERIFY(!view->cropScene()->cropItem());
}

void TestCropWidget::deleteDropsFrame()
{
    m_widget->loadPicture(m_photo);
    CropView *view = m_widget->view();
    dragFrame(view, QPointF(50, 50), QPointF(150, 150));
    QVERIFY(view->pixmapItem()->hasCurrentPath());
    QTest::mouseClick(m_widget->findChild<Button *>("btnDel"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!view->cropScene()->cropItem());
    // Besides the frame, the outline held by the photo item has to go, and it must not be counted
    // as a cut.
    QVERIFY(!view->pixmapItem()->hasCurrentPath());
    QVERIFY(view->pixmapItem()->cutPaths().isEmpty());
    QVERIFY(!m_widget->findChild<Button *>("btnDel")->isVisible());

    // and a new frame can be drawn
    dragFrame(view, QPointF(60, 60), QPointF(120, 120));
    QVERIFY(view->cropScene()->cropItem());
}

void TestCropWidget::previewShowsCutOut()
{
    m_widget->loadPicture(m_photo);
    CropView *view = m_widget->view();
    dragFrame(view, QPointF(220, 170), QPointF(380, 280));
    QTest::mouseClick(m_widget->findChild<Button *>("btnView"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    auto *preview = m_widget->findChild<ShowFullView *>();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    // There is a single picture to show, so the buttons for paging stay hidden.
    QVERIFY(!preview->findChild<Button *>("preButton")->isVisible());
    QVERIFY(!preview->findChild<Button *>("nextButton")->isVisible());
    QCOMPARE(preview->fullView()->sceneRect().size().toSize(), extent(view->cropScene()->cropItem()->corners()));
    QVERIFY(view->cropScene()->cropItem()); // the frame stays

    // the same preview window next time
    QTest::mouseClick(m_widget->findChild<Button *>("btnView"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A second preview window would show up here as another child of the widget.
    QCOMPARE(m_widget->findChildren<ShowFullView *>().size(), 1);
}

void TestCropWidget::backCloses()
{
    QTest::mouseClick(m_widget->findChild<Button *>("btnBack"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Closing may hide the widget but not delete it, since it is read here and deleted in
    // cleanup().
    QVERIFY(!m_widget->isVisible());
}

VOMIX_TEST_MAIN(TestCropWidget)
#include "tst_cropwidget.moc"
