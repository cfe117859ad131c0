/*
 * Tests the search field and its pop-up list against a fake server and a local table that hold the
 * same four products. The service address and the table are set up once, while session, replies
 * and recorded requests are reset before each test. makeBox() hands out a box whose list is
 * already loaded; typing then filters that list, and choosing a row puts its name into the field
 * and its id into productId(). Choosing in the pop-up also sends sSelected, but Return in the
 * field does not.
 */
#include "fakemakerservice.h"
#include "popupview.h"
#include "productsearchbox.h"
#include "testmain.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The product search box with its list from the server or from the local
// table: filtering by regular expression, and the ways of choosing a row.
class TestProductSearchBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void serverListRequested();
    void filter_data();
    void filter();
    void productIdKeptAcrossClearAndUnknownIds();
    void chooseByClick();
    void chooseByReturnInPopup();
    void keypadEnterDoesNotChoose();
    void returnInFieldChoosesSilently();
    void arrowKeysMoveList();
    void escapeClosesList();
    void mouseTogglesList();
    void unreadableReplyLeavesPlainField();

private:
    // A box filled from the server (offline false) or the local table.
    ProductSearchBox *makeBox(bool offline);

    // Owned by the test object through its parent and shared by all tests, which is why init()
    // clears its replies and requests.
    FakeMakerService *m_service = nullptr;
};

// Ids come both as strings and as a number, one name has spaces around it, and the last entry is
// no object at all. The box has to cope with each of these.
static const QByteArray kProducts =
    R"({"product":[{"id":"1","name":" Abc "},{"id":2,"name":"xAB"},{"id":"3","name":"aXb"},
                   {"id":"4","name":"Room"},"broken"]})";

void TestProductSearchBox::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));

    VDataBase::getInstance()->setName("13800000000");
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("CREATE TABLE product (id INTEGER, name TEXT)"));
    // The server's products without the broken entry, so the local list has four rows where the
    // server's has five. The spaces around Abc are stored as they are.
    const QList<QPair<int, QString>> rows{{4, "Room"}, {1, " Abc "}, {2, "xAB"}, {3, "aXb"}};
    for (const auto &row : rows) {
        q.prepare("INSERT INTO product (id, name) VALUES (?, ?)");
        q.addBindValue(row.first);
        q.addBindValue(row.second);
        QVERIFY(q.exec());
    }
}

void TestProductSearchBox::init()
{
    VSetting().setValue("session_id", "pr0d");
    m_service->clearReplies();
    // Lets serverListRequested() and unreadableReplyLeavesPlainField() expect a count of exactly
    // 1.
    m_service->clearRequests();
    // Has to be in place before a box is made, because the box asks for the list by itself.
    m_service->onCommand("load_all_product", FakeMakerService::json(kProducts));
}

// The caller owns the box; the tests hold it in a QScopedPointer. If the list does not arrive in
// time, the box is still returned after a warning, and the caller's own checks have to fail.
ProductSearchBox *TestProductSearchBox::makeBox(bool offline)
{
    auto *box = new ProductSearchBox;
    box->show();
    QApplication::setActiveWindow(box);
    if (offline) {
        box->doOffline();
    } else {
        // The model can still be null before the reply is handled, so it is tested before its rows
        // are counted. Five rows are the four products and the broken entry.
        const bool ready = QTest::qWaitFor(
                [box] { return box->popup()->model() && box->popup()->model()->rowCount() == 5; }, 10000);
        if (!ready)
            qWarning("product list did not arrive");
    }
    return box;
}

static QStringList shownNames(PopupView *popup)
{
    QStringList out;
    // Column 1 holds the names; column 0 holds the ids and is hidden from the user.
    for (int row = 0; row < popup->model()->rowCount(); ++row)
        out << popup->model()->index(row, 1).data().toString();
    return out;
}

void TestProductSearchBox::serverListRequested()
{
    QScopedPointer<ProductSearchBox> box(makeBox(false));
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request r = m_service->lastRequest();
    // The service address ends in a question mark and the command is added with a leading
    // ampersand, hence the two signs in a row.
    QCOMPARE(r.rawTarget, QByteArray("/api/index.php?&cmd=load_all_product"));
    // The value is the session_id that init() stored in the settings.
    QCOMPARE(r.cookie(), QByteArray("PHPSESSID=pr0d"));
    PopupView *popup = box->popup();
    QVERIFY(popup->isWindow());
    QVERIFY(!popup->isVisible());
    QVERIFY(popup->isColumnHidden(0));
    QCOMPARE(popup->columnWidth(1), 200);
    // Names from the server are trimmed, and the broken entry stays as a fifth row with an empty
    // name and an empty id.
    QCOMPARE(shownNames(popup), QStringList({"Abc", "xAB", "aXb", "Room", ""}));
    QCOMPARE(popup->model()->index(1, 0).data().toString(), QStringLiteral("2"));
    QCOMPARE(popup->model()->index(4, 0).data().toString(), QString());
}

void TestProductSearchBox::filter_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    for (bool offline : {false, true}) {
        const char *mode = offline ? "offline" : "server";
        // The local list shows the name with its stored spaces; the server list has them trimmed.
        const QString abc = offline ? " Abc " : "Abc";
        QTest::addRow("%s: ab in any case", mode) << offline << "ab" << QStringList{abc, "xAB"};
        // The dot stands for one character, so only aXb fits: Abc and xAB have nothing between a
        // and b.
        QTest::addRow("%s: a.b is a pattern", mode) << offline << "a.b" << QStringList{"aXb"};
        QTest::addRow("%s: ^r", mode) << offline << "^r" << QStringList{"Room"};
        QTest::addRow("%s: nothing", mode) << offline << "zz" << QStringList{};
    }
}

void TestProductSearchBox::filter()
{
    QFETCH(bool, offline);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    QScopedPointer<ProductSearchBox> box(makeBox(offline));
    if (offline)
        QCOMPARE(box->popup()->rowCountAdded(), 4);
    QTest::keyClicks(box.data(), typed);
    QVERIFY(box->popup()->isVisible());
    QCOMPARE(shownNames(box->popup()), names);
    // Filtering selects the first row left, which is what Return then takes. With no row left
    // there is nothing to compare.
    if (!names.isEmpty())
        QCOMPARE(box->popup()->currentText(1), names.first()); // row 0 selected
}

void TestProductSearchBox::productIdKeptAcrossClearAndUnknownIds()
{
    QScopedPointer<ProductSearchBox> box(makeBox(false));
    box->setProductId("1");
    QCOMPARE(box->text(), QStringLiteral("Abc"));
    // Clearing empties the visible text only; the id of the product chosen before stays.
    box->clear();
    QCOMPARE(box->text(), QString());
    QCOMPARE(box->productId(), QStringLiteral("1"));
    // An id that is not in the list is still kept, but with no name to show the field goes empty.
    box->setProductId("99");
    QCOMPARE(box->text(), QString());
    QCOMPARE(box->productId(), QStringLiteral("99"));
}

void TestProductSearchBox::chooseByClick()
{
    for (bool offline : {false, true}) {
        QScopedPointer<ProductSearchBox> box(makeBox(offline));
        QSignalSpy spy(box.data(), &ProductSearchBox::sSelected);
        QTest::keyClicks(box.data(), "ab");
        PopupView *popup = box->popup();
        // After ab the rows are Abc and xAB in both modes, so row 1 is xAB with id 2. Column 1 is
        // used because the hidden id column has no area to click.
        const QModelIndex second = popup->model()->index(1, 1);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(second).center());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("2"));
        QCOMPARE(box->text(), QStringLiteral("xAB"));
        QCOMPARE(box->productId(), QStringLiteral("2"));
        QVERIFY(!popup->isVisible());
    }
}

void TestProductSearchBox::chooseByReturnInPopup()
{
    QScopedPointer<ProductSearchBox> box(makeBox(true));
    QSignalSpy spy(box.data(), &ProductSearchBox::sSelected);
    // All names but Room contain b, and the first row, Abc with id 1, is selected without any
    // arrow key.
    QTest::keyClicks(box.data(), "b");
    QTest::keyClick(box->popup(), Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("1"));
    QCOMPARE(box->text(), QStringLiteral("Abc")); // trimmed on choosing
    QVERIFY(!box->popup()->isVisible());
}

void TestProductSearchBox::keypadEnterDoesNotChoose()
{
    QScopedPointer<ProductSearchBox> box(makeBox(false));
    QSignalSpy spy(box.data(), &ProductSearchBox::sSelected);
    QTest::keyClicks(box.data(), "b");
    // Qt reports the keypad's Enter as Key_Enter, apart from Key_Return. The list ignores it and
    // stays open.
    QTest::keyClick(box->popup(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(spy.count(), 0);
    QVERIFY(box->popup()->isVisible());
    QCOMPARE(box->text(), QStringLiteral("b"));
}

void TestProductSearchBox::returnInFieldChoosesSilently()
{
    QScopedPointer<ProductSearchBox> box(makeBox(false));
    QSignalSpy spy(box.data(), &ProductSearchBox::sSelected);
    // Matches xAB and aXb; the first of them is selected and taken by Return.
    QTest::keyClicks(box.data(), "x");
    QVERIFY(box->popup()->isVisible());
    QTest::keyClick(box.data(), Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("xAB"));
    QCOMPARE(box->productId(), QStringLiteral("2"));
    QCOMPARE(box->secondText(), QString());
    QVERIFY(!box->popup()->isVisible());
    // Text and id change as they do after a click, but a listener of sSelected hears nothing of
    // this way of choosing.
    QCOMPARE(spy.count(), 0);
    // hidden list: Return only shows it
    QTest::keyClick(box.data(), Qt::Key_Return);
    QVERIFY(box->popup()->isVisible());
    QCOMPARE(box->text(), QStringLiteral("xAB"));
}

void TestProductSearchBox::arrowKeysMoveList()
{
    QScopedPointer<ProductSearchBox> box(makeBox(false));
    // Leaves Abc, xAB and aXb with row 0 selected. The keys below go to the field, which moves the
    // selection through rows 1, 2 and back to 1.
    QTest::keyClicks(box.data(), "b");
    QCOMPARE(box->popup()->currentText(1), QStringLiteral("Abc"));
    QTest::keyClick(box.data(), Qt::Key_Down);
    QCOMPARE(box->popup()->currentText(1), QStringLiteral("xAB"));
    QTest::keyClick(box.data(), Qt::Key_Down);
    QCOMPARE(box->popup()->currentText(1), QStringLiteral("aXb"));
    QTest::keyClick(box.data(), Qt::Key_Up);
    QCOMPARE(box->popup()->currentText(1), QStringLiteral("xAB"));
    QCOMPARE(box->text(), QStringLiteral("b")); // the field itself is untouched
}

void TestProductSearchBox::escapeClosesList()
{
    QScopedPointer<ProductSearchBox> box(makeBox(false));
    QTest::keyClicks(box.data(), "a");
    QVERIFY(box->popup()->isVisible());
    QTest::keyClick(box->popup(), Qt::Key_Escape);
    QVERIFY(!box->popup()->isVisible());
}

void TestProductSearchBox::mouseTogglesList()
{
    QScopedPointer<ProductSearchBox> box(makeBox(false));
    QTest::mouseClick(box.data(), Qt::LeftButton);
    QVERIFY(box->popup()->isVisible());
    // The pop-up is a window of its own, so its position is in screen coordinates: its top left
    // corner lies on the field's bottom left one.
    QCOMPARE(box->popup()->pos(), box->mapToGlobal(QPoint(0, box->height())));
    QTest::mouseClick(box.data(), Qt::LeftButton);
    QVERIFY(!box->popup()->isVisible());
    QTest::mouseClick(box.data(), Qt::LeftButton);
    QVERIFY(box->popup()->isVisible());
}

void TestProductSearchBox::unreadableReplyLeavesPlainField()
{
    // Replaces the reply set in init(), so it has to come before the box is made. makeBox() is no
    // use here, as it would wait its full 10 seconds for five rows.
    m_service->onCommand("load_all_product", FakeMakerService::text("<html>"));
    QScopedPointer<ProductSearchBox> box(new ProductSearchBox);
    box->show();
    // Without this wait the checks below could pass merely because no reply had been handled yet.
    QVERIFY(FakeMakerService::waitForHandledReply(Fendal::VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount(), 1);
    QTest::keyClicks(box.data(), "ab");
    QCOMPARE(box->text(), QStringLiteral("ab"));
    // Either no model or an empty one will do; the point is that no row is offered.
    QVERIFY(!box->popup()->model() || box->popup()->model()->rowCount() == 0);
    QSignalSpy spy(box.data(), &ProductSearchBox::sSelected);
    QTest::keyClick(box->popup(), Qt::Key_Escape);
    QVERIFY(!box->popup()->isVisible());
    QCOMPARE(spy.count(), 0);
}

VOMIX_TEST_MAIN(TestProductSearchBox)
#include "tst_productsearchbox.moc"
