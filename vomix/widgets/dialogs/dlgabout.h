#ifndef DLGABOUT_H
#define DLGABOUT_H

#include "modaldialog.h"

class QLabel;
class QPushButton;
class TitleBar;

// Shows the edition and version that run, and what the server says about
// that version. The server is asked once, while the dialog is being built.
class DlgAbout : public ModalDialog
{
    Q_OBJECT

public:
    explicit DlgAbout(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitleBar *m_caption = nullptr;
    QLabel *m_lbTitle = nullptr;
    QLabel *m_lblVersion = nullptr;
    QPushButton *m_btnOK = nullptr;
};

#endif // DLGABOUT_H
