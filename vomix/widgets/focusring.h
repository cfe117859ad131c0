#ifndef FOCUSRING_H
#define FOCUSRING_H

#include <QObject>
#include <QPointer>

class FocusMark;
class QWidget;

// Shows, application-wide, where the keyboard focus is. The program's style
// sheets draw buttons and fields without a focus frame, so after Tab nothing
// showed where the keys went. Once the focus moves by Tab, Backtab or a
// shortcut, a FocusMark lies over the focused widget's window (or over the
// dialog laid inside that window which holds the widget) around it and
// follows the widget as it moves, changes size or hides, and later focus
// changes while the keyboard leads; it steps aside while a panel covers the
// widget, and Tab passes over a widget a panel covers or one its parents
// do not let show (a panel slid off the window's edge); one a scroll area
// holds is scrolled into view. A mouse press, or the focus leaving the
// program, takes it away until the keyboard moves the focus again, and
// with it the style's focus frame round a button clicked. Tab
// leaves a list or table whose cells the keys cannot edit.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    // Switches the mark on for the application; a second call does nothing.
    static void install();
    // Switches it off again, taking away a mark shown.
    static void uninstall();
    static FocusRing *instance();
    // A widget that takes Tab for itself before the ring sees it (a box that
    // holds the keys) says so, so the focus it gives shows as after any Tab.
    static void tabTaken();

    // The widget the mark surrounds, null while none is shown.
    QWidget *markedWidget() const;
    FocusMark *mark() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);

    // Hands the focus Tab or Backtab brought to a widget out of sight on to
    // the next one in sight; false where the widget can be seen.
    bool passOn(QWidget *reached, bool forward);
    void focusMoved(QWidget *now);
    void follow();
    void hideMark();
    // Stops following the widget marked, taking the mark away.
    void forget();
    bool leadsTo(QObject *watched) const;
    bool coversPart(QObject *watched) const;

    QPointer<QWidget> m_target;
    QPointer<FocusMark> m_mark;
    bool m_byKeyboard = false;
    // the last key pressed was Tab or Backtab: the focus it moves is the user's
    bool m_lastKeyWasTab = false;
};

#endif // FOCUSRING_H
