#include "testmain.h"

#include "albumgrant.h"

// The albums given to a dealer: by id, two albums of one name told apart;
// the lists written by name before still read.
class TestAlbumGrant : public QObject
{
    Q_OBJECT

private slots:
    void readsIdsAndOlderNames_data()
    {
        QTest::addColumn<QString>("granted");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("one of two of a name") << "12" << QStringList{ "12" };
        QTest::newRow("the other") << "11" << QStringList{ "11" };
        QTest::newRow("both and another") << "13,11,12" << QStringList{ "11", "12", "13" };
        QTest::newRow("an older list by name") << "abc" << QStringList{ "11", "12" };
        QTest::newRow("mixed") << "秋,11" << QStringList{ "11", "13" };
        QTest::newRow("gone album") << "99" << QStringList();
        QTest::newRow("none") << "" << QStringList();
    }

    void readsIdsAndOlderNames()
    {
        QFETCH(QString, granted);
        QFETCH(QStringList, ids);
        const QMap<QString, QString> albums{ { "11", "abc" }, { "12", "abc" }, { "13", "秋" } };
        QCOMPARE(AlbumGrant::ids(granted, albums), ids);
        QStringList names;
        for (const QString &id : ids)
            names << albums.value(id);
        QCOMPARE(AlbumGrant::names(granted, albums), names);
    }

    void givesByIdOrName()
    {
        QVERIFY(AlbumGrant::gives("12", "12", "abc"));
        QVERIFY(!AlbumGrant::gives("12", "11", "abc"));
        QVERIFY(AlbumGrant::gives("abc", "11", "abc"));
        QCOMPARE(AlbumGrant::text({ "11", "13" }), QString("11,13"));
    }
};

VOMIX_TEST_MAIN(TestAlbumGrant)
#include "tst_albumgrant.moc"
