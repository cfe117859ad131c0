#ifndef VOMIXCRASHRPT_H
#define VOMIXCRASHRPT_H

#include "crashmailsettings.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

// Apologises for a crash and asks the user what happened. However the
// dialog goes away, its destruction mails the description with the dump,
// the symbol file and the crashed process's log files, where they exist.
class VomixCrashRPT : public QDialog
{
    Q_OBJECT

public:
    explicit VomixCrashRPT(const QString &programDir, QWidget *parent = nullptr);
    ~VomixCrashRPT() override;

    CrashMailSettings mailSettings() const { return m_mail; }

public slots:
    // Sends the report once; later calls give the first result. False when the mail did
    // not go out (the reason is logged, nothing is shown).
    bool sendCrashEmail();

private:
    QLabel *m_label = nullptr;
    QLabel *m_label2 = nullptr;
    QTextEdit *m_textEdit = nullptr;
    QPushButton *m_btnExit = nullptr;
    CrashMailSettings m_mail;
    QString m_programDir;
    bool m_sent = false;
    bool m_sendResult = false;
};

#endif // VOMIXCRASHRPT_H
