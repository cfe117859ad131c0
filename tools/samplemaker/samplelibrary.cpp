#include "samplelibrary.h"

#include "outlinetext.h"
#include "samplepainter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>

const char SampleLibrary::FactoryUser[] = "13800000000";
const char SampleLibrary::FactoryPassword[] = "sample123";
const char SampleLibrary::DealerUser[] = "13900000000";
const char SampleLibrary::DealerPassword[] = "dealer123";
const char SampleLibrary::ProgramVersion[] = "1.0.0";
const char SampleLibrary::PictureFolder[] = "sample";

namespace {

const char kContentFile[] = "sample.json";
const char kPictureDir[] = "pictures";

const QString kBrand = QStringLiteral("样品家居");
const QString kFactoryName = QStringLiteral("样品家居工厂");
const QString kDealerName = QStringLiteral("杭州样品经销商");
const QString kFactoryId = QStringLiteral("1");
const QString kFactoryUid = QStringLiteral("1001");
const QString kDealerId = QStringLiteral("21");
const QString kDealerUid = QStringLiteral("2001");

QString pictureUrl(const QString &kind, const QString &name)
{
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
        const QString file = pictureUrl(folder, name);
        const QString thumb = pictureUrl(folder, name + QStringLiteral("_t"));
        QVariantMap picture;
        picture[QStringLiteral("file")] = file;
        picture[QStringLiteral("thumb")] = thumb;
        picture[QStringLiteral("kind")] = int(kind);
        picture[QStringLiteral("width")] = size.width();
        picture[QStringLiteral("height")] = size.height();
        picture[QStringLiteral("tone")] = tone.name();
        picture[QStringLiteral("caption")] = caption;
        m_pictures.append(picture);
        return qMakePair(file, thumb);
    }
    QVariantList list() const { return m_pictures; }

private:
    QVariantList m_pictures;
};

struct Catalogue
{
    int id;
    int library;
    const char *name;
    SamplePainter::Kind kind;
    const char *stem; // product name stem
};

const Catalogue kProductCatalogues[] = {
    { 11, 1, "实木门", SamplePainter::Door, "实木门" },
    { 12, 1, "复合门", SamplePainter::Door, "复合门" },
    { 21, 2, "推拉衣柜", SamplePainter::Wardrobe, "推拉衣柜" },
    { 22, 2, "平开衣柜", SamplePainter::Wardrobe, "平开衣柜" },
    { 31, 3, "整体橱柜", SamplePainter::Cabinet, "整体橱柜" },
    { 32, 3, "吊柜", SamplePainter::Cabinet, "吊柜" },
};
const int kProductsPerCatalogue = 6;
const int kColourCount = 8;
const int kColoursPerProduct = 3;
const int kRoomsPerLibrary = 2;

// The rooms a product of a library is shown in: those of its library's
// room catalogue.
QString roomIds(int library)
{
    QStringList ids;
    for (int i = 0; i < kRoomsPerLibrary; ++i)
        ids << QString::number(401 + (library - 1) * kRoomsPerLibrary + i);
    return ids.join(QLatin1Char(','));
}

const char *const kToneNames[] = { "#8b5a2b", "#c19a6b", "#f0ead6", "#6b4423", "#a0522d",
                                   "#556b2f", "#708090", "#d2b48c" };

QColor tone(int index)
{
    return QColor(QLatin1String(kToneNames[index % int(sizeof(kToneNames) / sizeof(kToneNames[0]))]));
}

QVariantMap row(std::initializer_list<QPair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto &value : values)
        map.insert(value.first, value.second);
    return map;
}

QString outlineText(const QPolygonF &fractions)
{
    return OutlineText::polygonText(OutlineText::Polygon(fractions.cbegin(), fractions.cend()), OutlineText::Fixed);
}

// The materials an area offers, by the area's name: glass and boards for
// door and wardrobe panels, boards for frames and carcasses.
QString areaMaterials(const QString &area)
{
    if (area == QLatin1String("门框") || area == QLatin1String("吊柜") || area == QLatin1String("地柜"))
        return QStringLiteral("304,305,306");
    if (area == QLatin1String("台面"))
        return QStringLiteral("303,306");
    return QStringLiteral("301,302,303,304,305,306");
}

QVariantMap loginData(bool factory)
{
    QVariantMap data;
    data[QStringLiteral("id")] = factory ? kFactoryId : kDealerId;
    data[QStringLiteral("uid")] = factory ? kFactoryUid : kDealerUid;
    data[QStringLiteral("type")] = factory ? QStringLiteral("0") : QStringLiteral("1");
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
    if (!factory) {
        data[QStringLiteral("is_start")] = QStringLiteral("1");
        data[QStringLiteral("factory_id")] = kFactoryId;
    }
    return data;
}

QVariantMap sampleAccount(bool factory)
{
    QVariantMap account;
    account[QStringLiteral("user")] = QLatin1String(factory ? SampleLibrary::FactoryUser : SampleLibrary::DealerUser);
    account[QStringLiteral("password")] =
            QLatin1String(factory ? SampleLibrary::FactoryPassword : SampleLibrary::DealerPassword);
    account[QStringLiteral("kind")] = factory ? QStringLiteral("factory") : QStringLiteral("dealer");
    account[QStringLiteral("login")] = loginData(factory);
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
    return QVariantList {
        row({ { "id", QStringLiteral("1") }, { "name", QStringLiteral("门扇") }, { "priority", QStringLiteral("1") } }),
        row({ { "id", QStringLiteral("2") }, { "name", QStringLiteral("五金") }, { "priority", QStringLiteral("2") } }),
        row({ { "id", QStringLiteral("3") }, { "name", QStringLiteral("工艺") }, { "priority", QStringLiteral("3") } }),
    };
}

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
    const auto option = [](int id, int format, const QString &text, const QString &image, int priority) {
        return row({ { "id", QString::number(id) }, { "fid", QString::number(format) }, { "text", text },
                     { "image", image }, { "priority", QString::number(priority) } });
    };
    QVariantList options;
    for (int i = 0; i < 3; ++i) {
        const QVariantMap colour = colors.at(i).toMap();
        options << option(141 + i, 14, colour.value(QStringLiteral("name")).toString(),
                          colour.value(QStringLiteral("thumb_url")).toString(), i + 1);
    }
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
    return QVariantList {
        row({ { "id", 1 }, { "name", QStringLiteral("宽度") }, { "priority", 1 }, { "related_fid", 12 } }),
        row({ { "id", 2 }, { "name", QStringLiteral("高度") }, { "priority", 2 }, { "related_fid", 13 } }),
    };
}

// A line of a sales order: one of the sample's products at its sale price.
QVariantMap saleLine(const QVariantList &products, int productId, const QString &lineId, int amount,
                     const QString &rules, const QString &location, const QString &otherPrice, const QString &remark,
                     const QStringList &measured = QStringList())
{
    QVariantMap product;
    for (const QVariant &item : products) {
        if (item.toMap().value(QStringLiteral("id")).toInt() == productId)
            product = item.toMap();
    }
    QVariantList attrs;
    for (int i = 0; i < measured.size(); ++i)
        attrs << row({ { "fid", i + 1 }, { "oid", lineId.toInt() }, { "value", measured.at(i) } });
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
    const QString none = QStringLiteral("0000-00-00 00:00:00");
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
    return QVariantList {
        order("604", "周先生", "13800000014", "宁波市鄞州区样品路 66 号", "2026-12-11 09:05:00", "0000-00-00",
              "0", "先报价", 0, nullptr, "", nullptr,
              { saleLine(products, 125, QStringLiteral("6041"), 1, QStringLiteral("颜色:黑胡桃"),
                         QStringLiteral("厨房"), QStringLiteral("0"), QString()) }),
        order("603", "刘女士", "13800000013", "杭州市滨江区样品花园 8 幢 1502", "2026-12-08 16:40:00",
              "2026-12-15 00:00:00", "1000", "", 1, nullptr, "", nullptr,
              { saleLine(products, 113, QStringLiteral("6031"), 1, QStringLiteral("颜色:象牙白;宽:1800;高:2400"),
                         QStringLiteral("主卧"), QStringLiteral("300"), QStringLiteral("镜面门板")) }),
        order("602", "陈先生", "13800000012", "杭州市西湖区样品小区 3 幢 201", "2026-12-02 10:15:00",
              "2026-12-06 00:00:00", "2000", "主卧和次卧", 2, "2026-12-06 14:30:00", "张师傅", nullptr,
              { saleLine(products, 101, QStringLiteral("6021"), 2, QStringLiteral("颜色:胡桃木;开向:左开;门套:单包"),
                         QStringLiteral("主卧"), QStringLiteral("200"), QStringLiteral("静音锁"),
                         { QStringLiteral("820"), QStringLiteral("2080") }),
                saleLine(products, 107, QStringLiteral("6022"), 1, QStringLiteral("颜色:白橡木;开向:右开"),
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
    const auto product = [&products](int id) {
        for (const QVariant &item : products) {
            if (item.toMap().value(QStringLiteral("id")).toInt() == id)
                return item.toMap();
        }
        return QVariantMap();
    };
    const auto attr = [](int fid, const QString &value, const QString &detailText = QString(),
                         const QString &detailImage = QString()) {
        return row({ { "fid", fid }, { "value", value }, { "detail_text", detailText }, { "detail_image", detailImage } });
    };
    const auto line = [&](int id, int gid, int productId, int colour, const char *opening, int width, int height,
                          int count, const char *handle, const char *otherInfo) {
        const QVariantMap made = product(productId);
        const QVariantMap color = colors.at(colour).toMap();
        const QString colourName = color.value(QStringLiteral("name")).toString();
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
    const auto group = [&](int id, const char *code, const char *created, int status, const QVariantMap &title,
                           const QVariantList &lines) {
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
    return QVariantList {
        group(853, "XD20261212003", "2026-12-12 16:20:00", 0, leaves,
              { line(8531, 853, 101, 0, "左开", 820, 2080, 2, "隐形拉手", "安装:上门安装"),
                line(8532, 853, 102, 1, "右开", 780, 2050, 1, "铝合金拉手", "备注:周末送货"),
                line(8533, 853, 107, 2, "左开", 800, 2100, 1, "隐形拉手", "") }),
        group(852, "XD20261206002", "2026-12-06 10:05:00", 1, hardware,
              { line(8521, 852, 113, 3, "右开", 1800, 2400, 1, "铝合金拉手", "备注:镜面门板") }),
        group(851, "XD20261128001", "2026-11-28 09:40:00", 3, leaves,
              { line(8511, 851, 103, 4, "左开", 820, 2080, 1, "隐形拉手", "安装:客户自装"),
                line(8512, 851, 104, 5, "右开", 820, 2080, 1, "隐形拉手", "") }),
    };
}

} // namespace

QVariantMap SampleLibrary::build()
{
    PictureList pictures;
    QVariantMap first;

    first[QStringLiteral("setting")] =
            row({ { "id", 1 }, { "welecome_music", QStringLiteral("welcome.mp3") },
                  { "label_display", QStringLiteral("1") }, { "generate_color", QStringLiteral("1") },
                  { "factory_qq", QStringLiteral("10001") }, { "show_frameview", 1 }, { "show_content", 1 },
                  { "is_product_bind", 0 }, { "client_upload", 1 }, { "picture_handle", 0 },
                  { "set_price_each_client", 0 }, { "priority", QStringLiteral("1") },
                  { "show_wechat_mall", 0 } });

    const QVariantList libraries = {
        row({ { "id", 1 }, { "name", QStringLiteral("木门") }, { "is_open", 0 }, { "priority", 1 } }),
        row({ { "id", 2 }, { "name", QStringLiteral("衣柜") }, { "is_open", 0 }, { "priority", 2 } }),
        row({ { "id", 3 }, { "name", QStringLiteral("橱柜") }, { "is_open", 0 }, { "priority", 3 } }),
    };
    first[QStringLiteral("library")] = libraries;

    // colours and materials first: products name them
    QVariantList colorCatalogues, colors, colorSettings;
    colorCatalogues << row({ { "id", 41 }, { "l_id", 1 }, { "name", QStringLiteral("木纹") }, { "priority", 1 },
                             { "f_id", QStringLiteral("0") } })
                    << row({ { "id", 42 }, { "l_id", 2 }, { "name", QStringLiteral("素色") }, { "priority", 2 },
                             { "f_id", QStringLiteral("0") } });
    const char *const colorNames[] = { "胡桃木", "白橡木", "象牙白", "黑胡桃", "樱桃木", "橄榄绿", "烟灰", "原木" };
    for (int i = 0; i < kColourCount; ++i) {
        const int id = 201 + i;
        const auto urls = pictures.add(SamplePainter::Swatch, QStringLiteral("color"), QString::number(id),
                                       QSize(256, 256), tone(i), QString::fromUtf8(colorNames[i]));
        colors << row({ { "id", id }, { "cid", i < 5 ? 41 : 42 }, { "name", QString::fromUtf8(colorNames[i]) },
                        { "from_type", 0 }, { "file_url", urls.first }, { "thumb_url", urls.second },
                        { "price", 20 + i }, { "unit", 1 }, { "is_changing", QStringLiteral("0") },
                        { "retail_price", QString::number(30 + i) } });
    }
    first[QStringLiteral("color_catelog")] = colorCatalogues;
    first[QStringLiteral("color")] = colors;

    QVariantList bomCatalogues, boms;
    bomCatalogues << row({ { "id", 51 }, { "l_id", 1 }, { "name", QStringLiteral("玻璃") }, { "priority", 1 },
                           { "f_id", 0 }, { "is_under", 0 }, { "is_replace", 1 } })
                  << row({ { "id", 52 }, { "l_id", 1 }, { "name", QStringLiteral("板材") }, { "priority", 2 },
                           { "f_id", 0 }, { "is_under", 0 }, { "is_replace", 1 } });
    const char *const bomNames[] = { "磨砂玻璃", "长虹玻璃", "灰镜", "颗粒板", "多层板", "生态板" };
    for (int i = 0; i < 6; ++i) {
        const int id = 301 + i;
        // glass is drawn as glass, boards with their wood grain
        const auto urls = pictures.add(i < 3 ? SamplePainter::Material : SamplePainter::Swatch, QStringLiteral("bom"),
                                       QString::number(id), QSize(256, 256), tone(i + 3), QString::fromUtf8(bomNames[i]));
        boms << row({ { "id", id }, { "cid", i < 3 ? 51 : 52 }, { "name", QString::fromUtf8(bomNames[i]) },
                      { "from_type", 0 }, { "is_under", 0 }, { "is_replace", 1 }, { "hdensity_value", 1 },
                      { "vdensity_value", 1 }, { "up_value", 0 }, { "down_value", 0 }, { "left_value", 0 },
                      { "right_value", 0 }, { "thumb_url", urls.second }, { "file_url", urls.first },
                      { "price", 80 + 10 * i }, { "unit", 1 }, { "fid", 0 }, { "fname", QString() },
                      { "showPicCount", 1 }, { "style_id", QString() }, { "bind_bom_id", QString() },
                      { "is_changing", QStringLiteral("0") }, { "retail_price", QString::number(120 + 10 * i) } });
    }
    first[QStringLiteral("bom_catelog")] = bomCatalogues;
    first[QStringLiteral("bom")] = boms;

    // products: six catalogues of six
    QVariantList productCatalogues, products, details, descriptions, productAreas, productInfos;
    int productIndex = 0;
    for (const Catalogue &catalogue : kProductCatalogues) {
        productCatalogues << row({ { "id", catalogue.id }, { "l_id", catalogue.library },
                                   { "share_ids", QString() }, { "name", QString::fromUtf8(catalogue.name) },
                                   { "priority", catalogue.id % 10 }, { "f_id", QStringLiteral("0") },
                                   { "sort_type", 0 } });
        for (int n = 1; n <= kProductsPerCatalogue; ++n, ++productIndex) {
            const int id = 101 + productIndex;
            const QString name = QStringLiteral("%1 %2%3").arg(QString::fromUtf8(catalogue.stem))
                                         .arg(QChar('A' + catalogue.id % 10 - 1)).arg(n, 2, 10, QChar('0'));
            const QSize size = catalogue.kind == SamplePainter::Cabinet ? QSize(800, 600) : QSize(600, 800);
            const auto urls = pictures.add(catalogue.kind, QStringLiteral("product"), QString::number(id), size,
                                           tone(productIndex), name);
            const int price = 1200 + 150 * productIndex;
            products << row({ { "id", id }, { "cid", catalogue.id }, { "name", name }, { "price", price },
                              { "sale_price", price - 100 }, { "base_price", QString::number(price - 400) },
                              { "view_times", productIndex * 3 }, { "buy_times", productIndex % 4 },
                              { "change_count", 0 }, { "note", QStringLiteral("样品库产品") },
                              { "rids", roomIds(catalogue.library) }, { "is_by_area", 0 }, { "unit", 1 },
                              { "file_url", urls.first }, { "thumb_url", urls.second },
                              { "un_bind_colors", QString() }, { "collect_times", QStringLiteral("0") },
                              { "trial_end_time", QString() }, { "is_trial", QStringLiteral("0") },
                              { "retail_price", QString::number(price + 300) }, { "grid_bom_id", QString() },
                              { "ccContent", QString() }, { "client_id", QString() }, { "client_name", QString() },
                              { "checked", QStringLiteral("1") }, { "settop_time", QString() },
                              { "mark", QString() } });
            details << row({ { "id", 1000 + id }, { "pid", id }, { "name", QStringLiteral("正面") },
                             { "content", name + QStringLiteral(" 细节") }, { "priority", 1 },
                             { "file_url", urls.first }, { "thumb_url", urls.second }, { "from", 0 } });
            descriptions << row({ { "id", 1500 + id }, { "pid", id }, { "is_picture", QStringLiteral("0") },
                                  { "content", QStringLiteral("<p style=\"color:#333333\">%1<br/>%2</p>")
                                                       .arg(name, QStringLiteral("环保板材 · 静音五金")) },
                                  { "select_area", QStringLiteral("0.05,0.84;t") }, { "scale", QStringLiteral("1") } });
            // the areas are the parts the picture draws, each with its materials
            const QList<SamplePainter::Area> parts = SamplePainter::areas(catalogue.kind, size);
            for (int a = 0; a < parts.size(); ++a) {
                const QStringList bids = areaMaterials(parts.at(a).name).split(QLatin1Char(','));
                productAreas << row({ { "id", 10000 + id * 10 + a }, { "pid", id }, { "name", parts.at(a).name },
                                      { "select_area", outlineText(parts.at(a).outline) },
                                      { "bids", bids.join(QLatin1Char(',')) }, { "type", 0 }, { "ellipse", 0 },
                                      { "horizontal", 0 }, { "vertical", 0 }, { "is_main", a == 0 ? 1 : 0 },
                                      { "is_by_area", 0 }, { "rotate", 0 }, { "priority", a + 1 },
                                      { "default_bid", bids.at((productIndex + a) % bids.size()) },
                                      { "gridWidth", 0 }, { "default_grid_bid", QString() } });
            }
            // three colours each, with the product drawn in every one of them
            for (int k = 0; k < kColoursPerProduct; ++k) {
                const int colour = (productIndex + k) % kColourCount;
                const QVariantMap color = colors.at(colour).toMap();
                const auto coloured = pictures.add(catalogue.kind, QStringLiteral("product"),
                                                   QStringLiteral("%1_%2").arg(id).arg(201 + colour), size,
                                                   tone(colour), name);
                colorSettings << row({ { "id", 5000 + productIndex * kColoursPerProduct + k }, { "pid", id },
                                       { "color_id", color.value(QStringLiteral("id")) },
                                       { "thumb_url", coloured.second }, { "file_url", coloured.first },
                                       { "is_binding", 0 } });
            }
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

    first[QStringLiteral("color_setting")] = colorSettings;

    // rooms: a wall and a floor, with an opening on the floor for the product
    QVariantList roomCatalogues, rooms, roomAreas;
    const char *const roomCatalogueNames[] = { "客厅", "卧室", "厨房" };
    for (int i = 0; i < 3; ++i)
        roomCatalogues << row({ { "id", 61 + i }, { "l_id", 1 + i }, { "name", QString::fromUtf8(roomCatalogueNames[i]) },
                                { "priority", QString::number(i + 1) }, { "f_id", 0 } });
    const QSize roomSize(1200, 800);
    for (int i = 0; i < 3 * kRoomsPerLibrary; ++i) {
        const int id = 401 + i;
        const int library = 1 + i / kRoomsPerLibrary;
        const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(roomCatalogueNames[library - 1]))
                                     .arg(i % kRoomsPerLibrary + 1);
        const auto urls = pictures.add(SamplePainter::Room, QStringLiteral("room"), QString::number(id),
                                       roomSize, tone(i + 1), name);
        const int preset = 101 + (library - 1) * 2 * kProductsPerCatalogue;
        rooms << row({ { "id", id }, { "cid", 60 + library }, { "name", name },
                       { "select_area", QString() }, { "shelter_area", QString() },
                       { "bounding", QString() }, { "door_count", 1 }, { "light", 50 }, { "overlap", 0 },
                       { "pid", preset }, { "turn_over", 0 }, { "door_vcount", 1 }, { "vmirror", 0 },
                       { "flag", 0 }, { "file_url", urls.first }, { "thumb_url", urls.second },
                       { "color_id_ex", QString() } });
        const QList<SamplePainter::Area> parts = SamplePainter::areas(SamplePainter::Room, roomSize);
        for (int a = 0; a < parts.size(); ++a) {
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
        const auto cover = pictures.add(SamplePainter::Album, QStringLiteral("album"), QStringLiteral("cover"),
                                        QSize(600, 800), tone(2), QStringLiteral("新品画册"));
        albumCovers << row({ { "id", 501 }, { "name", QStringLiteral("新品画册") }, { "uid", 0 }, { "priority", 1 },
                             { "thumb_url", cover.second }, { "file_url", cover.first }, { "mark", QString() } });
        for (int page = 1; page <= 6; ++page) {
            const auto urls = pictures.add(SamplePainter::Album, QStringLiteral("album"),
                                           QStringLiteral("page%1").arg(page), QSize(600, 800), tone(page),
                                           QStringLiteral("第 %1 页").arg(page));
            albumPages << row({ { "id", 600 + page }, { "aid", 501 }, { "name", QStringLiteral("第 %1 页").arg(page) },
                                { "priority", page }, { "thumb_url", urls.second }, { "file_url", urls.first } });
        }
    }
    first[QStringLiteral("album_cover")] = albumCovers;
    first[QStringLiteral("album")] = albumPages;
    first[QStringLiteral("album_catelog")] = QVariantList {
        row({ { "id", 511 }, { "aid", 501 }, { "name", QStringLiteral("木门") }, { "start_page", 1 },
              { "end_page", 3 }, { "priority", 1 } }),
        row({ { "id", 512 }, { "aid", 501 }, { "name", QStringLiteral("衣柜") }, { "start_page", 4 },
              { "end_page", 6 }, { "priority", 2 } }),
    };

    // two installed cases
    QVariantList cases, casePhotos;
    for (int i = 0; i < 2; ++i) {
        const auto urls = pictures.add(SamplePainter::Snapshot, QStringLiteral("case"), QString::number(701 + i),
                                       QSize(1024, 683), tone(i + 4), QStringLiteral("案例 %1").arg(i + 1));
        cases << row({ { "id", QString::number(701 + i) }, { "cid", QStringLiteral("71") },
                       { "pid", QString::number(101 + i) }, { "city", QStringLiteral("杭州") },
                       { "address", QStringLiteral("样品小区") }, { "create_time", QStringLiteral("2026-01-0%1 10:00:00").arg(i + 1) },
                       { "info", QStringLiteral("安装实景") }, { "view_times", QStringLiteral("0") },
                       { "hide", QStringLiteral("0") }, { "clientId", kDealerId }, { "clientName", kDealerName },
                       { "thumb_url", urls.second }, { "file_url", urls.first },
                       { "name", QStringLiteral("案例 %1").arg(i + 1) }, { "fid", QStringLiteral("0") } });
        casePhotos << row({ { "id", 711 + i }, { "cid", 701 + i }, { "thumb_url", urls.second }, { "file_url", urls.first } });
    }
    first[QStringLiteral("new_case")] = cases;
    first[QStringLiteral("case_photo")] = casePhotos;
    first[QStringLiteral("new_case_catelog")] = QVariantList {
        row({ { "id", QStringLiteral("71") }, { "fId", QStringLiteral("0") }, { "priority", QStringLiteral("1") },
              { "name", QStringLiteral("杭州案例") }, { "lId", QStringLiteral("1") }, { "clientName", kDealerName },
              { "clientId", kDealerId }, { "area", QStringLiteral("杭州") },
              { "createTime", QStringLiteral("2026-01-01 10:00:00") } }),
    };

    // company, brand logo texts, advertisement
    {
        const auto photo = pictures.add(SamplePainter::Snapshot, QStringLiteral("company"), QStringLiteral("801"),
                                        QSize(1024, 683), tone(5), kFactoryName);
        first[QStringLiteral("company_photo")] = QVariantList {
            row({ { "id", 801 }, { "type", 0 }, { "brand_name", kBrand }, { "thumb_url", photo.second },
                  { "file_url", photo.first } }),
        };
    }
    first[QStringLiteral("company_information")] = QVariantList {
        row({ { "id", 1 }, { "company_name", kFactoryName }, { "address", QStringLiteral("样品路 1 号") },
              { "brand", kBrand }, { "telephone", QStringLiteral("0571-00000000") }, { "fax", QString() },
              { "website", QString() }, { "email", QString() }, { "wechat", QString() },
              { "company_profile", QStringLiteral("这是样品服务的示例工厂。") }, { "brand_name", kBrand },
              { "color", QString() }, { "font", QString() } }),
    };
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
    first[QStringLiteral("comment")] = QVariantList();
    first[QStringLiteral("client_grade")] = QVariantList {
        row({ { "id", 1 }, { "name", QStringLiteral("默认等级") }, { "note", QString() }, { "priority", QStringLiteral("1") } }),
    };
    first[QStringLiteral("client_info")] = QVariantList {
        row({ { "id", 1 }, { "client_id", kDealerId }, { "grade_id", QStringLiteral("1") } }),
    };
    first[QStringLiteral("order_setting")] = QVariantList {
        row({ { "id", 1 }, { "cid", kDealerId }, { "name", QStringLiteral("order_type") }, { "value", QStringLiteral("alum") } }),
    };

    // the order formats come with the second load
    QVariantMap second;
    for (const char *key : { "order_format_category", "script_var", "script_var_item", "script_money", "script_area" })
        second[QLatin1String(key)] = QVariantList();
    second[QStringLiteral("order_title")] = formatTitles();
    second[QStringLiteral("order_format")] = orderFormats();
    second[QStringLiteral("new_order_format_detail")] = formatOptions(colors, boms);
    second[QStringLiteral("measue_format")] = measureFormats();

    // what the other requests of a session read
    QVariantMap content;
    content[QStringLiteral("libraryVersion")] = QStringLiteral("1");
    content[QStringLiteral("accounts")] = QVariantList { sampleAccount(true), sampleAccount(false) };
    content[QStringLiteral("first")] = first;
    content[QStringLiteral("second")] = second;
    // what the product page reads beside the full load
    content[QStringLiteral("descriptions")] = descriptions;
    content[QStringLiteral("libraries")] = libraries;
    content[QStringLiteral("albumCovers")] = albumCovers;
    content[QStringLiteral("grades")] = first.value(QStringLiteral("client_grade"));
    content[QStringLiteral("clientInfo")] = QVariantList {
        row({ { "client_id", kDealerId }, { "door_url", QString() }, { "grade_id", QStringLiteral("1") } }),
    };
    content[QStringLiteral("dealers")] = QVariantList {
        row({ { "id", kDealerId }, { "uid", kDealerUid }, { "name", kDealerName },
              { "phone", QLatin1String(DealerUser) }, { "contact_phone", QStringLiteral("0571-11111111") },
              { "city", QStringLiteral("杭州") }, { "address", QStringLiteral("样品街 8 号") },
              { "libs", QStringLiteral("木门,衣柜") }, { "albums", QStringLiteral("新品画册") },
              { "brand", kBrand }, { "grade", QStringLiteral("1") }, { "is_start", QStringLiteral("1") },
              { "login_times", QStringLiteral("3") }, { "lib_right", QString() },
              { "edit_product_price", QStringLiteral("1") }, { "note", QString() } }),
    };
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
              { "cid", QStringLiteral("22") }, { "last_active", QStringLiteral("0000-00-00 00:00:00") } }),
    };
    content[QStringLiteral("loginRecords")] = QVariantList {
        row({ { "login_time", QStringLiteral("2026-12-10 08:45:00") }, { "login_address", QStringLiteral("浙江杭州") },
              { "login_type", QStringLiteral("0") } }),
        row({ { "login_time", QStringLiteral("2026-12-08 19:02:00") }, { "login_address", QStringLiteral("浙江杭州") },
              { "login_type", QStringLiteral("2") } }),
    };
    content[QStringLiteral("readRecords")] = QVariantList {
        row({ { "type", QStringLiteral("0") }, { "type_id", QStringLiteral("101") },
              { "name", QStringLiteral("实木门 A01") }, { "read_time", QStringLiteral("2026-12-10 08:50:00") } }),
        row({ { "type", QStringLiteral("1") }, { "type_id", QStringLiteral("401") },
              { "name", QStringLiteral("客厅 1") }, { "read_time", QStringLiteral("2026-12-10 08:55:00") } }),
        row({ { "type", QStringLiteral("2") }, { "type_id", QStringLiteral("701") },
              { "name", QStringLiteral("样板间 1") }, { "read_time", QStringLiteral("2026-12-10 09:00:00") } }),
    };
    content[QStringLiteral("feedback")] = QVariantList {
        row({ { "id", QStringLiteral("1") }, { "feedback", QString() }, { "feedback_type", QStringLiteral("1") },
              { "feedback_time", QStringLiteral("2026-12-05 10:00:00") }, { "reply", QStringLiteral("已补齐") },
              { "reply_time", QStringLiteral("2026-12-06 09:00:00") } }),
        row({ { "id", QStringLiteral("2") }, { "feedback", QStringLiteral("希望多一些颜色") },
              { "feedback_type", QStringLiteral("0") }, { "feedback_time", QStringLiteral("2026-12-09 16:20:00") },
              { "reply", QString() }, { "reply_time", QString() } }),
    };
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
    // the order centre: groups placed with the factory, their progress, and a local order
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
                                             { "oss_oid", QStringLiteral("F-811") }, { "oss_status", QString() },
                                             { "logistics_info", QString() } }),
                                       row({ { "id", QStringLiteral("812") }, { "gid", QStringLiteral("801") },
                                             { "name", QStringLiteral("衣柜 B02") }, { "status", 3 },
                                             { "oss_oid", QStringLiteral("F-812") },
                                             { "oss_status", QStringLiteral("已出库") },
                                             { "logistics_info", QStringLiteral("顺丰 SF1001") } }) } } },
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
                                             { "oss_oid", QString() }, { "oss_status", QString() },
                                             { "logistics_info", QString() } }) } } },
    };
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
    content[QStringLiteral("consumerOrders")] = consumerOrders(products);
    content[QStringLiteral("olderOrderGroups")] = olderOrderGroups(products, colors);
    content[QStringLiteral("localOrders")] = QVariantList {
        row({ { "id", 901 }, { "name", QStringLiteral("赵先生") }, { "address", QStringLiteral("样品街 18 号") },
              { "tel", QStringLiteral("13900000009") }, { "create_time", QStringLiteral("2026-12-11 10:20:00") },
              { "down_payment", 500 }, { "total_price", 2680 }, { "ps", QString() },
              { "measure_time", QStringLiteral("2026-12-09") }, { "end_time", QStringLiteral("2026-12-25") },
              { "special_requirements", QString() }, { "orders", QVariantList() } }),
    };
    {
        const auto card = pictures.add(SamplePainter::Card, QStringLiteral("card"), QStringLiteral("1"),
                                       QSize(900, 540), tone(0), kFactoryName);
        content[QStringLiteral("cardPhoto")] = QVariantList { row({ { "id", 1 }, { "file_url", card.first } }) };
    }
    content[QStringLiteral("pictures")] = pictures.list();
    return content;
}

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

QByteArray editionFile()
{
    QByteArray text;
    text += "# Edition file of the sample installation.\n";
    text += "--version switch\n";
    text += "vomix:1;\n";
    text += "--public setup\n";
    text += "version:" + QByteArray(SampleLibrary::ProgramVersion) + ";\n";
    text += "--custom\n";
    text += "@vomix\n";
    text += "name:V;\n"; // the title bar reads "V" + "omix "
    text += "upgrade:vomix_setup;\n";
    return text;
}

} // namespace

bool SampleLibrary::write(const QString &folder, QString *error)
{
    const QVariantMap content = build();
    QDir root(folder);
    if (!root.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("cannot make %1").arg(folder));

    for (const QVariant &item : content.value(QStringLiteral("pictures")).toList()) {
        const QVariantMap picture = item.toMap();
        const QImage image = SamplePainter::draw(
                SamplePainter::Kind(picture.value(QStringLiteral("kind")).toInt()),
                QSize(picture.value(QStringLiteral("width")).toInt(), picture.value(QStringLiteral("height")).toInt()),
                QColor(picture.value(QStringLiteral("tone")).toString()),
                picture.value(QStringLiteral("caption")).toString());
        const QList<QPair<QString, QImage>> files = {
            { picture.value(QStringLiteral("file")).toString(), image },
            { picture.value(QStringLiteral("thumb")).toString(), SamplePainter::thumbnail(image, 200) },
        };
        for (const auto &file : files) {
            const QString path = root.filePath(QLatin1String(kPictureDir) + QLatin1Char('/') + file.first);
            QDir().mkpath(QFileInfo(path).path());
            if (!file.second.save(path, "JPG", 85))
                return fail(error, QStringLiteral("cannot write %1").arg(path));
        }
    }

    const QByteArray json = QJsonDocument::fromVariant(content).toJson(QJsonDocument::Indented);
    return writeFile(root.filePath(QLatin1String(kContentFile)), json, error)
            && writeFile(root.filePath(QStringLiteral("config.conf")), editionFile(), error);
}

bool SampleLibrary::load(const QString &folder, QString *error)
{
    QFile file(QDir(folder).filePath(QLatin1String(kContentFile)));
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("no sample library in %1 (make one with samplelibrary)").arg(folder));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(error, QStringLiteral("%1: %2").arg(file.fileName(), parseError.errorString()));
    m_folder = QDir(folder).absolutePath();
    m_content = document.object().toVariantMap();

    // The version the program reads from its edition file.
    m_programVersion = QLatin1String(ProgramVersion);
    QFile edition(QDir(folder).filePath(QStringLiteral("config.conf")));
    if (edition.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&edition);
        stream.setCodec("UTF-8");
        while (!stream.atEnd()) {
            const QString line = stream.readLine().trimmed();
            if (line.startsWith(QLatin1String("version:")) && line.size() > 9) {
                m_programVersion = line.mid(8, line.size() - 9);
                break;
            }
        }
    }
    return true;
}

QVariantMap SampleLibrary::account(const QString &user, const QString &password) const
{
    const QVariantMap found = accountByUser(user);
    return found.value(QStringLiteral("password")).toString() == password ? found : QVariantMap();
}

QVariantMap SampleLibrary::accountByUser(const QString &user) const
{
    for (const QVariant &item : accounts()) {
        const QVariantMap account = item.toMap();
        if (!user.isEmpty() && account.value(QStringLiteral("user")).toString() == user)
            return account;
    }
    return QVariantMap();
}

QString SampleLibrary::picturePath(const QString &relative) const
{
    const QString prefix = QLatin1String(PictureFolder) + QLatin1Char('/');
    if (m_folder.isEmpty() || !relative.startsWith(prefix))
        return QString();
    // only plain names below the picture folder: no way out of it
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    const QString path = m_folder + QLatin1Char('/') + QLatin1String(kPictureDir) + QLatin1Char('/') + relative;
    return QFileInfo(path).isFile() ? path : QString();
}
