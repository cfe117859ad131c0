/*
 * Runs the settings window against a fake HTTP service, a local database and the stored settings.
 * Tabs are clicked to see that pages are made when first needed, kept afterwards, and swapped in
 * and out of the window. Other cases send a page's signals and count what the window passes on to
 * its owner, or leave the window and check the order of its signals. The brand cases work on a
 * comma-separated list in the settings, which is reset before each case. After each case the
 * requests still running are waited for, so that a late save can't show up in the next one.
 */
#include "testmain.h"

#include "branddlg.h"
#include "button.h"
#include "clienteditdlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "othersettingdlgex.h"
#include "pricesettingwidget.h"
#include "renamedlg.h"
#include "setlogodlg.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbrandsettingview.h"
#include "warnanswerer.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {
// the services the settings window's pages talk to
const char *const kServices[] = {"setting", "app-dolmu", "friend-dolmu", "client", "defalut", "card"};
}

// The settings window: its tabs and pages, what it hands on to its owner,
// the back button and the stored brand list.
class TestSetLogoDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnTheBrandPage();
    void tabsSwitchPages_data();
    void tabsSwitchPages();
    void accountTabReloadsTheAccount();
    void leavingOtherSettingsSavesOnce();
    void otherSettingsNewsHandedOn_data();
    void otherSettingsNewsHandedOn();
    void accountTabHiddenOnRequest();
    void backButtonClosesAndNotifies_data();
    void backButtonClosesAndNotifies();
    void reopenedWindowShowsItsPage();
    void escapeLeavesAfterAPictureClickAndATabSwitch_data();
    void escapeLeavesAfterAPictureClickAndATabSwitch();
    void brandPictureNewsHandedOn_data();
    void brandPictureNewsHandedOn();
    void pricePageShowsTheInitialPassword_data();
    void pricePageShowsTheInitialPassword();
    void addBrand_data();
    void addBrand();
    void renameBrand();
    void deleteBrand_data();
    void deleteBrand();

private:
    QList<FakeMakerService::Request> requestsFor(const QString &command) const;
    static Button *tab(SetLogoDlg &window, const char *name) { return window.findChild<Button *>(name); }

    FakeMakerService *m_service = nullptr;
};

void TestSetLogoDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-settings");
    // Each name serves both as the VNetwork key and as the path, so its spelling counts in both
    // places; a request's path, such as "/setting", then tells which instance sent it.
    for (const char *name : kServices)
        VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(m_service->url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));
    // Named before the schema runs, so that the tables land in the database the window's pages
    // read.
    Fendal::VDataBase::getInstance()->setName("setlogodlg");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

// Picks out one command from the log in the order received. Pages send other requests as they
// load, so a plain count of all requests would say nothing about a save.
QList<FakeMakerService::Request> TestSetLogoDlg::requestsFor(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestSetLogoDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // The four commands below get harmless answers, empty or nearly so, because pages may ask for
    // them while they open.
    m_service->onCommand("load_all_user", FakeMakerService::json("[]"));
    m_service->onCommand("load_all_city", FakeMakerService::json("{}"));
    m_service->onCommand("load_login_photo", FakeMakerService::json("[]"));
    m_service->onCommand("get_factory_q_q", FakeMakerService::text("10086"));
    // Any command without a reply of its own is answered "no"; a case that needs a save to succeed
    // registers its answer.
    m_service->setDefaultReply(FakeMakerService::text("no"));
    VSetting settings;
    settings.setValue("nickname", "北岸家居");
    // "BA" contains "A" and "B", so a rename or delete that searched the raw text instead of whole
    // entries would damage it.
    settings.setValue("brand", "A,BA,C");
    // Removed because one row of the price page case stores a password, and the built-in one shows
    // only while none is stored.
    settings.remove("initial_price_password");
}

void TestSetLogoDlg::cleanup()
{
    // a closed settings page posts its save on the way out; the request must
    // reach the service before the next case clears what it has seen
    const auto running = [] {
        for (const char *name : kServices) {
            for (QNetworkReply *reply : VNetwork::getInstance(QLatin1String(name))->findChildren<QNetworkReply *>()) {
                if (reply->isRunning())
                    return true;
            }
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!running(), 20000);
}

// Visibility is asked of shown windows only, since isVisible() is false for a child while its
// window is hidden.
void TestSetLogoDlg::opensOnTheBrandPage()
{
    SetLogoDlg window;
    window.show();
    QVERIFY(qobject_cast<VXBrandSettingView *>(window.currentPage()));
    QCOMPARE(window.currentPage(), static_cast<QWidget *>(window.brandPage()));
    QVERIFY(window.brandPage()->isVisible());
    // The chosen tab is marked by its style sheet alone, with a red top border; the others have
    // none.
    QVERIFY(tab(window, "btnAdd")->styleSheet().contains("border-top:3px solid red"));
    for (const char *other : {"btnCount", "btnOtherSetting", "btnPrice"})
        QVERIFY2(tab(window, other)->styleSheet().contains("border-top:none"), other);
    QVERIFY(tab(window, "btnCount")->isVisible());
    QVERIFY(tab(window, "btnOtherSetting")->isVisible());
    // The price tab exists but stays hidden, and its page is made only through
    // initPriceSettingDlg.
    QVERIFY(!tab(window, "btnPrice")->isVisible());
    // nothing else is made before it is asked for
    QVERIFY(!window.accountPage());
    QVERIFY(!window.pricePage());
}

void TestSetLogoDlg::tabsSwitchPages_data()
{
    QTest::addColumn<QString>("tabName");
    QTest::addColumn<QString>("pageClass");
    QTest::newRow("account") << "btnCount" << "ClientEditDlg";
    QTest::newRow("brand") << "btnAdd" << "VXBrandSettingView";
    QTest::newRow("other settings") << "btnOtherSetting" << "OtherSettingDlgEx";
}

// Every row first visits the account page, so the brand row tests a return, the account row a
// second click on the tab already open, and the third row a move between two other pages.
void TestSetLogoDlg::tabsSwitchPages()
{
    QFETCH(QString, tabName);
    QFETCH(QString, pageClass);
    SetLogoDlg window;
    window.show();
    QWidget *brand = window.currentPage();
    // the account tab first, so every row ends on a page of its own choosing
    QTest::mouseClick(tab(window, "btnCount"), Qt::LeftButton);
    QTest::mouseClick(window.findChild<Button *>(tabName), Qt::LeftButton);
    QWidget *page = window.currentPage();
    QVERIFY(page);
    // Compares the exact class name, so a page of a derived class would not pass.
    QCOMPARE(QString(page->metaObject()->className()), pageClass);
    QVERIFY(page->isVisible());
    QCOMPARE(page->parentWidget(), static_cast<QWidget *>(&window));
    QVERIFY(window.findChild<Button *>(tabName)->styleSheet().contains("border-top:3px solid red"));
    // the pages are kept: the one taken out has no parent and is hidden
    QWidget *other = page == brand ? static_cast<QWidget *>(window.accountPage()) : brand;
    QVERIFY(other);
    // A page without a parent is no longer deleted along with the window's children, so SetLogoDlg
    // has to look after it while it is out.
    QVERIFY(!other->parentWidget());
    QVERIFY(!other->isVisible());
    if (page == brand)
        QVERIFY(tab(window, "btnCount")->styleSheet().contains("border-top:none"));
    else
        QVERIFY(tab(window, "btnAdd")->styleSheet().contains("border-top:none"));
}

// A click on the tab already open reads the account again: typed text that was not saved is
// dropped and the name now stored appears, in the same page object.
void TestSetLogoDlg::accountTabReloadsTheAccount()
{
    SetLogoDlg window;
    window.show();
    QTest::mouseClick(tab(window, "btnCount"), Qt::LeftButton);
    ClientEditDlg *account = window.accountPage();
    QVERIFY(account);
    auto *name = account->findChild<QLineEdit *>("letName");
    QCOMPARE(name->text(), QString("北岸家居"));
    name->setText("typed, not saved");
    VSetting().setValue("nickname", "南山家居");
    QTest::mouseClick(tab(window, "btnCount"), Qt::LeftButton);
    QCOMPARE(window.accountPage(), account);
    QCOMPARE(name->text(), QString("南山家居"));
    // The account page must stay in the mode for the user's own account after the reload.
    QCOMPARE(account->mode(), int(ClientEditDlg::OwnAccount));
}

// The save belongs to leaving the page and not to opening it, and it must be sent once. Both
// halves are checked by a round trip over the same "setting" instance before counting.
void TestSetLogoDlg::leavingOtherSettingsSavesOnce()
{
    m_service->onCommand("save_other_setting",
                         FakeMakerService::json(R"({"flag":"yes","advertise":"yes","waterMark":"yes","otherSetting":"yes"})"));
    SetLogoDlg window;
    window.show();
    QTest::mouseClick(tab(window, "btnOtherSetting"), Qt::LeftButton);
    OtherSettingDlgEx *other = window.otherPage();
    QVERIFY(other);
    QCOMPARE(window.currentPage(), static_cast<QWidget *>(other));
    QVERIFY(other->isVisible());
    // Gives a save sent too early the time to arrive; without it the empty list could just mean
    // that the request was still under way.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("setting")));
    QVERIFY(requestsFor("save_other_setting").isEmpty());

    QTest::mouseClick(tab(window, "btnAdd"), Qt::LeftButton);
    QVERIFY(!other->isVisible());
    QVERIFY(!other->parentWidget());
    // Waits for the first save; the round trip and the second count after it would catch another
    // one following.
    QTRY_COMPARE(requestsFor("save_other_setting").size(), 1);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("setting")));
    const QList<FakeMakerService::Request> saves = requestsFor("save_other_setting");
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves.first().path, QString("/setting"));
    // The body is a form with the field "data", whose value is JSON text; it is taken out of the
    // form first and then parsed.
    QVERIFY(saves.first().body.startsWith("data="));
    bool ok = false;
    const QVariantMap parts = parse(saves.first().formValue("data"), ok).toMap();
    QVERIFY(ok);
    // Four parts are expected, though only two of them are checked by name.
    QCOMPARE(parts.size(), 4);
    QVERIFY(parts.contains("advertise"));
    QVERIFY(parts.contains("waterMark"));

    // back to it: the same page, read again from the stored settings
    QTest::mouseClick(tab(window, "btnOtherSetting"), Qt::LeftButton);
    QCOMPARE(window.otherPage(), other);
    QVERIFY(other->isVisible());
}

void TestSetLogoDlg::otherSettingsNewsHandedOn_data()
{
    QTest::addColumn<QByteArray>("pageSignal");
    QTest::addColumn<QByteArray>("windowSignal");
    // The page's signal is a bare signature, as indexOfSignal wants it, while the window's goes
    // through SIGNAL(), whose leading code character the text form of QSignalSpy needs.
    QTest::newRow("data") << QByteArray("sDataUpdate()") << QByteArray(SIGNAL(sDataUpdate()));
    // The news changes its name on the way: sAdvertisementUpdate from the page leaves the window
    // as sSaveAdvertisementOk.
    QTest::newRow("announcement") << QByteArray("sAdvertisementUpdate()") << QByteArray(SIGNAL(sSaveAdvertisementOk()));
}

void TestSetLogoDlg::otherSettingsNewsHandedOn()
{
    QFETCH(QByteArray, pageSignal);
    QFETCH(QByteArray, windowSignal);
    SetLogoDlg window;
    // Makes the page without showing the window or clicking its tab, so the forwarding must
    // already be connected when the page is built.
    window.initOtherSettingDlg();
    OtherSettingDlgEx *other = window.otherPage();
    QVERIFY(other);
    QSignalSpy handedOn(&window, windowSignal.constData());
    const int index = other->metaObject()->indexOfSignal(pageSignal.constData());
    QVERIFY(index >= 0);
    // A direct call runs the connected slots before invoke returns, so the count can be read at
    // once without waiting.
    other->metaObject()->method(index).invoke(other, Qt::DirectConnection);
    QCOMPARE(handedOn.count(), 1);
}

void TestSetLogoDlg::accountTabHiddenOnRequest()
{
    SetLogoDlg window;
    // The window is shown first, because otherwise each tab would report itself invisible and the
    // check would prove nothing.
    window.show();
    window.setPartHidden(true);
    QVERIFY(!tab(window, "btnCount")->isVisible());
    QVERIFY(tab(window, "btnAdd")->isVisible());
    window.setPartHidden(false);
    QVERIFY(tab(window, "btnCount")->isVisible());
}

void TestSetLogoDlg::backButtonClosesAndNotifies_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("返回") << "返回";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("Escape in a field of 其他设置") << "Escape in a field";
}

// 返回 closes the window and tells its owner; Escape, where no field of
// the page takes it, leaves the same way.
void TestSetLogoDlg::backButtonClosesAndNotifies()
{
    // The three ways of leaving must end alike: the same three signals in the same order and a
    // hidden window.
    QFETCH(QString, leave);
    m_service->onCommand("save_other_setting", FakeMakerService::json(R"({"flag":"yes"})"));
    SetLogoDlg window;
    window.show();
    // Keyboard focus is given only within an active window, and the Escape rows depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList heard;
    // The three slots add to one list, so the comparison at the end checks order and number
    // together; separate spies would lose the order.
    connect(&window, &SetLogoDlg::sClose, this, [&heard] { heard << "sClose"; });
    connect(&window, &SetLogoDlg::setLogo, this, [&heard] { heard << "setLogo"; });
    connect(&window, &SetLogoDlg::sMainPix, this, [&heard] { heard << "sMainPix"; });
    auto *back = tab(window, "btnBack");
    QCOMPARE(back->size(), QSize(30, 30));
    if (leave == "返回") {
        QTest::mouseClick(back, Qt::LeftButton);
    } else if (leave == "Escape") {
        // The key goes to whichever widget has the focus after opening; if that widget doesn't use
        // it, it travels up through the parents to the window.
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        // A line edit on the page holds the focus here, and Escape must pass through it and still
        // close the window, which also hides the page and so triggers its save.
        QTest::mouseClick(tab(window, "btnOtherSetting"), Qt::LeftButton);
        auto *link = window.otherPage()->findChild<QLineEdit *>("lnUrl");
        QVERIFY(link);
        link->setFocus();
        QTRY_VERIFY(link->hasFocus());
        QTest::keyClick(link, Qt::Key_Escape);
        // the page is saved as it hides, once
        QTRY_COMPARE(requestsFor("save_other_setting").size(), 1);
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("setting")));
        QCOMPARE(requestsFor("save_other_setting").size(), 1);
    }
    QCOMPARE(heard, QStringList({"sClose", "setLogo", "sMainPix"}));
    QVERIFY(!window.isVisible());
}

void TestSetLogoDlg::escapeLeavesAfterAPictureClickAndATabSwitch_data()
{
    QTest::addColumn<QByteArray>("tabName");
    QTest::newRow("帐号设置") << QByteArray("btnCount");
    QTest::newRow("其他设置") << QByteArray("btnOtherSetting");
}

// Laid over the main window as the program shows it: a click into 品牌管理's
// lower picture, then another tab, and Escape still leaves; the keys never
// fall to the main window beneath.
void TestSetLogoDlg::escapeLeavesAfterAPictureClickAndATabSwitch()
{
    QFETCH(QByteArray, tabName);
    m_service->onCommand("save_other_setting", FakeMakerService::json(R"({"flag":"yes"})"));
    QWidget mainWindow;
    mainWindow.resize(1280, 720);
    auto *homeField = new QLineEdit(&mainWindow);
    // Owned by mainWindow, which is declared on the stack, so it goes when the case ends.
    auto *window = new SetLogoDlg(&mainWindow);
    window->setGeometry(mainWindow.rect());
    // A child hidden explicitly stays hidden when its parent is shown, so the settings window
    // doesn't appear along with mainWindow.
    window->hide();
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    // The field beneath holds the focus first: if the settings window failed to take it over,
    // Escape would land here and sClose would never come.
    homeField->setFocus();
    QTRY_VERIFY(homeField->hasFocus());
    window->show();
    window->raise();
    QSignalSpy closed(window, &SetLogoDlg::sClose);

    auto *picture = window->findChild<QLabel *>("label_main");
    QVERIFY(picture && picture->isVisible());
    // The click may move the focus onto the brand page, which the tab switch then takes out of the
    // window; the focus must not be lost with it.
    QTest::mouseClick(picture, Qt::LeftButton);
    QTest::mouseClick(tab(*window, tabName.constData()), Qt::LeftButton);
    // Sent to the native window and not to a chosen widget, so Qt itself decides who gets the key,
    // as with a real keyboard.
    QTest::keyClick(mainWindow.windowHandle(), Qt::Key_Escape);
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!window->isVisible());
}

// Opened again, the window never shows its tabs over an empty content
// area, whatever hid the page meanwhile.
void TestSetLogoDlg::reopenedWindowShowsItsPage()
{
    // Qt doesn't show an explicitly hidden child again when its window reopens, so SetLogoDlg has
    // to show the current page itself.
    SetLogoDlg window;
    window.show();
    QWidget *brand = window.currentPage();
    QVERIFY(brand && brand->isVisible());
    brand->hide();
    QTest::mouseClick(tab(window, "btnBack"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    window.show();
    QCOMPARE(window.currentPage(), brand);
    QVERIFY(brand->isVisible());
}

void TestSetLogoDlg::brandPictureNewsHandedOn_data()
{
    QTest::addColumn<QByteArray>("pageSignal");
    QTest::addColumn<QByteArray>("windowSignal");
    QTest::newRow("main logo") << QByteArray(SIGNAL(mainLogoChanged())) << QByteArray(SIGNAL(sMainLogo()));
    QTest::newRow("main background") << QByteArray(SIGNAL(mainBackgroundImageChanged()))
                                     << QByteArray(SIGNAL(sMainPix()));
    QTest::newRow("sign-in logo") << QByteArray(SIGNAL(loginLogoChanged())) << QByteArray(SIGNAL(sLoginLogo()));
    QTest::newRow("sign-in background") << QByteArray(SIGNAL(loginBackgroundImageChanged()))
                                        << QByteArray(SIGNAL(sLoginPix()));
}

// Each signal of the brand page must leave the window once under its own name. The page exists as
// soon as the window is built, so nothing needs to be shown.
void TestSetLogoDlg::brandPictureNewsHandedOn()
{
    QFETCH(QByteArray, pageSignal);
    QFETCH(QByteArray, windowSignal);
    SetLogoDlg window;
    QSignalSpy handedOn(&window, windowSignal.constData());
    // Watches for a crossed connection: in the three rows that expect another signal, sLoginPix
    // must stay silent. In the sign-in background row both spies watch the same signal, so that
    // check is left out.
    QSignalSpy others(&window, SIGNAL(sLoginPix()));
    VXBrandSettingView *brand = window.brandPage();
    QVERIFY(brand);
    // SIGNAL() puts one code character before the signature; adding 1 skips it, since
    // indexOfSignal expects the bare name and parentheses.
    const int index = brand->metaObject()->indexOfSignal(pageSignal.constData() + 1);
    QVERIFY(index >= 0);
    brand->metaObject()->method(index).invoke(brand, Qt::DirectConnection);
    QCOMPARE(handedOn.count(), 1);
    if (windowSignal != QByteArray(SIGNAL(sLoginPix())))
        QCOMPARE(others.count(), 0);
}

void TestSetLogoDlg::pricePageShowsTheInitialPassword_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    // An invalid QVariant stands for "nothing stored", which an empty text could not tell apart
    // from a stored empty value.
    QTest::newRow("built-in") << QVariant() << "初始密码为:472958";
    QTest::newRow("from the settings") << QVariant("600600") << "初始密码为:600600";
}

void TestSetLogoDlg::pricePageShowsTheInitialPassword()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    // The value is stored before the window is built, so it is there however early the page reads
    // it.
    if (stored.isValid())
        VSetting().setValue("initial_price_password", stored);
    SetLogoDlg window;
    window.show();
    window.initPriceSettingDlg();
    PriceSettingWidget *price = window.pricePage();
    QVERIFY(price);
    // Made but not placed: the price page has no parent until it is taken into the window.
    QVERIFY(!price->parentWidget());
    QCOMPARE(price->findChild<QLabel *>("lblPwd")->text(), text);
    QCOMPARE(price->findChild<QLabel *>("lblStart")->text(), QString("启动时打开"));
    QCOMPARE(price->findChild<Button *>("btnPwd")->text(), QString("修改密码"));
    // made once
    window.initPriceSettingDlg();
    QCOMPARE(window.pricePage(), price);
}

void TestSetLogoDlg::addBrand_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("after");
    // The typed text is three spaces, so a check for an empty string alone would let it through.
    QTest::newRow("spaces only") << "A,B" << "   " << "品牌不能为空" << "A,B";
    QTest::newRow("already there") << "A,B" << "B" << "已存在该品牌" << "A,B";
    QTest::newRow("new at the end") << "A,B" << "北岸" << "" << "A,B,北岸";
    // The first entry must not be joined to the empty list with a comma, which would give ",北岸".
    QTest::newRow("first brand") << "" << "北岸" << "" << "北岸";
}

// doAdd runs the name dialog and returns only when that is closed, so a timer started beforehand
// fills it in from inside the dialog's own event loop.
void TestSetLogoDlg::addBrand()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(QString, after);
    VSetting().setValue("brand", stored);
    SetLogoDlg window;
    window.show();
    // the name dialog sits inside the window, where no modal-widget answerer looks
    QStringList labels;
    QTimer typer;
    connect(&typer, &QTimer::timeout, this, [&] {
        auto *dialog = window.findChild<RenameDlg *>();
        // The timer fires every 10 milliseconds, before the dialog exists and perhaps again after
        // it is answered. The labels double as a mark that the work is done, so the dialog is
        // filled in once.
        if (!dialog || !dialog->isVisible() || !labels.isEmpty())
            return;
        // The labels are read while the dialog is still open; the checks on them run after doAdd
        // has returned.
        labels = DialogAnswerer::labelTexts(dialog);
        dialog->setText(typed);
        // 1 is QDialog::Accepted, the same result as confirming the dialog.
        dialog->done(1);
    });
    typer.start(10);
    // Has to exist before doAdd, since a warning may open during that call.
    VomixTest::WarnAnswerer warnings;
    window.doAdd();
    QVERIFY(labels.contains("品牌名："));
    // the title lies in the dialog's caption bar, in its colour
    QVERIFY2(labels.join('|').contains("添加品牌"), qPrintable(labels.join('|')));
    // With no warning expected the list must be empty right away; an expected one is waited for,
    // as it may be recorded a little later.
    if (warning.isEmpty())
        QCOMPARE(warnings.messages, QStringList());
    else
        QTRY_COMPARE(warnings.messages, QStringList({warning}));
    // Checked in every row: after a warning the stored list must be just as it was.
    QCOMPARE(VSetting().text("brand"), after);
}

void TestSetLogoDlg::renameBrand()
{
    SetLogoDlg window;
    // The new name comes first and the old one second. "A,BA,C" becomes "XY,BA,C": the entry "A"
    // changes in its place, and the "A" inside "BA" is left alone.
    window.doRename("XY", "A");
    QCOMPARE(VSetting().text("brand"), QString("XY,BA,C"));
}

void TestSetLogoDlg::deleteBrand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("after");
    QTest::newRow("in the list") << "BA" << "A,C";
    // "B" is part of the text "BA" but no entry of the list, so nothing may be removed.
    QTest::newRow("not in the list") << "B" << "A,BA,C";
}

// Deletes through the signal of a brand dialog and not by calling doDelete directly. The signal is
// sent without an argument, so the name set on the dialog has to reach the slot by way of its
// sender.
void TestSetLogoDlg::deleteBrand()
{
    QFETCH(QString, brand);
    QFETCH(QString, after);
    SetLogoDlg window;
    BrandDlg dialog;
    dialog.setBrandName(brand);
    connect(&dialog, &BrandDlg::sDelete, &window, &SetLogoDlg::doDelete);
    emit dialog.sDelete();
    QCOMPARE(VSetting().text("brand"), after);
}

VOMIX_TEST_MAIN(TestSetLogoDlg)
#include "tst_setlogodlg.moc"
