/*
 * Drives the area editor with clicks, drags and keys, then compares the scene, the undo history,
 * the room_area rows and the requests that reach a fake service. Most tests build an Editor for a
 * stored room, wait until it is loaded, act and check. A click that raises a question or warning
 * returns once that is answered, so the answerer is set up before the click. Database rows, the
 * user_type setting, the server addresses and the command timeout are shared by the tests: init
 * resets the first two, and a test that changes the timeout sets it back.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "editlogic.h"
#include "editorfixture.h"
#include "fakemakerservice.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QLabel>
#include <QSqlError>
#include <QApplication>
#include <QTimer>
#include <QPointer>

using EditorFixture::Editor;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The area editor window: tools and their questions, undo and redo, saving
// and closing.
class TestEditDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstLoadFollowsLocalMode();
    void toolLooksAndChecks();
    void toolChangeAsksBeforeDroppingOpenLines_data();
    void toolChangeAsksBeforeDroppingOpenLines();
    void clearUndoRedoGiveEverythingBack();
    void deleteAndUndoGiveOutlinesBack();
    void undoOfDeleteKeepsOtherRectangles();
    void undoRedoActOnKeyRelease();
    void undoWhileDrawingDropsTheLineFirst();
    void closingUnsavedAsks_data();
    void closingUnsavedAsks();
    void movesWithoutAToolAskBeforeLeaving_data();
    void movesWithoutAToolAskBeforeLeaving();
    void stepsTakenBackLeaveWithoutAsking_data();
    void stepsTakenBackLeaveWithoutAsking();
    void movesAreStepsOfUndo_data();
    void movesAreStepsOfUndo();
    void leavingQuestionIsReadable();
    void everyToolAndCaptionShows_data();
    void everyToolAndCaptionShows();
    void escapeLeavesAsBackDoes_data();
    void escapeLeavesAsBackDoes();
    void savesRowsAndPosts();
    void refusedSaveShowsMessage();
    void unansweredSaveKeepsTheDrawing_data();
    void unansweredSaveKeepsTheDrawing();
    void saveRefusedUntilLoaded();
    void roomWithoutItsPictureIsNotSaved();
    void loadingAnotherRoomEmptiesHistory();

private:
    static QStringList areaRows(int roomId);
    FakeMakerService *m_service = nullptr;
};

void TestEditDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-editor");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
    // Long enough for a slow machine. unansweredSaveKeepsTheDrawing shortens it for a silent save
    // and returns to this same value.
    VNetwork::setCommandTimeout(10000);
}

void TestEditDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // The tests that look at the save_room_area post switch this to 0 for themselves, so it has to
    // be put back for the next one.
    VSetting().setValue("user_type", 1);
    QVERIFY(EditorFixture::storeRoom(31));
    // Room 31 starts without areas, room 32 with one square. Areas are stored as fractions of the
    // picture: on the 400 by 300 picture, 0.1 to 0.4 is x 40 to 160 and y 30 to 120, which is why
    // taps at (100, 100) land inside it.
    QVERIFY(EditorFixture::storeRoom(32, "0.1,0.1;0.4,0.1;0.4,0.4;0.1,0.4;t"));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Runs after storeRoom, so the square that room 32 shows when loaded does not come from this
    // table, and areaRows counts what a test has saved or inserted itself.
    QVERIFY(query.exec("DELETE FROM room_area"));
}

// Gives the room's saved areas as "name|area" strings in the order they were inserted, so that a
// test can compare whole rows or just count them. An empty list stands for no rows, and also for a
// query that failed.
QStringList TestEditDlg::areaRows(int roomId)
{
    QStringList rows;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("SELECT name, select_area FROM room_area WHERE rid = ? ORDER BY id");
    query.addBindValue(roomId);
    query.exec();
    while (query.next())
        rows << query.value(0).toString() + '|' + query.value(1).toString();
    return rows;
}

void TestEditDlg::firstLoadFollowsLocalMode()
{
    Editor editor(32); // local mode is given right after construction
    QVERIFY(editor.waitLoaded());
    // No request at all shows that the load waited for the mode: the room and its picture came
    // from local storage.
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(editor.scene()->closedPolygons().size(), 1);
    QCOMPARE(editor.view()->pixmapItem()->pixmap().size(), QSize(400, 300));
}

// The button's check mark, its tip and style, and the scene's mode are separate marks of the
// chosen tool. They are compared after a first choice, a change of tool and a second click on the
// same tool, since one could change without the others.
void TestEditDlg::toolLooksAndChecks()
{
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    Button *rect = editor.button("btnEditRect");
    Button *poly = editor.button("btnEditPoly");
    QCOMPARE(rect->tip(), QStringLiteral("OFF"));

    editor.click("btnEditRect");
    QVERIFY(rect->isChecked());
    QCOMPARE(rect->tip(), QStringLiteral("ON"));
    QCOMPARE(rect->styleSheet(), QStringLiteral("background-color:rgb(255,58,0)"));
    QCOMPARE(editor.scene()->mode(), int(EditScene::RectangleTool));

    editor.click("btnEditPoly");
    QVERIFY(!rect->isChecked());
    QVERIFY(poly->isChecked());
    QCOMPARE(rect->tip(), QStringLiteral("OFF"));
    QCOMPARE(editor.scene()->mode(), int(EditScene::PolygonTool));

    editor.click("btnEditPoly"); // the checked tool again: off
    QVERIFY(!poly->isChecked());
    QCOMPARE(poly->tip(), QStringLiteral("OFF"));
    QCOMPARE(poly->styleSheet(), QStringLiteral("background-color:#313434"));
    QCOMPARE(editor.scene()->mode(), int(EditScene::NoTool));

    editor.click("btnEditModify");
    QVERIFY(editor.button("btnEditModify")->isChecked());
    QCOMPARE(editor.scene()->mode(), int(EditScene::ModifyTool));
}

void TestEditDlg::toolChangeAsksBeforeDroppingOpenLines_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("declined") << false;
    QTest::newRow("confirmed") << true;
}

// Runs once for each answer. The closed region is selected beforehand to show that question and
// deletion concern the open lines alone: its four sides must still be there, and still selected,
// after a yes.
void TestEditDlg::toolChangeAsksBeforeDroppingOpenLines()
{
    QFETCH(bool, yes);
    Editor editor(32);
    QVERIFY(editor.waitLoaded());
    EditScene *scene = editor.scene();
    // a closed region selected, open shelter sides beside it
    editor.tap(QPointF(100, 100));
    QCOMPARE(scene->selectedLines().size(), 4);
    editor.click("btnEditShelt");
    editor.outline({QPointF(250, 50), QPointF(350, 50), QPointF(350, 150)});
    // Ends the drawing: three corners leave two finished sides and nothing that still follows the
    // cursor.
    editor.keyRelease(Qt::Key_Escape);
    QCOMPARE(scene->openLines().size(), 2);
    // A list of pointers, so the later comparisons ask for the same objects in the same order, not
    // for equal copies.
    const QList<LineItem *> open = scene->openLines();

    ConfirmAnswerer answerer(yes);
    editor.click("btnEditPoly");
    QCOMPARE(answerer.questions, QStringList{QStringLiteral("提示|若继续，未封闭区域将被删除")});
    // After a no the click must have changed nothing: the lines, the shelter tool and its checked
    // button are as before.
    if (!yes) {
        QCOMPARE(scene->openLines(), open);
        QCOMPARE(scene->mode(), int(EditScene::ShelterTool));
        QVERIFY(editor.button("btnEditShelt")->isChecked());
        return;
    }
    QVERIFY(scene->openLines().isEmpty());
    QCOMPARE(scene->closedPolygons().size(), 1);
    QCOMPARE(scene->selectedLines().size(), 4);
    QCOMPARE(scene->mode(), int(EditScene::PolygonTool));
    QVERIFY(editor.button("btnEditPoly")->isChecked());
    for (LineItem *line : open)
        QVERIFY(line->scene() == nullptr);
    // the deletion is a step of its own
    editor.click("btnEditRedo");
    // The redo just before had nothing to take again and must not have moved the history, so a
    // single undo brings the two lines back.
    editor.dlg->undo();
    QCOMPARE(scene->openLines(), open);
    QCOMPARE(open.first()->scene(), scene);
}

// Puts two rectangles, one closed region and two open sides on the scene, clears it, and goes back
// and forth through the history. The lists taken before the clear hold pointers, so undo has to
// return the same items in the same order.
void TestEditDlg::clearUndoRedoGiveEverythingBack()
{
    Editor editor(32);
    QVERIFY(editor.waitLoaded());
    EditScene *scene = editor.scene();
    editor.click("btnEditRect");
    editor.drag(QPointF(200, 20), QPointF(260, 80));
    editor.drag(QPointF(300, 20), QPointF(360, 80));
    editor.click("btnEditPoly");
    editor.outline({QPointF(220, 150), QPointF(300, 150), QPointF(300, 250)});
    editor.keyRelease(Qt::Key_Escape);
    // A second click puts the polygon tool away, so that the tap selects the stored region and
    // does not start a new line.
    editor.click("btnEditPoly");
    editor.tap(QPointF(100, 100)); // the stored region selected
    const QList<Rect *> rects = scene->rects();
    const QList<EditScene::Lines> polygons = scene->closedPolygons();
    const QList<LineItem *> open = scene->openLines();
    BoundingItem *oldFrame = scene->frames().first();
    QCOMPARE(rects.size(), 2);
    QCOMPARE(polygons.size(), 1);
    QCOMPARE(open.size(), 2);

    editor.click("btnEditRemove");
    QVERIFY(scene->rects().isEmpty());
    QVERIFY(scene->closedPolygons().isEmpty());
    QVERIFY(scene->openLines().isEmpty());
    QVERIFY(scene->frames().isEmpty());
    // Reading the rectangle after the clear is valid because the history holds it: it is off the
    // scene but not deleted.
    QVERIFY(rects.first()->scene() == nullptr);

    editor.click("btnEditUndo");
    QCOMPARE(scene->rects(), rects);
    QCOMPARE(scene->closedPolygons(), polygons);
    QCOMPARE(scene->openLines(), open);
    // The frame may be another object after the undo, so its presence, its scene and its four
    // handles are checked, where rectangles and lines are compared by pointer.
    QCOMPARE(scene->frames().size(), 1);
    QVERIFY(scene->frames().first() != nullptr);
    QCOMPARE(scene->frames().first()->scene(), scene);
    QCOMPARE(scene->frames().first()->points().size(), 4);
    for (Rect *rect : rects)
        QCOMPARE(rect->scene(), scene);
    Q_UNUSED(oldFrame);

    editor.click("btnEditRedo");
    QVERIFY(scene->rects().isEmpty());
    QVERIFY(scene->openLines().isEmpty());
    editor.click("btnEditUndo");
    QCOMPARE(scene->rects(), rects);
    // The open sides are back on the scene but add no area: the 3 regions counted below are the
    // two rectangles and the closed polygon.
    QCOMPARE(scene->openLines(), open);
    // and the editor writes the same areas as before the clear
    QCOMPARE(editor.view()->regionsForSave().size(), 3);
}

void TestEditDlg::deleteAndUndoGiveOutlinesBack()
{
    Editor editor(32);
    QVERIFY(editor.waitLoaded());
    EditScene *scene = editor.scene();
    const EditScene::Lines region = scene->closedPolygons().first();
    editor.tap(QPointF(100, 100));
    editor.contextMenu(QPointF(100, 100), QStringLiteral("删除"));
    // Waited for, as the chosen menu entry may act after contextMenu has returned.
    QTRY_VERIFY(scene->closedPolygons().isEmpty());
    QVERIFY(scene->frames().isEmpty());
    QVERIFY(scene->selectedLines().isEmpty());
    QVERIFY(region.first()->scene() == nullptr);

    // Undo and redo come from the keyboard here and from the buttons in the test of the clear;
    // both ways must reach the same history.
    editor.keyRelease(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(scene->closedPolygons(), QList<EditScene::Lines>{region});
    QCOMPARE(scene->frames().size(), 1);
    QVERIFY(scene->frames().first());
    QCOMPARE(region.first()->scene(), scene);
    editor.keyRelease(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(scene->closedPolygons().isEmpty());
}

void TestEditDlg::undoOfDeleteKeepsOtherRectangles()
{
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    EditScene *scene = editor.scene();
    editor.click("btnEditRect");
    editor.drag(QPointF(20, 20), QPointF(100, 100));
    editor.drag(QPointF(200, 20), QPointF(300, 100));
    Rect *a = scene->rects().at(0);
    Rect *b = scene->rects().at(1);
    editor.click("btnEditRect");
    editor.contextMenu(QPointF(60, 60), QStringLiteral("删除"));
    QTRY_COMPARE(scene->rects(), QList<Rect *>{b});
    editor.dlg->undo(); // the delete
    // The undone delete puts A back behind B, so the list that began as a, b is now b, a. The next
    // undo must therefore take off B by its identity: removing the last rectangle in the list
    // would take A.
    QCOMPARE(scene->rects(), (QList<Rect *>{b, a}));
    editor.dlg->undo(); // the addition of B
    QCOMPARE(scene->rects(), QList<Rect *>{a});
    QCOMPARE(a->scene(), scene);
    QVERIFY(b->scene() == nullptr);
}

void TestEditDlg::undoRedoActOnKeyRelease()
{
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    EditScene *scene = editor.scene();
    editor.click("btnEditRect");
    editor.drag(QPointF(20, 20), QPointF(100, 100));
    QCOMPARE(scene->rects().size(), 1);
    QTest::keyPress(editor.view(), Qt::Key_Z, Qt::ControlModifier);
    // The press alone must change nothing. If it acted as well as the release, one stroke would go
    // two steps back.
    QCOMPARE(scene->rects().size(), 1);
    // Shift held beside Control does not keep Z from being an undo.
    editor.keyRelease(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(scene->rects().size(), 0);
    editor.keyRelease(Qt::Key_Y); // without Control: nothing
    QCOMPARE(scene->rects().size(), 0);
    editor.keyRelease(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(scene->rects().size(), 1);
}

void TestEditDlg::undoWhileDrawingDropsTheLineFirst()
{
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    EditScene *scene = editor.scene();
    editor.click("btnEditPoly");
    // Three corners make two finished sides, while a third line still hangs on the cursor.
    editor.outline({QPointF(20, 20), QPointF(120, 20), QPointF(120, 120)});
    QCOMPARE(scene->openLines().size(), 2);
    QVERIFY(scene->isDrawing());
    editor.click("btnEditUndo");
    QVERIFY(!scene->isDrawing());
    // One undo both ends the drawing and takes back one finished side, so 2 open lines become 1.
    QCOMPARE(scene->openLines().size(), 1);
    // The scene may move a point when it is set, so the expected end goes through the same
    // snapping before it is compared.
    QCOMPARE(scene->openLines().first()->endPoint(), editor.snap(QPointF(120, 20)));
}

void TestEditDlg::closingUnsavedAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// Both answers close the window. Yes also writes the row and sends sRoomAreaChanged, which no must
// not do.
void TestEditDlg::closingUnsavedAsks()
{
    QFETCH(bool, yes);
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    editor.drag(QPointF(20, 20), QPointF(100, 100));
    QSignalSpy closed(editor.dlg.get(), &EditDlg::sClose);
    QSignalSpy changed(editor.dlg.get(), &EditDlg::sRoomAreaChanged);
    ConfirmAnswerer answerer(yes);
    editor.click("btnEditBack");
    QCOMPARE(answerer.questions, QStringList{QStringLiteral("提示|退出前，确认保存？")});
    QVERIFY(!editor.dlg->isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(changed.count(), yes ? 1 : 0);
    QCOMPARE(areaRows(31).size(), yes ? 1 : 0);
    // Leaving puts the tool away too, so a dialog shown again does not start with the rectangle
    // tool on.
    QCOMPARE(editor.scene()->mode(), int(EditScene::NoTool));
    QVERIFY(!editor.button("btnEditRect")->isChecked());

    // once saved, closing asks nothing
    if (yes) {
        editor.dlg->show();
        editor.click("btnEditBack");
        // The answerer is still listening, so a second question would have made this 2.
        QCOMPARE(answerer.questions.size(), 1);
    }
}

void TestEditDlg::movesWithoutAToolAskBeforeLeaving_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<bool>("changes");
    QTest::newRow("corner dragged") << "corner" << true;
    QTest::newRow("outline dragged") << "outline" << true;
    QTest::newRow("corner nudged by a key") << "key" << true;
    QTest::newRow("corner only pressed") << "tap" << false;
}

// Moving what is drawn, with no tool chosen, is a change that leaving must
// not drop unasked, and one step of the history.
void TestEditDlg::movesWithoutAToolAskBeforeLeaving()
{
    QFETCH(QString, gesture);
    QFETCH(bool, changes);
    // What init stores for room 32. The saved row is compared with it to show that the moved
    // outline was written and not the loaded one.
    const QString stored = QStringLiteral("0.1,0.1;0.4,0.1;0.4,0.4;0.1,0.4;t");
    Editor editor(32);
    QVERIFY(editor.waitLoaded());
    QCOMPARE(editor.scene()->mode(), int(EditScene::NoTool));
    QCOMPARE(editor.scene()->closedPolygons().size(), 1);
    const QPointF corner = editor.scene()->closedPolygons().first().first()->startPoint();
    // The square measures 120 by 90 on the picture, so a point 40 in from its corner both ways
    // lies inside the outline and well away from the corner's handle.
    const QPointF inside = corner + QPointF(40, 40);
    if (gesture == QLatin1String("corner"))
        editor.drag(corner, corner + QPointF(25, 15));
    else if (gesture == QLatin1String("outline"))
        editor.drag(inside, inside + QPointF(20, 10));
    else if (gesture == QLatin1String("key")) {
        editor.tap(corner);
        editor.keyRelease(Qt::Key_Right);
    } else {
        editor.tap(corner);
    }
    // A gesture is one step however many mouse moves it takes, and a press without a move adds
    // none.
    QCOMPARE(editor.dlg->undoStack()->count(), changes ? 1 : 0);

    ConfirmAnswerer answerer(true);
    editor.click("btnEditBack");
    QVERIFY(!editor.dlg->isVisible());
    if (!changes) {
        QVERIFY(answerer.questions.isEmpty());
        // The answerer would have said yes, so an empty table also shows that nothing was saved
        // unasked.
        QVERIFY(areaRows(32).isEmpty());
        return;
    }
    QCOMPARE(answerer.questions, QStringList{QStringLiteral("提示|退出前，确认保存？")});
    // what was saved is the moved outline
    const QStringList rows = areaRows(32);
    QCOMPARE(rows.size(), 1);
    // areaRows joins name and area with '|', so part 1 is the area.
    const QString area = rows.first().section('|', 1);
    QVERIFY(!area.isEmpty());
    QVERIFY2(area != stored, qPrintable(area));
}

void TestEditDlg::stepsTakenBackLeaveWithoutAsking_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("asks");
    QTest::newRow("dragged, 撤销") << QStringList{"drag", "btnEditUndo"} << false;
    QTest::newRow("dragged, 撤销, 恢复") << QStringList{"drag", "btnEditUndo", "btnEditRedo"} << true;
    QTest::newRow("dragged, 撤销, 恢复, 撤销")
            << QStringList{"drag", "btnEditUndo", "btnEditRedo", "btnEditUndo"} << false;
    QTest::newRow("rectangle drawn, 撤销") << QStringList{"rectangle", "btnEditUndo"} << false;
    // Choosing a tool changes the scene's mode but not the areas, so it must not count as a
    // change.
    QTest::newRow("a tool chosen and put away") << QStringList{"btnEditRect", "btnEditRect"} << false;
    QTest::newRow("撤销 with nothing to take back") << QStringList{"btnEditUndo"} << false;
}

// Leaving asks to save only when the areas differ from what was loaded:
// steps taken back (撤销, 恢复) to where they started ask nothing.
void TestEditDlg::stepsTakenBackLeaveWithoutAsking()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, asks);
    Editor editor(32);
    QVERIFY(editor.waitLoaded());
    const QPointF corner = editor.scene()->closedPolygons().first().first()->startPoint();
    // A step is either a gesture, "drag" or "rectangle", or the name of a button; whatever is not
    // a gesture is clicked.
    for (const QString &step : steps) {
        if (step == QLatin1String("drag")) {
            editor.drag(corner, corner + QPointF(25, 15));
        } else if (step == QLatin1String("rectangle")) {
            editor.click("btnEditRect");
            editor.drag(QPointF(220, 160), QPointF(320, 260));
            QCOMPARE(editor.scene()->rects().size(), 1);
        } else {
            editor.click(step);
        }
    }
    QSignalSpy closed(editor.dlg.get(), &EditDlg::sClose);
    // Answers no, so the table must stay empty in the rows that ask as well as in those that do
    // not.
    ConfirmAnswerer answerer(false);
    editor.click("btnEditBack");
    QCOMPARE(answerer.questions,
             asks ? QStringList{QStringLiteral("提示|退出前，确认保存？")} : QStringList());
    QVERIFY(!editor.dlg->isVisible());
    QCOMPARE(closed.count(), 1);
    QVERIFY(areaRows(32).isEmpty());
}

void TestEditDlg::movesAreStepsOfUndo_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("corner dragged") << "corner";
    QTest::newRow("outline dragged") << "outline";
    QTest::newRow("corner nudged by a key") << "key";
    QTest::newRow("rectangle corner dragged") << "rectangle";
    QTest::newRow("area renamed") << "rename";
}

// Every move or rename that counts as a change for the save question is one
// step that 撤销 takes back and 恢复 takes again.
void TestEditDlg::movesAreStepsOfUndo()
{
    QFETCH(QString, gesture);
    Editor editor(32);
    QVERIFY(editor.waitLoaded());
    EditScene *scene = editor.scene();
    QUndoStack *history = editor.dlg->undoStack();
    // Writes the corners and names of all outlines and rectangles as text. Comparing pointers
    // would not do here, since a move or a rename can leave the same items on the scene with new
    // values.
    const auto drawing = [scene] {
        QStringList parts;
        for (const EditScene::Lines &polygon : scene->closedPolygons())
            for (LineItem *line : polygon)
                parts << QStringLiteral("%1,%2-%3,%4 %5")
                                 .arg(line->startPoint().x()).arg(line->startPoint().y())
                                 .arg(line->endPoint().x()).arg(line->endPoint().y()).arg(line->name());
        for (Rect *rect : scene->rects())
            parts << QStringLiteral("R%1,%2-%3,%4 %5")
                             .arg(rect->startPoint().x()).arg(rect->startPoint().y())
                             .arg(rect->endPoint().x()).arg(rect->endPoint().y()).arg(rect->name());
        return parts;
    };
    if (gesture == QLatin1String("rectangle")) {
        editor.click("btnEditRect");
        editor.drag(QPointF(220, 160), QPointF(320, 260));
        editor.click("btnEditRect");
        QCOMPARE(scene->rects().size(), 1);
    }
    // Read after the rectangle is drawn, so its own step is not taken for the move: in that row
    // the history already holds 1 step and the drag must make it 2.
    const int steps = history->count();
    const QStringList before = drawing();
    const QPointF corner = scene->closedPolygons().first().first()->startPoint();
    const QPointF inside = corner + QPointF(40, 40);
    if (gesture == QLatin1String("corner")) {
        editor.drag(corner, corner + QPointF(25, 15));
    } else if (gesture == QLatin1String("outline")) {
        editor.drag(inside, inside + QPointF(20, 10));
    } else if (gesture == QLatin1String("key")) {
        editor.tap(corner);
        editor.keyRelease(Qt::Key_Right);
    } else if (gesture == QLatin1String("rectangle")) {
        const QPointF end = scene->rects().first()->endPoint();
        // The rectangle tool has been put away, so a drag that starts on this corner moves it and
        // does not draw a second rectangle.
        editor.drag(end, end + QPointF(30, 20));
    } else {
        DialogAnswerer names;
        // The answer is queued before the menu opens the naming dialog. It types into the dialog's
        // line edit and accepts, as a user would.
        names.answerNext([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("窗"));
            static_cast<QDialog *>(dialog)->accept();
        });
        editor.contextMenu(inside, QStringLiteral("命名"));
        // Reaching 0 shows that the dialog came and was answered; the drawing is read after that.
        QTRY_COMPARE(names.pending(), 0);
    }
    const QStringList after = drawing();
    QVERIFY(after != before);
    QCOMPARE(history->count(), steps + 1);

    editor.click("btnEditUndo");
    QCOMPARE(drawing(), before);
    editor.click("btnEditRedo");
    QCOMPARE(drawing(), after);
    // The second undo checks that the step can be taken back and forth without the remembered
    // places drifting.
    editor.click("btnEditUndo");
    QCOMPARE(drawing(), before);
}

// The editor's white captions stay on its panel: the question asked on
// leaving is drawn in dark text on its light box.
void TestEditDlg::leavingQuestionIsReadable()
{
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    // Qt applies a widget's style sheet to its children too, so the question needs the editor as
    // its parent here: that is the way the white of the captions could reach its text.
    ConfirmDlg question(editor.dlg.get());
    question.setText(QStringLiteral("退出前，确认保存？"));
    question.setTitle(QStringLiteral("提示"));
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    auto *text = question.findChild<QLabel *>(QStringLiteral("lbName"));
    QVERIFY(text && text->isVisible());
    // Counts the pixels of the drawn label with a lightness below 110 out of 255. White text on
    // the light box would leave next to none, and unlike the palette this shows what was really
    // painted.
    const auto darkPixels = [text] {
        const QImage picture = text->grab().toImage();
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (QColor(picture.pixel(x, y)).lightness() < 110)
                    ++dark;
        return dark;
    };
    // once laid out, the text is there to be read
    QTRY_VERIFY2_WITH_TIMEOUT(darkPixels() > 30, qPrintable(QString::number(darkPixels())), 10000);
    QVERIFY(text->palette().color(QPalette::WindowText) != QColor(Qt::white));
    // the panel's captions are still white on its dark strip
    auto *caption = editor.dlg->findChild<QLabel *>(QStringLiteral("lblEditUndo"));
    QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestEditDlg::everyToolAndCaptionShows_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("panel");
    QTest::newRow("1280x720, under the scene's back button") << QSize(1280, 720) << QPoint(0, 20);
    QTest::newRow("1280x720, at the top") << QSize(1280, 720) << QPoint(0, 0);
    QTest::newRow("1920x1040, where it starts") << QSize(1920, 1040) << QPoint(0, 0);
}

// On a small screen as on a large one, every tool and its whole caption
// lies inside the window, the last one (保存) too, and clear of the back
// button.
void TestEditDlg::everyToolAndCaptionShows()
{
    QFETCH(QSize, window);
    QFETCH(QPoint, panel);
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    editor.dlg->setGeometry(QRect(QPoint(0, 0), window));
    editor.dlg->movePanel(panel.x(), panel.y());
    // The window may take its new size a little later; the places below mean something only after
    // that.
    QTRY_COMPARE(editor.dlg->size(), window);
    auto *panelLabel = editor.dlg->findChild<QLabel *>(QStringLiteral("lblEditTitle"));
    const QRect back = editor.button(QStringLiteral("btnEditBack"))->geometry();
    QVERIFY(panelLabel);
    // The part of the panel that lies inside the window. A tool has to fit in this overlap, so a
    // panel that runs past the window's lower edge cannot hide the last tools unnoticed.
    const QRect shown = panelLabel->geometry() & editor.dlg->rect();
    const QStringList names{"Rect", "Quad", "Poly", "Shelt", "Modify", "Undo", "Redo", "Remove", "Save"};
    // Carries the lower edge of the part before, from a tool to its caption and on to the next
    // tool, so that an overlap between neighbours shows.
    int lastBottom = 0;
    for (const QString &name : names) {
        QWidget *tool = editor.button(QStringLiteral("btnEdit") + name);
        auto *caption = editor.dlg->findChild<QLabel *>(QStringLiteral("lblEdit") + name);
        QVERIFY(tool && caption);
        for (QWidget *part : {tool, static_cast<QWidget *>(caption)}) {
            QTRY_VERIFY(part->isVisible());
            // Mapped into the dialog's coordinates, because that is what the visible panel area is
            // measured in, whatever parent the part has.
            const QRect at(part->mapTo(editor.dlg.get(), QPoint(0, 0)), part->size());
            // whole, below the one before, and inside the window and its panel
            QVERIFY2(shown.contains(at), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6,%7 %8x%9")
                                                             .arg(part->objectName()).arg(at.x()).arg(at.y())
                                                             .arg(at.width()).arg(at.height()).arg(shown.x())
                                                             .arg(shown.y()).arg(shown.width()).arg(shown.height())));
            QVERIFY2(at.top() >= lastBottom, qPrintable(part->objectName()));
            QVERIFY2(!at.intersects(back), qPrintable(part->objectName()));
            // QRect::bottom() is top + height - 1: a part at 20 with height 30 ends at 49, and one
            // placed straight below it starts at 50 and passes.
            lastBottom = at.bottom();
        }
        // A caption can lie inside the panel and still have its text cut off; being no smaller
        // than its size hint means the whole text fits.
        QVERIFY2(caption->height() >= caption->sizeHint().height(), qPrintable(caption->objectName()));
        QVERIFY(caption->width() >= caption->sizeHint().width());
    }
}

void TestEditDlg::escapeLeavesAsBackDoes_data()
{
    QTest::addColumn<QString>("leave");  // the key or the button that leaves
    QTest::addColumn<bool>("drawn");     // a rectangle drawn before leaving
    QTest::addColumn<QString>("answer"); // to the question, if one is asked
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Escape, nothing drawn") << "Escape" << false << "" << false << false;
    QTest::newRow("Escape, drawn, 确定") << "Escape" << true << "btnYes" << false << true;
    QTest::newRow("Escape, drawn, 取消") << "Escape" << true << "btnNo" << false << false;
    QTest::newRow("Escape, drawn, Escape again") << "Escape" << true << "Escape" << true << false;
    QTest::newRow("Escape, drawn, ×") << "Escape" << true << "btnClose" << true << false;
    QTest::newRow("<, drawn, 取消") << "btnEditBack" << true << "btnNo" << false << false;
    QTest::newRow("<, drawn, Escape") << "btnEditBack" << true << "Escape" << true << false;
    QTest::newRow("<, drawn, ×") << "btnEditBack" << true << "btnClose" << true << false;
}

// Escape leaves the editor as its back button does, asking first when the
// drawing changed: 确定 saves and leaves, 取消 leaves without saving, and
// the question's × or Escape keep the editor open with what was drawn.
void TestEditDlg::escapeLeavesAsBackDoes()
{
    QFETCH(QString, leave);
    QFETCH(bool, drawn);
    QFETCH(QString, answer);
    QFETCH(bool, stays);
    QFETCH(bool, saved);
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    if (drawn) {
        editor.click("btnEditRect");
        editor.drag(QPointF(20, 20), QPointF(100, 100));
        QCOMPARE(editor.scene()->rects().size(), 1);
        // the tool put away: Escape is no longer the drawing's
        editor.click("btnEditRect");
    }
    QSignalSpy closed(editor.dlg.get(), &EditDlg::sClose);
    QStringList asked;
    QTimer answering;
    // Remembers the question already answered, so that it is not answered twice while it closes. A
    // QPointer turns null when the dialog is deleted, so a later question at the same address
    // still counts as new.
    QPointer<ConfirmDlg> seen;
    // Escape and × have to be tried beside yes and no, so a timer looks for the question in place
    // of ConfirmAnswerer. While the question holds up the click, its event loop keeps the timer
    // firing.
    answering.setInterval(10);
    connect(&answering, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *question = qobject_cast<ConfirmDlg *>(w);
            if (!question || !question->isVisible() || question == seen)
                continue;
            seen = question;
            asked << question->findChild<QLabel *>(QStringLiteral("lbName"))->text();
            // Escape goes to the widget that has the focus, as a real key would, or to the
            // question if none has it.
            if (answer == QLatin1String("Escape"))
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : question, Qt::Key_Escape);
            else
                QTest::mouseClick(question->findChild<Button *>(answer), Qt::LeftButton);
            // Stops here because answering may have deleted widgets that are still in the list
            // being walked.
            return;
        }
    });
    answering.start();
    if (leave == QLatin1String("Escape")) {
        QWidget *focus = QApplication::focusWidget();
        // The focus may be nowhere or in another window; the dialog then gets the key directly.
        QTest::keyClick(focus && focus->window() == editor.dlg.get() ? focus : editor.dlg.get(), Qt::Key_Escape);
    } else {
        editor.click(leave);
    }
    QCOMPARE(asked, drawn ? QStringList{QStringLiteral("退出前，确认保存？")} : QStringList());
    QCOMPARE(editor.dlg->isVisible(), stays);
    // sClose must come with a real leave and not when the question sends the user back to the
    // drawing.
    QCOMPARE(closed.count(), stays ? 0 : 1);
    QCOMPARE(areaRows(31).size(), saved ? 1 : 0);
    if (stays) {
        // still there to be saved, and asked again on the next leave
        QCOMPARE(editor.scene()->rects().size(), 1);
        QVERIFY(!editor.dlg->undoStack()->isClean());
        // The timer's function holds this variable by reference, so the next question gets the new
        // answer.
        answer = QStringLiteral("btnNo");
        editor.click("btnEditBack");
        // One question from the first attempt and one from this second one.
        QCOMPARE(asked.size(), 2);
        QVERIFY(!editor.dlg->isVisible());
        QVERIFY(areaRows(31).isEmpty());
    }
}

void TestEditDlg::savesRowsAndPosts()
{
    // With this user type a save also goes to the server, which the post checked further down
    // needs.
    VSetting().setValue("user_type", 0);
    m_service->onCommand("save_room_area", FakeMakerService::json(R"({"flag":"yes"})"));
    QVariantMap regionSaved;
    {
        Editor editor(31);
        QVERIFY(editor.waitLoaded());
        editor.click("btnEditRect");
        // Dragged from the lower right to the upper left, and the saved area starts where the drag
        // did: 300 / 400 = 0.75 and 200 / 300 = 0.6667, then 100 / 400 = 0.25.
        editor.drag(QPointF(300, 200), QPointF(100, 100));
        editor.click("btnEditRect");
        editor.click("btnEditShelt");
        // The fifth point is one off the first in both directions, near enough to land on it and
        // close the outline.
        editor.outline({QPointF(10, 10), QPointF(60, 10), QPointF(60, 60), QPointF(10, 60), QPointF(11, 11)});
        editor.click("btnEditShelt");
        DialogAnswerer names;
        names.answerNext([](QWidget *dialog) {
            // The apostrophe has to survive both the local SQL and the post; pasted into a quoted
            // SQL string it would end that string early.
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Tom's 柜"));
            static_cast<QDialog *>(dialog)->accept();
        });
        editor.contextMenu(QPointF(200, 150), QStringLiteral("命名"));
        QTRY_COMPARE(names.pending(), 0);

        QSignalSpy saved(editor.dlg.get(), &EditDlg::regionChange);
        QSignalSpy changed(editor.dlg.get(), &EditDlg::sRoomAreaChanged);
        QSignalSpy closed(editor.dlg.get(), &EditDlg::sClose);
        editor.click("btnEditSave");
        QCOMPARE(saved.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toInt(), 31);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!editor.dlg->isVisible());
        QCOMPARE(editor.dlg->undoStack()->count(), 0);

        const QStringList rows = areaRows(31);
        // Two outlines were drawn but one row is written: the shelter does not go into room_area.
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().startsWith(QStringLiteral("Tom's 柜|0.75,0.6667;0.25,0.6667;")), qPrintable(rows.first()));

        QCOMPARE(m_service->requestCount(), 1);
        const FakeMakerService::Request post = m_service->lastRequest();
        QCOMPARE(post.command(), QStringLiteral("save_room_area"));
        bool ok = false;
        const QVariantMap sent = parse(post.formValue("data"), ok).toMap();
        QVERIFY(ok);
        QCOMPARE(sent.value("rid").toString(), QStringLiteral("31"));
        // In the post the shelter is a string of its own beside the list of regions, and therefore
        // not part of the count below.
        QVERIFY(sent.value("shelter").toString().endsWith('t'));
        QCOMPARE(sent.value("data").toList().size(), 1);
        regionSaved = sent.value("data").toList().first().toMap();
        QCOMPARE(regionSaved.value("name").toString(), QStringLiteral("Tom's 柜"));
    }

    // reopened, the editor shows the same areas
    Editor again(31);
    // The first editor is gone with its block, so what this one shows has been read back from
    // storage.
    QVERIFY(again.waitLoaded());
    EditScene *scene = again.scene();
    QCOMPARE(scene->closedPolygons().size(), 2); // the rectangle is now a region, and the shelter
    QCOMPARE(scene->closedPolygons().first().first()->name(), QStringLiteral("Tom's 柜"));
    // The colour flag tells the kinds apart after loading: the lines of a region are red, those of
    // the shelter are not.
    QVERIFY(scene->closedPolygons().first().first()->isRed());
    QVERIFY(!scene->closedPolygons().last().first()->isRed());
    const QVariantList written = again.view()->regionsForSave();
    QCOMPARE(written.size(), 1);
    // Loading and writing again must not shift an area by rounding: 0.6667 read back on a picture
    // 300 high is 200.01, and that has to come out as 0.6667 again.
    QCOMPARE(written.first().toMap().value("area"), regionSaved.value("area"));
    QCOMPARE(written.first().toMap().value("name"), regionSaved.value("name"));
}

void TestEditDlg::refusedSaveShowsMessage()
{
    VSetting().setValue("user_type", 0);
    m_service->onCommand("save_room_area", FakeMakerService::json(R"({"flag":"no","msg":"房间已锁定"})"));
    Editor editor(31); // local mode: a refusal is a refusal there too
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    editor.drag(QPointF(20, 20), QPointF(100, 100));
    QSignalSpy saved(editor.dlg.get(), &EditDlg::regionChange);
    QSignalSpy changed(editor.dlg.get(), &EditDlg::sRoomAreaChanged);
    DialogAnswerer answerer;
    answerer.acceptNext();
    editor.click("btnEditSave");
    // Nothing left pending proves that a dialog really came; the class and text below show that it
    // was the right one.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("保存出错:房间已锁定")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(areaRows(31).isEmpty()); // the local rows wait for the server's yes
}

void TestEditDlg::unansweredSaveKeepsTheDrawing_data()
{
    QTest::addColumn<bool>("timesOut");
    QTest::addColumn<QString>("shown");
    QTest::newRow("refused") << false << QStringLiteral("保存出错:房间已锁定");
    QTest::newRow("timed out") << true << QStringLiteral("保存出错:网络错误或请求超时");
}

// Until the server has taken the areas the editor stays open with its
// history and its unsaved mark, also when leaving with a save; the save can
// be tried again and goes through once, however often it is pressed.
void TestEditDlg::unansweredSaveKeepsTheDrawing()
{
    QFETCH(bool, timesOut);
    QFETCH(QString, shown);
    VSetting().setValue("user_type", 0);
    // The body matters for the refused row. In the other row the service keeps silent and the
    // command timeout ends the wait.
    FakeMakerService::Reply answer = FakeMakerService::json(R"({"flag":"no","msg":"房间已锁定"})");
    if (timesOut)
        answer.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("save_room_area", answer);
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    // only the silent save meets the short clock: the editor's own reads are
    // waited for however slow the machine
    if (timesOut)
        VNetwork::setCommandTimeout(300);
    editor.click("btnEditRect");
    editor.drag(QPointF(20, 20), QPointF(100, 100));
    const int history = editor.dlg->undoStack()->count();
    // Makes the later comparisons meaningful: if the history were 0 here, one emptied by a failed
    // save would look the same.
    QVERIFY(history > 0);
    QSignalSpy saved(editor.dlg.get(), &EditDlg::regionChange);
    QSignalSpy changed(editor.dlg.get(), &EditDlg::sRoomAreaChanged);
    QSignalSpy closed(editor.dlg.get(), &EditDlg::sClose);

    DialogAnswerer answerer;
    answerer.acceptNext();
    editor.click("btnEditSave");
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(shown), qPrintable(answerer.lastSeen().texts.join('/')));
    QVERIFY(editor.dlg->isVisible());
    QCOMPARE(editor.dlg->undoStack()->count(), history);
    // The button is off while a save runs. It has to come back after a failure, or the save could
    // not be tried again.
    QVERIFY(editor.button("btnEditSave")->isEnabled());
    QVERIFY(areaRows(31).isEmpty());

    // leaving asks again; a save on the way out that fails keeps the editor
    {
        // This one click raises two dialogs in turn: the question, answered with yes, and then the
        // failed save's warning, which the answerer queued below accepts.
        ConfirmAnswerer yes(true);
        answerer.acceptNext();
        editor.click("btnEditBack");
        QCOMPARE(yes.questions, QStringList{QStringLiteral("提示|退出前，确认保存？")});
    }
    QCOMPARE(answerer.pending(), 0);
    // One warning for the save button and one for the save on leaving.
    QCOMPARE(answerer.seen().size(), 2);
    QVERIFY2(answerer.lastSeen().texts.contains(shown), qPrintable(answerer.lastSeen().texts.join('/')));
    QVERIFY(editor.dlg->isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(editor.dlg->undoStack()->count(), history);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(areaRows(31).isEmpty());
    // Set back before the retry, whose held answer must not run into the 300 ms clock of the
    // timed-out row.
    VNetwork::setCommandTimeout(10000);

    // tried again, the server takes it: a second press meanwhile sends nothing
    const int sent = m_service->requestCount("save_room_area");
    // Both failed tries did reach the service, so a retry sent once brings the count to 3.
    QCOMPARE(sent, 2);
    FakeMakerService::Reply yes = FakeMakerService::json(R"({"flag":"yes"})");
    yes.held = true;
    m_service->onCommand("save_room_area", yes);
    bool offWhileHeld = false;
    // Runs inside the wait of the click below, while the answer is held. It notes the state of the
    // button, presses it a second time and then lets the answer go, without which the save would
    // wait until its timeout.
    m_service->whenHeld("cmd=save_room_area", this, [&] {
        offWhileHeld = !editor.button("btnEditSave")->isEnabled();
        editor.click("btnEditSave");
        m_service->release("cmd=save_room_area");
    });
    editor.click("btnEditSave");
    QVERIFY(offWhileHeld);
    QCOMPARE(m_service->requestCount("save_room_area"), sent + 1);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!editor.dlg->isVisible());
    QCOMPARE(editor.dlg->undoStack()->count(), 0);
    QCOMPARE(areaRows(31).size(), 1);
}

void TestEditDlg::saveRefusedUntilLoaded()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO room_area(rid,name,select_area) VALUES(31,'kept','0,0;1,0;1,1;t')"));
    VSetting().setValue("user_type", 0);
    // Built directly and without waiting, so that doSave is called before the event loop has had a
    // chance to bring the room in.
    EditDlg dlg("31");
    dlg.setLocalMode(true);
    QSignalSpy changed(&dlg, &EditDlg::sRoomAreaChanged);
    dlg.doSave(); // before the room has arrived
    QCOMPARE(changed.count(), 0);
    // The scene is still empty at this moment; a save that went ahead would have replaced the kept
    // row with nothing.
    QCOMPARE(areaRows(31), QStringList{"kept|0,0;1,0;1,1;t"});
    QCOMPARE(m_service->requestCount(), 0);
    // The refused save must not have disturbed the load, which still runs to its end.
    QTRY_VERIFY(dlg.isLoaded());
}

void TestEditDlg::roomWithoutItsPictureIsNotSaved()
{
    // room 33's picture is not cached and its download fails
    const QString fileUrl = QStringLiteral("files/missing33.jpg");
    // A copy left in the cache would let the load succeed without asking the service.
    QFile::remove(PhotoManager::cachePathForUrl(fileUrl));
    m_service->onPath("/api/files/", FakeMakerService::text("gone", 404));
    m_service->onCommand("save_room_area", FakeMakerService::json(R"({"flag":"yes"})"));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM room WHERE id = 33"));
    QVERIFY(query.exec("INSERT INTO room(id,name,select_area,shelter_area,bounding,file_url,pid)"
                       " VALUES(33,'dark','','0.5,0.5;0.9,0.5;0.9,0.9;t','','files/missing33.jpg',0)"));
    QVERIFY(query.exec("INSERT INTO room_area(rid,name,select_area,bounding)"
                       " VALUES(33,'kept','0.1,0.1;0.4,0.1;0.4,0.4;t','0.1,0.1;0.4,0.1;0.4,0.4;0.1,0.4;t')"));
    VSetting().setValue("user_type", 0); // a factory account posts its areas

    DialogAnswerer answerer;
    answerer.acceptNext(); // the load's failure
    answerer.acceptNext(); // the refused save
    EditDlg dlg("33");
    dlg.setLocalMode(true);
    dlg.show();
    QSignalSpy loaded(dlg.logic(), &EditLogic::setupDone);
    QSignalSpy changed(&dlg, &EditDlg::sRoomAreaChanged);
    // setupDone is sent for a load without a picture too, so it tells that the load has ended;
    // isLoaded() tells whether there is something to edit and save.
    QVERIFY(loaded.wait(10000));
    QVERIFY(m_service->requestCount() >= 1); // the picture was asked for
    QVERIFY(dlg.view()->pixmapItem()->pixmap().isNull());
    QVERIFY(!dlg.isLoaded());
    // One of the two queued answers has gone to the load's warning. The other is left for doSave,
    // so the count also shows which warning is being read.
    QTRY_COMPARE(answerer.pending(), 1);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("房间图片加载失败，无法编辑区域")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    // the stored areas are not put on a picture that is not there
    QVERIFY(dlg.view()->scene()->closedPolygons().isEmpty());

    dlg.doSave();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("房间图片加载失败，区域未保存")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(areaRows(33), QStringList{"kept|0.1,0.1;0.4,0.1;0.4,0.4;t"});
    // Regions and shelter are stored in different tables, so both are checked. The scene is empty
    // here, and a save would have overwritten both with blanks.
    QVERIFY(query.exec("SELECT shelter_area FROM room WHERE id = 33") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("0.5,0.5;0.9,0.5;0.9,0.9;t"));
    // Other requests are allowed, such as the one for the picture; just the save command must be
    // missing.
    for (const FakeMakerService::Request &request : m_service->requests())
        QVERIFY2(request.command() != QLatin1String("save_room_area"), "the areas were posted");
}

void TestEditDlg::loadingAnotherRoomEmptiesHistory()
{
    Editor editor(31);
    QVERIFY(editor.waitLoaded());
    editor.click("btnEditRect");
    editor.drag(QPointF(20, 20), QPointF(100, 100));
    editor.drag(QPointF(120, 20), QPointF(200, 100));
    editor.dlg->undo(); // one rectangle lives in the history only
    // count() includes undone steps, so it is still 2 with one of the two taken back.
    QCOMPARE(editor.dlg->undoStack()->count(), 2);

    editor.dlg->loadRoom("32");
    // Empty straight after the call, before room 32 has arrived: a step left over would still
    // refer to items of room 31.
    QCOMPARE(editor.dlg->undoStack()->count(), 0);
    QTRY_COMPARE(editor.dlg->logic()->roomId(), QStringLiteral("32"));
    QTRY_COMPARE(editor.scene()->closedPolygons().size(), 1);
    // With no history both calls do nothing. A surviving step would put a rectangle of room 31
    // onto the scene of room 32, which the last check would catch.
    editor.dlg->undo();
    editor.dlg->redo();
    QCOMPARE(editor.scene()->closedPolygons().size(), 1);
    QVERIFY(editor.scene()->rects().isEmpty());
}

VOMIX_TEST_MAIN(TestEditDlg)
#include "tst_editdlg.moc"
