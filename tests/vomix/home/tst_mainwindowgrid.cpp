/*
 * Checks the grid designer windows opened by the main window's gridClicked() and the home page's
 * loadGrid(): which product they start on, that closing keeps the window and its design, and that
 * saving a style makes the next lookup ask the service again. Products come from the local table,
 * their pictures from files written beforehand to the photo cache path, and styles from canned
 * replies. The configured product id and the style cache are shared by the whole process, so tests
 * set or clear them before opening a window or counting requests.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakeobjectstore.h"
#include "fakemakerservice.h"
#include "fakemusicplayer.h"
#include "drawviewer.h"
#include "griddraw.h"
#include "grideditscene.h"
#include "grideditview.h"
#include "localschema.h"
#include "mainwindow.h"
#include "mainwindowutil.h"
#include "photomanager.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxproductscenemodel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

// Handed to the MainWindow constructor by the tests below; uid and type agree with the settings
// written in init().
static const char *const SignInReply =
        "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[{\"server_url\":\"http://127.0.0.1\"}]}";

// The grid-bar designer, reached from the main window and the home page by
// their slots only: no control leads there.
class TestMainWindowGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void gridOpensOnTheConfiguredProduct_data();
    void gridOpensOnTheConfiguredProduct();
    void emptyLibraryOpensNoDesigner();
    void savedStyleLeavesTheCache();
    void saveThroughTheButtonClearsTheCache();
    void homePageOpensItsDesignerOnce();

private:
    void fillProducts(const QStringList &ids);

    FakeMakerService *m_service = nullptr;
    VomixTest::FakeObjectStore *m_store = nullptr;
    // A plain member, so it is constructed with the test object and is in place before a
    // MainWindow is built.
    VomixTest::FakeMusicPlayers m_players;
};

void TestMainWindowGrid::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000088"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, "
                       "tableName varchar(255), fileName text, is_read int(4), error_msg varchar(255), "
                       "error_code int(11))"));
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main-dolmu/index.php"));
    for (const char *endpoint : {"app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product", "album", "client"})
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::getInstance("qq");
    m_store = new VomixTest::FakeObjectStore;
    m_store->setParent(this);

    // Writes a picture for products 5 and 12 at the cache path of the same product/door URL that
    // fillProducts() stores. A product with another id would have no picture here.
    for (const QString &id : {QStringLiteral("5"), QStringLiteral("12")}) {
        const QString file = PhotoManager::cachePathForUrlLatin1(QStringLiteral("product/door%1.png").arg(id));
        // QImage::save() does not create folders, so the path has to exist first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The height encodes the product: 500 for id 5 and 1200 for id 12.
        // gridOpensOnTheConfiguredProduct() uses it to tell which picture was loaded.
        QImage picture(200, 100 * id.toInt(), QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before saving.
        picture.fill(QColor(120, 60, 20));
        QVERIFY(picture.save(file, "PNG"));
    }
}

void TestMainWindowGrid::init()
{
    Fendal::VNetwork::setCommandTimeout(5000);
    Fendal::VSetting settings;
    settings.setValue("session_id", "s3ss10n");
    settings.setValue("uid", "u7");
    settings.setValue("id", "42");
    settings.setValue("user_type", "0");
    settings.setValue("micro", "-1");
    const QString host = QString("127.0.0.1:%1").arg(m_service->port());
    settings.setValue(MainWindowUtil::SiteHostKey, host);
    settings.setValue(MainWindowUtil::SupporterHostKey, host);
    settings.setValue(MainWindowUtil::QqChatHostKey, host);
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // Old replies and counts go first, then this test's replies are added. The tests compare
    // absolute request counts, so leftovers from an earlier test would break them.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter", FakeMakerService::json("{\"supporters\":[]}"));
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    EditionConfig::instance()->m_gridBack.clear();
}

void TestMainWindowGrid::cleanup()
{
    // The configured id lives in a shared object, so it is cleared here as well as in init() and
    // does not outlast the test that set it.
    EditionConfig::instance()->m_gridBack.clear();
    UploadThread::getInstance()->cancelAll();
}

// Leaves the product table with just the given ids; an empty list leaves it empty. Id 12 becomes
// the name 产品12 with the picture product/door12.png. It is not a slot, so Qt Test does not run it
// as a test.
void TestMainWindowGrid::fillProducts(const QStringList &ids)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM product"));
    for (const QString &id : ids) {
        QVERIFY(query.prepare("INSERT INTO product(id, name, file_url) VALUES(?, ?, ?)"));
        // Values are bound by position, so these three calls must keep the order of the columns in
        // the INSERT.
        query.addBindValue(id.toInt());
        query.addBindValue(QStringLiteral("产品%1").arg(id));
        query.addBindValue(QStringLiteral("product/door%1.png").arg(id));
        QVERIFY(query.exec());
    }
}

void TestMainWindowGrid::gridOpensOnTheConfiguredProduct_data()
{
    QTest::addColumn<QString>("gridBack");
    QTest::addColumn<QString>("title");
    // With 5 and 12 in the table, a configured 12 is used as it is. An empty setting and the
    // unknown id 99 both lead to product 5.
    QTest::newRow("configured") << QStringLiteral("12") << QStringLiteral("产品12");
    QTest::newRow("first product") << QString() << QStringLiteral("产品5");
    QTest::newRow("configured missing") << QStringLiteral("99") << QStringLiteral("产品5");
}

void TestMainWindowGrid::gridOpensOnTheConfiguredProduct()
{
    QFETCH(QString, gridBack);
    QFETCH(QString, title);
    fillProducts({"5", "12"});
    // Set before gridClicked(), because the product is chosen when the designer opens.
    EditionConfig::instance()->m_gridBack = gridBack;
    MainWindow window(SignInReply);
    QVERIFY(!window.gridWindow());
    window.gridClicked();
    GridEditView *designer = window.gridWindow();
    QVERIFY(designer);
    QVERIFY(designer->isVisible());
    // a window of its own kept above the main window
    QVERIFY(designer->isWindow());
    // The parent also owns the designer, so it is destroyed together with the main window when the
    // test ends.
    QCOMPARE(designer->parentWidget(), &window);
    QCOMPARE(designer->lblTitle->text(), title);
    QCOMPARE(designer->scene()->title, title);
    // The title comes from the product row and the height from the picture file, so both have to
    // belong to the same product.
    QCOMPARE(designer->scene()->picture.height(), title == QStringLiteral("产品12") ? 1200 : 500);

    // closing hides it; the next call shows the same window with its design
    GridDraw *item = createItem(1);
    item->appendCorners(QRectF(0.1, 0.1, 0.2, 0.2));
    designer->scene()->drawViewer()->add(item);
    // The pointer is used again after this, which holds only as long as closing hides the designer
    // and does not delete it.
    designer->close();
    QVERIFY(!designer->isVisible());
    window.gridClicked();
    QCOMPARE(window.gridWindow(), designer);
    QVERIFY(designer->isVisible());
    QCOMPARE(designer->scene()->drawViewer()->size(), 1);
}

void TestMainWindowGrid::emptyLibraryOpensNoDesigner()
{
    fillProducts({});
    // A product is configured on purpose: the missing window is then due to the empty table and
    // not to an empty setting.
    EditionConfig::instance()->m_gridBack = QStringLiteral("12");
    MainWindow window(SignInReply);
    window.gridClicked();
    QVERIFY(!window.gridWindow());
    // loadGrid() reports the same case through its return value, and the home page keeps no window
    // either.
    QVERIFY(!window.homePageWidget()->loadGrid());
    QVERIFY(!window.homePageWidget()->gridWindow());
}

void TestMainWindowGrid::savedStyleLeavesTheCache()
{
    fillProducts({"12"});
    m_service->onCommand("selectGridStylesDetail",
                         FakeMakerService::json("[{\"styleId\":\"31\",\"name\":\"bars\",\"price\":\"3\","
                                                "\"gridList\":[{\"id\":1,\"groupIndex\":0,\"bomId\":7}]}]"));
    // Both cache tests use style 31 and the cache outlives a test. A leftover entry would answer
    // the first lookup and leave the count at 0.
    VXProductSceneModel::clearCache(QString());
    QCOMPARE(VXProductSceneModel::getGridStyle("31").value("name").toString(), QStringLiteral("bars"));
    // The second lookup is answered from the cache, so two calls make one request.
    VXProductSceneModel::getGridStyle("31");
    QCOMPARE(m_service->requestCount("selectGridStylesDetail"), 1);

    MainWindow window(SignInReply);
    window.gridClicked();
    QVERIFY(window.gridWindow());
    // the save itself is covered with the surface; here the window's signal
    emit window.gridWindow()->scene()->sStyleSaved(QStringLiteral("31"), QStringLiteral("2"));
    VXProductSceneModel::getGridStyle("31");
    QCOMPARE(m_service->requestCount("selectGridStylesDetail"), 2);
}

void TestMainWindowGrid::saveThroughTheButtonClearsTheCache()
{
    fillProducts({"12"});
    m_service->onCommand("selectGridStylesDetail",
                         FakeMakerService::json("[{\"styleId\":\"31\",\"name\":\"bars\",\"price\":\"3\","
                                                "\"gridList\":[{\"id\":1,\"groupIndex\":0,\"bomId\":7}]}]"));
    // Without replies of their own these commands would get the default "no" set in init().
    for (const char *command : {"save_grid_style", "updateStyleUrl", "getGridBindBomUrl", "updateUserGridUrl"})
        m_service->onCommand(command, FakeMakerService::yes());
    m_service->onCommand("addProductGridBom", FakeMakerService::json("{\"result\":\"yes\"}"));
    // Registered before the window opens, because the catalogue box is read right after
    // gridClicked() without waiting.
    m_service->onCommand("select_style_catelogs",
                         FakeMakerService::json("[{\"id\":1,\"name\":\"默认\"},{\"id\":2,\"name\":\"木格\"}]"));
    m_service->onCommand("selectGridStyleFromCatelog", FakeMakerService::json("[]"));
    VXProductSceneModel::clearCache(QString());
    // Fills the cache before the save. If the save left the entry in place, the lookup at the end
    // would send no second request.
    QCOMPARE(VXProductSceneModel::getGridStyle("31").value("name").toString(), QStringLiteral("bars"));

    MainWindow window(SignInReply);
    window.gridClicked();
    GridEditView *designer = window.gridWindow();
    QVERIFY(designer);
    GridEditScene *scene = designer->scene();
    // Two shapes go into the design. The second spans 0.3 to 0.31 vertically and so lies inside
    // the first, which runs from 0.1 to 0.7.
    for (const QPair<int, QRectF> &shape : {qMakePair(7, QRectF(0.1, 0.1, 0.6, 0.6)),
                                           qMakePair(8, QRectF(0.1, 0.3, 0.6, 0.01))}) {
        GridDraw *item = createItem(shape.first);
        item->appendCorners(shape.second);
        scene->drawViewer()->add(item);
    }
    // the catalogue comes from the style library
    QCOMPARE(designer->cmbStyleCatelog->itemText(1), QStringLiteral("木格"));
    // Row 1 carries catalogue id 2, so the next check would notice a row index being used in place
    // of the id.
    designer->cmbStyleCatelog->setCurrentIndex(1);
    QCOMPARE(scene->currentCatelogId, QStringLiteral("2"));
    // Setting the id and name by hand makes the scene work on style 31, the one cached above; the
    // save request has to carry this id.
    scene->currentStyleId = QStringLiteral("31");
    scene->currentStyleName = QStringLiteral("bars");
    VomixTest::DialogAnswerer answerer;
    // the shown designer is no modal dialog: the save's message is the one on top
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Queued before the click, since a modal message can keep the click from returning until it is
    // answered.
    answerer.acceptNext();
    QTest::mouseClick(designer->btn_save, Qt::LeftButton);
    // Waits up to 20 seconds instead of the default 5, which leaves time for the whole save to
    // reach its message.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 20000);
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("保存成功"));
    QCOMPARE(m_service->lastRequest("save_grid_style").queryValue("style"), QStringLiteral("31"));
    QCOMPARE(m_service->lastRequest("save_grid_style").queryValue("catelog"), QStringLiteral("2"));
    // The lookup before the save was the first request, so a cleared cache makes this one the
    // second.
    VXProductSceneModel::getGridStyle("31");
    QCOMPARE(m_service->requestCount("selectGridStylesDetail"), 2);
}

void TestMainWindowGrid::homePageOpensItsDesignerOnce()
{
    fillProducts({"5", "12"});
    EditionConfig::instance()->m_gridBack = QStringLiteral("12");
    MainWindow window(SignInReply);
    QuickLinkWgt *home = window.homePageWidget();
    QVERIFY(home->loadGrid());
    GridEditView *designer = home->gridWindow();
    QVERIFY(designer);
    QVERIFY(designer->isVisible());
    // a window of its own kept above the home page's window
    QVERIFY(designer->isWindow());
    QVERIFY(designer->parentWidget());
    // Compares top-level windows, so the designer's parent may be the home page itself or another
    // widget in the same window.
    QCOMPARE(designer->parentWidget()->window(), home->window());
    QCOMPARE(designer->lblTitle->text(), QStringLiteral("产品12"));
    designer->close();
    // loadGrid() returns true for a reopened designer too, and the pointer check below shows that
    // no second one was made.
    QVERIFY(home->loadGrid());
    QCOMPARE(home->gridWindow(), designer);
    QVERIFY(designer->isVisible());
}

// As the class with Q_OBJECT is declared in this .cpp file, its generated .moc has to be included
// here.
VOMIX_TEST_MAIN(TestMainWindowGrid)
#include "tst_mainwindowgrid.moc"
