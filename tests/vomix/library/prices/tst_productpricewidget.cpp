/*
 * Drives the price panel much as a user does, with mouse clicks and typed keys, against a fake
 * service and a local SQL database, then checks the table widget, the stored rows, the requests
 * received and the dialogs shown. Network objects, settings and the database are process-wide, so
 * one setup step points them at the fake service and another clears replies, requests, rows and
 * some settings before each case. A test picks its account, builds a panel and queues the answers
 * to expected dialogs before the click that opens them. Checks on the service side and in the
 * database then tell what was sent apart from what was stored.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "passwordhash.h"
#include "productpricewidget.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "testlog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::logText;

// The price panel: what each account sees and may edit, the save that is
// stored only after the service's "yes", and the price-viewing password.
class TestProductPriceWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the first test, and init before each test function
    // and again before each data row, so rows of one table do not see each other's leftovers.
    void initTestCase();
    void init();

    // Qt Test pairs a slot with its _data slot by name; renaming one without the other breaks the
    // link.
    void accountDecidesTheColumns_data();
    void accountDecidesTheColumns();
    void dealerSavesTheEditedRows();
    void savedNoticeLiesWholeOverTheWindow();
    void failedSaveSaysWhyAndKeepsWhatWasTyped_data();
    void failedSaveSaysWhyAndKeepsWhatWasTyped();
    void withoutTheRightSaveOnlyCloses();
    void costColumnNeedsThePassword_data();
    void costColumnNeedsThePassword();
    void newPasswordIsStoredAsAHash();
    void refusedPasswordKeepsTheOldOne();

private:
    // Kept out of the private slots, because Qt Test would run an argument-free slot there as a
    // test.
    void setAccount(int userType, bool canSetPrice);
    static QVariantList products();
    static QList<QStringList> clientPrices();
    FakeMakerService::Request savePricesRequest() const;
    static void editCell(QTableWidget *table, int row, int column, const QString &text);

    // Created in initTestCase with this object as parent, so Qt deletes it; the same service is
    // reused by all tests.
    FakeMakerService *m_service = nullptr;
};

void TestProductPriceWidget::initTestCase()
{
    // Static, so the bytes behind constData() stay valid after this function returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-price");
    // Each key has its own path on the same fake service. A price save is expected at
    // /price/index.php, which dealerSavesTheEditedRows checks.
    VNetwork::getInstance("price")->setServerUrl(m_service->url("/price/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The usual limit for the run; failedSaveSaysWhyAndKeepsWhatWasTyped shortens it for one row
    // and must put it back, since init does not.
    VNetwork::setCommandTimeout(10000);
    // The name is set before the database is first asked for, and the schema must run before init,
    // whose DELETE statements need the tables.
    VDataBase::getInstance()->setName("prices");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestProductPriceWidget::init()
{
    // Replies and requests are both dropped, so the request counts in the tests start at zero and
    // no reply prepared by an earlier case is used.
    m_service->clearReplies();
    m_service->clearRequests();
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("DELETE FROM product"));
    QVERIFY(q.exec("DELETE FROM client_product_price"));
    // These are the cost prices: id times 100. Product 99 from products() is left out on purpose
    // of this table, which gives a row without a cost price.
    QVERIFY(q.exec("INSERT INTO product (id, cid, name, price) VALUES (1, 5, 'Arco', 100), (2, 5, 'Brio', 200), "
                   "(3, 5, 'Cala', 300)"));
    // an older, doubled row of the same client and product
    QVERIFY(q.exec("INSERT INTO client_product_price (client_id, pid, price) VALUES (9, 1, '90'), (9, 1, '95'), "
                   "(4, 1, '70')"));
    // Client 9 is the one the panel works for, and the value expected as cid in requests. Client 4
    // has a row only to show that a save leaves other clients alone.
    VSetting().setValue("client_id", "9");
    VSetting().setValue("no_network", false);
    // A password left from an earlier case would bring up a prompt, and
    // refusedPasswordKeepsTheOldOne relies on none being stored.
    VSetting().remove("price_password");
}

// Called before the panel is built. In these tests 0 is the factory and 1 a dealer. init does not
// reset the two values, so a test that skipped this call would run as whichever account came
// before it.
void TestProductPriceWidget::setAccount(int userType, bool canSetPrice)
{
    VSetting().setValue("user_type", userType);
    VSetting().setValue("can_set_price", canSetPrice);
}

QVariantList TestProductPriceWidget::products()
{
    // Sale prices are id times 150 (150, 300, 450) while local cost prices are id times 100, so a
    // mix-up of the two columns shows. Table row n holds id n + 1 for the first three products.
    QVariantList list;
    for (int id : {1, 2, 3})
        list.append(QVariantMap{{"id", QString::number(id)}, {"sale_price", QString::number(id * 150)},
                                {"name", QStringLiteral("P%1").arg(id)}, {"thumb_url", "t.png"}, {"file_url", "f.png"}});
    list.append(QVariantMap{{"id", "99"}, {"sale_price", "5"}, {"name", "Unknown"}});
    return list;
}

// Sorted, so a comparison does not depend on insertion order, and doubled rows are kept visible. A
// query that fails gives an empty list.
QList<QStringList> TestProductPriceWidget::clientPrices()
{
    QList<QStringList> rows;
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    if (q.exec("SELECT client_id, pid, price FROM client_product_price ORDER BY client_id, pid, price"))
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

FakeMakerService::Request TestProductPriceWidget::savePricesRequest() const
{
    FakeMakerService::Request found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == QLatin1String("save_prices"))
            found = request;
    return found;
}

// Edits through the real cell editor, so the panel sees the same events as from a user. A failed
// check in here returns from this helper only: the test is marked failed, but the caller goes on.
void TestProductPriceWidget::editCell(QTableWidget *table, int row, int column, const QString &text)
{
    // Scrolled first, because the rectangle is in viewport coordinates and a cell outside the
    // viewport could not be hit by the click.
    table->scrollToItem(table->item(row, column));
    const QRect cell = table->visualItemRect(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QLineEdit *editor = nullptr;
    // The editor is looked up by type among the viewport's children; the retry allows for it
    // appearing a little later.
    QTRY_VERIFY((editor = table->viewport()->findChild<QLineEdit *>()) && editor->isVisible());
    // Selecting everything makes the keys replace the old price instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits the editor; waiting for the item's text ensures the edit has landed before
    // the caller presses a button.
    QTRY_COMPARE(table->item(row, column)->text(), text);
}

void TestProductPriceWidget::accountDecidesTheColumns_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("canSetPrice");
    QTest::addColumn<bool>("costShown");
    QTest::addColumn<bool>("retailShown");
    QTest::addColumn<bool>("checkBoxShown");
    QTest::addColumn<bool>("retailEditable");
    // The factory row expects an editable retail cell even though that column is hidden: the flag
    // is checked on the item, not on what is visible.
    QTest::newRow("factory") << 0 << true << true << false << false << true;
    QTest::newRow("dealer with the right") << 1 << true << false << true << true << true;
    // Losing the right changes only the last value; a dealer still sees the retail column and the
    // check box.
    QTest::newRow("dealer without") << 1 << false << false << true << true << false;
}

void TestProductPriceWidget::accountDecidesTheColumns()
{
    QFETCH(int, userType);
    QFETCH(bool, canSetPrice);
    QFETCH(bool, costShown);
    QFETCH(bool, retailShown);
    QFETCH(bool, checkBoxShown);
    QFETCH(bool, retailEditable);
    setAccount(userType, canSetPrice);
    ProductPriceWidget panel;
    panel.setProducts(products());
    panel.show();
    QTableWidget *table = panel.table();
    QCOMPARE(table->rowCount(), 4);
    // titled as the button that opens it, for either account
    QTextDocument caption;
    // The title may carry markup, so it is read as HTML and compared as plain text.
    caption.setHtml(panel.findChild<TitleBar *>()->title());
    QCOMPARE(caption.toPlainText().trimmed(), QString("客户价格"));
    QCOMPARE(!table->isColumnHidden(1), costShown);
    QCOMPARE(!table->isColumnHidden(2), retailShown);
    // isVisible() is true only when the parents are shown as well, hence the show() above.
    QCOMPARE(panel.findChild<QCheckBox *>("cbxBasic")->isVisible(), checkBoxShown);
    QCOMPARE(table->item(1, 0)->text(), QString("P2"));
    QCOMPARE(table->item(1, 0)->data(Qt::UserRole).toString(), QString("2"));
    // Row 1 is product 2: cost 200 comes from the local table, retail 300 from the sale_price
    // passed in (2 * 150).
    QCOMPARE(table->item(1, 1)->text(), QString("200"));
    QCOMPARE(table->item(1, 2)->text(), QString("300"));
    // a product the local table does not hold has no cost price
    QCOMPARE(table->item(3, 1)->text(), QString());
    QCOMPARE(bool(table->item(0, 2)->flags() & Qt::ItemIsEditable), retailEditable);
    // For a dealer the cost cell has no flags at all, with or without the right to set prices; for
    // the factory it has some.
    QCOMPARE(table->item(0, 1)->flags() == Qt::NoItemFlags, userType == 1);
}

void TestProductPriceWidget::dealerSavesTheEditedRows()
{
    setAccount(1, true);
    // The reply is held back, which gives the test a stretch between request and answer in which
    // to look at the database and press again.
    m_service->onCommand("save_prices", FakeMakerService::Reply{200, "yes", "text/html", {}, 0,
                                                                 FakeMakerService::Reply::Answer, 0, false, true});
    ProductPriceWidget panel;
    panel.setProducts(products());
    panel.show();
    QSignalSpy reload(&panel, &ProductPriceWidget::sReloadProduct);
    QSignalSpy price(&panel, &ProductPriceWidget::sPrice);
    editCell(panel.table(), 0, 2, "120");
    // Text with a quote that is not a number: it must reach the service and the table unchanged,
    // so it also covers quoting in JSON and SQL.
    editCell(panel.table(), 2, 2, "it's 5");
    QTest::mouseClick(panel.findChild<Button *>("btnYes"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));

    const FakeMakerService::Request request = m_service->heldRequests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/price/index.php"));
    QCOMPARE(request.queryValue("cid"), QString("9"));
    bool ok = false;
    const QVariantList sent = ::parse(request.formValue("data"), ok).toList();
    QVERIFY(ok);
    // Only the edited rows go out. Row 1 was not touched, so product 2 is missing; basic is the
    // local cost price and sale the typed text.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).toMap(), (QVariantMap{{"id", "1"}, {"basic", "100"}, {"sale", "120"}}));
    QCOMPARE(sent.at(1).toMap(), (QVariantMap{{"id", "3"}, {"basic", "300"}, {"sale", "it's 5"}}));
    // nothing is written before the service has answered
    QCOMPARE(clientPrices().size(), 3);

    // an edit and a second press while the save is on its way send nothing,
    // and the answer stores what was sent
    editCell(panel.table(), 0, 2, "130");
    QTest::mouseClick(panel.findChild<Button *>("btnYes"), Qt::LeftButton);
    // A round trip over the same network object gives a second save, had one been sent, the chance
    // to arrive before it is counted.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("price")));
    QCOMPARE(m_service->requestCount("save_prices"), 1);

    // the save is said once the list behind shows the new price
    DialogAnswerer answerer;
    // Starts at -1 so that a callback that never ran cannot be taken for a notice shown before the
    // reload, which would give 0.
    int reloadsWhenSaid = -1;
    answerer.answerNext([&reloadsWhenSaid, &reload](QWidget *dialog) {
        reloadsWhenSaid = reload.size();
        // Queued, so the dialog closes only after this callback has returned.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("价格已保存")),
             qPrintable(answerer.lastSeen().texts.join('|')));
    QVERIFY(answerer.lastSeen().texts.join('|').contains(QStringLiteral("提示")));
    QCOMPARE(reloadsWhenSaid, 1);
    QCOMPARE(reload.size(), 1);
    QCOMPARE(price.size(), 1);
    // Two rows were saved but sPrice came once, with the price of the second one sent, although
    // row 0 was edited again later.
    QCOMPARE(price.first().at(0).toString(), QString("it's 5"));
    QVERIFY(!panel.isVisible());
    const QList<QStringList> rows = clientPrices();
    // The doubled rows 90 and 95 of client 9 became a single 120, product 3 gained a row and
    // client 4 kept its 70. The 130 typed during the save is not stored.
    QCOMPARE(rows, (QList<QStringList>{{"4", "1", "70"}, {"9", "1", "120"}, {"9", "3", "it's 5"}}));
}

// The panel lies in a strip of the library page; the notice of its save
// is the window's, not cut by that strip nor lying under what fills it.
void TestProductPriceWidget::savedNoticeLiesWholeOverTheWindow()
{
    setAccount(1, true);
    m_service->onCommand("save_prices", FakeMakerService::text("yes"));
    QWidget window;
    window.resize(900, 700);
    auto *strip = new QWidget(&window);
    // The strip fills the bottom 140 of the 700 pixels (560 + 140), too low for a taller dialog
    // placed inside it, so a notice parented there would be caught below.
    strip->setGeometry(0, 560, 900, 140);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Owned by the strip and so by the window on the stack; it must not be deleted here.
    auto *panel = new ProductPriceWidget(strip);
    panel->setProducts(products());
    panel->show();
    editCell(panel->table(), 0, 2, "120");
    DialogAnswerer answerer;
    QWidget *noticeWindow = nullptr;
    QStringList cutBy;
    answerer.answerNext([&](QWidget *dialog) {
        noticeWindow = dialog->window();
        // a child shows only inside every widget it lies in
        for (QWidget *holder = dialog->parentWidget(); holder; holder = holder->parentWidget()) {
            // The dialog's rectangle is mapped into each ancestor in turn. A dialog 200 high
            // inside the strip would not fit its 140 and would be recorded as "QWidget 140".
            const QRect there(dialog->mapTo(holder, QPoint(0, 0)), dialog->size());
            if (!holder->rect().contains(there))
                cutBy << QString("%1 %2").arg(holder->metaObject()->className()).arg(holder->height());
            // The window is the last holder that can clip; whatever owns it does not.
            if (holder->isWindow())
                break;
        }
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QTest::mouseClick(panel->findChild<Button *>("btnYes"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("价格已保存")),
             qPrintable(answerer.lastSeen().texts.join('|')));
    // A notice opened as a window of its own would return itself from window() and fail here.
    QCOMPARE(noticeWindow, &window);
    QVERIFY2(cutBy.isEmpty(), qPrintable(cutBy.join(", ")));
}

void TestProductPriceWidget::failedSaveSaysWhyAndKeepsWhatWasTyped_data()
{
    QTest::addColumn<bool>("stopped"); // no service listening at all
    QTest::addColumn<bool>("silent"); // the service takes the save and never answers
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("said");
    // A refusal arrives with status 200, so the body decides. A bare "no" becomes a fixed phrase,
    // other plain text is shown as it is, and from JSON only msg is used.
    QTest::newRow("a bare no") << false << false << 200 << QByteArray("no") << "保存出错：服务器拒绝了请求";
    QTest::newRow("empty answer") << false << false << 200 << QByteArray("") << "保存出错：网络错误或请求超时";
    QTest::newRow("the service's words") << false << false << 200 << QByteArray("价格不能为空") << "保存出错：价格不能为空";
    QTest::newRow("a JSON message") << false << false << 200 << QByteArray("{\"flag\":\"no\",\"msg\":\"产品已下架\"}")
                                    << "保存出错：产品已下架";
    // The body of a server error must not reach the user; only the status number does.
    QTest::newRow("server error") << false << false << 500 << QByteArray("<html>oops</html>") << "保存出错：服务器出错（500）";
    QTest::newRow("service stopped") << true << false << 0 << QByteArray() << "保存出错：连接被拒绝";
    // The late reply is a "yes" on purpose: if the panel still listened after giving up, it would
    // store the price and the checks at the end would fail.
    QTest::newRow("no answer") << false << true << 200 << QByteArray("yes") << "保存出错：请求超时";
}

// A save that did not go through says why in words a user reads, stores
// nothing, and leaves the panel open with the price typed and 确定 pressable.
void TestProductPriceWidget::failedSaveSaysWhyAndKeepsWhatWasTyped()
{
    QFETCH(bool, stopped);
    QFETCH(bool, silent);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, said);
    setAccount(1, true);
    const int timeout = VNetwork::commandTimeout();
    // A failed check returns from the test early, so the shared address and time limit are
    // restored by a guard and not at the end of the function.
    const auto restore = qScopeGuard([this, timeout] {
        VNetwork::getInstance("price")->setServerUrl(m_service->url("/price/index.php?"));
        VNetwork::setCommandTimeout(timeout);
    });
    FakeMakerService::Reply answer = FakeMakerService::text(reply, status);
    // held past the time limit; released only once the panel has given up
    answer.held = silent;
    if (silent)
        VNetwork::setCommandTimeout(1500);
    if (stopped)
        VNetwork::getInstance("price")->setServerUrl(
                QStringLiteral("http://127.0.0.1:%1/price/index.php?").arg(FakeMakerService::closedPort()));
    else
        m_service->onCommand("save_prices", answer);
    ProductPriceWidget panel;
    panel.setProducts(products());
    panel.show();
    QSignalSpy reload(&panel, &ProductPriceWidget::sReloadProduct);
    editCell(panel.table(), 1, 2, "500");
    // Taken before the press, as the state that both the failure and a late answer must leave
    // alone.
    const QList<QStringList> before = clientPrices();
    DialogAnswerer answerer;
    // Queued before the click, because the dialog can open while the click is still being handled.
    answerer.acceptNext();
    auto *yes = panel.findChild<Button *>("btnYes");
    QTest::mouseClick(yes, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 15000);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(said), qPrintable(answerer.lastSeen().texts.join('|')));
    QVERIFY(answerer.lastSeen().texts.join('|').contains(QStringLiteral("提示")));
    QCOMPARE(reload.size(), 0);
    QCOMPARE(clientPrices(), before);
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.table()->item(1, 2)->text(), QString("500"));
    // Retried, because the button may become enabled again only shortly after the dialog has
    // closed.
    QTRY_VERIFY(yes->isEnabled());
    // an answer that comes after the panel gave up changes nothing
    m_service->releaseAll();
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("price")));
    QCOMPARE(reload.size(), 0);
    QCOMPARE(clientPrices(), before);
    // Still one dialog: the late answer brought up no second notice.
    QCOMPARE(answerer.seen().size(), 1);
}

void TestProductPriceWidget::withoutTheRightSaveOnlyCloses()
{
    setAccount(1, false);
    ProductPriceWidget panel;
    panel.setProducts(products());
    panel.show();
    QTest::mouseClick(panel.findChild<Button *>("btnYes"), Qt::LeftButton);
    QVERIFY(!panel.isVisible());
    // The marker gives the service a known last request. Had the press sent a save, the count
    // would be 2 instead of 1.
    VNetwork::getInstance("price")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("marker"));
}

void TestProductPriceWidget::costColumnNeedsThePassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");  // empty: no prompt expected
    QTest::addColumn<bool>("shown");
    QTest::newRow("none stored") << "" << "" << true;
    QTest::newRow("right") << "secret12" << "secret12" << true;
    QTest::newRow("wrong") << "secret12" << "secret13" << false;
    // "<hash>" stands for the stored hash, filled in by the test. Typing it must not open the
    // column, so knowing the stored setting is not enough.
    QTest::newRow("the hash itself") << "secret12" << "<hash>" << false;
}

void TestProductPriceWidget::costColumnNeedsThePassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, shown);
    setAccount(1, true);
    const QString hash = stored.isEmpty() ? QString() : PasswordHash::make(stored, 1000);
    if (!hash.isEmpty())
        VSetting().setValue("price_password", hash);
    // Replaced here because the hash is only known once it has been made for this row.
    if (typed == "<hash>")
        typed = hash;
    ProductPriceWidget panel;
    panel.setProducts(products());
    panel.show();
    DialogAnswerer answerer;
    if (!typed.isEmpty()) {
        // Answers are used in the order they are queued: first the password prompt, then, for a
        // wrong password, the message that says so.
        answerer.answerNext([typed](QWidget *dialog) {
            dialog->findChild<QLineEdit *>("lnInput")->setText(typed);
            QTest::mouseClick(dialog->findChild<QWidget *>("btnYes"), Qt::LeftButton);
        });
        if (!shown)
            answerer.acceptNext();
    }
    QTest::mouseClick(panel.findChild<QCheckBox *>("cbxBasic"), Qt::LeftButton);
    // Checked without waiting, so the prompt and any message must be over by the time the click
    // returns.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(!panel.table()->isColumnHidden(1), shown);
    // The box stays checked even when the password was refused and the column is still hidden, so
    // the next click is an uncheck in every row.
    QVERIFY(panel.findChild<QCheckBox *>("cbxBasic")->isChecked());
    if (!shown)
        QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("密码错误")));
    // unchecking hides it again
    QTest::mouseClick(panel.findChild<QCheckBox *>("cbxBasic"), Qt::LeftButton);
    QVERIFY(panel.table()->isColumnHidden(1));
}

void TestProductPriceWidget::newPasswordIsStoredAsAHash()
{
    setAccount(1, true);
    // A stored hash makes the dialog need the old password, which the answer below types in clear.
    VSetting().setValue("price_password", PasswordHash::make("oldpass1", 1000));
    m_service->onCommand("set_price_password", FakeMakerService::yes());
    ProductPriceWidget panel;
    panel.setProducts(products());
    panel.show();
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("letOldPsd")->setText("oldpass1");
        dialog->findChild<QLineEdit *>("letOne")->setText("Zq9Price77");
        dialog->findChild<QLineEdit *>("letTwo")->setText("Zq9Price77");
        QTest::mouseClick(dialog->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    });
    panel.findChild<Button *>("btnSetPsd")->clicked();
    // No retry here: the dialog has been answered by the time clicked() returns.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(m_service->lastRequest().command(), QString("set_price_password"));
    // The service receives the password as typed, while the local setting checked below holds only
    // a hash that verifies against it.
    QCOMPARE(m_service->lastRequest().queryValue("password"), QString("Zq9Price77"));
    QCOMPARE(m_service->lastRequest().queryValue("cid"), QString("9"));
    const QString stored = VSetting().value("price_password").toString();
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(PasswordHash::verify(stored, "Zq9Price77"));
    QVERIFY(!stored.contains("Zq9Price77"));
    const QString log = logText();
    // Shows that the request was logged at all; without this, an empty log would satisfy the next
    // check.
    QVERIFY(log.contains("set_price_password"));
    QVERIFY(!log.contains("Zq9Price77"));
}

void TestProductPriceWidget::refusedPasswordKeepsTheOldOne()
{
    setAccount(1, true);
    m_service->onCommand("set_price_password", FakeMakerService::text("no"));
    ProductPriceWidget panel;
    panel.show();
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        // nothing stored: no old password is asked for
        QVERIFY(!dialog->findChild<QLineEdit *>("letOldPsd")->isVisible());
        dialog->findChild<QLineEdit *>("letOne")->setText("abcdef");
        dialog->findChild<QLineEdit *>("letTwo")->setText("abcdef");
        // clicked after this answer returns: the refusal opens a dialog of its own
        QPushButton *save = dialog->findChild<QPushButton *>("btnSave");
        // The button is the timer's context object, so the click is dropped if the button is
        // destroyed first.
        QTimer::singleShot(0, save, [save]() { QTest::mouseClick(save, Qt::LeftButton); });
    });
    // The second answer is for the message that the refusal opens.
    answerer.acceptNext();
    panel.findChild<Button *>("btnSetPsd")->clicked();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("设置密码错误！")));
    // init removed the setting, so the old state here is no password, and a refused one must leave
    // it that way.
    QVERIFY(VSetting().value("price_password").toString().isEmpty());
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
VOMIX_TEST_MAIN(TestProductPriceWidget)
#include "tst_productpricewidget.moc"
