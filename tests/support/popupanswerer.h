#ifndef VOMIXTEST_POPUPANSWERER_H
#define VOMIXTEST_POPUPANSWERER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace VomixTest {

// Answers pop-up menus while it lives. A menu's exec() runs its own loop,
// so the test cannot act on it after the call that opened it: this polls
// for the visible menu, notes what it offers and hands it to the handler,
// which must close it (choose() and closeMenu() do).
class PopupAnswerer : public QObject
{
public:
    using Handler = std::function<void(QMenu *)>;

    struct Entry
    {
        QString text;
        QString data;
        QStringList subTexts;
        QStringList subData;
    };

    explicit PopupAnswerer(Handler handle = closeMenu());

    // Menus answered so far, and what the last one offered.
    int menusSeen() const { return m_menusSeen; }
    QList<Entry> entries() const { return m_entries; }
    QStringList texts() const;

    static QAction *find(QMenu *menu, const QString &text);
    // Picks the entry with this text (the menu closes, then the entry runs);
    // a menu without it is closed.
    static Handler choose(const QString &text);
    // Walks a path through submenus ("移动到", then a library): opens each
    // submenu as a user does and picks the last entry; a menu offering no
    // entry of the path is closed.
    static Handler choose(const QStringList &path);
    // Closes the menu, choosing nothing.
    static Handler closeMenu();

    // Opens the context menu of `widget` at `pos` (its own coordinates), picks
    // `entry` (none: closes the menu) and returns what the menu offered,
    // empty when no menu showed.
    static QStringList contextMenuAt(QWidget *widget, const QPoint &pos, const QString &entry = QString());

private:
    void poll();

    Handler m_handle;
    QTimer m_timer;
    int m_menusSeen = 0;
    QList<Entry> m_entries;
    // the menu on screen and the polls it has waited for its activation
    QPointer<QMenu> m_showing;
    int m_pollsWaited = 0;
};

} // namespace VomixTest

#endif // VOMIXTEST_POPUPANSWERER_H
