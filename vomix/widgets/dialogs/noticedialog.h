#ifndef NOTICEDIALOG_H
#define NOTICEDIALOG_H

#include "usernotice.h"

// Shows the notices of the layers below the widgets as dialogs. Installed
// as their handler when the widgets library loads.
class NoticeDialog
{
public:
    // Installs the handler again (after a test replaced it, say).
    static void install();
    static void show(UserNotice::Style style, const QString &title, const QString &text);
};

#endif // NOTICEDIALOG_H
