/*
 * Runs the user group form against a local FakeMakerService that hands out the modules and
 * permissions to tick. The form asks for them inside exec(), so a case plants its steps
 * beforehand, with a zero timer or a DialogAnswerer, and they run in the form's own event loop.
 * Those steps note what they see in local variables and close the form; the checks follow once
 * exec() has returned. Replies are held where the moment of their arrival matters, and init() sets
 * the plain reply anew for each case.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "titlebar.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxusergroupdlg.h"
#include "warndlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Serves both as the server url of the "user" network object and as the front of the paths the
// replies are registered under, so the two cannot drift apart.
const QString kBase = QStringLiteral("/DO_DO_Dazi/1.0.1/user/");

// Joins raw bytes without escaping, so data must already be JSON. The status is "1" even for the
// refusal, which differs in msg and data: 无权限 with null gives
// {"status":"1","msg":"无权限","data":null}.
QByteArray envelope(const QByteArray &msg, const QByteArray &data)
{
    return "{\"status\":\"1\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// The id of 编辑产品 is a number, the others are strings. The cases look for "2" as text, so the form
// has to take both kinds.
const QByteArray kChoices = "{\"module\":[{\"id\":\"1\",\"name\":\"产品\"},{\"id\":\"8\",\"name\":\"下单\"}],"
                            "\"permission\":[{\"id\":2,\"name\":\"编辑产品\"},{\"id\":\"3\",\"name\":\"看价格\"}]}";

// Reads the id from Qt::UserRole, where the form keeps it, and not the visible name. Ids come in
// row order.
QStringList checkedIds(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            out << list->item(row)->data(Qt::UserRole).toString();
    }
    return out;
}

} // namespace

// The group form: its lists come from the service on every run, and the
// name must not be another group's.
class TestVXUserGroupDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Fendal::VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("gd1"));
        VNetwork::getInstance(QStringLiteral("user"))->setServerUrl(m_service.url(kBase));
    }

    // QTest calls this before each case and each data row. Clearing the replies drops a held one
    // left by an earlier case, and clearing the requests lets a case count its own from 0.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.onPath(kBase + "getModuleAndPermission", FakeMakerService::json(envelope("yes", kChoices)));
    }

    void listsLoadOnEveryRun()
    {
        VXUserGroup group;
        group.m_id = QStringLiteral("12");
        group.m_name = QStringLiteral("导购");
        group.m_role = 1;
        // 99 is not among the modules the service offers, so there is no row for it, and the saved
        // group is left with 8 alone.
        group.m_allowedModuleIds = QStringList{ "8", "99" };
        group.m_permissionIds = QStringList{ "2" };
        VXUserGroupDlg dialog({ "全部分组", "经理", "导购" }, group, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("用户组"));
        auto *modules = dialog.findChild<QListWidget *>(QStringLiteral("listWidget_module"));
        auto *permissions = dialog.findChild<QListWidget *>(QStringLiteral("listWidget_permission"));
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_name"));
        // one dialog run twice: answered from its own event loop
        bool filled = false;
        // A zero timer fires once exec() runs its event loop, so the lambda finds the form open.
        // With the dialog as context it is dropped if the form goes away first.
        QTimer::singleShot(0, &dialog, [&] {
            filled = QTest::qWaitFor([&] { return modules->count() == 2; }, 10000);
            QDialog *d = &dialog;
            d->reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(filled);
        QCOMPARE(modules->item(1)->text(), QStringLiteral("下单"));
        QCOMPARE(checkedIds(modules), QStringList{ "8" });
        QCOMPARE(checkedIds(permissions), QStringList{ "2" });
        QCOMPARE(name->text(), QStringLiteral("导购"));
        QVERIFY(!name->isEnabled());

        // the second run asks again, and the saved group keeps its id and role
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", kChoices));
        held.held = true;
        m_service.onPath(kBase + "getModuleAndPermission", held);
        QTimer::singleShot(0, &dialog, [&] {
            // The reply must be handled before the tick is set: a refill coming later would undo
            // it. With the tick on id 3 the permissions go from 2 to 2 and 3.
            filled = m_service.waitForHeld(1)
                     && m_service.releaseAndWaitHandled(QStringLiteral("getModuleAndPermission"),
                                                        VNetwork::getInstance(QStringLiteral("user")));
            permissions->item(1)->setCheckState(Qt::Checked);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_save")), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(filled);
        // One request for each exec(); a form that kept its lists from the first run would stop at
        // 1.
        QCOMPARE(m_service.requestCount(), 2);
        const VXUserGroup saved = dialog.group();
        QCOMPARE(saved.m_id, QStringLiteral("12"));
        QCOMPARE(saved.m_role, 1);
        QCOMPARE(saved.m_name, QStringLiteral("导购"));
        QCOMPARE(saved.m_allowedModuleIds, QStringList{ "8" });
        QCOMPARE(saved.m_permissionIds, (QStringList{ "2", "3" }));
    }

    // The saved group carries what is ticked in the lists: saved before
    // they are in, it would lose every module and permission it had.
    void nothingIsSavedBeforeTheListsAreIn()
    {
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", kChoices));
        held.held = true;
        m_service.onPath(kBase + "getModuleAndPermission", held);
        VXUserGroup group;
        group.m_id = QStringLiteral("12");
        group.m_name = QStringLiteral("导购");
        group.m_allowedModuleIds = QStringList{ "8" };
        group.m_permissionIds = QStringList{ "2", "3" };
        VXUserGroupDlg dialog({ "全部分组", "导购" }, group, nullptr);
        auto *save = dialog.findChild<QPushButton *>(QStringLiteral("btn_save"));
        bool offWhileLoading = false;
        bool openAfterPress = false;
        bool released = false;
        QTimer::singleShot(0, &dialog, [&] {
            // Without a request there is nothing to release, so the form is closed to let exec()
            // return. The case then fails on the result instead of hanging.
            if (!m_service.waitForHeld(1))
                return dialog.reject();
            offWhileLoading = !save->isEnabled();
            // A press on the disabled button must leave the form open. Had it saved, the ticks
            // would have been read from empty lists, and module 8 with permissions 2 and 3 would
            // be gone.
            QTest::mouseClick(save, Qt::LeftButton);
            openAfterPress = dialog.isVisible();
            released = m_service.releaseAndWaitHandled(QStringLiteral("getModuleAndPermission"),
                                                       VNetwork::getInstance(QStringLiteral("user")));
            // The same press after the lists are in closes the form with Accepted, so what held
            // back the first one was the loading.
            QTest::mouseClick(save, Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(offWhileLoading);
        QVERIFY(openAfterPress);
        QVERIFY(released);
        QCOMPARE(dialog.group().m_allowedModuleIds, QStringList{ "8" });
        QCOMPARE(dialog.group().m_permissionIds, (QStringList{ "2", "3" }));
    }

    void nameCheck_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // The form is given 经理, 导购 and sales as names in use. 导购 is among them too, so the user's
        // unchanged name passes because it is the group's own; Sales passes because case counts;
        // an empty name is not refused either.
        QTest::newRow("another group's name") << "导购" << "经理" << true;
        QTest::newRow("own name unchanged") << "导购" << "导购" << false;
        QTest::newRow("differs in case") << "" << "Sales" << false;
        QTest::newRow("new name") << "" << "售后" << false;
        QTest::newRow("empty name") << "" << "" << false;
    }

    void nameCheck()
    {
        QFETCH(QString, own);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        VXUserGroup group;
        group.m_name = own;
        group.m_editable = true;
        VXUserGroupDlg dialog({ "全部分组", "经理", "导购", "sales" }, group, nullptr);
        DialogAnswerer answers;
        QString warning;
        // The first modal widget to turn up is the form itself, so this answer runs inside its
        // exec(). The box of a refusal is left to a second answerer in there.
        answers.answerNext([&](QWidget *) {
            // Save is off until the lists are in, so a press before that would test nothing.
            QTest::qWaitFor([&] { return dialog.findChild<QListWidget *>(QStringLiteral("listWidget_module"))->count() == 2; },
                            10000);
            dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->setText(typed);
            auto *save = dialog.findChild<QPushButton *>(QStringLiteral("btn_save"));
            DialogAnswerer box;
            box.acceptNext();
            QTest::mouseClick(save, Qt::LeftButton);
            // At 0 a box came up and was answered; the form is still open then and must be closed
            // for exec() to return. At 1 no box came, and the save has closed the form with
            // Accepted.
            if (box.pending() == 0) {
                warning = box.lastSeen().title + QLatin1Char('|') + box.lastSeen().texts.join(QLatin1Char(' '));
                QDialog *d = &dialog;
                d->reject();
            }
        });
        const int result = dialog.exec();
        QCOMPARE(result, int(refused ? QDialog::Rejected : QDialog::Accepted));
        if (refused)
            QVERIFY2(warning.startsWith(QStringLiteral("用户组|")) && warning.contains(QStringLiteral("用户名已经存在")),
                     qPrintable(warning));
    }

    // A taken name is said in the program's own box over the form, in the
    // window the form lies in; then the keys are in the name, to change it.
    void aTakenNameIsSaidOverTheFormAndTheKeysGoToIt()
    {
        QWidget host;
        host.resize(1280, 720);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        VXUserGroup group;
        group.m_name = QStringLiteral("导购");
        group.m_editable = true;
        // Declared after the host and so destroyed before it. In the other order the host would
        // delete a child that lives on the stack.
        VXUserGroupDlg dialog({ "全部分组", "经理", "导购" }, group, &host);
        QString kind;
        QString caption;
        QString said;
        bool overTheForm = false;
        bool keysInName = false;
        QString nameAfter;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *) {
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_name"));
            // If the lists never come, the steps are skipped and the form is closed; the variables
            // keep their starting values and the checks below fail.
            if (QTest::qWaitFor([&] { return dialog.findChild<QListWidget *>(QStringLiteral("listWidget_module"))->count() == 2; },
                                10000)) {
                name->setText(QStringLiteral("经理"));
                DialogAnswerer box;
                // The form is modal as well, so boxOver() passes it by and waits for the warning.
                boxOver(box, &dialog, [&](QWidget *w) {
                    kind = QString::fromLatin1(w->metaObject()->className());
                    overTheForm = !w->isWindow() && w->parentWidget() == &host && host.rect().contains(w->geometry())
                                  && w->geometry().intersects(dialog.geometry());
                    if (auto *bar = w->findChild<TitleBar *>())
                        caption = bar->title();
                    if (auto *content = w->findChild<QLabel *>(QStringLiteral("lbContent")))
                        said = content->text();
                    if (auto *d = qobject_cast<QDialog *>(w))
                        d->done(QDialog::Accepted);
                });
                QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_save")), Qt::LeftButton);
                keysInName = QTest::qWaitFor([name] { return QApplication::focusWidget() == name; }, 5000);
                // Typed into whatever has the focus: 经理 becomes 经理Q if that is the name field with
                // the cursor at the end and nothing selected.
                if (QWidget *keys = QApplication::focusWidget())
                    QTest::keyClicks(keys, QStringLiteral("Q"));
                nameAfter = name->text();
            }
            QDialog *d = &dialog;
            d->reject();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(kind, QStringLiteral("WarnDlg"));
        QVERIFY(overTheForm);
        QVERIFY2(caption.contains(QStringLiteral("用户组")), qPrintable(caption));
        QCOMPARE(said, QStringLiteral("用户名已经存在"));
        QVERIFY(keysInName);
        QCOMPARE(nameAfter, QStringLiteral("经理Q"));
    }

    void refusedListShowsTheReason()
    {
        // Held until the answerer is armed, as the box comes up while the reply is being handled
        // and would otherwise stand there with nobody to close it.
        FakeMakerService::Reply refused = FakeMakerService::json(envelope("无权限", "null"));
        refused.held = true;
        m_service.onPath(kBase + "getModuleAndPermission", refused);
        VXUserGroupDlg dialog({}, VXUserGroup(), nullptr);
        QString seen;
        bool saveOff = false;
        QTimer::singleShot(0, &dialog, [&] {
            // the refusal's box comes over the dialog, inside the answer
            DialogAnswerer box;
            acceptBox(box, &seen);
            if (m_service.waitForHeld(1))
                m_service.releaseAndWaitHandled(QStringLiteral("getModuleAndPermission"),
                                                VNetwork::getInstance(QStringLiteral("user")));
            // with no lists there is nothing to save
            saveOff = !dialog.findChild<QPushButton *>(QStringLiteral("btn_save"))->isEnabled();
            dialog.reject();
        });
        dialog.exec();
        QVERIFY2(seen.startsWith(QStringLiteral("用户组|")) && seen.contains(QStringLiteral("无权限")), qPrintable(seen));
        QVERIFY(saveOff);
        QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("listWidget_module"))->count(), 0);
        QVERIFY(dialog.group().m_allowedModuleIds.isEmpty());
    }

private:
    // Answers the next modal box other than the form itself, which is
    // modal in the same window.
    static void boxOver(DialogAnswerer &answers, QWidget *form, const DialogAnswerer::Answer &answer)
    {
        // Arms itself again as long as the widget found is the form. answers is held by reference
        // and has to outlive the wait, while answer is copied because the caller's lambda may be
        // gone.
        answers.answerNext([&answers, form, answer](QWidget *w) {
            if (w == form)
                return boxOver(answers, form, answer);
            answer(w);
        });
    }

    // Accepts the next message box, the program's own over the form, and
    // keeps "title|text"; the dialog under it, modal too, is left alone.
    static void acceptBox(DialogAnswerer &answers, QString *seen)
    {
        // Goes by the type: anything that is not a WarnDlg, such as the form below it, is passed
        // over and the answerer armed again. A box with another caption is still accepted, so the
        // case does not hang, but leaves a text that the check for 用户组| turns down.
        answers.answerNext([&answers, seen](QWidget *w) {
            auto *box = qobject_cast<WarnDlg *>(w);
            if (!box)
                return acceptBox(answers, seen);
            *seen = box->findChild<TitleBar *>()->title().contains(QStringLiteral("用户组"))
                    ? QStringLiteral("用户组|") + box->findChild<QLabel *>(QStringLiteral("lbContent"))->text()
                    : QStringLiteral("(another caption)");
            box->accept();
        });
    }

    // Shared by the cases, since its url is handed over once in initTestCase().
    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestVXUserGroupDlg)
#include "tst_vxusergroupdlg.moc"
