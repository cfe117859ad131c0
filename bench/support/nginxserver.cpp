/*
 * Runs a private nginx for the length of a benchmark. start() prepares the folder and tries up to
 * five ports; each try goes through startOnce(), which writes a fresh configuration, launches the
 * process and probes the port until a connection succeeds. The port number is kept only then, and
 * url() builds on it, so addresses are to be asked for after start() has returned true. A failed
 * step leaves its reason in m_error. stop() ends the process, both after a try that got no answer
 * and from the destructor.
 */
#include "nginxserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// nginx goes with us even when the benchmark is killed and never reaches
// its destructor; nginx takes SIGTERM as its fast shutdown.
class ChildProcess : public QProcess
{
protected:
    // Runs in the child between fork and exec, and the setting outlives the exec. The kernel ties
    // it to the thread that started the child, so start() belongs on a thread that lives as long
    // as the server is needed.
    void setupChildProcess() override { prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

quint16 freePort()
{
    // Port 0 lets the system choose a free one. The probe stops listening when it goes out of
    // scope here, which frees the port for nginx; 0 as the result means that no port was found.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString nginxProgram()
{
    // Debian puts it in sbin, which an ordinary user's PATH may lack.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

} // namespace

NginxServer::NginxServer()
    : m_process(new ChildProcess)
{
}

NginxServer::~NginxServer()
{
    // Ends nginx while its files still exist: m_folder is removed only after this body has run.
    stop();
}

QString NginxServer::documentRoot() const
{
    return m_folder.path() + QStringLiteral("/html");
}

QString NginxServer::url(const QString &path) const
{
    // The path goes in last, so that a percent escape in it, such as "%20", is not taken for a
    // placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

QString NginxServer::errorLog() const
{
    return m_folder.path() + QStringLiteral("/logs/error.log");
}

bool NginxServer::start()
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (nginxProgram().isEmpty()) {
        m_error = QStringLiteral("nginx is not installed (scripts/install-deps.sh brings it)");
        return false;
    }
    const QString base = m_folder.path();
    // nginx does not make the parent folders of its logs and temporary paths, so they have to
    // exist before the first launch.
    for (const char *sub : {"html", "logs", "temp"})
        QDir(base).mkpath(QString::fromLatin1(sub));
    // QTemporaryDir gives access to its owner alone, which is root here.
    if (geteuid() == 0) {
        // The workers drop to nobody: they must reach the files we serve.
        const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(base, readable);
        QFile::setPermissions(documentRoot(), readable);
    }
    // Another program may take the port between the probe and nginx's bind.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const quint16 port = freePort();
        if (port != 0 && startOnce(port))
            return true;
    }
    return false;
}

bool NginxServer::writeConfig(quint16 port)
{
    const QString base = m_folder.path();
    QByteArray config;
    // In the foreground the process we start is the master itself, so its state, the signal from
    // stop() and the death signal all concern the right process.
    config += "daemon off;\n";
    config += "master_process on;\n";
    config += "worker_processes 4;\n";
    if (geteuid() == 0)
        config += "user nobody nogroup;\n"; // never serve as root
    config += "pid " + QFile::encodeName(base) + "/logs/nginx.pid;\n";
    config += "error_log " + QFile::encodeName(errorLog()) + " warn;\n";
    config += "events { worker_connections 1024; }\n";
    config += "http {\n";
    config += "  access_log off;\n";
    config += "  default_type application/octet-stream;\n";
    config += "  types { image/jpeg jpg; }\n";
    config += "  sendfile on;\n";
    config += "  tcp_nopush on;\n";
    config += "  tcp_nodelay on;\n";
    config += "  keepalive_timeout 60s;\n";
    // nginx closes a connection after this many requests; the high limit keeps reconnects out of
    // the timings.
    config += "  keepalive_requests 100000;\n";
    // The built-in defaults usually lie in system folders that an ordinary user cannot write to,
    // and nginx creates these folders when it starts.
    for (const char *kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        config += QByteArray("  ") + kind + "_temp_path " + QFile::encodeName(base) + "/temp/" + kind + ";\n";
    config += "  server {\n";
    config += "    listen 127.0.0.1:" + QByteArray::number(port) + ";\n";
    config += "    root " + QFile::encodeName(documentRoot()) + ";\n";
    config += "  }\n";
    config += "}\n";
    // The file is closed, and with that flushed, when this method returns, so nginx finds it
    // complete when startOnce() launches it.
    QFile file(base + QStringLiteral("/nginx.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        m_error = QStringLiteral("cannot write ") + file.fileName();
        return false;
    }
    return true;
}

bool NginxServer::startOnce(quint16 port)
{
    if (!writeConfig(port))
        return false;
    const QString base = m_folder.path();
    // Puts nginx's standard error into the same stream, so that readAll() below has its start-up
    // messages for the error text.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // -e: the error log before the configuration is read, else nginx tries
    // the system's log folder first.
    m_process->start(nginxProgram(), {QStringLiteral("-p"), base + QLatin1Char('/'),
                                     QStringLiteral("-c"), base + QStringLiteral("/nginx.conf"),
                                     QStringLiteral("-e"), errorLog()});
    // This shows only that the program was launched; whether it listens is what the loop below
    // finds out.
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("nginx did not start: ") + m_process->errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running)
            break;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200)) {
            m_port = port;
            return true;
        }
        // A refused connection fails at once, well within its 200 ms, so without the pause the
        // loop would spin.
        QThread::msleep(20);
    }
    QFile log(errorLog());
    log.open(QIODevice::ReadOnly);
    // Both texts go into one arg() call: with two calls, a "%3" inside nginx's output would be
    // replaced by the log.
    m_error = QStringLiteral("nginx did not answer on port %1: %2 %3")
                      .arg(port)
                      .arg(QString::fromLocal8Bit(m_process->readAll()).trimmed(),
                           QString::fromLocal8Bit(log.readAll()).trimmed());
    // QProcess cannot start again while it is running, so the next attempt needs this one ended.
    stop();
    return false;
}

void NginxServer::stop()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    // SIGTERM: nginx's fast shutdown, the master takes its workers along.
    m_process->terminate();
    // Ten seconds for an orderly end, then a kill; the second wait collects the process.
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_port = 0;
}
