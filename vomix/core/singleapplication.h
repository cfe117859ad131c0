#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QApplication>
#include <QPointer>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The widget application that knows whether another process of the program
// already runs for the same user and data folder, and passes it a text.
// The first process holds a lock file and listens on a local socket; later
// ones only send. A lock or socket left behind by a crashed process is taken
// over, so it never blocks a start.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    SingleApplication(int &argc, char **argv);
    ~SingleApplication() override;

    // The socket name shared by every process of `appId` that runs for this
    // user with this data folder.
    static QString serverName(const QString &appId = QStringLiteral("vomix"));

    // True when this process is not the first one: another holds the lock.
    bool isRunning() const { return !m_primary; }

    // Hands `message` to the running first process. True only when that
    // process acknowledged it within `timeout` milliseconds.
    bool sendMessage(const QString &message, int timeout = 5000);

    // The window that activateWindow() brings to the front. With
    // `activateOnMessage` every received message activates it.
    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const { return m_window; }

public slots:
    // Brings the activation window out of the minimised state, raises it and
    // gives it the focus; the message text plays no part.
    void activateWindow();

signals:
    void messageReceived(const QString &message);

private:
    void startListening();
    void acceptConnections();
    void readMessage(QLocalSocket *socket);

    QString m_serverName;
    QLockFile *m_lock = nullptr;
    QLocalServer *m_server = nullptr;
    bool m_primary = false;
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_activateConnection;
};

#endif // SINGLEAPPLICATION_H
