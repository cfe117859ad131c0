#include "vomixconstants.h"

#include <QIcon>

QIcon placeholderIcon()
{
    // Made on first use, once a GUI application exists, and kept to the end:
    // a pixmap must not outlive the application object's clean-up.
    static const QIcon *icon = new QIcon(QString::fromLatin1(PLACEHOLDER_ICON_PATH));
    return *icon;
}
