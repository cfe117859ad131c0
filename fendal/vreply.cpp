#include "vreply.h"
#include "vwait.h"

#include <QHash>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <cstring>
#include <memory>

namespace Fendal {

namespace {

// What a handler on another thread may know of a reply that has ended.
struct Snapshot
{
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::UnknownOperation;
    QNetworkRequest request;
    QUrl url;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    QHash<int, QVariant> attributes;
    QList<QNetworkReply::RawHeaderPair> headers;
    QList<QPair<QByteArray, QVariant>> properties;
    QByteArray body;
};

// Runs on the reply's thread while the reply still exists.
void takeSnapshot(QNetworkReply *reply, Snapshot *snapshot)
{
    snapshot->operation = reply->operation();
    snapshot->request = reply->request();
    snapshot->url = reply->url();
    snapshot->error = reply->error();
    snapshot->errorString = reply->errorString();
    for (int code = 0; code < QNetworkRequest::User; ++code) {
        const QVariant value = reply->attribute(QNetworkRequest::Attribute(code));
        if (value.isValid())
            snapshot->attributes.insert(code, value);
    }
    snapshot->headers = reply->rawHeaderPairs();
    const QList<QByteArray> names = reply->dynamicPropertyNames();
    for (const QByteArray &name : names)
        snapshot->properties.append(qMakePair(name, reply->property(name.constData())));
    snapshot->body = reply->readAll();
}

// A reply that has already ended, rebuilt from a snapshot on the thread that
// reads it. Only the body is read from it; nothing is left to run.
class FinishedReply : public QNetworkReply
{
public:
    explicit FinishedReply(const Snapshot &snapshot)
        : m_body(snapshot.body)
    {
        // opening clears the error text: open first
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setOperation(snapshot.operation);
        setRequest(snapshot.request);
        setUrl(snapshot.url);
        setError(snapshot.error, snapshot.errorString);
        for (auto it = snapshot.attributes.cbegin(); it != snapshot.attributes.cend(); ++it)
            setAttribute(QNetworkRequest::Attribute(it.key()), it.value());
        for (const RawHeaderPair &header : snapshot.headers)
            setRawHeader(header.first, header.second);
        for (const auto &property : snapshot.properties)
            setProperty(property.first.constData(), property.second);
        setFinished(true);
    }

    void abort() override {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_body.size() - m_read + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_body.size()) - m_read);
        if (count <= 0)
            return -1; // ended: there is nothing more to come
        std::memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

} // namespace

void VReply::onFinished(QNetworkReply *reply, QObject *context, Handler handler)
{
    if (!reply)
        return;
    if (!context || !handler) {
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return;
    }

    // The reply goes once its handler has run, or once it is clear that no
    // handler will: a handler held back by a quiet wait needs it until then.
    if (context->thread() == reply->thread()) {
        const QPointer<QNetworkReply> held(reply);
        const QPointer<QObject> receiver(context);
        QObject::connect(reply, &QNetworkReply::finished, reply, [held, receiver, handler] {
            if (!receiver) {
                held->deleteLater();
                return;
            }
            VWait::whenQuiet(held.data(), [held, receiver, handler] {
                if (receiver)
                    handler(held.data());
                if (held)
                    held->deleteLater();
            });
        });
    } else {
        // Two connections to the same signal run in the order they were
        // made: the snapshot is taken on the reply's thread before the call
        // for the context's thread is queued. The queued call keeps the
        // snapshot alive, whatever becomes of the reply and its thread.
        auto snapshot = std::make_shared<Snapshot>();
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, snapshot] { takeSnapshot(reply, snapshot.get()); },
                         Qt::DirectConnection);
        QObject::connect(reply, &QNetworkReply::finished, context, [context, snapshot, handler] {
            VWait::whenQuiet(context, [snapshot, handler] {
                auto *copy = new FinishedReply(*snapshot);
                handler(copy);
                copy->deleteLater();
            });
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
}

} // namespace Fendal
