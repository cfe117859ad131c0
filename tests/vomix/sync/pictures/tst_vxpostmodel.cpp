/*
 * Runs the post list model against a local fake HTTP service and checks both what the model shows
 * and what it sent. A test registers canned JSON replies by path, fills a model through loaded(),
 * triggers one operation, waits for the answer to be handled, then compares rows, signals and the
 * recorded request. Replies marked as held stay back until released, which lets a test change or
 * reload the list while an answer is pending. The fake service and the "forum" network instance
 * are shared by the tests, so the instance is pointed at the fake once and replies and requests
 * are cleared before each run.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "filehelpers.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxpostitem.h"
#include "vxpostmodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Begins and ends with a slash, so an operation name is appended directly when a reply is
// registered or a sent path is compared.
const QString kForum = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCommunication/");

// Pastes both arguments in unescaped: msg must hold no quotes or backslashes, and data must
// already be JSON text. The status is "200" even for refusals, so tests built on this differ only
// in msg and data.
QByteArray envelope(const QByteArray &msg, const QByteArray &data = "[]")
{
    return "{\"status\":\"200\",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

VNetwork *forum()
{
    return VNetwork::getInstance(QStringLiteral("forum"));
}

// Ids, titles and row numbers run in step: row 1 has id 201 and title "p1". Tests rely on this to
// work out expected request paths and remaining titles. The score is the text "2", the baseline
// that comment tests compare against.
QByteArray postRows(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"id", 200 + i}, {"title", QStringLiteral("p%1").arg(i)}, {"score", "2"}});
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QStringList titles(const QAbstractItemModel &model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.index(row, 0).data().toString();
    return list;
}

} // namespace

// The forum's post list against the "forum" service: loads, additions,
// edits, comments and deletions, each applied to its own post on "yes".
class TestVXPostModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("fo1"));
        forum()->setServerUrl(m_service.url(kForum));
    }

    // Qt Test calls this before each data row too, so request counts start from zero and no canned
    // reply leaks from one row to the next.
    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
    }

    void loadFillsEvenWithoutYes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        // what the page is told when there is no list to fill it from
        QTest::addColumn<QString>("failure");
        // The list decides the outcome, not msg: "later" with two posts still fills two rows, and
        // an empty list is a success with no failure signal. Without a list the reason is the msg
        // when the body has one, otherwise the raw body, here "oops".
        QTest::newRow("yes") << envelope("yes", postRows(3)) << 3 << QString();
        QTest::newRow("other msg") << envelope("later", postRows(2)) << 2 << QString();
        QTest::newRow("empty") << envelope("yes", "[]") << 0 << QString();
        QTest::newRow("not json") << QByteArray("oops") << 0 << QStringLiteral("oops");
        QTest::newRow("no list") << QByteArray(R"({"status":"500","msg":"无权查看"})") << 0
                                 << QStringLiteral("无权查看");
    }

    void loadFillsEvenWithoutYes()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(QString, failure);
        m_service.onPath(kForum + "getAllTheme", FakeMakerService::json(body));
        VXPostModel model;
        QSignalSpy failed(&model, &VXPostModel::loadFailed);
        model.loadPost();
        // Waits for the reply itself rather than for a row count, because a fresh model already
        // has 0 rows and the cases expecting 0 would pass before any answer arrived.
        QVERIFY(FakeMakerService::waitForHandledReply(forum(), "getAllTheme"));
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(failed.size(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty())
            QCOMPARE(failed.at(0).at(0).toString(), failure);
    }

    void aLoadedPostHasItsRolesAndCover()
    {
        const QString cover = m_service.url(QStringLiteral("/pics/cover-a.jpg"));
        // Registered for the folder, not the single file name, because the model asks for the
        // cover's thumbnail address rather than the plain cover address.
        m_service.onPath(QStringLiteral("/pics/"), FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::red)));
        // Mixes JSON types on purpose: id and priority are numbers while score is text. The id is
        // expected back as the text "7", the priority as the integer 4.
        const QJsonObject row{{"id", 7}, {"title", "标题"}, {"content", "内容"}, {"address", "杭州"},
                              {"name", "作者"}, {"time", "2017-03-05 14:22:10"}, {"file_url", cover},
                              {"file_urls", QJsonArray{QJsonObject{{"file_url", "http://h/1.jpg"}}, QJsonObject{{"file_url", "http://h/2.jpg"}}}},
                              {"comment", "好"}, {"score", "3"}, {"comment_time", "ct"}, {"mark", "m"}, {"priority", 4}};
        m_service.onPath(kForum + "getAllTheme",
                         FakeMakerService::json(envelope("yes", QJsonDocument(QJsonArray{row}).toJson(QJsonDocument::Compact))));
        VXPostModel model;
        model.loadPost();
        QTRY_COMPARE(model.rowCount(), 1);
        const QModelIndex index = model.index(0, 0);
        QVERIFY(dynamic_cast<VXPostItem *>(model.itemFromIndex(index)));
        // Each picture address gains the suffix "@_1o" on loading, while the order of file_urls is
        // kept.
        QCOMPARE(index.data(VXPostItem::PictureUrlsRole).toStringList(),
                 QStringList({"http://h/1.jpg@_1o", "http://h/2.jpg@_1o"}));
        QCOMPARE(index.data(VXPostItem::CoverThumbnailUrlRole).toString(), thumbnailUrl(cover));
        // The cache path is derived from the thumbnail address, so looking it up by the full cover
        // address would give a different key.
        QCOMPARE(index.data(VXPostItem::CoverPathRole).toString(), PhotoManager::cachePathForUrlLatin1(thumbnailUrl(cover)));
        QCOMPARE(index.data(VXPostItem::PriorityRole).toInt(), 4);
        // the cover arrives by download into the picture cache
        QTRY_VERIFY(!index.data(VXPostItem::CoverRole).value<QPixmap>().isNull());
        // Rebuilds a post from the row's roles. Its fileUrl must be the original cover address,
        // not the thumbnail derived from it.
        const VXPost post = VXPostModel::postFromIndex(index);
        QCOMPARE(post.id, QStringLiteral("7"));
        QCOMPARE(post.title, QStringLiteral("标题"));
        QCOMPARE(post.comment().score, QStringLiteral("3"));
        QCOMPARE(post.comment().time, QStringLiteral("ct"));
        QCOMPARE(post.mark, QStringLiteral("m"));
        QCOMPARE(post.fileUrl, cover);
    }

    void deletionSendsOneRequestAndRemovesOnYes_data()
    {
        QTest::addColumn<QByteArray>("msg");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("yes") << QByteArray("yes") << QStringList({"p0", "p2", "p3", "p5", "p7"});
        QTest::newRow("refused") << QByteArray("no")
                                 << QStringList({"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"});
    }

    void deletionSendsOneRequestAndRemovesOnYes()
    {
        QFETCH(QByteArray, msg);
        QFETCH(QStringList, left);
        VXPostModel model;
        loaded(model, 8);
        m_service.onPath(kForum + "deleteTheme/", FakeMakerService::json(envelope(msg)));
        // The selection is deliberately unsorted. Removing by stored row numbers would go wrong:
        // once rows 4 and 1 are gone only six rows remain, so row 6 no longer exists and "p6"
        // would survive.
        model.deletePost({model.index(4, 0), model.index(1, 0), model.index(6, 0)});
        // The refused case expects an unchanged list, which would match at once, so the answer
        // must be handled before comparing.
        QVERIFY(FakeMakerService::waitForHandledReply(forum(), "deleteTheme"));
        // One request for the load and one for all three deletions. The ids are joined with commas
        // in selection order, not row order.
        QCOMPARE(m_service.requestCount(), 2);
        QCOMPARE(m_service.lastRequest().path, kForum + "deleteTheme/204,201,206");
        QCOMPARE(titles(model), left);
    }

    void aCommentCarriesItsScoreAsText()
    {
        VXPostModel model;
        loaded(model, 3);
        m_service.onPath(kForum + "addComment", FakeMakerService::json(envelope("yes")));
        QSignalSpy commented(&model, &VXPostModel::commentFinished);
        model.postComment(model.index(1, 0), VXComment(QStringLiteral("不错"), QString(), QString(), QStringLiteral("4")));
        // The score starts as "2", so seeing "4" shows the answer was applied. The signal count is
        // then checked without waiting, so the signal has to come in the same pass as the row
        // update.
        QTRY_COMPARE(model.index(1, 0).data(VXPostItem::ScoreRole).toString(), QStringLiteral("4"));
        QCOMPARE(commented.count(), 1);
        QCOMPARE(commented.first().first().value<VXComment>().text, QStringLiteral("不错"));
        QCOMPARE(commented.first().at(1).value<QModelIndex>(), model.index(1, 0));
        QCOMPARE(model.index(1, 0).data(VXPostItem::CommentRole).toString(), QStringLiteral("不错"));
        // Compares the whole object, so an extra key fails as well. Row 1 gives cid "201", and
        // both cid and score must be JSON text, not numbers.
        const QJsonObject body = QJsonDocument::fromJson(m_service.lastRequest().body).object();
        QCOMPARE(body, QJsonObject({{"data", QJsonObject({{"cid", "201"}, {"comment", "不错"}, {"score", "4"}})}}));
    }

    void aLateCommentFindsItsPost()
    {
        VXPostModel model;
        loaded(model, 3);
        FakeMakerService::Reply held = FakeMakerService::json(envelope("yes"));
        held.held = true;
        m_service.onPath(kForum + "addComment", held);
        model.postComment(model.index(2, 0), VXComment(QStringLiteral("晚"), QString(), QString(), QStringLiteral("1")));
        QVERIFY(m_service.waitForHeld(1));
        // Moves "p2" from row 2 to row 1 while its answer is held. A model that remembered the row
        // number would look for row 2, which is gone; the comment must follow the post.
        model.removeRow(0);
        QVERIFY(m_service.releaseAndWaitHandled("addComment", forum()));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("p2"));
        QCOMPARE(model.index(1, 0).data(VXPostItem::CommentRole).toString(), QStringLiteral("晚"));
        QCOMPARE(model.index(0, 0).data(VXPostItem::CommentRole).toString(), QString());
    }

    // A comment the service did not take comes back with the reason and
    // changes nothing; the post it was for is named, or none when the list
    // lost it while the answer was on its way.
    void aRefusedCommentSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<QString>("reason");
        // A specific msg is passed on as the reason. An empty body yields the network error text,
        // and a bare "no" is replaced by a general refusal text.
        QTest::newRow("refusal") << envelope("评论已关闭") << false << QStringLiteral("评论已关闭");
        QTest::newRow("no words") << QByteArray() << false << QStringLiteral("网络错误或请求超时");
        QTest::newRow("refused after a reload") << envelope("no") << true << QStringLiteral("服务器拒绝了请求");
    }

    void aRefusedCommentSaysWhy()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, reloaded);
        QFETCH(QString, reason);
        VXPostModel model;
        loaded(model, 3);
        FakeMakerService::Reply reply = FakeMakerService::json(answer);
        reply.held = true;
        m_service.onPath(kForum + "addComment", reply);
        QSignalSpy failed(&model, &VXPostModel::commentFailed);
        QSignalSpy taken(&model, &VXPostModel::commentFinished);
        // The true result only means the comment was sent; the answer is still held, and the
        // outcome comes later through one of the two signals.
        QVERIFY(model.postComment(model.index(1, 0), VXComment(QStringLiteral("好"), QString(), QString(), QStringLiteral("5"))));
        QVERIFY(m_service.waitForHeld(1));
        if (reloaded)
            loaded(model, 3);
        QVERIFY(m_service.releaseAndWaitHandled("addComment", forum()));
        QCOMPARE(taken.size(), 0);
        QCOMPARE(failed.size(), 1);
        const VXComment back = failed.at(0).at(0).value<VXComment>();
        QCOMPARE(back.text, QStringLiteral("好"));
        QCOMPARE(back.score, QStringLiteral("5"));
        const QModelIndex post = failed.at(0).at(1).value<QModelIndex>();
        // After a reload row 1 again has id 201, yet the index must be invalid: the comment
        // belongs to the replaced row, and an equal id does not bring it back.
        QCOMPARE(post.isValid(), !reloaded);
        if (!reloaded)
            QCOMPARE(post, model.index(1, 0));
        QCOMPARE(failed.at(0).at(2).toString(), reason);
        QCOMPARE(model.index(1, 0).data(VXPostItem::CommentRole).toString(), QString());
        QCOMPARE(model.index(1, 0).data(VXPostItem::ScoreRole).toString(), QStringLiteral("2"));
    }

    // A post the service did not take comes back whole with the reason,
    // even when the list was reloaded while the answer was on its way.
    void aRefusedAddGivesThePostBack_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("refusal") << envelope("标题重复", "[]") << QStringLiteral("标题重复");
        QTest::newRow("no words") << QByteArray() << QStringLiteral("网络错误或请求超时");
    }

    void aRefusedAddGivesThePostBack()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, reason);
        VXPostModel model;
        loaded(model, 2);
        FakeMakerService::Reply reply = FakeMakerService::json(answer);
        reply.held = true;
        m_service.onPath(kForum + "addTheme", reply);
        // Must come before the spy is built, because the spy looks up the signal's argument types
        // in its constructor and needs this one registered to store copies.
        qRegisterMetaType<VXPost>();
        QSignalSpy failed(&model, &VXPostModel::addFailed);
        VXPost post;
        post.title = QStringLiteral("新帖");
        post.content = QStringLiteral("正文");
        post.fileUrls = QStringList{QStringLiteral("http://pictures/a.jpg")};
        post.priority = 2;
        model.addPost(post);
        QVERIFY(m_service.waitForHeld(1));
        // Goes from two rows to three, so the final count of 3 also shows that the refused post
        // was not added; adding it would give 4.
        loaded(model, 3);
        QVERIFY(m_service.releaseAndWaitHandled("addTheme", forum()));
        QCOMPARE(failed.size(), 1);
        const VXPost back = failed.at(0).at(0).value<VXPost>();
        QCOMPARE(back.title, post.title);
        QCOMPARE(back.content, post.content);
        QCOMPARE(back.fileUrls, post.fileUrls);
        QCOMPARE(back.priority, 2);
        QCOMPARE(failed.at(0).at(1).toString(), reason);
        QCOMPARE(model.rowCount(), 3);
    }

    void anAddedPostCarriesItsPriorityAsANumber()
    {
        VXPostModel model;
        loaded(model, 12);
        m_service.onPath(kForum + "addTheme",
                         FakeMakerService::json(envelope("yes", "{\"id\":99,\"title\":\"新帖\",\"priority\":12}")));
        VXPost post;
        post.title = QStringLiteral("新帖");
        // Takes the current row count, 12, as priority. The new post then lands at row 12, after
        // the loaded rows 0 to 11.
        post.priority = model.rowCount();
        model.addPost(post);
        QTRY_COMPARE(model.rowCount(), 13);
        const QJsonObject data = QJsonDocument::fromJson(m_service.lastRequest().body).object().value("data").toObject();
        // isDouble is Qt's test for any JSON number. It is needed beside toInt to pin the type,
        // since the service must receive 12 and not "12".
        QVERIFY(data.value("priority").isDouble());
        QCOMPARE(data.value("priority").toInt(), 12);
        // The sent post had no id set, so "99" can only come from the reply.
        QCOMPARE(model.index(12, 0).data(VXPostItem::IdRole).toString(), QStringLiteral("99"));
    }

    void anEditUpdatesTheRowOnYes_data()
    {
        QTest::addColumn<QByteArray>("msg");
        QTest::addColumn<bool>("applied");
        QTest::newRow("yes") << QByteArray("yes") << true;
        QTest::newRow("refused") << QByteArray("no") << false;
    }

    void anEditUpdatesTheRowOnYes()
    {
        QFETCH(QByteArray, msg);
        QFETCH(bool, applied);
        VXPostModel model;
        loaded(model, 2);
        // Gives the row a mark so that its clearing can be seen. The post copied from the row
        // below carries this mark too, yet an accepted edit must leave the row's mark empty.
        model.setData(model.index(1, 0), QStringLiteral("old mark"), VXPostItem::MarkRole);
        // The reply's data is an empty list even on "yes", so the new title and pictures in the
        // row have to come from the post that was sent.
        m_service.onPath(kForum + "editTheme", FakeMakerService::json(envelope(msg)));
        QSignalSpy edited(&model, &VXPostModel::editFinished);
        VXPost post = VXPostModel::postFromIndex(model.index(1, 0));
        post.title = QStringLiteral("改过");
        post.fileUrls = QStringList({"http://h/x.jpg@_1o", "http://h/y.jpg@_1o"});
        model.editPost(post, model.index(1, 0));
        QVERIFY(FakeMakerService::waitForHandledReply(forum(), "editTheme"));
        QCOMPARE(edited.count(), applied ? 1 : 0);
        const QModelIndex row = model.index(1, 0);
        QCOMPARE(row.data().toString(), applied ? QStringLiteral("改过") : QStringLiteral("p1"));
        if (applied) {
            // Only fileUrls was changed, so the cover address is taken from its first entry, and
            // the suffix already there is not added twice.
            QCOMPARE(row.data(VXPostItem::CoverUrlRole).toString(), QStringLiteral("http://h/x.jpg@_1o"));
            QCOMPARE(row.data(VXPostItem::MarkRole).toString(), QString());
            QCOMPARE(edited.first().first().value<VXPost>().title, QStringLiteral("改过"));
            // it names its post, for the page that may show another by now
            QCOMPARE(edited.first().at(1).value<QModelIndex>(), row);
        }
    }

private:
    // Fills the model through a real load, which leaves one request in the service's record; tests
    // counting requests must include it. Registers its own getAllTheme reply, so it can be called
    // again mid-test with another count.
    void loaded(VXPostModel &model, int count)
    {
        m_service.onPath(kForum + "getAllTheme", FakeMakerService::json(envelope("yes", postRows(count))));
        model.loadPost();
        QTRY_COMPARE(model.rowCount(), count);
    }

    FakeMakerService m_service;
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file
// rather than in a header.
VOMIX_TEST_MAIN(TestVXPostModel)
#include "tst_vxpostmodel.moc"
