/*
 * Tests XLineEdit together with MyCompleter, from focus through typing to the chosen word. Gaining
 * focus or typing filters the words shown in the popup, and choosing one puts it into the field,
 * selects it and sends sFinished. Most tests build a Form, whose window starts with the focus on
 * another field, because the popup depends on a real change of focus. The completers live on the
 * test's stack and are handed over by pointer.
 */
#include "mycompleter.h"
#include "testmain.h"
#include "xlineedit.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QVBoxLayout>

// The search line edit: every word on focus, narrowing while typing, the
// chosen word put in and selected.
class TestXLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void look();
    void tabbingInOffersEveryWord();
    void typingNarrows();
    void choosingRowFillsField();
    void completionTextCutAtBlank_data();
    void completionTextCutAtBlank();
    void withoutCompleter();
    void replacedCompleterIsDisconnected();
    void clicked();

private:
    // A shown, active window with two fields, the focus resting on the plain one. Both fields and
    // the layout are children of window, which deletes them, so the raw pointers are valid for as
    // long as the Form lives.
    struct Form
    {
        QWidget window;
        QLineEdit *before;
        XLineEdit *edit;
        Form()
        {
            auto *layout = new QVBoxLayout(&window);
            // Created ahead of edit, which puts it first in the tab order;
            // tabbingInOffersEveryWord relies on Tab leading from here to edit.
            before = new QLineEdit(&window);
            edit = new XLineEdit(&window);
            layout->addWidget(before);
            layout->addWidget(edit);
            window.show();
            // Keyboard focus goes only to a widget in the active window, so without this the
            // hasFocus() waits in the tests could time out.
            QApplication::setActiveWindow(&window);
            before->setFocus();
        }
    };
    // Reads the popup's own model, so it returns the words left after filtering, in the order
    // shown, and not the completer's full list.
    static QStringList popupWords(MyCompleter &c);
};

QStringList TestXLineEdit::popupWords(MyCompleter &c)
{
    QStringList out;
    QAbstractItemModel *m = c.popup()->model();
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString();
    return out;
}

void TestXLineEdit::look()
{
    XLineEdit edit;
    QCOMPARE(edit.size(), QSize(196, 26));
    QCOMPARE(edit.textMargins(), QMargins(22, 0, 0, 0));
    QVERIFY(edit.styleSheet().contains("url(:/images/search.png)"));
    // A style sheet that names a missing image still applies, just without the picture, so the
    // resource is checked on its own.
    QVERIFY(QFile::exists(":/images/search.png"));
    // The plain style takes back both the picture and the 22 pixel left margin kept free for it.
    edit.setPlainStyle();
    QCOMPARE(edit.textMargins(), QMargins());
    QCOMPARE(edit.styleSheet(), QString());
}

void TestXLineEdit::tabbingInOffersEveryWord()
{
    Form form;
    // Declared after form and so destroyed before it, while the field that was given its address
    // still exists.
    MyCompleter c({"客厅", "厨房", "卧室"});
    form.edit->setCompleter(&c);
    QCOMPARE(c.caseSensitivity(), Qt::CaseInsensitive);
    QCOMPARE(c.widget(), form.edit);
    QSignalSpy focused(form.edit, &XLineEdit::sFocused);
    // The key goes to the field that has the focus; the move to edit is what opens the popup, with
    // no letter typed.
    QTest::keyClick(form.before, Qt::Key_Tab);
    QTRY_VERIFY(form.edit->hasFocus());
    QCOMPARE(focused.count(), 1);
    QTRY_VERIFY(c.popup()->isVisible());
    QCOMPARE(popupWords(c), QStringList({"客厅", "厨房", "卧室"}));
    // Lower limits for the popup's size: it may grow beyond 160 by 200, but three short words must
    // not shrink it below that.
    QVERIFY(c.popup()->width() >= 160);
    QVERIFY(c.popup()->height() >= 200);
}

void TestXLineEdit::typingNarrows()
{
    Form form;
    MyCompleter c({"Abc", "bbb", "xAB", "aXb"});
    form.edit->setCompleter(&c);
    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QTest::keyClicks(form.edit, "ab");
    // A word matches when the typed letters stand together anywhere in it, in either case. "ab"
    // finds "Abc" and "xAB"; "aXb" has both letters but not side by side, and "bbb" has no a.
    QCOMPARE(popupWords(c), QStringList({"Abc", "xAB"}));
    QCOMPARE(c.currentFilter(), QStringLiteral("ab"));
    QVERIFY(c.popup()->isVisible());
}

void TestXLineEdit::choosingRowFillsField()
{
    Form form;
    MyCompleter c({"70", "80", "90", "100"});
    form.edit->setCompleter(&c);
    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QTest::keyClicks(form.edit, "0");
    QTRY_VERIFY(c.popup()->isVisible());
    // Created after the typing, so that just the choice from the popup is counted.
    QSignalSpy finished(form.edit, &XLineEdit::sFinished);
    QAbstractItemView *popup = c.popup();
    // All four words contain "0", so none is filtered out and row 2 is "90".
    const QModelIndex row = popup->model()->index(2, 0);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(row).center());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(form.edit->text(), QStringLiteral("90"));
    // The inserted word is left selected, so the next key typed replaces it.
    QCOMPARE(form.edit->selectedText(), QStringLiteral("90"));
}

void TestXLineEdit::completionTextCutAtBlank_data()
{
    QTest::addColumn<QString>("completion");
    QTest::addColumn<QString>("text");
    QTest::newRow("blank") << "王五 13800000000" << "王五";
    QTest::newRow("no blank") << "王五" << "王五";
}

void TestXLineEdit::completionTextCutAtBlank()
{
    QFETCH(QString, completion);
    QFETCH(QString, text);
    XLineEdit edit;
    QSignalSpy finished(&edit, &XLineEdit::sFinished);
    // Called by name through the meta-object, so insertCompletion must stay a slot or an invokable
    // method with a single QString argument. If it is renamed, invokeMethod returns false and the
    // test fails here.
    QVERIFY(QMetaObject::invokeMethod(&edit, "insertCompletion", Q_ARG(QString, completion)));
    // Only the part before the blank goes into the field; a word without a blank goes in whole.
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.selectedText(), text);
    QCOMPARE(finished.count(), 1);
}

// With no completer set, typing, Return and losing the focus must all work and leave the text
// alone. None of them sends sFinished, which is tied to a chosen completion.
void TestXLineEdit::withoutCompleter()
{
    Form form;
    QSignalSpy finished(form.edit, &XLineEdit::sFinished);
    form.edit->setFocus();
    QTRY_VERIFY(form.edit->hasFocus());
    QTest::keyClicks(form.edit, "abc");
    QTest::keyClick(form.edit, Qt::Key_Return);
    form.before->setFocus();
    QCOMPARE(form.edit->text(), QStringLiteral("abc"));
    QCOMPARE(finished.count(), 0);
}

void TestXLineEdit::replacedCompleterIsDisconnected()
{
    Form form;
    MyCompleter first({"a1", "a2"});
    MyCompleter second({"b1"});
    form.edit->setCompleter(&first);
    form.edit->setCompleter(&second);
    QSignalSpy finished(form.edit, &XLineEdit::sFinished);
    // The replaced completer is still alive and can still send its signal; setCompleter must have
    // cut its connection to the field.
    emit first.activated(first.model()->index(0, 0));
    QCOMPARE(finished.count(), 0);
    second.filterWords("");
    // The index comes from completionModel(), which holds the filtered words; its row 0 is the
    // single word "b1".
    emit second.activated(second.completionModel()->index(0, 0));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(form.edit->text(), QStringLiteral("b1"));
}

void TestXLineEdit::clicked()
{
    Form form;
    QSignalSpy spy(form.edit, &XLineEdit::clicked);
    QTest::mouseClick(form.edit, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // A release with no press before it must not count as another click.
    QTest::mouseRelease(form.edit, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

VOMIX_TEST_MAIN(TestXLineEdit)
#include "tst_xlineedit.moc"
