/*
 * Checks CardPhotoView from outside, with FakeMakerService answering its commands and thumbnail
 * requests and FakeObjectStore receiving the uploaded pictures. A test registers replies, triggers
 * a load, a click or a deletion, and reads the result from the view's model, its showClickedPhoto
 * signal and the recorded requests. Dialogs open inside the click or the deletion, so their
 * answers are queued beforehand. Both fakes are shared by the tests; init() empties the service
 * between them, while the store keeps its objects.
 */
#include "testmain.h"

#include "cardmodel.h"
#include "cardphotoview.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDialog>
#include <QStandardItem>
#include <QTimer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The card photos of one type: listing, picking, adding through object
// storage and deleting.
class TestCardPhotoView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listAnnouncesTheFirstPhoto();
    void listForms_data();
    void listForms();
    void earlierLoadAnsweredLateIsDropped();
    void tricklingThumbnailEndsAtTheTimeout();
    void fillingDuringAThumbnailDownloadWins();
    void pickingAnnouncesRealPhotosOnly();
    void addStoresRecordsAndReloads();
    void addAnswers_data();
    void addAnswers();
    void deleteAnswers_data();
    void deleteAnswers();

private:
    // The caller owns the returned view; the tests hold it in a QScopedPointer. The list
    // registered here also answers later loads until a test registers another.
    CardPhotoView *shownView(const QByteArray &list, const QString &type = "3");
    QString pictureFile(const QString &name, const QColor &colour, const QSize &size = QSize(800, 400));
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;
    static void clickRow(CardPhotoView *view, int row);
    static QStringList texts(CardPhotoView *view);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

// Runs once before the tests. The session id set here comes back as the PHPSESSID cookie the tests
// compare, and the folder name becomes the first part of an uploaded object's key, as in
// acme/cardPhoto/.
void TestCardPhotoView::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("session_id", "sess-card");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // Commands are appended to this address as a query, and a relative thumbnail such as
    // thumbs/blue.jpg is fetched from the same service as /card/thumbs/blue.jpg.
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
}

// Runs before each test function and each data row, so request counts start from zero and a
// time-out shortened by the previous test does not carry over.
void TestCardPhotoView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VNetwork::setCommandTimeout(30000);
}

CardPhotoView *TestCardPhotoView::shownView(const QByteArray &list, const QString &type)
{
    m_service->onCommand("load_card_photo", FakeMakerService::json(list));
    auto *view = new CardPhotoView;
    view->resize(600, 400);
    view->show();
    QTest::qWaitForWindowExposed(view);
    view->setCardType(type);
    // every load of an editable list ends with the add tile
    if (!QTest::qWaitFor([&] { return view->model()->rowCount() > 0; }, 10000))
        qWarning("the list did not load");
    return view;
}

// Opening with WriteOnly truncates, so a name used again, as addAnswers() does for its rows, gets
// the new picture.
QString TestCardPhotoView::pictureFile(const QString &name, const QColor &colour, const QSize &size)
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(size.width(), size.height(), colour, "JPG"));
    return path;
}

// Keeps the service's order, so first() and last() are the earliest and latest requests since
// init() cleared them.
QList<FakeMakerService::Request> TestCardPhotoView::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == command)
            found << request;
    return found;
}

void TestCardPhotoView::clickRow(CardPhotoView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    // The row must be in view for its centre to lie inside the viewport. The layout is run at once
    // because item views may postpone it, which would leave visualRect() out of date.
    view->scrollTo(index);
    view->doItemsLayout();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

QStringList TestCardPhotoView::texts(CardPhotoView *view)
{
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, 0).data().toString();
    return names;
}

void TestCardPhotoView::listAnnouncesTheFirstPhoto()
{
    // one thumbnail cached, the other fetched from the picture host
    QFile cached(PhotoManager::cachePathForUrl("thumbs/red.jpg"));
    // No reply is registered for red.jpg, so the red pixel checked below has to come from this
    // cached file.
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.write(VomixTest::encodedPicture(60, 60, Qt::red, "JPG"));
    cached.close();
    QFile::remove(PhotoManager::cachePathForUrl("thumbs/blue.jpg"));
    m_service->onPath("/card/thumbs/blue.jpg", FakeMakerService::text(VomixTest::encodedPicture(60, 60, Qt::blue, "JPG")));

    m_service->onCommand("load_card_photo", FakeMakerService::json(
            R"([{"id":5,"name":"walnut","thumb_url":"thumbs/red.jpg","file_url":"files/red.jpg","type":"3"},)"
            R"({"id":6,"name":"ash","thumb_url":"thumbs/blue.jpg","file_url":"files/blue.jpg","type":"3"}])"));
    CardPhotoView view;
    view.show();
    QSignalSpy shown(&view, &CardPhotoView::showClickedPhoto);
    view.setCardType("3");
    QVERIFY(shown.wait());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first(), (QList<QVariant>{5, "thumbs/red.jpg", "files/red.jpg"}));
    const FakeMakerService::Request load = requestsOf("load_card_photo").first();
    QCOMPARE(load.path, QString("/card/index.php"));
    QCOMPARE(load.queryValue("type"), QString("3"));
    QCOMPARE(load.cookie(), QByteArray("PHPSESSID=sess-card"));

    QCOMPARE(texts(&view), (QStringList{"walnut", "ash", "添加图片"}));
    const QModelIndex ash = view.model()->index(1, 0);
    // A photo row keeps its id under UserRole, its thumbnail address under UserRole + 10 and its
    // file address under UserRole + 20.
    QCOMPARE(ash.data(Qt::UserRole).toInt(), 6);
    QCOMPARE(ash.data(Qt::UserRole + 10).toString(), QString("thumbs/blue.jpg"));
    QCOMPARE(ash.data(Qt::UserRole + 20).toString(), QString("files/blue.jpg"));
    auto centre = [&](int row) {
        const QImage image = view.model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(40, 40).toImage();
        return image.pixelColor(20, 20);
    };
    // JPEG does not keep colours exactly, so the bounds leave room: a red centre needs red above
    // 200 and blue below 60.
    QVERIFY(centre(0).red() > 200 && centre(0).blue() < 60);
    QVERIFY(centre(1).blue() > 200 && centre(1).red() < 60);
    // the add tile shows its picture: a plus on a plate, not an empty icon
    const QImage tile = view.model()->index(2, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(100, 100).toImage();
    QVERIFY(!tile.isNull());
    QVERIFY(tile.pixelColor(50, 50) != tile.pixelColor(3, 3));
    QVERIFY(!view.model()->index(2, 0).data(Qt::UserRole).isValid());
}

// The column announced counts the showClickedPhoto signals of the second fill in listForms(). An
// editable list gets the add tile even when it has no photos and a read-only one does not. An
// answer that is not a JSON array leaves no rows at all, so the add tile is missing there too.
void TestCardPhotoView::listForms_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("announced");
    QTest::newRow("empty list") << QByteArray("[]") << false << QStringList{"添加图片"} << 0;
    QTest::newRow("empty read-only") << QByteArray("[]") << true << QStringList() << 0;
    QTest::newRow("read-only") << QByteArray(R"([{"id":1,"name":"a","thumb_url":"","file_url":"f"}])") << true
                               << QStringList{"a"} << 1;
    QTest::newRow("not JSON") << QByteArray("数据库错误") << false << QStringList() << 0;
    QTest::newRow("not a list") << QByteArray(R"({"id":1,"name":"a"})") << false << QStringList() << 0;
}

void TestCardPhotoView::listForms()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, readOnly);
    QFETCH(QStringList, rows);
    QFETCH(int, announced);
    CardPhotoView view;
    view.setReadOnly(readOnly);
    // Gives the list an old row first, so the expected rows also prove that the second fill
    // replaces it, even when its answer is unusable.
    view.setupData(R"([{"id":9,"name":"old","thumb_url":"","file_url":""}])");
    // Created after the first fill, whose own announcement must not count.
    QSignalSpy shown(&view, &CardPhotoView::showClickedPhoto);
    view.setupData(QString::fromUtf8(answer));
    QCOMPARE(texts(&view), rows);
    QCOMPARE(shown.count(), announced);
}

// The answer for type 1 is held back while type 2 is asked for and shown; then the answer for type
// 1 is let go and must change nothing.
void TestCardPhotoView::earlierLoadAnsweredLateIsDropped()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_card_photo")
            return false;
        const QString type = request.queryValue("type");
        reply = FakeMakerService::json(QStringLiteral(R"([{"id":1,"name":"type %1","thumb_url":"","file_url":""}])")
                                               .arg(type).toUtf8());
        reply.held = type == "1";
        return true;
    });
    CardPhotoView view;
    QSignalSpy shown(&view, &CardPhotoView::showClickedPhoto);
    view.setCardType("1");
    QVERIFY(m_service->waitForHeld(1));
    view.setCardType("2");
    QVERIFY(shown.wait());
    QCOMPARE(texts(&view), (QStringList{"type 2", "添加图片"}));
    // Waits until the client has dealt with the late answer; checking the rows sooner would pass
    // before there was anything to drop.
    QVERIFY(m_service->releaseAndWaitHandled("type=1", VNetwork::getInstance("card")));
    QCOMPARE(texts(&view), (QStringList{"type 2", "添加图片"}));
    QCOMPARE(shown.count(), 1);
}

void TestCardPhotoView::tricklingThumbnailEndsAtTheTimeout()
{
    const QString thumb = PhotoManager::cachePathForUrl("thumbs/slow.jpg");
    QFile::remove(thumb);
    // a body that keeps coming never looks idle: only a limit on the whole
    // download ends it
    FakeMakerService::Reply slow = FakeMakerService::text(VomixTest::encodedPicture(80, 40, Qt::blue, "JPG"));
    slow.action = FakeMakerService::Reply::Slow;
    slow.delayMs = 100;
    m_service->onPath("/card/thumbs/slow.jpg", slow);
    VNetwork::setCommandTimeout(1500);
    CardPhotoView view;
    QSignalSpy shown(&view, &CardPhotoView::showClickedPhoto);
    view.setupData(R"([{"id":4,"name":"slow","thumb_url":"thumbs/slow.jpg","file_url":"f4"}])");
    // setupData() comes back once the download has been cut off, and the photo is still listed and
    // announced without its picture.
    QCOMPARE(texts(&view), (QStringList{"slow", "添加图片"}));
    // QFileInfo gives size 0 for a missing file as well, so this means that no part of the picture
    // was left in the cache.
    QCOMPARE(QFileInfo(thumb).size(), 0);
    QCOMPARE(shown.count(), 1);
}

// setupData() keeps the event loop running while it waits for a thumbnail, so the list can be
// filled again inside that call. Here the timer does so: the outer call brings rows 6 and 8, the
// inner one puts in row 7, and once held.jpg is released the outer call must end without adding
// its rows.
void TestCardPhotoView::fillingDuringAThumbnailDownloadWins()
{
    QFile::remove(PhotoManager::cachePathForUrl("thumbs/held.jpg"));
    FakeMakerService::Reply thumb = FakeMakerService::text(VomixTest::encodedPicture(60, 60, Qt::blue, "JPG"));
    thumb.held = true;
    m_service->onPath("/card/thumbs/held.jpg", thumb);
    CardPhotoView view;
    // while the first list's thumbnail is on its way, a new list arrives
    bool refilled = false;
    // (the picture request is held only after it is announced: look for it)
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, &view, [&] {
        if (refilled || m_service->heldCount() != 1)
            return;
        // Marked and stopped before the nested setupData(), so that a further tick cannot start a
        // second refill.
        refilled = true;
        watch.stop();
        view.setupData(R"([{"id":7,"name":"new","thumb_url":"","file_url":""}])");
        m_service->release("held.jpg");
    });
    watch.start();
    view.setupData(R"([{"id":6,"name":"old","thumb_url":"thumbs/held.jpg","file_url":""},)"
                   R"({"id":8,"name":"older","thumb_url":"","file_url":""}])");
    QVERIFY(refilled);
    QCOMPARE(texts(&view), (QStringList{"new", "添加图片"}));
}

void TestCardPhotoView::pickingAnnouncesRealPhotosOnly()
{
    QScopedPointer<CardPhotoView> view(shownView(
            R"([{"id":0,"name":"draft","thumb_url":"","file_url":"d"},{"id":8,"name":"oak","thumb_url":"t8","file_url":"f8"}])"));
    QSignalSpy shown(view.data(), &CardPhotoView::showClickedPhoto);
    // Id 0 marks a row that is not a real photo: clicking it announces nothing, while id 8 in the
    // next row does.
    clickRow(view.data(), 0);
    QCOMPARE(shown.count(), 0);
    clickRow(view.data(), 1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first(), (QList<QVariant>{8, "t8", "f8"}));

    // the add tile asks for files; choosing none leaves the list alone
    DialogAnswerer answerer;
    // Queued before the click because the file dialog runs inside it; pending() being 0 afterwards
    // shows that a dialog did take the answer.
    answerer.rejectNext();
    clickRow(view.data(), 2);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("QFileDialog"));
    QCOMPARE(answerer.lastSeen().title, QString("请选择图片"));
    QCOMPARE(requestsOf("load_card_photo").size(), 1);
    QCOMPARE(requestsOf("add_card_photo").size(), 0);
}

void TestCardPhotoView::addStoresRecordsAndReloads()
{
    QScopedPointer<CardPhotoView> view(shownView("[]", "4"));
    m_service->onCommand("add_card_photo", FakeMakerService::text("41"));
    // The recorded name is the part before the first dot, so oak.grain.jpg is sent as oak, while
    // the object key keeps the .jpg ending.
    const QString file = pictureFile("oak.grain.jpg", Qt::darkGreen);
    DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    // Replaces the empty list of shownView(), so the row oak can come only from the reload after
    // the upload.
    m_service->onCommand("load_card_photo", FakeMakerService::json(
            R"([{"id":3,"name":"oak","thumb_url":"","file_url":"x"}])"));
    clickRow(view.data(), 0);
    QCOMPARE(answerer.pending(), 0);

    const QList<FakeMakerService::Request> adds = requestsOf("add_card_photo");
    QCOMPARE(adds.size(), 1);
    QCOMPARE(adds.first().path, QString("/card/index.php"));
    QCOMPARE(adds.first().queryValue("type"), QString("4"));
    QCOMPARE(adds.first().queryValue("name"), QString("oak"));
    QCOMPARE(adds.first().cookie(), QByteArray("PHPSESSID=sess-card"));
    const QString url = adds.first().queryValue("url");
    // The key is found as the end of the recorded address; without a match it stays empty and the
    // prefix check below fails.
    QString key;
    for (const QString &stored : m_store->keys())
        if (url.endsWith(stored))
            key = stored;
    QVERIFY2(key.startsWith("acme/cardPhoto/"), qPrintable(url));
    QVERIFY(key.endsWith(".jpg"));
    QCOMPARE(m_store->object(key), VomixTest::encodedPicture(800, 400, Qt::darkGreen, "JPG"));
    // the picture and its copy 400 wide are cached under the new address
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(url)).size(), QSize(800, 400));
    // The copy keeps the proportions: 800 x 400 reduced to 400 wide is 200 high.
    QCOMPARE(QImage(PhotoManager::cachePathForSizedUrl(url, PublicFunc::getInstance()->pictureSizeSuffix(url))).size(),
             QSize(400, 200));

    // then the list is loaded again
    QTRY_COMPARE(texts(view.data()), (QStringList{"oak", "添加图片"}));
    QCOMPARE(requestsOf("load_card_photo").last().queryValue("type"), QString("4"));
}

// The server answers with the new record's id, so only a number above zero counts as added: 12
// does, while 0, -1, words and an error page do not. The time-out row has an empty answer because
// its request hangs and gets none.
void TestCardPhotoView::addAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("timesOut");
    QTest::addColumn<bool>("added");
    QTest::newRow("new id") << QByteArray("12") << false << true;
    QTest::newRow("yes, but no id") << QByteArray("yes") << false << false;
    QTest::newRow("no") << QByteArray("no") << false << false;
    QTest::newRow("error page") << QByteArray("<b>error</b>") << false << false;
    QTest::newRow("zero") << QByteArray("0") << false << false;
    QTest::newRow("refused") << QByteArray("-1") << false << false;
    QTest::newRow("time-out") << QByteArray() << true << false;
}

void TestCardPhotoView::addAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, timesOut);
    QFETCH(bool, added);
    QScopedPointer<CardPhotoView> view(shownView("[]"));
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    if (timesOut) {
        reply.action = FakeMakerService::Reply::Hang;
        VNetwork::setCommandTimeout(3000);
    }
    m_service->onCommand("add_card_photo", reply);
    DialogAnswerer answerer;
    answerer.chooseFileNext(pictureFile(QStringLiteral("answer.jpg"), Qt::gray, QSize(40, 40)));
    // Answers are used in the order they are queued: the file dialog takes the first, and a failed
    // add opens a message box that needs one more.
    if (!added)
        answerer.acceptNext();
    clickRow(view.data(), 0);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(requestsOf("add_card_photo").size(), 1);
    const QString url = requestsOf("add_card_photo").first().queryValue("url");
    QCOMPARE(answerer.seen().size(), added ? 1 : 2);
    if (!added) {
        QCOMPARE(answerer.lastSeen().className, QString("QMessageBox"));
        QCOMPARE(answerer.lastSeen().title, QString("提示"));
        QVERIFY(answerer.lastSeen().texts.contains("添加失败"));
    }
    // The picture may stay in the cache only if the add was recorded; after a failure nothing
    // remains under the address that was sent.
    QCOMPARE(QFileInfo::exists(PhotoManager::cachePathForUrl(url)), added);
    // reloaded either way
    QTRY_COMPARE(requestsOf("load_card_photo").size(), 2);
}

void TestCardPhotoView::deleteAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("yes") << QByteArray("yes") << QStringList{"a", "添加图片"};
    QTest::newRow("no") << QByteArray("no") << QStringList{"a", "b", "添加图片"};
}

void TestCardPhotoView::deleteAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, rows);
    QScopedPointer<CardPhotoView> view(shownView(
            R"([{"id":1,"name":"a","thumb_url":"","file_url":""},{"id":22,"name":"b","thumb_url":"","file_url":""}])"));
    m_service->onCommand("delete_card_photo", FakeMakerService::text(answer));
    // deletePic() works on the current row, here the one with id 22. The spy is created afterwards
    // so that selecting is not counted.
    view->setCurrentIndex(view->model()->index(1, 0));
    QSignalSpy shown(view.data(), &CardPhotoView::showClickedPhoto);
    DialogAnswerer answerer;
    const bool refused = answer != "yes";
    QWidget *over = nullptr;
    if (refused) {
        // Looks up the box's parent window while the box still exists, then accepts it, since
        // deletePic() would otherwise not return.
        answerer.answerNext([&over](QWidget *box) {
            over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            static_cast<QDialog *>(box)->accept();
        });
    }
    view->deletePic();
    QCOMPARE(shown.count(), 1);
    // Id -1 with empty addresses tells listeners that no photo is picked; it is sent when the
    // server refuses, too.
    QCOMPARE(shown.first(), (QList<QVariant>{-1, QString(), QString()}));
    QCOMPARE(requestsOf("delete_card_photo").size(), 1);
    QCOMPARE(requestsOf("delete_card_photo").first().queryValue("id"), QString("22"));
    QCOMPARE(texts(view.data()), rows);
    QCOMPARE(answerer.pending(), 0);
    if (refused) {
        QVERIFY(answerer.lastSeen().texts.contains("删除失败"));
        // over the list's own window
        QCOMPARE(over, view->window());
    } else {
        QVERIFY(answerer.seen().isEmpty());
    }
}

VOMIX_TEST_MAIN(TestCardPhotoView)
#include "tst_cardphotoview.moc"
