#ifndef ZIP_H
#define ZIP_H

#include <QObject>
#include <QString>

#include <atomic>

// Packs a folder into an offline data package or unpacks one into a folder.
// Made for one run on a thread of its own: the thread's started() calls
// doCompress() or doExtract(), and sFinish() tells that the run is over;
// sResult() comes just before it with the outcome. stop() ends a run at its
// next piece: an extraction keeps the files it wrote whole and writes no
// half file, a package being made is dropped and the one made before it
// (at the same path) is kept as it was.
class Zip : public QObject
{
    Q_OBJECT

public:
    Zip(const QString &archive, const QString &folder);

    // The work itself, usable on any thread. The message says what went
    // wrong and is empty on success. A run ends early, unsuccessful, once
    // `stop` is set.
    // `packed` counts the bytes of the folder's files written into the
    // package so far.
    static bool compressFolder(const QString &archive, const QString &folder, QString *message,
                               const std::atomic_bool *stop = nullptr, std::atomic<qint64> *packed = nullptr);
    // Every entry of the package is checked before anything is written: an
    // entry that would land outside `folder` (absolute, "../", a drive
    // letter) refuses the whole package.
    static bool extractPackage(const QString &archive, const QString &folder, QString *message,
                               const std::atomic_bool *stop = nullptr);

    // Callable from any thread, before or during the run.
    void stop() { m_stop = true; }
    // Bytes of the folder packed by the running compression; any thread.
    qint64 packedBytes() const { return m_packed; }

    bool succeeded() const { return m_ok; }
    QString message() const { return m_message; }

public slots:
    void doCompress();
    void doExtract();

signals:
    void sResult(bool ok, QString message);
    void sFinish();

private:
    void finish(bool ok, const QString &message);

    QString m_archive;
    QString m_folder;
    bool m_ok = false;
    QString m_message;
    std::atomic_bool m_stop { false };
    std::atomic<qint64> m_packed { 0 };
};

#endif // ZIP_H
