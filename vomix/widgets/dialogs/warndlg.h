#ifndef WARNDLG_H
#define WARNDLG_H

#include "modaldialog.h"

class Button;
class QLabel;
class TitleBar;

// The modal message box of the program: a title bar, a warning icon, the
// message and the buttons "确定" and "取消". exec() gives 1 for "确定" or
// the Return key, 0 otherwise.
class WarnDlg : public ModalDialog
{
    Q_OBJECT

public:
    explicit WarnDlg(QWidget *parent = nullptr);

    // Shown as typed: the words may come from data or a server.
    void setText(const QString &text);
    // For the program's own formatted messages only.
    void setRichText(const QString &html);
    void setTitle(const QString &title);
    void hideCancelButton();
    // For news rather than a warning: the message without the warning sign.
    void hideIcon();

    // A notice with the title "提示" and only "确定", shown modally.
    static void inform(const QString &text, QWidget *parent = nullptr);

public slots:
    void agree();
    void disagree();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitText();

    TitleBar *m_title = nullptr;
    QLabel *m_lbIcon = nullptr;
    QLabel *m_lbContent = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // WARNDLG_H
