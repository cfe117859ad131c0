/*
 * Drives the designer's View through doVomix against a fake command service and a fake object
 * store, then compares what was sent, stored locally and uploaded. The settings, network and
 * database are pointed at the fakes once; before each test the tables are emptied and accepting
 * replies are put in place, which a test may override before it saves. A save asks for colours if
 * the local table has none to offer, then sends the record, and its requests, signal and rows can
 * be checked as soon as doVomix returns. The picture goes up afterwards through UploadThread, so
 * it is polled for. The last tests look at the view's fit, its notice and its wheel zoom.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "dwframe.h"
#include "dwscene.h"
#include "dwview.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QFile>
#include <QGraphicsItem>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimeLine>
#include <QWheelEvent>

using namespace DoorWindow;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Saving a design as a product: the frame colours, the record with its
// outline, the rows of both replies in the local tables, the picture's
// upload once the record is accepted, and the failures; and the view's fit.
class TestDwView : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls initTestCase once, init and cleanup around each test function and each data row,
  // and the tests in the order they are declared here.
  void initTestCase();
  void init();
  void cleanup();

  // Stays ahead of the other saving tests: it checks that the object store is still empty, and
  // init does not empty the store.
  void firstSaveAsksForColours();
  void nextSaveUsesLocalColours();
  void refusedRecordUploadsNothing_data();
  void refusedRecordUploadsNothing();
  void refusedColoursSendNoRecord();
  void silentServerEndsTheSave();
  void designWithoutFrameSavesNothing();
  void replyRowsGoOnlyIntoKnownColumns();
  void fitShowsTheWholeDrawing_data();
  void fitShowsTheWholeDrawing();
  void savedDesignSaysSo();
  void wheelZoomStaysInItsRange();

private:
  static QSqlDatabase db() { return VDataBase::getInstance()->getDataBase(); }
  static QVariantMap dataOf(const FakeMakerService::Request &request);
  static QString objectKey(const QString &url) {
    return url.mid(url.indexOf('/', 8) + 1);
  }
  static QStringList column(const QString &sql);
  void makeFrame(View &view, int width, int height);
  static QByteArray productReply(int id);

  FakeMakerService *m_service = nullptr;
  FakeObjectStore *m_store = nullptr;
};

void TestDwView::initTestCase() {
  m_service = new FakeMakerService(this);
  m_store = new FakeObjectStore;
  VSetting setting;
  setting.setValue("session_id", "sess-design");
  setting.setValue("folder_name", "acme");
  setting.setValue("user_type", 0);
  setting.setValue("factory_id", "77");
  setting.setValue("oss_picture_host", m_store->baseUrl());
  setting.setValue("oss_endpoint", m_store->baseUrl());
  // The text picks the instance, so it has to be spelled exactly as the code that sends the
  // commands spells it.
  VNetwork::getInstance("defalut")->setServerUrl(
      m_service->url("/api/index.php?"));
  // The name is set before db() is asked for the schema run, so the tables are made in the
  // database the tests query later.
  VDataBase::getInstance()->setName("acme");
  LocalSchema::run(db());
  // the default colours' pictures are in the cache already
  const QColor colours[] = {QColor(150, 40, 30), QColor(200, 160, 90),
                            QColor(60, 40, 30)};
  const char *files[] = {"2016110310205710836_红酸枝.jpg",
                         "2016110310205710837_金橡木.jpg",
                         "2016110310205710838_咖啡黑色.jpg"};
  for (int i = 0; i < 3; ++i) {
    const QString url = QLatin1String(PICTURE_ROOT_URL2) + "ccproduct/color/" +
                        QString::fromUtf8(files[i]) + "@600h_1l";
    // The cache path is worked out from the whole URL, so the size suffix after ".jpg" has to be
    // part of it or the picture would not be found again.
    QFile file(PhotoManager::cachePathForUrl(url));
    // A failure here ends initTestCase, and Qt Test then skips the test functions.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file object goes out of scope at the end of each turn, which flushes and closes the
    // picture before a test reads it.
    file.write(VomixTest::encodedPicture(60, 200, colours[i], "JPG"));
  }
}

// Replies and requests are cleared first, so a reply overridden by one test does not reach the
// next and request counts start at 0.
void TestDwView::init() {
  m_service->clearReplies();
  m_service->clearRequests();
  QSqlQuery query(db());
  // Rows left in color would change the next test: a colour with is_changing 1 makes the save skip
  // saveWindowColor.
  for (const char *table :
       {"color", "color_catelog", "library", "product_catelog", "product",
        "product_area", "color_setting"})
    QVERIFY(query.exec(QStringLiteral("DELETE FROM %1").arg(table)));
  // The colour rows come without thumb_url, the catalogue's priority is empty and the first colour
  // has an extra "color" key, so the save has to fill in, convert and drop values.
  m_service->onCommand(
      "saveWindowColor",
      FakeMakerService::json(
          R"({"catelog":[{"id":"9","l_id":"4","name":"门窗颜色","public_flag":"1",)"
          R"("priority":""}],"color":[)"
          R"({"id":"11","cid":"9","name":"红酸枝","is_changing":"1","color":"x"},)"
          R"({"id":"12","cid":"9","name":"金橡木","is_changing":"1"},)"
          R"({"id":"13","cid":"9","name":"咖啡黑色","is_changing":"1"}]})"));
  m_service->onCommand("saveWindowProduct",
                       FakeMakerService::json(productReply(501)));
  // The same seed before each test makes the random colour draws repeat from run to run.
  View::colourRandom().seed(7);
}

// Held replies are let go, the timeout that silentServerEndsTheSave shortens is put back, and
// UploadThread is waited for so that one test's upload does not turn up during the next.
void TestDwView::cleanup() {
  m_service->releaseAll();
  VNetwork::setCommandTimeout(30000);
  UploadThread::getInstance()->wait();
}

// Builds an accepting reply whose row ids all follow from the product's id: 501 gives library 601,
// catalogue 701, area 801 and colour setting 901. Each arg call fills the lowest marker left, so
// the order of the calls must match the numbering of the markers. The apostrophe in the name, the
// empty price and note, and the unknown "mystery" key are there to test how rows are stored.
QByteArray TestDwView::productReply(int id) {
  return QStringLiteral(
             R"({"library":[{"id":"%1","name":"门窗设计","priority":"3","thumb_url":"t","is_online":"1"}],)"
             R"("catelog":[{"id":"%2","l_id":"%1","name":"设计","shard_ids":""}],)"
             R"("product":[{"id":"%3","cid":"%2","name":"门'窗","file_url":"f.png","client_id":"5",)"
             R"("price":"","note":"","mystery":"1"}],)"
             R"("area":[{"id":"%4","pid":"%3","name":"","select_area":"0a0b1a1","bids":""}],)"
             R"("color":[{"id":"%5","pid":"%3","color_id":"11","thumb_url":"","priority":"2"}]})")
      .arg(id + 100)
      .arg(id + 200)
      .arg(id)
      .arg(id + 300)
      .arg(id + 400)
      .toUtf8();
}

// Reads the JSON object in the request's "data" field. Text that does not parse, or a list such as
// saveWindowColor sends, gives an empty map, so the comparisons that follow fail instead of
// passing by chance.
QVariantMap TestDwView::dataOf(const FakeMakerService::Request &request) {
  bool ok = false;
  return ::parse(request.formValue("data"), ok).toMap();
}

// Returns the first column of each row as text, and an empty list when there are no rows. A NULL
// reads as an empty string. A query that fails gives its own SQL as the one value, so the failed
// comparison shows which query it was.
QStringList TestDwView::column(const QString &sql) {
  QStringList values;
  QSqlQuery query(db());
  if (!query.exec(sql))
    return {query.lastQuery() + " failed"};
  while (query.next())
    values << query.value(0).toString();
  return values;
}

// Draws a frame the way a user does, typing the size into the dialog. The answer is queued before
// the tool is chosen, because setTool opens that dialog and does not return until it is closed.
void TestDwView::makeFrame(View &view, int width, int height) {
  VomixTest::DialogAnswerer answerer;
  answerer.answerNext([width, height](QWidget *dialog) {
    QTest::keyClicks(dialog->findChild<QLineEdit *>("letWidth"),
                     QString::number(width));
    QTest::keyClicks(dialog->findChild<QLineEdit *>("letHeight"),
                     QString::number(height));
    QTest::mouseClick(dialog->findChild<QPushButton *>("btnYes"),
                      Qt::LeftButton);
  });
  view.setTool(0);
  QVERIFY(view.designScene()->frame());
}

// With an empty color table the save sends the default colours first, and the ids in that reply go
// into the product's record. The test follows one save from both requests through the local rows
// to the uploaded picture.
void TestDwView::firstSaveAsksForColours() {
  View view;
  view.resize(600, 600);
  view.show();
  makeFrame(view, 1000, 2000);
  QSignalSpy saved(&view, &View::productSaved);
  // the picture waits for the record's answer
  bool uploadedEarly = true;
  // Replaces the reply set by init with a held one; the lambda is called on the spot just to set
  // that flag.
  m_service->onCommand("saveWindowProduct", [] {
    FakeMakerService::Reply reply = FakeMakerService::json(productReply(501));
    reply.held = true;
    return reply;
  }());
  // Runs while doVomix is still waiting for its answer. It has to release the reply, or the save
  // would end by timeout.
  m_service->whenHeld("saveWindowProduct", this, [this, &uploadedEarly] {
    // A queued task or a stored object at this moment would mean that the picture was sent before
    // the record was accepted.
    uploadedEarly = UploadThread::getInstance()->taskCount() > 0 ||
                    !m_store->keys().isEmpty();
    m_service->release("saveWindowProduct");
  });
  view.doVomix();
  // The flag starts as true, so this also fails if the callback was never run.
  QVERIFY(!uploadedEarly);

  bool ok = false;
  // This command's data is a list, not an object, so dataOf cannot read it.
  const QVariantList colours =
      ::parse(m_service->lastRequest("saveWindowColor").formValue("data"), ok)
          .toList();
  QCOMPARE(colours.size(), 3);
  QCOMPARE(colours[0].toMap().value("name").toString(), QString("红酸枝"));
  QCOMPARE(colours[2].toMap().value("price").toString(), QString("2000"));
  QCOMPARE(colours[1].toMap().value("is_changing").toString(), QString("1"));
  QVERIFY(colours[1]
              .toMap()
              .value("thumb_url")
              .toString()
              .endsWith("_金橡木.jpg@600h_1l"));

  const QVariantMap record =
      dataOf(m_service->lastRequest("saveWindowProduct"));
  // The ids the colour reply gave, joined with commas in the order of its rows.
  QCOMPARE(record.value("colors").toString(), QString("11,12,13"));
  // The key is spelled this way in the request; its value is the factory_id setting.
  QCOMPARE(record.value("factroyId").toString(), QString("77"));
  QCOMPARE(record.value("clientId").toString(), QString("0"));
  QCOMPARE(record.value("bars").toString(), view.designScene()->barsText());
  QVERIFY(record.value("bars").toString().endsWith("width1000height2000"));
  // The record already names the picture's address before anything is uploaded; the same address
  // later gives the key to look up in the store.
  const QString key = record.value("file_url").toString();
  QVERIFY2(key.startsWith(QLatin1String(PICTURE_ROOT_URL2) + "acme/design/"),
           qPrintable(key));
  QVERIFY(key.endsWith(".png"));
  QVERIFY(record.value("name").toString().startsWith(
      QDate::currentDate().toString("yyyyMMdd")));

  // The signal carries the id from the reply as text.
  QCOMPARE(saved.count(), 1);
  QCOMPARE(saved.first().first().toString(), QString("501"));
  QCOMPARE(column("SELECT id FROM color WHERE is_changing = 1 ORDER BY id"),
           (QStringList{"11", "12", "13"}));
  // The reply's l_id is stored in the column lid, and the empty priority becomes 0.
  QCOMPARE(column("SELECT lid FROM color_catelog"), QStringList{"4"});
  QCOMPARE(column("SELECT priority FROM color_catelog"), QStringList{"0"});
  QCOMPARE(column("SELECT name FROM library WHERE id = 601"),
           QStringList{"门窗设计"});
  QCOMPARE(column("SELECT lid FROM product_catelog WHERE id = 701"),
           QStringList{"601"});
  // The apostrophe has to come through unchanged, which it would not if values were pasted into
  // the SQL text.
  QCOMPARE(column("SELECT name FROM product WHERE id = 501"),
           QStringList{"门'窗"});
  // An empty value becomes 0 in price but stays empty text in note.
  QCOMPARE(column("SELECT price FROM product WHERE id = 501"),
           QStringList{"0"});
  QCOMPARE(column("SELECT note FROM product WHERE id = 501"), QStringList{""});
  QCOMPARE(column("SELECT select_area FROM product_area WHERE id = 801"),
           QStringList{"0a0b1a1"});
  QCOMPARE(column("SELECT color_id FROM color_setting WHERE pid = 501"),
           QStringList{"11"});
  // the colours answered without pictures keep those sent, and the
  // product's colours show them: no colour card without its picture
  QStringList thumbs;
  for (const char *file : {"2016110310205710836_红酸枝.jpg",
                           "2016110310205710837_金橡木.jpg",
                           "2016110310205710838_咖啡黑色.jpg"})
    thumbs << QLatin1String(PICTURE_ROOT_URL2) + "ccproduct/color/" +
                  QString::fromUtf8(file) + "@600h_1l";
  QCOMPARE(column("SELECT thumb_url FROM color ORDER BY id"), thumbs);
  QCOMPARE(column("SELECT thumb_url FROM color_setting WHERE color_id = 11"),
           QStringList{thumbs.first()});
  QVERIFY(!column("SELECT file_url FROM color_setting WHERE color_id = 11")
               .first()
               .isEmpty());
  // The reply has client_id 5, yet the column stays NULL. That the query runs at all shows the
  // column exists.
  QCOMPARE(column("SELECT count(*) FROM product WHERE client_id IS NOT NULL"),
           QStringList{"0"});

  // the picture: the bars alone, at one pixel per millimetre
  QTRY_VERIFY_WITH_TIMEOUT(m_store->hasObject(objectKey(key)), 30000);
  QImage picture;
  QVERIFY(picture.loadFromData(m_store->object(objectKey(key)), "PNG"));
  QCOMPARE(picture.size(), QSize(1000, 2000));
  // The middle of the opening is transparent, while 10 pixels below the upper edge the picture
  // shows the opaque top bar.
  QCOMPARE(picture.pixelColor(500, 1000).alpha(), 0);
  QCOMPARE(picture.pixelColor(500, 10).alpha(), 255);
}

// A local colour with is_changing 1 is used as it is, so no colour request goes out. Row 22 has 0
// there and must not appear in the record's colours.
void TestDwView::nextSaveUsesLocalColours() {
  QSqlQuery query(db());
  QVERIFY(
      query.exec("INSERT INTO color (id, name, is_changing, thumb_url) VALUES "
                 "(21, 'a', 1, "
                 "'" +
                 QLatin1String(PICTURE_ROOT_URL2) +
                 "ccproduct/color/2016110310205710836_红酸枝.jpg@600h_1l')"));
  QVERIFY(query.exec("INSERT INTO color (id, name, is_changing, thumb_url) "
                     "VALUES (22, 'b', 0, 'x')"));
  View view;
  makeFrame(view, 1000, 2000);
  QSignalSpy saved(&view, &View::productSaved);
  view.doVomix();
  // A different id for the second save, so that it adds a row instead of meeting row 501 again.
  m_service->onCommand("saveWindowProduct",
                       FakeMakerService::json(productReply(502)));
  view.doVomix();
  QCOMPARE(saved.count(), 2);
  QCOMPARE(saved.at(1).first().toString(), QString("502"));
  QCOMPARE(m_service->requestCount("saveWindowColor"), 0);
  QCOMPARE(m_service->requestCount("saveWindowProduct"), 2);
  const QList<FakeMakerService::Request> requests = m_service->requests();
  QVariantMap first, second;
  // Requests are kept in the order they came, so the first record fills the empty map and the next
  // one goes into second.
  for (const auto &request : requests) {
    if (request.command() == "saveWindowProduct")
      (first.isEmpty() ? first : second) = dataOf(request);
  }
  QCOMPARE(first.value("colors").toString(), QString("21"));
  // The two saves follow each other at once, so a name or address made from the date alone would
  // be the same for both, and the second picture would replace the first.
  QVERIFY(first.value("name") != second.value("name"));
  QVERIFY(first.value("file_url") != second.value("file_url"));
  QCOMPARE(column("SELECT id FROM product ORDER BY id"),
           (QStringList{"501", "502"}));
}

// Each row is a reply that must not count as a saved product: nothing at all, plain text, no
// product, an id that is 0 or not a number, and a product given as an object instead of a list.
void TestDwView::refusedRecordUploadsNothing_data() {
  QTest::addColumn<QByteArray>("reply");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("no") << QByteArray("no");
  QTest::newRow("no product") << QByteArray("{}");
  QTest::newRow("id 0") << QByteArray(R"({"product":[{"id":"0"}]})");
  QTest::newRow("id text") << QByteArray(R"({"product":[{"id":"x1"}]})");
  QTest::newRow("rows not a list") << QByteArray(R"({"product":{"id":"5"}})");
}

void TestDwView::refusedRecordUploadsNothing() {
  QFETCH(QByteArray, reply);
  m_service->onCommand("saveWindowProduct", FakeMakerService::text(reply));
  View view;
  makeFrame(view, 1000, 2000);
  QSignalSpy saved(&view, &View::productSaved);
  // Earlier tests have left objects in the store, so the count is compared with the one before the
  // save, not with 0.
  const int stored = m_store->keys().size();
  VomixTest::WarnAnswerer answerer;
  view.doVomix();
  QCOMPARE(m_service->requestCount("saveWindowProduct"), 1);
  // Polled, because the warning may be answered after doVomix has returned.
  QTRY_COMPARE(answerer.messages.size(), 1);
  QCOMPARE(saved.count(), 0);
  QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
  QCOMPARE(m_store->keys().size(), stored);
  QCOMPARE(column("SELECT count(*) FROM product"), QStringList{"0"});
  const QString key = dataOf(m_service->lastRequest("saveWindowProduct"))
                          .value("file_url")
                          .toString();
  // The address is the one sent with the refused record; no picture may stay in the local cache
  // under it.
  QVERIFY(!QFile::exists(PhotoManager::cachePathForUrlLatin1(key)));
}

// The save stops at its first step: without colour ids there is nothing to put in the record, so
// it is not sent and no colour is stored.
void TestDwView::refusedColoursSendNoRecord() {
  m_service->onCommand("saveWindowColor", FakeMakerService::text("no"));
  View view;
  makeFrame(view, 1000, 2000);
  VomixTest::WarnAnswerer answerer;
  view.doVomix();
  QTRY_COMPARE(answerer.messages.size(), 1);
  QCOMPARE(m_service->requestCount("saveWindowColor"), 1);
  QCOMPARE(m_service->requestCount("saveWindowProduct"), 0);
  QCOMPARE(column("SELECT count(*) FROM color"), QStringList{"0"});
}

// The reply is held and this test does not release it, so the save has to end through the one
// second timeout, with the same outcome as a refusal: one warning, no signal and no upload.
void TestDwView::silentServerEndsTheSave() {
  VNetwork::setCommandTimeout(1000);
  FakeMakerService::Reply held = FakeMakerService::json(productReply(503));
  held.held = true;
  m_service->onCommand("saveWindowProduct", held);
  View view;
  makeFrame(view, 1000, 2000);
  QSignalSpy saved(&view, &View::productSaved);
  VomixTest::WarnAnswerer answerer;
  view.doVomix();
  QCOMPARE(m_service->requestCount("saveWindowProduct"), 1);
  QTRY_COMPARE(answerer.messages.size(), 1);
  QCOMPARE(saved.count(), 0);
  QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
}

void TestDwView::designWithoutFrameSavesNothing() {
  View view;
  QSignalSpy saved(&view, &View::productSaved);
  VomixTest::WarnAnswerer answerer;
  view.doVomix();
  // test() puts a design into the scene, so the second save checks that doClear leaves no frame
  // behind, while the first one had a view where nothing was ever drawn.
  view.designScene()->test();
  view.doClear();
  view.doVomix();
  // the save is synchronous: anything it sent has arrived by now
  QCOMPARE(m_service->requestCount(), 0);
  QCOMPARE(saved.count(), 0);
  // each 渲染 says why it drew nothing
  QCOMPARE(answerer.messages, (QStringList{"请先画出门窗框，再渲染！",
                                           "请先画出门窗框，再渲染！"}));
}

// A key in a reply row is used as a column if the table has it, and is dropped otherwise without
// losing the row. One key here holds SQL text, which would break the statement or remove the table
// if keys were pasted in unchecked.
void TestDwView::replyRowsGoOnlyIntoKnownColumns() {
  m_service->onCommand(
      "saveWindowProduct",
      FakeMakerService::json(
          R"({"product":[{"id":"504","name":"a","x) values(1);drop table product;--":"1",)"
          R"("create_time":"2020","shape_name":"s"}]})"));
  View view;
  makeFrame(view, 1000, 2000);
  QSignalSpy saved(&view, &View::productSaved);
  view.doVomix();
  QCOMPARE(saved.count(), 1);
  QCOMPARE(column("SELECT name FROM product WHERE id = 504"), QStringList{"a"});
  // Finding a known column shows that the product table still stands.
  QVERIFY(LocalSchema::existingColumns(db(), "product").contains("file_url"));
}

void TestDwView::fitShowsTheWholeDrawing_data() {
  QTest::addColumn<QSize>("viewSize");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  // Each row makes another side the limit. Here 800/1500 is about 0.53 against 1000/1200, about
  // 0.83, so the height decides; in the next row 500/2400 is about 0.21 against 900/900, so the
  // width does. The labels take a little more room.
  QTest::newRow("wide view") << QSize(1000, 800) << 1200 << 1500;
  QTest::newRow("narrow view") << QSize(500, 900) << 2400 << 900;
}

// The frame and its size labels are all in view, the drawing in the middle,
// whatever the view was scrolled to before.
void TestDwView::fitShowsTheWholeDrawing() {
  QFETCH(QSize, viewSize);
  QFETCH(int, width);
  QFETCH(int, height);
  View view;
  view.resize(viewSize);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  // Scrolled far off first. No fit is called afterwards, so making the frame has to bring the
  // drawing back by itself.
  view.centerOn(3000, -2500);
  makeFrame(view, width, height);
  // Uniting with a null rectangle gives the other one, so the empty start does not pull the
  // scene's origin into the result.
  QRectF drawing;
  for (QGraphicsItem *item : view.designScene()->items())
    if (item->isVisible())
      drawing |= item->sceneBoundingRect();
  // the size labels stand outside the frame
  QVERIFY(drawing.left() < 0 && drawing.top() < 0);
  const QRect shown = view.mapFromScene(drawing).boundingRect();
  QVERIFY2(view.viewport()->rect().contains(shown),
           qPrintable(QStringLiteral("%1,%2 %3x%4")
                          .arg(shown.x()).arg(shown.y())
                          .arg(shown.width()).arg(shown.height())));
  // and it fills the view: no fit to a corner of it
  QVERIFY(shown.width() > view.viewport()->width() * 0.8 ||
          shown.height() > view.viewport()->height() * 0.8);
  const QPoint centre = view.mapFromScene(drawing.center());
  // Two pixels are allowed because scene points are rounded to whole pixels and the scroll bars
  // move in whole steps.
  QVERIFY(qAbs(centre.x() - view.viewport()->width() / 2) <= 2);
  QVERIFY(qAbs(centre.y() - view.viewport()->height() / 2) <= 2);
  // The scale is the same on both axes, so nothing is distorted, and zoomValue agrees with the
  // transform after a fit.
  QCOMPARE(view.transform().m11(), qreal(view.zoomValue()));
  QCOMPARE(view.transform().m22(), qreal(view.zoomValue()));
}

// A design saved as a product says so, in the program's short notice: no
// warning, no question to answer.
void TestDwView::savedDesignSaysSo() {
  View view;
  view.resize(600, 600);
  view.show();
  makeFrame(view, 1000, 2000);
  QSignalSpy saved(&view, &View::productSaved);
  VomixTest::WarnAnswerer answerer;
  view.doVomix();
  QCOMPARE(saved.count(), 1);
  auto *notice = view.findChild<TipLabel *>("renderedNotice");
  QVERIFY(notice);
  QVERIFY(notice->isVisible());
  QCOMPARE(notice->text(), QString("渲染成功，已保存到产品图库"));
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  // Nobody clicks the notice here, so it has to go away by itself.
  QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
  QVERIFY(answerer.messages.isEmpty());
}

void TestDwView::wheelZoomStaysInItsRange() {
  View view;
  view.resize(400, 400);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const QPoint centre = view.viewport()->rect().center();
  // Each event is one wheel notch, 120 in Qt's units. All thirty turn the same way, so they press
  // against the upper end of the range.
  for (int i = 0; i < 30; ++i) {
    QWheelEvent wheel(centre, view.viewport()->mapToGlobal(centre), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
  }
  // The zoom is animated. Waiting for a visible change first makes sure it has begun; otherwise
  // the next line could pass before any time line existed.
  QTRY_VERIFY_WITH_TIMEOUT(view.transform().m11() > 1.5, 10000);
  // The scale is final once the last time line has been removed from the view.
  QTRY_COMPARE_WITH_TIMEOUT(view.findChildren<QTimeLine *>().size(), 0, 20000);
  QVERIFY(view.wheelScale() < 3.0f && view.wheelScale() > 0.2f);
  QVERIFY(qAbs(view.transform().m11() - view.wheelScale()) < 0.01);
}

// The class is declared in this source file, so its generated meta-object code has to be included
// here, after the class.
VOMIX_TEST_MAIN(TestDwView)
#include "tst_dwview.moc"
