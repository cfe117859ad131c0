/*
 * Drives the album chooser as a user would, with a fake web service in place of the real one. One
 * service object is started before the tests and shared by them, so each test that saves first
 * sets the answer it wants for change_client_album. The tests then fill a chooser from an
 * id-to-name map, click or press keys, and compare three traces: the boxes, the sAlbumChanged
 * signal and the request the service received.
 */
#include "testmain.h"

#include "albumselect.h"
#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"

#include "vnetwork.h"
#include "vsetting.h"

#include <QCheckBox>
#include <QGridLayout>

using Fendal::VNetwork;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The album chooser: boxes three to a row, select-all, and the save.
class TestAlbumSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxesAndSelection();
    void savesTheChoice();
    void refusedSaveStaysOpen();
    void escapeLeavesAsCancelDoes();

private:
    FakeMakerService *m_service = nullptr;
};

void TestAlbumSelect::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VSetting().setValue("session_id", "sess-albums");
    VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service->url("/friend?"));
    VNetwork::setCommandTimeout(30000);
}

void TestAlbumSelect::boxesAndSelection()
{
    AlbumSelect chooser;
    QMap<QString, QString> albums;
    for (int i = 1; i <= 7; ++i)
        albums.insert(QString::number(i), QStringLiteral("画册%1").arg(i));
    chooser.setAlbumMap(albums);
    QCOMPARE(chooser.albumBoxes().size(), 7);
    auto *grid = chooser.findChild<QGridLayout *>("layout");
    int row = -1, column = -1, span = 0;
    // Box 6 of a row of three lands at 6 / 3 = row 2, 6 % 3 = column 0; box 5 below lands at row
    // 1, column 2. Both span results go into one variable because they are not looked at.
    grid->getItemPosition(grid->indexOf(chooser.albumBoxes().at(6)), &row, &column, &span, &span);
    QCOMPARE(row, 2);
    QCOMPARE(column, 0);
    grid->getItemPosition(grid->indexOf(chooser.albumBoxes().at(5)), &row, &column, &span, &span);
    QCOMPARE(row, 1);
    QCOMPARE(column, 2);

    // ids, and the names of an older list
    chooser.setSelectedAlbums("画册2,画册9,3");
    // 画册2 matches by name and 3 by id, while 画册9 fits none of the seven albums and must tick
    // nothing.
    QStringList checked;
    for (QCheckBox *box : chooser.albumBoxes())
        if (box->isChecked())
            checked << box->text();
    QCOMPARE(checked, QStringList({"画册2", "画册3"}));

    // two albums of one name are told apart
    chooser.setAlbumMap({{"1", "abc"}, {"2", "abc"}});
    chooser.setSelectedAlbums("2");
    QVERIFY(!chooser.albumBoxes().at(0)->isChecked());
    QVERIFY(chooser.albumBoxes().at(1)->isChecked());

    chooser.findChild<QCheckBox *>("cbSelectAll")->click();
    for (QCheckBox *box : chooser.albumBoxes())
        QVERIFY(box->isChecked());
    chooser.findChild<QCheckBox *>("cbSelectAll")->click();
    for (QCheckBox *box : chooser.albumBoxes())
        QVERIFY(!box->isChecked());

    // a new map replaces every box
    chooser.setAlbumMap({{"1", "春"}});
    QCOMPARE(chooser.albumBoxes().size(), 1);
    // The two are the new album's box and cbSelectAll. Old boxes that were only hidden, or still
    // waiting for a deferred delete, would be counted here too.
    QCOMPARE(chooser.findChildren<QCheckBox *>().size(), 2);
}

void TestAlbumSelect::savesTheChoice()
{
    m_service->onCommand("change_client_album", FakeMakerService::yes());
    AlbumSelect chooser;
    chooser.setAlbumMap({{"1", "春&夏"}, {"2", "秋"}});
    chooser.setClientId("42");
    chooser.show();
    QSignalSpy changed(&chooser, &AlbumSelect::sAlbumChanged);
    QTest::mouseClick(chooser.findChild<Button *>("btnSave"), Qt::LeftButton);
    // Counted with no wait after the click, so request, answer and signal must all be through
    // before mouseClick returns.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QString());
    // With no box ticked the save is still sent, carrying an empty albums value; the raw target
    // shows that the parameter is present.
    QVERIFY(QString::fromLatin1(m_service->lastRequest().rawTarget).contains("&cmd=change_client_album&albums=&id=42"));
    QVERIFY(!chooser.isVisible());

    chooser.show();
    chooser.albumBoxes().at(0)->setChecked(true);
    chooser.albumBoxes().at(1)->setChecked(true);
    QTest::mouseClick(chooser.findChild<Button *>("btnSave"), Qt::LeftButton);
    // given by id
    QCOMPARE(m_service->lastRequest().queryValue("albums"), QString("1,2"));
    QCOMPARE(changed.last().first().toString(), QString("1,2"));
}

void TestAlbumSelect::refusedSaveStaysOpen()
{
    m_service->onCommand("change_client_album", FakeMakerService::text("refused"));
    AlbumSelect chooser;
    chooser.setAlbumMap({{"1", "春"}});
    chooser.show();
    QSignalSpy changed(&chooser, &AlbumSelect::sAlbumChanged);
    DialogAnswerer answers;
    // Armed before the click, because the error box comes up and has to be answered while the
    // click is still being handled.
    answers.acceptNext();
    QTest::mouseClick(chooser.findChild<Button *>("btnSave"), Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.lastSeen().texts.contains("保存出错:refused"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(chooser.isVisible());
}

void TestAlbumSelect::escapeLeavesAsCancelDoes()
{
    AlbumSelect chooser;
    chooser.setAlbumMap({{"1", "春"}});
    chooser.show();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    QSignalSpy changed(&chooser, &AlbumSelect::sAlbumChanged);
    // The service keeps the requests of earlier tests, so the count is compared with its value
    // before the key and not with zero.
    const int sent = m_service->requests().size();
    // Sent to the window and not to a widget, so the key takes the route of a real one; that is
    // why the chooser must be active first.
    QTest::keyClick(chooser.windowHandle(), Qt::Key_Escape);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_service->requests().size(), sent);
}

VOMIX_TEST_MAIN(TestAlbumSelect)
#include "tst_albumselect.moc"
