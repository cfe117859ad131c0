/*
 * Builds DlgAbout against a fake service whose replies the tests set and whose recorded requests
 * they read. The service is made once and set as the server of one VNetwork instance; before each
 * test its replies and requests are cleared and the shared EditionConfig gets a known name and
 * version. A test has to register its reply before it constructs the dialog, because the labels
 * are read right after construction.
 */
#include "dialoganswerer.h"
#include "dlgabout.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "testmain.h"
#include "titlebar.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>

#include <cmath>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The about dialog asks the server about the running version while it is
// built and shows the answer with its "\n" sequences as line breaks.
class TestDlgAbout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void versionText_data();
    void versionText();
    void requestCarriesVersion();
    void noVersionConfigured();
    void silentServerLeavesTextEmpty();
    void okCloses();
    void standsOutFromAPalePage();

private:
    static QString versionLabel(const DlgAbout &dialog);

    FakeMakerService *m_service = nullptr;
};

namespace {

// WCAG contrast ratio of two colours, from 1 for equal luminance to 21 for black against white: (1
// + 0.05) / (0 + 0.05). Each channel is made linear before it is weighted, and qMax and qMin make
// the order of the arguments irrelevant.
double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](int value) {
            const double v = value / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

QString TestDlgAbout::versionLabel(const DlgAbout &dialog)
{
    return dialog.findChild<QLabel *>("lblVersion")->text();
}

void TestDlgAbout::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The base URL ends in "?" and each parameter brings its own "&", hence the "?&cmd=" that
    // requestCarriesVersion expects.
    Fendal::VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app/index.php?"));
    Fendal::VSetting().setValue("session_id", "s3ss10n");
}

void TestDlgAbout::init()
{
    // Undoes the short timeout of silentServerLeavesTextEmpty, which is set statically and would
    // otherwise carry over into the next test.
    Fendal::VNetwork::setCommandTimeout(30000);
    m_service->clearReplies();
    m_service->clearRequests();
    EditionConfig::instance()->m_name = "V";
    EditionConfig::instance()->m_version = "2.1.0";
}

void TestDlgAbout::versionText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    // The doubled backslash puts two bytes into the reply, a backslash and the letter n; the
    // expected text has one real line break in their place.
    QTest::newRow("two lines") << QByteArray("版本 2.1.0\\n修复问题") << "版本 2.1.0\n修复问题";
    QTest::newRow("no sequence") << QByteArray("最新版本") << "最新版本";
    QTest::newRow("ends with it") << QByteArray("a\\nb\\n") << "a\nb\n";
    QTest::newRow("empty parts kept") << QByteArray("\\n\\nx") << "\n\nx";
    // A backslash before another letter has to stay, so the replacement must match the pair, not
    // the backslash alone.
    QTest::newRow("lone backslash") << QByteArray("c:\\temp") << "c:\\temp";
}

void TestDlgAbout::versionText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text(reply));
    DlgAbout dialog;
    QCOMPARE(versionLabel(dialog), shown);
    QCOMPARE(dialog.findChild<QLabel *>("lbTitle")->text(), QString("V:2.1.0"));
    QCOMPARE(dialog.windowTitle(), QString("关于"));
}

void TestDlgAbout::requestCarriesVersion()
{
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("ok"));
    DlgAbout dialog;
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.rawTarget, QByteArray("/app/index.php?&cmd=get_vomix_version_info&version=2.1.0"));
    QVERIFY(request.cookie().contains("PHPSESSID=s3ss10n"));
}

void TestDlgAbout::noVersionConfigured()
{
    EditionConfig::instance()->m_version.clear();
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("ok"));
    DlgAbout dialog;
    QVERIFY(m_service->lastRequest().rawTarget.endsWith("&version="));
    QCOMPARE(dialog.findChild<QLabel *>("lbTitle")->text(), QString("V:"));
}

void TestDlgAbout::silentServerLeavesTextEmpty()
{
    // The reply hangs, so the request ends by timeout; 300 keeps that wait short against the 30000
    // from init.
    Fendal::VNetwork::setCommandTimeout(300);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onCommand("get_vomix_version_info", hang);
    DlgAbout dialog;
    QCOMPARE(versionLabel(dialog), QString());
    QCOMPARE(dialog.findChild<QLabel *>("lbTitle")->text(), QString("V:2.1.0"));
}

void TestDlgAbout::okCloses()
{
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("ok"));
    DlgAbout dialog;
    DialogAnswerer answerer;
    // Queued before exec(), which blocks until the dialog is closed. The 1 it returns is
    // QDialog::Accepted.
    answerer.clickNext("确定");
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(answerer.pending(), 0);
}

// Over a page as pale as a dialog's default face, the box shows its edge
// and caption bar, and its text reads on its face.
void TestDlgAbout::standsOutFromAPalePage()
{
    m_service->onCommand("get_vomix_version_info", FakeMakerService::text("版本 2.1.0"));
    QWidget page;
    QPalette pale = page.palette();
    pale.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    page.setPalette(pale);
    page.setAutoFillBackground(true);
    page.resize(1000, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    DlgAbout dialog(&page);
    dialog.show();
    auto *caption = dialog.findChild<TitleBar *>("title");
    QVERIFY(caption);
    QTRY_VERIFY(caption->isVisible());
    QVERIFY2(caption->title().contains("关于"), qPrintable(caption->title()));
    // the bar lines up with the box, inside its one-pixel edge
    QCOMPARE(caption->geometry().left(), 1);
    QCOMPARE(caption->geometry().top(), 1);
    QCOMPARE(caption->width(), dialog.width() - 2);

    // shown as a window of its own without a frame from the system, its
    // edge is what parts it from the page behind
    const QImage shot = dialog.grab().toImage();
    const QColor around = page.palette().color(QPalette::Window);
    // Samples the middle of the left, right and bottom edges. The page's 0xef grey has a luminance
    // of about 0.863, so a ratio of 3 needs an edge luminance of about 0.254 or less: 0.913 / 3 -
    // 0.05.
    for (const QPoint &edge : { QPoint(0, shot.height() / 2), QPoint(shot.width() - 1, shot.height() / 2),
                                QPoint(shot.width() / 2, shot.height() - 1) })
        QVERIFY2(contrast(shot.pixelColor(edge), around) >= 3.0, qPrintable(shot.pixelColor(edge).name()));

    // the version text against its label's face
    auto *version = dialog.findChild<QLabel *>("lblVersion");
    const QRect text(version->mapTo(&dialog, QPoint(0, 0)), version->size());
    const QColor face = shot.pixelColor(text.topLeft() + QPoint(1, 1));
    // Antialiasing blends the glyphs' rims with the face, so the darkest pixel comes nearest to
    // the real text colour. The loops include bottom() and right(), which in QRect are the last
    // row and column inside.
    QColor darkest = face;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (qGray(shot.pixel(x, y)) < qGray(darkest.rgb()))
                darkest = shot.pixelColor(x, y);
    QVERIFY2(contrast(face, darkest) >= 3.0, qPrintable(face.name() + " " + darkest.name()));
    // A lower bar than for text, as the face need just differ from the page: pure white on 0xef
    // gives 1.05 / 0.913, about 1.15, and passes, while the same grey gives 1.
    QVERIFY2(contrast(face, around) > 1.1, qPrintable(face.name()));
}

VOMIX_TEST_MAIN(TestDlgAbout)
#include "tst_dlgabout.moc"
