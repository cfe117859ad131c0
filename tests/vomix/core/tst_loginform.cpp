/*
 * Builds the sign-in form in each of its three skins over four plain colours and measures how
 * clearly the remember-me words stand out. The data function crosses skins with colours into 12
 * rows. For each row the test paints the colour behind the form, shows the window, cuts the words
 * out of a grab and checks their contrast ratio.
 */
#include "testmain.h"

#include "loginform.h"
#include "screenchecks.h"

#include <QPushButton>

// The sign-in window's form in its three skins, over pictures of any colour
// (a company sets its own).
class TestLoginForm : public QObject
{
    Q_OBJECT

private slots:
    void rememberMeReads_data();
    void rememberMeReads();
};

void TestLoginForm::rememberMeReads_data()
{
    QTest::addColumn<int>("skin");
    QTest::addColumn<QColor>("picture");
    const QList<QPair<const char *, QColor>> pictures = {
        { "the program's blue", QColor(0x27, 0x40, 0x6a) },
        { "white", QColor(Qt::white) },
        { "black", QColor(Qt::black) },
        { "orange", QColor(255, 68, 0) },
    };
    const QList<QPair<const char *, int>> skins = {
        { "standard", LoginForm::Standard },
        { "rabtown", LoginForm::Rabtown },
        { "horizontal", LoginForm::Horizontal },
    };
    for (const auto &skin : skins)
        for (const auto &picture : pictures)
            QTest::addRow("%s on %s", skin.first, picture.first) << skin.second << picture.second;
}

// 记住我 stands out from what lies behind it, whatever the window's picture.
void TestLoginForm::rememberMeReads()
{
    // The column was added as int and QFETCH needs that same type, so the skin is cast back to its
    // enum only for setupUi().
    QFETCH(int, skin);
    QFETCH(QColor, picture);
    QWidget window;
    QPalette ground = window.palette();
    ground.setColor(QPalette::Window, picture);
    window.setPalette(ground);
    window.setAutoFillBackground(true);
    LoginForm form;
    form.setupUi(&window, LoginForm::Skin(skin));
    window.resize(1100, 760);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton *remember = form.ckbPass;
    QVERIFY(remember && remember->isVisible());
    QCOMPARE(remember->text().trimmed(), QStringLiteral("记住我"));
    // the words, right of the box's picture
    const QRect words = remember->rect().adjusted(remember->iconSize().width() + 4, 3, -3, -3);
    // The grab is made from the window, so the colour behind the button is in the shot together
    // with the words.
    const QImage shot = window.grab(QRect(remember->mapTo(&window, words.topLeft()), words.size())).toImage();
    const double ratio = VomixTest::ScreenChecks::inkContrast(shot);
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

VOMIX_TEST_MAIN(TestLoginForm)
#include "tst_loginform.moc"
