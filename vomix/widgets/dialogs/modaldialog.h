#ifndef MODALDIALOG_H
#define MODALDIALOG_H

#include <QColor>
#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QVBoxLayout;
class TitleBar;

// The base of the program's own dialogs. Without a window type a dialog
// given a parent lies inside that parent as a child widget, where Qt's
// modality does not reach; while such a dialog runs modally it still acts
// as one: it shows above the rest of its window, the keyboard stays among
// its own fields and buttons (Tab cycles through them), and clicks and keys
// meant for the rest of its window are dropped. Escape rejects it, as in
// every QDialog. A dialog that is a window of its own gets all this from Qt.
//
// While a dialog inside a window runs to its answer (exec()), the program's
// other windows take no input either, as with an application-modal window:
// a click or a close there (the main window's 退出) could otherwise delete
// the window the dialog belongs to, and the dialog with it, in the middle of
// its exec(). What the dialog brings up itself (a drop-down, a menu, a
// dialog of its own) still takes input.
//
// The window's own shortcuts and Escape handlers wait as well: Escape and
// Return go to the dialog. A window hidden while its dialog runs ends that
// dialog (rejected), and a window (or the dialog) deleted later waits until
// the dialog's exec() has returned, so the code that ran it never goes on
// inside a deleted window. A plain delete cannot wait: a window or page that
// may hold a running dialog (a stack one above all) goes by deleteLater().
//
// When it goes, the keys go back to where they were in its window before it
// showed, as Qt hands them back between windows.
class ModalDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ModalDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ModalDialog() override;

    // The window the user works in, for a dialog asked for by code that
    // knows no window of its own; none while no window of ours is active.
    static QWidget *windowInUse();

    // Whether this dialog runs modally inside another window and is the
    // latest of those shown there: the one that holds the window's input.
    bool holdsItsWindow() const;

    // A parent that is not on screen (not shown yet, or closing) would hide
    // the dialog with it, and exec() would wait for an answer nobody can
    // give: the dialog then shows as a window of its own over that parent.
    void setVisible(bool visible) override;

public slots:
    int exec() override;

protected:
    // The program's frame for a dialog: no window frame, so that given its
    // window it lies inside it; a dark edge; the caption bar, named `title`,
    // whose × cancels the dialog; and under it the body (object name
    // `bodyName`, filled with `bodyColour`, else the form's colour) that
    // takes the dialog's fields.
    struct CaptionFrame
    {
        TitleBar *bar;
        QWidget *body;
        QVBoxLayout *frame;
    };
    CaptionFrame frameUnderCaption(const QString &title, const QString &bodyName,
                                   const QColor &bodyColour = QColor());
    // keeps that caption bar's text the window title
    void changeEvent(QEvent *event) override;

    // Inside its window: to the middle of that window. Qt places a dialog
    // by screen positions, which inside a window that is not at the
    // screen's corner lie elsewhere in it, or outside it.
    void centreInItsWindow();
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isInside(const QWidget *widget) const;
    // Whether this is the latest dialog running to its answer inside a
    // window: the one that keeps the other windows waiting.
    bool keepsOtherWindowsWaiting() const;
    bool isOwnWindow(const QWidget *window) const;
    bool hasShortcutFor(const QKeyEvent *key) const;
    void holdDeletion(QObject *object);
    // deletes `object` from the event loop once no exec() runs inside it
    static void deleteWhenFree(QObject *object);
    bool liesIn(const QObject *object) const;
    void updateFiltering();
    void takeFocusBack();
    void giveFocusBack();

    QPointer<TitleBar> m_captionBar;
    QPointer<QWidget> m_lastFocus;
    // where the keys were in its window before it showed
    QPointer<QWidget> m_focusBefore;
    bool m_filtering = false;
    bool m_shownInside = false;
    int m_running = 0; // exec() calls under way
    // deletions asked for while exec() ran, done once it has returned
    QList<QPointer<QObject>> m_deleteAfter;
};

#endif // MODALDIALOG_H
