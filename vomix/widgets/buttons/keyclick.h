#ifndef KEYCLICK_H
#define KEYCLICK_H

#include <functional>

class QKeyEvent;

// Space, Return and Enter press a widget that is no button, once for a held
// key: Return and Enter as they go down, Space, as on a push button, when it
// is let go. A focus lost while Space is down presses nothing, as a press
// dragged off a button.
class KeyClick
{
public:
    explicit KeyClick(std::function<void()> press);

    // Return or Enter, on the keypad too, with no other key held.
    static bool isPlainEnter(const QKeyEvent *event);

    // Each true when the key was taken.
    bool keyPress(QKeyEvent *event);
    bool keyRelease(QKeyEvent *event);
    void focusLost();

private:
    std::function<void()> m_press;
    bool m_spaceDown = false;
};

#endif // KEYCLICK_H
