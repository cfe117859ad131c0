/*
 * Sends the main logic's requests and turns the replies into signals. The two version checks
 * return at once and report later through sCheckLibDone() and sCheckUpgradeDone(), while the full
 * load runs its two commands one after the other and ends in a single sLoadSqlDone(). m_firstReply
 * carries the first command's text over to the second step, so loadAllSqlSecond() relies on
 * loadAllSqlFirst() having run just before it. loadFriends() works on the text given to
 * setAccountText(), which therefore has to be set first.
 */
#include "mainlogicutil.h"

#include "accountstatus.h"
#include "confirmdlg.h"
#include "editionconfig.h"
#include "replyreader.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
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

} // namespace

MainLogicUtil::MainLogicUtil(QObject *parent)
    : QObject(parent)
{
    // Both types have to be registered before a queued call can carry them to another thread.
    qRegisterMetaType<QVariantMap>("QVariantMap");
    qRegisterMetaType<ReplySet>("ReplySet");
}

void MainLogicUtil::setAccountText(const QString &text)
{
    m_accountText = text;
}

void MainLogicUtil::checkLibraryVersion()
{
    Fendal::VReply::onFinished(endpoint()->getData(QStringLiteral("&cmd=get_library_version")), this,
                               &MainLogicUtil::checkLibraryDone);
}

void MainLogicUtil::checkLibraryDone(QNetworkReply *reply)
{
    emit sCheckLibDone(QString::fromUtf8(reply->readAll()));
}

void MainLogicUtil::checkUpgrade()
{
    // Without a network no request goes out, and sCheckUpgradeDone() is not emitted either.
    if (!VSetting().hasNetwork())
        return;
    Fendal::VReply::onFinished(endpoint()->getData(QStringLiteral("&cmd=get_version")), this,
                               &MainLogicUtil::checkUpgradeDone);
}

void MainLogicUtil::checkUpgradeDone(QNetworkReply *reply)
{
    emit sCheckUpgradeDone(QString::fromUtf8(reply->readAll()));
}

void MainLogicUtil::showLoadError(const QString &command)
{
    if (!EditionConfig::instance()->flag(EditionConfig::ErrorOpen))
        return;
    ConfirmDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(tr("错误"));
    dialog.setText(command);
    dialog.exec();
}

// The replies stay text: the data set is read a member at a time from them,
// so a library-sized load never becomes one tree in memory.
QByteArray MainLogicUtil::loadReply(const QString &command, const QString &name)
{
    const QByteArray text = endpoint()->runCmd(command).toUtf8();
    if (ReplyReader(text).isValid())
        return text;
    bool ok = false;
    parse(QString::fromUtf8(text), ok); // only what failed is parsed whole
    if (!ok)
        showLoadError(name);
    // A null array, not merely an empty one: loadAllSqlSecond() tells a failed command by
    // isNull().
    return QByteArray();
}

void MainLogicUtil::loadAllSqlFirst()
{
    m_firstReply = loadReply(VCommand(QStringLiteral("load_all_sql_first"))
                                     .add(QStringLiteral("lib"), Fendal::VSetting().text(QStringLiteral("libs"))),
                             QStringLiteral("load_all_sql_first"));
    loadAllSqlSecond();
}

void MainLogicUtil::loadAllSqlSecond()
{
    const QByteArray second = loadReply(QStringLiteral("&cmd=load_all_sql_second"), QStringLiteral("load_all_sql_second"));
    // Half a data set would empty the tables the missing reply carries:
    // a load with a failed reply hands on nothing.
    ReplySet data;
    if (!m_firstReply.isNull() && !second.isNull())
        data = ReplySet(m_firstReply, second);
    // Clearing releases this copy and makes the member null again, so an old first reply cannot be
    // paired with a later second one.
    m_firstReply.clear();
    // Emitted after a failure too, with an empty set, so that the receiver learns the load has
    // ended.
    emit sLoadSqlDone(data);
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
    // nobody reads the answer; the reply only has to go away. Sent once at
    // sign-in with the account's values: nothing to guard
    if (QNetworkReply *reply = endpoint()->getData(command))
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void MainLogicUtil::loadFriends()
{
    bool ok = false;
    const QVariant account = parse(m_accountText, ok);
    if (!ok)
        return;
    const QVariantList friends = account.toMap().value(QStringLiteral("friends")).toList();
    // The walk ends at the first entry without a server_url: for the addresses a, b, empty, c the
    // factory URL is set to a, then to b, and c is not reached.
    for (const QVariant &entry : friends) {
        const QString url = entry.toMap().value(QStringLiteral("server_url")).toString();
        if (url.isEmpty())
            break;
        VSetting().setFactoryUrl(url);
    }
}
