/*
 * Drives a MusicDlg through its real buttons, sliders and setters and checks what reaches the fake
 * players, the settings, the music folder and the fake servers. Qt Test runs initTestCase once to
 * point network, storage and database at local fakes, then init and cleanup around each test and
 * each data row. Settings, UploadThread and EditionConfig are process-wide, so a value one test
 * writes is seen by the next unless init or cleanup resets it. A dialog reads its settings while
 * it is built, so tests store them before constructing one.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "downloadmusic.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakemusicplayer.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "musicdlg.h"
#include "testenvironment.h"
#include "uploadthread.h"
#include "vxmusiclistview.h"
#include "vxmusicmanagewidget.h"

#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QSlider>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeMusicPlayer;
using VomixTest::FakeMusicPlayers;
using VomixTest::FakeObjectStore;

// The background music: the folder it plays, stepping through it, the
// switch, the volume and adding a local mp3. The player is a fake one,
// since the test machine has no audio output.
class TestMusicDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void folderIsTheWelcomeMusicFolder();
    void tracks_data();
    void tracks();
    void mainWindowSwitchStartsAndStops();
    void radioButtonsOnlyWriteTheSwitch();
    void volume_data();
    void volume();
    void addedMp3IsCopiedAndQueued();
    void cancelledChooserAddsNothing();
    void addButtonVisibility();
    void libraryEditionOpensTheLibrary();

private:
    // File names of the tracks started so far, in order, across all the players made in the
    // current test.
    QStringList playedNames() const;
    // Writes a file outside the music folder, to be picked in the chooser, and returns its path.
    QString sourceFile(const QString &name, const QByteArray &content);
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;

    // Set up once in initTestCase and shared by all tests; init clears its replies and requests,
    // so request counts begin at zero in each test.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
    // Lives for one test or data row: init makes it before any dialog exists, and cleanup deletes
    // it after the test's local dialogs are gone.
    FakeMusicPlayers *m_players = nullptr;
};

void TestMusicDlg::initTestCase()
{
    // Static, so that the pointer passed to the log system stays valid after this method returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("session_id", "sess-music");
    // Both the host and the endpoint lead to the fake store, so an upload and the address built
    // for it stay on this machine.
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::setCommandTimeout(30000);
    VDataBase::getInstance()->setName("music");
    // The tables are created after the database has been given its name, so that they land in the
    // database the tests use.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestMusicDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Commands without a reply of their own get a plain yes, which lets the upload notice succeed
    // without further setup.
    m_service->setDefaultReply(FakeMakerService::yes());
    m_players = new FakeMusicPlayers;
    VSetting settings;
    // Tests that change the folder name or the user type rely on these two lines to undo it for
    // the next test.
    settings.setValue("folder_name", "acme");
    settings.setValue("user_type", 0);
    // Removed rather than set to a default, because the first row of volume checks what the dialog
    // stores when no volume exists.
    settings.remove("isPlayWhenRun");
    settings.remove("volumn");
    // the folder the welcome music is downloaded into
    QDir folder(QFileInfo(DownLoadMusic::musicPath()).absolutePath());
    // Clears copies and deletions left by an earlier test; cancelledChooserAddsNothing counts on
    // exactly three files here.
    folder.removeRecursively();
    QVERIFY(folder.mkpath("."));
    // Created out of alphabetical order, so a player that followed creation order would start with
    // c.mp3 and fail the tracks rows.
    for (const char *name : {"c.mp3", "a.mp3", "b.mp3"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID3");
    }
}

void TestMusicDlg::cleanup()
{
    // Cancel first, then wait: the upload thread must be idle before the next init clears the
    // requests, or a late notice could be counted in the wrong test.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
    delete m_players;
    m_players = nullptr;
    // The flag sits in a shared instance, so it is reset here even when the library test stops
    // early at a failed check.
    EditionConfig::instance()->setFlag(EditionConfig::Tovra, false);
}

QStringList TestMusicDlg::playedNames() const
{
    QStringList names;
    for (const QUrl &url : m_players->played)
        names << QFileInfo(url.toLocalFile()).fileName();
    return names;
}

QString TestMusicDlg::sourceFile(const QString &name, const QByteArray &content)
{
    QDir folder(VomixTest::TestEnvironment::root() + "/picked");
    folder.mkpath(".");
    QFile file(folder.filePath(name));
    // A plain if, because QVERIFY returns without a value on failure and so cannot be used in a
    // function that returns one.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return file.fileName();
}

QList<FakeMakerService::Request> TestMusicDlg::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == command)
            found << request;
    return found;
}

// The player plays what the welcome music download writes: both take the
// folder under the data folder, and a strange folder name stays inside it.
void TestMusicDlg::folderIsTheWelcomeMusicFolder()
{
    const QString settingRoot = QDir(VomixTest::TestEnvironment::dataDir() + "/vomix/setting").absolutePath();
    QCOMPARE(MusicDlg::musicFolder(), QFileInfo(DownLoadMusic::musicPath()).absolutePath());
    QCOMPARE(MusicDlg::musicFolder(), settingRoot + "/acme");

    VSetting().setValue("folder_name", "../../outside");
    const QString folder = MusicDlg::musicFolder();
    // The slash is part of the prefix, so a sibling folder whose name merely begins with "setting"
    // does not pass as inside.
    QVERIFY2(folder.startsWith(settingRoot + "/"), qPrintable(folder));
    QCOMPARE(folder, QFileInfo(DownLoadMusic::musicPath()).absolutePath());
}

// Each step: "start" (startPlayer), "next", "prev", "play" (the play
// button), "end" (the track ran out), "fail" (the track broke off with an
// error), "remove-b" (b.mp3 leaves the folder).
void TestMusicDlg::tracks_data()
{
    // Columns: the steps to take, every start expected in order, the track current at the end, and
    // whether it is still playing.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("playing");

    QTest::newRow("start plays the first by name") << QStringList{"start"} << QStringList{"a.mp3"} << "a.mp3" << true;
    QTest::newRow("next from a plays b, from b plays c")
            << QStringList{"start", "next", "next"} << QStringList{"a.mp3", "b.mp3", "c.mp3"} << "c.mp3" << true;
    QTest::newRow("next from c wraps to a")
            << QStringList{"start", "next", "next", "next"}
            << QStringList{"a.mp3", "b.mp3", "c.mp3", "a.mp3"} << "a.mp3" << true;
    QTest::newRow("an ended track starts the next, the folder loops")
            << QStringList{"start", "end", "end", "end"}
            << QStringList{"a.mp3", "b.mp3", "c.mp3", "a.mp3"} << "a.mp3" << true;
    // Three failures in a row: a fails and b starts, b fails and c starts, c fails and playback
    // ends with no current track. Wrapping here as after a normal end would cycle forever through
    // a folder of broken files.
    QTest::newRow("a track failing at the end does not wrap")
            << QStringList{"start", "fail", "fail", "fail"}
            << QStringList{"a.mp3", "b.mp3", "c.mp3"} << "" << false;
    QTest::newRow("previous from b plays a")
            << QStringList{"start", "next", "prev"} << QStringList{"a.mp3", "b.mp3", "a.mp3"} << "a.mp3" << true;
    // Stepping back does not wrap to c.mp3; the first track is started again and so is listed
    // twice.
    QTest::newRow("previous from a plays a")
            << QStringList{"start", "prev"} << QStringList{"a.mp3", "a.mp3"} << "a.mp3" << true;
    QTest::newRow("previous of a track gone from the folder plays the first")
            << QStringList{"start", "next", "next", "prev", "remove-b", "prev"}
            << QStringList{"a.mp3", "b.mp3", "c.mp3", "b.mp3", "a.mp3"} << "a.mp3" << true;
    QTest::newRow("play without music starts the first")
            << QStringList{"play"} << QStringList{"a.mp3"} << "a.mp3" << true;
    // The first press pauses b.mp3 and the second resumes it. Resuming is recorded as another
    // start, hence b.mp3 twice in the list.
    QTest::newRow("play pauses, play again goes on with the same track")
            << QStringList{"start", "next", "play", "play"}
            << QStringList{"a.mp3", "b.mp3", "b.mp3"} << "b.mp3" << true;
    // A paused track remains the current one, unlike after the last failure above.
    QTest::newRow("paused stays paused") << QStringList{"start", "play"} << QStringList{"a.mp3"} << "a.mp3" << false;
}

void TestMusicDlg::tracks()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, played);
    QFETCH(QString, current);
    QFETCH(bool, playing);

    MusicDlg dialog;
    dialog.show();
    QVERIFY(m_players->made.isEmpty()); // nothing plays before it is asked
    auto *playButton = dialog.findChild<QCheckBox *>("btnCtrl");
    // The button is checked while nothing plays and unchecked during playback, the inverse of what
    // its state might suggest.
    QVERIFY(playButton->isChecked());
    // A word that matches no branch is passed over silently, so a new step in the table needs a
    // branch here.
    for (const QString &step : steps) {
        if (step == "start") {
            dialog.startPlayer();
        } else if (step == "next") {
            QTest::mouseClick(dialog.findChild<Button *>("btnNext"), Qt::LeftButton);
        } else if (step == "prev") {
            QTest::mouseClick(dialog.findChild<Button *>("btnPrev"), Qt::LeftButton);
        } else if (step == "play") {
            QTest::mouseClick(playButton, Qt::LeftButton);
        } else if (step == "end" || step == "fail") {
            m_players->last()->finishTrack(step == "fail");
        } else if (step == "remove-b") {
            QVERIFY(QFile::remove(QDir(MusicDlg::musicFolder()).filePath("b.mp3")));
        }
    }
    QCOMPARE(playedNames(), played);
    QCOMPARE(dialog.currentTrack(), current);
    QCOMPARE(dialog.player()->state() == MusicPlayer::PlayingState, playing);
    QCOMPARE(playButton->isChecked(), !playing);
    // The address is compared only for rows that end playing; the others are covered by the
    // current track's name.
    if (playing)
        QCOMPARE(dialog.player()->media(), QUrl::fromLocalFile(QDir(MusicDlg::musicFolder()).filePath(current)));
}

void TestMusicDlg::mainWindowSwitchStartsAndStops()
{
    // Stored before the dialog is built, and expected on the player that the switch creates.
    VSetting().setValue("volumn", 35);
    MusicDlg dialog;
    dialog.setMusicOn(true);
    QCOMPARE(playedNames(), QStringList{"a.mp3"});
    QCOMPARE(m_players->last()->volume(), 35);
    QCOMPARE(VSetting().value("isPlayWhenRun").toBool(), true);

    dialog.setMusicOn(false);
    QCOMPARE(dialog.player()->state(), MusicPlayer::StoppedState);
    QCOMPARE(VSetting().value("isPlayWhenRun").toBool(), false);
    // the stop the switch made is no end of a track: nothing else starts
    QCOMPARE(playedNames(), QStringList{"a.mp3"});

    // on again goes on with the following track, in a new player
    dialog.setMusicOn(true);
    QCOMPARE(m_players->made.size(), 2);
    QCOMPARE(m_players->last()->state(), MusicPlayer::PlayingState);
    QCOMPARE(playedNames(), (QStringList{"a.mp3", "b.mp3"}));
}

void TestMusicDlg::radioButtonsOnlyWriteTheSwitch()
{
    VSetting().setValue("isPlayWhenRun", true);
    MusicDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *on = dialog.findChild<QRadioButton *>("rbOn");
    auto *off = dialog.findChild<QRadioButton *>("rbOff");
    QVERIFY(on->isChecked());

    // Clicked near the left edge, where the indicator is; the centre of a wide radio button can
    // lie outside the area that reacts.
    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(8, off->height() / 2));
    QVERIFY(off->isChecked());
    QCOMPARE(VSetting().value("isPlayWhenRun").toBool(), false);
    QTest::mouseClick(on, Qt::LeftButton, {}, QPoint(8, on->height() / 2));
    QCOMPARE(VSetting().value("isPlayWhenRun").toBool(), true);
    // the music itself waits for the next start
    QVERIFY(m_players->made.isEmpty());

    // A second dialog is needed because this checks how the stored value is read at construction.
    VSetting().setValue("isPlayWhenRun", false);
    MusicDlg second;
    QVERIFY(second.findChild<QRadioButton *>("rbOff")->isChecked());
}

void TestMusicDlg::volume_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("afterUnmute");

    // An invalid QVariant means that no volume is stored at all, which differs from a stored 0.
    QTest::newRow("first start stores 50") << QVariant() << 50 << 50;
    QTest::newRow("unmute returns to the volume before") << QVariant(30) << 30 << 30;
    // With 0 stored, muting has no earlier volume to keep, so unmuting falls back to 50 instead of
    // staying silent.
    QTest::newRow("nothing remembered unmutes to 50") << QVariant(0) << 0 << 50;
}

void TestMusicDlg::volume()
{
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    QFETCH(int, afterUnmute);

    if (stored.isValid())
        VSetting().setValue("volumn", stored);
    MusicDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(VSetting().value("volumn").toInt(), shown);
    auto *slider = dialog.findChild<QSlider *>("volSlider");
    QCOMPARE(slider->value(), shown);

    auto *mute = dialog.findChild<QCheckBox *>("btnVol");
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(mute->isChecked());
    QCOMPARE(slider->value(), 0);
    // No track was started, yet a player must exist by now to take the volume.
    QCOMPARE(m_players->last()->volume(), 0);
    QCOMPARE(VSetting().value("volumn").toInt(), 0);

    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(!mute->isChecked());
    QCOMPARE(slider->value(), afterUnmute);
    QCOMPARE(m_players->last()->volume(), afterUnmute);
    QCOMPARE(VSetting().value("volumn").toInt(), afterUnmute);

    // dragging the volume
    slider->setSliderDown(true);
    // Moving the position while the slider is held down emits sliderMoved, as a real drag does;
    // setValue would not.
    slider->setSliderPosition(70);
    slider->setSliderDown(false);
    QCOMPARE(m_players->last()->volume(), 70);
    QCOMPARE(VSetting().value("volumn").toInt(), 70);
}

void TestMusicDlg::addedMp3IsCopiedAndQueued()
{
    const QByteArray content = QByteArray("ID3") + QByteArray(5000, 'm');
    // The name holds characters with a meaning in addresses: a bare & would split the query and a
    // bare # would cut it off, so the name checks below fail if encoding is missed.
    const QString picked = sourceFile("夜曲 & rain#1.mp3", content);
    MusicDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogAnswerer answers;
    // Queued before the click, because the chooser opens during the click and the check right
    // after it expects the answer to be used up.
    answers.chooseFileNext(picked);
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.lastSeen().title, QString("选择背景音乐"));

    // copied into the music folder under its own name, ready but silent
    const QString copy = QDir(MusicDlg::musicFolder()).filePath("夜曲 & rain#1.mp3");
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), content);
    QCOMPARE(dialog.player()->media(), QUrl::fromLocalFile(copy));
    QCOMPARE(dialog.player()->state(), MusicPlayer::StoppedState);
    // This is the list of the one player, where playedNames reads the list for all of them.
    QVERIFY(m_players->last()->played.isEmpty());
    QCOMPARE(VSetting().value("last_location").toString(), QFileInfo(picked).absolutePath());

    // the upload queue stores the file, then tells the server
    QTRY_COMPARE_WITH_TIMEOUT(requestsOf("update_music").size(), 1, 30000);
    // No further waiting is needed: the notice is sent after the file is stored, so once it has
    // arrived the object is there.
    QCOMPARE(m_store->keys().size(), 1);
    const QString key = m_store->keys().first();
    QCOMPARE(m_store->object(key), content);
    const FakeMakerService::Request notify = requestsOf("update_music").first();
    QCOMPARE(notify.path, QString("/card/index.php"));
    // The server gets the name without the .mp3 ending, though the copy on disk keeps it.
    QCOMPARE(notify.queryValue("name"), QString("夜曲 & rain#1"));
    QVERIFY2(notify.queryValue("url").endsWith(key), qPrintable(notify.queryValue("url")));
    // The session id stored in initTestCase travels as the cookie.
    QVERIFY(notify.cookie().contains("PHPSESSID=sess-music"));
}

void TestMusicDlg::cancelledChooserAddsNothing()
{
    VSetting().setValue("last_location", "/somewhere");
    MusicDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogAnswerer answers;
    answers.rejectNext();
    QTest::mouseClick(dialog.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
    // The three files are those init wrote.
    QCOMPARE(QDir(MusicDlg::musicFolder()).entryList(QDir::Files).size(), 3);
    QCOMPARE(VSetting().value("last_location").toString(), QString("/somewhere"));
}

void TestMusicDlg::addButtonVisibility()
{
    MusicDlg factory;
    auto *add = factory.findChild<Button *>("btnAdd");
    // isHidden is used since the dialog is never shown: isVisible would be false for every child,
    // whatever the panel setting.
    QVERIFY(!add->isHidden());
    factory.setPanelHidden(true);
    QVERIFY(add->isHidden());
    factory.setPanelHidden(false);
    QVERIFY(!add->isHidden());

    // a dealer never adds music, in any mode
    VSetting().setValue("user_type", 1);
    // Built after the user type is stored; the factory dialog above was built with type 0 from
    // init.
    MusicDlg dealer;
    auto *dealerAdd = dealer.findChild<Button *>("btnAdd");
    QVERIFY(dealerAdd->isHidden());
    dealer.setPanelHidden(false);
    QVERIFY(dealerAdd->isHidden());
}

// This edition's button opens the server's music library, one window made
// once, instead of a file chooser.
void TestMusicDlg::libraryEditionOpensTheLibrary()
{
    // Set before the dialog is built; cleanup turns it off again.
    EditionConfig::instance()->setFlag(EditionConfig::Tovra, true);
    VNetwork::getInstance("music")->setServerUrl(m_service->url("/music/index.php?"));
    m_service->onCommand("load_music", FakeMakerService::json(R"([{"id":"3","name":"序曲","use":true,"file_url":""}])"));
    MusicDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *add = dialog.findChild<Button *>("btnAdd");
    QVERIFY(add->isEnabled());
    DialogAnswerer answers;
    // This answer is meant to stay unused: a file chooser would consume it, so the pending count
    // of 1 at the end shows that none opened.
    answers.rejectNext();
    QTest::mouseClick(add, Qt::LeftButton);
    QList<VXMusicManageWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *library = qobject_cast<VXMusicManageWidget *>(w))
            windows << library;
    }
    QCOMPARE(windows.size(), 1);
    // A QPointer becomes null if the window is deleted, so the wait after Escape can tell a hidden
    // window from a destroyed one.
    QPointer<VXMusicManageWidget> library = windows.first();
    QVERIFY(library->isVisible());
    // a window over ours, centred on it, that Escape closes
    QCOMPARE(library->parentWidget(), dialog.window());
    // Two pixels of slack absorb the rounding when odd and even sizes are centred on each other.
    QVERIFY((library->frameGeometry().center() - dialog.window()->frameGeometry().center()).manhattanLength() <= 2);
    QTRY_COMPARE(library->listView()->model()->rowCount(), 1);
    QCOMPARE(requestsOf("load_music").size(), 1);

    // closed by Escape and asked for again: the same window comes back
    QTest::keyClick(library.data(), Qt::Key_Escape);
    QTRY_VERIFY(library && !library->isVisible());
    dialog.doUpload();
    QVERIFY(library->isVisible());
    int shown = 0;
    // Hidden top-level windows are listed too, so a second library window would be counted even if
    // it were not visible.
    for (QWidget *w : QApplication::topLevelWidgets())
        shown += qobject_cast<VXMusicManageWidget *>(w) ? 1 : 0;
    QCOMPARE(shown, 1);
    // no chooser and no upload of a local file
    QCOMPARE(answers.pending(), 1);
    QCOMPARE(UploadThread::getInstance()->taskCount(), 0);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
VOMIX_TEST_MAIN(TestMusicDlg)
#include "tst_musicdlg.moc"
