/*
 * Drives the colour list through real mouse clicks, menu actions and context menus, with a fake
 * service answering its commands and a fake object store taking its uploads. Most tests build a
 * reply with coloursJson, pass it to loadedList to get a shown and loaded list, then act on a row
 * and look at the model, the emitted signals and the requests received. Settings, database,
 * network and upload queue are shared by the whole process, so init and cleanup bring them back to
 * a known state around each test. Dialog and menu answerers have to be set up before the action
 * that opens the window.
 */
#include "testmain.h"

#include "colorinfo.h"
#include "colorlistview.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "listmodel.h"
#include "listroles.h"
#include "localschema.h"
#include "menuentries.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItem>

// Lets a QVariant hold the pointer, so that the argument recorded by a signal spy can be read back
// with value<ColorInfo *>().
Q_DECLARE_METATYPE(ColorInfo *)

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The colour list of a product and its pictures of the product in each
// colour: loading, clicks, binding a picture through the upload queue,
// a given-up upload, and deleting.
class TestColorListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fortyColoursAtOnce();
    void boundColourEmitsNothing();
    void releaseSendsThePrice_data();
    void releaseSendsThePrice();
    void offLineProductIdIsBound();
    void bindingOnTheQuestionItemUploads();
    void givenUpUploadPutsTheOldPictureBack();
    void deleteAnsweredYesRebuildsThePictures();
    void deleteRefusedKeepsThePictures();
    void eachDeleteTakesItsOwnPicture();
    void offlineMenuSendsNothing();

private:
    static QByteArray coloursJson(int count, int binding = 0);
    ColorListView *loadedList(const QByteArray &reply, const QString &pid = "88");
    void release(ListView *list, int row);
    QString pickedPicture(const QSize &size, const QColor &colour);
    static QColor centreOf(const QIcon &icon);

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

// Both storage settings get the fake store's address, so that uploads stay inside the test
// process. The network is fetched under the key "defalut", and the roundTrip calls further down
// use the same key; the spelling has to stay the same in all of them.
void TestColorListView::initTestCase()
{
    qRegisterMetaType<ColorInfo *>();
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("session_id", "sess-colours");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("colours");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// user_type and id go back to 0 because the dealer row of releaseSendsThePrice changes them and
// would otherwise alter the prices seen by later tests. The three tables are emptied for the tests
// that insert their own rows.
void TestColorListView::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting settings;
    settings.setValue("user_type", 0);
    settings.setValue("id", 0);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM client_color_price"));
    QVERIFY(query.exec("DELETE FROM color_setting"));
    QVERIFY(query.exec("DELETE FROM color"));
}

// The upload queue is a singleton that outlives the list of a test. Cancelling first and then
// waiting keeps work left by a failed test from reaching the store or the service during the next
// one.
void TestColorListView::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

// Builds colours numbered from 1, with every value derived from the number. Colour 2 gets the name
// "c2", productId 502, label "L2", setting file "sf2" and price "6". The tests rely on these sums:
// a setting id is 500 plus the colour, a price three times the colour. The binding flag is the
// same for all colours, and a count of 0 gives an empty array.
QByteArray TestColorListView::coloursJson(int count, int binding)
{
    QStringList maps;
    for (int i = 1; i <= count; ++i)
        maps << QStringLiteral("{\"name\":\"c%1\",\"color_id\":%1,\"productId\":%2,\"is_binding\":%3,"
                               "\"color_thumb_url\":\"ct%1\",\"color_file_url\":\"cf%1\","
                               "\"color_setting_thumb\":\"\",\"color_setting_file\":\"sf%1\","
                               "\"label_name\":\"L%1\",\"price\":\"%4\",\"unit\":\"0\"}")
                        .arg(i)
                        .arg(500 + i)
                        .arg(binding)
                        .arg(i * 3);
    return '[' + maps.join(',').toUtf8() + ']';
}

// The caller owns the returned list and puts it in a QScopedPointer. QVERIFY can't be used here,
// as it returns without a value, so a window that isn't exposed yields an unloaded list and the
// caller's own checks fail on it.
ColorListView *TestColorListView::loadedList(const QByteArray &reply, const QString &pid)
{
    m_service->onCommand("load_color_setting", FakeMakerService::json(reply));
    auto *list = new ColorListView;
    list->resize(700, 300);
    list->show();
    if (!QTest::qWaitForWindowExposed(list))
        return list;
    // The spy is connected before the load starts, so the signal can't slip by unrecorded.
    QSignalSpy done(list, &ColorListView::sColorDone);
    list->loadColorSetting(pid);
    done.wait();
    return list;
}

// Takes a row of the proxy, as a user sees it. Scrolling and laying out come first because
// visualRect must give a point inside the viewport for the click to hit the item.
void TestColorListView::release(ListView *list, int row)
{
    const QModelIndex index = list->proxy()->index(row, 0);
    list->scrollTo(index);
    list->doItemsLayout();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// Always writes to the same path, so a second call replaces the first picture. The bytes come from
// encodedPicture, which lets a test compare a stored upload with a fresh encoding of the same size
// and colour.
QString TestColorListView::pickedPicture(const QSize &size, const QColor &colour)
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/picked.png");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(size.width(), size.height(), colour));
    return path;
}

// An icon may return a pixmap smaller than the size asked for, so the centre is taken from the
// image actually received.
QColor TestColorListView::centreOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(118, 110).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A reply of forty colours has to fill forty rows in one go, with no item offering more.
void TestColorListView::fortyColoursAtOnce()
{
    QScopedPointer<ColorListView> list(loadedList(coloursJson(40)));
    QCOMPARE(list->listModel()->rowCount(), 40);
    QVERIFY(!list->moreItem());
    QCOMPARE(list->colorList().size(), 40);
    QCOMPARE(ColorListView::colorMaps().size(), 40);
    // Index 2 is the third colour, whose productId is 500 + 3; the stored map has to give it as
    // the text "503" under ctpId.
    QCOMPARE(ColorListView::colorMaps().at(2).toMap().value("ctpId").toString(), QString("503"));
    QCOMPARE(m_service->requests().first().queryValue("pid"), QString("88"));
    // Row 4 is colour 5, hence setting id 505 and label "L5".
    const QStandardItem *item = list->listModel()->item(4);
    QCOMPARE(item->data(ListRole::Kind).toString(), QString("color"));
    QCOMPARE(item->data(ListRole::Catalogue).toInt(), 505);
    QCOMPARE(item->data(ListRole::Labels).toString(), QString("L5"));
}

// Both colours arrive with is_binding 1. Clicking the second one still makes it the current item,
// but sColclicked must stay silent.
void TestColorListView::boundColourEmitsNothing()
{
    QScopedPointer<ColorListView> list(loadedList(coloursJson(2, 1)));
    QSignalSpy clicked(list.data(), &ColorListView::sColclicked);
    release(list.data(), 1);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(list->currentId(), 2);
}

void TestColorListView::releaseSendsThePrice_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("price");
    QTest::newRow("factory") << 0 << "6";
    QTest::newRow("dealer") << 1 << "4.25";
}

void TestColorListView::releaseSendsThePrice()
{
    QFETCH(int, userType);
    QFETCH(QString, price);
    VSetting settings;
    settings.setValue("user_type", userType);
    settings.setValue("id", 61);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO client_color_price(client_id,cid,price) VALUES(61,2,'4.25')"));
    // The same colour for another client. A lookup that ignored client_id could return 1 here.
    QVERIFY(query.exec("INSERT INTO client_color_price(client_id,cid,price) VALUES(62,2,'1')"));
    QScopedPointer<ColorListView> list(loadedList(coloursJson(3)));
    QSignalSpy clicked(list.data(), &ColorListView::sColclicked);
    release(list.data(), 1);
    QCOMPARE(clicked.count(), 1);
    // The spy keeps only the pointer, so the fields are read while the list is still alive.
    const ColorInfo *colour = clicked.first().first().value<ColorInfo *>();
    QCOMPARE(colour->id, 2);
    QCOMPARE(colour->name, QString("c2"));
    QCOMPARE(colour->settingFileUrl, QString("sf2"));
    QCOMPARE(colour->fileUrl, QString("cf2"));
    QCOMPARE(colour->unit, QString("0"));
    QCOMPARE(colour->price, price);
}

// Offline, the list combines a color_setting row with its color row, and the Catalogue role
// carries the setting's id, 70, not the colour's id, 3. The signal count is checked without
// waiting, as the load has to finish inside the call.
void TestColorListView::offLineProductIdIsBound()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO color(id,name,thumb_url,file_url,price,unit) VALUES(3,'teal','t','f',5,0)"));
    QVERIFY(query.exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(70,9,3,'st','sf')"));
    ColorListView list;
    list.setOffline(true);
    QSignalSpy done(&list, &ColorListView::sColorDone);
    list.loadColorSetting("9");
    QCOMPARE(done.count(), 1);
    QCOMPARE(list.listModel()->rowCount(), 1);
    QCOMPARE(list.listModel()->item(0)->data(ListRole::Catalogue).toInt(), 70);
    // Pasted into the SQL, this text would match every setting and the row from before would still
    // be shown. Bound, it matches none; the signal is emitted again and the list ends empty.
    list.loadColorSetting("0 or 1=1");
    QCOMPARE(done.count(), 2);
    QCOMPARE(list.listModel()->rowCount(), 0);
}

// Follows one binding from end to end: click, file dialog, local preview, upload, update_ctp, new
// id. The product has a picture for colour 1 only, so colour 12 gets a question item, named from
// the full colour list passed to fillAllColors.
void TestColorListView::bindingOnTheQuestionItemUploads()
{
    m_service->onCommand("update_ctp", FakeMakerService::text("901"));
    QScopedPointer<ColorListView> list(loadedList(coloursJson(1)));
    list->fillAllColors("[{\"id\":1,\"name\":\"c1\"},{\"id\":12,\"name\":\"Teal\"}]");
    list->setEditable(true);
    list->showColorToProduct({1, 12});
    QCOMPARE(list->listModel()->rowCount(), 2);
    QStandardItem *question = list->listModel()->item(1);
    QCOMPARE(question->data(ListRole::Id).toInt(), ListItemId::Question);
    QCOMPARE(question->text(), QString("Teal"));
    QCOMPARE(centreOf(question->icon()).red(), 0xe0); // the orange question mark

    const QString picked = pickedPicture(QSize(300, 200), Qt::green);
    DialogAnswerer answerer;
    // Queued before the click, because the file dialog opens while the click is being handled.
    answerer.chooseFileNext(picked);
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy uploaded(queue, &UploadThread::sUploadProductOk);
    release(list.data(), 1);
    // The picked picture shows at once, before the upload has been confirmed.
    QCOMPARE(centreOf(list->listModel()->item(1)->icon()), QColor(Qt::green));
    QVERIFY(uploaded.wait(20000));

    // Exactly one object is stored. Its key starts with the folder_name setting, "acme", and its
    // bytes are those of the picked file, not of a scaled copy.
    QCOMPARE(m_store->keys().size(), 1);
    const QString key = m_store->keys().first();
    QVERIFY(key.startsWith("acme/mycolor/"));
    QCOMPARE(m_store->object(key), VomixTest::encodedPicture(300, 200, Qt::green));
    // Other requests may be in the log too, so the update is looked up by its command.
    FakeMakerService::Request update;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == "update_ctp")
            update = request;
    QCOMPARE(update.queryValue("id"), QString("276"));
    QCOMPARE(update.queryValue("color_id"), QString("12"));
    QCOMPARE(update.queryValue("pid"), QString("88"));
    // The service must be told about the very object that was stored, so the address sent has to
    // end in the store's key.
    QVERIFY(update.queryValue("url").endsWith(key));

    // the answer gives the picture its new id
    QTRY_COMPARE(list->listModel()->item(1)->data(ListRole::Id).toInt(), 901);
    // The answer "901" is the id of the new setting. Once the item carries it, the item counts as
    // a picture of the product, and settingIds maps colour 12 to it.
    QCOMPARE(list->listModel()->item(1)->data(ListRole::Kind).toString(), QString("colorToProduct"));
    QCOMPARE(list->settingIds().value(12), 901);

    // the local thumbnail is 140 pixels high
    const QString objectUrl = update.queryValue("url");
    const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(objectUrl);
    const QImage thumb(PhotoManager::cachePathForSizedUrl(objectUrl, suffix));
    QCOMPARE(thumb.height(), 140);
    // The 300 by 200 picture is scaled in proportion: 300 * 140 / 200 = 210.
    QCOMPARE(thumb.width(), 210);
}

// The service answers update_ctp with text that is no id, so the queue gives up and the list has
// to undo its preview. Pure green has a red value of 0, so the return to 0xe0 shows that the
// question mark is back.
void TestColorListView::givenUpUploadPutsTheOldPictureBack()
{
    m_service->onCommand("update_ctp", FakeMakerService::text("refused"));
    QScopedPointer<ColorListView> list(loadedList(coloursJson(1)));
    list->fillAllColors("[{\"id\":12,\"name\":\"Teal\"}]");
    list->setEditable(true);
    list->showColorToProduct({12});
    DialogAnswerer answerer;
    answerer.chooseFileNext(pickedPicture(QSize(50, 50), Qt::green));
    UploadThread *queue = UploadThread::getInstance();
    QSignalSpy failed(queue, &UploadThread::sAddFail);
    release(list.data(), 0);
    QCOMPARE(centreOf(list->listModel()->item(0)->icon()), QColor(Qt::green));
    // The generous limit leaves the queue time to give up; sAddFail marks that moment.
    QVERIFY(failed.wait(30000));
    // Polled, since the list may handle the failure a little after the spy has seen it.
    QTRY_COMPARE(centreOf(list->listModel()->item(0)->icon()).red(), 0xe0);
    QCOMPARE(list->listModel()->item(0)->data(ListRole::Id).toInt(), ListItemId::Question);
    QVERIFY(!list->settingIds().contains(12));
}

// Row 1 is colour 2 with setting id 502. The delete has to send the setting id, not the colour id,
// and the signal then carries the colours left, 1 and 3, from which the rows are rebuilt.
void TestColorListView::deleteAnsweredYesRebuildsThePictures()
{
    m_service->onCommand("del_product_to_color", FakeMakerService::yes());
    QScopedPointer<ColorListView> list(loadedList(coloursJson(3)));
    list->setEditable(true);
    list->showColorToProduct({1, 2, 3});
    QCOMPARE(list->listModel()->rowCount(), 3);
    // no thumbnail in the cache: error items carrying the setting ids
    QCOMPARE(list->listModel()->item(1)->data(ListRole::Id).toInt(), 502);
    // the red disc above the error mark
    const QImage error = list->listModel()->item(1)->icon().pixmap(118, 110).toImage();
    QCOMPARE(error.pixelColor(error.width() / 2, 12), QColor(0xd0, 0x20, 0x20));
    QSignalSpy updated(list.data(), &ListView::sUpdateColor);
    list->selectRow(1);
    list->colourDeleteAction()->trigger();
    QVERIFY(updated.wait());
    // the last command: the cards' pictures come from the same service
    QString deleted;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (!request.command().isEmpty())
            deleted = request.queryValue("id");
    }
    QCOMPARE(deleted, QString("502"));
    QCOMPARE(updated.first().first().value<QList<int>>(), (QList<int>{1, 3}));
    QCOMPARE(list->listModel()->rowCount(), 2);
    QCOMPARE(list->listModel()->item(1)->data(ListRole::Id).toInt(), 503);
    QCOMPARE(list->colorList(), (QList<int>{1, 3}));
}

// Any change here would show as a missing row or colour: with the answer "busy" the list reports
// an error and keeps both pictures, and sUpdateColor isn't emitted.
void TestColorListView::deleteRefusedKeepsThePictures()
{
    m_service->onCommand("del_product_to_color", FakeMakerService::text("busy"));
    QScopedPointer<ColorListView> list(loadedList(coloursJson(2)));
    list->showColorToProduct({1, 2});
    QSignalSpy updated(list.data(), &ListView::sUpdateColor);
    DialogAnswerer answerer;
    // The error box waits for a user, so its answer is set up before the delete is triggered. When
    // pending drops to 0 the box has been seen and closed.
    answerer.acceptNext();
    list->selectRow(0);
    list->colourDeleteAction()->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("删除出错"));
    QCOMPARE(updated.count(), 0);
    QCOMPARE(list->listModel()->rowCount(), 2);
    QCOMPARE(list->colorList(), (QList<int>{1, 2}));
}

void TestColorListView::eachDeleteTakesItsOwnPicture()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // A held answer keeps the first deletion open, which gives the test time to change the
    // selection in between.
    held.held = true;
    m_service->onCommand("del_product_to_color", held);
    QScopedPointer<ColorListView> list(loadedList(coloursJson(3)));
    list->setEditable(true);
    list->showColorToProduct({1, 2, 3});
    QSignalSpy updated(list.data(), &ListView::sUpdateColor);

    // the picture in colour 2 is asked for; before the answer the user
    // picks the one in colour 1 and asks again: the entry is off, nothing goes
    list->selectRow(1);
    list->colourDeleteAction()->trigger();
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!list->colourDeleteAction()->isEnabled());
    list->selectRow(0);
    list->colourDeleteAction()->trigger();
    // A completed round trip on the same network gives a second delete request, had one been sent,
    // the chance to arrive. Without it the count of 1 could just be too early.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount("del_product_to_color"), 1);
    QCOMPARE(m_service->heldRequests().at(0).queryValue("id"), QString("502"));

    // the answer removes what it was asked for, not the row picked since
    QVERIFY(m_service->release("id=502"));
    QVERIFY(updated.wait());
    // Colour 2 is gone although row 0 was selected when the answer came.
    QCOMPARE(updated.last().first().value<QList<int>>(), (QList<int>{1, 3}));
    QCOMPARE(list->colorList(), (QList<int>{1, 3}));
    QCOMPARE(list->listModel()->rowCount(), 2);
    QCOMPARE(list->listModel()->item(0)->data(ListRole::Id).toInt(), 501);
    QCOMPARE(list->listModel()->item(1)->data(ListRole::Id).toInt(), 503);
    // Polled, because the action may be enabled again shortly after sUpdateColor.
    QTRY_VERIFY(list->colourDeleteAction()->isEnabled());

    // the entry is back: the next deletion goes
    list->selectRow(0);
    // Row 0 is still colour 1, so this request carries 501 and colour 3 alone remains.
    list->colourDeleteAction()->trigger();
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().at(0).queryValue("id"), QString("501"));
    QVERIFY(m_service->release("id=501"));
    QVERIFY(updated.wait());
    QCOMPARE(updated.last().first().value<QList<int>>(), QList<int>{3});
    QCOMPARE(list->listModel()->rowCount(), 1);
    QCOMPARE(list->listModel()->item(0)->data(ListRole::Id).toInt(), 503);
}

// Signed in offline, a picture's menu shows its two changes greyed under
// one line saying they need the service; online they can be chosen.
void TestColorListView::offlineMenuSendsNothing()
{
    QScopedPointer<ColorListView> list(loadedList(coloursJson(2)));
    list->setEditable(true);
    list->showColorToProduct({1, 2});
    list->doItemsLayout();
    const QPoint at = list->visualRect(list->proxy()->index(0, 0)).center();
    const QString notice = QStringLiteral("离线模式下无法修改，请连接服务器后再试");
    // Online comes first and offline second, so the check after the loop can show whether the
    // offline menu left the list's own action disabled.
    for (const bool offline : { false, true }) {
        VSetting().setValue("no_network", offline);
        // A failing check returns from the function in the middle of the loop. The guard resets
        // no_network on that path too, so later tests don't start offline.
        auto restore = qScopeGuard([] { VSetting().setValue("no_network", false); });
        QMap<QString, bool> offered;
        // Has to exist before the event is sent, as the menu is opened and answered while
        // sendEvent runs. It notes each entry's text and whether it was enabled.
        VomixTest::PopupAnswerer menus(VomixTest::noteEntries(&offered));
        // A scroll area gets its mouse and menu events through the viewport, so the local position
        // is in viewport coordinates and the global one is mapped from there.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        QCOMPARE(menus.menusSeen(), 1);
        for (const char *change : {"删除(&D)", "替换此图"}) {
            QVERIFY2(offered.contains(change), change);
            QCOMPARE(offered.value(change), !offline);
        }
        // The notice has to appear offline and be absent online; both are tested by the one
        // comparison.
        QCOMPARE(offered.contains(notice), offline);
    }
    // the list's own entries are left as they were for the next online menu
    QVERIFY(list->colourDeleteAction()->isEnabled());
    // Lets any request that was sent reach the service before the deletes are counted.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount("del_product_to_color"), 0);
}

VOMIX_TEST_MAIN(TestColorListView)
#include "tst_colorlistview.moc"
