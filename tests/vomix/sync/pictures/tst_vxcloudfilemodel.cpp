/*
 * Drives VXCloudFileModel against a fake drive service and checks the rows, the requests and the
 * signals that result. Rows come either from a getAllFile answer or straight from
 * appendFileItem(), and a delete, move or upload changes them after the service has answered
 * "yes". Many tests hold an answer back, change the model or the scripted reply meanwhile, and
 * then release it, which shows how late answers are treated. The service and the "cloud" endpoint
 * are shared by the tests, so requests for thumbnails may mix with those under test and are
 * filtered out by route.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "filehelpers.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxcloudfilefiltermodel.h"
#include "vxcloudfileitem.h"
#include "vxcloudfilemodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Serves as the server address and as the prefix of the scripted routes. The route names are
// appended directly, so the slash at the end is needed.
const QString kCloud = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/");

// The "status" inside the body is fixed at 200; tests that need an HTTP error pass it to json()
// separately. Both arguments are pasted in unescaped, so msg must be plain text and data valid
// JSON.
QByteArray envelope(const QByteArray &msg, const QByteArray &data = "[]")
{
    return "{\"status\":\"200\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// Built through QJsonDocument, so names with special characters are escaped. The id goes out as a
// number and the folder id as text.
QByteArray fileRecord(int id, const QString &cid, const QString &name, const QString &url)
{
    return QJsonDocument(QJsonObject{{"id", id}, {"cid", cid}, {"name", name}, {"file_url", url},
                                     {"create_time", "2026-12-01 10:00:00"}})
            .toJson(QJsonDocument::Compact);
}

// The model's requests go through this named endpoint, so the waiting helpers need the same one.
VNetwork *cloud()
{
    return VNetwork::getInstance(QStringLiteral("cloud"));
}

} // namespace

// The drive's file list: rows from the service, deletions and moves applied
// on "yes" only and to the rows they were asked for, local copies fetched
// into the temporary folder.
class TestVXCloudFileModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("cf1"));
        cloud()->setServerUrl(m_service.url(kCloud));
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
    }

    void anEmptyListGivesAnEmptyModel()
    {
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope("yes", "[]")));
        VXCloudFileModel model;
        // This row is here to be thrown away: loadCloudFile() must empty the list at once, before
        // the answer comes, and the empty answer must leave it so.
        model.appendFileItem({{"id", "1"}, {"name", "old.doc"}});
        model.loadCloudFile();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(FakeMakerService::waitForHandledReply(cloud(), "getAllFile"));
        QCOMPARE(model.rowCount(), 0);
    }

    void fileKindDecidesTheRoles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("state");
        // State 2 means not fetched yet. Pictures have no local state, and their 0 is what toInt()
        // gives for a missing value. "PNG" has no dot and still counts as a picture.
        QTest::newRow("capital docx") << "报告.DOCX" << false << 2;
        QTest::newRow("named PNG") << "PNG" << true << 0;
        QTest::newRow("jpg") << "a.jpg" << true << 0;
        QTest::newRow("readme") << "README" << false << 2;
        QTest::newRow("video") << "v.mp4" << false << 2;
    }

    void fileKindDecidesTheRoles()
    {
        QFETCH(QString, name);
        QFETCH(bool, picture);
        QFETCH(int, state);
        // The address is made from the row's tag, "capital docx" giving /files/kind-capital-docx,
        // so no two rows share a local copy or a cached thumbnail.
        const QString url = m_service.url(QStringLiteral("/files/kind-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
        m_service.onPath(kCloud + "getAllFile",
                         FakeMakerService::json(envelope("yes", "[" + fileRecord(9, "12", name, url) + "]")));
        VXCloudFileModel model;
        model.loadCloudFile();
        QTRY_COMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0, 0);
        QVERIFY(dynamic_cast<VXCloudFileItem *>(model.itemFromIndex(row)));
        QCOMPARE(row.data().toString(), name);
        QCOMPARE(row.data(VXCloudFileItem::IdRole), QVariant(QStringLiteral("9")));
        QCOMPARE(row.data(VXCloudFileItem::DirIdRole), QVariant(QStringLiteral("12")));
        QCOMPARE(row.data(VXCloudFileItem::UrlRole).toString(), url);
        QCOMPARE(row.data(VXCloudFileItem::CreateTimeRole).toString(), QStringLiteral("2026-12-01 10:00:00"));
        // The two roles exclude each other: a picture has a thumbnail address, another file has a
        // local state.
        QCOMPARE(row.data(VXCloudFileItem::ThumbnailUrlRole).isValid(), picture);
        QCOMPARE(row.data(VXCloudFileItem::LocalStateRole).isValid(), !picture);
        QCOMPARE(row.data(VXCloudFileItem::LocalStateRole).toInt(), state);
        if (picture) {
            // The suffix is appended to the address as it stands, and the cache path is made with
            // the Latin-1 variant of the hash.
            QCOMPARE(row.data(VXCloudFileItem::ThumbnailUrlRole).toString(), url + "@600h_1l_100Q.png");
            QCOMPARE(row.data(VXCloudFileItem::ThumbnailPathRole).toString(),
                     PhotoManager::cachePathForUrlLatin1(url + "@600h_1l_100Q.png"));
        }
    }

    void anExistingLocalCopyStartsPresent()
    {
        const QString url = m_service.url(QStringLiteral("/files/present.doc"));
        QDir().mkpath(tempCacheFolder());
        QFile copy(tempCacheFolder() + "present.doc");
        QVERIFY(copy.open(QIODevice::WriteOnly));
        // Nothing is written: the existence of an empty file is enough for state 0, present.
        copy.close();
        VXCloudFileModel model;
        model.appendFileItem({{"id", "1"}, {"name", "present.doc"}, {"file_url", url}});
        QCOMPARE(model.index(0, 0).data(VXCloudFileItem::LocalStateRole).toInt(), 0);
    }

    void theLocalCopyStaysInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("url");
        // The last part of this address is "..", which as a file name would mean the parent
        // folder. The other row uses backslashes, which separate folders on Windows.
        QTest::newRow("dot dot") << "http://host/files/..";
        QTest::newRow("backslashes") << "http://host/files/..\\..\\evil.doc";
    }

    void theLocalCopyStaysInTheTemporaryFolder()
    {
        QFETCH(QString, url);
        const QFileInfo copy(VXCloudFileModel::localCopyPath(url));
        // Equality, not a prefix test: the copy must lie directly in the temporary folder and not
        // in a folder below it.
        QCOMPARE(QDir::cleanPath(copy.absolutePath()) + "/", QDir::cleanPath(tempCacheFolder()) + "/");
        QVERIFY(copy.fileName() != QLatin1String(".."));
    }

    void deletionRemovesTheFilesOnYesOnly_data()
    {
        QTest::addColumn<QByteArray>("msg");
        QTest::addColumn<QStringList>("names");
        // The ten rows f0 to f9 without rows 5, 2 and 7, the ones chosen below.
        QTest::newRow("yes") << QByteArray("yes") << QStringList({"f0", "f1", "f3", "f4", "f6", "f8", "f9"});
        QTest::newRow("refused") << QByteArray("no") << QStringList({"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"});
    }

    void deletionRemovesTheFilesOnYesOnly()
    {
        QFETCH(QByteArray, msg);
        QFETCH(QStringList, names);
        VXCloudFileModel model;
        fill(model, 10);
        m_service.onPath(kCloud + "deleteFile/", FakeMakerService::json(envelope(msg)));
        // Chosen out of order on purpose: removing row 2 first would shift the files behind it, so
        // row numbers 5 and 7 would then point at other files.
        model.deleteCloudFile({model.index(5, 0), model.index(2, 0), model.index(7, 0)});
        QVERIFY(FakeMakerService::waitForHandledReply(cloud(), "deleteFile"));
        // thumbnails of the filled rows may still be asked for: only the deletions count
        QStringList deletions;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (request.path.contains("deleteFile"))
                deletions << request.path;
        }
        // fill() gives row i the id 100 + i, and the ids are joined in the order of the selection,
        // not of the rows.
        QCOMPARE(deletions, QStringList({kCloud + "deleteFile/105,102,107"}));
        QCOMPARE(rowNames(model), names);
    }

    void aLateDeletionRemovesItsOwnFiles()
    {
        VXCloudFileModel model;
        fill(model, 4);
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kCloud + "deleteFile/", held);
        model.deleteCloudFile({model.index(2, 0)});
        QVERIFY(m_service.waitForHeld(1));
        // While the answer is held, f0 goes and f2 moves from row 2 to row 1. A model that
        // remembered the row number would now remove f3; the expected list shows that f2 went.
        model.removeRow(0);
        QVERIFY(m_service.releaseAndWaitHandled("deleteFile/102", cloud()));
        QCOMPARE(rowNames(model), QStringList({"f1", "f3"}));
    }

    void movedFilesChangeFolderOnYesOnly_data()
    {
        QTest::addColumn<QByteArray>("msg");
        QTest::addColumn<QString>("folder");
        QTest::newRow("yes") << QByteArray("yes") << "15";
        QTest::newRow("refused") << QByteArray("no") << "12";
    }

    void movedFilesChangeFolderOnYesOnly()
    {
        QFETCH(QByteArray, msg);
        QFETCH(QString, folder);
        VXCloudFileModel model;
        fill(model, 3);
        m_service.onPath(kCloud + "moveFileToCatelog/", FakeMakerService::json(envelope(msg)));
        model.changeDirectory({model.index(0, 0), model.index(2, 0)}, QStringLiteral("15"));
        QVERIFY(FakeMakerService::waitForHandledReply(cloud(), "moveFileToCatelog"));
        // The ids come first, joined by commas, then the target folder after a slash.
        QCOMPARE(pathsTo("moveFileToCatelog"), QStringList({kCloud + "moveFileToCatelog/100,102/15"}));
        QCOMPARE(model.index(0, 0).data(VXCloudFileItem::DirIdRole).toString(), folder);
        // The row between the two moved ones must keep its folder.
        QCOMPARE(model.index(1, 0).data(VXCloudFileItem::DirIdRole).toString(), QStringLiteral("12"));
        QCOMPARE(model.index(2, 0).data(VXCloudFileItem::DirIdRole).toString(), folder);
    }

    void aChangeNotMadeSaysWhy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("body"); // empty: held, then broken off by the program or timed out
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("said");
        // An answer with words of its own but no "yes": the words are shown to the user after the
        // name of the failed change.
        const QByteArray words = "{\"msg\":\"目录不存在\"}";
        const QByteArray page = "<html><body>error</body></html>";
        for (const QString &change : {QStringLiteral("delete"), QStringLiteral("move"), QStringLiteral("upload")}) {
            const QString failed = change == "delete" ? "删除文件失败：" : change == "move" ? "移动文件失败：" : "上传文件失败：";
            const QByteArray name = change.toUtf8() + ", ";
            QTest::newRow(name + "refused") << change << envelope("no") << 200 << false << failed + "服务器拒绝了请求";
            QTest::newRow(name + "the service's words") << change << words << 200 << false << failed + "目录不存在";
            QTest::newRow(name + "a web server's page") << change << page << 200 << false << failed + "服务器出错";
            QTest::newRow(name + "server error") << change << page << 500 << false << failed + "服务器出错（500）";
            // The body "x" is not meant to be read, since the connection is dropped. It just must
            // not be empty, because an empty body marks the rows whose answer is held.
            QTest::newRow(name + "closed without an answer") << change << QByteArray("x") << 200 << true
                                                             << failed + "连接中断";
            // This row and the next both have an empty body; the expected text tells them apart.
            // Empty text means that the program aborts the reply, any other that the time limit
            // ends it.
            QTest::newRow(name + "broken off by the program") << change << QByteArray() << 200 << false << QString();
            // given up, not refused: the service may still make it
            QTest::newRow(name + "held past the time-out")
                    << change << QByteArray() << 200 << false
                    << failed + "请求超时。服务器恢复后仍可能完成此操作，届时资料库将重新读取。";
        }
        // A deletion or move needs no more than "yes", but an upload also needs the new record, as
        // the row is made from it.
        QTest::newRow("upload, yes without the record") << "upload" << envelope("yes") << 200 << false
                                                        << "上传文件失败：服务器拒绝了请求";
    }

    // A delete, move or upload record the service did not make leaves the
    // list as it was and says why, once; one the program broke off itself
    // (a held answer, then the reply aborted) says nothing.
    void aChangeNotMadeSaysWhy()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, dropped);
        QFETCH(QString, said);
        // short only where the service is silent by design
        const int timeout = VNetwork::commandTimeout();
        // The limit applies to the whole program, so the guard restores it even if a check fails
        // half-way.
        const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
        if (body.isEmpty() && !said.isEmpty())
            VNetwork::setCommandTimeout(500);
        FakeMakerService::Reply reply = FakeMakerService::json(body, status);
        if (dropped)
            reply.action = FakeMakerService::Reply::Drop;
        reply.held = body.isEmpty();
        // The route is used to script the reply, to find the pending request and to wait for it,
        // so it must be part of the request's path.
        const QString route = change == "delete" ? "deleteFile/" : change == "move" ? "moveFileToCatelog/" : "uploadFile";
        m_service.onPath(kCloud + route, reply);
        VXCloudFileModel model;
        fill(model, 3);
        QSignalSpy failed(&model, &VXCloudFileModel::failed);
        QSignalSpy timedOut(&model, &VXCloudFileModel::changeTimedOut);
        if (change == "delete")
            model.deleteCloudFile({model.index(1, 0)});
        else if (change == "move")
            model.changeDirectory({model.index(1, 0)}, QStringLiteral("15"));
        else
            model.addCloudFile(QStringLiteral("up.doc"), m_service.url(QStringLiteral("/files/up.doc")), "12");
        if (body.isEmpty() && !said.isEmpty()) {
            // the service stays silent: the request's own time limit ends it
            QVERIFY(m_service.waitForHeld(1));
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
            // Released after the failure was reported, so the answer cannot arrive in time and
            // turn the time-out into a refusal.
            m_service.releaseAll();
        } else if (body.isEmpty()) {
            QVERIFY(m_service.waitForHeld(1));
            // the page that asked is left: its reply is aborted
            const QList<QNetworkReply *> open = cloud()->findChildren<QNetworkReply *>();
            QVERIFY(!open.isEmpty());
            bool aborted = false;
            // Replies are found as children of the endpoint, and thumbnail requests may be among
            // them, so the path and the running state pick out the one to abort.
            for (QNetworkReply *pending : open) {
                if (pending->url().path().contains(route) && pending->isRunning()) {
                    pending->abort();
                    aborted = true;
                }
            }
            QVERIFY(aborted);
            // a marker queued behind the reply's handling
            QVERIFY(m_service.roundTrip(cloud()));
            m_service.releaseAll();
        } else {
            QVERIFY(FakeMakerService::waitForHandledReply(cloud(), route));
        }
        // Counting the signals as well as reading the text catches a failure that is reported
        // twice.
        QCOMPARE(failed.count(), said.isEmpty() ? 0 : 1);
        if (!said.isEmpty())
            QCOMPARE(failed.first().first().toString(), said);
        // only a change given up asks for the drive to be read again
        QCOMPARE(timedOut.count(), QByteArray(QTest::currentDataTag()).endsWith("time-out") ? 1 : 0);
        // Holds for the upload too: the file that was not recorded must not appear as a fourth
        // row.
        QCOMPARE(rowNames(model), QStringList({"f0", "f1", "f2"}));
        QCOMPARE(model.index(1, 0).data(VXCloudFileItem::DirIdRole).toString(), QStringLiteral("12"));
    }

    // A read again keeps the files shown until its answer replaces them; a
    // read answered after a newer load fills nothing.
    void aReadAgainKeepsTheListUntilItsAnswer()
    {
        VXCloudFileModel model;
        fill(model, 3);
        FakeMakerService::Reply held = FakeMakerService::json(
                envelope("yes", "[" + fileRecord(200, "12", "new.doc", m_service.url("/files/new.doc")) + "]"));
        held.held = true;
        m_service.onPath(kCloud + "getAllFile", held);
        // If a check fails early, the held answer is still released and does not stay open into
        // the next test.
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy read(&model, &VXCloudFileModel::loaded);
        QVERIFY(model.readAgain());
        QVERIFY(m_service.waitForHeld(1));
        QCOMPARE(rowNames(model), QStringList({"f0", "f1", "f2"}));
        // A reset before the answer would have emptied the list and lost the selection in a view.
        QCOMPARE(reset.count(), 0);
        QVERIFY(m_service.releaseAndWaitHandled("getAllFile", cloud()));
        QCOMPARE(rowNames(model), QStringList({"new.doc"}));
        QCOMPARE(read.count(), 1);

        // held again, then overtaken by a load
        QVERIFY(model.readAgain());
        // This request keeps the held answer with new.doc, although the route is given an empty
        // list right after.
        QVERIFY(m_service.waitForHeld(1));
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope("yes", "[]")));
        model.loadCloudFile();
        // Ends with the answer to the newer load, while the older read is still held.
        QVERIFY(read.wait());
        QVERIFY(m_service.releaseAndWaitHandled("getAllFile", cloud()));
        QCOMPARE(rowNames(model), QStringList());
        // One signal from the first read and one from the load. The overtaken read adds none, and
        // its new.doc does not come back.
        QCOMPARE(read.count(), 2);
    }

    // A file deleted while a read again is out: that read may still list
    // it, so the list is asked again and shows it gone.
    void aDeleteWhileReadingAgainIsAskedAgain()
    {
        VXCloudFileModel model;
        fill(model, 3);
        // The answer as it stood before the deletion: it still lists f0.
        const QByteArray all = "[" + fileRecord(100, "12", "f0", m_service.url("/files/f0")) + ","
                + fileRecord(101, "12", "f1", m_service.url("/files/f1")) + "]";
        FakeMakerService::Reply before = FakeMakerService::json(envelope("yes", all));
        before.held = true;
        m_service.onPath(kCloud + "getAllFile", before);
        m_service.onPath(kCloud + "deleteFile/", FakeMakerService::json(envelope("yes")));
        const auto released = qScopeGuard([this] { m_service.releaseAll(); });
        QVERIFY(model.readAgain());
        QVERIFY(m_service.waitForHeld(1));
        // Set after the first read is held, so it answers the second read, the one the deletion is
        // expected to cause.
        m_service.onPath(kCloud + "getAllFile", FakeMakerService::json(envelope(
                "yes", "[" + fileRecord(101, "12", "f1", m_service.url("/files/f1")) + "]")));
        QSignalSpy read(&model, &VXCloudFileModel::loaded);
        model.deleteCloudFile({model.index(0, 0)});
        QTRY_COMPARE(read.count(), 1);
        // Removing f0 from the filled rows would leave f1 and f2. With f1 alone, the list must
        // come from the second answer.
        QCOMPARE(rowNames(model), QStringList({"f1"}));
        // The first answer, which still lists f0, arrives last and must change nothing; the signal
        // count stays at 1.
        QVERIFY(m_service.releaseAndWaitHandled("getAllFile", cloud()));
        QCOMPARE(rowNames(model), QStringList({"f1"}));
        QCOMPARE(read.count(), 1);
    }

    void anUploadIsRecordedAndShown()
    {
        const QString url = m_service.url(QStringLiteral("/files/up.doc"));
        m_service.onPath(kCloud + "uploadFile",
                         FakeMakerService::json(envelope("yes", "[" + fileRecord(40, "12", "up.doc", url) + "]")));
        VXCloudFileModel model;
        model.addCloudFile(QStringLiteral("up.doc"), url, QStringLiteral("12"));
        // The row is made from the record in the answer, not from the arguments, which is why it
        // carries the id 40 given by the service.
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(pathsTo("uploadFile"), QStringList({kCloud + "uploadFile"}));
        FakeMakerService::Request request;
        // Picks the upload out of the other requests; if there were several, the last one would be
        // kept.
        for (const FakeMakerService::Request &sent : m_service.requests()) {
            if (sent.path.contains("uploadFile"))
                request = sent;
        }
        QCOMPARE(request.method, QByteArray("POST"));
        // The whole body is compared, so an added or missing field fails too. "client_id" is the
        // number 0 and "city" the text "null", not a JSON null.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(),
                 QJsonObject({{"data", QJsonObject({{"file_url", url}, {"name", "up.doc"}, {"cid", "12"},
                                                    {"client_id", 0}, {"city", "null"}})}}));
        QCOMPARE(model.index(0, 0).data(VXCloudFileItem::IdRole).toString(), QStringLiteral("40"));
    }

    void aDownloadGoesThroughDownloadingToPresent()
    {
        const QString url = m_service.url(QStringLiteral("/files/fetch-ok.docx"));
        FakeMakerService::Reply file = FakeMakerService::text("document body");
        // Held so that state 1, downloading, can be seen before the file arrives.
        file.held = true;
        m_service.onPath(QStringLiteral("/files/fetch-ok.docx"), file);
        VXCloudFileModel model;
        model.appendFileItem({{"id", "1"}, {"name", "fetch-ok.docx"}, {"file_url", url}});
        QCOMPARE(model.index(0, 0).data(VXCloudFileItem::LocalStateRole).toInt(), 2);
        model.downloadFile(model.index(0, 0));
        // Checked before events are processed, so downloadFile() itself must set the state and not
        // wait for the network.
        QCOMPARE(model.index(0, 0).data(VXCloudFileItem::LocalStateRole).toInt(), 1);
        QVERIFY(m_service.waitForHeld(1));
        QCOMPARE(model.index(0, 0).data(VXCloudFileItem::LocalStateRole).toInt(), 1);
        // Exactly one reply was held: the file was asked for once.
        QVERIFY(m_service.releaseAll() == 1);
        QTRY_COMPARE(model.index(0, 0).data(VXCloudFileItem::LocalStateRole).toInt(), 0);
        // The local copy takes its name from the last part of the address.
        QFile copy(tempCacheFolder() + "fetch-ok.docx");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("document body"));
    }

    void aFailedDownloadCanBeTriedAgain()
    {
        const QString url = m_service.url(QStringLiteral("/files/fetch-bad.docx"));
        FakeMakerService::Reply dropped;
        dropped.action = FakeMakerService::Reply::Drop;
        m_service.onPath(QStringLiteral("/files/fetch-bad.docx"), dropped);
        VXCloudFileModel model;
        model.appendFileItem({{"id", "1"}, {"name", "fetch-bad.docx"}, {"file_url", url}});
        model.downloadFile(model.index(0, 0));
        QCOMPARE(model.index(0, 0).data(VXCloudFileItem::LocalStateRole).toInt(), 1);
        // The row returns to 2, the state it had before, so the file can be asked for again, and
        // no partial copy may be left to be taken for the real one.
        QTRY_COMPARE(model.index(0, 0).data(VXCloudFileItem::LocalStateRole).toInt(), 2);
        QVERIFY(!QFile::exists(tempCacheFolder() + "fetch-bad.docx"));
    }

    void theFilterShowsTheChosenFoldersAndText_data()
    {
        QTest::addColumn<QStringList>("dirIds");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("shown");
        // An empty list of folders means no restriction. Folder ids are compared whole: "12" does
        // not let "120" through, nor "15" the file in "5".
        QTest::newRow("everything") << QStringList() << QString() << QStringList({"a12", "b15", "c120", "d5", "e15"});
        QTest::newRow("12 and 15") << QStringList({"12", "15"}) << QString()
                                   << QStringList({"a12", "b15", "e15"});
        QTest::newRow("12 and 15, text") << QStringList({"12", "15"}) << "[ab]"
                                         << QStringList({"a12", "b15"});
        // The names are in lower case, so the pattern "E" must not find e15.
        QTest::newRow("text, case-sensitive") << QStringList() << "E" << QStringList();
    }

    void theFilterShowsTheChosenFoldersAndText()
    {
        QFETCH(QStringList, dirIds);
        QFETCH(QString, pattern);
        QFETCH(QStringList, shown);
        VXCloudFileModel model;
        const QList<QPair<QString, QString>> files = {{"a12", "12"}, {"b15", "15"}, {"c120", "120"}, {"d5", "5"}, {"e15", "15"}};
        int id = 1;
        for (const auto &file : files)
            model.appendFileItem({{"id", id++}, {"name", file.first}, {"cid", file.second}});
        VXCloudFileFilterModel filter;
        filter.setSourceModel(&model);
        // Assigned before the pattern: setFilterRegExp() makes the proxy filter its rows again,
        // while a plain assignment to this member tells it nothing.
        filter.dirIds = dirIds;
        filter.setFilterRegExp(pattern);
        QCOMPARE(rowNames(filter), shown);
    }

private:
    // Row i gets the name f<i>, the id 100 + i and folder 12. Ids differ from row numbers, so a
    // mix-up of the two shows in the request path.
    void fill(VXCloudFileModel &model, int count)
    {
        for (int i = 0; i < count; ++i)
            model.appendFileItem({{"id", 100 + i}, {"cid", "12"}, {"name", QStringLiteral("f%1").arg(i)},
                                  {"file_url", m_service.url(QStringLiteral("/files/f%1").arg(i))}});
    }

    // The paths of the requests to one route: pictures of the rows filled
    // before, of this test or an earlier one, may come in between.
    QStringList pathsTo(const QString &route) const
    {
        QStringList paths;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (request.path.contains(route))
                paths << request.path;
        }
        return paths;
    }

    // Takes the abstract model, so it reads the filter as well as the file model, in the order in
    // which a view would show the rows.
    static QStringList rowNames(const QAbstractItemModel &model)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, 0).data().toString();
        return names;
    }

    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestVXCloudFileModel)
#include "tst_vxcloudfilemodel.moc"
