#ifndef OVERLAYFOCUS_H
#define OVERLAYFOCUS_H

#include <QObject>
#include <QPointer>

class QWidget;

// Gives the keys back when a page, panel or full view laid over another
// goes. Hiding the widget holding the keys makes Qt hand them to whatever
// follows it in the window's chain, most often the window's first button,
// or leaves them nowhere. The widget that held them as the overlay showed
// holds them again while it shows; else the first control of what lay
// beneath does. An overlay that is a window of its own, or one opened in a
// window while another was active, gives the keys back to that window.
class OverlayFocus : public QObject
{
    Q_OBJECT

public:
    // The overlay owns what is made; a second call for it does nothing.
    static OverlayFocus *install(QWidget *overlay);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit OverlayFocus(QWidget *overlay);
    void shown();
    void hidden();

    QWidget *m_overlay;
    QPointer<QWidget> m_before;
    QPointer<QWidget> m_beforeWindow;
};

#endif // OVERLAYFOCUS_H
