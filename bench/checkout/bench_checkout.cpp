// The checkout of 50 cart lines whose order format has 12 attributes of 6
// options each, every picture already in the cache, against the fake
// maker service on loopback: the time from loadCartLines to the last line
// card laid out, and the requests the service saw. The baseline is the
// same kind of table filled with 50 plain widgets of the cards' heights in
// the same run; the ratio is checkout / baseline (median of five rounds).
#include "accountstatus.h"
#include "benchtools.h"
#include "fakemakerservice.h"
#include "ordercartoperationtableview.h"
#include "ordercartoperationwgt.h"
#include "ordertableviewitemwidget.h"
#include "photomanager.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>

using VomixTest::FakeMakerService;

namespace {

constexpr int Lines = 50;
constexpr int Attributes = 12;
constexpr int Options = 6;
// An odd number of rounds gives the median a true middle value.
constexpr int Rounds = 5;

// The body served for load_formats: one entry under the key 7 with twelve fields of six options.
// Option ids are 100 * (a + 1) + o, so field 0 has 100 to 105 and field 11 has 1200 to 1205; they
// stay distinct while there are at most 100 options per field.
QByteArray formatsReply()
{
    bool ok = true;
    QVariantList fields;
    for (int a = 0; a < Attributes; ++a) {
        QVariantList options;
        for (int o = 0; o < Options; ++o)
            options << QVariantMap{{"fid", a + 1}, {"id", 100 * (a + 1) + o}, {"text", QString("选项%1").arg(o)},
                                   {"image", QString("bench/o_%1_%2.png").arg(a).arg(o)}};
        fields << QVariantMap{{"name", QString("属性%1").arg(a)}, {"id", a + 1}, {"options", options}};
    }
    return serialize(QVariantMap{{"7", QVariantMap{{"name", "柜体"}, {"fields", fields}}}}, ok);
}

// Writes the same encoded picture under all 72 option addresses. The address pattern has to stay
// the same as the image value in formatsReply(), or the cards would look for pictures that are not
// in the cache.
void cacheOptionPictures()
{
    const QByteArray picture = VomixTest::encodedPicture(40, 40, QColor(200, 120, 40));
    for (int a = 0; a < Attributes; ++a)
        for (int o = 0; o < Options; ++o) {
            QFile file(PhotoManager::cachePathForUrl(QString("bench/o_%1_%2.png").arg(a).arg(o)));
            if (file.open(QIODevice::WriteOnly))
                file.write(picture);
        }
}

// The counts run 1, 2, 3, 4 and start again, and money_all follows from the unit price: line n = 5
// has count 2 and 240 in all. The rules text names an attribute and an option that formatsReply()
// makes, 属性0 and 选项2. Numbers are passed as strings here.
QVariantList cartLines(const QString &picture)
{
    QVariantList lines;
    for (int n = 0; n < Lines; ++n)
        lines << QVariantMap{{"id", QString::number(n + 1)}, {"name", QString("柜%1").arg(n)},
                             {"count", QString::number(n % 4 + 1)}, {"money_all", QString::number(120 * (n % 4 + 1))},
                             {"money_unit", "120"}, {"commodityID", QString::number(n + 10)},
                             {"commodityType", "1"}, {"rules", "属性0:选项2;加急"}, {"file", picture}};
    return lines;
}

// Fills the form and returns the seconds taken. The height of the last card goes out through the
// pointer, which must not be null; it is 0 if that card was not made.
double checkoutSeconds(OrderCartOperationWgt &form, const QVariantList &lines, int *height)
{
    QElapsedTimer clock;
    clock.start();
    form.loadCartLines(FROM_CART_PAGE, lines);
    // Handles the events the fill has posted while the clock still runs, so that their work counts
    // as part of the fill.
    QApplication::processEvents();
    OrderTableViewItemWidget *last = form.table()->card(Lines - 1);
    if (last)
        last->ensurePolished();
    const double seconds = clock.nsecsElapsed() / 1e9;
    *height = last ? last->height() : 0;
    return seconds;
}

// Builds the baseline with rows as high as the cards just measured, so both tables have the same
// extent to lay out. Taking out the rows of the round before is part of the time; in the first
// round there are none.
double plainSeconds(OrderCommonTableView &table, int rowHeight)
{
    QElapsedTimer clock;
    clock.start();
    table.itemModel()->removeRows(0, table.itemModel()->rowCount());
    for (int n = 0; n < Lines; ++n) {
        table.itemModel()->appendRow(new QStandardItem);
        auto *widget = new QWidget;
        widget->setFixedHeight(rowHeight);
        // The row has to be in the model before this call, since an invalid index gets no widget.
        // The view takes ownership of the widget. It fits the widget to the cell and not the other
        // way round, hence the row height set as well.
        table.setIndexWidget(table.itemModel()->index(n, 0), widget);
        table.setRowHeight(n, rowHeight);
    }
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e9;
}

// Sorts its own copy, so the caller's list keeps the order of the rounds. Five values give the one
// at index 2; an even count would give the upper of the two middle ones. The list must not be
// empty.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // The platform plugin is loaded when QApplication is constructed, so the default has to be set
    // before that. A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VomixTest::TestEnvironment environment;
    QApplication app(argc, argv);
    qInstallMessageHandler(BenchTools::quiet);

    FakeMakerService service;
    Fendal::VSetting().setValue("session_id", "bench");
    Fendal::VSetting().setValue("user_type", 1);
    // The three network instances are pointed at the loopback service, and the replies registered,
    // before the form is made, so that its requests find them ready.
    Fendal::VNetwork::getInstance("order")->setServerUrl(service.url("/order.php?"));
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(service.url("/api.php?"));
    Fendal::VNetwork::getInstance("newOrder")->setServerUrl(service.url("/newOrder/"));
    service.onCommand("load_formats", FakeMakerService::json(formatsReply()));
    service.onCommand("load_default_order_format", FakeMakerService::json("[]"));
    AccountStatus::instance()->setUserName("bench");

    cacheOptionPictures();
    const QString picture = VomixTest::TestEnvironment::dataDir() + "/line.png";
    QImage::fromData(VomixTest::encodedPicture(300, 200, Qt::darkGreen)).save(picture);
    const QVariantList lines = cartLines(picture);

    OrderCartOperationWgt form;
    form.resize(1900, 1000);
    form.show();
    OrderCommonTableView plain;
    plain.setHeaderItems(QVariantList{QVariantMap()});
    plain.setColumnWidth(0, 1800);
    plain.resize(1900, 700);
    plain.show();
    // Gets the first showing of both windows done before the rounds, which would otherwise charge
    // it to round one.
    QApplication::processEvents();

    QList<double> checkout;
    QList<double> baseline;
    QList<double> ratios;
    int formatRequests = 0;
    int allRequests = 0;
    int height = 0;
    for (int round = 0; round < Rounds; ++round) {
        // Starts the request log afresh so the counts belong to one fill. Both counters are
        // overwritten in every round: the figures printed, and the exit code, come from the last
        // one.
        service.clearRequests();
        const double fill = checkoutSeconds(form, lines, &height);
        formatRequests = 0;
        for (const FakeMakerService::Request &request : service.requests())
            if (request.command() == "load_formats" || request.command() == "load_default_order_format")
                ++formatRequests;
        allRequests = service.requestCount();
        const double plainFill = plainSeconds(plain, height);
        checkout << fill;
        baseline << plainFill;
        // The ratio is taken within the round, so a slow spell of the machine weighs on both
        // sides. The median of these ratios need not equal the quotient of the two printed
        // medians.
        ratios << fill / plainFill;
    }

    std::printf("checkout of %d cart lines, %d attributes x %d options each (pictures cached)\n", Lines, Attributes,
                Options);
    std::printf("  card height                  %d px\n", height);
    std::printf("  requests per fill            %d (format requests %d)  goal: 2 format requests: %s\n",
                allRequests, formatRequests, formatRequests == 2 ? "met" : "missed");
    std::printf("  checkout fill                %.3f s (min %.3f, max %.3f)  goal <= 0.25 s: %s\n", median(checkout),
                *std::min_element(checkout.begin(), checkout.end()),
                *std::max_element(checkout.begin(), checkout.end()), median(checkout) <= 0.25 ? "met" : "not met");
    std::printf("  plain widgets, same heights  %.3f s\n", median(baseline));
    std::printf("  ratio checkout / plain       %.1fx (min %.1f, max %.1f)\n", median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    // Only the number of format requests decides the exit code. The fill time depends on the
    // machine and is reported without failing the run.
    return formatRequests == 2 ? 0 : 1;
}
