#include "testmain.h"

#include "albumbottomwidget.h"
#include "albumcoverfixture.h"
#include "albumcoverwidget.h"
#include "albumdespitem.h"
#include "albumdlg.h"
#include "albumitemmodel.h"
#include "albumlistview.h"
#include "albumutilholder.h"
#include "albumview.h"
#include "dialoganswerer.h"
#include "fakeobjectstore.h"
#include "uploadthread.h"

#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QSqlQuery>
#include <QTemporaryDir>

using VomixTest::FakeMakerService;

// A factory looks at its album online, then goes offline (an offline
// sign-in, or the program's switch to offline): the cover, every page and
// the pages' text it saw come from the data folder, and nothing is asked
// of the service.
class TestAlbumOffline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void whatWasSeenOnlineShowsOffline_data();
    void whatWasSeenOnlineShowsOffline();
    void pageNeverOpenedOnlineShowsItsOwn_data();
    void pageNeverOpenedOnlineShowsItsOwn();
    void pageGainedOnlineShowsOffline_data();
    void pageGainedOnlineShowsOffline();

private:
    static QColor centreColour(AlbumView *view);
    static QStringList texts(AlbumView *view);
    // A new run has none of the last one's answers in memory.
    static void forgetAnswers();
    static bool coverShown(const AlbumCoverView &covers);
    // The strip's thumbnails that show a picture.
    static int thumbnailsShown(AlbumDlg &dlg);
    // The pictures and page lists and texts asked of the service.
    QStringList pagesAsked() const;

    FakeMakerService *m_service = nullptr;
    VomixTest::FakeObjectStore *m_store = nullptr;
    QString m_pictureRoot;
};

namespace {

const QColor kColours[] = { Qt::red, Qt::green, Qt::blue };
const char *const kPages[] = { "601", "602", "603" };
const QString kCover = QStringLiteral("album/ocover_t.png");

QByteArray pagesReply()
{
    return R"({"album":[{"id":"601","aid":"501","priority":"1","file_url":"album/o601.png","thumb_url":"album/o601_t.png"},)"
           R"({"id":"602","aid":"501","priority":"2","file_url":"album/o602.png","thumb_url":"album/o602_t.png"},)"
           R"({"id":"603","aid":"501","priority":"3","file_url":"album/o603.png","thumb_url":"album/o603_t.png"}],)"
           R"("area":[]})";
}

} // namespace

QColor TestAlbumOffline::centreColour(AlbumView *view)
{
    const QPixmap pixmap = view->pictureItem()->pixmap();
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

QStringList TestAlbumOffline::texts(AlbumView *view)
{
    QStringList all;
    for (const AlbumDespItem *item : view->despItems())
        all << item->descriptionHtml();
    return all;
}

void TestAlbumOffline::forgetAnswers()
{
    AlbumUtilHolder holder(3);
    holder.clearCache(3, "501");
    for (const char *page : kPages) {
        holder.clearCache(2, page);
        holder.clearCache(1, page);
    }
}

bool TestAlbumOffline::coverShown(const AlbumCoverView &covers)
{
    const QAbstractItemModel *model = covers.coverModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(AlbumCoverModel::IdRole).toString() == QLatin1String("501"))
            return !index.data(Qt::DecorationRole).value<QIcon>().isNull();
    }
    return false;
}

int TestAlbumOffline::thumbnailsShown(AlbumDlg &dlg)
{
    const AlbumItemModel *model = dlg.bottomWidget()->listView()->itemModel();
    int shown = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        shown += model->item(row)->icon().isNull() ? 0 : 1;
    return shown;
}

QStringList TestAlbumOffline::pagesAsked() const
{
    QStringList asked;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.path.startsWith(QLatin1String("/files/")) || QStringList{ "load_album", "load_album_area", "load_album_desp" }.contains(request.command()))
            asked << request.command() + QLatin1Char(' ') + request.path;
    }
    return asked;
}

void TestAlbumOffline::initTestCase()
{
    m_service = new FakeMakerService(this);
    AlbumCoverFixture::pointEndpoints(*m_service);
    m_pictureRoot = Fendal::VNetwork::getInstance("defalut")->getServerUrl();
    m_store = new VomixTest::FakeObjectStore;
    m_store->setParent(this);
    Fendal::VSetting settings;
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
}

void TestAlbumOffline::init()
{
    Fendal::VSetting settings;
    settings.setValue("isOffLine", false);
    settings.setValue("no_network", false);
    settings.setValue("folder_name", "albums");
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_pictureRoot);
    AlbumCoverFixture::signIn(true, "900", "900");
    AlbumCoverFixture::setGrant(false, 0);
    forgetAnswers();
    // nothing of an earlier run lies in the data folder
    QDir(PhotoManager::tempFolder()).removeRecursively();
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("delete from album_cover"));
    QVERIFY(query.exec("delete from album"));
    QVERIFY(query.exec("delete from album_area"));
    // the rows the full load wrote
    QVERIFY(query.exec("insert into album_cover(id, name, uid, priority, thumb_url, file_url, mark) values "
                       "(501, '新品画册', '0', 1, 'album/ocover_t.png', 'album/ocover.png', '')"));
    QVERIFY(query.exec("insert into album(id, aid, name, priority, thumb_url, file_url) values "
                       "(601, 501, 'a', 1, 'album/o601_t.png', 'album/o601.png'), "
                       "(602, 501, 'b', 2, 'album/o602_t.png', 'album/o602.png'), "
                       "(603, 501, 'c', 3, 'album/o603_t.png', 'album/o603.png')"));

    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(R"([{"id":"501","name":"新品画册","uid":"0","thumb_url":"album/ocover_t.png",)"
                                                R"("file_url":"album/ocover.png","mark":""}])"));
    m_service->onPath("/files/" + kCover,
                      FakeMakerService::Reply { 200, VomixTest::encodedPicture(200, 260, Qt::yellow), "image/png" });
    m_service->onCommand("load_album", FakeMakerService::json(pagesReply()));
    for (int i = 0; i < 3; ++i) {
        // the thumbnail's path first: the page's would take it as well
        m_service->onPath(QStringLiteral("/files/album/o%1_t.png").arg(kPages[i]),
                          FakeMakerService::Reply { 200, VomixTest::encodedPicture(40, 30, kColours[i]), "image/png" });
        m_service->onPath(QStringLiteral("/files/album/o%1.png").arg(kPages[i]),
                          FakeMakerService::Reply { 200, VomixTest::encodedPicture(400, 300, kColours[i]), "image/png" });
    }
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_album_desp"))
            return false;
        reply.contentType = "application/json";
        reply.body = request.queryValue("id") == QLatin1String("601")
                ? R"([{"select_area":"0.5,0.15;t","content":"<p>新品上市</p>","font":"","color":"#fe4500"}])"
                : "[]";
        return true;
    });
    // the sign-in keeps the address the picture names are made of
    PhotoManager::keepServerRoot();
}

void TestAlbumOffline::cleanup()
{
    Fendal::VSetting settings;
    settings.setValue("isOffLine", false);
    settings.setValue("no_network", false);
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_pictureRoot);
}

void TestAlbumOffline::whatWasSeenOnlineShowsOffline_data()
{
    // the service's address as the offline session has it: none after an
    // offline sign-in, the same after the switch to offline, another one
    // after a sign-in that failed on its way
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("offline sign-in") << "none";
    QTest::newRow("switched offline") << "same";
    QTest::newRow("left by a failed sign-in") << "other";
}

void TestAlbumOffline::whatWasSeenOnlineShowsOffline()
{
    QFETCH(QString, endpoint);

    // --- online: the cover page and every page of the album --------------
    {
        AlbumCoverView covers;
        covers.loadData();
        QVERIFY(coverShown(covers));
        AlbumDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.loadData("501");
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                dlg.nextClicked();
            QTRY_COMPARE_WITH_TIMEOUT(centreColour(dlg.view()), kColours[i], 20000);
        }
        dlg.preClicked();
        dlg.preClicked();
        QTRY_COMPARE(texts(dlg.view()), QStringList{ "<p>新品上市</p>" });
        QTRY_COMPARE_WITH_TIMEOUT(dlg.runningDownloads(), 0, 20000);
        QCOMPARE(thumbnailsShown(dlg), 3);
    }

    // --- offline ----------------------------------------------------------
    forgetAnswers();
    Fendal::VSetting settings;
    settings.setValue("isOffLine", true);
    settings.setValue("no_network", true);
    if (endpoint == QLatin1String("none"))
        Fendal::VNetwork::getInstance("defalut")->setServerUrl(QString());
    else if (endpoint == QLatin1String("other"))
        Fendal::VNetwork::getInstance("defalut")->setServerUrl("http://127.0.0.1:9/other/index.php?");
    m_service->clearRequests();

    AlbumCoverView covers;
    covers.setReadOnly();
    covers.loadData();
    QVERIFY(coverShown(covers));
    AlbumDlg dlg;
    dlg.setReadOnlyMode();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(dlg.pictures().size(), 3);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            dlg.nextClicked();
        QCOMPARE(dlg.currentIndex(), i);
        QCOMPARE(centreColour(dlg.view()), kColours[i]);
        QCOMPARE(texts(dlg.view()), i == 0 ? QStringList{ "<p>新品上市</p>" } : QStringList());
    }
    QCOMPARE(dlg.runningDownloads(), 0);
    QCOMPARE(thumbnailsShown(dlg), 3);

    // the albums page as the home page opens it for a factory offline: its
    // own albums, with their covers, and no dealer list to ask for
    AlbumCoverWidget page;
    page.reloadView();
    page.reload();
    page.loadCovers();
    QVERIFY(coverShown(*page.view()));
    QCOMPARE(page.dealerBox()->count(), 1);

    // neither a picture nor a page's text nor anything else was asked of the
    // service
    QCOMPARE(pagesAsked(), QStringList());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumOffline::pageNeverOpenedOnlineShowsItsOwn_data()
{
    // the viewer offline as the factory's account has it, and whether the
    // online strip kept the thumbnail of the page never opened
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("thumbKept");
    QTest::newRow("viewing, thumbnail kept") << true << true;
    QTest::newRow("viewing, nothing kept") << true << false;
    QTest::newRow("editing, thumbnail kept") << false << true;
    QTest::newRow("editing, nothing kept") << false << false;
}

void TestAlbumOffline::pageNeverOpenedOnlineShowsItsOwn()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, thumbKept);

    // online the album has a fourth page, added after the full load wrote
    // its three rows; only the first page is opened
    m_service->onCommand("load_album",
                         FakeMakerService::json(QByteArray(pagesReply()).replace(
                                 "}],", R"(},{"id":"604","aid":"501","priority":"4","file_url":"album/o604.png","thumb_url":"album/o604_t.png"}],)")));
    {
        AlbumDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.loadData("501");
        QCOMPARE(dlg.pictures().size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(centreColour(dlg.view()), kColours[0], 20000);
        QTRY_COMPARE(texts(dlg.view()), QStringList{ "<p>新品上市</p>" });
        QTRY_COMPARE_WITH_TIMEOUT(dlg.runningDownloads(), 0, 20000);
    }
    if (thumbKept) {
        QFile thumb(PhotoManager::cachePathForUrl("album/o604_t.png"));
        QVERIFY(thumb.open(QIODevice::WriteOnly));
        thumb.write(VomixTest::encodedPicture(40, 30, Qt::magenta));
    }

    forgetAnswers();
    AlbumUtilHolder(3).clearCache(1, "604");
    Fendal::VSetting settings;
    settings.setValue("isOffLine", true);
    settings.setValue("no_network", true);
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(QString());
    m_service->clearRequests();

    AlbumDlg dlg;
    if (readOnly)
        dlg.setReadOnlyMode();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(dlg.pictures().size(), 4);
    QCOMPARE(centreColour(dlg.view()), kColours[0]);
    QCOMPARE(texts(dlg.view()), QStringList{ "<p>新品上市</p>" });
    dlg.nextClicked();
    dlg.nextClicked();
    dlg.nextClicked();
    QCOMPARE(dlg.currentIndex(), 3);
    // its own thumbnail, or no picture: never the first page's
    QCOMPARE(centreColour(dlg.view()), thumbKept ? QColor(Qt::magenta) : QColor());
    QCOMPARE(texts(dlg.view()), QStringList());
    dlg.preClicked();
    dlg.preClicked();
    dlg.preClicked();
    QCOMPARE(centreColour(dlg.view()), kColours[0]);
    QCOMPARE(texts(dlg.view()), QStringList{ "<p>新品上市</p>" });
    QCOMPARE(dlg.runningDownloads(), 0);
    QCOMPARE(pagesAsked(), QStringList());
}

void TestAlbumOffline::pageGainedOnlineShowsOffline_data()
{
    QTest::addColumn<bool>("addedHere"); // else listed by the service after the full load
    QTest::newRow("listed after the full load") << false;
    QTest::newRow("added here through 添加页面") << true;
}

// A page the full load never wrote, seen online in the viewer (listed by
// the service since, or added in that run), shows its picture, text-free,
// and its thumbnail in the strip offline, as the others do.
void TestAlbumOffline::pageGainedOnlineShowsOffline()
{
    QFETCH(bool, addedHere);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    int added = -1;
    {
        AlbumDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        if (addedHere) {
            m_service->onCommand("add_album", FakeMakerService::text("905"));
            m_service->onCommand("change_album_pic", FakeMakerService::yes());
            dlg.loadData("501");
            QTRY_COMPARE_WITH_TIMEOUT(centreColour(dlg.view()), kColours[0], 20000);
            const QString file = folder.filePath("new.png");
            QFile picture(file);
            QVERIFY(picture.open(QIODevice::WriteOnly));
            picture.write(VomixTest::encodedPicture(400, 300, Qt::magenta));
            picture.close();
            VomixTest::DialogAnswerer answerer;
            answerer.chooseFileNext(file);
            dlg.addClicked();
            QCOMPARE(answerer.pending(), 0);
            // it joins the album once its picture is stored
            QTRY_COMPARE_WITH_TIMEOUT(dlg.pictures().size(), 4, 30000);
            added = 1;
        } else {
            m_service->onCommand("load_album",
                                 FakeMakerService::json(QByteArray(pagesReply()).replace(
                                         "}],", R"(},{"id":"604","aid":"501","priority":"4","file_url":"album/o604.png","thumb_url":"album/o604_t.png"}],)")));
            m_service->onPath("/files/album/o604_t.png",
                              FakeMakerService::Reply { 200, VomixTest::encodedPicture(40, 30, Qt::magenta), "image/png" });
            m_service->onPath("/files/album/o604.png",
                              FakeMakerService::Reply { 200, VomixTest::encodedPicture(400, 300, Qt::magenta), "image/png" });
            dlg.loadData("501");
            added = 3;
        }
        QCOMPARE(dlg.pictures().size(), 4);
        // the added page is shown as it joins: back to the first
        for (int back = dlg.currentIndex(); back > 0; --back)
            dlg.preClicked();
        // every page opened, its picture downloaded through the viewer
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                dlg.nextClicked();
            QCOMPARE(dlg.currentIndex(), i);
            const QColor expected = i == added ? QColor(Qt::magenta) : kColours[i < added ? i : i - 1];
            QTRY_COMPARE_WITH_TIMEOUT(centreColour(dlg.view()), expected, 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(dlg.runningDownloads(), 0, 20000);
        QTRY_COMPARE(thumbnailsShown(dlg), 4);
    }

    forgetAnswers();
    AlbumUtilHolder(3).clearCache(1, addedHere ? "905" : "604");
    AlbumUtilHolder(3).clearCache(2, addedHere ? "905" : "604");
    Fendal::VSetting settings;
    settings.setValue("isOffLine", true);
    settings.setValue("no_network", true);
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(QString());
    m_service->clearRequests();

    AlbumDlg dlg;
    dlg.setReadOnlyMode();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.loadData("501");
    QCOMPARE(dlg.pictures().size(), 4);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            dlg.nextClicked();
        QCOMPARE(dlg.currentIndex(), i);
        const QColor expected = i == added ? QColor(Qt::magenta) : kColours[i < added ? i : i - 1];
        QCOMPARE(centreColour(dlg.view()), expected);
        QCOMPARE(texts(dlg.view()), i == 0 ? QStringList{ "<p>新品上市</p>" } : QStringList());
    }
    QCOMPARE(thumbnailsShown(dlg), 4);
    QCOMPARE(dlg.runningDownloads(), 0);
    QCOMPARE(pagesAsked(), QStringList());
}

VOMIX_TEST_MAIN(TestAlbumOffline)
#include "tst_albumoffline.moc"
