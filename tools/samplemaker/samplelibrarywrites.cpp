/*
 * Answers web requests by reading and changing lists held in m_records. The two addKept functions
 * put one handler per command name into m_commands; a handler reads its input from the query or
 * the form field "data", checks it, writes, and replies with "yes", "no", a bare text or JSON.
 * Lists are named by the load reply they belong to, "first:" or "second:" plus the table name, and
 * secondLoad lays the held lists over the library's own reply. Who may write what is decided from
 * the signed-in account that sessionAccount gives for the request.
 */
#include "sampleservice.h"

#include "money.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <tuple>

// What the product manager changes in the factory's library: a product's
// descriptions, its cover and default materials, a product made from the
// product page, the prices of products, materials and colours, catalogues
// and their sharing, rooms and their pictures, comments, uploads taken
// back, dealer grades and the publishing of the library. Each write changes
// the list the full load and the screens' reads answer from.

namespace {

using Reply = SampleService::Reply;
using Request = SampleService::Request;

// The value has to be a map or a list: QJsonDocument::fromVariant gives a null document for a
// plain text or number, and the body would then be empty. Such values go through textAnswer.
Reply jsonAnswer(const QVariant &value)
{
    return VomixTest::FakeMakerService::json(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// Sends the text bare, without JSON quotes. UTF-8 matters here because some replies, such as the
// refusal to delete the last grade, are not Latin text.
Reply textAnswer(const QString &text)
{
    return VomixTest::FakeMakerService::text(text.toUtf8());
}

Reply yes()
{
    return textAnswer(QStringLiteral("yes"));
}

Reply no()
{
    return textAnswer(QStringLiteral("no"));
}

// Reads the query part of the address only. Fields of a form body, such as "data", are read with
// request.formValue instead.
QString valueOf(const Request &request, const char *key)
{
    return request.queryValue(QLatin1String(key));
}

// Ids of a comma-joined list, each a positive whole number; empty when one
// is not.
QStringList positiveIds(const QString &text)
{
    // Empty parts are dropped before the check, so "3,,5," reads as 3 and 5 and a trailing comma
    // does not spoil the list.
    const QStringList ids = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // toLongLong gives 0 for letters and for numbers out of range, so this one test refuses those
    // as well as zero and negatives. "3,x,5" therefore gives an empty list, not 3 and 5, and
    // callers take an empty list as a refusal.
    for (const QString &id : ids) {
        if (id.trimmed().toLongLong() <= 0)
            return QStringList();
    }
    // Ids are matched against the rows as text, so the blanks have to go: "3, 5" must give "5",
    // not " 5".
    QStringList trimmed;
    for (const QString &id : ids)
        trimmed << id.trimmed();
    return trimmed;
}

// Empty text, letters and out-of-range numbers convert to 0 and so fail like zero does. That lets
// handlers pass a parameter straight in without looking first whether it was sent.
bool isPositive(const QString &id)
{
    return id.toLongLong() > 0;
}

// The "data=" field of a form body as JSON.
QVariant formData(const Request &request)
{
    // Text that is no JSON ends as an invalid QVariant, whose toMap() is an empty map. Callers
    // need no parse check of their own: the product id, text or "detail" they look for is then
    // missing and they refuse.
    return QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8()).toVariant();
}

// Local time in a fixed-width form, largest unit first, so comparing two of these texts as text
// also puts them in time order.
QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The tables of the full load whose rows an upload taken back may be.
const char *const kUploadTables[] = { "album", "room", "product", "bom", "color", "case_photo", "new_case",
                                      "product_detail", "company_photo", "tv_photo", "accesso" };

} // namespace

// Runs once per service to set up lists and handlers; the handlers run later, when a request
// comes. They therefore capture the table names and small helper lambdas by value, since these
// locals are gone by then, and `this`, which has to outlive m_commands' entries. A new handler
// that captured a local by reference would read a dead variable.
void SampleService::addKeptProductCommands()
{
    // Keys of the lists in m_records. The prefix tells which load reply a table belongs to;
    // "descriptions" has none because it comes from a separate part of the library content.
    // Handlers and the load code must spell a key the same way, or a write lands in a list that is
    // not read back.
    const QString products = QStringLiteral("first:product");
    const QString areas = QStringLiteral("first:product_area");
    const QString colours = QStringLiteral("first:color_setting");
    const QString infos = QStringLiteral("first:product_info");
    const QString rooms = QStringLiteral("first:room");
    const QString descriptions = QStringLiteral("descriptions");
    const QString grades = QStringLiteral("first:client_grade");

    // tables of the full load the sample starts empty: what a run writes
    // into them comes back with the next load
    for (const QString &table : extraFirstTables())
        m_records.hold(QStringLiteral("first:") + table, QVariantList());
    m_records.hold(descriptions, m_library.part(QStringLiteral("descriptions")).toList(), 1601);
    // Starts empty, which get_library_version takes to mean that nothing was published yet: it
    // then answers the library's own version unchanged.
    m_records.hold(QStringLiteral("libraryReleases"), QVariantList());

    // The role comes from the account of the session, not from a parameter of the request.
    const auto isFactory = [this](const Request &request) {
        return sessionAccount(request).value(QStringLiteral("kind")).toString() == QLatin1String("factory");
    };
    // The number test comes first, so an empty or malformed id is refused without a search. An
    // empty map from find means that no row has the id.
    const auto knownProduct = [this, products](const QString &id) {
        return isPositive(id) && !m_records.find(products, id).isEmpty();
    };

    // --- a product's descriptions: "data=" + the records' JSON, "AA_BB",
    // then the texts, each closed by "AB_BA", record by record; the texts
    // come with their single quotes doubled
    m_commands.insert(QStringLiteral("load_product_desp"), [this, descriptions](const Request &request) {
        // SampleRecords::where takes the value first and then the column. The column is named here
        // because a product has several descriptions tied to it by "pid"; where it is left out, as
        // in del_client_grade, the row's own id is meant.
        return jsonAnswer(m_records.rowsWhere(descriptions, SampleRecords::where(valueOf(request, "id"), QStringLiteral("pid"))));
    });
    m_commands.insert(QStringLiteral("save_product_desp"), [this, descriptions, knownProduct](const Request &request) {
        const QString pid = valueOf(request, "id");
        const QString sent = request.formValue(QStringLiteral("data"));
        // The first marker splits the field, so a description text may contain "AA_BB" but the
        // JSON before it may not.
        const int split = sent.indexOf(QStringLiteral("AA_BB"));
        if (!knownProduct(pid) || split < 0)
            return no();
        const QJsonDocument json = QJsonDocument::fromJson(sent.left(split).toUtf8());
        if (!json.isArray())
            return no();
        const QVariantList records = json.toVariant().toList();
        // The 5 skips the marker itself. For two records, the first a text and the second a
        // picture, "It''s oakAB_BAAB_BA" splits into "It''s oak", an empty text and a trailing
        // empty text. Text i belongs to record i, so a picture takes up a place in the list even
        // though its text is not used.
        const QStringList texts = sent.mid(split + 5).split(QStringLiteral("AB_BA"));
        // The new rows are gathered first and stored after the loop. A refusal halfway through
        // then leaves the product's old descriptions as they were.
        QVariantList rows;
        for (int i = 0; i < records.size(); ++i) {
            const QVariantMap record = records.at(i).toMap();
            const bool picture = record.value(QStringLiteral("isPicture")).toString() == QLatin1String("1");
            // value(i) gives an empty text when fewer texts than records were sent, so a missing
            // text is refused below in the same way as an empty one.
            QString content = picture ? QString() : texts.value(i);
            content.replace(QStringLiteral("''"), QStringLiteral("'"));
            if (!picture && content.isEmpty())
                return no();
            rows << QVariantMap { { QStringLiteral("pid"), pid.toInt() },
                                  { QStringLiteral("is_picture"), picture ? QStringLiteral("1") : QStringLiteral("0") },
                                  { QStringLiteral("content"), content },
                                  { QStringLiteral("select_area"), record.value(QStringLiteral("area")).toString() },
                                  { QStringLiteral("font"), record.value(QStringLiteral("font")).toString() },
                                  { QStringLiteral("color"), record.value(QStringLiteral("color")).toString() },
                                  { QStringLiteral("scale"), record.value(QStringLiteral("scale")).toString() },
                                  { QStringLiteral("file_url"), record.value(QStringLiteral("fileUrl")).toString() } };
        }
        // Replaces the whole set, not single descriptions: a page has to send all those it wants
        // to keep. An empty JSON array passes the checks and leaves the product with none.
        m_records.remove(descriptions, SampleRecords::where(pid, QStringLiteral("pid")));
        for (const QVariant &row : qAsConst(rows))
            m_records.add(descriptions, row.toMap());
        return yes();
    });

    // --- the product page's cover: the new picture, then the materials and
    // colour it shows become the product's defaults ("data=" {default_cid,
    // pid, bidMap: {area id: material id, 0 for a hidden area}})
    m_commands.insert(QStringLiteral("change_product_thumb"), [this, products, knownProduct](const Request &request) {
        const QString id = valueOf(request, "id");
        const QString url = valueOf(request, "url");
        if (!knownProduct(id) || url.isEmpty())
            return no();
        m_records.set(products, id, { { QStringLiteral("thumb_url"), url } });
        return yes();
    });
    // Worked example: {"pid": 101, "bidMap": {"7": 301, "8": 0}, "default_cid": 5} gives area 7
    // the default_bid "301", empties that of area 8 and stores "5" as the product's default
    // colour. Areas not named in bidMap keep their default.
    const auto saveDefaults = [this, areas, infos, knownProduct](const Request &request) {
        const QVariantMap sent = formData(request).toMap();
        const QString pid = sent.value(QStringLiteral("pid")).toString();
        if (!knownProduct(pid))
            return no();
        const QVariantMap chosen = sent.value(QStringLiteral("bidMap")).toMap();
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it) {
            // Taken as text so that a material id sent as a number and one sent as a string are
            // handled alike, the hiding 0 included.
            const QString bid = it.value().toString();
            // Both the area's id and its product have to match. An area id that belongs to another
            // product changes nothing, whatever the map says.
            m_records.change(areas,
                             [&](const QVariantMap &area) {
                                 return area.value(QStringLiteral("id")).toString() == it.key()
                                         && area.value(QStringLiteral("pid")).toString() == pid;
                             },
                             [&bid](QVariantMap &area) {
                                 area.insert(QStringLiteral("default_bid"), bid == QLatin1String("0") ? QString() : bid);
                             });
        }
        const QString colour = sent.value(QStringLiteral("default_cid")).toString();
        // change returns how many rows it touched. Zero means that the product has no info row
        // yet, so one is added with the colour and starting values for the other columns.
        if (m_records.change(infos, SampleRecords::where(pid, QStringLiteral("pid")),
                             [&colour](QVariantMap &info) { info.insert(QStringLiteral("default_cid"), colour); })
            == 0)
            m_records.add(infos, { { QStringLiteral("pid"), pid.toInt() }, { QStringLiteral("percent"), 100 },
                                   { QStringLiteral("label_id"), QString() }, { QStringLiteral("default_cid"), colour } });
        return yes();
    };
    // Both command names get a copy of the same handler, so a change to saveDefaults shows in
    // both.
    m_commands.insert(QStringLiteral("save_default_bid"), saveDefaults);
    m_commands.insert(QStringLiteral("save_default_new_bid"), saveDefaults);

    // --- a product made from the product page: the shown one under a new
    // name, its areas open ("all-<bid>") or fixed ("<bid>-<bid>") by tab name
    m_commands.insert(QStringLiteral("create_new_product"), [this, products, areas, colours, infos,
                                                             isFactory](const Request &request) {
        // Copies the product row first, then its areas, colour rows and info row, each under the
        // new product's id. The checks all come before the first add, so a refused request leaves
        // no half-made product behind.
        const QVariantMap sent = formData(request).toMap();
        const QString from = sent.value(QStringLiteral("pid")).toString();
        const QString name = sent.value(QStringLiteral("pName")).toString().trimmed();
        // This command does not answer with the bare "no" of its neighbours: the reply is an
        // object in which "ret" tells success and "reason" carries the text.
        const auto refused = [](const QString &reason) {
            return jsonAnswer(QVariantMap { { QStringLiteral("ret"), false }, { QStringLiteral("reason"), reason } });
        };
        if (!isFactory(request))
            return refused(QStringLiteral("没有权限"));
        QVariantMap product = isPositive(from) ? m_records.find(products, from) : QVariantMap();
        if (product.isEmpty())
            return refused(QStringLiteral("产品不存在"));
        if (name.isEmpty())
            return refused(QStringLiteral("名称不能为空"));
        // The copied id has to go before the add, which returns the id of the new row; the same is
        // done for each copied area, colour and info row below. The two counters start at zero
        // because they belong to the product that was copied.
        product.remove(QStringLiteral("id"));
        product.insert(QStringLiteral("name"), name);
        product.insert(QStringLiteral("view_times"), 0);
        product.insert(QStringLiteral("buy_times"), 0);
        // The new id is needed as "pid" by the rows copied below, which is why the product is
        // added before them.
        const QString made = m_records.add(products, product);
        const QVariantMap chosen = sent.value(QStringLiteral("bidInfo")).toMap();
        for (const QVariant &item : m_records.rowsWhere(areas, SampleRecords::where(from, QStringLiteral("pid")))) {
            QVariantMap area = item.toMap();
            area.remove(QStringLiteral("id"));
            area.insert(QStringLiteral("pid"), made.toInt());
            // With "all-305" the part before the dash is no number, so the copied "bids" stay and
            // only default_bid becomes 305. With "305-305" both are set, and "bids" holds that
            // single material. An area whose name is missing from bidInfo gives an empty choice
            // and is copied unchanged; areas of the same name get the same choice.
            const QString choice = chosen.value(area.value(QStringLiteral("name")).toString()).toString();
            const QString open = choice.section(QLatin1Char('-'), 0, 0);
            const QString bid = choice.section(QLatin1Char('-'), 1);
            if (isPositive(bid))
                area.insert(QStringLiteral("default_bid"), bid);
            if (isPositive(open))
                area.insert(QStringLiteral("bids"), open);
            m_records.add(areas, area);
        }
        for (const QVariant &item : m_records.rowsWhere(colours, SampleRecords::where(from, QStringLiteral("pid")))) {
            QVariantMap colour = item.toMap();
            colour.remove(QStringLiteral("id"));
            colour.insert(QStringLiteral("pid"), made.toInt());
            m_records.add(colours, colour);
        }
        // When the copied product has no info row, find gives an empty map; the lines below still
        // fill in "pid" and "percent", so a product made here has an info row either way.
        QVariantMap info = m_records.find(infos, from, QStringLiteral("pid"));
        info.remove(QStringLiteral("id"));
        info.insert(QStringLiteral("pid"), made.toInt());
        if (!info.contains(QStringLiteral("percent")))
            info.insert(QStringLiteral("percent"), 100);
        m_records.add(infos, info);
        return jsonAnswer(QVariantMap { { QStringLiteral("ret"), true }, { QStringLiteral("newPid"), made },
                                        { QStringLiteral("reason"), QString() } });
    });
    // a product's rows as the page writes them into its own tables; without
    // an id the products' shares, as before
    m_commands.insert(QStringLiteral("load_new_product_info"), [this, products, areas, colours, infos](const Request &request) {
        const QString id = valueOf(request, "id");
        if (id.isEmpty())
            return jsonAnswer(firstTable(QStringLiteral("product_info")));
        const QVariantMap product = isPositive(id) ? m_records.find(products, id) : QVariantMap();
        // An unknown product answers an empty JSON object, not "no", so the reader gets JSON in
        // this case too.
        if (product.isEmpty())
            return jsonAnswer(QVariantMap());
        // A product without an info row still gets a "product_info" object with an "id" key, so
        // the reply has the same four parts for each product found.
        QVariantMap info = m_records.find(infos, id, QStringLiteral("pid"));
        if (info.isEmpty())
            info = QVariantMap { { QStringLiteral("id"), QString() } };
        QVariantList bound;
        for (const QVariant &item : m_records.rowsWhere(colours, SampleRecords::where(id, QStringLiteral("pid")))) {
            QVariantMap colour = item.toMap();
            // The default is put into a copy of the row for this reply; the held colour row is not
            // changed.
            if (!colour.contains(QStringLiteral("is_binding")))
                colour.insert(QStringLiteral("is_binding"), 0);
            bound << colour;
        }
        return jsonAnswer(QVariantMap { { QStringLiteral("product"), product },
                                        { QStringLiteral("product_info"), info },
                                        { QStringLiteral("product_area"),
                                          m_records.rowsWhere(areas, SampleRecords::where(id, QStringLiteral("pid"))) },
                                        { QStringLiteral("color_setting"), bound } });
    });

    // --- prices: "data=" [{id, basic, sale}] for products, [{id, sale}] for
    // materials and colours, under the dealer "cid". A dealer sets its own
    // sale prices; the factory (whose "cid" is 0) sets the products' cost
    // and sale price and the materials' and colours' retail price. A
    // price that is no amount refuses the whole save; an empty one leaves
    // that price as it was.
    const auto readPrices = [](const Request &request, QVariantList &entries) {
        // Checks the whole list before the caller writes anything. With [{"id": 101, "sale":
        // "12.5"}, {"id": 102, "sale": "abc"}] the second entry fails and product 101 keeps its
        // old price. `entries` may already be filled when false comes back, so a caller must not
        // use it then.
        const QJsonDocument json = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8());
        if (!json.isArray())
            return false;
        entries = json.toVariant().toList();
        for (const QVariant &item : qAsConst(entries)) {
            const QVariantMap entry = item.toMap();
            if (!isPositive(entry.value(QStringLiteral("id")).toString()))
                return false;
            // Both keys are tested for all three kinds of save. Materials and colours send no
            // "basic"; it reads as an empty text, which passes.
            for (const char *key : { "basic", "sale" }) {
                const QString text = entry.value(QLatin1String(key)).toString().trimmed();
                qint64 cents = 0;
                // Zero is a valid price, while a negative amount counts as no amount.
                if (!text.isEmpty() && (!Money::parse(text, &cents) || cents < 0))
                    return false;
            }
        }
        return true;
    };
    // Brings a price into the one form Money::shortText writes, whatever way it was typed. Callers
    // pass only non-empty texts that readPrices has already parsed, so the result of this second
    // parse is not looked at.
    const auto priceText = [](const QVariant &value) {
        qint64 cents = 0;
        Money::parse(value.toString().trimmed(), &cents);
        return Money::shortText(cents);
    };
    // the dealer a save is for: a dealer only ever its own
    const auto priceDealer = [this](const Request &request, QString &cid) {
        // Fills `cid` before deciding, because the caller needs it later. The factory passes with
        // any value, 0 included; a dealer passes only when the value is positive and equals its
        // own login id.
        cid = valueOf(request, "cid");
        const QVariantMap account = sessionAccount(request);
        if (account.value(QStringLiteral("kind")).toString() == QLatin1String("factory"))
            return true;
        return isPositive(cid) && account.value(QStringLiteral("login")).toMap().value(QStringLiteral("id")).toString() == cid;
    };
    // Each tuple holds the command, the dealer price table, that table's item column, its price
    // column, and the item table the factory writes to. For save_bom_prices, dealer 7 pricing
    // material 301 gets a bom_sale_price row with client_id 7, bid 301 and a sale_price; the
    // factory's save sets retail_price on row 301 of "bom" instead.
    for (const auto &kind : { std::make_tuple("save_prices", "client_product_price", "pid", "price", "product"),
                              std::make_tuple("save_bom_prices", "bom_sale_price", "bid", "sale_price", "bom"),
                              std::make_tuple("save_color_prices", "color_sale_price", "pid", "sale_price", "color") }) {
        const QString table = QStringLiteral("first:") + QLatin1String(std::get<1>(kind));
        const QString items = QStringLiteral("first:") + QLatin1String(std::get<4>(kind));
        const QString itemKey = QLatin1String(std::get<2>(kind));
        const QString priceKey = QLatin1String(std::get<3>(kind));
        const bool productPrices = QLatin1String(std::get<0>(kind)) == QLatin1String("save_prices");
        // Captures by value so that each of the three handlers keeps the table and column names of
        // its own pass through the loop.
        m_commands.insert(QLatin1String(std::get<0>(kind)), [=](const Request &request) {
            QVariantList entries;
            QString cid;
            // Both checks have to pass before the loop starts, since the loop writes as it goes.
            if (!readPrices(request, entries) || !priceDealer(request, cid))
                return no();
            const bool factory = isFactory(request);
            for (const QVariant &item : qAsConst(entries)) {
                const QVariantMap entry = item.toMap();
                const QString id = entry.value(QStringLiteral("id")).toString();
                const QString basic = entry.value(QStringLiteral("basic")).toString().trimmed();
                const QString sale = entry.value(QStringLiteral("sale")).toString().trimmed();
                if (factory) {
                    // Holds just the columns that were sent, so an empty price does not overwrite
                    // the stored one. For products "basic" goes to "price" and "sale" to
                    // "sale_price"; for materials and colours "basic" is ignored.
                    QVariantMap values;
                    if (productPrices && !basic.isEmpty())
                        values.insert(QStringLiteral("price"), priceText(basic));
                    if (!sale.isEmpty())
                        values.insert(productPrices ? QStringLiteral("sale_price") : QStringLiteral("retail_price"), priceText(sale));
                    m_records.set(items, id, values);
                    continue;
                }
                if (sale.isEmpty() || !isPositive(cid))
                    continue;
                // Compared as text because the rows hold these ids as numbers while the request
                // gives them as text.
                const auto same = [&](const QVariantMap &row) {
                    return row.value(QStringLiteral("client_id")).toString() == cid
                            && row.value(itemKey).toString() == id;
                };
                // Removing before adding keeps one price row for a dealer and item. If an item
                // appears twice in the sent list, the later entry wins.
                m_records.remove(table, same);
                m_records.add(table, { { QStringLiteral("client_id"), cid.toInt() }, { itemKey, id.toInt() },
                                       { priceKey, priceText(sale) } });
            }
            return yes();
        });
    }

    // --- the attributes of a product's order lines, one record a product
    m_commands.insert(QStringLiteral("save_product_attribute"), [this, knownProduct](const Request &request) {
        const QVariantMap sent = formData(request).toMap();
        const QString pid = sent.value(QStringLiteral("pid")).toString();
        if (!knownProduct(pid))
            return no();
        const QString table = QStringLiteral("first:product_attribute");
        // Starts from the stored row when there is one, so its id and any other columns are
        // carried along; otherwise from an empty map.
        QVariantMap row = m_records.find(table, pid, QStringLiteral("pid"));
        // Each of these columns is written on each save, and one missing from the data becomes an
        // empty text. The sender has to give all of them, not just those that changed.
        for (const char *key : { "height", "width", "count", "color", "position", "overlap_width", "overlap_count" })
            row.insert(QLatin1String(key), sent.value(QLatin1String(key)).toString());
        row.insert(QStringLiteral("pid"), pid.toInt());
        // An id is present only when find returned a stored row, so this tells a replacement from
        // a first save.
        if (row.contains(QStringLiteral("id")))
            m_records.put(table, row);
        else
            m_records.add(table, row);
        return yes();
    });

    // --- catalogues: items moved to another catalogue of their kind, a
    // product catalogue moved under another or into another library, and a
    // product catalogue shared with a library or no longer
    const auto moveItems = [this](const QString &items, const QString &catalogues) {
        // Builds the handler for one kind of item. The two names are captured by value because the
        // parameters end when moveItems returns.
        return [this, items, catalogues](const Request &request) {
            const QStringList ids = positiveIds(valueOf(request, "ids"));
            const QString target = valueOf(request, "resetCid");
            // The target must be a catalogue of the same kind that exists, so that items cannot
            // end up under a catalogue that no list shows.
            if (ids.isEmpty() || !isPositive(target) || m_records.find(catalogues, target).isEmpty())
                return no();
            m_records.change(items, SampleRecords::whereIn(ids),
                             [&target](QVariantMap &item) { item.insert(QStringLiteral("cid"), target.toInt()); });
            return yes();
        };
    };
    m_commands.insert(QStringLiteral("change_catelog"), moveItems(rooms, QStringLiteral("first:room_catelog")));
    m_commands.insert(QStringLiteral("change_product_catelog"), moveItems(products, QStringLiteral("first:product_catelog")));
    const QString catalogues = QStringLiteral("first:product_catelog");
    m_commands.insert(QStringLiteral("move_product_catelog_normal"), [this, catalogues](const Request &request) {
        const QString id = valueOf(request, "id");
        const QString parent = valueOf(request, "fid");
        // A parent of 0 is let through without a search, while a positive one has to exist. A
        // catalogue cannot be made its own parent.
        if (!isPositive(id) || parent.toLongLong() < 0 || parent == id
            || (isPositive(parent) && m_records.find(catalogues, parent).isEmpty()))
            return no();
        QVariantMap values { { QStringLiteral("f_id"), parent }, { QStringLiteral("priority"), valueOf(request, "priority").toInt() } };
        // "lid" is optional: without a positive one the catalogue moves within its library and
        // l_id is left out of the change. A missing priority, by contrast, is written as 0.
        if (isPositive(valueOf(request, "lid")))
            values.insert(QStringLiteral("l_id"), valueOf(request, "lid").toInt());
        return m_records.set(catalogues, id, values) ? yes() : no();
    });
    m_commands.insert(QStringLiteral("change_product_catelog_lid"), [this, catalogues](const Request &request) {
        const QStringList ids = positiveIds(valueOf(request, "ids"));
        const QString library = valueOf(request, "lid");
        if (ids.isEmpty() || !isPositive(library))
            return no();
        // Only l_id changes. The place under a parent, f_id, is kept by this command;
        // move_product_catelog_normal is the one that sets it.
        m_records.change(catalogues, SampleRecords::whereIn(ids),
                         [&library](QVariantMap &catalogue) { catalogue.insert(QStringLiteral("l_id"), library.toInt()); });
        return yes();
    });
    m_commands.insert(QStringLiteral("share_product_lib"), [this, catalogues](const Request &request) {
        const QString id = valueOf(request, "id");
        const QString library = valueOf(request, "lid");
        if (!isPositive(id) || !isPositive(library))
            return no();
        // share_ids is a comma-joined list without duplicates: "3,5" shared with 8 becomes
        // "3,5,8", and shared with 5 again stays "3,5". The count of changed rows tells whether
        // the catalogue exists.
        const int changed = m_records.change(catalogues, SampleRecords::where(id), [&library](QVariantMap &catalogue) {
            QStringList shared = catalogue.value(QStringLiteral("share_ids")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (!shared.contains(library))
                shared << library;
            catalogue.insert(QStringLiteral("share_ids"), shared.join(QLatin1Char(',')));
        });
        return changed > 0 ? yes() : no();
    });
    m_commands.insert(QStringLiteral("un_share_product_Lib"), [this, catalogues](const Request &request) {
        const QString id = valueOf(request, "id");
        if (!isPositive(id))
            return no();
        // Empties the whole list and takes no library id, so one call ends the sharing with all
        // libraries at once.
        const int changed = m_records.change(catalogues, SampleRecords::where(id), [](QVariantMap &catalogue) {
            catalogue.insert(QStringLiteral("share_ids"), QString());
        });
        return changed > 0 ? yes() : no();
    });

    // --- rooms: deleted with their areas, a new picture and thumbnail, and
    // the rooms a product is bound to
    m_commands.insert(QStringLiteral("del_room"), [this, rooms](const Request &request) {
        const QStringList ids = positiveIds(valueOf(request, "ids"));
        if (ids.isEmpty())
            return no();
        // Areas hang on their room by "rid". Left behind, they would still come with the load but
        // belong to no room.
        m_records.remove(QStringLiteral("first:room_area"), SampleRecords::whereIn(ids, QStringLiteral("rid")));
        m_records.remove(rooms, SampleRecords::whereIn(ids));
        return yes();
    });
    for (const char *name : { "change_room_pic", "change_room_thumb" }) {
        // Worked out at registration and copied into the handler, which does not check the command
        // name itself when it runs.
        const bool picture = QLatin1String(name) == QLatin1String("change_room_pic");
        m_commands.insert(QLatin1String(name), [this, rooms, picture](const Request &request) {
            const QString id = valueOf(request, "id");
            const QString url = valueOf(request, "url");
            if (!isPositive(id) || url.isEmpty())
                return no();
            // a room imported from a picture shows it as its thumbnail too
            // until the matching window draws one
            QVariantMap values { { QStringLiteral("thumb_url"), url } };
            if (picture)
                values.insert(QStringLiteral("file_url"), url);
            return m_records.set(rooms, id, values) ? yes() : no();
        });
    }
    m_commands.insert(QStringLiteral("update_room_ids"), [this, products, knownProduct](const Request &request) {
        const QString id = valueOf(request, "id");
        const QString rids = valueOf(request, "rids");
        // An empty "rids" is a valid request that unbinds the product from its rooms. A text that
        // is not empty but gives no ids is a mistake and refused; without the first test the two
        // would look the same.
        if (!knownProduct(id) || (!rids.isEmpty() && positiveIds(rids).isEmpty()))
            return no();
        // Stored in cleaned form: "3, 5," is kept as "3,5".
        m_records.set(products, id, { { QStringLiteral("rids"), positiveIds(rids).join(QLatin1Char(',')) } });
        return yes();
    });

    // --- a comment on a product, scene or case: the full load's comments
    // and the addressee's messages hold it; it is sent in the sender's name
    m_commands.insert(QStringLiteral("save_comments"), [this](const Request &request) {
        const QVariantMap sent = formData(request).toMap();
        const QString from = sent.value(QStringLiteral("fromUid")).toString();
        // Compares the login's "uid", the user, where the price and library commands compare its
        // "id".
        const QString own = sessionAccount(request).value(QStringLiteral("login")).toMap().value(QStringLiteral("uid")).toString();
        const QString text = sent.value(QStringLiteral("comments")).toString();
        if (from != own || text.trimmed().isEmpty() || !isPositive(sent.value(QStringLiteral("type_id")).toString()))
            return no();
        QVariantMap comment;
        for (const char *key : { "fromUid", "fromName", "toUid", "toName", "comments", "type", "type_id" })
            comment.insert(QLatin1String(key), sent.value(QLatin1String(key)).toString());
        comment.insert(QStringLiteral("create_time"), now());
        m_records.add(QStringLiteral("first:comment"), comment);
        // Added after the first add, so the row in the load's comments has no isRead while the
        // message starts out unread.
        comment.insert(QStringLiteral("isRead"), 0);
        m_records.add(QStringLiteral("messages"), comment);
        return yes();
    });

    // --- a record made for an upload that never came is taken back
    m_commands.insert(QStringLiteral("delete_upload"), [this](const Request &request) {
        const QString table = valueOf(request, "tableName");
        const QString id = valueOf(request, "id");
        // The table name comes from the request and is used to build a list key below, so it has
        // to be one of kUploadTables first.
        bool known = false;
        for (const char *name : kUploadTables)
            known = known || table == QLatin1String(name);
        if (!known || !isPositive(id))
            return no();
        // Albums and rooms own area rows, tied to them by "aid" and "rid", that must go along with
        // them. The other tables lose just the one row.
        if (table == QLatin1String("album"))
            m_records.remove(QStringLiteral("first:album_area"), SampleRecords::where(id, QStringLiteral("aid")));
        if (table == QLatin1String("room"))
            m_records.remove(QStringLiteral("first:room_area"), SampleRecords::where(id, QStringLiteral("rid")));
        m_records.remove(QStringLiteral("first:") + table, SampleRecords::where(id));
        return yes();
    });

    // --- dealer grades: a new one answers its id, a renamed one "yes"; the
    // last grade stays
    m_commands.insert(QStringLiteral("load_all_client_grade"), [this, grades](const Request &) {
        return jsonAnswer(m_records.rows(grades));
    });
    m_commands.insert(QStringLiteral("add_client_grade"), [this, grades, isFactory](const Request &request) {
        const QString name = valueOf(request, "name").trimmed();
        const QString id = valueOf(request, "id");
        if (!isFactory(request) || name.isEmpty())
            return no();
        // An id turns the command into a rename, and the reply is then "yes" or "no". A given id
        // that is unusable is refused; it does not fall through and make a new grade.
        if (!id.isEmpty())
            return isPositive(id) && m_records.set(grades, id, { { QStringLiteral("name"), name } }) ? yes() : no();
        // The new grade goes after the highest priority, not after the count, so gaps left by
        // deleted grades cause no clash: with 1, 2 and 5 present it gets "6", and the first grade
        // of all gets "1".
        int last = 0;
        for (const QVariant &grade : m_records.rows(grades))
            last = qMax(last, grade.toMap().value(QStringLiteral("priority")).toInt());
        return textAnswer(m_records.add(grades, { { QStringLiteral("name"), name }, { QStringLiteral("note"), QString() },
                                                  { QStringLiteral("priority"), QString::number(last + 1) } }));
    });
    m_commands.insert(QStringLiteral("del_client_grade"), [this, grades, isFactory](const Request &request) {
        const QString id = valueOf(request, "id");
        if (!isFactory(request) || !isPositive(id) || m_records.find(grades, id).isEmpty())
            return no();
        // The grade was found above, so a single remaining row must be this one. The caller gets a
        // text to show in place of "no".
        if (m_records.rows(grades).size() <= 1)
            return textAnswer(QStringLiteral("等级不能为空"));
        m_records.remove(grades, SampleRecords::where(id));
        return yes();
    });

    // --- publishing the library ("data=" {fid, text}): the dealers' next
    // library check reads a new version and loads again
    m_commands.insert(QStringLiteral("release_library"), [this, isFactory](const Request &request) {
        const QVariantMap sent = formData(request).toMap();
        // Read from the session and compared as text, so a "fid" sent as a number matches too. A
        // factory can publish only under its own id.
        const QString own = sessionAccount(request).value(QStringLiteral("login")).toMap().value(QStringLiteral("id")).toString();
        if (!isFactory(request) || sent.value(QStringLiteral("fid")).toString() != own)
            return no();
        m_records.add(QStringLiteral("libraryReleases"), { { QStringLiteral("fid"), own },
                                                           { QStringLiteral("text"), sent.value(QStringLiteral("text")).toString() },
                                                           { QStringLiteral("time"), now() } });
        return yes();
    });
    m_commands.insert(QStringLiteral("get_library_version"), [this](const Request &) {
        const QVariantList releases = m_records.rows(QStringLiteral("libraryReleases"));
        if (releases.isEmpty())
            return textAnswer(m_library.libraryVersion());
        // The last release's id is appended, so each publishing changes the answer: library
        // version "5" with a last release of id 3 reads "5.3". This counts on the rows staying in
        // the order they were added.
        return textAnswer(m_library.libraryVersion() + QLatin1Char('.')
                          + releases.last().toMap().value(QStringLiteral("id")).toString());
    });
}

// addKeptProductCommands holds each of these as an empty list under "first:". A price or attribute
// handler that writes to a new table of this kind needs its name here too.
QStringList SampleService::extraFirstTables()
{
    return { QStringLiteral("client_product_price"), QStringLiteral("bom_sale_price"), QStringLiteral("color_sale_price"),
             QStringLiteral("product_attribute") };
}

// Starts from a copy of the library's reply and swaps in the held rows table by table, so saved
// wood formats come back with the next load while the library itself stays unchanged. The loop
// follows the library's keys: a held "second:" list whose table is not among them is not added to
// the reply.
QVariantMap SampleService::secondLoad() const
{
    QVariantMap second = m_library.secondLoad();
    for (auto it = second.begin(); it != second.end(); ++it) {
        const QString held = QStringLiteral("second:") + it.key();
        if (m_records.holds(held))
            it.value() = m_records.rows(held);
    }
    return second;
}

// Sets up the wood order formats and pricing scripts that dealers edit. Rows belong to a script
// and a dealer together, so the handlers check the dealer first and then touch rows of that pair
// only. The order in m_commands does not matter, but the lists are held before any handler can
// run.
void SampleService::addKeptWoodFormatCommands()
{
    const QString formats = QStringLiteral("second:order_format_wood");
    const QString variables = QStringLiteral("second:script_var_wood");
    const QString conditions = QStringLiteral("second:script_var_item_wood");
    const QString areas = QStringLiteral("second:script_area_wood");
    const QString moneys = QStringLiteral("second:script_money_wood");
    const QVariantMap second = m_library.secondLoad();
    // mid(7) cuts off "second:", which is seven characters long, so "second:order_format_wood" is
    // filled from the library's "order_format_wood". A prefix of another length would need another
    // number here.
    for (const QString &held : { formats, variables, conditions, areas, moneys })
        m_records.hold(held, second.value(held.mid(7)).toList(), 1);

    // the dealer whose formats a save is for: a dealer only its own
    const auto ownDealer = [this](const Request &request, QString &cid) {
        // Fills `cid` even when it refuses; handlers use it after the check. The factory may save
        // for any dealer and also under "0", while a dealer must send its own login id.
        cid = valueOf(request, "cid");
        const QVariantMap account = sessionAccount(request);
        if (!isPositive(cid) && cid != QLatin1String("0"))
            return false;
        return account.value(QStringLiteral("kind")).toString() == QLatin1String("factory")
                || account.value(QStringLiteral("login")).toMap().value(QStringLiteral("id")).toString() == cid;
    };
    // Script and dealer must both match, or one dealer's save would wipe another's rows of the
    // same script. Values are compared as text because format rows store these ids as numbers and
    // the other tables as text.
    const auto ofScript = [](const QString &script, const QString &cid) {
        return [script, cid](const QVariantMap &row) {
            return row.value(QStringLiteral("script_id")).toString() == script && row.value(QStringLiteral("cid")).toString() == cid;
        };
    };

    // the format rows of a script: those sent, in their order, replace the
    // dealer's rows of the script
    m_commands.insert(QStringLiteral("update_order_format_wood"), [=](const Request &request) {
        QString cid;
        // The script's id arrives as "pid" in this command, while the variable and money commands
        // call it "script_id".
        const QString script = valueOf(request, "pid");
        const QJsonDocument json = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8());
        if (!ownDealer(request, cid) || !isPositive(script) || !json.isArray())
            return no();
        // Built completely before the old rows are removed, so a row without a label refuses the
        // save and nothing is lost.
        QVariantList rows;
        for (const QVariant &item : json.toVariant().toList()) {
            QVariantMap row = item.toMap();
            if (row.value(QStringLiteral("label")).toString().trimmed().isEmpty())
                return no();
            // The old rows are dropped and these are added as new ones, so an id sent along has no
            // meaning any more. Dealer and script are then set from the checked parameters,
            // whatever the row itself claimed.
            row.remove(QStringLiteral("id"));
            row.insert(QStringLiteral("cid"), cid.toInt());
            row.insert(QStringLiteral("script_id"), script.toInt());
            // Columns the sender left out are stored as empty texts, so the rows written here have
            // these four columns in any case.
            for (const char *key : { "combox_list", "price_list", "basic_type", "auto_value" }) {
                if (!row.contains(QLatin1String(key)))
                    row.insert(QLatin1String(key), QString());
            }
            row.insert(QStringLiteral("priority"), row.value(QStringLiteral("priority")).toInt());
            rows << row;
        }
        // An empty array gets this far and clears the dealer's format for the script.
        m_records.remove(formats, ofScript(script, cid));
        for (const QVariant &row : qAsConst(rows))
            m_records.add(formats, row.toMap());
        return yes();
    });

    // a pricing variable with its conditions ("data=" [{condition, formula,
    // priority}]), added or changed; deleted with them; put in order
    const auto writeConditions = [this, conditions](const QString &variable, const QVariantList &sent) {
        // The conditions are replaced as a set. For a variable that was just added there is
        // nothing to remove, so adding and editing can share this helper.
        m_records.remove(conditions, SampleRecords::where(variable, QStringLiteral("script_var_id")));
        for (const QVariant &item : sent) {
            const QVariantMap condition = item.toMap();
            m_records.add(conditions, { { QStringLiteral("script_var_id"), variable.toInt() },
                                        { QStringLiteral("condition"), condition.value(QStringLiteral("condition")).toString() },
                                        { QStringLiteral("formula"), condition.value(QStringLiteral("formula")).toString() },
                                        { QStringLiteral("priority"), condition.value(QStringLiteral("priority")).toString() } });
        }
    };
    // The result tells only whether an array came; an empty one is valid and gives a variable
    // without conditions. `sent` is filled through the reference for writeConditions.
    const auto sentConditions = [](const Request &request, QVariantList &sent) {
        const QJsonDocument json = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8());
        sent = json.toVariant().toList();
        return json.isArray();
    };
    m_commands.insert(QStringLiteral("add_script_var_wood"), [=](const Request &request) {
        QString cid;
        QVariantList sent;
        const QString script = valueOf(request, "script_id");
        const QString name = valueOf(request, "name").trimmed();
        if (!ownDealer(request, cid) || !isPositive(script) || name.isEmpty() || !sentConditions(request, sent))
            return no();
        // Counts within this dealer's variables of this script: with priorities 1 and 4 the new
        // one gets "5", whatever other scripts hold.
        int last = 0;
        for (const QVariant &row : m_records.rowsWhere(variables, ofScript(script, cid)))
            last = qMax(last, row.toMap().value(QStringLiteral("priority")).toInt());
        // The variable is stored first because its conditions need the returned id as
        // script_var_id.
        const QString id = m_records.add(variables, { { QStringLiteral("cid"), cid }, { QStringLiteral("script_id"), script },
                                                      { QStringLiteral("name"), name },
                                                      { QStringLiteral("priority"), QString::number(last + 1) } });
        writeConditions(id, sent);
        return yes();
    });
    m_commands.insert(QStringLiteral("edit_script_var_wood"), [=](const Request &request) {
        QString cid;
        QVariantList sent;
        const QString id = valueOf(request, "id");
        const QString name = valueOf(request, "name").trimmed();
        const QVariantMap variable = isPositive(id) ? m_records.find(variables, id) : QVariantMap();
        // ownDealer has to stand first, as it fills `cid` for the comparison after it. The factory
        // too must send the cid the variable belongs to, or the edit is refused.
        if (!ownDealer(request, cid) || variable.isEmpty() || variable.value(QStringLiteral("cid")).toString() != cid
            || name.isEmpty() || !sentConditions(request, sent))
            return no();
        // Only the name is sent for change; the variable's place in the order is the business of
        // update_var_sort_wood.
        m_records.set(variables, id, { { QStringLiteral("name"), name } });
        writeConditions(id, sent);
        return yes();
    });
    m_commands.insert(QStringLiteral("del_script_var_wood"), [=](const Request &request) {
        const QString id = valueOf(request, "id");
        const QVariantMap variable = isPositive(id) ? m_records.find(variables, id) : QVariantMap();
        const QVariantMap account = sessionAccount(request);
        const bool factory = account.value(QStringLiteral("kind")).toString() == QLatin1String("factory");
        // This command takes no "cid": ownership is judged by the stored variable's dealer against
        // the login id of the session.
        const QString own = account.value(QStringLiteral("login")).toMap().value(QStringLiteral("id")).toString();
        if (variable.isEmpty() || (!factory && variable.value(QStringLiteral("cid")).toString() != own))
            return no();
        // The conditions are found only through the variable's id, so leaving them would keep rows
        // that no variable leads to.
        m_records.remove(conditions, SampleRecords::where(id, QStringLiteral("script_var_id")));
        m_records.remove(variables, SampleRecords::where(id));
        return yes();
    });
    m_commands.insert(QStringLiteral("update_var_sort_wood"), [=](const Request &request) {
        const QJsonDocument json = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8());
        if (!json.isArray())
            return no();
        const QVariantMap account = sessionAccount(request);
        const bool factory = account.value(QStringLiteral("kind")).toString() == QLatin1String("factory");
        const QString own = account.value(QStringLiteral("login")).toMap().value(QStringLiteral("id")).toString();
        const QVariantList order = json.toVariant().toList();
        // A first pass that only checks. If variable 4 is the dealer's own and 9 is another's, the
        // whole request is refused and 4 keeps its old priority; checking and writing in one pass
        // would have changed it already.
        for (const QVariant &item : order) {
            const QVariantMap variable = m_records.find(variables, item.toMap().value(QStringLiteral("id")).toString());
            if (variable.isEmpty() || (!factory && variable.value(QStringLiteral("cid")).toString() != own))
                return no();
        }
        for (const QVariant &item : order)
            m_records.set(variables, item.toMap().value(QStringLiteral("id")).toString(),
                          { { QStringLiteral("priority"), item.toMap().value(QStringLiteral("priority")).toString() } });
        return yes();
    });

    // the area and money lines of a script: "data=" {base: {area, min_area,
    // price}, detail: [{name, price, quantity, print_condition, priority}]}
    m_commands.insert(QStringLiteral("save_script_money_wood"), [=](const Request &request) {
        QString cid;
        const QString script = valueOf(request, "script_id");
        const QVariantMap sent = formData(request).toMap();
        // "detail" must be present, even if empty, which also catches a body that is no JSON.
        // Without this test such a body would wipe the script's lines below.
        if (!ownDealer(request, cid) || !isPositive(script) || !sent.contains(QStringLiteral("detail")))
            return no();
        const QVariantMap base = sent.value(QStringLiteral("base")).toMap();
        // One area row is kept for a script and dealer. A missing "base" still writes that row,
        // with empty texts.
        m_records.remove(areas, ofScript(script, cid));
        m_records.add(areas, { { QStringLiteral("cid"), cid }, { QStringLiteral("script_id"), script },
                               { QStringLiteral("area"), base.value(QStringLiteral("area")).toString() },
                               { QStringLiteral("min_area"), base.value(QStringLiteral("min_area")).toString() },
                               { QStringLiteral("price"), base.value(QStringLiteral("price")).toString() } });
        // The money lines are replaced as a whole, so an empty "detail" leaves the script without
        // any.
        m_records.remove(moneys, ofScript(script, cid));
        for (const QVariant &item : sent.value(QStringLiteral("detail")).toList()) {
            const QVariantMap line = item.toMap();
            QVariantMap row { { QStringLiteral("cid"), cid }, { QStringLiteral("script_id"), script } };
            for (const char *key : { "name", "price", "quantity", "print_condition", "priority" })
                row.insert(QLatin1String(key), line.value(QLatin1String(key)).toString());
            m_records.add(moneys, row);
        }
        return yes();
    });
}
