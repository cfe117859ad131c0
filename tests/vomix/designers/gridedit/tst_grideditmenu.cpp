/*
 * Builds real editing scenes, opens their context menu through PopupAnswerer and compares the
 * entries offered, then checks that a menu entry and a dropped part change the canvas as expected.
 * Items are put straight into the scene's viewer, so the undo history holds just what the tested
 * action records. makeScene has to run before putItem, because pixel positions are turned into
 * fractions of the canvas size at that moment. Drops reach the handlers through DropScene with
 * hand-made events. init clears the style state that scenes share before each test function.
 */
#include "testmain.h"

#include "drawviewer.h"
#include "griddraw.h"
#include "griddrawgroup.h"
#include "grideditscene.h"
#include "gridstyle.h"
#include "popupanswerer.h"

#include <QAction>
#include <QMimeData>

using VomixTest::PopupAnswerer;

namespace {

GridDraw *putItem(GridEditScene &scene, int typeEx, const QRect &pixels)
{
    // Doubles keep the divisions below from truncating: on the 1000 by 600 canvas, pixel x 100
    // becomes 0.1 and y 300 becomes 0.5.
    const double w = scene.pictureRect().width();
    const double h = scene.pictureRect().height();
    GridDraw *item = createItem(typeEx);
    item->appendCorners(QRectF(pixels.x() / w, pixels.y() / h, pixels.width() / w, pixels.height() / h));
    scene.drawViewer()->add(item);
    return item;
}

// The toolkit hands drops over only from a running drag; the handlers are
// reached directly.
struct DropScene : GridEditScene
{
    using GridEditScene::dragEnterEvent;
    using GridEditScene::dropEvent;
};

bool dropPart(DropScene &scene, const QString &html, const QPoint &at)
{
    QMimeData mime;
    mime.setHtml(html);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from ignored means a true result can come only from the handler accepting the
    // event.
    drop.ignore();
    scene.dropEvent(&drop);
    return drop.isAccepted();
}

} // namespace

class TestGridEditMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyCanvasMenu();
    void itemMenuFollowsItsPlace();
    void menuEntryRunsItsSlot();
    void droppedPartBecomesARectangle();
    void malformedDropsAreIgnored_data();
    void malformedDropsAreIgnored();

private:
    void makeScene(GridEditScene &scene);
};

void TestGridEditMenu::init()
{
    GridStyle::resetSharedState();
}

void TestGridEditMenu::makeScene(GridEditScene &scene)
{
    // Step 0 turns snapping off, so positions are not shifted to a grid dot.
    scene.gridStep = 0;
    scene.resize(1000, 600);
    scene.createActions();
    scene.connectActions();
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
}

void TestGridEditMenu::emptyCanvasMenu()
{
    GridEditScene scene;
    makeScene(scene);
    QCOMPARE(PopupAnswerer::contextMenuAt(&scene, QPoint(500, 300)), QStringList{"导出样式"});

    GridDraw *rect = putItem(scene, 1, QRect(100, 100, 50, 50));
    // doCopy works on the selection, so the rectangle is selected first; from then on paste is
    // offered on bare canvas too.
    scene.selected().add(rect);
    scene.doCopy();
    QCOMPARE(PopupAnswerer::contextMenuAt(&scene, QPoint(500, 300)), (QStringList{"粘贴", "导出样式"}));
    // a click beside the items clears the selection
    QCOMPARE(scene.selected().size(), 0);

    auto *frame = static_cast<GridDrawGroup *>(putItem(scene, 7, QRect(600, 50, 300, 300)));
    // The point lies outside the frame, which spans x 600 to 900 and y 50 to 350: the lock entry
    // needs a frame on the canvas, not a hit on it.
    QCOMPARE(PopupAnswerer::contextMenuAt(&scene, QPoint(500, 500)), (QStringList{"锁定格条框", "粘贴", "导出样式"}));
    frame->setLocked(true);
    QCOMPARE(PopupAnswerer::contextMenuAt(&scene, QPoint(500, 500)), (QStringList{"解锁格条框", "粘贴", "导出样式"}));
}

void TestGridEditMenu::itemMenuFollowsItsPlace()
{
    GridEditScene scene;
    makeScene(scene);
    putItem(scene, 7, QRect(50, 50, 600, 400));
    // Added after the frame, so it lies above it; the frame covers the clicked point as well, yet
    // only the rectangle gets selected.
    GridDraw *rect = putItem(scene, 1, QRect(100, 100, 100, 100));
    const QStringList offered = PopupAnswerer::contextMenuAt(&scene, QPoint(150, 150));
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{rect});
    // the topmost item under the point, last in paint order: only "down" moves
    QVERIFY(offered.contains("下移"));
    QVERIFY(offered.contains("至底"));
    QVERIFY(!offered.contains("上移"));
    QVERIFY(offered.contains("删除"));
    QVERIFY(offered.contains("设为格条"));
    QVERIFY(offered.contains("水平复制"));
    QVERIFY(offered.contains("锁定格条框"));
    QVERIFY(!offered.contains("删除全部"));
    QVERIFY(!offered.contains("粘贴"));
    QCOMPARE(offered.last(), QStringLiteral("导出样式"));
}

void TestGridEditMenu::menuEntryRunsItsSlot()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *below = putItem(scene, 1, QRect(100, 100, 100, 100));
    GridDraw *above = putItem(scene, 2, QRect(400, 100, 100, 100));
    PopupAnswerer::contextMenuAt(&scene, QPoint(150, 150), QStringLiteral("至顶"));
    // The comparison is retried for a while, as the slot may run after the popup call has
    // returned.
    QTRY_COMPARE(scene.drawViewer()->items(), (QList<GridDraw *>{above, below}));
    // putItem records nothing, so the one step is the reordering.
    QCOMPARE(scene.undoHistory().count(), 1);
    QCOMPARE(scene.menuAction(6)->text(), QStringLiteral("删除全部"));
    scene.menuAction(6)->trigger();
    QCOMPARE(scene.drawViewer()->size(), 0);
}

void TestGridEditMenu::droppedPartBecomesARectangle()
{
    DropScene scene;
    makeScene(scene);
    const bool accepted = dropPart(scene, QStringLiteral("17;120,80"), QPoint(400, 300));
    QCOMPARE(scene.drawViewer()->size(), 1);
    QVERIFY(accepted);
    GridDraw *rect = scene.drawViewer()->first();
    QCOMPARE(rect->typeEx(), 1);
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{rect});
    const QRect r = scene.pictureRect();
    // The part is centred on the drop point: with a size of 120 by 80, 400 - 60 = 340 and 300 - 40
    // = 260, and the opposite corner is (460, 340).
    QCOMPARE(GridDraw::pixel(r, rect->boundingRect().topLeft()), QPoint(340, 260));
    QCOMPARE(GridDraw::pixel(r, rect->boundingRect().bottomRight()), QPoint(460, 340));

    QTest::keyPress(&scene, Qt::Key_Control);
    QTest::keyClick(&scene, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyRelease(&scene, Qt::Key_Control);
    QCOMPARE(scene.drawViewer()->size(), 0);
    // Undo has to take the item out of the selection too, or the selection would refer to
    // something no longer on the canvas.
    QCOMPARE(scene.selected().size(), 0);
}

void TestGridEditMenu::malformedDropsAreIgnored_data()
{
    QTest::addColumn<QString>("html");
    QTest::newRow("empty") << QString();
    QTest::newRow("no size") << QStringLiteral("17");
    QTest::newRow("only separators") << QStringLiteral(";;");
}

void TestGridEditMenu::malformedDropsAreIgnored()
{
    QFETCH(QString, html);
    DropScene scene;
    makeScene(scene);
    QVERIFY(!dropPart(scene, html, QPoint(400, 300)));
    QCOMPARE(scene.drawViewer()->size(), 0);
    QCOMPARE(scene.undoHistory().count(), 0);

    // a drag from anywhere but the part list is refused
    QMimeData mime;
    // The same text makes a rectangle when dropped in the test above, so the refusal here cannot
    // come from the content.
    mime.setHtml(QStringLiteral("17;120,80"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so the check below passes only if the handler refuses the event itself.
    enter.accept();
    scene.dragEnterEvent(&enter);
    QVERIFY(!enter.isAccepted());
}

VOMIX_TEST_MAIN(TestGridEditMenu)
#include "tst_grideditmenu.moc"
