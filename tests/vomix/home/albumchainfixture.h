/*
 * Prepares the program's shared network, database, edition and account objects for the album
 * tests. startService comes first: it routes the named endpoints to one local service and creates
 * the tables. signInFactory needs the service that call returned and is run again before a test.
 * The state it touches is process-wide, so it resets flags, settings and recorded requests before
 * it registers replies.
 */
#ifndef ALBUMCHAINFIXTURE_H
#define ALBUMCHAINFIXTURE_H

// What the album walks through the main window share: the endpoints on one
// fake service, a factory account signed in, and the album page's answers.

#include "accountstatus.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "sessionreplies.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

namespace AlbumChainFixture {

inline VomixTest::FakeMakerService *startService(QObject *parent, const QString &databaseName)
{
    auto *service = new VomixTest::FakeMakerService(parent);
    for (const char *endpoint : { "main-dolmu", "app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product",
                                  "album", "album-dolmu", "client" })
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::setCommandTimeout(10000);
    // The name is set before the database is fetched, so that the tables are made in the database
    // the caller named.
    Fendal::VDataBase::getInstance()->setName(databaseName);
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    return service;
}

// A factory with the album grant, and the answers the album page asks for.
inline void signInFactory(VomixTest::FakeMakerService &service)
{
    using VomixTest::FakeMakerService;
    EditionConfig *edition = EditionConfig::instance();
    // Flags outlast a single test, so all are cleared before Vomix alone is switched on.
    for (int flag = 0; flag < EditionConfig::FlagCount; ++flag)
        edition->setFlag(flag, false);
    edition->setFlag(EditionConfig::Vomix, true);
    AccountStatus *account = AccountStatus::instance();
    account->m_userType = 0;
    account->m_hasPermission1 = true;
    Fendal::VSetting setting;
    setting.setValue("session_id", "sess-albums");
    setting.setValue("uid", "u7");
    setting.setValue("id", "42");
    setting.setValue("user_type", 0);
    setting.setValue("isOffLine", false);
    setting.setValue("no_network", false);
    setting.setValue("micro", "-1");
    // Clearing has to come before the registrations below, or it would drop them. With the request
    // log emptied too, a test's counts start at zero.
    service.clearReplies();
    service.clearRequests();
    // Fallback for requests with no answer of their own, such as the cover's covers/501.png: a
    // green picture of 60 by 80.
    service.setDefaultReply(FakeMakerService::Reply { 200, VomixTest::encodedPicture(60, 80, Qt::darkGreen), "image/png" });
    VomixTest::answerSessionStart(service, edition->version());
    service.onRoute("user/is_offline", FakeMakerService::yes());
    service.onCommand("moduleStatistics", FakeMakerService::yes());
    service.onCommand("load_library", FakeMakerService::json(R"([{"id":"3","name":"Oak"}])"));
    service.onCommand("album_client", FakeMakerService::json(R"([{"uid":"21","uname":"杭州经销商"}])"));
    service.onCommand("load_album_cover",
                      FakeMakerService::json(R"([{"id":"501","name":"新品画册","uid":"0","thumb_url":"covers/501.png",)"
                                             R"("file_url":"","mark":""}])"));
}

} // namespace AlbumChainFixture

#endif // ALBUMCHAINFIXTURE_H
