#ifndef PORTRELAY_H
#define PORTRELAY_H

#include <QHostAddress>
#include <QTcpServer>

// Listens on a chosen port of 127.0.0.1 and passes every connection on, byte
// for byte, to a port of the same host: the fake service always picks a
// free port itself, and a user may want a fixed one.
class PortRelay : public QTcpServer
{
    Q_OBJECT

public:
    PortRelay(quint16 targetPort, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    quint16 m_targetPort;
};

#endif // PORTRELAY_H
