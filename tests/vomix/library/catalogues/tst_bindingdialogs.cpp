/*
 * Clicks through two binding dialogs, a row of library buttons and a dark panel, then checks
 * widgets, signals, the local product table and the requests that reached a fake service.
 * initTestCase() runs once and points the shared network and database objects at that service and
 * at a database of its own. init() runs before each test and each data row, so no case sees the
 * replies, requests or product rows of the one before. The dialog tests script the replies first,
 * then open the dialog, and click last.
 */
#include "testmain.h"

#include "button.h"
#include "catelogbindingdlg.h"
#include "chooseproductdlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "libshowwdt.h"
#include "localschema.h"
#include "matchcenterwidget.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// Binding products to a room and room categories to product categories,
// the row of library buttons and the translucent panel.
class TestBindingDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void productsJoinTheRoom_data();
    void productsJoinTheRoom();
    void roomCategoryBinding_data();
    void roomCategoryBinding();
    void libraryRowNamesTheClickedLibrary();
    void panelIsTranslucentBlack();

private:
    static QString roomsOf(int product);

    // Made once in initTestCase() and used by the tests in turn; what one leaves in it stays until
    // init() clears it.
    FakeMakerService *m_service = nullptr;
};

void TestBindingDialogs::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-bind");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/defalut/index.php?"));
    // The name is set before getDataBase() is asked for, so that the tables are created in the
    // database the tests then query.
    VDataBase::getInstance()->setName("binding");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestBindingDialogs::init()
{
    m_service->clearReplies();
    // The tests count requests from zero and read them by position, so leftovers would shift every
    // index.
    m_service->clearRequests();
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY(query.exec("DELETE FROM product"));
    // Products 4 and 5 are the ones bound later. Product 6 is never chosen, so its room 7 shows
    // whether an update reached too many rows.
    QVERIFY2(query.exec("INSERT INTO product(id, name, rids) VALUES(4, 'a', '2,3'), (5, 'b', '2'), (6, 'c', '7')"),
             qPrintable(query.lastError().text()));
}

QString TestBindingDialogs::roomsOf(int product)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.prepare("SELECT rids FROM product WHERE id = ?");
    query.addBindValue(product);
    return query.exec() && query.next() ? query.value(0).toString() : QString("<none>");
}

void TestBindingDialogs::productsJoinTheRoom_data()
{
    QTest::addColumn<QByteArray>("bound");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("rooms");
    QTest::newRow("accepted") << QByteArray("2,3") << QByteArray("yes") << "2,3,9";
    // An empty answer must give "9" and not ",9".
    QTest::newRow("no rooms yet") << QByteArray("") << QByteArray("yes") << "9";
    // The refusal comes with the second request, so the full list "2,3,9" has still been sent.
    QTest::newRow("refused") << QByteArray("2,3") << QByteArray("no") << "2,3,9";
}

void TestBindingDialogs::productsJoinTheRoom()
{
    QFETCH(QByteArray, bound);
    QFETCH(QByteArray, reply);
    QFETCH(QString, rooms);
    const bool accepted = reply == "yes";
    m_service->onCommand("get_bind_rooms", FakeMakerService::text(bound));
    m_service->onCommand("update_bind_rooms", FakeMakerService::text(reply));
    ChooseProductDlg dialog;
    dialog.setRoomId("9");
    dialog.setProducts("4,5", "a,b");
    dialog.show();

    DialogAnswerer answerer;
    // Only the refused row expects a message. The answer is set up before the click, because a
    // modal box opened by the click would hold it until answered.
    if (!accepted)
        answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    // Nothing is waited for here: both requests have been made by the time the click returns. The
    // first asks for the rooms already bound, the second sends that list with room 9 added.
    QCOMPARE(m_service->requestCount(), 2);
    const FakeMakerService::Request asked = m_service->requests().at(0);
    QCOMPARE(asked.command(), QString("get_bind_rooms"));
    QCOMPARE(asked.queryValue("id"), QString("4,5"));
    const FakeMakerService::Request sent = m_service->requests().at(1);
    QCOMPARE(sent.command(), QString("update_bind_rooms"));
    QCOMPARE(sent.queryValue("rids"), rooms);
    QCOMPARE(sent.queryValue("ids"), QString("4,5"));
    // The chosen products are dropped after a refusal as well as after success.
    QVERIFY(dialog.productIds().isEmpty());
    QCOMPARE(roomsOf(6), QString("7"));
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The local rows take the list that was sent, not their own plus 9: product 5 goes from
        // "2" to "2,3,9" in the first data row, and to "9" in the second.
        QCOMPARE(roomsOf(4), rooms);
        QCOMPARE(roomsOf(5), rooms);
        return;
    }
    // Zero pending means the prepared answer was used, so a message really appeared.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.join("").contains("绑定出错:"));
    QVERIFY(dialog.isVisible());
    // After a refusal the local rows are still those init() wrote.
    QCOMPARE(roomsOf(4), QString("2,3"));
    QCOMPARE(roomsOf(5), QString("2"));
}

void TestBindingDialogs::roomCategoryBinding_data()
{
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("cids");
    QTest::addColumn<QString>("message");
    QTest::newRow("two") << QList<bool>{true, false, true} << QByteArray("yes") << "5,8" << "绑定成功！";
    // With nothing ticked the value sent is two quote characters, not an empty text.
    QTest::newRow("none") << QList<bool>{false, false, false} << QByteArray("yes") << "''" << "绑定成功！";
    QTest::newRow("refused") << QList<bool>{false, true, false} << QByteArray("no") << "7" << "绑定出错！";
}

void TestBindingDialogs::roomCategoryBinding()
{
    QFETCH(QList<bool>, checked);
    QFETCH(QByteArray, reply);
    QFETCH(QString, cids);
    QFETCH(QString, message);
    m_service->onCommand("set_room_bind_catelog", FakeMakerService::text(reply));
    CatelogBindingDlg dialog;
    dialog.setRoomCatelog("3");
    // two categories of one name stay apart
    const QList<QCheckBox *> boxes{dialog.addCatelog("5", "柜"), dialog.addCatelog("7", "柜"),
                                   dialog.addCatelog("8", "门")};
    dialog.show();
    for (int i = 0; i < boxes.size(); ++i) {
        // The click lands near the left edge, since a check box wider than its caption ignores
        // clicks beside the caption, such as one at its centre.
        if (checked.at(i))
            QTest::mouseClick(boxes.at(i), Qt::LeftButton, {}, QPoint(5, boxes.at(i)->height() / 2));
    }
    for (int i = 0; i < boxes.size(); ++i)
        QCOMPARE(boxes.at(i)->isChecked(), checked.at(i));

    DialogAnswerer answerer;
    // Success and refusal both end in a message, so an answer is prepared for every row.
    answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.join("").contains(message));
    const FakeMakerService::Request sent = m_service->lastRequest();
    QCOMPARE(sent.command(), QString("set_room_bind_catelog"));
    QCOMPARE(sent.queryValue("cid"), QString("3"));
    QCOMPARE(sent.queryValue("cids"), cids);
    // Success closes the dialog; a refusal leaves it open.
    QCOMPARE(dialog.isVisible(), reply != "yes");
}

void TestBindingDialogs::libraryRowNamesTheClickedLibrary()
{
    LibShowWdt row;
    row.setLibraries({{"7", "本库"}, {"8", "库二"}, {"9", "库三"}});
    row.show();
    QSignalSpy changed(&row, &LibShowWdt::libChange);
    QCOMPARE(row.buttons().size(), 3);
    QTest::mouseClick(row.buttons().at(1), Qt::LeftButton);
    QTest::mouseClick(row.buttons().at(2), Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), QString("8"));
    // The signal carries the library id and then the position in the row, counted from 0: "8" is
    // at 1.
    QCOMPARE(changed.at(0).at(1).toInt(), 1);
    QCOMPARE(changed.at(1).at(0).toString(), QString("9"));
    QCOMPARE(changed.at(1).at(1).toInt(), 2);
}

void TestBindingDialogs::panelIsTranslucentBlack()
{
    QWidget white;
    white.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    white.setPalette(palette);
    white.resize(40, 40);
    auto *panel = new MatchCenterWidget(&white);
    panel->setGeometry(0, 0, 40, 40);
    panel->setProperty("color", 128);
    // The number written becomes the alpha of the window colour, yet reading the property gives 0,
    // so the palette is checked instead.
    QCOMPARE(panel->property("color").toInt(), 0);
    // A palette keeps a separate colour for each group, so all three are compared.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(panel->palette().color(group, QPalette::Window), QColor(0, 0, 0, 128));
    // half black over white
    const QColor shown = white.grab().toImage().pixelColor(20, 20);
    // Black with alpha 128 over white leaves 255 - 128 = 127 in each channel; the margin of 2
    // allows for rounding.
    QVERIFY2(qAbs(shown.red() - 127) <= 2, qPrintable(shown.name()));
}

// Q_OBJECT is used inside a .cpp file, so the moc output has to be included below, after the
// class.
VOMIX_TEST_MAIN(TestBindingDialogs)
#include "tst_bindingdialogs.moc"
