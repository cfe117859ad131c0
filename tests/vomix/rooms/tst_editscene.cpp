/*
 * Drives the area editor as a user would and checks what the scene holds, saves or paints
 * afterwards. Each test opens its own Editor on stored room 21 and must wait for loading before it
 * touches the scene. Tools are picked by button name, then taps, drags and key releases are given
 * in picture coordinates. Results are read back from the scene's open lines, closed polygons,
 * rectangles and frames, from the view's saved texts, or from a grabbed image. Expected points
 * drawn by mouse go through snap(), because a mouse position lands on whole view pixels.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "editorfixture.h"

#include <QLineEdit>

using EditorFixture::Editor;

// Drawing on the area editor's scene with the mouse and keys.
class TestEditScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void outlineClosesInStartBoxAfterThreeSides_data();
    void outlineClosesInStartBoxAfterThreeSides();
    void quadrangleClosesOnFourthPress();
    void rectangleNeedsDistinctCorners();
    void rectangleIsWrittenFromWhereTheDragBegan();
    void escapeThenPressResumes();
    void quadrangleToolClosesOpenOutline();
    void renameThroughContextMenu();
    void arrowKeysShiftGrabbedRectangle();
    void writesOutlineTexts();
    void picturesOfSelectionAndFrame();
};

void TestEditScene::initTestCase()
{
    // The tests all open this room, and Qt Test runs none of them if this check fails.
    QVERIFY(EditorFixture::storeRoom(21));
}

void TestEditScene::outlineClosesInStartBoxAfterThreeSides_data()
{
    // The data rows carry the button to click and whether the finished sides are red; the second
    // value also decides whether a frame is expected.
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("red");
    QTest::newRow("polygon") << "btnEditPoly" << true;
    QTest::newRow("shelter") << "btnEditShelt" << false;
}

void TestEditScene::outlineClosesInStartBoxAfterThreeSides()
{
    QFETCH(QString, tool);
    QFETCH(bool, red);
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click(tool);
    EditScene *scene = editor.scene();

    const QPointF a(100, 100), b(200, 100), c(200, 200), d(100, 200);
    // the start box is 5 view pixels: about 2.5 picture pixels here
    const QPointF nearA = a + QPointF(1.5, 1.5);
    editor.outline({a, b});
    // The tap lies 1.5 picture pixels off, about 3 view pixels, so it is inside the box. With only
    // side a-b drawn it neither closes the outline nor adds a corner, and drawing goes on.
    editor.tap(nearA); // one side: ignored
    QCOMPARE(scene->openLines().size(), 1);
    QVERIFY(scene->isDrawing());
    editor.outline({c, d});
    QCOMPARE(scene->openLines().size(), 3);
    // Six picture pixels are about 12 view pixels, well past the box, so this is an ordinary
    // corner even though three sides already exist.
    editor.tap(a + QPointF(6, 0)); // outside the box: a fourth side
    QCOMPARE(scene->openLines().size(), 4);
    QCOMPARE(scene->closedPolygons().size(), 0);
    editor.tap(nearA);
    QCOMPARE(scene->closedPolygons().size(), 1);
    QVERIFY(scene->openLines().isEmpty());
    QVERIFY(!scene->isDrawing());

    const EditScene::Lines sides = scene->closedPolygons().first();
    // The sides are a-b, b-c, c-d, d to the extra corner, and the closing one back to a.
    QCOMPARE(sides.size(), 5);
    // The closing side must end exactly on the first point, not at nearA where the mouse was, or
    // the outline would keep a small gap.
    QCOMPARE(sides.last()->endPoint(), sides.first()->startPoint());
    QCOMPARE(sides.first()->startPoint(), editor.snap(a));
    for (LineItem *side : sides) {
        QCOMPARE(side->isRed(), red);
        QVERIFY(!side->isDashed());
    }
    // a region gets a frame, a shelter none
    QCOMPARE(scene->frames().size(), 1);
    // The shelter still has an entry in the list, but a null one, so code that walks frames() has
    // to check the pointer.
    QCOMPARE(scene->frames().first() != nullptr, red);
    // Five entries match the five sides: the ignored tap and the closing of the outline add none
    // of their own.
    QCOMPARE(editor.dlg->undoStack()->count(), 5);
}

void TestEditScene::quadrangleClosesOnFourthPress()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditQuad");
    EditScene *scene = editor.scene();
    const QPointF a(50, 50), b(250, 60), c(240, 220), d(60, 230);
    // Three presses make two sides. The fourth press below adds c-d and the closing side d-a
    // together, without a tap in the start box.
    editor.outline({a, b, c});
    QVERIFY(scene->closedPolygons().isEmpty());
    editor.tap(d);
    QCOMPARE(scene->closedPolygons().size(), 1);
    const EditScene::Lines sides = scene->closedPolygons().first();
    QCOMPARE(sides.size(), 4);
    QCOMPARE(sides.at(3)->startPoint(), editor.snap(d));
    QCOMPARE(sides.at(3)->endPoint(), editor.snap(a));
    QVERIFY(!scene->isDrawing());
    // Once the shape is closed no line may stay attached to the mouse, or the next move would go
    // on stretching it.
    QVERIFY(scene->currentLine() == nullptr);
}

void TestEditScene::rectangleNeedsDistinctCorners()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    EditScene *scene = editor.scene();
    // Counting all scene items, not just rects(), also catches a temporary rectangle left behind
    // by the click.
    const int items = scene->items().size();
    editor.tap(QPointF(80, 80)); // a click draws nothing
    QVERIFY(scene->rects().isEmpty());
    QCOMPARE(scene->items().size(), items);
    QCOMPARE(editor.dlg->undoStack()->count(), 0);

    // a flat one still counts
    editor.drag(QPointF(80, 80), QPointF(180, 80));
    QCOMPARE(scene->rects().size(), 1);
    editor.drag(QPointF(20, 30), QPointF(120, 130));
    QCOMPARE(scene->rects().size(), 2);
    // New rectangles are appended, so the last one comes from the second drag.
    Rect *rect = scene->rects().last();
    QCOMPARE(rect->startPoint(), editor.snap(QPointF(20, 30)));
    QCOMPARE(rect->endPoint(), editor.snap(QPointF(120, 130)));
    QCOMPARE(rect->scene(), scene);
}

void TestEditScene::rectangleIsWrittenFromWhereTheDragBegan()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    editor.drag(QPointF(300, 240), QPointF(100, 60)); // from bottom-right to top-left
    const QVariantList regions = editor.view()->regionsForSave();
    QCOMPARE(regions.size(), 1);
    const QString outline = regions.first().toMap().value("area").toString();
    // A rectangle is its own bounding shape, so both fields carry the same text.
    QCOMPARE(regions.first().toMap().value("bounding").toString(), outline);
    const QList<QList<QPointF>> read = OutlineText::readPolygons(outline);
    QCOMPARE(read.size(), 1);
    const QList<QPointF> corners = read.first();
    // The picture is 400 x 300, so the start (300, 240) becomes 0.75, 0.8 and the end (100, 60)
    // becomes 0.25, 0.2. The corners run from the start along the horizontal side first; sorting
    // them to begin at the top left would lose the direction of the drag.
    const QList<QPointF> expected{QPointF(0.75, 0.8), QPointF(0.25, 0.8), QPointF(0.25, 0.2), QPointF(0.75, 0.2)};
    QCOMPARE(corners.size(), 4);
    // within a view pixel of the picture (1 / 1.98 of a picture pixel)
    for (int i = 0; i < 4; ++i) {
        // One view pixel is about 0.505 picture pixels, which is 0.0013 of the width and 0.0017 of
        // the height, so 0.002 just covers the rounding.
        QVERIFY2(qAbs(corners.at(i).x() - expected.at(i).x()) < 0.002
                     && qAbs(corners.at(i).y() - expected.at(i).y()) < 0.002,
                 qPrintable(outline));
    }
}

void TestEditScene::escapeThenPressResumes()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditPoly");
    EditScene *scene = editor.scene();
    const QPointF a(60, 60), b(160, 60), c(160, 160);
    editor.outline({a, b, c});
    QCOMPARE(scene->openLines().size(), 2);
    QVERIFY(scene->isDrawing());
    const int items = scene->items().size();
    editor.keyRelease(Qt::Key_Escape);
    QVERIFY(!scene->isDrawing());
    QCOMPARE(scene->openLines().size(), 2);
    // Only the unfinished line that follows the mouse leaves the scene; the two finished sides
    // stay as they are.
    QCOMPARE(scene->items().size(), items - 1);

    // a press elsewhere resumes from the last end
    editor.press(QPointF(300, 250));
    QVERIFY(scene->isDrawing());
    // The resumed line starts at c and not at the press point, which keeps the outline connected.
    QCOMPARE(scene->currentLine()->startPoint(), editor.snap(c));
    editor.release(QPointF(300, 250));
    editor.tap(QPointF(60, 160));
    // Two sides plus one: the press at (300, 250) only picked the line up again and set no corner
    // there. The tap sets the corner.
    QCOMPARE(scene->openLines().size(), 3);
    QCOMPARE(scene->openLines().at(2)->startPoint(), editor.snap(c));
    // after Escape again, a press in the start box closes at once
    editor.keyRelease(Qt::Key_Escape);
    editor.tap(a + QPointF(1, -1));
    QCOMPARE(scene->closedPolygons().size(), 1);
    // Sides a-b, b-c, c to (60, 160), and the closing one.
    QCOMPARE(scene->closedPolygons().first().size(), 4);
}

void TestEditScene::quadrangleToolClosesOpenOutline()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditPoly");
    EditScene *scene = editor.scene();
    // Four presses give three open sides, one short of a quadrangle. Switching the tool below
    // supplies the missing side.
    editor.outline({QPointF(60, 60), QPointF(160, 60), QPointF(160, 160), QPointF(60, 160)});
    editor.keyRelease(Qt::Key_Escape);
    QCOMPARE(scene->openLines().size(), 3);
    editor.click("btnEditQuad"); // no question: the open lines are of its kind
    QCOMPARE(scene->closedPolygons().size(), 1);
    QCOMPARE(scene->closedPolygons().first().size(), 4);
    QVERIFY(scene->openLines().isEmpty());
}

void TestEditScene::renameThroughContextMenu()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    editor.drag(QPointF(250, 30), QPointF(350, 100));
    editor.click("btnEditPoly");
    // The fifth point is one picture pixel from the first on both axes, so it falls in the start
    // box and closes the four-sided region.
    editor.outline({QPointF(40, 40), QPointF(140, 40), QPointF(140, 140), QPointF(40, 140), QPointF(41, 41)});
    EditScene *scene = editor.scene();
    QCOMPARE(scene->closedPolygons().size(), 1);
    editor.click("btnEditPoly"); // tool off

    VomixTest::DialogAnswerer answerer;
    // The answer is queued before the menu is used, so that it is ready when the name dialog
    // appears. pending() dropping to 0 shows that it was used.
    answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("客厅's 墙"));
        static_cast<QDialog *>(dialog)->accept();
    });
    editor.contextMenu(QPointF(90, 90), QStringLiteral("命名"));
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请输入区域名：")));
    const EditScene::Lines sides = scene->closedPolygons().first();
    // A region's name is kept on its sides, so renaming has to reach all four. The text holds an
    // apostrophe and a space to see that both survive unchanged.
    for (LineItem *side : sides)
        QCOMPARE(side->name(), QStringLiteral("客厅's 墙"));
    // The rectangle lies outside the clicked region and must keep its empty name.
    QCOMPARE(scene->rects().first()->name(), QString());
    QCOMPARE(scene->closedPolygons().first().first()->toolTip(), QStringLiteral("客厅's 墙"));

    // over the rectangle the rectangle is named
    answerer.answerNext([](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        // The dialog opens with the current name of the item under the mouse; an empty field shows
        // that it is not the region's.
        QCOMPARE(edit->text(), QString());
        edit->setText(QStringLiteral("柜"));
        static_cast<QDialog *>(dialog)->accept();
    });
    editor.contextMenu(QPointF(300, 60), QStringLiteral("命名"));
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(scene->rects().first()->name(), QStringLiteral("柜"));
    const QVariantList regions = editor.view()->regionsForSave();
    QCOMPARE(regions.size(), 2);
    // Closed polygons are saved before rectangles, although the rectangle was drawn first. The
    // order of drawing does not decide the index here.
    QCOMPARE(regions.at(0).toMap().value("name").toString(), QStringLiteral("客厅's 墙"));
    QCOMPARE(regions.at(1).toMap().value("name").toString(), QStringLiteral("柜"));
}

void TestEditScene::arrowKeysShiftGrabbedRectangle()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    editor.drag(QPointF(100, 100), QPointF(200, 180));
    editor.click("btnEditRect");
    Rect *rect = editor.scene()->rects().first();
    // The start is read from the item instead of computed, so rounding of the drag to view pixels
    // cannot disturb the comparison.
    const QPointF start = rect->startPoint();
    editor.keyRelease(Qt::Key_Right); // nothing grabbed yet
    QCOMPARE(rect->startPoint(), start);

    editor.tap(QPointF(150, 140)); // inside: grabbed
    editor.keyRelease(Qt::Key_Right);
    editor.keyRelease(Qt::Key_Right);
    editor.keyRelease(Qt::Key_Up);
    // One key release moves the rectangle by one scene unit: two to the right give +2 in x, and
    // one up gives -1 in y because y grows downwards.
    QCOMPARE(rect->startPoint(), start + QPointF(2, -1));
}

void TestEditScene::writesOutlineTexts()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    // a 400 x 300 picture: points placed on exact fractions, one left of it
    const QList<QPointF> region{QPointF(200, 150), QPointF(400 * 0.24681, 0), QPointF(400 * 0.00005, 300),
                                QPointF(-20, 150)};
    const QList<QPointF> shelter{QPointF(0, 0), QPointF(100, 0), QPointF(100, 30)};
    editor.view()->setAreas({region}, {"窗"}, {shelter}, {});
    const QVariantList regions = editor.view()->regionsForSave();
    QCOMPARE(regions.size(), 1);
    const QVariantMap area = regions.first().toMap();
    // Coordinates are divided by the picture size and written with four significant digits, not
    // four decimals: 0.24681 becomes 0.2468, while 0.00005 stays as 5e-05. The point at x = -20 is
    // written as -0.05 and not clamped to the picture. The letter t ends an outline.
    QCOMPARE(area.value("area").toString(), QStringLiteral("0.5,0.5;0.2468,0;5e-05,1;-0.05,0.5;t"));
    QCOMPARE(area.value("name").toString(), QStringLiteral("窗"));
    QVERIFY(area.value("bounding").toString().endsWith('t'));
    // No frame was passed in, yet the region is saved with a four-cornered bounding outline.
    QCOMPARE(OutlineText::readPolygons(area.value("bounding").toString()).first().size(), 4);
    QCOMPARE(editor.view()->shelterText(), QStringLiteral("0,0;0.25,0;0.25,0.1;t"));
    // One t means one outline: the region has a frame and the shelter adds nothing.
    QCOMPARE(editor.view()->frameText().count('t'), 1);
}

void TestEditScene::picturesOfSelectionAndFrame()
{
    Editor editor(21);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    editor.drag(QPointF(220, 40), QPointF(360, 120));
    editor.click("btnEditRect");
    editor.view()->setAreas({{QPointF(40, 140), QPointF(200, 140), QPointF(200, 280), QPointF(40, 280)}}, {"门"}, {}, {});
    EditScene *scene = editor.scene();
    Rect *rect = scene->rects().first();
    editor.tap(rect->endPoint()); // grabs corner 3
    QCOMPARE(rect->activeCorner(), 3);

    // Looks through the 5 x 5 view pixels around a point, since a thin line or small handle may be
    // drawn a pixel or two away from the mapped position.
    auto find = [](const QImage &image, const QPoint &p, const std::function<bool(const QColor &)> &wanted) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (wanted(image.pixelColor(p + QPoint(dx, dy))))
                    return true;
            }
        }
        return false;
    };
    auto isRed = [](const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // A weaker test than isRed, for places where the flag's colours blend: red only has to lead
    // green and be more than twice blue.
    auto reddish = [](const QColor &c) { return c.red() > 120 && c.red() > c.green() && c.red() > 2 * c.blue(); };
    auto isBlue = [](const QColor &c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };

    QImage image = editor.view()->viewport()->grab().toImage();
    // The two points are the middles of the top and right sides: (220 + 360) / 2 = 290 and (40 +
    // 120) / 2 = 80.
    QVERIFY(find(image, editor.at(QPointF(290, 40)), isRed));
    QVERIFY(find(image, editor.at(QPointF(360, 80)), isRed));
    QVERIFY(find(image, editor.at(rect->endPoint()), isBlue));
    // Blue marks only the grabbed corner, so the opposite one must not show it.
    QVERIFY(!find(image, editor.at(rect->startPoint()), isBlue));
    // This is the centre of the region. Before fine-tuning it shows the bare picture, so the flag
    // is not painted yet.
    QCOMPARE(image.pixelColor(editor.at(QPointF(120, 210))), EditorFixture::kPictureColour);

    // fine-tune shows the frame: the flag, red at its first handle, blue at
    // the third, lies in the region and nowhere else
    editor.click("btnEditModify");
    image = editor.view()->viewport()->grab().toImage();
    // The probes lie 12 picture pixels inside the first corner (40, 140) and the third corner
    // (200, 280), clear of the outline itself.
    QVERIFY(find(image, editor.at(QPointF(52, 152)), isRed));
    QVERIFY(find(image, editor.at(QPointF(188, 268)), [](const QColor &c) { return c.blue() > 150 && c.red() < 90; }));
    // Ten picture pixels outside the region, past its top left corner and its right side, the
    // picture must be untouched.
    QCOMPARE(image.pixelColor(editor.at(QPointF(30, 130))), EditorFixture::kPictureColour);
    QCOMPARE(image.pixelColor(editor.at(QPointF(210, 210))), EditorFixture::kPictureColour);

    // a handle dragged in: the flag follows it and is still clipped to the region
    editor.press(QPointF(40, 140));
    editor.move(QPointF(100, 190));
    editor.release(QPointF(100, 190));
    image = editor.view()->viewport()->grab().toImage();
    // the warp squeezes the flag near the moved corner: red leads there
    QVERIFY2(reddish(image.pixelColor(editor.at(QPointF(104, 194)))),
             qPrintable(image.pixelColor(editor.at(QPointF(104, 194))).name()));
    QVERIFY(find(image, editor.at(QPointF(190, 270)), isBlue));
    // The point is still inside the region but outside the frame now that its first corner is at
    // (100, 190), so the flag has to be gone from here.
    QCOMPARE(image.pixelColor(editor.at(QPointF(60, 160))), EditorFixture::kPictureColour);
}

VOMIX_TEST_MAIN(TestEditScene)
#include "tst_editscene.moc"
