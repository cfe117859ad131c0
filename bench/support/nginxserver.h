#ifndef NGINXSERVER_H
#define NGINXSERVER_H

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

// A Debian nginx run by the benchmark itself: its own prefix, configuration,
// logs and document root in a temporary folder, on a free port of 127.0.0.1,
// in the foreground as a child process, and stopped when this object goes.
// It serves the document root with sendfile, ranges and keep-alive.
class NginxServer
{
public:
    NginxServer();
    ~NginxServer();

    // Starts nginx and waits until it accepts connections; false with a
    // reason in errorString() when nginx is missing or will not start.
    bool start();
    void stop();

    QString documentRoot() const;
    quint16 port() const { return m_port; }
    QString url(const QString &path) const; // "http://127.0.0.1:<port>" + path
    QString errorString() const { return m_error; }

private:
    bool startOnce(quint16 port);
    bool writeConfig(quint16 port);
    QString errorLog() const;

    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};

#endif // NGINXSERVER_H
