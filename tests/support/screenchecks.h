#ifndef SCREENCHECKS_H
#define SCREENCHECKS_H

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QImage;
class QLabel;
class QWidget;

namespace VomixTest {

// What a user sees wrong on a screen, read off the window as it is shown:
// the walks run these on every screen, dialog and overlay they visit. Each
// returns one line per fault, naming the widget and what is wrong.
namespace ScreenChecks {

// The contrast ratio of two colours as the accessibility guidelines reckon
// it, from 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);

// The contrast of the text in `picture` (a cell, a badge, a button's face
// grabbed from the screen) against the colour most seen in it.
double inkContrast(const QImage &picture);

// Each looks at what lies in `root` (a window, or a page or dialog inside
// one) as its window shows it.

// Every text drawn in `root` that does not stand out from what lies behind
// it in the window's picture: each widget's paint is taken down text by
// text (a label's, a button's apart from its icon, a field's switched off
// or not, every cell an item view's delegate draws, what a paintEvent
// writes), and the pen of each text is held against the colour most seen
// behind it in the window's picture, at least `minimum`. A text that
// another part of the window lies over, or that its clip cuts away, is
// not read.
QStringList unreadableTexts(QWidget *root, double minimum = 3.0);

// Labels and buttons whose text does not fit them, and cells of item views
// that show their text cut without a tooltip holding the whole of it.
QStringList cutTexts(QWidget *root);

// A label whose text (plain or rich) is under its own line's height, or
// whose ink touches its bottom edge: a caption cut at the bottom.
QStringList cutAtTheBottom(QLabel *label);

// Labels that stretch their picture to a shape other than its own, and
// item views whose delegates draw a picture (or the part of it they show)
// into a box of another shape; a picture laid over a whole cell is the
// cell's background, and an icon is no picture.
QStringList misshapenPictures(QWidget *root);

// Presses `key` where the keys are in `shown` (a dialog, overlay, panel or
// full view: Escape where it has a way back, Return where it has a default
// button) and tells what is wrong then: the keys were not in it, it still
// shows, `under` (what it lay over) does not show, or the keys do not come
// back to the window of `under`.
QStringList leftByKey(QWidget *shown, QWidget *under, int key = Qt::Key_Escape);

// Where the keys do not go to `dialog` while it is shown: the focus is
// outside it, or, for a window of its own with no field, it is not active.
QStringList focusOutside(QWidget *dialog);

// Presses Tab where the keys are inside `root` (a dialog, overlay or
// window shown; its window is made active first), and again at every stop
// until the focus is back at the first stop it reached (at most 60), and
// tells each stop where a user could not see where the keys went: the
// focus outside `root` (the round ends there), on a widget that does not
// show, or no ring in the `accent` colour around the part of the focused
// widget that shows; a stop is named with the widgets it lies in. A widget
// that takes Tab itself (a text field, a grid whose cells the keys edit)
// hands it to `root`. Where Tab has no other stop the keys stay and need no
// ring; where it has, a Tab that leaves the focus where it was, or a round
// that does not come back to its first stop within its bound, is named as
// keys caught.
QStringList focusMarkMissing(QWidget *root, const QColor &accent);

// Records, application-wide, every dialog shown as a window of its own
// without the program's window it belongs to as its parent, or before that
// window shows.
class WindowlessDialogs : public QObject
{
public:
    explicit WindowlessDialogs(QObject *parent = nullptr);
    ~WindowlessDialogs() override;

    // What was recorded since the last call.
    QStringList take();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_found;
};

// The faults a walk finds between its checks, each kept under the step it
// was at: what the dialogs it answers show wrong, and every dialog shown
// without its window (recorded application-wide while this lives).
class StepFaults
{
public:
    StepFaults();
    ~StepFaults();

    // What was found from here on is found at `step`.
    void setStep(const QString &step);
    QString step() const { return m_step; }
    // Found now, at the current step.
    void add(const QStringList &faults);
    // What was found since the last call, each as "step: fault".
    QStringList take();

private:
    void collect();

    QString m_step;
    QStringList m_found;
    WindowlessDialogs *m_windowless;
};

} // namespace ScreenChecks
} // namespace VomixTest

#endif // SCREENCHECKS_H
