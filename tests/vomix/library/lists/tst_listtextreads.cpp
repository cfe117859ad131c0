/*
 * Fills one list from a fixed reply, shows it alone in a window and lets ScreenChecks look for
 * texts that cannot be read against their ground. Each table row picks the list class and the fill
 * method. The check runs only once the window is exposed and the model has rows.
 */
#include "testmain.h"

#include "caselistview.h"
#include "colorlistview.h"
#include "productlistview.h"
#include "screenchecks.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <memory>

// The library's lists as they are filled from a reply, shown on their own
// ground: every name and caption their delegates draw reads clearly.
class TestListTextReads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionsRead_data();
    void captionsRead();
};

void TestListTextReads::initTestCase()
{
    // no picture is fetched: the captions are what is measured
    Fendal::VSetting().setValue("session_id", "sess-reads");
    Fendal::VNetwork::getInstance("defalut")->setServerUrl("http://127.0.0.1:9/api/index.php?");
}

void TestListTextReads::captionsRead_data()
{
    QTest::addColumn<QString>("kind");
    // Both product rows use the same reply and differ only in the fill method, so a failure in
    // just one points to how that method has the cards drawn.
    QTest::newRow("products of the catalogue") << "products";
    QTest::newRow("all products, dimmed") << "all products";
    QTest::newRow("cases") << "cases";
    QTest::newRow("colours") << "colours";
}

void TestListTextReads::captionsRead()
{
    QFETCH(QString, kind);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QListView *list = nullptr;
    if (kind == "products" || kind == "all products") {
        auto *products = new ProductListView;
        // The picture urls are empty in every reply here, which leaves the captions as the content
        // to measure.
        const QString reply = QStringLiteral(R"({"product":[{"id":7,"name":"实木门 A01","file_url":"","thumb_url":""},)"
                                             R"({"id":8,"name":"衣柜 B02","file_url":"","thumb_url":""}]})");
        if (kind == "products")
            products->fillProducts(reply);
        else
            products->fillAllProducts(reply);
        list = products;
    } else if (kind == "cases") {
        auto *cases = new CaseListView;
        cases->fillCases(QStringLiteral(R"({"cases":[{"id":8,"info":"样板间 1","file_url":"","thumb_url":""}]})"));
        list = cases;
    } else {
        auto *colours = new ColorListView;
        colours->fillColorSettings(QStringLiteral(R"([{"color_id":9,"productId":19,"name":"胡桃木",)"
                                                  R"("color_thumb_url":"","color_file_url":"","is_binding":0,"price":"1"}])"));
        list = colours;
    }
    // The layout hands the list to the window, which deletes it at the end of the test.
    layout->addWidget(list);
    window.resize(700, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An empty list draws no captions and would pass without testing anything, so a row has to be
    // there first.
    QTRY_VERIFY(list->model()->rowCount() > 0);
    const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(list);
    // The faults are joined one to a line, so a failure names every text that was found
    // unreadable.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

VOMIX_TEST_MAIN(TestListTextReads)
#include "tst_listtextreads.moc"
