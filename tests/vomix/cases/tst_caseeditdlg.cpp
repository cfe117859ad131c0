/*
 * Runs the case editor and its photo view against a fake service and a fake object store, from the
 * picked file to the uploaded picture. Photos enter through the add tile's file chooser, which the
 * tests answer themselves; the editor's confirm button sends the save requests, and after their
 * answers the shared UploadThread sends the pictures. Many tests hold a reply back, check the
 * state in between, then release it. Service, store and upload queue are shared by the tests, so
 * replies, requests and settings are reset before each one, and held replies are released and the
 * queue waited for after it.
 */
#include "testmain.h"

#include "button.h"
#include "caseeditdelegate.h"
#include "caseeditdlg.h"
#include "caseeditview.h"
#include "choosecitywidget.h"
#include "chooserlisting.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "photomanager.h"
#include "productsearchbox.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The case editor and its photo list: picked photos become one
// "save_case" record each, every answer lands on its own record, the
// queue runs the editor's own batch; an existing case is one "edit_case".
class TestCaseEditDlg : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, init() before each test and again for each data row, and
    // cleanup() after each of them.
    void initTestCase();
    void init();
    void cleanup();

    void refusedPhotoGetsNoTileNorPath();
    void cancelledPickPutsAddTileBack();
    void deleteSendsOnlyForServerPhotos();
    void deletedTileGoesOnlyOnYes_data();
    void deletedTileGoesOnlyOnYes();
    void addTileChooserListsThePictures();
    void loadOfAnEarlierCaseIsDropped();
    void threePhotosThreeRecords_data();
    void threePhotosThreeRecords();
    void otherBatchesLeaveEditorOpen();
    void retrySendsOnlyTheRefusedPhoto();
    void abandonedSaveLeavesNothingQueued_data();
    void abandonedSaveLeavesNothingQueued();
    void existingCaseSendsEditCase();
    void refusedEditKeepsRecord();

private:
    QString writePicture(const QString &name, int width, int height, const char *format) const;
    // Answers the next file dialog with `files` (none: cancel), then presses
    // the add-photo tile of `view`.
    static void pickThroughAddTile(CaseEditView *view, const QStringList &files);
    static QVariantMap dataOf(const FakeMakerService::Request &request);
    static int addTileRow(CaseEditView *view);
    // The picture address of each "upload_case" request so far.
    QStringList uploadedUrls() const;
    // Picks `files` into a fresh editor for new cases.
    void openNewEditor(CaseEditDlg &dlg, const QStringList &files);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    QString m_folder;
};

// A null format writes plain text under the given picture name, which makes a file no image reader
// can decode. Opening for writing empties an existing file, so tests sharing m_folder use names of
// their own.
QString TestCaseEditDlg::writePicture(const QString &name, int width, int height, const char *format) const
{
    const QString path = m_folder + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    if (format)
        file.write(VomixTest::encodedPicture(width, height, QColor(40, 120, 200), format));
    else
        file.write("not a picture");
    return path;
}

// A request carries its record as text in the form field "data"; the tests compare the parsed map,
// so the order of keys does not matter.
QVariantMap TestCaseEditDlg::dataOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return ::parse(request.formValue("data"), ok).toMap();
}

// Returns the row of the first add tile, or -1 when the view has none. Callers compare it with the
// expected place, which is after the photos.
int TestCaseEditDlg::addTileRow(CaseEditView *view)
{
    const QStandardItemModel *model = view->itemModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (CaseEditDelegate::isAddTile(model->index(row, 0)))
            return row;
    }
    return -1;
}

void TestCaseEditDlg::pickThroughAddTile(CaseEditView *view, const QStringList &files)
{
    VomixTest::DialogAnswerer answerer;
    // The answer is registered before the click, because the chooser opens and closes while the
    // click is handled. pending() at 0 right after the click shows that it did open.
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        if (files.isEmpty()) {
            // done() is protected in QFileDialog but public in QDialog, so the cast gives access;
            // the call is virtual and still runs the chooser's own version.
            static_cast<QDialog *>(chooser)->done(QDialog::Rejected);
            return;
        }
        // Qt's own chooser takes several names in one field when each is quoted, such as "one.png"
        // "three.jpg". The names are bare, so the folder is set first.
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        QStringList quoted;
        for (const QString &file : files)
            quoted << '"' + QFileInfo(file).fileName() + '"';
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    const int row = addTileRow(view);
    QVERIFY(row >= 0);
    const QRect rect = view->visualRect(view->itemModel()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(answerer.pending(), 0);
}

QStringList TestCaseEditDlg::uploadedUrls() const
{
    QStringList urls;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        // An exact match, so requests of "upload_case_photo" are left out.
        if (request.command() == "upload_case")
            urls << request.queryValue("url");
    }
    return urls;
}

void TestCaseEditDlg::openNewEditor(CaseEditDlg &dlg, const QStringList &files)
{
    // reset() comes first, so a second call on the same dialog, as
    // abandonedSaveLeavesNothingQueued() makes, starts from an empty editor even with a save still
    // out.
    dlg.reset();
    dlg.setIsNew(true);
    dlg.setFid("0");
    dlg.showAddTile();
    dlg.show();
    pickThroughAddTile(dlg.view(), files);
}

void TestCaseEditDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting setting;
    setting.setValue("session_id", "sess-edit");
    setting.setValue("folder_name", "acme");
    // Picture host and endpoint both lead to the fake store, so its keys show what was uploaded.
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    VDataBase::getInstance()->setName("caseeditdlg");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    QDir().mkpath(m_folder);
}

// Sets plain "yes" replies for uploads and photo deletes; a test that needs a different answer
// sets its own afterwards. "save_case" and "edit_case" get none here, so each test that sends them
// provides one. The settings are put back because threePhotosThreeRecords() changes them.
void TestCaseEditDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("upload_case", FakeMakerService::yes());
    m_service->onCommand("upload_case_photo", FakeMakerService::yes());
    m_service->onCommand("delete_case_photo", FakeMakerService::yes());
    VSetting setting;
    setting.setValue("user_type", 0);
    setting.setValue("nickname", "样板厂");
    setting.setValue("client_id", "0");
}

void TestCaseEditDlg::cleanup()
{
    // Held replies go out first, so that whatever waits for them can finish; the wait then keeps a
    // late upload from being counted in the next test.
    m_service->releaseAll();
    UploadThread::getInstance()->wait();
}

void TestCaseEditDlg::refusedPhotoGetsNoTileNorPath()
{
    VomixTest::ConfirmAnswerer refusals;
    const QStringList files{ writePicture("one.png", 60, 40, "PNG"), writePicture("broken.png", 0, 0, nullptr),
                             writePicture("three.jpg", 40, 60, "JPG") };
    CaseEditView view;
    view.resize(700, 300);
    view.show();
    view.addAddTile();
    pickThroughAddTile(&view, files);
    // One question for the one unreadable file. The three rows are two photos and the add tile,
    // which stays last at row 2.
    QCOMPARE(refusals.questions.size(), 1);
    QCOMPARE(view.itemModel()->rowCount(), 3);
    QCOMPARE(addTileRow(&view), 2);
    // Role UserRole + 2 holds a picked photo's local path. files.at(2) in row 1 shows that the
    // refused file leaves no gap.
    QCOMPARE(view.itemModel()->index(0, 0).data(Qt::UserRole + 2).toString(), files.at(0));
    QCOMPARE(view.itemModel()->index(1, 0).data(Qt::UserRole + 2).toString(), files.at(2));
    // the refused file would stop every later save of the editor
    QCOMPARE(view.photoPaths(), (QStringList{ files.at(0), files.at(2) }));
}

void TestCaseEditDlg::cancelledPickPutsAddTileBack()
{
    const QString file = writePicture("kept.png", 60, 40, "PNG");
    CaseEditView view;
    view.resize(700, 300);
    view.show();
    view.addAddTile();
    pickThroughAddTile(&view, { file });
    QCOMPARE(view.itemModel()->rowCount(), 2);
    // The empty list makes the chooser answer with a cancel. The count must stay at 2, photo and
    // add tile, with the tile still last.
    pickThroughAddTile(&view, {});
    QCOMPARE(view.itemModel()->rowCount(), 2);
    QCOMPARE(addTileRow(&view), 1);
    QCOMPARE(view.photoPaths(), QStringList{ file });
}

void TestCaseEditDlg::deleteSendsOnlyForServerPhotos()
{
    m_service->onCommand("load_case_photo",
                         FakeMakerService::json(R"([{"id":"71","thumb_url":"''","file_url":"a/71.jpg"},)"
                                                R"({"id":"72","thumb_url":"''","file_url":"a/72.jpg"}])"));
    const QString file = writePicture("picked.png", 60, 40, "PNG");
    CaseEditView view;
    view.resize(700, 300);
    view.show();
    view.loadCase({ { "id", "9" }, { "thumb_url", "''" } });
    // the case's own picture, two photos and the add tile
    QTRY_COMPARE(view.itemModel()->rowCount(), 4);
    QCOMPARE(dataOf(m_service->lastRequest("load_case_photo")), (QVariantMap{ { "id", "9" } }));
    pickThroughAddTile(&view, { file });
    QCOMPARE(view.itemModel()->rowCount(), 5);
    QCOMPARE(view.photoPaths(), QStringList{ file });

    // deleting goes through the tile's own "删除" button
    auto deleteRow = [&view](int row) {
        const QRect rect = view.visualRect(view.itemModel()->index(row, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
        Button *button = nullptr;
        // The button appears after the tile is clicked, so the test polls until it is there and
        // visible. A press without release is enough to delete.
        QTRY_VERIFY((button = view.viewport()->findChild<Button *>("deleteButton")) && button->isVisible());
        QTest::mousePress(button, Qt::LeftButton);
    };
    // Rows are 0 the case's picture, 1 photo 71, 2 photo 72, 3 the picked file, 4 the add tile.
    // Deleting from below leaves row 2 in place for the next step.
    deleteRow(3); // the picked photo
    QTRY_COMPARE(view.itemModel()->rowCount(), 4);
    QVERIFY(view.photoPaths().isEmpty());
    deleteRow(2); // photo 72 of the server
    QTRY_COMPARE(view.itemModel()->rowCount(), 3);
    // Two requests, the load and one delete, show that removing the picked photo stayed local.
    QVERIFY(m_service->waitForRequests(2));
    QCOMPARE(m_service->requestCount("delete_case_photo"), 1);
    QCOMPARE(dataOf(m_service->lastRequest("delete_case_photo")), (QVariantMap{ { "id", "72" } }));
    QCOMPARE(view.itemModel()->index(1, 0).data(Qt::UserRole + 1).toString(), QString("71"));
}

void TestCaseEditDlg::deletedTileGoesOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("left"); // photo ids of the tiles after the answer
    QTest::addColumn<QStringList>("warnings");
    // Both rows delete photo 72. With "no" the tile stays and the service's answer is put after
    // the warning text.
    QTest::newRow("yes") << QByteArray("yes") << QStringList{ "71" } << QStringList();
    QTest::newRow("no") << QByteArray("no") << QStringList{ "71", "72" } << QStringList{ "删除失败:no" };
}

// The server photo's tile stays while its delete is out, a second press
// sends nothing, and only a "yes" takes it off the list.
void TestCaseEditDlg::deletedTileGoesOnlyOnYes()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, left);
    QFETCH(QStringList, warnings);
    VomixTest::WarnAnswerer warned;
    m_service->onCommand("load_case_photo",
                         FakeMakerService::json(R"([{"id":"71","thumb_url":"''","file_url":"a/71.jpg"},)"
                                                R"({"id":"72","thumb_url":"''","file_url":"a/72.jpg"}])"));
    // Holding the reply keeps the delete open, so the state between request and answer can be
    // checked; this reply replaces the one from init().
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service->onCommand("delete_case_photo", held);
    CaseEditView view;
    view.resize(700, 300);
    view.show();
    view.loadCase({ { "id", "9" }, { "thumb_url", "''" } });
    QTRY_COMPARE(view.itemModel()->rowCount(), 4);
    const auto photoIds = [&view] {
        QStringList ids;
        // Starts at row 1 to leave out the case's own picture in row 0.
        for (int row = 1; row < view.itemModel()->rowCount(); ++row) {
            const QModelIndex index = view.itemModel()->index(row, 0);
            if (!CaseEditDelegate::isAddTile(index))
                ids << index.data(Qt::UserRole + 1).toString();
        }
        return ids;
    };
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.itemModel()->index(2, 0)).center());
    Button *button = nullptr;
    QTRY_VERIFY((button = view.viewport()->findChild<Button *>("deleteButton")) && button->isVisible());
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(photoIds(), (QStringList{ "71", "72" }));
    // the list is off; and what the tile's 删除 asks for sends nothing either
    QVERIFY(!view.isEnabled());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.itemModel()->index(2, 0)).center());
    // Photo 72 is still selected, so doDelete() has a target, and it is the delete under way that
    // stops it, not an empty selection.
    QCOMPARE(view.selectionModel()->selectedIndexes().value(0).data(Qt::UserRole + 1).toString(), QString("72"));
    view.doDelete();
    // A second delete request would be sent before this round trip and so be counted by the time
    // it is back. Without it the count could be read too early.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("case")));
    QCOMPARE(m_service->requestCount("delete_case_photo"), 1);
    QCOMPARE(dataOf(m_service->lastRequest("delete_case_photo")), (QVariantMap{ { "id", "72" } }));
    QCOMPARE(photoIds(), (QStringList{ "71", "72" }));

    m_service->releaseAll();
    QTRY_VERIFY(view.isEnabled());
    QTRY_COMPARE(photoIds(), left);
    QTRY_COMPARE(warned.messages, warnings);
    QCOMPARE(addTileRow(&view), view.itemModel()->rowCount() - 1);
    QCOMPARE(m_service->requestCount("delete_case_photo"), 1);
}

// The add tile's chooser lists the folder's pictures of each kind it takes.
void TestCaseEditDlg::addTileChooserListsThePictures()
{
    const QString folder = m_folder + "/listing";
    QDir().mkpath(folder);
    // The files hold just "x", so they are listed by their names and not by content. "d.txt" is
    // there to be filtered out.
    for (const char *name : { "a.jpg", "b.bmp", "c.png", "d.txt" }) {
        QFile file(folder + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    CaseEditView view;
    view.resize(700, 300);
    view.show();
    view.addAddTile();
    QString filter;
    QStringList listed;
    const QStringList pictures{ "a.jpg", "b.bmp", "c.png" };
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        VomixTest::noteListingAndCancel(dialog, folder, pictures, &filter, &listed);
    });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.itemModel()->index(0, 0)).center());
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(listed, pictures);
    QCOMPARE(filter, QString("格式 (*.jpg *.bmp *.png)"));
    // The cancel leaves the view as it was, with the add tile alone in row 0.
    QCOMPARE(addTileRow(&view), 0);
}

void TestCaseEditDlg::loadOfAnEarlierCaseIsDropped()
{
    FakeMakerService::Reply held = FakeMakerService::json(R"([{"id":"81","thumb_url":"''","file_url":"a/81.jpg"}])");
    held.held = true;
    m_service->onCommand("load_case_photo", held);
    CaseEditView view;
    view.show();
    view.loadCase({ { "id", "8" }, { "thumb_url", "''" } });
    QVERIFY(m_service->waitForHeld(1));
    // the editor is reset for a new case while the answer is on its way
    view.clear();
    view.addAddTile();
    m_service->releaseAll();
    bool marker = false;
    // Once no request is open, the marker is queued behind the events already posted, so a late
    // answer has had its turn before the rows are counted. Photo 81 would make them 2.
    QTRY_COMPARE(m_service->openRequests(), 0);
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(view.itemModel()->rowCount(), 1);
    QCOMPARE(addTileRow(&view), 0);
}

void TestCaseEditDlg::threePhotosThreeRecords_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("clientName");
    // Factory and dealer run with the same client settings, 57 and 城东门店; the factory's record must
    // still carry "0" and no name.
    QTest::newRow("factory") << 0 << "0" << "";
    QTest::newRow("dealer") << 1 << "57" << "城东门店";
}

void TestCaseEditDlg::threePhotosThreeRecords()
{
    QFETCH(int, userType);
    QFETCH(QString, clientId);
    QFETCH(QString, clientName);
    VSetting setting;
    setting.setValue("user_type", userType);
    setting.setValue("client_id", "57");
    setting.setValue("nickname", "城东门店");
    const QString tag = QTest::currentDataTag();
    const QStringList files{ writePicture(tag + "wide.png", 1200, 600, "PNG"),
                             writePicture(tag + "tall.jpg", 600, 940, "JPG"),
                             writePicture(tag + "small.png", 200, 100, "PNG") };
    // ids by photo, so a swapped answer shows
    QMap<QString, QString> idByUrl;
    int next = 500;
    // Each "save_case" gets the next id, from 500 on, in order of arrival. Returning false leaves
    // the other commands to the replies set in init().
    m_service->onRequest([&idByUrl, &next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "save_case")
            return false;
        const QString url = dataOf(request).value("file_url").toString();
        idByUrl.insert(url, QString::number(next++));
        reply = FakeMakerService::text(idByUrl.value(url).toUtf8());
        reply.held = true;
        return true;
    });

    // The store is not emptied between tests or data rows, so uploads are counted as a difference
    // from this number.
    const int stored = m_store->keys().size();
    CaseEditDlg dlg;
    QSignalSpy added(&dlg, &CaseEditDlg::caseAdded);
    dlg.reset();
    dlg.setIsNew(true);
    dlg.setFid("0");
    dlg.showAddTile();
    dlg.show();
    pickThroughAddTile(dlg.view(), files);
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(3));
    QVERIFY(!dlg.confirmButton()->isEnabled());
    const QList<FakeMakerService::Request> saves = m_service->heldRequests();
    QStringList urls;
    for (const FakeMakerService::Request &request : saves) {
        const QVariantMap record = dataOf(request);
        QCOMPARE(record.value("cid").toInt(), 0);
        QCOMPARE(record.value("view_times").toInt(), 0);
        QCOMPARE(record.value("hide").toInt(), 1);
        QCOMPARE(record.value("fid").toString(), QString("0"));
        QCOMPARE(record.value("clientId").toString(), clientId);
        QCOMPARE(record.value("clientName").toString(), clientName);
        const QString url = record.value("file_url").toString();
        QCOMPARE(record.value("thumb_url").toString(), url + PublicFunc::getInstance()->pictureSizeSuffix(url));
        urls << url;
    }
    QCOMPARE(QSet<QString>(urls.begin(), urls.end()).size(), 3);
    // the cache shows the photos at once, thumbnails within 300 x 235
    const QList<QSize> thumbs{ QSize(300, 150), QSize(150, 235), QSize(200, 100) };
    for (int i = 0; i < 3; ++i) {
        const QString url = dlg.results().at(i).toMap().value("file_url").toString();
        const QString thumb =
                PhotoManager::cachePathForSizedUrl(url, PublicFunc::getInstance()->pictureSizeSuffix(url));
        QCOMPARE(QImage(thumb).size(), thumbs.at(i));
    }
    // nothing reaches the store before the answers are in
    QCOMPARE(m_store->keys().size(), stored);

    // answers go back in an order other than the photos': the last photo's first
    const QList<int> order{ 2, 0, 1 };
    for (int step = 0; step < order.size(); ++step) {
        const QString url = dlg.results().at(order.at(step)).toMap().value("file_url").toString();
        const QList<FakeMakerService::Request> held = m_service->heldRequests();
        int position = -1;
        // Positions in the held list change with each release, so the request is looked up by its
        // picture address, which results() gives in photo order.
        for (int i = 0; i < held.size(); ++i) {
            if (dataOf(held.at(i)).value("file_url").toString() == url)
                position = i;
        }
        QVERIFY(m_service->releaseAt(position));
        // Held replies left are 2, 1 and 0 after steps 0, 1 and 2.
        QTRY_COMPARE(m_service->heldCount(), 2 - step);
        // the editor has taken this answer before the next is released
        const auto answered = [&dlg] {
            int count = 0;
            for (const QVariant &record : dlg.results())
                count += record.toMap().contains("id");
            return count;
        };
        QTRY_COMPARE(answered(), step + 1);
        // Checked after the first two answers; after the third the upload may already have begun,
        // so a count here would depend on timing.
        if (step < 2)
            QCOMPARE(m_store->keys().size(), stored); // the queue waits for the last answer
    }
    // The uploads have to finish before caseAdded comes, hence the longer limit of 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 30000);
    QCOMPARE(m_store->keys().size(), stored + 3);
    QCOMPARE(m_service->requestCount("upload_case"), 3);
    QVERIFY(dlg.isHidden());
    const QVariantList results = added.at(0).at(0).toList();
    QCOMPARE(results.size(), 3);
    for (const QVariant &entry : results) {
        const QVariantMap record = entry.toMap();
        QCOMPARE(record.value("id").toString(), idByUrl.value(record.value("file_url").toString()));
    }
    QVERIFY(dlg.confirmButton()->isEnabled());
}

void TestCaseEditDlg::otherBatchesLeaveEditorOpen()
{
    FakeMakerService::Reply held = FakeMakerService::text("610");
    held.held = true;
    m_service->onCommand("save_case", held);
    CaseEditDlg dlg;
    QSignalSpy added(&dlg, &CaseEditDlg::caseAdded);
    dlg.reset();
    dlg.setIsNew(true);
    dlg.showAddTile();
    dlg.show();
    pickThroughAddTile(dlg.view(), { writePicture("mine.png", 50, 50, "PNG") });
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // another screen's run of the queue ends meanwhile
    UploadThread *queue = UploadThread::getInstance();
    // The signals are emitted on the shared queue itself. The batch named here is not the
    // editor's, and sUploadOver carries no name, so the editor must not take either as its own
    // end.
    emit queue->sBatchOver("another-screen", { "x/o.png" }, {});
    emit queue->sUploadOver();
    bool marker = false;
    // A queued call runs after deliveries already posted, which gives a queued connection of the
    // editor time to act before the checks.
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(added.count(), 0);
    QVERIFY(dlg.isVisible());
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 30000);
    QVERIFY(dlg.isHidden());
    QCOMPARE(added.at(0).at(0).toList().at(0).toMap().value("id").toString(), QString("610"));
}

// Three photos, the service refuses the second (a ".jpg") once: nothing is
// queued before the answers, the two saved photos go up, the refused one
// never; 确定 again saves only that photo, under its first address.
void TestCaseEditDlg::retrySendsOnlyTheRefusedPhoto()
{
    VomixTest::WarnAnswerer warnings;
    const QStringList files{ writePicture("retry-a.png", 80, 60, "PNG"), writePicture("retry-b.jpg", 60, 80, "JPG"),
                             writePicture("retry-c.png", 70, 70, "PNG") };
    QMap<QString, QString> idByUrl;
    QMap<QString, int> asked;
    int next = 700;
    m_service->onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "save_case")
            return false;
        const QString url = dataOf(request).value("file_url").toString();
        // For a .jpg address the counter starts at 0 and becomes 1 on the first request, which is
        // refused; the second makes it 2 and gets an id. A .png skips the counter and gets its id
        // at once.
        if (url.endsWith(".jpg") && ++asked[url] == 1) {
            reply = FakeMakerService::text("no");
        } else {
            idByUrl.insert(url, QString::number(next++));
            reply = FakeMakerService::text(idByUrl.value(url).toUtf8());
        }
        reply.held = true;
        return true;
    });
    UploadThread *queue = UploadThread::getInstance();
    // Later checks expect 0 tasks, so the shared queue must be empty at the start.
    QCOMPARE(queue->taskCount(), 0);
    CaseEditDlg dlg;
    QSignalSpy added(&dlg, &CaseEditDlg::caseAdded);
    openNewEditor(dlg, files);
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(3));
    QCOMPARE(queue->taskCount(), 0);
    // Pressed again with three answers out: after a round trip the count must still be 3.
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("case")));
    QCOMPARE(m_service->requestCount("save_case"), 3);
    // The address is noted before the answers, to compare with the one the retry sends.
    const QString refused = dlg.results().at(1).toMap().value("file_url").toString();
    QVERIFY(refused.endsWith(".jpg"));

    m_service->releaseAll();
    QTRY_COMPARE(warnings.messages, QStringList{ "信息添加失败:no" });
    QTRY_VERIFY(dlg.confirmButton()->isEnabled());
    // Of three photos two were saved, so two uploads are expected, and the editor stays open with
    // no caseAdded.
    QTRY_COMPARE_WITH_TIMEOUT(uploadedUrls().size(), 2, 30000);
    QTRY_COMPARE(queue->taskCount(), 0);
    QVERIFY(!uploadedUrls().contains(refused));
    QCOMPARE(added.count(), 0);
    QVERIFY(dlg.isVisible());

    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // Three first requests and one repeat make 4; the two saved photos are not sent again.
    QCOMPARE(m_service->requestCount("save_case"), 4);
    QCOMPARE(dataOf(m_service->heldRequests().first()).value("file_url").toString(), refused);
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(added.count(), 1, 30000);
    QVERIFY(dlg.isHidden());
    QCOMPARE(queue->taskCount(), 0);
    // idByUrl holds accepted addresses, the retried one included by now. Both lists are sorted, as
    // the order of uploads is not under test.
    QStringList urls = uploadedUrls();
    urls.sort();
    QStringList expected = idByUrl.keys();
    expected.sort();
    QCOMPARE(urls, expected);
    const QVariantList results = added.at(0).at(0).toList();
    QCOMPARE(results.size(), 3);
    for (const QVariant &entry : results) {
        const QVariantMap record = entry.toMap();
        QCOMPARE(record.value("id").toString(), idByUrl.value(record.value("file_url").toString()));
    }
    QCOMPARE(warnings.messages.size(), 1);
}

void TestCaseEditDlg::abandonedSaveLeavesNothingQueued_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("uploads");
    // A refused case leaves 0 uploads; a saved one, with id 610, still gets its picture.
    QTest::newRow("refused") << QByteArray("no") << 0;
    QTest::newRow("saved") << QByteArray("610") << 1;
}

// The editor is opened anew while a photo's "save_case" is out: the answer
// uploads the photo only if the service saved its case, and changes nothing
// in the editing under way.
void TestCaseEditDlg::abandonedSaveLeavesNothingQueued()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, uploads);
    VomixTest::WarnAnswerer warnings;
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service->onCommand("save_case", held);
    UploadThread *queue = UploadThread::getInstance();
    CaseEditDlg dlg;
    QSignalSpy added(&dlg, &CaseEditDlg::caseAdded);
    openNewEditor(dlg, { writePicture("left.png", 50, 50, "PNG") });
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    const QString url = dataOf(m_service->heldRequests().first()).value("file_url").toString();
    // The second opening takes place while the first reply is held, and picks a different photo,
    // so that anything of the old save in the new editing shows.
    openNewEditor(dlg, { writePicture("next.png", 40, 40, "PNG") });
    QCOMPARE(queue->taskCount(), 0);

    m_service->releaseAll();
    QTRY_VERIFY(dlg.confirmButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(uploadedUrls().size(), uploads, 30000);
    QTRY_COMPARE(queue->taskCount(), 0);
    // With 0 uploads expected, the wait for them is met at once; the round trip gives a stray
    // request time to arrive before the final compare.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("case")));
    QCOMPARE(uploadedUrls(), uploads ? QStringList{ url } : QStringList());
    QCOMPARE(added.count(), 0);
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.results().isEmpty());
    // The one path is that of next.png; results stay empty as this editing has not been confirmed.
    QCOMPARE(dlg.view()->photoPaths().size(), 1);
}

void TestCaseEditDlg::existingCaseSendsEditCase()
{
    m_service->onCommand("load_case_photo", FakeMakerService::json("[]"));
    FakeMakerService::Reply yes = FakeMakerService::yes();
    yes.held = true;
    m_service->onCommand("edit_case", yes);
    const QString extra = writePicture("extra.png", 80, 60, "PNG");
    CaseEditDlg dlg;
    QSignalSpy updated(&dlg, &CaseEditDlg::sUpdateData);
    QSignalSpy created(&dlg, &CaseEditDlg::sNewData);
    // City and address are "all" in this record; the address field must show that as empty, not as
    // text.
    const QVariantMap existing{ { "id", "33" }, { "city", "all" }, { "address", "all" }, { "pid", "0" },
                                { "hide", 0 }, { "thumb_url", "''" } };
    dlg.reset();
    dlg.setIsNew(false);
    dlg.setFid("0");
    dlg.setData(existing);
    dlg.show();
    // The photo list from the service is empty, so the case's own picture is row 0 and the add
    // tile row 1.
    QTRY_COMPARE(addTileRow(dlg.view()), 1);
    QVERIFY(dlg.cityChooser()->addressText().isEmpty());
    pickThroughAddTile(dlg.view(), { extra });
    dlg.cityChooser()->setDetailText("翠苑小区");
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // a second press while the answer is out sends nothing
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    const QVariantMap request = dataOf(m_service->heldRequests().first());
    QCOMPARE(request.value("id").toString(), QString("33"));
    QCOMPARE(request.value("hide").toString(), QString("0"));
    QCOMPARE(request.value("address").toString(), QString("翠苑小区"));
    QCOMPARE(m_service->requestCount("save_case"), 0);
    m_service->releaseAll();
    // sUpdateData carries the edited record; sNewData and "save_case" stay unused for an existing
    // case.
    QTRY_COMPARE(updated.count(), 1);
    QCOMPARE(m_service->requestCount("edit_case"), 1);
    const QVariantMap record = updated.at(0).at(0).toMap();
    QCOMPARE(record.value("id").toString(), QString("33"));
    QCOMPARE(record.value("address").toString(), QString("翠苑小区"));
    QCOMPARE(created.count(), 0);
    QVERIFY(dlg.isHidden());
    // the further photo goes up as a photo of case 33
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount("upload_case_photo"), 1, 30000);
    QCOMPARE(m_service->lastRequest("upload_case_photo").queryValue("cid"), QString("33"));
}

void TestCaseEditDlg::refusedEditKeepsRecord()
{
    VomixTest::WarnAnswerer warnings;
    m_service->onCommand("load_case_photo", FakeMakerService::json("[]"));
    m_service->onCommand("edit_case", FakeMakerService::text("no"));
    CaseEditDlg dlg;
    QSignalSpy updated(&dlg, &CaseEditDlg::sUpdateData);
    dlg.reset();
    dlg.setIsNew(false);
    dlg.setData({ { "id", "34" }, { "city", "all" }, { "address", "all" }, { "hide", 1 } });
    dlg.show();
    QTest::mouseClick(dlg.confirmButton(), Qt::LeftButton);
    // The warning is waited for first, since a count of 0 means little before the answer is in.
    QTRY_COMPARE(warnings.messages, QStringList{ "信息更改失败:no" });
    QCOMPARE(updated.count(), 0);
}

VOMIX_TEST_MAIN(TestCaseEditDlg)
#include "tst_caseeditdlg.moc"
