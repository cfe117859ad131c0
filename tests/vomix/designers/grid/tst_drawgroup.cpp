/*
 * Checks lists of grid items: lining them up, spacing them, changing which is painted over which,
 * writing them out frame by frame and taking list changes back. Positions are fractions of the
 * canvas. Items are made without a reference and are kept by the list they are added to, so the
 * tests delete only the new items that a call hands back. Changes to a list are recorded between
 * beginUndoRecord() and takeUndoRecord().
 */
#include "testmain.h"

#include "changelist.h"
#include "drawselector.h"
#include "drawviewer.h"
#include "edithistory.h"
#include "griddrawgroup.h"
#include "griddrawhorgrid.h"
#include "griddrawrect.h"
#include "gridstyle.h"

namespace {

// The item comes back with no reference, so it has to go to a list or be held with addRef().
// typeEx 1 is a plain pane, 7 a group frame.
GridDraw *box(double left, double top, double width, double height, int typeEx = 1)
{
    GridDraw *item = createItem(typeEx);
    item->appendCorners(QRectF(left, top, width, height));
    return item;
}

double left(const GridDraw *item)
{
    return item->boundingRect().left();
}

} // namespace

// Item groups: alignment, even spacing, paint order, the style's item list
// and the canvas list recorded for undo.
class TestDrawGroup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void alignNeedsTwoItems();
    void evenSpacingKeepsTheOldOrder();
    void paintOrderMoves();
    void framesWithOneLeftEdgeAreBothWritten();
    void gridListWritesItemsRelativeToTheirFrame();
    void restoredCanvasListIsTheExactEarlierOrder();
    void canvasListRecordsOnlyChanges();
    void mirroredCopiesAndLockedFrames();
};

void TestDrawGroup::init()
{
    GridStyle::resetSharedState();
}

void TestDrawGroup::cleanup()
{
    // A test that fails between beginUndoRecord() and takeUndoRecord() leaves its record open;
    // without this the next test would start with it.
    discardUndoRecord();
}

void TestDrawGroup::alignNeedsTwoItems()
{
    DrawGroup group;
    group.add(box(0.2, 0.1, 0.1, 0.1));
    QVERIFY(!group.alignLeft());
    QVERIFY(!group.alignBottom());
    QCOMPARE(left(group.first()), 0.2);
    group.add(box(0.5, 0.4, 0.2, 0.1));
    QVERIFY(group.alignLeft());
    QCOMPARE(left(group.items().at(0)), 0.2);
    QVERIFY(qAbs(left(group.items().at(1)) - 0.2) < 1e-12);
    QVERIFY(group.alignRight());
    // The right edges stood at 0.3 and 0.4. Ending at 0.3 shows that the first item sets the line,
    // not the outermost edge.
    QVERIFY(qAbs(group.items().at(1)->boundingRect().right() - 0.3) < 1e-12);
    QCOMPARE(left(group.items().at(0)), 0.2);
}

void TestDrawGroup::evenSpacingKeepsTheOldOrder()
{
    DrawSelector selection;
    GridDraw *a = box(0.1, 0.1, 0.1, 0.1);
    GridDraw *b = box(0.5, 0.1, 0.1, 0.1);
    GridDraw *c = box(0.3, 0.1, 0.1, 0.1);
    selection.addList({a, b});
    QVERIFY(!selection.sameHorSpace());
    selection.add(c);
    // c was added last but lies between the others. Taken by position, both gaps are already 0.1
    // and nothing moves; taken in list order, the items would change places.
    QVERIFY(selection.sameHorSpace());
    QVERIFY(qAbs(left(a) - 0.1) < 1e-9);
    QVERIFY(qAbs(left(c) - 0.3) < 1e-9);
    QVERIFY(qAbs(left(b) - 0.5) < 1e-9);

    // packed together: the gap closes up evenly
    DrawGroup tight;
    GridDraw *d = box(0.0, 0.0, 0.1, 0.1);
    GridDraw *e = box(0.5, 0.2, 0.1, 0.2);
    GridDraw *f = box(0.1, 0.9, 0.1, 0.1);
    tight.addList({d, e, f});
    // The outer two stay. The span of 1.0 less the heights 0.1, 0.2 and 0.1 leaves 0.6, so two
    // gaps of 0.3, and e starts at 0.1 + 0.3 = 0.4.
    QVERIFY(tight.sameVerSpace());
    QVERIFY(qAbs(d->boundingRect().top() - 0.0) < 1e-9);
    QVERIFY(qAbs(e->boundingRect().top() - 0.4) < 1e-9);
    QVERIFY(qAbs(f->boundingRect().top() - 0.9) < 1e-9);
}

void TestDrawGroup::paintOrderMoves()
{
    DrawViewer viewer;
    GridDraw *a = box(0.1, 0.1, 0.1, 0.1);
    GridDraw *s1 = box(0.2, 0.1, 0.1, 0.1);
    GridDraw *s2 = box(0.3, 0.1, 0.1, 0.1);
    GridDraw *b = box(0.4, 0.1, 0.1, 0.1);
    viewer.addList({a, s1, s2, b});
    // Both go below a and keep their own order. Done one at a time, s1 has to go first: s2 first
    // would only swap the pair and swap it back.
    viewer.moveDown({s1, s2});
    QCOMPARE(viewer.items(), (QList<GridDraw *>{s1, s2, a, b}));
    viewer.moveUp({b});
    QCOMPARE(viewer.items(), (QList<GridDraw *>{s1, s2, a, b}));
    // The end of the list is the top. Moved items take the order of the argument, not the one they
    // had, and the same holds at the bottom.
    viewer.moveToTop({s2, s1});
    QCOMPARE(viewer.items(), (QList<GridDraw *>{a, b, s2, s1}));
    viewer.moveToBottom({s1, b});
    QCOMPARE(viewer.items(), (QList<GridDraw *>{s1, b, a, s2}));
}

void TestDrawGroup::framesWithOneLeftEdgeAreBothWritten()
{
    DrawViewer viewer;
    GridDraw *upper = box(0.1, 0.0, 0.4, 0.4, 7);
    GridDraw *lower = box(0.1, 0.5, 0.4, 0.4, 7);
    GridDraw *inUpper = box(0.2, 0.1, 0.1, 0.1);
    GridDraw *inLower = box(0.2, 0.6, 0.1, 0.1);
    viewer.addList({upper, lower, inUpper, inLower});
    QVariantList list;
    // Writes a frame and then its items under one groupIndex. Both frames start at 0.1, so the
    // left edge alone cannot tell them apart.
    viewer.toGridList(list);
    QCOMPARE(list.size(), 4);
    QCOMPARE(list.at(0).toMap().value("typeEx").toInt(), 7);
    QCOMPARE(list.at(0).toMap().value("groupIndex").toInt(), 0);
    QCOMPARE(list.at(1).toMap().value("groupIndex").toInt(), 0);
    QCOMPARE(list.at(2).toMap().value("typeEx").toInt(), 7);
    QCOMPARE(list.at(2).toMap().value("groupIndex").toInt(), 1);
    QCOMPARE(list.at(3).toMap().value("groupIndex").toInt(), 1);
    // the style read back keeps both groups
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "9"}, {"gridList", list}}));
    QCOMPARE(style.groups.keys(), (QList<int>{0, 1}));

    DrawViewer noFrame;
    noFrame.add(box(0.2, 0.1, 0.1, 0.1));
    QVariantList none;
    noFrame.toGridList(none);
    QVERIFY(none.isEmpty());
}

void TestDrawGroup::gridListWritesItemsRelativeToTheirFrame()
{
    DrawViewer viewer;
    GridDraw *right = box(0.5, 0.0, 0.5, 1.0, 7);
    GridDraw *leftFrame = box(0.0, 0.0, 0.5, 1.0, 7);
    auto *bar = new GridDrawHorGrid;
    // Within the right frame, x 0.6 becomes (0.6 - 0.5) / 0.5 = 0.2 and 1.0 stays 1.0. The frame
    // is as high as the canvas, so the width stays 0.02.
    bar->setPoints({QPointF(0.6, 0.5), QPointF(1.0, 0.5)});
    bar->setGridWidth(0.02);
    GridDraw *outside = box(1.2, 0.1, 0.1, 0.1);
    // The right frame is added first but gets groupIndex 1. The last item starts at 1.2, in
    // neither frame, and is left out.
    viewer.addList({right, leftFrame, bar, outside});
    QVariantList list;
    viewer.toGridList(list);
    // frames in the order of their left edges; the bar only in its frame
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).toMap().value("object"), leftFrame->snapshotMap().value("object"));
    const QVariantMap barMap = list.at(2).toMap();
    QCOMPARE(barMap.value("groupIndex").toInt(), 1);
    QCOMPARE(barMap.value("select_area").toString(), QString("0.200000,0.500000;1.000000,0.500000;t"));
    QVERIFY(qAbs(barMap.value("gridWidth").toDouble() - 0.02) < 1e-12);

    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "3"}, {"gridList", list}}));
    // Turns the frame's fractions back into canvas fractions. The new items have no reference yet,
    // so the test deletes them.
    const QList<GridDraw *> canvas = style.toCanvasItems();
    QCOMPARE(canvas.size(), 3);
    QCOMPARE(canvas.at(2)->typeEx(), 8);
    QCOMPARE(canvas.at(2)->points(), bar->points());
    for (GridDraw *item : canvas)
        QCOMPARE(item->refCount(), 0);
    qDeleteAll(canvas);
}

void TestDrawGroup::restoredCanvasListIsTheExactEarlierOrder()
{
    auto *viewer = new DrawViewer;
    viewer->addRef();
    GridDraw *a = box(0.1, 0.1, 0.1, 0.1);
    GridDraw *b = box(0.2, 0.1, 0.1, 0.1);
    GridDraw *c = box(0.3, 0.1, 0.1, 0.1);
    GridDraw *d = box(0.4, 0.1, 0.1, 0.1);
    viewer->addList({a, b, c});
    EditHistory history;
    // The list goes from a b c to a c, then a c d, then c a d. Putting b back between a and c
    // takes the whole earlier order, not just the item.
    QVERIFY(beginUndoRecord());
    QVERIFY(viewer->remove(b));
    viewer->add(d);
    viewer->moveToBottom({c});
    history.push(takeUndoRecord());
    QCOMPARE(viewer->items(), (QList<GridDraw *>{c, a, d}));
    // only the record keeps the removed item
    QCOMPARE(b->refCount(), 1);

    history.undo();
    QCOMPARE(viewer->items(), (QList<GridDraw *>{a, b, c}));
    history.redo();
    QCOMPARE(viewer->items(), (QList<GridDraw *>{c, a, d}));
    history.undo();
    QCOMPARE(viewer->items(), (QList<GridDraw *>{a, b, c}));
    // After the undo d is held by the history alone and goes with it; a, b and c keep only the
    // list's reference.
    history.clear();
    for (GridDraw *item : {a, b, c})
        QCOMPARE(item->refCount(), 1);
    QCOMPARE(viewer->refCount(), 1);
    viewer->release();
}

void TestDrawGroup::canvasListRecordsOnlyChanges()
{
    DrawViewer viewer;
    GridDraw *a = box(0.1, 0.1, 0.1, 0.1);
    GridDraw *absent = box(0.3, 0.1, 0.1, 0.1);
    absent->addRef();
    // The list lives on the stack. With this extra reference, a record that lets go of it cannot
    // bring the count to zero.
    viewer.addRef();
    QVERIFY(beginUndoRecord());
    viewer.clear();
    QVERIFY(!viewer.remove(absent));
    ChangeList *record = takeUndoRecord();
    QVERIFY(record->isEmpty());
    delete record;

    viewer.add(a);
    QVERIFY(beginUndoRecord());
    // Adding an item twice keeps it in the list once, yet counts as one recorded change.
    viewer.add(a);
    record = takeUndoRecord();
    QCOMPARE(viewer.items(), QList<GridDraw *>{a});
    QCOMPARE(record->size(), 1);
    // one reference of the list, one of the recorded state
    QCOMPARE(a->refCount(), 2);
    delete record;
    QCOMPARE(a->refCount(), 1);
    absent->release();
}

void TestDrawGroup::mirroredCopiesAndLockedFrames()
{
    DrawViewer viewer;
    GridDraw *frame = box(0.0, 0.0, 0.5, 0.5, 7);
    GridDraw *pane = box(0.1, 0.1, 0.1, 0.1);
    GridDraw *far = box(0.8, 0.8, 0.1, 0.1);
    viewer.addList({frame, pane, far});
    // Mirrors about the middle of the area, x = 0.25: the pane from 0.1 to 0.2 lands at 0.3 to
    // 0.4. The item at 0.8 lies outside and is not copied. The copies are not in the list, so the
    // test deletes them.
    const QList<GridDraw *> copies = viewer.copyHor(QRectF(0, 0, 0.5, 0.5));
    QCOMPARE(copies.size(), 2);
    QVERIFY(qAbs(left(copies.at(0)) - 0.3) < 1e-9);
    qDeleteAll(copies);
    viewer.mirrorHor(QRectF(0, 0, 0.5, 0.5));
    QVERIFY(qAbs(left(pane) - 0.3) < 1e-9);
    QVERIFY(qAbs(left(far) - 0.8) < 1e-9);

    viewer.setGroupsLocked(true);
    QCOMPARE(frame->hitTest(QRect(0, 0, 100, 100), QPoint(25, 25)), 0);
    // a locked frame is still found by the group's frame test, and stays locked
    QCOMPARE(viewer.groupFrameHit(QRect(0, 0, 100, 100), QPoint(25, 25)), QRectF(0, 0, 0.5, 0.5));
    QCOMPARE(frame->hitTest(QRect(0, 0, 100, 100), QPoint(25, 25)), 0);
    QCOMPARE(viewer.groupFrameAt(QPointF(0.9, 0.9)), QRectF(0, 0, 0, 0));
    QList<int> codes;
    // 5 is the unlock command; an unlocked frame offers 4 instead.
    viewer.collectActions(codes);
    QCOMPARE(codes, QList<int>{5});
}

VOMIX_TEST_MAIN(TestDrawGroup)
#include "tst_drawgroup.moc"
