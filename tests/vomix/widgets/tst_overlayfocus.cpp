#include "backonescape.h"
#include "overlayfocus.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// A window as the program lays it out: a bar whose first button comes first
// in the chain, and a page with a field holding the keys and one more.
// A panel laid over the page (its child, or the window's covering the
// page) is left by Escape, as by its back button, or hidden.
struct Scene
{
    explicit Scene(bool overWindow)
    {
        window.resize(600, 400);
        firstButton = new QPushButton(QStringLiteral("QQ"), &window);
        firstButton->setGeometry(0, 0, 80, 30);
        page = new QWidget(&window);
        page->setGeometry(0, 40, 600, 360);
        pageFirst = new QLineEdit(page);
        pageFirst->setGeometry(10, 10, 200, 30);
        field = new QLineEdit(page);
        field->setGeometry(10, 60, 200, 30);
        panel = new QWidget(overWindow ? &window : page);
        panel->setGeometry(overWindow ? page->geometry() : page->rect());
        panel->setAutoFillBackground(true);
        panelField = new QLineEdit(panel);
        panel->hide();
        BackOnEscape::install(panel, [this] { panel->hide(); });
    }

    QWidget window;
    QPushButton *firstButton;
    QWidget *page;
    QLineEdit *pageFirst;
    QPointer<QLineEdit> field;
    QWidget *panel;
    QLineEdit *panelField;
};

} // namespace

class TestOverlayFocus : public QObject
{
    Q_OBJECT

private slots:
    void keysComeBackBeneath_data();
    void keysComeBackBeneath();
    void keysComeBackToTheWindowItWasOpenedFrom();
    void keysMovedElsewhereStayThere();
};

void TestOverlayFocus::keysComeBackBeneath_data()
{
    QTest::addColumn<bool>("overWindow");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("backToStart");
    QTest::addColumn<bool>("fromBar");
    for (const bool overWindow : {false, true}) {
        const char *over = overWindow ? "laid over the window" : "laid in the page";
        QTest::newRow(qPrintable(QStringLiteral("%1, Escape").arg(QLatin1String(over))))
                << overWindow << QString() << true << true << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, hidden").arg(QLatin1String(over))))
                << overWindow << QString() << false << true << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, field gone").arg(QLatin1String(over))))
                << overWindow << QStringLiteral("deleted") << true << false << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, field hidden").arg(QLatin1String(over))))
                << overWindow << QStringLiteral("hidden") << true << false << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, field off").arg(QLatin1String(over))))
                << overWindow << QStringLiteral("off") << false << false << false;
    }
    // opened from the window's bar with no click in the page first: a panel
    // laid in the page gives the keys to the page, one laid over the whole
    // window back to the bar's button
    QTest::newRow("laid in the page, opened from the bar") << false << QString() << true << false << true;
    QTest::newRow("laid over the window, opened from the bar") << true << QString() << true << true << true;
}

void TestOverlayFocus::keysComeBackBeneath()
{
    QFETCH(bool, overWindow);
    QFETCH(QString, fieldAfter);
    QFETCH(bool, byEscape);
    QFETCH(bool, backToStart);
    QFETCH(bool, fromBar);
    Scene scene(overWindow);
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    QWidget *start = fromBar ? static_cast<QWidget *>(scene.firstButton) : scene.field.data();
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());

    scene.panel->show();
    QTRY_VERIFY(scene.panel->hasFocus());
    scene.panelField->setFocus();
    QTRY_VERIFY(scene.panelField->hasFocus());
    if (fieldAfter == QLatin1String("deleted"))
        delete scene.field;
    else if (fieldAfter == QLatin1String("hidden"))
        scene.field->hide();
    else if (fieldAfter == QLatin1String("off"))
        scene.field->setEnabled(false);

    if (byEscape)
        QTest::keyClick(scene.panelField, Qt::Key_Escape);
    else
        scene.panel->hide();
    QVERIFY(!scene.panel->isVisible());
    QWidget *expected = backToStart ? start : scene.pageFirst;
    QVERIFY2(QApplication::focusWidget() == expected,
             qPrintable(QStringLiteral("the keys are on %1")
                                .arg(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                 : "nothing")));
}

void TestOverlayFocus::keysComeBackToTheWindowItWasOpenedFrom()
{
    // a page shown in the main window at another window's asking (a chat
    // window asking for a product): leaving it goes back to that window
    Scene scene(true);
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    QWidget asking;
    asking.resize(300, 200);
    auto *askingField = new QLineEdit(&asking);
    asking.show();
    QVERIFY(QTest::qWaitForWindowActive(&asking));
    askingField->setFocus();
    QTRY_VERIFY(askingField->hasFocus());

    scene.panel->show();
    scene.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    QTRY_VERIFY(scene.panel->hasFocus());
    QTest::keyClick(scene.panel, Qt::Key_Escape);
    QVERIFY(!scene.panel->isVisible());
    QTRY_VERIFY(asking.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), askingField);
}

void TestOverlayFocus::keysMovedElsewhereStayThere()
{
    // a click on the bar while the panel shows took the keys there: hiding
    // the panel then leaves them where the user put them
    Scene scene(false);
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    scene.field->setFocus();
    scene.panel->show();
    QTRY_VERIFY(scene.panel->hasFocus());
    QTest::mouseClick(scene.firstButton, Qt::LeftButton);
    QTRY_VERIFY(scene.firstButton->hasFocus());
    scene.panel->hide();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(scene.firstButton));
}

VOMIX_TEST_MAIN(TestOverlayFocus)
#include "tst_overlayfocus.moc"
