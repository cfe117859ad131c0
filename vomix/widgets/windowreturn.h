#ifndef WINDOWRETURN_H
#define WINDOWRETURN_H

#include <QObject>

// Gives the keys back to the window a dialog of its own belongs to when it
// goes. A window manager makes the window beneath active again; without
// one, X hands the focus to the screen's root when the active window goes,
// and no key reaches the program until a click. When a window of the
// program that has a parent is hidden or closed while it is the active
// window, its parent's window, if shown, is made active again, and the
// widget that held the keys there holds them again.
class WindowReturn : public QObject
{
    Q_OBJECT

public:
    // Switches it on for the application; a second call does nothing.
    static void install();
    static void uninstall();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowReturn(QObject *parent);
};

#endif // WINDOWRETURN_H
