/*
 * Drives the grid editor window under Qt Test: tool buttons, grid spacing, alignment, product
 * choice, bar drawing, layout, readable texts and closing by key. initTestCase fills the local
 * database and the picture cache once, and later tests look the products up by id, so its rows and
 * plain-coloured images are shared fixtures. Each test builds its own GridEditView, so tool, title
 * and drawn items do not carry over. Tests that send input or compare pixels first wait until the
 * window is exposed or active.
 */
#include "testmain.h"

#include "drawviewer.h"
#include "griddraw.h"
#include "grideditscene.h"
#include "grideditview.h"
#include "localschema.h"
#include "photomanager.h"
#include "qgridscrollarea.h"
#include "screenchecks.h"
#include "vdatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

using Fendal::VDataBase;

// Qt Test runs the private slots in declaration order after initTestCase. A slot ending in _data
// is not a test itself: it fills the table for its namesake, which then runs once per row.
class TestGridEditView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsWithSelectToolAndNoGrid();
    void gridChoiceSetsTheSpacing_data();
    void gridChoiceSetsTheSpacing();
    void toolButtonsStayExclusive();
    void alignButtonReachesTheSurface();
    void selectStyleTakesAProduct();
    void drawsAHorizontalBarWithTheTools();
    void aTallPictureStaysClearOfTheWindowsFoot();
    void escapeClosesItAsItsCloseButtonDoes();
    void textsStandOutAndAreWhole_data();
    void textsStandOutAndAreWhole();
};

void TestGridEditView::initTestCase()
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    QVERIFY(query.prepare(QStringLiteral("insert into product (id, name, file_url) values (?, ?, ?)")));
    query.addBindValue(3);
    query.addBindValue(QStringLiteral("双开窗"));
    query.addBindValue(QStringLiteral("product/window.png"));
    QVERIFY(query.exec());
    // After exec, addBindValue starts again at the first placeholder, so the prepared insert
    // serves a second row. Product 4 shares the picture of product 3 and is there for its long
    // name.
    query.addBindValue(4);
    query.addBindValue(QStringLiteral("实木复合平开双扇窗带纱窗"));
    query.addBindValue(QStringLiteral("product/window.png"));
    QVERIFY(query.exec());
    const QString file = PhotoManager::cachePathForUrlLatin1(QStringLiteral("product/window.png"));
    // QImage::save does not create folders, so the cache folder must exist first. The door picture
    // below is saved without this step and relies on landing in the same folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    QVERIFY(image.save(file, "PNG"));

    // a door: taller than the surface is wide for it, so it fills the height
    QVERIFY(query.prepare(QStringLiteral("insert into product (id, name, file_url) values (?, ?, ?)")));
    query.addBindValue(5);
    query.addBindValue(QStringLiteral("实木门 A01"));
    query.addBindValue(QStringLiteral("product/door.png"));
    QVERIFY(query.exec());
    const QString doorFile = PhotoManager::cachePathForUrlLatin1(QStringLiteral("product/door.png"));
    QImage door(300, 600, QImage::Format_RGB32);
    door.fill(QColor(140, 90, 40));
    QVERIFY(door.save(doorFile, "PNG"));
}

void TestGridEditView::startsWithSelectToolAndNoGrid()
{
    GridEditView view;
    QCOMPARE(view.cmbGrid->currentText(), QStringLiteral("无网格"));
    QCOMPARE(view.cmbGrid->count(), 6);
    QCOMPARE(view.scene()->gridStep, 0);
    QVERIFY(view.btn_free->isChecked());
    const QList<QPushButton *> tools = view.findChildren<QPushButton *>();
    int checked = 0;
    // btnStyle is a library tab, not a drawing tool, and may be checked beside one, so it is left
    // out. What remains must be btn_free alone, which was checked above.
    for (QPushButton *button : tools)
        checked += button->isCheckable() && button->isChecked() && button != view.btnStyle ? 1 : 0;
    QCOMPARE(checked, 1);
    QCOMPARE(view.lblTitle->text(), QStringLiteral("标题"));
    QCOMPARE(view.btn_save->toolTip(), QStringLiteral("保存"));
    QCOMPARE(view.btn_saveAs->toolTip(), QStringLiteral("另存为"));
    QCOMPARE(view.scrollArea->widget(), view.scene());
}

void TestGridEditView::gridChoiceSetsTheSpacing_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("spacing");
    QTest::newRow("15") << QStringLiteral("15") << 15;
    QTest::newRow("3") << QStringLiteral("3") << 3;
    QTest::newRow("30") << QStringLiteral("30") << 30;
}

void TestGridEditView::gridChoiceSetsTheSpacing()
{
    QFETCH(QString, choice);
    QFETCH(int, spacing);
    GridEditView view;
    // In a box that is not editable, setCurrentText moves only to an entry with exactly this text.
    // A missing choice would leave the selection where it was and fail the next compare.
    view.cmbGrid->setCurrentText(choice);
    QCOMPARE(view.scene()->gridStep, spacing);
    // Index 0 is the entry without a grid. Returning to it from a non-zero spacing shows that the
    // step is reset, not just zero at the start.
    view.cmbGrid->setCurrentIndex(0);
    QCOMPARE(view.scene()->gridStep, 0);
}

void TestGridEditView::toolButtonsStayExclusive()
{
    GridEditView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.btn_ellipse, Qt::LeftButton);
    QVERIFY(view.btn_ellipse->isChecked());
    QVERIFY(!view.btn_free->isChecked());
    // The numbers tie each button to its tool: ellipse is 2, rectangle 1 and the select tool 0.
    QCOMPARE(view.scene()->currentTool(), 2);
    QTest::mouseClick(view.btn_rect, Qt::LeftButton);
    QVERIFY(view.btn_rect->isChecked());
    QVERIFY(!view.btn_ellipse->isChecked());
    QCOMPARE(view.scene()->currentTool(), 1);
    // a second click on the checked tool keeps it checked
    QTest::mouseClick(view.btn_rect, Qt::LeftButton);
    QVERIFY(view.btn_rect->isChecked());

    // the surface falls back to the select tool by itself after one item
    QTest::mouseClick(view.scene(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QCOMPARE(view.scene()->currentTool(), 0);
    QVERIFY(view.btn_free->isChecked());
    QVERIFY(!view.btn_rect->isChecked());
}

void TestGridEditView::alignButtonReachesTheSurface()
{
    GridEditView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    GridEditScene *scene = view.scene();
    // The tops are 0.1 and 0.3, so only a real alignment can bring the second item to 0.1. Both
    // items go to the viewer and to the selection, as the button works on what is selected.
    for (const QRectF &r : {QRectF(0.1, 0.1, 0.1, 0.1), QRectF(0.4, 0.3, 0.1, 0.1)}) {
        GridDraw *item = createItem(1);
        item->appendCorners(r);
        scene->drawViewer()->add(item);
        scene->selected().add(item);
    }
    QTest::mouseClick(view.btn_alignTop, Qt::LeftButton);
    QCOMPARE(scene->drawViewer()->items().at(1)->boundingRect().top(), 0.1);
    // Moving the group is one undo step, and adding items directly to the viewer leaves none.
    QCOMPARE(scene->undoHistory().count(), 1);
}

void TestGridEditView::selectStyleTakesAProduct()
{
    GridEditView view;
    // An empty id fails and leaves the library mode at 0. The unknown id below fails too, but the
    // mode has gone to 1 by then. The title changes in neither case.
    QVERIFY(!view.selectStyle(QString()));
    QCOMPARE(view.lblTitle->text(), QStringLiteral("标题"));
    QCOMPARE(view.currentLibraryMode(), 0);

    QVERIFY(!view.selectStyle(QStringLiteral("404")));
    QCOMPARE(view.lblTitle->text(), QStringLiteral("标题"));
    QCOMPARE(view.currentLibraryMode(), 1);

    QVERIFY(view.selectStyle(QStringLiteral("3")));
    QCOMPARE(view.lblTitle->text(), QStringLiteral("双开窗"));
    QVERIFY(view.btnStyle->isChecked());
}

void TestGridEditView::drawsAHorizontalBarWithTheTools()
{
    GridEditView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.selectStyle(QStringLiteral("3")));
    GridEditScene *scene = view.scene();
    const QRect canvas = scene->pictureRect();
    // The offsets used below need this room. At a width of 101 the probe point lies 25 pixels from
    // the left edge, still inside the group, which begins at 20.
    QVERIFY(canvas.width() > 100 && canvas.height() > 100);
    const QImage before = scene->grab().toImage();
    QCOMPARE(before.pixelColor(canvas.center()), QColor(30, 160, 90));

    QTest::mouseClick(view.btn_GridGroup, Qt::LeftButton);
    const QPoint from = canvas.topLeft() + QPoint(20, 20);
    const QPoint to = canvas.bottomRight() - QPoint(20, 20);
    QTest::mousePress(scene, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(scene, Qt::LeftButton, Qt::NoModifier, to);
    // The bar is placed by a click inside the group drawn just before, so the order matters: the
    // group becomes item 0 and the bar item 1.
    QTest::mouseClick(view.btn_horizontalGrid, Qt::LeftButton);
    QTest::mouseClick(scene, Qt::LeftButton, Qt::NoModifier, canvas.center());
    QCOMPARE(scene->drawViewer()->size(), 2);
    QCOMPARE(scene->drawViewer()->items().at(1)->typeEx(), 8);
    QVERIFY(view.btn_free->isChecked());

    // the bar covers the picture along the middle row
    const QImage after = scene->grab().toImage();
    const QPoint onBar(canvas.center().x() - canvas.width() / 4, canvas.center().y());
    QCOMPARE(before.pixelColor(onBar), QColor(30, 160, 90));
    QVERIFY(after.pixelColor(onBar) != QColor(30, 160, 90));
    // Ten pixels below the canvas top is above the group's edge at 20, so the picture must show
    // through unchanged.
    const QPoint offBar(onBar.x(), canvas.top() + 10);
    QCOMPARE(after.pixelColor(offBar), QColor(30, 160, 90));
}

// A picture that fills the surface's height keeps its foot, where the
// product's name band sits, off the window's bottom edge, outline included.
void TestGridEditView::aTallPictureStaysClearOfTheWindowsFoot()
{
    GridEditView view;
    view.resize(1280, 720);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.selectStyle(QStringLiteral("5")));
    GridEditScene *scene = view.scene();
    const QRect canvas = scene->pictureRect();
    // the door is the tall case: it takes the surface's whole height
    QVERIFY2(canvas.height() > canvas.width(), "the door is not drawn upright");
    const QPoint top = scene->mapTo(&view, canvas.topLeft());
    const QPoint foot = scene->mapTo(&view, canvas.bottomLeft());
    // QRect's bottom is the last row itself, hence the + 1 for the edge below it. In a window 720
    // high the foot may be at 711 at most: 711 + 1 + 8 = 720.
    QVERIFY2(foot.y() + 1 + 8 <= view.height(),
             qPrintable(QStringLiteral("the picture's foot at %1 in a window %2 high").arg(foot.y()).arg(view.height())));
    QVERIFY(top.y() >= view.lblTitle->parentWidget()->geometry().bottom() + 8);
    // and it is drawn there, its last row in the window's picture
    const QImage window = view.grab().toImage();
    QCOMPARE(window.pixelColor(scene->mapTo(&view, QPoint(canvas.center().x(), canvas.bottom() - 1))),
             QColor(140, 90, 40));
}

void TestGridEditView::textsStandOutAndAreWhole_data()
{
    QTest::addColumn<bool>("partsChosen");
    QTest::addColumn<bool>("pointerOnTheOther");
    QTest::addColumn<QString>("product");
    QTest::newRow("样式库 chosen") << false << false << QString();
    QTest::newRow("配件库 chosen") << true << false << QString();
    // With the parts tab chosen, the other tab is 样式库, so that is the one the pointer goes to.
    QTest::newRow("样式库 under the pointer") << true << true << QString();
    QTest::newRow("a long product name") << false << false << QStringLiteral("4");
}

// The section headings on the dark tool column, the library's tab that is
// not chosen (also under the pointer) and the 类别 captions: each must be
// read against what lies behind it; the title shows a long product name
// whole, the strip having room for it.
void TestGridEditView::textsStandOutAndAreWhole()
{
    QFETCH(bool, partsChosen);
    QFETCH(bool, pointerOnTheOther);
    QFETCH(QString, product);
    GridEditView view;
    // The product comes before the tabs are set, because selectStyle leaves btnStyle checked.
    if (!product.isEmpty())
        QVERIFY(view.selectStyle(product));
    // the tabs as a click leaves them, without the library load behind it
    view.btnStyle->setChecked(!partsChosen);
    view.btnBom->setChecked(partsChosen);
    view.wdgStyleLibrary->setVisible(!partsChosen);
    view.wdgBomLibrary->setVisible(partsChosen);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (pointerOnTheOther) {
        QPushButton *other = partsChosen ? view.btnStyle : view.btnBom;
        QTest::mouseMove(other);
        // underMouse changes only when the enter event is handled, so this waits with the event
        // loop running.
        QTRY_VERIFY(other->underMouse());
    }
    using namespace VomixTest::ScreenChecks;
    // Both lists are joined so that one failure message names all the faults found.
    const QStringList faults = unreadableTexts(&view) + cutTexts(&view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// a window of its own: Escape leaves it as its × does
void TestGridEditView::escapeClosesItAsItsCloseButtonDoes()
{
    GridEditView view;
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QTRY_VERIFY(QApplication::focusWidget() && view.isAncestorOf(QApplication::focusWidget()));
    // The key goes to the focused child, as a user's would, so this also covers that child letting
    // Escape through to the window. Hence the wait for focus above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!view.isVisible());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
VOMIX_TEST_MAIN(TestGridEditView)
#include "tst_grideditview.moc"
