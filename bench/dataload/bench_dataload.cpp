// The full data load of a library-sized reply into a new database, against
// the sqlite3 command-line tool importing the same rows in one transaction.
#include "benchtools.h"
#include "dataupdate.h"
#include "loadstep.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vsetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using BenchTools::peakMemory;
using BenchTools::quiet;
using BenchTools::resetPeakMemory;
using BenchTools::statusLine;

namespace {

const int kProducts = 20000;

// Products with their areas, colour pictures, materials, colours and prices.
QVariantMap makeDataSet()
{
    const QStringList names = { QStringLiteral("实木书桌"), QStringLiteral("三人沙发"),
                                QStringLiteral("双门衣柜"), QStringLiteral("餐边柜") };
    QVariantList product, productInfo, area, colorSetting, bom, color, productPrice, bomPrice;
    for (int i = 0; i < kProducts; ++i) {
        const qulonglong id = 100000 + i;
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

int countRows(const QVariantMap &data)
{
    int rows = 0;
    for (const LoadStep &step : LoadStep::all()) {
        if (step.special == LoadStep::Rows)
            rows += data.value(step.listKey).toList().size();
    }
    return rows + 1; // system_setting
}

QString sqlLiteral(const QVariant &value, LoadStep::Kind kind)
{
    QVariant number;
    if (kind != LoadStep::Text && LoadStep::number(value, number))
        return number.toString();
    QString text = LoadStep::text(value);
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The same rows as one script of REPLACE statements in one transaction.
void writeScript(const QVariantMap &data, const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "BEGIN;\n";
    for (const LoadStep &step : LoadStep::all()) {
        if (step.special != LoadStep::Rows)
            continue;
        QStringList names;
        for (const LoadStep::Column &c : step.columns)
            names << LocalSchema::quoted(c.name);
        const QString head = QStringLiteral("REPLACE INTO %1(%2) VALUES(")
                                     .arg(LocalSchema::quoted(step.table), names.join(QLatin1Char(',')));
        for (const QVariant &item : data.value(step.listKey).toList()) {
            const QVariantMap row = item.toMap();
            QStringList values;
            for (const LoadStep::Column &c : step.columns)
                values << sqlLiteral(row.value(c.key), c.kind);
            out << head << values.join(QLatin1Char(',')) << ");\n";
        }
    }
    out << "COMMIT;\n";
}

void createSchemaIn(const QString &name)
{
    Fendal::VDataBase::getInstance()->setName(name);
    DataUpdate().createSchema();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(quiet);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_dataload"));

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));

    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    QByteArray reply = serialize(makeDataSet(), ok);
    const double replyMb = reply.size() / 1048576.0;
    QString replyText = QString::fromUtf8(reply);
    reply.clear();
    reply.squeeze();
    timer.restart();
    const QVariantMap data = parse(replyText, ok).toMap();
    const qint64 parseMs = timer.elapsed();
    replyText.clear();
    replyText.squeeze();
    const QString peakBeforeLoad = peakMemory();
    resetPeakMemory();
    const QString residentAtLoad = statusLine("VmRSS:");
    const int rows = countRows(data);

    // our load, on its own thread, into a new database
    Fendal::VSetting().setValue(QStringLiteral("telephone"), QStringLiteral("13800000000"));
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("load"));
    auto *update = new DataUpdate;
    QThread thread;
    update->moveToThread(&thread);
    update->setData(data);
    QObject::connect(&thread, &QThread::started, update, &DataUpdate::doUpdate);
    QObject::connect(update, &DataUpdate::sReady, &thread, [&thread](int p) {
        if (p == 100)
            thread.quit();
    }, Qt::DirectConnection);
    timer.restart();
    thread.start();
    thread.wait();
    const qint64 loadMs = qMax<qint64>(1, timer.elapsed());
    delete update;
    const QString peakDuringLoad = peakMemory();

    QSqlQuery check = Fendal::VDataBase::getInstance()->getQuery();
    int stored = 0;
    for (const char *table : { "product", "product_info", "product_area", "color_setting", "bom", "color",
                               "product_price", "bom_price", "system_setting" }) {
        if (check.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) && check.next())
            stored += check.value(0).toInt();
    }

    std::printf("reply: %.1f MB JSON, %d rows (%d stored), parse %lld ms\n", replyMb, rows,
                stored, static_cast<long long>(parseMs));
    std::printf("DataUpdate: %lld ms, %.0f rows/s\n", static_cast<long long>(loadMs), rows * 1000.0 / loadMs);

    if (sqlite3.isEmpty()) {
        std::printf("sqlite3 not found: no comparison\n");
    } else {
        createSchemaIn(QStringLiteral("cli"));
        Fendal::VDataBase::getInstance()->closeDataBase();
        const QString script = home.path() + QStringLiteral("/import.sql");
        writeScript(data, script);
        QProcess cli;
        cli.setStandardInputFile(script);
        timer.restart();
        cli.start(sqlite3, { home.path() + QStringLiteral("/cli.db3") });
        cli.waitForFinished(-1);
        const qint64 cliMs = qMax<qint64>(1, timer.elapsed());
        const double ours = rows * 1000.0 / loadMs;
        const double theirs = rows * 1000.0 / cliMs;
        std::printf("sqlite3 CLI: %lld ms, %.0f rows/s (exit %d)\n", static_cast<long long>(cliMs), theirs,
                    cli.exitCode());
        std::printf("ratio DataUpdate / sqlite3: %.2f (goal >= 0.50)\n", ours / theirs);
    }
    std::printf("peak memory: %s while generating and parsing the reply; during the load %s "
                "(resident at its start, the parsed data set: %s)\n",
                qPrintable(peakBeforeLoad), qPrintable(peakDuringLoad), qPrintable(residentAtLoad));
    return 0;
}
