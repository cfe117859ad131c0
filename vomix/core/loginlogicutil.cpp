/*
 * Sends one command over a named network session and stores the answer, replacing the earlier one
 * even without a session.
 */
#include "loginlogicutil.h"

#include "vnetwork.h"

using Fendal::VNetwork;

LoginLogicUtil::LoginLogicUtil(QObject *parent)
    : QObject(parent)
{
}

QString LoginLogicUtil::haveNetwork()
{
    VNetwork *network = VNetwork::getInstance(QStringLiteral("main-dolmu"));
    m_reply = network ? network->runCmd(QStringLiteral("?r=user/HaveNetwork"), true) : QString();
    return m_reply;
}
