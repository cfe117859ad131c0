#ifndef BACKONESCAPE_H
#define BACKONESCAPE_H

#include <QObject>

#include <functional>

class QWidget;

// Lets a page laid over another, or a full view, be left by Escape the way
// its own back or close button leaves it, and hands it the keys as it shows
// so that Escape reaches it rather than the page below; the keys stay in it
// while it shows when the field holding them goes. A field or list in it
// that takes Escape itself (an open completer, an editor) keeps it.
class BackOnEscape : public QObject
{
    Q_OBJECT

public:
    // `back` runs what the view's back button runs; the view owns what is made.
    static BackOnEscape *install(QWidget *view, std::function<void()> back);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BackOnEscape(QWidget *view, std::function<void()> back);
    void keepKeys(QWidget *old, QWidget *now);

    QWidget *m_view;
    std::function<void()> m_back;
};

#endif // BACKONESCAPE_H
