/*
 * Tests a line edit that offers delivery companies in a popup list, with a fake HTTP service
 * supplying the data. The box requests its companies when it is constructed, so the reply must be
 * registered first. An answer fills a source model, and a proxy over it filters the rows that the
 * popup shows. The tests follow this path from loading through typing to choosing and closing, and
 * also check what happens when answers are unreadable or come out of order.
 */
#include "testmain.h"

#include "deliverypopupview.h"
#include "deliverysearchbox.h"
#include "fakemakerservice.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// key clicks for every character: QTest::keyClicks takes ASCII only
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The odd values are deliberate test data. Spaces surround one name, one phone and one qq, two
// companies share the name "德邦" and differ by id, and the last record lacks note, qq and weixin.
const QByteArray kCompanies =
    "[{\"id\":5,\"name\":\" 顺丰 \",\"phone\":\"95338\",\"note\":\"\",\"qq\":\"\",\"weixin\":\"\"},"
    "{\"id\":6,\"name\":\"德邦\",\"phone\":\" 4001 \",\"note\":\"\",\"qq\":\" 777 \",\"weixin\":\"\"},"
    "{\"id\":7,\"name\":\"中通\",\"phone\":\"222\",\"note\":\"1号仓\",\"qq\":\"\",\"weixin\":\"\"},"
    "{\"id\":8,\"name\":\"Yunda\",\"phone\":\"333\",\"note\":\"\",\"qq\":\"\",\"weixin\":\"WX1\"},"
    "{\"id\":9,\"name\":\"德邦\",\"phone\":\"444\"}]";

} // namespace

// The delivery company picker against the fake maker service: the list,
// its filter over all six columns, choosing by click and Return, and the
// rules that close the list.
class TestDeliverySearchBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadsTheCompanies();
    void filterMatchesAnyColumn_data();
    void filterMatchesAnyColumn();
    void clickChoosesOnceAfterReloads();
    void returnInTheBoxStoresSilently();
    void escapeAndFocusOutHide();
    void unreadableReplyKeepsTheList();
    void onlyTheNewestLoadFills();

private:
    // Goes through the proxy, so only rows that pass the filter are returned, in the order shown.
    // Column 1 holds the name.
    static QStringList shownNames(DeliveryPopupView *popup);
    // The default of five rows is the number of records in the standard reply.
    static void waitLoaded(DeliverySearchBox &box, int rows = 5);

    FakeMakerService m_service;
};


void TestDeliverySearchBox::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("delivery1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestDeliverySearchBox::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // Registered before a test constructs its box, because the constructor already sends this
    // request.
    m_service.onCommand(QStringLiteral("load_delivery_company"), FakeMakerService::json(kCompanies));
}

QStringList TestDeliverySearchBox::shownNames(DeliveryPopupView *popup)
{
    QStringList names;
    for (int row = 0; row < popup->proxy()->rowCount(); ++row)
        names << popup->proxy()->index(row, 1).data().toString();
    return names;
}

void TestDeliverySearchBox::waitLoaded(DeliverySearchBox &box, int rows)
{
    // The source model is tested for null first, since it may not exist before the first answer.
    // After a reload with the same number of rows this is true at once, so it cannot show that new
    // data has arrived.
    QTRY_VERIFY(box.popup()->sourceModel() && box.popup()->sourceModel()->rowCount() == rows);
}

void TestDeliverySearchBox::loadsTheCompanies()
{
    DeliverySearchBox box;
    waitLoaded(box);
    // The server address already ends in a question mark and each parameter brings its own
    // ampersand, hence the two side by side.
    QCOMPARE(m_service.requests().first().rawTarget, QByteArray("/order?&cmd=load_delivery_company"));
    QStandardItemModel *model = box.popup()->sourceModel();
    QCOMPARE(model->columnCount(), 6);
    // Name and phone are trimmed when loaded, while qq keeps its spaces in the model. A missing
    // note becomes an empty text.
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("顺丰"));
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("4001"));
    QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral(" 777 "));
    QCOMPARE(model->index(4, 3).data().toString(), QString());
    // These columns are hidden but stay in the model, because the filter searches them too.
    for (int column : { 0, 2, 3, 4, 5 })
        QVERIFY(box.popup()->isColumnHidden(column));
    QVERIFY(!box.popup()->isColumnHidden(1));
    QCOMPARE(box.popup()->columnWidth(1), 200);
    QVERIFY(box.popup()->isHidden());
}

void TestDeliverySearchBox::filterMatchesAnyColumn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Matches the phone 4001, the note "1号仓" and the weixin "WX1", one company each.
    QTest::newRow("a digit in phone, note or weixin") << "1" << QStringList({ "德邦", "中通", "Yunda" });
    QTest::newRow("case") << "wx" << QStringList({ "Yunda" });
    // No record contains a dot, yet every row matches, so the typed text acts as a regular
    // expression.
    QTest::newRow("any text") << "." << QStringList({ "顺丰", "德邦", "中通", "Yunda", "德邦" });
    QTest::newRow("nothing") << "zzz" << QStringList();
}

void TestDeliverySearchBox::filterMatchesAnyColumn()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QWidget window;
    auto *box = new DeliverySearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    typeText(box, typed);
    // The popup stays open even when nothing matches. It then has no current row, otherwise the
    // first match becomes current.
    QVERIFY(box->popup()->isVisible());
    QCOMPARE(shownNames(box->popup()), names);
    QCOMPARE(box->popup()->currentIndex().row(), names.isEmpty() ? -1 : 0);
    box->popup()->hide();
}

void TestDeliverySearchBox::clickChoosesOnceAfterReloads()
{
    QWidget window;
    auto *box = new DeliverySearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    for (int i = 0; i < 2; ++i) {
        // The old proxy is deleted when a reload replaces it, so this pointer turning null marks
        // the end of the reload. The row count would be five before and after.
        QPointer<QSortFilterProxyModel> proxy = box->popup()->proxy();
        box->loadCompanies();
        QTRY_VERIFY(proxy.isNull());
    }
    QSignalSpy selected(box, &DeliverySearchBox::sSelected);
    QSignalSpy category(box, &DeliverySearchBox::sSelectedCategory);
    QSignalSpy changed(box, &QLineEdit::textChanged);
    // Leaves only the company with id 6, which is therefore proxy row 0 for the click below.
    QTest::keyClicks(box, QStringLiteral("4001"));
    DeliveryPopupView *popup = box->popup();
    QVERIFY(popup->isVisible());
    QCOMPARE(box->currentPhone(), QStringLiteral("4001"));
    // Drops the signals caused by typing, so the count below covers only the change made by
    // choosing.
    changed.clear();
    const QModelIndex index = popup->proxy()->index(0, 1);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(index).center());
    // The list was filled three times by now. Connections repeated on each load would emit this
    // more than once for a single click.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), QVariantList({ QStringLiteral("6"), QStringLiteral("德邦") }));
    QCOMPARE(category.size(), 1);
    // The qq is trimmed on its way out, as the model still holds it with spaces.
    QCOMPARE(category.first().first().toString(), QStringLiteral("777"));
    QCOMPARE(box->text(), QStringLiteral("德邦"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!popup->isVisible());
}

void TestDeliverySearchBox::returnInTheBoxStoresSilently()
{
    QWidget window;
    auto *box = new DeliverySearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    typeText(box, QStringLiteral("德"));
    // Typing "德" leaves ids 6 and 9 with the first one current, so Down moves to 9. The names are
    // equal and only the id shows which was taken.
    QTest::keyClick(box, Qt::Key_Down);
    QSignalSpy selected(box, &DeliverySearchBox::sSelected);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!box->popup()->isVisible());
    // Unlike a click, Return keeps the typed text and emits no selection signal. Only the chosen
    // id changes.
    QCOMPARE(box->text(), QStringLiteral("德"));
    QCOMPARE(box->chosenId(), QStringLiteral("9"));
    QVERIFY(selected.isEmpty());
    // With the list closed, Return opens it again instead of choosing.
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->popup()->isVisible());
    box->popup()->hide();
}

void TestDeliverySearchBox::escapeAndFocusOutHide()
{
    QWidget window;
    auto *box = new DeliverySearchBox(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitLoaded(*box);
    typeText(box, QStringLiteral("德"));
    QVERIFY(box->popup()->isVisible());
    QTest::keyClick(box->popup(), Qt::Key_Escape);
    QVERIFY(!box->popup()->isVisible());
    box->showCompleter();
    QVERIFY(box->popup()->isVisible());
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    // Delivers the event straight to the popup, so the result does not depend on how the window
    // system moves focus.
    QApplication::sendEvent(box->popup(), &out);
    QVERIFY(!box->popup()->isVisible());
    // two presses on the box open and close the list
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->popup()->isVisible());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!box->popup()->isVisible());
}

void TestDeliverySearchBox::unreadableReplyKeepsTheList()
{
    DeliverySearchBox box;
    waitLoaded(box);
    QStandardItemModel *model = box.popup()->sourceModel();
    m_service.onCommand(QStringLiteral("load_delivery_company"), FakeMakerService::text("<html>"));
    box.loadCompanies();
    // Counts the constructor's request and this reload. The list would look unchanged before the
    // bad reply arrived as well, so the test waits for the request, a round trip on the same
    // network object and the pending events before checking.
    QVERIFY(m_service.waitForRequests(2));
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCoreApplication::processEvents();
    QCOMPARE(box.popup()->sourceModel(), model);
    QCOMPARE(model->rowCount(), 5);
}

void TestDeliverySearchBox::onlyTheNewestLoadFills()
{
    FakeMakerService::Reply held = FakeMakerService::json("[{\"id\":1,\"name\":\"旧\"}]");
    held.held = true;
    m_service.onCommand(QStringLiteral("load_delivery_company"), held);
    DeliverySearchBox box;
    // The first request has to be held before the reply is replaced, or it could be answered with
    // the new list.
    QVERIFY(m_service.waitForHeld(1));
    m_service.onCommand(QStringLiteral("load_delivery_company"), FakeMakerService::json(kCompanies));
    box.loadCompanies();
    waitLoaded(box);
    // The older answer, with one company, arrives after the newer one. If it were accepted, the
    // list would drop from five rows to one.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_delivery_company"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(box.popup()->sourceModel()->rowCount(), 5);
}

VOMIX_TEST_MAIN(TestDeliverySearchBox)
#include "tst_deliverysearchbox.moc"
