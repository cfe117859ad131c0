#include "testmain.h"

#include "accessoutil.h"
#include "localschema.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

// The accessories' catalogue walk and their local load.
class TestAccessoUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void subtree_data();
    void subtree();
    void accessoriesOfTheBranch();
};

void TestAccessoUtil::initTestCase()
{
    VDataBase::getInstance()->setName("accesso");
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    QVERIFY2(query.exec("INSERT INTO accesso_catelog (id, lid, name, priority, f_id) VALUES"
                        " (3, 1, 'Top', 1, 0), (5, 1, 'A', 1, 3), (6, 1, 'B', 2, 3), (9, 1, 'A1', 1, 5),"
                        " (20, 1, 'Loop A', 1, 21), (21, 1, 'Loop B', 1, 20)"),
             qPrintable(query.lastError().text()));
    QVERIFY2(query.exec("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES"
                        " (1, 'Lamp', 3, 't1', 'f1'), (2, 'Knob', 9, 't2', 'f2'), (3, 'Rail', 6, 't3', 'f3'),"
                        " (4, 'Else', 20, 't4', 'f4')"),
             qPrintable(query.lastError().text()));
}

void TestAccessoUtil::subtree_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("expected");
    QTest::newRow("branch") << "3" << "3,5,6,9";
    QTest::newRow("leaf") << "9" << "9";
    QTest::newRow("loop") << "21" << "21,20";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a number") << "3) OR (1=1" << "";
}

void TestAccessoUtil::subtree()
{
    QFETCH(QString, ids);
    QFETCH(QString, expected);
    QCOMPARE(AccessoUtil::appendChildCatelogs(ids), expected);
}

void TestAccessoUtil::accessoriesOfTheBranch()
{
    AccessoUtil util;
    QStringList names;
    for (const QVariant &accessory : util.loadAccessories("3"))
        names << accessory.toMap().value("name").toString();
    names.sort();
    QCOMPARE(names, (QStringList{"Knob", "Lamp", "Rail"}));
    const QVariantMap knob = util.loadAccessories("9").value(0).toMap();
    QCOMPARE(knob.value("file_url").toString(), QString("f2"));
    QCOMPARE(knob.value("id").toString(), QString("2"));
    QVERIFY(util.loadAccessories(QString()).isEmpty());
    QCOMPARE(util.loadAccessories("20").size(), 1);
}

VOMIX_TEST_MAIN(TestAccessoUtil)
#include "tst_accessoutil.moc"
