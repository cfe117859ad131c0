/*
 * Checks how a GridStyle is read from a map and what it then yields: scene items for areas,
 * rendered pictures, part numbers taken from sets, and uploads followed by a server command. A
 * fake command service and a fake object store, set up once in initTestCase, stand in for the
 * network, while callbacks installed on GridDraw record scene calls and answer part lookups from
 * m_sets. init runs before each test and empties the recorded calls, sets, replies and requests,
 * but uploads stay in the store from test to test. Each test builds its own style through fromMap,
 * often from threeGroups.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "griddraw.h"
#include "gridstyle.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vsetting.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// Builds the corner text of a box over the full height, y 0 to y 1, in fractions. frameArea(0.3,
// 0.3) gives "0.3,0;0.6,0;0.6,1;0.3,1;t", as each arg call fills both places of its marker.
QString frameArea(double left, double width)
{
    return QStringLiteral("%1,0;%2,0;%2,1;%1,1;t").arg(left).arg(left + width);
}

// Group g: its frame, then a pane whose left edge is at 0.1 * (g + 1) of
// the frame and 0.1 wide.
QVariantList threeGroups()
{
    // The panes do not lie inside their own frames: group 2 has its frame at 0.6 to 0.9 and its
    // pane at 0.3 to 0.4. The differing left edges let a test tell from a single x which group was
    // drawn.
    QVariantList list;
    for (int g = 0; g < 3; ++g) {
        list << QVariantMap{{"typeEx", 7}, {"groupIndex", g}, {"name", "格条框"}, {"select_area", frameArea(g * 0.3, 0.3)}};
        const double x = 0.1 * (g + 1);
        list << QVariantMap{{"typeEx", 1}, {"groupIndex", g}, {"name", "格条"},
                            {"select_area", QStringLiteral("%1,0.2;%2,0.2;%2,0.8;%1,0.8;t").arg(x).arg(x + 0.1)}};
    }
    // The seventh entry has a code that fromMap must drop. It names group 0, so that group would
    // hold three items instead of two if it got through.
    list << QVariantMap{{"typeEx", 6}, {"groupIndex", 0}, {"name", "unknown"}, {"select_area", "0,0;1,1;t"}};
    return list;
}

// One call of the scene item factory, kept so that tests can check what was asked for. kind
// carries the typeEx code of the item, 7 for a frame and 1 for a pane.
struct SceneCall
{
    QList<QPointF> outline;
    QString name;
    int kind;
};

QImage readPicture(const QByteArray &bytes)
{
    // The format is found from the bytes themselves. Empty or undecodable bytes leave a null image
    // of size 0 x 0, so a missing upload shows up in the size checks of the callers.
    QImage image;
    image.loadFromData(bytes);
    return image;
}

} // namespace

// The grid-bar style record: reading, groups over areas, group pictures,
// part sets, and publishing the style's pictures.
class TestGridStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void unknownCodesAreSkipped();
    void areasTakeTheGroupsInTurn();
    void groupPictureLeavesOutTheFrames();
    void partSetsChooseTheBarParts();
    void failedSaveIsReported();
    void publishUploadsBothPicturesAndTellsTheServer();
    void publishedStyleUploadsNothing();
    void refusedPublishKeepsTheRecord();
    void portalSampleIsUploaded();

private:
    // Gives the key under which the store holds a returned picture, by cutting off as many
    // characters as the root has. The prefix itself is not compared, so the URL must start with
    // that root.
    QString objectKey(const QString &url) const { return url.mid(QString(PICTURE_ROOT_URL2).size()); }

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    QList<SceneCall> m_sceneCalls;
    // Part number and colour lead to the part numbers of that set, in setsIndex order. An absent
    // key reads as an empty list, which is the case of a part without a set.
    QMap<QPair<int, int>, QList<int>> m_sets;
};

void TestGridStyle::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    VSetting settings;
    settings.setValue("session_id", "sess-style");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // The key becomes the first part of the path, so a recorded request shows which VNetwork
    // instance sent it.
    for (const char *key : {"defalut", "app-dolmu"})
        VNetwork::getInstance(key)->setServerUrl(m_service->url(QStringLiteral("/%1/index.php?").arg(key)));
    // The factory is set on the class and serves all tests, so init has to empty the list it
    // fills. Returning null is enough because the tests look only at the arguments.
    GridDraw::setSceneItemFactory([this](const QRectF &, const QList<QPointF> &outline, const QString &name,
                                         const QString &, int kind, double) -> ProductItem * {
        m_sceneCalls << SceneCall{outline, name, kind};
        return nullptr;
    });
    // m_sets is read at the time of the call, so a test can insert a set after its style was
    // loaded.
    GridDraw::setPartSetLookup([this](int part, int colour) { return m_sets.value(qMakePair(part, colour)); });
    GridDraw::setPartRecordLookup([](int) { return QVariantMap(); });
}

void TestGridStyle::init()
{
    GridStyle::resetSharedState();
    m_service->clearReplies();
    m_service->clearRequests();
    m_sceneCalls.clear();
    m_sets.clear();
}

void TestGridStyle::unknownCodesAreSkipped()
{
    GridStyle style;
    // styleId arrives as an int and price as a double; the record keeps both as text, "12" and
    // "30.5".
    QVERIFY(style.fromMap({{"name", "回纹"}, {"styleId", 12}, {"price", 30.5}, {"gridList", threeGroups()}}));
    QCOMPARE(style.styleId, QString("12"));
    QCOMPARE(style.price, QString("30.5"));
    QCOMPARE(style.groups.keys(), (QList<int>{0, 1, 2}));
    // Two items per group, the frame first as in the input, show that the entry with code 6 was
    // left out of group 0. A count of 1 means that each item has a single holder.
    for (const QList<GridDraw *> &items : qAsConst(style.groups)) {
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.first()->typeEx(), 7);
        QCOMPARE(items.first()->refCount(), 1);
    }
    QCOMPARE(style.toPortalMap(),
             (QVariantMap{{"price", "30.5"}, {"name", "回纹"}, {"gridId", "12"}, {"type", 1}}));

    GridStyle empty;
    // A list with nothing but an unknown code leaves no items, and fromMap answers that with
    // false.
    QVERIFY(!empty.fromMap({{"styleId", "1"}, {"gridList", QVariantList{QVariantMap{{"typeEx", 6}}}}}));
}

void TestGridStyle::areasTakeTheGroupsInTurn()
{
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "12"}, {"gridList", threeGroups()}}));
    QList<QRectF> areas;
    // Five areas for three groups force the choice to wrap: area 3 takes group 0 again and area 4
    // takes group 1.
    for (int i = 0; i < 5; ++i)
        areas << QRectF(i * 100, 0, 100, 100);
    style.itemsForAreas(0, QRectF(0, 0, 500, 100), areas, "玻璃");
    QCOMPARE(m_sceneCalls.size(), 10);
    const QList<int> expected{0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        const SceneCall &pane = m_sceneCalls.at(2 * i + 1);
        QCOMPARE(m_sceneCalls.at(2 * i).kind, 7);
        QCOMPARE(pane.kind, 1);
        // The name passed to itemsForAreas replaces the one in the pane's own entry.
        QCOMPARE(pane.name, QString("玻璃"));
        // the pane of group g starts at 10 * (g + 1) pixels into its area
        QVERIFY(qAbs(pane.outline.first().x() - (i * 100 + 10 * (expected.at(i) + 1))) < 1e-9);
        // The pane's top edge is 0.2 of the 100 pixel height. For the x above, area 4 with group 1
        // gives 400 + 10 * 2 = 420.
        QVERIFY(qAbs(pane.outline.first().y() - 20) < 1e-9);
    }
}

void TestGridStyle::groupPictureLeavesOutTheFrames()
{
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "12"}, {"gridList", threeGroups()}}));
    // Index 7 is past the last group and wraps round: 7 % 3 = 1.
    const QImage picture = style.groupImage(7, QSize(100, 100));
    QCOMPARE(picture.size(), QSize(100, 100));
    // group 1's pane: its left edge at x = 20
    QCOMPARE(picture.pixelColor(20, 50), QColor(Qt::black));
    // x = 10 is the left edge of group 0's pane and x = 40 the right edge of group 2's, so clear
    // pixels there show that group 1 was drawn alone.
    QCOMPARE(picture.pixelColor(10, 50).alpha(), 0);
    QCOMPARE(picture.pixelColor(40, 50).alpha(), 0);
    // no frame line along the picture's left edge
    QCOMPARE(picture.pixelColor(0, 50).alpha(), 0);
    QCOMPARE(style.groupImage(0, QSize(100, 100)).pixelColor(10, 50), QColor(Qt::black));
}

void TestGridStyle::partSetsChooseTheBarParts()
{
    QVariantList list{QVariantMap{{"typeEx", 7}, {"groupIndex", 0}, {"name", "框"}, {"select_area", frameArea(0, 1)}}};
    // Index 3 lies beyond the set of three used below, whose last index is 2.
    for (int index : {0, 1, 3})
        list << QVariantMap{{"typeEx", 8}, {"groupIndex", 0}, {"name", "格条"}, {"bomId", 9}, {"setsIndex", index},
                            {"select_area", "0.1,0.5;0.9,0.5;t"}};
    // This pane has setsIndex 0 like the first bar, to show that the index alone does not make an
    // item change its part.
    list << QVariantMap{{"typeEx", 1}, {"groupIndex", 0}, {"name", "格条"}, {"bomId", 4}, {"setsIndex", 0},
                        {"select_area", "0.1,0.1;0.2,0.1;0.2,0.2;0.1,0.2;t"}};
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "5"}, {"gridList", list}}));
    m_sets.insert(qMakePair(20, 3), {21, 22, 23});
    style.applySets(20, 3);
    // The list is a copy, but its entries point to the style's own items, so the second applySets
    // is seen through it as well.
    const QList<GridDraw *> items = style.groups.value(0);
    QCOMPARE(items.at(1)->bomId(), 21);
    QCOMPARE(items.at(2)->bomId(), 22);
    QCOMPARE(items.at(3)->bomId(), 9);
    QCOMPARE(items.at(4)->bomId(), 4);
    // a part in no set of that colour: the part alone
    style.applySets(30, 3);
    QCOMPARE(items.at(1)->bomId(), 30);
    // A part standing alone fills index 0 only, so the bar with index 1 keeps 22 from the set
    // applied before.
    QCOMPARE(items.at(2)->bomId(), 22);
}

void TestGridStyle::failedSaveIsReported()
{
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "12"}, {"gridList", threeGroups()}}));
    QTemporaryDir dir;
    // Saving an image does not create missing parent folders, so each of the three render calls
    // has to fail here.
    const QString missing = dir.filePath("no/such/folder/sheet.png");
    QVERIFY(!style.renderSheet(missing));
    QVERIFY(!style.renderThumbnail(missing));
    QVERIFY(!style.renderSample(missing));
    QVERIFY(style.renderSheet(dir.filePath("sheet.png")));
    QCOMPARE(QImage(dir.filePath("sheet.png")).size(), QSize(900, 800));
    QVERIFY(style.renderThumbnail(dir.filePath("thumb.png")));
    QCOMPARE(QImage(dir.filePath("thumb.png")).size(), QSize(120, 100));
    QVERIFY(style.renderSample(dir.filePath("sample.png")));
    // the first frame is 0.3 wide and 1 high
    QCOMPARE(QImage(dir.filePath("sample.png")).size(), QSize(900, 1000));
}

void TestGridStyle::publishUploadsBothPicturesAndTellsTheServer()
{
    m_service->onCommand("updateStyleUrl", FakeMakerService::yes());
    // The first four entries are the frames and panes of groups 0 and 1. The sheet is therefore
    // 600 wide, where three groups give 900.
    QVariantList list = threeGroups().mid(0, 4);
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "12"}, {"gridList", list}}));
    QString fileUrl, thumbUrl;
    QVERIFY(style.publishPictures(&fileUrl, &thumbUrl));
    QVERIFY(fileUrl.contains("/acme/styleFile/"));
    QVERIFY(thumbUrl.contains("/acme/styleThumb/"));
    // The URLs are also written to the record; publishedStyleUploadsNothing shows that a record
    // holding both is not uploaded again.
    QCOMPARE(style.file_url, fileUrl);
    QCOMPARE(style.thumb_url, thumbUrl);
    QCOMPARE(readPicture(m_store->object(objectKey(fileUrl))).size(), QSize(600, 800));
    QCOMPARE(readPicture(m_store->object(objectKey(thumbUrl))).size(), QSize(120, 100));
    QCOMPARE(m_store->signatureFailures(), 0);

    QCOMPARE(m_service->requestCount("updateStyleUrl"), 1);
    const FakeMakerService::Request post = m_service->requests().last();
    QCOMPARE(post.path, QString("/app-dolmu/index.php"));
    bool ok = false;
    const QVariantMap data = parse(post.formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(data, (QVariantMap{{"styleId", "12"}, {"file_url", fileUrl}, {"thumb_url", thumbUrl}}));
}

void TestGridStyle::publishedStyleUploadsNothing()
{
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "12"}, {"file_url", "http://pic/a.png"}, {"thumb_url", "http://pic/b.png"},
                           {"gridList", threeGroups()}}));
    // Earlier tests may have left uploads in the store, so the keys are compared with those from
    // before the call and not with an empty list.
    const QStringList keys = m_store->keys();
    QString fileUrl, thumbUrl;
    QVERIFY(style.publishPictures(&fileUrl, &thumbUrl));
    QCOMPARE(fileUrl, QString("http://pic/a.png"));
    QCOMPARE(thumbUrl, QString("http://pic/b.png"));
    QCOMPARE(m_store->keys(), keys);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestGridStyle::refusedPublishKeepsTheRecord()
{
    m_service->onCommand("updateStyleUrl", FakeMakerService::text("no"));
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "12"}, {"gridList", threeGroups()}}));
    QString fileUrl, thumbUrl;
    QVERIFY(!style.publishPictures(&fileUrl, &thumbUrl));
    // After a refusal the record must not look published, or the second call below would return
    // the stored URLs without posting.
    QVERIFY(style.file_url.isEmpty());
    QVERIFY(style.thumb_url.isEmpty());
    QCOMPARE(m_service->requestCount("updateStyleUrl"), 1);
    // a silent server: the post ends at the command time-out
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("updateStyleUrl", hang);
    // The time-out is static and would outlast this test, so it is set back to 30000 below. The
    // bound of 20000 ms leaves a slow machine ample room over 500, yet stays under 30000 and so
    // tells the two apart.
    VNetwork::setCommandTimeout(500);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!style.publishPictures(&fileUrl, &thumbUrl));
    VNetwork::setCommandTimeout(30000);
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(style.file_url.isEmpty());
}

void TestGridStyle::portalSampleIsUploaded()
{
    GridStyle style;
    QVERIFY(style.fromMap({{"styleId", "12"}, {"gridList", threeGroups()}}));
    // The returned text is a whole URL in spite of the variable's name, which is why it still goes
    // through objectKey.
    const QString key = style.uploadPicture();
    QVERIFY(key.contains("/acme/publicBom/"));
    QCOMPARE(readPicture(m_store->object(objectKey(key))).size(), QSize(900, 1000));
    QCOMPARE(m_service->requestCount(), 0);

    GridStyle empty;
    // A style without groups has nothing to draw and gets an empty string instead of a URL.
    QVERIFY(empty.uploadPicture().isEmpty());
}

VOMIX_TEST_MAIN(TestGridStyle)
#include "tst_gridstyle.moc"
