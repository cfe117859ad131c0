#include "sampleservice.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QUuid>

namespace {

using Reply = SampleService::Reply;

const QString kLoginPath = QStringLiteral("/VX_Common/login/");
const QString kUserServicePath = QStringLiteral("/DO_DO_Dazi/1.0.1/user/");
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

bool isReadingCommand(const QString &name)
{
    for (const char *stem : { "load", "get", "select", "search", "query", "list" }) {
        if (name.startsWith(QLatin1String(stem)))
            return true;
    }
    return false;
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

} // namespace

SampleService::SampleService(const SampleLibrary &library)
    : m_library(library)
    , m_messages(library.part(QStringLiteral("messages")).toList())
    , m_inbox(library.part(QStringLiteral("inbox")).toList())
{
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
    else if (!request.command().isEmpty())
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
    if (!request.path.endsWith(QLatin1String("/getUser")))
        return envelope(QStringLiteral("1"), QStringLiteral("yes"), QVariantList());
    const QString clientId = request.queryValue(QStringLiteral("clientId"));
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
    const QVariantMap account = sessionAccount(request);
    const QVariantMap login = account.value(QStringLiteral("login")).toMap();

    if (name == QLatin1String("get_server_time"))
        return textReply(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (name == QLatin1String("get_library_version"))
        return textReply(m_library.libraryVersion());
    if (name == QLatin1String("get_version"))
        return jsonReply(QVariantMap { { QStringLiteral("version"), m_library.programVersion() },
                                       { QStringLiteral("note"), QStringLiteral("样品服务") } });
    if (name == QLatin1String("get_all_version"))
        return jsonReply(QVariantMap { { QStringLiteral("version"), m_library.programVersion() },
                                       { QStringLiteral("state"), QStringLiteral("0") } });
    if (name == QLatin1String("get_vomix_version_info"))
        return textReply(QStringLiteral("Vomix 样品服务\\n版本 ") + m_library.programVersion());
    if (name == QLatin1String("load_all_sql_first")) {
        QVariantMap data = m_library.firstLoad();
        // names the account's data database
        data[QStringLiteral("phone")] =
                QVariantMap { { QStringLiteral("phone"), login.value(QStringLiteral("telephone")) } };
        return jsonReply(data);
    }
    if (name == QLatin1String("load_all_sql_second"))
        return jsonReply(m_library.secondLoad());
    if (name == QLatin1String("load_library"))
        return jsonReply(m_library.part(QStringLiteral("libraries")));
    if (name == QLatin1String("load_album_cover"))
        return jsonReply(m_library.part(QStringLiteral("albumCovers")));
    if (name == QLatin1String("load_all_client"))
        return jsonReply(QVariantMap { { QStringLiteral("clients"), m_library.part(QStringLiteral("dealers")) } });
    if (name == QLatin1String("load_all_client_grade"))
        return jsonReply(m_library.part(QStringLiteral("grades")));
    if (name == QLatin1String("load_all_client_info"))
        return jsonReply(m_library.part(QStringLiteral("clientInfo")));
    if (name == QLatin1String("load_product_version"))
        return textReply(QStringLiteral("1.0"));
    if (name == QLatin1String("get_file_size"))
        return textReply(QStringLiteral("4194304")); // a plausible size: small ones are reported as broken
    if (name == QLatin1String("load_card_photo"))
        return jsonReply(m_library.part(QStringLiteral("cardPhoto")));
    if (name == QLatin1String("get_client_virtual_display"))
        return textReply(QStringLiteral("1"));
    if (name == QLatin1String("get_factory_qq_with_client"))
        return textReply(QStringLiteral("10001"));
    if (name == QLatin1String("load_recent_clients"))
        return jsonReply(m_library.part(QStringLiteral("recent")));
    if (name == QLatin1String("get_all_client_info_by_uid"))
        return jsonReply(QVariantMap { { QStringLiteral("data"), m_library.part(QStringLiteral("inactive")) } });
    if (name == QLatin1String("get_all_client_info_by_uid2"))
        return jsonReply(QVariantMap { { QStringLiteral("data"), m_library.part(QStringLiteral("unordered")) } });
    if (name == QLatin1String("load_product_by_id")) {
        const QString id = request.queryValue(QStringLiteral("id"));
        for (const QVariant &item : m_library.firstLoad().value(QStringLiteral("product")).toList()) {
            if (item.toMap().value(QStringLiteral("id")).toString() == id)
                return jsonReply(item);
        }
        return textReply(QString());
    }
    if (name == QLatin1String("load_comments")) {
        const QString to = request.queryValue(QStringLiteral("toUid"));
        QVariantList mine;
        QMutexLocker lock(&m_mutex);
        for (const QVariant &item : qAsConst(m_messages)) {
            if (to.isEmpty() || item.toMap().value(QStringLiteral("toUid")).toString() == to)
                mine.append(item);
        }
        return jsonReply(mine);
    }
    if (name == QLatin1String("update_unread_comment")) {
        const QString uid = login.value(QStringLiteral("uid")).toString();
        QMutexLocker lock(&m_mutex);
        for (QVariant &item : m_messages) {
            QVariantMap message = item.toMap();
            if (message.value(QStringLiteral("toUid")).toString() == uid) {
                message[QStringLiteral("isRead")] = 1;
                item = message;
            }
        }
        return textReply(QStringLiteral("yes"));
    }
    if (name == QLatin1String("load_photo")) {
        QMutexLocker lock(&m_mutex);
        return jsonReply(m_inbox);
    }
    if (name == QLatin1String("del_photo")) {
        const QStringList ids = request.queryValue(QStringLiteral("ids")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QMutexLocker lock(&m_mutex);
        QVariantList kept;
        for (const QVariant &item : qAsConst(m_inbox)) {
            if (!ids.contains(item.toMap().value(QStringLiteral("id")).toString()))
                kept.append(item);
        }
        m_inbox = kept;
        return textReply(QStringLiteral("yes"));
    }
    // lists the sample has nothing for are empty; everything else is a
    // write, and writes succeed
    return textReply(isReadingCommand(name) ? QStringLiteral("[]") : QStringLiteral("yes"));
}

Reply SampleService::route(const QString &name, const Request &request)
{
    Q_UNUSED(request)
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
