#ifndef SERVERTIME_H
#define SERVERTIME_H

#include <QtGlobal>

// Seconds by which the server's clock leads the local clock, for the whole
// process: 0 until sign-in reads the server's time. Signed upload addresses
// add it to the current time so their expiry holds on the server's clock.
qint64 serverTimeOffset();
void setServerTimeOffset(qint64 seconds);

// The current time in whole seconds since the epoch, on the server's clock.
qint64 serverNowSecs();

#endif // SERVERTIME_H
