/*
 * Builds the command for a category or a search, sends it and hands the answer on as text. Both
 * ways go through send(), which numbers each request, so that only the newest one can raise the
 * signal.
 */
#include "addviewutil.h"

#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QNetworkReply>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

AddViewUtil::AddViewUtil(QWidget *parent)
    : QWidget(parent)
{
}

// The kind picks the command, and an unknown kind gives a null text.
QString AddViewUtil::loadCommand(const QString &cid, const QString &kind)
{
    const char *name = kind == QLatin1String("bom")     ? "load_boms"
            : kind == QLatin1String("color")           ? "load_colors"
            : kind == QLatin1String("product")         ? "load_product_with_cid"
                                                         : nullptr;
    if (!name)
        return QString();
    return VCommand(QLatin1String(name)).add(QStringLiteral("cid"), cid);
}

// Products have a search command of their own; the other two kinds reuse the load command with a
// key in place of the cid.
QString AddViewUtil::searchCommand(const QString &key, const QString &kind)
{
    const char *name = kind == QLatin1String("bom")     ? "load_boms"
            : kind == QLatin1String("color")           ? "load_colors"
            : kind == QLatin1String("product")         ? "load_products"
                                                         : nullptr;
    if (!name)
        return QString();
    return VCommand(QLatin1String(name)).add(QStringLiteral("key"), key);
}

QNetworkReply *AddViewUtil::send(const QString &command)
{
    // an answer still on its way fills nothing once this is asked
    const quint64 serial = m_loads.begin();
    VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut"));
    QNetworkReply *reply = net ? net->getData(command, false, false) : nullptr;
    if (reply)
        VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) { loadDataDone(ended, serial); });
    return reply;
}

void AddViewUtil::loadData(const QString &cid, const QString &kind)
{
    QNetworkReply *reply = send(loadCommand(cid, kind));
    m_wait.startFor(reply);
}

void AddViewUtil::doSearch(const QString &key, const QString &kind)
{
    send(searchCommand(key, kind));
}

// The text goes out unchecked; the receiver has to cope with an empty or broken answer.
void AddViewUtil::loadDataDone(QNetworkReply *reply, quint64 serial)
{
    if (m_loads.isLatest(serial))
        emit sLoadDataDone(QString::fromUtf8(reply->readAll()));
}
