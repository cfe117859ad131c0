/*
 * Declares a dialog that holds a case id beside a two-way choice and hands both out when
 * confirmed.
 */
#ifndef DLGCHANGESTATUS_H
#define DLGCHANGESTATUS_H

#include "caseoverlaydialog.h"

class QComboBox;

// Asks whether photos are public ("公开") or private ("私有").
class DlgChangeStatus : public CaseOverlayDialog
{
    Q_OBJECT

public:
    enum Status { Public = 1, Private = 2 };

    explicit DlgChangeStatus(QWidget *parent = nullptr);

    QComboBox *statusBox() const { return m_box; }

public slots:
    void setCaseId(int id) { m_id = id; }
    int caseId() const { return m_id; }
    void setStatus(DlgChangeStatus::Status status);
    int getStatus() const;

signals:
    void sendCaseIdAndHide(int id, int isHide);
    // Follows sendCaseIdAndHide() with the same flag but no id: 0 for the first entry, 1
    // otherwise.
    void sendCaseHide(int isHide);

protected slots:
    void onConfirmClicked() override;

private:
    QComboBox *m_box = nullptr;
    int m_id = 0;
};

#endif // DLGCHANGESTATUS_H
