#ifndef CLIENTPASSWORDDLG_H
#define CLIENTPASSWORDDLG_H

#include "fullwindowdialog.h"

class Button;
class QLabel;
class QLineEdit;
class QPushButton;

// Collects a new password (6 to 16 letters or digits, typed twice) on a
// dimmed veil. The old password it asks for is the price-viewing one,
// checked against its stored hash. Stores nothing: the opener gets the new
// password through sPassword.
class ClientPasswordDlg : public FullWindowDialog
{
    Q_OBJECT

public:
    explicit ClientPasswordDlg(QWidget *parent = nullptr);
    ~ClientPasswordDlg() override;

    QString password() const;
    // Shows the old-password row only when a price password is stored.
    void updateOldPasswordRow();

    // Runs the checks; on success emits sPassword and ends as Accepted.
    void accept() override;

signals:
    void sPassword(QString password);

public slots:
    void doAccepted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void message(const QString &title, const QString &text);

    QLabel *m_lOldPsd = nullptr;
    QLineEdit *m_letOldPsd = nullptr;
    QLineEdit *m_letOne = nullptr;
    QLineEdit *m_letTwo = nullptr;
    Button *m_btnClose = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

#endif // CLIENTPASSWORDDLG_H
