// Ranged downloader against curl on loopback: one 200 MB file served by
// nginx, fetched with 1, 4 and 8 ranges by our job, by one curl stream and by
// `curl --parallel` over the same ranges. Each round times every figure
// against its curl reference; the summary is the median of the rounds with
// the minimum and maximum. The peak memory of a download comes from a fresh
// process of this program that does nothing else ("--memory-probe").

#include "curlprocess.h"
#include "nginxserver.h"
#include "ratioseries.h"
#include "vxdownloadtaskinfo.h"
#include "vxdownloadthreadmanager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// 209,715,200 bytes, which is exactly 50 of the 4 MB blocks that writeBody() writes. A size that
// is not a multiple of that block would make the served file longer than kSize, and the size
// checks in curlParallel() and probeMemory() compare with kSize.
const qint64 kSize = 200 * 1024 * 1024;
const int kRounds = 5;
// 200.0. A megabyte here is 1024 * 1024 bytes, so the MB/s figures printed below use that unit as
// well.
const double kMegabytes = kSize / (1024.0 * 1024.0);

// Streams pseudo-random bytes to the file and returns their hash, so that
// the benchmark never holds the whole body in memory.
QByteArray writeBody(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The block can start uninitialised because the inner loop overwrites all of its 8-byte words
    // before it is hashed or written.
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    // The seed is fixed, so each run serves the same bytes. It must not be zero: shifts and xors
    // of zero give zero, and the whole body would be zeros.
    quint64 x = 88172645463325252ull;
    for (qint64 done = 0; done < kSize; done += block.size()) {
        auto *words = reinterpret_cast<quint64 *>(block.data());
        for (int i = 0; i < block.size() / 8; ++i) {
            x ^= x << 13; x ^= x >> 7; x ^= x << 17;
            words[i] = x;
        }
        hash.addData(block);
        // A short write, such as on a full disk, returns an empty hash, which main() takes as the
        // failure to write the file.
        if (file.write(block) != block.size())
            return QByteArray();
    }
    return hash.result();
}

// Returns an empty array if the file cannot be opened. The expected hash in main() is never empty,
// so a missing download counts as a differing file there. The device is read in pieces, so the 200
// MB are not held in memory.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

// The same split as the job's: equal shares, the last one takes the rest.
QStringList rangesOf(int count)
{
    QStringList ranges;
    // With 4 ranges each share is 52,428,800 bytes and the first range is "0-52428799". A count of
    // 3 would give shares of 69,905,066 bytes, and the last range would take the 2 left over. The
    // count must not be zero.
    const qint64 per = kSize / count;
    for (int i = 0; i < count; ++i) {
        const qint64 first = i * per;
        const qint64 limit = i == count - 1 ? kSize : (i + 1) * per;
        // Both ends of an HTTP byte range are inclusive, hence the limit less one. Without it
        // neighbouring ranges would overlap by a byte and the sum in curlParallel() would not
        // match.
        ranges << QStringLiteral("%1-%2").arg(first).arg(limit - 1);
    }
    return ranges;
}

// The old copy is removed before the clock runs, so a failed fetch cannot leave an earlier round's
// file to be hashed as this one's. Callers take a negative result as failure.
double curlSingle(const QString &url, const QString &target)
{
    QFile::remove(target);
    return CurlProcess::seconds({QStringLiteral("-sS"), QStringLiteral("-o"), target, url});
}

double curlParallel(const QString &url, const QString &folder, int count)
{
    // Parts of an earlier call must go first: a leftover part would be added to the received total
    // and could hide a failed range.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList urls;
    QStringList outputs;
    for (int i = 0; i < count; ++i) {
        urls << url;
        outputs << folder + QStringLiteral("/part%1").arg(i);
    }
    const QString config = folder + QStringLiteral(".cfg");
    if (!CurlProcess::writeConfig(config, urls, outputs, rangesOf(count)))
        return -1;
    // By default curl may hold back a transfer to see whether it can share a connection;
    // --parallel-immediate opens new ones at once, and --parallel-max lets all the ranges run
    // together.
    const double seconds = CurlProcess::seconds({QStringLiteral("-sS"), QStringLiteral("--no-progress-meter"),
                                                 QStringLiteral("--parallel"),
                                                 QStringLiteral("--parallel-immediate"),
                                                 QStringLiteral("--parallel-max"), QString::number(count),
                                                 QStringLiteral("-K"), config});
    qint64 received = 0;
    // A missing part has size 0 and makes the total too small. If the ranges were ignored, each
    // part would be the whole file and the total too large. Both cases return -1. The parts are
    // not joined or hashed, only their sizes are checked.
    for (const QString &output : qAsConst(outputs))
        received += QFileInfo(output).size();
    return received == kSize ? seconds : -1;
}

// A memory figure of this process from /proc, in bytes: "VmHWM" is the peak
// resident size since the last reset, "VmRSS" the present one.
qint64 residentMemory(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The colon makes the whole field name match, not just a prefix. A line such as "VmHWM:
        // 20480 kB" is cut to "20480" and gives 20,971,520 bytes.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}


// Runs one download to its end in a local event loop and returns the seconds, or -1 on an HTTP
// error or after five minutes. The job lives on this stack frame, so it is gone when the call
// returns.
double runRanged(const QString &url, const QString &folder, int threads)
{
    // main() and probeMemory() build this name again to find the result, so all three must change
    // together.
    const QString name = QStringLiteral("big%1.bin").arg(threads);
    VXDOWNLOAD::VXDownloadTaskInfo task;
    // Its own address per thread count, so that no job resumes another's.
    task.url = url + QStringLiteral("?threads=%1").arg(threads);
    task.redirectUrl = task.url;
    task.savePath = folder;
    task.threadCount = threads;
    task.urlInfos.append({QStringLiteral("application/octet-stream"), name, kSize});
    // Removed before the timer starts, so that the file of an earlier round can neither pass the
    // hash check nor add its deletion to the time.
    QFile::remove(folder + QLatin1Char('/') + name);

    QElapsedTimer timer;
    // The clock starts before the manager is built, so the job's set-up counts as part of the
    // download.
    timer.start();
    VXDOWNLOAD::VXDownloadThreadManager manager(&task);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&manager, &VXDOWNLOAD::VXDownloadThreadManager::sDownloadFinish, &loop, [&] {
        ok = true;
        loop.quit();
    });
    QObject::connect(&manager, &VXDOWNLOAD::VXDownloadThreadManager::sHttpError, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timer still pending when this function returns
    // is dropped with it. When it does fire, ok is still false and the result is -1.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    manager.startJob();
    loop.exec();
    return ok ? timer.nsecsElapsed() / 1e9 : -1;
}

// The memory figure comes from a process of its own that does nothing but
// the download, so that nothing left by the other runs counts.
int probeMain(const QString &url, const QString &folder, int threads)
{
    // Read before the download begins, so the difference from the later peak is what the download
    // added.
    const qint64 idle = residentMemory("VmRSS");
    const double seconds = runRanged(url, folder, threads);
    // Idle first, then peak, with one space between: probeMemory() splits the line in that order.
    // Nothing else may go to standard output in this mode.
    std::printf("%lld %lld\n", static_cast<long long>(idle), static_cast<long long>(residentMemory("VmHWM")));
    return seconds < 0 ? 1 : 0;
}

// Starts this program again as a probe and returns its peak in bytes, or -1 if it fails, takes
// over five minutes or leaves an incomplete file. If the process itself fails, *idle keeps the
// caller's value.
qint64 probeMemory(const QString &url, const QString &home, int threads, qint64 *idle)
{
    const QString folder = home + QStringLiteral("/probe%1").arg(threads);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VOMIX_HOME"), folder);
    probe.setProcessEnvironment(environment);
    // Standard error passes through to the console, while standard output stays captured for the
    // two figures.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory-probe"), url, folder, QString::number(threads)});
    if (!probe.waitForFinished(300000) || probe.exitCode() != 0)
        return -1;
    const QList<QByteArray> figures = probe.readAllStandardOutput().trimmed().split(' ');
    *idle = figures.value(0).toLongLong();
    const bool whole = fileHash(folder + QStringLiteral("/big%1.bin").arg(threads)).size() > 0
            && QFileInfo(folder + QStringLiteral("/big%1.bin").arg(threads)).size() == kSize;
    // The file is 200 MB, so without this the three probes would leave 600 MB in the temporary
    // directory until the end.
    QDir(folder).removeRecursively();
    return whole ? figures.value(1).toLongLong() : -1;
}

void printRate(const char *label, const QList<double> &seconds)
{
    const double median = RatioSeries::median(seconds);
    // The rate comes from the median time: a median of 0.5 s prints as 400.0 MB/s.
    std::printf("  %-34s %7.3f s %8.1f MB/s\n", label, median, kMegabytes / median);
}

// A median equal to the goal counts as met. The verdict is only printed and does not change the
// exit code.
void printRatio(const char *label, const RatioSeries &series, double goal)
{
    std::printf("  %-40s %s  goal >= %.2fx: %s\n", label, qPrintable(series.summary()), goal,
                series.median() >= goal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    // The probe branch comes before the temporary directory and the server, so the child starts
    // neither and keeps the VOMIX_HOME that probeMemory() gave it. Five arguments are the program,
    // the flag, the address, the folder and the thread count.
    if (argc == 5 && qstrcmp(argv[1], "--memory-probe") == 0) {
        QCoreApplication app(argc, argv);
        return probeMain(app.arguments().at(2), app.arguments().at(3), app.arguments().at(4).toInt());
    }
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench_rangeddownload-XXXXXX"));
    qputenv("VOMIX_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);

    NginxServer server;
    if (!server.start()) {
        std::printf("cannot run nginx: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    const QString folder = home.path() + QStringLiteral("/save");
    QDir().mkpath(folder);

    std::printf("writing %.0f MB for nginx to serve...\n", kMegabytes);
    const QByteArray expected = writeBody(server.documentRoot() + QStringLiteral("/big.bin"));
    if (expected.isEmpty()) {
        std::printf("cannot write the file to serve\n");
        return 1;
    }
    const QString url = server.url(QStringLiteral("/big.bin"));

    // The server must be far faster than what is measured on it.
    double bestSink = 1e9;
    // Writing to /dev/null leaves the disk out, and the best of three tries shows what the server
    // can reach. The warning below appears if that try took more than about 0.195 s (200 / 1024).
    for (int i = 0; i < 3; ++i) {
        const double t = CurlProcess::seconds({QStringLiteral("-sS"), QStringLiteral("-o"),
                                               QStringLiteral("/dev/null"), url});
        if (t < 0) {
            std::printf("curl cannot fetch %s\n", qPrintable(url));
            return 1;
        }
        bestSink = qMin(bestSink, t);
    }
    std::printf("nginx on port %u: curl alone fetches at %.0f MB/s\n", server.port(), kMegabytes / bestSink);
    if (kMegabytes / bestSink < 1024)
        std::printf("WARNING: below 1 GB/s: the server (or a busy machine) is the limit of these figures\n");

    const QString curlFile = folder + QStringLiteral("/curl.bin");
    const QString curlParts = home.path() + QStringLiteral("/curlparts");
    // The code below looks results up by the literal keys 1, 4 and 8. QMap's operator[] inserts 0
    // for a missing key, so dropping a count here would put zero times into the ratios.
    const QList<int> threadCounts = {1, 4, 8};

    // Warm-up, not counted: page cache, first connections, the job files.
    curlSingle(url, curlFile);
    runRanged(url, folder, 4);

    QList<double> curlOne;
    QMap<int, QList<double>> curlMany;
    QMap<int, QList<double>> ours;
    RatioSeries oneVsCurl;
    RatioSeries fourVsCurl;
    RatioSeries fourVsParallel;
    RatioSeries fourVsOne;
    RatioSeries eightVsCurl;
    RatioSeries eightVsParallel;
    bool filesDiffer = false;
    for (int round = 0; round < kRounds; ++round) {
        const double single = curlSingle(url, curlFile);
        if (single < 0) {
            std::printf("curl failed\n");
            return 1;
        }
        // Hashing lies outside the timed spans. A difference is remembered and the rounds go on,
        // so the figures are still printed before main() returns 1.
        filesDiffer |= fileHash(curlFile) != expected;
        curlOne << single;
        // This round's times only, so that each ratio pairs two runs made close together and a
        // slow spell of the machine tends to touch both.
        QMap<int, double> roundOurs;
        QMap<int, double> roundParallel;
        for (int threads : threadCounts) {
            if (threads > 1) {
                const double parallel = curlParallel(url, curlParts, threads);
                if (parallel < 0) {
                    std::printf("curl --parallel with %d ranges failed\n", threads);
                    return 1;
                }
                curlMany[threads] << parallel;
                roundParallel[threads] = parallel;
            }
            const double t = runRanged(url, folder, threads);
            if (t < 0) {
                std::printf("ranged download with %d threads failed\n", threads);
                return 1;
            }
            filesDiffer |= fileHash(folder + QStringLiteral("/big%1.bin").arg(threads)) != expected;
            ours[threads] << t;
            roundOurs[threads] = t;
        }
        // The reference time goes first and ours second. The bytes are the same, so the ratio of
        // rates is reference time over our time: 0.50 s for curl and 0.40 s for ours is 1.25.
        // Swapped arguments would turn the result upside down.
        oneVsCurl.add(single, roundOurs[1]);
        fourVsCurl.add(single, roundOurs[4]);
        fourVsParallel.add(roundParallel[4], roundOurs[4]);
        // Here the reference is our own job with one thread, so the ratio shows what the extra
        // ranges gain.
        fourVsOne.add(roundOurs[1], roundOurs[4]);
        eightVsCurl.add(single, roundOurs[8]);
        eightVsParallel.add(roundParallel[8], roundOurs[8]);
        std::printf("round %d: curl %.0f MB/s, ranged 1/4/8: %.0f / %.0f / %.0f MB/s\n", round + 1,
                    kMegabytes / single, kMegabytes / roundOurs[1], kMegabytes / roundOurs[4],
                    kMegabytes / roundOurs[8]);
    }

    std::printf("\n%.0f MB, median of %d rounds\n", kMegabytes, kRounds);
    printRate("curl, one stream", curlOne);
    printRate("curl --parallel, 4 ranges", curlMany[4]);
    printRate("curl --parallel, 8 ranges", curlMany[8]);
    printRate("ranged job, 1 thread", ours[1]);
    printRate("ranged job, 4 threads", ours[4]);
    printRate("ranged job, 8 threads", ours[8]);
    std::printf("ratios (rate of ours / rate of the reference, same round):\n");
    printRatio("1 thread  / curl one stream", oneVsCurl, 0.9);
    printRatio("4 threads / 1 thread", fourVsOne, 1.0);
    printRatio("4 threads / curl --parallel 4 ranges", fourVsParallel, 0.9);
    std::printf("  %-40s %s\n", "4 threads / curl one stream", qPrintable(fourVsCurl.summary()));
    std::printf("  %-40s %s\n", "8 threads / curl one stream", qPrintable(eightVsCurl.summary()));
    std::printf("  %-40s %s\n", "8 threads / curl --parallel 8 ranges", qPrintable(eightVsParallel.summary()));
    const double mib = 1024.0 * 1024.0;
    for (int threads : threadCounts) {
        qint64 idle = 0;
        const qint64 peak = probeMemory(url, home.path(), threads, &idle);
        // A failed probe returns -1, and the test peak > 0 reports it as not met; without that
        // test it would pass as being below 64 MB.
        std::printf("peak resident memory of a process that fetches it with %d thread%s: %.1f MB "
                    "(%.1f MB before it starts)%s\n", threads, threads == 1 ? "" : "s", peak / mib, idle / mib,
                    peak > 0 && peak < 64 * mib ? "" : "  goal < 64 MB: NOT MET");
    }
    if (filesDiffer)
        std::printf("ERROR: a downloaded file differs from the served one\n");
    // Only a differing file gives a failing exit code here; missed speed or memory goals still
    // return 0.
    return filesDiffer ? 1 : 0;
}
