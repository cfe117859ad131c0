#ifndef PROCESSTHREADS_H
#define PROCESSTHREADS_H

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTest>

#include <cstdio>

#include <unistd.h>

namespace VomixTest {

// This process's threads but the calling one: id and name (a name keeps
// its first 15 bytes: "QNetworkAccessManager thread" reads "QNetworkAccess").
inline QMap<QString, QString> otherThreadsById()
{
    QMap<QString, QString> threads;
    const QString self = QString::number(gettid());
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        threads.insert(task, comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : task);
    }
    return threads;
}

// For a test's main() once its application object is gone: the names of the
// threads not in `before` (ids) that still run. Qt's D-Bus connection keeps
// its thread until the library goes, so it is not counted.
inline QStringList threadsLeftSince(const QStringList &before)
{
    QStringList left;
    const QMap<QString, QString> after = otherThreadsById();
    for (auto thread = after.cbegin(); thread != after.cend(); ++thread) {
        if (!before.contains(thread.key()) && thread.value() != QLatin1String("QDBusConnection"))
            left << thread.value();
    }
    return left;
}

// A test's main(): runs the test case `T` under its own application
// object and fails when a thread it started outlives that object.
template <typename T>
int execWithoutThreadsLeft(int argc, char *argv[])
{
    // what runs before the application object (the test environment's
    // watch) is not the code under test's
    const QStringList before = otherThreadsById().keys();
    int result = 0;
    {
        QApplication app(argc, argv);
        T tc;
        result = QTest::qExec(&tc, argc, argv);
    }
    const QStringList left = threadsLeftSince(before);
    if (!left.isEmpty()) {
        std::fprintf(stderr, "FAIL!  : threads still running after the application object: %s\n",
                     qPrintable(left.join(QStringLiteral(", "))));
        return 1;
    }
    std::printf("no thread left after the application object\n");
    return result;
}

} // namespace VomixTest

#endif // PROCESSTHREADS_H
