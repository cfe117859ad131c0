#ifndef VXRENAMEDIALOG_H
#define VXRENAMEDIALOG_H

#include "modaldialog.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one folder name; refuses an empty name and one already taken.
class VXRenameDialog : public ModalDialog
{
    Q_OBJECT

public:
    explicit VXRenameDialog(QWidget *parent = nullptr);

    void setNames(const QStringList &names) { m_names = names; }
    void setText(const QString &text);
    QString text() const;

public slots:
    void btnYesClicked();
    void btnCancelClicked();

private:
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_hint = nullptr;
    QStringList m_names;
};

#endif // VXRENAMEDIALOG_H
