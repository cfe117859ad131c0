/*
 * Checks the layer script against the real sources and against a temporary copy in which a case
 * spoils one file. initTestCase() makes the copy and proves that it passes, so a later finding
 * comes from the spoilt line. spoil() saves the file's text, appends a line and returns its
 * number, which the expected message needs. The case then runs the script and compares exit code
 * and output, and cleanup() restores the copy before the next case or data row.
 */
#include "scriptcheck.h"
#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QTemporaryDir>

// scripts/check-layers.sh on the real tree and on copies with one bad include.
class TestCheckLayers : public QObject
{
    Q_OBJECT

    using Result = ScriptCheck::Result;

    // Only the tree being read changes with `root`; the script itself is taken from SOURCE_ROOT in
    // every run.
    static Result runCheck(const QString &root) { return ScriptCheck::run(QStringLiteral("check-layers.sh"), root); }

    // The source folders the check reads and the layer order, copied so that
    // one file can be spoilt.
    static bool copyTree(const QString &to)
    {
        const QDir from(QStringLiteral(SOURCE_ROOT));
        const QString order = QStringLiteral("cmake/VomixHelpers.cmake");
        // QFile::copy() creates no folders and does not overwrite, so the folder is made first and
        // the target tree must start out empty.
        if (!QDir().mkpath(to + QStringLiteral("/cmake")) || !QFile::copy(from.filePath(order), to + '/' + order))
            return false;
        for (const QString &top : {"fendal", "objectstore", "gebron", "lissar", "vomix"}) {
            QDirIterator it(from.filePath(top), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (!path.endsWith(QLatin1String(".h")) && !path.endsWith(QLatin1String(".cpp")))
                    continue;
                // The path below the root stays the same, because the findings name files relative
                // to the root and the layers are named by folder.
                const QString target = to + QLatin1Char('/') + from.relativeFilePath(path);
                if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(path, target))
                    return false;
            }
        }
        return true;
    }

    // One copy of the tree for the whole run: copying it costs far more than
    // a check. A case spoils files through `spoil`, and cleanup() puts each
    // back as it was, so every case starts from the clean copy.
    int spoil(const QString &file, const QByteArray &line)
    {
        const QString path = m_tree.filePath(file);
        // Only the first spoiling of a file saves its text. Saving again would store the spoilt
        // text as the original, and cleanup() would put that back.
        if (!m_saved.contains(path)) {
            QFile original(path);
            m_saved.insert(path, original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray());
            // This has to be asked before appendLine(), which creates a missing file. Without the
            // note in m_created, cleanup() would leave an empty file behind instead of removing
            // it.
            if (!original.exists())
                m_created.append(path);
        }
        return appendLine(path, line);
    }

    // Returns the number of the appended line, or -1 when the file cannot be opened. A missing
    // file is created, but not its folder.
    static int appendLine(const QString &path, const QByteArray &line)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return -1;
        // Reading to the end also moves the write position there, so the text is appended. A file
        // with 40 newlines gets its new line as number 41, and an empty one as number 1. The file
        // must end with a newline, or the text would join its last line.
        const int lines = file.readAll().count('\n');
        file.write(line + '\n');
        return lines + 1;
    }

    QTemporaryDir m_tree;
    // Maps the full path of each spoilt file to its clean text. Paths in m_created are keys here
    // too, with an empty text.
    QHash<QString, QByteArray> m_saved;
    QStringList m_created;

private slots:
    void initTestCase()
    {
        QVERIFY(m_tree.isValid());
        QVERIFY(copyTree(m_tree.path()));
        QCOMPARE(runCheck(m_tree.path()).exitCode, 0); // the copy alone passes
    }

    void cleanup()
    {
        // Runs after each data row as well, so rows that spoil the same file do not add up.
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (m_created.contains(it.key())) {
                QVERIFY(QFile::remove(it.key()));
                continue;
            }
            QFile file(it.key());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(it.value()), qint64(it.value().size()));
        }
        m_saved.clear();
        m_created.clear();
        // spoil() records files only, so the folder made by folderOutsideTheOrderIsNamed() is
        // removed here. After the other cases it does not exist and nothing happens.
        QDir(m_tree.filePath(QStringLiteral("vomix/extra"))).removeRecursively();
    }

    void realTreeKeepsItsLayers()
    {
        // Reads the sources themselves, not the copy, which holds just the .h and .cpp files of
        // five folders and the layer order.
        const Result result = runCheck(QStringLiteral(SOURCE_ROOT));
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY(result.output.isEmpty());
    }

    void includeUpALayerIsNamedWithFileAndLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("include");
        // The text after "file:line: ". The line is not known until the file has been spoilt, so
        // the test adds it.
        QTest::addColumn<QString>("message");
        QTest::newRow("main window into shared")
            << "vomix/shared/settings/editionconfig.cpp" << QByteArray("#include \"mainwindow.h\"")
            << "includes \"mainwindow.h\" of vomix/home, a layer above vomix/shared";
        QTest::newRow("widget into sync")
            << "vomix/sync/transfers/httpfile.h" << QByteArray("#include \"warndlg.h\"")
            << "includes \"warndlg.h\" of vomix/widgets, a layer above vomix/sync";
        // The blanks after '#' are legal in an include and must not hide it from the script.
        QTest::newRow("screen into widgets")
            << "vomix/widgets/buttons/button.cpp" << QByteArray("#  include \"login.h\"")
            << "includes \"login.h\" of vomix/core, a layer above vomix/widgets";
        QTest::newRow("program helper into fendal")
            << "fendal/vjson.cpp" << QByteArray("#include \"editionconfig.h\"")
            << "includes \"editionconfig.h\" of vomix/shared, a layer above fendal";
        // A widgets header is refused by its kind, not by a layer, so this message has a different
        // form.
        QTest::newRow("qt widgets into shared")
            << "vomix/shared/requests/replyenvelope.cpp" << QByteArray("#include <QDialog>")
            << "includes the Qt Widgets header <QDialog>; vomix/shared has no widgets";
        QTest::newRow("product page into the scene")
            << "vomix/scene/productscene/vxproductscene.cpp" << QByteArray("#include \"vxproductwidget.h\"")
            << "includes \"vxproductwidget.h\" of vomix/productpage, a layer above vomix/scene";
        QTest::newRow("main window into the product page")
            << "vomix/productpage/vxproductwidget.cpp" << QByteArray("#include \"mainwindow.h\"")
            << "includes \"mainwindow.h\" of vomix/home, a layer above vomix/productpage";
        QTest::newRow("room library into a subject's dialog")
            << "vomix/dealers/clientgradedlg.h" << QByteArray("#include \"roomview.h\"")
            << "includes \"roomview.h\" of vomix/rooms, a layer above vomix/dealers";
        QTest::newRow("main window into the sign-in")
            << "vomix/core/login.cpp" << QByteArray("#include \"mainwindow.h\"")
            << "includes \"mainwindow.h\" of vomix/home, a layer above vomix/core";
        // The file lies in the subfolder cart, but the message must name the area vomix/orders.
        QTest::newRow("main window into an order subfolder")
            << "vomix/orders/cart/ordercart.cpp" << QByteArray("#include \"mainwindow.h\"")
            << "includes \"mainwindow.h\" of vomix/home, a layer above vomix/orders";
    }

    // The upward include is named first; a circle it closes may follow.
    void includeUpALayerIsNamedWithFileAndLine()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, include);
        QFETCH(QString, message);
        // Without this a renamed source would go unnoticed, since spoil() would create the missing
        // file and test that.
        QVERIFY2(QFile::exists(m_tree.filePath(file)), qPrintable(file)); // a real file, not a new one
        const int line = spoil(file, include);
        QVERIFY(line > 0);
        const Result result = runCheck(m_tree.path());
        // Exactly 1 means a finding. ScriptCheck::run() gives -1 for a script that timed out or
        // crashed, which must not count as one.
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = result.output.split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message));
        // Whatever follows must be a circle's heading or one of its indented lines, so a second
        // finding of the first kind fails the case.
        for (const QString &other : lines.mid(1))
            QVERIFY2(other.startsWith(QLatin1String("circle: ")) || other.startsWith(QLatin1String("  ")),
                     qPrintable(other));
    }

    // A circle between two areas is named with every include that closes it.
    void circleIsNamedWithTheFilesThatCloseIt()
    {
        // The scene already includes library headers, so one include in the other direction is
        // enough to close a circle.
        const QString file = QStringLiteral("vomix/library/lists/listview.cpp");
        QVERIFY2(QFile::exists(m_tree.filePath(file)), qPrintable(file));
        const int line = spoil(file, "#include \"vxproductscene.h\"");
        QVERIFY(line > 0);
        const Result result = runCheck(m_tree.path());
        QCOMPARE(result.exitCode, 1);
        const QStringList lines = result.output.split('\n', Qt::SkipEmptyParts);
        // The finding, the circle's heading and one include for each direction make four lines.
        QVERIFY(lines.size() >= 4);
        QCOMPARE(lines.at(0), QStringLiteral("%1:%2: includes \"vxproductscene.h\" of vomix/scene, a layer above "
                                             "vomix/library").arg(file).arg(line));
        // indexOf() gives -1 for a missing heading, and index 0 belongs to the finding, so the
        // heading must come later.
        const int circle = lines.indexOf(QStringLiteral("circle: vomix/library -> vomix/scene -> vomix/library"));
        QVERIFY2(circle > 0, qPrintable(result.output));
        // the spoilt line, then the scene's include of a library header
        QCOMPARE(lines.at(circle + 1), QStringLiteral("  %1:%2 includes \"vxproductscene.h\"").arg(file).arg(line));
        QVERIFY2(lines.at(circle + 2).startsWith(QLatin1String("  vomix/scene/")), qPrintable(lines.at(circle + 2)));
        // The line starts with two blanks, so fields 0 and 1 are empty and field 2 is the place.
        // From `  vomix/scene/a.cpp:12 includes "b.h"` it takes vomix/scene/a.cpp:12; the next two
        // steps give vomix/scene/a.cpp and b.h.
        const QString closing = lines.at(circle + 2).section(QLatin1Char(' '), 2, 2);
        const QString spot = closing.section(QLatin1Char(':'), 0, 0);
        const QString header = lines.at(circle + 2).section(QLatin1Char('"'), 1, 1);
        // the named file really includes that header, and it is a library one
        QFile named(m_tree.filePath(spot));
        QVERIFY(named.open(QIODevice::ReadOnly));
        // The opening quote is part of the search, so view.h is not found inside an include of
        // listview.h.
        QVERIFY(named.readAll().contains(QByteArray("#include \"") + header.toUtf8() + '"'));
        QDirIterator library(m_tree.filePath(QStringLiteral("vomix/library")), {header}, QDir::Files,
                             QDirIterator::Subdirectories);
        QVERIFY2(library.hasNext(), qPrintable(header));
    }

    // An area uses those below it; a folder left out of the order is named.
    void areasUseThoseBelow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("include");
        // Each row adds an include that points down the order, the opposite of the rows above, and
        // must pass in silence.
        QTest::newRow("main window uses the product page")
            << "vomix/home/mainwindow.cpp" << QByteArray("#include \"vxproductwidget.h\"");
        QTest::newRow("product page uses the lists") << "vomix/productpage/vxproductwidget.cpp"
                                                     << QByteArray("#include \"productlistview.h\"");
        QTest::newRow("scene uses the services") << "vomix/scene/items/vxroomitem.cpp" << QByteArray("#include \"publicfunc.h\"");
    }

    void areasUseThoseBelow()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, include);
        QVERIFY2(QFile::exists(m_tree.filePath(file)), qPrintable(file));
        QVERIFY(spoil(file, include) > 0);
        const Result result = runCheck(m_tree.path());
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QVERIFY(result.output.isEmpty());
    }

    void folderOutsideTheOrderIsNamed()
    {
        // The folder has to exist first, because opening a file for writing does not create it.
        QVERIFY(QDir().mkpath(m_tree.filePath(QStringLiteral("vomix/extra"))));
        // The line includes nothing, so the folder itself is all there is to report.
        QVERIFY(spoil(QStringLiteral("vomix/extra/extra.cpp"), "int extra = 0;") > 0);
        const Result result = runCheck(m_tree.path());
        QCOMPARE(result.exitCode, 1);
        // Comparing the whole output shows that nothing else is named. The message has no line
        // number because it concerns a folder; trimmed() drops the final newline.
        QCOMPARE(result.output.trimmed(), QStringLiteral("vomix/extra: in no layer of cmake/VomixHelpers.cmake"));
    }
};

VOMIX_TEST_MAIN(TestCheckLayers)
#include "tst_checklayers.moc"
