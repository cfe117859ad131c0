#include "servertime.h"

#include <QAtomicInteger>
#include <QDateTime>

namespace {
// Written at sign-in on the GUI thread, read by upload threads.
QAtomicInteger<qint64> g_serverTimeOffset(0);
}

qint64 serverTimeOffset()
{
    return g_serverTimeOffset.loadAcquire();
}

void setServerTimeOffset(qint64 seconds)
{
    g_serverTimeOffset.storeRelease(seconds);
}

qint64 serverNowSecs()
{
    return QDateTime::currentSecsSinceEpoch() + serverTimeOffset();
}
