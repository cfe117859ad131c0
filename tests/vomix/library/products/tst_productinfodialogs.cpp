/*
 * Drives the percent dialog and the product information dialog with key presses and clicks, and
 * reads what comes out as requests, signals, picture rows and warnings. One fake service lives for
 * the whole run, and its scripted replies and recorded requests are cleared before each test. The
 * percent test scripts a reply that is held back, so it can look at the dialog while the request
 * is still open, and then releases it. The information dialog's tests read the dialog's own
 * signal, picture model and warning, with no reply scripted.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "percentdlg.h"
#include "photomanager.h"
#include "productdetailview.h"
#include "productinfodlg.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// QTest types ASCII only: each character goes as the text of a key event.
void typeText(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit: 胡桃木&白 makes five clicks, and a character outside the basic plane would
    // arrive as two halves.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// The percent dialog's save on the server, and the product information
// dialog's pictures, edited values and failure message.
class TestProductInfoDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // QTest pairs a slot with the one named the same plus _data and runs it once per row, so the
    // two names have to change together.
    void percentIsSentWithTheSliderValue_data();
    void percentIsSentWithTheSliderValue();
    void sliderMovesAreSignalled();
    void infoDialogHandsOverNameAndNote();
    void infoDialogShowsDetailPictures();
    void infoDialogShowsAFailure();

private:
    // Child of the test object, which deletes it; it outlives every test, so state left in it
    // would carry over without init().
    FakeMakerService *m_service = nullptr;
};

void TestProductInfoDialogs::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The key is matched as spelled: the round trip in the percent test asks for the same instance
    // by the same text.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/api/card.php?"));
}

void TestProductInfoDialogs::init()
{
    // Stored ahead of the request, because the percent test expects this value back in the
    // PHPSESSID cookie.
    VSetting().setValue("session_id", "sess-percent");
    m_service->clearReplies();
    m_service->clearRequests();
}

void TestProductInfoDialogs::percentIsSentWithTheSliderValue_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refused");
    QTest::newRow("yes") << QByteArray("yes") << false;
    // The answer is UTF-8 text that the dialog is expected to repeat behind 保存失败：, so the check
    // decodes the same bytes with fromUtf8.
    QTest::newRow("refused") << QByteArray("无此产品") << true;
}

void TestProductInfoDialogs::percentIsSentWithTheSliderValue()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, refused);
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    // A held reply leaves the request open until releaseAt(), which gives the test time to look at
    // the waiting dialog.
    reply.held = true;
    m_service->onCommand("save_pro_info", reply);

    PercentDlg dialog;
    dialog.setProductId("77");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *slider = dialog.findChild<QSlider *>("sliderPercent");
    slider->setFocus();
    // 30 is set by code and one Right key adds a step, so 31 must be both what percent() returns
    // and what the request carries.
    slider->setValue(30);
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(dialog.percent(), 31);

    DialogAnswerer answerer;
    // Armed before the press so that an answer is ready when the warning opens; the yes row arms
    // nothing and expects no dialog at all.
    if (refused)
        answerer.acceptNext();
    QTest::mouseClick(dialog.findChild<Button *>("btnYes"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    const FakeMakerService::Request sent = m_service->heldRequests().first();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.path, QString("/api/index.php"));
    QCOMPARE(sent.command(), QString("save_pro_info"));
    QCOMPARE(sent.queryValue("pid"), QString("77"));
    QCOMPARE(sent.queryValue("percent"), QString("31"));
    QVERIFY(sent.cookie().contains("PHPSESSID=sess-percent"));
    // open until the answer comes, and a second press sends nothing
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.findChild<Button *>("btnYes"), Qt::LeftButton);
    // A round trip over the same instance gives a second request time to reach the service, so a
    // count of 1 means none was sent, not that one is still on its way.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount("save_pro_info"), 1);
    QVERIFY(m_service->releaseAt(0));
    // The dialog closes in both rows: a refusal warns the user but does not keep it open.
    QTRY_VERIFY(!dialog.isVisible());
    if (refused) {
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.contains("保存失败：" + QString::fromUtf8(answer)));
    } else {
        QCOMPARE(answerer.seen().size(), 0);
    }
}

void TestProductInfoDialogs::sliderMovesAreSignalled()
{
    PercentDlg dialog;
    QSignalSpy moved(&dialog, &PercentDlg::sWidChange);
    dialog.setPercent(55);
    // One setPercent(55) must give one signal, not one from the slider and another from the
    // dialog, and the label follows with 55%.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().first().toInt(), 55);
    QCOMPARE(dialog.findChild<QLabel *>("lbValue")->text(), QString("55%"));
}

void TestProductInfoDialogs::infoDialogHandsOverNameAndNote()
{
    ProductInfoDlg dialog;
    dialog.setName("书柜");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *note = dialog.findChild<QLineEdit *>("lnNote");
    typeText(note, "胡桃木&白");
    // Created after the typing, so the single emission counted can only come from the save press.
    QSignalSpy update(&dialog, &ProductInfoDlg::sUpdateInfo);
    QTest::mouseClick(dialog.findChild<Button *>("btnSave"), Qt::LeftButton);
    QCOMPARE(update.count(), 1);
    // The & has to arrive as typed, neither escaped nor taken for a shortcut mark.
    QCOMPARE(update.first().first().toMap(), (QVariantMap{{"name", "书柜"}, {"note", "胡桃木&白"}}));
}

void TestProductInfoDialogs::infoDialogShowsDetailPictures()
{
    const QString cached = "detail/a.png";
    // The picture is put where the cache looks for this address, so the dialog can show it without
    // a download.
    QFile file(PhotoManager::cachePathForUrl(cached));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(200, 100, Qt::darkGreen));
    file.close();

    ProductInfoDlg dialog;
    // The second entry has no address, yet it must still get a row with its name.
    dialog.setupDetailData({QVariantMap{{"id", 1}, {"file_url", cached}, {"name", "正面"}, {"thumb_url", cached}},
                            QVariantMap{{"id", 2}, {"file_url", ""}, {"name", "侧面"}, {"thumb_url", ""}}});
    QStandardItemModel *model = dialog.detailView()->detailModel();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->item(0)->text(), QString("正面"));
    QCOMPARE(model->item(1)->text(), QString("侧面"));
    const QImage shown = model->item(0)->data(Qt::DecorationRole).value<QPixmap>().toImage();
    // A 200 x 100 picture fitted into 130 x 100 is 130 x 65, so the point 65,50 falls on the
    // picture and not on any blank below it.
    QCOMPARE(shown.pixelColor(65, 50), QColor(Qt::darkGreen));
}

void TestProductInfoDialogs::infoDialogShowsAFailure()
{
    ProductInfoDlg dialog;
    DialogAnswerer answerer;
    answerer.acceptNext();
    dialog.updateFail("名称重复");
    // Read with no wait after updateFail(), so the warning has to open and be answered inside that
    // call.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY(answerer.lastSeen().texts.contains("保存信息失败:名称重复"));
}

VOMIX_TEST_MAIN(TestProductInfoDialogs)
#include "tst_productinfodialogs.moc"
