/*
 * Checks how a forum post is read from the service's row, written as the body that is sent, and
 * read again from that body. The two readers differ on purpose: fromMap() takes picture objects
 * and a separate cover, while fromJson() takes plain picture addresses and derives the cover from
 * them. The comment's text, score and time lie beside the post's own fields in both forms and are
 * gathered into one VXComment.
 */
#include "testmain.h"

#include "vjson.h"
#include "vxpost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The forum post's three JSON forms: the service's row, the body sent, and
// that body read back.
class TestVXPost : public QObject
{
    Q_OBJECT

private slots:
    void rowFormReadsPicturesAndComment()
    {
        bool ok = false;
        const QVariantMap row =
                parse(QStringLiteral("{\"id\":5,\"title\":\"标题\",\"content\":\"c\",\"name\":\"n\",\"time\":\"2017-03-05 14:22:10\","
                                     "\"address\":\"a\",\"mark\":\"m\",\"file_url\":\"http://h/cover.jpg\",\"priority\":\"3\","
                                     "\"file_urls\":[{\"file_url\":\"http://h/1.jpg\"},{\"file_url\":\"http://h/2.jpg\"},{}],"
                                     "\"comment\":\"好\",\"score\":4,\"comment_time\":\"t\"}"),
                      ok)
                        .toMap();
        QVERIFY(ok);
        const VXPost post = VXPost::fromMap(row);
        QCOMPARE(post.id, QStringLiteral("5"));
        QCOMPARE(post.title, QStringLiteral("标题"));
        // Each picture address gets the suffix "@_1o". The third entry is an empty object and
        // still yields an item, so the list keeps one item per entry; the cover address below is
        // taken without the suffix.
        QCOMPARE(post.fileUrls, QStringList({"http://h/1.jpg@_1o", "http://h/2.jpg@_1o", "@_1o"}));
        QCOMPARE(post.fileUrl, QStringLiteral("http://h/cover.jpg"));
        QCOMPARE(post.priority, 3);
        QCOMPARE(post.mark, QStringLiteral("m"));
        QCOMPARE(post.comment().text, QStringLiteral("好"));
        // The row holds the score as the number 4, but the comment keeps it as text.
        QCOMPARE(post.comment().score, QStringLiteral("4"));
        QCOMPARE(post.comment().time, QStringLiteral("t"));
    }

    void priorityMustBeWhole_data()
    {
        QTest::addColumn<QVariant>("priority");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QVariant("3") << 3;
        QTest::newRow("number") << QVariant(3) << 3;
        // The leading 3 is not salvaged: text that is not wholly a number gives 0, the same as a
        // missing key.
        QTest::newRow("not whole") << QVariant("3a") << 0;
        QTest::newRow("missing") << QVariant() << 0;
    }

    void priorityMustBeWhole()
    {
        QFETCH(QVariant, priority);
        QFETCH(int, expected);
        QVariantMap row;
        if (priority.isValid())
            row.insert(QStringLiteral("priority"), priority);
        QCOMPARE(VXPost::fromMap(row).priority, expected);
    }

    void bodyFormRoundTrips()
    {
        VXPost post;
        post.id = QStringLiteral("9");
        post.title = QStringLiteral("t");
        post.content = QStringLiteral("c");
        post.name = QStringLiteral("n");
        post.address = QStringLiteral("a");
        post.time = QStringLiteral("2017-03-05 14:22:10");
        post.fileUrls = QStringList({"u1", "u2"});
        post.fileUrl = QStringLiteral("cover");
        post.mark = QStringLiteral("mark");
        post.priority = 12;
        post.setComment(VXComment(QStringLiteral("评"), QString(), QStringLiteral("ct"), QStringLiteral("3")));

        const QByteArray json = post.toJson();
        // The body must be compact JSON. The colons inside the time value do no harm here, because
        // no blank follows them.
        QVERIFY(!json.contains(": ") && !json.contains('\n'));
        const QJsonObject data = QJsonDocument::fromJson(json).object().value("data").toObject();
        // The exact count catches a key added by accident. The post's id travels as "cid", not
        // "id".
        QCOMPARE(data.keys().size(), 11);
        QCOMPARE(data.value("cid").toString(), QStringLiteral("9"));
        QVERIFY(data.value("priority").isDouble());
        QCOMPARE(data.value("priority").toInt(), 12);
        QCOMPARE(data.value("file_urls").toArray(), QJsonArray({"u1", "u2"}));
        QCOMPARE(data.value("score").toString(), QStringLiteral("3"));
        QVERIFY(!data.contains("file_url") && !data.contains("mark"));

        const VXPost back = VXPost::fromJson(json);
        QCOMPARE(back.id, post.id);
        QCOMPARE(back.title, post.title);
        QCOMPARE(back.priority, 12);
        QCOMPARE(back.fileUrls, post.fileUrls);
        // The cover is not sent, so the reader takes the first picture: "cover" went in and "u1"
        // comes back.
        QCOMPARE(back.fileUrl, QStringLiteral("u1"));
        QVERIFY(back.mark.isEmpty());
        QCOMPARE(back.comment().text, QStringLiteral("评"));
        QCOMPARE(back.comment().time, QStringLiteral("ct"));
        QCOMPARE(back.comment().score, QStringLiteral("3"));
        // With no pictures there is no first one to take, and the cover must stay empty.
        QVERIFY(VXPost::fromJson(VXPost().toJson()).fileUrl.isEmpty());
    }
};

VOMIX_TEST_MAIN(TestVXPost)
#include "tst_vxpost.moc"
