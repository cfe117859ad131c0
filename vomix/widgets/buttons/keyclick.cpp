#include "keyclick.h"

#include <QKeyEvent>

#include <utility>

KeyClick::KeyClick(std::function<void()> press)
    : m_press(std::move(press))
{
}

bool KeyClick::keyPress(QKeyEvent *event)
{
    const int key = event->key();
    const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!presses || event->modifiers() & ~Qt::KeypadModifier)
        return false;
    event->accept();
    if (event->isAutoRepeat() || m_spaceDown)
        return true;
    if (key == Qt::Key_Space)
        m_spaceDown = true;
    else
        m_press();
    return true;
}

bool KeyClick::keyRelease(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Space || !m_spaceDown)
        return false;
    event->accept();
    if (event->isAutoRepeat())
        return true;
    m_spaceDown = false;
    m_press();
    return true;
}

void KeyClick::focusLost()
{
    m_spaceDown = false;
}
