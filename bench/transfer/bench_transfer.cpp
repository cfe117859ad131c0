// Transfer figures on loopback, each as a ratio to curl timed in the same
// round (median of five rounds, with the minimum and maximum):
//  - 200 pictures of 50 KB served by nginx, through DownloadTask on the
//    global pool, against `curl --parallel` (8 at once);
//  - a 20 MB file through the multipart upload to the fake object store,
//    against `curl -T` of the same bytes to it by a signed address, timed
//    as curl reports the transfer (its process start left out); that rate
//    is also the check that the store is not the limit.
// "--pictures" or "--upload" runs one half alone, "--rounds N" sets the
// rounds (five by default), as for a profile of many. Both go through libcurl
// on the calling thread (Fendal::BulkTransfer); what is left of the upload's
// lag is the multipart protocol itself: a hundred requests, each answered
// before its connection takes the next part, against one stream.
#include "curlprocess.h"
#include "downloadtask.h"
#include "fakeobjectstore.h"
#include "httpfile.h"
#include "nginxserver.h"
#include "objectstoreclient.h"
#include "objectstoresettings.h"
#include "photomanager.h"
#include "ratioseries.h"
#include "testenvironment.h"
#include "vsetting.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>

using VomixTest::FakeObjectStore;

namespace {

constexpr int Pictures = 200;
constexpr int PictureSize = 50 * 1024;
constexpr int Parallel = 8;
constexpr int DefaultRounds = 5;
constexpr int UploadSize = 20 * 1024 * 1024;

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
    const int files = QDir(PhotoManager::tempFolder()).entryList(QDir::Files).size();
    if (files != Pictures || owner.done != 1)
        std::printf("  warning: %d files, done %d times\n", files, owner.done);
    return seconds;
}

double curlPicturesSeconds(const QStringList &urls, const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList outputs;
    for (int i = 0; i < urls.size(); ++i)
        outputs << folder + QLatin1Char('/') + QString::number(i);
    const QString config = folder + QStringLiteral(".cfg");
    CurlProcess::writeConfig(config, urls, outputs);
    QString error;
    const double seconds = CurlProcess::seconds({QStringLiteral("-sS"), QStringLiteral("--no-progress-meter"),
                                                 QStringLiteral("--parallel"),
                                                 QStringLiteral("--parallel-max"), QString::number(Parallel),
                                                 QStringLiteral("-K"), config}, &error);
    if (seconds < 0 || QDir(folder).entryList(QDir::Files).size() != Pictures)
        std::printf("  warning: curl fetched %d pictures %s\n", QDir(folder).entryList(QDir::Files).size(),
                    qPrintable(error));
    return seconds;
}

// The same bytes in one signed PUT; "Expect:" keeps curl from waiting for a
// "100 Continue" that the fake store never sends. Gives the wall time, and
// in `transfer` the transfer as curl timed it.
double curlUploadSeconds(const FakeObjectStore &store, const QString &local, double *transfer)
{
    const QString key = QStringLiteral("bench/curl-upload.bin");
    ObjectStoreClient client(ObjectStoreSettings::pictureHostConfig());
    const QString url = client.signedUrl(store.bucket(), key, QDateTime::currentSecsSinceEpoch() + 600, "PUT");
    QString error;
    const double seconds = CurlProcess::seconds({QStringLiteral("-sS"), QStringLiteral("--fail"),
                                                 QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                 QStringLiteral("-H"), QStringLiteral("Expect:"),
                                                 QStringLiteral("-T"), local, url}, transfer, &error);
    if (seconds < 0 || store.object(key).size() != UploadSize)
        std::printf("  warning: curl upload failed %s\n", qPrintable(error));
    return seconds;
}

double multipartSeconds(const QString &local)
{
    HttpFile http;
    QElapsedTimer timer;
    timer.start();
    const bool ok = http.uploadFileByOSSByVomix(local, QStringLiteral("http://h/bench/upload.bin"));
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ok)
        std::printf("  warning: multipart upload failed\n");
    return seconds;
}

void printFigure(const char *what, const QList<double> &seconds, double megabytes)
{
    const double median = RatioSeries::median(seconds);
    std::printf("  %-28s %7.3f s %8.1f MB/s\n", what, median, megabytes / median);
}

void printRatio(const char *what, const RatioSeries &series, double goal)
{
    std::printf("  %-28s %s  goal >= %.2fx: %s\n", what, qPrintable(series.summary()), goal,
                series.median() >= goal ? "met" : "not met");
}

} // namespace

int main(int argc, char *argv[])
{
    VomixTest::TestEnvironment environment;
    qputenv("QT_LOGGING_RULES", "default.debug=false");
    QApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(100);

    NginxServer server;
    if (!server.start()) {
        std::printf("cannot run nginx: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    QDir(server.documentRoot()).mkpath(QStringLiteral("pics"));
    QStringList urls;
    for (int i = 0; i < Pictures; ++i) {
        const QString path = QStringLiteral("/pics/%1.jpg").arg(i);
        QFile file(server.documentRoot() + path);
        if (!file.open(QIODevice::WriteOnly) || file.write(randomBytes(PictureSize)) != PictureSize) {
            std::printf("cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        urls << server.url(path);
    }
    const QString curlFolder = VomixTest::TestEnvironment::root() + QStringLiteral("/curl/out");

    const QStringList arguments = QCoreApplication::arguments();
    const bool picturesOnly = arguments.contains(QStringLiteral("--pictures"));
    const bool uploadOnly = arguments.contains(QStringLiteral("--upload"));
    const int roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = roundsAt > 0 ? qMax(1, arguments.value(roundsAt + 1).toInt()) : DefaultRounds;

    if (!uploadOnly) {
        // one warm-up each, then the rounds
        downloadTaskSeconds(urls);
        curlPicturesSeconds(urls, curlFolder);
        QList<double> ours;
        QList<double> theirs;
        RatioSeries pictures;
        for (int round = 0; round < rounds; ++round) {
            const double reference = curlPicturesSeconds(urls, curlFolder);
            const double own = downloadTaskSeconds(urls);
            theirs << reference;
            ours << own;
            pictures.add(reference, own);
        }
        const double pictureMegabytes = double(Pictures) * PictureSize / (1024.0 * 1024.0);
        std::printf("download of %d pictures of %d KB from nginx on port %u, %d at once, median of %d rounds\n",
                    Pictures, PictureSize / 1024, server.port(), Parallel, rounds);
        printFigure("curl --parallel", theirs, pictureMegabytes);
        printFigure("DownloadTask on the pool", ours, pictureMegabytes);
        printRatio("DownloadTask / curl", pictures, 0.9);
    }
    if (picturesOnly)
        return 0;

    FakeObjectStore store;
    Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), store.baseUrl());
    const QString local = VomixTest::TestEnvironment::root() + QStringLiteral("/upload.bin");
    QFile file(local);
    if (!file.open(QIODevice::WriteOnly) || file.write(randomBytes(UploadSize)) != UploadSize) {
        std::printf("cannot write %s\n", qPrintable(local));
        return 1;
    }
    file.close();

    // two warm-ups each: the store takes a body into the memory of the
    // object it replaces, which the second upload of a key first finds
    double transfer = 0;
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
        curlUploadSeconds(store, local, &transfer);
        multipartSeconds(local);
    }
    QList<double> curlUploads;
    QList<double> curlTransfers;
    QList<double> uploads;
    RatioSeries upload;
    RatioSeries uploadWall;
    for (int round = 0; round < rounds; ++round) {
        const double reference = curlUploadSeconds(store, local, &transfer);
        const double own = multipartSeconds(local);
        curlUploads << reference;
        curlTransfers << transfer;
        std::printf("  round %d: curl %.1f ms, ours %.1f ms\n", round, transfer * 1e3, own * 1e3);
        uploads << own;
        upload.add(transfer, own);
        uploadWall.add(reference, own);
    }
    const double uploadMegabytes = UploadSize / (1024.0 * 1024.0);
    std::printf("upload of %.0f MB to the fake object store, median of %d rounds\n", uploadMegabytes, rounds);
    printFigure("curl -T, wall (with start)", curlUploads, uploadMegabytes);
    printFigure("curl -T, as curl timed it", curlTransfers, uploadMegabytes);
    // The store must not be what limits the figures measured against it.
    QList<double> curlRates;
    for (double seconds : qAsConst(curlTransfers))
        curlRates << (seconds > 0 ? uploadMegabytes / seconds : 0);
    std::sort(curlRates.begin(), curlRates.end());
    const double storeRate = RatioSeries::median(curlRates);
    std::printf("  %-28s %.0f MB/s (min %.0f, max %.0f)  goal >= 1024 MB/s: %s\n", "fake store under curl -T",
                storeRate, curlRates.first(), curlRates.last(), storeRate >= 1024 ? "met" : "NOT MET");
    if (storeRate < 1024)
        std::printf("  WARNING: the store (or a busy machine) is the limit of the upload figure\n");
    std::printf("  %-28s %7.3f s %8.1f MB/s (parts of %lld bytes)\n", "multipart upload",
                RatioSeries::median(uploads), uploadMegabytes / RatioSeries::median(uploads),
                static_cast<long long>(HttpFile::PartSize));
    std::printf("  %-28s %s\n", "multipart / curl -T wall", qPrintable(uploadWall.summary()));
    printRatio("multipart / curl -T transfer", upload, 0.8);
    if (store.signatureFailures() != 0)
        std::printf("ERROR: %d requests were refused for their signature\n", store.signatureFailures());
    return store.signatureFailures() == 0 ? 0 : 1;
}

#include "bench_transfer.moc"
