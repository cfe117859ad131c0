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

GridDraw *putItem(GridEditScene &scene, int typeEx, const QRectF &r)
{
    GridDraw *item = createItem(typeEx);
    item->appendCorners(r);
    scene.drawViewer()->add(item);
    return item;
}

QString messageOf(const DialogAnswerer &answerer)
{
    return answerer.lastSeen().texts.join(QLatin1Char('|'));
}

} // namespace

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
    void loneRectanglesAreSavedInFrames();
    void exportNeedsACatalogue();
    void exportThenSaveKeepsTheId();
    void unframedCanvasSavesNothing();

private:
    void answerSave(const QByteArray &addReply = "{\"result\":\"yes\",\"catelogId\":\"3\",\"bomId\":\"5,6\","
                                                  "\"areaIds\":\"8\"}");
    QStringList commandOrder() const;
    void makeFrameWithBars(GridEditScene &scene);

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
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    for (const char *key : {"defalut", "app-dolmu", "product"})
        VNetwork::getInstance(key)->setServerUrl(m_service->url(QStringLiteral("/%1/index.php?").arg(key)));
    GridDraw::setPartRecordLookup([](int) { return QVariantMap(); });
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

void TestGridEditSave::init()
{
    GridStyle::resetSharedState();
    VNetwork::setCommandTimeout(5000);
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
}

void TestGridEditSave::answerSave(const QByteArray &addReply)
{
    m_service->onCommand("save_grid_style", FakeMakerService::text("yes\n"));
    m_service->onCommand("updateStyleUrl", FakeMakerService::yes());
    m_service->onCommand("getGridBindBomUrl", FakeMakerService::yes());
    m_service->onCommand("updateUserGridUrl", FakeMakerService::yes());
    m_service->onCommand("addProductGridBom", FakeMakerService::json(addReply));
    m_service->onCommand("getBomCatelogInfo",
                         FakeMakerService::json("[{\"id\":\"3\",\"name\":\"木格\",\"server_only\":\"x\"}]"));
    m_service->onCommand("getBomInfo", FakeMakerService::json("[{\"id\":\"5\",\"name\":\"O'Brien 格条\",\"price\":\"\"},"
                                                              "{\"id\":\"6\",\"name\":\"\",\"price\":\"7.5\"}]"));
    m_service->onCommand("getProductArea", FakeMakerService::json("[{\"id\":\"8\",\"name\":\"上格\",\"bids\":\"\"}]"));
}

QStringList TestGridEditSave::commandOrder() const
{
    QStringList commands;
    for (const auto &request : m_service->requests()) {
        if (!request.command().isEmpty())
            commands << request.command();
    }
    return commands;
}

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
    scene.resize(600, 400);
    scene.currentCatelogId = QStringLiteral("2");
    makeFrameWithBars(scene);
    QSignalSpy saved(&scene, &GridEditScene::sStyleSaved);
    DialogAnswerer answerer;
    answerer.acceptNext();
    scene.saveStyle(QStringLiteral("41"), QStringLiteral("田字 & 格"), QStringLiteral("9"));

    QCOMPARE(messageOf(answerer), QStringLiteral("保存成功"));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).toString(), QStringLiteral("41"));
    QCOMPARE(saved.at(0).at(1).toString(), QStringLiteral("2"));

    const FakeMakerService::Request first = m_service->requests().first();
    QCOMPARE(first.command(), QStringLiteral("save_grid_style"));
    QCOMPARE(first.queryValue("style"), QStringLiteral("41"));
    QCOMPARE(first.queryValue("name"), QStringLiteral("田字 & 格"));
    QCOMPARE(first.queryValue("catelog"), QStringLiteral("2"));
    bool ok = false;
    const QVariantList gridList = parse(first.formValue("data"), ok).toList();
    QVERIFY(ok);
    QCOMPARE(gridList.size(), 3);
    for (const QVariant &map : gridList)
        QCOMPARE(map.toMap().value("groupIndex").toInt(), 0);

    // the sheet and the thumbnail reached the object store
    QVERIFY(m_store->keys().size() >= 2);
    QStringList order = commandOrder();
    order.removeAll(QString());
    const QStringList tail = order.mid(order.lastIndexOf("updateStyleUrl"));
    QCOMPARE(tail, (QStringList{"updateStyleUrl", "getGridBindBomUrl", "updateUserGridUrl", "addProductGridBom",
                                "getBomCatelogInfo", "getBomInfo", "getProductArea"}));
    QCOMPARE(m_service->requests().last().queryValue("ids"), QStringLiteral("8"));

    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("select name from bom_catelog where id = 3") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("木格"));
    QVERIFY(query.exec("select name, price from bom where id = 5") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("O'Brien 格条"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("0"));
    QVERIFY(query.exec("select name from bom where id = 6") && query.next());
    QCOMPARE(query.value(0).toString(), QString(""));
    QVERIFY(query.exec("select name, bids from product_area where id = 8") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("上格"));
    QCOMPARE(query.value(1).toString(), QString(""));
}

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
    QTest::addColumn<bool>("held");
    QTest::newRow("grid url refused") << "updateUserGridUrl" << QByteArray("no") << false;
    QTest::newRow("grid url with a line break") << "updateUserGridUrl" << QByteArray("yes\n") << false;
    QTest::newRow("add refused") << "addProductGridBom" << QByteArray("{\"result\":\"no\",\"error\":\"x\"}") << false;
    QTest::newRow("add unreadable") << "addProductGridBom" << QByteArray("<html>") << false;
    QTest::newRow("add as a list") << "addProductGridBom" << QByteArray("[\"yes\"]") << false;
    QTest::newRow("add never answers") << "addProductGridBom" << QByteArray("{\"result\":\"yes\"}") << true;
}

void TestGridEditSave::laterFailures()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, reply);
    QFETCH(bool, held);
    answerSave();
    FakeMakerService::Reply answer = FakeMakerService::text(reply);
    answer.held = held;
    m_service->onCommand(command, answer);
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
    if (held)
        m_service->releaseAll();
}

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
    QCOMPARE(types, (QList<int>{7, 1, 7, 1}));
    QCOMPARE(groups, (QList<int>{0, 0, 1, 1}));
    QCOMPARE(scene.drawViewer()->items(), (QList<GridDraw *>{a, b}));
    QCOMPARE(scene.undoHistory().count(), 0);
}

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
    const QString id = m_service->requests().first().queryValue("style");
    QCOMPARE(id.size(), 38);
    QCOMPARE(scene.styleId(), id);

    m_service->clearRequests();
    answerer.acceptNext();
    scene.doSave();
    QCOMPARE(messageOf(answerer), QStringLiteral("保存成功"));
    const FakeMakerService::Request again = m_service->requests().first();
    QCOMPARE(again.queryValue("style"), id);
    QCOMPARE(again.queryValue("name"), QStringLiteral("B"));
    QCOMPARE(again.queryValue("price"), QStringLiteral("0"));
    QCOMPARE(answerer.pending(), 0);
}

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
