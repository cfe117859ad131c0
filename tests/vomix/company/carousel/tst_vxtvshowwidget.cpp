/*
 * Drives the carousel page VXTVShowWidget the way a user does, against a local service, object
 * store and media player. initTestCase fills the picture cache and the local table once, and init
 * gives the service its default replies again before a test. A typical test builds a window and a
 * page, spies on the controller's _LoadDataFinished, calls refresh() or clicks, then compares
 * selectors, views and the requests the service kept. Dialogs run loops of their own inside a
 * click, so DialogAnswerer, ChoiceClicker or EscapeOnShow has to be armed before it. Account,
 * settings, cache and store are shared, so a change reaches later tests unless a guard, init or
 * cleanup undoes it.
 */
#include "testmain.h"
#include "comboitems.h"

#include "accountstatus.h"
#include "addalbumwidget.h"
#include "albumcoverview.h"
#include "dialoganswerer.h"
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "fakemediaplayer.h"
#include "fakeobjectstore.h"
#include "imageviewer.h"
#include "fakevideooutput.h"
#include "localschema.h"
#include "percentviewer.h"
#include "photomanager.h"
#include "screenchecks.h"
#include "testpictures.h"
#include "tvitem.h"
#include "tvadddlg.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxtvadditem.h"
#include "vxtvimageviewer.h"
#include "vxtvmanageview.h"
#include "vxtvmanagewidget.h"
#include "vxtvselectview.h"
#include "vxtvselectviewdelegate.h"
#include "vxtvselectwidget.h"
#include "vxtvshowcontroller.h"
#include "vxtvshowwidget.h"
#include "vxtvvideoviewer.h"
#include "vxtvviewlist.h"
#include "videoviewer.h"
#include "vxuploadmanager.h"
#include "windowreturn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>

using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Answers the add choice. TVAddDlg is a frameless child of the management
// window, not a modal window of its own, so a dialog answerer never sees it:
// its Show event is caught instead and the click queued into its exec().
// `button` 1 takes local files, 2 albums, 0 a click beside both.
class ChoiceClicker : public QObject
{
public:
    explicit ChoiceClicker(int button)
        : m_button(button)
    {
        // A filter on the application sees the events of the widgets in its thread, so the choice
        // need not exist yet when the clicker is made.
        qApp->installEventFilter(this);
    }
    ~ChoiceClicker() override { qApp->removeEventFilter(this); }
    // Lets add() check that its click opened the choice exactly once.
    int shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *choice = qobject_cast<TVAddDlg *>(watched);
        if (!choice || event->type() != QEvent::Show)
            return false;
        ++m_shown;
        // The point starts 5 pixels right of and below the second button's corner. With a button
        // other than 1 or 2 it stays there, outside that button.
        QPoint at = choice->secondButtonRect().bottomRight() + QPoint(5, 5);
        if (m_button == 1)
            at = choice->firstButtonRect().center();
        else if (m_button == 2)
            at = choice->secondButtonRect().center();
        // The dialog can be destroyed before the queued click runs; the QPointer is null then and
        // the click is left out.
        QPointer<TVAddDlg> shown(choice);
        // The filter runs before the dialog has handled its own Show event, so the click is posted
        // instead of sent here. With `this` as context the call is dropped if the clicker is
        // destroyed first.
        QMetaObject::invokeMethod(
                this,
                [shown, at] {
                    if (shown)
                        QTest::mouseClick(shown, Qt::LeftButton, {}, at);
                },
                Qt::QueuedConnection);
        // The event is only watched: returning true would keep the dialog from getting its Show
        // event.
        return false;
    }

private:
    // 1 and 2 name the button to hit; another value leaves the click beside the second one.
    int m_button;
    int m_shown = 0;
};

// Presses Escape in every dialog that shows, once it runs, and keeps what
// was wrong then: it stayed, or the keys did not come back to `under`.
class EscapeOnShow : public QObject
{
public:
    explicit EscapeOnShow(QWidget *under)
        : m_under(under)
    {
        // The filter stays on for the object's lifetime, so one instance covers dialogs opened by
        // several clicks in a row.
        qApp->installEventFilter(this);
    }
    ~EscapeOnShow() override { qApp->removeEventFilter(this); }

    // Class names in the order the dialogs were shown. It grows until the test clears it, which is
    // done before a step that compares the whole list.
    QStringList shown;
    // Collects over all dialogs so far and is not cleared between steps; an empty list therefore
    // also speaks for the earlier ones.
    QStringList faults;
    // a dialog of this class is answered otherwise
    QString skipped;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        // Spontaneous show events come from the window system, for instance when a window is
        // restored, and would enter a dialog that was already open a second time.
        if (!dialog || event->type() != QEvent::Show || event->spontaneous())
            return false;
        // The name is noted before the `skipped` test, so a dialog answered elsewhere still
        // appears in the list: with TVAddDlg skipped, opening the file chooser gives TVAddDlg and
        // then QFileDialog.
        shown << QString::fromLatin1(dialog->metaObject()->className());
        if (shown.last() == skipped)
            return false;
        QPointer<QDialog> held(dialog);
        // Queued for the same reason as in ChoiceClicker: the key has to arrive once the dialog is
        // up and its loop runs. `held` is tested again after the key, since leaving the dialog may
        // have destroyed it, and the reject() ends an exec() that would otherwise block the test.
        QMetaObject::invokeMethod(
                this,
                [this, held] {
                    if (held)
                        faults << VomixTest::ScreenChecks::leftByKey(held, m_under);
                    // one that stayed is named above and closed, so the test goes on
                    if (held && held->isVisible())
                        held->reject();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    // Not owned: the widget has to outlive this object, so the test declares the page before it.
    QWidget *m_under;
};

// The carousel page against the fake service and a real tv_photo table:
// which brand it loads, online and offline, what a load does to the
// selectors and views, the enlarged viewer, and adding entries from files
// (uploaded to the fake object store) and albums.
class TestVXTVShowWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared here. initTestCase runs once,
    // init and cleanup around each test function and again for each of its data rows, and a slot
    // whose name ends in _data supplies the rows of the function it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void refreshLoadsTheAccountsBrand_data();
    void refreshLoadsTheAccountsBrand();
    void aRenamedBrandIsFollowedOnTheNextVisit();
    void brandChangesAreFollowedAtOnce();
    void aDeletedChosenBrandGivesWay_data();
    void aDeletedChosenBrandGivesWay();
    void offlinePageReadsTheLocalTableWithoutManagement();
    void everyLoadShowsPicturesFirst();
    void brandChosenInEitherSelectorIsLoaded();
    void aBrandWithoutEntriesShowsNothingOfTheLast();
    void deleteFromTheManagementPageReloads();
    void deleteAsksAndSaysHowItEnded_data();
    void deleteAsksAndSaysHowItEnded();
    void deleteWithNothingTickedSaysSo();
    void secondDeleteWhileAnsweringSendsNothing();
    void doubleClickEnlargesTheViewer();
    void stripHighlightFollowsTheShownPicture();
    void failedFileIsAskedForAgainOnTheNextPick_data();
    void failedFileIsAskedForAgainOnTheNextPick();
    void pageCoversItsWindowWithEveryControlWhole_data();
    void pageCoversItsWindowWithEveryControlWhole();
    void escapeLeavesThePageAsItsBackButton();
    void managementWindowTakesTheKeysOnceActive();
    void backStopsPlaybackAndTheTimer_data();
    void backStopsPlaybackAndTheTimer();
    void addedFilesAreUploadedThenThePageReloadsOnce();
    void cancelledChoicesSendNothing();
    void albumsBoundReloadTheBrand();
    void leavingClosesTheAlbumPickerFirst_data();
    void leavingClosesTheAlbumPickerFirst();
    void managementReadsWholeAndEscapeLeavesEachDialog();
    // last: the store's refusals stay armed
    void failedUploadStillEndsTheBatch();

private:
    QByteArray rows(const QString &brand) const;
    static bool downloadsIdle();
    QString file(const QString &name, const QByteArray &content) const;
    // "添加" of the management page, answered with the choice's `button`.
    static void add(VXTVShowWidget &page, int button);
    static void answerFiles(DialogAnswerer &answerer, const QStringList &files);
    void openManagement(VXTVShowWidget &page);
    QVariantList postedRows() const;

    // Made in initTestCase with the test object as parent, so one service with one address lasts
    // for the whole run and cached paths derived from its URLs stay valid.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Folder for the files that tests pick in the file chooser; file() writes into it.
    QString m_folder;
    // Its `played` list tells whether something was started after a given moment, by comparing its
    // size before and after.
    VomixTest::FakeMediaPlayers m_players;
    VomixTest::FakeVideoOutputs m_outputs;
};

// Sets up what lasts for the whole run. The service comes first, because the server addresses, the
// cache paths and the table rows below are built from its URL.
void TestVXTVShowWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-tv");
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    Fendal::VNetwork::getInstance("tv")->setServerUrl(m_service->url("/api/tv.php?"));
    Fendal::VNetwork::getInstance("album")->setServerUrl(m_service->url("/api/album.php?"));
    m_store = new FakeObjectStore;
    // The parent deletes the store together with the test object.
    m_store->setParent(this);
    // Both the picture host and the upload endpoint lead to the same local store, so nothing
    // uploaded leaves the machine.
    Fendal::VSetting().setValue("oss_picture_host", m_store->baseUrl());
    Fendal::VSetting().setValue("oss_endpoint", m_store->baseUrl());
    VXUploadManager::instance()->setShowDialog(false);
    m_folder = Fendal::VPaths::dataDir() + "/chosen";
    QDir().mkpath(m_folder);
    Fendal::VDataBase::getInstance()->setName("tvpage");
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    // The pictures are written to the cache path that belongs to their URL, so a page finds them
    // there without a download. The two colours tell the brands apart: a.png is used for Oak,
    // b.png for the others.
    for (const QString &name : { "a.png", "b.png" }) {
        const QString path = PhotoManager::cachePathForUrl(m_service->url("/pics/" + name));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The red of a.png is compared exactly in aBrandWithoutEntriesShowsNothingOfTheLast, so
        // both places have to change together.
        file.write(VomixTest::encodedPicture(80, 60, name == "a.png" ? QColor(200, 40, 40) : QColor(40, 40, 200)));
    }
    // the brands' videos start as an MP4 does: a file that plainly is none is not played
    for (const QString &brand : { "Oak", "Pine" }) {
        const QString path = PhotoManager::cachePathForUrl(m_service->url("/vids/" + brand + ".mp4"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because the text starts with a zero byte, at which a plain C string
        // would end: 4 size bytes, 4 of "ftyp", 8 of "mp42" with four zeros and 8 of "mp42isom"
        // make 24, which is the 0x18 in the size. The literal is split after \x18, as the
        // following f would be read as another hex digit.
        file.write(QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0" "mp42isom", 24) + QByteArray(3000, 'v'));
    }
    QSqlQuery insert = Fendal::VDataBase::getInstance()->getQuery();
    // The statement names the table's columns, so the schema has to have been run before it is
    // prepared.
    QVERIFY(insert.prepare("INSERT INTO tv_photo(id,name,is_selected,type,priority,brand,thumb_url,file_url)"
                           " VALUES(?,?,?,?,?,?,?,?)"));
    // The values stand in the column order of the insert and are bound by position. Each brand
    // gets one picture row, so the offline page of Oak has to list just "Local".
    for (const QStringList &values : QList<QStringList> {
                 { "31", "Local", "0", "0", "1", "Oak", m_service->url("/pics/a.png"), m_service->url("/pics/a.png") },
                 { "32", "Other", "0", "0", "1", "Pine", m_service->url("/pics/b.png"), m_service->url("/pics/b.png") } }) {
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        QVERIFY(insert.exec());
    }
    AccountStatus *account = AccountStatus::instance();
    // The default brand is deliberately not the first one: only so can a test tell a page that
    // starts with the default, Oak, from one that starts with the first, Pine.
    account->m_brands = QStringList { "Pine", "Oak" };
    account->m_defaultBrand = "Oak";
    account->m_userType = 0;
    account->setUserName("tovra01");
}

// Brings the shared state back to the common start, also after a test that left early on a failed
// check.
void TestVXTVShowWidget::init()
{
    // A row of deleteAsksAndSaysHowItEnded points this address at a closed port, so it is set anew
    // for each test.
    Fendal::VNetwork::getInstance("tv")->setServerUrl(m_service->url("/api/tv.php?"));
    Fendal::VSetting().setValue("isOffLine", false);
    AccountStatus::instance()->m_userType = 0;
    m_service->clearReplies();
    // With the list emptied, a test can address requests by position: the first one is the load
    // its own refresh() sent.
    m_service->clearRequests();
    // Answers a load for whichever brand is asked for. Other commands return false and are left to
    // the replies set below.
    m_service->onRequest([this](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "getTVShowData")
            return false;
        QString brand = request.queryValue("brand");
        // The page sends the brand in single quotes, so they are cut off: 'Oak' has 5 characters,
        // and mid(1, 3) leaves Oak.
        brand = brand.mid(1, brand.size() - 2);
        reply = FakeMakerService::json(rows(brand));
        return true;
    });
    m_service->onCommand("deleteTVShowData", FakeMakerService::yes());
    m_service->onCommand("addTVShowItems", FakeMakerService::yes());
    m_service->onCommand("bind_to_tv", FakeMakerService::yes());
    // Two albums without pictures; the second one's id, 502, is what albumsBoundReloadTheBrand
    // expects to be bound.
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json("[{\"id\":\"501\",\"name\":\"A\",\"uid\":\"0\",\"thumb_url\":\"\","
                                                "\"file_url\":\"\",\"mark\":\"\"},{\"id\":\"502\",\"name\":\"B\","
                                                "\"uid\":\"0\",\"thumb_url\":\"\",\"file_url\":\"\",\"mark\":\"\"}]"));
}

void TestVXTVShowWidget::cleanup()
{
    // The macro evaluates the expression again on each try, so held replies are released
    // repeatedly: a download that was still waiting may start, and be held, only after the first
    // release.
    QTRY_VERIFY_WITH_TIMEOUT((m_service->releaseAll(), downloadsIdle()), 20000);
    // Work left in the global thread pool would otherwise run on into the next test.
    QThreadPool::globalInstance()->waitForDone();
}

// Waiting downloads count as busy too, since they start once a running one makes room.
bool TestVXTVShowWidget::downloadsIdle()
{
    return DownloadManager::getInstance()->runningCount() == 0
            && DownloadManager::getInstance()->waitingCount() == 0;
}

QByteArray TestVXTVShowWidget::rows(const QString &brand) const
{
    // one picture and one video per brand, all in the cache; Birch, just
    // added, has none yet
    if (brand == "Birch")
        return "[]";
    // Brands other than Oak and Birch share b.png. For Elm the rows are Elm-p with type 0 and
    // Elm-v with type 3, so the ids alone tell which brand and which kind a view shows.
    const QString picture = m_service->url(brand == "Oak" ? "/pics/a.png" : "/pics/b.png");
    // The three values go in with a single arg() call, which replaces the markers in one pass; a
    // percent sign inside a URL is therefore not taken for a marker.
    return QString("[{\"id\":\"%1-p\",\"name\":\"p\",\"type\":\"0\",\"brand\":\"%1\",\"thumb_url\":\"%2\","
                   "\"file_url\":\"%2\"},{\"id\":\"%1-v\",\"name\":\"v\",\"type\":\"3\",\"brand\":\"%1\","
                   "\"thumb_url\":\"%2\",\"file_url\":\"%3\"}]")
            .arg(brand, picture, m_service->url("/vids/" + brand + ".mp4"))
            .toUtf8();
}

void TestVXTVShowWidget::refreshLoadsTheAccountsBrand_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("brand");
    // With the list Pine, Oak and the default Oak, user type 0 has to give Oak and type 1 the
    // first entry, Pine.
    QTest::newRow("factory: default brand") << 0 << "Oak";
    QTest::newRow("dealer: first brand") << 1 << "Pine";
}

void TestVXTVShowWidget::refreshLoadsTheAccountsBrand()
{
    QFETCH(int, userType);
    QFETCH(QString, brand);
    AccountStatus::instance()->m_userType = userType;
    QWidget window;
    VXTVShowWidget page(&window);
    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    QCOMPARE(brands->count(), 2);
    // The spy is connected before the load is asked for, so its signal cannot be missed.
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(page.currentBrand(), brand);
    QCOMPARE(brands->currentText(), brand);
    QCOMPARE(page.manageWidget()->brandBox()->currentText(), brand);
    // The request itself is checked besides the selectors, as those could show one brand while
    // another was loaded.
    QCOMPARE(m_service->requests().first().queryValue("brand"), "'" + brand + "'");
    // Management lists both kinds together, the picture and the video, whereas the strip shows the
    // entries of one type.
    QCOMPARE(page.manageWidget()->view()->entries()->rowCount(), 2);
}

// 品牌管理 renames the default brand while the page is kept: the next visit
// offers the new name in both lists and loads, and so uploads, under it.
void TestVXTVShowWidget::aRenamedBrandIsFollowedOnTheNextVisit()
{
    AccountStatus *account = AccountStatus::instance();
    // A failed QCOMPARE returns from the function at once, so the account is put back by a guard
    // and not by lines at the end.
    const auto restore = qScopeGuard([account] {
        account->m_brands = QStringList { "Pine", "Oak" };
        account->m_defaultBrand = "Oak";
    });
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(page.currentBrand(), QString("Oak"));

    // The fields are written directly, without the account's methods, so the refresh() below is
    // what has to bring the page up to date.
    account->m_brands = QStringList { "Pine", "Elm" };
    account->m_defaultBrand = "Elm";
    // Whatever lastRequest finds further down then belongs to the second visit.
    m_service->clearRequests();
    page.refresh();
    QTRY_COMPARE(loaded.count(), 2);
    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    const QStringList offered = VomixTest::comboTexts(brands);
    const QStringList managed = VomixTest::comboTexts(page.manageWidget()->brandBox());
    // The order of the account's list counts as well, not only its members.
    QCOMPARE(offered, (QStringList { "Pine", "Elm" }));
    QCOMPARE(managed, offered);
    QCOMPARE(page.currentBrand(), QString("Elm"));
    QCOMPARE(brands->currentText(), QString("Elm"));
    QCOMPARE(page.manageWidget()->brandBox()->currentText(), QString("Elm"));
    QCOMPARE(m_service->lastRequest("getTVShowData").queryValue("brand"), QString("'Elm'"));
}

// 品牌管理 changes the brands while the page and its management window are
// open: both lists offer them as they are now at once, the chosen brand
// follows its rename, and what is added next goes under the new name.
void TestVXTVShowWidget::brandChangesAreFollowedAtOnce()
{
    AccountStatus *account = AccountStatus::instance();
    const auto restore = qScopeGuard([account] {
        account->m_brands = QStringList { "Pine", "Oak" };
        account->m_defaultBrand = "Oak";
    });
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    // The management window is open from here on, so its selector has to follow the changes while
    // it is on screen.
    openManagement(page);
    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    const auto items = [](QComboBox *box) { return VomixTest::comboTexts(box); };

    // Goes through the account's method, unlike the direct writes in
    // aRenamedBrandIsFollowedOnTheNextVisit. The checks follow without waiting or a refresh(), so
    // the lists have to change within the call.
    account->renameBrand("Oak", "Elm");
    QCOMPARE(items(brands), (QStringList { "Pine", "Elm" }));
    QCOMPARE(items(page.manageWidget()->brandBox()), (QStringList { "Pine", "Elm" }));
    QCOMPARE(page.currentBrand(), QString("Elm"));
    QCOMPARE(brands->currentText(), QString("Elm"));
    QCOMPARE(page.manageWidget()->brandBox()->currentText(), QString("Elm"));

    // another brand's rename leaves the chosen one alone
    account->renameBrand("Pine", "Ash");
    QCOMPARE(items(brands), (QStringList { "Ash", "Elm" }));
    QCOMPARE(brands->currentText(), QString("Elm"));

    // Elm keeps its place in the new list and has to stay chosen when Teak is added behind it.
    account->setBrandList({ "Ash", "Elm", "Teak" });
    QCOMPARE(items(brands), (QStringList { "Ash", "Elm", "Teak" }));
    QCOMPARE(items(page.manageWidget()->brandBox()), (QStringList { "Ash", "Elm", "Teak" }));
    QCOMPARE(page.manageWidget()->brandBox()->currentText(), QString("Elm"));

    DialogAnswerer answerer;
    // Armed before add(), since the file chooser opens and has to be answered while that click is
    // still running.
    answerFiles(answerer, { file("hall.jpg", "hall picture bytes") });
    add(page, 1);
    QCOMPARE(answerer.pending(), 0);
    // The entries are posted after the upload, hence the long timeout.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->requestCount("addTVShowItems"), 1, 30000);
    // value() gives an empty QVariant for an empty list where at() would assert, so an empty post
    // shows up as a failed comparison and not as a crash.
    QCOMPARE(postedRows().value(0).toMap().value("brand").toString(), QString("Elm"));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 30000);
    QCOMPARE(m_service->lastRequest("getTVShowData").queryValue("brand"), QString("'Elm'"));
}

void TestVXTVShowWidget::aDeletedChosenBrandGivesWay_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("expected");
    // The default stays Oak in all three rows. Type 0 takes it while it is in the list, falls back
    // to the first brand, Teak, when it is gone, and type 1 takes the first brand even though Oak
    // is left.
    QTest::newRow("factory: the default brand") << 0 << QStringList { "Teak", "Oak" } << "Oak";
    QTest::newRow("factory: the default deleted too") << 0 << QStringList { "Teak", "Elm" } << "Teak";
    QTest::newRow("dealer: the first brand") << 1 << QStringList { "Teak", "Oak" } << "Teak";
}

// 品牌管理 deletes the brand the page shows: the page takes the brand a visit
// would start with and shows its pictures at once, in both lists.
void TestVXTVShowWidget::aDeletedChosenBrandGivesWay()
{
    QFETCH(int, userType);
    QFETCH(QStringList, left);
    QFETCH(QString, expected);
    AccountStatus *account = AccountStatus::instance();
    const auto restore = qScopeGuard([account] {
        account->m_brands = QStringList { "Pine", "Oak" };
        account->m_defaultBrand = "Oak";
    });
    account->m_userType = userType;
    // Set before the page is built, so Pine can be chosen now and is missing from each of the
    // `left` lists later.
    account->m_brands = QStringList { "Pine", "Teak", "Oak" };
    QWidget window;
    window.resize(1200, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    // Pine is chosen by hand, as a refresh() would start with Oak for type 0 and the deletion
    // would not touch the chosen brand.
    emit brands->textActivated(QString("Pine"));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(page.currentBrand(), QString("Pine"));

    // No refresh() follows: the second load has to come from the change itself.
    account->setBrandList(left);
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(page.currentBrand(), expected);
    QCOMPARE(brands->currentText(), expected);
    QCOMPARE(page.manageWidget()->brandBox()->currentText(), expected);
    QCOMPARE(m_service->lastRequest("getTVShowData").queryValue("brand"), "'" + expected + "'");
    // The signal's first argument holds the rows that were loaded.
    const QVariantList shown = loaded.last().first().toList();
    // Needed because the loop below would pass on an empty list without comparing a thing.
    QVERIFY(!shown.isEmpty());
    for (const QVariant &row : shown)
        QCOMPARE(row.toMap().value("brand").toString(), expected);

    // a change that leaves the chosen brand loads nothing again
    account->setBrandList(left + QStringList { "Ash" });
    // A request that was wrongly sent might still be on its way, so a round trip is made before
    // the count is read. The 2 are the load of Pine and that of the brand that replaced it.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("tv")));
    QCOMPARE(m_service->requestCount("getTVShowData"), 2);
    QCOMPARE(page.currentBrand(), expected);
}

void TestVXTVShowWidget::offlinePageReadsTheLocalTableWithoutManagement()
{
    // Set before the page is made, since the management button must already be hidden when the
    // page first shows. init() switches back to online.
    Fendal::VSetting().setValue("isOffLine", true);
    QWidget window;
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    QVERIFY(!page.findChild<QPushButton *>("button_edit_data")->isVisible());
    page.refresh();
    // Read straight after refresh(), without waiting: offline the entries have to be there when
    // the call returns. Of the two rows in the table only the one of Oak, the default brand, may
    // appear.
    QCOMPARE(page.selectWidget()->view()->entries()->rowCount(), 1);
    QCOMPARE(page.selectWidget()->view()->entries()->index(0, 0).data(Qt::DisplayRole).toString(), QString("Local"));
    QCOMPARE(page.findChild<QComboBox *>("brand_combo_box")->currentText(), QString("Oak"));
    // Counts requests of every kind, so the offline page may not even ask for something other than
    // the list.
    QCOMPARE(m_service->requestCount(), 0);
}

void TestVXTVShowWidget::everyLoadShowsPicturesFirst()
{
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    auto *types = page.findChild<QComboBox *>("type_combo_box");
    QCOMPARE(types->itemText(0), QString("图片"));
    // The selector's entries carry the type number as data: the second one, videos, has 3, the
    // same number that SetViewType takes.
    QCOMPARE(types->itemData(1).toInt(), 3);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QVERIFY(page.imageViewer()->IsActive());

    // Leaves the pictures first, so that the return to them after the next refresh() is a real
    // change. Exactly one of the two viewers may be active at a time.
    page.SetViewType(3);
    QCOMPARE(types->currentText(), QString("视频"));
    QVERIFY(page.videoViewer()->IsActive());
    QVERIFY(!page.imageViewer()->IsActive());
    // 256 is Qt::UserRole, under which the strip's model gives the entry's id. Oak-v shows that
    // the strip was filled with the videos.
    QCOMPARE(page.selectWidget()->view()->entries()->index(0, 0).data(256).toString(), QString("Oak-v"));

    page.refresh();
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(types->currentText(), QString("图片"));
    QVERIFY(page.imageViewer()->IsActive());
    QVERIFY(!page.videoViewer()->IsActive());
    QCOMPARE(page.selectWidget()->view()->entries()->index(0, 0).data(256).toString(), QString("Oak-p"));
}

void TestVXTVShowWidget::brandChosenInEitherSelectorIsLoaded()
{
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    // The signal is emitted by hand for the user's pick. That does not move the box's own
    // selection, so it is up to the page to set both selectors to the brand.
    emit brands->textActivated(QString("Pine"));
    QTRY_COMPARE(loaded.count(), 1);
    QCOMPARE(page.currentBrand(), QString("Pine"));
    emit brands->textActivated(QString("Pine")); // the same brand loads again
    QTRY_COMPARE(loaded.count(), 2);
    // The selector of the management window drives the same load, and the page's own selector has
    // to follow it.
    emit page.manageWidget()->brandBox()->textActivated(QString("Oak"));
    QTRY_COMPARE(loaded.count(), 3);
    QCOMPARE(brands->currentText(), QString("Oak"));
    QCOMPARE(m_service->requestCount("getTVShowData"), 3);
}

// A brand just added has no pictures yet: chosen after one that has, the
// viewer shows nothing of the other brand, in pictures and in videos, and
// nothing turns on.
void TestVXTVShowWidget::aBrandWithoutEntriesShowsNothingOfTheLast()
{
    AccountStatus *account = AccountStatus::instance();
    // Only the list is put back, as this test leaves the default brand alone.
    const auto restore = qScopeGuard([account] { account->m_brands = QStringList { "Pine", "Oak" }; });
    account->m_brands = QStringList { "Pine", "Oak", "Birch" };
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    ImageViewer *picture = page.imageViewer()->imageViewer();
    const QColor oakRed(200, 40, 40);
    // Grabs what the viewer paints and compares its centre pixel, so the test sees the picture on
    // screen and not just the item the viewer holds.
    const auto showsRed = [picture, oakRed] {
        return picture->grab().toImage().pixelColor(picture->rect().center()) == oakRed;
    };
    // Polled, as the load signal tells that the rows are in, not that the picture has been
    // painted.
    QTRY_VERIFY(showsRed());
    QVERIFY(page.imageViewer()->stepTimer()->isActive());

    auto *brands = page.findChild<QComboBox *>("brand_combo_box");
    emit brands->textActivated(QString("Birch"));
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(page.currentBrand(), QString("Birch"));
    QCOMPARE(page.selectWidget()->view()->entries()->rowCount(), 0);
    QVERIFY(page.imageViewer()->IsActive());
    // The viewer has to let go of the old item as well: keeping it would leave Oak's picture or
    // its progress text on an empty page.
    QVERIFY(picture->currentItem().isNull());
    QCOMPARE(picture->progressText(), QString());
    QVERIFY(!showsRed());
    // A timer left running would keep stepping through a list with no entries.
    QVERIFY(!page.imageViewer()->stepTimer()->isActive());

    // The same brand, now for videos: the viewer is active but shows its "noVideo" label, and no
    // download progress of an earlier entry.
    page.SetViewType(3);
    VideoViewer *video = page.videoViewer()->videoViewer();
    QVERIFY(page.videoViewer()->IsActive());
    QVERIFY(video->findChild<QLabel *>("noVideo")->isVisible());
    QVERIFY(!video->percentViewer()->isVisible());

    // back to the brand with pictures: its picture shows and turns again
    emit brands->textActivated(QString("Oak"));
    QTRY_COMPARE(loaded.count(), 3);
    // Shows that the empty state is not final, for item, picture and timer alike.
    QVERIFY(!picture->currentItem().isNull());
    QTRY_VERIFY(showsRed());
    QVERIFY(page.imageViewer()->stepTimer()->isActive());
}

void TestVXTVShowWidget::deleteFromTheManagementPageReloads()
{
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QTest::mouseClick(page.findChild<QPushButton *>("button_edit_data"), Qt::LeftButton);
    QVERIFY(page.manageWidget()->isVisible());
    VXTVManageView *view = page.manageWidget()->view();
    // The clicks below are aimed by visualRect(), which needs the view laid out, so the window has
    // to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(page.manageWidget()));
    // One click ticks an entry; the two rows are the picture and the video of Oak.
    for (int row : { 0, 1 })
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    DialogAnswerer answerer;
    // The confirmation runs inside the click on delete, so the answer has to be arranged
    // beforehand.
    answerer.clickNext("btnYes");
    QTest::mouseClick(page.manageWidget()->findChild<QPushButton *>("delete_button"), Qt::LeftButton);
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(m_service->requestCount("deleteTVShowData"), 1);
    // Position 0 is the first load, 1 the deletion and 2 the reload. The ticked ids go out in one
    // request, joined by a comma in row order.
    QCOMPARE(m_service->requests().at(1).queryValue("ids"), QString("Oak-p,Oak-v"));
    QCOMPARE(page.manageWidget()->view()->TickedIds(), QStringList());
}

// Deleting asks first, since the server keeps no copy; a refusal or a failed
// request is told with its reason and the entries stay listed.
void TestVXTVShowWidget::deleteAsksAndSaysHowItEnded_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("answer"); // 0 "yes", 1 the server's refusal, 2 no connection
    // Tells whether the user let the deletion go out. It is true for "no connection" too, although
    // the service then counts no request.
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("message");
    QTest::newRow("yes") << "btnYes" << 0 << true << QString();
    QTest::newRow("refused") << "btnYes" << 1 << true << QString("删除出错：该内容正在使用");
    QTest::newRow("no connection") << "btnYes" << 2 << true << QString("删除出错：连接被拒绝");
    QTest::newRow("取消") << "btnNo" << 0 << false << QString();
}

void TestVXTVShowWidget::deleteAsksAndSaysHowItEnded()
{
    QFETCH(QString, choice);
    QFETCH(int, answer);
    QFETCH(bool, sent);
    QFETCH(QString, message);
    // Replaces the "yes" that init set for this command, for this row only.
    if (answer == 1)
        m_service->onCommand("deleteTVShowData", FakeMakerService::text("该内容正在使用"));
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QTest::mouseClick(page.findChild<QPushButton *>("button_edit_data"), Qt::LeftButton);
    VXTVManageView *view = page.manageWidget()->view();
    QVERIFY(QTest::qWaitForWindowExposed(page.manageWidget()));
    for (int row : { 0, 1 })
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
    // Changed after the first load, which still needs the service. Nothing listens on the closed
    // port, so the connection is refused at once and no timeout has to run out.
    if (answer == 2)
        Fendal::VNetwork::getInstance("tv")->setServerUrl(
                QString("http://127.0.0.1:%1/api/tv.php?").arg(FakeMakerService::closedPort()));
    auto *remove = page.manageWidget()->findChild<QPushButton *>("delete_button");
    QSignalSpy deleted(page.controller(), &VXTVShowController::_DeleteDataFinished);
    DialogAnswerer answerer;
    answerer.clickNext(choice);
    // The answers are used up in order: the confirmation takes the first, and where a message is
    // expected the warning that follows takes the second.
    if (!message.isEmpty())
        answerer.acceptNext();
    QTest::mouseClick(remove, Qt::LeftButton);

    const QList<DialogAnswerer::Seen> &asked = answerer.seen();
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.first().className, QString("ConfirmDlg"));
    // The question names the number of ticked entries, 2 here.
    QVERIFY2(asked.first().texts.contains("确定删除选中的2项吗？删除后无法恢复。"), qPrintable(asked.first().texts.join('|')));
    // The warning comes only once the answer or the network error is in, after the click has
    // returned, so this is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 20000);
    // The button is off while a deletion is under way, so its return marks the end in each of the
    // rows.
    QTRY_VERIFY_WITH_TIMEOUT(remove->isEnabled(), 20000);
    if (answer == 0 && sent)
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 20000);
    // The condition is read as (answer == 2 || !sent) ? 0 : 1, so one request is expected for
    // "yes" and "refused", none for "no connection" and none after 取消.
    QCOMPARE(m_service->requestCount("deleteTVShowData"), answer == 2 || !sent ? 0 : 1);
    if (answer != 2 && sent)
        QCOMPARE(m_service->requests().at(1).queryValue("ids"), QString("Oak-p,Oak-v"));
    // Without a message just the confirmation may have been seen; a second dialog would be one
    // nobody asked for.
    if (message.isEmpty()) {
        QCOMPARE(answerer.seen().size(), 1);
    } else {
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
        QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('|')));
        // not deleted: nothing reloads and the entries stay, still ticked
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(deleted.count(), 0);
        QCOMPARE(view->entries()->rowCount(), 2);
        QCOMPARE(view->TickedIds(), (QStringList { "Oak-p", "Oak-v" }));
    }
    if (!sent) {
        // Makes sure that a deletion sent in spite of 取消 would have arrived before it is counted.
        QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("tv")));
        QCOMPARE(m_service->requestCount("deleteTVShowData"), 0);
        QCOMPARE(view->entries()->rowCount(), 2);
    }
}

// A press with nothing ticked sends nothing and tells why, over the window.
void TestVXTVShowWidget::deleteWithNothingTickedSaysSo()
{
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QTest::mouseClick(page.findChild<QPushButton *>("button_edit_data"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(page.manageWidget()));
    QWidget *over = nullptr;
    DialogAnswerer answerer;
    // The parent is noted while the dialog exists, as the dialog may be gone once the click has
    // returned.
    answerer.answerNext([&](QWidget *shown) {
        over = shown->parentWidget();
        static_cast<QDialog *>(shown)->accept();
    });
    QTest::mouseClick(page.manageWidget()->findChild<QPushButton *>("delete_button"), Qt::LeftButton);
    // No waiting is needed: the warning runs inside the click, so it has been answered by now.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY(answerer.lastSeen().texts.contains("请先勾选要删除的内容"));
    QCOMPARE(over, page.manageWidget());
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("tv")));
    QCOMPARE(m_service->requestCount("deleteTVShowData"), 0);
}

void TestVXTVShowWidget::secondDeleteWhileAnsweringSendsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // A held reply is kept back until it is released, which leaves the time between request and
    // answer open for the checks below.
    held.held = true;
    m_service->onCommand("deleteTVShowData", held);
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QTest::mouseClick(page.findChild<QPushButton *>("button_edit_data"), Qt::LeftButton);
    VXTVManageView *view = page.manageWidget()->view();
    QVERIFY(QTest::qWaitForWindowExposed(page.manageWidget()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    auto *remove = page.manageWidget()->findChild<QPushButton *>("delete_button");
    DialogAnswerer answerer;
    answerer.clickNext("btnYes");
    QTest::mouseClick(remove, Qt::LeftButton);
    // Only when the service holds the request is the deletion truly under way; checks made earlier
    // could pass for the wrong reason.
    QVERIFY(m_service->waitForHeld(1));
    // a press that reaches the page while the answer is on its way asks nothing and sends nothing
    page.manageWidget()->DeleteClicked();
    QCOMPARE(answerer.seen().size(), 1);
    // the ticks are still there while the answer is on its way
    QCOMPARE(view->TickedIds(), QStringList { "Oak-p" });
    QVERIFY(!remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("tv")));
    // Still the first request alone, after both the direct call and the click on the button.
    QCOMPARE(m_service->requestCount("deleteTVShowData"), 1);

    // With the answer let go the normal end follows: one reload, and the button works again.
    QVERIFY(m_service->release("deleteTVShowData"));
    QTRY_COMPARE(loaded.count(), 2);
    QTRY_VERIFY(remove->isEnabled());
    QCOMPARE(m_service->requestCount("deleteTVShowData"), 1);
}

void TestVXTVShowWidget::doubleClickEnlargesTheViewer()
{
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    page.setGeometry(0, 0, 1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QWidget *bottom = page.findChild<QWidget *>("widget_bottom");
    QWidget *picture = page.imageViewer()->Widget();
    QVERIFY(bottom->isVisible());
    QTest::mouseDClick(picture, Qt::LeftButton, {}, picture->rect().center());
    QVERIFY(!bottom->isVisible());
    // Enlarged, the viewer starts at the top edge of the page; in normal size it starts 50 pixels
    // lower, as checked after Escape. Both are polled, since the geometry may settle after the
    // event has returned.
    QTRY_COMPARE(picture->geometry().top(), 0);
    // While the viewer is enlarged, Escape brings the lower part back and does not leave the page.
    QTest::keyClick(picture, Qt::Key_Escape);
    QVERIFY(bottom->isVisible());
    QTRY_COMPARE(picture->geometry().top(), 50);

    // the back button hides the page
    QTest::mouseClick(page.findChild<QPushButton *>("back_button"), Qt::LeftButton);
    QVERIFY(!page.isVisible());
}

// A click on a strip entry shows it for the full step, and the strip's
// highlight goes with the picture shown as the carousel moves on.
void TestVXTVShowWidget::stripHighlightFollowsTheShownPicture()
{
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The list is built by hand, since the service gives just one picture for a brand and the
    // highlight needs several to move over. The second entry has a different picture from its
    // neighbours.
    QVariantList rows;
    for (int i = 0; i < 3; ++i) {
        const QString file = m_service->url(i == 1 ? "/pics/b.png" : "/pics/a.png");
        rows << QVariantMap { { "id", QString("h%1").arg(i) }, { "name", QString("h%1").arg(i) }, { "type", "0" },
                              { "brand", "Oak" }, { "thumb_url", file }, { "file_url", file } };
    }
    page.SetViewList(VXTVViewList::fromRows(rows));
    page.SetViewType(0);
    VXTVSelectView *strip = page.selectWidget()->view();
    QCOMPARE(strip->entries()->rowCount(), 3);
    QCOMPARE(strip->delegate()->hoveredRow(), 0);

    const QModelIndex third = strip->entries()->index(2, 0);
    // The third entry may lie outside the visible part, where a click at its rectangle would miss.
    strip->scrollTo(third);
    const QPoint at = strip->visualRect(third).center();
    // Hovering moves the highlight too, so it is on row 2 before the click and has to be kept
    // there by the shown picture afterwards.
    QTest::mouseMove(strip->viewport(), at);
    QTRY_COMPARE(strip->delegate()->hoveredRow(), 2);
    // Waits until less than 1500 ms of the step are left. More than 2000 ms after the click can
    // then only mean that the click started the step anew.
    QTRY_VERIFY_WITH_TIMEOUT(page.imageViewer()->stepTimer()->remainingTime() < 1500, 10000);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(page.imageViewer()->position(), 2);
    QVERIFY2(page.imageViewer()->stepTimer()->remainingTime() > 2000,
             qPrintable(QString::number(page.imageViewer()->stepTimer()->remainingTime())));

    // the step the timer takes
    page.imageViewer()->ShowNext();
    // The third of three entries is followed by the first: position 2 goes to 0, and the next step
    // to 1.
    QCOMPARE(page.imageViewer()->position(), 0);
    QCOMPARE(strip->delegate()->hoveredRow(), 0);
    page.imageViewer()->ShowNext();
    QCOMPARE(strip->delegate()->hoveredRow(), 1);
}

void TestVXTVShowWidget::failedFileIsAskedForAgainOnTheNextPick_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("picture") << 0;
    QTest::newRow("video") << 3;
}

// A file whose download failed is not given up for good: the next pick in
// the strip fetches it again, once however often it is picked meanwhile,
// and the viewer goes from the reason back to the progress and the file.
void TestVXTVShowWidget::failedFileIsAskedForAgainOnTheNextPick()
{
    QFETCH(int, type);
    // Each row has a path of its own, again0.png and again3.png, so neither finds the other's file
    // or counts its requests.
    const QString path = QString("/pics/again%1.png").arg(type);
    const QString fileUrl = m_service->url(path);
    // A copy in the cache, from an earlier run for instance, would make the download that has to
    // fail needless.
    QFile::remove(PhotoManager::cachePathForUrl(fileUrl));
    // Files are asked for by path and not by command, so the requests are counted by their path.
    const auto fetches = [this, path] {
        return m_service->requestCount([path](const FakeMakerService::Request &request) {
            return request.path == path;
        });
    };
    m_service->onPath(path, FakeMakerService::text("gone", 404));
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString cached = m_service->url("/pics/a.png");
    // Only r1's file lies at the failing address; its thumbnail and both files of r0 are cached,
    // so the requests counted are those for the file itself.
    const TVViewListPtr list = VXTVViewList::fromRows(
            { QVariantMap { { "id", "r0" }, { "name", "r0" }, { "type", QString::number(type) }, { "brand", "Oak" },
                            { "thumb_url", cached }, { "file_url", cached } },
              QVariantMap { { "id", "r1" }, { "name", "r1" }, { "type", QString::number(type) }, { "brand", "Oak" },
                            { "thumb_url", cached }, { "file_url", fileUrl } } });
    // fromRows() sorts the rows by type, so r1 is the second image or the second video.
    const QSharedPointer<TVItem> item = type == 0 ? list->images.at(1) : list->videos.at(1);
    page.SetViewList(list);
    page.SetViewType(type);
    VXTVSelectView *strip = page.selectWidget()->view();
    QCOMPARE(strip->entries()->rowCount(), 2);
    // Clicks the second entry of the strip, r1, as a user picking it again would.
    const auto pick = [strip] {
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {},
                          strip->visualRect(strip->entries()->index(1, 0)).center());
    };
    const auto shownText = [&page, type] {
        return type == 0 ? page.imageViewer()->imageViewer()->progressText()
                         : page.videoViewer()->videoViewer()->percentViewer()->progressText();
    };
    if (type == 3) {
        pick(); // a video is fetched from its first pick on
    } else {
        // the carousel stands still on the failed picture
        page.imageViewer()->Stop();
        // Stopped first, so the timer cannot move on; the step then goes from r0 to r1 and asks
        // for its file.
        page.imageViewer()->ShowNext();
    }
    QTRY_VERIFY_WITH_TIMEOUT(item->download_failed, 20000);
    // The flag can be set before the download has left the manager, so the next pick waits until
    // that is idle.
    QTRY_VERIFY_WITH_TIMEOUT(downloadsIdle(), 20000);
    QCOMPARE(fetches(), 1);
    QCOMPARE(shownText(), QString("下载失败：服务器出错（404）"));

    // the service has the file now; held, so the next picks come while it runs
    FakeMakerService::Reply file = FakeMakerService::text(VomixTest::encodedPicture(80, 60, QColor(0, 160, 80)));
    file.contentType = "image/png";
    // Held, the second download stays at 0% for as long as the checks need it.
    file.held = true;
    m_service->onPath(path, file);
    pick();
    QVERIFY(m_service->waitForHeld(1));
    // The failed request and the new one. The two picks that follow while this one is held must
    // not add a third.
    QCOMPARE(fetches(), 2);
    // The flag has to fall when the file is asked for again, otherwise the viewer would go on
    // showing the old reason.
    QVERIFY(!item->download_failed);
    QCOMPARE(shownText(), QString("下载进度:0%"));
    pick();
    pick();
    m_service->releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(item->percent, 100, 20000);
    QVERIFY(QFile::exists(item->file_path));
    QTRY_VERIFY_WITH_TIMEOUT(downloadsIdle(), 20000);
    QCOMPARE(fetches(), 2);
    // once there, a pick fetches nothing more
    pick();
    QVERIFY(downloadsIdle());
    QCOMPARE(fetches(), 2);
}

void TestVXTVShowWidget::pageCoversItsWindowWithEveryControlWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("resized");
    // One row makes the window larger and the other smaller, as a page that only grows, or only
    // shrinks, would pass a single direction.
    QTest::newRow("1280x720") << QSize(1280, 720) << QSize(1600, 900);
    QTest::newRow("1600x900") << QSize(1600, 900) << QSize(1280, 720);
}

// The page lies over the whole of its window, whatever the screen's size,
// and follows the window's size: the strip at the window's foot, every
// button and selector inside the window.
void TestVXTVShowWidget::pageCoversItsWindowWithEveryControlWhole()
{
    QFETCH(QSize, size);
    QFETCH(QSize, resized);
    QWidget window;
    window.resize(size);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *strip = page.findChild<QWidget *>("select_widget");
    QVERIFY(strip);
    for (const QSize &now : { size, resized }) {
        window.resize(now);
        // The page is a child of the window, so its geometry is in the window's coordinates and
        // has to equal the window's rect, starting at 0,0.
        QTRY_COMPARE(page.geometry(), window.rect());
        // Maps the strip's lower edge into the window: at 1280x720 it has to lie at y = 720.
        QTRY_COMPARE(strip->mapTo(&window, QPoint(0, strip->height())).y(), now.height());
        const QList<QWidget *> controls = page.findChildren<QWidget *>();
        int checked = 0;
        for (QWidget *control : controls) {
            // Hidden controls have no place on the screen to judge, and other widgets, such as
            // views and their contents, may well reach beyond the window.
            if (!control->isVisible() || !(qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)))
                continue;
            const QRect at(control->mapTo(&window, QPoint(0, 0)), control->size());
            QVERIFY2(window.rect().contains(at),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                        .arg(control->objectName()).arg(at.x()).arg(at.y()).arg(at.width())
                                        .arg(at.height()).arg(now.width()).arg(now.height())));
            ++checked;
        }
        // the back button, both selectors and 轮播管理
        QVERIFY(checked >= 4);
    }
}

// Escape leaves the page as its back button does; while the picture fills
// the page it only brings the strip back.
void TestVXTVShowWidget::escapeLeavesThePageAsItsBackButton()
{
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    // Keys go to the active window, so the test can only start once this window is it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    QTimer *timer = page.imageViewer()->stepTimer();
    QVERIFY(timer->isActive());

    QWidget *bottom = page.findChild<QWidget *>("widget_bottom");
    QWidget *picture = page.imageViewer()->Widget();
    QTest::mouseDClick(picture, Qt::LeftButton, {}, picture->rect().center());
    QVERIFY(!bottom->isVisible());
    // The key has to start at the enlarged picture, where the focus would be after a user's double
    // click.
    picture->setFocus();
    // Sent to the window and not to a widget, so Qt hands it to the focus widget itself, as it
    // does with a key from the keyboard.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QVERIFY(bottom->isVisible());
    QVERIFY(page.isVisible());

    // The same key again: with the strip back, it now leaves the page and stops the timer.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!page.isVisible());
    QVERIFY(!timer->isActive());
}

// 轮播管理 opens as a window of its own: once the window system has made it
// active the keys are in it, so Escape closes it and the keys go back.
void TestVXTVShowWidget::managementWindowTakesTheKeysOnceActive()
{
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    VXTVManageWidget *manage = page.manageWidget();
    // Opened twice, since a window shown for the second time has to become active and take the
    // keys just as the first time.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(page.findChild<QPushButton *>("button_edit_data"), Qt::LeftButton);
        QVERIFY(manage->isVisible());
        QTRY_VERIFY(manage->isActiveWindow());
        // focusWidget() can be null while one window hands over to another, so it is tested before
        // it is used, and polled.
        QTRY_VERIFY(QApplication::focusWidget() && manage->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!manage->isVisible());
        // The keys must be back in the main window before the next round opens the management
        // window again.
        QTRY_VERIFY(window.isActiveWindow());
    }
}

void TestVXTVShowWidget::backStopsPlaybackAndTheTimer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("downloading");
    QTest::newRow("pictures") << 0 << false;
    QTest::newRow("video playing") << 3 << false;
    QTest::newRow("video still downloading") << 3 << true;
}

void TestVXTVShowWidget::backStopsPlaybackAndTheTimer()
{
    QFETCH(int, type);
    QFETCH(bool, downloading);
    // A clip outside the brands' cached videos, removed here so that it has to be downloaded.
    const QString clip = m_service->url("/vids/clip.mp4");
    QFile::remove(PhotoManager::cachePathForUrl(clip));
    if (downloading) {
        const QString picture = m_service->url("/pics/a.png");
        const QByteArray list = QString("[{\"id\":\"p\",\"name\":\"p\",\"type\":\"0\",\"brand\":\"Oak\","
                                        "\"thumb_url\":\"%1\",\"file_url\":\"%1\"},{\"id\":\"v\",\"name\":\"v\","
                                        "\"type\":\"3\",\"brand\":\"Oak\",\"thumb_url\":\"%1\",\"file_url\":\"%2\"}]")
                                        .arg(picture, clip)
                                        .toUtf8();
        // Replaces init's answer to the load by a list whose video is the clip; the picture stays
        // the cached one.
        m_service->onRequest([list](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.command() != "getTVShowData")
                return false;
            reply = FakeMakerService::json(list);
            return true;
        });
        FakeMakerService::Reply held = FakeMakerService::text(QByteArray(3000, 'v'));
        // The download is kept open until after the page has been left.
        held.held = true;
        m_service->onPath("/vids/", held);
    }
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    page.setGeometry(0, 0, 1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    page.SetViewType(type);
    QTimer *timer = page.imageViewer()->stepTimer();
    MediaPlayer *player = page.videoViewer()->videoViewer()->player();
    QSharedPointer<TVItem> video = page.selectWidget()->view()->viewList()->videos.value(0);
    // value(0) gives a null pointer for an empty list, which is caught here before the pointer is
    // used.
    QVERIFY(video);
    // Each row has to be truly busy before the back button is pressed: pictures with a running
    // timer, a cached video playing, or a download under way.
    if (type == 0)
        QVERIFY(timer->isActive());
    else if (!downloading)
        QCOMPARE(player->state(), MediaPlayer::PlayingState);
    else
        video->RequestDownload();
    if (downloading)
        QVERIFY(m_service->waitForHeld(1));
    // The list also holds what earlier tests played, so only its growth from here on tells
    // something.
    const int played = m_players.played.size();

    QTest::mouseClick(page.findChild<QPushButton *>("back_button"), Qt::LeftButton);
    QVERIFY(!page.isVisible());
    QVERIFY(!timer->isActive());
    QCOMPARE(player->state(), MediaPlayer::StoppedState);
    if (downloading) {
        // the file comes in after the page was left: it stays unplayed
        QSignalSpy percent(video.data(), &TVItem::_DownloadPercentChanged);
        m_service->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(video->percent == 100, 20000);
        QVERIFY(!percent.isEmpty());
    }
    bool marker = false;
    // A zero timer fires from the event loop, so the wait for the marker gives a start that was
    // queued by the finished download its chance to run before the count is compared.
    QTimer::singleShot(0, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QCOMPARE(m_players.played.size(), played);
    QCOMPARE(player->state(), MediaPlayer::StoppedState);
    QVERIFY(!timer->isActive());
    // Keeps the downloaded clip from being found in the cache later on.
    QFile::remove(PhotoManager::cachePathForUrl(clip));
}

// Writes a file for the chooser and returns its path; a file of the same name is overwritten.
// QFile closes on return, so the content is on disk before the path is used.
QString TestVXTVShowWidget::file(const QString &name, const QByteArray &content) const
{
    const QString path = m_folder + "/" + name;
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(content);
    return path;
}

// The click returns only after the choice, and the file chooser it may open, have been answered,
// so a DialogAnswerer has to be armed before the call. A failed check in here is recorded but
// leaves just this helper, not the test that called it.
void TestVXTVShowWidget::add(VXTVShowWidget &page, int button)
{
    // Lives for this one click, so a choice opened later is not answered by it.
    ChoiceClicker clicker(button);
    QTest::mouseClick(page.manageWidget()->findChild<QPushButton *>("add_button"), Qt::LeftButton);
    QCOMPARE(clicker.shown(), 1);
}

// Arms the answer to the next file chooser. An empty list cancels it. The files must lie in one
// folder, as only the first one's folder is opened and the names are entered without a path.
void TestVXTVShowWidget::answerFiles(DialogAnswerer &answerer, const QStringList &files)
{
    // `files` is captured by value, since the answer runs after this function has returned.
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        if (files.isEmpty()) {
            chooser->reject();
            return;
        }
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        QStringList quoted;
        // Several names are entered in quotes with spaces between them, "hall.jpg" "tour.MP4",
        // which is how QFileDialog takes more than one.
        for (const QString &path : files)
            quoted << '"' + QFileInfo(path).fileName() + '"';
        // "fileNameEdit" is the name field of Qt's own dialog; the platform's native chooser has
        // no such child.
        chooser->findChild<QLineEdit *>("fileNameEdit")->setText(quoted.join(' '));
        // done() is protected in QFileDialog but public in QDialog, hence the cast. As it is
        // virtual, the file dialog's own version still runs.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
}

void TestVXTVShowWidget::openManagement(VXTVShowWidget &page)
{
    QTest::mouseClick(page.findChild<QPushButton *>("button_edit_data"), Qt::LeftButton);
    // Waits until the window is on screen, because the tests go on to click into it.
    QVERIFY(QTest::qWaitForWindowExposed(page.manageWidget()));
}

// Reads the entries of the last addTVShowItems request from its JSON form field. Content that is
// no list gives an empty one, so callers check the size or use value().
QVariantList TestVXTVShowWidget::postedRows() const
{
    bool ok = false;
    return ::parse(m_service->lastRequest("addTVShowItems").formValue("data"), ok).toList();
}

void TestVXTVShowWidget::addedFilesAreUploadedThenThePageReloadsOnce()
{
    const QByteArray picture("hall picture bytes");
    const QByteArray video("tour video bytes");
    // The three cover a picture, a video with its ending in capitals and a file that is neither;
    // the last one must be left out.
    const QStringList files = { file("hall.jpg", picture), file("tour.MP4", video), file("notes.txt", "text") };
    // The store keeps objects from earlier tests, so the new ones are counted from here.
    const int stored = m_store->keys().size();
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    openManagement(page);

    DialogAnswerer answerer;
    answerFiles(answerer, files);
    add(page, 1);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().className, QString("QFileDialog"));
    QCOMPARE(answerer.lastSeen().title, QString("选择图片或视频"));

    // The first request is the page's load, the second the new entries.
    QVERIFY(m_service->waitForRequests(2));
    const QVariantList posted = postedRows();
    QCOMPARE(posted.size(), 2);
    // The name is the file's without its ending, and the ending decides the type: hall.jpg gives
    // 0, tour.MP4 gives 3.
    QCOMPARE(posted.at(0).toMap().value("name").toString(), QString("hall"));
    QCOMPARE(posted.at(0).toMap().value("type").toInt(), 0);
    QCOMPARE(posted.at(0).toMap().value("brand").toString(), QString("Oak"));
    QCOMPARE(posted.at(1).toMap().value("name").toString(), QString("tour"));
    QCOMPARE(posted.at(1).toMap().value("type").toInt(), 3);

    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 30000);
    QCOMPARE(m_store->keys().size(), stored + 2);
    QStringList contents;
    // The keys are not known here, so the uploaded files are looked for by their content.
    for (const QString &key : m_store->keys())
        contents << QString::fromUtf8(m_store->object(key));
    QVERIFY(contents.contains(QString::fromUtf8(picture)));
    QVERIFY(contents.contains(QString::fromUtf8(video)));
    // once: a later refresh is the next load
    page.refresh();
    QTRY_COMPARE(loaded.count(), 3);
    // The first load, the one after the upload and the refresh() just made; a second reload after
    // the upload would bring it to more.
    QCOMPARE(m_service->requestCount("getTVShowData"), 3);
    QCOMPARE(m_service->requestCount("addTVShowItems"), 1);
}

void TestVXTVShowWidget::cancelledChoicesSendNothing()
{
    QWidget window;
    VXTVShowWidget page(&window);
    openManagement(page);
    DialogAnswerer answerer;
    // The first choice is left by a click beside its buttons, the second goes on to the file
    // chooser, which is then cancelled.
    add(page, 0);
    answerFiles(answerer, {});
    add(page, 1);
    QCOMPARE(answerer.pending(), 0);
    // Only the file chooser is counted, as TVAddDlg is not seen by the answerer.
    QCOMPARE(answerer.seen().size(), 1);
    // Neither helper may even have been made. There was no refresh() either, so the service must
    // not have had a single request.
    QVERIFY(!page.fileAdder());
    QVERIFY(!page.albumPicker());
    QCOMPARE(m_service->requestCount(), 0);
}

void TestVXTVShowWidget::albumsBoundReloadTheBrand()
{
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    // Pine is not the default brand, so the picker can only know it from the page.
    emit page.findChild<QComboBox *>("brand_combo_box")->textActivated(QString("Pine"));
    QTRY_COMPARE(loaded.count(), 1);
    openManagement(page);

    add(page, 2);
    AddAlbumWidget *picker = page.albumPicker();
    QVERIFY(picker);
    // The management window has to be the parent, so that the picker belongs to it and not to the
    // page beneath.
    QCOMPARE(picker->parentWidget(), page.manageWidget());
    QCOMPARE(picker->brand(), QString("Pine"));
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    AlbumCoverView *view = picker->coverView();
    QCOMPARE(view->model()->rowCount(), 2);
    // Picks the second cover, which is album 502 in init's reply.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QTest::mouseClick(picker->findChild<QPushButton *>("btn_confirm"), Qt::LeftButton);
    const FakeMakerService::Request bind = m_service->lastRequest("bind_to_tv");
    QCOMPARE(bind.queryValue("aids"), QString("502"));
    // The binding carries the plain brand name, whereas the load puts it in single quotes.
    QCOMPARE(bind.queryValue("brand"), QString("Pine"));
    QVERIFY(!picker->isVisible());
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(m_service->lastRequest("getTVShowData").queryValue("brand"), QString("'Pine'"));

    // made once: the next add shows the same picker with the brand shown then
    emit page.findChild<QComboBox *>("brand_combo_box")->textActivated(QString("Oak"));
    QTRY_COMPARE(loaded.count(), 3);
    add(page, 2);
    QCOMPARE(page.albumPicker(), picker);
    QCOMPARE(picker->brand(), QString("Oak"));
    QVERIFY(picker->isVisible());
    // The covers were loaded for the first opening alone; showing the picker again sends nothing.
    QCOMPARE(m_service->requestCount("load_album_cover"), 1);
}

void TestVXTVShowWidget::leavingClosesTheAlbumPickerFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("返回 of 轮播管理") << "manage back";
    QTest::newRow("back button of the page") << "page back";
    QTest::newRow("page hidden by its window") << "page hidden";
    QTest::newRow("Escape twice") << "escape";
}

// The album picker is a window of its own over 轮播管理: leaving 轮播管理 or
// the page takes it along, and Escape closes the picker before 轮播管理.
void TestVXTVShowWidget::leavingClosesTheAlbumPickerFirst()
{
    QFETCH(QString, way);
    QWidget window;
    window.resize(1000, 800);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    openManagement(page);
    VXTVManageWidget *manage = page.manageWidget();
    // The management window has to be active before the picker opens over it, so that there is a
    // definite window for the keys to return to.
    QTRY_VERIFY(manage->isActiveWindow());
    add(page, 2);
    AddAlbumWidget *picker = page.albumPicker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QTRY_VERIFY(picker->isActiveWindow());
    // The Escape row sends its key to the focus widget, so the focus has to be inside the picker
    // first.
    QTRY_VERIFY(QApplication::focusWidget() && picker->isAncestorOf(QApplication::focusWidget()));

    if (way == "manage back") {
        QTest::mouseClick(manage->findChild<QPushButton *>("back_button"), Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        QVERIFY(!manage->isVisible());
        QVERIFY(page.isVisible());
        QTRY_VERIFY(window.isActiveWindow());
    } else if (way == "page back" || way == "page hidden") {
        if (way == "page back")
            QTest::mouseClick(page.findChild<QPushButton *>("back_button"), Qt::LeftButton);
        else
            page.hide(); // as the main window does when it shows another page
        QVERIFY(!picker->isVisible());
        QVERIFY(!manage->isVisible());
        QVERIFY(!page.isVisible());
        QTRY_VERIFY(window.isActiveWindow());
        // Shown again, as the last step opens the management window from the page's button.
        page.show();
    } else {
        // The first Escape may close the picker alone; the second is sent when the keys are back
        // in the management window and closes that.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QVERIFY(manage->isVisible());
        QTRY_VERIFY(manage->isActiveWindow());
        QTRY_VERIFY(QApplication::focusWidget() && manage->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!manage->isVisible());
        QVERIFY(page.isVisible());
        QTRY_VERIFY(window.isActiveWindow());
    }
    // 轮播管理 opened again shows without the picker; 添加 brings it back
    openManagement(page);
    QVERIFY(!picker->isVisible());
    add(page, 2);
    // The same object as before: leaving hides the picker but does not destroy it.
    QCOMPARE(page.albumPicker(), picker);
    QVERIFY(picker->isVisible());
    // Both are windows of their own, so they are closed here and do not stay on screen into the
    // next test.
    picker->close();
    manage->close();
}

// 轮播管理 as its user sees it: every text stands out from what lies behind
// it and shows whole, on the page, the management window and the album
// picker; Escape leaves each dialog the management window opens, back to
// it with the keys, and nothing is sent or opened by the dialogs so left.
void TestVXTVShowWidget::managementReadsWholeAndEscapeLeavesEachDialog()
{
    using namespace VomixTest::ScreenChecks;
    // as in the program: a window of its own gone gives the keys back to
    // the window it belongs to
    WindowReturn::install();
    // Taken out again even if a check fails, so the other tests run without it.
    const auto uninstall = qScopeGuard([] { WindowReturn::uninstall(); });
    QWidget window;
    window.resize(1280, 720);
    VXTVShowWidget page(&window);
    window.show();
    page.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    // Both checks return a list of faults, so an empty list is a pass and the joined text names
    // what was wrong.
    QStringList faults = unreadableTexts(&page) + cutTexts(&page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    openManagement(page);
    VXTVManageWidget *manage = page.manageWidget();
    QTRY_VERIFY(manage->isActiveWindow());
    VXTVManageView *view = manage->view();
    QTRY_VERIFY(view->model()->rowCount() == 2);
    faults = unreadableTexts(manage) + cutTexts(manage);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    // Escape is pressed inside each dialog once it shows, then its answer is
    // read
    EscapeOnShow escape(manage);
    QTest::mouseClick(manage->findChild<QPushButton *>("add_button"), Qt::LeftButton);
    // Just the one dialog: an Escape on the choice must not lead on to the file chooser or the
    // picker.
    QCOMPARE(escape.shown, QStringList { "TVAddDlg" });
    QVERIFY2(escape.faults.isEmpty(), qPrintable("添加: " + escape.faults.join('\n')));
    QVERIFY(!page.albumPicker());
    QVERIFY(!page.fileAdder());
    // 本地添加's file chooser
    escape.skipped = "TVAddDlg";
    escape.shown.clear();
    add(page, 1);
    QCOMPARE(escape.shown, (QStringList { "TVAddDlg", "QFileDialog" }));
    QVERIFY2(escape.faults.isEmpty(), qPrintable("本地添加: " + escape.faults.join('\n')));
    QVERIFY(!page.fileAdder());
    escape.skipped.clear();

    // 删除 with nothing ticked says so; with entries ticked it asks
    auto *remove = manage->findChild<QPushButton *>("delete_button");
    // Without ticks first, since the tick set in the second round stays. The same button then has
    // to bring a WarnDlg in one case and a ConfirmDlg in the other.
    for (bool ticked : { false, true }) {
        if (ticked)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        escape.shown.clear();
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(escape.shown, QStringList { ticked ? "ConfirmDlg" : "WarnDlg" });
        QVERIFY2(escape.faults.isEmpty(),
                 qPrintable(QString("删除 (%1 ticked): ").arg(ticked ? 1 : 0) + escape.faults.join('\n')));
    }
    // Leaving the question by Escape counts as a no, so the entry is still listed and ticked.
    QCOMPARE(view->TickedIds(), QStringList { "Oak-p" });

    // The clicker's filter is installed after `escape`, and Qt runs the filter installed last
    // first, so its click on the album button is queued ahead of the Escape.
    add(page, 2);
    AddAlbumWidget *picker = page.albumPicker();
    QVERIFY(picker);
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QTRY_VERIFY(picker->coverView()->model()->rowCount() == 2);
    faults = unreadableTexts(picker) + cutTexts(picker);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // The windows are left from the top down, the picker to the management window and that to the
    // page, and the keys have to arrive at the next one each time.
    faults = leftByKey(picker, manage);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    faults = leftByKey(manage, &page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(page.isVisible());
    QCOMPARE(m_service->requestCount("deleteTVShowData"), 0);
    QCOMPARE(m_service->requestCount("bind_to_tv"), 0);
}

void TestVXTVShowWidget::failedUploadStillEndsTheBatch()
{
    // Both operations are refused, so an upload fails whichever of the two it starts with. The
    // count of 1000 is far more than two files need, so trying again does not help either.
    for (FakeObjectStore::Operation operation : { FakeObjectStore::Put, FakeObjectStore::Initiate })
        m_store->failNext(operation, 1000, 403);
    // Compared again at the end: the refused uploads may not leave a new object in the store.
    const int stored = m_store->keys().size();
    QWidget window;
    VXTVShowWidget page(&window);
    QSignalSpy loaded(page.controller(), &VXTVShowController::_LoadDataFinished);
    page.refresh();
    QTRY_COMPARE(loaded.count(), 1);
    openManagement(page);
    DialogAnswerer answerer;
    answerFiles(answerer, { file("lost.jpg", "lost"), file("lost.mp4", "lost too") });
    add(page, 1);
    QCOMPARE(answerer.pending(), 0);
    // The reload is the sign that the batch has ended; a batch that waited for a success would
    // never bring the second load.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 60000);
    QCOMPARE(m_store->keys().size(), stored);
    // One row for each picked file is still expected in the post, although neither reached the
    // store.
    QCOMPARE(postedRows().size(), 2);
}

// The test class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included
// below it; without that the class has no meta-object, through which Qt Test finds the slots.
VOMIX_TEST_MAIN(TestVXTVShowWidget)

#include "tst_vxtvshowwidget.moc"
