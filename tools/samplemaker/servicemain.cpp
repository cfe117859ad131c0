// The sample maker web service: answers the program from a sample library
// folder on 127.0.0.1, so the program can be run end to end without the
// maker's servers. It is the object store of the run too: point the
// program's "oss_endpoint" and "oss_picture_host" at it, and what the
// program uploads is kept until the service ends and served back.
//   samplemaker --port N --data <folder>
// Prints "PORT <n>" as its first line once it listens.

#include "fakemakerservice.h"
#include "portrelay.h"
#include "samplelibrary.h"
#include "sampleobjectstore.h"
#include "sampleservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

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
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Log no requests."));
    parser.addOption(portOption);
    parser.addOption(dataOption);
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

    SampleService sample(library);
    SampleObjectStore objects;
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
