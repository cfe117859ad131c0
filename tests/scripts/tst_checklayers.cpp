#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

// scripts/check-layers.sh on the real tree and on copies with one bad include.
class TestCheckLayers : public QObject
{
    Q_OBJECT

    struct Result
    {
        int exitCode = -1;
        QString output;
    };

    static Result runCheck(const QString &root)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("bash"),
                      {QStringLiteral(SOURCE_ROOT "/scripts/check-layers.sh"), root});
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    // The source folders the check reads, copied so that one file can be spoilt.
    static bool copyTree(const QString &to)
    {
        const QDir from(QStringLiteral(SOURCE_ROOT));
        for (const QString &top : {"fendal", "objectstore", "gebron", "lissar", "vomix"}) {
            QDirIterator it(from.filePath(top), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (!path.endsWith(QLatin1String(".h")) && !path.endsWith(QLatin1String(".cpp")))
                    continue;
                const QString target = to + QLatin1Char('/') + from.relativeFilePath(path);
                if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
                    return false;
            }
        }
        return true;
    }

    static int appendLine(const QString &path, const QByteArray &line)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return -1;
        const int lines = file.readAll().count('\n');
        file.write(line + '\n');
        return lines + 1;
    }

private slots:
    void realTreeKeepsItsLayers()
    {
        const Result result = runCheck(QStringLiteral(SOURCE_ROOT));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY(result.output.isEmpty());
    }

    void includeUpALayerIsNamedWithFileAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("include");
        QTest::addColumn<QString>("message");
        QTest::newRow("main window into shared")
            << "vomix/shared/editionconfig.cpp" << QByteArray("#include \"mainwindow.h\"")
            << "includes \"mainwindow.h\" of vomix/core, a layer above vomix/shared";
        QTest::newRow("widget into sync")
            << "vomix/sync/httpfile.h" << QByteArray("#include \"warndlg.h\"")
            << "includes \"warndlg.h\" of vomix/widgets, a layer above vomix/sync";
        QTest::newRow("screen into widgets")
            << "vomix/widgets/button.cpp" << QByteArray("#  include \"login.h\"")
            << "includes \"login.h\" of vomix/core, a layer above vomix/widgets";
        QTest::newRow("program helper into fendal")
            << "fendal/vjson.cpp" << QByteArray("#include \"editionconfig.h\"")
            << "includes \"editionconfig.h\" of vomix/shared, a layer above fendal";
        QTest::newRow("qt widgets into shared")
            << "vomix/shared/replyenvelope.cpp" << QByteArray("#include <QDialog>")
            << "includes the Qt Widgets header <QDialog>; vomix/shared has no widgets";
    }

    void includeUpALayerIsNamedWithFileAndLine()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, include);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(copyTree(dir.path()));
        QCOMPARE(runCheck(dir.path()).exitCode, 0); // the copy alone passes

        const int line = appendLine(dir.filePath(file), include);
        QVERIFY(line > 0);
        const Result result = runCheck(dir.path());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.output.trimmed(), QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message));
    }

    void screensMayUseEachOther()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(copyTree(dir.path()));
        QVERIFY(appendLine(dir.filePath(QStringLiteral("vomix/scene/productutilholder.cpp")),
                           "#include \"mainwindow.h\"") > 0);
        const Result result = runCheck(dir.path());
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    }
};

VOMIX_TEST_MAIN(TestCheckLayers)
#include "tst_checklayers.moc"
