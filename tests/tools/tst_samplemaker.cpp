#include "testmain.h"

#include "accountstatus.h"
#include "cformatfield.h"
#include "cformatoption.h"
#include "cardphotoviewutil.h"
#include "clientordergroup.h"
#include "corderformat.h"
#include "dataupdate.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "filehelpers.h"
#include "loadstep.h"
#include "localschema.h"
#include "login.h"
#include "money.h"
#include "objectstoreclient.h"
#include "objectstoresettings.h"
#include "othersettingdlgutil.h"
#include "ordersalemaintableview.h"
#include "orderformatloader.h"
#include "orderhttprequestutil.h"
#include "mainwindow.h"
#include "passwordhash.h"
#include "httpfile.h"
#include "photomanager.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "randombytes.h"
#include "samplepainter.h"
#include "replyenvelope.h"
#include "samplelibrary.h"
#include "samplereplies.h"
#include "samplerecords.h"
#include "sampleservice.h"
#include "outlinetext.h"
#include "scanorderview.h"
#include "scanorderviewutil.h"
#include "scanorderwidget.h"
#include "script.h"
#include "serviceprocess.h"
#include "startup.h"
#include "threadrunner.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxcloudfilecatelogmodel.h"
#include "vxcloudfileitem.h"
#include "vxcloudfilemodel.h"
#include "vxcloudpermissiondlg.h"
#include "vxusergroupmodel.h"
#include "vxusermodel.h"
#include "vxpostitem.h"
#include "vxpostmodel.h"
#include "warnanswerer.h"

#include <algorithm>
#include <QCheckBox>
#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ServiceProcess;

using VomixTest::fetch;
using VomixTest::waitForText;

namespace {

const QString kEdition = QStringLiteral("vomix_setup1.0.0");


QVariant parsed(const QString &text, bool *ok = nullptr)
{
    bool parsedOk = false;
    const QVariant value = parse(text, parsedOk);
    if (ok)
        *ok = parsedOk;
    return value;
}

// A picture address made whole the way the program does it.
QString wholeUrl(const QString &url)
{
    return VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath() + QLatin1Char('/') + url;
}

// The order formats and formula tables of the second load in the data
// database `name`, each row written as the full load writes it.
void writeScanFormulas(const QString &name)
{
    VDataBase::getInstance()->setName(name);
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    const QVariantMap second = SampleLibrary::build().value(QStringLiteral("second")).toMap();
    for (const LoadStep &step : LoadStep::all()) {
        if (!QStringList({ "order_format", "script_var", "script_var_item", "script_area", "script_money" })
                     .contains(step.listKey))
            continue;
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("DELETE FROM ") + step.table));
        QVERIFY2(step.prepare(query), qPrintable(step.table));
        for (const QVariant &item : second.value(step.listKey).toList()) {
            // the composer's formats share the list and belong to no script
            const bool composerRow = step.table == QLatin1String("order_format")
                    && item.toMap().value(QStringLiteral("script_id")).toString().isEmpty();
            QCOMPARE(step.write(query, item.toMap()), composerRow ? LoadStep::Rejected : LoadStep::Stored);
        }
    }
}

int rowCount(const QString &table)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

// The sample maker service program against the program's own readers.
class TestSampleMaker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInReply_data();
    void signInReply();
    void fullLoadFillsTheDatabase();
    void libraryPicturesAreServed();
    void snapshotCaptionLiesOnThePicture();
    void dealerRights();
    void sessionRequests_data();
    void sessionRequests();
    void readMarksAndInboxKeepTheirState();
    void unknownCommandIsLoggedByName();
    void productDetailsComeByTheFormBody();
    void fixedPortIsRelayed();
    void consumerOrderPages_data();
    void consumerOrderPages();
    void editorsKeepWhatTheySave();
    void placedOrderJoinsTheFactoryList();
    void sampleGroupsShowTheirNumbersAndSizes_data();
    void sampleGroupsShowTheirNumbersAndSizes();
    void orderFormatsServeTheEditorAndTheCards();
    void woodOrdersPriceFromTheSampleScript();
    void scannedOrdersOfTheChosenDays_data();
    void scannedOrdersOfTheChosenDays();
    void scannedOrdersPriceFromTheSampleScript_data();
    void scannedOrdersPriceFromTheSampleScript();
    void scannedOrderListShowsTheSample();
    void olderOrderGroupsAndTheirLines();
    void clientOrderGroupDocuments();
    void factoryOrderGroupDetail();
    void factoryOrderManagerScreens();
    void readMarkIsKept_data();
    void readMarkIsKept();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void signInShowsTheMainWindow_data();
    void signInShowsTheMainWindow();
    void cloudDriveAndForumRoutes();
    void newPostIsStoredWithItsAuthor();
    void albumGivenToDealersIsKept();
    void userAndPermissionRoutes();
    void companySectionsOfTheBrands();
    void introductionPagesOfTheEditor_data();
    void introductionPagesOfTheEditor();
    void publishedIntroductionIsKept();
    void uploadsAreServedBack_data();
    void uploadsAreServedBack();
    void uploadsWithAnotherKeyPairAreRefused();
    void unknownRoutePathsAreLogged_data();
    void unknownRoutePathsAreLogged();
    void madeRecordsShowUntilDeleted_data();
    void madeRecordsShowUntilDeleted();
    void cloudFolderNeverMovesBelowItself();
    void aLengthThatIsNoLengthIsRefused_data();
    void aLengthThatIsNoLengthIsRefused();
    void roomAreasSavedComeBack();
    void dealerCoefficientAndGradeAreKept();
    void localOrdersArePlacedAndDetailed();
    void keptLocalOrdersWithoutAnAccountAreGivenOne();
    void factoryGroupsAreListedNewestPlacedFirst_data();
    void factoryGroupsAreListedNewestPlacedFirst();
    void settingsSavedComeBack_data();
    void settingsSavedComeBack();
    void productBackgroundsAreKept();
    void ownAccountComesBackAtTheNextSignIn();
    void quoteOfOneLineLeavesItsGroupUnquoted();
    void changesAreReadBack_data();
    void changesAreReadBack();
    void noChangeIsAnsweredByAFixedText();
    void productMadeOnTheProductPageIsKept();
    void dealerPricesAreTheDealers();
    void addedDealerSignsIn();
    void activityListsHoldTheFactorysDealers();
    void brandChangesStayTheAccounts();
    void factoryAlbumsReachItsDealers();
    void colourPictureOfAProductIsKept();
    void doorTilingOfARoomAreaIsKept();

private:
    // Signs in through the sign-in endpoint; returns the reply's "data".
    QVariantMap signIn(const QString &user, const QString &password, QString *msg = nullptr);
    // Stores the session and registers the endpoints as sign-in does.
    void takeSession(const QVariantMap &data);
    // What the order centre's request object got back for the request that
    // `send` makes.
    QString orderReply(const std::function<void(OrderHttpRequestUtil &)> &send);
    QVariantList consumerOrders(const QString &state = QString());
    // Signs the factory in; the scanned orders' endpoint as sign-in sets it.
    VNetwork *scanOrderEndpoint();
    // Sends `what` to `endpoint`: "cmd" a command, "form" a command with the
    // "data=" form body `body`, "route" a route, "json" a route with the JSON
    // body, "signin" the factory's sign-in (its data as JSON). The answer's text.
    QString send(const QString &endpoint, const QString &how, const QString &what, const QByteArray &body = QByteArray());

    QString m_folder;
    ServiceProcess m_service;
};

void TestSampleMaker::initTestCase()
{
    m_folder = VomixTest::TestEnvironment::root() + QStringLiteral("/library");
    QString error;
    QVERIFY2(SampleLibrary::write(m_folder, &error), qPrintable(error));
    QVERIFY(m_service.start({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_folder,
                              QStringLiteral("--quiet") }));
    VNetwork::getInstance(QStringLiteral("VX_Common_login"))->setServerUrl(m_service.root() + QStringLiteral("VX_Common/login/"));
}

void TestSampleMaker::cleanupTestCase()
{
    m_service.stop();
}

QVariantMap TestSampleMaker::signIn(const QString &user, const QString &password, QString *msg)
{
    // the command the sign-in logic sends
    const QString command = QStringLiteral("login/%1/%2/%3/%4").arg(user, password).arg(0).arg(kEdition);
    const QString text = waitForText(VNetwork::getInstance(QStringLiteral("VX_Common_login"))->getData(command, false, true));
    const ReplyEnvelope reply = parseReply(text.toUtf8());
    if (msg)
        *msg = reply.msg;
    return reply.data.toMap();
}

void TestSampleMaker::takeSession(const QVariantMap &data)
{
    VSetting settings;
    settings.setValue(QStringLiteral("session_id"), data.value(QStringLiteral("PHPSESSID")).toString());
    settings.setValue(QStringLiteral("programe_version"), data.value(QStringLiteral("programe_version")).toString());
    settings.setValue(QStringLiteral("telephone"), data.value(QStringLiteral("telephone")).toString());
    settings.setValue(QStringLiteral("user_type"), data.value(QStringLiteral("type")).toString());
    settings.setValue(QStringLiteral("uid"), data.value(QStringLiteral("uid")).toString());
    settings.setValue(QStringLiteral("id"), data.value(QStringLiteral("id")).toString());
    settings.setValue(QStringLiteral("libs"), data.value(QStringLiteral("libs")).toString());
    const QString host = data.value(QStringLiteral("host")).toString();
    const QString base = host + data.value(QStringLiteral("programe_version")).toString()
            + QStringLiteral("/?r=appVomix2/index");
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(base);
    VNetwork::getInstance(QStringLiteral("comment"))->setServerUrl(QString(base).replace("appVomix2", "appVomix2Comment"));
    VNetwork::getInstance(QStringLiteral("weixin"))->setServerUrl(QString(base).replace("appVomix2", "appWeixinSet"));
    VNetwork::getInstance(QStringLiteral("tv"))->setServerUrl(QString(base).replace("appVomix2", "appVomix2TV"));
    VNetwork::getInstance(QStringLiteral("activity"))->setServerUrl(QString(base).replace("appVomix2", "appVomixActivity"));
    VNetwork::getInstance(QStringLiteral("price"))->setServerUrl(QString(base).replace("appVomix2", "appVomix2Price"));
    VNetwork::getInstance(QStringLiteral("user"))->setServerUrl(host + QStringLiteral("DO_DO_Dazi/1.0.1/user/"));
    VNetwork::getInstance(QStringLiteral("consumerorder"))
            ->setServerUrl(QString(base).replace("appVomix2", "AppVomix2ConsumerOrder"));
    VNetwork::getInstance(QStringLiteral("newOrder"))->setServerUrl(host + QStringLiteral("DO_DO_Dazi/1.0.1/order/"));
    VNetwork::getInstance(QStringLiteral("uploadNareth"))->setServerUrl(host + QStringLiteral("nareth/?r=Nareth/index"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(QString(base).replace("appVomix2", "appVomixOrder"));
    VNetwork::getInstance(QStringLiteral("case"))->setServerUrl(QString(base).replace("appVomix2", "appVomix2Case"));
    VNetwork::getInstance(QStringLiteral("store"))->setServerUrl(QString(base).replace("appVomix2", "AppVomix2Store"));
    VNetwork::getInstance(QStringLiteral("product"))
            ->setServerUrl(QString(base).replace("appVomix2", "AppVomix2Product"));
    VNetwork::getInstance(QStringLiteral("music"))->setServerUrl(QString(base).replace("appVomix2", "AppVomix2Cloud"));
    VNetwork::getInstance(QStringLiteral("card"))->setServerUrl(QString(base).replace("appVomix2", "appVomix2Card"));
    // start-up endpoints on the sample's API host
    const QString api = m_service.root() + QStringLiteral("vomix/");
    VNetwork::getInstance(QStringLiteral("app-dolmu"))->setServerUrl(api + QStringLiteral("?r=appVomix2/index"));
    VNetwork::getInstance(QStringLiteral("friend-dolmu"))->setServerUrl(api + QStringLiteral("?r=appVomix2Friend/index"));
    VNetwork::getInstance(QStringLiteral("main-dolmu"))->setServerUrl(api + QStringLiteral("index.php"));
}

void TestSampleMaker::signInReply_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("type");

    QTest::newRow("factory") << SampleLibrary::FactoryUser << SampleLibrary::FactoryPassword << "1" << "0";
    QTest::newRow("dealer") << SampleLibrary::DealerUser << SampleLibrary::DealerPassword << "21" << "1";
    QTest::newRow("wrong password") << SampleLibrary::FactoryUser << SampleLibrary::DealerPassword << "" << "";
    QTest::newRow("unknown user") << "13700000000" << SampleLibrary::FactoryPassword << "" << "";
    QTest::newRow("empty password") << SampleLibrary::DealerUser << "" << "" << "";
}

void TestSampleMaker::signInReply()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, id);
    QFETCH(QString, type);

    QString msg;
    const QVariantMap data = signIn(user, password, &msg);
    // the reader takes "msg" as the verdict and an empty id as a refusal
    QCOMPARE(msg, QStringLiteral("yes"));
    QCOMPARE(data.value(QStringLiteral("id")).toString(), id);
    if (id.isEmpty())
        return;

    QCOMPARE(data.value(QStringLiteral("type")).toString(), type);
    QVERIFY(!data.value(QStringLiteral("PHPSESSID")).toString().isEmpty());
    QCOMPARE(data.value(QStringLiteral("telephone")).toString(), user);
    // the module endpoints are built from "host" and lead back to the service
    QCOMPARE(data.value(QStringLiteral("host")).toString(), m_service.root());
    QVERIFY(!data.value(QStringLiteral("server_url")).toString().isEmpty());
    QVERIFY(!data.value(QStringLiteral("programe_version")).toString().isEmpty());
    // never a first sign-in, which would stop at the password change
    QVERIFY(data.value(QStringLiteral("login_times")).toInt() > 0);
    QCOMPARE(data.value(QStringLiteral("moduleforbid")).userType(), int(QMetaType::QVariantList));
    if (type == QLatin1String("1")) {
        QVERIFY(data.value(QStringLiteral("is_start")).toString() != QLatin1String("0"));
        QVERIFY(!data.value(QStringLiteral("factory_id")).toString().isEmpty());
    }

    // each sign-in is a session of its own
    const QVariantMap again = signIn(user, password);
    QVERIFY(again.value(QStringLiteral("PHPSESSID")) != data.value(QStringLiteral("PHPSESSID")));
}

void TestSampleMaker::fullLoadFillsTheDatabase()
{
    const QVariantMap account = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY(!account.isEmpty());
    takeSession(account);
    VSetting settings;
    settings.setValue(QStringLiteral("nickname"), account.value(QStringLiteral("name")));
    settings.setValue(QStringLiteral("factory_uid"), account.value(QStringLiteral("uid")));

    // the two load commands and their merge, as the main logic does them
    VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut"));
    bool ok = false;
    QVariantMap data = parsed(net->runCmd(QStringLiteral("&cmd=load_all_sql_first&lib=")
                                          + account.value(QStringLiteral("libs")).toString()), &ok).toMap();
    QVERIFY(ok);
    const QVariantMap second = parsed(net->runCmd(QStringLiteral("&cmd=load_all_sql_second")), &ok).toMap();
    QVERIFY(ok);
    for (auto it = second.cbegin(); it != second.cend(); ++it)
        data.insert(it.key(), it.value().toList());
    QVERIFY(DataUpdate::isComplete(data));
    QCOMPARE(data.value(QStringLiteral("phone")).toMap().value(QStringLiteral("phone")).toString(),
             QString::fromLatin1(SampleLibrary::FactoryUser));

    VDataBase::getInstance()->setName(QLatin1String(SampleLibrary::FactoryUser));
    bool failed = false;
    bool done = false;
    VomixTest::runOnThread([&] {
        DataUpdate update;
        QObject::connect(&update, &DataUpdate::sLoadFailed, [&] { failed = true; });
        QObject::connect(&update, &DataUpdate::sDataBaseDone, [&] { done = true; });
        update.setData(data);
        // as the sign-in hands it over
        update.setAccountPasswordHash(PasswordHash::make(QLatin1String(SampleLibrary::FactoryPassword)));
        update.doUpdate();
    });
    QVERIFY(done);
    QVERIFY(!failed);

    // every row of the sample passed the writer's checks
    const QVariantMap sample = SampleLibrary::build().value(QStringLiteral("first")).toMap();
    const struct { const char *table; const char *list; } tables[] = {
        { "library", "library" }, { "product", "product" }, { "product_catelog", "product_catelog" },
        { "product_detail", "product_detail" }, { "product_area", "product_area" }, { "room", "room" },
        { "room_area", "room_area" }, { "room_catelog", "room_catelog" }, { "color", "color" },
        { "color_catelog", "color_catelog" }, { "color_setting", "color_setting" }, { "bom", "bom" },
        { "bom_catelog", "bom_catelog" }, { "album", "album" }, { "album_cover", "album_cover" },
        { "cases", "new_case" }, { "case_photo", "case_photo" }, { "login_photo", "loginPhoto" },
        { "company_information", "company_information" }, { "client_info", "client_info" },
        { "accesso", "accesso" }, { "accesso_catelog", "accesso_catelog" },
    };
    for (const auto &entry : tables) {
        const int expected = sample.value(QLatin1String(entry.list)).toList().size();
        QVERIFY2(expected > 0, entry.list);
        QCOMPARE(rowCount(QLatin1String(entry.table)), expected);
    }
    QVERIFY(rowCount(QStringLiteral("product")) >= 24);

    // the order formats of the second load, and what ties them together:
    // the composer's columns, the measured sizes' formats, the titles of
    // the further formats and the formats of the options
    const QVariantMap formats = SampleLibrary::build().value(QStringLiteral("second")).toMap();
    const struct { const char *table; const char *list; } formatTables[] = {
        { "new_format", "order_format" }, { "new_format_title", "order_title" },
        { "new_order_format_detail", "new_order_format_detail" }, { "measure_format", "measue_format" },
    };
    for (const auto &entry : formatTables) {
        int expected = 0;
        for (const QVariant &row : formats.value(QLatin1String(entry.list)).toList()) {
            // the list also carries the scanned orders' form fields, which
            // only order_format takes: a format of the composer has a name
            expected += qstrcmp(entry.table, "new_format") != 0 || row.toMap().contains(QStringLiteral("name"));
        }
        QVERIFY2(expected > 0, entry.list);
        QCOMPARE(rowCount(QLatin1String(entry.table)), expected);
    }
    QVERIFY(rowCount(QStringLiteral("new_format WHERE is_default = 1")) >= 3);
    QVERIFY(rowCount(QStringLiteral("new_format WHERE is_default = 0")) >= 2);
    QCOMPARE(rowCount(QStringLiteral("measure_format AS MF INNER JOIN new_format AS NF ON MF.related_fid = NF.id "
                                     "WHERE NF.is_default = 1")),
             rowCount(QStringLiteral("measure_format")));
    QCOMPARE(rowCount(QStringLiteral("new_format AS NF INNER JOIN new_format_title AS T ON NF.tid = T.id "
                                     "WHERE NF.is_default = 0")),
             rowCount(QStringLiteral("new_format WHERE is_default = 0")));
    QCOMPARE(rowCount(QStringLiteral("new_order_format_detail AS D INNER JOIN new_format AS NF ON D.fid = NF.id")),
             rowCount(QStringLiteral("new_order_format_detail")));
    // a preselected option is one of its format's own
    QCOMPARE(rowCount(QStringLiteral("new_format AS NF INNER JOIN new_order_format_detail AS D "
                                     "ON D.id = NF.detail_id AND D.fid = NF.id")),
             rowCount(QStringLiteral("new_format WHERE detail_id != 0")));
    QVERIFY(rowCount(QStringLiteral("new_format WHERE detail_id != 0")) > 0);

    // the account is remembered for offline sign-in
    QSqlQuery user(VDataBase::getInstance()->getUserDataBase());
    QVERIFY(user.exec(QStringLiteral("SELECT db_name FROM user")));
    QVERIFY(user.next());
    QCOMPARE(user.value(0).toString(), QString::fromLatin1(SampleLibrary::FactoryUser));
}

void TestSampleMaker::libraryPicturesAreServed()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QVariantMap sample = SampleLibrary::build().value(QStringLiteral("first")).toMap();

    // every picture address of the library plan, as the program makes it whole
    int pictures = 0;
    for (const char *list : { "product", "product_detail", "room", "bom", "color_setting", "color", "album",
                              "album_cover", "case_photo", "new_case", "company_photo" }) {
        for (const QVariant &item : sample.value(QLatin1String(list)).toList()) {
            for (const char *key : { "thumb_url", "file_url" }) {
                const QString url = item.toMap().value(QLatin1String(key)).toString();
                if (url.isEmpty())
                    continue;
                // the program's own download into its picture cache
                const QString cached = PhotoManager::cachePathForUrl(url);
                PhotoManager::ensurePictureDownloaded(url, cached);
                QVERIFY2(!QImage(cached).isNull(), qPrintable(QString::fromLatin1(list) + ": " + url));
                ++pictures;
            }
        }
    }
    QVERIFY(pictures > 100);

    const QString product = sample.value(QStringLiteral("product")).toList().first().toMap()
            .value(QStringLiteral("file_url")).toString();
    const QImage whole = QImage::fromData(fetch(wholeUrl(product)));
    QCOMPARE(whole.size(), QSize(600, 800));
    // a sized address names the same picture
    const QImage sized = QImage::fromData(fetch(wholeUrl(PhotoManager::sizedPictureUrl(product, QString()))));
    QCOMPARE(sized.size(), whole.size());
    // a thumbnail address gets a copy within its bounds
    const QImage thumbnail = QImage::fromData(fetch(thumbnailUrl(wholeUrl(product))));
    QCOMPARE(thumbnail.size(), QSize(150, 200));
    // the size query answers the stored size
    const QVariantMap info = parsed(QString::fromUtf8(fetch(wholeUrl(product + QStringLiteral("@info"))))).toMap();
    QCOMPARE(info.value(QStringLiteral("size")).toLongLong(),
             QFileInfo(m_folder + QStringLiteral("/pictures/") + product).size());

    // nothing outside the picture folder, nothing missing
    int status = 0;
    fetch(m_service.root() + QStringLiteral("vomix/sample/../sample.json"), &status);
    QCOMPARE(status, 404);
    fetch(m_service.root() + QStringLiteral("vomix/sample/%2E%2E/sample.json"), &status);
    QCOMPARE(status, 404);
    fetch(wholeUrl(QStringLiteral("sample/product/999.jpg")), &status);
    QCOMPARE(status, 404);
}

void TestSampleMaker::dealerRights()
{
    const QVariantMap account = signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword);
    QCOMPARE(account.value(QStringLiteral("type")).toString(), QStringLiteral("1"));
    takeSession(account);

    // what sign-in puts into the account status of a dealer, then the ask
    AccountStatus *status = AccountStatus::instance();
    status->m_clientId = account.value(QStringLiteral("id")).toString();
    status->m_userType = 1;
    status->setPermissions(QStringList());
    QVERIFY(!status->pricePermission());
    status->initModuleAndPermission();

    QCOMPARE(status->userGroup().m_name, QStringLiteral("店长"));
    QCOMPARE(status->clientId(), account.value(QStringLiteral("id")).toString());
    QVERIFY(status->pricePermission());
    QVERIFY(status->productEditPermission());
    QVERIFY(status->hasPermission1());
    QCOMPARE(VSetting().value(QStringLiteral("tobrin_order_enable")).toBool(), true);

    // the dealer's library version and load name the dealer's own database
    const QString version = VNetwork::getInstance(QStringLiteral("defalut"))->runCmd(QStringLiteral("&cmd=get_library_version"));
    QVERIFY(!version.isEmpty());
    const QVariantMap data = parsed(VNetwork::getInstance(QStringLiteral("defalut"))
                                            ->runCmd(QStringLiteral("&cmd=load_all_sql_first&lib=木门,衣柜"))).toMap();
    QCOMPARE(data.value(QStringLiteral("phone")).toMap().value(QStringLiteral("phone")).toString(),
             QString::fromLatin1(SampleLibrary::DealerUser));
}

void TestSampleMaker::sessionRequests_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expect"); // "yes", "time", "version", "list:N" (at least N), "data:N", "text"

    // a use of a module is counted; one of no module or account is not
    QTest::newRow("module statistics") << "app-dolmu"
                                       << "&cmd=moduleStatistics&uid=1001&os=pc&is_phone=0&name=product" << "yes";
    QTest::newRow("module statistics of no module") << "app-dolmu" << "&cmd=moduleStatistics&uid=1001&os=pc&is_phone=0&name="
                                                    << "number:no";
    QTest::newRow("server time") << "defalut" << "&cmd=get_server_time" << "time";
    // a dealer's pictures come from the private address the map gives
    QTest::newRow("file server map") << "defalut" << "&cmd=get_server_ip_map" << "list:1";
    QTest::newRow("program version") << "defalut" << "&cmd=get_version" << "version";
    QTest::newRow("version features") << "app-dolmu" << "&cmd=get_all_version&type=0&uid=1001" << "version";
    QTest::newRow("unread messages") << "comment" << "&cmd=load_comments&toUid=1001" << "list:2";
    QTest::newRow("recent logins") << "friend-dolmu" << "&cmd=load_recent_clients&fid=1" << "list:1";
    QTest::newRow("activity dealers") << "friend-dolmu" << "&cmd=load_all_recent_clients&fid=1&key=" << "list:2";
    QTest::newRow("sign-in records") << "activity" << "&cmd=load_login_record&uid=2001" << "list:2";
    QTest::newRow("read records") << "activity" << "&cmd=load_read_data&uid=2001" << "list:3";
    QTest::newRow("dealer feedback") << "app-dolmu" << "&cmd=client_load_feedback&cid=21" << "list:2";
    QTest::newRow("feedback answer") << "app-dolmu" << "&cmd=add_feed_back_reply&id=2&reply=ok" << "yes";
    QTest::newRow("not logged in") << "app-dolmu" << "&cmd=get_all_client_info_by_uid&uid=1001" << "data:1";
    QTest::newRow("not ordered") << "app-dolmu" << "&cmd=get_all_client_info_by_uid2&uid=1001" << "data:1";
    QTest::newRow("phone inbox") << "weixin" << "&cmd=load_photo" << "list:1";
    QTest::newRow("dealers") << "friend-dolmu" << "&cmd=load_all_client&id=1" << "clients";
    QTest::newRow("libraries") << "defalut" << "&cmd=load_library&open=0&names=" << "list:3";
    QTest::newRow("cart customers") << "defalut" << "&cmd=load_customer_quick&cid=21" << "list:1";
    QTest::newRow("cart line colours") << "order" << "&cmd=load_all_colors&pid=101" << "list:3";
    QTest::newRow("order format templates") << "order" << "&cmd=load_order_format_model" << "list:4";
    QTest::newRow("catalogues to share with") << "order" << "&cmd=load_all_product_catelog" << "list:3";
    // the sample's formula scripts are fixed: a part copied onto catalogues is refused
    QTest::newRow("format part shared") << "order" << "&cmd=share_order_format_setting&type=0&script_id=107&cids=11,12"
                                        << "number:no";
    QTest::newRow("cart without lines") << "order" << "&cmd=save_orders&cid=21" << "text";
    QTest::newRow("format variables") << "order" << "&cmd=load_script_var&script_id=107" << "list:1";
    QTest::newRow("rooms of a product") << "defalut" << "&cmd=get_bind_rooms&id=101" << "text";
    QTest::newRow("product share") << "defalut" << "&cmd=save_pro_info&pid=101&percent=80" << "yes";
    QTest::newRow("share of no product") << "defalut" << "&cmd=save_pro_info&pid=9&percent=80" << "text";
    // no list of the sample shows a binding or an import: refused
    QTest::newRow("catalogue binding") << "defalut" << "&cmd=set_room_bind_catelog&cid=61&cids=11" << "number:no";
    QTest::newRow("binding of no catalogue") << "defalut" << "&cmd=set_room_bind_catelog&cid=5&cids=11" << "text";
    QTest::newRow("works import") << "defalut" << "&cmd=import_library&string=1,3" << "number:no";
    QTest::newRow("import of no kind") << "defalut" << "&cmd=import_library&string=7" << "text";
    QTest::newRow("library manager") << "app-dolmu" << "&cmd=load_product_version" << "text";
    QTest::newRow("card photo") << "defalut" << "&cmd=load_card_photo&type=0" << "list:1";
    QTest::newRow("new certificate") << "defalut" << "&cmd=insert_image&type=1&brand=样品家居" << "id";
    QTest::newRow("new video") << "defalut" << "&cmd=insert_image&type=3&brand=样品家居" << "id";
    QTest::newRow("certificate stored") << "defalut" << "&cmd=update_image&id=8801&name=a&url=x" << "yes";
    QTest::newRow("video cover stored") << "defalut" << "&cmd=update_image2&id=8802&name=a&url=x" << "yes";
    QTest::newRow("video stored") << "defalut" << "&cmd=update_vedio&id=8802&name=a&url=x" << "yes";
    // the two made above go again: the sections stay the sample's for the tests after
    QTest::newRow("company picture deleted") << "defalut" << "&cmd=delete_card_photo&id=8801" << "yes";
    QTest::newRow("company video deleted") << "defalut" << "&cmd=delete_card_photo&id=8802" << "yes";
    QTest::newRow("company settings shared") << "defalut"
                                             << "&cmd=share_company_settings&brand_name=样品家居&to_name=B" << "yes";
    QTest::newRow("intro pictures") << "defalut" << "&cmd=tovra_get_company_intro_image&brand=样品家居" << "list:2";
    QTest::newRow("profile saved") << "defalut"
                                   << "&cmd=update_company_profile&company_profile=A%26B&brand=样品家居&color=0,0,0&font=12"
                                   << "yes";
    QTest::newRow("contact saved") << "defalut" << "&cmd=update_company_info&brand=样品家居" << "yes";
    // of a brand the sample does not hold: its own QR code stays for the tests after
    QTest::newRow("QR code deleted") << "defalut" << "&cmd=delete_micro&brand=别家家居" << "yes";
    QTest::newRow("company repaired") << "defalut" << "&cmd=repair_company_setting&brand_name=样品家居" << "number:no";
    QTest::newRow("news deleted") << "tv" << "&cmd=delete_news&id=9101" << "yes";
    QTest::newRow("company news") << "tv" << "&cmd=load_all_news" << "key:news:3";
    QTest::newRow("news added") << "tv" << "&cmd=add_news" << "id";
    QTest::newRow("sales news added") << "tv" << "&cmd=add_qnmr_news" << "id";
    QTest::newRow("news picture") << "tv" << "&cmd=save_news_detail_photo&nid=9101" << "id";
    // without the picture or the ids nothing is added or removed
    QTest::newRow("intro picture added") << "defalut" << "&cmd=tovra_add_company_intro_image" << "number:no";
    QTest::newRow("intro pictures removed") << "defalut" << "&cmd=tovra_remove_company_intro_image" << "number:no";
    QTest::newRow("product backgrounds") << "defalut" << "&cmd=get_card_file_url_with_product_background&type=4"
                                         << "list:0";
    QTest::newRow("product background added") << "defalut"
                                              << "&cmd=add_card_photo&type=4&name=optionBG&url=acme/PRODUCT/x.png"
                                              << "number:41";
    QTest::newRow("product background picked") << "defalut" << "&cmd=update_card_file_name&id=41" << "yes";
    QTest::newRow("product backgrounds cleared") << "defalut" << "&cmd=clear_card_photo" << "yes";
    QTest::newRow("music library") << "music" << "&cmd=load_music" << "list:2";
    QTest::newRow("music registered without pieces") << "music" << "&cmd=add_music" << "number:no";
    QTest::newRow("music deleted") << "music" << "&cmd=delete_music&id=22" << "yes";
    QTest::newRow("music activated") << "music" << "&cmd=activate_music&id=21" << "yes";
    QTest::newRow("deleted music activated") << "music" << "&cmd=activate_music&id=22" << "number:no";
    QTest::newRow("product by id") << "defalut" << "&cmd=load_product_by_id&id=101" << "product";
    QTest::newRow("album covers") << "defalut" << "&cmd=load_album_cover" << "list:2";
    QTest::newRow("album pictures") << "defalut" << "&cmd=load_album&aid=501" << "text";
    QTest::newRow("album pages for the carousel") << "defalut" << "&cmd=load_album&aid='501'" << "key:album:6";
    QTest::newRow("album hot areas") << "defalut" << "&cmd=load_album_area&id=601" << "list:1";
    QTest::newRow("album dealers") << "defalut" << "&cmd=album_client" << "list:1";
    QTest::newRow("new album") << "defalut" << "&cmd=add_album_cover&name=a&uname=b&uid=1001" << "text";
    QTest::newRow("new album to the dealers") << "defalut" << "&cmd=add_album_cover_to_client&name=a&uid=1001"
                                              << "yes";
    QTest::newRow("album marks") << "defalut" << "&cmd=set_album_cover_mark&ids=501&mark=a" << "yes";
    QTest::newRow("album order") << "defalut" << "&cmd=set_album_cover_priority&ids=502,501" << "yes";
    QTest::newRow("album descriptions") << "defalut" << "&cmd=load_album_desp&id=601" << "list:1";
    QTest::newRow("album tag types") << "defalut" << "&cmd=getalbum_tag_type" << "list:2";
    QTest::newRow("album tags") << "defalut" << "&cmd=getalbum_tag" << "list:4";
    QTest::newRow("new album picture") << "defalut" << "&cmd=add_album&aid=501&priority=7" << "id";
    QTest::newRow("new album chapter") << "defalut" << "&cmd=add_album_catelog&aid=501&name=a&start=1&end=2" << "id";
    QTest::newRow("album picture moved") << "defalut" << "&cmd=move_album_picture&id=606&aid=501" << "yes";
    QTest::newRow("goods on sale") << "store" << "&cmd=load_goods_by_type&cid=1&state=1&lid=1" << "list:2";
    QTest::newRow("goods not on sale") << "store" << "&cmd=load_goods_by_type&cid=1&state=0&lid=1" << "list:1";
    QTest::newRow("goods state") << "store" << "&cmd=update_goods_state&ids=901&state=0" << "flag";
    QTest::newRow("goods deleted") << "store" << "&cmd=delete_goods&ids=901" << "flag";
    QTest::newRow("goods added") << "store" << "&cmd=add_goods" << "newid";
    QTest::newRow("goods changed") << "store" << "&cmd=update_goods_info" << "flag";
    QTest::newRow("goods picture") << "store" << "&cmd=upload_goods&id=961&url=acme/goods/a.jpg" << "yes";
    // no goods named: nothing published
    QTest::newRow("goods published") << "store" << "&cmd=upload_goods_info" << R"(number:{"flag":"no"})";
    QTest::newRow("store goods off") << "store" << "&cmd=modify_all_goods&state=0&clientId=21" << "flag";
    QTest::newRow("store goods on") << "store" << "&cmd=add_goods_to_store&lids=1&storeId=951&clientId=21" << "flag";
    // the store's own settings are no list of the sample
    QTest::newRow("member store") << "store" << "&cmd=add_member" << "number:no";
    QTest::newRow("member picture") << "store" << "&cmd=add_member_photo&id=951&url=acme/store/a.jpg" << "number:no";
    QTest::newRow("dealer store state") << "friend-dolmu" << "&cmd=change_client_store" << "number:no";
    // an accessory's change without the accessory or its values changes nothing
    QTest::newRow("accessory saved without a name") << "product" << "&cmd=save_accesso" << "number:no";
    QTest::newRow("accessory renamed") << "product" << "&cmd=rename_accesso" << "number:no";
    QTest::newRow("accessory deleted") << "product" << "&cmd=del_accesso" << "number:no";
    QTest::newRow("accessory moved") << "product" << "&cmd=change_accesso_catelog" << "number:no";
    QTest::newRow("accessory picture") << "product" << "&cmd=change_accesso_pic&id=811&url=acme/accesso/a.jpg"
                                       << "yes";
    QTest::newRow("virtual showroom") << "friend-dolmu" << "&cmd=get_client_virtual_display&id=1" << "text";
    QTest::newRow("reachable") << "main-dolmu" << "?r=user/HaveNetwork" << "yes";
    QTest::newRow("grid-bar style") << "app-dolmu" << "&cmd=selectGridStylesDetail&data=%5B%2271%22%5D" << "list:1";
    QTest::newRow("grid-bar style rows") << "app-dolmu"
                                         << "&cmd=select_grid_style_detail_by_grid_style_ids&data=%5B%2271%22%5D"
                                         << "key:grid_style:5";
    QTest::newRow("grid-bar part") << "app-dolmu" << "&cmd=select_grid_bom_info&bids=304" << "list:1";
    QTest::newRow("grid-bar style pictures") << "app-dolmu" << "&cmd=updateStyleUrl" << "number:no";
    QTest::newRow("grid-bar style saved") << "app-dolmu" << "&cmd=save_grid_style&style=%7Bx%7D&name=B&price=0&catelog=1"
                                          << "yes";
    QTest::newRow("grid-bar style bound") << "app-dolmu" << "&cmd=getGridBindBomUrl" << "number:no";
    QTest::newRow("grid-bar product picture") << "app-dolmu" << "&cmd=updateUserGridUrl" << "number:no";
    QTest::newRow("grid-bar product parts") << "product" << "&cmd=addProductGridBom" << "text";
    QTest::newRow("grid-bar part catalogue rows") << "product" << "&cmd=getBomCatelogInfo&ids=51" << "list:1";
    QTest::newRow("grid-bar part rows") << "product" << "&cmd=getBomInfo&ids=307" << "list:1";
    QTest::newRow("grid-bar product areas") << "product" << "&cmd=getProductArea&ids=11010" << "list:1";
    QTest::newRow("grid-bar style catalogues") << "app-dolmu" << "&cmd=select_style_catelogs&user=1" << "list:2";
    QTest::newRow("grid-bar styles of catalogue 1") << "app-dolmu" << "&cmd=selectGridStyleFromCatelog&catelog=1&user=1"
                                                    << "list:1";
    QTest::newRow("grid-bar style record") << "app-dolmu" << "&cmd=select_grid_style_detail&styleId=71" << "list:5";
    QTest::newRow("grid-bar part catalogues") << "app-dolmu" << "&cmd=select_bom_catelogs&user=1" << "list:1";
    QTest::newRow("grid-bar parts") << "app-dolmu" << "&cmd=selectGridBoms&catelog=1" << "list:2";
    QTest::newRow("grid-bar catalogue account") << "app-dolmu" << "&cmd=get_catelog_user&catelog=2"
                                                << QStringLiteral("number:") + SampleLibrary::FactoryUser;
    QTest::newRow("grid-bar catalogue added") << "app-dolmu" << "&cmd=add_grid_catelog_name&type=style&user=1&name=A"
                                              << "id";
    QTest::newRow("grid-bar part added") << "app-dolmu"
                                         << "&cmd=add_grid_bom&name=a&file_url=x.png&thumb_url=y.png&catelog=1" << "id";
    QTest::newRow("grid-bar part copied") << "app-dolmu" << "&cmd=copy_grid_bom&src=301&catelog=2" << "newid";
    QTest::newRow("grid-bar catalogue renamed") << "app-dolmu" << "&cmd=modify_grid_catelog_name&user=1&catelog=2&newName=B"
                                                << "yes";
    QTest::newRow("grid-bar catalogue deleted") << "app-dolmu" << "&cmd=delete_grid_catelog_name&user=1&catelog=2"
                                                << "yes";
    QTest::newRow("grid-bar catalogue moved") << "app-dolmu" << "&cmd=set_catelog_user&catelog=2&oldPhone=a&phone=b"
                                              << "number:no";
    QTest::newRow("grid-bar style renamed") << "app-dolmu" << "&cmd=rename_grid_style&style=71&name=B" << "yes";
    QTest::newRow("grid-bar style priced") << "app-dolmu" << "&cmd=reset_grid_price&style=71&price=9" << "yes";
    QTest::newRow("grid-bar style copied") << "app-dolmu" << "&cmd=copy_grid_style&src=71&new=%7Bx%7D&name=B&catelog=2"
                                           << "yes";
    QTest::newRow("grid-bar style deleted") << "app-dolmu" << "&cmd=delete_grid_style&style=71&user=1" << "yes";
    QTest::newRow("grid-bar part renamed") << "app-dolmu" << "&cmd=rename_grid_bom&bom=307&name=B" << "yes";
    QTest::newRow("grid-bar part deleted") << "app-dolmu" << "&cmd=delete_grid_bom&bom=307&user=1" << "yes";
    QTest::newRow("grid-bar style on the portal") << "uploadNareth" << "&cmd=addProductAlum" << "number:no";
    QTest::newRow("going offline") << "main-dolmu" << "?r=user/is_offline&uid=1001" << "yes";
    QTest::newRow("login record") << "defalut" << "&cmd=remember_login_record&type=0&uid=1001" << "yes";
    // of no account: nothing to change
    QTest::newRow("a write") << "defalut" << "&cmd=update_setting&name=a&phone=b" << "number:no";
    QTest::newRow("factory qq") << "defalut" << "&cmd=get_factory_q_q" << "text";
    QTest::newRow("brand pictures") << "defalut" << "&cmd=load_login_photo" << "list:0";
    QTest::newRow("factory qq saved") << "defalut" << "&cmd=set_factory_q_q&qq=10002" << "yes";
    QTest::newRow("qq to the dealers") << "friend-dolmu" << "&cmd=set_factory_qq_to_all_client&ids=21&qq=1" << "yes";
    QTest::newRow("qq to a dealer not there") << "friend-dolmu" << "&cmd=set_factory_qq_to_all_client&ids=21,29&qq=1"
                                              << "number:no";
    QTest::newRow("category add") << "defalut" << "&cmd=add_room_catelog&name=%E5%AE%A2%E5%8E%85&id=-1&lid=1&f_id=61"
                                  << "category";
    QTest::newRow("category swap") << "defalut" << "&cmd=swap_color_catelog&dstId=1&srcId=2&dstSort=3&srcSort=1"
                                   << "yes";
    QTest::newRow("product areas") << "defalut" << "&cmd=load_pro_area&pid=101" << "key:product_area:3";
    QTest::newRow("area materials") << "defalut" << "&cmd=load_bom_with_bids&bids=301,304" << "list:2";
    QTest::newRow("picker materials") << "defalut" << "&cmd=load_boms&cid=51" << "list:3";
    QTest::newRow("picker search") << "defalut" << "&cmd=load_boms&key=%E7%8E%BB%E7%92%83" << "list:2";
    QTest::newRow("product colours") << "defalut" << "&cmd=load_color_setting&pid=101" << "list:3";
    QTest::newRow("product descriptions") << "defalut" << "&cmd=load_product_desp&id=101" << "list:1";
    QTest::newRow("rooms of a catalogue") << "defalut" << "&cmd=load_rooms&cid=61" << "list:2";
    QTest::newRow("rooms by id") << "defalut" << "&cmd=load_room_with_rids&rids=401,402" << "list:2";
    QTest::newRow("room areas") << "defalut" << "&cmd=load_area&id=401" << "key:vx_room_area:1";
    QTest::newRow("cases of a product") << "defalut" << "&cmd=load_cases_by_pid&pid=101" << "key:cases:1";
    QTest::newRow("case folder cover") << "case" << "&cmd=customer_case_cover&id=71" << "text";
    QTest::newRow("case folder without cover") << "case" << "&cmd=customer_case_cover&id=5" << "number:no";
    QTest::newRow("case visibility") << "case" << "&cmd=update_case_hide" << "yes";
    QTest::newRow("cases visibility") << "case" << "&cmd=batch_update_case_hide" << "yes";
    QTest::newRow("cases moved") << "case" << "&cmd=move_case" << "yes";
    QTest::newRow("case deleted") << "case" << "&cmd=delete_case" << "yes";
    QTest::newRow("case folders deleted") << "case" << "&cmd=delete_case_catelog_and_case" << "yes";
    QTest::newRow("case folder renamed") << "case" << "&cmd=rename_case_catelog&id=72&name=a" << "yes";
    QTest::newRow("case renamed") << "case" << "&cmd=rename_case_imgname&id=703&name=a" << "yes";
    QTest::newRow("case folder cover set") << "case" << "&cmd=set_case_cover&id=71&fileUrl=a.jpg" << "yes";
    QTest::newRow("case picture stored") << "case" << "&cmd=upload_case&id=0&url=a.jpg" << "yes";
    QTest::newRow("case folder added") << "case" << "&cmd=add_case_catelog&name=a&fId=71&area=b" << "newid";
    QTest::newRow("case saved") << "case" << "&cmd=save_case" << "newid";
    QTest::newRow("case photos") << "case" << "&cmd=load_case_photo&id=701" << "list:1";
    QTest::newRow("case viewed") << "case" << "&cmd=add_case_view_times" << "number:no";
    QTest::newRow("case photo deleted") << "case" << "&cmd=delete_case_photo" << "yes";
    QTest::newRow("case edited") << "case" << "&cmd=edit_case" << "yes";
    QTest::newRow("case photo stored") << "case" << "&cmd=upload_case_photo&cid=701&url=a.jpg" << "yes";
    QTest::newRow("area of the account") << "main-dolmu" << "?r=user/getPhysicsAddr" << "number:浙江杭州";
    QTest::newRow("dealer coefficients") << "price" << "&cmd=client_coefficient" << "list:1";
    QTest::newRow("grade prices") << "price" << "&cmd=load_product_grade_price&pids=101,102" << "list:2";
    QTest::newRow("factory order groups counted") << "consumerorder" << "&cmd=load_order_group_count" << "number:2";
    QTest::newRow("factory order groups") << "consumerorder" << "&cmd=load_new_order_group" << "list:2";
    QTest::newRow("group progress") << "defalut" << "&cmd=get_order&gid=801" << "list:2";
    // one of the three: the older order module's tests after read the others
    QTest::newRow("older order group deleted") << "order" << "&cmd=delete_order_group&idStr=851" << "yes";
    QTest::newRow("local orders") << "newOrder" << "getLocalOrderList/1/1/7" << "local:1";
    // a page far past the last, whose first row would overflow an int
    QTest::newRow("local orders past the last page") << "newOrder" << "getLocalOrderList/1/2147483647/7" << "nopage";
    QTest::newRow("local orders of no page size") << "newOrder" << "getLocalOrderList/1/2147483647/0" << "local:1";
    // the room library reads the imported room's id, not "yes"
    QTest::newRow("room imported") << "defalut" << "&cmd=save_room&cid=61&name=%E5%AE%A2%E5%8E%85%202" << "id";
    QTest::newRow("window colours") << "defalut" << "&cmd=saveWindowColor" << "key:color:3";
    QTest::newRow("window design saved") << "defalut" << "&cmd=saveWindowProduct" << "key:product:1";
    QTest::newRow("carousel rows") << "tv" << "&cmd=getTVShowData&brand='样品家居'" << "list:3";
    QTest::newRow("carousel entries added") << "tv" << "&cmd=addTVShowItems" << "yes";
    QTest::newRow("no album bound to the carousel") << "tv" << "&cmd=bind_to_tv&aids=1&ids=" << "number:no";
    QTest::newRow("album page bound to the carousel") << "tv" << "&cmd=bind_to_tv&aids=&ids=601&brand=样品家居" << "yes";
    QTest::newRow("slideshow list") << "tv" << "&cmd=load_data&brand=样品家居" << "key:tv_photo:3";
    QTest::newRow("slideshow item added") << "tv" << "&cmd=add_photo&type=0&name=a&brand=样品家居" << "id";
    QTest::newRow("slideshow item selected") << "tv" << "&cmd=change_photo_select&id=851&type=0&selected=0"
                                             << "yes";
    QTest::newRow("slideshow picture stored") << "tv" << "&cmd=change_photo&id=8601&url=a.jpg" << "yes";
    QTest::newRow("slideshow video stored") << "tv" << "&cmd=change_vedio&id=8602&url=a.mp4" << "yes";
    QTest::newRow("slideshow item information") << "tv" << "&cmd=get_video_imformation&id=851"
                                                << "number:展厅一,0,样品家居";
    // sent on "card", which this session does not register; the service reads the command alone
    QTest::newRow("slideshow video to the app") << "tv"
                                                << "&cmd=set_tv_show_video_to_mobile&name=a&fileUrl=a.mp4&brand=样品家居"
                                                << "number:no";
    QTest::newRow("slideshow video shared") << "tv" << "&cmd=share_video_to_all_brand&id=851&brands=样品家居"
                                            << "yes";
    // the entries added above go again: the sample's own stay for the tests after
    QTest::newRow("carousel entries deleted") << "tv" << "&cmd=deleteTVShowData&ids=8601" << "yes";
    QTest::newRow("slideshow item deleted") << "tv" << "&cmd=delete_photo&ids=8602" << "yes";
}

void TestSampleMaker::sessionRequests()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, command);
    QFETCH(QString, expect);

    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QString text = VNetwork::getInstance(endpoint)->runCmd(command);

    bool ok = false;
    const QVariant value = parsed(text, &ok);
    if (expect == QLatin1String("yes")) {
        QCOMPARE(text, QStringLiteral("yes"));
    } else if (expect == QLatin1String("time")) {
        const QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(time.isValid(), qPrintable(text));
        QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTime())) < 120);
    } else if (expect == QLatin1String("version")) {
        // the version of the edition file the sample writes: no upgrade is offered
        QVERIFY(QFile::copy(m_folder + QStringLiteral("/config.conf"),
                            Fendal::VPaths::dataDir() + QStringLiteral("/config.conf"))
                || QFile::exists(Fendal::VPaths::dataDir() + QStringLiteral("/config.conf")));
        QVERIFY(EditionConfig::instance()->load());
        QVERIFY(ok);
        QCOMPARE(value.toMap().value(QStringLiteral("version")).toString(), EditionConfig::instance()->version());
    } else if (expect.startsWith(QLatin1String("list:"))) {
        QVERIFY2(ok && value.userType() == QMetaType::QVariantList, qPrintable(text));
        QVERIFY(value.toList().size() >= expect.mid(5).toInt());
    } else if (expect.startsWith(QLatin1String("key:"))) {
        QVERIFY2(ok, qPrintable(text));
        QVERIFY(value.toMap().value(expect.section(QLatin1Char(':'), 1, 1)).toList().size()
                >= expect.section(QLatin1Char(':'), 2, 2).toInt());
    } else if (expect.startsWith(QLatin1String("data:"))) {
        QVERIFY2(ok, qPrintable(text));
        QVERIFY(value.toMap().value(QStringLiteral("data")).toList().size() >= expect.mid(5).toInt());
    } else if (expect.startsWith(QLatin1String("number:"))) {
        QCOMPARE(text, expect.mid(7));
    } else if (expect == QLatin1String("id")) {
        QVERIFY2(QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(text).hasMatch(), qPrintable(text));
    } else if (expect.startsWith(QLatin1String("local:"))) {
        QVERIFY2(ok, qPrintable(text));
        const QVariantMap data = value.toMap().value(QStringLiteral("data")).toMap();
        QVERIFY(data.value(QStringLiteral("order")).toList().size() >= expect.mid(6).toInt());
        QCOMPARE(data.value(QStringLiteral("total_count")).toInt(), data.value(QStringLiteral("order")).toList().size());
    } else if (expect == QLatin1String("nopage")) {
        QVERIFY2(ok, qPrintable(text));
        const QVariantMap data = value.toMap().value(QStringLiteral("data")).toMap();
        QVERIFY(data.value(QStringLiteral("order")).toList().isEmpty());
        QVERIFY(data.value(QStringLiteral("total_count")).toInt() >= 1);
    } else if (expect == QLatin1String("clients")) {
        const QVariantList clients = value.toMap().value(QStringLiteral("clients")).toList();
        QVERIFY(!clients.isEmpty());
        QVERIFY(!clients.first().toMap().value(QStringLiteral("libs")).toString().isEmpty());
    } else if (expect == QLatin1String("category")) {
        const QVariantMap category = value.toMap();
        QVERIFY2(category.value(QStringLiteral("id")).toInt() > 0, qPrintable(text));
        QCOMPARE(category.value(QStringLiteral("name")).toString(), QString("客厅"));
        QCOMPARE(category.value(QStringLiteral("f_id")).toString(), QString("61"));
    } else if (expect == QLatin1String("product")) {
        QCOMPARE(value.toMap().value(QStringLiteral("product")).toMap().value(QStringLiteral("id")).toInt(), 101);
    } else if (expect == QLatin1String("flag")) {
        // the store service's answer form
        QCOMPARE(value.toMap().value(QStringLiteral("flag")).toString(), QStringLiteral("yes"));
    } else if (expect == QLatin1String("newid")) {
        // a fresh id: the answer itself, or a record's "id"
        const int id = value.userType() == QMetaType::QVariantMap ? value.toMap().value(QStringLiteral("id")).toInt()
                                                                   : text.toInt();
        QVERIFY2(id > 0, qPrintable(text));
    } else {
        QVERIFY(!text.isEmpty());
        QVERIFY(text != QLatin1String("yes"));
    }
}

void TestSampleMaker::readMarksAndInboxKeepTheirState()
{
    const QVariantMap account = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    takeSession(account);
    const QString uid = account.value(QStringLiteral("uid")).toString();
    VNetwork *comment = VNetwork::getInstance(QStringLiteral("comment"));
    const auto unread = [&] {
        int count = 0;
        for (const QVariant &item : parsed(comment->runCmd(QStringLiteral("&cmd=load_comments&toUid=") + uid)).toList()) {
            if (item.toMap().value(QStringLiteral("toUid")).toString() != uid)
                return -1; // someone else's message
            if (item.toMap().value(QStringLiteral("isRead")).toInt() == 0)
                ++count;
        }
        return count;
    };
    QCOMPARE(unread(), 2);
    QCOMPARE(comment->runCmd(QStringLiteral("&cmd=update_unread_comment")), QStringLiteral("yes"));
    QCOMPARE(unread(), 0);

    VNetwork *weixin = VNetwork::getInstance(QStringLiteral("weixin"));
    const QVariantList before = parsed(weixin->runCmd(QStringLiteral("&cmd=load_photo"))).toList();
    QCOMPARE(before.size(), 3);
    QCOMPARE(weixin->runCmd(QStringLiteral("&cmd=del_photo&ids=1,3")), QStringLiteral("yes"));
    const QVariantList after = parsed(weixin->runCmd(QStringLiteral("&cmd=load_photo"))).toList();
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first().toMap().value(QStringLiteral("id")).toInt(), 2);
}

// The cloud drive's and the forum's route services, read by their own models.
void TestSampleMaker::cloudDriveAndForumRoutes()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(m_service.root() + QStringLiteral("DO_DO_Dazi/1.0.1/shareCase/"));
    VNetwork::getInstance(QStringLiteral("forum"))
            ->setServerUrl(m_service.root() + QStringLiteral("DO_DO_Dazi/1.0.1/shareCommunication/"));

    VXCloudFileCatelogModel folders;
    folders.loadCatelog();
    QTRY_COMPARE(folders.rowCount(), 2);
    QCOMPARE(folders.rowCount(folders.index(0, 0)), 1);
    folders.addDir(QStringLiteral("样/品"), folders.index(0, 0));
    QTRY_COMPARE(folders.rowCount(folders.index(0, 0)), 2);
    QCOMPARE(folders.index(1, 0, folders.index(0, 0)).data().toString(), QStringLiteral("样/品"));

    VXCloudFileModel files;
    files.loadCloudFile();
    QTRY_COMPARE(files.rowCount(), 3);
    QStringList kinds;
    for (int row = 0; row < 3; ++row)
        kinds << QString::number(fileTypeIcon(files.index(row, 0).data().toString()));
    QCOMPARE(kinds, QStringList({"1", "0", "2"}));
    // the drawn picture's thumbnail comes from the picture service
    const QString thumbnail = files.index(0, 0).data(VXCloudFileItem::ThumbnailPathRole).toString();
    QTRY_VERIFY(!QImage(thumbnail).isNull());
    files.deleteCloudFile({files.index(1, 0)});
    QTRY_COMPARE(files.rowCount(), 2);

    VXPostModel posts;
    posts.loadPost();
    QTRY_COMPARE(posts.rowCount(), 3);
    QCOMPARE(posts.index(0, 0).data(VXPostItem::ScoreRole).toString(), QStringLiteral("4"));
    QVERIFY(!posts.index(0, 0).data(VXPostItem::CommentRole).toString().isEmpty());
    QVERIFY(posts.index(0, 0).data(VXPostItem::PictureUrlsRole).toStringList().first().endsWith(QLatin1String("@_1o")));
    QTRY_VERIFY(!posts.index(2, 0).data(VXPostItem::CoverRole).value<QPixmap>().isNull());
    VXPost post;
    post.title = QStringLiteral("样品帖");
    post.priority = 3;
    posts.addPost(post);
    QTRY_COMPARE(posts.rowCount(), 4);
    QCOMPARE(posts.index(3, 0).data().toString(), QStringLiteral("样品帖"));

    // a route the services do not know is logged
    waitForText(VNetwork::getInstance(QStringLiteral("forum"))->getData(QStringLiteral("getNoSuchTheme")));
    QTRY_VERIFY(m_service.log().contains(QStringLiteral("unknown command /DO_DO_Dazi/1.0.1/shareCommunication/getNoSuchTheme")));
    QVERIFY(!m_service.log().contains(QStringLiteral("getAllTheme")));
}

// A post is stored as the service keeps it: its author, place and time are
// the signed-in account's, whatever the body says, and an edit keeps them;
// a post without a picture names none, in the answer and in the next list.
void TestSampleMaker::newPostIsStoredWithItsAuthor()
{
    const QVariantMap account = signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword);
    takeSession(account);
    VNetwork::getInstance(QStringLiteral("forum"))
            ->setServerUrl(m_service.root() + QStringLiteral("DO_DO_Dazi/1.0.1/shareCommunication/"));
    VXPostModel posts;
    posts.loadPost();
    QTRY_VERIFY(posts.rowCount() >= 3);
    const int before = posts.rowCount();

    VXPost post;
    post.title = QStringLiteral("有作者的帖");
    post.content = QStringLiteral("内容");
    post.name = QStringLiteral("别人");
    post.time = QStringLiteral("1999-01-01 00:00:00");
    const QDateTime sent = QDateTime::currentDateTime();
    posts.addPost(post);
    QTRY_COMPARE(posts.rowCount(), before + 1);
    const VXPost added = VXPostModel::postFromIndex(posts.index(before, 0));
    QCOMPARE(added.name, account.value(QStringLiteral("name")).toString());
    QCOMPARE(added.address, account.value(QStringLiteral("city")).toString());
    QVERIFY(!added.name.isEmpty() && !added.address.isEmpty());
    const QDateTime time = QDateTime::fromString(added.time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(time.isValid() && qAbs(time.secsTo(sent)) < 300, qPrintable(added.time));
    QCOMPARE(added.fileUrl, QString());
    QVERIFY(added.fileUrls.isEmpty());

    VXPost edited = added;
    edited.title = QStringLiteral("改过的帖");
    edited.name = QStringLiteral("又一个人");
    edited.address = QString();
    posts.editPost(edited, posts.index(before, 0));
    QTRY_COMPARE(posts.index(before, 0).data().toString(), QStringLiteral("改过的帖"));

    posts.loadPost();
    QTRY_COMPARE(posts.rowCount(), before + 1);
    const VXPost listed = VXPostModel::postFromIndex(posts.index(before, 0));
    QCOMPARE(listed.title, QStringLiteral("改过的帖"));
    QCOMPARE(listed.name, added.name);
    QCOMPARE(listed.address, added.address);
    QCOMPARE(listed.time, added.time);
    // no address at all: the service's root is no picture
    QCOMPARE(listed.fileUrl, QString());
    QVERIFY(listed.fileUrls.isEmpty());

    posts.deletePost({ posts.index(before, 0) });
    QTRY_COMPARE(posts.rowCount(), before);
}

// An album given to the dealers joins every dealer's album list once; the
// dealer list and the dealer's own sign-in name it. Another account's uid
// gives nothing.
void TestSampleMaker::albumGivenToDealersIsKept()
{
    const QVariantMap factory = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    takeSession(factory);
    const int logBefore = m_service.log().size();
    VNetwork *friends = VNetwork::getInstance(QStringLiteral("friend-dolmu"));
    const auto dealerAlbums = [friends] {
        QMap<QString, QString> albums;
        const QVariantMap list = parsed(friends->runCmd(QStringLiteral("&cmd=load_all_client&id=1"))).toMap();
        for (const QVariant &dealer : list.value(QStringLiteral("clients")).toList())
            albums.insert(dealer.toMap().value(QStringLiteral("id")).toString(),
                          dealer.toMap().value(QStringLiteral("albums")).toString());
        return albums;
    };
    const QMap<QString, QString> kept = dealerAlbums();
    QVERIFY(!kept.isEmpty());
    auto restore = qScopeGuard([&] {
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            friends->runCmd(Fendal::VCommand(QStringLiteral("change_client_album"))
                                    .add(QStringLiteral("id"), it.key())
                                    .add(QStringLiteral("albums"), it.value()));
    });

    const QString album = QStringLiteral("给经销商的画册");
    VNetwork *dolmu = VNetwork::getInstance(QStringLiteral("app-dolmu"));
    const auto give = [dolmu, &album](const QString &uid) {
        return dolmu->runCmd(Fendal::VCommand(QStringLiteral("add_album_cover_to_client"))
                                     .add(QStringLiteral("name"), album)
                                     .add(QStringLiteral("uid"), uid));
    };
    QCOMPARE(give(QStringLiteral("9999")), QStringLiteral("no"));
    QCOMPARE(dealerAlbums(), kept);
    const QString uid = factory.value(QStringLiteral("uid")).toString();
    QCOMPARE(give(uid), QStringLiteral("yes"));
    QCOMPARE(give(uid), QStringLiteral("yes"));
    const QMap<QString, QString> given = dealerAlbums();
    QCOMPARE(given.keys(), kept.keys());
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        QStringList expected = kept.value(it.key()).split(QLatin1Char(','), Qt::SkipEmptyParts);
        expected.removeAll(QStringLiteral("NULL_SYMBOL"));
        expected << album;
        QCOMPARE(it.value().split(QLatin1Char(',')), expected);
    }

    const QVariantMap dealer = signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword);
    QVERIFY2(dealer.value(QStringLiteral("albums")).toString().split(QLatin1Char(',')).contains(album),
             qPrintable(dealer.value(QStringLiteral("albums")).toString()));
    QVERIFY(!m_service.log().mid(logBefore).contains(QStringLiteral("unknown")));
}

// The user service's groups and users and the cloud folder permissions,
// read by their own models and dialog.
void TestSampleMaker::userAndPermissionRoutes()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const int logBefore = m_service.log().size();
    VNetwork::getInstance(QStringLiteral("user"))->setServerUrl(m_service.root() + QStringLiteral("DO_DO_Dazi/1.0.1/user/"));
    VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(m_service.root() + QStringLiteral("DO_DO_Dazi/1.0.1/shareCase/"));

    VXUserGroupModel groups;
    QSignalSpy groupsLoaded(&groups, &VXUserGroupModel::loadFinished);
    groups.loadUserGroups();
    QTRY_COMPARE(groupsLoaded.count(), 1);
    QCOMPARE(groups.rowCount(), 3);
    QList<int> roles;
    for (const VXUserGroup &group : groups.groups())
        roles << group.m_role;
    QCOMPARE(roles, (QList<int>{ 255, 1 }));

    VXUserModel users;
    users.loadUsers();
    QTRY_COMPARE(users.rowCount(), 4);
    int bound = 0;
    for (int row = 0; row < users.rowCount(); ++row) {
        const VXClient user = users.user(row);
        if (!user.m_grade.isEmpty()) {
            ++bound;
            QCOMPARE(user.m_group.m_role, 1);
            QCOMPARE(users.user(0).m_accountId, user.m_grade);
            QCOMPARE(users.user(0).m_group.m_role, 255);
        }
    }
    QCOMPARE(bound, 1);

    const ReplyEnvelope choices = parseReply(waitForText(
            VNetwork::getInstance(QStringLiteral("user"))->getData(QStringLiteral("getModuleAndPermission"))).toUtf8());
    QCOMPARE(choices.msg, QStringLiteral("yes"));
    QVERIFY(!choices.data.toMap().value(QStringLiteral("module")).toList().isEmpty());
    QVERIFY(!choices.data.toMap().value(QStringLiteral("permission")).toList().isEmpty());
    for (const char *write : { "addUserGroup", "modifyUserGroup", "addUser", "modifyUser" }) {
        QByteArray body("{}");
        const ReplyEnvelope answer = parseReply(waitForText(
                VNetwork::getInstance(QStringLiteral("user"))->postJson(QLatin1String(write), body)).toUtf8());
        QCOMPARE(answer.msg, QStringLiteral("yes"));
    }

    // the dealer's cloud folders: the drive's top folders, the first one ticked
    VSetting().setValue(QLatin1String(Deployment::ApiHostKey), QUrl(m_service.root()).authority());
    VXCloudPermissionDlg permissions(QStringLiteral("2001"));
    permissions.loadRootDirs();
    QTRY_COMPARE(permissions.table()->rowCount(), 2);
    QTRY_VERIFY(qobject_cast<QCheckBox *>(permissions.table()->cellWidget(0, 0))->isChecked());
    QVERIFY(!qobject_cast<QCheckBox *>(permissions.table()->cellWidget(1, 0))->isChecked());
    QSignalSpy accepted(&permissions, &QDialog::accepted);
    QTest::mouseClick(permissions.findChild<QPushButton *>(QStringLiteral("btn_yes")), Qt::LeftButton);
    QTRY_COMPARE(accepted.count(), 1);
    QVERIFY(!m_service.log().mid(logBefore).contains(QStringLiteral("unknown")));
}

void TestSampleMaker::companySectionsOfTheBrands()
{
    const QVariantMap data = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    takeSession(data);
    VNetwork::getInstance(QStringLiteral("card"))
            ->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace("appVomix2", "appVomix2Card"));
    const QString brands = data.value(QStringLiteral("brand")).toString();
    QVERIFY(!brands.isEmpty());
    const QString text = VNetwork::getInstance(QStringLiteral("card"))
                                 ->runCmd(QStringLiteral("&cmd=load_basic_information_by_brands&brands=") + brands);
    bool ok = false;
    const QVariantMap sections = parsed(text, &ok).toMap();
    QVERIFY2(ok, qPrintable(text));
    for (const QString &brand : brands.split(QLatin1Char(','))) {
        const QVariantMap section = sections.value(brand).toMap();
        const QVariantMap information = section.value(QStringLiteral("information")).toMap();
        QVERIFY2(!information.value(QStringLiteral("company_name")).toString().isEmpty(), qPrintable(brand));
        QCOMPARE(information.value(QStringLiteral("color")).toString().split(QLatin1Char(',')).size(), 3);
        QVERIFY(information.value(QStringLiteral("font")).toInt() > 0);
        // the page shows and saves the profile as it is: plain text, no markup
        const QString profile = information.value(QStringLiteral("company_profile")).toString();
        QVERIFY2(!profile.isEmpty() && !profile.contains(QLatin1Char('<')), qPrintable(profile));
        QList<int> types;
        for (const QVariant &photo : section.value(QStringLiteral("photo")).toList()) {
            types << photo.toMap().value(QStringLiteral("type")).toInt();
            // relative to the card endpoint's root, as the page fetches it
            const QString url = VNetwork::getInstance(QStringLiteral("card"))->getServerRootPath() + QLatin1Char('/')
                    + photo.toMap().value(QStringLiteral("file_url")).toString();
            QVERIFY2(!QImage::fromData(fetch(url)).isNull(), qPrintable(url));
        }
        std::sort(types.begin(), types.end());
        QCOMPARE(types, (QList<int> { 0, 1, 1, 2 }));
    }
}

void TestSampleMaker::introductionPagesOfTheEditor_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title"); // empty: the answer is "no"
    QTest::newRow("introduction") << QStringLiteral("Korvan简介") << QStringLiteral("关于我们");
    QTest::newRow("history") << QStringLiteral("企业历程") << QStringLiteral("发展历程");
    QTest::newRow("staff") << QStringLiteral("员工天地") << QStringLiteral("我们的团队");
    QTest::newRow("unknown category") << QStringLiteral("其他") << QString();
}

// The page editor's endpoint: a short page per category whose two pictures,
// in the tag form the editor looks for, come from the service.
void TestSampleMaker::introductionPagesOfTheEditor()
{
    QFETCH(QString, type);
    QFETCH(QString, title);
    const QVariantMap data = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    takeSession(data);
    VNetwork *editor = VNetwork::getInstance(QStringLiteral("CompanyIntroduction"));
    editor->setServerUrl(data.value(QStringLiteral("host")).toString()
                         + data.value(QStringLiteral("programe_version")).toString()
                         + QStringLiteral("/?r=appVomix2/index"));
    const QString page = editor->runCmd(QStringLiteral("&cmd=getIntroduction&type=") + type);
    if (title.isEmpty()) {
        QCOMPARE(page, QStringLiteral("no"));
        return;
    }
    QVERIFY2(page.contains(title), qPrintable(page));
    const QRegularExpression tag(QStringLiteral("<img src=\"(.*)\" width.+>"),
                                 QRegularExpression::InvertedGreedinessOption);
    QStringList urls;
    for (auto it = tag.globalMatch(page); it.hasNext();)
        urls << it.next().captured(1);
    QCOMPARE(urls.size(), 2);
    for (const QString &url : urls)
        QVERIFY2(!QImage::fromData(fetch(url)).isNull(), qPrintable(url));
}

// A page the editor publishes is the category's page from then on, exactly
// as posted; a post without a page is refused and changes nothing.
void TestSampleMaker::publishedIntroductionIsKept()
{
    const QVariantMap data = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    takeSession(data);
    VNetwork *editor = VNetwork::getInstance(QStringLiteral("CompanyIntroduction"));
    editor->setServerUrl(data.value(QStringLiteral("host")).toString()
                         + data.value(QStringLiteral("programe_version")).toString()
                         + QStringLiteral("/?r=appVomix2/index"));
    const QString type = QStringLiteral("员工天地");
    const auto page = [editor, &type] {
        return editor->runCmd(Fendal::VCommand(QStringLiteral("getIntroduction")).add(QStringLiteral("type"), type));
    };
    const QString sample = page();
    QVERIFY2(sample.contains(QStringLiteral("我们的团队")), qPrintable(sample));

    const auto post = [editor, &type](const QString &html) {
        QByteArray body = QByteArrayLiteral("html=") + Fendal::VCommand::encodeFormValue(html.toUtf8());
        return waitForText(editor->postData(
                Fendal::VCommand(QStringLiteral("uploadIntroduction")).add(QStringLiteral("type"), type), body));
    };
    QCOMPARE(post(QString()), QStringLiteral("no"));
    QCOMPARE(editor->runCmd(QStringLiteral("&cmd=uploadIntroduction&type=") + type), QStringLiteral("no"));
    QCOMPARE(page(), sample);

    const QString published = QStringLiteral("<html><head><meta charset=\"UTF-8\"></head><body><p>团队 a&amp;b+c%d</p>"
                                             "<img src=\"http://pic.test/factory/introduction/1.png\" width=\"40\" height=\"30\" />"
                                             "</body></html>");
    QCOMPARE(post(published), QStringLiteral("yes"));
    QCOMPARE(page(), published);
    // the other categories keep theirs
    QVERIFY(editor->runCmd(Fendal::VCommand(QStringLiteral("getIntroduction"))
                                   .add(QStringLiteral("type"), QStringLiteral("企业历程")))
                    .contains(QStringLiteral("发展历程")));
}

void TestSampleMaker::unknownCommandIsLoggedByName()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QString text = VNetwork::getInstance(QStringLiteral("defalut"))->runCmd(QStringLiteral("&cmd=load_no_such_list"));
    QVERIFY(text != QLatin1String("[]"));
    QTRY_VERIFY(m_service.log().contains(QStringLiteral("samplemaker: unknown command load_no_such_list\n")));
    // a known command is not
    VNetwork::getInstance(QStringLiteral("defalut"))->runCmd(QStringLiteral("&cmd=load_rooms&cid=61"));
    VNetwork::getInstance(QStringLiteral("defalut"))->runCmd(QStringLiteral("&cmd=load_no_such_list"));
    QTRY_COMPARE(m_service.log().count(QStringLiteral("unknown command")), 2);
    QVERIFY(!m_service.log().contains(QStringLiteral("load_rooms")));
}

// The detail list is asked for by a form body, not the address.
void TestSampleMaker::productDetailsComeByTheFormBody()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(QVariantMap { { QStringLiteral("pid"), QStringLiteral("102") } }, ok));
    const QString text = waitForText(VNetwork::getInstance(QStringLiteral("defalut"))
                                             ->postData(Fendal::VCommand(QStringLiteral("load_product_detail")), body));
    const QVariantList details = parsed(text).toList();
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first().toMap().value(QStringLiteral("pid")).toInt(), 102);
    QVERIFY(!details.first().toMap().value(QStringLiteral("file_url")).toString().isEmpty());
}

void TestSampleMaker::fixedPortIsRelayed()
{
    const quint16 port = VomixTest::FakeMakerService::freePort();
    ServiceProcess fixed;
    QVERIFY(fixed.start({ QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), m_folder,
                          QStringLiteral("--quiet") }));
    QCOMPARE(fixed.port(), port);

    // a whole sign-in and a picture through the relay
    const QString command = QStringLiteral("login/%1/%2/0/%3")
            .arg(QLatin1String(SampleLibrary::FactoryUser), QLatin1String(SampleLibrary::FactoryPassword), kEdition);
    const ReplyEnvelope reply = parseReply(fetch(fixed.root() + QStringLiteral("VX_Common/login/") + command));
    QCOMPARE(reply.msg, QStringLiteral("yes"));
    QCOMPARE(reply.data.toMap().value(QStringLiteral("host")).toString(), fixed.root());
    const QImage picture = QImage::fromData(fetch(fixed.root() + QStringLiteral("vomix/sample/room/401.jpg")));
    QCOMPARE(picture.size(), QSize(1200, 800));
}

void TestSampleMaker::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("port not a number") << QStringList { "--port", "abc", "--data", "." } << 2;
    QTest::newRow("port too large") << QStringList { "--port", "70000", "--data", "." } << 2;
    QTest::newRow("no data folder") << QStringList { "--port", "0" } << 2;
    QTest::newRow("folder without library") << QStringList { "--port", "0", "--data", "/nonexistent/vomix" } << 1;
}

void TestSampleMaker::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/samplemaker"), arguments);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY(process.readAllStandardOutput().isEmpty()); // no port announced
}

QString TestSampleMaker::orderReply(const std::function<void(OrderHttpRequestUtil &)> &send)
{
    OrderHttpRequestUtil request;
    QSignalSpy done(&request, &OrderHttpRequestUtil::doRequestDone);
    send(request);
    if (done.isEmpty() && !done.wait(10000))
        return QStringLiteral("<no reply>");
    return done.first().at(1).toString();
}

// Every sales order (no state) or the measuring orders of `state`, on one page.
QVariantList TestSampleMaker::consumerOrders(const QString &state)
{
    const QVariantMap data { { QStringLiteral("uid"), QStringLiteral("1001") }, { QStringLiteral("pagesize"), 100 },
                             { QStringLiteral("pageno"), 1 }, { QStringLiteral("state"), state } };
    return parsed(orderReply([&](OrderHttpRequestUtil &request) {
               if (state.isEmpty())
                   request.doRequestGetConsumerOrder(data);
               else
                   request.doRequestGetConsumerMeasureOrderWithState(data);
           })).toList();
}

namespace {

bool isTime(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid();
}

bool isNumber(const QVariant &value)
{
    bool ok = false;
    value.toString().toDouble(&ok);
    return ok;
}

// One sales order as the sales and measuring pages, their editors and the
// composer read it; an empty text when it holds.
QString orderFault(const QVariantMap &order)
{
    const QString none = QStringLiteral("0000-00-00 00:00:00");
    const QVariantMap sample = SampleLibrary::build();
    const QVariantList products = sample.value(QStringLiteral("first")).toMap().value(QStringLiteral("product")).toList();
    const QVariantList measureFormats =
            sample.value(QStringLiteral("second")).toMap().value(QStringLiteral("measue_format")).toList();

    for (const char *key : { "id", "name", "phone", "address" }) {
        if (order.value(QLatin1String(key)).toString().isEmpty())
            return QStringLiteral("no ") + QLatin1String(key);
    }
    if (!isTime(order.value(QStringLiteral("create_time")).toString()))
        return QStringLiteral("create_time");
    const QString preMeasure = order.value(QStringLiteral("pre_measure_time")).toString().section(QLatin1Char(' '), 0, 0);
    if (preMeasure != QLatin1String("0000-00-00")
            && !QDate::fromString(preMeasure, QStringLiteral("yyyy-MM-dd")).isValid())
        return QStringLiteral("pre_measure_time");
    if (!isNumber(order.value(QStringLiteral("down_payment"))) || !order.contains(QStringLiteral("ps")))
        return QStringLiteral("down_payment or ps");
    bool ok = false;
    const int state = order.value(QStringLiteral("measure_state")).toString().toInt(&ok);
    if (!ok || state < 0 || state > 2)
        return QStringLiteral("measure_state");
    const QString measured = order.value(QStringLiteral("measure_time")).toString();
    if (state == 2 ? !isTime(measured) || order.value(QStringLiteral("measure_user")).toString().isEmpty()
                   : measured != none)
        return QStringLiteral("measure_time or measure_user");
    const QString placed = order.value(QStringLiteral("grouporder_time")).toString();
    if (placed != none && (!isTime(placed) || state != 2))
        return QStringLiteral("grouporder_time");
    if (OrderSaleMainTableView::orderTotal(order) <= 0)
        return QStringLiteral("no total");

    const QVariantList lines = order.value(QStringLiteral("custom_orders")).toList();
    if (lines.isEmpty())
        return QStringLiteral("no lines");
    for (const QVariant &entry : lines) {
        const QVariantMap line = entry.toMap();
        QVariantMap product;
        for (const QVariant &item : products) {
            if (item.toMap().value(QStringLiteral("name")) == line.value(QStringLiteral("name")))
                product = item.toMap();
        }
        if (product.isEmpty() || line.value(QStringLiteral("file_url")) != product.value(QStringLiteral("file_url")))
            return QStringLiteral("line of no sample product: ") + line.value(QStringLiteral("name")).toString();
        if (line.value(QStringLiteral("id")).toInt() <= 0 || line.value(QStringLiteral("amount")).toString().toInt() <= 0
                || line.value(QStringLiteral("vip_price")).toDouble() <= 0 || !isNumber(line.value(QStringLiteral("other_price")))
                || !isNumber(line.value(QStringLiteral("original_price"))) || !line.contains(QStringLiteral("unit"))
                || line.value(QStringLiteral("location")).toString().isEmpty())
            return QStringLiteral("line values");
        for (const QString &rule : line.value(QStringLiteral("rules")).toString().split(QLatin1Char(';'))) {
            if (rule.split(QLatin1Char(':')).size() != 2)
                return QStringLiteral("rule ") + rule;
        }
        // a measured line holds a number for every measure format, others none
        const QVariantList attrs = line.value(QStringLiteral("measure_format_attr")).toList();
        if (attrs.size() != (state == 2 ? measureFormats.size() : 0))
            return QStringLiteral("measured sizes");
        for (const QVariant &a : attrs) {
            const QVariantMap attr = a.toMap();
            const bool known = std::any_of(measureFormats.cbegin(), measureFormats.cend(), [&](const QVariant &f) {
                return f.toMap().value(QStringLiteral("id")).toInt() == attr.value(QStringLiteral("fid")).toInt();
            });
            if (!known || attr.value(QStringLiteral("oid")).toInt() != line.value(QStringLiteral("id")).toInt()
                    || attr.value(QStringLiteral("value")).toString().toInt() <= 0)
                return QStringLiteral("measured size");
        }
    }
    return QString();
}

} // namespace

void TestSampleMaker::consumerOrderPages_data()
{
    QTest::addColumn<QString>("state"); // empty: the sales page
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("sales") << QString() << 1 << 7 << 4 << QStringList { "604", "603", "602", "601" };
    QTest::newRow("sales, second page") << QString() << 2 << 3 << 4 << QStringList { "601" };
    QTest::newRow("sales, past the end") << QString() << 3 << 3 << 4 << QStringList();
    // counted in 64 bits: the page's first row lies far past the rows
    QTest::newRow("sales, the last int page") << QString() << 2147483647 << 7 << 4 << QStringList();
    QTest::newRow("measuring, the last int page") << "1,2" << 2147483647 << 1 << 3 << QStringList();
    QTest::newRow("measuring, all") << "1,2" << 1 << 7 << 3 << QStringList { "603", "602", "601" };
    QTest::newRow("measuring, not measured") << "1" << 1 << 7 << 1 << QStringList { "603" };
    QTest::newRow("measuring, measured") << "2" << 1 << 7 << 2 << QStringList { "602", "601" };
}

// The count and the page of the sales and measuring pages, sent as those
// pages send them: "data=" and a JSON object to "consumerorder".
void TestSampleMaker::consumerOrderPages()
{
    QFETCH(QString, state);
    QFETCH(int, page);
    QFETCH(int, pageSize);
    QFETCH(int, total);
    QFETCH(QStringList, ids);

    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    QVariantMap data { { QStringLiteral("uid"), QStringLiteral("1001") } };
    if (!state.isEmpty())
        data.insert(QStringLiteral("state"), state);
    const QString count = orderReply([&](OrderHttpRequestUtil &request) {
        if (state.isEmpty())
            request.doRequestGetConsumerOrderCount(data);
        else
            request.doRequestGetConsumerMeasureOrderCountWithState(data);
    });
    QCOMPARE(count, QString::number(total));

    data.insert(QStringLiteral("pagesize"), pageSize);
    data.insert(QStringLiteral("pageno"), page);
    bool ok = false;
    const QVariant orders = parsed(orderReply([&](OrderHttpRequestUtil &request) {
                                       if (state.isEmpty())
                                           request.doRequestGetConsumerOrder(data);
                                       else
                                           request.doRequestGetConsumerMeasureOrderWithState(data);
                                   }),
                                   &ok);
    QVERIFY(ok);
    QCOMPARE(orders.userType(), int(QMetaType::QVariantList));
    QStringList shown;
    for (const QVariant &order : orders.toList()) {
        shown << order.toMap().value(QStringLiteral("id")).toString();
        const QString fault = orderFault(order.toMap());
        QVERIFY2(fault.isEmpty(), qPrintable(shown.last() + QStringLiteral(": ") + fault));
        if (!state.isEmpty())
            QVERIFY(state.split(QLatin1Char(',')).contains(order.toMap().value(QStringLiteral("measure_state")).toString()));
    }
    QCOMPARE(shown, ids);
}

// What the sale and measuring editors save shows in the lists after.
void TestSampleMaker::editorsKeepWhatTheySave()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const auto find = [](const QVariantList &orders, const QString &id) {
        for (const QVariant &order : orders) {
            if (order.toMap().value(QStringLiteral("id")).toString() == id)
                return order.toMap();
        }
        return QVariantMap();
    };

    // 安排测量 on the sold order moves it to the orders to measure
    QVariantMap sold = find(consumerOrders(), QStringLiteral("604"));
    QCOMPARE(sold.value(QStringLiteral("measure_state")).toInt(), 0);
    QVERIFY(find(consumerOrders(QStringLiteral("1")), QStringLiteral("604")).isEmpty());
    sold.insert(QStringLiteral("gid"), QStringLiteral("604"));
    sold.insert(QStringLiteral("pre_measure_time"), QStringLiteral("2026-12-20"));
    QCOMPARE(orderReply([&](OrderHttpRequestUtil &request) { request.doRequestArrangeMeasure(sold); }),
             QStringLiteral("yes"));
    const QVariantMap toMeasure = find(consumerOrders(QStringLiteral("1")), QStringLiteral("604"));
    QCOMPARE(toMeasure.value(QStringLiteral("pre_measure_time")).toString(), QStringLiteral("2026-12-20"));
    QCOMPARE(toMeasure.value(QStringLiteral("measure_state")).toInt(), 1);

    // 保存测量尺寸 keeps the sizes and the measurer, and the order is measured
    QVariantMap measuring = find(consumerOrders(QStringLiteral("1")), QStringLiteral("603"));
    QVariantList lines = measuring.value(QStringLiteral("custom_orders")).toList();
    QVariantMap line = lines.first().toMap();
    line.insert(QStringLiteral("measure_format_attr"),
                QVariantList { QVariantMap { { QStringLiteral("fid"), 1 }, { QStringLiteral("oid"), line.value(QStringLiteral("id")) },
                                             { QStringLiteral("value"), QStringLiteral("1790") } },
                               QVariantMap { { QStringLiteral("fid"), 2 }, { QStringLiteral("oid"), line.value(QStringLiteral("id")) },
                                             { QStringLiteral("value"), QStringLiteral("2390") } } });
    lines[0] = line;
    measuring.insert(QStringLiteral("custom_orders"), lines);
    measuring.insert(QStringLiteral("gid"), QStringLiteral("603"));
    measuring.insert(QStringLiteral("measure_user"), QStringLiteral("李师傅"));
    measuring.insert(QStringLiteral("measure_time"), QStringLiteral("2026-12-15 10:30:00"));
    QCOMPARE(orderReply([&](OrderHttpRequestUtil &request) { request.doRequestUpdateConsumerMeasureOrders(measuring); }),
             QStringLiteral("yes"));
    const QVariantMap measured = find(consumerOrders(QStringLiteral("2")), QStringLiteral("603"));
    QCOMPARE(measured.value(QStringLiteral("measure_user")).toString(), QStringLiteral("李师傅"));
    QCOMPARE(orderFault(measured), QString());
    const QVariantList attrs = measured.value(QStringLiteral("custom_orders")).toList().first().toMap()
            .value(QStringLiteral("measure_format_attr")).toList();
    QCOMPARE(attrs.value(0).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("1790"));
    QCOMPARE(attrs.value(1).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("2390"));

    // 保存 on a sales order keeps the remark; an order the sample does not hold is refused
    QVariantMap edited = find(consumerOrders(), QStringLiteral("601"));
    edited.insert(QStringLiteral("gid"), QStringLiteral("601"));
    edited.insert(QStringLiteral("ps"), QStringLiteral("改为周末送货"));
    QCOMPARE(orderReply([&](OrderHttpRequestUtil &request) { request.doRequestUpdateConsumerOrder(edited); }),
             QStringLiteral("yes"));
    QCOMPARE(find(consumerOrders(), QStringLiteral("601")).value(QStringLiteral("ps")).toString(), QStringLiteral("改为周末送货"));
    edited.insert(QStringLiteral("gid"), QStringLiteral("999"));
    QVERIFY(orderReply([&](OrderHttpRequestUtil &request) { request.doRequestUpdateConsumerOrder(edited); })
            != QLatin1String("yes"));
    QCOMPARE(consumerOrders().size(), 4);
}

// "add_order" as the composer sends it: the customer in the address, the
// lines as a JSON body. The group then stands first in the factory's list,
// its lines answer "get_order", and the sales order counts as placed.
// The sample's own factory groups as the order centre shows them: each line
// has the factory's number (the progress page's 单号) and, in the group's
// detail, its 品名, 宽度 and 高度.
void TestSampleMaker::sampleGroupsShowTheirNumbersAndSizes_data()
{
    QTest::addColumn<QString>("gid");
    QTest::newRow("produced and delivered") << "801";
    QTest::newRow("not yet quoted") << "802";
}

void TestSampleMaker::sampleGroupsShowTheirNumbersAndSizes()
{
    QFETCH(QString, gid);
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    QByteArray search = Fendal::VCommand::formData(R"({"keyword":"","pagesize":100,"pageno":1})");
    QVariantList orders;
    for (const QVariant &entry : parsed(VNetwork::getInstance(QStringLiteral("consumerorder"))
                                                ->getPostResult(QStringLiteral("&cmd=load_new_order_group"), search))
                                         .toList()) {
        if (entry.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString() == gid)
            orders = entry.toMap().value(QStringLiteral("orders")).toList();
    }
    QVERIFY(!orders.isEmpty());
    for (const QVariant &order : orders)
        QVERIFY2(!order.toMap().value(QStringLiteral("oss_oid")).toString().isEmpty(),
                 qPrintable(order.toMap().value(QStringLiteral("id")).toString()));

    const QVariantMap detail = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"),
                                           QStringLiteral("getOrderGroupDetail/") + gid)).toMap();
    const QVariantList lines = detail.value(QStringLiteral("data")).toList();
    QCOMPARE(lines.size(), orders.size());
    for (const QVariant &line : lines) {
        QMap<QString, QString> values;
        for (const QVariant &attr : line.toMap().value(QStringLiteral("attrs")).toList())
            values.insert(attr.toMap().value(QStringLiteral("format")).toMap().value(QStringLiteral("name")).toString(),
                          attr.toMap().value(QStringLiteral("value")).toString());
        QCOMPARE(values.value(QStringLiteral("品名")), line.toMap().value(QStringLiteral("name")).toString());
        for (const char *size : { "宽度", "高度" })
            QVERIFY2(values.value(QString::fromUtf8(size)).toInt() > 0, size);
    }
}

void TestSampleMaker::placedOrderJoinsTheFactoryList()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork *consumer = VNetwork::getInstance(QStringLiteral("consumerorder"));
    const int before = consumer->runCmd(QStringLiteral("&cmd=load_order_group_count")).toInt();
    QVERIFY(before >= 2);

    const auto value = [](const QString &text) { return Fendal::VCommand::encodeValue(text); };
    const QString parameters = QStringLiteral("cid=%1&customer=%2&name=%3&tel=%4&address=%5&ps=%6&ios=0&consumer_gid=%7")
            .arg(value(QStringLiteral("1")), value(QStringLiteral("样品家居工厂")), value(QStringLiteral("陈先生&陈太太")),
                 value(QStringLiteral("13800000012")), value(QStringLiteral("西湖区 3 幢")), value(QStringLiteral("加急")),
                 value(QStringLiteral("602")));

    // nothing to place: refused, and the list stays
    QVERIFY(orderReply([&](OrderHttpRequestUtil &request) { request.doRequestAddOrder(parameters, QVariantList()); })
            != QLatin1String("yes"));
    QCOMPARE(consumer->runCmd(QStringLiteral("&cmd=load_order_group_count")).toInt(), before);

    const QVariantList attrs { QVariantMap { { QStringLiteral("fid"), QStringLiteral("12") }, { QStringLiteral("oid"), QStringLiteral("6021") },
                                             { QStringLiteral("value"), QStringLiteral("820") } },
                               QVariantMap { { QStringLiteral("fid"), QStringLiteral("14") }, { QStringLiteral("oid"), QStringLiteral("6021") },
                                             { QStringLiteral("value"), QStringLiteral("胡桃木") } } };
    const QVariantMap line { { QStringLiteral("id"), QStringLiteral("6021") }, { QStringLiteral("name"), QStringLiteral("实木门 A01") },
                             { QStringLiteral("count"), QStringLiteral("2") }, { QStringLiteral("file"), QStringLiteral("sample/product/101.jpg") },
                             { QStringLiteral("isSelected"), 1 }, { QStringLiteral("money_unit"), 1300 },
                             { QStringLiteral("money_all"), 2600 }, { QStringLiteral("other_info"), QStringLiteral("静音锁") },
                             { QStringLiteral("rules"), QStringLiteral("颜色:胡桃木;门套:单包") }, { QStringLiteral("attr"), attrs },
                             { QStringLiteral("order"), QVariantMap { { QStringLiteral("rules"), QStringLiteral("门套:单包") },
                                                                      { QStringLiteral("attr"), attrs } } } };
    QCOMPARE(orderReply([&](OrderHttpRequestUtil &request) { request.doRequestAddOrder(parameters, QVariantList { line }); }),
             QStringLiteral("yes"));

    QCOMPARE(consumer->runCmd(QStringLiteral("&cmd=load_order_group_count")).toInt(), before + 1);
    const QVariantList groups = parsed(consumer->runCmd(QStringLiteral("&cmd=load_new_order_group"))).toList();
    QCOMPARE(groups.size(), before + 1);
    const QVariantMap group = groups.first().toMap().value(QStringLiteral("group")).toMap();
    QCOMPARE(group.value(QStringLiteral("name")).toString(), QStringLiteral("陈先生&陈太太"));
    QCOMPARE(group.value(QStringLiteral("tel")).toString(), QStringLiteral("13800000012"));
    QCOMPARE(group.value(QStringLiteral("address")).toString(), QStringLiteral("西湖区 3 幢"));
    QCOMPARE(group.value(QStringLiteral("ps")).toString(), QStringLiteral("加急"));
    QCOMPARE(group.value(QStringLiteral("customer")).toString(), QStringLiteral("样品家居工厂"));
    QCOMPARE(group.value(QStringLiteral("status")).toInt(), 0); // not yet seen by the factory: 未报价
    QVERIFY(isTime(group.value(QStringLiteral("create_time")).toString()));
    QVERIFY(group.value(QStringLiteral("order_code")).toString().startsWith(QLatin1String("DD")));
    const QString gid = group.value(QStringLiteral("id")).toString();
    for (const QVariant &other : groups.mid(1))
        QVERIFY(other.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString() != gid);
    const QVariantList orders = groups.first().toMap().value(QStringLiteral("orders")).toList();
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.first().toMap().value(QStringLiteral("gid")).toString(), gid);
    QCOMPARE(orders.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("实木门 A01"));
    QCOMPARE(orders.first().toMap().value(QStringLiteral("status")).toInt(), 0);
    // the progress page's 单号
    QVERIFY(!orders.first().toMap().value(QStringLiteral("oss_oid")).toString().isEmpty());

    // the group's lines, as the detail page reads them
    const QVariantList records = parsed(VNetwork::getInstance(QStringLiteral("defalut"))
                                                ->runCmd(QStringLiteral("&cmd=get_order&gid=") + gid)).toList();
    QCOMPARE(records.size(), 1);
    const QVariantMap record = records.first().toMap();
    QCOMPARE(record.value(QStringLiteral("id")), orders.first().toMap().value(QStringLiteral("id")));
    QCOMPARE(record.value(QStringLiteral("file_url")).toString(), QStringLiteral("sample/product/101.jpg"));
    QCOMPARE(record.value(QStringLiteral("rules")).toString(), QStringLiteral("门套:单包"));
    QCOMPARE(record.value(QStringLiteral("attr")).toList(), attrs);
    QCOMPARE(record.value(QStringLiteral("status")).toInt(), 0);
    // and the progress page: its first step, 下单, done as it was placed
    const QVariantList steps = record.value(QStringLiteral("oss")).toList();
    QVERIFY(steps.size() > 1);
    QCOMPARE(steps.first().toMap().value(QStringLiteral("step")).toString(), QStringLiteral("下单"));
    QCOMPARE(steps.first().toMap().value(QStringLiteral("end_time")), group.value(QStringLiteral("create_time")));
    QCOMPARE(steps.last().toMap().value(QStringLiteral("end_time")).toString(), QStringLiteral("0000-00-00 00:00:00"));

    // the measured sales order now shows when it was placed
    const QVariantList measured = consumerOrders(QStringLiteral("2"));
    const auto placed = std::find_if(measured.cbegin(), measured.cend(), [](const QVariant &order) {
        return order.toMap().value(QStringLiteral("id")).toString() == QLatin1String("602");
    });
    QVERIFY(placed != measured.cend());
    QCOMPARE(placed->toMap().value(QStringLiteral("grouporder_time")), group.value(QStringLiteral("create_time")));
    QCOMPARE(orderFault(placed->toMap()), QString());
}

// "load_formats" and "load_default_order_format" as the format editor and the
// order-group detail read them, and as the order cards read the same two
// answers: the default formats are the fixed columns, each title's further
// formats a custom format.
void TestSampleMaker::orderFormatsServeTheEditorAndTheCards()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork *order = VNetwork::getInstance(QStringLiteral("order"));
    const QString formatsReply = order->runCmd(QStringLiteral("&cmd=load_formats"));
    const QString fixedReply = order->runCmd(QStringLiteral("&cmd=load_default_order_format"));

    QList<COrderFormat *> formats;
    QList<CFormatField *> fixed;
    QVERIFY2(COrderFormat::readFormats(formatsReply, &formats), qPrintable(formatsReply));
    QVERIFY2(CFormatField::readFixedFields(fixedReply, &fixed), qPrintable(fixedReply));
    QStringList pictures;
    const auto fieldText = [&pictures](const CFormatField *field) {
        QStringList options;
        for (const CFormatOption *option : field->options()) {
            options << option->text() + (option->isDefault() ? QStringLiteral("*") : QString());
            if (!option->image().isEmpty())
                pictures << option->image();
        }
        return field->name() + QLatin1Char('(') + options.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    QStringList fixedText;
    for (const CFormatField *field : qAsConst(fixed))
        fixedText << fieldText(field);
    QCOMPARE(fixedText.join(QLatin1Char(' ')), QStringLiteral("品名() 宽度() 高度() 颜色(胡桃木,白橡木,象牙白*) 开向(左开,右开)"));
    QStringList formatText;
    for (const COrderFormat *format : qAsConst(formats)) {
        QStringList fields;
        for (const CFormatField *field : format->fields())
            fields << fieldText(field);
        formatText << format->name() + QStringLiteral(": ") + fields.join(QLatin1Char(' '));
    }
    QCOMPARE(formatText.join(QStringLiteral(" | ")),
             QStringLiteral("门扇: 门套(单包,双包) | 五金: 拉手(隐形拉手*,铝合金拉手) 门吸(地吸,墙吸) | "
                            "工艺: 封边(同色封边*,撞色封边) 玻璃(磨砂玻璃,长虹玻璃)"));
    // option pictures are the sample's own
    QVERIFY(pictures.size() >= 5);
    for (const QString &url : qAsConst(pictures)) {
        const QString cached = PhotoManager::cachePathForUrl(url);
        PhotoManager::ensurePictureDownloaded(url, cached);
        QVERIFY2(!QImage(cached).isNull(), qPrintable(url));
    }

    // the order cards: the same formats, the fixed columns in front of each
    // one's own, every option naming its column, the preselected one chosen
    const QList<OrderFormatInfo> cards = OrderFormatLoader::fromReplies(formatsReply, fixedReply);
    QCOMPARE(cards.size(), formats.size());
    for (int i = 0; i < cards.size(); ++i) {
        QCOMPARE(cards.at(i).id, formats.at(i)->id());
        QCOMPARE(cards.at(i).name, formats.at(i)->name());
        const QList<CFormatField *> columns = fixed + formats.at(i)->fields();
        QCOMPARE(cards.at(i).attributes.size(), columns.size());
        for (int k = 0; k < columns.size(); ++k) {
            const OrderAttributeInfo &attribute = cards.at(i).attributes.at(k);
            QCOMPARE(attribute.id, columns.at(k)->id());
            QCOMPARE(attribute.name, columns.at(k)->name());
            QCOMPARE(attribute.options.size(), columns.at(k)->options().size());
            for (int o = 0; o < attribute.options.size(); ++o) {
                QCOMPARE(attribute.options.at(o).fid, attribute.id);
                QCOMPARE(attribute.options.at(o).id, columns.at(k)->options().at(o)->id());
                QCOMPARE(attribute.options.at(o).selected, columns.at(k)->options().at(o)->isDefault());
            }
        }
    }
    qDeleteAll(formats);
    qDeleteAll(fixed);
}

// The older order module's list, and per group what a double click loads:
// the group's format title and its lines as the detail reads them.
void TestSampleMaker::clientOrderGroupDocuments()
{
    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    VNetwork *order = VNetwork::getInstance(QStringLiteral("order"));
    bool ok = false;
    // only group 861 was sent that day; the later groups count on their own days
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=client_order_count&cid=21&from=2026-12-10&to=2026-12-10")).toInt(&ok), 1);
    QVERIFY(ok);
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=client_order_count&cid=21&from=2026-12-12&to=2026-12-12")), QStringLiteral("1"));

    const QVariantList moneys =
        parsed(order->runCmd(QStringLiteral("&cmd=load_order_group_other_money&gid=861")), &ok).toList();
    QVERIFY(ok);
    QCOMPARE(moneys.size(), 2);
    QCOMPARE(moneys.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("运费"));
    QCOMPARE(parsed(order->runCmd(QStringLiteral("&cmd=load_order_group_other_money&gid=1")), &ok).toList().size(), 0);

    const QVariantMap quotation =
        parsed(order->runCmd(QStringLiteral("&cmd=load_client_order_group&id=871")), &ok).toMap();
    QVERIFY(ok);
    QCOMPARE(quotation.value(QStringLiteral("status")).toString(), QStringLiteral("已回传"));
    QVERIFY(!quotation.value(QStringLiteral("buyer_addr")).toString().isEmpty());
    const QVariantList photos = quotation.value(QStringLiteral("price_photos")).toList();
    QCOMPARE(photos.size(), 1);
    const QString url = photos.first().toMap().value(QStringLiteral("file_url")).toString();
    const QString cached = PhotoManager::cachePathForUrl(url);
    PhotoManager::ensurePictureDownloaded(url, cached);
    QCOMPARE(QImage(cached).size(), QSize(800, 500));

    for (const char *command : { "&cmd=send_orders&id=861&group_code=x-261210-2", "&cmd=has_confirm&gid=861",
                                 "&cmd=do_take_delivery&gid=861", "&cmd=save_pay_note&id=871&pay_note=ok" })
        QCOMPARE(order->runCmd(QLatin1String(command)), QStringLiteral("yes"));
    // the quotation reads them back
    const QVariantMap taken = parsed(order->runCmd(QStringLiteral("&cmd=load_client_order_group&id=871")), &ok).toMap();
    QVERIFY(ok);
    QCOMPARE(taken.value(QStringLiteral("status")).toString(), QStringLiteral("已到货"));
    QCOMPARE(taken.value(QStringLiteral("group_code")).toString(), QStringLiteral("x-261210-2"));
    QCOMPARE(taken.value(QStringLiteral("pay_note")).toString(), QStringLiteral("ok"));
    // no list shows an order password, which would be kept in clear
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=set_order_password&cid=21&password=abc123")), QStringLiteral("no"));

    // the dealer's detail: the lines of group 861, its changes, personnel and payments
    const QVariantMap lines = parsed(order->runCmd(QStringLiteral("&cmd=load_client_order_lines&gid=861")), &ok).toMap();
    QVERIFY(ok);
    QCOMPARE(lines.value(QStringLiteral("orders")).toList().size(), 2);
    QCOMPARE(lines.value(QStringLiteral("attrs")).toMap().size(), 2);
    QCOMPARE(lines.value(QStringLiteral("price_photos")).toList().size(), 1);
    for (const char *command :
         { "&cmd=update_order_group_status&status=%E5%B7%B2%E5%AE%9A%E8%B4%A7&gid=861", "&cmd=update_pay_client&gid=861&pay=1200", "&cmd=update_date_client&column=measure_time&value=2026-12-12%2000:00:00&gid=861",
           "&cmd=edit_order_group_address&id=861&gid=871&address=x", "&cmd=edit_order_group_note&id=861&gid=871&note=x",
           "&cmd=edit_order_group_phone&id=861&gid=871&phone=1", "&cmd=update_order_group_personnel&gid=861&id=2&name=x&type=1",
           "&cmd=del_personnel&id=3", "&cmd=del_payment&id=2" })
        QCOMPARE(order->runCmd(QLatin1String(command)), QStringLiteral("yes"));
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=load_order_password&cid=21")), QString());
    const QVariantMap changed = parsed(order->runCmd(QStringLiteral("&cmd=load_client_order_group&id=871")), &ok).toMap();
    QVERIFY(ok);
    QCOMPARE(changed.value(QStringLiteral("status")).toString(), QStringLiteral("已定货"));
    QCOMPARE(changed.value(QStringLiteral("buyer_addr")).toString(), QStringLiteral("x"));
    QCOMPARE(changed.value(QStringLiteral("note")).toString(), QStringLiteral("x"));
    QCOMPARE(changed.value(QStringLiteral("phone")).toString(), QStringLiteral("1"));
    QCOMPARE(changed.value(QStringLiteral("pay_money")).toString(), QStringLiteral("1200"));
    QCOMPARE(changed.value(QStringLiteral("measure_time")).toString(), QStringLiteral("2026-12-12 00:00:00"));
    QCOMPARE(changed.value(QStringLiteral("install_name")).toString(), QStringLiteral("x"));
    // the deleted person and payment are gone
    const QVariantList personnel = parsed(order->runCmd(QStringLiteral("&cmd=load_personnel_select&cid=21")), &ok).toList();
    QVERIFY(ok);
    QCOMPARE(personnel.size(), 2);
    QCOMPARE(personnel.first().toMap().value(QStringLiteral("type")).toString(), QStringLiteral("0"));
    const QVariantList payments = parsed(order->runCmd(QStringLiteral("&cmd=load_all_payment&cid=21")), &ok).toList();
    QVERIFY(ok);
    QCOMPARE(payments.size(), 1);
    QCOMPARE(payments.first().toMap().value(QStringLiteral("pay_time")).toString(), QStringLiteral("2026-11-05 09:30:00"));
    // an empty form changes nothing; a whole one is kept
    for (const char *post : { "&cmd=back_order_group", "&cmd=add_personnel", "&cmd=edit_personnel", "&cmd=save_payment",
                              "&cmd=edit_payment" }) {
        QByteArray body = "data=%7B%7D";
        QCOMPARE(order->getPostResult(QLatin1String(post), body), QStringLiteral("no"));
    }
    const auto post = [order](const char *command, const QVariantMap &data) {
        QByteArray body = Fendal::VCommand::formData(QJsonDocument::fromVariant(data).toJson(QJsonDocument::Compact));
        return order->getPostResult(QLatin1String(command), body);
    };
    QCOMPARE(post("&cmd=back_order_group", { { "id", 861 }, { "gid", 871 } }), QStringLiteral("yes"));
    const QString person = post("&cmd=add_personnel", { { "personnel_name", QStringLiteral("王师傅") }, { "type", "1" } });
    QVERIFY2(person.toInt() > 0, qPrintable(person));
    QCOMPARE(post("&cmd=edit_personnel", { { "id", person }, { "note", QStringLiteral("新来的") } }), QStringLiteral("yes"));
    const QString payment = post("&cmd=save_payment", { { "money", "100" }, { "bank_name", QStringLiteral("农业银行") } });
    QVERIFY2(payment.toInt() > 0, qPrintable(payment));
    QCOMPARE(post("&cmd=edit_payment", { { "id", payment }, { "money", "150.5" } }), QStringLiteral("yes"));
    const QString people = order->runCmd(QStringLiteral("&cmd=load_personnel_select&cid=21"));
    QVERIFY2(people.contains(QStringLiteral("王师傅")) && people.contains(QStringLiteral("新来的")), qPrintable(people));
    QVERIFY2(order->runCmd(QStringLiteral("&cmd=load_all_payment&cid=21")).contains(QStringLiteral("\"money\":\"150.5\"")),
             "edited payment");
    QCOMPARE(parsed(order->runCmd(QStringLiteral("&cmd=load_client_order_group&id=871"))).toMap().value(QStringLiteral("status")).toString(),
             QStringLiteral("未量尺寸"));

    const QVariantList companies = parsed(order->runCmd(QStringLiteral("&cmd=load_delivery_company")), &ok).toList();
    QVERIFY(ok);
    QCOMPARE(companies.size(), 3);
    for (const QVariant &company : companies)
        for (const char *key : { "id", "name", "phone", "note", "qq", "weixin" })
            QVERIFY(company.toMap().contains(QLatin1String(key)));

    // the dealer's other groups, further along the ladder: each one's status,
    // lines with attributes and other money come back under its own ids
    struct Later
    {
        const char *id;
        const char *gid;
        const char *status;
        QStringList lineIds;
        int otherMoneys;
    };
    const QVector<Later> later {
        { "862", "872", "已定货", { QStringLiteral("8621") }, 1 },
        { "863", "873", "已到货", { QStringLiteral("8631"), QStringLiteral("8632") }, 1 },
        { "864", "874", "已安装", { QStringLiteral("8641") }, 0 },
    };
    for (const Later &group : later) {
        const QString id = QLatin1String(group.id);
        const QVariantMap detail =
            parsed(order->runCmd(QStringLiteral("&cmd=load_client_order_group&id=") + QLatin1String(group.gid)), &ok).toMap();
        QVERIFY2(ok, group.id);
        QCOMPARE(detail.value(QStringLiteral("status")).toString(), QString::fromUtf8(group.status));
        QVERIFY(ClientOrderGroup::isOrdered(detail.value(QStringLiteral("status")).toString()));
        QVERIFY(!detail.value(QStringLiteral("buyer_addr")).toString().isEmpty());

        const QString reply = order->runCmd(QStringLiteral("&cmd=load_client_order_lines&gid=") + id);
        ClientOrderGroup record;
        ClientOrderGroup::Detail read;
        QVERIFY2(record.readDetail(reply, &read), group.id);
        QStringList lineIds;
        for (const QVariant &line : qAsConst(read.orders)) {
            const QVariantMap map = line.toMap();
            lineIds << map.value(QStringLiteral("id")).toString();
            QCOMPARE(map.value(QStringLiteral("group_id")).toString(), id);
            QVERIFY(map.value(QStringLiteral("money_final")).toString().toInt() > 0);
            QCOMPARE(read.attrs.value(lineIds.last()).toList().size(), 2);
        }
        QCOMPARE(lineIds, group.lineIds);

        const QVariantList others =
            parsed(order->runCmd(QStringLiteral("&cmd=load_order_group_other_money&gid=") + id), &ok).toList();
        QVERIFY2(ok, group.id);
        QCOMPARE(others.size(), group.otherMoneys);
    }
}

// The factory's detail of a group of the sample dealer: two sub-orders,
// one with stored money lines, the quotation picture, and the changes the
// detail and its list send, each refused for a group the sample lacks.
void TestSampleMaker::factoryOrderGroupDetail()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork *order = VNetwork::getInstance(QStringLiteral("order"));
    bool ok = false;
    const QVariantMap detail = parsed(order->runCmd(QStringLiteral("&cmd=load_factory_order&gid=881")), &ok).toMap();
    QVERIFY(ok);
    const QVariantList subOrders = detail.value(QStringLiteral("orders")).toList();
    QCOMPARE(subOrders.size(), 2);
    const QString first = subOrders.first().toMap().value(QStringLiteral("id")).toString();
    const QString second = subOrders.last().toMap().value(QStringLiteral("id")).toString();
    QCOMPARE(detail.value(QStringLiteral("attrs")).toMap().value(second).toList().size(), 2);
    QCOMPARE(detail.value(QStringLiteral("moneys")).toMap().value(first).toList().size(), 1);
    QVERIFY(detail.value(QStringLiteral("moneys")).toMap().value(second).toList().isEmpty());
    const QVariantList photos = detail.value(QStringLiteral("price_photos")).toList();
    QCOMPARE(photos.size(), 1);
    const QString url = photos.first().toMap().value(QStringLiteral("file_url")).toString();
    const QString cached = PhotoManager::cachePathForUrl(url);
    PhotoManager::ensurePictureDownloaded(url, cached);
    QCOMPARE(QImage(cached).size(), QSize(800, 500));
    QVERIFY(parsed(order->runCmd(QStringLiteral("&cmd=load_factory_order&gid=1")), &ok).toMap().isEmpty());

    for (const char *command : { "&cmd=pass_order_groups&ids=881", "&cmd=back_pass_order_groups&ids=881",
                                 "&cmd=set_group_update&gid=881&type=1", "&cmd=update_pay_factory&gid=881&pay=500.00",
                                 "&cmd=update_date_factory&column=delivery_time&value=2026-12-24%2000:00:00&gid=881",
                                 "&cmd=update_date_factory&column=finish_time&value=2026-12-30%2000:00:00&gid=881" })
        QCOMPARE(order->runCmd(QLatin1String(command)), QStringLiteral("yes"));
    for (const char *command : { "&cmd=pass_order_groups&ids=1", "&cmd=update_pay_factory&gid=1&pay=1",
                                 "&cmd=update_date_factory&column=status&value=x&gid=881" })
        QVERIFY(order->runCmd(QLatin1String(command)) != QStringLiteral("yes"));

    QByteArray lines = Fendal::VCommand::formData(R"([{"name":"门扇","price":"680","count":"1","discount":"10","money":"680","priority":"0"}])");
    QCOMPARE(order->getPostResult(QStringLiteral("&cmd=update_client_order_money&order_id=8812&group_id=881"), lines),
             QStringLiteral("yes"));
    QByteArray withdraw = Fendal::VCommand::formData(R"({"group_id":"881"})");
    QCOMPARE(order->getPostResult(QStringLiteral("&cmd=back_recall_price"), withdraw), QStringLiteral("yes"));
    QByteArray unknown = Fendal::VCommand::formData(R"({"group_id":"1"})");
    QVERIFY(order->getPostResult(QStringLiteral("&cmd=back_recall_price"), unknown) != QStringLiteral("yes"));

    // the quotation: each picture record a new id, its address, the confirmation
    const QString photo = order->runCmd(QStringLiteral("&cmd=save_order_price_photo&oid=881"));
    const QString next = order->runCmd(QStringLiteral("&cmd=save_order_price_photo&oid=881"));
    QVERIFY2(photo.toInt() >= 1, qPrintable(photo));
    QCOMPARE(next.toInt(), photo.toInt() + 1);
    QVERIFY(parsed(order->runCmd(QStringLiteral("&cmd=save_order_price_photo&oid=1")), &ok).toMap().value("result")
            == QStringLiteral("no"));
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=change_order_price_photo&id=%1&url=p/acme/orderprice/1.png").arg(next)),
             QStringLiteral("yes"));
    QVERIFY(order->runCmd(QStringLiteral("&cmd=change_order_price_photo&id=%1&url=p/x.png").arg(next.toInt() + 1))
            != QStringLiteral("yes"));
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=confirm_order&id=881")), QStringLiteral("yes"));
    QVERIFY(order->runCmd(QStringLiteral("&cmd=confirm_order&id=1")) != QStringLiteral("yes"));
}

void TestSampleMaker::factoryOrderManagerScreens()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork *order = VNetwork::getInstance(QStringLiteral("order"));
    bool ok = false;
    const auto groups = [&](const QString &command) {
        QStringList ids;
        for (const QVariant &group : parsed(order->runCmd(command), &ok).toList())
            ids << group.toMap().value(QStringLiteral("id")).toString();
        return ids;
    };
    // every tab lists a group of the sample dealer this year
    const QString year = QStringLiteral("&from=2026-01-01&to=2026-12-31");
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=新订单") + year), QStringList { "882" });
    QVERIFY(ok);
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=已报价") + year), (QStringList { "881", "883" }));
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=正在生产") + year), QStringList { "884" });
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=已发货") + year), QStringList { "885" });
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=已到货") + year), QStringList { "886" });
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=所有订单") + year).size(), 6);
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=所有订单&from=2026-12-01&to=2026-12-31")),
             (QStringList { "881", "882", "883" }));
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group&status=已报价&key=经销商-883")), QStringList { "883" });

    for (const char *command : { "&cmd=produce_order_groups&ids=881,883", "&cmd=send_order_groups&ids=884",
                                 "&cmd=pass_payment&id=1&status=1", "&cmd=del_delivery_company&id=3" })
        QCOMPARE(order->runCmd(QLatin1String(command)), QStringLiteral("yes"));
    for (const char *command : { "&cmd=produce_order_groups&ids=1", "&cmd=send_order_groups&ids=",
                                 "&cmd=pass_payment&id=99&status=1", "&cmd=pass_payment&id=2&status=7" })
        QVERIFY(order->runCmd(QLatin1String(command)) != QStringLiteral("yes"));

    QByteArray delivery = Fendal::VCommand::formData(R"({"id":"882","delivery_company":"顺丰物流"})");
    QCOMPARE(order->getPostResult(QStringLiteral("&cmd=set_factory_order_group_delivery"), delivery),
             QStringLiteral("yes"));
    QByteArray company = Fendal::VCommand::formData(R"({"name":"快达","linkman":"","phone":"1","note":""})");
    QVERIFY(order->getPostResult(QStringLiteral("&cmd=add_delivery_company"), company).toInt() >= 4);
    QByteArray edited = Fendal::VCommand::formData(R"({"id":"2","name":"德邦物流","qq":""})");
    QCOMPARE(order->getPostResult(QStringLiteral("&cmd=edit_delivery_company"), edited), QStringLiteral("yes"));

    const QVariantList payments = parsed(order->runCmd(QStringLiteral("&cmd=load_all_factory_payment")), &ok).toList();
    QVERIFY(ok && !payments.isEmpty());
    QCOMPARE(payments.first().toMap().value(QStringLiteral("customer_name")).toString(), QStringLiteral("样品经销商"));

    const QVariantList totals = parsed(order->runCmd(QStringLiteral(
        "&cmd=load_factory_order_group_finance_customer&from=2026-12-01&to=2026-12-31")), &ok).toList();
    QCOMPARE(totals.size(), 1);
    QCOMPARE(totals.first().toMap().value(QStringLiteral("all_money")).toString(), QStringLiteral("7246"));
    // group 881's payment was set to 500 by the group detail test
    QCOMPARE(totals.first().toMap().value(QStringLiteral("all_pay_money")).toString(), QStringLiteral("1000"));
    QCOMPARE(groups(QStringLiteral("&cmd=load_factory_order_group_finance&from=2026-11-01&to=2026-11-30&customer_id=21")),
             (QStringList { "884", "885" }));

    // the quotation sender's records take their pictures' addresses
    const QString record = order->runCmd(QStringLiteral("&cmd=add_call_back&cid=21&cName=样品经销商&address=样品花园"));
    QVERIFY2(record.toInt() >= 1, qPrintable(record));
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=change_order_price_photo&id=%1&url=p/acme/orderprice/2.png").arg(record)),
             QStringLiteral("yes"));
    QCOMPARE(order->runCmd(QStringLiteral("&cmd=add_call_back&cid=0&cName=&address=")), QStringLiteral("no"));

    // the logistics pictures of the sample dealer, drawn by the painter
    VNetwork *logistics = VNetwork::getInstance(QStringLiteral("logistics"));
    logistics->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace(
        QStringLiteral("appVomix2"), QStringLiteral("appVomix2Logistics")));
    const QVariantList entries = parsed(logistics->runCmd(QStringLiteral(
        "&cmd=load_logistics&id=21&from=2026-01-01&to=2026-12-31")), &ok).toList();
    QCOMPARE(entries.size(), 2);
    // the screens fetch them from the logistics root, the program's root
    const QString picture = entries.first().toMap().value(QStringLiteral("thumb_url")).toString();
    const QString thumbFile = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/logistics_thumb.png");
    HttpFile fetch;
    fetch.downloadToFile(logistics->getServerRootPath() + QLatin1Char('/') + picture, thumbFile, QString());
    QVERIFY(!QImage(thumbFile).isNull());
    QVERIFY(parsed(logistics->runCmd(QStringLiteral("&cmd=load_logistics&id=21&from=2026-12-11&to=2026-12-31")), &ok)
                .toList()
                .size()
            == 1);
    QVERIFY(logistics->runCmd(QStringLiteral("&cmd=save_logistic&name=a&url=p/acme/logistics/1.jpg&time=26-12-15%2010:00:00&cid=21"))
                .toInt()
            >= 1);
    QCOMPARE(logistics->runCmd(QStringLiteral("&cmd=save_logistic&name=a&url=&time=&cid=21")), QStringLiteral("no"));
    QCOMPARE(logistics->runCmd(QStringLiteral("&cmd=delete_logistic&id=701")), QStringLiteral("yes"));
}

void TestSampleMaker::olderOrderGroupsAndTheirLines()
{
    const QVariantMap dealer = signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword);
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork *order = VNetwork::getInstance(QStringLiteral("order"));

    // the detail's columns and the names of the further details
    QList<COrderFormat *> formats;
    QList<CFormatField *> fixed;
    QVERIFY(COrderFormat::readFormats(order->runCmd(QStringLiteral("&cmd=load_formats")), &formats));
    QVERIFY(CFormatField::readFixedFields(order->runCmd(QStringLiteral("&cmd=load_default_order_format")), &fixed));
    QSet<int> shown;
    QSet<int> named;
    QStringList titles;
    for (const CFormatField *field : qAsConst(fixed))
        shown << field->id();
    for (const COrderFormat *format : qAsConst(formats)) {
        titles << format->name();
        for (const CFormatField *field : format->fields())
            named << field->id();
    }
    qDeleteAll(formats);
    qDeleteAll(fixed);
    QMap<QString, QVariantMap> products;
    for (const QVariant &item : SampleLibrary::build().value(QStringLiteral("first")).toMap()
                 .value(QStringLiteral("product")).toList())
        products.insert(item.toMap().value(QStringLiteral("name")).toString(), item.toMap());
    const auto isPicture = [](const QString &url) {
        const QString cached = PhotoManager::cachePathForUrl(url);
        PhotoManager::ensurePictureDownloaded(url, cached);
        return !QImage(cached).isNull();
    };

    bool ok = false;
    const QVariant groups = parsed(order->runCmd(QStringLiteral("&cmd=load_order_group&cid=0")), &ok);
    QVERIFY(ok && groups.userType() == QMetaType::QVariantList);
    QVERIFY(groups.toList().size() >= 2);
    int unread = 0;
    bool furtherDetail = false;
    bool pictureValue = false;
    bool otherInfo = false;
    QSet<int> ids;
    for (const QVariant &item : groups.toList()) {
        const QVariantMap group = item.toMap();
        const int id = positiveId(group.value(QStringLiteral("id")));
        QVERIFY(id > 0 && !ids.contains(id));
        ids << id;
        QCOMPARE(group.value(QStringLiteral("cid")).toString(), dealer.value(QStringLiteral("id")).toString());
        QCOMPARE(group.value(QStringLiteral("customer")).toString(), dealer.value(QStringLiteral("name")).toString());
        QVERIFY(isTime(group.value(QStringLiteral("create_time")).toString()));
        QVERIFY(!group.value(QStringLiteral("order_code")).toString().isEmpty());
        const int status = group.value(QStringLiteral("status")).toInt();
        QVERIFY(status >= 0 && status <= 3);
        if (status == 0)
            ++unread;

        const QVariantMap format = parsed(order->runCmd(QStringLiteral("&cmd=load_group_format&gid=%1").arg(id)), &ok).toMap();
        QVERIFY(ok);
        QVERIFY(titles.contains(format.value(QStringLiteral("title")).toMap().value(QStringLiteral("name")).toString()));
        const QVariant lines = parsed(order->runCmd(QStringLiteral("&cmd=load_order&gid=%1").arg(id)), &ok);
        QVERIFY(ok && lines.userType() == QMetaType::QVariantList && !lines.toList().isEmpty());
        QStringList files;
        for (const QVariant &entry : lines.toList()) {
            const QVariantMap line = entry.toMap();
            QVERIFY(positiveId(line.value(QStringLiteral("id"))) > 0);
            QCOMPARE(line.value(QStringLiteral("gid")).toInt(), id);
            const QVariantMap product = products.value(line.value(QStringLiteral("name")).toString());
            QVERIFY2(!product.isEmpty(), qPrintable(line.value(QStringLiteral("name")).toString()));
            QCOMPARE(line.value(QStringLiteral("file_url")), product.value(QStringLiteral("file_url")));
            QCOMPARE(line.value(QStringLiteral("thumb_url")), product.value(QStringLiteral("thumb_url")));
            files << line.value(QStringLiteral("file_url")).toString();
            for (const char *key : { "width", "height", "count" })
                QVERIFY2(line.value(QLatin1String(key)).toInt() > 0, key);
            QVERIFY(line.value(QStringLiteral("attr")).userType() == QMetaType::QVariantList);
            QSet<int> valued;
            for (const QVariant &a : line.value(QStringLiteral("attr")).toList()) {
                const QVariantMap attr = a.toMap();
                const int fid = attr.value(QStringLiteral("fid")).toInt();
                QVERIFY2(shown.contains(fid) || named.contains(fid), qPrintable(QString::number(fid)));
                furtherDetail = furtherDetail || !shown.contains(fid);
                valued << fid;
                for (const char *key : { "value", "detail_text", "detail_image" })
                    QVERIFY2(attr.value(QLatin1String(key)).userType() == QMetaType::QString, key);
                const QString image = attr.value(QStringLiteral("detail_image")).toString();
                if (!image.isEmpty() && !attr.value(QStringLiteral("detail_text")).toString().isEmpty()) {
                    QVERIFY2(isPicture(image), qPrintable(image));
                    pictureValue = true;
                }
            }
            QCOMPARE(valued & shown, shown); // a value for every column
            // pairs of a name and a value, read alike by the details and the export
            const QString info = line.value(QStringLiteral("other_info")).toString();
            for (const QString &pair : info.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                QCOMPARE(pair.split(QLatin1Char(':')).size(), 2);
                QVERIFY(!pair.contains(QLatin1Char(',')));
                otherInfo = true;
            }
        }
        // the thumbnail shows the group's own products
        const QVariantList images = group.value(QStringLiteral("images")).toList();
        QVERIFY(!images.isEmpty());
        for (const QVariant &image : images) {
            QVERIFY(files.contains(image.toString()));
            QVERIFY2(isPicture(image.toString()), qPrintable(image.toString()));
        }
    }
    QCOMPARE(unread, 1);
    QVERIFY(furtherDetail);
    QVERIFY(pictureValue);
    QVERIFY(otherInfo);

    // a group the sample does not hold: no lines, no title
    QCOMPARE(parsed(order->runCmd(QStringLiteral("&cmd=load_order&gid=99999"))), QVariant(QVariantList()));
    const QVariant none = parsed(order->runCmd(QStringLiteral("&cmd=load_group_format&gid=99999")), &ok);
    QVERIFY(ok && none.userType() == QMetaType::QVariantMap && !none.toMap().contains(QStringLiteral("title")));
}

void TestSampleMaker::readMarkIsKept_data()
{
    QTest::addColumn<QString>("body"); // %1: the unread group's id
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("status"); // the group's status after

    QTest::newRow("form body") << R"(data={"id":%1,"status":1})" << false << 0;
    QTest::newRow("not JSON") << "yes" << false << 0;
    QTest::newRow("no id") << R"({"status":1})" << false << 0;
    QTest::newRow("no such group") << R"({"id":99999,"status":1})" << false << 0;
    QTest::newRow("no such status") << R"({"id":%1,"status":7})" << false << 0;
    QTest::newRow("read") << R"({"id":%1,"status":1})" << true << 1;
}

// "setOrderStatus" as the list posts it on "defalut": the bare JSON body.
// The list shows the stored mark when it loads again.
void TestSampleMaker::readMarkIsKept()
{
    QFETCH(QString, body);
    QFETCH(bool, taken);
    QFETCH(int, status);

    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    int unread = 0;
    for (const QVariant &item : SampleLibrary::build().value(QStringLiteral("olderOrderGroups")).toList()) {
        const QVariantMap group = item.toMap().value(QStringLiteral("group")).toMap();
        if (group.value(QStringLiteral("status")).toInt() == 0)
            unread = group.value(QStringLiteral("id")).toInt();
    }
    QVERIFY(unread > 0);

    QByteArray payload = body.arg(unread).toUtf8();
    const QString reply = VNetwork::getInstance(QStringLiteral("defalut"))
            ->getPostResult(Fendal::VCommand(QStringLiteral("setOrderStatus")), payload);
    QCOMPARE(reply == QLatin1String("yes"), taken);
    QVERIFY(!reply.isEmpty());

    int stored = -1;
    const QVariantList groups = parsed(VNetwork::getInstance(QStringLiteral("order"))
                                               ->runCmd(QStringLiteral("&cmd=load_order_group&cid=0"))).toList();
    for (const QVariant &item : groups) {
        if (item.toMap().value(QStringLiteral("id")).toInt() == unread)
            stored = item.toMap().value(QStringLiteral("status")).toInt();
    }
    QCOMPARE(stored, status);
}

// The wood orders: the five wood tables that the full load carries and
// "load_order_sql" refreshes, priced by the evaluator as a quotation does;
// a line's money rows, a script's variables and the editors' saves.
void TestSampleMaker::woodOrdersPriceFromTheSampleScript()
{
    const QVariantMap account = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    takeSession(account);
    const QString orderUrl = VNetwork::getInstance(QStringLiteral("order"))->getServerUrl();
    VNetwork *wood = VNetwork::getInstance(QStringLiteral("order_wood"));
    wood->setServerUrl(QString(orderUrl).replace(QStringLiteral("appVomixOrder"), QStringLiteral("appVomixOrderWood")));

    bool ok = false;
    const QVariantMap tables = parsed(wood->runCmd(QStringLiteral("&cmd=load_order_sql")), &ok).toMap();
    QVERIFY(ok);
    const QVariantMap second = SampleLibrary::build().value(QStringLiteral("second")).toMap();
    for (const char *key : { "order_format_wood", "script_var_wood", "script_var_item_wood", "script_area_wood",
                             "script_money_wood" }) {
        QVERIFY2(!tables.value(QLatin1String(key)).toList().isEmpty(), key);
        QCOMPARE(tables.value(QLatin1String(key)), second.value(QLatin1String(key)));
    }

    // the factory's own database, as the full load leaves it
    VDataBase::getInstance()->setName(QLatin1String(SampleLibrary::FactoryUser));
    DataUpdate refresher;
    refresher.setData(tables);
    QVERIFY(refresher.doReloadOrderData());
    VSetting settings;
    settings.setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    Script script;
    settings.remove(QStringLiteral("order_type"));
    const QVariantMap values { { QStringLiteral("材质"), QStringLiteral("胡桃木") },
                               { QStringLiteral("材质单价"), QStringLiteral("180") },
                               { QStringLiteral("宽"), QStringLiteral("1500") },
                               { QStringLiteral("高"), QStringLiteral("2000") },
                               { QStringLiteral("型材颜色"), QStringLiteral("黑") } };
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        script.setValue(it.key(), it.value());
    script.load(QStringLiteral("101"));
    script.calculateArea();
    script.calculateMoney();
    QStringList priced;
    for (const ScriptLine &line : script.moneyLines())
        priced << line.name + QLatin1Char(' ') + line.third + QLatin1Char('*') + line.second + QLatin1Char('=')
                        + line.fourth;
    QCOMPARE(priced, QStringList({ "门板 180*3=540", "五金 35*4=140", "黑色加价 50*1=50" }));

    const QVariantList rows = parsed(wood->runCmd(QStringLiteral("&cmd=load_order_user_money&id=1")), &ok).toList();
    QVERIFY(ok);
    QCOMPARE(rows.size(), 2);
    for (const QVariant &row : rows)
        QCOMPARE(row.toMap().keys(), QStringList({ "count", "discount", "money", "name", "price" }));

    const QVariantList variables =
            parsed(wood->runCmd(QStringLiteral("&cmd=load_script_var_wood&script_id=101&cid=1")), &ok).toList();
    QVERIFY(ok);
    QCOMPARE(variables.size(), 1);
    QCOMPARE(variables.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("扇数"));
    QCOMPARE(variables.first().toMap().value(QStringLiteral("items")).toList().size(), 2);

    // the editors' saves: the sample's wood tables are its own, so they are
    // refused rather than answered as kept
    for (const char *command : { "update_order_wood", "save_script_money_wood",
                                 "add_script_var_wood", "edit_script_var_wood", "del_script_var_wood",
                                 "update_var_sort_wood", "update_order_format_wood" })
        QCOMPARE(wood->runCmd(QStringLiteral("&cmd=") + QLatin1String(command)), QStringLiteral("no"));
    QCOMPARE(VNetwork::getInstance(QStringLiteral("order"))->runCmd(QStringLiteral("&cmd=save_product_attribute")),
             QStringLiteral("no"));
}

VNetwork *TestSampleMaker::scanOrderEndpoint()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QString orderUrl = VNetwork::getInstance(QStringLiteral("order"))->getServerUrl();
    VNetwork *scan = VNetwork::getInstance(QStringLiteral("scan_order"));
    scan->setServerUrl(QString(orderUrl).replace(QStringLiteral("appVomixOrder"), QStringLiteral("AppVomixScanOrder")));
    return scan;
}

void TestSampleMaker::scannedOrdersOfTheChosenDays_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("days");

    QTest::newRow("one day") << "2026-03-02" << "2026-03-02"
                             << QStringList({ "2026-03-02", "2026-03-02", "2026-03-02" });
    QTest::newRow("two days") << "2026-03-01" << "2026-03-02"
                              << QStringList({ "2026-03-02", "2026-03-01", "2026-03-01" });
    QTest::newRow("a month") << "2026-02-01" << "2026-03-01"
                             << QStringList({ "2026-03-01", "2026-02-28", "2026-02-27" });
    QTest::newRow("reversed") << "2026-03-02" << "2026-03-01" << QStringList();
    QTest::newRow("no date") << "" << "2026-03-01" << QStringList();
    QTest::newRow("not a date") << "2026-02-30" << "2026-03-01" << QStringList();
}

// "load_scan_order" as the list screen reads it: the orders with their
// attributes, dated within the days asked for; the format table's load
// and the screens' saves
void TestSampleMaker::scannedOrdersOfTheChosenDays()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, days);
    VNetwork *scan = scanOrderEndpoint();

    bool ok = false;
    const QVariantMap reply = parsed(scan->runCmd(Fendal::VCommand(QStringLiteral("load_scan_order"))
                                                          .add(QStringLiteral("from"), from)
                                                          .add(QStringLiteral("to"), to)),
                                     &ok)
                                      .toMap();
    QVERIFY(ok);
    QCOMPARE(reply.keys(), QStringList({ "attrs", "orders" }));
    const QVariantList orders = reply.value(QStringLiteral("orders")).toList();
    const QVariantMap attrs = reply.value(QStringLiteral("attrs")).toMap();
    QStringList dated;
    QStringList first;
    QSet<QString> productIds;
    for (const QVariant &item : orders) {
        const QVariantMap order = item.toMap();
        const QString created = order.value(QStringLiteral("create_time")).toString();
        QVERIFY2(QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid(), qPrintable(created));
        dated << created.left(10);
        if (order.value(QStringLiteral("isFirst")).toString() == QLatin1String("1"))
            first << order.value(QStringLiteral("id")).toString();
        productIds << order.value(QStringLiteral("pid")).toString();
        // the list's columns 3 to 7
        QStringList labels;
        for (const QVariant &attr : attrs.value(order.value(QStringLiteral("id")).toString()).toList())
            labels << attr.toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(labels, QStringList({ "总宽", "总高", "扇数", "型材颜色", "单价" }));
    }
    QCOMPARE(dated, days);
    if (days.isEmpty()) {
        QVERIFY(attrs.isEmpty());
        return;
    }
    QCOMPARE(first.size(), 1);
    QCOMPARE(productIds.size(), 1);

    // one of the sample's products, whose id names the script the format
    // table loads
    const QString pid = *productIds.cbegin();
    const QString pName = orders.first().toMap().value(QStringLiteral("pName")).toString();
    bool known = false;
    for (const QVariant &item : SampleLibrary::build().value(QStringLiteral("first")).toMap()
                                        .value(QStringLiteral("product")).toList()) {
        const QVariantMap product = item.toMap();
        known = known || (product.value(QStringLiteral("id")).toString() == pid
                          && product.value(QStringLiteral("name")).toString() == pName);
    }
    QVERIFY2(known, qPrintable(pid + QLatin1Char(' ') + pName));
    const QVariantMap formats = parsed(scan->runCmd(Fendal::VCommand(QStringLiteral("load_scan_order_format"))
                                                            .add(QStringLiteral("script_id"), pid)),
                                       &ok)
                                        .toMap();
    QVERIFY(ok);
    QStringList labels;
    for (const QVariant &item : formats.value(QStringLiteral("format")).toList()) {
        QCOMPARE(item.toMap().value(QStringLiteral("script_id")).toString(), pid);
        labels << item.toMap().value(QStringLiteral("label")).toString();
    }
    QCOMPARE(labels, QStringList({ "总宽", "总高", "扇数", "型材颜色", "单价" }));
    const QVariantMap none = parsed(scan->runCmd(Fendal::VCommand(QStringLiteral("load_scan_order_format"))
                                                         .add(QStringLiteral("script_id"), QStringLiteral("1"))),
                                    &ok)
                                     .toMap();
    QVERIFY(ok);
    QCOMPARE(none, QVariantMap({ { QStringLiteral("format"), QVariantList() } }));

    // without an order nothing is changed
    for (const char *command : { "update_order_money", "edit_scan_order", "delete_scan_orders" })
        QCOMPARE(scan->runCmd(QStringLiteral("&cmd=") + QLatin1String(command)), QStringLiteral("no"));
}

void TestSampleMaker::scannedOrdersPriceFromTheSampleScript_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("money");

    QTest::newRow("priced when shown") << "9001" << "1.8" << "684.0";
    QTest::newRow("silver") << "9002" << "0.9" << "342.0";
    QTest::newRow("black costs more") << "9003" << "3" << "1200.0";
}

// The second load's formula tables, written as the full load writes them,
// price the sample's scanned orders; those already priced carry the same.
void TestSampleMaker::scannedOrdersPriceFromTheSampleScript()
{
    QFETCH(QString, id);
    QFETCH(QString, area);
    QFETCH(QString, money);

    writeScanFormulas(QStringLiteral("scanscript"));
    if (QTest::currentTestFailed())
        return;

    QVariantMap order;
    for (const QVariant &item : SampleLibrary::build().value(QStringLiteral("scanOrders")).toMap()
                                        .value(QStringLiteral("orders")).toList()) {
        if (item.toMap().value(QStringLiteral("id")).toString() == id)
            order = item.toMap();
    }
    QVERIFY(!order.isEmpty());
    // what the list screen sets: the order's fields and its attributes
    Script script;
    script.clearValues();
    for (auto it = order.cbegin(); it != order.cend(); ++it)
        script.setValue(it.key(), it.value().toString());
    for (const QVariant &item : SampleLibrary::build().value(QStringLiteral("scanOrders")).toMap()
                                        .value(QStringLiteral("attrs")).toMap().value(id).toList())
        script.setValue(item.toMap().value(QStringLiteral("label")).toString(), item.toMap().value(QStringLiteral("value")));
    script.load(order.value(QStringLiteral("pid")).toString());
    script.calculateArea();
    script.calculateMoney();
    QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join(QLatin1Char('\n'))));
    QCOMPARE(script.areaText(), area);
    QCOMPARE(script.totalMoneyText(), money);
    if (order.value(QStringLiteral("isFirst")).toString() != QLatin1String("1")) {
        QCOMPARE(order.value(QStringLiteral("area")).toString(), area);
        QCOMPARE(order.value(QStringLiteral("money")).toString(), money);
    }
}

// The list screen against the sample: today's three orders, the first
// priced by the sample's script and its price saved.
void TestSampleMaker::scannedOrderListShowsTheSample()
{
    scanOrderEndpoint();
    writeScanFormulas(QStringLiteral("scanlist"));
    if (QTest::currentTestFailed())
        return;

    VomixTest::WarnAnswerer warnings;
    ScanOrderWidget screen;
    QSignalSpy saved(screen.orderView()->util(), &ScanOrderViewUtil::sDoSaveDone);
    const QAbstractItemModel *model = screen.orderView()->model();
    QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(), 3, 10000);
    const QString today = QDate::currentDate().toString(QStringLiteral("yy-MM-dd"));
    const QStringList expected[] = {
        { "13800001111", "张三", "1200", "1500", "2", "白色", "380", "1.8", "684.0", today },
        { "13900002222", "李四", "900", "1000", "1", "银色", "380", "0.9", "342.0", today },
        { "13700003333", "王五", "1500", "2000", "3", "黑色", "380", "3", "1200.0", today },
    };
    for (int row = 0; row < 3; ++row) {
        QStringList shown;
        for (int column : { 0, 1, 3, 4, 5, 6, 7, 8, 9, 10 })
            shown << model->index(row, column).data().toString();
        QCOMPARE(shown, expected[row]);
    }
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
    QCOMPARE(saved.first().value(0).toString(), QStringLiteral("9001"));
    QCOMPARE(saved.first().value(1).toString(), QStringLiteral("yes"));
    QVERIFY2(warnings.messages.isEmpty(), qPrintable(warnings.messages.join(QLatin1Char('\n'))));
}


// The area editor's save answers in the service's JSON form, and the room's
// next load reads the areas sent; an unknown room is refused with a reason.
void TestSampleMaker::roomAreasSavedComeBack()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork::getInstance(QStringLiteral("room"))
            ->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace("appVomix2", "AppVomix2Room"));
    const QVariantMap save {
        { QStringLiteral("rid"), QStringLiteral("402") },
        { QStringLiteral("shelter"), QStringLiteral("0.5,0.5;0.6,0.5;0.6,0.6;t") },
        { QStringLiteral("data"), QVariantList {
                  QVariantMap { { QStringLiteral("name"), QStringLiteral("门洞") },
                                { QStringLiteral("area"), QStringLiteral("0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t") },
                                { QStringLiteral("bounding"), QString() } },
                  QVariantMap { { QStringLiteral("name"), QStringLiteral("窗") },
                                { QStringLiteral("area"), QStringLiteral("0.6,0.2;0.8,0.2;0.8,0.4;t") },
                                { QStringLiteral("bounding"), QStringLiteral("0.6,0.2;0.8,0.2;0.8,0.4;0.6,0.4;t") } } } } };
    const QByteArray body = QJsonDocument::fromVariant(save).toJson(QJsonDocument::Compact);
    QCOMPARE(parsed(send(QStringLiteral("room"), QStringLiteral("form"), QStringLiteral("&cmd=save_room_area"), body)).toMap(),
             (QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") } }));

    const QVariantMap loaded = parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_area&id=402"))).toMap();
    QCOMPARE(loaded.value(QStringLiteral("vx_room")).toMap().value(QStringLiteral("shelter_area")).toString(),
             save.value(QStringLiteral("shelter")).toString());
    const QVariantList areas = loaded.value(QStringLiteral("vx_room_area")).toList();
    QCOMPARE(areas.size(), 2);
    QCOMPARE(areas.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("门洞"));
    QCOMPARE(areas.at(0).toMap().value(QStringLiteral("select_area")).toString(),
             QStringLiteral("0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t"));
    QCOMPARE(areas.at(1).toMap().value(QStringLiteral("bounding")).toString(),
             QStringLiteral("0.6,0.2;0.8,0.2;0.8,0.4;0.6,0.4;t"));
    for (const QVariant &area : areas)
        QCOMPARE(area.toMap().value(QStringLiteral("rid")).toString(), QStringLiteral("402"));
    // the other rooms keep theirs
    const QVariantList other = parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_area&id=401")))
                                       .toMap().value(QStringLiteral("vx_room_area")).toList();
    QVERIFY(!other.isEmpty());
    QVERIFY(other.first().toMap().value(QStringLiteral("name")).toString() != QStringLiteral("门洞"));

    QVariantMap unknown = save;
    unknown.insert(QStringLiteral("rid"), QStringLiteral("99999"));
    const QVariantMap refused = parsed(send(QStringLiteral("room"), QStringLiteral("form"), QStringLiteral("&cmd=save_room_area"),
                                            QJsonDocument::fromVariant(unknown).toJson(QJsonDocument::Compact))).toMap();
    QCOMPARE(refused.value(QStringLiteral("flag")).toString(), QStringLiteral("no"));
    QVERIFY(!refused.value(QStringLiteral("msg")).toString().isEmpty());
}

// The dealer form's price coefficient and grade are what the next reads
// give: the coefficient list and the client information the grade name
// comes from.
void TestSampleMaker::dealerCoefficientAndGradeAreKept()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork::getInstance(QStringLiteral("client"))
            ->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace("appVomix2", "appVomix2Client"));
    const auto coefficientOf = [this](const QString &id) {
        for (const QVariant &row : parsed(send(QStringLiteral("price"), QStringLiteral("cmd"), QStringLiteral("&cmd=client_coefficient"))).toList()) {
            if (row.toMap().value(QStringLiteral("client_id")).toString() == id)
                return row.toMap().value(QStringLiteral("coefficient")).toString();
        }
        return QString();
    };
    QCOMPARE(coefficientOf(QStringLiteral("21")), QStringLiteral("1.5"));
    QCOMPARE(send(QStringLiteral("price"), QStringLiteral("cmd"), QStringLiteral("&cmd=do_client_coefficient&coefficient=1.85&cid=21")),
             QStringLiteral("yes"));
    QCOMPARE(coefficientOf(QStringLiteral("21")), QStringLiteral("1.85"));
    QVERIFY(send(QStringLiteral("price"), QStringLiteral("cmd"), QStringLiteral("&cmd=do_client_coefficient&coefficient=abc&cid=21"))
            != QLatin1String("yes"));
    QCOMPARE(coefficientOf(QStringLiteral("21")), QStringLiteral("1.85"));

    QCOMPARE(send(QStringLiteral("client"), QStringLiteral("cmd"), QStringLiteral("&cmd=update_client_grade&client_id=21&grade_id=2")),
             QStringLiteral("yes"));
    QString grade;
    for (const QVariant &row : parsed(send(QStringLiteral("client"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_client_info"))).toList()) {
        if (row.toMap().value(QStringLiteral("client_id")).toString() == QLatin1String("21"))
            grade = row.toMap().value(QStringLiteral("grade_id")).toString();
    }
    QCOMPARE(grade, QStringLiteral("2"));
    // a dealer the sample does not hold gets no grade
    QVERIFY(send(QStringLiteral("client"), QStringLiteral("cmd"), QStringLiteral("&cmd=update_client_grade&client_id=999&grade_id=2"))
            != QLatin1String("yes"));
}


// The product background window's commands: what it lists, uploads, makes
// current and clears is what the next list (and so the product page at the
// next start) shows.
void TestSampleMaker::productBackgroundsAreKept()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const int logBefore = m_service.log().size();
    const auto list = [this](const char *type) {
        bool ok = false;
        const QVariant value = parsed(send(QStringLiteral("card"), QStringLiteral("cmd"),
                                           QStringLiteral("&cmd=get_card_file_url_with_product_background&type=")
                                                   + QLatin1String(type)),
                                      &ok);
        return ok && value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList { QStringLiteral("not a list") };
    };
    // "id name file_url" of each entry, in the order listed
    const auto entries = [&list] {
        QStringList texts;
        for (const QVariant &entry : list("4")) {
            const QVariantMap map = entry.toMap();
            texts << QStringList { map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString(),
                                   map.value(QStringLiteral("file_url")).toString() }
                             .join(QLatin1Char(' '));
        }
        return texts;
    };
    // the command the window sends once the picture is stored
    const auto add = [this](const QString &object) {
        return send(QStringLiteral("card"), QStringLiteral("cmd"),
                    CardPhotoViewUtil::addProductBackgroundUrl(object).mid(
                            VNetwork::getInstance(QStringLiteral("card"))->getServerUrl().size()));
    };
    QCOMPARE(send(QStringLiteral("card"), QStringLiteral("cmd"), QStringLiteral("&cmd=clear_card_photo")), QStringLiteral("yes"));
    QCOMPARE(entries(), QStringList());

    const QString first = QStringLiteral("http://127.0.0.1/vomix/13900000001/PRODUCT/1_a.png");
    const QString second = QStringLiteral("http://127.0.0.1/vomix/13900000001/PRODUCT/2_b&c.jpg");
    const QString firstId = add(first);
    const QString secondId = add(second);
    QVERIFY2(firstId.toInt() > 0, qPrintable(firstId));
    QVERIFY2(secondId.toInt() > firstId.toInt(), qPrintable(secondId));
    QCOMPARE(entries(), (QStringList { firstId + " optionBG " + first, secondId + " optionBG " + second }));
    // only the backgrounds are listed as backgrounds
    QCOMPARE(list("0"), QVariantList());

    // the window makes the one it uploaded current, then the one picked
    const auto pick = [this](const QString &id) {
        return send(QStringLiteral("card"), QStringLiteral("cmd"), QStringLiteral("&cmd=update_card_file_name&id=") + id);
    };
    QCOMPARE(pick(secondId), QStringLiteral("yes"));
    QCOMPARE(entries(), (QStringList { firstId + " optionBG " + first, secondId + " currentBG " + second }));
    QCOMPARE(pick(firstId), QStringLiteral("yes"));
    QCOMPARE(entries(), (QStringList { firstId + " currentBG " + first, secondId + " optionBG " + second }));

    // nothing to pick, nothing to add: refused, the list as it was
    QCOMPARE(pick(QStringLiteral("99999")), QStringLiteral("no"));
    QCOMPARE(pick(QString()), QStringLiteral("no"));
    QCOMPARE(send(QStringLiteral("card"), QStringLiteral("cmd"), QStringLiteral("&cmd=add_card_photo&type=4&name=optionBG")),
             QStringLiteral("no"));
    QCOMPARE(entries(), (QStringList { firstId + " currentBG " + first, secondId + " optionBG " + second }));

    // cleared, the current one goes too
    QCOMPARE(send(QStringLiteral("card"), QStringLiteral("cmd"), QStringLiteral("&cmd=clear_card_photo")), QStringLiteral("yes"));
    QCOMPARE(entries(), QStringList());
    QCOMPARE(pick(firstId), QStringLiteral("no"));
    QVERIFY2(m_service.log().mid(logBefore).isEmpty(), qPrintable(m_service.log().mid(logBefore)));
}

// The account form's save, as it sends it: the next sign-in answers the
// name, city, address and contact telephone, and takes the new password
// alone; the login telephone stays the account's name.
void TestSampleMaker::ownAccountComesBackAtTheNextSignIn()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QVariantMap before = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY(!before.value(QStringLiteral("id")).toString().isEmpty());
    const QString uid = before.value(QStringLiteral("uid")).toString();
    const auto save = [this](const QString &uid, const QVariantMap &values, const QString &phone, const QString &password) {
        Fendal::VCommand command(QStringLiteral("update_factory_info"));
        command.add(QStringLiteral("uid"), uid)
                .add(QStringLiteral("name"), values.value(QStringLiteral("name")).toString())
                .add(QStringLiteral("phone"), phone)
                .add(QStringLiteral("password"), password)
                .add(QStringLiteral("city"), values.value(QStringLiteral("city")).toString())
                .add(QStringLiteral("contact_phone"), values.value(QStringLiteral("contact_phone")).toString())
                .add(QStringLiteral("address"), values.value(QStringLiteral("address")).toString());
        return send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), command.toString());
    };
    // the other tests sign in as the sample has it
    const auto restore = qScopeGuard([&] {
        save(uid, before, QLatin1String(SampleLibrary::FactoryUser), QLatin1String(SampleLibrary::FactoryPassword));
    });
    const QVariantMap saved { { "name", QStringLiteral("木作 & 家 '样品'") }, { "city", QStringLiteral("宁波") },
                              { "address", QStringLiteral("江东路 8 号 #2") }, { "contact_phone", QStringLiteral("0574-1234 5678") } };
    QCOMPARE(save(uid, saved, QLatin1String(SampleLibrary::FactoryUser), QStringLiteral("n3w-Pass")), QStringLiteral("yes"));

    QCOMPARE(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword).value(QStringLiteral("id")).toString(),
             QString());
    const QVariantMap after = signIn(SampleLibrary::FactoryUser, QStringLiteral("n3w-Pass"));
    QCOMPARE(after.value(QStringLiteral("id")).toString(), before.value(QStringLiteral("id")).toString());
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        QCOMPARE(after.value(it.key()).toString(), it.value().toString());
    QCOMPARE(after.value(QStringLiteral("telephone")).toString(), QLatin1String(SampleLibrary::FactoryUser));

    // an account nobody has, another login telephone or no password: refused, nothing kept
    QVariantMap other = saved;
    other.insert(QStringLiteral("name"), QStringLiteral("别的名字"));
    QCOMPARE(save(QStringLiteral("99999"), other, QLatin1String(SampleLibrary::FactoryUser), QStringLiteral("x")),
             QStringLiteral("no"));
    QCOMPARE(save(uid, other, QStringLiteral("13000000000"), QStringLiteral("x")), QStringLiteral("no"));
    QCOMPARE(save(uid, other, QLatin1String(SampleLibrary::FactoryUser), QString()), QStringLiteral("no"));
    QCOMPARE(signIn(SampleLibrary::FactoryUser, QStringLiteral("n3w-Pass")).value(QStringLiteral("name")).toString(),
             saved.value(QStringLiteral("name")).toString());
    // the dealer's account is its own
    const QVariantMap dealer = signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword);
    QVERIFY(!dealer.value(QStringLiteral("id")).toString().isEmpty());
    QVERIFY(dealer.value(QStringLiteral("name")).toString() != saved.value(QStringLiteral("name")).toString());
}

// A snapshot's white frame is the frame of a print: the caption's band lies
// on the picture inside it, the frame stays white beside and below it.
void TestSampleMaker::snapshotCaptionLiesOnThePicture()
{
    const QImage shot = SamplePainter::draw(SamplePainter::Snapshot, QSize(960, 540), QColor(200, 150, 100),
                                            QStringLiteral("展厅一"));
    const QImage bare = SamplePainter::draw(SamplePainter::Snapshot, QSize(960, 540), QColor(200, 150, 100), QString());
    const int bandRow = shot.height() - 20;
    // the band darkens the picture inside the frame
    QVERIFY(qGray(shot.pixel(shot.width() / 5, bandRow)) < qGray(bare.pixel(shot.width() / 5, bandRow)));
    // the frame beside and below the band is as white as without a caption
    for (const QPoint &at : { QPoint(1, bandRow), QPoint(shot.width() - 2, bandRow), QPoint(shot.width() / 2, shot.height() - 2),
                              QPoint(6, bandRow), QPoint(shot.width() - 7, bandRow) })
        QCOMPARE(shot.pixelColor(at), QColor(Qt::white));
}

VOMIX_TEST_MAIN(TestSampleMaker)
#include "tst_samplemaker.moc"

void TestSampleMaker::signInShowsTheMainWindow_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<bool>("firstDownload");
    const QStringList all{ "widget_album", "widget_back", "widget_case", "widget_client", "widget_company",
                           "widget_order", "widget_pro", "widget_tv" };
    QTest::newRow("factory") << SampleLibrary::FactoryUser << SampleLibrary::FactoryPassword << all << false;
    QStringList dealer = all;
    dealer.removeAll("widget_client"); // a dealer has no dealers of its own
    QTest::newRow("dealer") << SampleLibrary::DealerUser << SampleLibrary::DealerPassword << dealer << true;
}

// The whole way a user takes: the sign-in window against the sample
// service, the library load into the account's database, then the main
// window with the home page tiles the account may use.
void TestSampleMaker::signInShowsTheMainWindow()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, tiles);
    QFETCH(bool, firstDownload);

    QVERIFY(QFile::copy(m_folder + QStringLiteral("/config.conf"), Fendal::VPaths::dataDir() + QStringLiteral("/config.conf"))
            || QFile::exists(Fendal::VPaths::dataDir() + QStringLiteral("/config.conf")));
    QVERIFY(EditionConfig::instance()->load());
    VSetting settings;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_service.port());
    settings.setValue(QLatin1String(Deployment::ApiHostKey), host);
    settings.setValue(QLatin1String(Deployment::SecondServerKey), host);
    settings.setValue(QLatin1String(Deployment::PortalHostKey), host);
    settings.setValue(QLatin1String(Deployment::NetworkCheckHostKey), QStringLiteral("localhost"));
    Startup::registerEndpoints();

    // a dealer's first sign-in on this computer is told the library comes first
    VomixTest::DialogAnswerer answerer;
    if (firstDownload)
        answerer.acceptNext();
    QScopedPointer<Login> login(new Login);
    login->show();
    login->loginWith(user, password);
    QTRY_VERIFY_WITH_TIMEOUT(login->mainWindow(), 20000);
    QPointer<MainWindow> window = qobject_cast<MainWindow *>(login->mainWindow());
    QTRY_VERIFY_WITH_TIMEOUT(window && window->isVisible(), 60000);
    QTRY_VERIFY(!login->isVisible());
    // the library question comes over the main window once it shows
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 20000);
    if (firstDownload)
        QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("首次登陆需要下载资源")));
    else
        QVERIFY(answerer.seen().isEmpty());

    // the library reached the account's own database first: the sample's
    // products and those the tests before saved
    QCOMPARE(QFileInfo(VDataBase::getInstance()->path()).completeBaseName(), user);
    const QVariantList served = parsed(VNetwork::getInstance(QStringLiteral("defalut"))
                                               ->runCmd(QStringLiteral("&cmd=load_all_sql_first")))
                                        .toMap().value(QStringLiteral("product")).toList();
    QVERIFY(served.size() >= SampleLibrary::build().value(QStringLiteral("first")).toMap().value(QStringLiteral("product")).toList().size());
    QCOMPARE(rowCount(QStringLiteral("product")), served.size());

    QStringList shown;
    for (QuickLinkCellWgt *cell : window->homePageWidget()->findChildren<QuickLinkCellWgt *>()) {
        if (cell->isVisibleTo(window->homePageWidget()))
            shown << cell->objectName();
    }
    shown.sort();
    QCOMPARE(shown, tiles);
    delete window;
}

// The sample run's object store: the program's uploads, sent as it sends
// them to the addresses scripts/run.sh sets, come back byte for byte from
// the picture host, also with a size suffix, and by the bucket's path.
void TestSampleMaker::uploadsAreServedBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("size");
    QTest::newRow("multipart through the picture host")
            << "multipart" << "vomix/upload/cloud/20261215101010123门板_图纸.jpg" << int(HttpFile::PartSize) * 3 + 999;
    QTest::newRow("signed put to the region endpoint") << "signed" << "vomix/upload/forum/post 1.jpg" << 7000;
    QTest::newRow("simple put to the picture host") << "simple" << "vomix/upload/grid/part.png" << 300;
}

void TestSampleMaker::uploadsAreServedBack()
{
    QFETCH(QString, how);
    QFETCH(QString, key);
    QFETCH(int, size);
    const int logBefore = m_service.log().size();
    VSetting settings;
    const QString service = m_service.root().chopped(1);
    settings.setValue(QStringLiteral("oss_endpoint"), service);
    settings.setValue(QStringLiteral("oss_picture_host"), service);
    const auto restore = qScopeGuard([&settings] {
        settings.remove(QStringLiteral("oss_endpoint"));
        settings.remove(QStringLiteral("oss_picture_host"));
    });

    const QByteArray data = VomixTest::randomBytes(size);
    const QString local = VomixTest::TestEnvironment::root() + QStringLiteral("/upload.bin");
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), qint64(size));
    file.close();
    const QString url = ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/') + key;
    int status = 0;
    fetch(url, &status);
    QCOMPARE(status, 404);

    if (how == QLatin1String("multipart")) {
        HttpFile upload;
        QVERIFY(upload.uploadFileByOSSByVomix(local, url));
    } else if (how == QLatin1String("signed")) {
        HttpFile upload;
        QVERIFY(upload.uploadFileByOSS(local, url));
    } else {
        ObjectStoreClient client(ObjectStoreSettings::pictureHostConfig());
        const ObjectStoreStatus put = client.putObjectFromFile(ObjectStoreSettings::bucket(), key, local);
        QVERIFY2(put.isOk(), qPrintable(put.errorCode + put.errorMessage));
    }

    QVERIFY(fetch(url, &status) == data);
    QCOMPARE(status, 200);
    // the picture service's size suffixes name the same object
    QVERIFY(fetch(url + QStringLiteral("@_1o"), &status) == data);
    QCOMPARE(status, 200);
    QVERIFY(fetch(QUrl(ObjectStoreClient(ObjectStoreSettings::regionConfig())
                               .objectUrl(ObjectStoreSettings::bucket(), key)).toString(), &status) == data);
    QCOMPARE(status, 200);
    QCOMPARE(HttpFile().queryRemoteSize(url), size);
    // the sample's own pictures are still the sample service's
    QCOMPARE(QImage::fromData(fetch(m_service.root() + QStringLiteral("vomix/sample/room/401.jpg"))).size(), QSize(1200, 800));
    // no refused signature, no unknown command
    QVERIFY2(m_service.log().mid(logBefore).isEmpty(), qPrintable(m_service.log().mid(logBefore)));
}

void TestSampleMaker::uploadsWithAnotherKeyPairAreRefused()
{
    VSetting settings;
    const QString service = m_service.root().chopped(1);
    settings.setValue(QStringLiteral("oss_endpoint"), service);
    settings.setValue(QStringLiteral("oss_picture_host"), service);
    settings.setValue(QStringLiteral("oss_access_key_secret"), QStringLiteral("not the program's"));
    const auto restore = qScopeGuard([&settings] {
        settings.remove(QStringLiteral("oss_endpoint"));
        settings.remove(QStringLiteral("oss_picture_host"));
        settings.remove(QStringLiteral("oss_access_key_secret"));
    });
    const QString local = VomixTest::TestEnvironment::root() + QStringLiteral("/refused.bin");
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(VomixTest::randomBytes(500));
    file.close();

    ObjectStoreClient client(ObjectStoreSettings::pictureHostConfig());
    const ObjectStoreStatus put = client.putObjectFromFile(ObjectStoreSettings::bucket(), QStringLiteral("refused.bin"), local);
    QCOMPARE(put.code, 403);
    QCOMPARE(put.errorCode, QStringLiteral("SignatureDoesNotMatch"));
    int status = 0;
    fetch(service + QStringLiteral("/refused.bin"), &status);
    QCOMPARE(status, 404);
}

void TestSampleMaker::unknownRoutePathsAreLogged_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("known");
    QTest::newRow("user: unknown") << QByteArray("GET") << "DO_DO_Dazi/1.0.1/user/getNoSuchUser" << false;
    QTest::newRow("user: unknown write") << QByteArray("POST") << "DO_DO_Dazi/1.0.1/user/addNoSuchUser" << false;
    QTest::newRow("user: known") << QByteArray("GET") << "DO_DO_Dazi/1.0.1/user/deleteUser?id=4501" << true;
    QTest::newRow("cloud permission: unknown") << QByteArray("GET") << "VX_Common/manageCase/getNoSuchCatelog/2001" << false;
    QTest::newRow("cloud permission: known") << QByteArray("GET") << "VX_Common/manageCase/getUserCatelog/2001" << true;
    QTest::newRow("Pelmo: unknown") << QByteArray("GET") << "ZU_Virara_Dedi/1.0.1/brandInterface/getNoSuchInterface" << false;
    QTest::newRow("Pelmo: unknown write") << QByteArray("POST") << "ZU_Virara_Dedi/1.0.1/brandInterface/saveNoSuchInterface" << false;
    QTest::newRow("Pelmo: known") << QByteArray("GET") << "ZU_Virara_Dedi/1.0.1/brandInterface/getBrandListInterface" << true;
    QTest::newRow("Pelmo: known write") << QByteArray("POST") << "ZU_Virara_Dedi/1.0.1/brandInterface/editBrandInterfaceName" << true;
    QTest::newRow("cloud: unknown write") << QByteArray("POST") << "DO_DO_Dazi/1.0.1/shareCase/addNoSuchFile" << false;
    QTest::newRow("forum: known") << QByteArray("GET") << "DO_DO_Dazi/1.0.1/shareCommunication/getAllTheme" << true;
    QTest::newRow("orders: unknown") << QByteArray("GET") << "DO_DO_Dazi/1.0.1/order/getFactoryOrderList/1/7" << false;
    QTest::newRow("orders: unknown write") << QByteArray("POST") << "DO_DO_Dazi/1.0.1/order/placeNoSuchOrder" << false;
    QTest::newRow("orders: known") << QByteArray("GET") << "DO_DO_Dazi/1.0.1/order/getOrderGroupDetail/801" << true;
    // a write to a service nobody answers is refused, never taken as done
    QTest::newRow("no service: write") << QByteArray("POST") << "DO_DO_Dazi/1.0.1/noSuchService/save" << false;
    QTest::newRow("no service: put") << QByteArray("PUT") << "noSuchFolder/save" << false;
}

// The route services that answer by path log a path they do not know as an
// unknown command is logged.
void TestSampleMaker::unknownRoutePathsAreLogged()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(bool, known);
    const QString logged = QStringLiteral("samplemaker: unknown command /") + path.section(QLatin1Char('?'), 0, 0)
            + QLatin1Char('\n');
    QVERIFY(!m_service.log().contains(logged));

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(m_service.root() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    QNetworkReply *reply = method == "GET"  ? manager.get(request)
                         : method == "PUT" ? manager.put(request, QByteArray(R"({"data":{}})"))
                                           : manager.post(request, QByteArray(R"({"data":{}})"));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(reply->isFinished() || finished.wait(10000));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const ReplyEnvelope envelope = parseReply(reply->readAll());
    delete reply;

    if (!known) {
        QCOMPARE(status, 404);
        QTRY_VERIFY(m_service.log().contains(logged));
        return;
    }
    QCOMPARE(status, 200);
    QCOMPARE(envelope.msg, QStringLiteral("yes"));
    // an unknown command logged after it: what came before is in the log by then
    const QString marker = QStringLiteral("load_marker_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    fetch(m_service.root() + QStringLiteral("?&cmd=") + marker);
    QTRY_VERIFY(m_service.log().contains(QStringLiteral("unknown command ") + marker));
    QVERIFY2(!m_service.log().contains(logged), qPrintable(m_service.log()));
}

QString TestSampleMaker::send(const QString &endpoint, const QString &how, const QString &what, const QByteArray &body)
{
    VNetwork *network = VNetwork::getInstance(endpoint);
    QByteArray sent = body;
    if (how == QLatin1String("cmd"))
        return network->runCmd(what);
    if (how == QLatin1String("form")) {
        sent = Fendal::VCommand::formData(body);
        return network->getPostResult(what, sent);
    }
    if (how == QLatin1String("post"))
        return network->getPostResult(what, sent);
    if (how == QLatin1String("route"))
        return waitForText(network->getData(what));
    if (how == QLatin1String("json"))
        return waitForText(network->postJson(what, sent));
    if (how == QLatin1String("signin"))
        return QString::fromUtf8(QJsonDocument::fromVariant(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword))
                                         .toJson(QJsonDocument::Compact));
    return QString();
}

void TestSampleMaker::madeRecordsShowUntilDeleted_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("makeHow");
    QTest::addColumn<QString>("make");      // "{name}" is the row's own name
    QTest::addColumn<QByteArray>("makeBody");
    QTest::addColumn<QString>("idAt");      // where the new id is: "text", a path such as "data.0.id", or "given:<id>"
    QTest::addColumn<QString>("loadHow");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QByteArray>("loadBody");
    QTest::addColumn<QString>("removeHow");
    QTest::addColumn<QString>("remove");    // "{id}" is the new id
    QTest::addColumn<QByteArray>("removeBody");

    const QByteArray none;
    QTest::newRow("album") << "album" << "cmd" << "&cmd=add_album_cover&name={name}&uname=a&uid=1001" << none << "text"
                           << "cmd" << "&cmd=load_album_cover&uid=1" << none << "cmd" << "&cmd=delete_album_cover&id={id}" << none;
    QTest::newRow("album page") << "album" << "cmd" << "&cmd=add_album&aid=501&priority=3" << none << "text"
                                << "cmd" << "&cmd=load_album&aid=501" << none << "cmd" << "&cmd=delete_album&id={id}" << none;
    QTest::newRow("album chapter") << "album" << "cmd" << "&cmd=add_album_catelog&aid=501&name={name}&start=1&end=2" << none
                                   << "text" << "cmd" << "&cmd=load_album_catelog&aid=501" << none
                                   << "cmd" << "&cmd=delete_album_catelog&id={id}" << none;
    QTest::newRow("case folder") << "case" << "cmd" << "&cmd=add_case_catelog&name={name}&id=-1&lId=0&fId=71&area=a" << none
                                 << "id" << "cmd" << "&cmd=load_all_sql_first" << none
                                 << "form" << "&cmd=delete_case_catelog_and_case"
                                 << QByteArray(R"({"catelog_id_list":["{id}"],"case_id_list":[]})");
    QTest::newRow("case") << "case" << "form" << "&cmd=save_case"
                          << QByteArray(R"({"name":"{name}","fid":"71","pid":"101","hide":"1","file_url":"a.jpg"})")
                          << "text" << "cmd" << "&cmd=load_all_sql_first" << none
                          << "form" << "&cmd=delete_case" << QByteArray(R"({"id":"{id}"})");
    QTest::newRow("case photo") << "case" << "cmd" << "&cmd=upload_case_photo&cid=701&url={name}.jpg" << none << "given:"
                                << "form" << "&cmd=load_case_photo" << QByteArray(R"({"id":"701"})")
                                << "cmd" << "&cmd=delete_case_photo&id={id}" << none;
    QTest::newRow("news") << "tv" << "form" << "&cmd=add_news" << QByteArray(R"({"title":"{name}","content":"c","id":"-1"})")
                          << "text" << "cmd" << "&cmd=load_all_news" << none << "cmd" << "&cmd=delete_news&id={id}" << none;
    QTest::newRow("company profile") << "card" << "cmd"
                                     << "&cmd=update_company_profile&company_profile={name}&brand=样品家居&color=0,0,0&font=12"
                                     << none << "given:1" << "cmd" << "&cmd=load_basic_information_by_brands&brands=样品家居" << none
                                     << "cmd" << "&cmd=update_company_profile&company_profile=x&brand=样品家居" << none;
    QTest::newRow("company contact") << "card" << "form" << "&cmd=update_company_info&brand=样品家居"
                                     << QByteArray(R"({"basic_info":{"address":"{name}"},"others":[]})") << "given:1"
                                     << "cmd" << "&cmd=load_basic_information_by_brands&brands=样品家居" << none
                                     << "form" << "&cmd=update_company_info&brand=样品家居"
                                     << QByteArray(R"({"basic_info":{"address":"x"},"others":[]})");
    QTest::newRow("company certificate") << "card" << "cmd" << "&cmd=insert_image&type=1&brand=样品家居" << none << "text"
                                         << "cmd" << "&cmd=load_basic_information_by_brands&brands=样品家居" << none
                                         << "cmd" << "&cmd=delete_card_photo&id={id}" << none;
    QTest::newRow("brand") << "friend-dolmu" << "cmd" << "&cmd=set_brand&fid=1&brand=样品家居,{name}" << none << "given:1"
                           << "signin" << QString() << none << "cmd" << "&cmd=set_brand&fid=1&brand=样品家居" << none;
    QTest::newRow("brand picture") << "card" << "cmd" << "&cmd=insert_login_photo&type=0&brand={name}&default=0" << none
                                   << "text" << "cmd" << "&cmd=load_login_photo" << none
                                   << "cmd" << "&cmd=delete_login_photo&brand={name}" << none;
    QTest::newRow("dealer") << "friend-dolmu" << "cmd"
                            << "&cmd=add_new_client&id=&name={name}&phone=13911112222&password=p&city=杭州&f_id=1"
                            << none << "text" << "cmd" << "&cmd=load_all_client&id=1" << none
                            << "cmd" << "&cmd=delete_client&id={id}" << none;
    QTest::newRow("dealer's libraries") << "friend-dolmu" << "cmd" << "&cmd=change_client_lib&id=21&libs={name}&right=" << none
                                        << "given:21" << "cmd" << "&cmd=load_all_client&id=1" << none
                                        << "cmd" << "&cmd=change_client_lib&id=21&libs=木门,衣柜&right=" << none;
    QTest::newRow("label") << "defalut" << "cmd" << "&cmd=add_label&name={name}&type=0" << none << "text"
                           << "cmd" << "&cmd=load_all_label&type=0" << none << "cmd" << "&cmd=delete_label&id={id}&type=0" << none;
    QTest::newRow("category") << "defalut" << "cmd" << "&cmd=add_product_catelog&name={name}&id=-1&lid=1&f_id=0" << none
                              << "id" << "cmd" << "&cmd=load_all_sql_first" << none
                              << "cmd" << "&cmd=delete_product_catelog&id={id}" << none;
    QTest::newRow("forum post") << "forum" << "json" << "addTheme"
                                << QByteArray(R"({"data":{"cid":"","title":"{name}","content":"c","file_urls":[]}})")
                                << "data.id" << "route" << "getAllTheme" << none << "route" << "deleteTheme/{id}" << none;
    QTest::newRow("user") << "user" << "json" << "addUser"
                          << QByteArray(R"({"username":"{name}","telephone":"13900000499","group_id":"32"})")
                          << "data.client_id" << "route" << "getUser" << none << "route" << "deleteUser?id={id}" << none;
    QTest::newRow("user group") << "user" << "json" << "addUserGroup"
                                << QByteArray(R"({"group_name":"{name}","allowed_module_id":"1","permission_id":"1"})")
                                << "data.id" << "route" << "getUserGroup" << none << "route" << "deleteUserGroup?id={id}" << none;
    QTest::newRow("cloud folder") << "cloud" << "route" << "addCatelog/62/1/{name}/0/null/1" << none << "data.0.id"
                                  << "route" << "getAllCatelog" << none << "route" << "vulexDeleteCatelog/{id}" << none;
    QTest::newRow("cloud file") << "cloud" << "json" << "uploadFile"
                                << QByteArray(R"({"data":{"name":"{name}.jpg","cid":"62","file_url":"a.jpg"}})")
                                << "data.0.id" << "route" << "getAllFile" << none << "route" << "deleteFile/{id}" << none;
    QTest::newRow("carousel entry") << "tv" << "cmd" << "&cmd=add_photo&type=0&name={name}&brand=样品家居" << none << "text"
                                    << "cmd" << "&cmd=getTVShowData&brand='样品家居'" << none
                                    << "cmd" << "&cmd=deleteTVShowData&ids={id}" << none;
    QTest::newRow("grid-bar style") << "app-dolmu" << "form" << "&cmd=save_grid_style&style=s-{name}&name={name}&price=5&catelog=2"
                                    << QByteArray(R"([{"type":7,"points":"0,0;1,1"}])") << "given:s-{name}"
                                    << "cmd" << "&cmd=selectGridStyleFromCatelog&catelog=2&user=1" << none
                                    << "cmd" << "&cmd=delete_grid_style&style={id}&user=1" << none;
    QTest::newRow("grid-bar part") << "app-dolmu" << "cmd" << "&cmd=add_grid_bom&name={name}&file_url=a.png&thumb_url=b.png&catelog=1"
                                   << none << "text" << "cmd" << "&cmd=selectGridBoms&catelog=1" << none
                                   << "cmd" << "&cmd=delete_grid_bom&bom={id}&user=1" << none;
    QTest::newRow("door and window design") << "defalut" << "form" << "&cmd=saveWindowProduct"
                                            << QByteArray(R"({"name":"{name}","file_url":"a.jpg"})") << "product.0.id"
                                            << "cmd" << "&cmd=load_all_sql_first" << none << "cmd" << "&cmd=del_product&ids={id}" << none;
    QTest::newRow("goods") << "store" << "form" << "&cmd=add_goods" << QByteArray(R"({"name":"{name}","pid":"101","lid":"1"})")
                           << "id" << "cmd" << "&cmd=load_goods_by_type&cid=1&state=1&lid=1" << none
                           << "cmd" << "&cmd=delete_goods&ids={id}" << none;
}

void TestSampleMaker::aLengthThatIsNoLengthIsRefused_data()
{
    QTest::addColumn<QByteArray>("length");
    QTest::newRow("negative") << QByteArray("-5");
    QTest::newRow("the lowest int") << QByteArray("-2147483648");
    QTest::newRow("the highest int") << QByteArray("2147483647");
    QTest::newRow("past 64 bits") << QByteArray("99999999999999999999");
    QTest::newRow("no number") << QByteArray("abc");
}

// A request whose Content-Length is no length the reader can wait for is
// answered 400 and its connection closed; the service reads on for others.
void TestSampleMaker::aLengthThatIsNoLengthIsRefused()
{
    QFETCH(QByteArray, length);
    const QUrl root(m_service.root());
    QTcpSocket socket;
    QByteArray answer;
    connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(root.host(), quint16(root.port()));
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    socket.write("POST /DO_DO_Dazi/1.0.1/shareCase/getAllCatelog HTTP/1.1\r\nHost: sample\r\nContent-Length: " + length
                 + "\r\n\r\nhello");
    QTRY_VERIFY_WITH_TIMEOUT(closed.count() > 0, 10000);
    QVERIFY2(answer.startsWith("HTTP/1.1 400 "), answer.constData());
    // the service is still there for the next request
    QString msg;
    QVERIFY(!signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword, &msg).isEmpty());
}

// A drive folder moved into itself or below itself is refused and the tree
// stays whole; a delete of it still returns and takes its subtree.
void TestSampleMaker::cloudFolderNeverMovesBelowItself()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(m_service.root() + QStringLiteral("DO_DO_Dazi/1.0.1/shareCase/"));
    const auto made = [this](const QString &route) {
        const QVariant data = parsed(send(QStringLiteral("cloud"), QStringLiteral("route"), route)).toMap().value(QStringLiteral("data"));
        return data.toList().value(0).toMap().value(QStringLiteral("id")).toString();
    };
    const QString top = made(QStringLiteral("addCatelog/0/1/移动甲/0/null/1"));
    const QString child = made(QStringLiteral("addCatelog/%1/1/移动乙/0/null/1").arg(top));
    const QString grandChild = made(QStringLiteral("addCatelog/%1/1/移动丙/0/null/1").arg(child));
    QVERIFY(!top.isEmpty() && !child.isEmpty() && !grandChild.isEmpty());
    const auto move = [this](const QString &folder, const QString &into) {
        const QByteArray body = QJsonDocument(QJsonObject { { QStringLiteral("data"),
                QJsonArray { QJsonObject { { QStringLiteral("cid"), folder }, { QStringLiteral("f_id"), into },
                                           { QStringLiteral("priority"), 0 } } } } }).toJson(QJsonDocument::Compact);
        return parsed(send(QStringLiteral("cloud"), QStringLiteral("json"), QStringLiteral("moveCatelog"), body)).toMap();
    };
    const QString before = send(QStringLiteral("cloud"), QStringLiteral("route"), QStringLiteral("getAllCatelog"));
    for (const QString &into : { top, grandChild }) {
        const QVariantMap answer = move(top, into);
        QCOMPARE(answer.value(QStringLiteral("status")).toString(), QStringLiteral("0"));
        QCOMPARE(send(QStringLiteral("cloud"), QStringLiteral("route"), QStringLiteral("getAllCatelog")), before);
    }
    QVERIFY(before.contains(QStringLiteral("移动丙")));
    const QString removed = send(QStringLiteral("cloud"), QStringLiteral("route"), QStringLiteral("vulexDeleteCatelog/") + top);
    QCOMPARE(parsed(removed).toMap().value(QStringLiteral("msg")).toString(), QStringLiteral("yes"));
    const QString after = send(QStringLiteral("cloud"), QStringLiteral("route"), QStringLiteral("getAllCatelog"));
    QVERIFY(!after.contains(QStringLiteral("移动甲")) && !after.contains(QStringLiteral("移动丙")));
}

// What the walk makes is in the next load, under a new id that counts up;
// once deleted it is gone, and the next one made gets a higher id still.
void TestSampleMaker::madeRecordsShowUntilDeleted()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, makeHow);
    QFETCH(QString, make);
    QFETCH(QByteArray, makeBody);
    QFETCH(QString, idAt);
    QFETCH(QString, loadHow);
    QFETCH(QString, load);
    QFETCH(QByteArray, loadBody);
    QFETCH(QString, removeHow);
    QFETCH(QString, remove);
    QFETCH(QByteArray, removeBody);

    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QString root = m_service.root() + QStringLiteral("DO_DO_Dazi/1.0.1/");
    VNetwork::getInstance(QStringLiteral("cloud"))->setServerUrl(root + QStringLiteral("shareCase/"));
    VNetwork::getInstance(QStringLiteral("forum"))->setServerUrl(root + QStringLiteral("shareCommunication/"));
    VNetwork::getInstance(QStringLiteral("user"))->setServerUrl(root + QStringLiteral("user/"));
    VNetwork::getInstance(QStringLiteral("card"))
            ->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace("appVomix2", "appVomix2Card"));
    VNetwork::getInstance(QStringLiteral("album"))->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl());
    const int logBefore = m_service.log().size();

    const auto makeOne = [&](const QString &name, QString *loaded) {
        const auto named = [&name](QString text) { return text.replace(QStringLiteral("{name}"), name); };
        const QString answer = send(endpoint, makeHow, named(make), named(QString::fromUtf8(makeBody)).toUtf8());
        QString id;
        if (idAt == QLatin1String("text")) {
            id = answer;
        } else if (idAt.startsWith(QLatin1String("given:"))) {
            id = named(idAt.mid(6));
            if (id.isEmpty()) // made without an id of its own: the next load names it
                id = QStringLiteral("?");
        } else {
            QVariant value = parsed(answer);
            for (const QString &step : idAt.split(QLatin1Char('.')))
                value = value.userType() == QMetaType::QVariantList ? value.toList().value(step.toInt()) : value.toMap().value(step);
            id = value.toString();
        }
        *loaded = send(endpoint, loadHow, load, loadBody);
        if (id == QLatin1String("?")) {
            // the photo's id, from the row that holds its address
            for (const QVariant &row : parsed(*loaded).toList()) {
                if (row.toMap().value(QStringLiteral("file_url")).toString() == name + QStringLiteral(".jpg"))
                    id = row.toMap().value(QStringLiteral("id")).toString();
            }
        }
        return id;
    };
    const auto removeOne = [&](const QString &name, const QString &id) {
        const auto filled = [&](QString text) {
            return text.replace(QStringLiteral("{id}"), id).replace(QStringLiteral("{name}"), name);
        };
        send(endpoint, removeHow, filled(remove), filled(QString::fromUtf8(removeBody)).toUtf8());
        return send(endpoint, loadHow, load, loadBody);
    };

    const QString first = QStringLiteral("样品%1甲").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')).remove(QLatin1Char('\''));
    QString loaded;
    const QString id = makeOne(first, &loaded);
    QVERIFY2(!id.isEmpty() && id != QLatin1String("?") && id != QLatin1String("no"), qPrintable(id));
    // a page is made without a name: its id is what the load shows
    const bool named = make.contains(QStringLiteral("{name}")) || makeBody.contains("{name}");
    const QString seen = named ? first : QStringLiteral("\"id\":") + id;
    QVERIFY2(loaded.contains(seen), qPrintable(loaded.left(2000)));
    const QString after = removeOne(first, id);
    QVERIFY2(!after.contains(seen), qPrintable(after.left(2000)));

    // ids are never given twice
    bool numeric = false;
    const qlonglong number = id.toLongLong(&numeric);
    if (numeric && !idAt.startsWith(QLatin1String("given:"))) {
        const QString second = first + QStringLiteral("乙");
        QString again;
        const QString next = makeOne(second, &again);
        QVERIFY2(next.toLongLong() > number, qPrintable(next));
        removeOne(second, next);
    }
    // all of it the service knows
    const QString added = m_service.log().mid(logBefore);
    QVERIFY2(!added.contains(QStringLiteral("unknown command")), qPrintable(added));
}

void TestSampleMaker::factoryGroupsAreListedNewestPlacedFirst_data()
{
    QTest::addColumn<QString>("taken"); // the day the dealer took the order; empty: now
    QTest::newRow("taken now") << QString();
    QTest::newRow("between the sample's groups") << QStringLiteral("2026-12-05 08:00:00");
    QTest::newRow("before all of them") << QStringLiteral("2026-11-30 23:59:59");
    QTest::newRow("at the time of another") << QStringLiteral("2026-12-10 14:05:00");
}

// The factory's order groups come newest placed first, by their times read
// as times, the sample's own groups among those a run placed; of two placed
// at one time the later made comes first.
void TestSampleMaker::factoryGroupsAreListedNewestPlacedFirst()
{
    QFETCH(QString, taken);
    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    const QVariantMap line { { QStringLiteral("order"),
                               QVariantMap { { QStringLiteral("count"), QStringLiteral("1") },
                                             { QStringLiteral("commodity_id"), QStringLiteral("101") },
                                             { QStringLiteral("commodity_type"), QStringLiteral("1") },
                                             { QStringLiteral("fileUrl"), QString() }, { QStringLiteral("price"), 100 },
                                             { QStringLiteral("other_price"), 0 },
                                             { QStringLiteral("name"), QStringLiteral("实木门 A01") },
                                             { QStringLiteral("ps"), QString() }, { QStringLiteral("tid"), 1 } } },
                             { QStringLiteral("attr"), QVariantList() } };
    QVariantMap order { { QStringLiteral("cid"), QStringLiteral("1") }, { QStringLiteral("customer"), QStringLiteral("样品经销商") },
                        { QStringLiteral("name"), QStringLiteral("排序先生") }, { QStringLiteral("tel"), QStringLiteral("13811113333") },
                        { QStringLiteral("address"), QStringLiteral("样品巷 9 号") }, { QStringLiteral("total_price"), 100 },
                        { QStringLiteral("state"), 0 }, { QStringLiteral("order"), QVariantList { line } } };
    if (!taken.isEmpty())
        order.insert(QStringLiteral("create_time"), taken);
    const QVariantMap answer = parsed(send(QStringLiteral("newOrder"), QStringLiteral("json"), QStringLiteral("addOrder"),
                                           QJsonDocument::fromVariant(QVariantMap { { QStringLiteral("data"), order } })
                                                   .toJson(QJsonDocument::Compact)))
                                       .toMap();
    QCOMPARE(answer.value(QStringLiteral("msg")).toString(), QStringLiteral("yes"));
    const QString placedGroup = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"),
                                            QStringLiteral("getLocalOrderList/1/1/7")))
                                        .toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("order")).toList()
                                        .first().toMap().value(QStringLiteral("factory_gid")).toString();

    VNetwork *consumer = VNetwork::getInstance(QStringLiteral("consumerorder"));
    const QVariantList groups = parsed(consumer->runCmd(QStringLiteral("&cmd=load_new_order_group"))).toList();
    QVERIFY(groups.size() >= 3);
    QStringList listed;
    QDateTime last;
    int placedAt = -1;
    for (const QVariant &entry : groups) {
        const QVariantMap group = entry.toMap().value(QStringLiteral("group")).toMap();
        const QString time = group.value(QStringLiteral("create_time")).toString();
        listed << group.value(QStringLiteral("id")).toString() + QLatin1Char('@') + time;
        const QDateTime at = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        QVERIFY2(at.isValid(), qPrintable(listed.join(QLatin1Char(' '))));
        QVERIFY2(!last.isValid() || at <= last, qPrintable(listed.join(QLatin1Char(' '))));
        if (group.value(QStringLiteral("id")).toString() == placedGroup) {
            placedAt = listed.size() - 1;
            // first among those of its time
            QVERIFY2(!last.isValid() || at < last, qPrintable(listed.join(QLatin1Char(' '))));
        }
        last = at;
    }
    QVERIFY2(placedAt >= 0, qPrintable(placedGroup + QLatin1Char(' ') + listed.join(QLatin1Char(' '))));
    if (!taken.isEmpty())
        QCOMPARE(groups.at(placedAt).toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("create_time")).toString(),
                 taken);
}

// The checkout's order as the order service keeps it: a saved order is a
// local order with its money to the cent and its lines' attributes named;
// placed (state 0) it joins the factory's groups, found by a search; a
// group's detail holds its lines; what makes no order, or names none, is
// refused with the service's words.
void TestSampleMaker::localOrdersArePlacedAndDetailed()
{
    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    VNetwork *consumer = VNetwork::getInstance(QStringLiteral("consumerorder"));
    const auto localOrders = [this] {
        return parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"), QStringLiteral("getLocalOrderList/1/1/7")))
                .toMap().value(QStringLiteral("data")).toMap();
    };
    const auto groupsFound = [consumer](const QString &keyword) {
        QByteArray data = Fendal::VCommand::formData(
                QJsonDocument(QJsonObject { { QStringLiteral("cid"), QStringLiteral("1") },
                                            { QStringLiteral("keyword"), keyword } }).toJson(QJsonDocument::Compact));
        const int counted = consumer->getPostResult(QStringLiteral("&cmd=load_order_group_count"), data).toInt();
        const QVariantList rows = parsed(consumer->getPostResult(QStringLiteral("&cmd=load_new_order_group"), data)).toList();
        return counted == rows.size() ? rows.size() : -1;
    };
    const int localBefore = localOrders().value(QStringLiteral("total_count")).toInt();
    const int groupsBefore = groupsFound(QString());
    QVERIFY(groupsBefore >= 2);
    QCOMPARE(groupsFound(QStringLiteral("ZZZ999")), 0);
    QCOMPARE(groupsFound(QStringLiteral("DD20261201001")), 1);

    const QVariantMap line { { QStringLiteral("order"),
                               QVariantMap { { QStringLiteral("count"), QStringLiteral("3") },
                                             { QStringLiteral("commodity_id"), QStringLiteral("101") },
                                             { QStringLiteral("commodity_type"), QStringLiteral("1") },
                                             { QStringLiteral("fileUrl"), QString() },
                                             { QStringLiteral("price"), 14125.35 }, { QStringLiteral("other_price"), 0 },
                                             { QStringLiteral("name"), QStringLiteral("实木门 A01") },
                                             { QStringLiteral("ps"), QString() }, { QStringLiteral("tid"), 1 } } },
                             { QStringLiteral("attr"),
                               QVariantList { QVariantMap { { QStringLiteral("value"), QStringLiteral("胡桃木") },
                                                            { QStringLiteral("fid"), 14 },
                                                            { QStringLiteral("detail_id"), 142 } } } } };
    QVariantMap order { { QStringLiteral("cid"), QStringLiteral("1") }, { QStringLiteral("customer"), QStringLiteral("样品经销商") },
                        { QStringLiteral("name"), QStringLiteral("周先生") }, { QStringLiteral("tel"), QStringLiteral("13811112222") },
                        { QStringLiteral("address"), QStringLiteral("样品巷 5 号") }, { QStringLiteral("down_payment"), 99.95 },
                        { QStringLiteral("total_price"), 14125.35 }, { QStringLiteral("state"), 4 },
                        { QStringLiteral("order"), QVariantList { line } } };
    const auto post = [this](const QString &route, const QVariantMap &data) {
        return parsed(send(QStringLiteral("newOrder"), QStringLiteral("json"), route,
                           QJsonDocument::fromVariant(QVariantMap { { QStringLiteral("data"), data } }).toJson(QJsonDocument::Compact)))
                .toMap();
    };

    // nothing to order, no customer: refused in words, nothing kept
    QVariantMap empty = order;
    empty.insert(QStringLiteral("order"), QVariantList());
    QVariantMap answer = post(QStringLiteral("addOrder"), empty);
    QVERIFY(!answer.value(QStringLiteral("msg")).toString().isEmpty());
    QVERIFY(answer.value(QStringLiteral("msg")).toString() != QLatin1String("yes"));
    QVariantMap nameless = order;
    nameless.insert(QStringLiteral("tel"), QString());
    QVERIFY(post(QStringLiteral("addOrder"), nameless).value(QStringLiteral("msg")).toString() != QLatin1String("yes"));
    QCOMPARE(localOrders().value(QStringLiteral("total_count")).toInt(), localBefore);

    // saved: a local order, first in the list, the money as sent
    answer = post(QStringLiteral("addOrder"), order);
    QCOMPARE(answer.value(QStringLiteral("msg")).toString(), QStringLiteral("yes"));
    QVariantMap listed = localOrders();
    QCOMPARE(listed.value(QStringLiteral("total_count")).toInt(), localBefore + 1);
    const QVariantMap kept = listed.value(QStringLiteral("order")).toList().first().toMap();
    QCOMPARE(kept.value(QStringLiteral("name")).toString(), QStringLiteral("周先生"));
    QCOMPARE(Money::fromVariant(kept.value(QStringLiteral("down_payment"))), qint64(9995));
    QCOMPARE(Money::fromVariant(kept.value(QStringLiteral("total_price"))), qint64(1412535));
    const QVariantList keptLines = kept.value(QStringLiteral("orders")).toList();
    QCOMPARE(keptLines.size(), 1);
    QCOMPARE(Money::fromVariant(keptLines.first().toMap().value(QStringLiteral("price"))), qint64(1412535));
    QCOMPARE(keptLines.first().toMap().value(QStringLiteral("count")).toInt(), 3);
    const QString id = kept.value(QStringLiteral("id")).toString();
    QCOMPARE(answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("gid")).toString(), id);
    QCOMPARE(groupsFound(QString()), groupsBefore); // saved, not placed
    // the order is the account's that made it: another account neither
    // lists, finds nor changes it
    const QVariantMap otherList = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"),
                                              QStringLiteral("getLocalOrderList/21/1/7")))
                                          .toMap().value(QStringLiteral("data")).toMap();
    for (const QVariant &other : otherList.value(QStringLiteral("order")).toList())
        QVERIFY(other.toMap().value(QStringLiteral("id")).toString() != id);
    QCOMPARE(otherList.value(QStringLiteral("total_count")).toInt(), otherList.value(QStringLiteral("order")).toList().size());
    QCOMPARE(parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"), QStringLiteral("searchOrder/21/13811112222")))
                     .toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("order")).toList().size(), 0);
    QVERIFY(!parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"), QStringLiteral("searchOrder/1/13811112222")))
                     .toMap().value(QStringLiteral("data")).toMap().value(QStringLiteral("order")).toList().isEmpty());
    QVariantMap foreign = order;
    foreign.insert(QStringLiteral("cid"), QStringLiteral("21"));
    foreign.insert(QStringLiteral("gid"), id);
    QCOMPARE(post(QStringLiteral("editOrder"), foreign).value(QStringLiteral("msg")).toString(), QStringLiteral("订单不存在"));

    // its detail: the line, its attribute named after its format
    QVariantMap detail = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"),
                                     QStringLiteral("getOrderGroupDetail/") + id)).toMap();
    QCOMPARE(detail.value(QStringLiteral("msg")).toString(), QStringLiteral("yes"));
    QVariantList lines = detail.value(QStringLiteral("data")).toList();
    QCOMPARE(lines.size(), 1);
    const QVariantMap attr = lines.first().toMap().value(QStringLiteral("attrs")).toList().value(0).toMap();
    QCOMPARE(attr.value(QStringLiteral("format")).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("颜色"));
    QCOMPARE(attr.value(QStringLiteral("value")).toString(), QStringLiteral("胡桃木"));
    QCOMPARE(lines.first().toMap().value(QStringLiteral("format_title")).toMap().value(QStringLiteral("name")).toString(),
             QStringLiteral("门扇"));

    // placed with the factory from the local orders page: one new group,
    // found by its customer, with its line
    order.insert(QStringLiteral("gid"), id);
    order.insert(QStringLiteral("state"), 0);
    order.insert(QStringLiteral("create_time"), QStringLiteral("2026-12-11 10:20:00"));
    QCOMPARE(post(QStringLiteral("editOrder"), order).value(QStringLiteral("msg")).toString(), QStringLiteral("yes"));
    // a placed order is refused a change in words: the factory keeps what it was given
    QVariantMap changed = order;
    QVariantMap changedLine = line;
    QVariantMap changedFields = line.value(QStringLiteral("order")).toMap();
    changedFields.insert(QStringLiteral("count"), QStringLiteral("5"));
    changedLine.insert(QStringLiteral("order"), changedFields);
    changed.insert(QStringLiteral("order"), QVariantList { changedLine });
    QCOMPARE(post(QStringLiteral("editOrder"), changed).value(QStringLiteral("msg")).toString(),
             QStringLiteral("订单已下单，不能修改"));
    QCOMPARE(localOrders().value(QStringLiteral("order")).toList().first().toMap().value(QStringLiteral("orders"))
                     .toList().first().toMap().value(QStringLiteral("count")).toInt(),
             3);
    QCOMPARE(groupsFound(QString()), groupsBefore + 1);
    QCOMPARE(groupsFound(QStringLiteral("周先生")), 1);
    QCOMPARE(localOrders().value(QStringLiteral("total_count")).toInt(), localBefore + 1);
    QByteArray search = Fendal::VCommand::formData(R"({"keyword":"周先生","pagesize":7,"pageno":1})");
    const QVariantMap group = parsed(consumer->getPostResult(QStringLiteral("&cmd=load_new_order_group"), search))
                                      .toList().first().toMap().value(QStringLiteral("group")).toMap();
    QCOMPARE(group.value(QStringLiteral("tel")).toString(), QStringLiteral("13811112222"));
    QVERIFY(group.value(QStringLiteral("id")).toString() != id);
    // the group is dated as the dealer's order, and each line has the factory's number
    QCOMPARE(group.value(QStringLiteral("create_time")).toString(), QStringLiteral("2026-12-11 10:20:00"));
    detail = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"),
                         QStringLiteral("getOrderGroupDetail/") + group.value(QStringLiteral("id")).toString())).toMap();
    lines = detail.value(QStringLiteral("data")).toList();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("实木门 A01"));
    QCOMPARE(lines.first().toMap().value(QStringLiteral("count")).toInt(), 3);
    QVERIFY(!lines.first().toMap().value(QStringLiteral("oss_oid")).toString().isEmpty());
    // its progress: the first step, 下单, done as it was placed, the others
    // to come until the factory has made the line
    const QString factoryGroup = group.value(QStringLiteral("id")).toString();
    const auto progress = [&factoryGroup] {
        return parsed(VNetwork::getInstance(QStringLiteral("defalut"))
                              ->runCmd(QStringLiteral("&cmd=get_order&gid=") + factoryGroup))
                .toList().value(0).toMap().value(QStringLiteral("oss")).toList();
    };
    QVariantList steps = progress();
    QVERIFY(steps.size() > 1);
    QCOMPARE(steps.first().toMap().value(QStringLiteral("step")).toString(), QStringLiteral("下单"));
    QVERIFY(isTime(steps.first().toMap().value(QStringLiteral("end_time")).toString()));
    for (const QVariant &step : steps.mid(1))
        QCOMPARE(step.toMap().value(QStringLiteral("end_time")).toString(), QStringLiteral("0000-00-00 00:00:00"));
    QByteArray made = "ids=" + lines.first().toMap().value(QStringLiteral("id")).toString().toUtf8();
    QCOMPARE(VNetwork::getInstance(QStringLiteral("order"))->getPostResult(QStringLiteral("&cmd=begin_production"), made),
             QStringLiteral("yes"));
    steps = progress();
    QVERIFY(steps.size() > 1);
    for (const QVariant &step : steps)
        QVERIFY(isTime(step.toMap().value(QStringLiteral("end_time")).toString()));

    // placed at once from the checkout: the local order and its factory
    // group are two records, each with its own id and its own detail
    QVariantMap placed = order;
    placed.insert(QStringLiteral("state"), 0);
    placed.insert(QStringLiteral("name"), QStringLiteral("吴女士"));
    placed.insert(QStringLiteral("order_no"), QStringLiteral("b5d0-吴"));
    answer = post(QStringLiteral("addOrder"), placed);
    QCOMPARE(answer.value(QStringLiteral("msg")).toString(), QStringLiteral("yes"));
    const QString placedId = answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("gid")).toString();
    QCOMPARE(groupsFound(QStringLiteral("吴女士")), 1);
    // sent again under its number, as after a lost answer: the order kept, not a second one
    const int localPlaced = localOrders().value(QStringLiteral("total_count")).toInt();
    answer = post(QStringLiteral("addOrder"), placed);
    QCOMPARE(answer.value(QStringLiteral("msg")).toString(), QStringLiteral("yes"));
    QCOMPARE(answer.value(QStringLiteral("data")).toMap().value(QStringLiteral("gid")).toString(), placedId);
    QCOMPARE(groupsFound(QStringLiteral("吴女士")), 1);
    QCOMPARE(localOrders().value(QStringLiteral("total_count")).toInt(), localPlaced);
    search = Fendal::VCommand::formData(R"({"keyword":"吴女士","pagesize":7,"pageno":1})");
    const QString placedGroup = parsed(consumer->getPostResult(QStringLiteral("&cmd=load_new_order_group"), search))
                                        .toList().first().toMap().value(QStringLiteral("group")).toMap()
                                        .value(QStringLiteral("id")).toString();
    QVERIFY2(placedGroup != placedId, qPrintable(placedGroup));
    detail = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"),
                         QStringLiteral("getOrderGroupDetail/") + placedGroup)).toMap();
    QCOMPARE(detail.value(QStringLiteral("data")).toList().size(), 1);

    // the sample's own group: its lines add up to what its list shows
    search = Fendal::VCommand::formData(R"({"keyword":"","pagesize":100,"pageno":1})");
    qint64 listedPrice = -1;
    for (const QVariant &entry : parsed(consumer->getPostResult(QStringLiteral("&cmd=load_new_order_group"), search)).toList()) {
        const QVariantMap listedGroup = entry.toMap().value(QStringLiteral("group")).toMap();
        if (listedGroup.value(QStringLiteral("id")).toString() == QLatin1String("801"))
            listedPrice = Money::fromVariant(listedGroup.value(QStringLiteral("price")));
    }
    QVERIFY(listedPrice > 0);
    detail = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"), QStringLiteral("getOrderGroupDetail/801"))).toMap();
    qint64 sum = 0;
    for (const QVariant &entry : detail.value(QStringLiteral("data")).toList())
        sum += Money::fromVariant(entry.toMap().value(QStringLiteral("price")));
    QCOMPARE(sum, listedPrice);

    // a group nobody has: refused, no lines
    detail = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"), QStringLiteral("getOrderGroupDetail/999999"))).toMap();
    QVERIFY(detail.value(QStringLiteral("msg")).toString() != QLatin1String("yes"));
    QVERIFY(detail.value(QStringLiteral("data")).userType() != QMetaType::QVariantList);
    QVariantMap unknown = order;
    unknown.insert(QStringLiteral("gid"), 999999);
    QVERIFY(post(QStringLiteral("editOrder"), unknown).value(QStringLiteral("msg")).toString() != QLatin1String("yes"));

    // deleted, it leaves the list
    QCOMPARE(parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"), QStringLiteral("deleteOrderGroups/") + id))
                     .toMap().value(QStringLiteral("msg")).toString(),
             QStringLiteral("yes"));
    QCOMPARE(parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"), QStringLiteral("deleteOrderGroups/") + placedId))
                     .toMap().value(QStringLiteral("msg")).toString(),
             QStringLiteral("yes"));
    QCOMPARE(localOrders().value(QStringLiteral("total_count")).toInt(), localBefore);
}

namespace {

// The value at `path` of a load: map keys and list positions, or
// "key=value" for the row of a list whose key has that value.
QVariant valueAt(QVariant value, const QString &path)
{
    for (const QString &step : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (value.userType() == QMetaType::QVariantList) {
            const QVariantList rows = value.toList();
            value = QVariant();
            const int equals = step.indexOf(QLatin1Char('='));
            if (equals < 0) {
                value = rows.value(step.toInt());
                continue;
            }
            for (const QVariant &row : rows) {
                if (row.toMap().value(step.left(equals)).toString() == step.mid(equals + 1))
                    value = row;
            }
        } else {
            value = value.toMap().value(step);
        }
    }
    return value;
}

} // namespace

void TestSampleMaker::settingsSavedComeBack_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QByteArray>("body");
    // the text answered, or "parts:" and the parts the settings window reads as saved
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("read");      // a command; empty: the full load
    QTest::addColumn<QVariantMap>("expected"); // path in what was read -> value, compared as text

    const QString other = QStringLiteral("&cmd=save_other_setting");
    QTest::newRow("announcement")
            << "defalut" << "form" << other
            << QByteArray(R"({"advertise":{"content":"周末特惠 'A&B'","url":"http://a.cn/?x=1&y=2","color":"1,2,3","font":"12"}})")
            << "parts:flag advertise waterMark otherSetting" << QString()
            << QVariantMap { { "advertisement.id=1.content", QStringLiteral("周末特惠 'A&B'") },
                             { "advertisement.id=1.url", "http://a.cn/?x=1&y=2" },
                             { "advertisement.id=1.color", "1,2,3" }, { "advertisement.id=1.font", "12" } };
    QTest::newRow("watermark")
            << "defalut" << "form" << other
            << QByteArray(R"({"waterMark":{"font_family":"宋体","font_size":"20","font_color":"255,0,0","type":"0",)"
                          R"("content":"样品水印","using":"1","located":2,"transparent":40}})")
            << "parts:flag advertise waterMark otherSetting" << QString()
            << QVariantMap { { "watermark.0.content", QStringLiteral("样品水印") }, { "watermark.0.using", "1" },
                             { "watermark.0.font_size", "20" }, { "watermark.0.font_color", "255,0,0" },
                             { "watermark.0.type", "0" }, { "watermark.0.located", "2" },
                             { "watermark.0.transparent", "40" } };
    QTest::newRow("product switches, colour card and QQ")
            << "defalut" << "form" << other
            << QByteArray(R"({"colorSetting":{"isCheck":"0"},"factory":{"factoryQQ":"20002"},"tabSet":{"frame":"0",)"
                          R"("catalog":"0","product_bind":"1","client_upload":"0","picture_handle":"1",)"
                          R"("set_price_each_client":"1","is_show":"1"}})")
            << "parts:flag advertise waterMark otherSetting" << QString()
            << QVariantMap { { "setting.generate_color", "0" }, { "setting.factory_qq", "20002" },
                             { "setting.show_frameview", "0" }, { "setting.show_content", "0" },
                             { "setting.is_product_bind", "1" }, { "setting.client_upload", "0" },
                             { "setting.picture_handle", "1" }, { "setting.set_price_each_client", "1" },
                             { "setting.show_wechat_mall", "1" },
                             // what the window did not send stays
                             { "setting.welecome_music", "welcome.mp3" } };
    QTest::newRow("QQ read by the account form")
            << "defalut" << "cmd" << "&cmd=set_factory_q_q&qq=30003" << QByteArray() << "yes"
            << "&cmd=get_factory_q_q" << QVariantMap { { "", "30003" } };
    QTest::newRow("QQ in the load") << "defalut" << "cmd" << "&cmd=set_factory_q_q&qq=30004" << QByteArray() << "yes"
                                    << QString() << QVariantMap { { "setting.factory_qq", "30004" } };
    QTest::newRow("a part that is no object is refused alone")
            << "defalut" << "form" << other
            << QByteArray(R"({"advertise":"其一","waterMark":{"content":"其二","located":1}})")
            << "parts:waterMark otherSetting" << QString()
            << QVariantMap { { "advertisement.id=1.content", QStringLiteral("(as before)") },
                             { "watermark.0.content", QStringLiteral("其二") }, { "watermark.0.located", "1" } };
    QTest::newRow("no JSON is no save") << "defalut" << "form" << other << QByteArray("{\"tabSet\":") << "parts:"
                                        << QString() << QVariantMap { { "setting.is_product_bind", "1" } };
    QTest::newRow("corner marks") << "product" << "cmd"
                                  << QStringLiteral("&cmd=set_product_mark&ids=101,102&mark=热销") << QByteArray() << "yes"
                                  << QString()
                                  << QVariantMap { { "product.id=101.mark", QStringLiteral("热销") },
                                                   { "product.id=102.mark", QStringLiteral("热销") } };
    QTest::newRow("corner mark of no product") << "product" << "cmd" << "&cmd=set_product_mark&ids=99999&mark=a"
                                               << QByteArray() << "no" << QString()
                                               << QVariantMap { { "product.id=99999", QString() } };
    // as the music part sends it once the upload is stored
    const QString music = QStringLiteral("http://127.0.0.1/vomix/13900000001/system_setting/晨曲 A&B.mp3");
    QTest::newRow("welcome music") << "card" << "cmd"
                                   << Fendal::VCommand(QStringLiteral("update_music"))
                                              .add(QStringLiteral("name"), QStringLiteral("晨曲 A&B"))
                                              .add(QStringLiteral("url"), music)
                                              .toString()
                                   << QByteArray() << "yes" << QString()
                                   << QVariantMap { { "setting.welecome_music", music } };
    QTest::newRow("welcome music without a file") << "card" << "cmd" << "&cmd=update_music&name=a" << QByteArray() << "no"
                                                  << QString() << QVariantMap { { "setting.welecome_music", music } };
}

void TestSampleMaker::settingsSavedComeBack()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, how);
    QFETCH(QString, save);
    QFETCH(QByteArray, body);
    QFETCH(QString, answer);
    QFETCH(QString, read);
    QFETCH(QVariantMap, expected);
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const int logBefore = m_service.log().size();
    // a value the save must leave alone is read before it
    const QString unchanged = QStringLiteral("(as before)");
    const auto readBack = [&] {
        const QString text = send(QStringLiteral("defalut"), QStringLiteral("cmd"),
                                  read.isEmpty() ? QStringLiteral("&cmd=load_all_sql_first") : read);
        return read.isEmpty() ? parsed(text) : QVariant(text);
    };
    if (std::find(expected.cbegin(), expected.cend(), QVariant(unchanged)) != expected.cend()) {
        const QVariant before = readBack();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            if (it.value() == unchanged)
                it.value() = valueAt(before, it.key());
        }
    }

    const QString reply = send(endpoint, how, save, body);
    if (answer.startsWith(QLatin1String("parts:"))) {
        // read as the settings window reads it
        const OtherSettingDlgUtil::Answer parts = OtherSettingDlgUtil::readAnswer(reply);
        QVERIFY2(parts.valid, qPrintable(reply));
        QStringList saved;
        if (parts.all)
            saved << QStringLiteral("flag");
        if (parts.advertise)
            saved << QStringLiteral("advertise");
        if (parts.waterMark)
            saved << QStringLiteral("waterMark");
        if (parts.otherSetting)
            saved << QStringLiteral("otherSetting");
        QCOMPARE(saved.join(QLatin1Char(' ')), answer.mid(6));
    } else {
        QCOMPARE(reply, answer);
    }

    // what a second start reads: the full load, or the command the form sends
    const QString text = send(QStringLiteral("defalut"), QStringLiteral("cmd"),
                              read.isEmpty() ? QStringLiteral("&cmd=load_all_sql_first") : read);
    bool ok = true;
    const QVariant loaded = read.isEmpty() ? parsed(text, &ok) : QVariant(text);
    QVERIFY(ok);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(valueAt(loaded, it.key()).toString(), it.value().toString());
    QVERIFY(!m_service.log().mid(logBefore).contains(QStringLiteral("unknown")));
}

// A change the sample answers is read back the way its screen reads it:
// the list, the detail or the next load shows it (and what went is gone).
// The factory quotes one line of a group of two: the dealer sees the group
// 未报价 with no amount and the other line with no quote; once the second
// line is quoted the group is 厂家已报价 with the sum.
void TestSampleMaker::quoteOfOneLineLeavesItsGroupUnquoted()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const auto value = [](const QString &text) { return Fendal::VCommand::encodeValue(text); };
    const QString parameters = QStringLiteral("cid=1&customer=%1&name=%2&tel=13800000013&address=&ps=&ios=0&consumer_gid=602")
            .arg(value(QStringLiteral("样品家居工厂")), value(QStringLiteral("周先生")));
    const auto line = [](const char *id, const char *name, int money) {
        return QVariantMap { { QStringLiteral("id"), QLatin1String(id) }, { QStringLiteral("name"), QString::fromUtf8(name) },
                             { QStringLiteral("count"), QStringLiteral("1") }, { QStringLiteral("isSelected"), 1 },
                             { QStringLiteral("money_unit"), money }, { QStringLiteral("money_all"), money },
                             { QStringLiteral("rules"), QString() }, { QStringLiteral("attr"), QVariantList() },
                             { QStringLiteral("order"), QVariantMap() } };
    };
    QCOMPARE(orderReply([&](OrderHttpRequestUtil &request) {
                 request.doRequestAddOrder(parameters, QVariantList { line("7001", "实木门 A01", 3956),
                                                                      line("7002", "衣柜 B02", 1980) });
             }),
             QStringLiteral("yes"));
    VNetwork *consumer = VNetwork::getInstance(QStringLiteral("consumerorder"));
    const QVariantMap placed = parsed(consumer->runCmd(QStringLiteral("&cmd=load_new_order_group"))).toList().first().toMap();
    const QString gid = placed.value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString();
    const QString code = placed.value(QStringLiteral("group")).toMap().value(QStringLiteral("order_code")).toString();
    const QVariantList orders = placed.value(QStringLiteral("orders")).toList();
    QCOMPARE(orders.size(), 2);
    const QString first = orders.at(0).toMap().value(QStringLiteral("id")).toString();
    const QString second = orders.at(1).toMap().value(QStringLiteral("id")).toString();

    const auto quote = [&](const QString &id, const QString &price) {
        takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
        QCOMPARE(send(QStringLiteral("order"), QStringLiteral("post"), QStringLiteral("&cmd=provide_price&gid=") + gid,
                      (QStringLiteral("ids=") + id + QStringLiteral("&price=") + price).toUtf8())
                         .trimmed(),
                 QStringLiteral("yes"));
        takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    };
    const auto dealersGroup = [&] {
        const QVariantList found = parsed(send(QStringLiteral("consumerorder"), QStringLiteral("form"),
                                               QStringLiteral("&cmd=load_new_order_group"),
                                               QStringLiteral(R"({"keyword":"%1"})").arg(code).toUtf8()))
                                           .toList();
        return found.value(0).toMap().value(QStringLiteral("group")).toMap();
    };
    const auto detailPrices = [&] {
        const QVariantMap detail = parsed(send(QStringLiteral("newOrder"), QStringLiteral("route"),
                                               QStringLiteral("getOrderGroupDetail/") + gid)).toMap();
        QMap<QString, QString> prices;
        for (const QVariant &item : detail.value(QStringLiteral("data")).toList())
            prices.insert(item.toMap().value(QStringLiteral("id")).toString(),
                          item.toMap().value(QStringLiteral("price")).toString());
        return prices;
    };

    quote(first, QStringLiteral("7000.55"));
    QVariantMap group = dealersGroup();
    QCOMPARE(group.value(QStringLiteral("status")).toInt(), 1); // 未报价, seen by the factory
    QCOMPARE(group.value(QStringLiteral("price")).toString(), QString());
    QMap<QString, QString> prices = detailPrices();
    QCOMPARE(prices.value(first), QStringLiteral("7000.55"));
    QVERIFY2(prices.contains(second), "the unquoted line is in the detail");
    QCOMPARE(prices.value(second), QString()); // never its own price as a quote

    quote(second, QStringLiteral("4000.1"));
    group = dealersGroup();
    QCOMPARE(group.value(QStringLiteral("status")).toInt(), 2); // 厂家已报价
    QCOMPARE(group.value(QStringLiteral("price")).toString(), QStringLiteral("11000.65"));
    prices = detailPrices();
    QCOMPARE(prices.value(first), QStringLiteral("7000.55"));
    QCOMPARE(prices.value(second), QStringLiteral("4000.1"));
}

void TestSampleMaker::changesAreReadBack_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("how");       // as `send` takes it
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("answer");    // the change's answer
    QTest::addColumn<QString>("reader");    // "factory" or "dealer": who reads it back
    QTest::addColumn<QString>("readEndpoint");
    QTest::addColumn<QString>("readHow");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QByteArray>("readBody");
    QTest::addColumn<QStringList>("shown");  // texts the read holds
    QTest::addColumn<QStringList>("gone");   // texts it no longer holds

    const QByteArray none;
    const QString yes = QStringLiteral("yes");
    const QByteArray group801 = R"({"keyword":"DD20261201001"})";
    // the factory quotes a group's two lines: the lists of both sides show
    // the sum as the group's quote, the detail each line's
    QTest::newRow("provide_price: the factory's list") << "order" << "post" << "&cmd=provide_price&gid=801"
            << QByteArray("ids=811,812&price=7000.55,4000.1") << yes << "factory" << "consumerorder" << "form"
            << "&cmd=load_new_order_group" << group801
            << QStringList { R"("price":"11000.65")", R"("status":2)" } << QStringList { R"("price":"3560")" };
    QTest::newRow("provide_price: the dealer's list") << "order" << "post" << "&cmd=provide_price&gid=801"
            << QByteArray("ids=811,812&price=7000.55,4000.1") << yes << "dealer" << "consumerorder" << "form"
            << "&cmd=load_new_order_group" << group801
            << QStringList { R"("price":"11000.65")", R"("status":2)" } << QStringList();
    QTest::newRow("provide_price: the dealer's detail") << "order" << "post" << "&cmd=provide_price&gid=801"
            << QByteArray("ids=811,812&price=7000.55,4000.1") << yes << "dealer" << "newOrder" << "route"
            << "getOrderGroupDetail/801" << none
            << QStringList { R"("price":"7000.55")", R"("price":"4000.1")" } << QStringList { R"("price":"1580")" };
    QTest::newRow("set_order_status") << "defalut" << "post" << "&cmd=set_order_status" << QByteArray(R"({"id":802,"status":1})")
            << yes << "dealer" << "consumerorder" << "form" << "&cmd=load_new_order_group"
            << QByteArray(R"({"keyword":"DD20261210002"})") << QStringList { R"("special_requirements":"","status":1)" }
            << QStringList { R"("special_requirements":"","status":0)" };
    QTest::newRow("begin_production") << "order" << "post" << "&cmd=begin_production" << QByteArray("ids=821") << yes
            << "dealer" << "newOrder" << "route" << "getOrderGroupDetail/802" << none
            << QStringList { R"("status":1)" } << QStringList { R"("status":0)" };
    QTest::newRow("begin_deliver") << "order" << "post" << "&cmd=begin_deliver" << QByteArray("ids=821") << yes
            << "factory" << "consumerorder" << "form" << "&cmd=load_new_order_group"
            << QByteArray(R"({"keyword":"DD20261210002"})") << QStringList { R"("id":"821")", R"("status":2)" }
            << QStringList();
    QTest::newRow("update_logistics") << "order" << "post" << "&cmd=update_logistics"
            << QByteArray("ids=821&logistics=%E9%A1%BA%E4%B8%B0%20SF2002") << yes << "dealer" << "consumerorder" << "form"
            << "&cmd=load_new_order_group" << QByteArray(R"({"keyword":"DD20261210002"})")
            << QStringList { QStringLiteral("顺丰 SF2002") } << QStringList();
    QTest::newRow("update_logistics: the progress page") << "order" << "post" << "&cmd=update_logistics"
            << QByteArray("ids=811&logistics=%E9%A1%BA%E4%B8%B0%20SF2003") << yes << "dealer" << "app-dolmu" << "cmd"
            << "&cmd=get_order&gid=801" << none << QStringList { QStringLiteral("顺丰 SF2003") } << QStringList();
    QTest::newRow("delete_order_group") << "order" << "cmd" << "&cmd=delete_order_group&idStr=802" << none << yes
            << "factory" << "consumerorder" << "form" << "&cmd=load_new_order_group" << QByteArray("{}")
            << QStringList { QStringLiteral("DD20261201001") } << QStringList { QStringLiteral("DD20261210002") };
    QTest::newRow("delete_order_group: the dealer's detail") << "order" << "cmd" << "&cmd=delete_order_group&idStr=801"
            << none << yes << "dealer" << "newOrder" << "route" << "getOrderGroupDetail/801" << none
            << QStringList { QStringLiteral("订单不存在") } << QStringList { QStringLiteral("7000.55") };

    // the dealer's order documents, its people and payments
    QTest::newRow("edit_order_group_address") << "order" << "cmd" << "&cmd=edit_order_group_address&id=862&gid=872&address=新样品路 9 号"
            << none << yes << "dealer" << "order" << "cmd" << "&cmd=load_customer_quick" << none
            << QStringList { QStringLiteral("新样品路 9 号") } << QStringList();
    QTest::newRow("edit_order_group_phone") << "order" << "cmd" << "&cmd=edit_order_group_phone&id=862&gid=872&phone=13800009999"
            << none << yes << "dealer" << "order" << "cmd" << "&cmd=load_customer_quick" << none
            << QStringList { QStringLiteral("13800009999") } << QStringList();
    QTest::newRow("edit_order_group_note") << "order" << "cmd" << "&cmd=edit_order_group_note&id=862&gid=872&note=先量门洞"
            << none << yes << "dealer" << "order" << "cmd" << "&cmd=load_client_order_group&id=872" << none
            << QStringList { QStringLiteral("先量门洞") } << QStringList();
    QTest::newRow("update_order_group_personnel") << "order" << "cmd"
            << "&cmd=update_order_group_personnel&gid=862&id=1&name=张师傅&type=0" << none << yes << "dealer" << "order"
            << "cmd" << "&cmd=load_client_order_group&id=872" << none
            << QStringList { R"("measure_name":"张师傅")", R"("measure_id":"1")" } << QStringList();
    // the older cart's order: a new group, whose customer the sending form offers next
    QTest::newRow("save_orders") << "order" << "form" << "&cmd=save_orders&cid=21"
            << QByteArray(R"({"orders":[{"product_name":"实木门 1","position":"阳台","width":"800","height":"2000",)"
                          R"("count":"1","price":"680","area":"1.6","money_final":"1088","photo":""}],)"
                          R"("group":{"name":"郑先生","phone":"13800001234","address":"样品路 12 号","note":"",)"
                          R"("money":"1088","pay_money":"200","other_money":"","installDate":"2027-01-10T09:00:00",)"
                          R"("measureDate":"2027-01-02T09:00:00"},"group_other_money":[]})")
            << yes << "dealer" << "order" << "cmd" << "&cmd=load_customer_quick" << none
            << QStringList { QStringLiteral("郑先生"), QStringLiteral("13800001234"), QStringLiteral("样品路 12 号") }
            << QStringList();
    QTest::newRow("del_personnel") << "order" << "cmd" << "&cmd=del_personnel&id=1" << none << yes << "dealer" << "order"
            << "cmd" << "&cmd=load_personnel_select&cid=21" << none << QStringList() << QStringList { QStringLiteral("张师傅") };
    QTest::newRow("pass_payment") << "order" << "cmd" << "&cmd=pass_payment&id=1&status=0" << none << yes << "factory"
            << "order" << "cmd" << "&cmd=load_all_factory_payment" << none << QStringList { R"("status":"0")" }
            << QStringList { R"("status":"1")" };

    // the scanned orders
    const QString scanned = QStringLiteral("&cmd=load_scan_order&from=%1&to=%1").arg(QDate::currentDate().toString(Qt::ISODate));
    QTest::newRow("update_order_money") << "scan_order" << "form" << "&cmd=update_order_money"
            << QByteArray(R"({"id":"9002","money":"555.5","area":"1.5"})") << yes << "factory" << "scan_order" << "cmd"
            << scanned << none << QStringList { R"("money":"555.5")", R"("area":"1.5")" } << QStringList { R"("money":"342.0")" };
    QTest::newRow("edit_scan_order") << "scan_order" << "form" << "&cmd=edit_scan_order"
            << QByteArray(R"({"id":"9003","note":"改成推拉","attrs":[{"label":"总宽","value":"1600"}]})") << yes << "factory"
            << "scan_order" << "cmd" << scanned << none << QStringList { QStringLiteral("改成推拉"), R"("value":"1600")" }
            << QStringList();
    QTest::newRow("delete_scan_orders") << "scan_order" << "cmd" << "&cmd=delete_scan_orders&ids=9001" << none << yes
            << "factory" << "scan_order" << "cmd" << scanned << none << QStringList { QStringLiteral("S9002") }
            << QStringList { QStringLiteral("S9001") };

    // the feedback and its reply
    QTest::newRow("add_feed_back") << "app-dolmu" << "cmd" << "&cmd=add_feed_back&cid=21&fid=&feedback=门板有划痕&type=0"
            << none << yes << "dealer" << "app-dolmu" << "cmd" << "&cmd=client_load_feedback&cid=21" << none
            << QStringList { QStringLiteral("门板有划痕") } << QStringList();
    QTest::newRow("add_feed_back_reply") << "app-dolmu" << "cmd" << "&cmd=add_feed_back_reply&id=2&reply=下周补色"
            << none << yes << "dealer" << "app-dolmu" << "cmd" << "&cmd=client_load_feedback&cid=21" << none
            << QStringList { QStringLiteral("下周补色") } << QStringList();

    // the users: an account signs in one user only; the users carry the sample's brand
    const QString takenAccount = QStringLiteral(R"({"data":[],"msg":"该账号已存在！","status":"0"})");
    QTest::newRow("addUser: an account another user has") << "user" << "json" << "addUser"
            << QByteArray(R"({"username":"重号导购","telephone":"13900000403","group_id":"32"})") << takenAccount
            << "factory" << "user" << "route" << "getUser" << none
            << QStringList { QStringLiteral("郑导购"), QStringLiteral(R"("brand":"样品家居")") }
            << QStringList { QStringLiteral("重号导购"), QStringLiteral(R"("brand":"样品")") };
    QTest::newRow("modifyUser: another user's account") << "user" << "json" << "modifyUser"
            << QByteArray(R"({"id":"402","username":"吴导购二","telephone":"13900000403","group_id":"32"})") << takenAccount
            << "factory" << "user" << "route" << "getUser" << none << QStringList { QStringLiteral("吴导购") }
            << QStringList { QStringLiteral("吴导购二") };
    QTest::newRow("modifyUser: the user's own account") << "user" << "json" << "modifyUser"
            << QByteArray(R"({"id":"403","username":"郑导购二","telephone":"13900000403","group_id":"32"})")
            << R"({"data":[],"msg":"yes","status":"1"})" << "factory" << "user" << "route" << "getUser" << none
            << QStringList { QStringLiteral("郑导购二") } << QStringList();

    // the welcome music on the server
    QTest::newRow("add_music") << "music" << "post" << "&cmd=add_music"
            << QByteArray("data=%5B%7B%22name%22%3A%22%E5%A4%9C%E6%9B%B2%22%2C%22file_url%22%3A%22files%2Fmusic%2Fnight.mp3%22%7D%5D")
            << yes << "factory" << "music" << "cmd" << "&cmd=load_music" << none << QStringList { QStringLiteral("夜曲") }
            << QStringList();
    QTest::newRow("activate_music") << "music" << "cmd" << "&cmd=activate_music&id=23" << none << yes << "factory" << "music"
            << "cmd" << "&cmd=load_music" << none << QStringList { R"("id":"23","name":"夜曲","use":true)" }
            << QStringList { R"("use":false,)" };
    QTest::newRow("delete_music") << "music" << "cmd" << "&cmd=delete_music&id=21" << none << yes << "factory" << "music"
            << "cmd" << "&cmd=load_music" << none << QStringList { QStringLiteral("夜曲") } << QStringList { QStringLiteral("晨光") };

    // the slideshow and the carousel
    QTest::newRow("bind_to_tv") << "tv" << "cmd" << "&cmd=bind_to_tv&aids=&ids=602&brand=样品家居" << none << yes << "factory"
            << "tv" << "cmd" << "&cmd=getTVShowData&brand='样品家居'" << none << QStringList { QStringLiteral("第 3-4 页") }
            << QStringList();
    QTest::newRow("share_video_to_all_brand") << "tv" << "cmd" << "&cmd=share_video_to_all_brand&id=852&brands=样品家居,别家家居"
            << none << yes << "factory" << "tv" << "cmd" << "&cmd=load_data&brand=别家家居" << none
            << QStringList { QStringLiteral("展厅二") } << QStringList { QStringLiteral("展厅一") };

    // the company page copied to another brand
    QTest::newRow("share_company_settings") << "card" << "cmd" << "&cmd=share_company_settings&brand_name=样品家居&to_name=别家家居"
            << none << yes << "factory" << "defalut" << "cmd" << "&cmd=load_basic_information_by_brands" << none
            << QStringList { QStringLiteral("\"别家家居\":{") } << QStringList();
    QTest::newRow("tovra_add_company_intro_image") << "defalut" << "form" << "&cmd=tovra_add_company_intro_image"
            << QByteArray(R"({"brand":"样品家居","file_url":"acme/intro/new.jpg"})") << yes << "factory" << "defalut" << "cmd"
            << "&cmd=tovra_get_company_intro_image" << none << QStringList { QStringLiteral("acme/intro/new.jpg") } << QStringList();

    // the store and the accessories
    QTest::newRow("modify_all_goods") << "store" << "cmd" << "&cmd=modify_all_goods&state=0&clientId=21" << none
            << R"({"flag":"yes"})" << "factory" << "store" << "cmd" << "&cmd=load_goods_by_type&state=1" << none
            << QStringList { QStringLiteral("[]") } << QStringList();
    QTest::newRow("upload_goods_info") << "store" << "form" << "&cmd=upload_goods_info"
            << QByteArray(R"({"id":"903","url":"http://127.0.0.1/","storeIds":"951","clientIds":"21"})")
            << R"({"flag":"yes","relationship":"yes","zoramId":"903"})" << "factory" << "store" << "cmd"
            << "&cmd=load_goods_by_type&state=1" << none << QStringList { R"("id":"903")", R"("store_ids":"951")" }
            << QStringList();
    QTest::newRow("add_goods_to_store") << "store" << "cmd" << "&cmd=add_goods_to_store&lids=1&storeId=951&clientId=21"
            << none << R"({"flag":"yes","relationship":"yes"})" << "factory" << "store" << "cmd"
            << "&cmd=load_goods_by_type&state=1" << none << QStringList { R"("pid":"102")" } << QStringList();
    QTest::newRow("rename_accesso") << "product" << "form" << "&cmd=rename_accesso"
            << QByteArray(R"({"id":"812","resetName":"静音合页"})") << yes << "factory" << "defalut" << "cmd"
            << "&cmd=load_all_sql_first" << none << QStringList { QStringLiteral("静音合页") } << QStringList();
    QTest::newRow("del_accesso") << "product" << "form" << "&cmd=del_accesso" << QByteArray(R"({"ids":"813"})") << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none << QStringList()
            << QStringList { QStringLiteral("门吸") };

    QTest::newRow("remember_login_record") << "activity" << "cmd" << "&cmd=remember_login_record&type=2&uid=1001" << none
            << yes << "factory" << "defalut" << "cmd" << "&cmd=load_login_record&uid=1001" << none
            << QStringList { QStringLiteral("\"login_time\":\"%1").arg(QDate::currentDate().toString(Qt::ISODate)) }
            << QStringList();
    // a product's detail picture deleted, a colour's picture replaced, a
    // colour's picture made the product's own, phone pictures filed with a
    // dealer
    QTest::newRow("delete_product_detail") << "product" << "cmd" << "&cmd=delete_product_detail&id=1101" << none << yes
            << "factory" << "defalut" << "form" << "&cmd=load_product_detail" << QByteArray(R"({"pid":"101"})")
            << QStringList { QStringLiteral("[]") } << QStringList { QStringLiteral("\"id\":1101") };
    QTest::newRow("update_ctp") << "defalut" << "cmd"
            << "&cmd=update_ctp&id=5000&color_id=201&pid=101&url=vomix/mycolor/20261218_5000_new.png" << none << "5000"
            << "factory" << "defalut" << "cmd" << "&cmd=load_color_setting&pid=101" << none
            << QStringList { QStringLiteral("vomix/mycolor/20261218_5000_new.png") } << QStringList();
    QTest::newRow("update_product_url_inner") << "product" << "cmd"
            << "&cmd=update_product_url_inner&id=104&url=vomix/mycolor/20261218_5009_c.png" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { QStringLiteral("vomix/mycolor/20261218_5009_c.png") } << QStringList();
    QTest::newRow("save_logistics_photo") << "logistics" << "cmd"
            << "&cmd=save_logistics_photo&url=http://127.0.0.1/&thumbs=phone/t1.png,phone/t2.png"
               "&files=phone/f1.png,phone/f2.png&time=26-12-15 10:00:00&cid=21" << none << yes
            << "factory" << "logistics" << "cmd" << "&cmd=load_logistics&id=21&from=2026-12-15&to=2026-12-15" << none
            << QStringList { QStringLiteral("phone/f1.png"), QStringLiteral("phone/t1.png"), QStringLiteral("phone/f2.png"),
                             QStringLiteral("phone/t2.png") }
            << QStringList { QStringLiteral("发货单") };
    // an area's materials applied to a catalogue's products, not to another's
    QTest::newRow("share_bom_setting") << "defalut" << "form" << "&cmd=share_bom_setting"
            << QByteArray(R"({"cid":"12","pid":"101","name":"门框","bids":"304,305"})") << yes << "factory" << "defalut"
            << "cmd" << "&cmd=load_pro_area&pid=107" << none << QStringList { R"("bids":"304,305","default_bid")" }
            << QStringList { R"("bids":"304,305,306")" };
    QTest::newRow("share_bom_setting: another catalogue") << "defalut" << "form" << "&cmd=share_bom_setting"
            << QByteArray(R"({"cid":"12","pid":"101","name":"门框","bids":"304,306"})") << yes << "factory" << "defalut"
            << "cmd" << "&cmd=load_pro_area&pid=102" << none << QStringList { R"("bids":"304,305,306")" }
            << QStringList { R"("bids":"304,306","default_bid")" };
    // the sample dealer's sign-in, in what the factory's dealer screens read
    QTest::newRow("remember_login_record: 最近登录") << "activity" << "cmd"
            << "&cmd=remember_login_record&type=0&uid=2001" << none << yes << "factory" << "friend-dolmu" << "cmd"
            << "&cmd=load_recent_clients&fid=1" << none
            << QStringList { QStringLiteral("\"time\":\"%1").arg(QDate::currentDate().toString(Qt::ISODate)) }
            << QStringList { QStringLiteral("2026-12-10 08:45:00") };
    QTest::newRow("remember_login_record: 经销商动态") << "activity" << "cmd"
            << "&cmd=remember_login_record&type=0&uid=2001" << none << yes << "factory" << "friend-dolmu" << "cmd"
            << "&cmd=load_all_recent_clients&fid=1&key=" << none
            << QStringList { QStringLiteral("\"last_active\":\"%1").arg(QDate::currentDate().toString(Qt::ISODate)) }
            << QStringList { QStringLiteral("2026-12-10 08:45:00") };
    QTest::newRow("save_pro_info") << "defalut" << "cmd" << "&cmd=save_pro_info&pid=102&percent=35" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("percent":35,"pid":102)" } << QStringList { R"("percent":100,"pid":102)" };
    QTest::newRow("update_bind_rooms") << "defalut" << "cmd" << "&cmd=update_bind_rooms&rids=401,409&ids=102" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=get_bind_rooms&id=102" << none << QStringList { QStringLiteral("401,409") }
            << QStringList();
    QTest::newRow("update_setting") << "defalut" << "cmd"
            << QStringLiteral("&cmd=update_setting&name=样品工厂甲&phone=%1&password=%2&user_type=0&url=")
                       .arg(QLatin1String(SampleLibrary::FactoryUser), QLatin1String(SampleLibrary::FactoryPassword))
            << none << yes << "factory" << "defalut" << "signin" << QString() << none << QStringList { QStringLiteral("样品工厂甲") }
            << QStringList();

    // the price dialog: a coefficient for the dealers, a dealer's own price
    QTest::newRow("set_client_coefficient") << "price" << "form" << "&cmd=set_client_coefficient"
            << QByteArray(R"({"coeffcient":[{"coefficient":"1.8","client_id":"21"}]})") << yes << "factory" << "price" << "cmd"
            << "&cmd=client_coefficient" << none << QStringList { R"("client_id":"21","coefficient":"1.8")" } << QStringList();
    QTest::newRow("save_client_product_price") << "price" << "form" << "&cmd=save_client_product_price"
            << QByteArray(R"({"clientPrice":[{"productId":"101","clientId":"21","price":"1999.9"}]})") << yes << "factory"
            << "price" << "cmd" << "&cmd=load_product_grade_price&pids=101" << none << QStringList { R"("price":"1999.9")" }
            << QStringList();
    QTest::newRow("save_factory_color_price") << "price" << "form" << "&cmd=save_factory_color_price"
            << QByteArray(R"({"colors":[{"cid":"201","unit":"","price":"36.5"}]})") << yes << "factory" << "defalut" << "cmd"
            << "&cmd=load_all_color" << none << QStringList { R"("price":"36.5")" } << QStringList();
    QTest::newRow("update_order_type") << "order_wood" << "cmd" << "&cmd=update_order_type&cid=21&value=wood" << none << yes
            << "dealer" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("name":"order_type","value":"wood")" } << QStringList();
    QTest::newRow("reset_client_coefficient") << "price" << "cmd" << "&cmd=reset_client_coefficient&productIds=101" << none
            << yes << "factory" << "price" << "cmd" << "&cmd=load_product_grade_price&pids=101" << none << QStringList()
            << QStringList { R"("price":"1999.9")" };

    // the drive folders given to a user
    QTest::newRow("setUserCatelog") << "cloudPermission" << "route" << "setUserCatelog/2001/62,63" << none
            << R"({"data":[],"msg":"yes","status":"1"})" << "factory" << "cloudPermission" << "route"
            << "getUserCatelog/2001" << none << QStringList { R"({"id":"62"})", R"({"id":"63"})" }
            << QStringList { R"({"id":61})", R"({"id":"61"})" };

    // the account form's QQ number: the factory's own, and each dealer's copy
    QTest::newRow("set_factory_q_q") << "defalut" << "cmd" << "&cmd=set_factory_q_q&qq=20001" << none << yes << "factory"
            << "defalut" << "cmd" << "&cmd=get_factory_q_q" << none << QStringList { QStringLiteral("20001") }
            << QStringList { QStringLiteral("10001") };
    QTest::newRow("set_factory_qq_to_all_client: the dealer's window") << "friend-dolmu" << "cmd"
            << "&cmd=set_factory_qq_to_all_client&ids=21&qq=20002" << none << yes << "dealer" << "friend-dolmu" << "cmd"
            << "&cmd=get_factory_qq_with_client&id=21" << none << QStringList { QStringLiteral("20002") }
            << QStringList { QStringLiteral("10001") };
    QTest::newRow("set_factory_qq_to_all_client: the dealer list") << "friend-dolmu" << "cmd"
            << "&cmd=set_factory_qq_to_all_client&ids=21&qq=20003" << none << yes << "factory" << "friend-dolmu" << "cmd"
            << "&cmd=load_all_client" << none << QStringList { R"("factory_qq":"20003")" } << QStringList();
    // the showrooms the dealer form ticks
    QTest::newRow("set_client3d_show: the dealer form") << "app-dolmu" << "cmd"
            << "&cmd=set_client3d_show&id=21&3dShows=851,852" << none << yes << "factory" << "app-dolmu" << "cmd"
            << "&cmd=get_client3d_show&id=21" << none << QStringList { QStringLiteral("851,852") } << QStringList();
    QTest::newRow("set_client3d_show: the dealer list") << "app-dolmu" << "cmd"
            << "&cmd=set_client3d_show&id=21&3dShows=852" << none << yes << "factory" << "friend-dolmu" << "cmd"
            << "&cmd=load_all_client" << none << QStringList { R"("3dShows":"852")" } << QStringList { QStringLiteral("851,852") };

    // a renamed brand: its dealer follows it, and it stays the account's
    QTest::newRow("rename_brand") << "card" << "cmd" << "&cmd=rename_brand&new_name=样品家居二&old_name=样品家居" << none
            << yes << "factory" << "friend-dolmu" << "cmd" << "&cmd=load_all_client" << none
            << QStringList { R"("brand":"样品家居二")" } << QStringList { R"("brand":"样品家居")" };
    QTest::newRow("rename_brand: the sign-in") << "friend-dolmu" << "cmd"
            << "&cmd=rename_brand&fid=1&old_brand=样品家居&new_brand=样品家居二" << none << yes << "factory" << "defalut"
            << "signin" << QString() << none << QStringList { QStringLiteral("样品家居二") } << QStringList();
    // the users who sell a renamed brand follow it, so the filter by it finds them
    QTest::newRow("rename_brand: the users") << "card" << "cmd" << "&cmd=rename_brand&new_name=样品家居三&old_name=样品家居二"
            << none << yes << "factory" << "user" << "route" << "getUser" << none
            << QStringList { R"("brand":"样品家居三")" } << QStringList { R"("brand":"样品家居二")", R"("brand":"样品家居")" };
    // what is kept under the brand's name goes with it: the carousel a dealer
    // downloads (its own pictures and one bound above)
    QTest::newRow("rename_brand: the carousel") << "card" << "cmd" << "&cmd=rename_brand&new_name=样品家居四&old_name=样品家居三"
            << none << yes << "dealer" << "tv" << "cmd" << "&cmd=getTVShowData&brand='样品家居四'" << none
            << QStringList { QStringLiteral("展厅一"), QStringLiteral("展厅三"), QStringLiteral("第 3-4 页") } << QStringList();
    // and the full load: the brand's logo rows, the default one among them,
    // which the next sign-in takes the default brand from, and the company
    // page; the old name is nowhere
    QTest::newRow("rename_brand: the full load") << "friend-dolmu" << "cmd"
            << "&cmd=rename_brand&fid=1&old_brand=样品家居三&new_brand=样品家居四" << none << yes << "factory" << "defalut"
            << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("brand":"样品家居四","display_state":"2","file_url":"","id":901,"is_default":"1")",
                             R"("brand_name":"样品家居四")" }
            << QStringList { QStringLiteral("样品家居三") };
    QTest::newRow("rename_brand: the company page") << "card" << "cmd" << "&cmd=rename_brand&new_name=样品家居四&old_name=样品家居三"
            << none << yes << "factory" << "card" << "cmd" << "&cmd=load_basic_information_by_brands" << none
            << QStringList { QStringLiteral("\"样品家居四\":{") } << QStringList { QStringLiteral("样品家居三") };
    // the default brand 品牌管理 sets is the one the next sign-in reads
    QTest::newRow("update_default_state: another brand") << "card" << "cmd"
            << "&cmd=update_default_state&brand=别家家居&default=1" << none << yes << "factory" << "defalut" << "cmd"
            << "&cmd=load_all_sql_first" << none << QStringList { R"("id":901,"is_default":"0")" }
            << QStringList { R"("is_default":"1")" };
    QTest::newRow("update_default_state: back") << "card" << "cmd" << "&cmd=update_default_state&brand=样品家居四&default=1"
            << none << yes << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("id":901,"is_default":"1")", R"("id":902,"is_default":"1")" } << QStringList();

    // the product manager's library: a product's description, read back by the product page
    QTest::newRow("save_product_desp") << "product" << "form" << "&cmd=save_product_desp&id=101"
            << QByteArray(R"([{"area":"0.1,0.2;t","font":"","color":"#ff0000","isPicture":"0","scale":"0","fileUrl":""},)"
                          R"({"area":"0.5,0.5;t","font":"","color":"","isPicture":"1","scale":"0.5","fileUrl":"acme/desp/1.png"}])"
                          "AA_BB<p>It''s 新描述</p>AB_BAAB_BA")
            << yes << "dealer" << "product" << "cmd" << "&cmd=load_product_desp&id=101" << none
            << QStringList { QStringLiteral("<p>It's 新描述</p>"), R"("select_area":"0.1,0.2;t")", QStringLiteral("acme/desp/1.png"),
                             R"("is_picture":"1")" }
            << QStringList { QStringLiteral("环保板材") };
    // the cover and the materials it shows become the product's
    QTest::newRow("change_product_thumb") << "defalut" << "cmd" << "&cmd=change_product_thumb&id=103&url=acme/product/cover103.png"
            << none << yes << "factory" << "defalut" << "cmd" << "&cmd=load_product_by_id&id=103" << none
            << QStringList { QStringLiteral("acme/product/cover103.png") } << QStringList();
    QTest::newRow("save_default_bid: the areas") << "defalut" << "form" << "&cmd=save_default_bid"
            << QByteArray(R"({"default_cid":"202","pid":"101","bidMap":{"11010":"305","11011":0}})") << yes << "factory"
            << "defalut" << "cmd" << "&cmd=load_pro_area&pid=101" << none
            << QStringList { R"("default_bid":"305","default_grid_bid":"","ellipse":0,"gridWidth":0,"horizontal":0,"id":11010)" }
            << QStringList();
    QTest::newRow("save_default_bid: the colour") << "defalut" << "form" << "&cmd=save_default_bid"
            << QByteArray(R"({"default_cid":"203","pid":"102","bidMap":{}})") << yes << "factory"
            << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("default_cid":"203")" } << QStringList();
    // the factory's cost and sale price of a product
    QTest::newRow("save_prices: the factory's") << "price" << "form" << "&cmd=save_prices&cid=0"
            << QByteArray(R"([{"id":"104","basic":"1777.5","sale":"2888"}])") << yes << "factory" << "defalut" << "cmd"
            << "&cmd=load_product_by_id&id=104" << none << QStringList { R"("price":"1777.5")", R"("sale_price":"2888")" }
            << QStringList();
    QTest::newRow("save_bom_prices: the factory's") << "price" << "form" << "&cmd=save_bom_prices&cid=0"
            << QByteArray(R"([{"id":"302","sale":"77.5"}])") << yes << "factory" << "defalut" << "cmd"
            << "&cmd=load_all_sql_first" << none << QStringList { R"("retail_price":"77.5")" } << QStringList();
    QTest::newRow("save_product_attribute") << "order" << "form" << "&cmd=save_product_attribute"
            << QByteArray(R"({"pid":"105","height":"2150","width":"880","count":"2","color":"胡桃","position":"卧室",)"
                          R"("overlap_width":"","overlap_count":""})")
            << yes << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("height":"2150")", QStringLiteral("胡桃") } << QStringList();
    // catalogues: moved under another, into another library, shared and no longer
    QTest::newRow("move_product_catelog_normal") << "defalut" << "cmd"
            << "&cmd=move_product_catelog_normal&id=12&fid=11&priority=7&lid=1" << none << yes << "factory" << "defalut"
            << "cmd" << "&cmd=load_all_sql_first" << none << QStringList { R"("f_id":"11","id":12)" }
            << QStringList { R"("f_id":"0","id":12)" };
    QTest::newRow("change_product_catelog_lid") << "defalut" << "cmd" << "&cmd=change_product_catelog_lid&ids=22&lid=3"
            << none << yes << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("id":22,"l_id":3)" } << QStringList { R"("id":22,"l_id":2)" };
    QTest::newRow("share_product_lib") << "defalut" << "cmd" << "&cmd=share_product_lib&id=31&lid=2" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { R"("share_ids":"2")" } << QStringList();
    QTest::newRow("un_share_product_Lib") << "defalut" << "cmd" << "&cmd=un_share_product_Lib&id=31" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none << QStringList()
            << QStringList { R"("share_ids":"2")" };
    QTest::newRow("change_product_catelog") << "defalut" << "cmd" << "&cmd=change_product_catelog&ids=106&resetCid=12"
            << none << yes << "factory" << "defalut" << "cmd" << "&cmd=load_product_by_id&id=106" << none
            << QStringList { R"("cid":12)" } << QStringList { R"("cid":11)" };
    // rooms: moved, deleted, given a picture and a thumbnail, bound to a product
    QTest::newRow("change_catelog") << "defalut" << "cmd" << "&cmd=change_catelog&ids=402&resetCid=62" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_rooms&cid=62" << none << QStringList { R"("id":402)" }
            << QStringList();
    QTest::newRow("del_room") << "defalut" << "cmd" << "&cmd=del_room&ids=403" << none << yes << "dealer" << "defalut"
            << "cmd" << "&cmd=load_all_sql_first" << none << QStringList { R"("id":404)" }
            << QStringList { R"("id":403,)", R"("rid":403)" };
    QTest::newRow("change_room_pic") << "defalut" << "cmd" << "&cmd=change_room_pic&id=404&url=acme/room/new404.jpg"
            << none << yes << "factory" << "defalut" << "cmd" << "&cmd=load_room_with_rids&rids=404" << none
            << QStringList { R"("file_url":"acme/room/new404.jpg")" } << QStringList();
    QTest::newRow("change_room_thumb") << "defalut" << "cmd" << "&cmd=change_room_thumb&id=405&url=acme/room_thumb/405.jpg"
            << none << yes << "factory" << "defalut" << "cmd" << "&cmd=load_room_with_rids&rids=405" << none
            << QStringList { R"("thumb_url":"acme/room_thumb/405.jpg")" } << QStringList();
    QTest::newRow("update_room_ids") << "defalut" << "cmd" << "&cmd=update_room_ids&id=107&rids=401,405" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=get_bind_rooms&id=107" << none << QStringList { QStringLiteral("401,405") }
            << QStringList();
    // a comment reaches its addressee
    QTest::newRow("save_comments") << "comment" << "form" << "&cmd=save_comments"
            << QByteArray(R"({"fromUid":"1001","fromName":"样品工厂","toUid":"2001","toName":"样品经销商",)"
                          R"("comments":"这款下周到货","type":"0","type_id":"101"})")
            << yes << "dealer" << "comment" << "cmd" << "&cmd=load_comments&toUid=2001" << none
            << QStringList { QStringLiteral("这款下周到货") } << QStringList();
    QTest::newRow("save_comments: the full load") << "comment" << "form" << "&cmd=save_comments"
            << QByteArray(R"({"fromUid":"1001","fromName":"样品工厂","toUid":"2001","toName":"样品经销商",)"
                          R"("comments":"门套另配","type":"0","type_id":"102"})")
            << yes << "dealer" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none
            << QStringList { QStringLiteral("门套另配") } << QStringList();
    // a record whose upload never came is taken back
    QTest::newRow("delete_upload") << "defalut" << "cmd" << "&cmd=delete_upload&tableName=room&id=406" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_room_with_rids&rids=406,407" << none
            << QStringList { R"("id":407)" } << QStringList { R"("id":406)" };
    // the dealer grades
    QTest::newRow("add_client_grade") << "defalut" << "cmd" << "&cmd=add_client_grade&name=金牌" << none << "2" << "factory"
            << "defalut" << "cmd" << "&cmd=load_all_client_grade" << none << QStringList { QStringLiteral("金牌") }
            << QStringList();
    QTest::newRow("add_client_grade: renamed") << "defalut" << "cmd" << "&cmd=add_client_grade&id=2&name=银牌" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_all_sql_first" << none << QStringList { QStringLiteral("银牌") }
            << QStringList { QStringLiteral("金牌") };
    QTest::newRow("del_client_grade") << "defalut" << "cmd" << "&cmd=del_client_grade&id=2" << none << yes << "factory"
            << "defalut" << "cmd" << "&cmd=load_all_client_grade" << none << QStringList { QStringLiteral("默认等级") }
            << QStringList { QStringLiteral("银牌") };
    // a colour taken off a product: its card lists the others, its count is theirs
    QTest::newRow("del_product_to_color: the card") << "defalut" << "cmd" << "&cmd=del_product_to_color&id=5022" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_color_setting&pid=108" << none
            << QStringList { R"("productId":5021)", R"("productId":5023)" } << QStringList { R"("productId":5022)" };
    QTest::newRow("del_product_to_color: the count") << "defalut" << "cmd" << "&cmd=del_product_to_color&id=5023" << none << yes
            << "factory" << "defalut" << "cmd" << "&cmd=load_product_by_id&id=108" << none
            << QStringList { R"("change_count":1)" } << QStringList { R"("change_count":3)" };
    // the dealer form's door picture, once uploaded
    QTest::newRow("save_door_top_url") << "friend-dolmu" << "cmd"
            << "&cmd=save_door_top_url&id=21&table=client_info&url=acme/client/door21.jpg" << none << yes << "factory"
            << "friend-dolmu" << "cmd" << "&cmd=load_all_client_info" << none
            << QStringList { R"("client_id":"21","door_url":"acme/client/door21.jpg")" } << QStringList();
    // a wood order line changed in its editor: the group's detail shows the
    // line with its choices, the editor its money rows
    QTest::newRow("update_order_wood: the line") << "order_wood" << "form" << "&cmd=update_order_wood&id=8611&group_id=861"
            << QByteArray(R"({"product_name":"实木门 A01","photo_id":"101","width":"900","height":"2100","count":"1",)"
                          R"("color":"白橡","position":"主卧","price":"680","money_final":"1288.5","user_note":"改宽",)"
                          R"("attrs":[{"label":"开向","value":"右开"}],)"
                          R"("moneys":[{"name":"门板","price":"130","count":"2","discount":"10","money":"260","priority":"0"}]})")
            << yes << "dealer" << "order" << "cmd" << "&cmd=load_client_order_lines&gid=861" << none
            << QStringList { R"("8611":[{"label":"开向","value":"右开"}])", R"("money_final":"1288.5")", QStringLiteral("改宽") }
            << QStringList { R"("money_final":"1160")" };
    QTest::newRow("update_order_wood: the money rows") << "order_wood" << "form" << "&cmd=update_order_wood&id=8612&group_id=861"
            << QByteArray(R"({"width":"780","money_final":"320","attrs":[],)"
                          R"("moneys":[{"name":"五金","price":"40","count":"8","discount":"10","money":"320","priority":"0"}]})")
            << yes << "dealer" << "order_wood" << "cmd" << "&cmd=load_order_user_money&id=8612" << none
            << QStringList { R"("money":"320")", R"("price":"40")" } << QStringList { QStringLiteral("门板") };
    // the group's total is its lines' (2876 with 1160 and 1086; then 1288.5, 320 and now 1300)
    QTest::newRow("update_order_wood: the group's total") << "order_wood" << "form"
            << "&cmd=update_order_wood&id=8611&group_id=861"
            << QByteArray(R"({"money_final":"1300","attrs":[{"label":"开向","value":"右开"}],"moneys":[]})") << yes << "dealer"
            << "order" << "cmd" << "&cmd=load_client_order_group&id=871" << none
            << QStringList { R"("money":2250,)" } << QStringList { R"("money":2876)" };
    // what a dealer read, reported by its program, in 经销商动态
    QTest::newRow("save_read_data") << "activity" << "form" << "&cmd=save_read_data"
            << QByteArray(R"({"readDatas":[{"uid":"2001","type":"0","type_id":"104","name":"新读的门","read_time":"2026-12-17 10:00:00"}]})")
            << yes << "factory" << "activity" << "cmd" << "&cmd=load_read_data&uid=2001" << none
            << QStringList { QStringLiteral("新读的门"), QStringLiteral("实木门 A01") } << QStringList();
    // the wood order formats: a dealer's variables, their order, its format rows and money lines
    QTest::newRow("add_script_var_wood") << "order_wood" << "form" << "&cmd=add_script_var_wood&script_id=101&name=开向&cid=21"
            << QByteArray(R"([{"condition":"宽>900","formula":"双开","priority":"0"},{"condition":"1","formula":"单开","priority":"1"}])")
            << yes << "dealer" << "order_wood" << "cmd" << "&cmd=load_script_var_wood&script_id=101&cid=21" << none
            << QStringList { QStringLiteral("开向"), QStringLiteral("双开"), QStringLiteral("单开") } << QStringList();
    QTest::newRow("edit_script_var_wood") << "order_wood" << "form" << "&cmd=edit_script_var_wood&id=91&script_id=101&name=扇数二&cid=21"
            << QByteArray(R"([{"condition":"宽>1600","formula":"3","priority":"0"}])") << yes << "dealer" << "order_wood" << "cmd"
            << "&cmd=load_script_var_wood&script_id=101&cid=21" << none << QStringList { QStringLiteral("扇数二"), QStringLiteral("宽>1600") }
            << QStringList { QStringLiteral("宽>1200") };
    QTest::newRow("update_var_sort_wood") << "order_wood" << "form" << "&cmd=update_var_sort_wood"
            << QByteArray(R"([{"id":"91","priority":"5"}])") << yes << "dealer" << "defalut" << "cmd" << "&cmd=load_all_sql_second"
            << none << QStringList { R"("id":91,"name":"扇数二","priority":"5")" } << QStringList();
    QTest::newRow("del_script_var_wood") << "order_wood" << "cmd" << "&cmd=del_script_var_wood&id=71" << none << yes << "factory"
            << "order_wood" << "cmd" << "&cmd=load_order_sql" << none << QStringList { R"("id":91,)" }
            << QStringList { R"("id":71,"name")", R"("script_var_id":71,)" };
    QTest::newRow("update_order_format_wood") << "order_wood" << "form" << "&cmd=update_order_format_wood&pid=101&cid=21"
            << QByteArray(R"([{"label":"开向","auto_value":"","combox_list":"左开;右开","price_list":"0;10","basic_type":"","priority":"1"}])")
            << yes << "dealer" << "order_wood" << "cmd" << "&cmd=load_order_sql" << none
            << QStringList { QStringLiteral("左开;右开") } << QStringList();
    QTest::newRow("save_script_money_wood") << "order_wood" << "form" << "&cmd=save_script_money_wood&script_id=101&cid=21"
            << QByteArray(R"({"base":{"area":"宽*高/1000000","min_area":"0.5","price":"材质单价"},)"
                          R"("detail":[{"name":"拉手","price":"20","quantity":"1","print_condition":"1","priority":"0"}]})")
            << yes << "dealer" << "order_wood" << "cmd" << "&cmd=load_order_sql" << none
            << QStringList { QStringLiteral("拉手"), QStringLiteral("宽*高/1000000") } << QStringList();
    // the library published: the dealer's next check sees a new version
    QTest::newRow("release_library") << "defalut" << "form" << "&cmd=release_library"
            << QByteArray(R"({"fid":"1","text":"样品工厂的图册有更新"})") << yes << "dealer" << "defalut" << "cmd"
            << "&cmd=get_library_version" << none << QStringList { QStringLiteral("1.") } << QStringList();
}

void TestSampleMaker::changesAreReadBack()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, how);
    QFETCH(QString, change);
    QFETCH(QByteArray, body);
    QFETCH(QString, answer);
    QFETCH(QString, reader);
    QFETCH(QString, readEndpoint);
    QFETCH(QString, readHow);
    QFETCH(QString, read);
    QFETCH(QByteArray, readBody);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, gone);

    const int logBefore = m_service.log().size();
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    VNetwork::getInstance(QStringLiteral("cloudPermission"))->setServerUrl(m_service.root() + QStringLiteral("VX_Common/manageCase/"));
    VNetwork::getInstance(QStringLiteral("scan_order"))
            ->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace("appVomix2", "appVomixScanOrder"));
    VNetwork::getInstance(QStringLiteral("order_wood"))
            ->setServerUrl(VNetwork::getInstance(QStringLiteral("order"))->getServerUrl().replace(QStringLiteral("appVomixOrder"),
                                                                                                 QStringLiteral("appVomixOrderWood")));
    QCOMPARE(send(endpoint, how, change, body).trimmed(), answer);
    if (reader == QLatin1String("dealer"))
        takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    const QString text = send(readEndpoint, readHow, read, readBody);
    for (const QString &part : shown)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" not in ") + text.left(3000)));
    for (const QString &part : gone)
        QVERIFY2(!text.contains(part), qPrintable(part + QStringLiteral(" still in ") + text.left(3000)));
    const QString logged = m_service.log().mid(logBefore);
    QVERIFY2(!logged.contains(QStringLiteral("unknown")) && !logged.contains(QStringLiteral("not kept")), qPrintable(logged));
}

// "生成款式" on the product page: the new product with the areas' choices,
// then its cover and default materials, read back as the page writes them
// into its tables and as the next full load brings them.
void TestSampleMaker::productMadeOnTheProductPageIsKept()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QVariantMap refused = parsed(send(QStringLiteral("product"), QStringLiteral("form"),
                                            QStringLiteral("&cmd=create_new_product"),
                                            R"({"pid":"99999","pName":"无此产品","bidInfo":{}})"))
                                        .toMap();
    QCOMPARE(refused.value(QStringLiteral("ret")).toBool(), false);
    QVERIFY(!refused.value(QStringLiteral("reason")).toString().isEmpty());

    const QVariantMap made = parsed(send(QStringLiteral("product"), QStringLiteral("form"),
                                         QStringLiteral("&cmd=create_new_product"),
                                         R"({"pid":"101","pName":"实木门 新款","bidInfo":{"场景":"all","门框":"304-304","下门板":"all-302"}})"))
                                     .toMap();
    QCOMPARE(made.value(QStringLiteral("ret")).toBool(), true);
    const QString id = made.value(QStringLiteral("newPid")).toString();
    QVERIFY2(id.toInt() > 0, qPrintable(id));

    // the page's cover: the picture, then the defaults of a new product
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"),
                  QStringLiteral("&cmd=change_product_thumb&id=%1&url=acme/product/new%1.png").arg(id)),
             QStringLiteral("yes"));
    const QVariantMap before = parsed(send(QStringLiteral("product"), QStringLiteral("cmd"),
                                           QStringLiteral("&cmd=load_new_product_info&id=") + id))
                                       .toMap();
    const QVariantList areas = before.value(QStringLiteral("product_area")).toList();
    QVERIFY(!areas.isEmpty());
    const QString firstArea = areas.first().toMap().value(QStringLiteral("id")).toString();
    QCOMPARE(send(QStringLiteral("product"), QStringLiteral("form"), QStringLiteral("&cmd=save_default_new_bid"),
                  QStringLiteral(R"({"default_cid":"202","pid":"%1","bidMap":{"%2":"306"}})").arg(id, firstArea).toUtf8()),
             QStringLiteral("yes"));

    const QVariantMap info = parsed(send(QStringLiteral("product"), QStringLiteral("cmd"),
                                         QStringLiteral("&cmd=load_new_product_info&id=") + id))
                                     .toMap();
    const QVariantMap product = info.value(QStringLiteral("product")).toMap();
    QCOMPARE(product.value(QStringLiteral("id")).toString(), id);
    QCOMPARE(product.value(QStringLiteral("name")).toString(), QStringLiteral("实木门 新款"));
    QCOMPARE(product.value(QStringLiteral("thumb_url")).toString(), QStringLiteral("acme/product/new%1.png").arg(id));
    QCOMPARE(info.value(QStringLiteral("product_info")).toMap().value(QStringLiteral("default_cid")).toString(),
             QStringLiteral("202"));
    QVERIFY(!info.value(QStringLiteral("color_setting")).toList().isEmpty());
    QMap<QString, QVariantMap> byName;
    for (const QVariant &item : info.value(QStringLiteral("product_area")).toList()) {
        const QVariantMap area = item.toMap();
        QCOMPARE(area.value(QStringLiteral("pid")).toString(), id);
        byName.insert(area.value(QStringLiteral("name")).toString(), area);
        if (area.value(QStringLiteral("id")).toString() == firstArea)
            QCOMPARE(area.value(QStringLiteral("default_bid")).toString(), QStringLiteral("306"));
    }
    // a fixed area offers its one material; an open one keeps all of them
    QCOMPARE(byName.value(QStringLiteral("门框")).value(QStringLiteral("bids")).toString(), QStringLiteral("304"));
    QCOMPARE(byName.value(QStringLiteral("门框")).value(QStringLiteral("default_bid")).toString(), QStringLiteral("304"));
    QVERIFY(byName.value(QStringLiteral("下门板")).value(QStringLiteral("bids")).toString().contains(QLatin1Char(',')));
    QCOMPARE(byName.value(QStringLiteral("下门板")).value(QStringLiteral("default_bid")).toString(), QStringLiteral("302"));
    // the product it was made from is as it was
    const QVariantMap source = parsed(send(QStringLiteral("product"), QStringLiteral("cmd"),
                                           QStringLiteral("&cmd=load_new_product_info&id=101")))
                                       .toMap();
    QVERIFY(source.value(QStringLiteral("product")).toMap().value(QStringLiteral("name")).toString() != QStringLiteral("实木门 新款"));

    const QString load = send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_sql_first"));
    QVERIFY(load.contains(QStringLiteral("实木门 新款")));

    // a dealer makes no product of the factory's
    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    const QVariantMap dealers = parsed(send(QStringLiteral("product"), QStringLiteral("form"),
                                            QStringLiteral("&cmd=create_new_product"),
                                            R"({"pid":"101","pName":"经销商款","bidInfo":{}})"))
                                        .toMap();
    QCOMPARE(dealers.value(QStringLiteral("ret")).toBool(), false);
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
}

// A dealer's sale prices of products, materials and colours are its own:
// its next full load has them, the other side's load has none of another
// dealer's, and a dealer sets no prices for anyone else.
void TestSampleMaker::dealerPricesAreTheDealers()
{
    const auto load = [this] {
        return parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_sql_first"))).toMap();
    };
    const auto rowOf = [](const QVariantList &rows, const char *key, const QString &id) {
        for (const QVariant &row : rows) {
            if (row.toMap().value(QLatin1String(key)).toString() == id)
                return row.toMap();
        }
        return QVariantMap();
    };
    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    const struct {
        const char *command;
        const char *body;
    } saves[] = {
        { "&cmd=save_prices&cid=21", R"([{"id":"108","basic":"","sale":"3100.5"}])" },
        { "&cmd=save_bom_prices&cid=21", R"([{"id":"302","sale":"88"}])" },
        { "&cmd=save_color_prices&cid=21", R"([{"id":"203","sale":"12.3"}])" },
        // again: the dealer's one price of the product
        { "&cmd=save_prices&cid=21", R"([{"id":"108","basic":"","sale":"3200"}])" },
    };
    for (const auto &save : saves)
        QCOMPARE(send(QStringLiteral("price"), QStringLiteral("form"), QLatin1String(save.command), save.body), QStringLiteral("yes"));

    QVariantMap data = load();
    const QVariantList productPrices = data.value(QStringLiteral("client_product_price")).toList();
    int ofProduct = 0;
    for (const QVariant &row : productPrices)
        ofProduct += row.toMap().value(QStringLiteral("pid")).toString() == QLatin1String("108") ? 1 : 0;
    QCOMPARE(ofProduct, 1);
    QCOMPARE(rowOf(productPrices, "pid", QStringLiteral("108")).value(QStringLiteral("price")).toString(), QStringLiteral("3200"));
    QCOMPARE(rowOf(productPrices, "pid", QStringLiteral("108")).value(QStringLiteral("client_id")).toString(), QStringLiteral("21"));
    QCOMPARE(rowOf(data.value(QStringLiteral("bom_sale_price")).toList(), "bid", QStringLiteral("302"))
                     .value(QStringLiteral("sale_price")).toString(),
             QStringLiteral("88"));
    QCOMPARE(rowOf(data.value(QStringLiteral("color_sale_price")).toList(), "pid", QStringLiteral("203"))
                     .value(QStringLiteral("sale_price")).toString(),
             QStringLiteral("12.3"));
    // the factory's own prices of the product stay
    QVERIFY(!send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_product_by_id&id=108"))
                     .contains(QStringLiteral("3200")));

    // another dealer's prices, or one that is no amount, are refused whole
    QCOMPARE(send(QStringLiteral("price"), QStringLiteral("form"), QStringLiteral("&cmd=save_prices&cid=22"),
                  R"([{"id":"108","basic":"","sale":"1"}])"),
             QStringLiteral("no"));
    QCOMPARE(send(QStringLiteral("price"), QStringLiteral("form"), QStringLiteral("&cmd=save_prices&cid=21"),
                  R"([{"id":"109","basic":"","sale":"99"},{"id":"108","basic":"","sale":"abc"}])"),
             QStringLiteral("no"));
    data = load();
    QCOMPARE(rowOf(data.value(QStringLiteral("client_product_price")).toList(), "pid", QStringLiteral("109")), QVariantMap());
    QCOMPARE(rowOf(data.value(QStringLiteral("client_product_price")).toList(), "pid", QStringLiteral("108"))
                     .value(QStringLiteral("price")).toString(),
             QStringLiteral("3200"));
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
}

// The dealers 经销商动态 and the recent-logins panel list, signed in or
// never, are dealers the factory's dealer list holds.
void TestSampleMaker::activityListsHoldTheFactorysDealers()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    QSet<QString> phones;
    QSet<QString> ids;
    for (const QVariant &dealer : parsed(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"),
                                              QStringLiteral("&cmd=load_all_client")))
                                          .toMap().value(QStringLiteral("clients")).toList()) {
        phones << dealer.toMap().value(QStringLiteral("phone")).toString();
        ids << dealer.toMap().value(QStringLiteral("id")).toString();
    }
    QVERIFY(!ids.isEmpty());
    const QVariantList never = parsed(send(QStringLiteral("app-dolmu"), QStringLiteral("cmd"),
                                           QStringLiteral("&cmd=get_all_client_info_by_uid&uid=1001")))
                                       .toMap().value(QStringLiteral("data")).toList();
    QVERIFY(!never.isEmpty());
    for (const QVariant &row : never)
        QVERIFY2(phones.contains(row.toMap().value(QStringLiteral("telephone")).toString()),
                 qPrintable(row.toMap().value(QStringLiteral("username")).toString()));
    const QVariantList activity = parsed(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"),
                                              QStringLiteral("&cmd=load_all_recent_clients&fid=1&key=")))
                                          .toList();
    QVERIFY(!activity.isEmpty());
    for (const QVariant &row : activity)
        QVERIFY2(ids.contains(row.toMap().value(QStringLiteral("cid")).toString()),
                 qPrintable(row.toMap().value(QStringLiteral("username")).toString()));

    // the dealer never signed in, deleted, is listed no more
    const QVariantMap first = never.first().toMap();
    QString id;
    for (const QVariant &dealer : parsed(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"),
                                              QStringLiteral("&cmd=load_all_client")))
                                          .toMap().value(QStringLiteral("clients")).toList()) {
        if (dealer.toMap().value(QStringLiteral("phone")) == first.value(QStringLiteral("telephone")))
            id = dealer.toMap().value(QStringLiteral("id")).toString();
    }
    QCOMPARE(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), QStringLiteral("&cmd=delete_client&id=") + id),
             QStringLiteral("yes"));
    const QString name = first.value(QStringLiteral("username")).toString();
    QVERIFY(!send(QStringLiteral("app-dolmu"), QStringLiteral("cmd"), QStringLiteral("&cmd=get_all_client_info_by_uid&uid=1001"))
                     .contains(name));
    QVERIFY(!send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_recent_clients&fid=1&key="))
                     .contains(name));
}

// A dealer added in the dealer form is an account: it signs in with what
// the form sent, gets its libraries and albums and is listed by the
// factory; deleted, it signs in no more.
void TestSampleMaker::addedDealerSignsIn()
{
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const QString add = QStringLiteral("&cmd=add_new_client&id=-1&name=新开经销商&phone=13700002222&password=new%2Bpw1"
                                       "&city=杭州&city_remark=&f_id=1&brand=样品家居&address=新店路 2 号&contact_phone="
                                       "&libs=木门&albums=新品画册&area_id=");
    const QString id = send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), add);
    QVERIFY2(id.toInt() > 0, qPrintable(id));
    // the account is taken: a second dealer under it is refused
    QVERIFY(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), add).toInt() <= 0);
    QString uid;
    for (const QVariant &dealer : parsed(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_client")))
                                          .toMap().value(QStringLiteral("clients")).toList()) {
        if (dealer.toMap().value(QStringLiteral("phone")).toString() == QLatin1String("13700002222"))
            uid = dealer.toMap().value(QStringLiteral("uid")).toString();
    }
    QVERIFY2(uid.toInt() > 0, qPrintable(uid));

    // 经销商动态 and the recent-logins panel list it as never signed in, with
    // no sign-ins or reads of another dealer
    const auto activityRow = [this](const QString &key, const QString &cid) {
        for (const QVariant &row : parsed(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"),
                                               QStringLiteral("&cmd=load_all_recent_clients&fid=1&key=") + key))
                                           .toList()) {
            if (row.toMap().value(QStringLiteral("cid")).toString() == cid)
                return row.toMap();
        }
        return QVariantMap();
    };
    const auto listed = [this](const QString &command, const QString &name) {
        return send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), command).contains(name);
    };
    const QString never = QStringLiteral("0000-00-00 00:00:00");
    QVariantMap row = activityRow(QString(), id);
    QCOMPARE(row.value(QStringLiteral("username")).toString(), QStringLiteral("新开经销商"));
    QCOMPARE(row.value(QStringLiteral("uid")).toString(), uid);
    QCOMPARE(row.value(QStringLiteral("last_active")).toString(), never);
    // found by a part of its name, and the others not
    QCOMPARE(activityRow(QStringLiteral("新开"), id).value(QStringLiteral("uid")).toString(), uid);
    QVERIFY(activityRow(QStringLiteral("新开"), QStringLiteral("21")).isEmpty());
    QVERIFY(!activityRow(QString(), QStringLiteral("21")).isEmpty());
    QVERIFY(listed(QStringLiteral("&cmd=get_all_client_info_by_uid&uid=1001"), QStringLiteral("新开经销商")));
    QVERIFY(!listed(QStringLiteral("&cmd=load_recent_clients&fid=1"), QStringLiteral("新开经销商")));
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_login_record&uid=") + uid), QStringLiteral("[]"));
    QCOMPARE(send(QStringLiteral("activity"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_read_data&uid=") + uid), QStringLiteral("[]"));

    QCOMPARE(signIn(QStringLiteral("13700002222"), QStringLiteral("wrong")).value(QStringLiteral("id")).toString(), QString());
    const QVariantMap data = signIn(QStringLiteral("13700002222"), QStringLiteral("new+pw1"));
    QCOMPARE(data.value(QStringLiteral("id")).toString(), id);
    QCOMPARE(data.value(QStringLiteral("type")).toString(), QStringLiteral("1"));
    QCOMPARE(data.value(QStringLiteral("name")).toString(), QStringLiteral("新开经销商"));
    QCOMPARE(data.value(QStringLiteral("libs")).toString(), QStringLiteral("木门"));
    QCOMPARE(data.value(QStringLiteral("albums")).toString(), QStringLiteral("新品画册"));
    QCOMPARE(data.value(QStringLiteral("brand")).toString(), QStringLiteral("样品家居"));
    QCOMPARE(data.value(QStringLiteral("factory_id")).toString(), QStringLiteral("1"));
    // a first sign-in: the program asks for a password of the dealer's own
    QCOMPARE(data.value(QStringLiteral("login_times")).toInt(), 0);
    takeSession(data);
    const QString modify = QStringLiteral("?r=user/ModifyPassword&uid=%1&new_p=mine2222").arg(data.value(QStringLiteral("uid")).toString());
    // no other account's password
    QCOMPARE(send(QStringLiteral("main-dolmu"), QStringLiteral("cmd"), QStringLiteral("?r=user/ModifyPassword&uid=1001&new_p=x1234567")),
             QStringLiteral("密码修改失败"));
    QCOMPARE(send(QStringLiteral("main-dolmu"), QStringLiteral("cmd"), modify), QStringLiteral("yes"));
    QCOMPARE(signIn(QStringLiteral("13700002222"), QStringLiteral("new+pw1")).value(QStringLiteral("id")).toString(), QString());
    const QVariantMap again = signIn(QStringLiteral("13700002222"), QStringLiteral("mine2222"));
    QCOMPARE(again.value(QStringLiteral("id")).toString(), id);
    QVERIFY(again.value(QStringLiteral("login_times")).toInt() > 0);
    QCOMPARE(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword).value(QStringLiteral("id")).toString(),
             QStringLiteral("1"));
    takeSession(again);
    // its libraries and albums
    QVERIFY(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_library")).contains(QStringLiteral("木门")));
    const QString coverText = send(QStringLiteral("album"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_album_cover"));
    bool album = false;
    for (const QVariant &cover : parsed(coverText).toList())
        album = album || cover.toMap().value(QStringLiteral("name")).toString() == QStringLiteral("新品画册");
    QVERIFY2(album, qPrintable(coverText));
    // the libraries the factory gives it later come with its next sign-in
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    QCOMPARE(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"),
                  QStringLiteral("&cmd=change_client_lib&id=%1&libs=木门,衣柜&right=1,1").arg(id)),
             QStringLiteral("yes"));
    QCOMPARE(signIn(QStringLiteral("13700002222"), QStringLiteral("mine2222")).value(QStringLiteral("libs")).toString(),
             QStringLiteral("木门,衣柜"));

    // signed in, as its program records it: listed with that sign-in
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=remember_login_record&type=0&uid=") + uid),
             QStringLiteral("yes"));
    row = activityRow(QString(), id);
    QVERIFY2(row.value(QStringLiteral("last_active")).toString() > never, qPrintable(row.value(QStringLiteral("last_active")).toString()));
    const QVariantList logins = parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"),
                                            QStringLiteral("&cmd=load_login_record&uid=") + uid)).toList();
    QCOMPARE(logins.size(), 1);
    QCOMPARE(logins.first().toMap().value(QStringLiteral("login_time")), row.value(QStringLiteral("last_active")));
    QVERIFY(listed(QStringLiteral("&cmd=load_recent_clients&fid=1"), QStringLiteral("新开经销商")));
    QVERIFY(!listed(QStringLiteral("&cmd=get_all_client_info_by_uid&uid=1001"), QStringLiteral("新开经销商")));
    // and each sign-in counts in the factory's dealer table
    const auto signInsCounted = [this](const QString &dealerId) {
        for (const QVariant &dealer : parsed(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"),
                                                  QStringLiteral("&cmd=load_all_client&id=1")))
                                              .toMap().value(QStringLiteral("clients")).toList()) {
            if (dealer.toMap().value(QStringLiteral("id")).toString() == dealerId)
                return dealer.toMap().value(QStringLiteral("login_times")).toString();
        }
        return QString();
    };
    const int sampleDealerSignIns = signInsCounted(QStringLiteral("21")).toInt();
    QVERIFY(sampleDealerSignIns >= 3);
    QCOMPARE(signInsCounted(id), QStringLiteral("1"));
    QCOMPARE(send(QStringLiteral("activity"), QStringLiteral("cmd"), QStringLiteral("&cmd=remember_login_record&type=0&uid=") + uid),
             QStringLiteral("yes"));
    QCOMPARE(signInsCounted(id), QStringLiteral("2"));
    // the sample's own dealer counts its sign-ins the same way, and only its own
    QCOMPARE(signInsCounted(QStringLiteral("21")).toInt(), sampleDealerSignIns);
    QCOMPARE(send(QStringLiteral("activity"), QStringLiteral("cmd"), QStringLiteral("&cmd=remember_login_record&type=0&uid=2001")),
             QStringLiteral("yes"));
    QCOMPARE(signInsCounted(QStringLiteral("21")).toInt(), sampleDealerSignIns + 1);
    QCOMPARE(signInsCounted(id), QStringLiteral("2"));
    QCOMPARE(parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_login_record&uid=") + uid))
                     .toList().size(), 2);
    QVERIFY(listed(QStringLiteral("&cmd=load_recent_clients&fid=1"), QStringLiteral("新开经销商")));

    QCOMPARE(send(QStringLiteral("friend-dolmu"), QStringLiteral("cmd"), QStringLiteral("&cmd=delete_client&id=") + id),
             QStringLiteral("yes"));
    QCOMPARE(signIn(QStringLiteral("13700002222"), QStringLiteral("mine2222")).value(QStringLiteral("id")).toString(), QString());
    // a deleted dealer is in no list of them
    QVERIFY(activityRow(QString(), id).isEmpty());
    QVERIFY(!listed(QStringLiteral("&cmd=load_recent_clients&fid=1"), QStringLiteral("新开经销商")));
    // the sample's own dealer is untouched
    QCOMPARE(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword).value(QStringLiteral("id")).toString(),
             QStringLiteral("21"));
}

// The brands a dealer sets in 品牌管理 are the dealer's: the factory's list
// stays as it was, and a dealer changes no other account's list.
void TestSampleMaker::brandChangesStayTheAccounts()
{
    const auto brandsOf = [this](const char *user, const char *password) {
        return signIn(QLatin1String(user), QLatin1String(password)).value(QStringLiteral("brand")).toString();
    };
    const QString factoryBefore = brandsOf(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    QVERIFY(!factoryBefore.isEmpty());

    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=set_brand&fid=21&brand=样品家居,Z经销商品牌")),
             QStringLiteral("yes"));
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=add_brand&addBrandName=Z门店")),
             QStringLiteral("yes"));
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"),
                  QStringLiteral("&cmd=rename_brand&fid=21&old_brand=Z门店&new_brand=Z旗舰店")),
             QStringLiteral("yes"));
    // the factory's list is no dealer's to set
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=set_brand&fid=1&brand=Z经销商品牌")),
             QStringLiteral("no"));

    QCOMPARE(brandsOf(SampleLibrary::DealerUser, SampleLibrary::DealerPassword), QStringLiteral("样品家居,Z经销商品牌,Z旗舰店"));
    QCOMPARE(brandsOf(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword), factoryBefore);

    // the factory may set its dealer's list
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=set_brand&fid=21&brand=样品家居")),
             QStringLiteral("yes"));
    QCOMPARE(brandsOf(SampleLibrary::DealerUser, SampleLibrary::DealerPassword), QStringLiteral("样品家居"));
    QCOMPARE(brandsOf(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword), factoryBefore);
}

// An album the factory makes carries its owner id; its dealers read it as
// the factory's (owner 0), the factory as its own.
void TestSampleMaker::factoryAlbumsReachItsDealers()
{
    const QVariantMap factory = signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword);
    takeSession(factory);
    const QString owner = factory.value(QStringLiteral("uid")).toString();
    const QString id = send(QStringLiteral("album"), QStringLiteral("cmd"),
                            QStringLiteral("&cmd=add_album_cover&name=秋季画册&uname=a&uid=") + owner);
    QVERIFY2(id.toInt() > 0, qPrintable(id));
    const auto ownerOf = [](const QVariantList &covers, const QString &id) {
        for (const QVariant &cover : covers) {
            if (cover.toMap().value(QStringLiteral("id")).toString() == id)
                return cover.toMap().value(QStringLiteral("uid")).toString();
        }
        return QStringLiteral("none");
    };
    QCOMPARE(ownerOf(parsed(send(QStringLiteral("album"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_album_cover"))).toList(), id),
             owner);

    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    QCOMPARE(ownerOf(parsed(send(QStringLiteral("album"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_album_cover"))).toList(), id),
             QStringLiteral("0"));
    const QVariantMap load = parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_sql_first"))).toMap();
    QCOMPARE(ownerOf(load.value(QStringLiteral("album_cover")).toList(), id), QStringLiteral("0"));
    takeSession(factory);
}

// Every command the table answers with a fixed text is a read: none of them
// says "yes" to a change it does not keep.
void TestSampleMaker::noChangeIsAnsweredByAFixedText()
{
    SampleLibrary library;
    QString error;
    QVERIFY2(library.load(m_folder, &error), qPrintable(error));
    const SampleService service(library);
    const QStringList fixed = service.fixedAnswers();
    QVERIFY(!fixed.isEmpty());

    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    QStringList saysYes;
    for (const QString &name : fixed) {
        const QString answer = send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=") + name).trimmed();
        const QVariantMap json = parsed(answer).toMap();
        if (answer.startsWith(QLatin1String("yes")) || json.value(QStringLiteral("flag")).toString() == QLatin1String("yes")
            || json.value(QStringLiteral("result")).toString() == QLatin1String("yes"))
            saysYes << name;
    }
    QVERIFY2(saysYes.isEmpty(), qPrintable(saysYes.join(QLatin1Char(' '))));

    // The changes that look at what they are sent are no fixed text either:
    // sent whole to a service that keeps its run, each one either changes
    // the kept records or is refused with "no" and logged as not kept.
    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-changes");
    ServiceProcess keeping;
    QVERIFY(keeping.start({ QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_folder,
                            QStringLiteral("--keep"), kept, QStringLiteral("--quiet") }));
    const auto backToTheSharedService = qScopeGuard([this] {
        VNetwork::getInstance(QStringLiteral("VX_Common_login"))->setServerUrl(m_service.root() + QStringLiteral("VX_Common/login/"));
        takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    });
    VNetwork::getInstance(QStringLiteral("VX_Common_login"))->setServerUrl(keeping.root() + QStringLiteral("VX_Common/login/"));
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const auto keptRecords = [&kept] {
        QFile file(kept + QStringLiteral("/records/records.kept"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const struct {
        const char *endpoint;
        const char *how;
        const char *command;
        const char *body;
        bool keeps;
    } changes[] = {
        { "store", "form", "&cmd=upload_goods_info", R"({"id":"903","url":"x","storeIds":"951","clientIds":"21"})", true },
        { "order", "form", "&cmd=save_orders&cid=21",
          R"({"orders":[{"product_name":"实木门 1","count":"1"}],"group":{"name":"郑先生","money":"680"},"group_other_money":[]})",
          true },
        { "defalut", "cmd", "&cmd=save_pro_info&pid=101&percent=80", "", true },
        { "defalut", "cmd", "&cmd=moduleStatistics&uid=1001&os=pc&is_phone=0&name=产品", "", true },
        { "order", "cmd", "&cmd=share_order_format_setting&type=0&script_id=107&cids=11,12", "", false },
        { "defalut", "cmd", "&cmd=set_room_bind_catelog&cid=61&cids=11", "", false },
        { "defalut", "cmd", "&cmd=import_library&string=1,3", "", false },
    };
    for (const auto &change : changes) {
        const QString command = QString::fromUtf8(change.command);
        const QString name = command.section(QLatin1Char('&'), 1, 1).mid(4);
        const QByteArray before = keptRecords();
        const int logBefore = keeping.log().size();
        const QString answer = send(QLatin1String(change.endpoint), QLatin1String(change.how), command, change.body).trimmed();
        const bool refused = answer == QLatin1String("no")
                || parsed(answer).toMap().value(QStringLiteral("flag")).toString() == QLatin1String("no");
        if (change.keeps) {
            QVERIFY2(!refused && !answer.isEmpty(), qPrintable(name + QStringLiteral(": ") + answer));
            QVERIFY2(keptRecords() != before, qPrintable(name + QStringLiteral(" answered ") + answer + QStringLiteral(" and kept nothing")));
        } else {
            QVERIFY2(refused, qPrintable(name + QStringLiteral(" answered ") + answer));
            QTRY_VERIFY2(keeping.log().mid(logBefore).contains(SampleService::notKeptLine(name)), qPrintable(name));
            QCOMPARE(keptRecords(), before);
        }
    }
}

// A colour's picture uploaded for a product: a colour the product has takes
// the new picture under its id, a colour it lacks becomes one of its colours
// with a new id, and what is not the factory's or no product is refused.
void TestSampleMaker::colourPictureOfAProductIsKept()
{
    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    const QString add = QStringLiteral("&cmd=update_ctp&id=-20000&color_id=208&pid=103&url=vomix/mycolor/20261218_103_208.png");
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), add), QStringLiteral("no"));
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    for (const QString &bad : { QStringLiteral("&cmd=update_ctp&id=-20000&color_id=208&pid=99999&url=x.png"),
                                QStringLiteral("&cmd=update_ctp&id=-20000&color_id=99999&pid=103&url=x.png"),
                                QStringLiteral("&cmd=update_ctp&id=-20000&color_id=208&pid=103&url=") })
        QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"), bad), QStringLiteral("no"));

    const auto colours = [this] {
        QMap<QString, QVariantMap> byColour;
        for (const QVariant &item : parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"),
                                                QStringLiteral("&cmd=load_color_setting&pid=103"))).toList())
            byColour.insert(item.toMap().value(QStringLiteral("color_id")).toString(), item.toMap());
        return byColour;
    };
    const QMap<QString, QVariantMap> before = colours();
    QVERIFY(!before.isEmpty());
    QVERIFY(!before.contains(QStringLiteral("208")));
    const QString id = send(QStringLiteral("defalut"), QStringLiteral("cmd"), add);
    QVERIFY2(id.toInt() > 0, qPrintable(id));
    QMap<QString, QVariantMap> after = colours();
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(after.value(QStringLiteral("208")).value(QStringLiteral("productId")).toString(), id);
    QCOMPARE(after.value(QStringLiteral("208")).value(QStringLiteral("color_setting_file")).toString(),
             QStringLiteral("vomix/mycolor/20261218_103_208.png"));
    // the product's colour count, which the next load brings, counts it
    bool counted = false;
    for (const QVariant &item : parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_all_sql_first")))
                                        .toMap().value(QStringLiteral("product")).toList()) {
        if (item.toMap().value(QStringLiteral("id")).toString() == QLatin1String("103"))
            counted = item.toMap().value(QStringLiteral("change_count")).toInt() == after.size();
    }
    QVERIFY(counted);

    // sent again, the same colour takes the newer picture under its id
    QCOMPARE(send(QStringLiteral("defalut"), QStringLiteral("cmd"),
                  QStringLiteral("&cmd=update_ctp&id=%1&color_id=208&pid=103&url=vomix/mycolor/20261218_103_208b.png").arg(id)),
             id);
    after = colours();
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(after.value(QStringLiteral("208")).value(QStringLiteral("color_setting_file")).toString(),
             QStringLiteral("vomix/mycolor/20261218_103_208b.png"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
}

// The tiling dialog's door settings of one room area come back with the
// room's areas; the room's other areas keep theirs, and an outline the room
// has no area of, a value out of range or a dealer's save is refused.
void TestSampleMaker::doorTilingOfARoomAreaIsKept()
{
    VNetwork::getInstance(QStringLiteral("room"))
            ->setServerUrl(VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl().replace("appVomix2", "AppVomix2Room"));
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    const auto areasOf = [this] {
        return parsed(send(QStringLiteral("defalut"), QStringLiteral("cmd"), QStringLiteral("&cmd=load_area&id=401")))
                .toMap().value(QStringLiteral("vx_room_area")).toList();
    };
    const QVariantList before = areasOf();
    QVERIFY(!before.isEmpty());
    const QVariantMap area = before.first().toMap();
    QString outline = area.value(QStringLiteral("select_area")).toString();
    if (!outline.endsWith(QLatin1Char('t')))
        outline += QLatin1Char('t');
    const auto save = [this](const QString &outlineSent, int count) {
        const QVariantMap values { { QStringLiteral("select_area"), outlineSent }, { QStringLiteral("count"), count },
                                   { QStringLiteral("overlap"), QStringLiteral("2") },
                                   { QStringLiteral("turn_over"), QStringLiteral("1") },
                                   { QStringLiteral("vmirror"), QStringLiteral("0") }, { QStringLiteral("vcount"), 2 },
                                   { QStringLiteral("hstype"), QStringLiteral("1") },
                                   { QStringLiteral("vstype"), QStringLiteral("0") },
                                   { QStringLiteral("rid"), QStringLiteral("401") } };
        return parsed(send(QStringLiteral("room"), QStringLiteral("form"), QStringLiteral("&cmd=save_door_count"),
                           QJsonDocument::fromVariant(values).toJson(QJsonDocument::Compact)))
                .toMap().value(QStringLiteral("flag")).toString();
    };
    QCOMPARE(save(QStringLiteral("0.01,0.01;0.02,0.01;0.02,0.02;t"), 3), QStringLiteral("no"));
    QCOMPARE(save(outline, 0), QStringLiteral("no"));
    QCOMPARE(save(outline, 21), QStringLiteral("no"));
    QCOMPARE(areasOf(), before);
    takeSession(signIn(SampleLibrary::DealerUser, SampleLibrary::DealerPassword));
    QCOMPARE(save(outline, 3), QStringLiteral("no"));
    takeSession(signIn(SampleLibrary::FactoryUser, SampleLibrary::FactoryPassword));
    QCOMPARE(areasOf(), before);

    QCOMPARE(save(outline, 3), QStringLiteral("yes"));
    const QVariantList after = areasOf();
    QCOMPARE(after.size(), before.size());
    QVariantMap saved = after.first().toMap();
    QCOMPARE(saved.value(QStringLiteral("id")), area.value(QStringLiteral("id")));
    QCOMPARE(saved.value(QStringLiteral("door_count")).toInt(), 3);
    QCOMPARE(saved.value(QStringLiteral("door_vcount")).toInt(), 2);
    QCOMPARE(saved.value(QStringLiteral("overlap")).toInt(), 2);
    QCOMPARE(saved.value(QStringLiteral("turn_over")).toInt(), 1);
    QCOMPARE(saved.value(QStringLiteral("door_hstype")).toInt(), 1);
    QCOMPARE(saved.value(QStringLiteral("select_area")), area.value(QStringLiteral("select_area")));
    for (int i = 1; i < after.size(); ++i)
        QCOMPARE(after.at(i), before.at(i));

    // the product page writes the same outline again from its points, in
    // fewer digits: the same area takes it
    QString rewritten;
    for (const QPointF &point : OutlineText::readAllPoints(outline))
        rewritten += QString::number(point.x(), 'g', 6) + QLatin1Char(',') + QString::number(point.y(), 'g', 6) + QLatin1Char(';');
    rewritten += QLatin1Char('t');
    QVERIFY2(rewritten != outline, qPrintable(rewritten));
    QCOMPARE(save(rewritten, 5), QStringLiteral("yes"));
    saved = areasOf().first().toMap();
    QCOMPARE(saved.value(QStringLiteral("id")), area.value(QStringLiteral("id")));
    QCOMPARE(saved.value(QStringLiteral("door_count")).toInt(), 5);
}

// Local orders an earlier run kept without their account (the kept file of
// a run before each order had one): the sample's own goes to its factory,
// one placed under an account's name to that account, any other to the
// factory; each is listed to its account alone, and kept so.
void TestSampleMaker::keptLocalOrdersWithoutAnAccountAreGivenOne()
{
    SampleLibrary library;
    QString error;
    QVERIFY2(library.load(m_folder, &error), qPrintable(error));
    QString factoryId;
    QString dealerId;
    QString dealerName;
    for (const QVariant &item : library.accounts()) {
        const QVariantMap login = item.toMap().value(QStringLiteral("login")).toMap();
        if (item.toMap().value(QStringLiteral("kind")).toString() == QLatin1String("factory")) {
            factoryId = login.value(QStringLiteral("id")).toString();
        } else {
            dealerId = login.value(QStringLiteral("id")).toString();
            dealerName = login.value(QStringLiteral("name")).toString();
        }
    }
    QVERIFY(!factoryId.isEmpty() && !dealerId.isEmpty() && factoryId != dealerId && !dealerName.isEmpty());

    const QString kept = VomixTest::TestEnvironment::root() + QStringLiteral("/kept-orders-without-cid");
    {
        SampleRecords earlier;
        QVERIFY(earlier.keepIn(kept));
        earlier.hold(QStringLiteral("localOrders"), QVariantList());
        QVariantList rows = library.part(QStringLiteral("localOrders")).toList();
        QVERIFY(!rows.isEmpty());
        QVariantMap dealers = rows.first().toMap();
        dealers.insert(QStringLiteral("id"), 9601);
        dealers.insert(QStringLiteral("name"), QStringLiteral("钱女士"));
        dealers.insert(QStringLiteral("customer"), dealerName);
        QVariantMap nobodys = rows.first().toMap();
        nobodys.insert(QStringLiteral("id"), 9602);
        nobodys.insert(QStringLiteral("name"), QStringLiteral("孙先生"));
        nobodys.insert(QStringLiteral("customer"), QStringLiteral("已不在的门店"));
        rows << dealers << nobodys;
        for (const QVariant &row : qAsConst(rows)) {
            QVariantMap order = row.toMap();
            order.remove(QStringLiteral("cid"));
            earlier.put(QStringLiteral("localOrders"), order);
        }
    }
    const auto listed = [](SampleService &service, const QString &cid) {
        SampleService::Request request;
        request.method = "GET";
        request.path = QStringLiteral("/DO_DO_Dazi/1.0.1/order/getLocalOrderList/") + cid + QStringLiteral("/1/20");
        request.rawTarget = request.path.toUtf8();
        SampleService::Reply reply;
        service.answer(request, reply);
        QStringList names;
        for (const QVariant &order : QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data")).toObject()
                                             .value(QStringLiteral("order")).toArray().toVariantList())
            names << order.toMap().value(QStringLiteral("name")).toString();
        std::sort(names.begin(), names.end());
        return names;
    };
    const QStringList factorys{QStringLiteral("孙先生"), QStringLiteral("赵先生")};
    {
        SampleService service(library, kept);
        QCOMPARE(listed(service, factoryId), factorys);
        QCOMPARE(listed(service, dealerId), QStringList{QStringLiteral("钱女士")});
    }
    // as the next start reads the kept file
    SampleRecords next;
    QVERIFY(next.keepIn(kept));
    next.hold(QStringLiteral("localOrders"), QVariantList());
    QHash<QString, QString> owners;
    for (const QVariant &order : next.rows(QStringLiteral("localOrders")))
        owners.insert(order.toMap().value(QStringLiteral("name")).toString(), order.toMap().value(QStringLiteral("cid")).toString());
    QCOMPARE(owners.value(QStringLiteral("赵先生")), factoryId);
    QCOMPARE(owners.value(QStringLiteral("孙先生")), factoryId);
    QCOMPARE(owners.value(QStringLiteral("钱女士")), dealerId);
}
