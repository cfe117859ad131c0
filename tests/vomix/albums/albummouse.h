/*
 * Builds each mouse event by hand and delivers it synchronously, so the view has handled it when
 * the call returns; a drag is press(), as many move() calls as needed, then release().
 */
#ifndef ALBUMMOUSE_H
#define ALBUMMOUSE_H

// Mouse input on a graphics view's viewport with the button held during
// moves, which QTest's own mouseMove does not carry.

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>

namespace AlbumMouse {

inline void send(QGraphicsView &view, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                 Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

inline void press(QGraphicsView &view, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt counts the pressed button among those held during a press but not during its release,
    // hence button twice here.
    send(view, QEvent::MouseButtonPress, pos, button, button);
}

inline void move(QGraphicsView &view, const QPoint &pos, Qt::MouseButtons held = Qt::LeftButton)
{
    send(view, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void release(QGraphicsView &view, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton)
{
    send(view, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void click(QGraphicsView &view, const QPoint &pos)
{
    press(view, pos);
    release(view, pos);
}

inline void doubleClick(QGraphicsView &view, const QPoint &pos)
{
    press(view, pos);
    release(view, pos);
    // In Qt the second press of a double click arrives as this event instead.
    send(view, QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
    release(view, pos);
}

} // namespace AlbumMouse

#endif // ALBUMMOUSE_H
