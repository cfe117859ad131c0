/*
 * Checks who deletes an editor item after AddCommand has put it on a scene or taken it off. The
 * items are subclasses whose destructors add to a counter of the test, so a leak shows as a count
 * too low and a second delete as one too high. Inner blocks fix the order in which history and
 * scene are destroyed, and the counter is compared after them.
 */
#include "testmain.h"

#include "addcommand.h"
#include "editscene.h"
#include "lineitem.h"
#include "rect.h"

#include <QUndoStack>

namespace {

// Items that tell when they go.
struct CountedRect : Rect
{
    // The destructor writes through this pointer, so the counter has to outlive the item: the
    // tests declare it before the scene and the stack, which are therefore destroyed first.
    CountedRect(int *deaths)
        : Rect(QPointF(10, 10), QPointF(50, 40))
        , m_deaths(deaths)
    {
    }
    ~CountedRect() override { ++*m_deaths; }
    int *m_deaths;
};

struct CountedLine : LineItem
{
    CountedLine(const QPointF &a, const QPointF &b, int *deaths)
        : LineItem(a, b)
        , m_deaths(deaths)
    {
    }
    ~CountedLine() override { ++*m_deaths; }
    int *m_deaths;
};

} // namespace

// Who frees the editor's items: the scene those on it, the history those
// it took off, each once.
class TestAddCommand : public QObject
{
    Q_OBJECT

private slots:
    void undoneAdditionIsFreedWithItsCommand();
    void itemOnTheSceneStaysWithTheScene();
    void itemHeldTwiceIsFreedOnce();
    void undoneSideIsFreedWithItsCommand();
    void clearAndUndoKeepItemsAlive();
};

void TestAddCommand::undoneAdditionIsFreedWithItsCommand()
{
    int deaths = 0;
    EditScene scene;
    QUndoStack stack;
    auto *rect = new CountedRect(&deaths);
    auto *add = new AddCommand(&scene, AddCommand::AddRect);
    add->setRect(rect);
    // push() runs redo(), which puts the rectangle on the scene, and from here the stack owns the
    // command.
    stack.push(add);
    QCOMPARE(rect->scene(), &scene);
    stack.undo();
    QVERIFY(rect->scene() == nullptr);
    QCOMPARE(deaths, 0);
    // a new step drops the undone one, and with it the rectangle
    auto *other = new AddCommand(&scene, AddCommand::AddRect);
    other->setRect(new Rect(QPointF(0, 0), QPointF(5, 5)));
    stack.push(other);
    QCOMPARE(deaths, 1);
}

void TestAddCommand::itemOnTheSceneStaysWithTheScene()
{
    int deaths = 0;
    {
        EditScene scene;
        {
            // The stack goes first, with its step done and not undone: the rectangle is on the
            // scene and must survive the command that added it.
            QUndoStack stack;
            auto *add = new AddCommand(&scene, AddCommand::AddRect);
            add->setRect(new CountedRect(&deaths));
            stack.push(add);
        }
        QCOMPARE(deaths, 0);
        QCOMPARE(scene.rects().size(), 1);
    }
    QCOMPARE(deaths, 1);
}

void TestAddCommand::itemHeldTwiceIsFreedOnce()
{
    int deaths = 0;
    EditScene scene;
    {
        QUndoStack stack;
        auto *rect = new CountedRect(&deaths);
        auto *add = new AddCommand(&scene, AddCommand::AddRect);
        add->setRect(rect);
        stack.push(add);
        // Two commands now hold the same rectangle, and it is off the scene when the stack is
        // destroyed, so each could take it for its own to delete.
        auto *remove = new AddCommand(&scene, AddCommand::DeleteRect);
        remove->setRect(rect);
        stack.push(remove);
        QVERIFY(rect->scene() == nullptr);
        QVERIFY(scene.rects().isEmpty());
        QCOMPARE(deaths, 0);
    }
    QCOMPARE(deaths, 1);
}

void TestAddCommand::undoneSideIsFreedWithItsCommand()
{
    int deaths = 0;
    EditScene scene;
    QUndoStack stack;
    auto *first = new AddCommand(&scene, AddCommand::AddLine);
    first->setLine(new CountedLine(QPointF(0, 0), QPointF(10, 0), &deaths));
    stack.push(first);
    auto *second = new AddCommand(&scene, AddCommand::AddLine);
    second->setLine(new CountedLine(QPointF(10, 0), QPointF(10, 10), &deaths));
    stack.push(second);
    // Two sides that share the corner (10, 0) close nothing, so both count as open lines.
    QCOMPARE(scene.openLines().size(), 2);
    stack.undo();
    QCOMPARE(scene.openLines().size(), 1);
    stack.clear();
    QCOMPARE(deaths, 1); // the side off the scene; the other is the scene's
}

void TestAddCommand::clearAndUndoKeepItemsAlive()
{
    int deaths = 0;
    {
        EditScene scene;
        QUndoStack stack;
        const QList<QPointF> corners{QPointF(0, 0), QPointF(40, 0), QPointF(40, 40), QPointF(0, 40)};
        for (int i = 0; i < 4; ++i) {
            auto *side = new AddCommand(&scene, AddCommand::AddLine);
            // The index wraps at 4: the last side runs from (0, 40) back to (0, 0), and with it
            // the square closes into one polygon with one frame.
            side->setLine(new CountedLine(corners.at(i), corners.at((i + 1) % 4), &deaths));
            stack.push(side);
        }
        QCOMPARE(scene.closedPolygons().size(), 1);
        QCOMPARE(scene.frames().size(), 1);
        auto *clear = new AddCommand(&scene, AddCommand::Clear);
        // The command takes its lists while the scene still has the items; push() then empties the
        // scene, and undo needs the lists to fill it again.
        clear->setPolygons(scene.closedPolygons());
        clear->setLines(scene.openLines());
        clear->setRects(scene.rects());
        stack.push(clear);
        QVERIFY(scene.closedPolygons().isEmpty());
        QVERIFY(scene.frames().isEmpty());
        stack.undo();
        QCOMPARE(scene.closedPolygons().size(), 1);
        QCOMPARE(scene.frames().size(), 1);
        // Ends with the clear done, so the sides are off the scene. Had the test stopped after the
        // undo, they would belong to the scene and outlive the history.
        stack.redo();
        QCOMPARE(deaths, 0);
        stack.clear(); // the four sides were only in the history
        // Each side is held by the command that added it and by the clear, yet it is counted once:
        // 4, not 8.
        QCOMPARE(deaths, 4);
    }
    // The scene is gone by now as well and must not have freed the sides again.
    QCOMPARE(deaths, 4);
}

VOMIX_TEST_MAIN(TestAddCommand)
#include "tst_addcommand.moc"
