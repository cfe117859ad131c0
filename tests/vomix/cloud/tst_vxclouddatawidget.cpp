/*
 * Drives the real cloud drive widget with simulated clicks, keys and menu events while an
 * in-process service and object store answer its requests. A test scripts the replies, queues
 * answers for the dialogs or menus it is about to open, acts on the widget, waits with the QTRY
 * macros, then checks the models, labels and recorded requests. The service, the store, the
 * settings and the network object are shared by the tests: init() resets the replies and requests,
 * while a changed address, time-out or offline flag is put back by a scope guard. Held replies are
 * the main tool for order. They keep a read or a change unanswered until the test releases it, so
 * the state in between can be checked.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "filehelpers.h"
#include "folderopener.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxcloudfilecatelogmodel.h"
#include "vxcloudfilefiltermodel.h"
#include "vxcloudfileitem.h"
#include "vxcloudfilemodel.h"
#include "vxcloudfileview.h"
#include "vxcloudfileviewdelegate.h"
#include "vxclouddatawidget.h"
#include "vxdirectoryview.h"
#include "vxuploadmanager.h"
#include "warnanswerer.h"

#include <QFileDialog>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::PopupAnswerer;
using VomixTest::WarnAnswerer;

namespace {
// Answers the drive's delete question, the program's own under its caption
// 确认删除: its words (and a missing caption) go to `asked`. False where `w`
// is no such question.
bool answerDeleteQuestion(QWidget *w, bool yes, QString *asked = nullptr)
{
    // qobject_cast gives null for a widget of another class, so the caller may try something else:
    // the time-out test takes false to mean that the name box is up and fills that in instead.
    auto *question = qobject_cast<ConfirmDlg *>(w);
    if (!question)
        return false;
    // Departures are appended to the words rather than asserted here, so the caller's comparison
    // with the exact question fails and shows what was wrong. Without them `asked` is exactly the
    // text of the question.
    if (asked) {
        *asked = question->findChild<QLabel *>(QStringLiteral("lbName"))->text();
        // isVisible() is true only while the whole chain of parents is shown, so this check means
        // something only while the question is still open, before the click below.
        auto *caption = question->findChild<QLabel *>(QStringLiteral("lblTitle"));
        if (!caption || caption->text() != QStringLiteral("确认删除") || !caption->isVisible())
            *asked += QStringLiteral(" (without the caption 确认删除)");
        // a name is shown as typed, never read as markup
        if (question->findChild<QLabel *>(QStringLiteral("lbName"))->textFormat() != Qt::PlainText)
            *asked += QStringLiteral(" (not plain text)");
    }
    // The click comes last because it answers the question; the labels have to be read while it is
    // still up.
    QTest::mouseClick(question->findChild<QWidget *>(yes ? QStringLiteral("btnYes") : QStringLiteral("btnNo")),
                      Qt::LeftButton);
    return true;
}
} // namespace

namespace {

// Route names are appended to this prefix, hence the closing slash. A route registered with a
// slash of its own, such as "addCatelog/", also answers the longer paths below it, for example
// "addCatelog/2/0/子/0/null/1".
const QString kCloud = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/");

// `data` is raw JSON text and `msg` goes in unescaped, so neither may break the surrounding
// quotes. The drive takes "yes" as success and other words as a refusal, although the status
// inside stays "200": envelope("no") gives {"status":"200","msg":"no","data":[]}.
QByteArray envelope(const QByteArray &msg, const QByteArray &data = "[]")
{
    return "{\"status\":\"200\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// 1 "一" holding 11 "一一" (holding 111 "深"), 2 "二", 3 "三".
const QByteArray kFolders = "[{\"id\":1,\"name\":\"一\",\"subDir\":[{\"id\":11,\"name\":\"一一\",\"subDir\":"
                            "[{\"id\":111,\"name\":\"深\"}]}]},{\"id\":2,\"name\":\"二\"},{\"id\":3,\"name\":\"三\"}]";

// kFolders with 二 renamed 贰.
const QByteArray kFoldersRenamed = "[{\"id\":1,\"name\":\"一\",\"subDir\":[{\"id\":11,\"name\":\"一一\",\"subDir\":"
                                   "[{\"id\":111,\"name\":\"深\"}]}]},{\"id\":2,\"name\":\"贰\"},{\"id\":3,\"name\":\"三\"}]";

// plan.docx in 二, price.xlsx in 三.
const QByteArray kTwoFiles = "[{\"id\":7,\"cid\":\"2\",\"name\":\"plan.docx\",\"file_url\":\"files/plan.docx\"},"
                             "{\"id\":8,\"cid\":\"3\",\"name\":\"price.xlsx\",\"file_url\":\"files/price.xlsx\"}]";
// The list as the service holds it once folder 二 is deleted: plan.docx went with its folder and
// price.xlsx in 三 is left.
const QByteArray kPriceOnly = "[{\"id\":8,\"cid\":\"3\",\"name\":\"price.xlsx\",\"file_url\":\"files/price.xlsx\"}]";

// Builds the predicate that requestCount() takes. The lambda keeps the pointer and not the
// characters, so `path` has to outlive it; string literals do. The leading slash the callers pass
// makes the whole last path segment count, not just its ending.
std::function<bool(const FakeMakerService::Request &)> endsWith(const char *path)
{
    return [path](const FakeMakerService::Request &request) { return request.path.endsWith(QLatin1String(path)); };
}

// Whether the request held last is one to `path`.
bool holdsLast(const FakeMakerService &service, const char *path)
{
    // One copy of the list serves both tests, so the emptiness check and last() speak of the same
    // moment. Callers use this to tell a waiting tree read from a change that was held before it,
    // which a bare count of held requests cannot do.
    const QList<FakeMakerService::Request> held = service.heldRequests();
    return !held.isEmpty() && held.last().path.endsWith(QLatin1String(path));
}

// Every folder as its path of names, depth first.
QStringList treePaths(const QAbstractItemModel *model, const QModelIndex &parent = QModelIndex(),
                      const QString &above = QString())
{
    // For kFolders this gives 一, 一/一一, 一/一一/深, 二, 三: a folder comes before its children and
    // siblings keep the model's order. A folder that moved changes its path, which a list of
    // top-level names would not show.
    QStringList paths;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // A top folder has nothing above it and gets no leading slash, so the result reads "一/一一"
        // and not "/一/一一".
        const QString path = above.isEmpty() ? index.data().toString() : above + "/" + index.data().toString();
        paths << path << treePaths(model, index, path);
    }
    return paths;
}

// The network object the drive sends through. Changing its server address here redirects the
// requests the drive makes from then on, which is how tests take the service away and bring it
// back.
VNetwork *cloud()
{
    return VNetwork::getInstance(QStringLiteral("cloud"));
}

QStringList shownNames(const QAbstractItemModel *model)
{
    // Reads column 0 of the top-level rows, in the model's order. Given the filter model it yields
    // just the files that pass the filter; given the tree model it leaves out sub-folders, for
    // which treePaths() is needed.
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

// Keeps the debug lines written while it lives, still passing them on.
struct MessageLog
{
    // qInstallMessageHandler takes a plain function, so the handler finds its log through the
    // static `current`. That is a single pointer, so one log may live at a time. It is set before
    // the handler goes in, and the destructor undoes the two in the opposite order.
    MessageLog()
    {
        current = this;
        previous = qInstallMessageHandler(&MessageLog::record);
    }
    ~MessageLog()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The line is stored and then handed to the handler that was there before.
        // QTest::ignoreMessage works through QTest's own handler, so a test that uses it beside
        // this log would miss its expected warning if the line stopped here.
        if (current) {
            current->lines << text;
            if (current->previous)
                current->previous(type, context, text);
        }
    }

    QStringList lines;
    // Whatever handler was installed before this log. It receives the lines passed on and is put
    // back by the destructor; it may be null, which is why record() tests it before calling.
    QtMessageHandler previous = nullptr;
    static inline MessageLog *current = nullptr;
};

} // namespace

// The cloud drive page against the fake service and object store: uploads,
// search and folder filter, the folder menus, tiles and the album page.
class TestVXCloudDataWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. The address, user name, settings and folder opener set
    // here are process-wide, so they hold for the whole run and are not repeated by init().
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The two settings have to be there before a drive uploads: the upload test expects each
        // recorded file_url to start with the store's base address.
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("dw1"));
        VSetting().setValue(QStringLiteral("oss_picture_host"), m_store.baseUrl());
        cloud()->setServerUrl(m_service.url(kCloud));
        // The user name becomes the first part of the key under which an upload is stored; the
        // upload test matches "tester/cloud/" at the start of the keys.
        AccountStatus::instance()->setUserName(QStringLiteral("tester"));
        VXUploadManager::instance()->setShowDialog(false);
        // Opening a file is replaced by noting its address in m_opened, so no outside program
        // starts. True tells the caller that the opening worked. The lambda holds `this`, so
        // nothing may be opened through it once the test object is gone.
        FolderOpener::setOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }

    // QTest calls this before each test function and again before each data row, so a row starts
    // with three top folders, no files and an empty request log. A test overrides a route by
    // registering it again, and that has to happen before the drive sends the request.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.onPath(kCloud + "getAllCatelog", FakeMakerService::json(envelope("yes", kFolders)));
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope("yes", "[]")));
        // "uploadFile" answers with the record it was sent, under a new id
        m_service.onRequest([this](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            // False leaves the request to the path replies. A handler that returns true goes ahead
            // of them, which other tests use to answer the tree read differently from one call to
            // the next.
            if (!request.path.endsWith(QLatin1String("/uploadFile")))
                return false;
            // The request body wraps the record in "data". Sending it back keeps the name, folder
            // and address the drive chose, so the row that appears in the model shows what was
            // really sent.
            QJsonObject record = QJsonDocument::fromJson(request.body).object().value("data").toObject();
            // The first upload gets id 501, as the counter starts at 500 and is raised before use.
            // It is not reset between tests, so ids do not repeat during a run.
            record.insert("id", ++m_nextId);
            reply = FakeMakerService::json(envelope("yes", "[" + QJsonDocument(record).toJson(QJsonDocument::Compact) + "]"));
            return true;
        });
    }

    void twoFilesUploadIntoTheFolderOfTheClick()
    {
        // Two kinds of file in one choice: a 40 x 30 picture, well inside the size limit, and a
        // document of 3000 plain bytes, for which no picture check applies.
        const QString picture = write("a.png", VomixTest::encodedPicture(40, 30, Qt::red));
        const QString document = write("notes.doc", QByteArray(3000, 'd'));
        VXCloudDataWidget drive;
        loaded(drive);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        // setCurrentIndex chooses the folder without a mouse event. This folder, id 2, is the one
        // both records must carry at the end.
        tree->setCurrentIndex(drive.catelogModel()->findItem("2")->index());
        // The store is shared and init() does not clear it, so the number of uploads already there
        // is noted and mid() below cuts them off.
        const int storedBefore = m_store.completedUploads().size();
        DialogAnswerer files;
        // The answer is queued before the click because the click opens the chooser. QVERIFY and
        // QCOMPARE inside a lambda return from the lambda alone: a failure there is recorded, but
        // the test body carries on.
        files.answerNext([&](QWidget *w) {
            auto *chooser = qobject_cast<QFileDialog *>(w);
            QVERIFY(chooser);
            QCOMPARE(chooser->windowTitle(), QStringLiteral("选择需要上传的文件"));
            DialogAnswerer::chooseFiles(chooser, m_dir.path(), { "a.png", "notes.doc" });
        });
        QTest::mouseClick(drive.findChild<QPushButton *>("btn_upload"), Qt::LeftButton);
        // a folder chosen after the click does not move the running uploads
        tree->setCurrentIndex(drive.catelogModel()->findItem("3")->index());
        QTRY_COMPARE(drive.fileModel()->rowCount(), 2);

        const QList<FakeObjectStore::CompletedUpload> stored = m_store.completedUploads().mid(storedBefore);
        QCOMPARE(stored.size(), 2);
        // The two uploads may finish in either order, so the keys are sorted. After the common
        // "tester/cloud/" the 17 digits decide first and the name only where they are equal, so
        // the checks below also need a.png's digits not to be higher than those of notes.doc.
        QStringList keys{stored.at(0).key, stored.at(1).key};
        keys.sort();
        QVERIFY2(QRegularExpression("^tester/cloud/\\d{17}_a\\.png$").match(keys.at(0)).hasMatch(), qPrintable(keys.at(0)));
        QVERIFY2(QRegularExpression("^tester/cloud/\\d{17}_notes\\.doc$").match(keys.at(1)).hasMatch(), qPrintable(keys.at(1)));

        QStringList recorded;
        // Tree and list reads are in the same log and are skipped. The remaining requests are the
        // records, one per file, and the name list checked after the loop catches a missing or
        // doubled one.
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (!request.path.endsWith(QLatin1String("/uploadFile")))
                continue;
            const QJsonObject data = QJsonDocument::fromJson(request.body).object().value("data").toObject();
            // Folder 2 was current at the click and folder 3 was made current straight after it,
            // so a "3" here would mean that the folder was read when the upload ended.
            QCOMPARE(data.value("cid").toString(), QStringLiteral("2"));
            // The types matter as well as the values: client_id is the number 0 and not "0", while
            // city is the four-letter string "null" and not a JSON null.
            QCOMPARE(data.value("client_id"), QJsonValue(0));
            QCOMPARE(data.value("city"), QJsonValue("null"));
            QVERIFY(data.value("file_url").toString().startsWith(m_store.baseUrl()));
            recorded << data.value("name").toString();
        }
        recorded.sort();
        QCOMPARE(recorded, QStringList({"a.png", "notes.doc"}));
        // the copies made at the upload spare a download; shown in the folder they went to
        tree->setCurrentIndex(drive.catelogModel()->findItem("2")->index());
        QStringList tiles = shownNames(drive.filterModel());
        tiles.sort();
        QCOMPARE(tiles, QStringList({"a.png", "notes.doc"}));
        // State 0 means that the local copy is there. The rows may be in either order, so the
        // document is found by its name before its state is checked.
        for (int row = 0; row < 2; ++row) {
            const QModelIndex tile = drive.fileModel()->index(row, 0);
            if (tile.data().toString() == QLatin1String("notes.doc"))
                QCOMPARE(tile.data(VXCloudFileItem::LocalStateRole).toInt(), 0);
        }
    }

    void aLargePictureIsRefusedAndAVideoGoesAnyway()
    {
        // 5000 x 3000 breaks the 4096 x 4096 limit by its width alone; the height would pass. One
        // side over the limit is enough for a refusal.
        write("huge.png", VomixTest::encodedPicture(5000, 3000, Qt::blue));
        write("clip.mp4", QByteArray(5000, 'v'));
        VXCloudDataWidget drive;
        loaded(drive);
        QString warning;
        DialogAnswerer answers;
        // Answers are used in the order they are queued: first the file chooser, then the warning
        // about the picture. The warning's text is copied out and compared after the upload,
        // outside the lambda.
        answers.answerNext([&](QWidget *w) {
            auto *chooser = qobject_cast<QFileDialog *>(w);
            QVERIFY(chooser);
            DialogAnswerer::chooseFiles(chooser, m_dir.path(), { "huge.png", "clip.mp4" });
        });
        answers.answerNext([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            warning = box->text();
            box->done(QMessageBox::Ok);
        });
        QTest::mouseClick(drive.findChild<QPushButton *>("btn_upload"), Qt::LeftButton);
        // Two files were chosen and one row arrives: the refused picture does not stop the video
        // chosen with it.
        QTRY_COMPARE(drive.fileModel()->rowCount(), 1);
        QCOMPARE(warning, QStringLiteral("图片像素超过限制，最大像素4096*4096！"));
        QCOMPARE(drive.fileModel()->index(0, 0).data().toString(), QStringLiteral("clip.mp4"));
        // an empty folder id: no folder was ever chosen
        QCOMPARE(QJsonDocument::fromJson(m_service.lastRequest().body).object().value("data").toObject().value("cid"),
                 QJsonValue(""));
    }

    void searchIsARegularExpressionUntilAFolderIsClicked()
    {
        // The folders are picked so that name and folder give different answers: "abc" lies in 2,
        // "a.c" deep below 1 in 111, and "xyz" in 3.
        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", "[{\"id\":1,\"cid\":\"2\",\"name\":\"abc\"},"
                                                                "{\"id\":2,\"cid\":\"111\",\"name\":\"a.c\"},"
                                                                "{\"id\":3,\"cid\":\"3\",\"name\":\"xyz\"}]")));
        VXCloudDataWidget drive;
        loaded(drive);
        QTRY_COMPARE(drive.fileModel()->rowCount(), 3);
        auto *search = drive.findChild<QLineEdit *>("lineEdit");
        // As an expression "a.c" has a dot that stands for any character, so it matches both "abc"
        // and "a.c" but not "xyz".
        QTest::keyClicks(search, "a.c");
        QCOMPARE(shownNames(drive.filterModel()), QStringList({"abc", "a.c"}));
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        drive.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drive));
        // visualRect() gives a usable place only for a row that is laid out, so the drive is on
        // screen and the tree open before the click is aimed.
        tree->expandAll();
        // folder 1 with everything below it
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(drive.catelogModel()->index(0, 0)).center());
        // Clicking folder 1 sets the filter to the folder and its descendants, parent before
        // child: 1, 11, 111. Only "a.c" in 111 passes; "abc" lies in folder 2.
        QCOMPARE(drive.filterModel()->dirIds, QStringList({"1", "11", "111"}));
        QCOMPARE(shownNames(drive.filterModel()), QStringList({"a.c"}));
        // With the folder filter gone "abc" would return if the search were still an expression.
        // It stays out, so the dot is now read as a plain dot. The current folder id also stays at
        // 1, as showing all files clears the filter and not the folder chosen last.
        QTest::mouseClick(drive.findChild<QPushButton *>("btn_showAll"), Qt::LeftButton);
        QVERIFY(drive.filterModel()->dirIds.isEmpty());
        QCOMPARE(shownNames(drive.filterModel()), QStringList({"a.c"}));
        QCOMPARE(drive.currentDirId(), QStringLiteral("1"));
    }

    void folderMenus()
    {
        VXCloudDataWidget drive;
        showLoaded(drive);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        tree->expandAll();
        // A point in the middle of the tree, five pixels above its lower edge and so below the
        // last row. indexAt() confirms that no folder is there; otherwise the menu checked next
        // would be a folder's.
        const QPoint empty(tree->viewport()->width() / 2, tree->viewport()->height() - 5);
        QVERIFY(!tree->indexAt(empty).isValid());
        QCOMPARE(PopupAnswerer::contextMenuAt(tree->viewport(), empty), QStringList({"新建目录"}));

        // the move menu of "一一": itself, "深" below it and its parent "一" are no targets
        const QModelIndex folder = drive.catelogModel()->findItem("11")->index();
        // The move menu is built for the current folder, so 一一 has to be made current before
        // buildMoveMenu() is called.
        tree->setCurrentIndex(folder);
        QMenu menu;
        tree->buildMoveMenu(&menu, QModelIndex());
        QMenu *root = menu.actions().first()->menu();
        QCOMPARE(root->title(), QStringLiteral("移动到目录"));
        QMap<QString, bool> enabled;
        // Collects each entry under its path of titles, for example "/一/移动到这里". An entry counts as
        // enabled only if the menu that holds it is enabled too, since an entry in a disabled menu
        // cannot be chosen. std::function is used so that the lambda can call itself.
        std::function<void(QMenu *, QString)> walk = [&](QMenu *m, const QString &path) {
            for (QAction *action : m->actions()) {
                const QString name = path + "/" + (action->menu() ? action->menu()->title() : action->text());
                enabled.insert(name, action->isEnabled() && m->isEnabled());
                if (action->menu())
                    walk(action->menu(), name);
            }
        };
        walk(root, QString());
        // Folder 一 stays open as a way to the folders inside it, while its own 移动到这里 is off
        // because 一一 already lies there. The top-level 移动到这里 is on, as 一一 is not a top folder now.
        // QMap::value() gives false for a missing key as well, so false here means disabled or
        // absent.
        QCOMPARE(enabled.value("/一"), true);
        QCOMPARE(enabled.value("/一/一一"), false);
        QCOMPARE(enabled.value("/一/一一/深"), false);
        QCOMPARE(enabled.value("/一/一一/移动到这里"), false);
        QCOMPARE(enabled.value("/一/移动到这里"), false);
        QCOMPARE(enabled.value("/二"), true);
        QCOMPARE(enabled.value("/三"), true);
        QCOMPARE(enabled.value("/移动到这里"), true);
        // nothing below "一一" is offered, not even inside a closed menu
        QVERIFY(!enabled.contains("/一/一一/深"));
        // Checks the same rule by the index an entry carries rather than by its title: a leaf that
        // is enabled must not lead to 一一 or anything below it. Submenus are searched, not tested
        // themselves.
        std::function<void(QMenu *)> noMoveInside = [&](QMenu *m) {
            for (QAction *action : m->actions()) {
                if (action->menu()) {
                    noMoveInside(action->menu());
                    continue;
                }
                const QModelIndex target = action->data().value<QPersistentModelIndex>();
                QVERIFY2(!action->isEnabled() || !VXCloudFileCatelogModel::isWithin(target, folder),
                         qPrintable(action->text()));
            }
        };
        noMoveInside(root);

        // choosing "二" moves "一一" there, once the service agrees
        m_service.onPath(kCloud + "moveCatelog", FakeMakerService::json(envelope("yes")));
        // The path names the entries to choose in turn, first the submenu and then the folder in
        // it. The answerer has to exist before the event that opens the menu.
        PopupAnswerer answerer(PopupAnswerer::choose(QStringList({"移动到目录", "二"})));
        // QTest's right click brings the widget mouse events but no context menu event, so that
        // one is built below and sent to the viewport by hand, with the same spot in local and in
        // global coordinates.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(folder).center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, tree->visualRect(folder).center(),
                                tree->viewport()->mapToGlobal(tree->visualRect(folder).center()));
        QApplication::sendEvent(tree->viewport(), &event);
        // The folder moves in the tree only after the service's "yes", so this has to wait. The
        // parent is looked up again on each try, which avoids holding an index across the move.
        QTRY_COMPARE(drive.catelogModel()->rowCount(drive.catelogModel()->findItem("2")->index()), 1);
        QCOMPARE(drive.catelogModel()->findItem("2")->child(0)->text(), QStringLiteral("一一"));
    }

    void aSubFolderFromTheMenu()
    {
        VXCloudDataWidget drive;
        showLoaded(drive);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        const QPoint second = tree->visualRect(drive.catelogModel()->index(1, 0)).center();
        // The reply names the new folder's id, 21, and its parent, "2". The test later finds the
        // folder by that id, which the drive can know only from this reply.
        m_service.onPath(kCloud + "addCatelog/",
                         FakeMakerService::json(envelope("yes", "[{\"fId\":\"2\",\"id\":21,\"name\":\"子\"}]")));
        DialogAnswerer answers;
        // a sub-folder of "二"
        answers.answerNext([](QWidget *w) {
            w->findChild<QLineEdit *>("lineEdit")->setText("子");
            QTest::mouseClick(w->findChild<QPushButton *>("btn_yes"), Qt::LeftButton);
        });
        // A folder's menu has five entries, against the single 新建目录 on empty space. The call opens
        // the menu, chooses the third entry and returns the texts it saw.
        QCOMPARE(PopupAnswerer::contextMenuAt(tree->viewport(), second, "新建子目录"),
                 QStringList({"新建目录", "新建子目录", "删除目录", "重命名", "移动到目录"}));
        QTRY_VERIFY(drive.catelogModel()->findItem("21"));
        // The parent's id comes first in the path and the typed name third. The comparison covers
        // the whole path, so a change to any other part of it shows up here too.
        QCOMPARE(m_service.lastRequest().path, kCloud + "addCatelog/2/0/子/0/null/1");
    }

    // The folder name box is wider than the tree's column: it lies over the
    // drive, centred, with its field and buttons whole.
    void theFolderNameBoxLiesWholeOverTheDrive_data()
    {
        // `entry` is the menu text to choose and `onFolder` says where the menu is opened. The
        // first two rows choose the same entry from the two places, because the box must not
        // depend on where the click was.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("onFolder");
        QTest::newRow("new folder, empty space") << "新建目录" << false;
        QTest::newRow("new folder beside one") << "新建目录" << true;
        QTest::newRow("sub-folder") << "新建子目录" << true;
        QTest::newRow("rename") << "重命名" << true;
    }

    void theFolderNameBoxLiesWholeOverTheDrive()
    {
        QFETCH(QString, entry);
        QFETCH(bool, onFolder);
        VXCloudDataWidget drive;
        showLoaded(drive);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        const QPoint at = onFolder ? tree->visualRect(drive.catelogModel()->index(1, 0)).center()
                                   : QPoint(tree->viewport()->width() / 2, tree->viewport()->height() - 5);
        QStringList cut;
        QRect box;
        bool asked = false;
        DialogAnswerer answers;
        // The measurements are taken while the box is open and stored in variables outside the
        // lambda, since the box is gone by the time they are compared.
        answers.answerNext([&](QWidget *w) {
            asked = true;
            // mapTo() requires that the drive is an ancestor of the box, so the box is a widget
            // inside the drive and its place comes out in the drive's own coordinates.
            box = QRect(w->mapTo(&drive, QPoint(0, 0)), w->size());
            for (const char *name : {"title", "lineEdit", "btn_yes", "btn_cancel"}) {
                // visibleRegion() leaves out what a parent clips or another widget covers, so a
                // part is whole only if the region equals its full rectangle. A missing part is
                // listed like a clipped one, which makes the failure name it.
                auto *part = w->findChild<QWidget *>(QLatin1String(name));
                if (!part || part->visibleRegion() != QRegion(part->rect()))
                    cut << QLatin1String(name);
            }
            QTest::mouseClick(w->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
        });
        PopupAnswerer::contextMenuAt(tree->viewport(), at, entry);
        // If no box opened, `cut` would be empty and look like success; this makes sure that the
        // lambda ran and measured something.
        QTRY_VERIFY(asked);
        QCOMPARE(cut, QStringList());
        QVERIFY2(drive.rect().contains(box), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y())
                                                                 .arg(box.width()).arg(box.height())));
        // One pixel of difference is allowed because QRect::center() rounds: a drive 900 wide has
        // its centre at 449, whether the box inside it is odd or even in width.
        QVERIFY(qAbs(box.center().x() - drive.rect().center().x()) <= 1);
        QVERIFY(qAbs(box.center().y() - drive.rect().center().y()) <= 1);
        // cancelled: nothing sent
        for (const FakeMakerService::Request &request : m_service.requests())
            QVERIFY2(!request.path.contains(QLatin1String("Catelog/")), qPrintable(request.path));
    }

    void renameAndDeleteFromTheMenu_data()
    {
        // `msg` is the word the service answers with, `route` the exact request expected and
        // `after` the top folders at the end. With "no" the list is the one the tree started with.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("msg");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("rename, yes") << "重命名" << QByteArray("yes") << "editCatelog/2/贰"
                                     << QStringList({"一", "贰", "三"});
        QTest::newRow("rename, no") << "重命名" << QByteArray("no") << "editCatelog/2/贰"
                                    << QStringList({"一", "二", "三"});
        QTest::newRow("delete, yes") << "删除目录" << QByteArray("yes") << "vulexDeleteCatelog/2"
                                     << QStringList({"一", "三"});
        QTest::newRow("delete, no") << "删除目录" << QByteArray("no") << "vulexDeleteCatelog/2"
                                    << QStringList({"一", "二", "三"});
    }

    void renameAndDeleteFromTheMenu()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, msg);
        QFETCH(QString, route);
        QFETCH(QStringList, after);
        VXCloudDataWidget drive;
        showLoaded(drive);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        const QPoint second = tree->visualRect(drive.catelogModel()->index(1, 0)).center();
        // Just the first segment is registered, for example "editCatelog/" from "editCatelog/2/贰".
        // A request with a wrong id or name is therefore still answered, and is caught by the
        // comparison of the full path below.
        m_service.onPath(kCloud + route.section('/', 0, 0) + '/', FakeMakerService::json(envelope(msg)));
        const bool rename = entry == QStringLiteral("重命名");
        QString shown;
        DialogAnswerer answers;
        // whatever shows is closed, so a wrong dialog fails the checks below instead of hanging
        answers.answerNext([&](QWidget *w) {
            auto *edit = w->findChild<QLineEdit *>("lineEdit");
            auto *yes = w->findChild<QPushButton *>("btn_yes");
            if (rename && edit && yes) {
                // the dialog starts from the current name, which is taken
                shown = edit->text();
                edit->setText(QStringLiteral("贰"));
                QTest::mouseClick(yes, Qt::LeftButton);
            } else if (!rename) {
                answerDeleteQuestion(w, true, &shown);
            }
            if (w->isVisible())
                w->close();
        });
        MessageLog messages;
        WarnAnswerer warnings;
        // 重命名 is the fourth entry of a folder's menu. value(3) gives an empty string if the menu
        // is shorter, so a wrong menu fails the comparison instead of running past the end of the
        // list.
        QCOMPARE(PopupAnswerer::contextMenuAt(tree->viewport(), second, entry).value(3), QStringLiteral("重命名"));
        QCOMPARE(answers.pending(), 0);
        // the question names the folder it deletes
        QCOMPARE(shown, rename ? QStringLiteral("二") : QStringLiteral("确定删除“二”吗？"));
        QTRY_COMPARE(m_service.lastRequest().path, kCloud + route);
        // On "yes" the names themselves are the sign that the reply was handled. On a refusal
        // nothing visible changes, so the other branch needs the log line to know when to look.
        if (msg == "yes") {
            QTRY_COMPARE(shownNames(drive.catelogModel()), after);
        } else {
            // the refusal is logged once handled: only then is "nothing changed" known
            const QString done = rename ? QStringLiteral("renameDirDone") : QStringLiteral("deleteDirDone");
            QTRY_COMPARE(messages.lines.filter(done).size(), 1);
            QCOMPARE(shownNames(drive.catelogModel()), after);
            // and said: a bare "no" is no words for the user
            QTRY_COMPARE(warnings.messages,
                         QStringList{ (rename ? QStringLiteral("重命名目录失败：") : QStringLiteral("删除目录失败："))
                                      + QStringLiteral("服务器拒绝了请求") });
            // a refusal is an answer: nothing is read again
            QVERIFY(m_service.roundTrip(cloud()));
            // Both counts are one because loaded() read the tree and the list once and the log was
            // not cleared since. The round trip just before lets a request sent earlier reach the
            // log first.
            QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 1);
            QCOMPARE(m_service.requestCount(endsWith("/getAllFile")), 1);
        }
    }

    void secondFolderDeleteWhileAnsweringSendsNothing()
    {
        VXCloudDataWidget drive;
        showLoaded(drive);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        const QPoint second = tree->visualRect(drive.catelogModel()->index(1, 0)).center();
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        // The service receives the delete but sends no answer until release(), which keeps the
        // drive in the state between request and reply for as long as the test needs.
        held.held = true;
        m_service.onPath(kCloud + "vulexDeleteCatelog/", held);
        DialogAnswerer answers;
        // Queues one confirming answer per call. It is called before both menu events, so the
        // second attempt would go through if a question did come up.
        const auto confirmNext = [&answers] {
            answers.answerNext([](QWidget *w) {
                answerDeleteQuestion(w, true);
                if (w->isVisible())
                    w->close();
            });
        };
        confirmNext();
        PopupAnswerer::contextMenuAt(tree->viewport(), second, QStringLiteral("删除目录"));
        QVERIFY(m_service.waitForHeld(1));
        // The tree is switched off while its delete is unanswered. That state is what keeps the
        // second attempt from getting as far as a question.
        QVERIFY(!tree->isEnabled());
        confirmNext();
        PopupAnswerer::contextMenuAt(tree->viewport(), second, QStringLiteral("删除目录"));
        QVERIFY(m_service.roundTrip(cloud()));
        // The answer queued for the second attempt is still waiting, so no second question was
        // shown. The count of delete requests then proves that nothing was sent without a question
        // either.
        QCOMPARE(answers.pending(), 1);
        int sent = 0;
        for (const FakeMakerService::Request &request : m_service.requests())
            sent += request.path.startsWith(kCloud + "vulexDeleteCatelog/") ? 1 : 0;
        QCOMPARE(sent, 1);
        // The folder is still listed although the user confirmed: it leaves the tree when the
        // service agrees, after the release below.
        QCOMPARE(shownNames(drive.catelogModel()), QStringList({"一", "二", "三"}));

        QVERIFY(m_service.release(QStringLiteral("vulexDeleteCatelog")));
        QTRY_COMPARE(shownNames(drive.catelogModel()), QStringList({"一", "三"}));
        QTRY_VERIFY(tree->isEnabled());
    }

    // A file's delete asks first, naming the file (or how many are
    // chosen); only 确定 sends it.
    void aFileDeleteAsksFirst_data()
    {
        // The ids follow from the position in `names`: the first file is 7, the second 8, so both
        // chosen give "deleteFile/7,8". With more than one file the question gives their number
        // instead of a name.
        QTest::addColumn<QStringList>("names"); // the files listed and chosen, ids 7, 8, ...
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("route"); // empty: nothing sent
        QTest::newRow("one, cancelled") << QStringList{"报价单.pdf"} << false << QStringLiteral("确定删除“报价单.pdf”吗？")
                                        << QString();
        QTest::newRow("one, confirmed") << QStringList{"报价单.pdf"} << true << QStringLiteral("确定删除“报价单.pdf”吗？")
                                        << QStringLiteral("deleteFile/7");
        QTest::newRow("two, confirmed") << QStringList{"报价单.pdf", "plan.docx"} << true
                                        << QStringLiteral("确定删除选中的2项吗？") << QStringLiteral("deleteFile/7,8");
        QTest::newRow("a name like markup") << QStringList{"<b>粗</b>.txt"} << false
                                            << QStringLiteral("确定删除“<b>粗</b>.txt”吗？") << QString();
    }

    void aFileDeleteAsksFirst()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, route);
        // Built as QJsonObject values and not as text, so names with quotes or angle brackets are
        // escaped correctly by the writer.
        QJsonArray records;
        for (int i = 0; i < names.size(); ++i)
            records.append(QJsonObject{{"id", 7 + i}, {"cid", "2"}, {"name", names.at(i)},
                                       {"file_url", QStringLiteral("files/f%1.bin").arg(i)}});
        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", QJsonDocument(records).toJson(QJsonDocument::Compact))));
        m_service.onPath(kCloud + "deleteFile/", FakeMakerService::json(envelope("yes")));
        VXCloudDataWidget drive;
        showLoaded(drive);
        QTRY_COMPARE(drive.fileModel()->rowCount(), names.size());
        auto *list = drive.findChild<VXCloudFileView *>("listView");
        // The first click, without a modifier, starts the selection and the later ones add to it
        // with Ctrl. A plain click each time would leave just the last file chosen.
        for (int row = 0; row < names.size(); ++row)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, row ? Qt::ControlModifier : Qt::NoModifier,
                              list->visualRect(drive.filterModel()->index(row, 0)).center());
        // The menu is opened on the first tile, which is part of the selection; the question about
        // two items shows that the others stayed chosen.
        const QPoint tile = list->visualRect(drive.filterModel()->index(0, 0)).center();
        QString asked;
        DialogAnswerer answers;
        answers.answerNext([&](QWidget *w) {
            answerDeleteQuestion(w, yes, &asked);
            if (w->isVisible())
                w->close();
        });
        PopupAnswerer::contextMenuAt(list->viewport(), tile, QStringLiteral("删除"));
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(asked, question);
        if (yes) {
            QTRY_COMPARE(drive.fileModel()->rowCount(), 0);
            QCOMPARE(m_service.lastRequest().path, kCloud + route);
        } else {
            // Proving that nothing was sent needs a marker: after the round trip a delete sent
            // earlier would already be in the log.
            QVERIFY(m_service.roundTrip(cloud()));
            for (const FakeMakerService::Request &request : m_service.requests())
                QVERIFY(!request.path.contains(QLatin1String("deleteFile")));
            QCOMPARE(drive.fileModel()->rowCount(), names.size());
        }
    }

    // A file's delete that did not happen is said with its reason; the file stays.
    void aFailedFileDeleteIsSaid_data()
    {
        // The reply's action is passed as int, a type QTest's data table already knows, and turned
        // back into the enum in the test. `said` is the complete warning, with what failed before
        // the colon and the reason after it.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("said");
        QTest::newRow("refused") << int(FakeMakerService::Reply::Answer) << 200 << envelope("文件已被共享")
                                 << QStringLiteral("删除文件失败：文件已被共享");
        QTest::newRow("refused without words") << int(FakeMakerService::Reply::Answer) << 200 << envelope("no")
                                               << QStringLiteral("删除文件失败：服务器拒绝了请求");
        QTest::newRow("service away") << int(FakeMakerService::Reply::Drop) << 200 << QByteArray()
                                      << QStringLiteral("删除文件失败：连接中断");
        // The body is HTML and not the service's envelope, so the reason given to the user comes
        // from the status number and nothing of the page is shown.
        QTest::newRow("error page") << int(FakeMakerService::Reply::Answer) << 502 << QByteArray("<html>bad gateway</html>")
                                    << QStringLiteral("删除文件失败：服务器出错（502）");
    }

    void aFailedFileDeleteIsSaid()
    {
        QFETCH(int, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, said);
        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", "[{\"id\":7,\"cid\":\"2\",\"name\":\"plan.docx\","
                                                                "\"file_url\":\"files/plan.docx\"}]")));
        FakeMakerService::Reply reply = FakeMakerService::json(body, status);
        reply.action = FakeMakerService::Reply::Action(action);
        m_service.onPath(kCloud + "deleteFile/", reply);
        VXCloudDataWidget drive;
        showLoaded(drive);
        QTRY_COMPARE(drive.fileModel()->rowCount(), 1);
        auto *list = drive.findChild<VXCloudFileView *>("listView");
        const QPoint tile = list->visualRect(drive.filterModel()->index(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tile);
        DialogAnswerer answers;
        answers.answerNext([](QWidget *w) {
            answerDeleteQuestion(w, true);
            if (w->isVisible())
                w->close();
        });
        WarnAnswerer warnings;
        // For a bare "no" the service's word is also written as a warning. ignoreMessage has to be
        // called before that happens, and it makes the test fail if the warning never comes.
        if (said.endsWith(QStringLiteral("服务器拒绝了请求")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no")));
        PopupAnswerer::contextMenuAt(list->viewport(), tile, QStringLiteral("删除"));
        // Waits up to 20 seconds, beyond the five that QTRY_COMPARE allows. The comparison is with
        // the whole list, so a second warning would fail it as well.
        QTRY_COMPARE_WITH_TIMEOUT(warnings.messages, QStringList{ said }, 20000);
        QCOMPARE(drive.fileModel()->rowCount(), 1);
        // The list is usable again after the failure; without this the user could not try the
        // delete a second time.
        QTRY_VERIFY(list->isEnabled());
    }

    // A list that could not be read is said over the empty list, with its
    // reason and no box to dismiss; offline it says the drive needs the
    // service. The next read that works takes the words away.
    void aFailedListReadIsSaidInTheList_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("said"); // empty: nothing
        QTest::newRow("refused") << int(FakeMakerService::Reply::Answer) << 200 << envelope("资料库维护中") << false
                                 << QStringLiteral("读取文件列表失败：资料库维护中");
        QTest::newRow("refused without words") << int(FakeMakerService::Reply::Answer) << 200 << envelope("no")
                                               << false << QStringLiteral("读取文件列表失败：服务器拒绝了请求");
        QTest::newRow("service away") << int(FakeMakerService::Reply::Drop) << 200 << QByteArray() << false
                                      << QStringLiteral("读取文件列表失败：连接中断");
        QTest::newRow("error page") << int(FakeMakerService::Reply::Answer) << 502
                                    << QByteArray("<html>bad gateway</html>") << false
                                    << QStringLiteral("读取文件列表失败：服务器出错（502）");
        // The offline row also cuts the connection, but its words are about the offline mode. The
        // drive must look at the setting before it reports how the read ended.
        QTest::newRow("offline") << int(FakeMakerService::Reply::Drop) << 200 << QByteArray() << true
                                 << QStringLiteral("离线模式下无法查看资料库，请连接服务器后再试");
    }

    void aFailedListReadIsSaidInTheList()
    {
        QFETCH(int, action);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, offline);
        QFETCH(QString, said);
        FakeMakerService::Reply reply = FakeMakerService::json(body, status);
        reply.action = FakeMakerService::Reply::Action(action);
        m_service.onPath(kCloud + "getAllFile", reply);
        // Set before the drive is built, so that the drive is offline from its first read. The
        // guard below resets it even if a check returns early; otherwise the offline flag would
        // reach the tests that follow.
        VSetting().setValue(QStringLiteral("no_network"), offline);
        const auto online = qScopeGuard([] { VSetting().setValue(QStringLiteral("no_network"), false); });
        VXCloudDataWidget drive;
        // The drive is shown before it reads because the label's visibility is checked later, and
        // a child of a window that is not shown is never visible.
        drive.resize(900, 700);
        drive.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drive));
        WarnAnswerer warnings;
        DialogAnswerer boxes;
        QSignalSpy answered(drive.fileModel(), &VXCloudFileModel::loadFailed);
        MessageLog log;
        if (said.endsWith(QStringLiteral("服务器拒绝了请求")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no")));
        loaded(drive);
        // The label over the list, which is hidden while there is nothing to say. The pointer
        // stays valid for the rest of the test, so the same label is checked after the second
        // read.
        QLabel *words = drive.listFailure();
        QVERIFY(words);
        if (said.isEmpty()) {
            // the answer is handled (its log line), and nothing is said
            QTRY_VERIFY(log.lines.filter(QStringLiteral("[VXCloudFileModel::loadCloudFileFinished]")).size() == 1);
            QVERIFY(answered.isEmpty());
            QVERIFY(words->isHidden());
        } else {
            QTRY_VERIFY(words->isVisible());
            QCOMPARE(words->text(), said);
            QCOMPARE(words->textFormat(), Qt::PlainText);
            // lying over the list's own area
            auto *list = drive.findChild<VXCloudFileView *>("listView");
            // geometry() is given in the parent's coordinates, so the comparison is meaningful for
            // a label and a list that share a parent. The label's centre is enough to show that it
            // lies over the list.
            QVERIFY(list->geometry().contains(words->geometry().center()));
        }
        QCOMPARE(drive.fileModel()->rowCount(), 0);
        QVERIFY(warnings.messages.isEmpty());
        // seen() holds the dialogs that came up. Nothing was queued to answer one, so a box about
        // the failed read would be listed here.
        QVERIFY(boxes.seen().isEmpty());

        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", "[{\"id\":7,\"cid\":\"2\",\"name\":\"plan.docx\","
                                                                "\"file_url\":\"files/plan.docx\"}]")));
        // No click or message clears the words; the read that works does it, by filling the list
        // and hiding the label.
        drive.reload();
        QTRY_COMPARE(drive.fileModel()->rowCount(), 1);
        QVERIFY(words->isHidden());
    }

    // After a read that failed, a click on 全部文件 reads the list and an
    // empty tree again, and a folder's click the list: the service may be
    // back. A second click while that read is out sends nothing more.
    void aClickAfterAFailedReadReadsAgain_data()
    {
        QTest::addColumn<bool>("stopped"); // the whole service, else only the list read cut
        QTest::addColumn<QString>("said");
        QTest::newRow("service stopped") << true << QStringLiteral("读取文件列表失败：连接被拒绝");
        QTest::newRow("list read cut") << false << QStringLiteral("读取文件列表失败：连接中断");
    }

    void aClickAfterAFailedReadReadsAgain()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, said);
        const auto restore = qScopeGuard([this] { cloud()->setServerUrl(m_service.url(kCloud)); });
        // No one listens on the closed port, so the connection is refused at once and gives
        // another reason than a cut one. The route prepared below is not reached in that row.
        if (stopped)
            cloud()->setServerUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FakeMakerService::closedPort()).arg(kCloud));
        FakeMakerService::Reply cut = FakeMakerService::json(QByteArray());
        cut.action = FakeMakerService::Reply::Drop;
        m_service.onPath(kCloud + "getAllFile", cut);
        VXCloudDataWidget drive;
        drive.resize(900, 700);
        drive.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drive));
        QSignalSpy treeFailed(drive.catelogModel(), &VXCloudFileCatelogModel::loadFailed);
        // loaded() cannot be used here, as it waits for three folders and the stopped service
        // delivers none.
        drive.reload();
        QTRY_VERIFY_WITH_TIMEOUT(drive.listFailure()->isVisible(), 20000);
        QCOMPARE(drive.listFailure()->text(), said);
        // With the service stopped the tree read fails as well and the tree stays empty. With just
        // the list cut, the tree's three folders arrive as usual.
        if (stopped)
            QTRY_COMPARE_WITH_TIMEOUT(treeFailed.count(), 1, 20000);
        else
            QTRY_COMPARE(drive.catelogModel()->rowCount(), 3);
        QCOMPARE(drive.catelogModel()->rowCount(), stopped ? 0 : 3);

        // the service is back; the list's answer is held until the second click
        cloud()->setServerUrl(m_service.url(kCloud));
        FakeMakerService::Reply held = FakeMakerService::json(
                envelope("yes", "[{\"id\":7,\"cid\":\"2\",\"name\":\"plan.docx\",\"file_url\":\"files/plan.docx\"}]"));
        held.held = true;
        m_service.onPath(kCloud + "getAllFile", held);
        // Counting starts afresh here, so the reads that failed before the service came back do
        // not count against the clicks.
        m_service.clearRequests();
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        auto *all = drive.findChild<QPushButton *>("btn_showAll");
        // An empty tree has no folder to click, so the stopped row uses 全部文件 and the other row
        // clicks folder 二.
        const auto click = [&] {
            if (stopped)
                QTest::mouseClick(all, Qt::LeftButton);
            else
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualRect(drive.catelogModel()->index(1, 0)).center());
        };
        click();
        QVERIFY(m_service.waitForHeld(1));
        // The words go as soon as the new read is sent, while its answer is still held, and not
        // only when the answer arrives.
        QVERIFY(drive.listFailure()->isHidden());
        click();
        QVERIFY(m_service.roundTrip(cloud()));
        // Two clicks, one request: the second click finds a read already under way. Holding the
        // first answer makes certain that the second click falls inside that time.
        QCOMPARE(m_service.requestCount([](const FakeMakerService::Request &r) { return r.path.endsWith("/getAllFile"); }), 1);
        QVERIFY(m_service.release(QStringLiteral("getAllFile")));
        QTRY_COMPARE(drive.fileModel()->rowCount(), 1);
        QVERIFY(drive.listFailure()->isHidden());
        // an empty tree was read with it, once; a tree that was there is left as it is
        QTRY_COMPARE(drive.catelogModel()->rowCount(), 3);
        QCOMPARE(m_service.requestCount([](const FakeMakerService::Request &r) { return r.path.endsWith("/getAllCatelog"); }),
                 stopped ? 1 : 0);
        // plan.docx has cid "2", the folder that was clicked, so it passes the folder filter too
        // and is not merely in the file model.
        if (!stopped)
            QCOMPARE(drive.filterModel()->rowCount(), 1);
    }

    // A folder's delete the service refuses is said over the drive.
    void aRefusedFolderDeleteIsSaid()
    {
        VXCloudDataWidget drive;
        showLoaded(drive);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        const QPoint second = tree->visualRect(drive.catelogModel()->index(1, 0)).center();
        // The service's own words are the reason here: they are not "yes", so they make the answer
        // a refusal and are repeated after the colon in the warning.
        m_service.onPath(kCloud + "vulexDeleteCatelog/", FakeMakerService::json(envelope("目录下有文件")));
        DialogAnswerer answers;
        answers.answerNext([](QWidget *w) {
            answerDeleteQuestion(w, true);
            if (w->isVisible())
                w->close();
        });
        WarnAnswerer warnings;
        PopupAnswerer::contextMenuAt(tree->viewport(), second, QStringLiteral("删除目录"));
        QTRY_COMPARE_WITH_TIMEOUT(warnings.messages, QStringList{ QStringLiteral("删除目录失败：目录下有文件") }, 20000);
        QCOMPARE(shownNames(drive.catelogModel()), QStringList({"一", "二", "三"}));
    }

    // A folder change the service never answers is given up after the
    // command time-out and said as timed out, and as one the service may
    // still make. The tree stays as it was until the drive reads it again,
    // at once: then tree and list show what the service made, and the folder
    // whose files were shown stays chosen (gone, all files show; 全部文件
    // pressed meanwhile holds).
    void aSilentServiceTimesOutAFolderChange_data()
    {
        // A path of one entry opens a box or a question; the move row's two entries go through a
        // submenu and ask nothing. `folders` is what the service reports afterwards and `tree` the
        // same as treePaths() writes it.
        QTest::addColumn<QStringList>("path"); // through the menu of folder 二
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QByteArray>("folders"); // the service's tree after the change
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<bool>("allMeanwhile"); // 全部文件 pressed while the tree is read
        QTest::addColumn<QStringList>("chosen"); // the folders whose files show then; empty: all
        // Added to the warning for a change and not to one for a read: a change that timed out may
        // still be carried out later, so the user has to know that the outcome is open.
        const QString mayStill = QStringLiteral("。服务器恢复后仍可能完成此操作，届时资料库将重新读取。");
        const QByteArray one = "{\"id\":1,\"name\":\"一\",\"subDir\":[{\"id\":11,\"name\":\"一一\",\"subDir\":"
                               "[{\"id\":111,\"name\":\"深\"}]}]}";
        const QStringList ones{"一", "一/一一", "一/一一/深"};
        QTest::newRow("new") << QStringList{"新建目录"} << "addCatelog/" << "新建目录失败：请求超时" + mayStill
                             << "[" + one + ",{\"id\":2,\"name\":\"二\"},{\"id\":3,\"name\":\"三\"},"
                                              "{\"id\":21,\"name\":\"新名\"}]"
                             << ones + QStringList{"二", "三", "新名"} << false << QStringList{"2"};
        // The new folder lies below the chosen one, so the filter grows with the tree: after the
        // read it covers 2 and 21, though the user chose just 2.
        QTest::newRow("new below") << QStringList{"新建子目录"} << "addCatelog/" << "新建目录失败：请求超时" + mayStill
                                   << "[" + one + ",{\"id\":2,\"name\":\"二\",\"subDir\":[{\"id\":21,"
                                                    "\"name\":\"新名\"}]},{\"id\":3,\"name\":\"三\"}]"
                                   << ones + QStringList{"二", "二/新名", "三"} << false << QStringList{"2", "21"};
        QTest::newRow("delete") << QStringList{"删除目录"} << "vulexDeleteCatelog/" << "删除目录失败：请求超时" + mayStill
                                << "[" + one + ",{\"id\":3,\"name\":\"三\"}]" << ones + QStringList{"三"} << false
                                << QStringList();
        QTest::newRow("rename") << QStringList{"重命名"} << "editCatelog/" << "重命名目录失败：请求超时" + mayStill
                                << "[" + one + ",{\"id\":2,\"name\":\"新名\"},{\"id\":3,\"name\":\"三\"}]"
                                << ones + QStringList{"新名", "三"} << false << QStringList{"2"};
        QTest::newRow("rename, 全部文件 meanwhile")
                << QStringList{"重命名"} << "editCatelog/" << "重命名目录失败：请求超时" + mayStill
                << "[" + one + ",{\"id\":2,\"name\":\"新名\"},{\"id\":3,\"name\":\"三\"}]"
                << ones + QStringList{"新名", "三"} << true << QStringList();
        // Folder 2 is now below 三, but it keeps its id. The choice is found again by that id and
        // not by row, so it survives the change of place.
        QTest::newRow("move") << QStringList{"移动到目录", "三"} << "moveCatelog" << "移动目录失败：请求超时" + mayStill
                              << "[" + one + ",{\"id\":3,\"name\":\"三\",\"subDir\":[{\"id\":2,\"name\":\"二\"}]}]"
                              << ones + QStringList{"三", "三/二"} << false << QStringList{"2"};
    }

    void aSilentServiceTimesOutAFolderChange()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, route);
        QFETCH(QString, said);
        QFETCH(QByteArray, folders);
        QFETCH(QStringList, tree);
        QFETCH(bool, allMeanwhile);
        QFETCH(QStringList, chosen);
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope("yes", kTwoFiles)));
        VXCloudDataWidget drive;
        showLoaded(drive);
        QTRY_COMPARE(drive.fileModel()->rowCount(), 2);
        auto *view = drive.findChild<VXDirectoryView *>("directoryView");
        // A plain index, good only until the tree is replaced. It is used to find the spot for the
        // click and for the menu, both before the new tree arrives.
        const QModelIndex second = drive.catelogModel()->index(1, 0);
        // 二 chosen: its files show
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
        QCOMPARE(shownNames(drive.filterModel()), QStringList({"plan.docx"}));
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", "[{\"fId\":\"2\",\"id\":21,\"name\":\"新名\"}]"));
        // The change is never released before the end, so the drive can only give it up. The data
        // is right for a new folder, but in this test the drive must learn the result from the
        // tree read.
        held.held = true;
        m_service.onPath(kCloud + route, held);
        // what the service holds once it made the change: the tree's answer
        // waits, the list (without 二's file, where 二 went) comes at once
        FakeMakerService::Reply tree2 = FakeMakerService::json(envelope("yes", folders));
        tree2.held = true;
        m_service.onPath(kCloud + "getAllCatelog", tree2);
        // kPriceOnly fits just the delete row: there `chosen` is empty because the folder is gone.
        // In the row with 全部文件 it is empty by choice, and both files still exist.
        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", chosen.isEmpty() && !allMeanwhile ? kPriceOnly : kTwoFiles)));
        // Runs however the test ends, so that no held reply is left over in the service that the
        // next test shares.
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        m_service.clearRequests();
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        // The time-out belongs to the class and not to one object, so it applies to the whole
        // process. It is short just while the change is sent; the guard above restores it if the
        // test stops early.
        VNetwork::setCommandTimeout(1000);
        // the name box or the delete question, where the entry asks one
        DialogAnswerer answers;
        if (path.size() == 1) {
            answers.answerNext([](QWidget *w) {
                // One answer serves every row that opens a box: a delete question is confirmed,
                // and anything else is taken as the name box and gets 新名.
                if (!answerDeleteQuestion(w, true)) {
                    w->findChild<QLineEdit *>("lineEdit")->setText(QStringLiteral("新名"));
                    QTest::mouseClick(w->findChild<QPushButton *>("btn_yes"), Qt::LeftButton);
                }
                if (w->isVisible())
                    w->close();
            });
        }
        WarnAnswerer warnings;
        PopupAnswerer menus(PopupAnswerer::choose(path));
        const QPoint at = view->visualRect(second).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        // the change, sent by now, keeps its short limit; the reads after it
        // get the usual one, however long the service takes to take it
        VNetwork::setCommandTimeout(timeout);
        QVERIFY(m_service.waitForHeld(1));
        QCOMPARE(answers.pending(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(warnings.messages, QStringList{said}, 20000);
        // the tree is asked for again, and stays as it was meanwhile
        QTRY_COMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 1);
        // The change is still held, so a count of held requests would be true already. What
        // matters is that the newest one is the tree read.
        QTRY_VERIFY(holdsLast(m_service, "/getAllCatelog"));
        QCOMPARE(treePaths(drive.catelogModel()), QStringList({"一", "一/一一", "一/一一/深", "二", "三"}));
        // The tree is usable again as soon as the change is given up, even though its own read is
        // still waiting. The click on 全部文件 in one row relies on this interval.
        QTRY_VERIFY(view->isEnabled());
        if (allMeanwhile)
            QTest::mouseClick(drive.findChild<QPushButton *>("btn_showAll"), Qt::LeftButton);
        // Releases the tree read by name and leaves the change held, so what appears next can come
        // only from the read.
        QVERIFY(m_service.release(QStringLiteral("getAllCatelog")));
        QTRY_COMPARE(treePaths(drive.catelogModel()), tree);
        // then the list
        QTRY_COMPARE(m_service.requestCount(endsWith("/getAllFile")), 1);
        // One file is left in the delete row and two in the others. The list read follows the tree
        // read, so the rows are waited for after the tree.
        QTRY_COMPARE(drive.fileModel()->rowCount(), chosen.isEmpty() && !allMeanwhile ? 1 : 2);
        QCOMPARE(drive.filterModel()->dirIds, chosen);
        QCOMPARE(shownNames(drive.filterModel()),
                 chosen.isEmpty() ? (allMeanwhile ? QStringList({"plan.docx", "price.xlsx"}) : QStringList({"price.xlsx"}))
                                  : QStringList({"plan.docx"}));
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        // Without a chosen folder nothing is highlighted either; with one, exactly the folder with
        // id 2 is, so the highlight and the files shown agree.
        QCOMPARE(selected.size(), chosen.isEmpty() ? 0 : 1);
        if (!chosen.isEmpty()) {
            QCOMPARE(selected.first().data(VXCloudFileCatelogModel::IdRole).toString(), QStringLiteral("2"));
            QCOMPARE(drive.currentDirId(), QStringLiteral("2"));
        }
        // once read, nothing more is asked
        QVERIFY(m_service.roundTrip(cloud()));
        QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 1);
        QCOMPARE(m_service.requestCount(endsWith("/getAllFile")), 1);
    }

    // A read again that times out, finds the service stopped or is refused
    // is tried again after a pause, the tree shown all the while; then the
    // list is read.
    void aReadAgainIsTriedUntilTheServiceAnswers_data()
    {
        // Passed as a word because the three ways need different scripts: a held reply, an address
        // with no listener, or an answer that refuses.
        QTest::addColumn<QString>("how"); // how the first read ends: "silent", "stopped" or "refused"
        QTest::newRow("timed out") << "silent";
        QTest::newRow("service stopped") << "stopped";
        QTest::newRow("refused") << "refused";
    }

    void aReadAgainIsTriedUntilTheServiceAnswers()
    {
        QFETCH(QString, how);
        const bool silent = how == QLatin1String("silent");
        const bool stopped = how == QLatin1String("stopped");
        const bool refused = !silent && !stopped;
        VXCloudDataWidget drive;
        showLoaded(drive);
        // refused, the pause ends by itself; else it is cut short once the
        // service is back and the usual limit holds again
        drive.setReadAgainPause(refused ? 100 : 600000);
        // The drive's own timer, found by its object name. It lets the test end a long pause by
        // hand instead of waiting for it.
        auto *pause = drive.findChild<QTimer *>("readAgainTimer");
        QVERIFY(pause);
        // The two spies show that the old tree was never emptied on the way, even for a moment.
        // Comparing the names at a few points could miss that.
        QSignalSpy reset(drive.catelogModel(), &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy removed(drive.catelogModel(), &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy failed(drive.catelogModel(), &VXCloudFileCatelogModel::loadFailed);
        FakeMakerService::Reply change = FakeMakerService::json(envelope("yes"));
        change.held = true;
        m_service.onPath(kCloud + "editCatelog/", change);
        // the first read is held past its time-out or refused; the next is
        // held with the tree the service has by then
        QAtomicInt reads = 0;
        // The counter is atomic, so the test may read it whatever thread the handler runs on.
        // fetchAndAddOrdered returns the old value, so the first read to arrive sees 0.
        m_service.onRequest([&reads, stopped, silent](const FakeMakerService::Request &request,
                                                      FakeMakerService::Reply &reply) {
            if (!request.path.endsWith(QLatin1String("/getAllCatelog")))
                return false;
            // Silent, read one is held and times out; refused, it is turned down at once; and read
            // two gets the renamed tree. Stopped, the first attempt never reaches the service, so
            // the first one to arrive is already the retry and has to get the renamed tree.
            if (reads.fetchAndAddOrdered(1) == 0 && !stopped) {
                reply = FakeMakerService::json(silent ? envelope("yes", kFolders) : envelope("资料库维护中"));
                reply.held = silent;
            } else {
                reply = FakeMakerService::json(envelope("yes", kFoldersRenamed));
                reply.held = true;
            }
            return true;
        });
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        const auto restoreUrl = qScopeGuard([this] { cloud()->setServerUrl(m_service.url(kCloud)); });
        m_service.clearRequests();
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        VNetwork::setCommandTimeout(1000);
        WarnAnswerer warnings;
        // The rename is called on the model directly, as the menus and the name box are covered
        // elsewhere and would need answers queued here.
        drive.catelogModel()->renameDir(QStringLiteral("贰"), drive.catelogModel()->index(1, 0));
        // the change went to the service; what comes after it goes where
        // the service is now
        if (stopped)
            cloud()->setServerUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FakeMakerService::closedPort()).arg(kCloud));
        // silent, the first read keeps the short limit too
        if (!silent)
            VNetwork::setCommandTimeout(timeout);
        QVERIFY(m_service.waitForHeld(1));
        if (silent)
            QTRY_VERIFY_WITH_TIMEOUT(holdsLast(m_service, "/getAllCatelog"), 20000);
        // This counts the failed tree read and not the change, whose failure shows up in the
        // warnings. The names compared next show that the failure left the tree alone.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        VNetwork::setCommandTimeout(timeout);
        QCOMPARE(shownNames(drive.catelogModel()), QStringList({"一", "二", "三"}));
        if (!refused) {
            QCOMPARE(failed.first().first().toString(),
                     stopped ? QStringLiteral("连接被拒绝") : QStringLiteral("请求超时"));
            QVERIFY(pause->isActive());
            cloud()->setServerUrl(m_service.url(kCloud));
            // Starting the running timer again with 0 replaces the long pause: it fires at the
            // next turn of the event loop. The address and time-out are back to normal by then, so
            // the retry can succeed.
            pause->start(0);
        }
        // One read arrives in the stopped row, where the first attempt had no listener, and two in
        // the others.
        QTRY_COMPARE_WITH_TIMEOUT(reads.loadAcquire(), stopped ? 1 : 2, 20000);
        QTRY_VERIFY(holdsLast(m_service, "/getAllCatelog"));
        QCOMPARE(shownNames(drive.catelogModel()), QStringList({"一", "二", "三"}));
        QCOMPARE(reset.count() + removed.count(), 0);
        // The list is not read while the tree is still missing; the request for it comes after the
        // release, once the tree is in.
        QCOMPARE(m_service.requestCount(endsWith("/getAllFile")), 0);
        QVERIFY(m_service.release(QStringLiteral("getAllCatelog")));
        QTRY_COMPARE(shownNames(drive.catelogModel()), QStringList({"一", "贰", "三"}));
        QTRY_COMPARE(m_service.requestCount(endsWith("/getAllFile")), 1);
        // The one warning is about the rename. The failed read and its retry add none, so the user
        // is not told the same trouble twice.
        QCOMPARE(warnings.messages.size(), 1);
    }

    // Two changes given up one after the other: one read at a time, and the
    // one out when the second was given up may miss it, so the drive is
    // read once more after it.
    void aSecondChangeGivenUpReadsOnceMore()
    {
        VXCloudDataWidget drive;
        showLoaded(drive);
        FakeMakerService::Reply change = FakeMakerService::json(envelope("yes"));
        change.held = true;
        m_service.onPath(kCloud + "editCatelog/", change);
        QAtomicInt reads = 0;
        // The first read answers with the tree before the change and the next with folder 二
        // renamed, so the name shown tells which answer the drive ended with.
        m_service.onRequest([&reads](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (!request.path.endsWith(QLatin1String("/getAllCatelog")))
                return false;
            // the first read waits for the test; the next answers at once
            reply = FakeMakerService::json(envelope("yes", reads.fetchAndAddOrdered(1) == 0 ? kFolders : kFoldersRenamed));
            // The counter was already raised in the line above, so it is 1 during the first read,
            // which is held, and 2 during the next, which is not.
            reply.held = reads.loadAcquire() == 1;
            return true;
        });
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        m_service.clearRequests();
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        VNetwork::setCommandTimeout(1000);
        WarnAnswerer warnings;
        // Both are sent before either is answered, on folders 二 and 三, so both run into the short
        // limit. The usual limit is restored straight after, which keeps it for the reads.
        drive.catelogModel()->renameDir(QStringLiteral("贰"), drive.catelogModel()->index(1, 0));
        drive.catelogModel()->renameDir(QStringLiteral("叁"), drive.catelogModel()->index(2, 0));
        VNetwork::setCommandTimeout(timeout);
        QVERIFY(m_service.waitForHeld(2));
        QTRY_COMPARE_WITH_TIMEOUT(warnings.messages.size(), 2, 20000);
        QTRY_VERIFY(holdsLast(m_service, "/getAllCatelog"));
        QVERIFY(m_service.roundTrip(cloud()));
        // Both changes have been given up by now, shown by the two warnings, yet just one tree
        // read is out. The second waits for the first to end.
        QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 1);
        QVERIFY(m_service.release(QStringLiteral("getAllCatelog")));
        // A tree read is followed by a list read, so two rounds give two of each. Folder 三 keeps
        // its name because the service's tree never had 叁 in it: the drive shows what was read and
        // not what was asked for.
        QTRY_COMPARE(m_service.requestCount(endsWith("/getAllFile")), 2);
        QTRY_COMPARE(shownNames(drive.catelogModel()), QStringList({"一", "贰", "三"}));
        QVERIFY(m_service.roundTrip(cloud()));
        QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 2);
        QCOMPARE(m_service.requestCount(endsWith("/getAllFile")), 2);
    }

    // A drive page left while it reads again stops trying: opening it
    // reads everything anyway.
    void aHiddenDriveStopsReadingAgain_data()
    {
        QTest::addColumn<bool>("duringPause"); // left in the pause, else while the read is out
        QTest::newRow("left while reading") << false;
        QTest::newRow("left in the pause") << true;
    }

    void aHiddenDriveStopsReadingAgain()
    {
        QFETCH(bool, duringPause);
        VXCloudDataWidget drive;
        showLoaded(drive);
        // A pause of 0 would send a retry at once if hiding did not stop it, so the round trip at
        // the end catches it. In the other row the pause must last until the drive is hidden,
        // hence 600000.
        drive.setReadAgainPause(duringPause ? 600000 : 0);
        auto *pause = drive.findChild<QTimer *>("readAgainTimer");
        QVERIFY(pause);
        FakeMakerService::Reply change = FakeMakerService::json(envelope("yes"));
        change.held = true;
        m_service.onPath(kCloud + "editCatelog/", change);
        // the read after the change waits for the test, and fails
        FakeMakerService::Reply read = FakeMakerService::json(envelope("资料库维护中"));
        // Held, so that the drive can be hidden while the read is out. Its message is a refusal,
        // so it fails as soon as it is released.
        read.held = true;
        m_service.onPath(kCloud + "getAllCatelog", read);
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        m_service.clearRequests();
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        VNetwork::setCommandTimeout(1000);
        WarnAnswerer warnings;
        QSignalSpy failed(drive.catelogModel(), &VXCloudFileCatelogModel::loadFailed);
        drive.catelogModel()->renameDir(QStringLiteral("贰"), drive.catelogModel()->index(1, 0));
        VNetwork::setCommandTimeout(timeout);
        QVERIFY(m_service.waitForHeld(1));
        QTRY_VERIFY_WITH_TIMEOUT(holdsLast(m_service, "/getAllCatelog"), 20000);
        if (!duringPause)
            drive.hide();
        QVERIFY(m_service.release(QStringLiteral("getAllCatelog")));
        // The model reports the failed read even with the drive hidden. Waiting for that is what
        // makes the check of the idle timer below meaningful.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
        if (duringPause) {
            QVERIFY(pause->isActive());
            drive.hide();
        }
        QVERIFY(!pause->isActive());
        QVERIFY(m_service.roundTrip(cloud()));
        // One tree read is the one that follows the change. There is no list read because that
        // would need a tree read that worked.
        QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 1);
        QCOMPARE(m_service.requestCount(endsWith("/getAllFile")), 0);
        QCOMPARE(shownNames(drive.catelogModel()), QStringList({"一", "二", "三"}));
    }

    // A frozen service answers what waited in any order: the read after a
    // change given up may come before the change is made. Once answered, the
    // drive reads once more after the pause, and then stops.
    void aReadAgainAnsweredBeforeTheChangeReadsOnceMore()
    {
        VXCloudDataWidget drive;
        showLoaded(drive);
        drive.setReadAgainPause(600000);
        auto *pause = drive.findChild<QTimer *>("readAgainTimer");
        QVERIFY(pause);
        FakeMakerService::Reply change = FakeMakerService::json(envelope("yes"));
        change.held = true;
        m_service.onPath(kCloud + "editCatelog/", change);
        // the service's tree is renamed only once the change is let through
        QAtomicInt made = 0;
        // `made` stands for the state on the service's side: as long as it is 0 the tree is read
        // without the rename, however often it is asked for.
        m_service.onRequest([&made](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (!request.path.endsWith(QLatin1String("/getAllCatelog")))
                return false;
            reply = FakeMakerService::json(envelope("yes", made.loadAcquire() ? kFoldersRenamed : kFolders));
            return true;
        });
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        m_service.clearRequests();
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        VNetwork::setCommandTimeout(1000);
        WarnAnswerer warnings;
        drive.catelogModel()->renameDir(QStringLiteral("贰"), drive.catelogModel()->index(1, 0));
        VNetwork::setCommandTimeout(timeout);
        QVERIFY(m_service.waitForHeld(1));
        QTRY_COMPARE_WITH_TIMEOUT(warnings.messages.size(), 1, 20000);
        // the read after it is answered without the change, then the list
        QTRY_COMPARE(m_service.requestCount(endsWith("/getAllFile")), 1);
        // The read worked and still the timer runs, because the change given up may not have been
        // in that answer. This is different from the retry after a failed read.
        QTRY_VERIFY(pause->isActive());
        QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 1);
        QCOMPARE(shownNames(drive.catelogModel()), QStringList({"一", "二", "三"}));
        // the service makes the change it held (the program gave up its
        // answer long ago); the pause ends
        made.storeRelease(1);
        // The flag is set before this release and before the timer is restarted, so the coming
        // read is certain to find the renamed tree.
        m_service.releaseAll();
        pause->start(0);
        QTRY_COMPARE(shownNames(drive.catelogModel()), QStringList({"一", "贰", "三"}));
        QTRY_COMPARE(m_service.requestCount(endsWith("/getAllFile")), 2);
        // one more, no more
        QVERIFY(m_service.roundTrip(cloud()));
        // The second read ends the matter: the timer stays off, and the counts stay at two tree
        // reads and a single warning.
        QVERIFY(!pause->isActive());
        QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 2);
        QCOMPARE(warnings.messages.size(), 1);
    }

    // Opening the drive again while the service is away keeps what it
    // showed; the reads that get no answer are tried again after the pause,
    // so the drive fills once the service is back, without a click.
    void openingAgainKeepsTheDriveUntilTheServiceAnswers_data()
    {
        QTest::addColumn<bool>("stopped"); // the service gone, else silent
        QTest::newRow("silent") << false;
        QTest::newRow("stopped") << true;
    }

    void openingAgainKeepsTheDriveUntilTheServiceAnswers()
    {
        QFETCH(bool, stopped);
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope("yes", kTwoFiles)));
        VXCloudDataWidget drive;
        showLoaded(drive);
        // Long enough that the timer cannot fire during the test by itself; it is cut short by
        // hand once the service is back.
        drive.setReadAgainPause(600000);
        QTRY_COMPARE(drive.fileModel()->rowCount(), 2);
        auto *pause = drive.findChild<QTimer *>("readAgainTimer");
        QVERIFY(pause);
        drive.hide();
        const auto restoreUrl = qScopeGuard([this] { cloud()->setServerUrl(m_service.url(kCloud)); });
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        if (stopped) {
            cloud()->setServerUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FakeMakerService::closedPort()).arg(kCloud));
        } else {
            VNetwork::setCommandTimeout(1000);
            for (const char *route : {"getAllCatelog", "getAllFile"}) {
                // The held answers are empty lists and would clear the drive if they were applied,
                // so the old content seen later also shows that late answers had no effect.
                FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", "[]"));
                held.held = true;
                m_service.onPath(kCloud + route, held);
            }
        }
        QSignalSpy treeFailed(drive.catelogModel(), &VXCloudFileCatelogModel::loadFailed);
        QSignalSpy listFailed(drive.fileModel(), &VXCloudFileModel::loadFailed);
        drive.show();
        drive.reload();
        // what it showed stays meanwhile, with no words over it
        QCOMPARE(treePaths(drive.catelogModel()), QStringList({"一", "一/一一", "一/一一/深", "二", "三"}));
        QCOMPARE(drive.fileModel()->rowCount(), 2);
        // Tree and list fail separately, so both signals are awaited. Each must come exactly once;
        // a retry before the pause ended would raise the count.
        QTRY_VERIFY_WITH_TIMEOUT(treeFailed.count() == 1 && listFailed.count() == 1, 20000);
        QCOMPARE(treeFailed.first().first().toString(), stopped ? QStringLiteral("连接被拒绝") : QStringLiteral("请求超时"));
        QCOMPARE(drive.catelogModel()->rowCount(), 3);
        QCOMPARE(drive.fileModel()->rowCount(), 2);
        // The failure labels stay hidden because there is older content to show. They belong to a
        // drive that has nothing to put in their place.
        QVERIFY(drive.treeFailure()->isHidden());
        QVERIFY(drive.listFailure()->isHidden());
        QVERIFY(pause->isActive());
        // the service is back with its tree and files changed meanwhile
        VNetwork::setCommandTimeout(timeout);
        // The address is restored before the timer is restarted, since the retry goes wherever the
        // network object points at that moment.
        cloud()->setServerUrl(m_service.url(kCloud));
        m_service.releaseAll();
        m_service.onPath(kCloud + "getAllCatelog", FakeMakerService::json(envelope("yes", kFoldersRenamed)));
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope("yes", kPriceOnly)));
        pause->start(0);
        QTRY_COMPARE(shownNames(drive.catelogModel()), QStringList({"一", "贰", "三"}));
        // Both parts are read again by the one timer: the tree shows the new name and the list
        // just price.xlsx, which is what the service holds by now.
        QTRY_COMPARE(shownNames(drive.filterModel()), QStringList({"price.xlsx"}));
        QVERIFY(!pause->isActive());
    }

    // A tree that could not be read is said where the tree would be. One the
    // service did not answer is tried again after the pause; one it refused
    // waits. 全部文件 reads it again at once, in place of the retry; the
    // words go once a read works, also a retry that finds no folders.
    void aFailedTreeReadIsSaidInItsPlace_data()
    {
        // `later` also decides how the second read is started: with kFolders by a click on 全部文件,
        // with an empty list by ending the pause.
        QTest::addColumn<QString>("how"); // "refused", "silent" or "stopped"
        QTest::addColumn<QString>("said");
        QTest::addColumn<QByteArray>("later"); // the tree the service has then
        QTest::newRow("refused") << "refused" << QStringLiteral("读取目录失败：资料库维护中") << kFolders;
        QTest::newRow("silent") << "silent" << QStringLiteral("读取目录失败：请求超时") << kFolders;
        QTest::newRow("stopped") << "stopped" << QStringLiteral("读取目录失败：连接被拒绝") << kFolders;
        // no click: the retry after the pause reads it
        QTest::newRow("silent, then no folders") << "silent" << QStringLiteral("读取目录失败：请求超时")
                                                 << QByteArray("[]");
    }

    void aFailedTreeReadIsSaidInItsPlace()
    {
        QFETCH(QString, how);
        QFETCH(QString, said);
        QFETCH(QByteArray, later);
        const bool refused = how == QLatin1String("refused");
        const auto restoreUrl = qScopeGuard([this] { cloud()->setServerUrl(m_service.url(kCloud)); });
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        if (how == QLatin1String("stopped")) {
            cloud()->setServerUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(FakeMakerService::closedPort()).arg(kCloud));
        } else {
            // The refusal carries the full folder list and the tree must still stay empty, as the
            // message decides and not the data. The silent row's answer would be good but is held
            // past the limit.
            FakeMakerService::Reply reply = FakeMakerService::json(envelope(refused ? "资料库维护中" : "yes", kFolders));
            reply.held = !refused;
            m_service.onPath(kCloud + "getAllCatelog", reply);
            VNetwork::setCommandTimeout(refused ? timeout : 1000);
        }
        VXCloudDataWidget drive;
        // Set before the first read, because a failure starts the timer with the pause in force at
        // that time.
        drive.setReadAgainPause(600000);
        drive.resize(900, 700);
        drive.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drive));
        auto *pause = drive.findChild<QTimer *>("readAgainTimer");
        QVERIFY(pause);
        drive.reload();
        QLabel *words = drive.treeFailure();
        QVERIFY(words);
        QTRY_VERIFY_WITH_TIMEOUT(words->isVisible(), 20000);
        QCOMPARE(words->text(), said);
        QCOMPARE(words->textFormat(), Qt::PlainText);
        auto *view = drive.findChild<VXDirectoryView *>("directoryView");
        // Here the label's geometry is compared with the viewport's own rectangle, so its place is
        // taken relative to the viewport, in which it has to fit completely.
        QVERIFY(view->viewport()->rect().contains(words->geometry()));
        // A refusal is an answer and is not repeated by itself. A time-out or a refused connection
        // is no answer, so the timer runs.
        QCOMPARE(pause->isActive(), !refused);

        VNetwork::setCommandTimeout(timeout);
        cloud()->setServerUrl(m_service.url(kCloud));
        m_service.releaseAll();
        m_service.onPath(kCloud + "getAllCatelog", FakeMakerService::json(envelope("yes", later)));
        m_service.clearRequests();
        // The spy waits for the read itself to finish. In the row without folders the tree has no
        // rows before or after, so the row count could not show that anything was read.
        QSignalSpy read(drive.catelogModel(), &VXCloudFileCatelogModel::loaded);
        if (later == kFolders)
            QTest::mouseClick(drive.findChild<QPushButton *>("btn_showAll"), Qt::LeftButton);
        else
            pause->start(0);
        QVERIFY(read.wait(20000));
        QCOMPARE(drive.catelogModel()->rowCount(), later == kFolders ? 3 : 0);
        QVERIFY(words->isHidden());
        QVERIFY(!pause->isActive());
        QVERIFY(m_service.roundTrip(cloud()));
        // The click took the place of the waiting retry: the timer is off and one request went
        // out, not one for each.
        QCOMPARE(m_service.requestCount(endsWith("/getAllCatelog")), 1);
    }

    // The files shown are the highlighted folder's, however the folder got
    // the highlight: a right-click for its menu, a press that starts a drag.
    void theListFollowsTheHighlightedFolder_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right-click") << int(Qt::RightButton);
        QTest::newRow("press to drag") << int(Qt::LeftButton);
    }

    void theListFollowsTheHighlightedFolder()
    {
        QFETCH(int, button);
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope("yes", kTwoFiles)));
        VXCloudDataWidget drive;
        showLoaded(drive);
        QTRY_COMPARE(drive.fileModel()->rowCount(), 2);
        auto *view = drive.findChild<VXDirectoryView *>("directoryView");
        const QModelIndex second = drive.catelogModel()->index(1, 0);
        const QModelIndex third = drive.catelogModel()->index(2, 0);
        // Starting from 三 makes the change visible: if the list did not follow the next press, it
        // would go on showing price.xlsx.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(third).center());
        QCOMPARE(shownNames(drive.filterModel()), QStringList({"price.xlsx"}));
        // The press alone is sent and the list is checked before the release. A drag has no
        // release until it is dropped, so following on the click would be too late.
        QTest::mousePress(view->viewport(), Qt::MouseButton(button), {}, view->visualRect(second).center());
        QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList{second});
        QCOMPARE(shownNames(drive.filterModel()), QStringList({"plan.docx"}));
        QCOMPARE(drive.currentDirId(), QStringLiteral("2"));
        QTest::mouseRelease(view->viewport(), Qt::MouseButton(button), {}, view->visualRect(second).center());
        // The release makes a full click of the press; the list must not change a second time or
        // go back to the folder before.
        QCOMPARE(shownNames(drive.filterModel()), QStringList({"plan.docx"}));
    }

    // A read of the folders or the files the service never answers ends
    // after the command time-out, said as timed out.
    void aSilentServiceTimesOutAListRead_data()
    {
        QTest::addColumn<bool>("folders"); // the folder tree, else the file list
        QTest::newRow("folders") << true;
        QTest::newRow("files") << false;
    }

    void aSilentServiceTimesOutAListRead()
    {
        QFETCH(bool, folders);
        // Only the read under test is held; the other keeps the reply from init() and is answered
        // normally.
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", folders ? kFolders : "[]"));
        held.held = true;
        m_service.onPath(kCloud + (folders ? "getAllCatelog" : "getAllFile"), held);
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        const int timeout = VNetwork::commandTimeout();
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        VNetwork::setCommandTimeout(1000);
        VXCloudDataWidget drive;
        QSignalSpy treeFailed(drive.catelogModel(), &VXCloudFileCatelogModel::loadFailed);
        drive.reload();
        QVERIFY(m_service.waitForHeld(1));
        if (folders) {
            QTRY_COMPARE_WITH_TIMEOUT(treeFailed.count(), 1, 20000);
            QCOMPARE(treeFailed.first().first().toString(), QStringLiteral("请求超时"));
        } else {
            // This drive is never shown, and isVisible() is false for children of such a window.
            // isHidden() tells whether the label itself was told to hide, which is the question
            // here.
            QTRY_VERIFY_WITH_TIMEOUT(!drive.listFailure()->isHidden(), 20000);
            QCOMPARE(drive.listFailure()->text(), QStringLiteral("读取文件列表失败：请求超时"));
        }
    }

    // Offline the drive shows what it read and changes nothing: its menus
    // say why their changes are off, 上传 says so, and a change asked all
    // the same sends nothing.
    void offlineTheDriveChangesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("folder menu") << "folder";
        QTest::newRow("menu on empty space") << "empty";
        QTest::newRow("file menu") << "file";
        QTest::newRow("upload") << "upload";
    }

    void offlineTheDriveChangesNothing()
    {
        QFETCH(QString, where);
        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", "[{\"id\":7,\"cid\":\"2\",\"name\":\"plan.docx\","
                                                                "\"file_url\":\"files/plan.docx\"}]")));
        // The routes for changes would all answer "yes", so a change that slipped through would
        // succeed and alter the tree or the list instead of just failing unnoticed.
        for (const char *change : {"addCatelog/", "vulexDeleteCatelog/", "editCatelog/", "moveCatelog", "deleteFile/",
                                   "moveFileToCatelog/", "uploadFile"})
            m_service.onPath(kCloud + change, FakeMakerService::json(envelope("yes")));
        VSetting().setValue(QStringLiteral("no_network"), true);
        const auto online = qScopeGuard([] { VSetting().setValue(QStringLiteral("no_network"), false); });
        VXCloudDataWidget drive;
        showLoaded(drive);
        // what was read is shown
        QTRY_COMPARE(drive.fileModel()->rowCount(), 1);
        auto *tree = drive.findChild<VXDirectoryView *>("directoryView");
        auto *list = drive.findChild<VXCloudFileView *>("listView");
        const QModelIndex second = drive.catelogModel()->index(1, 0);
        // The folder is made current so that the entries that need one are off because of the
        // offline mode, and not for lack of a folder.
        tree->setCurrentIndex(second);
        const QString words = QStringLiteral("离线模式下无法修改，请连接服务器后再试");
        // a chooser, a name box or a question would be recorded as unexpected
        VomixTest::NoticeRecorder notices;
        QStringList &shown = notices.shown;

        if (where == QLatin1String("upload")) {
            QTest::mouseClick(drive.findChild<QPushButton *>("btn_upload"), Qt::LeftButton);
            // said, and no chooser opened
            QTRY_COMPARE(shown, QStringList{words});
        } else {
            // every entry that would change something is off; one says why
            QStringList on;
            QStringList off;
            QStringList moveTo;
            // Notes the entries of the open menu and closes it without choosing. A submenu's
            // entries go to `moveTo`, marked "(on)" if they can be chosen, and the submenu's own
            // title is left out of both lists.
            PopupAnswerer menus([&](QMenu *menu) {
                for (QAction *action : menu->actions()) {
                    if (QMenu *sub = action->menu()) {
                        for (QAction *inner : sub->actions())
                            moveTo << inner->text() + (inner->isEnabled() ? " (on)" : QString());
                        continue;
                    }
                    (action->isEnabled() ? on : off) << action->text();
                }
                menu->close();
            });
            // The event goes to the viewport of the list or the tree, and the point below is
            // worked out in the coordinates of that same viewport.
            QWidget *view = where == QLatin1String("file") ? list->viewport() : tree->viewport();
            QPoint at;
            if (where == QLatin1String("folder"))
                at = tree->visualRect(second).center();
            else if (where == QLatin1String("empty"))
                at = QPoint(tree->viewport()->width() / 2, tree->viewport()->height() - 5);
            else
                at = list->visualRect(drive.filterModel()->index(0, 0)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
            QApplication::sendEvent(view, &event);
            QTRY_COMPARE(menus.menusSeen(), 1);
            QCOMPARE(on, QStringList());
            QVERIFY2(off.contains(words), qPrintable(off.join(',')));
            if (where == QLatin1String("folder")) {
                // The reason stands first, as a disabled entry, followed by the folder menu's four
                // changes. The move submenu holds nothing but the same words.
                QCOMPARE(off, QStringList({words, "新建目录", "新建子目录", "删除目录", "重命名"}));
                // no folder is offered to move to
                QCOMPARE(moveTo, QStringList{words});
            } else if (where == QLatin1String("empty")) {
                QCOMPARE(off, QStringList({words, "新建目录"}));
            } else {
                QCOMPARE(off, QStringList({words, "删除"}));
            }

            // a change asked all the same (a menu opened before) is refused, said once each
            QMenu moveMenu;
            // Hand-made actions stand for entries of a menu opened before going offline. The
            // folder travels as the action's data, in a persistent index that follows its row if
            // the model changes.
            QAction move(QStringLiteral("三"));
            move.setData(QVariant::fromValue(QPersistentModelIndex(drive.catelogModel()->index(2, 0))));
            QAction onFolder(QStringLiteral("二"));
            onFolder.setData(QVariant::fromValue(QPersistentModelIndex(second)));
            QList<QMetaObject::Connection> links;
            if (where == QLatin1String("file")) {
                // Both slots act on the chosen files, so one is selected first; with nothing
                // chosen the refusal could not be told from having nothing to do.
                list->selectionModel()->select(drive.filterModel()->index(0, 0), QItemSelectionModel::Select);
                links << connect(&onFolder, &QAction::triggered, list, &VXCloudFileView::deleteFile)
                      << connect(&move, &QAction::triggered, list, &VXCloudFileView::changeDirectory);
                onFolder.trigger();
                move.trigger();
                QTRY_COMPARE(shown, QStringList({words, words}));
            } else {
                // One trigger of `onFolder` runs the four slots connected to it and `move` runs
                // the fifth, so five notices are expected.
                links << connect(&onFolder, &QAction::triggered, tree, &VXDirectoryView::addDirectory)
                      << connect(&onFolder, &QAction::triggered, tree, &VXDirectoryView::addSubDirectory)
                      << connect(&onFolder, &QAction::triggered, tree, &VXDirectoryView::deleteDirectory)
                      << connect(&onFolder, &QAction::triggered, tree, &VXDirectoryView::renameDirectory)
                      << connect(&move, &QAction::triggered, tree, &VXDirectoryView::moveDirectory);
                onFolder.trigger();
                move.trigger();
                // no name asked, no delete question
                QTRY_COMPARE(shown, QStringList({words, words, words, words, words}));
            }
        }
        // a marker after it all: only the reads went out
        QVERIFY(m_service.roundTrip(cloud()));
        // This covers the upload row as well: whatever was tried, the log holds just the reads
        // from opening the drive.
        for (const FakeMakerService::Request &request : m_service.requests())
            QVERIFY2(request.path.endsWith("/getAllCatelog") || request.path.endsWith("/getAllFile"),
                     qPrintable(request.path));
        QCOMPARE(shownNames(drive.catelogModel()), QStringList({"一", "二", "三"}));
        QCOMPARE(drive.fileModel()->rowCount(), 1);
        // The file still belongs to folder 2, so the move to 三 was not carried out in the model
        // either.
        QCOMPARE(drive.fileModel()->index(0, 0).data(VXCloudFileItem::DirIdRole).toString(), QStringLiteral("2"));
    }

    void aDoubleClickFetchesAFileNotYetHere()
    {
        // A full address at the fake service, so the download comes to a route this test can hold.
        // The name is used in no other test here, so no earlier test has left a copy of it.
        const QString url = m_service.url("/files/dbl-click.docx");
        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", "[{\"id\":1,\"cid\":\"2\",\"name\":\"dbl-click.docx\",\"file_url\":\""
                                                                        + url.toUtf8() + "\"}]")));
        FakeMakerService::Reply file = FakeMakerService::text("docx bytes");
        file.held = true;
        m_service.onPath("/files/", file);
        VXCloudDataWidget drive;
        showLoaded(drive);
        QTRY_COMPARE(drive.fileModel()->rowCount(), 1);
        auto *list = drive.findChild<VXCloudFileView *>("listView");
        const QModelIndex tile = drive.filterModel()->index(0, 0);
        // The state runs 2, 1, 0 in this test: not here, on its way, here.
        QCOMPARE(tile.data(VXCloudFileItem::LocalStateRole).toInt(), 2);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(tile).center());
        // Checked without waiting: the state changes during the double click itself, before the
        // service has answered, and that is what stops the second one.
        QCOMPARE(tile.data(VXCloudFileItem::LocalStateRole).toInt(), 1);
        QVERIFY(m_service.waitForHeld(1));
        // a second double click while it comes sends nothing more
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(tile).center());
        QCOMPARE(tile.data(VXCloudFileItem::LocalStateRole).toInt(), 1);
        // releaseAll() returns how many replies it let go. Exactly one shows that two double
        // clicks made a single download.
        QCOMPARE(m_service.releaseAll(), 1);
        QTRY_COMPARE(tile.data(VXCloudFileItem::LocalStateRole).toInt(), 0);
        // m_opened collects over the whole run, so the check is for one more entry than before and
        // not for a fixed number.
        const int opened = m_opened.size();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(tile).center());
        QCOMPARE(m_opened.size(), opened + 1);
        // The file opened is the local copy, whose path follows from the address alone, and not
        // the address at the service.
        QCOMPARE(m_opened.last().toLocalFile(), VXCloudFileModel::localCopyPath(url));
    }

    void theAlbumPageTakesTheDrivesSize()
    {
        QWidget home;
        // The home widget owns the drive, so the drive is created with new and not deleted here.
        auto *drive = new VXCloudDataWidget(&home);
        int made = 0;
        int refreshed = 0;
        // The first function makes the page, the second is called when it is to be shown. Counting
        // them apart shows that the page is made once and refreshed at each opening.
        drive->setAlbumPageFactory(
                [&made](QWidget *parent) {
                    ++made;
                    auto *page = new QWidget(parent);
                    page->setObjectName("albumPage");
                    return page;
                },
                [&refreshed](QWidget *) { ++refreshed; });
        // Drive and home have different sizes, so the page's 640 x 480 can come only from the
        // drive, although the page is a child of the home widget beside it.
        drive->resize(640, 480);
        home.resize(800, 600);
        home.show();
        QTest::mouseClick(drive->findChild<QPushButton *>("btn_showAlbum"), Qt::LeftButton);
        QWidget *page = drive->albumPage();
        QVERIFY(page);
        QCOMPARE(page->parentWidget(), &home);
        QCOMPARE(page->size(), QSize(640, 480));
        QVERIFY(page->isVisible());
        // Reloading the drive puts the album page away, and the next click brings the same page
        // back: one made, two refreshes.
        drive->reload();
        QVERIFY(!page->isVisible());
        QTest::mouseClick(drive->findChild<QPushButton *>("btn_showAlbum"), Qt::LeftButton);
        QCOMPARE(made, 1);
        QCOMPARE(refreshed, 2);
        QVERIFY(page->isVisible());
    }

    void tilePainting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("selected");
        QTest::newRow("cached picture") << "p.png" << true << false;
        QTest::newRow("picture without thumbnail") << "q.png" << false << false;
        QTest::newRow("selected document") << "d.doc" << false << true;
    }

    void tilePainting()
    {
        QFETCH(QString, name);
        QFETCH(bool, cached);
        QFETCH(bool, selected);
        QListView view;
        VXCloudFileViewDelegate delegate(&view);
        // A plain item model is enough, as the delegate reads what it paints through the index's
        // roles; the cloud model and its network are not needed.
        QStandardItemModel model;
        auto *item = new QStandardItem(name);
        if (cached) {
            const QString path = write("thumb.png", VomixTest::encodedPicture(10, 10, QColor(0, 200, 0)));
            // The delegate looks for the path of the thumbnail under this role. Without it a
            // picture gets the placeholder.
            item->setData(path, Qt::UserRole + 5);
        }
        model.appendRow(item);
        QCOMPARE(delegate.sizeHint(QStyleOptionViewItem(), model.index(0, 0)), QSize(368, 358));
        QImage image(368, 358, QImage::Format_ARGB32);
        // A known background that differs from the thumbnail's green, so the checks for "not
        // green" hold wherever the thumbnail was not painted.
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 368, 358);
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        // The left edge of the 332 wide picture box, centred in the tile: 36 / 2 = 18.
        const int left = (367 - 332 + 1) / 2;
        if (cached) {
            // the square 10 x 10 thumbnail is a 249 x 249 square in the
            // middle of the 332 x 249 box, not stretched over it
            const int square = left + (332 - 249) / 2;
            // `square` is 18 + 83 / 2 = 59 in whole numbers, so the first two points are (60, 23)
            // and (306, 269), just inside opposite corners. The points (19, 23) and (348, 269) lie
            // in the box but beside the square, and (16, 100) lies outside the box.
            QCOMPARE(image.pixelColor(square + 1, 23), QColor(0, 200, 0));
            QCOMPARE(image.pixelColor(square + 247, 22 + 247), QColor(0, 200, 0));
            QVERIFY(image.pixelColor(left + 1, 23) != QColor(0, 200, 0));
            QVERIFY(image.pixelColor(left + 330, 22 + 247) != QColor(0, 200, 0));
            QVERIFY(image.pixelColor(left - 2, 100) != QColor(0, 200, 0));
        } else if (!selected) {
            const QImage placeholder(":/images/cloud_file_image.jpg");
            QVERIFY(!placeholder.isNull());
            // The placeholder is drawn unscaled from (18, 22), so its pixel (5, 5) is found at
            // (23, 27) in the tile.
            QCOMPARE(image.pixelColor(left + 5, 27), placeholder.pixelColor(5, 5));
        }
        const QImage mark = QImage(":/images/album/delSel.png").convertToFormat(QImage::Format_ARGB32);
        // The mark is painted in the middle of the tile at (152, 146): 184 - 32, and 179 - 32.5 =
        // 146.5 cut to a whole number. Its pixel (32, 32) is therefore at (184, 178).
        const QPoint markAt(int(0 + 368 * 0.5 - 32), int(358 * 0.5 - 32.5));
        const QColor centre = mark.pixelColor(32, 32);
        // Only an opaque pixel keeps its exact colour when painted over something; a
        // half-transparent one would mix with the tile and the comparison below would mean
        // nothing.
        QVERIFY(centre.alpha() == 255);
        // Compares a truth value with `selected`, so the rows without a selection also prove that
        // the mark is absent.
        QCOMPARE(image.pixelColor(markAt + QPoint(32, 32)) == centre, selected);
    }

private:
    // Waits for the tree alone, so a test that needs files waits for their rows itself. It expects
    // the three top folders of the default reply. A failed check returns from this helper and not
    // from the test that called it.
    void loaded(VXCloudDataWidget &drive)
    {
        drive.reload();
        QTRY_COMPARE(drive.catelogModel()->rowCount(), 3);
    }

    // The drive on screen as the user opens it, its tree read.
    void showLoaded(VXCloudDataWidget &drive)
    {
        loaded(drive);
        drive.resize(900, 700);
        drive.show();
        // The clicks are aimed at places taken from visualRect(), which needs a window that is
        // really laid out; the wait makes sure of that.
        QVERIFY(QTest::qWaitForWindowExposed(&drive));
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        // A second write under the same name replaces the first file, so tests that share names
        // must not count on what another wrote.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // QVERIFY cannot be used in a function that returns a value, because it ends with a bare
        // return. A file that cannot be written stops the whole run instead.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Holds the files that write() makes and is removed with them when the test object goes.
    QTemporaryDir m_dir;
    // One service for the whole run. Its address stays the same, so restoring it after a test
    // means asking this object for its url again.
    FakeMakerService m_service;
    FakeObjectStore m_store;
    QList<QUrl> m_opened;
    // Raised before each use, and well above the folder and file ids written into the replies
    // here, so an uploaded file cannot be mistaken for one of them.
    int m_nextId = 500;
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included after the class, as the last line does.
VOMIX_TEST_MAIN(TestVXCloudDataWidget)
#include "tst_vxclouddatawidget.moc"
