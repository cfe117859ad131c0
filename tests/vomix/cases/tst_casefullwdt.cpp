/*
 * Drives CaseFullWdt against a fake HTTP service that records requests and gives canned or held
 * replies. All but the escape test bring the view up in the same order: show, clearCase,
 * setCaseList, then showCase with an entry of that list. Checks then read the widget itself, the
 * sUpdateAll and sShowProduct signals, or the requests the service has recorded. The service, the
 * local database and the picture cache are shared by all tests; init resets only the service, so
 * tests that need a picture to be absent remove its cache file themselves.
 */
#include "testmain.h"

#include "screenchecks.h"

#include "button.h"
#include "casebottomview.h"
#include "casefullwdt.h"
#include "fakemakerservice.h"
#include "fullview.h"
#include "localschema.h"
#include "pagewithkeys.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QLabel>
#include <QSqlQuery>
#include <QPointer>
#include <QThread>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

namespace {

// Every value is a string, numbers included. The picture path follows from the id, so id 11 gives
// "case/c11.png", the name under which initTestCase fills the cache. Tests that want a real
// download overwrite file_url afterwards.
QVariantMap caseMap(int id, const QString &pid = "0", int viewTimes = 0)
{
    const QString n = QString::number(id);
    return { { "id", n },
             { "pid", pid },
             { "address", "小区" + n },
             { "view_times", QString::number(viewTimes) },
             { "file_url", "case/c" + n + ".png" },
             { "thumb_url", "''" } };
}

} // namespace

// The case full view: stepping through the list, counting views, the
// photos loaded once per case, the product link, and the picture threads.
class TestCaseFullWdt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void arrowsFollowThePosition_data();
    void arrowsFollowThePosition();
    void everyShowingCountsAView();
    void filledDetailIsNotLoadedAgain();
    void hiddenGalleryReadsLocalPhotos();
    void productLink_data();
    void productLink();
    void progressOfAnOldPictureIsNotDrawn();
    void failedDownloadIsNotRetried();
    void closingDuringADownloadEndsItsThread();
    void escapeLeavesAsTheBackButtonDoes();
    void longAddressShowsWhole();

private:
    // A failed QVERIFY in here returns only from this helper: the test is marked as failed, but
    // its caller runs on.
    static void cache(const QString &url, const QColor &colour);
    // Requests of `command` about the case `id`.
    int asked(const QString &command, const QString &id) const;

    // Owned by the test object through its QObject parent, and kept for the whole run because the
    // network instances hold its address.
    FakeMakerService *m_service = nullptr;
};

void TestCaseFullWdt::cache(const QString &url, const QColor &colour)
{
    // Opening with WriteOnly cuts an existing file to nothing, so a second call for the same url
    // replaces the picture. The destructor closes the file on return, before a view reads it.
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(80, 60, colour));
}

// Counts only what came in since init last cleared the requests. The id is read from the JSON in
// the form field "data"; the parse flag is not looked at, since a body that yields no map has no
// id to match.
int TestCaseFullWdt::asked(const QString &command, const QString &id) const
{
    int count = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        bool ok = false;
        if (request.command() == command && ::parse(request.formValue("data"), ok).toMap().value("id") == id)
            ++count;
    }
    return count;
}

void TestCaseFullWdt::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-full");
    // Both instances have to point at the service before a view is made. Picture paths are asked
    // for below /api/, so "case/far1.png" arrives as /api/case/far1.png, which is what the onPath
    // calls below rely on.
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The name is set before the database is first fetched here, and the schema has to run before
    // hiddenGalleryReadsLocalPhotos inserts into case_photo.
    Fendal::VDataBase::getInstance()->setName("casefullwdt");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    // Cases with these ids find their picture in the cache and need no download. The red part is
    // ten times the id, which tells the pictures apart: 1 gives 10 and 22 gives 220. An id above
    // 25 would pass the limit of 255.
    for (int id : { 1, 2, 3, 11, 12, 21, 22 })
        cache("case/c" + QString::number(id) + ".png", QColor(10 * id, 0, 0));
}

void TestCaseFullWdt::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Defaults are set after the clearing, which would otherwise wipe them. A test that registers
    // the same command again gets its own answer instead.
    m_service->onCommand("load_case_photo", FakeMakerService::json("[]"));
    m_service->onCommand("add_case_view_times", FakeMakerService::yes());
}

void TestCaseFullWdt::arrowsFollowThePosition_data()
{
    QTest::addColumn<int>("count");
    // A position in the list counted from 0, while the case ids start at 1.
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("only case") << 1 << 0 << false << false;
    QTest::newRow("first of three") << 3 << 0 << false << true;
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << true << false;
}

void TestCaseFullWdt::arrowsFollowThePosition()
{
    QFETCH(int, count);
    QFETCH(int, shown);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    QVariantList cases;
    for (int i = 1; i <= count; ++i)
        cases << caseMap(i);
    CaseFullWdt view;
    view.show();
    view.clearCase();
    view.setCaseList(cases);
    view.showCase(cases.at(shown).toMap());
    QCOMPARE(view.currentIndex(), shown);
    QCOMPARE(view.previousButton()->isVisible(), previous);
    QCOMPARE(view.nextButton()->isVisible(), next);
    QCOMPARE(view.addressLabel()->text(), "小区" + QString::number(shown + 1));
    // Read without waiting, as the picture comes from the cache. For the last of three, shown is
    // 2, so case 3 with red 30 is expected; a neighbour's picture would give another red.
    QCOMPARE(view.shownPicture().toImage().pixelColor(5, 5), QColor(10 * (shown + 1), 0, 0));
}

void TestCaseFullWdt::everyShowingCountsAView()
{
    // ids of their own: answers to earlier tests may still come in
    const QVariantList cases = { caseMap(11, "0", 4), caseMap(12, "0", 0) };
    CaseFullWdt view;
    QSignalSpy updated(&view, &CaseFullWdt::sUpdateAll);
    view.show();
    view.clearCase();
    view.setCaseList(cases);
    view.showCase(cases.at(0).toMap());
    QTest::mouseClick(view.nextButton(), Qt::LeftButton);
    QCOMPARE(view.currentIndex(), 1);
    QTest::mouseClick(view.previousButton(), Qt::LeftButton);
    QCOMPARE(view.currentIndex(), 0);
    // The clicks change the index at once, but the reports travel through the event loop, so these
    // counts are waited for.
    QTRY_COMPARE(asked("add_case_view_times", "11"), 2);
    QTRY_COMPARE(asked("add_case_view_times", "12"), 1);
    QTest::mouseClick(view.backButton(), Qt::LeftButton);
    QCOMPARE(updated.count(), 1);
    const QVariantList back = updated.at(0).at(0).toList();
    QCOMPARE(back.size(), 2);
    // Case 11 starts at 4 and is shown twice, first and again after the step back, which makes 6.
    // Case 12 starts at 0 and is shown once. The list sent on leaving carries the new counts along
    // with the untouched fields.
    QCOMPARE(back.at(0).toMap().value("view_times").toInt(), 6);
    QCOMPARE(back.at(1).toMap().value("view_times").toInt(), 1);
    QCOMPARE(back.at(1).toMap().value("address").toString(), QString("小区12"));
}

void TestCaseFullWdt::filledDetailIsNotLoadedAgain()
{
    m_service->onCommand("load_case_photo",
                         FakeMakerService::json(R"([{"id":"71","thumb_url":"''","file_url":"case/p71.png"}])"));
    QVariantList cases = { caseMap(21), caseMap(22) };
    QVariantMap loaded = caseMap(22);
    // Case 22 arrives with its photo list already filled, so stepping to it must cause no
    // load_case_photo request.
    loaded.insert(
            "detail",
            QVariantList { QVariantMap { { "id", "81" }, { "thumb_url", "''" }, { "file_url", "case/p81.png" } } });
    cases.replace(1, loaded);
    CaseFullWdt view;
    QSignalSpy updated(&view, &CaseFullWdt::sUpdateAll);
    view.show();
    view.clearCase();
    view.setCaseList(cases);
    view.showCase(cases.at(0).toMap());
    // Row 0 is the case's own picture and its photos follow, so one photo makes two rows. The wait
    // is for the service's answer.
    QTRY_COMPARE(view.strip()->model()->rowCount(), 2);
    QCOMPARE(view.currentCase().value("detail").toList().size(), 1);
    QCOMPARE(asked("load_case_photo", "21"), 1);
    // the second case brought its photos, the first has them now
    view.showNext();
    // Compared at once: no answer is due, as the photos are already in the case.
    QCOMPARE(view.strip()->model()->rowCount(), 2);
    QCOMPARE(view.strip()->model()->index(1, 0).data(CaseBottomView::IdRole).toString(), QString("81"));
    view.showPre();
    QCOMPARE(view.strip()->model()->rowCount(), 2);
    QCOMPARE(view.strip()->model()->index(0, 0).data(CaseBottomView::IdRole).toString(), QString("21"));
    QCOMPARE(view.strip()->model()->index(1, 0).data(CaseBottomView::IdRole).toString(), QString("71"));
    // Waiting for the second view report first gives a repeated photo request time to arrive;
    // checked straight after showPre, the count of 1 could pass too early.
    QTRY_COMPARE(asked("add_case_view_times", "21"), 2);
    QCOMPARE(asked("load_case_photo", "21"), 1);
    QCOMPARE(asked("load_case_photo", "22"), 0);
    view.close();
    QCOMPARE(updated.count(), 1);
    // The photos fetched for case 21 go back with the list, so the receiver gets them too.
    QCOMPARE(updated.at(0).at(0).toList().at(0).toMap().value("detail").toList().size(), 1);
}

void TestCaseFullWdt::hiddenGalleryReadsLocalPhotos()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY(query.exec("INSERT INTO case_photo (id, cid, thumb_url, file_url) VALUES "
                       "(91, 3, '', 'case/p91.png'), (92, 3, '', 'case/p92.png')"));
    const QVariantList cases = { caseMap(3) };
    CaseFullWdt view;
    // Set before showCase, which is where the choice between the local table and the service takes
    // effect.
    view.setHide(true);
    view.show();
    view.clearCase();
    view.setCaseList(cases);
    view.showCase(cases.at(0).toMap());
    QStringList tiles;
    for (int row = 0; row < view.strip()->model()->rowCount(); ++row)
        tiles << view.strip()->model()->index(row, 0).data(CaseBottomView::IdRole).toString();
    // The case's own tile comes first, then the rows whose cid is 3. The view is still reported in
    // this mode; only the photo request is left out.
    QCOMPARE(tiles, (QStringList{ "3", "91", "92" }));
    QTRY_COMPARE(asked("add_case_view_times", "3"), 1);
    QCOMPARE(asked("load_case_photo", "3"), 0);
    // a local list is no server answer: the case keeps no "detail" of it
    QVERIFY(!view.currentCase().contains("detail"));
}

void TestCaseFullWdt::productLink_data()
{
    QTest::addColumn<QString>("pid");
    // The product ids that sShowProduct is expected to carry; an empty list means the signal must
    // not come.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("bound") << "4711" << QStringList { "4711" } << QStringList();
    QTest::newRow("zero") << "0" << QStringList() << QStringList { "暂未绑定产品" };
    QTest::newRow("empty") << "" << QStringList() << QStringList { "暂未绑定产品" };
}

void TestCaseFullWdt::productLink()
{
    QFETCH(QString, pid);
    // This local hides the asked() method for the rest of the test.
    QFETCH(QStringList, asked);
    QFETCH(QStringList, warnings);
    const QVariantList cases = { caseMap(1, pid) };
    CaseFullWdt view;
    QSignalSpy product(&view, &CaseFullWdt::sShowProduct);
    view.show();
    view.clearCase();
    view.setCaseList(cases);
    view.showCase(cases.at(0).toMap());
    // Has to exist before the click, because the messages are compared directly after it with no
    // wait.
    VomixTest::WarnAnswerer answerer;
    QTest::mouseClick(view.productButton(), Qt::LeftButton);
    QStringList got;
    for (const QList<QVariant> &signal : product)
        got << signal.at(0).toString();
    QCOMPARE(got, asked);
    QCOMPARE(answerer.messages, warnings);
}

void TestCaseFullWdt::progressOfAnOldPictureIsNotDrawn()
{
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(90, 70, QColor(250, 150, 0)));
    picture.held = true;
    // One path start covers both far1 and far2, so each of the two downloads is held until it is
    // released by name or all are let go.
    m_service->onPath("/api/case/far", picture);
    // With a cached copy there would be no download to hold.
    QFile::remove(PhotoManager::cachePathForUrl("case/far1.png"));
    QFile::remove(PhotoManager::cachePathForUrl("case/far2.png"));
    QVariantMap far = caseMap(5);
    far.insert("file_url", "case/far1.png");
    CaseFullWdt view;
    view.show();
    view.clearCase();
    view.setCaseList({ far });
    view.showCase(far);
    QVERIFY(m_service->waitForHeld(1));
    // another picture is asked for while the first still comes
    view.loadImage("72", "case/far2.png");
    QVERIFY(m_service->waitForHeld(2));
    QCOMPARE(view.runningDownloads(), 2);
    // A mark that neither end of a download would leave: if far1 still drew its progress or its
    // end, 0.25 would be overwritten. The value is exact in a float, so it can be compared
    // directly.
    view.fullView()->setProgress(0.25f);
    QVERIFY(m_service->release("far1"));
    QTRY_COMPARE(view.runningDownloads(), 1);
    QCOMPARE(view.fullView()->progress(), 0.25f);
    // The first download has ended, yet its picture is not shown, because the current url is
    // already far2.
    QVERIFY(view.shownPicture().isNull());
    QCOMPARE(view.currentUrl(), QString("case/far2.png"));
    m_service->releaseAll();
    QTRY_COMPARE(view.runningDownloads(), 0);
    QTRY_VERIFY(!view.shownPicture().isNull());
    QCOMPARE(view.fullView()->progress(), 1.0f);
}

void TestCaseFullWdt::failedDownloadIsNotRetried()
{
    m_service->onPath("/api/case/gone.png", FakeMakerService::text("not found", 404));
    QVariantMap gone = caseMap(6);
    gone.insert("file_url", "case/gone.png");
    CaseFullWdt view;
    view.show();
    view.clearCase();
    view.setCaseList({ gone });
    view.showCase(gone);
    QTRY_COMPARE(view.runningDownloads(), 0);
    // the late look at the cache after a download's end finds nothing, and
    // does not keep looking: a picture put there later is not picked up
    view.setImage();
    bool passed = false;
    // the one look after a reported end is over by then
    QTimer::singleShot(800, this, [&passed] { passed = true; });
    QTRY_VERIFY(passed);
    // Taken after the first wait, so that only requests made from here on would change it.
    const int asked = m_service->requestCount();
    // Now there is something to find: a look at the cache during the next 1500 ms would show the
    // green picture and fail the test.
    cache("case/gone.png", Qt::green);
    bool marker = false;
    QTimer::singleShot(1500, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QVERIFY(view.shownPicture().isNull());
    QCOMPARE(m_service->requestCount(), asked);
    // The cache outlives this test, and a file left here would let a later run show the picture
    // instead of failing the download.
    QFile::remove(PhotoManager::cachePathForUrl("case/gone.png"));
}

void TestCaseFullWdt::closingDuringADownloadEndsItsThread()
{
    FakeMakerService::Reply slow = FakeMakerService::text(VomixTest::encodedPicture(90, 70, Qt::gray));
    slow.held = true;
    m_service->onPath("/api/case/slow", slow);
    QFile::remove(PhotoManager::cachePathForUrl("case/slow1.png"));
    QVariantMap slowCase = caseMap(7);
    slowCase.insert("file_url", "case/slow1.png");
    // Owns the view until the delete below, so a check that fails and returns early does not leak
    // it.
    QWidget gallery;
    auto *view = new CaseFullWdt(&gallery);
    QSignalSpy updated(view, &CaseFullWdt::sUpdateAll);
    view->show();
    view->clearCase();
    view->setCaseList({ slowCase });
    view->showCase(slowCase);
    QVERIFY(m_service->waitForHeld(1));
    // Guarded pointers, because a thread object may be gone together with the view; a plain
    // pointer would then dangle in the last check.
    QList<QPointer<QThread>> threads;
    for (QThread *thread : view->downloadThreads()) {
        QVERIFY(thread->isRunning());
        threads << thread;
    }
    QCOMPARE(threads.size(), 1);
    QTest::mouseClick(view->quitButton(), Qt::LeftButton);
    QCOMPARE(updated.count(), 1);
    delete view;
    // The reply is still held here, so the thread cannot have ended by finishing its download.
    // Releasing before this check would let it pass for the wrong reason.
    for (const QPointer<QThread> &thread : threads)
        QVERIFY(!thread || thread->isFinished());
    m_service->releaseAll();
}

void TestCaseFullWdt::escapeLeavesAsTheBackButtonDoes()
{
    // laid over a page whose field holds the keys, as the program lays it
    VomixTest::PageWithKeys page;
    QVERIFY(page.showWithKeys());
    // A child of the page's window, which deletes it. Leaving must hide only this child and keep
    // the window on screen.
    auto *view = new CaseFullWdt(page.window());
    QVERIFY(page.escapeFrom(view));
    QVERIFY(!view->isVisible());
    QVERIFY(page.window()->isVisible());
}

// An address longer than one line of its place wraps, and the strip under
// the picture shows its lines whole.
void TestCaseFullWdt::longAddressShowsWhole()
{
    QVariantMap shown = caseMap(1);
    shown.insert("address", QStringLiteral("浙江省杭州市西湖区文一西路一千八百八十八号样板间展厅三楼东侧"));
    CaseFullWdt view;
    // A fixed size keeps the wrapping independent of the default window size, and the wait for
    // exposure below lets the layout be measured as displayed.
    view.resize(1280, 720);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.clearCase();
    view.setCaseList({shown});
    view.showCase(shown);
    QLabel *address = view.addressLabel();
    QCOMPARE(address->text(), shown.value("address").toString());
    QTRY_VERIFY(address->isVisible());
    QStringList faults = VomixTest::ScreenChecks::cutTexts(address->parentWidget());
    // Both checks add to one list, so a failure prints all the cut texts at once.
    faults << VomixTest::ScreenChecks::cutAtTheBottom(address);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file;
// without it the meta-object code would be missing at link time.
VOMIX_TEST_MAIN(TestCaseFullWdt)
#include "tst_casefullwdt.moc"
