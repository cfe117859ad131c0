#ifndef VENDPOINT_H
#define VENDPOINT_H

#include "fendal_global.h"

#include <QMap>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QString>

namespace Fendal {

// What every kind of named server endpoint shares: its base URL, and the
// registry that keeps one endpoint per name for the whole process and ends
// them as the application object goes.
class FENDAL_EXPORT VEndpoint : public QNetworkAccessManager
{
    Q_OBJECT

public:
    ~VEndpoint() override;

    void setServerUrl(const QString &url);
    QString getServerUrl();
    // The base URL cut before its first "?", then before its last "/".
    QString getServerRootPath();

    // The endpoints of one kind, by name; asked for from the GUI thread and
    // from workers alike. A kind keeps one for the whole process.
    class FENDAL_EXPORT Registry
    {
    public:
        using Make = VEndpoint *(*)(const QString &appKey);
        using Bound = int (*)();

        // `make` makes an endpoint of the kind; `exitBound` is how long, in
        // ms, the pool's tasks are waited for at exit.
        Registry(Make make, Bound exitBound);

        // The endpoint of `appKey`, made when there is none yet; null for an
        // empty name.
        VEndpoint *get(const QString &appKey);
        // Null when `appKey` has no endpoint (ended, or never made).
        VEndpoint *find(const QString &appKey);
        // Deletes every endpoint, with its replies and its network thread;
        // the next get() makes a new one. GUI thread only, with no request
        // waiting.
        void endAll();

    private:
        friend void endEndpointsAtExit();

        Make m_make;
        Bound m_exitBound;
        QMutex m_mutex;
        QMap<QString, VEndpoint *> m_endpoints;
    };

protected:
    explicit VEndpoint(const QString &appKey);

    QString appKey() const { return m_appKey; }

private:
    const QString m_appKey;
    QString m_serverUrl;
    QMutex m_mutex;
};

} // namespace Fendal

#endif // VENDPOINT_H
