/*
 * Runs the chapter panel as a real widget against a fake album service and compares what it shows,
 * what it sends and what it asks the user. Each test sets replies by command name, loads an album,
 * then clicks buttons or picks menu entries while answerer objects deal with the dialogs. An
 * answerer has to exist before the click that opens its dialog, because the results are compared
 * right after the click. The canned chapter list stays the same after a change, so new captions
 * have to come from the panel itself.
 */
#include "testmain.h"

#include "addalbumcatelogdlg.h"
#include "albumcatelogwidget.h"
#include "albumcoverfixture.h"
#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "menuentries.h"
#include "popupanswerer.h"
#include "warnanswerer.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>

using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;

// The viewer's chapter panel and its dialog: captions, selection, adding,
// editing and deleting through the album service, read-only mode from the
// local table, and the page check of the dialog.
class TestAlbumCatelog : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these by name: initTestCase() once, init() and cleanup() around each data row.
    // A row can therefore change replies or the time-out without the next one noticing.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot named without that ending, which then
    // runs once per row and reads its values with QFETCH.
    void captionPadsTheFirstPage_data();
    void captionPadsTheFirstPage();
    void loadsAndSelects();
    void add_data();
    void add();
    void dialogChecksThePages_data();
    void dialogChecksThePages();
    void editThroughTheMenu_data();
    void editThroughTheMenu();
    void deleteThroughTheMenu_data();
    void deleteThroughTheMenu();
    void readOnlyReadsLocallyAndOffersNothing();
    void offlineChangesSendNothing();
    void tabTogglesThePanel();

private:
    static QStringList captions(const AlbumCatelogWidget &panel);
    static QPoint centreOf(AlbumCatelogWidget &panel, int chapter);
    // Shared by all tests and owned through the parent given in initTestCase(). Its replies and
    // recorded requests carry over from test to test unless init() clears them.
    FakeMakerService *m_service = nullptr;
};

void TestAlbumCatelog::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
}

void TestAlbumCatelog::init()
{
    // What the row before left is dropped, so lastRequest() and requestCount() speak of the
    // current row.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    // Set again for each row because the held row of add() shortens it to 400 ms for everything
    // that follows.
    Fendal::VNetwork::setCommandTimeout(30000);
    // The starting point of the tests on album 501: chapter 11 on pages 1 to 3 and chapter 12 on
    // pages 4 to 6.
    m_service->onCommand("load_album_catelog",
                         FakeMakerService::json(R"([{"id":"11","name":"木门","start_page":"1","end_page":"3"},)"
                                                R"({"id":"12","name":"衣柜","start_page":"4","end_page":"6"}])"));
}

// Runs after a failed row too, so a reply still held by the time-out row of add() is let go before
// the next row starts.
void TestAlbumCatelog::cleanup()
{
    m_service->releaseAll();
}

// One "caption|id" string per chapter button, in the panel's order, so that a single comparison
// covers order, padding, name and the id stored as button data.
QStringList TestAlbumCatelog::captions(const AlbumCatelogWidget &panel)
{
    QStringList all;
    for (Button *button : panel.chapterButtons())
        all << button->text() + "|" + button->data(AlbumCatelogWidget::ChapterId).toString();
    return all;
}

// Gives the button's centre in the panel's own coordinates, which the context menu events need.
// The chapter is a position in chapterButtons(), not an id, and has to be in range.
QPoint TestAlbumCatelog::centreOf(AlbumCatelogWidget &panel, int chapter)
{
    // The wait below sits in a lambda because QTRY_VERIFY leaves its function with a plain return,
    // which would not compile where a QPoint is due. After a failed wait the test is marked as
    // failed, but a point is still returned.
    Button *button = panel.chapterButtons().at(chapter);
    // placed by the layout once the panel has had its events
    [&] { QTRY_VERIFY(button->isVisible() && button->mapTo(&panel, QPoint(0, 0)).y() > 0); }();
    return button->mapTo(&panel, button->rect().center());
}

void TestAlbumCatelog::captionPadsTheFirstPage_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("caption");

    // Up to three digits the number is right-aligned in seven columns: 7 gets six spaces before
    // it, 12 gets five and 123 gets four.
    QTest::newRow("one digit") << "7"
                               << "      7    木门";
    QTest::newRow("two digits") << "12"
                                << "     12    木门";
    QTest::newRow("three digits") << "123"
                                  << "    123    木门";
    // The padding does not shrink below four spaces, so a four-digit page makes the caption one
    // column longer.
    QTest::newRow("four digits") << "1234"
                                 << "    1234    木门";
}

void TestAlbumCatelog::captionPadsTheFirstPage()
{
    QFETCH(QString, first);
    QFETCH(QString, caption);
    QCOMPARE(AlbumCatelogWidget::chapterCaption(first, "木门"), caption);
}

void TestAlbumCatelog::loadsAndSelects()
{
    AlbumCatelogWidget panel;
    panel.resize(320, 600);
    panel.show();
    panel.loadData("501");
    QCOMPARE(m_service->lastRequest("load_album_catelog").queryValue("aid"), QString("501"));
    QCOMPARE(captions(panel), (QStringList{ "      1    木门|11", "      4    衣柜|12" }));
    // Loading selects nothing by itself, and -1 is the value for no selection.
    QCOMPARE(panel.currentFirstPage(), -1);

    QSignalSpy clicked(&panel, &AlbumCatelogWidget::sCatelogClicked);
    QTest::mouseClick(panel.chapterButtons().at(1), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The signal carries the chapter's first and last page, not its id.
    QCOMPARE(clicked.first(), (QList<QVariant>{ 4, 6 }));
    QCOMPARE(panel.currentFirstPage(), 4);
    QCOMPARE(panel.currentLastPage(), 6);
    QTest::mouseClick(panel.chapterButtons().at(0), Qt::LeftButton);
    QCOMPARE(panel.currentFirstPage(), 1);

    // a new load forgets the selection
    panel.loadData("501");
    QCOMPARE(panel.currentFirstPage(), -1);
    // The second load replaces the buttons; had it added to them, there would be four.
    QCOMPARE(panel.chapterButtons().size(), 2);
}

void TestAlbumCatelog::add_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QStringList>("questions");

    const QStringList loaded{ "      1    木门|11", "      4    衣柜|12" };
    // The service answers an add with the new chapter's id, which goes onto the new button: 77
    // gives the entry ending in |77. A word in its place, yes as well as no, counts as a failure
    // and leaves the list as loaded.
    QTest::newRow("new id") << "77" << (loaded + QStringList{ "      7    沙发|77" }) << QStringList();
    QTest::newRow("refused") << "no" << loaded << QStringList{ "提示|添加出错！" };
    QTest::newRow("yes is no id") << "yes" << loaded << QStringList{ "提示|添加出错！" };
    QTest::newRow("time-out") << "held" << loaded << QStringList{ "提示|添加出错！" };
}

void TestAlbumCatelog::add()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, chapters);
    QFETCH(QStringList, questions);

    // The held text, 78, would be a valid id, so a chapter 78 would turn up if the panel waited
    // for it. The row expects the time-out to come first.
    if (reply == "held") {
        FakeMakerService::Reply held = FakeMakerService::text("78");
        held.held = true;
        m_service->onCommand("add_album_catelog", held);
    } else {
        m_service->onCommand("add_album_catelog", FakeMakerService::text(reply.toUtf8()));
    }
    QWidget parent;
    auto *panel = new AlbumCatelogWidget(&parent);
    parent.show();
    panel->loadData("501");
    // The page count decides how many pages the dialog offers: 8 here, which the start box is
    // checked for.
    panel->setPageCount(8);

    VomixTest::DialogAnswerer answerer;
    // Runs while the dialog is open. A failed check in here returns from the lambda only, so the
    // test body still goes on to its own comparisons.
    answerer.answerNext([](QWidget *w) {
        auto *dialog = qobject_cast<AddAlbumCatelogDlg *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->startBox()->count(), 8);
        dialog->nameEdit()->setText("沙发");
        dialog->startBox()->setCurrentText("7");
        dialog->endBox()->setCurrentText("8");
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    });
    VomixTest::ConfirmAnswerer errors;
    // only the held add meets the short clock: the panel's own reads are
    // waited for however slow the machine
    if (reply == "held")
        Fendal::VNetwork::setCommandTimeout(400);
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(errors.questions, questions);
    QCOMPARE(captions(*panel), chapters);
    // Checked in the refused and timed-out rows too: the same values have to go out whatever comes
    // back.
    const FakeMakerService::Request sent = m_service->lastRequest("add_album_catelog");
    QCOMPARE(sent.queryValue("aid"), QString("501"));
    QCOMPARE(sent.queryValue("name"), QString("沙发"));
    QCOMPARE(sent.queryValue("start"), QString("7"));
    QCOMPARE(sent.queryValue("end"), QString("8"));
}

void TestAlbumCatelog::dialogChecksThePages_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("info");

    // The pages have to be compared as numbers. As text, "2" sorts after "10" and this range would
    // be refused, while "10" sorts before "9" and the backwards row would pass.
    QTest::newRow("range") << "2"
                           << "10"
                           << "-1&名&2&10";
    QTest::newRow("one page") << "5"
                              << "5"
                              << "-1&名&5&5";
    QTest::newRow("backwards") << "10"
                               << "9" << QString();
}

void TestAlbumCatelog::dialogChecksThePages()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, info);

    AddAlbumCatelogDlg dialog;
    dialog.setPageCount(12);
    dialog.setValues({ "名", first, last });
    dialog.show();
    QSignalSpy added(&dialog, &AddAlbumCatelogDlg::sAddCatelog);
    VomixTest::WarnAnswerer warnings;
    QTest::mouseClick(dialog.yesButton(), Qt::LeftButton);
    // An empty info marks the row to be refused. A refusal keeps the dialog open and emits
    // nothing; an accepted range emits once and closes it.
    if (info.isEmpty()) {
        QCOMPARE(warnings.messages, QStringList{ "尾页数不能小于首页！" });
        QCOMPARE(added.count(), 0);
        QVERIFY(dialog.isVisible());
    } else {
        QCOMPARE(warnings.messages, QStringList());
        QCOMPARE(added.count(), 1);
        // One string with four fields joined by &: -1, the name, the first page and the last page.
        QCOMPARE(added.first().first().toString(), info);
        QVERIFY(!dialog.isVisible());
    }
}

void TestAlbumCatelog::editThroughTheMenu_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("questions");

    QTest::newRow("accepted") << "yes"
                              << "      5    柜子|12" << QStringList();
    QTest::newRow("refused") << "no"
                             << "      4    衣柜|12" << QStringList{ "提示|添加出错！" };
}

void TestAlbumCatelog::editThroughTheMenu()
{
    QFETCH(QString, reply);
    QFETCH(QString, caption);
    QFETCH(QStringList, questions);

    m_service->onCommand("edit_album_catelog", FakeMakerService::text(reply.toUtf8()));
    QWidget parent;
    auto *panel = new AlbumCatelogWidget(&parent);
    panel->resize(320, 600);
    parent.show();
    panel->loadData("501");
    panel->setPageCount(6);

    VomixTest::DialogAnswerer answerer;
    answerer.answerNext([](QWidget *w) {
        auto *dialog = qobject_cast<AddAlbumCatelogDlg *>(w);
        QVERIFY(dialog);
        // offered with the chapter's own values
        QCOMPARE(dialog->nameEdit()->text(), QString("衣柜"));
        QCOMPARE(dialog->startBox()->currentText(), QString("4"));
        QCOMPARE(dialog->endBox()->currentText(), QString("6"));
        dialog->nameEdit()->setText("柜子");
        // The last page stays at 6, so the new range is 5 to 6 and passes the dialog's own check.
        dialog->startBox()->setCurrentText("5");
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    });
    VomixTest::ConfirmAnswerer errors;
    const QStringList offered = PopupAnswerer::contextMenuAt(panel, centreOf(*panel, 1), "编辑");
    QCOMPARE(offered, (QStringList{ "编辑", "删除", "添加" }));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(errors.questions, questions);
    QCOMPARE(m_service->lastRequest("edit_album_catelog").queryValue("id"), QString("12"));
    QCOMPARE(m_service->lastRequest("edit_album_catelog").queryValue("name"), QString("柜子"));
    // The service would still list the old name on a new read, so the accepted row shows that the
    // panel changes its own button. The chapter keeps its place and its id.
    QCOMPARE(captions(*panel).at(1), caption);
    QCOMPARE(captions(*panel).at(0), QString("      1    木门|11"));
}

void TestAlbumCatelog::deleteThroughTheMenu_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QStringList>("questions");

    const QString ask = "确认删除|删除后，该操作将无法恢复，确认？";
    QTest::newRow("deleted") << true << "yes" << QStringList{ "      1    木门|11" } << QStringList{ ask };
    // A refusal by the service comes after the question, hence two entries in this order.
    QTest::newRow("refused") << true << "no" << QStringList{ "      1    木门|11", "      4    衣柜|12" }
                             << QStringList{ ask, "提示|删除出错！" };
    // The service would agree here, so the unchanged list shows that the user's answer alone
    // stopped the delete.
    QTest::newRow("not confirmed") << false << "yes" << QStringList{ "      1    木门|11", "      4    衣柜|12" }
                                   << QStringList{ ask };
}

void TestAlbumCatelog::deleteThroughTheMenu()
{
    QFETCH(bool, confirm);
    QFETCH(QString, reply);
    QFETCH(QStringList, chapters);
    QFETCH(QStringList, questions);

    m_service->onCommand("delete_album_catelog", FakeMakerService::text(reply.toUtf8()));
    AlbumCatelogWidget panel;
    panel.resize(320, 600);
    panel.show();
    panel.loadData("501");
    // Selected first, so that the last check can tell a cleared selection from one that was never
    // made.
    QTest::mouseClick(panel.chapterButtons().at(1), Qt::LeftButton);
    QCOMPARE(panel.currentFirstPage(), 4);

    VomixTest::ConfirmAnswerer answers(confirm);
    PopupAnswerer::contextMenuAt(&panel, centreOf(panel, 1), "删除");
    // the refusal's notice is answered too, whatever the question's answer was
    QTRY_COMPARE(answers.questions, questions);
    QCOMPARE(m_service->requestCount("delete_album_catelog"), confirm ? 1 : 0);
    if (confirm)
        QCOMPARE(m_service->lastRequest("delete_album_catelog").queryValue("id"), QString("12"));
    QCOMPARE(captions(panel), chapters);
    // deleting the selected chapter clears the selection
    QCOMPARE(panel.currentFirstPage(), chapters.size() == 1 ? -1 : 4);
}

void TestAlbumCatelog::readOnlyReadsLocallyAndOffersNothing()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // Emptied so that the row inserted next is the only chapter the panel can find.
    QVERIFY(query.exec("delete from album_catelog"));
    QVERIFY(query.exec("insert into album_catelog(id, aid, name, start_page, end_page) values "
                       "(21, 77, '床', 9, 12)"));
    AlbumCatelogWidget panel;
    panel.resize(320, 600);
    // Comes before loadData(), which then reads the table. The request count without a command
    // name covers them all.
    panel.setReadOnly();
    panel.show();
    panel.loadData("77");
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(captions(panel), QStringList{ "      9    床|21" });
    QVERIFY(!panel.addButton()->isVisible());
    QCOMPARE(PopupAnswerer::contextMenuAt(&panel, centreOf(panel, 0)), QStringList());
}

// Signed in offline, the chapters read before stay, the menu's changes are
// greyed under one line that says they need the service, and the add button
// says it and sends nothing.
void TestAlbumCatelog::offlineChangesSendNothing()
{
    AlbumCatelogWidget panel;
    panel.resize(320, 600);
    panel.show();
    panel.loadData("501");
    const QPoint at = centreOf(panel, 1);
    Fendal::VSetting().setValue("no_network", true);
    // Puts the setting back on every way out, the early return of a failed check included;
    // otherwise the tests that follow would run offline.
    auto restore = qScopeGuard([] { Fendal::VSetting().setValue("no_network", false); });
    // Forgets the load above, so the count of 0 further down speaks of the changes only.
    m_service->clearRequests();

    const QString notice = QStringLiteral("离线模式下无法修改，请连接服务器后再试");
    QMap<QString, bool> offered;
    {
        // Lives in this block only, so it is gone before the add button brings up its notice.
        PopupAnswerer menus(VomixTest::noteEntries(&offered));
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, panel.mapToGlobal(at));
        // sendEvent() delivers at once, so the menu has been noted when it returns.
        QApplication::sendEvent(&panel, &event);
        QCOMPARE(menus.menusSeen(), 1);
    }
    for (const char *change : {"编辑", "删除", "添加"}) {
        // value() gives false for a missing key, so without this check an entry that is not in the
        // menu would pass as greyed.
        QVERIFY2(offered.contains(change), change);
        QVERIFY2(!offered.value(change), change);
    }
    QVERIFY(offered.contains(notice));
    QVERIFY(!offered.value(notice, true));

    VomixTest::ConfirmAnswerer errors;
    QTest::mouseClick(panel.addButton(), Qt::LeftButton);
    QTRY_COMPARE(errors.questions, QStringList{ "提示|" + notice });
    // Gives a request still on its way the time to arrive before the count is read.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("album")));
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(captions(panel), (QStringList{ "      1    木门|11", "      4    衣柜|12" }));
}

// The tab button and the opened panel take turns. A click on the tab opens the panel and hides the
// tab; showCatelogWidget() called in that state closes the panel and brings the tab back.
void TestAlbumCatelog::tabTogglesThePanel()
{
    AlbumCatelogWidget panel;
    panel.show();
    QSignalSpy shown(&panel, &AlbumCatelogWidget::sShowCatelog);
    QSignalSpy hidden(&panel, &AlbumCatelogWidget::sHideCatelog);
    QTest::mouseClick(panel.tabButton(), Qt::LeftButton);
    QCOMPARE(shown.count(), 1);
    QVERIFY(!panel.tabButton()->isVisible());
    panel.showCatelogWidget();
    QCOMPARE(hidden.count(), 1);
    QVERIFY(panel.tabButton()->isVisible());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included at
// the end.
VOMIX_TEST_MAIN(TestAlbumCatelog)
#include "tst_albumcatelog.moc"
