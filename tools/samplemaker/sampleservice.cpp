#include "sampleservice.h"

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
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstdio>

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

} // namespace

namespace {

// The cloud drive's and the forum's route services.
const QString kCloudSharePath = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCase/");
const QString kForumSharePath = QStringLiteral("/DO_DO_Dazi/1.0.1/shareCommunication/");

QString shareAbsoluteUrl(const QString &root, const QString &url)
{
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

// Null when the path is none the services know.
bool cloudShareAnswer(const SampleLibrary &library, const VomixTest::FakeMakerService::Request &request,
                      const QString &root, Reply &reply)
{
    const QString route = request.path.mid(request.path.indexOf(kCloudSharePath) + kCloudSharePath.size());
    const QString name = route.section(QLatin1Char('/'), 0, 0);
    const QVariantList folders = library.part(QStringLiteral("cloudFolders")).toList();
    if (name == QLatin1String("getAllCatelog")) {
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), folders);
    } else if (name == QLatin1String("getAllRootCatelog")) {
        QVariantList roots;
        for (const QVariant &folder : folders)
            roots << QVariantMap { { QStringLiteral("id"), folder.toMap().value(QStringLiteral("id")) },
                                   { QStringLiteral("name"), folder.toMap().value(QStringLiteral("name")) } };
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), roots);
    } else if (name == QLatin1String("getAllFile")) {
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"),
                         shareRowsWithUrls(library.part(QStringLiteral("cloudFiles")).toList(), root));
    } else if (name == QLatin1String("uploadFile")) {
        QVariantMap record = shareBodyData(request);
        record[QStringLiteral("id")] = 6200 + int(QDateTime::currentMSecsSinceEpoch() % 1000);
        record[QStringLiteral("create_time")] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList { record });
    } else if (name == QLatin1String("addCatelog")) {
        // addCatelog/<parent>/<position>/<name>/0/null/<level>
        const QList<QByteArray> segments = request.rawTarget.split('/');
        const QString folderName = QUrl::fromPercentEncoding(segments.value(segments.size() - 4));
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"),
                         QVariantList { QVariantMap { { QStringLiteral("fId"), route.section(QLatin1Char('/'), 1, 1) },
                                                      { QStringLiteral("id"), 6400 + int(QDateTime::currentMSecsSinceEpoch() % 1000) },
                                                      { QStringLiteral("name"), folderName } } });
    } else if (name == QLatin1String("deleteFile") || name == QLatin1String("moveFileToCatelog")
               || name == QLatin1String("vulexDeleteCatelog") || name == QLatin1String("editCatelog")
               || name == QLatin1String("moveCatelog")) {
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList());
    } else {
        return false;
    }
    return true;
}

bool forumShareAnswer(const SampleLibrary &library, const VomixTest::FakeMakerService::Request &request,
                      const QString &root, Reply &reply)
{
    const QString route = request.path.mid(request.path.indexOf(kForumSharePath) + kForumSharePath.size());
    const QString name = route.section(QLatin1Char('/'), 0, 0);
    if (name == QLatin1String("getAllTheme")) {
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"),
                         shareRowsWithUrls(library.part(QStringLiteral("forumPosts")).toList(), root));
    } else if (name == QLatin1String("addTheme")) {
        // the stored post in the service's row form
        const QVariantMap sent = shareBodyData(request);
        QVariantMap post = sent;
        post.remove(QStringLiteral("cid"));
        post[QStringLiteral("id")] = 7300 + int(QDateTime::currentMSecsSinceEpoch() % 1000);
        QVariantList pictures;
        for (const QVariant &url : sent.value(QStringLiteral("file_urls")).toList()) {
            QString plain = url.toString();
            plain.remove(QStringLiteral("@_1o"));
            pictures << QVariantMap { { QStringLiteral("file_url"), plain } };
        }
        post[QStringLiteral("file_urls")] = pictures;
        post[QStringLiteral("file_url")] = pictures.isEmpty() ? QString()
                                                               : pictures.first().toMap().value(QStringLiteral("file_url"));
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), post);
    } else if (name == QLatin1String("editTheme") || name == QLatin1String("deleteTheme")
               || name == QLatin1String("addComment")) {
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList());
    } else {
        return false;
    }
    return true;
}

// The cloud folders a dealer may see: "getUserCatelog/<uid>" lists the
// first top-level folder, "setUserCatelog/<uid>/<ids>" is taken.
const QString kCloudPermissionPath = QStringLiteral("/VX_Common/manageCase/");

// False when the path is none the service knows.
bool cloudPermissionAnswer(const SampleLibrary &library, const VomixTest::FakeMakerService::Request &request,
                           Reply &reply)
{
    const QString route = request.path.mid(request.path.indexOf(kCloudPermissionPath) + kCloudPermissionPath.size());
    if (route.startsWith(QLatin1String("getUserCatelog/"))) {
        const QVariantMap first = library.part(QStringLiteral("cloudFolders")).toList().value(0).toMap();
        reply = envelope(QStringLiteral("1"), QStringLiteral("yes"),
                         QVariantList { QVariantMap { { QStringLiteral("id"), first.value(QStringLiteral("id")) } } });
        return true;
    }
    if (route.startsWith(QLatin1String("setUserCatelog/"))) {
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

SampleService::SampleService(const SampleLibrary &library)
    : m_library(library)
    , m_messages(library.part(QStringLiteral("messages")).toList())
    , m_inbox(library.part(QStringLiteral("inbox")).toList())
    , m_consumerOrders(library.part(QStringLiteral("consumerOrders")).toList())
    , m_orderGroups(library.part(QStringLiteral("orderGroups")).toList())
    , m_orderRecords(library.part(QStringLiteral("orderProgress")).toList())
    , m_olderOrderGroups(library.part(QStringLiteral("olderOrderGroups")).toList())
{
    addCommands();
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
    else if (path.contains(kNewOrderPath + QStringLiteral("getLocalOrderList/")))
        reply = jsonReply(QVariantMap { { QStringLiteral("data"),
                                          QVariantMap { { QStringLiteral("total_count"),
                                                          m_library.part(QStringLiteral("localOrders")).toList().size() },
                                                        { QStringLiteral("order"),
                                                          m_library.part(QStringLiteral("localOrders")) } } } });
    else if (path.contains(kCloudPermissionPath)) {
        if (!cloudPermissionAnswer(m_library, request, reply))
            reply = unknownRoute(path);
    } else if (path.contains(kPelmoPath)) {
        if (!pelmoAnswer(request, reply))
            reply = unknownRoute(path);
    } else if (path.contains(kCloudSharePath) || path.contains(kForumSharePath)) {
        const bool known = path.contains(kCloudSharePath) ? cloudShareAnswer(m_library, request, rootOf(request), reply)
                                                          : forumShareAnswer(m_library, request, rootOf(request), reply);
        if (!known)
            reply = unknownRoute(path);
    } else if (!request.command().isEmpty())
        reply = command(request.command(), request);
    else if (!request.route().isEmpty())
        reply = route(request.route(), request);
    else if (path.contains(QLatin1Char('/') + QLatin1String(SampleLibrary::PictureFolder) + QLatin1Char('/')))
        reply = picture(path, request.queryValue(QStringLiteral("x-oss-process")));
    else if (request.method == "POST" || request.method == "PUT")
        reply = textReply(QStringLiteral("yes"));
    else
        reply = VomixTest::FakeMakerService::text("not found", 404);
    return true;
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
    QString user;
    {
        QMutexLocker lock(&m_mutex);
        user = m_sessions.value(session);
    }
    // requests without a known session are the factory's: the sample has
    // no secrets to keep
    return m_library.accountByUser(user.isEmpty() ? QLatin1String(SampleLibrary::FactoryUser) : user);
}

Reply SampleService::login(const Request &request)
{
    // ".../VX_Common/login/" + "login/<user>/<password>/0/<edition>"
    QStringList parts = request.path.mid(kLoginPath.size()).split(QLatin1Char('/'));
    if (parts.size() > 2 && parts.first() == QLatin1String("login"))
        parts.removeFirst();
    const QVariantMap account = m_library.account(parts.value(0), parts.value(1));
    if (account.isEmpty()) {
        // the program reads an empty id as a wrong user name or password
        return envelope(QStringLiteral("0"), QStringLiteral("yes"),
                        QVariantMap { { QStringLiteral("id"), QString() }, { QStringLiteral("PHPSESSID"), QString() } });
    }
    const QString session = QUuid::createUuid().toString(QUuid::Id128);
    {
        QMutexLocker lock(&m_mutex);
        m_sessions.insert(session, account.value(QStringLiteral("user")).toString());
    }
    QVariantMap data = account.value(QStringLiteral("login")).toMap();
    data[QStringLiteral("PHPSESSID")] = session;
    data[QStringLiteral("host")] = rootOf(request);
    data[QStringLiteral("server_url")] = rootOf(request);
    return envelope(QStringLiteral("1"), QStringLiteral("yes"), data);
}

Reply SampleService::userService(const Request &request)
{
    const QString route = request.path.mid(request.path.indexOf(kUserServicePath) + kUserServicePath.size());
    const QString clientId = request.queryValue(QStringLiteral("clientId"));
    if (route == QLatin1String("getUserGroup"))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), m_library.part(QStringLiteral("userGroups")));
    if (route == QLatin1String("getModuleAndPermission"))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), m_library.part(QStringLiteral("userModules")));
    if (route == QLatin1String("getUser") && !request.query.hasQueryItem(QStringLiteral("clientId")))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), m_library.part(QStringLiteral("users")));
    if (route == QLatin1String("addUserGroup"))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"),
                        QVariantMap { { QStringLiteral("id"), 3300 + int(QDateTime::currentMSecsSinceEpoch() % 100) } });
    if (route == QLatin1String("addUser")) {
        const int id = 4500 + int(QDateTime::currentMSecsSinceEpoch() % 100);
        return envelope(QStringLiteral("1"), QStringLiteral("yes"),
                        QVariantMap { { QStringLiteral("user_id"), QString::number(90000 + id) },
                                      { QStringLiteral("client_id"), QString::number(id) } });
    }
    if (route == QLatin1String("modifyUser") || route == QLatin1String("modifyUserGroup")
        || route == QLatin1String("deleteUser") || route == QLatin1String("deleteUserGroup"))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList());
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

Reply SampleService::command(const QString &name, const Request &request)
{
    const auto handler = m_commands.constFind(name);
    if (handler != m_commands.constEnd())
        return (*handler)(request);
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

QVariantList SampleService::rowsWith(const QString &table, const QString &key, const QStringList &ids) const
{
    QVariantList rows;
    for (const QVariant &item : m_library.firstLoad().value(table).toList()) {
        if (ids.contains(item.toMap().value(key).toString()))
            rows.append(item);
    }
    return rows;
}

// The table of every command the built screens send. A screen that adds a
// command adds its row here, answered from the sample library.
void SampleService::addCommands()
{
    const auto part = [this](const char *name) { return m_library.part(QLatin1String(name)); };
    const auto table = [this](const char *name) { return m_library.firstLoad().value(QLatin1String(name)).toList(); };
    const auto ids = [](const Request &request, const char *key) {
        return request.queryValue(QLatin1String(key)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    const auto loginOf = [this](const Request &request) {
        return sessionAccount(request).value(QStringLiteral("login")).toMap();
    };
    const auto fixedJson = [](const QVariant &value) { return [value](const Request &) { return jsonReply(value); }; };
    const auto fixedText = [](const QString &text) { return [text](const Request &) { return textReply(text); }; };

    // --- door and window designer: a saved design becomes a product of its
    // own library, with fresh ids per save
    m_commands.insert(QStringLiteral("saveWindowColor"), [part](const Request &) {
        return jsonReply(part("windowDesign"));
    });
    const auto designSaves = std::make_shared<int>(0);
    m_commands.insert(QStringLiteral("saveWindowProduct"), [part, designSaves](const Request &request) {
        const QVariantMap record = formJson(request);
        const int n = ++*designSaves;
        const int product = 9000 + n;
        const QString file = record.value(QStringLiteral("file_url")).toString();
        QVariantList colours;
        for (const QVariant &colour : part("windowDesign").toMap().value(QStringLiteral("color")).toList()) {
            const QVariantMap c = colour.toMap();
            colours << QVariantMap { { "id", QString::number(9600 + n * 10 + colours.size()) },
                                     { "pid", QString::number(product) },
                                     { "color_id", c.value(QStringLiteral("id")).toString() },
                                     { "thumb_url", file }, { "file_url", file }, { "is_binding", "0" } };
        }
        return jsonReply(QVariantMap {
                { "library", QVariantList { QVariantMap { { "id", "90" }, { "name", QStringLiteral("门窗设计") },
                                                          { "priority", "9" }, { "is_open", "1" } } } },
                { "catelog", QVariantList { QVariantMap { { "id", "901" }, { "l_id", "90" },
                                                          { "name", QStringLiteral("门窗设计") }, { "priority", "1" },
                                                          { "f_id", "0" } } } },
                { "product", QVariantList { QVariantMap { { "id", QString::number(product) }, { "cid", "901" },
                                                          { "name", record.value(QStringLiteral("name")).toString() },
                                                          { "file_url", file }, { "thumb_url", file },
                                                          { "price", "0" }, { "note", "" }, { "is_by_area", "0" } } } },
                { "area", QVariantList { QVariantMap { { "id", QString::number(9500 + n) },
                                                       { "pid", QString::number(product) },
                                                       { "name", QStringLiteral("门窗") },
                                                       { "select_area", QStringLiteral("0,0;1,0;1,1;0,1;t") },
                                                       { "bids", "" } } } },
                { "color", colours } });
    });

    // --- versions, time and the full load
    m_commands.insert(QStringLiteral("get_server_time"), [](const Request &) {
        return textReply(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });
    m_commands.insert(QStringLiteral("get_library_version"), fixedText(m_library.libraryVersion()));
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
        // names the account's data database
        data[QStringLiteral("phone")] =
                QVariantMap { { QStringLiteral("phone"), loginOf(request).value(QStringLiteral("telephone")) } };
        return jsonReply(data);
    });
    m_commands.insert(QStringLiteral("load_all_sql_second"), fixedJson(m_library.secondLoad()));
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
    m_commands.insert(QStringLiteral("getTVShowData"), [table](const Request &request) {
        QString brand = request.queryValue(QStringLiteral("brand"));
        if (brand.size() >= 2 && brand.startsWith(QLatin1Char('\'')) && brand.endsWith(QLatin1Char('\'')))
            brand = brand.mid(1, brand.size() - 2);
        QVariantList rows;
        for (const QVariant &row : table("tv_photo"))
            if (row.toMap().value(QStringLiteral("brand")).toString() == brand)
                rows << row;
        return jsonReply(rows);
    });
    for (const char *name : { "deleteTVShowData", "addTVShowItems", "bind_to_tv" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    // the older slideshow's list: the same rows under "tv_photo", the brand sent plain
    m_commands.insert(QStringLiteral("load_data"), [table](const Request &request) {
        const QString brand = request.queryValue(QStringLiteral("brand"));
        QVariantList rows;
        for (const QVariant &row : table("tv_photo"))
            if (row.toMap().value(QStringLiteral("brand")).toString() == brand)
                rows << row;
        return jsonReply(QVariantMap { { QStringLiteral("tv_photo"), rows } });
    });
    // the older slideshow's set-up screen: new items get ids of their own;
    // a video's information is "name,type,brand" of its row
    auto nextSlide = std::make_shared<QAtomicInt>(8601);
    m_commands.insert(QStringLiteral("add_photo"), [nextSlide](const Request &) {
        return textReply(QString::number(nextSlide->fetchAndAddOrdered(1)));
    });
    for (const char *name : { "delete_photo", "change_photo_select", "change_photo", "change_vedio",
                              "set_tv_show_video_to_mobile", "share_video_to_all_brand" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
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
    m_commands.insert(QStringLiteral("load_album_cover"), fixedJson(part("albumCovers")));
    m_commands.insert(QStringLiteral("album_client"), fixedJson(part("albumClients")));
    // the cover page's writes; a new album answers its id
    auto nextAlbum = std::make_shared<QAtomicInt>(9501);
    m_commands.insert(QStringLiteral("add_album_cover"), [nextAlbum](const Request &) {
        return textReply(QString::number(nextAlbum->fetchAndAddOrdered(1)));
    });
    for (const char *name : { "add_album_cover_to_client", "set_album_cover_mark", "set_album_cover_priority" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("load_all_client"),
                      fixedJson(QVariantMap { { QStringLiteral("clients"), part("dealers") },
                                              { QStringLiteral("client_count"), QStringLiteral("20") } }));
    m_commands.insert(QStringLiteral("load_all_client_grade"), fixedJson(part("grades")));
    m_commands.insert(QStringLiteral("load_all_client_info"), fixedJson(part("clientInfo")));
    m_commands.insert(QStringLiteral("load_card_photo"), fixedJson(part("cardPhoto")));
    m_commands.insert(QStringLiteral("load_order_format_model"), fixedJson(part("orderFormatModels")));
    // the product catalogues of each library, for sharing a format part
    m_commands.insert(QStringLiteral("load_all_product_catelog"), [this](const Request &) {
        QVariantList libraries;
        for (const QVariant &item : m_library.firstLoad().value(QStringLiteral("library")).toList()) {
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
    m_commands.insert(QStringLiteral("share_order_format_setting"), [](const Request &request) {
        const bool named = !request.queryValue(QStringLiteral("cids")).isEmpty()
                && !request.queryValue(QStringLiteral("script_id")).isEmpty();
        return textReply(named ? QStringLiteral("yes") : QStringLiteral("no"));
    });
    // the home page's company container: one section per brand of the account
    m_commands.insert(QStringLiteral("load_basic_information_by_brands"), fixedJson(part("companySections")));
    // --- company page widgets: certificates, videos, sharing, and the
    // tovra edition's carousel pictures
    auto nextCompanyPicture = std::make_shared<QAtomicInt>(8801);
    m_commands.insert(QStringLiteral("insert_image"), [nextCompanyPicture](const Request &) {
        return textReply(QString::number(nextCompanyPicture->fetchAndAddOrdered(1)));
    });
    for (const char *name : { "update_image", "update_image2", "update_vedio", "delete_card_photo",
                              "share_company_settings", "tovra_add_company_intro_image",
                              "tovra_remove_company_intro_image" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("tovra_get_company_intro_image"), fixedJson(part("companyIntro")));
    // --- the page editor's introduction pages: a short page per category
    // with the two introduction pictures, fetched from this service
    m_commands.insert(QStringLiteral("getIntroduction"), [this, part](const Request &request) {
        const QString type = request.queryValue(QStringLiteral("type"));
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
    m_commands.insert(QStringLiteral("uploadIntroduction"), fixedText(QStringLiteral("yes")));
    // --- company introduction page and window, company news
    for (const char *name : { "update_company_profile", "update_company_info", "delete_micro",
                              "repair_company_setting", "delete_news" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("load_all_news"), fixedJson(part("companyNews")));
    auto nextNews = std::make_shared<QAtomicInt>(9101);
    for (const char *name : { "add_news", "add_qnmr_news" }) {
        m_commands.insert(QLatin1String(name), [nextNews](const Request &) {
            return textReply(QString::number(nextNews->fetchAndAddOrdered(1)));
        });
    }
    auto nextNewsPhoto = std::make_shared<QAtomicInt>(9201);
    m_commands.insert(QStringLiteral("save_news_detail_photo"), [nextNewsPhoto](const Request &) {
        return textReply(QString::number(nextNewsPhoto->fetchAndAddOrdered(1)));
    });
    m_commands.insert(QStringLiteral("get_client_virtual_display"), fixedText(QStringLiteral("1")));
    m_commands.insert(QStringLiteral("get_factory_qq_with_client"), fixedText(QStringLiteral("10001")));
    m_commands.insert(QStringLiteral("load_recent_clients"), fixedJson(part("recent")));
    m_commands.insert(QStringLiteral("load_all_recent_clients"), fixedJson(part("activityDealers")));
    m_commands.insert(QStringLiteral("load_login_record"), fixedJson(part("loginRecords")));
    m_commands.insert(QStringLiteral("load_read_data"), fixedJson(part("readRecords")));
    m_commands.insert(QStringLiteral("client_load_feedback"), fixedJson(part("feedback")));
    m_commands.insert(QStringLiteral("add_feed_back_reply"), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("add_feed_back"), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("get_all_client_info_by_uid"),
                      fixedJson(QVariantMap { { QStringLiteral("data"), part("inactive") } }));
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
        return jsonReply(m_library.accountByUser(QLatin1String(SampleLibrary::FactoryUser)).value(QStringLiteral("login")));
    });

    // --- products and the product page
    m_commands.insert(QStringLiteral("load_all_product"), fixedJson(table("product")));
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
    m_commands.insert(QStringLiteral("save_pro_info"), [known](const Request &request) {
        const int percent = request.queryValue(QStringLiteral("percent")).toInt();
        return textReply(known("product", request.queryValue(QStringLiteral("pid"))) && percent >= 0 && percent <= 100
                                 ? QStringLiteral("yes") : QStringLiteral("no"));
    });
    m_commands.insert(QStringLiteral("set_room_bind_catelog"), [known](const Request &request) {
        return textReply(known("room_catelog", request.queryValue(QStringLiteral("cid"))) ? QStringLiteral("yes")
                                                                                         : QStringLiteral("no"));
    });
    m_commands.insert(QStringLiteral("import_library"), [](const Request &request) {
        const QStringList codes = request.queryValue(QStringLiteral("string")).split(QLatin1Char(','));
        const bool valid = std::all_of(codes.cbegin(), codes.cend(), [](const QString &code) {
            return code.toInt() >= 1 && code.toInt() <= 5;
        });
        return textReply(valid ? QStringLiteral("yes") : QStringLiteral("no"));
    });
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
    m_commands.insert(QStringLiteral("load_product_desp"), [this](const Request &request) {
        QVariantList rows;
        const QString pid = request.queryValue(QStringLiteral("id"));
        for (const QVariant &item : m_library.part(QStringLiteral("descriptions")).toList()) {
            if (item.toMap().value(QStringLiteral("pid")).toString() == pid)
                rows.append(item);
        }
        return jsonReply(rows);
    });
    // the sample keeps no card backgrounds of the account's own: an added
    // one gets an id and is not listed, picking and clearing succeed
    m_commands.insert(QStringLiteral("get_card_file_url_with_product_background"), fixedJson(QVariantList()));
    m_commands.insert(QStringLiteral("add_card_photo"), fixedText(QStringLiteral("41")));
    for (const char *name : { "update_card_file_name", "clear_card_photo" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    // an added background music is stored and not listed
    m_commands.insert(QStringLiteral("update_music"), fixedText(QStringLiteral("yes")));
    // the background-music library of the edition that keeps music on the server
    m_commands.insert(QStringLiteral("load_music"), fixedJson(m_library.part(QStringLiteral("musicLibrary")).toList()));
    for (const char *name : { "add_music", "delete_music", "activate_music" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("load_all_color"), fixedJson(table("color")));
    m_commands.insert(QStringLiteral("load_current_label"), fixedJson(table("label")));
    m_commands.insert(QStringLiteral("show_label"), fixedJson(table("label")));
    m_commands.insert(QStringLiteral("load_new_product_info"), fixedJson(table("product_info")));
    m_commands.insert(QStringLiteral("load_product_grade_price"), [this, ids](const Request &request) {
        const QVariantList dealers = m_library.part(QStringLiteral("dealers")).toList();
        QVariantList rows;
        for (const QVariant &entry : rowsWith(QStringLiteral("product"), QStringLiteral("id"), ids(request, "pids"))) {
            const QVariantMap product = entry.toMap();
            for (const QVariant &dealer : dealers)
                rows << QVariantMap{ { QStringLiteral("pid"), product.value(QStringLiteral("id")) },
                                     { QStringLiteral("client_id"), dealer.toMap().value(QStringLiteral("id")) },
                                     { QStringLiteral("price"), product.value(QStringLiteral("sale_price")) } };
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
        for (const QVariant &style : m_library.part(QStringLiteral("gridStyles")).toList()) {
            if (asked.contains(style.toMap().value(QStringLiteral("styleId")).toString()))
                styles << style;
        }
        return jsonReply(styles);
    });
    m_commands.insert(QStringLiteral("select_grid_style_detail_by_grid_style_ids"), [this, askedStyleIds](const Request &request) {
        const QStringList asked = askedStyleIds(request);
        QVariantList rows;
        for (const QVariant &row : m_library.part(QStringLiteral("gridStyleRows")).toList()) {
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
    m_commands.insert(QStringLiteral("updateStyleUrl"), fixedText(QStringLiteral("yes")));
    // saving a grid-bar style: the list, the pictures, then the part rows it binds
    for (const char *step : { "save_grid_style", "getGridBindBomUrl", "updateUserGridUrl" })
        m_commands.insert(QLatin1String(step), fixedText(QStringLiteral("yes")));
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
    // two parts with pictures; changes succeed, new entries get fresh ids
    m_commands.insert(QStringLiteral("select_style_catelogs"),
                      fixedJson(QVariantList { QVariantMap { { "id", 1 }, { "name", QStringLiteral("系统格条") } },
                                               QVariantMap { { "id", 2 }, { "name", QStringLiteral("我的格条") } } }));
    m_commands.insert(QStringLiteral("selectGridStyleFromCatelog"), [part](const Request &request) {
        if (request.queryValue(QStringLiteral("catelog")) != QLatin1String("1"))
            return jsonReply(QVariantList());
        return jsonReply(part("gridStyles"));
    });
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
    const auto gridBomRows = [table]() {
        QVariantList parts;
        for (const QVariant &bom : table("bom")) {
            const QVariantMap row = bom.toMap();
            if (row.value(QStringLiteral("thumb_url")).toString().isEmpty())
                continue;
            parts << QVariantMap { { "id", row.value(QStringLiteral("id")).toString() },
                                   { "name", row.value(QStringLiteral("name")) },
                                   { "thumb_url", row.value(QStringLiteral("thumb_url")) },
                                   { "file_url", row.value(QStringLiteral("file_url")) } };
            if (parts.size() == 2)
                break;
        }
        return parts;
    };
    m_commands.insert(QStringLiteral("select_bom_catelogs"),
                      fixedJson(QVariantList { QVariantMap { { "id", 1 }, { "name", QStringLiteral("格条配件") } } }));
    m_commands.insert(QStringLiteral("selectGridBoms"), [gridBomRows](const Request &request) {
        if (request.queryValue(QStringLiteral("catelog")) != QLatin1String("1"))
            return jsonReply(QVariantList());
        return jsonReply(gridBomRows());
    });
    m_commands.insert(QStringLiteral("get_catelog_user"), fixedText(QLatin1String(SampleLibrary::FactoryUser)));
    const auto gridIds = std::make_shared<int>(0);
    for (const char *adding : { "add_grid_catelog_name", "add_grid_bom" }) {
        m_commands.insert(QLatin1String(adding),
                          [gridIds](const Request &) { return textReply(QString::number(8100 + ++*gridIds)); });
    }
    // a copied part is answered with its record under a fresh id
    m_commands.insert(QStringLiteral("copy_grid_bom"), [gridBomRows, gridIds](const Request &request) {
        QVariantMap copy;
        for (const QVariant &row : gridBomRows()) {
            if (row.toMap().value(QStringLiteral("id")).toString() == request.queryValue(QStringLiteral("src")))
                copy = row.toMap();
        }
        copy.insert(QStringLiteral("id"), QString::number(8100 + ++*gridIds));
        return jsonReply(copy);
    });
    for (const char *change : { "modify_grid_catelog_name", "delete_grid_catelog_name", "set_catelog_user",
                                "rename_grid_style", "reset_grid_price", "copy_grid_style", "delete_grid_style",
                                "rename_grid_bom", "delete_grid_bom", "addProductAlum" })
        m_commands.insert(QLatin1String(change), fixedText(QStringLiteral("yes")));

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

    // --- cases and albums
    m_commands.insert(QStringLiteral("load_cases_by_pid"), [this](const Request &request) {
        return jsonReply(QVariantMap { { QStringLiteral("cases"),
                                         rowsWith(QStringLiteral("new_case"), QStringLiteral("pid"),
                                                  { request.queryValue(QStringLiteral("pid")) }) } });
    });
    // the case gallery: a folder's cover is its first case's picture; every
    // change succeeds, new folders and saved cases get fresh ids
    m_commands.insert(QStringLiteral("customer_case_cover"), [this](const Request &request) {
        const QVariantList cases = rowsWith(QStringLiteral("new_case"), QStringLiteral("fid"),
                                            { request.queryValue(QStringLiteral("id")) });
        return textReply(cases.isEmpty() ? QStringLiteral("no")
                                         : cases.first().toMap().value(QStringLiteral("thumb_url")).toString());
    });
    for (const char *name : { "update_case_hide", "batch_update_case_hide", "move_case", "delete_case",
                              "delete_case_catelog_and_case", "rename_case_catelog", "rename_case_imgname",
                              "set_case_cover", "upload_case" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    auto nextCaseId = std::make_shared<QAtomicInt>(7000);
    m_commands.insert(QStringLiteral("add_case_catelog"), [nextCaseId](const Request &request) {
        const int id = nextCaseId->fetchAndAddOrdered(1);
        const int parent = request.queryValue(QStringLiteral("fId")).toInt();
        // a folder inside the older catalogue comes with its key names and positive ids
        const bool older = parent < 0;
        return jsonReply(QVariantMap {
                { QStringLiteral("id"), id },
                { older ? QStringLiteral("f_id") : QStringLiteral("fId"), qAbs(parent) },
                { QStringLiteral("priority"), 0 },
                { QStringLiteral("name"), request.queryValue(QStringLiteral("name")) },
                { older ? QStringLiteral("l_id") : QStringLiteral("lId"), 0 },
                { QStringLiteral("clientName"), request.queryValue(QStringLiteral("clientName")) },
                { QStringLiteral("clientId"), request.queryValue(QStringLiteral("clientId")) },
                { QStringLiteral("area"), request.queryValue(QStringLiteral("area")) },
                { older ? QStringLiteral("create_time") : QStringLiteral("createTime"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) } });
    });
    m_commands.insert(QStringLiteral("save_case"), [nextCaseId](const Request &) {
        return textReply(QString::number(nextCaseId->fetchAndAddOrdered(1)));
    });
    // the case editor and full view: a case's further photos; edits, deletes and views succeed
    m_commands.insert(QStringLiteral("load_case_photo"), [this](const Request &request) {
        QString id = formJson(request).value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            id = request.queryValue(QStringLiteral("id"));
        return jsonReply(rowsWith(QStringLiteral("case_photo"), QStringLiteral("cid"), { id }));
    });
    for (const char *name : { "add_case_view_times", "delete_case_photo", "edit_case", "upload_case_photo" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("load_album"), [this](const Request &request) {
        // the carousel's album picker sends the id between single quotes
        QString aid = request.queryValue(QStringLiteral("aid"));
        if (aid.size() >= 2 && aid.startsWith(QLatin1Char('\'')) && aid.endsWith(QLatin1Char('\'')))
            aid = aid.mid(1, aid.size() - 2);
        const QVariantList pictures = rowsWith(QStringLiteral("album"), QStringLiteral("aid"), { aid });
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
    m_commands.insert(QStringLiteral("load_album_catelog"), [this](const Request &request) {
        return jsonReply(rowsWith(QStringLiteral("album_catelog"), QStringLiteral("aid"),
                                  { request.queryValue(QStringLiteral("aid")) }));
    });
    // the first album picture carries one description; pages have no tags yet
    m_commands.insert(QStringLiteral("load_album_desp"), [](const Request &request) {
        QVariantList desps;
        if (request.queryValue(QStringLiteral("id")) == QLatin1String("601"))
            desps << QVariantMap { { QStringLiteral("select_area"), QStringLiteral("0.5,0.15;t") },
                                   { QStringLiteral("content"), QStringLiteral("<p>新品上市</p>") },
                                   { QStringLiteral("font"), QStringLiteral("Noto Sans CJK SC,28,-1,5,75,0,0,0,0,0") },
                                   { QStringLiteral("color"), QStringLiteral("#fe4500") } };
        return jsonReply(desps);
    });
    m_commands.insert(QStringLiteral("load_album_tag"), fixedJson(QVariantList()));
    m_commands.insert(QStringLiteral("getalbum_tag_type"),
                      fixedJson(QVariantList {
                              QVariantMap { { QStringLiteral("id"), 31 }, { QStringLiteral("name"), QStringLiteral("风格") },
                                            { QStringLiteral("priority"), 1 } },
                              QVariantMap { { QStringLiteral("id"), 32 }, { QStringLiteral("name"), QStringLiteral("空间") },
                                            { QStringLiteral("priority"), 2 } } }));
    {
        QVariantList tags;
        const char *const names[] = { "现代", "中式", "欧式", "客厅", "卧室" };
        for (int i = 0; i < 5; ++i)
            tags << QVariantMap { { QStringLiteral("id"), 41 + i }, { QStringLiteral("tid"), i < 3 ? 31 : 32 },
                                  { QStringLiteral("name"), QString::fromUtf8(names[i]) },
                                  { QStringLiteral("priority"), i + 1 } };
        m_commands.insert(QStringLiteral("getalbum_tag"), fixedJson(tags));
    }

    // --- messages and the phone inbox
    m_commands.insert(QStringLiteral("load_comments"), [this](const Request &request) {
        const QString to = request.queryValue(QStringLiteral("toUid"));
        QVariantList mine;
        QMutexLocker lock(&m_mutex);
        for (const QVariant &item : qAsConst(m_messages)) {
            if (to.isEmpty() || item.toMap().value(QStringLiteral("toUid")).toString() == to)
                mine.append(item);
        }
        return jsonReply(mine);
    });
    m_commands.insert(QStringLiteral("update_unread_comment"), [this, loginOf](const Request &request) {
        const QString uid = loginOf(request).value(QStringLiteral("uid")).toString();
        QMutexLocker lock(&m_mutex);
        for (QVariant &item : m_messages) {
            QVariantMap message = item.toMap();
            if (message.value(QStringLiteral("toUid")).toString() == uid) {
                message[QStringLiteral("isRead")] = 1;
                item = message;
            }
        }
        return textReply(QStringLiteral("yes"));
    });
    m_commands.insert(QStringLiteral("load_photo"), [this](const Request &) {
        QMutexLocker lock(&m_mutex);
        return jsonReply(m_inbox);
    });
    m_commands.insert(QStringLiteral("del_photo"), [this](const Request &request) {
        const QStringList gone = request.queryValue(QStringLiteral("ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QMutexLocker lock(&m_mutex);
        QVariantList kept;
        for (const QVariant &item : qAsConst(m_inbox)) {
            if (!gone.contains(item.toMap().value(QStringLiteral("id")).toString()))
                kept.append(item);
        }
        m_inbox = kept;
        return textReply(QStringLiteral("yes"));
    });

    // --- the member store: goods by state, and writes answered in the
    // store's JSON form; the upload queue's notices take a plain "yes"
    m_commands.insert(QStringLiteral("load_goods_by_type"), [part](const Request &request) {
        const QString state = request.queryValue(QStringLiteral("state"));
        QVariantList goods;
        for (const QVariant &entry : part("goods").toList()) {
            if (entry.toMap().value(QStringLiteral("state")).toString() == state)
                goods << entry;
        }
        return jsonReply(goods);
    });
    const QVariantMap storeYes { { QStringLiteral("flag"), QStringLiteral("yes") } };
    for (const char *name : { "update_goods_state", "update_goods_info", "modify_all_goods", "delete_goods" })
        m_commands.insert(QLatin1String(name), fixedJson(storeYes));
    const auto goodsAdds = std::make_shared<int>(0);
    m_commands.insert(QStringLiteral("add_goods"), [goodsAdds](const Request &) {
        return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") },
                                       { QStringLiteral("id"), QString::number(960 + ++*goodsAdds) } });
    });
    m_commands.insert(QStringLiteral("upload_goods_info"), [](const Request &request) {
        return jsonReply(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") },
                                       { QStringLiteral("relationship"), QStringLiteral("yes") },
                                       { QStringLiteral("zoramId"), formJson(request).value(QStringLiteral("id")) } });
    });
    m_commands.insert(QStringLiteral("add_goods_to_store"), fixedJson(QVariantMap {
            { QStringLiteral("flag"), QStringLiteral("yes") }, { QStringLiteral("relationship"), QStringLiteral("yes") } }));
    m_commands.insert(QStringLiteral("add_member"), fixedJson(QVariantMap {
            { QStringLiteral("flag"), QStringLiteral("yes") }, { QStringLiteral("store_id"), QStringLiteral("951") } }));
    // --- accessories: a fresh id per save
    const auto accessoSaves = std::make_shared<int>(0);
    m_commands.insert(QStringLiteral("save_accesso"), [accessoSaves](const Request &) {
        return textReply(QString::number(870 + ++*accessoSaves));
    });
    for (const char *name : { "upload_goods", "add_member_photo", "change_client_store", "rename_accesso",
                              "del_accesso", "change_accesso_catelog", "change_accesso_pic" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));

    // --- writes: the sample keeps nothing, and every write succeeds
    static const char *const writes[] = {
        "add_album", "add_album_catelog", "add_album_cover_ex", "add_album_tag",
        "add_album_tag_type", "add_client_grade", "add_from_weixin", "add_pro_frame",
        "add_set_product", "change_album_cover_pic", "change_album_pic", "change_catelog", "change_page",
        "change_pages", "change_product_catelog", "change_product_catelog_lid", "change_product_thumb",
        "change_room_pic", "change_room_thumb", "copy_batch_info", "create_new_product", "del_album_tag",
        "del_album_tag_type", "del_product", "del_product_to_color", "del_room", "delete_album",
        "delete_album_catelog", "delete_album_cover", "delete_album_cover_ex",
        "delete_product_detail", "delete_upload", "edit_album_catelog",
        "moduleStatistics", "move_product_catelog_normal", "move_products_to_other",
        "release_library", "reload_photo", "remember_login_record", "rename_album_cover",
        "rename_album_cover_new", "rename_products", "reset_client_coefficient",
        "run_del_record", "save_album_area", "save_album_desp", "save_bom_prices", "save_client_product_price",
        "save_color_prices", "save_comments", "save_default_bid", "save_default_new_bid", "save_default_pid",
        "save_door_count", "save_factory_bom_price", "save_factory_color_price", "save_factory_product_price",
        "save_logistics_photo", "save_prices", "save_product", "save_product_area", "save_product_color",
        "save_product_desp", "save_read_data", "save_room", "save_room_area", "set_client_coefficient",
        "set_price_password", "set_product_mark", "share_bom_setting", "update_album_tag", "update_bind_rooms",
        "update_ctp", "update_product_change_count", "update_product_url_inner", "update_room_ids",
        "update_setting",
    };
    for (const char *name : writes)
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    // a new album picture and a new chapter answer their fresh ids
    auto nextAlbumPicture = std::make_shared<QAtomicInt>(9601);
    m_commands.insert(QStringLiteral("add_album"), [nextAlbumPicture](const Request &) {
        return textReply(QString::number(nextAlbumPicture->fetchAndAddOrdered(1)));
    });
    auto nextAlbumChapter = std::make_shared<QAtomicInt>(9521);
    m_commands.insert(QStringLiteral("add_album_catelog"), [nextAlbumChapter](const Request &) {
        return textReply(QString::number(nextAlbumChapter->fetchAndAddOrdered(1)));
    });
    m_commands.insert(QStringLiteral("move_album_picture"), fixedText(QStringLiteral("yes")));

    // --- the category column's editing: a new category gets a fresh id and
    // stands last; every other edit succeeds
    auto nextCategory = std::make_shared<QAtomicInt>(9000);
    for (const char *kind : { "product", "room", "color", "bom" }) {
        m_commands.insert(QStringLiteral("add_%1_catelog").arg(QLatin1String(kind)),
                          [nextCategory](const Request &request) {
            const int id = nextCategory->fetchAndAddOrdered(1);
            return jsonReply(QVariantMap { { QStringLiteral("id"), QString::number(id) },
                                           { QStringLiteral("name"), request.queryValue(QStringLiteral("name")) },
                                           { QStringLiteral("priority"), QString::number(id) },
                                           { QStringLiteral("f_id"), request.queryValue(QStringLiteral("f_id")) } });
        });
        for (const char *verb : { "rename", "delete", "swap", "move" }) {
            m_commands.insert(QStringLiteral("%1_%2_catelog").arg(QLatin1String(verb), QLatin1String(kind)),
                              fixedText(QStringLiteral("yes")));
        }
    }
    for (const char *name : { "share_product_lib", "un_share_product_Lib" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));

    // --- the dealer window and its form
    static const char *const dealerWrites[] = {
        "start_client", "stop_client", "update_client_can_set_price", "delete_client",
        "delete_client_coefficient", "change_client_lib", "change_client_album", "set_client3d_show",
        "do_client_coefficient", "update_client_grade", "del_client_grade", "save_door_top_url",
    };
    for (const char *name : dealerWrites)
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    // an id renames and answers "yes"; without one the new grade's id
    m_commands.insert(QStringLiteral("add_client_grade"), [](const Request &request) {
        return textReply(request.queryValue(QStringLiteral("id")).isEmpty() ? QStringLiteral("2")
                                                                            : QStringLiteral("yes"));
    });
    // a new dealer gets the next id after the sample's own
    m_commands.insert(QStringLiteral("add_new_client"), [](const Request &request) {
        const QString id = request.queryValue(QStringLiteral("id"));
        return textReply(id.toInt() > 0 ? id : QStringLiteral("90"));
    });
    m_commands.insert(QStringLiteral("load_all_user"), [part](const Request &) {
        QVariantList users;
        for (const QVariant &dealer : part("dealers").toList())
            users << QVariantMap { { QStringLiteral("telephone"), dealer.toMap().value(QStringLiteral("phone")) } };
        return jsonReply(users);
    });
    m_commands.insert(QStringLiteral("get_client3d_show"), fixedText(QString()));
    m_commands.insert(QStringLiteral("load_price_password"), fixedText(QString()));
    m_commands.insert(QStringLiteral("client_coefficient"), [part](const Request &) {
        QVariantList rows;
        for (const QVariant &dealer : part("dealers").toList())
            rows << QVariantMap { { QStringLiteral("client_id"), dealer.toMap().value(QStringLiteral("id")) },
                                  { QStringLiteral("coefficient"), QStringLiteral("1.5") } };
        return jsonReply(rows);
    });
    m_commands.insert(QStringLiteral("getContactQQ"), fixedJson(QVariantList()));

    // the settings window's account form: the factory's QQ number and the account save
    m_commands.insert(QStringLiteral("get_factory_q_q"), fixedText(QStringLiteral("10001")));
    // the brand page: no brand has pictures of its own yet
    m_commands.insert(QStringLiteral("load_login_photo"), fixedJson(QVariantList()));
    for (const char *name : { "set_factory_q_q", "update_factory_info", "set_factory_qq_to_all_client" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));

    // the other settings: every part is taken; the dealers' prices are reset
    m_commands.insert(QStringLiteral("save_other_setting"),
                      fixedJson(QVariantMap { { QStringLiteral("flag"), QStringLiteral("yes") },
                                              { QStringLiteral("advertise"), QStringLiteral("yes") },
                                              { QStringLiteral("waterMark"), QStringLiteral("yes") },
                                              { QStringLiteral("otherSetting"), QStringLiteral("yes") } }));
    m_commands.insert(QStringLiteral("delete_client_price"), fixedText(QStringLiteral("yesyesyes")));

    // the order centre's factory order groups and their progress; a placed
    // order joins them
    m_commands.insert(QStringLiteral("load_order_group_count"), [this](const Request &) {
        QMutexLocker lock(&m_mutex);
        return textReply(QString::number(m_orderGroups.size()));
    });
    m_commands.insert(QStringLiteral("load_new_order_group"), [this](const Request &) {
        QMutexLocker lock(&m_mutex);
        return jsonReply(m_orderGroups);
    });
    m_commands.insert(QStringLiteral("get_order"), [this](const Request &request) {
        const QString gid = request.queryValue(QStringLiteral("gid"));
        QVariantList records;
        QMutexLocker lock(&m_mutex);
        for (const QVariant &record : qAsConst(m_orderRecords))
            if (record.toMap().value(QStringLiteral("gid")).toString() == gid)
                records << record;
        return jsonReply(records);
    });
    m_commands.insert(QStringLiteral("add_order"), [this](const Request &request) { return addOrder(request); });
    for (const char *name : { "begin_production", "begin_deliver", "update_logistics", "provide_price",
                              "delete_order_group", "set_order_status", "reset_all_formats", "reset_fix_formats",
                              "replace_order_measure_format" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));

    // the wood orders: a line's money rows, the five wood tables the
    // quotations read, a script's variables, and the editors' saves
    m_commands.insert(QStringLiteral("load_order_user_money"), fixedJson(part("woodMoneyRows")));
    m_commands.insert(QStringLiteral("load_order_sql"), [this](const Request &) {
        const QVariantMap second = m_library.secondLoad();
        QVariantMap tables;
        for (const char *key : { "order_format_wood", "script_var_wood", "script_var_item_wood", "script_area_wood",
                                 "script_money_wood" })
            tables.insert(QLatin1String(key), second.value(QLatin1String(key)));
        return jsonReply(tables);
    });
    m_commands.insert(QStringLiteral("load_script_var_wood"), [this](const Request &request) {
        const QVariantMap second = m_library.secondLoad();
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
    for (const char *name : { "update_order_wood", "update_order_type", "save_script_money_wood", "add_script_var_wood",
                              "edit_script_var_wood", "del_script_var_wood", "update_var_sort_wood",
                              "update_order_format_wood", "save_product_attribute" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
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
        const QVariantMap sample = m_library.part(QStringLiteral("scanOrders")).toMap();
        QVariantList orders;
        if (from.isValid() && to.isValid() && from <= to) {
            int day = 0;
            for (const QVariant &item : sample.value(QStringLiteral("orders")).toList()) {
                QVariantMap order = item.toMap();
                const QDate date = std::max(from, to.addDays(-day++));
                order.insert(QStringLiteral("create_time"), date.toString(Qt::ISODate) + QLatin1Char(' ')
                                     + order.value(QStringLiteral("create_time")).toString());
                orders << order;
            }
        }
        QVariantMap attrs;
        if (!orders.isEmpty())
            attrs = sample.value(QStringLiteral("attrs")).toMap();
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
    for (const char *name : { "update_order_money", "edit_scan_order", "delete_scan_orders" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));

    // the order formats of the older order module and the order cards: the
    // fixed columns are the default formats; each title that holds further
    // formats is a custom format of its own, keyed by the title's id
    m_commands.insert(QStringLiteral("load_default_order_format"), [this](const Request &) {
        return jsonReply(formatFields(m_library.secondLoad(), [](const QVariantMap &format) {
            return format.value(QStringLiteral("is_default")).toString() == QLatin1String("1");
        }));
    });
    m_commands.insert(QStringLiteral("load_formats"), [this](const Request &) {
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
        for (const QVariant &item : m_library.part(QStringLiteral("clientOrderGroups")).toList()) {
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
        for (const QVariant &item : m_library.part(QStringLiteral("clientOrderGroups")).toList()) {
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
        if (!group.isEmpty())
            quotation.insert(QStringLiteral("buyer_addr"), group.value(QStringLiteral("address")));
        return jsonReply(quotation);
    });
    for (const char *name : { "send_orders", "has_confirm", "do_take_delivery", "save_pay_note", "set_order_password" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("load_delivery_company"), fixedJson(part("deliveryCompanies")));

    // the older cart: the dealer's customers (those of its order groups),
    // the colours a product is drawn in, and the sent lines
    m_commands.insert(QStringLiteral("load_customer_quick"), [this](const Request &) {
        QVariantList customers;
        for (const QVariant &item : m_library.part(QStringLiteral("clientOrderGroups")).toList()) {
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
    m_commands.insert(QStringLiteral("save_orders"), [](const Request &request) {
        return textReply(formJson(request).value(QStringLiteral("orders")).toList().isEmpty() ? QStringLiteral("no")
                                                                                              : QStringLiteral("yes"));
    });

    // the dealer's order-group detail: its lines, status, money, dates and
    // personnel, the order password (none set), and the payment centre
    m_commands.insert(QStringLiteral("load_client_order_lines"), [clientGroup](const Request &request) {
        const QVariantMap group = clientGroup(QStringLiteral("id"), request.queryValue(QStringLiteral("gid")));
        QVariantMap lines;
        for (const char *key : { "orders", "attrs", "attrs_user", "price_photos" })
            lines.insert(QLatin1String(key), group.value(QLatin1String(key)));
        return jsonReply(lines);
    });
    for (const char *name : { "update_order_group_status", "back_order_group", "update_pay_client",
                              "update_date_client", "edit_order_group_address", "edit_order_group_note",
                              "edit_order_group_phone", "update_order_group_personnel", "edit_personnel",
                              "del_personnel", "edit_payment", "del_payment" })
        m_commands.insert(QLatin1String(name), fixedText(QStringLiteral("yes")));
    m_commands.insert(QStringLiteral("load_order_password"), fixedText(QString()));
    m_commands.insert(QStringLiteral("load_personnel_select"), fixedJson(part("personnel")));
    m_commands.insert(QStringLiteral("add_personnel"), fixedText(QStringLiteral("31")));
    m_commands.insert(QStringLiteral("load_all_payment"), fixedJson(part("payments")));
    m_commands.insert(QStringLiteral("save_payment"), fixedText(QStringLiteral("41")));

    // the factory's order groups: a group's detail, its release, the read
    // mark, payments, dates, money lines and the quotation's withdrawal
    const auto factoryGroup = [this](const QString &id) {
        for (const QVariant &item : m_library.part(QStringLiteral("factoryOrderGroups")).toList()) {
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
    for (const char *name : { "pass_order_groups", "back_pass_order_groups" }) {
        m_commands.insert(QLatin1String(name), [factoryGroup, ids](const Request &request) {
            const QStringList groups = ids(request, "ids");
            for (const QString &id : groups) {
                if (factoryGroup(id).isEmpty())
                    return textReply(QStringLiteral("no such group"));
            }
            return textReply(groups.isEmpty() ? QStringLiteral("no group") : QStringLiteral("yes"));
        });
    }
    const auto knownGroup = [factoryGroup](const QString &key) {
        return [factoryGroup, key](const Request &request) {
            return textReply(factoryGroup(request.queryValue(key)).isEmpty() ? QStringLiteral("no such group")
                                                                             : QStringLiteral("yes"));
        };
    };
    m_commands.insert(QStringLiteral("set_group_update"), knownGroup(QStringLiteral("gid")));
    m_commands.insert(QStringLiteral("update_pay_factory"), knownGroup(QStringLiteral("gid")));
    m_commands.insert(QStringLiteral("update_client_order_money"), knownGroup(QStringLiteral("group_id")));
    m_commands.insert(QStringLiteral("update_date_factory"), [factoryGroup](const Request &request) {
        const QString column = request.queryValue(QStringLiteral("column"));
        if (column != QLatin1String("delivery_time") && column != QLatin1String("finish_time"))
            return textReply(QStringLiteral("bad column"));
        return textReply(factoryGroup(request.queryValue(QStringLiteral("gid"))).isEmpty() ? QStringLiteral("no such group")
                                                                                           : QStringLiteral("yes"));
    });
    m_commands.insert(QStringLiteral("back_recall_price"), [factoryGroup](const Request &request) {
        const QString id = formJson(request).value(QStringLiteral("group_id")).toString();
        return textReply(factoryGroup(id).isEmpty() ? QStringLiteral("no such group") : QStringLiteral("yes"));
    });
    // the quotation: one picture record per picture, a new id each, then the
    // record's address once stored, and the group told the dealer
    auto nextPricePhoto = std::make_shared<QAtomicInt>(8801);
    m_commands.insert(QStringLiteral("save_order_price_photo"), [factoryGroup, nextPricePhoto](const Request &request) {
        if (factoryGroup(request.queryValue(QStringLiteral("oid"))).isEmpty())
            return textReply(QStringLiteral(R"({"result":"no"})"));
        return textReply(QString::number(nextPricePhoto->fetchAndAddOrdered(1)));
    });
    m_commands.insert(QStringLiteral("change_order_price_photo"), [nextPricePhoto](const Request &request) {
        bool ok = false;
        const int id = request.queryValue(QStringLiteral("id")).toInt(&ok);
        const bool known = ok && id >= 8801 && id < nextPricePhoto->loadAcquire();
        return textReply(known && !request.queryValue(QStringLiteral("url")).isEmpty() ? QStringLiteral("yes")
                                                                                      : QStringLiteral("no such photo"));
    });
    m_commands.insert(QStringLiteral("confirm_order"), knownGroup(QStringLiteral("id")));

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
        for (const QVariant &item : m_library.part(QStringLiteral("factoryOrderGroups")).toList()) {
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
    for (const char *name : { "produce_order_groups", "send_order_groups" }) {
        m_commands.insert(QLatin1String(name), [factoryGroup, ids](const Request &request) {
            const QStringList groups = ids(request, "ids");
            for (const QString &id : groups) {
                if (factoryGroup(id).isEmpty())
                    return textReply(QStringLiteral("no such group"));
            }
            return textReply(groups.isEmpty() ? QStringLiteral("no group") : QStringLiteral("yes"));
        });
    }
    m_commands.insert(QStringLiteral("set_factory_order_group_delivery"), [factoryGroup](const Request &request) {
        const QString id = formJson(request).value(QStringLiteral("id")).toString();
        return textReply(factoryGroup(id).isEmpty() ? QStringLiteral("no such group") : QStringLiteral("yes"));
    });
    auto nextDeliveryCompany = std::make_shared<QAtomicInt>(4);
    m_commands.insert(QStringLiteral("add_delivery_company"), [nextDeliveryCompany](const Request &request) {
        if (formJson(request).value(QStringLiteral("name")).toString().isEmpty())
            return textReply(QStringLiteral("no name"));
        return textReply(QString::number(nextDeliveryCompany->fetchAndAddOrdered(1)));
    });
    m_commands.insert(QStringLiteral("edit_delivery_company"), [](const Request &request) {
        return textReply(formJson(request).value(QStringLiteral("id")).toInt() > 0 ? QStringLiteral("yes")
                                                                                   : QStringLiteral("no such company"));
    });
    m_commands.insert(QStringLiteral("del_delivery_company"), [](const Request &request) {
        return textReply(request.queryValue(QStringLiteral("id")).toInt() > 0 ? QStringLiteral("yes")
                                                                              : QStringLiteral("no such company"));
    });
    const auto factoryPayments = [this] {
        QVariantList payments;
        for (const QVariant &item : m_library.part(QStringLiteral("payments")).toList()) {
            QVariantMap payment = item.toMap();
            payment.insert(QStringLiteral("customer_name"), QStringLiteral("样品经销商"));
            payments << payment;
        }
        return payments;
    };
    m_commands.insert(QStringLiteral("load_all_factory_payment"),
                      [factoryPayments](const Request &) { return jsonReply(factoryPayments()); });
    m_commands.insert(QStringLiteral("pass_payment"), [factoryPayments](const Request &request) {
        const QString status = request.queryValue(QStringLiteral("status"));
        if (status != QLatin1String("0") && status != QLatin1String("1"))
            return textReply(QStringLiteral("bad status"));
        for (const QVariant &payment : factoryPayments()) {
            if (payment.toMap().value(QStringLiteral("id")).toString() == request.queryValue(QStringLiteral("id")))
                return textReply(QStringLiteral("yes"));
        }
        return textReply(QStringLiteral("no such payment"));
    });
    const auto groupsBetween = [this](const Request &request) {
        const QString from = request.queryValue(QStringLiteral("from"));
        const QString to = request.queryValue(QStringLiteral("to"));
        QVariantList found;
        for (const QVariant &item : m_library.part(QStringLiteral("factoryOrderGroups")).toList()) {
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
            auto &sum = sums[group.value(QStringLiteral("customer_id")).toString()];
            sum.first += group.value(QStringLiteral("money")).toLongLong();
            sum.second += group.value(QStringLiteral("pay_money")).toLongLong();
        }
        QVariantList rows;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            rows << QVariantMap { { QStringLiteral("customer_id"), it.key() },
                                  { QStringLiteral("all_money"), QString::number(it.value().first) },
                                  { QStringLiteral("all_pay_money"), QString::number(it.value().second) } };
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
        for (const QVariant &item : m_library.part(QStringLiteral("logistics")).toList()) {
            const QVariantMap entry = item.toMap();
            const QString day = entry.value(QStringLiteral("create_time")).toString().left(8);
            if (entry.value(QStringLiteral("cid")).toString() == request.queryValue(QStringLiteral("id"))
                && day >= from && day <= to)
                found << entry;
        }
        return jsonReply(found);
    });
    auto nextLogistic = std::make_shared<QAtomicInt>(801);
    m_commands.insert(QStringLiteral("save_logistic"), [nextLogistic](const Request &request) {
        if (request.queryValue(QStringLiteral("cid")).toInt() < 1 || request.queryValue(QStringLiteral("url")).isEmpty())
            return textReply(QStringLiteral("no"));
        return textReply(QString::number(nextLogistic->fetchAndAddOrdered(1)));
    });
    m_commands.insert(QStringLiteral("delete_logistic"), [](const Request &request) {
        return textReply(request.queryValue(QStringLiteral("id")).toInt() > 0 ? QStringLiteral("yes")
                                                                              : QStringLiteral("no such picture"));
    });
    // a quotation without a group: a picture record of its own for the dealer
    m_commands.insert(QStringLiteral("add_call_back"), [nextPricePhoto](const Request &request) {
        if (request.queryValue(QStringLiteral("cid")).toInt() < 1)
            return textReply(QStringLiteral("no"));
        return textReply(QString::number(nextPricePhoto->fetchAndAddOrdered(1)));
    });

    // the older order module's order-group list, a group's format and lines,
    // and the factory's read mark, which the list shows after
    m_commands.insert(QStringLiteral("load_order_group"), [this](const Request &) {
        QVariantList groups;
        QMutexLocker lock(&m_mutex);
        for (const QVariant &item : qAsConst(m_olderOrderGroups))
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
        QMutexLocker lock(&m_mutex);
        for (QVariant &item : m_olderOrderGroups) {
            QVariantMap entry = item.toMap();
            QVariantMap group = entry.value(QStringLiteral("group")).toMap();
            if (group.value(QStringLiteral("id")).toInt() != id)
                continue;
            group[QStringLiteral("status")] = int(status);
            entry[QStringLiteral("group")] = group;
            item = entry;
            return textReply(QStringLiteral("yes"));
        }
        return textReply(QStringLiteral("no such order group"));
    });

    // the sales and measuring orders to end customers: the body is "data="
    // and a JSON object
    m_commands.insert(QStringLiteral("get_consumer_order_count"), [this](const Request &) {
        QMutexLocker lock(&m_mutex);
        return textReply(QString::number(m_consumerOrders.size()));
    });
    m_commands.insert(QStringLiteral("get_consumer_order"), [this](const Request &request) {
        QMutexLocker lock(&m_mutex);
        return jsonReply(onePage(m_consumerOrders, formJson(request)));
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
            QMutexLocker lock(&m_mutex);
            for (QVariant &item : m_consumerOrders) {
                QVariantMap order = item.toMap();
                if (id.isEmpty() || order.value(QStringLiteral("id")).toString() != id)
                    continue;
                for (const QString &key : keys) {
                    if (data.contains(key))
                        order[key] = data.value(key);
                }
                if (measureState >= 0)
                    order[QStringLiteral("measure_state")] = measureState;
                item = order;
                return textReply(QStringLiteral("yes"));
            }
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

QVariantMap SampleService::olderOrderGroup(const QString &gid) const
{
    QMutexLocker lock(&m_mutex);
    for (const QVariant &item : qAsConst(m_olderOrderGroups)) {
        const QVariantMap entry = item.toMap();
        if (!gid.isEmpty() && entry.value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toString() == gid)
            return entry;
    }
    return QVariantMap();
}

QVariantMap SampleService::formJson(const Request &request)
{
    return QJsonDocument::fromJson(request.formValue(QStringLiteral("data")).toUtf8()).object().toVariantMap();
}

QVariantList SampleService::onePage(const QVariantList &rows, const QVariantMap &data)
{
    const int size = data.value(QStringLiteral("pagesize")).toInt();
    if (size <= 0)
        return rows;
    const int page = qMax(1, data.value(QStringLiteral("pageno")).toInt());
    return rows.mid((page - 1) * size, size);
}

QVariantList SampleService::measureOrders(const QVariantMap &data) const
{
    // "1" to measure, "2" measured, "1,2" both
    QStringList states = data.value(QStringLiteral("state")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (states.isEmpty())
        states = QStringList { QStringLiteral("1"), QStringLiteral("2") };
    QVariantList rows;
    QMutexLocker lock(&m_mutex);
    for (const QVariant &item : qAsConst(m_consumerOrders)) {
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
    int groupId = 0;
    for (const QVariant &item : qAsConst(m_orderGroups))
        groupId = qMax(groupId, item.toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("id")).toInt());
    const QString gid = QString::number(groupId + 1);

    QVariantMap consumer;
    for (QVariant &item : m_consumerOrders) {
        QVariantMap order = item.toMap();
        if (consumerId.isEmpty() || order.value(QStringLiteral("id")).toString() != consumerId)
            continue;
        order[QStringLiteral("grouporder_time")] = created;
        item = order;
        consumer = order;
    }

    QVariantList orders;
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap line = lines.at(i).toMap();
        const QVariantMap placed = line.value(QStringLiteral("order")).toMap();
        const QString id = gid + QString::number(i + 1);
        const QString name = line.value(QStringLiteral("name")).toString();
        orders << QVariantMap { { QStringLiteral("id"), id }, { QStringLiteral("gid"), gid },
                                { QStringLiteral("name"), name }, { QStringLiteral("status"), 0 },
                                { QStringLiteral("oss_oid"), QString() }, { QStringLiteral("oss_status"), QString() },
                                { QStringLiteral("logistics_info"), QString() } };
        // what the group's detail page and the progress page read of a line
        m_orderRecords << QVariantMap {
            { QStringLiteral("id"), id }, { QStringLiteral("gid"), gid }, { QStringLiteral("name"), name },
            { QStringLiteral("file_url"), line.value(QStringLiteral("file")) },
            { QStringLiteral("count"), line.value(QStringLiteral("count")) },
            { QStringLiteral("money_unit"), line.value(QStringLiteral("money_unit")) },
            { QStringLiteral("money_all"), line.value(QStringLiteral("money_all")) },
            { QStringLiteral("other_info"), line.value(QStringLiteral("other_info")) },
            { QStringLiteral("rules"), placed.value(QStringLiteral("rules"), line.value(QStringLiteral("rules"))) },
            { QStringLiteral("attr"), line.value(QStringLiteral("attr")) }, { QStringLiteral("price"), QStringLiteral("0") },
            { QStringLiteral("status"), 0 }, { QStringLiteral("oss"), QVariantList() } };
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
    m_orderGroups.prepend(QVariantMap { { QStringLiteral("group"), group }, { QStringLiteral("orders"), orders } });
    return textReply(QStringLiteral("yes"));
}

Reply SampleService::route(const QString &name, const Request &request)
{
    Q_UNUSED(request)
    if (name == QLatin1String("user/getPhysicsAddr"))
        return textReply(QStringLiteral("浙江杭州"));
    if (name.startsWith(QLatin1String("user/")))
        return textReply(QStringLiteral("yes")); // reachable, offline marks, password changes
    if (name == QLatin1String("PublicNoticeApi/getPublicNotice"))
        return jsonReply(QVariantMap { { QStringLiteral("status"), 0 },
                                       { QStringLiteral("content"), QStringLiteral("欢迎使用 Vomix 样品服务") },
                                       { QStringLiteral("message"), QString() } });
    return envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList());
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
