#include "testmain.h"
#include "textedit.h"

#include <QLineEdit>
#include <QVBoxLayout>

// The placeholder written into the content on focus out and taken away on
// focus in; a null placeholder never touches the content.
class TestTextEdit : public QObject
{
    Q_OBJECT

private slots:
    void focusCycle_data();
    void focusCycle();
    void userTextKept();

private:
    struct Form
    {
        QWidget window;
        TextEdit *edit;
        QLineEdit *other;
        Form()
        {
            auto *layout = new QVBoxLayout(&window);
            edit = new TextEdit(&window);
            other = new QLineEdit(&window);
            layout->addWidget(edit);
            layout->addWidget(other);
            window.show();
            QApplication::setActiveWindow(&window);
        }
    };
};

void TestTextEdit::focusCycle_data()
{
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("textWhenLeft");
    QTest::newRow("placeholder") << "请输入公告" << false << "请输入公告";
    QTest::newRow("empty placeholder") << "" << false << "";
    QTest::newRow("null placeholder") << QString() << true << "";
}

void TestTextEdit::focusCycle()
{
    QFETCH(QString, placeholder);
    QFETCH(bool, isNull);
    QFETCH(QString, textWhenLeft);
    Form form;
    if (!isNull)
        form.edit->setPlaceholderText(placeholder.isNull() ? QString("") : placeholder);
    QVERIFY(form.edit->toPlainText().isEmpty()); // nothing shown until focus moves

    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    form.other->setFocus();
    QTRY_VERIFY(form.other->hasFocus());
    QCOMPARE(form.edit->toPlainText(), textWhenLeft);
    // the hint is grey; an empty hint leaves nothing to colour
    QCOMPARE(form.edit->toHtml().contains("#808080"), !textWhenLeft.isEmpty());

    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QCOMPARE(form.edit->toPlainText(), QString());
    QVERIFY(!form.edit->toHtml().contains("#808080"));
}

void TestTextEdit::userTextKept()
{
    Form form;
    form.edit->setPlaceholderText("提示");
    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QTest::keyClicks(form.edit, "hello");
    form.other->setFocus();
    QTRY_VERIFY(form.other->hasFocus());
    QCOMPARE(form.edit->toPlainText(), QStringLiteral("hello"));

    // a text equal to the placeholder counts as the placeholder
    form.edit->setPlainText("提示");
    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QCOMPARE(form.edit->toPlainText(), QString());
}

VOMIX_TEST_MAIN(TestTextEdit)
#include "tst_textedit.moc"
