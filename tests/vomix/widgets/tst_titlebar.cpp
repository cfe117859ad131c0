/*
 * Drives a TitleBar with synthetic mouse and key events and checks what follows for its parent
 * widget, the top window, the upload queue and the requests reaching a fake service. init() builds
 * a shown host window with a panel inside it before each test, and cleanup() deletes the host, so
 * a bar may sit either on that embedded panel or on a window the test makes itself. The upload
 * queue, network objects, edition and settings are shared by the whole process, so init() empties
 * the queue and rewrites the session values. Bars are tested in dialog mode, where closing
 * concerns the parent alone, and in the default main mode, where it asks about quitting the
 * program. Several checks that nothing happened first wait for a network round trip or a queued
 * marker, so a late effect would still be caught.
 */
#include "button.h"
#include "confirmanswerer.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "modaldialog.h"
#include "testmain.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <memory>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// A window that notes how many uploads were still queued when it closed.
class RecordingWindow : public QWidget
{
public:
    // Stays -1 until a close event arrives, which keeps "never closed" apart from "closed with an
    // empty queue", which would be 0.
    int tasksAtClose = -1;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        tasksAtClose = UploadThread::getInstance()->taskCount();
        QWidget::closeEvent(event);
    }
};

// A window that asks before it closes and hears no, as an editor with
// unsaved work does.
class RefusingWindow : public QWidget
{
public:
    // Counts the close events received, so a test can tell one request to close from two even
    // though the window stays open throughout.
    int asked = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++asked;
        // Ignoring the event makes QWidget::close() give up, so the window stays visible however
        // often it is asked.
        event->ignore();
    }
};

// A field that takes every key itself, as an editor does.
class KeyTaker : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting the event stops Qt from passing the key on to the parent widgets. The base class
    // is not called, so typing changes nothing in the field either.
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
};

// Qt Test pairs each slot ending in _data with the slot of the same name and runs that slot once
// per row. init() and cleanup() surround every row, so no row sees the widgets of the one before.
class TestTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void productLabelAndTitle();
    void captionIsWholeInItsWindowsFont_data();
    void captionIsWholeInItsWindowsFont();
    void helpButtonByEdition_data();
    void helpButtonByEdition();
    void hideButtons();
    void dragMovesParent();
    void embeddedPanelStaysWhereItIs();
    void windowFillingTheScreenStaysWhereItIs_data();
    void windowFillingTheScreenStaysWhereItIs();
    void doubleClickMaximisesAndRestores();
    void minimiseTopWindow();
    void helpOpensAbout();
    void dialogModeClosesParentOnly();
    void mainModeRefused_data();
    void mainModeRefused();
    void mainModeAcceptedQuits();
    void mainModeWithUploadsGoesOffline();
    void escapeLeavesAsTheCloseButton_data();
    void escapeLeavesAsTheCloseButton();
    void escapeAsksWhereTheCloseButtonAsks();
    void escapeWithoutACloseButtonStays_data();
    void escapeWithoutACloseButtonStays();
    void escapeTakenInsideStaysThere();
    void panelOrDialogKeepsTheFieldItChose_data();
    void panelOrDialogKeepsTheFieldItChose();

private:
    // Takes the pointer position in global coordinates, because a drag moves the bar itself: a
    // local point would shift with the bar while the pointer on screen does not.
    static void mouse(QWidget *w, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                      Qt::MouseButtons buttons);
    static void queueUploads(int count);

    // Child of the test object, created once and kept for the whole run; only its recorded
    // requests are cleared between tests.
    FakeMakerService *m_service = nullptr;
    RecordingWindow *m_host = nullptr;
    // Child of m_host and deleted with it, so the pointer is valid only between init() and
    // cleanup().
    QWidget *m_parent = nullptr;
};

void TestTitleBar::mouse(QWidget *w, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
                         Qt::MouseButtons buttons)
{
    // The local position is worked out anew for each event, since the previous one may have moved
    // the widget.
    QMouseEvent event(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void TestTitleBar::queueUploads(int count)
{
    // A count of 0 queues nothing, which the "no uploads" row relies on. The index gives each task
    // its own file and address, such as /tmp/p0.jpg and /tmp/p1.jpg.
    for (int i = 0; i < count; ++i) {
        UploadThread::getInstance()->addTask("http://h/api/index.php?&cmd=change_room_thumb&id=1",
                                             QString("/tmp/p%1.jpg").arg(i), "room", "1",
                                             QString("http://oss/p%1.jpg").arg(i), false);
    }
}

void TestTitleBar::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Both network objects must point at the fake service before any test runs, as requestCount()
    // can only see what is sent there.
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    Fendal::VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    // The product label test expects this version in its text, and the help button is shown for
    // the name "V". A test that changes the name has to put it back, because init() does not.
    EditionConfig::instance()->m_name = "V";
    EditionConfig::instance()->m_version = "2.1.0";
}

void TestTitleBar::init()
{
    Fendal::VSetting settings;
    settings.setValue("session_id", "s3ss10n");
    // The space and the ampersand are deliberate: put unescaped into a query string, the ampersand
    // would end the value after "u 7" and begin another parameter.
    settings.setValue("uid", "u 7&x");
    m_service->clearRequests();
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    // A test may end with tasks still queued, as dialogModeClosesParentOnly() does with one.
    // Without this the next test would start with a wrong count and could be asked the wrong
    // question.
    UploadThread::getInstance()->cancelAll();
    m_host = new RecordingWindow;
    m_host->resize(600, 400);
    // Created before the host is shown, so it appears together with it. Its position of (10, 10)
    // is the starting point for the numbers in the drag tests.
    m_parent = new QWidget(m_host);
    m_parent->setGeometry(10, 10, 400, 300);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host));
}

void TestTitleBar::cleanup()
{
    // Takes m_parent and any bar still on it along, so the tests can create bars with new and
    // leave them.
    delete m_host;
    m_host = nullptr;
}

void TestTitleBar::productLabelAndTitle()
{
    // A bar on the stack is destroyed at the end of the test, before cleanup(), and takes itself
    // off m_parent, so it is not deleted twice.
    TitleBar bar(m_parent);
    QVERIFY(bar.height() >= 22);
    QCOMPARE(bar.palette().color(QPalette::Window), QColor(49, 47, 48));
    QCOMPARE(bar.title(), QString("<font family = 微软雅黑 color=gray> Vomix 2.1.0</font>"));
    bar.setTitle("提示");
    QCOMPARE(bar.title(), QString("<font color= white>提示</font>"));
    QVERIFY(!bar.isWindow());
}

void TestTitleBar::captionIsWholeInItsWindowsFont_data()
{
    QTest::addColumn<int>("pixels");
    QTest::newRow("small") << 12;
    QTest::newRow("16px") << 16;
    QTest::newRow("20px") << 20;
}

// The window's style may give the caption a larger font: the bar grows
// with it rather than cutting 添加 at the bottom.
void TestTitleBar::captionIsWholeInItsWindowsFont()
{
    QFETCH(int, pixels);
    // Set before the bar exists, so the caption has the larger font from the start.
    m_parent->setStyleSheet(QString("QLabel { font-size: %1px; }").arg(pixels));
    auto *bar = new TitleBar(m_parent);
    bar->setTitle("添加");
    // The panel is already on screen, and a child added to a visible parent stays hidden until it
    // is shown.
    bar->show();
    auto *label = bar->findChild<QLabel *>("lblTitle");
    QVERIFY(label);
    QTRY_VERIFY(label->isVisible());
    // Measured from the font the label ended up with after the style sheet, not from the pixel
    // size in the row, since a line is taller than its nominal size.
    const int needed = QFontMetrics(label->font()).height();
    QVERIFY2(label->height() >= needed, qPrintable(QString("%1 < %2").arg(label->height()).arg(needed)));
    // The label's geometry is in the bar's coordinates, so this also fails if the label is tall
    // enough but sticks out of the bar.
    QVERIFY(bar->rect().contains(label->geometry()));
    QVERIFY(bar->height() >= 22);
}

void TestTitleBar::helpButtonByEdition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("helpShown");
    QTest::newRow("own edition") << "V" << true;
    QTest::newRow("customer edition") << "K" << false;
}

void TestTitleBar::helpButtonByEdition()
{
    QFETCH(QString, name);
    QFETCH(bool, helpShown);
    EditionConfig::instance()->m_name = name;
    TitleBar bar(m_parent);
    // Restored before the check, because a failing QCOMPARE returns from the function at once and
    // would leave the other edition set for later tests.
    EditionConfig::instance()->m_name = "V";
    // The bar is never shown, so isVisible() would be false for any button. isHidden() is true
    // only for one that would stay hidden when its parent appears.
    QCOMPARE(!bar.findChild<Button *>("btnHelp")->isHidden(), helpShown);
}

void TestTitleBar::hideButtons()
{
    TitleBar bar(m_parent);
    auto *help = bar.findChild<Button *>("btnHelp");
    auto *min = bar.findChild<Button *>("btnMin");
    auto *close = bar.findChild<Button *>("btnClose");
    QCOMPARE(min->size(), QSize(25, 20));
    QCOMPARE(close->size(), QSize(40, 20));
    bar.hideHelpButton();
    QVERIFY(help->isHidden() && !min->isHidden() && !close->isHidden());
    bar.hideMinButton();
    QVERIFY(min->isHidden() && !close->isHidden());
    // A fresh bar is needed, as the first has its help and minimise buttons hidden already.
    // hideButtons() covers minimise and close but leaves help alone.
    TitleBar other(m_parent);
    other.hideButtons();
    QVERIFY(other.findChild<Button *>("btnMin")->isHidden());
    QVERIFY(other.findChild<Button *>("btnClose")->isHidden());
    QVERIFY(!other.findChild<Button *>("btnHelp")->isHidden());
}

void TestTitleBar::dragMovesParent()
{
    auto *bar = new TitleBar(m_parent);
    // Lets the bar move a parent that is not a window; embeddedPanelStaysWhereItIs() runs the same
    // drag without this and the panel keeps its place.
    bar->setMovesEmbedded(true);
    bar->setGeometry(0, 0, 400, 22);
    bar->show();
    const QPoint start = bar->mapToGlobal(QPoint(50, 10));
    const QPoint hostPos = m_host->pos();

    mouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // The panel starts at (10, 10), so a pointer shift of (30, 15) puts it at (40, 25).
    mouse(bar, QEvent::MouseMove, start + QPoint(30, 15), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(m_parent->pos(), QPoint(40, 25));
    // Each move counts from the press, not from the previous move: (10, 10) plus (35, 5) is (45,
    // 15). Adding up the steps would give (75, 30).
    mouse(bar, QEvent::MouseMove, start + QPoint(35, 5), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(m_parent->pos(), QPoint(45, 15));
    QCOMPARE(m_host->pos(), hostPos); // only the direct parent moves

    // a second press replaces the origin
    const QPoint again = start + QPoint(100, 100);
    // Pressed with no release before it. The origin is now this point and the panel's current
    // place, so (45, 15) plus (-5, 0) gives (40, 15).
    mouse(bar, QEvent::MouseButtonPress, again, Qt::LeftButton, Qt::LeftButton);
    mouse(bar, QEvent::MouseMove, again + QPoint(-5, 0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(m_parent->pos(), QPoint(40, 15));

    mouse(bar, QEvent::MouseButtonRelease, again, Qt::LeftButton, Qt::NoButton);
    // With the button released, pointer motion over the bar must no longer carry the panel along.
    mouse(bar, QEvent::MouseMove, again + QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    QCOMPARE(m_parent->pos(), QPoint(40, 15));

    // a right press starts no drag
    mouse(bar, QEvent::MouseButtonPress, again, Qt::RightButton, Qt::RightButton);
    mouse(bar, QEvent::MouseMove, again + QPoint(50, 50), Qt::NoButton, Qt::RightButton);
    QCOMPARE(m_parent->pos(), QPoint(40, 15));
}

// A panel laid over its window does not move; the same bar on a window of
// its own still moves it.
void TestTitleBar::embeddedPanelStaysWhereItIs()
{
    auto *bar = new TitleBar(m_parent);
    bar->setGeometry(0, 0, 400, 22);
    bar->show();
    const QPoint start = bar->mapToGlobal(QPoint(50, 10));
    mouse(bar, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(bar, QEvent::MouseMove, start + QPoint(30, 15), Qt::NoButton, Qt::LeftButton);
    mouse(bar, QEvent::MouseButtonRelease, start + QPoint(30, 15), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(m_parent->pos(), QPoint(10, 10));

    // The counterpart to the check above: without it, a bar that could not drag at all would pass.
    QWidget window;
    window.resize(300, 200);
    auto *own = new TitleBar(&window);
    own->setGeometry(0, 0, 300, 22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint before = window.pos();
    const QPoint from = own->mapToGlobal(QPoint(50, 10));
    mouse(own, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(own, QEvent::MouseMove, from + QPoint(30, 15), Qt::NoButton, Qt::LeftButton);
    mouse(own, QEvent::MouseButtonRelease, from + QPoint(30, 15), Qt::LeftButton, Qt::NoButton);
    // A top-level window is moved through the window system, so its new position may arrive some
    // time after the events.
    QTRY_COMPARE(window.pos(), before + QPoint(30, 15));
}

// A maximised window, or one given the whole work area as the main window
// is, is not pushed off screen by a drag on its caption.
void TestTitleBar::windowFillingTheScreenStaysWhereItIs_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("maximised") << true;
    QTest::newRow("given the work area") << false;
}

void TestTitleBar::windowFillingTheScreenStaysWhereItIs()
{
    QFETCH(bool, maximised);
    QWidget window;
    auto *own = new TitleBar(&window);
    own->setGeometry(0, 0, 300, 22);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (maximised) {
        window.resize(300, 200);
        window.showMaximized();
        QTRY_VERIFY(window.frameGeometry().contains(area));
    } else {
        // Fills the work area without the maximised state being set, so a check of isMaximized()
        // alone would not recognise this window as filling the screen.
        window.setGeometry(area);
        window.show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Taken once the window is exposed, so that the window system's own placing of it is not
    // mistaken for a drag.
    const QRect before = window.geometry();
    const QPoint from = own->mapToGlobal(QPoint(50, 10));
    mouse(own, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(own, QEvent::MouseMove, from + QPoint(200, 150), Qt::NoButton, Qt::LeftButton);
    mouse(own, QEvent::MouseButtonRelease, from + QPoint(200, 150), Qt::LeftButton, Qt::NoButton);
    // queued after any move the drag asked for
    bool marker = false;
    // Success here means that nothing changes, which leaves no state to wait for. The zero timer
    // lets the event loop run before the geometry is compared.
    QTimer::singleShot(0, &window, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(window.geometry(), before);
}

void TestTitleBar::doubleClickMaximisesAndRestores()
{
    QWidget window;
    window.resize(300, 200);
    auto *own = new TitleBar(&window);
    own->setGeometry(0, 0, 300, 22);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at(50, 10);
    QTest::mouseDClick(own, Qt::LeftButton, {}, at);
    QTRY_VERIFY(window.isMaximized());
    QTest::mouseDClick(own, Qt::LeftButton, {}, at);
    QTRY_VERIFY(!window.isMaximized());
    // Leaving the maximised state must also bring back the earlier size, not just clear the flag.
    QTRY_COMPARE(window.size(), QSize(300, 200));

    // a dialog of a fixed size keeps it
    QWidget fixed;
    fixed.setFixedSize(300, 200);
    auto *caption = new TitleBar(&fixed);
    fixed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixed));
    QTest::mouseDClick(caption, Qt::LeftButton, {}, at);
    // the other window's maximising comes after what the click set off
    QTest::mouseDClick(own, Qt::LeftButton, {}, at);
    QTRY_VERIFY(window.isMaximized());
    QVERIFY(!fixed.isMaximized());
    QCOMPARE(fixed.size(), QSize(300, 200));
}

void TestTitleBar::minimiseTopWindow()
{
    auto *bar = new TitleBar(m_parent);
    bar->show();
    // The bar sits on m_parent, yet it is the top window that must be minimised, as an embedded
    // panel has no window state the user would see.
    QTest::mouseClick(bar->findChild<Button *>("btnMin"), Qt::LeftButton);
    QTRY_VERIFY(m_host->windowState() & Qt::WindowMinimized);
}

void TestTitleBar::helpOpensAbout()
{
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("新版本"));
    auto *bar = new TitleBar(m_parent);
    bar->show();
    DialogAnswerer answerer;
    // The answer is arranged before the click, because the checks follow the click directly with
    // no waiting.
    answerer.clickNext("btnOK");
    QTest::mouseClick(bar->findChild<Button *>("btnHelp"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("DlgAbout"));
    QVERIFY(answerer.lastSeen().texts.contains("新版本"));
    QCOMPARE(m_service->requestCount(), 1);
}

void TestTitleBar::dialogModeClosesParentOnly()
{
    // Stored before setDialogMode(), since the parent's window title is compared with the factory
    // name right after that call.
    Fendal::VSetting().setValue("user_type", 0);
    Fendal::VSetting().setValue("factory_name", "工厂");
    auto *bar = new TitleBar(m_parent);
    bar->setDialogMode(1);
    QCOMPARE(m_parent->windowTitle(), QString("工厂"));
    bar->show();
    QSignalSpy closing(bar, &TitleBar::sCloseParent);
    // A queued upload would change the question in main mode. Here it must neither prompt nor be
    // cancelled, and the count is still 1 at the end.
    queueUploads(1);
    QTest::mouseClick(bar->findChild<Button *>("btnClose"), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    QVERIFY(!m_parent->isVisible());
    QVERIFY(m_host->isVisible());
    QCOMPARE(UploadThread::getInstance()->taskCount(), 1);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestTitleBar::mainModeRefused_data()
{
    QTest::addColumn<int>("tasks");
    QTest::addColumn<QString>("question");
    // The texts are compared exactly: this question ends in a full-width question mark, while the
    // one for queued uploads uses ASCII commas and an ASCII question mark.
    QTest::newRow("no uploads") << 0 << "确认关闭|是否关闭程序？";
    QTest::newRow("queued uploads")
            << 2 << "确认关闭|还有图片正在上传,关闭程序会导致图片上传失败,是否关闭程序?";
}

void TestTitleBar::mainModeRefused()
{
    QFETCH(int, tasks);
    QFETCH(QString, question);
    auto *bar = new TitleBar(m_parent);
    bar->show();
    // The queue has to be filled before the click, since its length decides which question is
    // asked.
    queueUploads(tasks);
    VomixTest::ConfirmAnswerer answerer(false, this);
    QTest::mouseClick(bar->findChild<Button *>("btnClose"), Qt::LeftButton);
    QCOMPARE(answerer.questions, QStringList{question});
    QVERIFY(m_host->isVisible() && m_parent->isVisible());
    QCOMPARE(UploadThread::getInstance()->taskCount(), tasks);
    // A request sent by mistake could still be on its way when the click returns. Once the round
    // trip is done it would have been recorded; the round trip itself is not counted.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("main-dolmu")));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestTitleBar::mainModeAcceptedQuits()
{
    auto *bar = new TitleBar(m_parent);
    bar->show();
    VomixTest::ConfirmAnswerer answerer(true, this);
    // Posted so that the click happens inside exec() below. Quitting has no effect while no event
    // loop is running, so a direct click here would leave exec() waiting.
    QTimer::singleShot(0, bar, [bar] { QTest::mouseClick(bar->findChild<Button *>("btnClose"), Qt::LeftButton); });
    QTimer guard;
    // If the click does not end the program, exec() would never return. After ten seconds the
    // guard ends it with 99, which the comparison with 0 reports as a failure.
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    // the application's own event loop, which a yes ends
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(answerer.questions, QStringList{"确认关闭|是否关闭程序？"});
    QCOMPARE(m_service->requestCount(), 0);
}

void TestTitleBar::mainModeWithUploadsGoesOffline()
{
    auto *bar = new TitleBar(m_parent);
    bar->show();
    queueUploads(3);
    VomixTest::ConfirmAnswerer answerer(true, this);
    // Clicked outside exec(), so the test carries on after the program's closing steps and can
    // look at the window, the queue and the request.
    QTest::mouseClick(bar->findChild<Button *>("btnClose"), Qt::LeftButton);

    QCOMPARE(answerer.questions.size(), 1);
    QVERIFY(!m_host->isVisible());
    QCOMPARE(m_host->tasksAtClose, 3); // windows close before the queue is cancelled
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);

    QVERIFY(m_service->waitForRequests(1));
    // waitForRequests() returns once the first request is in; the round trip gives a second one
    // time to show up before the count is compared with 1.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("main-dolmu")));
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/main/index.php"));
    QCOMPARE(request.route(), QString("user/is_offline"));
    // The value arrives with its space and ampersand intact, which shows that it was encoded on
    // the way out.
    QCOMPARE(request.queryValue("uid"), QString("u 7&x"));
    QVERIFY(request.cookie().contains("PHPSESSID=s3ss10n"));
}

void TestTitleBar::escapeLeavesAsTheCloseButton_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inField");
    QTest::newRow("window") << "window" << false;
    QTest::newRow("window, keys in a field") << "window" << true;
    QTest::newRow("dialog") << "dialog" << false;
    QTest::newRow("panel over a window") << "panel" << false;
    QTest::newRow("panel, keys in a field") << "panel" << true;
}

// Escape closes the caption's parent the way its close button does, signal
// included; a panel laid over a window takes the keys from the page below.
void TestTitleBar::escapeLeavesAsTheCloseButton()
{
    QFETCH(QString, kind);
    QFETCH(bool, inField);
    // Holds the focus on the page under the panel, so the panel row passes only if the panel
    // really takes the keys away from it.
    auto *below = new QLineEdit(m_host);
    below->move(450, 350);
    below->show();
    below->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host));
    below->setFocus();
    QTRY_VERIFY(below->hasFocus());

    std::unique_ptr<QWidget> own;
    QWidget *parent = nullptr;
    if (kind == QLatin1String("panel")) {
        parent = m_parent;
        // Already on screen since init(). It is hidden so that the show() below happens with the
        // bar in place, because showing is the moment the panel takes the keys.
        parent->hide();
    } else {
        // The dialog is a window of its own although m_host is its parent. The unique_ptr deletes
        // it at the end of the test, before cleanup() deletes the host.
        own.reset(kind == QLatin1String("dialog") ? new QDialog(m_host) : new QWidget);
        own->resize(300, 200);
        parent = own.get();
    }
    auto *bar = new TitleBar(parent);
    bar->setDialogMode(1);
    auto *field = new QLineEdit(parent);
    field->move(10, 60);
    QSignalSpy closing(bar, &TitleBar::sCloseParent);
    parent->show();
    // A window is activated by the test, but a panel is given no help: it must have taken the
    // focus merely by being shown.
    if (parent->isWindow()) {
        parent->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(parent));
    } else {
        QTRY_VERIFY(parent->hasFocus());
    }
    if (inField) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
    }
    // Sent to the native window rather than to a widget, so Qt routes it to whichever widget has
    // the focus, as with a real key. For the panel that window is m_host.
    QTest::keyClick(parent->window()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!parent->isVisible());
    QCOMPARE(closing.count(), 1);
    QVERIFY(m_host->isVisible());
    QCOMPARE(m_service->requestCount(), 0);

    if (kind == QLatin1String("panel")) {
        // gone, it leaves the next Escape to the page below
        QTest::keyClick(m_host->windowHandle(), Qt::Key_Escape);
        // Still 1 from the first Escape: the hidden panel's bar neither reacts nor signals again.
        QCOMPARE(closing.count(), 1);
        QVERIFY(m_host->isVisible());
    }
}

void TestTitleBar::escapeAsksWhereTheCloseButtonAsks()
{
    RefusingWindow window;
    window.resize(300, 200);
    auto *bar = new TitleBar(&window);
    bar->setDialogMode(1);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(window.asked, 1);
    QVERIFY(window.isVisible());
    // Pressing the button raises the count from 1 to 2, so both ways out go through the same close
    // event and the window's refusal holds for both.
    QTest::mouseClick(bar->findChild<Button *>("btnClose"), Qt::LeftButton);
    QCOMPARE(window.asked, 2);
    QVERIFY(window.isVisible());
}

void TestTitleBar::escapeWithoutACloseButtonStays_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("buttons hidden") << "hidden";
    QTest::newRow("close button off") << "disabled";
    QTest::newRow("caption hidden") << "bar hidden";
    QTest::newRow("caption folded away") << "folded";
    QTest::newRow("main mode asks to quit") << "main";
}

// No close button to press, nothing for Escape to stand for; and the main
// mode's question to quit the program is no way back.
void TestTitleBar::escapeWithoutACloseButtonStays()
{
    QFETCH(QString, how);
    QWidget window;
    window.resize(300, 200);
    auto *bar = new TitleBar(&window);
    // The "main" row leaves the bar in its default mode. The other rows use dialog mode, where
    // Escape would close the window if the button could be pressed.
    if (how != QLatin1String("main"))
        bar->setDialogMode(1);
    if (how == QLatin1String("hidden"))
        bar->hideButtons();
    else if (how == QLatin1String("disabled"))
        bar->findChild<Button *>("btnClose")->setEnabled(false);
    else if (how == QLatin1String("bar hidden"))
        bar->hide();
    else if (how == QLatin1String("folded"))
        bar->setFixedHeight(0);
    QSignalSpy closing(bar, &TitleBar::sCloseParent);
    // Would answer no if asked; its empty list at the end shows that Escape did not raise the main
    // mode's question.
    VomixTest::ConfirmAnswerer answerer(false, this);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    // queued after anything the key set off
    bool marker = false;
    QTimer::singleShot(0, &window, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QVERIFY(window.isVisible());
    QCOMPARE(closing.count(), 0);
    QCOMPARE(answerer.questions, QStringList());
}

// A field that takes Escape itself, an editor or an open completer, keeps
// it; the window closes on the next one.
void TestTitleBar::escapeTakenInsideStaysThere()
{
    QWidget window;
    window.resize(300, 200);
    auto *bar = new TitleBar(&window);
    bar->setDialogMode(1);
    auto *taker = new KeyTaker(&window);
    taker->move(10, 40);
    auto *field = new QLineEdit(&window);
    field->move(10, 80);
    // Both the model and the completer belong to the field and go with it.
    auto *completer = new QCompleter(new QStringListModel({ "衣柜", "衣帽间" }, field), field);
    field->setCompleter(completer);
    QSignalSpy closing(bar, &TitleBar::sCloseParent);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    taker->setFocus();
    QTRY_VERIFY(taker->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QVERIFY(window.isVisible());

    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Opened directly, without typing: an empty prefix matches both entries, so the popup has
    // something to show.
    completer->complete();
    QTRY_VERIFY(completer->popup()->isVisible());
    // the open popup is a window of its own and holds the keys
    QTest::keyClick(completer->popup()->window()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!completer->popup()->isVisible());
    QVERIFY(window.isVisible());
    QCOMPARE(closing.count(), 0);

    // The focus has to be back in the field first. With no popup open the line edit leaves Escape
    // unhandled, so the key travels up and the window closes.
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(closing.count(), 1);
}

void TestTitleBar::panelOrDialogKeepsTheFieldItChose_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::newRow("panel with a chosen field") << false;
    QTest::newRow("dialog inside the window") << true;
}

// Taking the keys as it shows, a panel leaves them with the field it gave
// them to; a dialog laid inside a window gives them to its first field
// itself.
void TestTitleBar::panelOrDialogKeepsTheFieldItChose()
{
    QFETCH(bool, dialog);
    auto *below = new QLineEdit(m_host);
    below->move(450, 350);
    below->show();
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host));
    below->setFocus();
    QTRY_VERIFY(below->hasFocus());

    QWidget *panel = nullptr;
    if (dialog) {
        // This dialog must lie inside the host like a panel, which the isWindow() check below
        // confirms for both rows.
        auto *inside = new ModalDialog(m_host);
        // as the program's dialogs make themselves: no window type
        inside->setWindowFlags(Qt::FramelessWindowHint);
        inside->setModal(true);
        panel = inside;
    } else {
        panel = new QWidget(m_host);
    }
    QVERIFY(!panel->isWindow());
    panel->setGeometry(10, 10, 300, 200);
    panel->hide();
    auto *bar = new TitleBar(panel);
    bar->setDialogMode(1);
    auto *first = new QLineEdit(panel);
    first->move(10, 40);
    auto *second = new QLineEdit(panel);
    second->move(10, 80);
    QWidget *expected = first;
    if (!dialog) {
        // Asked for while the panel is still hidden, so the focus can only arrive when it is
        // shown. Choosing the second field tells a kept choice apart from a default to the first.
        second->setFocus();
        expected = second;
    }
    panel->show();
    // In the dialog row no field was asked for, so the first one must get the focus. In both rows
    // it has to leave the field on the page below.
    QTRY_VERIFY(expected->hasFocus());
    panel->hide();
}

VOMIX_TEST_MAIN(TestTitleBar)
#include "tst_titlebar.moc"
