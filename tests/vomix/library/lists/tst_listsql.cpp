/*
 * Runs each id text through both ListSql functions and compares them with one table. idList()
 * keeps order and repeats, while sortedIds() gives ascending numbers without repeats. Both must
 * accept or refuse the same input, and leave the caller's result alone when they refuse.
 */
#include "testmain.h"

#include "listsql.h"

// Id lists from catalogues and replies reach SQL only as checked numbers.
class TestListSql : public QObject
{
    Q_OBJECT

private slots:
    void idsAreCheckedNumbers_data();
    void idsAreCheckedNumbers();
};

void TestListSql::idsAreCheckedNumbers_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QVector<qint64>>("sorted");

    QTest::newRow("plain") << "3,1,2" << true << "3,1,2" << QVector<qint64>{1, 2, 3};
    QTest::newRow("repeated") << "5,2,5" << true << "5,2,5" << QVector<qint64>{2, 5};
    // A part with nothing in it is skipped, but one holding only a space, as in "1, ,2" below,
    // refuses the list.
    QTest::newRow("empty parts") << ",7,,8," << true << "7,8" << QVector<qint64>{7, 8};
    QTest::newRow("spaces") << " 4 ,\t6" << true << "4,6" << QVector<qint64>{4, 6};
    // The text is written anew from the numbers, so 007 becomes 7 and +9 becomes 9.
    QTest::newRow("leading zeros and signs") << "007,+9,-3" << true << "7,9,-3" << QVector<qint64>{-3, 7, 9};
    QTest::newRow("nineteen digits") << "1234567890123456789" << true << "1234567890123456789"
                                     << QVector<qint64>{1234567890123456789LL};
    // One bad part refuses the whole list, even though the 1 before it would fit.
    QTest::newRow("past 64 bits") << "1,99999999999999999999" << false << QString() << QVector<qint64>();
    QTest::newRow("statement text") << "1) or (1=1" << false << QString() << QVector<qint64>();
    QTest::newRow("a blank part") << "1, ,2" << false << QString() << QVector<qint64>();
    QTest::newRow("a sign alone") << "-" << false << QString() << QVector<qint64>();
    QTest::newRow("a decimal") << "1.5" << false << QString() << QVector<qint64>();
    QTest::newRow("nothing") << "" << false << QString() << QVector<qint64>();
    QTest::newRow("only commas") << ",," << false << QString() << QVector<qint64>();
}

void TestListSql::idsAreCheckedNumbers()
{
    QFETCH(QString, ids);
    QFETCH(bool, ok);
    QFETCH(QString, checked);
    QFETCH(QVector<qint64>, sorted);
    QString text = "untouched";
    QCOMPARE(ListSql::idList(ids, &text), ok);
    QCOMPARE(text, ok ? checked : QString("untouched"));
    // No row expects a lone -1, so a refused list that was cleared or filled shows up. An accepted
    // one must replace this value, not add to it.
    QVector<qint64> numbers{-1};
    QCOMPARE(ListSql::sortedIds(ids, &numbers), ok);
    QCOMPARE(numbers, ok ? sorted : QVector<qint64>{-1});
}

VOMIX_TEST_MAIN(TestListSql)
#include "tst_listsql.moc"
