/*
 * Drives the batch page editor, alone and from the viewer that opens it, against a fake album
 * service that lists five pictures. typePage() moves a card the way a user would and shownOrder()
 * reads the cards back; the tests then compare the order on screen, the saved flag, the requests
 * and the notices. A move stays on screen until it is posted, and the fake goes on listing the
 * first order even after that, so a fresh load shows it again. init() drops the album's cache and
 * sets the list anew before each row.
 */
#include "testmain.h"

#include "albumaddpage.h"
#include "albumchangepagedlg.h"
#include "albumchangepagemodel.h"
#include "albumchangepageview.h"
#include "albumcoverfixture.h"
#include "albumdlg.h"
#include "albumutilholder.h"
#include "button.h"
#include "dialoganswerer.h"
#include "pageviewdelegate.h"
#include "screenchecks.h"
#include "tiplabel.h"
#include "warnanswerer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

using VomixTest::FakeMakerService;

// The batch page change: a page number typed on a card moves its picture,
// the order is saved with the album service and offered again on leaving
// while unsaved, and cards picked in edit mode get the chosen tags.
class TestAlbumChangePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void typedPageMovesTheCard_data();
    void typedPageMovesTheCard();
    void saveOrder_data();
    void saveOrder();
    void unreadablePagesSaveNothing();
    void leavingWithUnsavedMoves_data();
    void leavingWithUnsavedMoves();
    void mergeTags_data();
    void mergeTags();
    void batchTags_data();
    void batchTags();
    void viewerOpensItAndReloadsAfter();
    void escapeLeavesTheBatchPageThenTheViewer();

private:
    static QByteArray album(int pictures);
    static QStringList shownOrder(AlbumChangePageView *view);
    static void typePage(AlbumChangePageView *view, int row, const QString &page);
    // Made once in initTestCase() and owned through its parent; init() clears its replies and
    // requests, so a row can count requests from zero.
    FakeMakerService *m_service = nullptr;
};

void TestAlbumChangePage::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
}

// Picture i gets the id 600 + i and the priority i, so album(5) lists 601 to 605 in that order.
// Calling it also fills the picture cache, under the same path that goes out as thumb_url; the two
// have to match for a card to find its picture.
QByteArray TestAlbumChangePage::album(int pictures)
{
    QJsonArray list;
    for (int i = 1; i <= pictures; ++i) {
        const QString thumb = QString("album/c%1.png").arg(600 + i);
        // typedPageMovesTheCard() expects this size, 80 by 60, of the first card's picture.
        AlbumCoverFixture::cachePicture(thumb, VomixTest::encodedPicture(80, 60, Qt::darkCyan));
        list.append(QJsonObject{ { "id", QString::number(600 + i) },
                                 { "priority", QString::number(i) },
                                 { "thumb_url", thumb },
                                 { "file_url", QString("album/p%1.png").arg(600 + i) } });
    }
    return QJsonDocument(QJsonObject{ { "album", list }, { "area", QJsonArray() } }).toJson(QJsonDocument::Compact);
}

void TestAlbumChangePage::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    Fendal::VNetwork::setCommandTimeout(30000);
    // Pages kept from an earlier row could otherwise be shown in place of the reply that the
    // current row sets.
    AlbumUtilHolder(3).clearCache(3, "501");
    m_service->onCommand("load_album", FakeMakerService::json(album(5)));
}

// "id:caption" in the order the grid shows the cards
QStringList TestAlbumChangePage::shownOrder(AlbumChangePageView *view)
{
    // The rows come from the view's model, so this follows the moves made on screen. The first
    // card of a freshly loaded album gives 601:1-2.
    QStringList all;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        all << index.data(AlbumChangePageModel::IdRole).toString() + ":" + index.data().toString();
    }
    return all;
}

// Opens the page editor of the card at a row, replaces its number and waits until the editor is
// gone. It needs a shown view that is not in edit mode. A failed check leaves this helper only,
// and the caller goes on to its own comparisons.
void TestAlbumChangePage::typePage(AlbumChangePageView *view, int row, const QString &page)
{
    const QModelIndex index = view->model()->index(row, 0);
    // Without this a card further down would have its centre outside the viewport, where the
    // clicks cannot reach it.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // as a user's double click comes: a click, then the second press
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QLineEdit *editor = view->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // the spread's first page is offered
    QCOMPARE(editor->text(), index.data().toString().section('-', 0, 0));
    editor->selectAll();
    // The old number is removed by a key of its own because keyClicks() sends nothing for an empty
    // page; the row with nothing typed would otherwise commit the old number.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, page);
    // Turns null when the editor is deleted, which is what the wait below looks for; the plain
    // pointer would dangle by then.
    const QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // the delegate commits once the editor has had the key
    QTRY_VERIFY(!open);
}

void TestAlbumChangePage::typedPageMovesTheCard_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("saved");

    // Each card is a spread of two pages, so the card at place n shows pages 2n-1 and 2n. The
    // captions belong to the place and the ids to the pictures: after a move the ids change places
    // and the captions stay in order.
    const QStringList same{ "601:1-2", "602:3-4", "603:5-6", "604:7-8", "605:9-10" };
    // Page 4 lies on 3-4, the second place, so 601 goes there and 602 moves up to 1-2.
    QTest::newRow("page 4 on the first") << 0 << "4"
                                         << QStringList{ "602:1-2", "601:3-4", "603:5-6", "604:7-8", "605:9-10" }
                                         << false;
    // Page 9 lies on 9-10, the last place: 601 goes to the end and the four others move up by one.
    QTest::newRow("page 9 on the first") << 0 << "9"
                                         << QStringList{ "602:1-2", "603:3-4", "604:5-6", "605:7-8", "601:9-10" }
                                         << false;
    // A move towards the front pushes the others back: 601, 602 and 603 each go down one place,
    // and 605 behind them stays.
    QTest::newRow("page 1 on the fourth")
            << 3 << "1" << QStringList{ "604:1-2", "601:3-4", "602:5-6", "603:7-8", "605:9-10" } << false;
    // Five spreads have the pages 1 to 10, so 0 and 11 are the first numbers outside either end.
    // Such a number, or none, leaves the order alone and does not count as an unsaved change.
    QTest::newRow("page 0") << 1 << "0" << same << true;
    QTest::newRow("beyond the album") << 1 << "11" << same << true;
    QTest::newRow("nothing typed") << 1 << "" << same << true;
}

void TestAlbumChangePage::typedPageMovesTheCard()
{
    QFETCH(int, row);
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    QFETCH(bool, saved);

    AlbumChangePageDlg dlg;
    dlg.show();
    dlg.loadPages("501");
    AlbumChangePageView *view = dlg.view();
    QCOMPARE(view->model()->rowCount(), 5);
    QCOMPARE(view->model()->index(0, 0).data(AlbumChangePageModel::PictureRole).value<QPixmap>().size(), QSize(80, 60));
    QCOMPARE(view->sizeHintForIndex(view->model()->index(0, 0)), QSize(430, 363));
    typePage(view, row, page);
    QCOMPARE(shownOrder(view), order);
    QCOMPARE(view->isSaved(), saved);
}

void TestAlbumChangePage::saveOrder_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("said");

    // The service answers yes for a stored order and no for a refusal without a reason. Other text
    // is taken as the reason and shown after the words for a failed save.
    QTest::newRow("stored") << "yes" << true << "保存成功";
    QTest::newRow("refused") << "no" << false << "保存失败：服务器拒绝了请求";
    QTest::newRow("refused in words") << "相册已锁定" << false << "保存失败：相册已锁定";
}

void TestAlbumChangePage::saveOrder()
{
    QFETCH(QString, reply);
    QFETCH(bool, saved);
    QFETCH(QString, said);

    m_service->onCommand("change_pages", FakeMakerService::text(reply.toUtf8()));
    AlbumChangePageDlg dlg;
    dlg.show();
    dlg.loadPages("501");
    typePage(dlg.view(), 0, "4");
    VomixTest::WarnAnswerer warnings;
    QTest::mouseClick(dlg.yesButton(), Qt::LeftButton);
    QCOMPARE(m_service->requestCount("change_pages"), 1);
    const FakeMakerService::Request sent = m_service->lastRequest("change_pages");
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.queryValue("aid"), QString("501"));
    // Compared as text, so the order of the entries counts too. Every card is sent, moved or not,
    // listed here by id with its new place as priority: page 4 typed on the first card gives 601
    // the priority 2 and 602 the priority 1.
    QCOMPARE(sent.formValue("data"), QString(R"([{"id":601,"priority":2},{"id":602,"priority":1},)"
                                             R"({"id":603,"priority":3},{"id":604,"priority":4},)"
                                             R"({"id":605,"priority":5}])"));
    QCOMPARE(dlg.view()->isSaved(), saved);
    // said either way; a refusal until it is read, the order typed still on
    // screen
    if (saved) {
        // The tip is tested for null first, so one that was never made fails the check instead of
        // crashing the test.
        QVERIFY(dlg.view()->saveTip() && dlg.view()->saveTip()->isVisible());
        QCOMPARE(dlg.view()->saveTip()->text(), said);
        QVERIFY(warnings.messages.isEmpty());
    } else {
        QCOMPARE(warnings.messages, QStringList{ said });
    }
    QVERIFY(dlg.isVisible());
}

// Pages that could not be read are no empty album: the editor says so and
// saves nothing; read again, the words go.
void TestAlbumChangePage::unreadablePagesSaveNothing()
{
    // The request itself succeeds; it is the body that cannot be read as JSON.
    m_service->onCommand("load_album", FakeMakerService::text("<html>"));
    // The service would accept a save, so the count of 0 further down shows that the editor held
    // it back.
    m_service->onCommand("change_pages", FakeMakerService::yes());
    AlbumChangePageDlg dlg;
    dlg.show();
    dlg.loadPages("501");
    QCOMPARE(dlg.view()->model()->rowCount(), 0);
    QCOMPARE(dlg.view()->loadFailure(), QString("读取画册失败：服务器出错"));
    QVERIFY(dlg.view()->saveTip() && dlg.view()->saveTip()->isVisible());
    QCOMPARE(dlg.view()->saveTip()->text(), QString("读取画册失败：服务器出错"));
    // the notice reads as the program's others do, its title too
    QStringList unreadable;
    VomixTest::WarnAnswerer notices;
    // Collects what the screen check finds in each notice; the list has to stay empty.
    notices.look = [&unreadable](WarnDlg *notice) { unreadable << VomixTest::ScreenChecks::unreadableTexts(notice); };
    QTest::mouseClick(dlg.yesButton(), Qt::LeftButton);
    QCOMPARE(notices.messages, QStringList{ "读取画册失败：服务器出错" });
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
    QCOMPARE(m_service->requestCount("change_pages"), 0);

    // the failure is not kept for the next opening
    m_service->onCommand("load_album", FakeMakerService::json(album(5)));
    dlg.loadPages("501");
    QVERIFY(dlg.view()->model()->rowCount() > 0);
    QVERIFY(dlg.view()->loadFailure().isEmpty());
    QVERIFY(!dlg.view()->saveTip()->isVisible());
}

void TestAlbumChangePage::leavingWithUnsavedMoves_data()
{
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("answer"); // a button's text, or "Escape"
    QTest::addColumn<QByteArray>("saveReply");
    QTest::addColumn<int>("posts");
    QTest::addColumn<bool>("closed");

    // An empty answer means that no question may come up. Only the two rows that answer 保存 post
    // the order, and the editor stays open when that post is refused or the question is put aside.
    QTest::newRow("nothing moved") << false << QString() << QByteArray("yes") << 0 << true;
    QTest::newRow("drop") << true << "不保存" << QByteArray("yes") << 0 << true;
    QTest::newRow("save") << true << "保存" << QByteArray("yes") << 1 << true;
    // the order typed stays on screen for another try, said as not saved
    QTest::newRow("save refused") << true << "保存" << QByteArray("no") << 1 << false;
    // back to the editor, the order typed kept
    QTest::newRow("cancel") << true << "取消" << QByteArray("yes") << 0 << false;
    QTest::newRow("Escape") << true << "Escape" << QByteArray("yes") << 0 << false;
}

void TestAlbumChangePage::leavingWithUnsavedMoves()
{
    QFETCH(bool, moved);
    QFETCH(QString, answer);
    QFETCH(QByteArray, saveReply);
    QFETCH(int, posts);
    QFETCH(bool, closed);

    m_service->onCommand("change_pages", FakeMakerService::text(saveReply));
    AlbumChangePageDlg dlg;
    dlg.show();
    dlg.loadPages("501");
    // Ids without captions, since a caption only tells the place.
    const auto order = [&dlg] {
        QStringList shown;
        QAbstractItemModel *model = dlg.view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown << model->index(row, 0).data(AlbumChangePageModel::IdRole).toString();
        return shown;
    };
    // Two orders are kept: the typed one is what an editor that stays open still has to show, the
    // loaded one is what a new opening has to show.
    const QStringList loaded = order();
    if (moved)
        typePage(dlg.view(), 0, "4");
    const QStringList typed = order();
    QSignalSpy closing(&dlg, &AlbumChangePageDlg::sClose);
    VomixTest::WarnAnswerer warnings;
    VomixTest::DialogAnswerer answerer;
    // Escape is no button of the box, so it goes to the question as a key; the other answers are
    // found by the button's text.
    if (answer == QLatin1String("Escape"))
        answerer.answerNext([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    else if (!answer.isEmpty())
        answerer.clickNext(answer);
    // When this click returns, the question has been answered and a chosen save has been posted,
    // so the checks below need no waiting.
    QTest::mouseClick(dlg.backButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    if (!answer.isEmpty())
        QVERIFY(answerer.lastSeen().texts.contains("是否保存画册页码的修改?"));
    else
        QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(m_service->requestCount("change_pages"), posts);
    QCOMPARE(!dlg.isVisible(), closed);
    // sClose goes out once with the closing and not at all when the editor stays.
    QCOMPARE(closing.count(), closed ? 1 : 0);
    if (!closed) {
        QCOMPARE(order(), typed);
        QCOMPARE(dlg.view()->isSaved(), false);
        QCOMPARE(warnings.messages,
                 saveReply != "yes" ? QStringList{ "保存失败：服务器拒绝了请求" } : QStringList());
        // Rows that keep the editor open end here; what follows needs one that has closed.
        return;
    }
    // opened again, it shows the service's order, with nothing to ask on leaving
    dlg.show();
    dlg.loadPages("501");
    // The loaded order is right for the save row too, as the fake does not take over what was
    // posted.
    QCOMPARE(order(), loaded);
    QVERIFY(dlg.view()->isSaved());
    QTest::mouseClick(dlg.backButton(), Qt::LeftButton);
    // The answerer still remembers the question of the first leaving, so one is the old count, and
    // none where nothing was moved. The second leaving has to add nothing.
    QCOMPARE(answerer.seen().size(), answer.isEmpty() ? 0 : 1);
    QVERIFY(!dlg.isVisible());
}

void TestAlbumChangePage::mergeTags_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("merged");

    // The result is the chosen text, a comma, then each current tag that was not chosen with a
    // comma of its own. Here 5,7, becomes 5,7,, and of 3 and 5 only the 3 is added. The doubled
    // comma comes from a chosen text that already ends in one.
    QTest::newRow("kept and added") << "5,7,"
                                    << "3,5,"
                                    << "5,7,,3,";
    QTest::newRow("no tags yet") << "5,"
                                 << ""
                                 << "5,,";
    // Nothing is left to add, but the comma after the chosen text still comes.
    QTest::newRow("all there") << "3,5"
                               << "3,5"
                               << "3,5,";
    QTest::newRow("case counts") << "a"
                                 << "A"
                                 << "a,A,";
}

void TestAlbumChangePage::mergeTags()
{
    QFETCH(QString, chosen);
    QFETCH(QString, current);
    QFETCH(QString, merged);
    QCOMPARE(AlbumChangePageDlg::mergeTags(chosen, current), merged);
}

void TestAlbumChangePage::batchTags_data()
{
    QTest::addColumn<QString>("refusedId");
    QTest::addColumn<QString>("unreadId"); // a page whose tags cannot be read
    QTest::addColumn<QString>("said");
    QTest::addColumn<QStringList>("updates");

    // Picture 601 already has 3 and 5, so the chosen 5,7, becomes 5,7,,3, for it. Picture 603 has
    // no tags and gets 5,7,, alone.
    const QStringList both{ "601=5,7,,3,", "603=5,7,," };
    QTest::newRow("all stored") << QString() << QString() << "批量添加标签成功！" << both;
    // Both updates still go out, but a single refusal is enough for the whole batch to be reported
    // as failed.
    QTest::newRow("one refused") << "603" << QString() << "更新标签失败：服务器拒绝了请求" << both;
    // its own tags would be lost: nothing is stored over them, and the
    // pages after it wait no more
    QTest::newRow("tags unread") << QString() << "601" << "更新标签失败：服务器出错（500）" << QStringList();
}

void TestAlbumChangePage::batchTags()
{
    QFETCH(QString, refusedId);
    QFETCH(QString, unreadId);
    QFETCH(QString, said);
    QFETCH(QStringList, updates);
    // Hangs on the row's name: if that is changed in the table, this turns false and the row is
    // checked as a failure.
    const bool stored = QByteArray(QTest::currentDataTag()) == "all stored";

    m_service->onCommand("getalbum_tag_type", FakeMakerService::json(R"([{"id":1,"name":"风格","priority":1}])"));
    m_service->onCommand("getalbum_tag", FakeMakerService::json(R"([{"id":5,"tid":1,"name":"现代","priority":1}])"));
    // Returning true means that the command was answered here. With false, load_album and the two
    // tag lists get the replies set by command name.
    m_service->onRequest([refusedId, unreadId](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() == QLatin1String("load_album_tag")) {
            // A failed read of 601 still carries the body 3,5, so the status alone has to keep the
            // editor from merging and storing.
            if (request.queryValue("id") == unreadId)
                reply.status = 500;
            reply.body = request.queryValue("id") == "601" ? "3,5," : "";
            return true;
        }
        if (request.command() == QLatin1String("update_album_tag")) {
            // In rows without a refused id the comparison matches neither 601 nor 603, and both
            // are accepted.
            reply.body = request.queryValue("id") == refusedId ? "no" : "yes";
            return true;
        }
        return false;
    });
    AlbumChangePageDlg dlg;
    dlg.show();
    dlg.loadPages("501");
    AlbumChangePageView *view = dlg.view();
    QVERIFY(dlg.editButton()->isVisible());
    QVERIFY(!dlg.batchSignButton()->isVisible());

    // nothing picked yet
    {
        // Confined to this block, so that its notice stays out of the messages compared after
        // saving.
        VomixTest::WarnAnswerer warnings;
        dlg.changeTag();
        QCOMPARE(warnings.messages, QStringList{ "您没有选择图片\n请先选择图片" });
        QVERIFY(!dlg.tagPicker());
    }

    QTest::mouseClick(dlg.editButton(), Qt::LeftButton);
    QVERIFY(view->isEditMode());
    QVERIFY(dlg.batchSignButton()->isVisible());
    QVERIFY(dlg.cancelBatchSignButton()->isVisible());
    QVERIFY(!dlg.yesButton()->isVisible());
    // A press is enough to pick in edit mode. Rows 0 and 2 are the pictures 601 and 603; the gap
    // between them shows that cards are picked one by one and not as a range.
    for (const int row : { 0, 2 }) {
        view->scrollTo(view->model()->index(row, 0));
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(row, 0)).center());
    }
    // in edit mode a double click picks and opens no page editor
    view->scrollTo(view->model()->index(3, 0));
    const QPoint fourth = view->visualRect(view->model()->index(3, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, fourth);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, fourth);
    QVERIFY(!view->viewport()->findChild<QLineEdit *>());
    QCOMPARE(view->pickedIds(), (QStringList{ "601", "603", "604" }));
    // a second press picks the card off again
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, fourth);
    QCOMPARE(view->pickedIds(), (QStringList{ "601", "603" }));

    QTest::mouseClick(dlg.batchSignButton(), Qt::LeftButton);
    QVERIFY(dlg.tagPicker());
    QVERIFY(dlg.tagPicker()->isVisible());
    // a window of its own over the window it was opened from
    QVERIFY(dlg.tagPicker()->isWindow());
    QVERIFY(dlg.tagPicker()->parentWidget());
    QCOMPARE(dlg.tagPicker()->parentWidget()->window(), dlg.window());

    // each notice is read and agreed; one lying inside the editor's
    // window while the picker, a window of its own, still shows lies
    // under it, out of reach
    bool underThePicker = false;
    VomixTest::WarnAnswerer notices;
    // The picker's state has to be read while the notice is up, as a successful save has hidden
    // the picker by the time the checks run. The flag is never set back, so a later notice cannot
    // cover an earlier one.
    notices.look = [&](WarnDlg *notice) {
        if (notice->window() == dlg.window() && dlg.tagPicker() && dlg.tagPicker()->isVisible())
            underThePicker = true;
    };
    VomixTest::DialogAnswerer boxes;
    // Sends the picker's signal without choosing in it, which is why 7 can be used although the
    // service lists only tag 5. The signal names 601 alone, yet the tags have to reach both picked
    // cards.
    emit dlg.tagPicker()->sSave("601", "5,7,");
    QCOMPARE(notices.messages, QStringList{ said });
    QVERIFY(!underThePicker);
    QCOMPARE(boxes.seen().size(), 0);
    // a failure is said over the picker, which stays with the pages picked
    // for another try
    QCOMPARE(dlg.tagPicker()->isVisible(), !stored);
    QCOMPARE(view->pickedIds(), stored ? QStringList() : (QStringList{ "601", "603" }));
    if (!stored)
        dlg.tagPicker()->close();

    // Collected in the order of sending, so the comparison also fixes that 601 is updated before
    // 603.
    QStringList sent;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "update_album_tag")
            sent << request.queryValue("id") + "=" + request.queryValue("tagids");
    }
    QCOMPARE(sent, updates);
    QVERIFY(view->isEditMode());

    // leaving edit mode by the back button
    QTest::mouseClick(dlg.backButton(), Qt::LeftButton);
    QVERIFY(!view->isEditMode());
    // isVisibleTo() asks whether the button would show if the dialog did, so the check does not
    // depend on the dialog being open.
    QVERIFY(dlg.editButton()->isVisibleTo(&dlg));
}

void TestAlbumChangePage::viewerOpensItAndReloadsAfter()
{
    AlbumDlg viewer;
    viewer.show();
    viewer.loadData("501");
    QCOMPARE(m_service->requestCount("load_album"), 1);
    // The batch page is made on demand and stays null until the button is used.
    QVERIFY(!viewer.changePageDlg());
    QTest::mouseClick(viewer.batchButton(), Qt::LeftButton);
    AlbumChangePageDlg *dlg = viewer.changePageDlg();
    QVERIFY(dlg);
    QVERIFY(dlg->isVisible());
    // The batch page has its five cards as soon as the click returns, without a separate load by
    // the test.
    QCOMPARE(dlg->view()->model()->rowCount(), 5);
    QTest::mouseClick(dlg->backButton(), Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
    // the viewer asks the server again
    QCOMPARE(m_service->requestCount("load_album"), 2);

    AlbumDlg readOnly;
    // A second viewer is used for this mode; it loads no album, as only the missing way into the
    // batch page is checked.
    readOnly.setReadOnlyMode();
    readOnly.show();
    QVERIFY(!readOnly.batchButton()->isVisible());
}

void TestAlbumChangePage::escapeLeavesTheBatchPageThenTheViewer()
{
    AlbumDlg viewer;
    viewer.show();
    // Mouse and keys go to the window's handle in this test, so Qt passes the keys to the widget
    // that has the focus. That needs an active window, and each key has to wait until the focus
    // has settled.
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    viewer.loadData("501");
    QTRY_VERIFY(viewer.hasFocus());
    // The click goes to the window, so the button's centre has to be given in the viewer's
    // coordinates.
    const QPoint onBatch = viewer.batchButton()->mapTo(&viewer, viewer.batchButton()->rect().center());
    QTest::mouseClick(viewer.windowHandle(), Qt::LeftButton, Qt::NoModifier, onBatch);
    AlbumChangePageDlg *dlg = viewer.changePageDlg();
    QVERIFY(dlg);
    QTRY_VERIFY(dlg->isVisible());
    // the page takes the keys as it shows; Escape leaves it alone first
    QTRY_VERIFY(dlg->hasFocus());
    QTest::keyClick(viewer.windowHandle(), Qt::Key_Escape);
    QVERIFY(!dlg->isVisible());
    QVERIFY(viewer.isVisible());
    // Leaving by Escape has to make the viewer read the album again just as the back button does,
    // hence the same count of two.
    QCOMPARE(m_service->requestCount("load_album"), 2);

    // then the viewer, as its title's back does
    QTRY_VERIFY(viewer.isAncestorOf(QApplication::focusWidget()) || viewer.hasFocus());
    // The focus may have come back to the viewer or to one of its children. Either will do,
    // because a key that a child leaves unused goes on to its parent.
    QTest::keyClick(viewer.windowHandle(), Qt::Key_Escape);
    QVERIFY(!viewer.isVisible());
}

VOMIX_TEST_MAIN(TestAlbumChangePage)
#include "tst_albumchangepage.moc"
