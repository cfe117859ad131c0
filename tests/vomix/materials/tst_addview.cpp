/*
 * Drives AddView against a fake HTTP service and checks the items, ticks and result strings it
 * ends up with. initTestCase() points the network object at that service once. init() then empties
 * the service's replies, its request log and the static material map before each test, so a test
 * must register the replies it needs before it asks for anything. Several tests go through load(),
 * which waits for sLoadDataDone, and then through click(), which takes a row of the filtering
 * proxy rather than of the source model. Tests that click first show the view and wait until it is
 * exposed.
 */
#include "testmain.h"

#include "addview.h"
#include "addviewutil.h"
#include "bomlogic.h"
#include "fakemakerservice.h"
#include "materialmodel.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QStandardItem>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The picker's thumbnail grid: loads by kind, material families as group
// items with composed pictures, ticks, select-all and the picked results.
class TestAddView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void familiesFollowTheSingles();
    void groupPictureMirrorsAsFlagged();
    void tickingAGroupTicksItsMembers();
    void selectAllTicksOnlyTheShownItems_data();
    void selectAllTicksOnlyTheShownItems();
    void pickedResults();
    void searchKeyIsEncoded();
    void captionsKeepWholeCharacters_data();
    void captionsKeepWholeCharacters();
    void singlePictureIsSquaredAndHooked();
    void silentPictureServerEndsTheLoad();
    void onlyTheNewestLoadFills_data();
    void onlyTheNewestLoadFills();

private:
    static QImage iconPicture(const QStandardItem *item);
    static int countNear(const QImage &image, const QRect &area, const QColor &colour);
    void load(AddView &view, const QString &kind, const QByteArray &reply);
    void click(AddView &view, int proxyRow, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Created once and shared by all tests; its parent is the test object, which deletes it.
    // Replies and logged requests stay in it until init() clears them.
    FakeMakerService *m_service = nullptr;
};

void TestAddView::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Stored before any request goes out: familiesFollowTheSingles() expects to find this value in
    // the request's cookie.
    VSetting().setValue("session_id", "sess-picker");
    // The key is used exactly as spelled here. onlyTheNewestLoadFills() passes the same text to
    // reach the manager whose replies it waits for, so the two must stay equal.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestAddView::init()
{
    // Each test starts from the long timeout; silentPictureServerEndsTheLoad() lowers it for its
    // own run.
    VNetwork::setCommandTimeout(30000);
    m_service->clearReplies();
    m_service->clearRequests();
    // A load writes family records into this static map, so without the reset one test's materials
    // would still be known to the next.
    BomLogic::setBomMap({});
}

// An item without a picture gives a null image, so the caller's size check fails cleanly instead
// of first() being called on an empty list. Asking for the icon's own first size avoids scaling,
// which lets the tests address canvas pixels directly.
QImage TestAddView::iconPicture(const QStandardItem *item)
{
    const QIcon icon = item->icon();
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return QImage();
    return icon.pixmap(icon.availableSizes().first()).toImage();
}

// Counts pixels whose red, green and blue each differ from the colour by less than 40, so edge
// pixels slightly blended by scaling still count. For (254, 69, 0) that means red from 215, green
// 30 to 108 and blue up to 39. QRect's bottom and right are inclusive, hence the <= in both loops;
// the area must lie inside the image.
int TestAddView::countNear(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}

// Runs one complete load of category 5 with a canned answer. Any kind other than "bom" or "color"
// is answered under the product command. The reply is registered first because the service may be
// asked as soon as loadData() runs.
void TestAddView::load(AddView &view, const QString &kind, const QByteArray &reply)
{
    const QString command = kind == "bom" ? "load_boms" : kind == "color" ? "load_colors" : "load_product_with_cid";
    m_service->onCommand(command, FakeMakerService::json(reply));
    view.setType(kind);
    // The spy has to exist before loadData(), or a signal sent early would be missed and the wait
    // would time out.
    QSignalSpy done(view.util(), &AddViewUtil::sLoadDataDone);
    view.loadData("5");
    QVERIFY(done.wait());
}

// The event goes to the viewport, which is the widget that receives an item view's mouse input.
// Scrolling first brings the item's rectangle into the visible part, so that its centre can be
// hit.
void TestAddView::click(AddView &view, int proxyRow, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = view.proxy()->index(proxyRow, 0);
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(index).center());
}

void TestAddView::familiesFollowTheSingles()
{
    AddView view;
    // Records 31 and 32 have fid 0 and 33 has none at all; all three count as singles. Family 9
    // comes before family 4 in the reply but is expected after it, so groups are not listed in
    // order of arrival.
    load(view, "bom",
         "[{\"id\":31,\"name\":\"s1\",\"fid\":0,\"thumb_url\":\"''\"},"
         "{\"id\":41,\"name\":\"b1\",\"fid\":9,\"fname\":\"famNine\",\"thumb_url\":\"''\"},"
         "{\"id\":32,\"name\":\"s2\",\"fid\":0,\"thumb_url\":\"''\"},"
         "{\"id\":21,\"name\":\"a1\",\"fid\":4,\"fname\":\"famFour\",\"showPicCount\":3,\"thumb_url\":\"''\"},"
         "{\"id\":42,\"name\":\"b2\",\"fid\":9,\"fname\":\"famNine\",\"thumb_url\":\"''\"},"
         "{\"id\":33,\"name\":\"s3\",\"thumb_url\":\"''\"}]");
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.command(), QString("load_boms"));
    QCOMPARE(request.queryValue("cid"), QString("5"));
    QVERIFY(request.cookie().contains("sess-picker"));

    QCOMPARE(VomixTest::itemTexts(*view.materialModel()),
             (QStringList{"s1", "s2", "s3", "famFour", "famNine"}));
    QStandardItem *nine = view.materialModel()->item(4);
    // A group item carries the id of its first member in the reply, here 41, while ChildsRole
    // holds the complete member records in reply order.
    QCOMPARE(nine->data(Qt::UserRole).toInt(), 41);
    const QVariantList childs = nine->data(AddView::ChildsRole).toList();
    QCOMPARE(childs.size(), 2);
    QCOMPARE(childs.at(1).toMap().value("id").toInt(), 42);
    // the family is written into the material map, singles are not
    const QVariantMap map = BomLogic::bomMap();
    // Records are keyed by the id as text, and the family's name, id and picture count can be read
    // from a member's own record.
    QCOMPARE(map.value("21").toMap().value("fname").toString(), QString("famFour"));
    QCOMPARE(map.value("21").toMap().value("showPicCount").toString(), QString("3"));
    QCOMPARE(map.value("42").toMap().value("fid").toString(), QString("9"));
    QVERIFY(!map.contains("31"));
    // nothing asked for "''"
    QCOMPARE(m_service->requestCount(), 1);
}

void TestAddView::groupPictureMirrorsAsFlagged()
{
    // left half red, right half blue: a mirrored copy shows blue first
    QImage halves(100, 80, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is saved.
    QPainter(&halves).fillRect(50, 0, 50, 80, Qt::blue);
    QByteArray halvesPng;
    {
        QBuffer buffer(&halvesPng);
        buffer.open(QIODevice::WriteOnly);
        halves.save(&buffer, "PNG");
    }
    m_service->onPath("/api/pics/5.png", FakeMakerService::text(halvesPng));
    m_service->onPath("/api/pics/7.png", FakeMakerService::text(VomixTest::encodedPicture(100, 80, Qt::green)));
    // Picture 9 is served and 5's bids text names it, but the reply below has no record 9.
    // Counting no yellow pixels at the end shows that the group picture is built from the loaded
    // members, not from everything in bids.
    m_service->onPath("/api/pics/9.png", FakeMakerService::text(VomixTest::encodedPicture(100, 80, Qt::yellow)));
    // Set before load(), because the flags must be in place when the group picture is composed.
    // The "2" in hFirst is what turns picture 5 round; picture 7 has no flags.
    BomLogic::setBomMap({{"5", QVariantMap{{"id", 5}, {"bids", ",5,7,9,"}, {"thumb_url", "pics/5.png"},
                                           {"hFirst", "2"}, {"vFirst", "0"}}},
                         {"7", QVariantMap{{"id", 7}, {"thumb_url", "pics/7.png"}}},
                         {"9", QVariantMap{{"id", 9}, {"thumb_url", "pics/9.png"}}}});
    AddView view;
    load(view, "bom",
         "[{\"id\":5,\"name\":\"a\",\"fid\":12,\"fname\":\"fam\",\"thumb_url\":\"pics/5.png\"},"
         "{\"id\":7,\"name\":\"b\",\"fid\":12,\"fname\":\"fam\",\"thumb_url\":\"pics/7.png\"}]");
    QCOMPARE(view.materialModel()->rowCount(), 1);
    QStandardItem *group = view.materialModel()->item(0);
    const QImage icon = iconPicture(group);
    // two pictures of 100 x 80 side by side on a 200 x 200 canvas, unscaled
    QCOMPARE(icon.size(), QSize(200, 200));
    // Picture 5 takes x 0 to 99 and picture 7 takes x 100 to 199. Mirrored, 5 has its blue half at
    // x = 25 and its red half at x = 75. Row 100 crosses both pictures, while row 30 lies above
    // them and shows the grey background.
    QCOMPARE(icon.pixelColor(25, 100), QColor(Qt::blue));
    QCOMPARE(icon.pixelColor(75, 100), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(150, 100), QColor(Qt::green));
    QCOMPARE(icon.pixelColor(100, 30), QColor(233, 233, 233));
    QCOMPARE(countNear(icon, icon.rect(), Qt::yellow), 0);
}

void TestAddView::tickingAGroupTicksItsMembers()
{
    AddView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    load(view, "bom",
         "[{\"id\":3,\"name\":\"single\",\"fid\":0,\"thumb_url\":\"''\"},"
         "{\"id\":21,\"name\":\"a1\",\"fid\":4,\"fname\":\"fam\",\"thumb_url\":\"''\"},"
         "{\"id\":22,\"name\":\"a2\",\"fid\":4,\"fname\":\"fam\",\"thumb_url\":\"''\"}]");
    // Proxy row 1 is the group, since the single comes before it. The group has no id of its own
    // in the result: ticking it reports members 21 and 22.
    click(view, 1);
    QCOMPARE(view.tickedIds(), (QStringList{"21", "22"}));
    QCOMPARE(view.selectedRecords().keys(), (QStringList{"21", "22"}));
    QCOMPARE(view.selectedRecords().value("22").toMap().value("name").toString(), QString("a2"));
    click(view, 0, Qt::ControlModifier);
    QCOMPARE(view.tickedIds(), (QStringList{"21", "22", "3"}));
    // A plain click on a ticked group takes away its members and leaves the tick on 3, so it acts
    // as a toggle and not as a fresh selection.
    click(view, 1);
    QCOMPARE(view.tickedIds(), (QStringList{"3"}));
    QVERIFY(!view.selectedRecords().contains("21"));
}

void TestAddView::selectAllTicksOnlyTheShownItems_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("ticked");
    // colours drop earlier ticks, materials add to them
    QTest::newRow("colour") << "color" << QStringList{"1", "3"};
    // Ids come in the order they were ticked: 2 from the click, then 1 and 3 from select-all.
    QTest::newRow("material") << "bom" << QStringList{"2", "1", "3"};
}

void TestAddView::selectAllTicksOnlyTheShownItems()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, ticked);
    AddView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    load(view, kind,
         "[{\"id\":1,\"name\":\"red oak\",\"thumb_url\":\"''\"},{\"id\":2,\"name\":\"white ash\",\"thumb_url\":\"''\"},"
         "{\"id\":3,\"name\":\"Red pine\",\"thumb_url\":\"''\"}]");
    // Ticks "white ash" before filtering, so that a ticked item is hidden when select-all runs.
    // The filter must ignore case for both "red oak" and "Red pine" to remain.
    click(view, 1);
    QCOMPARE(view.tickedIds(), QStringList{"2"});
    view.filter("red");
    QCOMPARE(view.proxy()->rowCount(), 2);
    // 2 ticks the shown items and 0 unticks them.
    view.setAllSelected(2);
    QCOMPARE(view.tickedIds(), ticked);
    view.setAllSelected(0);
    // Clearing also reaches just the shown items, so the hidden material 2 keeps its tick. For
    // colours nothing is left, because select-all had already dropped 2.
    QCOMPARE(view.tickedIds(), kind == "bom" ? QStringList{"2"} : QStringList{});
}

void TestAddView::pickedResults()
{
    AddView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    load(view, "product",
         "[{\"id\":8,\"name\":\"sofa\",\"thumb_url\":\"''\",\"file_url\":\"f/8.png\"},"
         "{\"id\":9,\"name\":\"bed\",\"thumb_url\":\"''\",\"file_url\":\"f/9.png\"}]");
    click(view, 0);
    // With one product ticked the list is id, name, thumbnail address and file address, in that
    // order. With two ticked it is empty, as the check after the next click shows.
    QCOMPARE(view.selectedProduct(), (QStringList{"8", "sofa", "''", "f/8.png"}));
    click(view, 1, Qt::ControlModifier);
    QCOMPARE(view.selectedIds(), QString("8,9"));
    QCOMPARE(view.selectedProduct(), QStringList());

    // a leading "0" of the given ids goes; for materials only known ids stay
    view.setIds("0,12");
    QCOMPARE(view.selectedIds(), QString("12"));
    BomLogic::setBomMap({{"12", QVariantMap{{"id", 12}}}, {"15", QVariantMap{{"id", 15}}}});
    view.setType("bom");
    // From these five entries the leading 0, the empty one and 77, which is not in the map, are
    // dropped; 12 and 15 remain in the given order.
    view.setIds("0,12,,15,77");
    QCOMPARE(view.selectedIds(), QString("12,15"));
}

void TestAddView::searchKeyIsEncoded()
{
    // An empty list is a valid answer: the load must still report that it is done.
    m_service->onCommand("load_boms", FakeMakerService::json("[]"));
    AddView view;
    view.setType("bom");
    QSignalSpy done(view.util(), &AddViewUtil::sLoadDataDone);
    // Sent raw, "&" would end the parameter early and "+" could be read back as a space, so the
    // key arrives intact only if it was percent-encoded.
    view.doSearch(QString::fromUtf8("红&木+1"));
    QVERIFY(done.wait());
    QCOMPARE(m_service->lastRequest().command(), QString("load_boms"));
    QCOMPARE(m_service->lastRequest().queryValue("key"), QString::fromUtf8("红&木+1"));
    // A search is not tied to a category, so the request must carry no cid at all.
    QVERIFY(!m_service->lastRequest().rawTarget.contains("cid="));
}

void TestAddView::captionsKeepWholeCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The limit is nine bytes of UTF-8, not nine characters; a name that fits exactly, as in the
    // next row, gets no dots.
    QTest::newRow("ascii") << "abcdefghijk" << "abcdefghi...";
    QTest::newRow("nine bytes") << "abcdefghi" << "abcdefghi";
    QTest::newRow("four hanzi") << QString::fromUtf8("胡桃木纹") << QString::fromUtf8("胡桃木...");
    // Two ASCII letters and two hanzi make 2 + 6 = 8 bytes. A third hanzi would reach 11, so it is
    // left out whole instead of being cut after its first byte.
    QTest::newRow("mixed") << QString::fromUtf8("ab胡桃木") << QString::fromUtf8("ab胡桃...");
}

void TestAddView::captionsKeepWholeCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(AddView::shortName(name), caption);
    AddView view;
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    load(view, "color",
         QStringLiteral("[{\"id\":1,\"name\":\"%1\",\"thumb_url\":\"''\"}]").arg(name).toUtf8());
    click(view, 0);
    // Read after the tick, so ticking must leave the short caption in place and the full name in
    // the tooltip.
    QCOMPARE(view.materialModel()->item(0)->text(), caption);
    QCOMPARE(view.materialModel()->item(0)->toolTip(), name);
}

void TestAddView::singlePictureIsSquaredAndHooked()
{
    // The picture is written straight to the cache path for its address, so this test registers no
    // reply with the service.
    const QString path = PhotoManager::cachePathForUrl("pics/portrait.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(100, 200, Qt::blue));
    file.close();
    const QImage plain = MaterialModel::singlePicture(path, false).toImage();
    QCOMPARE(plain.size(), QSize(150, 150));
    // the 200 x 200 canvas holds the picture from x = 50 to 150
    QCOMPARE(plain.pixelColor(10, 75), QColor(233, 233, 233));
    // The 200 canvas is scaled to 150, a factor of 0.75, so the picture covers x 37.5 to 112.5
    // over the full height: x = 75 is inside it even at y = 10, and x = 10 is background.
    QCOMPARE(plain.pixelColor(75, 10), QColor(Qt::blue));
    const QImage ticked = MaterialModel::singlePicture(path, true).toImage();
    const QColor hookFrame(0xfe, 0x45, 0x00);
    QCOMPARE(countNear(plain, plain.rect(), hookFrame), 0);
    // a 50 x 50 mark in the middle of the 200 x 200 canvas: 37.5 x 37.5 after scaling
    QVERIFY(countNear(ticked, QRect(56, 56, 38, 38), hookFrame) > 0);
    QCOMPARE(countNear(ticked, QRect(0, 0, 50, 150), hookFrame), 0);

    MaterialModel model;
    // This caption rule counts characters, unlike AddView::shortName(): 15 are kept whole, while
    // 16 become the first 12 plus three dots.
    QCOMPARE(model.addMaterial(1, QString(15, 'x'), "bom", "pics/portrait.png", "")->text(), QString(15, 'x'));
    QStandardItem *item = model.addMaterial(2, QString(16, 'y'), "bom", "pics/none.png", "");
    QCOMPARE(item->text(), QString(12, 'y') + "...");
    // A material whose picture is not to be had is still added, just without an icon.
    QVERIFY(item->icon().isNull());
}

void TestAddView::silentPictureServerEndsTheLoad()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onPath("/api/pics/silent.png", hang);
    AddView view;
    // The list is asked for under the long clock and answered once the short
    // one is set: only the silent picture meets it, however slow the machine.
    FakeMakerService::Reply list = FakeMakerService::json("[{\"id\":1,\"name\":\"c\",\"thumb_url\":\"pics/silent.png\"}]");
    list.held = true;
    m_service->onCommand("load_colors", list);
    // load() cannot be used here, because it registers a reply that is sent at once and the list
    // must stay held until the timeout has been changed.
    view.setType("color");
    QSignalSpy done(view.util(), &AddViewUtil::sLoadDataDone);
    view.loadData("5");
    // Once the request is held by the service it has certainly been sent, so the shorter timeout
    // set next does not apply to it.
    QVERIFY(m_service->waitForHeld(1));
    VNetwork::setCommandTimeout(500);
    // Restores the timeout even if a failing check returns from the test early.
    const auto restore = qScopeGuard([] { VNetwork::setCommandTimeout(30000); });
    QVERIFY(m_service->release("load_colors"));
    QVERIFY(done.wait());
    QCOMPARE(view.materialModel()->rowCount(), 1);
    QVERIFY(view.materialModel()->item(0)->icon().isNull());
    // Shows that the picture really was requested, so the missing icon comes from the unanswered
    // request and not from one that was skipped.
    QCOMPARE(m_service->requests().last().path, QString("/api/pics/silent.png"));
}

void TestAddView::onlyTheNewestLoadFills_data()
{
    QTest::addColumn<bool>("olderAnsweredFirst");
    QTest::newRow("older answered first") << true;
    QTest::newRow("older answered last") << false;
}

// A category is asked, then a search before its answer came: only the
// search fills the grid, in whichever order the two answers arrive.
void TestAddView::onlyTheNewestLoadFills()
{
    QFETCH(bool, olderAnsweredFirst);
    // Gives the two load_boms requests different answers by their cid. Returning false leaves any
    // other command to the service's usual replies. Both answers are held so that the test decides
    // which arrives first.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_boms")
            return false;
        reply = FakeMakerService::json(request.queryValue("cid") == "5"
                                           ? R"([{"id":31,"name":"from five","fid":0,"thumb_url":"''"}])"
                                           : R"([{"id":32,"name":"found","fid":0,"thumb_url":"''"}])");
        reply.held = true;
        return true;
    });
    AddView view;
    view.setType("bom");
    QSignalSpy filled(view.util(), &AddViewUtil::sLoadDataDone);
    view.loadData("5");
    // Makes sure the category request has reached the service before the search starts, so it is
    // clearly the older of the two.
    QVERIFY(m_service->waitForHeld(1));
    view.doSearch("oak");
    QVERIFY(m_service->waitForHeld(2));

    QNetworkAccessManager *manager = VNetwork::getInstance("defalut");
    // Each release also waits until the manager has handled the answer. Without that, the check
    // for a single signal could pass merely because the outdated answer had not arrived yet.
    QVERIFY(m_service->releaseAndWaitHandled(olderAnsweredFirst ? "cid=5" : "key=oak", manager));
    QVERIFY(m_service->releaseAndWaitHandled(olderAnsweredFirst ? "key=oak" : "cid=5", manager));
    // One signal for two answers: the overtaken load neither fills the grid nor reports that it is
    // done.
    QCOMPARE(filled.count(), 1);
    QCOMPARE(VomixTest::itemTexts(*view.materialModel()), QStringList{"found"});
}

VOMIX_TEST_MAIN(TestAddView)
#include "tst_addview.moc"
