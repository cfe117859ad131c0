/*
 * Runs the product settings page against a named local database, the stored settings and one fake
 * HTTP service. Before each case the system_setting table, the service's replies and its request
 * log are emptied, so a case first lays down the row, settings or reply it needs and then builds
 * its own page. The results are read back from the place they were written to: the table, the
 * settings, the server maps or the request log. Stored settings and the price tables are not
 * cleared between cases, so a case that depends on them fills them itself. The later cases also
 * cover the background window, which the page opens and which must not disturb the ticks.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "productbackgroundsettingwidget.h"
#include "productsetting.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The product switches: their three encodings (server maps, local table,
// settings) and the reset of the dealers' prices.
class TestProductSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void anyNonZeroColumnTurnsOn();
    void missingRowLoadsAllOff();
    void savesStatesInTheirEncodings();
    void serverMapsHoldEveryKey();
    void priceReset_data();
    void priceReset();
    void backgroundButtonOpensAWindowEachTime();
    void ticksStayWhileTheBackgroundWindowIsOpen_data();
    void ticksStayWhileTheBackgroundWindowIsOpen();

private:
    static void putRow(int showContent, int other);
    static int column(const char *name);
    static int rows(const char *table);
    static void fillPrices();
    // on the box itself: the row is wider than the box and its text
    static void clickBox(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
    // Made once in initTestCase and owned by the test object, so it outlives every page the cases
    // build.
    FakeMakerService *m_service = nullptr;
};

void TestProductSetting::initTestCase()
{
    m_service = new FakeMakerService(this);
    // priceReset expects this value back in the PHPSESSID cookie of its request.
    VSetting().setValue("session_id", "sess-product");
    // Both names lead to the same fake service; the path is what tells them apart in the request
    // log, "/price" here and "/card" below.
    VNetwork::getInstance("price")->setServerUrl(m_service->url("/price?"));
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card?"));
    // The name is set before the schema runs, so that the tables are made in the database the
    // cases use.
    VDataBase::getInstance()->setName("productsetting");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestProductSetting::init()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // An empty table is a state of its own, the one missingRowLoadsAllOff relies on; other cases
    // add their row with putRow.
    QVERIFY(query.exec("DELETE FROM system_setting"));
    m_service->clearReplies();
    m_service->clearRequests();
    // The limit is shared by all VNetwork instances and priceReset shortens it for one row, so it
    // is put back before each case.
    VNetwork::setCommandTimeout(30000);
}

// Writes the single row with id 1, the one column() reads. A failing QVERIFY in here leaves only
// this helper: the case is marked failed, but its next lines still run.
void TestProductSetting::putRow(int showContent, int other)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare("INSERT INTO system_setting (id, welecome_music, label_display, generate_color, show_frameview, "
                  "show_content, is_product_bind, client_upload, picture_handle, set_price_each_client, "
                  "show_wechat_mall) VALUES (1, '', 0, 0, ?, ?, ?, ?, ?, ?, ?)");
    // Values are bound by position, so this order must follow the column list: show_frameview
    // first, then show_content, then the five that the loop fills. That makes seven values for
    // seven question marks.
    query.addBindValue(other);
    query.addBindValue(showContent);
    for (int i = 0; i < 5; ++i)
        query.addBindValue(other);
    QVERIFY(query.exec());
}

// Gives -1 when the query fails or the row is missing, which no expected value equals, so a lost
// row can't pass for a switch that is off. The name goes in as text because SQL can't bind a
// column name.
int TestProductSetting::column(const char *name)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.exec(QStringLiteral("SELECT %1 FROM system_setting WHERE id = 1").arg(QLatin1String(name)))
        || !query.next())
        return -1;
    return query.value(0).toInt();
}

// As in column(), -1 marks a failed query and differs from both counts the cases expect, 0 and 1.
int TestProductSetting::rows(const char *table)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Leaves exactly one row in each of the three price tables. They are emptied first because the
// rows of priceReset where nothing is deleted leave theirs behind, and the fixed id 1 would then
// be inserted twice.
void TestProductSetting::fillPrices()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    for (const char *table : {"client_bom_price", "client_color_price", "client_product_price"})
        QVERIFY(query.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    QVERIFY(query.exec("INSERT INTO client_bom_price (id, client_id, bid, price) VALUES (1, 3, 4, '9.5')"));
    QVERIFY(query.exec("INSERT INTO client_color_price (id, client_id, cid, price) VALUES (1, 3, 5, '2')"));
    QVERIFY(query.exec("INSERT INTO client_product_price (id) VALUES (1)"));
}

void TestProductSetting::anyNonZeroColumnTurnsOn()
{
    // Neither 2 nor 5 is a plain 1, so a load that compared with 1 would leave these boxes off.
    putRow(2, 5);
    // putRow stored 0 in the generate_color column, yet ckbColor is expected on: the colour box
    // follows the setting and not the table.
    VSetting().setValue("generate_color", true);
    ProductSetting page;
    page.loadSettings();
    for (const char *name : {"ckbUploadPro", "ckbShowFrame", "ckbShowContent", "ckbGroup", "ckbPicHandle",
                             "ckbSetPriceEachClient", "ckbQRCodeMall", "ckbColor"})
        QVERIFY2(page.findChild<QCheckBox *>(name)->isChecked(), name);
    // a later load turns them off again
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Only two columns go to 0. ckbGroup, whose column still holds 5, has to stay ticked, which
    // shows that the boxes are read one by one.
    QVERIFY(query.exec("UPDATE system_setting SET show_content = 0, client_upload = 0"));
    VSetting().setValue("generate_color", false);
    page.loadSettings();
    QVERIFY(!page.findChild<QCheckBox *>("ckbShowContent")->isChecked());
    QVERIFY(!page.findChild<QCheckBox *>("ckbUploadPro")->isChecked());
    QVERIFY(!page.findChild<QCheckBox *>("ckbColor")->isChecked());
    QVERIFY(page.findChild<QCheckBox *>("ckbGroup")->isChecked());
}

void TestProductSetting::missingRowLoadsAllOff()
{
    ProductSetting page;
    // Ticked beforehand, so that the "0" found later must come from the load and not from the
    // state of a fresh box.
    page.findChild<QCheckBox *>("ckbGroup")->setChecked(true);
    page.loadSettings();
    const QVariantMap map = page.tabSetMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        QCOMPARE(it.value().toString(), QString("0"));
}

// One tick is stored in different ways: show_content becomes 2 in the table and the settings,
// set_price_each_client becomes 1, and both are the text "1" in the map for the server. Off is 0
// in each place.
void TestProductSetting::savesStatesInTheirEncodings()
{
    // The start is the opposite of most results: show_content goes from 0 to 2, and the five
    // columns checked for 0 begin at 1, so a save that wrote nothing would fail.
    putRow(0, 1);
    VSetting settings;
    // Starts at "0" so that the "1" found at the end must have been written by saveSettings.
    settings.setValue("picture_handle_refresh", "0");
    settings.setValue("generate_color", true);
    ProductSetting page;
    page.loadSettings();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Clears hidden boxes as well as visible ones; the two ticked next are then the only ones on.
    for (auto *box : page.findChildren<QCheckBox *>())
        box->setChecked(false);
    // the visible box by a click, the hidden one as the load would set it
    clickBox(page.findChild<QCheckBox *>("ckbShowContent"));
    page.findChild<QCheckBox *>("ckbSetPriceEachClient")->setChecked(true);
    page.saveSettings();

    QCOMPARE(column("show_content"), 2);
    QCOMPARE(column("set_price_each_client"), 1);
    for (const char *name : {"show_frameview", "is_product_bind", "client_upload", "picture_handle", "show_wechat_mall"})
        QVERIFY2(column(name) == 0, name);
    QCOMPARE(settings.value("show_content").toInt(), 2);
    QCOMPARE(settings.value("set_price_each_client").toInt(), 1);
    QCOMPARE(settings.value("picture_handle").toInt(), 0);
    QCOMPARE(settings.value("generate_color").toBool(), false);
    QCOMPARE(settings.value("picture_handle_refresh").toString(), QString("1"));

    // The map's key for show_content is "catalog", and it carries "1" where the table holds 2.
    QCOMPARE(page.tabSetMap().value("catalog").toString(), QString("1"));
    QCOMPARE(page.tabSetMap().value("set_price_each_client").toString(), QString("1"));
    QCOMPARE(page.colorSettingMap(), (QVariantMap{{"isCheck", "0"}}));
}

// The maps are compared whole, so an extra or a missing key fails as surely as a wrong value.
// Nothing is loaded or saved here: the maps are built from the boxes as they stand.
void TestProductSetting::serverMapsHoldEveryKey()
{
    ProductSetting page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!page.findChild<QCheckBox *>("ckbShowFrame")->isVisible());
    QVERIFY(!page.findChild<QCheckBox *>("ckbSetPriceEachClient")->isVisible());
    // A hidden box can't be clicked, but its state still has to reach the map, here as "frame".
    page.findChild<QCheckBox *>("ckbShowFrame")->setChecked(true);
    clickBox(page.findChild<QCheckBox *>("ckbQRCodeMall"));
    clickBox(page.findChild<QCheckBox *>("ckbColor"));
    // ckbQRCodeMall appears under "is_show", while ckbColor has no key here and goes into
    // colorSettingMap alone.
    const QVariantMap expected{{"frame", "1"},         {"catalog", "0"},        {"product_bind", "0"},
                               {"client_upload", "0"}, {"picture_handle", "0"}, {"set_price_each_client", "0"},
                               {"is_show", "1"}};
    QCOMPARE(page.tabSetMap(), expected);
    QCOMPARE(page.colorSettingMap(), (QVariantMap{{"isCheck", "1"}}));
}

void TestProductSetting::priceReset_data()
{
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("emptied");

    // Only the whole answer "yesyesyes" empties the local tables; a single "yes" is treated like a
    // refusal.
    QTest::newRow("agreed, done") << true << QByteArray("yesyesyes") << false << true;
    QTest::newRow("agreed, refused") << true << QByteArray("no") << false << false;
    QTest::newRow("agreed, plain yes") << true << QByteArray("yes") << false << false;
    // The reply is empty because it is never sent: the hang flag keeps the request open until the
    // time limit ends it.
    QTest::newRow("agreed, no answer") << true << QByteArray() << true << false;
    // A good reply stands ready here too, so the tables can only survive because the page didn't
    // ask for it.
    QTest::newRow("declined") << false << QByteArray("yesyesyes") << false << false;
}

// The local price tables may be emptied only after the user has agreed and the service has
// confirmed. The answer to the dialog is queued before the click, because the click returns only
// when the dialog has been answered and the request has ended.
void TestProductSetting::priceReset()
{
    QFETCH(bool, agree);
    QFETCH(QByteArray, reply);
    QFETCH(bool, hang);
    QFETCH(bool, emptied);
    fillPrices();
    FakeMakerService::Reply answer = FakeMakerService::text(reply);
    if (hang)
        answer.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("delete_client_price", answer);

    ProductSetting page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    DialogAnswerer answerer;
    if (agree)
        answerer.acceptNext();
    else
        answerer.rejectNext();
    // only the silent reset meets the short clock: what the page asks as it
    // opens is waited for however slow the machine
    if (hang)
        VNetwork::setCommandTimeout(1500);
    QTest::mouseClick(page.findChild<QPushButton *>("pushButton"), Qt::LeftButton);

    // Nothing pending means that the dialog did appear and used up the queued answer.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("此操作将还原所有经销商零售价！"));
    if (agree) {
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().command(), QString("delete_client_price"));
        QCOMPARE(m_service->lastRequest().path, QString("/price"));
        QVERIFY(m_service->lastRequest().cookie().contains("PHPSESSID=sess-product"));
    } else {
        // A request that is absent right after the click might still be on its way. The round trip
        // over the same instance gives it time to arrive, and is not itself counted.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("price")));
        QCOMPARE(m_service->requestCount(), 0);
    }
    // Without a confirmed reset the row from fillPrices must still be there, hence 1 and not
    // merely more than 0.
    for (const char *table : {"client_bom_price", "client_color_price", "client_product_price"})
        QVERIFY2(rows(table) == (emptied ? 0 : 1), table);
    auto *tip = page.findChild<TipLabel *>();
    // Compares two truth values: the success text must show when the tables were emptied and must
    // not show otherwise. The wording of the other messages is left open.
    QCOMPARE(tip->text() == QString("重置成功！"), emptied);
}

void TestProductSetting::backgroundButtonOpensAWindowEachTime()
{
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json("[]"));
    ProductSetting page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!page.backgroundWindow());
    auto *button = page.findChild<QPushButton *>("productBGSettingBtn");
    QTest::mouseClick(button, Qt::LeftButton);
    // A QPointer turns null when its widget is deleted, which is how the checks below tell a
    // window that is gone from one that is merely hidden.
    QPointer<ProductBackgroundSettingWidget> first = page.backgroundWindow();
    QVERIFY(first);
    QTRY_VERIFY(first->isVisible());
    QVERIFY(first->isWindow());
    QCOMPARE(page.findChild<TipLabel *>()->text(), QString("正在加载中..."));
    QCOMPARE(m_service->lastRequest().command(), QString("get_card_file_url_with_product_background"));
    QCOMPARE(m_service->lastRequest().path, QString("/card"));

    // over the settings' window, centred on it, and not at the screen's corner
    QCOMPARE(first->parentWidget(), page.window());
    QVERIFY(first->windowFlags() & Qt::FramelessWindowHint);
    // Allows a little rounding when odd and even sizes are centred: the sum of both distances may
    // be 2, so 1 across and 1 down passes, 2 and 1 does not.
    QVERIFY((first->frameGeometry().center() - page.window()->frameGeometry().center()).manhattanLength() <= 2);
    // Escape closes it
    QTest::keyClick(first.data(), Qt::Key_Escape);
    QTRY_VERIFY(!first);

    QTest::mouseClick(button, Qt::LeftButton);
    first = page.backgroundWindow();
    QTRY_VERIFY(first && first->isVisible());
    // Clicked while the first window is still open: the page makes a second one and
    // backgroundWindow() then gives the newer, leaving the first on screen.
    QTest::mouseClick(button, Qt::LeftButton);
    QPointer<ProductBackgroundSettingWidget> second = page.backgroundWindow();
    QVERIFY(second && second != first);
    QVERIFY(first->isVisible());
    // a closed window goes away
    first->close();
    QTRY_VERIFY(!first);
    second->close();
    QTRY_VERIFY(!second);
}

void TestProductSetting::ticksStayWhileTheBackgroundWindowIsOpen_data()
{
    QTest::addColumn<QString>("windowStyle");
    // An empty style sheet leaves the host plain, so the same steps run with and without an
    // inherited sheet.
    QTest::newRow("a window of its own") << QString();
    // as in the settings window, whose sheet sets the font of everything
    QTest::newRow("in a styled window") << QString("* { font-family: \"Microsoft YaHei\"; }");
}

// The state of a box and its drawing can part ways, so both are checked: isChecked() for the
// state, and a picture of each indicator before, during and after the background window.
void TestProductSetting::ticksStayWhileTheBackgroundWindowIsOpen()
{
    QFETCH(QString, windowStyle);
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json("[]"));
    putRow(1, 1);
    VSetting().setValue("generate_color", true);
    QWidget host;
    host.setStyleSheet(windowStyle);
    auto *column = new QVBoxLayout(&host);
    // The layout hands the page to host, which deletes it, so the page needs no delete of its own.
    auto *settings = new ProductSetting;
    column->addWidget(settings);
    ProductSetting &page = *settings;
    page.loadSettings();
    host.resize(800, 600);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Hidden boxes are left out, since the later checks ask for boxes that are visible.
    const QList<QCheckBox *> shown = [&page] {
        QList<QCheckBox *> boxes;
        for (QCheckBox *box : page.findChildren<QCheckBox *>())
            if (box->isVisible())
                boxes << box;
        return boxes;
    }();
    // Guards the loops below, which would pass without checking anything if the list were empty.
    // Six is what remains of the page's eight named boxes without ckbShowFrame and
    // ckbSetPriceEachClient.
    QVERIFY(shown.size() >= 6);
    // the indicator at the left of each box, as drawn
    const auto ticks = [&shown] {
        QList<QImage> images;
        for (QCheckBox *box : shown)
            images << box->grab(QRect(0, 0, 20, box->height())).toImage();
        return images;
    };
    const QList<QImage> before = ticks();
    // Makes sure that the reference pictures really show something at the indicator; otherwise a
    // tick missing from the start would match itself afterwards.
    for (const QImage &image : before)
        QVERIFY(image.pixelColor(8, image.height() / 2) != QColor(Qt::white));

    QTest::mouseClick(page.findChild<QPushButton *>("productBGSettingBtn"), Qt::LeftButton);
    QPointer<ProductBackgroundSettingWidget> window = page.backgroundWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    for (QCheckBox *box : shown) {
        QVERIFY2(box->isChecked(), qPrintable(box->objectName()));
        QVERIFY2(box->isVisible(), qPrintable(box->objectName()));
    }
    // Compares pixel by pixel, so a redraw that loses or changes a tick fails even though
    // isChecked() still holds.
    QCOMPARE(ticks(), before);
    window->close();
    QTRY_VERIFY(!window);
    QCOMPARE(ticks(), before);
}

VOMIX_TEST_MAIN(TestProductSetting)
#include "tst_productsetting.moc"
