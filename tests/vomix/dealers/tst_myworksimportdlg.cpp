/*
 * Runs the works import window through a save that succeeds, one that fails twice and one pressed
 * again while its answer is outstanding. Each test sets the reply, shows the dialog, ticks boxes
 * and presses btnSave. It then compares what reached the fake service with what was written to the
 * setting. The sFresh signal and the dialog's visibility tell success from failure.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "myworksimportdlg.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QPushButton>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The works import window: the ticked codes go to "import_library" and
// into the setting "import_library_list".
class TestMyWorksImportDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void savedChoiceCloses();
    void failedSaveStaysOpenAndKeepsCodes();
    void secondSaveWhileAnsweringSendsNothing();

private:
    // Finds the box by object name; the number in the name is the code that gets sent, so
    // checkBox_2 stands for "2". The dialog is shown first, so that the box has its laid-out
    // height.
    static void tick(MyWorksImportDlg &dialog, const char *box);

    FakeMakerService *m_service = nullptr;
};

void TestMyWorksImportDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-imp");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/defalut?"));
}

// A click on the box itself, left of its caption.
void TestMyWorksImportDlg::tick(MyWorksImportDlg &dialog, const char *box)
{
    auto *check = dialog.findChild<QCheckBox *>(QLatin1String(box));
    QVERIFY(check);
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(6, check->height() / 2));
}

void TestMyWorksImportDlg::init()
{
    m_service->clearRequests();
    // Saves append to this setting, so codes left by one test would show up in the next one's
    // list.
    VSetting().setValue("import_library_list", QString());
}

void TestMyWorksImportDlg::savedChoiceCloses()
{
    m_service->onCommand("import_library", FakeMakerService::yes());
    MyWorksImportDlg dialog;
    dialog.show();
    QSignalSpy fresh(&dialog, &MyWorksImportDlg::sFresh);
    tick(dialog, "checkBox_2");
    tick(dialog, "checkBox_4");
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QVERIFY(fresh.wait());
    QCOMPARE(m_service->lastRequest().command(), QString("import_library"));
    // The codes are joined by commas in one parameter, while the setting keeps them as a list.
    QCOMPARE(m_service->lastRequest().queryValue("string"), QString("2,4"));
    QCOMPARE(VSetting().value("import_library_list").toStringList(), QStringList({"2", "4"}));
    QVERIFY(!dialog.isVisible());
}

void TestMyWorksImportDlg::failedSaveStaysOpenAndKeepsCodes()
{
    // An answer other than yes() counts as a failure, and its text ends up in the message.
    m_service->onCommand("import_library", FakeMakerService::text("busy"));
    MyWorksImportDlg dialog;
    dialog.show();
    QSignalSpy fresh(&dialog, &MyWorksImportDlg::sFresh);
    tick(dialog, "checkBox_1");
    DialogAnswerer answers;
    // One acceptance is queued for each of the two failed saves, so pending() goes from 2 to 1 and
    // then to 0.
    answers.acceptNext();
    answers.acceptNext();
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 1);
    QVERIFY(answers.lastSeen().texts.contains("保存出错：busy"));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.findChild<QCheckBox *>("checkBox_1")->isChecked());

    // a second try appends its codes again
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(answers.pending(), 0);
    // The codes are stored even when the save fails, so two tries leave "1" twice. The request is
    // built from the ticked boxes and still carries a single "1".
    QCOMPARE(VSetting().value("import_library_list").toStringList(), QStringList({"1", "1"}));
    QCOMPARE(m_service->requestCount(), 2);
    QCOMPARE(m_service->lastRequest().queryValue("string"), QString("1"));
    QVERIFY(fresh.isEmpty());
    QVERIFY(dialog.isVisible());
}

void TestMyWorksImportDlg::secondSaveWhileAnsweringSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // Keeps the first save unanswered, so the second press falls while it is running.
    held.held = true;
    m_service->onCommand("import_library", held);
    MyWorksImportDlg dialog;
    dialog.show();
    QSignalSpy fresh(&dialog, &MyWorksImportDlg::sFresh);
    tick(dialog, "checkBox_3");
    auto *save = dialog.findChild<QPushButton *>("btnSave");
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    // Goes through the same network instance, so a request sent by the second press would have had
    // its chance to arrive before the count is taken.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount("import_library"), 1);
    // the codes of the press that sent nothing are not kept either
    QCOMPARE(VSetting().value("import_library_list").toStringList(), QStringList({"3"}));

    QVERIFY(m_service->release("import_library"));
    QVERIFY(fresh.wait());
    QCOMPARE(fresh.count(), 1);
    QVERIFY(!dialog.isVisible());
    // Polled rather than checked at once, since the button may be enabled again after the signal.
    QTRY_VERIFY(save->isEnabled());
}

VOMIX_TEST_MAIN(TestMyWorksImportDlg)
#include "tst_myworksimportdlg.moc"
