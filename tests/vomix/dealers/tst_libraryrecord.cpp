/*
 * Drives the deletion records window against a fake service running inside the test. Setup points
 * the "library" network instance at that service and registers one five-row answer, which the
 * tests share. Each test that needs rows builds its own window and fills it through loadInto,
 * which returns once the table shows the answer. Searching is then checked as a purely local step
 * that sends no request.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "libraryrecord.h"
#include "searchbox.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The deletion records window: the rows of the service's list with their
// type texts, and the case-sensitive search over them.
class TestLibraryRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordsAreListed();
    void search_data();
    void search();
    void brokenReplyEmptiesTheTable();

private:
    static QStringList column(const QTableWidget *table, int column);
    void loadInto(LibraryRecord &window);

    FakeMakerService *m_service = nullptr;
};

namespace {

// The row order matters, since the tests compare by position. Types 2, 1, 7 and 0 have a text
// while 11 has none, and "Sofa" as a name against "sofa gone" as a reason tells the two letter
// cases apart.
const QByteArray records = R"([
 {"library_name":"Sofa","type":"2","ip":"10.0.0.1","address":"杭州","mac":"02:AA","reason":"old","create_time":"2026-01-02 10:00:00"},
 {"library_name":"门","type":"1","ip":"10.0.0.2","address":"上海","mac":"02:BB","reason":"dup","create_time":"2026-01-03 12:30:00"},
 {"library_name":"x","type":"11","ip":"10.0.0.3","address":"","mac":"","reason":"Wrong","create_time":"2026-01-04"},
 {"library_name":"墙","type":"7","ip":"10.0.0.4","address":"北京","mac":"02:CC","reason":"","create_time":"2026-01-05"},
 {"library_name":"lib","type":"0","ip":"10.0.0.5","address":"","mac":"","reason":"sofa gone","create_time":"2026-01-06"}
])";

} // namespace

void TestLibraryRecord::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Stored before a window loads, because recordsAreListed expects this value back in the
    // PHPSESSID cookie.
    VSetting().setValue("session_id", "sess-rec");
    VNetwork::getInstance("library")->setServerUrl(m_service->url("/library?"));
    m_service->onCommand("load_library_record", FakeMakerService::json(records));
}

// Needs an item in every row of the column, since QTableWidget::item returns null for a cell that
// was never set.
QStringList TestLibraryRecord::column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

void TestLibraryRecord::loadInto(LibraryRecord &window)
{
    // Counted before the load, so that the wait is for one request more than earlier tests have
    // left behind.
    const int before = m_service->requestCount();
    window.loadRecords();
    QVERIFY(m_service->waitForRequests(before + 1));
    QTRY_COMPARE(window.table()->rowCount(), 5);
}

void TestLibraryRecord::recordsAreListed()
{
    LibraryRecord window;
    window.show();
    loadInto(window);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.path, QString("/library"));
    QCOMPARE(request.command(), QString("load_library_record"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-rec"));
    QTableWidget *table = window.table();
    QCOMPARE(table->columnCount(), 7);
    QCOMPARE(table->horizontalHeaderItem(4)->text(), QString("MAC地址"));
    // Codes 2, 1, 7 and 0 turn into their texts, while the unlisted 11 is shown as it came.
    QCOMPARE(column(table, 1), QStringList({"产品", "产品目录", "11", "色卡目录", "图库"}));
    QStringList first;
    for (int c = 0; c < 7; ++c)
        first << table->item(0, c)->text();
    QCOMPARE(first, QStringList({"Sofa", "产品", "10.0.0.1", "杭州", "02:AA", "old", "2026-01-02 10:00:00"}));
    QCOMPARE(table->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(table->columnWidth(1), 90);
    // The last column follows the table's width: a table 980 wide would give it 400.
    QCOMPARE(table->columnWidth(6), table->width() - 580);
    QTRY_COMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestLibraryRecord::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Matches the shown texts 产品目录 and 色卡目录, although the records hold the codes 1 and 7.
    QTest::newRow("type text") << "目录" << QStringList({"门", "墙"});
    QTest::newRow("unlisted code") << "11" << QStringList({"x"});
    QTest::newRow("case differs") << "wrong" << QStringList();
    QTest::newRow("case matches") << "Wrong" << QStringList({"x"});
    // Finds "sofa gone" in the reason of "lib" but not the name "Sofa".
    QTest::newRow("lower case only") << "sofa" << QStringList({"lib"});
    QTest::newRow("address") << "上海" << QStringList({"门"});
    QTest::newRow("cleared") << "" << QStringList({"Sofa", "门", "x", "墙", "lib"});
}

void TestLibraryRecord::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    LibraryRecord window;
    window.show();
    loadInto(window);
    auto *search = window.findChild<SearchBox *>("searchBox");
    QVERIFY(search);
    auto *edit = search->findChild<QLineEdit *>();
    QVERIFY(edit);
    const int sent = m_service->requestCount();
    // No row contains "zz", so the table must empty first. Without this the "cleared" case would
    // pass on the untouched list.
    QTest::keyClicks(edit, "zz");
    QCOMPARE(window.table()->rowCount(), 0);
    edit->clear();
    // clearing the field searches for the empty text; Chinese comes as
    // typed text rather than as keys
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
    // Compared without waiting, so the search has to run while the text changes.
    QCOMPARE(column(window.table(), 0), names);
    QCOMPARE(m_service->requestCount(), sent);
}

void TestLibraryRecord::brokenReplyEmptiesTheTable()
{
    LibraryRecord window;
    loadInto(window);
    window.loadDataDone("not json");
    QCOMPARE(window.table()->rowCount(), 0);
    // Searching again shows that the kept records are gone too, not just the table's rows.
    window.doSearch();
    QCOMPARE(window.table()->rowCount(), 0);
}

VOMIX_TEST_MAIN(TestLibraryRecord)
#include "tst_libraryrecord.moc"
