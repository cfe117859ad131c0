/*
 * Opens the quotation sender from the order manager, picks a dealer and pictures, presses send,
 * and follows the result through the fake service and the fake object store. Sending asks for one
 * record per picture; each usable record id then leads to an upload and a request that reports the
 * picture's address. Record replies are complete when the click returns, whereas the list reload
 * and the uploads finish later and are polled for. Service, store and upload thread are shared by
 * the tests, so replies and requests are reset before each one and uploads are stopped after it.
 */
#include "testmain.h"

#include "button.h"
#include "casedetailview.h"
#include "clientpopupview.h"
#include "clientsearchbox.h"
#include "dialoganswerer.h"
#include "factorydetailfixture.h"
#include "factorymanagerfixture.h"
#include "factoryordermanagedlg.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "sendorderrecallwidget.h"
#include "testenvironment.h"
#include "uploadthread.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <atomic>
#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

// The quotation sender opened from the factory order manager: one record
// per picture for the chosen dealer, each picture uploaded under it, and the
// manager's list reloaded.
class TestSendOrderRecallWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void threePicturesForOneDealer_data();
    void threePicturesForOneDealer();
    void refusedWithoutAValidDealer_data();
    void refusedWithoutAValidDealer();

private:
    SendOrderRecallWidget *openSender(FactoryOrderManageDlg &manager);
    QString writePicture(const QString &name, const QColor &colour) const;

    FakeMakerService m_service;
    FakeObjectStore *m_store = nullptr;
};

void TestSendOrderRecallWidget::initTestCase()
{
    // Static storage keeps the bytes behind constData() valid after this function returns, so the
    // logger may hold on to the raw pointer.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_store = new FakeObjectStore(QStringLiteral("zelkarin"), QStringLiteral("Qm4TzR7vXa2PcN8e"),
                                  QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0"), this);
    VSetting settings;
    settings.setValue(QStringLiteral("session_id"), QStringLiteral("sender1"));
    settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acme"));
    // The store has to be created before this, as both picture settings take its base address.
    settings.setValue(QStringLiteral("oss_picture_host"), m_store->baseUrl());
    settings.setValue(QStringLiteral("oss_endpoint"), m_store->baseUrl());
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
    VNetwork::getInstance(QStringLiteral("friend-dolmu"))->setServerUrl(m_service.url(QStringLiteral("/friend?")));
    FactoryDetailFixture::open(QStringLiteral("sender"));
}

void TestSendOrderRecallWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    // Has to follow clearReplies, which would drop it. The manager requests this list as soon as
    // it is created.
    m_service.onCommand(QStringLiteral("load_factory_order_group"),
                        FakeMakerService::json(FactoryManagerFixture::list({})));
    m_service.onCommand(QStringLiteral("change_order_price_photo"), FakeMakerService::yes());
    // In each dealer uid and cid differ, so sending 4 in place of 40 would be noticed. The second
    // name holds an ampersand to test escaping in the query.
    m_service.onCommand(
        QStringLiteral("load_all_recent_clients"),
        FakeMakerService::json(QStringLiteral("[{\"uid\":\"3\",\"cid\":\"30\",\"username\":\"木门店\"},"
                                              "{\"uid\":\"4\",\"cid\":\"40\",\"username\":\"铝&窗店\"}]")
                                   .toUtf8()));
}

// The upload thread is a single shared instance that outlasts a test's widgets. Cancelling and
// then waiting keeps leftover uploads from reaching the service during the next test.
void TestSendOrderRecallWidget::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

QString TestSendOrderRecallWidget::writePicture(const QString &name, const QColor &colour) const
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/chosen/") + name;
    QDir().mkpath(QFileInfo(path).path());
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPG");
    return path;
}

// Returns null when the click opened no sender. Otherwise it waits for the window to be exposed,
// so that later clicks land on a shown widget.
SendOrderRecallWidget *TestSendOrderRecallWidget::openSender(FactoryOrderManageDlg &manager)
{
    manager.show();
    QTest::mouseClick(manager.actionButton(QStringLiteral("btnAddOrder")), Qt::LeftButton);
    SendOrderRecallWidget *sender = manager.recallSender();
    if (sender)
        QTest::qWaitForWindowExposed(sender->window());
    return sender;
}

// Records are the replies in request order, and uploads counts those usable as ids. "no" and "0"
// both fail, so those rows expect two uploads and one warning.
void TestSendOrderRecallWidget::threePicturesForOneDealer_data()
{
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<int>("uploads");
    QTest::newRow("all recorded") << QList<QByteArray> { "101", "102", "103" } << QStringList {} << 3;
    QTest::newRow("one refused") << QList<QByteArray> { "101", "no", "103" } << QStringList { "保存出错!" } << 2;
    QTest::newRow("one not a record id") << QList<QByteArray> { "101", "0", "103" } << QStringList { "保存出错!" } << 2;
}

void TestSendOrderRecallWidget::threePicturesForOneDealer()
{
    QFETCH(QList<QByteArray>, records);
    QFETCH(QStringList, warnings);
    QFETCH(int, uploads);
    // The handler is stored in the service, which outlives this function, so it shares ownership
    // of the counter and copies the records instead of referring to locals.
    auto next = std::make_shared<std::atomic<int>>(0);
    m_service.onRequest([records, next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves other commands to the replies registered in init.
        if (request.command() != QLatin1String("add_call_back"))
            return false;
        // The counter yields 0, 1, 2 for the three pictures; a further request would run past the
        // list and get "0", a failure, rather than an invalid read.
        reply = FakeMakerService::text(records.value((*next)++, "0"));
        return true;
    });
    FactoryOrderManageDlg manager;
    // Waits for the opening load, so the second load counted below can come only from sending.
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_factory_order_group")), 1);
    SendOrderRecallWidget *sender = openSender(manager);
    QVERIFY(sender && sender->isVisible());
    ClientSearchBox *dealer = sender->clientBox();
    // Dealers arrive asynchronously and the model may still be null, which the first half of the
    // condition guards against.
    QTRY_VERIFY(dealer->popup()->sourceModel() && dealer->popup()->sourceModel()->rowCount() == 2);
    dealer->setText(QStringLiteral("铝&窗店"));
    // Narrows the popup to the one dealer containing 铝, whose cid 40 is then the current value.
    dealer->popup()->filter(QStringLiteral("铝"));
    QCOMPARE(dealer->currentColumn1Text(), QStringLiteral("40"));
    sender->addressEdit()->setText(QStringLiteral("河畔路3号 #2"));

    // The paths are queued before the clicks, and each click on btnUpPhoto takes one of them,
    // which gives three new photos.
    DialogAnswerer answers;
    for (const char *name : { "red.jpg", "green.jpg", "blue.jpg" })
        answers.chooseFileNext(writePicture(QLatin1String(name), Qt::red));
    QTest::mouseClick(sender->findChild<Button *>(QStringLiteral("btnUpPhoto")), Qt::LeftButton);
    QTest::mouseClick(sender->findChild<Button *>(QStringLiteral("btnUpPhoto")), Qt::LeftButton);
    QTest::mouseClick(sender->findChild<Button *>(QStringLiteral("btnUpPhoto")), Qt::LeftButton);
    QCOMPARE(sender->view()->newPhotoPaths().size(), 3);

    // Both observers are set up before the click, since saving, warning and hiding all happen
    // before it returns.
    QSignalSpy saved(sender, &SendOrderRecallWidget::sSave);
    WarnAnswerer warn;
    QTest::mouseClick(sender->findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QStringList replies;
    for (const QByteArray &record : records)
        replies << QString::fromUtf8(record);
    // The signal carries every reply as received, failures included, for example 101, no, 103.
    QCOMPARE(saved.first().first().toStringList(), replies);
    QCOMPARE(warn.messages, warnings);
    QVERIFY(!sender->isVisible());

    // Three requests are expected even when the second is refused, so one failure must not stop
    // the rest. The & and # must also survive the query, where unescaped they would end a value or
    // the whole query.
    int sent = 0;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.command() != QLatin1String("add_call_back"))
            continue;
        ++sent;
        QCOMPARE(request.queryValue("cid"), QStringLiteral("40"));
        QCOMPARE(request.queryValue("cName"), QStringLiteral("铝&窗店"));
        QCOMPARE(request.queryValue("address"), QStringLiteral("河畔路3号 #2"));
    }
    QCOMPARE(sent, 3);
    // the list reloads for the sent quotation
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_factory_order_group")), 2);
    // Uploads run on their own thread, hence the long limit. A picture whose record failed must
    // not be reported.
    QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(QStringLiteral("change_order_price_photo")), uploads, 60000);
    QStringList ids;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.command() != QLatin1String("change_order_price_photo"))
            continue;
        ids << request.queryValue(QStringLiteral("id"));
        const QString address = request.queryValue(QStringLiteral("url"));
        QVERIFY2(address.contains(QStringLiteral("/acme/orderprice/")), qPrintable(address));
        // Cutting the address at "acme/" drops the host and leaves the object's key in the store,
        // which proves the picture was stored and not merely announced.
        QVERIFY2(m_store->hasObject(address.mid(address.indexOf(QStringLiteral("acme/")))), qPrintable(address));
    }
    // Uploads may finish in any order. Sorting as text is enough for ids of equal length, and 101
    // and 103 are accepted in every data row, whereas 102 is not.
    ids.sort();
    QCOMPARE(ids.first(), QStringLiteral("101"));
    QCOMPARE(ids.last(), QStringLiteral("103"));
}

void TestSendOrderRecallWidget::refusedWithoutAValidDealer_data()
{
    QTest::addColumn<QString>("dealer");
    QTest::addColumn<QString>("warning");
    // A name made of spaces counts as missing, which gives a different warning from a name not in
    // the list.
    QTest::newRow("no dealer") << QStringLiteral("  ") << QStringLiteral("请填写客户");
    QTest::newRow("no such dealer") << QStringLiteral("无名店") << QStringLiteral("改经销商不存在!");
}

void TestSendOrderRecallWidget::refusedWithoutAValidDealer()
{
    QFETCH(QString, dealer);
    QFETCH(QString, warning);
    FactoryOrderManageDlg manager;
    SendOrderRecallWidget *sender = openSender(manager);
    // The dealers must be loaded first; otherwise an unknown name could not be told from a list
    // that has not arrived.
    QTRY_VERIFY(sender->clientBox()->popup()->sourceModel());
    sender->clientBox()->setText(dealer);
    sender->clientBox()->popup()->filter(dealer);
    // With a picture present, the dealer is the only thing left to refuse.
    sender->view()->addPhoto(writePicture(QStringLiteral("one.jpg"), Qt::blue), true);
    QSignalSpy saved(sender, &SendOrderRecallWidget::sSave);
    WarnAnswerer warn;
    QTest::mouseClick(sender->findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    QTRY_COMPARE(warn.messages, QStringList { warning });
    QCOMPARE(saved.count(), 0);
    // A round trip on the same instance gives a wrongly sent record request time to show up before
    // zero is counted.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("add_call_back")), 0);
    QVERIFY(sender->isVisible());
}

// The moc output is included after this because the Q_OBJECT class is defined in a source file,
// not a header.
VOMIX_TEST_MAIN(TestSendOrderRecallWidget)
#include "tst_sendorderrecallwidget.moc"
