/*
 * Drives the album viewer, and the cover page that opens it, against a fake service, mostly with
 * album 501, whose three pictures are two pages each. Before each test or data row init() resets
 * the replies, the replies kept in memory and the picture files, leaving just the first picture
 * cached, so showing another one starts a download unless the test caches it too. Tests about
 * downloads hold a reply at the service, act while the download hangs, then release it and wait
 * for runningDownloads() to reach 0. Where the pictures are plain red, green and blue, the colour
 * at the centre tells which one is on show.
 */
#include "testmain.h"

#include "albumcoverfixture.h"
#include "albumcoverwidget.h"
#include "albumdespitem.h"
#include "albumbottomwidget.h"
#include "albumcatelogwidget.h"
#include "albumchangewidget.h"
#include "albumdlg.h"
#include "albumitemmodel.h"
#include "albumlistview.h"
#include "albumtitle.h"
#include "imagetextbutton.h"
#include "popupanswerer.h"
#include "qrcodewidget.h"
#include "screenchecks.h"
#include "albumitem.h"
#include "albumutilholder.h"
#include "albummouse.h"
#include "albumscene.h"
#include "albumview.h"
#include "button.h"
#include "tiplabel.h"
#include "waitdlg.h"
#include "warnanswerer.h"

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItem>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>

using VomixTest::FakeMakerService;

// The album viewer on a three-picture album of the fake service: showing,
// moving, downloading missing pictures on their own threads, search,
// read-only mode from the local tables, closing during a download, and the
// cover page that opens it.
class TestAlbumDlg : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase() runs once; init() and cleanup() run around each test and, for tests with
    // data, around each row.
    void initTestCase();
    void init();
    void cleanup();

    void showsMovesAndDownloads();
    void lateDownloadKeepsTheShownPictureItems();
    void lateDownloadKeepsUnsavedEdits_data();
    void lateDownloadKeepsUnsavedEdits();
    void searchByNameOrPage_data();
    void searchByNameOrPage();
    void albumWithoutPicturesClearsTheView();
    void readOnlyReadsTheLocalTablesAndFetchesNothing();
    void closingStopsTheDownloads_data();
    void closingStopsTheDownloads();
    void coverDoubleClickOpensTheViewer();
    void escapeLeavesTheViewerAsItsBackDoes_data();
    void escapeLeavesTheViewerAsItsBackDoes();
    void stripAndChaptersMoveThePage();
    void chaptersPanelLeavesTheBackButtonFree_data();
    void chaptersPanelLeavesTheBackButtonFree();
    void pageCaptionKeepsTheViewersFont_data();
    void pageCaptionKeepsTheViewersFont();
    void stripRefreshReadsThePagesAgain();
    void pageLiesBelowTheToolBar();
    void qrViewCoversTheAlbumExactly();
    void captionAndBatchButtonLieApart_data();
    void captionAndBatchButtonLieApart();
    void chapterNarrowsTheStripWhileItsPagesShow_data();
    void chapterNarrowsTheStripWhileItsPagesShow();
    void chapterPickClosesThePanel_data();
    void chapterPickClosesThePanel();
    void qrViewHoldsTheViewersKeys();
    void turnIsDrawnWhereThePageLies();
    void noticeLiesInTheMiddleOfTheViewer_data();
    void noticeLiesInTheMiddleOfTheViewer();

private:
    static QColor centreColour(AlbumView *view);
    static QStringList stripCaptions(AlbumDlg &dlg);
    static QStringList markedCaptions(AlbumDlg &dlg);
    // The album of three pictures, all cached, with the chapters 木门
    // (pages 1-3) and 衣柜 (pages 4-6), open with its chapters' panel out.
    static void openChaptersPanel(AlbumDlg &dlg);
    void serveTwoChapters();
    static QByteArray albumReply();
    // Made in initTestCase() and shared by the tests; init() wipes its replies and its request
    // log, so counts start from zero in each test.
    FakeMakerService *m_service = nullptr;
};

// In page order: entry i belongs to picture 601 + i and shows pages 2i + 1 and 2i + 2.
static const char *const PictureUrls[] = { "album/p601.png", "album/p602.png", "album/p603.png" };

void TestAlbumDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
}

// In "album" the key "aid" is the album's id, but in "area" it is the id of the picture that
// carries the named area. 沙发 is listed for 603 before 602, which lets the search test check that
// the first entry wins, and 床 points to picture 999, which the album does not have.
QByteArray TestAlbumDlg::albumReply()
{
    return R"({"album":[{"id":"601","aid":"501","priority":"1","file_url":"album/p601.png","thumb_url":""},)"
           R"({"id":"602","aid":"501","priority":"2","file_url":"album/p602.png","thumb_url":""},)"
           R"({"id":"603","aid":"501","priority":"3","file_url":"album/p603.png","thumb_url":""}],)"
           R"("area":[{"aid":"603","name":"沙发"},{"aid":"602","name":"沙发"},{"aid":"999","name":"床"}]})";
}

void TestAlbumDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // A command without a reply of its own gets an empty list, so a test needs to set up only what
    // it looks at.
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    AlbumCoverFixture::signIn(true, "900", "900");
    // album replies are kept process-wide
    AlbumUtilHolder holder(3);
    // Kept replies are cleared by album id for the album and by picture id for its pictures. Left
    // in place, they would answer a later test from memory, and its request counts would depend on
    // the order of the tests.
    holder.clearCache(3, "501");
    for (const char *picture : { "601", "602", "603" }) {
        holder.clearCache(2, picture);
        holder.clearCache(1, picture);
    }
    // Downloaded pictures stay on disk between tests and runs. A leftover file would be shown at
    // once, and the tests that expect a download would never see one start.
    for (const char *url : PictureUrls)
        QFile::remove(PhotoManager::cachePathForUrl(QString::fromLatin1(url)));
    // With the first picture on disk, loadData("501") shows it without a download.
    AlbumCoverFixture::cachePicture(PictureUrls[0], VomixTest::encodedPicture(400, 300, Qt::red));
    m_service->onPath("/files/album/p602.png", FakeMakerService::Reply { 200, VomixTest::encodedPicture(400, 300, Qt::green), "image/png" });
    m_service->onPath("/files/album/p603.png", FakeMakerService::Reply { 200, VomixTest::encodedPicture(400, 300, Qt::blue), "image/png" });
    m_service->onCommand("load_album", FakeMakerService::json(albumReply()));
    // Only picture 601 has a hot area, for product 12, so the number of area items tells the first
    // picture from the others. Returning false leaves other commands to the replies set elsewhere.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_album_area"))
            return false;
        reply.body = request.queryValue("id") == QLatin1String("601")
                         ? R"([{"select_area":"0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5;t","pid":"12"}])"
                         : "[]";
        return true;
    });
}

void TestAlbumDlg::cleanup()
{
    // A test that stops early may leave a reply held; releasing it keeps a download from waiting
    // on into the next test.
    m_service->releaseAll();
}

QColor TestAlbumDlg::centreColour(AlbumView *view)
{
    // Without a picture the result is an invalid colour, which equals none of the expected ones,
    // and no pixel outside an empty image is read. For a 400x300 picture the pixel read is
    // (200,150).
    const QPixmap pixmap = view->pictureItem()->pixmap();
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

void TestAlbumDlg::showsMovesAndDownloads()
{
    AlbumDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(m_service->lastRequest("load_album").queryValue("aid"), QStringLiteral("501"));
    // Picture index i shows pages 2i + 1 and 2i + 2, so index 0 is 1-2, and three pictures make 6
    // pages.
    QCOMPARE(dlg.pageLabel()->text(), QStringLiteral("第1-2页，共6页"));
    QCOMPARE(centreColour(dlg.view()), QColor(Qt::red));
    QCOMPARE(dlg.view()->areaItems().size(), 1);
    QCOMPARE(dlg.view()->areaItems().first()->productId(), QStringLiteral("12"));
    // There is nothing before the first picture, so its arrow is hidden instead of leading to the
    // notice.
    QVERIFY(dlg.previousButton()->isHidden());
    QVERIFY(!dlg.nextButton()->isHidden());
    QCOMPARE(dlg.runningDownloads(), 0);

    // the missing picture downloads on its own thread while the old one stays
    FakeMakerService::Reply held { 200, VomixTest::encodedPicture(400, 300, Qt::green), "image/png" };
    held.held = true;
    // This replaces the immediate reply set in init(). It has to happen before the key press,
    // because the move itself starts the download.
    m_service->onPath("/files/album/p602.png", held);
    QTest::keyClick(&dlg, Qt::Key_Right);
    QCOMPARE(dlg.currentIndex(), 1);
    QCOMPARE(dlg.pageLabel()->text(), QStringLiteral("第3-4页，共6页"));
    // Waiting until the request has arrived makes the state below stable: the download is running
    // and cannot finish until releaseAll().
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(dlg.runningDownloads(), 1);
    QThread *thread = dlg.downloadThreads().first();
    QVERIFY(thread != QThread::currentThread());
    QVERIFY(thread->isRunning());
    // The old picture stays until the new one arrives, but its hot area goes at once; a click on
    // it would otherwise open a product of the page already left.
    QCOMPARE(centreColour(dlg.view()), QColor(Qt::red));
    QVERIFY(dlg.view()->areaItems().isEmpty());
    // a second move to it and back starts no second download
    QTest::keyClick(&dlg, Qt::Key_Left);
    QTest::keyClick(&dlg, Qt::Key_Right);
    // Picture 602 was asked for twice, but the download already under way serves both.
    QCOMPARE(dlg.runningDownloads(), 1);
    QVERIFY(!dlg.previousButton()->isHidden());
    QVERIFY(!dlg.nextButton()->isHidden());
    m_service->releaseAll();
    // The thread count and the picture are awaited separately, since the view may be updated on a
    // different turn of the event loop from the one in which the thread ends.
    QTRY_COMPARE_WITH_TIMEOUT(dlg.runningDownloads(), 0, 20000);
    QTRY_COMPARE(centreColour(dlg.view()), QColor(Qt::green));
    QCOMPARE(m_service->requestCount(), m_service->requests().size());

    QTest::keyClick(&dlg, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(dlg.view()), QColor(Qt::blue), 20000);
    QVERIFY(dlg.nextButton()->isHidden());
    // A step past the last picture leaves the index at 2 and shows a notice, which then disappears
    // without a click.
    QTest::keyClick(&dlg, Qt::Key_Right);
    QCOMPARE(dlg.currentIndex(), 2);
    QVERIFY(dlg.waitDlg()->isVisible());
    QCOMPARE(dlg.waitDlg()->text(), QStringLiteral("最后一页了！"));
    QTRY_VERIFY(!dlg.waitDlg()->isVisible());

    // Two steps, 2 to 1 to 0, bring back the first picture together with its one hot area.
    QTest::keyClick(&dlg, Qt::Key_Left);
    QTest::keyClick(&dlg, Qt::Key_Left);
    QCOMPARE(dlg.currentIndex(), 0);
    QCOMPARE(centreColour(dlg.view()), QColor(Qt::red));
    QCOMPARE(dlg.view()->areaItems().size(), 1);
    QTest::keyClick(&dlg, Qt::Key_Left);
    QCOMPARE(dlg.currentIndex(), 0);
    QCOMPARE(dlg.waitDlg()->text(), QStringLiteral("第一页了！"));
    QVERIFY(dlg.waitDlg()->isVisible());
}

void TestAlbumDlg::lateDownloadKeepsTheShownPictureItems()
{
    // The description is placed by fractions of the picture, so "0.5,0.5" on 400x300 should give
    // an item at (200,150), the position compared at the end.
    m_service->onCommand("load_album_desp",
                         FakeMakerService::json(R"([{"select_area":"0.5,0.5;t","content":"说明","font":"",)"
                                                R"("color":"red"}])"));
    FakeMakerService::Reply held { 200, VomixTest::encodedPicture(400, 300, Qt::green), "image/png" };
    held.held = true;
    m_service->onPath("/files/album/p602.png", held);
    AlbumDlg dlg;
    dlg.loadData("501");
    // Going on starts the download of picture 602, and going back leaves it running for a page no
    // longer shown.
    dlg.nextClicked();
    QVERIFY(m_service->waitForHeld(1));
    dlg.preClicked();
    QCOMPARE(dlg.view()->areaItems().size(), 1);
    QCOMPARE(dlg.view()->despItems().size(), 1);
    // the download of the picture left behind ends while the first shows
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(dlg.runningDownloads(), 0, 20000);
    // The end of that download must neither show green nor load the page's items again: one area
    // and one description, not two of each or none.
    QCOMPARE(dlg.currentIndex(), 0);
    QCOMPARE(centreColour(dlg.view()), QColor(Qt::red));
    QCOMPARE(dlg.view()->areaItems().size(), 1);
    QCOMPARE(dlg.view()->despItems().size(), 1);
    QCOMPARE(dlg.view()->despItems().first()->pos(), QPointF(200, 150));
}

void TestAlbumDlg::lateDownloadKeepsUnsavedEdits_data()
{
    // false adds a description in its edit mode; true drags the hot area in its own. The two modes
    // have separate buttons and save commands.
    QTest::addColumn<bool>("areas");

    QTest::newRow("description added") << false;
    QTest::newRow("hot area moved") << true;
}

// Edits on the page shown outlive the end of another page's download, and
// the save sends them, not the server's older copy.
void TestAlbumDlg::lateDownloadKeepsUnsavedEdits()
{
    QFETCH(bool, areas);

    m_service->onCommand("load_album_desp",
                         FakeMakerService::json(R"([{"select_area":"0.5,0.5;t","content":"说明","font":"",)"
                                                R"("color":"#ff0000"}])"));
    // Both save commands are answered with success, so a warning collected later can only come
    // from the viewer's handling of the save.
    m_service->onCommand("save_album_desp", FakeMakerService::yes());
    m_service->onCommand("save_album_area", FakeMakerService::yes());
    FakeMakerService::Reply held { 200, VomixTest::encodedPicture(400, 300, Qt::green), "image/png" };
    held.held = true;
    m_service->onPath("/files/album/p602.png", held);
    AlbumDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    dlg.nextClicked();
    QVERIFY(m_service->waitForHeld(1));
    dlg.preClicked();
    QCOMPARE(dlg.currentIndex(), 0);
    AlbumView *view = dlg.view();
    QCOMPARE(view->despItems().size(), 1);
    QCOMPARE(view->areaItems().size(), 1);

    QString movedOutline;
    if (areas) {
        // The tool bar button reacts to the press itself: the edit mode is on although no release
        // is sent.
        QTest::mousePress(dlg.title()->addAreaButton(), Qt::LeftButton);
        QVERIFY(view->albumScene()->areaEditMode());
        // the area spans (40,30)-(200,150) of the 400x300 picture
        AlbumMouse::press(*view, view->mapFromScene(QPointF(120, 90)));
        // The drag starts at the area's centre, (120,90), and comes in two steps to (160,120), 40
        // to the right and 30 down, so it counts as a move and not a click.
        AlbumMouse::move(*view, view->mapFromScene(QPointF(140, 100)));
        AlbumMouse::move(*view, view->mapFromScene(QPointF(160, 120)));
        AlbumMouse::release(*view, view->mapFromScene(QPointF(160, 120)));
        // The outline is kept as text in the format used for saving, so it can be compared with
        // what the service receives.
        movedOutline = view->areaOutlineText(view->areaItems().first());
        QVERIFY(movedOutline != QStringLiteral("0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5;t"));
    } else {
        QTest::mousePress(dlg.title()->addDespButton(), Qt::LeftButton);
        QVERIFY(view->albumScene()->despEditMode());
        // The point lies inside the picture but away from the existing description at (200,150),
        // so the click adds a second one instead of picking up the first.
        AlbumMouse::click(*view, view->mapFromScene(QPointF(320, 250)));
        QCOMPARE(view->despItems().size(), 2);
    }

    // The download of the other page ends while the edit is still unsaved. From here on the
    // picture, the items, the edit mode and its save button must be as they were.
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(dlg.runningDownloads(), 0, 20000);
    QCOMPARE(dlg.currentIndex(), 0);
    QCOMPARE(centreColour(view), QColor(Qt::red));
    QCOMPARE(view->areaItems().size(), 1);
    QCOMPARE(view->despItems().size(), areas ? 1 : 2);
    QPushButton *save = areas ? dlg.saveAreasButton() : dlg.saveDespButton();
    QVERIFY(save->isVisible());
    QCOMPARE(areas ? view->albumScene()->areaEditMode() : view->albumScene()->despEditMode(), true);

    // Collects the text of warnings raised by the save; an empty list means that none appeared. It
    // has to exist before the click.
    VomixTest::WarnAnswerer warnings;
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(warnings.messages, QStringList());
    const QString command = areas ? "save_album_area" : "save_album_desp";
    QCOMPARE(m_service->requestCount(command), 1);
    const FakeMakerService::Request sent = m_service->lastRequest(command);
    QCOMPARE(sent.queryValue("id"), QStringLiteral("601"));
    // The form field holds a JSON list, then "AA_BB", then the contents of the descriptions,
    // separated by "AB_BA". Section 0 is therefore the list, and splitting section 1 gives one
    // entry per description.
    const QString data = sent.formValue("data");
    const QJsonArray list = QJsonDocument::fromJson(data.section("AA_BB", 0, 0).toUtf8()).array();
    if (areas) {
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).toObject().value("area").toString(), movedOutline);
        QCOMPARE(list.at(0).toObject().value("pid").toString(), QStringLiteral("12"));
    } else {
        QCOMPARE(list.size(), 2);
        QCOMPARE(data.section("AA_BB", 1).split("AB_BA").size(), 2);
        // This is the text of the description added in the viewer. The service's own copy holds
        // only 说明, so finding it proves that the edited items were sent.
        QVERIFY(data.contains("新建描述"));
    }
}

void TestAlbumDlg::searchByNameOrPage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("notice");

    // Each search starts from index 1. Page n belongs to index (n - 1) / 2 in whole numbers: 5
    // gives 2, 4 gives 1, and 7 gives 3, which is past the end, so the index stays at 1 and the
    // notice appears.
    QTest::newRow("page 5") << "5" << 2 << QString();
    QTest::newRow("page 4") << "4" << 1 << QString();
    QTest::newRow("page 7") << "7" << 1 << QStringLiteral("没有找到！");
    // The name belongs to 603 first and 602 second, so the search lands on index 2 and not on 1.
    QTest::newRow("hot-area name, first entry wins") << "沙发" << 2 << QString();
    // An area of that name exists, but its picture 999 is not in the album. The search then ends
    // at index 0 without a notice, unlike a page number past the end.
    QTest::newRow("name of no picture, then no number") << "床" << 0 << QString();
    QTest::newRow("empty does nothing") << "" << 1 << QString();
}

void TestAlbumDlg::searchByNameOrPage()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, notice);

    // With the pictures on disk a move starts no download, so the test sees the search alone.
    for (const char *url : PictureUrls)
        AlbumCoverFixture::cachePicture(url, VomixTest::encodedPicture(40, 30, Qt::gray));
    AlbumDlg dlg;
    dlg.loadData("501");
    // Starting from the middle makes the outcomes distinct: forward to 2, back to 0, or staying at
    // 1.
    dlg.searchClicked("3");
    QCOMPARE(dlg.currentIndex(), 1);
    dlg.searchClicked(text);
    QCOMPARE(dlg.currentIndex(), index);
    // The dialog is never shown, so isVisible() would be false either way. isVisibleTo() asks
    // whether the notice would be visible if the dialog were.
    QCOMPARE(dlg.waitDlg()->isVisibleTo(&dlg), !notice.isEmpty());
    if (!notice.isEmpty())
        QCOMPARE(dlg.waitDlg()->text(), notice);
}

void TestAlbumDlg::albumWithoutPicturesClearsTheView()
{
    AlbumDlg dlg;
    dlg.loadData("501");
    QVERIFY(dlg.view()->hasPicture());
    m_service->onCommand("load_album", FakeMakerService::json(R"({"album":[],"area":[]})"));
    // refresh() has to ask the service again; the album reply kept from loadData() would still
    // list three pictures.
    dlg.refresh();
    QVERIFY(!dlg.view()->hasPicture());
    QVERIFY(dlg.view()->areaItems().isEmpty());
    QVERIFY(dlg.previousButton()->isHidden());
    QVERIFY(dlg.nextButton()->isHidden());
    // the empty page says why it is empty, in a word that reads on it
    const auto noPagesNote = [&dlg]() -> QLabel * {
        // The label is found by its text and must not be hidden; null means that the note is
        // absent, hidden or now says something else.
        for (QLabel *label : dlg.findChildren<QLabel *>()) {
            if (label->text() == QStringLiteral("画册还没有页面") && label->isVisibleTo(&dlg))
                return label;
        }
        return nullptr;
    };
    dlg.resize(1280, 720);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QLabel *note = noPagesNote();
    QVERIFY(note);
    // The layout may settle only after the dialog is exposed, so the label's place inside the view
    // is awaited.
    QTRY_VERIFY(dlg.view()->geometry().contains(note->geometry()));
    QVERIFY(note->width() >= note->sizeHint().width());
    // The check covers the whole dialog, but only faults that mention this note count here.
    const QStringList unread = VomixTest::ScreenChecks::unreadableTexts(&dlg);
    for (const QString &fault : unread)
        QVERIFY2(!fault.contains(QStringLiteral("画册还没有页面")), qPrintable(fault));
    // pages listed again: the note goes
    m_service->onCommand("load_album", FakeMakerService::json(albumReply()));
    dlg.refresh();
    // The service lists the pages again, so the pictures return and the lookup by text must find
    // no note.
    QVERIFY(!dlg.pictures().isEmpty());
    QVERIFY(!noPagesNote());
    m_service->onCommand("load_album", FakeMakerService::json(R"({"album":[],"area":[]})"));
    dlg.refresh();
    QVERIFY(noPagesNote());
    // an unreadable list is no empty album: said in the note's place
    m_service->onCommand("load_album", FakeMakerService::text("<html>"));
    dlg.refresh();
    QVERIFY(dlg.pictures().isEmpty());
    QVERIFY(!noPagesNote());
    // The same label carries the error text. The lookup by text no longer finds it, but the
    // pointer taken earlier is still good.
    QCOMPARE(note->text(), QStringLiteral("读取画册失败：服务器出错"));
    QVERIFY(note->isVisibleTo(&dlg));
    // the failure is not kept: opened again, the album is read again
    m_service->onCommand("load_album", FakeMakerService::json(albumReply()));
    // This is loadData(), not refresh(), so it would accept a kept reply. Pages appear only if the
    // unreadable answer was not kept.
    dlg.loadData("501");
    const QVariantList pages = dlg.pictures();
    QVERIFY(!pages.isEmpty());
    QVERIFY(note->isHidden());
    // pages shown stay when they cannot be read again, and that is said
    m_service->onCommand("load_album", FakeMakerService::text(""));
    // With pages on show, a failed reading must not clear them. The error goes to the passing
    // notice, as the label would cover the picture, and an empty answer is worded as a network
    // error, not a server error.
    dlg.refresh();
    QCOMPARE(dlg.pictures(), pages);
    QVERIFY(dlg.view()->hasPicture());
    QVERIFY(note->isHidden());
    QVERIFY(dlg.waitDlg()->isVisibleTo(&dlg));
    QCOMPARE(dlg.waitDlg()->text(), QStringLiteral("读取画册失败：网络错误或请求超时"));
}

void TestAlbumDlg::readOnlyReadsTheLocalTablesAndFetchesNothing()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // The tables are emptied first so that the rows below are the whole local album.
    QVERIFY(query.exec("delete from album"));
    QVERIFY(query.exec("delete from album_area"));
    // Album 77 uses the files of the other tests: p601.png is on disk from init(), p602.png is
    // not. One album thus covers both a cached and an uncached page.
    QVERIFY(query.exec("insert into album(id, aid, name, priority, thumb_url, file_url) values "
                       "(701, 77, 'a', 1, '', 'album/p601.png'), (702, 77, 'b', 2, '', 'album/p602.png')"));
    QVERIFY(query.exec("insert into album_area(aid, pid, name, select_area) values "
                       "(701, 31, '桌', '0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5;t')"));

    AlbumDlg dlg;
    // The mode has to be set before the album is loaded, because it decides whether the local
    // tables or the service are read.
    dlg.setReadOnlyMode();
    dlg.loadData("77");
    QCOMPARE(m_service->requestCount("load_album"), 0);
    QCOMPARE(m_service->requestCount("load_album_area"), 0);
    QCOMPARE(dlg.pictures().size(), 2);
    QCOMPARE(centreColour(dlg.view()), QColor(Qt::red));
    QCOMPARE(dlg.view()->areaItems().size(), 1);
    QCOMPARE(dlg.view()->areaItems().first()->productId(), QStringLiteral("31"));

    QSignalSpy wanted(&dlg, &AlbumDlg::productWanted);
    // The dialog is not shown, so the view is sized by hand and the album loaded again before
    // scene points are turned into view points.
    dlg.view()->resize(800, 600);
    dlg.loadData("77");
    // (120,90) lies inside the stored area, which spans 40 to 200 across and 30 to 150 down on the
    // 400x300 picture. The click must report that row's product, 31.
    AlbumMouse::click(*dlg.view(), dlg.view()->mapFromScene(QPointF(120, 90)));
    QCOMPARE(wanted.count(), 1);
    QCOMPARE(wanted.first().first().toString(), QStringLiteral("31"));

    // the uncached picture shows none, never the previous page's, and starts no thread
    dlg.nextClicked();
    QCOMPARE(dlg.currentIndex(), 1);
    QCOMPARE(dlg.runningDownloads(), 0);
    QVERIFY(!dlg.view()->hasPicture());
    bool marker = false;
    // A zero timer fires only once the event loop runs. Waiting for it gives work queued by the
    // move a chance to send its requests before they are counted.
    QTimer::singleShot(0, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    // besides the descriptions only the strip's move menu asked, once, for the account's albums
    QCOMPARE(m_service->requestCount("load_album_cover"), 1);
    // The total must equal these two kinds together, so a request of any other kind fails the test
    // even though it is not named here.
    QCOMPARE(m_service->requestCount(),
             m_service->requestCount("load_album_desp") + m_service->requestCount("load_album_cover"));
}

void TestAlbumDlg::closingStopsTheDownloads_data()
{
    QTest::addColumn<bool>("destroy");

    // "closed" hides the viewer and keeps the object; "destroyed" deletes it while the download is
    // running.
    QTest::newRow("closed") << false;
    QTest::newRow("destroyed") << true;
}

void TestAlbumDlg::closingStopsTheDownloads()
{
    QFETCH(bool, destroy);

    // The first picture is taken off the disk as well, so loading the album starts a download
    // without any move.
    QFile::remove(PhotoManager::cachePathForUrl(PictureUrls[0]));
    FakeMakerService::Reply held { 200, VomixTest::encodedPicture(400, 300, Qt::green), "image/png" };
    held.held = true;
    m_service->onPath("/files/album/p601.png", held);
    auto *dlg = new AlbumDlg;
    dlg->show();
    dlg->loadData("501");
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(dlg->runningDownloads(), 1);
    // The pointer becomes null when the thread object is deleted, so its end can be checked
    // without touching freed memory.
    QPointer<QThread> thread = dlg->downloadThreads().first();
    if (destroy) {
        delete dlg;
        // There is no waiting here: the destructor must have stopped and deleted the thread by the
        // time it returns. A thread that outlived the viewer could report to a destroyed object.
        QVERIFY(thread.isNull());
    } else {
        // Closing hides the viewer at once and lets the thread wind down through the event loop,
        // hence the waiting below. The reply is still held, so the download can end only by being
        // stopped.
        dlg->doClose();
        QVERIFY(!dlg->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(dlg->runningDownloads(), 0, 20000);
        QTRY_VERIFY(thread.isNull());
        delete dlg;
    }
    // the service never got to answer: nothing reached the cache
    QVERIFY(QImage(PhotoManager::cachePathForUrl(PictureUrls[0])).isNull());
}

void TestAlbumDlg::coverDoubleClickOpensTheViewer()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "501", "新品画册", "900", "", "" } })));
    m_service->onCommand("album_client", FakeMakerService::json(R"([{"uid":"900","uname":"自己"}])"));
    AlbumCoverWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    AlbumCoverView *grid = page.view();
    grid->loadData();
    // The covers may arrive after loadData() returns, and without a first row there is no cell to
    // double-click.
    QTRY_VERIFY(grid->model()->rowCount() > 0);
    QSignalSpy wanted(&page, &AlbumCoverWidget::productWanted);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(grid->model()->index(0, 0)).center());
    AlbumDlg *dlg = page.albumDlg();
    QVERIFY(dlg);
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->albumId(), QStringLiteral("501"));
    QCOMPARE(dlg->pageLabel()->text(), QStringLiteral("第1-2页，共6页"));
    QVERIFY(!dlg->isReadOnly());

    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    AlbumView *view = dlg->view();
    AlbumItem *area = view->areaItems().first();
    // The click passes through both layers: the viewer reports the area's product, and the cover
    // page passes it on through its own productWanted.
    AlbumMouse::click(*view, view->mapFromScene(area->boundingRect().center()));
    QCOMPARE(wanted.count(), 1);
    QCOMPARE(wanted.first().first().toString(), QStringLiteral("12"));

    // the cover a page sets is reported in the viewer
    emit grid->saveCover(true);
    QVERIFY(dlg->tipLabel()->isVisible());
    QCOMPARE(dlg->tipLabel()->text(), QStringLiteral("设置成功"));

    // one viewer serves every album; a read-only page makes it read-only
    page.reloadView();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(grid->model()->index(0, 0)).center());
    // The same pointer shows that the viewer is reused, so its read-only state has to be brought
    // up to date at each opening and not just when it is built.
    QCOMPARE(page.albumDlg(), dlg);
    QVERIFY(dlg->isReadOnly());
}

void TestAlbumDlg::escapeLeavesTheViewerAsItsBackDoes_data()
{
    QTest::addColumn<QString>("before"); // what the user did in the viewer first
    QTest::addColumn<bool>("readOnly"); // as offline and for a dealer
    // Each action can leave the keyboard focus on a different widget, and Escape has to work from
    // wherever it ends up.
    QTest::newRow("just opened") << "" << false;
    QTest::newRow("page clicked") << "page" << false;
    QTest::newRow("strip clicked") << "strip" << false;
    QTest::newRow("strip's arrow pressed") << "arrow" << false;
    QTest::newRow("next page pressed") << "next" << false;
    // read from the local tables, which hold no pages here
    QTest::newRow("read-only, just opened") << "" << true;
    QTest::newRow("read-only, page clicked") << "page" << true;
    QTest::newRow("read-only, strip's arrow pressed") << "arrow" << true;
}

// Opened from the covers inside the main window, the full album view is
// left by Escape as by its back button, whatever was clicked in it, and
// the covers take the keys again.
void TestAlbumDlg::escapeLeavesTheViewerAsItsBackDoes()
{
    QFETCH(QString, before);
    QFETCH(bool, readOnly);
    for (const char *url : PictureUrls)
        AlbumCoverFixture::cachePicture(url, VomixTest::encodedPicture(40, 30, Qt::gray));
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "501", "新品画册", "900", "", "" } })));
    m_service->onCommand("album_client", FakeMakerService::json(R"([{"uid":"900","uname":"自己"}])"));
    // the main window, its work area, and the covers in it
    QWidget window;
    window.resize(1280, 720);
    // The covers and the viewer sit inside one top-level window, so the viewer is not a window of
    // its own and has to share the keyboard with the widgets around it.
    auto *area = new QWidget(&window);
    area->setGeometry(window.rect());
    auto *page = new AlbumCoverWidget(area);
    page->setGeometry(area->rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AlbumCoverView *grid = page->view();
    grid->loadData();
    QTRY_VERIFY(grid->model()->rowCount() > 0);
    // reloadView() makes the page read-only, and the viewer opened from it takes that over.
    if (readOnly)
        page->reloadView();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid->visualRect(grid->model()->index(0, 0)).center());
    AlbumDlg *dlg = page->albumDlg();
    QVERIFY(dlg);
    QCOMPARE(dlg->window(), &window);
    QCOMPARE(dlg->isReadOnly(), readOnly);
    QTRY_VERIFY(dlg->isVisible());
    QCOMPARE(dlg->albumId(), QStringLiteral("501"));
    if (before == "page") {
        QTest::mouseClick(dlg->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dlg->view()->viewport()->rect().center() + QPoint(0, 60));
    } else if (before == "strip") {
        AlbumListView *strip = dlg->bottomWidget()->listView();
        // Row 1 of the strip is the second picture, hence index 1.
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier,
                          strip->visualRect(strip->model()->index(1, 0)).center());
        QTRY_COMPARE(dlg->currentIndex(), 1);
    } else if (before == "arrow") {
        // The viewer is at its first picture, so the arrow has nowhere to go; the press matters
        // for where it leaves the keyboard focus.
        QTest::mouseClick(dlg->bottomWidget()->leftButton(), Qt::LeftButton);
    } else if (before == "next") {
        QTest::mouseClick(dlg->nextButton(), Qt::LeftButton);
        QTRY_COMPARE(dlg->currentIndex(), 1);
    }
    // The focus must be on the viewer or inside it. If it stayed with the covers behind, Escape
    // would go to them.
    QWidget *keys = QApplication::focusWidget();
    QVERIFY2(keys && (keys == dlg || dlg->isAncestorOf(keys)),
             keys ? keys->metaObject()->className() : "no widget holds the keys");
    // The key is sent to the window, not to a chosen widget, so it takes the same way through the
    // focus as a real key press.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!dlg->isVisible());
    QVERIFY(page->isVisible());
    // Once the viewer is hidden, a widget outside it has to hold the focus, or the covers would
    // not react to keys.
    QTRY_VERIFY(QApplication::focusWidget() && !dlg->isAncestorOf(QApplication::focusWidget()));
}

// The strip lists the album's spreads and jumps to the one clicked; a
// chapter narrows the strip to its pages and jumps to its first page.
void TestAlbumDlg::stripAndChaptersMoveThePage()
{
    for (const char *url : PictureUrls)
        AlbumCoverFixture::cachePicture(url, VomixTest::encodedPicture(40, 30, Qt::gray));
    // The chapters meet inside one spread: page 3 ends the first and page 4 starts the second, and
    // both are on picture index 1.
    m_service->onCommand("load_album_catelog",
                         FakeMakerService::json(R"([{"id":"11","name":"木门","start_page":"1","end_page":"3"},)"
                                                R"({"id":"12","name":"衣柜","start_page":"4","end_page":"6"}])"));
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    AlbumItemModel *strip = dlg.bottomWidget()->listView()->itemModel();
    QCOMPARE(strip->rowCount(), 3);
    QCOMPARE(dlg.catalogue()->chapterButtons().size(), 2);
    QCOMPARE(dlg.catalogue()->pageCount(), 6);

    // The caption is set by hand to the one used while editing, so a real move can be seen to put
    // it back.
    dlg.title()->addAreaButton()->setText("保存热点");
    dlg.doSelectPhoto(strip->index(2, 0));
    QCOMPARE(dlg.currentIndex(), 2);
    QCOMPARE(dlg.pageLabel()->text(), QStringLiteral("第5-6页，共6页"));
    QCOMPARE(dlg.title()->addAreaButton()->text(), QStringLiteral("添加热点"));
    // the picture on show again: not even the captions change
    dlg.title()->addAreaButton()->setText("保存热点");
    dlg.doSelectPhoto(strip->index(2, 0));
    QCOMPARE(dlg.title()->addAreaButton()->text(), QStringLiteral("保存热点"));

    // One step back from index 2.
    QTest::mouseClick(dlg.bottomWidget()->leftButton(), Qt::LeftButton);
    QCOMPARE(dlg.currentIndex(), 1);

    QTest::mouseClick(dlg.catalogue()->tabButton(), Qt::LeftButton);
    QVERIFY(dlg.isCatalogueShown());
    // The panel slides, so its position is awaited. Open, it sits at x = 0 under the tool bar;
    // closed, it is moved 275 pixels out to the left.
    QTRY_COMPARE(dlg.catalogue()->pos(), QPoint(0, dlg.title()->height()));
    QTest::mouseClick(dlg.catalogue()->chapterButtons().at(0), Qt::LeftButton);
    QCOMPARE(dlg.currentIndex(), 0);
    // The chapter starts at page 4, and (4 - 1) / 2 in whole numbers is index 1, whose caption
    // begins at page 3 because the spread is shown whole.
    QTest::mouseClick(dlg.catalogue()->chapterButtons().at(1), Qt::LeftButton);
    QCOMPARE(dlg.currentIndex(), 1);
    QCOMPARE(dlg.pageLabel()->text(), QStringLiteral("第3-4页，共6页"));
    QStringList captions;
    for (int row = 0; row < strip->rowCount(); ++row)
        captions << strip->item(row)->text();
    // The spread 3/4 stays because page 4 belongs to the chapter; 1/2 has no page in it and is
    // dropped.
    QCOMPARE(captions, (QStringList{ "3/4", "5/6" }));

    // a press on the viewer slides the open panel out again
    QTest::mouseClick(dlg.catalogue()->tabButton(), Qt::LeftButton);
    QVERIFY(dlg.isCatalogueShown());
    QTRY_COMPARE(dlg.catalogue()->pos(), QPoint(0, dlg.title()->height()));
    // The press goes straight to the dialog at its centre, clear of the panel at the left edge.
    QTest::mousePress(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(dlg.width() / 2, dlg.height() / 2));
    QVERIFY(!dlg.isCatalogueShown());
    QTRY_COMPARE(dlg.catalogue()->pos(), QPoint(-275, dlg.title()->height()));
}

void TestAlbumDlg::chaptersPanelLeavesTheBackButtonFree_data()
{
    QTest::addColumn<bool>("byEscape"); // or by the back button
    QTest::newRow("Escape") << true;
    QTest::newRow("back button") << false;
}

// The chapters' panel opens below the tool bar, clear of its back button,
// which still takes a click; what it writes reads on its dark face. Escape
// closes the panel first, and only then leaves the viewer.
void TestAlbumDlg::chaptersPanelLeavesTheBackButtonFree()
{
    QFETCH(bool, byEscape);
    for (const char *url : PictureUrls)
        AlbumCoverFixture::cachePicture(url, VomixTest::encodedPicture(40, 30, Qt::gray));
    m_service->onCommand("load_album_catelog",
                         FakeMakerService::json(R"([{"id":"11","name":"木门","start_page":"1","end_page":"3"}])"));
    AlbumDlg dlg;
    dlg.show();
    // The window must be active, not merely exposed, because the keys below are sent to the window
    // and need a focused widget to reach.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.loadData("501");
    QCOMPARE(dlg.catalogue()->chapterButtons().size(), 1);
    QTest::mouseClick(dlg.catalogue()->tabButton(), Qt::LeftButton);
    QVERIFY(dlg.isCatalogueShown());
    QTRY_COMPARE(dlg.catalogue()->x(), 0);

    QVERIFY(dlg.catalogue()->addButton()->isVisible());
    QCOMPARE(VomixTest::ScreenChecks::unreadableTexts(dlg.catalogue()), QStringList());
    QPushButton *back = dlg.title()->backButton();
    // The button's rectangle is mapped into the dialog's coordinates, in which the panel's
    // geometry is given; compared unmapped, the two would not be comparable.
    const QRect backArea(back->mapTo(&dlg, QPoint(0, 0)), back->size());
    QVERIFY2(!dlg.catalogue()->geometry().intersects(backArea),
             qPrintable(QStringLiteral("the panel reaches up to %1, the back button down to %2")
                                .arg(dlg.catalogue()->y()).arg(backArea.bottom())));
    // childAt() returns the widget a real click would hit, so this also catches something
    // invisible lying over the button.
    QCOMPARE(dlg.childAt(backArea.center()), back);

    if (byEscape) {
        // The first Escape closes only the panel and must leave the viewer open; the second one
        // leaves the viewer.
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
        QVERIFY(!dlg.isCatalogueShown());
        QVERIFY(dlg.isVisible());
        QTRY_COMPARE(dlg.catalogue()->x(), -275);
        QVERIFY(dlg.catalogue()->tabButton()->isVisible());
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(back, Qt::LeftButton);
    }
    QTRY_VERIFY(!dlg.isVisible());
}

void TestAlbumDlg::pageCaptionKeepsTheViewersFont_data()
{
    QTest::addColumn<bool>("readFirst"); // the album read before the viewer first paints
    QTest::newRow("read once shown") << false;
    QTest::newRow("read before shown, as offline") << true;
}

// The page caption is drawn in the viewer's own font however soon the album
// is read: read at once (offline) it was once shrunk at its first paint.
void TestAlbumDlg::pageCaptionKeepsTheViewersFont()
{
    QFETCH(bool, readFirst);
    AlbumDlg dlg;
    // Loading before show() sets the caption while the viewer has not been painted yet, the case
    // in which its font could change.
    if (readFirst)
        dlg.loadData("501");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    if (!readFirst)
        dlg.loadData("501");
    Button *caption = dlg.pageLabel();
    QCOMPARE(caption->text(), QStringLiteral("第1-2页，共6页"));
    // painted twice: whatever a paint changes shows in the next one
    caption->grab();
    caption->grab();
    QCOMPARE(caption->font().pointSizeF(), dlg.font().pointSizeF());
    // The right font is not enough: the label must also be wide enough for its text.
    QVERIFY(caption->width() >= QFontMetrics(dlg.font()).horizontalAdvance(caption->text()));
}

// The strip's 刷新 reads the album's pages again: one the service lists
// since joins the viewer and its strip.
void TestAlbumDlg::stripRefreshReadsThePagesAgain()
{
    for (const char *url : PictureUrls)
        AlbumCoverFixture::cachePicture(url, VomixTest::encodedPicture(40, 30, Qt::gray));
    AlbumDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(dlg.pictures().size(), 3);
    // "}]," occurs once in the reply, at the end of the picture list, so the replacement adds a
    // fourth picture there. It reuses p603.png, which is already on disk, so no download is
    // needed.
    m_service->onCommand("load_album",
                         FakeMakerService::json(albumReply().replace(
                                 "}],", R"(},{"id":"604","aid":"501","priority":"4","file_url":"album/p603.png","thumb_url":""}],)")));
    // The log is cleared after the first load, so the single load_album counted below belongs to
    // the refresh.
    m_service->clearRequests();
    AlbumListView *strip = dlg.bottomWidget()->listView();
    const QPoint card = strip->visualRect(strip->model()->index(1, 0)).center();
    // Opens the menu on the second card, picks 刷新 and returns the entries seen, so the comparison
    // checks the menu's contents as well.
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(strip->viewport(), card, "刷新"),
             (QStringList{ "移动到...", "刷新" }));
    QTRY_COMPARE(dlg.pictures().size(), 4);
    QCOMPARE(m_service->requestCount("load_album"), 1);
    QCOMPARE(m_service->lastRequest("load_album").queryValue("aid"), QStringLiteral("501"));
    QTRY_COMPARE(strip->itemModel()->rowCount(), 4);
}

// The page lies below the tool bar: zoomed in, it fills the view up to
// the bar and nothing of it shows behind the bar's buttons and labels.
void TestAlbumDlg::pageLiesBelowTheToolBar()
{
    AlbumDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(centreColour(dlg.view()), QColor(Qt::red));
    const int barBottom = dlg.title()->geometry().bottom();
    QVERIFY(dlg.title()->isVisible());
    QCOMPARE(dlg.title()->y(), 0);
    // QRect::bottom() is the last row inside the bar, so the view has to start strictly below it.
    QVERIFY(dlg.view()->mapTo(&dlg, QPoint(0, 0)).y() > barBottom);

    // At three times its size the 400x300 picture outgrows the view, so it would show behind the
    // bar if the view reached that far.
    dlg.view()->scale(3, 3);
    const QImage shot = dlg.grab().toImage();
    // Counts pure red pixels from row top to row bottom, both included, in every fourth column and
    // without the outer 100 columns at either side.
    const auto redRows = [&shot](int top, int bottom) {
        int red = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = 100; x < shot.width() - 100; x += 4)
                red += shot.pixelColor(x, y) == QColor(Qt::red);
        }
        return red;
    };
    QCOMPARE(redRows(0, barBottom), 0);
    // The second half guards the first: red just below the bar proves that the page was drawn, so
    // the zero above it means something.
    QVERIFY(redRows(barBottom + 1, barBottom + 20) > 0);
}

// The 二维码 view lies over its own album, exactly: no strip of the album
// left beside or below it, nothing of the album's tool bar above it, and it
// follows the album when that grows with its window.
void TestAlbumDlg::qrViewCoversTheAlbumExactly()
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The viewer is a child of the window, which deletes it when the test ends.
    auto *dlg = new AlbumDlg(&window);
    dlg->setGeometry(window.rect());
    dlg->show();
    dlg->loadData("501");

    ImageTextButton *qrButton = nullptr;
    // The button is found by its caption among the tool bar's buttons.
    for (ImageTextButton *button : dlg->title()->findChildren<ImageTextButton *>()) {
        if (button->text() == QStringLiteral("二维码"))
            qrButton = button;
    }
    QVERIFY(qrButton);
    QTest::mouseClick(qrButton, Qt::LeftButton);
    QTRY_VERIFY(dlg->qrWidget() && dlg->qrWidget()->isVisible());
    QRCodeWidget *view = dlg->qrWidget();

    // Asks for the widget on top at seven points: the corners, the centre and two spots in the
    // tool bar. Each must be the view or something inside it; a point with no child at all counts
    // as uncovered.
    const auto coveredEverywhere = [dlg, view] {
        const QRect all = dlg->rect();
        for (const QPoint &point : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight(),
                                    all.center(), QPoint(20, 20), QPoint(all.width() / 2, 10)}) {
            const QWidget *there = dlg->childAt(point);
            if (there != view && !view->isAncestorOf(there))
                return false;
        }
        return true;
    };
    QCOMPARE(view->geometry(), dlg->rect());
    QVERIFY(coveredEverywhere());

    // the album grows with its window; shown again, the view still fits it
    window.resize(1600, 900);
    // No layout ties the viewer to the window, so it is resized by hand; the view over it then has
    // to follow by itself.
    dlg->setGeometry(window.rect());
    QTRY_COMPARE(view->geometry(), dlg->rect());
    QVERIFY(coveredEverywhere());
    view->close();
    // Opening it again must show the same object, fitted to the size the viewer has now.
    QTest::mouseClick(qrButton, Qt::LeftButton);
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->geometry(), dlg->rect());
    QVERIFY(coveredEverywhere());
}

void TestAlbumDlg::captionAndBatchButtonLieApart_data()
{
    QTest::addColumn<int>("page"); // the picture shown, from 0
    QTest::addColumn<QString>("caption");
    QTest::newRow("first") << 0 << "第1-2页，共24页";
    // Index 11 shows pages 2 * 11 + 1 = 23 and 24. This is the longest caption here, three
    // characters longer than the first.
    QTest::newRow("twelfth") << 11 << "第23-24页，共24页";
}

// The page caption and 批量变更 beside it never cover each other, however
// long the caption grows; the save buttons stay clear of both.
void TestAlbumDlg::captionAndBatchButtonLieApart()
{
    QFETCH(int, page);
    QFETCH(QString, caption);
    QJsonArray pictures;
    // Twelve pictures, ids 701 to 712 with priorities 1 to 12, make the 24 pages of the captions.
    for (int i = 0; i < 12; ++i) {
        pictures.append(QJsonObject{ { "id", QString::number(701 + i) }, { "aid", "501" },
                                     { "priority", QString::number(i + 1) },
                                     { "file_url", QStringLiteral("album/q%1.png").arg(701 + i) },
                                     { "thumb_url", QStringLiteral("album/q%1_t.png").arg(701 + i) } });
    }
    m_service->onCommand("load_album", FakeMakerService::json(QJsonDocument(QJsonObject{ { "album", pictures }, { "area", QJsonArray() } }).toJson()));
    AlbumDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    // The search takes a page number, so the index is turned into the first page of its spread: 11
    // becomes 23.
    dlg.searchClicked(QString::number(2 * page + 1));
    QCOMPARE(dlg.currentIndex(), page);
    QCOMPARE(dlg.pageLabel()->text(), caption);
    const QRect label = dlg.pageLabel()->geometry();
    // A label too narrow for its text would pass the overlap check while cutting the caption off,
    // so the width is checked first.
    QVERIFY(label.width() >= dlg.pageLabel()->fontMetrics().horizontalAdvance(caption));
    const QRect batch = dlg.batchButton()->geometry();
    QVERIFY2(!label.intersects(batch), qPrintable(QStringLiteral("caption ends at %1, 批量变更 starts at %2")
                                                          .arg(label.right()).arg(batch.left())));
    // Geometries can be compared only between widgets with the same parent, so push buttons deeper
    // in the dialog are skipped, as is the batch button itself.
    for (QPushButton *save : dlg.findChildren<QPushButton *>()) {
        if (save == dlg.batchButton() || save->parentWidget() != &dlg)
            continue;
        QVERIFY2(!save->geometry().intersects(batch) && !save->geometry().intersects(label), qPrintable(save->text()));
    }
}

// Reads the model the strip's view is using, so it returns the captions listed at that moment,
// narrowed or whole.
QStringList TestAlbumDlg::stripCaptions(AlbumDlg &dlg)
{
    const QAbstractItemModel *strip = dlg.bottomWidget()->listView()->model();
    QStringList captions;
    for (int row = 0; row < strip->rowCount(); ++row)
        captions << strip->index(row, 0).data().toString();
    return captions;
}

// The strip marks a page by selecting it; with one page on show the tests expect exactly one
// caption here.
QStringList TestAlbumDlg::markedCaptions(AlbumDlg &dlg)
{
    QStringList captions;
    for (const QModelIndex &index : dlg.bottomWidget()->listView()->selectionModel()->selectedIndexes())
        captions << index.data().toString();
    return captions;
}

// Has to run before the album is loaded. It puts the three pictures on disk in different colours,
// so no move downloads anything, and serves two chapters that meet on the middle spread.
void TestAlbumDlg::serveTwoChapters()
{
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
    for (int i = 0; i < 3; ++i)
        AlbumCoverFixture::cachePicture(PictureUrls[i], VomixTest::encodedPicture(400, 300, colours[i]));
    m_service->onCommand("load_album_catelog",
                         FakeMakerService::json(R"([{"id":"11","name":"木门","start_page":"1","end_page":"3"},)"
                                                R"({"id":"12","name":"衣柜","start_page":"4","end_page":"6"}])"));
}

// Expects serveTwoChapters() to have run, as it checks for two chapters. A failed check returns
// from this helper alone, so callers must look at QTest::currentTestFailed() before they go on.
void TestAlbumDlg::openChaptersPanel(AlbumDlg &dlg)
{
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(dlg.catalogue()->chapterButtons().size(), 2);
    QTest::mouseClick(dlg.catalogue()->tabButton(), Qt::LeftButton);
    QVERIFY(dlg.isCatalogueShown());
    QTRY_COMPARE(dlg.catalogue()->pos(), QPoint(0, dlg.title()->height()));
}

void TestAlbumDlg::chapterNarrowsTheStripWhileItsPagesShow_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("strip");

    const QStringList chapter{ "3/4", "5/6" };
    const QStringList whole{ "1/2", "3/4", "5/6" };
    // Each move starts at index 1 with the second chapter chosen. Index 2 belongs to that chapter,
    // so the strip stays narrow; index 0 does not, so the whole strip returns.
    QTest::newRow("Right within the chapter") << "Right" << 2 << chapter;
    QTest::newRow("Left out of it") << "Left" << 0 << whole;
    QTest::newRow("previous arrow") << "previous" << 0 << whole;
    QTest::newRow("strip's left arrow") << "strip left" << 0 << whole;
    QTest::newRow("search by page") << "search" << 0 << whole;
}

// A chapter narrows the strip to its pages while one of them shows; a
// move to a page outside it, however made, brings the whole album back and
// the chapter is no longer chosen. The strip marks the page shown all along.
void TestAlbumDlg::chapterNarrowsTheStripWhileItsPagesShow()
{
    QFETCH(QString, move);
    QFETCH(int, index);
    QFETCH(QStringList, strip);
    serveTwoChapters();
    AlbumDlg dlg;
    openChaptersPanel(dlg);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stripCaptions(dlg), (QStringList{ "1/2", "3/4", "5/6" }));
    QCOMPARE(markedCaptions(dlg), QStringList{ "1/2" });

    QTest::mouseClick(dlg.catalogue()->chapterButtons().at(1), Qt::LeftButton);
    QCOMPARE(dlg.currentIndex(), 1);
    // The chosen chapter is identified by its first page; -1, expected further down, means that
    // none is chosen.
    QCOMPARE(dlg.catalogue()->currentFirstPage(), 4);
    QCOMPARE(stripCaptions(dlg), (QStringList{ "3/4", "5/6" }));
    QCOMPARE(markedCaptions(dlg), QStringList{ "3/4" });

    if (move == QLatin1String("Right"))
        QTest::keyClick(&dlg, Qt::Key_Right);
    else if (move == QLatin1String("Left"))
        QTest::keyClick(&dlg, Qt::Key_Left);
    else if (move == QLatin1String("previous"))
        QTest::mouseClick(dlg.previousButton(), Qt::LeftButton);
    else if (move == QLatin1String("strip left"))
        QTest::mouseClick(dlg.bottomWidget()->leftButton(), Qt::LeftButton);
    else
        dlg.searchClicked("1");
    QCOMPARE(dlg.currentIndex(), index);
    QCOMPARE(stripCaptions(dlg), strip);
    // The mark follows the picture and not the row: index 2 must be marked as "5/6" although it is
    // the second row of the narrowed strip.
    QCOMPARE(markedCaptions(dlg), QStringList{ QStringLiteral("%1/%2").arg(2 * index + 1).arg(2 * index + 2) });
    QCOMPARE(dlg.catalogue()->currentFirstPage(), strip.size() == 3 ? -1 : 4);
    // the strip's thumbnails take the viewer along as before
    const QModelIndex first = dlg.bottomWidget()->listView()->model()->index(0, 0);
    // Row 0 is index 0 in the whole strip but index 1 in the narrowed one, so a click must be
    // translated into a picture and the row number not used directly.
    QTest::mouseClick(dlg.bottomWidget()->listView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dlg.bottomWidget()->listView()->visualRect(first).center());
    QCOMPARE(dlg.currentIndex(), strip.size() == 3 ? 0 : 1);
    QCOMPARE(markedCaptions(dlg), QStringList{ strip.first() });
}

void TestAlbumDlg::chapterPickClosesThePanel_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("index");
    QTest::newRow("木门, the chapter of the page shown") << 0 << 0;
    // The first row picks the chapter already on show. The index then stays at 0, so the panel
    // cannot depend on a page change in order to close.
    QTest::newRow("衣柜, another chapter") << 1 << 1;
}

// Picking a chapter closes the panel, whichever chapter it is: the open
// panel covers the caption and the left arrow of the page picked.
void TestAlbumDlg::chapterPickClosesThePanel()
{
    QFETCH(int, chapter);
    QFETCH(int, index);
    serveTwoChapters();
    AlbumDlg dlg;
    openChaptersPanel(dlg);
    if (QTest::currentTestFailed())
        return;
    Button *pick = dlg.catalogue()->chapterButtons().at(chapter);
    // Press and release are sent apart to look at the moment between them: a press on the viewer
    // closes the panel, but one on a chapter must leave it open, or the button would slide away
    // before its release.
    QTest::mousePress(pick, Qt::LeftButton);
    // a press alone picks nothing, and so leaves the panel open
    QVERIFY(dlg.isCatalogueShown());
    QTest::mouseRelease(pick, Qt::LeftButton);
    QCOMPARE(dlg.currentIndex(), index);
    QVERIFY(!dlg.isCatalogueShown());
    QTRY_COMPARE(dlg.catalogue()->pos(), QPoint(-275, dlg.title()->height()));
    QVERIFY(dlg.catalogue()->tabButton()->isVisible());
    // and the tab opens it again
    QTest::mouseClick(dlg.catalogue()->tabButton(), Qt::LeftButton);
    QVERIFY(dlg.isCatalogueShown());
    QTRY_COMPARE(dlg.catalogue()->pos(), QPoint(0, dlg.title()->height()));
}

// While the 二维码 view lies over the album the arrow keys turn no page
// beneath it; Escape closes the view first, and the keys turn pages again.
void TestAlbumDlg::qrViewHoldsTheViewersKeys()
{
    serveTwoChapters();
    AlbumDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.loadData("501");
    // Sent to the window so that the focused widget gets the key. Sent to the dialog directly, it
    // would bypass the view that is meant to hold the keys later on.
    QTest::keyClick(dlg.windowHandle(), Qt::Key_Right);
    QCOMPARE(dlg.currentIndex(), 1);
    dlg.createQRCode();
    QVERIFY(dlg.qrWidget() && dlg.qrWidget()->isVisible());
    // The focus has to be in the view before keys are sent, or they would still reach the viewer.
    QTRY_VERIFY(dlg.qrWidget()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == dlg.qrWidget());
    // Right, Left, Right amounts to one step forward, so if the keys got through, the index would
    // end at 2 and not at 1.
    for (Qt::Key key : { Qt::Key_Right, Qt::Key_Left, Qt::Key_Right })
        QTest::keyClick(dlg.windowHandle(), key);
    QCOMPARE(dlg.currentIndex(), 1);
    QVERIFY(dlg.qrWidget()->isVisible());

    QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!dlg.qrWidget()->isVisible());
    QVERIFY(dlg.isVisible());
    QTest::keyClick(dlg.windowHandle(), Qt::Key_Right);
    QCOMPARE(dlg.currentIndex(), 2);
}

// A turn is drawn over the page where the view shows it: nothing of the
// page over the tool bar, and no black band where the page lies.
void TestAlbumDlg::turnIsDrawnWhereThePageLies()
{
    serveTwoChapters();
    AlbumDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(centreColour(dlg.view()), QColor(Qt::red));
    QTest::keyClick(&dlg, Qt::Key_Right);
    // The turn is checked straight after the key press, while it is still running; the widget
    // hides itself when it is done.
    QVERIFY(dlg.changeWidget()->isVisible());
    // Both rectangles are mapped into the dialog's coordinates, so they can be compared even if
    // the two widgets have different parents.
    const QRect viewArea(dlg.view()->mapTo(&dlg, QPoint(0, 0)), dlg.view()->size());
    QCOMPARE(QRect(dlg.changeWidget()->mapTo(&dlg, QPoint(0, 0)), dlg.changeWidget()->size()), viewArea);

    const QImage shot = dlg.grab().toImage();
    // The page being left is pure red, so red above the view would be that page drawn over the
    // tool bar.
    int redOverBar = 0;
    for (int y = 0; y < viewArea.top(); ++y) {
        for (int x = 0; x < shot.width(); x += 2)
            redOverBar += shot.pixelColor(x, y) == QColor(Qt::red);
    }
    QCOMPARE(redOverBar, 0);
    // None of the pictures contains black, so pure black inside the view could only be an area the
    // turn left unpainted. Every second row and column is sampled.
    int black = 0;
    for (int y = viewArea.top(); y <= viewArea.bottom(); y += 2) {
        for (int x = viewArea.left(); x <= viewArea.right(); x += 2)
            black += shot.pixelColor(x, y) == QColor(Qt::black);
    }
    QCOMPARE(black, 0);
    QTRY_VERIFY(!dlg.changeWidget()->isVisible());
}

void TestAlbumDlg::noticeLiesInTheMiddleOfTheViewer_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("atEnd");
    // The sizes lie on both sides of the size the viewer is built with, so a position worked out
    // at construction would be off in either direction.
    QTest::newRow("larger than built, first page") << QSize(1600, 900) << false;
    QTest::newRow("larger than built, last page") << QSize(1600, 900) << true;
    QTest::newRow("smaller than built") << QSize(700, 520) << false;
}

// The notices at either end of the album lie in the middle of the viewer
// as large as it is now, not as it was built.
void TestAlbumDlg::noticeLiesInTheMiddleOfTheViewer()
{
    QFETCH(QSize, size);
    QFETCH(bool, atEnd);
    QWidget window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *dlg = new AlbumDlg(&window);
    dlg->setGeometry(window.rect());
    dlg->show();
    dlg->loadData("501");
    // Page 5 is on the last picture, index (5 - 1) / 2 = 2, so one more step to the right brings
    // up the notice.
    if (atEnd)
        dlg->searchClicked("5");
    QTest::keyClick(dlg, atEnd ? Qt::Key_Right : Qt::Key_Left);
    QVERIFY(dlg->waitDlg()->isVisible());
    QCOMPARE(dlg->waitDlg()->text(), atEnd ? QStringLiteral("最后一页了！") : QStringLiteral("第一页了！"));
    // QRect::center() rounds to whole pixels, so two rectangles with the same middle can differ by
    // one; that much is allowed.
    const QPoint off = dlg->waitDlg()->geometry().center() - dlg->rect().center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
             qPrintable(QStringLiteral("the notice's middle lies %1,%2 from the viewer's").arg(off.x()).arg(off.y())));
}

VOMIX_TEST_MAIN(TestAlbumDlg)
#include "tst_albumdlg.moc"
