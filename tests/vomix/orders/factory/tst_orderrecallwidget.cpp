/*
 * Exercises the quotation editor alone and inside the order detail dialog, with a real upload
 * thread talking to local fakes. A send first asks for a record id per new picture, then confirms
 * the group and emits sSave with the pictures that got a record; all this happens within the click
 * on btnYes. The uploads go on afterwards, each followed by a change_order_price_photo request, so
 * the tests wait for those. Settings, network instances and the upload thread are shared by all
 * tests, which is why init() and cleanup() put replies, time-out and pending uploads back.
 */
#include "testmain.h"

#include "button.h"
#include "casedetailmodel.h"
#include "casedetailview.h"
#include "dialoganswerer.h"
#include "factorydetailfixture.h"
#include "factoryorderdetaildlg.h"
#include "factoryordergroup.h"
#include "factorysuborder.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "mobilephoto.h"
#include "orderrecallwidget.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "quotationphotoupload.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>

#include <atomic>
#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

namespace {

// The money is not worked out from price and count, which stay at 50 and 2. It is free text, so a
// test can pass "免" or a negative amount and see what the total makes of it.
QVariantMap moneyLine(const QString &name, const QString &money, const QString &discount = QStringLiteral("8"))
{
    return { { "name", name }, { "price", "50" }, { "count", "2" }, { "discount", discount }, { "money", money } };
}

// JPEG keeps a colour only nearly
bool nearColour(const QColor &a, const QColor &b)
{
    // Each channel may be off by up to 39: a red stored as 254, 0, 0 still passes, while red
    // against blue differs by 255 and fails.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

// The quotation editor: its table of money lines, the table picture, the
// attached pictures and the send, whose records, uploads and confirmation
// reach the fake maker service and the fake object store.
class TestOrderRecallWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableOfAllMoneyLines();
    void totalOfTheAmountColumn_data();
    void totalOfTheAmountColumn();
    void columnWidths();
    void recordIdReplies_data();
    void recordIdReplies();
    void quotationSentFromTheDetail();
    void unrecordedPictureIsLeftOut_data();
    void unrecordedPictureIsLeftOut();
    void lateRecordAfterTimeOutChangesNothing();
    void clicksDuringTheSendDoNothing();
    void nothingNewStillConfirms();
    void refusedConfirmationLeavesGroupNew();
    void quotationOfAnotherGroupLeavesTheShownOne();
    void computerPicturesAreFilteredAndChecked();
    void phonePicturesComeFromTheCache();

private:
    // Record ids answered to "save_order_price_photo", one per request in turn.
    void answerRecords(const QList<QByteArray> &replies);
    QString writePicture(const QString &name, const QColor &colour, const char *format = "JPG") const;
    static void fillGroup(FactoryOrderGroup &group);

    FakeMakerService m_service;
    // Created in initTestCase() with this object as its parent, which deletes it.
    FakeObjectStore *m_store = nullptr;
};

void TestOrderRecallWidget::initTestCase()
{
    // Static, so that the bytes behind the pointer handed to the log stay valid for the rest of
    // the run.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    // The store has to exist before the settings are written, because its base address goes into
    // two of them.
    m_store = new FakeObjectStore(QStringLiteral("zelkarin"), QStringLiteral("Qm4TzR7vXa2PcN8e"),
                                  QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0"), this);
    VSetting settings;
    settings.setValue(QStringLiteral("session_id"), QStringLiteral("recall1"));
    settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acme"));
    settings.setValue(QStringLiteral("telephone"), QStringLiteral("13800001111"));
    // Picture addresses and uploads both lead to the same fake store, so an object can be looked
    // up by the path part of its address.
    settings.setValue(QStringLiteral("oss_picture_host"), m_store->baseUrl());
    settings.setValue(QStringLiteral("oss_endpoint"), m_store->baseUrl());
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
    VNetwork::getInstance(QStringLiteral("weixin"))->setServerUrl(m_service.url(QStringLiteral("/weixin/index.php?")));
    FactoryDetailFixture::open(QStringLiteral("recall"));
}

void TestOrderRecallWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    VSetting().setValue(QStringLiteral("user_type"), 0);
    // Default answers that let a send succeed. A test registers the same command again to get
    // another answer, as the refused confirmation does. Record requests have no default, so a test
    // that sends new pictures must provide their replies itself.
    m_service.onCommand(QStringLiteral("set_group_update"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("change_order_price_photo"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("confirm_order"), FakeMakerService::yes());
}

void TestOrderRecallWidget::cleanup()
{
    // Some tests return while their pictures are still being uploaded. What is left is cancelled
    // and waited for here, or its requests could turn up in the log of the next test.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
    // A send that ends by any path, time-out and refusal included, must have given back the
    // cursor.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestOrderRecallWidget::answerRecords(const QList<QByteArray> &replies)
{
    // The handler is a copyable object, so the counter is shared between its copies instead of
    // being copied with them. Being atomic, it also counts correctly if requests are handled on
    // another thread.
    auto next = std::make_shared<std::atomic<int>>(0);
    m_service.onRequest([replies, next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves the request to the replies set with onCommand(), so the
        // confirmation and the address changes keep their answers from init().
        if (request.command() != QLatin1String("save_order_price_photo"))
            return false;
        // With "201", a refusal and "203", the second request gets the refusal. A request beyond
        // the list gets "0", which is no record id, so an unexpected extra picture cannot pass as
        // recorded.
        const int at = (*next)++;
        reply = FakeMakerService::text(replies.value(at, "0"));
        return true;
    });
}

// The path is returned even when saving failed, with only a warning in the log. The format does
// not follow from the name: a caller wanting something other than JPEG must pass it along with a
// fitting suffix.
QString TestOrderRecallWidget::writePicture(const QString &name, const QColor &colour, const char *format) const
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/chosen/") + name;
    // Saving an image does not create missing folders.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, format))
        qWarning("could not write %s", qPrintable(path));
    return path;
}

// A group still open for a quotation. Its id 41 is what the record and confirmation requests are
// expected to carry.
void TestOrderRecallWidget::fillGroup(FactoryOrderGroup &group)
{
    group.read({ { "id", "41" }, { "group_code", "NL-1" }, { "create_time", "2017-05-23 14:20:05" },
                 { "status", "新订单" }, { "money", "1000" }, { "pay_money", "0" }, { "finance_pass", "0" },
                 { "update_type", "0" } });
}

// Lines of all sub-orders, each sub-order's code merged over its lines,
// a sub-order without lines adding none, and the red total last.
void TestOrderRecallWidget::tableOfAllMoneyLines()
{
    // The sub-order without lines stands in the middle, where a wrong row offset would shift the
    // lines and the merged cell of the one after it.
    FactorySubOrder first, empty, second;
    first.order_code = QStringLiteral("S-1");
    first.moneys = { moneyLine("门扇", "100"), moneyLine("安装", "200.5", QString()), moneyLine("运费", "免") };
    empty.order_code = QStringLiteral("S-0");
    second.order_code = QStringLiteral("S-2");
    second.moneys = { moneyLine("门扇", "40"), moneyLine("把手", "9.5") };

    OrderRecallWidget widget;
    widget.setSubOrders({ &first, &empty, &second });
    // filled again: nothing of the first fill is left
    widget.setSubOrders({ &first, &empty, &second });
    QTableWidget *table = widget.table();
    // Three lines, none, two lines and the total row make 6; the merged code cells therefore start
    // at rows 0 and 3.
    QCOMPARE(table->rowCount(), 6);
    QCOMPARE(table->rowSpan(0, 0), 3);
    QCOMPARE(table->rowSpan(3, 0), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("S-1"));
    QCOMPARE(table->item(3, 0)->text(), QStringLiteral("S-2"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("安装"));
    // An empty discount is shown as 10, while a given one such as the 8 in row 0 is left as it is.
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("10"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("8"));
    QCOMPARE(table->item(4, 5)->text(), QStringLiteral("9.5"));
    QCOMPARE(table->item(2, 3)->font().pointSize(), 10);
    QCOMPARE(table->item(2, 3)->textAlignment(), int(Qt::AlignCenter));

    // The label takes the first five columns, which leaves column 5 for the sum in line with the
    // amounts.
    QCOMPARE(table->columnSpan(5, 0), 5);
    QCOMPARE(table->item(5, 0)->text(), QStringLiteral("合计"));
    // 100 + 200.5 + 40 + 9.5 gives 350.00; the "免" of the third line is text and adds nothing.
    QCOMPARE(table->item(5, 5)->text(), QStringLiteral("350.00"));
    QCOMPARE(table->item(5, 5)->foreground().color(), QColor(Qt::red));

    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("子单号"));
    QCOMPARE(table->horizontalHeaderItem(5)->text(), QStringLiteral("金额"));
}

void TestOrderRecallWidget::totalOfTheAmountColumn_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("total");
    QTest::newRow("text counts nothing") << QStringList { "100", "200.5", "abc" } << QStringLiteral("300.50");
    QTest::newRow("exact cents") << QStringList { "0.1", "0.2", "1000000.7" } << QStringLiteral("1000001.00");
    QTest::newRow("negative") << QStringList { "-20", "5" } << QStringLiteral("-15.00");
    // Even without lines the table has its total row, so the last row can be read in every case.
    QTest::newRow("no lines") << QStringList {} << QStringLiteral("0.00");
}

void TestOrderRecallWidget::totalOfTheAmountColumn()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);
    FactorySubOrder subOrder;
    subOrder.order_code = QStringLiteral("S-9");
    for (const QString &amount : amounts)
        subOrder.moneys << moneyLine(QStringLiteral("项"), amount);
    OrderRecallWidget widget;
    widget.setSubOrders({ &subOrder });
    QTableWidget *table = widget.table();
    QCOMPARE(table->item(table->rowCount() - 1, 5)->text(), total);
    // the total row itself is never counted
    QCOMPARE(widget.getAllMoney(), total);
}

void TestOrderRecallWidget::columnWidths()
{
    OrderRecallWidget widget;
    widget.table()->resize(606, 200);
    // Called by hand because the widget is not shown. A sixth of 606 is 101, which the four middle
    // columns get; the two outer ones get 20 less, so 566 of the 606 are used.
    widget.fitColumns();
    QCOMPARE(widget.table()->columnWidth(0), 81);
    for (int column = 1; column <= 4; ++column)
        QCOMPARE(widget.table()->columnWidth(column), 101);
    QCOMPARE(widget.table()->columnWidth(5), 81);
}

// Only a positive whole number counts as a record. The id becomes part of the name under which the
// picture is stored, so text with a path in it or a decimal point must be turned down like a plain
// refusal.
void TestOrderRecallWidget::recordIdReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("isRecord");
    QTest::newRow("id") << QStringLiteral("17") << true;
    QTest::newRow("one") << QStringLiteral("1") << true;
    QTest::newRow("time-out") << QString() << false;
    QTest::newRow("zero") << QStringLiteral("0") << false;
    QTest::newRow("negative") << QStringLiteral("-3") << false;
    QTest::newRow("refusal") << QStringLiteral(R"({"result":"no"})") << false;
    QTest::newRow("word") << QStringLiteral("no") << false;
    QTest::newRow("path") << QStringLiteral("12/../x") << false;
    QTest::newRow("decimal") << QStringLiteral("3.5") << false;
}

void TestOrderRecallWidget::recordIdReplies()
{
    QFETCH(QString, reply);
    QFETCH(bool, isRecord);
    QCOMPARE(QuotationPhotoUpload::isRecordId(reply), isRecord);
}

// The table picture and two chosen pictures: three records, three uploads
// each followed by its address, the confirmation, and the dialog shows the
// new pictures first.
void TestOrderRecallWidget::quotationSentFromTheDetail()
{
    // The money lines are keyed by the sub-order's id, not its code: "5" belongs to S-1 and "6" to
    // S-2. No price photos are loaded, so the pictures the dialog shows at the end can only come
    // from this send.
    m_service.onCommand(QStringLiteral("load_factory_order"),
                        FakeMakerService::json(R"({"orders":[{"id":"5","group_id":"41","order_code":"S-1"},
                            {"id":"6","group_id":"41","order_code":"S-2"}],
                            "moneys":{"5":[{"name":"安装","price":"50","count":"5","discount":"","money":"250"}],
                                      "6":[{"name":"门扇","price":"320","count":"2","discount":"10","money":"640"}]},
                            "price_photos":[]})"));
    answerRecords({ "101", "102", "103" });
    // Group and owner are declared before the dialog and so destroyed after it. The dialog keeps a
    // pointer to the group, and an owner going first would delete a child that lives on the stack.
    FactoryOrderGroup group;
    fillGroup(group);
    QWidget owner;
    FactoryOrderDetailDlg dialog(&owner);
    dialog.setOrderGroup(&group);
    dialog.show();
    // The sub-orders arrive asynchronously. Opening the editor earlier would draw the table
    // picture without their lines.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.subOrders().size(), 2, 15000);

    QTest::mouseClick(dialog.findChild<Button *>("btnShowRecallWidget"), Qt::LeftButton);
    OrderRecallWidget *recall = dialog.recallWidget();
    QVERIFY(recall);
    QVERIFY(recall->isVisible());
    QCOMPARE(recall->groupId(), QStringLiteral("41"));
    QCOMPARE(recall->table()->rowCount(), 3);
    // 250 + 640, in the row below the two money lines.
    QCOMPARE(recall->table()->item(2, 5)->text(), QStringLiteral("890.00"));
    // The table serves only as the source of the picture; the user sees the picture in the grid.
    QVERIFY(recall->table()->isHidden());
    // the table picture, and only it, written into the data folder
    QCOMPARE(recall->view()->newPhotoPaths().size(), 1);
    const QString tablePicture = recall->view()->newPhotoPaths().first();
    QVERIFY(tablePicture.startsWith(PhotoManager::tempFolder() + QLatin1Char('/')));
    QVERIFY(!QImage(tablePicture).isNull());
    QVERIFY(!QFile::exists(QDir::currentPath() + QStringLiteral("/11.png")));

    const QString red = writePicture(QStringLiteral("red.jpg"), Qt::red);
    const QString blue = writePicture(QStringLiteral("blue.jpg"), Qt::blue);
    // The file dialogs block until they are answered, so both answers are queued before the first
    // one opens. The button and the action between them must use up both, and the grid keeps the
    // order of choosing.
    DialogAnswerer answers;
    answers.chooseFileNext(red);
    answers.chooseFileNext(blue);
    QTest::mouseClick(recall->findChild<Button *>("btnUpload"), Qt::LeftButton);
    recall->computerAction()->trigger();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(recall->view()->newPhotoPaths(), (QStringList { tablePicture, red, blue }));

    // The spies must be in place before the click, since the send runs to its end inside it and
    // sSave has already been emitted when the click returns.
    QSignalSpy saved(recall, &OrderRecallWidget::sSave);
    QSignalSpy closedStatus(&dialog, &FactoryOrderDetailDlg::sStatusChange);
    QTest::mouseClick(recall->findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QVERIFY(!recall->isVisible());

    const QVariantList pictures = saved.first().first().toList();
    QCOMPARE(pictures.size(), 3);
    QStringList addresses;
    for (const QVariant &picture : pictures)
        addresses << picture.toMap().value(QStringLiteral("file_url")).toString();
    for (const QString &address : addresses) {
        // The first folder is the folder_name setting, the second one is fixed for quotation
        // pictures.
        QVERIFY2(address.contains(QStringLiteral("/acme/orderprice/")), qPrintable(address));
        // shown from the cache at once, no download
        QVERIFY(!QImage(PhotoManager::cachePathForUrl(address)).isNull());
    }
    // The suffix follows the picture: the table was drawn as PNG, the chosen files are JPEG.
    QVERIFY(addresses.at(0).endsWith(QStringLiteral(".png")));
    QVERIFY(addresses.at(1).endsWith(QStringLiteral(".jpg")));

    // three records for the group, then the confirmation
    const QList<FakeMakerService::Request> requests = m_service.requests();
    QStringList commands;
    // The log also holds other commands, such as loading the order, so only the two of interest
    // are collected. Their order matters: the dealer may be told only after all records exist.
    for (const FakeMakerService::Request &request : requests) {
        if (request.command() == QLatin1String("save_order_price_photo")) {
            QCOMPARE(request.queryValue(QStringLiteral("oid")), QStringLiteral("41"));
            commands << request.command();
        } else if (request.command() == QLatin1String("confirm_order")) {
            QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("41"));
            commands << request.command();
        }
    }
    QCOMPARE(commands, (QStringList { "save_order_price_photo", "save_order_price_photo", "save_order_price_photo",
                                      "confirm_order" }));

    // each stored picture is followed by its record's address
    QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(QStringLiteral("change_order_price_photo")), 3, 60000);
    // Keyed by record id because the uploads need not finish in the order in which they were
    // started.
    QMap<QString, QString> told;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.command() == QLatin1String("change_order_price_photo"))
            told.insert(request.queryValue(QStringLiteral("id")), request.queryValue(QStringLiteral("url")));
    }
    QCOMPARE(told.value(QStringLiteral("101")), addresses.at(0));
    QCOMPARE(told.value(QStringLiteral("102")), addresses.at(1));
    QCOMPARE(told.value(QStringLiteral("103")), addresses.at(2));
    for (const QString &address : addresses) {
        // The store knows an object by its path without the host, so an address ending in
        // acme/orderprice/ and a file name is cut at "acme/".
        const QString key = address.mid(address.indexOf(QStringLiteral("acme/")));
        QVERIFY2(m_store->hasObject(key), qPrintable(key));
    }
    // Decoding the second object shows that the red picture itself was stored under the address of
    // record 102, not one of its neighbours.
    const QImage stored = QImage::fromData(m_store->object(addresses.at(1).mid(addresses.at(1).indexOf("acme/"))));
    QVERIFY(nearColour(stored.pixelColor(5, 5), Qt::red));

    // the group is sent: its new pictures lead the quotation area
    QCOMPARE(group.status, QStringLiteral("未签字"));
    QCOMPARE(dialog.pictureLabels().size(), 3);
    QVERIFY(dialog.findChild<Button *>("btnBackPrice")->isVisible());
    // Label 0 is the table picture, so the two chosen pictures follow at 1 and 2 in the order in
    // which they were added.
    QVERIFY(nearColour(dialog.pictureLabels().at(1)->pixmap()->toImage().pixelColor(5, 5), Qt::red));
    QVERIFY(nearColour(dialog.pictureLabels().at(2)->pixmap()->toImage().pixelColor(5, 5), Qt::blue));
    dialog.doCloseDlg();
    // The spy has been listening since before the send, so send and close together may report the
    // change only once.
    QCOMPARE(closedStatus.count(), 1);

    // sent again later: a fresh table picture only, nothing of the last one
    group.status = QStringLiteral("新订单");
    dialog.showRecallWidget();
    QCOMPARE(recall->view()->newPhotoPaths().size(), 1);
    QVERIFY(recall->view()->newPhotoPaths().first() != tablePicture);
    recall->close();
}

void TestOrderRecallWidget::unrecordedPictureIsLeftOut_data()
{
    // Three ways of getting no record: a refusal in JSON, an empty answer, and a number that is
    // not positive.
    QTest::addColumn<QByteArray>("refusal");
    QTest::newRow("refused") << QByteArray(R"({"result":"no"})");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("zero") << QByteArray("0");
}

// A picture without a record shows one warning, is not uploaded and is not
// reported; the others go on in their order.
void TestOrderRecallWidget::unrecordedPictureIsLeftOut()
{
    QFETCH(QByteArray, refusal);
    answerRecords({ "201", refusal, "203" });
    QWidget owner;
    owner.show();
    auto *recall = new OrderRecallWidget(&owner);
    recall->setGroupId(QStringLiteral("52"));
    const QStringList chosen { writePicture("a.jpg", Qt::red), writePicture("b.jpg", Qt::green),
                               writePicture("c.jpg", Qt::blue) };
    // The second argument marks a picture as new. Only such pictures are recorded and uploaded, so
    // with false this send would have nothing to do.
    for (const QString &path : chosen)
        recall->view()->addPhoto(path, true);
    recall->show();

    QSignalSpy saved(recall, &OrderRecallWidget::sSave);
    {
        // The warning blocks inside the click, so its answerer has to exist beforehand; its scope
        // ends as soon as the messages have been compared.
        WarnAnswerer warns;
        QTest::mouseClick(recall->findChild<Button *>("btnYes"), Qt::LeftButton);
        QCOMPARE(warns.messages, QStringList { QStringLiteral("保存出错!") });
    }
    QCOMPARE(saved.count(), 1);
    const QVariantList pictures = saved.first().first().toList();
    QCOMPARE(pictures.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_service.requestCount(QStringLiteral("change_order_price_photo")), 2, 60000);
    QStringList ids;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.command() == QLatin1String("change_order_price_photo"))
            ids << request.queryValue(QStringLiteral("id"));
    }
    // The two uploads may finish in either order, so the ids are sorted before comparing.
    ids.sort();
    QCOMPARE(ids, (QStringList { "201", "203" }));
    // The id in the file name shows that the third picture kept its own record 203 and did not
    // slip into the place of the refused one.
    QVERIFY(pictures.at(0).toMap().value("file_url").toString().contains(QStringLiteral("201_")));
    QVERIFY(pictures.at(1).toMap().value("file_url").toString().contains(QStringLiteral("203_")));
    // A missing record does not hold up the quotation: the group is still confirmed, and just
    // once.
    QCOMPARE(m_service.requestCount(QStringLiteral("confirm_order")), 1);
}

// A record request that timed out makes no record, and its answer arriving
// afterwards changes nothing.
void TestOrderRecallWidget::lateRecordAfterTimeOutChangesNothing()
{
    FakeMakerService::Reply held = FakeMakerService::text("301");
    // The service keeps this answer back until releaseAll(), so the request can end only by its
    // time-out.
    held.held = true;
    m_service.onCommand(QStringLiteral("save_order_price_photo"), held);
    // Shortened to keep the wait brief; init() sets the usual value again for the next test.
    VNetwork::setCommandTimeout(500);
    QWidget owner;
    owner.show();
    auto *recall = new OrderRecallWidget(&owner);
    recall->setGroupId(QStringLiteral("53"));
    recall->view()->addPhoto(writePicture("late.jpg", Qt::red), true);
    recall->show();
    QSignalSpy saved(recall, &OrderRecallWidget::sSave);
    {
        WarnAnswerer warns;
        QTest::mouseClick(recall->findChild<Button *>("btnYes"), Qt::LeftButton);
        QCOMPARE(warns.messages, QStringList { QStringLiteral("保存出错!") });
    }
    QCOMPARE(saved.count(), 1);
    // The send still ends with sSave, but its list is empty, as the only picture had no record.
    QVERIFY(saved.first().first().toList().isEmpty());
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);

    m_service.releaseAll();
    // The round trip over the same network gives the released answer time to arrive. Without it
    // the checks below would pass merely because nothing had come in yet.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    QCOMPARE(m_service.requestCount(QStringLiteral("change_order_price_photo")), 0);
}

// While a record request waits, neither a second press nor the cancel
// button does anything; the send then ends once.
void TestOrderRecallWidget::clicksDuringTheSendDoNothing()
{
    FakeMakerService::Reply held = FakeMakerService::text("401");
    held.held = true;
    m_service.onCommand(QStringLiteral("save_order_price_photo"), held);
    QWidget owner;
    owner.show();
    auto *recall = new OrderRecallWidget(&owner);
    recall->setGroupId(QStringLiteral("54"));
    recall->view()->addPhoto(writePicture("wait.jpg", Qt::red), true);
    recall->show();
    auto *yes = recall->findChild<Button *>("btnYes");
    // Checks inside the callback would only leave the callback when they fail, so it notes what it
    // saw and the test judges it afterwards. Both start as false, so a callback that did not run
    // fails the test too.
    bool offDuringWait = false;
    bool shownDuringWait = false;
    // Runs while the click on btnYes further down is still waiting for the record. It has to
    // release the held answer as its last step, or the send would sit there until the time-out.
    m_service.whenHeld(QStringLiteral("save_order_price_photo"), this, [&] {
        offDuringWait = !yes->isEnabled();
        QTest::mouseClick(yes, Qt::LeftButton);
        QTest::mouseClick(recall->findChild<Button *>("btnNo"), Qt::LeftButton);
        shownDuringWait = recall->isVisible();
        m_service.releaseAll();
    });
    QSignalSpy saved(recall, &OrderRecallWidget::sSave);
    QTest::mouseClick(yes, Qt::LeftButton);
    QVERIFY(offDuringWait);
    QVERIFY(shownDuringWait);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toList().size(), 1);
    // The press during the wait has started no second send; one record and one confirmation are
    // all that went out.
    QCOMPARE(m_service.requestCount(QStringLiteral("save_order_price_photo")), 1);
    QCOMPARE(m_service.requestCount(QStringLiteral("confirm_order")), 1);
    // The button was switched off for the length of the send only.
    QVERIFY(yes->isEnabled());
}

void TestOrderRecallWidget::nothingNewStillConfirms()
{
    OrderRecallWidget recall;
    recall.setGroupId(QStringLiteral("55"));
    // Added with false, the picture counts as already known: it stays in the grid but is neither
    // recorded nor reported in sSave.
    recall.view()->addPhoto(writePicture("old.jpg", Qt::red), false);
    QSignalSpy saved(&recall, &OrderRecallWidget::sSave);
    QTest::mouseClick(recall.findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QVERIFY(saved.first().first().toList().isEmpty());
    QCOMPARE(m_service.requestCount(QStringLiteral("save_order_price_photo")), 0);
    // Confirming does not depend on new pictures, so a quotation can be sent again as it stands.
    QCOMPARE(m_service.lastRequest(QStringLiteral("confirm_order")).queryValue(QStringLiteral("id")),
             QStringLiteral("55"));
}

// The dealer was not told: the refusal is shown and the group stays new.
void TestOrderRecallWidget::refusedConfirmationLeavesGroupNew()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    // Replaces the "yes" from init(). The service's own word is appended to the warning, which is
    // why the message ends in "no".
    m_service.onCommand(QStringLiteral("confirm_order"), FakeMakerService::text("no"));
    answerRecords({ "501" });
    FactoryOrderGroup group;
    fillGroup(group);
    QWidget owner;
    FactoryOrderDetailDlg dialog(&owner);
    dialog.setOrderGroup(&group);
    dialog.show();
    // Lets the loading of the order finish first, so that its reply cannot change the dialog
    // during the send.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    dialog.showRecallWidget();
    OrderRecallWidget *recall = dialog.recallWidget();
    QSignalSpy saved(recall, &OrderRecallWidget::sSave);
    {
        WarnAnswerer warns;
        QTest::mouseClick(recall->findChild<Button *>("btnYes"), Qt::LeftButton);
        QCOMPARE(warns.messages, QStringList { QStringLiteral("发送报价单失败:no") });
    }
    // Unlike a missing record, a refused confirmation ends the send without sSave, and sSave is
    // what makes the dialog mark its group as sent. The table picture did get record 501, yet it
    // is not shown.
    QCOMPARE(saved.count(), 0);
    QCOMPARE(group.status, QStringLiteral("新订单"));
    QVERIFY(dialog.findChild<Button *>("btnShowRecallWidget")->isVisible());
    QVERIFY(dialog.pictureLabels().isEmpty());
}

// The editor was opened for one group and the dialog shows another by the
// time it is sent: the shown group is not marked sent.
void TestOrderRecallWidget::quotationOfAnotherGroupLeavesTheShownOne()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    answerRecords({ "701" });
    FactoryOrderGroup first, second;
    fillGroup(first);
    fillGroup(second);
    // The two groups differ in nothing but the id, so the id is all the dialog has to tell them
    // apart.
    second.id = QStringLiteral("42");
    QWidget owner;
    FactoryOrderDetailDlg dialog(&owner);
    dialog.setOrderGroup(&first);
    dialog.show();
    dialog.showRecallWidget();
    // The change comes after the editor was opened, which has already taken over id 41 from the
    // first group.
    dialog.setOrderGroup(&second);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    OrderRecallWidget *recall = dialog.recallWidget();
    QSignalSpy saved(recall, &OrderRecallWidget::sSave);
    QTest::mouseClick(recall->findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    // The quotation still goes to the group it was written for, and sSave is emitted; it is the
    // dialog that must leave group 42 alone.
    QCOMPARE(m_service.lastRequest(QStringLiteral("confirm_order")).queryValue(QStringLiteral("id")),
             QStringLiteral("41"));
    QCOMPARE(second.status, QStringLiteral("新订单"));
    QVERIFY(dialog.pictureLabels().isEmpty());
    QVERIFY(dialog.findChild<Button *>("btnShowRecallWidget")->isVisible());
}

// Only files under "(*.jpg)" are offered, and a file that does not load
// never reaches the grid.
void TestOrderRecallWidget::computerPicturesAreFilteredAndChecked()
{
    OrderRecallWidget recall;
    const QString good = writePicture(QStringLiteral("good.jpg"), Qt::red);
    const QString broken = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/chosen/broken.jpg");
    // The name passes the filter but the content is plain text, so only trying to load the file
    // can tell.
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered bytes out before the editor reads the file.
    file.close();

    DialogAnswerer answers;
    QStringList filters;
    QString caption;
    answers.answerNext([&](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        if (!chooser)
            return;
        filters = chooser->nameFilters();
        caption = chooser->windowTitle();
        chooser->selectFile(good);
        // The accepted name is taken from the line edit, so the path is put there as well and does
        // not depend on the selection in the file list.
        chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(good);
        // done() is protected in QFileDialog but public in QDialog. Being virtual, the call
        // through the base class still runs the file dialog's own version.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    recall.addFromComputer();
    QCOMPARE(filters, QStringList { QStringLiteral("(*.jpg)") });
    QCOMPARE(caption, QStringLiteral("选择上传文件"));
    QCOMPARE(recall.view()->newPhotoPaths(), QStringList { good });

    // Two answers this time: one for the file dialog and one for the message that follows it. None
    // pending afterwards means that the message really appeared.
    answers.chooseFileNext(broken);
    answers.acceptNext(); // the message that the file does not load
    recall.addFromComputer();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(recall.view()->newPhotoPaths(), QStringList { good });
}

// Pictures taken from the phone inbox are downloaded into the picture cache
// and join the grid as new pictures, read from their cache files.
void TestOrderRecallWidget::phonePicturesComeFromTheCache()
{
    m_service.onCommand(QStringLiteral("load_photo"), FakeMakerService::json("[]"));
    // The files are named relative to the server, so inbox/one.png is expected beside
    // /api/index.php, as /api/inbox/one.png.
    m_service.onPath(QStringLiteral("/api/inbox/one.png"),
                     FakeMakerService::text(VomixTest::encodedPicture(64, 48, Qt::yellow)));
    m_service.onPath(QStringLiteral("/api/inbox/two.jpg"),
                     FakeMakerService::text(VomixTest::encodedPicture(32, 24, Qt::cyan, "JPG")));
    const QStringList files { QStringLiteral("inbox/one.png"), QStringLiteral("inbox/two.jpg") };
    // A cache file left from an earlier run would hide a download that did not take place.
    for (const QString &url : files)
        QFile::remove(PhotoManager::cachePathForUrl(url));

    QWidget owner;
    owner.show();
    auto *recall = new OrderRecallWidget(&owner);
    recall->setGroupId(QStringLiteral("56"));
    recall->weixinAction()->trigger();
    // The action creates the panel under the editor's owner, so it is looked for there and not
    // below the editor.
    auto *panel = owner.findChild<MobilePhoto *>();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    // Stands in for the user's choice in the panel. The signal carries thumbnails and full files
    // side by side, and it is the second list that must be fetched.
    emit panel->sImages({ QStringLiteral("thumbs/one.png"), QStringLiteral("thumbs/two.jpg") }, files);

    // Read straight after the signal, so the downloads must have finished within it, and the paths
    // must come in the order of the files.
    const QStringList added = recall->view()->newPhotoPaths();
    QCOMPARE(added, (QStringList { PhotoManager::cachePathForUrl(files.at(0)),
                                   PhotoManager::cachePathForUrl(files.at(1)) }));
    // The two pictures differ in size, so this shows that each cache file holds its own download.
    QCOMPARE(QImage(added.at(0)).size(), QSize(64, 48));
    QCOMPARE(QImage(added.at(1)).size(), QSize(32, 24));

    // sent like any other picture, under an address that names its format
    answerRecords({ "601", "602" });
    QSignalSpy saved(recall, &OrderRecallWidget::sSave);
    QTest::mouseClick(recall->findChild<Button *>("btnYes"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    const QVariantList pictures = saved.first().first().toList();
    QCOMPARE(pictures.size(), 2);
    // The suffix has survived download and cache: each address ends as the phone's file name did.
    QVERIFY(pictures.at(0).toMap().value("file_url").toString().endsWith(QStringLiteral(".png")));
    QVERIFY(pictures.at(1).toMap().value("file_url").toString().endsWith(QStringLiteral(".jpg")));
}

VOMIX_TEST_MAIN(TestOrderRecallWidget)
#include "tst_orderrecallwidget.moc"
