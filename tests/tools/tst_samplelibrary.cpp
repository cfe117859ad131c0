/*
 * Checks a generated sample library twice over: as plain data rows, and as pictures drawn in the
 * matching window. initTestCase writes and loads the library once, then fills the database, the
 * picture cache, the material maps and the settings; the tests depend on that state and on the
 * rows kept in m_first. The data tests look rows up with rowOf and rowsOf and compare ids, names
 * and picture addresses. The window tests put a door into a room, click swatches as a user would,
 * wait until drawing has ended and measure which share of the pixels changed. cleanup closes the
 * window after each test, so the next one starts with a new one.
 */
#include "testmain.h"

#include "bomlistview.h"
#include "bomlogic.h"
#include "colorlistview.h"
#include "griddataupdate.h"
#include "listmodel.h"
#include "listroles.h"
#include "loadstep.h"
#include "localschema.h"
#include "matchdlg.h"
#include "matchscene.h"
#include "matchview.h"
#include "orderscene.h"
#include "orderview.h"
#include "outlinetext.h"
#include "photomanager.h"
#include "productinfo.h"
#include "productitem.h"
#include "samplelibrary.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <algorithm>
#include <functional>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// Both sides are compared as text, so an id held as the number 201 matches one held as "201". The
// first match wins and no match gives an empty map, which callers test with isEmpty(). A row
// without the key reads as empty text and therefore matches an empty value.
QVariantMap rowOf(const QVariantList &rows, const QString &key, const QVariant &value)
{
    for (const QVariant &row : rows) {
        if (row.toMap().value(key).toString() == value.toString())
            return row.toMap();
    }
    return QVariantMap();
}

// Compares as rowOf does but keeps every match, in the order of the rows; no match gives an empty
// list, over which the callers' loops simply do not run.
QVariantList rowsOf(const QVariantList &rows, const QString &key, const QVariant &value)
{
    QVariantList found;
    for (const QVariant &row : rows) {
        if (row.toMap().value(key).toString() == value.toString())
            found << row;
    }
    return found;
}

} // namespace

// The sample library as the program shows it: what a room offers for a
// product is the product's own, and a colour chosen there shows on it.
class TestSampleLibrary : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the first test and cleanup after each test function or
    // data row, also when it failed.
    void initTestCase();
    void cleanup();
    void framesAndCarcassesOfferBoards();
    void roomOffersTheProductsOwnColours();
    void ordersNameTheProductsOwnColours();
    // Qt Test pairs this slot with the test of the same name by its _data suffix, so the two must
    // be renamed together.
    void colourChosenInTheRoomShowsOnTheDoor_data();
    void colourChosenInTheRoomShowsOnTheDoor();
    void materialsStayInTheirAreasAfterAColour();
    void gridGlassIsLaidWholeAfterAColourAndAReopening();
    void barMaterialIsAPlainPicture();

private:
    // These helpers hold checks of their own. A failed QVERIFY or QCOMPARE returns from the
    // function it stands in, so it ends the helper and not the test that called it; the failure is
    // still recorded.
    void openDoor(const QString &roomId, const QString &productId);
    void waitForChange(const std::function<void()> &click);
    void chooseColour(const QString &name);
    void chooseMaterial(const QString &group, const QString &name);
    QRect areaRect(const QString &productId, const QString &group, const QSize &picture) const;
    // The rows of the library's first load, keyed by list name such as "product" or
    // "color_setting". Written once in initTestCase and only read afterwards, so the tests do not
    // depend on their order through it.
    QVariantMap m_first;
    // A QPointer turns null when the window is deleted. openDoor relies on this to tell whether it
    // must build a new window after cleanup.
    QPointer<MatchDlg> m_dlg;
};

// The library written as the library maker writes it, its first load in the
// data database, its pictures in the picture cache and its materials in the
// catalogue: the matching window off line shows it as a signed-in one does.
void TestSampleLibrary::initTestCase()
{
    // ordersNameTheProductsOwnColours loads the library again from this same folder, so it has to
    // stay in place after the set-up.
    const QString folder = VomixTest::TestEnvironment::root() + QStringLiteral("/library");
    QString error;
    QVERIFY2(SampleLibrary::write(folder, &error), qPrintable(error));
    SampleLibrary library;
    QVERIFY2(library.load(folder, &error), qPrintable(error));
    m_first = library.firstLoad();

    // The database gets its name before it is first asked for here, and the schema is run before
    // the load steps, whose prepared statements need their tables to exist.
    VDataBase::getInstance()->setName(QStringLiteral("samplelibrary"));
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    // The lists to store. A load step whose key is not among them is passed over below, so a test
    // that needs a further table must have its list added here.
    const QStringList lists { "product", "product_catelog", "product_area", "product_info", "bom", "bom_catelog",
                              "color", "color_catelog", "color_setting", "room", "room_area", "room_catelog",
                              "bom_relationship" };
    for (const LoadStep &step : LoadStep::all()) {
        if (step.special != LoadStep::Rows || !lists.contains(step.listKey))
            continue;
        QSqlQuery query(db);
        // One prepared query serves all rows of a step. The step's table name is the failure
        // message, and a row that is not reported as Stored stops the set-up.
        QVERIFY2(step.prepare(query), qPrintable(step.table));
        for (const QVariant &item : m_first.value(step.listKey).toList())
            QCOMPARE(step.write(query, item.toMap()), LoadStep::Stored);
    }

    // the grid-bar styles, as the off-line load keeps them
    QVERIFY(GridDataUpdate::createTables());
    // The two library parts are wrapped under the keys grid_style and grid_bom and handed over as
    // JSON text. The tables are created first, since the update writes into them.
    GridDataUpdate::getInstance()->UpdateDataToTable(
            QJsonDocument::fromVariant(QVariantMap { { QStringLiteral("grid_style"), library.part(QStringLiteral("gridStyleRows")) },
                                                     { QStringLiteral("grid_bom"), library.part(QStringLiteral("gridParts")) } })
                    .toJson());

    // Both sizes of a picture go to the cache path worked out from its address. The tests later
    // use the same cachePathForUrl to find a picture, so the two always agree on the place.
    for (const QVariant &item : library.part(QStringLiteral("pictures")).toList()) {
        for (const char *key : { "file", "thumb" }) {
            const QString url = item.toMap().value(QLatin1String(key)).toString();
            const QString cached = PhotoManager::cachePathForUrl(url);
            QDir().mkpath(QFileInfo(cached).absolutePath());
            // QFile::copy neither replaces an existing file nor creates folders. Hence the folder
            // is made first and a copy left from an earlier run is removed.
            QFile::remove(cached);
            QVERIFY2(QFile::copy(library.picturePath(url), cached), qPrintable(url));
        }
    }

    // Two maps over the same ids: one to the whole material row, one to its name alone. If an id
    // came twice, the later row would replace the earlier in both.
    QVariantMap materials;
    QMap<QString, QString> names;
    for (const QVariant &item : m_first.value(QStringLiteral("bom")).toList()) {
        const QString id = item.toMap().value(QStringLiteral("id")).toString();
        materials.insert(id, item);
        names.insert(id, item.toMap().value(QStringLiteral("name")).toString());
    }
    BomLogic::setBomMap(materials);
    BomLogic::setBomNames(names);

    // the dealer's account, as the rooms were walked in
    const QVariantMap dealer = library.accountByUser(QLatin1String(SampleLibrary::DealerUser))
                                       .value(QStringLiteral("login")).toMap();
    // Without this check an unknown dealer user would go unnoticed: type and id would read as
    // empty text and be stored as the account.
    QVERIFY(!dealer.isEmpty());
    VSetting setting;
    setting.setValue(QStringLiteral("user_type"), dealer.value(QStringLiteral("type")).toString());
    setting.setValue(QStringLiteral("id"), dealer.value(QStringLiteral("id")).toString());
    setting.setValue(QStringLiteral("watermark"), QVariantMap());
}

// Resets no_network because gridGlassIsLaidWholeAfterAColourAndAReopening sets it to "1" and
// settings outlive the test. Deleting m_dlg is harmless for tests that opened no window, as the
// pointer is null then. The upload thread is cancelled before it is waited for, so that the wait
// need not last for the work still queued.
void TestSampleLibrary::cleanup()
{
    VSetting().setValue(QStringLiteral("no_network"), QStringLiteral("0"));
    delete m_dlg;
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

// A door's frame and a cabinet's carcass are boards: their areas offer no
// glass, so a material chosen there is one a frame is made of.
void TestSampleLibrary::framesAndCarcassesOfferBoards()
{
    const QVariantList materials = m_first.value(QStringLiteral("bom")).toList();
    const QString glassCatalogue =
            rowOf(m_first.value(QStringLiteral("bom_catelog")).toList(), QStringLiteral("name"), QStringLiteral("玻璃"))
                    .value(QStringLiteral("id")).toString();
    // If the glass catalogue were not found, its id would be empty and the comparison below would
    // accept glass as well, so the test stops here.
    QVERIFY(!glassCatalogue.isEmpty());
    int areas = 0;
    for (const QVariant &item : m_first.value(QStringLiteral("product_area")).toList()) {
        const QVariantMap area = item.toMap();
        const QString name = area.value(QStringLiteral("name")).toString();
        // Only the areas with these three names are looked at; other areas, such as a door's
        // panels, may offer glass.
        if (!QStringList({ QStringLiteral("门框"), QStringLiteral("吊柜"), QStringLiteral("地柜") }).contains(name))
            continue;
        ++areas;
        // bids is a comma-separated list of material ids: "7,9" gives two look-ups. Empty text
        // splits into one empty id, which finds no material, so an area that offers nothing fails
        // too.
        for (const QString &id : area.value(QStringLiteral("bids")).toString().split(QLatin1Char(','))) {
            const QVariantMap material = rowOf(materials, QStringLiteral("id"), id);
            QVERIFY2(!material.isEmpty() && material.value(QStringLiteral("cid")).toString() != glassCatalogue,
                     qPrintable(QStringLiteral("product %1: %2 offers %3")
                                        .arg(area.value(QStringLiteral("pid")).toString(), name,
                                             material.value(QStringLiteral("name")).toString())));
        }
    }
    // Guards against passing on nothing: with renamed areas the loop would skip every row and
    // check no material.
    QVERIFY(areas > 0);
}

// The colours listed for a product are the library's colours of that
// product, each with the product's picture in it, and the colour a product
// starts in is one of them.
void TestSampleLibrary::roomOffersTheProductsOwnColours()
{
    const QVariantList settings = m_first.value(QStringLiteral("color_setting")).toList();
    const QVariantList colours = m_first.value(QStringLiteral("color")).toList();
    ColorListView list;
    list.setOffline(true);
    int products = 0;
    for (const QVariant &item : m_first.value(QStringLiteral("product")).toList()) {
        const QString pid = item.toMap().value(QStringLiteral("id")).toString();
        // Sets, so that repeats fall away and the sizes can be compared below. Three colours of
        // which two share a picture give own.size() 3 and pictures.size() 2, and the check fails.
        QSet<int> own;
        QSet<QString> pictures;
        for (const QVariant &setting : rowsOf(settings, QStringLiteral("pid"), pid)) {
            const QVariantMap row = setting.toMap();
            const int colour = row.value(QStringLiteral("color_id")).toInt();
            QVERIFY2(!rowOf(colours, QStringLiteral("id"), colour).isEmpty(),
                     qPrintable(QStringLiteral("product %1: colour %2 is no colour of the library").arg(pid).arg(colour)));
            own.insert(colour);
            pictures.insert(row.value(QStringLiteral("file_url")).toString());
        }
        // The window tests need a second colour to change to, so one colour per product is not
        // enough.
        QVERIFY2(own.size() > 1, qPrintable(QStringLiteral("product %1 has %2 colours").arg(pid).arg(own.size())));
        QVERIFY2(pictures.size() == own.size() && !pictures.contains(QString()),
                 qPrintable(QStringLiteral("product %1: not every colour has a picture of its own").arg(pid)));
        // A product without a product_info row, or without a default there, reads as colour 0,
        // which fails below unless 0 is one of its colours.
        const int start = rowOf(m_first.value(QStringLiteral("product_info")).toList(), QStringLiteral("pid"), pid)
                                  .value(QStringLiteral("default_cid")).toInt();
        QVERIFY2(own.contains(start), qPrintable(QStringLiteral("product %1 starts in colour %2, not its own").arg(pid).arg(start)));

        // One list view serves all products, so loading must replace what the previous product
        // left. The model is read directly afterwards without waiting; the rows have to be there
        // when the call returns.
        list.loadColorSetting(pid);
        QSet<int> listed;
        for (int row = 0; row < list.listModel()->rowCount(); ++row) {
            const QModelIndex index = list.listModel()->index(row, 0);
            listed.insert(index.data(ListRole::Id).toInt());
            const QString picture = index.data(ListRole::SettingFileUrl).toString();
            QVERIFY2(pictures.contains(picture),
                     qPrintable(QStringLiteral("product %1: colour %2 shows picture %3")
                                        .arg(pid, index.data(ListRole::Name).toString(), picture)));
        }
        // Comparing the sets finds both errors: a colour of the product that is missing from the
        // list, and a listed colour that belongs to another product.
        QCOMPARE(listed, own);
        ++products;
    }
    QVERIFY(products > 0);
}

// The sample's orders name a colour their product is offered in, so an
// order read back shows what the product page could have ordered.
void TestSampleLibrary::ordersNameTheProductsOwnColours()
{
    // The orders are parts of the library and are read from it with part(); m_first holds only the
    // first load, so the library is loaded once more.
    SampleLibrary library;
    QString error;
    QVERIFY2(library.load(VomixTest::TestEnvironment::root() + QStringLiteral("/library"), &error), qPrintable(error));
    const QVariantList colours = m_first.value(QStringLiteral("color")).toList();
    const QVariantList settings = m_first.value(QStringLiteral("color_setting")).toList();
    const QVariantList products = m_first.value(QStringLiteral("product")).toList();
    // Goes from the product's settings rows to the colour names by color_id, because the orders
    // below store a colour by name and not by id.
    const auto ownColours = [&](const QString &pid) {
        QStringList names;
        for (const QVariant &setting : rowsOf(settings, QStringLiteral("pid"), pid))
            names << rowOf(colours, QStringLiteral("id"), setting.toMap().value(QStringLiteral("color_id")).toInt())
                             .value(QStringLiteral("name")).toString();
        return names;
    };
    int lines = 0;
    for (const QVariant &order : library.part(QStringLiteral("consumerOrders")).toList()) {
        for (const QVariant &item : order.toMap().value(QStringLiteral("custom_orders")).toList()) {
            const QVariantMap line = item.toMap();
            const QString pid = line.value(QStringLiteral("pid")).toString();
            // The rules of a line are joined by semicolons, and the colour rule is the one
            // starting with 颜色: as its label. That label is three characters long, so mid(3)
            // leaves the name: "颜色:白橡木" gives "白橡木".
            for (const QString &rule : line.value(QStringLiteral("rules")).toString().split(QLatin1Char(';'))) {
                if (!rule.startsWith(QStringLiteral("颜色:")))
                    continue;
                ++lines;
                QVERIFY2(ownColours(pid).contains(rule.mid(3)),
                         qPrintable(QStringLiteral("sales line %1: product %2 is not offered in %3")
                                            .arg(line.value(QStringLiteral("id")).toString(), pid, rule.mid(3))));
            }
        }
    }
    for (const QVariant &group : library.part(QStringLiteral("olderOrderGroups")).toList()) {
        for (const QVariant &item : group.toMap().value(QStringLiteral("lines")).toList()) {
            const QVariantMap line = item.toMap();
            // These older lines are matched to a product by its name, so a name unknown to the
            // library has to fail on its own before the colours are compared.
            const QString pid = rowOf(products, QStringLiteral("name"), line.value(QStringLiteral("name")).toString())
                                        .value(QStringLiteral("id")).toString();
            QVERIFY2(!pid.isEmpty(), qPrintable(line.value(QStringLiteral("name")).toString()));
            ++lines;
            QVERIFY2(ownColours(pid).contains(line.value(QStringLiteral("color")).toString()),
                     qPrintable(QStringLiteral("order line %1: product %2 is not offered in %3")
                                        .arg(line.value(QStringLiteral("id")).toString(), pid,
                                             line.value(QStringLiteral("color")).toString())));
        }
    }
    // Both kinds of order count towards this total. At least six colours must have been compared,
    // so a renamed key or label cannot make the test pass with nothing checked.
    QVERIFY(lines > 5);
}

void TestSampleLibrary::colourChosenInTheRoomShowsOnTheDoor_data()
{
    // The column names must equal the variable names in the QFETCH lines of the test, and the
    // values in each row follow the order of the columns.
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("productId");

    // the door 客厅 1 opens with, and a composite door put into 客厅 2
    QTest::newRow("实木门 A01 in 客厅 1") << "401" << "101";
    QTest::newRow("复合门 B02 in 客厅 2") << "402" << "108";
}

// Two colours of a door chosen in the matching window, as the dealer clicks
// them: the door in the room changes over most of its leaf, not in a strip
// between materials that cover it.
void TestSampleLibrary::colourChosenInTheRoomShowsOnTheDoor()
{
    QFETCH(QString, roomId);
    QFETCH(QString, productId);

    const QVariantMap room = rowOf(m_first.value(QStringLiteral("room")).toList(), QStringLiteral("id"), roomId);
    const QVariantMap product = rowOf(m_first.value(QStringLiteral("product")).toList(), QStringLiteral("id"), productId);
    QVERIFY(!room.isEmpty() && !product.isEmpty());
    // the leaf: every area of the door lies on it
    QRectF leaf;
    // The areas' bounding boxes are united into one rectangle. Outline coordinates are fractions
    // of the picture, from which pixel positions are worked out later by multiplying with its
    // size.
    for (const QVariant &area : rowsOf(m_first.value(QStringLiteral("product_area")).toList(), QStringLiteral("pid"), productId)) {
        for (const OutlineText::Polygon &outline :
             OutlineText::readPolygons(area.toMap().value(QStringLiteral("select_area")).toString()))
            leaf = leaf.united(QPolygonF(outline.toVector()).boundingRect());
    }
    // A leaf of less than about a third of the picture either way would mean that outlines are
    // missing or misread, and the share measured over it would say little.
    QVERIFY(leaf.width() > 0.3 && leaf.height() > 0.3);

    // The room is stored in the settings before the window is built, and the window must be on
    // screen before the test clicks, because the clicks go to positions taken from the laid-out
    // list.
    VSetting().setValue(QStringLiteral("room_id"), roomId);
    m_dlg = new MatchDlg(1);
    m_dlg->setOffline(true);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    m_dlg->reset();
    m_dlg->setRoom(roomId, room.value(QStringLiteral("thumb_url")).toString(), room.value(QStringLiteral("file_url")).toString());
    QTRY_COMPARE(m_dlg->view()->matchScene()->areas().size(), 1);
    // a room opened again puts the product it had back in first
    QTRY_VERIFY_WITH_TIMEOUT(!m_dlg->isLoadingBoms(), 20000);
    // The product is put in only after the room has its one area and the earlier product has
    // finished loading; otherwise that earlier load could still replace this door.
    ProductInfo info;
    info.id = productId;
    info.name = product.value(QStringLiteral("name")).toString();
    info.fileUrl = product.value(QStringLiteral("file_url")).toString();
    info.thumbUrl = product.value(QStringLiteral("thumb_url")).toString();
    m_dlg->fillProduct(&info);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());

    // the colours offered are the door's own
    QStringList own;
    for (const QVariant &setting : rowsOf(m_first.value(QStringLiteral("color_setting")).toList(), QStringLiteral("pid"), productId))
        own << rowOf(m_first.value(QStringLiteral("color")).toList(), QStringLiteral("id"),
                     setting.toMap().value(QStringLiteral("color_id")))
                       .value(QStringLiteral("name")).toString();
    ColorListView *colours = m_dlg->colorView();
    QStringList offered;
    // The condition is polled, so the names are gathered afresh each time; without the clear they
    // would pile up and the count would never match again. It compares the number only, while the
    // names are compared once the list is complete.
    const auto listed = [&] {
        offered.clear();
        for (int row = 0; row < colours->proxy()->rowCount(); ++row)
            offered << colours->proxy()->index(row, 0).data(ListRole::Name).toString();
        return colours->isVisible() && offered.size() == own.size();
    };
    QTRY_VERIFY(listed());
    // Both lists are sorted because the test asks for the same colours, not for the same order.
    std::sort(own.begin(), own.end());
    std::sort(offered.begin(), offered.end());
    QCOMPARE(offered, own);

    // Drawing is over when no material item renders any more and the view has a product picture to
    // compare.
    const auto settled = [this] {
        for (ProductItem *item : m_dlg->orderView()->orderScene()->materialItems()) {
            if (item->isRendering())
                return false;
        }
        return !m_dlg->view()->productImage().isNull();
    };
    // The spy exists before the first click, so a signal sent while the click is still being
    // handled is counted as well.
    QSignalSpy over(m_dlg->orderView(), &OrderView::sChangeOver);
    const auto choose = [&](int row) {
        const QModelIndex swatch = colours->proxy()->index(row, 0);
        const int id = swatch.data(ListRole::Id).toInt();
        // The spy lives through both choices, so its count before the click is kept. If the first
        // choice left it at 2, the second has to bring it to at least 3.
        const int changes = over.count();
        // visualRect is measured in the visible part of the list. A swatch scrolled out of sight
        // would give a point outside the viewport, and the click would miss it.
        colours->scrollTo(swatch);
        QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualRect(swatch).center());
        // Checked without waiting: the click itself must set the chosen colour, and only the
        // drawing may take longer.
        QCOMPARE(m_dlg->product().color.id, id);
        QTRY_VERIFY_WITH_TIMEOUT(over.count() > changes && settled(), 30000);
    };
    // the share of the leaf's pixels that differ between two pictures
    const auto changedShare = [&leaf](const QImage &a, const QImage &b) {
        // Pictures of different size cannot be compared pixel by pixel and count as wholly
        // changed.
        if (a.size() != b.size())
            return 1.0;
        // Fractions become pixels: a leaf starting at 0.25 with width 0.5 in a picture 800 wide
        // covers the pixels 200 to 599.
        const QRect r(qRound(leaf.left() * a.width()), qRound(leaf.top() * a.height()),
                      qRound(leaf.width() * a.width()), qRound(leaf.height() * a.height()));
        int changed = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                // The comparison gives 0 or 1, which is added to the count. The differences of
                // red, green and blue are summed first: 16 in each makes 48 and is not counted, 17
                // in each makes 51 and is.
                changed += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 48;
            }
        }
        return double(changed) / (r.width() * r.height());
    };

    // The first colour is clicked too, although the door may already show it, so both pictures
    // come from a finished choice and not from the state the door opened in.
    choose(0);
    const QImage first = m_dlg->view()->productImage();
    const QString firstName = colours->proxy()->index(0, 0).data(ListRole::Name).toString();
    const QString secondName = colours->proxy()->index(1, 0).data(ListRole::Name).toString();
    choose(1);
    double share = 0;
    // The picture is fetched anew at each poll, as it may still be replaced after the choice has
    // settled. The share is assigned inside the condition so that the message can print it. More
    // than half of the leaf must differ.
    QTRY_VERIFY2_WITH_TIMEOUT((share = changedShare(first, m_dlg->view()->productImage())) > 0.5,
                              qPrintable(QStringLiteral("%1 → %2 changes %3% of the door")
                                                 .arg(firstName, secondName).arg(qRound(share * 100))),
                              20000);
}


namespace {

// The share of the pixels of `r` that differ between two pictures.
double changedShare(const QImage &a, const QImage &b, const QRect &r)
{
    // An empty rectangle is answered here too, since the division at the end would otherwise be by
    // zero. Callers must bear in mind that 1.0 can thus also mean that nothing was comparable.
    if (a.size() != b.size() || r.isEmpty())
        return 1.0;
    int changed = 0;
    // QRect's bottom and right are the last row and column inside it, hence the <=: top 10 with
    // height 5 covers rows 10 to 14.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            changed += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 48;
        }
    }
    return double(changed) / (r.width() * r.height());
}

} // namespace

// Leaves the window with the door in the room, more than one colour listed and a product picture
// drawn, which is the state chooseColour, chooseMaterial and the picture comparisons start from.
void TestSampleLibrary::openDoor(const QString &roomId, const QString &productId)
{
    const QVariantMap room = rowOf(m_first.value(QStringLiteral("room")).toList(), QStringLiteral("id"), roomId);
    const QVariantMap product = rowOf(m_first.value(QStringLiteral("product")).toList(), QStringLiteral("id"), productId);
    QVERIFY(!room.isEmpty() && !product.isEmpty());
    VSetting().setValue(QStringLiteral("room_id"), roomId);
    // A window still open is used again and only reset; after cleanup the pointer is null and a
    // new one is built.
    if (!m_dlg) {
        m_dlg = new MatchDlg(1);
        m_dlg->setOffline(true);
        m_dlg->resize(1600, 900);
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    }
    m_dlg->reset();
    m_dlg->setRoom(roomId, room.value(QStringLiteral("thumb_url")).toString(), room.value(QStringLiteral("file_url")).toString());
    // The room's area has to be in the scene before the door is put in, because the product is
    // placed into it.
    QTRY_COMPARE(m_dlg->view()->matchScene()->areas().size(), 1);
    ProductInfo info;
    info.id = productId;
    info.name = product.value(QStringLiteral("name")).toString();
    info.fileUrl = product.value(QStringLiteral("file_url")).toString();
    info.thumbUrl = product.value(QStringLiteral("thumb_url")).toString();
    m_dlg->fillProduct(&info);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
    // Loaded materials alone are not enough: the colour list has to be visible to be clicked, and
    // the picture is waited for separately below since it may come later.
    QTRY_VERIFY(m_dlg->colorView()->isVisible() && m_dlg->colorView()->proxy()->rowCount() > 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_dlg->view()->productImage().isNull(), 20000);
}

// Clicks and waits until the composition reports the change and no area renders.
void TestSampleLibrary::waitForChange(const std::function<void()> &click)
{
    // The spy is made for this one click, so any count above 0 belongs to it. It must exist before
    // the click to catch a signal sent at once.
    QSignalSpy over(m_dlg->orderView(), &OrderView::sChangeOver);
    click();
    const auto settled = [this] {
        for (ProductItem *item : m_dlg->orderView()->orderScene()->materialItems()) {
            if (item->isRendering())
                return false;
        }
        return !m_dlg->view()->productImage().isNull();
    };
    // Both conditions are needed. Right after the click no item may have begun to render, so an
    // idle scene alone could be the old state; the signal alone does not show that the items have
    // finished.
    QTRY_VERIFY_WITH_TIMEOUT(over.count() > 0 && settled(), 30000);
}

void TestSampleLibrary::chooseColour(const QString &name)
{
    ColorListView *colours = m_dlg->colorView();
    QModelIndex swatch;
    for (int row = 0; row < colours->proxy()->rowCount(); ++row) {
        if (colours->proxy()->index(row, 0).data(ListRole::Name).toString() == name)
            swatch = colours->proxy()->index(row, 0);
    }
    // Stops before the click when no swatch has the name; an invalid index has no rectangle to
    // click on, and the wait would run its full 30 seconds.
    QVERIFY2(swatch.isValid(), qPrintable(name));
    waitForChange([&] {
        colours->scrollTo(swatch);
        QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualRect(swatch).center());
    });
    QCOMPARE(m_dlg->product().color.name, name);
}

void TestSampleLibrary::chooseMaterial(const QString &group, const QString &name)
{
    BomListView *list = nullptr;
    for (BomListView *candidate : m_dlg->bomLists()) {
        // Each material list carries the name of its area as its whatsThis text, and that is the
        // only link used here between an area such as 上门板 and its list.
        if (candidate->whatsThis() == group)
            list = candidate;
    }
    QVERIFY2(list, qPrintable(group));
    // The list is brought to the front first, because a list on a hidden tab cannot be clicked.
    m_dlg->tabWidget()->setCurrentWidget(list);
    QModelIndex item;
    // The lambda is called anew at each poll, so rows that arrive late are found. It also waits
    // for the list to be visible, as the position of the click is taken from it.
    QTRY_VERIFY([&] {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data(ListRole::Name).toString() == name)
                item = list->model()->index(row, 0);
        }
        return item.isValid() && list->isVisible();
    }());
    waitForChange([&] {
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    });
    QCOMPARE(list->currentName(), name);
}

// The pixels of an area of the product in a picture of `picture`'s size.
QRect TestSampleLibrary::areaRect(const QString &productId, const QString &group, const QSize &picture) const
{
    // An empty group takes in every area and so gives the whole leaf. The inset works on all
    // sides: a box from 100 to 299 becomes 104 to 295, 192 pixels wide. A name that matches no
    // area ends in an empty rectangle.
    QRectF box;
    for (const QVariant &area : rowsOf(m_first.value(QStringLiteral("product_area")).toList(), QStringLiteral("pid"), productId)) {
        if (group.isEmpty() || area.toMap().value(QStringLiteral("name")).toString() == group) {
            for (const OutlineText::Polygon &outline :
                 OutlineText::readPolygons(area.toMap().value(QStringLiteral("select_area")).toString()))
                box = box.united(QPolygonF(outline.toVector()).boundingRect());
        }
    }
    // a few pixels in from the edges, where the outline's line is drawn
    return QRect(qRound(box.left() * picture.width()), qRound(box.top() * picture.height()),
                 qRound(box.width() * picture.width()), qRound(box.height() * picture.height()))
            .adjusted(4, 4, -4, -4);
}

// The door's own picture, of the colour it starts in, comes after the door
// was opened (its thumbnail shown meanwhile): a colour chosen then shows the
// upper panel's glass in the panel, and nothing outside the leaf.
void TestSampleLibrary::materialsStayInTheirAreasAfterAColour()
{
    const QString productId = QStringLiteral("101");
    // the pictures it may start in: its own, and the one of its first colour
    QStringList cached;
    cached << PhotoManager::cachePathForUrl(
            rowOf(m_first.value(QStringLiteral("product")).toList(), QStringLiteral("id"), productId)
                    .value(QStringLiteral("file_url")).toString());
    for (const QVariant &setting : rowsOf(m_first.value(QStringLiteral("color_setting")).toList(), QStringLiteral("pid"), productId)) {
        // Colour 201 is the first colour meant above; its picture has to be hidden together with
        // the product's own, or the door could open with the full picture after all.
        if (setting.toMap().value(QStringLiteral("color_id")).toString() == QLatin1String("201"))
            cached << PhotoManager::cachePathForUrl(setting.toMap().value(QStringLiteral("file_url")).toString());
    }
    // Two different files are expected, one from the product and one from the colour's settings
    // row; renaming the same path twice would fail below.
    QCOMPARE(cached.size(), 2);
    for (const QString &path : qAsConst(cached)) {
        // QFile::rename does not replace an existing file, so one left aside by an earlier run is
        // removed first.
        QFile::remove(path + QStringLiteral(".aside"));
        QVERIFY(QFile::rename(path, path + QStringLiteral(".aside")));
    }
    openDoor(QStringLiteral("401"), productId);
    // The pictures return only after the door has been opened without them. The narrow scene
    // checked next shows that the thumbnail was in use, so the coming colour choice has to change
    // over from thumbnail size to full size.
    for (const QString &path : qAsConst(cached))
        QVERIFY(QFile::rename(path + QStringLiteral(".aside"), path));
    // shown over its thumbnail meanwhile
    QVERIFY(m_dlg->orderView()->scene()->sceneRect().width() < 300);

    chooseColour(QStringLiteral("白橡木"));
    const QImage shown = m_dlg->view()->productImage();
    // The cached picture of the chosen colour carries no materials, so whatever differs from it in
    // the window was drawn over it.
    const QImage plain = QImage(PhotoManager::cachePathForUrl(m_dlg->product().color.settingFileUrl))
                                 .convertToFormat(shown.format());
    // Must hold before the shares mean anything: changedShare answers 1.0 for different sizes,
    // which would satisfy the check for the panel.
    QCOMPARE(shown.size(), plain.size());
    const QRect panel = areaRect(productId, QStringLiteral("上门板"), shown.size());
    const double onPanel = changedShare(shown, plain, panel);
    QVERIFY2(onPanel > 0.5, qPrintable(QStringLiteral("the glass covers %1% of the upper panel").arg(qRound(onPanel * 100))));
    // above the leaf, from the picture's corner: nothing but the picture itself
    const QRect leaf = areaRect(productId, QString(), shown.size()).adjusted(-4, -4, 4, 4);
    // The leaf rectangle was widened by 4 again, undoing the inset of areaRect. The strips end
    // just before it: with leaf.top() at 50, the upper one covers the rows 0 to 49.
    const QRect aboveLeaf(0, 0, shown.width(), leaf.top());
    const QRect leftOfLeaf(0, 0, leaf.left(), shown.height());
    // Exactly zero is asked for, so not one pixel outside may differ by more than the threshold;
    // slighter differences in colour value are still accepted.
    QCOMPARE(changedShare(shown, plain, aboveLeaf), 0.0);
    QCOMPARE(changedShare(shown, plain, leftOfLeaf), 0.0);
}

// 格条玻璃 is a glass under bars. A colour chosen with it shown keeps the glass
// under them; and the window opened again for the door, the first choice of
// it draws it, as later ones do.
void TestSampleLibrary::gridGlassIsLaidWholeAfterAColourAndAReopening()
{
    // off line, as the rooms were walked: the styles come from the tables
    VSetting().setValue(QStringLiteral("no_network"), QStringLiteral("1"));
    const QString productId = QStringLiteral("101");
    openDoor(QStringLiteral("401"), productId);
    // The door as it opened is the picture to compare with, and its size also fixes the panel
    // rectangle used for the rest of the test.
    const QImage frosted = m_dlg->view()->productImage();
    const QRect panel = areaRect(productId, QStringLiteral("上门板"), frosted.size());
    chooseMaterial(QStringLiteral("上门板"), QStringLiteral("格条玻璃"));
    const QImage grid = m_dlg->view()->productImage();
    // Asks only that the choice has visibly altered the panel as it was. The stricter limit of one
    // half further down is measured against the colour's picture without materials.
    QVERIFY(changedShare(frosted, grid, panel) > 0.1);

    // The grid glass is still the panel's material here, so the colour change has to lay it again
    // over the new picture.
    chooseColour(QStringLiteral("白橡木"));
    const QImage shown = m_dlg->view()->productImage();
    const QImage plain = QImage(PhotoManager::cachePathForUrl(m_dlg->product().color.settingFileUrl))
                                 .convertToFormat(shown.format());
    // Bars alone would cover only part of the panel; passing one half shows that the glass between
    // them was drawn too.
    const double onPanel = changedShare(shown, plain, panel);
    QVERIFY2(onPanel > 0.5, qPrintable(QStringLiteral("glass and bars cover %1% of the upper panel").arg(qRound(onPanel * 100))));

    // the door put in again starts in its defaults, its areas laid anew
    QTRY_VERIFY_WITH_TIMEOUT(!m_dlg->isLoadingBoms(), 20000);
    ProductInfo again;
    again.id = productId;
    const QVariantMap product = rowOf(m_first.value(QStringLiteral("product")).toList(), QStringLiteral("id"), productId);
    again.name = product.value(QStringLiteral("name")).toString();
    again.fileUrl = product.value(QStringLiteral("file_url")).toString();
    again.thumbUrl = product.value(QStringLiteral("thumb_url")).toString();
    m_dlg->fillProduct(&again);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
    // The door has three areas, and their items must exist anew before the first is asked whether
    // it is rendering; first() on an empty list is not allowed, and the size check in front
    // prevents it.
    QTRY_VERIFY_WITH_TIMEOUT(m_dlg->orderView()->orderScene()->materialItems().size() == 3
                             && !m_dlg->orderView()->orderScene()->materialItems().first()->isRendering(), 20000);
    // Taken before the material is chosen again, so the difference measured below comes from that
    // choice and not from the reopening.
    const QImage reopened = m_dlg->view()->productImage();
    chooseMaterial(QStringLiteral("上门板"), QStringLiteral("格条玻璃"));
    const double changed = changedShare(reopened, m_dlg->view()->productImage(), panel);
    QVERIFY2(changed > 0.1, qPrintable(QStringLiteral("格条玻璃 changes %1% of the upper panel").arg(qRound(changed * 100))));
}

// The bars of a grid glass stretch their material's picture along each bar:
// a caption strip at its foot would draw as a dark dash at the bar's end.
// Its foot is as light as the rest of the picture.
void TestSampleLibrary::barMaterialIsAPlainPicture()
{
    const QVariantList materials = m_first.value(QStringLiteral("bom")).toList();
    QStringList bars;
    for (const QVariant &item : materials) {
        const QString part = item.toMap().value(QStringLiteral("bind_bom_id")).toString();
        // A grid glass is a material with both a style and a bound part, and the part is the id of
        // the material its bars are made of. A part shared by several glasses is listed and
        // checked more than once.
        if (!item.toMap().value(QStringLiteral("style_id")).toString().isEmpty() && !part.isEmpty())
            bars << part;
    }
    QVERIFY(!bars.isEmpty());
    // The mean grey value, 0 to 255, of the rows from top up to but not including bottom, over the
    // full width.
    const auto lightness = [](const QImage &image, int top, int bottom) {
        qint64 sum = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x)
                sum += qGray(image.pixel(x, y));
        }
        return double(sum) / (double(bottom - top) * image.width());
    };
    for (const QString &part : bars) {
        const QVariantMap material = rowOf(materials, QStringLiteral("id"), part);
        const QImage picture(PhotoManager::cachePathForUrl(material.value(QStringLiteral("file_url")).toString()));
        // An unreadable picture has no height and would leave nothing to average.
        QVERIFY2(!picture.isNull(), qPrintable(part));
        // The foot is the lowest seventh: for a height of 700 it is the rows 600 to 699, and the
        // rest is the rows 0 to 599.
        const int strip = picture.height() / 7;
        const double foot = lightness(picture, picture.height() - strip, picture.height());
        const double rest = lightness(picture, 0, picture.height() - strip);
        // Only a darker foot is an error. With the rest at 200, a foot of 189 passes and one of
        // 188 fails; a lighter foot always passes.
        QVERIFY2(foot > rest - 12,
                 qPrintable(QStringLiteral("part %1: foot %2, rest %3").arg(part).arg(foot).arg(rest)));
    }
}

// The moc output has to be included after this because the class with Q_OBJECT is declared in a
// source file and not in a header.
VOMIX_TEST_MAIN(TestSampleLibrary)
#include "tst_samplelibrary.moc"
