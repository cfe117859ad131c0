#include "popupanswerer.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

namespace VomixTest {

PopupAnswerer::PopupAnswerer(Handler handle)
    : m_handle(std::move(handle))
{
    connect(&m_timer, &QTimer::timeout, this, &PopupAnswerer::poll);
    m_timer.start(10);
}

QStringList PopupAnswerer::texts() const
{
    QStringList result;
    for (const Entry &entry : m_entries)
        result << entry.text;
    return result;
}

QAction *PopupAnswerer::find(QMenu *menu, const QString &text)
{
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

PopupAnswerer::Handler PopupAnswerer::choose(const QString &text)
{
    return [text](QMenu *menu) {
        QAction *chosen = find(menu, text);
        if (!chosen) {
            menu->close();
            return;
        }
        // by the keyboard, as a user picks it: the menu closes, then the entry runs
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    };
}

PopupAnswerer::Handler PopupAnswerer::choose(const QStringList &path)
{
    return [path](QMenu *menu) {
        // the deepest entry this menu offers: a submenu asked again while
        // its child opens is simply opened again
        for (int i = path.size() - 1; i >= 0; --i) {
            QAction *chosen = find(menu, path.at(i));
            if (!chosen)
                continue;
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        menu->close();
    };
}

PopupAnswerer::Handler PopupAnswerer::closeMenu()
{
    return [](QMenu *menu) { menu->close(); };
}

QStringList PopupAnswerer::contextMenuAt(QWidget *widget, const QPoint &pos, const QString &entry)
{
    PopupAnswerer menus(entry.isEmpty() ? closeMenu() : choose(entry));
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return menus.texts();
}

void PopupAnswerer::poll()
{
    // the innermost pop-up; a menu shown without exec() is a visible top level
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QMenu *>(widget); candidate && candidate->isVisible())
                menu = candidate;
        }
    }
    if (!menu || !menu->isVisible())
        return;
    // A user picks from a menu the window system has put up and made
    // active. Picked before that word arrives (a busy machine fires this
    // timer first), the word comes after the menu closed and makes the gone
    // menu the active window: the window beneath loses its keys for good.
    // A menu whose word never comes is answered a few polls on.
    if (menu != m_showing) {
        m_showing = menu;
        m_pollsWaited = 0;
    }
    if (QGuiApplication::focusWindow() != menu->windowHandle() && ++m_pollsWaited < 5)
        return;
    m_showing = nullptr;
    ++m_menusSeen;
    m_entries.clear();
    for (QAction *action : menu->actions()) {
        Entry entry;
        entry.text = action->text();
        entry.data = action->data().toString();
        if (QMenu *sub = action->menu()) {
            for (QAction *inner : sub->actions()) {
                entry.subTexts << inner->text();
                entry.subData << inner->data().toString();
            }
        }
        m_entries << entry;
    }
    m_handle(menu);
}

} // namespace VomixTest
