/*
 * Runs the unread-message panel, its row widget and the comment box against a fake HTTP service,
 * and checks both what they show and what they send. Settings, service address and thumbnail
 * tables are set up once; scripted replies and recorded requests are cleared before each test. A
 * test scripts a reply for a command, sets off the widget, and waits for a signal or for the
 * service before it compares. Where timing matters the reply is held back, so that the test can
 * act while the request is still open.
 */
#include "testmain.h"

#include "button.h"
#include "commentmanage.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "labelbutton.h"
#include "mymessage.h"
#include "photomanager.h"
#include "unreadmessage.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// A data column of this type travels through QVariant, so the type must be registered at global
// scope before addColumn uses it further down.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The message panel, its rows and the comment box of an item.
class TestUnreadMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadsUnreadMessages_data();
    void loadsUnreadMessages();
    void rowShowsTheMessage_data();
    void rowShowsTheMessage();
    void clickingARowReportsItsItem();
    void secondReplyReplacesRows();
    void showMoreAppendsTheRest();

    void ageText_data();
    void ageText();
    void fitThumbnail_data();
    void fitThumbnail();
    void thumbnailFromTheLibrary_data();
    void thumbnailFromTheLibrary();

    void commentIsSavedAndShown();
    void replyPrefixAloneSendsNothing();
    void refusedSaveWarns();
    void savedCommentStaysWithItsItem();
    void secondPressWhileSavingSendsNothing_data();
    void secondPressWhileSavingSendsNothing();
    void sendComesBackHoweverTheSaveEnds_data();
    void sendComesBackHoweverTheSaveEnds();
    void boxGrowsWithRows();

private:
    // Builds one object of a load_comments reply; callers add the brackets and commas of the list.
    // The texts are not escaped, so a quote or backslash in one would break the JSON.
    static QByteArray message(int isRead, int type, const QString &typeId, const QString &text,
                              const QString &time = "2020-01-01 10:00:00");
    // Tries a Button before a QLabel, because lbType can be a button. If neither is found it
    // returns a marker text, so the comparison fails readably and no null pointer is followed.
    static QString labelText(QWidget *row, const char *name);
    static void press(CommentManage &box, const QString &how);
    // Returns a new panel once sDataDown has come; with a null parent the caller owns it. A
    // timeout only logs a warning, because QVERIFY contains a plain return and cannot be used in a
    // function that returns a value.
    UnreadMessage *loadedPanel(const QByteArray &reply, QWidget *parent);

    FakeMakerService *m_service = nullptr;
};

void TestUnreadMessage::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    // Comes back in the requests as the cookie PHPSESSID=sess-msg. The uid and nickname become the
    // sender of a saved comment, and the factory entries its receiver while no row has been picked
    // to reply to.
    settings.setValue("session_id", "sess-msg");
    settings.setValue("uid", "42");
    settings.setValue("nickname", "小王");
    settings.setValue("factory_uid", "1");
    settings.setValue("factory_name", "工厂");
    VNetwork::getInstance("comment")->setServerUrl(m_service->url("/comment/index.php?"));
    VDataBase::getInstance()->setName("messages");
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A thumbnail address is looked up by kind: 0 in product, 1 in room, 2 in cases. The primary
    // key is what lets REPLACE INTO overwrite a row from an earlier case.
    QVERIFY(query.exec("CREATE TABLE product(id int primary key, thumb_url varchar(255))"));
    QVERIFY(query.exec("CREATE TABLE room(id int primary key, thumb_url varchar(255))"));
    QVERIFY(query.exec("CREATE TABLE cases(id int primary key, thumb_url varchar(255))"));
}

// Qt Test calls this before each test function and each data row, so request counts start from
// zero and a reply scripted for one case cannot answer the next.
void TestUnreadMessage::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
}

QByteArray TestUnreadMessage::message(int isRead, int type, const QString &typeId, const QString &text,
                                      const QString &time)
{
    // The three strings go in through a single arg() call. With a call for each, a text holding a
    // marker such as %5 would have it replaced by the time.
    return QString("{\"isRead\":%1,\"fromUid\":\"9\",\"type\":%2,\"type_id\":\"%3\",\"comments\":\"%4\","
                   "\"create_time\":\"%5\",\"fromName\":\"张三\",\"toName\":\"李四\"}")
        .arg(isRead).arg(type).arg(typeId, text, time).toUtf8();
}

QString TestUnreadMessage::labelText(QWidget *row, const char *name)
{
    if (auto *button = row->findChild<Button *>(QLatin1String(name)))
        return button->text();
    auto *label = row->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QString("<missing>");
}

UnreadMessage *TestUnreadMessage::loadedPanel(const QByteArray &reply, QWidget *parent)
{
    m_service->onCommand("load_comments", FakeMakerService::json(reply));
    auto *panel = new UnreadMessage(parent);
    QSignalSpy done(panel, &UnreadMessage::sDataDown);
    panel->loadData("42");
    if (!done.wait(15000))
        qWarning("no reply handled");
    return panel;
}

void TestUnreadMessage::loadsUnreadMessages_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("maxHeight");
    QTest::addColumn<int>("minHeight");

    // Three rows give a maximum height of 390, which is 130 a row; five would need 650 and stop at
    // 420. There the minimum is 420 too, so the height is fixed and the area scrolls. A reply
    // without unread messages, or one that is no list, gives no rows and a height of 0.
    const QByteArray read = message(1, 0, "1", "已读");
    const QByteArray unread = message(0, 0, "2", "未读");
    QTest::newRow("three unread, one read") << "[" + unread + "," + read + "," + unread + "," + unread + "]"
                                            << 3 << 390 << 0;
    QTest::newRow("five unread scroll") << "[" + unread + "," + unread + "," + unread + "," + unread + "," + unread + "]"
                                        << 5 << 420 << 420;
    QTest::newRow("all read") << "[" + read + "]" << 0 << 0 << 0;
    QTest::newRow("error text") << QByteArray("数据库错误") << 0 << 0 << 0;
    QTest::newRow("empty reply") << QByteArray() << 0 << 0 << 0;
    QTest::newRow("an object, not a list") << QByteArray("{\"isRead\":0}") << 0 << 0 << 0;
}

void TestUnreadMessage::loadsUnreadMessages()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    QFETCH(int, maxHeight);
    QFETCH(int, minHeight);
    m_service->onCommand("load_comments", FakeMakerService::json(reply));
    UnreadMessage panel(nullptr);
    QSignalSpy done(&panel, &UnreadMessage::sDataDown);
    panel.loadData("42");
    QVERIFY(done.wait(15000));
    QCOMPARE(done.first().first().toInt(), rows);
    QCOMPARE(panel.rows().size(), rows);
    // count() is the index of the last row, not the number of rows: 2 for three rows, -1 for an
    // empty panel.
    QCOMPARE(panel.count(), rows - 1);
    QCOMPARE(panel.scrollArea()->maximumHeight(), maxHeight);
    QCOMPARE(panel.scrollArea()->minimumHeight(), minHeight);

    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QString("/comment/index.php"));
    QCOMPARE(request.command(), QString("load_comments"));
    QCOMPARE(request.queryValue("toUid"), QString("42"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-msg"));
}

void TestUnreadMessage::rowShowsTheMessage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("product") << 0 << "产品";
    QTest::newRow("scene") << 1 << "场景";
    QTest::newRow("case") << 2 << "案例";
    QTest::newRow("unknown kind keeps the placeholder") << 3 << "类型";
}

void TestUnreadMessage::rowShowsTheMessage()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QScopedPointer<UnreadMessage> panel(loadedPanel("[" + message(0, kind, "77", "很漂亮") + "]", nullptr));
    QCOMPARE(panel->rows().size(), 1);
    MyMessage *row = panel->rows().first();
    QCOMPARE(labelText(row, "lbName"), QString("张三 回复：李四"));
    QCOMPARE(labelText(row, "lbContent"), QString("很漂亮"));
    QCOMPARE(labelText(row, "lbType"), caption);
    // The message dates from 2020, far more than a day back, so the row shows month and day and
    // the text does not depend on the clock.
    QCOMPARE(labelText(row, "lbTime"), QString("01-01"));
    QCOMPARE(row->uid(), QString("9"));
    QCOMPARE(row->itemId(), 77);
    QVERIFY(!row->replyMode());
}

void TestUnreadMessage::clickingARowReportsItsItem()
{
    QScopedPointer<UnreadMessage> panel(
        loadedPanel("[" + message(0, 1, "5", "a") + "," + message(0, 2, "8", "b") + "]", nullptr));
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.data()));
    QSignalSpy clicked(panel.data(), &UnreadMessage::sMessage);
    MyMessage *second = panel->rows().at(1);
    // One click lands on the picture and one on the row itself; both must report the row's item.
    // The second row is clicked first, so its pair of item id and kind, {8, 2}, leads the spy's
    // list.
    QTest::mouseClick(second->findChild<LabelButton *>("lbPix"), Qt::LeftButton);
    QTest::mouseClick(panel->rows().at(0), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked.at(0), QVariantList({ 8, 2 }));
    QCOMPARE(clicked.at(1), QVariantList({ 5, 1 }));
}

void TestUnreadMessage::secondReplyReplacesRows()
{
    QScopedPointer<UnreadMessage> panel(
        loadedPanel("[" + message(0, 0, "1", "a") + "," + message(0, 0, "2", "b") + "]", nullptr));
    // The QPointer turns null when the widget is destroyed, which shows that the old rows were
    // deleted and not merely taken out of the list.
    QPointer<MyMessage> old = panel->rows().first();
    m_service->onCommand("load_comments", FakeMakerService::json("[" + message(0, 0, "3", "c") + "]"));
    QSignalSpy done(panel.data(), &UnreadMessage::sDataDown);
    panel->loadData("42");
    QVERIFY(done.wait(15000));
    QVERIFY(old.isNull());
    QCOMPARE(panel->rows().size(), 1);
    QCOMPARE(labelText(panel->rows().first(), "lbContent"), QString("c"));
}

// Read messages first: "more" starts at the position equal to the number of
// unread rows, so it may repeat a message already shown.
void TestUnreadMessage::showMoreAppendsTheRest()
{
    // The reply holds r1, u1, r2, u2 in this order, and the panel starts with the two unread ones.
    // Pressing "more" takes the reply from index 2 on and adds r2 and u2, so u2 appears twice and
    // r1 not at all.
    QScopedPointer<UnreadMessage> panel(loadedPanel(
        "[" + message(1, 0, "1", "r1") + "," + message(0, 0, "2", "u1") + "," + message(1, 0, "3", "r2") + ","
            + message(0, 0, "4", "u2") + "]",
        nullptr));
    QCOMPARE(panel->rows().size(), 2);
    QTest::mouseClick(panel->moreButton(), Qt::LeftButton);
    QStringList texts;
    for (MyMessage *row : panel->rows())
        texts << labelText(row, "lbContent");
    QCOMPARE(texts, QStringList({ "u1", "u2", "r2", "u2" }));
    QCOMPARE(panel->count(), 3);
    QVERIFY(panel->moreButton()->isEnabled());

    // The button is still on after the rest was added. This further press finds nothing left, adds
    // no row and switches the button off.
    QTest::mouseClick(panel->moreButton(), Qt::LeftButton);
    QCOMPARE(panel->rows().size(), 4);
    QCOMPARE(panel->moreButton()->text(), QString("暂无更多消息"));
    QVERIFY(!panel->moreButton()->isEnabled());
}

void TestUnreadMessage::ageText_data()
{
    QTest::addColumn<int>("secondsAgo");
    QTest::addColumn<QString>("expected");
    const QDateTime now(QDate(2024, 5, 20), QTime(12, 0, 0));
    QTest::newRow("59 minutes") << 59 * 60 << "59分钟前";
    QTest::newRow("60 minutes") << 60 * 60 << "60分钟前";
    // Ages up to 60 minutes are given in minutes, then in whole hours, so 24 hours 59 minutes is
    // still 24; from 25 hours on the date is shown. Nothing is clamped at zero, so a time five
    // minutes ahead gives -5.
    QTest::newRow("61 minutes") << 61 * 60 << "1小时前";
    QTest::newRow("24 hours 59 minutes") << (24 * 60 + 59) * 60 << "24小时前";
    QTest::newRow("25 hours") << 25 * 3600 << now.addSecs(-25 * 3600).toString("MM-dd");
    QTest::newRow("in the future") << -300 << "-5分钟前";
}

void TestUnreadMessage::ageText()
{
    QFETCH(int, secondsAgo);
    QFETCH(QString, expected);
    const QDateTime now(QDate(2024, 5, 20), QTime(12, 0, 0));
    const QString time = now.addSecs(-secondsAgo).toString("yyyy-MM-dd hh:mm:ss");
    QCOMPARE(MyMessage::ageText(time, now), expected);
    QCOMPARE(MyMessage::ageText("not a time", now), QString("0分钟前"));
}

void TestUnreadMessage::fitThumbnail_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    // Portraits are scaled to 80 high and landscapes to 100 wide, keeping the ratio. The height
    // that sets off scaling is not the target height, as a portrait 90 high is left alone. A
    // square counts as neither and keeps its size.
    QTest::newRow("tall portrait to 80 high") << QSize(60, 120) << QSize(40, 80);
    QTest::newRow("portrait 90 high unchanged") << QSize(50, 90) << QSize(50, 90);
    QTest::newRow("wide landscape to 100 wide") << QSize(200, 100) << QSize(100, 50);
    QTest::newRow("small landscape unchanged") << QSize(80, 40) << QSize(80, 40);
    QTest::newRow("square never scaled") << QSize(300, 300) << QSize(300, 300);
}

void TestUnreadMessage::fitThumbnail()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    QPixmap pixmap(picture);
    pixmap.fill(Qt::red);
    QCOMPARE(MyMessage::fitThumbnail(pixmap).size(), shown);
}

void TestUnreadMessage::thumbnailFromTheLibrary_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("shown");
    QTest::newRow("product") << 0 << "product" << true;
    QTest::newRow("scene") << 1 << "room" << true;
    QTest::newRow("case") << 2 << "cases" << true;
    // Uses the product table, where id 31 and its cached picture do exist, so the missing
    // thumbnail comes from the kind alone.
    QTest::newRow("unknown kind") << 5 << "product" << false;
}

void TestUnreadMessage::thumbnailFromTheLibrary()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(bool, shown);
    const QString url = "/thumbs/" + table + ".jpg";
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // REPLACE, since the product and the unknown-kind cases both write id 31 to product, and a
    // second INSERT would break the primary key.
    QVERIFY(query.exec("REPLACE INTO " + table + "(id, thumb_url) VALUES(31, '" + url + "')"));
    // The picture is put where the cache keeps this address, so the row can show it without a
    // download.
    const QString cache = PhotoManager::cachePathForUrl(url);
    QDir().mkpath(QFileInfo(cache).absolutePath());
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(cache, "PNG"));

    MyMessage row;
    // The kind comes first, because it decides in which table setThumbnail looks up the id.
    row.setType(kind);
    row.setThumbnail("31");
    const QPixmap *pixmap = row.findChild<LabelButton *>("lbPix")->pixmap();
    QCOMPARE(pixmap && !pixmap->isNull(), shown);
    if (shown)
        QCOMPARE(pixmap->size(), QSize(100, 50));

    MyMessage missing;
    missing.setType(kind);
    missing.setThumbnail("32");
    const QPixmap *none = missing.findChild<LabelButton *>("lbPix")->pixmap();
    QVERIFY(!none || none->isNull());
}

void TestUnreadMessage::commentIsSavedAndShown()
{
    m_service->onCommand("save_comments", FakeMakerService::yes());
    QWidget host;
    CommentManage box(&host);
    box.setItem("1", "15");
    QSignalSpy count(&box, &CommentManage::sCountChange);
    // The ampersand and the percent sign have a meaning of their own in a form body; they arrive
    // intact only if the text is encoded before it is sent.
    box.lineEdit()->setText("颜色 & 尺寸 100%");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QVERIFY(count.wait(15000));

    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/comment/index.php"));
    QCOMPARE(request.command(), QString("save_comments"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-msg"));
    bool ok = false;
    const QVariantMap sent = parse(request.formValue("data"), ok).toMap();
    QVERIFY(ok);
    // The whole map is compared, so a field too many fails as well as a missing one. No row was
    // picked to reply to, so the comment is addressed to the factory from the settings.
    QVariantMap expected;
    expected["fromUid"] = "42";
    expected["fromName"] = "小王";
    expected["toUid"] = "1";
    expected["toName"] = "工厂";
    expected["comments"] = "颜色 & 尺寸 100%";
    expected["type"] = "1";
    expected["type_id"] = "15";
    QCOMPARE(sent, expected);

    QCOMPARE(count.first().first().toInt(), 1);
    QCOMPARE(box.rows().size(), 1);
    MyMessage *row = box.rows().first();
    QVERIFY(row->replyMode());
    QCOMPARE(labelText(row, "lbType"), QString("回复"));
    QCOMPARE(labelText(row, "lbName"), QString("小王 回复：工厂"));
    QCOMPARE(labelText(row, "lbContent"), QString("颜色 & 尺寸 100%"));
    QCOMPARE(labelText(row, "lbTime"), QString("0分钟前"));
    QVERIFY(box.lineEdit()->text().isEmpty());
    const QVariantList kept = box.savedComments("15");
    QCOMPARE(kept.size(), 1);
    // The request has no create_time, yet the kept comment does; 19 characters is the length of a
    // stamp such as 2020-01-01 10:00:00.
    QCOMPARE(kept.first().toMap().value("create_time").toString().size(), 19);
}

void TestUnreadMessage::replyPrefixAloneSendsNothing()
{
    m_service->onCommand("save_comments", FakeMakerService::yes());
    QWidget host;
    CommentManage box(&host);
    QVariantMap earlier { { "fromUid", "88" }, { "fromName", "老李" }, { "toName", "小王" },
                          { "comments", "多少钱？" }, { "type", "0" }, { "type_id", "3" },
                          { "create_time", "2020-01-01 10:00:00" } };
    box.setItem("0", "3", { earlier });
    MyMessage *row = box.rows().first();
    host.show();
    QTest::mouseClick(row->findChild<Button *>("lbType"), Qt::LeftButton);
    QCOMPARE(box.lineEdit()->text(), QString("回复 老李 :"));
    QCOMPARE(box.toUid(), QString("88"));

    // The field holds nothing but the prefix, so this Return must not post. The count of 1 below
    // covers both presses, and the one request carries the text with the prefix taken off.
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    box.lineEdit()->setText("回复 老李 :两千");
    QSignalSpy count(&box, &CommentManage::sCountChange);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QVERIFY(count.wait(15000));
    QCOMPARE(m_service->requestCount(), 1);
    bool ok = false;
    const QVariantMap sent = parse(m_service->lastRequest().formValue("data"), ok).toMap();
    QCOMPARE(sent.value("comments").toString(), QString("两千"));
    QCOMPARE(sent.value("toUid").toString(), QString("88"));
    QCOMPARE(sent.value("toName").toString(), QString("老李"));
}

void TestUnreadMessage::refusedSaveWarns()
{
    m_service->onCommand("save_comments", FakeMakerService::text("没有权限"));
    QWidget host;
    CommentManage box(&host);
    box.setItem("2", "6");
    DialogAnswerer answerer;
    // Has to be queued before Return is pressed, since the warning dialog waits for an answer.
    // pending() drops to 0 once it has been answered.
    answerer.acceptNext();
    box.lineEdit()->setText("hello");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 15000);
    QVERIFY(answerer.lastSeen().texts.contains("保存出错:没有权限"));
    QVERIFY(box.rows().isEmpty());
    QVERIFY(box.lineEdit()->text().isEmpty());
}

// The box shows another item before the save is answered: the comment is
// filed under the item it was written for, and the rows shown stay.
void TestUnreadMessage::savedCommentStaysWithItsItem()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_comments", held);
    QWidget host;
    CommentManage box(&host);
    box.setItem("1", "15");
    box.lineEdit()->setText("门把手");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    // The service now has the request and keeps back the answer, so the change of item below is
    // sure to happen while the save is open.
    QVERIFY(m_service->waitForHeld(1));

    const QVariantMap other { { "fromName", "b" }, { "comments", "y" }, { "type", "2" }, { "type_id", "16" } };
    box.setItem("2", "16", { other });
    QSignalSpy count(&box, &CommentManage::sCountChange);
    // No sCountChange is expected here, so there is no signal to wait for; the test waits until
    // the network object has handled the answer.
    QVERIFY(m_service->releaseAndWaitHandled("save_comments", VNetwork::getInstance("comment")));

    // The comment is filed under the item id and kind it was sent with, 15 and 1, although the box
    // shows 16. The visible rows did not change, so sCountChange stays silent.
    const QVariantList first = box.savedComments("15");
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().toMap().value("comments").toString(), QString("门把手"));
    QCOMPARE(first.first().toMap().value("type").toString(), QString("1"));
    QCOMPARE(box.savedComments("16"), QVariantList({ other }));
    QCOMPARE(box.rows().size(), 1);
    QCOMPARE(labelText(box.rows().first(), "lbContent"), QString("y"));
    QCOMPARE(count.count(), 0);
}

// Sends the comment in one of three ways. Qt reports Return and the keypad's Enter as different
// keys, so both are tried. A word other than "click" or "Enter" is taken as Return.
void TestUnreadMessage::press(CommentManage &box, const QString &how)
{
    if (how == "click")
        QTest::mouseClick(box.findChild<Button *>("btnSubmit"), Qt::LeftButton);
    else
        QTest::keyClick(box.lineEdit(), how == "Enter" ? Qt::Key_Enter : Qt::Key_Return);
}

void TestUnreadMessage::secondPressWhileSavingSendsNothing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("Return twice") << "Return" << "Return";
    QTest::newRow("click, then Enter") << "click" << "Enter";
    QTest::newRow("Return, then click") << "Return" << "click";
}

// The comment is on its way: neither the button nor Enter posts it again,
// and the box shows it once.
void TestUnreadMessage::secondPressWhileSavingSendsNothing()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_comments", held);
    QWidget host;
    CommentManage box(&host);
    box.setItem("1", "15");
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    auto *submit = box.findChild<Button *>("btnSubmit");
    QSignalSpy count(&box, &CommentManage::sCountChange);
    box.lineEdit()->setText("只发一次");
    press(box, first);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!submit->isEnabled());

    press(box, second);
    // a quick reply is a send too
    QTest::mouseClick(box.findChild<Button *>("btnQuickReply"), Qt::LeftButton);
    QTest::mouseClick(box.quickReplyPopup()->findChildren<Button *>().first(), Qt::LeftButton);
    // A second save could still be on its way here. The round trip uses the same network object,
    // so a save posted before it should have arrived by the time of the count. Counting by command
    // leaves out other requests.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("comment")));
    QCOMPARE(m_service->requestCount("save_comments"), 1);
    QCOMPARE(box.lineEdit()->text(), QString("只发一次"));

    QVERIFY(m_service->releaseAndWaitHandled("save_comments", VNetwork::getInstance("comment")));
    QTRY_VERIFY(submit->isEnabled());
    QCOMPARE(count.count(), 1);
    QCOMPARE(box.rows().size(), 1);
    QCOMPARE(box.savedComments("15").size(), 1);
    QCOMPARE(labelText(box.rows().first(), "lbContent"), QString("只发一次"));

    // the box takes the next comment once the first is saved
    box.lineEdit()->setText("第二条");
    // The held reply is still the scripted one, so this save has to be released too. The request
    // count runs from init(), hence 2.
    press(box, second);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->requestCount("save_comments"), 2);
    QVERIFY(m_service->releaseAndWaitHandled("save_comments", VNetwork::getInstance("comment")));
    QCOMPARE(box.rows().size(), 2);
}

void TestUnreadMessage::sendComesBackHoweverTheSaveEnds_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("shown");
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    // The first two cases end on their own and get a generous limit; a silent service is ended by
    // the 300 ms command timeout. Without an answer there is no text to append, and contains()
    // matches whole entries of the list, so the message must be the bare prefix.
    QTest::newRow("refused") << FakeMakerService::text("没有权限") << 30000 << "保存出错:没有权限";
    QTest::newRow("connection dropped") << dropped << 30000 << "保存出错:";
    QTest::newRow("no answer in time") << silent << 300 << "保存出错:";
}

// However the save ends, the button is off until then and sends again after.
void TestUnreadMessage::sendComesBackHoweverTheSaveEnds()
{
    QFETCH(FakeMakerService::Reply, reply);
    QFETCH(int, timeout);
    QFETCH(QString, shown);
    m_service->onCommand("save_comments", reply);
    // The limit is shared by the whole process, so the old value is kept and put back for the
    // tests that follow.
    const int before = VNetwork::commandTimeout();
    VNetwork::setCommandTimeout(timeout);
    QWidget host;
    CommentManage box(&host);
    box.setItem("1", "15");
    auto *submit = box.findChild<Button *>("btnSubmit");

    bool offWhileOut = false;
    DialogAnswerer answerer;
    // Runs while the warning is open, which is the moment to read the button: it must stay off
    // until the dialog is closed. The callback has to close the dialog itself.
    answerer.answerNext([&offWhileOut, submit](QWidget *dialog) {
        offWhileOut = !submit->isEnabled();
        static_cast<QDialog *>(dialog)->accept();
    });
    box.lineEdit()->setText("hello");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QVERIFY(!submit->isEnabled());
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(offWhileOut);
    QVERIFY(answerer.lastSeen().texts.contains(shown));
    QTRY_VERIFY(submit->isEnabled());
    VNetwork::setCommandTimeout(before);
    QVERIFY(box.rows().isEmpty());

    // (the network layer itself sends a dropped request once more)
    const int tried = m_service->requestCount("save_comments");
    // From here on a save succeeds, which shows that the button really sends again and is not
    // merely enabled.
    m_service->onCommand("save_comments", FakeMakerService::yes());
    QSignalSpy count(&box, &CommentManage::sCountChange);
    box.lineEdit()->setText("again");
    QTest::mouseClick(submit, Qt::LeftButton);
    QVERIFY(count.wait(15000));
    QCOMPARE(m_service->requestCount("save_comments"), tried + 1);
}

// Three rows give a list of 420 and a box of 490; the fourth adds 60 to both, so the box stays 70
// higher than its list. The identical earlier comments still get a row each. The new comment goes
// to the top, and the signal reports the total of 4, not the one added.
void TestUnreadMessage::boxGrowsWithRows()
{
    m_service->onCommand("save_comments", FakeMakerService::yes());
    QWidget host;
    CommentManage box(&host);
    QVariantMap earlier { { "fromName", "a" }, { "comments", "x" }, { "type", "0" }, { "type_id", "3" } };
    box.setItem("0", "3", { earlier, earlier, earlier });
    QCOMPARE(box.listArea()->maximumHeight(), 420);
    QCOMPARE(box.height(), 490);

    QSignalSpy count(&box, &CommentManage::sCountChange);
    box.lineEdit()->setText("fourth");
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    QVERIFY(count.wait(15000));
    QCOMPARE(count.first().first().toInt(), 4);
    QCOMPARE(box.listArea()->maximumHeight(), 480);
    QCOMPARE(box.listArea()->minimumHeight(), 480);
    QCOMPARE(box.height(), 550);
    QCOMPARE(labelText(box.rows().first(), "lbContent"), QString("fourth"));
}

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after it, or
// its meta-object code would be missing.
VOMIX_TEST_MAIN(TestUnreadMessage)
#include "tst_unreadmessage.moc"
