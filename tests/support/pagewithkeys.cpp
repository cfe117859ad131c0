/*
 * Drives a real window through focus changes: showWithKeys() comes first, as escapeFrom() needs
 * the window shown and active.
 */
#include "pagewithkeys.h"

#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace VomixTest {

PageWithKeys::PageWithKeys()
    : m_field(new QLineEdit(&m_window))
{
    m_window.resize(800, 600);
}

bool PageWithKeys::showWithKeys()
{
    m_window.show();
    if (!QTest::qWaitForWindowActive(&m_window))
        return false;
    m_field->setFocus();
    return QTest::qWaitFor([this] { return m_field->hasFocus(); }, 5000);
}

bool PageWithKeys::escapeFrom(QWidget *view)
{
    view->show();
    view->raise();
    if (!QTest::qWaitFor([view] { return view->hasFocus(); }, 5000))
        return false;
    // Sent to the window, not to `view`, so that Qt itself routes the key to the widget with the
    // focus.
    QTest::keyClick(m_window.windowHandle(), Qt::Key_Escape);
    return true;
}

} // namespace VomixTest
