/*
 * Feeds hand-made maps and parsed JSON to FactoryOrderGroup::read() and FactorySubOrder::read(),
 * then compares the resulting fields as exact texts. Amounts are tested by two routes: read()
 * takes the raw values from the map and works out the rest to pay itself, while leftMoneyText()
 * starts from two texts. Both records are also read twice, because a record is reused and the
 * second map must not leave values of the first behind. Lists that do not belong to the list reply
 * have to come through read() untouched.
 */
#include "testmain.h"

#include "factoryordergroup.h"
#include "factorysuborder.h"

#include <QJsonDocument>

// The factory's order-group and sub-order records as read from the server's
// list elements: amounts to one decimal, statuses in the factory's words,
// missing keys empty.
class TestFactoryRecords : public QObject
{
    Q_OBJECT

private slots:
    void groupStatusInFactoryWords_data();
    void groupStatusInFactoryWords();
    void groupAmounts_data();
    void groupAmounts();
    void groupTextsAndMissingKeys();
    void leftMoneyFromTexts_data();
    void leftMoneyFromTexts();
    void subOrderReadKeepsLists();
};

// Three rows get a new wording and one keeps its text. "已确认" becomes "已签字", for instance, while
// "已发货" reads the same on both sides.
void TestFactoryRecords::groupStatusInFactoryWords_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ordered") << QStringLiteral("已定货") << QStringLiteral("新订单");
    QTest::newRow("returned") << QStringLiteral("已回传") << QStringLiteral("未签字");
    QTest::newRow("confirmed") << QStringLiteral("已确认") << QStringLiteral("已签字");
    QTest::newRow("producing") << QStringLiteral("已开始生产") << QStringLiteral("正在生产");
    QTest::newRow("shipped") << QStringLiteral("已发货") << QStringLiteral("已发货");
    // The status is matched as a whole and is not trimmed. With a blank at its end "已确认 " is no
    // known status, so it is shown as it came, blank included, and not as "已签字".
    QTest::newRow("trailing blank") << QStringLiteral("已确认 ") << QStringLiteral("已确认 ");
    QTest::newRow("empty") << QString() << QString();
}

void TestFactoryRecords::groupStatusInFactoryWords()
{
    QFETCH(QString, server);
    QFETCH(QString, shown);
    FactoryOrderGroup group;
    // The map holds the status alone. The other keys are missing here, which read() must accept.
    group.read({ { QStringLiteral("status"), server } });
    QCOMPARE(group.status, shown);
}

// The inputs are QVariant so that a row can hand over a text, a double or, with an invalid
// QVariant, no key at all. The three results are texts because the record stores its amounts that
// way.
void TestFactoryRecords::groupAmounts_data()
{
    QTest::addColumn<QVariant>("money");
    QTest::addColumn<QVariant>("payMoney");
    QTest::addColumn<QString>("moneyText");
    QTest::addColumn<QString>("payText");
    QTest::addColumn<QString>("leftText");
    QTest::newRow("whole") << QVariant(QStringLiteral("1200")) << QVariant(QStringLiteral("0"))
                           << "1200.0" << "0.0" << "1200.0";
    // the record keeps the cents; only the difference is a shown tenth
    QTest::newRow("cents kept") << QVariant(QStringLiteral("99.94")) << QVariant(QStringLiteral("0.04"))
                                << "99.94" << "0.04" << "99.9";
    // The difference is 1234567.80, shown as 1234567.8. Seven digits before the point also catch a
    // general number format with six significant digits, which would turn the amount into
    // 1.23457e+06.
    QTest::newRow("millions keep cents") << QVariant(QStringLiteral("1234567.85")) << QVariant(QStringLiteral("0.05"))
                                         << "1234567.85" << "0.05" << "1234567.8";
    // Too much paid gives a negative rest, 100 - 150 = -50.0. It is not cut off at zero.
    QTest::newRow("overpaid") << QVariant(QStringLiteral("100")) << QVariant(QStringLiteral("150"))
                              << "100.0" << "150.0" << "-50.0";
    // Invalid values make groupAmounts() leave both keys out of the map. Each missing amount then
    // counts as 0, and so does the difference.
    QTest::newRow("missing") << QVariant() << QVariant() << "0.0" << "0.0" << "0.0";
    // an amount that is no amount is none, and so is what is left to pay;
    // one left out is 0
    QTest::newRow("no number") << QVariant(QStringLiteral("abc")) << QVariant(QStringLiteral("20"))
                               << "" << "20.0" << "";
    // A thousands separator or a unit makes the whole text no number. The digits in front are not
    // picked out, so the result is neither 1 nor 1200 but the empty text.
    QTest::newRow("1,200元") << QVariant(QStringLiteral("1,200元")) << QVariant(QStringLiteral("20"))
                            << "" << "20.0" << "";
    // One unreadable side is enough to leave the rest empty. The total still shows as 100.0, since
    // each amount is judged by itself.
    QTest::newRow("paid no number") << QVariant(QStringLiteral("100")) << QVariant(QStringLiteral("abc"))
                                    << "100.0" << "" << "";
    // An empty value is treated like a missing key and not like "abc": it counts as 0, so the rest
    // is 0 - 20 = -20.0 and not empty.
    QTest::newRow("empty: left out") << QVariant(QString()) << QVariant(QStringLiteral("20"))
                                     << "0.0" << "20.0" << "-20.0";
    QTest::newRow("empty paid: left out") << QVariant(QStringLiteral("100")) << QVariant(QStringLiteral(""))
                                          << "100.0" << "0.0" << "100.0";
    // JSON numbers from a parsed reply: no double noise in the tenths.
    QTest::newRow("json numbers") << QVariant(0.1 + 0.2 + 1000) << QVariant(999.95)
                                  << "1000.3" << "999.95" << "0.4";
    // The difference of the raw amounts is rounded once, not the difference
    // of the rounded texts (1000.0 - 999.9 would give 0.1).
    QTest::newRow("raw difference") << QVariant(QStringLiteral("1000.04")) << QVariant(QStringLiteral("999.94"))
                                    << "1000.04" << "999.94" << "0.1";
    // 10.04 - 0.05 is 9.99, which rounds to 10.0. Rounding both amounts first would give 10.0 -
    // 0.1 = 9.9.
    QTest::newRow("rounded once") << QVariant(QStringLiteral("10.04")) << QVariant(QStringLiteral("0.05"))
                                  << "10.04" << "0.05" << "10.0";
}

void TestFactoryRecords::groupAmounts()
{
    QFETCH(QVariant, money);
    QFETCH(QVariant, payMoney);
    QFETCH(QString, moneyText);
    QFETCH(QString, payText);
    QFETCH(QString, leftText);
    QVariantMap map;
    // An invalid value is not inserted, so read() meets a missing key and not a key with an
    // invalid value.
    if (money.isValid())
        map.insert(QStringLiteral("money"), money);
    if (payMoney.isValid())
        map.insert(QStringLiteral("pay_money"), payMoney);
    FactoryOrderGroup group;
    group.read(map);
    QCOMPARE(group.money, moneyText);
    QCOMPARE(group.pay_money, payText);
    // The map never carries this amount, so read() must have worked it out from the other two.
    QCOMPARE(group.left_money, leftText);
}

void TestFactoryRecords::groupTextsAndMissingKeys()
{
    // The id is a JSON number while the other plain values are texts, and the status is still in
    // the server's words. The price_photos entry is there to be ignored.
    const QByteArray json = R"({"id":17,"customer_id":"4","customer_name":"南岭家居","buyer_name":"林","buyer_addr":"河畔路 3 号",
        "buyer_phone":"13800000000","create_time":"2017-05-23 14:20:05","group_code":"NL-170523-1",
        "delivery_company":"顺丰","delivery_phone":"95338","delivery_number":"SF1","delivery_note":"轻放",
        "delivery_time":"2017-06-01 00:00:00","update_type":"1","note":"加急","finance_pass":"0",
        "finish_time":"2017-06-10 00:00:00","status":"已确认","price_photos":[{"id":"1"}]})";
    FactoryOrderGroup group;
    QVERIFY(group.price_photos.isEmpty());
    group.read(QJsonDocument::fromJson(json).toVariant().toMap());
    // The number 17 has to come out as "17", with no decimal part.
    QCOMPARE(group.id, QStringLiteral("17"));
    QCOMPARE(group.customer_id, QStringLiteral("4"));
    QCOMPARE(group.customer_name, QStringLiteral("南岭家居"));
    QCOMPARE(group.buyer_name, QStringLiteral("林"));
    QCOMPARE(group.buyer_addr, QStringLiteral("河畔路 3 号"));
    QCOMPARE(group.buyer_phone, QStringLiteral("13800000000"));
    QCOMPARE(group.create_time, QStringLiteral("2017-05-23 14:20:05"));
    QCOMPARE(group.group_code, QStringLiteral("NL-170523-1"));
    QCOMPARE(group.delivery_company, QStringLiteral("顺丰"));
    QCOMPARE(group.delivery_phone, QStringLiteral("95338"));
    QCOMPARE(group.delivery_number, QStringLiteral("SF1"));
    QCOMPARE(group.delivery_note, QStringLiteral("轻放"));
    QCOMPARE(group.delivery_time, QStringLiteral("2017-06-01 00:00:00"));
    QCOMPARE(group.update_type, QStringLiteral("1"));
    QCOMPARE(group.note, QStringLiteral("加急"));
    QCOMPARE(group.finance_pass, QStringLiteral("0"));
    QCOMPARE(group.finish_time, QStringLiteral("2017-06-10 00:00:00"));
    // The server's "已确认" has passed through the same translation that groupStatusInFactoryWords()
    // tests.
    QCOMPARE(group.status, QStringLiteral("已签字"));
    // The price photos come only from the detail reply.
    QVERIFY(group.price_photos.isEmpty());

    // A second read replaces every text, also with empty ones.
    group.read({ { QStringLiteral("id"), QStringLiteral("18") } });
    QCOMPARE(group.id, QStringLiteral("18"));
    QVERIFY(group.customer_name.isEmpty());
    QVERIFY(group.finish_time.isEmpty());
    QVERIFY(group.status.isEmpty());
    // An amount does not go empty with the other fields. A missing one counts as 0 and is shown as
    // "0.0".
    QCOMPARE(group.money, QStringLiteral("0.0"));
}

// These rows call leftMoneyText() directly with texts, as a caller would that has no map at hand.
void TestFactoryRecords::leftMoneyFromTexts_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("pay");
    QTest::addColumn<QString>("left");
    // The paid text may come without a decimal. "500" is read as a number, and the result still
    // gets its one decimal.
    QTest::newRow("half paid") << "1000.0" << "500" << "500.0";
    QTest::newRow("overpaid") << "100.0" << "150.0" << "-50.0";
    // In doubles 0.3 - 0.1 is slightly less than 0.2, so the result must be rounded to a tenth
    // before it is shown.
    QTest::newRow("cents") << "0.3" << "0.1" << "0.2";
    // the record holds none as the empty text
    QTest::newRow("no number") << "" << "x" << "";
    // An empty text means no amount here, not 0. In read() a missing key has already become "0.0",
    // so the two cases stay apart.
    QTest::newRow("no sum") << "" << "500" << "";
    QTest::newRow("paid no amount") << "1000.0" << "1,200元" << "";
}

void TestFactoryRecords::leftMoneyFromTexts()
{
    QFETCH(QString, money);
    QFETCH(QString, pay);
    QFETCH(QString, left);
    QCOMPARE(FactoryOrderGroup::leftMoneyText(money, pay), left);
}

void TestFactoryRecords::subOrderReadKeepsLists()
{
    FactorySubOrder order;
    QVERIFY(order.attrs.isEmpty());
    QVERIFY(order.moneys.isEmpty());
    QVERIFY(order.source_map.isEmpty());

    // The key "extra" matches no checked field. It is there to show that source_map keeps the
    // whole element.
    const QVariantMap first = QJsonDocument::fromJson(R"({"id":5,"group_id":"17","order_code":"S-1",
        "product_name":"衣柜","product_code":"YG1","color":"白橡","photo_id":"3","height":"2400","width":"1800",
        "count":"2","price":"1200","area":"4.32","suit":"1","money_sum":"2400","discount":"9",
        "money_final":"2160","pay_percent":"30","note":"靠墙","file_url":"upload/yg1.jpg","extra":"x"})")
                                  .toVariant()
                                  .toMap();
    // Both lists are filled before the first read(), so a read() that cleared or replaced them
    // would show up in the size checks at the end.
    order.attrs = { QVariantMap{ { QStringLiteral("label"), QStringLiteral("门型") },
                                 { QStringLiteral("value"), QStringLiteral("平板") } } };
    order.moneys = { QVariantMap{ { QStringLiteral("name"), QStringLiteral("柜体") } } };
    order.read(first);
    QCOMPARE(order.source_map, first);
    // This list and the next one must name the fields in the same order, as they are compared
    // position by position. A new field has to go into both at the same place and into the list
    // after the second read as well.
    const QStringList expected = { "5", "17", "S-1", "衣柜", "YG1", "白橡", "3", "2400", "1800", "2",
                                   "1200", "4.32", "1", "2400", "9", "2160", "30", "靠墙", "upload/yg1.jpg" };
    const QStringList actual = { order.id, order.group_id, order.order_code, order.product_name,
                                 order.product_code, order.color, order.photo_id, order.height,
                                 order.width, order.count, order.price, order.area, order.suit,
                                 order.money_sum, order.discount, order.money_final,
                                 order.pay_percent, order.note, order.file_url };
    QCOMPARE(actual, expected);

    // Only "id": the rest empty, the lists kept.
    const QVariantMap second = { { QStringLiteral("id"), QStringLiteral("6") } };
    order.read(second);
    // The map is replaced and not merged: after the second read it holds the id alone, with
    // "extra" and the other old keys gone.
    QCOMPARE(order.source_map, second);
    QCOMPARE(order.id, QStringLiteral("6"));
    // The same fields as above without the id. Each one had a value after the first read, so an
    // empty text proves that read() wrote it again.
    const QStringList rest = { order.group_id, order.order_code, order.product_name,
                               order.product_code, order.color, order.photo_id, order.height,
                               order.width, order.count, order.price, order.area, order.suit,
                               order.money_sum, order.discount, order.money_final,
                               order.pay_percent, order.note, order.file_url };
    for (const QString &text : rest)
        QVERIFY(text.isEmpty());
    QCOMPARE(order.attrs.size(), 1);
    QCOMPARE(order.moneys.size(), 1);
}

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the class is complete.
VOMIX_TEST_MAIN(TestFactoryRecords)
#include "tst_factoryrecords.moc"
