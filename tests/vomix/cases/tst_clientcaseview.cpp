/*
 * Checks a grid of client cases by loading hand-made maps into a ClientCaseView and reading back
 * its height, its model roles and its painted pixels. caseMap() builds the input; redPixels() and
 * badgePixels() count colours in a grabbed image, so no reference picture is needed.
 * initTestCase() points the network object at a fake service before a view is made. Each test
 * builds its own view, so that service is what the tests share.
 */
#include "testmain.h"

#include "clientcaseview.h"
#include "clientdelegate.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QStandardItemModel>

using Fendal::VNetwork;
using VomixTest::FakeMakerService;

// Client case cards: five to a row, height fitted to the cards, the
// address rule and the marks drawn on each card.
class TestClientCaseView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void autoHeightFollowsTheCards_data();
    void autoHeightFollowsTheCards();
    void addressFallsBackToCity();
    void newMarkAndBadge();

private:
    static QVariantMap caseMap(int id, const QString &views, const QString &pid, const QString &address = "翠苑");
    static int redPixels(const QImage &image, const QRect &area);
    static int badgePixels(const QImage &image, const QRect &area);

    FakeMakerService *m_service = nullptr;
};

QVariantMap TestClientCaseView::caseMap(int id, const QString &views, const QString &pid, const QString &address)
{
    return { { "id", QString::number(id) }, { "city", "杭州" },         { "address", address },
             { "pid", pid },                { "hide", "1" },             { "view_times", views },
             { "thumb_url", "''" },         { "file_url", "''" },        { "create_time", "2026-02-03 09:00:00" } };
}

// Limits instead of one exact colour let shades near pure red count too, such as (220, 40, 40).
// QRect::bottom() and right() are the last pixels inside the area, hence <=.
int TestClientCaseView::redPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return count;
}

// Matches one grey exactly, unlike redPixels(): a pixel blended with a letter or an edge is not
// counted.
int TestClientCaseView::badgePixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == QColor(64, 64, 64);
    return count;
}

void TestClientCaseView::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestClientCaseView::autoHeightFollowsTheCards_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    // The height follows the rows needed: 5 cases fill one row of 350, 7 need a second, 2 * 350 =
    // 700. An empty list still leaves 10.
    QTest::newRow("none") << 0 << 10;
    QTest::newRow("five") << 5 << 350;
    QTest::newRow("seven") << 7 << 700;
}

void TestClientCaseView::autoHeightFollowsTheCards()
{
    QFETCH(int, count);
    QFETCH(int, height);
    QVariantList cases;
    for (int i = 0; i < count; ++i)
        cases << caseMap(i + 1, "3", "0");
    ClientCaseView view;
    // The starting height of 100 is none of the expected ones, so a view that ignored its cards
    // would fail in each data row.
    view.resize(1800, 100);
    view.setAutoHeight(true);
    view.setData(cases);
    QCOMPARE(view.height(), height);
    QCOMPARE(view.grab().height(), height);
    QCOMPARE(view.model()->rowCount(), count);
}

void TestClientCaseView::addressFallsBackToCity()
{
    ClientCaseView view;
    // Both "all" and an empty address stand for no address and show the city; a real one is kept.
    view.setData(QVariantList{ caseMap(1, "1", "0", "all"), caseMap(2, "1", "0", ""), caseMap(3, "1", "0", "西溪") });
    QCOMPARE(view.model()->index(0, 0).data(CaseLoadView::AddressRole).toString(), QString("杭州"));
    QCOMPARE(view.model()->index(1, 0).data(CaseLoadView::AddressRole).toString(), QString("杭州"));
    QCOMPARE(view.model()->index(2, 0).data(CaseLoadView::AddressRole).toString(), QString("西溪"));
    QCOMPARE(view.model()->index(2, 0).data(Qt::ToolTipRole).toString(), QString());
}

void TestClientCaseView::newMarkAndBadge()
{
    ClientCaseView view;
    view.resize(760, 380);
    view.setAutoHeight(false);
    // a case never viewed with a bound product, and one viewed
    view.setData(QVariantList{ caseMap(1, "0", "101"), caseMap(2, "4", "0") });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.model()->index(0, 0).data(Qt::ToolTipRole).toString(), QString("已绑定产品"));
    const QRect first = view.visualRect(view.model()->index(0, 0));
    const QRect second = view.visualRect(view.model()->index(1, 0));
    // The card leaves 20 pixels free on either side: a cell 350 wide holds a card of 310.
    const int cardWidth = first.width() - 40;
    // corner mark of a card: (W' - 25, 0, 25, 25) from (x + 20, y + 5)
    auto markOf = [cardWidth](const QRect &cell) {
        // For a cell 350 wide at x = 0 the mark starts at 20 + 310 - 25 = 305 and ends with the
        // card at 330.
        return QRect(cell.x() + 20 + cardWidth - 25, cell.y() + 5, 25, 25);
    };
    auto badgeOf = [cardWidth](const QRect &cell) {
        // For a 350 x 350 cell at the origin the badge is at (270, 295).
        return QRect(cell.x() + 20 + cardWidth - 60, cell.y() + 5 + cell.height() - 60, 50, 20);
    };
    QImage image = view.viewport()->grab().toImage();
    QVERIFY(redPixels(image, markOf(first)) > 100);
    QCOMPARE(redPixels(image, markOf(second)), 0);
    QCOMPARE(badgePixels(image, badgeOf(first)), 0);
    view.setEditMode(true);
    // The image is a snapshot, so edit mode shows only in a new grab.
    image = view.viewport()->grab().toImage();
    // The badge area has 50 * 20 = 1000 pixels; asking for 300 leaves room for its words.
    QVERIFY(badgePixels(image, badgeOf(first)) > 300);
    QVERIFY(badgePixels(image, badgeOf(second)) > 300);
}

VOMIX_TEST_MAIN(TestClientCaseView)
#include "tst_clientcaseview.moc"
