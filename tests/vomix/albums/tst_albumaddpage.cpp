/*
 * Drives the album tag window with key and mouse events while a fake service answers its commands,
 * and checks the buttons on the page, the requests the service recorded and the dialogs that came
 * up. Tests set the replies they need before the page asks, build the page on the stack and mostly
 * let openPage() load and show it. Commands are synchronous, so the answer to a dialog has to be
 * queued on the DialogAnswerer before the step that raises it, and requests can be counted right
 * after a click. One service lasts for the whole run, and init() resets its replies and its
 * request log.
 */
#include "testmain.h"

#include "albumaddpage.h"
#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "popupanswerer.h"
#include "screenchecks.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QGridLayout>
#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;

namespace {

// QTest types ASCII only: each character goes as the text of a key event.
void typeText(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit, which is enough for the names used here; a character outside the basic
    // plane would arrive as two events, each with half of a surrogate pair.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// The album page tags: rows of types and tags, marking and choosing the
// tags of a page, adding and deleting types and tags on the album endpoint.
class TestAlbumAddPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typesAndTagsShowAsRowsOfSix();
    void noTypesLeavesOnlyTheNewTypeButton();
    void unreadableTagsOfferNothingToSave_data();
    void unreadableTagsOfferNothingToSave();
    void pageTagsAreMarkedAndClicksToggle();
    void tagsReadAsButtonsToPress();
    void addingATag_data();
    void addingATag();
    void addingATypeAppendsItsRow();
    void blankNameSendsNothing();
    void deletingATagOrType_data();
    void deletingATagOrType();
    void cancelAndCloseEmitNothing();
    void escapeClosesItBeforeTheWindowUnderIt();
    void returnSavesWhatWasPicked_data();
    void returnSavesWhatWasPicked();
    void escapeInTheNewTagsFieldDropsTheName();
    void pagePictureIsTakenUntilTheMarksApply();

private:
    void openPage(AlbumAddPage &page);
    static Button *buttonNamed(const AlbumAddPage &page, const QString &text);
    static QPoint cellOf(const AlbumAddPage &page, Button *button);
    static QStringList captions(const AlbumAddPage &page);
    static void typeName(AlbumAddPage &page, Button *addButton, const QString &name);

    // Owned by the test object through its QObject parent, so nothing deletes it by hand.
    FakeMakerService *m_service = nullptr;
    // The time-out found at the start of the run; cleanup() puts it back because addingATag()
    // lowers it.
    int m_timeout = 0;
};

// Runs once, before the first test. The session and the "album" address are set here, outside any
// page, so they are in place before the first page sends a command.
void TestAlbumAddPage::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-tags");
    VNetwork::getInstance("album")->setServerUrl(m_service->url("/api/album.php?"));
    m_timeout = VNetwork::commandTimeout();
}

// Qt Test calls this before each test function and again before each data row, so a reply changed
// or a request logged by one row does not reach the next.
void TestAlbumAddPage::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("getalbum_tag_type",
                         FakeMakerService::json(R"([{"id":1,"name":"风格","priority":4,"isdefault":0},)"
                                                R"({"id":2,"name":"空间","priority":2,"isdefault":0}])"));
    // Type 1 has seven tags, one more than a row holds, and type 2 has one. Tag 30 names a type
    // that is not in the list and tag 31 is called "NULL"; neither gets a button. That makes 13
    // buttons, and tests pick the identical "+添加" ones by position: 8 adds to type 1, 11 adds to
    // type 2 and 12 adds a type. A change to these lists shifts those positions.
    m_service->onCommand("getalbum_tag",
                         FakeMakerService::json(R"([{"id":3,"tid":1,"name":"简约","priority":1},)"
                                                R"({"id":5,"tid":1,"name":"欧式","priority":2},)"
                                                R"({"id":7,"tid":1,"name":"中式","priority":3},)"
                                                R"({"id":9,"tid":1,"name":"美式","priority":4},)"
                                                R"({"id":11,"tid":1,"name":"田园","priority":5},)"
                                                R"({"id":13,"tid":1,"name":"北欧","priority":6},)"
                                                R"({"id":15,"tid":1,"name":"新古典","priority":7},)"
                                                R"({"id":21,"tid":2,"name":"客厅","priority":1},)"
                                                R"({"id":30,"tid":99,"name":"无主","priority":1},)"
                                                R"({"id":31,"tid":2,"name":"NULL","priority":0}])"));
}

// Also runs after a failed test, so the lowered time-out and the held answer of the time-out row
// in addingATag() do not outlive their row.
void TestAlbumAddPage::cleanup()
{
    VNetwork::setCommandTimeout(m_timeout);
    m_service->releaseAll();
}

// Loads before showing, so the buttons exist by the time the window is exposed. A failing QVERIFY
// in a helper returns from the helper only: the failure is recorded, but the calling test goes on.
void TestAlbumAddPage::openPage(AlbumAddPage &page)
{
    page.loadTagTypes();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
}

// Gives the first match, or null when no button has that text. It is no use for "+添加", which
// occurs once per type and once more at the end; tests reach those by index.
Button *TestAlbumAddPage::buttonNamed(const AlbumAddPage &page, const QString &text)
{
    for (Button *button : page.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The point is used as a pair, not as a position on screen: x() is the row and y() the column.
// (-1, -1) means that no grid holds the button.
QPoint TestAlbumAddPage::cellOf(const AlbumAddPage &page, Button *button)
{
    // (row, column) in the grid of its type's row
    QLayout *rows = page.findChild<QWidget *>("content")->layout();
    for (int i = 0; i < rows->count(); ++i) {
        auto *grid = qobject_cast<QGridLayout *>(rows->itemAt(i)->layout());
        // Items of the outer layout that are not grids count as not holding the button, so the
        // search goes on past them.
        const int index = grid ? grid->indexOf(button) : -1;
        if (index >= 0) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            return QPoint(row, column);
        }
    }
    return QPoint(-1, -1);
}

// Keeps the order of page.buttons(), which the tests expect to be type, its tags, its "+添加", then
// the next type, with the new type button last.
QStringList TestAlbumAddPage::captions(const AlbumAddPage &page)
{
    QStringList texts;
    for (Button *button : page.buttons())
        texts << button->text();
    return texts;
}

// Goes the whole way a user does: the click on a "+添加" button opens the name field, and Return
// ends the name. The request has been sent and answered when this returns, as commands are
// synchronous.
void TestAlbumAddPage::typeName(AlbumAddPage &page, Button *addButton, const QString &name)
{
    QVERIFY(addButton);
    QTest::mouseClick(addButton, Qt::LeftButton);
    QLineEdit *field = page.nameField();
    QVERIFY(field->isVisible());
    typeText(field, name);
    QTest::keyClick(field, Qt::Key_Return);
}

void TestAlbumAddPage::typesAndTagsShowAsRowsOfSix()
{
    AlbumAddPage page;
    openPage(page);
    // The log was emptied in init(), so two requests in all means that opening a page outside
    // selection mode asks for the types and the tags and for nothing else.
    QCOMPARE(m_service->requests().size(), 2);
    QCOMPARE(m_service->requests().at(0).command(), QString("getalbum_tag_type"));
    QCOMPARE(m_service->requests().at(1).command(), QString("getalbum_tag"));

    QCOMPARE(captions(page), (QStringList{"风格", "简约", "欧式", "中式", "美式", "田园", "北欧", "新古典", "+添加",
                                          "空间", "客厅", "+添加", "+添加"}));
    QCOMPARE(cellOf(page, buttonNamed(page, "风格")), QPoint(0, 0));
    QCOMPARE(cellOf(page, buttonNamed(page, "简约")), QPoint(0, 1));
    // Column 0 belongs to the type's caption, so tags fill columns 1 to 6. The sixth tag sits at
    // (0, 6), the seventh wraps to (1, 1), under the first tag and not under the caption, and the
    // "+添加" button follows it at (1, 2).
    QCOMPARE(cellOf(page, buttonNamed(page, "北欧")), QPoint(0, 6));
    QCOMPARE(cellOf(page, buttonNamed(page, "新古典")), QPoint(1, 1));
    QCOMPARE(cellOf(page, page.buttons().at(8)), QPoint(1, 2));
    QCOMPARE(cellOf(page, buttonNamed(page, "客厅")), QPoint(0, 1));
    QCOMPARE(cellOf(page, page.buttons().at(11)), QPoint(0, 2));
    // The new type button has a grid to itself, so it sits at the first cell and not after the
    // last type's tags.
    QCOMPARE(cellOf(page, page.buttons().last()), QPoint(0, 0));
    QVERIFY(!buttonNamed(page, "无主"));
    QCOMPARE(buttonNamed(page, "简约")->size(), QSize(90, 30));
    QCOMPARE(buttonNamed(page, "风格")->size(), QSize(90, 20));
    // outside selection mode nothing starts marked
    QVERIFY(buttonNamed(page, "简约")->backgroundColor().isEmpty());
}

void TestAlbumAddPage::noTypesLeavesOnlyTheNewTypeButton()
{
    // The tag list from init() is still served. With no type to belong to, none of its tags may
    // show.
    m_service->onCommand("getalbum_tag_type", FakeMakerService::json("[]"));
    AlbumAddPage page;
    openPage(page);
    QCOMPARE(captions(page), QStringList{"+添加"});
    QCOMPARE(page.buttons().first()->data(AlbumAddPage::IdKey).toInt(), int(AlbumAddPage::AddTypeId));
}

// Tags that could not be read (the lists, or the page's own, whose failure
// an empty text would hide: a page without tags reads as one) leave nothing
// to choose from: the notice says why, and "确 定" sends nothing that could
// wipe the page's tags.
void TestAlbumAddPage::unreadableTagsOfferNothingToSave_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("notice");

    // Each row spoils one of the three commands. The notice tells the causes apart: a "no" or JSON
    // of the wrong shape reads as a refusal, an HTML page as a server error, an empty body as a
    // network error or time-out, and a cut connection as a lost one.
    QTest::newRow("types not JSON") << "getalbum_tag_type" << 200 << QByteArray("no") << false
                                    << "无法读取标签：服务器拒绝了请求";
    QTest::newRow("types empty") << "getalbum_tag_type" << 200 << QByteArray() << false
                                 << "无法读取标签：网络错误或请求超时";
    QTest::newRow("types dropped") << "getalbum_tag_type" << 200 << QByteArray() << true
                                   << "无法连接服务器：连接中断";
    QTest::newRow("tags not JSON") << "getalbum_tag" << 200 << QByteArray("<html>") << false
                                   << "无法读取标签：服务器出错";
    QTest::newRow("tags a map") << "getalbum_tag" << 200 << QByteArray("{\"id\":1}") << false
                                << "无法读取标签：服务器拒绝了请求";
    QTest::newRow("page tags dropped") << "load_album_tag" << 200 << QByteArray() << true
                                       << "无法连接服务器：连接中断";
    QTest::newRow("page tags server error") << "load_album_tag" << 500 << QByteArray("9,") << false
                                            << "无法连接服务器：服务器出错（500）";
}

void TestAlbumAddPage::unreadableTagsOfferNothingToSave()
{
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, dropped);
    QFETCH(QString, notice);
    // A readable answer for the page's own tags comes first, so that only the command of this row
    // fails; in the load_album_tag rows the answer set below replaces it.
    m_service->onCommand("load_album_tag", FakeMakerService::text("9,21,"));
    FakeMakerService::Reply answer = FakeMakerService::text(reply, status);
    if (dropped)
        answer.action = FakeMakerService::Reply::Drop;
    m_service->onCommand(command, answer);

    DialogAnswerer answerer;
    // Queued before setPage(), since that call already asks for the page's tags and both it and
    // loadTagTypes() may meet the spoiled reply.
    answerer.acceptNext();
    AlbumAddPage page;
    page.setSelectionMode(true);
    page.setPage(42, "page-42.jpg");
    page.loadTagTypes();
    // Nothing pending means that the notice did come up and used the queued answer.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains(notice), qPrintable(answerer.lastSeen().texts.join(" | ")));
    QVERIFY(!page.tagsRead());
    QVERIFY(page.buttons().isEmpty());

    QSignalSpy saved(&page, &AlbumAddPage::sSave);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The page is still shown, and the click goes to its confirm button. Neither the signal nor an
    // update command may follow, because an empty selection saved here would replace the tags the
    // page has.
    QTest::mouseClick(page.findChild<Button *>("btn_yes"), Qt::LeftButton);
    QCOMPARE(saved.count(), 0);
    QCOMPARE(m_service->requestCount("update_album_tag"), 0);
}

void TestAlbumAddPage::pageTagsAreMarkedAndClicksToggle()
{
    m_service->onCommand("load_album_tag", FakeMakerService::text("9,21,"));
    AlbumAddPage page;
    page.setSelectionMode(true);
    page.setPage(42, "page-42.jpg");
    // setPage() asks for the page's tags itself, before the lists are loaded. The marks therefore
    // have to survive until openPage() creates the buttons.
    QCOMPARE(m_service->lastRequest().command(), QString("load_album_tag"));
    QCOMPARE(m_service->lastRequest().queryValue("id"), QString("42"));
    openPage(page);

    // The reply "9,21," ends with a comma, while selection() puts one before each id.
    QCOMPARE(page.selection(), QString(",9,21"));
    QVERIFY(!buttonNamed(page, "美式")->backgroundColor().isEmpty());
    QVERIFY(!buttonNamed(page, "客厅")->backgroundColor().isEmpty());
    QVERIFY(buttonNamed(page, "简约")->backgroundColor().isEmpty());
    QVERIFY(buttonNamed(page, "空间")->backgroundColor().isEmpty());

    QSignalSpy saved(&page, &AlbumAddPage::sSave);
    // Two marked tags are clicked off (9 and 21) and two unmarked ones on (3 and 7), so both
    // directions of the toggle are covered and ",9,21" becomes ",3,7".
    for (const char *name : { "美式", "客厅", "简约", "中式" })
        QTest::mouseClick(buttonNamed(page, QString::fromUtf8(name)), Qt::LeftButton);
    QVERIFY(buttonNamed(page, "美式")->backgroundColor().isEmpty());
    QVERIFY(!buttonNamed(page, "中式")->backgroundColor().isEmpty());
    QCOMPARE(page.selection(), QString(",3,7"));

    QTest::mouseClick(page.findChild<Button *>("btn_yes"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    // The signal carries a comma at both ends: ",3,7" from selection() goes out as ",3,7,". The
    // picture name is the one given to setPage().
    QCOMPARE(saved.first(), (QVariantList{QString("page-42.jpg"), QString(",3,7,")}));
    QVERIFY(!page.isVisible());
}

// A tag is a button to press, marked or not: its caption stands out from
// the page as the page's own text does, never in the faded grey of a
// control switched off; the type captions and the marked tags read too.
void TestAlbumAddPage::tagsReadAsButtonsToPress()
{
    m_service->onCommand("load_album_tag", FakeMakerService::text("9,"));
    AlbumAddPage page;
    page.setSelectionMode(true);
    page.setPage(42, "page-42.jpg");
    openPage(page);
    QWidget *content = page.findChild<QWidget *>("content");
    QVERIFY(content);
    // Grabs the button's rectangle out of the content widget, not the button alone, so the caption
    // is measured against the background it is really seen on.
    const auto inkOf = [content](Button *button) {
        return VomixTest::ScreenChecks::inkContrast(content->grab(button->geometry()).toImage());
    };
    Button *marked = buttonNamed(page, "美式");
    Button *unmarked = buttonNamed(page, "简约");
    QVERIFY(marked && unmarked);
    QVERIFY(!marked->backgroundColor().isEmpty());
    QVERIFY(unmarked->backgroundColor().isEmpty());
    // A tag not marked has to reach a contrast of 4.5; the marked one, drawn on its own background
    // colour, passes from 3.0.
    QVERIFY2(inkOf(unmarked) >= 4.5, qPrintable(QString::number(inkOf(unmarked))));
    QVERIFY2(inkOf(marked) >= 3.0, qPrintable(QString::number(inkOf(marked))));
    const QStringList unreadable = VomixTest::ScreenChecks::unreadableTexts(&page);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join('\n')));
    // unmarked by a click, it looks as the tags never marked
    QTest::mouseClick(marked, Qt::LeftButton);
    QVERIFY(marked->backgroundColor().isEmpty());
    // Polls while events are processed, since the changed look need not be there right after the
    // click.
    QTRY_VERIFY2(inkOf(marked) >= 4.5, qPrintable(QString::number(inkOf(marked))));
}

void TestAlbumAddPage::addingATag_data()
{
    QTest::addColumn<int>("outcome"); // 0 answered with the id, 1 the answer below, 2 answered after the time-out
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("said");
    QTest::newRow("new id") << 0 << QByteArray("31") << QString();
    QTest::newRow("no") << 1 << QByteArray("no") << "添加出错：服务器拒绝了请求";
    QTest::newRow("the service's words") << 1 << QByteArray("标签名称重复") << "添加出错：标签名称重复";
    QTest::newRow("time-out") << 2 << QByteArray("31") << "添加出错：请求超时";
}

void TestAlbumAddPage::addingATag()
{
    QFETCH(int, outcome);
    QFETCH(QByteArray, answer);
    QFETCH(QString, said);
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    // A held reply has its answer ready but does not send it, which is how the page is made to run
    // into the time-out. cleanup() releases it.
    reply.held = outcome == 2;
    m_service->onCommand("add_album_tag", reply);
    AlbumAddPage page;
    page.setSelectionMode(true);
    openPage(page);
    m_service->clearRequests();

    DialogAnswerer answerer;
    if (outcome != 0)
        answerer.acceptNext();
    // Lowered only after openPage(), so that loading the lists still has the normal time-out.
    if (outcome == 2)
        VNetwork::setCommandTimeout(300);
    QSignalSpy saved(&page, &AlbumAddPage::sSave);
    // names with the characters a form decoder splits at reach the server whole
    typeName(page, page.buttons().at(11), "A&B=C%D");
    QVERIFY(!page.nameField()->isVisible());
    // the Return that ended the name saves nothing and leaves the window
    QCOMPARE(saved.count(), 0);
    QVERIFY(page.isVisible());

    // The log was cleared after the page had opened, so this counts the add command alone, with no
    // second try even after a time-out.
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request sent = m_service->requests().first();
    QCOMPARE(sent.command(), QString("add_album_tag"));
    // Button 11 is the "+添加" of the second type, whose id is 2. The priority expected is 5, one
    // above the highest type priority in init(), which is 4, and not one above the highest tag
    // priority, 7.
    QCOMPARE(sent.queryValue("aid"), QString("2"));
    QCOMPARE(sent.queryValue("name"), QString("A&B=C%D"));
    QCOMPARE(sent.queryValue("priority"), QString("5"));

    Button *added = buttonNamed(page, "A&B=C%D");
    if (outcome == 0) {
        QVERIFY(added);
        QCOMPARE(added->data(AlbumAddPage::IdKey).toInt(), 31);
        // The new tag takes the cell (0, 2) where the "+添加" button was, right after the type's
        // only tag.
        QCOMPARE(cellOf(page, added), QPoint(0, 2));
        QCOMPARE(answerer.seen().size(), 0);
        // the new tag can be chosen at once
        QTest::mouseClick(added, Qt::LeftButton);
        QCOMPARE(page.selection(), QString(",31"));
    } else {
        QVERIFY(!added);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY2(answerer.lastSeen().texts.contains(said), qPrintable(answerer.lastSeen().texts.join('|')));
        // After a failure the page is as before: three "+添加" buttons among 13, with no trace of
        // the name typed.
        QCOMPARE(captions(page).count("+添加"), 3);
        QCOMPARE(page.buttons().size(), 13);
    }
}

void TestAlbumAddPage::addingATypeAppendsItsRow()
{
    m_service->onCommand("add_album_tag_type", FakeMakerService::text("40"));
    AlbumAddPage page;
    openPage(page);
    m_service->clearRequests();
    // The "%1" in the name would be replaced if the name were used as a pattern for
    // QString::arg(), and its percent sign has to survive the encoding of the request.
    typeName(page, page.buttons().last(), "材质 %1");

    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), QString("add_album_tag_type"));
    QCOMPARE(m_service->lastRequest().queryValue("name"), QString("材质 %1"));
    QCOMPARE(m_service->lastRequest().queryValue("priority"), QString("5"));
    // Position 12 held the new type button. The new type takes that place, its own "+添加" follows
    // at 13, and the new type button moves to 14.
    QCOMPARE(captions(page).mid(12), (QStringList{"材质 %1", "+添加", "+添加"}));
    Button *type = buttonNamed(page, "材质 %1");
    QCOMPARE(type->data(AlbumAddPage::IdKey).toInt(), 40);
    QCOMPARE(cellOf(page, page.buttons().at(13)), QPoint(0, 1));

    // and a tag in the new row goes to the new type
    m_service->onCommand("add_album_tag", FakeMakerService::text("41"));
    typeName(page, page.buttons().at(13), "石材");
    QCOMPARE(m_service->lastRequest().queryValue("aid"), QString("40"));
    // The type took 5 and the tag after it takes 6, so the number keeps rising across both kinds
    // of addition.
    QCOMPARE(m_service->lastRequest().queryValue("priority"), QString("6"));
    QCOMPARE(cellOf(page, buttonNamed(page, "石材")), QPoint(0, 1));
}

void TestAlbumAddPage::blankNameSendsNothing()
{
    AlbumAddPage page;
    openPage(page);
    m_service->clearRequests();
    // Three blanks count as no name. The field closes without a dialog, and the "+添加" button it
    // stood in for is visible again.
    typeName(page, page.buttons().at(8), "   ");
    QVERIFY(!page.nameField()->isVisible());
    QVERIFY(page.buttons().at(8)->isVisible());
    // the commands are synchronous: one sent would be recorded by now
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(page.buttons().size(), 13);
}

void TestAlbumAddPage::deletingATagOrType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("said");
    // What a refused deletion has to leave: every caption of init()'s lists, in the same order.
    const QStringList all{"风格", "简约", "欧式", "中式", "美式", "田园", "北欧", "新古典", "+添加",
                          "空间", "客厅", "+添加", "+添加"};
    QTest::newRow("tag yes") << "中式" << "del_album_tag" << "7" << QByteArray("yes")
                             << QStringList{"风格", "简约", "欧式", "美式", "田园", "北欧", "新古典", "+添加",
                                            "空间", "客厅", "+添加", "+添加"}
                             << "删除成功!";
    QTest::newRow("tag refused") << "中式" << "del_album_tag" << "7" << QByteArray("error") << all
                                 << "删除出错：服务器拒绝了请求";
    QTest::newRow("tag refused in words") << "中式" << "del_album_tag" << "7" << QByteArray("标签正在使用") << all
                                          << "删除出错：标签正在使用";
    // Deleting a type takes its seven tags and its "+添加" with it, so nine of the 13 captions go.
    QTest::newRow("type yes") << "风格" << "del_album_tag_type" << "1" << QByteArray("yes")
                              << QStringList{"空间", "客厅", "+添加", "+添加"} << "删除成功!";
    QTest::newRow("type refused") << "风格" << "del_album_tag_type" << "1" << QByteArray("no") << all
                                  << "删除出错：服务器拒绝了请求";
}

void TestAlbumAddPage::deletingATagOrType()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(QString, id);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, left);
    QFETCH(QString, said);
    m_service->onCommand(command, FakeMakerService::text(answer));
    // This list has no trailing comma, unlike "9,21," in the other tests; both forms are read
    // alike. Tag 7 belongs to type 1, so either kind of deletion has to drop it from the
    // selection.
    m_service->onCommand("load_album_tag", FakeMakerService::text("7,21"));
    AlbumAddPage page;
    page.setSelectionMode(true);
    page.setPage(8, QString());
    openPage(page);
    QCOMPARE(page.selection(), QString(",7,21"));
    m_service->clearRequests();

    DialogAnswerer answerer;
    answerer.acceptNext();
    Button *target = buttonNamed(page, name);
    // The context menu offers this one entry. The answer queued above is for the notice of the
    // result, which comes up on success as well as on refusal. The target is not touched
    // afterwards, since a deletion that works takes it off the page.
    QCOMPARE(PopupAnswerer::contextMenuAt(target, target->rect().center(), "删除"), QStringList{"删除"});
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().command(), command);
    QCOMPARE(m_service->lastRequest().queryValue("id"), id);

    const bool removed = answer == "yes";
    QVERIFY2(answerer.lastSeen().texts.contains(said), qPrintable(answerer.lastSeen().texts.join('|')));
    QCOMPARE(captions(page), left);
    // a deleted tag is no longer among the chosen ones
    QCOMPARE(page.selection(), removed ? QString(",21") : QString(",7,21"));
}

void TestAlbumAddPage::cancelAndCloseEmitNothing()
{
    for (const char *name : { "btn_cancel", "btn_close" }) {
        // A new page for each button, as the click closes the one before.
        AlbumAddPage page;
        page.setSelectionMode(true);
        openPage(page);
        QSignalSpy saved(&page, &AlbumAddPage::sSave);
        auto *button = page.findChild<Button *>(QLatin1String(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QVERIFY(!page.isVisible());
        QCOMPARE(saved.count(), 0);
    }
}

// Opened as a window of its own over a viewer that leaves on Escape, the
// tag window takes the keys: Escape closes it, and only it.
void TestAlbumAddPage::escapeClosesItBeforeTheWindowUnderIt()
{
    QWidget viewer;
    viewer.resize(900, 700);
    auto *field = new QLineEdit(&viewer);
    int viewerLeft = 0;
    // A QShortcut works by default for the window of its parent, so this one counts only the
    // Escapes that reach the viewer's window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &viewer);
    connect(escape, &QShortcut::activated, &viewer, [&viewerLeft] { ++viewerLeft; });
    viewer.show();
    viewer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    field->setFocus();

    // Declared after the viewer so that it is destroyed first. In the other order the viewer would
    // delete its child, which lives on the stack.
    AlbumAddPage page(&viewer);
    // Without Qt::Window a widget with a parent is drawn inside the parent's window and would
    // share its shortcuts. The flag is set before the page is shown, because setWindowFlags()
    // hides a widget.
    page.setWindowFlags(page.windowFlags() | Qt::Window);
    page.setSelectionMode(true);
    QSignalSpy saved(&page, &AlbumAddPage::sSave);
    openPage(page);
    QTRY_VERIFY(page.isActiveWindow());
    // The key goes to whatever has the focus, as a real key press would, and that must be the page
    // or something in it.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus == &page || page.isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!page.isVisible());
    QCOMPARE(viewerLeft, 0);
    QCOMPARE(saved.count(), 0);
    QVERIFY(viewer.isVisible());
    // The viewer still remembers its field as the focus, so the user can go on typing there.
    QCOMPARE(viewer.focusWidget(), static_cast<QWidget *>(field));
}

void TestAlbumAddPage::returnSavesWhatWasPicked_data()
{
    QTest::addColumn<bool>("tagAddedFirst");
    QTest::newRow("picked") << false;
    QTest::newRow("after a tag added by Return") << true;
}

// Return takes 确定, as a window's default button does, also right after
// Return has ended a new tag's name.
void TestAlbumAddPage::returnSavesWhatWasPicked()
{
    QFETCH(bool, tagAddedFirst);
    m_service->onCommand("load_album_tag", FakeMakerService::text("9,"));
    m_service->onCommand("add_album_tag", FakeMakerService::text("31"));
    AlbumAddPage page;
    page.setSelectionMode(true);
    page.setPage(42, "page-42.jpg");
    openPage(page);
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QTest::mouseClick(buttonNamed(page, "客厅"), Qt::LeftButton);
    QSignalSpy saved(&page, &AlbumAddPage::sSave);
    if (tagAddedFirst) {
        // The tag added here gets id 31 but is not picked, which is why both rows expect the same
        // ids to be saved.
        typeName(page, page.buttons().at(11), "书房");
        QVERIFY(buttonNamed(page, "书房"));
        QCOMPARE(saved.count(), 0);
        QVERIFY(page.isVisible());
    }
    // When the name field closes it may leave no widget with the focus; the key then goes to the
    // page itself.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &page, Qt::Key_Return);
    QCOMPARE(saved.count(), 1);
    // 9 was marked from the page's own tags and 21 by the click on "客厅".
    QCOMPARE(saved.first(), (QVariantList{QString("page-42.jpg"), QString(",9,21,")}));
    QVERIFY(!page.isVisible());
}

// Escape in a new tag's field drops the name: nothing is added, and the
// window stays with its picks.
void TestAlbumAddPage::escapeInTheNewTagsFieldDropsTheName()
{
    AlbumAddPage page;
    page.setSelectionMode(true);
    openPage(page);
    // Keys depend on the focus, so the page has to be the active window first.
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    m_service->clearRequests();
    QSignalSpy saved(&page, &AlbumAddPage::sSave);
    QTest::mouseClick(page.buttons().at(11), Qt::LeftButton);
    QLineEdit *field = page.nameField();
    QVERIFY(field->isVisible());
    typeText(field, "工业风");
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!field->isVisible());
    QVERIFY(page.isVisible());
    QVERIFY(!buttonNamed(page, "工业风"));
    // The log was cleared after opening, so this shows that the dropped name sent no command.
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(saved.count(), 0);
}

void TestAlbumAddPage::pagePictureIsTakenUntilTheMarksApply()
{
    QTemporaryDir folder;
    const QString picture = folder.filePath("page1.jpg");
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 30, Qt::gray, "JPG"));
    // Closed before the page is given the path, so that the whole picture is on disk.
    file.close();

    AlbumAddPage page;
    DialogAnswerer answerer;
    // Outside selection mode doAddPage() asks for a file; the path chosen becomes the page's text.
    answerer.chooseFileNext(picture);
    page.doAddPage();
    QCOMPARE(answerer.lastSeen().title, QString("选择图片"));
    QCOMPARE(page.pageText(), picture);

    // once the page's tags are marked, the page is fixed
    AlbumAddPage marked;
    marked.setSelectionMode(true);
    openPage(marked);
    DialogAnswerer unused;
    // No dialog is expected here. The queued refusal is there to close one if it did open, so that
    // the test fails at the check below and does not wait for an answer.
    unused.rejectNext();
    marked.doAddPage();
    QCOMPARE(unused.seen().size(), 0);
    QCOMPARE(marked.pageText(), QString());
}

VOMIX_TEST_MAIN(TestAlbumAddPage)
#include "tst_albumaddpage.moc"
