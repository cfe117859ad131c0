#include "testmain.h"

#include "httpfile.h"
#include "objectstoreclient.h"
#include "objectstoresettings.h"
#include "randombytes.h"
#include "replyenvelope.h"
#include "samplelibrary.h"
#include "samplereplies.h"
#include "sampleservice.h"
#include "serviceprocess.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxpostitem.h"
#include "vxpostmodel.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ServiceProcess;

using VomixTest::fetch;
using VomixTest::waitForText;

namespace {

const QString kEdition = QStringLiteral("vomix_setup1.0.0");


QVariant parsed(const QString &text)
{
    bool ok = false;
    return parse(text, ok);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The files of `folder` whose name ends in `suffix` and that hold `text`
// (as the kept files write text: UTF-16, big end first).
QStringList filesHolding(const QString &folder, const QString &suffix, const QString &text)
{
    QByteArray wanted;
    for (const QChar c : text)
        wanted.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    QStringList found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (name.endsWith(suffix) && readAll(dir.filePath(name)).contains(wanted))
            found << dir.filePath(name);
    }
    return found;
}

} // namespace

// The sample service started with a folder to keep a run in: what a run
// makes through the commands the screens send is there again, read as the
// screens read it, after the service was stopped and started again; a
// write cut short or a damaged file never stops it; a library made again
// starts from the sample.
class TestSamplePersistence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aRunsWorkIsThereAfterARestart();
    void aDamagedKeptFileNeverStopsTheService_data();
    void aDamagedKeptFileNeverStopsTheService();
    void aLibraryMadeAgainStartsFromTheSample();
    void aChangeOfTwoListsIsKeptWholeOrNotAtAll();
    void aSignedInProgramStaysSignedInAcrossARestart();
    void anEarlierRunsListFilesAreTakenOnce();
    void aChangeThatCannotBeKeptIsNotMade();
    void aKeptPictureIsAnsweredOnTheNextRunsPort();

private:
    // Starts `service` on `library` (the test's own unless given), keeping
    // the run in `kept`; signs in as `user` (the factory unless given) and
    // points the endpoints and the object storage at it.
    void start(ServiceProcess &service, const QString &kept, const QString &library = QString(),
               const QString &user = QLatin1String(SampleLibrary::FactoryUser),
               const QString &password = QLatin1String(SampleLibrary::FactoryPassword));
    // Starts `service` again on the test's library and `kept`, logging its
    // requests, and points the endpoints at it as a running program would
    // be pointed: the session signed in before stays.
    void restart(ServiceProcess &service, const QString &kept);
    // Points the endpoints and the object storage at the service on `root`
    // for the account signed in with `data`.
    void pointAt(const QString &root, const QVariantMap &data);
    // The telephone the full load names the account's data by.
    QString telephoneOfTheLoad();
    QString send(const QString &endpoint, const QString &how, const QString &what, const QByteArray &body = QByteArray());
    // The reads of the screens: album covers by id, forum post titles, the
    // factory's dealers by id, a dealer's price coefficient, the area names
    // of room 402 and the factory's QQ.
    QMap<QString, QString> albums();
    QStringList postTitles();
    QMap<QString, QString> dealers();
    QString coefficientOf(const QString &dealer);
    QStringList areasOfRoom402();
    QString factoryQq();
    // Makes an album cover as the album screen does; its id.
    QString makeAlbum(const QString &name);
    // Puts `data` under `key` in the run's object storage as the program's
    // uploads do (`multipart`: in parts); its address on the picture host.
    QString upload(const QString &key, const QByteArray &data, bool multipart);

    QString m_library;
    quint16 m_port = 0;
    QVariantMap m_signedIn; // the last sign-in's data
};

void TestSamplePersistence::initTestCase()
{
    m_library = VomixTest::TestEnvironment::root() + QStringLiteral("/library");
    QString error;
    QVERIFY2(SampleLibrary::write(m_library, &error), qPrintable(error));
}

void TestSamplePersistence::start(ServiceProcess &service, const QString &kept, const QString &library,
                                  const QString &user, const QString &password)
{
    QVERIFY(service.start({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                            library.isEmpty() ? m_library : library, QStringLiteral("--keep"), kept,
                            QStringLiteral("--quiet") }));
    m_port = service.port();
    const QString root = service.root();
    VNetwork::getInstance(QStringLiteral("VX_Common_login"))->setServerUrl(root + QStringLiteral("VX_Common/login/"));
    const QString command = QStringLiteral("login/%1/%2/%3/%4").arg(user, password).arg(0).arg(kEdition);
    const ReplyEnvelope reply = parseReply(
            waitForText(VNetwork::getInstance(QStringLiteral("VX_Common_login"))->getData(command, false, true)).toUtf8());
    const QVariantMap data = reply.data.toMap();
    QVERIFY2(!data.value(QStringLiteral("PHPSESSID")).toString().isEmpty(), qPrintable(reply.msg));
    m_signedIn = data;

    VSetting settings;
    settings.setValue(QStringLiteral("session_id"), data.value(QStringLiteral("PHPSESSID")).toString());
    settings.setValue(QStringLiteral("programe_version"), data.value(QStringLiteral("programe_version")).toString());
    settings.setValue(QStringLiteral("uid"), data.value(QStringLiteral("uid")).toString());
    settings.setValue(QStringLiteral("id"), data.value(QStringLiteral("id")).toString());
    pointAt(root, data);
}

void TestSamplePersistence::restart(ServiceProcess &service, const QString &kept)
{
    QVERIFY(service.start({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_library,
                            QStringLiteral("--keep"), kept }));
    m_port = service.port();
    QVariantMap data = m_signedIn;
    data.insert(QStringLiteral("host"), service.root());
    pointAt(service.root(), data);
}

void TestSamplePersistence::pointAt(const QString &root, const QVariantMap &data)
{
    VSetting settings;
    // the run's object storage is the service, as scripts/run.sh sets it
    settings.setValue(QStringLiteral("oss_endpoint"), root.chopped(1));
    settings.setValue(QStringLiteral("oss_picture_host"), root.chopped(1));
    const QString base = data.value(QStringLiteral("host")).toString() + data.value(QStringLiteral("programe_version")).toString()
            + QStringLiteral("/?r=appVomix2/index");
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(base);
    VNetwork::getInstance(QStringLiteral("album"))->setServerUrl(base);
    VNetwork::getInstance(QStringLiteral("price"))->setServerUrl(QString(base).replace("appVomix2", "appVomix2Price"));
    VNetwork::getInstance(QStringLiteral("room"))->setServerUrl(QString(base).replace("appVomix2", "AppVomix2Room"));
    VNetwork::getInstance(QStringLiteral("friend-dolmu"))
            ->setServerUrl(root + QStringLiteral("vomix/?r=appVomix2Friend/index"));
    VNetwork::getInstance(QStringLiteral("forum"))
            ->setServerUrl(root + QStringLiteral("DO_DO_Dazi/1.0.1/shareCommunication/"));
}

QString TestSamplePersistence::send(const QString &endpoint, const QString &how, const QString &what, const QByteArray &body)
{
    VNetwork *network = VNetwork::getInstance(endpoint);
    if (how == QLatin1String("form")) {
        QByteArray sent = Fendal::VCommand::formData(body);
        return network->getPostResult(what, sent);
    }
    return network->runCmd(what);
}

QMap<QString, QString> TestSamplePersistence::albums()
{
    QMap<QString, QString> found;
    for (const QVariant &row : parsed(send(QStringLiteral("album"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_album_cover&uid=1"))).toList())
        found.insert(row.toMap().value(QStringLiteral("id")).toString(), row.toMap().value(QStringLiteral("name")).toString());
    return found;
}

QStringList TestSamplePersistence::postTitles()
{
    // the list fills in one go once the answer is in; the sample has posts
    VXPostModel posts;
    posts.loadPost();
    if (!QTest::qWaitFor([&posts] { return posts.rowCount() > 0; }, 30000))
        return { QStringLiteral("(the posts did not load)") };
    QStringList titles;
    for (int row = 0; row < posts.rowCount(); ++row)
        titles << VXPostModel::postFromIndex(posts.index(row, 0)).title;
    return titles;
}

QMap<QString, QString> TestSamplePersistence::dealers()
{
    QMap<QString, QString> found;
    const QVariantMap list = parsed(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_client&id=1"))).toMap();
    for (const QVariant &row : list.value(QStringLiteral("clients")).toList())
        found.insert(row.toMap().value(QStringLiteral("id")).toString(), row.toMap().value(QStringLiteral("name")).toString());
    return found;
}

QString TestSamplePersistence::coefficientOf(const QString &dealer)
{
    for (const QVariant &row : parsed(send(QStringLiteral("price"), QStringLiteral("cmd"), QStringLiteral("&cmd=client_coefficient"))).toList()) {
        if (row.toMap().value(QStringLiteral("client_id")).toString() == dealer)
            return row.toMap().value(QStringLiteral("coefficient")).toString();
    }
    return QString();
}

QStringList TestSamplePersistence::areasOfRoom402()
{
    QStringList names;
    const QVariantMap loaded = parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_area&id=402"))).toMap();
    for (const QVariant &area : loaded.value(QStringLiteral("vx_room_area")).toList())
        names << area.toMap().value(QStringLiteral("name")).toString();
    return names;
}

QString TestSamplePersistence::telephoneOfTheLoad()
{
    return parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_sql_first")))
            .toMap()
            .value(QStringLiteral("phone"))
            .toMap()
            .value(QStringLiteral("phone"))
            .toString();
}

QString TestSamplePersistence::factoryQq()
{
    return send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=get_factory_q_q"));
}

QString TestSamplePersistence::makeAlbum(const QString &name)
{
    return send(QStringLiteral("album"), QStringLiteral("cmd"),
                Fendal::VCommand(QStringLiteral("add_album_cover"))
                        .add(QStringLiteral("name"), name)
                        .add(QStringLiteral("uname"), QStringLiteral("a"))
                        .add(QStringLiteral("uid"), QStringLiteral("1001"))
                        .toString());
}

QString TestSamplePersistence::upload(const QString &key, const QByteArray &data, bool multipart)
{
    const QString local = VomixTest::TestEnvironment::root() + QStringLiteral("/upload.bin");
    if (!writeAll(local, data))
        return QString();
    const QString url = ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/') + key;
    if (multipart) {
        HttpFile upload;
        if (!upload.uploadFileByOSSByVomix(local, url))
            return QString();
    } else {
        ObjectStoreClient client(ObjectStoreSettings::pictureHostConfig());
        if (!client.putObjectFromFile(ObjectStoreSettings::bucket(), key, local).isOk())
            return QString();
    }
    return url;
}

// An album, a forum post, a dealer with its price coefficient, the areas of
// a room moved, a setting and two uploads, made on one start, are what the
// next start on the same folder reads back; new ids go on above the kept
// ones, and a delete is kept as well.
void TestSamplePersistence::aRunsWorkIsThereAfterARestart()
{
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-run");
    const QString album = QStringLiteral("留下的画册");
    const QString post = QStringLiteral("留下的帖");
    const QString dealer = QStringLiteral("留下的经销商");
    const QByteArray picture = VomixTest::randomBytes(5000);
    const QByteArray drawing = VomixTest::randomBytes(int(HttpFile::PartSize) * 2 + 17);
    const QString pictureKey = QStringLiteral("vomix/upload/kept/留下的图.jpg");
    const QString drawingKey = QStringLiteral("vomix/upload/kept/图纸 A.jpg");
    QString albumId;
    QString dealerId;
    QStringList areasBefore;
    {
        ServiceProcess first;
        start(first, kept);
        QVERIFY(first.log().contains(QStringLiteral("starting from the sample")));
        // none of it is in the sample
        QVERIFY(!albums().values().contains(album));
        QVERIFY(!postTitles().contains(post));
        QVERIFY(!dealers().values().contains(dealer));
        areasBefore = areasOfRoom402();
        QVERIFY(!areasBefore.isEmpty() && !areasBefore.contains(QStringLiteral("门洞")));
        QVERIFY(factoryQq() != QLatin1String("30003"));

        albumId = makeAlbum(album);
        QVERIFY2(albumId.toInt() > 0, qPrintable(albumId));

        VXPostModel posts;
        posts.loadPost();
        QTRY_VERIFY(posts.rowCount() > 0);
        const int before = posts.rowCount();
        VXPost made;
        made.title = post;
        made.content = QStringLiteral("重启之后还在");
        posts.addPost(made);
        QTRY_COMPARE_WITH_TIMEOUT(posts.rowCount(), before + 1, 30000);

        dealerId = send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"),
                        Fendal::VCommand(QStringLiteral("add_new_client"))
                                .add(QStringLiteral("id"), QString())
                                .add(QStringLiteral("name"), dealer)
                                .add(QStringLiteral("phone"), QStringLiteral("13911112222"))
                                .add(QStringLiteral("password"), QStringLiteral("p"))
                                .add(QStringLiteral("city"), QStringLiteral("杭州"))
                                .add(QStringLiteral("f_id"), QStringLiteral("1"))
                                .toString());
        QVERIFY2(dealerId.toInt() > 0, qPrintable(dealerId));
        QCOMPARE(send(QStringLiteral("price"), QStringLiteral("cmd"),
                      QStringLiteral("&cmd=do_client_coefficient&coefficient=1.85&cid=") + dealerId),
                 QStringLiteral("yes"));

        const QVariantMap areas {
            { QStringLiteral("rid"), QStringLiteral("402") },
            { QStringLiteral("shelter"), QStringLiteral("0.5,0.5;0.6,0.5;0.6,0.6;t") },
            { QStringLiteral("data"), QVariantList { QVariantMap {
                      { QStringLiteral("name"), QStringLiteral("门洞") },
                      { QStringLiteral("area"), QStringLiteral("0.2,0.1;0.5,0.1;0.5,0.9;0.2,0.9;t") },
                      { QStringLiteral("bounding"), QString() } } } } };
        QCOMPARE(parsed(send(QStringLiteral("room"), QStringLiteral("form"), QStringLiteral("&cmd=save_room_area"),
                             QJsonDocument::fromVariant(areas).toJson(QJsonDocument::Compact)))
                         .toMap()
                         .value(QStringLiteral("flag"))
                         .toString(),
                 QStringLiteral("yes"));
        QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=set_factory_q_q&qq=30003")),
                 QStringLiteral("yes"));
        QVERIFY(!upload(pictureKey, picture, false).isEmpty());
        QVERIFY(!upload(drawingKey, drawing, true).isEmpty());
        // the service stops as scripts/run.sh stops it
    }

    {
        ServiceProcess second;
        start(second, kept);
        QVERIFY2(second.log().contains(QStringLiteral("going on with the run kept in")), qPrintable(second.log()));
        QCOMPARE(albums().value(albumId), album);
        QVERIFY2(postTitles().contains(post), qPrintable(postTitles().join(QLatin1Char(','))));
        QCOMPARE(dealers().value(dealerId), dealer);
        QCOMPARE(coefficientOf(dealerId), QStringLiteral("1.85"));
        QCOMPARE(areasOfRoom402(), QStringList { QStringLiteral("门洞") });
        QCOMPARE(factoryQq(), QStringLiteral("30003"));
        const QString host = ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/');
        int status = 0;
        QVERIFY(fetch(host + pictureKey, &status) == picture);
        QCOMPARE(status, 200);
        QVERIFY(fetch(host + drawingKey, &status) == drawing);
        QCOMPARE(status, 200);
        QCOMPARE(HttpFile().queryRemoteSize(host + drawingKey), drawing.size());

        // ids are never given twice, also across starts
        const QString next = makeAlbum(QStringLiteral("又一本画册"));
        QVERIFY2(next.toInt() > albumId.toInt(), qPrintable(next));
        QCOMPARE(send(QStringLiteral("album"), QStringLiteral("cmd"), QStringLiteral("&cmd=delete_album_cover&id=") + albumId),
                 QStringLiteral("yes"));
        QVERIFY(!second.log().contains(QStringLiteral("cannot")));
    }

    ServiceProcess third;
    start(third, kept);
    const QMap<QString, QString> left = albums();
    QVERIFY(!left.contains(albumId));
    QVERIFY(left.values().contains(QStringLiteral("又一本画册")));
    QCOMPARE(dealers().value(dealerId), dealer);
}

void TestSamplePersistence::aDamagedKeptFileNeverStopsTheService_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("albumKept");
    QTest::addColumn<bool>("uploadKept");
    // a write cut short leaves its new file beside the last whole one
    QTest::newRow("list: a write cut short") << "list-stray" << true << true;
    QTest::newRow("list: cut short") << "list-cut" << false << true;
    QTest::newRow("list: written over") << "list-garbage" << false << true;
    QTest::newRow("list: empty") << "list-empty" << false << true;
    QTest::newRow("upload: a write cut short") << "object-stray" << true << true;
    QTest::newRow("upload: cut short") << "object-cut" << true << false;
    QTest::newRow("upload: written over") << "object-garbage" << true << false;
}

// A damaged kept file is never taken for a whole one: a list that cannot be
// read leaves the run to start from the sample (no list from the older run
// mixed in), an upload that cannot be read is left out; either is moved
// aside as it was, never deleted; the service starts, says so, answers, and
// keeps what is changed next.
void TestSamplePersistence::aDamagedKeptFileNeverStopsTheService()
{
    QFETCH(QString, damage);
    QFETCH(bool, albumKept);
    QFETCH(bool, uploadKept);
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-") + damage;
    const QString album = QStringLiteral("损坏前的画册");
    const QString key = QStringLiteral("vomix/upload/kept/损坏前.jpg");
    const QByteArray data = VomixTest::randomBytes(3000);
    QString albumId;
    {
        ServiceProcess first;
        start(first, kept);
        albumId = makeAlbum(album);
        QVERIFY2(albumId.toInt() > 0, qPrintable(albumId));
        QVERIFY(!upload(key, data, false).isEmpty());
    }

    const bool list = damage.startsWith(QLatin1String("list"));
    const QStringList files = list ? filesHolding(kept + QStringLiteral("/records"), QStringLiteral(".kept"), album)
                                   : QDir(kept + QStringLiteral("/objects")).entryList({ QStringLiteral("*.object") }, QDir::Files);
    QVERIFY2(!files.isEmpty(), qPrintable(kept));
    const QString file = list ? files.first() : kept + QStringLiteral("/objects/") + files.first();
    const QByteArray whole = readAll(file);
    QVERIFY(whole.size() > 100);
    const QString kind = damage.section(QLatin1Char('-'), 1);
    QVERIFY(QDir(kept + QStringLiteral("/records")).entryList({ QStringLiteral("*.damaged-*") }, QDir::Files).isEmpty());
    QVERIFY(QDir(kept + QStringLiteral("/objects")).entryList({ QStringLiteral("*.damaged-*") }, QDir::Files).isEmpty());
    if (kind == QLatin1String("stray"))
        QVERIFY(writeAll(file + QStringLiteral(".Xq3b7Z"), whole.left(whole.size() / 2)));
    else if (kind == QLatin1String("cut"))
        QVERIFY(writeAll(file, whole.left(whole.size() / 2)));
    else if (kind == QLatin1String("garbage"))
        QVERIFY(writeAll(file, VomixTest::randomBytes(whole.size())));
    else
        QVERIFY(writeAll(file, QByteArray()));
    const QByteArray damaged = readAll(file);

    ServiceProcess second;
    start(second, kept);
    QCOMPARE(albums().value(albumId) == album, albumKept);
    int status = 0;
    const QString url = ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/') + key;
    const QByteArray served = fetch(url, &status);
    QCOMPARE(status, uploadKept ? 200 : 404);
    if (uploadKept)
        QVERIFY(served == data);
    QCOMPARE(second.log().contains(QStringLiteral("cannot be read")), !albumKept || !uploadKept);
    // a kept list file that cannot be read is moved aside as it was, never deleted
    const QStringList aside = QDir(kept + QStringLiteral("/records")).entryList({ QStringLiteral("records.kept.damaged-*") }, QDir::Files);
    if (list && kind != QLatin1String("stray")) {
        QCOMPARE(aside.size(), 1);
        QVERIFY(readAll(kept + QStringLiteral("/records/") + aside.first()) == damaged);
        QVERIFY2(second.log().contains(QStringLiteral("kept aside as ") + aside.first()), qPrintable(second.log()));
    } else {
        QVERIFY(aside.isEmpty());
    }
    // and so is a kept upload
    const QString objects = kept + QStringLiteral("/objects");
    const QStringList objectAside = QDir(objects).entryList({ QFileInfo(file).fileName() + QStringLiteral(".damaged-*") }, QDir::Files);
    if (!list && kind != QLatin1String("stray")) {
        QCOMPARE(objectAside.size(), 1);
        QVERIFY(readAll(objects + QLatin1Char('/') + objectAside.first()) == damaged);
        QVERIFY2(second.log().contains(QStringLiteral("kept aside as ") + objectAside.first()), qPrintable(second.log()));
    } else {
        QVERIFY(objectAside.isEmpty());
    }
    // nothing of the damage is left to be read again
    QVERIFY(!QFile::exists(file + QStringLiteral(".Xq3b7Z")));
    if (kind != QLatin1String("stray") && list)
        QVERIFY(filesHolding(kept + QStringLiteral("/records"), QStringLiteral(".kept"), album).isEmpty());
    else if (kind != QLatin1String("stray"))
        QVERIFY(!QFile::exists(file));

    // what is changed next is kept again
    const QString again = makeAlbum(QStringLiteral("损坏后的画册"));
    QVERIFY2(again.toInt() > 0, qPrintable(again));
    second.stop();
    ServiceProcess third;
    start(third, kept);
    QCOMPARE(albums().value(again), QStringLiteral("损坏后的画册"));
    QCOMPARE(albums().value(albumId) == album, albumKept);
    QVERIFY2(!third.log().contains(QStringLiteral("cannot")), qPrintable(third.log()));
}

// A change whose write to the kept folder fails is answered as failed and
// is not made: the list reads as before, and the next change that can be
// kept is kept with the earlier ones.
void TestSamplePersistence::aChangeThatCannotBeKeptIsNotMade()
{
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-write-fails");
    ServiceProcess service;
    start(service, kept);
    const QString before = makeAlbum(QStringLiteral("写坏前的画册"));
    QVERIFY2(before.toInt() > 0, qPrintable(before));

    // the kept file's place taken by a folder: the whole file cannot be put there
    const QString file = kept + QStringLiteral("/records/records.kept");
    QVERIFY(QFile::exists(file));
    const QByteArray whole = readAll(file);
    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file + QStringLiteral("/in-the-way")));
    const QString lost = makeAlbum(QStringLiteral("写不进的画册"));
    QVERIFY2(lost.toInt() <= 0, qPrintable(lost));
    QVERIFY(!albums().values().contains(QStringLiteral("写不进的画册")));
    QVERIFY(albums().values().contains(QStringLiteral("写坏前的画册")));
    QTRY_VERIFY2(service.log().contains(QStringLiteral("the write failed")), qPrintable(service.log()));

    QVERIFY(QDir(file).removeRecursively());
    const QString after = makeAlbum(QStringLiteral("写好后的画册"));
    QVERIFY2(after.toInt() > 0, qPrintable(after));
    QVERIFY(readAll(file) != whole);
    service.stop();

    ServiceProcess again;
    start(again, kept);
    const QMap<QString, QString> shown = albums();
    QCOMPARE(shown.value(before), QStringLiteral("写坏前的画册"));
    QCOMPARE(shown.value(after), QStringLiteral("写好后的画册"));
    QVERIFY(!shown.values().contains(QStringLiteral("写不进的画册")));
}

// The sample library made again by its maker (as scripts/run.sh does when
// the maker was rebuilt) is another library: what was kept for the old one,
// records and uploads, is dropped and the run starts from the sample.
void TestSamplePersistence::aLibraryMadeAgainStartsFromTheSample()
{
    const QString library = VomixTest::TestEnvironment::root() + QStringLiteral("/library-made-again");
    QString error;
    QVERIFY2(SampleLibrary::write(library, &error), qPrintable(error));
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-made-again");
    const QString key = QStringLiteral("vomix/upload/kept/旧的.jpg");
    QString albumId;
    {
        ServiceProcess first;
        start(first, kept, library);
        albumId = makeAlbum(QStringLiteral("旧库的画册"));
        QVERIFY2(albumId.toInt() > 0, qPrintable(albumId));
        QVERIFY(!upload(key, VomixTest::randomBytes(2000), false).isEmpty());
    }
    {
        // the same library: kept
        ServiceProcess again;
        start(again, kept, library);
        QCOMPARE(albums().value(albumId), QStringLiteral("旧库的画册"));
    }

    QProcess maker;
    maker.start(QCoreApplication::applicationDirPath() + QStringLiteral("/samplelibrary"), { library });
    QVERIFY(maker.waitForFinished(300000));
    QCOMPARE(maker.exitStatus(), QProcess::NormalExit);
    QVERIFY2(maker.exitCode() == 0, maker.readAllStandardError().constData());
    QVERIFY(QFile::exists(library + QStringLiteral("/stamp")));

    ServiceProcess made;
    start(made, kept, library);
    QVERIFY2(made.log().contains(QStringLiteral("starting from the sample")), qPrintable(made.log()));
    QVERIFY(!albums().values().contains(QStringLiteral("旧库的画册")));
    int status = 0;
    fetch(ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/') + key, &status);
    QCOMPARE(status, 404);
    // the new library's run is kept from here on
    const QString fresh = makeAlbum(QStringLiteral("新库的画册"));
    made.stop();
    ServiceProcess next;
    start(next, kept, library);
    QCOMPARE(albums().value(fresh), QStringLiteral("新库的画册"));
}

namespace {

// What `service` answers to the command `command` as the sample's pages send it.
QString answerOf(SampleService &service, const Fendal::VCommand &command)
{
    SampleService::Request request;
    request.method = "GET";
    request.path = QStringLiteral("/vomix/");
    request.rawTarget = "/vomix/?r=appVomix2/index" + command.toString().toUtf8();
    SampleService::Reply reply;
    service.answer(request, reply);
    return QString::fromUtf8(reply.body);
}

// The ids of the album list and of the full load's covers.
QStringList idsOf(const QVariantList &rows)
{
    QStringList ids;
    for (const QVariant &row : rows)
        ids << row.toMap().value(QStringLiteral("id")).toString();
    return ids;
}

QStringList albumList(SampleService &service)
{
    return idsOf(parsed(answerOf(service, Fendal::VCommand(QStringLiteral("load_album_cover")).add(QStringLiteral("uid"), 1)))
                         .toList());
}

QStringList loadedCovers(SampleService &service)
{
    return idsOf(parsed(answerOf(service, Fendal::VCommand(QStringLiteral("load_all_sql_first"))))
                         .toMap()
                         .value(QStringLiteral("album_cover"))
                         .toList());
}

QString addAlbum(SampleService &service, const QString &name)
{
    return answerOf(service, Fendal::VCommand(QStringLiteral("add_album_cover"))
                                     .add(QStringLiteral("name"), name)
                                     .add(QStringLiteral("uname"), QStringLiteral("a"))
                                     .add(QStringLiteral("uid"), QStringLiteral("1001")));
}

} // namespace

// A new album is a row of two lists, the album list and the full load's
// covers. A service cut while keeping it (here: before the covers could be
// written) leaves both lists as they were at the next start; uncut, both
// keep it.
void TestSamplePersistence::aChangeOfTwoListsIsKeptWholeOrNotAtAll()
{
    SampleLibrary library;
    QString error;
    QVERIFY2(library.load(m_library, &error), qPrintable(error));
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-cut/records");
    QString cutAlbum;
    {
        SampleService service(library, kept);
        QStringList changed;
        service.setWriteGate([&changed](const QStringList &lists) {
            changed << lists;
            return !lists.contains(QStringLiteral("first:album_cover"));
        });
        cutAlbum = addAlbum(service, QStringLiteral("切断时的画册"));
        QVERIFY2(cutAlbum.toInt() > 0, qPrintable(cutAlbum));
        QVERIFY(changed.contains(QStringLiteral("albumCovers")) && changed.contains(QStringLiteral("first:album_cover")));
        // the run itself still shows it: only the keeping was cut
        QVERIFY(albumList(service).contains(cutAlbum));
    }
    QString wholeAlbum;
    {
        SampleService service(library, kept);
        QVERIFY(!albumList(service).contains(cutAlbum));
        QVERIFY(!loadedCovers(service).contains(cutAlbum));
        wholeAlbum = addAlbum(service, QStringLiteral("完整的画册"));
        QVERIFY2(wholeAlbum.toInt() > 0, qPrintable(wholeAlbum));
    }
    SampleService service(library, kept);
    QVERIFY(albumList(service).contains(wholeAlbum));
    QVERIFY(loadedCovers(service).contains(wholeAlbum));
}

// The program signed in before the service was restarted goes on as the
// account it signed in as: the session is kept with the run (and only
// there: no log line shows it).
void TestSamplePersistence::aSignedInProgramStaysSignedInAcrossARestart()
{
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-sessions");
    QString session;
    QString dealerTelephone;
    {
        ServiceProcess first;
        start(first, kept, QString(), QLatin1String(SampleLibrary::DealerUser), QLatin1String(SampleLibrary::DealerPassword));
        session = m_signedIn.value(QStringLiteral("PHPSESSID")).toString();
        dealerTelephone = m_signedIn.value(QStringLiteral("telephone")).toString();
        QVERIFY(!dealerTelephone.isEmpty());
        QCOMPARE(telephoneOfTheLoad(), dealerTelephone);
    }

    ServiceProcess second;
    restart(second, kept);
    QCOMPARE(VSetting().value(QStringLiteral("session_id")).toString(), session);
    QCOMPARE(telephoneOfTheLoad(), dealerTelephone);
    // a session the service never gave is not the dealer's
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("0123456789abcdef0123456789abcdef"));
    QVERIFY(telephoneOfTheLoad() != dealerTelephone);
    VSetting().setValue(QStringLiteral("session_id"), session);
    QCOMPARE(telephoneOfTheLoad(), dealerTelephone);
    QTRY_VERIFY(second.log().contains(QStringLiteral("cmd=load_all_sql_first")));
    QVERIFY(!second.log().contains(session));
}

// A run kept by an earlier service, one file a list, goes on: its lists are
// read once and kept in the one file from then on.
void TestSamplePersistence::anEarlierRunsListFilesAreTakenOnce()
{
    SampleLibrary library;
    QString error;
    QVERIFY2(library.load(m_library, &error), qPrintable(error));
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-earlier/records");
    QVERIFY(QDir().mkpath(kept));
    // the earlier form: a mark, its format, the list's data stream and its hash
    const QVariantList covers { QVariantMap { { QStringLiteral("id"), 9700 }, { QStringLiteral("name"), QStringLiteral("旧形式的画册") },
                                              { QStringLiteral("uid"), QStringLiteral("0") }, { QStringLiteral("priority"), 1 },
                                              { QStringLiteral("thumb_url"), QString() }, { QStringLiteral("file_url"), QString() },
                                              { QStringLiteral("mark"), QString() } } };
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << QStringLiteral("albumCovers") << QStringLiteral("id") << qint64(9701) << false << covers;
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out.writeRawData("VXSR", 4);
        out << quint32(1) << payload << QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }
    QVERIFY(writeAll(kept + QStringLiteral("/albumCovers.list"), bytes));

    {
        SampleService service(library, kept);
        QCOMPARE(albumList(service), QStringList { QStringLiteral("9700") });
        // a new album counts on from the kept ids
        QCOMPARE(addAlbum(service, QStringLiteral("新形式的画册")), QStringLiteral("9701"));
    }
    QVERIFY(QDir(kept).entryList({ QStringLiteral("*.list") }, QDir::Files).isEmpty());
    QVERIFY(QFile::exists(kept + QStringLiteral("/records.kept")));
    SampleService service(library, kept);
    QCOMPARE(albumList(service), (QStringList { QStringLiteral("9700"), QStringLiteral("9701") }));
}

// A picture uploaded on one run and kept under a record with its full
// address is answered, after a start on another port, at the address of
// the run that serves it, and its bytes are there.
void TestSamplePersistence::aKeptPictureIsAnsweredOnTheNextRunsPort()
{
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-addresses");
    const QByteArray picture = VomixTest::randomBytes(3000);
    const QString key = QStringLiteral("13900000000/Order/留下的线条图.jpg");
    const QString name = QStringLiteral("换端口的物流图");
    // the logistics pictures' endpoint, beside the run's main one
    const auto pointLogistics = [] {
        VNetwork::getInstance(QStringLiteral("logistics"))
                ->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace(
                        QStringLiteral("appVomix2"), QStringLiteral("appVomix2Logistics")));
    };
    const auto pictureOf = [this, &name](const QString &day) {
        const QString loaded = send(QStringLiteral("logistics"), QStringLiteral("cmd"),
                                    QStringLiteral("&cmd=load_logistics&id=21&from=%1&to=%1").arg(day));
        for (const QVariant &row : parsed(loaded).toList()) {
            if (row.toMap().value(QStringLiteral("name")).toString() == name)
                return row.toMap().value(QStringLiteral("file_url")).toString();
        }
        return QStringLiteral("(none in: %1)").arg(loaded);
    };
    quint16 firstPort = 0;
    {
        ServiceProcess first;
        start(first, kept);
        firstPort = first.port();
        pointLogistics();
        const QString url = upload(key, picture, false);
        QCOMPARE(url, first.root() + key);
        const QString saved = send(QStringLiteral("logistics"), QStringLiteral("cmd"),
                                   Fendal::VCommand(QStringLiteral("save_logistic"))
                                           .add(QStringLiteral("name"), name)
                                           .add(QStringLiteral("url"), url)
                                           .add(QStringLiteral("time"), QStringLiteral("26-12-16 10:00:00"))
                                           .add(QStringLiteral("cid"), QStringLiteral("21"))
                                           .toString());
        QVERIFY2(saved.toInt() > 0, qPrintable(saved));
        QCOMPARE(pictureOf(QStringLiteral("2026-12-16")), url);
    }

    // the first run's port stays taken, so the next run is on another one
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, firstPort));
    ServiceProcess second;
    restart(second, kept);
    QVERIFY(second.port() != firstPort);
    pointLogistics();
    const QString url = pictureOf(QStringLiteral("2026-12-16"));
    QCOMPARE(url, second.root() + key);
    int status = 0;
    QVERIFY(fetch(url, &status) == picture);
    QCOMPARE(status, 200);
}

VOMIX_TEST_MAIN(TestSamplePersistence)
#include "tst_samplepersistence.moc"
