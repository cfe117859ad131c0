/*
 * Opens the windows of a table one after another and collects the cut texts found in each, so that
 * a failing row reports all its faults at once. The data function lists the makers and the test
 * function runs once per row, so another window needs just another row.
 */
#include "testmain.h"

#include "bomlabel.h"
#include "bomlabelex.h"
#include "casefullwdt.h"
#include "catelog.h"
#include "clienteditdlg.h"
#include "material.h"
#include "mymessage.h"
#include "productbackgroundsettingwidget.h"
#include "roomadddlg.h"
#include "screenchecks.h"

#include <QAbstractButton>
#include <QLabel>

#include <functional>
#include <memory>

// Windows and panels whose buttons were given a fixed size: each shows its
// buttons' words whole in the program's font.
class TestButtonsWhole : public QObject
{
    Q_OBJECT

private slots:
    void wordsShowWhole_data();
    void wordsShowWhole();
};

using Maker = std::function<QWidget *()>;
// Lets a maker be stored in a QVariant, which QTest needs for the table's column and for QFETCH.
Q_DECLARE_METATYPE(Maker)

void TestButtonsWhole::wordsShowWhole_data()
{
    QTest::addColumn<Maker>("make");
    // The lambdas put off construction until their row runs, so each window is built after the one
    // before has been destroyed.
    QTest::newRow("product background") << Maker([] { return new ProductBackgroundSettingWidget; });
    QTest::newRow("account settings") << Maker([] { return new ClientEditDlg; });
    QTest::newRow("material library") << Maker([] { return new Material; });
    QTest::newRow("room picker") << Maker([] { return new RoomAddDlg; });
    QTest::newRow("material labels") << Maker([] { return new BomLabelEx; });
    QTest::newRow("material label") << Maker([] { return new BomLabel; });
    QTest::newRow("case full view") << Maker([] { return new CaseFullWdt; });
    QTest::newRow("catalogue") << Maker([] { return new Catelog; });
    QTest::newRow("message") << Maker([] { return new MyMessage; });
}

void TestButtonsWhole::wordsShowWhole()
{
    QFETCH(Maker, make);
    // Owned here, so a check that fails and returns early still destroys the window.
    std::unique_ptr<QWidget> shown(make());
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const QStringList faults = VomixTest::ScreenChecks::cutTexts(shown.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

VOMIX_TEST_MAIN(TestButtonsWhole)
#include "tst_buttonswhole.moc"
