#include "loginlogic.h"

#include "deployment.h"
#include "editionconfig.h"
#include "loginlogicutil.h"
#include "loginpasswordstore.h"
#include "networkwords.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vreply.h"
#include "vsetting.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QImage>
#include <QTextStream>
#include <QUrl>

using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

QString pathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

LoginLogic::LoginLogic(QObject *parent)
    : QObject(parent)
{
    loadRemembered();
}

// The last user, and the password only when the secret store kept it.
// Older versions left the password itself under "pwd": it moves to the
// secret store when there is one and leaves the settings either way.
void LoginLogic::loadRemembered()
{
    VSetting setting;
    m_user = setting.value(QStringLiteral("telephone")).toString();
    LoginPasswordStore *store = LoginPasswordStore::instance();
    const QString leftOver = setting.value(QStringLiteral("pwd")).toString();
    if (!leftOver.isEmpty()) {
        store->write(m_user, leftOver);
        setting.setValue(QStringLiteral("pwd"), QString());
    }
    m_password = store->read(m_user);
}

bool LoginLogic::checkNetwork()
{
    loadRemembered();
    VSetting setting;
    // a write rewrites and syncs the settings file: only on a change
    const auto keep = [&setting](bool offline) {
        if (setting.value(QStringLiteral("no_network")).toBool() != offline)
            setting.setValue(QStringLiteral("no_network"), offline);
        return !offline;
    };

    const QHostInfo lookup = QHostInfo::fromName(Deployment::networkCheckHost());
    if (lookup.error() == QHostInfo::NoError && !lookup.addresses().isEmpty())
        return keep(false);

    m_util = new LoginLogicUtil(this);
    return keep(m_util->haveNetwork() != QLatin1String("yes"));
}

void LoginLogic::setLoginUser(const QString &user)
{
    m_user = withoutBlanks(user);
}

void LoginLogic::setLoginPassword(const QString &password)
{
    m_password = withoutBlanks(password);
}

namespace {

// The account whose choices and library the settings hold.
const char kSignedInAccount[] = "signed_in_account";

} // namespace

void LoginLogic::remPassword(bool remember)
{
    VSetting setting;
    // Older versions knew the last signed-in account only as the remembered
    // user, which an attempt overwrites below: it is kept first.
    const QString lastUser = setting.value(QStringLiteral("telephone")).toString();
    if (setting.value(QLatin1String(kSignedInAccount)).isNull() && !lastUser.isEmpty())
        setting.setValue(QLatin1String(kSignedInAccount), lastUser);
    // the form offers the last typed user next time, signed in or not
    setting.setValue(QStringLiteral("telephone"), m_user);

    // the settings never hold the password; the secret store does, if any
    setting.setValue(QStringLiteral("pwd"), QString());
    LoginPasswordStore *store = LoginPasswordStore::instance();
    if (remember)
        store->write(m_user, m_password);
    else
        store->remove(m_user);
}

void LoginLogic::accountSignedIn()
{
    VSetting setting;
    if (setting.value(QLatin1String(kSignedInAccount)).toString() != m_user) {
        // another account signed in on this computer: drop the last one's
        // choices, and its identity and rights, which an offline sign-in
        // would otherwise go on with (prices and cases are its client id's)
        for (const char *key : { "micro", "nickname", "product", "lid", "video",
                                 "library_version", "libs", "lib_right",
                                 "id", "uid", "client_id", "factory_id", "factory_uid", "factory_name",
                                 "url", "host", "db_host", "city", "address", "contact_phone", "brand",
                                 "albums", "is_upload_nareth", "is_test", "can_set_price", "modulForbid",
                                 "isHide", "label_display", "nareth-authId" })
            setting.setValue(QLatin1String(key), QString());
        setting.setValue(QStringLiteral("isPlayWhenRun"), QStringLiteral("true"));
        setting.setValue(QLatin1String(kSignedInAccount), m_user);
    }
}

QString LoginLogic::unreachableReason(QNetworkReply::NetworkError code)
{
    // in the words the rest of the program uses; OperationCanceledError is
    // our own time limit
    const QString words = Fendal::NetworkWords::forError(
            code == QNetworkReply::OperationCanceledError ? QNetworkReply::TimeoutError : code);
    if (!words.isEmpty())
        return words;
    // the other failures below the HTTP level: the network itself
    if (code > QNetworkReply::NoError && code < QNetworkReply::ProxyConnectionRefusedError)
        return tr("网络错误");
    return QString();
}

void LoginLogic::reDoRegist()
{
}

void LoginLogic::forgetPassword()
{
}

QString LoginLogic::loginCommand(const QString &user, const QString &password)
{
    EditionConfig *edition = EditionConfig::instance();
    // all markers at once, so a "%1" typed into a field stays text
    return QStringLiteral("login/%1/%2/%3/%4")
            .arg(pathSegment(user), pathSegment(password), QStringLiteral("0"),
                 pathSegment(edition->upgradeName() + edition->version()));
}

void LoginLogic::doLogin()
{
    VNetwork *network = VNetwork::getInstance(QStringLiteral("VX_Common_login"));
    QNetworkReply *reply = network ? network->getData(loginCommand(m_user, m_password), false, true)
                                   : nullptr;
    m_unreachable.clear();
    if (!reply) {
        // nothing could be sent: the window still gets its (empty) answer
        QMetaObject::invokeMethod(this, [this] { emit login(QString()); }, Qt::QueuedConnection);
        return;
    }
    // a service that takes the connection and never answers ends too
    VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, &LoginLogic::loginCheck);
    connect(reply, &QNetworkReply::errorOccurred, this, &LoginLogic::loginError);
}

QString LoginLogic::logFilePath()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/login.log");
}

void LoginLogic::writeLog(const QString &line)
{
    QFile file(logFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << line.arg(QDateTime::currentDateTime().toString(Qt::TextDate)) << '\n';
}

void LoginLogic::loginCheck(QNetworkReply *reply)
{
    // a failed request keeps the error line that loginError wrote
    if (reply->error() == QNetworkReply::NoError)
        writeLog(QStringLiteral("[%1] login OK"));
    m_unreachable = unreachableReason(reply->error());
    emit login(QString::fromUtf8(reply->readAll()));
}

void LoginLogic::noNetwork()
{
    qDebug() << QDateTime::currentDateTime();
}

void LoginLogic::loginError(QNetworkReply::NetworkError code)
{
    writeLog(QStringLiteral("[%1] error code: ") + QString::number(int(code)));
}

void LoginLogic::changePassword(QString newPassword)
{
    const QString command = QStringLiteral("?r=user/ModifyPassword&uid=")
            + QString::fromLatin1(QUrl::toPercentEncoding(VSetting().value(QStringLiteral("uid")).toString()))
            + QStringLiteral("&new_p=")
            + QString::fromLatin1(QUrl::toPercentEncoding(newPassword));
    // not guarded: the first sign-in's dialog closes with the press that sends it
    VNetwork *network = VNetwork::getInstance(QStringLiteral("main-dolmu"));
    QNetworkReply *reply = network ? network->getData(command, false, false) : nullptr;
    if (!reply) {
        // no session: say so instead of leaving the user without an answer
        QMetaObject::invokeMethod(this, [this] { emit newPsswrdReceived(QString()); },
                                  Qt::QueuedConnection);
        return;
    }
    Fendal::VReply::onFinished(reply, this, &LoginLogic::returnedNewPasswordCheck);
}

void LoginLogic::returnedNewPasswordCheck(QNetworkReply *reply)
{
    emit newPsswrdReceived(QString::fromUtf8(reply->readAll()));
}

void LoginLogic::showModifyPassword()
{
    const QString command = QStringLiteral("?r=user/NoShowModify&uid=")
            + QString::fromLatin1(QUrl::toPercentEncoding(VSetting().value(QStringLiteral("uid")).toString()));
    VNetwork *network = VNetwork::getInstance(QStringLiteral("main-dolmu"));
    QNetworkReply *reply = network ? network->getData(command, false, false) : nullptr;
    if (reply)
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

