/*
 * Tests the progress bar alone, then through a real download from a local fake service. The bar is
 * a top-level widget, so the download test finds it by searching the application's windows. That
 * search needs no bar left over from an earlier row, hence the wait before each download.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "floatingprogressbar.h"
#include "httpfile.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

using VomixTest::FakeMakerService;

// The bar a transfer shows at the top of the screen.
class TestFloatingProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void showsCentredAtTheTopUntilDone()
    {
        FloatingProgressBar view;
        QProgressBar *bar = view.bar();
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        view.setProgress(300, 1000);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 1000);
        QCOMPARE(bar->value(), 300);
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        // The bar is centred sideways and touches the top: on a screen 1920 wide, a bar of 400
        // starts at x 760.
        QCOMPARE(bar->pos(), QPoint((screenWidth - bar->width()) / 2, 0));
        view.setProgress(1000, 1000);
        QVERIFY(!bar->isVisible());
    }

    // Qt Test runs only private slots that return void and take no arguments, so this helper is
    // not run as a test.
    static QList<QProgressBar *> floatingBars()
    {
        QList<QProgressBar *> bars;
        // The list includes hidden windows, which lets a finished bar still be found and read.
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            if (auto *bar = qobject_cast<QProgressBar *>(widget))
                bars << bar;
        }
        return bars;
    }

    void downloadShowsTheBarOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("showProgress");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked") << false;
    }

    void downloadShowsTheBarOnlyWhenAsked()
    {
        QFETCH(bool, showProgress);
        const int size = 256 * 1024;
        FakeMakerService service;
        service.onPath(QStringLiteral("/big.bin"), FakeMakerService::text(QByteArray(size, 'x')));
        const QString dest = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/big.bin");
        // A file left by an earlier run must not be mistaken for this download.
        QFile::remove(dest);
        QTRY_VERIFY(floatingBars().isEmpty()); // the last test's bar is deleted later

        HttpFile file(showProgress);
        QCOMPARE(file.downloadToFile(service.url(QStringLiteral("/big.bin")), dest, QString()), dest);
        const QList<QProgressBar *> bars = floatingBars();
        if (!showProgress) {
            QVERIFY(bars.isEmpty());
            return;
        }
        QCOMPARE(bars.size(), 1);
        // The bar counts bytes, so both maximum and value end at 256 * 1024 = 262144.
        QCOMPARE(bars[0]->maximum(), size);
        QCOMPARE(bars[0]->value(), size);
        QVERIFY(!bars[0]->isVisible()); // hidden once the whole file is in
    }
};

VOMIX_TEST_MAIN(TestFloatingProgressBar)
#include "tst_floatingprogressbar.moc"
