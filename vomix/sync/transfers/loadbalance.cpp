/*
 * Registers a network endpoint for each file server in the server map and turns reported byte
 * counts into a smoothed speed. A requested map is applied on this object's thread, which also
 * resets the speed samples and creates the timer. addSize() adds up bytes until checkSpeed() folds
 * them into the samples, signals the average and rearms the timer for the next second.
 */
#include "loadbalance.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkReply>
#include <QTimer>

LoadBalance::LoadBalance(QObject *parent)
    : QObject(parent)
{
}

LoadBalance *LoadBalance::getInstance()
{
    static QMutex mutex;
    static LoadBalance *instance = nullptr;
    QMutexLocker lock(&mutex);
    if (!instance) {
        instance = new LoadBalance;
        // it belongs to the GUI thread whoever asks first
        QCoreApplication *app = QCoreApplication::instance();
        // moveToThread() has to be called from the thread the object lives in, which here is the
        // caller's, as it was created a moment ago.
        if (app && instance->thread() != app->thread())
            instance->moveToThread(app->thread());
    }
    return instance;
}

QNetworkReply *LoadBalance::requestServerMap()
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("data-dolmu"))
                                   ->getData(QStringLiteral("&cmd=get_server_ip_map"));
    // applied on this object's thread, where the timer and the samples live
    Fendal::VReply::onFinished(reply, this, &LoadBalance::loadDataDone);
    return reply;
}

void LoadBalance::loadDataDone(QNetworkReply *reply)
{
    applyServerMap(QString::fromUtf8(reply->readAll()));
}

void LoadBalance::applyServerMap(const QString &text)
{
    bool ok = false;
    const QVariant value = parse(text, ok);
    const QVariantList servers = ok ? value.toList() : QVariantList();

    m_samples = QList<int>();
    for (int i = 0; i < 20; ++i)
        m_samples.append(0);

    const QString root = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
            + QLatin1Char('/');
    Fendal::VNetwork::getInstance(QStringLiteral("public_image"))->setServerUrl(QString());

    // Made once, so a second map does not connect checkSpeed() twice.
    if (!m_timer) {
        m_timer = new QTimer;
        m_timer->moveToThread(thread());
        connect(m_timer, &QTimer::timeout, this, &LoadBalance::checkSpeed);
    }

    QString host = root.left(root.size() - 1);
    host.remove(QStringLiteral("http://"));
    const int slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);

    Fendal::VSetting settings;
    for (const QVariant &server : servers) {
        const QString ip = server.toMap().value(QStringLiteral("public_ip")).toString();
        // Written inside the loop, so an empty or unreadable map leaves the stored value as it
        // was.
        settings.setValue(QStringLiteral("private_ip"), host);
        if (ip.isEmpty())
            continue; // an endpoint needs a name
        Fendal::VNetwork::getInstance(ip)->setServerUrl(
                QStringLiteral("http://") + ip + QStringLiteral("/vomix/?r=appVomix2Data/index"));
    }
}

void LoadBalance::emitLoadDone(int value)
{
    emit sLoadDone(value);
}

void LoadBalance::emitSpeed(int value)
{
    emit sSpeed(value);
}

void LoadBalance::addSize(int bytes)
{
    m_current += bytes;
}

// An idle pass adds no sample yet still drops the oldest, so the list shrinks while the divisor
// stays 20: a lone sample of 4000 bytes gives 200. An average of 0 is reported as 100.
void LoadBalance::checkSpeed()
{
    if (m_current != 0)
        m_samples.append(m_current);
    if (!m_samples.isEmpty())
        m_samples.removeFirst();
    m_current = 0;
    int sum = 0;
    for (int sample : qAsConst(m_samples))
        sum += sample;
    const int average = sum / 20;
    emit sSpeed(average == 0 ? 100 : average);
    if (m_timer) {
        m_timer->setSingleShot(true);
        m_timer->start(1000);
    }
}
