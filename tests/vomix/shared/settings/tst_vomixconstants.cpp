/*
 * Pins down shared constants, lookup tables and the addresses that Deployment gives out, by
 * comparing them with literal values. The constants are read directly, while the address case
 * first writes or removes settings and then asks Deployment, which must follow each change at
 * once. Because tables are read by index, a changed order fails here just as a changed text does.
 */
#include "testmain.h"

#include "deployment.h"
#include "vomixconstants.h"
#include "vsetting.h"

#include <QIcon>

class TestVomixConstants : public QObject
{
    Q_OBJECT

private slots:
    void sharedTexts();
    void tables();
    void placeholderIconIsShared();
    void deploymentAddressesFollowSettings();
};

void TestVomixConstants::sharedTexts()
{
    QCOMPARE(QString(NO_REQUEST), QStringLiteral("no_request"));
    // The roots are copied into QString so that one loop can check both.
    for (const QString root : { QString(PICTURE_ROOT_URL), QString(PICTURE_ROOT_URL2) }) {
        QVERIFY2(root.startsWith(QLatin1String("http://")), qPrintable(root));
        QVERIFY2(root.endsWith(QLatin1Char('/')), qPrintable(root));
        QVERIFY(QUrl(root).isValid());
        // A URL can be well formed without naming a host, so isValid() alone would not be enough.
        QVERIFY(!QUrl(root).host().isEmpty());
    }
    QVERIFY(QString(PICTURE_ROOT_URL) != QString(PICTURE_ROOT_URL2));
}

void TestVomixConstants::tables()
{
    // Joins "h" to each label and compares the whole list, so the number of labels and their order
    // are fixed too: "First" in front gives "hFirst".
    QStringList slotNames;
    for (const char *label : BOM_SLOT_LABELS)
        slotNames << QStringLiteral("h") + label;
    QCOMPARE(slotNames, (QStringList{ "hFirst", "hSecond", "hThird", "hFourth" }));

    // Samples from the start, middle and further on: an entry inserted at the front would move
    // "multipart/related" from 3 to 4 and fail here.
    QCOMPARE(QString(MULTIPART_CONTENT_TYPES[0]), QStringLiteral("multipart/mixed"));
    QCOMPARE(QString(MULTIPART_CONTENT_TYPES[3]), QStringLiteral("multipart/related"));
    QCOMPARE(QString(MULTIPART_CONTENT_TYPES[6]), QStringLiteral("multipart/encrypted"));

    // These are the section names that a configuration file writes after "--", so a change here
    // would leave existing files unreadable.
    QCOMPARE(QString(EDITION_SECTIONS[0]), QStringLiteral("version switch"));
    QCOMPARE(QString(EDITION_SECTIONS[1]), QStringLiteral("public setup"));
    QCOMPARE(QString(EDITION_SECTIONS[2]), QStringLiteral("custom"));

    QCOMPARE(QString(TV_SLIDE_PICTURES[0]), QStringLiteral(":/images/tv_video_NoExist.jpg"));
    QCOMPARE(QString(TV_SLIDE_PICTURES[1]), QStringLiteral(":/images/tv_video.jpg"));
    QCOMPARE(QString(MEDIA_KIND_LABELS[0]), QStringLiteral("图片"));
    QCOMPARE(QString(MEDIA_KIND_LABELS[1]), QStringLiteral("视频"));
    QCOMPARE(QString(ORDER_ITEM_PROMPT), QStringLiteral("填写信息"));
    QCOMPARE(QString(MISSING_PICTURE_TEXT), QStringLiteral("暂无图片"));
}

void TestVomixConstants::placeholderIconIsShared()
{
    const QIcon first = placeholderIcon();
    const QIcon second = placeholderIcon();
    // A null icon has the cache key 0, and two null icons would pass the comparison below. Equal
    // keys that are not 0 mean that both calls return the same icon data.
    QVERIFY(first.cacheKey() != 0);
    QCOMPARE(first.cacheKey(), second.cacheKey());
}

void TestVomixConstants::deploymentAddressesFollowSettings()
{
    Fendal::VSetting s;
    // The settings outlast a single run, so these two are removed before the built-in values are
    // checked.
    s.remove(Deployment::ApiHostKey);
    s.remove(Deployment::NetworkCheckHostKey);
    QCOMPARE(Deployment::apiHost(), QStringLiteral("api.vomix.example.com"));
    QCOMPARE(Deployment::networkCheckHost(), QStringLiteral("www.example.com"));

    // The blanks around the address are there on purpose: apiHost() has to return it trimmed.
    s.setValue(Deployment::ApiHostKey, QStringLiteral(" 127.0.0.1:8123 "));
    s.setValue(Deployment::SecondServerKey, QStringLiteral("127.0.0.1:8124"));
    s.setValue(Deployment::PortalHostKey, QStringLiteral("127.0.0.1:8125"));
    s.setValue(Deployment::NetworkCheckHostKey, QStringLiteral("localhost"));
    QCOMPARE(Deployment::apiHost(), QStringLiteral("127.0.0.1:8123"));
    QCOMPARE(Deployment::secondServerAddress(), QStringLiteral("127.0.0.1:8124"));
    QCOMPARE(Deployment::portalHost(), QStringLiteral("127.0.0.1:8125"));
    QCOMPARE(Deployment::networkCheckHost(), QStringLiteral("localhost"));

    // an emptied setting falls back to the built-in value
    s.setValue(Deployment::ApiHostKey, QString());
    QCOMPARE(Deployment::apiHost(), QStringLiteral("api.vomix.example.com"));

    // the picture host keeps its closing slash, set or not
    s.remove(Deployment::PictureRootKey);
    QCOMPARE(Deployment::pictureRootUrl(), QString::fromLatin1(PICTURE_ROOT_URL));
    // Stored without the closing slash, which pictureRootUrl() then adds: "/pic" becomes "/pic/".
    s.setValue(Deployment::PictureRootKey, QStringLiteral("http://127.0.0.1:8126/pic"));
    QCOMPARE(Deployment::pictureRootUrl(), QStringLiteral("http://127.0.0.1:8126/pic/"));
    s.remove(Deployment::PictureRootKey);
}

VOMIX_TEST_MAIN(TestVomixConstants)
#include "tst_vomixconstants.moc"
