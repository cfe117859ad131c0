#ifndef TESTLOG_H
#define TESTLOG_H

#include "testenvironment.h"
#include "vxlog.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace VomixTest {

// Everything the program's log files under the test's data folder hold so
// far. Starting the log again on the same files flushes what is buffered.
inline QString logText()
{
    Fendal::VXLog::ShutdownLogSystem();
    static const QByteArray program = QFile::encodeName(TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    QString text;
    const QDir dir(TestEnvironment::dataDir() + "/Logs");
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

} // namespace VomixTest

#endif // TESTLOG_H
