#include "fullwindowdialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Keeps a dialog lying inside its parent as large as that parent.
class SizeFollower : public QObject
{
public:
    explicit SizeFollower(QWidget *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && !m_dialog->isWindow())
            m_dialog->setGeometry(static_cast<QWidget *>(watched)->rect());
        return false;
    }

private:
    QWidget *m_dialog;
};

} // namespace

FullWindowDialog::FullWindowDialog(QWidget *parent)
    : ModalDialog(parent)
{
    setModal(true);
    if (!parent) {
        becomeOwnWindow();
        return;
    }
    // no window type: it lies inside its parent
    setWindowFlags(Qt::FramelessWindowHint);
    setGeometry(parent->rect());
    parent->installEventFilter(new SizeFollower(this));
}

void FullWindowDialog::setVisible(bool visible)
{
    if (visible && !isWindow()) {
        if (parentWidget()->isVisible())
            setGeometry(parentWidget()->rect());
        else
            // ModalDialog would show it as a window of its own anyway; it is
            // made one here, as only a window not created yet turns translucent
            becomeOwnWindow();
    }
    ModalDialog::setVisible(visible);
}

void FullWindowDialog::becomeOwnWindow()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}
