#include "backonescape.h"
#include "testmain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>

namespace {

// A field that takes every key itself, as an editor or an open completer does.
class KeyTaker : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
};

// A page with a field holding the keys, and a panel over it with a field
// of its own and one that takes Escape itself; the panel's way back counts.
struct Scene
{
    Scene()
    {
        window.resize(600, 400);
        below = new QLineEdit(&window);
        panel = new QWidget(&window);
        panel->setGeometry(window.rect());
        panel->setAutoFillBackground(true);
        field = new QLineEdit(panel);
        taker = new KeyTaker(panel);
        taker->move(0, 40);
        panel->hide();
        BackOnEscape::install(panel, [this] {
            ++backs;
            panel->close();
        });
    }

    QWidget window;
    QLineEdit *below;
    QWidget *panel;
    QLineEdit *field;
    KeyTaker *taker;
    int backs = 0;
};

} // namespace

class TestBackOnEscape : public QObject
{
    Q_OBJECT

private slots:
    void escapeLeavesLikeTheBackButton_data();
    void escapeLeavesLikeTheBackButton();
    void escapeTakenInsideStaysThere();
    void escapeWorksAfterTheFieldWithTheKeysGoes_data();
    void escapeWorksAfterTheFieldWithTheKeysGoes();
};

void TestBackOnEscape::escapeLeavesLikeTheBackButton_data()
{
    QTest::addColumn<bool>("inField");
    QTest::newRow("keys with the panel as it shows") << false;
    QTest::newRow("keys in a field of the panel") << true;
}

void TestBackOnEscape::escapeLeavesLikeTheBackButton()
{
    QFETCH(bool, inField);
    Scene scene;
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    scene.below->setFocus();
    QTRY_VERIFY(scene.below->hasFocus());

    scene.panel->show();
    // the keys leave the page below for the panel
    QTRY_VERIFY(scene.panel->hasFocus());
    if (inField) {
        scene.field->setFocus();
        QTRY_VERIFY(scene.field->hasFocus());
    }
    QTest::keyClick(scene.window.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!scene.panel->isVisible());
    QCOMPARE(scene.backs, 1);

    // with the panel gone, a second Escape belongs to the page
    QTest::keyClick(scene.window.windowHandle(), Qt::Key_Escape);
    QCOMPARE(scene.backs, 1);
}

void TestBackOnEscape::escapeTakenInsideStaysThere()
{
    Scene scene;
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    scene.panel->show();
    scene.taker->setFocus();
    QTRY_VERIFY(scene.taker->hasFocus());
    // keys reach the window's widgets before keyClick returns
    QTest::keyClick(scene.window.windowHandle(), Qt::Key_Escape);
    QCOMPARE(scene.backs, 0);
    QVERIFY(scene.panel->isVisible());

    // the same key from the panel's plain field leaves
    scene.field->setFocus();
    QTRY_VERIFY(scene.field->hasFocus());
    QTest::keyClick(scene.window.windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(scene.backs, 1);
}

// A page of a view holding the keys (a picture clicked) that goes as
// another page shows, as the settings tabs switch: the keys stay in the
// view, and Escape still leaves it.
void TestBackOnEscape::escapeWorksAfterTheFieldWithTheKeysGoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("page taken out of the view") << "taken out";
    QTest::newRow("page hidden") << "hidden";
    QTest::newRow("picture hidden") << "picture hidden";
}

void TestBackOnEscape::escapeWorksAfterTheFieldWithTheKeysGoes()
{
    QFETCH(QString, how);
    Scene scene;
    auto *content = new QVBoxLayout(scene.panel);
    content->setContentsMargins(0, 80, 0, 0);
    auto *brandPage = new QWidget(scene.panel);
    auto *picture = new QLabel("品牌图片", brandPage);
    picture->setFocusPolicy(Qt::ClickFocus);
    picture->setGeometry(0, 0, 200, 100);
    auto *accountPage = new QLabel("帐号设置", scene.panel);
    content->addWidget(brandPage);
    content->addWidget(accountPage);
    accountPage->hide();
    scene.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window));
    scene.panel->show();
    QTest::mouseClick(picture, Qt::LeftButton);
    QTRY_VERIFY(picture->hasFocus());

    if (how == QLatin1String("taken out")) {
        content->removeWidget(brandPage);
        brandPage->setParent(nullptr);
    } else if (how == QLatin1String("hidden")) {
        brandPage->hide();
    } else {
        picture->hide();
    }
    accountPage->show();
    QTest::keyClick(scene.window.windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(scene.backs, 1);
    QVERIFY(!scene.panel->isVisible());
    delete brandPage;
}

VOMIX_TEST_MAIN(TestBackOnEscape)
#include "tst_backonescape.moc"
