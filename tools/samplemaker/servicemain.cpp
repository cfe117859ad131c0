// The sample maker web service: answers the program from a sample library
// folder on 127.0.0.1, so the program can be run end to end without the
// maker's servers. It is the object store of the run too: point the
// program's "oss_endpoint" and "oss_picture_host" at it, and what the
// program uploads is kept and served back.
//   samplemaker --port N --data <folder> [--keep <folder>]
// With --keep, what a run changes (the records, the sessions signed in and
// the uploads) is written to that folder as each change is answered and
// read back at the next start, for as long as the library stays the one it
// was made with; without it, everything is gone when the service ends.
// Prints "PORT <n>" as its first line once it listens.

#include "fakemakerservice.h"
#include "portrelay.h"
#include "samplelibrary.h"
#include "sampleobjectstore.h"
#include "sampleservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

// The library's own mark: its content and the stamp its maker gave it, so a
// library made again is another library even where its content is the same.
QByteArray libraryStamp(const QString &libraryFolder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &name : { QStringLiteral("sample.json"), QStringLiteral("stamp") }) {
        QFile file(QDir(libraryFolder).filePath(name));
        hash.addData(name.toUtf8());
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
    }
    return hash.result().toHex();
}

// Readies the kept folder for the library: what was kept for another one (or
// for none known) goes, so the run starts from the sample and never mixes
// two libraries' records. False with `error` set when it cannot be readied.
bool readyKeptFolder(const QString &folder, const QByteArray &stamp, bool *fresh, QString *error)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    QFile kept(dir.filePath(QStringLiteral("library.stamp")));
    *fresh = !kept.open(QIODevice::ReadOnly) || kept.readAll().trimmed() != stamp;
    kept.close();
    if (!*fresh)
        return true;
    // the stamp is written last: a start cut short here clears again
    for (const QString &sub : { QStringLiteral("records"), QStringLiteral("objects") }) {
        QDir old(dir.filePath(sub));
        if (old.exists() && !old.removeRecursively()) {
            *error = QStringLiteral("cannot clear %1").arg(old.path());
            return false;
        }
    }
    QSaveFile file(kept.fileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(stamp + '\n') != stamp.size() + 1 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("samplemaker"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sample maker web service for Vomix."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1; 0 takes a free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("Folder with the sample library (see samplelibrary)."),
                                        QStringLiteral("folder"));
    const QCommandLineOption keepOption(QStringLiteral("keep"),
                                        QStringLiteral("Folder where the run's changes and uploads are kept across "
                                                       "starts; memory only without it."),
                                        QStringLiteral("folder"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Log no requests."));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(keepOption);
    parser.addOption(quietOption);
    parser.process(app);

    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "samplemaker: --port wants a number from 0 to 65535" << Qt::endl;
        return 2;
    }
    if (!parser.isSet(dataOption)) {
        err << "samplemaker: --data <folder> is missing" << Qt::endl;
        return 2;
    }

    SampleLibrary library;
    QString error;
    if (!library.load(parser.value(dataOption), &error)) {
        err << "samplemaker: " << error << Qt::endl;
        return 1;
    }

    QString keptRecords;
    QString keptObjects;
    if (parser.isSet(keepOption)) {
        if (parser.value(keepOption).isEmpty()) {
            err << "samplemaker: --keep wants a folder" << Qt::endl;
            return 2;
        }
        const QString kept = QDir(parser.value(keepOption)).absolutePath();
        bool fresh = false;
        if (!readyKeptFolder(kept, libraryStamp(library.folder()), &fresh, &error)) {
            err << "samplemaker: " << error << Qt::endl;
            return 1;
        }
        err << "samplemaker: " << (fresh ? "starting from the sample, keeping the run in " : "going on with the run kept in ")
            << kept << Qt::endl;
        keptRecords = kept + QStringLiteral("/records");
        keptObjects = kept + QStringLiteral("/objects");
    }

    SampleService sample(library, keptRecords);
    SampleObjectStore objects(keptObjects);
    VomixTest::FakeMakerService service;
    if (service.port() == 0) {
        err << "samplemaker: cannot listen on 127.0.0.1" << Qt::endl;
        return 1;
    }
    const bool quiet = parser.isSet(quietOption);
    service.onRequest([&sample, &objects, quiet](const SampleService::Request &request, SampleService::Reply &reply) {
        if (!quiet) {
            const QByteArray line = SampleService::describe(request).toUtf8() + '\n';
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            std::fflush(stderr);
        }
        return objects.answer(request, reply) || sample.answer(request, reply);
    });
    // a long-running service keeps no request history
    QObject::connect(&service, &VomixTest::FakeMakerService::requestReceived, &service,
                     [&service] { service.clearRequests(); }, Qt::DirectConnection);

    quint16 shown = service.port();
    PortRelay relay(service.port());
    if (port != 0) {
        if (!relay.listen(QHostAddress::LocalHost, quint16(port))) {
            err << "samplemaker: cannot listen on 127.0.0.1:" << port << ": " << relay.errorString() << Qt::endl;
            return 1;
        }
        shown = relay.serverPort();
    }

    std::printf("PORT %u\n", unsigned(shown));
    std::fflush(stdout);
    err << "samplemaker: serving " << library.folder() << " on http://127.0.0.1:" << shown << Qt::endl;
    return app.exec();
}
