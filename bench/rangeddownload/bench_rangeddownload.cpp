// Ranged downloader against curl on loopback: one 200 MB file served from
// memory by the fake maker service, fetched with 1, 4 and 8 ranges and by a
// single curl stream. Prints times, rates and ratios to curl.

#include "fakemakerservice.h"
#include "vxdownloadtaskinfo.h"
#include "vxdownloadthreadmanager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using VomixTest::FakeMakerService;

namespace {

const int kSize = 200 * 1024 * 1024;

QByteArray makeBody()
{
    QByteArray bytes(kSize, Qt::Uninitialized);
    quint64 x = 88172645463325252ull;
    auto *words = reinterpret_cast<quint64 *>(bytes.data());
    for (int i = 0; i < kSize / 8; ++i) {
        x ^= x << 13; x ^= x >> 7; x ^= x << 17;
        words[i] = x;
    }
    return bytes;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

double runCurl(const QString &url, const QString &target)
{
    QFile::remove(target);
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), target, url});
    if (!curl.waitForFinished(300000) || curl.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

double runRanged(const QString &url, const QString &folder, int threads)
{
    VXDOWNLOAD::VXDownloadTaskInfo task;
    task.url = url + QStringLiteral("?threads=%1").arg(threads);
    task.redirectUrl = task.url;
    task.savePath = folder;
    task.threadCount = threads;
    task.urlInfos.append({QStringLiteral("application/octet-stream"), QStringLiteral("big%1.bin").arg(threads), kSize});
    QFile::remove(folder + QStringLiteral("/big%1.bin").arg(threads));

    QElapsedTimer timer;
    timer.start();
    VXDOWNLOAD::VXDownloadThreadManager manager(&task);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&manager, &VXDOWNLOAD::VXDownloadThreadManager::sDownloadFinish, &loop, [&] {
        ok = true;
        loop.quit();
    });
    QObject::connect(&manager, &VXDOWNLOAD::VXDownloadThreadManager::sHttpError, &loop, &QEventLoop::quit);
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    manager.startJob();
    loop.exec();
    return ok ? timer.nsecsElapsed() / 1e9 : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("VOMIX_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "default.debug=false");

    const QString folder = home.path() + QStringLiteral("/save");
    QDir().mkpath(folder);

    std::printf("generating %d MB...\n", kSize / (1024 * 1024));
    const QByteArray body = makeBody();
    const QString source = home.path() + QStringLiteral("/source.bin");
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(body);
    }
    const QByteArray expected = fileHash(source);

    FakeMakerService service;
    service.onRequest([&body](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (!request.path.startsWith(QLatin1String("/big.bin")))
            return false;
        reply.contentType = "application/octet-stream";
        const QByteArray range = request.header("range");
        if (!range.startsWith("bytes=")) {
            reply.body = body;
            return true;
        }
        const QList<QByteArray> bounds = range.mid(6).split('-');
        const int from = bounds.value(0).toInt();
        const int to = bounds.value(1).isEmpty() ? body.size() - 1 : bounds.value(1).toInt();
        reply.status = 206;
        reply.body = body.mid(from, to - from + 1);
        reply.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                      + QByteArray::number(to) + '/' + QByteArray::number(body.size())});
        return true;
    });
    const QString url = service.url(QStringLiteral("/big.bin"));
    const double mb = kSize / (1024.0 * 1024.0);

    const int rounds = 3;
    double curlBest = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const double t = runCurl(url, folder + QStringLiteral("/curl.bin"));
        if (t < 0) {
            std::printf("curl failed\n");
            return 1;
        }
        curlBest = qMin(curlBest, t);
    }
    const bool curlOk = fileHash(folder + QStringLiteral("/curl.bin")) == expected;
    std::printf("%-22s %8.3f s %9.1f MB/s %s\n", "curl (1 stream)", curlBest, mb / curlBest,
                curlOk ? "" : "(file differs)");

    for (int threads : {1, 4, 8}) {
        double best = 1e9;
        for (int i = 0; i < rounds; ++i) {
            const double t = runRanged(url, folder, threads);
            if (t < 0) {
                std::printf("ranged download with %d threads failed\n", threads);
                return 1;
            }
            best = qMin(best, t);
        }
        const bool same = fileHash(folder + QStringLiteral("/big%1.bin").arg(threads)) == expected;
        std::printf("ranged, %d thread%-8s %8.3f s %9.1f MB/s  %.2f of curl's rate %s\n", threads,
                    threads == 1 ? "" : "s", best, mb / best, curlBest / best,
                    same ? "" : "(file differs)");
    }
    return 0;
}
