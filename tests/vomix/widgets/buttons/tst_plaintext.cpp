#include "mymessage.h"
#include "plaintext.h"
#include "testmain.h"

#include <QLabel>
#include <QTextDocument>

// Text from data on a label: shown as typed, never read as markup, also
// where a message row shows a name and a comment.
class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void shownAsTyped_data();
    void shownAsTyped();
    void keptLabelTakesLaterTextAsTyped();
    void messageNameAndCommentAsTyped();
};

void TestPlainText::shownAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("bold tags") << "<b>粗体</b> & 100%";
    QTest::newRow("entities") << "&lt;u&gt; &amp; &nbsp;";
    QTest::newRow("html page") << "<html><body><h1>标题</h1></body></html>";
    QTest::newRow("plain") << "张三";
}

void TestPlainText::shownAsTyped()
{
    QFETCH(QString, typed);
    QLabel label;
    PlainText::show(&label, typed);
    QCOMPARE(label.text(), typed);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    // every character takes its room: nothing was swallowed as a tag
    QVERIFY(label.sizeHint().width() >= QFontMetrics(label.font()).horizontalAdvance(typed));

    // the same text on an untouched label is read as rich text where it
    // looks like it: what the helper is for
    QLabel automatic;
    automatic.setText(typed);
    if (Qt::mightBeRichText(typed))
        QVERIFY(automatic.sizeHint().width() < label.sizeHint().width());
}

void TestPlainText::keptLabelTakesLaterTextAsTyped()
{
    QLabel *label = PlainText::keep(new QLabel(QStringLiteral("<i>名</i>")));
    QScopedPointer<QLabel> owner(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    label->setText(QStringLiteral("<b>备注</b>"));
    QVERIFY(label->sizeHint().width() >= QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("<b>备注</b>")));
    QCOMPARE(PlainText::keep(nullptr), nullptr);
    PlainText::show(nullptr, QStringLiteral("x")); // no label, nothing to show
}

void TestPlainText::messageNameAndCommentAsTyped()
{
    MyMessage row;
    row.setReplyText(QStringLiteral("<b>张三</b>"), QStringLiteral("李四"));
    row.setComments(QStringLiteral("<u>很漂亮</u> & <br>"));
    auto *name = row.findChild<QLabel *>(QStringLiteral("lbName"));
    auto *comment = row.findChild<QLabel *>(QStringLiteral("lbContent"));
    QVERIFY(name && comment);
    QCOMPARE(name->text(), QStringLiteral("<b>张三</b> 回复：李四"));
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(comment->text(), QStringLiteral("<u>很漂亮</u> & <br>"));
    QCOMPARE(comment->textFormat(), Qt::PlainText);
}

VOMIX_TEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
