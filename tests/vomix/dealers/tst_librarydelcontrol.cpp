/*
 * Checks that LibraryDelControl hands out one object per key, posts a deletion record as form data
 * and reports the hardware address of a real network card. The fake service is created once and
 * its requests are not cleared between the tests, so the request count of 1 holds because a single
 * test sends anything. The posted record is read back as JSON from the form field "data" and
 * compared with the values passed in.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "librarydelcontrol.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkInterface>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The deletion reporter: one instance per key and the record it posts.
class TestLibraryDelControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void instancePerKey();
    void recordIsPostedAsAForm();
    void machineIdIsANetworkCard();

private:
    FakeMakerService *m_service = nullptr;
};

void TestLibraryDelControl::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-del");
    VNetwork::getInstance("library")->setServerUrl(m_service->url("/api/library.php?"));
    m_service->onCommand("run_del_record", FakeMakerService::yes());
}

void TestLibraryDelControl::instancePerKey()
{
    LibraryDelControl *del = LibraryDelControl::getInstance("del");
    QVERIFY(del);
    QCOMPARE(LibraryDelControl::getInstance("del"), del);
    QVERIFY(LibraryDelControl::getInstance("other") != del);
    // The expected message has to be registered before the call that logs it. Qt also fails the
    // test when the message does not turn up.
    QTest::ignoreMessage(QtDebugMsg, "Fendal::VNetwork::getInstance() error appKey can not be empty");
    QCOMPARE(LibraryDelControl::getInstance(QString()), nullptr);
}

void TestLibraryDelControl::recordIsPostedAsAForm()
{
    // The name holds characters with a meaning in form data: unescaped, "&" would cut the field
    // off after "A" and "+" would be read as a space.
    LibraryDelControl::getInstance("del")->sendDeleteRecord("4", "A&B;C+D");
    QTRY_COMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.command(), QString("run_del_record"));
    bool ok = true;
    const QVariantMap record = parse(request.formValue("data"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(record.value("type").toString(), QString("4"));
    QCOMPARE(record.value("name").toString(), QString("A&B;C+D"));
    QCOMPARE(record.value("mac").toString(), LibraryDelControl::macAddress());
}

// The loopback comes first on this platform and has no real address.
void TestLibraryDelControl::machineIdIsANetworkCard()
{
    QStringList cards;
    for (const QNetworkInterface &card : QNetworkInterface::allInterfaces()) {
        if (!card.flags().testFlag(QNetworkInterface::IsLoopBack) && !card.hardwareAddress().isEmpty()
            && card.hardwareAddress() != QLatin1String("00:00:00:00:00:00"))
            cards << card.hardwareAddress();
    }
    if (cards.isEmpty())
        QSKIP("this machine has no network card with an address");
    QCOMPARE(LibraryDelControl::macAddress(), cards.first());
}

VOMIX_TEST_MAIN(TestLibraryDelControl)
#include "tst_librarydelcontrol.moc"
