/*
 * Drives a whole VXTVShowWidget through its child widgets and checks what reaches the fake service
 * and what the views then show. Online, a refresh or a chosen brand sends getTVShowData, the
 * handler set in init() answers with one picture and one video for that brand, and
 * _LoadDataFinished tells the test that the page is filled. Offline, the rows come from tv_photo
 * instead. Settings, account and database are shared by all tests, so init() puts back what a test
 * may change and cleanup() waits until background work has ended.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "fakemediaplayer.h"
#include "fakevideooutput.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxtvimageviewer.h"
#include "vxtvmanageview.h"
#include "vxtvmanagewidget.h"
#include "vxtvselectview.h"
#include "vxtvselectwidget.h"
#include "vxtvshowcontroller.h"
#include "vxtvshowwidget.h"
#include "vxtvvideoviewer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>

using VomixTest::FakeMakerService;

// The carousel page against the fake service and a real tv_photo table:
// which brand it loads, online and offline, what a load does to the
// selectors and views, and the enlarged viewer.
class TestVXTVShowWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refreshLoadsTheAccountsBrand_data();
    void refreshLoadsTheAccountsBrand();
    void offlinePageReadsTheLocalTableWithoutManagement();
    void everyLoadShowsPicturesFirst();
    void brandChosenInEitherSelectorIsLoaded();
    void deleteFromTheManagementPageReloads();
    void doubleClickEnlargesTheViewer();

private:
    QByteArray rows(const QString &brand) const;
    static bool downloadsIdle();

    FakeMakerService *m_service = nullptr;
    // As members, the fakes outlive the pages, which are locals of the test functions.
    VomixTest::FakeMediaPlayers m_players;
    VomixTest::FakeVideoOutputs m_outputs;
};

// Fills what stays the same for the whole run: cached pictures, two tv_photo rows and the account.
// init() does not touch the table, so a test that changed these rows would affect the ones after
// it.
void TestVXTVShowWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-tv");
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    Fendal::VNetwork::getInstance("tv")->setServerUrl(m_service->url("/api/tv.php?"));
    Fendal::VDataBase::getInstance()->setName("tvpage");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    for (const QString &name : { "a.png", "b.png" }) {
        // The files are put where PhotoManager looks for these addresses, so the pictures are
        // already in the cache when a page asks for them.
        const QString path = PhotoManager::cachePathForUrl(m_service->url("/pics/" + name));
        // QFile creates the file but not its folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(80, 60, name == "a.png" ? QColor(200, 40, 40) : QColor(40, 40, 200)));
    }
    QSqlQuery insert = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY(insert.prepare("INSERT INTO tv_photo(id,name,is_selected,type,priority,brand,thumb_url,file_url)"
                           " VALUES(?,?,?,?,?,?,?,?)"));
    // One row per brand, both with is_selected 0: the offline test expects to see "Local" although
    // it is not selected.
    for (const QStringList &values : QList<QStringList> {
                 { "31", "Local", "0", "0", "1", "Oak", m_service->url("/pics/a.png"), m_service->url("/pics/a.png") },
                 { "32", "Other", "0", "0", "1", "Pine", m_service->url("/pics/b.png"), m_service->url("/pics/b.png") } }) {
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        QVERIFY(insert.exec());
    }
    AccountStatus *account = AccountStatus::instance();
    // The default brand is deliberately not the first in the list, so that "default brand" and
    // "first brand" give different results.
    account->m_brands = QStringList { "Pine", "Oak" };
    account->m_defaultBrand = "Oak";
    account->m_userType = 0;
}

void TestVXTVShowWidget::init()
{
    // The offline test sets this to true and the dealer row changes the user type; both would
    // otherwise carry over into the next test.
    Fendal::VSetting().setValue("isOffLine", false);
    AccountStatus::instance()->m_userType = 0;
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onRequest([this](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves other commands, such as the delete below, to their own replies.
        if (request.command() != "getTVShowData")
            return false;
        QString brand = request.queryValue("brand");
        // The brand arrives in single quotes: "'Oak'" has 5 characters, and mid(1, 3) leaves
        // "Oak".
        brand = brand.mid(1, brand.size() - 2);
        reply = FakeMakerService::json(rows(brand));
        return true;
    });
    m_service->onCommand("deleteTVShowData", FakeMakerService::yes());
}

void TestVXTVShowWidget::cleanup()
{
    // The comma expression releases held replies on every poll and then yields downloadsIdle(), so
    // a reply held after the first release cannot block the wait. Releasing just once before the
    // wait would miss those.
    QTRY_VERIFY_WITH_TIMEOUT((m_service->releaseAll(), downloadsIdle()), 20000);
    // Pool jobs can outlast the downloads, so they are waited for separately before the next test
    // starts.
    QThreadPool::globalInstance()->waitForDone();
}

bool TestVXTVShowWidget::downloadsIdle()
{
    return DownloadManager::getInstance()->runningCount() == 0
            && DownloadManager::getInstance()->waitingCount() == 0;
}

// Ids are built from the brand, such as "Oak-p" and "Oak-v", so a test can tell from an id both
// which brand was loaded and which type is shown. Type 0 is the picture and 3 the video; the
// video's addresses also point at the cached picture. A brand other than "Oak" gets b.png.
QByteArray TestVXTVShowWidget::rows(const QString &brand) const
{
    // one picture and one video per brand, all in the cache
    const QString picture = m_service->url(brand == "Oak" ? "/pics/a.png" : "/pics/b.png");
    return QString("[{\"id\":\"%1-p\",\"name\":\"p\",\"type\":\"0\",\"brand\":\"%1\",\"thumb_url\":\"%2\","
                   "\"file_url\":\"%2\"},{\"id\":\"%1-v\",\"name\":\"v\",\"type\":\"3\",\"brand\":\"%1\","
                   "\"thumb_url\":\"%2\",\"file_url\":\"%2\"}]")
            .arg(brand, picture)
            .toUtf8();
}

void TestVXTVShowWidget::refreshLoadsTheAccountsBrand_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("brand");
    QTest::newRow("factory: default brand") << 0 << "Oak";
    QTest::newRow("dealer: first brand") << 1 << "Pine";
}

// The brand has to agree in four places: the page, its own box, the box of the management page and
// the request.
void TestVXTVShowWidget::refreshLoadsTheAccountsBrand()
{
    QFETCH(int, userType);
    QFETCH(QString, brand);
    AccountStatus::instance()->m_userType = userType;
    // Declared before the page so that it is destroyed after it; the other way round, the parent
    // would delete a page that lives on the stack.
    QWidget window;
    VXTVShowWidget page(&window);
    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    QCOMPARE(brands->count(), 2);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(page.currentBrand(), brand);
    QCOMPARE(brands->currentText(), brand);
    QCOMPARE(page.manageWidget()->brandBox()->currentText(), brand);
    // init() has emptied the record, so the first request is the one made by this page.
    QCOMPARE(m_service->requests().first().queryValue("brand"), "'" + brand + "'");
    // The management view lists the picture and the video together.
    QCOMPARE(page.manageWidget()->view()->entries()->rowCount(), 2);
}

void TestVXTVShowWidget::offlinePageReadsTheLocalTableWithoutManagement()
{
    // Set before the page is built, so the page is offline from its construction on.
    Fendal::VSetting().setValue("isOffLine", true);
    QWidget window;
    VXTVShowWidget page(&window);
    // A child of a hidden window is never visible, so without showing both the check on the button
    // would pass for the wrong reason.
    window.show();
    page.show();
    QVERIFY(!page.findChild<QPushButton *>("button_edit_data")->isVisible());
    page.refresh();
    // The table is read before refresh() returns, so nothing is polled; of the two rows, only the
    // one for "Oak" fits the default brand.
    QCOMPARE(page.selectWidget()->view()->entries()->rowCount(), 1);
    QCOMPARE(page.selectWidget()->view()->entries()->index(0, 0).data(Qt::DisplayRole).toString(), QString("Local"));
    QCOMPARE(page.findChild<QComboBox *>("brand_combo_box")->currentText(), QString("Oak"));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestVXTVShowWidget::everyLoadShowsPicturesFirst()
{
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    auto *types = page.findChild<QComboBox *>("type_combo_box");
    QCOMPARE(types->itemText(0), QString("图片"));
    QCOMPARE(types->itemData(1).toInt(), 3);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QVERIFY(page.imageViewer()->IsActive());

    // Switches to the video type so that the second refresh has something to set back.
    page.SetViewType(3);
    QCOMPARE(types->currentText(), QString("视频"));
    QVERIFY(page.videoViewer()->IsActive());
    QVERIFY(!page.imageViewer()->IsActive());
    // Role 256 is Qt::UserRole, under which the entry keeps its id.
    QCOMPARE(page.selectWidget()->view()->entries()->index(0, 0).data(256).toString(), QString("Oak-v"));

    page.refresh();
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(types->currentText(), QString("图片"));
    QVERIFY(page.imageViewer()->IsActive());
    QVERIFY(!page.videoViewer()->IsActive());
    // The id shows that the list itself went back to pictures, not just the type box.
    QCOMPARE(page.selectWidget()->view()->entries()->index(0, 0).data(256).toString(), QString("Oak-p"));
}

void TestVXTVShowWidget::brandChosenInEitherSelectorIsLoaded()
{
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    // textActivated is sent by the box only when a user picks an entry, so it is emitted by hand
    // here. That does not change the box's current entry.
    emit brands->textActivated(QString("Pine"));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(page.currentBrand(), QString("Pine"));
    emit brands->textActivated(QString("Pine")); // the same brand loads again
    QTRY_COMPARE(loaded.count(), 2);
    emit page.manageWidget()->brandBox()->textActivated(QString("Oak"));
    QTRY_COMPARE(loaded.count(), 3);
    // The choice was made in the management page's box, and the page's own box has to follow it.
    QCOMPARE(brands->currentText(), QString("Oak"));
    QCOMPARE(m_service->requestCount("getTVShowData"), 3);
}

void TestVXTVShowWidget::deleteFromTheManagementPageReloads()
{
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QTest::mouseClick(page.findChild<QPushButton *>("button_edit_data"), Qt::LeftButton);
    QVERIFY(page.manageWidget()->isVisible());
    VXTVManageView *view = page.manageWidget()->view();
    // Item rectangles are dependable only once the view has been laid out on screen, and the
    // clicks below aim at their centres.
    QVERIFY(QTest::qWaitForWindowExposed(page.manageWidget()));
    // Rows 0 and 1 are "Oak-p" and "Oak-v"; the second plain click must keep the first row ticked.
    for (int row : { 0, 1 })
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    QTest::mouseClick(page.manageWidget()->findChild<QPushButton *>("delete_button"), Qt::LeftButton);
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(m_service->requestCount("deleteTVShowData"), 1);
    // Request 0 was the first load and request 1 is the delete; the reload comes after it.
    QCOMPARE(m_service->requests().at(1).queryValue("ids"), QString("Oak-p,Oak-v"));
    // The reload must leave no ticks behind, or a second delete would name entries that are
    // already gone.
    QCOMPARE(page.manageWidget()->view()->TickedIds(), QStringList());
}

void TestVXTVShowWidget::doubleClickEnlargesTheViewer()
{
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    page.setGeometry(0, 0, 1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QWidget *bottom = page.findChild<QWidget *>("widget_bottom");
    QWidget *picture = page.imageViewer()->Widget();
    QVERIFY(bottom->isVisible());
    QTest::mouseDClick(picture, Qt::LeftButton, {}, picture->rect().center());
    QVERIFY(!bottom->isVisible());
    // The top edge is measured within the picture's parent and polled, since it may settle after
    // the click returns.
    QTRY_COMPARE(picture->geometry().top(), 0);
    QTest::keyClick(picture, Qt::Key_Escape);
    QVERIFY(bottom->isVisible());
    // Escape has to restore the former place, 50 pixels down, as well as the bottom bar.
    QTRY_COMPARE(picture->geometry().top(), 50);

    // the back button hides the page
    QTest::mouseClick(page.findChild<QPushButton *>("back_button"), Qt::LeftButton);
    // The window was shown and is not hidden here, so it is the page that has gone.
    QVERIFY(!page.isVisible());
}

VOMIX_TEST_MAIN(TestVXTVShowWidget)

#include "tst_vxtvshowwidget.moc"
