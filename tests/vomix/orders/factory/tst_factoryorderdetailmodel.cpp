/*
 * Checks the panel that shows one factory sub-order by reading its labels and picture back out of
 * the widget tree. Each test fills a FactorySubOrder from a map, hands it with its group to
 * setOrder(), and compares grid cells, canvas pixels or the requests counted by a fake HTTP
 * service; the canvas test calls the static canvasFor() directly. The order formats come from the
 * fixture's database, and photo_id picks the one whose captions appear beside the fixed fields.
 */
#include "testmain.h"

#include "button.h"
#include "factorydetailfixture.h"
#include "factoryordergroup.h"
#include "factoryorderdetailmodel.h"
#include "factorysuborder.h"
#include "fakemakerservice.h"
#include "ordermoneydetailwidget.h"
#include "photomanager.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

const QColor kSubOrderRed(200, 30, 30);

// Scaling and picture encoding may shift a colour a little, so a band is accepted instead of an
// exact match. (200, 30, 30) lies 50 inside each limit, while the white of the canvas fails on
// green and blue.
bool nearSubOrderRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 80 && c.blue() < 80;
}

QString gridText(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

// One sub-order panel of the factory detail: captions of the order format in
// column pairs, the amount, the picture on its canvas and the money lines.
class TestFactoryOrderDetailModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void captionsInColumnPairs();
    void amountText_data();
    void amountText();
    void canvas_data();
    void canvas();
    void pictureFetchedIntoTheShownFile();
    void noAddressNoDownload_data();
    void noAddressNoDownload();
    void savedMoneyReachesPanelAndRecord();
    void formatIdTravelsBound();

private:
    // Member of the test object, so the server addresses set once in initTestCase() stay answered
    // for the whole run.
    FakeMakerService m_service;
};

void TestFactoryOrderDetailModel::initTestCase()
{
    // Static, so the bytes behind the pointer given to the log system outlive this function.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("panel1"));
    // The instances are found by these exact keys. Both must point at the fake service, since
    // saving money and fetching a picture go out under different base paths, /order and /api.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
    FactoryDetailFixture::open(QStringLiteral("suborderpanel"));
}

// Qt Test runs this before each data row too, so a request count below covers one row and not the
// whole run.
void TestFactoryOrderDetailModel::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
}

// The format is given its own id, 23, apart from the 7 used by the other tests, so the rows
// inserted here add no captions to theirs. The loop index is both label number and priority, which
// fixes the expected order.
void TestFactoryOrderDetailModel::captionsInColumnPairs()
{
    // a format of 23 attributes
    for (int i = 0; i < 23; ++i)
        QVERIFY(FactoryDetailFixture::exec(
            "INSERT INTO order_format(script_id, label, combox_list, price_list, priority) VALUES(23, ?, '', '', ?)",
            { QStringLiteral("项%1").arg(i), i }));
    FactorySubOrder order;
    order.read({ { "id", "5" }, { "order_code", "S-1" }, { "product_name", QStringLiteral("衣柜") },
                 { "money_final", "1250" }, { "note", QStringLiteral("靠墙") }, { "photo_id", "23" } });
    // Values are matched to captions by label, not by position: Z is second in this list but
    // belongs to the last caption. The third label does not occur in the format.
    order.attrs = { QVariantMap { { "label", QStringLiteral("项0") }, { "value", "A" } },
                    QVariantMap { { "label", QStringLiteral("项22") }, { "value", "Z" } },
                    QVariantMap { { "label", QStringLiteral("别的") }, { "value", "X" } } };
    FactoryOrderGroup group;
    FactoryOrderDetailModel panel;
    // The panel is given addresses, so order and group are declared before it and are destroyed
    // after it.
    panel.setOrder(&order, &group);
    auto *grid = panel.findChild<QGridLayout *>("infoLay");
    QCOMPARE(gridText(grid, 0, 0), QStringLiteral("子单号："));
    QCOMPARE(gridText(grid, 0, 1), QStringLiteral("S-1"));
    QCOMPARE(gridText(grid, 1, 1), QStringLiteral("衣柜"));
    QCOMPARE(gridText(grid, 2, 1), QStringLiteral("1250.0"));
    QCOMPARE(gridText(grid, 3, 1), QStringLiteral("靠墙"));
    // Captions of the format start in column 2 and fill ten rows before the next pair of columns
    // begins. Number n sits in row n % 10, column 2 + 2 * (n / 10): 22 gives row 2, column 6.
    QCOMPARE(gridText(grid, 0, 2), QStringLiteral("项0："));
    QCOMPARE(gridText(grid, 0, 3), QStringLiteral("A"));
    QCOMPARE(gridText(grid, 9, 2), QStringLiteral("项9："));
    // An attribute of the format without a value in the order still gets its value label, only
    // empty.
    QCOMPARE(gridText(grid, 1, 3), QString());
    QCOMPARE(gridText(grid, 0, 4), QStringLiteral("项10："));
    QCOMPARE(gridText(grid, 9, 4), QStringLiteral("项19："));
    QCOMPARE(gridText(grid, 2, 6), QStringLiteral("项22："));
    QCOMPARE(gridText(grid, 2, 7), QStringLiteral("Z"));
    QCOMPARE(gridText(grid, 3, 6), QStringLiteral("<none>"));
    // One fixed pair and three pairs for 23 captions make 2 + 3 * 2 = 8 columns.
    QCOMPARE(grid->columnCount(), 8);
    for (const QLabel *label : panel.findChildren<QLabel *>())
        QVERIFY(label->text() != QStringLiteral("X"));
}

void TestFactoryOrderDetailModel::amountText_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << "1250" << "1250.0";
    // Rounded to one decimal place, so the second decimal is lost in the display.
    QTest::newRow("tenth") << "99.94" << "99.9";
    // money that is no amount shows none, never 0.0
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no number") << "abc" << "";
    // A thousands separator or a unit is not stripped; the whole text has to be a number.
    QTest::newRow("1,200元") << QStringLiteral("1,200元") << "";
}

void TestFactoryOrderDetailModel::amountText()
{
    QFETCH(QString, money);
    QFETCH(QString, shown);
    FactorySubOrder order;
    order.read({ { "id", "5" }, { "money_final", money }, { "photo_id", "7" } });
    FactoryOrderGroup group;
    FactoryOrderDetailModel panel;
    panel.setOrder(&order, &group);
    QCOMPARE(gridText(panel.findChild<QGridLayout *>("infoLay"), 2, 1), shown);
}

void TestFactoryOrderDetailModel::canvas_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("inside");
    QTest::addColumn<QPoint>("outside");
    // 400 × 300 → 260 × 195 at (-30, 52); 150 × 500 → 78 × 260 at (61, 20)
    QTest::newRow("wide") << QSize(400, 300) << QPoint(0, 54) << QPoint(100, 49);
    QTest::newRow("tall") << QSize(150, 500) << QPoint(64, 150) << QPoint(58, 150);
    // A picture smaller than the canvas is centred at its own size: 100 × 100 on 200 × 300 starts
    // at (50, 100). Enlarged to 260 like the others, it would cover x = 48 and fail the outside
    // point.
    QTest::newRow("small") << QSize(100, 100) << QPoint(51, 101) << QPoint(48, 101);
}

// The two points lie within three pixels of the picture's edge, so a wrong scale or offset shows
// up. A null pixmap must still give a white canvas.
void TestFactoryOrderDetailModel::canvas()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, inside);
    QFETCH(QPoint, outside);
    QPixmap picture(size);
    picture.fill(kSubOrderRed);
    const QImage canvas = FactoryOrderDetailModel::canvasFor(picture).toImage();
    QCOMPARE(canvas.size(), QSize(200, 300));
    QVERIFY(nearSubOrderRed(canvas.pixelColor(inside)));
    QCOMPARE(canvas.pixelColor(outside), QColor(Qt::white));
    const QImage empty = FactoryOrderDetailModel::canvasFor(QPixmap()).toImage();
    QCOMPARE(empty.pixelColor(100, 150), QColor(Qt::white));
}

void TestFactoryOrderDetailModel::pictureFetchedIntoTheShownFile()
{
    m_service.onPath(QStringLiteral("/api/p/"), FakeMakerService::text(VomixTest::encodedPicture(400, 300, kSubOrderRed)));
    const QString url = QStringLiteral("p/panel-shown.png");
    // A file left in the cache by an earlier run would answer in place of the service, and the
    // count of 1 would fail.
    QFile::remove(PhotoManager::cachePathForUrl(url));
    FactorySubOrder order;
    order.read({ { "id", "5" }, { "photo_id", "7" }, { "file_url", url } });
    FactoryOrderGroup group;
    FactoryOrderDetailModel panel;
    panel.setOrder(&order, &group);
    // Checked without waiting: the request has been made and the file stored by the time
    // setOrder() returns.
    QCOMPARE(m_service.requestCount(), 1);
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(url)));
    const QImage shown = panel.findChild<QLabel *>("lblPhoto")->pixmap()->toImage();
    QVERIFY(nearSubOrderRed(shown.pixelColor(100, 150)));

    // a second panel finds it in the cache
    FactoryOrderDetailModel again;
    again.setOrder(&order, &group);
    QCOMPARE(m_service.requestCount(), 1);
}

void TestFactoryOrderDetailModel::noAddressNoDownload_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << QString();
    // Two quote characters count as no address, the same as an empty string.
    QTest::newRow("quotes") << QStringLiteral("''");
}

void TestFactoryOrderDetailModel::noAddressNoDownload()
{
    QFETCH(QString, url);
    // Clears a cached file under this key, so the white canvas below cannot be spoiled by an old
    // picture.
    QFile::remove(PhotoManager::cachePathForUrl(url));
    FactorySubOrder order;
    order.read({ { "id", "5" }, { "photo_id", "7" }, { "file_url", url } });
    FactoryOrderGroup group;
    FactoryOrderDetailModel panel;
    panel.setOrder(&order, &group);
    QCOMPARE(m_service.requestCount(), 0);
    const QImage shown = panel.findChild<QLabel *>("lblPhoto")->pixmap()->toImage();
    QCOMPARE(shown.pixelColor(100, 150), QColor(Qt::white));
}

// Follows a save from the money widget through the signal into both the panel's label and the
// FactorySubOrder behind it. The order starts at 500, so the 888.0 seen afterwards comes from the
// saved lines.
void TestFactoryOrderDetailModel::savedMoneyReachesPanelAndRecord()
{
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    FactorySubOrder order;
    order.read({ { "id", "6" }, { "group_id", "41" }, { "order_code", "S-2" }, { "photo_id", "7" },
                 { "money_final", "500" } });
    order.attrs = FactoryDetailFixture::whiteDoorAttrs();
    FactoryOrderGroup group;
    group.status = QStringLiteral("新订单");
    QWidget dialog;
    // Owned by the dialog, which deletes it at the end of the test. The money widget must hang on
    // that same dialog and not on the panel.
    auto *panel = new FactoryOrderDetailModel(&dialog);
    panel->setOrder(&order, &group);
    dialog.show();
    QSignalSpy updated(panel, &FactoryOrderDetailModel::sUpdateMoney);
    QTest::mouseClick(panel->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    OrderMoneyDetailWidget *money = panel->moneyWidget();
    QVERIFY(money);
    QCOMPARE(money->parentWidget(), &dialog);
    QVERIFY(money->isVisible());
    QCOMPARE(money->findChild<QTableWidget *>("twMoney")->rowCount(), 2);
    QTest::mouseClick(money->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 15000);
    QCOMPARE(updated.first(), (QVariantList { QString(), QStringLiteral("888.0") }));
    QCOMPARE(gridText(panel->findChild<QGridLayout *>("infoLay"), 2, 1), QStringLiteral("888.0"));
    // The caller's own record is updated through the pointer given to setOrder(); reopening relies
    // on these stored lines.
    QCOMPARE(order.moneys.size(), 2);

    // opened again, the lines are the stored ones: closing sends nothing
    QTest::mouseClick(panel->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    QCOMPARE(panel->moneyWidget(), money);
    QVERIFY(!money->linesFromFormat());
    QCOMPARE(money->findChild<QTableWidget *>("twMoney")->item(1, 4)->text(), QStringLiteral("120"));
    QTest::mouseClick(money->findChild<Button *>("btnCancel"), Qt::LeftButton);
    QVERIFY(!money->isVisible());
    // Still the one request of the save: cancelling unchanged stored lines sends no second one.
    QCOMPARE(m_service.requestCount(QStringLiteral("update_client_order_money")), 1);
}

// The id is a text that would close the quote in a pasted statement. Passed as a bound value it
// equals no format id, so only the two fixed columns remain.
void TestFactoryOrderDetailModel::formatIdTravelsBound()
{
    FactorySubOrder order;
    // glued into the statement this would read the captions of format 8 too
    order.read({ { "id", "9" }, { "photo_id", "7' OR script_id = '8" } });
    FactoryOrderGroup group;
    FactoryOrderDetailModel panel;
    panel.setOrder(&order, &group);
    for (const QLabel *label : panel.findChildren<QLabel *>())
        QVERIFY(label->text() != QStringLiteral("把手："));
    QCOMPARE(panel.findChild<QGridLayout *>("infoLay")->columnCount(), 2);
}

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
VOMIX_TEST_MAIN(TestFactoryOrderDetailModel)
#include "tst_factoryorderdetailmodel.moc"
