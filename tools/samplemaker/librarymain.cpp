// Makes the sample library folder that the sample maker service serves:
//   samplelibrary <folder>
// Each making leaves a stamp of its own in the folder ("stamp"): a service
// that kept a run's changes for another making starts from the sample again.

#include "samplelibrary.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <QUuid>

int main(int argc, char *argv[])
{
    // pictures are drawn off screen; no display needed
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 || arguments.at(1).startsWith(QLatin1Char('-'))) {
        err << "usage: samplelibrary <folder>" << Qt::endl;
        return 2;
    }
    QString error;
    if (!SampleLibrary::write(arguments.at(1), &error)) {
        err << "samplelibrary: " << error << Qt::endl;
        return 1;
    }
    QSaveFile stamp(QDir(arguments.at(1)).filePath(QStringLiteral("stamp")));
    const QByteArray made = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + ' '
            + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(made) != made.size() || !stamp.commit()) {
        err << "samplelibrary: cannot write " << stamp.fileName() << ": " << stamp.errorString() << Qt::endl;
        return 1;
    }
    err << "samplelibrary: sample library written to " << arguments.at(1) << Qt::endl;
    return 0;
}
