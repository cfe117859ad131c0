#ifndef FULLWINDOWDIALOG_H
#define FULLWINDOWDIALOG_H

#include "modaldialog.h"

// A modal dialog laid over the whole of its window, its translucent backdrop
// dimming the window's content around the dialog's own panel. Given a parent
// it lies inside it as a child widget (see ModalDialog) and follows its size:
// a window of its own would need a compositor to be see-through, and without
// one it blacks out all beneath. Without a parent, or when the parent is not
// on screen, it is a translucent window over the screen's work area.
class FullWindowDialog : public ModalDialog
{
    Q_OBJECT

public:
    explicit FullWindowDialog(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

private:
    void becomeOwnWindow();
};

#endif // FULLWINDOWDIALOG_H
