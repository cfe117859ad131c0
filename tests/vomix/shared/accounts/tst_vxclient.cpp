/*
 * Checks VXClient, the dealer record, as a value: filled from a map or from parsed JSON, written
 * back with toMap(), copied, boxed in a QVariant and sent to another thread. dealerMap() is the
 * filled record most tests start from, and kDealerKeys is the full set of keys toMap() must give.
 * Smaller tests cover VXUserGroup, VXAlbum and VXLibrary beside it, and the ownership of a
 * VXAbstractController by its parent.
 */
#include "testmain.h"

#include "vjson.h"
#include "vxabstractcontroller.h"
#include "vxclient.h"

#include <QPointer>
#include <QThread>

namespace {

// The order here is free, because defaults() sorts a copy before comparing it with the map's
// sorted keys. A key added to toMap() has to be added here as well.
const QStringList kDealerKeys = {
    "id", "name", "phone", "city", "city_remark", "is_start", "brand", "grade", "address",
    "contact_phone", "note", "libs", "albums", "lib_right", "login_times", "is_online",
    "edit_product_price", "password", "area_id",
};

// Holds every key with the type toMap() writes, text apart from one bool, so that roundTrip() can
// compare whole maps.
QVariantMap dealerMap()
{
    QVariantMap map;
    map["id"] = "41";
    map["name"] = "城南经销商";
    map["phone"] = "13900001111";
    // The comma must survive: a password is one text and is not split as the lists are.
    map["password"] = "p@ss:w,rd";
    map["city"] = "杭州";
    map["city_remark"] = "西湖区";
    map["is_start"] = "0";
    map["brand"] = "A,B";
    map["grade"] = "3";
    map["address"] = "文三路 1 号";
    map["contact_phone"] = "0571-1234";
    map["note"] = "note";
    // The empty part in the middle must be kept: three parts are read and the same text is joined
    // again.
    map["libs"] = "木门,,衣柜";
    map["albums"] = "春季";
    map["lib_right"] = "1,2";
    map["login_times"] = "17";
    map["is_online"] = "1";
    map["edit_product_price"] = true;
    // Empty on purpose, as the client does not take this key from a map; any other value would be
    // lost in the round trip.
    map["area_id"] = "";
    return map;
}

// Carries the record by value, so a queued connection has to copy it into an event, which works
// only for a type known to Qt's meta-type system.
class Sender : public QObject
{
    Q_OBJECT
signals:
    void infoSaved(int row, VXClient client);
};

} // namespace

class TestVXClient : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void emptyMapEmptiesEverything();
    void roundTrip();
    void serverJson();
    void editProductPrice_data();
    void editProductPrice();
    void areaIdIsWrittenNotRead();
    void baseCallGivesEmptyMap();
    void copiesAreIndependent();
    void travelsThroughQueuedSignals();
    void albumsAndLibraries();
    void controllerIsAnOrdinaryChild();
};

void TestVXClient::defaults()
{
    const VXClient client;
    const QVariantMap map = client.toMap();
    QCOMPARE(QStringList(map.keys()), [] { QStringList k = kDealerKeys; k.sort(); return k; }());
    QCOMPARE(map.value("is_start"), QVariant("1"));
    QCOMPARE(map.value("grade"), QVariant("0"));
    QCOMPARE(map.value("login_times"), QVariant("0"));
    QCOMPARE(map.value("libs"), QVariant(""));
    QCOMPARE(map.value("albums"), QVariant(""));
    QCOMPARE(map.value("edit_product_price"), QVariant(false));
    // Checked apart from the value, since comparing variants may convert between types.
    QCOMPARE(map.value("edit_product_price").type(), QVariant::Bool);
    QVERIFY(client.m_albumList.isEmpty() && client.m_libraryList.isEmpty());
    QVERIFY(client.m_group.m_id.isEmpty());
}

void TestVXClient::emptyMapEmptiesEverything()
{
    // A map without a key is not the same as no map: is_start is "1" in a default client but
    // becomes empty here.
    const VXClient client{QVariantMap()};
    QCOMPARE(client.m_isStart, QString(""));
    QCOMPARE(client.m_grade, QString(""));
    QCOMPARE(client.m_loginTimes, QString(""));
    // Splitting an empty text gives one empty part, so the list has size 1 and isEmpty() on it is
    // false.
    QCOMPARE(client.libs(), QStringList{""});
    QCOMPARE(client.albums(), QStringList{""});
    QCOMPARE(client.m_editProductPrice, false);

    // fromMap on a filled record empties it as well.
    VXClient filled(dealerMap());
    filled.fromMap(QVariantMap());
    QVERIFY(filled.m_name.isEmpty());
    QVERIFY(filled.m_password.isEmpty());
}

void TestVXClient::roundTrip()
{
    const QVariantMap in = dealerMap();
    const VXClient client(in);
    QCOMPARE(client.m_id, QString("41"));
    QCOMPARE(client.m_name, QString("城南经销商"));
    QCOMPARE(client.m_password, QString("p@ss:w,rd"));
    QCOMPARE(client.cityRemark(), QString("西湖区"));
    QCOMPARE(client.m_isStart, QString("0"));
    QCOMPARE(client.m_contactPhone, QString("0571-1234"));
    QCOMPARE(client.libs(), (QStringList{"木门", "", "衣柜"}));
    QCOMPARE(client.albums(), QStringList{"春季"});
    QCOMPARE(client.libRight(), QString("1,2"));
    QCOMPARE(client.m_loginTimes, QString("17"));
    QCOMPARE(client.m_editProductPrice, true);

    const QVariantMap out = client.toMap();
    QCOMPARE(out, in);
    // A second pass through the record must change nothing more.
    QCOMPARE(VXClient(out).toMap(), in);
}

void TestVXClient::serverJson()
{
    bool ok = false;
    const QVariantMap map = parse(QStringLiteral(
        R"({"id":41,"name":"店","grade":2,"login_times":0,"is_start":1,"libs":"","edit_product_price":1})"), ok).toMap();
    QVERIFY(ok);
    const VXClient client(map);
    // The JSON number 41 has to become the text "41", with no decimal part, and toMap() then gives
    // it out as text too.
    QCOMPARE(client.m_id, QString("41"));
    QCOMPARE(client.m_grade, QString("2"));
    QCOMPARE(client.m_loginTimes, QString("0"));
    QCOMPARE(client.m_isStart, QString("1"));
    QCOMPARE(client.libs(), QStringList{""});
    QCOMPARE(client.m_editProductPrice, true);
    QCOMPARE(client.toMap().value("id").type(), QVariant::String);
}

void TestVXClient::editProductPrice_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("json true") << QVariant(true) << true;
    QTest::newRow("json false") << QVariant(false) << false;
    QTest::newRow("number 1") << QVariant(1) << true;
    QTest::newRow("number 0") << QVariant(0) << false;
    // A double, and neither 0 nor 1: any of the numbers tried here other than 0 counts as true.
    QTest::newRow("number 2") << QVariant(2.0) << true;
    QTest::newRow("text 1") << QVariant("1") << true;
    QTest::newRow("text 0") << QVariant("0") << false;
    // Text is read by its content: "0", "false" and the empty text are false although two of them
    // are not empty.
    QTest::newRow("text false") << QVariant("false") << false;
    QTest::newRow("empty text") << QVariant("") << false;
    QTest::newRow("missing") << QVariant() << false;
}

void TestVXClient::editProductPrice()
{
    QFETCH(QVariant, value);
    QFETCH(bool, expected);
    QVariantMap map;
    // The "missing" row leaves the key out of the map altogether.
    if (value.isValid())
        map["edit_product_price"] = value;
    QCOMPARE(VXClient(map).m_editProductPrice, expected);
}

void TestVXClient::areaIdIsWrittenNotRead()
{
    QVariantMap map = dealerMap();
    map["area_id"] = "330100";
    VXClient client(map);
    // The value in the map is ignored, so code that needs the area in toMap() has to set m_areaId
    // itself after loading.
    QVERIFY(client.m_areaId.isEmpty());
    client.m_areaId = "330106";
    QCOMPARE(client.toMap().value("area_id"), QVariant("330106"));
}

void TestVXClient::baseCallGivesEmptyMap()
{
    VXClient client(dealerMap());
    VXObject &asObject = client;
    // Through a VXObject reference the result is the base's empty map, even for a filled record.
    // Callers need the concrete type to get the data.
    QVERIFY(asObject.toMap().isEmpty());
    QVERIFY(!client.toMap().isEmpty());

    VXUserGroup group;
    group.m_id = "5";
    VXObject &groupObject = group;
    QVERIFY(groupObject.toMap().isEmpty());
    QVERIFY(!group.toMap().isEmpty());

    VXAlbum album;
    VXLibrary library;
    QVERIFY(static_cast<VXObject &>(album).toMap().isEmpty());
    QVERIFY(static_cast<VXObject &>(library).toMap().isEmpty());
}

void TestVXClient::copiesAreIndependent()
{
    VXClient source(dealerMap());
    source.m_group.m_name = "销售";
    source.m_group.m_permissionIds = QStringList{"2"};
    VXAlbum album;
    album.m_id = "9";
    source.m_albumList << album;

    VXClient copy = source;
    QCOMPARE(copy.toMap(), source.toMap());
    QCOMPARE(copy.m_group.m_name, QString("销售"));
    QCOMPARE(copy.m_albumList.value(0).m_id, QString("9"));

    // Changes inside the group, the album list and the library list of the copy, so that any
    // sharing with the source would show up below.
    copy.m_group.m_permissionIds << "3";
    copy.m_albumList[0].m_id = "10";
    copy.m_libs << "extra";
    QCOMPARE(source.m_group.m_permissionIds, QStringList{"2"});
    QCOMPARE(source.m_albumList.value(0).m_id, QString("9"));
    // Still the three parts of "木门,,衣柜"; only the copy has gained a fourth.
    QCOMPARE(source.libs().size(), 3);

    VXClient assigned;
    assigned = source;
    QCOMPARE(assigned.toMap(), source.toMap());
}

void TestVXClient::travelsThroughQueuedSignals()
{
    const VXClient original(dealerMap());
    QVariant boxed = QVariant::fromValue(original);
    QCOMPARE(boxed.value<VXClient>().toMap(), original.toMap());

    Sender sender;
    QThread thread;
    QObject receiver;
    // The lambda runs in the thread its context object lives in, so the receiver is moved before
    // the connection is made.
    receiver.moveToThread(&thread);
    thread.start();
    VXClient received;
    int row = -1;
    QThread *deliveredOn = nullptr;
    connect(&sender, &Sender::infoSaved, &receiver, [&](int r, VXClient c) {
        row = r;
        received = c;
        deliveredOn = QThread::currentThread();
    }, Qt::QueuedConnection);
    emit sender.infoSaved(4, original);
    QTRY_COMPARE(row, 4);
    // The lambda sets row first, so seeing 4 does not mean it has finished. Once wait() returns
    // the thread has ended, and only then are received and deliveredOn read.
    thread.quit();
    thread.wait();
    QCOMPARE(deliveredOn, &thread);
    QCOMPARE(received.toMap(), original.toMap());
}

void TestVXClient::albumsAndLibraries()
{
    VXAlbum album;
    VXLibrary library;
    QVERIFY(album.m_id.isEmpty() && album.m_name.isEmpty());
    QVERIFY(library.m_id.isEmpty() && library.m_name.isEmpty());
    library.m_name = "木门";
    VXLibrary copy = library;
    copy.m_name = "衣柜";
    QCOMPARE(library.m_name, QString("木门"));
}

void TestVXClient::controllerIsAnOrdinaryChild()
{
    QPointer<VXAbstractController> child;
    {
        QObject parent;
        child = new VXAbstractController(&parent);
        QCOMPARE(child->parent(), &parent);
        // inherits() compares class names from the meta-object, so it also shows that the
        // controller class has its own.
        QVERIFY(child->inherits("VXAbstractController"));
    }
    // The parent deletes its children when the block ends, and QPointer turns null when its object
    // is destroyed.
    QVERIFY(child.isNull());
}

VOMIX_TEST_MAIN(TestVXClient)
#include "tst_vxclient.moc"
