/*
 * Turns an operation code into a server command or a local database lookup and hands the outcome
 * back as text. Callers set the inherited fields, such as id, name, priority and strOther, and
 * then call request, which picks the method. The tag operations return the server's reply
 * unchanged. The two product lookups, code 53 through the server and code 59 from the local
 * tables, instead pack chosen fields into one string with displayText. The local lookup works out
 * the client's price itself, while the server one passes on the price found in the reply.
 */
#include "albumaddpageutil.h"

#include "localrows.h"
#include "money.h"
#include "vcommand.h"
#include "vjson.h"
#include "vsetting.h"

#include <QPair>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace Lissar {

using Fendal::VCommand;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Joins each key to its value with & and the pairs with #, in list order, so name = Chair and
// price = 12 give "name&Chair#price&12". A pair with an empty value keeps its place, as in
// "note&".
QString displayText(const Pairs &pairs)
{
    QStringList parts;
    for (const auto &pair : pairs)
        parts.append(pair.first + QLatin1Char('&') + pair.second);
    return parts.join(QLatin1Char('#'));
}

} // namespace

AlbumAddPageUtil::AlbumAddPageUtil() = default;
AlbumAddPageUtil::AlbumAddPageUtil(const AlbumAddPageUtil &other) = default;
AlbumAddPageUtil &AlbumAddPageUtil::operator=(const AlbumAddPageUtil &other) = default;
AlbumAddPageUtil::~AlbumAddPageUtil() = default;

// The fields must be set before this call, since the methods take their arguments from them. An
// unknown code sends nothing and gives a null string.
QString AlbumAddPageUtil::request(int code)
{
    switch (code) {
    case 50: return loadData();
    case 51: return loadTagType();
    case 52: return loadTag();
    case 53: return loadProductData();
    case 54: return addTagType();
    case 55: return addTag();
    case 56: return delTagType();
    case 57: return delTag();
    case 58: return updateTag();
    case 59: return showProductOffline();
    default: return QString();
    }
}

QString AlbumAddPageUtil::loadData()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("load_album_tag")).add(QStringLiteral("id"), id));
}

QString AlbumAddPageUtil::loadTagType()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("getalbum_tag_type")));
}

QString AlbumAddPageUtil::loadTag()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("getalbum_tag")));
}

QString AlbumAddPageUtil::loadProductData()
{
    const QString reply = runCommand(QStringLiteral("defalut"), VCommand(QStringLiteral("reload_photo"))
                                     .add(QStringLiteral("ids"), id));
    bool ok = false;
    const QVariantList products = ::parse(reply, ok).toList();
    // A reply that can't be parsed, one that is not a list and an empty list all end here with a
    // null string, so the caller gets no keys at all.
    if (!ok || products.isEmpty())
        return QString();
    const QVariantMap product = products.first().toMap();
    Pairs pairs;
    // Only the first product is shown. A key missing from the reply still yields its pair, with an
    // empty value.
    for (const char *key : { "name", "price", "note", "unit", "thumb_url", "file_url", "default_cid" })
        pairs.append({ QString::fromLatin1(key), product.value(QString::fromLatin1(key)).toString() });
    return displayText(pairs);
}

QString AlbumAddPageUtil::addTagType()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("add_album_tag_type"))
                      .add(QStringLiteral("name"), name).add(QStringLiteral("priority"), priority));
}

// Here id goes out as aid, unlike the delete and update commands, which send it as id.
QString AlbumAddPageUtil::addTag()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("add_album_tag"))
                      .add(QStringLiteral("aid"), id).add(QStringLiteral("name"), name)
                      .add(QStringLiteral("priority"), priority));
}

QString AlbumAddPageUtil::delTagType()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("del_album_tag_type")).add(QStringLiteral("id"), id));
}

QString AlbumAddPageUtil::delTag()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("del_album_tag")).add(QStringLiteral("id"), id));
}

// Sends strOther as it stands under tagids, so the caller must have put the tag ids there
// beforehand.
QString AlbumAddPageUtil::updateTag()
{
    return runCommand(QString::fromLatin1(AlbumEndpoint), VCommand(QStringLiteral("update_album_tag"))
                      .add(QStringLiteral("id"), id).add(QStringLiteral("tagids"), strOther));
}

QString AlbumAddPageUtil::showProductOffline()
{
    QString productName, note, thumb, file, unit;
    // Stays invalid until a row is read, which lets the price step below tell a missing product
    // from a stored price.
    QVariant listPrice;
    // A non-numeric id skips the query, and the result then still carries its six keys with the
    // text fields empty.
    if (isNumericId(id)
        && query.prepare(QStringLiteral("select id, name, price, note, thumb_url, file_url, unit from product where id = ?"))) {
        query.addBindValue(id.trimmed());
        if (query.exec()) {
            while (query.next()) { // the last row stands
                productName = query.value(QStringLiteral("name")).toString();
                listPrice = query.value(QStringLiteral("price"));
                note = query.value(QStringLiteral("note")).toString();
                thumb = query.value(QStringLiteral("thumb_url")).toString();
                file = query.value(QStringLiteral("file_url")).toString();
                unit = query.value(QStringLiteral("unit")).toString();
            }
        }
    }
    // no product row shows 0 as it always did; a stored price that is no
    // amount, or a coefficient that is no number, is no price: none, never 0
    bool priced = true;
    // With no row, priced stays true and cents is 0; otherwise the conversion decides whether
    // there is a price.
    qint64 cents = listPrice.isValid() ? Money::fromVariant(listPrice, Money::Cents, &priced) : 0;
    const QString client = Fendal::VSetting().value(QStringLiteral("client_id")).toString();
    // The same query object is prepared again, so the product's values must already be in the
    // locals. Without a numeric client id or a matching row, the list price stands.
    if (isNumericId(client) && query.prepare(QStringLiteral("select coefficient from client_coefficient where client_id = ?"))) {
        query.addBindValue(client.trimmed());
        if (query.exec()) {
            // the client's price: the list price times the coefficient, rounded
            // to the cent
            while (query.next()) {
                // Works on the running amount: 1000 cents with a coefficient of 0.85 become 850,
                // and a second row would multiply those 850. Once priced is false, later rows are
                // not applied.
                if (priced && !Money::timesText(cents, Money::decimalText(query.value(0)), &cents))
                    priced = false;
            }
        }
    }
    const QString price = priced ? Money::shortText(cents) : QString();
    // Keeps the key order of loadProductData, but without default_cid.
    return displayText({ { QStringLiteral("name"), productName }, { QStringLiteral("price"), price },
                         { QStringLiteral("note"), note }, { QStringLiteral("unit"), unit },
                         { QStringLiteral("thumb_url"), thumb }, { QStringLiteral("file_url"), file } });
}

} // namespace Lissar
