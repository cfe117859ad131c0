#ifndef RENAMEDLG_H
#define RENAMEDLG_H

#include "fullwindowdialog.h"
#include <QStringList>

#include <functional>

class Button;
class QLabel;
class QLineEdit;
class TitleBar;

// The one-line input dialog for naming items or asking a password. A name
// the caller lists as existing, or one its check refuses, is refused and the
// dialog stays open.
class RenameDlg : public FullWindowDialog
{
    Q_OBJECT

public:
    explicit RenameDlg(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setLabelText(const QString &text);
    void setExistingNames(const QStringList &names);
    // Asked with the text on every 确定: a non-empty answer is the refusal
    // shown, and the dialog stays open with the text as typed.
    using NameCheck = std::function<QString(const QString &text)>;
    void setNameCheck(const NameCheck &check);
    void setPasswordMode();
    QString text() const;
    void setText(const QString &text);

public slots:
    void agree();
    void disagree();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QStringList m_existingNames;
    NameCheck m_nameCheck;
    TitleBar *m_caption = nullptr;
    QLabel *m_lbName = nullptr;
    QLineEdit *m_lnInput = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // RENAMEDLG_H
