/*
 * Drives real order line cards against a fake order server and a fake picture store, and checks
 * what the widgets show, which signals go out and which map the line hands to the order. The
 * formats are parsed once before the first test; init() resets the replies, the request log and
 * the user type, and makeCard() builds the shared card that cleanup() deletes. Tests find the
 * card's child widgets by object name, click or type, then compare text, signals and lineData().
 * Cards of type 0 are built from cartLine(), those of types 1 and 2 from orderLine(). The server's
 * answers to a quote, a production or a delivery are played by calling showQuoted(),
 * offerQuoteAgain(), showProduced() or showDelivered() directly.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "elementpushbutton.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "optiontableview.h"
#include "optionwidgetintableview.h"
#include "orderformatloader.h"
#include "ordermessagebox.h"
#include "ordertableviewitemwidget.h"
#include "ordertableviewitemwidget_elementwidget.h"
#include "photomanager.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxuploadmanager.h"

#include <QComboBox>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

#include <cmath>
#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// Keys compare as text: the format of key 10 comes first.
const char kFormats[] = R"({"2":{"name":"平开门","fields":[{"name":"把手","id":21,"options":[]},{"name":"门","id":22}]},)"
                        R"("10":{"name":"推拉门","fields":[]}})";
// These attributes come before the fields of every format above: format 10 has no fields and ends
// with these 2, format 2 ends with 2 + 2 = 4. 颜色 has options and so gets a button, 宽 has none and
// takes free text. Many expected indexes, heights and detail ids below rest on this order and
// these ids.
const char kDefaults[] = R"([{"name":"颜色","id":1,"detail_id":0,"options":[)"
                         R"({"fid":1,"id":11,"text":"白","image":"p/white.png"},)"
                         R"({"fid":1,"id":12,"text":"红","image":"p/red.png"},)"
                         R"({"fid":1,"id":13,"text":"黑","image":""}]},)"
                         R"({"name":"宽","id":2}])";

// The count goes in as text and the money as a number. money_all is for all pieces together, while
// money_unit stays 50 whatever is passed, so a test can tell which of the two a card used:
// cartLine(3, 300) means 100 a piece, not 50.
QVariantMap cartLine(int count, double money)
{
    return QVariantMap{{"id", 5}, {"name", "衣柜"}, {"count", QString::number(count)}, {"money_all", money},
                       {"money_unit", 50}, {"commodityID", 31}, {"commodityType", 2}, {"rules", ""}};
}

// Price and offer price are both 300 for all 3 pieces, so 100 a piece. The other costs of 20 are
// added once to the line, not per piece, which makes its total 320. The status here is the line's
// own; the group's status goes to the card in a separate map.
QVariantMap orderLine(int status)
{
    return QVariantMap{{"id", 71}, {"gid", 9}, {"name", "鞋柜"}, {"count", 3}, {"price", 300}, {"offer_price", 300},
                       {"other_price", 20}, {"status", status}, {"commodity_id", 41}, {"commodity_type", 1},
                       {"ps", "备注"}, {"file_url", ""}};
}

// Looks a widget up by object name and type through the whole tree below the card. It returns null
// when nothing matches, and callers use the result without a check, so renaming a widget in the
// card's form crashes the test instead of failing a comparison.
template <typename T>
T *child(QWidget *card, const char *name)
{
    return card->findChild<T *>(QLatin1String(name));
}

} // namespace

// The order line card: formats and their grid, note, count and money, the
// factory's quote and production, and the line it hands to the order.
class TestOrderTableViewItemWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase once before everything, init and cleanup
    // around each test function, and around each data row where there are rows.
    void initTestCase();
    void init();
    void cleanup();
    // A slot ending in _data fills the table for the test of the same name; Qt Test pairs them by
    // that suffix, so both must be renamed together.
    void quoteReadsAsTheWholeLines_data();
    void quoteReadsAsTheWholeLines();
    void optionPictureKeepsItsShape_data();
    void optionPictureKeepsItsShape();

    void formatsFillTheBoxAndTheGrid();
    void cardLoadsItsOwnFormatsOnlyWhenNotGiven();
    void noteFillsAttributesAndKeepsTheRest();
    void countChangesFollowTheUnitPrice_data();
    void countChangesFollowTheUnitPrice();
    void minusStopsAtOneAndPlusGoesPastTheField();
    void priceThatIsNoAmountIsNone_data();
    void priceThatIsNoAmountIsNone();
    void largestAmountNeverWraps();
    void quoteConfirmsWithThePrice();
    void lineQuotedAloneShowsItsQuote_data();
    void lineQuotedAloneShowsItsQuote();
    void quoteNotTakenIsOfferedAgain();
    void quoteThatIsNoneIsRefusedInWords_data();
    void quoteThatIsNoneIsRefusedInWords();
    void produceThenDeliver();
    void dealerSeesNeitherQuoteNorProduce();
    void lockedLocalLineShowsNoQuoteNorChoices_data();
    void lockedLocalLineShowsNoQuoteNorChoices();
    void factoryTextsShowWholeOnANarrowCard();
    void cartLineUploadsItsPictureOnce();
    void failedPictureUploadIsTriedAgain();
    void pictureUploadTellsItsEnd_data();
    void pictureUploadTellsItsEnd();
    void chosenOptionDecidesTheDetailId();
    void savedAttributesOfAShortDetailListStayInside();
    void cardGoesWhileItsOptionButtonHasFocus();
    void cellsMadeLaterShowWhatTheyWouldHaveShown_data();
    void cellsMadeLaterShowWhatTheyWouldHaveShown();

private:
    OrderTableViewItemWidget *makeCard(int type, const QVariantMap &line, const QVariantMap &group = {},
                                       const QVariantMap &orderData = {});

    // Owned by this object through its QObject parent, so it is not deleted by hand.
    FakeMakerService *m_service = nullptr;
    // Shared by all tests, so its list of completed uploads grows over the run; tests compare it
    // with a size they noted beforehand.
    std::unique_ptr<FakeObjectStore> m_store;
    QList<OrderFormatInfo> m_formats;
    // The card of the running test, owned here. It goes with the next makeCard() or with
    // cleanup(), whichever comes first.
    OrderTableViewItemWidget *m_card = nullptr;
    // Path of the picture on disk that the upload tests put into a line's "file".
    QString m_picture;
};

// Everything a card reads from settings or asks the network for is pointed at the fakes here,
// before any card exists. The user name set here shows up again in the address of an uploaded
// picture.
void TestOrderTableViewItemWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store.reset(new FakeObjectStore);
    VSetting().setValue("oss_picture_host", m_store->baseUrl());
    VSetting().setValue("session_id", "s51");
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api.php?"));
    AccountStatus::instance()->setUserName("mira");
    m_formats = OrderFormatLoader::fromReplies(kFormats, kDefaults);
    // Later tests index the formats at 0 and 1 without asking, so a parse that yields another
    // number has to stop the run here.
    QCOMPARE(m_formats.size(), 2);
    m_picture = VomixTest::TestEnvironment::dataDir() + "/cart.png";
    // The file name matters: the upload test expects the stored address to end with "_cart.png".
    QVERIFY(QImage::fromData(VomixTest::encodedPicture(300, 200, Qt::darkGreen)).save(m_picture));
}

// Clearing the requests lets a test count them from 0. The user type is written back to 0 because
// the dealer test sets it to 1, and the setting would otherwise carry over into the tests after
// it.
void TestOrderTableViewItemWidget::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("load_formats", FakeMakerService::json(kFormats));
    m_service->onCommand("load_default_order_format", FakeMakerService::json(kDefaults));
    m_service->onPath("/p/white.png", FakeMakerService::json(VomixTest::encodedPicture(20, 20, Qt::white)));
    m_service->onPath("/p/red.png", FakeMakerService::json(VomixTest::encodedPicture(20, 20, Qt::red)));
    VSetting().setValue("user_type", 0);
}

// Qt Test runs this even when a comparison failed and left the test early, so the card does not
// leak into the next one. Waiting for the upload threads after the card is gone keeps an upload
// started by one test from running on into another.
void TestOrderTableViewItemWidget::cleanup()
{
    delete m_card;
    m_card = nullptr;
    VXUploadManager::instance()->threadPool()->waitForDone();
}

// Replaces the shared card: a pointer from an earlier call, and any child found through it,
// dangles after the next call. Mind the order of the two maps, which have the same type: here the
// group comes before the order data, in the card's constructor it comes after, and swapping them
// compiles without a word.
OrderTableViewItemWidget *TestOrderTableViewItemWidget::makeCard(int type, const QVariantMap &line,
                                                                 const QVariantMap &group, const QVariantMap &orderData)
{
    delete m_card;
    m_card = new OrderTableViewItemWidget(type, 0, line, orderData, group, m_formats);
    // The height depends on the rows of the format shown, so it is asked of the card after
    // construction rather than fixed here.
    m_card->resize(1800, m_card->preferredHeight());
    m_card->show();
    return m_card;
}

// The box lists the formats in their parsed order, so index 0 is key 10 and index 1 is key 2.
// Changing the index rebuilds the grid and announces the new height: 2 attributes take one row and
// 260, 4 take two rows and 310, thus 50 for the added row.
void TestOrderTableViewItemWidget::formatsFillTheBoxAndTheGrid()
{
    OrderTableViewItemWidget *card = makeCard(0, cartLine(1, 100));
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *box = child<QComboBox>(card, "comboBox_orderformat");
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), QString("推拉门"));
    QCOMPARE(card->formats().at(0).id, 10);
    // 颜色 and 宽: one row
    QCOMPARE(card->preferredHeight(), 260);

    // The spy must exist before the index changes, as the signal goes out during that call.
    QSignalSpy heights(card, &OrderTableViewItemWidget::FormatChanged);
    box->setCurrentIndex(1);
    QVERIFY(!heights.isEmpty());
    QCOMPARE(heights.last().at(0).toInt(), 310);
    QCOMPARE(card->preferredHeight(), 310);
    QStandardItemModel *grid = card->gridModel();
    QCOMPARE(grid->rowCount(), 2);
    // filled column pair by column pair, top to bottom
    QCOMPARE(grid->item(0, 0)->text(), QString("颜色"));
    QCOMPARE(grid->item(1, 0)->text(), QString("宽"));
    QCOMPARE(grid->item(0, 2)->text(), QString("把手"));
    QCOMPARE(grid->item(1, 2)->text(), QString("门"));
    // Attribute k sits in row k % 2, with its name in column 2 * (k / 2) and its value one to the
    // right. Attribute 3 gives row 1 and name column 2, so its value widget is at (1, 3).
    QCOMPARE(card->element(3)->index(), 3);
    QCOMPARE(card->grid()->indexWidget(grid->index(1, 3)), card->element(3));
    // Column 5 would be the value column of a third pair, which 4 attributes do not reach.
    QVERIFY(!card->grid()->indexWidget(grid->index(0, 5)));
    // the first option shows until another is chosen
    QCOMPARE(card->element(0)->text(), QString("白"));
    QVERIFY(card->element(0)->optionButton());
    QVERIFY(!card->element(1)->optionButton());
    QVERIFY(card->element(1)->textField()->isEnabled());
}

// A card given formats must send nothing; one given an empty list asks for both the formats and
// the default attributes.
void TestOrderTableViewItemWidget::cardLoadsItsOwnFormatsOnlyWhenNotGiven()
{
    makeCard(1, orderLine(0));
    // The round trip comes first so that a request the card had sent would have reached the
    // service by now. Without it a count of 0 could merely mean that the request was still under
    // way.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
    QCOMPARE(m_service->requestCount(), 0);

    OrderTableViewItemWidget own(1, 0, orderLine(0), {}, {});
    // No waiting here: both requests and their parsed answers must be in place when the
    // constructor returns.
    QCOMPARE(m_service->requestCount(), 2);
    QCOMPARE(m_service->requests().at(0).command(), QString("load_formats"));
    QCOMPARE(m_service->requests().at(1).command(), QString("load_default_order_format"));
    QCOMPARE(own.formats().size(), 2);
    // Index 1 is 平开门: the 2 default attributes followed by its own 2 fields.
    QCOMPARE(own.formats().at(1).attributes.size(), 4);
}

// The note is split at semicolons and each name:value pair is matched against the attributes of
// the format shown. Format 10 has 宽 and 颜色, so those pairs move into the cells. 门 belongs to the
// other format and 加急 is no pair, so both stay in the note, which is written back with a closing
// semicolon.
void TestOrderTableViewItemWidget::noteFillsAttributesAndKeepsTheRest()
{
    QVariantMap line = cartLine(1, 100);
    line.insert("rules", "宽:900;颜色:红;门:单开;加急");
    OrderTableViewItemWidget *card = makeCard(0, line);
    QCOMPARE(card->element(1)->text(), QString("900"));
    QCOMPARE(card->element(0)->text(), QString("红"));
    QCOMPARE(child<QTextEdit>(card, "lineEditRemarks")->toPlainText(), QString("门:单开;加急;"));
    const QVariantMap data = card->lineData();
    QCOMPARE(data.value("order").toMap().value("ps").toString(), QString("门:单开;加急;"));
    const QVariantList attrs = data.value("attr").toList();
    // The list follows the order of the attributes, not of the note, so 颜色 comes first although 宽
    // was written first. A value that names an option carries that option's id as detail_id, here
    // 12 for 红; free text such as 900 goes without one.
    QCOMPARE(attrs.size(), 2);
    QCOMPARE(attrs.at(0).toMap(), (QVariantMap{{"value", "红"}, {"fid", 1}, {"detail_id", 12}}));
    QCOMPARE(attrs.at(1).toMap(), (QVariantMap{{"value", "900"}, {"fid", 2}}));
}

// Each row lists the count and the pieces' money expected after one press of plus and after a
// second.
void TestOrderTableViewItemWidget::countChangesFollowTheUnitPrice_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QList<double>>("amounts");

    // The price of a piece is the money divided by the count, 300 / 3 = 100, so 4 pieces cost 400.
    // Had the card used money_unit, which is 50, it would show 200.
    QTest::newRow("cart 3 to 4 to 5") << 0 << cartLine(3, 300) << "money_all" << QList<int>{4, 5}
                                      << QList<double>{400, 500};
    // With no pieces there is nothing to divide by, and the price of a piece comes from
    // money_unit: 50 for the first, 100 for two.
    QTest::newRow("cart without pieces") << 0 << cartLine(0, 0) << "money_all" << QList<int>{1, 2}
                                         << QList<double>{50, 100};
    // The amounts are for the pieces alone; with the other costs of 20 the line's totals are 420
    // and 520.
    QTest::newRow("order line 3 to 4 to 5") << 1 << orderLine(0) << "offer_price" << QList<int>{4, 5}
                                            << QList<double>{400, 500};
}

// Presses plus once per expected count on the same card, so each step starts from the amount the
// last one left and a rounding or division error would build up.
void TestOrderTableViewItemWidget::countChangesFollowTheUnitPrice()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, line);
    QFETCH(QString, key);
    QFETCH(QList<int>, counts);
    QFETCH(QList<double>, amounts);
    OrderTableViewItemWidget *card = makeCard(type, line);
    QSignalSpy changed(card, &OrderTableViewItemWidget::AccountChanged);
    QSignalSpy prices(card, &OrderTableViewItemWidget::PriceChanged);
    // A cart line has no such key, and the missing value reads as 0, so the same sums serve both
    // kinds of line.
    const double other = line.value("other_price").toDouble();
    for (int i = 0; i < counts.size(); ++i) {
        QTest::mouseClick(child<QPushButton>(card, "pushButtonPlus"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(card, "lineEditAccount")->text(), QString::number(counts.at(i)));
        const double amount = card->lineMap().value(key).toDouble();
        // Dividing by a count of 0 would give infinity or NaN, which this catches before the
        // comparison.
        QVERIFY(std::isfinite(amount));
        QCOMPARE(amount, amounts.at(i));
        // The map keeps the pieces' money under its key, while lineMoney(), the label and
        // PriceChanged carry the total with the other costs.
        QCOMPARE(card->lineMoney(), amounts.at(i) + other);
        QCOMPARE(child<QLabel>(card, "label_Amount")->text(), QString::number(amounts.at(i) + other, 'f', 0));
        // The first argument is the card's row, 0 for cards from makeCard(); the second is the new
        // count.
        QCOMPARE(changed.last(), (QList<QVariant>{0, counts.at(i)}));
        QCOMPARE(prices.last().at(1).toDouble(), amounts.at(i) + other);
    }
}

// A line holds at least one piece, as in the cart: neither the minus nor
// the keyboard brings it to none.
void TestOrderTableViewItemWidget::minusStopsAtOneAndPlusGoesPastTheField()
{
    OrderTableViewItemWidget *card = makeCard(0, cartLine(2, 100));
    auto *count = child<QLineEdit>(card, "lineEditAccount");
    QSignalSpy changed(card, &OrderTableViewItemWidget::AccountChanged);
    QTest::mouseClick(child<QPushButton>(card, "pushButtonMinus"), Qt::LeftButton);
    QCOMPARE(count->text(), QString("1"));
    // A second press at 1 must leave the text, the count and the last signal as they were, and the
    // amount at one piece's 100 / 2 = 50.
    QTest::mouseClick(child<QPushButton>(card, "pushButtonMinus"), Qt::LeftButton);
    QCOMPARE(count->text(), QString("1"));
    QCOMPARE(card->pieces(), 1);
    QCOMPARE(changed.last(), (QList<QVariant>{0, 1}));
    QCOMPARE(child<QLabel>(card, "label_Amount")->text(), QString("50"));

    // Typing is checked key by key: a leading 0 is refused and the field stays empty, so of "07"
    // only the 7 gets in.
    count->clear();
    QTest::keyClicks(count, "0");
    QCOMPARE(count->text(), QString());
    QTest::keyClicks(count, "07");
    QCOMPARE(count->text(), QString("7"));
    // Plus counts on from the number in the field, even where the result needs one digit more:
    // 99999 becomes 100000.
    count->setText("99999");
    QTest::mouseClick(child<QPushButton>(card, "pushButtonPlus"), Qt::LeftButton);
    QCOMPARE(count->text(), QString("100000"));
}

// Each row spoils one amount and leaves the others good, so the test shows that a card does not
// fall back on a neighbouring value.
void TestOrderTableViewItemWidget::priceThatIsNoAmountIsNone_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("line");
    QTest::addColumn<QString>("key"); // where the line keeps its pieces' money

    // With pieces, money_unit stays a valid 50: a card that fell back on it would show 150 for 3
    // pieces of "1,200元". Without pieces the unit is what the price comes from, so there the bad
    // text goes into the unit too.
    const auto cart = [](const QVariant &money, int count) {
        QVariantMap line = cartLine(count, 0);
        line.insert("money_all", money);
        line.insert("money_unit", count > 0 ? QVariant(50) : money);
        return line;
    };
    QTest::newRow("cart 1,200元") << 0 << cart("1,200元", 3) << "money_all";
    QTest::newRow("cart empty") << 0 << cart("", 2) << "money_all";
    QTest::newRow("cart abc") << 0 << cart("abc", 1) << "money_all";
    QTest::newRow("cart without pieces, unit abc") << 0 << cart("abc", 0) << "money_all";
    QVariantMap price = orderLine(0);
    price.insert("price", "1,200元");
    price.insert("offer_price", "1,200元");
    QTest::newRow("order line price 1,200元") << 1 << price << "offer_price";
    // Here the pieces' price of 300 is good and the other costs alone are no amount, which is
    // enough to leave the line without a total.
    QVariantMap other = orderLine(0);
    other.insert("other_price", "abc");
    QTest::newRow("order line other costs abc") << 1 << other << "offer_price";
}

// A price that is no amount is no price: the card shows none, its line has
// no total and keeps the price as it came, whatever the count does.
void TestOrderTableViewItemWidget::priceThatIsNoAmountIsNone()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, line);
    QFETCH(QString, key);
    OrderTableViewItemWidget *card = makeCard(type, line);
    auto *amount = child<QLabel>(card, "label_Amount");
    QCOMPARE(amount->text(), QString());
    QVERIFY(!card->linePriced());
    // An unpriced line reports 0 cents, just as a free one could, so the cents mean something only
    // together with linePriced(). lineMoney() says the same by NaN.
    QCOMPARE(card->lineCents(), 0);
    QVERIFY(std::isnan(card->lineMoney()));

    QSignalSpy prices(card, &OrderTableViewItemWidget::PriceChanged);
    QTest::mouseClick(child<QPushButton>(card, "pushButtonPlus"), Qt::LeftButton);
    // The change of count is still announced, once, with NaN as the total, so a listener must be
    // ready for it. NaN equals nothing, itself included, hence isnan instead of a comparison.
    QCOMPARE(prices.size(), 1);
    QVERIFY(std::isnan(prices.last().at(1).toDouble()));
    QCOMPARE(amount->text(), QString());
    QVERIFY(!card->linePriced());
    // what the line hands to the order is what it came with, never 0
    const QVariantMap order = card->lineData().value("order").toMap();
    // The cart row without pieces is left out, as its price came from the unit and not from the
    // total.
    if (key == "money_all" && line.value("count").toInt() > 0)
        QCOMPARE(order.value("price"), line.value("money_all"));
    // The row whose other costs are bad keeps a good price of 300, which rightly moves with the
    // count after the press of plus, so it is not compared with the value it came with.
    if (key == "offer_price" && line.value("price") != 300)
        QCOMPARE(order.value("offer_price"), line.value("offer_price"));
    QCOMPARE(order.value("other_price"), line.value("other_price"));
    // The text is also kept in its own field as it was written, so the user can see and correct
    // it.
    if (line.value("other_price") == "abc")
        QCOMPARE(child<QLineEdit>(card, "lineEditOtherPrice")->text(), QString("abc"));
}

// The largest amount a line may hold, by a count that takes its share past
// what cents hold: none then, never 0 nor a negative; back in range, the
// amount again.
void TestOrderTableViewItemWidget::largestAmountNeverWraps()
{
    // One piece costs 10^12, which is 10^14 cents. Amounts are counted in signed 64-bit cents,
    // whose largest value is about 9.22 * 10^18.
    OrderTableViewItemWidget *card = makeCard(0, cartLine(1, 1e12));
    auto *amount = child<QLabel>(card, "label_Amount");
    auto *count = child<QLineEdit>(card, "lineEditAccount");
    QCOMPARE(amount->text(), QString("1000000000000"));
    QCOMPARE(card->lineCents(), Q_INT64_C(100000000000000));
    count->setText("9");
    QCOMPARE(amount->text(), QString("9000000000000"));
    QCOMPARE(card->lineMap().value("money_all").toDouble(), 9e12);
    // 99999 times 10^14 cents is past what cents hold
    count->setText("99999");
    QCOMPARE(amount->text(), QString());
    QVERIFY(!card->linePriced());
    QCOMPARE(card->lineCents(), 0);
    // 90000 times 10^14 is 9 * 10^18 cents and just fits. That the amount returns also shows that
    // the price of a piece is remembered and not worked out from the last amount, which was none.
    count->setText("90000");
    QCOMPARE(amount->text(), QString("90000000000000000"));
    QCOMPARE(card->lineCents(), Q_INT64_C(9000000000000000000));
    QVERIFY(card->linePriced());
}

// A line counts as quoted by its own "quoted" flag (first row) or by a group status of 2 (second
// row). The last row has neither and shows the words for no quote.
void TestOrderTableViewItemWidget::quoteReadsAsTheWholeLines_data()
{
    QTest::addColumn<QVariantMap>("line");   // besides orderLine(0)
    QTest::addColumn<int>("groupStatus");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("scope");
    // The total must read 5000 for both pieces together, not 10000.
    QTest::newRow("quoted, 2 pieces") << QVariantMap{{"price", "5000"}, {"count", 2}, {"quoted", true}} << 1
                                      << "￥5000" << "本行2件合计";
    QTest::newRow("group quoted, 3 pieces") << QVariantMap{{"price", "900"}, {"count", 3}} << 2 << "￥900" << "本行3件合计";
    QTest::newRow("waiting, 1 piece") << QVariantMap{{"price", ""}, {"count", 1}} << 0 << "未报价" << "本行1件合计";
}

// The factory's quote is the price of the whole line, all its pieces: its
// field and caption say so, with the line's count, and the line's total is
// the quote, not the quote times the count.
void TestOrderTableViewItemWidget::quoteReadsAsTheWholeLines()
{
    QFETCH(QVariantMap, line);
    QFETCH(int, groupStatus);
    QFETCH(QString, shown);
    QFETCH(QString, scope);
    QVariantMap data = orderLine(0);
    // Without other costs the line's total equals the quote, so the label can be compared with the
    // quote's own digits.
    data.insert("other_price", 0);
    // The row's values replace those of orderLine() under the same keys.
    for (auto it = line.cbegin(); it != line.cend(); ++it)
        data.insert(it.key(), it.value());
    OrderTableViewItemWidget *card = makeCard(2, data, QVariantMap{{"status", groupStatus}});
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *price = child<QLineEdit>(card, "lineEditFactorPrice");
    QCOMPARE(price->text(), shown);
    // The casts are needed because a braced list takes a single element type, and the field and
    // its caption are of different classes.
    for (QWidget *part : {static_cast<QWidget *>(price), static_cast<QWidget *>(child<QLabel>(card, "labelManuFacturePrice"))}) {
        QVERIFY2(part->toolTip().contains("整行报价"), qPrintable(part->toolTip()));
        QVERIFY2(part->toolTip().contains(scope), qPrintable(part->toolTip()));
    }
    // mid(1) drops the currency sign, which is one character. The waiting row has no quote, so its
    // total is not looked at.
    if (shown.startsWith("￥"))
        QCOMPARE(child<QLabel>(card, "label_Amount")->text(), shown.mid(1));
}

// A group whose lines are quoted one by one: a quoted line shows its quote
// and offers no second one, whatever the group's status; the others wait.
// A quote taken moves the line's total at once, as opening it again would.
void TestOrderTableViewItemWidget::lineQuotedAloneShowsItsQuote_data()
{
    // Neither status marks the whole group as quoted, so what the card shows must come from the
    // line itself.
    QTest::addColumn<int>("groupStatus");
    QTest::newRow("new group") << 0;
    QTest::newRow("group looked at") << 1;
}

void TestOrderTableViewItemWidget::lineQuotedAloneShowsItsQuote()
{
    QFETCH(int, groupStatus);
    const QVariantMap group{{"status", groupStatus}};
    // The total is the quote plus the other costs: 7000.55 + 20 = 7020.55, with the cents kept in
    // the label.
    QVariantMap quoted = orderLine(0);
    quoted.insert("price", "7000.55");
    quoted.insert("count", 1);
    quoted.insert("quoted", true);
    OrderTableViewItemWidget *card = makeCard(2, quoted, group);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    QCOMPARE(child<QLineEdit>(card, "lineEditFactorPrice")->text(), QString("￥7000.55"));
    QVERIFY(!child<QPushButton>(card, "pushButton_factorePrice")->isVisible());
    QCOMPARE(child<QLabel>(card, "label_Amount")->text(), QString("7020.55"));

    // a line the factory has not quoted yet: no price of its own
    QVariantMap waiting = orderLine(0);
    waiting.insert("price", "");
    waiting.insert("offer_price", "4000.1");
    waiting.insert("count", 1);
    // The first card is deleted by this call, so the field and label are looked up anew on the
    // second one.
    card = makeCard(2, waiting, group);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *price = child<QLineEdit>(card, "lineEditFactorPrice");
    auto *amount = child<QLabel>(card, "label_Amount");
    QCOMPARE(price->text(), QString("未报价"));
    QVERIFY(child<QPushButton>(card, "pushButton_factorePrice")->isVisible());
    QSignalSpy totals(card, &OrderTableViewItemWidget::PriceChanged);
    // Plays the server's yes to a quote. The card must then move field, label, cents and signal
    // together: 4000.1 + 20 = 4020.1, or exactly 402010 cents.
    card->showQuoted("4000.1");
    QCOMPARE(price->text(), QString("￥4000.1"));
    QCOMPARE(amount->text(), QString("4020.1"));
    QCOMPARE(card->lineCents(), Q_INT64_C(402010));
    QVERIFY(!totals.isEmpty());
    QCOMPARE(totals.last().at(1).toDouble(), 4020.1);
}

// Follows one quote from start to end: the button opens the field, OK sends the price once, the
// card waits with everything shut, and showQuoted() settles it. The line has a price of 300, yet
// with group status 1 and no flag of its own it reads as not quoted.
void TestOrderTableViewItemWidget::quoteConfirmsWithThePrice()
{
    OrderTableViewItemWidget *card = makeCard(2, orderLine(0), QVariantMap{{"status", 1}});
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *quote = child<QPushButton>(card, "pushButton_factorePrice");
    auto *price = child<QLineEdit>(card, "lineEditFactorPrice");
    QVERIFY(child<QWidget>(card, "quateWidget")->isVisible());
    QVERIFY(quote->isVisible());
    QCOMPARE(price->text(), QString("未报价"));
    QVERIFY(!price->isEnabled());
    QTest::mouseClick(quote, Qt::LeftButton);
    QVERIFY(price->isEnabled());
    QVERIFY(child<QPushButton>(card, "pushButtonOK")->isVisible());
    // what is typed next goes into the price
    QCOMPARE(card->window()->focusWidget(), price);
    // Set up before the first press of OK, so that the count of 0 proves the refused price was not
    // sent.
    QSignalSpy quoted(card, &OrderTableViewItemWidget::QuotedClicked);
    // an empty field is no price: nothing goes out, it is said, and the
    // field stays open
    QTest::mouseClick(child<QPushButton>(card, "pushButtonOK"), Qt::LeftButton);
    QCOMPARE(quoted.size(), 0);
    QVERIFY(price->isEnabled());
    QVERIFY(child<QPushButton>(card, "pushButtonOK")->isVisible());
    OrderMessageBox *said = card->findChild<OrderMessageBox *>();
    QVERIFY(said && said->isVisible());
    QCOMPARE(said->textLabel()->text(), QString("请填写报价"));
    QTest::mouseClick(said->okButton(), Qt::LeftButton);
    // Focus returns to the field once the message is closed, which may take a turn of the event
    // loop, so the test retries. The keys typed next depend on the field being open again.
    QTRY_COMPARE(card->window()->focusWidget(), price);
    QTest::keyClicks(price, "88.5");
    QTest::mouseClick(child<QPushButton>(card, "pushButtonOK"), Qt::LeftButton);
    QCOMPARE(quoted.size(), 1);
    // The signal carries the group's gid, then the line ids and the prices as two lists that match
    // by position; a single card sends one entry in each.
    QCOMPARE(quoted.at(0).at(0).toInt(), 9);
    QCOMPARE(quoted.at(0).at(1).toStringList(), QStringList{"71"});
    QCOMPARE(quoted.at(0).at(2).toStringList(), QStringList{"88.5"});
    // while the answer is out the typed price stays, and nothing offers a second quote
    QVERIFY(card->quoteWaiting());
    QCOMPARE(price->text(), QString("88.5"));
    QVERIFY(!price->isEnabled());
    QVERIFY(!child<QPushButton>(card, "pushButtonOK")->isVisible());
    QVERIFY(!quote->isVisible());
    // Showing the card again must not work out the buttons afresh from the line, which is still
    // unquoted and would bring the quote button back while an answer is awaited.
    card->hide();
    card->show();
    QVERIFY(!quote->isVisible());
    // a price other than the one sent is no answer to it
    card->offerQuoteAgain("1");
    QVERIFY(!price->isEnabled());
    card->showQuoted("88.5");
    QVERIFY(!card->quoteWaiting());
    QCOMPARE(price->text(), QString("￥88.5"));
    QVERIFY(!price->isEnabled());
    QVERIFY(!quote->isVisible());
    // taken, it stays taken
    card->offerQuoteAgain("88.5");
    QCOMPARE(price->text(), QString("￥88.5"));
    QVERIFY(!price->isEnabled());
}

// A quote the server did not take comes back to be sent again or changed.
void TestOrderTableViewItemWidget::quoteNotTakenIsOfferedAgain()
{
    // After a refusal the card must be as it was just before OK was pressed: field open with the
    // typed price, OK and cancel visible, quote button hidden, focus in the field.
    OrderTableViewItemWidget *card = makeCard(2, orderLine(0), QVariantMap{{"status", 1}});
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *quote = child<QPushButton>(card, "pushButton_factorePrice");
    auto *price = child<QLineEdit>(card, "lineEditFactorPrice");
    auto *ok = child<QPushButton>(card, "pushButtonOK");
    QTest::mouseClick(quote, Qt::LeftButton);
    QTest::keyClicks(price, "7000.55");
    QSignalSpy quoted(card, &OrderTableViewItemWidget::QuotedClicked);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(quoted.size(), 1);
    // The price has to be the very one that was sent; the card ignores any other, as the test
    // above shows with "1".
    card->offerQuoteAgain("7000.55");
    QVERIFY(!card->quoteWaiting());
    QVERIFY(price->isEnabled());
    QCOMPARE(price->text(), QString("7000.55"));
    QVERIFY(ok->isVisible());
    QVERIFY(child<QPushButton>(card, "pushButtonCancel")->isVisible());
    QVERIFY(!quote->isVisible());
    QCOMPARE(card->window()->focusWidget(), price);
    // changed and sent again
    price->setText("7000.5");
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(quoted.size(), 2);
    QCOMPARE(quoted.at(1).at(2).toStringList(), QStringList{"7000.5"});
}

// A quote typed empty, negative or no amount is refused in words and not
// sent; the field keeps what was typed, and Return is 确定. A click on the
// field itself starts the quote, so what is typed next goes into it.
void TestOrderTableViewItemWidget::quoteThatIsNoneIsRefusedInWords_data()
{
    // The field lets all of these be typed, since "-" and "." can be the start of a longer entry;
    // the check comes when the price is to be sent.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("negative") << "-100" << "报价不能为负数";
    QTest::newRow("negative cents") << "-0.5" << "报价不能为负数";
    QTest::newRow("empty") << "" << "请填写报价";
    QTest::newRow("a point") << "." << "报价不是金额";
}

void TestOrderTableViewItemWidget::quoteThatIsNoneIsRefusedInWords()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    // A fresh card for each row, with the price still unquoted and its field closed.
    OrderTableViewItemWidget *card = makeCard(2, orderLine(0), QVariantMap{{"status", 1}});
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *price = child<QLineEdit>(card, "lineEditFactorPrice");
    auto *quote = child<QPushButton>(card, "pushButton_factorePrice");
    QVERIFY(quote->isVisible());
    QCOMPARE(price->text(), QString("未报价"));
    // The field is disabled at this point and would not act on a click by itself, so the card has
    // to notice it, open the field and clear the words for no quote.
    QTest::mouseClick(price, Qt::LeftButton);
    QVERIFY(price->isEnabled());
    QVERIFY(!quote->isVisible());
    QCOMPARE(price->text(), QString());
    QTRY_COMPARE(card->window()->focusWidget(), price);
    QSignalSpy quoted(card, &OrderTableViewItemWidget::QuotedClicked);
    QTest::keyClicks(price, typed);
    QCOMPARE(price->text(), typed);
    QTest::keyClick(price, Qt::Key_Return);
    // Collects the texts of the visible messages in the whole window. A closed message may still
    // exist as a child, so finding one is not enough; comparing the list also shows that exactly
    // one is open.
    const auto shownBoxes = [card] {
        QStringList texts;
        for (OrderMessageBox *box : card->window()->findChildren<OrderMessageBox *>())
            if (box->isVisible())
                texts << box->textLabel()->text();
        return texts;
    };
    // Retried because the message may appear only after the key press has been handled.
    QTRY_COMPARE(shownBoxes(), QStringList{said});
    QCOMPARE(quoted.size(), 0);
    QCOMPARE(price->text(), typed);
    QVERIFY(price->isEnabled());
    QVERIFY(child<QPushButton>(card, "pushButtonOK")->isVisible());

    // put right, Return sends it
    for (OrderMessageBox *box : card->window()->findChildren<OrderMessageBox *>())
        if (box->isVisible())
            QTest::mouseClick(box->okButton(), Qt::LeftButton);
    QTRY_COMPARE(card->window()->focusWidget(), price);
    // Without selecting first, the new digits would be added to the refused text: "-100" would
    // become "-100100".
    price->selectAll();
    QTest::keyClicks(price, "100");
    QTest::keyClick(price, Qt::Key_Return);
    QTRY_COMPARE(quoted.size(), 1);
    QCOMPARE(quoted.at(0).at(2).toStringList(), QStringList{"100"});
    QVERIFY(shownBoxes().isEmpty());
}

// One button serves two steps: it first asks for production, then, once showProduced() has changed
// its text, for delivery. A press emits a signal with the line's id, 71, and changes nothing on
// the card; the show calls do that when the answer is known.
void TestOrderTableViewItemWidget::produceThenDeliver()
{
    OrderTableViewItemWidget *card = makeCard(2, orderLine(0), QVariantMap{{"status", 2}});
    QVERIFY(QTest::qWaitForWindowExposed(card));
    auto *produce = child<QPushButton>(card, "pushButtonProduce");
    QVERIFY(produce->isVisible());
    QCOMPARE(produce->text(), QString("生产"));
    // The group's status of 2 is enough to show the line's price as a quote; the line has no flag
    // of its own.
    QCOMPARE(child<QLineEdit>(card, "lineEditFactorPrice")->text(), QString("￥300"));
    QSignalSpy produced(card, &OrderTableViewItemWidget::productClicked);
    QSignalSpy delivered(card, &OrderTableViewItemWidget::deliverClicked);
    auto *state = child<QLabel>(card, "labelProduceStatus");
    // a press asks; the line stays as it is until the server says yes
    QTest::mouseClick(produce, Qt::LeftButton);
    QCOMPARE(produced.size(), 1);
    QCOMPARE(produced.at(0).at(0).toInt(), 71);
    QCOMPARE(produce->text(), QString("生产"));
    QCOMPARE(state->text(), QString());
    card->showProduced();
    QCOMPARE(produce->text(), QString("发货"));
    QCOMPARE(state->text(), QString("已生产"));
    // Showing the produced state must not by itself ask for delivery.
    QCOMPARE(delivered.size(), 0);
    QTest::mouseClick(produce, Qt::LeftButton);
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(delivered.at(0).at(0).toInt(), 71);
    // the logistics window may be closed without sending: nothing changes yet
    QVERIFY(produce->isVisible());
    QCOMPARE(state->text(), QString("已生产"));
    card->showDelivered();
    QVERIFY(!produce->isVisible());
    QCOMPARE(state->text(), QString("已发货"));
    // The second press went to delivery alone: production was asked for once in all.
    QCOMPARE(produced.size(), 1);
}

void TestOrderTableViewItemWidget::dealerSeesNeitherQuoteNorProduce()
{
    // Set before the card is made, so that the card is built for this user type. init() puts it
    // back for the next test.
    VSetting().setValue("user_type", 1);
    OrderTableViewItemWidget *card = makeCard(2, orderLine(0), QVariantMap{{"status", 0}});
    QVERIFY(QTest::qWaitForWindowExposed(card));
    QVERIFY(!child<QWidget>(card, "quateWidget")->isVisible());
    QVERIFY(!child<QPushButton>(card, "pushButtonProduce")->isVisible());
    QVERIFY(!child<QPushButton>(card, "pushButtonDelete")->isVisible());
    QVERIFY(!child<QComboBox>(card, "comboBox_orderformat")->isVisible());
    // 宽 is free text and so would take typing for other lines; here it has to be closed as well.
    QVERIFY(!card->element(1)->textField()->isEnabled());
}

// The detail of a factory order at 1600 wide, in the larger type a page may
// give its labels: "厂家报价" and the line's state are read whole.
// A local order's line holds the dealer's own price only: placed and shown
// read-only, it claims no quote of the factory, whatever group the form held
// before, and its choices offer no arrow; unlocked, they are offered again.
void TestOrderTableViewItemWidget::lockedLocalLineShowsNoQuoteNorChoices_data()
{
    // The group statuses are ones that would show a factory's quote on a factory line; on a local
    // line they must make no difference.
    QTest::addColumn<QVariantMap>("group");
    QTest::newRow("no group") << QVariantMap();
    QTest::newRow("a quoted group shown before") << QVariantMap{{"status", 2}};
    QTest::newRow("a finished group shown before") << QVariantMap{{"status", 3}};
}

void TestOrderTableViewItemWidget::lockedLocalLineShowsNoQuoteNorChoices()
{
    QFETCH(QVariantMap, group);
    QVariantMap line = orderLine(0);
    // A price found nowhere else in the data, so seeing it in the factory's field can only mean it
    // was taken from this line.
    line.insert("price", "2680");
    OrderTableViewItemWidget *card = makeCard(1, line, group);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    ElementPushButton *arrow = card->element(0)->optionButton();
    QVERIFY(arrow->isVisible());
    // Locking is done on a card already shown, so it has to hide widgets that are visible, not
    // just start without them.
    card->setLocked(true);
    auto *price = child<QLineEdit>(card, "lineEditFactorPrice");
    // The text is checked apart from the visibility: a hidden field still holding the price would
    // show it as soon as something made the field visible.
    QVERIFY(!price->text().contains("2680"));
    QVERIFY(!price->isVisible());
    QVERIFY(!child<QLabel>(card, "labelManuFacturePrice")->isVisible());
    QVERIFY(!child<QPushButton>(card, "pushButton_factorePrice")->isVisible());
    QVERIFY(!arrow->isVisible());
    QVERIFY(!arrow->isEnabled());
    // shown again, it stays as it was left
    card->hide();
    card->show();
    QVERIFY(!arrow->isVisible());
    QVERIFY(!price->isVisible());
    // Unlocking must restore both properties, since locking took away both; an arrow that is
    // visible but disabled would not open its options.
    card->setLocked(false);
    QVERIFY(arrow->isVisible());
    QVERIFY(arrow->isEnabled());
}

// Measures real geometry: the caption and the state must be at least as wide as their text, not
// overlap the price field, and end inside the card.
void TestOrderTableViewItemWidget::factoryTextsShowWholeOnANarrowCard()
{
    // The page lives on the stack and owns the card as its parent, so this card does not go
    // through m_card and must not be deleted by cleanup().
    QWidget page;
    // The style sheet reaches the labels inside the card because Qt applies a parent's sheet to
    // its descendants. It is set before the card is made, so the card is laid out with the larger
    // type.
    page.setStyleSheet("QLabel{font-size: 16px;}");
    QVariantMap line = orderLine(0);
    line.insert("status", 1);
    auto *card = new OrderTableViewItemWidget(2, 0, line, {}, QVariantMap{{"status", 2}}, m_formats, &page);
    page.resize(1250, card->preferredHeight());
    card->resize(page.size());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    card->showProduced();
    // A changed label text moves its layout only when the posted layout request is handled;
    // without this the widths below could be those from before showProduced().
    QApplication::processEvents();

    auto *quote = child<QLabel>(card, "labelManuFacturePrice");
    auto *price = child<QLineEdit>(card, "lineEditFactorPrice");
    QVERIFY(quote->isVisible());
    // The text is trimmed because spaces around the caption are not part of what has to be
    // readable.
    QVERIFY2(quote->width() >= quote->fontMetrics().horizontalAdvance(quote->text().trimmed()),
             qPrintable(QString::number(quote->width())));
    QVERIFY(quote->geometry().right() < price->geometry().left());

    auto *state = child<QLabel>(card, "labelProduceStatus");
    QVERIFY(state->isVisible());
    QCOMPARE(state->text(), QString("已生产"));
    QVERIFY2(state->width() >= state->fontMetrics().horizontalAdvance(state->text()),
             qPrintable(QString::number(state->width())));
    QVERIFY2(state->geometry().right() < card->width(), qPrintable(QString::number(state->geometry().right())));
    // The tooltip repeats the state and has to change with it, so it is checked after both steps.
    QCOMPARE(state->toolTip(), QString("已生产"));
    card->showDelivered();
    QCOMPARE(state->toolTip(), QString("已发货"));
}

// Asking for the line's data starts the upload and hands out the address at once, before the
// picture is stored. Asking again must return the same address and start no second upload.
void TestOrderTableViewItemWidget::cartLineUploadsItsPictureOnce()
{
    QVariantMap line = cartLine(2, 200);
    line.insert("file", m_picture);
    OrderTableViewItemWidget *card = makeCard(0, line);
    const int uploadsBefore = m_store->completedUploads().size();
    const QVariantMap first = card->lineData().value("order").toMap();
    const QVariantMap second = card->lineData().value("order").toMap();
    // Waiting for the threads comes first so that a second upload, if one had been started, would
    // be counted as well.
    VXUploadManager::instance()->threadPool()->waitForDone();
    QTRY_COMPARE(m_store->completedUploads().size(), uploadsBefore + 1);

    const QString url = first.value("fileUrl").toString();
    // The address is built from the picture host, the user name set in initTestCase() and the
    // picture's file name at its end. The store's key is the tail of it.
    QVERIFY2(url.startsWith(m_store->baseUrl() + "/mira/Order/"), qPrintable(url));
    QVERIFY(url.endsWith("_cart.png"));
    QCOMPARE(second.value("fileUrl").toString(), url);
    const QString key = m_store->completedUploads().last().key;
    QVERIFY(url.endsWith(key));
    QFile original(m_picture);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(m_store->object(key), original.readAll());
    // shown from the cache without a download
    QVERIFY(!QImage(PhotoManager::cachePathForUrl(url)).isNull());

    QCOMPARE(first.value("count").toString(), QString("2"));
    QCOMPARE(first.value("commodity_id").toString(), QString("31"));
    QCOMPARE(first.value("commodity_type").toString(), QString("2"));
    QCOMPARE(first.value("price").toDouble(), 200.0);
    // The id of the format shown, here key 10, since the box starts at its first entry.
    QCOMPARE(first.value("tid").toInt(), 10);
    // A cart line hands its money over as "price"; an edited order line uses "offer_price"
    // instead, as chosenOptionDecidesTheDetailId() checks.
    QVERIFY(!first.contains("offer_price"));
}

void TestOrderTableViewItemWidget::failedPictureUploadIsTriedAgain()
{
    QVariantMap line = cartLine(1, 100);
    line.insert("file", m_picture);
    OrderTableViewItemWidget *card = makeCard(0, line);
    const int uploadsBefore = m_store->completedUploads().size();
    // Makes the next request to begin an upload fail, once, so the retry further down succeeds
    // without any change to the store.
    m_store->failNext(FakeObjectStore::Initiate, 1, 500);
    // The address comes back although the upload is going to fail: at this moment the card cannot
    // know it yet.
    const QString failed = card->lineData().value("order").toMap().value("fileUrl").toString();
    QVERIFY(!failed.isEmpty());
    // the failure reaches the card, which forgets the address
    QTRY_VERIFY(card->uploadedUrl().isEmpty());
    QCOMPARE(m_store->completedUploads().size(), uploadsBefore);

    // With the old address forgotten, this call begins a new upload. Had the card kept it, the
    // order would point to a picture that was never stored.
    const QString stored = card->lineData().value("order").toMap().value("fileUrl").toString();
    VXUploadManager::instance()->threadPool()->waitForDone();
    QTRY_COMPARE(m_store->completedUploads().size(), uploadsBefore + 1);
    QVERIFY(stored.endsWith(m_store->completedUploads().last().key));
    QCOMPARE(card->uploadedUrl(), stored);
}

// An order waits for the card's picture: the card says when the upload of
// the address it handed out has ended, and how.
void TestOrderTableViewItemWidget::pictureUploadTellsItsEnd_data()
{
    // Both outcomes run through the same steps; the row decides which signal must come and what
    // the card remembers afterwards.
    QTest::addColumn<bool>("fails");
    QTest::newRow("stored") << false;
    QTest::newRow("failed") << true;
}

void TestOrderTableViewItemWidget::pictureUploadTellsItsEnd()
{
    QFETCH(bool, fails);
    QVariantMap line = cartLine(1, 100);
    line.insert("file", m_picture);
    OrderTableViewItemWidget *card = makeCard(0, line);
    // Making the card uploads nothing; the first lineData() does.
    QVERIFY(!card->pictureUploading());
    // Both spies come before lineData(), which starts the upload, so that neither end can be
    // missed.
    QSignalSpy stored(card, &OrderTableViewItemWidget::pictureStored);
    QSignalSpy failed(card, &OrderTableViewItemWidget::pictureFailed);
    if (fails)
        m_store->failNext(FakeObjectStore::Initiate, 1, 500);
    const QString url = card->lineData().value("order").toMap().value("fileUrl").toString();
    QVERIFY(!url.isEmpty());
    // Still true right after the call, as the end reaches the card through the event loop, which
    // has not run yet.
    QVERIFY(card->pictureUploading());
    QSignalSpy &ended = fails ? failed : stored;
    // Runs the event loop until the signal comes, and fails the test if it stays away until the
    // timeout.
    QVERIFY(ended.wait());
    QCOMPARE(ended.first().first().toString(), url);
    QVERIFY(!card->pictureUploading());
    QCOMPARE(card->uploadedUrl(), fails ? QString() : url);
    // The two ends exclude each other: the other signal must not have been sent for the same
    // upload.
    QCOMPARE((fails ? stored : failed).size(), 0);
}

// Until something is chosen the cell merely shows the first option, 白. Choosing 红 in the pop-up
// must bring its id, 12, into the line's data.
void TestOrderTableViewItemWidget::chosenOptionDecidesTheDetailId()
{
    OrderTableViewItemWidget *card = makeCard(1, orderLine(0));
    QVERIFY(QTest::qWaitForWindowExposed(card));
    OrderTableViewItemWidget_ElementWidget *colour = card->element(0);
    QTest::mouseClick(colour->optionButton(), Qt::LeftButton);
    OptionWidgetInTableView *popup = card->optionPopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->model()->rowCount(), 3);
    const QModelIndex red = popup->model()->index(1, 0);
    // The option's text is kept in the role after Qt::UserRole, so it is read from there and not
    // from the displayed text.
    QCOMPARE(red.data(Qt::UserRole + 1).toString(), QString("红"));
    const QPoint centre = popup->table()->visualRect(red).center();
    // An item view takes its mouse events in its viewport, and visualRect() is in the viewport's
    // coordinates, so the clicks go there and not to the table. The double click is what takes the
    // option and closes the pop-up.
    QTest::mouseClick(popup->table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(popup->table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QVERIFY(popup->isHidden());
    QCOMPARE(colour->text(), QString("红"));

    const QVariantMap data = card->lineData();
    const QVariantList attrs = data.value("attr").toList();
    // 宽 was left empty and is not handed over, so the list has one entry and not two.
    QCOMPARE(attrs.size(), 1);
    QCOMPARE(attrs.at(0).toMap(), (QVariantMap{{"value", "红"}, {"fid", 1}, {"detail_id", 12}}));
    const QVariantMap order = data.value("order").toMap();
    QCOMPARE(order.value("offer_price").toDouble(), 300.0);
    QCOMPARE(order.value("commodity_id").toString(), QString("41"));
    QVERIFY(!order.contains("price"));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
}

void TestOrderTableViewItemWidget::savedAttributesOfAShortDetailListStayInside()
{
    // The saved entry names its format and attributes by text, not by id. 平开门 is index 1 in the
    // box and 门 is its attribute 3, after the two defaults and 把手.
    const QVariantMap saved{{"format_title", QVariantMap{{"name", "平开门"}}},
                            {"attrs", QVariantList{QVariantMap{{"format", QVariantMap{{"name", "门"}}},
                                                               {"value", "双开"}}}}};
    const QVariantMap orderData{{"data", QVariantList{saved}}};
    OrderTableViewItemWidget *first = makeCard(1, orderLine(0), {}, orderData);
    QCOMPARE(child<QComboBox>(first, "comboBox_orderformat")->currentText(), QString("平开门"));
    QCOMPARE(first->element(3)->text(), QString("双开"));
    // a second row has no entry in a one-entry list: the first format stays
    OrderTableViewItemWidget second(1, 1, orderLine(0), orderData, {}, m_formats);
    QCOMPARE(second.currentFormat(), 0);
    // One grid row, as for 推拉门: the saved format must not have been taken from another row's
    // entry.
    QCOMPARE(second.preferredHeight(), 260);
}

void TestOrderTableViewItemWidget::cardGoesWhileItsOptionButtonHasFocus()
{
    OrderTableViewItemWidget *card = makeCard(1, orderLine(0));
    QVERIFY(QTest::qWaitForWindowExposed(card));
    ElementPushButton *button = card->element(0)->optionButton();
    // the pop-up exists from the first press on, shown or hidden again by
    // the focus change
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(card->optionPopup());
    // A widget has keyboard focus only in the active window, and the pop-up may have taken that
    // over.
    QApplication::setActiveWindow(card);
    button->setFocus();
    QTRY_VERIFY(button->hasFocus());
    // its focus leaves as the card goes; the card must not be called half gone
    delete m_card;
    // Cleared at once, since cleanup() deletes whatever this pointer holds.
    m_card = nullptr;
}

// A card in a table makes its attribute cells only when it comes into view;
// until then its values live on, and the cells then show them as a card
// that made them at once does.
void TestOrderTableViewItemWidget::cellsMadeLaterShowWhatTheyWouldHaveShown_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("cart line") << 0;
    QTest::newRow("edited order line") << 1;
    QTest::newRow("viewed order line") << 2;
}

// Builds the same line twice, one card with its cells made at once and one that puts them off, and
// compares the two. All three types must give the same result.
void TestOrderTableViewItemWidget::cellsMadeLaterShowWhatTheyWouldHaveShown()
{
    QFETCH(int, type);
    QVariantMap line = type == 0 ? cartLine(1, 100) : orderLine(0);
    // A cart line keeps its note under "rules", an order line under "ps".
    line.insert(type == 0 ? "rules" : "ps", "宽:900;颜色:红;门:单开;加急");
    // The saved value 双开 contradicts the note's 单开 for the same attribute on purpose, to show
    // which of the two wins.
    const QVariantMap saved{{"format_title", QVariantMap{{"name", "平开门"}}},
                            {"attrs", QVariantList{QVariantMap{{"format", QVariantMap{{"name", "门"}}},
                                                               {"value", "双开"},
                                                               {"detail", QVariantMap{{"text", "双开"}}}}}}};
    const QVariantMap orderData{{"data", QVariantList{saved}}};
    OrderTableViewItemWidget *now = makeCard(type, line, QVariantMap{{"status", 1}}, orderData);
    QVERIFY(now->cellsMade());

    OrderTableViewItemWidget later(type, 0, line, orderData, QVariantMap{{"status", 1}}, m_formats);
    // Has to come before the card is shown, or the cells would already be there. Being shown is
    // not enough to make them in this mode.
    later.setCellsWhenInView();
    later.resize(1800, later.preferredHeight());
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QVERIFY(!later.cellsMade());
    QVERIFY(later.findChildren<OrderTableViewItemWidget_ElementWidget *>().isEmpty());
    // The height follows from the number of attributes, so a table can size its rows before any
    // cell exists.
    QCOMPARE(later.preferredHeight(), now->preferredHeight());
    QCOMPARE(later.currentFormat(), now->currentFormat());
    // what the order sends does not wait for the cells
    const QVariantMap sent = later.lineData();
    QCOMPARE(sent, now->lineData());
    // Collecting the data must work from the stored values and not make the cells as a side
    // effect.
    QVERIFY(!later.cellsMade());
    // the note's pairs win over the saved value
    QCOMPARE(sent.value("attr").toList(),
             (QVariantList{QVariantMap{{"value", "红"}, {"fid", 1}, {"detail_id", 12}},
                           QVariantMap{{"value", "900"}, {"fid", 2}}, QVariantMap{{"value", "单开"}, {"fid", 22}}}));

    later.makeCells();
    QVERIFY(later.cellsMade());
    const int cells = m_formats.at(now->currentFormat()).attributes.size();
    QCOMPARE(later.findChildren<OrderTableViewItemWidget_ElementWidget *>().size(), cells);
    // The cells are compared one by one, by position and content. Attribute 2, for example,
    // belongs in row 0, column 3.
    for (int k = 0; k < cells; ++k) {
        OrderTableViewItemWidget_ElementWidget *made = later.element(k);
        OrderTableViewItemWidget_ElementWidget *shown = now->element(k);
        QVERIFY(made);
        QCOMPARE(made->index(), k);
        QCOMPARE(later.grid()->indexWidget(later.gridModel()->index(k % 2, 2 * (k / 2) + 1)), made);
        QCOMPARE(made->text(), shown->text());
        QCOMPARE(made->option().image, shown->option().image);
        QCOMPARE(made->option().text, shown->option().text);
        QCOMPARE(made->option().fid, shown->option().fid);
        QCOMPARE(made->option().id, shown->option().id);
        QCOMPARE(made->textField()->isEnabled(), shown->textField()->isEnabled());
        QCOMPARE(made->textField()->placeholderText(), shown->textField()->placeholderText());
        // The two cards have buttons of their own, so the pointers differ; the negation compares
        // whether both have one or both have none.
        QCOMPARE(!made->optionButton(), !shown->optionButton());
        if (made->optionButton())
            QCOMPARE(made->optionButton()->isEnabled(), shown->optionButton()->isEnabled());
        QCOMPARE(!made->pictureLabel(), !shown->pictureLabel());
        if (made->pictureLabel())
            QCOMPARE(made->pictureLabel()->isVisible(), shown->pictureLabel()->isVisible());
    }
    QCOMPARE(later.lineData(), now->lineData());

    // made cells are heard: a typed width goes into the line
    later.element(1)->setText("1200");
    QCOMPARE(later.formats().at(later.currentFormat()).attributes.at(1).value, QString("1200"));
}

// One picture higher than wide and one wider than high, with ratios of 1/3 and 3, so that
// stretching in either direction is caught.
void TestOrderTableViewItemWidget::optionPictureKeepsItsShape_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::newRow("portrait") << QSize(30, 90);
    QTest::newRow("wide") << QSize(120, 40);
}

// An option's picture beside its field is shown in its own shape.
void TestOrderTableViewItemWidget::optionPictureKeepsItsShape()
{
    QFETCH(QSize, picture);
    const QString path = VomixTest::TestEnvironment::dataDir() + "/option-shape.png";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(VomixTest::encodedPicture(picture.width(), picture.height(), Qt::magenta));
    // Closing writes out what is still buffered, so that setPicture() reads a complete file.
    file.close();
    OrderTableViewItemWidget_ElementWidget element(1, true, 0);
    element.resize(200, 50);
    element.setPicture(path);
    // The picture's label is recognised by holding a pixmap, as no object name is relied on here.
    QLabel *shown = nullptr;
    for (QLabel *label : element.findChildren<QLabel *>())
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            shown = label;
    QVERIFY(shown);
    const QSize size = shown->pixmap(Qt::ReturnByValue).size();
    const double own = double(picture.width()) / picture.height();
    // Sizes are whole pixels, so the ratio may be slightly off and 10 percent is allowed. A 30x90
    // picture scaled to a height of 40 would be 13.3 wide; rounded to 13 its ratio is 0.325
    // against 0.333, about 2.5 percent off.
    QVERIFY2(qAbs(double(size.width()) / size.height() / own - 1.0) < 0.1,
             qPrintable(QString("shown %1x%2").arg(size.width()).arg(size.height())));
    // The pixmap must also fit into its label, otherwise part of the picture would be cut off
    // although its shape is right.
    QVERIFY(size.width() <= shown->width() && size.height() <= shown->height());
}

VOMIX_TEST_MAIN(TestOrderTableViewItemWidget)
#include "tst_ordertableviewitemwidget.moc"
