/*
 * Calls PublicFunc::checkPictureLoadable with an empty path and with paths to files written into
 * the test data folder beforehand. Each test puts a DialogAnswerer in place before the call and
 * reads from it afterwards how many dialogs came up. The refusals share one body, which takes file
 * name, content and expected texts from its data rows.
 */
#include "dialoganswerer.h"
#include "publicfunc.h"
#include "testmain.h"

#include <QImage>

using VomixTest::DialogAnswerer;

// A picture chosen by the user is refused, with the reason shown, when its
// name or its content cannot be used.
class TestPictureCheck : public QObject
{
    Q_OBJECT

private slots:
    void emptyPathSilent();
    void refusals_data();
    void refusals();
    void goodPicture();

private:
    static QString folder() { return VomixTest::TestEnvironment::dataDir(); }
};

void TestPictureCheck::emptyPathSilent()
{
    DialogAnswerer answerer;
    // No dialog is due here, yet an answer is lined up: should one appear, it is accepted and the
    // count of 1 fails the test.
    answerer.acceptNext();
    QVERIFY(!PublicFunc::getInstance()->checkPictureLoadable(QString()));
    QCOMPARE(answerer.seen().size(), 0);
}

void TestPictureCheck::refusals_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("validPicture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // The first two rows hold a real picture, so only the name can cause the refusal; the third
    // has a plain name and only its content is wrong.
    QTest::newRow("blank in name") << "my sofa.png" << true << QString::fromUtf8("错误")
                                   << QString::fromUtf8("文件名含有错误特殊字符无法加载!");
    QTest::newRow("plus in name") << "a+b.png" << true << QString::fromUtf8("错误")
                                  << QString::fromUtf8("文件名含有错误特殊字符无法加载!");
    QTest::newRow("not a picture") << "notes.png" << false << QString::fromUtf8("提示")
                                   << QString::fromUtf8("无法加载") + folder() + "/notes.png";
}

void TestPictureCheck::refusals()
{
    QFETCH(QString, fileName);
    QFETCH(bool, validPicture);
    QFETCH(QString, title);
    QFETCH(QString, text);

    const QString path = folder() + "/" + fileName;
    if (validPicture) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
    } else {
        // The file closes at the end of this block, so its text is on disk before the check reads
        // it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text, no picture");
    }

    DialogAnswerer answerer;
    answerer.acceptNext();
    QVERIFY(!PublicFunc::getInstance()->checkPictureLoadable(path));
    QCOMPARE(answerer.seen().size(), 1);
    // the title stands in the dialog's own title strip
    QVERIFY2(answerer.lastSeen().texts.join(QLatin1Char('|')).contains(title), qPrintable(answerer.lastSeen().texts.join('|')));
    // Here one entry must equal the whole text, whereas the title may be part of a longer one.
    QVERIFY2(answerer.lastSeen().texts.contains(text), qPrintable(answerer.lastSeen().texts.join('|')));
}

void TestPictureCheck::goodPicture()
{
    const QString path = folder() + QString::fromUtf8("/沙发_1-a.jpg");
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path));
    DialogAnswerer answerer;
    answerer.acceptNext();
    QVERIFY(PublicFunc::getInstance()->checkPictureLoadable(path));
    QCOMPARE(answerer.seen().size(), 0);
}

VOMIX_TEST_MAIN(TestPictureCheck)
#include "tst_picturecheck.moc"
