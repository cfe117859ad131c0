/*
 * Tests the style library of GridEditView against a fake command server and a fake object store on
 * the local machine. Settings and server urls are pointed at the fakes once, then init() gives
 * each test fresh replies and no view, and openView() builds the view and loads the catalogues.
 * Tests set their special replies, arm a DialogAnswerer for the dialogs to come, call the view's
 * slots directly and compare the rows, the per-catalogue cache and the requests received. Dialogs
 * and requests block inside those slots, so answers and held-reply callbacks have to be registered
 * before the call.
 */
#include "testmain.h"

#include "deployment.h"
#include "dialoganswerer.h"
#include "dlgcatelogmanage.h"
#include "dlgcatelogselector.h"
#include "drawviewer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "griddraw.h"
#include "grideditscene.h"
#include "grideditview.h"
#include "gridstyle.h"
#include "localschema.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vsetting.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// The item rows of a style: one frame holding a horizontal bar.
QVariantList frameWithBar()
{
    GridEditScene scene;
    GridDraw *frame = createItem(7);
    frame->appendCorners(QRectF(0.1, 0.1, 0.6, 0.6));
    scene.drawViewer()->add(frame);
    GridDraw *bar = createItem(8);
    bar->appendCorners(QRectF(0.1, 0.3, 0.6, 0.01));
    scene.drawViewer()->add(bar);
    QVariantList rows;
    scene.drawViewer()->toGridList(rows);
    return rows;
}

// A style row as the server lists it, with its thumbnail already cached.
QVariantMap styleRow(const QString &id, const QString &name, const QColor &colour)
{
    const QString thumb = QStringLiteral("styleThumb/t%1.png").arg(id);
    const QString file = PhotoManager::cachePathForUrlLatin1(thumb);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage picture(120, 100, QImage::Format_RGB32);
    picture.fill(colour);
    picture.save(file, "PNG");
    return {{"styleId", id},
            {"name", name},
            {"price", "12"},
            {"file_url", QStringLiteral("styleFile/f%1.png").arg(id)},
            {"thumb_url", thumb},
            {"gridList", frameWithBar()}};
}

QByteArray json(const QVariant &value)
{
    bool ok = false;
    return serialize(value, ok);
}

QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// The two fakes live as long as the test object and serve all tests, while the view is made anew
// for each. Requests and replies are cleared in init(), but the objects in the store stay, so
// tests compare the store's key count with one taken earlier in the same test.
class TestGridStyleLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void catalogueBoxesRefillWithoutLoading();
    void firstShowingListsCatalogueOne();
    void emptyCatalogueIsAskedAgain();
    void unchangedInputSendsNothing_data();
    void unchangedInputSendsNothing();
    void renameReachesTheOpenStyle();
    void renameEncodesTheName();
    void copyTakesTheNextFreeName();
    void shareNeedsAnotherCatalogue();
    void shareCopiesIntoChosenCatalogues();
    void portalPostEndsAtTheTimeout();
    void renamedCatalogueKeepsTheList();
    void deleteAsksAndReportsRefusal();
    void deleteReleasesTheRecord();
    void contextMenuFollowsTheSelection();
    void uploadPostsPortalMaps();
    void uploadWithoutPicturesPostsNothing();
    void savedStyleReplacesItsRowInPlace();
    void saveInTheWindowStoresThePicturesOnce();
    void addedCatalogueIsSelected();
    void deletingTheShownCatalogueShowsTheNext();
    void deletingTheLastCatalogueOpensNoSecondDialog();
    void deletedCatalogueTakesItsRowsAlong();
    void slowRenameAfterCatalogueSwitch();
    void inputWaitsWhileARequestRuns();

private:
    void answerLibrary();
    GridEditView *openView();

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // As a member it is destroyed before QObject deletes the children of this object, so the view
    // goes before the fakes it talks to.
    QScopedPointer<GridEditView> m_view;
};

// Runs once, before any view exists. The factory id holds an ampersand on purpose: it reads back
// whole from a query only if it was encoded there.
void TestGridStyleLibrary::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    VSetting settings;
    settings.setValue("session_id", "sess-lib");
    settings.setValue("factory_id", "F&9");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // The portal host is stored as host and port without a scheme, unlike the store's settings,
    // which take its base url.
    settings.setValue(Deployment::PortalHostKey, QStringLiteral("127.0.0.1:%1").arg(m_service->port()));
    // The keys select separate VNetwork instances and must match the strings the program uses,
    // spelling included. All three lead to the one fake service, under different paths.
    for (const char *key : {"defalut", "app-dolmu", "product"})
        VNetwork::getInstance(key)->setServerUrl(m_service->url(QStringLiteral("/%1/index.php?").arg(key)));
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
}

// The old view goes first, so no widget is left using the styles when the shared state is reset.
// The timeout is set again because one test shortens it. With \"no\" as the default reply, a
// command that a test has not prepared for counts as refused, and the library replies come last
// because clearReplies() would drop them.
void TestGridStyleLibrary::init()
{
    m_view.reset();
    GridStyle::resetSharedState();
    VNetwork::setCommandTimeout(5000);
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    answerLibrary();
}

// Serves three catalogues, listed in the order 3, 1, 4, so that id order and box order differ.
// Catalogue 1 holds styles 11 and 12, catalogue 3 holds 31, and any other id gets an empty list,
// including 4 and those a test adds.
void TestGridStyleLibrary::answerLibrary()
{
    m_service->onCommand("select_style_catelogs",
                         FakeMakerService::json("[{\"id\":3,\"name\":\"花格\"},{\"id\":1,\"name\":\"系统\"},"
                                                "{\"id\":4,\"name\":\"空\"}]"));
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves the request to the other replies.
        if (request.command() != QLatin1String("selectGridStyleFromCatelog"))
            return false;
        const QString catelog = request.queryValue("catelog");
        QVariantList styles;
        if (catelog == QLatin1String("1"))
            styles = {styleRow("11", "A", Qt::red), styleRow("12", "A1", Qt::blue)};
        else if (catelog == QLatin1String("3"))
            styles = {styleRow("31", "回纹", Qt::green)};
        reply = FakeMakerService::json(json(styles));
        return true;
    });
}

// m_view keeps ownership, so callers must not delete the result. The catalogues and the first list
// are requested within doClickStyle(), which is why replies that differ from the default library
// are set before this call. The view is not shown; tests that need real geometry or input call
// show() themselves.
GridEditView *TestGridStyleLibrary::openView()
{
    m_view.reset(new GridEditView);
    m_view->resize(1200, 800);
    m_view->doClickStyle();
    return m_view.data();
}

// Ids without a known name give empty texts, since nothing has loaded the names. The management
// entry closes both boxes and carries no item data, which sets it apart from a catalogue. The
// parts box also starts with an entry for all parts, so its first catalogue sits at index 1.
void TestGridStyleLibrary::catalogueBoxesRefillWithoutLoading()
{
    GridEditView view;
    view.setStyleCatelogs({});
    QCOMPARE(comboTexts(view.cmbStyleCatelog), QStringList{"管理类别"});
    view.setBomCatelogs({});
    QCOMPARE(comboTexts(view.cmbBomCatelog), (QStringList{"全部", "管理类别"}));
    view.setStyleCatelogs({7, 8});
    QCOMPARE(comboTexts(view.cmbStyleCatelog), (QStringList{"", "", "管理类别"}));
    QCOMPARE(view.cmbStyleCatelog->itemData(1).toInt(), 8);
    QVERIFY(!view.cmbStyleCatelog->itemData(2).isValid());
    view.setBomCatelogs({7});
    QCOMPARE(view.cmbBomCatelog->itemData(1).toInt(), 7);
    QCOMPARE(m_service->requestCount(), 0);
}

// Catalogue 1 is shown first although the server lists 3 ahead of it, so the choice goes by id and
// not by position.
void TestGridStyleLibrary::firstShowingListsCatalogueOne()
{
    GridEditView *view = openView();
    QCOMPARE(comboTexts(view->cmbStyleCatelog), (QStringList{"花格", "系统", "空", "管理类别"}));
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("系统"));
    QCOMPARE(view->currentLibraryMode(), 1);
    QVERIFY(view->btnStyle->isChecked());
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
    QCOMPARE(view->scene()->currentCatelogId, QStringLiteral("1"));
    // The fake decodes the query, so the ampersand comes back only if the view had encoded it.
    QCOMPARE(m_service->lastRequest("select_style_catelogs").queryValue("user"), QStringLiteral("F&9"));
    // the icons are the styles' thumbnails
    const QImage first = view->lstWdgStyle->item(0)->icon().pixmap(120, 100).toImage();
    QCOMPARE(first.pixelColor(60, 50), QColor(Qt::red));
    const QImage second = view->lstWdgStyle->item(1)->icon().pixmap(120, 100).toImage();
    QCOMPARE(second.pixelColor(60, 50), QColor(Qt::blue));

    // Clicking the button of the library already on show must not load it again.
    const int sent = m_service->requestCount();
    QTest::mouseClick(view->btnStyle, Qt::LeftButton);
    QCOMPARE(m_service->requestCount(), sent);
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
}

void TestGridStyleLibrary::emptyCatalogueIsAskedAgain()
{
    GridEditView *view = openView();
    // Opening the view has already asked for catalogue 1, so later requests are counted from here.
    const int atStart = m_service->requestCount("selectGridStyleFromCatelog");
    // Index 2 is the empty catalogue 4 and index 0 is catalogue 3. The path 2, 0, 2, 0, 1 asks for
    // 4, for 3 and for 4 again, then takes 3 and 1 from the cache: three requests. An empty cached
    // list is thus treated as not loaded.
    view->cmbStyleCatelog->setCurrentIndex(2);
    QCOMPARE(view->lstWdgStyle->count(), 0);
    view->cmbStyleCatelog->setCurrentIndex(0);
    QCOMPARE(rowTexts(view->lstWdgStyle), QStringList{"回纹"});
    view->cmbStyleCatelog->setCurrentIndex(2);
    view->cmbStyleCatelog->setCurrentIndex(0);
    view->cmbStyleCatelog->setCurrentIndex(1);
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
    // the empty one twice, the filled ones once each
    QCOMPARE(m_service->requestCount("selectGridStyleFromCatelog"), atStart + 3);
}

// Row 1 is the style A1 with price 12, so those answers equal the present values. The cancelled
// cases type a new value, to show that it is the rejection that stops the request.
void TestGridStyleLibrary::unchangedInputSendsNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accept");
    QTest::newRow("rename, same") << "rename" << "A1" << true;
    QTest::newRow("rename, empty") << "rename" << "" << true;
    QTest::newRow("rename, cancelled") << "rename" << "B" << false;
    QTest::newRow("price, same") << "price" << "12" << true;
    QTest::newRow("price, empty") << "price" << "" << true;
    QTest::newRow("price, cancelled") << "price" << "30" << false;
}

void TestGridStyleLibrary::unchangedInputSendsNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(bool, accept);
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(1);
    const int sent = m_service->requestCount();
    DialogAnswerer answerer;
    answerer.answerNext([answer, accept](QWidget *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        input->setTextValue(answer);
        accept ? input->accept() : input->reject();
    });
    if (action == QLatin1String("rename"))
        view->doRenameStyleLibray();
    else
        view->doSetPriceStyleLibray();
    // Proves that the dialog did open. Otherwise a slot that returned early would pass the request
    // check too.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, action == QLatin1String("rename") ? QStringLiteral("重命名")
                                                                         : QStringLiteral("格条"));
    QCOMPARE(m_service->requestCount(), sent);
}

void TestGridStyleLibrary::renameReachesTheOpenStyle()
{
    // The trailing newline has to be tolerated: the reply still counts as a yes.
    m_service->onCommand("rename_grid_style", FakeMakerService::text("yes\n"));
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(0);
    // Puts style 11 on the drawing surface, so its name is now held by both the list row and the
    // scene.
    view->doOpenStyleLibray();
    QCOMPARE(view->scene()->styleId(), QStringLiteral("11"));
    QVERIFY(view->scene()->drawViewer()->size() > 0);

    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("门格"));
        static_cast<QInputDialog *>(dialog)->accept();
    });
    view->doRenameStyleLibray();
    QCOMPARE(view->lstWdgStyle->item(0)->text(), QStringLiteral("门格"));
    QCOMPARE(view->scene()->currentStyleName, QStringLiteral("门格"));

    // another style's rename leaves the surface alone
    view->lstWdgStyle->setCurrentRow(1);
    answerer.answerNext([](QWidget *dialog) {
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("窗格"));
        static_cast<QInputDialog *>(dialog)->accept();
    });
    view->doRenameStyleLibray();
    QCOMPARE(view->lstWdgStyle->item(1)->text(), QStringLiteral("窗格"));
    QCOMPARE(view->scene()->currentStyleName, QStringLiteral("门格"));
}

// Each special character would damage an unencoded query in its own way: the ampersand would end
// the value, the hash would start a fragment, and the plus would be read as a space. Both the name
// and the price pass through as typed.
void TestGridStyleLibrary::renameEncodesTheName()
{
    m_service->onCommand("rename_grid_style", FakeMakerService::yes());
    m_service->onCommand("reset_grid_price", FakeMakerService::yes());
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(0);
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("A&B #1+2"));
        static_cast<QInputDialog *>(dialog)->accept();
    });
    view->doRenameStyleLibray();
    const FakeMakerService::Request rename = m_service->lastRequest("rename_grid_style");
    QCOMPARE(rename.queryValue("name"), QStringLiteral("A&B #1+2"));
    QCOMPARE(rename.queryValue("style"), QStringLiteral("11"));
    answerer.answerNext([](QWidget *dialog) {
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("3&4"));
        static_cast<QInputDialog *>(dialog)->accept();
    });
    view->doSetPriceStyleLibray();
    QCOMPARE(m_service->lastRequest("reset_grid_price").queryValue("price"), QStringLiteral("3&4"));
    // The accepted price must reach the cached record as well as the server.
    QCOMPARE(view->cachedStyles(1).first()->price, QStringLiteral("3&4"));
}

// A is copied while A1 exists, so the next free number gives A2. The new id is made on the client:
// it goes out as \"new\", the details are then fetched under the same id, and the cached record
// keeps it.
void TestGridStyleLibrary::copyTakesTheNextFreeName()
{
    m_service->onCommand("copy_grid_style", FakeMakerService::yes());
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("select_grid_style_detail"))
            return false;
        QVariantList rows = frameWithBar();
        // toMap() returns a copy, so the changed map has to be written back into the list.
        QVariantMap first = rows.first().toMap();
        first.insert("name", "A2");
        rows[0] = first;
        reply = FakeMakerService::json(json(rows));
        return true;
    });
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(0);
    view->doCopyStyleLibray();
    const FakeMakerService::Request copy = m_service->lastRequest("copy_grid_style");
    QCOMPARE(copy.queryValue("name"), QStringLiteral("A2"));
    QCOMPARE(copy.queryValue("src"), QStringLiteral("11"));
    QCOMPARE(copy.queryValue("catelog"), QStringLiteral("1"));
    const QString newId = copy.queryValue("new");
    QCOMPARE(newId.size(), 38);
    QCOMPARE(m_service->lastRequest("select_grid_style_detail").queryValue("styleId"), newId);
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1", "A2"}));
    QCOMPARE(view->cachedStyles(1).last()->styleId, newId);
}

void TestGridStyleLibrary::shareNeedsAnotherCatalogue()
{
    // Replaces the default library with one catalogue. It is the one on show, so there is nowhere
    // to share to.
    m_service->onCommand("select_style_catelogs", FakeMakerService::json("[{\"id\":1,\"name\":\"系统\"}]"));
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(0);
    DialogAnswerer answerer;
    // This answer is meant for the marker dialog. Had the share opened a selector, that would have
    // used the answer up, and the class name seen last would not be QInputDialog.
    answerer.rejectNext();
    view->doShareStyleLibray();
    // a marker dialog shows the share opened none
    QInputDialog marker;
    // open() does not block, so the waiting check below can run the event loop in which the
    // answerer works.
    marker.open();
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("QInputDialog"));
    QCOMPARE(m_service->requestCount("copy_grid_style"), 0);
}

// Every selected style is copied into every chosen catalogue, here 11 and 12 into 3. Neither A nor
// A1 is taken in catalogue 3, and both names go over unchanged.
void TestGridStyleLibrary::shareCopiesIntoChosenCatalogues()
{
    m_service->onCommand("copy_grid_style", FakeMakerService::yes());
    GridEditView *view = openView();
    view->lstWdgStyle->selectAll();
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        auto *selector = qobject_cast<DlgCatelogSelector *>(dialog);
        QVERIFY(selector);
        // the shown catalogue is left out
        QCOMPARE(selector->listWidget->count(), 2);
        QCOMPARE(selector->listWidget->item(0)->text(), QStringLiteral("花格"));
        selector->listWidget->item(0)->setSelected(true);
        selector->accept();
    });
    view->doShareStyleLibray();
    QCOMPARE(answerer.pending(), 0);
    QStringList copies;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == QLatin1String("copy_grid_style"))
            copies << request.queryValue("src") + ">" + request.queryValue("catelog") + ":" + request.queryValue("name");
    }
    QCOMPARE(copies, (QStringList{"11>3:A", "12>3:A1"}));
    // the target was never shown: its styles are fetched into the cache, the list stays
    QVERIFY(!view->cachedStyles(3).isEmpty());
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
}

void TestGridStyleLibrary::portalPostEndsAtTheTimeout()
{
    // A held reply is not sent until it is released, so the portal accepts the post and then stays
    // silent.
    FakeMakerService::Reply silent = FakeMakerService::yes();
    silent.held = true;
    m_service->onCommand("addProductAlum", silent);
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(0);
    // Shortened only after the view has loaded, so the library requests keep the longer limit.
    VNetwork::setCommandTimeout(1500);
    DialogAnswerer answerer;
    answerer.acceptNext();
    view->doUploadNarethStyleLibray();
    // One request shows that the post was not repeated after the timeout.
    QCOMPARE(m_service->requestCount("addProductAlum"), 1);
    // a silent portal is a failure, and says so
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Harvo"));
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("上传失败.\n样式没有加入图库"));
    // Lets go of the reply still held, so that it does not linger into the next test.
    m_service->releaseAll();
}

// A rename reported by the management dialog changes the entry's text and the stored name, and
// leaves the selection and rows as they were. Another library's type is ignored. An id that is not
// in the box still has its name stored, as 99 shows, without touching any entry.
void TestGridStyleLibrary::renamedCatalogueKeepsTheList()
{
    GridEditView *view = openView();
    view->doModifyCatelog(QStringLiteral("style"), 1, QStringLiteral("系统格条"));
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("系统格条"));
    QCOMPARE(view->catelogName(1), QStringLiteral("系统格条"));
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
    view->doModifyCatelog(QStringLiteral("other"), 1, QStringLiteral("x"));
    view->doModifyCatelog(QStringLiteral("style"), 99, QStringLiteral("无"));
    QCOMPARE(view->cmbStyleCatelog->itemText(1), QStringLiteral("系统格条"));
    QCOMPARE(view->catelogName(99), QStringLiteral("无"));
}

// Declining the question sends nothing. After a yes the server's \"no\" leads to a second dialog
// with the reason, and the row stays in the list.
void TestGridStyleLibrary::deleteAsksAndReportsRefusal()
{
    m_service->onCommand("delete_grid_style", FakeMakerService::text("no"));
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(1);
    DialogAnswerer answerer;
    answerer.clickNext(QStringLiteral("&No"));
    view->doDeleteStyleLibray();
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("确定要删除该样式吗?"));
    QCOMPARE(m_service->requestCount("delete_grid_style"), 0);

    // Two answers are queued because two dialogs follow each other, and they are used in this
    // order.
    answerer.clickNext(QStringLiteral("&Yes"));
    answerer.acceptNext();
    view->doDeleteStyleLibray();
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("权限不足,只有创建者才能删除该例图"));
    QCOMPARE(m_service->lastRequest("delete_grid_style").queryValue("style"), QStringLiteral("12"));
    QCOMPARE(m_service->lastRequest("delete_grid_style").queryValue("user"), QStringLiteral("F&9"));
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
}

// After a successful delete both the row and its cached record must be gone. With A removed, the
// one record left in catalogue 1 is A1.
void TestGridStyleLibrary::deleteReleasesTheRecord()
{
    m_service->onCommand("delete_grid_style", FakeMakerService::yes());
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(0);
    DialogAnswerer answerer;
    answerer.clickNext(QStringLiteral("&Yes"));
    view->doDeleteStyleLibray();
    QCOMPARE(rowTexts(view->lstWdgStyle), QStringList{"A1"});
    QCOMPARE(view->cachedStyles(1).size(), 1);
    QCOMPARE(view->cachedStyles(1).first()->name, QStringLiteral("A1"));
}

// With one row selected all actions are offered. With several, only sharing and the portal upload
// remain, the two that can work on more than one style.
void TestGridStyleLibrary::contextMenuFollowsTheSelection()
{
    GridEditView *view = openView();
    view->show();
    QListWidget *list = view->lstWdgStyle;
    list->setCurrentRow(0);
    // Taken after show(), when the list has its layout. The point lies on row 0, which is also
    // part of the later full selection, so both menus open on a selected row.
    const QPoint inside = list->visualItemRect(list->item(0)).center();
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(list->viewport(), inside),
             (QStringList{"编辑", "重命名", "设置价格", "共享", "传至Harvo", "复制", "删除"}));
    list->selectAll();
    QCOMPARE(VomixTest::PopupAnswerer::contextMenuAt(list->viewport(), inside), (QStringList{"共享", "传至Harvo"}));
}

// One post carries both styles as a JSON list in the form field \"data\". Each url in it is the
// picture root followed by an object key, so cutting off the root must leave a key that exists in
// the store.
void TestGridStyleLibrary::uploadPostsPortalMaps()
{
    m_service->onCommand("addProductAlum", FakeMakerService::yes());
    GridEditView *view = openView();
    view->lstWdgStyle->selectAll();
    // Objects of earlier tests are still in the store, so only the growth counts: one picture for
    // each style.
    const int stored = m_store->keys().size();
    DialogAnswerer answerer;
    answerer.acceptNext();
    view->doUploadNarethStyleLibray();
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("上传完成."));
    const FakeMakerService::Request post = m_service->lastRequest("addProductAlum");
    QCOMPARE(post.path, QStringLiteral("/nareth/"));
    QCOMPARE(post.route(), QStringLiteral("Nareth/index"));
    bool ok = false;
    const QVariantList maps = parse(post.formValue("data"), ok).toList();
    QVERIFY(ok);
    QCOMPARE(maps.size(), 2);
    QStringList ids;
    for (const QVariant &value : maps) {
        const QVariantMap map = value.toMap();
        ids << map.value("gridId").toString();
        QCOMPARE(map.value("fid").toString(), QStringLiteral("F&9"));
        const QString url = map.value("file_url").toString();
        QVERIFY(url.startsWith(QLatin1String(PICTURE_ROOT_URL2)));
        QVERIFY(m_store->hasObject(url.mid(QString(PICTURE_ROOT_URL2).size())));
    }
    // Sorted so that the test does not depend on the order in which the styles are sent.
    ids.sort();
    QCOMPARE(ids, (QStringList{"11", "12"}));
    QCOMPARE(m_store->keys().size(), stored + 2);
}

void TestGridStyleLibrary::uploadWithoutPicturesPostsNothing()
{
    m_service->onCommand("addProductAlum", FakeMakerService::yes());
    GridEditView *view = openView();
    view->lstWdgStyle->selectAll();
    VSetting settings;
    // Nothing listens on this port, so both store addresses refuse the connection. The command
    // server stays reachable, which makes the missing post the view's own decision.
    const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(FakeMakerService::closedPort());
    settings.setValue("oss_endpoint", closed);
    settings.setValue("oss_picture_host", closed);
    DialogAnswerer answerer;
    answerer.acceptNext();
    view->doUploadNarethStyleLibray();
    // Restored before the first check, because a failing QCOMPARE returns from the test at once
    // and would leave the dead address to the tests after it.
    settings.setValue("oss_endpoint", m_store->baseUrl());
    settings.setValue("oss_picture_host", m_store->baseUrl());
    QCOMPARE(m_service->requestCount("addProductAlum"), 0);
    // the styles whose pictures did not go are named
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("上传失败.\n图片没有上传: A、A1"));
}

void TestGridStyleLibrary::savedStyleReplacesItsRowInPlace()
{
    m_service->onCommand("select_grid_style_detail", FakeMakerService::json(json(frameWithBar())));
    GridEditView *view = openView();
    // Kept only for comparing addresses. The record is replaced by the signal below, so the
    // pointer must not be followed afterwards.
    GridStyle *before = view->cachedStyles(1).first();
    // Raises the scene's signal directly, which tests the view's reaction without a real save.
    emit view->scene()->sStyleSaved(QStringLiteral("11"), QStringLiteral("1"));
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
    GridStyle *after = GridEditView::styleOf(view->lstWdgStyle->item(0));
    QVERIFY(after != before);
    QCOMPARE(after->styleId, QStringLiteral("11"));
    // The row keeps its place while the new record goes to the end of the cache, so the order of
    // the cache is not the order of the rows.
    QCOMPARE(view->cachedStyles(1).last(), after);
    // a catalogue not yet loaded is fetched into the cache only
    emit view->scene()->sStyleSaved(QStringLiteral("31"), QStringLiteral("3"));
    QCOMPARE(view->cachedStyles(3).size(), 1);
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
}

// The shown catalogue's row of a saved style takes the pictures the save
// stored: no second upload and no second "updateStyleUrl".
void TestGridStyleLibrary::saveInTheWindowStoresThePicturesOnce()
{
    m_service->onCommand("select_grid_style_detail", FakeMakerService::json(json(frameWithBar())));
    // A save sends several commands in turn. Each needs its own reply here, since the default
    // answer is a refusal.
    m_service->onCommand("save_grid_style", FakeMakerService::text("yes\n"));
    for (const char *command : {"updateStyleUrl", "getGridBindBomUrl", "updateUserGridUrl"})
        m_service->onCommand(command, FakeMakerService::yes());
    m_service->onCommand("addProductGridBom",
                         FakeMakerService::json("{\"result\":\"yes\",\"catelogId\":\"\",\"bomId\":\"\","
                                                "\"areaIds\":\"\"}"));
    GridEditView *view = openView();
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
    GridEditScene *scene = view->scene();
    scene->currentCatelogId = QStringLiteral("1");
    GridDraw *frame = createItem(7);
    frame->appendCorners(QRectF(0.1, 0.1, 0.6, 0.6));
    scene->drawViewer()->add(frame);
    GridDraw *bar = createItem(9);
    bar->appendCorners(QRectF(0.4, 0.1, 0.01, 0.6));
    scene->drawViewer()->add(bar);
    const int stored = m_store->keys().size();
    // Drops the requests made while loading, so that the counts below belong to the save alone.
    m_service->clearRequests();

    DialogAnswerer answerer;
    answerer.acceptNext();
    scene->saveStyle(QStringLiteral("11"), QStringLiteral("A"), QStringLiteral("12"));
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("保存成功"));

    // The save stores two objects, the picture and its thumbnail, under the urls it reports once
    // to the server. The row's record must hold these same urls; others would mean a second upload
    // made for the list.
    QCOMPARE(m_store->keys().size(), stored + 2);
    QCOMPARE(m_service->requestCount("updateStyleUrl"), 1);
    bool ok = false;
    const QVariantMap recorded = parse(m_service->lastRequest("updateStyleUrl").formValue("data"), ok).toMap();
    QVERIFY(ok);
    GridStyle *shown = GridEditView::styleOf(view->lstWdgStyle->item(0));
    QCOMPARE(shown->styleId, QStringLiteral("11"));
    QCOMPARE(shown->file_url, recorded.value("file_url").toString());
    QCOMPARE(shown->thumb_url, recorded.value("thumb_url").toString());
    QVERIFY(!view->lstWdgStyle->item(0)->icon().isNull());
}

void TestGridStyleLibrary::addedCatalogueIsSelected()
{
    // The server answers an added catalogue with its new id as plain text, and the later list
    // request must use this 9.
    m_service->onCommand("add_grid_catelog_name", FakeMakerService::text("9"));
    GridEditView *view = openView();
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        auto *manage = qobject_cast<DlgCatelogManage *>(dialog);
        QVERIFY(manage);
        // The dialog lists the three catalogues without the management entry.
        QCOMPARE(manage->lstCatelog->count(), 3);
        // doAdd() opens an input dialog inside the running one, so a second answerer has to be
        // armed before the call. As a child of the dialog it is deleted along with it.
        DialogAnswerer *inner = new DialogAnswerer(manage);
        inner->answerNext([](QWidget *input) {
            static_cast<QInputDialog *>(input)->setTextValue(QStringLiteral("新类"));
            static_cast<QInputDialog *>(input)->accept();
        });
        manage->doAdd();
        manage->reject();
    });
    // Choosing the last entry opens the management dialog and returns once that is closed, so the
    // lambda above has already run when the checks start.
    view->cmbStyleCatelog->setCurrentIndex(view->cmbStyleCatelog->count() - 1);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(m_service->lastRequest("add_grid_catelog_name").queryValue("type"), QStringLiteral("style"));
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("新类"));
    QCOMPARE(m_service->lastRequest("selectGridStyleFromCatelog").queryValue("catelog"), QStringLiteral("9"));
    QCOMPARE(view->lstWdgStyle->count(), 0);
}

// Removing 系统 at index 1 moves 空 up into that place, and it becomes the one shown. Removing 花格 in
// front of it then shifts the index from 1 to 0, yet the same catalogue stays selected.
void TestGridStyleLibrary::deletingTheShownCatalogueShowsTheNext()
{
    GridEditView *view = openView();
    view->doDeleteCatelog(QStringLiteral("style"), 1);
    QCOMPARE(comboTexts(view->cmbStyleCatelog), (QStringList{"花格", "空", "管理类别"}));
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("空"));
    QCOMPARE(view->lstWdgStyle->count(), 0);
    QVERIFY(view->cachedStyles(1).isEmpty());
    view->doDeleteCatelog(QStringLiteral("style"), 3);
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("空"));
}

void TestGridStyleLibrary::deletingTheLastCatalogueOpensNoSecondDialog()
{
    GridEditView *view = openView();
    // Shared with the timer callback, which may run after this function has returned if no second
    // dialog starts an event loop before that.
    const auto secondDialog = std::make_shared<bool>(false);
    // Starts at -1, so a callback that never got as far as counting cannot be mistaken for an
    // empty list.
    int shownBeforeDelete = -1;
    DialogAnswerer answerer;
    // A failing check inside the lambda returns from the lambda only. The test function goes on,
    // and its own checks have to notice.
    answerer.answerNext([&](QWidget *dialog) {
        QVERIFY(qobject_cast<DlgCatelogManage *>(dialog));
        // what the dialog reports: a catalogue added, on show as the last entry, then deleted
        view->doAddCatelog(QStringLiteral("style"), 9, QStringLiteral("新类"));
        view->doAddCatelog(QStringLiteral("style"), 2, QStringLiteral("二"));
        // The last index is the management entry, so count - 2 is the last real catalogue.
        // Deleting that one lets the selection fall on the management entry, the case under test.
        view->cmbStyleCatelog->setCurrentIndex(view->cmbStyleCatelog->count() - 2);
        QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("新类"));
        shownBeforeDelete = view->lstWdgStyle->count();
        // a management dialog opened over this one is noted and closed
        QPointer<QWidget> first = dialog;
        // Has to be scheduled before the delete: a second modal dialog would block inside
        // doDeleteCatelog(), and only an event already queued could still run and close it. With
        // the view as context, the callback is dropped if the view is destroyed first.
        QTimer::singleShot(0, view, [secondDialog, first]() {
            QWidget *modal = QApplication::activeModalWidget();
            if (qobject_cast<DlgCatelogManage *>(modal) && modal != first) {
                *secondDialog = true;
                modal->close();
            }
        });
        view->doDeleteCatelog(QStringLiteral("style"), 9);
        static_cast<QDialog *>(dialog)->reject();
    });
    view->cmbStyleCatelog->setCurrentIndex(view->cmbStyleCatelog->count() - 1);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(!*secondDialog);
    QCOMPARE(shownBeforeDelete, 0);
    // The box rests on the management entry, with no rows and without opening the dialog again.
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("管理类别"));
    QCOMPARE(view->lstWdgStyle->count(), 0);
    QVERIFY(!view->cachedStyles(9).size());
}

void TestGridStyleLibrary::deletedCatalogueTakesItsRowsAlong()
{
    GridEditView *view = openView();
    // With 4 and 3 gone, only 系统 and the management entry are left, so the next delete has no
    // catalogue to move on to.
    view->doDeleteCatelog(QStringLiteral("style"), 4);
    view->doDeleteCatelog(QStringLiteral("style"), 3);
    // 系统 is the last catalogue entry and lists A and A1
    QCOMPARE(rowTexts(view->lstWdgStyle), (QStringList{"A", "A1"}));
    // outside the management dialog "管理类别" opens it, as a choice does
    DialogAnswerer answerer;
    // The delete itself opens the dialog and would block there without a prepared answer.
    answerer.rejectNext();
    view->doDeleteCatelog(QStringLiteral("style"), 1);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("管理类别"));
    // no row points at a freed record
    QCOMPARE(view->lstWdgStyle->count(), 0);
}

// The rename waits in an event loop, in which the view can change under it. When the answer
// arrives, style 11 is no longer listed or cached, so the rename must neither use the old record
// nor write the new name into the catalogue now on show.
void TestGridStyleLibrary::slowRenameAfterCatalogueSwitch()
{
    FakeMakerService::Reply slow = FakeMakerService::yes();
    slow.held = true;
    m_service->onCommand("rename_grid_style", slow);
    GridEditView *view = openView();
    view->lstWdgStyle->setCurrentRow(0);
    // while the answer is held, the catalogue is switched and deleted
    m_service->whenHeld(QStringLiteral("rename_grid_style"), view, [this, view]() {
        // Index 0 is catalogue 3. Switching first means that the delete removes a catalogue which
        // is no longer shown, and the rows of 3 stay.
        view->cmbStyleCatelog->setCurrentIndex(0);
        view->doDeleteCatelog(QStringLiteral("style"), 1);
        // Without the release the rename would go on waiting until the command timeout.
        m_service->release(QStringLiteral("rename_grid_style"));
    });
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("新名"));
        static_cast<QInputDialog *>(dialog)->accept();
    });
    view->doRenameStyleLibray();
    QCOMPARE(m_service->requestCount("rename_grid_style"), 1);
    QCOMPARE(rowTexts(view->lstWdgStyle), QStringList{"回纹"});
    QVERIFY(view->cachedStyles(1).isEmpty());
}

// While a request runs the view must not react to the user. Otherwise the click would move the
// selection to row 1 and the Up key would change the catalogue from 系统 to 花格. After the rename,
// row 0 is still current and is the one that carries the new name.
void TestGridStyleLibrary::inputWaitsWhileARequestRuns()
{
    FakeMakerService::Reply slow = FakeMakerService::yes();
    slow.held = true;
    m_service->onCommand("rename_grid_style", slow);
    GridEditView *view = openView();
    view->show();
    // The click position comes from the item's rectangle, so the list has to be laid out and on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    view->lstWdgStyle->setCurrentRow(0);
    QListWidget *list = view->lstWdgStyle;
    // a click on the other row and a key on the catalogue box while the answer is held
    m_service->whenHeld(QStringLiteral("rename_grid_style"), view, [this, list, view]() {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(1)).center());
        QTest::keyClick(view->cmbStyleCatelog, Qt::Key_Up);
        m_service->release(QStringLiteral("rename_grid_style"));
    });
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("新名"));
        static_cast<QInputDialog *>(dialog)->accept();
    });
    view->doRenameStyleLibray();
    QCOMPARE(m_service->requestCount("rename_grid_style"), 1);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(view->cmbStyleCatelog->currentText(), QStringLiteral("系统"));
    QCOMPARE(rowTexts(list), (QStringList{"新名", "A1"}));
}

VOMIX_TEST_MAIN(TestGridStyleLibrary)
#include "tst_gridstylelibrary.moc"
