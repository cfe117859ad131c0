#ifndef POPUPMENU_H
#define POPUPMENU_H

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace VomixTest {

// Opens the context menu of `widget` at `pos` (widget coordinates) and reads
// the QMenu it pops up from a timer: a QMenu is a pop-up, which
// DialogAnswerer does not answer. The menu is closed; the entry named
// `entry`, if any, is triggered once the menu's own loop has ended, as a
// chosen entry is. Returns the entries offered, empty when no menu showed.
QStringList contextMenuAt(QWidget *widget, const QPoint &pos, const QString &entry = QString());

} // namespace VomixTest

#endif // POPUPMENU_H
