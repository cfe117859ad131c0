/*
 * Exercises AlbumView with generated PNG files and synthetic mouse and wheel events. setPicture()
 * works out a fit scale for the view's size; zoom is then counted relative to that fit, with
 * targetScale() as the goal and relativeScale() following it through an animation. Tests either
 * wait for the two to meet or call animFinished() to jump to the end. Hot areas and descriptions
 * are stored as fractions of the picture's size, so their tests use a 400 x 200 picture whose
 * scene positions are easy to work out. The download overlay is judged from the pixels of a
 * grabbed image.
 */
#include "testmain.h"

#include "albumdespitem.h"
#include "albumitem.h"
#include "albummouse.h"
#include "albumscene.h"
#include "albumview.h"
#include "testpictures.h"

#include <QFile>
#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QTimeLine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <cmath>
#include <functional>

// The album page view: fitting, the animated zoom and its limits, the
// download overlay, the stored texts of hot areas and descriptions, and
// the product a hot area asks for.
class TestAlbumView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsByWidthOrHeight_data();
    void fitsByWidthOrHeight();
    void unreadablePictureShowsNone();
    void stepsUpAndDownComeBack_data();
    void stepsUpAndDownComeBack();
    void zoomStopsAtTheLimits_data();
    void zoomStopsAtTheLimits();
    void downloadOverlay_data();
    void downloadOverlay();
    void storedTextsRoundTrip();
    void hotAreaAsksForItsProduct();

private:
    QString picture(int w, int h, const QColor &color = Qt::white);
    static void wheel(AlbumView &view, int delta);
    QTemporaryDir m_dir;
    // Numbers the picture files, so that a path is not used twice within a run.
    int m_count = 0;
};

void TestAlbumView::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Writes a picture of one colour into the temporary directory and returns its path. The file is
// closed, and so fully written, when the QFile goes out of scope on return.
QString TestAlbumView::picture(int w, int h, const QColor &color)
{
    const QString path = m_dir.filePath(QString("p%1.png").arg(++m_count));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(VomixTest::encodedPicture(w, h, color));
    return path;
}

// Sends a wheel event to the viewport, where a graphics view receives its input. The delta is the
// angle: 120 is one notch up, -240 two notches down.
void TestAlbumView::wheel(AlbumView &view, int delta)
{
    const QPoint pos(200, 200);
    QWheelEvent event(pos, view.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

void TestAlbumView::fitsByWidthOrHeight_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("fit");

    // The view is 400 x 300, and the smaller of the two side ratios is taken, less one per cent.
    // 800 x 400 gives min(0.5, 0.75) = 0.5, so 0.495; 200 x 1000 gives min(2, 0.3), so 0.297; 100
    // x 50 gives min(4, 6), so 3.96, which shows that small pictures are enlarged.
    QTest::newRow("wide fits the width") << QSize(800, 400) << 400.0 / 800 * 0.99;
    QTest::newRow("tall fits the height") << QSize(200, 1000) << 300.0 / 1000 * 0.99;
    QTest::newRow("small grows") << QSize(100, 50) << 4.0 * 0.99;
}

void TestAlbumView::fitsByWidthOrHeight()
{
    QFETCH(QSize, size);
    QFETCH(double, fit);

    AlbumView view;
    view.resize(400, 300);
    view.setPicture(picture(size.width(), size.height()));
    QVERIFY(view.hasPicture());
    QCOMPARE(view.fitScale(), fit);
    QCOMPARE(view.transform().m11(), fit);
    QCOMPARE(view.transform().m22(), fit);
    // The scene keeps the picture's own pixel size; the fitting is done by the view's transform
    // alone.
    QCOMPARE(view.scene()->sceneRect(), QRectF(QPointF(0, 0), QSizeF(size)));
    QCOMPARE(view.albumScene()->itemScale(), float(fit));
    // The fitted size counts as 1.0, whatever the absolute scale is.
    QCOMPARE(view.relativeScale(), 1.0f);

    // An empty path takes the picture away but leaves the last fit scale in place.
    view.setPicture(QString());
    QVERIFY(!view.hasPicture());
    QCOMPARE(view.fitScale(), fit);
}

void TestAlbumView::unreadablePictureShowsNone()
{
    AlbumView view;
    view.resize(400, 300);
    // A good picture is shown first, as the test is about it not staying on screen when the next
    // one cannot be read.
    view.setPicture(picture(400, 300));
    const QString broken = m_dir.filePath("broken.png");
    QFile file(broken);
    file.open(QIODevice::WriteOnly);
    file.write("not a picture");
    // Closed by hand because the QFile is still in scope when setPicture() reads the path, and
    // buffered text might not be on disk yet.
    file.close();
    // the page it belongs to is not the one shown before
    view.setPicture(broken);
    QVERIFY(!view.hasPicture());
}

void TestAlbumView::stepsUpAndDownComeBack_data()
{
    QTest::addColumn<bool>("waitBetween");
    QTest::newRow("each step ends first") << true;
    QTest::newRow("steps while zooming") << false;
}

// A step down undoes a step up, by the wheel or the buttons, whether each
// step has finished zooming or the next comes while it runs.
void TestAlbumView::stepsUpAndDownComeBack()
{
    QFETCH(bool, waitBetween);
    AlbumView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPicture(picture(400, 300));
    const double fit = view.fitScale();
    // Waits until the animated scale has reached its target. qWaitFor() keeps processing events
    // meanwhile, which the animation needs in order to advance.
    const auto settled = [&view] {
        return QTest::qWaitFor([&view] {
            return qAbs(view.relativeScale() - view.targetScale()) < 1e-6;
        }, 20000);
    };
    // Does one zoom step and, in the waiting row, lets it finish. In the other row the next step
    // arrives while the animation may still be running, so steps have to build on the target and
    // not on the momentary scale.
    const auto step = [&](const std::function<void()> &act) {
        act();
        if (waitBetween)
            QVERIFY(settled());
    };
    // Horizontal scale after each step up, collected in the waiting row only, since a value read
    // in mid-zoom would say nothing about the step size.
    QList<double> widths;
    for (int i = 0; i < 3; ++i) {
        step([&] { wheel(view, 120); });
        if (waitBetween)
            widths << view.transform().m11();
    }
    QVERIFY(settled());
    // Steps multiply: three of them give StepFactor cubed. That is why the same number of steps
    // down leads back to 1.0.
    QVERIFY(qAbs(view.relativeScale() - std::pow(AlbumView::StepFactor, 3)) < 1e-4);
    if (waitBetween) {
        // each step up grows by the same factor
        QVERIFY(qAbs(widths.at(0) / fit - AlbumView::StepFactor) < 1e-4);
        QVERIFY(qAbs(widths.at(2) / widths.at(1) - AlbumView::StepFactor) < 1e-4);
    }
    for (int i = 0; i < 3; ++i)
        step([&] { wheel(view, -120); });
    QVERIFY(settled());
    QVERIFY2(qAbs(view.relativeScale() - 1.0f) < 1e-4, qPrintable(QString::number(view.relativeScale())));
    QVERIFY(qAbs(view.transform().m11() - fit) < 1e-6);

    // the buttons step the same way, and two notches at once are two steps
    step([&] { view.setLarger(); });
    // Two steps up by button and one wheel event of -240 must cancel out.
    step([&] { view.setLarger(); });
    step([&] { wheel(view, -240); });
    QVERIFY(settled());
    QVERIFY(qAbs(view.relativeScale() - 1.0f) < 1e-4);
    // The opposite order, down first and then up, has to return to 1.0 as well.
    step([&] { view.setSmaller(); });
    step([&] { view.setLarger(); });
    QVERIFY(settled());
    QVERIFY(qAbs(view.relativeScale() - 1.0f) < 1e-4);
}

void TestAlbumView::zoomStopsAtTheLimits_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<float>("limit");

    QTest::newRow("in") << 10 << 3.0f;
    QTest::newRow("out") << -20 << 0.2f;
}

// A step that would pass the limit is refused as a whole and not cut to fit. The scale thus stays
// a whole power of StepFactor, and counting the same steps back ends at exactly the fitted size.
void TestAlbumView::zoomStopsAtTheLimits()
{
    QFETCH(int, notches);
    QFETCH(float, limit);

    AlbumView view;
    view.resize(400, 300);
    view.setPicture(picture(400, 300));
    // Runs as often as the absolute value of notches: for -20 the second condition, i < 20, keeps
    // it going. The scale is not awaited, so it is the target that adds up.
    for (int i = 0; i < notches || i < -notches; ++i)
        wheel(view, notches > 0 ? 120 : -120);
    const double target = view.targetScale();
    // the last step taken stays inside the limit, the next would pass it
    QVERIFY2(notches > 0 ? target <= limit && target * AlbumView::StepFactor > limit
                         : target >= limit && target / AlbumView::StepFactor < limit,
             qPrintable(QString::number(target)));
    // Ends the running zoom at once instead of waiting for it, so the current scale must now equal
    // the target.
    view.animFinished();
    QCOMPARE(view.relativeScale(), float(target));
    // the view is scaled exactly as far as the relative zoom says
    QVERIFY(qAbs(view.transform().m11() - view.fitScale() * view.relativeScale()) < 1e-3);
    // as many steps back as were taken come home
    const int taken = qRound(std::log(target) / std::log(AlbumView::StepFactor));
    // Fewer steps than notches means that some were refused, so the limit really was reached.
    QVERIFY(taken != 0 && qAbs(taken) < qAbs(notches));
    for (int i = 0; i < qAbs(taken); ++i)
        wheel(view, taken > 0 ? -120 : 120);
    view.animFinished();
    QVERIFY2(qAbs(view.relativeScale() - 1.0f) < 1e-4f, qPrintable(QString::number(view.relativeScale())));
}

void TestAlbumView::downloadOverlay_data()
{
    // The overlay belongs to a download under way: neither 0 nor 1 may show it.
    QTest::addColumn<float>("progress");
    QTest::addColumn<bool>("overlay");

    QTest::newRow("0 %") << 0.0f << false;
    QTest::newRow("25 %") << 0.25f << true;
    QTest::newRow("100 %") << 1.0f << false;
}

void TestAlbumView::downloadOverlay()
{
    QFETCH(float, progress);
    QFETCH(bool, overlay);

    AlbumView view;
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPicture(picture(400, 200));
    view.setDownloadProgress(progress);
    const QImage image = view.viewport()->grab().toImage();
    // the picture is 396 x 198 from (2, 101): three quarters end at 249
    auto tinted = [&image](int x, int y) {
        // The picture is white, with red and blue equal, so a clear surplus of blue can come only
        // from the overlay.
        const QColor c = image.pixelColor(x, y);
        return c.blue() > c.red() + 10;
    };
    // The overlay covers the part still to be loaded, from the top down. At 25 % that is 0.75 x
    // 198 = 148.5 rows from 101, so y = 245 is tinted and y = 255 is not.
    QCOMPARE(tinted(50, 105), overlay);
    QCOMPARE(tinted(50, 245), overlay);
    QVERIFY(!tinted(50, 255));
    QVERIFY(!tinted(50, 290));
    QVERIFY(!tinted(50, 95)); // above the picture
    // the red ink of the caption, centred on the view
    QRect ink;
    // Searches the 120 x 40 pixels around the centre (200, 200) and grows a rectangle around those
    // that are strongly red.
    for (int y = 180; y < 220; ++y) {
        for (int x = 140; x < 260; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120)
                ink |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(!ink.isEmpty(), overlay);
    if (overlay) {
        // as wide as the caption drawn alone
        QImage expected(120, 40, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        // The same font and an area of the same size make the caption's width comparable with the
        // one found in the view.
        painter.setFont(view.viewport()->font());
        painter.setPen(Qt::red);
        painter.drawText(QRect(0, 0, 120, 40), Qt::AlignHCenter | Qt::AlignVCenter,
                         QStringLiteral("正在下载: 25%"));
        painter.end();
        QRect drawn;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (expected.pixelColor(x, y).alpha() > 200)
                    drawn |= QRect(x, y, 1, 1);
            }
        }
        // The two rectangles come from different pixel tests, one on colour and one on opacity, so
        // the widths may differ by 12 and the centre may be off by 4.
        QVERIFY2(qAbs(drawn.width() - ink.width()) <= 12 && qAbs(ink.center().x() - 200) <= 4,
                 qPrintable(QString("%1 %2 %3 %4").arg(drawn.left()).arg(drawn.width()).arg(ink.left()).arg(ink.width())));
    }
}

void TestAlbumView::storedTextsRoundTrip()
{
    AlbumView view;
    view.resize(400, 400);
    view.setPicture(picture(400, 200));
    // An outline is a list of x,y fractions of the picture's width and height, closed by "t". In
    // 400 x 200, the corner 0.5,0.6 becomes (200, 120).
    view.addAreas("0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6;t", "12");
    QCOMPARE(view.areaItems().size(), 1);
    AlbumItem *area = view.areaItems().first();
    QCOMPARE(area->productId(), QStringLiteral("12"));
    QCOMPARE(area->points(), QList<QPointF>({ QPointF(40, 40), QPointF(200, 40), QPointF(200, 120),
                                              QPointF(40, 120) }));
    QCOMPARE(view.areaOutlineText(area), QStringLiteral("0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6;t"));

    view.addAreas("0.1,0.1;0.2,0.1;0.2,0.2;0.1,0.2;t0.3,0.3;0.4,0.3;0.4,0.4;0.3,0.4;t", "5;6");
    // Two outlines but a single id: the second area is still added, with an empty product id. The
    // calls add to what is there, so 1 + 2 + 2 makes five.
    view.addAreas("0.7,0.7;0.8,0.7;0.8,0.8;0.7,0.8;t0.6,0.6;0.9,0.6;0.9,0.9;0.6,0.9;t", "7");
    QCOMPARE(view.areaItems().size(), 5);
    QStringList ids;
    for (AlbumItem *item : view.areaItems())
        ids << item->productId();
    QCOMPARE(ids, QStringList({ "12", "5", "6", "7", "" }));
    // at most four significant digits, as the album stores them
    area->translate(400.0 / 3, 0);
    // The shift is a third of the width, so 0.1 becomes 0.43333 and is written as 0.4333. Moving
    // an item therefore shows in its stored text, while the y values stay as they were.
    QCOMPARE(view.areaOutlineText(area), QStringLiteral("0.4333,0.2;0.8333,0.2;0.8333,0.6;0.4333,0.6;t"));

    view.addDesp("0.25,0.5;t", "<b>说明</b>", QFont("Sans", 18).toString(), "red");
    QCOMPARE(view.despItems().size(), 1);
    AlbumDespItem *desp = view.despItems().first();
    // A description has one point in the same notation: 0.25 of 400 and 0.5 of 200 give (100,
    // 100).
    QCOMPARE(desp->pos(), QPointF(100, 100));
    QCOMPARE(desp->defaultTextColor(), QColor("red"));
    QCOMPARE(desp->font().pointSize(), 18);
    QCOMPARE(view.despPositionText(desp), QStringLiteral("0.25,0.5;t"));

    view.clearItems();
    QVERIFY(view.areaItems().isEmpty());
    QVERIFY(view.despItems().isEmpty());
}

void TestAlbumView::hotAreaAsksForItsProduct()
{
    AlbumView view;
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPicture(picture(400, 200));
    view.addAreas("0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6;t", "12");
    QSignalSpy wanted(&view, &AlbumView::productWanted);
    // The area spans (40, 40) to (200, 120) in the scene, so (100, 80) is inside it.
    // mapFromScene() allows for the fit scale and the centring of the picture in the view.
    AlbumMouse::click(view, view.mapFromScene(QPointF(100, 80)));
    QCOMPARE(wanted.count(), 1);
    QCOMPARE(wanted.first().first().toString(), QStringLiteral("12"));
    AlbumMouse::click(view, view.mapFromScene(QPointF(300, 180)));
    // The second click is on the picture but outside the area, so the count must stay at one.
    QCOMPARE(wanted.count(), 1);
}

VOMIX_TEST_MAIN(TestAlbumView)
#include "tst_albumview.moc"
