/*
 * Drives the design-picking dialog against a local fake HTTP service, checking both the requests
 * it sends and what it then shows. The shared "Pelmo" client is pointed at that service once, and
 * canned replies and recorded requests are wiped before each case. A test registers its replies
 * first, then builds a dialog, loads the list and works it with mouse clicks. The save tests start
 * from the same helper, which leaves a visible, laid-out dialog with two designs. Where nothing
 * may change or be sent, the test first waits for a handled reply or a round trip, so that the
 * check does not merely run too early.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "pelmouidialog.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Used both for the client's server address and for the registered routes; the two have to agree,
// or a request would miss its canned reply.
const QString kBase = QStringLiteral("/ZU_Virara_Dedi/1.0.1/brandInterface/");

// Joins plain text, so msg must need no JSON escaping and data must already be JSON:
// envelope("no", "[]") gives {"status":"200","msg":"no","data":[]}. The status stays 200 for
// refusals too, which leaves msg to tell success from failure.
QByteArray envelope(const QByteArray &msg, const QByteArray &data)
{
    return "{\"status\":\"200\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

} // namespace

// The home-page designs of the brand interface service: listed as icons from
// the picture cache, and the one picked stored for the brand.
class TestPelmoUIDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before the first request: listsDesignsFromTheCache() looks for this value in the
        // cookie of the list request.
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("pu7"));
        VNetwork::getInstance(QStringLiteral("Pelmo"))->setServerUrl(m_service.url(kBase));
    }

    // The service is a member and outlives each test, so replies and requests left by one would
    // reach into the next.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
    }

    void listsDesignsFromTheCache()
    {
        const QString cachedUrl = m_service.url(QStringLiteral("/pics/list-cached.png"));
        const QString fetchedUrl = m_service.url(QStringLiteral("/pics/list-fetched.png"));
        // Writing the file under the path that belongs to the address makes the first picture a
        // cache hit before the dialog exists.
        const QString cachedFile = PhotoManager::cachePathForUrl(cachedUrl);
        QDir().mkpath(QFileInfo(cachedFile).absolutePath());
        QFile out(cachedFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(VomixTest::encodedPicture(30, 20, Qt::green));
        out.close();
        // One id comes as a string and the other as a number; both must end up as text in role
        // 256, "7" and "8".
        m_service.onPath(kBase + QStringLiteral("getBrandListInterface"),
                         FakeMakerService::json(envelope("yes", "[{\"id\":\"7\",\"interface_Url\":\"" + cachedUrl.toUtf8()
                                                                        + "\"},{\"id\":8,\"interface_Url\":\""
                                                                        + fetchedUrl.toUtf8() + "\"}]")));
        FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(30, 20, Qt::blue));
        // Holding the reply keeps the second picture pending, so its missing icon can be checked
        // without racing the download.
        picture.held = true;
        m_service.onPath(QStringLiteral("/pics/"), picture);

        PelmoUIDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
        QListWidget *list = dialog.findChild<QListWidget *>(QStringLiteral("listWidget"));
        QVERIFY(list);
        QCOMPARE(list->iconSize(), QSize(256, 256));
        dialog.loadBrandList();
        QTRY_COMPARE(list->count(), 2);
        const FakeMakerService::Request request = m_service.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, kBase + QStringLiteral("getBrandListInterface"));
        QVERIFY(request.cookie().contains("pu7"));

        QListWidgetItem *cached = list->item(0);
        QListWidgetItem *fetched = list->item(1);
        // Role 256 holds the id, 257 the picture address and 258 the cache file path, which is set
        // even while that file is still to be fetched.
        QCOMPARE(cached->data(256).toString(), QStringLiteral("7"));
        QCOMPARE(cached->data(257).toString(), cachedUrl);
        QCOMPARE(cached->data(258).toString(), cachedFile);
        QCOMPARE(fetched->data(256).toString(), QStringLiteral("8"));
        QCOMPARE(fetched->data(258).toString(), PhotoManager::cachePathForUrl(fetchedUrl));
        QVERIFY(cached->text().isEmpty());
        // the cached picture shows at once, the other once it has arrived
        QCOMPARE(cached->icon().pixmap(16).toImage().pixelColor(5, 5), QColor(Qt::green));
        QVERIFY(fetched->icon().isNull());
        QVERIFY(m_service.waitForHeld(1));
        QCOMPARE(m_service.heldRequests().first().path, QStringLiteral("/pics/list-fetched.png"));
        // The route covers both pictures, so a request for the cached one would be held as well;
        // releasing exactly one shows that there was none.
        QVERIFY(m_service.releaseAll() == 1);
        QTRY_VERIFY(!fetched->icon().isNull());
        QCOMPARE(fetched->icon().pixmap(16).toImage().pixelColor(5, 5), QColor(Qt::blue));
    }

    // A reload that is refused or unreadable keeps the single row of the first load, while a
    // successful answer with no designs clears it, hence the count of 0.
    void refusedListKeepsWhatIsShown_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("count");
        QTest::newRow("refused") << envelope("no", "[]") << 1;
        QTest::newRow("not json") << QByteArray("<html>502</html>") << 1;
        QTest::newRow("empty list") << envelope("yes", "[]") << 0;
    }

    void refusedListKeepsWhatIsShown()
    {
        QFETCH(QByteArray, second);
        QFETCH(int, count);
        const QString route = kBase + QStringLiteral("getBrandListInterface");
        m_service.onPath(route, FakeMakerService::json(envelope("yes", "[{\"id\":\"1\",\"interface_Url\":\"\"}]")));
        PelmoUIDialog dialog;
        QListWidget *list = dialog.listWidget();
        dialog.loadBrandList();
        QTRY_COMPARE(list->count(), 1);

        // The first reply is dropped so that the same route answers the second load with the new
        // one.
        m_service.clearReplies();
        m_service.onPath(route, FakeMakerService::json(second));
        dialog.loadBrandList();
        // Two data rows expect the count to stay 1, which is also true before the reply arrives;
        // waiting until it is handled gives the comparison its meaning.
        QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance(QStringLiteral("Pelmo")),
                                                      QStringLiteral("getBrandListInterface")));
        QCOMPARE(list->count(), count);
    }

    // A refusal shows the server's msg as it is, "yes" shows a fixed success text, and a reply
    // that is not JSON gives a warning with no text.
    void saveStoresTheSelectedDesign_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << envelope("yes", "null") << int(QMessageBox::Information) << "修改成功！";
        QTest::newRow("refused") << envelope("品牌不存在", "null") << int(QMessageBox::Warning) << "品牌不存在";
        QTest::newRow("broken reply") << QByteArray("oops") << int(QMessageBox::Warning) << "";
    }

    void saveStoresTheSelectedDesign()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, icon);
        QFETCH(QString, message);
        PelmoUIDialog dialog;
        fillTwo(dialog);
        dialog.setBrandName(QStringLiteral("A&品牌"));
        m_service.onPath(kBase + QStringLiteral("editBrandInterfaceName"), FakeMakerService::json(answer));

        QListWidget *list = dialog.listWidget();
        // The click goes to the laid-out position of row 1, which fillTwo() has already waited
        // for.
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QCOMPARE(list->selectedItems().size(), 1);

        DialogAnswerer answerer;
        // No QMessageBox icon has the value -1, so the comparison below fails if no message box
        // was seen.
        int shownIcon = -1;
        QString shownText, shownTitle;
        // Registered before the click, so the handler is ready whenever the box opens. It writes
        // to these locals by reference; they are compared once pending() has dropped to 0.
        answerer.answerNext([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box) {
                shownIcon = box->icon();
                shownText = box->text();
                shownTitle = box->windowTitle();
            }
            w->close();
        });
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        QTRY_COMPARE(answerer.pending(), 0);
        const FakeMakerService::Request request = m_service.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, kBase + QStringLiteral("editBrandInterfaceName"));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // The ampersand and the Chinese characters must come through the JSON body unchanged.
        QCOMPARE(body.value(QStringLiteral("brandName")).toString(), QStringLiteral("A&品牌"));
        QCOMPARE(body.value(QStringLiteral("interfaceid")).toString(), QStringLiteral("12"));
        QCOMPARE(body.value(QStringLiteral("interfaceUrl")).toString(), deadHost() + QStringLiteral("12.png"));
        QCOMPARE(shownIcon, icon);
        QCOMPARE(shownText, message);
        QCOMPARE(shownTitle, QString());
        // the dialog stays open for another choice
        QVERIFY(dialog.isVisible());
    }

    void secondSaveWhileAnsweringSendsNothing()
    {
        PelmoUIDialog dialog;
        fillTwo(dialog);
        dialog.setBrandName(QStringLiteral("Oak"));
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes", "null"));
        // As long as the reply is held the save is unfinished, which is the state the second click
        // needs.
        held.held = true;
        const QString route = kBase + QStringLiteral("editBrandInterfaceName");
        m_service.onPath(route, held);
        QListWidget *list = dialog.listWidget();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(0)).center());
        auto *yes = dialog.findChild<QPushButton *>(QStringLiteral("btn_yes"));
        QTest::mouseClick(yes, Qt::LeftButton);
        QVERIFY(m_service.waitForHeld(1));
        QVERIFY(!yes->isEnabled());
        QTest::mouseClick(yes, Qt::LeftButton);
        // A second save would have gone out before this marker on the same client, so the count is
        // final once the round trip is done.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("Pelmo"))));
        int sent = 0;
        // The list request from fillTwo() is on record too, so only matching paths add 1.
        for (const FakeMakerService::Request &request : m_service.requests())
            sent += request.path == route;
        QCOMPARE(sent, 1);

        DialogAnswerer answerer;
        int boxes = 0;
        // In place before the release, because the message box follows the reply.
        answerer.answerNext([&boxes](QWidget *w) {
            ++boxes;
            w->close();
        });
        QVERIFY(m_service.release(QStringLiteral("editBrandInterfaceName")));
        QTRY_COMPARE(answerer.pending(), 0);
        QCOMPARE(boxes, 1);
        QTRY_VERIFY(yes->isEnabled());
    }

    void saveNeedsOneSelectedDesign_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("none") << 0;
        QTest::newRow("two") << 2;
    }

    void saveNeedsOneSelectedDesign()
    {
        QFETCH(int, selected);
        PelmoUIDialog dialog;
        fillTwo(dialog);
        QListWidget *list = dialog.listWidget();
        // In this mode a plain click toggles its own row, so two clicks leave two rows selected;
        // with 0 the loop clicks nothing.
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        for (int row = 0; row < selected; ++row)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(row)).center());
        QCOMPARE(list->selectedItems().size(), selected);
        // Drops the list request made by fillTwo(), so the count of 0 below speaks of the save
        // alone.
        m_service.clearRequests();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("Pelmo"))));
        QCOMPARE(m_service.requestCount(), 0);
    }

private:
    // Two designs whose pictures cannot be fetched: nothing listens there.
    void fillTwo(PelmoUIDialog &dialog)
    {
        const QString route = kBase + QStringLiteral("getBrandListInterface");
        const QByteArray host = deadHost().toUtf8();
        m_service.onPath(route, FakeMakerService::json(envelope("yes", "[{\"id\":\"11\",\"interface_Url\":\"" + host
                                                                       + "11.png\"},{\"id\":\"12\",\"interface_Url\":\""
                                                                       + host + "12.png\"}]")));
        // The dialog is shown first because the clicks and item rectangles used by the callers
        // need a laid-out, visible list.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.loadBrandList();
        QTRY_COMPARE(dialog.listWidget()->count(), 2);
        // the icons are laid out in batches, after the list has filled
        QListWidget *list = dialog.listWidget();
        // Callers click at visualItemRect(), so row 1 has to lie inside the viewport before they
        // go on.
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(1))));
    }

    static QString deadHost()
    {
        // Chosen once and kept, so the addresses built in fillTwo() and the ones expected after a
        // save name the same port.
        static const quint16 port = FakeMakerService::closedPort();
        return QStringLiteral("http://127.0.0.1:%1/").arg(port);
    }

    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestPelmoUIDialog)
#include "tst_pelmouidialog.moc"
