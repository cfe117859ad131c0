/*
 * Shows LoadingDlg once and checks its fixed text, the running animation in its 48 by 48 picture
 * label and the hidden progress bar.
 */
#include "loadingdlg.h"
#include "testmain.h"

#include <QLabel>
#include <QMovie>
#include <QProgressBar>

// The waiting window: text and turning picture, never the progress bar.
class TestLoadingDlg : public QObject
{
    Q_OBJECT

private slots:
    void showsTextAndAnimation();
};

void TestLoadingDlg::showsTextAndAnimation()
{
    LoadingDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto *text = dlg.findChild<QLabel *>("lblText");
    QCOMPARE(text->text(), QStringLiteral("正在初始化数据，请稍等..."));
    QCOMPARE(text->alignment(), Qt::AlignCenter);
    QCOMPARE(dlg.findChild<QLabel *>("lblPhoto")->size(), QSize(48, 48));
    QVERIFY(dlg.movie()->isValid());
    QCOMPARE(dlg.movie()->state(), QMovie::Running);
    // A single frame would be valid and could run, yet show a still picture.
    QVERIFY(dlg.movie()->frameCount() > 1);
    QCOMPARE(dlg.findChild<QLabel *>("lblPhoto")->movie(), dlg.movie());
    // The bar exists in the dialog, so it is its visibility that is checked, not its absence.
    QVERIFY(!dlg.findChild<QProgressBar *>("progressBar")->isVisible());
    QCOMPARE(dlg.styleSheet(), QStringLiteral("background-color:white"));
    dlg.close();
    QVERIFY(!dlg.isVisible());
}

VOMIX_TEST_MAIN(TestLoadingDlg)
#include "tst_loadingdlg.moc"
