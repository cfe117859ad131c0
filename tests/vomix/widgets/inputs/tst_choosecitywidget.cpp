/*
 * Feeds the city picker from a fake service and checks its boxes, signals, remark field and the
 * override cursor. Constructing the widget starts the load of the list, so a test sets up the
 * reply and the session first, then creates the widget and waits for loadFinished. Some replies
 * are held at the service, to act before the list is in or to fix the order in which answers
 * arrive. Changes made by key are expected to emit signals, while presets and reset are not.
 */
#include "choosecitywidget.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The city picker filled from "load_all_city": box order, presets before
// and after the list, the remark field, and the cursor on every path.
class TestChooseCityWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestAndProvinceOrder();
    void provincePickListsCitiesReversed();
    void noProvincePicked();
    void cityPicked();
    void presetBeforeAndAfterList();
    void presetKnownCityAfterLoad();
    void provinceOfFirstByName_data();
    void provinceOfFirstByName();
    void resetEmitsNothing();
    void tabbingIntoRemarkEmptiesIt();
    void unreadableReply_data();
    void unreadableReply();
    void noSessionRestoresCursor();
    void inputsEnabled();
    void answersDuringAWaitFillAfterItInArrivalOrder();

private:
    static QByteArray cities();
    static Qt::CursorShape cursor();
    // Created once and owned by this object; replies and requests are cleared before each test,
    // the service address stays.
    FakeMakerService *m_service = nullptr;
};

// The ids come both as strings and as a number, while the keys of "citys" are strings, so the 3 of
// 安徽 has to be matched with "3". The provinces are in order neither by id nor by name, which lets
// a test see that the box keeps the reply's order.
QByteArray TestChooseCityWidget::cities()
{
    return R"({"provinces":[{"id":"12","name":"浙江"},{"id":3,"name":"安徽"},{"id":"7","name":"北京"}],
               "citys":{"12":["杭州","宁波","温州"],"3":["合肥"],"7":["北京"]}})";
}

// BitmapCursor stands for "no override cursor set". overrideCursor() returns null in that case and
// cannot be asked for a shape.
Qt::CursorShape TestChooseCityWidget::cursor()
{
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BitmapCursor;
}

void TestChooseCityWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestChooseCityWidget::init()
{
    // Set again for each test, because noSessionRestoresCursor() removes it.
    VSetting().setValue("session_id", "c1ty");
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("load_all_city", FakeMakerService::json(cities()));
}

void TestChooseCityWidget::cleanup()
{
    // Override cursors form a stack, so one restore may not be enough. One left over from a failed
    // test would break the cursor checks of the next.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

static QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void TestChooseCityWidget::requestAndProvinceOrder()
{
    ChooseCityWidget w;
    // Looked at before any event is handled, so it is the constructor that sets the wait cursor.
    QCOMPARE(cursor(), Qt::WaitCursor);
    // Connecting after the construction is early enough: the reply is delivered by the event loop,
    // which has not run since.
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    QVERIFY(!QApplication::overrideCursor());
    const FakeMakerService::Request r = m_service->lastRequest();
    QCOMPARE(r.method, QByteArray("GET"));
    // The command is appended with its own & to an address that ends in ?, hence the ?& in the raw
    // target.
    QCOMPARE(r.rawTarget, QByteArray("/api/index.php?&cmd=load_all_city"));
    QCOMPARE(r.cookie(), QByteArray("PHPSESSID=c1ty"));
    QCOMPARE(items(w.provinceBox()), QStringList({"所在省", "浙江", "安徽", "北京"}));
    // No city is offered until a province is picked, although the whole list is already loaded.
    QCOMPARE(w.cityBox()->count(), 0);
    QCOMPARE(w.lineEdit()->placeholderText(), QStringLiteral("备注"));
    QCOMPARE(w.provinceBox()->width(), 100);
}

void TestChooseCityWidget::provincePickListsCitiesReversed()
{
    ChooseCityWidget w;
    w.show();
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    QSignalSpy city(&w, &ChooseCityWidget::sCity);
    QSignalSpy all(&w, &ChooseCityWidget::sAllCity);
    QTest::keyClick(w.provinceBox(), Qt::Key_Down); // 所在省 -> 浙江
    QCOMPARE(w.province(), QStringLiteral("浙江"));
    // The reply lists 杭州, 宁波, 温州 and the box shows them backwards, so 温州 is the one selected at
    // first.
    QCOMPARE(items(w.cityBox()), QStringList({"温州", "宁波", "杭州"}));
    QCOMPARE(w.city(), QStringLiteral("温州"));
    // Refilling the box reports one city, the selected one, and not one for each item added.
    QCOMPARE(city.count(), 1);
    QCOMPARE(city.at(0).at(0).toString(), QStringLiteral("温州"));
    QCOMPARE(all.count(), 0);
}

void TestChooseCityWidget::noProvincePicked()
{
    ChooseCityWidget w;
    w.show();
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    QTest::keyClick(w.provinceBox(), Qt::Key_Down);
    // The spies start after the first key, so the 温州 reported for 浙江 is not counted and the
    // signals below belong to the way back.
    QSignalSpy all(&w, &ChooseCityWidget::sAllCity);
    QSignalSpy city(&w, &ChooseCityWidget::sCity);
    QTest::keyClick(w.provinceBox(), Qt::Key_Up); // back to 所在省
    QCOMPARE(w.province(), QStringLiteral("所在省"));
    QCOMPARE(w.cityBox()->count(), 0);
    QCOMPARE(all.count(), 1);
    QCOMPARE(city.count(), 0);
}

void TestChooseCityWidget::cityPicked()
{
    ChooseCityWidget w;
    w.show();
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    QTest::keyClick(w.provinceBox(), Qt::Key_Down);
    QSignalSpy city(&w, &ChooseCityWidget::sCity);
    // One step down from 温州, the first item of the reversed list, is 宁波.
    QTest::keyClick(w.cityBox(), Qt::Key_Down);
    QCOMPARE(city.count(), 1);
    QCOMPARE(city.at(0).at(0).toString(), QStringLiteral("宁波"));
}

void TestChooseCityWidget::presetBeforeAndAfterList()
{
    FakeMakerService::Reply held = FakeMakerService::json(cities());
    // The reply waits at the service until releaseAt(0), which gives the test time to set a city
    // while the picker still knows no list.
    held.held = true;
    m_service->onCommand("load_all_city", held);
    ChooseCityWidget w;
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    w.setCity("宁波");
    QCOMPARE(items(w.cityBox()), QStringList({"宁波"}));
    w.setCity("宁波"); // already there: selected, not added again
    QCOMPARE(w.cityBox()->count(), 1);
    // Makes sure that the request has reached the service; before that there would be nothing to
    // release.
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(done.count(), 0);
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(done.wait(10000));
    QCOMPARE(w.province(), QStringLiteral("浙江"));
    // The late list adds the matching province but leaves the city box alone: 宁波 stays the single
    // item and is not replaced by all cities of 浙江.
    QCOMPARE(items(w.cityBox()), QStringList({"宁波"}));
}

void TestChooseCityWidget::presetKnownCityAfterLoad()
{
    ChooseCityWidget w;
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    QSignalSpy city(&w, &ChooseCityWidget::sCity);
    w.setCity("合肥");
    QCOMPARE(w.province(), QStringLiteral("安徽"));
    QCOMPARE(items(w.cityBox()), QStringList({"合肥"}));
    // An empty name is ignored, so the city set before stays selected.
    w.setCity("");
    QCOMPARE(w.city(), QStringLiteral("合肥"));
    // Setting a city by code is not a pick by the user and emits no sCity.
    QCOMPARE(city.count(), 0);
}

void TestChooseCityWidget::provinceOfFirstByName_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("province");
    // Springfield is listed under Beta and Alpha. Beta comes first in the reply and has the lower
    // id, so the answer Alpha shows that the name decides.
    QTest::newRow("in two provinces: first by name") << "Springfield" << "Alpha";
    QTest::newRow("one province") << "Shelby" << "Beta";
    QTest::newRow("unknown") << "Nowhere" << QString();
}

void TestChooseCityWidget::provinceOfFirstByName()
{
    QFETCH(QString, city);
    QFETCH(QString, province);
    m_service->onCommand("load_all_city", FakeMakerService::json(
        R"({"provinces":[{"id":"1","name":"Beta"},{"id":"2","name":"Alpha"}],
            "citys":{"1":["Springfield","Shelby"],"2":["Springfield"]}})"));
    ChooseCityWidget w;
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    QCOMPARE(w.provinceOf(city), province);
    // QCOMPARE treats a null and an empty QString as equal, so the null result for an unknown city
    // needs a check of its own.
    QCOMPARE(w.provinceOf(city).isNull(), province.isNull());
}

void TestChooseCityWidget::resetEmitsNothing()
{
    ChooseCityWidget w;
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    w.setCity("杭州");
    w.setDetailText("文三路 1 号");
    QCOMPARE(w.addressText(), QStringLiteral("文三路 1 号"));
    // Created after setCity(), so that the spies count what reset() emits and nothing else.
    QSignalSpy city(&w, &ChooseCityWidget::sCity);
    QSignalSpy all(&w, &ChooseCityWidget::sAllCity);
    w.reset();
    QCOMPARE(w.province(), QStringLiteral("所在省"));
    QCOMPARE(w.cityBox()->count(), 0);
    QCOMPARE(w.addressText(), QString());
    QCOMPARE(city.count() + all.count(), 0);
}

void TestChooseCityWidget::tabbingIntoRemarkEmptiesIt()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *w = new ChooseCityWidget(&window);
    layout->addWidget(before);
    layout->addWidget(w);
    window.show();
    // A widget reports hasFocus() only in the active window, so the waits below depend on this.
    QApplication::setActiveWindow(&window);
    w->setDetailText("旧地址");
    w->lineEdit()->setFocus();
    QTRY_VERIFY(w->lineEdit()->hasFocus());
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    // Three Tabs lead from the field before the picker over the province box and the city box into
    // the remark. The second and third go to whichever widget has the focus by then.
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(w->lineEdit()->hasFocus());
    QCOMPARE(w->addressText(), QString());
}

void TestChooseCityWidget::unreadableReply_data()
{
    QTest::addColumn<int>("kind"); // 0 not JSON, 1 dropped connection
    QTest::newRow("not JSON") << 0;
    QTest::newRow("dropped") << 1;
}

void TestChooseCityWidget::unreadableReply()
{
    QFETCH(int, kind);
    FakeMakerService::Reply reply = FakeMakerService::text("<html>error</html>");
    if (kind == 1)
        reply.action = FakeMakerService::Reply::Drop;
    // The error text and the dropped connection must end alike: loadFinished still comes, both
    // boxes stay without items, even without 所在省, and the wait cursor is gone.
    m_service->onCommand("load_all_city", reply);
    ChooseCityWidget w;
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(done.wait(10000));
    QCOMPARE(w.provinceBox()->count(), 0);
    QCOMPARE(w.cityBox()->count(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void TestChooseCityWidget::noSessionRestoresCursor()
{
    // Has to go before the widget is created, since the constructor already asks for the list.
    VSetting().remove("session_id");
    ChooseCityWidget w;
    QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
    QVERIFY(!QApplication::overrideCursor());
    // No loadFinished is expected, so there is no signal to wait for. The round trip gives a stray
    // request or a late signal time to turn up before the zeros are checked.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(done.count(), 0);
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(w.provinceBox()->count(), 0);
}

void TestChooseCityWidget::inputsEnabled()
{
    ChooseCityWidget w;
    // Switching the inputs off reaches all three fields, even while the list is still loading.
    w.setInputsEnabled(false);
    QVERIFY(!w.provinceBox()->isEnabled());
    QVERIFY(!w.cityBox()->isEnabled());
    QVERIFY(!w.lineEdit()->isEnabled());
    w.setInputsEnabled(true);
    QVERIFY(w.lineEdit()->isEnabled());
}

// Two boxes load; their answers come while a synchronous request waits, the
// second box's first. Neither box changes during the wait; afterwards each
// fills once, in the order the answers came.
void TestChooseCityWidget::answersDuringAWaitFillAfterItInArrivalOrder()
{
    VNetwork *net = VNetwork::getInstance("defalut");
    // An earlier test's list can still be on its way (a box made and gone
    // at once). Held below, it would take a place in the release chain and
    // the chain would let it go instead of one of ours: every earlier list
    // is answered first.
    QList<QPointer<QNetworkReply>> earlier;
    // Replies are children of the network manager, so this finds the ones under way. QPointer is
    // used because a reply may be deleted during the wait; it then turns null, which counts as
    // answered.
    for (QNetworkReply *reply : net->findChildren<QNetworkReply *>())
        earlier << reply;
    for (const QPointer<QNetworkReply> &reply : qAsConst(earlier))
        QTRY_VERIFY(!reply || reply->isFinished());

    FakeMakerService::Reply held = FakeMakerService::json(cities());
    held.held = true;
    m_service->onCommand("load_all_city", held);
    FakeMakerService::Reply slow = FakeMakerService::text("yes");
    slow.held = true;
    m_service->onCommand("check_city", slow);

    // one after the other: the two lists come on two connections, and the
    // chain below lets them go by their place at the service
    ChooseCityWidget first;
    // Waiting here fixes the places at the service: the first box's list is 0 and the second's is
    // 1.
    QVERIFY(m_service->waitForHeld(1));
    ChooseCityWidget second;
    QVERIFY(m_service->waitForHeld(2));
    QList<QNetworkReply *> ours;
    for (QNetworkReply *reply : net->findChildren<QNetworkReply *>()) {
        // Leaves out earlier replies as well as requests for something else. A QPointer whose
        // reply is gone is null and matches nothing, so a new reply at a reused address is still
        // counted as ours.
        if (!earlier.contains(reply) && reply->url().toString().contains("load_all_city"))
            ours << reply;
    }
    QCOMPARE(ours.size(), 2);
    const QStringList before = items(first.provinceBox());
    QStringList filled;
    // Records the items at the moment of the signal, which shows both the order of the fills and
    // that the box was already full when it reported.
    connect(&first, &ChooseCityWidget::loadFinished, this, [&] { filled << "first:" + items(first.provinceBox()).join(','); });
    connect(&second, &ChooseCityWidget::loadFinished, this, [&] { filled << "second:" + items(second.provinceBox()).join(','); });

    // held now: the first box's list, the second's, the synchronous request
    int citiesIn = 0;
    // Each arrival lets the next answer go: the second box's list releases the first's, still at
    // place 0, and that one releases check_city, which ends the synchronous wait. A QVERIFY that
    // fails in here leaves the lambda but not the test, so the count is checked again below.
    const QMetaObject::Connection arrivals = connect(net, &QNetworkAccessManager::finished, this, [&](QNetworkReply *reply) {
        if (!ours.contains(reply))
            return;
        if (++citiesIn == 1)
            QVERIFY(m_service->releaseAt(0));
        else
            QVERIFY(m_service->release("check_city"));
    });
    // Starts the chain once the synchronous request is held, and releases place 1, the second
    // box's list. It must be registered before runCmd(), which does not return until check_city is
    // answered.
    m_service->whenHeld("check_city", this, [this] { QVERIFY(m_service->releaseAt(1)); });

    QCOMPARE(net->runCmd("&cmd=check_city"), QString("yes"));
    // The manager outlives this test and the lambda refers to local variables, so the connection
    // must not stay.
    disconnect(arrivals);
    QCOMPARE(citiesIn, 2);
    // Both lists have arrived by now, yet nothing is filled: the boxes take their answers only
    // when the event loop runs again after the wait.
    QVERIFY(filled.isEmpty());
    QCOMPARE(items(first.provinceBox()), before);
    QCOMPARE(items(second.provinceBox()), before);

    QTRY_COMPARE(filled.size(), 2);
    const QString full = "所在省,浙江,安徽,北京";
    QCOMPARE(filled, QStringList({"second:" + full, "first:" + full}));
    // Gives a second fill of either box time to happen before the count is compared once more.
    QVERIFY(m_service->roundTrip(net));
    QCOMPARE(filled.size(), 2);
    QVERIFY(!QApplication::overrideCursor());
}

VOMIX_TEST_MAIN(TestChooseCityWidget)
#include "tst_choosecitywidget.moc"
