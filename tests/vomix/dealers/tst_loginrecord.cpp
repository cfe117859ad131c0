/*
 * Checks the sign-in records at two levels: a single row filled by hand, and the whole page fed by
 * a fake service. The row tests cover the picture for each login type. The page test sends three
 * loads through one page, so each step depends on the rows the step before it left.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "logindetail.h"
#include "loginrecord.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The sign-in records page and its rows.
class TestLoginRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void platformPicture_data();
    void platformPicture();
    void rowsFollowTheAnswer();

private:
    FakeMakerService *m_service = nullptr;
};

void TestLoginRecord::initTestCase()
{
    m_service = new FakeMakerService(this);
    // The page test looks for this value in the request's cookie.
    VSetting().setValue("session_id", "sess-lr");
    VNetwork::getInstance("activity")->setServerUrl(m_service->url("/api/activity.php?"));
}

void TestLoginRecord::platformPicture_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("picture");
    QTest::newRow("windows") << "0" << ":/images/windows.png";
    QTest::newRow("apple") << "1" << ":/images/apple.png";
    QTest::newRow("android") << "2" << ":/images/android.png";
    // A type outside 0 to 2, like an empty one, is expected to show no picture.
    QTest::newRow("other") << "3" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestLoginRecord::platformPicture()
{
    QFETCH(QString, type);
    QFETCH(QString, picture);
    LoginDetail row;
    row.setDetail("2016-05-04 10:20:30", "上海", type);
    QCOMPARE(row.findChild<QLabel *>("lb_time")->text(), QString("2016-05-04 10:20:30"));
    QCOMPARE(row.findChild<QLabel *>("lb_address")->text(), QString("上海"));
    const QPixmap *shown = row.typeLabel()->pixmap();
    if (picture.isEmpty()) {
        // The label may hand back a null pointer or an empty pixmap, and both count as no picture.
        QVERIFY(!shown || shown->isNull());
        return;
    }
    const QPixmap expected(picture);
    // A path missing from the resources loads as a null pixmap, so this fails with the path in the
    // message before any pictures are compared.
    QVERIFY2(!expected.isNull(), qPrintable(picture));
    QVERIFY(shown && !shown->isNull());
    QCOMPARE(shown->toImage(), expected.toImage());
}

void TestLoginRecord::rowsFollowTheAnswer()
{
    m_service->onCommand("load_login_record",
                         FakeMakerService::json("[{\"login_time\":\"t1\",\"login_address\":\"a1\",\"login_type\":\"1\"},"
                                                "{\"login_time\":\"t2\",\"login_address\":\"a2\",\"login_type\":\"2\"}]"));
    LoginRecord page;
    // The "&" has to be escaped in the request. Unescaped, it would end the value and the service
    // would read uid as "a".
    page.loadLoginRecord("a&b");
    QTRY_COMPARE(page.rows().size(), 2);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.command(), QString("load_login_record"));
    QCOMPARE(request.queryValue("uid"), QString("a&b"));
    QVERIFY(request.cookie().contains("sess-lr"));
    QCOMPARE(page.rows().at(0)->time(), QString("t1"));
    QCOMPARE(page.rows().at(1)->address(), QString("a2"));
    QCOMPARE(page.rows().at(1)->type(), QString("2"));

    // an unreadable answer keeps the rows; an empty list empties the page
    m_service->clearReplies();
    FakeMakerService::Reply broken = FakeMakerService::text("<html>oops");
    // The row count is 2 before and after this answer, so polling it could not tell whether the
    // answer had been handled. Holding the reply gives the test a definite moment to check after.
    broken.held = true;
    m_service->onCommand("load_login_record", broken);
    page.loadLoginRecord("7");
    QVERIFY(m_service->waitForHeld(1));
    // Picks the held request by its uid and returns once the network instance has dealt with the
    // answer.
    QVERIFY(m_service->releaseAndWaitHandled("uid=7", VNetwork::getInstance("activity")));
    QCOMPARE(page.rows().size(), 2);
    m_service->clearReplies();
    m_service->onCommand("load_login_record", FakeMakerService::json("[]"));
    page.loadLoginRecord("8");
    // Polling is enough here, because the count has to change from 2 to 0.
    QTRY_COMPARE(page.rows().size(), 0);
}

VOMIX_TEST_MAIN(TestLoginRecord)
#include "tst_loginrecord.moc"
