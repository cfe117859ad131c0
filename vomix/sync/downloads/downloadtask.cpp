#include "downloadtask.h"

#include "httpfile.h"
#include "loadbalance.h"
#include "photomanager.h"

#include <QFileInfo>
#include <QImage>
#include <QMetaObject>

DownloadTask::DownloadTask(QObject *owner, QObject *receiver, const QMap<QString, int> &work)
    : m_loadBalance(LoadBalance::getInstance()), m_owner(owner), m_work(work)
{
    setAutoDelete(false);
    m_next = m_work.cbegin();
    if (receiver)
        QMetaObject::invokeMethod(receiver, "setDownTaskValue", Qt::QueuedConnection, Q_ARG(int, 0));
}

void DownloadTask::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
}

void DownloadTask::forgetOwner()
{
    QMutexLocker lock(&m_mutex);
    m_owner = nullptr;
}

int DownloadTask::failures()
{
    QMutexLocker lock(&m_mutex);
    return m_failures;
}

void DownloadTask::run()
{
    {
        QMutexLocker lock(&m_mutex);
        ++m_running;
    }
    for (;;) {
        QString url;
        int code = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stop || m_next == m_work.cend())
                break;
            url = m_next.key();
            code = m_next.value();
            ++m_next;
        }
        if (url.isEmpty() || url == QLatin1String("''")) {
            m_loadBalance->emitLoadDone(code);
            continue;
        }

        const QString path = PhotoManager::cachePathForUrl(url);
        // A missing file is not asked of QImage: its reader would try the
        // name with every picture suffix it knows before giving up.
        if (QFileInfo::exists(path) && !QImage(path).isNull()) {
            m_loadBalance->emitLoadDone(code);
            continue;
        }

        HttpFile file;
        // the check above fetches a picture again that a crash left broken
        file.setSyncToDisk(false);
        {
            QMutexLocker lock(&m_mutex);
            if (m_owner)
                QObject::connect(&file, SIGNAL(downloadError(int)), m_owner, SLOT(showErrorMessage(int)));
        }
        file.downloadToFile(url, path, QString());
        m_loadBalance->emitSpeed(file.getFileSize());
        // the bars count what came; what did not is counted for the end
        if (QFileInfo(path).size() > 0) {
            m_loadBalance->emitLoadDone(code);
        } else {
            QMutexLocker lock(&m_mutex);
            ++m_failures;
        }
    }

    QMutexLocker lock(&m_mutex);
    // the other runs may still be fetching the entries they took
    if (--m_running == 0 && !m_done) {
        m_done = true;
        if (m_owner)
            QMetaObject::invokeMethod(m_owner, "loadAllDataDone", Qt::QueuedConnection);
    }
}
