/*
 * Runs the whole crop window: it loads generated pictures, drags frames over the view, clicks the
 * buttons, answers the naming dialog and downloads from a local fake service. Results are read
 * from the widget's signals and, through its view, from the scene's frame and the picture item's
 * paths. init() and cleanup() give each test and data row a fresh, shown window. Shared beyond
 * that are the picture files, the server address of the network instance and the list of captured
 * debug lines, so tests set or clear what they rely on first.
 */
#include "testmain.h"

#include "button.h"
#include "cropitem.h"
#include "croppixmapitem.h"
#include "cropscene.h"
#include "cropview.h"
#include "cropwidget.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fullview.h"
#include "outlinedetector.h"
#include "renamedlg.h"
#include "showfullview.h"
#include "vnetwork.h"
#include "vpaths.h"

#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Writes the same file anew for each test. PNG is lossless, which lets the tests compare exact
// colours.
QString writeQuadrants()
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 200, 150, Qt::red);
    painter.fillRect(200, 0, 200, 150, Qt::green);
    painter.fillRect(0, 150, 200, 150, Qt::blue);
    painter.fillRect(200, 150, 200, 150, Qt::yellow);
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString path = Fendal::VPaths::dataDir() + "/room.png";
    image.save(path);
    return path;
}

// A frame drawn with the mouse over the view, between two photo points.
void dragFrame(CropView *view, const QPointF &from, const QPointF &to)
{
    QWidget *viewport = view->viewport();
    // mapFromScene() rounds to whole viewport pixels, so the corners land near the given photo
    // points, not on them. Callers therefore measure the frame's real corners or allow a
    // tolerance.
    const QPoint a = view->mapFromScene(from);
    const QPoint b = view->mapFromScene(to);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, a);
    for (const QPoint &p : {a, (a + b) / 2, b}) {
        // Built by hand so that it reports the left button as held; without that the scene would
        // take the move for a hover. The first move, at `a`, is the one that draws the frame.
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
    // Takes at least four corners. With x at 100.6, 300.4, 300.4 and 100.6, corner 0 counts as
    // 100.6 but corner 3 as 100, so the width is 300 - 100 = 200.
    qreal minX = corners.at(0).x(), maxX = minX, minY = corners.at(0).y(), maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = qMin<qreal>(minX, int(corners.at(i).x()));
        maxX = qMax<qreal>(maxX, int(corners.at(i).x()));
        minY = qMin<qreal>(minY, int(corners.at(i).y()));
        maxY = qMax<qreal>(maxY, int(corners.at(i).y()));
    }
    // Corner 0 may leave a fraction. In a frame drawn leftwards from 300.4 to 100.6 the width is
    // 300.4 - 100 = 200.4, cut to 200.
    return QSize(int(maxX - minX), int(maxY - minY));
}

// The suffix of `name` selects the file format, and an existing file of that name is replaced.
QString savePicture(const QImage &image, const QString &name)
{
    const QString path = Fendal::VPaths::dataDir() + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it is given here.
    image.save(&buffer, "PNG");
    return bytes;
}

QImage flat(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels until it is filled.
    image.fill(colour);
    return image;
}

// A room photo: boards on a plain ground, as filled polygons.
QImage boardsPhoto(const QColor &ground, const QColor &board, const QList<QPolygonF> &boards)
{
    QImage image = flat(QSize(640, 480), ground);
    QPainter painter(&image);
    // Smooths slanted edges, as a camera would, so a tilted board does not end in hard steps.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(board);
    for (const QPolygonF &polygon : boards)
        painter.drawPolygon(polygon);
    return image;
}

QPolygonF polygonOf(const QRect &r)
{
    // Adds the width and height itself because QRect::right() and bottom() are one less:
    // QRect(200, 100, 180, 280) has to end at (380, 380), not (379, 379).
    return QPolygonF({QPointF(r.x(), r.y()), QPointF(r.x() + r.width(), r.y()),
                      QPointF(r.x() + r.width(), r.y() + r.height()), QPointF(r.x(), r.y() + r.height())});
}

// Queues the answer to the naming dialog, so it has to be called before the click or key that
// opens it. Callers can check that pending() is back at 0 to know that the dialog came.
void nameAndAgree(VomixTest::DialogAnswerer &answerer, const QString &name)
{
    // `name` is captured by value, as the function has returned by the time the dialog shows.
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
    void escapeClosesAsBackDoes();
    void doCropOnlyLogsOutlines_data();
    void doCropOnlyLogsOutlines();
    void doCropWithoutPhoto();
    void progressOverlay_data();
    void progressOverlay();
    void remotePictureDownloads();
    void failedDownloadKeepsFallback_data();
    void failedDownloadKeepsFallback();

private:
    // Owned by the fixture: made in init(), deleted in cleanup().
    CropWidget *m_widget = nullptr;
    QString m_photo;
};

void TestCropWidget::init()
{
    m_photo = writeQuadrants();
    m_widget = new CropWidget;
    m_widget->show();
    // The view's size decides the zoom and the mapping of mouse positions, so the window has to be
    // on the screen before a test loads a picture.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget));
}

// Qt Test calls this after a failed test as well, so a window left open does not reach the next
// one.
void TestCropWidget::cleanup()
{
    delete m_widget;
    m_widget = nullptr;
}

void TestCropWidget::loadPicture()
{
    QCOMPARE(m_widget->objectName(), QStringLiteral("CropWidget"));
    // These three act on a frame, so they stay hidden until one is drawn.
    for (const char *name : {"btnDel", "btnYes", "btnView"})
        QVERIFY(!m_widget->findChild<Button *>(name)->isVisible());

    QSignalSpy done(m_widget, &CropWidget::setImgDone);
    m_widget->loadPicture(m_photo);
    // Counted right after the call, with no event loop run here: a local picture is announced
    // before loadPicture() returns.
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_widget->currentPicturePath(), m_photo);
    CropView *view = m_widget->view();
    QCOMPARE(view->pixmapItem()->picture().size(), QSize(400, 300));
    QCOMPARE(view->sceneRect(), QRectF(0, 0, 400, 300));
    // The smaller of the two ratios, so that the whole photo fits. A view of 800 x 450 gives 2 by
    // width and 1.5 by height; 1.5 is taken, and nine tenths of it, 1.35, is the zoom.
    const double fit = 400.0 / view->width() > 300.0 / view->height() ? view->width() / 400.0 : view->height() / 300.0;
    QVERIFY(qAbs(view->zoomFactor() - fit * 0.9) < 1e-9);
    // The tolerance is wider than above because the scene keeps its scale as a float.
    QVERIFY(qAbs(view->cropScene()->viewScale() - fit * 0.9) < 1e-6);

    // the wheel zooms by tenths, never below 0.1
    QWheelEvent up(QPointF(50, 50), view->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &up);
    QVERIFY(qAbs(view->zoomFactor() - (fit * 0.9 + 0.1)) < 1e-9);
    // Forty notches take off up to 4.0, enough to reach the floor from a zoom of 4.1.
    for (int i = 0; i < 40; ++i) {
        QWheelEvent down(QPointF(50, 50), view->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &down);
    }
    QVERIFY(qAbs(view->zoomFactor() - 0.1) < 1e-9);
    // The factor and the view's real transform have to agree, also at the lower limit.
    QVERIFY(qAbs(view->transform().m11() - 0.1) < 1e-9);
}

void TestCropWidget::unreadablePictureWithoutAddress()
{
    QSignalSpy done(m_widget, &CropWidget::setImgDone);
    // No remote picture was set, so there is nothing to fall back on: no signal, no picture, no
    // path.
    m_widget->loadPicture(Fendal::VPaths::dataDir() + "/missing.png");
    QCOMPARE(done.count(), 0);
    QVERIFY(m_widget->view()->pixmapItem()->picture().isNull());
    QVERIFY(m_widget->currentPicturePath().isEmpty());
}

void TestCropWidget::dragAndConfirm()
{
    m_widget->loadPicture(m_photo);
    CropView *view = m_widget->view();
    // Centred on (200, 150), where the four colours meet.
    dragFrame(view, QPointF(100, 75), QPointF(300, 225));

    CropItem *frame = view->cropScene()->cropItem();
    QVERIFY(frame);
    for (const char *name : {"btnDel", "btnYes", "btnView"})
        QVERIFY(m_widget->findChild<Button *>(name)->isVisible());
    const QSize expected = extent(frame->corners());
    // The slack is for the rounding of the mouse positions to viewport pixels.
    QVERIFY2(qAbs(expected.width() - 200) <= 2 && qAbs(expected.height() - 150) <= 2,
             qPrintable(QString("%1x%2").arg(expected.width()).arg(expected.height())));

    QSignalSpy cropped(m_widget, &CropWidget::cropDone);
    VomixTest::DialogAnswerer answerer;
    // Queued first, since the click below opens the dialog and the answer has to be waiting.
    nameAndAgree(answerer, QStringLiteral("衣柜门"));
    QTest::mouseClick(m_widget->findChild<Button *>("btnYes"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请输入产品名:")));

    QCOMPARE(cropped.count(), 1);
    // The signal carries the cut-out first and the name typed into the dialog second.
    const QImage cut = cropped.first().at(0).value<QImage>();
    QCOMPARE(cropped.first().at(1).toString(), QStringLiteral("衣柜门"));
    QCOMPARE(cut.size(), expected);
    // the frame straddled the four quadrants, each in its corner of the cut-out
    QCOMPARE(cut.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(cut.pixelColor(cut.width() - 5, 5), QColor(Qt::green));
    QCOMPARE(cut.pixelColor(5, cut.height() - 5), QColor(Qt::blue));
    QCOMPARE(cut.pixelColor(cut.width() - 5, cut.height() - 5), QColor(Qt::yellow));

    // the frame is gone, its area stays whited out, the buttons hide
    QVERIFY(!view->cropScene()->cropItem());
    // Confirming turns the frame's path into a kept cut; compare deleteDropsFrame(), where nothing
    // is kept.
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
    // The second frame lies wholly inside the first, which the view now shows in white. Red here
    // proves that the cut is made from the photo and not from what is displayed.
    QCOMPARE(again.pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(view->pixmapItem()->cutPaths().size(), 2);
}

void TestCropWidget::returnConfirmsAndCancelKeepsFrame()
{
    m_widget->loadPicture(m_photo);
    m_widget->activateWindow();
    // Keys are meant for the active window, so the test waits for that before giving the view the
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(m_widget));
    CropView *view = m_widget->view();
    view->setFocus();
    dragFrame(view, QPointF(50, 50), QPointF(150, 150));
    QVERIFY(view->cropScene()->cropItem());

    QSignalSpy cropped(m_widget, &CropWidget::cropDone);
    VomixTest::DialogAnswerer answerer;
    answerer.rejectNext();
    // keyClick() sends a press and a release; the scene asks to save on the release.
    QTest::keyClick(view->viewport(), Qt::Key_Return);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(cropped.count(), 0);
    // A cancelled dialog must leave all as it was, so that the user can adjust the frame and
    // confirm again.
    QVERIFY(view->cropScene()->cropItem());
    QVERIFY(m_widget->findChild<Button *>("btnYes")->isVisible());

    nameAndAgree(answerer, "door");
    QTest::keyClick(view->viewport(), Qt::Key_Enter);
    QCOMPARE(cropped.count(), 1);
    QVERIFY(!view->cropScene()->cropItem());
}

void TestCropWidget::deleteDropsFrame()
{
    m_widget->loadPicture(m_photo);
    CropView *view = m_widget->view();
    dragFrame(view, QPointF(50, 50), QPointF(150, 150));
    // The picture item has to know the frame's path too, because it darkens the photo around it.
    QVERIFY(view->pixmapItem()->hasCurrentPath());
    QTest::mouseClick(m_widget->findChild<Button *>("btnDel"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!view->cropScene()->cropItem());
    QVERIFY(!view->pixmapItem()->hasCurrentPath());
    // Deleting is not cutting: the area must not stay white as it does after a confirmed crop.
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

    // Found as a child of the crop window, which holds on to it between clicks.
    auto *preview = m_widget->findChild<ShowFullView *>();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    // There is a single picture to show, so the buttons for paging have no use.
    QVERIFY(!preview->findChild<Button *>("preButton")->isVisible());
    QVERIFY(!preview->findChild<Button *>("nextButton")->isVisible());
    // The preview's scene has the size of the cut-out, worked out from the corners as they really
    // landed.
    QCOMPARE(preview->fullView()->sceneRect().size().toSize(), extent(view->cropScene()->cropItem()->corners()));
    QVERIFY(view->cropScene()->cropItem()); // the frame stays

    // the same preview window next time
    QTest::mouseClick(m_widget->findChild<Button *>("btnView"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A window made anew for each click would show up as a second child.
    QCOMPARE(m_widget->findChildren<ShowFullView *>().size(), 1);
}

void TestCropWidget::backCloses()
{
    QTest::mouseClick(m_widget->findChild<Button *>("btnBack"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!m_widget->isVisible());
}

void TestCropWidget::escapeClosesAsBackDoes()
{
    m_widget->loadPicture(m_photo);
    m_widget->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_widget));
    // the keys are the window's as it shows, and the picture's view passes Escape on
    QTRY_VERIFY(m_widget->hasFocus());
    // Done after the window itself has received the focus; before that, the window could still
    // take it back from the view.
    m_widget->view()->setFocus();
    QTRY_VERIFY(m_widget->view()->hasFocus());
    // Sent to the native window, so Qt passes the key to whichever widget has the focus, as with
    // real typing.
    QTest::keyClick(m_widget->windowHandle(), Qt::Key_Escape);
    QVERIFY(!m_widget->isVisible());
}

// The rows hold no expected outlines: the test runs the detector on the same picture and compares
// the log with its answer. Both contrasts, dark on light and light on dark, are covered, and a
// wall with nothing on it.
void TestCropWidget::doCropOnlyLogsOutlines_data()
{
    QTest::addColumn<QImage>("photo");
    const QColor wall(200, 200, 200);
    const QColor walnut(60, 40, 30);
    QTest::newRow("dark door on a light wall")
            << boardsPhoto(wall, walnut, {polygonOf(QRect(200, 100, 180, 280))});
    QTest::newRow("light board, slightly tilted, on a dark floor")
            << boardsPhoto(QColor(30, 30, 35), QColor(235, 230, 220),
                           {QPolygonF({QPointF(200, 100), QPointF(380, 102), QPointF(379, 380), QPointF(201, 378)})});
    QTest::newRow("bare wall") << flat(QSize(640, 480), wall);
}

namespace {
// Global because a Qt message handler is a plain function and can carry no state of its own. Tests
// clear it before they capture.
QStringList g_debugLines;
// Keeps debug text and drops other messages, so while it is installed nothing is printed. It is
// put in place for the one call under test and then exchanged for the previous handler.
void keepDebugLines(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg)
        g_debugLines << text;
}

// Formats a value just as a qDebug() line with the same label would, so that whole lines can be
// compared without spelling out how Qt prints a list of points.
template<typename T>
QString debugText(const char *label, const T &value)
{
    QString text;
    QDebug(&text) << label << value;
    // Removes the space QDebug leaves after the last value.
    return text.trimmed();
}
} // namespace

void TestCropWidget::doCropOnlyLogsOutlines()
{
    QFETCH(QImage, photo);
    m_widget->loadPicture(savePicture(photo, QStringLiteral("showroom.png")));
    CropView *view = m_widget->view();
    // What the detector finds on the photo as the view holds it.
    const QList<QList<QPointF>> expected = detectProductOutlines(view->pixmapItem()->picture().toImage());
    // The detector leaves these in a global as a by-product of the call above. The copy keeps the
    // expectation fixed whatever doCrop() does to it.
    const QList<QPointF> expectedCorners = lastCornerCandidates;
    QSignalSpy newItem(view, &CropView::sNewItem);

    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLines);
    m_widget->doCrop();
    // Restored before the checks, so that their failure messages are printed as usual.
    qInstallMessageHandler(previous);

    // The findings go to the log and nowhere else: no frame is made of them.
    QVERIFY2(g_debugLines.contains(debugText("product outlines:", expected)),
             qPrintable(g_debugLines.join(QLatin1Char('\n'))));
    QVERIFY(g_debugLines.contains(debugText("corner candidates:", expectedCorners)));
    QVERIFY(!view->cropScene()->cropItem());
    QCOMPARE(newItem.count(), 0);
    QVERIFY(!view->pixmapItem()->hasCurrentPath());
    QVERIFY(!m_widget->findChild<Button *>("btnYes")->isVisible());
    QVERIFY(!QApplication::overrideCursor()); // the wait cursor went again

    // A frame the user drew stays as it was.
    dragFrame(view, QPointF(10, 10), QPointF(50, 40));
    const QList<QPointF> drawn = view->cropScene()->cropItem()->corners();
    // Runs the detection with a frame present; its corners must come out unchanged.
    m_widget->doCrop();
    QCOMPARE(view->cropScene()->cropItem()->corners(), drawn);
}

void TestCropWidget::doCropWithoutPhoto()
{
    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLines);
    m_widget->doCrop();
    qInstallMessageHandler(previous);
    // Without a photo there is nothing to detect, so not even an empty result may be logged.
    QVERIFY(g_debugLines.filter(QStringLiteral("product outlines")).isEmpty());
    QVERIFY(!m_widget->view()->cropScene()->cropItem());
}

void TestCropWidget::progressOverlay_data()
{
    QTest::addColumn<float>("progress");
    // Photo rows (of 180 on screen) under the shade; 0 for none.
    QTest::addColumn<int>("shadedRows");
    QTest::newRow("not started") << 0.0f << 0;
    // The shade covers the part still to come, from the top of the photo down: 180 x (1 - 0.25) =
    // 135 rows. At 0 the same sum would give 180, but a download that has not begun shows no
    // shade.
    QTest::newRow("a quarter") << 0.25f << 135;
    QTest::newRow("half") << 0.5f << 90;
    QTest::newRow("done") << 1.0f << 0;
}

void TestCropWidget::progressOverlay()
{
    QFETCH(float, progress);
    QFETCH(int, shadedRows);
    // A view of its own, at a fixed size, so that the photo's place on the screen can be worked
    // out beforehand.
    CropView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // 200x100 fitted into 400x300: zoom 2 x 0.9, shown 360x180 at (20, 60).
    view.showPicture(savePicture(flat(QSize(200, 100), Qt::white), QStringLiteral("white.png")));
    view.setProgress(progress);
    const QImage shot = view.viewport()->grab().toImage();

    // Two rows below the photo's top edge, at an x well left of the percentage. Under the shade
    // the value is (97 x 75 + 255 x 180) / 255, about 208.
    const QColor shaded = shot.pixelColor(100, 60 + 2);
    // Two rows above the bottom edge, which is clear in all the rows: the deepest shade tested
    // ends at 135 of 180.
    const QColor clear = shot.pixelColor(100, 60 + 178);
    QCOMPARE(clear, QColor(Qt::white));
    if (shadedRows == 0) {
        QCOMPARE(shaded, QColor(Qt::white));
    } else {
        // Grey (97, 97, 97) at 75 of 255 over white, drawn over the photo.
        QVERIFY2(qAbs(shaded.red() - 208) <= 2 && shaded.red() == shaded.blue(),
                 qPrintable(shaded.name()));
        // The samples two rows above and below the expected edge pin it down; for one half they
        // lie 88 and 92 rows down.
        QCOMPARE(shot.pixelColor(100, 60 + shadedRows - 2), shaded);
        QCOMPARE(shot.pixelColor(100, 60 + shadedRows + 2), QColor(Qt::white));
    }

    // The percentage in red, in the 40x40 square at the middle.
    bool red = false;
    // Stops at the first reddish pixel. The limits are loose, because the edges of the digits
    // blend with the shade and the white behind them.
    for (int y = 130; y < 170 && !red; ++y) {
        for (int x = 180; x < 220 && !red; ++x) {
            const QColor c = shot.pixelColor(x, y);
            red = c.red() > 150 && c.green() < 110 && c.blue() < 110;
        }
    }
    QCOMPARE(red, shadedRows > 0);
}

void TestCropWidget::remotePictureDownloads()
{
    VomixTest::FakeMakerService service;
    // The instance name is a lookup key and has to keep this spelling to reach the instance the
    // crop window downloads through.
    Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(service.url(QStringLiteral("/api/index.php?")));
    const QImage room = flat(QSize(60, 40), QColor(10, 120, 200));
    VomixTest::FakeMakerService::Reply reply;
    reply.body = pngBytes(room);
    reply.contentType = "image/png";
    // Four bytes at a time over some 1.5 s: the network layer reports
    // progress at most every 100 ms, so reports come while the picture is
    // on its way even on a busy machine.
    reply.action = VomixTest::FakeMakerService::Reply::Slow;
    // Spreads 1500 ms over the chunks of four bytes: 200 bytes make 50 chunks of 30 ms. From 400
    // bytes on the floor of 15 ms applies and the transfer takes longer. The inner qMax() keeps an
    // empty body from dividing by zero.
    reply.delayMs = qMax(15, 1500 * 4 / qMax(1, int(reply.body.size())));
    service.onPath(QStringLiteral("/api/rooms/"), reply);

    const QString fallback = savePicture(flat(QSize(30, 30), Qt::gray), QStringLiteral("fallback.png"));
    const QString target = Fendal::VPaths::dataDir() + QStringLiteral("/room_download.png");
    // Set before loadPicture(), which turns to them when the target cannot be read.
    m_widget->setRemotePicture(QStringLiteral("rooms/12/photo.png"), fallback);
    CropView *view = m_widget->view();

    // While the picture comes in, the fallback shows under a growing shade.
    QList<QPair<float, QSize>> seen;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] {
        seen << qMakePair(view->progress(), view->pixmapItem()->picture().size());
    });
    // The timer can fire during loadPicture() because that call runs an event loop while it waits
    // for the download; this is how the test sees the states in between.
    sampler.start(5);
    QSignalSpy done(m_widget, &CropWidget::setImgDone);
    m_widget->loadPicture(target);
    sampler.stop();

    QCOMPARE(service.requestCount(), 1);
    const auto request = service.lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    // The picture's relative path takes the place of the `index.php?` at the end of the server
    // address.
    QCOMPARE(request.path, QStringLiteral("/api/rooms/12/photo.png"));
    // One sample is enough, but it has to show both at once: a progress strictly between 0 and 1,
    // and the fallback's size.
    QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](const QPair<float, QSize> &s) {
        return s.first > 0.0f && s.first < 1.0f && s.second == QSize(30, 30);
    }));

    QCOMPARE(done.count(), 1);
    QCOMPARE(m_widget->currentPicturePath(), target);
    // The download is stored at the target path, readable as a picture, and not just shown.
    QCOMPARE(QImage(target).size(), room.size());
    QCOMPARE(view->pixmapItem()->picture().size(), room.size());
    QCOMPARE(view->pixmapItem()->picture().toImage().pixelColor(5, 5), QColor(10, 120, 200));
    // Back to 0 and not left at 1, ready for the next picture.
    QCOMPARE(view->progress(), 0.0f);
    QVERIFY(!m_widget->findChild<Button *>("btnYes")->isVisible());
}

void TestCropWidget::failedDownloadKeepsFallback_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("connection refused") << QStringLiteral("refused");
    QTest::newRow("not found") << QStringLiteral("404");
    QTest::newRow("an error page instead of a picture") << QStringLiteral("html");
    QTest::newRow("cut short") << QStringLiteral("cut");
}

void TestCropWidget::failedDownloadKeepsFallback()
{
    QFETCH(QString, failure);
    VomixTest::FakeMakerService service;
    // The page is sent unchanged for the `html` row: the transfer succeeds, and the content is
    // what must be refused.
    VomixTest::FakeMakerService::Reply reply = VomixTest::FakeMakerService::text("<html>busy</html>");
    if (failure == QLatin1String("404"))
        reply.status = 404;
    if (failure == QLatin1String("cut")) {
        reply.body = pngBytes(flat(QSize(60, 40), Qt::red));
        reply.action = VomixTest::FakeMakerService::Reply::Cut;
        // Half of a genuine PNG: the start is valid, so the header alone is not enough to accept
        // it.
        reply.cutAfter = reply.body.size() / 2;
    }
    service.onPath(QStringLiteral("/api/"), reply);
    // For `refused` the address points at a port where nobody listens, so the service set up above
    // is not reached, and the request count is checked for the other rows alone.
    const QString root = failure == QLatin1String("refused")
            ? QStringLiteral("http://127.0.0.1:%1/api/index.php?").arg(VomixTest::FakeMakerService::closedPort())
            : service.url(QStringLiteral("/api/index.php?"));
    Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(root);

    const QString fallback = savePicture(flat(QSize(30, 30), Qt::gray), QStringLiteral("fallback.png"));
    const QString target = Fendal::VPaths::dataDir() + QStringLiteral("/never.png");
    m_widget->setRemotePicture(QStringLiteral("rooms/12/photo.png"), fallback);
    QSignalSpy done(m_widget, &CropWidget::setImgDone);
    m_widget->loadPicture(target);

    if (failure != QLatin1String("refused"))
        QCOMPARE(service.requestCount(), 1);
    // No picture, so no success: the fallback stays and nothing is shaded.
    QCOMPARE(done.count(), 0);
    // The path names a picture that was really loaded; the fallback on display does not count as
    // one.
    QVERIFY(m_widget->currentPicturePath().isEmpty());
    QCOMPARE(m_widget->view()->pixmapItem()->picture().size(), QSize(30, 30));
    QCOMPARE(m_widget->view()->progress(), 0.0f);
}

VOMIX_TEST_MAIN(TestCropWidget)
#include "tst_cropwidget.moc"
