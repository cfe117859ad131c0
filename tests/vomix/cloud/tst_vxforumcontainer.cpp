/*
 * Drives the forum widgets as a user would and compares what they show with what a fake service
 * received. A test sets a reply for a path, loads the page, queues answers for the dialogs and
 * menus it will open, clicks, and then looks at rows, labels, painted pixels and recorded
 * requests. Service, object store, temporary folder and the "forum" network object outlive a
 * single test, so init() resets replies and requests, and tests that move the server address set
 * it back. Held replies fix the order of answers. Dialog answers must be queued before the click,
 * because the dialog runs inside it.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "addpostdialog.h"
#include "button.h"
#include "dialoganswerer.h"
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "picturebox.h"
#include "popupanswerer.h"
#include "screenchecks.h"
#include "testpictures.h"
#include "titlebar.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxforumcontainer.h"
#include "vxforumlistview.h"
#include "vxforumlistviewdelegate.h"
#include "vxpostitem.h"
#include "vxpostmodel.h"
#include "vxpostview.h"
#include "vxratedialog.h"
#include "vxrateview.h"
#include "vxuploadmanager.h"
#include "warnanswerer.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::PopupAnswerer;

namespace {

// Path prefix of the forum's calls. It is part of the address given to the network object and also
// heads the paths that replies are set for, so both sides stay in step. The closing slash is
// needed: action names such as "getAllTheme" are appended straight to it.
const QString kForum = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCommunication/");

// Joins the answer as text, so msg must hold no quote or backslash and data must already be valid
// JSON. The status is "200" whatever msg says: a refusal is told by a msg other than "yes", as in
// envelope("no").
QByteArray envelope(const QByteArray &msg, const QByteArray &data = "[]")
{
    return "{\"status\":\"200\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// Hands out the network object shared under the key "forum". A server address set on it stays for
// the tests that follow, so a test that points it at a closed port has to set the service's
// address again.
VNetwork *forum()
{
    return VNetwork::getInstance(QStringLiteral("forum"));
}

// Reads the display text of column 0 in model order. Taking the abstract model lets the same
// helper read the source model, with its full list, and the proxy, with the filtered one.
QStringList shownTitles(const QAbstractItemModel *model)
{
    QStringList titles;
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data().toString();
    return titles;
}

// Paints one tile off screen: a model of one row feeds the delegate's paint() directly, with no
// view around it. The image is 340 x 450, and the pixel positions in the tile tests count from its
// top left corner. A null cover leaves the cover role unset, as for a post without a loaded
// picture.
QImage paintTile(const VXPost &post, const QPixmap &cover = QPixmap(), bool selected = false, bool hovered = false)
{
    QStandardItemModel model;
    auto *item = new VXPostItem;
    item->setPost(post);
    if (!cover.isNull())
        item->setData(cover, VXPostItem::CoverRole);
    // The model takes ownership of the item here, so the item goes with the model when the
    // function ends.
    model.appendRow(item);
    VXForumListViewDelegate delegate;
    QImage image(340, 450, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 340, 450);
    if (selected)
        option.state |= QStyle::State_Selected;
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    return image;
}

} // namespace

// The forum page with its list, post page, stars and post editor, against
// the fake service and object store.
class TestVXForumContainer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test. The service and the store are members and so
    // already have their addresses here. The user name "poster" turns up again in the upload path
    // that theEditorWaitsForItsUploads expects.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("fc1"));
        VSetting().setValue(QStringLiteral("oss_picture_host"), m_store.baseUrl());
        forum()->setServerUrl(m_service.url(kForum));
        AccountStatus::instance()->setUserName(QStringLiteral("poster"));
        // Uploads are to run without the manager's own dialog, for which no test queues an answer.
        VXUploadManager::instance()->setShowDialog(false);
    }

    // Qt Test runs this before every test function and every data row. Replies are cleared before
    // the default list is set, so nothing set by the test before can answer. The posts get ids 300
    // to 303 in the order of the titles: row 1 is "sofa care" with id 301, and many tests count on
    // that. Some tests also call it by hand to bring the default list back.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        QJsonArray rows;
        const QStringList titles{"Sofa news", "sofa care", "Table", "Chair sofa"};
        for (int i = 0; i < titles.size(); ++i)
            rows.append(QJsonObject{{"id", 300 + i}, {"title", titles.at(i)}, {"score", "1"}});
        m_service.onPath(kForum + "getAllTheme",
                         FakeMakerService::json(envelope("yes", QJsonDocument(rows).toJson(QJsonDocument::Compact))));
    }

    void searchMatchesTitles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        // The match minds upper and lower case and finds the word anywhere in the title: "sofa"
        // leaves out "Sofa news" but keeps "Chair sofa".
        QTest::newRow("word") << "sofa" << QStringList({"sofa care", "Chair sofa"});
        // A lone bracket is no valid regular expression. The list is expected to be empty then,
        // not to fall back to the full list.
        QTest::newRow("invalid expression") << "(" << QStringList();
        QTest::newRow("cleared") << "" << QStringList({"Sofa news", "sofa care", "Table", "Chair sofa"});
    }

    void searchMatchesTitles()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        VXForumContainer page;
        loaded(page);
        auto *search = page.findChild<QLineEdit *>("lineEdit");
        // Setting a text and clearing it makes the filter change at least once in the "cleared"
        // row too, where keyClicks() gets an empty string and types nothing.
        search->setText("x");
        search->clear();
        QTest::keyClicks(search, text);
        QCOMPARE(shownTitles(page.proxyModel()), shown);
    }

    // The whole selection goes in one request, with the ids joined by commas: rows 0, 2 and 3 give
    // "300,302,303", and post 301 is the one row left.
    void deletingFromTheMenuTakesEverySelectedPost()
    {
        VXForumContainer page;
        page.resize(1200, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        auto *list = page.findChild<VXForumListView *>("postListView");
        // Select adds to the selection. ClearAndSelect would leave just the last of the three rows
        // chosen.
        for (int row : {0, 2, 3})
            list->selectionModel()->select(page.proxyModel()->index(row, 0), QItemSelectionModel::Select);
        m_service.onPath(kForum + "deleteTheme/", FakeMakerService::json(envelope("yes")));
        // The point lies on row 2, which is part of the selection, so the menu is asked for over
        // one of the chosen posts.
        const QPoint at = list->visualRect(page.proxyModel()->index(2, 0)).center();
        QStringList offered;
        {
            // The answerer has to exist before the event is sent: sendEvent() calls the handler
            // directly, and the menu opens and closes within that call. The block ends the
            // answerer before the checks begin.
            PopupAnswerer answerer(PopupAnswerer::choose(QStringLiteral("删除")));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &event);
            offered = answerer.texts();
        }
        QCOMPARE(offered, QStringList({"删除", "评论"}));
        // The rows go when the service's answer has come in through the event loop, hence a
        // compare that retries.
        QTRY_COMPARE(page.postModel()->rowCount(), 1);
        QCOMPARE(m_service.lastRequest().path, kForum + "deleteTheme/300,302,303");
        QCOMPARE(shownTitles(page.postModel()), QStringList({"sofa care"}));
    }

    // Holding the first answer opens the gap in which a second press could send the same delete
    // again. The test presses 删除 once more in that gap, counts the requests, then releases the
    // answer and sees the row go and the list enabled again.
    void secondDeleteWhileAnsweringSendsNothing()
    {
        VXForumContainer page;
        page.resize(1200, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        auto *list = page.findChild<VXForumListView *>("postListView");
        const int before = page.postModel()->rowCount();
        list->selectionModel()->select(page.proxyModel()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kForum + "deleteTheme/", held);
        const QPoint at = list->visualRect(page.proxyModel()->index(0, 0)).center();
        // Both presses use the same point but a fresh answerer and event. On the second press the
        // list is disabled, so its answerer may go unused; it is there so that a menu which did
        // open would be answered and show up as a second request.
        const auto press = [&] {
            PopupAnswerer answerer(PopupAnswerer::choose(QStringLiteral("删除")));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &event);
        };
        press();
        QVERIFY(m_service.waitForHeld(1));
        QVERIFY(!list->isEnabled());
        press();
        // A round trip over the same network object gives a second delete, had one been sent, time
        // to be recorded before the requests are counted.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("forum"))));
        int sent = 0;
        // Counted by path, because the recorded requests also hold the one that loaded the list.
        for (const FakeMakerService::Request &request : m_service.requests())
            sent += request.path.startsWith(kForum + "deleteTheme/") ? 1 : 0;
        QCOMPARE(sent, 1);
        // The row stays until the service has answered: sending the delete does not change the
        // model yet.
        QCOMPARE(page.postModel()->rowCount(), before);

        QVERIFY(m_service.release(QStringLiteral("deleteTheme")));
        QTRY_COMPARE(page.postModel()->rowCount(), before - 1);
        QTRY_VERIFY(list->isEnabled());
    }

    // The priority sent with a new post is the number of posts there were before it: twelve are
    // loaded, so 12 goes out, and the answer then makes the thirteenth row.
    void aNewPostCarriesTheNumberOfPosts()
    {
        VXForumContainer page;
        // Takes the place of the four-post list from init(). With twelve posts the expected
        // priority cannot come from the default list.
        m_service.onPath(kForum + "getAllTheme", FakeMakerService::json(envelope("yes", twelvePosts())));
        page.loadPosts();
        QTRY_COMPARE(page.postModel()->rowCount(), 12);
        m_service.onPath(kForum + "addTheme", FakeMakerService::json(envelope("yes", "{\"id\":99,\"title\":\"新帖\"}")));
        DialogAnswerer answers;
        answers.answerNext([](QWidget *w) {
            auto *dialog = qobject_cast<AddPostDialog *>(w);
            // A failing check returns from the lambda alone. The test function around it still
            // goes on to its own checks.
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("添加"));
            dialog->findChild<QLineEdit *>("intput_title")->setText("新帖");
            QTest::mouseClick(dialog->findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        QTRY_COMPARE(page.postModel()->rowCount(), 13);
        const QJsonObject data = QJsonDocument::fromJson(m_service.lastRequest().body).object().value("data").toObject();
        QCOMPARE(data.value("title").toString(), QStringLiteral("新帖"));
        QCOMPARE(data.value("priority"), QJsonValue(12));
    }

    // A post the service did not take is said with its reason, and the next
    // 发布 offers what was typed so it can be sent again.
    void aRefusedPostIsSaidAndKept_data()
    {
        QTest::addColumn<bool>("serviceGone");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("said");
        // The answer is left empty because the address leads to a closed port in this row and no
        // reply is read.
        QTest::newRow("connection refused") << true << QByteArray() << QStringLiteral("发布失败：网络错误或请求超时");
        // The status is still "200" here. It is the msg that makes this a refusal, and its text is
        // passed on to the user behind "发布失败：".
        QTest::newRow("refusal text") << false << envelope("标题重复") << QStringLiteral("发布失败：标题重复");
        QTest::newRow("not an answer") << false << QByteArray("<html>502</html>")
                                       << QStringLiteral("发布失败：服务器出错");
    }

    void aRefusedPostIsSaidAndKept()
    {
        QFETCH(bool, serviceGone);
        QFETCH(QByteArray, answer);
        QFETCH(QString, said);
        VXForumContainer page;
        loaded(page);
        if (serviceGone)
            forum()->setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort()) + kForum);
        else
            m_service.onPath(kForum + "addTheme", FakeMakerService::json(answer));
        DialogAnswerer answers;
        // Two answers are queued in the order the dialogs come up: the first fills in the editor
        // and sends, the second accepts the message that tells of the failure.
        answers.answerNext([](QWidget *w) {
            auto *dialog = qobject_cast<AddPostDialog *>(w);
            dialog->findChild<QLineEdit *>("intput_title")->setText("新帖");
            dialog->findChild<QPlainTextEdit *>("input_content")->setPlainText("正文");
            QTest::mouseClick(dialog->findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        });
        answers.acceptNext();
        QTest::mouseClick(page.findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 20000);
        // The address is put back before the compares, because a failing compare returns from the
        // function and the tests that follow use the same network object. It comes after the wait,
        // so that the failed post is over before the address changes under it.
        forum()->setServerUrl(m_service.url(kForum));
        QCOMPARE(answers.seen().size(), 2);
        QVERIFY2(answers.lastSeen().texts.contains(said), qPrintable(answers.lastSeen().texts.join('|')));
        // The refused post adds no row; the four loaded ones are still there.
        QCOMPARE(page.postModel()->rowCount(), 4);

        QString title;
        QString content;
        // The second editor is opened just to be read. Its fields are copied out while the dialog
        // is open, and rejecting it sends nothing.
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<AddPostDialog *>(w);
            title = dialog->findChild<QLineEdit *>("intput_title")->text();
            content = dialog->findChild<QPlainTextEdit *>("input_content")->toPlainText();
            dialog->reject();
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 20000);
        QCOMPARE(title, QStringLiteral("新帖"));
        QCOMPARE(content, QStringLiteral("正文"));
    }

    // A list that could not be read says so on the page; the next load that
    // succeeds takes the word away.
    void aFailedLoadIsSaidOnThePage_data()
    {
        QTest::addColumn<bool>("serviceGone");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("connection refused") << true << QByteArray() << QStringLiteral("读取帖子失败：网络错误或请求超时");
        // Unlike the refusals made with envelope(), this one also carries a status other than
        // "200". The label still quotes the msg.
        QTest::newRow("refusal text") << false << QByteArray(R"({"status":"500","msg":"无权查看"})")
                                      << QStringLiteral("读取帖子失败：无权查看");
        // A short body that is not JSON is quoted as it came, so the label ends in "oops".
        QTest::newRow("not an answer") << false << QByteArray("oops") << QStringLiteral("读取帖子失败：oops");
    }

    void aFailedLoadIsSaidOnThePage()
    {
        QFETCH(bool, serviceGone);
        QFETCH(QByteArray, answer);
        QFETCH(QString, said);
        VXForumContainer page;
        auto *failure = page.findChild<QLabel *>("label_loadFailure");
        QVERIFY(failure);
        if (serviceGone)
            forum()->setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort()) + kForum);
        else
            m_service.onPath(kForum + "getAllTheme", FakeMakerService::json(answer));
        page.loadPosts();
        // Asks isHidden() and not isVisible(): the page itself is not shown in this test, and a
        // child of a window that is not shown counts as not visible even when nobody hid it.
        QTRY_VERIFY_WITH_TIMEOUT(!failure->isHidden(), 20000);
        forum()->setServerUrl(m_service.url(kForum));
        QCOMPARE(failure->text(), said);
        QCOMPARE(page.postModel()->rowCount(), 0);

        // Brings back the default reply by hand, since the failing one would answer the second
        // load as well. The address was already put back above.
        init();
        loaded(page);
        QVERIFY(failure->isHidden());
    }

    // A load that failed after a later one began says nothing over the list
    // the later one filled.
    void aLateLoadFailureSaysNothing()
    {
        VXForumContainer page;
        auto *failure = page.findChild<QLabel *>("label_loadFailure");
        FakeMakerService::Reply refused = FakeMakerService::json(R"({"status":"500","msg":"无权查看"})");
        refused.held = true;
        m_service.onPath(kForum + "getAllTheme", refused);
        page.loadPosts();
        QVERIFY(m_service.waitForHeld(1));
        // Replaces the reply for requests still to come, while the first request stays held with
        // the refusal it was given. That lets the second load overtake the first.
        init();
        loaded(page);
        // Waits until the network object has dealt with the late refusal. Checked any earlier, the
        // label would be hidden simply because the failure had not arrived.
        QVERIFY(m_service.releaseAndWaitHandled("getAllTheme", forum()));
        QVERIFY(failure->isHidden());
        QCOMPARE(page.postModel()->rowCount(), 4);
    }

    // The tile shows the post the service stored, with the author, place and
    // time it gave; a post without pictures asks for no picture at all.
    void aNewPostShowsTheStoredPost()
    {
        VXForumContainer page;
        page.resize(1200, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        const int before = page.postModel()->rowCount();
        // This answer names an author while the request is checked below to send an empty one, so
        // the author in the new row can have come from the answer alone.
        m_service.onPath(kForum + "addTheme",
                         FakeMakerService::json(envelope("yes", R"({"id":77,"title":"新帖","content":"正文",)"
                                                                R"("name":"样品经销商","address":"杭州",)"
                                                                R"("time":"2026-12-09 08:30:00","file_url":"","file_urls":[]})")));
        DialogAnswerer answers;
        answers.answerNext([](QWidget *w) {
            auto *dialog = qobject_cast<AddPostDialog *>(w);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>("intput_title")->setText("新帖");
            QTest::mouseClick(dialog->findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        QTRY_COMPARE(page.postModel()->rowCount(), before + 1);
        const QJsonObject sent = QJsonDocument::fromJson(m_service.lastRequest().body).object().value("data").toObject();
        QCOMPARE(sent.value("name").toString(), QString());
        // `before` is 4 here. Rows count from 0, so it is also the row of the post just added.
        const VXPost shown = VXPostModel::postFromIndex(page.postModel()->index(before, 0));
        QCOMPARE(shown.id, QStringLiteral("77"));
        QCOMPARE(shown.name, QStringLiteral("样品经销商"));
        QCOMPARE(shown.address, QStringLiteral("杭州"));
        QCOMPARE(shown.time, QStringLiteral("2026-12-09 08:30:00"));
        // the tile paints what the row holds: not the empty origin of the post sent
        VXPost asSent = shown;
        asSent.name.clear();
        asSent.address.clear();
        asSent.time.clear();
        QVERIFY(paintTile(shown) != paintTile(asSent));

        // neither the tile nor the post's page asks for a picture it has not
        page.openPost(page.proxyModel()->index(page.proxyModel()->rowCount() - 1, 0));
        // Both waits come before the recorded requests are read, so that a picture request started
        // by the tile or the page would be among them.
        QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
        QVERIFY(m_service.roundTrip(forum()));
        for (const FakeMakerService::Request &request : m_service.requests())
            QVERIFY2(request.path != QLatin1String("/") && !request.path.isEmpty(), qPrintable(request.path));
        auto *view = page.findChild<VXPostView *>("postView");
        QCOMPARE(view->findChild<QListWidget *>("listWidget")->count(), 0);
        QCOMPARE(view->findChild<QLabel *>("label_author")->text(), QStringLiteral("样品经销商"));
        QCOMPARE(view->findChild<QLabel *>("label_location")->text(), QStringLiteral("杭州"));
        QCOMPARE(view->findChild<QLabel *>("label_date")->text(), QStringLiteral("2026-12-09 08:30:00"));
    }

    // The post editor and the rating dialog wear the program's dialog
    // frame: each lies whole over the forum's window under its own title
    // bar, which names what it does ("添加" from the list, "编辑" and "评价"
    // from a post) and whose close button cancels it: nothing is sent.
    void theEditorHasATitledFrame_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("new post") << "btn_post" << QStringLiteral("添加");
        QTest::newRow("edit") << "btn_edit" << QStringLiteral("编辑");
        QTest::newRow("rate") << "btn_comment" << QStringLiteral("评价");
    }

    // Presses one of three buttons, records how the dialog that opens lies and looks, closes it by
    // its title bar, and checks the records once the click has returned.
    void theEditorHasATitledFrame()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        // The edit and comment buttons belong to the post's page, so a post is opened for them
        // first; "btn_post" belongs to the list.
        if (button != QLatin1String("btn_post"))
            page.openPost(page.proxyModel()->index(1, 0));
        QVERIFY(m_service.roundTrip(forum()));
        // Counted after a round trip, so the requests of loading the page are in the base number
        // and the compare at the end sees just what the dialog added.
        const int sent = m_service.requestCount();

        // checks inside the answer are only recorded: a failure must not leave it open
        bool isDialog = false;
        // The start values are ones the checks refuse. If the answer returns early or does not
        // run, isWindow stays true, host stays null and the test fails instead of passing unseen.
        bool isWindow = true;
        QWidget *host = nullptr;
        QString barTitle;
        QRect barRect;
        QRect dialogRect;
        bool closeShown = false;
        // Tells the ways of ending apart: -2 means the dialog did not finish, -1 is the forced
        // done() below, and QDialog::Rejected, which is 0, is what the close button has to give.
        int result = -2;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            QDialog *dialog = nullptr;
            if (button == QLatin1String("btn_comment"))
                dialog = qobject_cast<VXRateDialog *>(w);
            else
                dialog = qobject_cast<AddPostDialog *>(w);
            isDialog = dialog;
            if (!dialog)
                return;
            connect(dialog, &QDialog::finished, &page, [&result](int code) { result = code; });
            isWindow = dialog->isWindow();
            host = dialog->window();
            dialogRect = dialog->geometry();
            if (TitleBar *bar = dialog->findChild<TitleBar *>()) {
                auto *caption = bar->findChild<QLabel *>("lblTitle");
                // A caption that exists but is hidden counts as an empty text, which the title
                // check then refuses.
                barTitle = caption && caption->isVisible() ? caption->text() : QString();
                barRect = bar->isVisible() ? QRect(bar->mapTo(dialog, QPoint(0, 0)), bar->size()) : QRect();
                auto *close = bar->findChild<Button *>("btnClose");
                closeShown = close && close->isVisible();
                if (closeShown)
                    QTest::mouseClick(close, Qt::LeftButton);
            }
            // Ends the dialog if the close button did not. Otherwise the click that opened it
            // would not return and the test would hang.
            if (dialog->isVisible())
                dialog->done(-1);
        });
        QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        QVERIFY(isDialog);
        // The dialog is a child laid over the forum and no window of its own, so its window() is
        // the page.
        QVERIFY(!isWindow);
        QCOMPARE(host, &page);
        QVERIFY2(page.rect().contains(dialogRect), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(dialogRect.x())
                 .arg(dialogRect.y()).arg(dialogRect.width()).arg(dialogRect.height())));
        QVERIFY2(barTitle.contains(title), qPrintable(barTitle));
        // across the top of the dialog, inside its edge
        QVERIFY(barRect.isValid());
        QCOMPARE(barRect.top(), 0);
        // Leaves four pixels in all for the dialog's edge at the left and right of the bar.
        QVERIFY(barRect.width() >= dialogRect.width() - 4);
        QVERIFY(closeShown);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(m_service.roundTrip(forum()));
        QCOMPARE(m_service.requestCount(), sent);
        QCOMPARE(page.postModel()->rowCount(), 4);
    }

    // What users wrote is shown as written on the post's page: tags and
    // entities in a title, text, name, place or comment are no markup.
    void postTextShownAsTyped()
    {
        VXPostView view;
        view.resize(1000, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        VXPost post;
        post.title = QStringLiteral("<u>下划线</u> & 100%");
        post.content = QStringLiteral("<i>斜体</i><br>第二行 &amp;");
        post.name = QStringLiteral("<b>作者</b>");
        post.address = QStringLiteral("杭州 <font color=red>西湖</font>");
        post.time = QStringLiteral("2026-12-09 08:30:00");
        post.setComment(VXComment(QStringLiteral("<s>评论</s>"), QString(), QString(), QStringLiteral("3")));
        // The invalid index ties the post to no row: the view is tested alone, without a list
        // behind it.
        view.showPost(post, QModelIndex());
        const QList<QPair<const char *, QString>> labels{{"label_title", post.title},
                                                         {"label_content", post.content},
                                                         {"label_author", post.name},
                                                         {"label_location", post.address},
                                                         {"label_comment", post.comment().text}};
        for (const auto &shown : labels) {
            auto *label = view.findChild<QLabel *>(QLatin1String(shown.first));
            QVERIFY2(label, shown.first);
            QCOMPARE(label->text(), shown.second);
            // QLabel's default format guesses from the text whether it is rich text and would take
            // tags like these for markup. Plain text has to be set for them to show as typed.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        auto *title = view.findChild<QLabel *>("label_title");
        // Read as markup, the title would need less room, since the tags would not be drawn.
        // Asking for at least the width of the raw text shows that they are.
        QVERIFY(title->sizeHint().width() >= QFontMetrics(title->font()).horizontalAdvance(post.title));
        // and read back as it was shown
        QCOMPARE(view.post().title, post.title);
        QCOMPARE(view.post().content, post.content);
    }

    // The comment shows on the page once the service has taken it; the
    // dialog waits for that answer, and the answer finds its own post even
    // when the list lost another one meanwhile.
    // A post that a reload no longer lists has nothing left to comment or
    // edit: its page gives way to the list instead of leaving the buttons
    // dead.
    // A post opened from the list leaves on Escape, as by 返回: the
    // list shows again and holds the keys.
    void escapeLeavesAPost()
    {
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        // Keyboard focus needs an active window. Being exposed, which is enough for most other
        // tests here, is not enough for this one.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        loaded(page);
        auto *list = page.findChild<VXForumListView *>();
        QVERIFY(list);
        // Gives the list the keys before the post opens, so that the end of the test checks that
        // they come back to where they were.
        list->setFocus();
        page.openPost(page.proxyModel()->index(1, 0));
        auto *stack = page.findChild<QStackedWidget *>("stackedWidget");
        // Page 0 of the stack is the list, page 1 the post.
        QCOMPARE(stack->currentIndex(), 1);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == stack->widget(1) || stack->widget(1)->isAncestorOf(focus)));
        // The key goes to whichever widget holds the focus, as from a real keyboard, so Escape has
        // to work from inside the post's page and not just on the page widget itself.
        QTest::keyClick(focus, Qt::Key_Escape);
        QCOMPARE(stack->currentIndex(), 0);
        QVERIFY(list->isVisible());
        // QCOMPARE wants the same type on both sides, hence the cast to QWidget.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
    }

    void aPostGoneFromTheListLeavesItsPage_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("评论") << "btn_comment";
        QTest::newRow("编辑") << "btn_edit";
    }

    void aPostGoneFromTheListLeavesItsPage()
    {
        QFETCH(QString, button);
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        page.openPost(page.proxyModel()->index(1, 0));
        auto *stack = page.findChild<QStackedWidget *>("stackedWidget");
        QCOMPARE(stack->currentIndex(), 1);
        QJsonArray rows;
        // The new list leaves out 301, the post opened from row 1, and keeps 300 and 302.
        rows.append(QJsonObject{{"id", 300}, {"title", "Sofa news"}});
        rows.append(QJsonObject{{"id", 302}, {"title", "Table"}});
        m_service.onPath(kForum + "getAllTheme",
                         FakeMakerService::json(envelope("yes", QJsonDocument(rows).toJson(QJsonDocument::Compact))));
        page.loadPosts();
        QTRY_COMPARE(page.postModel()->rowCount(), 2);
        // The reload alone does not turn the page. That happens when one of the post's buttons is
        // pressed.
        QCOMPARE(stack->currentIndex(), 1);
        DialogAnswerer answers;
        // This answer is meant to stay unused. It would end a dialog that opened after all, so the
        // test could not hang, and a pending count of 1 shows that none did.
        answers.rejectNext();
        // a dialog would run to its answer inside the click
        QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(answers.pending(), 1);
        QCOMPARE(stack->currentIndex(), 0);
    }

    // Every text of the post's page stands out well from the white it lies
    // on, the blue caption of the factory's comment too.
    void postViewTextsReadClearly()
    {
        VXPostView view;
        view.resize(1280, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        VXPost post;
        post.title = QStringLiteral("沙发护理");
        post.content = QStringLiteral("每周用软布擦拭一次。");
        post.name = QStringLiteral("样品经销商");
        post.address = QStringLiteral("杭州");
        post.time = QStringLiteral("2026-12-09 08:30:00");
        post.setComment(VXComment(QStringLiteral("很好"), QString(), QString(), QStringLiteral("3")));
        view.showPost(post, QModelIndex());
        // 4.5 is the lowest contrast ratio let through. The texts below it come back as a list, so
        // an empty list is a pass.
        const QStringList faults = VomixTest::ScreenChecks::unreadableTexts(&view, 4.5);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // the check sees the caption at all
        auto *factory = view.findChild<QLabel *>("label_7");
        QVERIFY(factory && factory->isVisible());
        QCOMPARE(factory->text(), QStringLiteral("厂家评论"));
    }

    // Looks at three moments: while the answer is held nothing may show the comment; then the list
    // loses its first row; after the answer the comment is on post 301, which has moved. The
    // answer must find the post and not a row number.
    void aCommentShowsOnItsPageOnYes()
    {
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        page.openPost(page.proxyModel()->index(1, 0));
        auto *view = page.findChild<VXPostView *>("postView");
        QCOMPARE(view->post().title, QStringLiteral("sofa care"));
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kForum + "addComment", held);
        QJsonObject sent;
        // Starts as a text no comment has, so that an answer that did not get this far fails the
        // compare with an empty string.
        QString shownMeanwhile = QStringLiteral("(not seen)");
        bool openMeanwhile = false;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXRateDialog *>(w);
            if (!dialog)
                return;
            // Stars count from 0: index 3 is the fourth star, which is why "4" is the score sent.
            write(dialog, "很好", 3);
            // The request stays open for the whole block. What is read and changed in here happens
            // between the sending of the comment and its answer.
            if (m_service.waitForHeld(1)) {
                sent = QJsonDocument::fromJson(m_service.heldRequests().first().body).object().value("data").toObject();
                // not taken yet: neither the page nor the row says it was
                shownMeanwhile = view->post().comment().text;
                openMeanwhile = dialog->isVisible();
                // the list meanwhile loses the first post
                page.postModel()->removeRow(0);
                m_service.releaseAndWaitHandled("addComment", forum());
            }
            // Ends a dialog that stayed open; otherwise the click on "btn_comment" below, which
            // runs the dialog, would not return.
            if (dialog->isVisible())
                dialog->done(-1);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        // The id goes out as text, though the list gave it as the number 301.
        QCOMPARE(sent, QJsonObject({{"cid", "301"}, {"comment", "很好"}, {"score", "4"}}));
        QCOMPARE(shownMeanwhile, QString());
        QVERIFY(openMeanwhile);
        // Post 301 was in row 1 and is in row 0 since the removal. A row number kept from before
        // would have put the comment on "Table".
        QCOMPARE(page.postModel()->index(0, 0).data(VXPostItem::CommentRole).toString(), QStringLiteral("很好"));
        QCOMPARE(view->post().title, QStringLiteral("sofa care"));
        QCOMPARE(view->post().comment().text, QStringLiteral("很好"));
        QCOMPARE(view->post().comment().score, QStringLiteral("4"));
    }

    // A comment the service did not take, or that never reached it, is said
    // with the service's words or the failure's reason, over the dialog,
    // which stays with what was typed and takes the keys again at its end:
    // 发布 sends it again.
    void aRefusedCommentIsSaidAndKept_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<QString>("service"); // "answers", "gone" or "silent"
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("said");
        // A bare "no" gives no reason to quote, so a general sentence is expected. The next row
        // has a text of its own, and that is quoted instead.
        QTest::newRow("refused") << false << "answers" << envelope("no") << QStringLiteral("评论失败：服务器拒绝了请求");
        QTest::newRow("refusal text") << false << "answers" << envelope("评论已关闭")
                                      << QStringLiteral("评论失败：评论已关闭");
        QTest::newRow("error page") << false << "answers" << QByteArray("<html>502</html>")
                                    << QStringLiteral("评论失败：服务器出错");
        QTest::newRow("connection refused") << false << "gone" << QByteArray()
                                            << QStringLiteral("评论失败：网络错误或请求超时");
        // The "yes" given here does not reach the page, as the reply is dropped on release. The
        // same words are expected as for a refused connection.
        QTest::newRow("held, then the connection closes") << false << "silent" << envelope("yes")
                                                          << QStringLiteral("评论失败：网络错误或请求超时");
        QTest::newRow("from the list, refused") << true << "answers" << envelope("评论已关闭")
                                                << QStringLiteral("评论失败：评论已关闭");
    }

    // The first send fails in the way the row says. The warning is answered, the dialog is looked
    // at and one letter typed, then the service is put right and the same dialog sends again. The
    // dialog is opened from the post's page or from the list's menu.
    void aRefusedCommentIsSaidAndKept()
    {
        QFETCH(bool, fromList);
        QFETCH(QString, service);
        QFETCH(QByteArray, answer);
        QFETCH(QString, said);
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        auto *view = page.findChild<VXPostView *>("postView");
        if (!fromList)
            page.openPost(page.proxyModel()->index(1, 0));
        FakeMakerService::Reply reply = FakeMakerService::json(answer);
        // a service that gives no answer: held until the comment waits for
        // it, then the connection closes, however slow the machine
        reply.held = service == QLatin1String("silent");
        // Drop closes the connection on release instead of answering. The callback releases the
        // request as soon as it is held, so the failure does not hang on a timer.
        if (reply.held) {
            reply.action = FakeMakerService::Reply::Drop;
            m_service.whenHeld(kForum + "addComment", this, [this] { m_service.release(kForum + "addComment"); });
        }
        m_service.onPath(kForum + "addComment", reply);
        if (service == QLatin1String("gone"))
            forum()->setServerUrl(QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort()) + kForum);

        // Has to be in place before the click: the warning comes up over the open dialog and must
        // be answered there for the dialog to go on.
        VomixTest::WarnAnswerer warnings;
        bool openAfter = false;
        bool sendBack = false;
        bool closedOnYes = false;
        bool keysInText = false;
        QString textAfter;
        int scoreAfter = -1;
        QStringList warnedMeanwhile;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXRateDialog *>(w);
            if (!dialog)
                return;
            write(dialog, "很好", 3);
            auto *send = dialog->findChild<QPushButton *>("btn_comment");
            // Both parts are needed: the message shows that the failure was told, the enabled
            // button that the dialog can send again. The time limit is a bound for slow machines,
            // not a delay.
            if (QTest::qWaitFor([&] { return !warnings.messages.isEmpty() && send->isEnabled(); }, 120000)) {
                // Copied before the second send, so that the messages up to here can be compared
                // apart from those at the end.
                warnedMeanwhile = warnings.messages;
                openAfter = dialog->isVisible();
                sendBack = send->isEnabled();
                auto *text = dialog->findChild<QTextEdit *>("textEdit");
                // The focus may come back some turns of the event loop after the warning has
                // closed, so it is waited for and not read once.
                keysInText = QTest::qWaitFor([text] { return QApplication::focusWidget() == text; }, 60000);
                // typed as the user does: to whatever holds the keys
                if (QWidget *keys = QApplication::focusWidget())
                    QTest::keyClicks(keys, QStringLiteral("Q"));
                textAfter = text->toPlainText();
                scoreAfter = dialog->findChild<VXRateView *>()->score();
                // the service is back and takes it
                forum()->setServerUrl(m_service.url(kForum));
                // Address and reply are both put right, since a row may have spoiled either of
                // them.
                m_service.onPath(kForum + "addComment", FakeMakerService::json(envelope("yes")));
                QTest::mouseClick(send, Qt::LeftButton);
                closedOnYes = QTest::qWaitFor([&] { return !dialog->isVisible(); }, 120000);
            }
            if (dialog->isVisible())
                dialog->done(-1);
        });
        // From the list the dialog is reached through the menu over row 1. The menu and the rating
        // dialog both run inside sendEvent(), so the checks below can follow at once.
        if (fromList) {
            auto *list = page.findChild<VXForumListView *>("postListView");
            const QPoint at = list->visualRect(page.proxyModel()->index(1, 0)).center();
            PopupAnswerer menu(PopupAnswerer::choose(QStringLiteral("评论")));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &event);
        } else {
            QTest::mouseClick(page.findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
        }
        // Set again for the case where the answer left before it got to do so.
        forum()->setServerUrl(m_service.url(kForum));
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(warnedMeanwhile, QStringList{said});
        QVERIFY(openAfter);
        QVERIFY(sendBack);
        QVERIFY(keysInText);
        // The text kept through the failure plus the letter typed after it. The second send
        // carries this text, so the row below shows "很好Q" and not "很好".
        QCOMPARE(textAfter, QStringLiteral("很好Q"));
        // Star index 3 gave a score of 4, and the failure did not reset it.
        QCOMPARE(scoreAfter, 4);
        QVERIFY(closedOnYes);
        // sent again, taken: the row and the page show it, and nothing more was said
        QCOMPARE(warnings.messages, QStringList{said});
        QCOMPARE(page.postModel()->index(1, 0).data(VXPostItem::CommentRole).toString(), QStringLiteral("很好Q"));
        // From the list no post was opened, so the post's page has no comment to compare.
        if (!fromList)
            QCOMPARE(view->post().comment().text, QStringLiteral("很好Q"));
    }

    // While the service holds its answer, neither 发布 (clicked or by
    // Return) nor anything else sends the comment again, and the dialog
    // (Escape, 取消) does not leave the comment unanswered: it closes on the
    // answer.
    void aSecondPublishWhileWaitingSendsNothing()
    {
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        page.openPost(page.proxyModel()->index(2, 0));
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kForum + "addComment", held);
        // The start values fail the checks if the answer does not get that far: a count cannot be
        // -1, and -2 is neither a result of QDialog nor the -1 of the forced end.
        int sentWhileHeld = -1;
        bool sendOff = false;
        bool openAfterKeys = false;
        bool closedOnAnswer = false;
        int result = -2;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXRateDialog *>(w);
            if (!dialog)
                return;
            connect(dialog, &QDialog::finished, &page, [&result](int code) { result = code; });
            write(dialog, "稳", 4);
            auto *send = dialog->findChild<QPushButton *>("btn_comment");
            if (m_service.waitForHeld(1)) {
                sendOff = !send->isEnabled();
                QTest::mouseClick(send, Qt::LeftButton);
                // The send button is off, so the keys go through a star. Return could press a
                // default button and Escape rejects a plain QDialog; neither may act while the
                // answer is open.
                QPushButton *star = dialog->findChild<VXRateView *>()->buttons().first();
                star->setFocus();
                QTest::keyClick(star, Qt::Key_Return);
                QTest::keyClick(star, Qt::Key_Escape);
                QTest::mouseClick(dialog->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
                openAfterKeys = dialog->isVisible();
                // The round trip lets a second comment, had one been sent, be recorded first. The
                // one counted is the request still held.
                if (m_service.roundTrip(forum()))
                    sentWhileHeld = m_service.requestCount(
                            [](const FakeMakerService::Request &r) { return r.path.endsWith("addComment"); });
                m_service.releaseAndWaitHandled("addComment", forum());
                closedOnAnswer = !dialog->isVisible();
            }
            if (dialog->isVisible())
                dialog->done(-1);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        QVERIFY(sendOff);
        QVERIFY(openAfterKeys);
        QCOMPARE(sentWhileHeld, 1);
        QVERIFY(closedOnAnswer);
        // Accepted shows that the Escape and the 取消 from before were not saved up to end the
        // dialog as rejected. The forced done() would have given -1.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(page.findChild<VXPostView *>("postView")->post().comment().text, QStringLiteral("稳"));
    }

    // The list was loaded again while the comment was on its way: taken,
    // the dialog still closes; the page, left with a post of the old list,
    // shows nothing it was not told.
    void aCommentTakenAfterAReloadClosesItsDialog()
    {
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        page.openPost(page.proxyModel()->index(1, 0));
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kForum + "addComment", held);
        bool reloaded = false;
        bool closedOnAnswer = false;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXRateDialog *>(w);
            if (!dialog)
                return;
            write(dialog, "好", 2);
            if (m_service.waitForHeld(1)) {
                page.loadPosts();
                reloaded = QTest::qWaitFor([&] { return page.postModel()->rowCount() == 4; }, 20000);
                m_service.releaseAndWaitHandled("addComment", forum());
                // Read before the forced end below, which would hide the dialog as well and make
                // the check worthless.
                closedOnAnswer = QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000);
            }
            if (dialog->isVisible())
                dialog->done(-1);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        QVERIFY(reloaded);
        QVERIFY(closedOnAnswer);
        QCOMPARE(page.findChild<VXPostView *>("postView")->post().comment().text, QString());
    }

    // 评论 opens its dialog again after every way the last one ended, and
    // after the forum was loaded again under the open post.
    void commentOpensAgain_data()
    {
        // `before` says how the first dialog ends and is read in parts: "held" at its start holds
        // the answer, "yes" or "refused" at its end decides it. `shown` is the comment the next
        // dialog has to start with, empty unless the first was taken.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cancelled") << "cancel" << QString();
        QTest::newRow("taken") << "yes" << QStringLiteral("好");
        QTest::newRow("refused, then cancelled") << "refused" << QString();
        QTest::newRow("held answer, taken late") << "held yes" << QStringLiteral("好");
        QTest::newRow("held answer, refused late") << "held refused" << QString();
        QTest::newRow("forum loaded again") << "reload" << QString();
    }

    void commentOpensAgain()
    {
        QFETCH(QString, before);
        QFETCH(QString, shown);
        VXForumContainer page;
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        loaded(page);
        page.openPost(page.proxyModel()->index(1, 0));
        VomixTest::WarnAnswerer warnings;
        if (before == QLatin1String("reload")) {
            // the home page loads the forum each time it shows it
            page.loadPosts();
            QTRY_COMPARE(page.postModel()->rowCount(), 4);
        } else {
            // "yes" and "held yes" get the answer "yes", the others "no". For "cancel" the reply
            // is set but not used, since nothing is sent.
            FakeMakerService::Reply reply = FakeMakerService::json(envelope(before.endsWith("yes") ? "yes" : "no"));
            reply.held = before.startsWith("held");
            m_service.onPath(kForum + "addComment", reply);
            // A cancelled dialog has no answer to wait for, so it counts as answered from the
            // start.
            bool answered = before == QLatin1String("cancel");
            DialogAnswerer answers;
            answers.answerNext([&](QWidget *w) {
                auto *dialog = qobject_cast<VXRateDialog *>(w);
                if (!dialog)
                    return;
                if (before != QLatin1String("cancel")) {
                    write(dialog, "好", 2);
                    if (reply.held && m_service.waitForHeld(1))
                        m_service.releaseAndWaitHandled("addComment", forum());
                    // The answer is dealt with when the dialog has closed or a warning was given,
                    // and the send button is on again. A taken comment ends the first way. A
                    // refused one ends the second way and leaves the dialog open to be cancelled
                    // below.
                    answered = QTest::qWaitFor([&] {
                        return (!dialog->isVisible() || !warnings.messages.isEmpty())
                               && dialog->findChild<QPushButton *>("btn_comment")->isEnabled();
                    }, 20000);
                }
                if (dialog->isVisible())
                    QTest::mouseClick(dialog->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
                if (dialog->isVisible())
                    dialog->done(-1);
            });
            QTest::mouseClick(page.findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
            QCOMPARE(answers.pending(), 0);
            QVERIFY(answered);
            // A refusal, held or not, warns once; the other endings do not warn at all.
            QCOMPARE(warnings.messages.size(), before.endsWith("refused") ? 1 : 0);
        }

        // Keeps this value if no rating dialog opens, which tells that apart from a dialog that
        // opened with an empty text.
        QString offered = QStringLiteral("(no dialog)");
        DialogAnswerer again;
        again.answerNext([&](QWidget *w) {
            auto *dialog = qobject_cast<VXRateDialog *>(w);
            if (dialog)
                offered = dialog->comment().text;
            // Closes it as a user would and forces the end just when that did not work. The text
            // was read before, while the dialog was still open.
            w->close();
            if (w->isVisible() && dialog)
                dialog->done(-1);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
        QTRY_COMPARE(again.pending(), 0);
        QCOMPARE(offered, shown);
        QCOMPARE(page.findChild<VXPostView *>("postView")->post().title, QStringLiteral("sofa care"));
    }

    // An edit answered after the user went on to another post changes its
    // own row only; the page and the next comment stay with the post shown.
    void aLateEditAnswerChangesOnlyItsOwnPost_data()
    {
        QTest::addColumn<int>("openedMeanwhile");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("commentFor");
        // Row 2 is another post: it keeps its title "Table" and gets the comment, as 302. In the
        // next row the edited post itself is open again, so the page has to take over the new
        // title.
        QTest::newRow("another post opened") << 2 << "Table" << "302";
        QTest::newRow("same post still open") << 1 << "护理须知" << "301";
    }

    void aLateEditAnswerChangesOnlyItsOwnPost()
    {
        QFETCH(int, openedMeanwhile);
        QFETCH(QString, shownAfter);
        QFETCH(QString, commentFor);
        VXForumContainer page;
        page.resize(1200, 900);
        loaded(page);
        auto *view = page.findChild<VXPostView *>("postView");
        page.openPost(page.proxyModel()->index(1, 0));
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kForum + "editTheme", held);
        DialogAnswerer answers;
        answers.answerNext([](QWidget *w) {
            auto *dialog = qobject_cast<AddPostDialog *>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("编辑"));
            dialog->findChild<QLineEdit *>("intput_title")->setText("护理须知");
            QTest::mouseClick(dialog->findChild<QPushButton *>("btn_post"), Qt::LeftButton);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_edit"), Qt::LeftButton);
        // The edit must be held at the service before the test goes back and opens the next post.
        // Otherwise its answer could come first and nothing would be late.
        QVERIFY(m_service.waitForHeld(1));
        QTest::mouseClick(page.findChild<QPushButton *>("btn_back"), Qt::LeftButton);
        page.openPost(page.proxyModel()->index(openedMeanwhile, 0));
        QVERIFY(m_service.releaseAndWaitHandled("editTheme", forum()));
        QCOMPARE(page.postModel()->index(1, 0).data().toString(), QStringLiteral("护理须知"));
        // The row of the post opened meanwhile keeps its title: the answer did not go to whatever
        // was on the page.
        QCOMPARE(page.postModel()->index(2, 0).data().toString(), QStringLiteral("Table"));
        QCOMPARE(view->post().title, shownAfter);

        m_service.onPath(kForum + "addComment", FakeMakerService::json(envelope("yes")));
        // the dialog closes on the service's answer
        comment(page, "好", 0);
        // The last request is the comment, as comment() returns after its dialog has ended. The id
        // in it tells which post the page takes to be the one shown.
        const QJsonObject sent = QJsonDocument::fromJson(m_service.lastRequest().body).object().value("data").toObject();
        QCOMPARE(sent.value("cid").toString(), commentFor);
        QCOMPARE(view->post().title, shownAfter);
        QCOMPARE(view->post().comment().text, QStringLiteral("好"));
    }

    void stars_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        // A click on a star that is off sets the score to its index plus 1. A click on a lit one
        // puts out that star and those after it, leaving the index as the score. So 5 with index 2
        // gives 2, 2 with index 4 gives 5, and 1 with index 0 gives 0, which is how a rating is
        // taken back.
        QTest::newRow("third of five") << 5 << 2 << 2;
        QTest::newRow("fifth of two") << 2 << 4 << 5;
        QTest::newRow("first of one") << 1 << 0 << 0;
    }

    void stars()
    {
        QFETCH(int, start);
        QFETCH(int, button);
        QFETCH(int, expected);
        VXRateView rate;
        rate.setScore(start);
        QTest::mouseClick(rate.buttons().at(button), Qt::LeftButton);
        QCOMPARE(rate.score(), expected);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(rate.buttons().at(i)->isChecked(), i < expected);
        // Scores outside the five stars are drawn to the nearer end: -2 becomes 0 and 9 becomes 5.
        rate.setScore(-2);
        QCOMPARE(rate.score(), 0);
        rate.setScore(9);
        QCOMPARE(rate.score(), 5);
        // the post view only shows its stars
        VXPostView view;
        VXRateView *shown = view.findChild<VXRateView *>("rateView");
        // Code can still set the score here; it is the click that must leave it alone.
        shown->setScore(start);
        QTest::mouseClick(shown->buttons().at(button), Qt::LeftButton);
        QCOMPARE(shown->score(), start);
    }

    void tileStarsAndComment_data()
    {
        QTest::addColumn<QString>("score");
        QTest::addColumn<int>("lit");
        QTest::newRow("3") << "3" << 3;
        // The score is kept as text. A number above five lights all five stars, and an empty text
        // lights none.
        QTest::newRow("7") << "7" << 5;
        QTest::newRow("empty") << "" << 0;
    }

    void tileStarsAndComment()
    {
        QFETCH(QString, score);
        QFETCH(int, lit);
        VXPost post;
        post.title = QStringLiteral("t");
        post.setComment(VXComment(QString(), QString(), QString(), score));
        const QImage tile = paintTile(post);
        const QImage on = QImage(":/images/rate_selected.png").convertToFormat(QImage::Format_ARGB32);
        // Guards the compares below: with a missing image there would be no lit star to compare
        // with.
        QVERIFY(!on.isNull());
        // the middle of each star: lit in the first `lit`
        for (int i = 0; i < 5; ++i) {
            // The stars start at x 25 and y 365 and stand 30 pixels apart. For i = 2 the pixel
            // (95, 375) is compared with pixel (10, 10) of the lit image, which works because the
            // star is drawn at the image's own size.
            const QColor pixel = tile.pixelColor(25 + 30 * i + 10, 365 + 10);
            QCOMPARE(pixel == on.pixelColor(10, 10), i < lit);
        }
    }

    // The comment line shows as much of the comment as the card's width
    // holds (it was cut at ten characters whatever the width) and reads on
    // the card's grey foot, also under the pointer.
    void tileCommentFillsItsWidth_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("hovered");
        QTest::newRow("fits") << QStringLiteral("沙发很舒服，颜色和照片一样好") << false;
        QTest::newRow("fits, under the pointer") << QStringLiteral("沙发很舒服，颜色和照片一样好") << true;
        // Six times the text is far wider than the box, so this row goes through the second branch
        // of the width check.
        QTest::newRow("longer than the card") << QStringLiteral("沙发很舒服，颜色和照片一样好。").repeated(6) << false;
    }

    void tileCommentFillsItsWidth()
    {
        QFETCH(QString, comment);
        QFETCH(bool, hovered);
        VXPost post;
        post.title = QStringLiteral("t");
        post.setComment(VXComment(comment, QString(), QString(), QStringLiteral("4")));
        const QImage tile = paintTile(post, QPixmap(), false, hovered);
        // the comment's box under the stars
        const QRect box(QPoint(25, 395), QPoint(340 - 25, 450 - 21));
        // A QRect made from two points includes both, so the box is 291 pixels wide and 35 high.
        const QImage line = tile.copy(box);
        const double ratio = VomixTest::ScreenChecks::inkContrast(line);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
        // where the ink of the comment ends
        const QRgb foot = line.pixel(line.width() - 1, line.height() - 1);
        // The scan finds the last column with a pixel that stands out from the ground by a
        // contrast of more than 2. Faint pixels at the edges of letters do not count, and -1 is
        // left if there is no ink.
        int right = -1;
        for (int y = 0; y < line.height(); ++y)
            for (int x = 0; x < line.width(); ++x)
                if (VomixTest::ScreenChecks::contrast(QColor(line.pixel(x, y)), QColor(foot)) > 2.0)
                    right = qMax(right, x);
        // The widths are measured with the application's font, so the check holds as long as the
        // tile writes its comment in that font.
        const QFontMetrics metrics(QGuiApplication::font());
        const int whole = metrics.horizontalAdvance(comment);
        // 0x597d is 好, the last character of the comment that fits. If the whole text fits, the
        // ink must end within one such character of its full width. If not, it must come within
        // two characters of the right end of the box, which leaves room for a mark where the text
        // is cut.
        if (whole <= box.width())
            QVERIFY2(right >= whole - metrics.horizontalAdvance(QChar(0x597d)),
                     qPrintable(QStringLiteral("ink to %1 of %2").arg(right).arg(whole)));
        else
            QVERIFY2(right >= box.width() - 2 * metrics.horizontalAdvance(QChar(0x597d)) && right < box.width(),
                     qPrintable(QStringLiteral("ink to %1 of %2").arg(right).arg(box.width())));
    }

    // The cover shows whole at its own shape: a caption band along its
    // bottom (as the sample's covers carry) is neither cut nor squeezed.
    void tileShowsTheWholeCover_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("sample cover 4:3") << QSize(800, 600);
        QTest::newRow("portrait") << QSize(100, 200);
        QTest::newRow("wide") << QSize(1000, 300);
    }

    void tileShowsTheWholeCover()
    {
        QFETCH(QSize, size);
        // blue, with a red band at the top and a green one at the bottom,
        // each a seventh of the height
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        // Whole-number division: 600 rows give a band of 85.
        const int band = size.height() / 7;
        QPainter painter(&picture);
        painter.fillRect(0, 0, size.width(), band, Qt::red);
        painter.fillRect(0, size.height() - band, size.width(), band, Qt::green);
        painter.end();
        VXPost post;
        const QImage tile = paintTile(post, QPixmap::fromImage(picture));

        // the cover's box is 320 x 200 at (10, 10)
        const double scale = qMin(320.0 / size.width(), 200.0 / size.height());
        // For 800 x 600 the scale is the smaller of 0.4 and 0.333, so the height decides: the band
        // of 85 shows as 28 rows and the cover is 267 wide. For 1000 x 300 the width decides with
        // 0.32, and the band of 42 shows as 13 rows.
        const int shownBand = qRound(band * scale);
        const int shownWidth = qRound(size.width() * scale);
        // Scaling may blend neighbouring colours, so each channel may be off by less than 60. The
        // three colours are far enough apart not to be mixed up.
        auto isColour = [](const QColor &c, const QColor &meant) {
            return qAbs(c.red() - meant.red()) < 60 && qAbs(c.green() - meant.green()) < 60
                   && qAbs(c.blue() - meant.blue()) < 60;
        };
        // a column near the cover's left edge, clear of the count badge in
        // its bottom right corner
        const int column = 10 + (320 - shownWidth) / 2 + 4;
        // Counts the rows of one colour down a single column. A band that was cut or squeezed
        // comes out shorter than worked out above; two rows are allowed for rounding.
        auto rowsOf = [&](const QColor &meant) {
            int rows = 0;
            for (int y = 0; y < tile.height(); ++y)
                rows += isColour(tile.pixelColor(column, y), meant) ? 1 : 0;
            return rows;
        };
        QVERIFY2(qAbs(rowsOf(Qt::red) - shownBand) <= 2, qPrintable(QString::number(rowsOf(Qt::red))));
        QVERIFY2(qAbs(rowsOf(Qt::green) - shownBand) <= 2, qPrintable(QString::number(rowsOf(Qt::green))));
        // not stretched: the blue middle is as wide as the picture's shape allows
        int blueWidth = 0;
        // Row 110 is the middle of the box, which runs from 10 to 209, and lies in the blue part
        // of the cover.
        const int middle = 10 + 100;
        for (int x = 0; x < tile.width(); ++x)
            blueWidth += isColour(tile.pixelColor(x, middle), Qt::blue) ? 1 : 0;
        QVERIFY2(qAbs(blueWidth - shownWidth) <= 2, qPrintable(QString::number(blueWidth)));
        // nothing is drawn outside the cover's box
        QCOMPARE(tile.pixelColor(170, 5), paintTile(post).pixelColor(170, 5));
    }

    // The count badge lies on the cover as drawn, never past its edge on the
    // card's background.
    void tileBadgeStaysOnTheCover_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("4:3") << QSize(800, 600);
        QTest::newRow("portrait") << QSize(100, 200);
        QTest::newRow("wide") << QSize(1000, 300);
        QTest::newRow("square") << QSize(300, 300);
    }

    void tileBadgeStaysOnTheCover()
    {
        QFETCH(QSize, size);
        QImage picture(size, QImage::Format_ARGB32);
        // One flat colour stays the same however it is scaled, so a pixel on the cover that
        // differs from it belongs to the badge.
        picture.fill(QColor(250, 250, 250));
        VXPost post;
        // Three addresses give the badge something to count.
        post.fileUrls = QStringList { "a.png", "b.png", "c.png" };
        const QImage tile = paintTile(post, QPixmap::fromImage(picture));
        // the card without anything on it
        QImage card(340, 450, QImage::Format_ARGB32);
        card.fill(Qt::white);
        QPainter painter(&card);
        painter.drawPixmap(card.rect(), QPixmap(":/images/post_bg_normal.png"));
        painter.end();

        // The 100 x 200 picture fills 100 of the 320 columns and leaves 110 free on either side. A
        // badge set in the corner of the box and not of the cover would land there and differ from
        // the bare card.
        const QRect cover = PictureBox::fitted(size, QRect(10, 10, 320, 200));
        int onCover = 0;
        for (int y = 10; y < 210; ++y) {
            for (int x = 10; x < 330; ++x) {
                if (cover.contains(x, y))
                    onCover += tile.pixel(x, y) != picture.pixel(0, 0) ? 1 : 0;
                else
                    QVERIFY2(tile.pixel(x, y) == card.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        // the badge is there, on the cover
        QVERIFY(onCover > 50);
    }

    void selectionLeavesTheCardsTextReadable()
    {
        VXPost post;
        post.title = QStringLiteral("标题文字 Title");
        post.name = QStringLiteral("作者");
        post.address = QStringLiteral("杭州");
        post.content = QStringLiteral("内容");
        const QImage plain = paintTile(post);
        const QImage chosen = paintTile(post, QPixmap(), true);
        // Makes sure that the selection is drawn in the first place; otherwise the equal texts
        // below would prove nothing.
        QVERIFY(plain != chosen);
        // title, origin and text read the same chosen or not
        const QRect text(25, 212, 290, 120);
        // The area runs from x 25 to 314 and from y 212 to 331: below the cover's box and above
        // the stars, which start at y 365.
        QCOMPARE(chosen.copy(text), plain.copy(text));
    }

    void aCommentThatFitsIsNotCut()
    {
        auto withComment = [](const QString &text) {
            VXPost post;
            post.setComment(VXComment(text, QString(), QString(), "1"));
            return paintTile(post);
        };
        // The tile gives no text to read, so images are compared. Eleven characters cut after the
        // tenth would look just like the ten with dots. The line below checks that ten characters
        // get no dots added.
        QVERIFY(withComment("0123456789A") != withComment("0123456789..."));
        QVERIFY(withComment("0123456789") != withComment("0123456789..."));
    }

    void postViewRoundTripAndLatePictures()
    {
        const QString first = m_service.url("/pics/view-a.png");
        const QString second = m_service.url("/pics/view-b.png");
        FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(30, 20, Qt::blue));
        // Holding both pictures keeps their downloads open while the view is given another post.
        held.held = true;
        m_service.onPath("/pics/", held);
        VXPostView view;
        VXPost post;
        post.id = "8";
        post.title = "标题";
        post.content = "内容";
        post.name = "作者";
        post.address = "杭州";
        post.time = "2017-03-05 14:22:10";
        post.priority = 6;
        post.fileUrls = QStringList({first, second});
        post.setComment(VXComment("评论", "", "ct", "9"));
        view.showPost(post, QModelIndex());
        auto *pictures = view.findChild<QListWidget *>("listWidget");
        QCOMPARE(pictures->count(), 2);
        // post() is put together from what the page shows and is no full copy of the post given.
        // The score "9" comes back as "5", the comment's time "ct" as empty and the priority 6 as
        // 0, while id, texts and addresses are kept.
        const VXPost back = view.post();
        QCOMPARE(back.id, post.id);
        QCOMPARE(back.title, post.title);
        QCOMPARE(back.content, post.content);
        QCOMPARE(back.time, post.time);
        QCOMPARE(back.fileUrls, post.fileUrls);
        QCOMPARE(back.comment().score, QStringLiteral("5"));
        QCOMPARE(back.comment().time, QString());
        QCOMPARE(back.priority, 0);
        QVERIFY(m_service.waitForHeld(2));
        // the list is refilled before the pictures arrive: the one of the
        // first post that now stands in row 0 gets no icon of theirs
        VXPost other;
        other.fileUrls = QStringList({m_service.url("/other/none.png")});
        // The other post's picture is answered with 404 and no data, so row 0 gets no icon of its
        // own. One that appeared there would have come from the first post.
        m_service.onPath("/other/", FakeMakerService::text("", 404));
        view.setPost(other);
        QCOMPARE(m_service.releaseAll(), 2);
        // the manager counts a task done on its first finished signal; the
        // one carrying the address was posted right behind it
        QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
        // Shows that the late picture did arrive and was stored. Without that the icon check below
        // could pass just because nothing had come.
        QVERIFY(!QPixmap(PhotoManager::cachePathForUrl(first)).isNull());
        QCoreApplication::processEvents();
        QVERIFY(pictures->item(0)->icon().isNull());
        // showing the first post again takes its pictures from the cache
        view.setPost(post);
        // No events are run between setPost() and this check, so a cached picture has to be put in
        // place within the call itself.
        QVERIFY(!pictures->item(0)->icon().isNull());
        QVERIFY(!pictures->item(1)->icon().isNull());
    }

    void theEditorWaitsForItsUploads()
    {
        const QString a = write("one.png", VomixTest::encodedPicture(30, 30, Qt::red));
        const QString b = write("two.jpg", VomixTest::encodedPicture(30, 30, Qt::green, "JPG"));
        AddPostDialog dialog;
        VXPost post;
        post.id = "41";
        post.time = "2020-01-01 08:00:00";
        post.name = "n";
        post.address = "addr";
        post.setComment(VXComment("旧评", "", "", "3"));
        post.fileUrls = QStringList({"u1", "u2", "u3"});
        dialog.setPost(post, QModelIndex());
        auto *list = dialog.findChild<QListWidget *>("list_attatch");
        QCOMPARE(list->count(), 3);
        // Removing goes by selection: the second of three entries goes, and "u1" and "u3" keep
        // their order.
        list->item(1)->setSelected(true);
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_removeAttach"), Qt::LeftButton);
        QCOMPARE(dialog.post().fileUrls, QStringList({"u1", "u3"}));

        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            auto *chooser = qobject_cast<QFileDialog *>(w);
            QVERIFY(chooser);
            // The files are picked by name in the temporary folder, so both must have been written
            // before the chooser opens.
            DialogAnswerer::chooseFiles(chooser, m_dir.path(), { "one.png", "two.jpg" });
        });
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_addAttach"), Qt::LeftButton);
        auto *publish = dialog.findChild<QPushButton *>("btn_post");
        QCOMPARE(dialog.runningUploads(), 2);
        // Publishing stays off while uploads run, so that a post cannot go out without the
        // addresses of its new pictures.
        QVERIFY(!publish->isEnabled());
        // Two addresses were left after the removal, and each finished upload adds one.
        QTRY_COMPARE(list->count(), 4);
        QTRY_VERIFY(publish->isEnabled());
        QCOMPARE(dialog.runningUploads(), 0);
        const VXPost result = dialog.post();
        QCOMPARE(result.fileUrls.size(), 4);
        // The first two addresses are the old ones. The uploads may finish in either order, so the
        // new ones are sorted: by their digits first and, where those are the same, by file name,
        // which puts one.png before two.jpg.
        QStringList added = result.fileUrls.mid(2);
        added.sort();
        // The store's address is escaped because its dots would match any character. "poster" is
        // the user name set in initTestCase(), and the digits stand before the file's own name,
        // which is kept.
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(m_store.baseUrl()) + "/?poster/forum/\\d{17}_one\\.png$")
                         .match(added.at(0)).hasMatch(), qPrintable(added.at(0)));
        QVERIFY(added.at(1).endsWith("_two.jpg"));
        QVERIFY(!list->item(2)->icon().isNull());
        // What the test did not touch in the editor comes back as it was given, the old comment
        // and its score included.
        QCOMPARE(result.id, QStringLiteral("41"));
        QCOMPARE(result.time, post.time);
        QCOMPARE(result.comment().text, QStringLiteral("旧评"));
        QCOMPARE(result.comment().score, QStringLiteral("3"));
        QCOMPARE(result.name, QStringLiteral("n"));
    }

private:
    // Comments the post shown through the page's button and the rate
    // dialog, which closes once the service has answered "yes".
    static void comment(VXForumContainer &page, const QString &text, int star)
    {
        // The answer is queued first, because the click runs the rating dialog. A pending count of
        // 0 right after the click shows that the dialog did come up.
        DialogAnswerer answers;
        answers.answerNext([text, star](QWidget *w) {
            auto *dialog = qobject_cast<VXRateDialog *>(w);
            QVERIFY(dialog);
            write(dialog, text, star);
        });
        QTest::mouseClick(page.findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
    }

    // Types a comment into the rate dialog, gives it a score by its stars
    // and presses 发布.
    static void write(VXRateDialog *dialog, const QString &text, int star)
    {
        dialog->findChild<QTextEdit *>("textEdit")->setPlainText(text);
        // `star` is an index from 0 and should point at a star that is off: index 3 then gives a
        // score of 4, while a click on a lit star would lower the score, as stars() shows.
        QTest::mouseClick(dialog->findChild<VXRateView *>()->buttons().at(star), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton *>("btn_comment"), Qt::LeftButton);
    }

    // Loads the list and waits for the four posts of init(), so that reply has to be in place. A
    // failed compare leaves just this helper: Qt Test marks the test as failed, but the caller
    // goes on.
    void loaded(VXForumContainer &page)
    {
        page.loadPosts();
        QTRY_COMPARE(page.postModel()->rowCount(), 4);
    }

    // Plain posts p0 to p11 with ids from 400, clear of the 300s that init() gives out.
    static QByteArray twelvePosts()
    {
        QJsonArray rows;
        for (int i = 0; i < 12; ++i)
            rows.append(QJsonObject{{"id", 400 + i}, {"title", QStringLiteral("p%1").arg(i)}});
        return QJsonDocument(rows).toJson(QJsonDocument::Compact);
    }

    // Puts a file into the temporary folder and returns its full path. The QFile closes when the
    // function returns, so the bytes are written out before another reader opens the file. A
    // failed write stops the whole run, as tests going on without the picture would fail further
    // away from the cause.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Removed with its files when the test object goes, which is after the last test.
    QTemporaryDir m_dir;
    // One service for all tests: what a test sets or holds here stays until the next init() clears
    // it.
    FakeMakerService m_service;
    FakeObjectStore m_store;
};

// A class with Q_OBJECT that is declared in a .cpp file needs its generated .moc file included in
// the same file, after the class.
VOMIX_TEST_MAIN(TestVXForumContainer)
#include "tst_vxforumcontainer.moc"
