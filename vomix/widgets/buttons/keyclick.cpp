/*
 * Turns key events into calls of one callback, with m_spaceDown carrying a Space press over to its
 * release. The owner has to forward key presses, key releases and focus loss.
 */
#include "keyclick.h"

#include <QKeyEvent>

#include <utility>

KeyClick::KeyClick(std::function<void()> press)
    : m_press(std::move(press))
{
}

bool KeyClick::isPlainEnter(const QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    return enter && !(event->modifiers() & ~Qt::KeypadModifier);
}

bool KeyClick::keyPress(QKeyEvent *event)
{
    const int key = event->key();
    const bool space = key == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier);
    if (!space && !isPlainEnter(event))
        return false;
    event->accept();
    // Repeats are taken but do nothing, and so is Enter while Space is held.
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
    // Cleared before the callback, which may move the focus or send further keys.
    m_spaceDown = false;
    m_press();
    return true;
}

void KeyClick::focusLost()
{
    m_spaceDown = false;
}
