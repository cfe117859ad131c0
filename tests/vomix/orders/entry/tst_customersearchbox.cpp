/*
 * Checks the customer and client boxes with their popup lists, from the request sent to the row
 * chosen. A box asks for its list when it is made, so the reply and the id setting have to be in
 * place before; init sees to that with the nine entries of customers(), which waitLoaded waits
 * for. Tests then type into the box, which filters the popup through a proxy model, and spies
 * record what is reported. The target of Return matters: in the box it closes an open list without
 * a signal, in the popup it chooses the row.
 */
#include "testmain.h"

#include "clientpopupview.h"
#include "clientsearchbox.h"
#include "customerpopupview.h"
#include "customersearchbox.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The customer and client search boxes against the fake maker service:
// loading, filtering over every column, choosing and the name lookup.
class TestCustomerSearchBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadsTheDealersCustomers();
    void filterMatchesAnyColumn();
    void idForNameNeedsTheExactName();
    void clickingARowChoosesTheCustomer();
    void returnInTheBoxHidesTheListSilently();
    void secondLoadConnectsOnce();
    void anOlderListAnsweredLastFillsNothing();
    void unreadableReplyWarnsAndKeepsTheNames();
    void mousePressesOpenAndClose();
    void clientBoxLoadsAndReturnTakesTheName();

private:
    static QByteArray customers();
    static QStringList shownNames(CustomerPopupView *popup);
    static void waitLoaded(CustomerSearchBox &box);
    static void typeText(QWidget *widget, const QString &text);

    FakeMakerService m_service;
};

void TestCustomerSearchBox::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("search1"));
    // The names are keys and have to match those the boxes use, letter for letter. Customers are
    // loaded through the first VNetwork, clients through the second.
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/default?")));
    VNetwork::getInstance(QStringLiteral("friend-dolmu"))->setServerUrl(m_service.url(QStringLiteral("/friend?")));
}

void TestCustomerSearchBox::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // Set again before each test, because some tests replace it with a held, a shorter or an
    // unreadable reply.
    m_service.onCommand(QStringLiteral("load_customer_quick"), FakeMakerService::json(customers()));
    // This id comes back in the requests, as cid=21 for customers and fid=21 for clients.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
}

// 13 stands in a different column of each of the first six customers
QByteArray TestCustomerSearchBox::customers()
{
    // Ids 2 and 9 share the name 乙 once spaces are trimmed, and 6 and 8 differ in case and ending.
    // Entries 7 to 9 contain no 13, so the filter has something to leave out. A change in the
    // number of entries has to be carried over to the 9 in waitLoaded.
    return QStringLiteral("[{\"id\":\"13\",\"name\":\"甲\",\"telephone\":\"555\"},"
                          "{\"id\":\"2\",\"name\":\" 乙 \",\"telephone\":\"13800001111\"},"
                          "{\"id\":\"3\",\"name\":\"丙\",\"address\":\"东街13号\"},"
                          "{\"id\":\"4\",\"name\":\"丁\",\"qq\":\"5513\"},"
                          "{\"id\":\"5\",\"name\":\"戊\",\"weixin\":\"wx13\"},"
                          "{\"id\":\"6\",\"name\":\"Tom13\"},"
                          "{\"id\":\"7\",\"name\":\"己\",\"telephone\":\"1234\"},"
                          "{\"id\":\"8\",\"name\":\"tom\"},"
                          "{\"id\":\"9\",\"name\":\"乙\",\"qq\":\"88\"}]")
        .toUtf8();
}

QStringList TestCustomerSearchBox::shownNames(CustomerPopupView *popup)
{
    QStringList names;
    // Reads the proxy, not the source model, so the result holds the rows that passed the filter,
    // in the order shown. Column 1 is the name.
    for (int row = 0; row < popup->proxy()->rowCount(); ++row)
        names << popup->proxy()->index(row, 1).data().toString();
    return names;
}

void TestCustomerSearchBox::waitLoaded(CustomerSearchBox &box)
{
    // The model is tested before its rows are counted, as there may be none until the list has
    // arrived. On a timeout the macro returns from this helper, not from the test that called it.
    QTRY_VERIFY(box.popup()->sourceModel() && box.popup()->sourceModel()->rowCount() == 9);
}

// key clicks for every character: QTest::keyClicks takes ASCII only
void TestCustomerSearchBox::typeText(QWidget *widget, const QString &text)
{
    // The character travels as the event's text, so Chinese letters need no key code, and the box
    // reacts to each one as it does to typing.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TestCustomerSearchBox::loadsTheDealersCustomers()
{
    CustomerSearchBox box;
    waitLoaded(box);
    const FakeMakerService::Request request = m_service.requests().first();
    QCOMPARE(request.rawTarget, QByteArray("/default?&cmd=load_customer_quick&cid=21"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=search1"));
    // The name was sent as " 乙 ": it is trimmed on its way into the model.
    QCOMPARE(box.popup()->sourceModel()->index(1, 1).data().toString(), QStringLiteral("乙"));
    QVERIFY(box.popup()->isColumnHidden(0));
    QVERIFY(!box.popup()->isColumnHidden(1));
    QVERIFY(!box.popup()->isColumnHidden(2));
    QVERIFY(box.popup()->isColumnHidden(5));
    QVERIFY(box.popup()->isHidden());
}

void TestCustomerSearchBox::filterMatchesAnyColumn()
{
    QWidget window;
    auto *box = new CustomerSearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    // 甲 passes through its id alone and 丙 through its address, so fields other than the name take
    // part in the filter.
    typeText(box, QStringLiteral("13"));
    QVERIFY(box->popup()->isVisible());
    QCOMPARE(shownNames(box->popup()),
             QStringList({ QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
                           QStringLiteral("戊"), QStringLiteral("Tom13") }));
    // The first match becomes the current row, which gives Return in the list a row to choose.
    QCOMPARE(box->popup()->currentIndex().row(), 0);
    // upper and lower case are one to the filter
    box->popup()->filter(QStringLiteral("TOM"));
    QCOMPARE(shownNames(box->popup()), QStringList({ QStringLiteral("Tom13"), QStringLiteral("tom") }));
    box->popup()->hide();
}

void TestCustomerSearchBox::idForNameNeedsTheExactName()
{
    CustomerSearchBox box;
    waitLoaded(box);
    // Of two customers with the same trimmed name, 2 and 9, the later one is found. Unlike the
    // filter, the lookup minds case and spaces: "tom" gives 8 while "Tom" gives an empty string.
    QCOMPARE(box.idForName(QStringLiteral("乙")), QStringLiteral("9"));
    QCOMPARE(box.idForName(QStringLiteral(" 乙 ")), QString());
    QCOMPARE(box.idForName(QStringLiteral("tom")), QStringLiteral("8"));
    QCOMPARE(box.idForName(QStringLiteral("Tom")), QString());
    QCOMPARE(box.idForName(QStringLiteral("庚")), QString());
}

void TestCustomerSearchBox::clickingARowChoosesTheCustomer()
{
    QWidget window;
    auto *box = new CustomerSearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    typeText(box, QStringLiteral("5513"));
    // The spies start after the typing, so they count what the click reports and nothing before
    // it.
    QSignalSpy selected(box, &CustomerSearchBox::sSelected);
    QSignalSpy category(box, &CustomerSearchBox::sSelectedCategory);
    CustomerPopupView *popup = box->popup();
    QVERIFY(popup->isVisible());
    // 5513 stands in the qq of 丁 alone, which makes it proxy row 0. Column 1 is taken because
    // column 0 is hidden and a hidden column has no rectangle to click in.
    const QModelIndex index = popup->proxy()->index(0, 1);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(index).center());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), QVariantList({ QStringLiteral("4"), QStringLiteral("丁") }));
    // The second signal carries the qq of the chosen customer, the same value currentQq returns
    // afterwards.
    QCOMPARE(category.first().first().toString(), QStringLiteral("5513"));
    QCOMPARE(box->text(), QStringLiteral("丁"));
    QVERIFY(!popup->isVisible());
    QCOMPARE(box->currentQq(), QStringLiteral("5513"));
}

void TestCustomerSearchBox::returnInTheBoxHidesTheListSilently()
{
    QWidget window;
    auto *box = new CustomerSearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    typeText(box, QStringLiteral("丙"));
    QVERIFY(box->popup()->isVisible());
    QSignalSpy selected(box, &CustomerSearchBox::sSelected);
    // The key goes to the box, not to the popup: the typed text stays and no customer is reported.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!box->popup()->isVisible());
    QCOMPARE(box->text(), QStringLiteral("丙"));
    QVERIFY(selected.isEmpty());
    // on a hidden list Return shows it again
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->popup()->isVisible());
    box->popup()->hide();
}

void TestCustomerSearchBox::secondLoadConnectsOnce()
{
    QWidget window;
    auto *box = new CustomerSearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    // A QPointer turns null when its object is deleted. The wait below therefore ends when the
    // second list has replaced the first proxy.
    QPointer<QSortFilterProxyModel> firstProxy = box->popup()->proxy();
    box->loadCustomers();
    QTRY_VERIFY(firstProxy.isNull());
    QSignalSpy selected(box, &CustomerSearchBox::sSelected);
    typeText(box, QStringLiteral("wx13"));
    // Sent to the popup, where Return chooses. Had the second load connected the popup once more,
    // the spy would count two signals for this one key.
    QTest::keyClick(box->popup(), Qt::Key_Return);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("5"));
}

// The list asked again (after a customer was saved) is the one shown, even
// when the list asked before it answers last.
void TestCustomerSearchBox::anOlderListAnsweredLastFillsNothing()
{
    FakeMakerService::Reply old = FakeMakerService::json(customers());
    old.held = true;
    m_service.onCommand(QStringLiteral("load_customer_quick"), old);
    CustomerSearchBox box;
    QVERIFY(m_service.waitForHeld(1));
    // Applies to requests from here on; the one already held keeps its nine customers.
    m_service.onCommand(QStringLiteral("load_customer_quick"),
                        FakeMakerService::json("[{\"id\":\"31\",\"name\":\"新客户\"}]"));
    box.loadCustomers();
    QTRY_COMPARE(box.idForName(QStringLiteral("新客户")), QStringLiteral("31"));
    // The old list has now been received and handled. Had it been taken over, the model would hold
    // nine rows again and 新客户 would no longer be found.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_customer_quick"),
                                            VNetwork::getInstance(QStringLiteral("defalut"))));
    QCOMPARE(box.idForName(QStringLiteral("新客户")), QStringLiteral("31"));
    QCOMPARE(box.popup()->sourceModel()->rowCount(), 1);
}

void TestCustomerSearchBox::unreadableReplyWarnsAndKeepsTheNames()
{
    CustomerSearchBox box;
    waitLoaded(box);
    m_service.onCommand(QStringLiteral("load_customer_quick"), FakeMakerService::text("<html>"));
    // The answerer is prepared before the load, because the warning opens while the reply is being
    // handled and needs an answer for the test to go on.
    DialogAnswerer answerer;
    answerer.acceptNext();
    box.loadCustomers();
    QTRY_COMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("加载客户资料出错:")));
    // The visible list is emptied, while the name lookup still works from the last list that could
    // be read.
    QTRY_COMPARE(box.popup()->sourceModel()->rowCount(), 0);
    QCOMPARE(box.idForName(QStringLiteral("丙")), QStringLiteral("3"));
}

void TestCustomerSearchBox::mousePressesOpenAndClose()
{
    QWidget window;
    auto *box = new CustomerSearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->popup()->isVisible());
    // The popup opens directly under the box, with its left edge in line. The position is in
    // screen coordinates, so the window has to be exposed first.
    QCOMPARE(box->popup()->pos(), box->mapToGlobal(QPoint(0, box->height())));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->popup()->isVisible());
}

void TestCustomerSearchBox::clientBoxLoadsAndReturnTakesTheName()
{
    m_service.onCommand(QStringLiteral("load_all_recent_clients"),
                        FakeMakerService::json(QStringLiteral("[{\"uid\":\"3\",\"cid\":\" 30 \",\"username\":\" 木门店 \"},"
                                                              "{\"uid\":\"4\",\"cid\":\"40\",\"username\":\"铝窗店\"}]")
                                                   .toUtf8()));
    QWidget window;
    auto *box = new ClientSearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(box->popup()->sourceModel() && box->popup()->sourceModel()->rowCount() == 2);
    QCOMPARE(m_service.requests().first().rawTarget, QByteArray("/friend?&cmd=load_all_recent_clients&fid=21"));
    typeText(box, QStringLiteral("铝"));
    // Column 1 of a client row holds the cid, and the value is that of the row the filter made
    // current.
    QCOMPARE(box->currentColumn1Text(), QStringLiteral("40"));
    QSignalSpy selected(box, &ClientSearchBox::sSelected);
    // Here Return in the box also takes over the full name, 铝窗店 for the typed 铝, but it still
    // reports no selection.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("铝窗店"));
    QVERIFY(!box->popup()->isVisible());
    QVERIFY(selected.isEmpty());
    // a filter that leaves nothing: Return takes the empty text
    typeText(box, QStringLiteral("xyz"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QString());
    // Return in the list chooses: uid and trimmed username
    box->popup()->filter(QStringLiteral("木门"));
    box->showCompleter();
    QTest::keyClick(box->popup(), Qt::Key_Return);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), QVariantList({ QStringLiteral("3"), QStringLiteral("木门店") }));
}

VOMIX_TEST_MAIN(TestCustomerSearchBox)
#include "tst_customersearchbox.moc"
