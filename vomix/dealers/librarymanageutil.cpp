/*
 * Builds the picture-library commands and sends them through VNetwork, leaving it to the caller to
 * judge the reply text. The single changes go through run() and hand back the answer as a return
 * value, so the caller is held until it is there. The library list and publishing answer later
 * through signals, and m_loads keeps an outdated list from being passed on. getAllData() lies
 * between the two: it starts a reply, waits for it in place and has to release it itself.
 */
#include "librarymanageutil.h"

#include "photoshowdlgutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"

#include <QNetworkReply>
#include <QPointer>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VSetting;

namespace {

QString run(const QString &endpoint, const QString &command)
{
    return VNetwork::getInstance(endpoint)->runCmd(command, false);
}

// Read from the settings at each call, so a request carries the id stored at that moment, not one
// kept from construction.
QString factoryId()
{
    return VSetting().value(QStringLiteral("id")).toString();
}

} // namespace

// The publisher is a child of this object and is deleted with it. Its sUpdateDone runs
// publishDone(), which is how the answer to doPublish() reaches listeners as sPublishDone.
LibraryManageUtil::LibraryManageUtil(QWidget *parent)
    : QWidget(parent)
    , m_publisher(new PhotoShowDlgUtil(this))
{
    connect(m_publisher, &PhotoShowDlgUtil::sUpdateDone, this, &LibraryManageUtil::publishDone);
}

QString LibraryManageUtil::doActive(const QString &id)
{
    return run(QStringLiteral("defalut"), VCommand(QStringLiteral("set_active")).add(QStringLiteral("id"), id));
}

QString LibraryManageUtil::doInactive(const QString &id)
{
    return run(QStringLiteral("defalut"), VCommand(QStringLiteral("set_inactive")).add(QStringLiteral("id"), id));
}

QString LibraryManageUtil::doAdd(const QString &name)
{
    return run(QStringLiteral("defalut"), VCommand(QStringLiteral("add_library")).add(QStringLiteral("name"), name));
}

// This command and its delete and rename partners name the library by its text and the factory id,
// not by a library id, so the caller must have the exact name at hand.
QString LibraryManageUtil::doAddAlbumLibrary(const QString &name)
{
    return run(QStringLiteral("album-dolmu"), VCommand(QStringLiteral("add_library"))
                                                      .add(QStringLiteral("name"), name)
                                                      .add(QStringLiteral("factroyId"), factoryId()));
}

QString LibraryManageUtil::doDelete(const QString &id, const QString &mac, const QString &reason)
{
    return run(QStringLiteral("defalut"), VCommand(QStringLiteral("delete_library"))
                                                  .add(QStringLiteral("id"), id)
                                                  .add(QStringLiteral("mac"), mac)
                                                  .add(QStringLiteral("reason"), reason));
}

QString LibraryManageUtil::doDeleteAlbumLibrary(const QString &name)
{
    return run(QStringLiteral("album-dolmu"), VCommand(QStringLiteral("delete_library"))
                                                      .add(QStringLiteral("name"), name)
                                                      .add(QStringLiteral("factroyId"), factoryId()));
}

QString LibraryManageUtil::doRename(const QString &name, const QString &id)
{
    return run(QStringLiteral("defalut"), VCommand(QStringLiteral("rename_library"))
                                                  .add(QStringLiteral("name"), name)
                                                  .add(QStringLiteral("id"), id));
}

// Both names are sent because no library id goes with them: the old name alone says which of the
// factory's libraries is meant.
QString LibraryManageUtil::doRenameAlbumLibrary(const QString &oldName, const QString &newName)
{
    return run(QStringLiteral("album-dolmu"), VCommand(QStringLiteral("rename_library"))
                                                      .add(QStringLiteral("oldName"), oldName)
                                                      .add(QStringLiteral("newName"), newName)
                                                      .add(QStringLiteral("factroyId"), factoryId()));
}

QString LibraryManageUtil::doVshopLib(const QString &lid, int flag)
{
    return run(QStringLiteral("defalut"), VCommand(QStringLiteral("update_vshop"))
                                                  .add(QStringLiteral("lid"), lid)
                                                  .add(QStringLiteral("isvshop"), QString::number(flag)));
}

QString LibraryManageUtil::setPassWord(const QString &password)
{
    // "password=" values are masked in the request log
    return run(QStringLiteral("defalut"),
               VCommand(QStringLiteral("set_library_password")).add(QStringLiteral("password"), password));
}

QString LibraryManageUtil::getServerUrl(const QString &phone)
{
    return run(QStringLiteral("app-dolmu"), VCommand(QStringLiteral("get_server_url")).add(QStringLiteral("phone"), phone));
}

QString LibraryManageUtil::getAllData(const QString &localServer)
{
    // A slash is added to localServer whatever it ends with, so it must come without one: "server"
    // is sent as "server/".
    const QString command = VCommand(QStringLiteral("get_data"))
                                    .add(QStringLiteral("type"), QStringLiteral("all"))
                                    .add(QStringLiteral("local_server"), localServer + QLatin1Char('/'));
    // our session belongs to our server, not to the other account's
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("tmp"))->getData(command, false, true);
    // A null string means nothing was sent. The later returns give an empty but non-null one, so
    // isNull() tells a request that never started from one without an answer.
    if (!reply)
        return QString();
    // a quiet wait: the screen stays as it is until the answer or the time-out
    const QPointer<QNetworkReply> held(reply);
    // The reply can be destroyed during the wait, which sets the QPointer to null, so from here on
    // it is reached through held only.
    const bool finished = Fendal::VWait::forReply(reply, VNetwork::commandTimeout());
    if (!held)
        return QString(QLatin1String(""));
    // Only a finished reply is read; data that came in before a time-out is dropped.
    QString text = QLatin1String("");
    if (finished)
        text = QString::fromUtf8(held->readAll());
    else
        held->abort();
    // abort() emits finished(), and a slot may delete the reply there; held is then null, and
    // deleting null does nothing.
    delete held.data();
    // fromUtf8() can turn a null byte array into a null string, which would look like the not-sent
    // case above.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

bool LibraryManageUtil::loadLibraries()
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("defalut"))
                                   ->getData(VCommand(QStringLiteral("load_library"))
                                                     .add(QStringLiteral("open"), QStringLiteral("0"))
                                                     .add(QStringLiteral("names"), QString()));
    if (!reply)
        return false;
    // Taken only after the request is out: a failed start must not make an earlier load that is
    // still under way look outdated. With two loads running, the first one's answer fails
    // isLatest() and is ignored, even if it comes in last.
    const quint64 serial = m_loads.begin();
    m_wait.startFor(reply);
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        // the table is refilled by the newest list only
        if (m_loads.isLatest(serial))
            loadDataDone(ended);
    });
    // Says that the request went out, not that a list came back.
    return true;
}

QNetworkReply *LibraryManageUtil::doPublish(const QByteArray &body)
{
    return m_publisher->sendRelease(body);
}

void LibraryManageUtil::setNotDelete(const QString &fid)
{
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("app-dolmu"))
                                   ->getData(VCommand(QStringLiteral("set_not_delete")).add(QStringLiteral("fid"), fid));
    // nobody reads the answer; the reply is only released. No guard: it sets
    // a flag to this value once the synchronous send has been answered
    if (reply)
        VReply::onFinished(reply, this, [](QNetworkReply *) {});
}

// readAll() empties the reply, so whoever calls this must not have read it before. A reply without
// a body gives an empty text, which listeners have to expect.
void LibraryManageUtil::loadDataDone(QNetworkReply *reply)
{
    emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}

void LibraryManageUtil::publishDone(const QString &text)
{
    emit sPublishDone(text);
}
