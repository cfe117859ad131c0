#include "singleapplication.h"

#include "vpaths.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A message goes as a 32-bit length and UTF-8 bytes; the receiver answers
// with this one byte once it has the whole text.
const char kAck = '\x06';

QString userIdentity()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

int remaining(const QElapsedTimer &clock, int timeout)
{
    return qMax(0, timeout - int(clock.elapsed()));
}

} // namespace

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_serverName(serverName())
{
    m_lock = new QLockFile(QDir::temp().filePath(m_serverName + QStringLiteral(".lock")));
    // The first process holds the lock for its whole life: only a dead
    // owner makes it stale, never its age.
    m_lock->setStaleLockTime(0);
    m_primary = m_lock->tryLock(0);
    if (m_primary)
        startListening();
}

SingleApplication::~SingleApplication()
{
    if (m_server)
        m_server->close();
    delete m_server;
    delete m_lock;
}

QString SingleApplication::serverName(const QString &appId)
{
    const QByteArray identity = (appId + QLatin1Char('\n') + userIdentity() + QLatin1Char('\n')
                                 + Fendal::VPaths::dataDir())
                                        .toUtf8();
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex();
    return appId + QLatin1Char('-') + QString::fromLatin1(hash.left(24));
}

void SingleApplication::startListening()
{
    m_server = new QLocalServer;
    // Only this user may talk to us.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file of that name belongs to a process
    // that ended without cleaning up.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        qWarning("single instance: cannot listen on %s: %s", qPrintable(m_serverName),
                 qPrintable(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplication::acceptConnections);
}

void SingleApplication::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readMessage(socket);
    }
}

void SingleApplication::readMessage(QLocalSocket *socket)
{
    if (socket->property("vomixDone").toBool() || socket->bytesAvailable() < qint64(sizeof(quint32)))
        return;
    QByteArray head = socket->peek(sizeof(quint32));
    quint32 length = 0;
    QDataStream(head) >> length;
    if (socket->bytesAvailable() < qint64(sizeof(quint32)) + length)
        return; // wait for the rest
    socket->read(sizeof(quint32));
    const QString message = QString::fromUtf8(socket->read(length));
    socket->setProperty("vomixDone", true);

    // Answer first: a slow slot must not make the sender think nobody runs.
    socket->write(&kAck, 1);
    socket->flush();
    socket->disconnectFromServer();
    emit messageReceived(message);
}

bool SingleApplication::sendMessage(const QString &message, int timeout)
{
    if (m_primary)
        return false;

    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    // The owner of the lock may still be on its way to listening.
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(remaining(clock, timeout)))
            break;
        if (remaining(clock, timeout) == 0)
            return false;
        QThread::msleep(qMin(50, remaining(clock, timeout)));
    }

    const QByteArray text = message.toUtf8();
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(text.size());
    frame += text;
    socket.write(frame);
    if (!socket.waitForBytesWritten(remaining(clock, timeout)))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining(clock, timeout)))
            return false;
    }
    return socket.read(1) == QByteArray(1, kAck);
}

void SingleApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_window = window;
    // Only our own connection is touched: a caller's connection of the
    // message to activateWindow() stays.
    disconnect(m_activateConnection);
    m_activateConnection = {};
    if (activateOnMessage)
        m_activateConnection = connect(this, &SingleApplication::messageReceived, this,
                                       &SingleApplication::activateWindow);
}

void SingleApplication::activateWindow()
{
    if (!m_window)
        return;
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
    m_window->activateWindow();
}
