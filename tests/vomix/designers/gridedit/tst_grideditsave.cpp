/*
 * Runs the save, export and open paths of the editing scene against an in-process service and
 * object store, and checks the requests sent, the pictures stored, the dialog shown and the rows
 * written to the local database. initTestCase points the network and settings at the fakes once;
 * init then restores refusing replies before each test. A test scripts the good answers with
 * answerSave, overrides the one it wants to fail, and arms a DialogAnswerer before calling the
 * scene, since the save ends in a dialog that has to be answered. The fake store keeps its objects
 * from test to test, so its contents are compared with a snapshot taken just before the save.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "drawviewer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "griddraw.h"
#include "griddrawrect.h"
#include "grideditscene.h"
#include "gridstyle.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vsetting.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// Takes fractions of the canvas, not pixels, so the result does not depend on the scene's size.
// The item goes straight into the viewer and leaves no undo step.
GridDraw *putItem(GridEditScene &scene, int typeEx, const QRectF &r)
{
    GridDraw *item = createItem(typeEx);
    item->appendCorners(r);
    scene.drawViewer()->add(item);
    return item;
}

// Joins every text of the last dialog, so a comparison with a single message also fails when the
// dialog shows a further text.
QString messageOf(const DialogAnswerer &answerer)
{
    return answerer.lastSeen().texts.join(QLatin1Char('|'));
}

} // namespace

// Each test function builds its own scene, while the service, the store and the local database are
// shared by the whole run. Replies and recorded requests are reset in init; stored objects and
// database rows are not.
class TestGridEditSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void savesFrameWithBarsAndItsPartRows();
    void refusedListSendsNothingMore();
    void laterFailures_data();
    void laterFailures();
    void failedPicturesStopTheSave_data();
    void failedPicturesStopTheSave();
    void saveAndOpenKeepEveryItem();
    void designWithoutNamesOpensAsBefore();
    void loneRectanglesAreSavedInFrames();
    void exportNeedsACatalogue();
    void exportThenSaveKeepsTheId();
    void unframedCanvasSavesNothing();

private:
    // The ids in the default reply match the rows that answerSave scripts for the follow-up
    // queries: catalogue 3, parts 5 and 6, area 8. Changing one side alone leaves the save asking
    // for rows the fake does not describe.
    void answerSave(const QByteArray &addReply = "{\"result\":\"yes\",\"catelogId\":\"3\",\"bomId\":\"5,6\","
                                                  "\"areaIds\":\"8\"}");
    QStringList commandOrder() const;
    void makeFrameWithBars(GridEditScene &scene);

    // Both fakes are created once in initTestCase and belong to this object as their parent, so no
    // test deletes them.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

void TestGridEditSave::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    VSetting settings;
    settings.setValue("session_id", "sess-save");
    settings.setValue("folder_name", "acme");
    // Picture host and upload endpoint both lead to the fake store, so what is uploaded can be
    // looked up there afterwards.
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // The keys have to be spelled as here, since they select the network instance. Each instance
    // gets its own path, such as /product/index.php? for "product", on the same fake service.
    for (const char *key : {"defalut", "app-dolmu", "product"})
        VNetwork::getInstance(key)->setServerUrl(m_service->url(QStringLiteral("/%1/index.php?").arg(key)));
    // Answers an empty record for any part id, so items that carry a part id do not depend on part
    // data left elsewhere.
    GridDraw::setPartRecordLookup([](int) { return QVariantMap(); });
    // The tables have to exist before a save stores the catalogue, part and area rows that the
    // first test reads back.
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

void TestGridEditSave::init()
{
    GridStyle::resetSharedState();
    // laterFailures shortens the timeout for the whole process, so it is set again before each
    // test.
    VNetwork::setCommandTimeout(5000);
    m_service->clearReplies();
    m_service->clearRequests();
    // A command that no test has scripted is refused, so an unexpected step cannot pass as a
    // success.
    m_service->setDefaultReply(FakeMakerService::text("no"));
}

// Scripts the whole successful exchange. Callers that want a failure register their own reply for
// one command afterwards, which then takes the place of the one set here.
void TestGridEditSave::answerSave(const QByteArray &addReply)
{
    // The line break is deliberate: this command is taken as successful with "yes\n", whereas
    // laterFailures shows the same text being refused for updateUserGridUrl.
    m_service->onCommand("save_grid_style", FakeMakerService::text("yes\n"));
    m_service->onCommand("updateStyleUrl", FakeMakerService::yes());
    m_service->onCommand("getGridBindBomUrl", FakeMakerService::yes());
    m_service->onCommand("updateUserGridUrl", FakeMakerService::yes());
    m_service->onCommand("addProductGridBom", FakeMakerService::json(addReply));
    // The row carries a server_only field besides the id and name; the name must still reach the
    // local table.
    m_service->onCommand("getBomCatelogInfo",
                         FakeMakerService::json("[{\"id\":\"3\",\"name\":\"木格\",\"server_only\":\"x\"}]"));
    // The apostrophe tests quoting in the insert. The empty price has to be stored as 0, while the
    // empty name of part 6 stays empty.
    m_service->onCommand("getBomInfo", FakeMakerService::json("[{\"id\":\"5\",\"name\":\"O'Brien 格条\",\"price\":\"\"},"
                                                              "{\"id\":\"6\",\"name\":\"\",\"price\":\"7.5\"}]"));
    m_service->onCommand("getProductArea", FakeMakerService::json("[{\"id\":\"8\",\"name\":\"上格\",\"bids\":\"\"}]"));
}

// Lists the commands in order of arrival and keeps repeats, so a comparison also catches a step
// sent twice. Requests that carry no command are left out.
QStringList TestGridEditSave::commandOrder() const
{
    QStringList commands;
    for (const auto &request : m_service->requests()) {
        if (!request.command().isEmpty())
            commands << request.command();
    }
    return commands;
}

// The frame spans 0.1 to 0.7 both ways. The horizontal bar runs across its full width at 0.3 and
// the vertical one down its full height at 0.4, so the three belong to one group.
void TestGridEditSave::makeFrameWithBars(GridEditScene &scene)
{
    putItem(scene, 7, QRectF(0.1, 0.1, 0.6, 0.6));
    putItem(scene, 8, QRectF(0.1, 0.3, 0.6, 0.01));
    putItem(scene, 9, QRectF(0.4, 0.1, 0.01, 0.6));
}

void TestGridEditSave::savesFrameWithBarsAndItsPartRows()
{
    answerSave();
    GridEditScene scene;
    // The scene is not shown in these tests, so the size of the canvas is set by hand.
    scene.resize(600, 400);
    scene.currentCatelogId = QStringLiteral("2");
    makeFrameWithBars(scene);
    QSignalSpy saved(&scene, &GridEditScene::sStyleSaved);
    // Earlier tests may have left objects in the store, so the new ones are counted from here.
    const int stored = m_store->keys().size();
    DialogAnswerer answerer;
    // Armed before the save, because saveStyle returns only after its dialog has been closed.
    answerer.acceptNext();
    scene.saveStyle(QStringLiteral("41"), QStringLiteral("田字 & 格"), QStringLiteral("9"));

    QCOMPARE(messageOf(answerer), QStringLiteral("保存成功"));
    QCOMPARE(saved.count(), 1);
    // The signal carries the style id first and the catalogue second.
    QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("41"));
    QCOMPARE(saved.at(0).at(1).toString(), QStringLiteral("2"));

    const FakeMakerService::Request first = m_service->requests().first();
    QCOMPARE(first.command(), QStringLiteral("save_grid_style"));
    QCOMPARE(first.queryValue("style"), QStringLiteral("41"));
    // The ampersand would split the query if the name were not encoded.
    QCOMPARE(first.queryValue("name"), QStringLiteral("田字 & 格"));
    QCOMPARE(first.queryValue("catelog"), QStringLiteral("2"));
    bool ok = false;
    const QVariantList gridList = parse(first.formValue("data"), ok).toList();
    QVERIFY(ok);
    QCOMPARE(gridList.size(), 3);
    // Both bars lie in the one frame, so the three entries share group 0.
    for (const QVariant &map : gridList)
        QCOMPARE(map.toMap().value("groupIndex").toInt(), 0);

    // the sheet and the thumbnail reached the object store once each, and
    // their addresses were recorded once
    QCOMPARE(m_store->keys().size(), stored + 2);
    QCOMPARE(commandOrder(), (QStringList{"save_grid_style", "updateStyleUrl", "getGridBindBomUrl",
                                          "updateUserGridUrl", "addProductGridBom", "getBomCatelogInfo",
                                          "getBomInfo", "getProductArea"}));
    const QVariantMap recorded = parse(m_service->lastRequest("updateStyleUrl").formValue("data"), ok).toMap();
    QVERIFY(ok);
    for (const char *key : {"file_url", "thumb_url"}) {
        const QString url = recorded.value(key).toString();
        // A recorded address is the picture root followed by the object's key; cutting off the
        // root by its length leaves the key to look up in the store.
        QVERIFY(m_store->hasObject(url.mid(QString(PICTURE_ROOT_URL2).size())));
        for (const char *command : {"getGridBindBomUrl", "updateUserGridUrl", "addProductGridBom"})
            QCOMPARE(parse(m_service->lastRequest(command).formValue("data"), ok).toMap().value(key).toString(), url);
    }
    // The last request asks for the areas that the addProductGridBom reply named in areaIds.
    QCOMPARE(m_service->requests().last().queryValue("ids"), QStringLiteral("8"));

    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("select name from bom_catelog where id = 3") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("木格"));
    // The text reply had an empty price; the stored value reads back as 0.
    QVERIFY(query.exec("select name, price from bom where id = 5") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("O'Brien 格条"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("0"));
    QVERIFY(query.exec("select name from bom where id = 6") && query.next());
    QCOMPARE(query.value(0).toString(), QString(""));
    QVERIFY(query.exec("select name, bids from product_area where id = 8") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("上格"));
    QCOMPARE(query.value(1).toString(), QString(""));
}

// The first command is the gate for the rest: when it is refused, no picture is uploaded, no
// address is sent and no signal is emitted.
void TestGridEditSave::refusedListSendsNothingMore()
{
    m_service->onCommand("save_grid_style", FakeMakerService::text("no"));
    GridEditScene scene;
    scene.resize(600, 400);
    makeFrameWithBars(scene);
    QSignalSpy saved(&scene, &GridEditScene::sStyleSaved);
    DialogAnswerer answerer;
    answerer.acceptNext();
    scene.saveStyle(QStringLiteral("41"), QStringLiteral("A"), QStringLiteral("0"));
    QCOMPARE(messageOf(answerer), QStringLiteral("保存不成功"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(saved.count(), 0);
    // the canvas belongs to the new style all the same
    QCOMPARE(scene.styleId(), QStringLiteral("41"));
}

void TestGridEditSave::laterFailures_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("reply");
    // With held set, the service keeps the reply back, so the save has to end through the command
    // timeout although the prepared text says yes.
    QTest::addColumn<bool>("held");
    QTest::newRow("grid url refused") << "updateUserGridUrl" << QByteArray("no") << false;
    // This command needs the bare word, so a trailing line break counts as a refusal.
    QTest::newRow("grid url with a line break") << "updateUserGridUrl" << QByteArray("yes\n") << false;
    QTest::newRow("add refused") << "addProductGridBom" << QByteArray("{\"result\":\"no\",\"error\":\"x\"}") << false;
    QTest::newRow("add unreadable") << "addProductGridBom" << QByteArray("<html>") << false;
    // Valid JSON that contains "yes" but is not an object with a result must count as a failure as
    // well.
    QTest::newRow("add as a list") << "addProductGridBom" << QByteArray("[\"yes\"]") << false;
    QTest::newRow("add never answers") << "addProductGridBom" << QByteArray("{\"result\":\"yes\"}") << true;
}

// The list and the pictures are accepted in these rows and a later command fails. The user gets
// the plain failure message, no signal goes out, and the part rows are not requested.
void TestGridEditSave::laterFailures()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, held);
    answerSave();
    FakeMakerService::Reply answer = FakeMakerService::text(reply);
    answer.held = held;
    // Registered after answerSave, so it replaces the good reply for this command.
    m_service->onCommand(command, answer);
    // Short enough that the held row does not wait out the 5000 set in init.
    VNetwork::setCommandTimeout(1500);
    GridEditScene scene;
    scene.resize(600, 400);
    makeFrameWithBars(scene);
    QSignalSpy saved(&scene, &GridEditScene::sStyleSaved);
    DialogAnswerer answerer;
    answerer.acceptNext();
    scene.saveStyle(QStringLiteral("41"), QStringLiteral("A"), QStringLiteral("0"));
    QCOMPARE(messageOf(answerer), QStringLiteral("保存失败"));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(m_service->requestCount("getBomInfo"), 0);
    // Lets the reply that is still waiting go, so that it does not linger into the next test.
    if (held)
        m_service->releaseAll();
}

// A row ends the save either before or after the pictures are stored. The command list shows how
// far it got: updateStyleUrl is not sent at all when the upload itself fails.
void TestGridEditSave::failedPicturesStopTheSave_data()
{
    QTest::addColumn<bool>("storeRefuses");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("store refuses the upload") << true << QStringLiteral("保存失败: 样式图没有上传")
                                              << QStringList{"save_grid_style"};
    QTest::newRow("addresses refused") << false << QStringLiteral("保存失败: 图片地址没有保存")
                                       << QStringList{"save_grid_style", "updateStyleUrl"};
}

void TestGridEditSave::failedPicturesStopTheSave()
{
    QFETCH(bool, storeRefuses);
    QFETCH(QString, message);
    QFETCH(QStringList, commands);
    answerSave();
    if (storeRefuses) {
        // the multipart start, then the three plain puts after it
        m_store->failNext(FakeObjectStore::Initiate, 1, 403);
        m_store->failNext(FakeObjectStore::Put, 3, 403);
    } else {
        m_service->onCommand("updateStyleUrl", FakeMakerService::text("no"));
    }
    GridEditScene scene;
    scene.resize(600, 400);
    scene.currentCatelogId = QStringLiteral("2");
    makeFrameWithBars(scene);
    QSignalSpy saved(&scene, &GridEditScene::sStyleSaved);
    // Compared only when the store refuses. In the other row the pictures are already stored by
    // the time their addresses are refused.
    const QStringList keys = m_store->keys();
    DialogAnswerer answerer;
    answerer.acceptNext();
    scene.saveStyle(QStringLiteral("41"), QStringLiteral("A"), QStringLiteral("0"));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("保存"));
    QCOMPARE(messageOf(answerer), message);
    // The armed answer was used up by the failure dialog.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(saved.count(), 0);
    // no step after it records an address
    QCOMPARE(commandOrder(), commands);
    if (storeRefuses)
        QCOMPARE(m_store->keys(), keys);
}

// Saves one item of each drawable kind, feeds the list that was sent to the service into a
// GridStyle, and opens it in a second scene. Order, kind, name, type, points and bar width have to
// survive the trip.
void TestGridEditSave::saveAndOpenKeepEveryItem()
{
    answerSave();
    GridEditScene scene;
    scene.resize(600, 400);
    scene.currentCatelogId = QStringLiteral("2");
    putItem(scene, 7, QRectF(0.1, 0.1, 0.6, 0.6));
    // Pairs of kind and corner points, in fractions. All of them lie within the frame from 0.1 to
    // 0.7, so the list needs no further frame.
    const QList<QPair<int, QList<QPointF>>> shapes{
        {1, {{0.2, 0.2}, {0.3, 0.2}, {0.3, 0.3}, {0.2, 0.3}}},
        {2, {{0.35, 0.2}, {0.45, 0.3}}},
        {3, {{0.5, 0.2}, {0.6, 0.25}, {0.55, 0.35}}},
        {4, {{0.2, 0.4}, {0.3, 0.4}, {0.25, 0.5}}},
        {5, {{0.35, 0.4}, {0.45, 0.4}, {0.45, 0.42}, {0.35, 0.42}}},
        {8, {{0.1, 0.55}, {0.7, 0.55}}},
        {9, {{0.6, 0.1}, {0.6, 0.7}}},
        {10, {{0.2, 0.6}, {0.22, 0.6}, {0.32, 0.68}, {0.3, 0.68}}},
    };
    QList<GridDraw *> drawn;
    for (int i = 0; i < shapes.size(); ++i) {
        GridDraw *item = createItem(shapes.at(i).first);
        item->setPoints(shapes.at(i).second);
        item->setName(QStringLiteral("格%1").arg(i));
        // Types start at 1, because a lost type would come back as 0 and go unnoticed on an item
        // that had 0 before.
        item->setType(i + 1);
        item->setGridWidth(0.01);
        scene.drawViewer()->add(item);
        drawn << item;
    }
    DialogAnswerer answerer;
    answerer.acceptNext();
    scene.saveStyle(QStringLiteral("70"), QStringLiteral("全"), QStringLiteral("0"));
    QCOMPARE(messageOf(answerer), QStringLiteral("保存成功"));
    bool ok = false;
    const QVariantList gridList = parse(m_service->requests().first().formValue("data"), ok).toList();
    QVERIFY(ok);
    // Eight shapes and the frame make nine entries.
    QCOMPARE(gridList.size(), shapes.size() + 1);

    // Declared before the scene that opens it, so it outlives that scene.
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "70"}, {"name", "全"}, {"gridList", gridList}}));
    GridEditScene opened;
    opened.resize(600, 400);
    opened.openStyle(&style);
    const QList<GridDraw *> items = opened.drawViewer()->items();
    QCOMPARE(items.size(), shapes.size() + 1);
    QCOMPARE(items.first()->typeEx(), 7);
    for (int i = 0; i < shapes.size(); ++i) {
        // The frame comes first in the opened scene, which shifts the shapes by one.
        const GridDraw *item = items.at(i + 1);
        const GridDraw *before = drawn.at(i);
        QCOMPARE(item->typeEx(), before->typeEx());
        QCOMPARE(item->name(), before->name());
        QCOMPARE(item->type(), before->type());
        QCOMPARE(item->points().size(), before->points().size());
        for (int k = 0; k < before->points().size(); ++k) {
            const QPointF d = item->point(k) - before->point(k);
            // The points travel as text, so a small rounding is allowed: 1e-5 of a 600 pixel
            // canvas is 0.006 pixels.
            QVERIFY2(qAbs(d.x()) < 1e-5 && qAbs(d.y()) < 1e-5, qPrintable(item->name()));
        }
        // straight and slanted bars keep their width
        if (item->typeEx() >= 8)
            QVERIFY(qAbs(item->gridWidth() - before->gridWidth()) < 1e-6);
    }
}

// An entry without a name gets the default one for its kind: the rectangle and the bar become 格条,
// the triangle of kind 4 becomes 遮挡区. A missing type reads as 0. The style has no name either and
// must still load.
void TestGridEditSave::designWithoutNamesOpensAsBefore()
{
    // a design saved before names and types were kept
    const QVariantList gridList{
        QVariantMap{{"typeEx", 7},
                    {"groupIndex", 0},
                    {"name", "格条框"},
                    {"select_area", "0.1,0.1;0.7,0.1;0.7,0.7;0.1,0.7;t"}},
        QVariantMap{{"typeEx", 1}, {"groupIndex", 0}, {"select_area", "0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5;t"}},
        QVariantMap{{"typeEx", 4}, {"groupIndex", 0}, {"select_area", "0.5,0.5;0.9,0.5;0.7,0.9;t"}},
        QVariantMap{{"typeEx", 8}, {"groupIndex", 0}, {"select_area", "0,0.5;1,0.5;t"}, {"gridWidth", 0.05}},
    };
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "71"}, {"gridList", gridList}}));
    GridEditScene opened;
    opened.resize(600, 400);
    opened.openStyle(&style);
    QStringList names;
    QList<int> types;
    for (const GridDraw *item : opened.drawViewer()->items()) {
        names << item->name();
        types << item->type();
    }
    QCOMPARE(names, (QStringList{"格条框", "格条", "遮挡区", "格条"}));
    QCOMPARE(types, (QList<int>{0, 0, 0, 0}));
}

// Rectangles with a part but no surrounding frame are each sent with a frame of their own. Those
// frames exist only in the saved list: the canvas keeps its two items and gains no undo step.
void TestGridEditSave::loneRectanglesAreSavedInFrames()
{
    answerSave();
    GridEditScene scene;
    scene.resize(600, 400);
    auto *a = static_cast<GridDrawRect *>(putItem(scene, 1, QRectF(0.1, 0.1, 0.2, 0.2)));
    auto *b = static_cast<GridDrawRect *>(putItem(scene, 1, QRectF(0.5, 0.5, 0.2, 0.2)));
    a->setBomId(5);
    b->setBomId(6);
    DialogAnswerer answerer;
    answerer.acceptNext();
    scene.saveStyle(QStringLiteral("50"), QStringLiteral("R"), QStringLiteral("0"));
    QCOMPARE(messageOf(answerer), QStringLiteral("保存成功"));
    bool ok = false;
    const QVariantList gridList = parse(m_service->requests().first().formValue("data"), ok).toList();
    QVERIFY(ok);
    QList<int> types;
    QList<int> groups;
    for (const QVariant &map : gridList) {
        types << map.toMap().value("typeEx").toInt();
        groups << map.toMap().value("groupIndex").toInt();
    }
    // Each frame is placed directly before its rectangle, and the pair shares a group number:
    // frame and a in group 0, frame and b in group 1.
    QCOMPARE(types, (QList<int>{7, 1, 7, 1}));
    QCOMPARE(groups, (QList<int>{0, 0, 1, 1}));
    QCOMPARE(scene.drawViewer()->items(), (QList<GridDraw *>{a, b}));
    QCOMPARE(scene.undoHistory().count(), 0);
}

// currentCatelogId is left unset, so the export stops at the warning, before it asks for a name or
// sends a request.
void TestGridEditSave::exportNeedsACatalogue()
{
    GridEditScene scene;
    makeFrameWithBars(scene);
    DialogAnswerer answerer;
    answerer.acceptNext();
    scene.doExportStyle();
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("导出"));
    QCOMPARE(messageOf(answerer), QStringLiteral("请选择一个类别."));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestGridEditSave::exportThenSaveKeepsTheId()
{
    answerSave();
    GridEditScene scene;
    scene.resize(600, 400);
    scene.currentCatelogId = QStringLiteral("2");
    makeFrameWithBars(scene);
    DialogAnswerer answerer;
    // Answers are used in the order they are armed: the first fills in the name dialog, the second
    // closes the message that follows the save.
    answerer.answerNext([](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        QCOMPARE(input->windowTitle(), QStringLiteral("导出格条"));
        QCOMPARE(input->labelText(), QStringLiteral("样式名字"));
        input->setTextValue(QStringLiteral("B"));
        input->accept();
    });
    answerer.acceptNext();
    scene.doExportStyle();
    QCOMPARE(messageOf(answerer), QStringLiteral("保存成功"));
    // The export makes up the id itself, so the test reads it from the request and then checks
    // that the scene has taken it over.
    const QString id = m_service->requests().first().queryValue("style");
    QCOMPARE(id.size(), 38);
    QCOMPARE(scene.styleId(), id);

    // Without this, first() below would return the request of the export again.
    m_service->clearRequests();
    answerer.acceptNext();
    // doSave has to reuse the exported id and name without asking: only one answer is armed, and
    // it is needed for the final message.
    scene.doSave();
    QCOMPARE(messageOf(answerer), QStringLiteral("保存成功"));
    const FakeMakerService::Request again = m_service->requests().first();
    QCOMPARE(again.queryValue("style"), id);
    QCOMPARE(again.queryValue("name"), QStringLiteral("B"));
    QCOMPARE(again.queryValue("price"), QStringLiteral("0"));
    QCOMPARE(answerer.pending(), 0);
}

// One rectangle has a part and the other has none, and no frame holds them. Unlike a save refused
// by the service, this one sends nothing and leaves the scene without a style id. No dialog answer
// is armed, so saveStyle has to return without waiting for one.
void TestGridEditSave::unframedCanvasSavesNothing()
{
    GridEditScene scene;
    putItem(scene, 1, QRectF(0.1, 0.1, 0.2, 0.2));
    static_cast<GridDrawRect *>(putItem(scene, 1, QRectF(0.5, 0.5, 0.2, 0.2)))->setBomId(5);
    scene.saveStyle(QStringLiteral("60"), QStringLiteral("X"), QStringLiteral("0"));
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(scene.styleId().isEmpty());
}

VOMIX_TEST_MAIN(TestGridEditSave)
#include "tst_grideditsave.moc"
