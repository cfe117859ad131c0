/*
 * Drives the edge brightness window against a fake HTTP service that runs inside the test. One
 * test uses a bare dialog and checks that slider moves are signalled without any request. The
 * data-driven one opens the dialog through the scene, saves once by button and once by direct
 * call, and compares the request, the dialog's visibility and the material catalogue for an
 * accepted and a refused reply. The service and cached pictures are set up once, while catalogue
 * and view are rebuilt for each test.
 */
#include "testmain.h"

#include "bomlogic.h"
#include "bomsettingdlg.h"
#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "orderscene.h"
#include "orderview.h"
#include "photomanager.h"
#include "productitem.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSlider>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The edge brightness window: live slider reports, the save command, and
// the composition editor opening it for the material of its current area.
class TestBomSettingDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slidersReportAtOnce();
    void editorSavesTheFourValues_data();
    void editorSavesTheFourValues();

private:
    FakeMakerService *m_service = nullptr;
    OrderView *m_view = nullptr;
};

void TestBomSettingDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-bomsetting");
    // The base address already ends in "?", and the command is appended as "&cmd=...", which is
    // why the expected target further down contains "?&".
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/defalut/index.php?"));
    Fendal::VDataBase::getInstance()->setName("bomsettingdlg");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    // Both pictures are put where the cache looks for their urls, so loading them needs no
    // download and the request counts below see nothing but saves.
    for (const auto &[url, colour, w, h] : {std::make_tuple(QString("p/bomset.png"), QColor(Qt::gray), 900, 720),
                                            std::make_tuple(QString("b/eight.png"), QColor(Qt::red), 64, 64)}) {
        const QString path = PhotoManager::cachePathForUrl(url);
        // QFile::open creates no missing directories, so the folder has to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(w, h, colour));
    }
}

void TestBomSettingDlg::init()
{
    // Reset before each test, because the accepted row leaves 10, 20, 30 and 40 in this shared
    // map.
    BomLogic::setBomMap({{"8", QVariantMap{{"id", 8}, {"file_url", "b/eight.png"}, {"up_value", 127},
                                           {"down_value", 127}, {"left_value", 127}, {"right_value", 127}}}});
    m_service->clearRequests();
    m_view = new OrderView;
    m_view->resize(1000, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->loadPicture(QString(), "p/bomset.png");
    m_view->loadGridStyleAreas({QVariantMap{{"id", "1"}, {"name", "门"}, {"select_area", "0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5;t"},
                                            {"type", "0"}, {"priority", "1"}, {"default_bid", "8"}}});
}

void TestBomSettingDlg::cleanup()
{
    // Null when the test never opened the dialog. A refused save leaves it open, so it is closed
    // while the view still exists.
    if (QDialog *dlg = m_view->orderScene()->bomSettingDialog())
        dlg->close();
    delete m_view;
    m_view = nullptr;
}

void TestBomSettingDlg::slidersReportAtOnce()
{
    BomSettingDlg dlg;
    QCOMPARE(dlg.size(), QSize(400, 200));
    QCOMPARE(dlg.upValue(), 127);
    QCOMPARE(dlg.upSlider()->maximum(), 255);
    QSignalSpy up(&dlg, &BomSettingDlg::sUBright);
    QSignalSpy left(&dlg, &BomSettingDlg::sLBright);
    dlg.setUpValue(200);
    QCOMPARE(up.count(), 1);
    QCOMPARE(up.first().first().toInt(), 200);
    // Setting the same value again must stay silent: the count remains 1.
    dlg.setUpValue(200);
    QCOMPARE(up.count(), 1);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.upSlider()->setFocus();
    // A key press takes the user's path through the slider: one step from 200 gives 201.
    QTest::keyClick(dlg.upSlider(), Qt::Key_Right);
    QCOMPARE(up.last().first().toInt(), 201);
    QCOMPARE(left.count(), 0);
    QCOMPARE(m_service->requestCount(), 0);
}

void TestBomSettingDlg::editorSavesTheFourValues_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("stored");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
}

void TestBomSettingDlg::editorSavesTheFourValues()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, stored);
    m_service->onCommand("save_bom_setting", FakeMakerService::text(reply));
    OrderScene *scene = m_view->orderScene();
    ProductItem *area = scene->materialItems().first();
    QCOMPARE(area->appliedBomId(), 8);
    QCOMPARE(scene->currentArea(), area);

    scene->bomSet();
    auto *dlg = qobject_cast<BomSettingDlg *>(scene->bomSettingDialog());
    QVERIFY(dlg);
    QVERIFY(dlg->isVisible());
    // a tool window of the editor's window, kept above it
    QVERIFY(dlg->isWindow());
    QCOMPARE(dlg->parentWidget(), m_view->window());
    QCOMPARE(dlg->id(), 8);
    // Live: the area takes the value at once.
    dlg->setLeftValue(60);
    // Edge index 2 is the left side.
    QCOMPARE(area->edgeValue(2), 60);
    // Put back so that the first save sends 127 for all four edges.
    dlg->setLeftValue(127);

    // On a refusal the message opens during the save itself, so the answerer must be armed before
    // the click.
    DialogAnswerer answerer;
    if (!stored)
        answerer.acceptNext();
    QTest::mouseClick(dlg->saveButton(), Qt::LeftButton);
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(QString::fromUtf8(request.rawTarget),
             QString("/defalut/index.php?&cmd=save_bom_setting&id=8&hdensity_value=1&vdensity_value=1"
                     "&up_value=127&down_value=127&left_value=127&right_value=127"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess-bomsetting"));
    QCOMPARE(dlg->isVisible(), !stored);
    if (stored) {
        QCOMPARE(answerer.seen().size(), 0);
    } else {
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY2(answerer.seen().first().texts.contains("保存出错:no"),
                 qPrintable(answerer.seen().first().texts.join('|')));
    }

    // A second round with other values reaches the catalogue only on "yes".
    dlg->setUpValue(10);
    dlg->setDownValue(20);
    dlg->setLeftValue(30);
    dlg->setRightValue(40);
    if (!stored)
        answerer.acceptNext();
    // After "yes" the dialog is already hidden but still used here, so closing must not delete it.
    dlg->doSave();
    const QVariantMap record = BomLogic::bomMap().value("8").toMap();
    const QList<int> expected = stored ? QList<int>({10, 20, 30, 40}) : QList<int>({127, 127, 127, 127});
    QCOMPARE(QList<int>({record.value("up_value").toInt(), record.value("down_value").toInt(),
                         record.value("left_value").toInt(), record.value("right_value").toInt()}),
             expected);
    // Saving changes the four values inside the existing record; its other fields must survive.
    QCOMPARE(record.value("file_url").toString(), QString("b/eight.png"));
}

// The Q_OBJECT class is declared in a .cpp, so its moc output is included after it.
VOMIX_TEST_MAIN(TestBomSettingDlg)
#include "tst_bomsettingdlg.moc"
