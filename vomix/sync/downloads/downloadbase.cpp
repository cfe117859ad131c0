#include "downloadbase.h"

#include "httpfile.h"

#include <QCoreApplication>
#include <QThread>

DownloadBase::DownloadBase(QObject *parent)
    : QObject(parent)
{
}

void DownloadBase::setData(const QVariantMap &data)
{
    m_data = data;
}

QStringList DownloadBase::dataKeys() const
{
    return { QStringLiteral("phone") };
}

bool DownloadBase::isSkippedUrl(const QString &url)
{
    return url.isEmpty() || url == QLatin1String("''");
}

void DownloadBase::doWork()
{
    finish(true);
}

QString DownloadBase::phoneText() const
{
    return m_data.value(QStringLiteral("phone")).toMap().value(QStringLiteral("phone")).toString();
}

QString DownloadBase::baseUrl() const
{
    return m_data.value(QStringLiteral("phone")).toMap().value(QStringLiteral("url")).toString()
            + QLatin1Char('/');
}

HttpFile *DownloadBase::newFile()
{
    auto *file = new HttpFile(false);
    // The owner emits sBreakDown() from its own thread; the transfer's local
    // event loop on this thread picks the call up and aborts the reply.
    connect(this, &DownloadBase::sBreakDown, file, &HttpFile::breakDown);
    return file;
}

void DownloadBase::finish(bool listHandled)
{
    if (listHandled)
        emit sLoadDone();
    if (QThread *own = thread(); own && own != QCoreApplication::instance()->thread())
        own->quit();
}
