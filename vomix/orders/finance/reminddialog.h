#ifndef REMINDDIALOG_H
#define REMINDDIALOG_H

#include <QDialog>

class Button;
class QLabel;
class QRadioButton;
class TitleBar;

// Tells that no password guards an order's money yet and offers to set
// one now; "不再提示" is remembered under a key the caller names.
class RemindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RemindDialog(QWidget *parent = nullptr);

    void setMessage(const QString &text);
    void setUserId(const QString &suffix);
    void resetChoice() { m_passwordChoice = false; }
    bool passwordChosen() const { return m_passwordChoice; }

    QString remindKey() const { return m_remindKey; }

signals:
    void sSetPassword();

public slots:
    void setPassword();
    void doClose();
    void doRememberRemind(bool on);

private:
    TitleBar *m_title;
    QLabel *m_label;
    Button *m_btnSet;
    Button *m_btnNo;
    QRadioButton *m_radioButton;
    bool m_passwordChoice = false;
    QString m_remindKey;
};

#endif // REMINDDIALOG_H
