/*
 * Checks how the two dialogs for a bar's ends show the codes they are given and hand back the ones
 * left checked. Some tests fill a dialog with setup(); the others let a bar open it through
 * editEnds(), with the click that closes it queued on a DialogAnswerer beforehand. Widgets are
 * found by object name, so renaming a dialog's children breaks these tests.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "dlglineend.h"
#include "dlgtanend.h"
#include "griddrawhorgrid.h"
#include "griddrawtangrid.h"
#include "griddrawvergrid.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

using VomixTest::DialogAnswerer;

namespace {

// A missing label or picture gives a null image. Two null images compare equal, so a test must
// also make sure that the picture it expects was loaded.
QImage shown(QWidget *dialog, const QString &label)
{
    auto *picture = dialog->findChild<QLabel *>(label);
    return picture && picture->pixmap() ? picture->pixmap()->toImage() : QImage();
}

QImage resource(const QString &name, int width)
{
    return QPixmap(QStringLiteral(":/images/Grid/") + name + QStringLiteral(".png")).scaledToWidth(width).toImage();
}

bool checked(QWidget *dialog, const QString &button)
{
    auto *radio = dialog->findChild<QRadioButton *>(button);
    return radio && radio->isChecked();
}

// A click on the button's indicator: the buttons carry no text.
void pick(QWidget *dialog, const char *button)
{
    auto *radio = dialog->findChild<QRadioButton *>(button);
    QVERIFY(radio);
    QStyleOptionButton option;
    // subElementRect() works from the option, so it needs the button's size and state first. The
    // middle of the widget may lie off the indicator and miss it.
    option.initFrom(radio);
    const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
    QTest::mouseClick(radio, Qt::LeftButton, {}, indicator.center());
}

void press(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>("buttonBox");
    QVERIFY(box);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

} // namespace

// The two small dialogs that choose how a bar's ends are cut, and the bars
// that open them.
class TestBarEndDialogs : public QObject
{
    Q_OBJECT

private slots:
    void lineEndShowsTheCodesPassedIn();
    void lineEndOfAVerticalBar();
    void lineEndAcceptedGivesTheCheckedCodes();
    void cancelledDialogLeavesTheBarAlone();
    void tanEndChecksDirectionAndEnds();
    void tanEndAcceptedGivesItsCodes();
};

void TestBarEndDialogs::lineEndShowsTheCodesPassedIn()
{
    DlgLineEnd dialog;
    // true asks for a horizontal bar, and the numbers are the codes of end 1 and end 2; the digit
    // after the underscore in a widget's name is the code it stands for.
    dialog.setup(true, 2, 0);
    QCOMPARE(dialog.windowTitle(), QString("端点类型"));
    QCOMPARE(dialog.findChild<QLabel *>("lblEnd1")->text(), QString("左端点"));
    QCOMPARE(dialog.findChild<QLabel *>("lblEnd2")->text(), QString("右端点"));
    QVERIFY(checked(&dialog, "radEnd1_2"));
    QVERIFY(checked(&dialog, "radEnd2_0"));
    const QImage upperCut = resource("水平左上切角", 150);
    QVERIFY(!upperCut.isNull());
    QCOMPARE(shown(&dialog, "picEnd1_2"), upperCut);
    QCOMPARE(shown(&dialog, "picEnd2_0"), resource("水平直角", 150));
    QCOMPARE(dialog.findChild<QLabel *>("picEnd1_2")->size(), QSize(150, 100));
    QCOMPARE(dialog.end1(), 2);
    QCOMPARE(dialog.end2(), 0);
}

void TestBarEndDialogs::lineEndOfAVerticalBar()
{
    DlgLineEnd dialog;
    dialog.setup(false, 1, 3);
    QCOMPARE(dialog.findChild<QLabel *>("lblEnd1")->text(), QString("上端点"));
    QCOMPARE(dialog.findChild<QLabel *>("lblEnd2")->text(), QString("下端点"));
    QCOMPARE(shown(&dialog, "picEnd1_1"), resource("上双切角", 100));
    QCOMPARE(shown(&dialog, "picEnd2_3"), resource("下方右切角", 100));
    QCOMPARE(dialog.findChild<QLabel *>("picEnd2_3")->size(), QSize(100, 150));
    // each group is its own set
    pick(&dialog, "radEnd1_3");
    // End 2 already stands at 3 from setup(). If both ends shared one exclusive set, checking
    // radEnd1_3 would have cleared radEnd2_3.
    QCOMPARE(dialog.end1(), 3);
    QCOMPARE(dialog.end2(), 3);
}

void TestBarEndDialogs::lineEndAcceptedGivesTheCheckedCodes()
{
    GridDrawHorGrid bar;
    bar.setLineEnds(2, 0);
    DialogAnswerer answerer;
    // Queued first because editEnds() returns only after the dialog is closed. Only end 2 is
    // changed, so end 1 must come back as the 2 set on the bar.
    answerer.answerNext([](QWidget *dialog) {
        pick(dialog, "radEnd2_1");
        press(dialog, QDialogButtonBox::Ok);
    });
    int end1 = -1, end2 = -1;
    QVERIFY(bar.editEnds(&end1, &end2));
    QCOMPARE(end1, 2);
    QCOMPARE(end2, 1);

    answerer.answerNext([](QWidget *dialog) { press(dialog, QDialogButtonBox::Ok); });
    GridDrawVerGrid upright;
    upright.setLineEnds(3, 1);
    QVERIFY(upright.editEnds(&end1, &end2));
    // The first text seen is the label of end 1, which shows that the vertical bar asked for the
    // upright form of the dialog.
    QCOMPARE(answerer.lastSeen().texts.mid(0, 1), QStringList{"上端点"});
    QCOMPARE(end1, 3);
    QCOMPARE(end2, 1);
}

void TestBarEndDialogs::cancelledDialogLeavesTheBarAlone()
{
    GridDrawHorGrid bar;
    bar.setLineEnds(2, 0);
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        pick(dialog, "radEnd1_3");
        press(dialog, QDialogButtonBox::Cancel);
    });
    // -1 is not a code used here, so outputs still at -1 show that the cancelled call wrote
    // nothing, although a button had been picked.
    int end1 = -1, end2 = -1;
    QVERIFY(!bar.editEnds(&end1, &end2));
    QCOMPARE(end1, -1);
    QCOMPARE(end2, -1);
    QCOMPARE(bar.lineEnd1(), 2);
    QCOMPARE(bar.lineEnd2(), 0);

    GridDrawTanGrid slanted;
    answerer.answerNext([](QWidget *dialog) { press(dialog, QDialogButtonBox::Cancel); });
    QVERIFY(!slanted.editEnds(&end1, &end2));
    QCOMPARE(end1, -1);
}

void TestBarEndDialogs::tanEndChecksDirectionAndEnds()
{
    DlgTanEnd dialog;
    dialog.setup(1, 2);
    QCOMPARE(dialog.windowTitle(), QString("边线样式"));
    QVERIFY(checked(&dialog, "radNaVerHor"));
    QCOMPARE(dialog.direction(), 1);
    QCOMPARE(dialog.ends(), 2);
    const QImage seventh = resource("斜线切角7", 100);
    QVERIFY(!seventh.isNull());
    QCOMPARE(shown(&dialog, "lblNaVerHor"), seventh);
    // all eight are one set
    pick(&dialog, "radPieHorVer");
    QVERIFY(!checked(&dialog, "radNaVerHor"));
    // One button stands for a direction and an ends code together: radNaVerHor for 1 and 2,
    // radPieHorVer for 0 and 1.
    QCOMPARE(dialog.direction(), 0);
    QCOMPARE(dialog.ends(), 1);
}

void TestBarEndDialogs::tanEndAcceptedGivesItsCodes()
{
    GridDrawTanGrid bar;
    // A slanted bar keeps its direction in the first line end and its ends code in the second, so
    // 1 and 2 come back as direction and ends.
    bar.setLineEnds(1, 2);
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) { press(dialog, QDialogButtonBox::Ok); });
    int direction = -1, ends = -1;
    QVERIFY(bar.editEnds(&direction, &ends));
    QCOMPARE(direction, 1);
    QCOMPARE(ends, 2);
}

VOMIX_TEST_MAIN(TestBarEndDialogs)
#include "tst_barenddialogs.moc"
