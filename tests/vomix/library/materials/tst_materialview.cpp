/*
 * Loads catalogues from a local SQL database into the material list and checks the items, prices,
 * searches, painting, menus and full view that come of it. One fixture is prepared for the whole
 * run, its tables are refilled before each test, and small static helpers write rows, plant cached
 * pictures, run a load to its end and read back captions or painted pixels. Loading is
 * asynchronous, so tests wait for the end of a load before they read the model, while filters and
 * label searches are checked straight after the call. The database, the settings, the picture
 * cache and the material map outlive a single test, so a test that changes what init() does not
 * reset has to put it back itself.
 */
#include "testmain.h"

#include "bomlogic.h"
#include "fakemakerservice.h"
#include "button.h"
#include "catelog.h"
#include "chooserlisting.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "labelselect.h"
#include "localschema.h"
#include "materiallibrarywindow.h"
#include "materiallogic.h"
#include "popupanswerer.h"
#include "materialmodel.h"
#include "materialview.h"
#include "menuentries.h"
#include "photomanager.h"
#include "showfullview.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The material library list: a catalogue's materials from the local
// tables, families as group items, the prices users see, the searches and
// the full-screen picture.
class TestMaterialView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase();
    // Qt Test calls this before each test function, and again for each row of a data-driven one,
    // so rows do not see one another's table changes.
    void init();

    void singlesThenFamiliesByFid();
    void familyItemIsDrawnFromItsMembers();
    void shownItemsPaintTheirPictures();
    void picturesAreReadWhenTheirItemIsShown();
    void filterShowsEveryMatchAlone();
    void subCataloguesAreListed();
    void displayPrice_data();
    void displayPrice();
    void dealerSeesTheCoefficientPrice_data();
    void dealerSeesTheCoefficientPrice();
    void shortNames_data();
    void shortNames();
    void searchByLabel();
    void badContentKeepsTheItems();
    void quickClicksLoadOnce();
    void fullViewOpensFamiliesAndShowsPictures();
    void windowFillsWhatTheListReads();
    void menuOffersTheOperations();
    void choosersListThePictures_data();
    void choosersListThePictures();

private:
    // The checks inside these helpers return from the helper only. After a failure the calling
    // test is marked failed but runs on with whatever state was reached.
    static void exec(const QString &statement);
    static void cache(const QString &url, const QColor &colour, int width = 40, int height = 40);
    static void load(MaterialView &view, const QString &cid);
    static QStringList captions(const MaterialView &view);
    // Pixels of `colour` in `area` of what the list's viewport paints.
    static int painted(MaterialView &view, const QRect &area, const QColor &colour);

    // Owned by the test object through the Qt parent passed in initTestCase().
    FakeMakerService *m_service = nullptr;
    // Holds the files the choosers list; the directory is removed with the test object.
    QTemporaryDir m_files;
};

void TestMaterialView::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-materialview");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("materialview");
    // The database name is set first, so the schema is created in this test's own database and not
    // under another name.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // These urls match the thumb_url values that init() inserts. They are cached once for the
    // whole run, which is why tests that recolour one of them write dark green back at their end.
    for (int id : {1, 2, 3, 41, 42, 91, 92, 93})
        cache(QString("t%1").arg(id), Qt::darkGreen);
}

void TestMaterialView::init()
{
    // client_bom_price is not among these tables; the test that fills it empties it first.
    for (const char *table : {"bom", "bom_catelog", "bom_info", "label", "client_coefficient"})
        exec(QString("DELETE FROM %1").arg(table));
    // Oak is a child of Woods through f_id, so loading catalogue 1 also reaches catalogue 2.
    exec("INSERT INTO bom_catelog (id, name, priority, f_id) VALUES (1, 'Woods', 1, 0), (2, 'Oak', 2, 1)");
    // singles first in record order, then the families by ascending fid
    exec("INSERT INTO bom (id, cid, name, fid, fname, price, unit, thumb_url, file_url, showPicCount) VALUES"
         " (91, 1, 'Nine a', 9, 'Family nine', '5', 1, 't91', 'f91', 2),"
         " (3, 1, 'Single c', 0, '', '12.8', 1, 't3', 'f3', 2),"
         " (41, 1, 'Four a', 4, 'Family four', '5', 1, 't41', 'f41', 2),"
         " (1, 1, 'Single a', 0, '', '100', 2, 't1', 'f1', 2),"
         " (92, 1, 'Nine b', 9, 'Family nine', '5', 1, 't92', 'f92', 2),"
         " (42, 1, 'Four b', 4, 'Family four', '5', 1, 't42', 'f42', 2),"
         " (2, 1, 'Single b', 0, '', '7', 1, 't2', 'f2', 2)");
    // The map is static and survives a view, so a layout set by one test would otherwise shape the
    // family pictures of the next.
    BomLogic::setBomMap({});
    VSetting settings;
    // User type 0 is the starting point for every test; those that need a dealer's prices switch
    // to 1 before they create their view.
    settings.setValue("user_type", "0");
    settings.setValue("client_id", "");
}

void TestMaterialView::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The statement is added to the failure text because many callers share this line.
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + " in " + statement));
}

void TestMaterialView::cache(const QString &url, const QColor &colour, int width, int height)
{
    // Writes the encoded picture to the path PhotoManager derives from the url. Truncate replaces
    // an earlier picture completely, so one url can change colour in the middle of a test.
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(VomixTest::encodedPicture(width, height, colour));
}

void TestMaterialView::load(MaterialView &view, const QString &cid)
{
    // The spy has to exist before loadData(), which emits sLoadDone(false) before it returns; the
    // single signal counted right after the call is that one. The closing sLoadDone(true) comes
    // later through the event loop.
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    view.loadData(cid);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), false);
    // isHidden() is used because most callers never show the view, and isVisible() is false for
    // any child of a window that is not shown.
    QVERIFY(!view.loadingWidget()->isHidden());
    QVERIFY(done.wait(10000));
    QCOMPARE(done.last().at(0).toBool(), true);
    QVERIFY(view.loadingWidget()->isHidden());
}

QStringList TestMaterialView::captions(const MaterialView &view)
{
    QStringList names;
    // Reads the shortened caption, so names of more than ten characters come back cut and with
    // three dots.
    for (int row = 0; row < view.materialModel()->rowCount(); ++row)
        names << view.materialModel()->item(row)->data(MaterialView::ShortNameRole).toString();
    return names;
}

int TestMaterialView::painted(MaterialView &view, const QRect &area, const QColor &colour)
{
    // The grab has viewport coordinates, the same as visualRect(), so item rectangles can be
    // passed in directly. The area is clipped to the image, which lets a partly scrolled item be
    // counted without reading outside it.
    const QImage image = view.viewport()->grab().toImage();
    const QRect inside = area & image.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Only exact matches count. Pixels blended at a scaled edge or under a selection are
            // left out, so callers compare with thresholds well below the full area.
            if (image.pixelColor(x, y) == colour)
                ++count;
        }
    }
    return count;
}

void TestMaterialView::singlesThenFamiliesByFid()
{
    MaterialView view;
    QSignalSpy number(&view, &MaterialView::viewNumber);
    load(view, "1");
    // Seven rows give five items: three singles and one item each for families 4 and 9. The rows
    // were inserted in mixed order, with 3 before 1 and 9 before 4, so the order seen here is not
    // that of the insertion. "Family four" has eleven characters and is cut after ten.
    QCOMPARE(captions(view), (QStringList{"Single a", "Single b", "Single c", "Family fou...", "Family nin..."}));
    QCOMPARE(number.last().at(0).toInt(), 5);
    const QStandardItem *four = view.materialModel()->item(3);
    // A group item carries the id of its first member, here 41, while its members stay available
    // as a list of maps.
    QCOMPARE(four->data(MaterialView::IdRole).toInt(), 41);
    QCOMPARE(four->toolTip(), QString("Family four"));
    const QVariantList members = four->data(MaterialView::ChildsRole).toList();
    QCOMPARE(members.size(), 2);
    QCOMPARE(members.at(1).toMap().value("name").toString(), QString("Four b"));
    QVERIFY(view.materialModel()->item(0)->data(MaterialView::ChildsRole).toList().isEmpty());
    // the family of each member reaches the material map
    QCOMPARE(BomLogic::bomMap().value("92").toMap().value("fname").toString(), QString("Family nine"));
    QCOMPARE(BomLogic::bomMap().value("92").toMap().value("fid").toString(), QString("9"));
    // The name list keeps full names, unlike the captions above.
    QCOMPARE(view.nameList(),
             (QStringList{"Single a", "Single b", "Single c", "Family four", "Family nine"}));
    QCOMPARE(view.builtItems().size(), 5);
}

void TestMaterialView::familyItemIsDrawnFromItsMembers()
{
    // Two pictures of 50 by 100 side by side fill a 100 by 100 icon exactly, so x = 25 falls in
    // the first member and x = 75 in the second.
    cache("t41", Qt::red, 50, 100);
    cache("t42", Qt::blue, 50, 100);
    QVariantMap map;
    map.insert("41", QVariantMap{{"bids", ",41,42,"}, {"thumb_url", "t41"}, {"hFirst", "0"}, {"vFirst", "0"}});
    map.insert("42", QVariantMap{{"thumb_url", "t42"}});
    // Set before the load, which reads the layout of family 4 from the entry of its first member,
    // 41.
    BomLogic::setBomMap(map);
    MaterialView view;
    load(view, "1");
    const QStandardItem *four = view.materialModel()->item(3);
    QCOMPARE(four->text(), QString("Family four"));
    const QString info = four->data(MaterialView::RecordRole).toMap().value("group_boms_info").toString();
    // One part per member, separated by semicolons: its position, its id, two layout values and
    // the path of its cached picture. Member 42 has no layout values in the map and still gets
    // 0,0.
    QCOMPARE(info, QString("0,41,0,0,%1;1,42,0,0,%2")
                       .arg(PhotoManager::cachePathForUrl("t41"), PhotoManager::cachePathForUrl("t42")));
    const QImage picture = four->icon().pixmap(100, 100).toImage();
    QCOMPARE(picture.pixelColor(25, 50), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(75, 50), QColor(Qt::blue));
    // the single item is its own cached thumbnail
    const QImage single = view.materialModel()->item(0)->icon().pixmap(100, 100).toImage();
    QCOMPARE(single.pixelColor(50, 50), QColor(Qt::darkGreen));
    // Later tests expect the dark green thumbnails from initTestCase().
    cache("t41", Qt::darkGreen);
    cache("t42", Qt::darkGreen);
}

void TestMaterialView::shownItemsPaintTheirPictures()
{
    // a wide picture sits in the middle of a grey square
    cache("t1", Qt::darkGreen, 80, 40);
    cache("t41", Qt::red, 50, 100);
    cache("t42", Qt::blue, 50, 100);
    QVariantMap map;
    map.insert("41", QVariantMap{{"bids", ",41,42,"}, {"thumb_url", "t41"}, {"hFirst", "0"}, {"vFirst", "0"}});
    map.insert("42", QVariantMap{{"thumb_url", "t42"}});
    BomLogic::setBomMap(map);
    MaterialView view;
    view.resize(900, 500);
    load(view, "1");
    view.show();
    // Item rectangles and painting are only meaningful once the window has been laid out and
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QColor canvas(233, 233, 233);
    const QRect single = view.visualRect(view.model()->index(0, 0));
    // An 80 by 40 picture fitted into 150 pixels covers 150 by 75, or 11250 pixels, so 5000 leaves
    // wide room for margins and smoothing.
    QVERIFY(painted(view, single, Qt::darkGreen) > 5000);
    // a 150-pixel square with the picture's 75 rows in the middle
    const QRect above(single.left(), single.top(), single.width(), 30);
    // The picture leaves (150 - 75) / 2, about 37 rows, free above it, so a strip of 30 rows must
    // show canvas and none of the picture.
    QVERIFY(painted(view, above, canvas) > 1000);
    QCOMPARE(painted(view, above, Qt::darkGreen), 0);

    // the family: its first member on the left, the second on the right
    const QRect family = view.visualRect(view.model()->index(3, 0));
    const QRect left(family.left(), family.top(), family.width() / 2, family.height());
    // QRect::center() rounds down, so the extra 1 keeps the halves apart. For a width of 150
    // starting at 0 the center is 74: the left half covers 0 to 74 and the right half 75 to 149.
    const QRect right(family.center().x() + 1, family.top(), family.width() / 2, family.height());
    QVERIFY(painted(view, left, Qt::red) > 2000);
    QCOMPARE(painted(view, left, Qt::blue), 0);
    QVERIFY(painted(view, right, Qt::blue) > 2000);
    QCOMPARE(painted(view, right, Qt::red), 0);

    // a picture replaced from outside is what the item shows from then on
    view.materialModel()->item(0)->setIcon(QIcon(QPixmap::fromImage(
        QImage::fromData(VomixTest::encodedPicture(60, 60, Qt::magenta)))));
    // The remaining dark green must be zero, so an item that kept painting its earlier picture
    // after setIcon() would fail here.
    QVERIFY(painted(view, single, Qt::magenta) > 2000);
    QCOMPARE(painted(view, single, Qt::darkGreen), 0);

    // init() does not touch cached pictures, so the shared thumbnails are put back here.
    cache("t1", Qt::darkGreen);
    cache("t41", Qt::darkGreen);
    cache("t42", Qt::darkGreen);
}

void TestMaterialView::picturesAreReadWhenTheirItemIsShown()
{
    // far more materials than the list shows at once
    const int count = 40;
    QStringList rows;
    // Ids 201 to 240 keep clear of the rows from init(), and the catalogue they go into, 3, is new
    // as well.
    for (int id = 201; id < 201 + count; ++id) {
        rows << QString("(%1, 3, 'Lazy %1', 0, '', '1', 1, 'lazy%1', 'f%1', 2)").arg(id);
        cache(QString("lazy%1").arg(id), Qt::red);
    }
    exec("INSERT INTO bom_catelog (id, name, priority, f_id) VALUES (3, 'Many', 3, 0)");
    exec("INSERT INTO bom (id, cid, name, fid, fname, price, unit, thumb_url, file_url, showPicCount) VALUES "
         + rows.join(','));
    MaterialView view;
    // Small enough that the last of the forty items starts outside the viewport.
    view.resize(400, 300);
    load(view, "3");
    // All items exist in the model after the load; it is only their pictures that are still
    // unread.
    QCOMPARE(view.materialModel()->rowCount(), count);

    // the cached pictures change after the load, before anything is shown:
    // every item shows the new picture, so the load read none of them
    for (int id = 201; id < 201 + count; ++id)
        cache(QString("lazy%1").arg(id), Qt::blue);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect first = view.visualRect(view.model()->index(0, 0));
    QVERIFY(painted(view, first, Qt::blue) > 2000);
    QCOMPARE(painted(view, first, Qt::red), 0);

    const QModelIndex last = view.model()->index(count - 1, 0);
    view.scrollTo(last);
    const QRect lastRect = view.visualRect(last);
    // Without this check a failed scroll would leave painted() an empty area, and the test for no
    // red below would pass for nothing.
    QVERIFY(view.viewport()->rect().intersects(lastRect));
    QVERIFY(painted(view, lastRect, Qt::blue) > 2000);
    QCOMPARE(painted(view, lastRect, Qt::red), 0);
}

void TestMaterialView::filterShowsEveryMatchAlone()
{
    MaterialView view;
    load(view, "1");
    // Created after the load, so the first and last signals seen here belong to the filter. Both
    // are there as soon as filter() returns.
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    view.filter("n");
    QCOMPARE(done.first().at(0).toBool(), false);
    QCOMPARE(done.last().at(0).toBool(), true);
    QVERIFY(view.isFiltering());
    // The letter n occurs in the Single and Nine names but not in Four. Members of family 9 are
    // listed one by one, without their group item.
    QCOMPARE(captions(view), (QStringList{"Single a", "Single b", "Single c", "Nine a", "Nine b"}));
    view.filter("Nine");
    QCOMPARE(captions(view), (QStringList{"Nine a", "Nine b"}));
    for (int row = 0; row < 2; ++row)
        QVERIFY(view.materialModel()->item(row)->data(MaterialView::ChildsRole).toList().isEmpty());
    // every item made since the catalogue load stays searchable
    QCOMPARE(view.builtItems().size(), 5 + 5 + 2);
    // An empty text ends the filter and brings back the five grouped items of the catalogue.
    view.filter(QString());
    QVERIFY(!view.isFiltering());
    QCOMPARE(view.materialModel()->rowCount(), 5);
}

void TestMaterialView::subCataloguesAreListed()
{
    // Placed in Oak, the child of Woods, so it shows up under catalogue 1 only if the load goes
    // down into children. With the update below each catalogue is the parent of the other, and a
    // walk that did not remember visited ids would never end.
    exec("INSERT INTO bom (id, cid, name, fid, thumb_url, price) VALUES (50, 2, 'Deep oak', 0, 't1', '1')");
    // a loop of parent links is walked once
    exec("UPDATE bom_catelog SET f_id = 2 WHERE id = 1");
    MaterialView view;
    load(view, "1");
    QVERIFY(captions(view).contains("Deep oak"));
    load(view, "2");
    QVERIFY(captions(view).contains("Deep oak"));
    QVERIFY(captions(view).contains("Single a"));
}

void TestMaterialView::displayPrice_data()
{
    // The rows pin down an order of choice. A factory user gets the list price whatever the other
    // values are. Others get the client price if it is not 0, then the retail price if there is
    // one, then the list price times the coefficient, or the plain list price when no coefficient
    // is given.
    QTest::addColumn<bool>("factory");
    QTest::addColumn<qint64>("clientCents");
    QTest::addColumn<QVariant>("retail");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("shown");
    // the price dialog opens on this text: every cent, never cut to yuan
    QTest::newRow("factory") << true << qint64(5000) << QVariant(40.0) << QVariant("12.8") << "0.5" << "12.8";
    // a price that is no amount is shown as none, never as 0
    QTest::newRow("factory, no number") << true << qint64(0) << QVariant(0.0) << QVariant("abc") << "" << "";
    QTest::newRow("factory, empty") << true << qint64(0) << QVariant() << QVariant("") << "" << "";
    QTest::newRow("factory, 1,200元") << true << qint64(0) << QVariant() << QVariant("1,200元") << "" << "";
    QTest::newRow("dealer, 1,200元") << false << qint64(0) << QVariant() << QVariant("1,200元") << "0.85" << "";
    QTest::newRow("dealer, empty") << false << qint64(0) << QVariant(0.0) << QVariant("") << "0.85" << "";
    QTest::newRow("factory, a cent") << true << qint64(0) << QVariant() << QVariant("0.01") << "" << "0.01";
    QTest::newRow("factory, 99.95") << true << qint64(0) << QVariant() << QVariant("99.95") << "" << "99.95";
    // Default number formatting with six significant digits would turn this double into 1e+06.
    QTest::newRow("factory, a million from JSON") << true << qint64(0) << QVariant() << QVariant(1e6) << ""
                                                  << "1000000";
    // Ten significant digits are needed here to keep the last cent.
    QTest::newRow("factory, 10000000.01") << true << qint64(0) << QVariant() << QVariant(10000000.01) << ""
                                          << "10000000.01";
    // 3390 cents are 33.90, shown without the trailing zero. The retail price of 40 and 100 x 0.5
    // = 50 are both passed over.
    QTest::newRow("client price") << false << qint64(3390) << QVariant(40.0) << QVariant("100") << "0.5" << "33.9";
    // No client price, so the retail price of 40 wins over 100 x 0.5 = 50.
    QTest::newRow("retail price") << false << qint64(0) << QVariant(40.0) << QVariant("100") << "0.5" << "40";
    QTest::newRow("retail 2345678.50") << false << qint64(0) << QVariant("2345678.50") << QVariant("100") << "0.5"
                                       << "2345678.5";
    // A retail price of 0 counts as none, which leaves 100 x 0.85 = 85.
    QTest::newRow("coefficient") << false << qint64(0) << QVariant(0.0) << QVariant("100") << "0.85" << "85";
    // 99.9 x 0.85 = 84.915, rounded to the cent as 84.92.
    QTest::newRow("coefficient keeps the cents") << false << qint64(0) << QVariant(0.0) << QVariant("99.9")
                                                 << "0.85" << "84.92";
    // 100.05 x 1.5 = 150.075, exactly half a cent, and it has to round up.
    QTest::newRow("100.05 x 1.5") << false << qint64(0) << QVariant() << QVariant("100.05") << "1.5" << "150.08";
    QTest::newRow("123456.78 x 1") << false << qint64(0) << QVariant() << QVariant(123456.78) << "1"
                                   << "123456.78";
    // a dealer the maker gave no coefficient pays the list price
    QTest::newRow("no coefficient") << false << qint64(0) << QVariant(0.0) << QVariant("100") << "" << "100";
    QTest::newRow("no coefficient, cents") << false << qint64(0) << QVariant() << QVariant(99.95) << "" << "99.95";
    QTest::newRow("no coefficient, no number") << false << qint64(0) << QVariant() << QVariant("abc") << "" << "";
    // a retail price that is no amount leaves no price, never 0 or the
    // coefficient's; no retail price at all leaves the coefficient's
    QTest::newRow("retail no number") << false << qint64(0) << QVariant("abc") << QVariant("100") << "0.5" << "";
    QTest::newRow("retail 1,200元") << false << qint64(0) << QVariant("1,200元") << QVariant("100") << "" << "";
    QTest::newRow("retail empty") << false << qint64(0) << QVariant("") << QVariant("100") << "0.5" << "50";
    QTest::newRow("client price over an unreadable retail") << false << qint64(3390) << QVariant("abc")
                                                              << QVariant("100") << "0.5" << "33.9";
    // An unreadable coefficient gives no price, unlike an empty one, which falls back to the list
    // price.
    QTest::newRow("coefficient no number") << false << qint64(0) << QVariant() << QVariant("100") << "abc" << "";
    // Client cents of -790 are shown and not skipped, so the test for a client price is that it
    // differs from 0, not that it is positive.
    QTest::newRow("negative") << false << qint64(-790) << QVariant(0.0) << QVariant("1") << "1" << "-7.9";
}

void TestMaterialView::displayPrice()
{
    QFETCH(bool, factory);
    QFETCH(qint64, clientCents);
    QFETCH(QVariant, retail);
    QFETCH(QVariant, price);
    QFETCH(QString, coefficient);
    QFETCH(QString, shown);
    // Called on the class with plain values, so these rows need no view, database or settings.
    QCOMPARE(MaterialView::displayPrice(factory, clientCents, retail, price, coefficient), shown);
}

void TestMaterialView::dealerSeesTheCoefficientPrice_data()
{
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("shown");
    // Client 17 has the coefficient 0.8, so the first single's price of 100 becomes 80.
    QTest::newRow("own row") << "17" << "80";
    // the id is a value, never part of the statement: no dealer has it, so
    // no coefficient applies and the list price shows
    QTest::newRow("odd id") << "17 OR 1=1" << "100";
}

void TestMaterialView::dealerSeesTheCoefficientPrice()
{
    QFETCH(QString, clientId);
    QFETCH(QString, shown);
    // The second row, for client 18, would give 50 if the lookup took the wrong dealer's
    // coefficient.
    exec("INSERT INTO client_coefficient (client_id, coefficient) VALUES (17, '0.8'), (18, '0.5')");
    VSetting settings;
    // Type and client id are written before the view is created and loaded, so the load already
    // works out a dealer's prices.
    settings.setValue("user_type", "1");
    settings.setValue("client_id", clientId);
    MaterialView view;
    load(view, "1");
    QCOMPARE(view.materialModel()->item(0)->text(), QString("Single a"));
    QCOMPARE(view.materialModel()->item(0)->data(MaterialView::PriceRole).toString(), shown);
    QCOMPARE(view.materialModel()->item(0)->data(MaterialView::UnitRole).toString(), QString("2"));

    // a client price of the dealer's own comes first
    view.setClientPrices({{"1", 6450}});
    // The catalogue is loaded again before the price is read. 6450 cents give 64.5, ahead of both
    // the coefficient price and the list price.
    load(view, "1");
    QCOMPARE(view.materialModel()->item(0)->data(MaterialView::PriceRole).toString(), QString("64.5"));
}

void TestMaterialView::shortNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    // Ten characters is the longest name that stays whole.
    QTest::newRow("ten") << "abcdefghij" << "abcdefghij";
    QTest::newRow("eleven") << "abcdefghijk" << "abcdefghij...";
    // The limit counts characters, not bytes: ten of these twelve are kept, though they take 30
    // bytes in UTF-8.
    QTest::newRow("chinese") << "一二三四五六七八九十十一" << "一二三四五六七八九十...";
}

void TestMaterialView::shortNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QCOMPARE(MaterialView::shortName(name), shortName);
}

void TestMaterialView::searchByLabel()
{
    exec("INSERT INTO label (id, name, type) VALUES (5, 'Warm', 4), (6, 'Cold', 4)");
    // Warm is linked to materials 1 and 3 and Cold to 2, so a search that ignored the label would
    // show one item too many.
    exec("INSERT INTO bom_info (label_id, bom_id) VALUES ('5', 1), ('6', 2), ('5', 3)");
    MaterialView view;
    load(view, "1");
    QSignalSpy number(&view, &MaterialView::viewNumber);
    // The search has finished when the call returns, so nothing is awaited.
    view.searchByStyle("Warm");
    QCOMPARE(captions(view), (QStringList{"Single a", "Single c"}));
    QCOMPARE(number.last().at(0).toInt(), 2);
    // Label names are matched with their case. No match empties the list and reports 0.
    view.searchByStyle("warm");
    QCOMPARE(captions(view), QStringList{});
    QCOMPARE(number.last().at(0).toInt(), 0);
    // An empty label lists the whole catalogue again, families included.
    view.searchByStyle(QString());
    QCOMPARE(view.materialModel()->rowCount(), 5);
    QCOMPARE(number.last().at(0).toInt(), 5);
}

void TestMaterialView::badContentKeepsTheItems()
{
    MaterialView view;
    load(view, "1");
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    QSignalSpy number(&view, &MaterialView::viewNumber);
    // Text that cannot be read still ends with sLoadDone(true) and a count of 0, so a waiting
    // caller is released, but the rows already listed stay.
    view.setupData("{not a list");
    QCOMPARE(view.materialModel()->rowCount(), 5);
    QCOMPARE(done.last().at(0).toBool(), true);
    QCOMPARE(number.last().at(0).toInt(), 0);
    QVERIFY(view.isLoaded());
}

void TestMaterialView::quickClicksLoadOnce()
{
    MaterialView view;
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    // The second call is made before control returns to the event loop, so the first load cannot
    // have delivered its items yet.
    view.loadData("2");
    view.loadData("1");
    // started after both calls, so it fires after any load either began
    QTimer marker;
    marker.setSingleShot(true);
    marker.start(500);
    QTRY_VERIFY(view.isLoaded());
    QTRY_VERIFY(!marker.isActive());
    // Two starting signals, one from each call, and a single finishing one. A first load that also
    // delivered its result would make it four.
    QCOMPARE(done.count(), 3);
    QCOMPARE(view.catalogueId(), QString("1"));
    QCOMPARE(view.materialModel()->rowCount(), 5);
}

void TestMaterialView::fullViewOpensFamiliesAndShowsPictures()
{
    cache("f1", Qt::magenta, 80, 60);
    // The view is nested two levels deep to show that the full view is parented to the top-level
    // window and not to the page. Declared in this order, the view is destroyed first and each
    // child leaves its parent before that parent goes, so nothing is deleted twice.
    QWidget window;
    QWidget page(&window);
    MaterialView view(&page);
    window.show();
    load(view, "1");
    QCOMPARE(view.materialModel()->item(0)->text(), QString("Single a"));

    // a family of two lists its members
    view.setFullViewIndex(view.materialModel()->index(4, 0));
    // Row 4 is family nine. A family replaces the list with its members and opens no picture
    // window.
    view.fullView();
    QCOMPARE(captions(view), (QStringList{"Nine a", "Nine b"}));
    QCOMPARE(view.familyList().size(), 2);
    QVERIFY(!view.fullViewWindow());

    // Going back starts a new load, so the five items are there only after a wait.
    view.onReturn();
    QTRY_VERIFY(view.isLoaded());
    QCOMPARE(view.materialModel()->rowCount(), 5);
    view.setFullViewIndex(view.materialModel()->index(1, 0));
    // Row 1 is material 2, whose file_url is f2. Its picture is cached before the full view asks
    // for it; f1 was cached above for the step back to row 0.
    cache("f2", Qt::magenta, 80, 60);
    view.fullView();
    QVERIFY(view.fullViewWindow());
    QCOMPARE(view.fullViewWindow()->parentWidget(), &window);
    QVERIFY(view.fullViewWindow()->isVisible());
    QCOMPARE(view.familyList().size(), 0);

    // from row 1 back to row 0, then past the start: nothing more happens
    QVERIFY(view.fullViewWindow()->findChildren<QWidget *>().size() > 0);
    view.preClick();
    view.preClick();
    QVERIFY(view.fullViewWindow()->isVisible());
    QCOMPARE(view.materialModel()->rowCount(), 5);
}

void TestMaterialView::windowFillsWhatTheListReads()
{
    // Only Warm, of type 4, is expected among the labels; Paper has type 2 and must stay out.
    exec("INSERT INTO label (id, name, type) VALUES (5, 'Warm', 4), (6, 'Paper', 2)");
    exec("INSERT INTO bom_info (label_id, bom_id) VALUES ('5', 2)");
    // init() leaves this table alone, so it is emptied here.
    exec("DELETE FROM client_bom_price");
    // The price for material 3 belongs to client 18 and must not reach client 17.
    exec("INSERT INTO client_bom_price (client_id, bid, price) VALUES (17, 2, '55.5'), (18, 3, '9')");
    VSetting settings;
    settings.setValue("user_type", "1");
    settings.setValue("client_id", "17");
    MaterialLibraryWindow window;
    QSignalSpy done(window.view(), &MaterialView::sLoadDone);
    window.reload();
    // the first catalogue opens by itself
    QVERIFY(done.wait(10000));
    // The wait above ends at the first sLoadDone, which may be the one announcing the start, so
    // the end of the load is awaited separately.
    QTRY_VERIFY(window.view()->isLoaded());
    QCOMPARE(window.view()->catalogueId(), QString("1"));
    QCOMPARE(window.view()->materialModel()->rowCount(), 5);
    QCOMPARE(window.view()->catalogueMap(), (QMap<QString, QString>{{"Woods", "1"}, {"Oak", "2"}}));
    QCOMPARE(window.view()->labels().size(), 1);
    QCOMPARE(window.view()->labels().first().toMap().value("name").toString(), QString("Warm"));
    const QStandardItem *b = window.view()->materialModel()->item(1);
    QCOMPARE(b->text(), QString("Single b"));
    // the dealer's own price of 55.5, whole
    QCOMPARE(b->data(MaterialView::PriceRole).toString(), QString("55.5"));
    // no own price and no coefficient of the dealer's: the list price
    QCOMPARE(window.view()->materialModel()->item(0)->data(MaterialView::PriceRole).toString(), QString("100"));

    // the label row searches the list
    Button *warm = nullptr;
    // The label buttons are built from the database, so the wanted one is found by its text.
    for (Button *button : window.labelRow()->findChildren<Button *>()) {
        if (button->text() == "Warm")
            warm = button;
    }
    QVERIFY(warm);
    emit warm->clicked();
    // Warm is linked to material 2 alone.
    QCOMPARE(window.view()->materialModel()->rowCount(), 1);
    QCOMPARE(window.view()->materialModel()->item(0)->text(), QString("Single b"));

    // the search box filters by name
    window.searchBox()->setText("Nine");
    QTest::keyClick(window.searchBox(), Qt::Key_Return);
    QCOMPARE(window.view()->materialModel()->rowCount(), 2);
    // The logic object follows the catalogue the window opened by itself, without being told here.
    QCOMPARE(window.logic()->catalogueId(), QString("1"));
}

void TestMaterialView::menuOffersTheOperations()
{
    MaterialView view;
    // These names become the targets under 移动到.
    view.setCatalogueMap({{"Woods", "1"}, {"Oak", "2"}});
    view.resize(600, 400);
    load(view, "1");
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect first = view.visualRect(view.model()->index(0, 0));
    const QStringList offered = VomixTest::PopupAnswerer::contextMenuAt(view.viewport(), first.center());
    for (const char *entry : {"刷新", "添加图片", "添加组图片", "删除", "重命名", "移动到", "标签", "设置价格",
                              "更换图片", "更换缩略图", "重新加载图片", "设置组", "批量设置颜色"})
        QVERIFY2(offered.contains(entry), entry);

    // a deletion chosen from the menu asks first
    view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::Select);
    // In place before the menu is opened, because the question follows from the menu choice.
    VomixTest::ConfirmAnswerer confirm(false);
    VomixTest::PopupAnswerer::contextMenuAt(view.viewport(), first.center(), "删除");
    QTRY_COMPARE(confirm.questions.size(), 1);

    // 移动到 lists the catalogues online; signed in offline it says that a
    // move needs the service and lists no target, and the other changes are
    // greyed under one line that says so, while the reads stay
    const QString notice = QStringLiteral("离线模式下无法修改，请连接服务器后再试");
    for (const bool offline : { false, true }) {
        Fendal::VSetting().setValue("no_network", offline);
        // Declared before the answerer, which fills it through the pointer while the menu is open.
        QMap<QString, bool> enabled;
        VomixTest::PopupAnswerer answerer(VomixTest::noteEntries(&enabled));
        QContextMenuEvent event(QContextMenuEvent::Mouse, first.center(), view.viewport()->mapToGlobal(first.center()));
        // sendEvent() delivers at once, so the menu has been opened and answered by the time it
        // returns.
        QApplication::sendEvent(view.viewport(), &event);
        QCOMPARE(answerer.menusSeen(), 1);
        QStringList moves;
        for (const VomixTest::PopupAnswerer::Entry &entry : answerer.entries()) {
            if (entry.text == QStringLiteral("移动到"))
                moves = entry.subTexts;
        }
        // Reset ahead of the comparisons below: a failing one returns from the test, and init()
        // does not write this key, so later tests would run offline.
        Fendal::VSetting().setValue("no_network", false);
        // The targets come in the sorted order of the map's keys, not in the order they were
        // given.
        const QStringList expected = offline ? QStringList{ "离线模式下无法移动，请连接服务器后再试" }
                                             : QStringList{ "Oak", "Woods" };
        QCOMPARE(moves, expected);
        for (const char *change : {"添加图片", "添加组图片", "删除", "重命名", "标签", "设置价格", "更换图片", "更换缩略图",
                                   "设置组", "批量设置颜色"}) {
            // value() returns false for a missing key, so without this check an entry absent from
            // the offline menu would pass as greyed.
            QVERIFY2(enabled.contains(change), change);
            QCOMPARE(enabled.value(change), !offline);
        }
        // A missing entry also reads as false, so this proves both that the entry is there and
        // that it is enabled, online and offline.
        for (const char *read : {"刷新", "重新加载图片", "详情", "用PS打开"})
            QVERIFY2(enabled.value(read), read);
        QCOMPARE(enabled.contains(notice), offline);
        // Offline the line is present but cannot be chosen; online it is absent, which reads as
        // false too.
        QVERIFY(!enabled.value(notice));
    }
}

// The picture choosers, as the user sees them in Qt's own chooser: a
// folder with pictures and other files lists the pictures only.
void TestMaterialView::choosersListThePictures_data()
{
    QTest::addColumn<QString>("chooser");
    QTest::newRow("replace picture") << "changePic";
    QTest::newRow("replace thumbnail") << "changeFace";
    QTest::newRow("new materials") << "addCompu";
}

void TestMaterialView::choosersListThePictures()
{
    QFETCH(QString, chooser);
    // All four files hold real picture data, d.txt as well, so it can be left out of the listing
    // only because of its name.
    for (const char *name : {"a.jpg", "b.png", "c.bmp", "d.txt"}) {
        QFile file(m_files.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(8, 8, Qt::red));
    }
    MaterialView view;
    load(view, "1");
    view.setCurrentIndex(view.model()->index(0, 0));
    MaterialLogic logic;
    logic.setCatalogueId("1");
    logic.setView(&view);

    QStringList listed;
    QString filter;
    DialogAnswerer answerer;
    // Registered before the chooser opens, as the chooser holds up the calling code until it is
    // closed. The function notes the filter and the listed files, then cancels, so no material is
    // changed.
    answerer.answerNext([&](QWidget *dialog) {
        VomixTest::noteListingAndCancel(dialog, m_files.path(), QStringList{"a.jpg", "b.png", "c.bmp"}, &filter, &listed);
    });
    // The two replace choosers are invoked on the view by name, so they must stay slots or
    // invokable methods. A name that no longer exists only makes invokeMethod() return false.
    if (chooser == "addCompu")
        logic.addCompu();
    else
        QMetaObject::invokeMethod(&view, chooser.toLatin1().constData());
    // Nothing may be left waiting: a chooser that never opened would leave its answer pending.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(listed, (QStringList{"a.jpg", "b.png", "c.bmp"}));
    QCOMPARE(filter, QString("格式 (*.jpg *.png *.bmp)"));
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here as well, after the declaration.
VOMIX_TEST_MAIN(TestMaterialView)
#include "tst_materialview.moc"
