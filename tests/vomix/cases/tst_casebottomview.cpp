/*
 * Checks the photo strip of a case: which tiles it shows and in what order, what it asks of the
 * fake service, and what it signals. A test usually follows the order clearPhotos, loadCasePhotos,
 * addCaseTile; photos come from local rows when the strip is set to hide and from the service
 * otherwise. The answer passes through a helper object inside the strip, whose signal tells that
 * it arrived, while the strip's own signal tells that it was used. Thumbnails are taken from the
 * photo cache or fetched from the service.
 */
#include "testmain.h"

#include "casebottomview.h"
#include "casebottomviewutil.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// The photo strip under the case full view: where its photos come from,
// the case's own tile first, and what a click hands on.
class TestCaseBottomView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void hiddenCasesReadTheLocalRows_data();
    void hiddenCasesReadTheLocalRows();
    void serverListComesAfterTheCaseTile();
    void answerForAnEarlierCaseIsDropped();
    void unreadableAnswers_data();
    void unreadableAnswers();
    void clickHandsOnIdAndAddress();
    void hangingThumbnailEndsAtTheTimeOut();

private:
    static QStringList ids(const CaseBottomView &strip);
    static void cache(const QString &url, const QColor &colour);
    static QByteArray photosJson(const QVariantList &photos);

    FakeMakerService *m_service = nullptr;
};

// Reads the ids from the model row by row, so a comparison checks the order of the tiles as well
// as their number.
QStringList TestCaseBottomView::ids(const CaseBottomView &strip)
{
    QStringList result;
    for (int row = 0; row < strip.model()->rowCount(); ++row)
        result << strip.model()->index(row, 0).data(CaseBottomView::IdRole).toString();
    return result;
}

// Puts a picture where PhotoManager looks for this address, so that its thumbnail needs no
// request.
void TestCaseBottomView::cache(const QString &url, const QColor &colour)
{
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(70, 50, colour));
}

QByteArray TestCaseBottomView::photosJson(const QVariantList &photos)
{
    bool ok = false;
    return ::serialize(photos, ok);
}

void TestCaseBottomView::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-strip");
    // Photo lists go to the case instance. Thumbnail addresses are relative and are resolved
    // against the second one, so case/b_t.jpg is requested as /api/case/b_t.jpg.
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("casebottomview");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // The row of case 8 lies between the two of case 7, so a missing filter would show. The
    // thumbnail is either empty or the two characters '', and both have to count as no thumbnail.
    const QList<QVariantList> rows
            = { { 31, 7, "''", "case/p31.jpg" }, { 33, 8, "", "case/p33.jpg" }, { 32, 7, "''", "case/p32.jpg" } };
    for (const QVariantList &row : rows) {
        query.prepare("INSERT INTO case_photo (id, cid, thumb_url, file_url) "
                      "VALUES (?, ?, ?, ?)");
        for (const QVariant &value : row)
            query.addBindValue(value);
        QVERIFY(query.exec());
    }
    // Only these two thumbnails are cached up front; a test that names another one sees a request
    // for it.
    cache("case/own_t.jpg", QColor(200, 40, 40));
    cache("case/a_t.jpg", QColor(40, 200, 40));
}

void TestCaseBottomView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestCaseBottomView::hiddenCasesReadTheLocalRows_data()
{
    QTest::addColumn<QString>("caseId");
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<QStringList>("files");
    // The first id is the case itself, followed by its photos.
    QTest::newRow("two rows") << "7" << QStringList { "7", "31", "32" }
                              << QStringList { "case/own.jpg", "case/p31.jpg", "case/p32.jpg" };
    QTest::newRow("one row, empty thumbnail")
            << "8" << QStringList { "8", "33" } << QStringList { "case/own.jpg", "case/p33.jpg" };
    // A case without photos still shows its own tile.
    QTest::newRow("no rows") << "9" << QStringList { "9" } << QStringList { "case/own.jpg" };
}

void TestCaseBottomView::hiddenCasesReadTheLocalRows()
{
    QFETCH(QString, caseId);
    QFETCH(QStringList, tiles);
    QFETCH(QStringList, files);
    CaseBottomView strip;
    QSignalSpy detail(&strip, &CaseBottomView::sDetailData);
    // Has to be set before the load, as it decides where the photos are read from.
    strip.setHide(true);
    strip.clearPhotos();
    strip.loadCasePhotos(caseId);
    // The local rows are already in the strip here, yet the case tile must come first, so it is
    // put in front. With the service the tile is there before the photos and they follow it; both
    // ways end in the same order.
    strip.addCaseTile(caseId, "case/own_t.jpg", "case/own.jpg");
    QCOMPARE(ids(strip), tiles);
    QStringList shownFiles;
    for (int row = 0; row < strip.model()->rowCount(); ++row)
        shownFiles << strip.model()->index(row, 0).data(CaseBottomView::FileUrlRole).toString();
    QCOMPARE(shownFiles, files);
    // photos() leaves out the case's own tile: three tiles for case 7, two photos.
    QCOMPARE(strip.photos().size(), tiles.size() - 1);
    // read locally: nothing asked of the server, not even a thumbnail
    QCOMPARE(detail.count(), 0);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestCaseBottomView::serverListComesAfterTheCaseTile()
{
    FakeMakerService::Reply answer = FakeMakerService::json(photosJson(
            { QVariantMap { { "id", "41" }, { "thumb_url", "case/a_t.jpg" }, { "file_url", "case/a.jpg" } },
              QVariantMap { { "id", "42" }, { "thumb_url", "case/b_t.jpg" }, { "file_url", "case/b.jpg" } } }));
    // Holding the answer gives time to look at the strip while the list is still on its way.
    answer.held = true;
    m_service->onCommand("load_case_photo", answer);
    m_service->onPath("/api/case/b_t.jpg", FakeMakerService::text(VomixTest::encodedPicture(60, 40, Qt::blue)));
    // A file left in the cache would make the fetch unnecessary and the check on it worthless.
    QFile::remove(PhotoManager::cachePathForUrl("case/b_t.jpg"));
    CaseBottomView strip;
    QSignalSpy detail(&strip, &CaseBottomView::sDetailData);
    strip.clearPhotos();
    strip.loadCasePhotos("7");
    strip.addCaseTile("7", "case/own_t.jpg", "case/own.jpg");
    QVERIFY(m_service->waitForHeld(1));
    // The case tile does not wait for the list.
    QCOMPARE(ids(strip), QStringList { "7" });
    bool ok = false;
    const QVariantMap sent = ::parse(m_service->heldRequests().first().formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(sent, (QVariantMap { { "id", "7" } }));
    m_service->releaseAll();
    QTRY_COMPARE(detail.count(), 1);
    QCOMPARE(detail.at(0).at(0).toList().size(), 2);
    // Compared once, without a retry: when the signal is seen both photo tiles must already be in
    // place.
    QCOMPARE(ids(strip), (QStringList { "7", "41", "42" }));
    // the missing thumbnail was fetched before its tile came
    QVERIFY(!QImage(PhotoManager::cachePathForUrl("case/b_t.jpg")).isNull());
    // Row 2 is photo 42, the one whose thumbnail had to be fetched.
    QCOMPARE(strip.model()->index(2, 0).data(Qt::DecorationRole).value<QIcon>().isNull(), false);
}

void TestCaseBottomView::answerForAnEarlierCaseIsDropped()
{
    // Builds the answer from the id in the request, so each photo tells which case it was sent
    // for: case 7 gets photo 70, case 8 photo 80. Other commands are left alone by returning
    // false.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_case_photo")
            return false;
        bool ok = false;
        const QString id = ::parse(request.formValue("data"), ok).toMap().value("id").toString();
        reply = FakeMakerService::json(photosJson(
                { QVariantMap { { "id", id + "0" }, { "thumb_url", "''" }, { "file_url", "case/" + id + ".jpg" } } }));
        reply.held = true;
        return true;
    });
    CaseBottomView strip;
    auto *util = strip.findChild<CaseBottomViewUtil *>();
    QVERIFY(util);
    // The two spies belong together: the first counts answers that arrived, the second those the
    // strip accepted.
    QSignalSpy answers(util, &CaseBottomViewUtil::sLoadDone);
    QSignalSpy detail(&strip, &CaseBottomView::sDetailData);
    strip.clearPhotos();
    strip.loadCasePhotos("7");
    strip.addCaseTile("7", "''", "case/own7.jpg");
    QVERIFY(m_service->waitForHeld(1));
    strip.clearPhotos();
    strip.loadCasePhotos("8");
    strip.addCaseTile("8", "''", "case/own8.jpg");
    QVERIFY(m_service->waitForHeld(2));
    // Releases the older request, for case 7, while the one for case 8 is still held.
    QVERIFY(m_service->releaseAt(0));
    // Waiting for the arrival first gives the next check its meaning: the answer is in and was
    // dropped, not merely late.
    QTRY_COMPARE(answers.count(), 1);
    QCOMPARE(detail.count(), 0);
    QCOMPARE(ids(strip), QStringList { "8" });
    m_service->releaseAll();
    QTRY_COMPARE(detail.count(), 1);
    QCOMPARE(ids(strip), (QStringList { "8", "80" }));
}

void TestCaseBottomView::unreadableAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("detailSignals");
    // Text that cannot be parsed gives no detail signal. Valid JSON that is no list gives one
    // signal with an empty list.
    QTest::newRow("not JSON") << QByteArray("Fatal error") << 0;
    QTest::newRow("JSON, not a list") << QByteArray("{\"id\":\"5\"}") << 1;
}

void TestCaseBottomView::unreadableAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, detailSignals);
    m_service->onCommand("load_case_photo", FakeMakerService::text(body));
    CaseBottomView strip;
    QSignalSpy answers(strip.findChild<CaseBottomViewUtil *>(), &CaseBottomViewUtil::sLoadDone);
    QSignalSpy detail(&strip, &CaseBottomView::sDetailData);
    strip.clearPhotos();
    strip.loadCasePhotos("7");
    strip.addCaseTile("7", "''", "case/own.jpg");
    // The detail count is read only after the answer has arrived, so a count of 0 is a result and
    // not a signal still to come.
    QTRY_COMPARE(answers.count(), 1);
    QCOMPARE(detail.count(), detailSignals);
    if (detailSignals)
        QVERIFY(detail.at(0).at(0).toList().isEmpty());
    QCOMPARE(ids(strip), QStringList { "7" });
}

void TestCaseBottomView::clickHandsOnIdAndAddress()
{
    CaseBottomView strip;
    strip.setFlow(QListView::TopToBottom);
    // Wide enough to leave free space beyond the two tiles for the last click.
    strip.resize(600, 150);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    strip.setPhotos({ QVariantMap { { "id", "41" }, { "thumb_url", "case/a_t.jpg" }, { "file_url", "case/a.jpg" } } });
    // Added after the photo but put in front of it, so row 0 is the case and row 1 the photo.
    strip.addCaseTile("7", "case/own_t.jpg", "case/own.jpg");
    // Item views put off their layout. Doing it now gives visualRect real positions to click on.
    strip.doItemsLayout();
    QSignalSpy clicks(&strip, &CaseBottomView::sClick);
    for (int row : { 0, 1 }) {
        const QRect cell = strip.visualRect(strip.model()->index(row, 0));
        // visualRect is in viewport coordinates, and the viewport is what receives the mouse
        // events of the view.
        QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, cell.center());
    }
    QCOMPARE(clicks.count(), 2);
    // A click hands on the address of the full picture, not that of the thumbnail.
    QCOMPARE(clicks.at(0), (QList<QVariant> { "7", "case/own.jpg" }));
    QCOMPARE(clicks.at(1), (QList<QVariant> { "41", "case/a.jpg" }));
    // empty space opens nothing
    QTest::mouseClick(strip.viewport(), Qt::LeftButton, {}, QPoint(590, 140));
    QCOMPARE(clicks.count(), 2);
}

void TestCaseBottomView::hangingThumbnailEndsAtTheTimeOut()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onPath("/api/case/hang_t.jpg", hang);
    // The time-out is shared by the whole program. It is put back right after the call and before
    // the checks, so a failing check cannot leave the short value to later tests.
    const int before = VNetwork::commandTimeout();
    VNetwork::setCommandTimeout(400);
    CaseBottomView strip;
    QElapsedTimer clock;
    clock.start();
    strip.setPhotos(
            { QVariantMap { { "id", "51" }, { "thumb_url", "case/hang_t.jpg" }, { "file_url", "case/h.jpg" } } });
    // setPhotos returns only once the fetch has ended, so the time it took shows whether the
    // time-out worked. The limit is far above the 400 ms to allow for a slow machine.
    const qint64 waited = clock.elapsed();
    VNetwork::setCommandTimeout(before);
    QVERIFY2(waited < 20000, qPrintable(QString::number(waited)));
    // The photo keeps its tile without a thumbnail, and the single request shows that the fetch is
    // not tried again.
    QCOMPARE(ids(strip), QStringList { "51" });
    QCOMPARE(m_service->requestCount(), 1);
}

VOMIX_TEST_MAIN(TestCaseBottomView)
#include "tst_casebottomview.moc"
