/*
 * Drives the album viewer, AlbumDlg, through its own buttons and keys, with a fake service and a
 * fake object store behind it, then checks both the requests the service recorded and what the
 * viewer shows. The endpoints are set once for the run. Before a case or data row, init puts back
 * a known start: album 501 with pictures 601 to 603 in the cache, and empty take-back tables. A
 * case then replaces the replies it needs, acts and compares. Settings, server addresses, the
 * command time-out, the database and the upload queue outlive a case, so whatever a case changes
 * there has to be put back.
 */
#include "testmain.h"

#include "albumbottomwidget.h"
#include "albumchangewidget.h"
#include "albumcoverfixture.h"
#include "albumcoverview.h"
#include "albumdespitem.h"
#include "albumdlg.h"
#include "albumitem.h"
#include "albumitemmodel.h"
#include "albumlistview.h"
#include "albumscene.h"
#include "albumtitle.h"
#include "albumutilholder.h"
#include "albumview.h"
#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakeobjectstore.h"
#include "folderopener.h"
#include "imagetextbutton.h"
#include "mainwindowutil.h"
#include "objectstoresettings.h"
#include "qrcodewidget.h"
#include "tiplabel.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "warnanswerer.h"

#include <QClipboard>
#include <algorithm>
#include <QDesktopServices>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

using VomixTest::FakeMakerService;

// Stands in for the browser. QDesktopServices calls its handler by slot name through the
// meta-object, so this class needs Q_OBJECT and a slot called open that takes one QUrl; a rename
// would have to be matched in shareOpensTheSitePage.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The editing side of the album viewer: the toolbar's hot-area and
// description saves with the bodies the server reads, deleting and adding
// pictures, the cover, the QR code and the share page, and the page flip
// that goes with every move.
class TestAlbumEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void hotAreaSave_data();
    void hotAreaSave();
    void descriptionSaveDoublesQuotes();
    void clicksDuringASaveChangeNothing();
    void editingWithoutPictureWarns_data();
    void editingWithoutPictureWarns();
    void movesFlipAndResetTheCaptions();
    void deletePicture_data();
    void deletePicture();
    void addThreeFilesToAnEmptyAlbum();
    void oversizedFileAddsNothing();
    void refusedPictureIsSkipped();
    void pageWhosePictureIsNotStoredIsNotAdded();
    void pagesNotMadeAreToldOnce_data();
    void pagesNotMadeAreToldOnce();
    void pageStoredLateJoinsOnlyItsAlbumOnce_data();
    void pageStoredLateJoinsOnlyItsAlbumOnce();
    void halfMadePageIsTakenBackOnceTheServiceAnswers_data();
    void halfMadePageIsTakenBackOnceTheServiceAnswers();
    void halfMadePageListedMeanwhileLeavesTheViewer();
    void pageOfAnUnansweredAddIsTakenBack_data();
    void pageOfAnUnansweredAddIsTakenBack();
    void coverFromThePage();
    void coverFromThePageIsToldOnce();
    void coverFailureSaysWhy_data();
    void coverFailureSaysWhy();
    void qrCodeCarriesTheAlbumPage();
    void qrCodeViewLeavesOnEscape();
    void shareOpensTheSitePage();
    void shareWithoutBrowserGivesTheAddress();
    void readOnlyKeepsQrAndShare();

private:
    // Writes a one-colour picture into m_files and returns its path. A name used before is
    // truncated and written anew. Cases give their files different colours so that a picture can
    // later be told by its pixels.
    QString writePicture(const QString &name, int width, int height, const QColor &colour);
    // Filters the service's record by command and keeps its order, so index i of the result is the
    // i-th such request. The record is emptied in init, so only the current case is counted, apart
    // from requests the upload queue still sends for an earlier one.
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;
    // Builds the reply to "load_album". With 0 it gives an empty "album" array, which is how the
    // cases get an album without pictures.
    static QByteArray album(int pictures);
    // The album as the service lists it with the page 907 after the first.
    static QByteArray albumWithHalfMadePage();
    // The ids of the viewer's pictures in viewing order, which is what the cases compare after an
    // add, a delete or a taking back.
    static QStringList shownIds(const AlbumDlg &dlg);
    // Switches both storage settings together, either to the fake store or to a port where nothing
    // listens. The settings outlive the case, so cleanup calls this with true.
    void storeReachable(bool reachable);

    // This and m_store are owned by the test object through QObject parenting, so nothing deletes
    // them by hand.
    FakeMakerService *m_service = nullptr;
    VomixTest::FakeObjectStore *m_store = nullptr;
    // Shared by all cases and removed with the test object. Files stay on disk after their case,
    // which lets an upload that ends late still read its picture.
    QTemporaryDir m_files;
};

void TestAlbumEditing::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new VomixTest::FakeObjectStore;
    // The store is created without a parent, so this is what ties its lifetime to the test object.
    m_store->setParent(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
    Fendal::VSetting settings;
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    settings.setValue(MainWindowUtil::SiteHostKey, "site.test");
    // takings back are sent again by the timer only where a case asks for it
    UploadThread::setRetryDelay(0);
}

// Ids count up from 601 and priorities from 1: album(2) lists 601 with priority 1 and
// album/p601.png, then 602 with priority 2 and album/p602.png. The file names must match those
// that init puts in the cache. Numbers are sent as JSON strings.
QByteArray TestAlbumEditing::album(int pictures)
{
    QJsonArray list;
    for (int i = 1; i <= pictures; ++i) {
        list.append(QJsonObject{ { "id", QString::number(600 + i) },
                                 { "aid", "501" },
                                 { "priority", QString::number(i) },
                                 { "file_url", QString("album/p%1.png").arg(600 + i) },
                                 { "thumb_url", "" } });
    }
    return QJsonDocument(QJsonObject{ { "album", list }, { "area", QJsonArray() } }).toJson(QJsonDocument::Compact);
}

QByteArray TestAlbumEditing::albumWithHalfMadePage()
{
    QJsonObject list = QJsonDocument::fromJson(album(3)).object();
    QJsonArray pages = list.value("album").toArray();
    // Position in the array decides the viewing order here: 907 goes in at index 1, giving 601,
    // 907, 602, 603. Its priority 2 is the same as that of 602, so the priorities alone would not
    // settle the order.
    pages.insert(1, QJsonObject{ { "id", "907" }, { "aid", "501" }, { "priority", "2" },
                                 { "file_url", "album/p907.png" }, { "thumb_url", "" } });
    list.insert("album", pages);
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

QStringList TestAlbumEditing::shownIds(const AlbumDlg &dlg)
{
    QStringList ids;
    for (const QVariant &picture : dlg.pictures())
        ids << picture.toMap().value("id").toString();
    return ids;
}

void TestAlbumEditing::storeReachable(bool reachable)
{
    // A closed local port makes the connection fail by refusal, so a case need not sit through a
    // time-out for each try.
    const QString host = reachable ? m_store->baseUrl()
                                   : QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort());
    Fendal::VSetting settings;
    settings.setValue("oss_picture_host", host);
    settings.setValue("oss_endpoint", host);
}

// QtTest runs this before each test function and before each row of a data-driven one, so rows do
// not see each other's replies or requests.
void TestAlbumEditing::init()
{
    // nothing kept for taking back by one case is left out of the next one's album
    QSqlQuery(Fendal::VDataBase::getInstance()->getDataBase()).exec("DELETE FROM upload_takeback");
    QSqlQuery(Fendal::VDataBase::getInstance()->getDataBase()).exec("DELETE FROM album_page_possible");
    m_service->clearReplies();
    m_service->clearRequests();
    // Answers commands that have no reply of their own, for example "load_album_desp", with an
    // empty list, so a case sets only the replies it is about.
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    // Some cases lower the time-out to 500 or 1000 ms to force it; this puts the ordinary limit
    // back even when such a case stopped halfway.
    Fendal::VNetwork::setCommandTimeout(30000);
    // The 900 given here comes back in the expected addresses, such as /wechat_book/900/501 and
    // ?900/501.
    AlbumCoverFixture::signIn(true, "900", "900");
    AlbumUtilHolder holder(3);
    // Without this, loadData could be served from the list kept by the previous case and would not
    // ask for this case's "load_album" reply.
    holder.clearCache(3, "501");
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
    for (int i = 1; i <= 3; ++i) {
        // Kinds 2 and 1 are cleared by picture id, while kind 3 above is cleared by album id.
        // hotAreaSave counts "load_album_area" requests, so an answer kept from an earlier case
        // would spoil its number.
        holder.clearCache(2, QString::number(600 + i));
        holder.clearCache(1, QString::number(600 + i));
        // Pictures in the cache let the viewer show 601 in red, 602 in green and 603 in blue
        // without the store having them.
        AlbumCoverFixture::cachePicture(QString("album/p%1.png").arg(600 + i).toLatin1().constData(),
                                        VomixTest::encodedPicture(400, 300, colours[i - 1]));
    }
    m_service->onCommand("load_album", FakeMakerService::json(album(3)));
    // Returning false hands the request on to the other replies. Only picture 601 gets a hot area;
    // 602 and 603 fall through to the default empty list.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_album_area") || request.queryValue("id") != "601")
            return false;
        reply.body = R"([{"select_area":"0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6;t","pid":"12"}])";
        return true;
    });
}

// Runs after a case that failed too, where a QCOMPARE has returned early. It turns the retry timer
// off, lets go of answers still held, so that no command keeps waiting for one, and makes the
// store reachable again.
void TestAlbumEditing::cleanup()
{
    UploadThread::setRetryDelay(0);
    m_service->releaseAll();
    storeReachable(true);
}

QString TestAlbumEditing::writePicture(const QString &name, int width, int height, const QColor &colour)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(VomixTest::encodedPicture(width, height, colour));
    // The QFile goes out of scope on return, which flushes and closes it, so the picture is
    // complete on disk before a caller hands the path to the viewer.
    return path;
}

QList<FakeMakerService::Request> TestAlbumEditing::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestAlbumEditing::hotAreaSave_data()
{
    // "yes" and "no" are sent as the service's body. "held" is no body but tells the case to hold
    // the answer back until the command's time-out has passed; it ends in the same message as a
    // refusal.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("accepted") << "yes" << QStringList();
    QTest::newRow("refused") << "no" << QStringList{ "保存出错:" };
    QTest::newRow("no answer in time") << "held" << QStringList{ "保存出错:" };
}

void TestAlbumEditing::hotAreaSave()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, messages);

    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    // The one area is the one init serves for picture 601, the first picture shown.
    QCOMPARE(dlg.view()->areaItems().size(), 1);
    // The toolbar's buttons act on the press alone, so no release is sent. Editing swaps the
    // toolbar for the separate save button, which is checked next.
    QTest::mousePress(dlg.title()->addAreaButton(), Qt::LeftButton);
    QVERIFY(!dlg.title()->isVisible());
    QVERIFY(dlg.saveAreasButton()->isVisible());
    QVERIFY(dlg.view()->albumScene()->areaEditMode());

    if (reply == "held") {
        FakeMakerService::Reply held = FakeMakerService::yes();
        held.held = true;
        m_service->onCommand("save_album_area", held);
        // Lowered only after loadData, so the album itself loads under the ordinary limit and just
        // the save runs into the 500 ms.
        Fendal::VNetwork::setCommandTimeout(500);
    } else {
        m_service->onCommand("save_album_area", FakeMakerService::text(reply.toUtf8()));
    }
    VomixTest::WarnAnswerer warnings;
    QTest::mouseClick(dlg.saveAreasButton(), Qt::LeftButton);
    // Nothing waits between the click and these checks: the save must have ended, by answer or by
    // time-out, before mouseClick returns. Edit mode ends and the toolbar comes back in all three
    // rows, also when the save failed.
    QCOMPARE(warnings.messages, messages);
    QVERIFY(!dlg.view()->albumScene()->areaEditMode());
    QVERIFY(dlg.saveAreasButton()->isHidden());
    QVERIFY(dlg.title()->isVisible());
    QCOMPARE(dlg.title()->addAreaButton()->text(), QString("添加热点"));

    const QList<FakeMakerService::Request> saves = requestsOf("save_album_area");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().method, QByteArray("POST"));
    QCOMPARE(saves.first().queryValue("id"), QString("601"));
    // loaded areas carry no name: the product was not chosen again
    QCOMPARE(saves.first().formValue("data"),
             QString(R"([{"area":"0.1,0.2;0.5,0.2;0.5,0.6;0.1,0.6;t","name":"","pid":"12"}])"));
    // the next showing asks the server again, whatever the answer was
    dlg.nextClicked();
    dlg.preClicked();
    // Three requests: one as the album opened on 601, one for 602 and one for 601 again. If the
    // areas of 601 were still served from the cache after the save, there would be only two.
    QCOMPARE(requestsOf("load_album_area").size(), 3);
}

void TestAlbumEditing::descriptionSaveDoublesQuotes()
{
    // The adjacent literals join into one JSON array with two descriptions. The first text holds a
    // single quote, the second is Chinese, and both fonts are empty.
    m_service->onCommand("load_album_desp",
                         FakeMakerService::json(R"([{"select_area":"0.5,0.5;t","content":"It's","font":"",)"
                                                R"("color":"#ff0000"},{"select_area":"0.25,0.5;t",)"
                                                R"("content":"沙发","font":"","color":"#0000ff"}])"));
    m_service->onCommand("save_album_desp", FakeMakerService::yes());
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    QCOMPARE(dlg.view()->despItems().size(), 2);
    QTest::mousePress(dlg.title()->addDespButton(), Qt::LeftButton);
    QVERIFY(!dlg.title()->isVisible());
    QVERIFY(dlg.saveDespButton()->isVisible());
    QVERIFY(dlg.view()->albumScene()->despEditMode());

    VomixTest::WarnAnswerer warnings;
    QTest::mouseClick(dlg.saveDespButton(), Qt::LeftButton);
    QCOMPARE(warnings.messages, QStringList());
    QVERIFY(!dlg.view()->albumScene()->despEditMode());
    QVERIFY(dlg.title()->isVisible());

    const QList<FakeMakerService::Request> saves = requestsOf("save_album_desp");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().queryValue("id"), QString("601"));
    const QString data = saves.first().formValue("data");
    // The body has two halves split by AA_BB: first a JSON list with area, colour and font, then
    // the texts joined by AB_BA. A text belongs to the list entry at the same position, so both
    // halves must have the same count and order, here two and two.
    const QStringList parts = data.split("AA_BB");
    QCOMPARE(parts.size(), 2);
    const QJsonArray list = QJsonDocument::fromJson(parts.at(0).toUtf8()).array();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).toObject().value("area").toString(), QString("0.5,0.5;t"));
    QCOMPARE(list.at(0).toObject().value("color").toString(), QString("#ff0000"));
    QCOMPARE(list.at(1).toObject().value("area").toString(), QString("0.25,0.5;t"));
    QCOMPARE(list.at(1).toObject().value("color").toString(), QString("#0000ff"));
    // The font was loaded as an empty string, so what is sent is the font the item really uses, in
    // QFont's own text form.
    QCOMPARE(list.at(0).toObject().value("font").toString(), dlg.view()->despItems().at(0)->font().toString());
    const QStringList texts = parts.at(1).split("AB_BA");
    QCOMPARE(texts.size(), 2);
    // It's must go out as It''s. The second check proves that no undoubled one is left: in It''s
    // the character after the first quote is another quote, so it does not contain It's.
    QVERIFY2(texts.at(0).contains("It''s"), qPrintable(texts.at(0)));
    QVERIFY(!texts.at(0).contains("It's"));
    // The texts come in plain and go out as whole HTML documents, in the form Qt writes rich text.
    QVERIFY(texts.at(0).startsWith("<!DOCTYPE HTML"));
    QVERIFY(texts.at(1).contains("沙发"));
}

void TestAlbumEditing::clicksDuringASaveChangeNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_album_area", held);
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    QTest::mousePress(dlg.title()->addAreaButton(), Qt::LeftButton);
    // Set inside the callback and checked afterwards. If the callback did not run, the counts
    // below would pass without anything having been tried.
    bool acted = false;
    // The callback runs while the save below is still waiting for its answer, so its clicks arrive
    // in the middle of the save. It must be registered before that click, and it must release the
    // answer last, or the other actions would no longer fall within the save.
    m_service->whenHeld("save_album_area", this, [&] {
        // the answer is still out: another press, a delete and a page turn
        QTest::mouseClick(dlg.saveAreasButton(), Qt::LeftButton);
        QTest::mousePress(dlg.title()->delPageButton(), Qt::LeftButton);
        QTest::keyClick(&dlg, Qt::Key_Right);
        acted = true;
        m_service->releaseAll();
    });
    // Stands ready for the delete question, so that one asked during the save would show up in the
    // list checked below.
    VomixTest::ConfirmAnswerer questions;
    QTest::mouseClick(dlg.saveAreasButton(), Qt::LeftButton);
    QVERIFY(acted);
    // The second press sent nothing, the delete did not get as far as its question, and the page
    // turn left index 0 current.
    QCOMPARE(m_service->requestCount("save_album_area"), 1);
    QCOMPARE(m_service->requestCount("delete_album"), 0);
    QCOMPARE(questions.questions, QStringList());
    QCOMPARE(dlg.currentIndex(), 0);
    QVERIFY(dlg.title()->isVisible());
}

void TestAlbumEditing::editingWithoutPictureWarns_data()
{
    QTest::addColumn<bool>("areas");
    QTest::addColumn<QString>("message");

    QTest::newRow("hot areas") << true << "图片不存在,无法添加热点！";
    QTest::newRow("descriptions") << false << "图片不存在,无法添加描述！";
}

void TestAlbumEditing::editingWithoutPictureWarns()
{
    QFETCH(bool, areas);
    QFETCH(QString, message);

    m_service->onCommand("load_album", FakeMakerService::json(album(0)));
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    VomixTest::WarnAnswerer warnings;
    // Both buttons share the type ImageTextButton, so one press line serves the row for hot areas
    // and the row for descriptions.
    ImageTextButton *button = areas ? dlg.title()->addAreaButton() : dlg.title()->addDespButton();
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(warnings.messages, QStringList{ message });
    QVERIFY(dlg.title()->isVisible());
    QVERIFY(dlg.saveAreasButton()->isHidden());
    QVERIFY(dlg.saveDespButton()->isHidden());
    // saving with no picture shown sends nothing either
    if (areas)
        dlg.areaClicked("保存热点");
    else
        dlg.addDespClicked("保存描述");
    // One message from the toolbar press and one from the direct call. The slots are called
    // directly because both save buttons are hidden at this point and cannot be clicked.
    QCOMPARE(warnings.messages, (QStringList{ message, message }));
    QVERIFY(requestsOf("save_album_area").isEmpty());
    QVERIFY(requestsOf("save_album_desp").isEmpty());
}

void TestAlbumEditing::movesFlipAndResetTheCaptions()
{
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    QVERIFY(dlg.changeWidget()->isHidden());
    // The captions are set to their saving form by hand, without entering edit mode, so that the
    // move has something to reset.
    dlg.title()->addAreaButton()->setText("保存热点");
    dlg.title()->addDespButton()->setText("保存描述");

    // Counts the ends of both turns, which is why the second wait below looks for 2 and not for 1.
    QSignalSpy finished(dlg.changeWidget(), &AlbumChangeWidget::sFinish);
    QTest::keyClick(&dlg, Qt::Key_Right);
    QVERIFY(dlg.changeWidget()->isVisible());
    QCOMPARE(dlg.title()->addAreaButton()->text(), QString("添加热点"));
    QCOMPARE(dlg.title()->addDespButton()->text(), QString("添加描述"));
    // the turn goes from the first picture's grab to the second's
    QCOMPARE(dlg.changeWidget()->timeLine()->direction(), QTimeLine::Forward);
    // The viewer already shows the second picture while the turn runs over it, so its page picture
    // can be compared with the turn's target. Going forward the new page is side B.
    QCOMPARE(dlg.changeWidget()->pictureB().toImage(), dlg.pagePicture().toImage());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QVERIFY(dlg.changeWidget()->isHidden());

    QTest::keyClick(&dlg, Qt::Key_Left);
    QVERIFY(dlg.changeWidget()->isVisible());
    QVERIFY(dlg.changeWidget()->frontIsA());
    // Going back, the new page is side A and the old one side B, the reverse of the forward turn.
    QCOMPARE(dlg.changeWidget()->pictureA().toImage(), dlg.pagePicture().toImage());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
    QVERIFY(dlg.changeWidget()->isHidden());

    // a boundary notice turns nothing
    QTest::keyClick(&dlg, Qt::Key_Left);
    QVERIFY(dlg.changeWidget()->isHidden());
}

void TestAlbumEditing::deletePicture_data()
{
    // The start index, the answer to the question, the service's reply, the id sent (empty where
    // no request may go out), the ids left over and the index shown afterwards.
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("sentId");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("shown");

    const QStringList all{ "601", "602", "603" };
    QTest::newRow("middle: its successor shows") << 1 << true << "yes"
                                                 << "602" << QStringList{ "601", "603" } << 1;
    // Deleting index 2 of three leaves indexes 0 and 1, so the viewer has to step back to 1; in
    // the middle row the index stays at 1 and now means 603.
    QTest::newRow("last: the new last shows") << 2 << true << "yes"
                                              << "603" << QStringList{ "601", "602" } << 1;
    QTest::newRow("first") << 0 << true << "yes"
                           << "601" << QStringList{ "602", "603" } << 0;
    QTest::newRow("refused keeps it") << 1 << true << "no"
                                      << "602" << all << 1;
    QTest::newRow("not confirmed") << 1 << false << "yes"
                                   << "" << all << 1;
}

void TestAlbumEditing::deletePicture()
{
    QFETCH(int, start);
    QFETCH(bool, confirm);
    QFETCH(QString, reply);
    QFETCH(QString, sentId);
    QFETCH(QStringList, left);
    QFETCH(int, shown);

    m_service->onCommand("delete_album", FakeMakerService::text(reply.toUtf8()));
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    // The search takes a printed page number, and one picture fills two pages. Start 1 gives 2 * 1
    // + 1 = 3, the left page of the second picture.
    dlg.searchClicked(QString::number(2 * start + 1));
    QCOMPARE(dlg.currentIndex(), start);

    // Must exist before the press, because the question comes up, and is answered, inside
    // mousePress.
    VomixTest::ConfirmAnswerer answerer(confirm);
    QTest::mousePress(dlg.title()->delPageButton(), Qt::LeftButton);
    QCOMPARE(answerer.questions, QStringList{ "确认删除|删除后,该操作将无法恢复,确认?" });
    const QList<FakeMakerService::Request> deletes = requestsOf("delete_album");
    // An empty sentId stands for no request at all, as in the row where the question is declined.
    QCOMPARE(deletes.size(), sentId.isEmpty() ? 0 : 1);
    if (!sentId.isEmpty())
        QCOMPARE(deletes.first().queryValue("id"), sentId);

    QStringList ids;
    for (const QVariant &picture : dlg.pictures())
        ids << picture.toMap().value("id").toString();
    QCOMPARE(ids, left);
    QCOMPARE(dlg.currentIndex(), shown);
    QCOMPARE(dlg.currentPictureId(), left.at(shown));
    // With shown 1 and two pictures left this reads pages 3-4 of 4: 2 * 1 + 1, 2 * 1 + 2 and 2 *
    // 2.
    QCOMPARE(dlg.pageLabel()->text(), QString("第%1-%2页，共%3页").arg(2 * shown + 1).arg(2 * shown + 2).arg(2 * left.size()));
}

void TestAlbumEditing::addThreeFilesToAnEmptyAlbum()
{
    m_service->onCommand("load_album", FakeMakerService::json(album(0)));
    int next = 800;
    // Hands out 801, 802 and 803 in the order in which the requests arrive, so the ids later tell
    // which page was asked for first.
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("add_album"))
            return false;
        reply.body = QByteArray::number(++next);
        return true;
    });
    m_service->onCommand("change_album_pic", FakeMakerService::yes());
    // chosen out of order: they go in natural order
    const QStringList files{ writePicture("p10.png", 300, 200, Qt::blue), writePicture("p2.png", 300, 200, Qt::green),
                             writePicture("p1.png", 300, 200, Qt::red) };

    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    QVERIFY(!dlg.view()->hasPicture());
    VomixTest::DialogAnswerer answerer;
    // Runs while the chooser is open inside the press below. A failed QVERIFY in here leaves only
    // this lambda, not the test function, though it still marks the test as failed.
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        // Only bare file names are typed below, so the chooser has to stand in their folder first.
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        QStringList quoted;
        // QFileDialog reads several files from its name field as quoted names separated by spaces.
        for (const QString &file : files)
            quoted << '"' + QFileInfo(file).fileName() + '"';
        // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A native
        // dialog has no such child, so the viewer must be using Qt's dialog for this to work.
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        // done is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so QFileDialog's version still runs and takes in the typed names.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    QTest::mousePress(dlg.title()->addPageButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    // a page joins once its picture is stored
    QVERIFY(dlg.pictures().isEmpty());
    // The uploads go on after the press has returned, and a page joins as its picture is reported
    // stored. This wait keeps the event loop running so that those reports reach the viewer.
    QTRY_COMPARE_WITH_TIMEOUT(dlg.pictures().size(), 3, 30000);

    const QList<FakeMakerService::Request> adds = requestsOf("add_album");
    QCOMPARE(adds.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(adds.at(i).queryValue("aid"), QString("501"));
        // The album was empty, so priorities start at 1, and each page that was made moves the
        // next one on by one.
        QCOMPARE(adds.at(i).queryValue("priority"), QString::number(i + 1));
    }
    QStringList ids;
    QStringList keys;
    for (const QVariant &picture : dlg.pictures()) {
        ids << picture.toMap().value("id").toString();
        keys << picture.toMap().value("file_url").toString();
    }
    QCOMPARE(ids, (QStringList{ "801", "802", "803" }));
    // The last of the added pages is the one shown. Index 2 gives pages 2 * 2 + 1 = 5 and 6 of 6
    // in the label.
    QCOMPARE(dlg.currentIndex(), 2);
    QCOMPARE(dlg.pageLabel()->text(), QString("第5-6页，共6页"));
    // shown from the cache copy: p10 is the third
    const QPixmap shown = dlg.view()->pictureItem()->pixmap();
    QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));

    QTRY_COMPARE_WITH_TIMEOUT(requestsOf("change_album_pic").size(), 3, 30000);
    const QList<FakeMakerService::Request> told = requestsOf("change_album_pic");
    // The colours follow the natural order p1, p2, p10. Plain text order would put p10 second, and
    // blue would then be found under 802.
    const QColor colours[] = { Qt::red, Qt::green, Qt::blue };
    for (int i = 0; i < 3; ++i) {
        const FakeMakerService::Request *found = nullptr;
        // The service may have been told in any order, so the request is looked up by page id. The
        // loop variable must be a reference: found points into told, which outlives it.
        for (const FakeMakerService::Request &request : told) {
            if (request.queryValue("id") == ids.at(i))
                found = &request;
        }
        QVERIFY2(found, qPrintable(ids.at(i)));
        QCOMPARE(found->queryValue("url"), keys.at(i));
        // Follows the address the service was told back to the object in the store, which proves
        // that the address, the page and the uploaded picture belong together.
        const QImage stored = QImage::fromData(m_store->object(ObjectStoreSettings::objectKey(keys.at(i))));
        QVERIFY2(!stored.isNull(), qPrintable(keys.at(i)));
        QCOMPARE(stored.pixelColor(stored.width() / 2, stored.height() / 2), colours[i]);
    }
}

void TestAlbumEditing::oversizedFileAddsNothing()
{
    // 5000 pixels exceed the limit of 4096 in width alone, with a height of only 100, so one side
    // over the limit is enough. The small file is within it and still may not be added, as the
    // selection is refused as a whole.
    const QStringList files{ writePicture("small.png", 300, 200, Qt::red),
                             writePicture("huge.png", 5000, 100, Qt::green) };
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText("\"small.png\" \"huge.png\"");
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    // Answers are used up in order: the first is for the file chooser, this one for the error box
    // that follows it.
    answerer.acceptNext();
    QTest::mousePress(dlg.title()->addPageButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("QMessageBox"));
    QCOMPARE(answerer.lastSeen().title, QString("错误"));
    QVERIFY(answerer.lastSeen().texts.contains("无法上传分辨率超过4096*4096的图片"));
    QVERIFY(requestsOf("add_album").isEmpty());
    QCOMPARE(dlg.pictures().size(), 3);
}

void TestAlbumEditing::refusedPictureIsSkipped()
{
    // Counts the "add_album" requests across the three files, so that each gets its own answer:
    // "no", then "yes", then the id 905.
    int calls = 0;
    m_service->onRequest([&calls](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("add_album"))
            return false;
        // the first is refused, the second answered with no id at all
        reply.body = ++calls == 1 ? "no" : (calls == 2 ? "yes" : "905");
        return true;
    });
    m_service->onCommand("change_album_pic", FakeMakerService::yes());
    const QStringList files{ writePicture("a1.png", 300, 200, Qt::red), writePicture("a2.png", 300, 200, Qt::green),
                             writePicture("a3.png", 300, 200, Qt::blue) };
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText("\"a1.png\" \"a2.png\" \"a3.png\"");
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    VomixTest::WarnAnswerer warnings;
    dlg.addClicked();
    // told once, with its reason in words
    QCOMPARE(warnings.messages, (QStringList{ "2张图片未能添加到画册：服务器拒绝了请求" }));
    // Three pages from the start and the single one that was given an id. A "yes" without an id
    // counts as not added, just like the "no", which is why the notice speaks of two.
    QTRY_COMPARE_WITH_TIMEOUT(dlg.pictures().size(), 4, 30000);
    QStringList ids;
    for (const QVariant &picture : dlg.pictures())
        ids << picture.toMap().value("id").toString();
    // added after the picture that was current, the first one
    QCOMPARE(ids, (QStringList{ "601", "905", "602", "603" }));
    QCOMPARE(dlg.currentIndex(), 1);
    const QList<FakeMakerService::Request> adds = requestsOf("add_album");
    QCOMPARE(adds.size(), 3);
    // The new page goes behind picture 601 with priority 1, so it asks for 2. The two failures
    // made no page and so do not move the number on; compare addThreeFilesToAnEmptyAlbum, where it
    // rises.
    for (const FakeMakerService::Request &add : adds)
        QCOMPARE(add.queryValue("priority"), QString("2"));
    // Only page 905 has a picture to tell the service about.
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf("change_album_pic").size(), 1, 30000);
}

// "add_album" is answered, the picture's upload fails every time: the page
// never joins the album and is taken back on the server; the album itself
// shows no message of its own (the upload failure list says it).
void TestAlbumEditing::pageWhosePictureIsNotStoredIsNotAdded()
{
    m_service->onCommand("add_album", FakeMakerService::text("907"));
    m_service->onCommand("change_album_pic", FakeMakerService::yes());
    m_service->onCommand("delete_upload", FakeMakerService::yes());
    // the storage cannot be reached for any try
    Fendal::VSetting settings;
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort());
    settings.setValue("oss_picture_host", closed);
    settings.setValue("oss_endpoint", closed);
    const QString file = writePicture("lost.png", 300, 200, Qt::red);
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    VomixTest::WarnAnswerer warnings;
    QTest::mousePress(dlg.title()->addPageButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    // The press has returned and "add_album" was answered with 907, yet the page is not in the
    // viewer, because its picture is not stored.
    QCOMPARE(dlg.pictures().size(), 3);

    // The wait is long because the taking back is sent only after the last of the upload's tries
    // has failed.
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf("delete_upload").size(), 1, 120000);
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    const FakeMakerService::Request undo = requestsOf("delete_upload").first();
    QCOMPARE(undo.queryValue("tableName"), QString("album"));
    QCOMPARE(undo.queryValue("id"), QString("907"));
    // The service may be told a picture address only after the store has taken the picture, and
    // here it took none.
    QVERIFY(requestsOf("change_album_pic").isEmpty());
    // the queue's run has ended, so its report of the batch is posted; the
    // album has answered it by a marker queued after
    QTRY_VERIFY_WITH_TIMEOUT(UploadThread::getInstance()->isFinished(), 30000);
    bool marked = false;
    // Events queued to the same object are delivered in the order they were posted. Once this
    // marker has run, a report posted earlier has been handled, so the unchanged list below is a
    // result and not merely a check made too early. The marker writes to a local, so it must be
    // waited for.
    QMetaObject::invokeMethod(&dlg, [&marked] { marked = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marked);
    QStringList ids;
    for (const QVariant &picture : dlg.pictures())
        ids << picture.toMap().value("id").toString();
    QCOMPARE(ids, (QStringList{ "601", "602", "603" }));
    QCOMPARE(dlg.pageLabel()->text(), QString("第%1-%2页，共6页").arg(2 * dlg.currentIndex() + 1).arg(2 * dlg.currentIndex() + 2));
    QVERIFY(warnings.messages.isEmpty());
}

void TestAlbumEditing::pagesNotMadeAreToldOnce_data()
{
    // Whether the service is out of reach, the number of "add_album" requests the fake service
    // should see, and the one notice expected for all three files.
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("message");
    // each page is asked for and refused: one notice says so
    QTest::newRow("refused") << false << 3 << "3张图片未能添加到画册：服务器拒绝了请求";
    // the service is not running: the pages after the first are not tried
    QTest::newRow("service stopped") << true << 0 << "3张图片未能添加到画册：网络错误或请求超时";
}

void TestAlbumEditing::pagesNotMadeAreToldOnce()
{
    QFETCH(bool, stopped);
    QFETCH(int, asked);
    QFETCH(QString, message);
    m_service->onCommand("add_album", FakeMakerService::text("no"));
    const QStringList files{ writePicture("n1.png", 300, 200, Qt::red), writePicture("n2.png", 300, 200, Qt::green),
                             writePicture("n3.png", 300, 200, Qt::blue) };
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    Fendal::VNetwork *album = Fendal::VNetwork::getInstance("album");
    const QString serviceUrl = album->getServerUrl();
    // Switched only after loadData, so the album's list still loads and just the adding fails. The
    // "album" network object is shared by the program, which is why its address is saved first.
    if (stopped)
        album->setServerUrl(QStringLiteral("http://127.0.0.1:%1/album/index.php?").arg(FakeMakerService::closedPort()));
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText("\"n1.png\" \"n2.png\" \"n3.png\"");
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    VomixTest::WarnAnswerer warnings;
    dlg.addClicked();
    // Put back before the first comparison, since a failing one returns at once and would leave
    // later cases with a dead address.
    album->setServerUrl(serviceUrl);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(warnings.messages, QStringList{ message });
    QCOMPARE(requestsOf("add_album").size(), asked);
    QCOMPARE(dlg.pictures().size(), 3);
}

void TestAlbumEditing::pageStoredLateJoinsOnlyItsAlbumOnce_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("ids");
    // the viewer shows another album when the picture is stored
    QTest::newRow("another album") << "502" << QStringList{ "601", "602" };
    // the same album loaded again already lists the new page
    QTest::newRow("reloaded with it") << "501" << QStringList{ "601", "907", "602", "603" };
}

// The picture's upload is still under way while the viewer changes: the
// stored page joins the album it was added to, and only once.
void TestAlbumEditing::pageStoredLateJoinsOnlyItsAlbumOnce()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, ids);
    m_service->onCommand("add_album", FakeMakerService::text("907"));
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Holding the answer to "change_album_pic" stops the upload at its last step: the picture is
    // in the store, but the page is not yet confirmed.
    held.held = true;
    m_service->onCommand("change_album_pic", held);
    const QString file = writePicture("late.png", 300, 200, Qt::red);
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    QTest::mousePress(dlg.title()->addPageButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1, 30000));
    QCOMPARE(dlg.pictures().size(), 3);

    QJsonArray pages;
    // Builds the list for the album shown meanwhile. In the second row it already contains 907, as
    // a service would list a page it has made.
    for (const QString &id : ids) {
        pages.append(QJsonObject{ { "id", id }, { "aid", meanwhile }, { "priority", "1" },
                                  { "file_url", QString("album/p%1.png").arg(id) }, { "thumb_url", "" } });
    }
    m_service->onCommand("load_album", FakeMakerService::json(QJsonDocument(QJsonObject{ { "album", pages },
                                                                                        { "area", QJsonArray() } })
                                                                      .toJson(QJsonDocument::Compact)));
    // Without this the second row would get album 501 from the cache, without page 907, and the
    // guard against a double entry would not be reached.
    AlbumUtilHolder(3).clearCache(3, meanwhile);
    dlg.loadData(meanwhile);
    QCOMPARE(dlg.pictures().size(), ids.size());

    QVERIFY(m_service->release("change_album_pic"));
    // the queue's run has ended and its report is posted; a marker queued
    // after it runs once the viewer has answered it
    QTRY_VERIFY_WITH_TIMEOUT(UploadThread::getInstance()->isFinished(), 30000);
    bool marked = false;
    QMetaObject::invokeMethod(&dlg, [&marked] { marked = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marked);
    QStringList shown;
    for (const QVariant &picture : dlg.pictures())
        shown << picture.toMap().value("id").toString();
    // For album 502 the stored page must not slip into the wrong album; for 501 it is already
    // listed and must not appear a second time.
    QCOMPARE(shown, ids);
}

void TestAlbumEditing::halfMadePageIsTakenBackOnceTheServiceAnswers_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<int>("retryMs");
    // A delay of 0 keeps the timer off, so in the first row only opening the album can send the
    // taking back again; in the second row the album is left alone and the 300 ms timer has to do
    // it.
    QTest::newRow("album opened again") << true << 0;
    QTest::newRow("retry timer") << false << 300;
}

// "add_album" made the page, its picture never came and the first taking
// back finds the connection closed: it is kept. The service comes back,
// still lists the page and takes the taking back, which goes as the album
// is opened again or by the retry timer; the viewer never lists the page.
void TestAlbumEditing::halfMadePageIsTakenBackOnceTheServiceAnswers()
{
    QFETCH(bool, reopen);
    QFETCH(int, retryMs);
    UploadThread::setRetryDelay(retryMs);
    m_service->onCommand("add_album", FakeMakerService::text("907"));
    m_service->onCommand("change_album_pic", FakeMakerService::yes());
    FakeMakerService::Reply closed;
    // Drop closes the connection without an answer, so the taking back ends as failed and is kept
    // for later.
    closed.action = FakeMakerService::Reply::Drop;
    m_service->onCommand("delete_upload", closed);
    storeReachable(false);
    const QString file = writePicture("half.png", 300, 200, Qt::red);
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy ended(queue, &UploadThread::sTakeBackEnded);
    // what the viewer lists whenever a taking back ends
    QStringList listed;
    // Takes a snapshot at each ending. A page that appeared in the viewer for a moment and
    // vanished again would be missed by a check at the end only. With dlg as context the
    // connection ends with the dialog.
    connect(queue, &UploadThread::sTakeBackEnded, &dlg, [&listed, &dlg] { listed << shownIds(dlg).join(','); });
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    QTest::mousePress(dlg.title()->addPageButton(), Qt::LeftButton);
    // The signal may already have come while the press was being handled, and wait only sees
    // emissions from now on, so the count is looked at first.
    QVERIFY(ended.count() > 0 || ended.wait(120000));
    storeReachable(true);
    // The arguments are the table, the id and whether the service took it. False here goes
    // together with the "album:907" that is kept.
    QCOMPARE(ended.first(), QList<QVariant>({ QString("album"), QString("907"), false }));
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList{ "album:907" });
    QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603" }));

    // From here on the service lists 907 among its pages, so the viewer has to leave it out by
    // itself, from what is kept for taking back.
    m_service->onCommand("load_album", FakeMakerService::json(albumWithHalfMadePage()));
    m_service->onCommand("delete_upload", FakeMakerService::yes());
    if (reopen) {
        const int listsBefore = requestsOf("load_album").size();
        AlbumUtilHolder(3).clearCache(3, "501");
        dlg.loadData("501");
        // One more request shows that the list came from the service and not from the cache. It
        // held four pages, and three are shown, both in the viewer and in its bottom strip.
        QCOMPARE(requestsOf("load_album").size(), listsBefore + 1);
        QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603" }));
        QCOMPARE(dlg.bottomWidget()->listView()->itemModel()->rowCount(), 3);
    }
    // The timer may fail once more before the new reply is in place, so the last ending counts and
    // not the second.
    QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() && ended.last().at(2).toBool(), 60000);
    QCOMPARE(ended.last(), QList<QVariant>({ QString("album"), QString("907"), true }));
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList());
    const FakeMakerService::Request undo = m_service->lastRequest("delete_upload");
    QCOMPARE(undo.queryValue("tableName"), QString("album"));
    QCOMPARE(undo.queryValue("id"), QString("907"));
    // The taking back must carry the signed-in session, also when the timer and not the user sends
    // it.
    QCOMPARE(undo.cookie(), QByteArray("PHPSESSID=sess-albums"));
    // Each ending has its snapshot, so none of the comparisons below was skipped.
    QCOMPARE(listed.size(), ended.size());
    for (const QString &ids : qAsConst(listed))
        QCOMPARE(ids, QString("601,602,603"));
    QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603" }));

    // signed in offline later, the album is as it was last shown online
    Fendal::VSetting settings;
    settings.setValue("isOffLine", true);
    settings.setValue("no_network", true);
    // Both flags are stored settings that later cases read too, so the guard clears them even when
    // the comparison below fails and returns.
    const auto online = qScopeGuard([] {
        Fendal::VSetting settings;
        settings.setValue("isOffLine", false);
        settings.setValue("no_network", false);
    });
    dlg.loadData("501");
    QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603" }));
}

// A reload during the upload lists the new page, whose picture is already
// in the cache. The service never confirms the picture: the page leaves the
// viewer and its strip, and opening the album again, while the taking back
// is still kept, does not bring it back.
void TestAlbumEditing::halfMadePageListedMeanwhileLeavesTheViewer()
{
    m_service->onCommand("add_album", FakeMakerService::text("907"));
    FakeMakerService::Reply held = FakeMakerService::text("no");
    // The refusal is held first, so that the album can be loaded again while the upload is still
    // waiting to be confirmed.
    held.held = true;
    m_service->onCommand("change_album_pic", held);
    FakeMakerService::Reply closed;
    closed.action = FakeMakerService::Reply::Drop;
    m_service->onCommand("delete_upload", closed);
    const QString file = writePicture("meanwhile.png", 300, 200, Qt::red);
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    QTest::mousePress(dlg.title()->addPageButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1, 30000));

    m_service->onCommand("load_album", FakeMakerService::json(albumWithHalfMadePage()));
    AlbumUtilHolder(3).clearCache(3, "501");
    dlg.loadData("501");
    // While the upload is under way nothing marks 907 as half made, so the reload shows it like
    // any other page.
    QCOMPARE(shownIds(dlg), (QStringList{ "601", "907", "602", "603" }));
    for (int i = 0; i < 3; ++i)
        dlg.nextClicked();
    // Three steps from index 0 lead to 603, behind page 907. When 907 leaves, the index has to
    // drop to 2 for the same picture to stay in view.
    QCOMPARE(dlg.currentIndex(), 3);

    // Only the first answer was held. Further tries must be refused straight away, so this reply
    // has to be in place before the release.
    m_service->onCommand("change_album_pic", FakeMakerService::text("no"));
    QSignalSpy ended(UploadThread::getInstance(), &UploadThread::sTakeBackEnded);
    QVERIFY(m_service->release("change_album_pic"));
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.last(), QList<QVariant>({ QString("album"), QString("907"), false }));
    QTRY_VERIFY_WITH_TIMEOUT(UploadThread::getInstance()->isFinished(), 30000);
    bool marked = false;
    QMetaObject::invokeMethod(&dlg, [&marked] { marked = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marked);
    QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603" }));
    QCOMPARE(dlg.bottomWidget()->listView()->itemModel()->rowCount(), 3);
    // the page that was shown stays shown, one place nearer the front
    QCOMPARE(dlg.currentIndex(), 2);
    QCOMPARE(dlg.pageLabel()->text(), QString("第%1-%2页，共6页").arg(2 * dlg.currentIndex() + 1).arg(2 * dlg.currentIndex() + 2));

    AlbumUtilHolder(3).clearCache(3, "501");
    dlg.loadData("501");
    QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603" }));
    // The service dropped the request, so the page is still waiting to be taken back, and that
    // entry is what keeps it out of the list just loaded.
    QCOMPARE(UploadThread::keptTakeBacks(), QStringList{ "album:907" });
}

void TestAlbumEditing::pageOfAnUnansweredAddIsTakenBack_data()
{
    // "queue" has the new list ready at once; "reopen" and "timer" first drop the reading of the
    // list; "never" keeps the old list, which has no new page.
    QTest::addColumn<QString>("way");
    // the queue started behind the add looks at the list at once
    QTest::newRow("made, seen as the queue starts") << "queue";
    // the list cannot be read then: the next opening of the album finds it
    QTest::newRow("made, album opened again") << "reopen";
    QTest::newRow("made, retry timer") << "timer";
    QTest::newRow("never made") << "never";
}

// The service stalls on "add_album" past the program's time-out, which says
// the page was not added; it then makes the page after all, with no
// picture. The next reading of the album's list takes that page back with
// "delete_upload", and the viewer never shows it. A page without a picture
// that the album already listed when the add went out is not the add's and
// stays. Where the list has no new page, nothing is taken back and the add
// is forgotten.
void TestAlbumEditing::pageOfAnUnansweredAddIsTakenBack()
{
    QFETCH(QString, way);
    // The list before the add is 601, 602, 603, 650; the one after it is 601, 908, 602, 603, 650.
    // Both 650 and 908 lack a picture, so only the comparison with the earlier list tells which of
    // them the add made.
    QByteArray before;
    QByteArray after;
    {
        QJsonObject list = QJsonDocument::fromJson(album(3)).object();
        QJsonArray pages = list.value("album").toArray();
        // another page without a picture, listed before the add went out
        pages.append(QJsonObject{ { "id", "650" }, { "aid", "501" }, { "priority", "4" },
                                  { "file_url", "" }, { "thumb_url", "" } });
        list.insert("album", pages);
        before = QJsonDocument(list).toJson(QJsonDocument::Compact);
        pages.insert(1, QJsonObject{ { "id", "908" }, { "aid", "501" }, { "priority", "2" },
                                     { "file_url", "" }, { "thumb_url", "" } });
        list.insert("album", pages);
        after = QJsonDocument(list).toJson(QJsonDocument::Compact);
    }
    m_service->onCommand("load_album", FakeMakerService::json(before));
    FakeMakerService::Reply stalled = FakeMakerService::text("908");
    // The id 908 is held back and does not reach the program before the time-out, so the page has
    // to be found by reading the album's list.
    stalled.held = true;
    m_service->onCommand("add_album", stalled);
    m_service->onCommand("delete_upload", FakeMakerService::yes());
    const QString file = writePicture("stalled.png", 300, 200, Qt::red);
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603", "650" }));

    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    // Must be set before the add, because the queue reads the list as soon as the add has timed
    // out. For "never" the reply stays as it was.
    if (way == QLatin1String("queue"))
        m_service->onCommand("load_album", FakeMakerService::json(after));
    else if (way != QLatin1String("never"))
        m_service->onCommand("load_album", dropped);
    if (way == QLatin1String("timer"))
        UploadThread::setRetryDelay(300);
    QSignalSpy ended(UploadThread::getInstance(), &UploadThread::sTakeBackEnded);

    // the held answer never comes in time: the add ends on the time-out
    Fendal::VNetwork::setCommandTimeout(1000);
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    VomixTest::WarnAnswerer warnings;
    dlg.addClicked();
    Fendal::VNetwork::setCommandTimeout(30000);
    QCOMPARE(warnings.messages, QStringList{ "1张图片未能添加到画册：网络错误或请求超时" });

    // the service has made the page after all, and lists it from now on
    if (way == QLatin1String("reopen") || way == QLatin1String("timer")) {
        // The first request came from loadData, the second from the queue. The new list may be
        // served only once the queue's reading was dropped and dealt with; otherwise the queue
        // would find 908 itself, and the row would not test its own way.
        QTRY_VERIFY(m_service->requestCount("load_album") >= 2);
        QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("album")));
        m_service->onCommand("load_album", FakeMakerService::json(after));
    }
    if (way == QLatin1String("reopen")) {
        // The unanswered add is remembered by album until a reading of the list settles it.
        QCOMPARE(UploadThread::possiblePageAlbums(), QStringList{ "501" });
        AlbumUtilHolder(3).clearCache(3, "501");
        dlg.loadData("501");
        // The service already lists 908 here, but the viewer leaves it out on this very first
        // reading.
        QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603", "650" }));
    }
    // (an earlier case's page 907 may still be on its way back)
    const auto takingsBackOf = [this](const QString &id) {
        return m_service->requestCount([id](const FakeMakerService::Request &request) {
            return request.command() == QLatin1String("delete_upload") && request.queryValue("id") == id;
        });
    };
    if (way != QLatin1String("never")) {
        const QList<QVariant> taken{ QString("album"), QString("908"), true };
        // Searches all endings for the exact one, since the taking back of 907 from an earlier
        // case may end in between.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(ended.cbegin(), ended.cend(),
                                             [&taken](const QList<QVariant> &end) { return end == taken; }),
                                 60000);
        // Exactly one request for the page, and nothing left waiting for it, even though the list
        // may have been read more than once.
        QCOMPARE(takingsBackOf("908"), 1);
        QVERIFY(!UploadThread::keptTakeBacks().contains("album:908"));
    } else {
        // The list showed nothing new, so the remembered add is dropped without any
        // "delete_upload".
        QTRY_COMPARE(UploadThread::possiblePageAlbums(), QStringList());
        // a marker behind any taking back the list could have sent
        QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("defalut")));
    }
    // Page 650 has no picture either, but it was listed before the add went out, so it may not be
    // touched.
    QCOMPARE(takingsBackOf("650"), 0);
    QCOMPARE(UploadThread::possiblePageAlbums(), QStringList());
    if (way == QLatin1String("never")) {
        AlbumUtilHolder(3).clearCache(3, "501");
        dlg.loadData("501");
        QCOMPARE(shownIds(dlg), (QStringList{ "601", "602", "603", "650" }));
    }
}

void TestAlbumEditing::coverFromThePage()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "501", "A", "900", "", "" } })));
    m_service->onCommand("change_album_cover_pic", FakeMakerService::yes());
    AlbumCoverView covers;
    covers.loadData();
    // The cover list's current row is the album whose cover gets changed, so it has to be selected
    // before the button is pressed.
    covers.setCurrentIndex(covers.model()->index(0, 0));
    AlbumDlg dlg;
    dlg.show();
    // without a cover list the button does nothing
    dlg.loadData("501");
    QTest::mousePress(dlg.title()->setCoverButton(), Qt::LeftButton);
    QVERIFY(requestsOf("change_album_cover_pic").isEmpty());

    dlg.setCoverView(&covers);
    // The viewer hears of the result only through this signal, and the case makes the link itself;
    // without it the tip would not appear.
    connect(&covers, &AlbumCoverView::saveCover, &dlg, &AlbumDlg::showSaveCoverTip);
    QTest::mousePress(dlg.title()->setCoverButton(), Qt::LeftButton);
    const QList<FakeMakerService::Request> told = requestsOf("change_album_cover_pic");
    // More than one request can carry this command, so the case looks at the first, which goes to
    // the album service's path.
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.first().path, QString("/album/index.php"));
    QCOMPARE(told.first().queryValue("id"), QString("501"));
    QVERIFY(dlg.tipLabel()->isVisible());
    QCOMPARE(dlg.tipLabel()->text(), QString("设置成功"));
}

// One press tells the album service once; a second press while it waits
// sends nothing.
void TestAlbumEditing::coverFromThePageIsToldOnce()
{
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "501", "A", "900", "", "" } })));
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("change_album_cover_pic", held);
    AlbumCoverView covers;
    covers.loadData();
    covers.setCurrentIndex(covers.model()->index(0, 0));
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    dlg.setCoverView(&covers);
    connect(&covers, &AlbumCoverView::saveCover, &dlg, &AlbumDlg::showSaveCoverTip);
    // The second press falls while the first waits for its answer; the release then lets the first
    // one finish. The reply is held by command, so the handler must be in place before the press.
    m_service->whenHeld("change_album_cover_pic", this, [&] {
        QTest::mousePress(dlg.title()->setCoverButton(), Qt::LeftButton);
        m_service->release("change_album_cover_pic");
    });
    QTest::mousePress(dlg.title()->setCoverButton(), Qt::LeftButton);

    // the album service's own command, not the dolmu endpoint's after it
    QList<FakeMakerService::Request> told;
    // The two endpoints share the command name; an "id" in the query marks the album service's
    // request, and those without one are left out of the count.
    for (const FakeMakerService::Request &request : requestsOf("change_album_cover_pic")) {
        if (!request.queryValue("id").isEmpty())
            told << request;
    }
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().queryValue("id"), QString("501"));
    QVERIFY2(!told.first().queryValue("url").contains('@'), qPrintable(told.first().queryValue("url")));
    QVERIFY(dlg.tipLabel()->isVisible());
    QCOMPARE(dlg.tipLabel()->text(), QString("设置成功"));
    // The button has to be usable again once the answer is in, or a cover could be set only once
    // per viewer.
    QVERIFY(dlg.title()->setCoverButton()->isEnabled());
}

// A cover that was not saved says why, in the program's notice over the
// viewer that stays until it is read.
void TestAlbumEditing::coverFailureSaysWhy_data()
{
    QTest::addColumn<QString>("stopped"); // "store", "service" or none
    QTest::addColumn<QString>("notice");

    QTest::newRow("refused") << QString() << "设置失败：服务器拒绝了请求";
    // The rows fail at different steps: the picture's upload, or telling the service once the
    // upload has worked. The text names the step, so a stopped store is not taken for a stopped
    // service.
    QTest::newRow("store stopped") << "store" << "设置失败：图片未能上传：连接被拒绝";
    QTest::newRow("service stopped") << "service" << "设置失败：连接被拒绝";
}

void TestAlbumEditing::coverFailureSaysWhy()
{
    QFETCH(QString, stopped);
    QFETCH(QString, notice);
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(AlbumCoverFixture::coverList({ { "501", "A", "900", "", "" } })));
    m_service->onCommand("change_album_cover_pic", FakeMakerService::text("no"));
    AlbumCoverView covers;
    covers.loadData();
    covers.setCurrentIndex(covers.model()->index(0, 0));
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    dlg.setCoverView(&covers);
    connect(&covers, &AlbumCoverView::saveCover, &dlg, &AlbumDlg::showSaveCoverTip);

    const QString albumUrl = Fendal::VNetwork::getInstance("album")->getServerUrl();
    // Runs on any return, a failed comparison included. cleanup restores the store but not the
    // album service's address.
    const auto restore = qScopeGuard([this, albumUrl] {
        storeReachable(true);
        Fendal::VNetwork::getInstance("album")->setServerUrl(albumUrl);
    });
    if (stopped == QLatin1String("store"))
        storeReachable(false);
    if (stopped == QLatin1String("service"))
        Fendal::VNetwork::getInstance("album")->setServerUrl(
                QStringLiteral("http://127.0.0.1:%1/album/index.php?").arg(FakeMakerService::closedPort()));
    QWidget *noticeParent = nullptr;
    VomixTest::DialogAnswerer dialogs;
    dialogs.answerNext([&](QWidget *dialog) {
        // The parent is read while the notice is still open. It must be the viewer, so that the
        // notice lies over it.
        noticeParent = dialog->parentWidget();
        // The key goes to the widget that has the focus in the notice. Escape may close only the
        // notice, which is why the viewer is checked to be visible afterwards.
        QTest::keyClick(VomixTest::DialogAnswerer::focusOnceActive(dialog), Qt::Key_Escape);
    });
    QTest::mousePress(dlg.title()->setCoverButton(), Qt::LeftButton);
    QCOMPARE(dialogs.pending(), 0);
    QCOMPARE(dialogs.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(dialogs.lastSeen().texts.contains(notice), qPrintable(dialogs.lastSeen().texts.join(" | ")));
    QCOMPARE(noticeParent, &dlg);
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.tipLabel()->isVisible());
    // One request when the service refuses. With the store stopped the upload fails first and the
    // service is not told; with the service stopped the request goes to a closed port and the fake
    // does not see it.
    QCOMPARE(m_service->requestCount("change_album_cover_pic"), stopped.isEmpty() ? 1 : 0);
}

void TestAlbumEditing::qrCodeCarriesTheAlbumPage()
{
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    // The QR view does not exist until the button is first pressed.
    QVERIFY(!dlg.qrWidget());
    QTest::mousePress(dlg.title()->qrCodeButton(), Qt::LeftButton);
    QVERIFY(dlg.qrWidget());
    QVERIFY(dlg.qrWidget()->isVisible());
    QCOMPARE(dlg.qrWidget()->parentWidget(), &dlg);

    const QString address = "http://site.test/wechat_book/#/wechat_book/900/501";
    QCOMPARE(dlg.albumPageUrl(), address);
    // The expected picture is drawn by the same function at 280 pixels, so the comparison shows
    // that the view encodes this address, not that a scanner can read it.
    const QImage code = QRCodeWidget::codePicture(address, 280);
    QVERIFY(!code.isNull());
    QCOMPARE(dlg.qrWidget()->pictures().size(), 1);
    // QImage's comparison takes the format into account, so both sides are brought to the same one
    // and only the pixels decide.
    QCOMPARE(dlg.qrWidget()->pictures().first().convertToFormat(QImage::Format_RGB32),
             code.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(dlg.qrWidget()->names(), QStringList{ "501" });
    QCOMPARE(dlg.qrWidget()->fileName(), QString("501"));

    QLabel *label = dlg.qrWidget()->findChild<QLabel *>();
    QVERIFY(label);
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32);
    // 280 pixels of code and a frame of 10 on each side make 300. The code then covers 10 to 289
    // in both directions, so (9, 150) is the last frame column on the left and (295, 295) lies in
    // the frame at the lower right.
    QCOMPARE(shown.size(), QSize(300, 300));
    // the white frame, then the code's own pixels at (10, 10)
    for (const QPoint &frame : { QPoint(0, 0), QPoint(9, 150), QPoint(295, 295) })
        QCOMPARE(shown.pixelColor(frame), QColor(Qt::white));
    QCOMPARE(shown.copy(10, 10, 280, 280), code.convertToFormat(QImage::Format_RGB32));
}

void TestAlbumEditing::qrCodeViewLeavesOnEscape()
{
    AlbumDlg dlg;
    dlg.show();
    // Keyboard focus exists only in an active window, and this case depends on which widget gets
    // the keys.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.loadData("501");
    QWidget *button = dlg.title()->qrCodeButton();
    const QPoint onButton = button->mapTo(&dlg, button->rect().center());

    // twice: the view is kept and shown again for the second
    for (int round = 0; round < 2; ++round) {
        // Mouse and keys go to the window and not to a widget, so Qt itself picks the receiver as
        // it does for a user. A key sent straight to the QR view would hide it if the view failed
        // to take the focus.
        QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
        QVERIFY(dlg.qrWidget());
        QTRY_VERIFY(dlg.qrWidget()->isVisible());
        // the keys go to the view as it shows
        QTRY_VERIFY(dlg.qrWidget()->hasFocus());
        QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!dlg.qrWidget()->isVisible());
        // only the view goes: the album stays
        QVERIFY(dlg.isVisible());
    }

    // editing hot areas, the title and its back are away: Escape drops nothing
    QTest::mousePress(dlg.title()->addAreaButton(), Qt::LeftButton);
    QVERIFY(!dlg.title()->isVisible());
    // Gives the keys to the viewer itself, so that Escape reaches its own handling and not that of
    // a child left with the focus.
    dlg.setFocus();
    QTRY_VERIFY(dlg.hasFocus());
    QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.view()->albumScene()->areaEditMode());

    // with the title back, Escape leaves the album as its back does
    m_service->onCommand("save_album_area", FakeMakerService::yes());
    VomixTest::WarnAnswerer warnings;
    QTest::mouseClick(dlg.saveAreasButton(), Qt::LeftButton);
    QCOMPARE(warnings.messages, QStringList());
    QTRY_VERIFY(dlg.title()->isVisible());
    dlg.setFocus();
    QTRY_VERIFY(dlg.hasFocus());
    QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
    // The same key that was ignored during editing now closes the viewer, because the save has
    // ended edit mode and the toolbar is back.
    QVERIFY(!dlg.isVisible());
}

void TestAlbumEditing::shareOpensTheSitePage()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    QTest::mousePress(dlg.title()->qqShareButton(), Qt::LeftButton);
    // Taken off before the comparison: catcher is a local, and a failing comparison would return
    // and leave QDesktopServices with a handler that no longer exists.
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(catcher.urls, QList<QUrl>{ QUrl("http://site.test/vomix/share/?900/501") });
}

// When no browser can be started the viewer says so and shows the address,
// selectable and ready to copy; the box stays while it is copied.
void TestAlbumEditing::shareWithoutBrowserGivesTheAddress()
{
    QList<QUrl> asked;
    // Takes the place of the real opener, notes the address and reports with false that nothing
    // could be started.
    FolderOpener::setOpener([&asked](const QUrl &url) {
        asked << url;
        return false;
    });
    AlbumDlg dlg;
    dlg.show();
    dlg.loadData("501");
    // Emptied first, so that the address found at the end can only have come from the copy button.
    QGuiApplication::clipboard()->clear();
    const QString address = QStringLiteral("http://site.test/vomix/share/?900/501");
    bool selectable = false;
    bool stayed = false;
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Any other dialog is closed at once, so that the press can return and the checks below
        // fail, where an open dialog would block the run.
        if (!box) {
            dialog->close();
            return;
        }
        QCOMPARE(box->parentWidget(), &dlg);
        selectable = box->textInteractionFlags() & Qt::TextSelectableByMouse;
        for (QAbstractButton *button : box->buttons()) {
            // The button is found by its caption, so a changed wording shows up as an empty
            // clipboard at the end.
            if (button->text() == QStringLiteral("复制地址"))
                button->click();
        }
        // Read after the click and before accept: the copy button must not close the box, since
        // the user may still want to read the address.
        stayed = box->isVisible();
        box->accept();
    });
    QTest::mousePress(dlg.title()->qqShareButton(), Qt::LeftButton);
    // The opener is shared by the whole program, so the ordinary one returns before any comparison
    // can end the case. The replacement also holds a reference to the local asked.
    FolderOpener::setOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    QCOMPARE(asked, QList<QUrl>{ QUrl(address) });
    QCOMPARE(answerer.pending(), 0);
    const QString text = answerer.lastSeen().texts.join(QLatin1Char(' '));
    QVERIFY2(text.contains(QStringLiteral("无法打开分享页面")) && text.contains(address), qPrintable(text));
    QVERIFY(selectable);
    QVERIFY(stayed);
    QCOMPARE(QGuiApplication::clipboard()->text(), address);
}

void TestAlbumEditing::readOnlyKeepsQrAndShare()
{
    AlbumDlg dlg;
    dlg.setReadOnlyMode();
    // isVisible is true only inside a shown window. Without this the two checks for hidden buttons
    // would pass for the wrong reason.
    dlg.show();
    QVERIFY(!dlg.title()->addAreaButton()->isVisible());
    QVERIFY(!dlg.title()->delPageButton()->isVisible());
    QVERIFY(dlg.title()->qrCodeButton()->isVisible());
    QVERIFY(dlg.title()->qqShareButton()->isVisible());
}

// Supplies main for this test. The moc file has to be included after it because both Q_OBJECT
// classes are defined in a source file and not in a header.
VOMIX_TEST_MAIN(TestAlbumEditing)
#include "tst_albumediting.moc"
