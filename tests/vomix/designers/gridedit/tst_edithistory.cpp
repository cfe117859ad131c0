/*
 * Tests EditHistory with small counted objects whose state is one number, and once with a real
 * grid bar. An edit opens an undo record, changes its targets while they append their old state to
 * it, and hands the record to push; undo and redo then bring states back through restoreState.
 * Targets are reference counted and may be held by both the test and the history, so a counter of
 * live knobs shows after each test whether they were all let go.
 */
#include "testmain.h"

#include "changelist.h"
#include "drawbase.h"
#include "edithistory.h"
#include "griddrawhorgrid.h"
#include "gridstyle.h"

#include <QVariantMap>

namespace {

// Raised and lowered by Knob's constructor and destructor; cleanup expects 0, so a reference that
// is never released fails the test that caused it.
int s_liveKnobs = 0;

// The smallest change target: one number, recorded under "value".
class Knob : public DrawBase
{
public:
    Knob() { ++s_liveKnobs; }
    ~Knob() override { --s_liveKnobs; }

    void restoreState(const QVariant &state) override { value = state.toMap().value("value").toInt(); }
    void recordInverse(const QVariant &) override
    {
        // Records the value held now, before a restore overwrites it, so that the step can be
        // taken the other way. The state passed in is not needed for that.
        appendChange(pendingUndoRecord(), this, QVariantMap{{"value", value}});
    }
    void set(int v)
    {
        // The old value has to be appended before the new one is assigned; otherwise undo would
        // restore the value already shown. Without an open record the knob changes and nothing is
        // recorded.
        if (pendingUndoRecord())
            appendChange(pendingUndoRecord(), this, QVariantMap{{"value", value}});
        value = v;
    }

    int value = 0;
};

// One editing action: every knob takes its new value inside one record.
void act(EditHistory &history, const QList<QPair<Knob *, int>> &changes)
{
    // A failing QVERIFY leaves only this helper, and no record is pushed in that case.
    QVERIFY(beginUndoRecord());
    for (const auto &change : changes)
        change.first->set(change.second);
    // The record passes from the pending slot to the history; nothing here keeps or deletes it
    // afterwards.
    history.push(takeUndoRecord());
}

// Knobs held by the test the way a canvas holds its items.
struct Knobs
{
    // The knobs already exist when this body runs, as member initialisers come first. Tests
    // declare Knobs before a local history, so the history is destroyed first and drops its
    // references while these still hold.
    Knobs()
    {
        a->addRef();
        b->addRef();
    }
    ~Knobs()
    {
        a->release();
        b->release();
    }
    Knob *a = new Knob;
    Knob *b = new Knob;
};

} // namespace

// Undo and redo of the grid-bar editor: the 20-step limit, the absorbed
// push, an edit after an undo, and undo/redo across steps that change
// different objects.
class TestEditHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keepsTheNewestTwentySteps();
    void pushAfterTwoUndosDropsTheUndoneSteps();
    void everyPressChangesWhatIsShown_data();
    void everyPressChangesWhatIsShown();
    void editAfterAnUndoKeepsTwentyUndos();
    void undoWithoutStepsAndRedoAfterPushDoNothing();
    void redoBringsBackEveryUndoneStep();
    void nothingLeftToUndoIsNotOffered();
    void pushAfterUndoAndRedoBackIsAbsorbed();
    void absorbedPushOfAnotherObjectCanBeUndone();
    void emptyPushChangesNothing();
    void clearStartsAfresh();
    void mirroredBarComesBackAndGoesAgain();
    void targetsAreReleasedOnce();
};

void TestEditHistory::init()
{
    GridStyle::resetSharedState();
    // Starts from 0 even if an earlier test leaked, so one leak does not fail the tests after it.
    s_liveKnobs = 0;
}

void TestEditHistory::cleanup()
{
    // A test that stopped halfway may leave a record open, so it is dropped before the knobs are
    // counted.
    discardUndoRecord();
    QCOMPARE(s_liveKnobs, 0);
}

void TestEditHistory::keepsTheNewestTwentySteps()
{
    Knobs knobs;
    EditHistory history;
    for (int i = 1; i <= 25; ++i)
        act(history, {{knobs.a, i}});
    QCOMPARE(history.count(), 20);
    int undos = 0;
    // The limit of 30 ends the loop even if canUndo never turns false.
    while (history.canUndo() && undos < 30) {
        history.undo();
        ++undos;
    }
    QCOMPARE(undos, 20);
    // The 25 edits recorded the old values 0 to 24. The five oldest, 0 to 4, were dropped, so the
    // last undo restores 5.
    QCOMPARE(knobs.a->value, 5);
}

void TestEditHistory::pushAfterTwoUndosDropsTheUndoneSteps()
{
    Knobs knobs;
    EditHistory history;
    act(history, {{knobs.a, 1}});
    act(history, {{knobs.a, 2}});
    act(history, {{knobs.a, 3}});
    history.undo();
    history.undo();
    QCOMPARE(knobs.a->value, 1);
    act(history, {{knobs.a, 10}});
    QVERIFY(!history.canRedo());
    // the step before 1 and the step before 10: nothing else is left
    QCOMPARE(history.count(), 2);
    history.undo();
    QCOMPARE(knobs.a->value, 1);
    history.undo();
    QCOMPARE(knobs.a->value, 0);
    QVERIFY(!history.canUndo());
    // The two redos go from 0 to 1 and then to 10; the undone values 2 and 3 do not come back.
    history.redo();
    history.redo();
    QCOMPARE(knobs.a->value, 10);
}

void TestEditHistory::everyPressChangesWhatIsShown_data()
{
    // Numbers are edits of one knob to that value, "u" an undo, "r" a redo;
    // `shown` is the value after each of them.
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QList<int>>("shown");
    // Traced: edits give 1 and 2, undo shows 1, the edit gives 10, two undos show 1 and 0, and two
    // redos show 1 and 10.
    QTest::newRow("edit after an undo") << "1 2 u 10 u u r r" << QList<int>{1, 2, 1, 10, 1, 0, 1, 10};
    QTest::newRow("edit after two undos") << "1 2 3 u u 10 u u r r" << QList<int>{1, 2, 3, 2, 1, 10, 1, 0, 1, 10};
    QTest::newRow("edit after undoing all") << "1 u 5 u r" << QList<int>{1, 0, 5, 0, 5};
    QTest::newRow("edits between undos") << "1 2 u 3 u 4 u u" << QList<int>{1, 2, 1, 3, 1, 4, 1, 0};
    QTest::newRow("undo, redo, then an edit") << "1 2 u r 3 u u u" << QList<int>{1, 2, 1, 2, 3, 2, 1, 0};
}

void TestEditHistory::everyPressChangesWhatIsShown()
{
    QFETCH(QString, presses);
    QFETCH(QList<int>, shown);
    Knobs knobs;
    EditHistory history;
    QList<int> seen;
    for (const QString &press : presses.split(' ')) {
        // Kept so that an undo or redo that is offered but shows no difference fails at that
        // press, not only in the final comparison.
        const int before = knobs.a->value;
        if (press == QLatin1String("u")) {
            QVERIFY2(history.canUndo(), qPrintable(press));
            history.undo();
            QVERIFY2(knobs.a->value != before, "an undo that shows the same state");
        } else if (press == QLatin1String("r")) {
            QVERIFY(history.canRedo());
            history.redo();
            QVERIFY2(knobs.a->value != before, "a redo that shows the same state");
        } else {
            act(history, {{knobs.a, press.toInt()}});
        }
        seen << knobs.a->value;
    }
    QCOMPARE(seen, shown);
    // the last state undone is the first one: nothing more is offered
    while (history.canUndo())
        history.undo();
    QCOMPARE(knobs.a->value, 0);
}

void TestEditHistory::editAfterAnUndoKeepsTwentyUndos()
{
    Knobs knobs;
    EditHistory history;
    for (int i = 1; i <= 20; ++i)
        act(history, {{knobs.a, i}});
    // One of the 20 steps is undone here, so the next edit takes its place at the limit and the
    // oldest step is not pushed out.
    history.undo();
    QCOMPARE(knobs.a->value, 19);
    act(history, {{knobs.a, 100}});
    QList<int> shown;
    while (history.canUndo() && shown.size() < 30) {
        history.undo();
        shown << knobs.a->value;
    }
    // 100 back to 19, then every earlier state down to the first
    QList<int> expected;
    for (int i = 19; i >= 0; --i)
        expected << i;
    QCOMPARE(shown, expected);
}

void TestEditHistory::undoWithoutStepsAndRedoAfterPushDoNothing()
{
    Knobs knobs;
    EditHistory history;
    QVERIFY(!history.canUndo());
    // Undo on an empty history does nothing, and neither does redo straight after a push.
    history.undo();
    QCOMPARE(history.count(), 0);
    act(history, {{knobs.a, 4}});
    QVERIFY(!history.canRedo());
    history.redo();
    QCOMPARE(knobs.a->value, 4);
}

void TestEditHistory::redoBringsBackEveryUndoneStep()
{
    Knobs knobs;
    EditHistory history;
    act(history, {{knobs.a, 1}});
    act(history, {{knobs.b, 1}});
    history.undo();
    history.undo();
    QCOMPARE(knobs.a->value, 0);
    QCOMPARE(knobs.b->value, 0);
    // Steps come back in the order they were made, the reverse of the undos: first the change of
    // a, then that of b.
    history.redo();
    QCOMPARE(knobs.a->value, 1);
    QCOMPARE(knobs.b->value, 0);
    history.redo();
    QCOMPARE(knobs.a->value, 1);
    QCOMPARE(knobs.b->value, 1);
    QVERIFY(!history.canRedo());
    // and down again
    history.undo();
    history.undo();
    QCOMPARE(knobs.a->value, 0);
    QCOMPARE(knobs.b->value, 0);
}

void TestEditHistory::nothingLeftToUndoIsNotOffered()
{
    Knobs knobs;
    EditHistory history;
    act(history, {{knobs.a, 1}});
    QVERIFY(history.canUndo());
    history.undo();
    QCOMPARE(knobs.a->value, 0);
    QVERIFY(!history.canUndo());
    QVERIFY(history.canRedo());
}

void TestEditHistory::pushAfterUndoAndRedoBackIsAbsorbed()
{
    Knobs knobs;
    EditHistory history;
    act(history, {{knobs.a, 1}});
    act(history, {{knobs.a, 2}});
    history.undo();
    history.redo();
    // Undo and redo leave the history in a state where the next push does not raise count(). The
    // step still counts for undo: from 3 the undos show 2 and then 1.
    const int steps = history.count();
    act(history, {{knobs.a, 3}});
    QCOMPARE(history.count(), steps);
    history.undo();
    QCOMPARE(knobs.a->value, 2);
    history.undo();
    QCOMPARE(knobs.a->value, 1);
    history.redo();
    history.redo();
    QCOMPARE(knobs.a->value, 3);
}

void TestEditHistory::absorbedPushOfAnotherObjectCanBeUndone()
{
    Knobs knobs;
    EditHistory history;
    act(history, {{knobs.a, 1}});
    act(history, {{knobs.b, 1}});
    history.undo();
    history.redo();
    act(history, {{knobs.a, 7}});
    // Not raising the count must not merge the new change of a with the older one of b. Three
    // undos take back a from 7 to 1, then b, then a from 1 to 0.
    history.undo();
    QCOMPARE(knobs.a->value, 1);
    QCOMPARE(knobs.b->value, 1);
    history.undo();
    QCOMPARE(knobs.b->value, 0);
    history.undo();
    QCOMPARE(knobs.a->value, 0);
}

void TestEditHistory::emptyPushChangesNothing()
{
    Knobs knobs;
    EditHistory history;
    // A record without entries would give an undo step that changes nothing, so it is not kept.
    history.push(new ChangeList);
    QCOMPARE(history.count(), 0);
    QVERIFY(!history.canUndo());

    act(history, {{knobs.a, 1}});
    history.undo();
    history.redo();
    const int steps = history.count();
    history.push(new ChangeList);
    // still waiting to absorb the next action
    act(history, {{knobs.a, 2}});
    QCOMPARE(history.count(), steps);
    history.undo();
    QCOMPARE(knobs.a->value, 1);
}

void TestEditHistory::clearStartsAfresh()
{
    Knobs knobs;
    EditHistory history;
    act(history, {{knobs.a, 1}});
    // Leaves one step to redo, so that clear has to drop that side too.
    history.undo();
    history.clear();
    QVERIFY(!history.canUndo());
    QVERIFY(!history.canRedo());
    act(history, {{knobs.a, 5}});
    QCOMPARE(history.count(), 1);
    QVERIFY(history.canUndo());
    history.undo();
    QCOMPARE(knobs.a->value, 0);
}

void TestEditHistory::mirroredBarComesBackAndGoesAgain()
{
    auto *bar = new GridDrawHorGrid;
    bar->addRef();
    // Mirroring takes x to 1 - x, so 0.1 becomes 0.9 and 0.6 becomes 0.4. The points also change
    // places so that the left one stays first, and the line ends swap with them, from 2 and 0 to 0
    // and 2.
    bar->setPoints({QPointF(0.1, 0.5), QPointF(0.6, 0.5)});
    bar->setLineEnds(2, 0);
    const QList<QPointF> before = bar->points();
    EditHistory history;
    QVERIFY(beginUndoRecord());
    bar->mirrorHorizontal(QRectF(0, 0, 1, 1));
    history.push(takeUndoRecord());
    const QList<QPointF> mirrored = bar->points();
    // The size is checked before at() is used, which needs an index inside the list.
    QCOMPARE(mirrored.size(), 2);
    QVERIFY(qAbs(mirrored.at(0).x() - 0.4) < 1e-9);
    QVERIFY(qAbs(mirrored.at(1).x() - 0.9) < 1e-9);
    QCOMPARE(bar->lineEnd1(), 0);
    QCOMPARE(bar->lineEnd2(), 2);

    history.undo();
    QCOMPARE(bar->points().size(), 2);
    for (int i = 0; i < 2; ++i)
        QVERIFY(qAbs(bar->points().at(i).x() - before.at(i).x()) < 1e-6);
    QCOMPARE(bar->lineEnd1(), 2);
    QCOMPARE(bar->lineEnd2(), 0);

    history.redo();
    for (int i = 0; i < 2; ++i)
        QVERIFY(qAbs(bar->points().at(i).x() - mirrored.at(i).x()) < 1e-6);
    QCOMPARE(bar->lineEnd1(), 0);
    QCOMPARE(bar->lineEnd2(), 2);
    // Clearing drops the history's references, so the count of 1 left is the one taken by addRef
    // above, and the release below is the last.
    history.clear();
    QCOMPARE(bar->refCount(), 1);
    bar->release();
}

void TestEditHistory::targetsAreReleasedOnce()
{
    // Made on the heap so that it can outlive the knobs' other holder, the reverse of the order in
    // the tests above.
    auto *history = new EditHistory;
    {
        Knobs knobs;
        act(*history, {{knobs.a, 1}, {knobs.b, 1}});
        act(*history, {{knobs.b, 2}});
        history->undo();
        history->undo();
        // Leaves one step to undo and one to redo, so references on both sides are covered when
        // the history is deleted.
        history->redo();
        QVERIFY(knobs.a->refCount() > 1);
    }
    // the history holds the last references
    QCOMPARE(s_liveKnobs, 2);
    delete history;
    QCOMPARE(s_liveKnobs, 0);
}

VOMIX_TEST_MAIN(TestEditHistory)
#include "tst_edithistory.moc"
