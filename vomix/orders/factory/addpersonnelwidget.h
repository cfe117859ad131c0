/*
 * Offers the form as a widget that is prepared with setEditMode and setPersonnel and answers with
 * a signal once the server accepted the entry.
 */
#ifndef ADDPERSONNELWIDGET_H
#define ADDPERSONNELWIDGET_H

#include "waitcursor.h"

#include <QVariantMap>
#include <QWidget>

class Button;
class QComboBox;
class QLineEdit;
class QNetworkReply;
class TitleBar;

// Adds or edits one measuring or installing person of the account.
class AddPersonnelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AddPersonnelWidget(QWidget *parent = nullptr);

    void setEditMode(bool on);
    void setPersonnel(const QVariantMap &entry);
    bool editMode() const { return m_editMode; }

signals:
    // Carries the id given by the server and a creation time besides the values of the form.
    void sAddok(const QVariantMap &entry);
    void sEditOk(const QVariantMap &entry);

public slots:
    void doSave();
    void doEdit();

private:
    QVariantMap formEntry() const;
    void doSaveDone(QNetworkReply *reply, QVariantMap entry);
    void doEditDone(QNetworkReply *reply, QVariantMap entry);
    void warn(const QString &text);

    TitleBar *m_title;
    QLineEdit *m_letName;
    QLineEdit *m_letPhone;
    QComboBox *m_comboBox;
    QLineEdit *m_letNote;
    Button *m_btnSave;
    Button *m_btnClose;
    // Set by setPersonnel and names the record that doEdit changes.
    QString m_id;
    // Kept from setPersonnel to complete the entry of sEditOk.
    QString m_createTime;
    bool m_editMode = false;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ADDPERSONNELWIDGET_H
