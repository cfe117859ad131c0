/*
 * Runs a CommentWidget against a fake service and checks both the request it sends and the rows it
 * builds from the answer. initTestCase sends the "comment" network object to that service and
 * fills a local database with one product. The test then loads twice, with two records and with
 * unreadable text. The reply has to be set before loadComments is called, and as the answer comes
 * in through the event loop, the row counts are polled.
 */
#include "testmain.h"

#include "commentwidget.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "mymessage.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {
// The type goes in without quotes and arrives as a JSON number, while type_id is a string. The
// last arg call fills %3 and %4 in one pass, so a percent sign in typeId is not taken for a place
// marker.
QByteArray comment(const QString &from, int type, const QString &typeId, const QString &time)
{
    return QString("{\"fromUid\":\"%1\",\"fromName\":\"张三\",\"toName\":\"李四\",\"type\":%2,\"type_id\":\"%3\","
                   "\"comments\":\"好看\",\"create_time\":\"%4\"}")
        .arg(from).arg(type).arg(typeId, time)
        .toUtf8();
}
} // namespace

// The comments page: one read-only message row per comment.
class TestCommentWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsFollowTheLastAnswer();

private:
    FakeMakerService *m_service = nullptr;
};

void TestCommentWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-cw");
    VNetwork::getInstance("comment")->setServerUrl(m_service->url("/comment/index.php?"));
    VDataBase::getInstance()->setName("comments");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // This id matches type_id "5" of the first comment in the test.
    QVERIFY(query.exec("INSERT INTO product(id, thumb_url) VALUES(5, '/t/5.jpg')"));
}

void TestCommentWidget::rowsFollowTheLastAnswer()
{
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    // The second type_id is not a number; its record must still give a row with its own uid and
    // type.
    m_service->onCommand("load_comments", FakeMakerService::json("[" + comment("7", 0, "5", now) + ","
                                                                 + comment("8", 2, "1 or 1=1", now) + "]"));
    CommentWidget page;
    // The ampersand shows that the uid is encoded: sent raw, it would end the parameter and toUid
    // would read "u".
    page.loadComments("u&9");
    QTRY_COMPARE(page.messages().size(), 2);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.command(), QString("load_comments"));
    QCOMPARE(request.queryValue("toUid"), QString("u&9"));
    QVERIFY(request.cookie().contains("sess-cw"));
    QCOMPARE(page.messages().at(0)->uid(), QString("7"));
    QCOMPARE(page.messages().at(0)->type(), 0);
    QCOMPARE(page.messages().at(1)->uid(), QString("8"));
    QCOMPARE(page.messages().at(1)->type(), 2);
    QVERIFY(page.findChildren<QLabel *>().size() > 0);
    // The comment was stamped with the current time just before the load, so its age must come out
    // as 0 minutes.
    bool ageShown = false;
    for (QLabel *label : page.messages().at(0)->findChildren<QLabel *>())
        ageShown |= label->text() == QString("0分钟前");
    QVERIFY(ageShown);

    // every answer, even an unreadable one, replaces the rows
    m_service->clearReplies();
    m_service->onCommand("load_comments", FakeMakerService::text("oops"));
    page.loadComments("10");
    QTRY_COMPARE(page.messages().size(), 0);
}

VOMIX_TEST_MAIN(TestCommentWidget)
#include "tst_commentwidget.moc"
