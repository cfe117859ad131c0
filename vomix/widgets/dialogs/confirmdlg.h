#ifndef CONFIRMDLG_H
#define CONFIRMDLG_H

#include "fullwindowdialog.h"

class Button;
class QFrame;
class QLabel;

// The modal yes/no question: a card with an orange title strip over a dimmed
// screen. exec() returns 1 only for "确 定" or the Return key.
class ConfirmDlg : public FullWindowDialog
{
    Q_OBJECT

public:
    explicit ConfirmDlg(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setText(const QString &text);
    void setTextColor(const QString &colour);
    void setButtonTexts(const QString &yes, const QString &no);
    void setStaysOnTop();
    void hideCancelButton();
    // Whether a close request reached the dialog.
    bool isClosed() const { return m_closed; }

public slots:
    void agree();
    void disagree();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_closed = false;
    QFrame *m_mainFrame = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lbName = nullptr;
    Button *m_btnClose = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // CONFIRMDLG_H
