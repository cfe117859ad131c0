/*
 * Checks the filter text made by FileFilter::of in two ways: as a string, and by its effect in a
 * real QFileDialog. initTestCase fills a temporary folder with five small files, and each data row
 * gives a label and patterns with the text and the file names expected from them.
 */
#include "testmain.h"

#include "chooserlisting.h"
#include "filefilter.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using VomixTest::chooserListing;

// A filter built here, given to Qt's own file chooser, lists the files its
// patterns name and hides the others.
class TestFileFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chooserListsWhatTheFilterNames_data();
    void chooserListsWhatTheFilterNames();

private:
    // Deleted with its content when the test object goes, so the files need no tidying up.
    QTemporaryDir m_folder;
};

void TestFileFilter::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // No row names *.txt, so d.txt must stay hidden throughout.
    for (const char *name : {"a.jpg", "b.png", "c.bmp", "d.txt", "e.mp3"}) {
        QFile file(m_folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
}

void TestFileFilter::chooserListsWhatTheFilterNames_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("two kinds") << QString::fromUtf8("格式") << QStringList{"*.jpg", "*.png"}
                               << QString::fromUtf8("格式 (*.jpg *.png)") << QStringList{"a.jpg", "b.png"};
    QTest::newRow("three kinds") << QString::fromUtf8("格式") << QStringList{"*.jpg", "*.png", "*.bmp"}
                                 << QString::fromUtf8("格式 (*.jpg *.png *.bmp)")
                                 << QStringList{"a.jpg", "b.png", "c.bmp"};
    QTest::newRow("one kind") << QString::fromUtf8("格式") << QStringList{"*.mp3"}
                              << QString::fromUtf8("格式 (*.mp3)") << QStringList{"e.mp3"};
    // Spaces around a pattern are trimmed and an empty pattern is dropped, while the order is
    // kept.
    QTest::newRow("stray spaces") << "Images" << QStringList{" *.png", "*.jpg ", ""} << "Images (*.png *.jpg)"
                                  << QStringList{"a.jpg", "b.png"};
    // Without a label there must be no space before the bracket.
    QTest::newRow("no label") << QString() << QStringList{"*.jpg", "*.png"} << "(*.jpg *.png)"
                              << QStringList{"a.jpg", "b.png"};
}

void TestFileFilter::chooserListsWhatTheFilterNames()
{
    QFETCH(QString, label);
    QFETCH(QStringList, patterns);
    QFETCH(QString, shown);
    QFETCH(QStringList, listed);
    const QString filter = FileFilter::of(label, patterns);

    QFileDialog chooser(nullptr, QString::fromUtf8("选择图片"));
    // Only Qt's own dialog has child widgets to inspect, such as the fileTypeCombo looked up
    // below.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFiles);
    chooser.setNameFilter(filter);
    chooser.setDirectory(m_folder.path());
    chooser.show();
    // The dialog reads the folder in the background, so the listing is polled until it matches or
    // times out.
    QTRY_COMPARE(chooserListing(&chooser), listed);
    // the user reads the same label and patterns as before
    QCOMPARE(filter, shown);
    QCOMPARE(chooser.findChild<QComboBox *>("fileTypeCombo")->currentText(), shown);
}

VOMIX_TEST_MAIN(TestFileFilter)
#include "tst_filefilter.moc"
