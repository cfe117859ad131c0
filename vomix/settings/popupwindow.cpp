#include "popupwindow.h"

#include <QKeyEvent>
#include <QRect>
#include <QWidget>

namespace {

// Escape pressed anywhere in the window closes it (a key its focused child
// leaves unused comes up to the window).
class EscapeCloses : public QObject
{
public:
    explicit EscapeCloses(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            m_window->close();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

} // namespace

namespace PopupWindow {

void showOver(QWidget *popup, QWidget *opener)
{
    QWidget *owner = opener ? opener->window() : nullptr;
    if (owner && popup->parentWidget() != owner) {
        // a window with a parent stays above it; frameless as it was
        popup->setParent(owner, Qt::Window | Qt::FramelessWindowHint);
    }
    if (!popup->property("escapeCloses").toBool()) {
        popup->setProperty("escapeCloses", true);
        popup->installEventFilter(new EscapeCloses(popup));
    }
    if (owner) {
        const QRect area = owner->frameGeometry();
        popup->move(area.center() - QPoint(popup->width() / 2, popup->height() / 2));
    }
    popup->show();
    popup->raise();
    popup->activateWindow();
}

} // namespace PopupWindow
