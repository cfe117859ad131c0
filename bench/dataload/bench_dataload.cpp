// The full data load of a library-sized reply into a new database, against
// the sqlite3 command-line tool importing the same rows in one transaction.
// The goal: at least 4 times sqlite3's rows per second (median of the
// rounds), with a peak memory of at most 4 times the reply's size.
// Each load runs in a process of its own, so its peak memory is its own:
// the load reads the reply a table at a time; the parsed-set load (the whole
// reply parsed into one tree first) is measured once beside it.
#include "benchtools.h"
#include "ratioseries.h"
#include "dataupdate.h"
#include "loadstep.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vjson.h"
#include "replyreader.h"
#include "vsetting.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

using BenchTools::quiet;
using BenchTools::statusLine;

namespace {

// Scales the whole data set. Each product brings 15 rows: 1 product, 1 info, 4 areas, 3 colour
// settings, 1 bom, 1 colour, 2 product prices and 2 bom prices. 20,000 products therefore make
// 300,000 list rows, beside the single setting and phone maps.
const int kProducts = 20000;

// Products with their areas, colour pictures, materials, colours and prices.
QVariantMap makeDataSet()
{
    const QStringList names = { QStringLiteral("实木书桌"), QStringLiteral("三人沙发"),
                                QStringLiteral("双门衣柜"), QStringLiteral("餐边柜") };
    QVariantList product, productInfo, area, colorSetting, bom, color, productPrice, bomPrice;
    for (int i = 0; i < kProducts; ++i) {
        // Child rows take id * 10 plus their inner counter, which stays below 10, so no two rows
        // of one list share an id: product 100001 has areas 1000010 to 1000013, and product 100002
        // starts at 1000020.
        const qulonglong id = 100000 + i;
        // Some numbers are held as numbers and others as strings ("800", "1500.5"), so a column's
        // value can arrive in either form.
        product << QVariantMap { { "id", id }, { "cid", qulonglong(i % 97) },
                                 { "name", names.at(i % 4) + QString::number(i) }, { "price", 1299 + i },
                                 { "sale_price", 999 + i }, { "base_price", "800" }, { "view_times", 3 },
                                 { "buy_times", 1 }, { "change_count", 0 }, { "note", "环保板材，尺寸可定制" },
                                 { "rids", ",1,2," }, { "is_by_area", 0 }, { "unit", 1 },
                                 { "file_url", QStringLiteral("upload/product/%1/main.jpg").arg(i) },
                                 { "thumb_url", QStringLiteral("upload/product/%1/thumb.jpg").arg(i) },
                                 { "is_trial", "0" }, { "retail_price", "1500.5" }, { "client_id", "9" },
                                 { "checked", "1" }, { "mark", "" } };
        productInfo << QVariantMap { { "id", id }, { "percent", 100 }, { "pid", id }, { "label_id", ",3," },
                                     { "default_cid", "7" } };
        for (int a = 0; a < 4; ++a) {
            area << QVariantMap { { "id", id * 10 + a }, { "pid", id }, { "name", QStringLiteral("门板%1").arg(a) },
                                  { "select_area", "0.100000,0.200000;0.300000,0.400000;0.500000,0.600000;t" },
                                  { "bids", ",1,2,3," }, { "type", 0 }, { "ellipse", 0 }, { "horizontal", 0 },
                                  { "vertical", 1 }, { "is_main", a == 0 ? 1 : 0 }, { "is_by_area", 0 }, { "rotate", 0 },
                                  { "priority", a }, { "default_bid", "5" }, { "gridWidth", 0 },
                                  { "default_grid_bid", "" } };
        }
        for (int c = 0; c < 3; ++c) {
            colorSetting << QVariantMap { { "id", id * 10 + c }, { "pid", id }, { "color_id", qulonglong(c) },
                                          { "thumb_url", QStringLiteral("c/%1_%2_t.jpg").arg(i).arg(c) },
                                          { "file_url", QStringLiteral("c/%1_%2.jpg").arg(i).arg(c) } };
        }
        bom << QVariantMap { { "id", id }, { "cid", 3 }, { "name", QStringLiteral("板材%1").arg(i) },
                             { "from_type", 0 }, { "is_under", 0 }, { "is_replace", 1 }, { "hdensity_value", 10 },
                             { "vdensity_value", 10 }, { "up_value", 0 }, { "down_value", 0 }, { "left_value", 0 },
                             { "right_value", 0 }, { "thumb_url", "b_t.jpg" }, { "file_url", "b.jpg" },
                             { "price", "12.5" }, { "unit", 1 }, { "fid", 0 }, { "fname", "" },
                             { "showPicCount", 1 }, { "style_id", "" }, { "bind_bom_id", "" },
                             { "is_changing", "0" }, { "retail_price", "0" } };
        color << QVariantMap { { "id", id }, { "cid", 2 }, { "name", QStringLiteral("颜色%1").arg(i) },
                               { "from_type", 0 }, { "file_url", "c.jpg" }, { "thumb_url", "c_t.jpg" },
                               { "price", 10 }, { "unit", 1 }, { "is_changing", "0" }, { "retail_price", "0" } };
        for (int g = 0; g < 2; ++g) {
            productPrice << QVariantMap { { "id", id * 10 + g }, { "pid", id }, { "grade_id", g + 1 },
                                          { "price", 1000 + i }, { "discount", "0.9" } };
            bomPrice << QVariantMap { { "id", id * 10 + g }, { "client_id", 9 }, { "pid", id }, { "bid", id },
                                      { "price", "12" }, { "sale_price", "15" } };
        }
    }
    QVariantMap data;
    // A single map and not a list: countRows adds it as one extra row, and writeScript, which
    // handles Rows steps only, leaves it out of the script.
    data["setting"] = QVariantMap { { "id", 1 }, { "welecome_music", "" }, { "label_display", "1" },
                                    { "generate_color", "1" }, { "set_price_each_client", 0 } };
    data["phone"] = QVariantMap { { "phone", "bench" } };
    data["product"] = product;
    data["product_info"] = productInfo;
    data["product_area"] = area;
    data["color_setting"] = colorSetting;
    data["bom"] = bom;
    data["color"] = color;
    data["product_price"] = productPrice;
    data["bom_price"] = bomPrice;
    return data;
}

const int kRounds = 3;
const double kMemoryGoal = 4.0; // peak resident memory against the reply's size
const double kRateGoal = 4.0;   // rows per second against the sqlite3 import

// Gives the number of rows the reply holds, which main divides by the load time. It is taken from
// the reply and not from a database; the rows really stored are counted apart in loadMain.
int countRows(const ReplyReader &reply)
{
    int rows = 0;
    for (const LoadStep &step : LoadStep::all()) {
        if (step.special == LoadStep::Rows)
            rows += reply.count(step.listKey);
    }
    return rows + 1; // system_setting
}

// Writes one value as SQL. A column that is not Text gets a bare number when LoadStep::number
// accepts the value; otherwise the value falls through to quoted text, so the statement stays well
// formed. A Text column is never tried as a number, so "0" stays '0' there.
QString sqlLiteral(const QVariant &value, LoadStep::Kind kind)
{
    QVariant number;
    if (kind != LoadStep::Text && LoadStep::number(value, number))
        return number.toString();
    QString text = LoadStep::text(value);
    // A quote inside an SQL string is written twice: O'Brien becomes 'O''Brien'. Left single, it
    // would end the literal early and break the statement.
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The same rows as one script of REPLACE statements in one transaction.
void writeScript(const QVariantMap &data, const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    // Without this the stream would encode with the locale's codec, and the Chinese names could be
    // lost or changed under a locale that is not UTF-8.
    out.setCodec("UTF-8");
    out << "BEGIN;\n";
    for (const LoadStep &step : LoadStep::all()) {
        if (step.special != LoadStep::Rows)
            continue;
        QStringList names;
        for (const LoadStep::Column &c : step.columns)
            names << LocalSchema::quoted(c.name);
        // Built once per table, since only the values differ from row to row. The value loop below
        // walks step.columns in the same order as the name loop above; the two must stay in step,
        // or values land in the wrong columns.
        const QString head = QStringLiteral("REPLACE INTO %1(%2) VALUES(")
                                     .arg(LocalSchema::quoted(step.table), names.join(QLatin1Char(',')));
        // A list key absent from the data yields an empty list, and so no statements for that
        // table.
        for (const QVariant &item : data.value(step.listKey).toList()) {
            const QVariantMap row = item.toMap();
            QStringList values;
            for (const LoadStep::Column &c : step.columns)
                values << sqlLiteral(row.value(c.key), c.kind);
            out << head << values.join(QLatin1Char(',')) << ");\n";
        }
    }
    // Ends the one transaction. sqlite3 would roll back everything if its input ended without this
    // line.
    out << "COMMIT;\n";
}

// Points the shared database object at another name and creates the tables there. The connection
// is left open, so the caller must close it before copying the file.
void createSchemaIn(const QString &name)
{
    Fendal::VDataBase::getInstance()->setName(name);
    DataUpdate().createSchema();
}

// Reads the highest resident memory this process has reached so far, in kB. The first field that
// is not empty is taken, so "51200 kB" gives 51200; a missing or unreadable value gives 0.
qint64 peakKb()
{
    return statusLine("VmHWM:").section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toLongLong();
}

// The child: loads the reply file into a new database, read a table at a
// time ("reply") or parsed whole first ("parsed"), and prints
// "<milliseconds> <peak kB> <rows stored> <SHA-1 of the database file>".
int loadMain(const QString &mode, const QString &replyPath)
{
    Fendal::VSetting().setValue(QStringLiteral("telephone"), QStringLiteral("13800000000"));
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("load"));
    QFile file(replyPath);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    // Read before the clock starts, so disk time is not counted, but the bytes do count towards
    // the peak memory.
    QByteArray reply = file.readAll();
    file.close();

    QElapsedTimer timer;
    timer.start();
    auto *update = new DataUpdate;
    if (mode == QLatin1String("reply")) {
        update->setReply(reply);
    } else {
        bool ok = false;
        // The parse lies inside the timed part, and the peak takes in both the UTF-16 copy of the
        // reply and the finished tree.
        const QVariantMap data = parse(QString::fromUtf8(reply), ok).toMap();
        update->setData(data);
    }
    // Drops this function's hold on the bytes. Kept, it would pin the whole reply in memory until
    // the end of the load and raise the measured peak.
    reply.clear();
    QThread thread;
    // Must come before the start, and from the thread that owns the object. doUpdate then runs in
    // the worker thread when started is emitted.
    update->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, update, &DataUpdate::doUpdate);
    // The connection has to be direct: the thread object belongs to the calling thread, which is
    // blocked in wait() and runs no event loop, so a queued call would never arrive and the wait
    // would not end. Progress values other than 100 are ignored.
    QObject::connect(update, &DataUpdate::sReady, &thread, [&thread](int p) {
        if (p == 100)
            thread.quit();
    }, Qt::DirectConnection);
    thread.start();
    thread.wait();
    // At least 1 ms, because main divides by this time.
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    // The worker thread has ended by now, so nothing else is using the object. Freeing it does not
    // lower the peak read next, which is a high-water mark; that is read before the counting and
    // hashing so that they add nothing to it.
    delete update;
    const qint64 peak = peakKb();

    QSqlQuery check = Fendal::VDataBase::getInstance()->getQuery();
    int stored = 0;
    for (const LoadStep &step : LoadStep::all()) {
        if (step.special != LoadStep::Rows && step.special != LoadStep::SystemSetting)
            continue;
        // Counts what is really in the tables, so rows that replaced one another count once. A
        // table whose query fails adds nothing.
        if (check.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(LocalSchema::quoted(step.table))) && check.next())
            stored += check.value(0).toInt();
    }
    // Lets go of the query before the connection closes; a live query would still hold on to it.
    // The path is also fetched before closing, and the file is hashed only after it.
    check = QSqlQuery();
    const QString path = Fendal::VDataBase::getInstance()->path();
    Fendal::VDataBase::getInstance()->closeDataBase();
    QFile database(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!database.open(QIODevice::ReadOnly) || !hash.addData(&database))
        return 2;
    // runChild relies on exactly these four fields, separated by spaces, and on nothing else
    // reaching standard output.
    std::printf("%lld %lld %d %s\n", static_cast<long long>(ms), static_cast<long long>(peak), stored,
                hash.result().toHex().constData());
    return 0;
}

// The result of one child process. While ok is false the other fields keep their zero or empty
// defaults and mean nothing.
struct ChildRun
{
    double seconds = 0;
    double peakMb = 0;
    int stored = 0;
    QString hash; // of the database file
    bool ok = false;
};

// Starts this same program with --load, waits for it without a time limit and turns its one output
// line into a ChildRun. The fields "2500 204800 300001" and a hash become 2.5 s, 200 MB and
// 300,001 rows.
ChildRun runChild(const QString &mode, const QString &replyPath)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--load"), mode, replyPath });
    child.waitForFinished(-1);
    // simplified() strips the trailing newline, which would otherwise stay attached to the hash
    // and spoil the comparison in main.
    const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    ChildRun run;
    // Also catches a child that never started: its output is empty, which splits into one part and
    // not four.
    if (child.exitCode() != 0 || parts.size() != 4)
        return run;
    run.seconds = parts.at(0).toDouble() / 1000.0;
    run.peakMb = parts.at(1).toDouble() / 1024.0;
    run.stored = parts.at(2).toInt();
    run.hash = parts.at(3);
    run.ok = true;
    return run;
}

// Times sqlite3 reading the script from standard input, its own start-up included. A non-zero exit
// code gives 0 seconds; a good run gives at least 0.001.
double cliSeconds(const QString &sqlite3, const QString &script, const QString &database)
{
    // QFile::copy does not overwrite, so the last round's database must go first. Each round then
    // starts from the same tables without the imported rows.
    QFile::remove(database);
    QFile::copy(database + QStringLiteral(".empty"), database);
    QProcess cli;
    cli.setStandardInputFile(script);
    QElapsedTimer timer;
    timer.start();
    cli.start(sqlite3, { database });
    cli.waitForFinished(-1);
    return cli.exitCode() == 0 ? qMax<qint64>(1, timer.elapsed()) / 1000.0 : 0;
}

// Formats the median with the extremes beside it: 2.1, 1.9 and 2.4 with "%.2f" give "2.10 (min
// 1.90, max 2.40)". The list must not be empty, and the format must take exactly one double.
QString spread(const QList<double> &values, const char *format)
{
    QList<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return QString::asprintf(format, RatioSeries::median(values)) + QStringLiteral(" (min ")
            + QString::asprintf(format, sorted.first()) + QStringLiteral(", max ")
            + QString::asprintf(format, sorted.last()) + QLatin1Char(')');
}

} // namespace

int main(int argc, char *argv[])
{
    // Every process makes its own, the children included, so each load begins without a database
    // left by another.
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_dataload"));
    BenchTools::applyThreadsOption(app.arguments());
    // Must be decided before the work below; a child that went on would build the data set and
    // start children of its own.
    if (app.arguments().size() >= 4 && app.arguments().at(1) == QLatin1String("--load"))
        return loadMain(app.arguments().at(2), app.arguments().at(3));

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const QString replyPath = home.path() + QStringLiteral("/reply.json");
    const QString script = home.path() + QStringLiteral("/import.sql");
    int rows = 0;
    double replyMb = 0;
    {
        // The data tree and the JSON live only in this block; the runs afterwards need just the
        // two files, the row count and the size. Leaving the block also closes the reply file
        // before a child reads it.
        const QVariantMap data = makeDataSet();
        bool ok = false;
        const QByteArray reply = serialize(data, ok);
        replyMb = reply.size() / 1048576.0;
        rows = countRows(ReplyReader(reply));
        QFile file(replyPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(reply) != reply.size())
            return 1;
        writeScript(data, script);
    }
    const QString cliDatabase = home.path() + QStringLiteral("/cli.db3");
    // Creates the tables sqlite3 will import into. Closing the connection before the copy makes
    // sure the file is complete; cliSeconds restores that copy in each round.
    createSchemaIn(QStringLiteral("cli"));
    Fendal::VDataBase::getInstance()->closeDataBase();
    QFile::copy(cliDatabase, cliDatabase + QStringLiteral(".empty"));

    std::printf("reply: %.1f MB JSON, %d rows; %d rounds, each load in a process of its own\n", replyMb, rows,
                kRounds);
    std::fflush(stdout);

    const ChildRun parsed = runChild(QStringLiteral("parsed"), replyPath);
    std::printf("parsed-set load (whole reply parsed first): %.2f s, peak %.0f MB = %.1fx the reply, %d rows stored\n",
                parsed.seconds, parsed.peakMb, parsed.peakMb / replyMb, parsed.stored);
    std::fflush(stdout);

    RatioSeries rate;
    QList<double> ours, theirs, peaks;
    int stored = 0;
    // Starts false when the parsed-set load failed, as there is then no hash to compare with. One
    // differing round is enough to turn the answer to NO for good.
    bool sameDatabase = parsed.ok;
    for (int round = 0; round < kRounds; ++round) {
        const ChildRun run = runChild(QStringLiteral("reply"), replyPath);
        if (!run.ok) {
            std::printf("round %d: the load failed\n", round + 1);
            return 1;
        }
        stored = run.stored;
        sameDatabase = sameDatabase && run.hash == parsed.hash;
        ours << run.seconds;
        peaks << run.peakMb / replyMb;
        double cli = 0;
        if (!sqlite3.isEmpty()) {
            cli = cliSeconds(sqlite3, script, cliDatabase);
            theirs << cli;
            // Both sides load the same data, so the rates compare as the inverse of the times: 4 s
            // for sqlite3 against 1 s here means 4 times the rows per second.
            rate.add(cli, run.seconds);
        }
        std::printf("round %d: table-by-table load %.2f s (%.0f rows/s), peak %.0f MB; sqlite3 %.2f s\n", round + 1,
                    run.seconds, rows / run.seconds, run.peakMb, cli);
        std::fflush(stdout);
    }

    std::printf("\ntable-by-table load: %s s, %d rows stored\n", qPrintable(spread(ours, "%.2f")), stored);
    std::printf("database file the same as the parsed-set load's, byte for byte: %s\n",
                sameDatabase ? "yes" : "NO");
    const double peakMedian = RatioSeries::median(peaks);
    std::printf("peak memory / reply size: %s (goal <= %.1fx) %s\n", qPrintable(spread(peaks, "%.2fx")),
                kMemoryGoal, peakMedian <= kMemoryGoal ? "met" : "not met");
    // Without sqlite3 the list of its times is empty, and spread must not be called on it.
    if (sqlite3.isEmpty()) {
        std::printf("sqlite3 not found: no comparison\n");
    } else {
        std::printf("sqlite3 import in one transaction: %s s\n", qPrintable(spread(theirs, "%.2f")));
        std::printf("rows/s against sqlite3: %s (goal >= %.1fx) %s\n", qPrintable(rate.summary()), kRateGoal,
                    rate.median() >= kRateGoal ? "met" : "not met");
    }
    // Missed goals or a differing database show only in the printed text. Exit code 1 is kept for
    // a reply that could not be written or a load that failed.
    return 0;
}
