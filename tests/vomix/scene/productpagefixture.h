#ifndef PRODUCTPAGEFIXTURE_H
#define PRODUCTPAGEFIXTURE_H

// What the product page needs around it: the fake service behind its
// endpoints, three products with their areas, materials and a room in the
// local tables, and their pictures in the picture cache.

#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

namespace ProductPageFixture {

using VomixTest::FakeMakerService;

inline void exec(const QString &statement)
{
    QSqlQuery q = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY2(q.exec(statement), qPrintable(statement));
}

inline void cachePicture(const QString &url, const QByteArray &encoded)
{
    const QString path = PhotoManager::cachePathForUrl(url);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded);
}

inline void cachePicture(const QString &url, const QColor &colour, int w = 200, int h = 100)
{
    cachePicture(url, VomixTest::encodedPicture(w, h, colour));
}

// Two areas named 门板 (left and right half of the top) and one 柜体 below.
inline QByteArray areaReply(int productId)
{
    if (productId == 13)
        return R"({"product_area":[{"id":"31","pid":"13","name":"抽屉","select_area":"0.1,0.1;0.9,0.1;0.9,0.9;0.1,0.9;t",
                   "bids":"9","default_bid":"9","priority":"1"}],"rooms":{"rids":""}})";
    return R"({"product_area":[
        {"id":"21","pid":"12","name":"门板","select_area":"0.05,0.05;0.45,0.05;0.45,0.45;0.05,0.45;t","bids":"7","default_bid":"7","priority":"2"},
        {"id":"22","pid":"12","name":"门板","select_area":"0.55,0.05;0.95,0.05;0.95,0.45;0.55,0.45;t","bids":"8","default_bid":"8","priority":"2"},
        {"id":"23","pid":"12","name":"柜体","select_area":"0.05,0.55;0.95,0.55;0.95,0.95;0.05,0.95;t","bids":"9","default_bid":"9","priority":"1"}],
        "rooms":{"rids":"3"}})";
}

// The endpoints the page talks to, and a card background list with no
// picture of the account's own, which the page asks for when it is made.
inline void pointEndpoints(FakeMakerService *service, const QString &session)
{
    Fendal::VSetting().setValue("session_id", session);
    for (const char *key : {"defalut", "product", "app-dolmu", "card", "album"})
        Fendal::VNetwork::getInstance(key)->setServerUrl(service->url(QStringLiteral("/%1/index.php?").arg(key)));
    service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json("[]"));
}

// Products 12 (Arco, three areas and room 3), 13 (Brio) and 14 (Cala).
inline void seedProducts(const QString &databaseName)
{
    Fendal::VDataBase::getInstance()->setName(databaseName);
    LocalSchema::run(Fendal::VDataBase::getInstance()->getDataBase());
    exec("INSERT INTO system_setting(welecome_music, label_display, generate_color, priority)"
         " VALUES('', 0, 0, 'bom,detail,room')");
    exec("INSERT INTO product(id, name, file_url, thumb_url, price, base_price, note, rids)"
         " VALUES(12, 'Arco', 'p/arco.png', 't/arco.png', '100', '80', 'n', '3'),"
         " (13, 'Brio', 'p/brio.png', 't/brio.png', '90', '70', '', ''),"
         " (14, 'Cala', 'p/cala.png', 't/cala.png', '50', '40', '', '')");
    exec("INSERT INTO product_info(pid, default_cid) VALUES(12, 0), (13, 0), (14, 0)");
    // priced 0: a material without a price has none, and the total with it
    exec("INSERT INTO bom(id, cid, name, file_url, thumb_url, price) VALUES(7, 1, 'Oak', 'b/oak.png', '', 0),"
         " (8, 1, 'Ash', 'b/ash.png', '', 0), (9, 2, 'Pine', 'b/pine.png', '', 0)");
    exec("INSERT INTO room_catelog(id, name) VALUES(1, '客厅')");
    exec("INSERT INTO room(id, cid, name, select_area, file_url, thumb_url)"
         " VALUES(3, 1, 'Hall', '0.1,0.1;0.5,0.1;0.5,0.5;t', 'r/hall.png', '')");

    cachePicture("p/arco.png", QColor(128, 128, 128));
    cachePicture("p/brio.png", QColor(100, 100, 100));
    cachePicture("p/cala.png", QColor(90, 90, 90));
    cachePicture("b/oak.png", QColor(200, 30, 30), 64, 64);
    cachePicture("b/ash.png", QColor(30, 200, 30), 64, 64);
    cachePicture("b/pine.png", QColor(30, 30, 200), 64, 64);
    cachePicture("r/hall.png", QColor(220, 220, 200), 400, 300);
}

// The endpoints and the local tables together, as most page tests want them.
inline void setUp(FakeMakerService *service, const QString &databaseName)
{
    pointEndpoints(service, QStringLiteral("sess-productpage"));
    seedProducts(databaseName);
}

// Replies of the page's three tab sources and of the detail pictures.
inline void answerSources(FakeMakerService *service)
{
    service->clearReplies();
    service->onCommand("load_pro_area", FakeMakerService::json(areaReply(12)));
    service->onCommand("load_color_setting", FakeMakerService::json("[]"));
    service->onCommand("load_bom_with_bids", FakeMakerService::json("[]"));
    service->onCommand("load_product_desp", FakeMakerService::json("[]"));
    service->onCommand("save_product_desp", FakeMakerService::yes());
    service->onCommand("load_product_detail",
                       FakeMakerService::json(QStringLiteral(R"([{"id":"1","name":"正面","file_url":"%1","thumb_url":""}])")
                                                      .arg(service->url("/pics/front.png")).toUtf8()));
    service->onPath("/pics/front.png", FakeMakerService::text(VomixTest::encodedPicture(40, 80, Qt::yellow)));
    service->onPath("/pics/never.png", [] { FakeMakerService::Reply r; r.action = FakeMakerService::Reply::Hang; return r; }());
    service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_pro_area" || request.queryValue("pid") != "13")
            return false;
        reply = FakeMakerService::json(areaReply(13));
        return true;
    });
}

} // namespace ProductPageFixture

#endif // PRODUCTPAGEFIXTURE_H
