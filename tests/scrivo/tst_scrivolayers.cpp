/*
 * Checks that the layer script finds a forbidden include in the page editor's sources and lets the
 * permitted ones through. Each row copies the source tree into a temporary folder, appends one
 * include to an editor file there and runs the script on the copy, so the real tree is never
 * changed. The script's exit code and its message, with file and line, are then compared with the
 * row.
 */
#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

// The layer check reads the page editor too: it may include fendal and
// objectstore, and nothing of the main program.
class TestScrivoLayers : public QObject {
  Q_OBJECT

  static bool copyTree(const QString &to) {
    const QDir from(QStringLiteral(SOURCE_ROOT));
    // This file goes along with the sources because the script is pointed at the copy and not at
    // SOURCE_ROOT.
    const QString order = QStringLiteral("cmake/VomixHelpers.cmake");
    if (!QDir().mkpath(to + QStringLiteral("/cmake")) ||
        !QFile::copy(from.filePath(order), to + '/' + order))
      return false;
    for (const QString &top : {"fendal", "objectstore", "scrivo", "vomix"}) {
      QDirIterator it(from.filePath(top), QDir::Files,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString path = it.next();
        // Only headers and sources are copied; an include added to another kind of file would not
        // reach the copy.
        if (!path.endsWith(QLatin1String(".h")) &&
            !path.endsWith(QLatin1String(".cpp")))
          continue;
        // Keeps each file's path relative to the tree, since the message names the layer by its
        // folder, as in "vomix/shared".
        const QString target =
            to + QLatin1Char('/') + from.relativeFilePath(path);
        // QFile::copy() does not create folders, so the target's folder must exist first.
        if (!QDir().mkpath(QFileInfo(target).path()) ||
            !QFile::copy(path, target))
          return false;
      }
    }
    return true;
  }

private slots:
  void editorIncludes_data() {
    QTest::addColumn<QByteArray>("include");
    QTest::addColumn<QString>("message"); // empty: allowed
    QTest::newRow("common services")
        << QByteArray("#include \"vxlog.h\"") << QString();
    QTest::newRow("object storage")
        << QByteArray("#include \"objectstoresigner.h\"") << QString();
    QTest::newRow("main program's shared layer")
        << QByteArray("#include \"accountstatus.h\"")
        << QStringLiteral("includes \"accountstatus.h\" of vomix/shared, a "
                          "layer above scrivo");
    QTest::newRow("main program's window")
        << QByteArray("#include \"mainwindow.h\"")
        << QStringLiteral(
               "includes \"mainwindow.h\" of vomix/home, a layer above scrivo");
  }

  void editorIncludes() {
    QFETCH(QByteArray, include);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(copyTree(dir.path()));
    const QString file = QStringLiteral("scrivo/renamedialog.cpp");
    QFile source(dir.filePath(file));
    QVERIFY(source.open(QIODevice::ReadWrite));
    const int line = source.readAll().count('\n') + 1;
    source.write(include + '\n');
    source.close();

    // Both output channels are merged, so the message is found whichever one the script writes to.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        QStringLiteral("bash"),
        {QStringLiteral(SOURCE_ROOT "/scripts/check-layers.sh"), dir.path()});
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAll());
    if (message.isEmpty()) {
      QVERIFY2(process.exitCode() == 0, qPrintable(output));
      return;
    }
    QCOMPARE(process.exitCode(), 1);
    // One whole output line must equal the expected text, so a right message with a wrong line or
    // path fails.
    QVERIFY2(output.split('\n').contains(
                 QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)),
             qPrintable(output));
  }
};

VOMIX_TEST_MAIN(TestScrivoLayers)
#include "tst_scrivolayers.moc"
