/*
 * Paints and turns an AlbumChangeWidget between one-colour pages, so that the colour of a few
 * pixels tells which page is shown where. The press test counts the widget's two request signals.
 * The frame test starts a turn, stops its time line and paints one chosen frame into an image. The
 * remaining tests let the time line run to its finish signal, or start a second turn during the
 * first, and then check which picture the widget holds in A and B.
 */
#include "testmain.h"

#include "albumchangewidget.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTimeLine>

// The page flip: which half of the widget asks for which page, the frames
// half way through each turn, and a turn started during another.
class TestAlbumChangeWidget : public QObject
{
    Q_OBJECT

private slots:
    void pressAsksForAPage_data();
    void pressAsksForAPage();
    void framesShowHalvesOfBothPages_data();
    void framesShowHalvesOfBothPages();
    void turnEndsOnTheNewPage_data();
    void turnEndsOnTheNewPage();
    void secondBackwardTurnRestarts();

private:
    static QPixmap page(const QColor &colour);
    static QImage frame(AlbumChangeWidget &widget, int frame);
};

// An even width puts the middle line at x = 100: pixel 99 is the last of the left half and 100 the
// first of the right. The pages have the widget's size, so they cover it without scaling.
static const QSize Size(200, 100);

QPixmap TestAlbumChangeWidget::page(const QColor &colour)
{
    QPixmap picture(Size);
    picture.fill(colour);
    return picture;
}

QImage TestAlbumChangeWidget::frame(AlbumChangeWidget &widget, int frame)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // White is neither page's colour, so a spot that paintFrame leaves bare fails the comparison
    // instead of passing by chance.
    image.fill(Qt::white);
    QPainter painter(&image);
    widget.paintFrame(painter, frame);
    return image;
}

void TestAlbumChangeWidget::pressAsksForAPage_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("precede");

    QTest::newRow("left edge") << 0 << int(Qt::LeftButton) << 0 << 1;
    QTest::newRow("just left of the middle") << 99 << int(Qt::LeftButton) << 0 << 1;
    QTest::newRow("the middle") << 100 << int(Qt::LeftButton) << 1 << 0;
    QTest::newRow("right edge") << 199 << int(Qt::LeftButton) << 1 << 0;
    // A press at 150 with the left button would ask for the next page, so this row shows that the
    // button is checked as well as the position.
    QTest::newRow("right button") << 150 << int(Qt::RightButton) << 0 << 0;
    QTest::newRow("right button left") << 10 << int(Qt::RightButton) << 0 << 0;
}

void TestAlbumChangeWidget::pressAsksForAPage()
{
    QFETCH(int, x);
    QFETCH(int, button);
    QFETCH(int, next);
    QFETCH(int, precede);

    AlbumChangeWidget widget;
    widget.resize(Size);
    widget.show();
    QSignalSpy nextSpy(&widget, &AlbumChangeWidget::sNext);
    QSignalSpy precedeSpy(&widget, &AlbumChangeWidget::sPrecede);
    QTest::mousePress(&widget, Qt::MouseButton(button), Qt::NoModifier, QPoint(x, 50));
    QCOMPARE(nextSpy.count(), next);
    QCOMPARE(precedeSpy.count(), precede);
}

void TestAlbumChangeWidget::framesShowHalvesOfBothPages_data()
{
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("frame");
    // colours across the middle line: outer left, inner left, inner right, outer
    // right
    QTest::addColumn<QString>("pages");

    // the old page's right half folds away over the new one, then the new
    // page's left half swings in over the old one
    QTest::newRow("forward, first half") << true << 150 << "old old old new";
    // A forward turn runs through its frames downwards, 150 before 50, and a backward one upwards,
    // 50 before 150.
    QTest::newRow("forward, second half") << true << 50 << "old new new new";
    // the old page's left half folds away, then the new right half swings in
    QTest::newRow("backward, first half") << false << 50 << "new old old old";
    QTest::newRow("backward, second half") << false << 150 << "new new new old";
}

void TestAlbumChangeWidget::framesShowHalvesOfBothPages()
{
    QFETCH(bool, forward);
    QFETCH(int, frame);
    QFETCH(QString, pages);

    AlbumChangeWidget widget;
    widget.resize(Size);
    widget.setPixmap(page(Qt::red));
    if (forward)
        widget.flipForward(page(Qt::blue));
    else
        widget.flipBackward(page(Qt::blue));
    // The turn has set up both pictures by now. Stopped, the time line cannot move on while a
    // chosen frame is painted.
    widget.timeLine()->stop();

    const QImage image = TestAlbumChangeWidget::frame(widget, frame);
    const QStringList expected = pages.split(' ');
    // Two samples lie on each side of the middle line at 100. Half way through a fold the moving
    // half covers the inner spot, 90 or 110, but does not reach the outer one, 5 or 195.
    const int xs[] = { 5, 90, 110, 195 };
    for (int i = 0; i < 4; ++i) {
        const QColor colour = expected.at(i) == "old" ? QColor(Qt::red) : QColor(Qt::blue);
        QCOMPARE(image.pixelColor(xs[i], 50), colour);
    }
}

void TestAlbumChangeWidget::turnEndsOnTheNewPage_data()
{
    QTest::addColumn<bool>("forward");
    QTest::newRow("forward") << true;
    QTest::newRow("backward") << false;
}

void TestAlbumChangeWidget::turnEndsOnTheNewPage()
{
    QFETCH(bool, forward);

    AlbumChangeWidget widget;
    widget.resize(Size);
    widget.show();
    widget.setPixmap(page(Qt::red));
    QSignalSpy finished(&widget, &AlbumChangeWidget::sFinish);
    if (forward)
        widget.flipForward(page(Qt::blue));
    else
        widget.flipBackward(page(Qt::blue));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    // A forward turn ends with B in front, a backward one with A.
    QCOMPARE(widget.frontIsA(), !forward);
    const QImage image = widget.grab().toImage();
    for (const int x : { 5, 90, 110, 195 })
        QCOMPARE(image.pixelColor(x, 50), QColor(Qt::blue));
    // the page on show is the one the next turn starts from
    QCOMPARE((forward ? widget.pictureB() : widget.pictureA()).toImage(), page(Qt::blue).toImage());
    // After a backward turn B holds the new page too, not the old red one.
    if (!forward)
        QCOMPARE(widget.pictureB().toImage(), page(Qt::blue).toImage());
}

void TestAlbumChangeWidget::secondBackwardTurnRestarts()
{
    AlbumChangeWidget widget;
    widget.resize(Size);
    widget.show();
    widget.setPixmap(page(Qt::red));
    const QPixmap first = page(Qt::blue);
    const QPixmap second = page(Qt::green);
    widget.flipBackward(first);
    // The first turn has to be under way, or a current time of 0 after the second call would not
    // prove a restart.
    QTRY_VERIFY_WITH_TIMEOUT(widget.timeLine()->currentTime() > 0, 10000);
    QSignalSpy finished(&widget, &AlbumChangeWidget::sFinish);

    widget.flipBackward(second);
    QCOMPARE(widget.timeLine()->currentTime(), 0);
    QCOMPARE(widget.timeLine()->state(), QTimeLine::Running);
    // The turn that was cut short must not report its end; the one signal awaited below belongs to
    // the second turn.
    QCOMPARE(finished.count(), 0);
    // the first turn's target is the page turned away from
    QCOMPARE(widget.pictureB().toImage(), first.toImage());
    QCOMPARE(widget.pictureA().toImage(), second.toImage());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(widget.grab().toImage().pixelColor(150, 50), QColor(Qt::green));
}

// The test class is declared in this source file, so the moc output has to be included after it.
VOMIX_TEST_MAIN(TestAlbumChangeWidget)
#include "tst_albumchangewidget.moc"
