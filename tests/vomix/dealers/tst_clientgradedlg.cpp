/*
 * Drives the grade dialog with simulated keys and clicks against a fake server, then checks the
 * request that went out, the rows on screen and the grade list held by PublicFunc. Replies are set
 * per command before the click that needs them, and answers to pop-up dialogs are queued
 * beforehand too. The fake server and the PublicFunc list outlive a single test, so a test can
 * meet what an earlier one left. The rename test therefore sets its own list, and reloads it
 * mid-rename to see that the id, not the row, decides what is renamed.
 */
#include "testmain.h"

#include "button.h"
#include "clientgradedlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "publicfunc.h"
#include "renamedlg.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QTableWidget>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The grade dialog: add, rename and delete round trips on the server and in
// the shared grade list; the last grade stays.
class TestClientGradeDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void gradeRoundTrips();
    void refusedAddKeepsName();
    void renameFindsItsGradeAgain_data();
    void renameFindsItsGradeAgain();

private:
    void clickCell(ClientGradeDlg &dialog, int row, int column);
    QStringList names(ClientGradeDlg &dialog) const;

    FakeMakerService *m_service = nullptr;
};

void TestClientGradeDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-grades");
    VNetwork::getInstance("client")->setServerUrl(m_service->url("/client?"));
    VNetwork::setCommandTimeout(30000);
    // The ids make text order and number order differ: as text "10" comes before "2", so the table
    // must show the second grade of this reply first.
    m_service->onCommand("load_all_client_grade",
                         FakeMakerService::json(R"([{"id":"2","name":"银牌"},{"id":"10","name":"金牌"}])"));
}

// visualItemRect gives viewport coordinates, so the click must go to the viewport and not to the
// table itself. The cell needs an item; in these tests column 1 starts a rename and column 2 a
// delete.
void TestClientGradeDlg::clickCell(ClientGradeDlg &dialog, int row, int column)
{
    QTableWidget *table = dialog.table();
    const QRect rect = table->visualItemRect(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList TestClientGradeDlg::names(ClientGradeDlg &dialog) const
{
    QStringList texts;
    for (int row = 0; row < dialog.table()->rowCount(); ++row)
        texts << dialog.table()->item(row, 0)->text();
    return texts;
}

void TestClientGradeDlg::gradeRoundTrips()
{
    ClientGradeDlg dialog;
    dialog.show();
    QSignalSpy reload(&dialog, &ClientGradeDlg::sReload);
    dialog.loadGrades();
    // the ids in text order: 10 before 2
    QTRY_COMPARE(names(dialog), QStringList({"金牌", "银牌"}));

    // The reply to an add is the new grade's id, so the name must end up under key 12 in the
    // shared list.
    m_service->onCommand("add_client_grade", FakeMakerService::text("12"));
    // An unescaped ampersand would split the query string, so reading back the whole name proves
    // it was encoded.
    QTest::keyClicks(dialog.findChild<QLineEdit *>("letGradeName"), "A&B");
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(m_service->lastRequest().queryValue("name"), QString("A&B"));
    // The new row goes to the end; in text order 12 would have stood between 10 and 2.
    QCOMPARE(names(dialog), QStringList({"金牌", "银牌", "A&B"}));
    QCOMPARE(PublicFunc::getInstance()->allGrades().value("12").toMap().value("name").toString(), QString("A&B"));
    QVERIFY(dialog.findChild<QLineEdit *>("letGradeName")->text().isEmpty());
    QCOMPARE(reload.count(), 1);

    // rename: the add command with an id
    m_service->onCommand("add_client_grade", FakeMakerService::yes());
    DialogAnswerer answers;
    answers.answerNext([](QWidget *w) {
        auto *rename = qobject_cast<RenameDlg *>(w);
        QVERIFY(rename);
        QCOMPARE(rename->text(), QString("银牌"));
        rename->setText("白银");
        rename->agree();
    });
    clickCell(dialog, 1, 1);
    // An answer left over would mean that no dialog opened and the checks inside the lambda never
    // ran.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(m_service->lastRequest().command(), QString("add_client_grade"));
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("2"));
    QCOMPARE(m_service->lastRequest().queryValue("name"), QString("白银"));
    QCOMPARE(names(dialog), QStringList({"金牌", "白银", "A&B"}));
    QCOMPARE(PublicFunc::getInstance()->gradeName("2"), QString("白银"));
    QCOMPARE(reload.count(), 2);

    // delete two; the last one stays
    m_service->onCommand("del_client_grade", FakeMakerService::yes());
    clickCell(dialog, 0, 2);
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("10"));
    // With 10 gone, the grade with id 2 has moved up to row 0, so the same click now deletes that
    // one.
    clickCell(dialog, 0, 2);
    QCOMPARE(names(dialog), QStringList({"A&B"}));
    QCOMPARE(PublicFunc::getInstance()->allGrades().keys(), QStringList({"12"}));
    // Taken before the click to show that the refusal happens in the dialog, without a delete
    // command being sent.
    const int sent = m_service->requestCount();
    answers.acceptNext();
    clickCell(dialog, 0, 2);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("等级不能为空"));
    // The check above needs one whole text to match; joining the texts lets this phrase be just a
    // part of one.
    QVERIFY(answers.lastSeen().texts.join('|').contains("删除失败"));
    QCOMPARE(m_service->requestCount(), sent);
    QCOMPARE(names(dialog), QStringList({"A&B"}));
}

void TestClientGradeDlg::refusedAddKeepsName()
{
    ClientGradeDlg dialog;
    dialog.show();
    // A reply of 0 is a refusal and not an id, so the typed name must stay for another try.
    m_service->onCommand("add_client_grade", FakeMakerService::text("0"));
    QTest::keyClicks(dialog.findChild<QLineEdit *>("letGradeName"), "copper");
    DialogAnswerer answers;
    answers.acceptNext();
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("添加失败：0"));
    QCOMPARE(dialog.findChild<QLineEdit *>("letGradeName")->text(), QString("copper"));
    QCOMPARE(dialog.table()->rowCount(), 0);
}

void TestClientGradeDlg::renameFindsItsGradeAgain_data()
{
    QTest::addColumn<bool>("duringTheWait");
    QTest::addColumn<QStringList>("reloaded"); // id, name, id, name, ...
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("sent");

    // As text the ids run 1, 10, 2, so the renamed grade moves from row 1 to row 2 and 金牌 takes
    // its old place. A rename that trusted the clicked row would change 金牌 instead.
    const QStringList more = {"1", "铜牌", "10", "金牌", "2", "银牌"};
    QTest::newRow("reloaded while the dialog is open")
            << false << more << QStringList({"铜牌", "金牌", "白银"}) << true;
    QTest::newRow("reloaded while the rename is sent")
            << true << more << QStringList({"铜牌", "金牌", "白银"}) << true;
    QTest::newRow("gone while the dialog is open")
            << false << QStringList({"1", "铜牌", "10", "金牌"}) << QStringList({"铜牌", "金牌"}) << false;
}

// The grade list loads again under the rename: the new name goes to the
// grade that was renamed, in whatever row it is now, or nowhere.
void TestClientGradeDlg::renameFindsItsGradeAgain()
{
    QFETCH(bool, duringTheWait);
    QFETCH(QStringList, reloaded);
    QFETCH(QStringList, shown);
    QFETCH(bool, sent);

    PublicFunc *lists = PublicFunc::getInstance();
    lists->setAllGrades({{"2", QVariantMap{{"id", "2"}, {"name", "银牌"}}},
                         {"10", QVariantMap{{"id", "10"}, {"name", "金牌"}}}});
    ClientGradeDlg dialog;
    dialog.show();
    dialog.loadGrades();
    QTRY_COMPARE(names(dialog), QStringList({"金牌", "银牌"}));
    m_service->clearRequests();

    QVariantMap grades;
    for (int i = 0; i + 1 < reloaded.size(); i += 2)
        grades.insert(reloaded.at(i), QVariantMap{{"id", reloaded.at(i)}, {"name", reloaded.at(i + 1)}});
    // Replaces the shared list first, because loadGrades then fills the table from it. The request
    // count at the end leaves no room for a load command here.
    auto reload = [lists, grades, &dialog] {
        lists->setAllGrades(grades);
        dialog.loadGrades();
    };

    FakeMakerService::Reply accepted = FakeMakerService::yes();
    // A held reply stays back until release, which leaves a gap between the request arriving and
    // its answer; the reload is run in that gap.
    accepted.held = duringTheWait;
    m_service->onCommand("add_client_grade", accepted);
    if (duringTheWait) {
        m_service->whenHeld("add_client_grade", &dialog, [this, reload] {
            reload();
            m_service->release("add_client_grade");
        });
    }
    DialogAnswerer answers;
    answers.answerNext([duringTheWait, reload](QWidget *w) {
        auto *rename = qobject_cast<RenameDlg *>(w);
        QVERIFY(rename);
        // In the other cases the reload comes while the rename dialog is open, after the row was
        // clicked but before the new name is confirmed.
        if (!duringTheWait)
            reload();
        rename->setText("白银");
        rename->agree();
    });
    clickCell(dialog, 1, 1);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("client")));

    QCOMPARE(names(dialog), shown);
    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.size(), sent ? 1 : 0);
    if (sent) {
        QCOMPARE(requests.first().queryValue("id"), QString("2"));
        QCOMPARE(requests.first().queryValue("name"), QString("白银"));
        QCOMPARE(lists->gradeName("2"), QString("白银"));
        QCOMPARE(lists->gradeName("1"), QString("铜牌"));
    } else {
        // The rename must not bring the vanished grade back into the shared list.
        QVERIFY(!lists->allGrades().contains("2"));
    }
}

VOMIX_TEST_MAIN(TestClientGradeDlg)
#include "tst_clientgradedlg.moc"
