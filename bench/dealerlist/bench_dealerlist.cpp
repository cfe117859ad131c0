// The dealer management table with 2000 dealers of five brands: one refill
// (the pinyin sort included) and one search keystroke, against a
// QStandardItemModel of the same rows sorted and filtered by a
// QSortFilterProxyModel.
#include "benchtools.h"
#include "clientmanagewidget.h"
#include "fakemakerservice.h"
#include "publicfunc.h"
#include "searchbox.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

using BenchTools::peakMemory;
using BenchTools::quiet;
using VomixTest::FakeMakerService;

namespace {

const int kDealers = 2000;
const int kRounds = 5;
// Dealers take the brands in turn, 400 each, and the same list joined by commas becomes the
// "brand" setting in main.
const QStringList kBrands = {"北岸", "南山", "西域", "东方", "中和"};
const QStringList kProvinces = {"浙江", "江苏", "广东", "四川"};
// Order matters: main gives province p the cities 2p and 2p + 1, so each province needs two
// neighbouring entries here. Province 1 (江苏) gets 苏州 and 南京.
const QStringList kCities = {"杭州", "宁波", "苏州", "南京", "广州", "深圳", "成都", "绵阳"};
const QString kFamily = QStringLiteral("张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗");
const QString kGiven = QStringLiteral("明华强伟芳娜敏静丽军杰涛超勇艳秀英霞平刚");

// Builds the reply to load_all_client, which also feeds the baseline, so both tables show the same
// dealers.
QVariantMap makeDealers()
{
    // A fixed seed gives the same names, and so the same sorting work, in every run.
    QRandomGenerator random(60);
    QVariantList clients;
    for (int i = 0; i < kDealers; ++i) {
        QString name = kFamily.at(random.bounded(kFamily.size()));
        name += kGiven.at(random.bounded(kGiven.size()));
        // About half of the names get a second given character, so both two and three character
        // names are sorted.
        if (random.bounded(2))
            name += kGiven.at(random.bounded(kGiven.size()));
        // Every seventh dealer, starting with the first, has is_start "0" and shows as stopped;
        // that makes 286 of the 2000. Every third may edit prices. The phones run from 13910000000
        // to 13910001999.
        clients.append(QVariantMap{{"id", QString::number(1000 + i)},
                                   {"name", name},
                                   {"phone", QStringLiteral("139%1").arg(10000000 + i)},
                                   {"city", kCities.at(i % kCities.size())},
                                   {"brand", kBrands.at(i % kBrands.size())},
                                   {"is_start", i % 7 ? "1" : "0"},
                                   {"libs", "A,B"},
                                   {"lib_right", "0,0"},
                                   {"albums", "NULL_SYMBOL"},
                                   {"login_times", QString::number(i % 50)},
                                   {"is_online", "0"},
                                   {"edit_product_price", i % 3 == 0}});
    }
    return QVariantMap{{"client_count", QString::number(kDealers + 100)}, {"clients", clients}};
}

QByteArray json(const QVariant &value)
{
    bool ok = false;
    return serialize(value, ok);
}

// Goes through nanoseconds to keep the fractions of a millisecond that elapsed() would cut off.
double ms(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The same rows in Qt's own models.
void baseline(const QVariantMap &all)
{
    const QVariantList clients = all.value("clients").toList();
    QTableView view;
    view.resize(1200, 800);
    // The 13 columns match the 13 items each row appends below; the two must change together.
    QStandardItemModel model(0, 13);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // The pinyin key is stored under this role on the name items only, so sorting works on column
    // 1 and the visible text is left alone. The role here and in setData must be the same.
    proxy.setSortRole(Qt::UserRole + 33);
    // -1 makes the filter look at all columns, so one key can match a name, a city, a state or a
    // phone.
    proxy.setFilterKeyColumn(-1);
    view.setModel(&proxy);
    view.show();

    double refill = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        // Takes the rows out but keeps the 13 columns. In the first round there is nothing to
        // remove.
        model.removeRows(0, model.rowCount());
        for (const QVariant &entry : clients) {
            const QVariantMap c = entry.toMap();
            QList<QStandardItem *> row;
            row << new QStandardItem(c.value("id").toString());
            auto *name = new QStandardItem(c.value("name").toString());
            // The conversion to pinyin is inside the timed part, as it is part of the refill being
            // compared.
            name->setData(PublicFunc::toPinyin(c.value("name").toString()), Qt::UserRole + 33);
            row << name << new QStandardItem(c.value("phone").toString()) << new QStandardItem(c.value("city").toString())
                << new QStandardItem(c.value("libs").toString()) << new QStandardItem(QString())
                << new QStandardItem(QString())
                << new QStandardItem(c.value("is_start").toString() == "1" ? "启用中" : "停用中")
                << new QStandardItem(c.value("edit_product_price").toBool() ? "是" : "否")
                << new QStandardItem(c.value("login_times").toString()) << new QStandardItem("离线")
                << new QStandardItem("修改") << new QStandardItem("删除");
            model.appendRow(row);
        }
        // After the first round the proxy is already sorted on this column and, with its default
        // dynamic sorting, places later rows as they are appended. Much of the sorting cost then
        // falls into the loop above, still under the same clock.
        proxy.sort(1);
        // Runs the posted layout and paint work before the clock is read; without it only the
        // model changes would be timed.
        QApplication::processEvents();
        refill += ms(clock);
    }
    std::printf("baseline QStandardItemModel + QSortFilterProxyModel refill: %.1f ms\n", refill / kRounds);

    // One key each for a name, a city, a state and part of a phone. The last matches the dealers
    // 1000 to 1099, whose phones run from 13910001000 to 13910001099.
    const QStringList keys = {"张", "杭州", "停用", "139100010"};
    double keystroke = 0;
    for (const QString &key : keys) {
        QElapsedTimer clock;
        clock.start();
        proxy.setFilterFixedString(key);
        QApplication::processEvents();
        keystroke += ms(clock);
    }
    std::printf("baseline filter keystroke: %.1f ms\n", keystroke / keys.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);

    FakeMakerService service;
    Fendal::VSetting settings;
    settings.setValue("session_id", "bench-dealers");
    settings.setValue("brand", kBrands.join(','));
    settings.setValue("id", "77");
    // Sends each of these named network clients to the local fake service under a path of its own,
    // such as "/client?". This has to happen before the first request.
    for (const char *name : {"friend-dolmu", "client", "price", "app-dolmu", "defalut"})
        Fendal::VNetwork::getInstance(QLatin1String(name))
                ->setServerUrl(service.url(QLatin1Char('/') + QLatin1String(name) + QLatin1Char('?')));

    const QVariantMap all = makeDealers();
    QVariantMap citys;
    QVariantList provinces;
    // The cities are keyed by the province's id as a string, the same id the provinces list
    // carries, so the two can be joined.
    for (int p = 0; p < kProvinces.size(); ++p) {
        provinces.append(QVariantMap{{"id", QString::number(p)}, {"name", kProvinces.at(p)}});
        citys.insert(QString::number(p), QVariantList{kCities.at(2 * p), kCities.at(2 * p + 1)});
    }
    service.onCommand("load_all_client", FakeMakerService::json(json(all)));
    service.onCommand("load_all_client_grade", FakeMakerService::json(R"([{"id":"1","name":"金牌"}])"));
    service.onCommand("load_all_client_info", FakeMakerService::json("[]"));
    service.onCommand("load_all_user", FakeMakerService::json("[]"));
    service.onCommand("load_all_city",
                      FakeMakerService::json(json(QVariantMap{{"provinces", provinces}, {"citys", citys}})));
    // Any command without a reply of its own above is answered with an empty text.
    service.setDefaultReply(FakeMakerService::text(""));

    // Set up before the request, so the signal cannot be missed. The wait ends after 30 s at the
    // latest, and the run goes on in either case.
    QSignalSpy loaded(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk);
    PublicFunc::getInstance()->loadAllClient();
    loaded.wait(30000);
    PublicFunc::setAllClients(all);

    // Runs before the window exists; otherwise its processEvents calls would also run the window's
    // events and count their time.
    baseline(all);

    ClientManageWidget window;
    window.resize(1200, 800);
    window.show();
    window.loadCity();
    service.waitForRequests(3, 10000);
    // the first opening fetches the grades and client information
    window.initBrandButtons();
    // One clock serves both loops, so together they give up after 30 s. Waiting for the full table
    // and for the sixth request keeps the first fetches out of the timed refills.
    QElapsedTimer waiting;
    waiting.start();
    while (window.table()->rowCount() < kDealers && waiting.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    while (service.requestCount() < 6 && waiting.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QApplication::processEvents();

    double refill = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        window.initBrandButtons();
        // Sorting by name is timed with the refill, to match the baseline's refill and sort.
        window.doSort(ClientManageWidget::ColName);
        QApplication::processEvents();
        refill += ms(clock);
        // Checked after the time is taken. A wrong row count is reported but does not stop the
        // rounds, and the average still includes that round.
        if (window.table()->rowCount() != kDealers)
            std::printf("refill listed %d rows\n", window.table()->rowCount());
    }
    std::printf("ClientManageWidget refill with pinyin sort: %.1f ms\n", refill / kRounds);

    // The first three keys are the baseline's. The fourth is a province, which no dealer record
    // holds; it appears only in the city list given to the service.
    const QStringList keys = {"张", "杭州", "停用", "浙江"};
    double keystroke = 0;
    double longest = 0;
    for (const QString &key : keys) {
        QElapsedTimer clock;
        clock.start();
        // Replaces the whole text in one change, so each key counts as one keystroke, and the
        // search starts from the rows the key before it left.
        window.searchBox()->setText(key);
        QApplication::processEvents();
        const double took = ms(clock);
        keystroke += took;
        longest = qMax(longest, took);
    }
    // The goal is judged by the longest keystroke and not by the average: 20, 20, 20 and 120 ms
    // average 45 ms but still miss it.
    std::printf("ClientManageWidget search keystroke: %.1f ms average, %.1f ms longest (goal: under 100 ms) %s\n",
                keystroke / keys.size(), longest, longest < 100 ? "met" : "missed");
    std::printf("peak memory: %s\n", qPrintable(peakMemory()));
    return 0;
}
