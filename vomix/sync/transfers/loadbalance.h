#ifndef LOADBALANCE_H
#define LOADBALANCE_H

#include <QList>
#include <QObject>

class QNetworkReply;
class QTimer;

// The file servers' map and the meeting point of the picture downloads and
// the offline window: the map registers one endpoint per public address and
// records the default endpoint's host as "private_ip"; the download tasks
// report entries and bytes through its signals.
class LoadBalance : public QObject
{
    Q_OBJECT

public:
    static LoadBalance *getInstance();

    // Asks "data-dolmu" for the server map; the reply is applied on this
    // object's thread when it ends, whichever thread asked.
    // The request sent, or null when there is no session.
    QNetworkReply *requestServerMap();
    // Applies a server map reply (JSON list of maps with "public_ip").
    void applyServerMap(const QString &text);

    // Called from the download threads.
    void emitLoadDone(int value);
    void emitSpeed(int value);

    QList<int> samples() const { return m_samples; }

signals:
    void sBreakDown();
    void sSpeed(int value);
    void sLoadDone(int value);

public slots:
    void addSize(int bytes);
    void checkSpeed();

private:
    explicit LoadBalance(QObject *parent = nullptr);
    void loadDataDone(QNetworkReply *reply);

    int m_current = 0;
    QList<int> m_samples;
    QTimer *m_timer = nullptr;
};

#endif // LOADBALANCE_H
