/*
 * Checks which folder a file chooser opens in and what it remembers afterwards, inside a temporary
 * home. StartFolder is tested directly through remember() and of(), then through real FileChooser
 * dialogs, and ExportNotice by the text it shows. The choosers and the notice block their caller,
 * so each answer is queued on a DialogAnswerer before the call that opens the dialog. The
 * remembered folders live in VSetting and the folders on disk, both of which outlast a single
 * test, so init() resets them.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "exportnotice.h"
#include "filechooser.h"
#include "startfolder.h"
#include "vsetting.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

using VomixTest::DialogAnswerer;

// File choosers open where the user keeps that kind of file, never in the
// program's folder, and follow the folder last used for the kind.
class TestFileChooser : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Absolute path below the temporary home, or the home itself for an empty child. Cleaned on
    // both ways, because the tests compare paths as strings and a doubled or trailing slash would
    // make equal folders differ.
    QString home(const QString &child = QString()) const
    {
        return child.isEmpty() ? QDir::cleanPath(m_home.path()) : QDir::cleanPath(m_home.filePath(child));
    }

    // Empties the remembered folder of all three kinds. The keys stay present with an empty value,
    // which StartFolder has to take as nothing remembered, as the rows with an empty "remembered"
    // expect.
    static void forget()
    {
        for (const char *key : {"last_location", "last_export_location", "last_document_location"})
            Fendal::VSetting().setValue(QLatin1String(key), QString());
    }

private slots:
    void initTestCase()
    {
        // Qt reads the home folder from HOME on Unix, so this has to happen before a test asks for
        // a start folder.
        QVERIFY(m_home.isValid());
        // the user's own folders, apart from the real ones
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    void init()
    {
        forget();
        // Folders made for one row would still be there for the next, and "no pictures folder"
        // needs Pictures to be missing.
        QDir(home(QStringLiteral("Pictures"))).removeRecursively();
        QDir(home(QStringLiteral("Documents"))).removeRecursively();
    }

    void startsInTheUsersFolder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("remembered"); // "<program>" for the program's folder
        QTest::addColumn<bool>("ownFolders");
        QTest::addColumn<QString>("expected");   // below home
        QTest::newRow("pictures") << int(StartFolder::Pictures) << QString() << true << "Pictures";
        // With nothing remembered, exports start in Pictures too, though they keep a last folder
        // of their own.
        QTest::newRow("exports") << int(StartFolder::Exports) << QString() << true << "Pictures";
        QTest::newRow("documents") << int(StartFolder::Documents) << QString() << true << "Documents";
        // The empty expectation turns into the home folder itself through home().
        QTest::newRow("no pictures folder") << int(StartFolder::Pictures) << QString() << false << "";
        QTest::newRow("last folder") << int(StartFolder::Pictures) << "shots" << true << "shots";
        QTest::newRow("last folder gone") << int(StartFolder::Exports) << "gone" << true << "Pictures";
        // a name typed into folders never made: the nearest that exists
        QTest::newRow("typed into no folder") << int(StartFolder::Exports) << "shots/none/deeper" << true << "shots";
        QTest::newRow("last was the program's") << int(StartFolder::Pictures) << "<program>" << true << "Pictures";
    }

    // Brings disk and settings into the state of the row, then asks for the start folder. Except
    // for the program's folder, remember() is given a file path, so it is the folder part that
    // counts; a.jpg itself is not created.
    void startsInTheUsersFolder()
    {
        QFETCH(int, kind);
        QFETCH(QString, remembered);
        QFETCH(bool, ownFolders);
        QFETCH(QString, expected);
        if (ownFolders) {
            QVERIFY(QDir().mkpath(home(QStringLiteral("Pictures"))));
            QVERIFY(QDir().mkpath(home(QStringLiteral("Documents"))));
        }
        if (remembered == QLatin1String("<program>")) {
            StartFolder::remember(StartFolder::Kind(kind), QCoreApplication::applicationDirPath());
        } else if (remembered.startsWith(QLatin1String("shots/"))) {
            QVERIFY(QDir().mkpath(home(QStringLiteral("shots"))));
            StartFolder::remember(StartFolder::Kind(kind), home(remembered) + QStringLiteral("/a.jpg"));
        } else if (!remembered.isEmpty()) {
            QVERIFY(QDir().mkpath(home(remembered)));
            StartFolder::remember(StartFolder::Kind(kind), home(remembered) + QStringLiteral("/a.jpg"));
            // Removed after remember(), so that the folder existed when it was recorded and is
            // missing when of() looks for it.
            if (remembered == QLatin1String("gone"))
                QVERIFY(QDir(home(remembered)).removeRecursively());
        }
        const QString start = StartFolder::of(StartFolder::Kind(kind));
        QCOMPARE(start, home(expected));
        // Compared as QDir, which also sees two spellings of one folder as equal, where a string
        // comparison would let them pass as different.
        QVERIFY(QDir(start) != QDir(QCoreApplication::applicationDirPath()));
    }

    // The chooser opens in the start folder, and the next one of its kind
    // where the user picked; the other kinds keep theirs.
    void chooserFollowsTheLastPick()
    {
        QVERIFY(QDir().mkpath(home(QStringLiteral("Pictures"))));
        QVERIFY(QDir().mkpath(home(QStringLiteral("Documents"))));
        QVERIFY(QDir().mkpath(home(QStringLiteral("shots"))));
        const QString picked = home(QStringLiteral("shots/room.jpg"));
        // The file is really created, since the chooser is to pick an existing one.
        QFile file(picked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QWidget window;
        window.show();
        DialogAnswerer answerer;
        QString openedIn;
        // Runs while openFile() below is blocked in its dialog. The start folder is noted before
        // selectFile(), which may move the chooser to the folder of the file.
        answerer.answerNext([&openedIn, picked](QWidget *dialog) {
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(chooser);
            openedIn = QDir::cleanPath(chooser->directory().absolutePath());
            chooser->selectFile(picked);
            // QFileDialog declares done() protected, so the call goes through QDialog, where it is
            // public; being virtual, it still runs the chooser's own version.
            static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
        });
        QCOMPARE(FileChooser::openFile(&window, QStringLiteral("选择图片"), StartFolder::Pictures), picked);
        QCOMPARE(openedIn, home(QStringLiteral("Pictures")));
        QCOMPARE(StartFolder::of(StartFolder::Pictures), home(QStringLiteral("shots")));
        QCOMPARE(StartFolder::of(StartFolder::Documents), home(QStringLiteral("Documents")));

        // a cancelled chooser changes nothing
        answerer.rejectNext();
        QVERIFY(FileChooser::openFiles(&window, QStringLiteral("选择图片"), StartFolder::Pictures).isEmpty());
        QCOMPARE(StartFolder::of(StartFolder::Pictures), home(QStringLiteral("shots")));

        // a folder chosen for an export is remembered as itself
        answerer.answerNext([this](QWidget *dialog) {
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(chooser);
            // Exports still open in Pictures although the picture chooser has moved on to shots,
            // which shows that the kinds are remembered apart.
            QCOMPARE(QDir::cleanPath(chooser->directory().absolutePath()), home(QStringLiteral("Pictures")));
            // the folder entered, nothing typed: what a user accepts with 选择
            // (selectFile would leave the name box alone while it has the keys)
            chooser->setDirectory(home(QStringLiteral("shots")));
            // The name box of Qt's own, non-native file dialog. With it cleared, the folder that
            // was entered is the one accepted.
            auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->clear();
            static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
        });
        QCOMPARE(QDir::cleanPath(FileChooser::folder(&window, QStringLiteral("选择保存路径"), StartFolder::Exports)),
                 home(QStringLiteral("shots")));
        QCOMPARE(StartFolder::of(StartFolder::Exports), home(QStringLiteral("shots")));
    }

    // A chooser for the work at hand opens in its folder, if it was made.
    void workFolderWhereItExists_data()
    {
        QTest::addColumn<bool>("made");
        QTest::newRow("made") << true;
        QTest::newRow("not made") << false;
    }

    void workFolderWhereItExists()
    {
        QFETCH(bool, made);
        QVERIFY(QDir().mkpath(home(QStringLiteral("Pictures"))));
        const QString work = home(QStringLiteral("work/oak"));
        // Clears the folder a "made" row leaves behind, so the rows do not depend on their order.
        QDir(home(QStringLiteral("work"))).removeRecursively();
        if (made)
            QVERIFY(QDir().mkpath(work));
        QWidget window;
        window.show();
        DialogAnswerer answerer;
        QString openedIn;
        answerer.answerNext([&openedIn](QWidget *dialog) {
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(chooser);
            openedIn = QDir::cleanPath(chooser->directory().absolutePath());
            chooser->reject();
        });
        QVERIFY(FileChooser::openFileIn(&window, QStringLiteral("选择图片"), work, StartFolder::Pictures).isEmpty());
        QCOMPARE(answerer.pending(), 0);
        // Without the work folder the chooser falls back to the start folder of its kind, here
        // Pictures.
        QCOMPARE(openedIn, made ? work : home(QStringLiteral("Pictures")));
    }

    void exportSaysWhereOrWhy_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("text");
        // %1 is the file's whole path, in a folder that does not exist
        QTest::newRow("written") << true << QStringLiteral("已导出到：\n%1");
        QTest::newRow("not written, no such folder")
                << false << QStringLiteral("导出失败，未能写入：\n%1\n文件夹不存在");
    }

    // The path lies in a folder that is missing in both rows, so success or failure is told by the
    // flag alone. The reason in the failure text is not passed in: tell() has to find out from the
    // path that the folder does not exist.
    void exportSaysWhereOrWhy()
    {
        QFETCH(bool, written);
        QFETCH(QString, text);
        QWidget window;
        window.show();
        DialogAnswerer answerer;
        answerer.acceptNext();
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString path = scratch.filePath(QStringLiteral("missing/room.jpg"));
        // Fills in the %1 of the row with native separators, the form in which the notice shows
        // the path.
        text = text.arg(QDir::toNativeSeparators(path));
        ExportNotice::tell(&window, path, written);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastSeen().objectName, QStringLiteral("exportNotice"));
        QVERIFY2(answerer.lastSeen().texts.contains(text), qPrintable(answerer.lastSeen().texts.join('|')));
    }
};

VOMIX_TEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
