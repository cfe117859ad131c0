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
        // an album named as another's id is given by its own id only
        QTest::newRow("an id that is a name too") << "12" << QStringList{ "12" };
    }

    void readsIdsAndOlderNames()
    {
        QFETCH(QString, granted);
        QFETCH(QStringList, ids);
        const QMap<QString, QString> albums{ { "11", "abc" }, { "12", "abc" }, { "13", "秋" }, { "14", "12" } };
        QCOMPARE(AlbumGrant::ids(granted, albums), ids);
        QStringList names;
        for (const QString &id : ids)
            names << albums.value(id);
        QCOMPARE(AlbumGrant::names(granted, albums), names);
    }

    void givesByIdOrName_data()
    {
        QTest::addColumn<QString>("granted");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("given");
        QTest::newRow("by id") << "12" << "12" << "abc" << true;
        QTest::newRow("another id") << "12" << "11" << "abc" << false;
        QTest::newRow("older list by name") << "abc" << "11" << "abc" << true;
        // the album named "12" is not the album 12
        QTest::newRow("named as an id, the id's album") << "12" << "12" << "abc" << true;
        QTest::newRow("named as an id, itself") << "12" << "501" << "12" << false;
        QTest::newRow("named as an id, by its own id") << "501" << "501" << "12" << true;
        // a name that is no album's id still reads as a name
        QTest::newRow("named as no id") << "99" << "501" << "99" << true;
    }

    void givesByIdOrName()
    {
        QFETCH(QString, granted);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(bool, given);
        const QSet<QString> albumIds{ "11", "12", "501" };
        QCOMPARE(AlbumGrant::gives(granted, id, name, albumIds), given);
    }

    void joinsIds()
    {
        QCOMPARE(AlbumGrant::text({ "11", "13" }), QString("11,13"));
    }
};

VOMIX_TEST_MAIN(TestAlbumGrant)
#include "tst_albumgrant.moc"
