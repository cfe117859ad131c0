#ifndef USERNOTICE_H
#define USERNOTICE_H

#include <QString>

#include <functional>

// Lets code below the widgets tell the user about a failure without knowing
// any dialog: the widgets library installs the handler that shows it. With
// no handler (a program without widgets) the notice only goes to the log.
class UserNotice
{
public:
    enum Style {
        Warning,           // the program's warning dialog, OK only
        WarningWithCancel, // the same with its cancel button
        PlainMessageBox    // the desktop's own message box
    };
    using Handler = std::function<void(Style style, const QString &title, const QString &text)>;

    static void setHandler(Handler handler);
    static bool hasHandler();

    // Shown at once (and modal) on the GUI thread; from any other thread it
    // is queued to the GUI thread and the caller goes on.
    static void show(Style style, const QString &title, const QString &text);
};

#endif // USERNOTICE_H
