/*
 * Drives ColorView, and the ColorLibrary window around it, against a seeded local database and a
 * fake HTTP service, then reads the results back from model items, proxy rows and signals. A load
 * runs in two steps: loadData() emits sLoadDone(false) at once, and sLoadDone(true) follows from
 * the event loop once the cards are built. Tests that look at cards therefore wait for the second
 * signal, usually through load(). The database, VSetting, the network instance and SystemBuffer
 * are shared by the whole process; init() resets the seeded tables, two settings and the fake
 * service before each test, but does not touch SystemBuffer.
 */
#include "testmain.h"

#include "button.h"
#include "catelog.h"
#include "chooserlisting.h"
#include "colorlibrary.h"
#include "colormodel.h"
#include "colorview.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "productpriceselectdlg.h"
#include "searchbox.h"
#include "showfullview.h"
#include "systembuffer.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The colour-card library screen: loading a catalogue, the prices a user
// sees, filtering, label search, the full view and the price updates.
class TestColorView : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase() once, before the first test, and init() again before each test
    // function and each of its data rows. What a row writes to the seeded tables is thus gone when
    // the next row starts.
    void initTestCase();
    void init();

    void catalogueListsItsBranch();
    // QtTest pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names must be changed together.
    void displayPrice_data();
    void displayPrice();
    void ownPriceOfAStoredValue_data();
    void ownPriceOfAStoredValue();
    void retailPriceOfARecord_data();
    void retailPriceOfARecord();
    void filterIsACaseInsensitiveExpression();
    void labelsShowInTheToolTipAndSearch();
    void badContentEndsTheLoad();
    void quickLoadsBuildOnce();
    void thumbnailsAreFetchedOnce();
    void fullViewStepsThroughTheCards();
    void refreshDropsTheBufferedPage();
    void priceDialogGetsTheSelection();
    void priceListTouchesOnlyNamedCards();
    void hostWiresCataloguePricesAndSearch();
    void choosersListThePictures_data();
    void choosersListThePictures();

private:
    // The QVERIFY and QCOMPARE macros in these helpers return from the helper only. The test that
    // called it is marked as failed but carries on with its next statement.
    static void exec(const QString &statement);
    static void load(ColorView &view, const QString &cid);
    static void select(ColorView &view, const QList<int> &rows);
    static QStandardItem *itemOf(ColorView &view, int id);

    // Created in initTestCase() with this object as parent, so it lives as long as the test object
    // and is not deleted by hand.
    FakeMakerService *m_service = nullptr;
    // Holds the files for the chooser test. QTemporaryDir removes the folder when the test object
    // is destroyed.
    QTemporaryDir m_files;
};

void TestColorView::initTestCase()
{
    // The service has to exist before its url() can be handed to VNetwork. From then on a relative
    // picture address such as pics/t11.png arrives at the service as /api/pics/t11.png.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-colours");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    // The name is set before getDataBase() is called, so the schema goes into this test's own
    // database and not into one under another name.
    VDataBase::getInstance()->setName("colourview");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestColorView::init()
{
    // The rows below use fixed ids, so the tables must be emptied first or a second run would meet
    // its own earlier rows. client_color_price and client_coefficient are only emptied; a test
    // that needs prices for a dealer inserts them itself.
    for (const char *table : {"color", "color_catelog", "color_info", "label", "color_setting", "client_color_price",
                              "client_coefficient"})
        exec(QString("DELETE FROM %1").arg(table));
    // Mid has Top as its parent through f_id, while Other stands alone. Catalogue 1 therefore
    // covers colours 10, 11 and 12, and catalogue 4 only colour 13.
    exec("INSERT INTO color_catelog (id, lid, name, priority, f_id) VALUES (1, 1, 'Top', 1, 0), (2, 1, 'Mid', 2, 1),"
         " (4, 1, 'Other', 4, 0)");
    // In SQL a doubled quote inside a literal stands for one quote, so colour 10 stores an address
    // made of two quote characters, whereas the others store an empty string. Both forms have to
    // count as having no picture.
    exec("INSERT INTO color (id, cid, name, file_url, thumb_url, price, unit) VALUES"
         " (10, 1, 'abc', '''''', '''''', 12.8, 1), (11, 2, 'AXC', '', '', 100, 2),"
         " (12, 2, 'abcdefghijkl', '', '', 7, 1), (13, 4, 'Blue', '', '', 9, 1)");
    // Several tests switch user_type to "1", the dealer, so it is put back to "0", the factory,
    // each time. Client 7 is the dealer whose price and coefficient rows the tests insert; rows
    // for client 8 belong to somebody else.
    VSetting settings;
    settings.setValue("user_type", "0");
    settings.setValue("client_id", "7");
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestColorView::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + " in " + statement));
}

void TestColorView::load(ColorView &view, const QString &cid)
{
    // The spy must be connected before loadData(), which emits its first signal before it returns.
    // wait() then needs a further emission, and last() picks the true that ends the load rather
    // than the false that began it.
    QSignalSpy done(&view, &ColorView::sLoadDone);
    view.loadData(cid);
    QVERIFY(done.wait(10000));
    QCOMPARE(done.last().first().toBool(), true);
}

void TestColorView::select(ColorView &view, const QList<int> &rows)
{
    // MultiSelection lets each select() call add to the earlier ones, in the order given. That
    // order matters: priceDialogGetsTheSelection() passes {2, 0} and expects row 2 to count as the
    // first card.
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.clearSelection();
    for (int row : rows)
        view.selectionModel()->select(view.model()->index(row, 0), QItemSelectionModel::Select);
}

QStandardItem *TestColorView::itemOf(ColorView &view, int id)
{
    // Searches the source model, so a card is found even when the filter hides it. The result is
    // null for an id that was not loaded, and most callers use the pointer without a check.
    for (int row = 0; row < view.colorModel()->rowCount(); ++row) {
        if (view.colorModel()->item(row)->data(ColorView::IdRole).toInt() == id)
            return view.colorModel()->item(row);
    }
    return nullptr;
}

void TestColorView::catalogueListsItsBranch()
{
    ColorView view;
    QSignalSpy numbers(&view, &ColorView::viewNumber);
    QSignalSpy loading(&view, &ColorView::sLoadDone);
    view.loadData("1");
    // These checks run before the event loop turns, so they pin down that the start signal comes
    // from inside loadData() and that isLoaded() is false until the build is over.
    QCOMPARE(loading.size(), 1);
    QCOMPARE(loading.first().first().toBool(), false);
    QVERIFY(!view.isLoaded());
    QVERIFY(loading.wait(10000));
    QVERIFY(view.isLoaded());
    // Cards show the shortened name while names() keeps the full one. The limit is 11 characters:
    // "abcdefghijkl" has 12, so its first 11 are kept and three dots follow, while "abcdefghijk"
    // stays whole, as checked below.
    QCOMPARE(VomixTest::itemTexts(*view.colorModel()), (QStringList{"abc", "AXC", "abcdefghijk..."}));
    QCOMPARE(numbers.last().first().toInt(), 3);
    QCOMPARE(view.names(), (QStringList{"abc", "AXC", "abcdefghijkl"}));
    QCOMPARE(view.builtItems().size(), 3);
    QStandardItem *long12 = itemOf(view, 12);
    QCOMPARE(long12->data(ColorView::ShortNameRole).toString(), QString("abcdefghijk..."));
    QCOMPARE(itemOf(view, 10)->data(ColorView::ShortNameRole).toString(), QString("abc"));
    QCOMPARE(ColorView::shortName("abcdefghijk"), QString("abcdefghijk"));
    QCOMPARE(itemOf(view, 11)->data(ColorView::UnitRole).toString(), QString("2"));
    QCOMPARE(view.catalogueId(), QString("1"));
}

void TestColorView::displayPrice_data()
{
    // listPrice is pasted unquoted into an UPDATE, so 12.8 is stored as a number, while text needs
    // its own quotes, as in 'abc'. An ownCents of 0 means that the dealer has no own price.
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<qint64>("ownCents");
    QTest::addColumn<QString>("listPrice"); // as SQL
    QTest::addColumn<QString>("price");
    // the price dialog opens on this text: every cent of it
    QTest::newRow("factory keeps the cents") << "0" << "0.8" << qint64(0) << "12.8" << "12.8";
    QTest::newRow("factory a cent") << "0" << "" << qint64(0) << "0.01" << "0.01";
    // A large amount must keep its digits and lose only the closing zero. Formatting a double with
    // Qt's default of six significant digits would turn this one into 2.34568e+06.
    QTest::newRow("factory 2345678.50") << "0" << "" << qint64(0) << "2345678.50" << "2345678.5";
    QTest::newRow("factory 10000000.01") << "0" << "" << qint64(0) << "10000000.01" << "10000000.01";
    QTest::newRow("factory negative") << "0" << "" << qint64(0) << "-12.35" << "-12.35";
    // a price that is no amount is shown as none, never as 0
    QTest::newRow("factory empty") << "0" << "" << qint64(0) << "''" << "";
    QTest::newRow("factory no number") << "0" << "" << qint64(0) << "'abc'" << "";
    QTest::newRow("factory 1,200元") << "0" << "" << qint64(0) << "'1,200元'" << "";
    QTest::newRow("dealer, list price 1,200元") << "1" << "0.8" << qint64(0) << "'1,200元'" << "";
    QTest::newRow("dealer, list price empty") << "1" << "0.8" << qint64(0) << "''" << "";
    QTest::newRow("dealer with coefficient") << "1" << "0.8" << qint64(0) << "100" << "80";
    QTest::newRow("dealer 0.85") << "1" << "0.85" << qint64(0) << "100" << "85";
    // 99.9 x 0.85 is 84.915 and must round up to 84.92. The next two rows also end on half a cent,
    // 149.925 and 150.075, where a product in binary floating point can fall just under the half
    // and round down.
    QTest::newRow("dealer 99.9 x 0.85") << "1" << "0.85" << qint64(0) << "99.9" << "84.92";
    QTest::newRow("dealer 99.95 x 1.5") << "1" << "1.5" << qint64(0) << "99.95" << "149.93";
    QTest::newRow("dealer 100.05 x 1.5") << "1" << "1.5" << qint64(0) << "100.05" << "150.08";
    QTest::newRow("dealer 123456.78") << "1" << "1" << qint64(0) << "123456.78" << "123456.78";
    // a dealer the maker gave no coefficient pays the list price
    QTest::newRow("dealer without coefficient") << "1" << "" << qint64(0) << "100" << "100";
    QTest::newRow("dealer without coefficient, cents") << "1" << "" << qint64(0) << "99.95" << "99.95";
    QTest::newRow("dealer without coefficient, no number") << "1" << "" << qint64(0) << "'abc'" << "";
    // A coefficient that is present but unreadable gives no price at all, unlike a missing one,
    // which falls back to the list price.
    QTest::newRow("dealer coefficient no number") << "1" << "abc" << qint64(0) << "100" << "";
    // The own price wins over the calculated one: 3370 cents show as 33.7, not as 100 x 0.8 = 80.
    QTest::newRow("dealer's own price") << "1" << "0.8" << qint64(3370) << "100" << "33.7";
    // NoOwnAmount marks an own price that is stored but cannot be read. It must differ from 0, or
    // the card would fall back to 80 instead of staying without a price.
    QTest::newRow("dealer's own price no amount") << "1" << "0.8" << ColorView::NoOwnAmount << "100" << "";
}

// What the dealer's own price table holds, as the libraries read it.
void TestColorView::ownPriceOfAStoredValue_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("amount") << QVariant("33.70") << qint64(3370);
    QTest::newRow("number") << QVariant(12.5) << qint64(1250);
    // Nothing stored and an empty text both come out as 0, which displayPrice() treats as no own
    // price, so the list price and the coefficient apply.
    QTest::newRow("nothing stored") << QVariant() << qint64(0);
    QTest::newRow("empty") << QVariant("") << qint64(0);
    // Text that is no amount gets the marker instead of 0, so it cannot be mistaken for a missing
    // entry. The comma and the currency sign in the next row make the whole text unreadable; it is
    // not cut down to 1 or 1200.
    QTest::newRow("no number") << QVariant("abc") << ColorView::NoOwnAmount;
    QTest::newRow("1,200元") << QVariant("1,200元") << ColorView::NoOwnAmount;
}

void TestColorView::ownPriceOfAStoredValue()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, cents);
    QCOMPARE(ColorView::ownPriceOf(stored), cents);
}

void TestColorView::displayPrice()
{
    QFETCH(QString, userType);
    QFETCH(QString, coefficient);
    QFETCH(qint64, ownCents);
    QFETCH(QString, listPrice);
    QFETCH(QString, price);
    // The user type, the prices and the coefficient are all in place before the view is created
    // and loaded, because the price text is put on the item while the cards are built.
    VSetting().setValue("user_type", userType);
    exec("UPDATE color SET price = " + listPrice + " WHERE id = 10");
    if (!coefficient.isEmpty())
        exec(QString("INSERT INTO client_coefficient (client_id, coefficient) VALUES (7, '%1')").arg(coefficient));
    // another dealer's coefficient is not ours
    exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (8, '2')");
    // The own prices are keyed by colour id as text and are handed over before load(), so the
    // build can already use them.
    ColorView view;
    if (ownCents != 0)
        view.setClientPrices({{"10", ownCents}});
    load(view, "1");
    QCOMPARE(itemOf(view, 10)->data(ColorView::PriceRole).toString(), price);
}

// A colour record that carries a retail price (as the server's list does)
// shows it to a dealer; one that is no amount leaves the colour without a
// price, never 0 or the coefficient's price.
void TestColorView::retailPriceOfARecord_data()
{
    QTest::addColumn<QString>("retail"); // as JSON
    QTest::addColumn<QString>("price");
    QTest::newRow("retail price") << "45.5" << "45.5";
    QTest::newRow("retail as text") << "\"2345678.50\"" << "2345678.5";
    // 0, an empty text and null all count as no retail price, and the card falls back to 100 x 0.8
    // = 80. Only a text that holds something unreadable leaves the price empty.
    QTest::newRow("retail 0") << "0" << "80";
    QTest::newRow("no retail") << "\"\"" << "80";
    QTest::newRow("retail null") << "null" << "80";
    QTest::newRow("retail no number") << "\"abc\"" << "";
    QTest::newRow("retail 1,200元") << "\"1,200元\"" << "";
}

void TestColorView::retailPriceOfARecord()
{
    // The value is inserted as raw JSON, so a row that means text brings its own quotes.
    QFETCH(QString, retail);
    QFETCH(QString, price);
    VSetting().setValue("user_type", "1");
    exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (7, '0.8')");
    ColorView view;
    QSignalSpy loading(&view, &ColorView::sLoadDone);
    // setupData() takes the record list directly and builds before it returns, which is why a
    // single sLoadDone is expected and nothing is waited for.
    view.setupData(QString(R"([{"id":10,"name":"abc","thumb_url":"","file_url":"","price":"100","unit":"1",)"
                           R"("retail_price":%1}])").arg(retail));
    QCOMPARE(loading.size(), 1);
    QVERIFY(itemOf(view, 10));
    QCOMPARE(itemOf(view, 10)->data(ColorView::PriceRole).toString(), price);
}

void TestColorView::filterIsACaseInsensitiveExpression()
{
    ColorView view;
    load(view, "1");
    QSignalSpy numbers(&view, &ColorView::viewNumber);
    // The dot stands for any character and the match may sit anywhere in the name, so abc, AXC and
    // abcdefghijkl all pass. With the anchors in the next pattern the long name drops out and two
    // are left.
    view.filter("a.c");
    QCOMPARE(numbers.last().first().toInt(), 3);
    QCOMPARE(view.proxy()->rowCount(), 3);
    view.filter("^a.c$");
    QCOMPARE(view.proxy()->rowCount(), 2);
    QCOMPARE(view.proxy()->index(1, 0).data().toString(), QString("AXC"));
    view.filter("x");
    QCOMPARE(numbers.last().first().toInt(), 1);
    view.filter("");
    QCOMPARE(view.proxy()->rowCount(), 3);
    // nothing was loaded again
    QCOMPARE(view.colorModel()->rowCount(), 3);
    QCOMPARE(view.builtItems().size(), 3);
}

void TestColorView::labelsShowInTheToolTipAndSearch()
{
    exec("INSERT INTO label (id, name, type) VALUES (1, 'A', 2), (2, 'B', 2)");
    // label_id is stored as text and color_id as a number, so the lookup has to match '1' with
    // label 1. Colour 10 gets both labels, colour 11 only B and colour 12 none.
    exec("INSERT INTO color_info (label_id, color_id) VALUES ('1', 10), ('2', 10), ('2', 11)");
    ColorView view;
    load(view, "1");
    QCOMPARE(itemOf(view, 10)->toolTip(), QString("标签2：A,B"));
    QCOMPARE(itemOf(view, 10)->data(ColorView::LabelRole).toString(), QString("A,B"));
    // A card without labels shows its full name as the tool tip, not the shortened text.
    QCOMPARE(itemOf(view, 12)->toolTip(), QString("abcdefghijkl"));

    QSignalSpy numbers(&view, &ColorView::viewNumber);
    // Unlike filter(), which only hides rows in the proxy, a label search changes the source model
    // itself and does so before it returns. An unknown label leaves it empty, and an empty label
    // brings the whole catalogue back.
    view.searchByStyle("B");
    QCOMPARE(VomixTest::itemTexts(*view.colorModel()), (QStringList{"abc", "AXC"}));
    QCOMPARE(numbers.last().first().toInt(), 2);
    view.searchByStyle("Z");
    QCOMPARE(view.colorModel()->rowCount(), 0);
    QCOMPARE(numbers.last().first().toInt(), 0);
    view.searchByStyle("");
    QCOMPARE(view.colorModel()->rowCount(), 3);
}

void TestColorView::badContentEndsTheLoad()
{
    ColorView view;
    load(view, "1");
    QSignalSpy numbers(&view, &ColorView::viewNumber);
    QSignalSpy loading(&view, &ColorView::sLoadDone);
    // The view is filled first so that the check on zero rows proves something: unreadable content
    // must remove the old cards, report a count of 0 and still end the load, or isLoaded() would
    // stay false.
    view.setupData("{not json");
    QCOMPARE(view.colorModel()->rowCount(), 0);
    QCOMPARE(numbers.last().first().toInt(), 0);
    QCOMPARE(loading.size(), 1);
    QVERIFY(view.isLoaded());
}

void TestColorView::quickLoadsBuildOnce()
{
    ColorView view;
    QSignalSpy loading(&view, &ColorView::sLoadDone);
    view.loadData("4");
    view.loadData("1");
    // Three signals are due: a false from each loadData() call and one true for the last
    // catalogue. Its three cards show that catalogue 4, which has one, was not built over it.
    QTRY_COMPARE(loading.size(), 3);
    QCOMPARE(loading.last().first().toBool(), true);
    QCOMPARE(view.colorModel()->rowCount(), 3);
    // a marker after the first load's timer: no second build follows
    QSignalSpy marker(&view, &ColorView::sLoadDone);
    view.loadData("1");
    QVERIFY(marker.wait(10000));
    // The three signals from before plus a false and a true from this load make five. A late build
    // for catalogue 4 would have raised the count to six.
    QCOMPARE(loading.size(), 5);
}

void TestColorView::thumbnailsAreFetchedOnce()
{
    exec("UPDATE color SET thumb_url = 'pics/t11.png' WHERE id = 11");
    // A cached file left by an earlier run would answer for the service and no request would be
    // seen, so it is removed first.
    QFile::remove(PhotoManager::cachePathForUrl("pics/t11.png"));
    m_service->onPath("/api/pics/t11.png", FakeMakerService::text(VomixTest::encodedPicture(40, 40, Qt::green)));
    ColorView view;
    load(view, "1");
    // "''" and empty addresses are never asked for
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().path, QString("/api/pics/t11.png"));
    // The icon is checked right after load(), so the picture has to be fetched and set before
    // sLoadDone(true) goes out. The second load must then find it without asking the service
    // again.
    QVERIFY(!itemOf(view, 11)->icon().isNull());
    load(view, "1");
    QCOMPARE(m_service->requestCount(), 1);
}

void TestColorView::fullViewStepsThroughTheCards()
{
    exec("UPDATE color SET file_url = 'pics/f' || id || '.png'");
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    // The pictures are put straight into the cache, so the full view finds them there and the
    // request count at the end can stay 0. Each file is closed when it goes out of scope at the
    // end of its pass.
    for (int id = 10; id <= 12; ++id) {
        QFile file(PhotoManager::cachePathForUrl(QString("pics/f%1.png").arg(id)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(20 + id, 20, colours.at(id - 10)));
    }
    QWidget frame;
    frame.resize(800, 600);
    auto *middle = new QWidget(&frame);
    middle->resize(800, 600);
    auto *view = new ColorView(middle, middle);
    view->resize(800, 600);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    load(*view, "1");
    const QRect first = view->visualRect(view->model()->index(0, 0));
    // visualRect() is given in viewport coordinates, so the click has to go to the viewport and
    // not to the view itself.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    ShowFullView *full = view->fullViewWindow();
    QVERIFY(full);
    // The full view belongs to the parent of the widget given to the view, so it can cover the
    // whole frame and not just the middle part.
    QCOMPARE(full->parentWidget(), &frame);
    QCOMPARE(view->fullViewIndex().row(), 0);
    QVERIFY(full->isVisible());

    view->nextClick();
    QCOMPARE(view->fullViewIndex().row(), 1);
    view->nextClick();
    QCOMPARE(view->fullViewIndex().row(), 2);
    // Stepping past either end does not wrap round: the index goes 0, 1, 2 and then becomes
    // invalid. It is set back to the first card by hand to try the other end.
    view->nextClick();
    QVERIFY(!view->fullViewIndex().isValid());
    view->setFullViewIndex(view->colorModel()->index(0, 0));
    view->preClick();
    QVERIFY(!view->fullViewIndex().isValid());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestColorView::refreshDropsTheBufferedPage()
{
    ColorView view;
    load(view, "1");
    // Two pages are stored to show that refresh() drops only the one of the catalogue on display.
    // The drop is checked before the wait, so it has to happen inside refresh() and not when the
    // new cards arrive.
    SystemBuffer::instance()->store("1", "color", "page");
    SystemBuffer::instance()->store("4", "color", "other");
    QSignalSpy loading(&view, &ColorView::sLoadDone);
    view.refresh();
    QVERIFY(!SystemBuffer::instance()->text("1", "color").isValid());
    QVERIFY(SystemBuffer::instance()->text("4", "color").isValid());
    QVERIFY(loading.wait(10000));
    QCOMPARE(view.colorModel()->rowCount(), 3);
}

void TestColorView::priceDialogGetsTheSelection()
{
    QWidget frame;
    frame.resize(900, 700);
    auto *middle = new QWidget(&frame);
    auto *view = new ColorView(middle, middle);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    load(*view, "1");
    // With nothing selected the dialog is created but stays hidden. The same object is shown by
    // the second call, so the pointer taken here remains good for the rest of the test.
    view->setColorPrice();
    ProductPriceSelectDlg *dialog = view->priceDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &frame);
    QVERIFY(!dialog->isVisible());

    // Row 2 is selected before row 0, so the dialog must open on the 7 of colour 12 and not on the
    // 12.8 of colour 10.
    select(*view, {2, 0});
    view->setColorPrice();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->kind(), QString("3"));
    // the price of the first chosen card stands in the dialog
    QStringList texts;
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        texts << edit->text();
    QVERIFY2(texts.contains("7"), qPrintable(texts.join('|')));

    // the saved price goes to the cards selected when it arrives
    select(*view, {1, 2});
    // A unit of "-1" means that the unit is left alone, so colour 11 keeps its 2. The second
    // signal carries a real unit, which is taken over along with the price.
    emit dialog->sReloadPrice("55", "-1");
    QCOMPARE(itemOf(*view, 11)->data(ColorView::PriceRole).toString(), QString("55"));
    QCOMPARE(itemOf(*view, 12)->data(ColorView::PriceRole).toString(), QString("55"));
    QCOMPARE(itemOf(*view, 10)->data(ColorView::PriceRole).toString(), QString("12.8"));
    QCOMPARE(itemOf(*view, 11)->data(ColorView::UnitRole).toString(), QString("2"));
    emit dialog->sReloadPrice("56", "3");
    QCOMPARE(itemOf(*view, 11)->data(ColorView::UnitRole).toString(), QString("3"));
    QCOMPARE(itemOf(*view, 10)->data(ColorView::UnitRole).toString(), QString("1"));
}

void TestColorView::priceListTouchesOnlyNamedCards()
{
    ColorView view;
    load(view, "1");
    SystemBuffer::instance()->store("1", "color", "page");
    // The outer keys are colour ids. Id 99 matches no card and is passed over, and the "-1" of
    // colour 11 changes its price but not its unit. The buffered page must survive, unlike in
    // refresh().
    view.doUpdatePrice(QVariantMap{{"11", QVariantMap{{"price", "70"}, {"unit", "-1"}}},
                                   {"12", QVariantMap{{"price", "8"}, {"unit", "2"}}},
                                   {"99", QVariantMap{{"price", "1"}, {"unit", "1"}}}});
    QCOMPARE(itemOf(view, 11)->data(ColorView::PriceRole).toString(), QString("70"));
    QCOMPARE(itemOf(view, 11)->data(ColorView::UnitRole).toString(), QString("2"));
    QCOMPARE(itemOf(view, 12)->data(ColorView::PriceRole).toString(), QString("8"));
    QCOMPARE(itemOf(view, 12)->data(ColorView::UnitRole).toString(), QString("2"));
    QCOMPARE(itemOf(view, 10)->data(ColorView::PriceRole).toString(), QString("12.8"));
    QCOMPARE(itemOf(view, 10)->data(ColorView::UnitRole).toString(), QString("1"));
    QVERIFY(SystemBuffer::instance()->text("1", "color").isValid());
}

void TestColorView::hostWiresCataloguePricesAndSearch()
{
    VSetting().setValue("user_type", "1");
    // Only the row of client 7 may count. Colour 12 has an own price for client 8 alone, so its
    // card must show 7 and not 44.
    exec("INSERT INTO client_color_price (client_id, cid, price) VALUES (7, 11, '33'), (8, 12, '44')");
    exec("INSERT INTO label (id, name, type) VALUES (1, 'A', 2), (2, 'P', 0)");
    exec("INSERT INTO color_info (label_id, color_id) VALUES ('1', 12)");
    ColorLibrary library;
    library.resize(1000, 700);
    library.show();
    ColorView *view = library.view();
    // The spy is connected after the library has been built, so a first signal may already have
    // gone by. One signal together with isLoaded() is therefore enough here.
    QSignalSpy loading(view, &ColorView::sLoadDone);
    // the first catalogue is chosen at once
    QTRY_VERIFY(loading.size() >= 1 && view->isLoaded());
    QCOMPARE(view->catalogueId(), QString("1"));
    QCOMPARE(VSetting().value("color_catelog_name").toString(), QString("Top"));
    QCOMPARE(itemOf(*view, 11)->data(ColorView::PriceRole).toString(), QString("33"));
    // no own price and no coefficient of the dealer's: the list price
    QCOMPARE(itemOf(*view, 12)->data(ColorView::PriceRole).toString(), QString("7"));
    QCOMPARE(view->catalogueMap().value("Other"), QString("4"));

    // "ab" is found in abc and abcdefghijkl but not in AXC. The checks poll, so they hold whether
    // the box filters at once or after a pause.
    QTest::keyClicks(library.searchBox()->lineEdit(), "ab");
    QTRY_COMPARE(view->proxy()->rowCount(), 2);
    library.searchBox()->lineEdit()->clear();
    QTRY_COMPARE(view->proxy()->rowCount(), 3);

    QStringList labels;
    for (QPushButton *button : library.labelButtons())
        labels << button->text();
    // Only the label of type 2 gets a button; P has type 0 and is left out. The first button
    // stands for all labels, so A is at index 1.
    QCOMPARE(labels, (QStringList{"全部", "A"}));
    QTest::mouseClick(library.labelButtons().at(1), Qt::LeftButton);
    QCOMPARE(VomixTest::itemTexts(*view->colorModel()), QStringList{"abcdefghijk..."});

    Button *other = nullptr;
    for (Button *item : library.catalogue()->allItems()) {
        if (item->text().contains("Other"))
            other = item;
    }
    QVERIFY(other);
    // The signals of the earlier steps are dropped so that the two expected below, the start and
    // the end, belong to this click. isLoaded() alone could still be true from the first
    // catalogue.
    loading.clear();
    QTest::mouseClick(other, Qt::LeftButton);
    QTRY_VERIFY(loading.size() >= 2 && view->isLoaded());
    QCOMPARE(view->catalogueId(), QString("4"));
    QCOMPARE(VomixTest::itemTexts(*view->colorModel()), QStringList{"Blue"});
}

// The picture choosers, as the user sees them in Qt's own chooser: a
// folder with pictures and other files lists the pictures only.
void TestColorView::choosersListThePictures_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::newRow("replace picture") << "changePic";
    QTest::newRow("new cards") << "addFromComp";
}

void TestColorView::choosersListThePictures()
{
    QFETCH(QString, chooser);
    // All three files hold the same picture data, so c.txt can only be left out because of its
    // name.
    for (const char *name : {"a.jpg", "b.png", "c.txt"}) {
        QFile file(m_files.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(8, 8, Qt::red));
    }
    ColorView view;
    load(view, "1");
    // Both the selection and the current index point at the first card, so a chooser slot finds
    // its card whichever of the two it goes by.
    select(view, {0});
    view.setCurrentIndex(view.model()->index(0, 0));

    QStringList listed;
    QString filter;
    DialogAnswerer answerer;
    // The answer must be queued before the slot runs, since a modal chooser blocks the call until
    // it is closed. If the name matched no slot, no dialog would come up and the answer would
    // still be pending afterwards.
    answerer.answerNext([&](QWidget *dialog) {
        VomixTest::noteListingAndCancel(dialog, m_files.path(), QStringList{"a.jpg", "b.png"}, &filter, &listed);
    });
    QMetaObject::invokeMethod(&view, chooser.toLatin1().constData());
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(listed, (QStringList{"a.jpg", "b.png"}));
    QCOMPARE(filter, QString("格式 (*.jpg *.png)"));
}

// The class is declared in a .cpp file, so the moc file included below is what supplies the
// meta-object code that Q_OBJECT needs.
VOMIX_TEST_MAIN(TestColorView)
#include "tst_colorview.moc"
