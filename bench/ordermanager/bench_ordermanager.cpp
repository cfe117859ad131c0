// The factory order manager with a list of 2000 order groups: the time from
// the reply to all cells shown, one keystroke of the local filter and one
// sort by a column, against a QTableWidget of the same 2000 x 16 texts
// filtered by hiding rows. The fill is taken in rounds, each the table's fill
// then the manager's, and printed as the ratio of the two (median of the
// rounds; goal: at most 3 times the table).
#include "benchtools.h"
#include "ratioseries.h"
#include "button.h"
#include "factoryordermanagedlg.h"
#include "factoryorderviewcell.h"
#include "fakemakerservice.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

using BenchTools::peakMemory;
using BenchTools::quiet;
using VomixTest::FakeMakerService;

namespace {

const int kGroups = 2000;
const int kRounds = 5;
const double kFillGoal = 3.0;
const QStringList kStatuses = { "已定货", "已回传", "已确认", "已开始生产" };
const QStringList kDealers = { "东城门窗", "西山家居", "南湖装饰", "北岸木业", "中和家具" };
// Each key stands for one keystroke. In the table the first matches 400 rows, "NL-1" 1111 (1, 10
// to 19, 100 to 199, 1000 to 1999) and "河畔路12" 111. The last two occur in no generated text, so
// all rows are searched to the last column and hidden.
const QStringList kKeys = { "东城", "NL-1", "河畔路12", "未签字", "未通过" };

// The values follow from the index alone, so each run has the same data. The same list fills the
// table and is serialized as the service's reply.
QVariantList makeGroups()
{
    QVariantList groups;
    for (int i = 0; i < kGroups; ++i) {
        // Money lies between 100 and 9099: group 250 gives 9250 % 9000 = 250, so "350". Days stop
        // at 28 so that each is valid in all months; group 30 gets month 07 and day 03.
        groups.append(QVariantMap { { "id", QString::number(5000 + i) },
                                    { "customer_id", QString::number(7 + i % kDealers.size()) },
                                    { "customer_name", kDealers.at(i % kDealers.size()) },
                                    { "group_code", QStringLiteral("NL-%1").arg(i) },
                                    { "buyer_name", QStringLiteral("客户%1").arg(i) },
                                    { "buyer_addr", QStringLiteral("河畔路%1号").arg(i) },
                                    { "buyer_phone", QStringLiteral("139%1").arg(10000000 + i) },
                                    { "money", QString::number(100 + (i * 37) % 9000) },
                                    { "pay_money", QString::number((i * 13) % 100) },
                                    { "status", kStatuses.at(i % kStatuses.size()) },
                                    { "finance_pass", i % 3 ? "1" : "0" },
                                    { "create_time", QStringLiteral("2026-%1-%2 10:00:00")
                                                         .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                         .arg(1 + i % 28, 2, 10, QLatin1Char('0')) },
                                    { "delivery_company", i % 2 ? "顺丰物流" : "" },
                                    { "delivery_time", "" },
                                    { "note", i % 5 ? "" : "加急" },
                                    { "update_type", i % 9 ? "0" : "1" } });
    }
    return groups;
}

// Reads the clock without stopping it, in milliseconds with their fraction.
double ms(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The order sets the table's column numbers: money is column 3, the one that baseline sorts by.
const QStringList kKeysShown = { "customer_name", "group_code",       "buyer_addr",    "money",
                                 "pay_money",     "finance_pass",     "create_time",   "delivery_company",
                                 "delivery_time", "status",           "note",          "buyer_name",
                                 "buyer_phone",   "customer_id",      "id",            "update_type" };

// The same texts in a plain table, from the parsed reply to the rows painted.
double tableFill(QTableWidget &table, const QVariantList &groups)
{
    // The rows of the round before are removed and the removal is shown ahead of the clock, so
    // only the fill is timed.
    table.setRowCount(0);
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    // All rows are made at once, so the model does not grow with each item. The table takes
    // ownership of the items set below.
    table.setRowCount(groups.size());
    for (int row = 0; row < groups.size(); ++row) {
        const QVariantMap group = groups.at(row).toMap();
        for (int column = 0; column < kKeysShown.size(); ++column)
            table.setItem(row, column, new QTableWidgetItem(group.value(kKeysShown.at(column)).toString()));
    }
    // Handles the pending layout and paint while the clock still runs, so the time reaches to the
    // rows shown.
    QApplication::processEvents();
    return ms(clock);
}

// The table filtered by hiding rows, and sorted.
void baseline(QTableWidget &table)
{
    const QStringList &keys = kKeysShown;
    QElapsedTimer clock;

    double keystroke = 0;
    for (const QString &key : kKeys) {
        clock.restart();
        for (int row = 0; row < table.rowCount(); ++row) {
            bool match = false;
            // Stops at the first column that matches, so a row without a match costs all 16
            // comparisons. It relies on tableFill having set an item in each cell.
            for (int column = 0; column < keys.size() && !match; ++column)
                match = table.item(row, column)->text().contains(key);
            table.setRowHidden(row, !match);
        }
        QApplication::processEvents();
        keystroke += ms(clock);
    }
    std::printf("baseline filter keystroke: %.1f ms\n", keystroke / kKeys.size());
    clock.restart();
    // The items hold strings, so this orders the amounts as text: "1000" comes before "350".
    table.sortItems(3);
    QApplication::processEvents();
    std::printf("baseline sort: %.1f ms\n", ms(clock));
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QApplication app(argc, argv);

    FakeMakerService service;
    Fendal::VSetting().setValue("session_id", "bench-orders");
    // The address of the local service is set before the dialog is made, so its requests go there
    // from the start.
    Fendal::VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(service.url(QStringLiteral("/order?")));
    const QVariantList groups = makeGroups();
    bool ok = false;
    // The first load gets an empty list, so the dialog starts up without cells. The full reply
    // takes its place before the rounds; commands without a reply of their own get the empty text.
    service.onCommand("load_factory_order_group", FakeMakerService::json("[]"));
    service.setDefaultReply(FakeMakerService::text(""));

    // Reset before the table and the dialog are made, so the peak printed at the end covers both.
    BenchTools::resetPeakMemory();
    QTableWidget table(0, kKeysShown.size());
    table.resize(1200, 800);
    table.show();

    FactoryOrderManageDlg manager;
    manager.resize(1400, 900);
    manager.show();
    QElapsedTimer waiting;
    waiting.start();
    // Handles events until the first tab is enabled, which is taken as the end of the start-up
    // load, or until 30 seconds have passed.
    while (!manager.tabs().first()->isEnabled() && waiting.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // the reply is held until the clock starts, so only its reading and the cells count
    FakeMakerService::Reply reply = FakeMakerService::json(serialize(groups, ok));
    reply.held = true;
    service.onCommand("load_factory_order_group", reply);
    QElapsedTimer clock;
    RatioSeries fill;
    QList<double> tableTimes;
    QList<double> managerTimes;
    for (int round = 0; round < kRounds; ++round) {
        const double reference = tableFill(table, groups);
        // Read before the reload, so that waiting for one more held request means the request of
        // this round, whatever the count was.
        const int held = service.heldCount();
        manager.reloadOrderGroup();
        service.waitForHeld(held + 1, 30000);
        // What the dialog does after sending its request is finished here, ahead of the clock.
        QApplication::processEvents();
        clock.start();
        service.releaseAll();
        // Both conditions are needed: from the second round on, the number of cells alone could
        // already be reached by those of the round before. The wait ends after 60 seconds at the
        // latest.
        while ((manager.cells().size() < kGroups || !manager.tabs().first()->isEnabled()) && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
        const double ours = ms(clock);
        tableTimes << reference;
        // Kept beside the ratios because fill holds the pairs for the quotient, while the two
        // lists give the medians in milliseconds.
        managerTimes << ours;
        // our time over the table's: at most 3 is the goal
        fill.add(ours, reference);
    }
    std::printf("baseline QTableWidget fill: %.1f ms (median)\n", RatioSeries::median(tableTimes));
    std::printf("FactoryOrderManageDlg reply to %d cells shown: %.1f ms (median)\n", int(manager.cells().size()),
                RatioSeries::median(managerTimes));
    std::printf("reply to %d groups shown against the QTableWidget: %s (goal: at most %.0fx) %s\n", kGroups,
                qPrintable(fill.summary()), kFillGoal, fill.median() <= kFillGoal ? "met" : "not met");
    // Works on the rows left by the last round's tableFill, so it has to come after the rounds.
    baseline(table);

    double keystroke = 0;
    double longest = 0;
    for (const QString &key : kKeys) {
        clock.restart();
        // Sets the whole key in one step, so each key counts as one change of the text, and the
        // events handled next belong to its time.
        manager.searchEdit()->setText(key);
        QApplication::processEvents();
        const double took = ms(clock);
        keystroke += took;
        longest = qMax(longest, took);
    }
    // The goal is judged by the longest key, not by the average, so one slow key is enough to miss
    // it.
    std::printf("local filter keystroke: %.1f ms average, %.1f ms longest (goal: under 100 ms) %s\n",
                keystroke / kKeys.size(), longest, longest < 100 ? "met" : "missed");
    // Empties the filter and lets the dialog react before the clock restarts, so the sort runs
    // without a search text and the clearing is not timed.
    manager.searchEdit()->clear();
    QApplication::processEvents();
    clock.restart();
    manager.doClickedHeader(3);
    QApplication::processEvents();
    const double sort = ms(clock);
    std::printf("sort by amount: %.1f ms (goal: under 100 ms) %s\n", sort, sort < 100 ? "met" : "missed");
    std::printf("peak memory: %s\n", qPrintable(peakMemory()));
    return 0;
}
