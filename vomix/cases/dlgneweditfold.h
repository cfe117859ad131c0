#ifndef DLGNEWEDITFOLD_H
#define DLGNEWEDITFOLD_H

#include "caseoverlaydialog.h"

class QLineEdit;

// Asks for the name of a new folder or the new name of a folder.
class DlgNewEditFold : public CaseOverlayDialog
{
    Q_OBJECT

public:
    enum Status { NewFold = 1, EditFold = 2 };

    explicit DlgNewEditFold(QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_edit; }

public slots:
    void setFoldId(int id) { m_id = id; }
    int foldId() const { return m_id; }
    void setFoldName(const QString &name);
    QString foldName() const;
    void setStatus(DlgNewEditFold::Status status);

signals:
    void sendFoldIdAndName(int id, QString foldName);

protected slots:
    void onConfirmClicked() override;

private:
    QLineEdit *m_edit = nullptr;
    int m_id = 0;
};

#endif // DLGNEWEDITFOLD_H
