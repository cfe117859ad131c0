/*
 * Checks AccessoHoriView against a local database, a picture cache on disk and a fake picture
 * service. A test writes rows into accesso, puts some pictures into the cache or sets a reply for
 * /pictures/, then calls loadAccesso and lets the event loop fill the model. Database, cache and
 * service outlive a single test, so init empties them first, while the views are locals and end
 * with their test. Picture addresses come from the service itself, so a download shows in its
 * request count and a cached picture leaves the count at zero.
 */
#include "testmain.h"

#include "accessohoriview.h"
#include "fakemakerservice.h"
#include "quietwaitfixture.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTimer>

using Fendal::VDataBase;
using VomixTest::FakeMakerService;

// The accessory row: cards from the local table, pictures fetched one at a
// time with thumbnails first, and a new catalogue breaking off the fetch.
class TestAccessoHoriView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void cachedPicturesNeedNoFetch();
    void missingPicturesComeOneAtATimeThumbnailsFirst();
    void newCatalogueBreaksOffTheFetch();
    void burstOfCataloguesLoadsTheLastOnce();
    void fillWaitsForARequest();
    void clickedCardSendsItsId();

private:
    void addAccessory(int id, const QString &name, int cid, const QString &thumb, const QString &file);
    static void cache(const QString &url, const QColor &colour);
    static QColor iconColour(const QStandardItem *item);
    // The same string goes into the row and into cachePathForUrl, so taking both from here is what
    // lets the view find a picture that cache() has written.
    QString picture(const QString &name) const { return m_service->url("/pictures/" + name); }

    FakeMakerService *m_service = nullptr;
};

void TestAccessoHoriView::initTestCase()
{
    // Owned by the test object through Qt's parent link, so one service, with one address, answers
    // in all the tests and needs no delete.
    m_service = new FakeMakerService(this);
    VDataBase::getInstance()->setName("accessohoriview");
    // The DELETE statements in init need the tables in place, so the schema runs here, once the
    // database has its name.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestAccessoHoriView::init()
{
    // The held /pictures/ answers of one test must not reach the next, and the request counts
    // compared with 0 and 1 have to start from nothing.
    m_service->clearReplies();
    m_service->clearRequests();
    // The service keeps its address between tests, so a t1.png cached by one test would otherwise
    // be found by another that expects to fetch it.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM accesso"));
    QVERIFY(query.exec("DELETE FROM accesso_catelog"));
}

// QVERIFY returns from the function it stands in: after a failed insert the calling test is marked
// as failed but still runs on.
void TestAccessoHoriView::addAccessory(int id, const QString &name, int cid, const QString &thumb,
                                       const QString &file)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare("INSERT INTO accesso (id, name, cid, thumb_url, file_url) VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(id);
    query.addBindValue(name);
    query.addBindValue(cid);
    query.addBindValue(thumb);
    query.addBindValue(file);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Writes a plain 40 by 40 picture where PhotoManager looks for this url. QFile::open makes no
// folders and init removes the temp folder before each test, so the path is made first.
void TestAccessoHoriView::cache(const QString &url, const QColor &colour)
{
    const QString path = PhotoManager::cachePathForUrl(url);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 40, colour));
}

// Samples the middle of the drawn icon, pixel (20, 20) at full size, where a plain picture shows
// its colour whatever happens at the edges. An icon without a picture gives an invalid QColor,
// which equals none of the expected colours.
QColor TestAccessoHoriView::iconColour(const QStandardItem *item)
{
    const QImage image = item->icon().pixmap(40, 40).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

void TestAccessoHoriView::cachedPicturesNeedNoFetch()
{
    addAccessory(1, "门吸", 5, picture("t1.png"), picture("f1.png"));
    cache(picture("t1.png"), Qt::red);
    cache(picture("f1.png"), Qt::blue);
    AccessoHoriView view;
    view.loadAccesso("5");
    QCOMPARE(view.params().value("cid").toString(), QString("5"));
    // The catalogue is noted at once but its cards come later: the event loop run by QTRY_COMPARE
    // lets them in.
    QCOMPARE(view.itemModel()->rowCount(), 0);
    QTRY_COMPARE(view.itemModel()->rowCount(), 1);

    const QStandardItem *item = view.itemModel()->item(0);
    QCOMPARE(item->text(), QString("门吸"));
    QCOMPARE(item->toolTip(), QString("门吸"));
    QCOMPARE(item->data(AccessoHoriView::IdRole).toString(), QString("1"));
    QCOMPARE(item->data(AccessoHoriView::FileUrlRole).toString(), picture("f1.png"));
    QVERIFY(item->isEnabled());
    // Red is the thumbnail and blue the full picture: with both in the cache the card shows the
    // thumbnail.
    QCOMPARE(iconColour(item), QColor(Qt::red));
    QVERIFY(!view.isLoading());
    QCOMPARE(view.queuedThumbnails() + view.queuedPictures(), 0);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAccessoHoriView::missingPicturesComeOneAtATimeThumbnailsFirst()
{
    FakeMakerService::Reply green = FakeMakerService::text(VomixTest::encodedPicture(40, 40, QColor(0, 160, 0)));
    // A held answer stays open until released, which lets the test look at the cards between two
    // downloads.
    green.held = true;
    m_service->onPath("/pictures/", green);
    addAccessory(1, "A", 5, picture("t1.png"), picture("f1.png"));
    addAccessory(2, "B", 5, picture("t2.png"), picture("f2.png"));
    AccessoHoriView view;
    view.loadAccesso("5");
    QTRY_COMPARE(view.itemModel()->rowCount(), 2);
    const QStandardItem *a = view.itemModel()->item(0);
    const QStandardItem *b = view.itemModel()->item(1);
    // waiting cards show the loading picture and cannot be chosen
    QVERIFY(!a->isEnabled());
    QVERIFY(!b->isEnabled());
    QVERIFY(!a->icon().isNull());

    // Thumbnails of both rows come before either full picture, and within each kind the order
    // follows the rows.
    const QStringList order{"/pictures/t1.png", "/pictures/t2.png", "/pictures/f1.png", "/pictures/f2.png"};
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY(m_service->waitForHeld(1));
        QCOMPARE(m_service->heldRequests().first().path, order.at(i));
        // Here t1 has been answered and t2 is held: A can be chosen on its thumbnail alone, before
        // f1 is asked for, while B still waits.
        if (i == 1) {
            QVERIFY(a->isEnabled());
            QVERIFY(!b->isEnabled());
        }
        QVERIFY(m_service->releaseAt(0));
    }
    QTRY_VERIFY(!view.isLoading());
    QCOMPARE(m_service->mostOpenRequests(), 1);
    QVERIFY(b->isEnabled());
    QCOMPARE(iconColour(a), QColor(0, 160, 0));
    QCOMPARE(iconColour(b), QColor(0, 160, 0));
    QVERIFY(QFileInfo::exists(PhotoManager::cachePathForUrl(picture("f2.png"))));
}

void TestAccessoHoriView::newCatalogueBreaksOffTheFetch()
{
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(40, 40, Qt::yellow));
    held.held = true;
    m_service->onPath("/pictures/", held);
    addAccessory(1, "A", 5, picture("t1.png"), picture("f1.png"));
    addAccessory(2, "B", 5, picture("t2.png"), QString());
    addAccessory(3, "C", 6, picture("t3.png"), QString());
    cache(picture("t3.png"), Qt::red);
    AccessoHoriView view;
    view.loadAccesso("5");
    QVERIFY(m_service->waitForHeld(1));
    // t1 is already being fetched and no longer counts as queued, which leaves t2. The one full
    // picture is f1, as B has no file url.
    QCOMPARE(view.queuedThumbnails(), 1);
    QCOMPARE(view.queuedPictures(), 1);

    // the running download is told to stop and its thread waited for
    view.loadAccesso("6");
    QVERIFY(!view.isLoading());
    QCOMPARE(view.queuedThumbnails() + view.queuedPictures(), 0);
    QCOMPARE(view.itemModel()->rowCount(), 0);
    QTRY_COMPARE(view.itemModel()->rowCount(), 1);
    QCOMPARE(view.itemModel()->item(0)->text(), QString("C"));
    QVERIFY(view.itemModel()->item(0)->isEnabled());
    m_service->releaseAll();
    // The one request is the one for t1: t2 and f1 were dropped from the queues and t3 was cached.
    // Its late answer must not reach the cache either.
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(!QFileInfo::exists(PhotoManager::cachePathForUrl(picture("t1.png"))));
}

void TestAccessoHoriView::burstOfCataloguesLoadsTheLastOnce()
{
    addAccessory(1, "A", 5, QString(), QString());
    addAccessory(2, "B", 6, QString(), QString());
    AccessoHoriView view;
    // Insertions are counted because a second load that cleared and refilled the model would also
    // end with one row.
    QSignalSpy rows(view.itemModel(), &QStandardItemModel::rowsInserted);
    view.loadAccesso("5");
    view.loadAccesso("6");
    view.loadAccesso("6");
    QTRY_COMPARE(view.itemModel()->rowCount(), 1);
    // a marker after the load's time: no second load follows
    bool marker = false;
    QTimer::singleShot(700, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(view.itemModel()->rowCount(), 1);
    QCOMPARE(rows.count(), 1);
    QCOMPARE(view.itemModel()->item(0)->text(), QString("B"));
}

// The accessories of a catalogue are read a moment after it is chosen; when
// that moment comes while a request is waited for, they fill the view once
// the wait is over.
void TestAccessoHoriView::fillWaitsForARequest()
{
    addAccessory(1, "A", 5, QString(), QString());
    addAccessory(2, "B", 5, QString(), QString());
    AccessoHoriView view;
    view.loadAccesso("5");
    // Starting at -1 tells a callback that did not run from a model that was read and found empty.
    int rowsDuringWait = -1;
    QuietWaitFixture::duringARequest(m_service, 800, [&] { rowsDuringWait = view.itemModel()->rowCount(); });
    QCOMPARE(rowsDuringWait, 0);
    QTRY_COMPARE(view.itemModel()->rowCount(), 2);
    QCOMPARE(view.itemModel()->item(0)->text(), QString("A"));
}

void TestAccessoHoriView::clickedCardSendsItsId()
{
    AccessoHoriView view;
    view.resize(600, 140);
    view.setupAccesso({QVariantMap{{"id", "41"}, {"name", "拉手"}}, QVariantMap{{"id", "42"}, {"name", "合页"}}});
    view.show();
    // visualRect needs a laid-out view and the click a shown one. The second card is used so that
    // its id cannot be confused with that of a default first card.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(&view, &AccessoHoriView::sClicked);
    const QRect second = view.visualRect(view.itemModel()->index(1, 0));
    QVERIFY(second.isValid());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QString("42"));
}

VOMIX_TEST_MAIN(TestAccessoHoriView)
#include "tst_accessohoriview.moc"
