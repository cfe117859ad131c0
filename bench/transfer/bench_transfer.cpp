// Transfer figures on loopback:
//  - 200 pictures of 50 KB through DownloadTask on the global pool, against
//    the same fetches by `curl --parallel` (8 at once);
//  - a 20 MB file through the multipart upload to the fake object store.
#include "downloadtask.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "httpfile.h"
#include "photomanager.h"
#include "testenvironment.h"
#include "vsetting.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

constexpr int Pictures = 200;
constexpr int PictureSize = 50 * 1024;
constexpr int Parallel = 8;
constexpr int Rounds = 5;

QByteArray randomBytes(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    return data;
}

class Owner : public QObject
{
    Q_OBJECT
public:
    int done = 0;
public slots:
    void loadAllDataDone() { ++done; }
    void showErrorMessage(int) {}
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double downloadTaskSeconds(const QStringList &urls)
{
    QDir(PhotoManager::tempFolder()).removeRecursively();
    QMap<QString, int> plan;
    for (const QString &url : urls)
        plan.insert(url, 0);
    Owner owner;
    DownloadTask task(&owner, nullptr, plan);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Parallel; ++i)
        QThreadPool::globalInstance()->start(&task);
    QThreadPool::globalInstance()->waitForDone();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QCoreApplication::processEvents();
    int files = QDir(PhotoManager::tempFolder()).entryList(QDir::Files).size();
    if (files != Pictures || owner.done != 1)
        std::printf("  warning: %d files, done %d times\n", files, owner.done);
    return seconds;
}

double curlSeconds(const QStringList &urls, const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile config(folder + QStringLiteral("/../curl.cfg"));
    config.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 0; i < urls.size(); ++i)
        config.write("url = \"" + urls.at(i).toUtf8() + "\"\noutput = \"" + folder.toUtf8() + "/"
                     + QByteArray::number(i) + "\"\n");
    config.close();
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("--silent"), QStringLiteral("--parallel"),
                                        QStringLiteral("--parallel-max"), QString::number(Parallel),
                                        QStringLiteral("-K"), config.fileName()});
    curl.waitForFinished(120000);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (curl.exitCode() != 0 || QDir(folder).entryList(QDir::Files).size() != Pictures)
        std::printf("  warning: curl exit %d\n", curl.exitCode());
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    VomixTest::TestEnvironment environment;
    QApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(100);

    FakeMakerService service;
    QStringList urls;
    for (int i = 0; i < Pictures; ++i) {
        const QString path = QStringLiteral("/pics/%1.jpg").arg(i);
        service.onPath(path, FakeMakerService::text(randomBytes(PictureSize)));
        urls << service.url(path);
    }
    const QString curlFolder = VomixTest::TestEnvironment::root() + QStringLiteral("/curl/out");

    // one warm-up each, then the median of the rounds
    downloadTaskSeconds(urls);
    curlSeconds(urls, curlFolder);
    QList<double> ours;
    QList<double> theirs;
    for (int round = 0; round < Rounds; ++round) {
        ours << downloadTaskSeconds(urls);
        theirs << curlSeconds(urls, curlFolder);
    }
    const double megabytes = double(Pictures) * PictureSize / (1024.0 * 1024.0);
    const double oursS = median(ours);
    const double curlS = median(theirs);
    std::printf("download of %d pictures of %d KB, %d at once (median of %d rounds)\n",
                Pictures, PictureSize / 1024, Parallel, Rounds);
    std::printf("  DownloadTask on the pool: %.3f s (%.1f MB/s)\n", oursS, megabytes / oursS);
    std::printf("  curl --parallel:          %.3f s (%.1f MB/s)\n", curlS, megabytes / curlS);
    std::printf("  throughput ratio (ours / curl): %.2f\n", curlS / oursS);

    FakeObjectStore store;
    Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), store.baseUrl());
    const QString local = VomixTest::TestEnvironment::root() + QStringLiteral("/upload.bin");
    QFile file(local);
    file.open(QIODevice::WriteOnly);
    file.write(randomBytes(20 * 1024 * 1024));
    file.close();
    QList<double> uploads;
    for (int round = 0; round < 3; ++round) {
        HttpFile http;
        QElapsedTimer timer;
        timer.start();
        const bool ok = http.uploadFileByOSSByVomix(local, QStringLiteral("http://h/bench/upload.bin"));
        uploads << timer.nsecsElapsed() / 1e9;
        if (!ok)
            std::printf("  warning: upload failed\n");
    }
    const double uploadS = median(uploads);
    std::printf("multipart upload of 20 MB in parts of %lld bytes: %.3f s, %.1f MB/s\n",
                static_cast<long long>(HttpFile::PartSize), uploadS, 20.0 / uploadS);
    return 0;
}

#include "bench_transfer.moc"
