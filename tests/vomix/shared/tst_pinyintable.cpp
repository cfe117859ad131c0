#include "pinyintable.h"
#include "testmain.h"

#include <QTextCodec>
#include <QThread>

namespace {

// The spelling made the plain way: a codec looked up and a conversion of
// its own for every text. The kept encoder must give exactly this.
QString freshSpelling(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("GBK");
    return pinyinOfGbk(codec ? codec->fromUnicode(text) : text.toLatin1());
}

QStringList texts()
{
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    return {
        QString(),
        QStringLiteral("sofa 12"),
        QString::fromUtf8("沙发12型3"),
        QString::fromUtf8("张三李四"),
        QString::fromUtf8("丂乗"),            // GBK, outside GB2312
        QString::fromUtf8("한국어€é"),        // no GBK spelling, or another one
        QString::fromUtf8("床😀柜"),           // a pair GBK cannot write
        QString::fromUtf8("床") + high,        // ends inside a pair
        QString::fromUtf8("柜") + low + QString::fromUtf8("门"),
        QString(low) + QString::fromUtf8("门"),
        QString::fromUtf8("桌") + high + QString::fromUtf8("椅"),
    };
}

} // namespace

class TestPinyinTable : public QObject
{
    Q_OBJECT

private slots:
    void knownSpellings()
    {
        QCOMPARE(pinyinOf(QString::fromUtf8("张三")), QStringLiteral("~zhang~san"));
        QCOMPARE(pinyinOf(QString::fromUtf8("沙发12型")), QStringLiteral("~sha~fa12~xing"));
        QCOMPARE(pinyinOf(QStringLiteral("Door 7")), QStringLiteral("Door 7"));
    }

    // Every text, in every order after every other, spells as a conversion
    // of its own would: nothing one text leaves behind reaches the next.
    void sameAsAFreshConversion()
    {
        const QStringList all = texts();
        for (const QString &before : all) {
            for (const QString &text : all) {
                pinyinOf(before);
                QCOMPARE(pinyinOf(text), freshSpelling(text));
            }
        }
    }

    void sameOnAnotherThread()
    {
        const QStringList all = texts();
        QStringList spelled;
        QThread *thread = QThread::create([&all, &spelled] {
            for (const QString &text : all)
                spelled.append(pinyinOf(text));
        });
        thread->start();
        QVERIFY(thread->wait(60000));
        delete thread;
        QCOMPARE(spelled.size(), all.size());
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(spelled.at(i), freshSpelling(all.at(i)));
    }
};

VOMIX_TEST_MAIN(TestPinyinTable)
#include "tst_pinyintable.moc"
