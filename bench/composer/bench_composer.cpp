// The composer filled with 100 measured lines under 12 default order
// formats of 20 options each, from an SQLite fixture: the time from
// loadData to the rows filled and the statements the fill ran. The baseline
// reads every option of every format in one statement and builds the same
// items in the same run; the ratio is the median of the rounds' composer /
// baseline.
#include "benchtools.h"
#include "localschema.h"
#include "orderplaceoperationtableview.h"
#include "orderplaceoperationwgt.h"
#include "photomanager.h"
#include "vdatabase.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QHash>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Lines = 100;
constexpr int Formats = 12;
constexpr int Options = 20;
// Odd, so the median is the value of a real round, the one at index 10 after sorting.
constexpr int Rounds = 21;

// The fixture and the baseline both take the name from here, and the baseline looks up its option
// lists by it. The rules text in orderMap() spells 属性1 out by hand and has to be changed along
// with it.
QString formatName(int f)
{
    return QStringLiteral("属性%1").arg(f);
}

// Fills the three format tables in one transaction. Option ids are f * 100 + o, so format 2 owns
// 200 to 219, and its detail_id 203 points at its option number 3. This needs more than three
// options per format, and at most 100 to keep the ids distinct.
void makeFixture()
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    db.transaction();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO new_format (id, tid, name, priority, is_default, detail_id, label) "
                                 "VALUES (?, 0, ?, ?, 1, ?, ?)"));
    QSqlQuery option(db);
    option.prepare(QStringLiteral("INSERT INTO new_order_format_detail (id, fid, text, image, priority) "
                                  "VALUES (?, ?, ?, ?, ?)"));
    QSqlQuery measure(db);
    measure.prepare(QStringLiteral("INSERT INTO measure_format (id, name, priority, related_fid) VALUES (?, ?, ?, ?)"));
    for (int f = 1; f <= Formats; ++f) {
        query.addBindValue(f);
        query.addBindValue(formatName(f));
        query.addBindValue(f);
        query.addBindValue(f * 100 + 3);
        query.addBindValue(QStringLiteral("L%1").arg(f));
        query.exec();
        for (int o = 0; o < Options; ++o) {
            option.addBindValue(f * 100 + o);
            option.addBindValue(f);
            option.addBindValue(QStringLiteral("选项%1").arg(o));
            option.addBindValue(QStringLiteral("opt/%1_%2.png").arg(f).arg(o));
            option.addBindValue(o);
            option.exec();
        }
        // Every third format, 3, 6, 9 and 12, gets a measure format with the same id, related to
        // it. orderMap() writes its measured values for the same four.
        if (f % 3 == 0) {
            measure.addBindValue(f);
            measure.addBindValue(QStringLiteral("M%1").arg(f));
            measure.addBindValue(f);
            measure.addBindValue(f);
            measure.exec();
        }
    }
    db.commit();
}

// Every picture is in the cache already, as after the first visit: the
// download thread only looks at the files.
void cachePictures()
{
    // The picture is encoded once in memory and the bytes written to 12 * 20 + 100 = 340 files,
    // one for each option and each line. The addresses repeat the patterns of makeFixture() and
    // orderMap() and must stay in step with them.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QStringList urls;
    for (int f = 1; f <= Formats; ++f)
        for (int o = 0; o < Options; ++o)
            urls << QStringLiteral("opt/%1_%2.png").arg(f).arg(o);
    for (int n = 0; n < Lines; ++n)
        urls << QStringLiteral("l/%1.png").arg(n);
    for (const QString &url : urls) {
        QFile file(PhotoManager::cachePathForUrl(url));
        if (file.open(QIODevice::WriteOnly))
            file.write(png);
    }
}

// Lets the download thread finish its pass and its reports arrive, so a
// round does not share the processor with the one before.
void settle()
{
    // An event loop and not a sleep: reports queued from another thread are delivered only while
    // this thread handles events. The wait is a fixed 300 ms, outside the timed part.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
}

// An order of 100 lines, each with measured values for formats 3, 6, 9 and 12. The rules text has
// three kinds of entry: 属性1 is the name of a format, L2 is the label of one, and 备注 is neither in
// the fixture.
QVariantMap orderMap()
{
    QVariantList lines;
    for (int n = 0; n < Lines; ++n) {
        QVariantList measured;
        for (int f = 3; f <= Formats; f += 3)
            measured << QVariantMap{{"fid", f}, {"value", QString::number(800 + n)}};
        lines << QVariantMap{{"id", QString::number(n + 1)},    {"name", QString("门%1").arg(n)},
                             {"amount", "2"},                   {"file_url", QString("l/%1.png").arg(n)},
                             {"vip_price", 100},                {"other_price", 5},
                             {"rules", "属性1:选项2;L2:选项4;备注:急"}, {"measure_format_attr", measured}};
    }
    return QVariantMap{{"name", "王先生"}, {"phone", "138"}, {"gid", "1"}, {"custom_orders", lines}};
}

// The same items from one statement over every option of every format.
double baselineSeconds(const QVariantMap &order, QStandardItemModel &model)
{
    // The clock covers the statement, the grouping of its rows and the building of the items. From
    // the second round on it also covers clear(), which deletes the items of the round before.
    QElapsedTimer clock;
    clock.start();
    model.clear();
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.exec(QStringLiteral("SELECT F.name,F.detail_id,OFD.id,OFD.text,OFD.image FROM new_format AS F "
                              "INNER JOIN new_order_format_detail AS OFD ON F.id = OFD.fid "
                              "WHERE F.is_default = 1 ORDER BY F.priority ASC, OFD.priority ASC"));
    // Options are grouped by format name. The hash has no order of its own, but none is needed:
    // the loop below walks the formats by number, and within a list the options keep the order of
    // the statement.
    QHash<QString, QVariantList> options;
    while (query.next())
        options[query.value(0).toString()] << QVariantMap{{"name", query.value(0).toString()},
                                                          {"detail_id", query.value(1).toString()},
                                                          {"order_format_detail_id", query.value(2).toString()},
                                                          {"text", query.value(3).toString()},
                                                          {"image", query.value(4).toString()}};
    for (const QVariant &entry : order.value("custom_orders").toList()) {
        const QVariantMap line = entry.toMap();
        QList<QStandardItem *> items;
        auto *picture = new QStandardItem;
        picture->setData(line.value("file_url"), Qt::DecorationRole);
        items << picture;
        for (int f = 1; f <= Formats; ++f) {
            // The lists are implicitly shared, so the 100 lines refer to the same 12 lists and do
            // not copy the options cell by cell.
            const QVariantList list = options.value(formatName(f));
            auto *item = new QStandardItem;
            item->setData(formatName(f), Qt::UserRole + 3);
            item->setData(list, Qt::UserRole + 1);
            // Index 3 is the option that detail_id names in the fixture: the rows come sorted by
            // priority, which equals the option's number. value() gives an empty variant if the
            // list is shorter, where at() would not allow it.
            item->setData(list.value(3), Qt::UserRole + 2);
            items << item;
        }
        // Two closing cells make 1 + 12 + 2 = 15 columns. appendRow() hands the items to the
        // model, which deletes them.
        items << new QStandardItem(QStringLiteral("[ 详情 ]")) << new QStandardItem;
        model.appendRow(items);
    }
    return clock.nsecsElapsed() / 1e9;
}

// Takes the list by value, so the sorting leaves the caller's rounds in order. The list must not
// be empty.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // Declared first and so destroyed last: the temporary directory is removed after the page and
    // the application are gone.
    QTemporaryDir home;
    BenchTools::useHome(home);
    qInstallMessageHandler(BenchTools::quiet);
    QApplication app(argc, argv);
    // The name is set before makeFixture() asks for the database, and the fixture and pictures are
    // in place before the page is made. The page is never shown, so the figures are for filling
    // the rows and not for painting them.
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("bench_composer"));
    makeFixture();
    cachePictures();

    const QVariantMap order = orderMap();
    OrderPlaceOperationWgt page;
    page.resize(1600, 900);
    QStandardItemModel baselineModel;
    QList<double> composer;
    QList<double> baseline;
    QList<double> ratios;
    int statements = 0;
    for (int round = 0; round < Rounds; ++round) {
        settle();
        // The counter keeps running over the rounds, so the cost of one fill is the difference. It
        // is read outside the timed part, and the number printed is that of the last round.
        const int before = page.tableView()->statementCount();
        QElapsedTimer clock;
        clock.start();
        page.loadData(order);
        composer << clock.nsecsElapsed() / 1e9;
        statements = page.tableView()->statementCount() - before;
        baseline << baselineSeconds(order, baselineModel);
        // each round against its own baseline: the machine's load drifts
        ratios << composer.last() / baseline.last();
        // A fill that leaves rows out would look fast, so a wrong row count on either side ends
        // the run with code 1 before any figure is printed.
        if (page.tableView()->itemModel()->rowCount() != Lines || baselineModel.rowCount() != Lines) {
            std::fprintf(stderr, "the fill made %d rows, the baseline %d\n",
                         page.tableView()->itemModel()->rowCount(), baselineModel.rowCount());
            return 1;
        }
    }
    const double c = median(composer);
    const double b = median(baseline);
    std::printf("composer fill: %d lines x %d formats x %d options\n", Lines, Formats, Options);
    std::printf("  loadData to rows filled: %.2f ms (median of %d)\n", c * 1000, Rounds);
    // The comparison figure is 2 * 100 * 12 = 2400, the cost if each format cell of each line ran
    // two statements of its own.
    std::printf("  statements per fill: %d (two per cell would be %d)\n", statements, 2 * Lines * Formats);
    std::printf("  baseline, one statement and the same items: %.2f ms\n", b * 1000);
    // The goal is part of the text only; a ratio above 3 still ends with code 0.
    std::printf("  ratio composer / baseline: %.2f, median of the rounds' ratios (goal: at most 3)\n",
                median(ratios));
    return 0;
}
