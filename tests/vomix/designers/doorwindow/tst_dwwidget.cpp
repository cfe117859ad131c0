/*
 * Clicks through the designer window as a user would and reads the result from its scene, its
 * panels and its buttons. Each test gets a new Widget whose scene is filled by test(), so points
 * such as (1000, 1000) refer to that design. A click in the scene picks an item, the pick decides
 * which panel is shown, and that panel's buttons then change the picked leaf or sash. The escape
 * test builds a second designer under a main window of its own, and the version test needs no
 * window at all.
 */
#include "testmain.h"

#include "dialoganswerer.h"

#include "dwglassleaf.h"
#include "dwsash.h"
#include "dwsashlabel.h"
#include "dwscene.h"
#include "dwview.h"
#include "dwwidget.h"
#include "titlebar.h"
#include "vsetting.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

using namespace DoorWindow;

// The designer window: tool buttons, the panel shown for the picked item,
// the leaf's opening buttons and the sash layout choices.
class TestDwWidget : public QObject {
  Q_OBJECT

private slots:
  // Run before each test and each data row, so no pick, tool or layout carries over from one to
  // the next.
  void init();
  void cleanup();

  void toolButtonsChooseTheTool_data();
  void toolButtonsChooseTheTool();
  void newSashShowsItsLayout();
  void pickedSashOfTheFifthChoice();
  void countChangeAppliesTheFirstChoice();
  void directionButtonToggles();
  void openingButtonsSetTheWay();
  void captionBarTitleAndEscape();
  void escapeOnItsMessageKeepsTheDesignerOpen();
  void versionsCompareAsNumbers_data();
  void versionsCompareAsNumbers();

private:
  // A null pointer would not tell which child is missing, so its name is put in the log.
  template <typename T> T *child(const char *name) const {
    T *found = m_window->findChild<T *>(name);
    if (!found)
      qWarning() << "no" << name;
    return found;
  }
  void clickButton(const char *name) {
    QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
  }
  // A radio button reacts to clicks on its indicator and label, not on its whole width, so the
  // middle of a wide one could miss. The style is asked for the area that does react.
  void clickRadio(const char *name) {
    auto *radio = child<QRadioButton>(name);
    QStyleOptionButton option;
    option.initFrom(radio);
    // initFrom copies the general widget state but not the text, and the clickable area depends on
    // the text's width.
    option.text = radio->text();
    const QRect area = radio->style()->subElementRect(
        QStyle::SE_RadioButtonClickRect, &option, radio);
    QTest::mouseClick(radio, Qt::LeftButton, {}, area.center());
  }
  void clickScene(const QPointF &p);
  Scene *scene() const { return m_window->view()->designScene(); }
  QWidget *shownPanel() const;

  Widget *m_window = nullptr;
};

void TestDwWidget::init() {
  // The setting is kept outside the window, so a value written by directionButtonToggles would
  // still be there for the next test.
  Fendal::VSetting().remove("dirOpenOut");
  m_window = new Widget(nullptr);
  // There is no call to show() before this wait, so the constructor has to show the window.
  QVERIFY(QTest::qWaitForWindowExposed(m_window));
  scene()->test();
}

void TestDwWidget::cleanup() { delete m_window; }

// A graphics view gets its mouse events through the viewport, so the scene point is first turned
// into viewport coordinates with the current zoom and scroll.
void TestDwWidget::clickScene(const QPointF &p) {
  View *view = m_window->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->mapFromScene(p));
}

// Gives the one visible panel of the three, or null when none or more than one is visible.
// Comparing the result with a panel therefore also checks that the other two are hidden.
QWidget *TestDwWidget::shownPanel() const {
  QWidget *shown = nullptr;
  for (const char *name : {"btnWidget", "openWidget", "sashWiget"}) {
    auto *panel = m_window->findChild<QWidget *>(name);
    if (panel->isVisible()) {
      if (shown)
        return nullptr;
      shown = panel;
    }
  }
  return shown;
}

void TestDwWidget::toolButtonsChooseTheTool_data() {
  QTest::addColumn<QByteArray>("button");
  QTest::addColumn<int>("tool");
  QTest::newRow("transom") << QByteArray("btnHorBar") << 1;
  QTest::newRow("mullion") << QByteArray("btnVerBar") << 2;
  QTest::newRow("glass") << QByteArray("btnGlass") << 3;
  QTest::newRow("leaf") << QByteArray("btnGlassLeaf") << 4;
  QTest::newRow("sash") << QByteArray("btnSash") << 5;
  // No answerer is set up here, so choosing the frame while one stands must not stop at a dialog
  // that asks for its size.
  QTest::newRow("frame while one stands") << QByteArray("btnFrame") << 0;
}

void TestDwWidget::toolButtonsChooseTheTool() {
  QFETCH(QByteArray, button);
  QFETCH(int, tool);
  QCOMPARE(shownPanel(), m_window->findChild<QWidget *>("btnWidget"));
  clickButton(button.constData());
  QCOMPARE(scene()->tool(), tool);
  // the clear button empties the design
  clickButton("btnClear");
  QVERIFY(!scene()->frame());
  // "发送" does nothing
  clickButton("btnSend");
  QVERIFY(!scene()->frame());
}

// The first click puts a sash down with the chosen tool. The second, at the same point, picks it,
// which shows that the tool does not stay active after one sash.
void TestDwWidget::newSashShowsItsLayout() {
  clickButton("btnSash");
  clickScene({1000, 1000});
  // The newest item stands last in the list, so this is the sash just added.
  auto *sash = qobject_cast<Sash *>(scene()->pickItems().last());
  QVERIFY(sash);
  clickScene({1000, 1000});
  QCOMPARE(shownPanel(), m_window->findChild<QWidget *>("sashWiget"));
  QVERIFY(child<QRadioButton>("radSashCount2")->isChecked());
  QVERIFY(child<QRadioButton>("radPic2")->isChecked());
  QVERIFY(!child<QRadioButton>("radPic1")->isChecked());
  // Two panes offer two layouts, so the third choice has to be hidden.
  QVERIFY(child<QRadioButton>("radPic2")->isVisible());
  QVERIFY(!child<QRadioButton>("radPic3")->isVisible());
  QCOMPARE(child<SashLabel>("sashPic2")->size(), QSize(160, 64));
  QVERIFY(!child<SashLabel>("sashPic2")->pixmap(Qt::ReturnByValue).isNull());
  QCOMPARE(sash->layout(), child<SashLabel>("sashPic2")->layout());
  // the first choice puts pane 2 behind
  clickRadio("radPic1");
  // The panes count from 0 and the list starts at the back, so 1, the second pane, comes first.
  QCOMPARE(sash->paneOrder(), (QList<int>{1, 0}));
  // an empty spot brings the tools back
  clickScene({-3000, -3000});
  QCOMPARE(shownPanel(), m_window->findChild<QWidget *>("btnWidget"));
}

// The layout is set in code, not through the buttons, so picking the sash has to find the choice
// that matches it and check that one.
void TestDwWidget::pickedSashOfTheFifthChoice() {
  scene()->addSash({1000, 1000});
  auto *sash = qobject_cast<Sash *>(scene()->pickItems().last());
  QVERIFY(sash);
  SashLayout fifth;
  fifth.count = 3;
  fifth.overlapMask = 1;
  // The array has four places; with three panes the last one stays 0.
  fifth.order = {{1, 2, 3, 0}};
  QVERIFY(sash->setLayout(fifth));
  clickScene({1000, 1000});
  QVERIFY(child<QRadioButton>("radSashCount3")->isChecked());
  QVERIFY(child<QRadioButton>("radPic5")->isChecked());
  for (const char *name : {"radPic1", "radPic3", "radPic8"})
    QVERIFY(!child<QRadioButton>(name)->isChecked());
  QVERIFY(child<QRadioButton>("radPic8")->isVisible());
  // Checking the buttons to match a pick must not apply a choice itself, or the layout would have
  // changed by now.
  QCOMPARE(sash->layout(), fifth);
}

// Changing the number of panes selects the first choice for that number and applies it to the
// picked sash straight away, with no second click.
void TestDwWidget::countChangeAppliesTheFirstChoice() {
  scene()->addSash({1000, 1000});
  auto *sash = qobject_cast<Sash *>(scene()->pickItems().last());
  clickScene({1000, 1000});
  clickRadio("radSashCount3");
  QVERIFY(child<QRadioButton>("radPic1")->isChecked());
  QCOMPARE(sash->layout().count, 3);
  QCOMPARE(sash->layout().overlapMask, 2);
  // Each pane has four bars, so three panes add 12 here and two add 8 below; the other eight do
  // not depend on the count.
  QCOMPARE(scene()->allBars().size(), 4 + 4 + 12);
  clickRadio("radSashCount2");
  QVERIFY(child<QRadioButton>("radPic1")->isChecked());
  for (const char *name :
       {"radPic3", "radPic4", "radPic5", "radPic6", "radPic7", "radPic8"}) {
    QVERIFY(!child<QRadioButton>(name)->isVisible());
    // Each picture is named after its button, so radPic3 gives sashPic3, and the two must be
    // hidden together.
    QVERIFY(!m_window
                 ->findChild<QWidget *>(
                     QByteArray(name).replace("radPic", "sashPic"))
                 ->isVisible());
  }
  QCOMPARE(sash->paneOrder(), (QList<int>{1, 0}));
  QCOMPARE(scene()->allBars().size(), 4 + 4 + 8);
}

void TestDwWidget::directionButtonToggles() {
  // Written before the leaf is added, so the leaf and the button start from this value.
  Fendal::VSetting().setValue("dirOpenOut", true);
  scene()->addLeaf({1000, 1000});
  auto *leaf = qobject_cast<GlassLeaf *>(scene()->pickItems().last());
  QVERIFY(leaf);
  clickScene({1000, 1000});
  QCOMPARE(shownPanel(), m_window->findChild<QWidget *>("openWidget"));
  auto *direction = child<QPushButton>("btnDirection");
  QCOMPARE(direction->text(), QString("内开"));
  clickButton("btnDirection");
  QCOMPARE(direction->text(), QString("外开"));
  // The caption and the dashed drawing change together: 外开 goes with dashed lines, 内开 with solid
  // ones.
  QVERIFY(leaf->isDashed());
  clickButton("btnDirection");
  QCOMPARE(direction->text(), QString("内开"));
  QVERIFY(!leaf->isDashed());
  // Toggling the direction leaves the side the leaf opens to as it was.
  QCOMPARE(leaf->opening(), 1);
}

void TestDwWidget::openingButtonsSetTheWay() {
  scene()->addLeaf({1000, 1000});
  auto *leaf = qobject_cast<GlassLeaf *>(scene()->pickItems().last());
  clickScene({1000, 1000});
  // Without the setting the button starts with the other caption than in directionButtonToggles.
  QCOMPARE(child<QPushButton>("btnDirection")->text(), QString("外开"));
  const QList<QPair<const char *, int>> ways{
      {"btnLeft", 0},    {"btnRight", 1},      {"btnTop", 2},
      {"btnBottom", 3},  {"btnLeftBottom", 4}, {"btnRightBottom", 5},
      {"btnLeftTop", 6}, {"btnRightTop", 7}};
  // The leaf is picked once, so it has to stay picked and its panel stay open through all eight
  // clicks.
  for (const auto &way : ways) {
    clickButton(way.first);
    QCOMPARE(leaf->opening(), way.second);
  }
}

// The window carries the program's caption bar and title, so it can be
// closed without a window manager, and Escape closes it too.
void TestDwWidget::captionBarTitleAndEscape() {
  TitleBar *title = m_window->titleBar();
  QVERIFY(title && title->isVisible());
  QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(!m_window->windowTitle().isEmpty());
  // The bare class name does not count as a title.
  QVERIFY(m_window->windowTitle() != QLatin1String("Widget"));
  QCOMPARE(title->dialogMode(), 1);
  // the caption bar sits above the tools
  QVERIFY(title->geometry().bottom() <=
          child<QWidget>("btnWidget")->geometry().top());
  // The window has to be active before the key is sent, so that Escape is handled as it would be
  // for a user.
  QApplication::setActiveWindow(m_window);
  QTRY_COMPARE(QApplication::activeWindow(), m_window);
  // The key goes to the view inside the window, so the view must not keep Escape to itself.
  QTest::keyClick(m_window->view()->viewport(), Qt::Key_Escape);
  QTRY_VERIFY(!m_window->isVisible());
  // and its close button closes it as well
  m_window->show();
  // Closing hides the window without deleting it, so the same object can be shown again.
  QVERIFY(QTest::qWaitForWindowExposed(m_window));
  QTest::mouseClick(title->findChild<QWidget *>("btnClose"), Qt::LeftButton);
  QTRY_VERIFY(!m_window->isVisible());
}

// Escape on the designer's message answers the message, never the
// designer's own Escape: the designer stays open, and meanwhile the main
// window's 退出 (which deletes the designer with the message) waits.
void TestDwWidget::escapeOnItsMessageKeepsTheDesignerOpen() {
  // Made with new because the exit button's handler may delete it; an object on the stack would
  // then be destroyed twice.
  auto *mainWindow = new QWidget;
  mainWindow->setGeometry(0, 0, 1280, 720);
  auto *exitButton = new QPushButton(QStringLiteral("退出"), mainWindow);
  exitButton->setGeometry(1180, 10, 90, 40);
  connect(exitButton, &QPushButton::clicked, mainWindow,
          [mainWindow] { mainWindow->deleteLater(); });
  QSignalSpy exitClicked(exitButton, &QPushButton::clicked);
  // These pointers turn null when their window is deleted, so the test can ask about a window that
  // may be gone.
  const QPointer<QWidget> mainAlive(mainWindow);
  // made as the home page makes it: a window of its own, owned by the main window
  auto *designer = new Widget(mainWindow);
  // Qt::Window makes the child a window of its own while the main window stays its parent and
  // still deletes it.
  designer->setWindowFlags(designer->windowFlags() | Qt::Window);
  const QPointer<QWidget> designerAlive(designer);
  mainWindow->show();
  designer->show();
  QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
  QVERIFY(QTest::qWaitForWindowExposed(designer));
  QApplication::setActiveWindow(designer);
  QTRY_COMPARE(QApplication::activeWindow(), designer);

  VomixTest::DialogAnswerer answerer;
  QPointer<QWidget> message;
  bool openAfterEscape = false;
  // Runs while the message is open, inside the click on btnVomix below.
  answerer.answerNext([&](QWidget *shown) {
    message = shown;
    QTest::mouseClick(exitButton, Qt::LeftButton);
    // Carries out a pending deleteLater at once, so a click that got through to the exit button
    // shows up here and not at some later moment.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the main window gone, the designer and the message are gone too, and nothing below may
    // touch them.
    if (!mainAlive)
      return;
    // Escape is sent once the message has the focus; sent earlier, it could arrive before the
    // message is ready for it.
    QTest::qWaitFor(
        [shown] { return shown->isAncestorOf(QApplication::focusWidget()); });
    // Sent to the designer's window on purpose: the message has to take the key even so.
    QTest::keyClick(designer->windowHandle(), Qt::Key_Escape);
    openAfterEscape = designer->isVisible() && message && !message->isVisible();
    // If Escape did not close the message, it is closed here, so that the test fails instead of
    // waiting for ever.
    if (message && message->isVisible())
      qobject_cast<QDialog *>(message.data())->done(-1);
  });
  // no frame drawn yet: 渲染 says so
  QTest::mouseClick(designer->findChild<QPushButton *>("btnVomix"),
                    Qt::LeftButton);
  // Nothing pending means that the message did appear and the callback ran; without this the
  // checks below could pass with no message shown.
  QCOMPARE(answerer.pending(), 0);
  QVERIFY(mainAlive);
  QVERIFY(designerAlive);
  QCOMPARE(exitClicked.count(), 0);
  QVERIFY(openAfterEscape);
  QVERIFY(designer->isVisible());
  // answered, the designer's Escape closes it again
  QTest::keyClick(designer->windowHandle(), Qt::Key_Escape);
  QTRY_VERIFY(!designer->isVisible());
  // Takes the designer with it, as its child.
  delete mainWindow;
}

void TestDwWidget::versionsCompareAsNumbers_data() {
  QTest::addColumn<QString>("version");
  QTest::addColumn<bool>("newer");
  // Parts are compared as whole numbers, so 0.10 is newer than 0.2 because 10 is more than 2,
  // although it is the smaller decimal. The table holds while the program's own version is at
  // least 0.2 and below 0.3.
  QTest::newRow("0.10") << "0.10" << true;
  QTest::newRow("0.3") << "0.3" << true;
  QTest::newRow("1") << "1" << true;
  QTest::newRow("0.2") << "0.2" << false;
  QTest::newRow("0.1.9") << "0.1.9" << false;
  // A text without a number is never newer, so an empty or odd answer does not announce an update.
  QTest::newRow("empty") << "" << false;
  QTest::newRow("text") << "new" << false;
}

void TestDwWidget::versionsCompareAsNumbers() {
  QFETCH(QString, version);
  QFETCH(bool, newer);
  QCOMPARE(Widget::isNewerVersion(version), newer);
}

VOMIX_TEST_MAIN(TestDwWidget)
#include "tst_dwwidget.moc"
