/*
 * Drives the single product page widget against a fake service and a fake object store, and checks
 * what a cover or a new product leaves behind: uploads, requests, cached file, local rows, notices
 * and warnings. The page, service and store are created once in initTestCase and shared by the
 * tests; init puts back the default answers and the product row and loads product 15, and cleanup
 * lets running work finish before it deletes the rows. Tests steer the order of events by holding
 * answers and releasing them at a chosen moment. Local row checks go through column, request
 * checks through requestsOf and sentRecord.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "productpagefixture.h"
#include "selectareawidget.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductgraphicsview.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductwidget.h"
#include "vxtaskdlg.h"
#include "vxuploadmanager.h"
#include "vxuploadview.h"
#include "warndlg.h"

#include <QBuffer>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using ProductPageFixture::exec;
using VomixTest::PopupAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// Product 15: a noisy picture (so its cover takes several parts) with a
// small door area at the top left and a small body area at the bottom right.
const QByteArray kNoisyAreas = R"({"product_area":[
    {"id":"51","pid":"15","name":"门板","select_area":"0,0;0.2,0;0.2,0.2;0,0.2;t","bids":"7","default_bid":"7","priority":"2"},
    {"id":"52","pid":"15","name":"柜体","select_area":"0.8,0.8;1,0.8;1,1;0.8,1;t","bids":"9","default_bid":"9","priority":"1"}],
    "rooms":{"rids":""}})";

// Random pixels hardly compress as PNG, which keeps the file large enough for an upload in several
// parts. The content differs on each run, so tests compare bytes with the file written and not
// with a constant.
QByteArray noisyPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 stores one 32-bit value per pixel, which is what makes the cast to QRgb
        // valid; the top byte is set to 0xff and the lower three are random.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (QRandomGenerator::global()->generate() & 0xffffffu);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// What the service keeps of a product, as "load_new_product_info" gives it.
QByteArray productInfo(const QString &id)
{
    // Row ids are the product id with a digit appended, so product 15 gets info row 150, areas 151
    // and 152 and colours 153 and 154. cleanup deletes by these ids. The two colours differ in
    // is_binding, and the cover test expects just the one with 0 in the local table.
    QByteArray record = R"({"product":{"id":"{id}","cid":"3","name":"Neu {id}","view_times":"4","buy_times":"0",
        "change_count":"0","price":"10","sale_price":"9","note":"n","rids":"","is_by_area":"0","unit":"1",
        "file_url":"p/n{id}.png","thumb_url":"server-thumb","un_bind_colors":"","collect_times":"0","base_price":"8",
        "grid_bom_id":""},
        "product_info":{"id":"{id}0","pid":"{id}","percent":"1","label_id":"2","default_cid":"5"},
        "product_area":[{"id":"{id}1","pid":"{id}","name":"门板","select_area":"0,0;1,0;1,1;t","bids":"7",
            "type":"0","ellipse":"0","horizontal":"0","vertical":"0","is_main":"1","is_by_area":"0","rotate":"0",
            "priority":"2","default_bid":"7"},
          {"id":"{id}2","pid":"{id}","name":"柜体","select_area":"0,0;1,0;1,1;t","bids":"9","type":"0","ellipse":"0",
            "horizontal":"0","vertical":"0","is_main":"0","is_by_area":"0","rotate":"0","priority":"1","default_bid":"9"}],
        "color_setting":[{"id":"{id}3","pid":"{id}","color_id":"5","thumb_url":"c/5.png","file_url":"c/5f.png","is_binding":"0"},
          {"id":"{id}4","pid":"{id}","color_id":"6","thumb_url":"c/6.png","file_url":"c/6f.png","is_binding":"1"}]})";
    return record.replace("{id}", id.toUtf8());
}

// Returns the first column of the result as strings. A statement that fails gives the same empty
// list as one that finds no rows.
QStringList column(const QString &statement)
{
    QStringList values;
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    if (q.exec(statement)) {
        while (q.next())
            values << q.value(0).toString();
    }
    return values;
}

// The service gets its records as JSON in the form field "data". The parse flag is not passed on,
// so a broken body has to show up in the caller's comparisons.
QVariantMap sentRecord(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(request.formValue(QStringLiteral("data")), ok).toMap();
}

// Used together with a short command timeout, so that the request is given up while the test is
// still waiting.
FakeMakerService::Reply hanging()
{
    FakeMakerService::Reply reply;
    reply.action = FakeMakerService::Reply::Hang;
    return reply;
}

// Closes the warnings the page opens inside itself (a warning given a
// parent lies in it, so it is no modal window) and keeps their texts.
class WarningCatcher : public QObject
{
public:
    explicit WarningCatcher(QWidget *page)
        : m_page(page)
    {
        // A timer does the work because the page call that opens a warning may not return until it
        // is closed; the timer still fires inside that nested event loop. Using this as context
        // ends the connection with the catcher.
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (WarnDlg *warning : m_page->findChildren<WarnDlg *>()) {
                // A closed warning can remain a child of the page, so without this check its text
                // would be recorded again at a later tick.
                if (!warning->isVisible())
                    continue;
                // The texts are read before the warning is closed. Tests split the entry at the
                // bar again to compare a whole label.
                texts << VomixTest::DialogAnswerer::labelTexts(warning).join('|');
                warning->done(1);
            }
        });
        m_poll.start(10);
    }

    QStringList texts;

private:
    QWidget *m_page;
    QTimer m_poll;
};

// The text of a label each time it comes out of hiding. Once a short notice has
// started the label's hide timer, it keeps ticking and hides a lasting
// notice at the next tick: one shown inside a menu's loop may be gone again
// by the time the test reads the label.
class ShownTexts : public QObject
{
public:
    explicit ShownTexts(QLabel *label)
        : m_label(label)
    {
        // Qt drops the filter by itself when this object is destroyed, so a ShownTexts can live on
        // the stack of one test.
        label->installEventFilter(this);
    }

    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a Show event is recorded: a text set while the label is already visible is missed,
        // so the label must be hidden before the action under test.
        if (watched == m_label && event->type() == QEvent::Show)
            texts << m_label->text();
        // Returning false hands the event on, so the label still behaves normally.
        return false;
    }

private:
    QLabel *m_label;
};

} // namespace

// The product page's covers: the picture shown goes to the object store,
// the service learns the new thumbnail and the default materials, the
// picture moves into the cache and the product's local rows are refreshed;
// a new product made from the page gets its cover the same way. The view's
// factory menu leads there.
class TestProductPageCover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void coverReachesStoreAndRefreshesLocalRows();
    void refusedThumbnailLeavesRowsAlone_data();
    void refusedThumbnailLeavesRowsAlone();
    void unsavedDefaultMaterialsShowFailure_data();
    void unsavedDefaultMaterialsShowFailure();
    void uploadErrorRemovesTheTemporaryFile();
    void coverThatCannotBeCachedKeepsItsFile();
    void newProductSendsItsAreasAndMakesItsCover_data();
    void newProductSendsItsAreasAndMakesItsCover();
    void refusedNewProductShowsTheReason_data();
    void refusedNewProductShowsTheReason();
    void refreshWithoutRecordWarns();
    void factoryMenuLeadsToThePage_data();
    void factoryMenuLeadsToThePage();

private:
    void showNoisyProduct();
    QString expectedUrlPrefix() const;
    QStringList temporaryCovers() const;
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;
    QStringList rightClickAndChoose(const QString &entry);

    // Parented to the test object, which deletes it. The page is a singleton that is only borrowed
    // here.
    FakeMakerService *m_service = nullptr;
    std::unique_ptr<FakeObjectStore> m_store;
    VXProductWidget *m_page = nullptr;
    // What "load_new_product_info" answers instead of the product's record.
    QByteArray m_refreshAnswer;
    // Catches every warning of the page; a test that expects one takes it.
    std::unique_ptr<WarningCatcher> m_warnings;
};

// The fakes and the settings come before the first getInstance, so the page starts out against
// them. The catcher comes last because it searches the children of an existing page.
void TestProductPageCover::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store.reset(new FakeObjectStore);
    VSetting().setValue("oss_picture_host", m_store->baseUrl());
    ProductPageFixture::setUp(m_service, "productpagecover");
    exec("INSERT INTO product_info(pid, default_cid) VALUES(15, 0)");
    // Stored under the same file_url that init gives product 15, so the picture can come from the
    // cache.
    ProductPageFixture::cachePicture("p/noisy.png", noisyPicture(600, 300));
    // The user name becomes the first part of the object key, which expectedUrlPrefix spells out
    // as mira/product.
    AccountStatus::instance()->setUserName("mira");

    m_page = VXProductWidget::getInstance();
    QVERIFY(m_page);
    m_page->show();
    m_warnings.reset(new WarningCatcher(m_page));
}

// Runs before each data row as well. It registers the default answers, which a test may then
// replace for its own commands, and loads the product last, when the answers are in place.
void TestProductPageCover::init()
{
    // a refresh of an earlier test rewrote it
    exec("REPLACE INTO product(id, name, file_url, thumb_url, price, base_price, note, rids)"
         " VALUES(15, 'Noisy', 'p/noisy.png', 't/noisy.png', '60', '50', '', '')");
    ProductPageFixture::answerSources(m_service);
    // Returning false leaves a request alone, so this handler speaks only for the areas of product
    // 15.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_pro_area" || request.queryValue("pid") != "15")
            return false;
        reply = FakeMakerService::json(kNoisyAreas);
        return true;
    });
    m_service->onCommand("change_product_thumb", FakeMakerService::yes());
    m_service->onCommand("save_default_bid", FakeMakerService::yes());
    m_service->onCommand("save_default_new_bid", FakeMakerService::yes());
    m_refreshAnswer.clear();
    // The lambda looks at m_refreshAnswer when the request arrives, so a test can set it after
    // init. While it is empty, the record is built for whichever id is asked for, which serves
    // both 15 and the new product 16.
    m_service->onRequest([this](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_new_product_info")
            return false;
        reply = m_refreshAnswer.isEmpty() ? FakeMakerService::json(productInfo(request.queryValue("id")))
                                          : FakeMakerService::text(m_refreshAnswer);
        return true;
    });
    m_service->clearRequests();
    VSetting().setValue("no_network", false);
    VSetting().setValue("user_type", "");
    m_page->resetView();
    showNoisyProduct();
}

// The order matters: uploads end first, since they can still cause requests, then held answers are
// let go, and the round trips make sure both networks have handled what came before. Only then is
// the list of warnings complete enough to check.
void TestProductPageCover::cleanup()
{
    // every upload has ended and told the page before the next test
    VXUploadManager::instance()->threadPool()->waitForDone();
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
    // The network is looked up by this exact name, so its spelling has to stay as it is.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    // Some tests shorten the limit to 1500 or 300 milliseconds; the next one must not inherit
    // that.
    VNetwork::setCommandTimeout(30000);
    QVERIFY2(m_warnings->texts.isEmpty(), qPrintable(m_warnings->texts.join('/')));
    m_warnings->texts.clear();
    m_page->tipLabel()->hide();
    // A refused cover leaves its file in place, and tests that expect exactly one temporary cover
    // would count it.
    for (const QString &path : temporaryCovers())
        QFile::remove(path);
    exec("DELETE FROM product WHERE id IN (15, 16)");
    exec("DELETE FROM product_info WHERE id IN (150, 160)");
    exec("DELETE FROM product_area WHERE pid IN (15, 16)");
    exec("DELETE FROM color_setting WHERE pid IN (15, 16)");
}

// Loading goes on after loadProductById returns, so each stage is awaited: two areas, a material
// on both, the rendered picture a cover is made from, and the tabs. A failed check leaves only
// this helper, but as the last step of init it makes Qt Test skip the test function.
void TestProductPageCover::showNoisyProduct()
{
    m_page->loadProductById("15");
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QTRY_COMPARE(product->bomItems().size(), 2);
    for (VXBomItem *item : product->bomItems())
        QTRY_VERIFY(!item->getBomId().isEmpty());
    QTRY_VERIFY(!product->getRenderedPixmap().isNull());
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
}

QString TestProductPageCover::expectedUrlPrefix() const
{
    return m_store->baseUrl() + QStringLiteral("/mira/product/");
}

// Looks only at PNG files directly in the folder, where a cover lies between being rendered and
// being moved into the cache.
QStringList TestProductPageCover::temporaryCovers() const
{
    QDir folder(Fendal::VPaths::dataDir() + QStringLiteral("/vomix"));
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        paths << folder.filePath(name);
    return paths;
}

QList<FakeMakerService::Request> TestProductPageCover::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestProductPageCover::coverReachesStoreAndRefreshesLocalRows()
{
    VXProductItem *product = m_page->scene()->productItem();
    VXBomItem *body = nullptr;
    for (VXBomItem *item : product->bomItems()) {
        if (item->areaId() == "52")
            body = item;
    }
    QVERIFY(body);
    // One area is hidden on purpose: the saved record must then carry 0 for it while the visible
    // area keeps its material.
    body->setVisible(false);
    // The store lives through all tests, so uploads are counted relative to this number.
    const int uploadsBefore = m_store->completedUploads().size();
    QSignalSpy updated(m_page, &VXProductWidget::productThumbUrlUpdated);

    m_page->generateProductCover();
    QVERIFY(m_page->tipLabel()->isVisible());
    QCOMPARE(m_page->tipLabel()->text(), QString("加载中"));
    QCOMPARE(temporaryCovers().size(), 1);
    const QString tempPath = temporaryCovers().first();
    QVERIFY(QFileInfo(tempPath).fileName().endsWith("_15.png"));
    // The bytes are read now because the file leaves this path once the cover is accepted; they
    // are later compared with both the stored object and the cached picture.
    const QByteArray coverBytes = [&] { QFile f(tempPath); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    QVERIFY(updated.wait(20000));
    body->setVisible(true);

    // the picture, 600 high, stored in parts of 204800 bytes
    QCOMPARE(m_store->completedUploads().size(), uploadsBefore + 1);
    const FakeObjectStore::CompletedUpload upload = m_store->completedUploads().last();
    QCOMPARE(upload.key, QString("mira/product/") + QFileInfo(tempPath).fileName());
    QVERIFY(upload.partSizes.size() >= 2);
    // All parts but the last must be full. A cover of 500000 bytes, for example, would go as
    // 204800, 204800 and 90400; the last part may also be exactly full.
    for (int i = 0; i + 1 < upload.partSizes.size(); ++i)
        QCOMPARE(upload.partSizes.at(i), 204800);
    QVERIFY(upload.partSizes.last() > 0 && upload.partSizes.last() <= 204800);
    QCOMPARE(m_store->object(upload.key), coverBytes);
    const QImage stored = QImage::fromData(m_store->object(upload.key));
    QCOMPARE(stored.height(), 600);
    // The source picture is 600 by 300, so a height of 600 doubles the width to 1200.
    QCOMPARE(stored.width(), 1200);

    // the task window listed it and saw it through
    QStandardItemModel *rows = VXUploadManager::instance()->taskDialog()->view()->rows();
    bool listed = false;
    for (int row = 0; row < rows->rowCount(); ++row) {
        // The row is found by file name and must have reached 100 percent; if no row matches,
        // listed stays false.
        if (rows->item(row)->data(VXUploadView::NameRole).toString() == QFileInfo(tempPath).fileName())
            listed = rows->item(row)->data(VXUploadView::PercentRole).toInt() == 100;
    }
    QVERIFY(listed);

    // the service hears of the thumbnail and the default materials
    const QString url = expectedUrlPrefix() + QFileInfo(tempPath).fileName();
    const QList<FakeMakerService::Request> thumbs = requestsOf("change_product_thumb");
    QCOMPARE(thumbs.size(), 1);
    QCOMPARE(thumbs.first().queryValue("id"), QString("15"));
    QCOMPARE(thumbs.first().queryValue("url"), url);
    // queryValue gives the decoded value, so the raw target is checked too: the address stands
    // last and is sent unescaped.
    QVERIFY(thumbs.first().rawTarget.endsWith(("&url=" + url).toUtf8()));
    const QList<FakeMakerService::Request> saves = requestsOf("save_default_bid");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().method, QByteArray("POST"));
    const QVariantMap bind = sentRecord(saves.first());
    QCOMPARE(bind.value("pid").toString(), QString("15"));
    QCOMPARE(bind.value("default_cid").toString(), product->getColorId());
    const QVariantMap bids = bind.value("bidMap").toMap();
    QCOMPARE(bids.keys(), QStringList({"51", "52"}));
    QCOMPARE(bids.value("51").toString(), QString("7"));
    // the number 0, not a material id
    QVERIFY(bids.value("52").type() != QVariant::String);
    QCOMPARE(bids.value("52").toInt(), 0);

    // the list row learns the new thumbnail, the picture is in the cache
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.first().at(0).value<QModelIndex>(), m_page->currentIndex());
    QCOMPARE(updated.first().at(1).toString(), url);
    // The temporary file is moved, not copied: it is gone here and its bytes are found at the
    // cache path.
    QVERIFY(!QFile::exists(tempPath));
    QFile cached(PhotoManager::cachePathForUrlLatin1(url));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), coverBytes);

    // and the four tables hold the service's record with the new thumbnail
    QTRY_COMPARE(column("SELECT thumb_url FROM product WHERE id = 15"), QStringList({url}));
    QCOMPARE(column("SELECT name FROM product WHERE id = 15"), QStringList({"Neu 15"}));
    QCOMPARE(column("SELECT default_cid FROM product_info WHERE id = 150"), QStringList({"5"}));
    QCOMPARE(column("SELECT id FROM product_area WHERE pid = 15 ORDER BY id"), QStringList({"151", "152"}));
    // The record holds colours 5 and 6, and the one with is_binding 1 is left out of the local
    // table.
    QCOMPARE(column("SELECT color_id FROM color_setting WHERE pid = 15"), QStringList({"5"}));
    QCOMPARE(m_page->tipLabel()->text(), QString("设置成功"));
}

void TestProductPageCover::refusedThumbnailLeavesRowsAlone_data()
{
    // The two rows swap the order in which the answers arrive; the end result has to be the same.
    QTest::addColumn<bool>("whileSaving");
    QTest::newRow("refused after the materials were saved") << false;
    QTest::newRow("refused while the materials are saved") << true;
}

void TestProductPageCover::refusedThumbnailLeavesRowsAlone()
{
    QFETCH(bool, whileSaving);
    FakeMakerService::Reply refused = FakeMakerService::text("no");
    // A held answer stays with the fake service until the test releases it, which fixes the order
    // of the two answers.
    refused.held = true;
    m_service->onCommand("change_product_thumb", refused);
    FakeMakerService::Reply saved = FakeMakerService::yes();
    saved.held = whileSaving;
    m_service->onCommand("save_default_bid", saved);

    // While the materials are being saved the page waits for that answer:
    // the refusal lands inside that wait and is taken in after it.
    bool letGo = false;
    QString tipInTheWait;
    if (whileSaving) {
        // The callback runs once the save request is held. It delivers the refusal first, notes
        // the notice shown at that moment and only then lets the save through, so the refusal
        // falls inside the page's wait.
        m_service->whenHeld("save_default_bid", this, [&] {
            m_service->releaseAndWaitHandled("change_product_thumb", VNetwork::getInstance("defalut"));
            tipInTheWait = m_page->tipLabel()->text();
            letGo = m_service->release("save_default_bid");
        });
    }

    QSignalSpy updated(m_page, &VXProductWidget::productThumbUrlUpdated);
    m_page->generateProductCover();
    // value(0) gives an empty string when there is no cover, so the check below fails cleanly
    // where first() would assert.
    const QString tempPath = temporaryCovers().value(0);
    QVERIFY(!tempPath.isEmpty());

    if (whileSaving) {
        QTRY_VERIFY_WITH_TIMEOUT(letGo, 20000);
        QVERIFY(tipInTheWait != "设置失败");
        QTRY_COMPARE(m_page->tipLabel()->text(), QString("设置失败"));
    } else {
        QVERIFY(m_service->waitForHeld(1, 20000));
        // The saved materials first show success; the refusal released afterwards must replace it
        // with failure.
        QTRY_COMPARE(m_page->tipLabel()->text(), QString("设置成功"));
        QVERIFY(m_service->releaseAndWaitHandled("change_product_thumb", VNetwork::getInstance("defalut")));
    }
    QCOMPARE(m_page->tipLabel()->text(), QString("设置失败"));
    QCOMPARE(updated.size(), 0);
    QVERIFY(requestsOf("load_new_product_info").isEmpty());
    QCOMPARE(column("SELECT thumb_url FROM product WHERE id = 15"), QStringList({"t/noisy.png"}));
    // Local area rows come only from the refresh, so an empty result confirms that no refresh was
    // stored.
    QVERIFY(column("SELECT id FROM product_area WHERE pid = 15").isEmpty());
    // the picture stays where it was and never reaches the cache
    QVERIFY(QFile::exists(tempPath));
    const QString url = expectedUrlPrefix() + QFileInfo(tempPath).fileName();
    QVERIFY(!QFile::exists(PhotoManager::cachePathForUrlLatin1(url)));
}

void TestProductPageCover::unsavedDefaultMaterialsShowFailure_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("answer no") << false;
    QTest::newRow("no answer in time") << true;
}

void TestProductPageCover::unsavedDefaultMaterialsShowFailure()
{
    QFETCH(bool, silent);
    // Both rows must end in the same notice, whether the service refuses or the request runs into
    // the time limit.
    m_service->onCommand("save_default_bid", silent ? hanging() : FakeMakerService::text("no"));
    // a server that never answers is given up after the command time limit;
    // the refresh that answers meanwhile runs under the same limit, so it is
    // kept well above what a loaded machine needs for an answered request
    VNetwork::setCommandTimeout(silent ? 1500 : 30000);

    m_page->generateProductCover();
    QTRY_COMPARE_WITH_TIMEOUT(m_page->tipLabel()->text(), QString("设置失败"), 20000);
    // One request means the page does not try the save again after a failure.
    QCOMPARE(requestsOf("save_default_bid").size(), 1);
    // the thumbnail itself was accepted: the local rows follow it
    QTRY_COMPARE(column("SELECT name FROM product WHERE id = 15"), QStringList({"Neu 15"}));
}

void TestProductPageCover::uploadErrorRemovesTheTemporaryFile()
{
    // Makes the first step of the upload fail once, so no part is sent and the service should hear
    // nothing about a cover.
    m_store->failNext(FakeObjectStore::Initiate, 1, 500);
    m_page->generateProductCover();
    QCOMPARE(m_page->tipLabel()->text(), QString("加载中"));
    // The path is kept now, because the file is expected to be gone after the failure.
    const QStringList covers = temporaryCovers();
    QCOMPARE(covers.size(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(m_page->tipLabel()->text(), QString("设置失败"), 20000);
    QVERIFY(!QFile::exists(covers.first()));
    // The round trip lets a request already sent on this network arrive first, so the empty lists
    // below mean that none was made.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QVERIFY(requestsOf("change_product_thumb").isEmpty());
    QVERIFY(requestsOf("save_default_bid").isEmpty());
}

void TestProductPageCover::coverThatCannotBeCachedKeepsItsFile()
{
    FakeMakerService::Reply accepted = FakeMakerService::yes();
    accepted.held = true;
    m_service->onCommand("change_product_thumb", accepted);
    QSignalSpy updated(m_page, &VXProductWidget::productThumbUrlUpdated);
    m_page->generateProductCover();
    // With the thumbnail's answer held, the page cannot yet move the file, which leaves time to
    // block the cache path taken from the held request.
    QVERIFY(m_service->waitForHeld(1, 20000));
    const QString tempPath = temporaryCovers().value(0);
    QVERIFY(!tempPath.isEmpty());
    // a folder where the cached picture would go: the copy cannot be made
    const QString cachePath = PhotoManager::cachePathForUrlLatin1(m_service->heldRequests().first().queryValue("url"));
    // The inner folder makes the directory at the cache path non-empty, so it can be neither
    // overwritten by a file nor removed as an empty folder.
    QVERIFY(QDir().mkpath(cachePath + "/taken"));
    QTRY_COMPARE(m_page->tipLabel()->text(), QString("设置成功"));

    QVERIFY(m_service->releaseAndWaitHandled("change_product_thumb", VNetwork::getInstance("defalut")));
    // The result is stored before the folder is removed, and the checks follow after that: a
    // failing check returns at once and would leave the folder behind.
    const bool kept = QFile::exists(tempPath);
    QDir(cachePath).removeRecursively();
    QCOMPARE(m_page->tipLabel()->text(), QString("设置失败"));
    QVERIFY(kept);
    // the server took the cover: the list and the local rows follow it
    QCOMPARE(updated.size(), 1);
}

void TestProductPageCover::newProductSendsItsAreasAndMakesItsCover_data()
{
    QTest::addColumn<QByteArray>("saveAnswer");
    QTest::addColumn<QString>("notice");
    // The thumbnail is accepted in both rows; only the answer about the materials decides the
    // final notice.
    QTest::newRow("materials saved") << QByteArray("yes") << QString("设置成功");
    QTest::newRow("materials refused") << QByteArray("no") << QString("设置失败");
}

void TestProductPageCover::newProductSendsItsAreasAndMakesItsCover()
{
    QFETCH(QByteArray, saveAnswer);
    QFETCH(QString, notice);
    m_service->onCommand("save_default_new_bid", FakeMakerService::text(saveAnswer));
    // The id in this answer is what the later requests and local rows must use, while the page
    // goes on showing product 15.
    m_service->onCommand("create_new_product", FakeMakerService::json(R"({"ret":true,"newPid":"16","reason":""})"));
    // hidden or not, a new product takes every area's material
    for (VXBomItem *item : m_page->scene()->productItem()->bomItems())
        item->setVisible(item->areaId() != "52");
    QSignalSpy updated(m_page, &VXProductWidget::productThumbUrlUpdated);

    m_page->createNewProduct();
    SelectAreaWidget *form = m_page->newProductForm();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->productName(), QString("Noisy"));
    // The keys come sorted by character code. 场景 is an extra entry of the form, not one of the
    // product's two areas.
    QCOMPARE(form->areaStates().keys(), QStringList({"场景", "柜体", "门板"}));

    // One area is ticked and the other is not, so both forms of bidInfo appear: the ticked 门板
    // sends "all-7", the unticked 柜体 "9-9".
    for (QCheckBox *box : form->findChildren<QCheckBox *>()) {
        if (box->text() == "门板")
            box->setChecked(true);
        if (box->text() == "柜体")
            box->setChecked(false);
    }
    form->findChild<QLineEdit *>("letName")->setText("Nuevo");
    QTest::mouseClick(form->findChild<Button *>("btnSave"), Qt::LeftButton);

    // The request is checked without waiting, so it must have gone out by the time the click
    // returns.
    const QList<FakeMakerService::Request> creations = requestsOf("create_new_product");
    QCOMPARE(creations.size(), 1);
    QVERIFY(creations.first().path.startsWith("/product/"));
    const QVariantMap record = sentRecord(creations.first());
    QCOMPARE(record.value("pid").toString(), QString("15"));
    QCOMPARE(record.value("pName").toString(), QString("Nuevo"));
    const QVariantMap bidInfo = record.value("bidInfo").toMap();
    // Four entries are the two areas plus 场景 and 产品详情, and these last two carry no material.
    QCOMPARE(bidInfo.size(), 4);
    QCOMPARE(bidInfo.value("门板").toString(), QString("all-7"));
    QCOMPARE(bidInfo.value("柜体").toString(), QString("9-9"));
    QCOMPARE(bidInfo.value("场景").toString(), QString("all"));
    QCOMPARE(bidInfo.value("产品详情").toString(), QString("all"));

    // the new product's cover, its materials through the product endpoint
    QTRY_COMPARE_WITH_TIMEOUT(column("SELECT thumb_url FROM product WHERE id = 16").size(), 1, 20000);
    // By now the row of product 16 exists. It is written by the refresh, which follows the
    // accepted thumbnail, so that request can be checked without a further wait.
    const QList<FakeMakerService::Request> thumbs = requestsOf("change_product_thumb");
    QCOMPARE(thumbs.size(), 1);
    QCOMPARE(thumbs.first().queryValue("id"), QString("16"));
    const QString url = thumbs.first().queryValue("url");
    QVERIFY(url.startsWith(expectedUrlPrefix()));
    // The file is named after the product shown, 15, although the request sets the thumbnail of
    // 16.
    QVERIFY(url.endsWith("_15.png"));
    QCOMPARE(column("SELECT thumb_url FROM product WHERE id = 16"), QStringList({url}));
    QCOMPARE(column("SELECT id FROM product_area WHERE pid = 16 ORDER BY id"), QStringList({"161", "162"}));
    QVERIFY(requestsOf("save_default_bid").isEmpty());
    const QList<FakeMakerService::Request> saves = requestsOf("save_default_new_bid");
    QCOMPARE(saves.size(), 1);
    QVERIFY(saves.first().path.startsWith("/product/"));
    const QVariantMap bind = sentRecord(saves.first());
    QCOMPARE(bind.value("pid").toString(), QString("16"));
    // The record is addressed to product 16 but keyed by the area ids of the source product. The
    // hidden area 52 sends its material 9 here, where an ordinary cover would send 0.
    QCOMPARE(bind.value("bidMap").toMap().value("51").toString(), QString("7"));
    QCOMPARE(bind.value("bidMap").toMap().value("52").toString(), QString("9"));
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrlLatin1(url)));
    // the list holds no row of the new product to update
    QCOMPARE(updated.size(), 0);
    QTRY_COMPARE(m_page->tipLabel()->text(), notice);
    // The page outlives the test, so the hidden area is made visible again.
    for (VXBomItem *item : m_page->scene()->productItem()->bomItems())
        item->setVisible(true);
}

void TestProductPageCover::refusedNewProductShowsTheReason_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("warning");
    QTest::newRow("refused") << QByteArray(R"({"ret":false,"reason":"名称重复"})") << false
                             << "生成款式失败：名称重复";
    // Without a readable reason the warning ends after the colon, both for an answer that is no
    // record and for a missing one.
    QTest::newRow("not a record") << QByteArray("<html>oops</html>") << false << "生成款式失败：";
    QTest::newRow("no answer in time") << QByteArray() << true << "生成款式失败：";
}

void TestProductPageCover::refusedNewProductShowsTheReason()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, silent);
    QFETCH(QString, warning);
    m_service->onCommand("create_new_product", silent ? hanging() : FakeMakerService::json(answer));
    VNetwork::setCommandTimeout(silent ? 300 : 30000);
    const int uploadsBefore = m_store->completedUploads().size();

    m_page->createNewProduct();
    QTest::mouseClick(m_page->newProductForm()->findChild<Button *>("btnSave"), Qt::LeftButton);
    // The click returns only after the warning was closed, which the catcher does from its timer,
    // so no waiting is needed here.
    QCOMPARE(m_warnings->texts.size(), 1);
    // A whole label is compared, not a part of it: the bare prefix does not match when a reason
    // follows.
    QVERIFY2(m_warnings->texts.first().split('|').contains(warning), qPrintable(m_warnings->texts.first()));
    // An expected warning has to be taken out of the list, or cleanup reports it as unexpected.
    m_warnings->texts.clear();

    // nothing is made of it
    QVERIFY(temporaryCovers().isEmpty());
    // Waiting for the pool first means that an upload started by mistake would already be counted.
    VXUploadManager::instance()->threadPool()->waitForDone();
    QCOMPARE(m_store->completedUploads().size(), uploadsBefore);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QVERIFY(requestsOf("change_product_thumb").isEmpty());
}

void TestProductPageCover::refreshWithoutRecordWarns()
{
    m_refreshAnswer = "<html>busy</html>";
    // Called directly, without a cover, so only the refresh and its handling are tested. The
    // warning is checked right after the call returns.
    m_page->updateNewProductLocalDB("15", "http://pictures/new.png");
    QCOMPARE(m_warnings->texts.size(), 1);
    QVERIFY2(m_warnings->texts.first().split('|').contains("本地数据保存失败"), qPrintable(m_warnings->texts.first()));
    m_warnings->texts.clear();
    // An unreadable answer must not touch the row: the thumbnail is still the one from init, not
    // the address passed in.
    QCOMPARE(column("SELECT thumb_url FROM product WHERE id = 15"), QStringList({"t/noisy.png"}));
}

// Opens the menu near the top left corner of the view, picks the entry if it is there and returns
// the entries that were offered.
QStringList TestProductPageCover::rightClickAndChoose(const QString &entry)
{
    return PopupAnswerer::contextMenuAt(m_page->graphicsView()->viewport(), QPoint(5, 5), entry);
}

void TestProductPageCover::factoryMenuLeadsToThePage_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("offered");
    const QStringList both = {"设为封面", "生成款式"};
    QTest::newRow("factory sets the cover") << "" << "设为封面" << both;
    QTest::newRow("factory makes a product") << "" << "生成款式" << both;
    // A dealer is offered nothing, so the entry named here cannot be chosen and neither action may
    // start.
    QTest::newRow("dealer") << "1" << "设为封面" << QStringList();
}

void TestProductPageCover::factoryMenuLeadsToThePage()
{
    QFETCH(QString, userType);
    QFETCH(QString, entry);
    QFETCH(QStringList, offered);
    QCOMPARE(m_page->graphicsView()->mainWidget(), m_page);
    QCOMPARE(m_page->scene()->mode(), 1);
    VSetting().setValue("user_type", userType);
    // The form exists only once a product was started from the page, and an earlier test may have
    // left it open; hidden, its visibility later tells what this menu did.
    if (m_page->newProductForm())
        m_page->newProductForm()->hide();

    // ShownTexts reacts to the label being shown, so a label still visible from loading would hide
    // the notice from it.
    m_page->tipLabel()->hide();
    ShownTexts shown(m_page->tipLabel());
    // Lists are compared whole, so the order of the entries counts as well.
    QCOMPARE(rightClickAndChoose(entry), offered);
    const bool cover = !offered.isEmpty() && entry == "设为封面";
    const bool product = !offered.isEmpty() && entry == "生成款式";
    QCOMPARE(shown.texts.contains("加载中"), cover);
    QCOMPARE(m_page->newProductForm() && m_page->newProductForm()->isVisible(), product);
    // Waiting for the save request takes the upload to its end within this test; in the other rows
    // no cover file may have been written.
    if (cover)
        QTRY_COMPARE_WITH_TIMEOUT(requestsOf("save_default_bid").size(), 1, 20000);
    else
        QVERIFY(temporaryCovers().isEmpty());
    if (product)
        m_page->newProductForm()->hide();
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below; without it the meta object would be missing at link time.
VOMIX_TEST_MAIN(TestProductPageCover)
#include "tst_productpagecover.moc"
