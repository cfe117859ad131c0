/*
 * Builds a complete set of made-up factory and dealer data, writes it to a folder as one JSON
 * document with drawn JPEG pictures and a small settings text, and later reads that folder back to
 * answer account and picture lookups. build() fills nested maps and lists of rows, and while it
 * does so it notes every picture it refers to in a shared list. write() calls build(), draws the
 * noted pictures, then stores the JSON and the settings text. load() has to succeed before the
 * lookups find anything, since they work on the folder and content it keeps. Rows refer to one
 * another by plain numbers spread over the helpers and build(), so ids, list positions and some
 * names have to be changed together.
 */
#include "samplelibrary.h"

#include "outlinetext.h"
#include "samplepainter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

// The user names also appear as the telephone in the login data, and the dealer's as the phone in
// the dealer and activity lists. Those places take it from the constant, so a change here keeps
// the account and the lists in step.
const char SampleLibrary::FactoryUser[] = "13800000000";
const char SampleLibrary::FactoryPassword[] = "sample123";
const char SampleLibrary::DealerUser[] = "13900000000";
const char SampleLibrary::DealerPassword[] = "dealer123";
// Used twice: editionFile() writes it into config.conf, and load() falls back on it when that file
// is missing or holds no usable version line.
const char SampleLibrary::ProgramVersion[] = "1.0.0";
// First segment of the picture addresses stored in the rows. picturePath() refuses an address that
// does not start with it, so libraries already written stop serving their pictures if this
// changes.
const char SampleLibrary::PictureFolder[] = "sample";

namespace {

// write() and load() both go by this name; it is what makes a folder count as a sample library.
const char kContentFile[] = "sample.json";
// The folder on disk that holds the pictures. It is not part of the stored addresses:
// "sample/color/201.jpg" in a row is the file "pictures/sample/color/201.jpg" below the library
// folder.
const char kPictureDir[] = "pictures";

// These strings are set up when the program starts, not at compile time. Calling build() from
// another source file's static initialiser could therefore find them still empty.
const QString kBrand = QStringLiteral("样品家居");
const QString kFactoryName = QStringLiteral("样品家居工厂");
const QString kDealerName = QStringLiteral("杭州样品经销商");
// Ids are kept as text because most rows want text, but they have to stay numeric: woodScript()
// and olderOrderGroups() convert them with toInt(), and a word would turn into 0.
const QString kFactoryId = QStringLiteral("1");
const QString kFactoryUid = QStringLiteral("1001");
// The personnel, payment, logistics and factory order rows in build() write the number 21
// directly. Changing this id means changing those rows as well, or they belong to no known dealer.
const QString kDealerId = QStringLiteral("21");
const QString kDealerUid = QStringLiteral("2001");
// the first door is priced by a wood script when the order type is "wood"
const QString kWoodScriptId = QStringLiteral("101");
// the scanned orders are of the first composite door, priced by its script
const QString kScanScriptId = QStringLiteral("107");

// Gives the address stored in the rows, always with forward slashes and a .jpg ending. For the
// kind "color" and the name "201" it is "sample/color/201.jpg".
QString pictureUrl(const QString &kind, const QString &name)
{
    // The three values go into one arg() call, which replaces the markers in a single pass. A
    // percent sign inside a name is thus not taken for a marker, as it could be with chained
    // calls.
    return QStringLiteral("%1/%2/%3.jpg").arg(QLatin1String(SampleLibrary::PictureFolder), kind, name);
}

// Collects the pictures to draw while the records are built.
class PictureList
{
public:
    // Adds a picture and its thumbnail; returns {file_url, thumb_url}.
    QPair<QString, QString> add(SamplePainter::Kind kind, const QString &folder, const QString &name,
                                const QSize &size, const QColor &tone, const QString &caption)
    {
        // Nothing is drawn here: the entry only records what write() needs to draw later. The name
        // has to be unique within its folder, because it becomes the file name. "product" and
        // "101" give sample/product/101.jpg and, for the thumbnail, sample/product/101_t.jpg.
        const QString file = pictureUrl(folder, name);
        const QString thumb = pictureUrl(folder, name + QStringLiteral("_t"));
        QVariantMap picture;
        picture[QStringLiteral("file")] = file;
        picture[QStringLiteral("thumb")] = thumb;
        // The kind, size and tone are stored as plain numbers and text because the list also goes
        // into the JSON document. write() turns them back into the painter's types, so both ends
        // have to agree on the keys and forms.
        picture[QStringLiteral("kind")] = int(kind);
        picture[QStringLiteral("width")] = size.width();
        picture[QStringLiteral("height")] = size.height();
        // name() gives the "#rrggbb" form, from which write() makes the colour again. Transparency
        // would be lost on the way, which does not matter for the opaque tones used here.
        picture[QStringLiteral("tone")] = tone.name();
        picture[QStringLiteral("caption")] = caption;
        m_pictures.append(picture);
        return qMakePair(file, thumb);
    }
    QVariantList list() const { return m_pictures; }

private:
    // Kept in the order of adding, which is also the order of drawing. If two entries shared a
    // file name, the later one would replace the earlier one on disk without an error.
    QVariantList m_pictures;
};

// The texts are narrow strings read with QString::fromUtf8(), so the compiler has to keep the
// source's UTF-8 bytes in them. The same holds for the other narrow Chinese texts further down.
struct Catalogue
{
    // The last digit is used twice in build(): as the priority and as the letter in the product
    // names, so 11 gives "A" and 12 gives "B". An id ending in 0 would give the character "@".
    int id;
    // One of the library ids 1 to 3 that build() lists. It also selects the rooms a product is
    // shown in, through roomIds().
    int library;
    const char *name;
    // Selects the drawing, the picture format and the set of areas of the catalogue's products:
    // cabinets get a wide picture, doors and wardrobes a tall one.
    SamplePainter::Kind kind;
    const char *stem; // product name stem
};

// The order decides the product ids, which count on from 101 across the whole table. Six products
// each put catalogue 11 at 101, 12 at 107, 21 at 113, 22 at 119, 31 at 125 and 32 at 131. Script
// ids, sales orders and room presets name such numbers directly, and the presets also count on two
// catalogues per library, in library order.
const Catalogue kProductCatalogues[] = {
    { 11, 1, "实木门", SamplePainter::Door, "实木门" },
    { 12, 1, "复合门", SamplePainter::Door, "复合门" },
    { 21, 2, "推拉衣柜", SamplePainter::Wardrobe, "推拉衣柜" },
    { 22, 2, "平开衣柜", SamplePainter::Wardrobe, "平开衣柜" },
    { 31, 3, "整体橱柜", SamplePainter::Cabinet, "整体橱柜" },
    { 32, 3, "吊柜", SamplePainter::Cabinet, "吊柜" },
};
// A different count moves the ids of the later catalogues. With 5, for example, 107 would be the
// second composite door instead of the first, and the scanned orders' script would belong to
// another product.
const int kProductsPerCatalogue = 6;
// Has to equal the length of the colour name table in build(), which is indexed up to this count
// without a check. It also equals the number of tones below, so that colour i and tone(i) belong
// together.
const int kColourCount = 8;
// Also the step between the colour setting ids of neighbouring products, which keeps those ids
// unique when the count changes.
const int kColoursPerProduct = 3;
// Shared by roomIds() and the room loop in build(), so that the room ids written into the products
// are those of rooms that exist.
const int kRoomsPerLibrary = 2;

// The rooms a product of a library is shown in: those of its library's
// room catalogue.
QString roomIds(int library)
{
    // Library 1 gives "401,402", library 2 "403,404" and library 3 "405,406". The same arithmetic,
    // counted through from 401, numbers the rooms in build().
    QStringList ids;
    for (int i = 0; i < kRoomsPerLibrary; ++i)
        ids << QString::number(401 + (library - 1) * kRoomsPerLibrary + i);
    return ids.join(QLatin1Char(','));
}

// The order matters: the first eight colours take the tone of the same position, and the products'
// colour pictures are drawn in it.
const char *const kToneNames[] = { "#8b5a2b", "#c19a6b", "#f0ead6", "#6b4423", "#a0522d",
                                   "#556b2f", "#708090", "#d2b48c" };

// Wraps round after the last tone, so a caller can pass a running number: tone(9) is the entry at
// 9 % 8 = 1. The index must not be negative, since the remainder would be negative too and point
// before the table.
QColor tone(int index)
{
    // The table length is cast to int because sizeof is unsigned; without the cast the whole
    // remainder would be computed in unsigned arithmetic.
    return QColor(QLatin1String(kToneNames[index % int(sizeof(kToneNames) / sizeof(kToneNames[0]))]));
}

// Short way to write a record. The map sorts by key, so the order in which the pairs are written
// is lost, and of two pairs with the same key the later one stays. Key spellings are not checked
// anywhere, so a typing slip here yields a new, unread field.
QVariantMap row(std::initializer_list<QPair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto &value : values)
        map.insert(value.first, value.second);
    return map;
}

// Copies the points into the polygon type that OutlineText takes and leaves the spelling to it, so
// product areas and room areas are written in one form.
QString outlineText(const QPolygonF &fractions)
{
    return OutlineText::polygonText(OutlineText::Polygon(fractions.cbegin(), fractions.cend()), OutlineText::Fixed);
}

// The materials an area offers, by the area's name: glass and boards for
// door and wardrobe panels, boards for frames and carcasses.
// The grid-bar style of the sample: one group, a frame with two level and
// two upright bars of part 304 (widths relative to the frame).
const int kGridDoorId = 101;
// The next number after the six materials 301 to 306 that build() makes in a loop. This glass is
// added after that loop and is not among the ids areaMaterials() returns.
const int kGridGlassId = 307;
// Has to be one of the materials made in build()'s loop: the grid part record copies that
// material's name and pictures, and they would be empty for an id the loop does not make.
const int kGridPartId = 304;
// Text, because both the glass's "style_id" and the style's own "styleId" are stored as text.
// These two equal values are what ties the glass to its bars.
const char kGridStyleId[] = "71";

// Returns five items: the frame, two level bars and two upright bars. build() stores them twice,
// once inside the style's record and once as table rows with further columns added.
QVariantList gridStyleItems()
{
    // Fills the fields the five items share, with the values of a bar. The type, outline and width
    // differ from item to item; the frame changes the name and the part afterwards.
    const auto item = [](int typeEx, const QString &area, double width) {
        return QVariantMap { { QStringLiteral("typeEx"), typeEx }, { QStringLiteral("groupIndex"), 0 },
                             { QStringLiteral("name"), QStringLiteral("格条") }, { QStringLiteral("select_area"), area },
                             { QStringLiteral("gridWidth"), width }, { QStringLiteral("bomId"), kGridPartId },
                             { QStringLiteral("horizontal"), QStringLiteral("0") },
                             { QStringLiteral("vertical"), QStringLiteral("0") }, { QStringLiteral("lineEnd1"), 0 },
                             { QStringLiteral("lineEnd2"), 0 }, { QStringLiteral("setsIndex"), 0 },
                             { QStringLiteral("rotate"), 0 } };
    };
    QVariantList items;
    // The frame is the full square of the picture, given by its four corners in fractions. Its
    // width is 0 and its part is set to 0 below, so it does not refer to the bars' material.
    QVariantMap frame = item(7, QStringLiteral("0.000000,0.000000;1.000000,0.000000;1.000000,1.000000;0.000000,1.000000;t"), 0);
    // insert() replaces the value the helper has put there, so the frame ends up with one name and
    // one part id.
    frame.insert(QStringLiteral("name"), QStringLiteral("格条框"));
    frame.insert(QStringLiteral("bomId"), 0);
    items << frame;
    // Both "%1" markers take the same value, which makes the bar level: the first one runs from
    // "0.000000,0.333333" to "1.000000,0.333333". The bars at one and two thirds divide the height
    // evenly.
    for (const char *y : { "0.333333", "0.666667" })
        items << item(8, QStringLiteral("0.000000,%1;1.000000,%1;t").arg(QLatin1String(y)), 0.05);
    // The same for the upright bars: here the marker stands for the horizontal position, and the
    // line runs from height 0 to height 1.
    for (const char *x : { "0.333333", "0.666667" })
        items << item(9, QStringLiteral("%1,0.000000;%1,1.000000;t").arg(QLatin1String(x)), 0.05);
    return items;
}

// A door's frame and lower panel are the leaf's own wood: they start with
// no material, so the product's picture in the colour chosen shows there and
// a colour changes most of the door. A material chosen there still covers it.
bool showsProductColour(SamplePainter::Kind kind, const QString &area)
{
    // build() writes an empty "default_bid" exactly where this is true. For wardrobes and cabinets
    // it is false whatever the area is called, so their areas start with a material.
    return kind == SamplePainter::Door && (area == QStringLiteral("门框") || area == QStringLiteral("下门板"));
}

// The names are compared as QString: they are no Latin-1 text.
QString areaMaterials(const QString &area)
{
    // The result is a comma-separated list of material ids from 301 to 306. It is never empty, and
    // build() relies on that when it picks a default with a remainder by the list's length.
    if (area == QStringLiteral("门框") || area == QStringLiteral("吊柜") || area == QStringLiteral("地柜"))
        return QStringLiteral("304,305,306");
    if (area == QStringLiteral("台面"))
        return QStringLiteral("303,306");
    // Also the answer for a name not listed above, so a new area drawn by the painter gets the
    // full choice of six until it has a case of its own.
    return QStringLiteral("301,302,303,304,305,306");
}

// Makes the record a successful sign-in carries, for either account. The two share one set of keys
// except for the last two, which the dealer alone has. The factory gets three libraries, the
// dealer two.
QVariantMap loginData(bool factory)
{
    QVariantMap data;
    data[QStringLiteral("id")] = factory ? kFactoryId : kDealerId;
    data[QStringLiteral("uid")] = factory ? kFactoryUid : kDealerUid;
    data[QStringLiteral("type")] = factory ? QStringLiteral("0") : QStringLiteral("1");
    // Holds the same value as "uid"; if one is changed, the other has to follow.
    data[QStringLiteral("retuid")] = factory ? kFactoryUid : kDealerUid;
    data[QStringLiteral("name")] = factory ? kFactoryName : kDealerName;
    data[QStringLiteral("city")] = QStringLiteral("杭州");
    data[QStringLiteral("address")] = QStringLiteral("样品路 1 号");
    data[QStringLiteral("contact_phone")] = QStringLiteral("0571-00000000");
    data[QStringLiteral("libs")] = factory ? QStringLiteral("木门,衣柜,橱柜") : QStringLiteral("木门,衣柜");
    data[QStringLiteral("lib_right")] = QString();
    data[QStringLiteral("albums")] = QStringLiteral("新品画册");
    data[QStringLiteral("db_host")] = QString();
    data[QStringLiteral("programe_version")] = QStringLiteral("vomix");
    data[QStringLiteral("telephone")] = QLatin1String(factory ? SampleLibrary::FactoryUser
                                                              : SampleLibrary::DealerUser);
    data[QStringLiteral("is_test")] = QStringLiteral("0");
    data[QStringLiteral("vomix_version")] = 3;
    data[QStringLiteral("is_upload_nareth")] = QStringLiteral("0");
    data[QStringLiteral("edit_product_price")] = true;
    data[QStringLiteral("brand")] = kBrand;
    data[QStringLiteral("background_version")] = QStringLiteral("1");
    data[QStringLiteral("client_count")] = factory ? 1 : 0;
    data[QStringLiteral("moduleforbid")] = QVariantList();
    data[QStringLiteral("login_times")] = 12;
    data[QStringLiteral("friends")] = QVariantList();
    // These keys are absent from the factory's record rather than empty. "factory_id" is the link
    // from the dealer to the factory's own "id".
    if (!factory) {
        data[QStringLiteral("is_start")] = QStringLiteral("1");
        data[QStringLiteral("factory_id")] = kFactoryId;
    }
    return data;
}

// Joins what the lookups need, "user" and "password", with the sign-in data. accountByUser()
// searches by the first, account() compares the second, and both hand out the whole map including
// "login".
QVariantMap sampleAccount(bool factory)
{
    QVariantMap account;
    account[QStringLiteral("user")] = QLatin1String(factory ? SampleLibrary::FactoryUser : SampleLibrary::DealerUser);
    account[QStringLiteral("password")] =
            QLatin1String(factory ? SampleLibrary::FactoryPassword : SampleLibrary::DealerPassword);
    account[QStringLiteral("kind")] = factory ? QStringLiteral("factory") : QStringLiteral("dealer");
    account[QStringLiteral("login")] = loginData(factory);
    // The ids repeat those in the dealer's login data. The factory's account has no "rights" entry
    // at all, so a reader gets an empty value for it.
    if (!factory) {
        // what the user service tells about the dealer's group and rights
        account[QStringLiteral("rights")] = row({ { "id", QStringLiteral("5") },
                                                  { "client_id", kDealerId },
                                                  { "user_id", kDealerUid },
                                                  { "group_id", QStringLiteral("2") },
                                                  { "group_name", QStringLiteral("店长") },
                                                  { "role", 1 },
                                                  { "allowed_module_id", QStringLiteral("1,2,4,8") },
                                                  { "permission_id", QStringLiteral("1,2,3") } });
    }
    return account;
}

// The titles the further order formats are grouped under.
QVariantList formatTitles()
{
    // orderFormats() refers to these ids as "tid". olderOrderGroups() repeats the first two titles
    // with numeric ids, so a renamed title has to be changed there too.
    return QVariantList {
        row({ { "id", QStringLiteral("1") }, { "name", QStringLiteral("门扇") }, { "priority", QStringLiteral("1") } }),
        row({ { "id", QStringLiteral("2") }, { "name", QStringLiteral("五金") }, { "priority", QStringLiteral("2") } }),
        row({ { "id", QStringLiteral("3") }, { "name", QStringLiteral("工艺") }, { "priority", QStringLiteral("3") } }),
    };
}

// Eight of the arguments tell apart by position alone, since all but one are plain C strings; a
// swapped pair compiles without a warning. Names, units and labels may hold Chinese and are read
// as UTF-8, the others are numbers in Latin-1.
QVariantMap orderFormat(const char *id, const char *title, const char *name, const char *priority, const char *unit,
                        bool isDefault, const char *detailId, const char *label)
{
    return row({ { "id", QLatin1String(id) }, { "tid", QLatin1String(title) }, { "name", QString::fromUtf8(name) },
                 { "priority", QLatin1String(priority) }, { "unit", QString::fromUtf8(unit) },
                 { "is_default", isDefault ? QStringLiteral("1") : QStringLiteral("0") },
                 { "detail_id", QLatin1String(detailId) }, { "label", QString::fromUtf8(label) } });
}

// The order formats: the default ones are the composer's columns (宽度 and
// 高度 measured on site, 颜色 with a preselected option), the others are
// added per line under their title.
QVariantList orderFormats()
{
    // The seventh argument is the id of the preselected option from formatOptions(), or "0" for
    // none: 143 is the third colour, 211 the first handle and 311 the first edging. The format ids
    // return as "fid" in the order lines further down, and the priorities start again at 1 under
    // each title.
    return QVariantList {
        orderFormat("11", "1", "品名", "1", "", true, "0", ""),
        orderFormat("12", "1", "宽度", "2", "mm", true, "0", "宽"),
        orderFormat("13", "1", "高度", "3", "mm", true, "0", "高"),
        orderFormat("14", "1", "颜色", "4", "", true, "143", ""),
        orderFormat("15", "1", "开向", "5", "", true, "0", ""),
        orderFormat("16", "1", "门套", "6", "", false, "0", ""),
        orderFormat("21", "2", "拉手", "1", "", false, "211", ""),
        orderFormat("22", "2", "门吸", "2", "", false, "0", ""),
        orderFormat("31", "3", "封边", "1", "", false, "311", ""),
        orderFormat("32", "3", "玻璃", "2", "", false, "0", ""),
    };
}

// The options of the formats; colours and glass show the sample's own pictures.
QVariantList formatOptions(const QVariantList &colors, const QVariantList &boms)
{
    // Takes numbers and stores text. The option ids are formed from the format's id and a running
    // digit: format 15 has 151 and 152. A tenth option would run into the ids of the next format.
    const auto option = [](int id, int format, const QString &text, const QString &image, int priority) {
        return row({ { "id", QString::number(id) }, { "fid", QString::number(format) }, { "text", text },
                     { "image", image }, { "priority", QString::number(priority) } });
    };
    QVariantList options;
    // Takes the first three entries by position, which gives the options 141 to 143. The colour
    // list must have been filled before this is called, since at() does not allow an index beyond
    // the end.
    for (int i = 0; i < 3; ++i) {
        const QVariantMap colour = colors.at(i).toMap();
        options << option(141 + i, 14, colour.value(QStringLiteral("name")).toString(),
                          colour.value(QStringLiteral("thumb_url")).toString(), i + 1);
    }
    // Options without a picture carry an empty image text, so the key is there in each row.
    options << option(151, 15, QStringLiteral("左开"), QString(), 1)
            << option(152, 15, QStringLiteral("右开"), QString(), 2)
            << option(161, 16, QStringLiteral("单包"), QString(), 1)
            << option(162, 16, QStringLiteral("双包"), QString(), 2)
            << option(211, 21, QStringLiteral("隐形拉手"), QString(), 1)
            << option(212, 21, QStringLiteral("铝合金拉手"), QString(), 2)
            << option(221, 22, QStringLiteral("地吸"), QString(), 1)
            << option(222, 22, QStringLiteral("墙吸"), QString(), 2)
            << option(311, 31, QStringLiteral("同色封边"), QString(), 1)
            << option(312, 31, QStringLiteral("撞色封边"), QString(), 2);
    // Relies on the order of the material list, where the first two entries are glass. Putting a
    // board in front there would offer it here as glass. The resulting ids are 321 and 322.
    for (int i = 0; i < 2; ++i) {
        const QVariantMap glass = boms.at(i).toMap();
        options << option(321 + i, 32, glass.value(QStringLiteral("name")).toString(),
                          glass.value(QStringLiteral("thumb_url")).toString(), i + 1);
    }
    return options;
}

// The sizes a measurer records, each tied to its order format.
QVariantList measureFormats()
{
    // "related_fid" 12 and 13 are the width and height formats of orderFormats(). The ids 1 and 2
    // of these rows are in turn the "fid" values that saleLine() gives to measured sizes.
    return QVariantList {
        row({ { "id", 1 }, { "name", QStringLiteral("宽度") }, { "priority", 1 }, { "related_fid", 12 } }),
        row({ { "id", 2 }, { "name", QStringLiteral("高度") }, { "priority", 2 }, { "related_fid", 13 } }),
    };
}

// The wood pricing script of the first door, for the factory's and the
// dealer's account alike: five inputs, a variable, the area rule and three
// price lines, in the lists of the five wood tables.
QVariantMap woodScript()
{
    QVariantMap tables;
    QVariantList formats, variables, items, areas, moneys;
    // One counter runs through the inputs, area rules and price lines of both accounts. The
    // factory's rows take 1 to 5, 6 and 7 to 9, the dealer's 10 to 14, 15 and 16 to 18, so ids do
    // not repeat within a table.
    int id = 1;
    for (const QString &cid : { kFactoryId, kDealerId }) {
        // Choices and prices are parallel lists separated by semicolons: "橡木;胡桃木" with "120;180"
        // means 120 for the first wood and 180 for the second. Both lists need the same number of
        // parts.
        const struct {
            const char *label;
            const char *options;
            const char *prices;
        } inputs[] = { { "材质", "橡木;胡桃木", "120;180" }, { "宽", "", "" }, { "高", "", "" },
                       { "型材颜色", "白;黑", "0;0" }, { "安装位置", "", "" } };
        int priority = 1;
        for (const auto &input : inputs)
            formats << row({ { "id", id++ }, { "cid", cid }, { "script_id", kWoodScriptId },
                             { "label", QString::fromUtf8(input.label) },
                             { "combox_list", QString::fromUtf8(input.options) },
                             { "price_list", QString::fromUtf8(input.prices) }, { "priority", priority++ },
                             { "basic_type", QString() }, { "auto_value", QString() } });
        // Derived from the account id to keep the two accounts apart: 71 for the factory with id 1
        // and 91 for the dealer with id 21. The items below add a digit, giving 711 and 712, or
        // 911 and 912.
        const int variableId = 70 + cid.toInt();
        variables << row({ { "id", variableId }, { "cid", cid }, { "script_id", kWoodScriptId },
                           { "name", QStringLiteral("扇数") }, { "priority", QStringLiteral("1") } });
        // Two rules for the number of leaves, in priority order: a width above 1200 gives 2, and
        // the rule with the constant condition "1" gives 1. They refer to their variable by id,
        // not by name.
        items << row({ { "id", variableId * 10 + 1 }, { "script_var_id", variableId },
                       { "condition", QStringLiteral("宽>1200") }, { "formula", QStringLiteral("2") },
                       { "priority", QStringLiteral("1") } })
              << row({ { "id", variableId * 10 + 2 }, { "script_var_id", variableId }, { "condition", QStringLiteral("1") },
                       { "formula", QStringLiteral("1") }, { "priority", QStringLiteral("2") } });
        // The sizes are in millimetres and the formula makes square metres of them: 900 by 2100 is
        // 0.9 * 2.1 = 1.89, above the minimum of 1.
        areas << row({ { "id", id++ }, { "cid", cid }, { "script_id", kWoodScriptId },
                       { "area", QStringLiteral("宽/1000*高/1000") }, { "min_area", QStringLiteral("1") },
                       { "price", QStringLiteral("材质单价") } });
        // The formulas refer to the inputs and the variable by their names, so renaming 扇数 or 型材颜色
        // above means changing these texts too. With two leaves, the hardware line asks for 2 * 2
        // = 4 pieces at 35.
        const struct {
            const char *name;
            const char *price;
            const char *quantity;
            const char *condition;
        } lines[] = { { "门板", "面积单价", "面积", "1" }, { "五金", "35", "扇数*2", "1" },
                      { "黑色加价", "50", "1", "型材颜色=黑" } };
        int line = 1;
        // The line number starts at 1 again for each account, while the row id goes on counting.
        for (const auto &money : lines)
            moneys << row({ { "id", id++ }, { "cid", cid }, { "script_id", kWoodScriptId },
                            { "name", QString::fromUtf8(money.name) }, { "price", QString::fromUtf8(money.price) },
                            { "quantity", QString::fromUtf8(money.quantity) },
                            { "print_condition", QString::fromUtf8(money.condition) },
                            { "priority", QString::number(line++) } });
    }
    // The keys are the table names under which build() copies the lists into the second load. They
    // differ from the scan script's keys by the "_wood" ending, so the two scripts do not
    // overwrite each other.
    tables[QStringLiteral("order_format_wood")] = formats;
    tables[QStringLiteral("script_var_wood")] = variables;
    tables[QStringLiteral("script_var_item_wood")] = items;
    tables[QStringLiteral("script_area_wood")] = areas;
    tables[QStringLiteral("script_money_wood")] = moneys;
    return tables;
}

// The money rows a saved wood line was priced with.
QVariantList woodMoneyRows()
{
    // The discount is counted in tenths, with 10 meaning the full price. Hardware is 35 * 2 = 70,
    // and 9 tenths of that is the 63 in "money"; the panel is 120 * 2 = 240 without a reduction.
    return QVariantList {
        row({ { "name", QStringLiteral("门板") }, { "price", QStringLiteral("120") }, { "count", QStringLiteral("2") },
              { "discount", QStringLiteral("10") }, { "money", QStringLiteral("240") } }),
        row({ { "name", QStringLiteral("五金") }, { "price", QStringLiteral("35") }, { "count", QStringLiteral("2") },
              { "discount", QStringLiteral("9") }, { "money", QStringLiteral("63") } }),
    };
}

// The formula script of the scanned orders' product: the five inputs of its
// order format, area 总宽 × 总高 in square metres and money area × the
// unit price, 20 more for black profiles. The format rows join the second
// load's "order_format" list, which also fills the composer's formats:
// they belong to no title and preselect nothing there.
QVariantMap scanScript()
{
    QVariantList formats;
    // "value" becomes the input's "auto_value". Only the unit price has one, 380, and that is the
    // figure the scanned orders below are priced with.
    const struct {
        const char *label;
        const char *options;
        const char *prices;
        const char *value;
    } inputs[] = { { "总宽", "", "", "" }, { "总高", "", "", "" }, { "扇数", "1;2;3;4", "", "" },
                   { "型材颜色", "白色;银色;黑色", "0;0;20", "" }, { "单价", "", "", "380" } };
    // Starts above the ids of orderFormats(), which end at 32, because both sets of rows share one
    // list in the second load. The priority is derived from the id, so 41 to 45 give 1 to 5;
    // changing the start means changing the 40 as well.
    int id = 41;
    for (const auto &input : inputs) {
        formats << row({ { "id", id }, { "script_id", kScanScriptId }, { "label", QString::fromUtf8(input.label) },
                         { "combox_list", QString::fromUtf8(input.options) },
                         { "price_list", QString::fromUtf8(input.prices) }, { "priority", id - 40 },
                         { "basic_type", QString() }, { "auto_value", QString::fromUtf8(input.value) },
                         { "detail_id", QStringLiteral("0") } });
        ++id;
    }
    // build() takes these lists out by name: "order_format" is joined to the other formats, the
    // remaining four replace the empty lists it has put there before.
    QVariantMap tables;
    tables[QStringLiteral("order_format")] = formats;
    tables[QStringLiteral("script_var")] = QVariantList {
        row({ { "id", 81 }, { "script_id", kScanScriptId }, { "name", QStringLiteral("计价单价") },
              { "priority", QStringLiteral("1") } }),
    };
    // The first rule adds 20 to the unit price for black profiles, which makes 380 into 400; the
    // second has the constant condition "1" and leaves the price as it is. The colour text has to
    // match the choice "黑色" in the inputs above.
    tables[QStringLiteral("script_var_item")] = QVariantList {
        row({ { "id", 811 }, { "script_var_id", 81 }, { "condition", QStringLiteral("型材颜色=黑色") },
              { "formula", QStringLiteral("单价+20") }, { "priority", QStringLiteral("1") } }),
        row({ { "id", 812 }, { "script_var_id", 81 }, { "condition", QStringLiteral("1") },
              { "formula", QStringLiteral("单价") }, { "priority", QStringLiteral("2") } }),
    };
    // The sizes are multiplied first and divided by 1000000 once, so 900 by 1000 millimetres is
    // 0.9 square metres. Minimum and price are 0, which leaves the pricing to the money row.
    tables[QStringLiteral("script_area")] = QVariantList {
        row({ { "id", 1 }, { "script_id", kScanScriptId }, { "area", QStringLiteral("总宽*总高/1000000") },
              { "min_area", QStringLiteral("0") }, { "price", QStringLiteral("0") } }),
    };
    tables[QStringLiteral("script_money")] = QVariantList {
        row({ { "id", 1 }, { "script_id", kScanScriptId }, { "name", QStringLiteral("窗") },
              { "price", QStringLiteral("计价单价") }, { "quantity", QStringLiteral("面积") },
              { "print_condition", QStringLiteral("1") }, { "priority", QStringLiteral("1") } }),
    };
    return tables;
}

// Three scanned orders of the script's product, as "load_scan_order"
// answers them ("orders" and their "attrs" by order id). The first is
// priced when shown ("isFirst"); the others carry what the script gives.
// "create_time" holds the time of day: the service dates the orders
// within the asked range.
QVariantMap scanOrders(const QString &productName)
{
    // The stored results agree with scanScript(): 900 by 1000 is 0.9, times 380 is 342.0; 1500 by
    // 2000 is 3, and black raises the price to 400, so the money is 1200.0. After a change to the
    // script's prices these figures have to be worked out again.
    const struct {
        const char *id;
        const char *telephone;
        const char *name;
        const char *width;
        const char *height;
        const char *leaves;
        const char *colour;
        const char *area;
        const char *money;
        const char *time;
    } orders[] = {
        { "9001", "13800001111", "张三", "1200", "1500", "2", "白色", "0", "0", "10:20:30" },
        { "9002", "13900002222", "李四", "900", "1000", "1", "银色", "0.9", "342.0", "11:05:00" },
        { "9003", "13700003333", "王五", "1500", "2000", "3", "黑色", "3", "1200.0", "15:42:10" },
    };
    // The orders are a list, which keeps their order, while the attributes are a map by order id.
    // The two have to be joined by that id.
    QVariantList list;
    QVariantMap attrs;
    // Marks the first row of the table, whichever order stands there. That row is the one with 0
    // for area and money, so reordering the table would mark an order that has been priced
    // already.
    bool first = true;
    for (const auto &order : orders) {
        const QString id = QLatin1String(order.id);
        list << row({ { "id", id }, { "pid", kScanScriptId }, { "scan_id", QStringLiteral("S") + id },
                      { "telephone", QLatin1String(order.telephone) }, { "name", QString::fromUtf8(order.name) },
                      { "pName", productName }, { "area", QLatin1String(order.area) },
                      { "money", QLatin1String(order.money) }, { "note", QStringLiteral("扫码下单") },
                      { "create_time", QLatin1String(order.time) },
                      { "isFirst", first ? QStringLiteral("1") : QStringLiteral("0") } });
        first = false;
        // These have to be the same texts as the labels of the script's inputs, since the order
        // does not carry the inputs' ids. The two lists are read side by side, so they need the
        // same order and length.
        const QStringList labels { QStringLiteral("总宽"), QStringLiteral("总高"), QStringLiteral("扇数"),
                                   QStringLiteral("型材颜色"), QStringLiteral("单价") };
        const QStringList values { QLatin1String(order.width), QLatin1String(order.height),
                                   QLatin1String(order.leaves), QString::fromUtf8(order.colour),
                                   QStringLiteral("380") };
        QVariantList items;
        for (int i = 0; i < labels.size(); ++i)
            items << row({ { "label", labels.at(i) }, { "value", values.at(i) } });
        // The id is the key as text, the same string the order row holds under "id".
        attrs.insert(id, items);
    }
    return QVariantMap { { QStringLiteral("orders"), list }, { QStringLiteral("attrs"), attrs } };
}

// A line of a sales order: one of the sample's products at its sale price.
QVariantMap saleLine(const QVariantList &products, int productId, const QString &lineId, int amount,
                     const QString &rules, const QString &location, const QString &otherPrice, const QString &remark,
                     const QStringList &measured = QStringList())
{
    // Stays empty if no product has the id. The line is then still made, but with no name, picture
    // or prices, so a wrong product number shows as a blank line and not as an error.
    QVariantMap product;
    for (const QVariant &item : products) {
        if (item.toMap().value(QStringLiteral("id")).toInt() == productId)
            product = item.toMap();
    }
    QVariantList attrs;
    // The position gives the format: the first value becomes "fid" 1, the width, and the second
    // "fid" 2, the height, as in measureFormats(). Lines without measured sizes get an empty list.
    for (int i = 0; i < measured.size(); ++i)
        attrs << row({ { "fid", i + 1 }, { "oid", lineId.toInt() }, { "value", measured.at(i) } });
    // Two product prices go in under other names: the retail price as "original_price" and the
    // sale price as "vip_price". For product 101, with a price of 1200, that is 1500 and 1100. The
    // amount is not multiplied in.
    return row({ { "id", lineId }, { "pid", QString::number(productId) }, { "name", product.value(QStringLiteral("name")) },
                 { "file_url", product.value(QStringLiteral("file_url")) },
                 { "rules", rules }, { "location", location },
                 { "original_price", product.value(QStringLiteral("retail_price")).toString() },
                 { "unit", product.value(QStringLiteral("unit")).toInt() },
                 { "vip_price", product.value(QStringLiteral("sale_price")).toString() },
                 { "other_price", otherPrice }, { "amount", QString::number(amount) }, { "ps", remark },
                 { "measure_format_attr", attrs } });
}

// The sales orders to end customers: one only sold, one waiting for the
// measurer, one measured and ready to be placed with the factory, one
// measured and already placed. "measure_state": 0 sold, 1 to measure,
// 2 measured.
QVariantList consumerOrders(const QVariantList &products)
{
    // Stands for "has not happened yet" in the time fields, so that they hold a text of the usual
    // form instead of being empty.
    const QString none = QStringLiteral("0000-00-00 00:00:00");
    // A null pointer for the measuring or placing time chooses the zero time above. The other
    // texts are passed as strings, empty where there is nothing to say. The captured reference is
    // good only while consumerOrders() runs, which is as long as the lambda is used.
    const auto order = [&none](const char *id, const char *name, const char *phone, const char *address,
                               const char *created, const char *preMeasure, const char *deposit, const char *remark,
                               int state, const char *measured, const char *measurer, const char *placed,
                               const QVariantList &lines) {
        return row({ { "id", QLatin1String(id) }, { "name", QString::fromUtf8(name) }, { "phone", QLatin1String(phone) },
                     { "address", QString::fromUtf8(address) }, { "create_time", QLatin1String(created) },
                     { "pre_measure_time", QLatin1String(preMeasure) }, { "down_payment", QLatin1String(deposit) },
                     { "ps", QString::fromUtf8(remark) }, { "measure_state", state },
                     { "measure_time", measured ? QString(QLatin1String(measured)) : none },
                     { "measure_user", QString::fromUtf8(measurer) },
                     { "grouporder_time", placed ? QString(QLatin1String(placed)) : none }, { "custom_orders", lines } });
    };
    // Newest first. The state has to fit the rest of the row: orders in state 0 and 1 have no
    // measuring time and no measured sizes, those in state 2 have both. Line ids are the order id
    // with a running digit, such as 6021 and 6022 for order 602.
    return QVariantList {
        order("604", "周先生", "13800000014", "宁波市鄞州区样品路 66 号", "2026-12-11 09:05:00", "0000-00-00",
              "0", "先报价", 0, nullptr, "", nullptr,
              { saleLine(products, 125, QStringLiteral("6041"), 1, QStringLiteral("颜色:白橡木"),
                         QStringLiteral("厨房"), QStringLiteral("0"), QString()) }),
        order("603", "刘女士", "13800000013", "杭州市滨江区样品花园 8 幢 1502", "2026-12-08 16:40:00",
              "2026-12-15 00:00:00", "1000", "", 1, nullptr, "", nullptr,
              { saleLine(products, 113, QStringLiteral("6031"), 1, QStringLiteral("颜色:樱桃木;宽:1800;高:2400"),
                         QStringLiteral("主卧"), QStringLiteral("300"), QStringLiteral("镜面门板")) }),
        order("602", "陈先生", "13800000012", "杭州市西湖区样品小区 3 幢 201", "2026-12-02 10:15:00",
              "2026-12-06 00:00:00", "2000", "主卧和次卧", 2, "2026-12-06 14:30:00", "张师傅", nullptr,
              { saleLine(products, 101, QStringLiteral("6021"), 2, QStringLiteral("颜色:胡桃木;开向:左开;门套:单包"),
                         QStringLiteral("主卧"), QStringLiteral("200"), QStringLiteral("静音锁"),
                         { QStringLiteral("820"), QStringLiteral("2080") }),
                saleLine(products, 107, QStringLiteral("6022"), 1, QStringLiteral("颜色:原木;开向:右开"),
                         QStringLiteral("次卧"), QStringLiteral("0"), QString(),
                         { QStringLiteral("780"), QStringLiteral("2050") }) }),
        order("601", "吴女士", "13800000011", "杭州市拱墅区样品街 12 号", "2026-11-25 11:20:00",
              "2026-11-28 00:00:00", "1500", "", 2, "2026-11-28 10:00:00", "张师傅", "2026-12-01 09:30:00",
              { saleLine(products, 102, QStringLiteral("6011"), 1, QStringLiteral("颜色:白橡木;开向:右开"),
                         QStringLiteral("书房"), QStringLiteral("0"), QString(),
                         { QStringLiteral("800"), QStringLiteral("2100") }) }),
    };
}

// The older order module's order groups: the sample dealer's, the newest
// not yet seen by the factory. Each group names the custom format it was
// ordered in and holds its lines: sample products with their pictures,
// values for the fixed columns (颜色 shows its colour's picture), a custom
// column the table does not show, and one "name:value" pair of further
// information.
QVariantList olderOrderGroups(const QVariantList &products, const QVariantList &colors)
{
    // Returns the first product with the id, or an empty map, which leads to a line without name
    // and pictures.
    const auto product = [&products](int id) {
        for (const QVariant &item : products) {
            if (item.toMap().value(QStringLiteral("id")).toInt() == id)
                return item.toMap();
        }
        return QVariantMap();
    };
    // Plain values pass two arguments. A value chosen from options adds the option's text and
    // picture, which here is done for the colour.
    const auto attr = [](int fid, const QString &value, const QString &detailText = QString(),
                         const QString &detailImage = QString()) {
        return row({ { "fid", fid }, { "value", value }, { "detail_text", detailText }, { "detail_image", detailImage } });
    };
    // The colour is a position in the colour list, not an id: 0 is colour 201 and 4 is colour 205.
    // The group id is passed in by hand and has to be the one of the group the line is put into.
    const auto line = [&](int id, int gid, int productId, int colour, const char *opening, int width, int height,
                          int count, const char *handle, const char *otherInfo) {
        const QVariantMap made = product(productId);
        const QVariantMap color = colors.at(colour).toMap();
        const QString colourName = color.value(QStringLiteral("name")).toString();
        // Name, colour and sizes are stored twice, as fields of the line and again under "attr"
        // with the format ids of orderFormats(). Both come from the same arguments, so they cannot
        // differ.
        return row({ { "id", id }, { "gid", gid }, { "name", made.value(QStringLiteral("name")) },
                     { "thumb_url", made.value(QStringLiteral("thumb_url")) },
                     { "file_url", made.value(QStringLiteral("file_url")) }, { "color", colourName },
                     { "style", QStringLiteral("现代") }, { "width", width }, { "height", height }, { "count", count },
                     { "thick", 40 }, { "other_info", QString::fromUtf8(otherInfo) },
                     { "attr", QVariantList { attr(11, made.value(QStringLiteral("name")).toString()),
                                              attr(12, QString::number(width)), attr(13, QString::number(height)),
                                              attr(14, colourName, colourName, color.value(QStringLiteral("thumb_url")).toString()),
                                              attr(15, QString::fromUtf8(opening)),
                                              attr(21, QString::fromUtf8(handle)) } } });
    };
    // Wraps the lines with their group record and title. The title is handed over complete because
    // it is stored inside the group and not looked up by id.
    const auto group = [&](int id, const char *code, const char *created, int status, const QVariantMap &title,
                           const QVariantList &lines) {
        // The group's preview pictures are collected from its lines, so they follow when a line is
        // added or taken out.
        QVariantList images;
        for (const QVariant &item : lines)
            images << item.toMap().value(QStringLiteral("file_url"));
        return QVariantMap {
            { QStringLiteral("group"),
              row({ { "id", id }, { "cid", kDealerId.toInt() }, { "customer", kDealerName },
                    { "create_time", QLatin1String(created) }, { "order_code", QLatin1String(code) },
                    { "status", status }, { "images", images } }) },
            { QStringLiteral("title"), title },
            { QStringLiteral("lines"), lines } };
    };
    // the titles of formatTitles()
    const QVariantMap leaves { { QStringLiteral("id"), 1 }, { QStringLiteral("name"), QStringLiteral("门扇") } };
    const QVariantMap hardware { { QStringLiteral("id"), 2 }, { QStringLiteral("name"), QStringLiteral("五金") } };
    // The status falls with the age of the groups: 0 for the newest, then 1 and 3. Line ids are
    // made from the group id and a running digit, which keeps them unique across groups.
    return QVariantList {
        group(853, "XD20261212003", "2026-12-12 16:20:00", 0, leaves,
              { line(8531, 853, 101, 0, "左开", 820, 2080, 2, "隐形拉手", "安装:上门安装"),
                line(8532, 853, 102, 1, "右开", 780, 2050, 1, "铝合金拉手", "备注:周末送货"),
                line(8533, 853, 107, 0, "左开", 800, 2100, 1, "隐形拉手", "") }),
        group(852, "XD20261206002", "2026-12-06 10:05:00", 1, hardware,
              { line(8521, 852, 113, 4, "右开", 1800, 2400, 1, "铝合金拉手", "备注:镜面门板") }),
        group(851, "XD20261128001", "2026-11-28 09:40:00", 3, leaves,
              { line(8511, 851, 103, 4, "左开", 820, 2080, 1, "隐形拉手", "安装:客户自装"),
                line(8512, 851, 104, 5, "右开", 820, 2080, 1, "隐形拉手", "") }),
    };
}

} // namespace

// Produces the whole content in memory; no picture is drawn and no file is touched. The sections
// depend on one another: colours and materials have to exist before products and format options,
// products before rooms' presets make sense and before the orders, goods and album area that copy
// from them.
QVariantMap SampleLibrary::build()
{
    PictureList pictures;
    // Becomes the content's "first" entry. Its keys are table names and nearly all its values are
    // lists of rows; "setting" is one single row.
    QVariantMap first;

    first[QStringLiteral("setting")] =
            row({ { "id", 1 }, { "welecome_music", QStringLiteral("welcome.mp3") },
                  { "label_display", QStringLiteral("1") }, { "generate_color", QStringLiteral("1") },
                  { "factory_qq", QStringLiteral("10001") }, { "show_frameview", 1 }, { "show_content", 1 },
                  { "is_product_bind", 0 }, { "client_upload", 1 }, { "picture_handle", 0 },
                  { "set_price_each_client", 0 }, { "priority", QStringLiteral("1") },
                  { "show_wechat_mall", 0 } });

    // Kept in a variable because it is stored twice: in the first load and again as "libraries" at
    // the top level of the content.
    const QVariantList libraries = {
        row({ { "id", 1 }, { "name", QStringLiteral("木门") }, { "is_open", 0 }, { "priority", 1 } }),
        row({ { "id", 2 }, { "name", QStringLiteral("衣柜") }, { "is_open", 0 }, { "priority", 2 } }),
        row({ { "id", 3 }, { "name", QStringLiteral("橱柜") }, { "is_open", 0 }, { "priority", 3 } }),
    };
    first[QStringLiteral("library")] = libraries;

    // colours and materials first: products name them
    QVariantList colorCatalogues, colors, colorSettings;
    // "l_id" assigns a colour catalogue to a library, so 41 belongs to library 1 and 42 to library
    // 2. The third library has no colour catalogue of its own.
    colorCatalogues << row({ { "id", 41 }, { "l_id", 1 }, { "name", QStringLiteral("木纹") }, { "priority", 1 },
                             { "f_id", QStringLiteral("0") } })
                    << row({ { "id", 42 }, { "l_id", 2 }, { "name", QStringLiteral("素色") }, { "priority", 2 },
                             { "f_id", QStringLiteral("0") } });
    const char *const colorNames[] = { "胡桃木", "白橡木", "象牙白", "黑胡桃", "樱桃木", "橄榄绿", "烟灰", "原木" };
    // Makes the colours 201 to 208. Later code finds them both by id and by position, and position
    // i always means id 201 + i, so entries may only be added at the end.
    for (int i = 0; i < kColourCount; ++i) {
        const int id = 201 + i;
        const auto urls = pictures.add(SamplePainter::Swatch, QStringLiteral("color"), QString::number(id),
                                       QSize(256, 256), tone(i), QString::fromUtf8(colorNames[i]));
        // The first five colours belong to catalogue 41 and the last three to 42. The price is a
        // number and the retail price a text; both rise by one per colour, from 20 and 30.
        colors << row({ { "id", id }, { "cid", i < 5 ? 41 : 42 }, { "name", QString::fromUtf8(colorNames[i]) },
                        { "from_type", 0 }, { "file_url", urls.first }, { "thumb_url", urls.second },
                        { "price", 20 + i }, { "unit", 1 }, { "is_changing", QStringLiteral("0") },
                        { "retail_price", QString::number(30 + i) } });
    }
    first[QStringLiteral("color_catelog")] = colorCatalogues;
    first[QStringLiteral("color")] = colors;

    // the door and window designer's frame colours, handed out when a design
    // is saved by an account without colours of its own
    QVariantList windowColours;
    const char *const windowColourNames[] = { "红酸枝", "金橡木", "咖啡黑色" };
    // Numbered 221 to 223, clear of the product colours. They go into a list of their own, because
    // adding them to the main one would change the positions and counts that the products use.
    for (int i = 0; i < 3; ++i) {
        const int id = 221 + i;
        const auto urls = pictures.add(SamplePainter::Swatch, QStringLiteral("color"), QString::number(id),
                                       QSize(256, 256), tone(i + 3), QString::fromUtf8(windowColourNames[i]));
        windowColours << row({ { "id", id }, { "cid", 43 }, { "name", QString::fromUtf8(windowColourNames[i]) },
                               { "from_type", 0 }, { "file_url", urls.first }, { "thumb_url", urls.second },
                               { "price", 1000 + 500 * i }, { "unit", 0 }, { "is_changing", QStringLiteral("1") } });
    }
    // Catalogue 43 and its colours travel together and are stored outside the first load, so a
    // normal load does not contain them.
    const QVariantMap windowDesign { { QStringLiteral("catelog"),
                                       QVariantList { row({ { "id", 43 }, { "l_id", 1 },
                                                            { "name", QStringLiteral("门窗颜色") },
                                                            { "priority", 3 }, { "f_id", QStringLiteral("0") } }) } },
                                     { QStringLiteral("color"), windowColours } };

    QVariantList bomCatalogues, boms;
    // Two catalogues, glass and boards, both under library 1. The loop below divides the six names
    // between them by position.
    bomCatalogues << row({ { "id", 51 }, { "l_id", 1 }, { "name", QStringLiteral("玻璃") }, { "priority", 1 },
                           { "f_id", 0 }, { "is_under", 0 }, { "is_replace", 1 } })
                  << row({ { "id", 52 }, { "l_id", 1 }, { "name", QStringLiteral("板材") }, { "priority", 2 },
                           { "f_id", 0 }, { "is_under", 0 }, { "is_replace", 1 } });
    const char *const bomNames[] = { "磨砂玻璃", "长虹玻璃", "灰镜", "颗粒板", "多层板", "生态板" };
    // Makes the materials 301 to 306, the numbers areaMaterials() hands out. The border at 3
    // decides both the drawing and the catalogue, so a further glass has to go in before the
    // boards and moves their ids.
    for (int i = 0; i < 6; ++i) {
        const int id = 301 + i;
        // glass is drawn as glass, boards with their wood grain; the bars'
        // board is stretched along each bar, so it has no caption to stretch
        const QString caption = id == kGridPartId ? QString() : QString::fromUtf8(bomNames[i]);
        const auto urls = pictures.add(i < 3 ? SamplePainter::Material : SamplePainter::Swatch, QStringLiteral("bom"),
                                       QString::number(id), QSize(256, 256), tone(i + 3), caption);
        // Prices go up in steps of 10: material 301 costs 80 and 306 costs 130, with retail prices
        // of 120 and 170.
        boms << row({ { "id", id }, { "cid", i < 3 ? 51 : 52 }, { "name", QString::fromUtf8(bomNames[i]) },
                      { "from_type", 0 }, { "is_under", 0 }, { "is_replace", 1 }, { "hdensity_value", 1 },
                      { "vdensity_value", 1 }, { "up_value", 0 }, { "down_value", 0 }, { "left_value", 0 },
                      { "right_value", 0 }, { "thumb_url", urls.second }, { "file_url", urls.first },
                      { "price", 80 + 10 * i }, { "unit", 1 }, { "fid", 0 }, { "fname", QString() },
                      { "showPicCount", 1 }, { "style_id", QString() }, { "bind_bom_id", QString() },
                      { "is_changing", QStringLiteral("0") }, { "retail_price", QString::number(120 + 10 * i) } });
    }
    // a glass whose picture is laid over with the bars of grid-bar style 71
    // in the wood grain of 304, offered in the upper panel of door 101
    {
        const auto urls = pictures.add(SamplePainter::Material, QStringLiteral("bom"), QString::number(kGridGlassId),
                                       QSize(256, 256), tone(3), QStringLiteral("格条玻璃"));
        // Placed after the loop's six entries, so their positions do not change. The two fields
        // that differ in meaning from the rows above are "style_id", which names the bar style,
        // and "bind_bom_id", which names the material the bars are made of.
        boms << row({ { "id", kGridGlassId }, { "cid", 51 }, { "name", QStringLiteral("格条玻璃") },
                      { "from_type", 0 }, { "is_under", 0 }, { "is_replace", 0 }, { "hdensity_value", 1 },
                      { "vdensity_value", 1 }, { "up_value", 0 }, { "down_value", 0 }, { "left_value", 0 },
                      { "right_value", 0 }, { "thumb_url", urls.second }, { "file_url", urls.first },
                      { "price", 160 }, { "unit", 1 }, { "fid", 0 }, { "fname", QString() },
                      { "showPicCount", 1 }, { "style_id", QString::fromLatin1(kGridStyleId) },
                      { "bind_bom_id", QString::number(kGridPartId) }, { "is_changing", QStringLiteral("0") },
                      { "retail_price", QStringLiteral("220") } });
    }
    first[QStringLiteral("bom_catelog")] = bomCatalogues;
    first[QStringLiteral("bom")] = boms;

    // products: six catalogues of six
    QVariantList productCatalogues, products, details, descriptions, productAreas, productInfos;
    // Runs on across the catalogues, unlike n, which starts again at 1 in each. Ids, prices, tones
    // and labels are derived from it.
    int productIndex = 0;
    for (const Catalogue &catalogue : kProductCatalogues) {
        productCatalogues << row({ { "id", catalogue.id }, { "l_id", catalogue.library },
                                   { "share_ids", QString() }, { "name", QString::fromUtf8(catalogue.name) },
                                   { "priority", catalogue.id % 10 }, { "f_id", QStringLiteral("0") },
                                   { "sort_type", 0 } });
        for (int n = 1; n <= kProductsPerCatalogue; ++n, ++productIndex) {
            // 101 for the first product to 136 for the last.
            const int id = 101 + productIndex;
            // Gives "实木门 A01" for the first product: the catalogue name, a letter from the last
            // digit of its id and a number padded to two places. Messages, reading records and
            // order groups further down spell out this name, so they have to follow a change of
            // the pattern.
            const QString name = QStringLiteral("%1 %2%3").arg(QString::fromUtf8(catalogue.stem))
                                         .arg(QChar('A' + catalogue.id % 10 - 1)).arg(n, 2, 10, QChar('0'));
            // The same size is passed to the painter for the picture and for its areas, which is
            // what makes the outlines fit the drawing.
            const QSize size = catalogue.kind == SamplePainter::Cabinet ? QSize(800, 600) : QSize(600, 800);
            // The plain product picture. Its tone is that of the product's first colour, because
            // the tones repeat after eight just as the colours do.
            const auto urls = pictures.add(catalogue.kind, QStringLiteral("product"), QString::number(id), size,
                                           tone(productIndex), name);
            // Rises evenly, so product 107 costs 1200 + 6 * 150 = 2100 and the last one 6450. The
            // other prices are offsets from this one; the largest reduction, 400, still leaves the
            // first product at 800.
            const int price = 1200 + 150 * productIndex;
            // Some prices are numbers and others text, as their fields are read that way or kept
            // so in these rows; keep the form when changing a value. The grid part is set for door
            // 101 alone, the others carry an empty text.
            products << row({ { "id", id }, { "cid", catalogue.id }, { "name", name }, { "price", price },
                              { "sale_price", price - 100 }, { "base_price", QString::number(price - 400) },
                              { "view_times", productIndex * 3 }, { "buy_times", productIndex % 4 },
                              { "change_count", 0 }, { "note", QStringLiteral("样品库产品") },
                              { "rids", roomIds(catalogue.library) }, { "is_by_area", 0 }, { "unit", 1 },
                              { "file_url", urls.first }, { "thumb_url", urls.second },
                              { "un_bind_colors", QString() }, { "collect_times", QStringLiteral("0") },
                              { "trial_end_time", QString() }, { "is_trial", QStringLiteral("0") },
                              { "retail_price", QString::number(price + 300) },
                              { "grid_bom_id", id == kGridDoorId ? QString::number(kGridPartId) : QString() },
                              { "ccContent", QString() }, { "client_id", QString() }, { "client_name", QString() },
                              { "checked", QStringLiteral("1") }, { "settop_time", QString() },
                              { "mark", QString() } });
            // Ids are the product id plus a fixed distance, 1101 to 1136 here, with 1500 for
            // descriptions and 3000 for infos. The detail shows the product's own picture again
            // instead of a new one.
            details << row({ { "id", 1000 + id }, { "pid", id }, { "name", QStringLiteral("正面") },
                             { "content", name + QStringLiteral(" 细节") }, { "priority", 1 },
                             { "file_url", urls.first }, { "thumb_url", urls.second }, { "from", 0 } });
            // Collected in the same loop but not put into the first load; it is stored at the top
            // level of the content near the end.
            descriptions << row({ { "id", 1500 + id }, { "pid", id }, { "is_picture", QStringLiteral("0") },
                                  // one line in the free strip above the product, clear of
                                  // the name band at the picture's foot
                                  { "content", QStringLiteral("<p style=\"color:#333333\">环保板材 · 静音五金</p>") },
                                  { "select_area", QStringLiteral("0.05,0.01;t") }, { "scale", QStringLiteral("1") } });
            // the areas are the parts the picture draws, each with its materials
            const QList<SamplePainter::Area> parts = SamplePainter::areas(catalogue.kind, size);
            // The painter tells the parts for this kind and size, so names and outlines come from
            // the same place as the drawing. The first part becomes the main one.
            for (int a = 0; a < parts.size(); ++a) {
                QStringList bids = areaMaterials(parts.at(a).name).split(QLatin1Char(','));
                // Adds the glass with bars to a single area of a single product. It goes to the
                // end of the list, so the six standard materials keep their positions.
                if (id == kGridDoorId && parts.at(a).name == QStringLiteral("上门板"))
                    bids << QString::number(kGridGlassId);
                // The id leaves room for ten areas per product: 101 has 11010 to 11019 and 102
                // starts at 11020. The default material shifts with product and area: for product
                // 102 with index 1, area 1 takes position (1 + 1) % 6 = 2, which is 303 where the
                // six materials are offered.
                productAreas << row({ { "id", 10000 + id * 10 + a }, { "pid", id }, { "name", parts.at(a).name },
                                      { "select_area", outlineText(parts.at(a).outline) },
                                      { "bids", bids.join(QLatin1Char(',')) }, { "type", 0 }, { "ellipse", 0 },
                                      { "horizontal", 0 }, { "vertical", 0 }, { "is_main", a == 0 ? 1 : 0 },
                                      { "is_by_area", 0 }, { "rotate", 0 }, { "priority", a + 1 },
                                      { "default_bid", showsProductColour(catalogue.kind, parts.at(a).name)
                                                               ? QString()
                                                               : bids.at((productIndex + a) % bids.size()) },
                                      { "gridWidth", 0 }, { "default_grid_bid", QString() } });
            }
            // three colours each, with the product drawn in every one of them
            for (int k = 0; k < kColoursPerProduct; ++k) {
                // Three colours in a row, starting with the one at the product's own index and
                // going back to the beginning after the eighth. Product 107 has index 6 and takes
                // 6, 7 and 0, which are the colours 207, 208 and 201.
                const int colour = (productIndex + k) % kColourCount;
                const QVariantMap color = colors.at(colour).toMap();
                // Named after product and colour, for example "107_207", so these pictures do not
                // replace the plain one.
                const auto coloured = pictures.add(catalogue.kind, QStringLiteral("product"),
                                                   QStringLiteral("%1_%2").arg(id).arg(201 + colour), size,
                                                   tone(colour), name);
                // The ids run from 5000 to 5107 without gaps, since each product moves on by as
                // many as it has colours.
                colorSettings << row({ { "id", 5000 + productIndex * kColoursPerProduct + k }, { "pid", id },
                                       { "color_id", color.value(QStringLiteral("id")) },
                                       { "thumb_url", coloured.second }, { "file_url", coloured.first },
                                       { "is_binding", 0 } });
            }
            // The default colour is the first of the three set above, which also is the tone of
            // the plain picture. Changing the start in one place only would show a picture in
            // another colour than the one selected. The label goes round through 1, 2 and 3.
            productInfos << row({ { "id", 3000 + id }, { "percent", 100 }, { "pid", id },
                                  { "label_id", QString::number(1 + productIndex % 3) },
                                  { "default_cid", QString::number(201 + productIndex % kColourCount) } });
        }
    }
    first[QStringLiteral("product_catelog")] = productCatalogues;
    first[QStringLiteral("product")] = products;
    first[QStringLiteral("product_detail")] = details;
    first[QStringLiteral("product_area")] = productAreas;
    first[QStringLiteral("product_info")] = productInfos;
    first[QStringLiteral("label")] = QVariantList {
        row({ { "id", 1 }, { "name", QStringLiteral("新品") }, { "type", 0 } }),
        row({ { "id", 2 }, { "name", QStringLiteral("热销") }, { "type", 0 } }),
        row({ { "id", 3 }, { "name", QStringLiteral("现代") }, { "type", 0 } }),
    };

    // Set apart from the product tables but filled in the same loop; the rows refer to products by
    // "pid" and to colours by "color_id".
    first[QStringLiteral("color_setting")] = colorSettings;

    // rooms: a wall and a floor, with an opening on the floor for the product
    QVariantList roomCatalogues, rooms, roomAreas;
    // One name per library, in library order. The room loop picks the name by library number, so a
    // fourth library needs a fourth entry.
    const char *const roomCatalogueNames[] = { "客厅", "卧室", "厨房" };
    for (int i = 0; i < 3; ++i)
        roomCatalogues << row({ { "id", 61 + i }, { "l_id", 1 + i }, { "name", QString::fromUtf8(roomCatalogueNames[i]) },
                                { "priority", QString::number(i + 1) }, { "f_id", 0 } });
    const QSize roomSize(1200, 800);
    // Two rooms for each library, with ids 401 to 406 as roomIds() expects. For i = 3 the id is
    // 404, the library 1 + 3 / 2 = 2 and the name "卧室 2".
    for (int i = 0; i < 3 * kRoomsPerLibrary; ++i) {
        const int id = 401 + i;
        const int library = 1 + i / kRoomsPerLibrary;
        const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(roomCatalogueNames[library - 1]))
                                     .arg(i % kRoomsPerLibrary + 1);
        const auto urls = pictures.add(SamplePainter::Room, QStringLiteral("room"), QString::number(id),
                                       roomSize, tone(i + 1), name);
        // The first product of the room's library: 101, 113 or 125. The factor 2 is the number of
        // catalogues per library in kProductCatalogues, so a third catalogue in a library would
        // make this point into the wrong one.
        const int preset = 101 + (library - 1) * 2 * kProductsPerCatalogue;
        // The catalogue number 60 + library matches the ids 61 to 63 given to the room catalogues
        // above.
        rooms << row({ { "id", id }, { "cid", 60 + library }, { "name", name },
                       { "select_area", QString() }, { "shelter_area", QString() },
                       { "bounding", QString() }, { "door_count", 1 }, { "light", 50 }, { "overlap", 0 },
                       { "pid", preset }, { "turn_over", 0 }, { "door_vcount", 1 }, { "vmirror", 0 },
                       { "flag", 0 }, { "file_url", urls.first }, { "thumb_url", urls.second },
                       { "color_id_ex", QString() } });
        const QList<SamplePainter::Area> parts = SamplePainter::areas(SamplePainter::Room, roomSize);
        for (int a = 0; a < parts.size(); ++a) {
            // As with the product areas, the ids leave room for ten parts per room: 4100 and on
            // for the first, 4110 and on for the second. Each area repeats the room's preset
            // product.
            roomAreas << row({ { "id", 4100 + i * 10 + a }, { "rid", id }, { "name", parts.at(a).name },
                               { "select_area", outlineText(parts.at(a).outline) }, { "door_count", QStringLiteral("1") },
                               { "light", 50 }, { "overlap", 0 }, { "bounding", QString() }, { "by_group", 0 },
                               { "turn_over", 0 }, { "door_vcount", 1 }, { "vmirror", 0 },
                               { "door_hstype", QString() }, { "door_vstype", QString() }, { "pid", preset } });
        }
    }
    first[QStringLiteral("room_catelog")] = roomCatalogues;
    first[QStringLiteral("room")] = rooms;
    first[QStringLiteral("room_area")] = roomAreas;

    // one album of six pages
    QVariantList albumCovers, albumPages;
    {
        // The cover and the pages share the folder "album", so their names have to differ:
        // "cover", "page1" to "page6" and, further down, "dealer-cover".
        const auto cover = pictures.add(SamplePainter::Album, QStringLiteral("album"), QStringLiteral("cover"),
                                        QSize(600, 800), tone(2), QStringLiteral("新品画册"));
        albumCovers << row({ { "id", 501 }, { "name", QStringLiteral("新品画册") }, { "uid", 0 }, { "priority", 1 },
                             { "thumb_url", cover.second }, { "file_url", cover.first }, { "mark", QString() } });
        // Page ids are 601 to 606. The hot area below is attached to 601, the first of them.
        for (int page = 1; page <= 6; ++page) {
            // the viewer numbers each picture as a spread of two pages
            const QString name = QStringLiteral("第 %1-%2 页").arg(2 * page - 1).arg(2 * page);
            const auto urls = pictures.add(SamplePainter::Album, QStringLiteral("album"),
                                           QStringLiteral("page%1").arg(page), QSize(600, 800), tone(page), name);
            albumPages << row({ { "id", 600 + page }, { "aid", 501 }, { "name", name },
                                { "priority", page }, { "thumb_url", urls.second }, { "file_url", urls.first } });
        }
    }
    first[QStringLiteral("album_cover")] = albumCovers;
    first[QStringLiteral("album")] = albumPages;
    // The ranges count the six pictures, not the twelve page numbers in their names: 1 to 3 is the
    // first half of the album and 4 to 6 the second.
    first[QStringLiteral("album_catelog")] = QVariantList {
        row({ { "id", 511 }, { "aid", 501 }, { "name", QStringLiteral("木门") }, { "start_page", 1 },
              { "end_page", 3 }, { "priority", 1 } }),
        row({ { "id", 512 }, { "aid", 501 }, { "name", QStringLiteral("衣柜") }, { "start_page", 4 },
              { "end_page", 6 }, { "priority", 2 } }),
    };
    // the first album picture has a hot area on the first product
    {
        // first() needs a filled list, so this has to come after the product loop. Id and name are
        // copied from the product, so the hot area follows a change of its name.
        const QVariantMap product = products.first().toMap();
        first[QStringLiteral("album_area")] = QVariantList {
            row({ { "id", 521 }, { "aid", 601 }, { "pid", product.value(QStringLiteral("id")) },
                  { "name", product.value(QStringLiteral("name")) },
                  { "select_area", QStringLiteral("0.2,0.3;0.6,0.3;0.6,0.7;0.2,0.7;t") }, { "priority", 1 } }),
        };
    }

    // the accessories library: a catalogue with two below it, drawn pictures
    first[QStringLiteral("accesso_catelog")] = QVariantList {
        row({ { "id", 801 }, { "l_id", 1 }, { "name", QStringLiteral("五金") }, { "priority", QStringLiteral("1") },
              { "f_id", 0 } }),
        row({ { "id", 802 }, { "l_id", 1 }, { "name", QStringLiteral("拉手") }, { "priority", QStringLiteral("2") },
              { "f_id", 801 } }),
        row({ { "id", 803 }, { "l_id", 1 }, { "name", QStringLiteral("铰链") }, { "priority", QStringLiteral("3") },
              { "f_id", 801 } }),
    };
    {
        QVariantList accessories;
        // Pairs of catalogue and name. The last one lies in 801 itself, the parent of the other
        // two, so the parent catalogue has an item of its own as well as children.
        const QList<QPair<int, QString>> names = { { 802, QStringLiteral("门把手") }, { 803, QStringLiteral("合页") },
                                                   { 801, QStringLiteral("门吸") } };
        for (int i = 0; i < names.size(); ++i) {
            // Gives 811 to 813. The catalogue is stored as text here, although the catalogue rows
            // above have numeric ids.
            const int id = 811 + i;
            const auto urls = pictures.add(SamplePainter::Material, QStringLiteral("accesso"), QString::number(id),
                                           QSize(400, 400), tone(i + 1), names.at(i).second);
            accessories << row({ { "id", id }, { "name", names.at(i).second }, { "cid", QString::number(names.at(i).first) },
                                 { "thumb_url", urls.second }, { "file_url", urls.first } });
        }
        first[QStringLiteral("accesso")] = accessories;
    }

    // two installed cases
    QVariantList cases, casePhotos;
    // The cases 701 and 702 show the first two products and lie in folder 71. Each has one photo
    // row, whose numeric "cid" is the case's id, and the photo uses the case's own picture.
    for (int i = 0; i < 2; ++i) {
        const auto urls = pictures.add(SamplePainter::Snapshot, QStringLiteral("case"), QString::number(701 + i),
                                       QSize(1024, 683), tone(i + 4), QStringLiteral("案例 %1").arg(i + 1));
        // The month and day are spliced into a text with a fixed leading zero, so this form serves
        // for days 1 to 9.
        cases << row({ { "id", QString::number(701 + i) }, { "cid", QStringLiteral("0") },
                       { "pid", QString::number(101 + i) }, { "city", QStringLiteral("杭州") },
                       { "address", QStringLiteral("样品小区") }, { "create_time", QStringLiteral("2026-01-0%1 10:00:00").arg(i + 1) },
                       { "info", QStringLiteral("安装实景") }, { "view_times", QStringLiteral("0") },
                       { "hide", QStringLiteral("0") }, { "clientId", kDealerId }, { "clientName", kDealerName },
                       { "thumb_url", urls.second }, { "file_url", urls.first },
                       { "name", QStringLiteral("案例 %1").arg(i + 1) }, { "fid", QStringLiteral("71") } });
        casePhotos << row({ { "id", 711 + i }, { "cid", 701 + i }, { "thumb_url", urls.second }, { "file_url", urls.first } });
    }
    // a case of the sample dealer in a subfolder, seen only by the factory and that dealer
    {
        const auto urls = pictures.add(SamplePainter::Snapshot, QStringLiteral("case"), QStringLiteral("703"),
                                       QSize(1024, 683), tone(6), QStringLiteral("案例 3"));
        // Differs from the two above in three fields: "hide" is set, "fid" names the subfolder 72,
        // and "pid" is 0, so no product is attached.
        cases << row({ { "id", QStringLiteral("703") }, { "cid", QStringLiteral("0") }, { "pid", QStringLiteral("0") },
                       { "city", QStringLiteral("杭州") }, { "address", QStringLiteral("西湖店") },
                       { "create_time", QStringLiteral("2026-01-03 10:00:00") }, { "info", QStringLiteral("安装实景") },
                       { "view_times", QStringLiteral("0") }, { "hide", QStringLiteral("1") },
                       { "clientId", kDealerId }, { "clientName", kDealerName }, { "thumb_url", urls.second },
                       { "file_url", urls.first }, { "name", QStringLiteral("案例 3") }, { "fid", QStringLiteral("72") } });
        casePhotos << row({ { "id", 713 }, { "cid", 703 }, { "thumb_url", urls.second }, { "file_url", urls.first } });
    }
    first[QStringLiteral("new_case")] = cases;
    first[QStringLiteral("case_photo")] = casePhotos;
    // Folder 72 lies inside 71 through its "fId", and 71 has "0" there because it is at the top.
    first[QStringLiteral("new_case_catelog")] = QVariantList {
        row({ { "id", QStringLiteral("71") }, { "fId", QStringLiteral("0") }, { "priority", QStringLiteral("1") },
              { "name", QStringLiteral("杭州案例") }, { "lId", QStringLiteral("1") }, { "clientName", kDealerName },
              { "clientId", kDealerId }, { "area", QStringLiteral("杭州") },
              { "createTime", QStringLiteral("2026-01-01 10:00:00") } }),
        row({ { "id", QStringLiteral("72") }, { "fId", QStringLiteral("71") }, { "priority", QStringLiteral("1") },
              { "name", QStringLiteral("西湖门店") }, { "lId", QStringLiteral("1") }, { "clientName", kDealerName },
              { "clientId", kDealerId }, { "area", QStringLiteral("杭州") },
              { "createTime", QStringLiteral("2026-01-02 10:00:00") } }),
    };

    // company, brand logo texts, advertisement
    {
        // Both pictures go into the folder "company", so they are named after their row ids, 801
        // and 802.
        const auto photo = pictures.add(SamplePainter::Snapshot, QStringLiteral("company"), QStringLiteral("801"),
                                        QSize(1024, 683), tone(5), kFactoryName);
        // a certificate (type 1) beside the company picture
        const auto licence = pictures.add(SamplePainter::Card, QStringLiteral("company"), QStringLiteral("802"),
                                          QSize(800, 560), tone(2), QStringLiteral("营业执照"));
        first[QStringLiteral("company_photo")] = QVariantList {
            row({ { "id", 801 }, { "type", 0 }, { "brand_name", kBrand }, { "thumb_url", photo.second },
                  { "file_url", photo.first } }),
            row({ { "id", 802 }, { "type", 1 }, { "brand_name", kBrand }, { "thumb_url", licence.second },
                  { "file_url", licence.first } }),
        };
    }
    // the carousel (虚拟展厅): three pictures of the brand, no video, since
    // the sample draws pictures only
    {
        // The three slides are built with braces instead of row(), with the same result. The
        // priority follows the list, so the order of the titles is the order of the slides.
        QVariantList slides;
        const QStringList titles = { QStringLiteral("展厅一"), QStringLiteral("展厅二"), QStringLiteral("展厅三") };
        for (int i = 0; i < titles.size(); ++i) {
            const auto urls = pictures.add(SamplePainter::Snapshot, QStringLiteral("tv"), QString::number(851 + i),
                                           QSize(960, 540), tone(i + 1), titles.at(i));
            slides << QVariantMap { { "id", QString::number(851 + i) }, { "name", titles.at(i) },
                                    { "thumb_url", urls.second }, { "file_url", urls.first },
                                    { "is_selected", QStringLiteral("1") }, { "type", QStringLiteral("0") },
                                    { "priority", QString::number(i + 1) }, { "brand", kBrand } };
        }
        first[QStringLiteral("tv_photo")] = slides;
    }
    first[QStringLiteral("company_information")] = QVariantList {
        row({ { "id", 1 }, { "company_name", kFactoryName }, { "address", QStringLiteral("样品路 1 号") },
              { "brand", kBrand }, { "telephone", QStringLiteral("0571-00000000") }, { "fax", QString() },
              { "website", QString() }, { "email", QString() }, { "wechat", QString() },
              { "company_profile", QStringLiteral("这是样品服务的示例工厂。") }, { "brand_name", kBrand },
              { "color", QString() }, { "font", QString() } }),
    };
    // Neither row has a picture; the brand text in "logo_txt" is what there is to show. The two
    // differ in their id and type.
    first[QStringLiteral("loginPhoto")] = QVariantList {
        row({ { "id", 901 }, { "file_url", QString() }, { "type", QStringLiteral("0") }, { "brand", kBrand },
              { "logo_txt", kBrand }, { "is_display", QStringLiteral("1") }, { "is_default", QStringLiteral("1") },
              { "display_state", QStringLiteral("2") } }),
        row({ { "id", 902 }, { "file_url", QString() }, { "type", QStringLiteral("2") }, { "brand", kBrand },
              { "logo_txt", kBrand }, { "is_display", QStringLiteral("1") }, { "is_default", QStringLiteral("1") },
              { "display_state", QStringLiteral("2") } }),
    };
    first[QStringLiteral("advertisement")] = QVariantList {
        row({ { "id", 1 }, { "content", QStringLiteral("样品家居 新品上市") }, { "url", QString() },
              { "color", QString() }, { "font", QString() } }),
    };
    // An empty list, so that the key exists and reads as a table without rows.
    first[QStringLiteral("comment")] = QVariantList();
    // Read again further down, where the content's "grades" entry is copied from it, so it has to
    // be set before that.
    first[QStringLiteral("client_grade")] = QVariantList {
        row({ { "id", 1 }, { "name", QStringLiteral("默认等级") }, { "note", QString() }, { "priority", QStringLiteral("1") } }),
    };
    // Puts the sample dealer into grade 1, the one grade defined above. The top-level "clientInfo"
    // repeats this link.
    first[QStringLiteral("client_info")] = QVariantList {
        row({ { "id", 1 }, { "client_id", kDealerId }, { "grade_id", QStringLiteral("1") } }),
    };
    first[QStringLiteral("order_setting")] = QVariantList {
        row({ { "id", 1 }, { "cid", kDealerId }, { "name", QStringLiteral("order_type") }, { "value", QStringLiteral("alum") } }),
    };

    // the order formats come with the second load
    QVariantMap second;
    // Starts these tables as empty lists. Four of them are replaced by the scan script below;
    // "order_format_category" stays empty but present.
    for (const char *key : { "order_format_category", "script_var", "script_var_item", "script_money", "script_area" })
        second[QLatin1String(key)] = QVariantList();
    {
        const QVariantMap wood = woodScript();
        // Copies the wood script's five tables under their own names, so a table added in
        // woodScript() arrives here without a change.
        for (auto it = wood.cbegin(); it != wood.cend(); ++it)
            second[it.key()] = it.value();
    }
    second[QStringLiteral("order_title")] = formatTitles();
    {
        const QVariantMap scan = scanScript();
        // Joins the ten formats for the composer with the script's five inputs to one list of
        // fifteen rows. The ids must therefore be unique across both functions.
        second[QStringLiteral("order_format")] =
                orderFormats() + scan.value(QStringLiteral("order_format")).toList();
        // Replaces the empty lists set above. Running the loop that empties them after this one
        // would delete the script.
        for (const char *key : { "script_var", "script_var_item", "script_area", "script_money" })
            second[QLatin1String(key)] = scan.value(QLatin1String(key));
    }
    // Picks colours and materials by position, so both lists have to be complete at this point.
    second[QStringLiteral("new_order_format_detail")] = formatOptions(colors, boms);
    second[QStringLiteral("measue_format")] = measureFormats();

    // what the other requests of a session read
    QVariantMap content;
    content[QStringLiteral("libraryVersion")] = QStringLiteral("1");
    // These two entries are the ones a sign-in can match after load().
    content[QStringLiteral("accounts")] = QVariantList { sampleAccount(true), sampleAccount(false) };
    content[QStringLiteral("first")] = first;
    content[QStringLiteral("second")] = second;
    content[QStringLiteral("windowDesign")] = windowDesign;
    content[QStringLiteral("woodMoneyRows")] = woodMoneyRows();
    // Searches the product the scan script belongs to, to use its real name in the orders. If the
    // ids moved and none matched, the "scanOrders" key would be missing altogether. qAsConst()
    // keeps the loop from making a needless copy of the list.
    for (const QVariant &item : qAsConst(products)) {
        if (item.toMap().value(QStringLiteral("id")).toString() == kScanScriptId)
            content[QStringLiteral("scanOrders")] = scanOrders(item.toMap().value(QStringLiteral("name")).toString());
    }
    // what the product page reads beside the full load
    content[QStringLiteral("descriptions")] = descriptions;
    // the one grid-bar style, as its record and as rows of the local tables
    {
        // One picture serves both forms of the style below, the record and the table rows.
        const auto sheet = pictures.add(SamplePainter::Material, QStringLiteral("style"),
                                        QString::fromLatin1(kGridStyleId), QSize(300, 800), tone(4),
                                        QStringLiteral("井字格"));
        const QVariantList items = gridStyleItems();
        QVariantList rows;
        // The rows are the style's items with further columns: an id from 7100 on, the style they
        // belong to, their position and the shared price and picture. The items inside the record
        // stay without them, because a copy is changed here.
        for (int i = 0; i < items.size(); ++i) {
            QVariantMap item = items.at(i).toMap();
            item.insert(QStringLiteral("id"), 7100 + i);
            item.insert(QStringLiteral("styleId"), QString::fromLatin1(kGridStyleId));
            item.insert(QStringLiteral("priority"), i);
            item.insert(QStringLiteral("catelog"), 1);
            item.insert(QStringLiteral("price"), 60);
            item.insert(QStringLiteral("file_url"), sheet.first);
            item.insert(QStringLiteral("thumb_url"), sheet.second);
            item.insert(QStringLiteral("discard"), 0);
            rows << item;
        }
        // The record holds the items as a nested list, and its price is the text "60" where the
        // rows have the number 60. A changed price has to be entered in both forms.
        content[QStringLiteral("gridStyles")] = QVariantList { QVariantMap {
                { QStringLiteral("styleId"), QString::fromLatin1(kGridStyleId) }, { QStringLiteral("name"), QStringLiteral("井字格") },
                { QStringLiteral("price"), QStringLiteral("60") }, { QStringLiteral("file_url"), sheet.first },
                { QStringLiteral("thumb_url"), sheet.second }, { QStringLiteral("gridList"), items } } };
        content[QStringLiteral("gridStyleRows")] = rows;
        // Name and pictures are taken from the material the bars are made of, so the part looks
        // the same here as in the material list.
        QVariantMap part;
        for (const QVariant &bom : boms) {
            if (bom.toMap().value(QStringLiteral("id")).toInt() == kGridPartId)
                part = bom.toMap();
        }
        content[QStringLiteral("gridParts")] = QVariantList { QVariantMap {
                { QStringLiteral("id"), kGridPartId }, { QStringLiteral("name"), part.value(QStringLiteral("name")) },
                { QStringLiteral("thumb_url"), part.value(QStringLiteral("thumb_url")) },
                { QStringLiteral("file_url"), part.value(QStringLiteral("file_url")) },
                { QStringLiteral("catelog"), 1 }, { QStringLiteral("discard"), 0 } } };
    }
    // the member store: two goods of the sample products on sale, one not
    {
        QVariantList goods;
        // The second condition keeps at() within the list should there be fewer than three
        // products. The goods take name, price and id from the first three, but get a smaller
        // picture of their own.
        for (int i = 0; i < 3 && i < products.size(); ++i) {
            const QVariantMap product = products.at(i).toMap();
            const QString name = product.value(QStringLiteral("name")).toString();
            const auto urls = pictures.add(SamplePainter::Door, QStringLiteral("goods"), QString::number(901 + i),
                                           QSize(300, 400), tone(i + 2), name);
            // The first two are on sale with "state" 1, the third has 0, so both states occur.
            goods << QVariantMap { { "id", QString::number(901 + i) }, { "pid", product.value(QStringLiteral("id")).toString() },
                                   { "name", name }, { "price", product.value(QStringLiteral("price")).toString() },
                                   { "thumb_url", urls.second }, { "file_url", urls.first },
                                   { "room_ids", QStringLiteral("1") }, { "detail", name + QStringLiteral(" 上架") },
                                   { "style_id", QStringLiteral("1") }, { "class_id", QStringLiteral("1") },
                                   { "state", i < 2 ? QStringLiteral("1") : QStringLiteral("0") } };
        }
        content[QStringLiteral("goods")] = goods;
    }
    content[QStringLiteral("libraries")] = libraries;
    // the cover page lists the dealers' albums beside the factory's own
    {
        const auto cover = pictures.add(SamplePainter::Album, QStringLiteral("album"), QStringLiteral("dealer-cover"),
                                        QSize(600, 800), tone(5), QStringLiteral("经销商画册"));
        // A copy, so the dealer's album appears in the top-level list but not in the first load,
        // which has the factory's own album with "uid" 0.
        QVariantList covers = albumCovers;
        covers << row({ { "id", 502 }, { "name", QStringLiteral("经销商画册") }, { "uid", kDealerUid },
                        { "priority", 2 }, { "thumb_url", cover.second }, { "file_url", cover.first },
                        { "mark", QStringLiteral("新品:rgb(255,68,0)") } });
        content[QStringLiteral("albumCovers")] = covers;
    }
    content[QStringLiteral("albumClients")] = QVariantList {
        row({ { "uid", kDealerUid }, { "uname", kDealerName } }),
    };
    // Takes over the rows already set in the first load, so the two cannot differ.
    content[QStringLiteral("grades")] = first.value(QStringLiteral("client_grade"));
    content[QStringLiteral("clientInfo")] = QVariantList {
        row({ { "client_id", kDealerId }, { "door_url", QString() }, { "grade_id", QStringLiteral("1") } }),
    };
    // The first dealer repeats values of the dealer's login data, such as the libraries and the
    // brand. The second has no account here, so it can be listed but not signed in with.
    content[QStringLiteral("dealers")] = QVariantList {
        row({ { "id", kDealerId }, { "uid", kDealerUid }, { "name", kDealerName },
              { "phone", QLatin1String(DealerUser) }, { "contact_phone", QStringLiteral("0571-11111111") },
              { "city", QStringLiteral("杭州") }, { "address", QStringLiteral("样品街 8 号") },
              { "libs", QStringLiteral("木门,衣柜") }, { "albums", QStringLiteral("新品画册") },
              { "brand", kBrand }, { "grade", QStringLiteral("1") }, { "is_start", QStringLiteral("1") },
              { "login_times", QStringLiteral("3") }, { "lib_right", QString() },
              { "edit_product_price", QStringLiteral("1") }, { "note", QString() } }),
        // the dealer the activity lists show as never signed in is one of
        // the factory's dealers too
        row({ { "id", QStringLiteral("23") }, { "uid", QStringLiteral("2002") },
              { "name", QStringLiteral("宁波样品经销商") }, { "phone", QStringLiteral("13900000002") },
              { "contact_phone", QStringLiteral("0574-22222222") }, { "city", QStringLiteral("宁波") },
              { "address", QStringLiteral("样品路 2 号") }, { "libs", QStringLiteral("木门") },
              { "albums", QStringLiteral("新品画册") }, { "brand", kBrand }, { "grade", QStringLiteral("1") },
              { "is_start", QStringLiteral("1") }, { "login_times", QStringLiteral("0") }, { "lib_right", QString() },
              { "edit_product_price", QStringLiteral("0") }, { "note", QString() },
              { "create_time", QStringLiteral("2026-10-01 10:00:00") } }),
    };
    // "type" tells what "type_id" refers to: with 0 it is a product id such as 101, with 1 a room
    // id such as 401. Two messages go from the dealer to the factory and one the other way, and
    // none is marked as read.
    content[QStringLiteral("messages")] = QVariantList {
        row({ { "id", 1 }, { "fromUid", kDealerUid }, { "fromName", kDealerName }, { "toUid", kFactoryUid },
              { "toName", kFactoryName }, { "comments", QStringLiteral("实木门 A01 有现货吗？") }, { "type", 0 },
              { "type_id", QStringLiteral("101") }, { "create_time", QStringLiteral("2026-12-01 09:30:00") },
              { "isRead", 0 } }),
        row({ { "id", 2 }, { "fromUid", kDealerUid }, { "fromName", kDealerName }, { "toUid", kFactoryUid },
              { "toName", kFactoryName }, { "comments", QStringLiteral("客厅 1 的搭配很好看") }, { "type", 1 },
              { "type_id", QStringLiteral("401") }, { "create_time", QStringLiteral("2026-12-02 15:12:00") },
              { "isRead", 0 } }),
        row({ { "id", 3 }, { "fromUid", kFactoryUid }, { "fromName", kFactoryName }, { "toUid", kDealerUid },
              { "toName", kDealerName }, { "comments", QStringLiteral("新品画册已更新") }, { "type", 2 },
              { "type_id", QStringLiteral("701") }, { "create_time", QStringLiteral("2026-12-03 11:00:00") },
              { "isRead", 0 } }),
    };
    QVariantList inbox;
    // Name and caption are the same text, and the row id is also the file name within the folder
    // "phone".
    for (int i = 0; i < 3; ++i) {
        const auto urls = pictures.add(SamplePainter::Snapshot, QStringLiteral("phone"), QString::number(i + 1),
                                       QSize(960, 640), tone(i + 2), QStringLiteral("手机照片 %1").arg(i + 1));
        inbox << row({ { "id", i + 1 }, { "name", QStringLiteral("手机照片 %1").arg(i + 1) },
                       { "thumb_url", urls.second }, { "file_url", urls.first } });
    }
    content[QStringLiteral("inbox")] = inbox;
    content[QStringLiteral("recent")] = QVariantList {
        row({ { "uid", kDealerUid }, { "cid", kDealerId }, { "username", kDealerName },
              { "time", QStringLiteral("2026-12-10 08:45:00") } }),
    };
    // the dealer activity panel: its dealer list and the four pages of the sample dealer
    content[QStringLiteral("activityDealers")] = QVariantList {
        row({ { "username", kDealerName }, { "uid", kDealerUid }, { "cid", kDealerId },
              { "last_active", QStringLiteral("2026-12-10 08:45:00") } }),
        row({ { "username", QStringLiteral("宁波样品经销商") }, { "uid", QStringLiteral("2002") },
              { "cid", QStringLiteral("23") }, { "last_active", QStringLiteral("0000-00-00 00:00:00") } }),
    };
    // Two sign-ins of the sample dealer, newest first. The first has the same time as the dealer's
    // last activity in the lists above.
    content[QStringLiteral("loginRecords")] = QVariantList {
        row({ { "login_time", QStringLiteral("2026-12-10 08:45:00") }, { "login_address", QStringLiteral("浙江杭州") },
              { "login_type", QStringLiteral("0") } }),
        row({ { "login_time", QStringLiteral("2026-12-08 19:02:00") }, { "login_address", QStringLiteral("浙江杭州") },
              { "login_type", QStringLiteral("2") } }),
    };
    // The names are written out, not looked up. "实木门 A01" and "客厅 1" have to stay equal to what
    // the product and room loops produce for 101 and 401.
    content[QStringLiteral("readRecords")] = QVariantList {
        row({ { "type", QStringLiteral("0") }, { "type_id", QStringLiteral("101") },
              { "name", QStringLiteral("实木门 A01") }, { "read_time", QStringLiteral("2026-12-10 08:50:00") } }),
        row({ { "type", QStringLiteral("1") }, { "type_id", QStringLiteral("401") },
              { "name", QStringLiteral("客厅 1") }, { "read_time", QStringLiteral("2026-12-10 08:55:00") } }),
        row({ { "type", QStringLiteral("2") }, { "type_id", QStringLiteral("701") },
              { "name", QStringLiteral("样板间 1") }, { "read_time", QStringLiteral("2026-12-10 09:00:00") } }),
    };
    // One entry with a reply and one without; in the second, reply and reply time are empty texts,
    // not the zero time used elsewhere.
    content[QStringLiteral("feedback")] = QVariantList {
        row({ { "id", QStringLiteral("1") }, { "feedback", QString() }, { "feedback_type", QStringLiteral("1") },
              { "feedback_time", QStringLiteral("2026-12-05 10:00:00") }, { "reply", QStringLiteral("已补齐") },
              { "reply_time", QStringLiteral("2026-12-06 09:00:00") } }),
        row({ { "id", QStringLiteral("2") }, { "feedback", QStringLiteral("希望多一些颜色") },
              { "feedback_type", QStringLiteral("0") }, { "feedback_time", QStringLiteral("2026-12-09 16:20:00") },
              { "reply", QString() }, { "reply_time", QString() } }),
    };
    // The same dealer as the second one in the dealer list and the activity list. The zero time
    // stands for a dealer that has not been active yet.
    content[QStringLiteral("inactive")] = QVariantList {
        row({ { "username", QStringLiteral("宁波样品经销商") }, { "telephone", QStringLiteral("13900000002") },
              { "last_active", QStringLiteral("0000-00-00 00:00:00") },
              { "create_time", QStringLiteral("2026-10-01 10:00:00") } }),
    };
    content[QStringLiteral("unordered")] = QVariantList {
        row({ { "username", kDealerName }, { "telephone", QLatin1String(DealerUser) },
              { "last_active", QStringLiteral("2026-12-10 08:45:00") },
              { "create_time", QStringLiteral("0000-00-00 00:00:00") } }),
    };
    // the order centre: groups placed with the factory, their progress, and a local order;
    // each line carries its format values as a placed line does
    const auto placedAttrs = [](const char *name, const char *width, const char *height, const char *opening,
                                const char *openingId) {
        // Used for the values that have no option behind them. The opening is written separately
        // because it also carries the id of the chosen option.
        const auto value = [](const char *fid, const char *text) {
            return row({ { "fid", QLatin1String(fid) }, { "value", QString::fromUtf8(text) } });
        };
        // The format ids are those of orderFormats(). The caller passes the opening and its option
        // id separately, and they have to fit: "左开" with 151, "右开" with 152, as formatOptions()
        // has them.
        return QVariantList { value("11", name), value("12", width), value("13", height),
                              row({ { "fid", QStringLiteral("15") }, { "detail_id", QLatin1String(openingId) },
                                    { "value", QString::fromUtf8(opening) } }) };
    };
    // The group's price is typed in, not summed: 1580 and 1980 make the 3560 of group 801. Group
    // 802 has status 0 and an empty price, though its line has one. The "gid" of each line has to
    // repeat the id of its group.
    content[QStringLiteral("orderGroups")] = QVariantList {
        QVariantMap { { QStringLiteral("group"),
                        row({ { "id", QStringLiteral("801") }, { "order_code", QStringLiteral("DD20261201001") },
                              { "customer", kDealerName }, { "create_time", QStringLiteral("2026-12-01 09:30:00") },
                              { "price", QStringLiteral("3560") }, { "status", 2 }, { "name", QStringLiteral("王先生") },
                              { "tel", QStringLiteral("13800000001") }, { "address", QStringLiteral("样品街 8 号") },
                              { "measure_time", QStringLiteral("2026-11-28") }, { "down_payment", QStringLiteral("1000") },
                              { "ps", QString() }, { "special_requirements", QString() },
                              { "end_time", QStringLiteral("2026-12-20") }, { "sign_file", QString() } }) },
                      { QStringLiteral("orders"),
                        QVariantList { row({ { "id", QStringLiteral("811") }, { "gid", QStringLiteral("801") },
                                             { "name", QStringLiteral("实木门 A01") }, { "status", 1 },
                                             { "count", 1 }, { "price", QStringLiteral("1580") },
                                             { "offer_price", QStringLiteral("1580") },
                                             { "oss_oid", QStringLiteral("F-811") }, { "oss_status", QString() },
                                             { "logistics_info", QString() },
                                             { "attr", placedAttrs("实木门 A01", "900", "2100", "左开", "151") } }),
                                       row({ { "id", QStringLiteral("812") }, { "gid", QStringLiteral("801") },
                                             { "name", QStringLiteral("衣柜 B02") }, { "status", 3 },
                                             { "count", 1 }, { "price", QStringLiteral("1980") },
                                             { "offer_price", QStringLiteral("1980") },
                                             { "oss_oid", QStringLiteral("F-812") },
                                             { "oss_status", QStringLiteral("已出库") },
                                             { "logistics_info", QStringLiteral("顺丰 SF1001") },
                                             { "attr", placedAttrs("衣柜 B02", "1800", "2400", "右开", "152") } }) } } },
        QVariantMap { { QStringLiteral("group"),
                        row({ { "id", QStringLiteral("802") }, { "order_code", QStringLiteral("DD20261210002") },
                              { "customer", kDealerName }, { "create_time", QStringLiteral("2026-12-10 14:05:00") },
                              { "price", QString() }, { "status", 0 }, { "name", QStringLiteral("李女士") },
                              { "tel", QStringLiteral("13800000002") }, { "address", QStringLiteral("样品路 2 号") },
                              { "measure_time", QStringLiteral("2026-12-08") }, { "down_payment", QStringLiteral("0") },
                              { "ps", QString() }, { "special_requirements", QString() },
                              { "end_time", QStringLiteral("2026-12-30") }, { "sign_file", QString() } }) },
                      { QStringLiteral("orders"),
                        QVariantList { row({ { "id", QStringLiteral("821") }, { "gid", QStringLiteral("802") },
                                             { "name", QStringLiteral("实木门 A01") }, { "status", 0 },
                                             { "count", 2 }, { "price", QStringLiteral("3360") },
                                             { "offer_price", QStringLiteral("3360") },
                                             { "oss_oid", QStringLiteral("F-821") }, { "oss_status", QString() },
                                             { "logistics_info", QString() },
                                             { "attr", placedAttrs("实木门 A01", "860", "2050", "左开", "151") } }) } } },
    };
    // A step that is not finished gets the zero time as its end.
    const auto step = [](const char *name, const char *endTime) {
        return row({ { "step", QString::fromUtf8(name) }, { "end_time", QLatin1String(endTime) } });
    };
    content[QStringLiteral("orderProgress")] = QVariantList {
        row({ { "id", QStringLiteral("811") }, { "gid", QStringLiteral("801") },
              { "oss", QVariantList { step("开料", "2026-12-02 10:00:00"), step("封边", "2026-12-03 15:00:00"),
                                      step("包装", "0000-00-00 00:00:00") } } }),
        row({ { "id", QStringLiteral("812") }, { "gid", QStringLiteral("801") },
              { "oss", QVariantList { step("开料", "2026-12-02 10:00:00"), step("封边", "2026-12-03 15:00:00"),
                                      step("包装", "2026-12-04 09:00:00") } } }),
    };
    // Both functions look products up by id, so they have to be called after the product loop.
    content[QStringLiteral("consumerOrders")] = consumerOrders(products);
    content[QStringLiteral("olderOrderGroups")] = olderOrderGroups(products, colors);
    {
        // a dealer's customer order group of the older order module: its
        // lines with attributes, other money and the factory's quotation
        QVariantMap door;
        // Finds the first door, whose name and picture the following lines use. Without such a
        // product the map stays empty, and so do those two fields.
        for (const QVariant &item : products)
            if (item.toMap().value(QStringLiteral("id")).toInt() == 101)
                door = item.toMap();
        // Named after the "gid" 871 of the group whose quotation it shows.
        const auto quotation = pictures.add(SamplePainter::Snapshot, QStringLiteral("quotation"),
                                            QStringLiteral("871-1"), QSize(800, 500), tone(2),
                                            QStringLiteral("报价单 871"));
        // The area is computed from the sizes and rounded to two places: 820 by 2080 is 1.7056 and
        // becomes "1.71". Dividing by 1e6 makes the result fractional, where whole numbers would
        // be cut off to 1. The money is passed in by the caller, not worked out from area and
        // price.
        const auto lineOf = [&door](int groupId, int id, const char *position, int width, int height,
                                    const char *money) {
            return row({ { "id", id }, { "group_id", groupId }, { "photo_id", 101 },
                         { "product_name", door.value(QStringLiteral("name")) },
                         { "file_url", door.value(QStringLiteral("file_url")) }, { "order_code", QString() },
                         { "color", QStringLiteral("胡桃木") }, { "width", width }, { "height", height },
                         { "count", 1 }, { "area", QString::number(width * height / 1e6, 'f', 2) },
                         { "price", QStringLiteral("680") }, { "money_final", QLatin1String(money) },
                         { "overlap_width", 0 }, { "overlap_count", 0 }, { "user_note", QStringLiteral("轻放") },
                         { "user_select", QString() }, { "note", QString() },
                         { "position", QString::fromUtf8(position) } });
        };
        // Short form for the first group's lines, with the group id 861 fixed.
        const auto line = [&lineOf](int id, const char *position, int width, int height, const char *money) {
            return lineOf(861, id, position, width, height, money);
        };
        // The opening differs from line to line, the handle is the same everywhere. The values are
        // found by label here, not by format id as in the placed orders.
        const auto attrs = [](const char *opening) {
            return QVariantList { row({ { "label", QStringLiteral("开向") }, { "value", QString::fromUtf8(opening) } }),
                                  row({ { "label", QStringLiteral("把手") }, { "value", QStringLiteral("隐形拉手") } }) };
        };
        // Sums are written out and have to be kept consistent by hand: "unpaid_money" is "money"
        // less "pay_money", as 2876 - 1000 = 1876, and "other_money" is the sum of the
        // "other_moneys" rows, 50 + 200 = 250 in the first group. The keys under "attrs" are the
        // line ids as text, so a new line needs its entry there.
        content[QStringLiteral("clientOrderGroups")] = QVariantList {
            row({ { "id", 861 }, { "gid", 871 }, { "group_code", QStringLiteral("经销商-261210-1") },
                  { "customer_name", QStringLiteral("钱女士") }, { "phone", QStringLiteral("13800000006") },
                  { "address", QStringLiteral("样品花园 6 幢") }, { "create_time", QStringLiteral("2026-12-10 09:30:00") },
                  { "measure_time", QStringLiteral("2026-12-11 10:00:00") },
                  { "install_time", QStringLiteral("2026-12-28 09:00:00") }, { "is_send", 1 },
                  { "money", 2876 }, { "pay_money", 1000 }, { "unpaid_money", 1876 }, { "other_money", 250 },
                  { "status", QStringLiteral("已回传") }, { "step", 2 }, { "note", QStringLiteral("周末安装") },
                  { "delivery_time", QStringLiteral("2026-12-20") }, { "finish_time", QString() },
                  { "pay_note", QStringLiteral("定金已付") },
                  { "delivery_company", QStringLiteral("顺丰物流") }, { "delivery_phone", QStringLiteral("95338") },
                  { "delivery_number", QStringLiteral("SF2026121001") }, { "delivery_note", QStringLiteral("易碎品") },
                  { "orders", QVariantList { line(8611, "主卧", 820, 2080, "1160"), line(8612, "次卧", 780, 2050, "1086") } },
                  { "attrs", QVariantMap { { QStringLiteral("8611"), attrs("左开") },
                                           { QStringLiteral("8612"), attrs("右开") } } },
                  { "other_moneys", QVariantList { row({ { "name", QStringLiteral("运费") }, { "price", 50 },
                                                         { "quantity", 1 }, { "money", 50 } }),
                                                   row({ { "name", QStringLiteral("安装费") }, { "price", 100 },
                                                         { "quantity", 2 }, { "money", 200 } }) } },
                  { "price_photos", QVariantList { row({ { "id", 1 }, { "file_url", quotation.first } }) } } }),
            // the same dealer's groups further along the ladder, so the detail
            // shows a fresh order, one on its way and one finished
            row({ { "id", 862 }, { "gid", 872 }, { "group_code", QStringLiteral("经销商-261212-1") },
                  { "customer_name", QStringLiteral("孙先生") }, { "phone", QStringLiteral("13800000007") },
                  { "address", QStringLiteral("样品花园 8 幢") }, { "create_time", QStringLiteral("2026-12-12 11:00:00") },
                  { "measure_time", QStringLiteral("2026-12-11 15:00:00") },
                  { "install_time", QStringLiteral("2027-01-05 09:00:00") }, { "is_send", 1 },
                  { "money", 1138 }, { "pay_money", 500 }, { "unpaid_money", 638 }, { "other_money", 50 },
                  { "status", QStringLiteral("已定货") }, { "step", 1 }, { "note", QStringLiteral("年前安装") },
                  { "delivery_time", QString() }, { "finish_time", QString() }, { "pay_note", QString() },
                  { "delivery_company", QString() }, { "delivery_phone", QString() },
                  { "delivery_number", QString() }, { "delivery_note", QString() },
                  { "orders", QVariantList { lineOf(862, 8621, "书房", 800, 2000, "1088") } },
                  { "attrs", QVariantMap { { QStringLiteral("8621"), attrs("左开") } } },
                  { "other_moneys", QVariantList { row({ { "name", QStringLiteral("运费") }, { "price", 50 },
                                                         { "quantity", 1 }, { "money", 50 } }) } },
                  { "price_photos", QVariantList() } }),
            row({ { "id", 863 }, { "gid", 873 }, { "group_code", QStringLiteral("经销商-261120-1") },
                  { "customer_name", QStringLiteral("周女士") }, { "phone", QStringLiteral("13800000008") },
                  { "address", QStringLiteral("样品新村 3 号") }, { "create_time", QStringLiteral("2026-11-20 10:15:00") },
                  { "measure_time", QStringLiteral("2026-11-18 10:00:00") },
                  { "install_time", QStringLiteral("2026-12-18 09:00:00") }, { "is_send", 1 },
                  { "money", 2186 }, { "pay_money", 2186 }, { "unpaid_money", 0 }, { "other_money", 200 },
                  { "status", QStringLiteral("已到货") }, { "step", 6 }, { "note", QStringLiteral("到货后电话联系") },
                  { "delivery_time", QStringLiteral("2026-12-08") }, { "finish_time", QString() },
                  { "pay_note", QStringLiteral("已结清") },
                  { "delivery_company", QStringLiteral("德邦物流") }, { "delivery_phone", QStringLiteral("95353") },
                  { "delivery_number", QStringLiteral("DB2026120801") }, { "delivery_note", QString() },
                  { "orders", QVariantList { lineOf(863, 8631, "厨房", 760, 2000, "1034"),
                                             lineOf(863, 8632, "卫生间", 700, 2000, "952") } },
                  { "attrs", QVariantMap { { QStringLiteral("8631"), attrs("右开") },
                                           { QStringLiteral("8632"), attrs("左开") } } },
                  { "other_moneys", QVariantList { row({ { "name", QStringLiteral("安装费") }, { "price", 100 },
                                                         { "quantity", 2 }, { "money", 200 } }) } },
                  { "price_photos", QVariantList() } }),
            row({ { "id", 864 }, { "gid", 874 }, { "group_code", QStringLiteral("经销商-261105-1") },
                  { "customer_name", QStringLiteral("吴先生") }, { "phone", QStringLiteral("13800000009") },
                  { "address", QStringLiteral("样品广场 1 座") }, { "create_time", QStringLiteral("2026-11-05 16:40:00") },
                  { "measure_time", QStringLiteral("2026-11-03 14:00:00") },
                  { "install_time", QStringLiteral("2026-11-30 09:00:00") }, { "is_send", 1 },
                  { "money", 1285 }, { "pay_money", 1285 }, { "unpaid_money", 0 }, { "other_money", 0 },
                  { "status", QStringLiteral("已安装") }, { "step", 7 }, { "note", QString() },
                  { "delivery_time", QStringLiteral("2026-11-25") }, { "finish_time", QStringLiteral("2026-11-30") },
                  { "pay_note", QStringLiteral("已结清") },
                  { "delivery_company", QStringLiteral("顺丰物流") }, { "delivery_phone", QStringLiteral("95338") },
                  { "delivery_number", QStringLiteral("SF2026112501") }, { "delivery_note", QString() },
                  { "orders", QVariantList { lineOf(864, 8641, "客厅", 900, 2100, "1285") } },
                  { "attrs", QVariantMap { { QStringLiteral("8641"), attrs("左开") } } },
                  { "other_moneys", QVariantList() },
                  { "price_photos", QVariantList() } }),
        };
        // the sample dealer's measuring and installing personnel, and its
        // payments to factories (one the factory has checked)
        content[QStringLiteral("personnel")] = QVariantList {
            row({ { "id", 1 }, { "cid", 21 }, { "personnel_name", QStringLiteral("张师傅") }, { "type", QStringLiteral("0") },
                  { "telephone", QStringLiteral("13900000011") }, { "note", QStringLiteral("量尺") },
                  { "create_time", QStringLiteral("2026-11-02 09:00:00") } }),
            row({ { "id", 2 }, { "cid", 21 }, { "personnel_name", QStringLiteral("李师傅") }, { "type", QStringLiteral("1") },
                  { "telephone", QStringLiteral("13900000012") }, { "note", QStringLiteral("安装组长") },
                  { "create_time", QStringLiteral("2026-11-03 10:00:00") } }),
            row({ { "id", 3 }, { "cid", 21 }, { "personnel_name", QStringLiteral("王师傅") }, { "type", QStringLiteral("1") },
                  { "telephone", QStringLiteral("13900000013") }, { "note", QString() },
                  { "create_time", QStringLiteral("2026-11-20 14:00:00") } }),
        };
        // The amounts are text, so the second can keep its two decimal places. The two payments
        // differ in "status" and "is_read", which shows a checked and an unchecked one.
        content[QStringLiteral("payments")] = QVariantList {
            row({ { "id", 1 }, { "cid", 21 }, { "factory_name", QStringLiteral("样品家具厂") },
                  { "bank_name", QStringLiteral("工商银行") }, { "money", QStringLiteral("10000") },
                  { "pay_time", QStringLiteral("2026-11-05 09:30:00") }, { "status", QStringLiteral("1") },
                  { "note", QStringLiteral("首批货款") }, { "is_factory", QStringLiteral("1") }, { "is_read", QStringLiteral("1") } }),
            row({ { "id", 2 }, { "cid", 21 }, { "factory_name", QStringLiteral("样品家具厂") },
                  { "bank_name", QStringLiteral("建设银行") }, { "money", QStringLiteral("2876.50") },
                  { "pay_time", QStringLiteral("2026-12-10 15:00:00") }, { "status", QStringLiteral("0") },
                  { "note", QStringLiteral("钱女士订单定金") }, { "is_factory", QStringLiteral("1") }, { "is_read", QStringLiteral("0") } }),
        };
        content[QStringLiteral("deliveryCompanies")] = QVariantList {
            row({ { "id", 1 }, { "name", QStringLiteral("顺丰物流") }, { "phone", QStringLiteral("95338") },
                  { "note", QStringLiteral("次日达") }, { "qq", QStringLiteral("10011") }, { "weixin", QString() } }),
            row({ { "id", 2 }, { "name", QStringLiteral("德邦物流") }, { "phone", QStringLiteral("95353") },
                  { "note", QStringLiteral("大件") }, { "qq", QString() }, { "weixin", QStringLiteral("debang") } }),
            row({ { "id", 3 }, { "name", QStringLiteral("安能物流") }, { "phone", QStringLiteral("400-104-0088") },
                  { "note", QString() }, { "qq", QString() }, { "weixin", QString() } }),
        };
        // the factory's order groups of the sample dealer: sub-orders with
        // attributes, stored money lines for one of them and a quotation
        const auto factoryQuotation = pictures.add(SamplePainter::Snapshot, QStringLiteral("quotation"),
                                                   QStringLiteral("881-1"), QSize(800, 500), tone(3),
                                                   QStringLiteral("报价单 881"));
        // The group id is fixed, so this serves group 881 alone. The sum and the final money take
        // the same value because the discount is 10, the full price.
        const auto subOrder = [&door](int id, const char *code, int width, int height, const char *money) {
            return row({ { "id", id }, { "group_id", 881 }, { "order_code", QLatin1String(code) },
                         { "product_name", door.value(QStringLiteral("name")) }, { "product_code", QStringLiteral("A01") },
                         { "color", QStringLiteral("胡桃木") }, { "photo_id", 101 }, { "width", width },
                         { "height", height }, { "count", 1 }, { "price", QStringLiteral("680") },
                         { "area", QString::number(width * height / 1e6, 'f', 2) }, { "suit", 1 },
                         { "money_sum", QLatin1String(money) }, { "discount", 10 },
                         { "money_final", QLatin1String(money) }, { "pay_percent", 0 }, { "note", QStringLiteral("轻放") },
                         { "file_url", door.value(QStringLiteral("file_url")) } });
        };
        content[QStringLiteral("factoryOrderGroups")] = QVariantList {
            row({ { "id", 881 }, { "customer_id", 21 }, { "customer_name", QStringLiteral("样品经销商") },
                  { "buyer_name", QStringLiteral("孙先生") }, { "buyer_addr", QStringLiteral("样品花园 8 幢") },
                  { "buyer_phone", QStringLiteral("13800000008") }, { "create_time", QStringLiteral("2026-12-12 09:00:00") },
                  { "status", QStringLiteral("已确认") }, { "group_code", QStringLiteral("经销商-261212-1") },
                  { "money", 2246 }, { "pay_money", 1000 }, { "delivery_company", QStringLiteral("顺丰物流") },
                  { "delivery_phone", QStringLiteral("95338") }, { "delivery_number", QStringLiteral("SF2026121201") },
                  { "delivery_note", QString() }, { "delivery_time", QStringLiteral("2026-12-22 00:00:00") },
                  { "update_type", 1 }, { "note", QStringLiteral("加急") }, { "finance_pass", 0 },
                  { "finish_time", QString() },
                  { "orders", QVariantList { subOrder(8811, "881-1", 820, 2080, "1160"),
                                             subOrder(8812, "881-2", 780, 2050, "1086") } },
                  { "attrs", QVariantMap { { QStringLiteral("8811"), attrs("左开") },
                                           { QStringLiteral("8812"), attrs("右开") } } },
                  { "moneys", QVariantMap { { QStringLiteral("8811"),
                                              QVariantList { row({ { "name", QStringLiteral("门扇") }, { "price", "680" },
                                                                   { "count", "1.71" }, { "discount", "10" },
                                                                   { "money", "1160" } }) } } } },
                  { "price_photos", QVariantList { row({ { "id", 1 }, { "file_url", factoryQuotation.first } }) } } }),
        };
        // one more group of the sample dealer at every other status, so each
        // tab of the factory's order manager lists something
        const auto plainGroup = [](int id, const char *status, int money, int paid, int released, const char *day) {
            // A group without lines, attributes or quotation, for which the empty lists and maps
            // are still written. The day is passed as month and day, so "12-13" becomes
            // "2026-12-13 10:00:00", and the id also appears in the address and the group code.
            return row({ { "id", id }, { "customer_id", 21 }, { "customer_name", QStringLiteral("样品经销商") },
                         { "buyer_name", QStringLiteral("周女士") }, { "buyer_addr", QStringLiteral("样品小区 %1 号").arg(id) },
                         { "buyer_phone", QStringLiteral("13800000009") },
                         { "create_time", QStringLiteral("2026-%1 10:00:00").arg(QLatin1String(day)) },
                         { "status", QString::fromUtf8(status) }, { "group_code", QStringLiteral("经销商-%1").arg(id) },
                         { "money", money }, { "pay_money", paid }, { "delivery_company", QString() },
                         { "delivery_phone", QString() }, { "delivery_number", QString() }, { "delivery_note", QString() },
                         { "delivery_time", QString() }, { "update_type", 0 }, { "note", QString() },
                         { "finance_pass", released }, { "finish_time", QString() }, { "orders", QVariantList() },
                         { "attrs", QVariantMap() }, { "moneys", QVariantMap() }, { "price_photos", QVariantList() } });
        };
        // The content holds the list by value, so it is taken out, extended and stored again
        // below. Without storing it the new groups would be lost.
        QVariantList factoryGroups = content.value(QStringLiteral("factoryOrderGroups")).toList();
        // Ids go on from 881. The fifth argument, the release, is 1 from the group in production
        // onward and 0 for the two before it.
        factoryGroups << plainGroup(882, "已定货", 1800, 0, 0, "12-13") << plainGroup(883, "已回传", 3200, 500, 0, "12-02")
                      << plainGroup(884, "已开始生产", 5400, 5400, 1, "11-20")
                      << plainGroup(885, "已发货", 2100, 2100, 1, "11-08") << plainGroup(886, "已到货", 960, 960, 1, "10-15");
        content[QStringLiteral("factoryOrderGroups")] = factoryGroups;
        // the sample dealer's logistics pictures
        QVariantList logistics;
        // Two names for the two rounds of the loop. The id is at once the file name, and it may
        // repeat the numbers of the cases because the folder is another one.
        const char *const shots[] = { "发货单", "装车照" };
        for (int i = 0; i < 2; ++i) {
            const auto urls = pictures.add(SamplePainter::Snapshot, QStringLiteral("logistics"), QString::number(701 + i),
                                           QSize(900, 600), tone(i + 1), QString::fromUtf8(shots[i]));
            // The day is 10 + i, so the pictures are dated on two following days; the year is
            // written with two digits here.
            logistics << row({ { "id", 701 + i }, { "cid", 21 }, { "file_url", urls.first }, { "thumb_url", urls.second },
                               { "name", QString::fromUtf8(shots[i]) },
                               { "create_time", QStringLiteral("26-12-%1 16:00:00").arg(10 + i) } });
        }
        content[QStringLiteral("logistics")] = logistics;
    }
    // the order format editor's templates: named lists of format rows
    content[QStringLiteral("orderFormatModels")] = QVariantList {
        row({ { "id", 951 }, { "script_id", QStringLiteral("木门模板") }, { "label", QStringLiteral("宽度") },
              { "basic_type", QStringLiteral("width") }, { "combox_list", QString() }, { "price_list", QString() },
              { "priority", QStringLiteral("1") } }),
        row({ { "id", 952 }, { "script_id", QStringLiteral("木门模板") }, { "label", QStringLiteral("高度") },
              { "basic_type", QStringLiteral("height") }, { "combox_list", QString() }, { "price_list", QString() },
              { "priority", QStringLiteral("2") } }),
        row({ { "id", 953 }, { "script_id", QStringLiteral("木门模板") }, { "label", QStringLiteral("开向") },
              { "basic_type", QString() }, { "combox_list", QStringLiteral("左开;右开") },
              { "price_list", QStringLiteral("0;0") }, { "priority", QStringLiteral("3") } }),
        row({ { "id", 954 }, { "script_id", QStringLiteral("柜门模板") }, { "label", QStringLiteral("拉手") },
              { "basic_type", QString() }, { "combox_list", QStringLiteral("隐形;铝合金") },
              { "price_list", QStringLiteral("0;30") }, { "priority", QStringLiteral("1") } }),
    };
    // Orders kept locally have a numeric "id", and the order's lines are nested inside it. The
    // line id is the order id followed by a two-digit number, 90101 for the first line of 901.
    content[QStringLiteral("localOrders")] = QVariantList {
        // kept by the factory's account, as each account keeps its own
        row({ { "id", 901 }, { "cid", kFactoryId }, { "name", QStringLiteral("赵先生") },
              { "address", QStringLiteral("样品街 18 号") },
              { "tel", QStringLiteral("13900000009") }, { "create_time", QStringLiteral("2026-12-11 10:20:00") },
              { "down_payment", 500 }, { "total_price", 2680 }, { "ps", QString() },
              { "measure_time", QStringLiteral("2026-12-09") }, { "end_time", QStringLiteral("2026-12-25") },
              { "special_requirements", QString() },
              { "orders", QVariantList { row({ { "id", 90101 }, { "gid", 901 }, { "name", QStringLiteral("实木门 A01") },
                                               { "count", 1 }, { "price", 2680 }, { "offer_price", 2680 },
                                               { "other_price", 0 }, { "status", 0 }, { "commodity_type", QStringLiteral("1") },
                                               { "file_url", QString() }, { "ps", QString() },
                                               { "attr", QVariantList() } }) } } }),
    };
    {
        // Caption and row id are fixed: there is one card, and it carries the factory's name.
        const auto card = pictures.add(SamplePainter::Card, QStringLiteral("card"), QStringLiteral("1"),
                                       QSize(900, 540), tone(0), kFactoryName);
        content[QStringLiteral("cardPhoto")] =
                QVariantList { row({ { "id", 1 }, { "file_url", card.first }, { "thumb_url", card.second } }) };
    }
    {
        // the carousel pictures of the company introduction (tovra edition)
        QVariantList intro;
        // Two pictures, 811 and 812, in the folder "intro". Both have the same caption and differ
        // in their tone.
        for (int i = 0; i < 2; ++i) {
            const auto picture = pictures.add(SamplePainter::Snapshot, QStringLiteral("intro"),
                                              QString::number(811 + i), QSize(748, 399), tone(3 + i), kFactoryName);
            intro << row({ { "id", QString::number(811 + i) }, { "file_url", picture.first },
                           { "thumb_url", picture.second } });
        }
        content[QStringLiteral("companyIntro")] = intro;
    }
    // the page editor's introduction pages, one per category; each shows
    // the two carousel pictures above
    content[QStringLiteral("introductionPages")] = QVariantList {
        row({ { "type", QStringLiteral("Korvan简介") }, { "title", QStringLiteral("关于我们") },
              { "text", QStringLiteral("样品家居专注定制家具二十年。") } }),
        row({ { "type", QStringLiteral("企业历程") }, { "title", QStringLiteral("发展历程") },
              { "text", QStringLiteral("从一间工坊到三座工厂。") } }),
        row({ { "type", QStringLiteral("员工天地") }, { "title", QStringLiteral("我们的团队") },
              { "text", QStringLiteral("三百名工匠与设计师。") } }),
    };
    {
        // the company page's section of the sample brand: contact, styled
        // introduction, QR code (0), two honours (1) and a page picture (2)
        QVariantList photos;
        // Each entry gives the type, the file name, how to draw it and its size. The names have to
        // differ because the pictures share a folder.
        const struct {
            int type;
            const char *name;
            SamplePainter::Kind kind;
            QSize size;
            const char *caption;
        } shots[] = {
            { 0, "qr", SamplePainter::Card, QSize(200, 200), "官方微信" },
            { 1, "honour1", SamplePainter::Card, QSize(720, 520), "质量认证" },
            { 1, "honour2", SamplePainter::Card, QSize(720, 520), "优秀供应商" },
            { 2, "page", SamplePainter::Snapshot, QSize(1200, 400), "样品家居展厅" },
        };
        // Counts the pictures for both tone and id. It is raised while the picture is added, so
        // the first one has tone 0 but the id 8701.
        int shot = 0;
        for (const auto &s : shots) {
            const auto picture = pictures.add(s.kind, QStringLiteral("companypage"), QLatin1String(s.name), s.size,
                                              tone(shot++), QString::fromUtf8(s.caption));
            photos << QVariantMap { { QStringLiteral("id"), 8700 + shot }, { QStringLiteral("type"), s.type },
                                    { QStringLiteral("file_url"), picture.first },
                                    { QStringLiteral("thumb_url"), picture.second } };
        }
        // Here the colour is three decimal numbers and the font a size, both as text, while the
        // company record in the first load leaves these two fields empty.
        const QVariantMap information {
            { QStringLiteral("company_name"), kFactoryName }, { QStringLiteral("address"), QStringLiteral("样品路 1 号") },
            { QStringLiteral("telephone"), QStringLiteral("0571-00000000") },
            { QStringLiteral("website"), QStringLiteral("www.sample.invalid") },
            { QStringLiteral("email"), QStringLiteral("service@sample.invalid") },
            { QStringLiteral("fax"), QStringLiteral("0571-00000001") },
            // the page edits and saves the plain text
            { QStringLiteral("company_profile"), QStringLiteral("样品家居专注实木门与定制家具二十年。") },
            { QStringLiteral("color"), QStringLiteral("79,79,79") }, { QStringLiteral("font"), QStringLiteral("14") },
        };
        // two extra contact rows below the fixed ones
        const QVariantList others {
            QVariantMap { { QStringLiteral("name"), QStringLiteral("售后电话") }, { QStringLiteral("value"), QStringLiteral("0571-00000002") } },
            QVariantMap { { QStringLiteral("name"), QStringLiteral("营业时间") }, { QStringLiteral("value"), QStringLiteral("9:00-18:00") } },
        };
        // A map with the brand name as key, so another brand would be a further key beside this
        // one.
        content[QStringLiteral("companySections")] = QVariantMap {
            { kBrand, QVariantMap { { QStringLiteral("information"), information }, { QStringLiteral("photo"), photos },
                                    { QStringLiteral("others"), others } } },
        };
    }
    {
        // the company news: three items of different days, the middle one
        // with two more pictures
        QVariantList news;
        // The extra pictures are a list apart from the news and refer to their item by "nid".
        // "9002" is the second item, so it has to follow if the numbering changes.
        QVariantList newsPhotos;
        const char *const titles[] = { "新品发布会", "展厅开放日", "年终促销" };
        for (int i = 0; i < 3; ++i) {
            const auto cover = pictures.add(SamplePainter::Snapshot, QStringLiteral("news"), QString::number(9001 + i),
                                            QSize(800, 600), tone(i + 4), QString::fromUtf8(titles[i]));
            // Ids are 9001 to 9003 and the days run from the first to the third of the month. The
            // last item has "type" 1, the two before it 0.
            news << QVariantMap { { QStringLiteral("id"), QString::number(9001 + i) },
                                  { QStringLiteral("title"), QString::fromUtf8(titles[i]) },
                                  { QStringLiteral("content"), QStringLiteral("%1：欢迎各位经销商参加。").arg(QString::fromUtf8(titles[i])) },
                                  { QStringLiteral("create_time"), QStringLiteral("2026-12-0%1 10:00:00").arg(i + 1) },
                                  { QStringLiteral("thumb_url"), cover.second },
                                  { QStringLiteral("file_url"), cover.first },
                                  { QStringLiteral("type"), i == 2 ? 1 : 0 } };
        }
        // The files share the folder "news" with the covers, so their numbers start at 9051 to
        // stay clear of them.
        for (int i = 0; i < 2; ++i) {
            const auto extra = pictures.add(SamplePainter::Room, QStringLiteral("news"), QString::number(9051 + i),
                                            QSize(800, 600), tone(i + 1), QStringLiteral("展厅"));
            newsPhotos << QVariantMap { { QStringLiteral("id"), QString::number(9051 + i) },
                                        { QStringLiteral("nid"), QStringLiteral("9002") },
                                        { QStringLiteral("file_url"), extra.first },
                                        { QStringLiteral("thumb_url"), extra.second },
                                        { QStringLiteral("priority"), QString::number(i) } };
        }
        content[QStringLiteral("companyNews")] =
            QVariantMap { { QStringLiteral("news"), news }, { QStringLiteral("photos"), newsPhotos } };
    }
    {
        // the cloud drive: two top-level folders and one below the first
        content[QStringLiteral("cloudFolders")] = QVariantList {
            row({ { "id", 61 }, { "name", QStringLiteral("产品图纸") }, { "priority", 0 },
                  { "subDir", QVariantList { row({ { "id", 63 }, { "name", QStringLiteral("门板") }, { "priority", 0 },
                                                   { "subDir", QVariantList() } }) } } }),
            row({ { "id", 62 }, { "name", QStringLiteral("资料文档") }, { "priority", 1 }, { "subDir", QVariantList() } }),
        };
        // The drawing belongs to the first cloud file, whose folder 63 is the nested one. The
        // files name their folder as text, although the folder ids are numbers.
        const auto drawing = pictures.add(SamplePainter::Door, QStringLiteral("cloud"), QStringLiteral("6101"),
                                          QSize(800, 600), tone(1), QStringLiteral("门板图纸"));
        content[QStringLiteral("cloudFiles")] = QVariantList {
            row({ { "id", 6101 }, { "cid", "63" }, { "name", QStringLiteral("门板图纸.jpg") }, { "file_url", drawing.first },
                  { "create_time", QStringLiteral("2026-12-01 09:30:00") } }),
            row({ { "id", 6102 }, { "cid", "62" }, { "name", QStringLiteral("安装说明.docx") },
                  { "file_url", QStringLiteral("files/cloud/install.docx") }, { "create_time", QStringLiteral("2026-12-02 14:00:00") } }),
            row({ { "id", 6103 }, { "cid", "61" }, { "name", QStringLiteral("展厅视频.mp4") },
                  { "file_url", QStringLiteral("files/cloud/showroom.mp4") }, { "create_time", QStringLiteral("2026-12-03 16:45:00") } }),
        };
        // the forum: three posts with drawn covers, the first commented and scored
        QVariantList posts;
        const QStringList titles { QStringLiteral("新款衣柜上市"), QStringLiteral("展厅布置心得"), QStringLiteral("门板选色建议") };
        // The second post is drawn as a room and the others as wardrobes, to fit the titles. Ids
        // and file names are 7201 to 7203.
        for (int i = 0; i < titles.size(); ++i) {
            const auto cover = pictures.add(i == 1 ? SamplePainter::Room : SamplePainter::Wardrobe, QStringLiteral("forum"),
                                            QString::number(7201 + i), QSize(800, 600), tone(i + 2), titles.at(i));
            // The cover appears twice, as "file_url" and as the one entry of the list "file_urls".
            // Comment, score and comment time are filled together for the first post and are empty
            // texts for the other two.
            posts << row({ { "id", 7201 + i }, { "title", titles.at(i) },
                           { "content", QStringLiteral("%1：欢迎各位经销商交流。").arg(titles.at(i)) },
                           { "name", i == 0 ? QStringLiteral("样品厂家") : QStringLiteral("样品经销商") },
                           { "address", QStringLiteral("杭州") },
                           { "time", QStringLiteral("2026-12-0%1 10:00:00").arg(i + 4) },
                           { "file_url", cover.first },
                           { "file_urls", QVariantList { row({ { "file_url", cover.first } }) } },
                           { "priority", i }, { "mark", QString() },
                           { "comment", i == 0 ? QStringLiteral("很受欢迎") : QString() },
                           { "score", i == 0 ? QStringLiteral("4") : QString() },
                           { "comment_time", i == 0 ? QStringLiteral("2026-12-05 09:00:00") : QString() } });
        }
        content[QStringLiteral("forumPosts")] = posts;
    }
    {
        // user management: an operations managers' group and a sales group,
        // four users, one of them bound to the manager; each has a password,
        // as the user dialog asks for one, the album of the album list and
        // the sample's brand, which the dialog offers
        content[QStringLiteral("userGroups")] = QVariantList {
            row({ { "id", QStringLiteral("31") }, { "group_name", QStringLiteral("运营经理") }, { "editable", QStringLiteral("0") },
                  { "role", 255 }, { "allowed_module_id", QStringLiteral("1,2,4,6,8") }, { "permission_id", QStringLiteral("1,2,3") } }),
            row({ { "id", QStringLiteral("32") }, { "group_name", QStringLiteral("导购") }, { "editable", QStringLiteral("1") },
                  { "role", 1 }, { "allowed_module_id", QStringLiteral("1,2") }, { "permission_id", QStringLiteral("1") } }),
        };
        // Group id, group name and role are passed separately and have to agree with the user
        // groups above, since nothing compares them. The user id is the row id with a 9 in front,
        // so 401 gives "9401".
        const auto user = [](const char *id, const char *name, const char *phone, const char *group, const char *groupName,
                             int role, const char *bound) {
            return row({ { "id", QLatin1String(id) }, { "user_id", QStringLiteral("9%1").arg(QLatin1String(id)) },
                         { "client_id", QString() }, { "username", QString::fromUtf8(name) }, { "telephone", QLatin1String(phone) },
                         { "password", QStringLiteral("user123") }, { "city", QStringLiteral("杭州") }, { "remark", QString() },
                         { "address", QString() }, { "contact", QString() }, { "is_start", QStringLiteral("1") },
                         { "brand", kBrand }, { "login_times", QStringLiteral("3") },
                         { "bind_user_id", QLatin1String(bound) }, { "group_id", QLatin1String(group) },
                         { "group_name", QString::fromUtf8(groupName) }, { "role", role },
                         { "albums", QVariantList { row({ { "id", QStringLiteral("501") }, { "name", QStringLiteral("新品画册") } }) } },
                         { "libs", QVariantList() } });
        };
        // The second user is bound to the first through the last argument, which names a row id
        // and not the longer user id. An empty text means not bound.
        content[QStringLiteral("users")] = QVariantList {
            user("401", "周经理", "13900000401", "31", "运营经理", 255, ""),
            user("402", "吴导购", "13900000402", "32", "导购", 1, "401"),
            user("403", "郑导购", "13900000403", "32", "导购", 1, ""),
            user("404", "冯经理", "13900000404", "31", "运营经理", 255, ""),
        };
        // The ids are what the groups list in "allowed_module_id" and "permission_id", there
        // joined with commas.
        content[QStringLiteral("userModules")] = QVariantMap {
            { QStringLiteral("module"),
              QVariantList { row({ { "id", QStringLiteral("1") }, { "name", QStringLiteral("产品") } }),
                             row({ { "id", QStringLiteral("2") }, { "name", QStringLiteral("画册") } }),
                             row({ { "id", QStringLiteral("6") }, { "name", QStringLiteral("经销商") } }),
                             row({ { "id", QStringLiteral("8") }, { "name", QStringLiteral("下单") } }) } },
            { QStringLiteral("permission"),
              QVariantList { row({ { "id", QStringLiteral("1") }, { "name", QStringLiteral("查看") } }),
                             row({ { "id", QStringLiteral("2") }, { "name", QStringLiteral("编辑产品") } }),
                             row({ { "id", QStringLiteral("3") }, { "name", QStringLiteral("查看价格") } }) } },
        };
        // the background-music library: two pieces, the first plays
        content[QStringLiteral("musicLibrary")] = QVariantList {
            row({ { "id", QStringLiteral("21") }, { "name", QStringLiteral("晨光") }, { "use", true },
                  { "file_url", QStringLiteral("files/music/morning.mp3") } }),
            row({ { "id", QStringLiteral("22") }, { "name", QStringLiteral("午后") }, { "use", false },
                  { "file_url", QStringLiteral("files/music/afternoon.mp3") } }),
        };
    }
    // Has to stay the last step: a picture added after this would be named in a row but missing
    // from the list, and write() would not draw it.
    content[QStringLiteral("pictures")] = pictures.list();
    return content;
}

namespace {

// Callers may pass a null pointer if they do not want the text. The result is always false, so
// that a failing function can report and leave in one statement.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Writes through QSaveFile, which collects the data in a temporary file and puts it in place on
// commit(). A failed write therefore leaves an earlier file of that name as it was.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // The three steps run in this order and stop at the first failure, so a file written in part
    // is not committed. The byte count is compared because write() can return less than it was
    // given, or -1.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

// load() reads the version back from this text. It expects a line that starts with "version:" and
// ends in a single semicolon, so that form has to be kept.
QByteArray editionFile()
{
    QByteArray text;
    text += "# Edition file of the sample installation.\n";
    text += "--version switch\n";
    text += "vomix:1;\n";
    text += "--public setup\n";
    // The first part has to become a QByteArray through the addition, as two plain C strings
    // cannot be joined with a plus sign.
    text += "version:" + QByteArray(SampleLibrary::ProgramVersion) + ";\n";
    text += "--custom\n";
    text += "@vomix\n";
    text += "name:V;\n"; // the title bar reads "V" + "omix "
    text += "upgrade:vomix_setup;\n";
    return text;
}

} // namespace

// Makes a library folder from nothing. It neither reads nor changes the loaded content, so load()
// has to be called before the new library can be used. It stops at the first error, and files
// written up to then stay in the folder.
bool SampleLibrary::write(const QString &folder, QString *error)
{
    const QVariantMap content = build();
    // mkpath(".") makes the folder itself together with missing parents, and succeeds if it is
    // there already.
    QDir root(folder);
    if (!root.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("cannot make %1").arg(folder));

    // The pictures are written before the JSON document. If one of them fails, no new sample.json
    // appears that would refer to missing files.
    for (const QVariant &item : content.value(QStringLiteral("pictures")).toList()) {
        const QVariantMap picture = item.toMap();
        // Turns the plain values of the record back into what the painter takes. The keys have to
        // be the ones PictureList::add() has written; a missing one would read as 0 or an empty
        // text.
        const QImage image = SamplePainter::draw(
                SamplePainter::Kind(picture.value(QStringLiteral("kind")).toInt()),
                QSize(picture.value(QStringLiteral("width")).toInt(), picture.value(QStringLiteral("height")).toInt()),
                QColor(picture.value(QStringLiteral("tone")).toString()),
                picture.value(QStringLiteral("caption")).toString());
        // The thumbnail is made from the finished drawing, so the two show the same picture and
        // the drawing is done once.
        const QList<QPair<QString, QImage>> files = {
            { picture.value(QStringLiteral("file")).toString(), image },
            { picture.value(QStringLiteral("thumb")).toString(), SamplePainter::thumbnail(image, 200) },
        };
        for (const auto &file : files) {
            // For color/201 this is "pictures/sample/color/201.jpg" below the library folder.
            // picturePath() puts the same parts together when reading, so both have to change at
            // once.
            const QString path = root.filePath(QLatin1String(kPictureDir) + QLatin1Char('/') + file.first);
            // The folder is made from the file's own path, so a new picture folder needs no entry
            // anywhere. If it cannot be made, the save below fails and reports the path.
            QDir().mkpath(QFileInfo(path).path());
            // The format is named explicitly and does not depend on the file ending; 85 is the
            // quality, on a scale that ends at 100.
            if (!file.second.save(path, "JPG", 85))
                return fail(error, QStringLiteral("cannot write %1").arg(path));
        }
    }

    // Converts the whole content, the picture list included. JSON has one kind of number, so a
    // reader should ask for toInt() or toString() and not rely on the type a value had in build().
    const QByteArray json = QJsonDocument::fromVariant(content).toJson(QJsonDocument::Indented);
    // The second file is written only if the first one succeeded, and the error text is that of
    // the one that failed.
    return writeFile(root.filePath(QLatin1String(kContentFile)), json, error)
            && writeFile(root.filePath(QStringLiteral("config.conf")), editionFile(), error);
}

// Reads a library that write() has made. The members are set after the document has been read and
// accepted, so a failed call leaves a library loaded earlier usable.
bool SampleLibrary::load(const QString &folder, QString *error)
{
    QFile file(QDir(folder).filePath(QLatin1String(kContentFile)));
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("no sample library in %1 (make one with samplelibrary)").arg(folder));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // True for text that cannot be parsed, which gives an empty document, and also for a document
    // that is a list at its top level.
    if (!document.isObject())
        return fail(error, QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString()));
    // Stored as an absolute path, so that picturePath() still finds the files if the program
    // changes its working directory later.
    m_folder = QDir(folder).absolutePath();
    // Keeps the whole document in memory; lookups do not go back to the file, so a library written
    // anew has to be loaded again.
    m_content = document.object().toVariantMap();

    // The version the program reads from its edition file.
    m_programVersion = QLatin1String(ProgramVersion);
    // This file may be missing. The version then stays at the built-in value set just before, and
    // loading still succeeds.
    QFile edition(QDir(folder).filePath(QStringLiteral("config.conf")));
    if (edition.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&edition);
        stream.setCodec("UTF-8");
        while (!stream.atEnd()) {
            const QString line = stream.readLine().trimmed();
            // "version:" is 8 characters and the closing semicolon one more, so a line of 9 holds
            // no version and is passed over. The heading "--version switch" does not match,
            // because it starts with dashes.
            if (line.startsWith(QLatin1String("version:")) && line.size() > 9) {
                // Takes what lies between the colon and the last character: "version:1.0.0;" has
                // 14 characters, so 5 are taken from position 8, which is "1.0.0". The first such
                // line counts.
                m_programVersion = line.mid(8, line.size() - 9);
                break;
            }
        }
    }
    return true;
}

// Returns the account with its login data, or an empty map. An unknown user and a wrong password
// give the same result, so a caller that has to tell them apart needs accountByUser() as well.
QVariantMap SampleLibrary::account(const QString &user, const QString &password) const
{
    const QVariantMap found = accountByUser(user);
    // The comparison is exact, including case. For an unknown user the map is empty already, and
    // it stays so whichever branch is taken.
    return found.value(QStringLiteral("password")).toString() == password ? found : QVariantMap();
}

// Finds an account by its user name without a password check. The result is a copy that still
// contains the stored password, which callers should bear in mind before passing it on.
QVariantMap SampleLibrary::accountByUser(const QString &user) const
{
    for (const QVariant &item : accounts()) {
        const QVariantMap account = item.toMap();
        // An empty name is refused here because an account without a "user" entry would read as an
        // empty text and match it.
        if (!user.isEmpty() && account.value(QStringLiteral("user")).toString() == user)
            return account;
    }
    return QVariantMap();
}

// Turns an address from the rows into the path of a file on disk. The result is empty if nothing
// is loaded, if the address has another first folder or an unsuitable part, or if there is no such
// file, so an empty text is the one case a caller has to handle.
QString SampleLibrary::picturePath(const QString &relative) const
{
    const QString prefix = QLatin1String(PictureFolder) + QLatin1Char('/');
    // The folder is empty until load() has succeeded. The prefix includes the slash, so a folder
    // whose name merely begins the same way, such as "samples/", does not pass.
    if (m_folder.isEmpty() || !relative.startsWith(prefix))
        return QString();
    // only plain names below the picture folder: no way out of it
    const QStringList parts = relative.split(QLatin1Char('/'));
    // An empty part comes from a doubled, leading or trailing slash. "sample/../sample.json" is
    // refused at its second part, before a path is put together.
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    const QString path = m_folder + QLatin1Char('/') + QLatin1String(kPictureDir) + QLatin1Char('/') + relative;
    // isFile() is false for folders as well as for missing files, so "sample/color" gives an empty
    // result even though that folder exists.
    return QFileInfo(path).isFile() ? path : QString();
}
