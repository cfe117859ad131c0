#ifndef FIRSTLOGINPSSWRDMODIFYDLG_H
#define FIRSTLOGINPSSWRDMODIFYDLG_H

#include "modaldialog.h"

class Button;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class TitleBar;

// Urges the user of a new account to replace the initial password. The
// new password must be 6 to 16 ASCII letters or digits and typed twice;
// an accepted one is handed on by sFirstLoginPassword and the dialog closes.
// Given the sign-in window as parent it lies inside it, centred.
class FirstLoginPsswrdModifyDlg : public ModalDialog
{
    Q_OBJECT

public:
    explicit FirstLoginPsswrdModifyDlg(QWidget *parent = nullptr);

    QString newPassword() const { return m_newPassword; }

signals:
    void sFirstLoginPassword(QString password);
    void sShowModifyPSW();
    void sCancel();

public slots:
    void doAccepted();
    void doNoShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void warn(const QString &text, const QString &title = QString());

    TitleBar *m_title = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_newPsswrdLinEdit = nullptr;
    QLineEdit *m_psswrdConfirmLineEdit = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    Button *m_noshow = nullptr;
    Button *m_cancel = nullptr;
    Button *m_ok = nullptr;
    QString m_newPassword;
};

#endif // FIRSTLOGINPSSWRDMODIFYDLG_H
