/*
 * Takes LocalCatelogDlg through its two server steps and the save: showing it loads the libraries,
 * choosing a library loads the catalogues with a command that depends on the kind, and saving
 * emits the id of the chosen catalogue through sSave. A fake service, set up again with replies
 * before each test, answers and records the requests. Tests that need a filled dialog get it from
 * loaded() and own what it returns.
 */
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localcatelogdlg.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The catalogue picker: libraries from the server, the catalogue command of
// each kind, and saving the chosen catalogue's id.
class TestLocalCatelogDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void librariesLoaded();
    void catalogueCommandByKind_data();
    void catalogueCommandByKind();
    void saveChosenCatalogue();
    void sameNameResolvesToFirstIdAsText();
    void saveWithoutCatalogueWarns();
    void noSessionLeavesNoWaitCursor();

private:
    LocalCatelogDlg *loaded(int kind);
    FakeMakerService *m_service = nullptr;
};

void TestLocalCatelogDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestLocalCatelogDlg::init()
{
    VSetting().setValue("session_id", "cat");
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("load_library", FakeMakerService::json(
        R"([{"id":"5","name":"木门库"},{"id":"6","name":"衣柜库"}])"));
    // Two catalogues share the name 卧室 on purpose, with ids 9 and 10, for
    // sameNameResolvesToFirstIdAsText.
    const QByteArray catalogues = R"([{"id":"9","name":"卧室"},{"id":"10","name":"卧室"},{"id":"3","name":"客厅"}])";
    for (const char *cmd : {"load_room_catelog", "load_local_product_catelog", "load_bom_catelog"})
        m_service->onCommand(cmd, FakeMakerService::json(catalogues));
}

void TestLocalCatelogDlg::cleanup()
{
    // Override cursors form a stack, so one restore may not be enough. A cursor left by a failed
    // test would make the cursor checks of later ones fail too.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Returns a shown dialog once its library list has entries, waiting up to ten seconds. The caller
// owns the pointer; the tests put it in a QScopedPointer.
LocalCatelogDlg *TestLocalCatelogDlg::loaded(int kind)
{
    auto *dlg = new LocalCatelogDlg(kind);
    dlg->show();
    // the callers check what was loaded; a dialog that never loads fails there
    if (!QTest::qWaitFor([dlg] { return dlg->libraryBox()->count() > 0; }, 10000))
        qWarning("the library list stayed empty");
    return dlg;
}

void TestLocalCatelogDlg::librariesLoaded()
{
    QScopedPointer<LocalCatelogDlg> dlg(loaded(0));
    QCOMPARE(dlg->libraryBox()->count(), 2);
    QCOMPARE(dlg->libraryBox()->itemText(1), QStringLiteral("衣柜库"));
    // The first request is the one looked at, since further requests may follow the library list.
    QCOMPARE(m_service->requests().first().rawTarget,
             QByteArray("/api/index.php?&cmd=load_library&open=0&names="));
    QVERIFY(!QApplication::overrideCursor());
}

void TestLocalCatelogDlg::catalogueCommandByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("command");
    QTest::newRow("rooms") << 0 << "load_room_catelog";
    QTest::newRow("products") << 1 << "load_local_product_catelog";
    QTest::newRow("materials") << 2 << "load_bom_catelog";
    // A kind without a command must send nothing and leave the catalogue list empty.
    QTest::newRow("unknown kind") << 7 << "";
}

void TestLocalCatelogDlg::catalogueCommandByKind()
{
    QFETCH(int, kind);
    QFETCH(QString, command);
    QScopedPointer<LocalCatelogDlg> dlg(loaded(kind));
    // Drops the library request, so that the counts below cover just what the key press causes.
    m_service->clearRequests();
    QTest::keyClick(dlg->libraryBox(), Qt::Key_Down); // 衣柜库
    if (command.isEmpty()) {
        QCOMPARE(m_service->requestCount(), 0);
        QCOMPARE(dlg->catalogueBox()->count(), 0);
        return;
    }
    // There is no wait after the key press: the request has been answered and the box filled by
    // the time keyClick() returns.
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request r = m_service->lastRequest();
    QCOMPARE(r.command(), command);
    QCOMPARE(r.queryValue("lid"), QStringLiteral("6"));
    QCOMPARE(r.cookie(), QByteArray("PHPSESSID=cat"));
    QCOMPARE(dlg->catalogueBox()->count(), 3);
    QVERIFY(!QApplication::overrideCursor());
}

void TestLocalCatelogDlg::saveChosenCatalogue()
{
    QScopedPointer<LocalCatelogDlg> dlg(loaded(1));
    QTest::keyClick(dlg->libraryBox(), Qt::Key_Down);
    // Index 2 is 客厅, whose name is unique, so its id 3 comes back unambiguously.
    dlg->catalogueBox()->setCurrentIndex(2);
    QSignalSpy spy(dlg.data(), &LocalCatelogDlg::sSave);
    QTest::mouseClick(dlg->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("3"));
    QVERIFY(!dlg->isVisible());
}

void TestLocalCatelogDlg::sameNameResolvesToFirstIdAsText()
{
    QScopedPointer<LocalCatelogDlg> dlg(loaded(0));
    QTest::keyClick(dlg->libraryBox(), Qt::Key_Down);
    dlg->catalogueBox()->setCurrentIndex(0); // 卧室, id 9 and id 10
    QSignalSpy spy(dlg.data(), &LocalCatelogDlg::sSave);
    dlg->doSave();
    // The entry at index 0 came with id 9, but the name decides, and of the ids that share it the
    // first in text order wins: "10" sorts before "9" because '1' is less than '9'.
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("10"));
}

void TestLocalCatelogDlg::saveWithoutCatalogueWarns()
{
    QScopedPointer<LocalCatelogDlg> dlg(loaded(0));
    QSignalSpy spy(dlg.data(), &LocalCatelogDlg::sSave);
    DialogAnswerer answerer;
    // Queued before the click, as the warning blocks until it is answered. The dialog itself has
    // to stay open, so that the user can still choose.
    answerer.acceptNext();
    QTest::mouseClick(dlg->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("提示"));
    QVERIFY(answerer.lastSeen().texts.contains("请选择完整目录！"));
    QCOMPARE(spy.count(), 0);
    QVERIFY(dlg->isVisible());
}

void TestLocalCatelogDlg::noSessionLeavesNoWaitCursor()
{
    // init() stores the session id again, so the removal does not reach the next test.
    VSetting().remove("session_id");
    LocalCatelogDlg dlg(0);
    QVERIFY(!QApplication::overrideCursor());
    // Without a session the constructor must not ask the server at all, and so has no wait cursor
    // to take back.
    QCOMPARE(m_service->requestCount(), 0);
}

VOMIX_TEST_MAIN(TestLocalCatelogDlg)
#include "tst_localcatelogdlg.moc"
