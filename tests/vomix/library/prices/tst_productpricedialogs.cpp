/*
 * Drives the client price rows, the two price dialogs and their helper objects against a fake
 * service and a local database. A typical dialog case programs replies, sets the dialog up, waits
 * for the client rows, presses save and then checks the request body, the local tables and the
 * state of the widgets. Holding a reply back lets a case look at the time between sending and
 * answer. Service, settings and database are shared, so init restores known rows and settings, and
 * cleanup lets go of held replies.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "productpricemodel.h"
#include "productpriceselectdlg.h"
#include "productpriceselectdlgutil.h"
#include "productpricesetdlg.h"
#include "productpricesetdlgutil.h"
#include "productpriceviewutil.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAtomicInt>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>

#include <memory>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The client price rows and the two price dialogs with their request
// objects: what they compute, send, and store once the service agreed.
class TestProductPriceDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowKeepsPriceAndCoefficientInStep_data();
    void rowKeepsPriceAndCoefficientInStep();
    void rowShowsNoneForAPriceThatIsNoAmount_data();
    void rowShowsNoneForAPriceThatIsNoAmount();
    void rowReportsPricesOnlyForProducts();
    void rowDefaultCoefficient();

    void selectDialogFillsRowsFromTheReplies();
    void savingMaterialsStoresAfterYes_data();
    void savingMaterialsStoresAfterYes();
    void refusedFactorySaveChangesNothing();
    void secondSaveWhileHeldSendsNothing_data();
    void secondSaveWhileHeldSendsNothing();
    void saveComesBackWhenTheServiceFails_data();
    void saveComesBackWhenTheServiceFails();
    void saveBeforeSetupDoesNothing();
    void searchHidesRowsUntilCleared();
    void coefficientsReplaceTheClientsRows();

    void batchDialogSavesColoursAfterYes();
    void batchDialogWithoutItemsSavesNothing();
    void declinedCoefficientChangesNothing();
    void coefficientForAllIsSentOnce();
    void resetClientCoefficient();
    void clientPricesWithoutPriceAreLeftOut();
    void failedLocalUpdateKeepsEveryRow();
    void priceViewWithoutReplyEmitsNothing();
    void onlyTheNewestLoadIsHandedOn_data();
    void onlyTheNewestLoadIsHandedOn();

private:
    void programClients();
    static QString column(const QString &sql);
    FakeMakerService::Request lastCommand(const QString &command) const;

    // One service for all cases, owned by the test object. Its replies and request log carry over
    // from case to case until init clears them.
    FakeMakerService *m_service = nullptr;
};

void TestProductPriceDialogs::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-prices");
    VSetting().setValue("id", "1");
    // Both network instances point at the same service, so its programmed replies and its request
    // counts cover the two together.
    VNetwork::getInstance("price")->setServerUrl(m_service->url("/price/index.php?"));
    VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service->url("/friend/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("pricedialogs");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestProductPriceDialogs::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // With an empty setting a new row starts from 1.5, and many expected prices rest on that, such
    // as 100 x 1.5 = 150.
    VSetting().setValue("coe", "");
    VSetting().setValue("set_price_each_client", false);
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    for (const char *table : {"bom", "color", "product", "client_coefficient", "client_product_price"})
        QVERIFY(q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    QVERIFY(q.exec("INSERT INTO bom (id, price, unit) VALUES (7, '10', 0), (8, '20', 0), (9, '30', 0)"));
    QVERIFY(q.exec("INSERT INTO color (id, cid, name, price, unit) VALUES (4, 1, 'red', 5, 0), (5, 1, 'blue', 6, 0)"));
    // Client 11 has two rows on purpose: one case checks that new coefficients replace both,
    // another that saving materials leaves both alone.
    QVERIFY(q.exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (11, '1.1'), (11, '1.2')"));
}

void TestProductPriceDialogs::cleanup()
{
    // answers a case left held must not reach the next one
    m_service->releaseAll();
    // One case lowers the timeout to 300 ms and may stop at a failed check before it sets the
    // value back.
    VNetwork::setCommandTimeout(10000);
}

// Answers the loads that fill the client rows. Only client 11 gets a coefficient from the service,
// so row 0 changes to 2 while row 1 keeps the default 1.5. Cases wait for that 2 to know that the
// coefficients have arrived, not just the client list.
void TestProductPriceDialogs::programClients()
{
    m_service->onCommand("load_all_client",
                         FakeMakerService::json(R"({"clients":[{"id":"11","name":"Ann Lee"},{"id":"12","name":"Bob Wu"}]})"));
    m_service->onCommand("client_coefficient", FakeMakerService::json(R"([{"client_id":"11","coefficient":"2"}])"));
    m_service->onCommand("load_product_grade_price", FakeMakerService::json("[]"));
}

// Joins the first column of the result with commas, in the order the statement gives, so callers
// add ORDER BY where several rows are expected. A statement that fails gives an empty string, the
// same as one that finds no rows.
QString TestProductPriceDialogs::column(const QString &sql)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QStringList values;
    if (q.exec(sql))
        while (q.next())
            values << q.value(0).toString();
    return values.join(',');
}

// Walks the whole request log, so a later match overwrites an earlier one. If the command was not
// sent, the result is a default Request; callers poll for a path that is not empty to learn that
// it has arrived.
FakeMakerService::Request TestProductPriceDialogs::lastCommand(const QString &command) const
{
    FakeMakerService::Request found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == command)
            found = request;
    return found;
}

void TestProductPriceDialogs::rowKeepsPriceAndCoefficientInStep_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("box");   // "price" or "coefficient"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("coefficient");
    // A typed coefficient stays as typed, and the price becomes 100 x 1.5 = 150. A typed price
    // gives a coefficient with four decimals, 120 / 100 = 1.2000.
    QTest::newRow("coefficient 1.5") << "100" << "coefficient" << "1.5" << "150" << "1.5";
    QTest::newRow("price 120") << "100" << "price" << "120" << "120" << "1.2000";
    // With a base price of 0 there is nothing to divide by, and the coefficient reads 1.0000.
    QTest::newRow("no base price") << "0" << "price" << "80" << "80" << "1.0000";
    // A coefficient of 0 stays in its box but does not make the price 0: the 150 from the starting
    // 1.5 remains. In the next row the letter is not taken, so both texts stay as they were.
    QTest::newRow("coefficient 0") << "100" << "coefficient" << "0" << "150" << "0";
    QTest::newRow("no number") << "100" << "coefficient" << "x" << "150" << "1.5";
    // 45 x 0.7 = 31.5 exactly: rounded once, not from a double just below it
    QTest::newRow("whole yuan from the exact product") << "45" << "coefficient" << "0.7" << "32" << "0.7";
    // 0.06 / 16 = 0.00375 exactly
    QTest::newRow("coefficient from the exact amounts") << "16" << "price" << "0.06" << "0.06" << "0.0038";
}

void TestProductPriceDialogs::rowKeepsPriceAndCoefficientInStep()
{
    QFETCH(QString, base);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, price);
    QFETCH(QString, coefficient);
    ProductPriceModel row;
    row.setBasePrice(base);
    QLineEdit *edit = box == "price" ? row.priceEdit() : row.discountEdit();
    if (box == "coefficient") {
        // start from the default, then type over it
        QCOMPARE(row.discountText(), QString("1.5"));
        // This start value is worked out in double and rounded to whole yuan: 100 gives 150, and
        // 45 gives 67.5, shown as 68.
        QCOMPARE(row.priceText(), QString::number(base.toDouble() * 1.5, 'f', 0));
    }
    // With the old text selected, the first key replaces it. The keys come one at a time, so the
    // row also passes through half-typed values, such as 1 and 12 on the way to 120, and must
    // still end on the right result.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(row.priceText(), price);
    QCOMPARE(row.discountText(), coefficient);
}

// A base price or a typed price that is no amount works out nothing: the
// other box shows none, never 0 or a coefficient of 0.
void TestProductPriceDialogs::rowShowsNoneForAPriceThatIsNoAmount_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("price");       // shown from the base and the default 1.5
    QTest::addColumn<QString>("typed");       // then typed as the price
    QTest::addColumn<QString>("coefficient"); // shown from that
    // With such a base the price box stays empty although the coefficient is 1.5, and a valid 120
    // typed afterwards still gives no coefficient.
    QTest::newRow("base 1,200元") << "1,200元" << "" << "120" << "";
    QTest::newRow("base empty") << "" << "" << "120" << "";
    QTest::newRow("base abc") << "abc" << "" << "120" << "";
    QTest::newRow("price 1,200元") << "100" << "150" << "1,200元" << "";
    QTest::newRow("price abc") << "100" << "150" << "abc" << "";
    // The counterpart to the rows above: with two proper amounts the coefficient does appear, 120
    // / 100 = 1.2000.
    QTest::newRow("amounts") << "100" << "150" << "120" << "1.2000";
}

void TestProductPriceDialogs::rowShowsNoneForAPriceThatIsNoAmount()
{
    QFETCH(QString, base);
    QFETCH(QString, price);
    QFETCH(QString, typed);
    QFETCH(QString, coefficient);
    ProductPriceModel row;
    row.setBasePrice(base);
    QCOMPARE(row.discountText(), QString("1.5"));
    QCOMPARE(row.priceText(), price);
    // pasted over the price: key clicks carry no "元"
    row.priceEdit()->selectAll();
    row.priceEdit()->insert(typed);
    QCOMPARE(row.priceText(), typed);
    QCOMPARE(row.discountText(), coefficient);
    // The map made from the row must carry the same empty text as the box, so that no coefficient
    // of 0 gets into what is built from it.
    QCOMPARE(row.toMap().value("discount").toString(), coefficient);
}

void TestProductPriceDialogs::rowReportsPricesOnlyForProducts()
{
    for (const QString &type : {QString("1"), QString("2"), QString("3")}) {
        ProductPriceModel row;
        row.setType(type);
        row.setClientId("11");
        row.setBasePrice("100");
        QSignalSpy changed(&row, &ProductPriceModel::sPriceChanged);
        // The box holds 150 by now, worked out from the base price, so clearing it is a change of
        // its own and gives the first of the three signals, with an empty price.
        row.priceEdit()->clear();
        QTest::keyClicks(row.priceEdit(), "90");
        if (type == "1") {
            QCOMPARE(changed.size(), 3); // cleared, "9", "90"
            QCOMPARE(changed.last().at(0).toString(), QString("11"));
            QCOMPARE(changed.last().at(1).toString(), QString("90"));
            QCOMPARE(changed.first().at(1).toString(), QString());
        } else {
            QCOMPARE(changed.size(), 0);
        }
        row.setType(type);
        // All three ids are set whatever the type is. The map must still hold only the one that
        // belongs to the type: pid for 1, bid for 2, cid for 3.
        row.setPid("3");
        row.setBid("4");
        row.setCid("5");
        const QVariantMap map = row.toMap();
        QCOMPARE(map.value("grade_id").toString(), QString("11"));
        QCOMPARE(map.value("price").toString(), QString("90"));
        QCOMPARE(map.contains("pid"), type == "1");
        QCOMPARE(map.contains("bid"), type == "2");
        QCOMPARE(map.contains("cid"), type == "3");
    }
}

void TestProductPriceDialogs::rowDefaultCoefficient()
{
    ProductPriceModel row;
    QCOMPARE(row.defaultCoefficient(), QString("1.5"));
    row.setBasePrice("10");
    // A coefficient of 0 in the data counts as none, so the row keeps 1.5. A real one is taken
    // over: 3 with no price gives 10 x 3 = 30.
    row.setData({{"price", ""}, {"coefficient", "0"}});
    QCOMPARE(row.discountText(), QString("1.5"));
    row.setData({{"price", ""}, {"coefficient", "3"}});
    QCOMPARE(row.discountText(), QString("3"));
    QCOMPARE(row.priceText(), QString("30"));
    // When the data has both, the price wins and the coefficient is worked out from it: 25 / 10 =
    // 2.5000, not the 3 that came along.
    row.setData({{"price", "25"}, {"coefficient", "3"}});
    QCOMPARE(row.discountText(), QString("2.5000"));
    // the setting is read again: empty now, so the box is empty
    row.resetCoefficient();
    QCOMPARE(row.discountText(), QString());

    // Set before the row is built, so that the new row finds it. The coefficient box is then
    // hidden, but it still holds the default.
    VSetting().setValue("set_price_each_client", true);
    ProductPriceModel eachClient;
    // Without show() the box would not be visible in any case, and the check below would prove
    // nothing.
    eachClient.show();
    QVERIFY(!eachClient.discountEdit()->isVisible());
    eachClient.setBasePrice("10");
    QCOMPARE(eachClient.discountText(), QString("1.5"));
}

void TestProductPriceDialogs::selectDialogFillsRowsFromTheReplies()
{
    programClients();
    ProductPriceSelectDlg dialog;
    dialog.setupBomPrice({"7"}, {{"price", "100"}, {"unit", "1"}});
    QVERIFY(dialog.findChild<QRadioButton *>("rbCount")->isChecked());
    // This dialog is never shown, so isVisible would be false for all its children; isHidden tells
    // whether this one was hidden itself.
    QVERIFY(dialog.findChild<QLineEdit *>("fixedPrice")->isHidden());
    QCOMPARE(dialog.findChild<QLineEdit *>("letPrice")->text(), QString("100"));
    dialog.connectGradeLoader();
    QTRY_COMPARE(dialog.rows().size(), 2);
    // The rows and their coefficients come from separate replies, so each gets a wait of its own.
    // Then row 0 has 100 x 2 = 200 and row 1, without a coefficient from the service, 100 x 1.5 =
    // 150.
    QTRY_COMPARE(dialog.rows().at(0)->discountText(), QString("2"));
    QCOMPARE(dialog.rows().at(0)->priceText(), QString("200"));
    QCOMPARE(dialog.rows().at(1)->discountText(), QString("1.5"));
    QCOMPARE(dialog.rows().at(1)->priceText(), QString("150"));
    QCOMPARE(dialog.rows().at(1)->name(), QString("Bob Wu"));
    // a new factory price moves every row
    QLineEdit *price = dialog.findChild<QLineEdit *>("letPrice");
    // Typing 50 over the selected 100 makes row 0 work out its price again as 50 x 2 = 100, with
    // its coefficient kept.
    price->selectAll();
    QTest::keyClicks(price, "50");
    QCOMPARE(dialog.rows().at(0)->priceText(), QString("100"));
}

void TestProductPriceDialogs::savingMaterialsStoresAfterYes_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("unit");
    // This is the unit that the reload signal carries: -1 when several materials were saved
    // together, the chosen unit when there was one.
    QTest::newRow("two") << QStringList{"7", "8"} << "-1";
    QTest::newRow("one") << QStringList{"9"} << "2";
}

void TestProductPriceDialogs::savingMaterialsStoresAfterYes()
{
    QFETCH(QStringList, ids);
    QFETCH(QString, unit);
    programClients();
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Only the factory price is held back; the coefficients are agreed to at once. The table check
    // in between thus shows that storing waits for the answer to the price.
    held.held = true;
    m_service->onCommand("save_factory_bom_price", held);
    m_service->onCommand("set_client_coefficient", FakeMakerService::yes());
    ProductPriceSelectDlg dialog;
    dialog.show();
    dialog.setupBomPrice(ids, {{"price", "100"}, {"unit", "0"}});
    dialog.connectGradeLoader();
    QTRY_COMPARE(dialog.rows().size(), 2);
    QTRY_COMPARE(dialog.rows().at(0)->discountText(), QString("2"));
    // Changes the unit from the 0 of the setup to 2, which is then expected in the request, in the
    // table and, for a single material, in the signal.
    dialog.findChild<QRadioButton *>("rbone")->setChecked(true);
    QSignalSpy reload(&dialog, &ProductPriceSelectDlg::sReloadPrice);
    QTest::mouseClick(dialog.findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(!dialog.findChild<Button *>("btnSave")->isEnabled());
    QVERIFY(m_service->waitForHeld(1));

    bool ok = false;
    const QVariantMap body = ::parse(m_service->heldRequests().first().formValue("data"), ok).toMap();
    QVERIFY(ok);
    // Materials saved together travel as one entry with their ids joined, so for the first data
    // row bid is "7,8".
    QCOMPARE(body.value("boms").toList().first().toMap(),
             (QVariantMap{{"bid", ids.join(',')}, {"unit", "2"}, {"price", "100"}}));
    QTRY_VERIFY(!lastCommand("set_client_coefficient").path.isEmpty());
    const QVariantMap coefficients = ::parse(lastCommand("set_client_coefficient").formValue("data"), ok).toMap();
    // Both rows are sent, also that of client 12, whose 1.5 is the default and did not come from
    // the service.
    QCOMPARE(coefficients.value("coeffcient").toList().size(), 2);
    QCOMPARE(coefficients.value("coeffcient").toList().at(1).toMap(),
             (QVariantMap{{"coefficient", "1.5"}, {"client_id", "12"}}));
    // nothing is stored before the service has answered
    QCOMPARE(column("SELECT price FROM bom ORDER BY id"), QString("10,20,30"));

    QVERIFY(m_service->releaseAt(0));
    QVERIFY(reload.wait(10000));
    QCOMPARE(reload.first().at(0).toString(), QString("100"));
    QCOMPARE(reload.first().at(1).toString(), unit);
    // Each saved material must read 100:2, so two ids give "100:2,100:2". Materials that were not
    // chosen are left out of the query.
    QCOMPARE(column(QStringLiteral("SELECT price || ':' || unit FROM bom WHERE id IN (%1) ORDER BY id").arg(ids.join(','))),
             QStringList(QVector<QString>(ids.size(), "100:2").toList()).join(','));
    QTRY_VERIFY(dialog.findChild<Button *>("btnSave")->isEnabled());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.findChild<QLineEdit *>("letPrice")->text(), QString());
    // material coefficients are not kept locally
    QCOMPARE(column("SELECT coefficient FROM client_coefficient ORDER BY id"), QString("1.1,1.2"));
}

void TestProductPriceDialogs::refusedFactorySaveChangesNothing()
{
    programClients();
    // The price and the coefficients are refused separately, each with a text of its own, so the
    // two messages can be told apart.
    m_service->onCommand("save_factory_color_price", FakeMakerService::text("price locked"));
    m_service->onCommand("set_client_coefficient", FakeMakerService::text("no"));
    ProductPriceSelectDlg dialog;
    dialog.show();
    dialog.setupColorPrice({"4", "5"}, {{"price", "9"}, {"unit", "2"}});
    dialog.connectGradeLoader();
    QTRY_COMPARE(dialog.rows().size(), 2);
    QSignalSpy reload(&dialog, &ProductPriceSelectDlg::sReloadPrice);
    DialogAnswerer answerer;
    // One answer for each expected message box. When none is pending, both boxes have been shown
    // and closed.
    answerer.acceptNext();
    answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QStringList shown;
    // The two replies may come in either order, so the texts of all boxes are joined and searched
    // as a whole.
    for (const DialogAnswerer::Seen &seen : answerer.seen())
        shown << seen.texts.join('|');
    QVERIFY2(shown.join('#').contains(QStringLiteral("保存出错price locked")), qPrintable(shown.join('#')));
    QVERIFY(shown.join('#').contains(QStringLiteral("保存系数出错no")));
    QCOMPARE(reload.size(), 0);
    QCOMPARE(column("SELECT price || ':' || unit FROM color ORDER BY id"), QString("5.0:0,6.0:0")); // a real column
    QVERIFY(dialog.isVisible());
    QTRY_VERIFY(dialog.findChild<Button *>("btnSave")->isEnabled());
}

void TestProductPriceDialogs::secondSaveWhileHeldSendsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    QTest::newRow("materials") << "2" << "save_factory_bom_price";
    QTest::newRow("colours") << "3" << "save_factory_color_price";
}

// A save is on its way: a second press sends nothing. The button comes back
// with the factory price's answer; the rows stay off until their own
// coefficients are answered, and a press meanwhile sends the price alone.
void TestProductPriceDialogs::secondSaveWhileHeldSendsNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, command);
    programClients();
    // The service keeps the handler, so the handler shares ownership of the counter instead of
    // referring to a local of this function.
    auto served = std::make_shared<QAtomicInt>(0);
    m_service->onRequest([command, served](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != command)
            return false;
        // the first is refused once released, the next taken at once
        if (served->fetchAndAddOrdered(1) == 0) {
            reply = FakeMakerService::text("busy");
            reply.held = true;
        } else {
            reply = FakeMakerService::yes();
        }
        return true;
    });
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    // Held as well, so that the coefficients are still unanswered when the price's reply has been
    // dealt with, and the two states can be seen apart.
    m_service->onCommand("set_client_coefficient", held);
    ProductPriceSelectDlg dialog;
    dialog.show();
    if (kind == "2")
        dialog.setupBomPrice({"7"}, {{"price", "100"}, {"unit", "0"}});
    else
        dialog.setupColorPrice({"4"}, {{"price", "100"}, {"unit", "0"}});
    dialog.connectGradeLoader();
    QTRY_COMPARE(dialog.rows().size(), 2);
    QTRY_COMPARE(dialog.rows().at(0)->discountText(), QString("2"));
    auto *save = dialog.findChild<Button *>("btnSave");
    QWidget *rowsArea = dialog.findChild<QWidget *>("scrollAreaWidgetContents");
    QVERIFY(rowsArea);
    QSignalSpy reload(&dialog, &ProductPriceSelectDlg::sReloadPrice);
    QNetworkAccessManager *price = VNetwork::getInstance("price");

    QTest::mouseClick(save, Qt::LeftButton);
    // One press sends two requests, the factory price and the coefficients, and both must be
    // waiting before the dialog is looked at.
    QVERIFY(m_service->waitForHeld(2));
    QVERIFY(!save->isEnabled());
    QVERIFY(!rowsArea->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    // A disabled button already ignores the click, so calling the slot directly tests that the
    // save itself refuses to start twice.
    dialog.doSave(); // as a key press would
    // The round trip gives a wrongly sent second save time to arrive, so that the counts of 1
    // below mean something.
    QVERIFY(m_service->roundTrip(price));
    QCOMPARE(m_service->requestCount(command), 1);
    QCOMPARE(m_service->requestCount("set_client_coefficient"), 1);

    DialogAnswerer answerer;
    answerer.acceptNext();
    QVERIFY(m_service->release(command));
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.join('|').contains(QStringLiteral("保存出错busy")));
    QTRY_VERIFY(save->isEnabled());
    QVERIFY(!rowsArea->isEnabled());
    QVERIFY(dialog.isVisible());
    QCOMPARE(reload.size(), 0);

    // The price goes out a second time and is agreed to, which closes the dialog. The coefficients
    // from the first press are still held, so they are not sent again and their count stays at 1.
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(reload.wait(10000));
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_service->roundTrip(price));
    QCOMPARE(m_service->requestCount(command), 2);
    QCOMPARE(m_service->requestCount("set_client_coefficient"), 1);
    // Only this answer switches the rows on again, although the dialog has been closed since the
    // second save.
    QVERIFY(m_service->releaseAndWaitHandled("set_client_coefficient", price));
    QTRY_VERIFY(rowsArea->isEnabled());
    QTRY_VERIFY(save->isEnabled());
}

void TestProductPriceDialogs::saveComesBackWhenTheServiceFails_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("timeout");
    // A refusal by status comes at once and keeps the usual limit. The hanging reply never comes,
    // so the short limit of 300 ms is what ends that save.
    QTest::newRow("server error") << 500 << int(FakeMakerService::Reply::Answer) << 10000;
    QTest::newRow("no answer in time") << 200 << int(FakeMakerService::Reply::Hang) << 300;
}

// However the save ends, the button comes back, the refusal is shown, and
// the next press sends again.
void TestProductPriceDialogs::saveComesBackWhenTheServiceFails()
{
    QFETCH(int, status);
    QFETCH(int, action);
    QFETCH(int, timeout);
    programClients();
    FakeMakerService::Reply failing = FakeMakerService::text("oops", status);
    failing.action = FakeMakerService::Reply::Action(action);
    m_service->onCommand("save_factory_bom_price", failing);
    m_service->onCommand("set_client_coefficient", FakeMakerService::yes());
    ProductPriceSelectDlg dialog;
    dialog.show();
    dialog.setupBomPrice({"7"}, {{"price", "100"}, {"unit", "0"}});
    dialog.connectGradeLoader();
    QTRY_COMPARE(dialog.rows().size(), 2);
    auto *save = dialog.findChild<Button *>("btnSave");
    // Lowered only after the client rows are there, so that the loading above keeps its 10 s.
    VNetwork::setCommandTimeout(timeout);
    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    // The message box is the sign that the save has ended. The wait is longer than either timeout
    // in the data rows.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 15000);
    QVERIFY(answerer.lastSeen().texts.join('|').contains(QStringLiteral("保存出错")));
    QTRY_VERIFY(save->isEnabled());
    QVERIFY(dialog.isVisible());
    QCOMPARE(column("SELECT price FROM bom WHERE id = 7"), QString("10"));

    VNetwork::setCommandTimeout(10000);
    // Replaces the failing reply for the same command, so the second press meets a service that
    // agrees.
    m_service->onCommand("save_factory_bom_price", FakeMakerService::yes());
    QSignalSpy reload(&dialog, &ProductPriceSelectDlg::sReloadPrice);
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(reload.wait(10000));
    QCOMPARE(m_service->requestCount("save_factory_bom_price"), 2);
    // the rows come back with their own answer
    QTRY_VERIFY(dialog.findChild<QWidget *>("scrollAreaWidgetContents")->isEnabled());
    // Unlike in the held case, the first coefficients were answered, so the second press sends
    // them again with the price.
    QCOMPARE(m_service->requestCount("set_client_coefficient"), 2);
}

void TestProductPriceDialogs::saveBeforeSetupDoesNothing()
{
    ProductPriceSelectDlg dialog;
    dialog.show();
    QTest::mouseClick(dialog.findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(dialog.findChild<Button *>("btnSave")->isEnabled());
    // The marker is sent after the press, so a total of one request means that the marker was the
    // only one and the save sent nothing.
    VNetwork::getInstance("price")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
}

void TestProductPriceDialogs::searchHidesRowsUntilCleared()
{
    programClients();
    ProductPriceSelectDlg dialog;
    dialog.show();
    dialog.setupBomPrice({"7"}, {{"price", "1"}});
    dialog.connectGradeLoader();
    QTRY_COMPARE(dialog.rows().size(), 2);
    // a row added to the shown dialog's layout is shown from the event loop
    QTRY_VERIFY(!dialog.rows().at(0)->isHidden() && !dialog.rows().at(1)->isHidden());
    // "An" is found in "Ann Lee" but not in "Bob Wu", and neither is the shorter "A" below. An
    // empty search text brings every row back.
    dialog.choose("An");
    QVERIFY(!dialog.rows().at(0)->isHidden());
    QVERIFY(dialog.rows().at(1)->isHidden());
    dialog.choose("A");
    QVERIFY(dialog.rows().at(1)->isHidden());
    dialog.choose("");
    QVERIFY(!dialog.rows().at(1)->isHidden());
}

void TestProductPriceDialogs::coefficientsReplaceTheClientsRows()
{
    // Client 11 begins with the rows 1.1 and 1.2 from init and must end with the single 1.3. The
    // quote in 2'0 must come back unchanged, which shows that it is stored as a value and does not
    // end the statement early.
    QVERIFY(ProductPriceSelectDlgUtil::insertLocalCoefficients(
            {QVariantMap{{"client_id", "11"}, {"coefficient", "1.3"}}, QVariantMap{{"client_id", "12"}, {"coefficient", "2'0"}}}));
    QCOMPARE(column("SELECT client_id || '=' || coefficient FROM client_coefficient ORDER BY client_id"),
             QString("11=1.3,12=2'0"));
    QVERIFY(ProductPriceSelectDlgUtil::storeClientProductPrices(
            {QVariantMap{{"id", 5}, {"clientId", "11"}, {"productId", "3"}, {"price", "12"}}}));
    // The same id stored again replaces the row instead of adding one, so only 13 is left.
    QVERIFY(ProductPriceSelectDlgUtil::storeClientProductPrices(
            {QVariantMap{{"id", 5}, {"clientId", "11"}, {"productId", "3"}, {"price", "13"}}}));
    QCOMPARE(column("SELECT price FROM client_product_price"), QString("13"));
    QCOMPARE(ProductPriceSelectDlg::localClientPrice("11", "3"), QString("13"));
    // The client id is compared as a whole value. No client has this one, so the result is empty
    // and not the 13 of client 11.
    QCOMPARE(ProductPriceSelectDlg::localClientPrice("11 or 1=1", "3"), QString());
}

void TestProductPriceDialogs::batchDialogSavesColoursAfterYes()
{
    programClients();
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_factory_color_price", held);
    m_service->onCommand("set_client_coefficient", FakeMakerService::yes());
    ProductPriceSetDlg dialog;
    dialog.show();
    dialog.setItems("3", {QVariantMap{{"cid", "4"}, {"price", "5"}, {"unit", "0"}, {"name", "red"}},
                          QVariantMap{{"cid", "5"}, {"price", "6"}, {"unit", "7"}, {"name", "blue"}}});
    // The checks that follow do not wait: once an item is current, the client rows and their
    // coefficients are in place.
    QTRY_VERIFY(dialog.currentItem());
    QCOMPARE(dialog.rows().size(), 2);
    QCOMPARE(dialog.rows().at(0)->discountText(), QString("2"));
    QLineEdit *price = dialog.findChild<QLineEdit *>("priceBox");
    QCOMPARE(price->text(), QString("5"));
    price->selectAll();
    QTest::keyClicks(price, "8");
    // the second colour: an unknown unit shows as per set for colours
    dialog.itemList()->setCurrentIndex(dialog.itemModel()->index(1, 0));
    QCOMPARE(price->text(), QString("6"));
    QVERIFY(dialog.findChild<QRadioButton *>("unit1")->isChecked());
    QSignalSpy reload(&dialog, &ProductPriceSetDlg::sReloadPrice);
    QTest::mouseClick(dialog.findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    bool ok = false;
    const QVariantList colours = ::parse(m_service->heldRequests().first().formValue("data"), ok)
                                         .toMap().value("colors").toList();
    QCOMPARE(colours.size(), 2);
    QCOMPARE(colours.at(0).toMap().value("price").toString(), QString("8"));
    // The colour came with unit 7, but what is sent and later stored is the 1 that the dialog
    // showed for it.
    QCOMPARE(colours.at(1).toMap().value("unit").toString(), QString("1"));
    // Read alone, the price arrives as a number and prints as 5. Joined to text inside the
    // statement, as in the last check, the database prints it itself, as 8.0.
    QCOMPARE(column("SELECT price FROM color ORDER BY id"), QString("5,6"));
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(reload.wait(10000));
    // The signal carries a map keyed by colour id, so both colours are reported by one signal.
    QCOMPARE(reload.first().at(0).toMap().keys(), (QStringList{"4", "5"}));
    QCOMPARE(column("SELECT price || ':' || unit FROM color ORDER BY id"), QString("8.0:0,6.0:1"));
}

void TestProductPriceDialogs::batchDialogWithoutItemsSavesNothing()
{
    programClients();
    ProductPriceSetDlg dialog;
    dialog.show();
    dialog.setItems("1", {});
    // The prices are asked for even without items. Waiting for that request keeps it from turning
    // up after the log is cleared below.
    QTRY_VERIFY(!lastCommand("load_product_grade_price").path.isEmpty());
    QVERIFY(!dialog.currentItem());
    // No item is current, so there is no product the client's price could belong to, and it must
    // be dropped.
    dialog.doPriceChanged("11", "40");
    QVERIFY(dialog.clientPrices().isEmpty());
    m_service->clearRequests();
    QTest::mouseClick(dialog.findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(dialog.findChild<Button *>("btnSave")->isEnabled());
    // The log was cleared before the press, so the marker must be the only request in it.
    VNetwork::getInstance("price")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
}

void TestProductPriceDialogs::declinedCoefficientChangesNothing()
{
    VSetting().setValue("coe", "1.7");
    ProductPriceSetDlg dialog;
    dialog.findChild<QLineEdit *>("coefficientBox")->setText("3");
    DialogAnswerer answerer;
    // The question is answered with no. The setting must then keep 1.7, not the 3 in the box, and
    // nothing may be sent.
    answerer.rejectNext();
    dialog.saveCoe();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(VSetting().value("coe").toString(), QString("1.7"));
    VNetwork::getInstance("price")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
}

void TestProductPriceDialogs::coefficientForAllIsSentOnce()
{
    programClients();
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("set_client_coefficient", held);
    ProductPriceSetDlg dialog;
    dialog.show();
    // An empty item list is enough here, because the client rows load without it and the
    // coefficient for all works on them.
    dialog.setItems("2", {});
    QTRY_COMPARE(dialog.rows().size(), 2);
    dialog.findChild<QLineEdit *>("coefficientBox")->setText("3");
    auto *setAll = dialog.findChild<Button *>("btnCoe");
    // two answers ready: a second question would be answered too
    DialogAnswerer answerer;
    answerer.acceptNext();
    answerer.acceptNext();
    QTest::mouseClick(setAll, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!setAll->isEnabled());
    QTest::mouseClick(setAll, Qt::LeftButton);
    // Lets a second request arrive if the second press sent one. The number of questions seen is
    // checked too, since asking again would already be wrong.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("price")));
    QCOMPARE(m_service->requestCount("set_client_coefficient"), 1);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(m_service->releaseAt(0));
    QTRY_VERIFY(setAll->isEnabled());
}

void TestProductPriceDialogs::resetClientCoefficient()
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("INSERT INTO client_product_price (client_id, pid, price) VALUES (11, 1, '5'), (11, 2, '6'), (12, 3, '7')"));
    ProductPriceSetDlgUtil util;
    // With no product ids there is nothing to reset: the call reports success without asking the
    // service, and the marker stays the only request.
    QVERIFY(util.resetClientCoefficient(QString()));
    VNetwork::getInstance("price")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);

    m_service->onCommand("reset_client_coefficient", FakeMakerService::text("no"));
    // The refusal must leave the local prices alone. After a yes only those of products 1 and 2
    // are deleted, and product 3 stays.
    QVERIFY(!util.resetClientCoefficient("1,2"));
    QCOMPARE(column("SELECT pid FROM client_product_price ORDER BY pid"), QString("1,2,3"));
    m_service->onCommand("reset_client_coefficient", FakeMakerService::yes());
    QVERIFY(util.resetClientCoefficient("1,2"));
    QCOMPARE(lastCommand("reset_client_coefficient").queryValue("productIds"), QString("1,2"));
    QCOMPARE(column("SELECT pid FROM client_product_price ORDER BY pid"), QString("3"));
}

void TestProductPriceDialogs::clientPricesWithoutPriceAreLeftOut()
{
    QVERIFY(ProductPriceSetDlgUtil::clientPriceEntries({{"3", QVariantMap{{"11", ""}, {"12", ""}}}}).isEmpty());
    // Of the three prices one is empty, which leaves two entries. The map is sorted by product, so
    // the one at index 1 is client 12's 50 for product 4.
    const QVariantList entries = ProductPriceSetDlgUtil::clientPriceEntries(
            {{"3", QVariantMap{{"11", "40"}, {"12", ""}}}, {"4", QVariantMap{{"12", "50"}}}});
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1).toMap(), (QVariantMap{{"productId", "4"}, {"clientId", "12"}, {"price", "50"}}));

    m_service->onCommand("save_client_product_price", FakeMakerService::json("[]"));
    ProductPriceSetDlgUtil util;
    // The request goes out even when no price is left, and its body must still hold the
    // clientPrice key, with an empty list.
    util.saveClientProductPrices({{"3", QVariantMap{{"11", ""}}}});
    QTRY_VERIFY(!lastCommand("save_client_product_price").path.isEmpty());
    bool ok = false;
    const QVariantMap body = ::parse(lastCommand("save_client_product_price").formValue("data"), ok).toMap();
    QVERIFY(body.contains("clientPrice"));
    QVERIFY(body.value("clientPrice").toList().isEmpty());
}

void TestProductPriceDialogs::failedLocalUpdateKeepsEveryRow()
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("INSERT INTO product (id, cid, name, price, unit) VALUES (1, 5, 'A', 10, 0), (2, 5, 'B', 20, 0)"));
    // All rows or none: the first could be stored, but the second has a price that is no amount,
    // so product 1 must go back to 10:0 and not stay at 11:1.
    QVERIFY(!ProductPriceSetDlgUtil::updateLocalProductPrices(
            {QVariantMap{{"pid", "1"}, {"price", "11"}, {"unit", "1"}},
             QVariantMap{{"pid", "2"}, {"price", "0; DROP TABLE product"}, {"unit", "1"}}}));
    QCOMPARE(column("SELECT price || ':' || unit FROM product ORDER BY id"), QString("10:0,20:0"));
    QVERIFY(ProductPriceSetDlgUtil::updateLocalProductPrices(
            {QVariantMap{{"pid", "1"}, {"price", "11"}, {"unit", "1"}},
             QVariantMap{{"pid", "2"}, {"price", "21.5"}, {"unit", "2"}}}));
    QCOMPARE(column("SELECT price || ':' || unit FROM product ORDER BY id"), QString("11:1,21.5:2"));
    // This update is refused as a whole, and material 7 keeps the 10 from init.
    QVERIFY(!ProductPriceSelectDlgUtil::updateLocalBoms("0", "", {"7"}));
    QCOMPARE(column("SELECT price FROM bom WHERE id = 7"), QString("10"));
}

void TestProductPriceDialogs::priceViewWithoutReplyEmitsNothing()
{
    ProductPriceViewUtil util;
    QSignalSpy bom(&util, &ProductPriceViewUtil::sLoadBomDone);
    QSignalSpy colour(&util, &ProductPriceViewUtil::sLoadColorDone);
    // One start is followed by two finished loads. The count must be back at 0 even though both
    // came without a reply, and it must not fall below 0.
    util.waitCursor().start();
    util.loadBomDone(nullptr);
    util.loadColorDone(nullptr);
    QCOMPARE(bom.size(), 0);
    QCOMPARE(colour.size(), 0);
    QCOMPARE(util.waitCursor().count(), 0);
}

void TestProductPriceDialogs::onlyTheNewestLoadIsHandedOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("newestFirst");
    // Both kinds of load are run with both orders of answers, four data rows in all.
    for (const char *command : {"client_coefficient", "load_product_grade_price"}) {
        QTest::addRow("%s, newest answers first", command) << QString(command) << true;
        QTest::addRow("%s, newest answers last", command) << QString(command) << false;
    }
}

// The dialog is set up twice before the answers are in: whatever order they
// come in, only the newest load's answer reaches it.
void TestProductPriceDialogs::onlyTheNewestLoadIsHandedOn()
{
    QFETCH(QString, command);
    QFETCH(bool, newestFirst);
    const QByteArray older = R"([{"client_id":"11","coefficient":"2"}])";
    const QByteArray newer = R"([{"client_id":"12","coefficient":"3"}])";
    auto served = std::make_shared<QAtomicInt>(0);
    m_service->onRequest([command, older, newer, served](const FakeMakerService::Request &request,
                                                         FakeMakerService::Reply &reply) {
        if (request.command() != command)
            return false;
        // The first request gets the older text and later ones the newer. Both are held, so the
        // case decides which answer arrives first.
        reply = FakeMakerService::json(served->fetchAndAddOrdered(1) == 0 ? older : newer);
        reply.held = true;
        return true;
    });
    ProductPriceSelectDlgUtil util;
    // The signal is chosen at run time, which the string form allows; both signals carry the reply
    // as one QString.
    QSignalSpy handedOn(&util, command == "client_coefficient"
                                       ? SIGNAL(sLoadClientCoefficientDone(QString))
                                       : SIGNAL(sLoadProductPriceDone(QString)));
    const auto load = [&util, command](const QString &productId) {
        if (command == "client_coefficient")
            util.loadClientCoefficient();
        else
            util.loadProductPrice(productId);
    };
    load("1");
    // The second load starts only when the first is held, so the held replies stand in the order
    // of the loads: index 0 is the older, index 1 the newer.
    QVERIFY(m_service->waitForHeld(1));
    load("2");
    QVERIFY(m_service->waitForHeld(2));
    QNetworkAccessManager *price = VNetwork::getInstance("price");

    QVERIFY(m_service->releaseAt(newestFirst ? 1 : 0));
    QVERIFY(FakeMakerService::waitForHandledReply(price, command));
    // If the older answer came first, it was handled and must have been dropped, so the count is
    // still 0. If the newer came first, it has been handed on already.
    QCOMPARE(handedOn.count(), newestFirst ? 1 : 0);
    // Only one reply is still held, so it is at index 0 in either order.
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(FakeMakerService::waitForHandledReply(price, command));
    QCOMPARE(handedOn.count(), 1);
    QCOMPARE(handedOn.first().first().toString(), QString::fromUtf8(newer));
    // The dropped answer must end its wait cursor too, or the application would keep showing it
    // after both loads are done.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
}

VOMIX_TEST_MAIN(TestProductPriceDialogs)
#include "tst_productpricedialogs.moc"
