/*
 * Finds out which library manager program is current and how large it is, and runs it as a child
 * process. The lookups form a chain: the version reply names the program file, and that name is
 * then used to ask for the file's size. Starting and closing share one QProcess, which is created
 * on demand and owned here.
 */
#include "librarymanager.h"

#include "deployment.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "usernotice.h"
#include "vpaths.h"
#include "vreply.h"

#include <QDebug>
#include <QNetworkReply>
#include <QProcess>

LibraryManager::LibraryManager(QObject *parent)
    : QObject(parent)
{
}

LibraryManager::~LibraryManager()
{
    // Destroying a QProcess kills a program that still runs and waits for its end.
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
    Fendal::VReply::onFinished(reply, this, &LibraryManager::loadLibraryManagerVersionDone);
}

void LibraryManager::loadLibraryManagerVersionDone(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    const QString text = QString::fromUtf8(body).trimmed();
    // An empty body ends the chain here: no name is set and no size is asked for. Otherwise a body
    // of "3.2" and a line break gives "vomix3.2.exe".
    if (text.isEmpty()) {
        showError(tr("获取图库管理信息失败!"));
        return;
    }
    // the version comes from the server: it must not lead the path out of our folder
    m_libraryManagerVersion = Fendal::VPaths::safeFileName(QStringLiteral("vomix") + text + QStringLiteral(".exe"));
    qDebug() << "m_libraryManagerVersion" << m_libraryManagerVersion;
    // Needs the name set above, because the URL is built from it.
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
    Fendal::VReply::onFinished(reply, this, &LibraryManager::loadLibraryManagerFileSizeDone);
}

void LibraryManager::loadLibraryManagerFileSizeDone(QNetworkReply *reply)
{
    const QString address = reply->request().url().toString();
    const QByteArray body = reply->readAll();
    // Text that is no int becomes 0.
    m_libraryManagerFileSize = QString::fromUtf8(body).trimmed().toInt();
    // The address is filled in last, so percent escapes in it are not taken for place markers.
    if (m_libraryManagerFileSize <= MinimumFileSize)
        showError(tr("获取图库管理文件大小失败:%1,%2").arg(m_libraryManagerFileSize).arg(address));
}

bool LibraryManager::startLibraryManager(const QString &program, const QStringList &arguments)
{
    // Has no parent, so this class must delete it; it is reused until closeLibraryManager() drops
    // it.
    if (!m_libraryManagerProcess)
        m_libraryManagerProcess = new QProcess;
    m_libraryManagerProcess->start(program, arguments, QIODevice::ReadWrite);
    // Blocks the calling thread until the program runs or the start fails.
    if (!m_libraryManagerProcess->waitForStarted()) {
        qDebug() << "library manager did not start:" << program << m_libraryManagerProcess->errorString();
        return false;
    }
    return true;
}

void LibraryManager::closeLibraryManager()
{
    // A process that has ended by itself keeps its object for the next start.
    if (!m_libraryManagerProcess || m_libraryManagerProcess->state() != QProcess::Running)
        return;
    m_libraryManagerProcess->close();
    delete m_libraryManagerProcess;
    // Makes the next start create a new process and keeps the destructor from deleting this one
    // twice.
    m_libraryManagerProcess = nullptr;
}
