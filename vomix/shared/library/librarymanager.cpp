#include "librarymanager.h"

#include "deployment.h"
#include "vcommand.h"
#include "replyfailure.h"
#include "vnetwork.h"
#include "usernotice.h"
#include "vpaths.h"
#include "vreply.h"
#include "vwait.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkReply>
#include <QProcess>

LibraryManager::LibraryManager(QObject *parent)
    : QObject(parent)
{
}

namespace {
// How long a start may take: QProcess's own default.
constexpr int StartLimitMs = 30000;
} // namespace

LibraryManager::~LibraryManager()
{
    // A program still running is killed; its end, which comes at once then,
    // is collected before the process objects go.
    closeLibraryManager();
    for (QProcess *ending : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (ending->state() != QProcess::NotRunning)
            ending->waitForFinished(1000);
    }
    delete m_libraryManagerProcess;
}

void LibraryManager::showError(const QString &text)
{
    UserNotice::show(UserNotice::WarningWithCancel, tr("错误"), text);
}

void LibraryManager::loadLibraryManagerVersion()
{
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
                                   ->getData(QStringLiteral("&cmd=load_product_version"), false, false);
    m_versionReply = reply;
    Fendal::VReply::onFinished(reply, this, &LibraryManager::loadLibraryManagerVersionDone);
}

void LibraryManager::loadLibraryManagerVersionDone(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return; // broken off as the session closed
    const QByteArray body = reply->readAll();
    const QString text = QString::fromUtf8(body).trimmed();
    if (text.isEmpty()) {
        showError(tr("获取图库管理信息失败!"));
        return;
    }
    // the version comes from the server: it must not lead the path out of our folder
    m_libraryManagerVersion = Fendal::VPaths::safeFileName(QStringLiteral("vomix") + text + QStringLiteral(".exe"));
    qDebug() << "m_libraryManagerVersion" << m_libraryManagerVersion;
    loadLibraryManagerFileSize();
    m_libraryManagerPath = Fendal::VPaths::dataDir() + QLatin1Char('/') + m_libraryManagerVersion;
}

QString LibraryManager::programUrl(const QString &fileName)
{
    return Deployment::pictureRootUrl() + QStringLiteral("update/design/") + fileName;
}

void LibraryManager::loadLibraryManagerFileSize()
{
    const QString url = programUrl(m_libraryManagerVersion);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("product"))
                                   ->getData(Fendal::VCommand(QStringLiteral("get_file_size"))
                                                     .add(QStringLiteral("url"), url),
                                             false, false);
    m_sizeReply = reply;
    Fendal::VReply::onFinished(reply, this, &LibraryManager::loadLibraryManagerFileSizeDone);
}

void LibraryManager::loadLibraryManagerFileSizeDone(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return; // broken off as the session closed
    const QString text = QString::fromUtf8(reply->readAll()).trimmed();
    m_libraryManagerFileSize = text.toInt();
    // in words: a request address tells the user nothing
    if (m_libraryManagerFileSize <= MinimumFileSize)
        showError(tr("获取图库管理文件大小失败：%1")
                          .arg(text.isEmpty() ? ReplyFailure::reason(text) : tr("服务器给出的大小不正确")));
}

bool LibraryManager::startLibraryManager(const QString &program, const QStringList &arguments)
{
    if (!m_libraryManagerProcess)
        m_libraryManagerProcess = new QProcess;
    QProcess *process = m_libraryManagerProcess;
    // The start is learnt through the event loop, in a quiet wait with a
    // limit, never in a blocking wait that freezes the window.
    QEventLoop loop;
    bool started = false;
    const QMetaObject::Connection onStart = connect(process, &QProcess::started, &loop, [&started, &loop] {
        started = true;
        loop.quit();
    });
    const QMetaObject::Connection onError = connect(process, &QProcess::errorOccurred, &loop, [&loop] { loop.quit(); });
    process->start(program, arguments, QIODevice::ReadWrite);
    if (process->state() == QProcess::Starting)
        Fendal::VWait::exec(loop, StartLimitMs);
    disconnect(onStart);
    disconnect(onError);
    // one that runs already stays as it is
    started = started || process->state() == QProcess::Running;
    if (!started) {
        qDebug() << "library manager did not start:" << program << process->errorString();
        if (process->state() != QProcess::NotRunning)
            process->kill();
        return false;
    }
    return true;
}

void LibraryManager::closeLibraryManager()
{
    for (QNetworkReply *reply : { m_versionReply.data(), m_sizeReply.data() }) {
        if (reply && reply->isRunning())
            reply->abort();
    }
    if (!m_libraryManagerProcess || m_libraryManagerProcess->state() != QProcess::Running)
        return;
    // Killed, not waited for: the object goes once the program's end is in,
    // and with this manager at the latest.
    QProcess *process = m_libraryManagerProcess;
    m_libraryManagerProcess = nullptr;
    process->setParent(this);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, &QObject::deleteLater);
    process->kill();
}
