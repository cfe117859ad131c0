/*
 * Feeds filter texts to the completer and reads the outcome in three places: its string list
 * model, matchingWords() and the pop-up. Each filterWords() call refills the model with the words
 * containing the text and moves the former filter to previousFilter(). The pop-up appears only
 * once a widget has been set.
 */
#include "mycompleter.h"
#include "testmain.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStringListModel>

// The word completer: filtering anywhere in a word, the remembered filter
// texts, and the pop-up for its widget.
class TestMyCompleter : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void filter_data();
    void filter();
    void matchingFallsBackToPreviousFilter();
    void popupForWidget();
};

// Relies on the completer's model being a QStringListModel.
static QStringList modelWords(MyCompleter &c)
{
    return qobject_cast<QStringListModel *>(c.model())->stringList();
}

void TestMyCompleter::startsEmpty()
{
    // The words are kept but the model stays empty until the first filterWords() call.
    MyCompleter c({"客厅", "厨房"});
    QCOMPARE(modelWords(c), QStringList());
    QCOMPARE(c.currentFilter(), QString());
    QCOMPARE(c.previousFilter(), QString());
    QCOMPARE(c.words(), QStringList({"客厅", "厨房"}));
}

void TestMyCompleter::filter_data()
{
    // The enum value travels as an int and is cast back in filter().
    QTest::addColumn<int>("sensitivity");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const int ci = Qt::CaseInsensitive;
    const int cs = Qt::CaseSensitive;
    QTest::newRow("all") << ci << "" << QStringList{"Abc", "xAB", "bca", "Room"};
    // Abc matches at its start and xAB at its end; bca has both letters, but not in this order.
    QTest::newRow("anywhere, any case") << ci << "ab" << QStringList{"Abc", "xAB"};
    QTest::newRow("case sensitive") << cs << "ab" << QStringList{};
    QTest::newRow("case sensitive hit") << cs << "AB" << QStringList{"xAB"};
    QTest::newRow("none") << ci << "zz" << QStringList{};
}

void TestMyCompleter::filter()
{
    QFETCH(int, sensitivity);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    MyCompleter c({"Abc", "xAB", "bca", "Room"});
    c.setCaseSensitivity(Qt::CaseSensitivity(sensitivity));
    c.filterWords(text);
    QCOMPARE(modelWords(c), expected);
    QCOMPARE(c.matchingWords(), expected);
    QCOMPARE(c.currentFilter(), text);
}

void TestMyCompleter::matchingFallsBackToPreviousFilter()
{
    MyCompleter c({"70", "80", "100"});
    c.filterWords("0");
    c.filterWords("10");
    QCOMPARE(c.previousFilter(), QStringLiteral("0"));
    // Of the three words only 100 contains 10. The earlier filter 0, which matches all of them, no
    // longer counts.
    QCOMPARE(c.matchingWords(), QStringList({"100"}));
    c.filterWords("");
    QCOMPARE(c.previousFilter(), QStringLiteral("10"));
    // an empty filter answers with the previous one's matches
    QCOMPARE(c.matchingWords(), QStringList({"100"}));
    // The model and matchingWords() differ here: an empty filter puts every word into the model,
    // while matchingWords() still answers for 10.
    QCOMPARE(modelWords(c), QStringList({"70", "80", "100"}));
}

void TestMyCompleter::popupForWidget()
{
    QLineEdit edit;
    edit.show();
    MyCompleter c({"卧室", "卫生间", "阳台"});
    c.filterWords("卫"); // no widget: nothing to show
    QVERIFY(!c.popup()->isVisible());
    c.setWidget(&edit);
    c.filterWords("台");
    // Waits, so the pop-up may also open after filterWords() has returned.
    QTRY_VERIFY(c.popup()->isVisible());
    QCOMPARE(c.popup()->model()->rowCount(), 1);
    QCOMPARE(c.popup()->model()->index(0, 0).data().toString(), QStringLiteral("阳台"));
}

VOMIX_TEST_MAIN(TestMyCompleter)
#include "tst_mycompleter.moc"
