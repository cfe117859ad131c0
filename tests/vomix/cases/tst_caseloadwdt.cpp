/*
 * Drives a CaseLoadWdt window with simulated clicks and checks three sides of each action: the
 * request the fake service got, the rows in the local tables, and what the window shows. Qt Test
 * calls init and cleanup around every test and data row, so each starts from the same folders and
 * photos. The helpers turn a folder or photo id into a cell and click it there. Tests about the
 * time between request and answer mark the reply as held, look at the window, then release it.
 * Since answers arrive through the event loop, checks on their effects wait with QTRY macros or
 * the service's own wait calls.
 */
#include "testmain.h"

#include "caseloadview.h"
#include "caseloadviewutil.h"
#include "caseloadwdt.h"
#include "caseloadwdtutil.h"
#include "dlgchangestatus.h"
#include "dlgmovegallery.h"
#include "dlgneweditfold.h"
#include "dlgneweditimg.h"
#include "factorydelegate.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "screenchecks.h"
#include "systembuffer.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "waitdlg.h"
#include "warnanswerer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {
// The order matters: shownButtons reports names in this order, and the tests compare its result
// with ordered lists. The two back buttons are not in it, so tests check those by name.
const QStringList kBar = { "moveGalleryButton", "uploadImageButton", "changeStatus_btn", "selectAllButton",
                           "confirmButton",     "cancelDeleteButton", "newForderButton", "eidtButton" };
}

// The gallery window against the fake case service and real local tables:
// its levels and bar, and each change, which reaches the tables only after
// the service's "yes" and only with the ids it was asked for.
//
// The gallery: root -> 5 "杭州" (owner 15) -> 9 "西湖" -> 12 "门店";
// root -> -3 "旧" (owner 16). Photos 7 (owner 15) and 8 (owner 16, private)
// in 5; 20..23 in 9; 30..34 in 12; -5 in -3: twelve in all.
class TestCaseLoadWdt : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once, init and cleanup run around each
    // test and each data row, and a slot ending in _data fills the table for the test of the same
    // name.
    void initTestCase();
    void init();
    void cleanup();

    void levelsShowTheirBarAndCaption();
    void visibilityNeedsSelectedPhotos();
    void visibilityFollowsTheAnswer_data();
    void visibilityFollowsTheAnswer();
    void moveFollowsTheTarget_data();
    void moveFollowsTheTarget();
    void lateMoveAnswerLeavesTheLevelShown();
    void newFolderTakesTheServersId_data();
    void newFolderTakesTheServersId();
    void renamesKeepQuotes();
    void selectAllFollowsOwnership_data();
    void selectAllFollowsOwnership();
    void deleteFollowsTheAnswer_data();
    void deleteFollowsTheAnswer();
    void secondDeletePressSendsNothing();
    void levelChangeEndsSelection_data();
    void levelChangeEndsSelection();
    void reloadKeepsMarksById();
    void statusChangeActsOnPhotosStillMarked_data();
    void statusChangeActsOnPhotosStillMarked();
    void secondCaseVisibilityWhileHeldSendsNothing();
    void onlyTheNewestSharedLoadFills_data();
    void onlyTheNewestSharedLoadFills();

private:
    // Fetched anew at each use, so the helpers and the window's own code work on the same tables.
    static QSqlDatabase db() { return VDataBase::getInstance()->getDataBase(); }
    static void exec(const QString &sql);
    static QStringList column(const QString &sql);
    static QModelIndex cell(CaseLoadWdt &window, const QString &kind, int id);
    static void doubleClick(CaseLoadWdt &window, const QModelIndex &index);
    // The default offset, taken from the cell's top left corner, is a spot where a press marks the
    // cell. renamesKeepQuotes passes the centre of the rename button instead, where a press marks
    // nothing.
    static void press(CaseLoadWdt &window, const QModelIndex &index, const QPoint &offset = QPoint(175, 120));
    static QStringList shownButtons(CaseLoadWdt &window);
    static QVariantMap body(const FakeMakerService::Request &request);
    // Orange pixels of the mark a marked cell shows, in the cell of photo `id`.
    static int markPixels(CaseLoadWdt &window, int id);
    // Leaves the window at level 2 in folder 5, which holds folder 9 and photos 7 and 8; most
    // tests start there.
    void openFold5(CaseLoadWdt &window);

    // Made in initTestCase and owned by this object as its QObject parent, so it lives through all
    // tests and its url stays valid for the network objects.
    FakeMakerService *m_service = nullptr;
};

void TestCaseLoadWdt::initTestCase()
{
    // The service has to exist first, because the three addresses set below are taken from it.
    m_service = new FakeMakerService(this);
    VSetting setting;
    setting.setValue("session_id", "sess-case");
    // Comes back as clientName in the request that newFolderTakesTheServersId checks.
    setting.setValue("nickname", "样板厂");
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main/index.php"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    // The database is named before db() is asked for it, so that the schema and the rows of init
    // go into this test's own tables.
    VDataBase::getInstance()->setName("caseloadwdt");
    LocalSchema::run(db());
}

void TestCaseLoadWdt::init()
{
    // Replies and request counts from the previous test go first. Tests expect exact counts such
    // as 1 or 0, which leftovers would upset, and the default replies below must be set after the
    // clearing.
    m_service->clearReplies();
    m_service->clearRequests();
    // Defaults for requests the tests don't set up themselves. The address is what new folders are
    // expected to carry as their area. The picture is dark cyan, which has no red, so it adds
    // nothing to the orange that markPixels counts.
    m_service->onCommand("customer_case_cover", FakeMakerService::text("no"));
    m_service->onRoute("user/getPhysicsAddr", FakeMakerService::text("浙江杭州"));
    m_service->onPath("/api/case/", FakeMakerService::text(VomixTest::encodedPicture(60, 40, Qt::darkCyan)));
    VSetting setting;
    // selectAllFollowsOwnership stores other users here, and settings outlast a test, so each test
    // begins again as the factory user, type 0 with id 0.
    setting.setValue("user_type", 0);
    setting.setValue("client_id", 0);
    exec("DELETE FROM cases");
    exec("DELETE FROM new_case_catelog");
    // Placeholders are the folder's id, its parent, its name and its owner. Each arg call fills
    // the lowest number still open, so the calls below must keep that order: 9, 5, 西湖, 15 puts
    // folder 9 into folder 5.
    const QString fold = "INSERT INTO new_case_catelog (id, fId, priority, name, lId, clientName, clientId, area, "
                         "createTime) VALUES (%1, %2, 0, '%3', 0, 'd', %4, '杭州', '2026-03-04 10:00:00')";
    exec(fold.arg(5).arg(0).arg("杭州").arg(15));
    exec(fold.arg(9).arg(5).arg("西湖").arg(15));
    exec(fold.arg(12).arg(9).arg("门店").arg(15));
    // A folder with a negative id is a family of its own: its photos point to it through cid,
    // while photos in positive folders use fid.
    exec(fold.arg(-3).arg(0).arg("旧").arg(16));
    // Placeholders are the id, cid, hide, owner and fid. The id stands in four places and one arg
    // call fills them all: 7 gives id 7, case/t7.jpg, case/f7.jpg and the name "photo 7".
    const QString photo = "INSERT INTO cases (id, cid, pid, city, address, create_time, info, view_times, hide, "
                          "clientId, clientName, thumb_url, file_url, name, fid) VALUES (%1, %2, 0, '杭州', '', "
                          "'2026-05-06 07:08:09', '', 0, %3, %4, 'dealer', 'case/t%1.jpg', 'case/f%1.jpg', "
                          "'photo %1', %5)";
    exec(photo.arg(7).arg(0).arg(0).arg(15).arg(5));
    exec(photo.arg(8).arg(0).arg(1).arg(16).arg(5));
    for (int id = 20; id <= 23; ++id)
        exec(photo.arg(id).arg(0).arg(0).arg(15).arg(9));
    for (int id = 30; id <= 34; ++id)
        exec(photo.arg(id).arg(0).arg(0).arg(15).arg(12));
    // Here cid is -3 and fid is 0. Its name becomes "photo -5", by which moveFollowsTheTarget
    // finds it again once its id has changed.
    exec(photo.arg(-5).arg(-3).arg(0).arg(16).arg(0));
}

void TestCaseLoadWdt::cleanup()
{
    // Runs after a failed test too, so a reply that was still held when a check gave up is not
    // left waiting into the next test.
    m_service->releaseAll();
}

// Runs one statement on the test's tables. A failed QVERIFY2 returns from this helper only: the
// failure is recorded with the SQL text, but the calling function goes on.
void TestCaseLoadWdt::exec(const QString &sql)
{
    QSqlQuery query(db());
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + " " + sql));
}

// Returns the first column of every row as text, in the query's order, so callers add ORDER BY
// where several rows are compared. A query that fails or finds nothing gives an empty list.
QStringList TestCaseLoadWdt::column(const QString &sql)
{
    QStringList values;
    QSqlQuery query(sql, db());
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// Finds a cell by kind and id together, since folders and photos are numbered separately and may
// share an id. With no match the index is invalid, which tests use as proof that a folder or photo
// is no longer shown.
QModelIndex TestCaseLoadWdt::cell(CaseLoadWdt &window, const QString &kind, int id)
{
    QAbstractItemModel *model = window.caseView()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(CaseLoadView::KindRole).toString() == kind && index.data(CaseLoadView::IdRole).toInt() == id)
            return index;
    }
    return QModelIndex();
}

void TestCaseLoadWdt::doubleClick(CaseLoadWdt &window, const QModelIndex &index)
{
    CaseLoadView *view = window.caseView();
    // Scrolling comes before visualRect, whose result is in viewport coordinates and changes with
    // the scroll position. For a cell out of view the click would otherwise land outside the
    // viewport.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Scrolls to the cell, then clicks at offset from its top left corner. In selection mode this
// marks a cell; tests press 编辑 first, through eidtButton.
void TestCaseLoadWdt::press(CaseLoadWdt &window, const QModelIndex &index, const QPoint &offset)
{
    CaseLoadView *view = window.caseView();
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).topLeft() + offset);
}

QStringList TestCaseLoadWdt::shownButtons(CaseLoadWdt &window)
{
    QStringList shown;
    for (const QString &name : kBar) {
        // isHidden tells whether the button itself was hidden, whether or not its parents are on
        // screen, so the result reflects what the window chose for its bar.
        if (!window.button(name)->isHidden())
            shown << name;
    }
    return shown;
}

// Reads the JSON object that batch changes, moves and deletes carry in the form field "data". New
// folders and renames put their values in the query string instead, and tests read those with
// queryValue.
QVariantMap TestCaseLoadWdt::body(const FakeMakerService::Request &request)
{
    bool ok = false;
    return ::parse(request.formValue("data"), ok).toMap();
}

// Grabs the viewport as drawn and counts orange points inside the mark's rectangle, so it checks
// the painting and not just the view's list of marks. It gives -1 when the photo has no cell,
// which keeps a missing photo apart from an unmarked one with 0.
int TestCaseLoadWdt::markPixels(CaseLoadWdt &window, int id)
{
    CaseLoadView *view = window.caseView();
    const QModelIndex index = cell(window, "IMAGE", id);
    if (!index.isValid())
        return -1;
    view->scrollTo(index);
    const QImage image = view->viewport()->grab().toImage();
    // A grab on a scaled screen has more pixels than the widget has points. With a ratio of 2,
    // point (10, 5) is read at pixel (20, 10). One pixel is read per point, so the count has the
    // same scale on every screen.
    const qreal ratio = image.devicePixelRatio();
    // the tick in the picture's corner
    const QRect mark = FactoryDelegate::markRect().translated(view->visualRect(index).topLeft());
    int count = 0;
    // QRect's bottom and right still belong to the rectangle, hence <= in both loops.
    for (int y = mark.top(); y <= mark.bottom(); ++y) {
        for (int x = mark.left(); x <= mark.right(); ++x) {
            const QColor colour = image.pixelColor(QPoint(x, y) * ratio);
            // The test adds 1 or 0. Red 240, green 100, blue 20 counts; white fails on green and
            // blue, dark cyan on red.
            count += colour.red() > 200 && colour.green() < 120 && colour.blue() < 60;
        }
    }
    return count;
}

void TestCaseLoadWdt::openFold5(CaseLoadWdt &window)
{
    window.show();
    // Shows the root, folder 0, as level 1. The rows are there when the call returns, so the
    // double click can follow at once.
    window.loadData(0, 1, "共享相册");
    doubleClick(window, cell(window, "FOLD", 5));
    // A failure here returns from this helper only, but the test is already marked as failed.
    QCOMPARE(window.currentFoldId(), 5);
}

void TestCaseLoadWdt::levelsShowTheirBarAndCaption()
{
    CaseLoadWdt window;
    window.show();
    window.loadData(0, 1, "共享相册");
    // The caption counts photos at every depth: 2 in folder 5, 4 in 9, 5 in 12 and 1 in -3 make
    // 12. The view has just two rows, the folders 5 and -3.
    QCOMPARE(window.captionLabel()->text(), QString("共享相册 ( 12 ) "));
    QCOMPARE(window.caseView()->model()->rowCount(), 2);
    // Its own 2 photos plus 4 in folder 9 and 5 in folder 12.
    QCOMPARE(cell(window, "FOLD", 5).data(CaseLoadView::ImageCountRole).toInt(), 11);
    QCOMPARE(shownButtons(window), (QStringList{ "newForderButton", "eidtButton" }));
    QVERIFY(window.button("backBtn")->isHidden());
    // Selection mode at the root offers no move, visibility or select-all button, unlike the
    // levels below.
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    QCOMPARE(shownButtons(window), (QStringList{ "confirmButton", "cancelDeleteButton" }));
    QTest::mouseClick(window.button("cancelDeleteButton"), Qt::LeftButton);

    doubleClick(window, cell(window, "FOLD", 5));
    QCOMPARE(window.level(), 2);
    QCOMPARE(window.captionLabel()->text(), QString("杭州 ( 11 ) "));
    // At level 2 the first back button carries the root's title and the label the open folder's
    // name. At level 3 the second button takes over 杭州 and the label moves on to 西湖.
    QCOMPARE(window.button("backBtn")->text(), QString("共享相册"));
    QCOMPARE(window.findChild<QLabel *>("label_2")->text(), QString(" / 杭州"));
    // the trail's grey stands out from the white bar
    const QStringList unreadable = VomixTest::ScreenChecks::unreadableTexts(&window).filter("\"/ 杭州\"");
    // The check covers the whole window, so its findings are narrowed to this one text; the quote
    // marks are part of the filter.
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("; ")));
    QVERIFY(window.button("backBtn2")->isHidden());
    QCOMPARE(shownButtons(window), (QStringList{ "uploadImageButton", "newForderButton", "eidtButton" }));
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    // Kept in a variable because level 3 must show the same buttons while selecting. The two
    // levels differ outside that mode, where level 3 has no button for a new folder.
    const QStringList selecting{ "moveGalleryButton", "changeStatus_btn", "selectAllButton", "confirmButton",
                                 "cancelDeleteButton" };
    QCOMPARE(shownButtons(window), selecting);
    // a folder does not open in selection mode
    doubleClick(window, cell(window, "FOLD", 9));
    QCOMPARE(window.level(), 2);
    QTest::mouseClick(window.button("cancelDeleteButton"), Qt::LeftButton);

    doubleClick(window, cell(window, "FOLD", 9));
    QCOMPARE(window.level(), 3);
    // Folder 9's own 4 photos plus the 5 in folder 12.
    QCOMPARE(window.captionLabel()->text(), QString("西湖 ( 9 ) "));
    QCOMPARE(window.button("backBtn2")->text(), QString(" / 杭州"));
    QCOMPARE(window.findChild<QLabel *>("label_2")->text(), QString(" / 西湖"));
    QCOMPARE(shownButtons(window), (QStringList{ "uploadImageButton", "eidtButton" }));
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    QCOMPARE(shownButtons(window), selecting);
    QTest::mouseClick(window.button("cancelDeleteButton"), Qt::LeftButton);
    // a folder at level 3 does not open
    doubleClick(window, cell(window, "FOLD", 12));
    QCOMPARE(window.level(), 3);
    QCOMPARE(window.currentFoldId(), 9);

    // The second button goes up one level, to folder 5. The first, pressed below from level 3,
    // jumps straight to the root.
    QTest::mouseClick(window.button("backBtn2"), Qt::LeftButton);
    QCOMPARE(window.level(), 2);
    QCOMPARE(window.currentFoldId(), 5);
    doubleClick(window, cell(window, "FOLD", 9));
    QTest::mouseClick(window.button("backBtn"), Qt::LeftButton);
    QCOMPARE(window.level(), 1);
    QCOMPARE(window.currentFoldId(), 0);
    QCOMPARE(window.captionLabel()->text(), QString("共享相册 ( 12 ) "));
    // Nothing was uploaded, so moving between levels must not bring up this label.
    QVERIFY(window.uploadDoneLabel()->isHidden());
}

void TestCaseLoadWdt::visibilityNeedsSelectedPhotos()
{
    // Notes the text of each warning in messages. It is declared first so that it is in place
    // before the press that raises one.
    VomixTest::WarnAnswerer answerer;
    CaseLoadWdt window;
    openFold5(window);
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    QTest::mouseClick(window.button("changeStatus_btn"), Qt::LeftButton);
    QCOMPARE(answerer.messages, (QStringList{ "您没有选择图片\n请重新选择" }));
    // The dialog is made when first needed: with nothing marked the warning comes instead, and
    // there is still no dialog.
    QVERIFY(!window.changeStatusDlg());
    // a marked folder is no photo
    press(window, cell(window, "FOLD", 9));
    QCOMPARE(window.caseView()->selectedFolds(), (QStringList{ "9" }));
    QTest::mouseClick(window.button("changeStatus_btn"), Qt::LeftButton);
    // The second press warns again although folder 9 is marked, because the visibility change
    // looks at marked photos alone.
    QTRY_COMPARE(answerer.messages.size(), 2);
    QCOMPARE(m_service->requestCount("batch_update_case_hide"), 0);
}

void TestCaseLoadWdt::visibilityFollowsTheAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Expected hide values of photos 7 and 8, in that order. They start as 0 and 1, so a refusal
    // leaves {0, 1} and a change to private gives {1, 1}; photo 7 alone tells the two outcomes
    // apart.
    QTest::addColumn<QStringList>("hide");
    QTest::newRow("yes") << QByteArray("yes") << QStringList{ "1", "1" };
    // Capitals in the answer make no difference: all three spellings of yes count as consent.
    QTest::newRow("YES") << QByteArray("YES") << QStringList{ "1", "1" };
    QTest::newRow("Yes") << QByteArray("Yes") << QStringList{ "1", "1" };
    QTest::newRow("no") << QByteArray("no") << QStringList{ "0", "1" };
    QTest::newRow("empty") << QByteArray() << QStringList{ "0", "1" };
}

void TestCaseLoadWdt::visibilityFollowsTheAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, hide);
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    // Holding the reply keeps the request open, so the test can look at the button and the tables
    // before the answer is known.
    reply.held = true;
    m_service->onCommand("batch_update_case_hide", reply);
    CaseLoadWdt window;
    openFold5(window);
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 7));
    press(window, cell(window, "IMAGE", 8));
    QTest::mouseClick(window.button("changeStatus_btn"), Qt::LeftButton);
    DlgChangeStatus *dialog = window.changeStatusDlg();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->statusBox()->currentText(), QString("公开"));
    // The second entry is 私有 and is sent as hide 1.
    dialog->statusBox()->setCurrentIndex(1);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // a second confirm while the answer is out sends nothing
    QVERIFY(!window.button("changeStatus_btn")->isEnabled());
    // The bar's button is off while the answer is out, so the dialog is brought back by hand to
    // press confirm a second time.
    dialog->show();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The ids travel as one text joined by commas, and hide as a number. The table must still hold
    // the old values at this point.
    QCOMPARE(body(m_service->lastRequest("batch_update_case_hide")), (QVariantMap{ { "ids", "7,8" }, { "hide", 1 } }));
    QCOMPARE(column("SELECT hide FROM cases WHERE id IN (7, 8) ORDER BY id"), (QStringList{ "0", "1" }));
    m_service->releaseAll();
    // The button coming back on shows that the answer has been dealt with, so the tables and the
    // request count can be read now. A count of 1 proves that the second confirm sent nothing.
    QTRY_VERIFY(window.button("changeStatus_btn")->isEnabled());
    QCOMPARE(m_service->requestCount("batch_update_case_hide"), 1);
    QCOMPARE(column("SELECT hide FROM cases WHERE id IN (7, 8) ORDER BY id"), hide);
    QCOMPARE(cell(window, "IMAGE", 7).data(CaseLoadView::HideRole).toString(), hide.first());
    QVERIFY(window.selectMode());
    // a change the server took clears the marks, ids and all: none is left
    // unseen for 删除 to act on; a refused one keeps them
    const bool taken = hide.first() == "1";
    QCOMPARE(window.caseView()->selectedImages(), taken ? QStringList() : (QStringList{ "7", "8" }));
    QCOMPARE(window.caseView()->selectedIndexList().size(), taken ? 0 : 2);
    // After a taken change nothing is marked, and without a mark the press below would raise the
    // warning instead of the dialog. After a refusal 7 and 8 are still marked.
    if (taken)
        press(window, cell(window, "IMAGE", 7));
    // the next showing keeps the last choice
    QTest::mouseClick(window.button("changeStatus_btn"), Qt::LeftButton);
    QCOMPARE(window.changeStatusDlg()->statusBox()->currentText(), QString("私有"));
}

void TestCaseLoadWdt::moveFollowsTheTarget_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("photo");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("row"); // fid, cid of the moved photo
    // False where a photo from a negative folder goes into a positive one: it then gets a new
    // positive id and its old row is gone.
    QTest::addColumn<bool>("keepsId");
    QTest::newRow("7 into 12") << 5 << 7 << "杭州-西湖" << QStringList{ "12", "0" } << true;
    QTest::newRow("7 into -3") << 5 << 7 << "旧" << QStringList{ "0", "-3" } << true;
    QTest::newRow("-5 into 12") << -3 << -5 << "杭州-西湖" << QStringList{ "12", "0" } << false;
}

void TestCaseLoadWdt::moveFollowsTheTarget()
{
    QFETCH(int, folder);
    QFETCH(int, photo);
    QFETCH(QString, target);
    QFETCH(QStringList, row);
    QFETCH(bool, keepsId);
    // The expected fid and cid are worked out from the target. 杭州-西湖 is folder 9 and gives {9, 0};
    // 旧 is folder -3 and gives {0, -3}, since a negative folder is held in cid with fid 0.
    const int targetId = target == "旧" ? -3 : 9;
    row.first() = targetId > 0 ? QString::number(targetId) : "0";
    if (targetId < 0)
        row.last() = QString::number(targetId);
    m_service->onCommand("move_case", FakeMakerService::yes());
    CaseLoadWdt window;
    window.show();
    window.loadData(0, 1, "共享相册");
    doubleClick(window, cell(window, "FOLD", folder));
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", photo));
    QTest::mouseClick(window.button("moveGalleryButton"), Qt::LeftButton);
    DlgMoveGallery *dialog = window.moveGalleryDlg();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->folderBox()->count(), 3);
    // Selects the entry whose text matches. Folders inside others are listed with their parent's
    // name in front, so 西湖 is found as 杭州-西湖.
    dialog->folderBox()->setCurrentText(target);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // The notice is created on demand, so the pointer is tested before it is used, again on every
    // retry.
    QTRY_VERIFY(window.waitDlg() && window.waitDlg()->isVisible());
    QCOMPARE(window.waitDlg()->text(), QString("移动成功"));
    const QVariantMap sent = body(m_service->lastRequest("move_case"));
    // Photo ids go out as a list of strings, so the expected value is converted from the number
    // first.
    QCOMPARE(sent.value("case_id_list").toList(), (QVariantList{ QString::number(photo) }));
    QCOMPARE(sent.value("case_catelog_id").toInt(), targetId);
    QCOMPARE(column("SELECT count(*) FROM cases WHERE id = " + QString::number(photo)),
             QStringList{ keepsId ? "1" : "0" });
    // Photo -5 can't be looked up by its old id after the move, so its name identifies it.
    const QString moved = keepsId ? "id = " + QString::number(photo) : "name = 'photo -5'";
    // Joins the two one-value results into {fid, cid}, the layout of row.
    QCOMPARE(column("SELECT fid FROM cases WHERE " + moved) + column("SELECT cid FROM cases WHERE " + moved), row);
    if (!keepsId)
        QVERIFY(column("SELECT id FROM cases WHERE " + moved).first().toInt() > 0);
    QVERIFY(!window.selectMode());
    QVERIFY(!window.caseView()->editMode());
    QVERIFY(!cell(window, "IMAGE", photo).isValid());
    // The notice closes by itself; waiting for that keeps it from being open when the window is
    // destroyed.
    QTRY_VERIFY(!window.waitDlg()->isVisible());
}

// The user goes back to the root while a move is still unanswered. The answer must update the
// table but neither change the level nor bring up the success notice.
void TestCaseLoadWdt::lateMoveAnswerLeavesTheLevelShown()
{
    FakeMakerService::Reply reply = FakeMakerService::yes();
    reply.held = true;
    m_service->onCommand("move_case", reply);
    CaseLoadWdt window;
    openFold5(window);
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 7));
    QTest::mouseClick(window.button("moveGalleryButton"), Qt::LeftButton);
    window.moveGalleryDlg()->folderBox()->setCurrentText("旧");
    QTest::mouseClick(window.moveGalleryDlg()->confirmButton(), Qt::LeftButton);
    // The request has reached the service before the user leaves, so this tests a late answer and
    // not a move that was never sent.
    QVERIFY(m_service->waitForHeld(1));
    QTest::mouseClick(window.button("backBtn"), Qt::LeftButton);
    QCOMPARE(window.level(), 1);
    m_service->releaseAll();
    // The new cid shows that the answer has been handled; the level and the notice are checked
    // after that.
    QTRY_COMPARE(column("SELECT cid FROM cases WHERE id = 7"), QStringList{ "-3" });
    QCOMPARE(window.level(), 1);
    QVERIFY(!window.waitDlg() || !window.waitDlg()->isVisible());
}

void TestCaseLoadWdt::newFolderTakesTheServersId_data()
{
    QTest::addColumn<int>("parent");
    QTest::addColumn<QByteArray>("answer");
    // The stored id, fId, name, area and createTime that are expected, in the order of the query
    // in the test. An empty list means that no folder may be stored.
    QTest::addColumn<QStringList>("row");
    QTest::newRow("root") << 0
                          << QByteArray("{\"id\": 57, \"fId\": 0, \"priority\": 0, \"name\": \"新 店\", \"lId\": 0, "
                                        "\"clientName\": \"样板厂\", \"clientId\": 0, \"area\": \"浙江杭州\", "
                                        "\"createTime\": \"2026-06-01 08:00:00\"}")
                          << QStringList{ "57", "0", "新 店", "浙江杭州", "2026-06-01 08:00:00" };
    // Inside a negative folder the answer gives ids without their sign and uses f_id and
    // create_time as keys. Id 9 with f_id 3 must be stored as -9 inside -3; stored as 9 it would
    // clash with folder 9, which init put there.
    QTest::newRow("inside -3") << -3
                               << QByteArray("{\"id\": 9, \"f_id\": 3, \"priority\": 0, \"name\": \"新 店\", "
                                             "\"l_id\": 0, \"clientName\": \"样板厂\", \"clientId\": 0, \"area\": "
                                             "\"浙江杭州\", \"create_time\": \"2026-06-02 08:00:00\"}")
                               << QStringList{ "-9", "-3", "新 店", "浙江杭州", "2026-06-02 08:00:00" };
    QTest::newRow("no folder") << 0 << QByteArray("no") << QStringList();
}

void TestCaseLoadWdt::newFolderTakesTheServersId()
{
    QFETCH(int, parent);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, row);
    m_service->onCommand("add_case_catelog", FakeMakerService::json(answer));
    CaseLoadWdt window;
    window.show();
    window.loadData(0, 1, "共享相册");
    // The root is already on screen after loadData, so parent 0 needs no double click.
    if (parent != 0)
        doubleClick(window, cell(window, "FOLD", parent));
    QTest::mouseClick(window.button("newForderButton"), Qt::LeftButton);
    DlgNewEditFold *dialog = window.newEditFoldDlg();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->title(), QString("新建文件夹"));
    QCOMPARE(dialog->nameEdit()->text(), QString());
    // an empty name sends nothing
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Opens the dialog again after the confirm with an empty name. The same dialog object is used
    // on, and the count of 1 below covers both confirms, which proves that the empty one sent
    // nothing.
    QTest::mouseClick(window.button("newForderButton"), Qt::LeftButton);
    dialog->nameEdit()->setText("新 店");
    // Taken before the confirm, because the shown folder must grow by exactly one row.
    const int before = window.caseView()->model()->rowCount();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("add_case_catelog"), 1);
    const FakeMakerService::Request request = m_service->lastRequest("add_case_catelog");
    QCOMPARE(request.queryValue("name"), QString("新 店"));
    // The parent goes out with its sign, so -3 is sent as -3 although the answer names it 3.
    QCOMPARE(request.queryValue("fId"), QString::number(parent));
    // This is the reply init set up for the address request, so the address was fetched before the
    // folder was asked for.
    QCOMPARE(request.queryValue("area"), QString("浙江杭州"));
    QCOMPARE(request.queryValue("clientName"), QString("样板厂"));
    const QString columns = "SELECT id, fId, name, area, createTime FROM new_case_catelog WHERE name = '新 店'";
    if (row.isEmpty()) {
        // After a refusal there is no new row to wait for. The dialog being usable again, or gone,
        // marks the end of the exchange before the table is checked.
        QTRY_VERIFY(!window.newEditFoldDlg() || window.newEditFoldDlg()->isEnabled());
        QVERIFY(column(columns).isEmpty());
        return;
    }
    QTRY_COMPARE(window.caseView()->model()->rowCount(), before + 1);
    // column() returns just the first value of a row, so the five columns are read here by hand.
    QSqlQuery query(columns, db());
    QVERIFY(query.next());
    QStringList stored;
    for (int i = 0; i < 5; ++i)
        stored << query.value(i).toString();
    QCOMPARE(stored, row);
    // The view must list the folder under the stored id, -9 and not 9 for the one inside -3.
    QVERIFY(cell(window, "FOLD", row.first().toInt()).isValid());
}

void TestCaseLoadWdt::renamesKeepQuotes()
{
    m_service->onCommand("rename_case_catelog", FakeMakerService::text("YES"));
    m_service->onCommand("rename_case_imgname", FakeMakerService::text("yes"));
    CaseLoadWdt window;
    openFold5(window);
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    // Set up before the press, since a spy records just the signals sent after it was made. The
    // signal carries the folder's id and its current name.
    QSignalSpy renamed(window.caseView(), &CaseLoadView::renameClicked);
    // The rectangle is relative to a cell, so its centre can serve as the offset that press adds
    // to the cell's corner. Folders and photos have the button in the same place.
    const QPoint button = FactoryDelegate::renameRect().center();
    press(window, cell(window, "FOLD", 9), button);
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0), (QVariantList{ 9, "西湖" }));
    // the rename button marks nothing
    QVERIFY(window.caseView()->selectedFolds().isEmpty());
    DlgNewEditFold *foldDialog = window.newEditFoldDlg();
    QVERIFY(foldDialog && foldDialog->isVisible());
    QCOMPARE(foldDialog->title(), QString("编辑文件夹"));
    QCOMPARE(foldDialog->nameEdit()->text(), QString("西湖"));
    // The apostrophe would end a quoted SQL text and the & would split a query string. The name
    // must come through both the request and the table unchanged.
    foldDialog->nameEdit()->setText("Tom's & Co");
    QTest::mouseClick(foldDialog->confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(column("SELECT name FROM new_case_catelog WHERE id = 9"), QStringList{ "Tom's & Co" });
    QCOMPARE(m_service->lastRequest("rename_case_catelog").queryValue("name"), QString("Tom's & Co"));

    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 8), button);
    DLgNewEditImg *imageDialog = window.newEditImgDlg();
    QVERIFY(imageDialog && imageDialog->isVisible());
    QCOMPARE(imageDialog->nameEdit()->text(), QString("photo 8"));
    // Tries both kinds of quote on a photo, whose name is kept in the other table.
    imageDialog->nameEdit()->setText("it's \"new\"");
    QTest::mouseClick(imageDialog->confirmButton(), Qt::LeftButton);
    QTRY_COMPARE(column("SELECT name FROM cases WHERE id = 8"), QStringList{ "it's \"new\"" });
    QCOMPARE(m_service->lastRequest("rename_case_imgname").queryValue("id"), QString("8"));

    // a refused rename changes nothing
    m_service->onCommand("rename_case_imgname", FakeMakerService::text("no"));
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 7), button);
    imageDialog->nameEdit()->setText("other");
    QTest::mouseClick(imageDialog->confirmButton(), Qt::LeftButton);
    // The count includes the earlier rename of photo 8, so 2 means that this one was sent as well.
    QTRY_COMPARE(m_service->requestCount("rename_case_imgname"), 2);
    // The dialog being enabled again shows that the refusal has arrived; reading the table sooner
    // would prove nothing.
    QTRY_VERIFY(imageDialog->isEnabled());
    QCOMPARE(column("SELECT name FROM cases WHERE id = 7"), QStringList{ "photo 7" });
}

void TestCaseLoadWdt::selectAllFollowsOwnership_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("clientId");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("folds");
    QTest::addColumn<QStringList>("images");
    // User type 0 may mark everything shown: folder 9 and photos 7 and 8. Type 1 may mark just
    // what carries its client id: 15 owns folder 9 and photo 7, 16 owns photo 8.
    QTest::newRow("factory") << 0 << 0 << QString() << QStringList{ "9" } << QStringList{ "7", "8" };
    QTest::newRow("dealer 15") << 1 << 15 << QString() << QStringList{ "9" } << QStringList{ "7" };
    QTest::newRow("dealer 16") << 1 << 16 << QString() << QStringList() << QStringList{ "8" };
    // A dealer with id 0 owns nothing here, so select-all marks nothing at all.
    QTest::newRow("dealer without id") << 1 << 0 << QString() << QStringList() << QStringList();
    QTest::newRow("filtered") << 0 << 0 << QString("^8$") << QStringList() << QStringList{ "8" };
}

void TestCaseLoadWdt::selectAllFollowsOwnership()
{
    QFETCH(int, userType);
    QFETCH(int, clientId);
    QFETCH(QString, filter);
    QFETCH(QStringList, folds);
    QFETCH(QStringList, images);
    // The user is stored before the window is built, so the window works as that user from the
    // start.
    VSetting setting;
    setting.setValue("user_type", userType);
    setting.setValue("client_id", clientId);
    // the folder is the dealer's own, the private photo 8 another dealer's
    exec("UPDATE cases SET hide = 0");
    CaseLoadWdt window;
    openFold5(window);
    if (!filter.isEmpty()) {
        // The filter is matched against ids, and ^8$ leaves photo 8 alone in view. Select-all must
        // then pass over the rows that are filtered out.
        window.caseView()->proxyModel()->setFilterRole(CaseLoadView::IdRole);
        window.caseView()->filter(filter);
    }
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    QPushButton *selectAll = window.button("selectAllButton");
    QCOMPARE(selectAll->text(), QString("全选"));
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QCOMPARE(window.caseView()->selectedFolds(), folds);
    QCOMPARE(window.caseView()->selectedImages(), images);
    QCOMPARE(window.caseView()->selectedIndexList().size(), folds.size() + images.size());
    // The text changes even where nothing could be marked, as for the dealer without an id, so the
    // next press clears rather than selects.
    QCOMPARE(selectAll->text(), QString("全不选"));
    QTest::mouseClick(selectAll, Qt::LeftButton);
    QVERIFY(window.caseView()->selectedFolds().isEmpty());
    QVERIFY(window.caseView()->selectedImages().isEmpty());
    QVERIFY(window.caseView()->selectedIndexList().isEmpty());
    QCOMPARE(selectAll->text(), QString("全选"));
}

void TestCaseLoadWdt::deleteFollowsTheAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
}

void TestCaseLoadWdt::deleteFollowsTheAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, deleted);
    m_service->onCommand("delete_case_catelog_and_case", FakeMakerService::text(answer));
    CaseLoadWdt window;
    openFold5(window);
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    // Marks a folder and a photo together, so that one request must carry both kinds, each in its
    // own list.
    press(window, cell(window, "FOLD", 9));
    press(window, cell(window, "IMAGE", 7));
    QTest::mouseClick(window.button("confirmButton"), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("delete_case_catelog_and_case"), 1);
    const QVariantMap sent = body(m_service->lastRequest("delete_case_catelog_and_case"));
    // Folder 12 and the photos below folder 9 were not marked and are not listed, though they
    // leave the local tables along with folder 9.
    QCOMPARE(sent.value("catelog_id_list").toList(), (QVariantList{ "9" }));
    QCOMPARE(sent.value("case_id_list").toList(), (QVariantList{ "7" }));
    QTRY_VERIFY(window.button("confirmButton")->isEnabled());
    if (deleted) {
        QTRY_VERIFY(window.waitDlg() && window.waitDlg()->isVisible());
        QCOMPARE(window.waitDlg()->text(), QString("删除成功"));
        // Folder 12 goes with its parent 9, which leaves -3 and 5. Photos 20 to 23 and 30 to 34 go
        // with their folders and 7 by its own mark, which leaves -5 and 8.
        QCOMPARE(column("SELECT id FROM new_case_catelog ORDER BY id"), (QStringList{ "-3", "5" }));
        QCOMPARE(column("SELECT id FROM cases ORDER BY id"), (QStringList{ "-5", "8" }));
        QCOMPARE(window.captionLabel()->text(), QString("杭州 ( 1 ) "));
        QVERIFY(!window.caseView()->editMode());
        QTRY_VERIFY(!window.waitDlg()->isVisible());
    } else {
        QCOMPARE(column("SELECT count(*) FROM cases"), QStringList{ "12" });
        QCOMPARE(column("SELECT count(*) FROM new_case_catelog"), QStringList{ "4" });
        // A refusal keeps selection mode and both marks, so the user can try again without
        // choosing anew.
        QVERIFY(window.caseView()->editMode());
        QCOMPARE(window.caseView()->selectedFolds(), QStringList{ "9" });
        QCOMPARE(window.caseView()->selectedImages(), QStringList{ "7" });
    }
}

// While the delete of photo 8 is unanswered, the user tries to mark and delete photo 7. Nothing
// more may be sent, and the answer that comes must remove photo 8 alone.
void TestCaseLoadWdt::secondDeletePressSendsNothing()
{
    FakeMakerService::Reply reply = FakeMakerService::yes();
    reply.held = true;
    m_service->onCommand("delete_case_catelog_and_case", reply);
    CaseLoadWdt window;
    openFold5(window);
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 8));
    QTest::mouseClick(window.button("confirmButton"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 7));
    QTest::mouseClick(window.button("confirmButton"), Qt::LeftButton);
    m_service->releaseAll();
    // Waits for the answer to be handled; by then a second delete would show in the count.
    QTRY_VERIFY(window.button("confirmButton")->isEnabled());
    QCOMPARE(m_service->requestCount("delete_case_catelog_and_case"), 1);
    QCOMPARE(column("SELECT id FROM cases WHERE id IN (7, 8)"), QStringList{ "7" });
}

void TestCaseLoadWdt::levelChangeEndsSelection_data()
{
    QTest::addColumn<QList<int>>("path");     // folders opened from the top
    QTest::addColumn<QString>("back");        // the crumb pressed while marking
    QTest::addColumn<int>("folder");          // the folder it shows
    QTest::addColumn<QStringList>("bar");
    QTest::addColumn<QString>("kind");        // what is marked there and deleted
    QTest::addColumn<int>("id");
    QTest::newRow("杭州 back to the top") << QList<int>{ 5 } << "backBtn" << 0
                                          << QStringList{ "newForderButton", "eidtButton" } << "FOLD" << -3;
    QTest::newRow("西湖 back to 杭州") << QList<int>{ 5, 9 } << "backBtn2" << 5
                                     << QStringList{ "uploadImageButton", "newForderButton", "eidtButton" }
                                     << "IMAGE" << 8;
}

// Everything is marked in a folder, then the user goes back a level: the
// selection ends with it, and 删除 there deletes only what is marked there.
void TestCaseLoadWdt::levelChangeEndsSelection()
{
    QFETCH(QList<int>, path);
    QFETCH(QString, back);
    QFETCH(int, folder);
    QFETCH(QStringList, bar);
    QFETCH(QString, kind);
    QFETCH(int, id);
    m_service->onCommand("delete_case_catelog_and_case", FakeMakerService::yes());
    CaseLoadWdt window;
    window.show();
    window.loadData(0, 1, "共享相册");
    // Opens the folders one inside the other, since each cell exists only once its parent folder
    // is shown.
    for (int fold : path)
        doubleClick(window, cell(window, "FOLD", fold));
    QCOMPARE(window.currentFoldId(), path.last());
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    QTest::mouseClick(window.button("selectAllButton"), Qt::LeftButton);
    // Makes sure that something is marked, otherwise the empty lists checked after going back
    // would prove nothing.
    QVERIFY(!window.caseView()->selectedImages().isEmpty());
    const QStringList before = column("SELECT id FROM cases ORDER BY id");

    QTest::mouseClick(window.button(back), Qt::LeftButton);
    QCOMPARE(window.currentFoldId(), folder);
    QVERIFY(!window.selectMode());
    QVERIFY(!window.caseView()->editMode());
    QVERIFY(window.caseView()->selectedFolds().isEmpty());
    QVERIFY(window.caseView()->selectedImages().isEmpty());
    QVERIFY(window.caseView()->selectedIndexList().isEmpty());
    QCOMPARE(shownButtons(window), bar);

    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, kind, id));
    QTest::mouseClick(window.button("confirmButton"), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("delete_case_catelog_and_case"), 1);
    const QVariantMap sent = body(m_service->lastRequest("delete_case_catelog_and_case"));
    const QVariantList ids{ QString::number(id) };
    // The list of the other kind must be empty as well: a mark left over from the folder above
    // would appear in one of the two.
    QCOMPARE(sent.value("catelog_id_list").toList(), kind == "FOLD" ? ids : QVariantList());
    QCOMPARE(sent.value("case_id_list").toList(), kind == "IMAGE" ? ids : QVariantList());
    QTRY_VERIFY(window.waitDlg() && window.waitDlg()->isVisible());
    // only the one marked here left the table (folder -3 takes its photo -5)
    QStringList after = before;
    // For folder -3 the photo that goes is -5; for a photo it is the marked one, 8. Everything
    // marked before going back must still be there.
    after.removeOne(kind == "FOLD" ? "-5" : QString::number(id));
    QCOMPARE(column("SELECT id FROM cases ORDER BY id"), after);
    QTRY_VERIFY(!window.waitDlg()->isVisible());
}

// Photos 21 and 22 of 西湖 are marked; 21 leaves the table behind the
// gallery's back (a case list deleted it) and the folder is read again
// after another photo's visibility change: the mark stays on photo 22, the
// rows after 21 having moved up, and 删除 deletes 22 alone.
void TestCaseLoadWdt::reloadKeepsMarksById()
{
    m_service->onCommand("update_case_hide", FakeMakerService::yes());
    m_service->onCommand("delete_case_catelog_and_case", FakeMakerService::yes());
    CaseLoadWdt window;
    openFold5(window);
    doubleClick(window, cell(window, "FOLD", 9));
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 21));
    press(window, cell(window, "IMAGE", 22));
    QCOMPARE(window.caseView()->selectedImages(), (QStringList{ "21", "22" }));
    // A painted mark covers well over 100 points, while an unmarked picture has none, so the two
    // can't be confused.
    QVERIFY(markPixels(window, 22) > 100);
    QCOMPARE(markPixels(window, 23), 0);

    // Takes photo 21 out of the table alone; the window isn't told and shows it until the folder
    // is read again.
    QVERIFY(CaseLoadViewUtil::deleteLocalCase("21"));
    // Called directly, as a change to photo 23 alone. Its accepted answer is what makes the window
    // read the folder again.
    window.onSendCaseIdAndHide(23, 1);
    QTRY_COMPARE(cell(window, "IMAGE", 23).data(CaseLoadView::HideRole).toString(), QString("1"));
    QVERIFY(!cell(window, "IMAGE", 21).isValid());
    QVERIFY(window.selectMode());
    QCOMPARE(window.caseView()->selectedImages(), QStringList{ "22" });
    // Photo 22 now stands in the row that 21 had, and 23 in the old row of 22. A mark kept by row
    // would have moved to 23, so the id behind the index is checked, then the painting.
    const QList<QModelIndex> marked = window.caseView()->selectedIndexList();
    QCOMPARE(marked.size(), 1);
    QCOMPARE(marked.first().data(CaseLoadView::IdRole).toString(), QString("22"));
    QVERIFY(markPixels(window, 22) > 100);
    QCOMPARE(markPixels(window, 23), 0);
    QCOMPARE(markPixels(window, 20), 0);

    QTest::mouseClick(window.button("confirmButton"), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("delete_case_catelog_and_case"), 1);
    QCOMPARE(body(m_service->lastRequest("delete_case_catelog_and_case")).value("case_id_list").toList(),
             QVariantList{ "22" });
    QTRY_COMPARE(column("SELECT id FROM cases WHERE fid = 9 ORDER BY id"), (QStringList{ "20", "23" }));
}

void TestCaseLoadWdt::statusChangeActsOnPhotosStillMarked_data()
{
    QTest::addColumn<QString>("leave");
    // Cancelling leaves the dialog open but takes the marks away; going back a level closes the
    // dialog too.
    QTest::addColumn<bool>("dialogStays");
    QTest::newRow("取消") << "cancelDeleteButton" << true;
    QTest::newRow("back a level") << "backBtn" << false;
}

// The visibility dialog is open on marked photos when the marks go: its
// confirm changes nothing.
void TestCaseLoadWdt::statusChangeActsOnPhotosStillMarked()
{
    QFETCH(QString, leave);
    QFETCH(bool, dialogStays);
    m_service->onCommand("batch_update_case_hide", FakeMakerService::yes());
    CaseLoadWdt window;
    openFold5(window);
    QTest::mouseClick(window.button("eidtButton"), Qt::LeftButton);
    press(window, cell(window, "IMAGE", 7));
    QTest::mouseClick(window.button("changeStatus_btn"), Qt::LeftButton);
    DlgChangeStatus *dialog = window.changeStatusDlg();
    QVERIFY(dialog && dialog->isVisible());
    dialog->statusBox()->setCurrentIndex(1);
    // the open dialog holds the window against clicks: the marks go by the
    // button's own action
    window.button(leave)->click();
    // Checked before the confirm is played, so that both ways of losing the marks are known to
    // have happened while the dialog was in use.
    QCOMPARE(dialog->isVisible(), dialogStays);
    // what the dialog's confirm asks for
    window.onSendCaseHide(1);
    // One full exchange over the same network object: a request sent by the call above would have
    // reached the service by now, so the count of 0 means something.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("case")));
    QCOMPARE(m_service->requestCount("batch_update_case_hide"), 0);
    QCOMPARE(column("SELECT hide FROM cases WHERE id = 7"), QStringList{ "0" });
    // The confirm that did nothing must not leave the button off, as it is while a real change
    // waits for its answer.
    QVERIFY(window.button("changeStatus_btn")->isEnabled());
}

// One case's visibility is on its way: the bar's visibility button is off
// and a second change sends nothing until the answer is in.
void TestCaseLoadWdt::secondCaseVisibilityWhileHeldSendsNothing()
{
    FakeMakerService::Reply reply = FakeMakerService::yes();
    reply.held = true;
    m_service->onCommand("update_case_hide", reply);
    CaseLoadWdt window;
    openFold5(window);
    window.onSendCaseIdAndHide(7, 1);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!window.button("changeStatus_btn")->isEnabled());
    // Asks for the opposite value, so the body checked below, with hide 1, can only be the first
    // request's.
    window.onSendCaseIdAndHide(7, 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("case")));
    QCOMPARE(m_service->requestCount("update_case_hide"), 1);
    QCOMPARE(body(m_service->lastRequest("update_case_hide")), (QVariantMap{ { "id", 7 }, { "hide", 1 } }));

    // Releases the held answer and waits until this network object has dealt with it, so the table
    // and the cell can be read directly.
    QVERIFY(m_service->releaseAndWaitHandled("update_case_hide", VNetwork::getInstance("case")));
    QCOMPARE(column("SELECT hide FROM cases WHERE id = 7"), QStringList{ "1" });
    QCOMPARE(cell(window, "IMAGE", 7).data(CaseLoadView::HideRole).toString(), QString("1"));
    QTRY_VERIFY(window.button("changeStatus_btn")->isEnabled());
    // Puts a reply that isn't held in place of the held one. The third change must go out and be
    // stored, which shows that the block ended with the answer.
    m_service->onCommand("update_case_hide", FakeMakerService::yes());
    window.onSendCaseIdAndHide(7, 0);
    QTRY_COMPARE(column("SELECT hide FROM cases WHERE id = 7"), QStringList{ "0" });
    QCOMPARE(m_service->requestCount("update_case_hide"), 2);
}

void TestCaseLoadWdt::onlyTheNewestSharedLoadFills_data()
{
    QTest::addColumn<bool>("newestFirst");
    QTest::newRow("newest answers first") << true;
    QTest::newRow("newest answers last") << false;
}

// Two shared-case loads are out: whatever order their answers come in, the
// gallery and the buffer end with the newest, and the older one fills nothing.
void TestCaseLoadWdt::onlyTheNewestSharedLoadFills()
{
    QFETCH(bool, newestFirst);
    // Builds an answer in the form of the shared-case list: one entry in "mine" for each id, and
    // an empty "other". Id 200 gets the address 小区200.
    const auto answer = [](const QStringList &ids) {
        QVariantList mine;
        for (const QString &id : ids)
            mine << QVariantMap{ { "id", id },          { "city", "杭州" },       { "address", "小区" + id },
                                 { "pid", "0" },        { "hide", "0" },          { "view_times", "1" },
                                 { "thumb_url", "''" }, { "file_url", "''" },     { "create_time", "2026-01-02 10:00:00" } };
        bool ok = false;
        return ::serialize(QVariantMap{ { "mine", mine }, { "other", QVariantList() } }, ok);
    };
    // The older answer has one case and the newer two, so both the number and the first id tell
    // which of them filled the gallery.
    const QByteArray older = answer({ "100" });
    const QByteArray newer = answer({ "200", "201" });
    FakeMakerService::Reply first = FakeMakerService::json(older);
    first.held = true;
    FakeMakerService::Reply second = FakeMakerService::json(newer);
    second.held = true;
    m_service->onPath("/shared/older", first);
    m_service->onPath("/shared/newer", second);
    // The buffer outlives a window and a data row, so text left under either key would spoil the
    // checks at the end.
    SystemBuffer::instance()->remove("0", "case");
    SystemBuffer::instance()->remove("1", "case");

    CaseLoadWdt window;
    QSignalSpy loaded(window.loadUtil(), &CaseLoadWdtUtil::sLoadDataDone);
    QNetworkAccessManager manager;
    // The key is set before each watch, so the older load belongs to "1" and the newer to "0".
    // Watching the second reply is what makes the first one outdated.
    window.loadUtil()->setBufferKey("1");
    window.loadUtil()->watch(manager.get(QNetworkRequest(QUrl(m_service->url("/shared/older")))));
    window.loadUtil()->setBufferKey("0");
    window.loadUtil()->watch(manager.get(QNetworkRequest(QUrl(m_service->url("/shared/newer")))));
    // Both requests must be out before either is answered, otherwise there would be no overlap to
    // test.
    QVERIFY(m_service->waitForHeld(2));
    // Each answer is released and fully handled before the next, so the order is fixed by the data
    // row and not by chance.
    for (const QString &path : newestFirst ? QStringList{ "/shared/newer", "/shared/older" }
                                           : QStringList{ "/shared/older", "/shared/newer" })
        QVERIFY(m_service->releaseAndWaitHandled(path, &manager));

    // One signal for two answers: the older load doesn't report at all, even when it is answered
    // first.
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toString(), QString::fromUtf8(newer));
    QCOMPARE(window.caseList().size(), 2);
    QCOMPARE(window.caseList().first().toMap().value("id").toString(), QString("200"));
    QCOMPARE(SystemBuffer::instance()->text("0", "case").toString(), QString::fromUtf8(newer));
    // Nothing may be stored under the older load's key either, or a later read of that key would
    // find the outdated list.
    QVERIFY(SystemBuffer::instance()->text("1", "case").toString().isEmpty());
}

// Supplies main for this test class. The include after it is needed because a class with Q_OBJECT
// is declared in a source file, so its generated meta-object code has to be compiled in here.
VOMIX_TEST_MAIN(TestCaseLoadWdt)
#include "tst_caseloadwdt.moc"
