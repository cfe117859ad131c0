/*
 * Fetches two JSON replies and merges them into a list of order formats. load() runs the two
 * commands one after the other and gives up when the first brings no JSON object; fromReplies()
 * then builds the list from the texts alone, needing no network.
 */
#include "orderformatloader.h"

#include "replyfailure.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// detail_id names the chosen option by its id: with options 4 and 7 and a detail_id of 7, the
// second is selected. When no option matches, none is marked, and shownOption() falls back to the
// first.
OrderAttributeInfo attributeFrom(const QVariantMap &entry)
{
    OrderAttributeInfo attribute;
    attribute.name = entry.value(QStringLiteral("name")).toString();
    attribute.id = entry.value(QStringLiteral("id")).toInt();
    for (const QVariant &value : entry.value(QStringLiteral("options")).toList()) {
        const QVariantMap map = value.toMap();
        OrderOptionInfo option;
        option.fid = map.value(QStringLiteral("fid")).toInt();
        option.id = map.value(QStringLiteral("id")).toInt();
        option.text = map.value(QStringLiteral("text")).toString();
        option.image = map.value(QStringLiteral("image")).toString();
        attribute.options << option;
    }
    const int detailId = entry.value(QStringLiteral("detail_id")).toInt();
    // A missing id reads as 0, so without this test a missing detail_id would select an option
    // that has no id.
    if (detailId > 0) {
        for (OrderOptionInfo &option : attribute.options) {
            if (option.id == detailId) {
                option.selected = true;
                break;
            }
        }
    }
    return attribute;
}

} // namespace

QList<OrderFormatInfo> OrderFormatLoader::load(QString *failure)
{
    if (failure)
        failure->clear();
    Fendal::VNetwork *order = Fendal::VNetwork::getInstance(QStringLiteral("order"));
    if (!order) {
        if (failure)
            *failure = ReplyFailure::reason(QString());
        return {};
    }
    const QString formats = order->runCmd(Fendal::VCommand(QStringLiteral("load_formats")), false);
    bool read = true;
    const QVariant parsed = formats.isEmpty() ? QVariant() : parse(formats, read);
    if (formats.isEmpty() || !read || parsed.type() != QVariant::Map) {
        if (failure)
            *failure = ReplyFailure::reason(formats);
        return {};
    }
    // A failure here is not reported through `failure`: the formats still come back.
    const QString defaults = order->runCmd(Fendal::VCommand(QStringLiteral("load_default_order_format")), false);
    return fromReplies(formats, defaults);
}

QList<OrderFormatInfo> OrderFormatLoader::fromReplies(const QString &formatsReply, const QString &defaultsReply)
{
    QList<OrderFormatInfo> formats;
    if (formatsReply.isEmpty())
        return formats;
    bool ok = true;
    const QVariantMap formatMap = parse(formatsReply, ok).toMap();
    if (!ok)
        return formats;
    for (auto it = formatMap.constBegin(); it != formatMap.constEnd(); ++it) {
        OrderFormatInfo format;
        format.name = it.value().toMap().value(QStringLiteral("name")).toString();
        format.id = it.key().toInt();
        formats << format;
    }
    if (!defaultsReply.isEmpty() && !formats.isEmpty()) {
        bool listOk = true;
        const QVariantList defaults = parse(defaultsReply, listOk).toList();
        for (OrderFormatInfo &format : formats)
            for (const QVariant &entry : defaults)
                format.attributes << attributeFrom(entry.toMap());
    }
    // The second pass pairs formats[k] with the k-th map member, so the list must not be filtered
    // or sorted in between. Running after the defaults puts a format's own fields last: 2 defaults
    // and 3 fields give 5 attributes.
    int k = 0;
    for (auto it = formatMap.constBegin(); it != formatMap.constEnd(); ++it, ++k)
        for (const QVariant &field : it.value().toMap().value(QStringLiteral("fields")).toList())
            formats[k].attributes << attributeFrom(field.toMap());
    return formats;
}
