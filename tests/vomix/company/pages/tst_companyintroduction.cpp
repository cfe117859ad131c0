/*
 * Drives the CompanyIntroduction page with simulated clicks and checks what its widgets show,
 * which signals it emits and which requests reach the fake service. The service, the store and the
 * local database are built once per run and shared, so each test starts from default replies and
 * an empty request list, and ends by releasing held answers and waiting for the upload thread.
 * Page content goes in through setData or, for the local tables, loadLocalData. Profile saves are
 * checked as soon as the click returns, while contact saves and upload notices arrive later and
 * have to be waited for. Where a test must show that nothing was sent, it first passes another
 * request through the card connection and then reads the counters.
 */
#include "testmain.h"

#include "button.h"
#include "certificate.h"
#include "colordlg.h"
#include "companyintroduction.h"
#include "companyothermodel.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "labelbutton.h"
#include "localschema.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "screenchecks.h"
#include "sharesettingwidget.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxcompanyintroimagemanager.h"
#include "warnanswerer.h"
#include "warndlg.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTextEdit>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// QTest::addColumn and QFETCH carry values through the Qt meta-type system, so a Reply can be a
// column of the data-driven tests only once it is declared here.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The company introduction page against the fake card service, the object
// store and real local tables: edit toggles, saving, pictures and loading.
class TestCompanyIntroduction : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void replaceOpensEveryOtherTime();
    void microOnlyWhileContactEdits();
    void extraRowsGrowTheContactArea();
    void editingStartsAgainAfterReset();
    void editButtonReads();
    void contactSavedWithoutRows();
    void contactRowsNumberedFromZero();
    void refusedContactIsNotReported();
    void secondContactSaveWhileHeldSendsNothing();
    void profileWithAmpersandArrivesWhole();
    void newTopPictureIsInsertedAndUploaded();
    void refusedInsertIsAFailure_data();
    void refusedInsertIsAFailure();
    void pictureIdsBelongToTheirBrand();
    void refusedProfileChangesNothing_data();
    void refusedProfileChangesNothing();
    void sharePanelSavesOnlyEditedSections_data();
    void sharePanelSavesOnlyEditedSections();
    void sharePanelLeftByEscapeOpensAgainAtOnce();
    void qrCodeGoesOnlyWhenDeleted_data();
    void qrCodeGoesOnlyWhenDeleted();
    void emptyInformationShowsSamples();
    void colourNeedsThreeParts_data();
    void colourNeedsThreeParts();
    void pictureTypesFromTheRecord();
    void microPictureKeepsItsShape();
    void topPictureShrinksToTheRoomItHas();
    void localTablesFillThePage();
    void localBrandWithQuote();
    void windowsOpenedHereBelongToThePageWindow_data();
    void windowsOpenedHereBelongToThePageWindow();

private:
    QString writePicture(const QString &name, int width, int height, const QColor &colour) const;
    static QVariantMap record(const QVariantMap &information, const QVariantList &others = {},
                              const QVariantList &photos = {});
    static QVariant formJson(const FakeMakerService::Request &request);
    void replaceQrCode(CompanyIntroduction &page, const QString &picture);

    // Belongs to this object through its QObject parent. It outlives the single tests, so replies
    // registered by one test would still answer in the next if init() did not clear them.
    FakeMakerService *m_service = nullptr;
    // Keeps its stored objects from test to test, as init() does not empty it; a test that counts
    // uploads compares with the number of keys taken at its start.
    FakeObjectStore *m_store = nullptr;
    // Directory for the pictures that the file chooser hands to the page; filled in by
    // initTestCase() and used by writePicture().
    QString m_folder;
};

// Qt Test calls this once before the first test. Settings, server addresses and the database name
// are in place here before a page is constructed, so the pages talk to the fakes from their first
// request on.
void TestCompanyIntroduction::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting setting;
    setting.setValue("session_id", "sess-intro-page");
    setting.setValue("folder_name", "acme");
    // Both addresses lead to the same fake store, so uploads stay on this machine.
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    // The two connections reach the same service under different paths. Tests that register
    // picture files do so below /api/, while the commands they count are waited for on the card
    // connection.
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // This is the value that the tests with a shortened timeout put back after their click; change
    // it there too.
    VNetwork::setCommandTimeout(5000);
    // The name has to be set before getDataBase() is asked for the connection, so that the schema
    // is run on the database that the local-data tests use later.
    VDataBase::getInstance()->setName("companyintroduction");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    // QFile does not create missing directories when it opens a file for writing, so
    // writePicture() depends on this folder being there.
    QDir().mkpath(m_folder);
}

// Runs before each test function and, for data-driven tests, before each row. It removes the
// replies and requests left by the previous run and then registers the accepting defaults; a test
// that wants a refusal overrides one of them afterwards.
void TestCompanyIntroduction::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    for (const char *command : {"update_company_profile", "update_company_info", "delete_micro", "update_image", "marker"})
        m_service->onCommand(command, FakeMakerService::yes());
    // The answer to an insert is the id of the new record. The page sends it back in update_image,
    // which is why several tests look for 501 there.
    m_service->onCommand("insert_image", FakeMakerService::text("501"));
    // The flag lives in a shared instance and would outlast a test, so it is put back to the same
    // value before each one.
    EditionConfig::instance()->m_tovra = false;
}

// Also runs when a test has failed part way. Held answers are released first, then the upload
// thread is waited for, so that late traffic does not fall into the next test's counters.
void TestCompanyIntroduction::cleanup()
{
    m_service->releaseAll();
    UploadThread::getInstance()->wait();
}

// Encodes a plain picture as PNG, stores it under the given name in m_folder and returns the path.
// The QFile closes when the function returns, so the bytes are on disk before the caller uses the
// path. An existing file of that name is overwritten.
QString TestCompanyIntroduction::writePicture(const QString &name, int width, int height, const QColor &colour) const
{
    const QString path = m_folder + '/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(VomixTest::encodedPicture(width, height, colour, "PNG"));
    return path;
}

// Builds the map that setData() takes: the company fields under "information", the extra contact
// rows under "others" and the picture records under "photo". Parts left out become empty lists, so
// the three keys are present in each record.
QVariantMap TestCompanyIntroduction::record(const QVariantMap &information, const QVariantList &others,
                                            const QVariantList &photos)
{
    return {{"information", information}, {"others", others}, {"photo", photos}};
}

// Parses the JSON that a request carried in its "data" form field. Unreadable JSON gives an
// invalid QVariant, whose toMap() is empty, so a caller's comparison with an expected value fails
// instead of working on half a result.
QVariant TestCompanyIntroduction::formJson(const FakeMakerService::Request &request)
{
    bool ok = false;
    const QVariant value = ::parse(request.formValue("data"), ok);
    return ok ? value : QVariant();
}

// Counts the file choosers seen after each of five presses. The odd presses open one and the even
// ones do not, so the running total reads 1, 1, 2, 2, 3.
void TestCompanyIntroduction::replaceOpensEveryOtherTime()
{
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    VomixTest::DialogAnswerer answerer;
    QList<int> seen;
    for (int press = 1; press <= 5; ++press) {
        // an answer ready for every press; those not used stay queued
        answerer.rejectNext();
        QTest::mouseClick(page.replaceButton(), Qt::LeftButton);
        seen << answerer.seen().size();
    }
    QCOMPARE(seen, (QList<int>{1, 1, 2, 2, 3}));
}

// The QR code can be changed only while the contact section is being edited. The contact button is
// a toggle: the first press starts editing and the second saves and returns to reading, which is
// why a request follows at the end.
void TestCompanyIntroduction::microOnlyWhileContactEdits()
{
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    QVERIFY(!page.microButton()->isClickable());
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(page.microButton()->isClickable());
    VomixTest::DialogAnswerer answerer;
    // The chooser is modal, so its answer must be queued before the click that opens it; otherwise
    // the click would not return.
    answerer.rejectNext();
    QTest::mouseClick(page.microButton(), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(!page.microButton()->isClickable());
    // a direct call while reading does nothing either
    page.changeMicro();
    QCOMPARE(answerer.seen().size(), 1);
    // leaving the contact section saved it; let that request land in this test
    QTRY_COMPARE(m_service->requestCount("update_company_info"), 1);
}

// Checks that the contact area and the area of the extra rows inside the page grow by the same
// amount when rows are added, and shrink again when one is removed.
void TestCompanyIntroduction::extraRowsGrowTheContactArea()
{
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    const int contact = page.contactArea()->height();
    const int others = page.othersArea()->height();
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(page.addOthersButton(), Qt::LeftButton);
    QCOMPARE(page.otherRows().size(), 3);
    // Emitting the row's own signal stands for a press on its delete control. The middle row is
    // taken, so removal has to work for a row that is neither first nor last.
    emit page.otherRows().at(1)->sDelete();
    QCOMPARE(page.otherRows().size(), 2);
    // Three rows are added and one is deleted, so the growth of 70 belongs to the two that remain,
    // 35 for each.
    QCOMPARE(page.contactArea()->height(), contact + 70);
    QCOMPARE(page.othersArea()->height(), others + 70);
}

// 编辑's white word stands out from its grey face.
void TestCompanyIntroduction::editButtonReads()
{
    CompanyIntroduction page;
    page.show();
    // The later grab and contrast measurement need a window that is really on screen with its
    // layout settled.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.setData(record({{"company_name", "x"}}), "A");
    QWidget *edit = page.editButton();
    QTRY_VERIFY(edit->isVisible());
    // Two pixels are cut off on each side so that the border of the button does not count as ink
    // or background. On failure the measured ratio is printed with two decimals, for example
    // 3.20:1.
    const double ratio = VomixTest::ScreenChecks::inkContrast(edit->grab(edit->rect().adjusted(2, 2, -2, -2)).toImage());
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

// mdfEditState() must take the three sections out of editing without saving them, and must also
// reset the toggles behind the buttons. If a toggle kept its old state, the next press would count
// as the end of editing and send a save.
void TestCompanyIntroduction::editingStartsAgainAfterReset()
{
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    QSignalSpy edit(&page, &CompanyIntroduction::sIsEdit);
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    QTest::mouseClick(page.certificateButton(), Qt::LeftButton);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(!page.profileEdit()->isReadOnly());
    page.mdfEditState();
    QVERIFY(page.profileEdit()->isReadOnly());
    QVERIFY(page.nameEdit()->isReadOnly());
    QVERIFY(!page.certificateList()->isEditable());
    // The marker leaves through the card connection after the reset, so a save started by the
    // reset would have been recorded before the zero counts are read.
    VNetwork::getInstance("card")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("update_company_profile"), 0);
    QCOMPARE(m_service->requestCount("update_company_info"), 0);

    // Drops the signals of the first round, so the count of three below covers just the presses
    // after the reset.
    edit.clear();
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    QVERIFY(!page.profileEdit()->isReadOnly());
    QTest::mouseClick(page.certificateButton(), Qt::LeftButton);
    QVERIFY(page.certificateList()->isEditable());
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(!page.nameEdit()->isReadOnly());
    QCOMPARE(edit.count(), 3);
    // sIsEdit carries false when editing starts, the reverse of what its name suggests. A true
    // here would mean that a press had ended editing.
    for (const QList<QVariant> &arguments : qAsConst(edit))
        QCOMPARE(arguments.first().toBool(), false);
    // nothing was sent on the way in: every press started editing
    VNetwork::getInstance("card")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("update_company_profile"), 0);
}

// Saves a contact that has no extra rows, for a brand whose name holds a space, an ampersand and
// Chinese characters. The brand travels in the query string, so it must be escaped to arrive in
// one piece.
void TestCompanyIntroduction::contactSavedWithoutRows()
{
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "样品 & 家居");
    QSignalSpy changed(&page, &CompanyIntroduction::sChangeContact);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    page.phoneEdit()->setText("0571-1234");
    page.emailEdit()->setText("a@b.c");
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    // The contact save is answered after the click has returned, and sChangeContact follows that
    // answer, so the signal is waited for instead of read at once.
    QTRY_COMPARE(changed.count(), 1);
    const FakeMakerService::Request request = m_service->lastRequest("update_company_info");
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.queryValue("brand"), QString("样品 & 家居"));
    const QVariantMap sent = formJson(request).toMap();
    QCOMPARE(sent.value("basic_info").toMap().value("phone").toString(), QString("0571-1234"));
    QCOMPARE(sent.value("basic_info").toMap().value("mailAddress").toString(), QString("a@b.c"));
    // The key is checked on its own because a missing "others" would also read as an empty list in
    // the next check.
    QVERIFY(sent.contains("others"));
    QVERIFY(sent.value("others").toList().isEmpty());
    // Listeners receive the same map that the server was sent, together with the brand it belongs
    // to.
    QCOMPARE(changed.first().at(0).toMap(), sent);
    QCOMPARE(changed.first().at(1).toString(), QString("样品 & 家居"));
}

// Priorities come from the row positions at the time of saving, not from the positions at loading.
// Of n1, n2 and n3 the middle one is deleted, so n1 goes out with 0 and n3 with 1, leaving no gap.
void TestCompanyIntroduction::contactRowsNumberedFromZero()
{
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}},
                        {QVariantMap{{"name", "n1"}, {"value", "v1"}}, QVariantMap{{"name", "n2"}, {"value", "v2"}},
                         QVariantMap{{"name", "n3"}, {"value", "v3"}}}),
                 "A");
    QCOMPARE(page.otherRows().size(), 3);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    emit page.otherRows().at(1)->sDelete();
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("update_company_info"), 1);
    const QVariantList others = formJson(m_service->lastRequest("update_company_info")).toMap().value("others").toList();
    QCOMPARE(others.size(), 2);
    QCOMPARE(others.at(0).toMap().value("name").toString(), QString("n1"));
    // The comparison goes through toString(), so it holds whether the JSON has the priority as a
    // number or as text.
    QCOMPARE(others.at(0).toMap().value("priority").toString(), QString("0"));
    QCOMPARE(others.at(1).toMap().value("value").toString(), QString("v3"));
    QCOMPARE(others.at(1).toMap().value("priority").toString(), QString("1"));
}

// Shows that a "no" from the server leads to no sChangeContact. A signal that does not come cannot
// be waited for, so the test watches the log for the refusal message and checks the signal count
// after that.
void TestCompanyIntroduction::refusedContactIsNotReported()
{
    FakeMakerService::Reply held = FakeMakerService::text("no");
    // Holding the answer gives the test time to install its message handler before the page can
    // handle the refusal.
    held.held = true;
    m_service->onCommand("update_company_info", held);
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    QSignalSpy changed(&page, &CompanyIntroduction::sChangeContact);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // A message handler is a plain function pointer, so the lambda may not capture; what it
    // touches must be static. The separate assignment resets the flag, because a static
    // initialiser runs only once.
    static bool refusalLogged = false;
    refusalLogged = false;
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (text.contains("update_company_info....error"))
            refusalLogged = true;
        // Messages are passed on to the handler that was there before, so Qt Test goes on printing
        // them.
        previous(type, context, text);
    });
    QVERIFY(m_service->release("update_company_info"));
    // the answer has been handled once its refusal is logged
    QTRY_VERIFY(refusalLogged);
    // The earlier handler goes back before the comparison, because a failed QCOMPARE leaves the
    // function at once.
    qInstallMessageHandler(previous);
    QCOMPARE(changed.count(), 0);
}

// The contact is on its way: the contact button is off, and neither its
// presses nor a save of all edits send it again.
void TestCompanyIntroduction::secondContactSaveWhileHeldSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // The flag belongs to the registered reply, so each contact save in this test is held,
    // including the second one near its end.
    held.held = true;
    m_service->onCommand("update_company_info", held);
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    QSignalSpy changed(&page, &CompanyIntroduction::sChangeContact);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    page.phoneEdit()->setText("0571-1234");
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!page.contactButton()->isEnabled());

    // Two presses are needed for the check: if the button still took them, the first would start
    // editing and the second would send another save.
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    page.saveAllEdit();
    // The service answers the marker although the contact answer is still held, so the count of
    // one includes whatever the presses and saveAllEdit() could have sent.
    VNetwork::getInstance("card")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("update_company_info"), 1);
    // The section went back to reading when the save left, not when it was answered.
    QVERIFY(page.nameEdit()->isReadOnly());

    QVERIFY(m_service->release("update_company_info"));
    QTRY_COMPARE(changed.count(), 1);
    QTRY_VERIFY(page.contactButton()->isEnabled());
    QCOMPARE(changed.first().at(0).toMap().value("basic_info").toMap().value("phone").toString(),
             QString("0571-1234"));
    // the button works again: editing, then the next save
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(!page.nameEdit()->isReadOnly());
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    // This second save is held as well. Nothing in the test releases it; cleanup() does.
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount("update_company_info"), 2);
}

// The profile text travels in the query string. Without escaping, "A&B" would be split at the
// ampersand and the server would see "A" as the profile.
void TestCompanyIntroduction::profileWithAmpersandArrivesWhole()
{
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}, {"color", "10,20,30"}, {"font", "16"}}), "A");
    QSignalSpy intro(&page, &CompanyIntroduction::sChangeIntro);
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    page.profileEdit()->setPlainText("A&B");
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    // The count is read without waiting, since the profile save has been answered by the time the
    // click returns. That is unlike the contact save, which goes on in the background.
    QCOMPARE(m_service->requestCount("update_company_profile"), 1);
    const FakeMakerService::Request request = m_service->lastRequest("update_company_profile");
    QCOMPARE(request.queryValue("company_profile"), QString("A&B"));
    QCOMPARE(request.queryValue("brand"), QString("A"));
    QCOMPARE(request.queryValue("color"), QString("10,20,30"));
    QCOMPARE(request.queryValue("font"), QString("16"));
    QCOMPARE(intro.count(), 1);
    // The signal's arguments are the text, the colour, the font size and the brand, in that order;
    // colour and size are handed on as the strings they were loaded from.
    QCOMPARE(intro.first(), (QList<QVariant>{"A&B", "10,20,30", "16", "A"}));
    QVERIFY(page.profileEdit()->isReadOnly());
}

// Follows a new top picture through its whole path: choosing the file, insert_image for a record
// id, the scaled copies in the local cache, the upload, and update_image telling the service where
// the file went.
void TestCompanyIntroduction::newTopPictureIsInsertedAndUploaded()
{
    const QString picture = writePicture("top.png", 5000, 2500, Qt::red);
    // Taken before the upload, because the store may still hold objects of earlier tests.
    const int stored = m_store->keys().size();
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    QSignalSpy changed(&page, &CompanyIntroduction::sChangePic);
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(picture);
    QTest::mouseClick(page.replaceButton(), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    const FakeMakerService::Request insert = m_service->lastRequest("insert_image");
    // Picture records are told apart by type; 2 is the top picture and 0, in the tests below, the
    // QR code.
    QCOMPARE(insert.queryValue("type"), QString("2"));
    QCOMPARE(insert.queryValue("brand"), QString("A"));
    const QString key = changed.first().at(0).toString();
    QCOMPARE(changed.first().at(2).toString(), QString("2"));
    // The picture of 5000 x 2500 is cached at 3000 x 1500, its small copy at 800 x 400, and the
    // page shows it 300 high, so 600 wide. The 2:1 shape is kept at each step.
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(key)).size(), QSize(3000, 1500));
    const QString thumb =
            PhotoManager::cachePathForSizedUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));
    QCOMPARE(QImage(thumb).size(), QSize(800, 400));
    QCOMPARE(page.topImage()->sizeHint(), QSize(600, 300));
    // The upload runs on its own thread and the notice is sent after it, so it is waited for. Its
    // id is the answer that insert_image gave.
    QTRY_COMPARE(m_service->requestCount("update_image"), 1);
    const FakeMakerService::Request notice = m_service->lastRequest("update_image");
    QCOMPARE(notice.queryValue("id"), QString("501"));
    QCOMPARE(notice.queryValue("url"), key);
    QCOMPARE(notice.queryValue("name"), QString("top"));
    // The cache gets two sizes, but a single object is added to the store.
    QCOMPARE(m_store->keys().size(), stored + 1);
}

// Three ways for an insert to give no id: a plain refusal, an empty answer, and no answer until
// the command times out.
void TestCompanyIntroduction::refusedInsertIsAFailure_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::newRow("no") << FakeMakerService::text("no");
    QTest::newRow("empty") << FakeMakerService::text("");
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    QTest::newRow("no answer in time") << hang;
}

// Without a record id there is nothing to attach an upload to. The page has to warn, emit no
// sChangePic and leave the upload queue empty.
void TestCompanyIntroduction::refusedInsertIsAFailure()
{
    QFETCH(FakeMakerService::Reply, reply);
    m_service->onCommand("insert_image", reply);
    // Keeps the row without an answer short. The normal value is put back straight after the
    // click, before the checks, because a failed check would return and leave the short timeout to
    // later tests.
    VNetwork::setCommandTimeout(500);
    const QString picture = writePicture("refused.png", 60, 30, Qt::blue);
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}}), "A");
    QSignalSpy changed(&page, &CompanyIntroduction::sChangePic);
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(picture);
    // The warning comes up during the click, so the object that answers and records it must exist
    // by then.
    VomixTest::WarnAnswerer warn;
    QTest::mouseClick(page.replaceButton(), Qt::LeftButton);
    VNetwork::setCommandTimeout(5000);
    QCOMPARE(warn.messages, QStringList{"保存出错"});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
}

// Replaces the QR code in one full round: starts editing the contact, picks the file, waits for
// the upload notice and saves the contact. The page must be reading the contact when it is called
// and is reading it again at the end, so rounds can follow one another.
void TestCompanyIntroduction::replaceQrCode(CompanyIntroduction &page, const QString &picture)
{
    // The wait compares with the count at entry, so the helper works no matter how many notices
    // came before.
    const int updates = m_service->requestCount("update_image");
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(picture);
    QTest::mouseClick(page.microButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    // the upload tells the service where the picture went
    QTRY_COMPARE(m_service->requestCount("update_image"), updates + 1);
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    // the contact saved on the way out is answered before the next edit
    QTRY_VERIFY(page.contactButton()->isEnabled());
}

// One page shows brand after brand (the editor's brand list): a brand's QR
// code and top picture are updated through that brand's own records, and a
// record made for a brand is updated the next time.
void TestCompanyIntroduction::pictureIdsBelongToTheirBrand()
{
    const QString picture = writePicture("qr.png", 40, 40, Qt::black);
    CompanyIntroduction page;
    page.show();
    // Brand A has a QR record but no picture in it, as the empty file_url shows. The id counts
    // even so: a later replacement must update record 77 instead of inserting another.
    page.setData(record({{"company_name", "A"}}, {}, {QVariantMap{{"id", "77"}, {"type", 0}, {"file_url", ""}}}), "A");
    QCOMPARE(page.microId(), QString("77"));
    // B has no picture records, so the id of A must be dropped here; if 77 stayed, B's new code
    // would overwrite A's record.
    page.setData(record({{"company_name", "B"}}), "B");
    QCOMPARE(page.microId(), QString());

    // B has no record yet, so this round sends insert_image first and then update_image with the
    // 501 it was given.
    replaceQrCode(page, picture);
    QCOMPARE(m_service->requestCount("insert_image"), 1);
    QCOMPARE(m_service->lastRequest("insert_image").queryValue("brand"), QString("B"));
    QCOMPARE(m_service->lastRequest("insert_image").queryValue("type"), QString("0"));
    QCOMPARE(m_service->lastRequest("update_image").queryValue("id"), QString("501"));
    QCOMPARE(page.microId(), QString("501"));

    // B's new record is B's: the next replacement updates it
    replaceQrCode(page, picture);
    QCOMPARE(m_service->requestCount("insert_image"), 1);
    QCOMPARE(m_service->lastRequest("update_image").queryValue("id"), QString("501"));

    // Back on A, the id comes from the loaded record again, not from the 501 that was made for B
    // in between. The insert count therefore stays at one.
    page.setData(record({{"company_name", "A"}}, {}, {QVariantMap{{"id", "77"}, {"type", 0}, {"file_url", ""}}}), "A");
    replaceQrCode(page, picture);
    QCOMPARE(m_service->requestCount("insert_image"), 1);
    QCOMPARE(m_service->lastRequest("update_image").queryValue("id"), QString("77"));

    // the top picture: inserted once for a brand without one, then updated
    m_service->onCommand("insert_image", FakeMakerService::text("502"));
    page.setData(record({{"company_name", "C"}}), "C");
    VomixTest::DialogAnswerer answerer;
    for (int round = 1; round <= 2; ++round) {
        answerer.chooseFileNext(picture);
        // the replace button opens the chooser every other press
        QTest::mouseClick(page.replaceButton(), Qt::LeftButton);
        // The two presses make one round: one opens the chooser and the other does not, so the
        // next round starts with the button in the same state.
        QTest::mouseClick(page.replaceButton(), Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        // Three QR rounds have already produced three notices, so the first round here waits for
        // the fourth and the second for the fifth.
        QTRY_COMPARE(m_service->requestCount("update_image"), 3 + round);
        QCOMPARE(m_service->lastRequest("update_image").queryValue("id"), QString("502"));
    }
    // One insert for B's code and one for C's top picture; the second round for C found the id and
    // only updated.
    QCOMPARE(m_service->requestCount("insert_image"), 2);
    QCOMPARE(m_service->lastRequest("insert_image").queryValue("brand"), QString("C"));
    QCOMPARE(page.topPictureIds().value("C"), QString("502"));
}

// Besides the refusal and the timeout, one row sends an HTML page with status 500, which must not
// pass for an answer that accepts the text.
void TestCompanyIntroduction::refusedProfileChangesNothing_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::newRow("no") << FakeMakerService::text("no");
    QTest::newRow("error page") << FakeMakerService::text("<html>error</html>", 500);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    QTest::newRow("no answer in time") << hang;
}

// A refused profile is said so and reported to no one; the text stays open
// for another try, which goes out and is reported once the server takes it.
void TestCompanyIntroduction::refusedProfileChangesNothing()
{
    QFETCH(FakeMakerService::Reply, reply);
    m_service->onCommand("update_company_profile", reply);
    VNetwork::setCommandTimeout(500);
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "x"}, {"company_profile", "旧简介"}}), "A");
    QSignalSpy intro(&page, &CompanyIntroduction::sChangeIntro);
    QSignalSpy editing(&page, &CompanyIntroduction::sIsEdit);
    // The first press starts editing and the press after the new text tries to save it.
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    page.profileEdit()->setPlainText("新简介");
    VomixTest::WarnAnswerer warn;
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    VNetwork::setCommandTimeout(5000);
    QCOMPARE(warn.messages, QStringList{"保存失败"});
    QCOMPARE(m_service->requestCount("update_company_profile"), 1);
    QCOMPARE(intro.count(), 0);
    QVERIFY(!page.profileEdit()->isReadOnly());
    QCOMPARE(page.profileEdit()->toPlainText(), QString("新简介"));
    // False means that editing goes on, so listeners are told that the section is still open after
    // the failure.
    QCOMPARE(editing.last().first().toBool(), false);

    // With the server accepting again, one press is enough: the failed save left the toggle in its
    // editing state, so this press saves instead of starting to edit.
    m_service->onCommand("update_company_profile", FakeMakerService::yes());
    QTest::mouseClick(page.editButton(), Qt::LeftButton);
    QCOMPARE(intro.count(), 1);
    QCOMPARE(intro.first().first().toString(), QString("新简介"));
    QVERIFY(page.profileEdit()->isReadOnly());
    QCOMPARE(warn.messages.size(), 1);
}

// "withData" chooses between a filled record and an empty one; the other two columns say which
// sections are put into editing before the panel is opened. The expected request counts follow
// from those two alone.
void TestCompanyIntroduction::sharePanelSavesOnlyEditedSections_data()
{
    QTest::addColumn<bool>("withData");
    QTest::addColumn<bool>("editProfile");
    QTest::addColumn<bool>("editContact");
    QTest::newRow("nothing edited") << true << false << false;
    QTest::newRow("nothing edited, brand without data") << false << false << false;
    QTest::newRow("contact edited, brand without data") << false << false << true;
    QTest::newRow("profile edited, brand without data") << false << true << false;
    QTest::newRow("both edited") << true << true << true;
}

// Opening the share panel saves what is being edited and nothing else; the
// sample texts of a brand without data never go out as its data.
void TestCompanyIntroduction::sharePanelSavesOnlyEditedSections()
{
    QFETCH(bool, withData);
    QFETCH(bool, editProfile);
    QFETCH(bool, editContact);
    VSetting().setValue("brand", "A,B");
    CompanyIntroduction page;
    page.show();
    page.setData(withData ? record({{"company_name", "A 公司"}, {"company_profile", "简介"}}) : record({}), "A");
    QSignalSpy intro(&page, &CompanyIntroduction::sChangeIntro);
    QSignalSpy contact(&page, &CompanyIntroduction::sChangeContact);
    if (editProfile)
        QTest::mouseClick(page.editButton(), Qt::LeftButton);
    if (editContact) {
        QTest::mouseClick(page.contactButton(), Qt::LeftButton);
        page.phoneEdit()->setText("0571-1234");
    }
    QTest::mouseClick(page.shareButton(), Qt::LeftButton);
    QVERIFY(page.isShareOpen());
    QVERIFY(page.sharePanel()->isVisible());
    // For rows without a contact edit this passes at once with zero. The round trip after it is
    // what gives an unwanted request time to arrive before the counts are read.
    QTRY_COMPARE(contact.count(), editContact ? 1 : 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("card")));
    QCOMPARE(m_service->requestCount("update_company_profile"), editProfile ? 1 : 0);
    QCOMPARE(m_service->requestCount("update_company_info"), editContact ? 1 : 0);
    QCOMPARE(intro.count(), editProfile ? 1 : 0);
    // a saved section is no longer being edited
    QVERIFY(page.profileEdit()->isReadOnly());
    QVERIFY(page.nameEdit()->isReadOnly());
    if (editContact) {
        const QVariantMap basic =
                formJson(m_service->lastRequest("update_company_info")).toMap().value("basic_info").toMap();
        QCOMPARE(basic.value("phone").toString(), QString("0571-1234"));
        // For a brand without data the name field is empty and merely shows its sample, so an
        // empty name must be sent and not the sample.
        QCOMPARE(basic.value("name").toString(), withData ? QString("A 公司") : QString());
    }
    for (const FakeMakerService::Request &request : m_service->requests()) {
        const QString sent = QString::fromUtf8(request.rawTarget) + request.formValue("data");
        for (const char *sample : {"某某家居有限公司", "某省某市某区某路", "在这里介绍贵公司", "example.com"})
            QVERIFY2(!sent.contains(QString::fromUtf8(sample)), qPrintable(sent));
    }
    // closing the panel sends nothing either
    QTest::mouseClick(page.shareButton(), Qt::LeftButton);
    QVERIFY(!page.isShareOpen());
    // Without a command name the count covers all requests, so the comparison after closing also
    // relies on the round trip itself not being counted.
    const int sent = m_service->requestCount();
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("card")));
    QCOMPARE(m_service->requestCount(), sent);
}

// Escape leaves the panel; one press on 分享 brings it back
void TestCompanyIntroduction::sharePanelLeftByEscapeOpensAgainAtOnce()
{
    VSetting().setValue("brand", "A,B");
    CompanyIntroduction page;
    page.show();
    page.setData(record({{"company_name", "A 公司"}}), "A");
    QTest::mouseClick(page.shareButton(), Qt::LeftButton);
    QVERIFY(page.sharePanel()->isVisible());
    // The key goes to the panel itself, so the page learns of the closing without its share button
    // being used.
    QTest::keyClick(page.sharePanel(), Qt::Key_Escape);
    QTRY_VERIFY(!page.sharePanel()->isVisible());
    // The page's own flag must follow the panel. Were it still set, the next press on the share
    // button would be taken as closing and a second press would be needed.
    QVERIFY(!page.isShareOpen());
    QTest::mouseClick(page.shareButton(), Qt::LeftButton);
    QVERIFY(page.isShareOpen());
    QVERIFY(page.sharePanel()->isVisible());
}

// Just "yes" counts as deleted; an empty answer is treated like a refusal.
void TestCompanyIntroduction::qrCodeGoesOnlyWhenDeleted_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

// The QR code leaves the page, and its record the page, only once the
// server deleted it; while the answer is on its way a second press sends
// nothing.
void TestCompanyIntroduction::qrCodeGoesOnlyWhenDeleted()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, deleted);
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service->onCommand("delete_micro", held);
    // The picture is put into the local cache under the path that belongs to its URL, so the page
    // has it at hand when the record is loaded and can show it at once.
    const QString qr = PhotoManager::cachePathForUrl("card/qr_delete.png");
    QDir().mkpath(QFileInfo(qr).absolutePath());
    QImage code(12, 12, QImage::Format_RGB32);
    code.fill(Qt::black);
    QVERIFY(code.save(qr, "PNG"));
    CompanyIntroduction page;
    page.show();
    // the black code fills its box; the placeholder is no black square
    const auto showsCode = [&page] {
        const QImage shown = page.microButton()->pixmap(Qt::ReturnByValue).toImage();
        return shown.size() == QSize(100, 100) && shown.pixelColor(50, 50) == QColor(Qt::black);
    };
    page.setData(record({{"company_name", "x"}}, {},
                        {QVariantMap{{"id", "77"}, {"type", 0}, {"file_url", "card/qr_delete.png"}}}),
                 "A");
    QVERIFY(showsCode());
    QTest::mouseClick(page.contactButton(), Qt::LeftButton);
    QVERIFY(page.deleteMicroButton()->isVisible());
    // Answers the confirmation with yes and records the question; its count later shows how often
    // the page asked.
    VomixTest::ConfirmAnswerer confirm(true);
    VomixTest::WarnAnswerer warn;
    QTest::mouseClick(page.deleteMicroButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->lastRequest("delete_micro").queryValue("brand"), QString("A"));
    // The answer is still held here, so the code must remain visible although the user has
    // confirmed.
    QVERIFY(showsCode());
    // Neither a request nor a second question may come from this press, which is why both counts
    // are compared with one.
    QTest::mouseClick(page.deleteMicroButton(), Qt::LeftButton);
    VNetwork::getInstance("card")->runCmd("&cmd=marker", true);
    QCOMPARE(m_service->requestCount("delete_micro"), 1);
    QCOMPARE(confirm.questions.size(), 1);

    // Waits until the page has handled the answer, so the state can be checked directly in the
    // lines after it.
    QVERIFY(m_service->releaseAndWaitHandled("delete_micro", VNetwork::getInstance("card")));
    QCOMPARE(warn.messages, deleted ? QStringList() : QStringList{"删除失败"});
    QCOMPARE(page.microId(), deleted ? QString() : QString("77"));
    QCOMPARE(page.deleteMicroButton()->isVisible(), !deleted);
    QCOMPARE(showsCode(), !deleted);
    QTRY_VERIFY(page.deleteMicroButton()->isEnabled());
}

// Loads a brand with its own colour and size first, so that the empty record has something to
// reset: text colour to black, size to 12 and texts to placeholders.
void TestCompanyIntroduction::emptyInformationShowsSamples()
{
    CompanyIntroduction page;
    page.setData(record({{"company_name", "x"}, {"color", "200,10,10"}, {"font", "20"}}), "A");
    page.setData(record({}), "B");
    // the samples are hints: the fields hold no text that a save could send
    QCOMPARE(page.nameEdit()->text(), QString());
    QCOMPARE(page.nameEdit()->placeholderText(), QString("某某家居有限公司"));
    QCOMPARE(page.profileEdit()->toPlainText(), QString());
    QVERIFY(!page.profileEdit()->placeholderText().isEmpty());
    QCOMPARE(page.phoneEdit()->placeholderText(), page.faxEdit()->placeholderText());
    QCOMPARE(page.textColor(), QColor(0, 0, 0));
    QCOMPARE(page.pointSize(), QString("12"));
    QCOMPARE(page.sizeBox()->value(), 12);
    // The style sheet is put together from the reset colour and size, so this catches a reset that
    // changes the values but does not reach the widget.
    QCOMPARE(page.profileEdit()->styleSheet(), QString("color: rgb(0,0,0);font: 12pt \"微软雅黑\";"));
    QCOMPARE(page.brandButton()->text(), QString("B"));
    // a brand with data after it: its empty fields show no sample
    page.setData(record({{"company_name", "y"}}), "A");
    QCOMPARE(page.nameEdit()->text(), QString("y"));
    QCOMPARE(page.faxEdit()->placeholderText(), QString());
    QCOMPARE(page.profileEdit()->placeholderText(), QString());
}

// A colour without exactly three parts is ignored and the earlier one stays, here 9,9,9. An empty
// font gives size 12 instead of the earlier value, so the two fields fall back differently.
void TestCompanyIntroduction::colourNeedsThreeParts_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QString>("size");
    QTest::newRow("three parts") << "1,2,3" << "14" << QColor(1, 2, 3) << "14";
    QTest::newRow("two parts") << "1,2" << "14" << QColor(9, 9, 9) << "14";
    QTest::newRow("four parts") << "1,2,3,4" << "" << QColor(9, 9, 9) << "12";
}

void TestCompanyIntroduction::colourNeedsThreeParts()
{
    QFETCH(QString, colour);
    QFETCH(QString, font);
    QFETCH(QColor, expected);
    QFETCH(QString, size);
    CompanyIntroduction page;
    // Sets a colour that is neither black nor the one under test, so that a kept colour can be
    // told from one that was reset.
    page.setData(record({{"company_name", "x"}, {"color", "9,9,9"}}), "A");
    page.setData(record({{"company_name", "y"}, {"color", colour}, {"font", font}}), "A");
    QCOMPARE(page.textColor(), expected);
    QCOMPARE(page.pointSize(), size);
}

// Loads one record with pictures of the four types and checks where each goes: type 2 to the top
// image, 1 to the certificate list, 0 to the QR code, while a type 3 video is not downloaded.
void TestCompanyIntroduction::pictureTypesFromTheRecord()
{
    // A relative file_url such as card/top1.png is requested below /api/, so the pictures have to
    // be registered under that path.
    m_service->onPath("/api/card/top1.png", FakeMakerService::text(VomixTest::encodedPicture(100, 50, Qt::red)));
    m_service->onPath("/api/card/top2.png", FakeMakerService::text(VomixTest::encodedPicture(90, 30, Qt::green)));
    m_service->onPath("/api/card/cert.png", FakeMakerService::text(VomixTest::encodedPicture(40, 40, Qt::blue)));
    m_service->onPath("/api/card/qr.png", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::black)));
    CompanyIntroduction page;
    page.setData(record({{"company_name", "x"}}, {},
                        {QVariantMap{{"id", "11"}, {"type", 2}, {"file_url", "card/top1.png"}},
                         QVariantMap{{"id", "12"}, {"type", 2}, {"file_url", "card/top2.png"}},
                         QVariantMap{{"id", "13"}, {"type", 1}, {"file_url", "card/cert.png"}},
                         QVariantMap{{"id", "14"}, {"type", 0}, {"file_url", "card/qr.png"}},
                         QVariantMap{{"id", "15"}, {"type", 3}, {"file_url", "card/video.mp4"}}}),
                 "A");
    // With two top pictures the two accessors differ: topPictureId() has the last one loaded, 12,
    // while the map by brand keeps the first, 11.
    QCOMPARE(page.topPictureId(), QString("12"));
    QCOMPARE(page.topPictureIds().value("A"), QString("11"));
    // The second picture is the one shown: 90 x 30 at a height of 300 becomes 900 wide.
    QCOMPARE(page.topImage()->sizeHint(), QSize(900, 300));
    QCOMPARE(page.microId(), QString("14"));
    // the square code grown to its 100 x 100 box
    QCOMPARE(page.microButton()->pixmap()->size(), QSize(100, 100));
    QCOMPARE(page.certificateList()->itemModel()->rowCount() >= 1, true);
    QStringList paths;
    for (const FakeMakerService::Request &request : m_service->requests())
        paths << request.path;
    QVERIFY(!paths.contains("/api/card/video.mp4"));

    // another brand later: the first id of A stays, B gets its own
    page.setData(record({{"company_name", "x"}}, {}, {QVariantMap{{"id", "21"}, {"type", 2}, {"file_url", "card/top1.png"}}}), "B");
    QCOMPARE(page.topPictureIds().value("A"), QString("11"));
    QCOMPARE(page.topPictureIds().value("B"), QString("21"));
}

// A code picture that is not square is shown whole in its square box, in
// its own shape.
void TestCompanyIntroduction::microPictureKeepsItsShape()
{
    m_service->onPath("/api/card/wideqr.png", FakeMakerService::text(VomixTest::encodedPicture(60, 30, Qt::red)));
    CompanyIntroduction page;
    page.setData(record({{"company_name", "x"}}, {},
                        {QVariantMap{{"id", "14"}, {"type", 0}, {"file_url", "card/wideqr.png"}}}),
                 "A");
    QCOMPARE(page.microId(), QString("14"));
    LabelButton *micro = page.microButton();
    const QImage shot = micro->grab().toImage();
    // Starts as a null rectangle and grows by each pure red pixel, ending as the bounding box of
    // what was drawn.
    QRect drawn;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::red))
                drawn |= QRect(x, y, 1, 1);
    QCOMPARE(drawn.width(), micro->width());
    // The source is 60 x 30, so the box should be twice as wide as high, for example 100 x 50. The
    // tolerance leaves room for edge pixels that are not pure red and so are not counted.
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() - 2.0) < 0.1,
             qPrintable(QString("drawn %1x%2").arg(drawn.width()).arg(drawn.height())));
}

// A wide top picture never makes the page wider than its scroll area: it
// shrinks with its shape kept, and grows back to 300 high when there is room.
void TestCompanyIntroduction::topPictureShrinksToTheRoomItHas()
{
    m_service->onPath("/api/card/wide.png", FakeMakerService::text(VomixTest::encodedPicture(120, 20, Qt::red)));
    QScrollArea area;
    area.setWidgetResizable(true);
    // Created with new because the scroll area takes ownership in setWidget() and deletes the page
    // itself.
    auto *page = new CompanyIntroduction;
    area.setWidget(page);
    page->setData(record({{"company_name", "x"}}, {},
                         {QVariantMap{{"id", "11"}, {"type", 2}, {"file_url", "card/wide.png"}}}),
                  "A");
    // The wished size is 120 x 20 brought to a height of 300. It is wider than the area below, so
    // the layout has to shrink it.
    QCOMPARE(page->topImage()->sizeHint(), QSize(1800, 300));
    area.resize(1000, 700);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QTRY_VERIFY(page->topImage()->width() > 0);
    QTRY_VERIFY(page->width() <= area.viewport()->width());
    QVERIFY(!area.horizontalScrollBar()->isVisible());
    const QSize shown = page->topImage()->size();
    QVERIFY2(shown.width() < 1000, qPrintable(QString::number(shown.width())));
    // The shape is 6:1, and a difference of up to 6 allows for one pixel of rounding in the
    // height. A width of 970 gives 162 rows, 972 against 970, which passes.
    QVERIFY2(qAbs(shown.height() * 6 - shown.width()) <= 6,
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    // the replace button in its corner lies inside it
    const QRect button(page->replaceButton()->mapTo(page->topImage(), QPoint(0, 0)), page->replaceButton()->size());
    QVERIFY(page->topImage()->rect().contains(button));

    // There is now room for more than 1800, and the picture must stop at its wished size instead
    // of filling the width.
    area.resize(2200, 700);
    QTRY_COMPARE(page->topImage()->size(), QSize(1800, 300));
}

// Fills the page from the database alone. The tables are emptied first because they are shared by
// the tests of this run.
void TestCompanyIntroduction::localTablesFillThePage()
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    QVERIFY(query.exec("delete from company_information"));
    QVERIFY(query.exec("delete from company_information_other"));
    QVERIFY(query.exec("delete from company_photo"));
    // The id 7 links this row to the extra contact row, which refers to it through
    // company_info_id.
    QVERIFY(query.exec("insert into company_information (id, brand_name, company_name, telephone, company_profile, color, font) "
                       "values (7, '样品家居', '样品家居有限公司', '0571-1', '简介', '1,2,3', '15')"));
    QVERIFY(query.exec("insert into company_information_other (company_info_id, name, value) values (7, '传真二', '0571-2')"));
    // The file is placed where the cache would keep it and closed before loading, so the page can
    // read it without asking the service. The zero request count at the end depends on that.
    const QString cached = PhotoManager::cachePathForUrl("card/local_top.png");
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile file(cached);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(70, 35, Qt::red));
    file.close();
    QVERIFY(query.exec("insert into company_photo (id, type, brand_name, file_url) values (31, 2, '样品家居', 'card/local_top.png')"));
    // A video of the same brand; its id 32 must not replace the top picture's 31.
    QVERIFY(query.exec("insert into company_photo (id, type, brand_name, file_url) values (32, 3, '样品家居', 'card/v.mp4')"));

    CompanyIntroduction page;
    // "basic" is no brand in the table. The page loads the row that is there and takes its brand
    // from it, while the button shows the name that was passed in.
    page.loadLocalData("basic");
    QCOMPARE(page.brand(), QString("样品家居"));
    QCOMPARE(page.brandButton()->text(), QString("basic"));
    QCOMPARE(page.nameEdit()->text(), QString("样品家居有限公司"));
    QCOMPARE(page.profileEdit()->toPlainText(), QString("简介"));
    QCOMPARE(page.textColor(), QColor(1, 2, 3));
    QCOMPARE(page.pointSize(), QString("15"));
    QCOMPARE(page.otherRows().size(), 1);
    QCOMPARE(page.otherRows().first()->value(), QString("0571-2"));
    QCOMPARE(page.topPictureId(), QString("31"));
    QCOMPARE(page.topImage()->pixmap()->size(), QSize(70, 35));
    // The page has not been shown, so isVisible() would be false in either case; isHidden() tells
    // whether the button was hidden explicitly.
    QVERIFY(page.shareButton()->isHidden());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestCompanyIntroduction::localBrandWithQuote()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("delete from company_information"));
    QVERIFY(query.exec("delete from company_photo"));
    // The doubled quote is SQL for one quote inside a string, so the stored brand is O'Neil.
    QVERIFY(query.exec("insert into company_information (id, brand_name, company_name) values (8, 'O''Neil', 'Quote Co')"));
    QVERIFY(query.exec("insert into company_information (id, brand_name, company_name) values (9, 'other', 'Other Co')"));
    CompanyIntroduction page;
    // the name is a value, never part of the statement
    page.loadLocalData("O'Neil");
    QCOMPARE(page.nameEdit()->text(), QString("Quote Co"));
    // Pasted into a quoted statement, this text would add a second condition that matches the row
    // of brand "other". Bound as a value it matches no brand, so that company's name must not
    // appear.
    page.loadLocalData("x' or brand_name = 'other");
    QVERIFY(page.nameEdit()->text() != QString("Other Co"));
}

// The picture manager runs modally as a window of its own over the page's
// window; the colour chooser is a window of its own kept above it at its
// own size, and goes with the page or with that window, once.
void TestCompanyIntroduction::windowsOpenedHereBelongToThePageWindow_data()
{
    QTest::addColumn<bool>("windowGoes");
    QTest::newRow("window closed") << true;
    QTest::newRow("page closed") << false;
}

void TestCompanyIntroduction::windowsOpenedHereBelongToThePageWindow()
{
    QFETCH(bool, windowGoes);
    m_service->onCommand("tovra_get_company_intro_image", FakeMakerService::json("[]"));
    // Host and page are on the heap because the test itself decides which of them is deleted
    // first.
    auto *host = new QWidget;
    host->resize(1200, 800);
    auto *page = new CompanyIntroduction(host);
    host->show();
    page->setData(record({{"company_name", "x"}}), "A");

    bool managerShown = false;
    bool managerIsWindow = false;
    QWidget *managerOwner = nullptr;
    VomixTest::DialogAnswerer answerer;
    // The manager is modal, so manageCompanyIntroImage() returns after it has closed. This
    // callback runs while it is open, copies what is to be checked into locals and closes it; the
    // checks follow outside.
    answerer.answerNext([&](QWidget *w) {
        auto *manager = qobject_cast<VXCompanyIntroImageManager *>(w);
        // If another kind of window came up, managerShown stays false and the check after the call
        // fails.
        if (!manager)
            return;
        managerShown = true;
        managerIsWindow = manager->isWindow();
        managerOwner = manager->parentWidget();
        QTest::mouseClick(manager->closeButton(), Qt::LeftButton);
    });
    page->manageCompanyIntroImage();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(managerShown);
    QVERIFY(managerIsWindow);
    QCOMPARE(managerOwner, host);

    page->showColorDlg();
    // A QPointer turns null when the dialog is destroyed, so the test can see that it is gone
    // without touching freed memory.
    QPointer<ColorDlg> chooser = page->colorDialog();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->isWindow());
    QVERIFY(chooser->parentWidget());
    QCOMPARE(chooser->parentWidget()->window(), host);
    QCOMPARE(chooser->size(), QSize(600, 500));
    // In the "page closed" row the chooser must go with the page while the window stays; the wait
    // also accepts a deletion that is carried out later by the event loop.
    if (!windowGoes) {
        delete page;
        QTRY_VERIFY(chooser.isNull());
    }
    // In the "window closed" row this takes the page and the chooser along, and the pointer must
    // be null at once. In the other row both are gone already, so nothing may be deleted a second
    // time.
    delete host;
    QVERIFY(chooser.isNull());
}

// Supplies main() for this test class. The moc output is included after it because a class with
// Q_OBJECT that is defined in a .cpp file needs its generated code in the same translation unit.
VOMIX_TEST_MAIN(TestCompanyIntroduction)
#include "tst_companyintroduction.moc"
