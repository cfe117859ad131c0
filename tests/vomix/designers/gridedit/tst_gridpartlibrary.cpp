/*
 * Exercises the part library of the grid editor against a fake command service and a fake object
 * store, with helpers answering the dialogs and menus. initTestCase points the settings and
 * network instances at the fakes once. init then drops the old window and restores the standard
 * replies before each test, so request counts start from zero, while the object store keeps its
 * contents. A test changes replies if it needs to, calls openParts to load the first catalogue,
 * and acts on the view. Answers are queued before the call that opens a dialog, since that call
 * does not return until the dialog is closed.
 */
#include "testmain.h"

#include "bomlistwidget.h"
#include "bomlogic.h"
#include "chooserlisting.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "grideditview.h"
#include "localschema.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vomixconstants.h"
#include "vsetting.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// Includes the 添加 row at index 0, so the parts start at index 1.
QStringList rowTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestGridPartLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void partTabListsTheFirstCatalogue();
    void namesAreShortened_data();
    void namesAreShortened();
    void addingFilesSkipsWhatIsNoPicture();
    void partChooserListsPictures();
    void renamedPartGoesToTheEnd();
    void deleteReportsRefusal();
    void shareOnAllOpensNoDialog();
    void contextMenuOnlyOnParts();
    void catalogueChangesReachTheBox();

private:
    GridEditView *openParts();

    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Holds the window of the running test. It outlives the test function and is destroyed by the
    // next init or openParts.
    QScopedPointer<GridEditView> m_view;
    QVariantList m_parts;
};

void TestGridPartLibrary::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    VSetting settings;
    settings.setValue("session_id", "sess-parts");
    // Comes back as the user parameter when the catalogues are requested. The folder name below
    // likewise shows up in the paths of uploaded pictures.
    settings.setValue("factory_id", "77");
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // Each named instance gets its own path on the same fake service, for example
    // /product/index.php?, so commands from all three end up in one request log.
    for (const char *key : {"defalut", "app-dolmu", "product"})
        VNetwork::getInstance(key)->setServerUrl(m_service->url(QStringLiteral("/%1/index.php?").arg(key)));
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    // the thumbnails are served by the picture host
    m_service->onPath("/thumbs/", FakeMakerService::Reply{});
}

void TestGridPartLibrary::init()
{
    // The old window goes first, so nothing it does while closing can land in the new test's
    // request log.
    m_view.reset();
    VNetwork::setCommandTimeout(5000);
    m_service->clearReplies();
    m_service->clearRequests();
    // Commands without a reply of their own are answered with no, so a test has to register each
    // success it counts on.
    m_service->setDefaultReply(FakeMakerService::text("no"));
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(120, 60, Qt::darkGreen));
    picture.contentType = "image/png";
    m_service->onPath("/thumbs/", picture);
    m_service->onCommand("select_bom_catelogs",
                         FakeMakerService::json("[{\"id\":5,\"name\":\"木条\"},{\"id\":6,\"name\":\"铝条\"}]"));
    const QByteArray thumb = m_service->url("/thumbs/a.png").toUtf8();
    // The handler runs long after init has returned, so it holds thumb by value. Returning false
    // leaves a request to the other replies.
    m_service->onRequest([thumb](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("selectGridBoms"))
            return false;
        // Only catalogue 5 has parts: 51 with a thumbnail and 52 without. Any other catalogue
        // gives an empty list, which leaves just the add row.
        if (request.queryValue("catelog") == QLatin1String("5"))
            reply = FakeMakerService::json("[{\"id\":\"51\",\"name\":\"橡木直条\",\"thumb_url\":\"" + thumb
                                           + "\"},{\"id\":\"52\",\"name\":\"胡桃木格条子\",\"thumb_url\":\"\"}]");
        else
            reply = FakeMakerService::json("[]");
        return true;
    });
}

// The view stays owned by m_view, so callers must not delete it. Catalogues and rows are loaded
// when doClickBom returns, which is why tests read them without waiting.
GridEditView *TestGridPartLibrary::openParts()
{
    m_view.reset(new GridEditView);
    m_view->resize(1200, 800);
    m_view->doClickBom();
    return m_view.data();
}

void TestGridPartLibrary::partTabListsTheFirstCatalogue()
{
    GridEditView *view = openParts();
    QCOMPARE(view->currentLibraryMode(), 2);
    QVERIFY(view->btnBom->isChecked());
    QCOMPARE(view->cmbBomCatelog->currentText(), QStringLiteral("木条"));
    QCOMPARE(m_service->lastRequest("select_bom_catelogs").queryValue("user"), QStringLiteral("77"));
    QCOMPARE(rowTexts(view->lstBom), (QStringList{"添加", "橡木直条", "胡桃木格.."}));
    // the thumbnail is fetched and fitted into 60 x 50
    const QImage icon = view->lstBom->item(1)->icon().pixmap(60, 50).toImage();
    QCOMPARE(icon.pixelColor(30, 25), QColor(Qt::darkGreen));
    QCOMPARE(icon.pixelColor(30, 5), QColor(240, 240, 240));
    QCOMPARE(BomLogic::partRecordById(51).value("name").toString(), QStringLiteral("橡木直条"));
    QCOMPARE(m_service->requestCount("selectGridBoms"), 1);

    // back from the style tab the first catalogue is fetched again
    view->doClickStyle();
    view->cmbBomCatelog->setCurrentIndex(2);
    view->doClickBom();
    QCOMPARE(view->cmbBomCatelog->currentText(), QStringLiteral("木条"));
    // One request for the opening, one for the catalogue at index 2 and one for the return to the
    // first: 1 + 1 + 1 = 3.
    QCOMPARE(m_service->requestCount("selectGridBoms"), 3);
    QCOMPARE(rowTexts(view->lstBom).size(), 3);
}

void TestGridPartLibrary::namesAreShortened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("five") << "12345" << "12345";
    // Up to five characters stay whole; from six on, the first four are kept and two dots added.
    // The Chinese row shows that characters are counted, not bytes.
    QTest::newRow("six") << "123456" << "1234..";
    QTest::newRow("chinese six") << "胡桃木格条子" << "胡桃木格..";
}

void TestGridPartLibrary::namesAreShortened()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The replies must be replaced before openParts, because opening the tab is what fetches the
    // rows.
    m_service->clearReplies();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onCommand("select_bom_catelogs", FakeMakerService::json("[{\"id\":5,\"name\":\"木条\"}]"));
    m_service->onCommand("selectGridBoms",
                         FakeMakerService::json("[{\"id\":\"9\",\"name\":\"" + name.toUtf8() + "\",\"thumb_url\":\"\"}]"));
    GridEditView *view = openParts();
    QCOMPARE(view->lstBom->count(), 2);
    QCOMPARE(view->lstBom->item(1)->text(), shown);
}

void TestGridPartLibrary::addingFilesSkipsWhatIsNoPicture()
{
    m_service->onCommand("add_grid_bom", FakeMakerService::text("88"));
    GridEditView *view = openParts();
    QTemporaryDir dir;
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    QVERIFY(picture.save(dir.filePath("first.png")));
    // The name passes for a picture but the contents do not load, so this file must be skipped
    // without stopping the third one.
    QFile broken(dir.filePath("second.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QVERIFY(picture.save(dir.filePath("third.jpg")));
    // The store is not emptied between tests, so the check below counts from here.
    const int stored = m_store->keys().size();

    DialogAnswerer answerer;
    answerer.answerNext([&dir](QWidget *dialog) {
        auto *chooser = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), QStringLiteral("选择图片"));
        // The bare names typed below are resolved against this directory.
        chooser->setDirectory(dir.path());
        chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"first.png\" \"second.png\" \"third.jpg\""));
        // done is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual and still reaches the file dialog's own version.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    answerer.acceptNext(); // the second file cannot be loaded
    answerer.acceptNext(); // the summary
    view->doSelBomChanged(view->lstBom->item(0));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("全部或部分添加失败,请重新上传."));
    QCOMPARE(m_service->requestCount("add_grid_bom"), 2);
    const FakeMakerService::Request add = m_service->lastRequest("add_grid_bom");
    QCOMPARE(add.queryValue("name"), QStringLiteral("third"));
    QCOMPARE(add.queryValue("catelog"), QStringLiteral("5"));
    QVERIFY(add.queryValue("file_url").contains("/acme/publicBom/"));
    QVERIFY(add.queryValue("thumb_url").startsWith(add.queryValue("file_url")));
    // Two files were added, each with a picture and a thumbnail: 2 x 2 = 4 objects.
    QCOMPARE(m_store->keys().size(), stored + 4);
    // Cutting the root address off the front of the URL leaves the key under which the store holds
    // the object.
    const QString thumbKey = add.queryValue("thumb_url").mid(QString(PICTURE_ROOT_URL2).size());
    QImage thumb;
    QVERIFY(thumb.loadFromData(m_store->object(thumbKey)));
    QCOMPARE(thumb.height(), 140);
    // new rows sit right behind the add row, names in full
    QCOMPARE(rowTexts(view->lstBom).mid(0, 3), (QStringList{"添加", "third", "first"}));
    // Two parts came from the service and two were added, so the cache follows the list without
    // another fetch.
    QCOMPARE(view->cachedParts(5).size(), 4);
}

void TestGridPartLibrary::partChooserListsPictures()
{
    GridEditView *view = openParts();
    QTemporaryDir dir;
    for (const char *name : {"a.jpg", "b.png", "c.txt"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte is enough, as the chooser lists files by name and nothing is loaded.
        file.write("x");
    }
    QString filter;
    QStringList listed;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        VomixTest::noteListingAndCancel(dialog, dir.path(), QStringList{"a.jpg", "b.png"}, &filter, &listed);
    });
    answerer.acceptNext(); // the summary of no file
    // Row 0 is the add row, which opens the chooser. Cancelling it still brings the summary, hence
    // the second queued answer, but sends no add command.
    view->doSelBomChanged(view->lstBom->item(0));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(filter, QStringLiteral("格式 (*.jpg *.png)"));
    QCOMPARE(listed, (QStringList{"a.jpg", "b.png"}));
    QCOMPARE(m_service->requestCount("add_grid_bom"), 0);
}

void TestGridPartLibrary::renamedPartGoesToTheEnd()
{
    // The line break at the end is deliberate input: the reply must still count as a success.
    m_service->onCommand("rename_grid_bom", FakeMakerService::text("yes\n"));
    GridEditView *view = openParts();
    view->lstBom->setCurrentRow(1);
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        // An unescaped & would split the query string, so the full name arriving at the service
        // shows that it was encoded.
        static_cast<QInputDialog *>(dialog)->setTextValue(QStringLiteral("白橡 & 直条"));
        static_cast<QInputDialog *>(dialog)->accept();
    });
    view->doRenameBomLibray();
    QCOMPARE(m_service->lastRequest("rename_grid_bom").queryValue("name"), QStringLiteral("白橡 & 直条"));
    QCOMPARE(m_service->lastRequest("rename_grid_bom").queryValue("bom"), QStringLiteral("51"));
    // The name has seven characters, spaces included, and is cut to its first four plus dots. The
    // row keeps its place for now, while the cache has already moved the part to the end.
    QCOMPARE(view->lstBom->item(1)->text(), QStringLiteral("白橡 &.."));
    const QVariantList cached = view->cachedParts(5);
    QCOMPARE(cached.last().toMap().value("name").toString(), QStringLiteral("白橡 & 直条"));
    QCOMPARE(cached.first().toMap().value("id").toString(), QStringLiteral("52"));
    // shown again from the cache, it comes last
    view->cmbBomCatelog->setCurrentIndex(2);
    view->cmbBomCatelog->setCurrentIndex(1);
    QCOMPARE(rowTexts(view->lstBom), (QStringList{"添加", "胡桃木格..", "白橡 &.."}));
}

void TestGridPartLibrary::deleteReportsRefusal()
{
    // An empty reply stands for a refusal. After the confirmation a message must follow, and both
    // the row and the cached part stay.
    m_service->onCommand("delete_grid_bom", FakeMakerService::text(""));
    GridEditView *view = openParts();
    view->lstBom->setCurrentRow(2);
    DialogAnswerer answerer;
    answerer.clickNext(QStringLiteral("&Yes"));
    answerer.acceptNext();
    view->doDeleteBomLibray();
    QCOMPARE(answerer.lastSeen().texts.join('|'), QStringLiteral("权限不足,只有创建者才能删除该例图"));
    QCOMPARE(m_service->lastRequest("delete_grid_bom").queryValue("bom"), QStringLiteral("52"));
    QCOMPARE(view->lstBom->count(), 3);

    // Dropping the empty reply lets the default yes apply. The refused part is still the current
    // row, so it need not be selected again.
    m_service->clearReplies();
    m_service->setDefaultReply(FakeMakerService::yes());
    answerer.clickNext(QStringLiteral("&Yes"));
    view->doDeleteBomLibray();
    QCOMPARE(rowTexts(view->lstBom), (QStringList{"添加", "橡木直条"}));
    QCOMPARE(view->cachedParts(5).size(), 1);
}

void TestGridPartLibrary::shareOnAllOpensNoDialog()
{
    GridEditView *view = openParts();
    view->cmbBomCatelog->setCurrentIndex(0);
    QCOMPARE(view->cmbBomCatelog->currentText(), QStringLiteral("全部"));
    view->lstBom->setCurrentRow(1);
    DialogAnswerer answerer;
    answerer.rejectNext();
    view->doShareBomLibray();
    // With no dialog from sharing, the queued rejection is left for this marker. open returns at
    // once, so the wait below runs the event loop until the answerer has dealt with it.
    QInputDialog marker;
    marker.open();
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("QInputDialog"));
    QCOMPARE(m_service->requestCount("copy_grid_bom"), 0);
}

void TestGridPartLibrary::contextMenuOnlyOnParts()
{
    GridEditView *view = openParts();
    // The list needs its final layout, as the menu positions are taken from the item rectangles.
    view->show();
    QListWidget *list = view->lstBom;
    VomixTest::PopupAnswerer popup;
    view->onBomContextMenu(list->visualItemRect(list->item(1)).center());
    QCOMPARE(popup.menusSeen(), 1);
    QCOMPARE(popup.texts(), (QStringList{"重命名", "删除", "共享"}));
    // the add row and an empty spot give no menu
    view->onBomContextMenu(list->visualItemRect(list->item(0)).center());
    // Two pixels in from the lower right corner lies below the three rows, so no item is hit.
    view->onBomContextMenu(QPoint(list->viewport()->width() - 2, list->viewport()->height() - 2));
    QCOMPARE(popup.menusSeen(), 1);
}

void TestGridPartLibrary::catalogueChangesReachTheBox()
{
    GridEditView *view = openParts();
    // Opening the tab has already made requests, so the new one is counted from here.
    const int asked = m_service->requestCount("selectGridBoms");
    // Adding a catalogue also selects it and fetches its parts. The service has none for 7, so
    // only the add row is left.
    view->doAddCatelog(QStringLiteral("bom"), 7, QStringLiteral("铁条"));
    QCOMPARE(view->cmbBomCatelog->currentText(), QStringLiteral("铁条"));
    QCOMPARE(view->cmbBomCatelog->currentData().toInt(), 7);
    QCOMPARE(m_service->lastRequest("selectGridBoms").queryValue("catelog"), QStringLiteral("7"));
    QCOMPARE(m_service->requestCount("selectGridBoms"), asked + 1);
    QCOMPARE(rowTexts(view->lstBom), QStringList{"添加"});
    view->doModifyCatelog(QStringLiteral("bom"), 7, QStringLiteral("铁"));
    QCOMPARE(view->cmbBomCatelog->currentText(), QStringLiteral("铁"));
    // deleting another catalogue keeps the one on show
    view->doDeleteCatelog(QStringLiteral("bom"), 6);
    QCOMPARE(view->cmbBomCatelog->currentText(), QStringLiteral("铁"));
    QVERIFY(view->cachedParts(6).isEmpty());
    // One catalogue was added and one deleted. The box holds one entry more than 全部, 木条 and 铁, so
    // its count is not simply the catalogues plus one.
    QCOMPARE(view->cmbBomCatelog->count(), 4);
}

// As the test class lives in this source file, its moc output is included after it, at the very
// end.
VOMIX_TEST_MAIN(TestGridPartLibrary)
#include "tst_gridpartlibrary.moc"
