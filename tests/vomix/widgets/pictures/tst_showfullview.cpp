/*
 * Opens the picture window on the primary screen, drives it with synthetic mouse and key events,
 * and checks its layout, signals, closing and zoom. Each test builds its own window and finds the
 * buttons by object name, so renaming a button breaks the lookups. The state shared between tests
 * is the tv flag on the EditionConfig singleton. Tests that depend on this flag set it before
 * building the window. Expected positions are computed from the screen's available area instead of
 * fixed numbers.
 */
#include "testmain.h"

#include "button.h"
#include "editionconfig.h"
#include "fullview.h"
#include "showfullview.h"

#include <QScreen>

class TestShowFullView : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void arrows();
    void closing_data();
    void closing();
    void zoomButtonsOnlyForTv();
};

void TestShowFullView::layout()
{
    EditionConfig::instance()->m_tvVersion = false;
    ShowFullView window;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int w = area.width();
    const int h = area.height();
    QCOMPARE(window.objectName(), QStringLiteral("ShowFullView"));
    QCOMPARE(window.geometry(), area);
    QCOMPARE(window.fullView()->objectName(), QStringLiteral("graphicsView"));

    struct Expected { const char *name; QRect geometry; };
    // With an area 1920 wide, quitButton starts at x 1890 and touches the right edge, while
    // nextButton spans 1840 to 1900 and leaves 20 pixels free.
    const Expected expected[] = {
        {"backButton", QRect(0, 0, 40, 40)},
        {"quitButton", QRect(w - 30, 0, 30, 30)},
        {"preButton", QRect(0, 50, 60, h - 25)},
        {"nextButton", QRect(w - 80, 50, 60, h - 25)},
    };
    for (const Expected &e : expected) {
        auto *button = window.findChild<Button *>(e.name);
        // findChild gives null for an unknown name, so this stops before the pointer is used and
        // puts the missing name in the failure message.
        QVERIFY2(button, e.name);
        QCOMPARE(button->geometry(), e.geometry);
    }

    // the picture is fitted to the view as the window will show it
    window.setPixmap(QPixmap(4000, 3000));
    const QSize view = window.fullView()->size();
    // The tighter side decides the fit. In a 1920x1080 view the ratios are 2.08 and 2.78, so the
    // height wins: 1080 / 3000 = 0.36, and the expected base scale is 0.324.
    const double fit = 4000.0 / view.width() > 3000.0 / view.height() ? view.width() / 4000.0 : view.height() / 3000.0;
    QVERIFY(qAbs(window.fullView()->baseScale() - fit * 0.9) < 1e-6);
    // The scale check above uses the view's own size, so it would also pass for a tiny view that
    // was never laid out; this lower bound rules that out.
    QVERIFY(view.width() >= 800 && view.height() >= 600);
}

void TestShowFullView::arrows()
{
    ShowFullView window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *pre = window.findChild<Button *>("preButton");
    auto *next = window.findChild<Button *>("nextButton");
    // isVisible is false for any child of a hidden window, so the check means something only after
    // the window has been exposed.
    QVERIFY(!pre->isVisible());
    QVERIFY(!next->isVisible());

    window.setArrowsVisible(true, false);
    QVERIFY(pre->isVisible());
    QVERIFY(!next->isVisible());
    window.setArrowsVisible(false, true);
    QVERIFY(!pre->isVisible());
    QVERIFY(next->isVisible());

    QSignalSpy previous(&window, &ShowFullView::sPreClick);
    QSignalSpy following(&window, &ShowFullView::sNextClick);
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, QPoint(30, 100));
    QCOMPARE(following.count(), 1);
    QCOMPARE(previous.count(), 0);
    // The previous call hid preButton, so it has to be shown again before it can be clicked.
    window.setArrowsVisible(true, true);
    QTest::mouseClick(pre, Qt::LeftButton, Qt::NoModifier, QPoint(30, 100));
    QCOMPARE(previous.count(), 1);
    // The arrows only send signals; the window stays open after both clicks.
    QVERIFY(window.isVisible());
}

void TestShowFullView::closing_data()
{
    QTest::addColumn<QString>("how");
    // A row holds either a button's object name or the word escape, which closing() turns into a
    // key press.
    QTest::newRow("back") << "backButton";
    QTest::newRow("quit") << "quitButton";
    QTest::newRow("escape") << "escape";
}

void TestShowFullView::closing()
{
    QFETCH(QString, how);
    ShowFullView window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The point 10,10 is inside both the 40x40 back button and the 30x30 quit button.
    if (how == "escape")
        QTest::keyClick(&window, Qt::Key_Escape);
    else
        QTest::mouseClick(window.findChild<Button *>(how), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(!window.isVisible());
}

void TestShowFullView::zoomButtonsOnlyForTv()
{
    EditionConfig::instance()->m_tvVersion = false;
    {
        // The inner scope destroys this window before the flag changes for the next one.
        ShowFullView window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.findChild<Button *>("largerButton")->isVisible());
        QVERIFY(!window.findChild<Button *>("smallerButton")->isVisible());
    }

    EditionConfig::instance()->m_tvVersion = true;
    ShowFullView window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto *larger = window.findChild<Button *>("largerButton");
    auto *smaller = window.findChild<Button *>("smallerButton");
    QVERIFY(larger->isVisible());
    QVERIFY(smaller->isVisible());
    // Ten pixels stay free at the right and bottom edges, and ten between the two buttons: smaller
    // ends at width - 60, where larger starts at width - 50.
    QCOMPARE(larger->geometry(), QRect(area.width() - 50, area.height() - 50, 40, 40));
    QCOMPARE(smaller->geometry(), QRect(area.width() - 100, area.height() - 50, 40, 40));

    window.setPixmap(QPixmap(1000, 1000));
    QTest::mouseClick(larger, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(window.fullView()->zoomSteps(), 1.0f);
    QTest::mouseClick(smaller, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(window.fullView()->zoomSteps(), 0.0f);
    QTest::mouseClick(smaller, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Steps are counted both ways from the fitted picture, so zooming out passes zero and goes
    // negative.
    QCOMPARE(window.fullView()->zoomSteps(), -1.0f);
    EditionConfig::instance()->m_tvVersion = false;
}

VOMIX_TEST_MAIN(TestShowFullView)
#include "tst_showfullview.moc"
