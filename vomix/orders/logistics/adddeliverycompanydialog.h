/*
 * Declares one form for both adding and editing a delivery company, with line edits for name,
 * linkman, phone and note. setMode chooses between the two uses and setCompany hands in the record
 * to edit; DeliveryManageWidget sets the mode at each opening, so a single instance can serve
 * both.
 */
#ifndef ADDDELIVERYCOMPANYDIALOG_H
#define ADDDELIVERYCOMPANYDIALOG_H

#include "waitcursor.h"

#include <QDialog>
#include <QVariantMap>

class Button;
class QLineEdit;
class QNetworkReply;
class TitleBar;

// Adds a delivery company or edits one; the list takes the record back
// through sAddok or sEditOk once the server has accepted it.
class AddDeliveryCompanyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AddDeliveryCompanyDialog(QWidget *parent = nullptr);

    void setMode(bool edit);
    bool isEditMode() const { return m_edit; }
    void setCompany(const QVariantMap &company);
    // Returns a copy, so a caller cannot change the dialog's own record through it.
    QVariantMap company() const { return m_company; }
    void saveEdit();

signals:
    void sAddok(const QVariantMap &company);
    void sEditOk(const QVariantMap &company);

public slots:
    void doSave();

private:
    void saveDone(QNetworkReply *reply, QVariantMap sent);
    void doEditDone(QNetworkReply *reply, const QVariantMap &sent);
    void send(const QString &command, const QVariantMap &record, bool edit);

    TitleBar *m_title = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_linkman = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_note = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnClose = nullptr;
    // False means adding, the default until setMode says otherwise.
    bool m_edit = false;
    QVariantMap m_company;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ADDDELIVERYCOMPANYDIALOG_H
