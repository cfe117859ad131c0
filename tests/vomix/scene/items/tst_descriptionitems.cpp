/*
 * Paints scenes into images without a view and judges the items by the colour of chosen pixels, so
 * a wrong position, scale or focus state shows up as a wrong colour. The drawing tests build a
 * scene, add an item, change its focus or flags and call grab(), which maps one scene unit to one
 * pixel; coordinates in those checks are therefore scene coordinates. Tests that give focus call
 * activate() first. The other checks read flags, types and text boxes directly. An item added to a
 * scene is owned and deleted by it.
 */
#include "testmain.h"

#include "vxgraphicspixmapitem.h"
#include "vxgraphicstextitem.h"
#include "vxhiddengraphicspixmapitem.h"
#include "vxhiddengraphicstextitem.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QTextDocument>

// Description pictures and texts over a product picture: the dashed frame
// of movable ones, and the hidden kinds that show a red point until focused.
class TestDescriptionItems : public QObject
{
    Q_OBJECT

private slots:
    void hiddenPictureShowsThePointUntilFocused();
    void plainPictureShowsAtOnce();
    void frameOnlyWhileMovableAndShown_data();
    void frameOnlyWhileMovableAndShown();
    void fixedItemsStayClickable();
    void hiddenTextShowsThePointUntilFocused();
    void textStaysInsideItsPicture_data();
    void textStaysInsideItsPicture();

private:
    static QImage grab(QGraphicsScene &scene, const QSize &size);
    static void activate(QGraphicsScene &scene);
    static QPixmap filled(int w, int h, const QColor &colour);
    static bool isRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60; }
    // Red above 230, green 51 to 89, blue below 30. White fails on green and blue, the blue test
    // picture on red and pure red on green, so none of these passes for a frame.
    static bool isFrame(QRgb c) { return qRed(c) > 230 && qGreen(c) > 50 && qGreen(c) < 90 && qBlue(c) < 30; }
};

QImage TestDescriptionItems::grab(QGraphicsScene &scene, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The white ground gives unpainted spots a known colour,
    // which the checks compare with qRgb(255, 255, 255).
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    // Target and source are the same rectangle, so nothing is scaled or shifted: pixel (70, 30)
    // shows scene point (70, 30).
    scene.render(&painter, area, area);
    return image;
}

void TestDescriptionItems::activate(QGraphicsScene &scene)
{
    // A scene without a view is inactive and hands out no focus.
    QEvent event(QEvent::WindowActivate);
    // sendEvent delivers at once, so the scene is already active when this returns and setFocus()
    // may follow directly.
    QApplication::sendEvent(&scene, &event);
}

QPixmap TestDescriptionItems::filled(int w, int h, const QColor &colour)
{
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    return pixmap;
}

void TestDescriptionItems::hiddenPictureShowsThePointUntilFocused()
{
    QGraphicsScene scene(0, 0, 200, 120);
    activate(scene);
    auto *item = new VXHiddenGraphicsPixmapItem;
    scene.addItem(item);
    // Taken before a picture is set, so this is the size of the red point itself; later checks
    // derive their positions from it.
    const QSize marker = item->pixmap().size();
    QVERIFY(!marker.isEmpty());

    item->setOriginalPixmap(filled(40, 20, Qt::green));
    item->setItemScale(2.0);
    QCOMPARE(item->itemScale(), 2.0);
    // Without focus the factor is only remembered in itemScale(); scale() stays 1.0, so the point
    // is not enlarged with the picture.
    QCOMPARE(item->scale(), 1.0);
    QCOMPARE(item->pixmap().size(), marker);
    QImage shot = grab(scene, QSize(200, 120));
    QVERIFY(isRed(shot.pixel(marker.width() / 2, marker.height() / 2)));
    QCOMPARE(shot.pixel(marker.width() + 10, marker.height() / 2), qRgb(255, 255, 255));

    item->setFocus();
    QVERIFY(item->hasFocus());
    QCOMPARE(item->scale(), 2.0);
    shot = grab(scene, QSize(200, 120));
    // Without the factor the picture would end at 40 x 20 and miss (70, 30); (90, 30) is outside
    // even the doubled picture.
    QCOMPARE(shot.pixel(70, 30), qRgb(0, 255, 0)); // inside 80 x 40
    QCOMPARE(shot.pixel(90, 30), qRgb(255, 255, 255));

    item->clearFocus();
    QCOMPARE(item->scale(), 1.0);
    QCOMPARE(item->itemScale(), 2.0);
    shot = grab(scene, QSize(200, 120));
    QVERIFY(isRed(shot.pixel(marker.width() / 2, marker.height() / 2)));
    // (30, 10) lies within even the unscaled 40 x 20 picture, so white here means the picture is
    // gone and not merely shrunk.
    QCOMPARE(shot.pixel(30, 10), qRgb(255, 255, 255));
}

void TestDescriptionItems::plainPictureShowsAtOnce()
{
    QGraphicsScene scene(0, 0, 200, 120);
    auto *item = new VXGraphicsPixmapItem;
    scene.addItem(item);
    item->setOriginalPixmap(filled(40, 20, Qt::green));
    item->setItemScale(2.0);
    // 40 x 20 times 2.0 gives 80 x 40 at once. This kind does not wait for focus, so the scene is
    // not activated here.
    QCOMPARE(item->sceneBoundingRect(), QRectF(0, 0, 80, 40));
    const QImage shot = grab(scene, QSize(200, 120));
    QCOMPARE(shot.pixel(70, 30), qRgb(0, 255, 0));
}

void TestDescriptionItems::frameOnlyWhileMovableAndShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("movable");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("framed");

    // A frame is expected when the item is both movable and shown. Plain kinds are shown without
    // focus, hidden ones only with it, so the movable hidden picture without focus still has none.
    QTest::newRow("picture movable") << "picture" << true << false << true;
    QTest::newRow("picture fixed") << "picture" << false << false << false;
    QTest::newRow("hidden picture, point") << "hidden picture" << true << false << false;
    QTest::newRow("hidden picture, shown movable") << "hidden picture" << true << true << true;
    QTest::newRow("hidden picture, shown fixed") << "hidden picture" << false << true << false;
    QTest::newRow("text movable") << "text" << true << false << true;
    QTest::newRow("text fixed") << "text" << false << false << false;
    QTest::newRow("hidden text, shown movable") << "hidden text" << true << true << true;
    QTest::newRow("hidden text, shown fixed") << "hidden text" << false << true << false;
}

void TestDescriptionItems::frameOnlyWhileMovableAndShown()
{
    QFETCH(QString, kind);
    QFETCH(bool, movable);
    QFETCH(bool, focused);
    QFETCH(bool, framed);

    QGraphicsScene scene(0, 0, 300, 200);
    activate(scene);
    QGraphicsItem *item = nullptr;
    // The end of the kind's name chooses picture or text, its start the hidden or the plain class.
    // The hidden classes convert to the plain ones, so both can be set up through one pointer
    // type.
    if (kind.endsWith(QLatin1String("picture"))) {
        auto *picture = kind.startsWith(QLatin1String("hidden")) ? new VXHiddenGraphicsPixmapItem
                                                                 : new VXGraphicsPixmapItem;
        picture->setOriginalPixmap(filled(120, 80, Qt::blue));
        picture->setMovable(movable);
        item = picture;
    } else {
        auto *text = kind.startsWith(QLatin1String("hidden")) ? new VXHiddenGraphicsTextItem
                                                              : new VXGraphicsTextItem;
        // Blanks give the text a box without ink, so no glyph can colour the sampled pixels.
        text->setPlainText(QStringLiteral("   "));
        text->setTextWidth(120);
        text->setMovable(movable);
        item = text;
    }
    const bool isText = !kind.endsWith(QLatin1String("picture"));
    // a text's frame lies round its box: room for it above and left
    if (isText)
        item->setPos(10, 10);
    scene.addItem(item);
    // The scene hands out focus, so the item has to be in it before setFocus().
    if (focused) {
        item->setFocus();
        QVERIFY(item->hasFocus());
    }

    const QImage shot = grab(scene, QSize(300, 200));
    if (isText) {
        // The dashed line, 6 pixels wide, runs just outside the text's box
        // from its corner (7, 7); the box itself stays clear.
        QCOMPARE(isFrame(shot.pixel(18, 6)), framed);
        QCOMPARE(isFrame(shot.pixel(8, 6)), framed);
        QVERIFY(!isFrame(shot.pixel(18, 12)));
        QVERIFY(!isFrame(shot.pixel(12, 12)));
    } else {
        // The dashed line starts at the corner (3, 3) and is 6 pixels wide.
        QCOMPARE(isFrame(shot.pixel(12, 2)), framed);
        // Centred on 3, the line covers 0 to 6, so a picture's frame lies over the picture and not
        // round it as a text's does.
        QCOMPARE(isFrame(shot.pixel(2, 2)), framed);
    }
}

// Fixing an item must take away ItemIsMovable and nothing else, or it could no longer be selected
// or focused. The last check cuts the width 100.9 to 100 and takes 3 off each side, which leaves
// 94 by 44.
void TestDescriptionItems::fixedItemsStayClickable()
{
    VXGraphicsPixmapItem picture;
    VXHiddenGraphicsPixmapItem hiddenPicture;
    VXGraphicsTextItem text;
    VXHiddenGraphicsTextItem hiddenText;
    // Hidden kinds report the same type as their plain kinds, so code that tells items apart by
    // type() treats both alike.
    QCOMPARE(picture.type(), 65541);
    QCOMPARE(hiddenPicture.type(), 65541);
    QCOMPARE(text.type(), 65542);
    QCOMPARE(hiddenText.type(), 65542);
    QCOMPARE(picture.zValue(), 1002.0);
    QCOMPARE(text.zValue(), 1001.0);

    picture.setMovable(true);
    QVERIFY(picture.flags() & QGraphicsItem::ItemIsMovable);
    picture.setMovable(false);
    QCOMPARE(picture.flags(), QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    QVERIFY(!picture.isMovable());
    text.setMovable(false);
    // a text also hears of its moves, to wrap again inside its picture
    const QGraphicsItem::GraphicsItemFlags textFlags =
        QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemSendsGeometryChanges;
    QCOMPARE(text.flags(), textFlags);
    // setMovable() was not called on this one: a hidden text starts out fixed.
    QCOMPARE(hiddenText.flags(), textFlags);

    // The frame is cut to whole pixels of the exposed rectangle.
    QCOMPARE(VXGraphicsPixmapItem::frameRect(QRectF(0, 0, 100.9, 50)), QRect(3, 3, 94, 44));
}

void TestDescriptionItems::hiddenTextShowsThePointUntilFocused()
{
    QGraphicsScene scene(0, 0, 300, 200);
    activate(scene);
    auto *item = new VXHiddenGraphicsTextItem;
    // Letters and background share one blue, so the sampled pixel is blue whether it hits a glyph
    // or the gap beside it.
    item->setHtml(QStringLiteral("<span style=\"font-size:60pt; background:#0000ff; color:#0000ff\">MMMM</span>"));
    scene.addItem(item);
    item->setPos(20, 20);

    QImage shot = grab(scene, QSize(300, 200));
    QVERIFY(isRed(shot.pixel(28, 28)));
    QCOMPARE(shot.pixel(120, 60), qRgb(255, 255, 255));

    item->setFocus();
    QCOMPARE(item->mode(), 1);
    shot = grab(scene, QSize(300, 200));
    // With the item at (20, 20), this is 100 right and 40 down inside the large text; it was white
    // while the point was showing.
    QCOMPARE(shot.pixel(120, 60), qRgb(0, 0, 255));
    QVERIFY(!isRed(shot.pixel(28, 28)));

    item->clearFocus();
    QCOMPARE(item->mode(), 0);
    shot = grab(scene, QSize(300, 200));
    QVERIFY(isRed(shot.pixel(28, 28)));
}

void TestDescriptionItems::textStaysInsideItsPicture_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QPointF>("placed"); // as a load places a kept text
    QTest::addColumn<QPointF>("movedTo"); // then dragged there (or not moved)
    QTest::addColumn<bool>("wraps");
    // A negative x means "not moved"; the test looks at x alone.
    const QPointF still(-1, -1);
    QTest::newRow("short text, room enough") << false << QPointF(10, 10) << still << false;
    QTest::newRow("placed near the right edge") << false << QPointF(250, 40) << still << true;
    // 299 on a picture 300 wide leaves one unit of room, too little for a single letter.
    QTest::newRow("placed at the edge") << false << QPointF(299, 40) << still << true;
    QTest::newRow("dragged past the edge") << false << QPointF(10, 10) << QPointF(280, 60) << true;
    QTest::newRow("hidden kind, near the edge") << true << QPointF(250, 40) << still << true;
}

// A description text on a picture wraps inside it, wherever it is placed
// or moved, and never runs past the picture's right edge.
void TestDescriptionItems::textStaysInsideItsPicture()
{
    QFETCH(bool, hidden);
    QFETCH(QPointF, placed);
    QFETCH(QPointF, movedTo);
    QFETCH(bool, wraps);
    QGraphicsScene scene(0, 0, 600, 400);
    auto *picture = new QGraphicsPixmapItem(filled(300, 200, Qt::gray));
    // The offset makes scene and picture coordinates differ, so a wrap reckoned from the scene
    // position would go wrong.
    picture->setPos(100, 50);
    scene.addItem(picture);
    VXGraphicsTextItem *text = hidden ? new VXHiddenGraphicsTextItem : new VXGraphicsTextItem;
    const bool longText = wraps || movedTo.x() >= 0;
    // narrower than the picture, wider than the room by its right edge
    text->setPlainText(longText ? "Walnut, oiled by hand" : "Oak");
    text->setMovable(true);
    // The parent comes before the position: setPos() counts from the parent's corner, and the room
    // for wrapping depends on the picture.
    text->setParentItem(picture);
    text->setPos(placed);
    if (movedTo.x() >= 0)
        text->setPos(movedTo);
    // The qualified call measures Qt's own text box, whatever the item's class may return for its
    // painted area.
    const QRectF box = text->mapRectToParent(text->QGraphicsTextItem::boundingRect());
    QVERIFY2(box.left() >= 0 && box.right() <= 300.5,
             qPrintable(QStringLiteral("%1..%2 on a picture 300 wide").arg(box.left()).arg(box.right())));
    const qreal line = QFontMetricsF(text->font()).height();
    QCOMPARE(text->document()->size().height() > 2 * line, wraps);
    // a text moved back into room unwraps again
    text->setPos(0, 0);
    // Back at the left edge the full 300 units are free, so the wrap width must be worked out
    // again on a move and not kept.
    QVERIFY(text->document()->size().height() < 2 * line);
}

VOMIX_TEST_MAIN(TestDescriptionItems)
#include "tst_descriptionitems.moc"
