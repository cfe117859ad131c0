/*
 * Steps a picture carousel by hand under a clock the test controls and judges it by the colours it
 * paints. The sample pictures are plain areas of one colour, so a single pixel tells which picture
 * is at a given place. A test starts a slide with step() or showImage(), runs the clock for 1100
 * ms to finish it or 496 ms to stop it about half way, and then reads pixels from a grab of the
 * widget. The clock is created before the carousel, so it is already running when the first slide
 * starts.
 */
#include "testmain.h"

#include "animationclock.h"
#include "testpictures.h"
#include "vximagescroller.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace {
// Keeps Qt's animation timer running between slides: when the last
// animation stops and a new one starts, the timer takes all the test
// clock's time so far as one step and a slide would end at once.
class RunningClock
{
public:
    RunningClock()
    {
        m_idle.setStartValue(0);
        m_idle.setEndValue(1);
        m_idle.setDuration(1000);
        // A loop count of -1 repeats without end, so this animation does not stop by itself. Its
        // value is not used anywhere; it only has to be running.
        m_idle.setLoopCount(-1);
        m_idle.start();
    }

    void run(int msecs) { m_clock.run(msecs); }

private:
    // Declared before m_idle on purpose: members are built in this order and destroyed in reverse,
    // so the idle animation lives entirely within the life of the test clock.
    VomixTest::AnimationClock m_clock;
    QVariantAnimation m_idle;
};
} // namespace

// The carousel, stepped by hand and with the animation clock in the test's
// hands: which picture each step brings and how it slides.
class TestVXImageScroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stepsGoRound_data();
    void stepsGoRound();
    void slideMovesBothPicturesTogether();
    void clearedCarouselGoesOnFromItsIndex();
    void resizedCarouselSlidesTheNewWidth();
    void stepsEveryEightSeconds();
    void picturesKeepTheirShape_data();
    void picturesKeepTheirShape();

private:
    // The colour at the middle of the carousel, as it is painted.
    static QColor middle(VXImageScroller &scroller, int x = -1);

    QMap<QString, QString> m_files; // "A" -> path
    QMap<QString, QColor> m_colours;
};

void TestVXImageScroller::initTestCase()
{
    m_colours = { { "A", QColor(200, 0, 0) }, { "B", QColor(0, 180, 0) }, { "C", QColor(0, 0, 200) } };
    for (auto it = m_colours.cbegin(); it != m_colours.cend(); ++it) {
        const QString path = VomixTest::TestEnvironment::dataDir() + "/intro_" + it.key() + ".png";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(120, 60, it.value()));
        m_files.insert(it.key(), path);
    }
}

QColor TestVXImageScroller::middle(VXImageScroller &scroller, int x)
{
    // grab() paints the widget even when it has not been shown, so most tests here need no window
    // on screen.
    const QImage image = scroller.grab().toImage();
    return image.pixelColor(x < 0 ? image.width() / 2 : x, image.height() / 2);
}

void TestVXImageScroller::stepsGoRound_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("shown");
    // No picture is shown first, so the first step already goes to the second one: indexes 1, 2,
    // 0, 1 give B, C, A, B. A single picture follows itself, and without pictures a step changes
    // nothing.
    QTest::newRow("three") << QStringList { "A", "B", "C" } << QStringList { "B", "C", "A", "B" };
    QTest::newRow("one") << QStringList { "C" } << QStringList { "C", "C" };
    QTest::newRow("none") << QStringList() << QStringList { "", "" };
}

void TestVXImageScroller::stepsGoRound()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, shown);
    RunningClock clock;
    VXImageScroller scroller;
    for (const QString &name : added)
        scroller.addImage(m_files.value(name));
    // Only the row without pictures compares with this colour, taken before the first step.
    const QColor empty = middle(scroller);
    for (const QString &name : shown) {
        scroller.step();
        clock.run(1100);
        QCOMPARE(middle(scroller), name.isEmpty() ? empty : m_colours.value(name));
    }
    // An unchanged middle pixel alone could hide an empty-looking picture, so the label is also
    // asked whether it holds one.
    if (added.isEmpty())
        QVERIFY(scroller.shownLabel()->pixmap(Qt::ReturnByValue).isNull());
}

void TestVXImageScroller::slideMovesBothPicturesTogether()
{
    RunningClock clock;
    VXImageScroller scroller;
    scroller.addImage(m_files.value("A"));
    scroller.addImage(m_files.value("B"));
    scroller.showImage(0);
    // Showing picture A is a slide as well and has to end first, or the two movements would
    // overlap.
    clock.run(1100);
    scroller.step();
    clock.run(496); // about half way
    // the old picture on the left, the new one coming in on the right
    QCOMPARE(middle(scroller, 100), m_colours.value("A"));
    // The strip is 748 wide, so 648 is 100 from the right edge just as the other point is 100 from
    // the left. Both lie far from the seam near 374, and the slide need not be at exactly one
    // half.
    QCOMPARE(middle(scroller, 648), m_colours.value("B"));
    clock.run(600);
    QCOMPARE(middle(scroller, 100), m_colours.value("B"));
    QCOMPARE(scroller.shownLabel()->pos(), QPoint(0, 0));
}

void TestVXImageScroller::clearedCarouselGoesOnFromItsIndex()
{
    RunningClock clock;
    VXImageScroller scroller;
    for (const QString &name : { "A", "B", "C" })
        scroller.addImage(m_files.value(name));
    scroller.showImage(2);
    clock.run(1100);
    scroller.clearImages();
    QVERIFY(scroller.images().isEmpty());
    scroller.addImage(m_files.value("B"));
    scroller.addImage(m_files.value("A"));
    // After index 2 the next would be 3, beyond the two new pictures, and the carousel begins
    // again with B at index 0. A plain remainder, 3 % 2 = 1, would bring A instead.
    scroller.step();
    clock.run(1100);
    QCOMPARE(middle(scroller), m_colours.value("B"));
    scroller.step();
    clock.run(1100);
    QCOMPARE(middle(scroller), m_colours.value("A"));
    scroller.showImage(5); // out of range: nothing
    clock.run(1100);
    QCOMPARE(scroller.index(), 1);
    QCOMPARE(middle(scroller), m_colours.value("A"));
}

void TestVXImageScroller::resizedCarouselSlidesTheNewWidth()
{
    RunningClock clock;
    VXImageScroller scroller;
    scroller.addImage(m_files.value("A"));
    scroller.addImage(m_files.value("C"));
    // Qt puts off the resize event of a hidden widget until it is shown. With the window already
    // up, the new size reaches the carousel before the step.
    scroller.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroller));
    scroller.resize(400, 200);
    scroller.step();
    clock.run(1100);
    QCOMPARE(scroller.shownLabel()->size(), QSize(400, 200));
    // Columns 0 and 399 are the first and last of the new width, so the picture must fill all of
    // it and rest exactly in place.
    QCOMPARE(middle(scroller, 0), m_colours.value("C"));
    QCOMPARE(middle(scroller, 399), m_colours.value("C"));
    scroller.step();
    clock.run(496);
    // half of the new width each
    QCOMPARE(middle(scroller, 50), m_colours.value("C"));
    QCOMPARE(middle(scroller, 350), m_colours.value("A"));
}

void TestVXImageScroller::stepsEveryEightSeconds()
{
    VXImageScroller scroller;
    // The timer is inspected instead of waited for. It already runs when the carousel has just
    // been built, without pictures and without being shown.
    QVERIFY(scroller.stepTimer()->isActive());
    QCOMPARE(scroller.stepTimer()->interval(), 8000);
    QVERIFY(!scroller.stepTimer()->isSingleShot());
    QCOMPARE(scroller.size(), QSize(748, 399));
}


void TestVXImageScroller::picturesKeepTheirShape_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::newRow("portrait") << QSize(60, 120);
    QTest::newRow("wide") << QSize(300, 40);
}

// A square in the middle of a picture of another shape than the strip's
// is still a square on the strip, and the strip is covered.
void TestVXImageScroller::picturesKeepTheirShape()
{
    QFETCH(QSize, picture);
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Half the shorter side keeps the square in sight when the picture is enlarged to cover
    // 748x399. For 60x120 the side is 30 and the scale 748 / 60, which draws about 374 of the 399
    // rows.
    const int side = qMin(picture.width(), picture.height()) / 2;
    QRect mark(0, 0, side, side);
    mark.moveCenter(image.rect().center());
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is saved.
    QPainter(&image).fillRect(mark, Qt::red);
    const QString path = VomixTest::TestEnvironment::dataDir() + "/intro_marked.png";
    QVERIFY(image.save(path));

    RunningClock clock;
    VXImageScroller scroller;
    scroller.addImage(path);
    scroller.showImage(0);
    clock.run(1100);
    const QImage shown = scroller.shownLabel()->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), scroller.size());
    // Starts as a null rectangle, and uniting it with single pixels makes it grow to the bounds of
    // everything that is red.
    QRect square;
    bool covered = true;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor colour = shown.pixelColor(x, y);
            // Only pure red counts. Smooth scaling can blend the square's edge with the white
            // around it, and the 5 % tolerance below leaves room for that.
            if (colour == QColor(Qt::red))
                square |= QRect(x, y, 1, 1);
            // The source picture has no alpha, so a pixel that is not opaque would be a part of
            // the strip the picture does not reach.
            covered = covered && colour.alpha() == 255;
        }
    QVERIFY(covered);
    // Also guards the division below: if no red was found, the height is 0.
    QVERIFY(square.height() > 20);
    // Stretching 60x120 to the strip would draw the square about 374x100, a ratio near 3.7, and
    // fail here.
    QVERIFY2(qAbs(double(square.width()) / square.height() - 1.0) < 0.05,
             qPrintable(QString("square drawn %1x%2").arg(square.width()).arg(square.height())));
}

VOMIX_TEST_MAIN(TestVXImageScroller)
#include "tst_vximagescroller.moc"
