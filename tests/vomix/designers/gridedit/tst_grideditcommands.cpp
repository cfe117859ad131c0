/*
 * Runs the commands of the grid editing scene and checks that the items, the selection and the
 * undo history stay in step. Each test builds its own scene, puts items straight into its draw
 * viewer and then calls command slots or sends key and mouse events. Items added this way leave no
 * undo step, so the history count reflects only the commands under test. The database row and
 * cached picture made in initTestCase() serve the product test, and init() resets the state that
 * scenes share.
 */
#include "testmain.h"

#include "drawviewer.h"
#include "griddraw.h"
#include "griddrawgroup.h"
#include "grideditscene.h"
#include "gridstyle.h"
#include "localschema.h"
#include "photomanager.h"
#include "vdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

namespace {

// Items store their corners as fractions of the picture area, so the pixel rectangle is divided by
// its size: in an area 1000 wide, x = 100 becomes 0.1. The scene must already have its final size,
// so call makeScene() first.
GridDraw *addItemAt(GridEditScene &scene, const QRect &pixels, int typeEx = 1)
{
    const double w = scene.pictureRect().width();
    const double h = scene.pictureRect().height();
    GridDraw *item = createItem(typeEx);
    item->appendCorners(QRectF(pixels.x() / w, pixels.y() / h, pixels.width() / w, pixels.height() / h));
    scene.drawViewer()->add(item);
    return item;
}

// The way back from stored fractions to pixels, so results can be compared with the numbers given
// to addItemAt().
QPoint topLeftOf(GridEditScene &scene, GridDraw *item)
{
    return GridDraw::pixel(scene.pictureRect(), item->boundingRect().topLeft());
}

// Sends Ctrl itself as a key before and after, besides setting the modifier, so a widget that
// follows the Ctrl key sees it go down and up.
void pressCtrl(QWidget *w, Qt::Key key)
{
    QTest::keyPress(w, Qt::Key_Control);
    QTest::keyClick(w, key, Qt::ControlModifier);
    QTest::keyRelease(w, Qt::Key_Control);
}

} // namespace

class TestGridEditCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void alignNeedsTwoItems();
    void cutThenPastesStepAway();
    void changedToGridReplacesOnlyRectangles();
    void lockIsNoUndoStep();
    void deleteAndPaintOrderAreUndoSteps();
    void openStyleStartsAFreshHistory();
    void setProductReadsTheProduct_data();
    void setProductReadsTheProduct();

private:
    void makeScene(GridEditScene &scene);
};

void TestGridEditCommands::initTestCase()
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    // The tables must exist before the product can be inserted.
    LocalSchema::run(db);
    const QString url = QStringLiteral("product/door.png");
    QSqlQuery query(db);
    QVERIFY(query.prepare(QStringLiteral("insert into product (id, name, file_url) values (?, ?, ?)")));
    // Values are bound by position, so they have to follow the column order id, name, file_url.
    query.addBindValue(7);
    query.addBindValue(QStringLiteral("推拉门"));
    query.addBindValue(url);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    // With the picture already in the cache under this address, the product's image can be loaded
    // without a server. Its colour is what setProductReadsTheProduct() looks for on screen.
    const QString file = PhotoManager::cachePathForUrlLatin1(url);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QVERIFY(image.save(file, "PNG"));
}

void TestGridEditCommands::init()
{
    GridStyle::resetSharedState();
}

void TestGridEditCommands::makeScene(GridEditScene &scene)
{
    scene.gridStep = 0;
    scene.resize(1000, 600);
    scene.show();
    // Positions are computed from the picture area, so the tests wait until the window is really
    // shown at its size.
    QVERIFY(QTest::qWaitForWindowExposed(&scene));
}

void TestGridEditCommands::alignNeedsTwoItems()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addItemAt(scene, QRect(100, 100, 50, 50));
    GridDraw *b = addItemAt(scene, QRect(300, 200, 50, 50));
    // With one item selected there is nothing to align to or space out, and the commands must not
    // leave an empty undo step.
    scene.selected().add(a);
    scene.doAlignLeft();
    QCOMPARE(scene.undoHistory().count(), 0);
    scene.doSameHorSpace();
    QCOMPARE(scene.undoHistory().count(), 0);

    scene.selected().add(b);
    scene.doAlignLeft();
    QCOMPARE(scene.undoHistory().count(), 1);
    // Item b takes the left edge of a, moving from x = 300 to 100, and keeps its own y of 200.
    QCOMPARE(topLeftOf(scene, b), QPoint(100, 200));
    pressCtrl(&scene, Qt::Key_Z);
    QCOMPARE(topLeftOf(scene, b), QPoint(300, 200));
}

// Every further paste lands 10 pixels right and down of the one before, so an item cut at 100
// comes back at 110 and then at 120. The pasted item becomes the whole selection.
void TestGridEditCommands::cutThenPastesStepAway()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addItemAt(scene, QRect(100, 100, 50, 50));
    scene.selected().add(a);
    scene.doCut();
    QCOMPARE(scene.drawViewer()->size(), 0);
    QCOMPARE(scene.selected().size(), 0);

    scene.doPaste();
    QCOMPARE(scene.drawViewer()->size(), 1);
    GridDraw *first = scene.drawViewer()->first();
    QCOMPARE(topLeftOf(scene, first), QPoint(110, 110));
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{first});
    scene.doPaste();
    GridDraw *second = scene.drawViewer()->items().at(1);
    QCOMPARE(topLeftOf(scene, second), QPoint(120, 120));
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{second});

    // a fresh copy starts counting again; another surface shares the clipboard
    scene.doCopy();
    GridEditScene other;
    makeScene(other);
    other.doPaste();
    QCOMPARE(other.drawViewer()->size(), 1);
    // The copy was taken from the item at 120, so the first paste is one step on, at 130, and not
    // a third step counted from the cut.
    QCOMPARE(topLeftOf(other, other.drawViewer()->first()), QPoint(130, 130));

    // One cut and two pastes; copying changes nothing in the scene and is not counted. Undoing the
    // last paste also takes its item out of the selection.
    QCOMPARE(scene.undoHistory().count(), 3);
    pressCtrl(&scene, Qt::Key_Z);
    QCOMPARE(scene.drawViewer()->size(), 1);
    QCOMPARE(scene.selected().size(), 0);
}

// Only the selected item of type 1 is replaced, by one of type 5 that takes the same place in the
// paint order. The selected ellipse and the unselected item below stay the same objects.
void TestGridEditCommands::changedToGridReplacesOnlyRectangles()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *below = addItemAt(scene, QRect(10, 10, 20, 20));
    GridDraw *rect = addItemAt(scene, QRect(100, 100, 200, 20));
    GridDraw *ellipse = addItemAt(scene, QRect(400, 100, 60, 60), 2);
    scene.selected().add(rect);
    scene.selected().add(ellipse);
    scene.doChangedToGrid();

    const QList<GridDraw *> items = scene.drawViewer()->items();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0), below);
    QCOMPARE(items.at(1)->typeEx(), 5);
    QCOMPARE(items.at(2), ellipse);
    QCOMPARE(scene.selected().items(), (QList<GridDraw *>{items.at(1), ellipse}));
    QCOMPARE(topLeftOf(scene, items.at(1)), QPoint(100, 100));

    pressCtrl(&scene, Qt::Key_Z);
    // Compared by pointer: undo brings back the original rectangle itself, so it has to stay alive
    // while it is out of the scene. It is not selected again, which leaves only the ellipse.
    QCOMPARE(scene.drawViewer()->items(), (QList<GridDraw *>{below, rect, ellipse}));
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{ellipse});
}

void TestGridEditCommands::lockIsNoUndoStep()
{
    GridEditScene scene;
    makeScene(scene);
    // The cast relies on createItem() returning a GridDrawGroup for type 7.
    auto *frame = static_cast<GridDrawGroup *>(addItemAt(scene, QRect(100, 100, 400, 300), 7));
    scene.doLockGroup();
    QVERIFY(frame->isLocked());
    QCOMPARE(scene.undoHistory().count(), 0);
    // Locking is not recorded, so undo finds nothing to do and must leave the lock in place.
    pressCtrl(&scene, Qt::Key_Z);
    QVERIFY(frame->isLocked());
    // The point lies on the left edge of the frame, which runs from y = 100 to 400 at x = 100. The
    // same click misses while the frame is locked and selects it once unlocked.
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(100, 250));
    QCOMPARE(scene.selected().size(), 0);

    scene.doUnlockGroup();
    QVERIFY(!frame->isLocked());
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(100, 250));
    QCOMPARE(scene.selected().items(), QList<GridDraw *>{frame});
}

void TestGridEditCommands::deleteAndPaintOrderAreUndoSteps()
{
    GridEditScene scene;
    makeScene(scene);
    GridDraw *a = addItemAt(scene, QRect(100, 100, 50, 50));
    GridDraw *b = addItemAt(scene, QRect(300, 100, 50, 50));
    GridDraw *c = addItemAt(scene, QRect(500, 100, 50, 50));
    scene.selected().add(a);
    scene.doMoveTop();
    // The top item is the last in the list, so moving a to the top puts it behind b and c.
    QCOMPARE(scene.drawViewer()->items(), (QList<GridDraw *>{b, c, a}));
    scene.doMoveBottom();
    QCOMPARE(scene.drawViewer()->items(), (QList<GridDraw *>{a, b, c}));

    // Item a is still selected, so the key deletes a and c together as one step. A single undo
    // must put both back at their old places in the order.
    scene.selected().add(c);
    QTest::keyClick(&scene, Qt::Key_Delete);
    QCOMPARE(scene.drawViewer()->items(), QList<GridDraw *>{b});
    QCOMPARE(scene.selected().size(), 0);
    QCOMPARE(scene.undoHistory().count(), 3);
    pressCtrl(&scene, Qt::Key_Z);
    QCOMPARE(scene.drawViewer()->items(), (QList<GridDraw *>{a, b, c}));
    pressCtrl(&scene, Qt::Key_Y);
    QCOMPARE(scene.drawViewer()->items(), QList<GridDraw *>{b});
}

void TestGridEditCommands::openStyleStartsAFreshHistory()
{
    GridEditScene scene;
    makeScene(scene);
    // Draws one item first, so there is an old history that opening a style has to drop.
    scene.doDrawRect();
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(scene.undoHistory().count(), 1);

    GridStyle style;
    style.styleId = QStringLiteral("31");
    style.name = QStringLiteral("井字格");
    style.price = QStringLiteral("12.5");
    GridDraw *frame = createItem(7);
    frame->appendCorners(QRectF(0.1, 0.1, 0.5, 0.5));
    // A reference is taken on each item before it is handed to the style's group.
    frame->addRef();
    GridDraw *bar = createItem(8);
    bar->appendCorners(QRectF(0.1, 0.3, 0.5, 0.01));
    bar->addRef();
    style.groups.insert(0, {frame, bar});

    scene.openStyle(&style);
    QCOMPARE(scene.drawViewer()->size(), 2);
    QCOMPARE(scene.styleId(), QStringLiteral("31"));
    QCOMPARE(scene.currentStyleName, QStringLiteral("井字格"));
    QCOMPARE(scene.currentStylePrice, QStringLiteral("12.5"));
    const QList<GridDraw *> opened = scene.drawViewer()->items();
    // Undo right after opening must change nothing. An old step left in the history would alter
    // the opened items here.
    pressCtrl(&scene, Qt::Key_Z);
    QCOMPARE(scene.drawViewer()->items(), opened);

    // a style without items leaves the canvas alone
    GridStyle empty;
    // The id differs from the opened style, so the last check would show it if the empty style
    // were taken over.
    empty.styleId = QStringLiteral("99");
    scene.openStyle(&empty);
    QCOMPARE(scene.drawViewer()->items(), opened);
    QCOMPARE(scene.styleId(), QStringLiteral("31"));
}

void TestGridEditCommands::setProductReadsTheProduct_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("found");
    QTest::newRow("known") << QStringLiteral("7") << true;
    QTest::newRow("unknown") << QStringLiteral("8") << false;
    // The id has to be treated as one value. Pasted into the query text, this one would match
    // every row and wrongly find product 7.
    QTest::newRow("quoted") << QStringLiteral("8 or 1=1") << false;
}

void TestGridEditCommands::setProductReadsTheProduct()
{
    QFETCH(QString, id);
    QFETCH(bool, found);
    GridEditScene scene;
    makeScene(scene);
    // One placed item and one drawn item give the call something to clear. Items, selection and
    // history must be empty afterwards, even when the product is not found.
    addItemAt(scene, QRect(100, 100, 50, 50));
    scene.doDrawRect();
    QTest::mouseClick(&scene, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(scene.setProduct(id), found);
    QCOMPARE(scene.drawViewer()->size(), 0);
    QCOMPARE(scene.selected().size(), 0);
    QVERIFY(!scene.undoHistory().canUndo());
    if (found) {
        QCOMPARE(scene.title, QStringLiteral("推拉门"));
        QCOMPARE(scene.picture.size(), QSize(400, 300));
        // The centre of the 1000 by 600 window must show the picture's colour, which proves that
        // it is painted and not just loaded.
        QCOMPARE(scene.grab().toImage().pixelColor(500, 300), QColor(10, 120, 200));
    } else {
        QVERIFY(scene.title.isEmpty());
        QVERIFY(scene.picture.isNull());
    }
}

VOMIX_TEST_MAIN(TestGridEditCommands)
#include "tst_grideditcommands.moc"
