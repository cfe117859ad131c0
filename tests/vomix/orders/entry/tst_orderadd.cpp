/*
 * Types into the OrderAdd form and compares fields, signals, the OrderData line and the requests
 * sent. The helpers find inputs by object name and enter text by key events, so the form
 * recalculates as it does for a user. What the confirm button does depends on the preparation:
 * with no line set it puts a new one into the cart, after setOrderData it writes the line and
 * hands it back, and with mode "save" as well it asks the server first. The overlap choice is a
 * stored setting, so init restores it before a test.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "mycompleter.h"
#include "orderadd.h"
#include "ordercart.h"
#include "ordercartview.h"
#include "orderdata.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "xlineedit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// Lets the pointer travel in a QVariant, which is how QSignalSpy stores signal arguments and how
// the save test reads the line back.
Q_DECLARE_METATYPE(OrderData *)

// The order line form against the fake maker service: area and amount
// while typing, loading a line, the size save and a new line for the cart.
class TestOrderAdd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void areaAndAmount_data();
    void areaAndAmount();
    void leafCountSetsOverlapCount();
    void typedAreaIsReplaced();
    void fractionalSizeLoadsAsItIs();
    void overlapBoxStoresTheSetting();
    void coloursBecomeTheColourCompleter();
    void coloursOfTheProductBeforeFillNothing();
    void saveModeWritesTheLineOnlyOnYes_data();
    void saveModeWritesTheLineOnlyOnYes();
    void saveAnsweredAfterTheLineIsGoneWritesNothing();
    void editWithoutModeHandsTheLineBack();
    void newLineLandsInTheCart();

private:
    static QLineEdit *field(OrderAdd &form, const char *name);
    static void type(OrderAdd &form, const char *name, const QString &text);
    // Fills a line that agrees with itself: 2000 x 1000 mm is the area 2.00. The save test relies
    // on the ids, on the money of 100 and on the note coming back unchanged.
    static void loadedLine(OrderData &line);

    FakeMakerService m_service;
};

void TestOrderAdd::initTestCase()
{
    qRegisterMetaType<OrderData *>();
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("add1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestOrderAdd::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("load_all_colors"), FakeMakerService::json("[]"));
    // overlapBoxStoresTheSetting leaves this at false, and a form made then would hide the overlap
    // fields the other tests type into.
    VSetting().setValue(QStringLiteral("overlap"), true);
}

QLineEdit *TestOrderAdd::field(OrderAdd &form, const char *name)
{
    // The name has to be the object name of a line edit in the form: a name that is not found
    // gives null, and the callers use the pointer at once.
    return form.findChild<QLineEdit *>(QLatin1String(name));
}

void TestOrderAdd::type(OrderAdd &form, const char *name, const QString &text)
{
    QLineEdit *edit = field(form, name);
    // Select and Backspace empty the field by key as well, so the form also passes through the
    // empty value before the new text. With an empty text this is a plain clear.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // key clicks for every character: QTest::keyClicks takes ASCII only
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TestOrderAdd::loadedLine(OrderData &line)
{
    line.id = QStringLiteral("31");
    line.group_id = QStringLiteral("7");
    line.photo_id = QStringLiteral("55");
    line.product_name = QStringLiteral("平开门");
    line.color = QStringLiteral("白");
    line.position = QStringLiteral("客厅");
    line.price = QStringLiteral("100");
    line.height = QStringLiteral("2000");
    line.width = QStringLiteral("1000");
    line.count = QStringLiteral("2");
    line.overlap_width = QStringLiteral("0");
    line.overlap_count = QStringLiteral("0");
    line.area = QStringLiteral("2.00");
    line.money_final = QStringLiteral("100");
    line.user_note = QStringLiteral("原来");
}

void TestOrderAdd::areaAndAmount_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("overlapWidth");
    QTest::addColumn<QString>("overlapCount");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QVariantMap>("priceAdd");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("money");

    // With punit 0 the money is product price plus the add-ons per 平方, times the area. An add-on
    // per 个 is added once and does not grow with the area. With punit 1 the product price is taken
    // as it is.
    QVariantMap perSquare { { "punit", "0" }, { "productprice", "300" },
                            { "pricemap", QVariantMap { { "a", QStringLiteral("20元/平方") } } } };
    QVariantMap withPiece = perSquare;
    withPiece.insert(QStringLiteral("pricemap"),
                     QVariantMap { { "a", QStringLiteral("20元/平方") }, { "b", QStringLiteral("15元/个") } });
    QVariantMap emptyProductPrice { { "punit", "1" }, { "productprice", "" } };
    QVariantMap zeroProductPrice { { "punit", "1" }, { "productprice", "0" } };

    // Sizes are in millimetres, area in square metres: 2000 x 1500 gives 3.00. Without a price of
    // either kind the money reads 0.00.
    QTest::newRow("no overlap") << "2000" << "1500" << "0" << "0" << "" << QVariantMap() << "3.00" << "0.00";
    // The overlap widens the piece before the area is taken: 1500 + 80 x 2 = 1660, and 2 m x 1.66
    // m = 3.32.
    QTest::newRow("overlap 80 x 2") << "2000" << "1500" << "80" << "2" << "" << QVariantMap() << "3.32" << "0.00";
    // A typed price is the amount for the line and is not multiplied by the area.
    QTest::newRow("price without add-on") << "2000" << "1500" << "0" << "0" << "450" << QVariantMap() << "3.00"
                                          << "450.00";
    // (300 + 20) x 2.5 = 800. The typed 450 plays no part once a product price is there. The next
    // row adds the 15 per 个 to make 815.
    QTest::newRow("per square metre") << "2000" << "1250" << "0" << "0" << "450" << perSquare << "2.50" << "800.00";
    QTest::newRow("fixed surcharge") << "2000" << "1250" << "0" << "0" << "450" << withPiece << "2.50" << "815.00";
    // An empty product price means there is none, so the typed 450 counts. A "0" in the next row
    // is a price in its own right and gives 0.00.
    QTest::newRow("empty product price") << "2000" << "1250" << "0" << "0" << "450" << emptyProductPrice << "2.50"
                                         << "450.00";
    QTest::newRow("zero product price") << "2000" << "1250" << "0" << "0" << "450" << zeroProductPrice << "2.50"
                                        << "0.00";
    // per square metre, rounded once from the exact product: a double gave 150.07
    const QVariantMap exactPerSquare { { "punit", "0" }, { "productprice", "100.05" } };
    QTest::newRow("100.05 x 1.5") << "1500" << "1000" << "0" << "0" << "" << exactPerSquare << "1.50" << "150.08";
    // the money follows the area before it is shown with two places
    QTest::newRow("unrounded area") << "1999" << "1001" << "0" << "0" << "" << perSquare << "2.00" << "640.32";
    const QVariantMap withCents { { "punit", "1" }, { "productprice", "12345.65" },
                                  { "pricemap", QVariantMap { { "a", QStringLiteral("0.50元/个") } } } };
    // A price by the piece leaves the area of 2.50 out: 12345.65 + 0.50 = 12346.15, with the cents
    // intact.
    QTest::newRow("12,345.65 + 0.50") << "2000" << "1250" << "0" << "0" << "" << withCents << "2.50" << "12346.15";
    const QVariantMap millions { { "punit", "1" }, { "productprice", "10000000.01" } };
    QTest::newRow("10,000,000.01") << "2000" << "1250" << "0" << "0" << "" << millions << "2.50" << "10000000.01";
}

void TestOrderAdd::areaAndAmount()
{
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, overlapWidth);
    QFETCH(QString, overlapCount);
    QFETCH(QString, price);
    QFETCH(QVariantMap, priceAdd);
    QFETCH(QString, area);
    QFETCH(QString, money);

    OrderAdd form;
    form.setPriceAdd(priceAdd);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The overlap fields come first, so the size typed after them is already calculated with the
    // overlap. The price is typed last, and whether it counts depends on the product price set
    // above.
    type(form, "lnOverlapWidth", overlapWidth);
    type(form, "lnOverlapCount", overlapCount);
    type(form, "lnHeight", height);
    type(form, "lnWidth", width);
    type(form, "lnPrice", price);
    QCOMPARE(field(form, "lnArea")->text(), area);
    QCOMPARE(field(form, "lnMoney")->text(), money);
}

void TestOrderAdd::leafCountSetsOverlapCount()
{
    OrderAdd form;
    form.show();
    type(form, "lnOverlapCount", QStringLiteral("1"));
    // Four leaves overlap in three places, so the count less one replaces the 1 typed before. A
    // count of 0 or a text that is no number leaves the 3 alone, and so does the empty field that
    // type() passes through.
    type(form, "lnCount", QStringLiteral("4"));
    QCOMPARE(field(form, "lnOverlapCount")->text(), QStringLiteral("3"));
    type(form, "lnCount", QStringLiteral("0"));
    QCOMPARE(field(form, "lnOverlapCount")->text(), QStringLiteral("3"));
    type(form, "lnCount", QStringLiteral("x"));
    QCOMPARE(field(form, "lnOverlapCount")->text(), QStringLiteral("3"));
}

void TestOrderAdd::typedAreaIsReplaced()
{
    OrderAdd form;
    form.show();
    type(form, "lnHeight", QStringLiteral("2000"));
    type(form, "lnWidth", QStringLiteral("1500"));
    // The area is a result, not an input: the added 9 triggers the calculation, which puts 3.00
    // back.
    QTest::keyClicks(field(form, "lnArea"), QStringLiteral("9"));
    QCOMPARE(field(form, "lnArea")->text(), QStringLiteral("3.00"));
}

void TestOrderAdd::fractionalSizeLoadsAsItIs()
{
    OrderData line;
    loadedLine(line);
    // 1200.5 x 1000 mm is 1.2005 square metres, shown as 1.20. The line itself still says 2.00, so
    // the area is worked out on loading and not copied from the line.
    line.height = QStringLiteral("1200.5");
    line.width = QStringLiteral("1000");
    line.count = QStringLiteral("0");
    OrderAdd form;
    form.setOrderData(&line);
    QCOMPARE(field(form, "lnHeight")->text(), QStringLiteral("1200.5"));
    QCOMPARE(field(form, "lnWidth")->text(), QStringLiteral("1000"));
    QCOMPARE(field(form, "lnArea")->text(), QStringLiteral("1.20"));
    // zero still loads as an empty field
    QCOMPARE(field(form, "lnCount")->text(), QString());
    QVERIFY(form.isEditing());
}

void TestOrderAdd::overlapBoxStoresTheSetting()
{
    OrderAdd form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    type(form, "lnHeight", QStringLiteral("2000"));
    type(form, "lnWidth", QStringLiteral("1500"));
    type(form, "lnOverlapWidth", QStringLiteral("80"));
    type(form, "lnOverlapCount", QStringLiteral("2"));
    QCOMPARE(field(form, "lnArea")->text(), QStringLiteral("3.32"));
    auto *box = form.findChild<QCheckBox *>(QStringLiteral("checkBox"));
    QVERIFY(box->isChecked());
    // Clicks near the left edge, on the box mark. A check box reacts on its mark and label alone,
    // and the middle of a wide widget may lie outside both.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QVERIFY(!box->isChecked());
    // Switching off sets both fields to 0 as well as hiding them, and that is what brings the area
    // from 3.32 back to 3.00.
    QCOMPARE(field(form, "lnOverlapWidth")->text(), QStringLiteral("0"));
    QCOMPARE(field(form, "lnOverlapCount")->text(), QStringLiteral("0"));
    QVERIFY(!field(form, "lnOverlapWidth")->isVisible());
    QCOMPARE(field(form, "lnArea")->text(), QStringLiteral("3.00"));
    QCOMPARE(VSetting().value(QStringLiteral("overlap")).toBool(), false);

    // A second form reads the stored setting when it is made, so it starts with the box off and
    // the fields hidden.
    OrderAdd next;
    next.show();
    QVERIFY(!next.findChild<QCheckBox *>(QStringLiteral("checkBox"))->isChecked());
    QVERIFY(!field(next, "lnOverlapCount")->isVisible());
}

void TestOrderAdd::coloursBecomeTheColourCompleter()
{
    m_service.onCommand(QStringLiteral("load_all_colors"),
                        FakeMakerService::json(QStringLiteral("[{\"name\":\"香槟金\"},{\"name\":\"白\"}]").toUtf8()));
    OrderData line;
    loadedLine(line);
    OrderAdd form;
    // The product has to be set before the colours are asked for: its photo_id 55 is the pid in
    // the request.
    form.setOrderData(&line);
    form.loadAllColors();
    auto *colour = form.findChild<XLineEdit *>(QStringLiteral("lnColour"));
    QTRY_VERIFY(colour->completer());
    QCOMPARE(colour->completer()->words(), QStringList({ QStringLiteral("香槟金"), QStringLiteral("白") }));
    QTRY_VERIFY(!QApplication::overrideCursor());
    const FakeMakerService::Request request = m_service.requests().first();
    QCOMPARE(request.path, QStringLiteral("/order"));
    QCOMPARE(request.rawTarget, QByteArray("/order?&cmd=load_all_colors&pid=55"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=add1"));
}

// The form shows another product before the colours of the first arrive:
// the completer keeps the colours of the product shown.
void TestOrderAdd::coloursOfTheProductBeforeFillNothing()
{
    // Just the answer for the first product is held, so the colours of 56 arrive first and those
    // of 55 come late.
    m_service.onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_all_colors"))
            return false;
        const bool first = request.queryValue(QStringLiteral("pid")) == QLatin1String("55");
        reply = FakeMakerService::json(first ? QStringLiteral("[{\"name\":\"旧色\"}]").toUtf8()
                                             : QStringLiteral("[{\"name\":\"新色\"}]").toUtf8());
        reply.held = first;
        return true;
    });
    OrderData line;
    loadedLine(line);
    OrderData other;
    loadedLine(other);
    other.photo_id = QStringLiteral("56");
    OrderAdd form;
    form.setOrderData(&line);
    form.loadAllColors();
    QVERIFY(m_service.waitForHeld(1));
    form.setOrderData(&other);
    form.loadAllColors();
    auto *colour = form.findChild<XLineEdit *>(QStringLiteral("lnColour"));
    QTRY_VERIFY(colour->completer());
    QCOMPARE(colour->completer()->words(), QStringList{ QStringLiteral("新色") });
    // Returns when the late answer has been handled; the check after it then shows that 旧色 did not
    // replace the list.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("pid=55"), VNetwork::getInstance(QStringLiteral("order"))));
    QVERIFY(colour->completer());
    QCOMPARE(colour->completer()->words(), QStringList{ QStringLiteral("新色") });
}

void TestOrderAdd::saveModeWritesTheLineOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("refused") << QByteArray("no");
}

void TestOrderAdd::saveModeWritesTheLineOnlyOnYes()
{
    QFETCH(QByteArray, answer);
    const bool accepted = answer == "yes";
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    // Held so that the state during the save can be looked at: button off, line still with its old
    // height.
    reply.held = true;
    m_service.onCommand(QStringLiteral("update_order_size"), reply);

    OrderData line;
    loadedLine(line);
    OrderAdd form;
    // as the order line widget drives it
    form.setOrderData(&line);
    form.setMode(QStringLiteral("save"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *confirm = form.findChild<Button *>(QStringLiteral("btnAddOrder"));
    QCOMPARE(confirm->text(), QStringLiteral("保存尺寸"));
    type(form, "lnHeight", QStringLiteral("2400"));
    type(form, "lnPrice", QStringLiteral("150"));
    // sUpdataOrder has two overloads; this one, used in save mode, also carries the change in
    // money.
    QSignalSpy saved(&form, qOverload<OrderData *, double>(&OrderAdd::sUpdataOrder));

    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    // a second press while the save runs sends nothing
    QVERIFY(!confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(line.height, QStringLiteral("2000"));

    const FakeMakerService::Request request = m_service.heldRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.rawTarget, QByteArray("/order?&cmd=update_order_size&id=31&group_id=7"));
    bool ok = false;
    const QVariantMap sent = parse(request.formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    // Area and money come from the new input: 2.4 m x 1 m = 2.40, price 150.00. The overlap width
    // is empty because a 0 loads as an empty field, and the overlap count is 1 because the count
    // of 2 gives 2 - 1. Note, colour, position and product name go along as loaded.
    const QVariantMap expected { { "height", "2400" },         { "width", "1000" },      { "count", "2" },
                                 { "color", "白" },             { "position", "客厅" },   { "price", "150" },
                                 { "area", "2.40" },            { "money_final", "150.00" },
                                 { "overlap_width", "" },       { "overlap_count", "1" }, { "user_note", "原来" },
                                 { "product_name", "平开门" } };
    QCOMPARE(sent, expected);

    DialogAnswerer answerer;
    // A dialog is expected for the refusal alone, so an answer is prepared just for that case.
    if (!accepted)
        answerer.acceptNext();
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("update_order_size"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    // After this round trip a request from the second press would have been logged, so a size of 1
    // shows that none was sent.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requests().size(), 1);
    QVERIFY(confirm->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    if (accepted) {
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().at(0).value<OrderData *>(), &line);
        // New money less old: 150 - 100 = 50. The old amount has to be read before the line is
        // overwritten.
        QCOMPARE(saved.first().at(1).toDouble(), 50.0);
        QCOMPARE(line.height, QStringLiteral("2400"));
        QCOMPARE(line.money_final, QStringLiteral("150.00"));
        QCOMPARE(line.area, QStringLiteral("2.40"));
        QVERIFY(!form.isVisible());
    } else {
        // On a refusal the line keeps its loaded values and the form stays open with what was
        // typed.
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("保存出错:no")));
        QVERIFY(saved.isEmpty());
        QCOMPARE(line.height, QStringLiteral("2000"));
        QCOMPARE(line.price, QStringLiteral("100"));
        QCOMPARE(line.money_final, QStringLiteral("100"));
        QVERIFY(form.isVisible());
    }
}

void TestOrderAdd::saveAnsweredAfterTheLineIsGoneWritesNothing()
{
    FakeMakerService::Reply reply = FakeMakerService::yes();
    reply.held = true;
    m_service.onCommand(QStringLiteral("update_order_size"), reply);

    // On the heap, so the test can delete it at a chosen moment while the form still shows it.
    auto *line = new OrderData;
    loadedLine(*line);
    OrderAdd form;
    form.setOrderData(line);
    form.setMode(QStringLiteral("save"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    type(form, "lnHeight", QStringLiteral("2400"));
    QSignalSpy saved(&form, qOverload<OrderData *, double>(&OrderAdd::sUpdataOrder));
    auto *confirm = form.findChild<Button *>(QStringLiteral("btnAddOrder"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));

    // its owner lets the line go while the save is on its way
    delete line;
    // The form notices the deletion and gives null from here on. A pointer kept as it was would
    // have the answer write into freed memory.
    QCOMPARE(form.orderData(), static_cast<OrderData *>(nullptr));
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("update_order_size"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    // Even a yes has nothing to write to now: no signal is sent and the form stays open, but
    // button and cursor have to return to normal.
    QVERIFY(saved.isEmpty());
    QVERIFY(confirm->isEnabled());
    QVERIFY(form.isVisible());
    QVERIFY(!QApplication::overrideCursor());

    // nor does a press send anything for it now
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    // The 1 is the save sent before the deletion. The press without a line added none and did not
    // leave the button disabled.
    QCOMPARE(m_service.requestCount(QStringLiteral("update_order_size")), 1);
    QVERIFY(confirm->isEnabled());
}

void TestOrderAdd::editWithoutModeHandsTheLineBack()
{
    OrderData line;
    loadedLine(line);
    OrderAdd form;
    form.setOrderData(&line);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.findChild<Button *>(QStringLiteral("btnAddOrder"))->text(), QStringLiteral("保存"));
    type(form, "lnColour", QStringLiteral("黑"));
    // The overload without an amount: with no mode set, the form writes the line itself, reports
    // it and closes, and the server is not asked.
    QSignalSpy updated(&form, qOverload<OrderData *>(&OrderAdd::sUpdataOrder));
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("btnAddOrder")), Qt::LeftButton);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(line.color, QStringLiteral("黑"));
    QVERIFY(!form.isVisible());
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
}

void TestOrderAdd::newLineLandsInTheCart()
{
    // The cart is expected to belong to top and not to the form's direct parent, so the widget in
    // between is needed to tell the two apart.
    QWidget top;
    QWidget middle(&top);
    auto *form = new OrderAdd(&middle);
    form->show();
    type(*form, "lnColour", QStringLiteral("灰"));
    type(*form, "lnHeight", QStringLiteral("2000"));
    type(*form, "lnWidth", QStringLiteral("1500"));
    type(*form, "lnPrice", QStringLiteral("450"));
    QSignalSpy added(form, &OrderAdd::sAddOrder);
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnAddOrder")), Qt::LeftButton);
    QCOMPARE(added.size(), 1);
    QVERIFY(!form->isVisible());

    // The cart is shared by name within the process. Its count of one line holds because no other
    // test here adds to it.
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"));
    QVERIFY(cart);
    QCOMPARE(form->cart(), cart);
    QCOMPARE(cart->parentWidget(), &top);
    QCOMPARE(cart->view()->orders().size(), 1);
    OrderData *line = cart->view()->orders().first();
    QCOMPARE(line->color, QStringLiteral("灰"));
    QCOMPARE(line->area, QStringLiteral("3.00"));
    // The typed 450 is the amount for the line, whatever the area of 3.00. The first line in the
    // cart gets the number 1.
    QCOMPARE(line->money_final, QStringLiteral("450.00"));
    QCOMPARE(line->cart_no, 1);
    // The line was created by the form, and the test disposes of it here once the values have been
    // compared.
    delete line;
}

// As the class carries Q_OBJECT and stands in a .cpp file, its moc output is included below it.
VOMIX_TEST_MAIN(TestOrderAdd)
#include "tst_orderadd.moc"
