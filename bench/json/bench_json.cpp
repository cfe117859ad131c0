// Our JSON reader and writer against Qt's on a library-sized reply.
// The figure is the parse time against QJsonDocument's, taken in turns (goal:
// at most half).
#include "ratioseries.h"
#include "vjson.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMap>
#include <QVariant>

#include <cstdio>

namespace {

// A reply shaped like the library load: products with areas, colours and
// Chinese names, about 5 MB of text.
const QByteArray &libraryReply()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // and later calls cost nothing.
    static const QByteArray text = [] {
        const QStringList names = {QStringLiteral("实木书桌"), QStringLiteral("三人沙发"),
                                   QStringLiteral("双门衣柜"), QStringLiteral("餐边柜")};
        QVariantList products;
        int i = 0;
        QByteArray json;
        // The size is known only after serializing, so each round adds 500 products and writes the
        // whole list again. The loop ends once the text reaches 5 * 1024 * 1024 bytes.
        while (json.size() < 5 * 1024 * 1024) {
            // i runs on across the rounds, so ids do not repeat: the second round starts at
            // "100500".
            for (int n = 0; n < 500; ++n, ++i) {
                QVariantMap product;
                product["id"] = QString::number(100000 + i);
                product["name"] = names.at(i % names.size()) + QString::number(i);
                product["catelog_id"] = qulonglong(i % 97);
                product["price"] = 1299.5 + i;
                product["is_show"] = (i % 3) != 0;
                product["photo_url"] = QStringLiteral("upload/product/%1/main.jpg").arg(i);
                // The line break and the quotes need escapes in JSON, so both readers and writers
                // also go through their escape handling.
                product["remark"] = QStringLiteral("环保板材，五金配件\n尺寸可定制 \"A\" 级");
                QVariantList areas;
                for (int a = 0; a < 4; ++a) {
                    QVariantMap area;
                    area["id"] = qulonglong(i * 10 + a);
                    area["outline"] = QStringLiteral("0.100000,0.200000;0.300000,0.400000;0.500000,0.600000;t");
                    // The last colour gives negative integers too: area 3 holds 3, 4 and -3.
                    area["colors"] = QVariantList({qulonglong(a), qulonglong(a + 1), qlonglong(-a)});
                    areas.append(area);
                }
                product["areas"] = areas;
                products.append(product);
            }
            QVariantMap reply;
            reply["product"] = products;
            reply["version"] = QStringLiteral("2026.12");
            bool ok = false;
            json = serialize(reply, ok);
        }
        return json;
    }();
    return text;
}

// Our parser is given a QString and Qt's the UTF-8 bytes. The conversion is made once here and is
// not part of our parse time.
const QString &libraryText()
{
    static const QString text = QString::fromUtf8(libraryReply());
    return text;
}

// Both writers get this one tree, so their times are for equal input.
const QVariant &libraryValue()
{
    static const QVariant value = [] {
        bool ok = false;
        return parse(libraryText(), ok);
    }();
    return value;
}

void BM_ParseFendal(benchmark::State &state)
{
    // Fetched before the loop, so building the text is not timed.
    const QString &text = libraryText();
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(parse(text, ok));
    }
    // Counts the UTF-8 bytes of the reply, not the QString's length, so the throughput can be
    // compared with that of BM_ParseQt.
    state.SetBytesProcessed(int64_t(state.iterations()) * libraryReply().size());
}

// Includes toVariant, so that Qt's side also ends in a QVariant tree as ours does.
void BM_ParseQt(benchmark::State &state)
{
    const QByteArray &text = libraryReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(text).toVariant());
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void BM_SerializeFendal(benchmark::State &state)
{
    const QVariant &value = libraryValue();
    for (auto _ : state) {
        bool ok = false;
        benchmark::DoNotOptimize(serialize(value, ok));
    }
}

void BM_SerializeQt(benchmark::State &state)
{
    const QVariant &value = libraryValue();
    // The time covers both the conversion from QVariant and the writing; toJson without an
    // argument writes the indented form.
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromVariant(value).toJson());
}

// The function names become the keys that main looks up for the ratios, and the unit makes the
// stored times milliseconds, as main prints them. Change either one together with main.
BENCHMARK(BM_ParseFendal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseQt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeFendal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeQt)->Unit(benchmark::kMillisecond);

// Keeps each run's time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Stores the times by benchmark name, a later run of the same name replacing the earlier one,
    // then hands the runs on so that the usual console table still appears.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    QMap<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    // Takes the library's own options out of argc and argv before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    std::printf("reply size: %.2f MB\n", libraryReply().size() / (1024.0 * 1024.0));
    // Makes the parsed tree now, so that this work does not fall into the first writer benchmark.
    libraryValue();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto ratio = [&](const char *ours, const char *qt) {
        const double a = reporter.times.value(ours), b = reporter.times.value(qt);
        // value() gives 0 for a name that did not run, for example one left out by a filter; then
        // no line is printed and nothing is divided by zero. The + 3 drops the "BM_" prefix.
        if (a > 0 && b > 0)
            std::printf("%-10s ours %8.2f ms, Qt %8.2f ms, Qt/ours %.2f\n", ours + 3, a, b, b / a);
    };
    ratio("BM_ParseFendal", "BM_ParseQt");
    ratio("BM_SerializeFendal", "BM_SerializeQt");
    // The figure: parses of both taken in turn, so that a busy machine
    // slows both sides of each round alike; our time over Qt's.
    RatioSeries rounds;
    for (int round = 0; round < 15; ++round) {
        QElapsedTimer clock;
        clock.start();
        {
            bool ok = false;
            // The result is a temporary that dies at the end of this statement, so freeing the
            // tree is part of the time, as it is for Qt's below.
            benchmark::DoNotOptimize(parse(libraryText(), ok));
        }
        const double oursSeconds = clock.nsecsElapsed() / 1e9;
        clock.restart();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(libraryReply()).toVariant());
        const double qtSeconds = clock.nsecsElapsed() / 1e9;
        rounds.add(oursSeconds, qtSeconds);
    }
    // This ratio is the inverse of the one printed above: 10 ms for ours against 20 ms for Qt is
    // 2.00 there and 0.5 here, which just meets the goal.
    std::printf("parse time against QJsonDocument's, in turns: %s (goal: at most 0.5x) %s\n",
                qPrintable(rounds.summary()), rounds.median() <= 0.5 ? "met" : "not met");
    benchmark::Shutdown();
    return 0;
}
