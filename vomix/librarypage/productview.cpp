/*
 * Shows the product cards of one catalogue as an icon list and keeps them searched, filtered,
 * sorted and priced. A load clears the list in loadData, waits, asks for the records in
 * loadDataDone and turns them into sorted cards in fillFromReply; the model makes items from those
 * cards in batches, a first one at once and the next when the scroll bar reaches its end. The
 * catalogue, the search text, the style and the sort type are members that outlive a load, so
 * changing one reloads with the others intact. The view looks at the model through a proxy, so an
 * index from a click or the selection has to be mapped to its source before the model can use it.
 * The items on show are deleted by this class, after the model has been reset.
 */
#include "productview.h"

#include "catelogex.h"
#include "colorsettingcache.h"
#include "customerorder.h"
#include "editionconfig.h"
#include "htmldelegate.h"
#include "httpfile.h"
#include "mainwindowutil.h"
#include "money.h"
#include "naturalorder.h"
#include "plaintext.h"
#include "productinfo.h"
#include "photomanager.h"
#include "productbaseutil.h"
#include "productitemdata.h"
#include "productlineprices.h"
#include "productpricewidget.h"
#include "productutilholder.h"
#include "qrcodewidget.h"
#include "readrecord.h"
#include "sortproxymodel.h"
#include "systembuffer.h"
#include "tiplabel.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"
#include "vxmarksettingdlg.h"
#include "vxmodelhelper.h"
#include "vxproductmodel.h"
#include "vxscrollbar.h"
#include "warndlg.h"
#include "waitcursor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStandardItem>
#include <QTimer>
#include <QPair>
#include <QVector>
#include <algorithm>
#include <vector>

using Fendal::VSetting;

namespace {

// The form trial_end_time has to have. A text that does not fit gives an invalid date, and such a
// product stays listed with 0 trial days.
const char *const PendingDateFormat = "yyyy-MM-dd hh:mm:ss";

// Keys come as QStringLiteral: a lookup then makes no string of its own,
// which counts when twenty thousand products are read.
QString text(const QVariantMap &map, const QString &key)
{
    return map.value(key).toString();
}

// A missing key or a text that is no number reads as 0.
int number(const QVariantMap &map, const QString &key)
{
    return map.value(key).toInt();
}

// The id as QString::number writes it, in the caller's buffer: a lookup
// key for each of twenty thousand products without a string of its own.
QString idKey(int id, QChar (&buffer)[12])
{
    // The sign is taken off in unsigned arithmetic because the lowest int, -2147483648, has no
    // positive int: 0u minus its unsigned value is 2147483648. Ten digits and a sign need 11
    // characters, so the buffer of 12 is enough.
    unsigned value = id < 0 ? 0u - unsigned(id) : unsigned(id);
    int start = 12;
    // Digits are written from the end of the buffer backwards. For 305 the 5, 0 and 3 go to places
    // 11, 10 and 9, start ends at 9 and the length is 3. The test comes after the step so that 0
    // still gives one digit.
    do {
        buffer[--start] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    } while (value != 0);
    if (id < 0)
        buffer[--start] = QLatin1Char('-');
    // The string points into the caller's buffer and owns nothing, so it must not be kept once the
    // buffer is gone or written again. It serves for lookups, not for storing.
    return QString::fromRawData(buffer + start, 12 - start);
}

// The values a card reads from a product record, found in one walk along
// the record's keys (a QVariantMap keeps them sorted) instead of a search
// per key; a missing key reads as an empty value, as QMap::value gives.
class CardFields
{
public:
    // The values index both m_values and the name table in sortedKeys, so the order here and there
    // must be the same, and FieldCount has to stay last as the size of both.
    enum Field {
        TrialEnd, IsTrial, Name, Id, ChangeCount, UnboundColours, ViewTimes, BuyTimes, ThumbUrl, FileUrl, Price,
        Mark, CatalogueName, BasePrice, PinTime, Note, NewStyleCount, DefaultColour, Unit, Relate, GroupName,
        CcContent, FieldCount
    };

    // Where each key of the last record read went: a record made from the
    // same template holds the very same key strings, and a key found at the
    // same place with the same characters needs no comparison. The records
    // must outlive the walks that use it.
    class KeyPlaces
    {
        friend class CardFields;
        struct Place
        {
            // Compared as an address and never read through. If the record had been freed, another
            // string could lie at the same address and pass for this key.
            const QChar *characters;
            int size;
            int field; // -1: not read
        };
        std::vector<Place> m_places;
    };

    // Tries the places of the last record first and falls back to a full walk when the keys
    // differ. It stores pointers to the record's values, so the record has to outlive this object.
    CardFields(const QVariantMap &record, KeyPlaces &known)
    {
        auto it = record.cbegin();
        size_t k = 0;
        const std::vector<KeyPlaces::Place> &places = known.m_places;
        for (; it != record.cend() && k < places.size(); ++it, ++k) {
            const KeyPlaces::Place &place = places[k];
            // Strings with the same data pointer and the same size have the same characters, so no
            // text is compared here. An equal key stored elsewhere only costs the slower walk.
            if (it.key().constData() != place.characters || it.key().size() != place.size)
                break;
            if (place.field >= 0)
                m_values[place.field] = &it.value();
        }
        // Both sides must run out together. A record with one key more or one fewer than the last
        // leaves a rest on one side and is read the slow way.
        if (it == record.cend() && k == places.size())
            return;
        // The quick walk may have set some values before it met a different key. They are dropped,
        // and so are the old places, or the two walks would mix.
        std::fill(std::begin(m_values), std::end(m_values), nullptr);
        known.m_places.clear();
        // Built and sorted on the first call and shared by all later ones.
        static const QVector<QPair<QString, int>> wanted = sortedKeys();
        int w = 0;
        for (it = record.cbegin(); it != record.cend(); ++it) {
            // Record keys and wanted keys are both sorted, so one pass over each is enough. With
            // the record keys buy_times and color, base_price is passed over, buy_times matches,
            // then the wanted keys up to change_count are skipped and color finds default_cid,
            // which is greater, so it is noted as not read.
            while (w < wanted.size() && wanted.at(w).first < it.key())
                ++w;
            int field = -1;
            if (w < wanted.size() && !(it.key() < wanted.at(w).first)) {
                field = wanted.at(w).second;
                m_values[field] = &it.value();
                ++w;
            }
            // Keys nobody reads are noted too, with -1. Without them the places would fall out of
            // step with the next record's keys.
            known.m_places.push_back(KeyPlaces::Place{it.key().constData(), it.key().size(), field});
        }
    }

    QString text(Field field) const { return m_values[field] ? m_values[field]->toString() : QString(); }
    // an amount as written: a JSON number 1000000.0 is "1000000", not "1e+06"
    QString amount(Field field) const { return m_values[field] ? Money::decimalText(*m_values[field]) : QString(); }
    int number(Field field) const { return m_values[field] ? m_values[field]->toInt() : 0; }
    double real(Field field) const { return m_values[field] ? m_values[field]->toDouble() : 0; }

private:
    static QVector<QPair<QString, int>> sortedKeys()
    {
        // A name's position is its Field value. A new field needs its name at the matching
        // position, or every field after it reads the wrong key.
        const char *const names[FieldCount] = {
            "trial_end_time", "is_trial", "name", "id", "change_count", "un_bind_colors", "view_times", "buy_times",
            "thumb_url", "file_url", "price", "mark", "catelog_name", "base_price", "settop_time", "note",
            "new_style_count", "default_cid", "unit", "relate", "group_name", "ccContent"
        };
        QVector<QPair<QString, int>> keys;
        for (int field = 0; field < FieldCount; ++field)
            keys.append(qMakePair(QString::fromLatin1(names[field]), field));
        // the order of QMap<QString, ...> keys
        std::sort(keys.begin(), keys.end(), [](const QPair<QString, int> &a, const QPair<QString, int> &b) {
            return a.first < b.first;
        });
        return keys;
    }

    // Null stands for a key the record lacks; the getters turn it into an empty text or 0.
    const QVariant *m_values[FieldCount] = {};
};

// A dealer's price for the product, by the rule the product page prices its
// line with (the dealer's own price, else the list price times its
// coefficient, else the list price): one product, one price, online or not.
QString cardPrice(const ProductLinePrices &prices, int id, const QString &listPrice)
{
    // The price goes through the same line form the product page uses, with the id as text, and
    // the result is read back from the returned line.
    const QVariantMap line = prices.priced(
            {{QStringLiteral("product_ID"), QString::number(id)}, {QStringLiteral("price"), listPrice}});
    return line.value(QStringLiteral("price")).toString();
}

} // namespace

// Builds the chain of model, proxy and view before the settings are read. initData needs m_holder,
// so it cannot move above its creation.
ProductView::ProductView(QObject *owner)
    : QListView(nullptr), m_owner(owner)
{
    setVerticalScrollBar(new VXScrollBar(this));
    m_holder = new ProductUtilHolder(0);
    m_model = new VXProductModel(this);
    m_iconLoader = new VXModelHelper(m_model);
    m_proxy = new SortProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setDynamicSortFilter(true);
    // Column -1 makes the proxy's filter look at all columns.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setSortRole(Qt::DisplayRole);

    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(0);
    setModel(m_proxy);
    m_delegate = new HtmlDelegate(this);
    setItemDelegate(m_delegate);

    m_refreshAction = new QAction(tr("刷新(&F5)"), this);
    connect(m_refreshAction, &QAction::triggered, this, &ProductView::refresh);
    initData();
    // Queued, so the product page is asked for only after the mouse handler that emitted the
    // signal has finished with preloading, recording and the base class. A direct call would open
    // the page in the middle of that handling.
    connect(this, &ProductView::sDoubleClick, this, &ProductView::showProductWidget, Qt::QueuedConnection);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ProductView::scrollBarValueChanged);

    setStyleSheet(QStringLiteral("QListView{background-color: rgb(240, 240, 240)}"));
    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setFixedSize(300, 100);
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setStyleSheet(QStringLiteral(
            "background-color: rgba(0, 0, 0, 170);border-radius: 10px;font: 20px;color: white;"));
    m_tipLabel->hide();
    // A child of the viewport and in no layout, so resizeEvent and updateEmptyNote have to give it
    // its size.
    m_emptyLabel = new QLabel(tr("没有找到相关产品"), viewport());
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setStyleSheet(QStringLiteral("background: transparent; font: 20px; color: #999999;"));
    // the list's own menu and clicks still reach the list beneath
    m_emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyLabel->hide();
    // The timer repeats by nature; hideTip stops it on the first tick.
    m_tipTimer = new QTimer(this);
    connect(m_tipTimer, &QTimer::timeout, this, &ProductView::hideTip);
    m_toast = new TipLabel(this);
    m_toast->hide();
}

ProductView::~ProductView()
{
    // The model lets go of its rows before their items are deleted. The order window is a child of
    // one of the view's ancestors or of nothing, so it would not go with the view and is released
    // separately.
    m_model->reset();
    destroyShownItems();
    delete m_holder;
    if (m_customerOrder)
        m_customerOrder->deleteLater();
}

// Null until editSelectedPrices has run once.
ProductPriceWidget *ProductView::priceWidget() const
{
    return m_priceWidget;
}

// Callers reset the model first, so it no longer holds the items deleted here. The list is emptied
// at once so that no pointer is deleted twice.
void ProductView::destroyShownItems()
{
    qDeleteAll(m_shownItems);
    m_shownItems.clear();
}

void ProductView::initData()
{
    // Copies three switches from the reply into the settings. A key missing in an entry is written
    // as false, with several entries the last one wins, and an empty reply leaves the settings
    // alone.
    const QVariantList list = m_holder->request(28).toList();
    VSetting setting;
    for (const QVariant &entry : list) {
        const QVariantMap map = entry.toMap();
        for (const char *key : {"show_content", "show_frameview", "is_product_bind"})
            setting.setValue(QLatin1String(key), map.value(QLatin1String(key)).toBool());
    }
    // Null when the constructor calls this, since the order window is made later.
    if (m_customerOrder)
        m_customerOrder->refreshPriceOption();
}

void ProductView::loadData(QString cid)
{
    // An empty name filter lifts the search; the style filter and the sort stay.
    loadData(cid, QString());
}

// Empties the list at once and fills it later, so until sLoadDone(true) the view has no products.
// Two calls in quick succession each start a timer, but only the serial of the second is still the
// latest, so one fill follows.
void ProductView::loadData(QString cid, QString nameFilter)
{
    // the newest choice fills: a load still on its way is let go
    const quint64 serial = m_loads.begin();
    m_model->reset();
    destroyShownItems();
    // the old records go with the old cards, not in the fill of the new ones
    m_products.clear();
    m_loaded = false;
    m_emptyLabel->hide();
    // False announces the start of a load; true follows when the cards are in.
    emit sLoadDone(false);
    showTip(tr("正在加载..."), 0);
    m_cid = cid;
    m_nameFilter = nameFilter;
    // Kept in a member because both loadDataDone and loadDataOfflineDone take their catalogue and
    // user from here.
    m_loadParams.clear();
    m_loadParams.insert(QStringLiteral("cid"), cid);
    m_loadParams.insert(QStringLiteral("uid"), VSetting().value(QStringLiteral("uid")).toString());
    // the refill waits for any request a screen is waiting on: that screen
    // may hold the cards this would replace
    QTimer::singleShot(500, this, [this, serial] {
        Fendal::VWait::whenQuiet(this, [this, serial] {
            // Asked after the wait and not before it, because a newer load may have begun while
            // another request was being waited for.
            if (m_loads.isLatest(serial))
                loadDataDone();
        });
    });
}

void ProductView::loadDataDone()
{
    // The util object carries the arguments of the next request; for request 0 the id is the
    // catalogue and the name is the user. The same object serves the other requests, so the fields
    // this one does not use are emptied.
    Gebron::ProductBaseUtil *util = m_holder->util();
    util->setId(m_loadParams.value(QStringLiteral("cid")).toString());
    util->setName(m_loadParams.value(QStringLiteral("uid")).toString());
    util->setUrl(QString());
    util->setStrOther(QVariant(QString()));
    const QVariantMap reply = m_holder->request(0).toMap();
    fillFromReply(reply);
    // The raw records are kept for productsJson, including those that a filter or an ended trial
    // kept off the list.
    m_products = reply.value(QStringLiteral("product")).toList();
}

QString ProductView::productsJson() const
{
    bool ok = false;
    return QString::fromUtf8(::serialize(QVariantMap{{QStringLiteral("product"), m_products}}, ok));
}

// Reads the records, sorts their positions and hands the cards to the model. The arrays cards,
// listed, pins, names and numbers are all indexed by the record's place in the reply; the sort
// moves only these indexes, so the arrays must stay in step.
void ProductView::fillFromReply(const QVariantMap &reply)
{
    emit viewNumber(0);
    QVariantList products = reply.value(QStringLiteral("product")).toList();
    const QVariantMap comments = reply.value(QStringLiteral("comment")).toMap();
    const QVariantMap praises = reply.value(QStringLiteral("praise")).toMap();
    const QVariantMap labels = reply.value(QStringLiteral("label")).toMap();
    // a dealer's card shows what the product page asks for the product; a
    // factory sees its list prices
    const bool dealer = !VSetting().isFactory();
    const ProductLinePrices prices = ProductLinePrices::signedIn();

    // One walk in the reply's order reads each record whole while its nodes
    // lie close together in memory; the sort then moves small entries, and
    // the cards go to the model in the sorted order without a copy.
    const int count = products.size();
    // One moment for the whole fill, so all trials are judged by the same clock.
    const QDateTime now = QDateTime::currentDateTime();
    // with no praise counted yet both lists are one list of zeros: one lookup
    const bool sharedCounts = praises.isSharedWith(comments);
    std::vector<ProductItemData> cards(static_cast<size_t>(count));
    // Set only for a card that passed every test. A record skipped early leaves an empty card
    // behind at its place, and this keeps it out of the model.
    std::vector<bool> listed(static_cast<size_t>(count), false);
    std::vector<QString> pins(static_cast<size_t>(count));
    std::vector<NaturalKey> names;
    std::vector<double> numbers;
    const int sortType = m_sortType;
    // 0 sorts by name, 1 by price, 2 by views and 3 by purchases, all ascending. Any other type
    // keeps the reply's order, and pins then have no effect.
    const bool sorted = sortType >= 0 && sortType <= 3;
    if (sortType == 0) {
        // Name keys are costly to make, so they are kept between loads. With 100 products the
        // store is emptied once it holds more than 1200 keys.
        names.resize(size_t(count));
        // names of catalogues shown earlier are let go once they pile up
        if (m_sortKeys.size() > 2 * count + 1000)
            m_sortKeys.clear();
    } else if (sorted) {
        numbers.resize(size_t(count));
    }
    // Remembers the key places across the loop. The records stay alive in products for all of it,
    // as the addresses require.
    CardFields::KeyPlaces keyPlaces;
    for (int i = 0; i < count; ++i) {
        const QVariantMap p = products.at(i).toMap();
        const CardFields f(p, keyPlaces);
        // Pin and sort key are set before the trial test can skip the record, since the sort below
        // runs over all positions, listed or not.
        pins[size_t(i)] = f.text(CardFields::PinTime);
        // the price on the card, which the price sort follows too
        QString price = f.amount(CardFields::Price);
        if (dealer)
            price = cardPrice(prices, f.number(CardFields::Id), price);
        switch (sortType) {
        case 0: {
            const QString name = f.text(CardFields::Name);
            auto key = m_sortKeys.constFind(name);
            if (key == m_sortKeys.cend())
                key = m_sortKeys.insert(name, NaturalKey(name));
            names[size_t(i)] = key.value();
            break;
        }
        // An empty price or one that is no number counts as 0 and so comes first among the
        // unpinned.
        case 1: numbers[size_t(i)] = price.toDouble(); break;
        case 2: numbers[size_t(i)] = f.number(CardFields::ViewTimes); break;
        case 3: numbers[size_t(i)] = f.number(CardFields::BuyTimes); break;
        default: break;
        }

        const QString trialEnd = f.text(CardFields::TrialEnd);
        // Both an end time and the flag are needed; an end time on a product not flagged as a
        // trial hides nothing.
        const bool onTrial = !trialEnd.isEmpty() && f.number(CardFields::IsTrial) == 1;
        QDateTime end;
        if (onTrial) {
            end = QDateTime::fromString(trialEnd, QLatin1String(PendingDateFormat));
            if (end.isValid() && end < now)
                continue; // the trial is over: not listed
        }
        ProductItemData &d = cards[size_t(i)];
        d.name = f.text(CardFields::Name);
        d.id = f.number(CardFields::Id);
        const int changeCount = f.number(CardFields::ChangeCount);
        d.unboundColourCount = f.number(CardFields::UnboundColours);
        d.viewCount = f.number(CardFields::ViewTimes);
        d.buyCount = f.number(CardFields::BuyTimes);
        d.thumbUrl = f.text(CardFields::ThumbUrl);
        d.fileUrl = f.text(CardFields::FileUrl);
        d.price = price;
        d.mark = f.text(CardFields::Mark);
        d.catalogueName = f.text(CardFields::CatalogueName);
        d.basePrice = f.amount(CardFields::BasePrice);
        d.pinTime = pins[size_t(i)];
        d.note = f.text(CardFields::Note);
        d.newStyleCount = f.text(CardFields::NewStyleCount);
        d.defaultColourId = f.text(CardFields::DefaultColour);
        d.unit = f.text(CardFields::Unit);
        d.relatedIds = f.text(CardFields::Relate);
        d.groupName = f.text(CardFields::GroupName);
        d.ccContent = f.text(CardFields::CcContent);
        d.isTrial = f.number(CardFields::IsTrial);
        // Declared inside the loop beside the key that points into it, so each product's lookup
        // text lives exactly as long as its digits.
        QChar keyDigits[12];
        const QString key = idKey(d.id, keyDigits);
        const auto comment = comments.constFind(key);
        // A product without an entry gets an empty text, not 0.
        d.commentCount = comment == comments.cend() ? QString() : comment->toString();
        d.praiseCount = sharedCounts ? d.commentCount : praises.value(key).toString();
        if (!labels.isEmpty())
            d.labelNames = labels.value(key).toString();
        d.shortName = ProductItemData::shortNameOf(d.name);
        // A change count of 0 is shown as one colour.
        d.colourCount = changeCount == 0 ? 1 : changeCount;
        // daysTo counts changes of date, not spans of 24 hours. From 23:00 to 01:00 the next
        // morning is 1 day, while an end later the same day gives 0.
        d.trialDays = onTrial && end.isValid() ? int(now.daysTo(end)) : 0;
        // Tested last because the short name and the labels have to be known. A refused card is
        // filled but stays unlisted.
        if (!passesFilters(d.shortName, d.labelNames))
            continue;
        listed[size_t(i)] = true;
    }

    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    if (sorted) {
        // unpinned first, then by pin time; equal ones keep the reply's order
        auto byPin = [&pins](int a, int b) { return pins[size_t(a)] < pins[size_t(b)]; };
        bool flat = true;
        // For the number sorts names is empty and flat stays true, which is why the branch below
        // asks for sort type 0 as well.
        for (const NaturalKey &name : names)
            flat = flat && name.isFlat();
        if (sortType == 0 && flat) {
            // the keys' bytes, compared in place
            struct Entry
            {
                // Points into the keys held by names, which must not change until the sort is
                // done.
                const char *bytes;
                int size;
                int index;
                bool pinned;
            };
            std::vector<Entry> entries(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                const QByteArray &bytes = names[size_t(i)].bytes();
                entries[size_t(i)] = Entry{bytes.constData(), bytes.size(), i, !pins[size_t(i)].isEmpty()};
            }
            std::stable_sort(entries.begin(), entries.end(), [&byPin](const Entry &a, const Entry &b) {
                // One pinned card is enough to compare by pin; names decide only between two
                // unpinned ones. An unpinned card has an empty pin, which is less than any text:
                // unpinned b and a with a pinned c come out as a, b, c. Dropping this test for one
                // side would make the order contradict itself.
                if (a.pinned || b.pinned)
                    return byPin(a.index, b.index);
                return NaturalKey::lessBytes(a.bytes, a.size, b.bytes, b.size);
            });
            for (int i = 0; i < count; ++i)
                order[size_t(i)] = entries[size_t(i)].index;
        } else {
            // The same order for names whose keys cannot be compared as plain bytes and for the
            // number sorts. It has to keep the pin rule of the branch above.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                if (!pins[size_t(a)].isEmpty() || !pins[size_t(b)].isEmpty())
                    return byPin(a, b);
                if (sortType == 0)
                    return names[size_t(a)] < names[size_t(b)];
                return numbers[size_t(a)] < numbers[size_t(b)];
            });
        }
    }
    m_model->reservePending(count);
    // Each card is moved into the model, so cards holds nothing usable afterwards. The order in
    // which they are added is the order in which batches later appear.
    for (int i : order)
        if (listed[size_t(i)])
            m_model->addProduct(std::move(cards[size_t(i)]));
    // Makes items for the first batch only; scrollBarValueChanged asks for more. The items are
    // noted in m_shownItems, through which they are deleted.
    m_model->addItems(15, m_shownItems);
    emit viewNumber(m_model->rowCount());
    // Set before sLoadDone so that a slot of that signal already finds the list loaded.
    m_loaded = true;
    updateEmptyNote();
    emit sLoadDone(true);
    hideTip();
}

void ProductView::updateEmptyNote()
{
    // an empty catalogue is no search: only a search that found nothing says so
    const bool searched = !m_nameFilter.isEmpty() || !m_style.isEmpty();
    m_emptyLabel->setGeometry(viewport()->rect());
    m_emptyLabel->setVisible(searched && m_model->rowCount() == 0);
}

void ProductView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The label would otherwise keep the old size and its text would no longer be centred.
    m_emptyLabel->setGeometry(viewport()->rect());
}

// The fill from local data. It relies on an earlier loadData for the parameters and the emptied
// list. Unlike fillFromReply it makes all items at once, in the order of the reply, and asks for
// the counts, labels and group of each product separately.
void ProductView::loadDataOfflineDone()
{
    VSetting setting;
    const QString cid = m_loadParams.value(QStringLiteral("cid")).toString();
    const QString uid = m_loadParams.value(QStringLiteral("uid")).toString();
    // Stays empty unless prices are set for each client.
    QString clientId;
    if (setting.value(QStringLiteral("set_price_each_client")).toBool())
        clientId = setting.value(QStringLiteral("id")).toString();
    const bool dealer = !setting.isFactory();
    const ProductLinePrices prices = ProductLinePrices::signedIn();

    // The same fields mean other things here than online: the name is the client and the priority
    // is the user.
    Gebron::ProductBaseUtil *util = m_holder->util();
    util->setId(cid);
    util->setName(clientId);
    util->setPriority(uid);
    const QVariantList products = m_holder->request(29).toList();
    QList<VXModelHelper::ItemData> icons;
    for (const QVariant &entry : products) {
        const QVariantMap p = entry.toMap();
        const int id = number(p, QStringLiteral("id"));
        const QString name = text(p, QStringLiteral("name"));
        // a product without a price shows none, not 0
        const QString rawPrice = Money::decimalText(p.value(QStringLiteral("rawPrice")));
        const QString price = dealer ? cardPrice(prices, id, rawPrice) : rawPrice;

        // The id has to be switched between the requests: the product for 30 to 32, the label ids
        // from the reply of 32 for request 35, then the product again for the group. Moving a
        // request without its setId would ask about the wrong thing.
        util->setId(QString::number(id));
        util->setName(uid);
        const QString praise = m_holder->request(30).toString();
        const QString comment = m_holder->request(31).toString();
        const QVariantMap labelInfo = m_holder->request(32).toMap();
        util->setId(labelInfo.value(QStringLiteral("label_id")).toString());
        const QString labelNames = m_holder->request(35).toString();
        util->setId(QString::number(id));
        const QVariantMap group = m_holder->request(33).toMap();

        // The label names come from the requests above, so a product can be refused only after
        // they have been made.
        if (!passesFilters(ProductItemData::shortNameOf(name), labelNames))
            continue;
        QStandardItem *item = m_model->createLocalItem(id, text(p, QStringLiteral("thumb_url")), text(p, QStringLiteral("file_url")), name,
                                                       number(p, QStringLiteral("change_count")), number(p, QStringLiteral("view_times")),
                                                       number(p, QStringLiteral("buy_times")), 0);
        item->setData(price, ProductRole::Price);
        item->setData(text(p, QStringLiteral("note")), ProductRole::Note);
        item->setData(praise, ProductRole::PraiseCount);
        item->setData(comment, ProductRole::CommentCount);
        item->setData(labelNames, ProductRole::LabelNames);
        item->setData(labelInfo.value(QStringLiteral("default_cid")).toString(), ProductRole::DefaultColourId);
        item->setData(group.value(QStringLiteral("pids")).toString(), ProductRole::RelatedIds);
        item->setData(group.value(QStringLiteral("group_name")).toString(), ProductRole::GroupName);
        item->setData(text(p, QStringLiteral("unit")), ProductRole::Unit);
        item->setData(text(p, QStringLiteral("mark")), ProductRole::Mark);
        item->setData(text(p, QStringLiteral("ccContent")), ProductRole::CcContent);
        item->setData(text(p, QStringLiteral("base_price")), ProductRole::BasePrice);
        // Only a product with labels gets this longer tip. The counts are read back from the item
        // just made.
        if (!labelNames.isEmpty()) {
            const QString tip = VXProductModel::localToolTipOf(name, item->data(ProductRole::ViewCount).toInt(),
                                                               item->data(ProductRole::BuyCount).toInt());
            item->setToolTip(PlainText::toolTip(tip + tr("\n标签：") + labelNames));
        }
        // Without this entry destroyShownItems would not know the item.
        m_shownItems.append(item);
        VXModelHelper::ItemData data;
        data.item = item;
        data.path = text(p, QStringLiteral("thumb_url"));
        data.size = QSize(200, 250);
        icons.append(data);
    }
    // The pictures are asked for in one go once all items exist, each to fit 200 by 250.
    m_iconLoader->startIcons(icons);
    m_products = products;
    emit viewNumber(m_model->rowCount());
    m_loaded = true;
    updateEmptyNote();
    emit sLoadDone(true);
    hideTip();
}

// The name is looked up for the catalogue of the last load and is empty when the map does not have
// it. It heads the QR code window.
void ProductView::addList(QMap<QString, QString> catalogues)
{
    m_catalogueMap = catalogues;
    m_catalogueName = catalogues.value(m_cid);
}

// A sort, a refresh, a search and a style filter each keep the others: the
// list is always the catalogue searched, filtered and sorted as chosen.
void ProductView::changeSortType(int type)
{
    // The sort is applied while the cards are filled, so a new type needs a whole load.
    m_sortType = type;
    loadData(m_cid, m_nameFilter);
    viewport()->updateGeometry();
}

void ProductView::refresh()
{
    loadData(m_cid, m_nameFilter);
    viewport()->updateGeometry();
}

void ProductView::reloadData()
{
    // The buffered products of the catalogue are removed before loading, which sets this apart
    // from refresh. The flag makes the next press in the TV edition skip loading the previous
    // product's picture, once.
    SystemBuffer::instance()->remove(m_cid, QStringLiteral("product"));
    m_skipPreviousPreload = true;
    loadData(m_cid, m_nameFilter);
}

void ProductView::searchByStyle(QString text)
{
    // The signal goes out only when the style differs, but the list is loaded either way, so
    // choosing the same style again acts as a refresh.
    const bool changed = text != m_style;
    m_style = text;
    if (changed)
        emit styleChanged(m_style);
    loadData(m_cid, m_nameFilter);
}

void ProductView::searchText(const QString &text)
{
    loadData(m_cid, text);
}

bool ProductView::passesFilters(const QString &shortName, const QString &labelNames) const
{
    // The search finds part of a name in any case, while the style must equal a whole label. With
    // the labels Modern,Loft the style Loft passes and Mod does not. Both filters must pass, and
    // an empty one lets everything through.
    if (!m_nameFilter.isEmpty() && !shortName.contains(m_nameFilter, Qt::CaseInsensitive))
        return false;
    // a label named, not a text inside another label's name
    return m_style.isEmpty() || labelNames.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(m_style);
}

void ProductView::scrollBarValueChanged(int value)
{
    // Only the very end of the list asks for more. New rows raise the maximum, so the next batch
    // waits until the new end is reached.
    if (value != verticalScrollBar()->maximum())
        return;
    if (m_model->addItems(8, m_shownItems))
        showTip(tr("加载完毕"), 1000);
}

void ProductView::setProductMark()
{
    // The selection belongs to the proxy while setProductMark works on the model, so each index is
    // mapped first.
    QModelIndexList indexes;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        indexes.append(m_proxy->mapToSource(index));
    if (indexes.isEmpty())
        return;
    VXMarkSettingDlg dialog(window());
    // With several products there is no single mark to start from, so the dialog opens without
    // one.
    if (indexes.size() == 1)
        dialog.setMark(indexes.first().data(ProductRole::Mark).toString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool done = m_model->setProductMark(indexes, dialog.mark());
    m_toast->showText(done ? tr("设置成功") : tr("设置失败"));
    viewport()->update();
}

void ProductView::clearProductMark()
{
    QModelIndexList indexes;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        indexes.append(m_proxy->mapToSource(index));
    if (indexes.isEmpty())
        return; // no product chosen: no command with an empty id list
    // An empty mark is how a mark is removed.
    const bool done = m_model->setProductMark(indexes, QString());
    m_toast->showText(done ? tr("设置成功") : tr("设置失败"));
    viewport()->update();
}

void ProductView::hideTip()
{
    m_tipLabel->hide();
    m_tipTimer->stop();
}

void ProductView::showTip(const QString &text, int msecs)
{
    // Centred by the parent's size when there is one. In an area of 900 by 500 the label of 300 by
    // 100 lands at 300, 200.
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    m_tipLabel->move((area.width() - m_tipLabel->width()) / 2, (area.height() - m_tipLabel->height()) / 2);
    m_tipLabel->setText(text);
    m_tipLabel->show();
    m_tipLabel->raise();
    // With 0 no timer is started and the tip stays until hideTip is called, as the loading tip
    // needs.
    if (msecs != 0)
        m_tipTimer->start(msecs);
}

void ProductView::editSelectedPrices()
{
    // Made on first use and kept. It is placed two levels above the view, and prices saved there
    // cause a load that bypasses the buffer.
    if (!m_priceWidget) {
        QWidget *grandParent = parentWidget() ? parentWidget()->parentWidget() : nullptr;
        m_priceWidget = new ProductPriceWidget(grandParent);
        connect(m_priceWidget, &ProductPriceWidget::sReloadProduct, this, &ProductView::reloadData);
    }
    // Takes all rows of the model, whatever is selected and whatever the proxy's filter hides.
    QVariantList products;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row, 0);
        products.append(QVariantMap{
                {QStringLiteral("id"), QString::number(item->data(ProductRole::Id).toInt())},
                {QStringLiteral("sale_price"), item->data(ProductRole::Price).toString()},
                {QStringLiteral("name"), item->data(ProductRole::Name).toString()},
                {QStringLiteral("thumb_url"), item->data(ProductRole::ThumbUrl).toString()},
                {QStringLiteral("file_url"), item->data(ProductRole::FileUrl).toString()}});
    }
    m_priceWidget->setProducts(products);
    m_priceWidget->show();
}

// Expects an index of the proxy. For a press on empty space the index is invalid and the row
// becomes -1.
void ProductView::setCurrentProduct(const QModelIndex &proxyIndex)
{
    m_currentIndex = proxyIndex;
    m_currentRow = proxyIndex.row();
}

void ProductView::preloadPicture(const QModelIndex &index)
{
    const QString path = index.data(ProductRole::FileUrl).toString();
    const QString file = PhotoManager::cachePathForUrl(path);
    // The cached file is opened as a picture, so a missing or damaged file counts as not there and
    // is fetched. A path made of just two quote marks is treated like an empty one.
    if (QImage(file).isNull() && !path.isEmpty() && path != QLatin1String("''")) {
        const QString address = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                + QLatin1Char('/') + path;
        HttpFile().downloadToFile(address, file, QString());
    }
}

void ProductView::recordView(const QModelIndex &index)
{
    const QString id = index.isValid() ? QString::number(index.data(ProductRole::Id).toInt()) : QString();
    ReadRecord::instance()->addRecord(QStringLiteral("0"), id, index.data(ProductRole::Name).toString());
    ReadRecord::instance()->sendIfDue();
}

// Gathers the rows in the order shown, so that the page can step through them as the list does.
// The position stays -1 when the current product is not among them.
void ProductView::showProductWidget()
{
    QList<QModelIndex> rows;
    int position = -1;
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        const QModelIndex index = m_proxy->index(row, 0);
        rows.append(index);
        if (index == m_currentIndex)
            position = row;
    }
    emit productPageWanted(m_currentIndex, rows, position);
}

void ProductView::updateProductThumb(const QModelIndex &index, const QString &url)
{
    // a product opened by id is not one of our rows
    if (index.model() != m_proxy)
        return;
    const QModelIndex source = m_proxy->mapToSource(index);
    if (!source.isValid())
        return;
    // The picture is read from the cache file, so the file has to be there before this is called;
    // otherwise the pixmap is null.
    m_model->setData(source, url, ProductRole::ThumbUrl);
    m_model->setData(source, QPixmap(PhotoManager::cachePathForUrlLatin1(url)), ProductRole::Picture);
}

// Mouse tracking is on, so this runs without a button held. The whole viewport is repainted, which
// also clears the card the mouse has just left.
void ProductView::mouseMoveEvent(QMouseEvent *event)
{
    m_delegate->setHoverIndex(indexAt(event->pos()));
    viewport()->update();
    QListView::mouseMoveEvent(event);
}

void ProductView::mousePressEvent(QMouseEvent *event)
{
    const bool dealer = VSetting().value(QStringLiteral("user_type")).toString() == QLatin1String("1");
    // In the other editions a press only selects, and opening is left to the double click.
    if (EditionConfig::instance()->m_tvVersion) {
        setCurrentProduct(indexAt(event->pos()));
        if (m_currentIndex.isValid()) {
            // a single press opens the product page in this edition
            emit sDoubleClick();
            // the neighbours as the list shows them
            const QModelIndex next = m_proxy->index(m_currentRow + 1, 0);
            if (next.isValid())
                preloadPicture(next);
            // Used up by one press after reloadData; the next press loads the previous neighbour
            // again.
            if (m_skipPreviousPreload) {
                m_skipPreviousPreload = false;
            } else {
                const QModelIndex previous = m_proxy->index(m_currentRow - 1, m_currentIndex.column());
                if (previous.isValid())
                    preloadPicture(previous);
            }
        }
        if (dealer)
            recordView(m_currentIndex);
    }
    emit mouseClicked();
    QListView::mousePressEvent(event);
}

void ProductView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of the double click has already made the product current.
    setCurrentProduct(currentIndex());
    if (m_currentIndex.isValid())
        emit sDoubleClick();
    if (VSetting().value(QStringLiteral("user_type")).toString() == QLatin1String("1"))
        recordView(m_currentIndex);
    QListView::mouseDoubleClickEvent(event);
}

void ProductView::keyPressEvent(QKeyEvent *event)
{
    // In this mode a click switches one product and leaves the rest selected, so single products
    // can be taken out after choosing all.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A)
        setSelectionMode(QAbstractItemView::MultiSelection);
    QListView::keyPressEvent(event);
}

void ProductView::fillContextMenu(QMenu *menu)
{
    menu->addAction(m_refreshAction);
    // In client mode or offline the menu has nothing but the refresh.
    if (m_clientMode || m_offline)
        return;
    menu->addAction(tr("设置角标"), this, &ProductView::setProductMark);
    // Offered by the product under the mouse, but clearProductMark works on the whole selection.
    if (!m_currentIndex.data(ProductRole::Mark).toString().isEmpty())
        menu->addAction(tr("清除角标"), this, &ProductView::clearProductMark);
}

void ProductView::contextMenuEvent(QContextMenuEvent *event)
{
    // Must come before the menu is filled, since the entry for clearing a mark depends on the
    // current product.
    setCurrentProduct(indexAt(event->pos()));
    QMenu menu(this);
    fillContextMenu(&menu);
    menu.exec(event->globalPos());
}

// ---- operations no screen reaches yet ---------------------------------------

// The current product is a row of the filter: its item is found through
// the filter, whatever the filter hides or the sort moves.
QStandardItem *ProductView::currentModelItem() const
{
    // A product opened by id has an index from another model; mapping that through the proxy would
    // be invalid, so it yields null and the callers change nothing.
    if (!m_currentIndex.isValid() || m_currentIndex.model() != m_proxy)
        return nullptr;
    return m_model->itemFromIndex(m_proxy->mapToSource(m_currentIndex));
}

// Steps through the products as the list shows them.
void ProductView::stepTo(int delta)
{
    if (!m_currentIndex.isValid() || m_currentIndex.model() != m_proxy)
        return;
    const int target = m_currentIndex.row() + delta;
    // Stops at both ends. With 10 rows a step of 1 from row 9 gives 10 and is dropped, so the
    // current product stays.
    if (target < 0 || target >= m_proxy->rowCount())
        return;
    setCurrentProduct(m_proxy->index(target, m_currentIndex.column()));
    emit sDoubleClick();
}

CustomerOrder *ProductView::customerOrder() const
{
    return m_customerOrder;
}

void ProductView::openWorkShop()
{
    const QModelIndex index = m_currentIndex;
    if (!index.isValid())
        return;
    const QString id = index.data(ProductRole::Id).toString();
    const QString thumbUrl = index.data(ProductRole::ThumbUrl).toString();
    // The thumbnail serves as the test of whether the product's data has arrived: the window opens
    // only when the cached file can be read as a picture.
    if (QImage(PhotoManager::cachePathForUrl(thumbUrl)).isNull()) {
        WarnDlg::inform(tr("产品数据正在下载...\n请在下载完成后打开"));
        return;
    }
    const QString defaultCid = index.data(ProductRole::DefaultColourId).toString();
    QString fileUrl;
    // The file of the default colour goes first; the product's own file is used when there is no
    // default colour or no file is known for it.
    if (!defaultCid.isEmpty())
        fileUrl = ColorSettingCache::instance()->fileUrl(id, defaultCid);
    if (fileUrl.isEmpty())
        fileUrl = index.data(ProductRole::FileUrl).toString();

    auto *info = new ProductInfo;
    info->id = id;
    info->name = index.data(ProductRole::ShortName).toString();
    info->thumbUrl = thumbUrl;
    info->fileUrl = fileUrl;
    // The panel may be gone or of another type; the catalogue text then stays empty.
    if (auto *panel = qobject_cast<CatelogEx *>(m_cataloguePanel.data()))
        info->auxText1 = panel->catelogJson();
    info->auxText2 = productsJson();
    info->defaultCid = defaultCid;
    info->auxText3 = m_cid;
    info->note = index.data(ProductRole::Note).toString();
    info->price = index.data(ProductRole::Price).toString();
    info->unit = index.data(ProductRole::Unit).toString();
    info->auxNumber = index.data(ProductRole::PraiseCount).toInt();
    info->auxMap = m_catalogueMap;
    info->auxText6 = index.data(ProductRole::TrialDays).toString();

    if (!m_customerOrder) {
        QWidget *parent = parentWidget();
        // Climbs up to three levels above the view's parent and ends with no parent if the chain
        // is shorter.
        for (int level = 1; level < 4 && parent; ++level)
            parent = parent->parentWidget();
        m_customerOrder = new CustomerOrder(parent);
        m_customerOrder->setMode(m_clientMode ? 1 : 0);
        connect(m_customerOrder, &CustomerOrder::sPreProduct, this, &ProductView::prePro);
        connect(m_customerOrder, &CustomerOrder::sNextProduct, this, &ProductView::nextPro);
    }
    CustomerOrder *window = m_customerOrder;
    window->loadProductBackground();
    window->setProduct(info);
    // The window's signals drive prePro and nextPro, so a block still set on it has to be lifted.
    window->blockSignals(false);
    const bool previous = index.sibling(index.row() - 1, index.column()).isValid();
    const bool next = index.sibling(index.row() + 1, index.column()).isValid();
    // 3 means both neighbours exist, 1 only the previous, 0 only the next and 2 neither. For the
    // first of five rows there is no previous, so the mode is 0.
    window->setButtonMode(previous && next ? 3 : previous ? 1 : next ? 0 : 2);
    window->applyWatermark();
    window->show();
    window->refreshProduct();
}

void ProductView::prePro()
{
    stepTo(-1);
}

void ProductView::nextPro()
{
    stepTo(1);
}

void ProductView::doPre()
{
    // Moves the current product without opening it, while stepTo also opens it. A sibling outside
    // the list is an invalid index.
    setCurrentProduct(m_currentIndex.sibling(m_currentIndex.row() - 1, m_currentIndex.column()));
}

void ProductView::doNext()
{
    setCurrentProduct(m_currentIndex.sibling(m_currentIndex.row() + 1, m_currentIndex.column()));
}

QString ProductView::shareAddress(const QString &uid, const QString &productId)
{
    return MainWindowUtil::siteUrl(QStringLiteral("/vomix.php?uid=") + uid + QStringLiteral("&pid=") + productId);
}

// Draws a card of 300 by 350 for each model row, two in a line. Either list may be null when the
// caller does not want it.
QImage ProductView::qrSheet(QStringList *names, QList<QImage> *codes) const
{
    const QString uid = VSetting().value(QStringLiteral("uid")).toString();
    const int rows = m_model->rowCount();
    // The extra 350 makes room for a last line with one card. Five rows give 875 + 350 = 1225,
    // while their three lines need 1050; without the extra the third line would be cut. No rows
    // give a blank sheet.
    QImage sheet(600, rows * 350 / 2 + 350, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < rows; ++i) {
        const QStandardItem *item = m_model->item(i, 0);
        const QString name = item->data(ProductRole::Name).toString();
        const QImage code = QRCodeWidget::codePicture(
                shareAddress(uid, QString::number(item->data(ProductRole::Id).toInt())), 280);
        // Skipped before name and code are stored, so both lists stay the same length and match by
        // position.
        if (code.isNull())
            continue; // the cell stays white
        QImage cell(300, 350, QImage::Format_ARGB32);
        cell.fill(Qt::white);
        QPainter cellPainter(&cell);
        cellPainter.drawImage(10, 10, code);
        cellPainter.setPen(Qt::black);
        cellPainter.drawText(QRect(0, 280, 300, 50), Qt::AlignCenter, name);
        // The painter has to be finished with the cell before the cell is drawn onto the sheet.
        cellPainter.end();
        // Even rows go left and odd ones right: row 3 lands at 300, 350.
        painter.drawImage((i % 2) * 300, (i / 2) * 350, cell);
        if (names)
            names->append(name);
        if (codes)
            codes->append(code);
    }
    return sheet;
}

void ProductView::createQRcode()
{
    QStringList names;
    QList<QImage> codes;
    QImage sheet;
    {
        // The wait cursor lasts only for this block and is gone before the window opens.
        WaitCursor wait;
        sheet = qrSheet(&names, &codes);
    }
    QWidget *ownerParent = nullptr;
    if (auto *ownerWidget = qobject_cast<QWidget *>(m_owner))
        ownerParent = ownerWidget->parentWidget();
    auto *widget = new QRCodeWidget(ownerParent);
    // Each call makes a new window, which deletes itself when closed.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    widget->resize(650, 600);
    widget->showImage(sheet, codes, names, m_catalogueName);
    widget->show();
}

void ProductView::filter(QString text)
{
    // The text is a regular expression, so signs such as a dot or a bracket have their special
    // meaning. This hides rows in the proxy without a load and is separate from the search in
    // m_nameFilter.
    m_proxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::RegExp2));
    emit viewNumber(m_proxy->rowCount());
}

void ProductView::sortByType(int type)
{
    // Sorts only the proxy. m_sortType is not touched, so the next load still sorts by the earlier
    // choice.
    m_proxy->setSortType(type);
}

void ProductView::clear()
{
    // The reset comes first, so the model holds no item that is being deleted.
    m_model->reset();
    destroyShownItems();
}

void ProductView::updatePrice(QString price)
{
    // Changes only the item on show; the record in m_products keeps the old price until the next
    // load. Without a current row nothing happens.
    if (QStandardItem *item = currentModelItem()) {
        item->setData(price, ProductRole::Price);
        viewport()->update();
    }
}

void ProductView::updateColorCount(int count)
{
    if (QStandardItem *item = currentModelItem()) {
        item->setData(count, ProductRole::ColourCount);
        viewport()->update();
    }
}

void ProductView::updateInfo(QVariantMap info)
{
    if (QStandardItem *item = currentModelItem()) {
        // Both texts are overwritten, so a map without a note or a name empties that field.
        item->setData(info.value(QStringLiteral("note")).toString(), ProductRole::Note);
        item->setData(info.value(QStringLiteral("name")).toString(), ProductRole::Name);
        viewport()->update();
    }
}
