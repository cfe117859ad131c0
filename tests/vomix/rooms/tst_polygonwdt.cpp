/*
 * Operates the tiling dialog as a user would, with keys and clicks on its named controls, and
 * checks three results: the signals for a live preview, the row in room_area and the post to the
 * server. The run begins with a local fake service, a database of its own and the table schema;
 * init then empties the room_area table, drops recorded requests and sets the user type to 1,
 * which stores locally only. Tests of the server side switch to type 0 before pressing OK. In
 * signals and list positions counts start at 0, while setAreaValues, the table and the post use
 * the real number.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "polygonwdt.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The tiling dialog of a room area: live signals, patterns, saving.
class TestPolygonWdt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void editionNamesBlocks_data();
    void editionNamesBlocks();
    void patternsFollowTheCount_data();
    void patternsFollowTheCount();
    void noOverlapSendsMinusOne();
    void verticalCountHidesPatterns();
    void valuesSetTheControls();
    void secondSetAreaValuesConnectsOnce();
    void savesInsertThenUpdate();
    void factoryPostsDoorCount();
    void noSaveOnlyCloses();
    void refusalShownAfterModalDialogClosed();

private:
    // The controls are looked up by object name, so renaming one in the dialog makes this return
    // null.
    static QComboBox *box(PolygonWdt &dialog, const char *name) { return dialog.findChild<QComboBox *>(name); }
    static QCheckBox *check(PolygonWdt &dialog, const char *name) { return dialog.findChild<QCheckBox *>(name); }
    static void choose(QComboBox *combo, int index);
    // The stored area rows as text, for comparing a whole row at once.
    static QStringList rows();

    // Child of the test object, which deletes it; shared by all tests and cleared in init.
    FakeMakerService *m_service = nullptr;
};

void TestPolygonWdt::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Session, server address and database name are set before a dialog is opened, so that saving
    // reaches the fake service and the test's own database.
    VSetting().setValue("session_id", "sess-tiling");
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
    VDataBase::getInstance()->setName("tiling");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestPolygonWdt::init()
{
    // Replies go as well as requests: a refusal set up by one test must not answer the post of
    // another.
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting().setValue("user_type", 1);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM room_area"));
}

// As a user picks an entry: the keyboard walks the list, each step activates.
void TestPolygonWdt::choose(QComboBox *combo, int index)
{
    combo->setFocus();
    // The steps matter: a pick of 6 leaves from 2 passes through 3, 4 and 5 and emits for each, so
    // callers look at the last signal. The index must exist in the list, as the key does nothing
    // at the end and the loop would not finish.
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

QStringList TestPolygonWdt::rows()
{
    QStringList result;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The order of these columns is the order of the parts between the bars in the expected
    // strings; change both together.
    query.exec("SELECT rid, select_area, door_count, door_hstype, door_vcount, door_vstype, light, overlap, "
               "turn_over, vmirror FROM room_area ORDER BY id");
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < 10; ++i)
            values << query.value(i).toString();
        result << values.join('|');
    }
    return result;
}

void TestPolygonWdt::editionNamesBlocks_data()
{
    QTest::addColumn<bool>("blocks");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("leaves") << false << QStringList{"水平扇数", "垂直扇数", "扇数设置"};
    QTest::newRow("blocks") << true << QStringList{"水平块数", "垂直块数", "块数设置"};
}

void TestPolygonWdt::editionNamesBlocks()
{
    QFETCH(bool, blocks);
    QFETCH(QStringList, texts);
    // The labels are chosen while the dialog is built, so the flag is needed for the constructor
    // only. It is put back before the checks, since a failing one leaves the test at once.
    EditionConfig::instance()->setFlag(EditionConfig::Prevala, blocks);
    PolygonWdt dialog(3);
    EditionConfig::instance()->setFlag(EditionConfig::Prevala, false);
    QCOMPARE(dialog.findChild<QLabel *>("lbNumber")->text(), texts.at(0));
    QCOMPARE(dialog.findChild<QLabel *>("label_2")->text(), texts.at(1));
    QCOMPARE(dialog.findChild<QLabel *>("lblTitle")->text(), texts.at(2));
    // The window title does not follow the edition, unlike the label lblTitle inside the dialog.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("扇数设置"));
}

void TestPolygonWdt::patternsFollowTheCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("patterns");
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 2;
    // Three leaves offer the most patterns, 8; two, four and five offer 2, and one leaf or six and
    // more offer none.
    QTest::newRow("3") << 3 << 8;
    QTest::newRow("4") << 4 << 2;
    QTest::newRow("5") << 5 << 2;
    QTest::newRow("6") << 6 << 0;
    QTest::newRow("20") << 20 << 0;
}

void TestPolygonWdt::patternsFollowTheCount()
{
    QFETCH(int, count);
    QFETCH(int, patterns);
    PolygonWdt dialog(3);
    dialog.setAreaValues(2, 0, 0, 1, 0, 0, 0);
    dialog.show();
    QSignalSpy counts(&dialog, &PolygonWdt::hNumberChange);
    QSignalSpy repeats(&dialog, &PolygonWdt::repeatChange);
    choose(box(dialog, "cbxCount"), count - 1); // from 2 leaves
    QComboBox *repeat = box(dialog, "cbxRepeat");
    QCOMPARE(repeat->count(), patterns);
    QCOMPARE(repeat->isVisible(), patterns > 0);
    // The dialog already stands at 2, so picking 2 presses no key and no count signal is due.
    if (count != 2) {
        QVERIFY(!counts.isEmpty());
        QCOMPARE(counts.last().first().toInt(), count - 1);
    }
    // Without patterns the opener must be told -1, or it would go on drawing the overlap of the
    // former count.
    if (patterns == 0) {
        QVERIFY(!repeats.isEmpty());
        QCOMPARE(repeats.last().first().toInt(), -1);
    } else {
        QCOMPARE(repeat->currentIndex(), 0);
        QVERIFY(!repeat->itemIcon(0).isNull());
    }
}

void TestPolygonWdt::noOverlapSendsMinusOne()
{
    PolygonWdt dialog(3);
    dialog.setSelectArea("0,0;1,0;1,1;t");
    dialog.setAreaValues(3, 4, 0, 1, 0, 0, 0);
    dialog.show();
    QCOMPARE(box(dialog, "cbxRepeat")->count(), 8);
    QCOMPARE(box(dialog, "cbxRepeat")->currentIndex(), 4);
    QSignalSpy repeats(&dialog, &PolygonWdt::repeatChange);
    QSignalSpy groups(&dialog, &PolygonWdt::sByGroup);
    QCheckBox *group = check(dialog, "ckbGroup");
    // Clicks on the box at the left edge. The middle of a wide check box can lie beyond its text,
    // where a click has no effect.
    QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(8, group->height() / 2));
    QCOMPARE(groups.count(), 1);
    // The signal carries the Qt check state, where 2 means checked.
    QCOMPARE(groups.first().first().toInt(), 2);
    QCOMPARE(repeats.count(), 1);
    QCOMPARE(repeats.first().first().toInt(), -1);
    QVERIFY(!box(dialog, "cbxRepeat")->isVisible());

    // saved as -1 while checked
    QTest::mouseClick(dialog.findChild<Button *>("lblOk"), Qt::LeftButton);
    // The overlap column holds -1 in place of pattern 4, which was chosen before the box was
    // checked.
    QVERIFY(rows().first().contains("|-1|"));

    QTest::mouseClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(8, group->height() / 2));
    // Unchecking fills the list again and starts at pattern 0; the earlier choice of 4 is not
    // brought back. OK has closed the dialog by now, so the number of entries is checked and not
    // the visibility.
    QCOMPARE(box(dialog, "cbxRepeat")->count(), 8);
    QCOMPARE(repeats.last().first().toInt(), 0);
}

void TestPolygonWdt::verticalCountHidesPatterns()
{
    PolygonWdt dialog(3);
    dialog.setAreaValues(2, 1, 0, 1, 0, 0, 0);
    dialog.show();
    QSignalSpy vertical(&dialog, &PolygonWdt::vNumberChange);
    // Entry 2 means three rows. Patterns are for a single row only, so the list is hidden but
    // keeps its two entries for the way back.
    choose(box(dialog, "cbxVCount"), 2);
    QCOMPARE(vertical.last().first().toInt(), 2);
    QVERIFY(!box(dialog, "cbxRepeat")->isVisible());
    QCOMPARE(box(dialog, "cbxRepeat")->count(), 2);
    // a new horizontal count refills but keeps the list hidden
    choose(box(dialog, "cbxCount"), 2);
    QCOMPARE(box(dialog, "cbxRepeat")->count(), 8);
    QVERIFY(!box(dialog, "cbxRepeat")->isVisible());
    choose(box(dialog, "cbxVCount"), 0);
    QVERIFY(box(dialog, "cbxRepeat")->isVisible());
}

void TestPolygonWdt::valuesSetTheControls()
{
    PolygonWdt dialog(3);
    QSignalSpy styles(&dialog, &PolygonWdt::styleChange);
    QSignalSpy mirrors(&dialog, &PolygonWdt::hMirror);
    // In order: count, pattern, horizontal mirror, rows, vertical mirror, horizontal style,
    // vertical style. The spies come first because the signals are emitted during this call.
    dialog.setAreaValues(0, -1, 1, 4, 0, 2, 1);
    // A count of 0 is shown as 1, the smallest entry of the list.
    QCOMPARE(box(dialog, "cbxCount")->currentText(), QStringLiteral("1"));
    QVERIFY(check(dialog, "ckbGroup")->isChecked());
    QCOMPARE(box(dialog, "cbxRepeat")->count(), 0);
    // The dialog is never shown here, and isVisible() would be false for any child. isHidden()
    // tells whether the list itself was hidden.
    QVERIFY(box(dialog, "cbxRepeat")->isHidden());
    QCOMPARE(box(dialog, "cbxVCount")->currentText(), QStringLiteral("4"));
    QCOMPARE(box(dialog, "cbxVStyle")->currentIndex(), 1);
    // values that differ from the controls' defaults reach the opener
    QCOMPARE(styles.count(), 1);
    QCOMPARE(styles.first().first().toInt(), 2);
    QCOMPARE(mirrors.count(), 1);
    QCOMPARE(mirrors.first().first().toInt(), 2);
}

void TestPolygonWdt::secondSetAreaValuesConnectsOnce()
{
    PolygonWdt dialog(3);
    dialog.setAreaValues(2, 0, 0, 1, 0, 0, 0);
    // The second call must not connect the controls again, or each click and pick below would be
    // counted twice.
    dialog.setAreaValues(2, 0, 0, 1, 0, 0, 0);
    dialog.show();
    QSignalSpy mirrors(&dialog, &PolygonWdt::vMirror);
    QSignalSpy counts(&dialog, &PolygonWdt::hNumberChange);
    QCheckBox *vertical = check(dialog, "ckbVertical");
    QTest::mouseClick(vertical, Qt::LeftButton, Qt::NoModifier, QPoint(8, vertical->height() / 2));
    QCOMPARE(mirrors.count(), 1);
    choose(box(dialog, "cbxCount"), 2);
    QCOMPARE(counts.count(), 1);
}

void TestPolygonWdt::savesInsertThenUpdate()
{
    const QString area = "0.1,0.1;0.9,0.1;0.9,0.9;t";
    {
        PolygonWdt dialog(17);
        dialog.setSelectArea(area);
        dialog.setAreaValues(3, 2, 0, 1, 0, 0, 0);
        dialog.show();
        QTest::mouseClick(dialog.findChild<Button *>("lblOk"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
    // Read with the columns of rows(): room 17, the area, 3 across with style 0, 1 down with style
    // 0, then light, pattern 2 and both mirrors off.
    QCOMPARE(rows(), QStringList{"17|" + area + "|3|0|1|0|123|2|0|0"});
    {
        PolygonWdt dialog(17);
        dialog.setSelectArea(area);
        dialog.setAreaValues(3, 2, 0, 1, 0, 0, 0);
        dialog.show();
        choose(box(dialog, "cbxHStype"), 3);
        choose(box(dialog, "cbxVCount"), 1);
        QCheckBox *flip = check(dialog, "ckbHorizontal");
        QTest::mouseClick(flip, Qt::LeftButton, Qt::NoModifier, QPoint(8, flip->height() / 2));
        QTest::mouseClick(dialog.findChild<Button *>("lblOk"), Qt::LeftButton);
    }
    // Still one row: the same room and area update it. Style 3, two rows and the horizontal mirror
    // have changed, and pattern 2 is kept although its list is hidden with two rows.
    QCOMPARE(rows(), QStringList{"17|" + area + "|3|3|2|0|123|2|1|0"});
    QCOMPARE(m_service->requestCount(), 0); // a dealer stores locally only
}

void TestPolygonWdt::factoryPostsDoorCount()
{
    VSetting().setValue("user_type", 0);
    m_service->onCommand("save_door_count", FakeMakerService::json(R"({"flag":"yes"})"));
    PolygonWdt dialog(17);
    // The area comes without its closing "t"; the dialog adds it, both in what it sends and in
    // selectArea().
    dialog.setSelectArea("0,0;1,0;1,1");
    dialog.setAreaValues(4, 1, 1, 2, 1, 1, 1);
    dialog.show();
    QTest::mouseClick(dialog.findChild<Button *>("lblOk"), Qt::LeftButton);
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request post = m_service->lastRequest();
    QCOMPARE(post.command(), QStringLiteral("save_door_count"));
    QCOMPARE(post.path, QStringLiteral("/room/index.php"));
    bool ok = false;
    const QVariantMap sent = parse(post.formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(sent.value("select_area").toString(), QStringLiteral("0,0;1,0;1,1t"));
    QCOMPARE(dialog.selectArea(), QStringLiteral("0,0;1,0;1,1t"));
    // The two counts must go out as numbers. The type is checked separately because toInt() would
    // accept the text "4" too.
    QVERIFY(sent.value("count").type() != QVariant::String);
    QCOMPARE(sent.value("count").toInt(), 4);
    QVERIFY(sent.value("vcount").type() != QVariant::String);
    QCOMPARE(sent.value("vcount").toInt(), 2);
    QCOMPARE(sent.value("overlap").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("turn_over").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("vmirror").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("hstype").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("vstype").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("rid").toString(), QStringLiteral("17"));
    // The post does not replace the local row; it is stored as well.
    QCOMPARE(rows().size(), 1);
}

void TestPolygonWdt::noSaveOnlyCloses()
{
    VSetting().setValue("user_type", 0);
    PolygonWdt dialog(17);
    dialog.setNoSave(true);
    dialog.setSelectArea("0,0;1,0;1,1;t");
    dialog.setAreaValues(2, 0, 0, 1, 0, 0, 0);
    dialog.show();
    QTest::mouseClick(dialog.findChild<Button *>("lblOk"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(rows().isEmpty());
    // A post would travel on its own time, so zero requests right after the click would prove
    // little. The round trip lets anything sent before it arrive first.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("room")));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestPolygonWdt::refusalShownAfterModalDialogClosed()
{
    VSetting().setValue("user_type", 0);
    FakeMakerService::Reply refusal = FakeMakerService::json(R"({"flag":"no","msg":"区域不存在"})");
    // Holds the answer back until releaseAll, so the dialog is certain to be gone when the refusal
    // comes.
    refusal.held = true;
    m_service->onCommand("save_door_count", refusal);

    DialogAnswerer answerer;
    // Has to be set up before exec(), which blocks until the dialog closes; the click on OK
    // happens inside it.
    answerer.answerNext([](QWidget *dialog) {
        QTest::mouseClick(dialog->findChild<Button *>("lblOk"), Qt::LeftButton);
    });
    {
        // opened modally and gone before the answer, as an area item does
        PolygonWdt dialog(17);
        dialog.setSelectArea("0,0;1,0;1,1;t");
        dialog.setAreaValues(2, 0, 0, 1, 0, 0, 0);
        dialog.exec();
    }
    // Makes sure the post has reached the service before its answer is released.
    QVERIFY(m_service->waitForHeld(1));
    // Armed before the release, because the warning opens as soon as the answer is handled and has
    // to be closed for the test to go on.
    answerer.acceptNext();
    m_service->releaseAll();
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
    // The text joins a fixed beginning with the "msg" of the reply, so the server's reason reaches
    // the user even after the dialog is gone.
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("保存失败：区域不存在")),
             qPrintable(answerer.lastSeen().texts.join('/')));
}

VOMIX_TEST_MAIN(TestPolygonWdt)
#include "tst_polygonwdt.moc"
