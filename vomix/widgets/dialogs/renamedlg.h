#ifndef RENAMEDLG_H
#define RENAMEDLG_H

#include "fullwindowdialog.h"
#include <QStringList>

class Button;
class QLabel;
class QLineEdit;

// The one-line input dialog for naming items or asking a password. A name
// the caller lists as existing is refused and the dialog stays open.
class RenameDlg : public FullWindowDialog
{
    Q_OBJECT

public:
    explicit RenameDlg(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setLabelText(const QString &text);
    void setExistingNames(const QStringList &names);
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
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lbName = nullptr;
    QLineEdit *m_lnInput = nullptr;
    Button *m_btnClose = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // RENAMEDLG_H
