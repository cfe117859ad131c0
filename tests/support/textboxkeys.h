#pragma once

#include <QApplication>
#include <QTest>
#include <QTextEdit>

namespace VomixTest {

// Tab in a shown text box goes on to the next control instead of typing a
// tab character, which would leave the user no key out of the box.
inline QString tabCaughtByTextBox(QTextEdit *box)
{
    if (!box || !box->isVisible())
        return QStringLiteral("no text box shown");
    box->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }, 5000))
        return QStringLiteral("the text box never took the keys");
    const QString before = box->toPlainText();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (box->toPlainText() != before)
        return QStringLiteral("Tab typed into the text box");
    if (box->hasFocus())
        return QStringLiteral("Tab left the keys in the text box");
    return QString();
}

} // namespace VomixTest
