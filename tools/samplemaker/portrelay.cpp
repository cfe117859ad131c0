/*
 * Pairs each accepted connection with a second socket to the target port and copies bytes both
 * ways. The lambdas hold the pair together, so the relay keeps no list of connections.
 */
#include "portrelay.h"

#include <QPointer>
#include <QTcpSocket>

PortRelay::PortRelay(quint16 targetPort, QObject *parent)
    : QTcpServer(parent)
    , m_targetPort(targetPort)
{
}

void PortRelay::incomingConnection(qintptr handle)
{
    auto *client = new QTcpSocket(this);
    client->setSocketDescriptor(handle);
    auto *target = new QTcpSocket(this);

    // what a side sends before the other is connected waits in its buffer
    const auto pass = [](QTcpSocket *from, QTcpSocket *to) {
        if (to->state() == QAbstractSocket::ConnectedState)
            to->write(from->readAll());
    };
    connect(client, &QTcpSocket::readyRead, target, [=] { pass(client, target); });
    connect(target, &QTcpSocket::readyRead, client, [=] { pass(target, client); });
    // Bytes that came before the connection raise no new readyRead, so they are passed on here.
    connect(target, &QTcpSocket::connected, client, [=] { pass(client, target); });

    // either side closing closes the other, once what it sent is passed on
    const QPointer<QTcpSocket> clientGuard(client);
    const QPointer<QTcpSocket> targetGuard(target);
    // Can run more than once for a pair, as closing one socket may signal again; the guards turn
    // null once a socket is deleted.
    const auto closeBoth = [=] {
        if (clientGuard && targetGuard && targetGuard->bytesAvailable())
            pass(targetGuard, clientGuard);
        for (QTcpSocket *socket : { clientGuard.data(), targetGuard.data() }) {
            if (socket) {
                socket->disconnectFromHost();
                socket->deleteLater();
            }
        }
    };
    connect(client, &QTcpSocket::disconnected, this, closeBoth);
    connect(target, &QTcpSocket::disconnected, this, closeBoth);
    // A refused connection never emits disconnected, so without this the client would stay open.
    connect(target, &QTcpSocket::errorOccurred, this, [=](QAbstractSocket::SocketError) { closeBoth(); });

    target->connectToHost(QHostAddress::LocalHost, m_targetPort);
}
