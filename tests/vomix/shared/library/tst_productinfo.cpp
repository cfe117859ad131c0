/*
 * Pins down two plain data records: what a new one holds, that a copy takes no part in later
 * changes to its source, and in which order some of the members lie. Each slot makes its own
 * records and uses no server, database or setting, so the slots do not depend on their order.
 */
#include "testmain.h"

#include "productinfo.h"
#include "roominfo.h"

class TestProductInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void copiesAreIndependent();
    void roomKeepsPictureBeforeThumbnail();
};

void TestProductInfo::defaults()
{
    const ProductInfo product;
    // The loop goes over member addresses, so a failure points to the one check below and does not
    // tell which text was filled.
    for (const QString *text : {&product.id, &product.name, &product.thumbUrl, &product.fileUrl,
                                &product.auxText1, &product.auxText2, &product.defaultCid,
                                &product.auxText3, &product.note, &product.price, &product.unit,
                                &product.auxText4, &product.bomGroup, &product.auxText6})
        QVERIFY(text->isEmpty());
    // Numbers and flags need an initialiser to start at 0 or false, while Qt's strings and
    // containers are empty by themselves.
    QCOMPARE(product.auxNumber, 0);
    QVERIFY(product.auxMap.isEmpty());
    QVERIFY(product.auxList.isEmpty());
    QCOMPARE(product.bomAgain, false);
    QCOMPARE(product.color.id, 0);
    QCOMPARE(product.bom.id, 0);
    QVERIFY(product.color.name.isEmpty() && product.color.settingThumbUrl.isEmpty());
    QVERIFY(product.bom.labelName.isEmpty() && product.bom.unit.isEmpty());

    const RoomInfo room;
    QCOMPARE(room.id, 0);
    QVERIFY(room.name.isEmpty() && room.fileUrl.isEmpty() && room.thumbUrl.isEmpty());
}

void TestProductInfo::copiesAreIndependent()
{
    ProductInfo source;
    source.id = "88";
    source.name = "平开门";
    source.auxNumber = 3;
    source.auxMap.insert("width", "900");
    source.auxList << 1 << "two";
    source.bomAgain = true;
    source.bomGroup = "门板";
    source.color.id = 5;
    source.color.settingFileUrl = "http://h/c5.jpg";
    source.bom.id = 9;
    source.bom.price = "120";

    // The copy constructor here and the assignment to an existing record below are separate
    // operations, so each gets its own object.
    ProductInfo copy(source);
    QCOMPARE(copy.color.settingFileUrl, source.color.settingFileUrl);
    QCOMPARE(copy.bom.price, QString("120"));
    QCOMPARE(copy.auxList, source.auxList);

    ProductInfo assigned;
    assigned = source;
    QCOMPARE(assigned.auxMap, source.auxMap);
    QCOMPARE(assigned.bomGroup, QString("门板"));
    QCOMPARE(assigned.auxNumber, 3);
    QVERIFY(assigned.bomAgain);

    // Changing the source afterwards leaves both copies as they were.
    source.auxList << "three";
    source.auxMap.insert("height", "2100");
    source.color.id = 6;
    source.bom.name = "changed";
    // When copied, the list had two entries and the map one. Qt's containers share their data
    // until one side writes, so the additions to the source must detach it and leave 2 and 1 here.
    for (const ProductInfo *kept : {&copy, &assigned}) {
        QCOMPARE(kept->auxList.size(), 2);
        QCOMPARE(kept->auxMap.size(), 1);
        QCOMPARE(kept->color.id, 5);
        // Empty because the source got this name only after both copies were made.
        QVERIFY(kept->bom.name.isEmpty());
    }
}

void TestProductInfo::roomKeepsPictureBeforeThumbnail()
{
    RoomInfo room;
    room.id = 4;
    room.fileUrl = "http://h/room.jpg";
    room.thumbUrl = "http://h/room_t.jpg";
    const RoomInfo copy = room;
    QCOMPARE(copy.fileUrl, QString("http://h/room.jpg"));
    QCOMPARE(copy.thumbUrl, QString("http://h/room_t.jpg"));
    // Members are laid out in the order the list views fill them.
    QVERIFY(offsetof(RoomInfo, fileUrl) < offsetof(RoomInfo, thumbUrl));
    // Only the relative order is fixed, not the offsets: a new member may go in between, but
    // swapping the two named here fails.
    QVERIFY(offsetof(ProductInfo, color) < offsetof(ProductInfo, bom));
    QVERIFY(offsetof(ProductInfo, auxList) < offsetof(ProductInfo, auxText6));
}

VOMIX_TEST_MAIN(TestProductInfo)
#include "tst_productinfo.moc"
