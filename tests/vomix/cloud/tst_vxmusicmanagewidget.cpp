/*
 * Runs the music library window against a fake web service and a fake object store, and checks
 * both what the list shows and which requests were sent. A window asks for its list as soon as it
 * is constructed, so most tests first wait for that load and then count further requests from
 * there. Adding goes from the file chooser to one add_music request, then to the uploads and the
 * reloads. Service, store and temporary folder live as long as the test object: init() resets the
 * service before each test, but the store keeps its uploads, so tests compare it with a count
 * taken earlier. Where nothing may happen, a round trip or a released reply comes before the
 * count.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxmusiclistview.h"
#include "vxmusicmanagewidget.h"
#include "vxmusicviewdelegate.h"
#include "vxuploadmanager.h"

#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// The active id "10" begins with the other id, "1", and stands before it, so code that matched ids
// by prefix or substring would hit the wrong row.
const QByteArray kPieces = "[{\"id\":\"10\",\"name\":\"晨曲\",\"use\":true,\"file_url\":\"http://h/a.mp3\"},"
                           "{\"id\":\"1\",\"name\":\"夜曲\",\"use\":false,\"file_url\":\"http://h/b.mp3\"}]";

} // namespace

// The background-music library: list, add with uploads, delete and the
// active piece.
class TestVXMusicManageWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any window exists. The settings and singletons changed here are shared by
    // the whole process, so every window built later talks to the fakes. The user name turns up
    // again in the upload paths, as tester/music/.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("mu1"));
        VSetting().setValue(QStringLiteral("oss_picture_host"), m_store.baseUrl());
        VNetwork::getInstance(QStringLiteral("music"))->setServerUrl(m_service.url(QStringLiteral("/music/index.php?")));
        AccountStatus::instance()->setUserName(QStringLiteral("tester"));
        VXUploadManager::instance()->setShowDialog(false);
    }

    // Runs before each test. Clearing the requests lets every count start at zero, and a test that
    // needs another answer sets it for that command afterwards, usually before it builds its
    // window.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.onCommand(QStringLiteral("load_music"), FakeMakerService::json(kPieces));
        m_service.onCommand(QStringLiteral("add_music"), FakeMakerService::yes());
        m_service.onCommand(QStringLiteral("delete_music"), FakeMakerService::yes());
        m_service.onCommand(QStringLiteral("activate_music"), FakeMakerService::yes());
    }

    void loadsOnConstruction()
    {
        VXMusicManageWidget window;
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        // The window is never shown here, so isVisible() would be false for any child; isHidden()
        // is true only if the bar itself was hidden.
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("titleBar"))->isHidden());
        QStandardItemModel *model = window.listView()->musicModel();
        // The reply arrives through the event loop, so the rows have to be waited for; the checks
        // that follow rely on both being there.
        QTRY_COMPARE(model->rowCount(), 2);
        QCOMPARE(model->item(0)->data(VXMusicListView::IdRole).toString(), QStringLiteral("10"));
        QCOMPARE(model->item(0)->data(VXMusicListView::NameRole).toString(), QStringLiteral("晨曲"));
        QCOMPARE(model->item(0)->data(VXMusicListView::ActiveRole).toBool(), true);
        QCOMPARE(model->item(1)->data(VXMusicListView::ActiveRole).toBool(), false);
        QCOMPARE(model->item(1)->data(VXMusicListView::UrlRole).toString(), QStringLiteral("http://h/b.mp3"));
        QCOMPARE(m_service.lastRequest().command(), QStringLiteral("load_music"));
    }

    void notAListEmptiesTheList()
    {
        VXMusicManageWidget window;
        // Waiting for two rows first makes the later zero meaningful, as a model that hadn't
        // loaded yet would be empty as well.
        QTRY_COMPARE(window.listView()->musicModel()->rowCount(), 2);
        m_service.onCommand(QStringLiteral("load_music"), FakeMakerService::text("<html>502</html>"));
        window.LoadAllMusicRemote();
        QTRY_COMPARE(window.listView()->musicModel()->rowCount(), 0);
    }

    void threeFilesRegisterUploadAndReload()
    {
        QStringList names{ "春.mp3", "夏.mp3", "秋天.mp3" };
        // Gives the files different sizes and contents: 1000 bytes of a, 1300 of b and 1600 of c.
        for (int i = 0; i < names.size(); ++i)
            write(names.at(i), QByteArray(1000 + i * 300, char('a' + i)));
        VXMusicManageWidget window;
        // The load made by the constructor has to be counted before the files are added, so that
        // the total further down can be split into one first load and the reloads.
        QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_music")), 1);
        // Uploads of earlier tests remain in the store, so only those beyond this count belong to
        // this test.
        const int storedBefore = m_store.completedUploads().size();
        DialogAnswerer files;
        // The answer is queued before the click that opens the chooser, and it also checks that
        // the dialog is a file chooser with the expected title.
        files.answerNext([&](QWidget *w) {
            auto *chooser = qobject_cast<QFileDialog *>(w);
            QVERIFY(chooser);
            QCOMPARE(chooser->windowTitle(), QStringLiteral("select music"));
            DialogAnswerer::chooseFiles(chooser, m_dir.path(),
                                        { QStringLiteral("春.mp3"), QStringLiteral("夏.mp3"), QStringLiteral("秋天.mp3") });
        });
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("button_add_music")), Qt::LeftButton);
        // One load from the constructor and three more, one for each file, although add_music is
        // sent only once for all of them.
        QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_music")), 4);
        QCOMPARE(m_service.requestCount(QStringLiteral("add_music")), 1);

        const FakeMakerService::Request add = m_service.lastRequest(QStringLiteral("add_music"));
        QCOMPARE(add.method, QByteArray("POST"));
        // The form field data holds a JSON array with one object for each file, carrying its name
        // and the address it will have.
        const QJsonArray entries = QJsonDocument::fromJson(add.formValue(QStringLiteral("data")).toUtf8()).array();
        QCOMPARE(entries.size(), 3);
        QStringList sentNames;
        QStringList urls;
        for (const QJsonValue &entry : entries) {
            sentNames << entry.toObject().value("name").toString();
            urls << entry.toObject().value("file_url").toString();
            QVERIFY2(urls.last().contains(QLatin1String("tester/music/")), qPrintable(urls.last()));
        }
        // Both lists are sorted because the order of the entries isn't part of what is checked.
        // The names are sent without their .mp3 ending.
        sentNames.sort();
        QStringList expected{ "春", "夏", "秋天" };
        expected.sort();
        QCOMPARE(sentNames, expected);

        QTRY_COMPARE(m_store.completedUploads().size(), storedBefore + 3);
        QStringList keys;
        for (const FakeObjectStore::CompletedUpload &upload : m_store.completedUploads().mid(storedBefore))
            keys << upload.key;
        // The addresses told to the service must be exactly the keys the files are stored under,
        // or the library would list pieces that can't be found.
        for (const QString &url : urls)
            QVERIFY2(keys.contains(url), qPrintable(url));
    }

    void noFileOrRefusedAddUploadsNothing_data()
    {
        QTest::addColumn<bool>("choose");
        // Serves both as the expected number of add_music requests and, when not zero, as the sign
        // that a held reply has to be released.
        QTest::addColumn<int>("adds");
        QTest::newRow("no file chosen") << false << 0;
        QTest::newRow("add refused") << true << 1;
    }

    void noFileOrRefusedAddUploadsNothing()
    {
        QFETCH(bool, choose);
        QFETCH(int, adds);
        write(QStringLiteral("冬.mp3"), QByteArray(500, 'w'));
        FakeMakerService::Reply refused = FakeMakerService::text("no");
        // A held reply stays at the service until the test releases it, which lets the test decide
        // when the refusal reaches the window.
        refused.held = true;
        m_service.onCommand(QStringLiteral("add_music"), refused);
        VXMusicManageWidget window;
        QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_music")), 1);
        const int storedBefore = m_store.completedUploads().size();
        DialogAnswerer files;
        if (choose)
            files.chooseFileNext(m_dir.filePath(QStringLiteral("冬.mp3")));
        else
            files.rejectNext();
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("button_add_music")), Qt::LeftButton);
        QTRY_COMPARE(files.pending(), 0);
        if (adds) {
            QVERIFY(m_service.waitForHeld(1));
            // The refusal must have been handled before the counts are read; checked earlier, zero
            // uploads would be true whatever the window does next.
            QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("add_music"), VNetwork::getInstance("music")));
        }
        QCOMPARE(m_service.requestCount(QStringLiteral("add_music")), adds);
        QCOMPARE(m_service.requestCount(QStringLiteral("load_music")), 1);
        QCOMPARE(m_store.completedUploads().size(), storedBefore);
    }

    void deletingTheActivePieceIsRefused()
    {
        VXMusicManageWidget window;
        window.show();
        QTRY_COMPARE(window.listView()->musicModel()->rowCount(), 2);
        // Row 0 is the piece with id "10", the one marked as in use.
        clickRow(window, 0, false);
        DialogAnswerer box;
        box.acceptNext();
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("button_delete")), Qt::LeftButton);
        QTRY_COMPARE(box.pending(), 0);
        QCOMPARE(box.lastSeen().title, QStringLiteral("提示"));
        QVERIFY(box.lastSeen().texts.contains(QStringLiteral("当前背景歌曲不可删除")));
        // A delete sent by mistake would still be on its way right after the click; a full
        // exchange on the same connection object gives it time to be counted.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("music"))));
        QCOMPARE(m_service.requestCount(QStringLiteral("delete_music")), 0);
    }

    void deleteSendsTheCurrentPieceOnce()
    {
        FakeMakerService::Reply held = FakeMakerService::yes();
        // Keeps the first delete unanswered, so that the clicks below surely fall into the time
        // while it is running.
        held.held = true;
        m_service.onCommand(QStringLiteral("delete_music"), held);
        VXMusicManageWidget window;
        window.show();
        QTRY_COMPARE(window.listView()->musicModel()->rowCount(), 2);
        clickRow(window, 1, false);
        auto *del = window.findChild<QPushButton *>(QStringLiteral("button_delete"));
        QTest::mouseClick(del, Qt::LeftButton);
        QVERIFY(m_service.waitForHeld(1));
        // a row click and a second press while the delete is on its way
        clickRow(window, 1, false);
        // This press must not send a second request, even though the row was clicked again just
        // before it.
        QTest::mouseClick(del, Qt::LeftButton);
        QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("delete_music"), VNetwork::getInstance("music")));
        QCOMPARE(m_service.requestCount(QStringLiteral("delete_music")), 1);
        QCOMPARE(m_service.lastRequest(QStringLiteral("delete_music")).queryValue(QStringLiteral("id")), QStringLiteral("1"));
        // The constructor's load plus one after the successful delete. Once the list is reloaded
        // the button is disabled, so a row has to be chosen anew before another delete.
        QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_music")), 2);
        QVERIFY(!del->isEnabled());
    }

    void deleteWithoutCurrentRowSendsNothing()
    {
        VXMusicManageWidget window;
        window.show();
        QTRY_COMPARE(window.listView()->musicModel()->rowCount(), 2);
        // Takes away the current row after loading, so the press on the button has no piece to
        // refer to.
        window.listView()->setCurrentIndex(QModelIndex());
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("button_delete")), Qt::LeftButton);
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("music"))));
        QCOMPARE(m_service.requestCount(QStringLiteral("delete_music")), 0);
    }

    void activatingMarksExactlyThatId()
    {
        VXMusicManageWidget window;
        window.show();
        QStandardItemModel *model = window.listView()->musicModel();
        QTRY_COMPARE(model->rowCount(), 2);
        // "10" comes first and is active; "1" is activated
        clickRow(window, 1, true);
        QTRY_COMPARE(model->item(1)->data(VXMusicListView::ActiveRole).toBool(), true);
        QCOMPARE(model->item(0)->data(VXMusicListView::ActiveRole).toBool(), false);
        QCOMPARE(m_service.lastRequest(QStringLiteral("activate_music")).queryValue(QStringLiteral("id")), QStringLiteral("1"));
        // The count is still the constructor's single load: the mark moved within the existing
        // model, without fetching the list again.
        QCOMPARE(m_service.requestCount(QStringLiteral("load_music")), 1);
    }

    void refusedActivationChangesNothing()
    {
        m_service.onCommand(QStringLiteral("activate_music"), FakeMakerService::text("no"));
        VXMusicManageWidget window;
        window.show();
        QStandardItemModel *model = window.listView()->musicModel();
        QTRY_COMPARE(model->rowCount(), 2);
        clickRow(window, 1, true);
        QTRY_COMPARE(m_service.requestCount(QStringLiteral("activate_music")), 1);
        // Seeing the request arrive doesn't mean its answer was handled. Without this exchange the
        // unchanged marks below could be read before the refusal had any effect.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("music"))));
        QCOMPARE(model->item(0)->data(VXMusicListView::ActiveRole).toBool(), true);
        QCOMPARE(model->item(1)->data(VXMusicListView::ActiveRole).toBool(), false);
    }

    void clickOutsideTheMarkOnlySelects()
    {
        VXMusicManageWidget window;
        window.show();
        QStandardItemModel *model = window.listView()->musicModel();
        QTRY_COMPARE(model->rowCount(), 2);
        // Starts from a disabled button, so that finding it enabled afterwards is the work of the
        // row click.
        window.SetDeleteEnable(false);
        clickRow(window, 1, false);
        QCOMPARE(model->item(1)->data(VXMusicListView::ClickedRole).toBool(), true);
        QCOMPARE(model->item(0)->data(VXMusicListView::ClickedRole).toBool(), false);
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("button_delete"))->isEnabled());
        // Choosing the other row has to take ClickedRole away from the first, so that no two rows
        // look chosen at once.
        clickRow(window, 0, false);
        QCOMPARE(model->item(1)->data(VXMusicListView::ClickedRole).toBool(), false);
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("music"))));
        QCOMPARE(m_service.requestCount(QStringLiteral("activate_music")), 0);
    }

private:
    // The file is closed, and its data written out, when it goes out of scope, so it is complete
    // before a chooser picks it.
    void write(const QString &name, const QByteArray &data)
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Needs a shown window and a loaded list, since the click point comes from the row's laid-out
    // rectangle. With onMark it hits the centre of the square the delegate reports for the state
    // mark, which activates the piece; otherwise it hits the middle of the row, which only selects
    // it.
    static void clickRow(VXMusicManageWidget &window, int row, bool onMark)
    {
        VXMusicListView *view = window.listView();
        const QRect rect = view->visualRect(view->musicModel()->index(row, 0));
        const QPoint point = onMark ? VXMusicViewDelegate::stateSquare(rect).center() : rect.center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    }

    // Holds the files that the tests offer for upload and is removed from disk together with the
    // test object.
    QTemporaryDir m_dir;
    FakeMakerService m_service;
    FakeObjectStore m_store;
};

VOMIX_TEST_MAIN(TestVXMusicManageWidget)
#include "tst_vxmusicmanagewidget.moc"
