/*
 * Opens the picture viewer and the message overlay as real windows and checks their geometry,
 * pixels and closing. Those made with new are expected to delete themselves once a button closes
 * them. A QPointer watches for that, and QTRY_VERIFY keeps events running until it turns null.
 */
#include "testmain.h"

#include "fullview.h"
#include "ordermessagebox.h"
#include "orderimageviewer.h"
#include "testenvironment.h"
#include "testpictures.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

// The picture viewer and the message overlay of the order centre.
class TestOrderImageViewer : public QObject
{
    Q_OBJECT

private slots:
    void missingPictureOpensBlackAndBackCloses();
    void pictureIsFittedIntoTheScreen();
    void boxCoversItsParent();
    void longTextStaysInTheCard();
    void twoBoxesCloseOnTheirOwn();
    void boxWithoutParentCoversTheActiveWindow();
};

void TestOrderImageViewer::missingPictureOpensBlackAndBackCloses()
{
    QPointer<OrderImageViewer> viewer = new OrderImageViewer;
    viewer->showImage(VomixTest::TestEnvironment::dataDir() + "/none.png");
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // The viewer fills the part of the primary screen that is left free by bars and docks.
    QCOMPARE(viewer->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    const QImage shot = viewer->view()->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::black));
    QCOMPARE(viewer->backButton()->pos(), QPoint(25, 25));
    QVERIFY(viewer->backButton()->isVisible());
    QTest::mouseClick(viewer->backButton(), Qt::LeftButton);
    QTRY_VERIFY(viewer.isNull());
}

void TestOrderImageViewer::pictureIsFittedIntoTheScreen()
{
    const QString path = VomixTest::TestEnvironment::dataDir() + "/wide.png";
    QVERIFY(QImage::fromData(VomixTest::encodedPicture(4000, 1000, Qt::green)).save(path));
    // Lives on the stack, so the back button is not used here: closing that way makes the viewer
    // delete itself.
    OrderImageViewer viewer;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Called after the window is exposed, so the view has its real size when the scale is worked
    // out.
    viewer.showImage(path);
    const QSize area = viewer.view()->size();
    // The smaller ratio is the one that fits both ways. A view of 1600 x 900 gives 0.4 and 0.9, so
    // the fit is 0.4 and the expected base scale 0.36.
    const double fit = qMin(area.width() / 4000.0, area.height() / 1000.0);
    QVERIFY(qAbs(viewer.view()->baseScale() - 0.9 * fit) < 1e-3);
}

void TestOrderImageViewer::boxCoversItsParent()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<OrderMessageBox> box = new OrderMessageBox(&window);
    QCOMPARE(box->titleLabel()->text(), QString("物流信息"));
    box->setTitle("警告");
    box->setText("客户,电话不为空");
    box->show();
    // The box is a child, so its geometry is in the window's own coordinates and starts at 0, 0.
    QCOMPARE(box->geometry(), window.rect());
    QCOMPARE(box->titleLabel()->text(), QString("警告"));
    QCOMPARE(box->textLabel()->text(), QString("客户,电话不为空"));
    // the dimmed cover
    const QImage shot = window.grab().toImage();
    // A point near the corner, outside the card, shows the cover itself; lightness runs from 0 to
    // 255.
    const QColor corner = shot.pixelColor(5, 5);
    QVERIFY(corner.lightness() < 80);
    QTest::mouseClick(box->okButton(), Qt::LeftButton);
    QTRY_VERIFY(box.isNull());
}

void TestOrderImageViewer::longTextStaysInTheCard()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Not closed in this test; the window owns the box and deletes it at the end.
    auto *box = new OrderMessageBox(&window);
    box->setText(QString("很长的一段物流信息,").repeated(40));
    box->show();
    // Found by object name, so renaming the widget would give a null pointer here.
    QWidget *card = box->findChild<QWidget *>("messageCard");
    QWidget *body = box->findChild<QWidget *>("messageBody");
    QCOMPARE(body->height(), 100);
    QCOMPARE(card->width(), 365);
    // caption, text, and the footer with room about its button
    QCOMPARE(card->height(), 45 + 100 + 55);
}

void TestOrderImageViewer::twoBoxesCloseOnTheirOwn()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<OrderMessageBox> first = new OrderMessageBox(&window);
    QPointer<OrderMessageBox> second = new OrderMessageBox(&window);
    first->show();
    second->show();
    // Both boxes cover the same window; closing the later one must leave the earlier one open and
    // usable.
    QTest::mouseClick(second->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(second.isNull());
    QVERIFY(!first.isNull());
    QVERIFY(first->isVisible());
    QTest::mouseClick(first->okButton(), Qt::LeftButton);
    QTRY_VERIFY(first.isNull());
}

void TestOrderImageViewer::boxWithoutParentCoversTheActiveWindow()
{
    QWidget window;
    window.resize(700, 500);
    window.show();
    // A box made without a parent takes the active window, so this one has to be active before the
    // box is shown.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QPointer<OrderMessageBox> box = new OrderMessageBox;
    box->show();
    // Read after show(), when the box must have become a child of the window.
    QCOMPARE(box->parentWidget(), &window);
    QCOMPARE(box->geometry(), window.rect());
    QTest::mouseClick(box->okButton(), Qt::LeftButton);
    QTRY_VERIFY(box.isNull());
}

VOMIX_TEST_MAIN(TestOrderImageViewer)
#include "tst_orderimageviewer.moc"
