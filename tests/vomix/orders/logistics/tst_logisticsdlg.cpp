/*
 * Drives the dealer picture dialogs against a fake maker service and a fake object store, then
 * checks the requests sent, the rows shown and the files kept on disk. initTestCase() points the
 * settings and two named network instances at the fakes once; init() wipes canned replies and
 * recorded requests before each test and installs an empty picture list. A test registers its own
 * replies first, then opens a dialog, because choosing a dealer already sends a load. Results that
 * arrive through the event loop are awaited with the QTRY macros, and a round trip on the same
 * network instance comes before a count that must not have grown.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "logisticsclientdlg.h"
#include "logisticsdlg.h"
#include "logisticsmodel.h"
#include "logisticsphotodlg.h"
#include "logisticsview.h"
#include "mobilephoto.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"
#include "xdateedit.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <atomic>
#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

namespace {

// Reads the file back from the path PhotoManager gives for this id. QImage is null when no file is
// there, which is how the tests see that a picture was not kept.
QImage localPicture(int id, bool thumb)
{
    const QString kind = QStringLiteral("logistics");
    return QImage(thumb ? PhotoManager::localThumbPath(id, kind) : PhotoManager::localPhotoPath(id, kind));
}

} // namespace

// One dealer's logistics pictures: the list with its thumbnails, pictures
// added from the computer (uploaded, recorded, kept locally) and the date
// range.
class TestLogisticsDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void computerPicturesAreUploadedRecordedAndKept_data();
    void computerPicturesAreUploadedRecordedAndKept();
    void listFetchesMissingThumbnails();
    void changedDatesReloadTheSameDealer();
    void deleteRefreshesOnlyOnYes_data();
    void deleteRefreshesOnlyOnYes();
    void dealerButtonsAndPhonePictures_data();
    void dealerButtonsAndPhonePictures();
    void escapeLeavesThePhonePanelThenTheScreen();

private:
    // Returns the full path of a one-colour JPEG half as high as it is wide: a width of 400 gives
    // 400 by 200.
    QString writePicture(const QString &name, const QColor &colour, int width) const;

    // One service serves the whole run, so anything a test registers or records lasts until init()
    // clears it.
    FakeMakerService m_service;
    // Made in initTestCase() with this object as parent, which deletes it; null before that.
    FakeObjectStore *m_store = nullptr;
};

void TestLogisticsDlg::initTestCase()
{
    // Static, so the bytes behind the raw pointer handed to the log system stay valid after this
    // function returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_store = new FakeObjectStore(QStringLiteral("zelkarin"), QStringLiteral("Qm4TzR7vXa2PcN8e"),
                                  QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0"), this);
    // Picture host and upload endpoint both name the fake store, so an upload can be looked up
    // there afterwards. The folder name "acme" comes back as part of each object key the upload
    // test checks.
    VSetting settings;
    settings.setValue(QStringLiteral("session_id"), QStringLiteral("logistics1"));
    settings.setValue(QStringLiteral("folder_name"), QStringLiteral("acme"));
    settings.setValue(QStringLiteral("oss_picture_host"), m_store->baseUrl());
    settings.setValue(QStringLiteral("oss_endpoint"), m_store->baseUrl());
    VNetwork::getInstance(QStringLiteral("logistics"))
        ->setServerUrl(m_service.url(QStringLiteral("/logistics/index.php?")));
    // The instance is looked up by this exact string, and dealerButtonsAndPhonePictures() asks for
    // it with the same spelling.
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
}

void TestLogisticsDlg::init()
{
    // Clearing comes first; done after onCommand() it would drop the default reply as well.
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    // An empty list answers the load that setClient() starts. Tests that need rows register the
    // same command again before they open their dialog.
    m_service.onCommand(QStringLiteral("load_logistics"), FakeMakerService::json("[]"));
}

QString TestLogisticsDlg::writePicture(const QString &name, const QColor &colour, int width) const
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/chosen/") + name;
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, width / 2, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPG");
    return path;
}

void TestLogisticsDlg::computerPicturesAreUploadedRecordedAndKept_data()
{
    // secondRecord is what the service answers to the second save_logistic; warnings are the
    // messages the user must then see.
    QTest::addColumn<QByteArray>("secondRecord");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("both recorded") << QByteArray("58") << QStringList {};
    QTest::newRow("second refused") << QByteArray("no") << QStringList { QStringLiteral("保存出错no") };
    // A record id of 0 counts as a refusal: the expected message ends in "no" although the service
    // answered "0".
    QTest::newRow("second no record id") << QByteArray("0") << QStringList { QStringLiteral("保存出错no") };
}

void TestLogisticsDlg::computerPicturesAreUploadedRecordedAndKept()
{
    QFETCH(QByteArray, secondRecord);
    QFETCH(QStringList, warnings);
    // each row records new entries: the local files of the last row stay
    static int entry = 47;
    // The first row uses ids 57 and 58, the next 67 and 68, the last 77 and 78. Reusing an id
    // would let a file from an earlier row hide a picture that was wrongly kept or missing.
    entry += 10;
    const int first = entry;
    const int second = first + 1;
    // "58" only marks success here and is replaced by the row's own second id, 58 in the first
    // row. "no" and "0" are sent as they stand.
    const QList<QByteArray> records { QByteArray::number(first),
                                      secondRecord == "58" ? QByteArray::number(second) : secondRecord };
    // The handler captures by value, so its copies share one counter through the pointer. Being
    // atomic, it counts correctly whichever thread runs the handler.
    auto next = std::make_shared<std::atomic<int>>(0);
    m_service.onRequest([records, next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Other commands return false with the reply untouched, so this handler does not answer
        // the list loads.
        if (request.command() != QLatin1String("save_logistic"))
            return false;
        // Answers in order of arrival: the first save gets the first record, the second gets the
        // second, and a further one would get "no".
        reply = FakeMakerService::text(records.value((*next)++, "no"));
        return true;
    });
    // Both widths, 400 and 280, exceed 140, so the thumbnail checks below prove a real reduction
    // in size.
    const QString red = writePicture(QStringLiteral("门头.jpg"), Qt::red, 400);
    const QString blue = writePicture(QStringLiteral("车厢.jpg"), Qt::blue, 280);

    LogisticsDlg dialog;
    dialog.show();
    dialog.setClient(QStringLiteral("21"));
    // The first load has to be counted before pictures are added; only then does a later count of
    // 2 mean one reload caused by the upload.
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_logistics")), 1);
    DialogAnswerer answers;
    // Queued before the click, since the file chooser opens while the click is still being
    // handled. The pending() check right after the click confirms the chooser was answered.
    answers.answerNext([red, blue](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(red).path());
        // Several files are typed as quoted names separated by a space, relative to the directory
        // set above. The edit is looked up by the object name Qt gives it in its own, non-native
        // file dialog.
        chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"%1\" \"%2\"").arg(QFileInfo(red).fileName(), QFileInfo(blue).fileName()));
        // done() is protected in QFileDialog but public in QDialog, hence the cast; the call is
        // virtual and still reaches the QFileDialog version. Going through done() also skips the
        // checks that accept() makes.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    // Must exist before the click, as a refused save brings up its warning during the upload.
    WarnAnswerer warn;
    QTest::mouseClick(dialog.findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QTRY_COMPARE(warn.messages, warnings);

    QStringList names;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.command() != QLatin1String("save_logistic"))
            continue;
        // A refused save was still sent, so two names are expected in each row, without file
        // extension and in the order typed.
        names << request.queryValue(QStringLiteral("name"));
        QCOMPARE(request.queryValue(QStringLiteral("cid")), QStringLiteral("21"));
        const QString key = request.queryValue(QStringLiteral("url"));
        QVERIFY2(key.contains(QStringLiteral("/acme/logistics/")), qPrintable(key));
        // Whatever stands before "acme/" is cut off, leaving the object name under which the store
        // holds the upload.
        QVERIFY2(m_store->hasObject(key.mid(key.indexOf(QStringLiteral("acme/")))), qPrintable(key));
    }
    QCOMPARE(names, (QStringList { "门头", "车厢" }));

    // the recorded picture and its 140-pixel thumbnail, read back as the program
    // reads them
    const QImage photo = localPicture(first, false);
    // The kept picture has its full size, 400 by 200 as written by writePicture().
    QCOMPARE(photo.size(), QSize(400, 200));
    QCOMPARE(localPicture(first, true).width(), 140);
    // The second picture is on disk exactly when no warning was expected: a refused record leaves
    // no local file.
    QCOMPARE(localPicture(second, false).isNull(), !warnings.isEmpty());
    if (warnings.isEmpty())
        QCOMPARE(localPicture(second, true).width(), 140);
    // the list is asked again once
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_logistics")), 2);
    // The wait above ends as soon as the count is 2. The round trip gives a surplus reload time to
    // arrive, so the repeated check proves there was just one.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("logistics"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("load_logistics")), 2);
}

void TestLogisticsDlg::listFetchesMissingThumbnails()
{
    // Entry 302 carries two quote characters as its thumb_url, which must be taken as having no
    // thumbnail.
    m_service.onCommand(QStringLiteral("load_logistics"), FakeMakerService::json(R"([
        {"id":"301","file_url":"f/301.png","thumb_url":"t/301.png","name":"门头","create_time":"17-05-02 10:00:00"},
        {"id":"302","file_url":"f/302.png","thumb_url":"''","name":"车厢","create_time":"17-05-03 10:00:00"},
        {"id":"303","file_url":"f/303.png","thumb_url":"t/303.png","name":"签收单","create_time":"17-05-04 10:00:00"}])"));
    // Thumbnails are 140 by 70 and full pictures 600 by 300, so the size of a local file tells
    // which of the two was fetched.
    m_service.onPath(QStringLiteral("/logistics/t/"),
                     FakeMakerService::text(VomixTest::encodedPicture(140, 70, Qt::green)));
    m_service.onPath(QStringLiteral("/logistics/f/"),
                     FakeMakerService::text(VomixTest::encodedPicture(600, 300, Qt::green)));
    LogisticsDlg dialog;
    dialog.setClient(QStringLiteral("22"));
    LogisticsModel *model = dialog.listView()->logisticsModel();
    QTRY_COMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(0)->text(), QStringLiteral("门头\n上传时间：17-05-02 10:00:00"));
    // Each item keeps its record id under Qt::UserRole and the file_url, as the service sent it,
    // one role above.
    QCOMPARE(model->item(1)->data(Qt::UserRole).toInt(), 302);
    QCOMPARE(model->item(2)->data(Qt::UserRole + 1).toString(), QStringLiteral("f/303.png"));
    QVERIFY(!model->item(0)->icon().isNull());
    QVERIFY(model->item(1)->icon().isNull());
    QStringList fetched;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.path.startsWith(QStringLiteral("/logistics/t/")))
            fetched << request.path;
    }
    // The relative thumb_url is resolved below /logistics/. Entry 302 must cause no request at
    // all, not even a failing one.
    QCOMPARE(fetched, (QStringList { "/logistics/t/301.png", "/logistics/t/303.png" }));
    // a double-click fetches the picture and shows it
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    LogisticsView *view = dialog.listView();
    // The cell rectangle is usable only once the dialog is on screen, which is why the exposure is
    // awaited first.
    const QRect cell = view->visualRect(view->model()->index(2, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // Checked without waiting: by the time the double-click returns, the picture has been fetched,
    // stored and shown.
    QVERIFY(view->photoDialog() && view->photoDialog()->isVisible());
    QCOMPARE(localPicture(303, false).size(), QSize(600, 300));
}

void TestLogisticsDlg::changedDatesReloadTheSameDealer()
{
    LogisticsDlg dialog;
    // The ampersand tests the escaping. Sent raw, it would end the parameter, and the service
    // would read the id as "21".
    dialog.setClient(QStringLiteral("21&3"));
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_logistics")), 1);
    const QDate today = QDate::currentDate();
    FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("load_logistics"));
    QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("21&3"));
    // Before a range is chosen, the list starts at 1 January of the current year.
    QCOMPARE(request.queryValue(QStringLiteral("from")), QDate(today.year(), 1, 1).toString(Qt::ISODate));
    // Setting the dates is enough to reload; the dealer is not passed again and must be remembered
    // by the dialog.
    dialog.dateEdit()->setDates(QDate(2017, 5, 1), QDate(2017, 5, 31));
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_logistics")), 2);
    request = m_service.lastRequest(QStringLiteral("load_logistics"));
    QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("21&3"));
    QCOMPARE(request.queryValue(QStringLiteral("from")), QStringLiteral("2017-05-01"));
    QCOMPARE(request.queryValue(QStringLiteral("to")), QStringLiteral("2017-05-31"));
}

void TestLogisticsDlg::deleteRefreshesOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("warnings");
    // Total list loads in the test: the one from setClient(), plus a second if the deletion
    // refreshes the list.
    QTest::addColumn<int>("loads");
    QTest::newRow("yes") << QByteArray("yes") << QStringList {} << 2;
    QTest::newRow("refused") << QByteArray("no") << QStringList { QStringLiteral("保存出错:no") } << 1;
}

void TestLogisticsDlg::deleteRefreshesOnlyOnYes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, warnings);
    QFETCH(int, loads);
    m_service.onCommand(QStringLiteral("load_logistics"), FakeMakerService::json(R"([
        {"id":"401","file_url":"f/401.png","thumb_url":"''","name":"回单","create_time":"17-05-02 10:00:00"}])"));
    m_service.onCommand(QStringLiteral("delete_logistic"), FakeMakerService::text(reply));
    LogisticsDlg dialog;
    dialog.setClient(QStringLiteral("21"));
    LogisticsView *view = dialog.listView();
    QTRY_COMPARE(view->logisticsModel()->rowCount(), 1);
    // deleteLogistics() takes no argument and works on the current row, so one has to be current
    // first.
    view->setCurrentIndex(view->model()->index(0, 0));
    WarnAnswerer warn;
    view->deleteLogistics();
    QCOMPARE(m_service.lastRequest(QStringLiteral("delete_logistic")).queryValue("id"), QStringLiteral("401"));
    QTRY_COMPARE(warn.messages, warnings);
    // Without this round trip the "refused" row could pass merely because an unwanted reload had
    // not arrived yet.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("logistics"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("load_logistics")), loads);
}

void TestLogisticsDlg::dealerButtonsAndPhonePictures_data()
{
    QTest::addColumn<QString>("dealer");
    QTest::addColumn<QString>("cid");
    QTest::newRow("known dealer") << QStringLiteral("东城门窗") << QStringLiteral("7");
    // A dealer name without an id is still saved, with an empty cid.
    QTest::newRow("not in the map") << QStringLiteral("无名店") << QString();
}

void TestLogisticsDlg::dealerButtonsAndPhonePictures()
{
    QFETCH(QString, dealer);
    QFETCH(QString, cid);
    // The client list is a map whose "clients" entry holds one map with id and name per client;
    // the dialog turns it into a lookup from name to id.
    PublicFunc::setAllClients(
        { { QStringLiteral("clients"),
            QVariantList { QVariantMap { { "id", "7" }, { "name", QStringLiteral("东城门窗") } },
                           QVariantMap { { "id", "8" }, { "name", QStringLiteral("西山家居") } } } } });
    m_service.onCommand(QStringLiteral("save_logistics_photo"), FakeMakerService::yes());
    LogisticsClientDlg clients;
    clients.loadClients();
    QCOMPARE(clients.clients().value(QStringLiteral("西山家居")), QStringLiteral("8"));
    // Client buttons are named after the id, so client_8 opens the pictures of the dealer with id
    // 8.
    QTest::mouseClick(clients.findChild<Button *>(QStringLiteral("client_8")), Qt::LeftButton);
    QVERIFY(clients.logisticsDialog());
    QTRY_COMPARE(m_service.lastRequest(QStringLiteral("load_logistics")).queryValue("id"), QStringLiteral("8"));
    // Thumbnails come first, full pictures second; both lists are sent joined by commas in the
    // same order, so entries pair up by position.
    clients.savePhoto({ QStringLiteral("t/1.jpg"), QStringLiteral("t/2.jpg") },
                      { QStringLiteral("f/1.jpg"), QStringLiteral("f/2.jpg") }, dealer);
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("save_logistics_photo")), 1);
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("save_logistics_photo"));
    // Comparing the value with an empty string would not tell an empty cid from an absent one, so
    // the presence of the parameter is checked separately.
    QVERIFY(request.query.hasQueryItem(QStringLiteral("cid")));
    QCOMPARE(request.queryValue("cid"), cid);
    QCOMPARE(request.queryValue("thumbs"), QStringLiteral("t/1.jpg,t/2.jpg"));
    QCOMPARE(request.queryValue("files"), QStringLiteral("f/1.jpg,f/2.jpg"));
    // The root path sent is that of the "defalut" instance, not of the "logistics" one.
    QCOMPARE(request.queryValue("url"), VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath());
}

// Escape closes the phone picture panel as its caption's close button does,
// then leaves the screen as its back button does.
void TestLogisticsDlg::escapeLeavesThePhonePanelThenTheScreen()
{
    LogisticsDlg dialog;
    dialog.setClient(QStringLiteral("22"));
    // Attached before any key is sent, so an early close signal would be counted too.
    QSignalSpy closing(&dialog, &LogisticsDlg::sClose);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QTest::mouseClick(dialog.findChild<QWidget *>(QStringLiteral("btnWei")), Qt::LeftButton);
    // A QPointer turns null if closing deletes the panel, so the wait below can accept either a
    // hidden or a deleted one.
    QPointer<MobilePhoto> panel = dialog.findChild<MobilePhoto *>();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    // The key goes to the window rather than to a chosen widget, so Qt's own focus and shortcut
    // handling decides who receives it.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!panel || !panel->isVisible());
    QVERIFY(dialog.isVisible());
    QCOMPARE(closing.size(), 0);

    // With the panel gone, the same key now reaches the dialog, which must emit sClose exactly
    // once.
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(closing.size(), 1);
}

VOMIX_TEST_MAIN(TestLogisticsDlg)
#include "tst_logisticsdlg.moc"
