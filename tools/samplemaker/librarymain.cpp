// Makes the sample library folder that the sample maker service serves:
//   samplelibrary <folder>

#include "samplelibrary.h"

#include <QGuiApplication>
#include <QTextStream>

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
    err << "samplelibrary: sample library written to " << arguments.at(1) << Qt::endl;
    return 0;
}
