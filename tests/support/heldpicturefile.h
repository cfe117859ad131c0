#ifndef HELDPICTUREFILE_H
#define HELDPICTUREFILE_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VomixTest {

// A picture file whose bytes come only when the test lets them: a named
// pipe at `path`, written by a thread of its own after release() (and again
// for each later open, until the object goes). Whoever
// reads it waits until then, so a test can tell on which thread a picture
// is read: if nobody releases it within `limitMs` (because the reader is
// the test's own thread, stuck in the read), the bytes are written anyway,
// the test goes on and releasedInTime() says false.
class HeldPictureFile
{
public:
    HeldPictureFile(const QString &path, const QByteArray &bytes, int limitMs = 10000)
        : m_path(path), m_bytes(bytes)
    {
        // a reader that gives up early must not end the test program
        std::signal(SIGPIPE, SIG_IGN);
        QFile::remove(path);
        m_valid = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (!m_valid)
            return;
        m_writer = QThread::create([this, limitMs] {
            m_inTime = m_released.tryAcquire(1, limitMs);
            // every open gets the whole picture: a reader may look at the
            // header first and open it again for the rest
            while (!m_stop) {
                const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY);
                if (fd < 0)
                    return;
                qint64 done = 0;
                while (!m_stop && done < m_bytes.size()) {
                    const ssize_t n = ::write(fd, m_bytes.constData() + done, size_t(m_bytes.size() - done));
                    if (n <= 0)
                        break;
                    done += n;
                }
                ::close(fd);
            }
        });
        m_writer->start();
    }

    ~HeldPictureFile()
    {
        if (m_writer) {
            m_stop = true;
            release();
            // the writer waits for a reader: be one, so it sees the stop
            while (!m_writer->wait(20)) {
                const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
                if (fd >= 0) {
                    char sink[4096];
                    while (::read(fd, sink, sizeof sink) > 0) {
                    }
                    ::close(fd);
                }
            }
            delete m_writer;
        }
        QFile::remove(m_path);
    }

    HeldPictureFile(const HeldPictureFile &) = delete;
    HeldPictureFile &operator=(const HeldPictureFile &) = delete;

    bool isValid() const { return m_valid; }
    void release()
    {
        if (!m_releasedOnce.exchange(true))
            m_released.release();
    }
    // False when the limit ran out before release(): the reader held the
    // thread that should have released it.
    bool releasedInTime() const { return m_inTime; }

    // True while a thread of this program waits in the open of a named
    // pipe, as the reader of a held picture does until release(); also true
    // when the system does not tell where its threads wait. A test waits on
    // it before release() (after it the writer waits there too) to act while
    // the reader is surely inside the read.
    static bool readerWaiting()
    {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        bool told = false;
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile wchan(tasks.filePath(task + QStringLiteral("/wchan")));
            if (!wchan.open(QIODevice::ReadOnly))
                continue;
            const QByteArray where = wchan.readAll().trimmed();
            if (where == "wait_for_partner")
                return true;
            told = told || (!where.isEmpty() && where != "0");
        }
        return !told;
    }

private:
    QString m_path;
    QByteArray m_bytes;
    QSemaphore m_released;
    std::atomic<bool> m_releasedOnce{false};
    std::atomic<bool> m_inTime{false};
    std::atomic<bool> m_stop{false};
    QThread *m_writer = nullptr;
    bool m_valid = false;
};

} // namespace VomixTest

#endif // HELDPICTUREFILE_H
