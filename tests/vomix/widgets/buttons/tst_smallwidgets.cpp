/*
 * Drives a toast label, a link label, a clickable container and a tool-bar button with synthetic
 * mouse, key and hover events and checks signals, geometry, focus and painted pixels. Each test
 * works on a fresh, shown 1000 x 600 window held in m_window. The widgets under test are locals
 * parented to that window, so they are gone before cleanup() deletes it. The toast tests wait on
 * real time, with loose upper limits, while the tool-bar tests move their animation on by hand
 * through a clock object. Hover is faked by sending enter and leave events straight to the widget.
 */
#include "animationclock.h"
#include "button.h"
#include "clickedwidget.h"
#include "labelbutton.h"
#include "testmain.h"
#include "tiplabel.h"
#include "toolbarbutton.h"

#include <QElapsedTimer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The small widgets: toast label, link label, clickable widget and the
// rising tool-bar button.
class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tipCentredOnParent();
    void tipHidesAfterASecond();
    void tipRestartsOnSecondShow();
    void tipPermanentUntilTimerRuns();
    void tipReadsOverAnyPage_data();
    void tipReadsOverAnyPage();

    void linkStyle_data();
    void linkStyle();
    void linkClick();
    void linkDragOffStillClicks();
    void linkNotClickable();

    void clickedWidget();
    void clickedWidgetIsOneTabStop_data();
    void clickedWidgetIsOneTabStop();
    void clickedWidgetKeys_data();
    void clickedWidgetKeys();

    void toolBarRiseAndSink();
    void toolBarLeaveDuringRise();
    void toolBarEnterDuringSink();

private:
    static void enter(QWidget *w);
    static void leave(QWidget *w);

    QWidget *m_window = nullptr;
};

// sendEvent() delivers synchronously, so the widget has reacted by the time this returns. The real
// pointer stays where it is, which means a widget gets only the hover changes a test sends it.
void TestSmallWidgets::enter(QWidget *w)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(w, &event);
}

void TestSmallWidgets::leave(QWidget *w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// Qt Test calls this before every test function and again before every data row, so a style sheet
// or size set on the window in one row does not reach the next.
void TestSmallWidgets::init()
{
    m_window = new QWidget;
    m_window->resize(1000, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// The test function has returned by now, so its stack widgets have already detached themselves
// from the window. A widget still parented here would be deleted as a child.
void TestSmallWidgets::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestSmallWidgets::tipCentredOnParent()
{
    TipLabel tip(m_window);
    QVERIFY(tip.isHidden());
    QCOMPARE(tip.size(), QSize(300, 100));
    QCOMPARE(tip.alignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(!tip.wordWrap());
    tip.showText("下单成功！");
    // With the card at 300 x 100 in a 1000 x 600 window this is (1000 - 300) / 2 = 350 and (600 -
    // 100) / 2 = 250.
    QCOMPARE(tip.pos(), QPoint(350, 250));
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.text(), QString("下单成功！"));

    // a longer notice widens the card to show it whole, still centred
    const QString failure = QStringLiteral("读取画册失败：网络错误或请求超时");
    tip.showText(failure);
    QVERIFY(tip.width() >= tip.fontMetrics().horizontalAdvance(failure));
    // The widened card's width depends on the font, so the expected place is worked out from the
    // real width instead of a fixed number.
    QCOMPARE(tip.pos().x(), (m_window->width() - tip.width()) / 2);
    tip.showText("下单成功！");
    // The extra width belongs to one text only: a short text after a long one brings the card back
    // to its base size.
    QCOMPARE(tip.size(), QSize(300, 100));

    // Odd sizes leave a remainder on both axes: (701 - 300) / 2 = 200.5 and (301 - 100) / 2 =
    // 100.5, which must come out as 200 and 100.
    m_window->resize(701, 301);
    TipLabel odd("x", m_window);
    odd.showCentered();
    QCOMPARE(odd.pos(), QPoint(200, 100)); // halves truncated
}

// Measures the delay from outside with its own clock. The lower bound of 900 ms leaves room for a
// timer that fires slightly early, and the 10 s wait is only a ceiling for slow machines.
void TestSmallWidgets::tipHidesAfterASecond()
{
    TipLabel tip(m_window);
    QSignalSpy hidden(&tip, &TipLabel::hideTriggled);
    QElapsedTimer clock;
    clock.start();
    tip.showText("保存成功");
    QVERIFY(hidden.wait(10000));
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(tip.isHidden());
    // the timer keeps running: it fires again
    QVERIFY(hidden.wait(10000));
    // Nothing was shown between the two waits, so the second signal can only come from the same
    // timer repeating.
    QCOMPARE(hidden.count(), 2);
}

void TestSmallWidgets::tipRestartsOnSecondShow()
{
    TipLabel tip(m_window);
    QSignalSpy hidden(&tip, &TipLabel::hideTriggled);
    tip.showText("一");
    // half of the first second gone (the timer repeats: any half will do)
    QTRY_VERIFY_WITH_TIMEOUT(tip.hideTimer()->remainingTime() < 500, 10000);
    // Polling above may have let the timer fire already, so later counts are taken relative to
    // this one and not to zero.
    const int before = hidden.count();
    QElapsedTimer clock;
    clock.start();
    tip.showText("二");
    QVERIFY(hidden.wait(10000));
    QCOMPARE(hidden.count(), before + 1);
    // Less than 500 ms was left when the second text was shown. Had that show not restarted the
    // timer, the signal would have come within that rest and this check would fail.
    QVERIFY2(clock.elapsed() >= 900, "the second show has its full second");
}

// A permanent show neither starts the hide timer nor stops one that is already running; both
// halves are pinned here.
void TestSmallWidgets::tipPermanentUntilTimerRuns()
{
    TipLabel tip(m_window);
    tip.showPermanent("正在上传");
    QVERIFY(tip.isVisible());
    QVERIFY(!tip.hideTimer()->isActive());
    QCOMPARE(tip.pos(), QPoint(350, 250));

    // after a timed show the running timer hides a permanent one too
    tip.showTimed();
    // showTimed() has just started the timer, so this notice is hidden by it although it was shown
    // as permanent.
    tip.showPermanent("正在上传");
    QSignalSpy hidden(&tip, &TipLabel::hideTriggled);
    QVERIFY(hidden.wait(10000));
    QVERIFY(tip.isHidden());
}

void TestSmallWidgets::tipReadsOverAnyPage_data()
{
    QTest::addColumn<QString>("page");
    // A sheet without a selector also applies to child widgets, so the tip's own look has to hold
    // against the page's background as well as on top of it.
    QTest::newRow("white table") << "background-color: rgb(255, 255, 255);";
    QTest::newRow("dark page") << "background-color: rgb(30, 30, 30);";
}

// The notice's text stands out from what is right behind it, whatever the
// page under it: the brightest and darkest pixels of the notice differ as
// text and ground must.
void TestSmallWidgets::tipReadsOverAnyPage()
{
    QFETCH(QString, page);
    m_window->setStyleSheet(page);
    TipLabel tip(m_window);
    tip.showText("保存成功!");
    QVERIFY(tip.isVisible());
    // The whole window is grabbed, not just the tip, so a see-through notice is measured as
    // blended with the page beneath it.
    const QImage shot = m_window->grab().toImage();
    const QRect area = tip.geometry().adjusted(12, 12, -12, -12); // inside the rounded corners
    // Relative luminance as WCAG defines it: each channel is made linear and then weighted, giving
    // 0 for black and 1 for white. The contrast ratio below adds 0.05 to both sides, so white on
    // black gives 1.05 / 0.05 = 21.
    const auto luminance = [](QRgb rgb) {
        const auto channel = [](int c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
    };
    // the ground: the left edge of the notice, where the centred text is not
    const double ground = luminance(shot.pixel(area.left(), area.center().y()));
    // The search starts from the ground and only goes up, so the notice has to be light text on a
    // darker ground. Even pure white reaches 4.5 only while the ground is at or below about 0.183,
    // since 1.05 / 4.5 - 0.05 = 0.183.
    double brightest = ground;
    int textPixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double l = luminance(shot.pixel(x, y));
            brightest = std::max(brightest, l);
            // Ordering the two values by max and min makes the ratio at least 1 whichever is
            // lighter. The limit of 3 is below the 4.5 asked of the brightest pixel, so the softer
            // edge pixels of the glyphs count too.
            if ((std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05) >= 3.0)
                ++textPixels;
        }
    }
    const double contrast = (brightest + 0.05) / (ground + 0.05);
    QVERIFY2(contrast >= 4.5, qPrintable(QString("contrast %1").arg(contrast)));
    // One bright speck could satisfy the contrast check alone; the pixel count makes sure that a
    // body of text was drawn.
    QVERIFY2(textPixels > 50, qPrintable(QString("%1 text pixels").arg(textPixels)));
}

void TestSmallWidgets::linkStyle_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QString>("style");
    // An empty colour means setColor() is not called at all, so this row pins the built-in blue.
    QTest::newRow("default") << "" << true << "color:blue;text-decoration:underline;";
    QTest::newRow("red, no underline") << "red" << false << "color:red;";
    QTest::newRow("white, underlined") << "white" << true << "color:white;text-decoration:underline;";
}

void TestSmallWidgets::linkStyle()
{
    QFETCH(QString, colour);
    QFETCH(bool, underline);
    QFETCH(QString, style);
    LabelButton link(m_window);
    if (!colour.isEmpty())
        link.setColor(colour);
    // Called after the colour on purpose: changing the underline has to rebuild the sheet without
    // losing the colour. The comparison is of the exact string, so order and semicolons matter.
    link.setUnderline(underline);
    QCOMPARE(link.styleSheet(), style);
}

void TestSmallWidgets::linkClick()
{
    LabelButton link(m_window);
    link.setText("查看");
    link.setTag(4);
    link.show();
    // clicked exists with and without an int argument, so qOverload has to name the one each spy
    // watches. One click must emit both, the second carrying the tag.
    QSignalSpy clicked(&link, qOverload<>(&LabelButton::clicked));
    QSignalSpy tagged(&link, qOverload<int>(&LabelButton::clicked));
    enter(&link);
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&link, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(tagged.count(), 1);
    QCOMPARE(tagged.first().first().toInt(), 4);
    leave(&link);
    QCOMPARE(link.cursor().shape(), Qt::ArrowCursor);

    // a release without a press of its own is no click
    QTest::mouseRelease(&link, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

// A press on the link is enough to arm it. The release at (500, 300) lies far outside the 80 x 20
// label and still counts, because QTest hands the event to the link itself, as a mouse grab would.
void TestSmallWidgets::linkDragOffStillClicks()
{
    LabelButton link(m_window);
    link.setGeometry(10, 10, 80, 20);
    link.show();
    QSignalSpy clicked(&link, qOverload<>(&LabelButton::clicked));
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(500, 300));
    QCOMPARE(clicked.count(), 1);
}

// Switching clicks off silences both signals and the hand cursor but leaves the look alone: the
// red and the default underline remain.
void TestSmallWidgets::linkNotClickable()
{
    LabelButton link(m_window);
    link.setColor("red");
    link.show();
    link.setClickable(false);
    QSignalSpy clicked(&link, qOverload<>(&LabelButton::clicked));
    QSignalSpy tagged(&link, qOverload<int>(&LabelButton::clicked));
    enter(&link);
    QCOMPARE(link.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(&link, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(tagged.count(), 0);
    QCOMPARE(link.styleSheet(), QString("color:red;text-decoration:underline;"));
}

// The click is reported on release and not on press, and the release may fall outside: (400, 400)
// is well beyond the 100 x 100 area.
void TestSmallWidgets::clickedWidget()
{
    ClickedWidget area(m_window);
    area.setGeometry(0, 0, 100, 100);
    area.show();
    QSignalSpy clicked(&area, &ClickedWidget::clicked);
    QTest::mousePress(&area, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(&area, Qt::LeftButton, {}, QPoint(400, 400));
    QCOMPARE(clicked.count(), 1);
}

namespace {

// A picture and its caption as the home bar builds them.
struct PictureAndCaption
{
    // The layout and children are heap objects owned by area, so they go when this struct does,
    // and picture is valid just as long. Installing the layout on area also lets a test append to
    // it through area.layout().
    explicit PictureAndCaption(QWidget *window)
        : area(window)
    {
        auto *layout = new QVBoxLayout(&area);
        picture = new Button(&area);
        picture->setMinimumSize(32, 32);
        layout->addWidget(picture);
        layout->addWidget(new QLabel(QStringLiteral("设置"), &area));
        area.setGeometry(10, 10, 80, 70);
    }

    ClickedWidget area;
    Button *picture;
};

} // namespace

void TestSmallWidgets::clickedWidgetIsOneTabStop_data()
{
    QTest::addColumn<bool>("checkBox");
    QTest::newRow("picture and caption") << false;
    // 音乐: the check box inside is the stop
    QTest::newRow("check box and caption") << true;
}

// Whatever the widget holds, Tab must stop in it exactly once between the two line edits. That
// stop is the area itself, or the check box when there is one, in which case the area must not
// take a stop of its own.
void TestSmallWidgets::clickedWidgetIsOneTabStop()
{
    QFETCH(bool, checkBox);
    QLineEdit before(m_window);
    before.move(200, 10);
    before.show();
    PictureAndCaption settings(m_window);
    QWidget *stop = &settings.area;
    if (checkBox) {
        stop = new QCheckBox(&settings.area);
        settings.area.layout()->addWidget(stop);
    }
    settings.area.show();
    QLineEdit after(m_window);
    after.move(200, 60);
    after.show();
    QWidget::setTabOrder(&before, &settings.area);
    QWidget::setTabOrder(&settings.area, &after);
    // Keyboard focus is only given inside an active window, so hasFocus() would stay false without
    // this wait.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    before.setFocus();
    QTRY_VERIFY(before.hasFocus());
    QTest::keyClick(&before, Qt::Key_Tab);
    QTRY_VERIFY(stop->hasFocus());
    // the picture inside is no stop of its own
    QTest::keyClick(stop, Qt::Key_Tab);
    QTRY_VERIFY(after.hasFocus());
    // Walking back has to meet the same stop, so neither the picture nor the area adds a stop in
    // reverse.
    QTest::keyClick(&after, Qt::Key_Backtab);
    QTRY_VERIFY(stop->hasFocus());
}

void TestSmallWidgets::clickedWidgetKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("listened");
    QTest::addColumn<int>("areaClicks");
    QTest::addColumn<int>("pictureClicks");
    // Columns after the key: sent as a keypad key, a listener connected, expected clicks of the
    // area, expected clicks of the picture.
    QTest::newRow("Space") << int(Qt::Key_Space) << false << true << 1 << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << false << true << 1 << 0;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true << true << 1 << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << false << true << 0 << 0;
    // nobody listens to the widget: its picture does the work, as a mouse
    // click on the picture reaches it
    QTest::newRow("picture's own work") << int(Qt::Key_Return) << false << false << 0 << 1;
}

void TestSmallWidgets::clickedWidgetKeys()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(bool, listened);
    QFETCH(int, areaClicks);
    QFETCH(int, pictureClicks);
    PictureAndCaption settings(m_window);
    settings.area.show();
    // Counted with a plain connection made only when the row asks for it. A QSignalSpy on the area
    // would itself be a connection to clicked, and the row where nobody listens could not be
    // tested.
    int clicks = 0;
    if (listened)
        connect(&settings.area, &ClickedWidget::clicked, &settings.area, [&clicks] { ++clicks; });
    QSignalSpy picture(settings.picture, &Button::clicked);
    const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    // Press and release are sent separately so the state between them can be looked at.
    QTest::keyPress(&settings.area, Qt::Key(key), modifiers);
    if (key == Qt::Key_Space)
        QCOMPARE(clicks, 0); // Space clicks when let go
    QTest::keyRelease(&settings.area, Qt::Key(key), modifiers);
    QCOMPARE(clicks, areaClicks);
    QCOMPARE(picture.count(), pictureClicks);
}

// Walks one full cycle: the button rises 20 px, from y 200 to 180, stays while hovered and sinks
// after the leave. The flag turns true at the enter event, before any animation time has passed.
void TestSmallWidgets::toolBarRiseAndSink()
{
    VomixTest::AnimationClock clock;
    ToolBarButton button(m_window);
    button.move(100, 200);
    button.show();
    enter(&button);
    QVERIFY(button.isRaised());
    clock.run(50); // halfway
    // Only a range is checked, so the shape of the movement between the two ends is left free.
    QVERIFY(button.y() < 200 && button.y() > 180);
    clock.run(100);
    QCOMPARE(button.pos(), QPoint(100, 180));
    clock.run(1000);
    QCOMPARE(button.pos(), QPoint(100, 180)); // still under the mouse: stays up
    QVERIFY(button.isRaised());
    leave(&button);
    clock.run(150);
    QCOMPARE(button.pos(), QPoint(100, 200));
    QVERIFY(!button.isRaised());

    // each move starts where the button stands now
    button.move(150, 200);
    enter(&button);
    clock.run(150);
    // A start position remembered from the first cycle would pull the button back to x 100.
    QCOMPARE(button.pos(), QPoint(150, 180));
}

// A leave that arrives during the rise does not interrupt it but is not lost either: the sink
// follows once the rise is done.
void TestSmallWidgets::toolBarLeaveDuringRise()
{
    VomixTest::AnimationClock clock;
    ToolBarButton button(m_window);
    button.move(100, 200);
    button.show();
    enter(&button);
    leave(&button); // refused while the rise runs
    QVERIFY(button.isRaised());
    clock.run(50);
    QVERIFY(button.isRaised());
    // when the rise ends the button sinks back on its own
    clock.run(100);
    QVERIFY(!button.isRaised());
    // The flag is already down at 150 ms in total, but the place is checked only after another 150
    // ms, when the sink has had time to finish.
    clock.run(150);
    QCOMPARE(button.pos(), QPoint(100, 200));
}

// The counterpart is not symmetrical: an enter during the sink is dropped for good, and the button
// stays down until a new enter arrives after the sink.
void TestSmallWidgets::toolBarEnterDuringSink()
{
    VomixTest::AnimationClock clock;
    ToolBarButton button(m_window);
    button.move(100, 200);
    button.show();
    enter(&button);
    clock.run(150);
    QCOMPARE(button.pos(), QPoint(100, 180));
    leave(&button);
    enter(&button); // refused while the sink runs
    clock.run(150);
    QCOMPARE(button.pos(), QPoint(100, 200));
    clock.run(1000);
    QCOMPARE(button.pos(), QPoint(100, 200)); // down although the mouse is over it
    QVERIFY(!button.isRaised());
    leave(&button);
    enter(&button);
    clock.run(150);
    QCOMPARE(button.pos(), QPoint(100, 180));
}

VOMIX_TEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
