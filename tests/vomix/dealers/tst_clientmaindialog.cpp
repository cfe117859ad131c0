/*
 * Runs the dealer accounts dialog together with a real AccountManager. The client list is put
 * straight into PublicFunc, while grades and client information come from a fake server; the
 * manager joins them and groups the dealers by the brands named in the settings. Most checks load
 * through loadOnce and then read the brand list, the table of the selected brand and the counter
 * labels. The settings and the client list are shared by the tests, so a test that changes the
 * brands puts them back.
 */
#include "testmain.h"

#include "accountmanager.h"
#include "clientmaindialog.h"
#include "clientmodificationdlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "publicfunc.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The dealer accounts dialog over its manager: the dealers grouped by
// brand, the counters, the row buttons and the forms its cells open.
class TestClientMainDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dealersAreGroupedByBrand();
    void secondLoadKeepsOneRowPerDealer();
    void indexOfBrand();
    void emptyListShowsNothing();
    void cellsOpenTheirForm_data();
    void cellsOpenTheirForm();
    void pagesAndBrandButton();

private:
    static QStringList brands(ClientMainDialog &dialog);
    static QStringList names(ClientMainDialog &dialog);
    static QString label(ClientMainDialog &dialog, const char *name);
    void loadOnce(ClientMainDialog &dialog, AccountManager &manager);

    FakeMakerService *m_service = nullptr;
};

namespace {

// Every dealer gets the same library and album, so the form test can expect 客厅 whichever row it
// clicks.
QVariantMap client(const QString &id, const QString &name, const QString &brand)
{
    return QVariantMap{{"id", id}, {"name", name}, {"brand", brand}, {"libs", "客厅"}, {"albums", "春"}};
}

// Two dealers in A, one in B and one without a brand give groups of different make-up. The allowed
// count of 50 differs from the four entries, so the two labels cannot be mixed up unnoticed.
const QVariantMap clients{{"client_count", 50},
                          {"clients", QVariantList{client("1", "甲", "A"), client("2", "乙", "B"),
                                                   client("3", "丙", ""), client("4", "丁", "A")}}};

} // namespace

void TestClientMainDialog::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-acc");
    // The order here is the order of the groups: A is 0, B is 1, and the unassigned group follows
    // as 2.
    settings.setValue("brand", "A,B");
    VNetwork::getInstance("client")->setServerUrl(m_service->url("/client?"));
    m_service->onCommand("load_all_client_grade", FakeMakerService::json(R"([{"id":"9","name":"金牌"}])"));
    // Only dealer 1 has extra information; its grade_id 9 has to be looked up in the grade reply
    // above to become 金牌.
    m_service->onCommand("load_all_client_info",
                         FakeMakerService::json(R"([{"client_id":"1","grade_id":"9","door_url":"d/1.jpg"}])"));
    PublicFunc::setAllClients(clients);
}

QStringList TestClientMainDialog::brands(ClientMainDialog &dialog)
{
    QStringList texts;
    // The view may have no model yet, in which case the loop ends at once and the result is an
    // empty list.
    QAbstractItemModel *model = dialog.brandList()->model();
    for (int row = 0; model && row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

// Reads the first column of the table model, which holds the dealers of the selected brand and not
// all of them.
QStringList TestClientMainDialog::names(ClientMainDialog &dialog)
{
    QStringList texts;
    QStandardItemModel *model = dialog.distributerModel();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->item(row, 0)->text();
    return texts;
}

QString TestClientMainDialog::label(ClientMainDialog &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QLatin1String(name))->text();
}

// The spies must exist before loadData, or early signals would be missed. The waiting tip has to
// go on and then off, exactly once each, by the time the data is seen to have arrived.
void TestClientMainDialog::loadOnce(ClientMainDialog &dialog, AccountManager &manager)
{
    QSignalSpy ready(&manager, &AccountManager::dataReceived);
    QSignalSpy tip(&manager, &AccountManager::showWaitingTip);
    dialog.loadData();
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(tip.count(), 2);
    QCOMPARE(tip.first().first().toBool(), true);
    QCOMPARE(tip.last().first().toBool(), false);
}

void TestClientMainDialog::dealersAreGroupedByBrand()
{
    AccountManager manager;
    ClientMainDialog dialog(&manager);
    dialog.show();
    loadOnce(dialog, manager);
    QCOMPARE(brands(dialog), QStringList({"A", "B", "未分配品牌"}));
    QCOMPARE(dialog.brandList()->currentIndex().row(), 0);
    // The first brand is selected after a load, so the table shows the two dealers of A, in the
    // order of the client list.
    QCOMPARE(names(dialog), QStringList({"甲", "丁"}));
    QCOMPARE(label(dialog, "label_maxCount"), QString("50"));
    QCOMPARE(label(dialog, "label_totalCount"), QString("4"));
    // Three different numbers: 50 allowed, 4 dealers in all, 2 in the selected brand.
    QCOMPARE(label(dialog, "label_currentCount"), QString("2"));
    // the grade and door picture of the client information travel along
    QCOMPARE(manager.distributers(0).first().grade, QString("金牌"));
    QCOMPARE(manager.distributers(0).first().door_url, QString("d/1.jpg"));

    // the operation column holds the row buttons
    QStandardItemModel *model = dialog.distributerModel();
    // Buttons set as index widgets are not model data, so they are fetched from the view. Row 1 is
    // used to show that rows after the first get them as well.
    QWidget *cell = dialog.distributerTable()->indexWidget(model->index(1, model->columnCount() - 1));
    QVERIFY(cell);
    QCOMPARE(cell->findChild<QPushButton *>("btn_edit")->text(), QString("编辑"));
    QCOMPARE(cell->findChild<QPushButton *>("btn_delete")->text(), QString("删除"));

    const QRect unassigned = dialog.brandList()->visualRect(dialog.brandList()->model()->index(2, 0));
    QTest::mouseClick(dialog.brandList()->viewport(), Qt::LeftButton, Qt::NoModifier, unassigned.center());
    QCOMPARE(names(dialog), QStringList({"丙"}));
    QCOMPARE(label(dialog, "label_currentCount"), QString("1"));
}

void TestClientMainDialog::secondLoadKeepsOneRowPerDealer()
{
    AccountManager manager;
    ClientMainDialog dialog(&manager);
    loadOnce(dialog, manager);
    // Loading again must replace the groups; if it appended, A would list four names and the total
    // would be 8.
    loadOnce(dialog, manager);
    QCOMPARE(brands(dialog), QStringList({"A", "B", "未分配品牌"}));
    QCOMPARE(names(dialog), QStringList({"甲", "丁"}));
    QCOMPARE(manager.distributers(2).size(), 1);
    QCOMPARE(label(dialog, "label_totalCount"), QString("4"));
}

void TestClientMainDialog::indexOfBrand()
{
    AccountManager manager;
    // Before any clients are parsed there are no groups, so even a configured brand is not found.
    QCOMPARE(manager.indexOfBrand("A"), -1);
    // The gap between the commas must not become a group: B has to be 1 and the unassigned group
    // 2, not 2 and 3.
    VSetting().setValue("brand", "A,,B");
    // Brand Z is not in the settings, so this dealer falls into the unassigned group and still
    // counts in the total.
    manager.parseClients(QVariantMap{{"clients", QVariantList{client("5", "戊", "Z")}}});
    // Puts back the brands the other tests rely on, before a failing check could leave the
    // function early.
    VSetting().setValue("brand", "A,B");
    // an unknown brand finds the unassigned group; a known one its own
    QCOMPARE(manager.indexOfBrand("A"), 0);
    QCOMPARE(manager.indexOfBrand("B"), 1);
    QCOMPARE(manager.indexOfBrand("Q"), 2);
    QCOMPARE(manager.brandGroups().at(2).brand, QString("未分配品牌"));
    QCOMPARE(manager.totalDistributerCount(), 1);
    // Valid groups are 0 to 2. The call for 3 must log this message, since ignoreMessage fails the
    // test when it does not appear, and must return an empty list.
    QTest::ignoreMessage(QtDebugMsg, "[AccountManager::distributers] Out of index!");
    QVERIFY(manager.distributers(3).isEmpty());
}

void TestClientMainDialog::emptyListShowsNothing()
{
    const QString brand = VSetting().value("brand").toString();
    VSetting().setValue("brand", QString());
    AccountManager manager;
    ClientMainDialog dialog(&manager);
    manager.parseClients(QVariantMap{{"client_count", -1}, {"clients", QVariantList()}});
    // The groups are built in parseClients, so the setting can go back right after it. Doing it
    // before the checks keeps a failure here from spoiling later tests.
    VSetting().setValue("brand", brand);
    // With no groups at all, the update still asks the manager for one, which logs the message and
    // yields no rows.
    QTest::ignoreMessage(QtDebugMsg, "[AccountManager::distributers] Out of index!");
    dialog.updateClientData();
    QCOMPARE(brands(dialog), QStringList());
    QCOMPARE(dialog.distributerModel()->rowCount(), 0);
    QCOMPARE(label(dialog, "label_currentCount"), QString("0"));
    // a negative count leaves its label as it was
    dialog.updateDistributerTotalCount(7);
    dialog.updateDistributerTotalCount(-1);
    QCOMPARE(label(dialog, "label_totalCount"), QString("7"));
}

void TestClientMainDialog::cellsOpenTheirForm_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mode");
    QTest::newRow("libraries") << 3 << "图库" << 1;
    QTest::newRow("albums") << 4 << "画册" << 2;
    // A mode of -1 marks a column whose click must open no form; the title is then not looked at.
    QTest::newRow("name") << 0 << "" << -1;
}

void TestClientMainDialog::cellsOpenTheirForm()
{
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(int, mode);
    AccountManager manager;
    ClientMainDialog dialog(&manager);
    dialog.show();
    loadOnce(dialog, manager);
    DialogAnswerer answers;
    int seenMode = -1;
    QStringList libraries;
    answers.answerNext([&](QWidget *widget) {
        auto *form = qobject_cast<ClientModificationDlg *>(widget);
        QVERIFY(form);
        // The values are copied out while the form is open and compared after the click, because a
        // failed check in here would leave only the lambda.
        seenMode = form->mode();
        libraries = form->checkedLibraries();
        form->reject();
    });
    QTableView *table = dialog.distributerTable();
    // Row 1 is 丁, the second dealer of brand A, which is the group selected after loading.
    const QRect cell = table->visualRect(dialog.distributerModel()->index(1, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    if (mode < 0) {
        // nothing opens: the answer is still waiting
        QCOMPARE(answers.pending(), 1);
        return;
    }
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains(title));
    QCOMPARE(seenMode, mode);
    // Both the library form and the album form must report the dealer's own library as ticked.
    QCOMPARE(libraries, QStringList({"客厅"}));
}

void TestClientMainDialog::pagesAndBrandButton()
{
    AccountManager manager;
    ClientMainDialog dialog(&manager);
    dialog.show();
    auto *pages = dialog.findChild<QStackedWidget *>("stackedWidget");
    QTest::mouseClick(dialog.findChild<QRadioButton *>("radioButton_feedback"), Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 2);
    QTest::mouseClick(dialog.findChild<QRadioButton *>("radioButton_history"), Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 3);
    // Comes last on purpose: going from page 3 back to 0 shows that this button really switches
    // the page.
    QTest::mouseClick(dialog.findChild<QRadioButton *>("radioButton_accountManagement"), Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 0);
    // The button is judged by the signal it causes: one click must announce the system page once.
    QSignalSpy system(&dialog, &ClientMainDialog::sShowSystemUi);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_addBrand"), Qt::LeftButton);
    QCOMPARE(system.count(), 1);
}

VOMIX_TEST_MAIN(TestClientMainDialog)
#include "tst_clientmaindialog.moc"
