/*
 * Drives SetGroupDlg with mouse clicks and key events against a fake HTTP service and a local
 * database, then checks the tiles, the requests sent and the stored rows. The service, the
 * VNetwork instances and the database are set up once and shared by the tests, so the replies,
 * recorded requests and rows are reset before each one. A test that needs the product picker first
 * registers the reply and arms a DialogAnswerer, and only then clicks the button that opens it.
 * Results that depend on the event loop are awaited with QTRY macros or signal spies.
 */
#include "testmain.h"

#include "addview.h"
#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "material.h"
#include "materialmodel.h"
#include "setgroupdlg.h"
#include "setgroupdlgutil.h"
#include "singlesetwdt.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// QTest types ASCII only: each character goes as the text of a key event.
void typeText(QWidget *widget, const QString &text)
{
    // A QChar is one UTF-16 unit, which is enough for the names used here; a character outside the
    // basic plane would arrive as two separate halves.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// The product group dialog: tiles from a loaded group, the product picker
// adding or replacing a tile, swapping, clearing, and the save on the
// server that the local product_relationship row follows.
class TestSetGroupDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadShowsTheGroup_data();
    void loadShowsTheGroup();
    void swapMovesATileRight();
    void pickerAddsAndSaveFollowsTheServer_data();
    void pickerAddsAndSaveFollowsTheServer();
    void pickerReplacesATile();
    void clearGoesBackToTheStartingProduct();
    void emptyGroupSendsNothing();

private:
    static QStringList ids(const SetGroupDlg &dialog);
    static QStringList numbers(const SetGroupDlg &dialog);
    static QStringList rows();
    QList<FakeMakerService::Request> productRequests() const;
    void answerPicker(DialogAnswerer &answerer, const QString &productId);
    static void click(QWidget *button);

    // Created once in initTestCase and owned by this object through its QObject parent, so no test
    // deletes it.
    FakeMakerService *m_service = nullptr;
};

void TestSetGroupDlg::initTestCase()
{
    // The session id stored here is the one the save test expects back in the PHPSESSID cookie.
    // Both network instances talk to the same service and differ only in path, which is what lets
    // productRequests() tell their traffic apart.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-group");
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/api/product.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VDataBase::getInstance()->setName("setgroup");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Qt Test runs this before each test function and each data row, so a row changed by one save is
// not seen by the next.
void TestSetGroupDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM product_relationship"));
    // The three rows are chosen to show which ones a save of 15,12 touches: the same ids in the
    // same order, a longer group that begins with them, and the same ids in reverse order.
    for (const char *row : { "(',15,12,', '旧')", "(',15,12,18,', '大组')", "(',12,15,', '另一组')" })
        QVERIFY(query.exec(QStringLiteral("INSERT INTO product_relationship(pids, group_name) VALUES")
                           + QString::fromUtf8(row)));
}

QStringList TestSetGroupDlg::ids(const SetGroupDlg &dialog)
{
    QStringList list;
    for (SingleSetWdt *tile : dialog.tiles())
        list << tile->id();
    return list;
}

// The captions follow a tile's position and not its product, so after a swap this list stays the
// same while ids() changes.
QStringList TestSetGroupDlg::numbers(const SetGroupDlg &dialog)
{
    QStringList list;
    for (SingleSetWdt *tile : dialog.tiles())
        list << tile->numberText();
    return list;
}

// Ordering by id makes the result comparable as a list: a newly inserted row is expected last.
// Each entry joins both columns, for example ",15,12,|旧".
QStringList TestSetGroupDlg::rows()
{
    QStringList list;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.exec("SELECT pids, group_name FROM product_relationship ORDER BY id");
    while (query.next())
        list << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
    return list;
}

QList<FakeMakerService::Request> TestSetGroupDlg::productRequests() const
{
    // the picker fetches on the default endpoint meanwhile
    QList<FakeMakerService::Request> list;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path == QLatin1String("/api/product.php"))
            list << request;
    }
    return list;
}

void TestSetGroupDlg::click(QWidget *button)
{
    // A failed QVERIFY returns from this helper only. It marks the test as failed and avoids using
    // a null button, but the calling test carries on with its next line.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Prepares one pass through the picker without opening it. The lambda runs later, when the
// caller's click brings the dialog up, so this must be called before that click. With productId
// "12" the service lists a single product with id 12, which makes row 0 of the view the one to
// select.
void TestSetGroupDlg::answerPicker(DialogAnswerer &answerer, const QString &productId)
{
    m_service->onCommand("load_product_with_cid",
                         FakeMakerService::json(QStringLiteral("[{\"id\":%1,\"name\":\"沙发\",\"thumb_url\":\"''\","
                                                               "\"file_url\":\"f\"}]")
                                                        .arg(productId)
                                                        .toUtf8()));
    answerer.answerNext([](QWidget *dialog) {
        auto *picker = qobject_cast<Material *>(dialog);
        QVERIFY(picker);
        QCOMPARE(picker->type(), QString("product"));
        picker->view()->loadData("2");
        // The list arrives over the network, so the click has to wait until the model holds its
        // one row.
        QVERIFY(QTest::qWaitFor([picker] { return picker->view()->materialModel()->rowCount() == 1; }, 10000));
        const QModelIndex index = picker->view()->proxy()->index(0, 0);
        // Item views lay out lazily; forcing the layout makes visualRect() return the real place
        // of the item, so that the click lands on it.
        picker->view()->doItemsLayout();
        QTest::mouseClick(picker->view()->viewport(), Qt::LeftButton, {}, picker->view()->visualRect(index).center());
        QTest::mouseClick(picker->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
}

void TestSetGroupDlg::loadShowsTheGroup_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("name");
    QTest::newRow("group") << R"({"pids":",12,15,18,","group_name":"三件套"})" << QStringList{"12", "15", "18"}
                           << "三件套";
    // Without a usable group the dialog is expected to fall back to the start product alone, with
    // no name.
    QTest::newRow("no group") << "{}" << QStringList{"15"} << "";
    QTest::newRow("unreadable") << "" << QStringList{"15"} << "";
}

void TestSetGroupDlg::loadShowsTheGroup()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, ids);
    QFETCH(QString, name);
    SetGroupDlg dialog;
    dialog.setStartProduct("15");
    // The reply text is handed straight to the dialog, so this test needs no request.
    dialog.loadDone(reply);
    // The fetched variable ids hides the static helper of the same name, hence the explicit this.
    QCOMPARE(this->ids(dialog), ids);
    QCOMPARE(dialog.groupName(), name);
    QCOMPARE(dialog.findChild<QLineEdit *>("lnName")->text(), name);
    // only a tile with a right neighbour offers the swap
    for (int i = 0; i < dialog.tiles().size(); ++i)
        QCOMPARE(dialog.tiles().at(i)->isSwapVisible(), i + 1 < ids.size());
}

void TestSetGroupDlg::swapMovesATileRight()
{
    SetGroupDlg dialog;
    dialog.setStartProduct("15");
    dialog.loadDone(R"({"pids":",12,15,18,","group_name":"三件套"})");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(numbers(dialog), (QStringList{"第1张", "第2张", "第3张"}));

    // The pointer stays good across both swaps because the widget itself moves: product 12 goes
    // from place 0 to 1 and then to 2, giving 12,15,18, then 15,12,18, then 15,18,12.
    SingleSetWdt *first = dialog.tiles().at(0);
    click(first->findChild<Button *>("btnSwap"));
    QCOMPARE(ids(dialog), (QStringList{"15", "12", "18"}));
    QCOMPARE(first->numberText(), QString("第2张"));
    QCOMPARE(dialog.tiles().at(0)->numberText(), QString("第1张"));
    // The order in tiles() changes at once, but the positions on screen may settle later, so they
    // are polled.
    QTRY_VERIFY(dialog.tiles().at(0)->x() < first->x());
    QTRY_VERIFY(first->x() < dialog.tiles().at(2)->x());

    // moved to the end, a tile loses its swap button and its left neighbour keeps one
    click(first->findChild<Button *>("btnSwap"));
    QCOMPARE(ids(dialog), (QStringList{"15", "18", "12"}));
    QCOMPARE(numbers(dialog), (QStringList{"第1张", "第2张", "第3张"}));
    QVERIFY(!first->isSwapVisible());
    QVERIFY(dialog.tiles().at(0)->isSwapVisible());
    QVERIFY(dialog.tiles().at(1)->isSwapVisible());
}

void TestSetGroupDlg::pickerAddsAndSaveFollowsTheServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("rowsAfter");
    const QStringList before{",15,12,|旧", ",15,12,18,|大组", ",12,15,|另一组"};
    // A "yes" removes the rows starting with ",15,12," and appends the new one. The row ",12,15,"
    // stays, because the order of ids counts.
    QTest::newRow("yes") << QByteArray("yes") << "三件套" << QStringList{",12,15,|另一组", ",15,12,|三件套"};
    QTest::newRow("no") << QByteArray("no") << "三件套" << before;
    QTest::newRow("refused with a text") << QByteArray("数据库错误") << "三件套" << before;
    // These characters have a meaning in form encoding, so the name only comes through whole if it
    // is escaped when sent.
    QTest::newRow("name with & = % +") << QByteArray("yes") << "A&B=C%D+E"
                                       << QStringList{",12,15,|另一组", ",15,12,|A&B=C%D+E"};
}

void TestSetGroupDlg::pickerAddsAndSaveFollowsTheServer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, name);
    QFETCH(QStringList, rowsAfter);
    m_service->onCommand("saveProductRelate", FakeMakerService::text(answer));

    SetGroupDlg dialog;
    dialog.setStartProduct("15");
    dialog.setLibraryId("1");
    // Clearing with a start product set leaves its tile in place, so the picked product 12 becomes
    // the second one.
    dialog.doClear();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    DialogAnswerer answerer;
    answerPicker(answerer, "12");
    click(dialog.findChild<Button *>("btnAdd"));
    QTRY_COMPARE(ids(dialog), (QStringList{"15", "12"}));
    QCOMPARE(answerer.seen().size(), 1);
    typeText(dialog.findChild<QLineEdit *>("lnName"), name);

    DialogAnswerer warnings;
    // Any answer but "yes" brings up a warning, which has to have its answer armed before the save
    // is clicked.
    if (answer != "yes")
        warnings.acceptNext();
    QSignalSpy saved(dialog.util(), &SetGroupDlgUtil::sSaveDone);
    // Drops what was recorded while the dialog was being filled, so that exactly one product
    // request can be expected below.
    m_service->clearRequests();
    click(dialog.findChild<Button *>("btnYes"));
    // The dialog closes without waiting for the server; the reply is handled only once wait() runs
    // the event loop.
    QVERIFY(!dialog.isVisible());
    QVERIFY(saved.wait());
    QCOMPARE(saved.first().first().toString(), QString::fromUtf8(answer));

    const QList<FakeMakerService::Request> saves = productRequests();
    QCOMPARE(saves.size(), 1);
    const FakeMakerService::Request sent = saves.first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, QString("/api/product.php"));
    QCOMPARE(sent.command(), QString("saveProductRelate"));
    QVERIFY(sent.cookie().contains("PHPSESSID=sess-group"));
    bool ok = false;
    const QVariantMap group = parse(sent.formValue("data"), ok).toMap();
    QVERIFY(ok);
    // The ids travel as "15,12" without the outer commas that the local row carries as ",15,12,".
    QCOMPARE(group, (QVariantMap{{"pids", "15,12"}, {"name", name}}));

    // Read directly after the signal, so the local table must already be updated when sSaveDone
    // has been delivered.
    QCOMPARE(rows(), rowsAfter);
    if (answer != "yes") {
        QCOMPARE(warnings.pending(), 0);
        QVERIFY(warnings.lastSeen().texts.contains("保存产品信息失败:" + QString::fromUtf8(answer)));
    }
}

void TestSetGroupDlg::pickerReplacesATile()
{
    SetGroupDlg dialog;
    dialog.setStartProduct("15");
    dialog.loadDone(R"({"pids":",12,15,","group_name":"两件"})");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    DialogAnswerer answerer;
    answerPicker(answerer, "18");
    // The image button of the second tile opens the picker for that tile: 15 gives way to 18, and
    // 12 keeps its place.
    click(dialog.tiles().at(1)->findChild<Button *>("btnImage"));
    QTRY_COMPARE(ids(dialog), (QStringList{"12", "18"}));
    QCOMPARE(answerer.seen().size(), 1);
    // and a later add appends again instead of replacing, through the same
    // picker (a new answerer: one answers a given window once)
    DialogAnswerer again;
    answerPicker(again, "21");
    click(dialog.findChild<Button *>("btnAdd"));
    QTRY_COMPARE(ids(dialog), (QStringList{"12", "18", "21"}));
    QCOMPARE(again.seen().size(), 1);
    QCOMPARE(again.lastSeen().className, QString("Material"));
}

void TestSetGroupDlg::clearGoesBackToTheStartingProduct()
{
    SetGroupDlg dialog;
    dialog.setStartProduct("15");
    dialog.loadDone(R"({"pids":",12,15,18,","group_name":"三件套"})");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    click(dialog.findChild<Button *>("btnClear"));
    // The loaded group began with 12, so this shows that clearing returns to the start product and
    // not to the first tile.
    QCOMPARE(ids(dialog), QStringList{"15"});
    QCOMPARE(dialog.groupName(), QString());
    QCOMPARE(numbers(dialog), QStringList{"第1张"});
    QVERIFY(!dialog.tiles().first()->isSwapVisible());
}

void TestSetGroupDlg::emptyGroupSendsNothing()
{
    // A reply is registered for the save as well, so a request sent by mistake would be answered
    // normally and show up in the count below.
    m_service->onCommand("saveProductRelate", FakeMakerService::yes());
    m_service->onCommand("marker", FakeMakerService::yes());
    SetGroupDlg dialog;
    // No start product is set and nothing is loaded, so the dialog has no product to save.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    click(dialog.findChild<Button *>("btnYes"));
    QVERIFY(!dialog.isVisible());
    // a marker sent afterwards on the same endpoint arrives alone
    QNetworkReply *marker = VNetwork::getInstance("product")->getData("&cmd=marker");
    QVERIFY(marker);
    // The reply finishes asynchronously, so a spy attached after the request still catches the
    // signal.
    QSignalSpy finished(marker, &QNetworkReply::finished);
    QVERIFY(finished.wait());
    marker->deleteLater();
    QCOMPARE(productRequests().size(), 1);
    QCOMPARE(productRequests().first().command(), QString("marker"));
    // The three rows from init() are still there, so the local table was left alone too.
    QCOMPARE(rows().size(), 3);
}

// The test class is declared in a source file, so its moc output has to be included here, after
// the class definition.
VOMIX_TEST_MAIN(TestSetGroupDlg)
#include "tst_setgroupdlg.moc"
