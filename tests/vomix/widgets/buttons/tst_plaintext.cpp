#include "button.h"
#include "mymessage.h"
#include "plaintext.h"
#include "shownastooltip.h"
#include "testmain.h"
#include "tooltiptext.h"

#include <QLabel>
#include <QTextDocument>

// Text from data on a label or in a tooltip: shown as typed, never read as
// markup, also where a message row shows a name and a comment.
class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void shownAsTyped_data();
    void shownAsTyped();
    void keptLabelTakesLaterTextAsTyped();
    void messageNameAndCommentAsTyped();
    void toolTipShowsTextAsTyped_data();
    void toolTipShowsTextAsTyped();
    void pieceOfRichToolTipShowsTextAsTyped_data();
    void pieceOfRichToolTipShowsTextAsTyped();
    void buttonTipShowsDataAsTyped();

private:
    static void addTypedTexts();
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

void TestPlainText::addTypedTexts()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain") << "张三";
    QTest::newRow("plain lines") << "公司:顺丰\n电话:0571";
    QTest::newRow("compare signs") << "宽<1500 且 高>2000";
    QTest::newRow("bold tags") << "<b>急</b> & 1";
    QTest::newRow("less than and ampersand") << "a<b && c>d";
    QTest::newRow("entities") << "&lt;u&gt; &amp; &nbsp;";
    QTest::newRow("picture") << "<img src='http://127.0.0.1:1/x.png'>";
    QTest::newRow("html page") << "<!DOCTYPE html><html><body><h1>标题</h1></body></html>";
    QTest::newRow("tags and line breaks") << "\n<b>第一行</b>\n\n  第三行  两个空格\t制表\n";
    QTest::newRow("break tag") << "<br>";
    QTest::newRow("empty") << "";
}

void TestPlainText::toolTipShowsTextAsTyped_data()
{
    addTypedTexts();
}

void TestPlainText::toolTipShowsTextAsTyped()
{
    QFETCH(QString, typed);
    const QString tip = PlainText::toolTip(typed);
    QCOMPARE(VomixTest::shownAsToolTip(tip), typed);
    // what Qt reads as plain text anyway keeps its exact text
    if (!Qt::mightBeRichText(typed))
        QCOMPARE(tip, typed);
    else
        QVERIFY(VomixTest::shownAsToolTip(typed) != typed);
}

void TestPlainText::pieceOfRichToolTipShowsTextAsTyped_data()
{
    addTypedTexts();
}

// The program's own rich tips hold a piece of data: the piece shows as typed.
void TestPlainText::pieceOfRichToolTipShowsTextAsTyped()
{
    QFETCH(QString, typed);
    const QString piece = ToolTipText::inHtml(typed);
    QCOMPARE(VomixTest::shownAsToolTip(QStringLiteral("<div style='color:red'>%1</div>").arg(piece)), typed);
    QCOMPARE(VomixTest::shownAsToolTip(QStringLiteral("<table><tr><td>%1</td></tr></table>").arg(piece)),
             QLatin1Char('\n') + typed + QLatin1Char('\n'));
    // text that HTML shows unchanged stays as it is in the tip's source
    if (typed == typed.toHtmlEscaped() && !typed.contains(QRegularExpression(QStringLiteral("\\s"))))
        QCOMPARE(piece, typed);
}

// A button's tip from data (a person's name, an address) shows as typed and
// reads back as it was set.
void TestPlainText::buttonTipShowsDataAsTyped()
{
    Button button;
    button.setTip(QStringLiteral("<b>x</b> & 1"));
    QCOMPARE(VomixTest::shownAsToolTip(button.toolTip()), QStringLiteral("<b>x</b> & 1"));
    QCOMPARE(button.tip(), QStringLiteral("<b>x</b> & 1"));
    button.setTip(QStringLiteral("王经理"));
    QCOMPARE(button.toolTip(), QStringLiteral("王经理"));
}

VOMIX_TEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
