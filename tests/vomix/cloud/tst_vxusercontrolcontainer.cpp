/*
 * Drives one real user management page per test against a fake HTTP service in the same process
 * and checks both what the widgets show and what requests arrive. The fake service lives as long
 * as the test object; before each test function or data row its replies and requests are cleared
 * and a default set of lists is registered, which a test then overrides for the route it is about.
 * Because the page's dialogs, menus and message boxes run while the triggering click is still
 * being handled, a test first queues a callback that will operate the expected popup and then
 * performs the click. Replies can be held back, so that the state between request and answer can
 * be checked, and released later. Network objects, settings and account data are shared by name or
 * singleton across tests, so whatever a test changes there must be restored or be reset before the
 * next one.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "button.h"
#include "choosecitywidget.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "popupanswerer.h"
#include "publicfunc.h"
#include "screenchecks.h"
#include "testlog.h"
#include "tiplabel.h"
#include "titlebar.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxusercontrolcontainer.h"
#include "vxuserdlg.h"
#include "vxusergroupdlg.h"
#include "vxusergroupmodel.h"
#include "vxusermodel.h"
#include "warndlg.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTextDocument>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;

// Lets a canned reply be a column type in a data-driven test, as aFailedUserLoadSaysSo_data needs.
// The macro has to stand outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

namespace {

// Both the address given to the "user" network object and the prefix that recorded request paths
// are compared with, so the two stay in step when it changes.
const QString kBase = QStringLiteral("/DO_DO_Dazi/1.0.1/user/");

// The status is "1" even for refusals; the outcome is told by msg, where "yes" means done and
// other text is the reason shown to the user. Neither argument is escaped: msg must not contain a
// quote and data must already be valid JSON. For example, envelope("yes", "null") gives
// {"status":"1","msg":"yes","data":null}.
QByteArray envelope(const QByteArray &msg, const QByteArray &data)
{
    return "{\"status\":\"1\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// The page puts its own 全部分组 entry before these two, so the group list has three rows: 0 is all
// groups, 1 is 经理 and 2 is 导购. The editable flag differs between the two so that their context
// menus can be told apart.
const QByteArray kGroups = "[{\"id\":\"11\",\"group_name\":\"经理\",\"editable\":\"0\",\"role\":255},"
                           "{\"id\":\"12\",\"group_name\":\"导购\",\"editable\":\"1\",\"role\":1}]";

// The three users are spread so that each filter gives a different result: brand 北欧 keeps 501 and
// 503, group 12 keeps 502 and 503, and both together keep 503. User 501 carries a password in
// clear so that a test can look for it in the log.
const QByteArray kUsers =
    "[{\"id\":\"501\",\"username\":\"王经理\",\"telephone\":\"13800000001\",\"password\":\"pw-one\",\"is_start\":\"1\","
    "\"brand\":\"北欧\",\"group_id\":\"11\",\"group_name\":\"经理\",\"role\":255,\"libs\":[{\"id\":\"l1\",\"name\":\"沙发库\"}]},"
    "{\"id\":\"502\",\"username\":\"李导购\",\"telephone\":\"13800000002\",\"is_start\":\"1\",\"brand\":\"中式\","
    "\"bind_user_id\":\"501\",\"group_id\":\"12\",\"group_name\":\"导购\",\"role\":1},"
    "{\"id\":\"503\",\"username\":\"赵导购\",\"telephone\":\"13800000003\",\"is_start\":\"0\",\"brand\":\"北欧\","
    "\"group_id\":\"12\",\"group_name\":\"导购\",\"role\":1}]";

// 李导购 holds the sample's album by an id of another numbering than the
// album list's, as the sample's users do
const QByteArray kUsersWithAlbum =
    "[{\"id\":\"501\",\"username\":\"王经理\",\"telephone\":\"13800000001\",\"password\":\"pw-one\",\"is_start\":\"1\","
    "\"brand\":\"北欧\",\"group_id\":\"11\",\"group_name\":\"经理\",\"role\":255},"
    "{\"id\":\"502\",\"username\":\"李导购\",\"telephone\":\"13800000002\",\"is_start\":\"1\",\"brand\":\"中式\","
    "\"group_id\":\"12\",\"group_name\":\"导购\",\"role\":1,\"albums\":[{\"id\":\"1\",\"name\":\"新品画册\"}]}]";

// Reads the text of the first column in row order, so comparing the result checks the filter, the
// sorting and the names at once. A model with no rows gives an empty list.
QStringList shownNames(const QAbstractItemModel *model)
{
    // The model passed in is usually the one the view shows, so rows a filter hides are missing
    // here, unlike in page.userModel(), which the tests use to count the loaded users.
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

} // namespace

// The user management page against the fake user service: loads, filters,
// the user and group dialogs it opens and what they send.
class TestVXUserControlContainer : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests and sets what stays the same for all of them: log, session,
    // brands, service addresses and the logged-in account. Things that tests vary are set in
    // init() instead.
    void initTestCase()
    {
        // Static, so that the character pointer handed to the log system still points to live
        // bytes after this function returns.
        static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
        Fendal::VXLog::InitLogSystem(program.constData());
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("uc1"));
        // The same two brands that the sample users carry; the brand box is expected to list them
        // in this order after 全部品牌.
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("北欧,中式"));
        // Network objects are fetched by name and shared with the page, so an address set here is
        // the one the page's own requests go to. A test that points one elsewhere has to set it
        // back.
        VNetwork::getInstance(QStringLiteral("user"))->setServerUrl(m_service.url(kBase));
        VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
        VNetwork::getInstance(QStringLiteral("album"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
        // The factory id is expected again in the body of an added user. The account id is that of
        // 王经理 in the sample, which is what makes the logged-in user selectable as the manager of a
        // new user.
        AccountStatus::instance()->m_factoryId = QStringLiteral("f-9");
        AccountStatus::instance()->m_id = QStringLiteral("501");
    }

    // Runs before each test function and each data row. Replies are cleared first and the defaults
    // registered after; a test that calls answer() for the same route later relies on that later
    // reply being the one served.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        // Needed by the user dialog, which fills its city chooser from it;
        // managerBindsNewUsersToThemself waits for that list before it reads the chosen manager.
        m_service.onCommand(QStringLiteral("load_all_city"),
                            FakeMakerService::json(R"({"provinces":[{"id":"1","name":"浙江"}],"citys":{"1":["杭州"]}})"));
        // Both covers, and the library below, are expected as ticked in the body of a newly added
        // user, so changing these lists means changing addUserThroughTheDialog as well.
        m_service.onCommand(QStringLiteral("load_album_cover"),
                            FakeMakerService::json("[{\"id\":\"a1\",\"name\":\"春季\"},{\"id\":\"a2\",\"name\":\"秋季\"}]"));
        m_service.onCommand(QStringLiteral("load_library"), FakeMakerService::json("[{\"id\":\"l1\",\"name\":\"沙发库\"}]"));
        answer(QStringLiteral("getUserGroup"), FakeMakerService::json(envelope("yes", kGroups)));
        answer(QStringLiteral("getUser"), FakeMakerService::json(envelope("yes", kUsers)));
        // These are singletons, and managerBindsNewUsersToThemself changes the edition flag and
        // the own group's role. Without the reset its last data row would leak into the tests that
        // follow.
        EditionConfig::instance()->m_userBindingEdition = false;
        AccountStatus::instance()->m_userType = 0;
        AccountStatus::instance()->m_userGroup = VXUserGroup();
    }

    // Loads the page twice and checks the group list, the user table, the brand box and the header
    // that result from the default replies.
    void reloadFillsGroupsUsersAndBrands()
    {
        VXUserControlContainer page;
        page.show();
        auto *groups = page.findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        auto *brand = page.findChild<QComboBox *>(QStringLiteral("comboBox_brand"));
        QVERIFY(page.findChild<QPushButton *>(QStringLiteral("btn_addGroup"))->isHidden());
        // The second round shows that a reload replaces the rows and does not append to them: the
        // lists must read the same after two loads as after one.
        for (int round = 1; round <= 2; ++round) {
            page.reload();
            QTRY_COMPARE(shownNames(groups->model()), (QStringList{ "全部分组", "经理", "导购" }));
            QTRY_COMPARE(shownNames(table->model()), (QStringList{ "王经理", "李导购", "赵导购" }));
            // Requests are counted from the start of the test, so the total must equal the round:
            // one after the first reload and two after the second. A reload that asked twice would
            // give 2 in round one.
            int groupLoads = 0;
            for (const FakeMakerService::Request &request : m_service.requests())
                groupLoads += request.path == kBase + "getUserGroup" ? 1 : 0;
            QCOMPARE(groupLoads, round);
        }
        // Read after both reloads, so brands added a second time would show up here as duplicates.
        QStringList brands;
        for (int i = 0; i < brand->count(); ++i)
            brands << brand->itemText(i);
        QCOMPARE(brands, (QStringList{ "全部品牌", "北欧", "中式" }));
        // the all-groups entry is chosen: no new user there
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_group_name"))->text(), QStringLiteral("全部分组"));
        // The counterpart is in brandGroupAndSearchNarrowTheTable, where choosing 导购 makes the
        // button appear. Tests that press it therefore load the page with Guides.
        QVERIFY(page.findChild<QPushButton *>(QStringLiteral("btn_addUser"))->isHidden());
        QCOMPARE(table->model()->columnCount(), 11);
        // the account numbers are read whole
        QTRY_VERIFY(table->columnWidth(VXUserModel::AccountColumn)
                    > table->fontMetrics().horizontalAdvance(QStringLiteral("13800000001")));
    }

    // On a wide window the user table reaches across the page, the text
    // columns taking the room; no column is narrower than on a small one,
    // and a narrower window takes the room back.
    void tableTakesTheRoomItHas()
    {
        // The page sits in a layout without margins, so resizing the host resizes the page by the
        // same amount. Widths are taken small, then wide, then small again and compared column by
        // column.
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        row->setContentsMargins(0, 0, 0, 0);
        auto *page = new VXUserControlContainer;
        row->addWidget(page);
        host.resize(1160, 650);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        page->reload();
        auto *table = page->findChild<QTableView *>(QStringLiteral("tableView_user"));
        QTRY_COMPARE(shownNames(table->model()), (QStringList{ "王经理", "李导购", "赵导购" }));
        const int columns = table->model()->columnCount();
        // Measures afresh at each call; the results kept in small and wide are copies that later
        // resizes do not touch.
        const auto widths = [table, columns] {
            QVector<int> out;
            for (int c = 0; c < columns; ++c)
                out << table->columnWidth(c);
            return out;
        };
        // Waits until the columns have been fitted to the loaded text. Widths recorded before that
        // would be a wrong base for the comparisons below.
        QTRY_VERIFY(table->columnWidth(VXUserModel::AccountColumn)
                    > table->fontMetrics().horizontalAdvance(QStringLiteral("13800000001")));
        const QVector<int> small = widths();
        // The column number is the failure message, since the widths alone would not tell which
        // column was too narrow.
        for (int c = 0; c < columns; ++c)
            QVERIFY2(small.at(c) >= table->horizontalHeader()->defaultSectionSize(), qPrintable(QString::number(c)));

        host.resize(1800, 1000);
        // Equal lengths mean that the columns fill the view exactly: a shorter header would leave
        // an empty strip at the right and a longer one would need sideways scrolling.
        QTRY_COMPARE(table->horizontalHeader()->length(), table->viewport()->width());
        const QVector<int> wide = widths();
        for (int c = 0; c < columns; ++c)
            QVERIFY2(wide.at(c) >= small.at(c), qPrintable(QStringLiteral("column %1: %2 wide, %3 before")
                                                               .arg(c).arg(wide.at(c)).arg(small.at(c))));
        // The loop above is satisfied by columns that merely keep their width, so these two lines
        // name the text columns that must really have grown.
        QVERIFY(wide.at(VXUserModel::NameColumn) > small.at(VXUserModel::NameColumn));
        QVERIFY(wide.at(VXUserModel::GroupColumn) > small.at(VXUserModel::GroupColumn));

        // Going back to the first size has to give exactly the first widths. This catches columns
        // that grow with the window but keep the gained width when it shrinks.
        host.resize(1160, 650);
        QTRY_COMPARE(widths(), small);
    }

    // The user and group dialogs lie over the window the page is in.
    void dialogsHaveThePagesWindowAsParent()
    {
        // The page is a child of a plain window and smaller than it, so a dialog parented to the
        // page can be told from one parented to the window.
        QWidget window;
        window.resize(1300, 700);
        auto *page = new VXUserControlContainer(&window);
        page->resize(1200, 600);
        window.show();
        page->reload();
        auto *groups = page->findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page->findChild<QTableView *>(QStringLiteral("tableView_user"));
        QTRY_COMPARE(groups->model()->rowCount(), 3);
        QTRY_COMPARE(table->model()->rowCount(), 3);
        // the group dialog's own load answers, so no failure notice takes the
        // answer meant for the dialog
        answer(QStringLiteral("getModuleAndPermission"), FakeMakerService::json(envelope("yes", "[]")));
        QStringList parents;
        DialogAnswerer answers;
        // Records the class of the dialog and whether its parent is the window, then rejects it so
        // that the code that opened it can go on. A group dialog opened as expected gives
        // "VXUserGroupDlg|window".
        const auto note = [&parents, &window](QWidget *dialog) {
            parents << QString::fromLatin1(dialog->metaObject()->className())
                            + (dialog->parentWidget() == &window ? "|window" : "|other");
            qobject_cast<QDialog *>(dialog)->reject();
        };
        // The callback is queued before the signal is emitted, because the dialog runs inside that
        // call and nothing after it would be reached while the dialog is open.
        answers.answerNext(note);
        PopupAnswerer popup(PopupAnswerer::choose(QStringLiteral("修改")));
        // The signal is emitted directly with the centre of row 2, the group 导购, in viewport
        // coordinates. The page opens its menu, the popup answerer picks 修改, and the group dialog
        // follows.
        emit groups->customContextMenuRequested(groups->visualRect(groups->model()->index(2, 0)).center());
        answers.answerNext(note);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, VXUserModel::EditColumn)).center());
        QTRY_COMPARE(answers.pending(), 0);
        // The order matters too: the group dialog was asked for first and the user dialog second.
        QCOMPARE(parents, (QStringList{ "VXUserGroupDlg|window", "VXUserDlg|window" }));
    }

    void dialogsWearTheCaptionBar_data()
    {
        // Crosses the two editors with the two ways of leaving them; the title is the caption each
        // editor must show as plain text.
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<QString>("title");
        QTest::newRow("用户 ×") << false << false << "用户";
        QTest::newRow("用户 Escape") << false << true << "用户";
        QTest::newRow("用户组 ×") << true << false << "用户组";
        QTest::newRow("用户组 Escape") << true << true << "用户组";
    }

    // The user and group editors lie inside the page's window under the
    // program's caption bar: their title shows whole and readable, the keys
    // are in the editor and not on its ×, and × or Escape leave it as 取消
    // does, sending nothing.
    void dialogsWearTheCaptionBar()
    {
        // Opens one editor, inspects its caption bar while it is open, leaves it by × or Escape,
        // and then checks that it ended as rejected and that no change was sent.
        QFETCH(bool, group);
        QFETCH(bool, byEscape);
        QFETCH(QString, title);
        QWidget window;
        window.resize(1280, 720);
        auto *page = new VXUserControlContainer(&window);
        page->resize(1200, 680);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        page->reload();
        auto *groups = page->findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page->findChild<QTableView *>(QStringLiteral("tableView_user"));
        QTRY_COMPARE(groups->model()->rowCount(), 3);
        QTRY_COMPARE(table->model()->rowCount(), 3);
        answer(QStringLiteral("getModuleAndPermission"),
               FakeMakerService::json(envelope("yes", "{\"module\":[{\"id\":\"1\",\"name\":\"产品\"}],"
                                                      "\"permission\":[{\"id\":\"7\",\"name\":\"下单\"}]}")));

        // Problems are collected and checked after the dialog has gone. A QVERIFY inside the
        // callback would return from the callback alone and leave the dialog open.
        QStringList faults;
        QString shownTitle;
        // Starts at a value that is neither Rejected (0) nor Accepted (1), so a dialog that never
        // reports its end fails the comparison below.
        int result = -1;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *dialog) {
            const auto fault = [&faults](const QString &what) { faults << what; };
            // A widget laid inside another is not a window of its own, so isWindow() must be false
            // here even though the class is a QDialog.
            if (dialog->isWindow() || dialog->parentWidget() != &window)
                fault(QStringLiteral("not laid inside the page's window"));
            // The geometry of a child is in its parent's coordinates, which is why it can be
            // compared with the window's rect without mapping.
            if (!window.rect().contains(dialog->geometry()))
                fault(QStringLiteral("reaches past its window"));
            connect(static_cast<QDialog *>(dialog), &QDialog::finished, &window, [&result](int r) { result = r; });
            auto *bar = dialog->findChild<TitleBar *>(QStringLiteral("title"));
            auto *caption = bar ? bar->findChild<QLabel *>(QStringLiteral("lblTitle")) : nullptr;
            auto *close = bar ? bar->findChild<QWidget *>(QStringLiteral("btnClose")) : nullptr;
            // Without these three widgets the checks below would dereference null, so the dialog
            // is closed at once and the fault is reported later.
            if (!bar || !caption || !close) {
                fault(QStringLiteral("no caption bar"));
                static_cast<QDialog *>(dialog)->reject();
                return;
            }
            // Allows for a thin frame: the bar may begin up to 2 pixels down and be up to 4 pixels
            // narrower than the dialog, so a dialog 400 wide needs a bar of at least 396.
            if (!bar->isVisible() || bar->geometry().top() > 2
                || bar->width() < dialog->width() - 4 || !close->isVisible())
                fault(QStringLiteral("the caption bar does not run across the top"));
            // The label may hold its title as rich text. Passing it through a document drops the
            // markup, so the comparison is with the words the user reads.
            QTextDocument text;
            text.setHtml(caption->text());
            shownTitle = text.toPlainText().trimmed();
            faults << VomixTest::ScreenChecks::cutTexts(bar) << VomixTest::ScreenChecks::cutAtTheBottom(caption)
                   << VomixTest::ScreenChecks::unreadableTexts(bar);
            // the keys are in its fields, never on the ×
            QTest::qWaitFor([dialog] { return VomixTest::ScreenChecks::focusOutside(dialog).isEmpty(); }, 5000);
            // The wait above gives the focus time to settle and its result is not used; if the
            // focus is still outside the fields, this line adds the description to the faults.
            faults << VomixTest::ScreenChecks::focusOutside(dialog);
            if (close->focusPolicy() != Qt::NoFocus || QApplication::focusWidget() == close)
                fault(QStringLiteral("the × takes the keys"));
            // The key goes to the widget that has the focus, as a real key press would, and to the
            // dialog itself when nothing has it.
            if (byEscape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(close, Qt::LeftButton);
            // Closes a dialog that ignored the key or the click, since the test could not continue
            // with it open. The code -2 also differs from Rejected, so the result check fails as
            // well.
            if (dialog->isVisible()) {
                fault(QStringLiteral("still open"));
                static_cast<QDialog *>(dialog)->done(-2);
            }
        });
        if (group) {
            PopupAnswerer popup(PopupAnswerer::choose(QStringLiteral("修改")));
            emit groups->customContextMenuRequested(groups->visualRect(groups->model()->index(2, 0)).center());
        } else {
            // Row 1 of the table is 李导购; its edit cell opens the user dialog through the same path
            // as a user's click.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(1, VXUserModel::EditColumn)).center());
        }
        QTRY_COMPARE(answers.pending(), 0);
        // Confirms that the editor which opened is the one this row is about, as the checks in the
        // callback apply to either class.
        QCOMPARE(answers.lastSeen().className, QString(group ? "VXUserGroupDlg" : "VXUserDlg"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(shownTitle, title);
        QCOMPARE(result, int(QDialog::Rejected));
        // left as a cancel: nothing changed at the service
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("user"))));
        // The round trip above comes first so that a request sent on closing has reached the
        // service before the list is searched.
        for (const FakeMakerService::Request &request : m_service.requests())
            QVERIFY2(!request.path.contains(QLatin1String("modify")) && !request.path.contains(QLatin1String("add")),
                     qPrintable(request.path));
    }

    void returnInTheNameSaves_data()
    {
        // The route is the request that saving must send, and it also picks the reply that the
        // test registers.
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("route");
        QTest::newRow("用户") << false << "modifyUser";
        QTest::newRow("用户组") << true << "modifyUserGroup";
    }

    // Laid inside its window, each editor still takes Return in a field as
    // its save, once its lists are in.
    void returnInTheNameSaves()
    {
        // Opens an editor, waits until it is filled, presses Return in the name field and expects
        // one save request and an accepted dialog.
        QFETCH(bool, group);
        QFETCH(QString, route);
        QWidget window;
        window.resize(1280, 720);
        auto *page = new VXUserControlContainer(&window);
        page->resize(1200, 680);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        page->reload();
        auto *groups = page->findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page->findChild<QTableView *>(QStringLiteral("tableView_user"));
        QTRY_COMPARE(groups->model()->rowCount(), 3);
        QTRY_COMPARE(table->model()->rowCount(), 3);
        answer(QStringLiteral("getModuleAndPermission"),
               FakeMakerService::json(envelope("yes", "{\"module\":[],\"permission\":[]}")));
        // Data is null because a change returns no record; msg "yes" alone marks it as taken.
        answer(route, FakeMakerService::json(envelope("yes", "null")));

        int result = -1;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *dialog = static_cast<QDialog *>(w);
            connect(dialog, &QDialog::finished, &window, [&result](int r) { result = r; });
            QLineEdit *name = nullptr;
            // The two editors show in different ways that they are ready: the group editor enables
            // its save button, the user editor fills in the account. Return pressed earlier would
            // meet a form that cannot be saved yet.
            if (group) {
                name = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"));
                auto *save = dialog->findChild<QPushButton *>(QStringLiteral("btn_save"));
                QTest::qWaitFor([save] { return save->isEnabled(); }, 30000);
            } else {
                auto *account = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_account"));
                QTest::qWaitFor([account] { return !account->text().isEmpty(); }, 30000);
                // The sample gives 李导购 no password, so one is entered before the form is saved.
                dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_password"))->setText(QStringLiteral("pw-two"));
                name = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_username"));
            }
            // Focus is placed first so that Return arrives in a field of the form and not on a
            // button, which would save for another reason.
            name->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(name, Qt::Key_Return);
            // The dialog closes once the save is answered. The forced end below covers the case
            // where it does not, and its code -2 then fails the check for Accepted.
            QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 30000);
            if (dialog->isVisible())
                dialog->done(-2);
        });
        if (group) {
            PopupAnswerer popup(PopupAnswerer::choose(QStringLiteral("修改")));
            emit groups->customContextMenuRequested(groups->visualRect(groups->model()->index(2, 0)).center());
        } else {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(1, VXUserModel::EditColumn)).center());
        }
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(result, int(QDialog::Accepted));
        // Exactly one request is expected: Return handled both by the field and by a default
        // button would show up here as two.
        QTRY_COMPARE(m_service.requestCount([route](const FakeMakerService::Request &request) {
                         return request.path == kBase + route;
                     }),
                     1);
    }

    // Applies the brand, group and search filters one after another to the same page and follows
    // the visible rows, so that their combination is tested and not just each by itself.
    void brandGroupAndSearchNarrowTheTable()
    {
        VXUserControlContainer page;
        page.show();
        page.reload();
        auto *groups = page.findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        QTRY_COMPARE(table->model()->rowCount(), 3);
        QTRY_COMPARE(groups->model()->rowCount(), 3);
        // 北欧 leaves 王经理 and 赵导购. The group 导购, clicked next, holds 李导购 and 赵导购, so the two filters
        // together leave 赵导购.
        page.findChild<QComboBox *>(QStringLiteral("comboBox_brand"))->setCurrentText(QStringLiteral("北欧"));
        QCOMPARE(shownNames(table->model()), (QStringList{ "王经理", "赵导购" }));
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualRect(groups->model()->index(2, 0)).center());
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_group_name"))->text(), QStringLiteral("导购"));
        QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("btn_addUser"))->isHidden());
        QCOMPARE(shownNames(table->model()), QStringList{ "赵导购" });
        // typed as an input method hands it over
        page.findChild<QLineEdit *>(QStringLiteral("lineEdit_search"))->insert(QStringLiteral("沙发"));
        // The remaining user has no match for the search text, so the table is empty. An empty
        // result is a valid state and must not bring back the unfiltered rows.
        QCOMPARE(shownNames(table->model()), QStringList());
        page.findChild<QLineEdit *>(QStringLiteral("lineEdit_search"))->clear();
        // Index 0 is 全部品牌, which lifts the brand filter while the group stays chosen: two rows
        // return, not three.
        page.findChild<QComboBox *>(QStringLiteral("comboBox_brand"))->setCurrentIndex(0);
        QCOMPARE(shownNames(table->model()), (QStringList{ "李导购", "赵导购" }));
        // Part of a number is enough to match: 0002 is found in 13800000002 and not in
        // 13800000003, the other user of the chosen group.
        QTest::keyClicks(page.findChild<QLineEdit *>(QStringLiteral("lineEdit_search")), QStringLiteral("0002"));
        QCOMPARE(shownNames(table->model()), QStringList{ "李导购" });
    }

    // Adds a user in two attempts from one dialog: the service first refuses, the dialog stays
    // open, and the second attempt is taken. Afterwards the request body, the new row and the log
    // are checked.
    void addUserThroughTheDialog()
    {
        // The refusal is held back so that a second press can be made while the first request is
        // still unanswered.
        FakeMakerService::Reply held = FakeMakerService::json(envelope("账号已存在", "null"));
        held.held = true;
        answer(QStringLiteral("addUser"), held);
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 3, Guides));
        // Covers and libraries arrive separately from the users. The dialog offers them for the
        // new user, and the body checked below expects them, so both must be in before it opens.
        QTRY_VERIFY(!PublicFunc::albumCovers().isEmpty());
        QTRY_VERIFY(!PublicFunc::libraries().isEmpty());
        QCOMPARE(page.userModel()->rowCount(), 3);

        // Stays at -1 when the callback leaves early, which no real count can be.
        int addsWhileHeld = -1;
        QString refusal;
        bool closed = false;
        DialogAnswerer answers;
        // Runs while the dialog is open, inside the click on btn_addUser further down. The results
        // are passed out through the captured variables because checks in here cannot end the test
        // function.
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXUserDlg *>(w);
            QVERIFY(dialog);
            // a confirm with the group still empty would stop in a message box
            // that nothing answers: on a slow machine the wait is long, and
            // a group that never comes closes the dialog and fails below
            if (!QTest::qWaitFor([&] { return !dialog->findChild<QComboBox *>("comboBox_userGroup")->currentText().isEmpty(); },
                                 30000)) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit *>("lineEdit_account")->setText(QStringLiteral("13900000009"));
            dialog->findChild<QLineEdit *>("lineEdit_password")->setText(QStringLiteral("very-secret-77"));
            dialog->findChild<QLineEdit *>("lineEdit_username")->setText(QStringLiteral("孙导购"));
            auto *yes = dialog->findChild<QPushButton *>("btn_yes");
            QTest::mouseClick(yes, Qt::LeftButton);
            // Waits until the request is really at the service; the second press below would
            // otherwise be made before anything was on its way.
            if (!m_service.waitForHeld(1, 30000)) {
                dialog->reject();
                return;
            }
            // Pressed again with the answer outstanding. The service must still hold one request,
            // not two.
            QTest::mouseClick(yes, Qt::LeftButton);
            addsWhileHeld = m_service.heldCount();
            // the refusal shows in the dialog, which stays open
            DialogAnswerer box;
            QStringList shown;
            acceptBoxes(box, &shown);
            // Returns after the refusal has been handled on the page's side, so the boxes it
            // caused are already in the list when it is read.
            m_service.releaseAndWaitHandled(QStringLiteral("addUser"), VNetwork::getInstance(QStringLiteral("user")));
            refusal = shown.join(QLatin1Char('\n'));
            // The success is registered after the refusal has been delivered, so the first request
            // is refused and the second is taken.
            answer(QStringLiteral("addUser"),
                   FakeMakerService::json(envelope("yes", "{\"user_id\":\"9600\",\"client_id\":\"600\"}")));
            // The button comes back once the refusal is handled, and a press before that would be
            // lost.
            QTest::qWaitFor([yes] { return yes->isEnabled(); }, 30000);
            QTest::mouseClick(yes, Qt::LeftButton);
            closed = QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 30000);
        });
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btn_addUser")), Qt::LeftButton);
        // Can be checked straight after the click, because the click returns only when the dialog
        // has ended.
        QVERIFY(closed);
        QCOMPARE(addsWhileHeld, 1);
        QVERIFY2(refusal.startsWith(QStringLiteral("错误|")) && refusal.contains(QStringLiteral("账号已存在")),
                 qPrintable(refusal));
        QCOMPARE(page.userModel()->rowCount(), 4);

        QList<FakeMakerService::Request> adds;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (request.path == kBase + "addUser")
                adds << request;
        }
        // One refused and one accepted attempt; the press made while the answer was held adds
        // none.
        QCOMPARE(adds.size(), 2);
        // The last attempt is examined. Its fields come from three places: the account data
        // (factory_id), the group chosen on the page (12, 导购) and what was typed into the form.
        const QJsonObject body = QJsonDocument::fromJson(adds.last().body).object();
        QCOMPARE(body.value("factory_id").toString(), QStringLiteral("f-9"));
        QCOMPARE(body.value("telephone").toString(), QStringLiteral("13900000009"));
        QCOMPARE(body.value("group_id").toString(), QStringLiteral("12"));
        QCOMPARE(body.value("group_name").toString(), QStringLiteral("导购"));
        QCOMPARE(body.value("bind_user_id").toString(), QString()); // "无"
        QCOMPARE(body.value("is_start").toString(), QStringLiteral("1"));
        // Array comparison is by order as well, so the covers must be sent in the order in which
        // the service listed them.
        QCOMPARE(body.value("albums").toArray(), QJsonArray({ QJsonObject{ { "id", "a1" }, { "name", "春季" } },
                                                              QJsonObject{ { "id", "a2" }, { "name", "秋季" } } }));
        QCOMPARE(body.value("libs").toArray(), QJsonArray({ QJsonObject{ { "id", "l1" }, { "name", "沙发库" } } }));
        // The first three rows are the sample's, so the new user is at index 3. Its id is the
        // user_id of the answer, 9600, and not the client_id 600 that comes with it.
        QCOMPARE(page.userModel()->user(3).m_userId, QStringLiteral("9600"));
        // Neither the password typed into the form nor the one received with the user list may be
        // written to the log.
        QVERIFY(!VomixTest::logText().contains(QStringLiteral("very-secret-77")));
        QVERIFY(!VomixTest::logText().contains(QStringLiteral("pw-one")));
    }

    // 添加 with the account of a user already listed is refused in the
    // dialog, which stays open; nothing is sent.
    void addingAListedAccountIsRefusedInTheDialog()
    {
        // Fills the dialog for a new user with the number of 赵导购, who is already listed, and
        // expects a refusal made without asking the service.
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 3, Guides));
        QCOMPARE(page.userModel()->rowCount(), 3);
        QStringList boxes;
        bool open = false;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXUserDlg *>(w);
            QVERIFY(dialog);
            // A second answerer serves the box that appears on top, while the outer callback is
            // still running for the dialog underneath.
            DialogAnswerer box;
            acceptBoxes(box, &boxes);
            // the refusal is answered within the confirm
            fillAndConfirm(dialog, QStringLiteral("13800000003"));
            // Noted before reject(), which would hide the dialog in any case.
            open = dialog->isVisible();
            dialog->reject();
        });
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btn_addUser")), Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(boxes, QStringList{ "错误|该账号已存在！" });
        QVERIFY(open);
        // Makes sure that a request sent in spite of the refusal has arrived before the count of
        // zero is checked.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("user"))));
        QCOMPARE(m_service.requestCount([](const FakeMakerService::Request &request) { return request.path == kBase + "addUser"; }),
                 0);
        QCOMPARE(page.userModel()->rowCount(), 3);
    }

    // The model answers loads, deletes and the saves of every dialog; an
    // answer reaches only the dialog that asked: one the user closed before
    // the next opened, or a delete, neither closes the open one nor shows
    // it an error. How the closed one's save ended the page tells.
    void anAnswerReachesOnlyTheDialogThatAsked_data()
    {
        QTest::addColumn<QString>("route");
        // no body: the connection closes before the answer's body
        QTest::addColumn<QByteArray>("body");
        // The user count after the answer: 4 when the add was taken, 3 when it was refused, cut
        // off, or when the delete was refused.
        QTest::addColumn<int>("rows");
        // boxes of the page itself, never of the open dialog
        QTest::addColumn<QStringList>("pageBoxes");
        // the page's notice of a change done
        QTest::addColumn<QString>("notice");
        // Even though its dialog is gone, a save that is taken must add the row and put the notice
        // on the page.
        QTest::newRow("closed dialog's save taken") << "addUser"
                                                    << envelope("yes", "{\"user_id\":\"9600\",\"client_id\":\"600\"}")
                                                    << 4 << QStringList() << "保存成功!";
        QTest::newRow("closed dialog's save refused") << "addUser" << envelope("账号已存在", "null") << 3
                                                      << QStringList{ "用户管理|保存失败：账号已存在" } << QString();
        QTest::newRow("closed dialog's save cut off") << "addUser" << QByteArray() << 3
                                                      << QStringList{ "用户管理|保存失败：网络错误或请求超时" } << QString();
        QTest::newRow("delete refused") << "deleteUser" << envelope("不能删除", "null") << 3
                                        << QStringList{ "用户管理|删除失败：不能删除" } << QString();
    }

    void anAnswerReachesOnlyTheDialogThatAsked()
    {
        // Gets one request waiting at the service, opens a fresh dialog, and only then lets the
        // answer through. The open dialog must stay open and usable, and the outcome must be told
        // by the page.
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(QStringList, pageBoxes);
        QFETCH(QString, notice);
        FakeMakerService::Reply held = FakeMakerService::json(body);
        // An empty body in the data row stands for the broken connection. A complete reply is
        // still prepared here because there must be something to cut.
        if (body.isEmpty()) {
            // the head, then the connection closes: a response begun, so
            // the request is not sent again
            held = FakeMakerService::json(envelope("yes", "{\"user_id\":\"9600\",\"client_id\":\"600\"}"));
            held.action = FakeMakerService::Reply::Cut;
        }
        held.held = true;
        answer(route, held);
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 3, Guides));
        QCOMPARE(page.userModel()->rowCount(), 3);
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        auto *addUser = page.findChild<QPushButton *>(QStringLiteral("btn_addUser"));

        DialogAnswerer answers;
        // A delete has no dialog of its own to close: its question is answered with yes, and the
        // request then waits at the service like a save would.
        if (route == QLatin1String("deleteUser")) {
            QString asked;
            answerBox(answers, QMessageBox::Yes, &asked);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualRect(table->model()->index(0, VXUserModel::DeleteColumn)).center());
            QCOMPARE(asked, QStringLiteral("删除|确认删除吗？"));
        } else {
            bool sent = false;
            answers.answerNext([&](QWidget *w) {
                auto *dialog = qobject_cast<VXUserDlg *>(w);
                QVERIFY(dialog);
                // The request must have reached the service before the dialog is closed, otherwise
                // closing could come before sending and the case under test would not arise.
                sent = fillAndConfirm(dialog) && m_service.waitForHeld(1);
                // the user gives up waiting and closes the dialog
                QTest::mouseClick(dialog->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
            });
            QTest::mouseClick(addUser, Qt::LeftButton);
            QVERIFY(sent);
        }
        // Closing the first dialog must not have withdrawn the request; its answer is still
        // outstanding when the second dialog opens.
        QVERIFY(m_service.waitForHeld(1));

        bool released = false;
        bool open = false;
        bool confirmable = false;
        QStringList boxes;
        // The answer is released from inside the second dialog's callback, which is the one place
        // where that dialog is certain to be open while the answer arrives.
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXUserDlg *>(w);
            QVERIFY(dialog);
            DialogAnswerer box;
            QStringList shown;
            acceptBoxes(box, &shown);
            released = m_service.releaseAndWaitHandled(route, VNetwork::getInstance(QStringLiteral("user")));
            open = dialog->isVisible();
            // The confirm button of the second dialog must not be affected by the end of a request
            // it did not send.
            confirmable = dialog->findChild<QPushButton *>("btn_yes")->isEnabled();
            boxes = shown;
            dialog->reject();
        });
        QTest::mouseClick(addUser, Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        QVERIFY(released);
        QVERIFY(open);
        QVERIFY(confirmable);
        // The titles tell who spoke: the page's boxes are titled 用户管理, while a dialog reporting
        // its own failure uses 错误.
        QCOMPARE(boxes, pageBoxes);
        // the answer still changed the rows it was for
        QCOMPARE(page.userModel()->rowCount(), rows);
        QCOMPARE(page.findChild<TipLabel *>(QStringLiteral("userNotice"))->text(), notice);
    }

    // An edit ends told: taken, the dialog closes and the page says so;
    // refused or failed, the dialog stays open with the service's words or
    // the reason. A second press while the answer is on its way sends
    // nothing.
    void editSaysHowItEnded_data()
    {
        // The columns are ending, box and notice, in that order; in each row either the box or the
        // notice is empty, since an ending is told in one way and not in both.
        endingColumns();
        QTest::newRow("taken") << envelope("yes", "null") << QString() << "保存成功!";
        QTest::newRow("refused") << envelope("不能修改该用户", "null") << "错误|不能修改该用户" << QString();
        QTest::newRow("no connection") << QByteArray() << "错误|网络错误或请求超时" << QString();
    }

    void editSaysHowItEnded()
    {
        // Changes the name of 李导购 in the edit dialog and follows the save to each of its endings,
        // checking the dialog, the boxes, the notice, the table row and the body sent.
        QFETCH(QByteArray, ending);
        QFETCH(QString, box);
        QFETCH(QString, notice);
        const bool connects = holdEnding(QStringLiteral("modifyUser"), ending);
        // Replaces the three default users by two, of whom 李导购 holds an album. The default list
        // has no user with albums.
        answer(QStringLiteral("getUser"), FakeMakerService::json(envelope("yes", kUsersWithAlbum)));
        // The album has id 501 in this list and id 1 at the user, with the same name in both, so
        // it can be matched by name but not by id. It is also given as a number here, while the
        // other cover has a text id.
        m_service.onCommand(QStringLiteral("load_album_cover"),
                            FakeMakerService::json("[{\"id\":501,\"name\":\"新品画册\"},{\"id\":\"a2\",\"name\":\"秋季\"}]"));
        VNetwork *users = VNetwork::getInstance(QStringLiteral("user"));
        // The network object outlives this test. The guard sets the address back on whichever path
        // the function is left, including a failed check, so later tests do not talk to the closed
        // port.
        const auto reconnect = qScopeGuard([this, users] { users->setServerUrl(m_service.url(kBase)); });
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 2));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        QCOMPARE(shownNames(table->model()), (QStringList{ "王经理", "李导购" }));
        QTRY_VERIFY(PublicFunc::albumCovers().contains(QStringLiteral("501")));
        auto *tip = page.findChild<TipLabel *>(QStringLiteral("userNotice"));
        QVERIFY(tip);
        // The notice hides itself after a while, and on a slow run this may be before it is
        // checked. A recorded hide signal then proves that it had been shown.
        QSignalSpy tipHidden(tip, &TipLabel::hideTriggled);
        // The address is changed after the page has loaded, so that the lists come in normally and
        // the save alone meets a port where nobody listens.
        if (!connects)
            users->setServerUrl(QStringLiteral("http://127.0.0.1:%1/user/").arg(FakeMakerService::closedPort()));

        QStringList ticked;
        int sentWhileHeld = -1;
        QStringList boxes;
        bool open = false;
        // Starts as true, the failing value, so that a callback which leaves early cannot pass the
        // check.
        bool noticeBeforeAnswer = true;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXUserDlg *>(w);
            QVERIFY(dialog);
            auto *account = dialog->findChild<QLineEdit *>("lineEdit_account");
            if (!QTest::qWaitFor([account] { return !account->text().isEmpty(); }, 30000)) {
                dialog->reject();
                return;
            }
            auto *albums = dialog->findChild<QListWidget *>("listWidget_album");
            // Collects the albums ticked when the dialog opens, before anything is changed, to
            // show that the user's album was recognised in the list.
            for (int row = 0; row < albums->count(); ++row) {
                if (albums->item(row)->checkState() == Qt::Checked)
                    ticked << albums->item(row)->text();
            }
            dialog->findChild<QLineEdit *>("lineEdit_password")->setText(QStringLiteral("pw-two"));
            auto *name = dialog->findChild<QLineEdit *>("lineEdit_username");
            // Moves the cursor to the end without selecting, so the insertion appends and the name
            // becomes 李导购二 instead of replacing the text.
            name->end(false);
            name->insert(QStringLiteral("二")); // as an input method hands it over
            DialogAnswerer box;
            acceptBoxes(box, &boxes);
            auto *yes = dialog->findChild<QPushButton *>("btn_yes");
            QTest::mouseClick(yes, Qt::LeftButton);
            if (connects) {
                if (!m_service.waitForHeld(1, 30000)) {
                    dialog->reject();
                    return;
                }
                QTest::mouseClick(yes, Qt::LeftButton);
                // The round trip gives a second save, had one been sent, time to arrive before the
                // requests are counted.
                QVERIFY(m_service.roundTrip(users));
                sentWhileHeld = m_service.requestCount(
                        [](const FakeMakerService::Request &request) { return request.path == kBase + "modifyUser"; });
                noticeBeforeAnswer = tip->isVisible() || !tip->text().isEmpty();
                m_service.releaseAndWaitHandled(QStringLiteral("modifyUser"), users);
            } else {
                // With no service there is no held phase in which the notice could be looked at,
                // so the value is set to pass and the test waits for the button to come back.
                noticeBeforeAnswer = false;
                QTest::qWaitFor([yes] { return yes->isEnabled(); }, 30000);
            }
            // Either a box has appeared, which is the failed ending, or the dialog has closed,
            // which is the successful one. Waiting for both would block in each case.
            QTest::qWaitFor([&boxes, dialog] { return !boxes.isEmpty() || !dialog->isVisible(); }, 30000);
            open = dialog->isVisible();
            if (open)
                dialog->reject();
        });
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, VXUserModel::EditColumn)).center());
        QCOMPARE(answers.pending(), 0);
        // the sample's user keeps the album the list numbers otherwise
        QCOMPARE(ticked, QStringList{ "新品画册" });
        if (connects)
            QCOMPARE(sentWhileHeld, 1);
        QVERIFY(!noticeBeforeAnswer);
        QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{ box });
        // A notice is expected exactly when the save was taken, so an empty notice means that the
        // dialog must still have been open.
        QCOMPARE(open, notice.isEmpty());
        QCOMPARE(tip->text(), notice);
        QCOMPARE(tip->isVisible() || !tipHidden.isEmpty(), !notice.isEmpty());
        // The table takes the new name once the save is taken; a refused or failed save must leave
        // the old one.
        QCOMPARE(shownNames(table->model()),
                 (QStringList{ "王经理", notice.isEmpty() ? "李导购" : "李导购二" }));
        // The rest reads the body of the request at the fake service, which the redirected address
        // did not go to.
        if (!connects)
            return;
        QList<FakeMakerService::Request> edits;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (request.path == kBase + "modifyUser")
                edits << request;
        }
        QCOMPARE(edits.size(), 1);
        // The album goes out with the id of the album list, 501, and not with the id 1 that the
        // user record had. It is sent as text although the list gave a number.
        const QJsonObject body = QJsonDocument::fromJson(edits.first().body).object();
        QCOMPARE(body.value("id").toString(), QStringLiteral("502"));
        QCOMPARE(body.value("username").toString(), QStringLiteral("李导购二"));
        QCOMPARE(body.value("albums").toArray(), QJsonArray({ QJsonObject{ { "id", "501" }, { "name", "新品画册" } } }));
    }

    // A delete ends told: done, the row goes and the page says so only
    // then; refused or failed, the row stays and the page says why.
    void deleteSaysHowItEnded_data()
    {
        // Here the failure boxes carry the page's title 用户管理, because a delete has no dialog open
        // that could report it.
        endingColumns();
        QTest::newRow("done") << envelope("yes", "null") << QString() << "删除成功!";
        QTest::newRow("refused") << envelope("不能删除", "null") << "用户管理|删除失败：不能删除" << QString();
        QTest::newRow("no connection") << QByteArray() << "用户管理|删除失败：网络错误或请求超时" << QString();
    }

    void deleteSaysHowItEnded()
    {
        // Deletes 李导购 with the answer held, then compares the box, the notice and the remaining
        // rows with the expected ending.
        QFETCH(QByteArray, ending);
        QFETCH(QString, box);
        QFETCH(QString, notice);
        const bool connects = holdEnding(QStringLiteral("deleteUser"), ending);
        VNetwork *users = VNetwork::getInstance(QStringLiteral("user"));
        const auto reconnect = qScopeGuard([this, users] { users->setServerUrl(m_service.url(kBase)); });
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 3));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        auto *tip = page.findChild<TipLabel *>(QStringLiteral("userNotice"));
        QVERIFY(tip);
        QSignalSpy tipHidden(tip, &TipLabel::hideTriggled);
        if (!connects)
            users->setServerUrl(QStringLiteral("http://127.0.0.1:%1/user/").arg(FakeMakerService::closedPort()));
        DialogAnswerer answers;
        QString asked;
        // The question about deleting is answered first. The answerer for result boxes is queued
        // after it, as it would otherwise be handed the question.
        answerBox(answers, QMessageBox::Yes, &asked);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, VXUserModel::DeleteColumn)).center());
        QCOMPARE(asked, QStringLiteral("删除|确认删除吗？"));
        QStringList boxes;
        acceptBoxes(answers, &boxes);
        if (connects) {
            QVERIFY(m_service.waitForHeld(1));
            // While the answer is outstanding the page must not claim success yet.
            QVERIFY(!tip->isVisible());
            QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("deleteUser"), users));
        }
        // Waits for whichever sign the ending gives, with a long limit because a refused
        // connection may take its time to be reported.
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty() || !tip->text().isEmpty(), 30000);
        QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{ box });
        QCOMPARE(tip->text(), notice);
        QCOMPARE(tip->isVisible() || !tipHidden.isEmpty(), !notice.isEmpty());
        // With a notice the delete was done and the second row is gone; without one all three rows
        // must still be there.
        const QStringList left = notice.isEmpty() ? QStringList{ "王经理", "李导购", "赵导购" }
                                                  : QStringList{ "王经理", "赵导购" };
        QCOMPARE(shownNames(table->model()), left);
    }

    // A delete answered by keys says so on the page as by the mouse, and
    // the keys stay on the page while it sends and go back to the table,
    // never on to another control.
    void deleteByKeysKeepsTheKeysOnTheTable()
    {
        // The returned flag is not needed, since an ending is given and the service stays
        // reachable.
        holdEnding(QStringLiteral("deleteUser"), envelope("yes", "null"));
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 3));
        // Keyboard focus is given to widgets of the active window, so the test cannot judge focus
        // before the page is active.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        auto *tip = page.findChild<TipLabel *>(QStringLiteral("userNotice"));
        table->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(table->hasFocus());
        DialogAnswerer answers;
        bool asked = false;
        // Confirms with Return on whatever has the focus in the question, and records whether the
        // question was the program's own dialog.
        answers.answerNext([&asked](QWidget *question) {
            asked = qobject_cast<ConfirmDlg *>(question) != nullptr;
            DialogAnswerer::focusOnceActive(question);
            QWidget *keys = QApplication::focusWidget();
            QTest::keyClick(keys ? keys : question, Qt::Key_Return);
        });
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, VXUserModel::DeleteColumn)).center());
        QVERIFY(asked);
        QVERIFY(m_service.waitForHeld(1));
        // The table is disabled while the delete is out. Qt moves the focus on when the focused
        // widget is disabled, so the page has to take it itself to keep it from landing on another
        // control.
        QVERIFY(!table->isEnabled());
        // Read while the answer is still held, because its arrival gives the focus back to the
        // table.
        const bool waitsOnPage = page.focusWidget() == &page;
        QVERIFY(m_service.release(QStringLiteral("deleteUser")));
        QVERIFY2(waitsOnPage, page.focusWidget() ? page.focusWidget()->metaObject()->className() : "none");
        QTRY_COMPARE(tip->text(), QStringLiteral("删除成功!"));
        QTRY_VERIFY(table->isEnabled());
        // The focus returns after the table is enabled again; a disabled widget could not accept
        // it.
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QCOMPARE(shownNames(table->model()), (QStringList{ "王经理", "赵导购" }));
    }

    // A refused or failed read of the users says so on the page.
    void aFailedUserLoadSaysSo_data()
    {
        // One row has a well-formed answer that refuses, the other an HTML page with status 500,
        // for which the page must show a general reason and not the raw text.
        QTest::addColumn<FakeMakerService::Reply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << FakeMakerService::json(envelope("登录超时", "null"))
                                 << "用户管理|读取用户失败：登录超时";
        QTest::newRow("error page") << FakeMakerService::text("<html>down</html>", 500)
                                    << "用户管理|读取用户失败：服务器出错";
    }

    void aFailedUserLoadSaysSo()
    {
        QFETCH(FakeMakerService::Reply, reply);
        QFETCH(QString, shown);
        // Changes the local copy of the fetched reply. Holding it leaves time to queue the box
        // answerer before the failure arrives.
        reply.held = true;
        answer(QStringLiteral("getUser"), reply);
        VXUserControlContainer page;
        page.show();
        page.reload();
        QVERIFY(m_service.waitForHeld(1));
        DialogAnswerer answers;
        QStringList boxes;
        acceptBoxes(answers, &boxes);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("getUser"), VNetwork::getInstance(QStringLiteral("user"))));
        QTRY_COMPARE(boxes, QStringList{ shown });
        // A failed first load leaves the model empty.
        QCOMPARE(page.userModel()->rowCount(), 0);
    }

    void managerBindsNewUsersToThemself_data()
    {
        // The columns are the edition flag, the role of the logged-in user, and the id of the
        // manager expected for a new user, empty for none.
        QTest::addColumn<bool>("binding");
        QTest::addColumn<int>("ownRole");
        QTest::addColumn<QString>("bound");
        QTest::newRow("binding edition, manager") << true << 255 << "501";
        QTest::newRow("binding edition, other role") << true << 1 << "";
        QTest::newRow("no binding edition") << false << 255 << "";
    }

    void managerBindsNewUsersToThemself()
    {
        QFETCH(bool, binding);
        QFETCH(int, ownRole);
        QFETCH(QString, bound);
        // Set before the page and the dialog exist. Together with the own id 501 from
        // initTestCase, these values decide which manager the dialog chooses.
        EditionConfig::instance()->m_userBindingEdition = binding;
        AccountStatus::instance()->m_userGroup.m_role = ownRole;
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 3, Guides));
        QCOMPARE(page.userModel()->rowCount(), 3);
        QString managerShown;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            // the manager is chosen once the city list is in
            QTest::qWaitFor([w] { return w->findChild<ChooseCityWidget *>()->findChild<QComboBox *>()->count() > 0; },
                            30000);
            auto *managers = w->findChild<QComboBox *>("comboBox_bind_user");
            managerShown = managers->currentText();
            QDialog *dialog = static_cast<QDialog *>(w);
            dialog->reject();
        });
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btn_addUser")), Qt::LeftButton);
        // The box shows names, not ids: 501 appears as 王经理, and no binding appears as 无. Both the
        // edition flag and role 255 are needed, so two of the three rows expect 无.
        QCOMPARE(managerShown, bound == QLatin1String("501") ? QStringLiteral("王经理") : QStringLiteral("无"));
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("user"))));
        for (const FakeMakerService::Request &request : m_service.requests())
            QVERIFY(request.path != kBase + "addUser");
    }

    void groupMenuOffersDeleteOnlyForEditableGroups_data()
    {
        // Row 0 is the page's own entry and no group of the service, so it has no menu; the other
        // two follow the editable flags 0 and 1 of the sample.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("all groups") << 0 << QStringList();
        QTest::newRow("fixed group") << 1 << QStringList{ "修改" };
        QTest::newRow("editable group") << 2 << QStringList{ "修改", "删除" };
    }

    void groupMenuOffersDeleteOnlyForEditableGroups()
    {
        QFETCH(int, row);
        QFETCH(QStringList, entries);
        VXUserControlContainer page;
        page.show();
        page.reload();
        auto *groups = page.findChild<QListView *>(QStringLiteral("listView_group"));
        QTRY_COMPARE(groups->model()->rowCount(), 3);
        const QPoint at = groups->visualRect(groups->model()->index(row, 0)).center();
        QStringList texts;
        // Reads the entries and closes the menu without choosing one. For row 0 no menu opens,
        // this callback does not run, and the list stays empty as expected.
        PopupAnswerer popup([&texts](QMenu *menu) {
            for (QAction *action : menu->actions())
                texts << action->text();
            menu->close();
        });
        emit groups->customContextMenuRequested(at);
        QCOMPARE(texts, entries);
    }

    // A right click on a group opens its menu and chooses nothing: the list
    // still marks the group the header names and the table shows.
    void aRightClickOnAGroupOnlyOpensItsMenu_data()
    {
        QTest::addColumn<int>("shown"); // the group chosen before, by a click
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QStringList>("menu");
        // The right-clicked row differs from the shown one in both data rows; clicking the row
        // already chosen would not reveal an unwanted change.
        QTest::newRow("all groups shown") << 0 << 2 << "全部分组" << QStringList{ "王经理", "李导购", "赵导购" }
                                          << QStringList{ "修改", "删除" };
        QTest::newRow("a group shown") << 2 << 1 << "导购" << QStringList{ "李导购", "赵导购" } << QStringList{ "修改" };
    }

    void aRightClickOnAGroupOnlyOpensItsMenu()
    {
        QFETCH(int, shown);
        QFETCH(int, clicked);
        QFETCH(QString, header);
        QFETCH(QStringList, users);
        QFETCH(QStringList, menu);
        VXUserControlContainer page;
        // Maps the wanted row to the helper's two choices, so the column may hold 0 or 2 and no
        // other row.
        QVERIFY(showLoaded(page, 3, shown == 2 ? Guides : AllGroups));
        auto *groups = page.findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        QTRY_COMPARE(groups->currentIndex().row(), shown);
        const QPoint at = groups->visualRect(groups->model()->index(clicked, 0)).center();
        QStringList entries;
        PopupAnswerer popup([&entries](QMenu *menu) {
            for (QAction *action : menu->actions())
                entries << action->text();
            menu->close();
        });
        // Test mouse events do not produce a context menu event by themselves, so press, menu
        // event and release are sent one after another as a right click would cause them.
        QTest::mousePress(groups->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, groups->viewport()->mapToGlobal(at));
        QApplication::sendEvent(groups->viewport(), &menuEvent);
        QTest::mouseRelease(groups->viewport(), Qt::RightButton, {}, at);
        // the menu was the clicked group's
        QCOMPARE(entries, menu);
        QCOMPARE(groups->currentIndex().row(), shown);
        // Current row and selection are separate in Qt, so both are checked: one of them could
        // follow the right click while the other stays.
        const QModelIndexList marked = groups->selectionModel()->selectedIndexes();
        QCOMPARE(marked.size(), 1);
        QCOMPARE(marked.first().row(), shown);
        QCOMPARE(page.findChild<QLabel *>(QStringLiteral("label_group_name"))->text(), header);
        QCOMPARE(shownNames(table->model()), users);
    }

    void deletingAGroupAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("cancel") << false;
        QTest::newRow("yes") << true;
    }

    void deletingAGroupAsksFirst()
    {
        // Chooses 删除 in the menu of 导购, answers the question either way, and checks the list and
        // the requests.
        QFETCH(bool, yes);
        answer(QStringLiteral("deleteUserGroup"), FakeMakerService::json(envelope("yes", "null")));
        VXUserControlContainer page;
        page.show();
        page.reload();
        auto *groups = page.findChild<QListView *>(QStringLiteral("listView_group"));
        QTRY_COMPARE(groups->model()->rowCount(), 3);
        DialogAnswerer confirm;
        QString asked;
        // Both popups are prepared before the signal: the menu opens first and the question
        // follows from the chosen entry, all inside the emit.
        answerBox(confirm, yes ? QMessageBox::Yes : QMessageBox::Cancel, &asked);
        PopupAnswerer popup(PopupAnswerer::choose(QStringLiteral("删除")));
        emit groups->customContextMenuRequested(groups->visualRect(groups->model()->index(2, 0)).center());
        QCOMPARE(asked, QStringLiteral("删除|确认删除吗？"));
        if (yes) {
            QTRY_COMPARE(groups->model()->rowCount(), 2);
            // Checks the raw target because the group's id is in the query, which the path used
            // elsewhere does not include.
            QCOMPARE(m_service.lastRequest().rawTarget, (kBase + "deleteUserGroup?id=12").toUtf8());
        } else {
            // On cancel there is no visible change to wait for, so the round trip serves as the
            // point after which a sent delete would be on record.
            QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("user"))));
            QCOMPARE(groups->model()->rowCount(), 3);
            for (const FakeMakerService::Request &request : m_service.requests())
                QVERIFY(!request.path.contains(QLatin1String("deleteUserGroup")));
        }
    }

    void deleteCellAsksFirst()
    {
        answer(QStringLiteral("deleteUser"), FakeMakerService::json(envelope("yes", "null")));
        VXUserControlContainer page;
        // the group list's answer chooses a group, which lays the table out again
        QVERIFY(showLoaded(page, 3));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        // where the cell is at the click, not where it was before
        const auto cell = [table] { return table->visualRect(table->model()->index(1, VXUserModel::DeleteColumn)).center(); };
        // One answerer serves both questions, first with cancel and then with yes, on the same
        // cell.
        DialogAnswerer confirm;
        QString asked;
        answerBox(confirm, QMessageBox::Cancel, &asked);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell());
        QCOMPARE(asked, QStringLiteral("删除|确认删除吗？"));
        // The cancelled question must leave the rows as they were even after anything sent has
        // been answered.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("user"))));
        QCOMPARE(table->model()->rowCount(), 3);
        answerBox(confirm, QMessageBox::Yes, &asked);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell());
        QTRY_COMPARE(shownNames(table->model()), (QStringList{ "王经理", "赵导购" }));
        // The id is that of 李导购 in row 1, which shows that the clicked row was mapped to the right
        // user.
        QCOMPARE(m_service.lastRequest().rawTarget, (kBase + "deleteUser?id=502").toUtf8());
    }

    // A delete whose answer is held leaves its row in place: pressing it
    // again must not send the delete a second time.
    void secondDeleteWhileAnsweringSendsNothing_data()
    {
        QTest::addColumn<bool>("group");
        QTest::newRow("group") << true;
        QTest::newRow("user") << false;
    }

    void secondDeleteWhileAnsweringSendsNothing()
    {
        // Presses delete twice with the first answer held, for a group or a user, then releases
        // the answer and expects one request and one row less.
        QFETCH(bool, group);
        const QString route = group ? QStringLiteral("deleteUserGroup") : QStringLiteral("deleteUser");
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", "null"));
        held.held = true;
        answer(route, held);
        VXUserControlContainer page;
        QVERIFY(showLoaded(page, 3));
        auto *groups = page.findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        // The control and its model are picked once so that the checks below read the same for
        // both kinds. The cast gives the two views a common type.
        QWidget *control = group ? static_cast<QWidget *>(groups) : table;
        QAbstractItemModel *rows = group ? groups->model() : table->model();
        PopupAnswerer popup(PopupAnswerer::choose(QStringLiteral("删除")));
        DialogAnswerer confirm;
        QString asked;
        // Queues a yes for the question and then triggers the delete. The answer is queued on the
        // second press too, where no question should appear.
        const auto press = [&] {
            answerBox(confirm, QMessageBox::Yes, &asked);
            if (group) {
                // Emitting the signal bypasses the disabled state of the list, so on the second
                // press the page itself has to refuse.
                emit groups->customContextMenuRequested(groups->visualRect(rows->index(2, 0)).center());
            } else {
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                                  table->visualRect(rows->index(1, VXUserModel::DeleteColumn)).center());
            }
        };
        press();
        QVERIFY(m_service.waitForHeld(1));
        QVERIFY(!control->isEnabled());
        // Holds the text of the first question; cleared so that a second question would be
        // noticed.
        asked.clear();
        press();
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("user"))));
        QVERIFY(asked.isEmpty());
        // The answer queued by the second press is still waiting, which shows that no question was
        // asked to use it up.
        QCOMPARE(confirm.pending(), 1);
        int sent = 0;
        for (const FakeMakerService::Request &request : m_service.requests())
            sent += request.path == kBase + route ? 1 : 0;
        QCOMPARE(sent, 1);
        QCOMPARE(rows->rowCount(), 3);

        QVERIFY(m_service.release(route));
        // After the release the row goes and the control becomes usable again, so the lock ends
        // together with the request.
        QTRY_COMPARE(rows->rowCount(), 2);
        QTRY_VERIFY(control->isEnabled());
    }

private:
    enum Group { AllGroups, Guides };

    // Shows the page at the size it has in the program and waits for its
    // three groups and `users` rows in its table; with Guides, 导购 is then
    // chosen as a click chooses it. False when the lists never came.
    static bool showLoaded(VXUserControlContainer &page, int users, Group group = AllGroups)
    {
        page.resize(1200, 600);
        page.show();
        page.reload();
        auto *groups = page.findChild<QListView *>(QStringLiteral("listView_group"));
        auto *table = page.findChild<QTableView *>(QStringLiteral("tableView_user"));
        // Three groups means the two of the sample plus the page's own entry. Both lists are
        // waited for because their answers arrive independently.
        if (!QTest::qWaitFor([&] { return groups->model()->rowCount() == 3 && table->model()->rowCount() == users; }))
            return false;
        if (group == Guides)
            QTest::mouseClick(groups->viewport(), Qt::LeftButton, {},
                              groups->visualRect(groups->model()->index(2, 0)).center());
        return true;
    }

    // How a change ends: the service's answer (`ending`; none where the
    // service cannot be reached), the box shown and the page's notice.
    static void endingColumns()
    {
        // Shared by the edit and delete tests, whose rows must stream their values in this same
        // order.
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("notice");
    }

    // Holds the service's `ending` to `route` until released; false for none,
    // where the test takes the service out of reach.
    bool holdEnding(const QString &route, const QByteArray &ending)
    {
        // With an empty ending a reply is still registered, but the caller then redirects the
        // network object and the route is not reached.
        FakeMakerService::Reply held = FakeMakerService::json(ending);
        held.held = true;
        answer(route, held);
        return !ending.isEmpty();
    }

    // Fills a new user's form once its lists are in and confirms it; false
    // when the form never became ready.
    static bool fillAndConfirm(VXUserDlg *dialog, const QString &account = QStringLiteral("13900000009"))
    {
        // The group box is filled last of what the confirm needs, so text in it is taken as the
        // sign that the form is ready.
        if (!QTest::qWaitFor([&] { return !dialog->findChild<QComboBox *>("comboBox_userGroup")->currentText().isEmpty(); },
                             30000))
            return false;
        // The default number belongs to none of the sample users, so the form is accepted locally;
        // a caller passes a listed number to provoke the refusal.
        dialog->findChild<QLineEdit *>("lineEdit_account")->setText(account);
        dialog->findChild<QLineEdit *>("lineEdit_password")->setText(QStringLiteral("very-secret-77"));
        dialog->findChild<QLineEdit *>("lineEdit_username")->setText(QStringLiteral("孙导购"));
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_yes"), Qt::LeftButton);
        return true;
    }

    // Accepts every message box shown over the open dialog (a Qt box or the
    // program's own) and keeps "title|text" of each; the dialog itself is
    // left alone.
    static void acceptBoxes(DialogAnswerer &answers, QStringList *shown)
    {
        // Queues itself again after each widget, so one call covers any number of boxes. One
        // answer therefore stays pending at the end, and a pending count of zero cannot be
        // expected of this answerer. The list must live as long as boxes may appear.
        answers.answerNext([&answers, shown](QWidget *w) {
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                *shown << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            } else if (auto *warning = qobject_cast<WarnDlg *>(w)) {
                *shown << warning->windowTitle() + QLatin1Char('|')
                                + warning->findChild<QLabel *>(QStringLiteral("lbContent"))->text();
                warning->accept();
            }
            // A widget of another kind is neither closed nor recorded, but the answerer is queued
            // again so that the next box is still caught.
            acceptBoxes(answers, shown);
        });
    }

    // Answers the next delete question, the program's own with 确定 and 取消
    // over the page's window, and keeps "title|text".
    static void answerBox(DialogAnswerer &answers, QMessageBox::StandardButton button, QString *seen)
    {
        // Checks the shape of the question before answering: its class, both button texts and that
        // it has a parent. The test learns of a mismatch through the text it compares afterwards.
        answers.answerNext([button, seen](QWidget *w) {
            auto *question = qobject_cast<ConfirmDlg *>(w);
            if (!question)
                return;
            auto *yes = question->findChild<Button *>(QStringLiteral("btnYes"));
            auto *no = question->findChild<Button *>(QStringLiteral("btnNo"));
            // Spaces are removed first, so a caption spread out as "确 定" matches as well.
            if (!yes || !no || yes->text().remove(' ') != QStringLiteral("确定")
                || no->text().remove(' ') != QStringLiteral("取消")
                || !question->parentWidget())
                return; // leaves `seen` empty: the check that follows fails
            *seen = question->findChild<QLabel *>(QStringLiteral("lblTitle"))->text() + QLatin1Char('|')
                    + question->findChild<QLabel *>(QStringLiteral("lbName"))->text();
            if (button == QMessageBox::Yes)
                question->agree();
            else
                question->disagree();
        });
    }

    // Registers a reply for one route of the user service. Route and reply are captured by value,
    // so the caller's variables may change or go out of scope afterwards.
    void answer(const QString &route, const FakeMakerService::Reply &reply)
    {
        m_service.onRequest([route, reply](const FakeMakerService::Request &request, FakeMakerService::Reply &out) {
            // The whole path is compared, not its beginning, as getUser is also the start of
            // getUserGroup. Returning false leaves the request to other handlers.
            if (request.path != kBase + route)
                return false;
            out = reply;
            return true;
        });
    }

    // One service for all tests, so its address stays valid in the shared network objects; init()
    // clears what the previous test left in it.
    FakeMakerService m_service;
};

// The class has Q_OBJECT in a source file, so its generated code is included below; without it the
// slots could not be found and run as tests.
VOMIX_TEST_MAIN(TestVXUserControlContainer)
#include "tst_vxusercontrolcontainer.moc"
