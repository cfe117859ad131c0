#ifndef VOMIXTEST_MENUENTRIES_H
#define VOMIXTEST_MENUENTRIES_H

#include "popupanswerer.h"

#include <QAction>
#include <QMap>
#include <QMenu>

namespace VomixTest {

// A pop-up handler that notes each entry a menu shows and whether it can
// be chosen (a submenu's entries as "submenu/entry"), then closes it.
inline PopupAnswerer::Handler noteEntries(QMap<QString, bool> *enabled)
{
    return [enabled](QMenu *menu) {
        enabled->clear();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            enabled->insert(action->text(), action->isEnabled());
            if (!action->menu())
                continue;
            for (QAction *inner : action->menu()->actions()) {
                if (!inner->isSeparator() && inner->isVisible())
                    enabled->insert(action->text() + QLatin1Char('/') + inner->text(), inner->isEnabled());
            }
        }
        menu->close();
    };
}

// The entries of a noted menu that lie in `submenu`, without its name.
inline QStringList submenuEntries(const QMap<QString, bool> &enabled, const QString &submenu)
{
    QStringList entries;
    const QString prefix = submenu + QLatin1Char('/');
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        if (it.key().startsWith(prefix))
            entries << it.key().mid(prefix.size());
    }
    return entries;
}

} // namespace VomixTest

#endif // VOMIXTEST_MENUENTRIES_H
