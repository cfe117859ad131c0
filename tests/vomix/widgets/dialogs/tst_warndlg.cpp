/*
 * Shows a WarnDlg over a window, once with a title set by the caller and once without, and
 * compares what its caption bar reads. The bar is found as a child of the dialog.
 */
#include "testmain.h"

#include "titlebar.h"
#include "warndlg.h"

#include <QTextDocumentFragment>

// The program's questions and messages carry one caption, 提示, unless
// their caller names another; never the program's name and version.
class TestWarnDlg : public QObject
{
    Q_OBJECT

private slots:
    void caption_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a question") << QString() << QStringLiteral("提示");
        QTest::newRow("named") << QStringLiteral("错误") << QStringLiteral("错误");
    }

    void caption()
    {
        QFETCH(QString, set);
        QFETCH(QString, shown);
        QWidget window;
        window.resize(800, 600);
        window.show();
        WarnDlg dialog(&window);
        // An empty value stands for a caller that never sets a title, so setTitle() is not called
        // at all and the dialog's own caption must appear.
        if (!set.isEmpty())
            dialog.setTitle(set);
        dialog.setText(QStringLiteral("图库发布后将更新经销商的图库且不能撤销，是否确认发布？"));
        dialog.show();
        auto *bar = dialog.findChild<TitleBar *>();
        QVERIFY(bar);
        // The bar's title may carry markup, so it is reduced to plain text and trimmed before the
        // comparison.
        QCOMPARE(QTextDocumentFragment::fromHtml(bar->title()).toPlainText().trimmed(), shown);
    }
};

VOMIX_TEST_MAIN(TestWarnDlg)
#include "tst_warndlg.moc"
