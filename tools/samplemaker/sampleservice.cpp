#include "sampleservice.h"

#include "money.h"
#include "outlinetext.h"
#include "replyenvelope.h"

#include <memory>

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSet>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

using Reply = SampleService::Reply;

const QString kLoginPath = QStringLiteral("/VX_Common/login/");
const QString kUserServicePath = QStringLiteral("/DO_DO_Dazi/1.0.1/user/");
const QString kNewOrderPath = QStringLiteral("/DO_DO_Dazi/1.0.1/order/");
const QString kSupporterPath = QStringLiteral("/mabrel/public/user/getVomixServiceSupporter");

Reply jsonReply(const QVariant &value)
{
    return VomixTest::FakeMakerService::json(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

Reply textReply(const QString &text)
{
    return VomixTest::FakeMakerService::text(text.toUtf8());
}

// A route-style reply.
Reply envelope(const QString &status, const QString &msg, const QVariant &data)
{
    QVariantMap map;
    map[QStringLiteral("status")] = status;
    map[QStringLiteral("msg")] = msg;
    map[QStringLiteral("data")] = data;
    return jsonReply(map);
}

QString cookieValue(const QByteArray &cookies, const QByteArray &name)
{
    for (const QByteArray &part : cookies.split(';')) {
        const QByteArray pair = part.trimmed();
        if (pair.startsWith(name + '='))
            return QString::fromUtf8(pair.mid(name.size() + 1));
    }
    return QString();
}

// "image/resize,m_lfit,h_200,w_200" -> 200 x 200; anything else -> invalid.
QSize resizeBound(const QString &process)
{
    if (!process.startsWith(QLatin1String("image/resize,")))
        return QSize();
    int width = 0;
    int height = 0;
    for (const QString &part : process.mid(13).split(QLatin1Char(','))) {
        if (part.startsWith(QLatin1String("w_")))
            width = part.mid(2).toInt();
        else if (part.startsWith(QLatin1String("h_")))
            height = part.mid(2).toInt();
    }
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return QSize();
    return QSize(width, height);
}

// The order formats of the second load in the shape the older order module
// and the order cards read them: a field object per format row, its options
// (with their "fid", which the cards send back) in priority order and its
// preselected option as "detail_id". `keep` picks the rows.
QVariantList formatFields(const QVariantMap &second, const std::function<bool(const QVariantMap &)> &keep)
{
    const auto byPriority = [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("priority")).toInt() < b.toMap().value(QStringLiteral("priority")).toInt();
    };
    QVariantList rows;
    for (const QVariant &item : second.value(QStringLiteral("order_format")).toList()) {
        if (keep(item.toMap()))
            rows << item;
    }
    std::stable_sort(rows.begin(), rows.end(), byPriority);
    QVariantList options = second.value(QStringLiteral("new_order_format_detail")).toList();
    std::stable_sort(options.begin(), options.end(), byPriority);

    QVariantList fields;
    for (const QVariant &item : qAsConst(rows)) {
        const QVariantMap format = item.toMap();
        const int id = format.value(QStringLiteral("id")).toInt();
        QVariantList own;
        for (const QVariant &entry : qAsConst(options)) {
            const QVariantMap option = entry.toMap();
            if (option.value(QStringLiteral("fid")).toInt() != id)
                continue;
            own << QVariantMap { { QStringLiteral("id"), option.value(QStringLiteral("id")).toInt() },
                                 { QStringLiteral("fid"), id },
                                 { QStringLiteral("text"), option.value(QStringLiteral("text")) },
                                 { QStringLiteral("image"), option.value(QStringLiteral("image")) } };
        }
        fields << QVariantMap { { QStringLiteral("id"), id }, { QStringLiteral("name"), format.value(QStringLiteral("name")) },
                                { QStringLiteral("detail_id"), format.value(QStringLiteral("detail_id")).toInt() },
                                { QStringLiteral("options"), own } };
    }
    return fields;
}

// The addresses of the sample's own object store in `body` on the run that
// answers, `host` ("127.0.0.1:<port>" as the program asked it): an upload's
// address was kept as the program sent it, with the port of the run it was
// made on, and each start of a run listens on a port of its own.
QByteArray ownAddressesOn(const QByteArray &body, const QByteArray &host)
{
    if (host.isEmpty())
        return body;
    QByteArray out;
    int from = 0;
    for (;;) {
        int at = -1;
        int length = 0;
        for (const char *own : { "127.0.0.1:", "localhost:" }) {
            // only an address's host: "//" or, in a JSON text, "\/" before it
            for (int found = body.indexOf(own, from); found >= 0; found = body.indexOf(own, found + 1)) {
                if (found > 0 && body.at(found - 1) == '/') {
                    if (at < 0 || found < at) {
                        at = found;
                        length = int(qstrlen(own));
                    }
                    break;
                }
            }
        }
        if (at < 0)
            break;
        int end = at + length;
        while (end < body.size() && end - at - length < 5 && body.at(end) >= '0' && body.at(end) <= '9')
            ++end;
        const bool port = end > at + length && (end == body.size() || body.at(end) < '0' || body.at(end) > '9');
        out += body.mid(from, at - from);
        out += port ? host : body.mid(at, end - at);
        from = end;
    }
    if (from == 0)
        return body;
    out += body.mid(from);
    return out;
}

} // namespace

namespace {

// The cloud drive's and the forum's route services.
const QString kCloudSharePath = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/");
const QString kForumSharePath = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCommunication/");

QString shareAbsoluteUrl(const QString &root, const QString &url)
{
    // no picture stays no picture: the root alone would be asked for as one
    if (url.isEmpty())
        return url;
    return url.startsWith(QLatin1String("http")) ? url : root + url;
}

QVariantList shareRowsWithUrls(const QVariantList &rows, const QString &root)
{
    QVariantList out;
    for (const QVariant &item : rows) {
        QVariantMap record = item.toMap();
        if (record.contains(QStringLiteral("file_url")))
            record[QStringLiteral("file_url")] = shareAbsoluteUrl(root, record.value(QStringLiteral("file_url")).toString());
        if (record.contains(QStringLiteral("file_urls")))
            record[QStringLiteral("file_urls")] = shareRowsWithUrls(record.value(QStringLiteral("file_urls")).toList(), root);
        out << record;
    }
    return out;
}

QVariantMap shareBodyData(const VomixTest::FakeMakerService::Request &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("data")).toObject().toVariantMap();
}

// The segments of a route after `prefix`, each decoded: a folder name may
// hold a slash.
QStringList routeSegments(const VomixTest::FakeMakerService::Request &request, const QString &prefix)
{
    QByteArray target = request.rawTarget;
    const int query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    const QByteArray marker = prefix.toUtf8();
    const int at = target.indexOf(marker);
    const QByteArray route = at >= 0 ? target.mid(at + marker.size()) : target;
    QStringList segments;
    for (const QByteArray &segment : route.split('/'))
        segments << QUrl::fromPercentEncoding(segment);
    return segments;
}

QString nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The cloud folders a user may see: "getUserCatelog/<uid>" lists those
// "setUserCatelog/<uid>/<ids>" gave (each id a path segment of its own
// encoding), the first top-level folder until then.
const QString kCloudPermissionPath = QStringLiteral("/VX_Common/manageCase/");

// False when the path is none the service knows.
bool cloudPermissionAnswer(SampleRecords &records, const QVariantList &folders,
                           const VomixTest::FakeMakerService::Request &request, Reply &reply)
{
    const QStringList segments = routeSegments(request, kCloudPermissionPath);
    const QString route = segments.value(0);
    const QString permissions = QStringLiteral("cloudPermissions");
    const QString uid = segments.value(1);
    if (route == QLatin1String("getUserCatelog")) {
        const QVariantMap given = uid.isEmpty() ? QVariantMap() : records.find(permissions, uid);
        QVariantList listed;
        if (given.isEmpty()) {
            listed << QVariantMap { { QStringLiteral("id"), folders.value(0).toMap().value(QStringLiteral("id")) } };
        } else {
            for (const QVariant &id : given.value(QStringLiteral("folders")).toList())
                listed << QVariantMap { { QStringLiteral("id"), id } };
        }
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), listed);
        return true;
    }
    if (route == QLatin1String("setUserCatelog")) {
        // the ids are split before they are decoded: an id may hold a comma
        QByteArray target = request.rawTarget;
        const int query = target.indexOf('?');
        if (query >= 0)
            target.truncate(query);
        const QList<QByteArray> raw = target.split('/');
        QVariantList ids;
        for (const QByteArray &id : raw.size() >= 2 && segments.size() >= 3 ? raw.last().split(',') : QList<QByteArray>()) {
            if (!id.isEmpty())
                ids << QUrl::fromPercentEncoding(id);
        }
        QSet<QString> known;
        for (const QVariant &folder : records.rows(QStringLiteral("cloudFolders")))
            known.insert(folder.toMap().value(QStringLiteral("id")).toString());
        bool valid = !uid.isEmpty() && segments.size() == 3;
        for (const QVariant &id : qAsConst(ids))
            valid = valid && known.contains(id.toString());
        if (!valid) {
            reply = envelope(QStringLiteral("0"), QStringLiteral("no"), QVariantList());
            return true;
        }
        records.put(permissions, QVariantMap { { QStringLiteral("id"), uid }, { QStringLiteral("folders"), ids } });
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList());
        return true;
    }
    return false;
}

// The brand interface designs ("Pelmo"): the sample has none to list.
const QString kPelmoPath = QStringLiteral("/ZU_Virara_Dedi/1.0.1/brandInterface/");

bool pelmoAnswer(const VomixTest::FakeMakerService::Request &request, Reply &reply)
{
    const QString route = request.path.mid(request.path.indexOf(kPelmoPath) + kPelmoPath.size());
    if (route != QLatin1String("getBrandListInterface") && route != QLatin1String("editBrandInterfaceName"))
        return false;
    reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList());
    return true;
}

} // namespace

SampleService::SampleService(const SampleLibrary &library, const QString &keptFolder)
    : m_library(library)
{
    // what an earlier run kept stands in for the sample's lists it holds
    if (!keptFolder.isEmpty())
        m_records.keepIn(keptFolder);
    // what the start itself changes is written once
    SampleRecords::Change starting(m_records);
    // the signed-in programs' sessions: a restarted service still knows them
    m_records.hold(QStringLiteral("sessions"), QVariantList());
    // every table of the full load, so what a screen changes comes back with
    // the next load; new ids of a few lists start where the service's
    // answers always began
    static const QHash<QString, int> firstIds {
        { QStringLiteral("album"), 9601 }, { QStringLiteral("album_catelog"), 9521 },
        { QStringLiteral("new_case_catelog"), 7000 }, { QStringLiteral("new_case"), 7500 },
        { QStringLiteral("case_photo"), 7700 }, { QStringLiteral("tv_photo"), 8601 },
        { QStringLiteral("product"), 9001 }, { QStringLiteral("product_area"), 9501 },
        { QStringLiteral("color_setting"), 9601 }, { QStringLiteral("product_catelog"), 9000 },
        { QStringLiteral("room_catelog"), 9000 }, { QStringLiteral("color_catelog"), 9000 },
        { QStringLiteral("bom_catelog"), 9000 }, { QStringLiteral("label"), 31 },
        { QStringLiteral("album_area"), 9701 }, { QStringLiteral("accesso"), 871 },
        { QStringLiteral("loginPhoto"), 911 },
    };
    const QVariantMap first = library.firstLoad();
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (it.value().userType() == QMetaType::QVariantList)
            m_records.hold(QStringLiteral("first:") + it.key(), it.value().toList(), firstIds.value(it.key(), 1));
    }
    {
        // the order centre: the factory's groups under their ids, oldest
        // first; their lines as the detail and the progress page read them;
        // the dealer's local orders
        QVariantList groups;
        for (const QVariant &item : library.part(QStringLiteral("orderGroups")).toList()) {
            QVariantMap entry = item.toMap();
            entry.insert(QStringLiteral("id"), entry.value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString());
            groups << entry;
        }
        m_records.hold(QStringLiteral("orderGroups"), groups);
        // the sales orders to end customers, the messages and the phone inbox
        for (const char *name : { "consumerOrders", "messages", "inbox" })
            m_records.hold(QLatin1String(name), library.part(QLatin1String(name)).toList());
        m_records.hold(QStringLiteral("orderLines"), library.part(QStringLiteral("orderProgress")).toList());
        m_records.hold(QStringLiteral("localOrders"), library.part(QStringLiteral("localOrders")).toList());
        // the older order module's groups, {group, title, lines}, under the group's id
        QVariantList older;
        for (const QVariant &item : library.part(QStringLiteral("olderOrderGroups")).toList()) {
            QVariantMap entry = item.toMap();
            entry.insert(QStringLiteral("id"), entry.value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString());
            older << entry;
        }
        m_records.hold(QStringLiteral("olderOrderGroups"), older);
        // the scanned orders, and each one's attributes under its id
        const QVariantMap scanned = library.part(QStringLiteral("scanOrders")).toMap();
        m_records.hold(QStringLiteral("scanOrders"), scanned.value(QStringLiteral("orders")).toList());
        QVariantList scannedAttrs;
        const QVariantMap attrs = scanned.value(QStringLiteral("attrs")).toMap();
        for (auto it = attrs.cbegin(); it != attrs.cend(); ++it)
            scannedAttrs << QVariantMap { { QStringLiteral("id"), it.key() }, { QStringLiteral("items"), it.value() } };
        m_records.hold(QStringLiteral("scanOrderAttrs"), scannedAttrs);
        // the dealer's order documents, its people and its payments
        for (const char *name : { "clientOrderGroups", "personnel", "payments", "factoryOrderGroups" })
            m_records.hold(QLatin1String(name), library.part(QLatin1String(name)).toList());
        // the delivery companies and the dealers' logistics pictures, whose
        // new ids start where the service's answers always began
        m_records.hold(QStringLiteral("deliveryCompanies"), library.part(QStringLiteral("deliveryCompanies")).toList(), 4);
        m_records.hold(QStringLiteral("logistics"), library.part(QStringLiteral("logistics")).toList(), 801);
    }
    m_records.hold(QStringLiteral("albumCovers"), library.part(QStringLiteral("albumCovers")).toList(), 9501);
    m_records.hold(QStringLiteral("dealers"), library.part(QStringLiteral("dealers")).toList(), 90);
    const QVariantMap news = library.part(QStringLiteral("companyNews")).toMap();
    m_records.hold(QStringLiteral("news"), news.value(QStringLiteral("news")).toList(), 9101);
    m_records.hold(QStringLiteral("newsPhotos"), news.value(QStringLiteral("photos")).toList(), 9201);
    m_records.hold(QStringLiteral("forumPosts"), library.part(QStringLiteral("forumPosts")).toList(), 7300);
    m_records.hold(QStringLiteral("userGroups"), library.part(QStringLiteral("userGroups")).toList(), 3300);
    m_records.hold(QStringLiteral("users"), library.part(QStringLiteral("users")).toList(), 4500);
    m_records.hold(QStringLiteral("goods"), library.part(QStringLiteral("goods")).toList(), 961);
    {
        // The brand pictures are the full load's own rows: what 品牌管理
        // changes (a default, a rename) is what the next sign-in reads. An
        // earlier run kept them in a list of their own: they join the rows.
        const QString older = QStringLiteral("brandPictures");
        m_records.hold(older, QVariantList());
        const QVariantList kept = m_records.rows(older);
        for (const QVariant &row : kept)
            m_records.put(QStringLiteral("first:loginPhoto"), row.toMap());
        if (!kept.isEmpty())
            m_records.remove(older, [](const QVariantMap &) { return true; });
    }
    m_records.hold(QStringLiteral("cloudPermissions"), QVariantList());
    m_records.hold(QStringLiteral("cloudFiles"), library.part(QStringLiteral("cloudFiles")).toList(), 6200);
    {
        // the drive's folder tree, kept flat with each folder's parent
        QVariantList flat;
        std::function<void(const QVariantList &, const QString &)> walk = [&](const QVariantList &folders,
                                                                             const QString &parent) {
            for (const QVariant &item : folders) {
                QVariantMap folder = item.toMap();
                const QVariantList below = folder.take(QStringLiteral("subDir")).toList();
                folder.insert(QStringLiteral("fId"), parent);
                flat << folder;
                walk(below, folder.value(QStringLiteral("id")).toString());
            }
        };
        walk(library.part(QStringLiteral("cloudFolders")).toList(), QStringLiteral("0"));
        m_records.hold(QStringLiteral("cloudFolders"), flat, 6400);
    }
    {
        // the grid-bar styles of catalogue 1, and their catalogues
        QVariantList styles;
        for (const QVariant &item : library.part(QStringLiteral("gridStyles")).toList()) {
            QVariantMap style = item.toMap();
            style.insert(QStringLiteral("catelog"), QStringLiteral("1"));
            styles << style;
        }
        m_records.hold(QStringLiteral("gridStyles"), styles, 1, QStringLiteral("styleId"));
        m_records.hold(QStringLiteral("gridStyleRows"), library.part(QStringLiteral("gridStyleRows")).toList(), 7200);
        m_records.hold(QStringLiteral("gridStyleCatalogues"),
                       QVariantList { QVariantMap { { "id", 1 }, { "name", QStringLiteral("系统格条") } },
                                      QVariantMap { { "id", 2 }, { "name", QStringLiteral("我的格条") } } },
                       8101);
        m_records.hold(QStringLiteral("gridPartCatalogues"),
                       QVariantList { QVariantMap { { "id", 1 }, { "name", QStringLiteral("格条配件") } } }, 8101);
        // the parts library lists the first two materials with pictures
        QVariantList parts;
        for (const QVariant &bom : first.value(QStringLiteral("bom")).toList()) {
            const QVariantMap row = bom.toMap();
            if (row.value(QStringLiteral("thumb_url")).toString().isEmpty())
                continue;
            parts << QVariantMap { { "id", row.value(QStringLiteral("id")).toString() },
                                   { "name", row.value(QStringLiteral("name")) },
                                   { "thumb_url", row.value(QStringLiteral("thumb_url")) },
                                   { "file_url", row.value(QStringLiteral("file_url")) }, { "catelog", "1" } };
            if (parts.size() == 2)
                break;
        }
        m_records.hold(QStringLiteral("gridBoms"), parts, 8101);
    }
    {
        // the album tags and the one description of the first album picture
        QVariantList types { QVariantMap { { QStringLiteral("id"), 31 }, { QStringLiteral("name"), QStringLiteral("风格") },
                                           { QStringLiteral("priority"), 1 } },
                             QVariantMap { { QStringLiteral("id"), 32 }, { QStringLiteral("name"), QStringLiteral("空间") },
                                           { QStringLiteral("priority"), 2 } } };
        m_records.hold(QStringLiteral("albumTagTypes"), types, 33);
        QVariantList tags;
        const char *const names[] = { "现代", "中式", "欧式", "客厅", "卧室" };
        for (int i = 0; i < 5; ++i)
            tags << QVariantMap { { QStringLiteral("id"), 41 + i }, { QStringLiteral("tid"), i < 3 ? 31 : 32 },
                                  { QStringLiteral("name"), QString::fromUtf8(names[i]) },
                                  { QStringLiteral("priority"), i + 1 } };
        m_records.hold(QStringLiteral("albumTags"), tags, 46);
        m_records.hold(QStringLiteral("albumPageTags"), QVariantList(), 1);
        m_records.hold(QStringLiteral("albumDesps"),
                       QVariantList { QVariantMap { { QStringLiteral("id"), 1 }, { QStringLiteral("picture"), QStringLiteral("601") },
                                                    { QStringLiteral("select_area"), QStringLiteral("0.5,0.15;t") },
                                                    { QStringLiteral("content"), QStringLiteral("<p>新品上市</p>") },
                                                    { QStringLiteral("font"), QStringLiteral("Noto Sans CJK SC,28,-1,5,75,0,0,0,0,0") },
                                                    { QStringLiteral("color"), QStringLiteral("#8a2a00") } } },
                       2);
    }
    {
        // each account's brands, comma-joined, under its user name
        QVariantList brands;
        for (const QVariant &item : library.accounts()) {
            const QVariantMap account = item.toMap();
            brands << QVariantMap { { QStringLiteral("id"), account.value(QStringLiteral("user")).toString() },
                                    { QStringLiteral("brands"),
                                      account.value(QStringLiteral("login")).toMap().value(QStringLiteral("brand")).toString() } };
        }
        m_records.hold(QStringLiteral("accountBrands"), brands);
        // the company page of each brand, under the brand's name
        QVariantList sections;
        const QVariantMap byBrand = library.part(QStringLiteral("companySections")).toMap();
        for (auto it = byBrand.cbegin(); it != byBrand.cend(); ++it) {
            QVariantMap section = it.value().toMap();
            section.insert(QStringLiteral("id"), it.key());
            sections << section;
        }
        m_records.hold(QStringLiteral("companySections"), sections);
        m_records.hold(QStringLiteral("companyPictureIds"), QVariantList(), 8801);
    }
    // a product's colour count is that of the colours its card lists, as the
    // service keeps it
    {
        QHash<QString, int> colours;
        for (const QVariant &row : m_records.rows(QStringLiteral("first:color_setting")))
            ++colours[row.toMap().value(QStringLiteral("pid")).toString()];
        m_records.change(QStringLiteral("first:product"), [](const QVariantMap &) { return true; },
                         [&colours](QVariantMap &product) {
                             const int count = colours.value(product.value(QStringLiteral("id")).toString());
                             if (count > 0)
                                 product.insert(QStringLiteral("change_count"), count);
                         });
    }
    addCommands();
    addKeptCommands();
}

QVariantList SampleService::firstTable(const QString &name) const
{
    const QString key = QStringLiteral("first:") + name;
    return m_records.holds(key) ? m_records.rows(key) : m_library.firstLoad().value(name).toList();
}

QVariant SampleService::partOf(const QString &name) const
{
    return m_records.holds(name) ? QVariant(m_records.rows(name)) : m_library.part(name);
}

QString SampleService::brandsOf(const QString &user) const
{
    return m_records.find(QStringLiteral("accountBrands"), user).value(QStringLiteral("brands")).toString();
}

QVariantList SampleService::cloudFolderTree(const QString &parent) const
{
    QVariantList folders = m_records.rowsWhere(QStringLiteral("cloudFolders"), SampleRecords::where(parent, QStringLiteral("fId")));
    std::stable_sort(folders.begin(), folders.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("priority")).toInt() < b.toMap().value(QStringLiteral("priority")).toInt();
    });
    QVariantList tree;
    for (const QVariant &item : qAsConst(folders)) {
        QVariantMap folder = item.toMap();
        folder.insert(QStringLiteral("subDir"), cloudFolderTree(folder.value(QStringLiteral("id")).toString()));
        folder.remove(QStringLiteral("fId"));
        tree << folder;
    }
    return tree;
}

QString SampleService::describe(const Request &request)
{
    QString path = request.path;
    if (path.startsWith(kLoginPath))
        path = kLoginPath + QStringLiteral("***");
    QString line = QString::fromLatin1(request.method) + QLatin1Char(' ') + path;
    if (!request.command().isEmpty())
        line += QStringLiteral(" cmd=") + request.command();
    else if (!request.route().isEmpty())
        line += QStringLiteral(" r=") + request.route();
    return line;
}

bool SampleService::answer(const Request &request, Reply &reply)
{
    // a failure of an earlier write (the start's) is not this answer's
    m_records.takeWriteFailure();
    {
        // every list the answer changes is kept together, or none is
        SampleRecords::Change change(m_records);
        reply = answerOf(request);
    }
    if (m_records.takeWriteFailure()) {
        // the change could not be kept, so it was not made: the program
        // hears of a failure, never of a change that is gone at the next start
        const QString line = QStringLiteral("samplemaker: not kept, the write failed: ") + describe(request);
        if (m_log)
            m_log(line);
        else
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        reply = VomixTest::FakeMakerService::text("no", 500);
    }
    if (reply.contentType.startsWith("text/") || reply.contentType.contains("json"))
        reply.body = ownAddressesOn(reply.body, request.header("host"));
    return true;
}

Reply SampleService::answerOf(const Request &request)
{
    Reply reply;
    const QString path = request.path;
    if (path.startsWith(kLoginPath))
        reply = login(request);
    else if (path.contains(kUserServicePath))
        reply = userService(request);
    else if (path.startsWith(kSupporterPath))
        reply = jsonReply(QVariantMap { { QStringLiteral("supporters"),
                                          QVariantList { QVariantMap { { QStringLiteral("type"), QStringLiteral("servicer") },
                                                                       { QStringLiteral("qq"), QStringLiteral("10001") },
                                                                       { QStringLiteral("mobile"), QStringLiteral("400-000-0000") } } } } });
    else if (path.contains(kNewOrderPath)) {
        if (!newOrderAnswer(request, reply))
            reply = unknownRoute(path);
    } else if (path.contains(kCloudPermissionPath)) {
        if (!cloudPermissionAnswer(m_records, cloudFolderTree(QStringLiteral("0")), request, reply))
            reply = unknownRoute(path);
    } else if (path.contains(kPelmoPath)) {
        if (!pelmoAnswer(request, reply))
            reply = unknownRoute(path);
    } else if (path.contains(kCloudSharePath) || path.contains(kForumSharePath)) {
        const bool known = path.contains(kCloudSharePath) ? cloudShareAnswer(request, reply)
                                                          : forumShareAnswer(request, reply);
        if (!known)
            reply = unknownRoute(path);
    } else if (!request.command().isEmpty())
        reply = command(request.command(), request);
    else if (!request.route().isEmpty())
        reply = route(request.route(), request);
    else if (path.contains(QLatin1Char('/') + QLatin1String(SampleLibrary::PictureFolder) + QLatin1Char('/')))
        reply = picture(path, request.queryValue(QStringLiteral("x-oss-process")));
    else if (request.method == "POST" || request.method == "PUT")
        reply = unknownRoute(path); // a write nobody here knows is refused, never taken
    else
        reply = VomixTest::FakeMakerService::text("not found", 404);
    return reply;
}

QString SampleService::rootOf(const Request &request) const
{
    QString host = QString::fromLatin1(request.header("host"));
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    return QStringLiteral("http://") + host + QLatin1Char('/');
}

QVariantMap SampleService::sessionAccount(const Request &request) const
{
    const QString session = cookieValue(request.cookie(), "PHPSESSID");
    const QString user = session.isEmpty()
            ? QString()
            : m_records.find(QStringLiteral("sessions"), session).value(QStringLiteral("user")).toString();
    // requests without a known session are the factory's: the sample has
    // no secrets to keep
    return accountByUser(user.isEmpty() ? QLatin1String(SampleLibrary::FactoryUser) : user);
}

QVariantMap SampleService::accountByUser(const QString &user) const
{
    return user.isEmpty() ? QVariantMap() : m_records.find(QStringLiteral("accounts"), user, QStringLiteral("user"));
}

QVariantList SampleService::coversAsSeenBy(const Request &request, QVariantList covers) const
{
    const QVariantMap account = sessionAccount(request);
    if (account.value(QStringLiteral("kind")).toString() != QLatin1String("dealer"))
        return covers;
    const QString factoryId = account.value(QStringLiteral("login")).toMap().value(QStringLiteral("factory_id")).toString();
    QStringList factoryOwners;
    for (const QVariant &item : m_records.rows(QStringLiteral("accounts"))) {
        const QVariantMap login = item.toMap().value(QStringLiteral("login")).toMap();
        if (item.toMap().value(QStringLiteral("kind")).toString() == QLatin1String("factory")
            && login.value(QStringLiteral("id")).toString() == factoryId) {
            for (const char *key : { "uid", "retuid" }) {
                if (!login.value(QLatin1String(key)).toString().isEmpty())
                    factoryOwners << login.value(QLatin1String(key)).toString();
            }
        }
    }
    for (QVariant &item : covers) {
        QVariantMap cover = item.toMap();
        if (factoryOwners.contains(cover.value(QStringLiteral("uid")).toString())) {
            cover.insert(QStringLiteral("uid"), 0);
            item = cover;
        }
    }
    return covers;
}

QVariantMap SampleService::dealerAccount(const QString &id, const QString &uid, const QString &user,
                                         const QString &password, const QVariantMap &fields,
                                         const QString &factoryId) const
{
    QVariantMap account;
    for (const QVariant &item : m_library.accounts()) {
        if (item.toMap().value(QStringLiteral("kind")).toString() == QLatin1String("dealer"))
            account = item.toMap();
    }
    account.insert(QStringLiteral("user"), user);
    account.insert(QStringLiteral("password"), password);
    account.insert(QStringLiteral("kind"), QStringLiteral("dealer"));
    QVariantMap login = account.value(QStringLiteral("login")).toMap();
    login.insert(QStringLiteral("id"), id);
    login.insert(QStringLiteral("uid"), uid);
    login.insert(QStringLiteral("retuid"), uid);
    login.insert(QStringLiteral("type"), QStringLiteral("1"));
    login.insert(QStringLiteral("telephone"), user);
    login.insert(QStringLiteral("factory_id"), factoryId);
    login.insert(QStringLiteral("is_start"), QStringLiteral("1"));
    login.insert(QStringLiteral("login_times"), 0);
    login.insert(QStringLiteral("lib_right"), QString());
    for (const char *key : { "name", "city", "address", "contact_phone", "libs", "albums", "brand" })
        login.insert(QLatin1String(key), fields.value(QLatin1String(key)).toString());
    account.insert(QStringLiteral("login"), login);
    QVariantMap rights = account.value(QStringLiteral("rights")).toMap();
    if (!rights.isEmpty()) {
        rights.insert(QStringLiteral("client_id"), id);
        rights.insert(QStringLiteral("user_id"), uid);
        account.insert(QStringLiteral("rights"), rights);
    }
    return account;
}

Reply SampleService::login(const Request &request)
{
    // ".../VX_Common/login/" + "login/<user>/<password>/0/<edition>"
    QStringList parts = request.path.mid(kLoginPath.size()).split(QLatin1Char('/'));
    if (parts.size() > 2 && parts.first() == QLatin1String("login"))
        parts.removeFirst();
    // the account as the run has kept it: its own form may have changed the password
    QVariantMap account = accountByUser(parts.value(0));
    if (account.value(QStringLiteral("password")).toString() != parts.value(1))
        account.clear();
    if (account.isEmpty()) {
        // the program reads an empty id as a wrong user name or password
        return envelope(QStringLiteral("0"), QStringLiteral("yes"),
                        QVariantMap { { QStringLiteral("id"), QString() }, { QStringLiteral("PHPSESSID"), QString() } });
    }
    const QString session = QUuid::createUuid().toString(QUuid::Id128);
    m_records.put(QStringLiteral("sessions"), { { QStringLiteral("id"), session },
                                                { QStringLiteral("user"), account.value(QStringLiteral("user")).toString() } });
    QVariantMap data = account.value(QStringLiteral("login")).toMap();
    // a dealer sees the albums its factory gave it, as the dealer list keeps them
    if (account.value(QStringLiteral("kind")).toString() == QLatin1String("dealer")) {
        const QVariantMap dealer = m_records.find(QStringLiteral("dealers"), data.value(QStringLiteral("id")).toString());
        if (!dealer.isEmpty()) {
            for (const char *key : { "albums", "libs", "lib_right", "name", "is_start" }) {
                if (dealer.contains(QLatin1String(key)))
                    data[QLatin1String(key)] = dealer.value(QLatin1String(key)).toString();
            }
        }
    }
    data[QStringLiteral("brand")] = brandsOf(account.value(QStringLiteral("user")).toString());
    data[QStringLiteral("PHPSESSID")] = session;
    data[QStringLiteral("host")] = rootOf(request);
    data[QStringLiteral("server_url")] = rootOf(request);
    return envelope(QStringLiteral("1"), QStringLiteral("yes"), data);
}

Reply SampleService::userService(const Request &request)
{
    const QString route = request.path.mid(request.path.indexOf(kUserServicePath) + kUserServicePath.size());
    const QString clientId = request.queryValue(QStringLiteral("clientId"));
    const auto yes = [] { return envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList()); };
    const QVariantMap body = QJsonDocument::fromJson(request.body).object().toVariantMap();
    if (route == QLatin1String("getUserGroup"))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), m_records.rows(QStringLiteral("userGroups")));
    if (route == QLatin1String("getModuleAndPermission"))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), m_library.part(QStringLiteral("userModules")));
    if (route == QLatin1String("getUser") && !request.query.hasQueryItem(QStringLiteral("clientId")))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), m_records.rows(QStringLiteral("users")));
    if (route == QLatin1String("addUserGroup") || route == QLatin1String("modifyUserGroup")) {
        QVariantMap group;
        for (const char *key : { "group_name", "allowed_module_id", "permission_id" })
            group.insert(QLatin1String(key), body.value(QLatin1String(key)).toString());
        const QVariant editable = body.value(QStringLiteral("editable"), true);
        group.insert(QStringLiteral("editable"), editable.toBool() || editable.toString() == QLatin1String("1")
                                                         ? QStringLiteral("1") : QStringLiteral("0"));
        if (route == QLatin1String("modifyUserGroup")) {
            m_records.set(QStringLiteral("userGroups"), body.value(QStringLiteral("id")).toString(), group);
            return yes();
        }
        group.insert(QStringLiteral("role"), 1);
        const QString id = m_records.add(QStringLiteral("userGroups"), group);
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantMap { { QStringLiteral("id"), id.toInt() } });
    }
    if (route == QLatin1String("deleteUserGroup")) {
        m_records.remove(QStringLiteral("userGroups"), SampleRecords::where(request.queryValue(QStringLiteral("id"))));
        return yes();
    }
    if (route == QLatin1String("addUser") || route == QLatin1String("modifyUser")) {
        QVariantMap user = body;
        user.remove(QStringLiteral("factory_id"));
        // the group's role comes with the group
        const QVariantMap group = m_records.find(QStringLiteral("userGroups"), user.value(QStringLiteral("group_id")).toString());
        user.insert(QStringLiteral("role"), group.value(QStringLiteral("role"), 1).toInt());
        // an account signs in one user only
        const QString telephone = user.value(QStringLiteral("telephone")).toString();
        const QString ownId = route == QLatin1String("modifyUser") ? user.value(QStringLiteral("id")).toString() : QString();
        const auto takenBy = [&](const QVariantMap &other) {
            return other.value(QStringLiteral("telephone")).toString() == telephone
                    && other.value(QStringLiteral("id")).toString() != ownId;
        };
        if (!telephone.isEmpty() && !m_records.rowsWhere(QStringLiteral("users"), takenBy).isEmpty())
            return envelope(QStringLiteral("0"), QStringLiteral("该账号已存在！"), QVariantList());
        if (route == QLatin1String("modifyUser")) {
            const QString id = user.value(QStringLiteral("id")).toString();
            user.remove(QStringLiteral("id"));
            m_records.set(QStringLiteral("users"), id, user);
            return yes();
        }
        user.remove(QStringLiteral("id"));
        user.insert(QStringLiteral("login_times"), QStringLiteral("0"));
        const QString id = m_records.add(QStringLiteral("users"), user);
        const QString userId = QString::number(90000 + id.toInt());
        m_records.set(QStringLiteral("users"), id, { { QStringLiteral("user_id"), userId }, { QStringLiteral("client_id"), id } });
        return envelope(QStringLiteral("1"), QStringLiteral("yes"),
                        QVariantMap { { QStringLiteral("user_id"), userId }, { QStringLiteral("client_id"), id } });
    }
    if (route == QLatin1String("deleteUser")) {
        m_records.remove(QStringLiteral("users"), SampleRecords::where(request.queryValue(QStringLiteral("id"))));
        return yes();
    }
    if (route != QLatin1String("getUser"))
        return unknownRoute(request.path);
    for (const QVariant &item : m_library.accounts()) {
        const QVariantMap account = item.toMap();
        const QVariantMap rights = account.value(QStringLiteral("rights")).toMap();
        if (!rights.isEmpty() && rights.value(QStringLiteral("client_id")).toString() == clientId)
            return envelope(QStringLiteral("1"), QStringLiteral("yes"), rights);
    }
    return envelope(QStringLiteral("0"), QStringLiteral("no such dealer"), QVariant());
}

// The cloud drive: folders kept flat with their parent, files with their
// folder. False when the path is none the service knows.
bool SampleService::cloudShareAnswer(const Request &request, Reply &reply)
{
    const QStringList segments = routeSegments(request, kCloudSharePath);
    const QString name = segments.value(0);
    const QString root = rootOf(request);
    const auto done = [&reply](const QVariant &data) {
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), data);
        return true;
    };
    const auto refused = [&reply](const QString &why) {
        reply = envelope(QStringLiteral("0"), why, QVariantList());
        return true;
    };
    const QString folders = QStringLiteral("cloudFolders");
    const QString files = QStringLiteral("cloudFiles");
    if (name == QLatin1String("getAllCatelog"))
        return done(cloudFolderTree(QStringLiteral("0")));
    if (name == QLatin1String("getAllRootCatelog")) {
        QVariantList roots;
        for (const QVariant &folder : cloudFolderTree(QStringLiteral("0")))
            roots << QVariantMap { { QStringLiteral("id"), folder.toMap().value(QStringLiteral("id")) },
                                   { QStringLiteral("name"), folder.toMap().value(QStringLiteral("name")) } };
        return done(roots);
    }
    if (name == QLatin1String("getAllFile"))
        return done(shareRowsWithUrls(m_records.rows(files), root));
    if (name == QLatin1String("uploadFile")) {
        QVariantMap record = shareBodyData(request);
        if (record.value(QStringLiteral("name")).toString().isEmpty())
            return refused(QStringLiteral("no file name"));
        record.insert(QStringLiteral("create_time"), nowText());
        record.insert(QStringLiteral("cid"), record.value(QStringLiteral("cid")).toString());
        const QString id = m_records.add(files, record);
        record.insert(QStringLiteral("id"), id.toInt());
        return done(QVariantList { record });
    }
    if (name == QLatin1String("addCatelog")) {
        // addCatelog/<parent>/<position>/<name>/0/null/<level>
        const QString parent = segments.value(1).isEmpty() ? QStringLiteral("0") : segments.value(1);
        const QString folderName = segments.value(3);
        if (folderName.isEmpty())
            return refused(QStringLiteral("no folder name"));
        const QString id = m_records.add(folders, { { QStringLiteral("name"), folderName },
                                                    { QStringLiteral("priority"), segments.value(2).toInt() },
                                                    { QStringLiteral("fId"), parent } });
        return done(QVariantList { QVariantMap { { QStringLiteral("fId"), parent }, { QStringLiteral("id"), id.toInt() },
                                                 { QStringLiteral("name"), folderName } } });
    }
    if (name == QLatin1String("editCatelog")) {
        m_records.set(folders, segments.value(1), { { QStringLiteral("name"), segments.value(2) } });
        return done(QVariantList());
    }
    if (name == QLatin1String("vulexDeleteCatelog")) {
        // the folders, everything below them and their files
        QStringList gone = segments.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // each folder once: a loop in the tree must not keep this going
        QSet<QString> seen(gone.cbegin(), gone.cend());
        for (int i = 0; i < gone.size(); ++i) {
            for (const QVariant &below : m_records.rowsWhere(folders, SampleRecords::where(gone.at(i), QStringLiteral("fId")))) {
                const QString id = below.toMap().value(QStringLiteral("id")).toString();
                if (!seen.contains(id)) {
                    seen.insert(id);
                    gone << id;
                }
            }
        }
        m_records.remove(folders, SampleRecords::whereIn(gone));
        m_records.remove(files, SampleRecords::whereIn(gone, QStringLiteral("cid")));
        return done(QVariantList());
    }
    if (name == QLatin1String("moveCatelog")) {
        const QVariantList moves = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("data")).toArray().toVariantList();
        // a folder never goes into itself or below itself: it would leave
        // the tree as a loop of its own
        for (const QVariant &item : moves) {
            const QVariantMap move = item.toMap();
            const QString moved = move.value(QStringLiteral("cid")).toString();
            QSet<QString> passed;
            for (QString up = move.value(QStringLiteral("f_id")).toString();
                 !up.isEmpty() && up != QLatin1String("0") && !passed.contains(up);) {
                if (up == moved)
                    return refused(QStringLiteral("cannot move a folder into itself"));
                passed.insert(up);
                up = m_records.rowsWhere(folders, SampleRecords::where(up)).value(0).toMap().value(QStringLiteral("fId")).toString();
            }
        }
        for (const QVariant &item : moves) {
            const QVariantMap move = item.toMap();
            m_records.set(folders, move.value(QStringLiteral("cid")).toString(),
                          { { QStringLiteral("fId"), move.value(QStringLiteral("f_id")).toString().isEmpty()
                                      ? QStringLiteral("0") : move.value(QStringLiteral("f_id")).toString() },
                            { QStringLiteral("priority"), move.value(QStringLiteral("priority")).toInt() } });
        }
        return done(QVariantList());
    }
    if (name == QLatin1String("deleteFile")) {
        m_records.remove(files, SampleRecords::whereIn(segments.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)));
        return done(QVariantList());
    }
    if (name == QLatin1String("moveFileToCatelog")) {
        const QString folder = segments.value(2);
        m_records.change(files, SampleRecords::whereIn(segments.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)),
                         [&folder](QVariantMap &file) { file.insert(QStringLiteral("cid"), folder); });
        return done(QVariantList());
    }
    return false;
}

// The forum's posts and their comments.
bool SampleService::forumShareAnswer(const Request &request, Reply &reply)
{
    const QStringList segments = routeSegments(request, kForumSharePath);
    const QString name = segments.value(0);
    const QString posts = QStringLiteral("forumPosts");
    const auto done = [&reply](const QVariant &data) {
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), data);
        return true;
    };
    // a post as the service keeps it: its pictures plain, the first the cover
    const auto stored = [](const QVariantMap &sent) {
        QVariantMap post = sent;
        post.remove(QStringLiteral("cid"));
        QVariantList pictures;
        for (const QVariant &url : sent.value(QStringLiteral("file_urls")).toList()) {
            QString plain = url.toString();
            plain.remove(QStringLiteral("@_1o"));
            pictures << QVariantMap { { QStringLiteral("file_url"), plain } };
        }
        post[QStringLiteral("file_urls")] = pictures;
        post[QStringLiteral("file_url")] = pictures.isEmpty() ? QString()
                                                               : pictures.first().toMap().value(QStringLiteral("file_url"));
        return post;
    };
    if (name == QLatin1String("getAllTheme"))
        return done(shareRowsWithUrls(m_records.rows(posts), rootOf(request)));
    // the author, the place and the time are the service's: the signed-in
    // account's name and city, and the moment the post arrives
    const QStringList ownKeys { QStringLiteral("name"), QStringLiteral("address"), QStringLiteral("time") };
    if (name == QLatin1String("addTheme")) {
        QVariantMap post = stored(shareBodyData(request));
        const QVariantMap author = sessionAccount(request).value(QStringLiteral("login")).toMap();
        post.insert(QStringLiteral("name"), author.value(QStringLiteral("name")).toString());
        post.insert(QStringLiteral("address"), author.value(QStringLiteral("city")).toString());
        post.insert(QStringLiteral("time"), nowText());
        post.insert(QStringLiteral("id"), m_records.add(posts, post).toInt());
        return done(shareRowsWithUrls({ post }, rootOf(request)).first());
    }
    if (name == QLatin1String("editTheme")) {
        const QVariantMap sent = shareBodyData(request);
        QVariantMap post = stored(sent);
        for (const QString &key : ownKeys)
            post.remove(key);
        m_records.set(posts, sent.value(QStringLiteral("cid")).toString(), post);
        return done(QVariantList());
    }
    if (name == QLatin1String("deleteTheme")) {
        m_records.remove(posts, SampleRecords::whereIn(segments.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)));
        return done(QVariantList());
    }
    if (name == QLatin1String("addComment")) {
        const QVariantMap sent = shareBodyData(request);
        m_records.set(posts, sent.value(QStringLiteral("cid")).toString(),
                      { { QStringLiteral("comment"), sent.value(QStringLiteral("comment")) },
                        { QStringLiteral("score"), sent.value(QStringLiteral("score")).toString() },
                        { QStringLiteral("comment_time"), nowText() } });
        return done(QVariantList());
    }
    return false;
}

Reply SampleService::command(const QString &name, const Request &request)
{
    const auto handler = m_commands.constFind(name);
    if (handler != m_commands.constEnd())
        return handler->run(request);
    if (m_log)
        m_log(unknownCommandLine(name));
    else
        std::fprintf(stderr, "%s\n", unknownCommandLine(name).toUtf8().constData());
    return VomixTest::FakeMakerService::text("unknown command", 501);
}

Reply SampleService::unknownRoute(const QString &path)
{
    if (m_log)
        m_log(unknownCommandLine(path));
    else
        std::fprintf(stderr, "%s\n", unknownCommandLine(path).toUtf8().constData());
    return VomixTest::FakeMakerService::text("unknown route", 404);
}

QString SampleService::unknownCommandLine(const QString &name)
{
    return QStringLiteral("samplemaker: unknown command ") + name;
}

void SampleService::setLog(std::function<void(const QString &)> log)
{
    m_log = std::move(log);
}

QStringList SampleService::knownCommands() const
{
    QStringList names = m_commands.keys();
    names.sort();
    return names;
}

QStringList SampleService::fixedAnswers() const
{
    QStringList names;
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        if (it->fixed)
            names << it.key();
    }
    names.sort();
    return names;
}

void SampleService::setWriteGate(SampleRecords::WriteGate gate)
{
    m_records.setWriteGate(std::move(gate));
}

QString SampleService::notKeptLine(const QString &name)
{
    return QStringLiteral("samplemaker: not kept, refused: ") + name;
}

SampleService::Command SampleService::notKept(const QString &name)
{
    return Command([this, name](const Request &) {
        if (m_log)
            m_log(notKeptLine(name));
        else
            std::fprintf(stderr, "%s\n", notKeptLine(name).toUtf8().constData());
        return textReply(QStringLiteral("no"));
    });
}

QVariantList SampleService::rowsWith(const QString &table, const QString &key, const QStringList &ids) const
{
    QVariantList rows;
    for (const QVariant &item : firstTable(table)) {
        if (ids.contains(item.toMap().value(key).toString()))
            rows.append(item);
    }
    return rows;
}

// The table of every command the built screens send. A screen that adds a
// command adds its row here, answered from the sample library.
void SampleService::addCommands()
{
    const auto part = [this](const char *name) { return partOf(QLatin1String(name)); };
    const auto table = [this](const char *name) { return firstTable(QLatin1String(name)); };
    const auto ids = [](const Request &request, const char *key) {
        return request.queryValue(QLatin1String(key)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    const auto loginOf = [this](const Request &request) {
        return sessionAccount(request).value(QStringLiteral("login")).toMap();
    };
    const auto fixedJson = [](const QVariant &value) {
        Command command([value](const Request &) { return jsonReply(value); });
        command.fixed = true;
        return command;
    };
    const auto fixedText = [](const QString &text) {
        Command command([text](const Request &) { return textReply(text); });
        command.fixed = true;
        return command;
    };

    // --- door and window designer: a saved design becomes a product of its
    // own library, with fresh ids per save
    m_commands.insert(QStringLiteral("saveWindowColor"), [part](const Request &) {
        return jsonReply(part("windowDesign"));
    });
    // saveWindowProduct: addKeptDesignCommands

    // --- versions, time and the full load
    m_commands.insert(QStringLiteral("get_server_time"), [](const Request &) {
        return textReply(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });
    // get_library_version: addKeptProductCommands
    m_commands.insert(QStringLiteral("get_version"),
                      fixedJson(QVariantMap { { QStringLiteral("version"), m_library.programVersion() },
                                              { QStringLiteral("note"), QStringLiteral("样品服务") } }));
    m_commands.insert(QStringLiteral("get_all_version"),
                      fixedJson(QVariantMap { { QStringLiteral("version"), m_library.programVersion() },
                                              { QStringLiteral("state"), QStringLiteral("0") } }));
    m_commands.insert(QStringLiteral("get_vomix_version_info"),
                      fixedText(QStringLiteral("Vomix 样品服务\\n版本 ") + m_library.programVersion()));
    m_commands.insert(QStringLiteral("load_all_sql_first"), [this, loginOf](const Request &request) {
        QVariantMap data = m_library.firstLoad();
        for (auto it = data.begin(); it != data.end(); ++it) {
            if (it.value().userType() == QMetaType::QVariantList)
                it.value() = firstTable(it.key());
        }
        data[QStringLiteral("album_cover")] = coversAsSeenBy(request, firstTable(QStringLiteral("album_cover")));
        // the tables the sample starts empty; a dealer's prices are its own
        const QVariantMap account = sessionAccount(request);
        const bool factory = account.value(QStringLiteral("kind")).toString() == QLatin1String("factory");
        const QString own = account.value(QStringLiteral("login")).toMap().value(QStringLiteral("id")).toString();
        for (const QString &name : extraFirstTables()) {
            data[name] = m_records.rowsWhere(QStringLiteral("first:") + name, [&](const QVariantMap &row) {
                return factory || !row.contains(QStringLiteral("client_id"))
                        || row.value(QStringLiteral("client_id")).toString() == own;
            });
        }
        // the settings as the settings window last saved them
        data[QStringLiteral("setting")] = m_records.rows(QStringLiteral("setting")).value(0);
        data[QStringLiteral("watermark")] = m_records.rows(QStringLiteral("watermark"));
        // names the account's data database
        data[QStringLiteral("phone")] =
                QVariantMap { { QStringLiteral("phone"), loginOf(request).value(QStringLiteral("telephone")) } };
        return jsonReply(data);
    });
    m_commands.insert(QStringLiteral("load_all_sql_second"), [this](const Request &) { return jsonReply(secondLoad()); });
    m_commands.insert(QStringLiteral("load_product_version"), fixedText(QStringLiteral("1.0")));
    // a plausible size: small ones are reported as broken
    m_commands.insert(QStringLiteral("get_file_size"), fixedText(QStringLiteral("4194304")));
    // one server serves everything: the map names this service as the one
    // file server (a dealer's pictures are fetched from the private address
    // the map gives), and there are no public copies
    m_commands.insert(QStringLiteral("get_server_ip_map"), [this](const Request &request) {
        QString host = rootOf(request);
        host.remove(QStringLiteral("http://"));
        host.chop(1);
        return jsonReply(QVariantList { QVariantMap { { QStringLiteral("public_ip"), host } } });
    });
    m_commands.insert(QStringLiteral("load_public_photo_map"), fixedJson(QVariantList()));

    // --- the carousel: the full load's rows of the brand asked for, which
    // the page sends between single quotes
    // bind_to_tv, share_video_to_all_brand: addKeptMediaCommands
    // the older slideshow's set-up screen: a video's information is
    // "name,type,brand" of its row
    // the mobile app's videos are no list of the sample
    m_commands.insert(QStringLiteral("set_tv_show_video_to_mobile"), notKept(QStringLiteral("set_tv_show_video_to_mobile")));
    m_commands.insert(QStringLiteral("get_video_imformation"), [table](const Request &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        for (const QVariant &value : table("tv_photo")) {
            const QVariantMap row = value.toMap();
            if (row.value(QStringLiteral("id")).toString() == id)
                return textReply(QStringList { row.value(QStringLiteral("name")).toString(),
                                               row.value(QStringLiteral("type")).toString(),
                                               row.value(QStringLiteral("brand")).toString() }
                                         .join(QLatin1Char(',')));
        }
        return textReply(QString());
    });

    // --- shared lists, dealers and the home page
    m_commands.insert(QStringLiteral("load_library"), fixedJson(part("libraries")));
    m_commands.insert(QStringLiteral("album_client"), fixedJson(part("albumClients")));
    // add_album_cover_to_client: addKeptDealerCommands
    // delete_album_cover_ex: addKeptMediaCommands
    m_commands.insert(QStringLiteral("load_all_client_info"), fixedJson(part("clientInfo")));
    m_commands.insert(QStringLiteral("load_card_photo"), fixedJson(part("cardPhoto")));
    m_commands.insert(QStringLiteral("load_order_format_model"), fixedJson(part("orderFormatModels")));
    // the product catalogues of each library, for sharing a format part
    m_commands.insert(QStringLiteral("load_all_product_catelog"), [this](const Request &) {
        QVariantList libraries;
        for (const QVariant &item : firstTable(QStringLiteral("library"))) {
            const QVariantMap library = item.toMap();
            QVariantList catalogues;
            for (const QVariant &entry : rowsWith(QStringLiteral("product_catelog"), QStringLiteral("l_id"),
                                                  { library.value(QStringLiteral("id")).toString() })) {
                catalogues << QVariantMap { { QStringLiteral("cid"), entry.toMap().value(QStringLiteral("id")) },
                                            { QStringLiteral("name"), entry.toMap().value(QStringLiteral("name")) } };
            }
            libraries << QVariantMap { { QStringLiteral("lid"), library.value(QStringLiteral("id")) },
                                       { QStringLiteral("lib_name"), library.value(QStringLiteral("name")) },
                                       { QStringLiteral("catlog"), catalogues } };
        }
        return jsonReply(libraries);
    });
    // a format part copied onto the catalogues' products: the sample's
    // formula scripts are its own and fixed, so no list would show the copy
    m_commands.insert(QStringLiteral("share_order_format_setting"), notKept(QStringLiteral("share_order_format_setting")));
    // the home page's company container: one section per brand of the account
    // --- company page widgets: certificates, videos, sharing, and the
    // tovra edition's carousel pictures
    // share_company_settings: addKeptCompanyCommands; the tovra edition's
    // pictures: addKeptStoreCommands
    // --- the page editor's introduction pages: a short page per category
    // with the two introduction pictures, fetched from this service; a page
    // the editor publishes is kept and answered in its place
    m_commands.insert(QStringLiteral("getIntroduction"), [this, part](const Request &request) {
        const QString type = request.queryValue(QStringLiteral("type"));
        const QVariantMap published = m_records.find(QStringLiteral("introductionUploads"), type);
        if (!published.isEmpty())
            return textReply(published.value(QStringLiteral("html")).toString());
        for (const QVariant &entry : part("introductionPages").toList()) {
            const QVariantMap page = entry.toMap();
            if (page.value(QStringLiteral("type")).toString() != type)
                continue;
            QString html = QStringLiteral("<html><head></head><body><h2>%1</h2><p>%2</p>")
                                   .arg(page.value(QStringLiteral("title")).toString().toHtmlEscaped(),
                                        page.value(QStringLiteral("text")).toString().toHtmlEscaped());
            for (const QVariant &picture : part("companyIntro").toList())
                html += QStringLiteral("<p><img src=\"%1\" width=\"374\" height=\"200\"></p>")
                                .arg(rootOf(request) + picture.toMap().value(QStringLiteral("file_url")).toString());
            return textReply(html + QStringLiteral("</body></html>"));
        }
        return textReply(QStringLiteral("no"));
    });
    m_commands.insert(QStringLiteral("uploadIntroduction"), [this](const Request &request) {
        const QString type = request.queryValue(QStringLiteral("type"));
        const QString html = request.formValue(QStringLiteral("html"));
        if (type.isEmpty() || html.trimmed().isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.put(QStringLiteral("introductionUploads"),
                      QVariantMap { { QStringLiteral("id"), type }, { QStringLiteral("html"), html } });
        return textReply(QStringLiteral("yes"));
    });
    // --- company introduction window
    m_commands.insert(QStringLiteral("repair_company_setting"), notKept(QStringLiteral("repair_company_setting")));
    m_commands.insert(QStringLiteral("get_client_virtual_display"), fixedText(QStringLiteral("1")));
    // get_factory_qq_with_client: addKeptDealerCommands
    // load_recent_clients, load_all_recent_clients, load_login_record,
    // load_read_data: addKeptStoreCommands
    // the feedback: addKeptMediaCommands
    // get_all_client_info_by_uid: addKeptStoreCommands
    m_commands.insert(QStringLiteral("get_all_client_info_by_uid2"),
                      fixedJson(QVariantMap { { QStringLiteral("data"), part("unordered") } }));
    // provinces and, by province id, their cities: the city boxes and the dealer search read it
    m_commands.insert(QStringLiteral("load_all_city"), fixedJson(QVariantMap {
            { QStringLiteral("provinces"),
              QVariantList { QVariantMap { { QStringLiteral("id"), QStringLiteral("1") },
                                           { QStringLiteral("name"), QStringLiteral("浙江") } },
                             QVariantMap { { QStringLiteral("id"), QStringLiteral("2") },
                                           { QStringLiteral("name"), QStringLiteral("江苏") } } } },
            { QStringLiteral("citys"),
              QVariantMap { { QStringLiteral("1"), QVariantList { QStringLiteral("杭州"), QStringLiteral("宁波") } },
                            { QStringLiteral("2"), QVariantList { QStringLiteral("苏州"), QStringLiteral("南京") } } } } }));
    m_commands.insert(QStringLiteral("get_all_td_shows"), fixedJson(QVariantList()));
    m_commands.insert(QStringLiteral("getFactoryInfoByPhone"), [this](const Request &) {
        return jsonReply(accountByUser(QLatin1String(SampleLibrary::FactoryUser)).value(QStringLiteral("login")));
    });

    // --- products and the product page
    m_commands.insert(QStringLiteral("load_all_product"), [table](const Request &) { return jsonReply(table("product")); });
    // the rooms the asked products are bound to, as one id list
    m_commands.insert(QStringLiteral("get_bind_rooms"), [table](const Request &request) {
        const QStringList ids = request.queryValue(QStringLiteral("id")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList rooms;
        for (const QVariant &item : table("product")) {
            if (!ids.contains(item.toMap().value(QStringLiteral("id")).toString()))
                continue;
            for (const QString &room : item.toMap().value(QStringLiteral("rids")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (!rooms.contains(room))
                    rooms << room;
        }
        return textReply(rooms.join(QLatin1Char(',')));
    });
    // the small library editors' saves: known records only
    const auto known = [table](const char *list, const QString &id) {
        for (const QVariant &item : table(list))
            if (item.toMap().value(QStringLiteral("id")).toString() == id)
                return true;
        return false;
    };
    // a product's share: its row of the full load's "product_info"
    m_commands.insert(QStringLiteral("save_pro_info"), [this, known](const Request &request) {
        const QString pid = request.queryValue(QStringLiteral("pid"));
        bool isNumber = false;
        const int percent = request.queryValue(QStringLiteral("percent")).toInt(&isNumber);
        if (!known("product", pid) || !isNumber || percent < 0 || percent > 100)
            return textReply(QStringLiteral("no"));
        const QString infos = QStringLiteral("first:product_info");
        const int changed = m_records.change(infos, SampleRecords::where(pid, QStringLiteral("pid")),
                                             [percent](QVariantMap &info) { info[QStringLiteral("percent")] = percent; });
        if (changed == 0)
            m_records.add(infos, { { QStringLiteral("pid"), pid.toInt() }, { QStringLiteral("percent"), percent },
                                   { QStringLiteral("label_id"), QString() }, { QStringLiteral("default_cid"), QString() } });
        return textReply(QStringLiteral("yes"));
    });
    // no table of the load holds a room catalogue's product catalogues, and
    // the kinds of works imported come from nowhere the sample has
    for (const char *name : { "set_room_bind_catelog", "import_library" })
        m_commands.insert(QLatin1String(name), notKept(QLatin1String(name)));
    m_commands.insert(QStringLiteral("load_product_by_id"), [this](const Request &request) {
        const QVariantList found = rowsWith(QStringLiteral("product"), QStringLiteral("id"),
                                            { request.queryValue(QStringLiteral("id")) });
        // the product message's window reads the record under "product"
        return found.isEmpty() ? textReply(QString())
                               : jsonReply(QVariantMap { { QStringLiteral("product"), found.first() },
                                                         { QStringLiteral("praise"),
                                                           QVariantMap { { QStringLiteral("count"), QStringLiteral("0") } } } });
    });
    m_commands.insert(QStringLiteral("load_pro_area"), [this](const Request &request) {
        const QString pid = request.queryValue(QStringLiteral("pid"));
        const QVariantList product = rowsWith(QStringLiteral("product"), QStringLiteral("id"), { pid });
        const QString rids = product.isEmpty() ? QString()
                                               : product.first().toMap().value(QStringLiteral("rids")).toString();
        return jsonReply(QVariantMap {
                { QStringLiteral("product_area"), rowsWith(QStringLiteral("product_area"), QStringLiteral("pid"), { pid }) },
                { QStringLiteral("rooms"), QVariantMap { { QStringLiteral("rids"), rids } } } });
    });
    m_commands.insert(QStringLiteral("load_bom_with_bids"), [this, ids, table](const Request &request) {
        QHash<QString, QString> catalogueNames;
        for (const QVariant &item : table("bom_catelog"))
            catalogueNames.insert(item.toMap().value(QStringLiteral("id")).toString(),
                                  item.toMap().value(QStringLiteral("name")).toString());
        QVariantList rows;
        for (const QVariant &item : rowsWith(QStringLiteral("bom"), QStringLiteral("id"), ids(request, "bids"))) {
            QVariantMap bom = item.toMap();
            bom[QStringLiteral("catelog_name")] = catalogueNames.value(bom.value(QStringLiteral("cid")).toString());
            rows.append(bom);
        }
        return jsonReply(rows);
    });
    // the material picker: a category's materials, or those whose name holds the key
    m_commands.insert(QStringLiteral("load_boms"), [this, table](const Request &request) {
        const QString key = request.queryValue(QStringLiteral("key"));
        if (key.isEmpty())
            return jsonReply(rowsWith(QStringLiteral("bom"), QStringLiteral("cid"),
                                      { request.queryValue(QStringLiteral("cid")) }));
        QVariantList rows;
        for (const QVariant &item : table("bom")) {
            if (item.toMap().value(QStringLiteral("name")).toString().contains(key, Qt::CaseInsensitive))
                rows.append(item);
        }
        return jsonReply(rows);
    });
    m_commands.insert(QStringLiteral("load_color_setting"), [this, table](const Request &request) {
        QHash<QString, QVariantMap> colours;
        for (const QVariant &item : table("color"))
            colours.insert(item.toMap().value(QStringLiteral("id")).toString(), item.toMap());
        QVariantList rows;
        for (const QVariant &item : rowsWith(QStringLiteral("color_setting"), QStringLiteral("pid"),
                                             { request.queryValue(QStringLiteral("pid")) })) {
            const QVariantMap setting = item.toMap();
            const QVariantMap colour = colours.value(setting.value(QStringLiteral("color_id")).toString());
            rows.append(QVariantMap {
                    { QStringLiteral("name"), colour.value(QStringLiteral("name")) },
                    { QStringLiteral("color_id"), setting.value(QStringLiteral("color_id")) },
                    { QStringLiteral("productId"), setting.value(QStringLiteral("id")) },
                    { QStringLiteral("color_thumb_url"), colour.value(QStringLiteral("thumb_url")) },
                    { QStringLiteral("color_file_url"), colour.value(QStringLiteral("file_url")) },
                    { QStringLiteral("color_setting_thumb"), setting.value(QStringLiteral("thumb_url")) },
                    { QStringLiteral("color_setting_file"), setting.value(QStringLiteral("file_url")) },
                    { QStringLiteral("price"), colour.value(QStringLiteral("price")) },
                    { QStringLiteral("retail_price"), colour.value(QStringLiteral("retail_price")) },
                    { QStringLiteral("unit"), colour.value(QStringLiteral("unit")) },
                    { QStringLiteral("is_binding"), setting.value(QStringLiteral("is_binding")) } });
        }
        return jsonReply(rows);
    });
    m_commands.insert(QStringLiteral("load_product_detail"), [this](const Request &request) {
        // the form body "data=" + {"pid": ...}
        const QString data = QUrlQuery(QString::fromUtf8(request.body)).queryItemValue(QStringLiteral("data"),
                                                                                       QUrl::FullyDecoded);
        const QString pid = QJsonDocument::fromJson(data.toUtf8()).object().value(QStringLiteral("pid")).toVariant().toString();
        return jsonReply(rowsWith(QStringLiteral("product_detail"), QStringLiteral("pid"), { pid }));
    });
    // load_product_desp, load_new_product_info: addKeptProductCommands
    // the product backgrounds and the welcome music: addKeptSettingCommands
    // the background-music library of the edition that keeps music on the server
    // its list and changes: addKeptMediaCommands
    m_commands.insert(QStringLiteral("load_all_color"), [table](const Request &) { return jsonReply(table("color")); });
    m_commands.insert(QStringLiteral("load_product_grade_price"), [this, ids](const Request &request) {
        const QVariantList dealers = partOf(QStringLiteral("dealers")).toList();
        QVariantList rows;
        for (const QVariant &entry : rowsWith(QStringLiteral("product"), QStringLiteral("id"), ids(request, "pids"))) {
            const QVariantMap product = entry.toMap();
            for (const QVariant &dealer : dealers) {
                // a dealer's own price of the product where the price dialog set one
                const QString own = product.value(QStringLiteral("id")).toString() + QLatin1Char('-')
                        + dealer.toMap().value(QStringLiteral("id")).toString();
                const QVariantMap set = m_records.find(QStringLiteral("clientPrices"), own);
                rows << QVariantMap{ { QStringLiteral("pid"), product.value(QStringLiteral("id")) },
                                     { QStringLiteral("client_id"), dealer.toMap().value(QStringLiteral("id")) },
                                     { QStringLiteral("price"), set.isEmpty() ? product.value(QStringLiteral("sale_price"))
                                                                              : set.value(QStringLiteral("price")) } };
            }
        }
        return jsonReply(rows);
    });
    m_commands.insert(QStringLiteral("load_product_nareth"), fixedJson(QVariantList()));
    // the grid-bar style, asked for by the ids in "data"
    const auto askedStyleIds = [](const Request &request) {
        QStringList asked;
        QString data = request.formValue(QStringLiteral("data"));
        if (data.isEmpty())
            data = request.queryValue(QStringLiteral("data"));
        for (const QVariant &id : QJsonDocument::fromJson(data.toUtf8()).toVariant().toList())
            asked << id.toString();
        return asked;
    };
    m_commands.insert(QStringLiteral("selectGridStylesDetail"), [this, askedStyleIds](const Request &request) {
        const QStringList asked = askedStyleIds(request);
        QVariantList styles;
        for (const QVariant &style : partOf(QStringLiteral("gridStyles")).toList()) {
            if (asked.contains(style.toMap().value(QStringLiteral("styleId")).toString()))
                styles << style;
        }
        return jsonReply(styles);
    });
    m_commands.insert(QStringLiteral("select_grid_style_detail_by_grid_style_ids"), [this, askedStyleIds](const Request &request) {
        const QStringList asked = askedStyleIds(request);
        QVariantList rows;
        for (const QVariant &row : partOf(QStringLiteral("gridStyleRows")).toList()) {
            if (asked.contains(row.toMap().value(QStringLiteral("styleId")).toString()))
                rows << row;
        }
        return jsonReply(QVariantMap { { QStringLiteral("grid_style"), rows },
                                       { QStringLiteral("grid_bom"), rows.isEmpty() ? QVariantList() : m_library.part(QStringLiteral("gridParts")).toList() } });
    });
    m_commands.insert(QStringLiteral("select_grid_bom_info"), [this, ids](const Request &request) {
        const QStringList asked = ids(request, "bids");
        QVariantList parts;
        for (const QVariant &part : m_library.part(QStringLiteral("gridParts")).toList()) {
            if (asked.contains(part.toMap().value(QStringLiteral("id")).toString()))
                parts << part;
        }
        return jsonReply(parts);
    });
    // saving a grid-bar style (addKeptLibraryCommands): the addresses of its
    // pictures go on the kept style, then the part rows it binds
    for (const char *step : { "updateStyleUrl", "getGridBindBomUrl", "updateUserGridUrl" }) {
        m_commands.insert(QLatin1String(step), [this](const Request &request) {
            const QVariantMap data = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8())
                                             .object()
                                             .toVariantMap();
            const QString styleId = data.value(QStringLiteral("styleId")).toString();
            if (styleId.isEmpty())
                return textReply(QStringLiteral("no"));
            QVariantMap urls { { QStringLiteral("styleId"), styleId },
                               { QStringLiteral("file_url"), data.value(QStringLiteral("file_url")) },
                               { QStringLiteral("thumb_url"), data.value(QStringLiteral("thumb_url")) } };
            if (data.contains(QStringLiteral("catelogId")))
                urls.insert(QStringLiteral("catelog"), data.value(QStringLiteral("catelogId")));
            if (!m_records.set(QStringLiteral("gridStyles"), styleId, urls))
                m_records.put(QStringLiteral("gridStyles"), urls);
            return textReply(QStringLiteral("yes"));
        });
    }
    m_commands.insert(QStringLiteral("addProductGridBom"), [table](const Request &) {
        const auto firstId = [&table](const char *name) {
            return table(name).value(0).toMap().value(QStringLiteral("id")).toString();
        };
        return jsonReply(QVariantMap { { QStringLiteral("result"), QStringLiteral("yes") },
                                       { QStringLiteral("catelogId"), firstId("bom_catelog") },
                                       { QStringLiteral("bomId"), firstId("bom") },
                                       { QStringLiteral("areaIds"), firstId("product_area") } });
    });
    m_commands.insert(QStringLiteral("getBomCatelogInfo"), [this, ids](const Request &request) {
        return jsonReply(rowsWith(QStringLiteral("bom_catelog"), QStringLiteral("id"), ids(request, "ids")));
    });
    m_commands.insert(QStringLiteral("getBomInfo"), [this, ids](const Request &request) {
        return jsonReply(rowsWith(QStringLiteral("bom"), QStringLiteral("id"), ids(request, "ids")));
    });
    m_commands.insert(QStringLiteral("getProductArea"), [this, ids](const Request &request) {
        return jsonReply(rowsWith(QStringLiteral("product_area"), QStringLiteral("id"), ids(request, "ids")));
    });

    // --- the grid-bar designer's libraries: the sample style in catalogue 1,
    // two parts with pictures (addKeptLibraryCommands); a style's bars
    m_commands.insert(QStringLiteral("select_grid_style_detail"), [part](const Request &request) {
        const QString styleId = request.queryValue(QStringLiteral("styleId"));
        QString name;
        for (const QVariant &style : part("gridStyles").toList()) {
            if (style.toMap().value(QStringLiteral("styleId")).toString() == styleId)
                name = style.toMap().value(QStringLiteral("name")).toString();
        }
        QVariantList rows;
        for (const QVariant &row : part("gridStyleRows").toList()) {
            QVariantMap item = row.toMap();
            if (item.value(QStringLiteral("styleId")).toString() != styleId)
                continue;
            item.insert(QStringLiteral("name"), name);
            rows << item;
        }
        return jsonReply(rows);
    });
    m_commands.insert(QStringLiteral("get_catelog_user"), fixedText(QLatin1String(SampleLibrary::FactoryUser)));
    for (const char *change : { "set_catelog_user", "addProductAlum" })
        m_commands.insert(QLatin1String(change), notKept(QLatin1String(change)));

    // --- rooms
    m_commands.insert(QStringLiteral("load_rooms"), [this](const Request &request) {
        return jsonReply(rowsWith(QStringLiteral("room"), QStringLiteral("cid"), { request.queryValue(QStringLiteral("cid")) }));
    });
    m_commands.insert(QStringLiteral("load_room_with_rids"), [this, ids](const Request &request) {
        return jsonReply(rowsWith(QStringLiteral("room"), QStringLiteral("id"), ids(request, "rids")));
    });
    const auto roomAreas = [this](const Request &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        const QVariantList room = rowsWith(QStringLiteral("room"), QStringLiteral("id"), { id });
        return jsonReply(QVariantMap {
                { QStringLiteral("vx_room"), room.isEmpty() ? QVariant(QVariantMap()) : room.first() },
                { QStringLiteral("vx_room_area"), rowsWith(QStringLiteral("room_area"), QStringLiteral("rid"), { id }) } });
    };
    m_commands.insert(QStringLiteral("load_area"), roomAreas);
    m_commands.insert(QStringLiteral("load_room_area"), roomAreas);
    // the area editor's save: the room's areas are replaced by those sent,
    // answered in the service's JSON form
    m_commands.insert(QStringLiteral("save_room_area"), [this](const Request &request) {
        const QVariantMap save = formJson(request);
        const QString rid = save.value(QStringLiteral("rid")).toString();
        const QVariantMap room = m_records.find(QStringLiteral("first:room"), rid);
        if (rid.toInt() <= 0 || room.isEmpty())
            return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("no") },
                                           { QStringLiteral("msg"), QStringLiteral("房间不存在") } });
        const QString areas = QStringLiteral("first:room_area");
        m_records.remove(areas, SampleRecords::where(rid, QStringLiteral("rid")));
        for (const QVariant &item : save.value(QStringLiteral("data")).toList()) {
            const QVariantMap area = item.toMap();
            m_records.add(areas, QVariantMap {
                    { QStringLiteral("rid"), room.value(QStringLiteral("id")) },
                    { QStringLiteral("name"), area.value(QStringLiteral("name")).toString() },
                    { QStringLiteral("select_area"), area.value(QStringLiteral("area")).toString() },
                    { QStringLiteral("bounding"), area.value(QStringLiteral("bounding")).toString() },
                    { QStringLiteral("door_count"), QStringLiteral("1") }, { QStringLiteral("light"), 127 },
                    { QStringLiteral("overlap"), 0 }, { QStringLiteral("by_group"), 0 },
                    { QStringLiteral("turn_over"), 0 }, { QStringLiteral("door_vcount"), 1 },
                    { QStringLiteral("vmirror"), 0 }, { QStringLiteral("door_hstype"), QString() },
                    { QStringLiteral("door_vstype"), QString() }, { QStringLiteral("pid"), room.value(QStringLiteral("pid")) } });
        }
        m_records.set(QStringLiteral("first:room"), rid,
                      { { QStringLiteral("select_area"), QString() }, { QStringLiteral("bounding"), QString() },
                        { QStringLiteral("shelter_area"), save.value(QStringLiteral("shelter")).toString() } });
        return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") } });
    });

    // --- cases and albums
    m_commands.insert(QStringLiteral("load_cases_by_pid"), [this](const Request &request) {
        return jsonReply(QVariantMap { { QStringLiteral("cases"),
                                         rowsWith(QStringLiteral("new_case"), QStringLiteral("pid"),
                                                  { request.queryValue(QStringLiteral("pid")) }) } });
    });
    // the case editor and full view: a case's further photos
    m_commands.insert(QStringLiteral("load_case_photo"), [this](const Request &request) {
        QString id = formJson(request).value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            id = request.queryValue(QStringLiteral("id"));
        return jsonReply(rowsWith(QStringLiteral("case_photo"), QStringLiteral("cid"), { id }));
    });
    m_commands.insert(QStringLiteral("add_case_view_times"), notKept(QStringLiteral("add_case_view_times")));
    m_commands.insert(QStringLiteral("load_album_area"), [this](const Request &request) {
        QVariantList areas;
        for (const QVariant &area : rowsWith(QStringLiteral("album_area"), QStringLiteral("aid"),
                                             { request.queryValue(QStringLiteral("id")) })) {
            const QVariantMap map = area.toMap();
            areas << QVariantMap { { QStringLiteral("select_area"), map.value(QStringLiteral("select_area")) },
                                   { QStringLiteral("pid"), map.value(QStringLiteral("pid")) } };
        }
        return jsonReply(areas);
    });
    // --- messages and the phone inbox
    m_commands.insert(QStringLiteral("load_comments"), [this](const Request &request) {
        const QString to = request.queryValue(QStringLiteral("toUid"));
        return jsonReply(m_records.rowsWhere(QStringLiteral("messages"), [&to](const QVariantMap &message) {
            return to.isEmpty() || message.value(QStringLiteral("toUid")).toString() == to;
        }));
    });
    m_commands.insert(QStringLiteral("update_unread_comment"), [this, loginOf](const Request &request) {
        const QString uid = loginOf(request).value(QStringLiteral("uid")).toString();
        m_records.change(QStringLiteral("messages"), SampleRecords::where(uid, QStringLiteral("toUid")),
                         [](QVariantMap &message) { message[QStringLiteral("isRead")] = 1; });
        return textReply(QStringLiteral("yes"));
    });
    m_commands.insert(QStringLiteral("load_photo"), [this](const Request &) {
        return jsonReply(m_records.rows(QStringLiteral("inbox")));
    });
    m_commands.insert(QStringLiteral("del_photo"), [this](const Request &request) {
        const QStringList gone = request.queryValue(QStringLiteral("ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (!gone.isEmpty())
            m_records.remove(QStringLiteral("inbox"), SampleRecords::whereIn(gone));
        return textReply(QStringLiteral("yes"));
    });

    // --- the member store (goods: addKeptLibraryCommands): writes answered
    // in the store's JSON form; the upload queue's notices take a plain "yes"
    // modify_all_goods, add_goods_to_store: addKeptStoreCommands
    // a new goods item published: on sale, with the dealers' stores it went
    // to; the door shop's id is the item's own
    m_commands.insert(QStringLiteral("upload_goods_info"), [this](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString id = sent.value(QStringLiteral("id")).toString();
        const bool published = !id.isEmpty()
                && m_records.set(QStringLiteral("goods"), id,
                                 { { QStringLiteral("state"), QStringLiteral("1") },
                                   { QStringLiteral("store_ids"), sent.value(QStringLiteral("storeIds")).toString() },
                                   { QStringLiteral("client_ids"), sent.value(QStringLiteral("clientIds")).toString() } });
        if (!published)
            return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("no") } });
        return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") },
                                       { QStringLiteral("relationship"), QStringLiteral("yes") },
                                       { QStringLiteral("zoramId"), id } });
    });
    m_commands.insert(QStringLiteral("add_member"), notKept(QStringLiteral("add_member")));
    // --- accessories: addKeptStoreCommands; the store's own settings are
    // no list of the sample
    for (const char *name : { "add_member_photo", "change_client_store" })
        m_commands.insert(QLatin1String(name), notKept(QLatin1String(name)));

    // --- other writes: no list of the sample shows them, so they are refused
    // rather than answered as done
    // (the product manager's library writes: addKeptProductCommands)
    static const char *const writes[] = {
        "add_from_weixin", "add_pro_frame", "add_set_product", "copy_batch_info",
        "move_products_to_other",
        "reload_photo", "run_del_record", "save_default_pid",
        "save_product", "save_product_area", "save_product_color",
        "set_price_password",
        "update_product_change_count",
    };
    for (const char *name : writes)
        m_commands.insert(QLatin1String(name), notKept(QLatin1String(name)));
    addKeptDetailCommands();
    // a colour taken off a product: its colour card and colour count, which
    // the product page and the next load read
    m_commands.insert(QStringLiteral("del_product_to_color"), [this](const Request &request) {
        const QString settings = QStringLiteral("first:color_setting");
        const QString id = request.queryValue(QStringLiteral("id"));
        const QVariantMap setting = m_records.find(settings, id);
        if (setting.isEmpty())
            return textReply(QStringLiteral("yes"));
        const QString product = setting.value(QStringLiteral("pid")).toString();
        SampleRecords::Change change(m_records);
        m_records.remove(settings, SampleRecords::where(id));
        const int count = m_records.rowsWhere(settings, SampleRecords::where(product, QStringLiteral("pid"))).size();
        m_records.set(QStringLiteral("first:product"), product, { { QStringLiteral("change_count"), count } });
        return textReply(QStringLiteral("yes"));
    });
    // a room imported from a picture: the room library reads the new room's
    // id (a "yes" would be no room), and the next load lists it
    m_commands.insert(QStringLiteral("save_room"), [this](const Request &request) {
        const QString name = request.queryValue(QStringLiteral("name")).trimmed();
        if (name.isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(QStringLiteral("first:room"),
                                       { { QStringLiteral("cid"), request.queryValue(QStringLiteral("cid")) },
                                         { QStringLiteral("name"), name } }));
    });
    // share_product_lib, un_share_product_Lib: addKeptProductCommands

    // --- the dealer window and its form (the grades: addKeptProductCommands)
    // save_door_top_url: addKeptDealerCommands
    // get_client3d_show, set_client3d_show: addKeptDealerCommands
    m_commands.insert(QStringLiteral("load_price_password"), fixedText(QString()));
    m_commands.insert(QStringLiteral("getContactQQ"), fixedJson(QVariantList()));

    // the settings window's account form: the QQ number spread to the
    // dealers (addKeptDealerCommands; the account and the factory's own QQ:
    // addKeptSettingCommands)

    // the other settings (their save: addKeptSettingCommands); the dealers'
    // prices are reset
    m_commands.insert(QStringLiteral("delete_client_price"), notKept(QStringLiteral("delete_client_price")));

    // the order centre's factory order groups and their progress; a placed
    // order joins them
    m_commands.insert(QStringLiteral("load_order_group_count"), [this](const Request &request) {
        return textReply(QString::number(
                orderGroupsMatching(formJson(request).value(QStringLiteral("keyword")).toString()).size()));
    });
    m_commands.insert(QStringLiteral("load_new_order_group"), [this](const Request &request) {
        const QVariantMap data = formJson(request);
        return jsonReply(onePage(orderGroupsMatching(data.value(QStringLiteral("keyword")).toString()), data));
    });
    m_commands.insert(QStringLiteral("get_order"), [this](const Request &request) {
        const QString gid = request.queryValue(QStringLiteral("gid"));
        return jsonReply(m_records.rowsWhere(QStringLiteral("orderLines"), SampleRecords::where(gid, QStringLiteral("gid"))));
    });
    m_commands.insert(QStringLiteral("add_order"), [this](const Request &request) { return addOrder(request); });
    // begin_production, begin_deliver, update_logistics, provide_price,
    // delete_order_group, set_order_status: addKeptOrderCommands
    // the format editor's save: the whole list of formats, then the fixed
    // columns, each kept whole and read back by load_formats and
    // load_default_order_format; a body that is no list is refused
    for (const char *name : { "reset_all_formats", "reset_fix_formats" }) {
        const QString list = QLatin1String(name) == QLatin1String("reset_all_formats")
                ? QStringLiteral("orderFormatsKept")
                : QStringLiteral("fixedFormatsKept");
        m_commands.insert(QLatin1String(name), [this, list](const Request &request) {
            const QJsonDocument posted = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8());
            if (!posted.isArray())
                return textReply(QStringLiteral("no"));
            QVariantList rows;
            int position = 0;
            for (const QVariant &item : posted.array().toVariantList()) {
                QVariantMap row = item.toMap();
                if (row.value(QStringLiteral("name")).toString().isEmpty())
                    continue;
                if (row.value(QStringLiteral("id")).toLongLong() <= 0)
                    row.insert(QStringLiteral("id"), QString::number(m_records.nextId(list)));
                row.insert(QStringLiteral("position"), position++);
                rows << row;
            }
            m_records.remove(list, [](const QVariantMap &) { return true; });
            for (const QVariant &row : qAsConst(rows))
                m_records.put(list, row.toMap());
            return textReply(QStringLiteral("yes"));
        });
    }
    m_commands.insert(QStringLiteral("replace_order_measure_format"),
                      notKept(QStringLiteral("replace_order_measure_format")));

    // the wood orders: a line's money rows, the five wood tables the
    // quotations read, a script's variables, and the editors' saves
    // a line's money rows as its editor last saved them, else the sample's
    const QString woodMoneys = QStringLiteral("woodLineMoneys");
    m_records.hold(woodMoneys, QVariantList());
    m_commands.insert(QStringLiteral("load_order_user_money"), [this, part, woodMoneys](const Request &request) {
        const QVariantMap saved = m_records.find(woodMoneys, request.queryValue(QStringLiteral("id")));
        return jsonReply(saved.isEmpty() ? part("woodMoneyRows") : saved.value(QStringLiteral("rows")));
    });
    m_commands.insert(QStringLiteral("load_order_sql"), [this](const Request &) {
        const QVariantMap second = secondLoad();
        QVariantMap tables;
        for (const char *key : { "order_format_wood", "script_var_wood", "script_var_item_wood", "script_area_wood",
                                 "script_money_wood" })
            tables.insert(QLatin1String(key), second.value(QLatin1String(key)));
        return jsonReply(tables);
    });
    m_commands.insert(QStringLiteral("load_script_var_wood"), [this](const Request &request) {
        const QVariantMap second = secondLoad();
        const QString scriptId = request.queryValue(QStringLiteral("script_id"));
        const QString cid = request.queryValue(QStringLiteral("cid"));
        QVariantList variables;
        for (const QVariant &item : second.value(QStringLiteral("script_var_wood")).toList()) {
            const QVariantMap variable = item.toMap();
            if (variable.value(QStringLiteral("script_id")).toString() != scriptId
                || variable.value(QStringLiteral("cid")).toString() != cid)
                continue;
            QVariantList conditions;
            for (const QVariant &entry : second.value(QStringLiteral("script_var_item_wood")).toList()) {
                const QVariantMap condition = entry.toMap();
                if (condition.value(QStringLiteral("script_var_id")) == variable.value(QStringLiteral("id")))
                    conditions << condition;
            }
            variables << QVariantMap { { QStringLiteral("id"), variable.value(QStringLiteral("id")) },
                                       { QStringLiteral("name"), variable.value(QStringLiteral("name")) },
                                       { QStringLiteral("items"), conditions } };
        }
        return jsonReply(variables);
    });
    // a wood order line changed in its editor: the line in its order group,
    // whose detail reads it with the choices made, and its money rows (the
    // format editors' saves: addKeptWoodFormatCommands)
    m_commands.insert(QStringLiteral("update_order_wood"), [this, woodMoneys](const Request &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        const QString group = request.queryValue(QStringLiteral("group_id"));
        const QVariantMap sent = formJson(request);
        bool amount = true;
        const qint64 money = Money::units(sent.value(QStringLiteral("money_final")).toString(), Money::Cents, &amount);
        if (id.toInt() <= 0 || group.isEmpty() || sent.isEmpty() || !amount)
            return textReply(QStringLiteral("no"));
        static const char *const fields[] = { "product_name", "photo_id",   "user_note",    "user_select", "color",
                                              "position",     "height",     "width",        "count",       "price",
                                              "area",         "money_final", "overlap_width", "overlap_count" };
        bool found = false;
        SampleRecords::Change change(m_records);
        m_records.change(QStringLiteral("clientOrderGroups"), SampleRecords::where(group), [&](QVariantMap &entry) {
            QVariantList lines = entry.value(QStringLiteral("orders")).toList();
            for (QVariant &item : lines) {
                QVariantMap line = item.toMap();
                if (line.value(QStringLiteral("id")).toString() != id)
                    continue;
                // the group's total and what is left to pay take the line's change
                const qint64 change = money - Money::fromVariant(line.value(QStringLiteral("money_final")));
                for (const char *total : { "money", "unpaid_money" }) {
                    if (entry.contains(QLatin1String(total)))
                        entry.insert(QLatin1String(total),
                                     Money::toDouble(Money::fromVariant(entry.value(QLatin1String(total))) + change));
                }
                for (const char *field : fields) {
                    if (sent.contains(QLatin1String(field)))
                        line.insert(QLatin1String(field), sent.value(QLatin1String(field)));
                }
                item = line;
                found = true;
            }
            if (!found)
                return;
            entry.insert(QStringLiteral("orders"), lines);
            QVariantMap chosen = entry.value(QStringLiteral("attrs_user")).toMap();
            chosen.insert(id, sent.value(QStringLiteral("attrs")).toList());
            entry.insert(QStringLiteral("attrs_user"), chosen);
        });
        if (!found)
            return textReply(QStringLiteral("no"));
        m_records.put(woodMoneys, { { QStringLiteral("id"), id }, { QStringLiteral("rows"), sent.value(QStringLiteral("moneys")).toList() } });
        return textReply(QStringLiteral("yes"));
    });
    // the door and window format editor's pricing variables of a script,
    // each with its conditions
    m_commands.insert(QStringLiteral("load_script_var"), [this](const Request &request) {
        const QVariantMap second = m_library.secondLoad();
        const QString scriptId = request.queryValue(QStringLiteral("script_id"));
        QVariantList variables;
        for (const QVariant &item : second.value(QStringLiteral("script_var")).toList()) {
            const QVariantMap variable = item.toMap();
            if (variable.value(QStringLiteral("script_id")).toString() != scriptId)
                continue;
            QVariantList conditions;
            for (const QVariant &entry : second.value(QStringLiteral("script_var_item")).toList()) {
                if (entry.toMap().value(QStringLiteral("script_var_id")) == variable.value(QStringLiteral("id")))
                    conditions << entry;
            }
            variables << QVariantMap { { QStringLiteral("id"), variable.value(QStringLiteral("id")) },
                                       { QStringLiteral("name"), variable.value(QStringLiteral("name")) },
                                       { QStringLiteral("items"), conditions } };
        }
        return jsonReply(variables);
    });

    // the scanned orders: the three of the sample dated within the asked
    // days (the newest on the last day), the format rows of a script, and
    // the list's and the form's saves
    m_commands.insert(QStringLiteral("load_scan_order"), [this](const Request &request) {
        const QDate from = QDate::fromString(request.queryValue(QStringLiteral("from")), Qt::ISODate);
        const QDate to = QDate::fromString(request.queryValue(QStringLiteral("to")), Qt::ISODate);
        QVariantList orders;
        if (from.isValid() && to.isValid() && from <= to) {
            int day = 0;
            for (const QVariant &item : m_records.rows(QStringLiteral("scanOrders"))) {
                QVariantMap order = item.toMap();
                const QDate date = std::max(from, to.addDays(-day++));
                order.insert(QStringLiteral("create_time"), date.toString(Qt::ISODate) + QLatin1Char(' ')
                                     + order.value(QStringLiteral("create_time")).toString());
                orders << order;
            }
        }
        QVariantMap attrs;
        if (!orders.isEmpty()) {
            for (const QVariant &item : m_records.rows(QStringLiteral("scanOrderAttrs")))
                attrs.insert(item.toMap().value(QStringLiteral("id")).toString(), item.toMap().value(QStringLiteral("items")));
        }
        return jsonReply(QVariantMap { { QStringLiteral("orders"), orders }, { QStringLiteral("attrs"), attrs } });
    });
    m_commands.insert(QStringLiteral("load_scan_order_format"), [this](const Request &request) {
        const QString scriptId = request.queryValue(QStringLiteral("script_id"));
        QVariantList rows;
        for (const QVariant &item : m_library.secondLoad().value(QStringLiteral("order_format")).toList()) {
            if (item.toMap().value(QStringLiteral("script_id")).toString() == scriptId && !scriptId.isEmpty())
                rows << item;
        }
        std::stable_sort(rows.begin(), rows.end(), [](const QVariant &a, const QVariant &b) {
            return a.toMap().value(QStringLiteral("priority")).toInt() < b.toMap().value(QStringLiteral("priority")).toInt();
        });
        return jsonReply(QVariantMap { { QStringLiteral("format"), rows } });
    });
    // update_order_money, edit_scan_order, delete_scan_orders: addKeptScanOrderCommands

    // the order formats of the older order module and the order cards: the
    // fixed columns are the default formats; each title that holds further
    // formats is a custom format of its own, keyed by the title's id
    m_commands.insert(QStringLiteral("load_default_order_format"), [this](const Request &) {
        if (m_records.holds(QStringLiteral("fixedFormatsKept")))
            return jsonReply(m_records.rows(QStringLiteral("fixedFormatsKept")));
        return jsonReply(formatFields(m_library.secondLoad(), [](const QVariantMap &format) {
            return format.value(QStringLiteral("is_default")).toString() == QLatin1String("1");
        }));
    });
    m_commands.insert(QStringLiteral("load_formats"), [this](const Request &) {
        if (m_records.holds(QStringLiteral("orderFormatsKept"))) {
            QVariantMap kept;
            for (const QVariant &item : m_records.rows(QStringLiteral("orderFormatsKept"))) {
                const QVariantMap format = item.toMap();
                kept.insert(format.value(QStringLiteral("id")).toString(),
                            QVariantMap { { QStringLiteral("name"), format.value(QStringLiteral("name")) },
                                          { QStringLiteral("type"), false },
                                          { QStringLiteral("fields"), format.value(QStringLiteral("fields")) } });
            }
            return jsonReply(kept);
        }
        const QVariantMap second = m_library.secondLoad();
        QVariantMap formats;
        for (const QVariant &item : second.value(QStringLiteral("order_title")).toList()) {
            const QVariantMap title = item.toMap();
            const QString id = title.value(QStringLiteral("id")).toString();
            const QVariantList fields = formatFields(second, [&id](const QVariantMap &format) {
                return format.value(QStringLiteral("is_default")).toString() != QLatin1String("1")
                        && format.value(QStringLiteral("tid")).toString() == id;
            });
            if (!fields.isEmpty())
                formats.insert(id, QVariantMap { { QStringLiteral("name"), title.value(QStringLiteral("name")) },
                                                 { QStringLiteral("type"), false },
                                                 { QStringLiteral("fields"), fields } });
        }
        return jsonReply(formats);
    });

    // the documents of a dealer's customer order group: the group code's
    // count, the send, other money, the factory's quotation and the
    // dealer's confirmations, the delivery companies
    const auto clientGroup = [this](const QString &key, const QString &value) {
        for (const QVariant &item : m_records.rows(QStringLiteral("clientOrderGroups"))) {
            if (item.toMap().value(key).toString() == value)
                return item.toMap();
        }
        return QVariantMap();
    };
    // the groups sent between "from" and "to" (whole days), so a group code
    // numbered from it follows the sample's own codes of that day
    m_commands.insert(QStringLiteral("client_order_count"), [this](const Request &request) {
        const QString from = request.queryValue(QStringLiteral("from"));
        const QString to = request.queryValue(QStringLiteral("to"));
        int count = 0;
        for (const QVariant &item : m_records.rows(QStringLiteral("clientOrderGroups"))) {
            const QVariantMap group = item.toMap();
            const QString day = group.value(QStringLiteral("create_time")).toString().left(10);
            if (group.value(QStringLiteral("is_send")).toInt() == 1 && (from.isEmpty() || day >= from)
                && (to.isEmpty() || day <= to))
                ++count;
        }
        return textReply(QString::number(count));
    });
    m_commands.insert(QStringLiteral("load_order_group_other_money"), [clientGroup](const Request &request) {
        return jsonReply(clientGroup(QStringLiteral("id"), request.queryValue(QStringLiteral("gid")))
                                 .value(QStringLiteral("other_moneys"), QVariantList()));
    });
    m_commands.insert(QStringLiteral("load_client_order_group"), [clientGroup](const Request &request) {
        const QVariantMap group = clientGroup(QStringLiteral("gid"), request.queryValue(QStringLiteral("id")));
        QVariantMap quotation;
        for (const char *key : { "group_code", "create_time", "status", "money", "pay_money", "delivery_time",
                                 "finish_time", "note", "pay_note", "price_photos" })
            quotation.insert(QLatin1String(key), group.value(QLatin1String(key)));
        // and what the dealer's detail changes of the group
        for (const char *key : { "phone", "is_send", "measure_time", "install_time", "measure_name", "measure_id",
                                 "install_name", "install_id" }) {
            if (group.contains(QLatin1String(key)))
                quotation.insert(QLatin1String(key), group.value(QLatin1String(key)));
        }
        if (!group.isEmpty())
            quotation.insert(QStringLiteral("buyer_addr"), group.value(QStringLiteral("address")));
        return jsonReply(quotation);
    });
    // send_orders, has_confirm, do_take_delivery, save_pay_note: addKeptDealerOrderCommands;
    // the order password would be kept in clear, and no list shows it
    m_commands.insert(QStringLiteral("set_order_password"), notKept(QStringLiteral("set_order_password")));

    // the older cart: the dealer's customers (those of its order groups),
    // the colours a product is drawn in, and the sent lines
    m_commands.insert(QStringLiteral("load_customer_quick"), [this](const Request &) {
        QVariantList customers;
        for (const QVariant &item : m_records.rows(QStringLiteral("clientOrderGroups"))) {
            const QVariantMap group = item.toMap();
            customers << QVariantMap { { QStringLiteral("id"), group.value(QStringLiteral("id")) },
                                       { QStringLiteral("name"), group.value(QStringLiteral("customer_name")) },
                                       { QStringLiteral("telephone"), group.value(QStringLiteral("phone")) },
                                       { QStringLiteral("address"), group.value(QStringLiteral("address")) },
                                       { QStringLiteral("qq"), QString() }, { QStringLiteral("weixin"), QString() } };
        }
        return jsonReply(customers);
    });
    m_commands.insert(QStringLiteral("load_all_colors"), [table](const Request &request) {
        const QString pid = request.queryValue(QStringLiteral("pid"));
        QStringList ids;
        for (const QVariant &setting : table("color_setting"))
            if (setting.toMap().value(QStringLiteral("pid")).toString() == pid)
                ids << setting.toMap().value(QStringLiteral("color_id")).toString();
        QVariantList colours;
        for (const QVariant &colour : table("color"))
            if (ids.contains(colour.toMap().value(QStringLiteral("id")).toString()))
                colours << colour;
        return jsonReply(colours);
    });
    // save_orders: addKeptDealerOrderCommands

    // the dealer's order-group detail: its lines, status, money, dates and
    // personnel, the order password (none set), and the payment centre
    m_commands.insert(QStringLiteral("load_client_order_lines"), [clientGroup](const Request &request) {
        const QVariantMap group = clientGroup(QStringLiteral("id"), request.queryValue(QStringLiteral("gid")));
        QVariantMap lines;
        for (const char *key : { "orders", "attrs", "attrs_user", "price_photos" })
            lines.insert(QLatin1String(key), group.value(QLatin1String(key)));
        return jsonReply(lines);
    });
    // the group's status, dates, address, note, phone and people, the
    // personnel and the payments: addKeptDealerOrderCommands
    m_commands.insert(QStringLiteral("load_order_password"), fixedText(QString()));

    // the factory's order groups: a group's detail, its release, the read
    // mark, payments, dates, money lines and the quotation's withdrawal
    const auto factoryGroup = [this](const QString &id) {
        for (const QVariant &item : m_records.rows(QStringLiteral("factoryOrderGroups"))) {
            if (!id.isEmpty() && item.toMap().value(QStringLiteral("id")).toString() == id)
                return item.toMap();
        }
        return QVariantMap();
    };
    m_commands.insert(QStringLiteral("load_factory_order"), [factoryGroup](const Request &request) {
        const QVariantMap group = factoryGroup(request.queryValue(QStringLiteral("gid")));
        QVariantMap detail;
        for (const char *key : { "orders", "attrs", "moneys", "price_photos" })
            detail.insert(QLatin1String(key), group.value(QLatin1String(key)));
        return jsonReply(group.isEmpty() ? QVariantMap() : detail);
    });
    // the release, the read mark, payments, dates, money rows and the
    // quotation: addKeptFactoryGroupCommands

    // the factory's order manager: the groups of a tab (its word stands for
    // the server's statuses) between two days or by a key, the batch steps,
    // the delivery of a group, the delivery companies, the dealers' payments,
    // the finance centre and the quotation sender's records
    m_commands.insert(QStringLiteral("load_factory_order_group"), [this](const Request &request) {
        static const QMap<QString, QStringList> tabs {
            { QStringLiteral("新订单"), { QStringLiteral("已定货") } },
            { QStringLiteral("已报价"), { QStringLiteral("已回传"), QStringLiteral("已确认") } },
            { QStringLiteral("正在生产"), { QStringLiteral("已开始生产") } },
            { QStringLiteral("已发货"), { QStringLiteral("已发货") } },
            { QStringLiteral("已到货"), { QStringLiteral("已到货") } },
        };
        const QString tab = request.queryValue(QStringLiteral("status"));
        const QString key = request.queryValue(QStringLiteral("key"));
        const QString from = request.queryValue(QStringLiteral("from"));
        const QString to = request.queryValue(QStringLiteral("to"));
        QVariantList found;
        for (const QVariant &item : m_records.rows(QStringLiteral("factoryOrderGroups"))) {
            QVariantMap group = item.toMap();
            if (tabs.contains(tab) && !tabs.value(tab).contains(group.value(QStringLiteral("status")).toString()))
                continue;
            const QString day = group.value(QStringLiteral("create_time")).toString().left(10);
            if (!from.isEmpty() && (day < from || day > to))
                continue;
            if (!key.isEmpty() && !group.value(QStringLiteral("customer_name")).toString().contains(key)
                && !group.value(QStringLiteral("group_code")).toString().contains(key)
                && !group.value(QStringLiteral("buyer_addr")).toString().contains(key))
                continue;
            for (const char *detail : { "orders", "attrs", "moneys", "price_photos" })
                group.remove(QLatin1String(detail));
            found << group;
        }
        return jsonReply(found);
    });
    // production, delivery and the delivery of a group: addKeptFactoryGroupCommands
    // the delivery companies: addKeptFactoryGroupCommands
    const auto factoryPayments = [this] {
        QVariantList payments;
        for (const QVariant &item : m_records.rows(QStringLiteral("payments"))) {
            QVariantMap payment = item.toMap();
            payment.insert(QStringLiteral("customer_name"), QStringLiteral("样品经销商"));
            payments << payment;
        }
        return payments;
    };
    m_commands.insert(QStringLiteral("load_all_factory_payment"),
                      [factoryPayments](const Request &) { return jsonReply(factoryPayments()); });
    m_commands.insert(QStringLiteral("pass_payment"), [this](const Request &request) {
        const QString status = request.queryValue(QStringLiteral("status"));
        if (status != QLatin1String("0") && status != QLatin1String("1"))
            return textReply(QStringLiteral("bad status"));
        const QString id = request.queryValue(QStringLiteral("id"));
        if (!id.isEmpty() && m_records.set(QStringLiteral("payments"), id, { { QStringLiteral("status"), status } }))
            return textReply(QStringLiteral("yes"));
        return textReply(QStringLiteral("no such payment"));
    });
    const auto groupsBetween = [this](const Request &request) {
        const QString from = request.queryValue(QStringLiteral("from"));
        const QString to = request.queryValue(QStringLiteral("to"));
        QVariantList found;
        for (const QVariant &item : m_records.rows(QStringLiteral("factoryOrderGroups"))) {
            const QString day = item.toMap().value(QStringLiteral("create_time")).toString().left(10);
            if (day >= from && day <= to)
                found << item;
        }
        return found;
    };
    m_commands.insert(QStringLiteral("load_factory_order_group_finance_customer"), [groupsBetween](const Request &request) {
        QMap<QString, QPair<qint64, qint64>> sums;
        for (const QVariant &item : groupsBetween(request)) {
            const QVariantMap group = item.toMap();
            // in cents: a payment kept from the pay dialog may hold them
            auto &sum = sums[group.value(QStringLiteral("customer_id")).toString()];
            sum.first = Money::plus(sum.first, Money::fromVariant(group.value(QStringLiteral("money"))));
            sum.second = Money::plus(sum.second, Money::fromVariant(group.value(QStringLiteral("pay_money"))));
        }
        QVariantList rows;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            rows << QVariantMap { { QStringLiteral("customer_id"), it.key() },
                                  { QStringLiteral("all_money"), Money::shortText(it.value().first) },
                                  { QStringLiteral("all_pay_money"), Money::shortText(it.value().second) } };
        return jsonReply(rows);
    });
    m_commands.insert(QStringLiteral("load_factory_order_group_finance"), [groupsBetween](const Request &request) {
        QVariantList rows;
        for (const QVariant &item : groupsBetween(request)) {
            QVariantMap group = item.toMap();
            if (group.value(QStringLiteral("customer_id")).toString() != request.queryValue(QStringLiteral("customer_id")))
                continue;
            for (const char *detail : { "orders", "attrs", "moneys", "price_photos" })
                group.remove(QLatin1String(detail));
            rows << group;
        }
        return jsonReply(rows);
    });
    // the logistics pictures of a dealer, and new ones from the computer
    m_commands.insert(QStringLiteral("load_logistics"), [this](const Request &request) {
        const QString from = request.queryValue(QStringLiteral("from")).mid(2);
        const QString to = request.queryValue(QStringLiteral("to")).mid(2);
        QVariantList found;
        for (const QVariant &item : m_records.rows(QStringLiteral("logistics"))) {
            const QVariantMap entry = item.toMap();
            const QString day = entry.value(QStringLiteral("create_time")).toString().left(8);
            if (entry.value(QStringLiteral("cid")).toString() == request.queryValue(QStringLiteral("id"))
                && day >= from && day <= to)
                found << entry;
        }
        return jsonReply(found);
    });
    // a new picture, a picture deleted: addKeptFactoryGroupCommands
    // a quotation without a group: addKeptFactoryGroupCommands

    // the older order module's order-group list, a group's format and lines,
    // and the factory's read mark, which the list shows after
    m_commands.insert(QStringLiteral("load_order_group"), [this](const Request &) {
        QVariantList groups;
        for (const QVariant &item : m_records.rows(QStringLiteral("olderOrderGroups")))
            groups << item.toMap().value(QStringLiteral("group"));
        return jsonReply(groups);
    });
    m_commands.insert(QStringLiteral("load_group_format"), [this](const Request &request) {
        // a group the sample does not hold has no title
        const QVariantMap group = olderOrderGroup(request.queryValue(QStringLiteral("gid")));
        QVariantMap format;
        if (!group.isEmpty())
            format.insert(QStringLiteral("title"), group.value(QStringLiteral("title")));
        return jsonReply(format);
    });
    m_commands.insert(QStringLiteral("load_order"), [this](const Request &request) {
        return jsonReply(olderOrderGroup(request.queryValue(QStringLiteral("gid"))).value(QStringLiteral("lines")).toList());
    });
    // the body is the bare JSON object {"id": n, "status": s}, no "data="
    m_commands.insert(QStringLiteral("setOrderStatus"), [this](const Request &request) {
        const QJsonDocument body = QJsonDocument::fromJson(request.body);
        const QVariantMap mark = body.object().toVariantMap();
        const int id = positiveId(mark.value(QStringLiteral("id")));
        bool ok = false;
        const double status = mark.value(QStringLiteral("status")).toDouble(&ok);
        if (!body.isObject() || id <= 0 || !ok || status != std::floor(status) || status < 0 || status > 3)
            return textReply(QStringLiteral("bad order status"));
        const int changed = m_records.change(QStringLiteral("olderOrderGroups"), SampleRecords::where(QString::number(id)),
                                             [status](QVariantMap &entry) {
                                                 QVariantMap group = entry.value(QStringLiteral("group")).toMap();
                                                 group[QStringLiteral("status")] = int(status);
                                                 entry[QStringLiteral("group")] = group;
                                             });
        return textReply(changed > 0 ? QStringLiteral("yes") : QStringLiteral("no such order group"));
    });

    // the sales and measuring orders to end customers: the body is "data="
    // and a JSON object
    m_commands.insert(QStringLiteral("get_consumer_order_count"), [this](const Request &) {
        return textReply(QString::number(m_records.rows(QStringLiteral("consumerOrders")).size()));
    });
    m_commands.insert(QStringLiteral("get_consumer_order"), [this](const Request &request) {
        return jsonReply(onePage(m_records.rows(QStringLiteral("consumerOrders")), formJson(request)));
    });
    m_commands.insert(QStringLiteral("get_consumer_measure_order_count_with_state"), [this](const Request &request) {
        return textReply(QString::number(measureOrders(formJson(request)).size()));
    });
    m_commands.insert(QStringLiteral("get_consumer_measure_order_with_state"), [this](const Request &request) {
        const QVariantMap data = formJson(request);
        return jsonReply(onePage(measureOrders(data), data));
    });
    // what the sale and measuring editors save goes into the order, so the
    // lists show it; arranging a measurer moves the order to measuring,
    // saving the sizes marks it measured
    const auto keepConsumerOrder = [this](const QStringList &keys, int measureState) {
        return [this, keys, measureState](const Request &request) {
            const QVariantMap data = formJson(request);
            const QString id = data.value(QStringLiteral("gid")).toString();
            const int changed = id.isEmpty() ? 0
                    : m_records.change(QStringLiteral("consumerOrders"), SampleRecords::where(id), [&](QVariantMap &order) {
                          for (const QString &key : keys) {
                              if (data.contains(key))
                                  order[key] = data.value(key);
                          }
                          if (measureState >= 0)
                              order[QStringLiteral("measure_state")] = measureState;
                      });
            if (changed > 0)
                return textReply(QStringLiteral("yes"));
            return VomixTest::FakeMakerService::text("no such order", 404);
        };
    };
    const QStringList saleKeys { QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("address"),
                                 QStringLiteral("down_payment"), QStringLiteral("ps"),
                                 QStringLiteral("pre_measure_time"), QStringLiteral("custom_orders") };
    m_commands.insert(QStringLiteral("update_consumer_order"), keepConsumerOrder(saleKeys, -1));
    m_commands.insert(QStringLiteral("arrange_measure"), keepConsumerOrder(saleKeys, 1));
    m_commands.insert(QStringLiteral("update_consumer_measure_orders"),
                      keepConsumerOrder({ QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("address"),
                                          QStringLiteral("down_payment"), QStringLiteral("ps"),
                                          QStringLiteral("measure_time"), QStringLiteral("measure_user"),
                                          QStringLiteral("custom_orders") },
                                        2));
}

namespace {

QString queryOf(const VomixTest::FakeMakerService::Request &request, const char *key)
{
    return request.queryValue(QLatin1String(key));
}

QStringList idsOf(const VomixTest::FakeMakerService::Request &request, const char *key)
{
    return request.queryValue(QLatin1String(key)).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// A change or delete of a record that is not there takes, as the maker's
// service's does: it changes nothing.
Reply yesReply()
{
    return textReply(QStringLiteral("yes"));
}

// The largest "priority" of the rows, as a number.
int lastPriority(const QVariantList &rows)
{
    int last = 0;
    for (const QVariant &row : rows)
        last = qMax(last, row.toMap().value(QStringLiteral("priority")).toInt());
    return last;
}

QVariantList byPriority(QVariantList rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("priority")).toInt() < b.toMap().value(QStringLiteral("priority")).toInt();
    });
    return rows;
}

// The JSON of a "data=" form body as any value (a list, an object).
QVariant formValueJson(const VomixTest::FakeMakerService::Request &request)
{
    return QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8()).toVariant();
}

} // namespace

void SampleService::addKeptCommands()
{
    addKeptAlbumCommands();
    addKeptCaseCommands();
    addKeptCompanyCommands();
    addKeptDealerCommands();
    addKeptLibraryCommands();
    addKeptDesignCommands();
    addKeptSettingCommands();
    addKeptOrderCommands();
    addKeptDealerOrderCommands();
    addKeptScanOrderCommands();
    addKeptMediaCommands();
    addKeptStoreCommands();
    addKeptFactoryGroupCommands();
    addKeptProductCommands();
    addKeptWoodFormatCommands();
}

// The settings window: the switches of the one "setting" row, the
// announcement, the watermark, the factory's QQ and the welcome music, kept
// in the form the full load hands them back at the next sign-in; the
// account's own details, which the next sign-in answers; the product
// backgrounds; the corner marks the product library sets on products.
void SampleService::addKeptSettingCommands()
{
    const QString setting = QStringLiteral("setting");
    const QString watermark = QStringLiteral("watermark");
    m_records.hold(setting, QVariantList { m_library.firstLoad().value(setting).toMap() });
    m_records.hold(watermark, QVariantList());
    m_records.hold(QStringLiteral("accounts"), m_library.accounts(), 1, QStringLiteral("user"));
    const auto setSetting = [this, setting](const QVariantMap &values) {
        m_records.change(setting, [](const QVariantMap &) { return true; }, [&values](QVariantMap &row) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                row.insert(it.key(), it.value());
        });
    };

    m_commands.insert(QStringLiteral("get_factory_q_q"), [this, setting](const Request &) {
        return textReply(m_records.rows(setting).value(0).toMap().value(QStringLiteral("factory_qq")).toString());
    });
    m_commands.insert(QStringLiteral("set_factory_q_q"), [setSetting](const Request &request) {
        setSetting({ { QStringLiteral("factory_qq"), queryOf(request, "qq") } });
        return textReply(QStringLiteral("yes"));
    });

    // each part is taken whole or not at all; a part that is there but no
    // object is refused, one that is missing is not sent by that window
    m_commands.insert(QStringLiteral("save_other_setting"), [this, setSetting, watermark](const Request &request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8());
        const QVariantMap parts = document.object().toVariantMap();
        const auto part = [&parts](const char *key, bool &ok) {
            const QVariant value = parts.value(QLatin1String(key));
            if (value.isValid() && value.userType() != QMetaType::QVariantMap)
                ok = false;
            return value.toMap();
        };
        const auto text = [](const QVariantMap &map, const char *key) { return map.value(QLatin1String(key)).toString(); };
        const auto answer = [](bool ok) { return ok ? QStringLiteral("yes") : QStringLiteral("no"); };
        if (!document.isObject() || parts.isEmpty()) {
            return jsonReply(QVariantMap { { QStringLiteral("flag"), answer(false) }, { QStringLiteral("advertise"), answer(false) },
                                           { QStringLiteral("waterMark"), answer(false) },
                                           { QStringLiteral("otherSetting"), answer(false) } });
        }

        bool advertiseOk = true;
        const QVariantMap advertise = part("advertise", advertiseOk);
        if (advertiseOk && !advertise.isEmpty()) {
            QVariantMap values;
            for (const char *key : { "content", "url", "color", "font" })
                values.insert(QLatin1String(key), text(advertise, key));
            m_records.change(QStringLiteral("first:advertisement"), [](const QVariantMap &) { return true; },
                             [&values](QVariantMap &row) {
                                 for (auto it = values.cbegin(); it != values.cend(); ++it)
                                     row.insert(it.key(), it.value());
                             });
        }

        bool waterMarkOk = true;
        const QVariantMap mark = part("waterMark", waterMarkOk);
        if (waterMarkOk && !mark.isEmpty()) {
            // the load's row: texts, and the two numbers as whole numbers
            QVariantMap row { { QStringLiteral("id"), 1 } };
            for (const char *key : { "font_family", "font_size", "font_color", "type", "content", "using" })
                row.insert(QLatin1String(key), text(mark, key));
            for (const char *key : { "transparent", "located" })
                row.insert(QLatin1String(key), mark.value(QLatin1String(key)).toInt());
            m_records.put(watermark, row);
        }

        bool otherOk = true;
        const QVariantMap color = part("colorSetting", otherOk);
        const QVariantMap factory = part("factory", otherOk);
        const QVariantMap tabSet = part("tabSet", otherOk);
        if (otherOk) {
            QVariantMap values;
            if (color.contains(QStringLiteral("isCheck")))
                values.insert(QStringLiteral("generate_color"), text(color, "isCheck"));
            if (factory.contains(QStringLiteral("factoryQQ")))
                values.insert(QStringLiteral("factory_qq"), text(factory, "factoryQQ"));
            // the window's names for the row's switches
            static const char *const switches[][2] = {
                { "frame", "show_frameview" }, { "catalog", "show_content" }, { "product_bind", "is_product_bind" },
                { "client_upload", "client_upload" }, { "picture_handle", "picture_handle" },
                { "set_price_each_client", "set_price_each_client" }, { "is_show", "show_wechat_mall" },
            };
            for (const auto &name : switches) {
                if (tabSet.contains(QLatin1String(name[0])))
                    values.insert(QLatin1String(name[1]), text(tabSet, name[0]) == QLatin1String("1") ? 1 : 0);
            }
            setSetting(values);
        }
        return jsonReply(QVariantMap { { QStringLiteral("flag"), answer(advertiseOk && waterMarkOk && otherOk) },
                                       { QStringLiteral("advertise"), answer(advertiseOk) },
                                       { QStringLiteral("waterMark"), answer(waterMarkOk) },
                                       { QStringLiteral("otherSetting"), answer(otherOk) } });
    });

    // a product's corner mark: the library's list and the next load show it
    m_commands.insert(QStringLiteral("set_product_mark"), [this](const Request &request) {
        const QStringList ids = idsOf(request, "ids");
        const QString mark = queryOf(request, "mark");
        const int changed = ids.isEmpty() ? 0
                : m_records.change(QStringLiteral("first:product"), SampleRecords::whereIn(ids),
                                   [&mark](QVariantMap &product) { product.insert(QStringLiteral("mark"), mark); });
        return textReply(changed > 0 ? QStringLiteral("yes") : QStringLiteral("no"));
    });

    // the account's own form: what the next sign-in answers. The login
    // telephone is the account's name and stays; the password is the one
    // the next sign-in takes.
    m_commands.insert(QStringLiteral("update_factory_info"), [this](const Request &request) {
        const QString uid = queryOf(request, "uid");
        const QString password = queryOf(request, "password");
        const int changed = uid.isEmpty() || password.isEmpty() ? 0
                : m_records.change(QStringLiteral("accounts"),
                                   [&uid, &request](const QVariantMap &account) {
                                       return account.value(QStringLiteral("login")).toMap().value(QStringLiteral("uid")).toString() == uid
                                               && account.value(QStringLiteral("user")).toString() == queryOf(request, "phone");
                                   },
                                   [&request, &password](QVariantMap &account) {
                                       QVariantMap login = account.value(QStringLiteral("login")).toMap();
                                       for (const char *key : { "name", "city", "address", "contact_phone" })
                                           login.insert(QLatin1String(key), queryOf(request, key));
                                       account.insert(QStringLiteral("login"), login);
                                       account.insert(QStringLiteral("password"), password);
                                   });
        return textReply(changed > 0 ? QStringLiteral("yes") : QStringLiteral("no"));
    });

    // the product backgrounds (card files of type 4), listed in the order
    // they came; the one made current is named "currentBG", the others
    // "optionBG" as they were added
    const QString cardFiles = QStringLiteral("cardFiles");
    m_records.hold(cardFiles, QVariantList(), 41);
    const QString current = QStringLiteral("currentBG");
    m_commands.insert(QStringLiteral("get_card_file_url_with_product_background"), [this, cardFiles](const Request &request) {
        QVariantList listed;
        for (const QVariant &row : m_records.rowsWhere(cardFiles, SampleRecords::where(queryOf(request, "type"), QStringLiteral("type")))) {
            QVariantMap entry = row.toMap();
            entry.remove(QStringLiteral("type"));
            listed << entry;
        }
        return jsonReply(listed);
    });
    m_commands.insert(QStringLiteral("add_card_photo"), [this, cardFiles](const Request &request) {
        const QString type = queryOf(request, "type");
        const QString url = queryOf(request, "url");
        if (type.isEmpty() || url.isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(cardFiles, { { QStringLiteral("type"), type },
                                                    { QStringLiteral("name"), queryOf(request, "name") },
                                                    { QStringLiteral("file_url"), url },
                                                    { QStringLiteral("thumb_url"), url } }));
    });
    m_commands.insert(QStringLiteral("update_card_file_name"), [this, cardFiles, current](const Request &request) {
        const QString id = queryOf(request, "id");
        const QVariantMap chosen = id.isEmpty() ? QVariantMap() : m_records.find(cardFiles, id);
        if (chosen.isEmpty())
            return textReply(QStringLiteral("no"));
        // one current background of its kind
        m_records.change(cardFiles, SampleRecords::where(chosen.value(QStringLiteral("type")).toString(), QStringLiteral("type")),
                         [&id, &current](QVariantMap &entry) {
                             const bool chosenOne = entry.value(QStringLiteral("id")).toString() == id;
                             if (chosenOne)
                                 entry.insert(QStringLiteral("name"), current);
                             else if (entry.value(QStringLiteral("name")).toString() == current)
                                 entry.insert(QStringLiteral("name"), QStringLiteral("optionBG"));
                         });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("clear_card_photo"), [this, cardFiles](const Request &) {
        m_records.remove(cardFiles, SampleRecords::where(QStringLiteral("4"), QStringLiteral("type")));
        return yesReply();
    });

    // the welcome music uploaded in the other settings: the next full load's
    // setting row names it
    m_commands.insert(QStringLiteral("update_music"), [setSetting](const Request &request) {
        const QString url = queryOf(request, "url");
        if (url.isEmpty())
            return textReply(QStringLiteral("no"));
        setSetting({ { QStringLiteral("welecome_music"), url } });
        return yesReply();
    });
}

// The album cover page, an album's pages, chapters, hot areas,
// descriptions and tags.
void SampleService::addKeptAlbumCommands()
{
    const QString covers = QStringLiteral("albumCovers");
    const QString ownCovers = QStringLiteral("first:album_cover");
    const QString pages = QStringLiteral("first:album");
    const QString chapters = QStringLiteral("first:album_catelog");
    const QString areas = QStringLiteral("first:album_area");
    // a cover lives in the cover list and, for the factory's own, in the full load
    const auto changeCover = [this, covers, ownCovers](const QStringList &ids, const SampleRecords::Edit &edit) {
        m_records.change(ownCovers, SampleRecords::whereIn(ids), edit);
        return m_records.change(covers, SampleRecords::whereIn(ids), edit) > 0;
    };

    m_commands.insert(QStringLiteral("load_album_cover"), [this, covers](const Request &request) {
        return jsonReply(coversAsSeenBy(request, m_records.rows(covers)));
    });
    m_commands.insert(QStringLiteral("add_album_cover"), [this, covers, ownCovers](const Request &request) {
        const QString name = queryOf(request, "name");
        if (name.isEmpty())
            return textReply(QStringLiteral("no"));
        const QString uid = queryOf(request, "uid");
        QVariantMap cover { { QStringLiteral("name"), name }, { QStringLiteral("uid"), uid.isEmpty() ? QStringLiteral("0") : uid },
                            { QStringLiteral("priority"), lastPriority(m_records.rows(covers)) + 1 },
                            { QStringLiteral("thumb_url"), QString() }, { QStringLiteral("file_url"), QString() },
                            { QStringLiteral("mark"), QString() } };
        const QString id = m_records.add(covers, cover);
        cover.insert(QStringLiteral("id"), id.toInt());
        m_records.put(ownCovers, cover);
        return textReply(id);
    });
    const auto rename = [changeCover](const char *idKey) {
        return [changeCover, idKey](const Request &request) {
            const QString name = queryOf(request, "resetName");
            if (name.isEmpty())
                return textReply(QStringLiteral("no"));
            changeCover({ queryOf(request, idKey) },
                                     [&name](QVariantMap &cover) { cover.insert(QStringLiteral("name"), name); });
            return yesReply();
        };
    };
    m_commands.insert(QStringLiteral("rename_album_cover"), rename("id"));
    m_commands.insert(QStringLiteral("rename_album_cover_new"), rename("aid"));
    m_commands.insert(QStringLiteral("delete_album_cover"), [this, covers, ownCovers, pages, chapters](const Request &request) {
        const QStringList ids = idsOf(request, "id");
        m_records.remove(covers, SampleRecords::whereIn(ids));
        m_records.remove(ownCovers, SampleRecords::whereIn(ids));
        m_records.remove(pages, SampleRecords::whereIn(ids, QStringLiteral("aid")));
        m_records.remove(chapters, SampleRecords::whereIn(ids, QStringLiteral("aid")));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("set_album_cover_mark"), [changeCover](const Request &request) {
        const QString mark = queryOf(request, "mark");
        changeCover(idsOf(request, "ids"), [&mark](QVariantMap &cover) { cover.insert(QStringLiteral("mark"), mark); });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("set_album_cover_priority"), [changeCover](const Request &request) {
        const QStringList ids = idsOf(request, "ids");
        for (int i = 0; i < ids.size(); ++i)
            changeCover({ ids.at(i) }, [i](QVariantMap &cover) { cover.insert(QStringLiteral("priority"), i + 1); });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_album_cover_pic"), [changeCover](const Request &request) {
        const QString url = queryOf(request, "url");
        const QString id = queryOf(request, "id").isEmpty() ? queryOf(request, "aid") : queryOf(request, "id");
        if (!url.isEmpty())
            changeCover({ id }, [&url](QVariantMap &cover) {
                cover.insert(QStringLiteral("file_url"), url);
                cover.insert(QStringLiteral("thumb_url"), url);
            });
        return yesReply();
    });

    // pages
    m_commands.insert(QStringLiteral("load_album"), [this, pages](const Request &request) {
        // the carousel's album picker sends the id between single quotes
        QString aid = queryOf(request, "aid");
        if (aid.size() >= 2 && aid.startsWith(QLatin1Char('\'')) && aid.endsWith(QLatin1Char('\'')))
            aid = aid.mid(1, aid.size() - 2);
        const QVariantList pictures = byPriority(m_records.rowsWhere(pages, SampleRecords::where(aid, QStringLiteral("aid"))));
        QStringList pictureIds;
        for (const QVariant &picture : pictures)
            pictureIds << picture.toMap().value(QStringLiteral("id")).toString();
        QVariantList names;
        for (const QVariant &area : rowsWith(QStringLiteral("album_area"), QStringLiteral("aid"), pictureIds)) {
            const QVariantMap map = area.toMap();
            names << QVariantMap { { QStringLiteral("aid"), map.value(QStringLiteral("aid")) },
                                   { QStringLiteral("name"), map.value(QStringLiteral("name")) } };
        }
        return jsonReply(QVariantMap { { QStringLiteral("album"), pictures }, { QStringLiteral("area"), names } });
    });
    m_commands.insert(QStringLiteral("add_album"), [this, covers, pages](const Request &request) {
        const QString aid = queryOf(request, "aid");
        if (m_records.find(covers, aid).isEmpty())
            return textReply(QStringLiteral("no such album"));
        // the new page goes in at its place: the later ones move one on
        const int priority = qMax(1, queryOf(request, "priority").toInt());
        m_records.change(pages, SampleRecords::where(aid, QStringLiteral("aid")), [priority](QVariantMap &page) {
            const int at = page.value(QStringLiteral("priority")).toInt();
            if (at >= priority)
                page.insert(QStringLiteral("priority"), at + 1);
        });
        return textReply(m_records.add(pages, { { QStringLiteral("aid"), aid.toInt() }, { QStringLiteral("name"), QString() },
                                                { QStringLiteral("priority"), priority },
                                                { QStringLiteral("thumb_url"), QString() },
                                                { QStringLiteral("file_url"), QString() } }));
    });
    m_commands.insert(QStringLiteral("delete_album"), [this, pages, areas](const Request &request) {
        const QStringList ids = idsOf(request, "id");
        m_records.remove(areas, SampleRecords::whereIn(ids, QStringLiteral("aid")));
        m_records.remove(pages, SampleRecords::whereIn(ids));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_album_pic"), [this, pages](const Request &request) {
        const QString url = queryOf(request, "url");
        if (!url.isEmpty())
            m_records.set(pages, queryOf(request, "id"), { { QStringLiteral("file_url"), url }, { QStringLiteral("thumb_url"), url } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_page"), [this, pages](const Request &request) {
        m_records.set(pages, queryOf(request, "id"),
                                   { { QStringLiteral("aid"), queryOf(request, "aid").toInt() },
                                     { QStringLiteral("priority"), queryOf(request, "priority").toInt() } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_pages"), [this, pages](const Request &request) {
        for (const QVariant &item : formValueJson(request).toList()) {
            const QVariantMap page = item.toMap();
            m_records.set(pages, page.value(QStringLiteral("id")).toString(),
                          { { QStringLiteral("priority"), page.value(QStringLiteral("priority")).toInt() } });
        }
        return yesReply();
    });
    m_commands.insert(QStringLiteral("move_album_picture"), [this, covers, pages](const Request &request) {
        const QString aid = queryOf(request, "aid");
        if (m_records.find(covers, aid).isEmpty())
            return textReply(QStringLiteral("no such album"));
        const int last = lastPriority(m_records.rowsWhere(pages, SampleRecords::where(aid, QStringLiteral("aid"))));
        m_records.set(pages, queryOf(request, "id"),
                                   { { QStringLiteral("aid"), aid.toInt() }, { QStringLiteral("priority"), last + 1 } });
        return yesReply();
    });

    // chapters
    m_commands.insert(QStringLiteral("load_album_catelog"), [this, chapters](const Request &request) {
        return jsonReply(byPriority(m_records.rowsWhere(chapters, SampleRecords::where(queryOf(request, "aid"), QStringLiteral("aid")))));
    });
    const auto chapterOf = [](const Request &request) {
        return QVariantMap { { QStringLiteral("name"), queryOf(request, "name") },
                             { QStringLiteral("start_page"), queryOf(request, "start").toInt() },
                             { QStringLiteral("end_page"), queryOf(request, "end").toInt() } };
    };
    m_commands.insert(QStringLiteral("add_album_catelog"), [this, chapters, chapterOf](const Request &request) {
        const QString aid = queryOf(request, "aid");
        QVariantMap chapter = chapterOf(request);
        chapter.insert(QStringLiteral("aid"), aid.toInt());
        chapter.insert(QStringLiteral("priority"),
                       lastPriority(m_records.rowsWhere(chapters, SampleRecords::where(aid, QStringLiteral("aid")))) + 1);
        return textReply(m_records.add(chapters, chapter));
    });
    m_commands.insert(QStringLiteral("edit_album_catelog"), [this, chapters, chapterOf](const Request &request) {
        m_records.set(chapters, queryOf(request, "id"), chapterOf(request));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_album_catelog"), [this, chapters](const Request &request) {
        m_records.remove(chapters, SampleRecords::whereIn(idsOf(request, "id")));
        return yesReply();
    });

    // a picture's hot areas and descriptions, each sent whole
    m_commands.insert(QStringLiteral("save_album_area"), [this, pages, areas](const Request &request) {
        const QString picture = queryOf(request, "id");
        if (m_records.find(pages, picture).isEmpty())
            return textReply(QStringLiteral("no such page"));
        m_records.remove(areas, SampleRecords::where(picture, QStringLiteral("aid")));
        int priority = 0;
        for (const QVariant &item : formValueJson(request).toList()) {
            const QVariantMap area = item.toMap();
            m_records.add(areas, { { QStringLiteral("aid"), picture.toInt() },
                                   { QStringLiteral("pid"), area.value(QStringLiteral("pid")) },
                                   { QStringLiteral("name"), area.value(QStringLiteral("name")) },
                                   { QStringLiteral("select_area"), area.value(QStringLiteral("area")) },
                                   { QStringLiteral("priority"), ++priority } });
        }
        return yesReply();
    });
    m_commands.insert(QStringLiteral("load_album_desp"), [this](const Request &request) {
        QVariantList desps;
        for (const QVariant &item : m_records.rowsWhere(QStringLiteral("albumDesps"),
                                                         SampleRecords::where(queryOf(request, "id"), QStringLiteral("picture")))) {
            QVariantMap desp = item.toMap();
            desp.remove(QStringLiteral("id"));
            desp.remove(QStringLiteral("picture"));
            desps << desp;
        }
        return jsonReply(desps);
    });
    m_commands.insert(QStringLiteral("save_album_desp"), [this, pages](const Request &request) {
        const QString picture = queryOf(request, "id");
        if (m_records.find(pages, picture).isEmpty())
            return textReply(QStringLiteral("no such page"));
        // the places as JSON, "AA_BB", then the texts joined by "AB_BA" with
        // their quotes doubled
        const QString data = request.formValue(QStringLiteral("data"));
        const int split = data.indexOf(QLatin1String("AA_BB"));
        const QVariantList places = QJsonDocument::fromJson(data.left(split < 0 ? data.size() : split).toUtf8()).toVariant().toList();
        const QStringList texts = split < 0 ? QStringList() : data.mid(split + 5).split(QLatin1String("AB_BA"));
        m_records.remove(QStringLiteral("albumDesps"), SampleRecords::where(picture, QStringLiteral("picture")));
        for (int i = 0; i < places.size(); ++i) {
            const QVariantMap place = places.at(i).toMap();
            m_records.add(QStringLiteral("albumDesps"),
                          { { QStringLiteral("picture"), picture },
                            { QStringLiteral("select_area"), place.value(QStringLiteral("area")) },
                            { QStringLiteral("content"), QString(texts.value(i)).replace(QLatin1String("''"), QLatin1String("'")) },
                            { QStringLiteral("font"), place.value(QStringLiteral("font")) },
                            { QStringLiteral("color"), place.value(QStringLiteral("color")) } });
        }
        return yesReply();
    });

    // tags: their kinds, the tags of each kind, and the tags of a page
    m_commands.insert(QStringLiteral("getalbum_tag_type"),
                      [this](const Request &) { return jsonReply(m_records.rows(QStringLiteral("albumTagTypes"))); });
    m_commands.insert(QStringLiteral("getalbum_tag"),
                      [this](const Request &) { return jsonReply(m_records.rows(QStringLiteral("albumTags"))); });
    m_commands.insert(QStringLiteral("add_album_tag_type"), [this](const Request &request) {
        if (queryOf(request, "name").isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(QStringLiteral("albumTagTypes"),
                                       { { QStringLiteral("name"), queryOf(request, "name") },
                                         { QStringLiteral("priority"), queryOf(request, "priority").toInt() } }));
    });
    m_commands.insert(QStringLiteral("add_album_tag"), [this](const Request &request) {
        if (queryOf(request, "name").isEmpty() || m_records.find(QStringLiteral("albumTagTypes"), queryOf(request, "aid")).isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(QStringLiteral("albumTags"),
                                       { { QStringLiteral("tid"), queryOf(request, "aid").toInt() },
                                         { QStringLiteral("name"), queryOf(request, "name") },
                                         { QStringLiteral("priority"), queryOf(request, "priority").toInt() } }));
    });
    m_commands.insert(QStringLiteral("del_album_tag_type"), [this](const Request &request) {
        const QStringList ids = idsOf(request, "id");
        m_records.remove(QStringLiteral("albumTags"), SampleRecords::whereIn(ids, QStringLiteral("tid")));
        m_records.remove(QStringLiteral("albumTagTypes"), SampleRecords::whereIn(ids));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("del_album_tag"), [this](const Request &request) {
        m_records.remove(QStringLiteral("albumTags"), SampleRecords::whereIn(idsOf(request, "id")));
        return yesReply();
    });
    // a page's tags as the ids joined by commas
    m_commands.insert(QStringLiteral("load_album_tag"), [this](const Request &request) {
        QStringList tags;
        for (const QVariant &item : m_records.rowsWhere(QStringLiteral("albumPageTags"),
                                                         SampleRecords::where(queryOf(request, "id"), QStringLiteral("aid"))))
            tags << item.toMap().value(QStringLiteral("tid")).toString();
        return textReply(tags.join(QLatin1Char(',')));
    });
    m_commands.insert(QStringLiteral("update_album_tag"), [this](const Request &request) {
        const QString page = queryOf(request, "id");
        m_records.remove(QStringLiteral("albumPageTags"), SampleRecords::where(page, QStringLiteral("aid")));
        for (const QString &tag : idsOf(request, "tagids"))
            m_records.add(QStringLiteral("albumPageTags"), { { QStringLiteral("aid"), page }, { QStringLiteral("tid"), tag } });
        return yesReply();
    });
}

// The case gallery's folders, cases and their photos, as the full load
// brings them.
void SampleService::addKeptCaseCommands()
{
    const QString folders = QStringLiteral("first:new_case_catelog");
    const QString cases = QStringLiteral("first:new_case");
    const QString photos = QStringLiteral("first:case_photo");
    // a folder and everything below it
    const auto withBelow = [this, folders](QStringList ids) {
        for (int i = 0; i < ids.size(); ++i) {
            for (const QVariant &below : m_records.rowsWhere(folders, SampleRecords::where(ids.at(i), QStringLiteral("fId"))))
                ids << below.toMap().value(QStringLiteral("id")).toString();
        }
        return ids;
    };
    const auto textList = [](const QVariant &value) {
        QStringList ids = value.toStringList();
        if (ids.isEmpty() && !value.toString().isEmpty())
            ids = value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        return ids;
    };

    m_commands.insert(QStringLiteral("add_case_catelog"), [this, folders](const Request &request) {
        const int parent = queryOf(request, "fId").toInt();
        const QString name = queryOf(request, "name");
        if (name.isEmpty())
            return textReply(QStringLiteral("no name"));
        // a folder inside the older catalogue comes with its key names and
        // positive ids, and stays out of the gallery's list
        const bool older = parent < 0;
        const QString created = nowText();
        const qint64 id = m_records.nextId(folders);
        if (!older) {
            m_records.put(folders, { { QStringLiteral("id"), QString::number(id) }, { QStringLiteral("fId"), QString::number(parent) },
                                     { QStringLiteral("priority"), QStringLiteral("0") }, { QStringLiteral("name"), name },
                                     { QStringLiteral("lId"), QStringLiteral("0") },
                                     { QStringLiteral("clientName"), queryOf(request, "clientName") },
                                     { QStringLiteral("clientId"), queryOf(request, "clientId") },
                                     { QStringLiteral("area"), queryOf(request, "area") },
                                     { QStringLiteral("createTime"), created } });
        }
        return jsonReply(QVariantMap {
                { QStringLiteral("id"), id },
                { older ? QStringLiteral("f_id") : QStringLiteral("fId"), qAbs(parent) },
                { QStringLiteral("priority"), 0 },
                { QStringLiteral("name"), name },
                { older ? QStringLiteral("l_id") : QStringLiteral("lId"), 0 },
                { QStringLiteral("clientName"), queryOf(request, "clientName") },
                { QStringLiteral("clientId"), queryOf(request, "clientId") },
                { QStringLiteral("area"), queryOf(request, "area") },
                { older ? QStringLiteral("create_time") : QStringLiteral("createTime"), created } });
    });
    m_commands.insert(QStringLiteral("rename_case_catelog"), [this, folders](const Request &request) {
        const QString name = queryOf(request, "name");
        if (!name.isEmpty())
            m_records.set(folders, queryOf(request, "id"), { { QStringLiteral("name"), name } });
        return yesReply();
    });
    // a folder's cover is the picture set for it, else its first case's
    m_commands.insert(QStringLiteral("customer_case_cover"), [this, folders, cases](const Request &request) {
        const QString id = queryOf(request, "id");
        const QString cover = m_records.find(folders, id).value(QStringLiteral("cover")).toString();
        if (!cover.isEmpty())
            return textReply(cover);
        const QVariantList inside = m_records.rowsWhere(cases, SampleRecords::where(id, QStringLiteral("fid")));
        return textReply(inside.isEmpty() ? QStringLiteral("no")
                                          : inside.first().toMap().value(QStringLiteral("thumb_url")).toString());
    });
    m_commands.insert(QStringLiteral("set_case_cover"), [this, folders](const Request &request) {
        const QString url = queryOf(request, "fileUrl");
        if (!url.isEmpty())
            m_records.set(folders, queryOf(request, "id"), { { QStringLiteral("cover"), url } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_case_catelog_and_case"),
                      [this, folders, cases, photos, withBelow, textList](const Request &request) {
        const QVariantMap data = formJson(request);
        const QStringList gone = withBelow(textList(data.value(QStringLiteral("catelog_id_list"))));
        QStringList goneCases = textList(data.value(QStringLiteral("case_id_list")));
        for (const QVariant &item : m_records.rowsWhere(cases, SampleRecords::whereIn(gone, QStringLiteral("fid"))))
            goneCases << item.toMap().value(QStringLiteral("id")).toString();
        m_records.remove(folders, SampleRecords::whereIn(gone));
        m_records.remove(cases, SampleRecords::whereIn(goneCases));
        m_records.remove(photos, SampleRecords::whereIn(goneCases, QStringLiteral("cid")));
        return yesReply();
    });
    // a new case: its record in the form body; edits change the fields sent
    const QStringList caseKeys { QStringLiteral("cid"), QStringLiteral("pid"), QStringLiteral("city"), QStringLiteral("address"),
                                 QStringLiteral("create_time"), QStringLiteral("info"), QStringLiteral("view_times"),
                                 QStringLiteral("hide"), QStringLiteral("clientId"), QStringLiteral("clientName"),
                                 QStringLiteral("thumb_url"), QStringLiteral("file_url"), QStringLiteral("name"),
                                 QStringLiteral("fid") };
    m_commands.insert(QStringLiteral("save_case"), [this, cases, caseKeys](const Request &request) {
        const QVariantMap sent = formJson(request);
        QVariantMap record;
        for (const QString &key : caseKeys)
            record.insert(key, sent.value(key).toString());
        if (record.value(QStringLiteral("create_time")).toString().isEmpty())
            record.insert(QStringLiteral("create_time"), nowText());
        return textReply(m_records.add(cases, record));
    });
    m_commands.insert(QStringLiteral("edit_case"), [this, cases, caseKeys](const Request &request) {
        const QVariantMap sent = formJson(request);
        QVariantMap changed;
        for (const QString &key : caseKeys) {
            if (sent.contains(key))
                changed.insert(key, sent.value(key).toString());
        }
        m_records.set(cases, sent.value(QStringLiteral("id")).toString(), changed);
        return yesReply();
    });
    // a picture stored for a case; the gallery's own uploads come before the
    // case exists (id 0) and name their address in the case's record
    m_commands.insert(QStringLiteral("upload_case"), [this, cases](const Request &request) {
        const QString id = queryOf(request, "id");
        const QString url = queryOf(request, "url");
        if (id.toInt() > 0)
            m_records.set(cases, id, { { QStringLiteral("file_url"), url }, { QStringLiteral("thumb_url"), url } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_case"), [this, cases, photos](const Request &request) {
        const QString id = formJson(request).value(QStringLiteral("id")).toString();
        m_records.remove(photos, SampleRecords::where(id, QStringLiteral("cid")));
        m_records.remove(cases, SampleRecords::where(id));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("move_case"), [this, cases, textList](const Request &request) {
        const QVariantMap data = formJson(request);
        const QString folder = data.value(QStringLiteral("case_catelog_id")).toString();
        m_records.change(cases, SampleRecords::whereIn(textList(data.value(QStringLiteral("case_id_list")))),
                         [&folder](QVariantMap &record) { record.insert(QStringLiteral("fid"), folder); });
        return yesReply();
    });
    const auto hide = [this, cases](const QStringList &ids, const QVariant &hidden) {
        const QString value = hidden.toString();
        m_records.change(cases, SampleRecords::whereIn(ids), [&value](QVariantMap &record) { record.insert(QStringLiteral("hide"), value); });
        return yesReply();
    };
    m_commands.insert(QStringLiteral("update_case_hide"), [hide](const Request &request) {
        const QVariantMap data = formJson(request);
        return hide({ data.value(QStringLiteral("id")).toString() }, data.value(QStringLiteral("hide")));
    });
    m_commands.insert(QStringLiteral("batch_update_case_hide"), [hide, textList](const Request &request) {
        const QVariantMap data = formJson(request);
        return hide(textList(data.value(QStringLiteral("ids"))), data.value(QStringLiteral("hide")));
    });
    m_commands.insert(QStringLiteral("rename_case_imgname"), [this, cases](const Request &request) {
        const QString name = queryOf(request, "name");
        if (!name.isEmpty())
            m_records.set(cases, queryOf(request, "id"), { { QStringLiteral("name"), name } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("upload_case_photo"), [this, photos](const Request &request) {
        const QString url = queryOf(request, "url");
        if (queryOf(request, "cid").toInt() <= 0 || url.isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.add(photos, { { QStringLiteral("cid"), queryOf(request, "cid").toInt() },
                                { QStringLiteral("thumb_url"), url }, { QStringLiteral("file_url"), url } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_case_photo"), [this, photos](const Request &request) {
        QString id = queryOf(request, "id");
        if (id.isEmpty())
            id = formJson(request).value(QStringLiteral("id")).toString();
        m_records.remove(photos, SampleRecords::where(id));
        return yesReply();
    });
}

// The company page (information, profile, QR code, certificates and
// videos), its news, the carousel and the brands with their pictures.
void SampleService::addKeptCompanyCommands()
{
    // the section of a brand; an unknown brand changes nothing
    const QString sections = QStringLiteral("companySections");
    const auto changeSection = [this, sections](const QString &brand, const std::function<void(QVariantMap &)> &edit) {
        return !brand.isEmpty() && m_records.change(sections, SampleRecords::where(brand), edit) > 0;
    };
    // a picture of any section, by id
    const auto changePhoto = [this, sections](const QString &id, const std::function<bool(QVariantList &, int)> &edit) {
        bool done = false;
        m_records.change(sections, [](const QVariantMap &) { return true; }, [&](QVariantMap &section) {
            QVariantList photos = section.value(QStringLiteral("photo")).toList();
            for (int i = 0; i < photos.size() && !done; ++i) {
                if (id.isEmpty() || photos.at(i).toMap().value(QStringLiteral("id")).toString() != id)
                    continue;
                if (!edit(photos, i))
                    return;
                section.insert(QStringLiteral("photo"), photos);
                done = true;
            }
        });
        return done;
    };
    m_commands.insert(QStringLiteral("load_basic_information_by_brands"), [this, sections](const Request &) {
        QVariantMap byBrand;
        for (const QVariant &item : m_records.rows(sections)) {
            QVariantMap section = item.toMap();
            byBrand.insert(section.take(QStringLiteral("id")).toString(), section);
        }
        return jsonReply(byBrand);
    });
    // the company page of one brand copied to another, so the other brand
    // shows the same page: its information, pictures and further rows
    m_commands.insert(QStringLiteral("share_company_settings"), [this, sections](const Request &request) {
        const QString from = queryOf(request, "brand_name");
        const QString to = queryOf(request, "to_name");
        QVariantMap copy = m_records.find(sections, from);
        if (from.isEmpty() || to.isEmpty() || from == to || copy.isEmpty())
            return textReply(QStringLiteral("no"));
        QVariantMap information = copy.value(QStringLiteral("information")).toMap();
        if (information.contains(QStringLiteral("brand")))
            information.insert(QStringLiteral("brand"), to);
        copy.insert(QStringLiteral("information"), information);
        copy.insert(QStringLiteral("id"), to);
        m_records.put(sections, copy);
        // the full load's rows of the page
        const QString company = QStringLiteral("first:company_information");
        const QVariantList rows = m_records.rowsWhere(company, SampleRecords::where(from, QStringLiteral("brand")));
        if (!rows.isEmpty()) {
            QVariantMap row = rows.first().toMap();
            row.remove(QStringLiteral("id"));
            row.insert(QStringLiteral("brand"), to);
            row.insert(QStringLiteral("brand_name"), to);
            m_records.remove(company, SampleRecords::where(to, QStringLiteral("brand")));
            m_records.add(company, row);
        }
        const QString photos = QStringLiteral("first:company_photo");
        const QVariantList pictures = m_records.rowsWhere(photos, SampleRecords::where(from, QStringLiteral("brand_name")));
        m_records.remove(photos, SampleRecords::where(to, QStringLiteral("brand_name")));
        for (const QVariant &item : pictures) {
            QVariantMap picture = item.toMap();
            picture.remove(QStringLiteral("id"));
            picture.insert(QStringLiteral("brand_name"), to);
            m_records.add(photos, picture);
        }
        return yesReply();
    });
    m_commands.insert(QStringLiteral("update_company_profile"), [this, changeSection](const Request &request) {
        const QString brand = queryOf(request, "brand");
        QVariantMap values { { QStringLiteral("company_profile"), queryOf(request, "company_profile") } };
        for (const char *key : { "color", "font" }) {
            if (!queryOf(request, key).isEmpty())
                values.insert(QLatin1String(key), queryOf(request, key));
        }
        m_records.change(QStringLiteral("first:company_information"), SampleRecords::where(brand, QStringLiteral("brand")),
                         [&values](QVariantMap &row) {
                             for (auto it = values.cbegin(); it != values.cend(); ++it)
                                 row.insert(it.key(), it.value());
                         });
        changeSection(brand, [&values](QVariantMap &section) {
            QVariantMap information = section.value(QStringLiteral("information")).toMap();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                information.insert(it.key(), it.value());
            section.insert(QStringLiteral("information"), information);
        });
        return yesReply();
    });
    // the contact: the fixed fields under their page names, and the extra rows
    m_commands.insert(QStringLiteral("update_company_info"), [changeSection](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QVariantMap basic = sent.value(QStringLiteral("basic_info")).toMap();
        static const QList<QPair<const char *, const char *>> names {
            { "name", "company_name" }, { "address", "address" }, { "phone", "telephone" },
            { "fax", "fax" }, { "website", "website" }, { "mailAddress", "email" } };
        changeSection(queryOf(request, "brand"), [&](QVariantMap &section) {
            QVariantMap information = section.value(QStringLiteral("information")).toMap();
            for (const auto &name : names) {
                if (basic.contains(QLatin1String(name.first)))
                    information.insert(QLatin1String(name.second), basic.value(QLatin1String(name.first)));
            }
            section.insert(QStringLiteral("information"), information);
            if (sent.contains(QStringLiteral("others")))
                section.insert(QStringLiteral("others"), sent.value(QStringLiteral("others")));
        });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_micro"), [changeSection](const Request &request) {
        changeSection(queryOf(request, "brand"), [](QVariantMap &section) {
            QVariantList kept;
            for (const QVariant &photo : section.value(QStringLiteral("photo")).toList()) {
                if (photo.toMap().value(QStringLiteral("type")).toInt() != 0)
                    kept << photo;
            }
            section.insert(QStringLiteral("photo"), kept);
        });
        return yesReply();
    });
    // a certificate (1), the QR code (0), the page picture (2) or a video (3):
    // the record first, its addresses once stored
    m_commands.insert(QStringLiteral("insert_image"), [this, changeSection](const Request &request) {
        const qint64 id = m_records.nextId(QStringLiteral("companyPictureIds"));
        const int type = queryOf(request, "type").toInt();
        changeSection(queryOf(request, "brand"), [id, type](QVariantMap &section) {
            QVariantList photos = section.value(QStringLiteral("photo")).toList();
            photos << QVariantMap { { QStringLiteral("id"), id }, { QStringLiteral("type"), type },
                                    { QStringLiteral("file_url"), QString() }, { QStringLiteral("thumb_url"), QString() } };
            section.insert(QStringLiteral("photo"), photos);
        });
        return textReply(QString::number(id));
    });
    const auto setPhoto = [changePhoto](const QStringList &keys) {
        return [changePhoto, keys](const Request &request) {
            const QString url = queryOf(request, "url");
            const QString name = queryOf(request, "name");
            changePhoto(queryOf(request, "id"), [&](QVariantList &photos, int at) {
                QVariantMap photo = photos.at(at).toMap();
                for (const QString &key : keys)
                    photo.insert(key, url);
                if (!name.isEmpty())
                    photo.insert(QStringLiteral("name"), name);
                photos[at] = photo;
                return true;
            });
            return yesReply();
        };
    };
    m_commands.insert(QStringLiteral("update_image"), setPhoto({ QStringLiteral("file_url"), QStringLiteral("thumb_url") }));
    m_commands.insert(QStringLiteral("update_image2"), setPhoto({ QStringLiteral("thumb_url") }));
    m_commands.insert(QStringLiteral("update_vedio"), setPhoto({ QStringLiteral("file_url") }));
    m_commands.insert(QStringLiteral("delete_card_photo"), [changePhoto](const Request &request) {
        changePhoto(queryOf(request, "id"), [](QVariantList &photos, int at) {
            photos.removeAt(at);
            return true;
        });
        return yesReply();
    });

    // news: a new item answers its id, an edit (an id of its own) the same id
    const QString news = QStringLiteral("news");
    const QString newsPhotos = QStringLiteral("newsPhotos");
    m_commands.insert(QStringLiteral("load_all_news"), [this, news, newsPhotos](const Request &) {
        return jsonReply(QVariantMap { { QStringLiteral("news"), m_records.rows(news) },
                                       { QStringLiteral("photos"), m_records.rows(newsPhotos) } });
    });
    for (const char *name : { "add_news", "add_qnmr_news" }) {
        m_commands.insert(QLatin1String(name), [this, news](const Request &request) {
            const QVariantMap sent = formJson(request);
            const QString id = sent.value(QStringLiteral("id")).toString();
            QVariantMap item;
            for (const char *key : { "title", "content", "type" }) {
                if (sent.contains(QLatin1String(key)))
                    item.insert(QLatin1String(key), sent.value(QLatin1String(key)));
            }
            if (id.toInt() > 0)
                return m_records.set(news, id, item) ? textReply(id) : textReply(QStringLiteral("no such news"));
            item.insert(QStringLiteral("create_time"), nowText());
            item.insert(QStringLiteral("thumb_url"), QString());
            item.insert(QStringLiteral("file_url"), QString());
            if (!item.contains(QStringLiteral("type")))
                item.insert(QStringLiteral("type"), 0);
            return textReply(m_records.add(news, item));
        });
    }
    m_commands.insert(QStringLiteral("delete_news"), [this, news, newsPhotos](const Request &request) {
        const QStringList ids = idsOf(request, "id");
        m_records.remove(newsPhotos, SampleRecords::whereIn(ids, QStringLiteral("nid")));
        m_records.remove(news, SampleRecords::whereIn(ids));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("save_news_detail_photo"), [this, news, newsPhotos](const Request &request) {
        const QString nid = queryOf(request, "nid");
        if (m_records.find(news, nid).isEmpty())
            return textReply(QStringLiteral("no such news"));
        return textReply(m_records.add(newsPhotos, { { QStringLiteral("nid"), nid }, { QStringLiteral("file_url"), QString() },
                                                     { QStringLiteral("thumb_url"), QString() },
                                                     { QStringLiteral("priority"), QString::number(
                                                               m_records.rowsWhere(newsPhotos, SampleRecords::where(nid, QStringLiteral("nid"))).size()) } }));
    });
    for (const auto &pictures : { std::make_pair("change_news_pic", news), std::make_pair("change_news_detail_pic", newsPhotos) }) {
        const QString list = pictures.second;
        m_commands.insert(QLatin1String(pictures.first), [this, list](const Request &request) {
            const QString url = queryOf(request, "url");
            if (!url.isEmpty())
                m_records.set(list, queryOf(request, "id"), { { QStringLiteral("file_url"), url }, { QStringLiteral("thumb_url"), url } });
            return yesReply();
        });
    }

    // the carousel's entries, of the full load's table
    const QString slides = QStringLiteral("first:tv_photo");
    const auto slidesOf = [this, slides](const QString &brand) {
        return byPriority(m_records.rowsWhere(slides, SampleRecords::where(brand, QStringLiteral("brand"))));
    };
    m_commands.insert(QStringLiteral("getTVShowData"), [slidesOf](const Request &request) {
        QString brand = queryOf(request, "brand");
        if (brand.size() >= 2 && brand.startsWith(QLatin1Char('\'')) && brand.endsWith(QLatin1Char('\'')))
            brand = brand.mid(1, brand.size() - 2);
        return jsonReply(slidesOf(brand));
    });
    m_commands.insert(QStringLiteral("load_data"), [slidesOf](const Request &request) {
        return jsonReply(QVariantMap { { QStringLiteral("tv_photo"), slidesOf(queryOf(request, "brand")) } });
    });
    const auto addSlide = [this, slides](const QString &brand, QVariantMap slide) {
        const int last = lastPriority(m_records.rowsWhere(slides, SampleRecords::where(brand, QStringLiteral("brand"))));
        slide.insert(QStringLiteral("brand"), brand);
        slide.insert(QStringLiteral("is_selected"), QStringLiteral("1"));
        slide.insert(QStringLiteral("priority"), QString::number(last + 1));
        slide.insert(QStringLiteral("type"), slide.value(QStringLiteral("type")).toString());
        return m_records.add(slides, slide);
    };
    m_commands.insert(QStringLiteral("addTVShowItems"), [addSlide](const Request &request) {
        const QVariantList rows = formValueJson(request).toList();
        for (const QVariant &item : rows) {
            const QVariantMap row = item.toMap();
            addSlide(row.value(QStringLiteral("brand")).toString(),
                     { { QStringLiteral("name"), row.value(QStringLiteral("name")) },
                       { QStringLiteral("file_url"), row.value(QStringLiteral("file_url")) },
                       { QStringLiteral("thumb_url"), row.value(QStringLiteral("thumb_url")) },
                       { QStringLiteral("type"), row.value(QStringLiteral("type")) } });
        }
        return yesReply();
    });
    m_commands.insert(QStringLiteral("add_photo"), [addSlide](const Request &request) {
        return textReply(addSlide(queryOf(request, "brand"), { { QStringLiteral("name"), queryOf(request, "name") },
                                                                 { QStringLiteral("type"), queryOf(request, "type") },
                                                                 { QStringLiteral("file_url"), QString() },
                                                                 { QStringLiteral("thumb_url"), QString() } }));
    });
    for (const char *name : { "deleteTVShowData", "delete_photo" }) {
        m_commands.insert(QLatin1String(name), [this, slides](const Request &request) {
            m_records.remove(slides, SampleRecords::whereIn(idsOf(request, "ids")));
            return yesReply();
        });
    }
    m_commands.insert(QStringLiteral("change_photo_select"), [this, slides](const Request &request) {
        m_records.set(slides, queryOf(request, "id"), { { QStringLiteral("is_selected"), queryOf(request, "selected") } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_photo"), [this, slides](const Request &request) {
        const QString url = queryOf(request, "url");
        m_records.set(slides, queryOf(request, "id"), { { QStringLiteral("file_url"), url }, { QStringLiteral("thumb_url"), url } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_vedio"), [this, slides](const Request &request) {
        m_records.set(slides, queryOf(request, "id"), { { QStringLiteral("file_url"), queryOf(request, "url") } });
        return yesReply();
    });

    // brands: the account's list travels whole; each brand has its logo
    // and background records, the rows the full load brings as "loginPhoto"
    const QString brandPhotos = QStringLiteral("first:loginPhoto");
    // Each account's brands are its own. A change names its account by
    // "fid" (its id) or is the signed-in account's; a factory may change
    // its dealers' lists, a dealer only its own. The user name of the
    // account, or empty when the change may not touch it.
    const auto brandAccount = [this](const Request &request) {
        const QVariantMap own = sessionAccount(request);
        const QVariantMap ownLogin = own.value(QStringLiteral("login")).toMap();
        const QString fid = queryOf(request, "fid");
        if (own.isEmpty())
            return QString();
        if (!request.query.hasQueryItem(QStringLiteral("fid")) || fid == ownLogin.value(QStringLiteral("id")).toString())
            return own.value(QStringLiteral("user")).toString();
        if (own.value(QStringLiteral("kind")).toString() != QLatin1String("factory"))
            return QString();
        const QVariantList found = m_records.rowsWhere(QStringLiteral("accounts"), [&](const QVariantMap &account) {
            const QVariantMap login = account.value(QStringLiteral("login")).toMap();
            return account.value(QStringLiteral("kind")).toString() == QLatin1String("dealer")
                    && login.value(QStringLiteral("id")).toString() == fid
                    && login.value(QStringLiteral("factory_id")).toString() == ownLogin.value(QStringLiteral("id")).toString();
        });
        return found.isEmpty() ? QString() : found.first().toMap().value(QStringLiteral("user")).toString();
    };
    const auto changeBrands = [this](const QString &user, const std::function<void(QStringList &)> &edit) {
        QVariantMap account = m_records.find(QStringLiteral("accountBrands"), user);
        if (account.isEmpty())
            account.insert(QStringLiteral("id"), user);
        QStringList brands = account.value(QStringLiteral("brands")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        edit(brands);
        account.insert(QStringLiteral("brands"), brands.join(QLatin1Char(',')));
        m_records.put(QStringLiteral("accountBrands"), account);
    };
    const auto renameBrand = [this, brandPhotos, changeBrands](const QString &user, const QString &from, const QString &to) {
        if (user.isEmpty() || from.isEmpty() || to.isEmpty())
            return false;
        bool known = false;
        // the brand list and the dealers go in two commands: the second
        // finds the list renamed already
        changeBrands(user, [&](QStringList &brands) {
            const int at = brands.indexOf(from);
            known = at >= 0 || brands.contains(to);
            if (at >= 0)
                brands[at] = to;
        });
        if (!known)
            return false;
        // a dealer's own brand is its own business: the factory's pages,
        // dealers and users keep theirs
        if (accountByUser(user).value(QStringLiteral("kind")).toString() != QLatin1String("factory"))
            return true;
        // what is kept under the brand's name goes with it: its pictures
        // (the default the sign-in reads among them), the carousel a dealer
        // downloads, the company page and the introduction pictures
        const auto renameIn = [this, &from, &to](const QString &list, const QStringList &keys) {
            for (const QString &key : keys)
                m_records.change(list, SampleRecords::where(from, key), [&to, &key](QVariantMap &row) { row.insert(key, to); });
        };
        renameIn(brandPhotos, { QStringLiteral("brand") });
        renameIn(QStringLiteral("first:tv_photo"), { QStringLiteral("brand") });
        renameIn(QStringLiteral("first:company_information"), { QStringLiteral("brand"), QStringLiteral("brand_name") });
        renameIn(QStringLiteral("first:company_photo"), { QStringLiteral("brand_name") });
        renameIn(QStringLiteral("companyIntro"), { QStringLiteral("brand") });
        m_records.change(QStringLiteral("companySections"), SampleRecords::where(from), [&from, &to](QVariantMap &section) {
            section.insert(QStringLiteral("id"), to);
            QVariantMap information = section.value(QStringLiteral("information")).toMap();
            if (information.value(QStringLiteral("brand")).toString() == from) {
                information.insert(QStringLiteral("brand"), to);
                section.insert(QStringLiteral("information"), information);
            }
        });
        // the dealers of the brand, the accounts that sign in with it and
        // the users who sell it follow it under its new name
        const auto renamed = [&from, &to](const QString &list) {
            QStringList brands = list.split(QLatin1Char(','));
            for (QString &brand : brands) {
                if (brand == from)
                    brand = to;
            }
            return brands.join(QLatin1Char(','));
        };
        const auto holds = [&from](const QString &key) {
            return [&from, key](const QVariantMap &row) {
                return row.value(key).toString().split(QLatin1Char(',')).contains(from);
            };
        };
        m_records.change(QStringLiteral("dealers"), holds(QStringLiteral("brand")), [&renamed](QVariantMap &dealer) {
            dealer.insert(QStringLiteral("brand"), renamed(dealer.value(QStringLiteral("brand")).toString()));
        });
        m_records.change(QStringLiteral("accountBrands"), holds(QStringLiteral("brands")), [&renamed](QVariantMap &account) {
            account.insert(QStringLiteral("brands"), renamed(account.value(QStringLiteral("brands")).toString()));
        });
        m_records.change(QStringLiteral("users"), holds(QStringLiteral("brand")), [&renamed](QVariantMap &user) {
            user.insert(QStringLiteral("brand"), renamed(user.value(QStringLiteral("brand")).toString()));
        });
        return true;
    };
    m_commands.insert(QStringLiteral("load_login_photo"), [this, brandPhotos](const Request &) {
        return jsonReply(m_records.rows(brandPhotos));
    });
    m_commands.insert(QStringLiteral("add_brand"), [brandAccount, changeBrands](const Request &request) {
        const QString name = queryOf(request, "addBrandName");
        const QString user = brandAccount(request);
        if (user.isEmpty() || name.isEmpty() || name.contains(QLatin1Char(',')))
            return textReply(QStringLiteral("no"));
        changeBrands(user, [&name](QStringList &brands) {
            if (!brands.contains(name))
                brands << name;
        });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("set_brand"), [brandAccount, changeBrands](const Request &request) {
        const QStringList sent = idsOf(request, "brand");
        const QString user = brandAccount(request);
        if (user.isEmpty())
            return textReply(QStringLiteral("no"));
        changeBrands(user, [&sent](QStringList &brands) { brands = sent; });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("rename_brand"), [brandAccount, renameBrand](const Request &request) {
        const bool dealers = request.query.hasQueryItem(QStringLiteral("old_brand"));
        const QString from = queryOf(request, dealers ? "old_brand" : "old_name");
        const QString to = queryOf(request, dealers ? "new_brand" : "new_name");
        return textReply(renameBrand(brandAccount(request), from, to) ? QStringLiteral("yes") : QStringLiteral("no"));
    });
    m_commands.insert(QStringLiteral("delete_login_photo"), [this, brandPhotos](const Request &request) {
        m_records.remove(brandPhotos, SampleRecords::where(queryOf(request, "brand"), QStringLiteral("brand")));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_brand_info"), [brandAccount, changeBrands](const Request &request) {
        const QString name = queryOf(request, "brand");
        const QString user = brandAccount(request);
        if (user.isEmpty())
            return textReply(QStringLiteral("no"));
        changeBrands(user, [&name](QStringList &brands) { brands.removeAll(name); });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("insert_login_photo"), [this, brandPhotos](const Request &request) {
        const QString brand = queryOf(request, "brand");
        if (brand.isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(brandPhotos, { { QStringLiteral("file_url"), QString() },
                                                      { QStringLiteral("type"), queryOf(request, "type") },
                                                      { QStringLiteral("brand"), brand }, { QStringLiteral("logo_txt"), brand },
                                                      { QStringLiteral("is_display"), QStringLiteral("1") },
                                                      { QStringLiteral("is_default"), queryOf(request, "default") },
                                                      { QStringLiteral("display_state"),
                                                        queryOf(request, "state").isEmpty() ? QStringLiteral("0") : queryOf(request, "state") } }));
    });
    m_commands.insert(QStringLiteral("change_login_photo"), [this, brandPhotos](const Request &request) {
        QVariantMap values { { QStringLiteral("file_url"), queryOf(request, "url") } };
        if (!queryOf(request, "state").isEmpty())
            values.insert(QStringLiteral("display_state"), queryOf(request, "state"));
        m_records.set(brandPhotos, queryOf(request, "id"), values);
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_login_txt"), [this, brandPhotos](const Request &request) {
        m_records.set(brandPhotos, queryOf(request, "id"), { { QStringLiteral("logo_txt"), queryOf(request, "logo_txt") } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("clear_logo"), [this, brandPhotos](const Request &request) {
        m_records.set(brandPhotos, queryOf(request, "id"), { { QStringLiteral("file_url"), QString() } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("change_back_state"), [this, brandPhotos](const Request &request) {
        m_records.set(brandPhotos, queryOf(request, "id"), { { QStringLiteral("display_state"), queryOf(request, "state") } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("update_default_state"), [this, brandPhotos](const Request &request) {
        const QString brand = queryOf(request, "brand");
        m_records.change(brandPhotos, [](const QVariantMap &) { return true; }, [&brand](QVariantMap &row) {
            row.insert(QStringLiteral("is_default"), row.value(QStringLiteral("brand")).toString() == brand ? QStringLiteral("1")
                                                                                                          : QStringLiteral("0"));
        });
        return yesReply();
    });
}

// The dealer window, its form and the dealers' rights (libraries, albums,
// price editing, grade).
void SampleService::addKeptDealerCommands()
{
    const QString dealers = QStringLiteral("dealers");
    // a dealer's sign-ins count its own as its program records them on top
    // of the sample's (whose records name no account)
    m_commands.insert(QStringLiteral("load_all_client"), [this, dealers](const Request &) {
        QHash<QString, int> signIns;
        const QString logins = QStringLiteral("loginRecords");
        if (m_records.holds(logins)) {
            for (const QVariant &item : m_records.rows(logins)) {
                const QString uid = item.toMap().value(QStringLiteral("uid")).toString();
                if (!uid.isEmpty())
                    ++signIns[uid];
            }
        }
        QVariantList clients = m_records.rows(dealers);
        for (QVariant &item : clients) {
            QVariantMap dealer = item.toMap();
            const int recorded = signIns.value(dealer.value(QStringLiteral("uid")).toString());
            if (recorded == 0)
                continue;
            dealer.insert(QStringLiteral("login_times"),
                          QString::number(dealer.value(QStringLiteral("login_times")).toInt() + recorded));
            item = dealer;
        }
        return jsonReply(QVariantMap { { QStringLiteral("clients"), clients },
                                       { QStringLiteral("client_count"), QStringLiteral("20") } });
    });
    // a new dealer gets the next id; one with an id of its own is changed
    m_commands.insert(QStringLiteral("add_new_client"), [this, dealers](const Request &request) {
        QVariantMap fields;
        static const QList<QPair<const char *, const char *>> names {
            { "name", "name" }, { "phone", "phone" }, { "contact_phone", "contact_phone" }, { "city", "city" },
            { "address", "address" }, { "libs", "libs" }, { "albums", "albums" }, { "brand", "brand" },
            { "city_remark", "city_remark" } };
        for (const auto &name : names) {
            if (request.query.hasQueryItem(QLatin1String(name.first)))
                fields.insert(QLatin1String(name.second), queryOf(request, name.first));
        }
        const QString id = queryOf(request, "id");
        const QString password = queryOf(request, "password");
        const QString phone = fields.value(QStringLiteral("phone")).toString();
        if (id.toInt() > 0) {
            const QVariantMap before = m_records.find(dealers, id);
            if (before.isEmpty())
                return textReply(QStringLiteral("no such dealer"));
            // the account signs in under the phone and password the form last saved
            const QString user = before.value(QStringLiteral("phone")).toString();
            if (!phone.isEmpty() && phone != user && !accountByUser(phone).isEmpty())
                return textReply(QStringLiteral("该账号已存在"));
            m_records.set(dealers, id, fields);
            QVariantMap account = accountByUser(user);
            if (account.value(QStringLiteral("kind")).toString() == QLatin1String("dealer")) {
                m_records.remove(QStringLiteral("accounts"), SampleRecords::where(user, QStringLiteral("user")));
                if (!phone.isEmpty())
                    account.insert(QStringLiteral("user"), phone);
                if (!password.isEmpty())
                    account.insert(QStringLiteral("password"), password);
                QVariantMap login = account.value(QStringLiteral("login")).toMap();
                login.insert(QStringLiteral("telephone"), account.value(QStringLiteral("user")));
                account.insert(QStringLiteral("login"), login);
                m_records.put(QStringLiteral("accounts"), account);
                if (account.value(QStringLiteral("user")).toString() != user) {
                    const QString brands = brandsOf(user);
                    m_records.remove(QStringLiteral("accountBrands"), SampleRecords::where(user));
                    m_records.put(QStringLiteral("accountBrands"), { { QStringLiteral("id"), phone },
                                                                     { QStringLiteral("brands"), brands } });
                    m_records.remove(QStringLiteral("sessions"), SampleRecords::where(user, QStringLiteral("user")));
                }
            }
            return textReply(id);
        }
        // a new dealer is an account that signs in with what the form sent
        if (fields.value(QStringLiteral("name")).toString().isEmpty() || phone.isEmpty() || password.isEmpty())
            return textReply(QStringLiteral("no"));
        if (!accountByUser(phone).isEmpty())
            return textReply(QStringLiteral("该账号已存在"));
        fields.insert(QStringLiteral("grade"), QStringLiteral("1"));
        fields.insert(QStringLiteral("is_start"), QStringLiteral("1"));
        fields.insert(QStringLiteral("login_times"), QStringLiteral("0"));
        fields.insert(QStringLiteral("lib_right"), QString());
        fields.insert(QStringLiteral("edit_product_price"), QStringLiteral("1"));
        fields.insert(QStringLiteral("note"), QString());
        fields.insert(QStringLiteral("create_time"), nowText());
        const QString added = m_records.add(dealers, fields);
        const QString uid = QString::number(3000 + added.toInt());
        m_records.set(dealers, added, { { QStringLiteral("uid"), uid } });
        const QVariantMap factory = sessionAccount(request).value(QStringLiteral("login")).toMap();
        m_records.put(QStringLiteral("accounts"), dealerAccount(added, uid, phone, password, fields,
                                                                factory.value(QStringLiteral("id")).toString()));
        m_records.put(QStringLiteral("accountBrands"), { { QStringLiteral("id"), phone },
                                                         { QStringLiteral("brands"), fields.value(QStringLiteral("brand")) } });
        return textReply(added);
    });
    // a deleted dealer's account goes with it: it signs in no more
    m_commands.insert(QStringLiteral("delete_client"), [this, dealers](const Request &request) {
        const QString id = queryOf(request, "id");
        const QVariantMap gone = m_records.find(dealers, id);
        m_records.remove(dealers, SampleRecords::where(id));
        const QString user = gone.value(QStringLiteral("phone")).toString();
        if (!gone.isEmpty() && accountByUser(user).value(QStringLiteral("kind")).toString() == QLatin1String("dealer")) {
            m_records.remove(QStringLiteral("accounts"), SampleRecords::where(user, QStringLiteral("user")));
            m_records.remove(QStringLiteral("accountBrands"), SampleRecords::where(user));
            m_records.remove(QStringLiteral("sessions"), SampleRecords::where(user, QStringLiteral("user")));
        }
        return yesReply();
    });
    const auto setDealer = [this, dealers](const char *idKey, const QList<QPair<const char *, const char *>> &fields,
                                           const QVariantMap &fixed = QVariantMap()) {
        return [this, dealers, idKey, fields, fixed](const Request &request) {
            QVariantMap values = fixed;
            for (const auto &field : fields)
                values.insert(QLatin1String(field.second), queryOf(request, field.first));
            m_records.set(dealers, queryOf(request, idKey), values);
            return yesReply();
        };
    };
    m_commands.insert(QStringLiteral("start_client"), setDealer("id", {}, { { QStringLiteral("is_start"), QStringLiteral("1") } }));
    m_commands.insert(QStringLiteral("stop_client"), setDealer("id", {}, { { QStringLiteral("is_start"), QStringLiteral("0") } }));
    m_commands.insert(QStringLiteral("update_client_can_set_price"), setDealer("id", { { "value", "edit_product_price" } }));
    m_commands.insert(QStringLiteral("change_client_lib"), setDealer("id", { { "libs", "libs" }, { "right", "lib_right" } }));
    m_commands.insert(QStringLiteral("change_client_album"), setDealer("id", { { "albums", "albums" } }));
    // a new album given to the account's dealers joins each one's album list,
    // which the dealer list and a dealer's sign-in answer from
    m_commands.insert(QStringLiteral("add_album_cover_to_client"), [this, dealers](const Request &request) {
        const QString album = queryOf(request, "name");
        const QString uid = queryOf(request, "uid");
        const QString own = sessionAccount(request).value(QStringLiteral("login")).toMap().value(QStringLiteral("uid")).toString();
        if (album.isEmpty() || uid != own)
            return textReply(QStringLiteral("no"));
        m_records.change(dealers, [](const QVariantMap &) { return true; }, [&album](QVariantMap &dealer) {
            QStringList albums = dealer.value(QStringLiteral("albums")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
            albums.removeAll(QStringLiteral("NULL_SYMBOL"));
            if (!albums.contains(album))
                albums << album;
            dealer.insert(QStringLiteral("albums"), albums.join(QLatin1Char(',')));
        });
        return yesReply();
    });
    // the factory's QQ number spread by the account form sits on each dealer's
    // record, where a dealer's main window reads it; a dealer it never reached
    // reads the factory's own
    m_commands.insert(QStringLiteral("set_factory_qq_to_all_client"), [this, dealers](const Request &request) {
        const QStringList ids = queryOf(request, "ids").split(QLatin1Char(','));
        for (const QString &id : ids) {
            if (id.toInt() <= 0 || m_records.find(dealers, id).isEmpty())
                return textReply(QStringLiteral("no"));
        }
        for (const QString &id : ids)
            m_records.set(dealers, id, { { QStringLiteral("factory_qq"), queryOf(request, "qq") } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("get_factory_qq_with_client"), [this, dealers](const Request &request) {
        const QVariantMap dealer = m_records.find(dealers, queryOf(request, "id"));
        if (dealer.contains(QStringLiteral("factory_qq")))
            return textReply(dealer.value(QStringLiteral("factory_qq")).toString());
        return textReply(m_records.rows(QStringLiteral("setting")).value(0).toMap().value(QStringLiteral("factory_qq")).toString());
    });
    // the showrooms a dealer is shown, their ids joined by commas on the
    // dealer's record, as the dealer form reads them back
    m_commands.insert(QStringLiteral("set_client3d_show"), [this, dealers](const Request &request) {
        const QString id = queryOf(request, "id");
        if (id.toInt() <= 0)
            return textReply(QStringLiteral("no"));
        return m_records.set(dealers, id, { { QStringLiteral("3dShows"), queryOf(request, "3dShows") } })
                ? yesReply()
                : textReply(QStringLiteral("no"));
    });
    m_commands.insert(QStringLiteral("get_client3d_show"), [this, dealers](const Request &request) {
        return textReply(m_records.find(dealers, queryOf(request, "id")).value(QStringLiteral("3dShows")).toString());
    });
    m_commands.insert(QStringLiteral("load_all_user"), [this, dealers](const Request &) {
        QVariantList users;
        for (const QVariant &dealer : m_records.rows(dealers))
            users << QVariantMap { { QStringLiteral("telephone"), dealer.toMap().value(QStringLiteral("phone")) } };
        return jsonReply(users);
    });
    // the price coefficients and grades the dealer form saves are read back
    const QString coefficients = QStringLiteral("clientCoefficients");
    QVariantList firstCoefficients;
    for (const QVariant &dealer : m_records.rows(dealers))
        firstCoefficients << QVariantMap { { QStringLiteral("client_id"), dealer.toMap().value(QStringLiteral("id")).toString() },
                                           { QStringLiteral("coefficient"), QStringLiteral("1.5") } };
    m_records.hold(coefficients, firstCoefficients, 1, QStringLiteral("client_id"));
    m_commands.insert(QStringLiteral("client_coefficient"), [this, coefficients](const Request &) {
        return jsonReply(m_records.rows(coefficients));
    });
    m_commands.insert(QStringLiteral("do_client_coefficient"), [this, coefficients](const Request &request) {
        const QString id = queryOf(request, "cid");
        bool number = false;
        const double value = queryOf(request, "coefficient").toDouble(&number);
        if (id.toInt() <= 0 || !number || value <= 0)
            return textReply(QStringLiteral("no"));
        m_records.put(coefficients, QVariantMap { { QStringLiteral("client_id"), id },
                                                  { QStringLiteral("coefficient"), queryOf(request, "coefficient") } });
        return yesReply();
    });
    // the price dialog's coefficient for every dealer shown, the "data="
    // object {"coeffcient": [{client_id, coefficient}]}
    m_commands.insert(QStringLiteral("set_client_coefficient"), [this, coefficients](const Request &request) {
        const QVariantList entries = formJson(request).value(QStringLiteral("coeffcient")).toList();
        for (const QVariant &item : entries) {
            bool number = false;
            const double value = item.toMap().value(QStringLiteral("coefficient")).toString().toDouble(&number);
            if (item.toMap().value(QStringLiteral("client_id")).toString().toInt() <= 0 || !number || value <= 0)
                return textReply(QStringLiteral("no"));
        }
        if (entries.isEmpty())
            return textReply(QStringLiteral("no"));
        for (const QVariant &item : entries)
            m_records.put(coefficients, QVariantMap { { QStringLiteral("client_id"), item.toMap().value(QStringLiteral("client_id")).toString() },
                                                      { QStringLiteral("coefficient"), item.toMap().value(QStringLiteral("coefficient")).toString() } });
        return yesReply();
    });
    // a dealer's own price of a product, {"clientPrice": [{productId, clientId, price}]};
    // the grade prices read it back; a new coefficient drops those of the products
    const QString clientPrices = QStringLiteral("clientPrices");
    m_records.hold(clientPrices, QVariantList());
    m_commands.insert(QStringLiteral("save_client_product_price"), [this, clientPrices](const Request &request) {
        const QVariantList entries = formJson(request).value(QStringLiteral("clientPrice")).toList();
        QVariantList rows;
        for (const QVariant &item : entries) {
            const QVariantMap entry = item.toMap();
            const QString pid = entry.value(QStringLiteral("productId")).toString();
            const QString cid = entry.value(QStringLiteral("clientId")).toString();
            qint64 cents = 0;
            if (pid.isEmpty() || cid.isEmpty() || !Money::parse(entry.value(QStringLiteral("price")).toString(), &cents) || cents < 0)
                return textReply(QStringLiteral("no"));
            rows << QVariantMap { { QStringLiteral("id"), pid + QLatin1Char('-') + cid }, { QStringLiteral("pid"), pid },
                                  { QStringLiteral("client_id"), cid }, { QStringLiteral("price"), Money::shortText(cents) } };
        }
        if (rows.isEmpty())
            return textReply(QStringLiteral("no"));
        for (const QVariant &row : qAsConst(rows))
            m_records.put(clientPrices, row.toMap());
        return yesReply();
    });
    // the factory's own price (and unit) of products, colours and
    // materials: "data=" {"<list>": [{"<id key>": "<ids, comma-joined>", unit, price}]},
    // read back by the full load and the lists of each
    for (const auto &kind : { std::make_tuple("save_factory_product_price", "products", "pid", "product"),
                              std::make_tuple("save_factory_color_price", "colors", "cid", "color"),
                              std::make_tuple("save_factory_bom_price", "boms", "bid", "bom") }) {
        const QString listKey = QLatin1String(std::get<1>(kind));
        const QString idKey = QLatin1String(std::get<2>(kind));
        const QString table = QStringLiteral("first:") + QLatin1String(std::get<3>(kind));
        m_commands.insert(QLatin1String(std::get<0>(kind)), [this, listKey, idKey, table](const Request &request) {
            const QVariantList entries = formJson(request).value(listKey).toList();
            QList<QPair<QStringList, QVariantMap>> changes;
            for (const QVariant &item : entries) {
                const QVariantMap entry = item.toMap();
                const QStringList ids = entry.value(idKey).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
                qint64 cents = 0;
                if (ids.isEmpty() || !Money::parse(entry.value(QStringLiteral("price")).toString(), &cents) || cents < 0)
                    return textReply(QStringLiteral("no"));
                QVariantMap values { { QStringLiteral("price"), Money::shortText(cents) } };
                if (!entry.value(QStringLiteral("unit")).toString().isEmpty())
                    values.insert(QStringLiteral("unit"), entry.value(QStringLiteral("unit")).toString());
                changes << qMakePair(ids, values);
            }
            int changed = 0;
            for (const auto &change : qAsConst(changes)) {
                changed += m_records.change(table, SampleRecords::whereIn(change.first), [&change](QVariantMap &row) {
                    for (auto it = change.second.cbegin(); it != change.second.cend(); ++it)
                        row.insert(it.key(), it.value());
                });
            }
            return textReply(changed > 0 ? QStringLiteral("yes") : QStringLiteral("no"));
        });
    }
    m_commands.insert(QStringLiteral("reset_client_coefficient"), [this, clientPrices](const Request &request) {
        const QStringList products = idsOf(request, "productIds");
        if (products.isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.remove(clientPrices, SampleRecords::whereIn(products, QStringLiteral("pid")));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_client_coefficient"), [this, coefficients](const Request &request) {
        m_records.remove(coefficients, SampleRecords::where(queryOf(request, "id"), QStringLiteral("client_id")));
        return yesReply();
    });
    const QString clientInfo = QStringLiteral("clientInfo");
    m_records.hold(clientInfo, m_library.part(clientInfo).toList(), 1, QStringLiteral("client_id"));
    m_commands.insert(QStringLiteral("load_all_client_info"),
                      [this, clientInfo](const Request &) { return jsonReply(m_records.rows(clientInfo)); });
    // the grade lives in the dealer's record and in its client information,
    // which the dealer list reads its grade name from
    m_commands.insert(QStringLiteral("update_client_grade"), [this, dealers, clientInfo](const Request &request) {
        const QString id = queryOf(request, "client_id");
        const QString grade = queryOf(request, "grade_id");
        if (grade.toInt() <= 0 || !m_records.set(dealers, id, { { QStringLiteral("grade"), grade } }))
            return textReply(QStringLiteral("no"));
        QVariantMap info = m_records.find(clientInfo, id, QStringLiteral("client_id"));
        if (info.isEmpty())
            info = QVariantMap { { QStringLiteral("client_id"), id }, { QStringLiteral("door_url"), QString() } };
        info.insert(QStringLiteral("grade_id"), grade);
        m_records.put(clientInfo, info);
        return yesReply();
    });
    // the dealer form's door picture, uploaded: its address in the dealer's
    // client information, where the form and the dealer list read it
    m_commands.insert(QStringLiteral("save_door_top_url"), [this, dealers, clientInfo](const Request &request) {
        const QString id = queryOf(request, "id");
        const QString url = queryOf(request, "url");
        if (queryOf(request, "table") != QLatin1String("client_info") || url.isEmpty() || m_records.find(dealers, id).isEmpty())
            return textReply(QStringLiteral("no"));
        QVariantMap info = m_records.find(clientInfo, id, QStringLiteral("client_id"));
        if (info.isEmpty())
            info = QVariantMap { { QStringLiteral("client_id"), id }, { QStringLiteral("grade_id"), QStringLiteral("1") } };
        info.insert(QStringLiteral("door_url"), url);
        m_records.put(clientInfo, info);
        return yesReply();
    });
}

// Labels, the category columns of the libraries, the member store's goods
// and the grid-bar designer's styles and parts.
void SampleService::addKeptLibraryCommands()
{
    const QString labels = QStringLiteral("first:label");
    m_commands.insert(QStringLiteral("load_all_label"), [this, labels](const Request &request) {
        const QString type = queryOf(request, "type");
        return jsonReply(m_records.rowsWhere(labels, [&type](const QVariantMap &label) {
            return type.isEmpty() || label.value(QStringLiteral("type")).toString() == type;
        }));
    });
    for (const char *name : { "load_current_label", "show_label" })
        m_commands.insert(QLatin1String(name), [this, labels](const Request &) { return jsonReply(m_records.rows(labels)); });
    m_commands.insert(QStringLiteral("add_label"), [this, labels](const Request &request) {
        const QString name = queryOf(request, "name");
        if (name.isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(labels, { { QStringLiteral("name"), name },
                                                 { QStringLiteral("type"), queryOf(request, "type").toInt() } }));
    });
    m_commands.insert(QStringLiteral("delete_label"), [this, labels](const Request &request) {
        const QString id = queryOf(request, "id");
        const QString name = m_records.find(labels, id).value(QStringLiteral("name")).toString();
        m_records.remove(QStringLiteral("labelRelates"), SampleRecords::where(name, QStringLiteral("name")));
        m_records.remove(labels, SampleRecords::where(id));
        return yesReply();
    });
    // the labels of a record: "name" holds all of them, comma-joined
    m_commands.insert(QStringLiteral("update_label_relate"), [this](const Request &request) {
        const QString type = queryOf(request, "type");
        const QStringList ids = idsOf(request, "ids");
        const QString relates = QStringLiteral("labelRelates");
        m_records.remove(relates, [&](const QVariantMap &row) {
            return row.value(QStringLiteral("type")).toString() == type && ids.contains(row.value(QStringLiteral("rid")).toString());
        });
        for (const QString &id : ids) {
            for (const QString &name : queryOf(request, "name").split(QLatin1Char(','), Qt::SkipEmptyParts))
                m_records.add(relates, { { QStringLiteral("type"), type }, { QStringLiteral("rid"), id }, { QStringLiteral("name"), name } });
        }
        return yesReply();
    });
    m_commands.insert(QStringLiteral("load_label_relate"), [this, labels](const Request &request) {
        const QString type = queryOf(request, "type");
        const QString id = queryOf(request, "id");
        QVariantList bound;
        for (const QVariant &item : m_records.rows(QStringLiteral("labelRelates"))) {
            const QVariantMap row = item.toMap();
            if (row.value(QStringLiteral("type")).toString() != type || row.value(QStringLiteral("rid")).toString() != id)
                continue;
            const QString name = row.value(QStringLiteral("name")).toString();
            bound << QVariantMap { { QStringLiteral("id"), m_records.find(labels, name, QStringLiteral("name")).value(QStringLiteral("id")) },
                                   { QStringLiteral("name"), name } };
        }
        return jsonReply(bound);
    });

    // the category columns: a new category stands last
    for (const char *kind : { "product", "room", "color", "bom" }) {
        const QString list = QStringLiteral("first:%1_catelog").arg(QLatin1String(kind));
        m_commands.insert(QStringLiteral("add_%1_catelog").arg(QLatin1String(kind)), [this, list](const Request &request) {
            const QString name = queryOf(request, "name");
            if (name.isEmpty())
                return textReply(QStringLiteral("no"));
            const qint64 id = m_records.nextId(list);
            const QVariantMap category { { QStringLiteral("id"), QString::number(id) }, { QStringLiteral("name"), name },
                                         { QStringLiteral("priority"), QString::number(id) },
                                         { QStringLiteral("f_id"), queryOf(request, "f_id") },
                                         { QStringLiteral("l_id"), queryOf(request, "lid") } };
            QVariantMap stored = category;
            stored.insert(QStringLiteral("id"), id);
            m_records.put(list, stored);
            return jsonReply(category);
        });
        m_commands.insert(QStringLiteral("rename_%1_catelog").arg(QLatin1String(kind)), [this, list](const Request &request) {
            m_records.set(list, queryOf(request, "id"), { { QStringLiteral("name"), queryOf(request, "name") } });
            return yesReply();
        });
        m_commands.insert(QStringLiteral("delete_%1_catelog").arg(QLatin1String(kind)), [this, list](const Request &request) {
            QStringList gone = idsOf(request, "id");
            for (int i = 0; i < gone.size(); ++i) {
                for (const QVariant &below : m_records.rowsWhere(list, SampleRecords::where(gone.at(i), QStringLiteral("f_id"))))
                    gone << below.toMap().value(QStringLiteral("id")).toString();
            }
            m_records.remove(list, SampleRecords::whereIn(gone));
            return yesReply();
        });
        m_commands.insert(QStringLiteral("move_%1_catelog").arg(QLatin1String(kind)), [this, list](const Request &request) {
            QVariantMap values;
            if (!queryOf(request, "lid").isEmpty())
                values.insert(QStringLiteral("l_id"), queryOf(request, "lid"));
            if (!queryOf(request, "f_id").isEmpty())
                values.insert(QStringLiteral("f_id"), queryOf(request, "f_id"));
            m_records.set(list, queryOf(request, "id"), values);
            return yesReply();
        });
        m_commands.insert(QStringLiteral("swap_%1_catelog").arg(QLatin1String(kind)), [this, list](const Request &request) {
            m_records.set(list, queryOf(request, "dstId"), { { QStringLiteral("priority"), queryOf(request, "srcSort") } });
            m_records.set(list, queryOf(request, "srcId"), { { QStringLiteral("priority"), queryOf(request, "dstSort") } });
            return yesReply();
        });
    }

    // the member store's goods by state
    const QString goods = QStringLiteral("goods");
    const QVariantMap storeYes { { QStringLiteral("flag"), QStringLiteral("yes") } };
    const QVariantMap storeNo { { QStringLiteral("flag"), QStringLiteral("no") } };
    m_commands.insert(QStringLiteral("load_goods_by_type"), [this, goods](const Request &request) {
        return jsonReply(m_records.rowsWhere(goods, SampleRecords::where(queryOf(request, "state"), QStringLiteral("state"))));
    });
    const QStringList goodsKeys { QStringLiteral("pid"), QStringLiteral("name"), QStringLiteral("price"),
                                  QStringLiteral("room_ids"), QStringLiteral("detail"), QStringLiteral("style_id"),
                                  QStringLiteral("style_name"), QStringLiteral("class_id"), QStringLiteral("class_name"),
                                  QStringLiteral("lid"), QStringLiteral("thumb_url"), QStringLiteral("file_url") };
    const auto goodsFields = [goodsKeys](const QVariantMap &sent) {
        QVariantMap fields;
        for (const QString &key : goodsKeys) {
            if (sent.contains(key))
                fields.insert(key, sent.value(key).toString());
        }
        return fields;
    };
    m_commands.insert(QStringLiteral("add_goods"), [this, goods, goodsFields](const Request &request) {
        QVariantMap fields = goodsFields(formJson(request));
        // a new goods item goes on sale at once, as the store lists it
        fields.insert(QStringLiteral("state"), QStringLiteral("1"));
        if (fields.value(QStringLiteral("name")).toString().isEmpty()) {
            const QVariantMap product = rowsWith(QStringLiteral("product"), QStringLiteral("id"),
                                                 { fields.value(QStringLiteral("pid")).toString() }).value(0).toMap();
            fields.insert(QStringLiteral("name"), product.value(QStringLiteral("name")).toString());
            fields.insert(QStringLiteral("price"), product.value(QStringLiteral("price")).toString());
        }
        return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") },
                                       { QStringLiteral("id"), m_records.add(goods, fields) } });
    });
    m_commands.insert(QStringLiteral("update_goods_info"), [this, goods, goodsFields, storeYes, storeNo](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString id = sent.value(QStringLiteral("goodsId"), sent.value(QStringLiteral("id"))).toString();
        if (id.isEmpty())
            return jsonReply(storeYes);
        return jsonReply(m_records.set(goods, id, goodsFields(sent)) ? storeYes : storeNo);
    });
    m_commands.insert(QStringLiteral("update_goods_state"), [this, goods, storeYes](const Request &request) {
        const QString state = queryOf(request, "state");
        m_records.change(goods, SampleRecords::whereIn(idsOf(request, "ids")),
                         [&state](QVariantMap &item) { item.insert(QStringLiteral("state"), state); });
        return jsonReply(storeYes);
    });
    m_commands.insert(QStringLiteral("delete_goods"), [this, goods, storeYes](const Request &request) {
        m_records.remove(goods, SampleRecords::whereIn(idsOf(request, "ids")));
        return jsonReply(storeYes);
    });
    m_commands.insert(QStringLiteral("upload_goods"), [this, goods](const Request &request) {
        const QString url = queryOf(request, "url");
        m_records.set(goods, queryOf(request, "id"), { { QStringLiteral("file_url"), url }, { QStringLiteral("thumb_url"), url } });
        return yesReply();
    });

    // grid-bar styles (their ids are the designer's own), their rows, parts
    // and the catalogues of each
    const QString styles = QStringLiteral("gridStyles");
    const QString styleRows = QStringLiteral("gridStyleRows");
    const QString parts = QStringLiteral("gridBoms");
    const QString styleCatalogues = QStringLiteral("gridStyleCatalogues");
    const QString partCatalogues = QStringLiteral("gridPartCatalogues");
    m_commands.insert(QStringLiteral("select_style_catelogs"),
                      [this, styleCatalogues](const Request &) { return jsonReply(m_records.rows(styleCatalogues)); });
    m_commands.insert(QStringLiteral("select_bom_catelogs"),
                      [this, partCatalogues](const Request &) { return jsonReply(m_records.rows(partCatalogues)); });
    m_commands.insert(QStringLiteral("add_grid_catelog_name"), [this, styleCatalogues, partCatalogues](const Request &request) {
        const QString name = queryOf(request, "name");
        if (name.isEmpty())
            return textReply(QStringLiteral("no"));
        const QString list = queryOf(request, "type") == QLatin1String("style") ? styleCatalogues : partCatalogues;
        // both kinds count from one number: a catalogue id names one list only
        const qint64 id = qMax(m_records.nextId(styleCatalogues), m_records.nextId(partCatalogues));
        m_records.put(list, { { QStringLiteral("id"), id }, { QStringLiteral("name"), name } });
        return textReply(QString::number(id));
    });
    m_commands.insert(QStringLiteral("modify_grid_catelog_name"), [this, styleCatalogues, partCatalogues](const Request &request) {
        const QVariantMap name { { QStringLiteral("name"), queryOf(request, "newName") } };
        m_records.set(styleCatalogues, queryOf(request, "catelog"), name);
        m_records.set(partCatalogues, queryOf(request, "catelog"), name);
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_grid_catelog_name"),
                      [this, styleCatalogues, partCatalogues, styles, parts](const Request &request) {
        const QString id = queryOf(request, "catelog");
        m_records.remove(styleCatalogues, SampleRecords::where(id));
        m_records.remove(partCatalogues, SampleRecords::where(id));
        m_records.remove(styles, SampleRecords::where(id, QStringLiteral("catelog")));
        m_records.remove(parts, SampleRecords::where(id, QStringLiteral("catelog")));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("selectGridStyleFromCatelog"), [this, styles](const Request &request) {
        return jsonReply(m_records.rowsWhere(styles, SampleRecords::where(queryOf(request, "catelog"), QStringLiteral("catelog"))));
    });
    // a saved style replaces the one of its id, with its bars as rows
    const auto keepStyle = [this, styles, styleRows](const QString &id, const QString &name, const QString &price,
                                                     const QString &catalogue, const QVariantList &bars) {
        const QVariantMap old = m_records.find(styles, id, QStringLiteral("styleId"));
        m_records.put(styles, { { QStringLiteral("styleId"), id }, { QStringLiteral("name"), name },
                                { QStringLiteral("price"), price }, { QStringLiteral("catelog"), catalogue },
                                { QStringLiteral("file_url"), old.value(QStringLiteral("file_url")).toString() },
                                { QStringLiteral("thumb_url"), old.value(QStringLiteral("thumb_url")).toString() },
                                { QStringLiteral("gridList"), bars } });
        m_records.remove(styleRows, SampleRecords::where(id, QStringLiteral("styleId")));
        for (int i = 0; i < bars.size(); ++i) {
            QVariantMap row = bars.at(i).toMap();
            row.insert(QStringLiteral("styleId"), id);
            row.insert(QStringLiteral("priority"), i);
            row.insert(QStringLiteral("catelog"), catalogue.toInt());
            row.insert(QStringLiteral("price"), price.toInt());
            row.insert(QStringLiteral("file_url"), old.value(QStringLiteral("file_url")).toString());
            row.insert(QStringLiteral("thumb_url"), old.value(QStringLiteral("thumb_url")).toString());
            row.insert(QStringLiteral("discard"), 0);
            row.remove(QStringLiteral("id"));
            m_records.add(styleRows, row);
        }
    };
    m_commands.insert(QStringLiteral("save_grid_style"), [keepStyle](const Request &request) {
        const QString id = queryOf(request, "style");
        const QVariantList bars = formValueJson(request).toList();
        if (id.isEmpty() || queryOf(request, "name").isEmpty())
            return textReply(QStringLiteral("no"));
        keepStyle(id, queryOf(request, "name"), queryOf(request, "price"), queryOf(request, "catelog"), bars);
        return yesReply();
    });
    m_commands.insert(QStringLiteral("copy_grid_style"), [this, styles, keepStyle](const Request &request) {
        const QVariantMap source = m_records.find(styles, queryOf(request, "src"), QStringLiteral("styleId"));
        const QString id = queryOf(request, "new");
        if (source.isEmpty() || id.isEmpty())
            return textReply(QStringLiteral("no such style"));
        keepStyle(id, queryOf(request, "name"), source.value(QStringLiteral("price")).toString(), queryOf(request, "catelog"),
                  source.value(QStringLiteral("gridList")).toList());
        m_records.set(styles, id, { { QStringLiteral("file_url"), source.value(QStringLiteral("file_url")) },
                                    { QStringLiteral("thumb_url"), source.value(QStringLiteral("thumb_url")) } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("rename_grid_style"), [this, styles](const Request &request) {
        m_records.set(styles, queryOf(request, "style"), { { QStringLiteral("name"), queryOf(request, "name") } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("reset_grid_price"), [this, styles](const Request &request) {
        m_records.set(styles, queryOf(request, "style"), { { QStringLiteral("price"), queryOf(request, "price") } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_grid_style"), [this, styles, styleRows](const Request &request) {
        const QString id = queryOf(request, "style");
        m_records.remove(styleRows, SampleRecords::where(id, QStringLiteral("styleId")));
        m_records.remove(styles, SampleRecords::where(id, QStringLiteral("styleId")));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("selectGridBoms"), [this, parts](const Request &request) {
        return jsonReply(m_records.rowsWhere(parts, SampleRecords::where(queryOf(request, "catelog"), QStringLiteral("catelog"))));
    });
    m_commands.insert(QStringLiteral("add_grid_bom"), [this, parts](const Request &request) {
        if (queryOf(request, "name").isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(parts, { { QStringLiteral("name"), queryOf(request, "name") },
                                                { QStringLiteral("file_url"), queryOf(request, "file_url") },
                                                { QStringLiteral("thumb_url"), queryOf(request, "thumb_url") },
                                                { QStringLiteral("catelog"), queryOf(request, "catelog") } }));
    });
    // a copied part is answered with its record under a fresh id
    m_commands.insert(QStringLiteral("copy_grid_bom"), [this, parts](const Request &request) {
        QVariantMap copy = m_records.find(parts, queryOf(request, "src"));
        if (copy.isEmpty())
            return textReply(QStringLiteral("no such part"));
        copy.insert(QStringLiteral("catelog"), queryOf(request, "catelog"));
        copy.insert(QStringLiteral("id"), m_records.add(parts, copy));
        return jsonReply(copy);
    });
    m_commands.insert(QStringLiteral("rename_grid_bom"), [this, parts](const Request &request) {
        m_records.set(parts, queryOf(request, "bom"), { { QStringLiteral("name"), queryOf(request, "name") } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("delete_grid_bom"), [this, parts](const Request &request) {
        m_records.remove(parts, SampleRecords::where(queryOf(request, "bom")));
        return yesReply();
    });
}

// A saved door and window design becomes a product of its own library, in
// the full load from then on; deleting or renaming products changes it.
void SampleService::addKeptDesignCommands()
{
    // a row of the full load has every column of its table: those the
    // answer leaves out are zero or empty
    const auto fullRow = [this](const QString &table, const QVariantMap &values) {
        QVariantMap row;
        const QVariantMap shape = m_library.firstLoad().value(table).toList().value(0).toMap();
        for (auto it = shape.cbegin(); it != shape.cend(); ++it) {
            bool number = false;
            it.value().toString().toDouble(&number);
            row.insert(it.key(), number ? QVariant(0) : QVariant(QString()));
        }
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        return row;
    };
    m_commands.insert(QStringLiteral("saveWindowProduct"), [this, fullRow](const Request &request) {
        const QVariantMap record = formJson(request);
        const QString file = record.value(QStringLiteral("file_url")).toString();
        const QString product = QString::number(m_records.nextId(QStringLiteral("first:product")));
        const QString area = QString::number(m_records.nextId(QStringLiteral("first:product_area")));
        const QVariantMap library { { "id", "90" }, { "name", QStringLiteral("门窗设计") }, { "priority", "9" }, { "is_open", "1" } };
        const QVariantMap catalogue { { "id", "901" }, { "l_id", "90" }, { "name", QStringLiteral("门窗设计") },
                                      { "priority", "1" }, { "f_id", "0" } };
        const QVariantMap productRow { { "id", product }, { "cid", "901" }, { "name", record.value(QStringLiteral("name")).toString() },
                                       { "file_url", file }, { "thumb_url", file }, { "price", "0" }, { "note", "" },
                                       { "is_by_area", "0" } };
        const QVariantMap areaRow { { "id", area }, { "pid", product }, { "name", QStringLiteral("门窗") },
                                    { "select_area", QStringLiteral("0,0;1,0;1,1;0,1;t") }, { "bids", "" } };
        QVariantList colours;
        for (const QVariant &colour : m_library.part(QStringLiteral("windowDesign")).toMap().value(QStringLiteral("color")).toList()) {
            const QVariantMap row { { "id", QString::number(m_records.nextId(QStringLiteral("first:color_setting"))) },
                                    { "pid", product }, { "color_id", colour.toMap().value(QStringLiteral("id")).toString() },
                                    { "thumb_url", file }, { "file_url", file }, { "is_binding", "0" } };
            colours << row;
            m_records.put(QStringLiteral("first:color_setting"), fullRow(QStringLiteral("color_setting"), row));
        }
        m_records.put(QStringLiteral("first:library"), fullRow(QStringLiteral("library"), library));
        m_records.put(QStringLiteral("first:product_catelog"), fullRow(QStringLiteral("product_catelog"), catalogue));
        m_records.put(QStringLiteral("first:product"), fullRow(QStringLiteral("product"), productRow));
        m_records.put(QStringLiteral("first:product_area"), fullRow(QStringLiteral("product_area"), areaRow));
        return jsonReply(QVariantMap { { "library", QVariantList { library } }, { "catelog", QVariantList { catalogue } },
                                       { "product", QVariantList { productRow } }, { "area", QVariantList { areaRow } },
                                       { "color", colours } });
    });
    m_commands.insert(QStringLiteral("del_product"), [this](const Request &request) {
        const QStringList ids = idsOf(request, "ids");
        m_records.remove(QStringLiteral("first:product_area"), SampleRecords::whereIn(ids, QStringLiteral("pid")));
        m_records.remove(QStringLiteral("first:color_setting"), SampleRecords::whereIn(ids, QStringLiteral("pid")));
        m_records.remove(QStringLiteral("first:product"), SampleRecords::whereIn(ids));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("rename_products"), [this](const Request &request) {
        m_records.set(QStringLiteral("first:product"), queryOf(request, "id"),
                                   { { QStringLiteral("name"), queryOf(request, "resetName") } });
        return yesReply();
    });
}

QVariantMap SampleService::olderOrderGroup(const QString &gid) const
{
    return gid.isEmpty() ? QVariantMap() : m_records.find(QStringLiteral("olderOrderGroups"), gid);
}

QVariantMap SampleService::formJson(const Request &request)
{
    return QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8()).object().toVariantMap();
}

QVariantList SampleService::onePage(const QVariantList &rows, const QVariantMap &data)
{
    // counted in 64 bits and bounded first: a page number such as
    // 2147483647 times the page size overflows an int
    const auto count = [](const QVariant &value) -> qint64 {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !(number >= 1))
            return 0;
        return number >= 9e18 ? Q_INT64_C(9000000000000000000) : qint64(number);
    };
    const qint64 size = count(data.value(QStringLiteral("pagesize")));
    if (size <= 0)
        return rows;
    const qint64 skipped = qMax<qint64>(1, count(data.value(QStringLiteral("pageno")))) - 1;
    if (skipped >= (rows.size() + size - 1) / size)
        return QVariantList();
    const qint64 from = skipped * size;
    return rows.mid(int(from), int(qMin<qint64>(size, rows.size() - from)));
}

QVariantList SampleService::measureOrders(const QVariantMap &data) const
{
    // "1" to measure, "2" measured, "1,2" both
    QStringList states = data.value(QStringLiteral("state")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (states.isEmpty())
        states = QStringList { QStringLiteral("1"), QStringLiteral("2") };
    QVariantList rows;
    for (const QVariant &item : m_records.rows(QStringLiteral("consumerOrders"))) {
        const QString state = item.toMap().value(QStringLiteral("measure_state")).toString();
        if (state != QLatin1String("0") && states.contains(state))
            rows << item;
    }
    return rows;
}

// "add_order": the customer in the address, the lines as a JSON list in the
// body. The order becomes a new group at the top of the factory's list, not
// yet seen by the factory, and its sales order counts as placed.
Reply SampleService::addOrder(const Request &request)
{
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    const QVariantList lines = body.array().toVariantList();
    if (!body.isArray() || lines.isEmpty())
        return textReply(QStringLiteral("订单为空"));

    const QDateTime now = QDateTime::currentDateTime();
    const QString created = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString consumerId = request.queryValue(QStringLiteral("consumer_gid"));
    QMutexLocker lock(&m_mutex);
    const int groupId = nextOrderIdLocked() - 1; // the detail route takes local orders' ids too
    const QString gid = QString::number(groupId + 1);

    QVariantMap consumer;
    if (!consumerId.isEmpty()) {
        m_records.change(QStringLiteral("consumerOrders"), SampleRecords::where(consumerId), [&](QVariantMap &order) {
            order[QStringLiteral("grouporder_time")] = created;
            consumer = order;
        });
    }

    QVariantList orders;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap line = lines.at(i).toMap();
        const QVariantMap placed = line.value(QStringLiteral("order")).toMap();
        const QString id = gid + QString::number(i + 1);
        const QString name = line.value(QStringLiteral("name")).toString();
        orders << QVariantMap { { QStringLiteral("id"), id }, { QStringLiteral("gid"), gid },
                                { QStringLiteral("name"), name }, { QStringLiteral("status"), 0 },
                                // the factory's own number for the line, shown as its 单号
                                { QStringLiteral("oss_oid"), QStringLiteral("F-") + id },
                                { QStringLiteral("oss_status"), QString() },
                                { QStringLiteral("logistics_info"), QString() } };
        // what the group's detail page and the progress page read of a line
        m_records.put(QStringLiteral("orderLines"), QVariantMap {
            { QStringLiteral("id"), id }, { QStringLiteral("gid"), gid }, { QStringLiteral("name"), name },
            { QStringLiteral("file_url"), line.value(QStringLiteral("file")) },
            { QStringLiteral("count"), line.value(QStringLiteral("count")) },
            { QStringLiteral("money_unit"), line.value(QStringLiteral("money_unit")) },
            { QStringLiteral("money_all"), line.value(QStringLiteral("money_all")) },
            { QStringLiteral("other_info"), line.value(QStringLiteral("other_info")) },
            { QStringLiteral("rules"), placed.value(QStringLiteral("rules"), line.value(QStringLiteral("rules"))) },
            { QStringLiteral("attr"), line.value(QStringLiteral("attr")) }, { QStringLiteral("price"), QStringLiteral("0") },
            { QStringLiteral("status"), 0 }, { QStringLiteral("oss"), placedSteps(created) } });
    }
    const QVariantMap group {
        { QStringLiteral("id"), gid },
        { QStringLiteral("order_code"), QStringLiteral("DD%1%2").arg(now.toString(QStringLiteral("yyyyMMdd")))
                                                 .arg(groupId + 1, 3, 10, QLatin1Char('0')) },
        { QStringLiteral("customer"), request.queryValue(QStringLiteral("customer")) },
        { QStringLiteral("create_time"), created }, { QStringLiteral("price"), QString() }, { QStringLiteral("status"), 0 },
        { QStringLiteral("name"), request.queryValue(QStringLiteral("name")) },
        { QStringLiteral("tel"), request.queryValue(QStringLiteral("tel")) },
        { QStringLiteral("address"), request.queryValue(QStringLiteral("address")) },
        { QStringLiteral("measure_time"), consumer.value(QStringLiteral("measure_time")).toString().section(QLatin1Char(' '), 0, 0) },
        { QStringLiteral("down_payment"), consumer.value(QStringLiteral("down_payment"), QStringLiteral("0")) },
        { QStringLiteral("ps"), request.queryValue(QStringLiteral("ps")) },
        { QStringLiteral("special_requirements"), QString() }, { QStringLiteral("end_time"), QString() },
        { QStringLiteral("sign_file"), QString() } };
    m_records.put(QStringLiteral("orderGroups"), QVariantMap { { QStringLiteral("id"), gid }, { QStringLiteral("group"), group },
                                                               { QStringLiteral("orders"), orders } });
    return textReply(QStringLiteral("yes"));
}

Reply SampleService::route(const QString &name, const Request &request)
{
    if (name == QLatin1String("user/getPhysicsAddr"))
        return textReply(QStringLiteral("浙江杭州"));
    // the first sign-in's new password, or its "不再提示": the signed-in
    // account's own, after which its sign-ins are no first one
    if (name == QLatin1String("user/ModifyPassword") || name == QLatin1String("user/NoShowModify")) {
        QVariantMap account = sessionAccount(request);
        QVariantMap login = account.value(QStringLiteral("login")).toMap();
        const QString password = request.queryValue(QStringLiteral("new_p"));
        const bool modify = name == QLatin1String("user/ModifyPassword");
        // only with a session of its own: a password is no request's without one
        const bool signedIn = !m_records.find(QStringLiteral("sessions"), cookieValue(request.cookie(), "PHPSESSID")).isEmpty();
        if (!signedIn || account.isEmpty()
            || request.queryValue(QStringLiteral("uid")) != login.value(QStringLiteral("uid")).toString()
            || (modify && password.isEmpty()))
            return textReply(QStringLiteral("密码修改失败"));
        if (modify)
            account.insert(QStringLiteral("password"), password);
        login.insert(QStringLiteral("login_times"), qMax(1, login.value(QStringLiteral("login_times")).toInt()));
        account.insert(QStringLiteral("login"), login);
        m_records.put(QStringLiteral("accounts"), account);
        return textReply(QStringLiteral("yes"));
    }
    if (name.startsWith(QLatin1String("user/")))
        return textReply(QStringLiteral("yes")); // reachable, offline marks, password changes
    if (name == QLatin1String("PublicNoticeApi/getPublicNotice"))
        return jsonReply(QVariantMap { { QStringLiteral("status"), 0 },
                                       { QStringLiteral("content"), QStringLiteral("欢迎使用 Vomix 样品服务") },
                                       { QStringLiteral("message"), QString() } });
    return unknownRoute(QStringLiteral("r=") + name);
}

Reply SampleService::picture(const QString &path, const QString &process)
{
    const QString marker = QLatin1Char('/') + QLatin1String(SampleLibrary::PictureFolder) + QLatin1Char('/');
    QString relative = path.mid(path.indexOf(marker) + 1);
    // size suffixes of the picture service ("@600h_1l", "@info") name the same file
    const int at = relative.indexOf(QLatin1Char('@'));
    const bool info = at >= 0 && relative.mid(at) == QLatin1String("@info");
    if (at >= 0)
        relative.truncate(at);
    const QString file = m_library.picturePath(relative);
    if (file.isEmpty())
        return VomixTest::FakeMakerService::text("no such picture", 404);
    if (info)
        return jsonReply(QVariantMap { { QStringLiteral("size"), QFileInfo(file).size() } });
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly))
        return VomixTest::FakeMakerService::text("unreadable picture", 500);
    Reply reply = VomixTest::FakeMakerService::text(picture.readAll());
    reply.contentType = "image/jpeg";
    const QSize bound = resizeBound(process);
    if (bound.isValid()) {
        // thumbnail addresses ask the picture service for a smaller copy
        const QImage image = QImage::fromData(reply.body)
                .scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QBuffer buffer(&reply.body);
        reply.body.clear();
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 85);
    }
    return reply;
}

// The welcome music kept on the server, the dealers' feedback and its
// replies, the slideshow's album pictures and its videos shared with the
// other brands, the catalogue bound to an account, an album's outside copy.
void SampleService::addKeptMediaCommands()
{
    const QString music = QStringLiteral("musicLibrary");
    m_records.hold(music, m_library.part(music).toList());
    m_commands.insert(QStringLiteral("load_music"), [this, music](const Request &) {
        return jsonReply(m_records.rows(music));
    });
    // "data=" a list of {name, file_url}; its file follows by upload
    m_commands.insert(QStringLiteral("add_music"), [this, music](const Request &request) {
        const QVariantList pieces = formValueJson(request).toList();
        QVariantList rows;
        for (const QVariant &item : pieces) {
            const QVariantMap piece = item.toMap();
            const QString name = piece.value(QStringLiteral("name")).toString().trimmed();
            const QString url = piece.value(QStringLiteral("file_url")).toString();
            if (name.isEmpty() || url.isEmpty())
                return textReply(QStringLiteral("no"));
            rows << QVariantMap { { QStringLiteral("name"), name }, { QStringLiteral("file_url"), url },
                                  { QStringLiteral("use"), false } };
        }
        if (rows.isEmpty())
            return textReply(QStringLiteral("no"));
        for (const QVariant &row : qAsConst(rows))
            m_records.add(music, row.toMap());
        return yesReply();
    });
    // the piece in use stays: it is what plays
    m_commands.insert(QStringLiteral("delete_music"), [this, music](const Request &request) {
        const QString id = queryOf(request, "id");
        const QVariantMap piece = m_records.find(music, id);
        if (id.isEmpty() || piece.isEmpty() || piece.value(QStringLiteral("use")).toBool())
            return textReply(QStringLiteral("no"));
        m_records.remove(music, SampleRecords::where(id));
        return yesReply();
    });
    m_commands.insert(QStringLiteral("activate_music"), [this, music](const Request &request) {
        const QString id = queryOf(request, "id");
        if (id.isEmpty() || m_records.find(music, id).isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.change(music, [](const QVariantMap &) { return true; }, [&id](QVariantMap &piece) {
            piece.insert(QStringLiteral("use"), piece.value(QStringLiteral("id")).toString() == id);
        });
        return yesReply();
    });

    // feedback: a dealer's report, the factory's reply to it
    const QString feedback = QStringLiteral("feedback");
    m_records.hold(feedback, m_library.part(feedback).toList());
    m_commands.insert(QStringLiteral("client_load_feedback"), [this, feedback](const Request &request) {
        // the sample's own reports are the dealer's; a new one is its sender's
        const QString cid = queryOf(request, "cid");
        return jsonReply(m_records.rowsWhere(feedback, [&cid](const QVariantMap &row) {
            return !row.contains(QStringLiteral("cid")) || cid.isEmpty() || row.value(QStringLiteral("cid")).toString() == cid;
        }));
    });
    m_commands.insert(QStringLiteral("add_feed_back"), [this, feedback](const Request &request) {
        const QString text = queryOf(request, "feedback");
        if (text.trimmed().isEmpty() && queryOf(request, "fid").isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.add(feedback, { { QStringLiteral("cid"), queryOf(request, "cid") },
                                  { QStringLiteral("fid"), queryOf(request, "fid") },
                                  { QStringLiteral("feedback"), text },
                                  { QStringLiteral("feedback_type"), queryOf(request, "type") },
                                  { QStringLiteral("feedback_time"), nowText() },
                                  { QStringLiteral("reply"), QString() }, { QStringLiteral("reply_time"), QString() } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("add_feed_back_reply"), [this, feedback](const Request &request) {
        const QString id = queryOf(request, "id");
        const QString reply = queryOf(request, "reply");
        const bool kept = !id.isEmpty() && !reply.trimmed().isEmpty()
                && m_records.set(feedback, id, { { QStringLiteral("reply"), reply }, { QStringLiteral("reply_time"), nowText() } });
        return textReply(kept ? QStringLiteral("yes") : QStringLiteral("no"));
    });

    // the slideshow: an album's pictures (or the chosen pages) become
    // entries of the brand; a video entry is copied to every other brand
    const QString slides = QStringLiteral("first:tv_photo");
    const auto addSlide = [this, slides](const QString &brand, QVariantMap slide) {
        const int last = lastPriority(m_records.rowsWhere(slides, SampleRecords::where(brand, QStringLiteral("brand"))));
        slide.insert(QStringLiteral("brand"), brand);
        slide.insert(QStringLiteral("is_selected"), QStringLiteral("1"));
        slide.insert(QStringLiteral("priority"), QString::number(last + 1));
        return m_records.add(slides, slide);
    };
    m_commands.insert(QStringLiteral("bind_to_tv"), [this, addSlide](const Request &request) {
        const QString brand = queryOf(request, "brand");
        const QStringList albums = idsOf(request, "aids");
        const QStringList pages = idsOf(request, "ids");
        if (brand.isEmpty() || (albums.isEmpty() && pages.isEmpty()))
            return textReply(QStringLiteral("no"));
        const QVariantList chosen = byPriority(m_records.rowsWhere(QStringLiteral("first:album"), [&](const QVariantMap &page) {
            return albums.contains(page.value(QStringLiteral("aid")).toString())
                    || pages.contains(page.value(QStringLiteral("id")).toString());
        }));
        if (chosen.isEmpty())
            return textReply(QStringLiteral("no"));
        for (const QVariant &item : chosen) {
            const QVariantMap page = item.toMap();
            addSlide(brand, { { QStringLiteral("name"), page.value(QStringLiteral("name")) },
                              { QStringLiteral("file_url"), page.value(QStringLiteral("file_url")) },
                              { QStringLiteral("thumb_url"), page.value(QStringLiteral("thumb_url")) },
                              { QStringLiteral("type"), QStringLiteral("0") } });
        }
        return yesReply();
    });
    m_commands.insert(QStringLiteral("share_video_to_all_brand"), [this, slides, addSlide](const Request &request) {
        const QVariantMap video = m_records.find(slides, queryOf(request, "id"));
        if (queryOf(request, "id").isEmpty() || video.isEmpty())
            return textReply(QStringLiteral("no"));
        const QString own = video.value(QStringLiteral("brand")).toString();
        for (const QString &brand : queryOf(request, "brands").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = video.value(QStringLiteral("name")).toString();
            const QString url = video.value(QStringLiteral("file_url")).toString();
            // once per brand: a second share adds nothing
            const bool there = !m_records.rowsWhere(slides, [&](const QVariantMap &row) {
                                              return row.value(QStringLiteral("brand")).toString() == brand
                                                      && row.value(QStringLiteral("file_url")).toString() == url;
                                          }).isEmpty();
            if (brand == own || there)
                continue;
            addSlide(brand, { { QStringLiteral("name"), name }, { QStringLiteral("file_url"), url },
                              { QStringLiteral("thumb_url"), video.value(QStringLiteral("thumb_url")) },
                              { QStringLiteral("type"), video.value(QStringLiteral("type")) } });
        }
        return yesReply();
    });

    // an album gone from the cover page is gone from its outside copy too
    m_commands.insert(QStringLiteral("delete_album_cover_ex"), [this](const Request &request) {
        const QString id = queryOf(request, "aid");
        if (id.isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.remove(QStringLiteral("albumCovers"), SampleRecords::where(id));
        m_records.remove(QStringLiteral("first:album_cover"), SampleRecords::where(id));
        return yesReply();
    });
}

// The accessories library, the member store's goods put on sale, the
// introduction pictures of the company page, the account's name as the
// program sends it at sign-in.
void SampleService::addKeptStoreCommands()
{
    const QString accessories = QStringLiteral("first:accesso");
    m_commands.insert(QStringLiteral("save_accesso"), [this, accessories](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString name = sent.value(QStringLiteral("name")).toString().trimmed();
        const QString cid = sent.value(QStringLiteral("cid")).toString();
        if (name.isEmpty() || cid.isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(m_records.add(accessories, { { QStringLiteral("name"), name }, { QStringLiteral("cid"), cid },
                                                      { QStringLiteral("thumb_url"), QString() },
                                                      { QStringLiteral("file_url"), QString() } }));
    });
    const auto setAccessory = [this, accessories](const QString &id, const QVariantMap &values) {
        return textReply(!id.isEmpty() && m_records.set(accessories, id, values) ? QStringLiteral("yes") : QStringLiteral("no"));
    };
    m_commands.insert(QStringLiteral("rename_accesso"), [setAccessory](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString name = sent.value(QStringLiteral("resetName")).toString().trimmed();
        if (name.isEmpty())
            return textReply(QStringLiteral("no"));
        return setAccessory(sent.value(QStringLiteral("id")).toString(), { { QStringLiteral("name"), name } });
    });
    m_commands.insert(QStringLiteral("change_accesso_catelog"), [setAccessory](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString cid = sent.value(QStringLiteral("resetCid")).toString();
        if (cid.isEmpty())
            return textReply(QStringLiteral("no"));
        return setAccessory(sent.value(QStringLiteral("id")).toString(), { { QStringLiteral("cid"), cid } });
    });
    m_commands.insert(QStringLiteral("change_accesso_pic"), [setAccessory](const Request &request) {
        const QString url = queryOf(request, "url");
        if (url.isEmpty())
            return textReply(QStringLiteral("no"));
        return setAccessory(queryOf(request, "id"), { { QStringLiteral("thumb_url"), url }, { QStringLiteral("file_url"), url } });
    });
    m_commands.insert(QStringLiteral("del_accesso"), [this, accessories](const Request &request) {
        const QStringList ids = formJson(request).value(QStringLiteral("ids")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        const bool gone = !ids.isEmpty() && m_records.remove(accessories, SampleRecords::whereIn(ids)) > 0;
        return textReply(gone ? QStringLiteral("yes") : QStringLiteral("no"));
    });

    // the store's goods: every item to one state, or a library's on sale
    const QString goods = QStringLiteral("goods");
    const QVariantMap storeYes { { QStringLiteral("flag"), QStringLiteral("yes") } };
    const QVariantMap storeNo { { QStringLiteral("flag"), QStringLiteral("no") } };
    m_commands.insert(QStringLiteral("modify_all_goods"), [this, goods, storeYes, storeNo](const Request &request) {
        const QString state = queryOf(request, "state");
        if (state != QLatin1String("0") && state != QLatin1String("1"))
            return jsonReply(storeNo);
        m_records.change(goods, [](const QVariantMap &) { return true; },
                         [&state](QVariantMap &item) { item.insert(QStringLiteral("state"), state); });
        return jsonReply(storeYes);
    });
    m_commands.insert(QStringLiteral("add_goods_to_store"), [this, goods, storeNo](const Request &request) {
        // the goods of the libraries' products: product -> catalogue -> library
        const QStringList libraries = idsOf(request, "lids");
        QStringList catalogues;
        for (const QVariant &item : rowsWith(QStringLiteral("product_catelog"), QStringLiteral("l_id"), libraries))
            catalogues << item.toMap().value(QStringLiteral("id")).toString();
        QStringList products;
        for (const QVariant &item : rowsWith(QStringLiteral("product"), QStringLiteral("cid"), catalogues))
            products << item.toMap().value(QStringLiteral("id")).toString();
        const int changed = products.isEmpty() ? 0
                : m_records.change(goods, SampleRecords::whereIn(products, QStringLiteral("pid")),
                                   [](QVariantMap &item) { item.insert(QStringLiteral("state"), QStringLiteral("1")); });
        if (changed == 0)
            return jsonReply(storeNo);
        return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") },
                                       { QStringLiteral("relationship"), QStringLiteral("yes") } });
    });

    // the company page's introduction pictures of the tovra edition
    const QString intro = QStringLiteral("companyIntro");
    m_records.hold(intro, m_library.part(intro).toList(), 9401);
    m_commands.insert(QStringLiteral("tovra_get_company_intro_image"), [this, intro](const Request &) {
        return jsonReply(m_records.rows(intro));
    });
    m_commands.insert(QStringLiteral("tovra_add_company_intro_image"), [this, intro](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString url = sent.value(QStringLiteral("file_url")).toString();
        if (url.isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.add(intro, { { QStringLiteral("brand"), sent.value(QStringLiteral("brand")).toString() },
                               { QStringLiteral("file_url"), url } });
        return yesReply();
    });
    m_commands.insert(QStringLiteral("tovra_remove_company_intro_image"), [this, intro](const Request &request) {
        QStringList ids;
        for (const QVariant &id : formValueJson(request).toList())
            ids << id.toString();
        const bool gone = !ids.isEmpty() && m_records.remove(intro, SampleRecords::whereIn(ids)) > 0;
        return textReply(gone ? QStringLiteral("yes") : QStringLiteral("no"));
    });

    // the order version of an account, a row of the full load's order settings
    m_commands.insert(QStringLiteral("update_order_type"), [this](const Request &request) {
        const QString cid = queryOf(request, "cid");
        const QString value = queryOf(request, "value");
        if (cid.isEmpty() || (value != QLatin1String("wood") && value != QLatin1String("alum")))
            return textReply(QStringLiteral("no"));
        const QString settings = QStringLiteral("first:order_setting");
        const auto ownType = [&cid](const QVariantMap &row) {
            return row.value(QStringLiteral("cid")).toString() == cid
                    && row.value(QStringLiteral("name")).toString() == QLatin1String("order_type");
        };
        if (m_records.change(settings, ownType, [&value](QVariantMap &row) { row.insert(QStringLiteral("value"), value); }) == 0)
            m_records.add(settings, { { QStringLiteral("cid"), cid }, { QStringLiteral("name"), QStringLiteral("order_type") },
                                      { QStringLiteral("value"), value } });
        return yesReply();
    });

    // a product bound to rooms: the rooms the product page and the room
    // binding read back
    m_commands.insert(QStringLiteral("update_bind_rooms"), [this](const Request &request) {
        const QStringList products = idsOf(request, "ids");
        const QStringList rooms = idsOf(request, "rids");
        const bool valid = std::all_of(rooms.cbegin(), rooms.cend(), [](const QString &id) { return id.toInt() > 0; });
        const int changed = !valid || products.isEmpty() ? 0
                : m_records.change(QStringLiteral("first:product"), SampleRecords::whereIn(products),
                                   [&rooms](QVariantMap &product) {
                                       product.insert(QStringLiteral("rids"), rooms.join(QLatin1Char(',')));
                                   });
        return textReply(changed > 0 ? QStringLiteral("yes") : QStringLiteral("no"));
    });

    // each sign-in of an account, newest first in its records
    const QString logins = QStringLiteral("loginRecords");
    m_records.hold(logins, m_library.part(logins).toList());
    // the sample's rows without an account are the sample dealer's
    const QVariantMap sampleDealer = m_library.part(QStringLiteral("dealers")).toList().value(0).toMap();
    const QString sampleUid = sampleDealer.value(QStringLiteral("uid")).toString();
    const auto loginsOf = [this, logins, sampleUid](const QString &uid) {
        return m_records.rowsWhere(logins, [&uid, &sampleUid](const QVariantMap &row) {
            return uid.isEmpty() || row.value(QStringLiteral("uid"), sampleUid).toString() == uid;
        });
    };
    // an account's last sign-in, the never of the dealer lists without one
    const QString never = QStringLiteral("0000-00-00 00:00:00");
    const auto lastLogin = [loginsOf, never](const QString &uid) {
        QString last = never;
        for (const QVariant &row : loginsOf(uid))
            last = qMax(last, row.toMap().value(QStringLiteral("login_time")).toString());
        return last;
    };
    // The dealer activity lists: the sample's rows, less a dealer of the
    // sample that was deleted, and each dealer added since, with its last
    // sign-in or none, as the dealer list holds it.
    QSet<QString> sampleDealerIds;
    for (const QVariant &dealer : m_library.part(QStringLiteral("dealers")).toList())
        sampleDealerIds << dealer.toMap().value(QStringLiteral("id")).toString();
    const auto dealerGone = [this, sampleDealerIds](const QString &cid) {
        return sampleDealerIds.contains(cid) && m_records.find(QStringLiteral("dealers"), cid).isEmpty();
    };
    const auto addedDealers = [this, sampleDealerIds] {
        return m_records.rowsWhere(QStringLiteral("dealers"), [&sampleDealerIds](const QVariantMap &dealer) {
            return !sampleDealerIds.contains(dealer.value(QStringLiteral("id")).toString());
        });
    };
    const auto newestFirst = [](QVariantList rows, const char *key) {
        std::stable_sort(rows.begin(), rows.end(), [key](const QVariant &a, const QVariant &b) {
            return a.toMap().value(QLatin1String(key)).toString() > b.toMap().value(QLatin1String(key)).toString();
        });
        return rows;
    };
    // 经销商动态's dealers, found by a part of the name
    m_commands.insert(QStringLiteral("load_all_recent_clients"),
                      [this, lastLogin, dealerGone, addedDealers, newestFirst](const Request &request) {
        const QString key = queryOf(request, "key");
        QVariantList rows;
        for (const QVariant &item : m_library.part(QStringLiteral("activityDealers")).toList()) {
            QVariantMap row = item.toMap();
            if (dealerGone(row.value(QStringLiteral("cid")).toString()))
                continue;
            const QString last = lastLogin(row.value(QStringLiteral("uid")).toString());
            if (last > row.value(QStringLiteral("last_active")).toString())
                row.insert(QStringLiteral("last_active"), last);
            rows << row;
        }
        for (const QVariant &item : addedDealers()) {
            const QVariantMap dealer = item.toMap();
            const QString uid = dealer.value(QStringLiteral("uid")).toString();
            rows << QVariantMap { { QStringLiteral("username"), dealer.value(QStringLiteral("name")).toString() },
                                  { QStringLiteral("uid"), uid },
                                  { QStringLiteral("cid"), dealer.value(QStringLiteral("id")).toString() },
                                  { QStringLiteral("last_active"), lastLogin(uid) } };
        }
        QVariantList found;
        for (const QVariant &row : newestFirst(rows, "last_active")) {
            if (row.toMap().value(QStringLiteral("username")).toString().contains(key))
                found << row;
        }
        return jsonReply(found);
    });
    // the recent-logins panel: who signed in, newest first
    m_commands.insert(QStringLiteral("load_recent_clients"), [this, lastLogin, dealerGone, addedDealers, newestFirst, never](const Request &) {
        QVariantList rows;
        for (const QVariant &item : m_library.part(QStringLiteral("recent")).toList()) {
            QVariantMap row = item.toMap();
            if (dealerGone(row.value(QStringLiteral("cid")).toString()))
                continue;
            const QString last = lastLogin(row.value(QStringLiteral("uid")).toString());
            if (last > row.value(QStringLiteral("time")).toString())
                row.insert(QStringLiteral("time"), last);
            rows << row;
        }
        for (const QVariant &item : addedDealers()) {
            const QVariantMap dealer = item.toMap();
            const QString uid = dealer.value(QStringLiteral("uid")).toString();
            const QString last = lastLogin(uid);
            if (last == never)
                continue;
            rows << QVariantMap { { QStringLiteral("uid"), uid }, { QStringLiteral("cid"), dealer.value(QStringLiteral("id")).toString() },
                                  { QStringLiteral("username"), dealer.value(QStringLiteral("name")).toString() },
                                  { QStringLiteral("time"), last } };
        }
        return jsonReply(newestFirst(rows, "time"));
    });
    // and its dealers who never signed in
    m_commands.insert(QStringLiteral("get_all_client_info_by_uid"), [this, lastLogin, addedDealers, never](const Request &) {
        // the sample's rows while the dealer list holds their dealer
        QVariantList rows;
        for (const QVariant &item : m_library.part(QStringLiteral("inactive")).toList()) {
            const QString phone = item.toMap().value(QStringLiteral("telephone")).toString();
            if (!m_records.rowsWhere(QStringLiteral("dealers"), [&phone](const QVariantMap &dealer) {
                        return dealer.value(QStringLiteral("phone")).toString() == phone;
                    }).isEmpty())
                rows << item;
        }
        for (const QVariant &item : addedDealers()) {
            const QVariantMap dealer = item.toMap();
            if (lastLogin(dealer.value(QStringLiteral("uid")).toString()) != never)
                continue;
            rows << QVariantMap { { QStringLiteral("username"), dealer.value(QStringLiteral("name")).toString() },
                                  { QStringLiteral("telephone"), dealer.value(QStringLiteral("phone")).toString() },
                                  { QStringLiteral("last_active"), never },
                                  { QStringLiteral("create_time"), dealer.value(QStringLiteral("create_time"), never).toString() } };
        }
        return jsonReply(QVariantMap { { QStringLiteral("data"), rows } });
    });
    // what an account read, as its program reports it in batches; the
    // sample's reads are the sample dealer's
    const QString reads = QStringLiteral("readRecords");
    m_records.hold(reads, m_library.part(reads).toList());
    m_commands.insert(QStringLiteral("load_read_data"), [this, reads, sampleUid, newestFirst](const Request &request) {
        const QString uid = queryOf(request, "uid");
        return jsonReply(newestFirst(m_records.rowsWhere(reads, [&uid, &sampleUid](const QVariantMap &row) {
            return uid.isEmpty() || row.value(QStringLiteral("uid"), sampleUid).toString() == uid;
        }), "read_time"));
    });
    m_commands.insert(QStringLiteral("save_read_data"), [this, reads](const Request &request) {
        QVariantList rows;
        for (const QVariant &item : formJson(request).value(QStringLiteral("readDatas")).toList()) {
            const QVariantMap read = item.toMap();
            QVariantMap row;
            for (const char *key : { "uid", "type", "type_id", "name", "read_time" })
                row.insert(QLatin1String(key), read.value(QLatin1String(key)).toString());
            if (row.value(QStringLiteral("uid")).toString().isEmpty() || row.value(QStringLiteral("read_time")).toString().isEmpty())
                return textReply(QStringLiteral("no"));
            rows << row;
        }
        if (rows.isEmpty())
            return textReply(QStringLiteral("no"));
        SampleRecords::Change change(m_records);
        for (const QVariant &row : qAsConst(rows))
            m_records.add(reads, row.toMap());
        return yesReply();
    });
    // an account's own sign-ins
    m_commands.insert(QStringLiteral("load_login_record"), [loginsOf](const Request &request) {
        QVariantList rows = loginsOf(queryOf(request, "uid"));
        std::stable_sort(rows.begin(), rows.end(), [](const QVariant &a, const QVariant &b) {
            return a.toMap().value(QStringLiteral("login_time")).toString() > b.toMap().value(QStringLiteral("login_time")).toString();
        });
        return jsonReply(rows);
    });
    m_commands.insert(QStringLiteral("remember_login_record"), [this, logins](const Request &request) {
        const QString uid = queryOf(request, "uid");
        if (uid.isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.add(logins, { { QStringLiteral("uid"), uid }, { QStringLiteral("login_time"), nowText() },
                                { QStringLiteral("login_address"), QStringLiteral("浙江杭州") },
                                { QStringLiteral("login_type"), queryOf(request, "type") } });
        return yesReply();
    });

    // the home page's tiles report each use of a module: counted per
    // account, module and system, as the service keeps them
    const QString moduleUses = QStringLiteral("moduleUses");
    m_records.hold(moduleUses, QVariantList());
    m_commands.insert(QStringLiteral("moduleStatistics"), [this, moduleUses](const Request &request) {
        const QString uid = queryOf(request, "uid");
        const QString name = queryOf(request, "name");
        if (uid.isEmpty() || name.isEmpty())
            return textReply(QStringLiteral("no"));
        m_records.add(moduleUses, { { QStringLiteral("uid"), uid }, { QStringLiteral("name"), name },
                                    { QStringLiteral("os"), queryOf(request, "os") },
                                    { QStringLiteral("is_phone"), queryOf(request, "is_phone") },
                                    { QStringLiteral("time"), nowText() } });
        return yesReply();
    });

    // sent at sign-in with the account's own name: the name the next
    // sign-in answers, for the account whose password it carries
    m_commands.insert(QStringLiteral("update_setting"), [this](const Request &request) {
        const QString phone = queryOf(request, "phone");
        const QString name = queryOf(request, "name").trimmed();
        const QVariantMap account = accountByUser(phone);
        if (account.isEmpty() || name.isEmpty()
            || account.value(QStringLiteral("password")).toString() != queryOf(request, "password"))
            return textReply(QStringLiteral("no"));
        m_records.change(QStringLiteral("accounts"), SampleRecords::where(phone, QStringLiteral("user")), [&name](QVariantMap &row) {
            QVariantMap login = row.value(QStringLiteral("login")).toMap();
            login.insert(QStringLiteral("name"), name);
            row.insert(QStringLiteral("login"), login);
        });
        return yesReply();
    });
}

void SampleService::addKeptDetailCommands()
{
    const auto byFactory = [this](const Request &request) {
        return sessionAccount(request).value(QStringLiteral("kind")).toString() == QLatin1String("factory");
    };
    const auto positive = [](const QString &id) { return id.toLongLong() > 0; };

    // a detail picture deleted: the product's details and the next load
    // hold it no more
    m_commands.insert(QStringLiteral("delete_product_detail"), [this, byFactory, positive](const Request &request) {
        const QString id = queryOf(request, "id");
        if (!byFactory(request) || !positive(id))
            return textReply(QStringLiteral("no"));
        m_records.remove(QStringLiteral("first:product_detail"), SampleRecords::where(id));
        return yesReply();
    });

    // a colour's picture of a product, uploaded: the product keeps one per
    // colour, so an existing one takes the new picture; the answer is its id
    m_commands.insert(QStringLiteral("update_ctp"), [this, byFactory, positive](const Request &request) {
        const QString settings = QStringLiteral("first:color_setting");
        const QString product = queryOf(request, "pid");
        const QString colour = queryOf(request, "color_id");
        const QString url = queryOf(request, "url");
        if (!byFactory(request) || !positive(product) || !positive(colour) || url.isEmpty()
            || m_records.find(QStringLiteral("first:product"), product).isEmpty()
            || m_records.find(QStringLiteral("first:color"), colour).isEmpty())
            return textReply(QStringLiteral("no"));
        const auto ofProduct = [&product, &colour](const QVariantMap &row) {
            return row.value(QStringLiteral("pid")).toString() == product
                    && row.value(QStringLiteral("color_id")).toString() == colour;
        };
        const QVariantList held = m_records.rowsWhere(settings, ofProduct);
        const QVariantMap pictures { { QStringLiteral("file_url"), url }, { QStringLiteral("thumb_url"), url } };
        if (!held.isEmpty()) {
            m_records.change(settings, ofProduct, [&pictures](QVariantMap &row) {
                for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
                    row.insert(it.key(), it.value());
            });
            return textReply(held.first().toMap().value(QStringLiteral("id")).toString());
        }
        QVariantMap row = pictures;
        row.insert(QStringLiteral("pid"), product.toLongLong());
        row.insert(QStringLiteral("color_id"), colour.toLongLong());
        row.insert(QStringLiteral("is_binding"), 0);
        const QString id = m_records.add(settings, row);
        const int count = m_records.rowsWhere(settings, SampleRecords::where(product, QStringLiteral("pid"))).size();
        m_records.set(QStringLiteral("first:product"), product, { { QStringLiteral("change_count"), count } });
        return textReply(id);
    });

    // the tiling dialog's door settings of a room area, found by its room
    // and outline: the room editor sends the stored text, the product page
    // one written again from the points, so the points are compared
    m_commands.insert(QStringLiteral("save_door_count"), [this, byFactory, positive](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString room = sent.value(QStringLiteral("rid")).toString();
        const auto pointsOf = [](const QString &text) {
            bool wellFormed = true;
            const OutlineText::Polygon points = OutlineText::readAllPoints(text, &wellFormed);
            return wellFormed ? points : OutlineText::Polygon();
        };
        const OutlineText::Polygon outline = pointsOf(sent.value(QStringLiteral("select_area")).toString());
        const auto sameOutline = [&outline](const OutlineText::Polygon &points) {
            if (points.size() != outline.size())
                return false;
            for (int i = 0; i < points.size(); ++i) {
                if (std::abs(points.at(i).x() - outline.at(i).x()) > 1e-4 || std::abs(points.at(i).y() - outline.at(i).y()) > 1e-4)
                    return false;
            }
            return true;
        };
        const auto whole = [](const QVariant &value, int low, int high, int &number) {
            bool ok = false;
            const double read = value.toString().toDouble(&ok);
            number = int(read);
            return ok && read == number && number >= low && number <= high;
        };
        int count = 0, vcount = 0, overlap = 0, turnOver = 0, vmirror = 0, hstype = 0, vstype = 0;
        if (!byFactory(request) || !positive(room) || outline.size() < 3
            || !whole(sent.value(QStringLiteral("count")), 1, 20, count)
            || !whole(sent.value(QStringLiteral("vcount")), 1, 20, vcount)
            || !whole(sent.value(QStringLiteral("overlap")), -1, 100, overlap)
            || !whole(sent.value(QStringLiteral("turn_over")), 0, 1, turnOver)
            || !whole(sent.value(QStringLiteral("vmirror")), 0, 1, vmirror)
            || !whole(sent.value(QStringLiteral("hstype")), 0, 3, hstype)
            || !whole(sent.value(QStringLiteral("vstype")), 0, 1, vstype))
            return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("no") },
                                           { QStringLiteral("msg"), QStringLiteral("参数错误") } });
        const int changed = m_records.change(
                QStringLiteral("first:room_area"),
                [&room, &pointsOf, &sameOutline](const QVariantMap &area) {
                    return area.value(QStringLiteral("rid")).toString() == room
                            && sameOutline(pointsOf(area.value(QStringLiteral("select_area")).toString()));
                },
                [&](QVariantMap &area) {
                    area.insert(QStringLiteral("door_count"), QString::number(count));
                    area.insert(QStringLiteral("door_vcount"), vcount);
                    area.insert(QStringLiteral("overlap"), overlap);
                    area.insert(QStringLiteral("turn_over"), turnOver);
                    area.insert(QStringLiteral("vmirror"), vmirror);
                    area.insert(QStringLiteral("door_hstype"), QString::number(hstype));
                    area.insert(QStringLiteral("door_vstype"), QString::number(vstype));
                });
        // an outline the room has no area of is not kept, and said so
        if (changed == 0)
            return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("no") },
                                           { QStringLiteral("msg"), QStringLiteral("区域不存在") } });
        return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") } });
    });

    // phone pictures filed with a dealer: each becomes one of its logistics
    // pictures, dated as sent
    m_commands.insert(QStringLiteral("save_logistics_photo"), [this, positive](const Request &request) {
        const QString dealer = queryOf(request, "cid");
        const QStringList thumbs = idsOf(request, "thumbs");
        const QStringList files = idsOf(request, "files");
        const QString time = queryOf(request, "time");
        if (!positive(dealer) || m_records.find(QStringLiteral("dealers"), dealer).isEmpty() || files.isEmpty()
            || thumbs.size() != files.size()
            || !QDateTime::fromString(time, QStringLiteral("yy-MM-dd hh:mm:ss")).isValid())
            return textReply(QStringLiteral("no"));
        for (int i = 0; i < files.size(); ++i) {
            m_records.add(QStringLiteral("logistics"), { { QStringLiteral("cid"), dealer },
                                                         { QStringLiteral("name"), files.at(i).section(QLatin1Char('/'), -1) },
                                                         { QStringLiteral("file_url"), files.at(i) },
                                                         { QStringLiteral("thumb_url"), thumbs.at(i) },
                                                         { QStringLiteral("create_time"), time } });
        }
        return yesReply();
    });

    // 应用到 of the order panel: an area's chosen materials go to the area
    // of that name of every product in the catalogue named
    m_commands.insert(QStringLiteral("share_bom_setting"), [this, byFactory, positive](const Request &request) {
        const QVariantMap sent = formJson(request);
        const QString catalogue = sent.value(QStringLiteral("cid")).toString();
        const QString name = sent.value(QStringLiteral("name")).toString();
        const QStringList bids = sent.value(QStringLiteral("bids")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        const bool known = std::all_of(bids.cbegin(), bids.cend(), [this, &positive](const QString &bid) {
            return positive(bid) && !m_records.find(QStringLiteral("first:bom"), bid).isEmpty();
        });
        if (!byFactory(request) || !positive(catalogue) || name.isEmpty() || bids.isEmpty() || !known)
            return textReply(QStringLiteral("no"));
        QStringList products;
        for (const QVariant &item : m_records.rowsWhere(QStringLiteral("first:product"), SampleRecords::where(catalogue, QStringLiteral("cid"))))
            products << item.toMap().value(QStringLiteral("id")).toString();
        const int changed = products.isEmpty() ? 0
                : m_records.change(QStringLiteral("first:product_area"),
                                   [&products, &name](const QVariantMap &area) {
                                       return area.value(QStringLiteral("name")).toString() == name
                                               && products.contains(area.value(QStringLiteral("pid")).toString());
                                   },
                                   [&bids](QVariantMap &area) {
                                       area.insert(QStringLiteral("bids"), bids.join(QLatin1Char(',')));
                                       // a default no longer offered gives way to the first chosen
                                       if (!bids.contains(area.value(QStringLiteral("default_bid")).toString()))
                                           area.insert(QStringLiteral("default_bid"), bids.first());
                                   });
        return textReply(changed > 0 ? QStringLiteral("yes") : QStringLiteral("no"));
    });

    // the edition that lets a colour's picture become the product's own
    m_commands.insert(QStringLiteral("update_product_url_inner"), [this, byFactory, positive](const Request &request) {
        const QString product = queryOf(request, "id");
        const QString url = queryOf(request, "url");
        if (!byFactory(request) || !positive(product) || url.isEmpty()
            || !m_records.set(QStringLiteral("first:product"), product, { { QStringLiteral("file_url"), url } }))
            return textReply(QStringLiteral("no"));
        return yesReply();
    });
}
