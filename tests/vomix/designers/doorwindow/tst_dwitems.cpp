/*
 * Builds bars, framed items, sashes and rulers on their own, without a scene, and compares their
 * geometry, text and painted pixels with figures worked out by hand. Bar widths come from the
 * stored settings, which are shared by all tests, so init clears them before an item is built.
 * Some results appear only after a second step: a new sash layout is laid out by adjust, and a
 * leaf's handle polygon is filled by paint. Tables of rows feed the tests that check one rule with
 * several inputs.
 */
#include "testmain.h"

#include "dwbar.h"
#include "dwframe.h"
#include "dwglass.h"
#include "dwglassleaf.h"
#include "dwsash.h"
#include "dwtextitem.h"
#include "vsetting.h"

#include <QImage>
#include <QPainter>

using namespace DoorWindow;
using Fendal::VSetting;

// The design items: bar outlines and mitres, moves between neighbours,
// framed items and their widths, textured bars, leaves, sashes and rulers.
class TestDwItems : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs this before each test function and again before each data row, so a width stored
  // by one row is gone for the next.
  void init();

  void barOrientation_data();
  void barOrientation();
  void barCorners_data();
  void barCorners();
  void moveStopsHalfABarShortOfNeighbours();
  void leafWidthFromSettings_data();
  void leafWidthFromSettings();
  void oddWidthPutsCentreLinesInside();
  void frameFollowsNothing();
  void shortTextureIsTiled();
  void longTextureShowsItsWindow();

  void leafOpening_data();
  void leafOpening();
  void handleExportedAsLastPainted();
  void newSashHasTwoOverlappingPanes();
  void sashPaintOrderDecidesWhatIsOnTop();
  void sashLayoutText_data();
  void sashLayoutText();
  void threePanesWithoutOverlap();

  void rulerSegments();
  void rulerRoundsSegments();
  void rulerFindsTheBarToMove_data();
  void rulerFindsTheBarToMove();
  void rulerBand();

private:
  // Paints one bar alone on a transparent image, so that alpha 0 marks the pixels the bar left
  // untouched.
  static QImage paintBar(const Bar &bar, const QPixmap &texture,
                         const QSize &size);
  // The order is left, top, right, bottom, the same order in which setNeighbours takes its list.
  static QList<Bar *> fourSides(const Frame &frame) { return frame.itemBars(); }
};

// With the keys removed the items fall back to their default widths: 50 for the frame and 100 for
// a leaf, on which the numbers in the tests rest.
void TestDwItems::init() {
  VSetting setting;
  setting.remove("frame_bar_width");
  setting.remove("fixed_window_bar_width");
  setting.remove("leaf_bar_width");
}

// Only an equal y makes a bar horizontal. A single point therefore counts as horizontal, while a
// rise of 1 over a run of 500 is already enough to make the bar vertical.
void TestDwItems::barOrientation_data() {
  QTest::addColumn<QPointF>("p1");
  QTest::addColumn<QPointF>("p2");
  QTest::addColumn<bool>("horizontal");
  QTest::newRow("same y") << QPointF(0, 10) << QPointF(500, 10) << true;
  QTest::newRow("one point") << QPointF(7, 7) << QPointF(7, 7) << true;
  QTest::newRow("same x") << QPointF(10, 0) << QPointF(10, 500) << false;
  QTest::newRow("slanted") << QPointF(0, 0) << QPointF(500, 1) << false;
}

void TestDwItems::barOrientation() {
  QFETCH(QPointF, p1);
  QFETCH(QPointF, p2);
  Bar bar(p1, p2, 50, 90, 90);
  QFETCH(bool, horizontal);
  QCOMPARE(bar.isHorizontal(), horizontal);
}

// Half the width of 50 lies on each side of the centre line, so a bar at y 100 spans 75 to 125. A
// mitre pulls one corner in by the full width: 45 at the start moves the lower corner from 0 to
// 50, -45 moves the upper one instead. At the end the signs work the other way round.
void TestDwItems::barCorners_data() {
  QTest::addColumn<QPointF>("p2");
  QTest::addColumn<double>("start");
  QTest::addColumn<double>("end");
  QTest::addColumn<QList<QPointF>>("corners");
  QTest::newRow("horizontal square")
      << QPointF(1000, 100) << 90.0 << 90.0
      << QList<QPointF>{{0, 75}, {1000, 75}, {1000, 125}, {0, 125}};
  QTest::newRow("horizontal 45 -45")
      << QPointF(1000, 100) << 45.0 << -45.0
      << QList<QPointF>{{0, 75}, {1000, 75}, {950, 125}, {50, 125}};
  QTest::newRow("horizontal -45 45")
      << QPointF(1000, 100) << -45.0 << 45.0
      << QList<QPointF>{{50, 75}, {950, 75}, {1000, 125}, {0, 125}};
  // For a vertical bar the corners start at the left of the upper end and go round by the right
  // side. The 45 at the start lowers the right corner from 100 to 150.
  QTest::newRow("vertical 45 -45")
      << QPointF(0, 1000) << 45.0 << -45.0
      << QList<QPointF>{{-25, 100}, {25, 150}, {25, 950}, {-25, 1000}};
}

void TestDwItems::barCorners() {
  QFETCH(QPointF, p2);
  QFETCH(double, start);
  QFETCH(double, end);
  QFETCH(QList<QPointF>, corners);
  Bar bar(QPointF(0, 100), p2, 50, start, end);
  QCOMPARE(bar.corners(), corners);
  // Four corners and the point that closes the outline.
  QCOMPARE(bar.outline().elementCount(), 5);
}

// A move is clamped between the inner edges of the neighbours and follows only the axis across the
// bar; the other coordinate passed to moveTo is ignored.
void TestDwItems::moveStopsHalfABarShortOfNeighbours() {
  Frame frame({0, 0}, {1000, 2000});
  const QList<Bar *> sides = fourSides(frame);
  Bar transom({50, 800}, {950, 800}, 51, 90, 90);
  transom.setNeighbours(sides);
  transom.moveTo(300, 1990);
  // the bottom side's inner edge is 1950; half of 51 truncated is 25
  QCOMPARE(transom.p1(), QPointF(50, 1925));
  QCOMPARE(transom.p2(), QPointF(950, 1925));
  transom.moveTo(300, 10);
  // The top side's inner edge is at 50, and the same truncated half of 25 is added to it.
  QCOMPARE(transom.p1().y(), 75.0);

  Bar mullion({500, 50}, {500, 1950}, 50, 90, 90);
  mullion.setNeighbours(sides);
  mullion.moveTo(990, 5);
  // The right side's inner edge is at 950, so the centre line stops at 950 - 25 = 925.
  QCOMPARE(mullion.p1(), QPointF(925, 50));
  mullion.moveTo(-40, 5);
  QCOMPARE(mullion.p1(), QPointF(75, 50));
}

// A width that is missing, zero or no number gives the default of 100, so a leaf never gets bars
// of no width from these settings.
void TestDwItems::leafWidthFromSettings_data() {
  QTest::addColumn<QVariant>("setting");
  QTest::addColumn<int>("width");
  QTest::newRow("unset") << QVariant() << 100;
  QTest::newRow("zero") << QVariant(0) << 100;
  QTest::newRow("not a number") << QVariant("wide") << 100;
  QTest::newRow("thirty") << QVariant(30) << 30;
}

void TestDwItems::leafWidthFromSettings() {
  QFETCH(QVariant, setting);
  QFETCH(int, width);
  // The unset row carries an invalid variant and writes nothing, which leaves the key removed as
  // init left it.
  if (setting.isValid())
    VSetting().setValue("leaf_bar_width", setting);
  GlassLeaf leaf({0, 0}, {1000, 2000});
  QCOMPARE(leaf.barWidth(), width);
  QCOMPARE(leaf.leftBar()->width(), double(width));
  // the inner glass fills the clear opening inside the leaf's bars
  QCOMPARE(leaf.glass()->topLeft(), QPointF(width, width));
  // Four bars of the leaf itself and four of the glass inside it.
  QCOMPARE(leaf.itemBars().size(), 8);
}

// Half of 51 is truncated to 25 on all four sides: the left centre line is at 0 + 25, the right
// one at 1000 - 25 = 975 and the bottom one at 600 - 25 = 575.
void TestDwItems::oddWidthPutsCentreLinesInside() {
  Glass glass;
  glass.setRect(0, 0, 1000, 600, 51);
  QCOMPARE(glass.leftBar()->p1().x(), 25.0);
  QCOMPARE(glass.topBar()->p1().y(), 25.0);
  QCOMPARE(glass.rightBar()->p1().x(), 975.0);
  QCOMPARE(glass.bottomBar()->p1().y(), 575.0);
  QCOMPARE(glass.itemBars(),
           (QList<Bar *>{glass.leftBar(), glass.topBar(), glass.rightBar(),
                         glass.bottomBar()}));
  // the same bars are moved on a second call
  Bar *left = glass.leftBar();
  // Other bars keep plain pointers to their neighbours, so setRect has to move the existing bars
  // and not replace them.
  glass.setRect(100, 0, 1000, 600, 51);
  QCOMPARE(glass.leftBar(), left);
  QCOMPARE(left->p1().x(), 125.0);
}

// A frame is the outermost item. Even with a bar across its middle named as the neighbour on every
// side, adjust leaves its rectangle alone.
void TestDwItems::frameFollowsNothing() {
  VSetting().setValue("frame_bar_width", 60);
  Frame frame({0, 0}, {1000, 2000});
  Bar other({0, 500}, {1000, 500}, 50, 90, 90);
  frame.setNeighbours({&other, &other, &other, &other});
  frame.adjust();
  QCOMPARE(frame.bottomRight(), QPointF(1000, 2000));
  QCOMPARE(frame.barWidth(), 60);
}

QImage TestDwItems::paintBar(const Bar &bar, const QPixmap &texture,
                             const QSize &size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so the fill must come before any alpha is compared.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  bar.paintBar(&painter, &texture);
  return image;
}

// A texture shorter than the bar is scaled to the bar's width plus one and repeated along it. Here
// 500 by 80 scaled to a height of 51 gives tiles about 319 long, so the fourth starts near 957 and
// is cut off at 1000.
void TestDwItems::shortTextureIsTiled() {
  // red first columns mark where each tile starts
  QImage texture(500, 80, QImage::Format_RGB32);
  texture.fill(QColor(0, 0, 255));
  for (int y = 0; y < 80; ++y) {
    texture.setPixelColor(0, y, Qt::red);
    texture.setPixelColor(1, y, Qt::red);
    texture.setPixelColor(2, y, Qt::red);
  }
  Bar bar({0, 100}, {1000, 100}, 50, 90, 90);
  const QImage image =
      paintBar(bar, QPixmap::fromImage(texture), QSize(1100, 200));
  // The tile length is taken from Qt's own scaling, so the sample points follow its rounding.
  const int tile = QPixmap::fromImage(texture)
                       .scaledToHeight(51, Qt::FastTransformation)
                       .width();
  // tiles as high as the bar plus one: a texture scaled to 50 would repeat
  // sooner
  QVERIFY(tile > QPixmap::fromImage(texture)
                     .scaledToHeight(50, Qt::FastTransformation)
                     .width());
  // Three red columns shrink to about two at this scale, so the sample is taken one pixel into
  // each tile.
  for (int x : {1, tile + 1, 2 * tile + 1, 3 * tile + 1})
    QVERIFY2(image.pixelColor(x, 100) == QColor(Qt::red),
             qPrintable(QString::number(x)));
  // The last pixels of a tile and those just behind its mark must be blue; a wrong tile length
  // would put red here.
  for (int x : {5, tile - 2, tile + 5, 3 * tile + 5})
    QCOMPARE(image.pixelColor(x, 100), QColor(0, 0, 255));
  // nothing outside the outline
  QCOMPARE(image.pixelColor(500, 60).alpha(), 0);
  // a black outline is stroked over the texture
  QCOMPARE(image.pixelColor(500, 75), QColor(Qt::black));
}

// The texture is already 51 high, so it is not scaled and its columns map one to one. Column 38
// lands at x 0, which puts green at x 0 to 7 and blue from x 8 on.
void TestDwItems::longTextureShowsItsWindow() {
  QImage texture(2000, 51, QImage::Format_RGB32);
  texture.fill(QColor(0, 0, 255));
  // columns 30..37 red, 38..45 green: the window starts at 38
  for (int y = 0; y < 51; ++y) {
    for (int x = 30; x < 46; ++x)
      texture.setPixelColor(x, y, x < 38 ? Qt::red : Qt::green);
  }
  Bar bar({0, 100}, {1000, 100}, 50, 90, 90);
  const QImage image =
      paintBar(bar, QPixmap::fromImage(texture), QSize(1100, 200));
  QCOMPARE(image.pixelColor(2, 100), QColor(Qt::green));
  QCOMPARE(image.pixelColor(6, 100), QColor(Qt::green));
  QCOMPARE(image.pixelColor(10, 100), QColor(0, 0, 255));
}

// For a leaf of 1000 by 2000 the handle's centre lies in the middle of one side, half the leaf's
// bar width of 100 in from the edge. The plate is centred on that point and the lever starts from
// it. The exported handle reaches from the start of the plate to the end of the lever, in the
// first row from y 900 to 1250.
void TestDwItems::leafOpening_data() {
  QTest::addColumn<int>("opening");
  QTest::addColumn<QList<QLineF>>("lines");
  QTest::addColumn<QPointF>("centre");
  QTest::addColumn<QRectF>("plate");
  QTest::addColumn<QRectF>("lever");
  QTest::addColumn<QRectF>("handle");
  QTest::newRow("right") << 1
                         << QList<QLineF>{{0, 2000, 1000, 1000},
                                          {0, 0, 1000, 1000}}
                         << QPointF(50, 1000) << QRectF(0, 900, 100, 200)
                         << QRectF(25, 1000, 50, 250)
                         << QRectF(25, 900, 50, 350);
  QTest::newRow("top") << 2
                       << QList<QLineF>{{1000, 0, 500, 2000}, {0, 0, 500, 2000}}
                       << QPointF(500, 50) << QRectF(400, 0, 200, 100)
                       << QRectF(500, 25, 250, 50) << QRectF(400, 0, 550, 100);
  // This opening draws two pairs of lines, one meeting at the middle of the left edge and one at
  // the middle of the top edge.
  QTest::newRow("left bottom")
      << 4
      << QList<QLineF>{{1000, 0, 0, 1000},
                       {1000, 2000, 0, 1000},
                       {0, 2000, 500, 0},
                       {1000, 2000, 500, 0}}
      << QPointF(950, 1000) << QRectF(900, 900, 100, 200)
      << QRectF(925, 1000, 50, 250) << QRectF(925, 900, 50, 350);
  // An opening without a case draws no lines, and its handle shapes are laid around the origin.
  QTest::newRow("unknown") << 9 << QList<QLineF>{} << QPointF(0, 0)
                           << QRectF(-50, -100, 100, 200)
                           << QRectF(-25, 0, 50, 250)
                           << QRectF(-25, -100, 50, 350);
}

void TestDwItems::leafOpening() {
  QFETCH(int, opening);
  QFETCH(QList<QLineF>, lines);
  QFETCH(QPointF, centre);
  QFETCH(QRectF, plate);
  QFETCH(QRectF, lever);
  QFETCH(QRectF, handle);
  GlassLeaf leaf({0, 0}, {1000, 2000});
  QCOMPARE(leaf.opening(), 1);
  leaf.setOpening(opening);
  QCOMPARE(leaf.openingLines(), lines);
  QCOMPARE(leaf.handleCenter(), centre);
  QCOMPARE(leaf.handlePlate().boundingRect(), plate);
  QCOMPARE(leaf.handleLever().boundingRect(), lever);
  QImage image(1000, 2000, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  // The handle polygon is filled while painting, so paint must run before it is compared. Option
  // and widget are null: paint has to work from the item alone.
  leaf.paint(&painter, nullptr, nullptr);
  QCOMPARE(QPolygonF(leaf.handlePolygon().toVector()).boundingRect(), handle);
}

void TestDwItems::handleExportedAsLastPainted() {
  GlassLeaf leaf({0, 0}, {1000, 2000});
  // Until the first paint there is no handle to export.
  QVERIFY(leaf.handlePolygon().isEmpty());
  QImage image(1000, 2000, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&image);
    leaf.paint(&painter, nullptr, nullptr);
  }
  QCOMPARE(leaf.handlePolygon().size(), 4);
  QCOMPARE(leaf.handlePolygon().first(), QPointF(25, 900));
  // the handle follows the opening only at the next paint
  leaf.setOpening(0);
  QCOMPARE(leaf.handlePolygon().first(), QPointF(25, 900));
  // opening lines in black, dashed after a toggle
  QVERIFY(!leaf.isDashed());
  leaf.toggleDashed();
  QVERIFY(leaf.isDashed());
}

// The frame's centre lines run from 25 to 1175. One overlap of 50 is shared by two panes, so each
// is (1150 + 50) / 2 = 600 wide: the first ends at 625 and the second starts at 575.
void TestDwItems::newSashHasTwoOverlappingPanes() {
  Sash sash({0, 0}, {1200, 1000});
  QCOMPARE(sash.layout().count, 2);
  QCOMPARE(sash.layout().overlapMask, 1);
  QCOMPARE(sash.paneOrder(), (QList<int>{0, 1}));
  QCOMPARE(sash.pane(0)->topLeft(), QPointF(25, 25));
  QCOMPARE(sash.pane(0)->bottomRight(), QPointF(625, 975));
  QCOMPARE(sash.pane(1)->topLeft(), QPointF(575, 25));
  QCOMPARE(sash.pane(1)->bottomRight(), QPointF(1175, 975));
  QCOMPARE(sash.itemBars().size(), 12);
  // The bars come as the sash's own four, then four for each pane, so index 8 is the first bar of
  // pane 1.
  QCOMPARE(sash.itemBars().at(8), sash.pane(1)->leftBar());
}

void TestDwItems::sashPaintOrderDecidesWhatIsOnTop() {
  // at x 580 pane 1's left bar lies over pane 0's glass
  const QColor barGrey(211, 211, 211);
  const QColor glass(165, 255, 255);
  // The digits give the painting order, counted from 1: with 12 pane 1 is painted last and its bar
  // shows, with 21 pane 0 is painted last and its glass shows.
  for (const QString &order : {QStringLiteral("12"), QStringLiteral("21")}) {
    Sash sash({0, 0}, {1200, 1000});
    QVERIFY(sash.parseLayout(order, 1));
    sash.adjust();
    QImage image(1200, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    sash.paint(&painter, nullptr, nullptr);
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    QCOMPARE(image.pixelColor(580, 500), order == "12" ? barGrey : glass);
  }
}

// A layout has two to four panes, each named exactly once by a digit from 1 up to the number of
// panes. The stored order counts from 0, so 2314 becomes 1, 2, 0, 3.
void TestDwItems::sashLayoutText_data() {
  QTest::addColumn<QString>("digits");
  QTest::addColumn<int>("mask");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<QList<int>>("order");
  // Four panes meet at three joints, which three bits cover; 8 needs a fourth bit, so the whole
  // layout is refused.
  QTest::newRow("four, mask too big")
      << "1234" << 8 << false << QList<int>{0, 1};
  QTest::newRow("three reversed") << "321" << 3 << true << QList<int>{2, 1, 0};
  QTest::newRow("pane 5 of three") << "315" << 0 << false << QList<int>{0, 1};
  QTest::newRow("pane twice") << "112" << 0 << false << QList<int>{0, 1};
  QTest::newRow("not a digit") << "1x" << 0 << false << QList<int>{0, 1};
  QTest::newRow("one pane") << "1" << 0 << false << QList<int>{0, 1};
  QTest::newRow("five panes") << "12345" << 0 << false << QList<int>{0, 1};
  QTest::newRow("four, mask 5")
      << "2314" << 5 << true << QList<int>{1, 2, 0, 3};
}

void TestDwItems::sashLayoutText() {
  QFETCH(QString, digits);
  QFETCH(int, mask);
  QFETCH(bool, taken);
  QFETCH(QList<int>, order);
  Sash sash({0, 0}, {1200, 1000});
  // A refused text changes nothing: the sash keeps its two panes and the mask of 1 it was built
  // with.
  QCOMPARE(sash.parseLayout(digits, mask), taken);
  QCOMPARE(sash.layout().count, order.size());
  QCOMPARE(sash.layout().overlapMask, taken ? mask : 1);
  QCOMPARE(sash.paneOrder(), order);
  sash.adjust();
  QCOMPARE(sash.itemBars().size(), 4 + 4 * order.size());
}

void TestDwItems::threePanesWithoutOverlap() {
  Sash sash({0, 0}, {1000, 1000});
  SashLayout layout;
  layout.count = 3;
  layout.overlapMask = 0;
  // The order counts from 1 and has room for four panes; the unused last place is 0.
  layout.order = {{1, 2, 3, 0}};
  QVERIFY(sash.setLayout(layout));
  sash.adjust();
  // inner span 25..975 in three: 316.67 each, left edges in whole mm
  QCOMPARE(sash.pane(0)->topLeft().x(), 25.0);
  // Each left edge is truncated before the next pane is placed: 25 + 316.67 gives 341, and 341 +
  // 316.67 gives 657, not the 658 that a single sum from 25 would give.
  QCOMPARE(sash.pane(1)->topLeft().x(), 341.0);
  QCOMPARE(sash.pane(2)->topLeft().x(), 657.0);
  QVERIFY(qAbs(sash.pane(2)->bottomRight().x() - 973.67) < 0.01);
}

void TestDwItems::rulerSegments() {
  TextItem ruler;
  ruler.setLine(0, -200, 1000, -200);
  QVERIFY(ruler.isHorizontal());
  ruler.addPosition(400);
  // Positions start with the two ends of the line and stay sorted as marks are added.
  QCOMPARE(ruler.positions(), (QList<double>{0, 400, 1000}));
  QStringList texts;
  for (const auto &text : ruler.segmentTexts())
    texts << text.second;
  QCOMPARE(texts, (QStringList{"400", "600"}));
  QCOMPARE(ruler.segmentTexts().first().first, QPointF(200 - 250, -200));
  // two bars at one position: no text for the empty segment
  ruler.addPosition(400);
  QCOMPARE(ruler.segmentTexts().size(), 2);
  ruler.resetPositions();
  QCOMPARE(ruler.positions(), (QList<double>{0, 1000}));
}

// Lengths are rounded to the nearest whole number: 399.6 becomes 400 and 600.4 becomes 600, where
// truncation would show 399 and lose a millimetre from the sum.
void TestDwItems::rulerRoundsSegments() {
  TextItem ruler;
  ruler.setLine(-200, 0, -200, 1000);
  QVERIFY(!ruler.isHorizontal());
  ruler.addPosition(399.6);
  QStringList texts;
  for (const auto &text : ruler.segmentTexts())
    texts << text.second;
  QCOMPARE(texts, (QStringList{"400", "600"}));
}

// A click at 200 lies in the segment from 0 to 400, whose length is offered for editing and whose
// far end is the bar, so the bar is after the point. At 700 the segment is 400 to 1000 and the bar
// is at its near end. The value of -1 stands for no new value.
void TestDwItems::rulerFindsTheBarToMove_data() {
  QTest::addColumn<double>("x");
  QTest::addColumn<bool>("found");
  QTest::addColumn<bool>("after");
  QTest::addColumn<double>("value");
  QTest::newRow("before the mullion") << 200.0 << true << true << 400.0;
  QTest::newRow("after the mullion") << 700.0 << true << false << 600.0;
  QTest::newRow("on the mullion") << 400.0 << true << false << -1.0;
}

void TestDwItems::rulerFindsTheBarToMove() {
  QFETCH(double, x);
  QFETCH(bool, found);
  QFETCH(bool, after);
  QFETCH(double, value);
  TextItem ruler;
  ruler.setLine(0, -200, 1000, -200);
  ruler.addPosition(400);
  Bar mullion({400, 50}, {400, 1950}, 50, 90, 90);
  Bar transom({50, 300}, {950, 300}, 50, 90, 90);
  // a transom is no bar of the top ruler, however near
  QCOMPARE(ruler.barAt({&transom}, QPointF(x, -100)), nullptr);
  Bar *bar = ruler.barAt({&transom, &mullion}, QPointF(x, -100));
  QCOMPARE(bar != nullptr, found);
  QCOMPARE(bar, &mullion);
  QCOMPARE(ruler.barAfter(), after);
  // on a position no segment encloses the point: the last value stays
  QCOMPARE(ruler.value(), value < 0 ? 0.0 : value);
}

// A ruler takes clicks in a band along its line, bounded by the line's two ends and kept clear of
// the design, whose coordinates start at 0. A ruler without a line takes none.
void TestDwItems::rulerBand() {
  TextItem top;
  top.setLine(0, -200, 1000, -200);
  QVERIFY(top.hitTest({500, -300}));
  QVERIFY(top.hitTest({0, -400}));
  QVERIFY(!top.hitTest({500, 10}));
  QVERIFY(!top.hitTest({1001, -100}));
  TextItem left;
  left.setLine(-200, 0, -200, 2000);
  QVERIFY(left.hitTest({-100, 300}));
  QVERIFY(!left.hitTest({100, 300}));
  TextItem empty;
  QVERIFY(!empty.hitTest({0, 0}));
}

// The class is declared in a source file, so the code moc makes for it has to be included here.
VOMIX_TEST_MAIN(TestDwItems)
#include "tst_dwitems.moc"
