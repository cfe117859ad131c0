#include "testmain.h"

#include "accountstatus.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "money.h"
#include "ordercartmainwgt.h"
#include "ordercartoperationtableview.h"
#include "ordercartoperationwgt.h"
#include "ordermessagebox.h"
#include "orderscreenshotwgt.h"
#include "ordertableviewitemwidget.h"
#include "photomanager.h"
#include "qdateeditex.h"
#include "screenchecks.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxuploadmanager.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTextEdit>

#include <memory>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

const char kFormats[] = R"({"3":{"name":"柜体","fields":[{"name":"宽","id":2}]}})";

int cartRows()
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    if (!q.exec("SELECT COUNT(1) FROM shopping_cart") || !q.next())
        return -1;
    return q.value(0).toInt();
}

QVariantMap bodyOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    const QVariantMap body = parse(QString::fromUtf8(request.body), ok).toMap();
    return body.value("data").toMap();
}

QVariantMap otherLocalOrder()
{
    return QVariantMap{{"id", 66}, {"name", "李四"}, {"tel", "13900000000"}, {"create_time", "2024-05-01 08:00:00"},
                       {"orders", QVariantList{QVariantMap{{"id", 601}, {"count", 1}, {"price", 10}, {"offer_price", 10},
                                                           {"name", "门一"}},
                                               QVariantMap{{"id", 602}, {"count", 1}, {"price", 20}, {"offer_price", 20},
                                                           {"name", "门二"}}}}};
}

QVariantMap localOrder()
{
    return QVariantMap{{"id", 55}, {"name", "张三"}, {"tel", "13800000000"}, {"address", "长街 1 号"},
                       {"down_payment", 100}, {"measure_time", "2024-03-05"}, {"create_time", "2024-03-01 10:20:30"},
                       {"end_time", "2024-04-01"}, {"ps", ""},
                       {"orders", QVariantList{QVariantMap{{"id", 501}, {"count", 1}, {"price", 100}, {"offer_price", 100},
                                                           {"name", "柜一"}},
                                               QVariantMap{{"id", 502}, {"count", 2}, {"price", 300}, {"offer_price", 300},
                                                           {"name", "柜二"}}}}};
}

OrderMessageBox *messageBox()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *box = qobject_cast<OrderMessageBox *>(w))
            if (box->isVisible())
                return box;
    return nullptr;
}

} // namespace

// The checkout form: totals, the order sent for "保存" and "下单", lines
// deleted, the cart emptied only after the server took the order, and a
// factory order shown read-only with its sign picture.
class TestOrderCartOperationWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cartLinesShowCountAndTotal();
    void cardsMakeTheirCellsWhenScrolledIn();
    void cardScrolledInLooksAsOneMadeInView();
    void moneyIsSentAsShown_data();
    void moneyIsSentAsShown();
    void lineWithoutAPriceSendsNothing_data();
    void lineWithoutAPriceSendsNothing();
    void saveWithoutPhoneWarnsAndSendsNothing();
    void warningHoldsTheKeys_data();
    void warningHoldsTheKeys();
    void lineOfNoPiecesSendsNothing_data();
    void lineOfNoPiecesSendsNothing();
    void secondPressSendsNothing_data();
    void secondPressSendsNothing();
    void buttonsComeBackWhenTheSendEnds_data();
    void buttonsComeBackWhenTheSendEnds();
    void placingTakesLinesOutOfTheCartOnlyOnYes_data();
    void placingTakesLinesOutOfTheCartOnlyOnYes();
    void placingQuestionBelongsToTheFormsWindow();
    void savedLocalOrderSendsTheEdit();
    void deletedLinesSendTheirOwnIds();
    void previousOrdersCardsGoWhenAnotherOpens();
    void detailDuringTheQuestionLeavesThePressedCard();
    void detailOfTheOrderBeforeFillsNothing();
    void addedOrderIsNotAddedAgain_data();
    void addedOrderIsNotAddedAgain();
    void linesGivenDuringTheAddStay();
    void orderWaitsForItsPictures_data();
    void orderWaitsForItsPictures();
    void lineStatesShowWhatTheServerTook();
    void factoryGroupOpens_data();
    void factoryGroupOpens();
    void captureOpensAWindowOfItsOwn();
    void failedDetailSaysSoAndShowsNoZeros_data();
    void failedDetailSaysSoAndShowsNoZeros();
    void localOrderWithoutItsDetailSendsNothing_data();
    void localOrderWithoutItsDetailSendsNothing();
    void depositTakesWhatMoneyReads_data();
    void depositTakesWhatMoneyReads();
    void cardShowsTheLinesSizesAndColour();
    void orderDateShowsEveryDigit();
    void totalsReadWholeOnTheBar();
    void quotedCardShowsItsButtonsAndTotal_data();
    void quotedCardShowsItsButtonsAndTotal();
    void placedOrderIsOnlyShown_data();
    void placedOrderIsOnlyShown();
    void orderPlacedHereIsShownPlaced();
    void placedAfterAQuotedGroupClaimsNoQuote();
    void recordedTimeIsSentAsItIs_data();
    void recordedTimeIsSentAsItIs();
    void unansweredPlacingIsReadBackFirst_data();
    void unansweredPlacingIsReadBackFirst();
    void unansweredPlacingOfASavedOrderIsReadBackFirst();
    void unansweredOrderFoundSavedIsPlaced_data();
    void unansweredOrderFoundSavedIsPlaced();
    void readBackOfALongList_data();
    void readBackOfALongList();
    void nothingToSendOrNoFormatsSaysSo_data();
    void nothingToSendOrNoFormatsSaysSo();
    void placingAgainAfterAFailedUploadSaysSo();
    void everyPartOfEveryLineScrollsIntoView_data();
    void everyPartOfEveryLineScrollsIntoView();
    void partlyQuotedGroupTotalsItsQuotes_data();
    void partlyQuotedGroupTotalsItsQuotes();
    void firstLineStartsRightUnderTheCustomer_data();
    void firstLineStartsRightUnderTheCustomer();

private:
    QVariantList seedCart();
    void openLocalOrder();
    QList<FakeMakerService::Request> newOrderRequests(const QString &route) const;
    void fillCustomer();
    void press(const QString &button);
    // Cart lines sent by `button` whose answer is held past the time
    // limit: the number the order went under.
    void loseTheAdd(const QString &button, QString *number);

    int deleteRequests() const;

    FakeMakerService *m_service = nullptr;
    std::unique_ptr<FakeObjectStore> m_store;
    QString m_picture;
    int m_defaultTimeout = 0;
    OrderCartOperationWgt *m_form = nullptr;
};

void TestOrderCartOperationWgt::initTestCase()
{
    qRegisterMetaType<FROMPAGE>("FROMPAGE");
    m_service = new FakeMakerService(this);
    m_store.reset(new FakeObjectStore);
    VSetting().setValue("oss_picture_host", m_store->baseUrl());
    m_picture = VomixTest::TestEnvironment::dataDir() + "/checkout.png";
    QVERIFY(QImage::fromData(VomixTest::encodedPicture(120, 80, Qt::darkCyan)).save(m_picture));
    VSetting().setValue("session_id", "s51");
    VSetting().setValue("nickname", "门店甲");
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api.php?"));
    VNetwork::getInstance("newOrder")->setServerUrl(m_service->url("/newOrder/"));
    VDataBase::getInstance()->setName("checkout");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    AccountStatus::instance()->m_factoryId = "F1";
    AccountStatus::instance()->m_clientId = "C7";
    AccountStatus::instance()->setUserName("mira");
    m_defaultTimeout = VNetwork::commandTimeout();
}

void TestOrderCartOperationWgt::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("load_formats", FakeMakerService::json(kFormats));
    m_service->onCommand("load_default_order_format", FakeMakerService::json("[]"));
    VSetting().setValue("user_type", 0);
    EditionConfig::instance()->setFlag(EditionConfig::Telminor, false);
    QVERIFY(VDataBase::getInstance()->getQuery().exec("DELETE FROM shopping_cart"));
    m_form = new OrderCartOperationWgt;
    m_form->resize(1368, 935);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestOrderCartOperationWgt::cleanup()
{
    delete m_form;
    m_form = nullptr;
    VXUploadManager::instance()->threadPool()->waitForDone();
    m_store->holdPartsUntil(0, 0);
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
    // every message a test left open, also one its last answer brought
    while (OrderMessageBox *box = messageBox())
        delete box;
    VNetwork::setCommandTimeout(m_defaultTimeout);
}

QList<FakeMakerService::Request> TestOrderCartOperationWgt::newOrderRequests(const QString &route) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.path.startsWith("/newOrder/" + route))
            found << request;
    return found;
}

QVariantList TestOrderCartOperationWgt::seedCart()
{
    QVariantList lines;
    for (int n = 1; n <= 2; ++n) {
        QSqlQuery q = VDataBase::getInstance()->getQuery();
        q.prepare("INSERT INTO shopping_cart(file, name, rules, money_unit, unit, money_all, amount, commodityID,"
                  " commodityType) VALUES('', ?, '', 100, 1, ?, ?, ?, 1)");
        q.addBindValue(QString("柜%1").arg(n));
        q.addBindValue(n == 1 ? 100.4 : 250.3);
        q.addBindValue(n);
        q.addBindValue(30 + n);
        if (!q.exec())
            return {};
        lines << QVariantMap{{"id", q.lastInsertId().toString()}, {"name", QString("柜%1").arg(n)},
                             {"count", QString::number(n)}, {"money_all", n == 1 ? "100.4" : "250.3"},
                             {"money_unit", "100"}, {"commodityID", QString::number(30 + n)},
                             {"commodityType", "1"}, {"rules", ""}, {"file", ""}};
    }
    return lines;
}

void TestOrderCartOperationWgt::cartLinesShowCountAndTotal()
{
    const QVariantList lines = seedCart();
    QCOMPARE(lines.size(), 2);
    m_form->loadCartLines(FROM_CART_PAGE, lines);
    QCOMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->countLabel()->text(), QString("3"));
    QCOMPARE(m_form->totalPriceLabel()->text(), QString("350.7"));
    for (const QVariant &line : m_form->cartLines())
        QCOMPARE(line.toMap().value("vip_price"), line.toMap().value("money_all"));
    // one fetch of the formats for both cards
    QCOMPARE(m_service->requestCount(), 2);
    QCOMPARE(m_form->table()->rowHeight(0), m_form->table()->card(0)->preferredHeight());
    QCOMPARE(m_form->measureDateEdit()->date(), QDate::currentDate());
    QVERIFY(m_form->saveButton()->isVisible());
    QVERIFY(!m_form->signRegion()->isVisible());

    // a card's count goes back into its line and into the totals
    QTest::mouseClick(m_form->table()->card(0)->findChild<QPushButton *>("pushButtonPlus"), Qt::LeftButton);
    QCOMPARE(m_form->cartLines().at(0).toMap().value("count").toInt(), 2);
    QCOMPARE(m_form->countLabel()->text(), QString("4"));
    QCOMPARE(m_form->totalPriceLabel()->text(), QString("451.1"));
}

// Only the cards in view make their attribute cells; a card scrolled in
// makes them then, with the values its line brought.
void TestOrderCartOperationWgt::cardsMakeTheirCellsWhenScrolledIn()
{
    QVariantList lines;
    for (int n = 0; n < 12; ++n)
        lines << QVariantMap{{"id", QString::number(n + 1)}, {"name", QString("柜%1").arg(n)}, {"count", "1"},
                             {"money_all", "100"}, {"money_unit", "100"}, {"commodityID", QString::number(30 + n)},
                             {"commodityType", "1"}, {"rules", QString("宽:%1;加急").arg(600 + n)}, {"file", ""}};
    m_form->loadCartLines(FROM_CART_PAGE, lines);
    OrderCartOperationTableView *table = m_form->table();
    QCOMPARE(table->model()->rowCount(), 12);
    QTRY_VERIFY(table->card(0)->cellsMade());
    OrderTableViewItemWidget *last = table->card(11);
    QVERIFY(!last->cellsMade());
    // the line it hands on does not wait for its cells
    const QVariantMap before = last->lineData();
    QCOMPARE(before.value("attr").toList(), (QVariantList{QVariantMap{{"value", "611"}, {"fid", 2}}}));

    table->scrollToBottom();
    QTRY_VERIFY(last->cellsMade());
    QCOMPARE(last->element(0)->text(), QString("611"));
    QVERIFY(last->element(0)->textField()->isEnabled());
    QCOMPARE(last->lineData(), before);
    int made = 0;
    for (int row = 0; row < 12; ++row)
        made += table->card(row)->cellsMade() ? 1 : 0;
    QVERIFY2(made < 12, "every card made its cells");
}

// A card out of view builds its grid only when it is scrolled in: it then
// looks as a card that was in view from the start, and the keyboard goes
// from its delete button into its grid as in a card built whole.
void TestOrderCartOperationWgt::cardScrolledInLooksAsOneMadeInView()
{
    QVariantList lines;
    for (int n = 0; n < 12; ++n)
        lines << QVariantMap{{"id", QString::number(n + 1)}, {"name", "柜"}, {"count", "2"}, {"money_all", "200"},
                             {"money_unit", "100"}, {"commodityID", QString::number(30 + n)},
                             {"commodityType", "1"}, {"rules", "宽:600;加急"}, {"file", m_picture}};
    m_form->loadCartLines(FROM_CART_PAGE, lines);
    OrderCartOperationTableView *table = m_form->table();
    OrderTableViewItemWidget *first = table->card(0);
    OrderTableViewItemWidget *last = table->card(11);
    QTRY_VERIFY(first->cellsMade());
    QVERIFY(!last->findChild<QTableView *>("tableView"));

    table->scrollToBottom();
    QTRY_VERIFY(last->cellsMade());
    // where a card built whole has it
    OrderTableViewItemWidget whole(0, 11, lines.at(11).toMap(), {}, {}, last->formats());
    whole.resize(last->size());
    whole.show();
    QVERIFY(QTest::qWaitForWindowExposed(&whole));
    const auto place = [](OrderTableViewItemWidget *card) {
        return card->grid()->geometry().translated(-card->layout()->contentsRect().topLeft());
    };
    QCOMPARE(place(last), place(&whole));
    QCOMPARE(last->grid()->font(), first->grid()->font());
    QCOMPARE(last->element(0)->text(), QString("600"));
    // once the scrolled-in card has laid itself out
    QTRY_COMPARE(last->grab().toImage(), first->grab().toImage());

    for (OrderTableViewItemWidget *card : {first, last}) {
        QWidget *next = card->findChild<QPushButton *>("pushButtonDelete")->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, card->grid());
    }
}

void TestOrderCartOperationWgt::fillCustomer()
{
    m_form->customerEdit()->setText("张三"); // typed through an input method
    QTest::keyClicks(m_form->phoneEdit(), "13800000000");
}

// Presses "保存" or "下单" (answering its question with yes), or
// double-clicks "保存".
void TestOrderCartOperationWgt::press(const QString &button)
{
    if (button == "保存") {
        QTest::mouseClick(m_form->saveButton(), Qt::LeftButton);
    } else if (button == "保存 twice") {
        // a double click: the second press arrives as a double click
        QTest::mousePress(m_form->saveButton(), Qt::LeftButton);
        QTest::mouseRelease(m_form->saveButton(), Qt::LeftButton);
        QTest::mouseDClick(m_form->saveButton(), Qt::LeftButton);
        QTest::mouseRelease(m_form->saveButton(), Qt::LeftButton);
    } else {
        DialogAnswerer answerer;
        answerer.clickNext("是");
        QTest::mouseClick(m_form->orderButton(), Qt::LeftButton);
    }
}

// Each line's money and the order's total: what the card and the bottom bar
// show is what the order sends, to the cent.
void TestOrderCartOperationWgt::moneyIsSentAsShown_data()
{
    QTest::addColumn<QVariantList>("lines"); // {money_all, count} each
    QTest::addColumn<int>("plus");           // presses of the first card's "+"
    QTest::addColumn<QString>("other");      // typed into the first card's other costs
    QTest::addColumn<QList<qlonglong>>("lineCents");
    QTest::addColumn<qlonglong>("totalCents");

    const auto line = [](const QString &money, int count) {
        return QVariant(QVariantMap{{"money_all", money}, {"count", QString::number(count)}});
    };
    QTest::newRow("19.99") << QVariantList{line("19.99", 1)} << 0 << "" << QList<qlonglong>{1999} << 1999LL;
    QTest::newRow("100.1 x 3 by the count") << QVariantList{line("100.1", 1)} << 2 << ""
                                            << QList<qlonglong>{30030} << 30030LL;
    QTest::newRow("300.3 loaded for 3") << QVariantList{line("300.3", 3)} << 0 << "" << QList<qlonglong>{30030}
                                        << 30030LL;
    QTest::newRow("350.7") << QVariantList{line("350.7", 1)} << 0 << "" << QList<qlonglong>{35070} << 35070LL;
    QTest::newRow("99.5") << QVariantList{line("99.5", 1)} << 0 << "" << QList<qlonglong>{9950} << 9950LL;
    QTest::newRow("0.005 rounds up") << QVariantList{line("0.005", 1)} << 0 << "" << QList<qlonglong>{1} << 1LL;
    QTest::newRow("negative") << QVariantList{line("-12.34", 1)} << 0 << "" << QList<qlonglong>{-1234} << -1234LL;
    QTest::newRow("0.1 + 0.2") << QVariantList{line("0.1", 1), line("0.2", 1)} << 0 << ""
                               << QList<qlonglong>{10, 20} << 30LL;
    QTest::newRow("100 for 3 becomes 4") << QVariantList{line("100", 3)} << 1 << "" << QList<qlonglong>{13333}
                                         << 13333LL;
    QTest::newRow("other costs") << QVariantList{line("100.1", 1), line("350.7", 1)} << 2 << "0.2"
                                 << QList<qlonglong>{30050, 35070} << 65120LL;
}

void TestOrderCartOperationWgt::moneyIsSentAsShown()
{
    QFETCH(QVariantList, lines);
    QFETCH(int, plus);
    QFETCH(QString, other);
    QFETCH(QList<qlonglong>, lineCents);
    QFETCH(qlonglong, totalCents);

    QVariantList cart;
    for (int i = 0; i < lines.size(); ++i) {
        QVariantMap line = lines.at(i).toMap();
        line.insert("id", QString::number(90 + i));
        line.insert("name", QString("柜%1").arg(i));
        line.insert("money_unit", "0");
        line.insert("commodityID", "31");
        line.insert("commodityType", "1");
        cart << line;
    }
    m_form->loadCartLines(FROM_CART_PAGE, cart);
    QCOMPARE(m_form->table()->model()->rowCount(), lines.size());
    OrderTableViewItemWidget *first = m_form->table()->card(0);
    for (int i = 0; i < plus; ++i)
        QTest::mouseClick(first->findChild<QPushButton *>("pushButtonPlus"), Qt::LeftButton);
    if (!other.isEmpty())
        QTest::keyClicks(first->findChild<QLineEdit *>("lineEditOtherPrice"), other);

    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(m_form->table()->card(i)->findChild<QLabel *>("label_Amount")->text(),
                 Money::toText(lineCents.at(i), Money::Cents, true));
    QCOMPARE(m_form->totalPriceLabel()->text(), Money::toText(totalCents, Money::Cents, true));

    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    fillCustomer();
    QTest::mouseClick(m_form->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(newOrderRequests("addOrder").size(), 1);
    const QVariantMap body = bodyOf(newOrderRequests("addOrder").first());
    // the number sent reads back as the exact amount: no cent lost or won on the way
    const double total = body.value("total_price").toDouble();
    QVERIFY2(total == Money::toDouble(totalCents), qPrintable(QString::number(total, 'g', 17)));
    const QVariantList sent = body.value("order").toList();
    QCOMPARE(sent.size(), lines.size());
    qlonglong sum = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap order = sent.at(i).toMap().value("order").toMap();
        const double pieces = order.value("price").toDouble();
        const double costs = order.value("other_price").toDouble();
        const qlonglong cents = Money::fromDouble(pieces) + Money::fromDouble(costs);
        QVERIFY2(pieces == Money::toDouble(Money::fromDouble(pieces)), qPrintable(QString::number(pieces, 'g', 17)));
        QVERIFY2(costs == Money::toDouble(Money::fromDouble(costs)), qPrintable(QString::number(costs, 'g', 17)));
        QCOMPARE(cents, lineCents.at(i));
        sum += cents;
    }
    QCOMPARE(sum, totalCents);
}

void TestOrderCartOperationWgt::lineWithoutAPriceSendsNothing_data()
{
    QTest::addColumn<QString>("money"); // the second line's money_all
    QTest::addColumn<QString>("other"); // typed into the first card's other costs

    QTest::newRow("1,200元") << "1,200元" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("abc") << "abc" << "";
    QTest::newRow("other costs no amount") << "20" << ".";
}

// A line whose price is no amount has no total, so neither has the order:
// the bottom bar shows none and neither button sends it with 0 in its place.
void TestOrderCartOperationWgt::lineWithoutAPriceSendsNothing()
{
    QFETCH(QString, money);
    QFETCH(QString, other);
    QVariantList cart;
    for (const QString &amount : {QString("100.1"), money}) {
        cart << QVariantMap{{"id", QString::number(90 + cart.size())}, {"name", "柜"}, {"money_all", amount},
                            {"count", "1"}, {"money_unit", "0"}, {"commodityID", "31"}, {"commodityType", "1"}};
    }
    m_form->loadCartLines(FROM_CART_PAGE, cart);
    QCOMPARE(m_form->table()->model()->rowCount(), 2);
    if (!other.isEmpty())
        QTest::keyClicks(m_form->table()->card(0)->findChild<QLineEdit *>("lineEditOtherPrice"), other);
    QCOMPARE(m_form->totalPriceLabel()->text(), QString());
    // a count change leaves it none
    QTest::mouseClick(m_form->table()->card(1)->findChild<QPushButton *>("pushButtonPlus"), Qt::LeftButton);
    QCOMPARE(m_form->totalPriceLabel()->text(), QString());

    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    fillCustomer();
    QTest::mouseClick(m_form->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(messageBox());
    QCOMPARE(messageBox()->textLabel()->text(), QString("有商品的价格不是金额，订单未发送"));
    QVERIFY(m_form->saveButton()->isEnabled());
    QVERIFY(m_form->orderButton()->isEnabled());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests(QString()).size(), 0);
}

void TestOrderCartOperationWgt::saveWithoutPhoneWarnsAndSendsNothing()
{
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    m_form->customerEdit()->setText("张三"); // typed through an input method
    QTest::mouseClick(m_form->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(messageBox());
    QCOMPARE(messageBox()->titleLabel()->text(), QString("警告"));
    QCOMPARE(messageBox()->textLabel()->text(), QString("客户,电话不为空"));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests(QString()).size(), 0);
    QCOMPARE(cartRows(), 2);
}

void TestOrderCartOperationWgt::warningHoldsTheKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Space on 确定") << int(Qt::Key_Space);
}

// 下单 without a phone says so before it asks anything; the warning then
// has the keys: a key meant for the form under it does nothing, and Return,
// Escape or Space on its button close it.
void TestOrderCartOperationWgt::warningHoldsTheKeys()
{
    QFETCH(int, key);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    m_form->customerEdit()->setText("张三");
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->orderButton()->setFocus();
    QTRY_VERIFY(m_form->orderButton()->hasFocus());

    int asked = 0;
    DialogAnswerer answerer;
    const auto cancel = [&asked](QWidget *dialog) {
        ++asked;
        QTest::mouseClick(dialog->findChild<QWidget *>("pushButtonCancle"), Qt::LeftButton);
    };
    answerer.answerNext(cancel);
    answerer.answerNext(cancel);
    QTest::keyClick(m_form->orderButton(), Qt::Key_Space);
    QCOMPARE(asked, 0);
    QTRY_VERIFY(messageBox());
    OrderMessageBox *box = messageBox();
    QCOMPARE(box->textLabel()->text(), QString("客户,电话不为空"));
    QTRY_VERIFY(box->okButton()->hasFocus());

    // a key sent to 下单 under the warning presses nothing
    QTest::keyClick(m_form->orderButton(), Qt::Key_Space);
    QVERIFY(messageBox());
    QVERIFY(box->okButton()->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QTRY_VERIFY(!messageBox());
    QCOMPARE(asked, 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests(QString()).size(), 0);
}

void TestOrderCartOperationWgt::lineOfNoPiecesSendsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("保存") << "保存";
    QTest::newRow("下单") << "下单";
}

// A count emptied by hand reads as no pieces: the order is refused before
// it is sent, and the form stays as it was.
void TestOrderCartOperationWgt::lineOfNoPiecesSendsNothing()
{
    QFETCH(QString, button);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    fillCustomer();
    auto *count = m_form->table()->card(1)->findChild<QLineEdit *>("lineEditAccount");
    count->selectAll();
    QTest::keyClick(count, Qt::Key_Backspace);
    QCOMPARE(count->text(), QString());
    QCOMPARE(m_form->countLabel()->text(), QString("1"));

    press(button);
    QTRY_VERIFY(messageBox());
    QCOMPARE(messageBox()->textLabel()->text(), QString("有商品的数量为0，订单未发送"));
    QVERIFY(m_form->saveButton()->isEnabled());
    QVERIFY(m_form->orderButton()->isEnabled());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests(QString()).size(), 0);
    QCOMPARE(cartRows(), 2);
}

// The question before placing is the window's own dialog: without that
// window as its parent it would show as a stray window the window could hide.
void TestOrderCartOperationWgt::placingQuestionBelongsToTheFormsWindow()
{
    QWidget window;
    window.resize(1400, 960);
    m_form->setParent(&window);
    // the form is deleted by cleanup(), not with the window
    const auto release = qScopeGuard([this] { m_form->setParent(nullptr); });
    m_form->move(0, 0);
    m_form->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    m_form->customerEdit()->setText("张三");
    QTest::keyClicks(m_form->phoneEdit(), "13800000000");

    QPointer<QWidget> parent;
    QPointer<QWidget> shownIn;
    bool asked = false;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        asked = true;
        parent = dialog->parentWidget();
        shownIn = dialog->window()->parentWidget() ? dialog->window()->parentWidget()->window() : nullptr;
        QTest::mouseClick(dialog->findChild<QWidget *>("pushButtonCancle"), Qt::LeftButton);
    });
    QTest::mouseClick(m_form->orderButton(), Qt::LeftButton);
    QVERIFY(asked);
    QCOMPARE(answerer.lastSeen().className, QString("ConfirmDialog"));
    QCOMPARE(parent.data(), &window);
    QCOMPARE(shownIn.data(), &window);
    // "取消" sends nothing
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests(QString()).size(), 0);
}

void TestOrderCartOperationWgt::placingTakesLinesOutOfTheCartOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("said"); // the message the user is shown, none when placed
    QTest::newRow("yes") << QByteArray(R"({"msg":"yes"})") << 0 << QString();
    QTest::newRow("refused") << QByteArray(R"({"msg":"库存不足"})") << 2 << "下单失败：库存不足";
    QTest::newRow("not json") << QByteArray("Internal error") << 2 << "下单失败：服务器的回答无法读取";
    // the server's words are shown as written, never read as markup
    QTest::newRow("refused with markup") << QByteArray(R"({"msg":"<b>库存</b>不足 &amp; <img src=x>"})") << 2
                                         << "下单失败：<b>库存</b>不足 &amp; <img src=x>";
}

void TestOrderCartOperationWgt::placingTakesLinesOutOfTheCartOnlyOnYes()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rowsAfter);
    QFETCH(QString, said);
    OrderCartMainWgt cart;
    connect(m_form, &OrderCartOperationWgt::needRemoveCartRecord, &cart, &OrderCartMainWgt::OnNeedRemoveCartRecord);
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);
    const QVariantList lines = seedCart();
    m_form->loadCartLines(FROM_CART_PAGE, lines);
    m_form->customerEdit()->setText("张三"); // typed through an input method
    QTest::keyClicks(m_form->phoneEdit(), "13800000000");
    FakeMakerService::Reply held = FakeMakerService::json(reply);
    held.held = true;
    m_service->onPath("/newOrder/addOrder", held);

    DialogAnswerer answerer;
    answerer.clickNext("是");
    QTest::mouseClick(m_form->orderButton(), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.lastSeen().texts.contains("是否下单到厂家？"));
    QVERIFY(m_service->waitForHeld(1));

    const FakeMakerService::Request request = m_service->heldRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    const QVariantMap body = bodyOf(request);
    QCOMPARE(body.value("state").toInt(), 0);
    QVERIFY(!body.contains("gid"));
    QCOMPARE(body.value("cid").toString(), QString("F1"));
    QCOMPARE(body.value("customer").toString(), QString("门店甲"));
    QCOMPARE(body.value("name").toString(), QString("张三"));
    QCOMPARE(body.value("tel").toString(), QString("13800000000"));
    QVERIFY(body.value("total_price").toDouble() == 350.7);
    const QVariantList order = body.value("order").toList();
    QCOMPARE(order.size(), 2);
    QCOMPARE(order.at(1).toMap().value("order").toMap().value("name").toString(), QString("柜2"));
    QCOMPARE(order.at(1).toMap().value("order").toMap().value("count").toString(), QString("2"));

    // nothing leaves the cart while the server has not answered
    QCOMPARE(cartRows(), 2);
    QVERIFY(!m_form->orderButton()->isEnabled());
    QVERIFY(!m_form->saveButton()->isEnabled());
    QVERIFY(m_service->releaseAt(0));
    // the buttons come back when the answer has been handled
    QTRY_VERIFY(m_form->orderButton()->isEnabled());
    QCOMPARE(cartRows(), rowsAfter);
    if (rowsAfter == 0) {
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toList(), (QVariantList{lines.at(0).toMap().value("id"),
                                                             lines.at(1).toMap().value("id")}));
        QCOMPARE(m_form->sendTip()->text(), QString("下单成功！"));
        QVERIFY(!messageBox());
        // the form is empty for the next order
        QCOMPARE(m_form->customerEdit()->text(), QString());
        QCOMPARE(m_form->phoneEdit()->text(), QString());
        QCOMPARE(m_form->table()->model()->rowCount(), 0);
    } else {
        QCOMPARE(removed.size(), 0);
        QVERIFY(m_form->orderButton()->isEnabled());
        QVERIFY(m_form->saveButton()->isEnabled());
        QVERIFY(!m_form->sendTip() || !m_form->sendTip()->isVisible());
        // the user is told, in the server's words where it gave some
        QTRY_VERIFY(messageBox());
        QCOMPARE(messageBox()->textLabel()->text(), said);
        QCOMPARE(messageBox()->textLabel()->textFormat(), Qt::PlainText);
    }
}

void TestOrderCartOperationWgt::openLocalOrder()
{
    m_service->onPath("/newOrder/getOrderGroupDetail/55",
                      FakeMakerService::json(R"({"data":[{"attrs":[]},{"attrs":[]}]})"));
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, localOrder());
    QCOMPARE(m_form->customerEdit()->text(), QString("张三"));
    QCOMPARE(m_form->orderDateEdit()->date(), QDate(2024, 3, 1));
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->countLabel()->text(), QString("3"));
}

void TestOrderCartOperationWgt::savedLocalOrderSendsTheEdit()
{
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    openLocalOrder();
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);
    QTest::mouseClick(m_form->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
    QCOMPARE(m_form->sendTip()->text(), QString("保存成功！"));
    const QList<FakeMakerService::Request> edits = newOrderRequests("editOrder");
    QCOMPARE(edits.size(), 1);
    const QVariantMap body = bodyOf(edits.first());
    QCOMPARE(body.value("state").toInt(), 4);
    QCOMPARE(body.value("gid").toInt(), 55);
    QCOMPARE(body.value("order").toList().size(), 2);
    QCOMPARE(body.value("order").toList().at(0).toMap().value("order").toMap().value("offer_price").toDouble(), 100.0);
    QCOMPARE(newOrderRequests("addOrder").size(), 0);
    QCOMPARE(removed.size(), 0);
}

void TestOrderCartOperationWgt::deletedLinesSendTheirOwnIds()
{
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes"})");
    held.held = true;
    m_service->onPath("/newOrder/deleteOrder/", held);
    openLocalOrder();

    // the second line first: the route names it and the row goes at once
    DialogAnswerer answerer;
    answerer.clickNext("btnYes");
    QTest::mouseClick(m_form->table()->card(1)->findChild<QPushButton *>("pushButtonDelete"), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().path, QString("/newOrder/deleteOrder/502"));
    QCOMPARE(m_form->table()->model()->rowCount(), 1);
    QCOMPARE(m_form->countLabel()->text(), QString("1"));
    QVERIFY(!m_form->deleteTip() || !m_form->deleteTip()->isVisible());
    QVERIFY(m_service->releaseAt(0));
    QTRY_VERIFY(m_form->deleteTip() && m_form->deleteTip()->isVisible());
    QCOMPARE(m_form->deleteTip()->text(), QString("删除成功!"));

    // then the first, with a third line's card standing after it
    openLocalOrder();
    answerer.clickNext("btnYes");
    QTest::mouseClick(m_form->table()->card(0)->findChild<QPushButton *>("pushButtonDelete"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().last().path, QString("/newOrder/deleteOrder/501"));
    QVERIFY(m_service->releaseAt(0));
    answerer.clickNext("btnYes");
    // the card that stood in row 1 stands in row 0 now and names its own line
    QTest::mouseClick(m_form->table()->card(0)->findChild<QPushButton *>("pushButtonDelete"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().last().path, QString("/newOrder/deleteOrder/502"));
    QCOMPARE(m_form->table()->model()->rowCount(), 0);
    QCOMPARE(m_form->orderMap().value("orders").toList().size(), 0);
}

int TestOrderCartOperationWgt::deleteRequests() const
{
    return newOrderRequests("deleteOrder").size();
}

// Opening another order takes the cards of the one before off the screen at
// once: none of them can be pressed while the new order's detail is on its way.
void TestOrderCartOperationWgt::previousOrdersCardsGoWhenAnotherOpens()
{
    openLocalOrder();
    QPointer<OrderTableViewItemWidget> old = m_form->table()->card(1);
    QVERIFY(old);
    FakeMakerService::Reply detail = FakeMakerService::json(R"({"data":[{"attrs":[]},{"attrs":[]}]})");
    detail.held = true;
    m_service->onPath("/newOrder/getOrderGroupDetail/66", detail);
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, otherLocalOrder());
    QCOMPARE(m_form->table()->model()->rowCount(), 0);
    QTRY_VERIFY(old.isNull());
    QVERIFY(m_service->waitForHeld(1));

    // the new order's cards stand for its own lines
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->table()->card(1)->lineMap().value("id").toInt(), 602);
    m_service->onPath("/newOrder/deleteOrder/", FakeMakerService::json(R"({"msg":"yes"})"));
    DialogAnswerer answerer;
    answerer.clickNext("btnYes");
    QTest::mouseClick(m_form->table()->card(1)->findChild<QPushButton *>("pushButtonDelete"), Qt::LeftButton);
    QTRY_COMPARE(deleteRequests(), 1);
    QCOMPARE(newOrderRequests("deleteOrder").first().path, QString("/newOrder/deleteOrder/602"));
}

// The detail of an order opened before, answered after the next order's,
// leaves the cards of the order shown alone.
void TestOrderCartOperationWgt::detailOfTheOrderBeforeFillsNothing()
{
    FakeMakerService::Reply first = FakeMakerService::json(R"({"data":[{"attrs":[]},{"attrs":[]}],"tag":55})");
    first.held = true;
    m_service->onPath("/newOrder/getOrderGroupDetail/55", first);
    FakeMakerService::Reply second = FakeMakerService::json(R"({"data":[{"attrs":[]},{"attrs":[]}],"tag":66})");
    second.held = true;
    m_service->onPath("/newOrder/getOrderGroupDetail/66", second);
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, localOrder());
    QVERIFY(m_service->waitForHeld(1));
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, otherLocalOrder());
    QVERIFY(m_service->waitForHeld(2));
    QVERIFY(m_service->release("getOrderGroupDetail/66"));
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->table()->detailMap().value("tag").toInt(), 66);

    QVERIFY(m_service->releaseAndWaitHandled("getOrderGroupDetail/55", VNetwork::getInstance("newOrder")));
    QCOMPARE(m_form->table()->detailMap().value("tag").toInt(), 66);
    QCOMPARE(m_form->table()->card(1)->lineMap().value("id").toInt(), 602);
    QCOMPARE(m_form->customerEdit()->text(), QString("李四"));
}

// Another order opens and its detail arrives while a line's delete asks its
// question: the card pressed stays whole until the question is answered,
// and "yes" deletes no line of the order now shown.
void TestOrderCartOperationWgt::detailDuringTheQuestionLeavesThePressedCard()
{
    openLocalOrder();
    FakeMakerService::Reply detail = FakeMakerService::json(R"({"data":[{"attrs":[]},{"attrs":[]}]})");
    detail.held = true;
    m_service->onPath("/newOrder/getOrderGroupDetail/66", detail);
    m_service->onPath("/newOrder/deleteOrder/", FakeMakerService::json(R"({"msg":"yes"})"));
    QPointer<OrderTableViewItemWidget> pressed = m_form->table()->card(1);
    bool answered = false;
    bool detailHandled = false;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, otherLocalOrder());
        detailHandled = m_service->waitForHeld(1)
                && m_service->releaseAndWaitHandled("getOrderGroupDetail/66", VNetwork::getInstance("newOrder"));
        QTest::mouseClick(dialog->findChild<QWidget *>("btnYes"), Qt::LeftButton);
        answered = true;
    });
    QTest::mouseClick(pressed->findChild<QPushButton *>("pushButtonDelete"), Qt::LeftButton);
    QVERIFY(answered);
    QVERIFY(detailHandled);
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QTRY_VERIFY(pressed.isNull());
    QCOMPARE(m_form->table()->card(0)->lineMap().value("id").toInt(), 601);
    QCOMPARE(m_form->table()->card(1)->lineMap().value("id").toInt(), 602);
    QCOMPARE(m_form->orderMap().value("orders").toList().size(), 2);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(deleteRequests(), 0);
}

// Once the server has made the order, its lines have left the form: neither
// button makes it a second time.
// Every pair of the two send buttons, pressed one after the other.
static void addPressPairs()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("保存, 保存") << "保存" << "保存";
    QTest::newRow("保存, 下单") << "保存" << "下单";
    QTest::newRow("下单, 保存") << "下单" << "保存";
    QTest::newRow("下单, 下单") << "下单" << "下单";
}

void TestOrderCartOperationWgt::addedOrderIsNotAddedAgain_data()
{
    addPressPairs();
}

void TestOrderCartOperationWgt::addedOrderIsNotAddedAgain()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    fillCustomer();
    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);
    press(first);
    QVERIFY(removed.wait());
    QCOMPARE(m_form->table()->model()->rowCount(), 0);
    QCOMPARE(m_form->cartLines(), QVariantList());
    QCOMPARE(m_form->countLabel()->text(), QString("0"));
    // the buttons are back once the tip has gone
    QTRY_VERIFY(m_form->saveButton()->isEnabled());
    QVERIFY(m_form->orderButton()->isEnabled());

    press(second);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("addOrder").size(), 1);
    QCOMPARE(newOrderRequests("editOrder").size(), 0);
    QCOMPARE(removed.size(), 1);
}

// The form is given other lines while the add is on its way: the answer
// takes out only the lines it was sent for.
void TestOrderCartOperationWgt::linesGivenDuringTheAddStay()
{
    const QVariantList sent = seedCart();
    m_form->loadCartLines(FROM_CART_PAGE, sent);
    fillCustomer();
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes"})");
    held.held = true;
    m_service->onPath("/newOrder/addOrder", held);
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);
    press("保存");
    QVERIFY(m_service->waitForHeld(1));

    const QVariantList later = seedCart();
    m_form->loadCartLines(FROM_CART_PAGE, later);
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(removed.wait());
    QCOMPARE(removed.at(0).at(0).toList(),
             (QVariantList{sent.at(0).toMap().value("id"), sent.at(1).toMap().value("id")}));
    QCOMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->cartLines().size(), 2);
    QCOMPARE(m_form->cartLines().at(0).toMap().value("id"), later.at(0).toMap().value("id"));
}

// A cart line's picture goes up as the order is made; the order goes out
// once the picture is stored, and not at all when its upload fails.
void TestOrderCartOperationWgt::orderWaitsForItsPictures_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("stored") << false;
    QTest::newRow("upload fails") << true;
}

void TestOrderCartOperationWgt::orderWaitsForItsPictures()
{
    QFETCH(bool, fails);
    QVariantList lines = seedCart();
    QVariantMap first = lines.at(0).toMap();
    first.insert("file", m_picture);
    lines[0] = first;
    m_form->loadCartLines(FROM_CART_PAGE, lines);
    fillCustomer();
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes"})");
    held.held = true;
    m_service->onPath("/newOrder/addOrder", held);
    const int storedBefore = m_store->completedUploads().size();
    if (fails)
        m_store->failNext(FakeObjectStore::Initiate, 1, 500);
    else
        m_store->holdPartsUntil(2, 1500); // a slow upload: the part stays open a while

    press("保存");
    QVERIFY(!m_form->saveButton()->isEnabled());
    if (fails) {
        QTRY_VERIFY(messageBox());
        QCOMPARE(messageBox()->titleLabel()->text(), QString("警告"));
        QCOMPARE(messageBox()->textLabel()->text(), QString("图片上传失败，订单未发送"));
        QTRY_VERIFY(m_form->saveButton()->isEnabled());
        QVERIFY(m_form->orderButton()->isEnabled());
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
        QCOMPARE(newOrderRequests("addOrder").size(), 0);
        QCOMPARE(m_store->completedUploads().size(), storedBefore);
        QCOMPARE(m_form->table()->model()->rowCount(), 2);
        QCOMPARE(cartRows(), 2);
        return;
    }
    QVERIFY(m_service->waitForHeld(1));
    // by the time the order arrives, the picture it names is stored
    const QList<FakeObjectStore::CompletedUpload> stored = m_store->completedUploads();
    QCOMPARE(stored.size(), storedBefore + 1);
    const QVariantList order = bodyOf(m_service->heldRequests().first()).value("order").toList();
    const QString url = order.at(0).toMap().value("order").toMap().value("fileUrl").toString();
    QVERIFY2(url.endsWith(stored.last().key), qPrintable(url));
    QVERIFY(m_store->hasObject(stored.last().key));
    QVERIFY(!m_form->saveButton()->isEnabled());
    QVERIFY(m_service->releaseAt(0));
    QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
    QCOMPARE(newOrderRequests("addOrder").size(), 1);
}

// A placing whose picture could not be stored sends nothing and says so;
// 下单 again once the store is back places the order and says 下单成功！
// over the emptied form, where it can be read.
void TestOrderCartOperationWgt::placingAgainAfterAFailedUploadSaysSo()
{
    QVariantList lines = seedCart();
    QVariantMap first = lines.at(0).toMap();
    first.insert("file", m_picture);
    lines[0] = first;
    m_form->loadCartLines(FROM_CART_PAGE, lines);
    fillCustomer();
    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes","data":{"gid":31}})"));
    m_store->failNext(FakeObjectStore::Initiate, 1, 500);
    press("下单");
    QTRY_VERIFY(messageBox());
    QCOMPARE(messageBox()->textLabel()->text(), QString("图片上传失败，订单未发送"));
    QTest::mouseClick(messageBox()->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!messageBox());
    QTRY_VERIFY(m_form->orderButton()->isEnabled());
    QCOMPARE(newOrderRequests("addOrder").size(), 0);

    press("下单");
    QTRY_COMPARE(newOrderRequests("addOrder").size(), 1);
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 0);
    QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
    TipLabel *tip = m_form->sendTip();
    QCOMPARE(tip->text(), QString("下单成功！"));
    // on top of the form, not under a part of it
    const QPoint middle = tip->geometry().center();
    QWidget *top = m_form->childAt(middle);
    QVERIFY2(top == tip || tip->isAncestorOf(top), top ? top->metaObject()->className() : "nothing");
    QVERIFY(!messageBox());
    // the tip goes by itself; the emptied form goes on saying it
    QSignalSpy gone(tip, &TipLabel::hideTriggled);
    QVERIFY(gone.wait(15000));
    QVERIFY(m_form->doneNote() && m_form->doneNote()->isVisible());
    QCOMPARE(m_form->doneNote()->text(), QString("下单成功！"));
    const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(m_form->doneNote()->parentWidget())
            + VomixTest::ScreenChecks::cutTexts(m_form->doneNote()->parentWidget());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // new lines: nothing is said over them
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    QVERIFY(!m_form->doneNote()->isVisible());
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
}

// Production, delivery and a price show on the card of their line once the
// server has taken them; the press alone shows nothing.
void TestOrderCartOperationWgt::lineStatesShowWhatTheServerTook()
{
    m_service->onCommand("set_order_status", FakeMakerService::yes());
    m_service->onPath("/newOrder/getOrderGroupDetail/8",
                      FakeMakerService::json(R"({"data":[{"id":1,"gid":8,"count":1,"price":10,"status":0,"attrs":[]},)"
                                             R"({"id":2,"gid":8,"count":1,"price":20,"status":0,"attrs":[]}]})"));
    const QVariantMap group{{"status", 1}, {"name", "李四"}, {"tel", "13900000000"}};
    m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    OrderTableViewItemWidget *first = m_form->table()->card(0);
    OrderTableViewItemWidget *second = m_form->table()->card(1);
    auto *produce = first->findChild<QPushButton *>("pushButtonProduce");
    auto *state = first->findChild<QLabel *>("labelProduceStatus");
    QTRY_VERIFY(produce->isVisible());

    QSignalSpy produced(m_form, &OrderCartOperationWgt::productClicked);
    QSignalSpy delivered(m_form, &OrderCartOperationWgt::deliverClicked);
    QTest::mouseClick(produce, Qt::LeftButton);
    QCOMPARE(produced.size(), 1);
    QCOMPARE(produced.at(0).at(0).toInt(), 1);
    QCOMPARE(state->text(), QString());
    QCOMPARE(produce->text(), QString("生产"));

    m_form->onLineProduced(1);
    QCOMPARE(state->text(), QString("已生产"));
    QCOMPARE(produce->text(), QString("发货"));
    QCOMPARE(second->findChild<QLabel *>("labelProduceStatus")->text(), QString());
    QTest::mouseClick(produce, Qt::LeftButton);
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered.at(0).at(0).toInt(), 1);
    // the logistics are not sent yet (their window may still be closed)
    QCOMPARE(state->text(), QString("已生产"));
    QVERIFY(produce->isVisible());
    m_form->onLineDelivered(1);
    QCOMPARE(state->text(), QString("已发货"));
    QVERIFY(!produce->isVisible());

    QCOMPARE(m_form->totalPriceLabel()->text(), QString("30"));
    m_form->onLinesPriced(8, QStringList{"2"}, QStringList{"66.5"});
    QCOMPARE(second->findChild<QLineEdit *>("lineEditFactorPrice")->text(), QString("￥66.5"));
    QCOMPARE(first->findChild<QLineEdit *>("lineEditFactorPrice")->text(), QString("未报价"));
    // the line's total and the order's follow the quote at once
    QCOMPARE(second->findChild<QLabel *>("label_Amount")->text(), QString("66.5"));
    QCOMPARE(m_form->totalPriceLabel()->text(), QString("76.5"));
}

// "保存" and "下单" send the same order: while one is on its way, neither
// button sends it again.
void TestOrderCartOperationWgt::secondPressSendsNothing_data()
{
    addPressPairs();
    QTest::newRow("double click, 下单") << "保存 twice" << "下单";
}

void TestOrderCartOperationWgt::secondPressSendsNothing()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    fillCustomer();
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"库存不足"})");
    held.held = true;
    m_service->onPath("/newOrder/addOrder", held);

    press(first);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!m_form->saveButton()->isEnabled());
    QVERIFY(!m_form->orderButton()->isEnabled());
    press(second);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("addOrder").size(), 1);

    // refused: both buttons are back, and a press sends the order again
    QVERIFY(m_service->releaseAndWaitHandled("/newOrder/addOrder", VNetwork::getInstance("newOrder")));
    QTRY_VERIFY(m_form->saveButton()->isEnabled());
    QVERIFY(m_form->orderButton()->isEnabled());
    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"库存不足"})"));
    press(second);
    QTRY_COMPARE(newOrderRequests("addOrder").size(), 2);
}

// However the send ends, the buttons come back: refused, unreadable,
// dropped, timed out; placed, once its tip has gone.
void TestOrderCartOperationWgt::buttonsComeBackWhenTheSendEnds_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("said"); // the message shown, none when placed
    QTest::newRow("refused") << int(FakeMakerService::Reply::Answer) << QByteArray(R"({"msg":"no"})") << false
                             << "保存失败：no";
    QTest::newRow("not json") << int(FakeMakerService::Reply::Answer) << QByteArray("<html>") << false
                              << "保存失败：服务器的回答无法读取";
    QTest::newRow("dropped") << int(FakeMakerService::Reply::Drop) << QByteArray() << false
                             << "保存失败：连接中断";
    QTest::newRow("timed out") << int(FakeMakerService::Reply::Hang) << QByteArray() << false
                               << "保存失败：请求超时";
    QTest::newRow("placed") << int(FakeMakerService::Reply::Answer) << QByteArray(R"({"msg":"yes"})") << true
                            << QString();
}

void TestOrderCartOperationWgt::buttonsComeBackWhenTheSendEnds()
{
    QFETCH(int, action);
    QFETCH(QByteArray, body);
    QFETCH(bool, placed);
    QFETCH(QString, said);
    // only the unanswered send waits out a time limit; one short enough to
    // keep the test quick, long enough for the lookups before the send on a
    // busy machine
    if (FakeMakerService::Reply::Action(action) == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(2000);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    fillCustomer();
    FakeMakerService::Reply reply = FakeMakerService::json(body);
    reply.action = FakeMakerService::Reply::Action(action);
    m_service->onPath("/newOrder/addOrder", reply);
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);

    press("保存");
    QVERIFY(!m_form->saveButton()->isEnabled());
    QVERIFY(!m_form->orderButton()->isEnabled());
    if (placed) {
        // the placed order is still on the screen: no press sends it again
        // until its tip has gone
        QVERIFY(removed.wait());
        QVERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
        QVERIFY(!m_form->saveButton()->isEnabled());
        QVERIFY(!m_form->orderButton()->isEnabled());
    }
    QTRY_VERIFY(m_form->saveButton()->isEnabled());
    QVERIFY(m_form->orderButton()->isEnabled());
    QVERIFY(!m_form->sendTip() || !m_form->sendTip()->isVisible());
    // (the network layer itself sends a request once more when a kept-alive
    // connection closes without an answer)
    if (FakeMakerService::Reply::Action(action) != FakeMakerService::Reply::Drop)
        QCOMPARE(newOrderRequests("addOrder").size(), 1);
    QCOMPARE(removed.size(), placed ? 1 : 0);
    if (said.isEmpty()) {
        QVERIFY(!messageBox());
    } else {
        QTRY_VERIFY(messageBox());
        QCOMPARE(messageBox()->textLabel()->text(), said);
    }
}

void TestOrderCartOperationWgt::factoryGroupOpens_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("signEdition");
    QTest::addColumn<bool>("marksOpened");

    QTest::newRow("factory, new group, sign edition") << 0 << 0 << true << true;
    QTest::newRow("factory, quoted group") << 0 << 2 << true << false;
    QTest::newRow("dealer, new group") << 1 << 0 << false << false;
}

void TestOrderCartOperationWgt::factoryGroupOpens()
{
    QFETCH(int, userType);
    QFETCH(int, status);
    QFETCH(bool, signEdition);
    QFETCH(bool, marksOpened);
    VSetting().setValue("user_type", userType);
    EditionConfig::instance()->setFlag(EditionConfig::Telminor, signEdition);
    const QString sign = m_service->url(QString("/sign/s%1%2.png").arg(userType).arg(status));
    QFile::remove(PhotoManager::cachePathForUrl(sign));
    m_service->onPath("/sign/", FakeMakerService::json(VomixTest::encodedPicture(200, 100, Qt::darkBlue)));
    m_service->onCommand("set_order_status", FakeMakerService::yes());
    m_service->onPath("/newOrder/getOrderGroupDetail/8",
                      FakeMakerService::json(R"({"data":[{"id":1,"count":4,"price":10,"attrs":[]}]})"));
    const QVariantMap group{{"status", status}, {"name", "李四"}, {"tel", "13900000000"}, {"sign_file", sign}};
    m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 1);
    QCOMPARE(m_form->countLabel()->text(), QString("4"));
    QVERIFY(!m_form->saveButton()->isVisible());
    QVERIFY(!m_form->customerEdit()->isEnabled());

    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    int statusRequests = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() != "set_order_status")
            continue;
        ++statusRequests;
        bool ok = false;
        QCOMPARE(parse(QString::fromUtf8(request.body), ok).toMap(), (QVariantMap{{"id", 8}, {"status", 1}}));
    }
    QCOMPARE(statusRequests, marksOpened ? 1 : 0);

    QCOMPARE(m_form->signRegion()->isVisible(), signEdition);
    if (signEdition) {
        const QPixmap shown = m_form->signRegion()->pixmap(Qt::ReturnByValue);
        QCOMPARE(shown.height(), m_form->signRegion()->height());
        QCOMPARE(shown.width(), m_form->signRegion()->height() * 2);
        const QImage image = m_form->signRegion()->grab().toImage();
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(Qt::darkBlue));
    }
}

// The hidden "截图" button, once shown, opens a capture window of its own
// over the form's window that goes away when closed.
void TestOrderCartOperationWgt::captureOpensAWindowOfItsOwn()
{
    m_form->onPrintClicked(false);
    OrderScreenShotWgt *shot = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<OrderScreenShotWgt *>(widget))
            shot = found;
    }
    QVERIFY(shot);
    QVERIFY(shot->isVisible());
    QVERIFY(shot->isWindow());
    QCOMPARE(shot->parentWidget(), m_form->window());
    QPointer<OrderScreenShotWgt> watched(shot);
    shot->close();
    QTRY_VERIFY(watched.isNull());
}

// A detail that does not come (refused, not found, unreadable) is said to
// have failed: the order is not shown as one of no pieces and no money.
void TestOrderCartOperationWgt::failedDetailSaysSoAndShowsNoZeros_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("factory, not found") << int(FROM_FACTORY_ORDER_PAGE) << QByteArray("unknown route") << 404
                                        << "读取订单详情失败";
    QTest::newRow("factory, refused") << int(FROM_FACTORY_ORDER_PAGE)
                                      << QByteArray(R"({"status":"0","msg":"订单不存在","data":null})") << 200
                                      << "读取订单详情失败：订单不存在";
    QTest::newRow("local, unreadable") << int(FROM_LOCAL_ORDER_PAGE) << QByteArray("<html>") << 200 << "读取订单详情失败";
    QTest::newRow("local, refused") << int(FROM_LOCAL_ORDER_PAGE) << QByteArray(R"({"msg":"订单不存在"})") << 200
                                    << "读取订单详情失败：订单不存在";
}

void TestOrderCartOperationWgt::failedDetailSaysSoAndShowsNoZeros()
{
    QFETCH(int, page);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, said);
    m_service->onCommand("set_order_status", FakeMakerService::yes());
    FakeMakerService::Reply answer = FakeMakerService::json(reply);
    answer.status = status;
    m_service->onPath("/newOrder/getOrderGroupDetail/", answer);
    if (page == FROM_FACTORY_ORDER_PAGE) {
        const QVariantMap group{{"status", 1}, {"name", "李四"}, {"tel", "13900000000"}};
        m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
    } else {
        m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, localOrder());
    }
    QTRY_VERIFY(messageBox());
    QCOMPARE(messageBox()->textLabel()->text(), said);
    QCOMPARE(m_form->table()->model()->rowCount(), 0);
    QCOMPARE(m_form->countLabel()->text(), QString());
    QCOMPARE(m_form->totalPriceLabel()->text(), QString("订单详情读取失败"));

    // the next order opened shows its own
    delete messageBox();
    m_service->onPath("/newOrder/getOrderGroupDetail/", FakeMakerService::json(R"({"data":[{"attrs":[]},{"attrs":[]}]})"));
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, localOrder());
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->countLabel()->text(), QString("3"));
    QCOMPARE(m_form->totalPriceLabel()->text(), QString("400"));
}

// A local order whose detail failed, or is still on its way, has no lines
// in the form: 保存 and 下单 send nothing (an edit of no lines and a total
// of 0 would overwrite the stored order) and say why.
void TestOrderCartOperationWgt::localOrderWithoutItsDetailSendsNothing_data()
{
    QTest::addColumn<QByteArray>("detail"); // empty: held
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("said");
    for (const char *button : {"保存", "下单"}) {
        QTest::addRow("refused, %s", button) << QByteArray(R"({"msg":"订单不存在"})") << QString(button)
                                             << "订单详情读取失败，订单未发送";
        QTest::addRow("unreadable, %s", button) << QByteArray("<html>") << QString(button)
                                                << "订单详情读取失败，订单未发送";
        QTest::addRow("on its way, %s", button) << QByteArray() << QString(button) << "订单详情尚未读取完，订单未发送";
    }
}

void TestOrderCartOperationWgt::localOrderWithoutItsDetailSendsNothing()
{
    QFETCH(QByteArray, detail);
    QFETCH(QString, button);
    QFETCH(QString, said);
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    const bool held = detail.isEmpty();
    FakeMakerService::Reply answer = FakeMakerService::json(held ? QByteArray(R"({"data":[{"attrs":[]},{"attrs":[]}]})")
                                                                 : detail);
    answer.held = held;
    m_service->onPath("/newOrder/getOrderGroupDetail/55", answer);
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, localOrder());
    if (held) {
        QVERIFY(m_service->waitForHeld(1));
    } else {
        // the failure's own message first
        QTRY_VERIFY(messageBox());
        delete messageBox();
    }

    DialogAnswerer answerer;
    answerer.clickNext("是");
    QTest::mouseClick(button == "保存" ? m_form->saveButton() : m_form->orderButton(), Qt::LeftButton);
    QTRY_VERIFY(messageBox());
    QCOMPARE(messageBox()->textLabel()->text(), said);
    // nothing to place: the factory is not asked about it either
    QCOMPARE(answerer.seen().size(), 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("editOrder").size(), 0);
    QCOMPARE(newOrderRequests("addOrder").size(), 0);
    QVERIFY(m_form->saveButton()->isEnabled());
    QVERIFY(m_form->orderButton()->isEnabled());
    delete messageBox();
    if (!held)
        return;

    // once the detail is in, the order goes with its lines
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QTest::mouseClick(button == "保存" ? m_form->saveButton() : m_form->orderButton(), Qt::LeftButton);
    QTRY_COMPARE(newOrderRequests("editOrder").size(), 1);
    const QVariantMap body = bodyOf(newOrderRequests("editOrder").first());
    QCOMPARE(body.value("gid").toInt(), 55);
    QCOMPARE(body.value("state").toInt(), button == "保存" ? 4 : 0);
    QCOMPARE(body.value("order").toList().size(), 2);
    QVERIFY(body.value("total_price").toDouble() == 400.0);
    QCOMPARE(answerer.seen().size(), button == "保存" ? 0 : 1);
}

// The deposit takes any amount money is read as, to the cent; the order
// sends it exactly.
void TestOrderCartOperationWgt::depositTakesWhatMoneyReads_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<qlonglong>("sentCents");
    QTest::newRow("99.95") << "99.95" << "99.95" << true << 9995LL;
    QTest::newRow("500") << "500" << "500" << true << 50000LL;
    QTest::newRow("99999.99") << "99999.99" << "99999.99" << true << 9999999LL;
    QTest::newRow("a third place stops") << "12.345" << "12.34" << true << 1234LL;
    QTest::newRow("six digits stop") << "123456" << "12345" << true << 1234500LL;
    QTest::newRow("letters stop") << "5a0" << "50" << true << 5000LL;
    QTest::newRow("a point alone") << "." << "." << false << 0LL;
}

void TestOrderCartOperationWgt::depositTakesWhatMoneyReads()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, acceptable);
    QFETCH(qlonglong, sentCents);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    QTest::keyClicks(m_form->depositEdit(), typed);
    QCOMPARE(m_form->depositEdit()->text(), shown);
    QCOMPARE(m_form->depositEdit()->hasAcceptableInput(), acceptable);
    if (!acceptable)
        return;
    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    fillCustomer();
    press("保存");
    QTRY_COMPARE(newOrderRequests("addOrder").size(), 1);
    const double sent = bodyOf(newOrderRequests("addOrder").first()).value("down_payment").toDouble();
    QVERIFY2(sent == Money::toDouble(sentCents), qPrintable(QString::number(sent, 'g', 17)));
}

// A cart line's sizes and colour, written by the product page under its
// short captions, fill the formats' 宽度, 高度 and 颜色 of its card.
void TestOrderCartOperationWgt::cardShowsTheLinesSizesAndColour()
{
    m_service->onCommand("load_formats", FakeMakerService::json(
            R"({"1":{"name":"门扇","fields":[{"name":"宽度","id":12},{"name":"高度","id":13},)"
            R"({"name":"颜色","id":14,"detail_id":141,"options":[{"id":141,"fid":14,"text":"象牙白"},)"
            R"({"id":142,"fid":14,"text":"胡桃木"}]}]}})"));
    const QVariantList lines{QVariantMap{{"id", "1"}, {"name", "实木门 A01"}, {"count", "1"}, {"money_all", "4708.45"},
                                         {"money_unit", "1300"}, {"commodityID", "101"}, {"commodityType", "1"},
                                         {"rules", "色卡:胡桃木;宽:913;高:1017;备注:加急"}, {"file", ""}}};
    m_form->loadCartLines(FROM_CART_PAGE, lines);
    OrderTableViewItemWidget *card = m_form->table()->card(0);
    QTRY_VERIFY(card->cellsMade());
    QCOMPARE(card->element(0)->text(), QString("913"));
    QCOMPARE(card->element(1)->text(), QString("1017"));
    QCOMPARE(card->element(2)->text(), QString("胡桃木"));
    // what is no format stays in the note, and only that
    auto *remarks = card->findChild<QTextEdit *>("lineEditRemarks");
    QVERIFY(remarks);
    QCOMPARE(remarks->toPlainText(), QString("备注:加急;"));
}

// The order date shows whole, in the box it stands in.
void TestOrderCartOperationWgt::orderDateShowsEveryDigit()
{
    QVariantMap order = localOrder();
    order.insert("create_time", "2026-12-01 09:30:00");
    order.insert("end_time", "2026-12-20");
    m_service->onPath("/newOrder/getOrderGroupDetail/55", FakeMakerService::json(R"({"data":[]})"));
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, order);
    QCOMPARE(m_form->orderDateEdit()->text(), QString("2026-12-01"));
    QCOMPARE(m_form->hopeDateEdit()->text(), QString("2026-12-20"));
    for (QDateEditEx *box : {m_form->orderDateEdit(), m_form->hopeDateEdit()}) {
        const int text = box->fontMetrics().horizontalAdvance(box->text());
        QVERIFY2(box->width() - 40 >= text, qPrintable(QString("%1 < %2").arg(box->width()).arg(text)));
    }
}

// The form at the width a screen of 1280, 1600 and 1920 gives it beside
// the program's side bar: a factory's card shows 生产 and its 总价 where the
// table shows it, without a scroll sideways, and both stand out.
void TestOrderCartOperationWgt::quotedCardShowsItsButtonsAndTotal_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1280 screen") << 1160;
    QTest::newRow("1600 screen") << 1480;
    QTest::newRow("1920 screen") << 1800;
}

void TestOrderCartOperationWgt::quotedCardShowsItsButtonsAndTotal()
{
    QFETCH(int, width);
    m_form->resize(width, 935);
    m_service->onCommand("set_order_status", FakeMakerService::yes());
    m_service->onPath("/newOrder/getOrderGroupDetail/8",
                      FakeMakerService::json(R"({"data":[{"id":1,"count":2,"price":7000.55,"attrs":[]}]})"));
    const QVariantMap group{{"status", 2}, {"name", "李四"}, {"tel", "13900000000"}};
    m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 1);
    QTRY_COMPARE(m_form->width(), width);
    OrderTableViewItemWidget *card = m_form->table()->card(0);
    QWidget *shown = m_form->table()->viewport();
    auto *produce = card->findChild<QPushButton *>("pushButtonProduce");
    auto *amount = card->findChild<QLabel *>("label_Amount");
    QVERIFY(produce && amount);
    QTRY_VERIFY(produce->isVisible());
    QCOMPARE(produce->text(), QString("生产"));
    for (QWidget *part : {static_cast<QWidget *>(produce), static_cast<QWidget *>(amount)}) {
        const QRect at(part->mapTo(shown, QPoint(0, 0)), part->size());
        QVERIFY2(shown->rect().contains(at), qPrintable(QString("%1 at %2,%3 %4x%5 in a view %6 wide")
                                                              .arg(part->objectName()).arg(at.x()).arg(at.y())
                                                              .arg(at.width()).arg(at.height()).arg(shown->width())));
    }
    QVERIFY(!m_form->table()->horizontalScrollBar()->isVisible());
    const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(card);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// An order the factory has been given opens as the list shows it: nothing
// to change, nothing to send; one only saved opens to be edited.
void TestOrderCartOperationWgt::placedOrderIsOnlyShown_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("placed");
    QTest::newRow("placed") << QVariant(0) << true;
    QTest::newRow("placed, state as text") << QVariant("0") << true;
    QTest::newRow("saved") << QVariant(4) << false;
    QTest::newRow("no state") << QVariant() << false;
}

void TestOrderCartOperationWgt::placedOrderIsOnlyShown()
{
    QFETCH(QVariant, state);
    QFETCH(bool, placed);
    QVariantMap order = localOrder();
    if (state.isValid())
        order.insert("state", state);
    m_service->onPath("/newOrder/getOrderGroupDetail/55",
                      FakeMakerService::json(R"({"data":[{"attrs":[]},{"attrs":[]}]})"));
    m_form->loadOrderGroup(FROM_LOCAL_ORDER_PAGE, order);
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->saveButton()->isVisible(), !placed);
    QCOMPARE(m_form->orderButton()->isVisible(), !placed);
    QCOMPARE(m_form->customerEdit()->isEnabled(), !placed);
    QCOMPARE(m_form->orderDateEdit()->isEnabled(), !placed);
    QVERIFY(!m_form->signRegion()->isVisible());
    for (int row = 0; row < 2; ++row) {
        OrderTableViewItemWidget *card = m_form->table()->card(row);
        QTRY_VERIFY(card->isVisible());
        QCOMPARE(card->isLocked(), placed);
        QCOMPARE(card->findChild<QLineEdit *>("lineEditAccount")->isEnabled(), !placed);
        QCOMPARE(card->findChild<QPushButton *>("pushButtonDelete")->isVisible(), !placed);
    }
    // a press that reaches the form all the same sends nothing
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    m_form->onSaveClicked(false);
    if (!placed) {
        QTRY_COMPARE(newOrderRequests("editOrder").size(), 1);
        return;
    }
    DialogAnswerer answerer;
    answerer.clickNext("是");
    m_form->onOrderClicked(false);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("editOrder").size(), 0);
    QCOMPARE(answerer.seen().size(), 0);
}

// Placed from the checkout, the order stays on the screen as a placed one:
// its count cannot be changed and placed again.
void TestOrderCartOperationWgt::orderPlacedHereIsShownPlaced()
{
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    openLocalOrder();
    press("下单");
    QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
    QCOMPARE(m_form->sendTip()->text(), QString("下单成功！"));
    QCOMPARE(newOrderRequests("editOrder").size(), 1);
    QCOMPARE(bodyOf(newOrderRequests("editOrder").first()).value("state").toInt(), 0);
    QCOMPARE(m_form->orderMap().value("state").toInt(), 0);
    QVERIFY(!m_form->orderButton()->isVisible());
    QVERIFY(!m_form->saveButton()->isVisible());
    QVERIFY(!m_form->phoneEdit()->isEnabled());
    OrderTableViewItemWidget *card = m_form->table()->card(0);
    QVERIFY(card->isLocked());
    QVERIFY(!card->findChild<QLineEdit *>("lineEditAccount")->isEnabled());
    QVERIFY(!card->findChild<QPushButton *>("pushButtonPlus")->isVisible());
    m_form->onOrderClicked(false);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("editOrder").size(), 1);
}

// A factory group quoted and shown before leaves nothing behind: the local
// order placed next holds only the dealer's prices, and its lines claim no
// quote of the factory.
void TestOrderCartOperationWgt::placedAfterAQuotedGroupClaimsNoQuote()
{
    m_service->onPath("/newOrder/getOrderGroupDetail/8",
                      FakeMakerService::json(R"({"data":[{"id":1,"gid":8,"count":1,"price":2680,"attrs":[]}]})"));
    m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE,
                           QVariantMap{{"groupId", 8}, {"groupMap", QVariantMap{{"status", 2}, {"name", "李四"}}}});
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 1);
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    openLocalOrder();
    QVERIFY(m_form->groupMap().isEmpty());
    press("下单");
    QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
    for (int row = 0; row < 2; ++row) {
        OrderTableViewItemWidget *card = m_form->table()->card(row);
        QTRY_VERIFY(card->isVisible());
        QVERIFY(card->isLocked());
        auto *price = card->findChild<QLineEdit *>("lineEditFactorPrice");
        QVERIFY2(!price->text().contains(QStringLiteral("￥")), qPrintable(price->text()));
        QVERIFY(!price->isVisible());
        QVERIFY(!card->findChild<QLabel *>("labelManuFacturePrice")->isVisible());
    }
}

// The time an order was made goes back as it was; a new day keeps the clock.
void TestOrderCartOperationWgt::recordedTimeIsSentAsItIs_data()
{
    QTest::addColumn<QDate>("day"); // chosen in 订货日期, none to leave it
    QTest::addColumn<QString>("sent");
    QTest::newRow("kept") << QDate() << "2024-03-01 10:20:30";
    QTest::newRow("another day") << QDate(2024, 3, 2) << "2024-03-02 10:20:30";
}

void TestOrderCartOperationWgt::recordedTimeIsSentAsItIs()
{
    QFETCH(QDate, day);
    QFETCH(QString, sent);
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    openLocalOrder();
    if (day.isValid())
        m_form->orderDateEdit()->setDate(day);
    QTest::mouseClick(m_form->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(newOrderRequests("editOrder").size(), 1);
    QCOMPARE(bodyOf(newOrderRequests("editOrder").first()).value("create_time").toString(), sent);
}

// A placing whose answer never came may have been taken: the next press
// reads the service's orders first, and sends it again only when it is
// not there, under the same number.
void TestOrderCartOperationWgt::unansweredPlacingIsReadBackFirst_data()
{
    QTest::addColumn<QString>("listed"); // the local order list; %1 the order's number
    QTest::addColumn<int>("adds");       // addOrder requests in the end
    QTest::addColumn<QString>("said");   // the tip, or the message
    QTest::newRow("the service took it")
            << R"({"data":{"total_count":2,"order":[{"id":9,"order_no":"x"},{"id":8,"order_no":"%1","state":0}]}})"
            << 1 << "订单已提交";
    QTest::newRow("it did not") << R"({"data":{"total_count":1,"order":[{"id":9,"order_no":"x"}]}})" << 2
                                << QString();
    QTest::newRow("the read fails") << "<html>" << 1 << "下单失败：服务器的回答无法读取";
}

void TestOrderCartOperationWgt::unansweredPlacingIsReadBackFirst()
{
    QFETCH(QString, listed);
    QFETCH(int, adds);
    QFETCH(QString, said);
    VNetwork::setCommandTimeout(1500);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    fillCustomer();
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes","data":{"gid":8}})");
    held.held = true;
    m_service->onPath("/newOrder/addOrder", held);
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);
    press("下单");
    QVERIFY(m_service->waitForHeld(1));
    const QString number = bodyOf(m_service->heldRequests().first()).value("order_no").toString();
    QVERIFY(!number.isEmpty());
    // the answer is held past the time limit: the press is given up and said so
    QTRY_VERIFY_WITH_TIMEOUT(messageBox(), 20000);
    QCOMPARE(messageBox()->textLabel()->text(), QString("下单失败：请求超时"));
    QTRY_VERIFY(m_form->orderButton()->isEnabled());
    delete messageBox();
    QCOMPARE(m_form->table()->model()->rowCount(), 2);

    // the service takes the order after all, or not
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listed.arg(number).toUtf8()));
    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes","data":{"gid":8}})"));
    press("下单");
    QTRY_COMPARE(newOrderRequests("getLocalOrderList").size(), 1);
    if (adds == 2) {
        QTRY_COMPARE(newOrderRequests("addOrder").size(), 2);
        QCOMPARE(bodyOf(newOrderRequests("addOrder").last()).value("order_no").toString(), number);
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(m_form->sendTip()->text(), QString("下单成功！"));
        return;
    }
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("addOrder").size(), 1);
    if (said == "订单已提交") {
        QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
        QCOMPARE(m_form->sendTip()->text(), said);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(m_form->table()->model()->rowCount(), 0);
        QCOMPARE(m_form->customerEdit()->text(), QString());
        // and it is not sent again by a later press either
        press("下单");
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
        QCOMPARE(newOrderRequests("addOrder").size(), 1);
    } else {
        QTRY_VERIFY(messageBox());
        QCOMPARE(messageBox()->textLabel()->text(), said);
        QCOMPARE(removed.size(), 0);
        QVERIFY(m_form->orderButton()->isEnabled());
    }
}

// The same for an order saved before and placed from its checkout: read
// back by its id, and shown placed when the service placed it.
void TestOrderCartOperationWgt::unansweredPlacingOfASavedOrderIsReadBackFirst()
{
    VNetwork::setCommandTimeout(1500);
    openLocalOrder();
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes"})");
    held.held = true;
    m_service->onPath("/newOrder/editOrder", held);
    press("下单");
    QVERIFY(m_service->waitForHeld(1));
    QTRY_VERIFY_WITH_TIMEOUT(messageBox(), 20000);
    QCOMPARE(messageBox()->textLabel()->text(), QString("下单失败：请求超时"));
    QTRY_VERIFY(m_form->orderButton()->isEnabled());
    delete messageBox();

    m_service->onPath("/newOrder/getLocalOrderList/",
                      FakeMakerService::json(R"({"data":{"total_count":2,"order":[{"id":66,"state":4},)"
                                             R"({"id":55,"state":0}]}})"));
    press("下单");
    QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
    QCOMPARE(m_form->sendTip()->text(), QString("订单已提交"));
    QCOMPARE(newOrderRequests("getLocalOrderList").size(), 1);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("editOrder").size(), 1);
    QVERIFY(!m_form->orderButton()->isVisible());
    QVERIFY(m_form->table()->card(0)->isLocked());
}

void TestOrderCartOperationWgt::loseTheAdd(const QString &button, QString *number)
{
    VNetwork::setCommandTimeout(1500);
    m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    fillCustomer();
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes","data":{"gid":8}})");
    held.held = true;
    m_service->onPath("/newOrder/addOrder", held);
    press(button);
    QVERIFY(m_service->waitForHeld(1));
    *number = bodyOf(m_service->heldRequests().first()).value("order_no").toString();
    QVERIFY(!number->isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(messageBox(), 20000);
    const QString said = messageBox()->textLabel()->text();
    delete messageBox();
    QCOMPARE(said, (button == "保存" ? "保存失败" : "下单失败") + QString("：请求超时"));
    QTRY_VERIFY(m_form->orderButton()->isEnabled());
    m_service->onPath("/newOrder/addOrder", FakeMakerService::json(R"({"msg":"yes","data":{"gid":8}})"));
}

// The read-back finds the order kept only saved (its placing, or the save
// before it, went in but the answer did not come back): 下单 places that
// order under its id, as a saved order is placed, and adds no second one.
void TestOrderCartOperationWgt::unansweredOrderFoundSavedIsPlaced_data()
{
    QTest::addColumn<QString>("lost");   // the press whose answer never came
    QTest::addColumn<QString>("answer"); // the service's answer to the placing
    QTest::newRow("下单 lost, then placed") << "下单" << "yes";
    QTest::newRow("保存 lost, then placed") << "保存" << "yes";
    QTest::newRow("the placing refused") << "下单" << "订单已下单，不能修改";
    QTest::newRow("the placing unanswered too") << "下单" << QString(); // held past the time limit
}

void TestOrderCartOperationWgt::unansweredOrderFoundSavedIsPlaced()
{
    QFETCH(QString, lost);
    QFETCH(QString, answer);
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);
    QString number;
    loseTheAdd(lost, &number);
    if (QTest::currentTestFailed())
        return;

    const QString listed = R"({"data":{"total_count":2,"order":[{"id":9,"order_no":"x","state":0},)"
                           R"({"id":8,"order_no":"%1","state":%2}]}})";
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listed.arg(number).arg(4).toUtf8()));
    FakeMakerService::Reply placing = FakeMakerService::json(QString(R"({"msg":"%1"})").arg(answer).toUtf8());
    placing.held = true;
    m_service->onPath("/newOrder/editOrder", placing);
    press("下单");
    QTRY_COMPARE(newOrderRequests("editOrder").size(), 1);
    // pressed again while the placing is on its way: nothing more goes out
    press("下单");
    press("保存");
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("editOrder").size(), 1);
    QCOMPARE(newOrderRequests("getLocalOrderList").size(), 1);
    if (!answer.isEmpty())
        QVERIFY(m_service->releaseAndWaitHandled("/newOrder/editOrder", VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("getLocalOrderList").first().path, QString("/newOrder/getLocalOrderList/0/1/50"));
    const QVariantMap body = bodyOf(newOrderRequests("editOrder").first());
    QCOMPARE(body.value("gid").toInt(), 8);
    QCOMPARE(body.value("state").toInt(), 0);
    QVERIFY(!body.contains("order_no"));
    QCOMPARE(body.value("name").toString(), QString("张三"));
    QCOMPARE(body.value("tel").toString(), QString("13800000000"));
    QCOMPARE(body.value("order").toList().size(), 2);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("addOrder").size(), 1);

    if (answer == "yes") {
        QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
        QCOMPARE(m_form->sendTip()->text(), QString("下单成功！"));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(m_form->table()->model()->rowCount(), 0);
        return;
    }
    // refused or unanswered: the lines stay, and the next press reads back
    // again rather than adding the order a second time
    QTRY_VERIFY_WITH_TIMEOUT(messageBox(), 20000);
    QCOMPARE(messageBox()->textLabel()->text(), "下单失败：" + (answer.isEmpty() ? "请求超时" : answer));
    delete messageBox();
    QCOMPARE(removed.size(), 0);
    QCOMPARE(m_form->table()->model()->rowCount(), 2);
    QTRY_VERIFY(m_form->orderButton()->isEnabled());
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listed.arg(number).arg(0).toUtf8()));
    press("下单");
    QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
    QCOMPARE(m_form->sendTip()->text(), QString("订单已提交"));
    QCOMPARE(newOrderRequests("getLocalOrderList").size(), 2);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("addOrder").size(), 1);
    QCOMPARE(newOrderRequests("editOrder").size(), 1);
    QCOMPARE(removed.size(), 1);
    // the emptied form says it after the tip has gone
    QVERIFY(m_form->doneNote() && m_form->doneNote()->isVisible());
    QCOMPARE(m_form->doneNote()->text(), QString("订单已提交"));
}

// The read-back goes through the order list a page at a time, newest
// first; a list that goes on past the pages it reads, without the order,
// leaves it unknown: nothing is sent on a guess, and the message says so.
void TestOrderCartOperationWgt::readBackOfALongList_data()
{
    QTest::addColumn<int>("foundOn"); // the page that lists the order; 0 for none
    QTest::addColumn<int>("pages");   // the pages read
    QTest::newRow("on the third page") << 3 << 3;
    QTest::newRow("past the pages read") << 0 << 20;
}

void TestOrderCartOperationWgt::readBackOfALongList()
{
    QFETCH(int, foundOn);
    QFETCH(int, pages);
    QSignalSpy removed(m_form, &OrderCartOperationWgt::needRemoveCartRecord);
    QString number;
    loseTheAdd("下单", &number);
    if (QTest::currentTestFailed())
        return;
    // full pages of other orders, for ever; the order itself on `foundOn`
    m_service->onRequest([number, foundOn](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        const QString prefix = "/newOrder/getLocalOrderList/0/";
        if (!request.path.startsWith(prefix))
            return false;
        const int page = request.path.mid(prefix.size()).section('/', 0, 0).toInt();
        QVariantList orders;
        for (int i = 0; i < 50; ++i)
            orders << QVariantMap{{"id", 10000 + page * 100 + i}, {"order_no", QString("n%1-%2").arg(page).arg(i)},
                                  {"state", 0}};
        if (page == foundOn)
            orders[17] = QVariantMap{{"id", 8}, {"order_no", number}, {"state", 0}};
        bool ok = true;
        reply = FakeMakerService::json(
                serialize(QVariantMap{{"data", QVariantMap{{"total_count", 5000}, {"order", orders}}}}, ok));
        return true;
    });
    press("下单");
    if (foundOn > 0) {
        QTRY_VERIFY(m_form->sendTip() && m_form->sendTip()->isVisible());
        QCOMPARE(m_form->sendTip()->text(), QString("订单已提交"));
        QCOMPARE(removed.size(), 1);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(messageBox(), 20000);
        QCOMPARE(messageBox()->textLabel()->text(),
                 QString("下单失败：无法确认服务器是否已收到订单，请在本地订单中查看"));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(m_form->table()->model()->rowCount(), 2);
        QTRY_VERIFY(m_form->orderButton()->isEnabled());
    }
    const QList<FakeMakerService::Request> read = newOrderRequests("getLocalOrderList");
    QCOMPARE(read.size(), pages);
    for (int page = 1; page <= pages; ++page)
        QCOMPARE(read.at(page - 1).path, QString("/newOrder/getLocalOrderList/0/%1/50").arg(page));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("addOrder").size(), 1);
    QCOMPARE(newOrderRequests("editOrder").size(), 0);
}

// Nothing to save, or no order formats to offer: the form says so in the
// program's box, with the reason.
void TestOrderCartOperationWgt::nothingToSendOrNoFormatsSaysSo_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("said");
    QTest::newRow("保存 without lines") << "save" << "保存失败：订单中没有商品";
    QTest::newRow("formats refused") << "formats" << "订单格式读取失败：";
}

void TestOrderCartOperationWgt::nothingToSendOrNoFormatsSaysSo()
{
    QFETCH(QString, what);
    QFETCH(QString, said);
    // the notice in the program's box, over the form's window
    const auto notice = [&said]() -> QString {
        for (QWidget *widget : QApplication::allWidgets())
            if (widget->inherits("WarnDlg") && widget->isVisible())
                for (QLabel *label : widget->findChildren<QLabel *>())
                    if (label->text().startsWith(said.left(4)))
                        return label->text();
        return QString();
    };
    if (what == "save") {
        m_form->loadCartLines(FROM_CART_PAGE, QVariantList());
        fillCustomer();
        QTest::mouseClick(m_form->saveButton(), Qt::LeftButton);
    } else {
        m_service->onCommand("load_formats", FakeMakerService::text("数据库连接失败"));
        m_form->loadCartLines(FROM_CART_PAGE, seedCart());
    }
    QTRY_VERIFY(!notice().isEmpty());
    const QString text = notice();
    QVERIFY2(text.startsWith(said), qPrintable(text));
    if (what == "formats")
        QVERIFY2(text.size() > said.size(), qPrintable(text)); // with the reason
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(newOrderRequests("addOrder").size(), 0);
}

// On a screen a little lower than 1280x720 (a taskbar, a larger font) the
// form gets about 1160x560 and its lines area less than a line with its
// size table: the wheel and the scroll bars bring every part of every line
// into sight, the last line's and the lower fields of each too.
void TestOrderCartOperationWgt::everyPartOfEveryLineScrollsIntoView_data()
{
    QTest::addColumn<int>("userType");
    QTest::newRow("factory") << 0;
    QTest::newRow("dealer") << 1;
}

void TestOrderCartOperationWgt::everyPartOfEveryLineScrollsIntoView()
{
    QFETCH(int, userType);
    VSetting().setValue("user_type", userType);
    m_form->resize(1160, 560);
    m_service->onCommand("set_order_status", FakeMakerService::yes());
    m_service->onPath("/newOrder/getOrderGroupDetail/8",
                      FakeMakerService::json(R"({"data":[)"
                                             R"({"id":1,"gid":8,"count":1,"price":7000.55,"quoted":true,"name":"门一","tid":3,"attrs":[]},)"
                                             R"({"id":2,"gid":8,"count":2,"price":4000.1,"quoted":true,"name":"门二","tid":3,"attrs":[]},)"
                                             R"({"id":3,"gid":8,"count":1,"price":"","name":"门三","tid":3,"attrs":[]},)"
                                             R"({"id":4,"gid":8,"count":3,"price":"","name":"门四","tid":3,"attrs":[]}]})"));
    const QVariantMap group{{"status", 1}, {"name", "李四"}, {"tel", "13900000000"}};
    m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
    OrderCartOperationTableView *table = m_form->table();
    QTRY_COMPARE(table->model()->rowCount(), 4);
    QTRY_COMPARE(m_form->width(), 1160);
    QWidget *view = table->viewport();
    QTRY_VERIFY(table->card(0) && table->card(0)->isVisible());
    QVERIFY2(table->rowHeight(3) > view->height(),
             qPrintable(QString("a line %1 high in a view %2 high shows no fault").arg(table->rowHeight(3)).arg(view->height())));

    // the parts a user reads or uses: labels, fields, buttons and the size
    // table, not the insides of a table or a text box
    const auto parts = [table, view] {
        QList<QWidget *> found;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            OrderTableViewItemWidget *card = table->card(row);
            if (!card)
                continue;
            for (QWidget *part : card->findChildren<QWidget *>()) {
                if (!part->isVisibleTo(card) || part->width() <= 0 || part->height() <= 0)
                    continue;
                if (!qobject_cast<QLabel *>(part) && !qobject_cast<QLineEdit *>(part)
                    && !qobject_cast<QAbstractButton *>(part) && !qobject_cast<QAbstractItemView *>(part)
                    && !qobject_cast<QTextEdit *>(part))
                    continue;
                bool inner = false;
                for (QWidget *up = part->parentWidget(); up && up != card; up = up->parentWidget())
                    if (qobject_cast<QAbstractScrollArea *>(up) || qobject_cast<QAbstractSpinBox *>(up))
                        inner = true;
                if (!inner && part->width() <= view->width() && part->height() <= view->height())
                    found << part;
            }
        }
        return found;
    };
    const auto lineOf = [table](QWidget *part) {
        QWidget *up = part;
        while (up && !qobject_cast<OrderTableViewItemWidget *>(up))
            up = up->parentWidget();
        return up ? table->rowOf(up) : -1;
    };
    QSet<QWidget *> seen;
    QSet<QWidget *> wanted;
    QScrollBar *down = table->verticalScrollBar();
    QScrollBar *across = table->horizontalScrollBar();
    QTRY_VERIFY(down->maximum() > 0);
    for (int y = down->minimum();; y = qMin(y + down->singleStep(), down->maximum())) {
        down->setValue(y);
        for (int x = across->minimum();; x = qMin(x + across->singleStep(), across->maximum())) {
            across->setValue(x);
            QCoreApplication::processEvents();
            for (QWidget *part : parts()) {
                wanted << part;
                if (view->rect().contains(QRect(part->mapTo(view, QPoint(0, 0)), part->size())))
                    seen << part;
            }
            if (x >= across->maximum())
                break;
        }
        if (y >= down->maximum())
            break;
    }
    QStringList hidden;
    for (QWidget *part : qAsConst(wanted))
        if (!seen.contains(part))
            hidden << QString("%1 \"%2\" of line %3")
                              .arg(part->objectName(), qobject_cast<QLabel *>(part) ? qobject_cast<QLabel *>(part)->text()
                                                       : qobject_cast<QLineEdit *>(part) ? qobject_cast<QLineEdit *>(part)->text()
                                                                                         : QString())
                              .arg(lineOf(part));
    QVERIFY2(hidden.isEmpty(), qPrintable("never whole in sight: " + hidden.join(", ")));
    QVERIFY(!wanted.isEmpty());
}

void TestOrderCartOperationWgt::partlyQuotedGroupTotalsItsQuotes_data()
{
    QTest::addColumn<QString>("lines");       // the group detail's lines
    QTest::addColumn<QString>("before");      // the bar's total as opened
    QTest::addColumn<QStringList>("quotes");  // "id:price", quoted one after the other
    QTest::addColumn<QStringList>("after");   // the bar's total after each

    const QString two = R"({"id":1,"gid":8,"count":1,"price":7000.55,"quoted":true,"name":"门一","attrs":[]},)"
                        R"({"id":2,"gid":8,"count":2,"price":4000.1,"quoted":true,"name":"门二","attrs":[]},)"
                        R"({"id":3,"gid":8,"count":1,"price":"","name":"门三","attrs":[]},)"
                        R"({"id":4,"gid":8,"count":3,"price":"","name":"门四","attrs":[]})";
    QTest::newRow("two of four quoted") << two << "11000.65（另有2项未报价）" << QStringList{"3:300", "4:0.35"}
                                        << QStringList{"11300.65（另有1项未报价）", "11301"};
    const QString none = R"({"id":1,"gid":8,"count":1,"price":"","name":"门一","attrs":[]},)"
                         R"({"id":2,"gid":8,"count":2,"price":"","name":"门二","attrs":[]})";
    QTest::newRow("none quoted") << none << "未报价" << QStringList{"2:5000", "1:0.1"}
                                 << QStringList{"5000（另有1项未报价）", "5000.1"};
}

// A group the factory quotes line by line: the bar totals the quoted lines
// and says how many wait for theirs, follows each quote at once, and reads
// as the plain total once every line is quoted.
void TestOrderCartOperationWgt::partlyQuotedGroupTotalsItsQuotes()
{
    QFETCH(QString, lines);
    QFETCH(QString, before);
    QFETCH(QStringList, quotes);
    QFETCH(QStringList, after);
    m_form->resize(1280, 720);
    m_service->onCommand("set_order_status", FakeMakerService::yes());
    m_service->onPath("/newOrder/getOrderGroupDetail/8", FakeMakerService::json((R"({"data":[)" + lines + "]}").toUtf8()));
    const QVariantMap group{{"status", 1}, {"name", "李四"}, {"tel", "13900000000"}};
    m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
    QTRY_COMPARE(m_form->table()->model()->rowCount(), lines.count("\"id\""));
    QCOMPARE(m_form->totalPriceLabel()->text(), before);
    QTRY_COMPARE(m_form->width(), 1280);
    QWidget *bar = m_form->totalPriceLabel()->parentWidget();
    const QStringList opened = VomixTest::ScreenChecks::cutTexts(bar);
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char('\n'))));
    for (int i = 0; i < quotes.size(); ++i) {
        const QStringList quote = quotes.at(i).split(':');
        m_form->onLinesPriced(8, QStringList{quote.at(0)}, QStringList{quote.at(1)});
        QCOMPARE(m_form->totalPriceLabel()->text(), after.at(i));
        const QStringList faults = VomixTest::ScreenChecks::cutTexts(bar);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
}

void TestOrderCartOperationWgt::firstLineStartsRightUnderTheCustomer_data()
{
    QTest::addColumn<int>("from");
    QTest::newRow("cart") << int(FROM_CART_PAGE);
    QTest::newRow("local order") << int(FROM_LOCAL_ORDER_PAGE);
    QTest::newRow("factory group") << int(FROM_FACTORY_ORDER_PAGE);
}

// On a 1280x720 screen the order centre leaves the form about 1160x615 and
// the lines area under 300 pixels: no blank band above the first line
// takes any of it.
void TestOrderCartOperationWgt::firstLineStartsRightUnderTheCustomer()
{
    QFETCH(int, from);
    m_form->resize(1160, 615);
    if (from == FROM_CART_PAGE) {
        m_form->loadCartLines(FROM_CART_PAGE, seedCart());
        QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    } else if (from == FROM_LOCAL_ORDER_PAGE) {
        openLocalOrder();
    } else {
        m_service->onCommand("set_order_status", FakeMakerService::yes());
        m_service->onPath("/newOrder/getOrderGroupDetail/8",
                          FakeMakerService::json(R"({"data":[{"id":1,"gid":8,"count":1,"price":10,"attrs":[]}]})"));
        const QVariantMap group{{"status", 2}, {"name", "李四"}, {"tel", "13900000000"}};
        m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
        QTRY_COMPARE(m_form->table()->model()->rowCount(), 1);
    }
    QTRY_COMPARE(m_form->size(), QSize(1160, 615));
    OrderTableViewItemWidget *first = m_form->table()->card(0);
    QTRY_VERIFY(first && first->isVisible());
    int customerBottom = 0;
    for (const char *name : {"customerEdit", "phoneEdit", "addressEdit", "depositEdit", "remarkEdit"}) {
        auto *field = m_form->findChild<QLineEdit *>(name);
        QVERIFY(field && field->isVisible());
        customerBottom = qMax(customerBottom, field->mapTo(m_form, QPoint(0, field->height())).y());
    }
    const int lineTop = first->mapTo(m_form, QPoint(0, 0)).y();
    QVERIFY2(lineTop >= customerBottom, qPrintable(QString("line at %1, customer down to %2").arg(lineTop).arg(customerBottom)));
    // the gap of the form's layout and the table's frame, nothing more
    QVERIFY2(lineTop - customerBottom <= 24,
             qPrintable(QString("a band of %1 pixels over the first line").arg(lineTop - customerBottom)));
    QCOMPARE(first->mapTo(m_form->table()->viewport(), QPoint(0, 0)).y(), 0);
}

VOMIX_TEST_MAIN(TestOrderCartOperationWgt)
#include "tst_ordercartoperationwgt.moc"

// The count and the amount of a quoted group stand out from the white bar
// and show whole, also where the form is no wider than a small screen.
void TestOrderCartOperationWgt::totalsReadWholeOnTheBar()
{
    m_form->resize(1280, 720);
    m_service->onCommand("set_order_status", FakeMakerService::yes());
    m_service->onPath("/newOrder/getOrderGroupDetail/8",
                      FakeMakerService::json(R"({"data":[{"id":1,"count":1,"price":7000,"attrs":[]},)"
                                             R"({"id":2,"count":1,"price":0.55,"attrs":[]}]})"));
    const QVariantMap group{{"status", 2}, {"name", "李四"}, {"tel", "13900000000"}};
    m_form->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, QVariantMap{{"groupId", 8}, {"groupMap", group}});
    QTRY_COMPARE(m_form->table()->model()->rowCount(), 2);
    QCOMPARE(m_form->countLabel()->text(), QString("2"));
    QCOMPARE(m_form->totalPriceLabel()->text(), QString("7000.55"));
    QWidget *bar = m_form->totalPriceLabel()->parentWidget();
    QTRY_COMPARE(m_form->width(), 1280);
    const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(bar, 4.5) + VomixTest::ScreenChecks::cutTexts(bar);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}
