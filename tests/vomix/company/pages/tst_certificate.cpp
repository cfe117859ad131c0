/*
 * Drives a certificate list through real mouse clicks, context menus and dialogs, with a fake
 * command service and a fake object store standing in for the servers. Both fakes and the folder
 * for picked files are set up once and shared; canned replies and the request log are cleared
 * before each test, and held replies and uploads are drained after it. A typical test builds a
 * list, shows it, waits for exposure so that item positions are real, acts on it, then compares
 * the ids in the model with the requests the service logged. The add item counts as a row with id
 * -1, so it shows up in those id lists too.
 */
#include "testmain.h"

#include "button.h"
#include "certificate.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "publicfunc.h"
#include "showfullview.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The certificate list: adding JPEG files (one id, thumbnail, item and
// upload each), deleting, and the full view with its arrows.
class TestCertificate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void twoFilesTwoCertificates();
    // Qt Test pairs a function with its table by the _data suffix, so the two names must change
    // together.
    void refusedIdSkipsTheFile_data();
    void refusedIdSkipsTheFile();
    void cancelledDialogKeepsAddItemLast();
    void doubleClickShowsTheFullView();
    void deleteWaitsForYes_data();
    void deleteWaitsForYes();
    void noMenuOutsideEditMode();
    void clickDuringTheWaitDoesNothing();
    void tilesShowTheirPictures();

private:
    QString writeJpeg(const QString &name, int width, int height, const QColor &colour) const;
    static void pickThroughAddItem(Certificate &list, const QStringList &files);
    static QStringList ids(const Certificate &list);
    QList<FakeMakerService::Request> requests(const QString &command) const;
    // A certificate whose picture is in the cache.
    void addCached(Certificate &list, int id, const QString &url);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Where writeJpeg() puts its files, and the folder the list is expected to remember after a
    // pick.
    QString m_folder;
};

// Runs once, before any list exists. Picture host and upload endpoint both point at the same fake
// store, and all three network instances at the one fake service, told apart by path: the insert
// check later relies on "/card/index.php".
void TestCertificate::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting setting;
    setting.setValue("session_id", "sess-cert");
    setting.setValue("folder_name", "acme");
    setting.setValue("oss_picture_host", m_store->baseUrl());
    setting.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    VNetwork::setCommandTimeout(5000);
    Fendal::VDataBase::getInstance()->setName("certificate");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    m_folder = Fendal::VPaths::dataDir() + "/picked";
    QDir().mkpath(m_folder);
}

// Tests count requests from zero, so the log must be empty for each test and each data row. The
// "yes" for update_image is the common reply: it follows every finished upload, and tests that add
// files would otherwise each have to set it.
void TestCertificate::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("update_image", FakeMakerService::yes());
}

// Held replies are let go before the wait, so that nothing still depends on one while the uploads
// finish. Without the wait, a late update_image could be counted in the next test.
void TestCertificate::cleanup()
{
    m_service->releaseAll();
    UploadThread::getInstance()->wait();
}

// Writes a one-colour JPEG and returns its path. An older file of that name is overwritten, and
// the data is complete for the caller because the QFile closes when it goes out of scope.
QString TestCertificate::writeJpeg(const QString &name, int width, int height, const QColor &colour) const
{
    const QString path = m_folder + '/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(VomixTest::encodedPicture(width, height, colour, "JPG"));
    return path;
}

// Clicks the add item and answers the file dialog; an empty list of files cancels it. The list
// must be shown and editable, since the last row has to be the add item. The answer is queued
// before the click because the dialog opens inside the click. A failed check leaves only this
// function, not the test that called it.
void TestCertificate::pickThroughAddItem(Certificate &list, const QStringList &files)
{
    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        if (files.isEmpty()) {
            // QFileDialog narrows done() to protected; through the QDialog base it is still
            // public.
            static_cast<QDialog *>(chooser)->done(QDialog::Rejected);
            return;
        }
        // Only bare names are typed below, and they are resolved against this directory, so all
        // files must lie in the folder of the first.
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        QStringList quoted;
        for (const QString &file : files)
            quoted << '"' + QFileInfo(file).fileName() + '"';
        // The name field takes several files only when each is quoted, as in "a.jpg" "b.jpg".
        // "fileNameEdit" is the object name in Qt's own dialog; a native one has no such child.
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    QStandardItemModel *model = list.itemModel();
    const QModelIndex add = model->index(model->rowCount() - 1, 0);
    QCOMPARE(add.data(Certificate::IdRole).toInt(), -1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(add).center());
    // Nothing pending means the click really did open a dialog.
    QCOMPARE(answerer.pending(), 0);
}

// Picks out one command and keeps the order of arrival, so the results can be compared by
// position.
QList<FakeMakerService::Request> TestCertificate::requests(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

// Ids in row order, as text; the add item appears as "-1", so its presence and place are checked
// along with the certificates.
QStringList TestCertificate::ids(const Certificate &list)
{
    QStringList found;
    for (int row = 0; row < list.itemModel()->rowCount(); ++row)
        found << list.itemModel()->index(row, 0).data(Certificate::IdRole).toString();
    return found;
}

// The picture must be written and closed before QPixmap loads it from the same path. The red part
// is id % 256, so pictures of ids below 256 differ: id 120 gives (120, 90, 30), which
// tilesShowTheirPictures() looks for on screen. PNG keeps that colour exact.
void TestCertificate::addCached(Certificate &list, int id, const QString &url)
{
    const QString cache = PhotoManager::cachePathForUrl(url);
    QDir().mkpath(QFileInfo(cache).absolutePath());
    QFile file(cache);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(80, 60, QColor(id % 256, 90, 30), "PNG"));
    file.close();
    list.addItem(id, QPixmap(cache), url);
}

// Follows two files from the dialog to the last notice. Ids, thumbnails and model rows are checked
// as soon as the pick returns; uploads run on, so their results are waited for.
void TestCertificate::twoFilesTwoCertificates()
{
    int next = 501;
    // Hands out 501, then 502. Returning false leaves other commands, such as update_image, to the
    // replies set in init().
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "insert_image")
            return false;
        reply = FakeMakerService::text(QByteArray::number(next++));
        return true;
    });
    const QStringList files { writeJpeg("营业执照.jpg", 700, 350, Qt::red), writeJpeg("质检报告.jpg", 200, 400, Qt::blue) };
    // The store is not emptied between tests, so only the growth in keys means anything.
    const int stored = m_store->keys().size();

    Certificate list;
    list.setBrand("样品家居");
    list.setEditable(true);
    list.resize(900, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    pickThroughAddItem(list, files);

    const QList<FakeMakerService::Request> inserts = requests("insert_image");
    QCOMPARE(inserts.size(), 2);
    for (const FakeMakerService::Request &insert : inserts) {
        QCOMPARE(insert.path, QString("/card/index.php"));
        QCOMPARE(insert.queryValue("type"), QString("1"));
        QCOMPARE(insert.queryValue("brand"), QString("样品家居"));
    }
    QCOMPARE(ids(list), QStringList({ "501", "502", "-1" }));
    // Position in this list equals the row, which later ties an upload notice back to its id and
    // name.
    QStringList keys;
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = list.itemModel()->index(row, 0);
        const QString key = index.data(Certificate::UrlRole).toString();
        keys << key;
        QVERIFY(key.contains("/acme/card_photo/"));
        // Two cache files are expected for each certificate: the thumbnail under the sized address
        // and the picture under the plain one.
        const QString thumb = PhotoManager::cachePathForSizedUrl(key, PublicFunc::getInstance()->pictureSizeSuffix(key));
        QCOMPARE(QImage(thumb).height(), 140);
        QCOMPARE(index.data(Certificate::PixmapRole).value<QPixmap>().height(), 140);
        QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(key)));
    }
    // Scaling keeps the proportions: 700x350 brought to a height of 140 is 280 wide.
    QCOMPARE(QImage(PhotoManager::cachePathForSizedUrl(keys.at(0), PublicFunc::getInstance()->pictureSizeSuffix(keys.at(0)))).width(), 280);

    // each upload reaches the store and is followed by its own notice
    QTRY_COMPARE_WITH_TIMEOUT(requests("update_image").size(), 2, 30000);
    QCOMPARE(m_store->keys().size(), stored + 2);
    const QStringList names { "营业执照", "质检报告" };
    // Notices are matched by address, not by order of arrival. One carrying keys[1] must have id
    // 501 + 1 = 502 and the second name, without its ".jpg".
    for (const FakeMakerService::Request &update : requests("update_image")) {
        const int at = keys.indexOf(update.queryValue("url"));
        QVERIFY(at >= 0);
        QCOMPARE(update.queryValue("id"), QString::number(501 + at));
        QCOMPARE(update.queryValue("name"), names.at(at));
    }
    QCOMPARE(QDir::fromNativeSeparators(VSetting().getLastPath()), m_folder);
}

// Four answers that are no usable id; toInt() turns each of them into 0.
void TestCertificate::refusedIdSkipsTheFile_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("no") << QByteArray("no");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a number") << QByteArray("error: db");
    QTest::newRow("zero") << QByteArray("0");
}

// The first insert gets the bad answer and the second gets 88. One refusal must give one warning,
// no row and no upload, while the next file still goes through.
void TestCertificate::refusedIdSkipsTheFile()
{
    QFETCH(QByteArray, answer);
    int call = 0;
    m_service->onRequest([&call, answer](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "insert_image")
            return false;
        reply = FakeMakerService::text(call++ == 0 ? answer : QByteArray("88"));
        return true;
    });
    const QStringList files { writeJpeg("a.jpg", 300, 200, Qt::green), writeJpeg("b.jpg", 300, 200, Qt::yellow) };
    Certificate list;
    list.setEditable(true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Has to exist before the pick, because the warning comes up while the files are being added.
    VomixTest::WarnAnswerer warnings;
    pickThroughAddItem(list, files);
    QCOMPARE(warnings.messages, QStringList { "保存出错" });
    QCOMPARE(ids(list), QStringList({ "88", "-1" }));
    QTRY_COMPARE_WITH_TIMEOUT(requests("update_image").size(), 1, 30000);
    QCOMPARE(m_service->lastRequest("update_image").queryValue("id"), QString("88"));
}

void TestCertificate::cancelledDialogKeepsAddItemLast()
{
    Certificate list;
    addCached(list, 7, "http://pic.example/acme/card_photo/7.png");
    list.setEditable(true);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    pickThroughAddItem(list, {});
    QCOMPARE(ids(list), QStringList({ "7", "-1" }));
    QCOMPARE(requests("insert_image").size(), 0);
    // Leaving edit mode takes the add item away, so the certificate is now the last row.
    list.setEditable(false);
    QCOMPARE(ids(list), QStringList({ "7" }));
    // a click on a certificate adds nothing
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.itemModel()->index(0, 0)).center());
    QCOMPARE(ids(list), QStringList({ "7" }));
}

void TestCertificate::doubleClickShowsTheFullView()
{
    Certificate list;
    addCached(list, 1, "http://pic.example/acme/card_photo/1.png");
    addCached(list, 2, "http://pic.example/acme/card_photo/2.png");
    list.resize(900, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // A double click by hand delivers a plain click first, so both are sent.
    const auto doubleClick = [&list](int row) {
        const QPoint at = list.visualRect(list.itemModel()->index(row, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(0);
    QVERIFY(list.fullView());
    QVERIFY(list.fullView()->isVisible());
    // a window of its own over the list's window
    QVERIFY(list.fullView()->isWindow());
    QVERIFY(list.fullView()->parentWidget());
    QCOMPARE(list.fullView()->parentWidget()->window(), &list);
    // These pointers are used again after the second double click, so the test depends on the list
    // keeping one view and its buttons.
    auto *pre = list.fullView()->findChild<Button *>("preButton");
    auto *next = list.fullView()->findChild<Button *>("nextButton");
    QVERIFY(pre->isHidden());
    QVERIFY(!next->isHidden());

    // The signal is emitted directly, in place of a click on the arrow. It moves from row 0 to row
    // 1, the last one, so the arrows swap.
    emit list.fullView()->sNextClick();
    QVERIFY(!pre->isHidden());
    QVERIFY(next->isHidden());

    // in edit mode the add item follows: the last certificate keeps its
    // next arrow, which shows nothing else
    list.setEditable(true);
    doubleClick(1);
    QVERIFY(!next->isHidden());
    // Row 2 is the add item, so there is nothing further to show. The view must stay the same
    // object, and the back arrow must stay, as it would not on row 0.
    ShowFullView *view = list.fullView();
    emit view->sNextClick();
    QCOMPARE(list.fullView(), view);
    QVERIFY(!pre->isHidden());
}

// Only the exact answer "yes" may remove the row; a refusal and an empty reply both leave the list
// as it was.
void TestCertificate::deleteWaitsForYes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("yes") << QByteArray("yes") << QStringList({ "11", "-1" });
    QTest::newRow("no") << QByteArray("no") << QStringList({ "11", "12", "-1" });
    QTest::newRow("empty") << QByteArray() << QStringList({ "11", "12", "-1" });
}

void TestCertificate::deleteWaitsForYes()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, left);
    m_service->onCommand("delete_card_photo", FakeMakerService::text(answer));
    Certificate list;
    addCached(list, 11, "http://pic.example/acme/card_photo/11.png");
    addCached(list, 12, "http://pic.example/acme/card_photo/12.png");
    list.setEditable(true);
    list.resize(900, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // the add item has no menu
    const QPoint addAt = list.visualRect(list.itemModel()->index(2, 0)).center();
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(list.viewport(), addAt), QStringList());
    const QPoint at = list.visualRect(list.itemModel()->index(1, 0)).center();
    // Row 1 holds id 12, so that is the id the request must carry. The call returns the texts of
    // the menu entries, and by then the answer has been handled: the ids are compared without
    // waiting.
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(list.viewport(), at, "删除"), QStringList({ "删除" }));
    QCOMPARE(requests("delete_card_photo").size(), 1);
    QCOMPARE(m_service->lastRequest("delete_card_photo").queryValue("id"), QString("12"));
    QCOMPARE(ids(list), left);
}

// Editing is never switched on here, so this also pins down that a new list starts read-only.
void TestCertificate::noMenuOutsideEditMode()
{
    Certificate list;
    addCached(list, 21, "http://pic.example/acme/card_photo/21.png");
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QPoint at = list.visualRect(list.itemModel()->index(0, 0)).center();
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(list.viewport(), at), QStringList());
}

// The insert reply is held back, which keeps the pick waiting while the callback clicks on another
// certificate. Those clicks must open no view and start no second insert, and the waiting file
// must still arrive as 91.
void TestCertificate::clickDuringTheWaitDoesNothing()
{
    FakeMakerService::Reply held = FakeMakerService::text("91");
    held.held = true;
    m_service->onCommand("insert_image", held);
    const QString file = writeJpeg("held.jpg", 300, 200, Qt::cyan);
    Certificate list;
    addCached(list, 5, "http://pic.example/acme/card_photo/5.png");
    list.setEditable(true);
    list.resize(900, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    bool clicked = false;
    // Registered before the pick, because the pick does not return until the reply is released.
    // The release comes last, so that both clicks fall inside the wait.
    m_service->whenHeld("insert_image", this, [this, &list, &clicked] {
        const QPoint at = list.visualRect(list.itemModel()->index(0, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        clicked = true;
        m_service->release("insert_image");
    });
    pickThroughAddItem(list, { file });
    // Without this the checks below could pass although the clicks never happened.
    QVERIFY(clicked);
    QVERIFY(!list.fullView());
    QCOMPARE(requests("insert_image").size(), 1);
    QCOMPARE(ids(list), QStringList({ "5", "91", "-1" }));
}

// Compares pixels of the painted list with the colours addCached() derives from the ids; 120 and
// 200 give clearly different reds, so swapped pictures would be noticed.
void TestCertificate::tilesShowTheirPictures()
{
    Certificate list;
    addCached(list, 120, "http://pic.example/acme/card_photo/120.png");
    addCached(list, 200, "http://pic.example/acme/card_photo/200.png");
    list.resize(900, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QImage image = list.viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QRect tile = list.visualRect(list.itemModel()->index(row, 0));
        QCOMPARE(tile.size(), QSize(170, 125));
        // Must repeat the ids added above, in row order, since the expected colour is built from
        // them.
        const int id = row == 0 ? 120 : 200;
        QCOMPARE(image.pixelColor(tile.center()), QColor(id, 90, 30));
        // the margin shows the tile background, not the picture
        QVERIFY(image.pixelColor(tile.left() + 3, tile.center().y()) != QColor(id, 90, 30));
    }
}

VOMIX_TEST_MAIN(TestCertificate)
#include "tst_certificate.moc"
