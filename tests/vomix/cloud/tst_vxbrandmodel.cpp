/*
 * Exercises the brand model against a fake command server and a fake object store: loading records
 * into item roles, and adding, renaming, deleting, restyling and choosing brands. The tests
 * compare three places that have to agree: the model's rows, the stored settings (the
 * comma-separated "brand" list and the login and main keys) and the requests the server recorded.
 * Replies, requests, the shared client list and those login and main keys are reset before each
 * test, which then prepares the brands it needs and builds its own model. Where a request must be
 * absent, several tests first make a round trip on the client concerned, so that a late one would
 * have been counted.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "usernotice.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbrandmodel.h"

#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// Records without pictures, so that no download starts: brand 甲 is the
// default one and has all four, 乙 has its sign-in background only.
const QByteArray kRecords = QStringLiteral(R"([
  {"brand":"甲","type":"0","id":"11","file_url":"''","logo_txt":"","display_state":"0","is_default":"1"},
  {"brand":"甲","type":"1","id":"12","file_url":"''","display_state":"0","is_default":"1"},
  {"brand":"甲","type":"2","id":"13","file_url":"","logo_txt":"","display_state":"0","is_default":"1"},
  {"brand":"甲","type":"3","id":"14","file_url":"''","display_state":"0","is_default":"1"},
  {"brand":"乙","type":"1","id":"21","file_url":"''","display_state":"0","is_default":"0"}
])").toUtf8();

} // namespace

// The brand model: records to rows, brand operations against the server and
// the settings the sign-in page and the main window read.
class TestVXBrandModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        VSetting settings;
        settings.setValue(QStringLiteral("session_id"), QStringLiteral("bm3"));
        settings.setValue(QStringLiteral("id"), QStringLiteral("9"));
        // The uploaded pictures get addresses below this host, and the tests build or take apart
        // the expected addresses with m_store.baseUrl().
        settings.setValue(QStringLiteral("oss_picture_host"), m_store.baseUrl());
        // Each client gets a path prefix of its own, "card" for example /card/index.php?, so
        // request.path tells which service was addressed even when two of them get the same
        // command.
        for (const char *name : {"card", "defalut", "friend-dolmu"})
            VNetwork::getInstance(QString::fromLatin1(name))
                    ->setServerUrl(m_service.url(QStringLiteral("/%1/index.php?").arg(QLatin1String(name))));
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        // Commands without a reply of their own are answered with "yes", so a test scripts only
        // the answers it is about.
        m_service.setDefaultReply(FakeMakerService::yes());
        // The client list is shared by the whole process; dealers left by one test would block a
        // brand deletion in another.
        PublicFunc::setAllClients(QVariantMap());
        VSetting settings;
        // A key that still reads "before" was not written. Empty text could not show that, because
        // clearing a logo writes empty text.
        for (const char *key : {"loginLogo", "loginLogoFileUrl", "loginImageFileUrl", "loginState", "mainLogo",
                                "mainLogoFileUrl", "mainImage", "mainImageFileUrl", "mainState"})
            settings.setValue(QString::fromLatin1(key), QStringLiteral("before"));
    }

    void recordsFillRowsAndFetchPicturesOnce()
    {
        // The brands named here decide which rows exist; the record for 丙 below belongs to none of
        // them.
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲,乙"));
        const QByteArray records = QStringLiteral(R"([
          {"brand":"甲","type":"0","id":"11","file_url":"pics/l0.png","logo_txt":"","display_state":"0","is_default":"1"},
          {"brand":"甲","type":"1","id":"12","file_url":"pics/l1.png","display_state":"2","is_default":"1"},
          {"brand":"甲","type":"2","id":"13","file_url":"''","logo_txt":"甲牌","display_state":"0","is_default":"1"},
          {"brand":"甲","type":"3","id":"14","file_url":"pics/l3.png","display_state":"1","is_default":"1"},
          {"brand":"乙","type":"1","id":"21","file_url":"pics/b1.png","display_state":"3","is_default":"0"},
          {"brand":"乙","type":"5","id":"29","file_url":"pics/b5.png","is_default":"0"},
          {"brand":"丙","type":"0","id":"31","file_url":"pics/c.png","is_default":"1"}
        ])").toUtf8();
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json(records));
        // Relative addresses are fetched below the card client's path: pics/l0.png is requested as
        // /card/pics/l0.png, so one route serves them.
        m_service.onPath(QStringLiteral("/card/pics/"),
                         FakeMakerService::text(VomixTest::encodedPicture(8, 6, Qt::blue), 200));

        VXBrandModel model;
        // Both spies are attached before loading starts, so no early signal is missed.
        QSignalSpy loaded(&model, &VXBrandModel::loadBrandDataDone);
        QSignalSpy fetched(&model, &VXBrandModel::downloadBrandImageFinished);
        QVERIFY(model.loadBrands());
        // Both rows exist before the records have arrived, because they are made from the "brand"
        // setting and the reply only fills their roles.
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(loaded.wait(10000));
        // The reply is kept word for word, including the records that no row takes up.
        QCOMPARE(VSetting().text(QStringLiteral("logoInfo")), QString::fromUtf8(records));

        const QStandardItem *first = model.item(0);
        const QStandardItem *second = model.item(1);
        QCOMPARE(first->text(), QStringLiteral("甲"));
        // The role numbers do not follow the order of the types: the addresses of types 0, 1, 2
        // and 3 are in roles 258, 256, 263 and 261. The record ids do follow it, with 266 for type
        // 0, 267 for type 1 and 269 for type 3.
        QCOMPARE(first->data(258).toString(), QStringLiteral("pics/l0.png"));
        QCOMPARE(first->data(259).toString(), PhotoManager::cachePathForUrl(QStringLiteral("pics/l0.png")));
        QCOMPARE(first->data(256).toString(), QStringLiteral("pics/l1.png"));
        QCOMPARE(first->data(271).toString(), QStringLiteral("2"));
        // An address of two single quotes stands for no picture: the role keeps it as received,
        // but the local path in role 264 stays empty.
        QCOMPARE(first->data(263).toString(), QStringLiteral("''"));
        QCOMPARE(first->data(264).toString(), QString());
        QCOMPARE(first->data(265).toString(), QStringLiteral("甲牌"));
        QCOMPARE(first->data(261).toString(), QStringLiteral("pics/l3.png"));
        QCOMPARE(first->data(269).toString(), QStringLiteral("14"));
        QCOMPARE(first->data(273).toString(), QStringLiteral("1"));
        QCOMPARE(first->data(274).toString(), QStringLiteral("1"));
        QCOMPARE(second->data(256).toString(), QStringLiteral("pics/b1.png"));
        QCOMPARE(second->data(267).toString(), QStringLiteral("21"));
        QCOMPARE(second->data(274).toString(), QStringLiteral("0"));
        // an unknown kind touches no picture role
        QVERIFY(!second->data(258).isValid());

        // every listed picture is fetched, once; the one of an unknown kind
        // too, though no row names it
        QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 4, 10000);
        // The downloads may reach the server in any order, so the paths are sorted before they are
        // compared. Duplicates stay in the list and would make the comparison fail.
        const auto picturePaths = [this] {
            QStringList paths;
            for (const FakeMakerService::Request &request : m_service.requests()) {
                if (request.path.startsWith(QLatin1String("/card/pics/")))
                    paths << request.path;
            }
            paths.sort();
            return paths;
        };
        // Five requests against four signals: l0, l1, l3 and b1 each fill a role of a row, while
        // b5 has no role to report. The picture of 丙 is not requested.
        QTRY_COMPARE_WITH_TIMEOUT(picturePaths().size(), 5, 10000);
        QCOMPARE(picturePaths(), (QStringList{"/card/pics/b1.png", "/card/pics/b5.png", "/card/pics/l0.png",
                                              "/card/pics/l1.png", "/card/pics/l3.png"}));
        // QImage is null for a missing or undecodable file, so this shows that role 257 names a
        // picture that is really on disk.
        QVERIFY(!QImage(first->data(257).toString()).isNull());
        QVERIFY(!QImage(second->data(257).toString()).isNull());
        // The order of the signals is open, so any one of them may be the one that carries the
        // second row's index.
        bool secondRowHeard = false;
        for (const QVariantList &args : fetched)
            secondRowHeard |= args.at(0).toModelIndex() == second->index();
        QVERIFY(secondRowHeard);

        // the default brand's pictures become the ones on show
        QVERIFY(model.setDefaultBrand(model.index(0, 0)));
        const FakeMakerService::Request setDefault = m_service.lastRequest(QStringLiteral("update_default_state"));
        QCOMPARE(setDefault.queryValue(QStringLiteral("brand")), QStringLiteral("甲"));
        QCOMPARE(setDefault.queryValue(QStringLiteral("default")), QStringLiteral("1"));
        // the readers find the cached files from the addresses
        VSetting settings;
        QCOMPARE(settings.text(QStringLiteral("loginLogoFileUrl")), QStringLiteral("pics/l0.png"));
        // A logo has either a text or a picture here: the sign-in logo has a picture and leaves
        // its text empty, the main logo has the text 甲牌 and leaves its address empty.
        QCOMPARE(settings.text(QStringLiteral("loginLogo")), QString());
        QCOMPARE(settings.text(QStringLiteral("loginImageFileUrl")), QStringLiteral("pics/l1.png"));
        QCOMPARE(settings.text(QStringLiteral("mainLogo")), QStringLiteral("甲牌"));
        // The role still holds the two quotes, but the setting gets plain empty text.
        QCOMPARE(settings.text(QStringLiteral("mainLogoFileUrl")), QString());
        QCOMPARE(settings.text(QStringLiteral("mainImageFileUrl")), QStringLiteral("pics/l3.png"));
        // This key receives the id of the type 3 record, not a path.
        QCOMPARE(settings.text(QStringLiteral("mainImage")), QStringLiteral("14"));
        // Choosing 甲 leaves the mark of the other row at 0.
        QCOMPARE(second->data(274).toString(), QStringLiteral("0"));
    }

    void badRecordsChangeNothing()
    {
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲"));
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::text("<html>oops"));
        VXBrandModel model;
        QSignalSpy loaded(&model, &VXBrandModel::loadBrandDataDone);
        QVERIFY(model.loadBrands());
        // The text is stored even though it is no JSON. Its arrival also shows that the reply has
        // been handled, so the signal count of 0 below is not just early.
        QTRY_COMPARE(VSetting().text(QStringLiteral("logoInfo")), QStringLiteral("<html>oops"));
        QCOMPARE(loaded.count(), 0);
        // Role 266 would hold the id of the type 0 record; an invalid value means that nothing was
        // filled in.
        QVERIFY(!model.item(0)->data(266).isValid());
    }

    void addBrandMakesFourRecords()
    {
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲"));
        // Atomic, so the counter holds up whichever thread the handler is called on.
        std::atomic<int> nextId{101};
        // Each insert is answered with the next record id, 101 to 104. Returning false leaves
        // other commands to the default "yes".
        m_service.onRequest([&nextId](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.command() != QLatin1String("insert_login_photo"))
                return false;
            reply = FakeMakerService::text(QByteArray::number(nextId++));
            return true;
        });
        VXBrandModel model;
        // An unescaped ampersand would end the query value early, so this name also checks the
        // encoding of each request that carries it.
        QVERIFY(model.addBrand(QStringLiteral("新&牌")));
        // The model was never loaded, so the new brand is its only row, while the stored list
        // keeps 甲 and gets the name appended.
        QCOMPARE(model.rowCount(), 1);
        const QStandardItem *row = model.item(0);
        QCOMPARE(row->text(), QStringLiteral("新&牌"));
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲,新&牌"));

        // The position in this list is the type of the record.
        const QStringList files{"loginlogo.png", "loginBg.jpg", "mainlogo.png", "mainBg.jpg"};
        QList<FakeMakerService::Request> inserts, changes;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (request.command() == QLatin1String("insert_login_photo"))
                inserts << request;
            else if (request.command() == QLatin1String("change_login_photo"))
                changes << request;
        }
        QCOMPARE(inserts.size(), 4);
        QCOMPARE(changes.size(), 4);
        // For type 2 the insert is answered with 103; the change request then sends id 103 with
        // the address ending in mainlogo.png, and both end up in idRole(2) and urlRole(2).
        for (int type = 0; type < 4; ++type) {
            const QString url = m_store.baseUrl() + QStringLiteral("/vomix/loginPhoto/") + files.at(type);
            QCOMPARE(inserts.at(type).queryValue("type"), QString::number(type));
            QCOMPARE(inserts.at(type).queryValue("brand"), QStringLiteral("新&牌"));
            QCOMPARE(inserts.at(type).queryValue("default"), QStringLiteral("0"));
            QCOMPARE(inserts.at(type).queryValue("state"), QStringLiteral("0"));
            QCOMPARE(changes.at(type).queryValue("id"), QString::number(101 + type));
            QCOMPARE(changes.at(type).queryValue("url"), url);
            QCOMPARE(changes.at(type).queryValue("state"), QStringLiteral("0"));
            QCOMPARE(row->data(VXBrandModel::urlRole(type)).toString(), url);
            QCOMPARE(row->data(VXBrandModel::idRole(type)).toString(), QString::number(101 + type));
        }
        // Four inserts, four changes, set_brand and add_brand make ten. The last two may still be
        // on their way when addBrand() returns, so they are waited for before they are read.
        QVERIFY(m_service.waitForRequests(10));
        const FakeMakerService::Request setBrand = m_service.lastRequest(QStringLiteral("set_brand"));
        QCOMPARE(setBrand.path, QStringLiteral("/friend-dolmu/index.php"));
        QCOMPARE(setBrand.queryValue("fid"), QStringLiteral("9"));
        QCOMPARE(setBrand.queryValue("brand"), QStringLiteral("甲,新&牌"));
        const FakeMakerService::Request add = m_service.lastRequest(QStringLiteral("add_brand"));
        QCOMPARE(add.path, QStringLiteral("/defalut/index.php"));
        QCOMPARE(add.queryValue("addBrandName"), QStringLiteral("新&牌"));
    }

    // failingType is the insert that gets the bad answer; the inserts before it succeed. An empty
    // answer and one that is not a number count as refusals just as "no" does.
    void refusedInsertAddsNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("failingType");
        QTest::newRow("empty, as after a time-out") << QByteArray() << 0;
        QTest::newRow("no") << QByteArray("no") << 0;
        QTest::newRow("not a number") << QByteArray("<b>error</b>") << 0;
        QTest::newRow("no for the third picture") << QByteArray("no") << 2;
    }

    // A brand whose records could not all be made is neither listed nor
    // announced.
    void refusedInsertAddsNothing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, failingType);
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲"));
        std::atomic<int> inserts{0};
        m_service.onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.command() != QLatin1String("insert_login_photo"))
                return false;
            // The inserts come in the order of the types, so the counter gives the type: with
            // failingType 2 the first two get 201 and 202 and the third gets "no".
            const int type = inserts++;
            reply = FakeMakerService::text(type == failingType ? answer : QByteArray::number(201 + type));
            return true;
        });
        VXBrandModel model;
        // A row count of 0 would also hold if a row had been added and taken out again; the spy
        // rules that out.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QVERIFY(!model.addBrand(QStringLiteral("新")));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲"));
        // Each change directly follows its own insert, and the first refusal ends the series:
        // failingType 2 gives three inserts and two changes, failingType 0 one insert and no
        // change.
        QCOMPARE(m_service.requestCount(QStringLiteral("insert_login_photo")), failingType + 1);
        QCOMPARE(m_service.requestCount(QStringLiteral("change_login_photo")), failingType);
        // what would have gone out before has arrived by the markers
        for (const char *name : {"friend-dolmu", "defalut"})
            QVERIFY(m_service.roundTrip(VNetwork::getInstance(QString::fromLatin1(name))));
        QCOMPARE(m_service.requestCount(QStringLiteral("set_brand")), 0);
        QCOMPARE(m_service.requestCount(QStringLiteral("add_brand")), 0);
    }

    // The comma separates the brands in the stored list, so a name with one would come back as two
    // entries. Names that are empty or only spaces are turned down as well.
    void addBrandRefusesNamesThatSplitTheList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << QString() << QStringLiteral("品牌不能为空");
        QTest::newRow("spaces only") << QStringLiteral("  ") << QStringLiteral("品牌不能为空");
        QTest::newRow("comma") << QStringLiteral("新,牌") << QStringLiteral("品牌不能包含\",\"");
        QTest::newRow("comma at the end") << QStringLiteral("新牌,") << QStringLiteral("品牌不能包含\",\"");
    }

    void addBrandRefusesNamesThatSplitTheList()
    {
        QFETCH(QString, name);
        QFETCH(QString, notice);
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲"));
        QStringList notices;
        // The handler is global and writes to a local list by reference.
        UserNotice::setHandler([&notices](UserNotice::Style, const QString &, const QString &text) { notices << text; });
        VXBrandModel model;
        const bool added = model.addBrand(name);
        // Taken off before the first check, since a failing QVERIFY returns at once and would
        // leave a handler that refers to a dead list.
        UserNotice::setHandler(nullptr);
        QVERIFY(!added);
        QCOMPARE(notices, QStringList{notice});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲"));
        // A marker on each of the three clients makes the count of 0 cover them all.
        for (const char *endpoint : {"card", "friend-dolmu", "defalut"})
            QVERIFY(m_service.roundTrip(VNetwork::getInstance(QString::fromLatin1(endpoint))));
        QCOMPARE(m_service.requestCount(), 0);
    }

    // The card service first, as for an added brand; the dealers' copy of
    // the name follows only its "yes", so a refusal leaves both as they were.
    void renameRewritesTheList_data()
    {
        // AB begins with the name being changed, so the list has to be rewritten by whole entries:
        // A,AB becomes B,AB, where a plain text replacement would give B,BB.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("text");
        QTest::newRow("accepted") << QByteArray("yes") << "B,AB" << "B";
        QTest::newRow("refused") << QByteArray("no") << "A,AB" << "A";
        QTest::newRow("no answer") << QByteArray() << "A,AB" << "A";
    }

    void renameRewritesTheList()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, list);
        QFETCH(QString, text);
        const bool renamed = answer == "yes";
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("A,AB"));
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json("[]"));
        m_service.onRequest([answer](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            // Two services get a command of this name. Only the card one is scripted here; the
            // dealers' one falls through to the default "yes".
            if (request.command() != QLatin1String("rename_brand") || !request.path.startsWith(QLatin1String("/card/")))
                return false;
            reply = FakeMakerService::text(answer);
            return true;
        });
        VXBrandModel model;
        QSignalSpy loaded(&model, &VXBrandModel::loadBrandDataDone);
        model.loadBrands();
        // An empty record list still counts as a successful load and is announced.
        QVERIFY(loaded.wait(10000));
        // Drops the load request, so that what follows belongs to the rename.
        m_service.clearRequests();
        QCOMPARE(model.renameBrand(model.index(0, 0), QStringLiteral("B")), renamed);
        QCOMPARE(VSetting().text(QStringLiteral("brand")), list);
        QCOMPARE(model.item(0)->text(), text);
        QCOMPARE(model.item(1)->text(), QStringLiteral("AB"));
        // The dealers' request may still be under way when renameBrand() returns; after the marker
        // it has arrived, or was never sent.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("friend-dolmu"))));
        QStringList sent;
        for (const FakeMakerService::Request &request : m_service.requests()) {
            if (request.command() != QLatin1String("rename_brand"))
                continue;
            if (request.path.startsWith(QLatin1String("/card/"))) {
                QCOMPARE(request.queryValue("new_name"), QStringLiteral("B"));
                QCOMPARE(request.queryValue("old_name"), QStringLiteral("A"));
                sent << QStringLiteral("card");
            } else {
                // What is not for the card service must be for the dealers' one, which names its
                // parameters differently and also wants the account id, set to 9 in
                // initTestCase().
                QVERIFY(request.path.startsWith(QLatin1String("/friend-dolmu/")));
                QCOMPARE(request.queryValue("fid"), QStringLiteral("9"));
                QCOMPARE(request.queryValue("old_brand"), QStringLiteral("A"));
                QCOMPARE(request.queryValue("new_brand"), QStringLiteral("B"));
                sent << QStringLiteral("dealers");
            }
        }
        // The list keeps the order of arrival, so this checks that the card service was asked
        // first and that a refusal stopped the second request.
        QCOMPARE(sent, renamed ? QStringList({"card", "dealers"}) : QStringList{"card"});
    }

    // "change" is a verb, followed by a row number where one is needed. The last three columns
    // hold the state expected afterwards, which for a refused or unanswered change is the state
    // before it.
    void theAccountFollowsBrandChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("brands");
        QTest::addColumn<QString>("defaultBrand");
        QTest::addColumn<QStringList>("dealerBrands");
        const QStringList before{"甲", "乙"};
        const QStringList dealers{"甲", "乙", "甲"};
        QTest::newRow("rename the default") << "rename 0" << QByteArray("yes") << QStringList{"丙", "乙"} << "丙"
                                            << QStringList{"丙", "乙", "丙"};
        QTest::newRow("rename another") << "rename 1" << QByteArray("yes") << QStringList{"甲", "丙"} << "甲"
                                        << QStringList{"甲", "丙", "甲"};
        QTest::newRow("rename refused") << "rename 0" << QByteArray("no") << before << "甲" << dealers;
        QTest::newRow("rename unanswered") << "rename 0" << QByteArray() << before << "甲" << dealers;
        QTest::newRow("add") << "add" << QByteArray("yes") << QStringList{"甲", "乙", "丙"} << "甲" << dealers;
        QTest::newRow("add refused") << "add" << QByteArray("no") << before << "甲" << dealers;
        QTest::newRow("delete") << "delete 1" << QByteArray("yes") << QStringList{"甲"} << "甲"
                                << QStringList{"甲", "丁", "甲"};
        QTest::newRow("new default") << "default 1" << QByteArray("yes") << before << "乙" << dealers;
        QTest::newRow("new default refused") << "default 1" << QByteArray("no") << before << "甲" << dealers;
    }

    // The sign-in's note of the brands, which 虚拟展厅 and the dealers'
    // window read, and the shared dealer list follow a change that took at
    // once, and are told; one that failed leaves them as they were, untold.
    void theAccountFollowsBrandChanges()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, brands);
        QFETCH(QString, defaultBrand);
        QFETCH(QStringList, dealerBrands);
        AccountStatus *account = AccountStatus::instance();
        // The account object is shared by the process. The guard empties it even when a failed
        // comparison leaves the test early.
        const auto restore = qScopeGuard([account] {
            account->m_brands.clear();
            account->m_defaultBrand.clear();
        });
        account->m_brands = QStringList{"甲", "乙"};
        account->m_defaultBrand = QStringLiteral("甲");
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲,乙"));
        VSetting().setValue(QStringLiteral("default_brand"), QStringLiteral("甲"));
        // A brand that still has dealers cannot be deleted, so in the delete case the second
        // dealer belongs to 丁 instead of 乙.
        const bool deleting = change.startsWith(QLatin1String("delete"));
        QVariantList dealers;
        for (const QString &brand : {"甲", deleting ? "丁" : "乙", "甲"})
            dealers << QVariantMap{{"brand", brand}};
        PublicFunc::setAllClients(QVariantMap{{"clients", dealers}});
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json("[]"));
        std::atomic<int> nextId{401};
        m_service.onRequest([&](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            const QString command = request.command();
            // A successful insert is answered with a record id and not with "yes", so the data
            // row's "yes" is turned into the next number here; a refusal is passed on as it is.
            if (command == QLatin1String("insert_login_photo"))
                reply = FakeMakerService::text(answer == "yes" ? QByteArray::number(nextId++) : answer);
            else if ((command == QLatin1String("rename_brand") && request.path.startsWith(QLatin1String("/card/")))
                     || command == QLatin1String("delete_brand_info")
                     || command == QLatin1String("update_default_state"))
                reply = FakeMakerService::text(answer);
            else
                return false;
            return true;
        });
        VXBrandModel model;
        QSignalSpy loaded(&model, &VXBrandModel::loadBrandDataDone);
        model.loadBrands();
        QVERIFY(loaded.wait(10000));
        // Attached after the load, so the counts cover the change alone.
        QSignalSpy changed(account, &AccountStatus::brandsChanged);
        QSignalSpy renamed(account, &AccountStatus::brandRenamed);

        const QString verb = change.section(QLatin1Char(' '), 0, 0);
        // For "add" there is no number; the empty text converts to 0 and the index goes unused.
        const QModelIndex row = model.index(change.section(QLatin1Char(' '), 1).toInt(), 0);
        // Read before the change, because a rename rewrites the text of this very row.
        const QString oldName = row.data().toString();
        bool done = false;
        if (verb == QLatin1String("rename"))
            done = model.renameBrand(row, QStringLiteral("丙"));
        else if (verb == QLatin1String("add"))
            done = model.addBrand(QStringLiteral("丙"));
        else if (verb == QLatin1String("delete"))
            done = model.deleteBrand(row);
        else
            done = model.setDefaultBrand(row);
        // A change reports success exactly when the server said "yes"; an empty answer counts as a
        // failure.
        QCOMPARE(done, answer == "yes");

        QCOMPARE(account->brands(), brands);
        QCOMPARE(account->defaultBrand(), defaultBrand);
        // The stored default brand has to move together with the one the account object holds, for
        // a renamed default just as for a newly chosen one.
        QCOMPARE(VSetting().text(QStringLiteral("default_brand")), defaultBrand);
        QCOMPARE(changed.count(), done ? 1 : 0);
        // value(0) gives an empty list if no signal came, so the comparison fails cleanly where
        // at(0) would reach past the end.
        if (done && verb == QLatin1String("rename"))
            QCOMPARE(renamed.value(0), (QVariantList{oldName, QStringLiteral("丙")}));
        else
            QCOMPARE(renamed.count(), 0);
        // Only a rename touches the dealers: each entry with the old name follows, so 甲, 乙, 甲
        // becomes 丙, 乙, 丙, while adding, deleting or choosing a default leaves them.
        QStringList shared;
        for (const QVariant &dealer : PublicFunc::allClients().value(QStringLiteral("clients")).toList())
            shared << dealer.toMap().value(QStringLiteral("brand")).toString();
        QCOMPARE(shared, dealerBrands);
    }

    // An empty failure text stands for a deletion that succeeds; otherwise it is the message the
    // failure signal has to carry.
    void deleteBrand_data()
    {
        QTest::addColumn<bool>("hasDealers");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        QTest::newRow("brand with dealers") << true << QByteArray("yes") << "此品牌下有经销商,删除失败";
        QTest::newRow("refused") << false << QByteArray("no") << "服务器错误,删除失败";
        QTest::newRow("empty answer") << false << QByteArray() << "服务器错误,删除失败";
        QTest::newRow("deleted") << false << QByteArray("yes") << QString();
    }

    void deleteBrand()
    {
        QFETCH(bool, hasDealers);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        VSetting().setValue(QStringLiteral("brand"), QStringLiteral("甲,乙"));
        m_service.onCommand(QStringLiteral("load_login_photo"), FakeMakerService::json("[]"));
        m_service.onCommand(QStringLiteral("delete_brand_info"), FakeMakerService::text(answer));
        QVariantMap clients;
        // The single dealer belongs either to the brand about to be deleted or to one outside the
        // list, which must not stand in the way.
        clients.insert(QStringLiteral("clients"),
                       QVariantList{QVariantMap{{"brand", hasDealers ? QStringLiteral("甲") : QStringLiteral("丁")}}});
        PublicFunc::setAllClients(clients);
        VXBrandModel model;
        QSignalSpy loaded(&model, &VXBrandModel::loadBrandDataDone);
        model.loadBrands();
        QVERIFY(loaded.wait(10000));
        // Forgets the load request, since the case with dealers counts the requests from zero.
        m_service.clearRequests();
        QSignalSpy failed(&model, &VXBrandModel::deleteBrandFailed);

        QCOMPARE(model.deleteBrand(model.index(0, 0)), failure.isEmpty());
        // set_brand goes out on this client, so after the marker it has either arrived or was not
        // sent.
        QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("friend-dolmu"))));
        if (failure.isEmpty()) {
            QCOMPARE(failed.count(), 0);
            QCOMPARE(model.rowCount(), 1);
            QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("乙"));
            // The server is given the list that remains, not the name that was removed.
            QCOMPARE(m_service.lastRequest(QStringLiteral("set_brand")).queryValue("brand"), QStringLiteral("乙"));
            return;
        }
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), failure);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(VSetting().text(QStringLiteral("brand")), QStringLiteral("甲,乙"));
        // With no matching request on record lastRequest() yields an empty one, so an empty
        // command means that set_brand was not sent.
        QCOMPARE(m_service.lastRequest(QStringLiteral("set_brand")).command(), QString());
        // Dealers are looked up in the shared client list before the server is asked, so not even
        // the delete command goes out.
        if (hasDealers)
            QCOMPARE(m_service.requestCount(), 0);
    }

    void changeImage_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("uploadFails");
        QTest::newRow("default brand") << 0 << false;
        QTest::newRow("other brand") << 1 << false;
        QTest::newRow("failed upload") << 0 << true;
    }

    // A new background is stored, its record points at it, and only the
    // default brand's settings follow.
    void changeImage()
    {
        QFETCH(int, row);
        QFETCH(bool, uploadFails);
        VXBrandModel model;
        fillTwoBrands(model);
        // The row and the flag make a different name for each data row: bg00.png, bg10.png and
        // bg01.png.
        const QString file = m_dir.filePath(QStringLiteral("bg%1%2.png").arg(row).arg(uploadFails));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(VomixTest::encodedPicture(20, 10, Qt::red));
        out.close();
        if (uploadFails)
            m_store.failNext(FakeObjectStore::Initiate);
        QSignalSpy finished(&model, &VXBrandModel::changeImageFinished);
        // 甲 has a record of each type and gets a new main background, whose record is 14. 乙 has
        // only the type 1 record, 21, so its sign-in background is changed.
        const int type = row == 0 ? 3 : 1;
        // The third argument is the display state, which comes back below in the request, in the
        // row and, for the default brand, in the settings.
        model.changeImage(file, type, 2, model.index(row, 0));
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), !uploadFails);
        VSetting settings;
        if (uploadFails) {
            // The record is pointed at the picture only after the upload has succeeded, so a
            // failed one leaves the server and the settings alone.
            QCOMPARE(m_service.lastRequest(QStringLiteral("change_login_photo")).command(), QString());
            QCOMPARE(settings.text(QStringLiteral("mainImageFileUrl")), QStringLiteral("before"));
            return;
        }
        const FakeMakerService::Request change = m_service.lastRequest(QStringLiteral("change_login_photo"));
        QCOMPARE(change.queryValue("id"), row == 0 ? QStringLiteral("14") : QStringLiteral("21"));
        QCOMPARE(change.queryValue("state"), QStringLiteral("2"));
        const QString remote = change.queryValue("url");
        QVERIFY2(remote.startsWith(m_store.baseUrl() + QLatin1Char('/')), qPrintable(remote));
        // What follows the host and its slash is the object's key, so the stored bytes can be
        // compared with the file that was sent.
        const QString key = remote.mid(m_store.baseUrl().size() + 1);
        QCOMPARE(m_store.object(key), VomixTest::encodedPicture(20, 10, Qt::red));
        const QStandardItem *item = model.item(row);
        QCOMPARE(item->data(VXBrandModel::urlRole(type)).toString(), remote);
        QCOMPARE(item->data(VXBrandModel::stateRole(type)).toInt(), 2);
        // The row also names a local copy, and its size shows that this is the new picture.
        QCOMPARE(QImage(item->data(VXBrandModel::localRole(type)).toString()).size(), QSize(20, 10));
        if (row == 0) {
            QCOMPARE(settings.text(QStringLiteral("mainImageFileUrl")), remote);
            QCOMPARE(settings.value(QStringLiteral("mainState")).toInt(), 2);
        } else {
            // These are the keys that a type 1 picture of the default brand would have changed.
            QCOMPARE(settings.text(QStringLiteral("loginImageFileUrl")), QStringLiteral("before"));
            QCOMPARE(settings.text(QStringLiteral("loginState")), QStringLiteral("before"));
        }
    }

    // The upload ends after the row above it was removed: the picture still
    // reaches its own brand.
    void uploadFindsItsBrandAfterRowsMoved()
    {
        VXBrandModel model;
        fillTwoBrands(model);
        const QString file = m_dir.filePath(QStringLiteral("moved.png"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(VomixTest::encodedPicture(12, 12, Qt::green));
        out.close();
        QSignalSpy finished(&model, &VXBrandModel::changeImageFinished);
        model.changeImage(file, 1, 0, model.index(1, 0));
        // Runs before control returns to the event loop and moves 乙 from row 1 to row 0, so a row
        // number remembered at the start of the upload would now point past the end.
        model.removeRow(0);
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(model.item(0)->text(), QStringLiteral("乙"));
        // 21 is the id of 乙's sign-in background, so the upload was matched to the brand and not
        // to the old position.
        QCOMPARE(m_service.lastRequest(QStringLiteral("change_login_photo")).queryValue("id"), QStringLiteral("21"));
        QVERIFY(model.item(0)->data(256).toString().startsWith(m_store.baseUrl()));
    }

    void logoText_data()
    {
        QTest::addColumn<bool>("main");
        QTest::newRow("sign-in logo") << false;
        QTest::newRow("main logo") << true;
    }

    void logoText()
    {
        QFETCH(bool, main);
        VXBrandModel model;
        fillTwoBrands(model);
        const QModelIndex index = model.index(0, 0);
        // The main logo is the type 2 record with id 13, the sign-in logo the type 0 record with
        // id 11. The ampersand checks the query encoding again.
        const bool done = main ? model.changeMainLogoText(QStringLiteral("A&品牌"), index)
                               : model.changeLoginLogoText(QStringLiteral("A&品牌"), index);
        QVERIFY(done);
        const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("change_login_txt"));
        QCOMPARE(request.queryValue("id"), main ? QStringLiteral("13") : QStringLiteral("11"));
        QCOMPARE(request.queryValue("logo_txt"), QStringLiteral("A&品牌"));
        QCOMPARE(model.item(0)->data(main ? 265 : 260).toString(), QStringLiteral("A&品牌"));
        // A logo given as text leaves no picture address beside it, so the address role of the
        // same type must be empty.
        QCOMPARE(model.item(0)->data(main ? 263 : 258).toString(), QString());
        // the editor decides about the settings
        QCOMPARE(VSetting().text(main ? QStringLiteral("mainLogo") : QStringLiteral("loginLogo")), QStringLiteral("before"));
    }

    // A brand without a sign-in logo record gets one first; a refused
    // insert sends no change with a made-up id.
    void logoTextWithoutRecord_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("new record") << QByteArray("55");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no") << QByteArray("no");
    }

    void logoTextWithoutRecord()
    {
        QFETCH(QByteArray, answer);
        VXBrandModel model;
        fillTwoBrands(model);
        m_service.onCommand(QStringLiteral("insert_login_photo"), FakeMakerService::text(answer));
        const bool accepted = answer == "55";
        // kRecords gives 乙 a type 1 record only, so its sign-in logo, type 0, has no id to change
        // until the insert has returned one.
        QCOMPARE(model.changeLoginLogoText(QStringLiteral("乙"), model.index(1, 0)), accepted);
        const FakeMakerService::Request insert = m_service.lastRequest(QStringLiteral("insert_login_photo"));
        QCOMPARE(insert.queryValue("type"), QStringLiteral("0"));
        QCOMPARE(insert.queryValue("brand"), QStringLiteral("乙"));
        QCOMPARE(insert.queryValue("default"), QStringLiteral("0"));
        const FakeMakerService::Request change = m_service.lastRequest(QStringLiteral("change_login_txt"));
        // After a refusal no change is on record and lastRequest() yields an empty request, so its
        // id is empty as well.
        QCOMPARE(change.queryValue("id"), accepted ? QStringLiteral("55") : QString());
        // The new id is kept in the row, where a later change can find it; a refusal leaves the
        // role unset.
        QCOMPARE(model.item(1)->data(266).toString(), accepted ? QStringLiteral("55") : QString());
    }

    void clearLogo_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("default sign-in logo") << 0 << 0 << QByteArray("yes");
        QTest::newRow("default main logo") << 0 << 2 << QByteArray("yes");
        QTest::newRow("default, refused") << 0 << 0 << QByteArray("no");
        QTest::newRow("other brand") << 1 << 2 << QByteArray("yes");
    }

    // Only the default brand's logo is on show, and only a cleared one goes.
    void clearLogo()
    {
        QFETCH(int, row);
        QFETCH(int, type);
        QFETCH(QByteArray, answer);
        VXBrandModel model;
        fillTwoBrands(model);
        // The loaded records have no logo text, so without this mark a cleared logo could not be
        // told from one left alone.
        model.item(row)->setData(QStringLiteral("old"), VXBrandModel::textRole(type));
        m_service.onCommand(QStringLiteral("clear_logo"), FakeMakerService::text(answer));
        QSignalSpy finished(&model, &VXBrandModel::changeImageFinished);
        const bool cleared = answer == "yes";
        QCOMPARE(model.clearLogo(model.index(row, 0), type), cleared);
        const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("clear_logo"));
        // 乙 has no type 2 record, so in the last data row the expected id is empty, and the
        // request is still sent with the brand and the type.
        QCOMPARE(request.queryValue("id"), model.item(row)->data(VXBrandModel::idRole(type)).toString());
        QCOMPARE(request.queryValue("brand"), model.item(row)->text());
        QCOMPARE(request.queryValue("type"), QString::number(type));
        // The signal is already there when clearLogo() returns, and a refusal gives none.
        QCOMPARE(finished.count(), cleared ? 1 : 0);
        QCOMPARE(model.item(row)->data(VXBrandModel::textRole(type)).toString(), cleared ? QString() : QStringLiteral("old"));
        const QString prefix = type == 0 ? QStringLiteral("loginLogo") : QStringLiteral("mainLogo");
        // Both conditions are needed: for "other brand" the clearing succeeds, but the row is 1,
        // so the settings keep "before".
        const QString expected = cleared && row == 0 ? QString() : QStringLiteral("before");
        VSetting settings;
        QCOMPARE(settings.text(prefix), expected);
        QCOMPARE(settings.text(prefix + QStringLiteral("FileUrl")), expected);
        // Clearing one logo must not reach the text of the other.
        const QString other = type == 0 ? QStringLiteral("mainLogo") : QStringLiteral("loginLogo");
        QCOMPARE(settings.text(other), QStringLiteral("before"));
    }

    void distributers()
    {
        VXBrandModel model;
        fillTwoBrands(model);
        DistributerGroup first(QStringLiteral("丙"));
        DistributerGroup second(QStringLiteral("丁"));
        // The groups replace what the model held: 甲 and 乙 from fillTwoBrands() are gone
        // afterwards.
        model.setDistributers({first, second});
        QCOMPARE(VomixTest::itemTexts(model), (QStringList{"丙", "丁"}));
        QCOMPARE(model.distributerGroups().size(), 2);

        QStandardItemModel table;
        // This row has to disappear when the table is filled; otherwise there would be three rows
        // below instead of two.
        table.appendRow(new QStandardItem(QStringLiteral("stale")));
        VXDistributer dealer(QVariantMap{{"name", QStringLiteral("王五")}, {"phone", QStringLiteral("139")}});
        // The same dealer is passed twice and must give two rows, as equal entries are not merged.
        fillDistributerTable(&table, {dealer, dealer});
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.columnCount(), distributerColumnTitles().size());
        QCOMPARE(table.horizontalHeaderItem(0)->text(), distributerColumnTitles().first());
        const QStringList texts = dealer.rowTexts();
        // Looks at the second row, cell by cell, so a fill that only got the first one right would
        // not pass.
        for (int column = 0; column < texts.size(); ++column) {
            QCOMPARE(table.item(1, column)->text(), texts.at(column));
            QCOMPARE(table.item(1, column)->textAlignment(), Qt::AlignCenter);
        }
    }

private:
    // Brings a model to the state after a load without using the network. The rows are appended by
    // hand, since the records only fill rows that exist, and the text goes straight to the reply
    // handler.
    void fillTwoBrands(VXBrandModel &model)
    {
        model.appendRow(new QStandardItem(QStringLiteral("甲")));
        model.appendRow(new QStandardItem(QStringLiteral("乙")));
        QSignalSpy loaded(&model, &VXBrandModel::loadBrandDataDone);
        model.loadBrandLogoAndBackgroundDone(QString::fromUtf8(kRecords));
        // The signal comes from within the call above, so no waiting is needed before the count.
        QCOMPARE(loaded.count(), 1);
        // Leaves the record empty, so that lastRequest() in the callers can only find what they
        // caused themselves.
        m_service.clearRequests();
    }

    // Holds the picture files written for the uploads; the directory is removed with everything in
    // it when the test object goes.
    QTemporaryDir m_dir;
    FakeMakerService m_service;
    // Receives the uploaded pictures. Unlike m_service it is not reset by init().
    FakeObjectStore m_store;
};

VOMIX_TEST_MAIN(TestVXBrandModel)
#include "tst_vxbrandmodel.moc"
