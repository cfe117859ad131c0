/*
 * Drives the user form the way a page would: a case builds a VXUserDlg from a start switch and a
 * VXClient, reaches its child widgets by object name, presses btn_yes and reads the record that
 * the save signal carries. A local FakeMakerService answers the city request the form sends on
 * being built, and the form is ready once ChooseCityWidget has emitted loadFinished. filled()
 * packs these steps; two cases build the form by hand, to hold the reply back or to put a host
 * window around it. A refusal brings up a modal box, so a DialogAnswerer is armed before the
 * press.
 */
#include "testmain.h"

#include "choosecitywidget.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "titlebar.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxuserdlg.h"
#include "vxusergroupmodel.h"
#include "warndlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// The two parts hang together by the province id: "12" is the key of the cities of 浙江. 宁波 has to
// stay in, as the existing user's record is checked with it.
const QByteArray kCities = R"({"provinces":[{"id":"12","name":"浙江"}],"citys":{"12":["杭州","宁波"]}})";

// The role is what the cases lean on: with 1 the form shows the row for the bound manager, with 0
// it hides it.
VXUserGroup group(const QString &id, const QString &name, int role)
{
    VXUserGroup g;
    g.m_id = id;
    g.m_name = name;
    g.m_role = role;
    return g;
}

// The group repeats the first one handed over in filled(), id 11 with role 255, so a change to one
// belongs in the other too.
VXClient manager(const QString &id, const QString &name)
{
    VXClient user;
    user.m_accountId = id;
    user.m_name = name;
    user.m_group = group(QStringLiteral("11"), QStringLiteral("经理"), 255);
    return user;
}

// Goes by row, so a comparison with the result checks the order of the list as well as the ticks.
// With nothing ticked the result is empty.
QStringList checkedTexts(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            out << list->item(row)->text();
    }
    return out;
}

} // namespace

// The user form: what it shows for a new and an existing user, its checks
// and the record it hands on.
class TestVXUserDlg : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the cases. The url must be set before a form is built, because building
    // one already asks for load_all_city. No init() resets the reply between cases, so a case that
    // changes it has to put it back.
    void initTestCase()
    {
        Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("ud1"));
        VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
        m_service.onCommand(QStringLiteral("load_all_city"), FakeMakerService::json(kCities));
    }

    // Start switch 0 makes this a new user: with no lists in the record, every library and album
    // starts ticked. Grade 501 is the id of the second manager in filled(), so the box must stand
    // on 王经理 although 无 and 张经理 come before him.
    void newUserChecksEverything()
    {
        VXClient user;
        user.m_grade = QStringLiteral("501");
        user.m_group = group(QStringLiteral("12"), QStringLiteral("导购"), 1);
        std::unique_ptr<VXUserDlg> dialog(filled(0, user));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("用户"));
        QVERIFY(dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_isStart"))->isHidden());
        QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->isEnabled());
        QCOMPARE(checkedTexts(list(*dialog, "listWidget_lib")), (QStringList{ "沙发库", "床库" }));
        // The album map is a QMap and so sorted by key: a1, a2, a3 give 春季, 秋季, 冬季, whatever order
        // the names would sort in.
        QCOMPARE(checkedTexts(list(*dialog, "listWidget_album")), (QStringList{ "春季", "秋季", "冬季" }));
        // the group of role 1 shows the manager row, on the bound manager
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("comboBox_userGroup"))->currentText(), QStringLiteral("导购"));
        QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("widget_bind_user"))->isHidden());
        auto *bind = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_bind_user"));
        QCOMPARE(bind->itemText(0), QStringLiteral("无"));
        QCOMPARE(bind->currentText(), QStringLiteral("王经理"));
    }

    void typingBeforeTheCitiesArriveIsKept()
    {
        // A held reply stays with the service until release(). That opens a gap in which the form
        // is up and can be typed in while its city list is still out.
        FakeMakerService::Reply held = FakeMakerService::json(kCities);
        held.held = true;
        m_service.onCommand(QStringLiteral("load_all_city"), held);
        // later cases get their city list at once, whatever this one ends in
        const auto answerAgain = qScopeGuard(
                [this] { m_service.onCommand(QStringLiteral("load_all_city"), FakeMakerService::json(kCities)); });
        VXClient user;
        user.m_accountId = QStringLiteral("503");
        user.m_phone = QStringLiteral("13800000003");
        user.m_name = QStringLiteral("赵导购");
        // Built by hand, since filled() would wait for a city list that is being held back.
        QScopedPointer<VXUserDlg> dialog(new VXUserDlg(0, user, nullptr));
        QSignalSpy cities(dialog->findChild<ChooseCityWidget *>(), &ChooseCityWidget::loadFinished);
        QVERIFY(m_service.waitForHeld(1));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_username"));
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"));
        // The record has a name but no password. A fill that took no notice of the typing would
        // turn Qian into 赵导购 and leave the password empty, so the two fields cover both ways of
        // losing it.
        QTest::keyClicks(name, QStringLiteral("Qian"));
        QTest::keyClicks(password, QStringLiteral("typed-9"));
        // The form fills itself when the cities come in, so the fields are looked at after
        // loadFinished; before that the typed text would prove nothing.
        QVERIFY(m_service.release(QStringLiteral("load_all_city")));
        QTRY_COMPARE(cities.count(), 1);
        QCOMPARE(name->text(), QStringLiteral("Qian"));
        QCOMPARE(password->text(), QStringLiteral("typed-9"));
        // a field left alone is filled from the record
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->text(), QStringLiteral("13800000003"));
    }

    // two albums of one name: the user's own is the one ticked
    void albumsOfOneNameAreToldApart()
    {
        // The record gives the album twice, by id a4 in m_albumList and by name in m_albums. Going
        // by the name would tick both rows, as both are called 秋季.
        VXClient user;
        user.m_accountId = QStringLiteral("503");
        user.m_phone = QStringLiteral("13800000003");
        VXAlbum album;
        album.m_id = QStringLiteral("a4");
        album.m_name = QStringLiteral("秋季");
        user.m_albumList << album;
        user.m_albums << album.m_name;
        std::unique_ptr<VXUserDlg> dialog(filled(1, user, { { "a2", "秋季" }, { "a4", "秋季" } }));
        QVERIFY(dialog);
        QListWidget *albums = list(*dialog, "listWidget_album");
        QCOMPARE(albums->count(), 2);
        // Rows follow the keys of the map, so row 0 is a2 and row 1 is a4.
        QCOMPARE(albums->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(albums->item(1)->checkState(), Qt::Checked);
    }

    // a record whose album ids are of another numbering than the list's:
    // the names tell, and the user's album stays ticked for the save
    void albumIdsTheListDoesNotKnowFallBackToNames()
    {
        // Id 901 is neither a2 nor a7, so matching by id alone would leave both rows unticked. The
        // name 新品画册 leads to the row of a7.
        VXClient user;
        user.m_accountId = QStringLiteral("503");
        user.m_phone = QStringLiteral("13800000003");
        VXAlbum album;
        album.m_id = QStringLiteral("901");
        album.m_name = QStringLiteral("新品画册");
        user.m_albumList << album;
        user.m_albums << album.m_name;
        std::unique_ptr<VXUserDlg> dialog(filled(1, user, { { "a2", "秋季" }, { "a7", "新品画册" } }));
        QVERIFY(dialog);
        QCOMPARE(checkedTexts(list(*dialog, "listWidget_album")), QStringList{ "新品画册" });
    }

    void existingUserShowsOnlyTheirLists_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("listed user") << "503";
        // a user just added whose id has not come yet is still no new one
        QTest::newRow("added, id still to come") << "";
    }

    // Start switch 1, not the account id, makes this an existing user, which is why the row with
    // an empty id expects the same form: account locked, start box shown, and just the user's own
    // lists ticked.
    void existingUserShowsOnlyTheirLists()
    {
        QFETCH(QString, id);
        VXClient user;
        user.m_accountId = id;
        user.m_phone = QStringLiteral("13800000003");
        user.m_password = QStringLiteral("pw3");
        user.m_name = QStringLiteral("赵导购");
        user.m_isStart = QStringLiteral("0");
        user.m_brand = QStringLiteral("中式");
        user.m_city = QStringLiteral("宁波");
        user.m_cityRemark = QStringLiteral("江北");
        // Names without ids: m_libraryList and m_albumList stay empty here. The form has to find
        // the ids itself, which the checks for l2 and a2 after the save confirm.
        user.m_libs = QStringList{ "床库" };
        // 旧名 has no row in the album list and so nothing to tick. The saved names shrink from 秋季
        // and 旧名 to 秋季 alone.
        user.m_albums = QStringList{ "秋季", "旧名" };
        // Role 0 hides the row for the bound manager, and the saved m_grade is then empty.
        user.m_group = group(QStringLiteral("13"), QStringLiteral("设计"), 0);
        std::unique_ptr<VXUserDlg> dialog(filled(1, user));
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_isStart"))->isHidden());
        QVERIFY(!dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_isStart"))->isChecked());
        QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->isEnabled());
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->text(), QStringLiteral("13800000003"));
        QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("comboBox_brands"))->currentText(), QStringLiteral("中式"));
        QCOMPARE(checkedTexts(list(*dialog, "listWidget_lib")), QStringList{ "床库" });
        QCOMPARE(checkedTexts(list(*dialog, "listWidget_album")), QStringList{ "秋季" });
        QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("widget_bind_user"))->isHidden());
        QCOMPARE(dialog->findChild<ChooseCityWidget *>()->city(), QStringLiteral("宁波"));

        QSignalSpy saved(dialog.get(), &VXUserDlg::save);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        QCOMPARE(saved.count(), 1);
        // The spy keeps the signal's argument as a QVariant, so VXClient must be known to Qt's
        // meta types for value() to give the record back.
        const VXClient edited = saved.first().first().value<VXClient>();
        // An id still to come must leave the form empty as well, not filled in with something made
        // up on the way.
        QCOMPARE(edited.m_accountId, id);
        QCOMPARE(edited.m_isStart, QStringLiteral("0"));
        QCOMPARE(edited.m_cityRemark, QStringLiteral("江北"));
        QCOMPARE(edited.m_city, QStringLiteral("宁波"));
        QCOMPARE(edited.m_albums, QStringList{ "秋季" });
        QCOMPARE(edited.m_albumList.size(), 1);
        QCOMPARE(edited.m_albumList.first().m_id, QStringLiteral("a2"));
        QCOMPARE(edited.m_libraryList.first().m_id, QStringLiteral("l2"));
        QCOMPARE(edited.m_group.m_id, QStringLiteral("13"));
        QCOMPARE(edited.m_grade, QString());
    }

    // A brand the account no longer lists is the user's own: shown and kept
    // by a save, not swapped for the first of the list.
    void brandOfTheUserIsShownAndKept_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("offered");
        // A listed brand must not be added a second time, so two items stay two. A brand not
        // listed goes to the end and makes them three.
        QTest::newRow("listed") << "中式" << QStringList{ "北欧", "中式" };
        QTest::newRow("not listed") << "样品" << QStringList{ "北欧", "中式", "样品" };
    }

    void brandOfTheUserIsShownAndKept()
    {
        QFETCH(QString, brand);
        QFETCH(QStringList, offered);
        VXClient user;
        user.m_accountId = QStringLiteral("503");
        user.m_phone = QStringLiteral("13800000003");
        user.m_password = QStringLiteral("pw3");
        user.m_name = QStringLiteral("赵导购");
        user.m_brand = brand;
        std::unique_ptr<VXUserDlg> dialog(filled(1, user));
        QVERIFY(dialog);
        auto *brands = dialog->findChild<QComboBox *>(QStringLiteral("comboBox_brands"));
        // The whole list is compared, not just the current item, so a doubled brand or a changed
        // order shows up too.
        QStringList items;
        for (int i = 0; i < brands->count(); ++i)
            items << brands->itemText(i);
        QCOMPARE(items, offered);
        QCOMPARE(brands->currentText(), brand);
        QSignalSpy saved(dialog.get(), &VXUserDlg::save);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().value<VXClient>().m_brand, brand);
    }

    // An account another user of the list signs in with is refused before
    // anything is sent; an existing user keeps their own.
    void anAccountAnotherUserHasIsRefused_data()
    {
        QTest::addColumn<int>("editing");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("refused");
        // The number in "editing" goes to filled() as the start switch. The first and third rows
        // use the same taken account, 13800000002: it is refused for a new user and let through
        // for the user it belongs to.
        QTest::newRow("new, another's account") << 0 << "13800000002" << true;
        QTest::newRow("new, a free account") << 0 << "13800000009" << false;
        QTest::newRow("existing, own account") << 1 << "13800000002" << false;
    }

    void anAccountAnotherUserHasIsRefused()
    {
        QFETCH(int, editing);
        QFETCH(QString, account);
        QFETCH(bool, refused);
        VXClient user;
        if (editing) {
            user.m_accountId = QStringLiteral("502");
            user.m_phone = account;
        }
        std::unique_ptr<VXUserDlg> dialog(filled(editing, user));
        QVERIFY(dialog);
        // Holds the edited user's own account too, as a list taken from all users would. The form
        // must leave that one out by itself.
        dialog->setTakenAccounts({ "13800000001", "13800000002" });
        // setText works on a disabled QLineEdit as well, so the same lines serve the existing
        // user, whose account field is locked.
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->setText(account);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->setText(QStringLiteral("pw"));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_username"))->setText(QStringLiteral("新"));
        QSignalSpy saved(dialog.get(), &VXUserDlg::save);
        DialogAnswerer box;
        // Armed ahead of the press in both outcomes. pending() drops to 0 when a box was answered
        // and stays at 1 when none came, which is how the accepted rows show that nothing was
        // said.
        box.acceptNext();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        if (refused) {
            QTRY_COMPARE(box.pending(), 0);
            QCOMPARE(box.lastSeen().title, QStringLiteral("错误"));
            QVERIFY(box.lastSeen().texts.contains(QStringLiteral("该账号已存在！")));
            QCOMPARE(saved.count(), 0);
            // The button has to be usable after a refusal, or the account could be put right but
            // not sent.
            QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("btn_yes"))->isEnabled());
        } else {
            QCOMPARE(box.pending(), 1);
            QCOMPARE(saved.count(), 1);
            QCOMPARE(saved.first().first().value<VXClient>().m_phone, account);
        }
    }

    // Each row empties one field and fills the other two, so the message can come from no other of
    // the three checks.
    void emptyFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("account") << "" << "p" << "n" << "账号不能为空！";
        QTest::newRow("password") << "a" << "" << "n" << "密码不能为空！";
        QTest::newRow("name") << "a" << "p" << "" << "名称不能为空！";
    }

    void emptyFieldsAreRefused()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // An empty record with switch 0, so the three fields hold exactly what the row puts in
        // them.
        std::unique_ptr<VXUserDlg> dialog(filled(0, VXClient()));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->setText(account);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->setText(password);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_username"))->setText(name);
        QSignalSpy saved(dialog.get(), &VXUserDlg::save);
        DialogAnswerer box;
        box.acceptNext();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        // Lets the event loop run until the box has been answered; lastSeen() has nothing to tell
        // before that.
        QTRY_COMPARE(box.pending(), 0);
        QCOMPARE(box.lastSeen().title, QStringLiteral("错误"));
        QVERIFY(box.lastSeen().texts.contains(message));
        QCOMPARE(saved.count(), 0);
    }

    // Nobody answers save here, so after the first press the form goes on saving until
    // occurError() is called. The count stays at 1 through three presses and reaches 2 with the
    // one after the refusal.
    void secondConfirmWhileSavingEmitsNothing()
    {
        std::unique_ptr<VXUserDlg> dialog(filled(0, VXClient()));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->setText(QStringLiteral("139"));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->setText(QStringLiteral("pw"));
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_username"))->setText(QStringLiteral("新"));
        QSignalSpy saved(dialog.get(), &VXUserDlg::save);
        auto *yes = dialog->findChild<QPushButton *>(QStringLiteral("btn_yes"));
        QTest::mouseClick(yes, Qt::LeftButton);
        QTest::mouseClick(yes, Qt::LeftButton);
        // Calls the slot by name, past the mouse handling. QAbstractButton::click() does nothing
        // on a disabled button, so this press must not get through either.
        QMetaObject::invokeMethod(yes, "click");
        QCOMPARE(saved.count(), 1);
        // a refusal hands the form back
        DialogAnswerer box;
        box.acceptNext();
        // The box is read right after this call, without waiting, so it must have been shown and
        // answered by the time occurError() returns.
        dialog->occurError(QStringLiteral("账号已存在"));
        QCOMPARE(box.lastSeen().title, QStringLiteral("错误"));
        QVERIFY(box.lastSeen().texts.contains(QStringLiteral("账号已存在")));
        QVERIFY(yes->isEnabled());
        QTest::mouseClick(yes, Qt::LeftButton);
        QCOMPARE(saved.count(), 2);
    }

    // A refused confirm is said in the program's own box, over the form in
    // the window the form lies in, and the keys then go to the field to be
    // put right, where what is typed next lands. A refusal of the service
    // gives them back where they were at the confirm.
    void aRefusalIsSaidOverTheFormAndHandsTheKeysBack_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("serviceSays"); // empty: the form's own check refuses
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // The first four rows are stopped by the form's own checks and name the field at fault.
        // The last passes them and is refused through occurError(); it names lineEdit_username
        // because the case puts the focus there before confirming.
        QTest::newRow("account empty") << "" << "p" << "n" << "" << "账号不能为空！" << "lineEdit_account";
        QTest::newRow("password empty") << "a" << "" << "n" << "" << "密码不能为空！" << "lineEdit_password";
        QTest::newRow("name empty") << "a" << "p" << "" << "" << "名称不能为空！" << "lineEdit_username";
        QTest::newRow("account taken") << "13800000001" << "p" << "n" << "" << "该账号已存在！" << "lineEdit_account";
        QTest::newRow("refused by the service") << "a" << "p" << "n" << "账号已存在" << "账号已存在"
                                                << "lineEdit_username";
    }

    void aRefusalIsSaidOverTheFormAndHandsTheKeysBack()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, name);
        QFETCH(QString, serviceSays);
        QFETCH(QString, message);
        QFETCH(QString, field);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // host has to be active before the focus can be checked.
        QWidget host;
        host.resize(1280, 720);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // The host is the parent and deletes the form at the end of the case, also when a failed
        // check returns early.
        auto *dialog = new VXUserDlg(0, VXClient(), &host);
        QSignalSpy cities(dialog->findChild<ChooseCityWidget *>(), &ChooseCityWidget::loadFinished);
        dialog->setTakenAccounts({ "13800000001" });
        // QSignalSpy::wait() wants a signal that comes after the call, so nothing between building
        // the form and this line may let the event loop run.
        QVERIFY(cities.wait(10000));
        // open() returns at once where exec() would not, so the case can go on working the modal
        // form from here.
        dialog->open();
        QTRY_VERIFY(dialog->isVisible());
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"))->setText(account);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->setText(password);
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_username"));
        nameEdit->setText(name);
        nameEdit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), nameEdit);
        QSignalSpy saved(dialog, &VXUserDlg::save);

        // The box is gone when the checks run, so its looks are copied out here. The checks stay
        // out of the lambda because a failing QVERIFY returns from the function it stands in,
        // which would be the lambda alone.
        QString kind;
        bool overTheForm = false;
        QString caption;
        QString said;
        DialogAnswerer answers;
        boxOver(answers, dialog, [&](QWidget *w) {
            kind = QString::fromLatin1(w->metaObject()->className());
            // The box must be a child of the host, not a window of its own. Its geometry is then
            // in the host's coordinates, the same as host.rect(), so contains() tells whether it
            // lies wholly inside.
            overTheForm = !w->isWindow() && w->parentWidget() == &host && host.rect().contains(w->geometry())
                          && w->geometry().intersects(dialog->geometry());
            if (auto *bar = w->findChild<TitleBar *>())
                caption = bar->title();
            if (auto *content = w->findChild<QLabel *>(QStringLiteral("lbContent")))
                said = content->text();
            // A box running its own event loop would hold up the call that raised it until done()
            // ends that loop.
            if (auto *box = qobject_cast<QDialog *>(w))
                box->done(QDialog::Accepted);
        });
        // Confirms by key so that the focus is still in the name field at that moment; a mouse
        // press could move it to the button.
        QTest::keyClick(nameEdit, Qt::Key_Return);
        // The service can refuse just what was sent, so one save must come first; occurError()
        // then plays its answer.
        if (!serviceSays.isEmpty()) {
            QCOMPARE(saved.count(), 1);
            dialog->occurError(serviceSays);
        } else {
            QCOMPARE(saved.count(), 0);
        }
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(kind, QStringLiteral("WarnDlg"));
        QVERIFY(overTheForm);
        QVERIFY2(caption.contains(QStringLiteral("错误")), qPrintable(caption));
        QCOMPARE(said, message);

        auto *fix = dialog->findChild<QLineEdit *>(field);
        QTRY_COMPARE(QApplication::focusWidget(), fix);
        // The key goes to whatever has the focus, not straight to the expected field, so a wrong
        // focus shows as a missing Q. 13800000001 must become 13800000001Q: a selected text would
        // have been replaced, and a cursor elsewhere would put the Q in another place.
        const QString before = fix->text();
        if (QWidget *keys = QApplication::focusWidget())
            QTest::keyClicks(keys, QStringLiteral("Q"));
        QCOMPARE(fix->text(), before + QStringLiteral("Q"));
        QVERIFY(dialog->isVisible());
        dialog->reject();
    }

    // The password field is as wide as the fields beside and below it, its
    // dots whole; 密码可见 sits beside it.
    void passwordIsAsWideAsItsNeighbours()
    {
        std::unique_ptr<VXUserDlg> dialog(filled(0, VXClient()));
        QVERIFY(dialog);
        // Layouts settle the sizes when the form is shown, so measuring has to wait until it is
        // exposed.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"));
        auto *contact = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_contact"));
        auto *account = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"));
        auto *show = dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_showPwd"));
        QTRY_VERIFY(password->isVisible() && show->isVisible());
        QCOMPARE(password->width(), contact->width());
        // One pixel is let through, what an odd width split in two leaves over: 401 makes 200 and
        // 201.
        QVERIFY2(qAbs(password->width() - account->width()) <= 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(password->width()).arg(account->width())));
        // beside it, not over it, and inside the form
        const QRect field(password->mapTo(dialog.get(), QPoint()), password->size());
        const QRect box(show->mapTo(dialog.get(), QPoint()), show->size());
        QVERIFY(!field.intersects(box));
        // QRect::right() is left + width - 1: a field at 100 with width 200 ends at 299. A box
        // starting at 299 would pass this line, but on the same height it would fail the
        // intersects() check above.
        QVERIFY(box.left() >= field.right());
        QVERIFY(dialog->rect().contains(box));
    }

    // The steps on the albums build on each other: a new user starts with 3 ticked, inverting
    // leaves 0, a click on one row makes 1 and selecting all brings back 3.
    void showPasswordAndLists()
    {
        std::unique_ptr<VXUserDlg> dialog(filled(0, VXClient()));
        QVERIFY(dialog);
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"));
        auto *show = dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_showPwd"));
        QCOMPARE(show->text(), QStringLiteral("密码可见"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        show->click();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        show->click();
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        QListWidget *albums = list(*dialog, "listWidget_album");
        QStringList actions;
        for (QAction *action : albums->actions())
            actions << action->text();
        QCOMPARE(actions, (QStringList{ "全选", "反选" }));
        // The actions are taken by position, which the comparison above has just pinned down: 0 is
        // 全选, 1 is 反选.
        albums->actions().at(1)->trigger();
        QVERIFY(checkedTexts(albums).isEmpty());
        dialog->listClicked(albums->item(1));
        QCOMPARE(checkedTexts(albums), QStringList{ "秋季" });
        albums->actions().at(0)->trigger();
        QCOMPARE(checkedTexts(albums).size(), 3);
    }

private:
    // The dialog as the page fills it, once the city list is in.
    VXUserDlg *filled(int startSwitch, const VXClient &user,
                      const QMap<QString, QString> &albums = { { "a1", "春季" }, { "a2", "秋季" }, { "a3", "冬季" } })
    {
        // The caller owns the form and gets null if the cities stay out, so it has to check before
        // using it.
        auto *dialog = new VXUserDlg(startSwitch, user, nullptr);
        // Attached right after the constructor, before the event loop runs again, so that
        // loadFinished cannot slip by. The lists below are handed over in the same stretch and are
        // in place when it comes.
        QSignalSpy cities(dialog->findChild<ChooseCityWidget *>(), &ChooseCityWidget::loadFinished);
        dialog->setAlbumMap(albums);
        dialog->setLibraryMap({ { "l1", "沙发库" }, { "l2", "床库" } });
        dialog->setUserGroups({ group("11", "经理", 255), group("12", "导购", 1), group("13", "设计", 0) });
        dialog->setBindUsers({ manager("500", "张经理"), manager("501", "王经理") });
        dialog->addBrands({ "北欧", "中式" });
        // The condition looks at what the spy has collected, so it also holds if the signal came
        // earlier. QVERIFY cannot stand here, as it returns without a value; the null makes the
        // caller's QVERIFY fail instead.
        if (!QTest::qWaitFor([&cities] { return !cities.isEmpty(); }, 10000)) {
            delete dialog;
            return nullptr; // the city list did not arrive
        }
        return dialog;
    }

    // Answers the next modal box other than the form itself, which is
    // modal in the same window.
    static void boxOver(DialogAnswerer &answers, QWidget *form, const DialogAnswerer::Answer &answer)
    {
        // When the widget found is the form, the function arms itself again and waits for the next
        // one. answers is captured by reference and must outlive the wait; answer is copied,
        // because the caller's temporary is gone by then.
        answers.answerNext([&answers, form, answer](QWidget *w) {
            if (w == form)
                return boxOver(answers, form, answer);
            answer(w);
        });
    }

    static QListWidget *list(VXUserDlg &dialog, const char *name)
    {
        return dialog.findChild<QListWidget *>(QLatin1String(name));
    }

    // One service for the whole class: initTestCase() hands its url to the network object once, so
    // it has to live as long as the cases run.
    FakeMakerService m_service;
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included below under this file's
// own name; renaming the file means changing that line too.
VOMIX_TEST_MAIN(TestVXUserDlg)
#include "tst_vxuserdlg.moc"
