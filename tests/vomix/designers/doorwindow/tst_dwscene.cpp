/*
 * Drives the designer's scene through a real view with mouse events and reads back its bars,
 * items, rulers, texts and pictures. A fresh scene and view are made for each test, and most tests
 * start with a frame, which the scene asks for in a modal dialog. An answerer must therefore be
 * armed before the call or click that opens a dialog, since that call returns only after the
 * dialog is closed. Bars are then added by choosing a tool and clicking, and checked against
 * numbers derived from a frame bar width of 50. A few tests use the size dialog alone.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "dwbar.h"
#include "dwframe.h"
#include "dwframedialog.h"
#include "dwglass.h"
#include "dwglassleaf.h"
#include "dwscene.h"
#include "dwtextitem.h"
#include "popupanswerer.h"
#include "titlebar.h"
#include "vsetting.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocumentFragment>

using namespace DoorWindow;
using VomixTest::DialogAnswerer;
using VomixTest::PopupAnswerer;

// The designer scene driven through a view with the mouse: the frame from
// its size dialog, bars, fillings, dragging with snapping, ruler edits, the
// long press delete, and the outline text and picture of a design.
class TestDwScene : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void frameDialogKeys();
  void frameDialogNamedInItsCaption();
  void frameDialogNeedsBothFields();
  void frameDialogRefusesWhatIsNoSize_data();
  void frameDialogRefusesWhatIsNoSize();
  void mendedSizeMakesTheFrame();
  void frameComesFromTheDialog();
  void cancelledDialogMakesNoFrame();

  void transomAndRulers();
  void dragStopsAtTheNeighbour();
  void dragSnapsToAnotherTransom_data();
  void dragSnapsToAnotherTransom();
  void rulerEditMovesTheBar_data();
  void rulerEditMovesTheBar();
  void mullionIsRelinkedUnderTheTransom();
  void movedClickAddsNothing();
  void pickingALeafTellsTheWindow();
  void longPressDeletesAGlass();
  void namedBarsAndFrameSidesStay();
  void clearStartsAgain();

  void bareFrameText();
  void leavesAddBarsAndHandles();
  void emptySceneGivesEmptyText();
  void barsPictureIsTransparentOutsideBars();

private:
  void makeFrame(int width, int height);
  // The view shows two scene units per pixel from -500 on, so scene (500, 800) is pixel (500,
  // 650). Only even scene coordinates survive the way to a pixel and back.
  QPoint at(const QPointF &scenePos) const {
    return m_view->mapFromScene(scenePos);
  }
  void click(const QPointF &scenePos);
  void press(const QPointF &scenePos);
  void move(const QPointF &scenePos);
  void release(const QPointF &scenePos);
  void addWithTool(int tool, const QPointF &scenePos);
  // The polygons are joined by the letter c, so there is one more piece than separators. Splitting
  // an empty text would still give one piece, hence the case of its own.
  int polygonCount(const QString &part) const {
    return part.isEmpty() ? 0 : part.split('c').size();
  }

  // Both are made in init and deleted in cleanup, so no design passes from one test to the next.
  Scene *m_scene = nullptr;
  QGraphicsView *m_view = nullptr;
};

// The stored frame width is removed first, so the frame gets its default of 50 whatever an earlier
// test stored.
void TestDwScene::init() {
  Fendal::VSetting().remove("frame_bar_width");
  m_scene = new Scene;
  m_view = new QGraphicsView(m_scene);
  m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // 2000 by 3000 scene units at a scale of one half fill a viewport of 1000 by 1500 pixels
  // exactly. With the scroll bars off nothing scrolls or is centred, and the mapping between scene
  // and pixels stays fixed.
  m_view->setSceneRect(-500, -500, 2000, 3000);
  m_view->setTransform(QTransform::fromScale(0.5, 0.5));
  // The view's border lies outside the viewport and is added on both sides.
  m_view->resize(1000 + 2 * m_view->frameWidth(),
                 1500 + 2 * m_view->frameWidth());
  m_view->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestDwScene::cleanup() {
  // A view does not own its scene, so both are deleted, the view first while its scene still
  // exists.
  delete m_view;
  delete m_scene;
}

void TestDwScene::press(const QPointF &scenePos) {
  QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, at(scenePos));
}

void TestDwScene::move(const QPointF &scenePos) {
  // The event is built by hand to carry the left button as held down while no button changes,
  // which is how Qt reports a drag. Sending it directly means the scene has handled it when this
  // returns.
  QMouseEvent event(QEvent::MouseMove, at(scenePos), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_view->viewport(), &event);
}

void TestDwScene::release(const QPointF &scenePos) {
  QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, {}, at(scenePos));
}

void TestDwScene::click(const QPointF &scenePos) {
  // Makes sure the point falls exactly on a pixel; an odd coordinate would be shifted by one, and
  // the bar with it.
  QCOMPARE(m_view->mapToScene(at(scenePos)), scenePos);
  press(scenePos);
  release(scenePos);
}

void TestDwScene::addWithTool(int tool, const QPointF &scenePos) {
  m_scene->setTool(tool);
  click(scenePos);
}

// Types the size into the dialog that the frame tool opens. The answer is set up before setTool,
// which waits inside the dialog until the button is clicked.
void TestDwScene::makeFrame(int width, int height) {
  DialogAnswerer answerer;
  answerer.answerNext([width, height](QWidget *dialog) {
    QTest::keyClicks(dialog->findChild<QLineEdit *>("letWidth"),
                     QString::number(width));
    QTest::keyClicks(dialog->findChild<QLineEdit *>("letHeight"),
                     QString::number(height));
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnYes"),
                      Qt::LeftButton);
  });
  m_scene->setTool(Scene::FrameTool);
  QVERIFY(m_scene->frame());
}

// Return in the width field moves the focus to the height field, and only Return in the height
// field accepts the dialog.
void TestDwScene::frameDialogKeys() {
  FrameDialog dialog;
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto *width = dialog.findChild<QLineEdit *>("letWidth");
  auto *height = dialog.findChild<QLineEdit *>("letHeight");
  width->setFocus();
  QTest::keyClicks(width, "1200");
  QTest::keyClick(width, Qt::Key_Return);
  QVERIFY(dialog.isVisible());
  QTRY_VERIFY(height->hasFocus());
  QTest::keyClicks(height, "2400");
  // Enter in the width field only moves on, also with both filled
  width->setFocus();
  QTest::keyClick(width, Qt::Key_Return);
  QVERIFY(dialog.isVisible());
  // A result of 0 shows that the dialog has been neither accepted nor left open by accident with
  // an accepted state.
  QCOMPARE(dialog.result(), 0);
  QTest::keyClick(height, Qt::Key_Return);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.frameWidth(), 1200.0f);
  QCOMPARE(dialog.frameHeight(), 2400.0f);
}

// The frame tool's size box lies in the designer's window under the
// program's caption bar naming it 外框, the keys in the width: typed sizes
// and Return make the frame.
void TestDwScene::frameDialogNamedInItsCaption() {
  // Qt reports a focus widget only for the active window, so the view must be active before the
  // dialog inside it is asked for its focus.
  m_view->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_view));
  bool inside = false;
  bool captionShown = false;
  QString caption;
  QString firstKeys;
  DialogAnswerer answerer;
  // The answer runs while setTool is still waiting, so it only gathers what it sees; the
  // comparisons follow once the dialog is closed.
  answerer.answerNext([&](QWidget *dialog) {
    inside = !dialog->isWindow() && dialog->window() == m_view;
    auto *bar = dialog->findChild<TitleBar *>("title");
    captionShown = bar && bar->isVisible();
    // The caption bar holds its title as rich text, which is reduced to plain text for the
    // comparison.
    caption = bar ? QTextDocumentFragment::fromHtml(bar->title()).toPlainText()
                  : QString();
    QWidget *focus = QApplication::focusWidget();
    firstKeys = focus ? focus->objectName() : QString();
    if (!focus || !dialog->isAncestorOf(focus))
      return;
    QTest::keyClicks(focus, "1200");
    QTest::keyClick(focus, Qt::Key_Return);
    // The focus is read again because Return has moved it from the width to the height.
    focus = QApplication::focusWidget();
    QTest::keyClicks(focus, "2400");
    QTest::keyClick(focus, Qt::Key_Return);
    // If the keys did not accept the dialog it is rejected here, so that setTool returns and the
    // test ends with a failed comparison, not with a wait.
    if (dialog->isVisible())
      static_cast<QDialog *>(dialog)->reject();
  });
  m_scene->setTool(Scene::FrameTool);
  QCOMPARE(answerer.pending(), 0);
  QVERIFY(inside);
  QVERIFY(captionShown);
  QCOMPARE(caption, QStringLiteral("外框"));
  QCOMPARE(firstKeys, QStringLiteral("letWidth"));
  QVERIFY(m_scene->frame());
  QCOMPARE(m_scene->designWidth(), 1200.0);
  QCOMPARE(m_scene->designHeight(), 2400.0);
}

// An empty field brings up a message and keeps the dialog open with what was typed, so filling in
// the height alone is enough for the second try.
void TestDwScene::frameDialogNeedsBothFields() {
  FrameDialog dialog;
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QTest::keyClicks(dialog.findChild<QLineEdit *>("letWidth"), "1200");
  DialogAnswerer answerer;
  // The message is modal too, so its answer is armed before the button is clicked.
  answerer.acceptNext();
  QTest::mouseClick(dialog.findChild<QPushButton *>("btnYes"), Qt::LeftButton);
  QCOMPARE(answerer.lastSeen().title, QString("提示"));
  QVERIFY(answerer.lastSeen().texts.contains("请填写完整！"));
  QVERIFY(dialog.isVisible());
  QTest::keyClicks(dialog.findChild<QLineEdit *>("letHeight"), "2400");
  QTest::mouseClick(dialog.findChild<QPushButton *>("btnYes"), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.frameWidth(), 1200.0f);
  QCOMPARE(dialog.frameHeight(), 2400.0f);
}

// The whole text must be an integer from 1 to 10000, and the message names the field that is
// wrong. A number followed by a unit is refused, not cut to its digits. An empty field has a
// message of its own.
void TestDwScene::frameDialogRefusesWhatIsNoSize_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  const QString width = QStringLiteral("宽请填写 1 到 10000 之间的整数毫米！");
  const QString height = QStringLiteral("高请填写 1 到 10000 之间的整数毫米！");
  QTest::newRow("unit typed") << "letWidth" << "1200mm" << width;
  QTest::newRow("zero") << "letWidth" << "0" << width;
  QTest::newRow("negative") << "letHeight" << "-5" << height;
  QTest::newRow("empty") << "letHeight" << "" << QStringLiteral("请填写完整！");
  // This number still fits an int, so it is the upper limit that refuses it.
  QTest::newRow("too large") << "letHeight" << "99999999" << height;
  QTest::newRow("fraction") << "letWidth" << "1200.5" << width;
}

void TestDwScene::frameDialogRefusesWhatIsNoSize() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  FrameDialog dialog;
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto *width = dialog.findChild<QLineEdit *>("letWidth");
  auto *height = dialog.findChild<QLineEdit *>("letHeight");
  auto *wrong = dialog.findChild<QLineEdit *>(field);
  // The other field gets a good value, so the message can only come from the field under test.
  auto *right = wrong == width ? height : width;
  QTest::keyClicks(right, "1800");
  QTest::keyClicks(wrong, text);
  DialogAnswerer answerer;
  answerer.acceptNext();
  QTest::mouseClick(dialog.findChild<QPushButton *>("btnYes"), Qt::LeftButton);
  // Nothing pending means that the message really appeared and used up the answer.
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.lastSeen().title, QString("提示"));
  QVERIFY2(answerer.lastSeen().texts.contains(message),
           qPrintable(answerer.lastSeen().texts.join('|')));
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.result(), 0);
  // mended, the size is taken
  wrong->clear();
  QTest::keyClicks(wrong, "900");
  QTest::mouseClick(dialog.findChild<QPushButton *>("btnYes"), Qt::LeftButton);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.frameWidth(), wrong == width ? 900.0f : 1800.0f);
  QCOMPARE(dialog.frameHeight(), wrong == height ? 900.0f : 1800.0f);
}

// The same refusal inside the scene's own dialog: setTool goes on waiting through the message, and
// the frame is made once, from the mended size.
void TestDwScene::mendedSizeMakesTheFrame() {
  QSignalSpy scale(m_scene, &Scene::sChangeScale);
  DialogAnswerer answerer;
  QStringList refused;
  answerer.answerNext([&refused](QWidget *dialog) {
    auto *width = dialog->findChild<QLineEdit *>("letWidth");
    auto *yes = dialog->findChild<QPushButton *>("btnYes");
    QTest::keyClicks(width, "1200mm");
    QTest::keyClicks(dialog->findChild<QLineEdit *>("letHeight"), "2000");
    {
      // the message opens inside this answer
      DialogAnswerer inner;
      inner.acceptNext();
      QTest::mouseClick(yes, Qt::LeftButton);
      QCOMPARE(inner.pending(), 0);
      refused = inner.lastSeen().texts;
    }
    QVERIFY(dialog->isVisible());
    width->clear();
    QTest::keyClicks(width, "1200");
    QTest::mouseClick(yes, Qt::LeftButton);
  });
  m_scene->setTool(Scene::FrameTool);
  QCOMPARE(answerer.pending(), 0);
  QVERIFY2(refused.contains("宽请填写 1 到 10000 之间的整数毫米！"),
           qPrintable(refused.join('|')));
  QVERIFY(m_scene->frame());
  QCOMPARE(m_scene->designWidth(), 1200.0);
  QCOMPARE(m_scene->designHeight(), 2000.0);
  // The window is told of a scale once, for the accepted size, and not for the refused one.
  QCOMPARE(scale.count(), 1);
  // The text gives coordinates as fractions of the design's size, so a size of zero would show up
  // as inf or nan.
  QVERIFY(!m_scene->barsText().contains("inf"));
  QVERIFY(!m_scene->barsText().contains("nan"));
}

void TestDwScene::frameComesFromTheDialog() {
  QSignalSpy scale(m_scene, &Scene::sChangeScale);
  makeFrame(1000, 2000);
  QCOMPARE(scale.count(), 1);
  QCOMPARE(scale.first(), (QVariantList{1000.0, 2000.0}));
  // The four sides of the frame can be picked one by one; the frame as a whole is not among the
  // items.
  QCOMPARE(m_scene->pickItems().size(), 4);
  QCOMPARE(m_scene->allBars(), m_scene->frame()->itemBars());
  QVERIFY(m_scene->guideLine() && !m_scene->guideLine()->isVisible());
  // a second frame tool asks nothing while the frame stands
  DialogAnswerer answerer;
  // The rejection is armed in case a dialog does open; that it is still pending afterwards proves
  // that none did.
  answerer.rejectNext();
  m_scene->setTool(Scene::FrameTool);
  QCOMPARE(answerer.pending(), 1);
  QCOMPARE(scale.count(), 1);
}

// Cancelling leaves no frame and puts the tool back to 0. Without a frame there is no cell to hold
// a bar, so the click that follows adds nothing.
void TestDwScene::cancelledDialogMakesNoFrame() {
  DialogAnswerer answerer;
  answerer.clickNext("btnNo");
  m_scene->setTool(Scene::FrameTool);
  QCOMPARE(answerer.pending(), 0);
  QVERIFY(!m_scene->frame());
  QCOMPARE(m_scene->tool(), 0);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  QVERIFY(m_scene->allBars().isEmpty());
}

void TestDwScene::transomAndRulers() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  QCOMPARE(m_scene->movableBars().size(), 1);
  Bar *transom = m_scene->movableBars().first();
  // The new bar runs between the inner edges of the left and right sides, 50 and 950, with its
  // centre line through the clicked height.
  QCOMPARE(transom->p1(), QPointF(50, 800));
  QCOMPARE(transom->p2(), QPointF(950, 800));
  QCOMPARE(transom->width(), 50.0);
  QCOMPARE(transom->corners().first(), QPointF(50, 775));
  QCOMPARE(m_scene->leftRuler()->positions(), (QList<double>{0, 800, 2000}));
  QStringList texts;
  for (const auto &text : m_scene->leftRuler()->segmentTexts())
    texts << text.second;
  QCOMPARE(texts, (QStringList{"800", "1200"}));
  // A horizontal bar marks only the left ruler; the top ruler keeps just its two ends.
  QCOMPARE(m_scene->topRuler()->positions(), (QList<double>{0, 1000}));
}

void TestDwScene::dragStopsAtTheNeighbour() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  Bar *transom = m_scene->movableBars().first();
  press({500, 800});
  QVERIFY(transom->isHighlighted());
  // Panning is off while a bar is held, so the drag moves the bar and not the view.
  QVERIFY(!m_scene->panEnabled());
  move({500, 1990});
  // The bottom side's inner edge is 1950 and half the bar is 25, so the bar stops at 1925 although
  // the mouse went on to 1990.
  QCOMPARE(transom->p1().y(), 1925.0);
  // The ruler is brought up to date during the drag, before the button is released.
  QCOMPARE(m_scene->leftRuler()->positions(), (QList<double>{0, 1925, 2000}));
  release({500, 1990});
  // a release after a drag adds nothing
  QCOMPARE(m_scene->movableBars().size(), 1);
}

// A dragged bar jumps to the height of another transom less than 20 away, from either side. One
// pixel is two scene units, so 18 and 20 are the closest distances on both sides of the limit that
// the mouse can reach.
void TestDwScene::dragSnapsToAnotherTransom_data() {
  QTest::addColumn<int>("target");
  QTest::addColumn<int>("lands");
  QTest::addColumn<bool>("guide");
  QTest::newRow("18 away") << 1482 << 1500 << true;
  QTest::newRow("18 past") << 1518 << 1500 << true;
  QTest::newRow("20 away") << 1480 << 1480 << false;
}

void TestDwScene::dragSnapsToAnotherTransom() {
  QFETCH(int, target);
  QFETCH(int, lands);
  QFETCH(bool, guide);
  makeFrame(1000, 2000);
  // The mullion puts the two transoms into separate cells. In one cell the lower transom would be
  // a neighbour and stop the dragged one short of its own height.
  addWithTool(Scene::VerticalBarTool, {500, 1000});
  addWithTool(Scene::HorizontalBarTool, {250, 800});
  addWithTool(Scene::HorizontalBarTool, {750, 1500});
  // Movable bars are listed in the order they were added: index 0 is the mullion and index 1 the
  // left transom.
  Bar *left = m_scene->movableBars().at(1);
  QCOMPARE(left->p1(), QPointF(50, 800));
  press({250, 800});
  move({250, double(target)});
  QCOMPARE(left->p1().y(), double(lands));
  QCOMPARE(m_scene->guideLine()->isVisible(), guide);
  if (guide) {
    // The guide line runs far past the design on both sides, at the height of the transom that was
    // snapped to.
    QCOMPARE(m_scene->guideLine()->line(), QLineF(-10000, 1500, 10000, 1500));
    QCOMPARE(m_scene->guideLine()->pen().color(), QColor(Qt::red));
  }
  release({250, double(target)});
  QVERIFY(!m_scene->guideLine()->isVisible());
}

// The typed length counts from the ruler's start at 0 to the bar's centre line, and the move is
// clamped like a drag. Text that is no number lands at 75, where 0 would be stopped by the top
// side: 50 + 25. The 5000 stops at 1950 - 25 = 1925.
void TestDwScene::rulerEditMovesTheBar_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<double>("y");
  QTest::newRow("700") << "700" << 700.0;
  QTest::newRow("not a number") << "abc" << 75.0;
  QTest::newRow("beyond the bottom") << "5000" << 1925.0;
}

void TestDwScene::rulerEditMovesTheBar() {
  QFETCH(QString, typed);
  QFETCH(double, y);
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  DialogAnswerer answerer;
  QString shown;
  answerer.answerNext([typed, &shown](QWidget *dialog) {
    auto *input = qobject_cast<QInputDialog *>(dialog);
    QVERIFY(input);
    shown = input->textValue();
    input->setTextValue(typed);
    input->accept();
  });
  // The point is in the left ruler's band and between the marks 0 and 800, so the dialog offers
  // 800, the length of that segment.
  press({-100, 300});
  release({-100, 300});
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(answerer.lastSeen().title, QString("提示"));
  QVERIFY(answerer.lastSeen().texts.contains("请输入尺寸："));
  QCOMPARE(shown, QString("800"));
  QCOMPARE(m_scene->movableBars().first()->p1().y(), y);
  QCOMPARE(m_scene->leftRuler()->positions().at(1), y);

  // an empty answer changes nothing
  answerer.answerNext(
      [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
  // This click falls below the bar in the rows that end at 700 and 75, and above it in the row
  // that ends at 1925. The dialog opens in each case, and rejecting it leaves the bar where it is.
  press({-100, 1900});
  release({-100, 1900});
  QCOMPARE(answerer.pending(), 0);
  QCOMPARE(m_scene->movableBars().first()->p1().y(), y);
}

// A mullion added below a transom takes the transom as its top neighbour and becomes the transom's
// bottom neighbour, so each of the two limits or follows the other.
void TestDwScene::mullionIsRelinkedUnderTheTransom() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  addWithTool(Scene::VerticalBarTool, {500, 1500});
  const QList<Bar *> sides = m_scene->frame()->itemBars();
  Bar *transom = m_scene->movableBars().at(0);
  Bar *mullion = m_scene->movableBars().at(1);
  // The mullion starts at the transom's lower edge, 800 + 25, and ends at the bottom side's inner
  // edge.
  QCOMPARE(mullion->p1(), QPointF(500, 825));
  QCOMPARE(mullion->p2(), QPointF(500, 1950));
  QCOMPARE(mullion->neighbours(),
           (QList<Bar *>{sides[0], transom, sides[2], sides[3]}));
  QCOMPARE(transom->neighbours().at(3), mullion);
  QCOMPARE(m_scene->topRuler()->positions(), (QList<double>{0, 500, 1000}));
  // the transom cannot go down now, and going up stretches the mullion
  press({500, 800});
  move({500, 900});
  // The bottom limit is now the mullion's upper end at 825; less half a bar that is 800, where the
  // transom already is.
  QCOMPARE(transom->p1().y(), 800.0);
  move({500, 600});
  QCOMPARE(transom->p1().y(), 600.0);
  // After the move to 600 the transom's lower edge is 625, and the mullion's upper end has been
  // drawn up to it.
  QCOMPARE(mullion->p1(), QPointF(500, 625));
  release({500, 600});
}

// With an adding tool chosen, a press that moves before its release is no click. The tool stays
// chosen, so the plain click afterwards adds the glass and its four bars.
void TestDwScene::movedClickAddsNothing() {
  makeFrame(1000, 2000);
  m_scene->setTool(Scene::GlassTool);
  press({500, 800});
  move({520, 820});
  release({520, 820});
  QCOMPARE(m_scene->pickItems().size(), 4);
  click({500, 800});
  QCOMPARE(m_scene->pickItems().size(), 5);
  QCOMPARE(m_scene->allBars().size(), 8);
}

void TestDwScene::pickingALeafTellsTheWindow() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  addWithTool(Scene::LeafTool, {500, 400});
  auto *leaf = qobject_cast<GlassLeaf *>(m_scene->pickItems().last());
  QVERIFY(leaf);
  QCOMPARE(leaf->topLeft(), QPointF(50, 50));
  // The leaf fills the cell down to the transom's upper edge, 800 - 25 = 775. Its glass starts one
  // leaf bar width of 100 further in.
  QCOMPARE(leaf->bottomRight(), QPointF(950, 775));
  QCOMPARE(leaf->glass()->topLeft(), QPointF(150, 150));
  QCOMPARE(m_scene->allBars().size(), 4 + 1 + 8);

  QSignalSpy widget(m_scene, &Scene::sChangeWidget);
  click({500, 400});
  QCOMPARE(widget.count(), 1);
  // The signal carries 3 when a leaf is picked and 0 when the pick is dropped by a second click or
  // a click on an empty cell. Picking a frame side sends nothing here.
  QCOMPARE(widget.takeFirst().first().toInt(), 3);
  QCOMPARE(m_scene->selected(), leaf);
  click({500, 400});
  QCOMPARE(widget.takeFirst().first().toInt(), 0);
  // The side's centre line is at 25, but only even coordinates fall on a pixel, hence 24.
  click({24, 1000});
  QCOMPARE(widget.count(), 0);
  QCOMPARE(m_scene->selected(), m_scene->frame()->leftBar());
  click({500, 1400});
  QCOMPARE(widget.takeFirst().first().toInt(), 0);
  QVERIFY(m_scene->panEnabled());

  // No leaf is selected at this point, so the opening goes nowhere. Once the leaf is picked the
  // same call reaches it.
  m_scene->setLeafOpening(5);
  QCOMPARE(leaf->opening(), 1);
  click({500, 400});
  m_scene->setLeafOpening(5);
  QCOMPARE(leaf->opening(), 5);
  // A value of -1 is no opening: it switches the dashed lines of the selected leaf.
  m_scene->setLeafOpening(-1);
  QVERIFY(leaf->isDashed());
}

void TestDwScene::longPressDeletesAGlass() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  addWithTool(Scene::GlassTool, {500, 1500});
  auto *glass = qobject_cast<Glass *>(m_scene->pickItems().last());
  QVERIFY(glass);
  // A guarded pointer turns null when the glass is destroyed, which can come later than its
  // removal from the scene's lists.
  QPointer<Glass> watched(glass);
  const QList<double> rulers = m_scene->leftRuler()->positions();
  PopupAnswerer answerer(PopupAnswerer::choose("删除"));
  press({500, 1500});
  // The menu opens by itself while the button is held, so the test only waits for it, for up to
  // ten seconds.
  QTRY_COMPARE_WITH_TIMEOUT(answerer.menusSeen(), 1, 10000);
  QCOMPARE(answerer.texts(), QStringList{"删除"});
  // Only the address is compared, so this holds good even when the glass is already gone.
  QTRY_VERIFY(!m_scene->pickItems().contains(glass));
  // the button came up over the menu: the scene sees no release
  QCOMPARE(m_scene->allBars().size(), 5);
  QTRY_VERIFY(watched.isNull());
  QCOMPARE(m_scene->leftRuler()->positions(), rulers);
}

// A bar that another bar names as its neighbour is not deleted, because the neighbour lists hold
// plain pointers that would be left dangling. A transom and the mullion standing on it name each
// other, so neither can go.
void TestDwScene::namedBarsAndFrameSidesStay() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  addWithTool(Scene::VerticalBarTool, {500, 1500});
  const int bars = m_scene->allBars().size();
  // a frame side, the transom the mullion stands on, and the mullion the
  // transom now rests on
  for (const QPointF &p :
       {QPointF(24, 1000), QPointF(300, 800), QPointF(500, 1500)}) {
    press(p);
    release(p);
    // Checked first, since a delete with nothing selected would also leave the number of bars as
    // it was.
    QVERIFY(m_scene->selected());
    m_scene->deleteAction()->trigger();
    QCOMPARE(m_scene->allBars().size(), bars);
  }
  // a lone transom in the other cell goes, and its ruler mark with it
  addWithTool(Scene::HorizontalBarTool, {250, 1500});
  QCOMPARE(m_scene->leftRuler()->positions(),
           (QList<double>{0, 800, 1500, 2000}));
  press({250, 1500});
  release({250, 1500});
  m_scene->deleteAction()->trigger();
  QCOMPARE(m_scene->allBars().size(), bars);
  QCOMPARE(m_scene->leftRuler()->positions(), (QList<double>{0, 800, 2000}));
}

// Clearing empties every list and drops the selection, after which the frame tool asks for a size
// again.
void TestDwScene::clearStartsAgain() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  click({500, 800});
  m_scene->clearDesign();
  QVERIFY(!m_scene->frame());
  QVERIFY(!m_scene->selected());
  QVERIFY(m_scene->allBars().isEmpty() && m_scene->movableBars().isEmpty() &&
          m_scene->pickItems().isEmpty());
  QCOMPARE(m_scene->items().size(), 2); // the origin cross
  QCOMPARE(m_scene->tool(), 1);
  makeFrame(800, 600);
  // No mark of the old design is left: the ruler has just the two ends of the new width.
  QCOMPARE(m_scene->topRuler()->positions(), (QList<double>{0, 800}));
}

// In the text a joins x and y, b joins points and c joins polygons; after the word lock come the
// handles, here none, and then the size. Coordinates are fractions of the size, so the corner (50,
// 1950) of a 1000 by 2000 frame is written 0.05a0.975.
void TestDwScene::bareFrameText() {
  makeFrame(1000, 2000);
  const QString text = m_scene->barsText();
  // The word lock contains a c itself, so the text has to be cut there before the polygons are
  // split.
  const QStringList parts = text.split("lock");
  QCOMPARE(parts.size(), 2);
  const QStringList polygons = parts[0].split('c');
  QCOMPARE(polygons.size(), 4);
  QCOMPARE(polygons[0], QString("0a0b0.05a0.025b0.05a0.975b0a1"));
  QCOMPARE(polygons[1], QString("0a0b1a0b0.95a0.025b0.05a0.025"));
  QCOMPARE(parts[1], QString("width1000height2000"));
  // 0.01 / 1000 and 0.02 / 2000 are both 0.00001, which is written with an exponent; a reader of
  // the text must accept that form.
  QCOMPARE(m_scene->pointsText({{0.01, 0.02}}), QString("1e-05a1e-05"));
}

void TestDwScene::leavesAddBarsAndHandles() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  addWithTool(Scene::LeafTool, {500, 400});
  // the handle is exported as last painted
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&image);
    // Rendering calls each leaf's paint, which fills its handle polygon. The picture itself is not
    // looked at.
    m_scene->render(&painter);
  }
  QString text = m_scene->barsText();
  QStringList parts = text.split("lock");
  // Four frame sides, the transom, and the leaf's four bars with the four of its glass.
  QCOMPARE(polygonCount(parts[0]), 4 + 1 + 8);
  QString handles = parts[1].left(parts[1].indexOf("width"));
  QCOMPARE(polygonCount(handles), 1);
  // Each point has one a between its coordinates, so four of them mean a handle of four points.
  QCOMPARE(handles.count('a'), 4);

  addWithTool(Scene::LeafTool, {500, 1500});
  {
    QPainter painter(&image);
    m_scene->render(&painter);
  }
  parts = m_scene->barsText().split("lock");
  QCOMPARE(polygonCount(parts[0]), 4 + 1 + 8 + 8);
  handles = parts[1].left(parts[1].indexOf("width"));
  QCOMPARE(polygonCount(handles), 2);
  QVERIFY(parts[1].endsWith("width1000height2000"));
}

// Without a frame there is no size to divide by or to draw at, so the text is empty and the
// picture null. Setting a texture is accepted all the same.
void TestDwScene::emptySceneGivesEmptyText() {
  QCOMPARE(m_scene->barsText(), QString());
  QPixmap texture(10, 10);
  m_scene->setBarTexture(&texture);
  QVERIFY(m_scene->renderBars(texture).isNull());
}

void TestDwScene::barsPictureIsTransparentOutsideBars() {
  makeFrame(1000, 2000);
  addWithTool(Scene::HorizontalBarTool, {500, 800});
  addWithTool(Scene::GlassTool, {500, 1500});
  QPixmap texture(100, 100);
  texture.fill(QColor(120, 60, 20));
  m_scene->setBarTexture(&texture);
  // The bars keep the pointer and no copy, so the pixmap has to outlive its use by the scene.
  for (Bar *bar : m_scene->allBars())
    QCOMPARE(bar->texture(), &texture);
  const QImage picture = m_scene->renderBars(texture).toImage();
  // The picture has one pixel for each unit of the design, so scene coordinates can be used as
  // pixels.
  QCOMPARE(picture.size(), QSize(1000, 2000));
  QCOMPARE(picture.pixelColor(500, 400).alpha(), 0);  // open cell
  QCOMPARE(picture.pixelColor(500, 1500).alpha(), 0); // glass is not drawn
  QCOMPARE(picture.pixelColor(500, 20), QColor(120, 60, 20));  // frame top
  QCOMPARE(picture.pixelColor(500, 800), QColor(120, 60, 20)); // transom
  // The glass starts at the transom's lower edge, 825, and its bar is 50 wide, so 850 is the
  // middle of it.
  QCOMPARE(picture.pixelColor(500, 850),
           QColor(120, 60, 20)); // glass's own top bar
  // The mitred ends of the left and top sides meet in this corner and must leave no gap.
  QCOMPARE(picture.pixelColor(0, 0).alpha(), 255);
  // The scene lives on until cleanup while the local pixmap ends here, so the pointer is taken
  // back first.
  m_scene->setBarTexture(nullptr);
}

VOMIX_TEST_MAIN(TestDwScene)
#include "tst_dwscene.moc"
