/*
 * Sends a widget a context-menu event while a 10 ms timer looks for the menu, reads it and closes
 * it.
 */
#include "popupmenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace VomixTest {

QStringList contextMenuAt(QWidget *widget, const QPoint &pos, const QString &entry)
{
    QStringList offered;
    QPointer<QAction> chosen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        for (QAction *action : menu->actions()) {
            offered << action->text();
            // Of several entries with the same text, the first one wins.
            if (!entry.isEmpty() && action->text() == entry && !chosen)
                chosen = action;
        }
        menu->close();
    });
    // Must run before the event is sent: a menu opened with exec() blocks sendEvent() until it
    // closes.
    poll.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    poll.stop();
    // Null when no entry matched, or when the action was destroyed along with its menu.
    if (chosen)
        chosen->trigger();
    return offered;
}

} // namespace VomixTest
