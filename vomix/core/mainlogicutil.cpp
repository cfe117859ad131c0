/*
 * Sends commands to one shared endpoint and passes the replies on as signals. Version checks and
 * the settings update are asynchronous: the finished reply reaches a slot, which finds it through
 * sender() and disposes of it. The full data load uses runCmd(), whose text is parsed at once, in
 * two steps that share m_sqlData and m_firstFailed. The second step merges both replies and emits
 * the result, or an empty map if either failed.
 */
#include "mainlogicutil.h"

#include "accountstatus.h"
#include "confirmdlg.h"
#include "editionconfig.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

VNetwork *endpoint()
{
    return VNetwork::getInstance(QStringLiteral("defalut"));
}

// Works only for a slot invoked by the reply's own signal, because the caller passes its sender();
// called directly, such a slot yields an empty string. The body can be read once, and
// deleteLater() keeps the reply alive until its signal has returned.
QString replyText(QObject *sender)
{
    auto *reply = qobject_cast<QNetworkReply *>(sender);
    if (!reply)
        return QString();
    const QString text = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return text;
}

} // namespace

MainLogicUtil::MainLogicUtil(QObject *parent)
    : QObject(parent)
{
    // Lets the map signal argument travel through queued connections by its type name.
    qRegisterMetaType<QVariantMap>("QVariantMap");
}

void MainLogicUtil::setAccountText(const QString &text)
{
    m_accountText = text;
}

void MainLogicUtil::checkLibraryVersion()
{
    // When no reply object comes back nothing is connected, so sCheckLibDone() is not emitted for
    // that call.
    if (QNetworkReply *reply = endpoint()->getData(QStringLiteral("&cmd=get_library_version")))
        connect(reply, &QNetworkReply::finished, this, &MainLogicUtil::checkLibraryDone,
                Qt::DirectConnection);
}

void MainLogicUtil::checkLibraryDone()
{
    emit sCheckLibDone(replyText(sender()));
}

void MainLogicUtil::checkUpgrade()
{
    if (!VSetting().hasNetwork())
        return;
    if (QNetworkReply *reply = endpoint()->getData(QStringLiteral("&cmd=get_version")))
        connect(reply, &QNetworkReply::finished, this, &MainLogicUtil::checkUpgradeDone,
                Qt::DirectConnection);
}

void MainLogicUtil::checkUpgradeDone()
{
    emit sCheckUpgradeDone(replyText(sender()));
}

void MainLogicUtil::showLoadError(const QString &command)
{
    if (!EditionConfig::instance()->flag(EditionConfig::ErrorOpen))
        return;
    ConfirmDlg dialog;
    dialog.setTitle(tr("错误"));
    dialog.setText(command);
    dialog.exec();
}

void MainLogicUtil::loadAllSqlFirst()
{
    const QString text = endpoint()->runCmd(
            VCommand(QStringLiteral("load_all_sql_first")).add(QStringLiteral("lib"), Fendal::VSetting().text(QStringLiteral("libs"))));
    bool ok = false;
    const QVariant value = parse(text, ok);
    m_sqlData = value.toMap();
    // A reply can parse well and still not be an object, for example a list; toMap() is then
    // empty, and the load counts as failed although no error dialog is shown for it.
    m_firstFailed = !ok || value.userType() != QMetaType::QVariantMap;
    if (!ok)
        showLoadError(QStringLiteral("load_all_sql_first"));
    // Runs even after a failed first step, so that sLoadSqlDone() is still emitted and listeners
    // learn that the load has ended.
    loadAllSqlSecond();
}

void MainLogicUtil::loadAllSqlSecond()
{
    const QString text = endpoint()->runCmd(QStringLiteral("&cmd=load_all_sql_second"));
    bool ok = false;
    const QVariant value = parse(text, ok);
    const QVariantMap second = value.toMap();
    if (!ok)
        showLoadError(QStringLiteral("load_all_sql_second"));
    // Tables of the second reply replace those of the same name from the first. A value that is
    // not a list becomes an empty list, so these entries can be read as row lists.
    for (auto it = second.cbegin(); it != second.cend(); ++it) {
        const QVariant &entry = it.value();
        m_sqlData.insert(it.key(), entry.userType() == QMetaType::QVariantList ? entry.toList()
                                                                               : QVariantList());
    }
    // Half a data set would empty the tables the missing reply carries:
    // a load with a failed reply hands on nothing.
    if (m_firstFailed || !ok || value.userType() != QMetaType::QVariantMap)
        m_sqlData.clear();
    // Reset so that the failure does not carry over into a later call of this step alone.
    m_firstFailed = false;
    emit sLoadSqlDone(m_sqlData);
}

void MainLogicUtil::updateSetting()
{
    const VSetting settings;
    const QString command = VCommand(QStringLiteral("update_setting"))
                                    .add(QStringLiteral("name"), Fendal::VSetting().text(QStringLiteral("nickname")))
                                    .add(QStringLiteral("phone"), settings.getUserName())
                                    .add(QStringLiteral("password"), AccountStatus::instance()->userPassword())
                                    .add(QStringLiteral("user_type"), Fendal::VSetting().text(QStringLiteral("user_type")))
                                    .add(QStringLiteral("url"), Fendal::VSetting().text(QStringLiteral("url")));
    if (QNetworkReply *reply = endpoint()->getData(command))
        connect(reply, &QNetworkReply::finished, this, &MainLogicUtil::updateSettingDone,
                Qt::DirectConnection);
}

void MainLogicUtil::updateSettingDone()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        reply->deleteLater();
}

// Each address found overwrites the one before, and the walk ends at the first entry without one:
// for "a", "b", "" the setting ends up as "b". An account text that does not parse changes
// nothing.
void MainLogicUtil::loadFriends()
{
    bool ok = false;
    const QVariant account = parse(m_accountText, ok);
    if (!ok)
        return;
    const QVariantList friends = account.toMap().value(QStringLiteral("friends")).toList();
    for (const QVariant &entry : friends) {
        const QString url = entry.toMap().value(QStringLiteral("server_url")).toString();
        if (url.isEmpty())
            break;
        VSetting().setFactoryUrl(url);
    }
}
