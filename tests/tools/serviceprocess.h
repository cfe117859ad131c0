/*
 * Runs the `samplemaker` program beside the test binary as a child process and learns its port
 * from its first output line. `start` has to succeed before `port` and `root` mean anything;
 * `stop` may be called repeatedly, and the destructor calls it too.
 */
#ifndef SERVICEPROCESS_H
#define SERVICEPROCESS_H

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

namespace VomixTest {

// The sample service program, started on a port of its own.
class ServiceProcess
{
public:
    ~ServiceProcess() { stop(); }

    bool start(const QStringList &arguments)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/samplemaker"));
        m_process.setArguments(arguments);
        // Keeps the error stream out of standard output, where the port line is read.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        // the first line tells the port once the service listens
        QByteArray line;
        QDeadlineTimer deadline(15000);
        while (!line.endsWith('\n') && !deadline.hasExpired()) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(200)) {
                // Waiting in 200 ms slices notices an early exit without sitting out the 15 s.
                if (m_process.state() == QProcess::NotRunning)
                    return false;
                continue;
            }
            line = m_process.readLine();
        }
        if (!line.startsWith("PORT "))
            return false;
        // "PORT 8123\n" gives 8123; text that is no number gives 0, which counts as failure.
        m_port = quint16(line.mid(5).trimmed().toUInt());
        return m_port != 0;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    QProcess &process() { return m_process; }
    // What the service wrote to its error stream so far.
    QString log()
    {
        // Each read drains the stream, so `m_log` keeps the earlier text.
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
};

} // namespace VomixTest

#endif // SERVICEPROCESS_H
