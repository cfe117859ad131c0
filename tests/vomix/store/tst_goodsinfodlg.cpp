/*
 * Runs the goods dialog as a user would, with its answers coming from a fake service and its
 * uploads going to a fake store. Most tests build a filled dialog with makeDialog, press the save
 * button and compare the recorded requests. Saving new goods is a chain in which each step needs
 * the one before: add_goods returns an id, the picture is uploaded under it, and upload_goods_info
 * publishes the goods. Goods that already have an id take a single update request instead. Two
 * tests need a shown window, to look at the drawn picture and at keyboard focus.
 */
#include "testmain.h"
#include "textboxkeys.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "goodsinfodlg.h"
#include "photomanager.h"
#include "screenchecks.h"
#include "shopclasslineedit.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "warnanswerer.h"
#include "zoramonsaledlg.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <algorithm>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

// The goods dialog: its checks, the add with the picture upload and the
// publish that follows, and the update of goods the store knows.
class TestGoodsInfoDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pictureKeepsItsShape();
    void tabPassesOutOfTheText();
    void checksBeforeSending_data();
    void checksBeforeSending();
    void newGoodsSavesUploadsThenPublishes();
    void existingGoodsIsUpdated();
    void secondPressWhileSavingSendsNothing();
    void refusedOrOddAnswerUploadsNothing_data();
    void refusedOrOddAnswerUploadsNothing();
    void priceOfTheRecordIsShownPlainly_data();
    void priceOfTheRecordIsShownPlainly();

private:
    GoodsInfoDlg *makeDialog(const QString &goodsId);
    static QVariantMap dataOf(const FakeMakerService::Request &request);

    // The service is cleared before each test but the store is not, so a test that counts stored
    // objects has to compare with the count it started from.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

void TestGoodsInfoDlg::initTestCase()
{
    // Static, because the pointer handed over must stay valid after this function returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    Fendal::VSetting settings;
    settings.setValue("session_id", "sess-goods");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("store")->setServerUrl(m_service->url("/store?"));
    // The publish request is expected to name this server as "/defalut", without the index.php
    // part, so the two have to be changed together.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/defalut/index.php?"));
    VNetwork::setCommandTimeout(30000);
}

void TestGoodsInfoDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::yes());
}

void TestGoodsInfoDlg::cleanup()
{
    // Stops uploads a test left behind before the next one counts its requests. The thread is
    // shared, so the wait makes sure nothing is still running.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

QVariantMap TestGoodsInfoDlg::dataOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(request.formValue("data"), ok).toMap();
}

// Builds a dialog filled from a product, which the caller owns. An empty goodsId stands for goods
// not yet added, any other for goods the store knows. The values are handed over first, and
// fillFromProduct then puts them into the fields, so it has to come last.
GoodsInfoDlg *TestGoodsInfoDlg::makeDialog(const QString &goodsId)
{
    const QString url = "goods/thumb/door.jpg";
    // The picture is placed where the cache expects it for this url, so no download is needed. At
    // 120 by 80 it has the 3:2 shape that pictureKeepsItsShape measures.
    QFile cache(PhotoManager::cachePathForUrl(url));
    if (cache.open(QIODevice::WriteOnly))
        cache.write(VomixTest::encodedPicture(120, 80, Qt::darkGreen, "JPG"));
    cache.close();
    auto *dialog = new GoodsInfoDlg;
    dialog->reset();
    dialog->setGoodsId(goodsId);
    dialog->setPicture(url);
    dialog->setProductInfo({{"pid", "501"}, {"name", "橡木门"}, {"price", ""}, {"roomId", "3,4"},
                            {"detail", "实木"}, {"lid", "2"}});
    dialog->fillFromProduct();
    return dialog;
}

void TestGoodsInfoDlg::checksBeforeSending_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("message");
    // Each row leaves one field empty and fills the fields checked before it, so the message shows
    // which check stopped the save.
    QTest::newRow("no style") << "" << "8" << "d" << "请选择风格目录";
    QTest::newRow("style, no category") << "3" << "" << "d" << "请选择上架目录";
    QTest::newRow("no description") << "3" << "8" << "" << "请填写商品详情";
}

void TestGoodsInfoDlg::checksBeforeSending()
{
    QFETCH(QString, style);
    QFETCH(QString, category);
    QFETCH(QString, detail);
    QFETCH(QString, message);
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog(QString()));
    // The product's price is empty, and the field must then show "0" and not stay blank.
    QCOMPARE(dialog->findChild<QLineEdit *>("lnPrice")->text(), QString("0"));
    dialog->setStyle(style);
    dialog->setCategory(category);
    dialog->findChild<QTextEdit *>("textEdit")->setPlainText(detail);
    WarnAnswerer answers;
    dialog->show();
    QTest::mouseClick(dialog->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages, QStringList{message});
    // Gives a request sent by mistake the time to arrive before the count is taken. The round trip
    // itself does not add to the count.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("store")));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestGoodsInfoDlg::newGoodsSavesUploadsThenPublishes()
{
    m_service->onCommand("add_goods", FakeMakerService::json(R"({"flag":"yes","id":"41"})"));
    m_service->onCommand("upload_goods_info",
                         FakeMakerService::json(R"({"flag":"yes","relationship":"yes","zoramId":"900"})"));
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog(QString()));
    // The dialog sends the style's name along with its id, and the name comes from these items: id
    // 3 gives "现代" in the add_goods request.
    dialog->findChild<ShopClassLineEdit *>("lnStyle")->setItems(R"([{"id":"3","name":"现代"}])");
    dialog->setStyle("3");
    dialog->setCategory("8");
    dialog->show();
    QString noticeId;
    DialogAnswerer answers;
    // The notice that ends the save waits to be closed, so its answer is queued before the click.
    // Any other dialog would be closed too, but noticeId would stay empty and the wait below would
    // fail.
    answers.answerNext([&noticeId](QWidget *w) {
        if (auto *notice = qobject_cast<ZoramOnSaleDlg *>(w))
            noticeId = notice->productId();
        static_cast<QDialog *>(w)->done(0);
    });
    const int keysBefore = m_store->keys().size();
    QTest::mouseClick(dialog->findChild<Button *>("btnSave"), Qt::LeftButton);
    // The notice comes last in the chain. Once it has shown 900, the earlier requests and the
    // upload are done and can be read without further waiting.
    QTRY_COMPARE_WITH_TIMEOUT(noticeId, QString("900"), 30000);

    const QVariantMap added = dataOf(m_service->lastRequest("add_goods"));
    QCOMPARE(added.value("pid").toString(), QString("501"));
    QCOMPARE(added.value("lid").toString(), QString("2"));
    QCOMPARE(added.value("class_id").toString(), QString("8"));
    QCOMPARE(added.value("style_id").toString(), QString("3"));
    QCOMPARE(added.value("style_name").toString(), QString("现代"));
    QCOMPARE(added.value("room_ids").toString(), QString("3,4"));
    QCOMPARE(added.value("detail").toString(), QString("实木"));
    QCOMPARE(m_store->keys().size(), keysBefore + 1);
    const FakeMakerService::Request told = m_service->lastRequest("upload_goods");
    // The id from the add_goods answer, 41, must run through the rest: the upload report, the
    // publish request and the dialog itself, which from then on stands for known goods.
    QCOMPARE(told.queryValue("id"), QString("41"));
    const QString objectUrl = told.queryValue("url");
    QVERIFY(objectUrl.contains("acme/goods/"));
    const QStringList keys = m_store->keys();
    QVERIFY(std::any_of(keys.cbegin(), keys.cend(),
                        [&objectUrl](const QString &key) { return objectUrl.endsWith(key); }));
    const QVariantMap published = dataOf(m_service->lastRequest("upload_goods_info"));
    QCOMPARE(published.value("id").toString(), QString("41"));
    QCOMPARE(published.value("url").toString(), m_service->url("/defalut"));
    QCOMPARE(published.value("storeIds").toString(), QString());
    QCOMPARE(dialog->goodsId(), QString("41"));

    // another screen's goods picture is none of this dialog's business
    QSignalSpy uploaded(UploadThread::getInstance(), &UploadThread::sAddSuccess);
    const QString other = VomixTest::TestEnvironment::dataDir() + "/other.jpg";
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(30, 30, Qt::blue, "JPG"));
    file.close();
    // Same kind of picture through the same shared thread, but for goods 77. The dialog hears the
    // success signal as well and must tell by the id that it is not its own.
    UploadThread::getInstance()->addTask(m_service->url("/store?") + "&cmd=upload_goods&id=77", other, "goods", "77",
                                         "acme/goods/other.jpg", true, 0);
    UploadThread::getInstance()->startUpload();
    QTRY_COMPARE_WITH_TIMEOUT(uploaded.count(), 1, 30000);
    bool marker = false;
    // A queued call runs after the events already waiting, so by the time the marker is set the
    // dialog has had its chance to react to the signal.
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    // the publish step would have rewritten the other screen's file as text
    QVERIFY(!QImage(other).isNull());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("store")));
    QCOMPARE(m_service->requestCount("upload_goods_info"), 1);
}

void TestGoodsInfoDlg::existingGoodsIsUpdated()
{
    m_service->onCommand("update_goods_info", FakeMakerService::json(R"({"flag":"yes"})"));
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog("41"));
    dialog->setStyle("3");
    dialog->setCategory("8");
    dialog->show();
    WarnAnswerer answers;
    QTest::mouseClick(dialog->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("update_goods_info"), 1);
    const QVariantMap sent = dataOf(m_service->lastRequest("update_goods_info"));
    QCOMPARE(sent.value("goodsId").toString(), QString("41"));
    QCOMPARE(sent.value("class_id").toString(), QString("8"));
    // An update names the goods by goodsId and leaves out the product's pid, which add_goods
    // needs.
    QVERIFY(!sent.contains("pid"));
    // The button is enabled again once the answer has been handled, so the checks after this line
    // see the finished save.
    QTRY_VERIFY(dialog->findChild<Button *>("btnSave")->isEnabled());
    QCOMPARE(m_service->requestCount("add_goods"), 0);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    QVERIFY(answers.messages.isEmpty());
}

void TestGoodsInfoDlg::secondPressWhileSavingSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::json(R"({"flag":"yes"})");
    held.held = true;
    m_service->onCommand("update_goods_info", held);
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog("41"));
    dialog->setStyle("3");
    dialog->setCategory("8");
    dialog->show();
    auto *save = dialog->findChild<Button *>("btnSave");
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QTest::mouseClick(save, Qt::LeftButton);
    // Calls the slot directly, which a disabled button does not prevent, so doSave must itself
    // notice that a save is running.
    dialog->doSave();
    QVERIFY(!save->isEnabled());
    QVERIFY(m_service->release("update_goods_info"));
    QTRY_VERIFY(save->isEnabled());
    // Counted after the answer has been handled, so that a press which was merely put off would
    // show up too.
    QCOMPARE(m_service->requestCount("update_goods_info"), 1);
}

void TestGoodsInfoDlg::refusedOrOddAnswerUploadsNothing_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << QByteArray(R"({"flag":"no","msg":"重复"})") << "保存产品信息出错:重复";
    // A yes is not enough: the id has to be a number above zero, as the upload and the publish
    // depend on it. These answers carry no msg, so nothing follows the colon.
    QTest::newRow("id not a number") << QByteArray(R"({"flag":"yes","id":"abc"})") << "保存产品信息出错:";
    QTest::newRow("id zero") << QByteArray(R"({"flag":"yes","id":"0"})") << "保存产品信息出错:";
}

void TestGoodsInfoDlg::refusedOrOddAnswerUploadsNothing()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    m_service->onCommand("add_goods", FakeMakerService::json(answer));
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog(QString()));
    dialog->setStyle("3");
    dialog->setCategory("8");
    dialog->show();
    WarnAnswerer answers;
    QTest::mouseClick(dialog->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(answers.messages.size(), 1);
    QCOMPARE(answers.messages.first(), message);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    // The goods must still count as new, so that another press adds them and does not update goods
    // that were never stored.
    QVERIFY(dialog->isNewGoods());
}

void TestGoodsInfoDlg::priceOfTheRecordIsShownPlainly_data()
{
    // Put into the reply without added quotes, so the row itself decides between a JSON number and
    // a string. As a number 2345678.50 loses its last zero, while the text "12.50" keeps it.
    QTest::addColumn<QString>("json"); // the price as the record holds it
    QTest::addColumn<QString>("shown");
    QTest::newRow("a million as a JSON number") << "1000000.0" << "1000000";
    QTest::newRow("2345678.50") << "2345678.50" << "2345678.5";
    QTest::newRow("10000000.01") << "10000000.01" << "10000000.01";
    QTest::newRow("text stays as written") << "\"12.50\"" << "12.50";
    QTest::newRow("empty") << "\"\"" << "0";
}

// A price read from a reply is the amount written out, never six digits
// with an exponent ("1e+06") that the next save would send back.
void TestGoodsInfoDlg::priceOfTheRecordIsShownPlainly()
{
    QFETCH(QString, json);
    QFETCH(QString, shown);
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog("9"));
    // Hands the reply text straight to the handler, so the price is tested without a request.
    dialog->loadDataDone(QString(R"({"id":"9","pid":"501","price":%1,"detail":"d"})").arg(json));
    QCOMPARE(dialog->findChild<QLineEdit *>("lnPrice")->text(), shown);

    // the product handed in the same way
    QScopedPointer<GoodsInfoDlg> fresh(makeDialog(QString()));
    bool ok = false;
    // The second way a price comes in: parsed JSON set as product info and then copied to the
    // field. It must end in the same text as the reply did.
    fresh->setProductInfo(parse(QString(R"({"pid":"501","price":%1})").arg(json), ok).toMap());
    QVERIFY(ok);
    fresh->fillFromProduct();
    QCOMPARE(fresh->findChild<QLineEdit *>("lnPrice")->text(), shown);
}

// The product's 3:2 picture is shown whole in its square, not stretched.
void TestGoodsInfoDlg::pictureKeepsItsShape()
{
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog(QString()));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    QCOMPARE(VomixTest::ScreenChecks::misshapenPictures(dialog.data()), QStringList());
    auto *image = dialog->findChild<QLabel *>("lbImage");
    const QImage shot = image->grab().toImage();
    QRect drawn;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // Qt::darkGreen is 0, 128, 0. The range of 81 to 169 for green, with red and blue
            // below 40, allows for the colour drift of JPEG and leaves out the background around
            // the picture.
            const QColor colour = shot.pixelColor(x, y);
            // dark green, give or take the picture's JPEG
            if (colour.green() > 80 && colour.green() < 170 && colour.red() < 40 && colour.blue() < 40)
                drawn |= QRect(x, y, 1, 1);
        }
    // The picture is wider than it is high, so it has to fill the width and leave room above or
    // below. In a square of 300 that is 300 by 200.
    QCOMPARE(drawn.width(), image->width());
    // The cast to double matters: as integers 300 / 200 would be 1. The tolerance covers heights
    // rounded to whole pixels.
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() - 1.5) < 0.05,
             qPrintable(QString("drawn %1x%2").arg(drawn.width()).arg(drawn.height())));
}

void TestGoodsInfoDlg::tabPassesOutOfTheText()
{
    QScopedPointer<GoodsInfoDlg> dialog(makeDialog("77"));
    dialog->show();
    // Keyboard focus needs a window that is really on screen, so the check waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    // Returns a description of what went wrong, or an empty string when Tab leaves the text box,
    // so a failure prints its own reason.
    const QString fault = VomixTest::tabCaughtByTextBox(dialog->findChild<QTextEdit *>());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

VOMIX_TEST_MAIN(TestGoodsInfoDlg)
#include "tst_goodsinfodlg.moc"
