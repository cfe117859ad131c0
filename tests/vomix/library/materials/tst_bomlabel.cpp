/*
 * Drives the BomLabel group editor against a fake service, a local database and the shared maps of
 * BomLogic, which are set to known contents before a test. A group reaches the editor as JSON text
 * and fills four slots, a name and the colours; a confirmation sends the mirror flags and then the
 * relation text. The tests compare the requests, the shared maps, the local rows and the editor's
 * own state. Replies and signal spies are set up before the step that needs them, and held replies
 * let a test look at the state while an answer is still out.
 */
#include "testmain.h"

#include "bomlabel.h"
#include "addview.h"
#include "bomlabelutil.h"
#include "bomlogic.h"
#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "material.h"
#include "materialmodel.h"
#include "photomanager.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QNetworkAccessManager>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The material group editor: loading a group, the flag record, confirming
// with and without colour card, the answers and the local group table.
class TestBomLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadedGroupShowsItsMirroredSlots();
    void flagRecord_data();
    void flagRecord();
    void declinedColourQuestionSendsNothing();
    void yesRewritesMapsAndLocalRow();
    void noLeavesTheMaps();
    void localLoadMatchesWholeIds();
    void localSaveWithoutColourCard();
    void onlyTheNewestLoadFills_data();
    void onlyTheNewestLoadFills();
    void lateYesChangesOnlyTheGroupSent();

private:
    static void writePicture(const QString &url, bool splitVertically);
    static QVariantMap fixtureMap();
    static QVariantList flagData(const QString &json);
    void open(BomLabel &editor, const QByteArray &group);
    static QStringList localRows();

    // Created once in initTestCase() with the test object as its parent, which therefore deletes
    // it. The tests share it, so init() clears its replies and its request log.
    FakeMakerService *m_service = nullptr;
};

// Runs once before the first test. The server addresses, the database name and schema, and the two
// cached pictures stay in place for the tests that follow.
void TestBomLabel::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-label");
    // The two network instances get different paths, so the path of a logged request shows which
    // instance sent it. The instance names are lookup keys and have to be spelled the same way
    // wherever the tests ask for them.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/label/index.php?"));
    VDataBase::getInstance()->setName("bomlabel");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    writePicture("pics/12.png", false);
    writePicture("pics/13.png", true);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO bom_catelog(id, lid, name, priority, f_id) VALUES(1, 1, 'woods', 1, 0)"));
}

// Qt Test runs this before each test function and before each data row. It puts back the shared
// maps and empties bom_relationship, so a test may change both freely. The color table is not
// emptied here: a test that adds colours removes them itself.
void TestBomLabel::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    BomLogic::setBomMap(fixtureMap());
    BomLogic::setBomIdsByColour({{"9", QStringList{"40"}}});
    BomLogic::setBomIdsByGroup({{"old", QStringList{"12", "40"}}});
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM bom_relationship"));
}

// Red and blue halves: left and right, or top and bottom.
void TestBomLabel::writePicture(const QString &url, bool splitVertically)
{
    // The picture is 40 by 60 and starts out wholly red. With splitVertically the lower 30 rows
    // turn blue, otherwise the right 20 columns do, so a mirrored picture shows blue where the
    // stored one has red.
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    if (splitVertically)
        painter.fillRect(0, 30, 40, 30, Qt::blue);
    else
        painter.fillRect(20, 0, 20, 60, Qt::blue);
    // The painter is ended before saving, so that the drawing is complete and the image is no
    // longer in use by it.
    painter.end();
    // The file goes where the cache looks for this url, so a slot can show the picture without
    // fetching it. A failed check returns from this helper, not from its caller.
    QVERIFY(image.save(PhotoManager::cachePathForUrl(url), "PNG"));
}

// Material 12 is stored as mirrored horizontally in slot 1 and 13 as mirrored vertically in slot
// 2, with "2" as the value for a mirrored slot. Material 40 has neither picture nor flags. The map
// is built afresh on each call, so tests can also use it as the expected value for "nothing
// changed".
QVariantMap TestBomLabel::fixtureMap()
{
    return {{"12", QVariantMap{{"id", 12}, {"name", "oak"}, {"thumb_url", "pics/12.png"}, {"hFirst", "2"}}},
            {"13", QVariantMap{{"id", 13}, {"name", "ash"}, {"thumb_url", "pics/13.png"}, {"vSecond", "2"}}},
            {"40", QVariantMap{{"id", 40}, {"name", "elm"}}}};
}

QVariantList TestBomLabel::flagData(const QString &json)
{
    bool ok = false;
    return parse(json, ok).toMap().value("data").toList();
}

// Opens the editor for material 12 with the given JSON text as the service's answer; "false"
// stands for a material without a group. The reply is registered before setGroup() asks for it,
// and the helper returns after the load has been signalled, so callers can check the form at once.
void TestBomLabel::open(BomLabel &editor, const QByteArray &group)
{
    m_service->onCommand("load_bom_relation", FakeMakerService::json(group));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The spy has to exist before setGroup(), and wait() then counts a signal that comes while it
    // runs.
    QSignalSpy loaded(editor.util(), &BomLabelUtil::sBomData);
    editor.doReset();
    editor.setGroup("12", "oak");
    QVERIFY(loaded.wait());
}

// Returns the rows in id order as "bids|color_id|color_id_ex|group_name". A NULL colour is written
// as the word NULL to tell it from an empty text: a row without a colour card reads
// ",12,13,,12,|NULL||it's".
QStringList TestBomLabel::localRows()
{
    QStringList rows;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.exec("SELECT bids, color_id, color_id_ex, group_name FROM bom_relationship ORDER BY id");
    while (query.next()) {
        // The four values go through one arg() call, so a percent sign inside a value is not taken
        // for a further placeholder.
        rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(query.value(0).toString(), query.value(1).isNull() ? "NULL" : query.value(1).toString(),
                             query.value(2).toString(), query.value(3).toString());
    }
    return rows;
}

// The relation text ",12,13,12,12," puts 12 into slots 1, 3 and 4 and 13 into slot 2. Mirror flags
// belong to a material and a slot together: 12 has hFirst, so slot 1 is mirrored, while slot 3
// holds the same material and stays unticked because there is no hThird.
void TestBomLabel::loadedGroupShowsItsMirroredSlots()
{
    BomLabel editor;
    open(editor, "{\"name\":\"Red\",\"color_id\":\"3\",\"bids\":\",12,13,12,12,\",\"group_name\":\"G\"}");
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.path, QString("/label/index.php"));
    QCOMPARE(request.command(), QString("load_bom_relation"));
    QCOMPARE(request.queryValue("id"), QString("12"));

    QCOMPARE(editor.loadedPictures(), (QStringList{"12", "13", "12", "12"}));
    QCOMPARE(editor.loadedGroupName(), QString("G"));
    QCOMPARE(editor.colourIds(), QString("3"));
    QCOMPARE(editor.findChild<QLineEdit *>("lnName")->text(), QString("G"));
    QCOMPARE(editor.findChild<Button *>("btnColor")->text(), QString("Red"));
    QVERIFY(editor.findChild<QCheckBox *>("ckbFirHori")->isChecked());
    QVERIFY(!editor.findChild<QCheckBox *>("ckbFirVert")->isChecked());
    QVERIFY(editor.findChild<QCheckBox *>("ckbSecVert")->isChecked());
    QVERIFY(!editor.findChild<QCheckBox *>("ckbThirdHori")->isChecked());

    // slot 1 mirrored left and right: blue first; slot 3 as stored
    const QImage first = editor.findChild<Button *>("btnFirst")->grab().toImage();
    // Both points lie on one row, left and right of the middle. The cached picture of 12 is red on
    // the left, so blue at x = 20 can come from the mirroring alone.
    QCOMPARE(first.pixelColor(20, 70), QColor(Qt::blue));
    QCOMPARE(first.pixelColor(75, 70), QColor(Qt::red));
    const QImage third = editor.findChild<Button *>("btnThird")->grab().toImage();
    QCOMPARE(third.pixelColor(20, 70), QColor(Qt::red));
    // slot 2 mirrored top and bottom: blue on top
    const QImage second = editor.findChild<Button *>("btnSecond")->grab().toImage();
    QCOMPARE(second.pixelColor(47, 20), QColor(Qt::blue));
    QCOMPARE(second.pixelColor(47, 120), QColor(Qt::red));
    // a box redraws its slot
    editor.findChild<QCheckBox *>("ckbThirdHori")->setChecked(true);
    // The same point was red a moment ago. Ticking the box has to change the drawn picture without
    // a reload or a confirmation.
    QCOMPARE(editor.findChild<Button *>("btnThird")->grab().toImage().pixelColor(20, 70), QColor(Qt::blue));
}

// A row gives the relation text, the shared map before the call, the expected list of slot ids and
// the expected flag records. The boxes ticked are the same for the rows, so the differences come
// from the ids and the stored flags.
void TestBomLabel::flagRecord_data()
{
    QTest::addColumn<QByteArray>("bids");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("bid");
    QTest::addColumn<QVariantList>("data");

    // Material 7 sits in slots 1 and 3, and 9 in slots 2 and 4. Neither record has stored flags,
    // so the slots a material does not occupy are expected as 0 too, which gives eight flags for
    // each.
    const QVariantMap bare{{"7", QVariantMap{{"id", 7}}}, {"9", QVariantMap{{"id", 9}}}};
    // boxes: slot 1 horizontal, slot 2 vertical, slot 4 both
    QTest::newRow("7 9 7 9, no sentinels") << QByteArray(",7,9,7,9,") << bare << "7,9,7,9"
        << QVariantList{QVariantMap{{"id", 7}, {"hFirst", 2}, {"vFirst", 0}, {"hThird", 0}, {"vThird", 0},
                                    {"hSecond", 0}, {"vSecond", 0}, {"hFourth", 0}, {"vFourth", 0}},
                        QVariantMap{{"id", 9}, {"hSecond", 0}, {"vSecond", 2}, {"hFourth", 2}, {"vFourth", 2},
                                    {"hFirst", 0}, {"vFirst", 0}, {"hThird", 0}, {"vThird", 0}}};
    // Here the records already hold flags for slots they do not occupy. Those are passed on as
    // stored, and the remaining foreign slots are not filled with 0: 7 keeps hFourth and vFourth
    // but gets no hSecond or vSecond, and 9 keeps hThird but gets no vThird and no flags for slot
    // 1.
    const QVariantMap kept{{"7", QVariantMap{{"id", 7}, {"hFourth", "2"}, {"vFourth", "2"}}},
                           {"9", QVariantMap{{"id", 9}, {"hThird", "2"}}}};
    QTest::newRow("7 9 7 9, flags kept") << QByteArray(",7,9,7,9,") << kept << "7,9,7,9"
        << QVariantList{QVariantMap{{"id", 7}, {"hFirst", 2}, {"vFirst", 0}, {"hThird", 0}, {"vThird", 0},
                                    {"hFourth", "2"}, {"vFourth", "2"}},
                        QVariantMap{{"id", 9}, {"hSecond", 0}, {"vSecond", 2}, {"hFourth", 2}, {"vFourth", 2},
                                    {"hThird", "2"}}};
    // A relation text with a single id fills the four slots with it, so ",7," is sent as
    // "7,7,7,7". The material still gets one record, which collects the boxes of the four slots.
    QTest::newRow("one material") << QByteArray(",7,") << bare << "7,7,7,7"
        << QVariantList{QVariantMap{{"id", 7}, {"hFirst", 2}, {"vFirst", 0}, {"hSecond", 0}, {"vSecond", 2},
                                    {"hThird", 0}, {"vThird", 0}, {"hFourth", 2}, {"vFourth", 2}}};
}

// Builds the flag record without sending it and compares it with the row's expectation. The map is
// replaced before the editor exists; init() restores the usual one for the next run.
void TestBomLabel::flagRecord()
{
    QFETCH(QByteArray, bids);
    QFETCH(QVariantMap, map);
    QFETCH(QString, bid);
    QFETCH(QVariantList, data);
    BomLogic::setBomMap(map);
    BomLabel editor;
    // The reply text is handed straight to the method that takes a loaded group, so this test
    // needs no request and no waiting.
    editor.loadDataDone("{\"bids\":\"" + bids + "\",\"group_name\":\"g\",\"color_id\":\"1\"}");
    editor.findChild<QCheckBox *>("ckbFirHori")->setChecked(true);
    editor.findChild<QCheckBox *>("ckbSecVert")->setChecked(true);
    editor.findChild<QCheckBox *>("ckbFourHori")->setChecked(true);
    editor.findChild<QCheckBox *>("ckbFourVert")->setChecked(true);
    bool ok = false;
    const QVariantMap record = parse(editor.buildFlagData(), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(record.value("bid").toString(), bid);
    const QVariantList sent = record.value("data").toList();
    QCOMPARE(sent.size(), data.size());
    // Records are compared by position, so their order counts as well: the material of the earlier
    // slot comes first.
    for (int i = 0; i < sent.size(); ++i) {
        const QVariantMap got = sent.at(i).toMap();
        const QVariantMap want = data.at(i).toMap();
        // A QVariantMap keeps its keys sorted, so this compares which flags are present, whatever
        // order they were inserted in. A surplus or absent flag fails here, before the values are
        // looked at as text, where 2 and "2" are equal.
        QCOMPARE(got.keys(), want.keys());
        for (const QString &key : want.keys())
            QCOMPARE(got.value(key).toString(), want.value(key).toString());
    }
    // building it changes no shared record
    QCOMPARE(BomLogic::bomMap(), map);
}

// With the answer "false" the form falls back to the material itself: its id fills the slots and
// its name the name field, while the loaded group stays empty. No colour is chosen, so confirming
// asks a question first, and declining it leaves the editor open and the maps as they were.
void TestBomLabel::declinedColourQuestionSendsNothing()
{
    BomLabel editor;
    open(editor, "false");
    QCOMPARE(editor.loadedPictures(), (QStringList{"", "", "", ""}));
    QCOMPARE(editor.slotId(3), QString("12"));
    QCOMPARE(editor.findChild<QLineEdit *>("lnName")->text(), QString("oak"));
    QCOMPARE(editor.findChild<Button *>("btnColor")->text(), QString("+添加"));
    m_service->clearRequests();
    m_service->onCommand("marker", FakeMakerService::text("ok"));
    // The answerer is in place before the click because the question comes up while mouseClick()
    // is still running. It records the title and the text joined by a bar.
    ConfirmAnswerer answerer(false);
    QTest::mouseClick(editor.findChild<Button *>("btnConfirm"), Qt::LeftButton);
    QCOMPARE(answerer.questions, QStringList{"提示|暂未绑定色卡属性，是否确认？"});
    // The log was emptied before the click, so a count of one with the marker as its first entry
    // shows that the click had added no request.
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->requests().first().command(), QString("marker"));
    QCOMPARE(BomLogic::bomMap(), fixtureMap());
    QVERIFY(editor.isVisible());
}

// Follows one save from start to end: load a group, reset and refill the form, pick a material,
// confirm, and look at the state before and after the answer. The new group drops 40 and takes in
// 13, so both leaving and joining a group are covered.
void TestBomLabel::yesRewritesMapsAndLocalRow()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',12,40,40,40,', 9, '9', 'old')"));
    BomLabel editor;
    open(editor, "{\"name\":\"\",\"color_id\":\"0\",\"bids\":\",12,40,40,40,\",\"group_name\":\"old\"}");
    // A colour id of "0" in the reply means no colour, so it must not turn up as a chosen id.
    QCOMPARE(editor.colourIds(), QString());
    // Reset puts the material the editor was opened for into the slots: slot index 3 held 40 from
    // the loaded group and holds 12 afterwards.
    QTest::mouseClick(editor.findChild<Button *>("btnReset"), Qt::LeftButton);
    QCOMPARE(editor.slotId(3), QString("12"));
    editor.addColorDone("3,4", "Red,Blue");
    editor.findChild<QLineEdit *>("lnName")->setText("new");
    editor.findChild<QCheckBox *>("ckbFirVert")->setChecked(true);

    // slot 2 takes 13 from the picker
    m_service->onCommand("load_boms", FakeMakerService::json("[{\"id\":13,\"name\":\"ash\",\"thumb_url\":\"pics/13.png\"}]"));
    DialogAnswerer answerer;
    QPointer<QWidget> owner;
    // This runs while the click on btnSecond has the picker open, so the code after that click
    // sees the finished choice. The owner is kept in a QPointer, which turns null if the widget is
    // deleted.
    answerer.answerNext([&owner](QWidget *dialog) {
        auto *picker = qobject_cast<Material *>(dialog);
        QVERIFY(picker);
        // a window of its own over the editor's window
        if (picker->isWindow())
            owner = picker->parentWidget();
        // The picker fills its list from a request, so the row has to arrive before there is
        // something to click.
        QVERIFY(QTest::qWaitFor([picker] { return picker->view()->materialModel()->rowCount() == 1; }, 10000));
        AddView *view = picker->view();
        // The layout is forced first, since visualRect() needs the items in place to give the spot
        // to click.
        view->doItemsLayout();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->proxy()->index(0, 0)).center());
        QTest::mouseClick(picker->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    QTest::mouseClick(editor.findChild<Button *>("btnSecond"), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(owner);
    QCOMPARE(owner->window(), editor.window());
    QCOMPARE(editor.slotId(1), QString("13"));

    m_service->clearRequests();
    m_service->onCommand("change_bom_set", FakeMakerService::yes());
    // Holding the relation answer back opens a gap in which the maps and the local row can be
    // checked while the save is still undecided.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_bom_relation", held);
    QTest::mouseClick(editor.findChild<Button *>("btnConfirm"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // The relation request can be held before the flags have arrived, so waiting for the held one
    // alone would not guarantee two entries in the log.
    QVERIFY(m_service->waitForRequests(2));
    QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.size(), 2);
    // two connections: the flags were sent first, but may arrive second
    if (requests.at(0).command() != "change_bom_set")
        requests.swapItemsAt(0, 1);
    QCOMPARE(requests.at(0).method, QByteArray("POST"));
    QCOMPARE(requests.at(0).command(), QString("change_bom_set"));
    bool ok = false;
    const QVariantMap flags = parse(requests.at(0).formValue("data"), ok).toMap();
    QVERIFY(ok);
    // The flag record lists the slot ids without outer commas, whereas the relation text below has
    // a comma at both ends. With those, a whole id can be found as ",12,".
    QCOMPARE(flags.value("bid").toString(), QString("12,13,12,12"));
    QCOMPARE(requests.at(1).command(), QString("save_bom_relation"));
    QCOMPARE(requests.at(1).queryValue("bids"), QString(",12,13,12,12,"));
    QCOMPARE(requests.at(1).queryValue("color_id"), QString("3,4"));
    QCOMPARE(requests.at(1).queryValue("group_name"), QString("new"));
    // nothing changes before the answer
    QCOMPARE(BomLogic::bomMap(), fixtureMap());
    QCOMPARE(localRows(), QStringList{",12,40,40,40,|9|9|old"});

    QVERIFY(m_service->release("save_bom_relation"));
    QTRY_VERIFY(!editor.isVisible());
    const QVariantMap map = BomLogic::bomMap();
    const QVariantMap oak = map.value("12").toMap();
    QCOMPARE(oak.value("bids").toString(), QString(",12,13,12,12,"));
    QCOMPARE(oak.value("group_name").toString(), QString("new"));
    QCOMPARE(oak.value("color_id").toString(), QString("3,4"));
    QCOMPARE(oak.value("color_name").toString(), QString("Red,Blue"));
    QCOMPARE(oak.value("vFirst").toString(), QString("2"));
    QCOMPARE(map.value("13").toMap().value("group_name").toString(), QString("new"));
    // 40 left the loaded group
    QCOMPARE(map.value("40").toMap().value("bids").toString(), QString());
    const QVariantMap byGroup = BomLogic::bomIdsByGroup();
    // The index lists an id once, in slot order: slots 12, 13, 12, 12 give 12 and 13. The group's
    // former name must be left without ids, or 12 and 40 would still be found under it.
    QCOMPARE(byGroup.value("new").toStringList(), (QStringList{"12", "13"}));
    QCOMPARE(byGroup.value("old").toStringList(), QStringList());
    const QVariantMap byColour = BomLogic::bomIdsByColour();
    // With several colours the ids are filed under a single colour id and also under the whole
    // text "3,4".
    QCOMPARE(byColour.value("3").toStringList(), (QStringList{"12", "13"}));
    QCOMPARE(byColour.value("3,4").toStringList(), (QStringList{"12", "13"}));
    // The old row is replaced, not joined by a second one. From "3,4" the color_id column takes
    // the first id, 3, and color_id_ex keeps the full text.
    QCOMPARE(localRows(), QStringList{",12,13,12,12,|3|3,4|new"});
}

// The flags are accepted but the relation is answered "no". The editor reports the error and
// closes, and the shared maps and the local row keep the old group, so the answer to the relation
// decides whether they change.
void TestBomLabel::noLeavesTheMaps()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',12,40,40,40,', 9, '9', 'old')"));
    BomLabel editor;
    open(editor, "{\"name\":\"Red\",\"color_id\":\"9\",\"bids\":\",12,40,40,40,\",\"group_name\":\"old\"}");
    m_service->onCommand("change_bom_set", FakeMakerService::yes());
    m_service->onCommand("save_bom_relation", FakeMakerService::text("no"));
    DialogAnswerer answerer;
    answerer.acceptNext();
    // Releasing Return confirms just as the button does. The event is sent directly to the editor,
    // so the test does not depend on which child has the focus.
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&editor, &enter);
    QTRY_VERIFY(!editor.isVisible());
    // The loaded group has colour 9, so no colour question comes up and the error message is the
    // one dialog seen.
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains("保存出错"));
    QCOMPARE(BomLogic::bomMap(), fixtureMap());
    QCOMPARE(BomLogic::bomIdsByGroup().value("old").toStringList(), (QStringList{"12", "40"}));
    QCOMPARE(localRows(), QStringList{",12,40,40,40,|9|9|old"});
}

// In local mode the group comes from bom_relationship and the colour's name from the color table,
// yet it reaches the form through the same signal as a server load.
void TestBomLabel::localLoadMatchesWholeIds()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO color(id, cid, name) VALUES(5, 1, 'Olive')"));
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',12,13,12,12,', 5, '5', 'near')"));
    // This relation text contains the characters "12" inside 112 and 120. A plain substring search
    // for 12 would match it too; the lookup has to tell whole ids apart.
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',112,120,112,112,', NULL, '', 'far')"));
    BomLabel editor;
    editor.setMode(true);
    QSignalSpy loaded(editor.util(), &BomLabelUtil::sBomData);
    editor.setGroup("12", "oak");
    QVERIFY(loaded.wait());
    QCOMPARE(editor.loadedGroupName(), QString("near"));
    QCOMPARE(editor.findChild<Button *>("btnColor")->text(), QString("Olive"));
    QCOMPARE(editor.loadedPictures(), (QStringList{"12", "13", "12", "12"}));

    bool ok = false;
    QVariantMap far = parse(BomLabelUtil::localGroup("112"), ok).toMap();
    QCOMPARE(far.value("group_name").toString(), QString("far"));
    QCOMPARE(far.value("color_id").toString(), QString());
    QCOMPARE(far.value("name").toString(), QString());
    // "1" occurs inside the ids of both rows but is not an id in either, so the result is an empty
    // map.
    QCOMPARE(parse(BomLabelUtil::localGroup("1"), ok).toMap(), QVariantMap());
    // Quotes in the id count as part of the text to look for, so this finds no row instead of
    // changing the condition.
    QCOMPARE(parse(BomLabelUtil::localGroup("1' OR '1'='1"), ok).toMap(), QVariantMap());
    QVERIFY(query.exec("DELETE FROM color"));
}

// Saving a group locally removes the rows that share a material with it. Row a holds 12 and row b
// holds 13, so both go; row c has 112, which is another id, and stays. The 8 that b and c have in
// common plays no part, as it is not in the new group.
void TestBomLabel::localSaveWithoutColourCard()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',12,40,12,12,', 9, '9', 'a')"));
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',13,8,8,8,', 9, '9', 'b')"));
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',112,8,8,8,', 9, '9', 'c')"));
    BomLabelUtil util;
    // The third slot is empty and has to be stored as such. Without colours color_id becomes NULL
    // and color_id_ex an empty text, and the quote in the name must survive the insert.
    QVERIFY(util.saveLocal(",12,13,,12,", "", "it's"));
    QCOMPARE(localRows(), (QStringList{",112,8,8,8,|9|9|c", ",12,13,,12,|NULL||it's"}));

    // an empty relation text or name sends nothing
    m_service->onCommand("marker", FakeMakerService::text("ok"));
    int answers = 0;
    const auto answered = [&answers](const QString &) { ++answers; };
    // Refused input gives a null result instead of a request, and the callback is not called, so a
    // caller cannot count on an answer in that case.
    QCOMPARE(util.saveData("", "1", "n", answered), nullptr);
    QCOMPARE(util.saveData(",1,1,1,1,", "1", "", answered), nullptr);
    // The marker goes through the instance that the relation requests use; being the sole request,
    // it shows that neither refused call sent one.
    VNetwork::getInstance("label")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(answers, 0);
}

// A row names the order in which the two held answers are let go, by a piece of text that
// identifies the request. The request for 12 is the older one in both rows.
void TestBomLabel::onlyTheNewestLoadFills_data()
{
    QTest::addColumn<QStringList>("releaseOrder");
    QTest::newRow("older answers last") << QStringList{"id=40", "id=12"};
    QTest::newRow("older answers first") << QStringList{"id=12", "id=40"};
}

// The editor is opened for 12, then for 40 before 12's group came: 12's
// group never fills the form of 40, whichever answer comes first.
void TestBomLabel::onlyTheNewestLoadFills()
{
    QFETCH(QStringList, releaseOrder);
    // The answer depends on the id asked for: 12 gets a full group, 40 gets "false". If the answer
    // for 12 were taken by mistake, the name, colour and slots would all differ from what is
    // expected for 40.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_bom_relation")
            return false;
        reply = FakeMakerService::json(request.queryValue("id") == "12"
                                           ? R"({"name":"Red","color_id":"3","bids":",12,13,12,12,","group_name":"G"})"
                                           : "false");
        reply.held = true;
        return true;
    });
    BomLabel editor;
    editor.show();
    editor.setGroup("12", "oak");
    // Waiting here makes sure the request for 12 is really out before the editor moves on to 40.
    QVERIFY(m_service->waitForHeld(1));
    editor.doReset();
    editor.setGroup("40", "elm");
    QVERIFY(m_service->waitForHeld(2));

    QNetworkAccessManager *manager = VNetwork::getInstance("label");
    // Letting an answer go is not enough: the client must also have dealt with it. Otherwise the
    // checks below could pass just because the older answer had not come yet.
    for (const QString &part : releaseOrder)
        QVERIFY(m_service->releaseAndWaitHandled(part, manager));
    QCOMPARE(editor.findChild<QLineEdit *>("lnName")->text(), QString("elm"));
    for (int slot = 0; slot < 4; ++slot)
        QCOMPARE(editor.slotId(slot), QString("40"));
    QCOMPARE(editor.loadedGroupName(), QString());
    QCOMPARE(editor.loadedPictures(), (QStringList{"", "", "", ""}));
    QCOMPARE(editor.colourIds(), QString());
    QCOMPARE(editor.findChild<Button *>("btnColor")->text(), QString("+添加"));
}

// A group of 12 is saved; before the answer the editor was closed and
// opened for 40, whose form is filled in but not sent. The late "yes"
// writes the group that was sent, and leaves 40 and its open editor alone.
void TestBomLabel::lateYesChangesOnlyTheGroupSent()
{
    BomLabel editor;
    open(editor, R"({"name":"Red","color_id":"9","bids":",12,40,40,40,","group_name":"old"})");
    editor.findChild<QLineEdit *>("lnName")->setText("new");
    m_service->onCommand("change_bom_set", FakeMakerService::yes());
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_bom_relation", held);
    QTest::mouseClick(editor.findChild<Button *>("btnConfirm"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    const FakeMakerService::Request sent = m_service->heldRequests().first();
    QCOMPARE(sent.queryValue("bids"), QString(",12,40,40,40,"));
    QCOMPARE(sent.queryValue("group_name"), QString("new"));
    // a second confirmation sends nothing while the first is on its way
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    // The count of save requests is checked further down, after the held answer has been handled,
    // and must still be 1.
    QApplication::sendEvent(&editor, &enter);

    editor.close();
    // The reply is changed before the editor opens again, so 40 loads as a material without a
    // group and its form starts from its own name.
    m_service->onCommand("load_bom_relation", FakeMakerService::json("false"));
    QSignalSpy loaded(editor.util(), &BomLabelUtil::sBomData);
    editor.show();
    editor.doReset();
    editor.setGroup("40", "elm");
    QVERIFY(loaded.wait());
    editor.findChild<QLineEdit *>("lnName")->setText("forty");
    editor.addColorDone("7", "Green");

    // Once this returns, the late answer has been dealt with, so the maps and the local rows can
    // be read without more waiting.
    QVERIFY(m_service->releaseAndWaitHandled("save_bom_relation", VNetwork::getInstance("label")));
    QCOMPARE(m_service->requestCount("save_bom_relation"), 1);
    const QVariantMap map = BomLogic::bomMap();
    const QVariantMap oak = map.value("12").toMap();
    QCOMPARE(oak.value("bids").toString(), QString(",12,40,40,40,"));
    QCOMPARE(oak.value("group_name").toString(), QString("new"));
    QCOMPARE(oak.value("color_id").toString(), QString("9"));
    QCOMPARE(oak.value("color_name").toString(), QString("Red"));
    // Material 40 belongs to the group that was sent, so its shared record does change. It gets
    // "new" and colour 9 from that group, not "forty" and 7 from the form that is open for it.
    const QVariantMap elm = map.value("40").toMap();
    QCOMPARE(elm.value("bids").toString(), QString(",12,40,40,40,"));
    QCOMPARE(elm.value("group_name").toString(), QString("new"));
    QCOMPARE(elm.value("color_id").toString(), QString("9"));
    QCOMPARE(BomLogic::bomIdsByGroup().value("new").toStringList(), (QStringList{"12", "40"}));
    QVERIFY(!BomLogic::bomIdsByGroup().contains("forty"));
    QVERIFY(!BomLogic::bomIdsByColour().contains("7"));
    // The table was empty before the save, so a confirmed group is added even when there is no
    // older row to replace.
    QCOMPARE(localRows(), QStringList{",12,40,40,40,|9|9|new"});
    // the editor of 40 stays open with what was typed into it
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.findChild<QLineEdit *>("lnName")->text(), QString("forty"));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
VOMIX_TEST_MAIN(TestBomLabel)
#include "tst_bomlabel.moc"
