#ifndef CASEOVERLAYDIALOG_H
#define CASEOVERLAYDIALOG_H

#include "fullwindowdialog.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

// The gallery's small dialogs: a dimmed backdrop over the whole of their
// window with a 400-pixel title strip and panel, one field row, "confirm"
// and "cancel".
// Each subclass builds its field row and reacts to the confirm button.
class CaseOverlayDialog : public FullWindowDialog
{
    Q_OBJECT

public:
    struct Look
    {
        QString className;
        QString captionName;
        QString closeRule;
        QString confirmText;
        QString cancelText;
        int belowStretch = 1;
        int rightStretch = 1;
    };

    CaseOverlayDialog(QWidget *parent, const Look &look);

    QString title() const;
    QPushButton *confirmButton() const { return m_btnConfirm; }
    QPushButton *cancelButton() const { return m_btnCancel; }
    QPushButton *closeButton() const { return m_btnClose; }

    static QString styleSheetFor(const Look &look);

protected:
    void setTitle(const QString &title);
    QHBoxLayout *fieldRow() const { return m_fieldRow; }
    QLabel *makeCaption(const QString &objectName, const QString &text);
    // The field that has the focus when the dialog opens; without one, the
    // confirm button has it.
    void setFirstField(QWidget *field) { m_firstField = field; }
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

protected slots:
    virtual void onConfirmClicked() = 0;

private:
    QLabel *m_lblTitle = nullptr;
    QPushButton *m_btnClose = nullptr;
    QPushButton *m_btnConfirm = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QHBoxLayout *m_fieldRow = nullptr;
    QWidget *m_firstField = nullptr;
};

#endif // CASEOVERLAYDIALOG_H
