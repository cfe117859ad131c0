#ifndef CLIENTEDITDLG_H
#define CLIENTEDITDLG_H

#include "vcommand.h"
#include "waitcursor.h"

#include <QStringList>
#include <QWidget>

class Button;
class ChooseCityWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkReply;

// The signed-in factory's own account: company name, address, contact
// telephone, the factory's QQ number and the password. The same form can
// create a dealer account (mode 1) or save a designer's (mode 2) once its
// opener has set the mode and the ids.
class ClientEditDlg : public QWidget
{
    Q_OBJECT

public:
    enum Mode { OwnAccount = 0, NewClient = 1, Designer = 2 };

    explicit ClientEditDlg(QWidget *parent = nullptr);
    ~ClientEditDlg() override;

    // Fills the form from the signed-in account and switches to mode 0.
    void loadData();

    int mode() const { return m_mode; }
    // Mode 1 or 2: the login telephone and the password become editable,
    // mode 1 also shows the brand and grade rows.
    void setMode(int mode);
    // The dealer account that mode 1 creates and grades.
    void setTargetAccountId(const QString &id) { m_targetAccountId = id; }
    QString targetAccountId() const { return m_targetAccountId; }
    // The account that mode 2 saves.
    void setUid(const QString &uid) { m_uid = uid; }
    QString uid() const { return m_uid; }
    void setBrands(const QStringList &brands);
    // Grade names with their ids, in the order they are offered.
    void setGrades(const QList<QPair<QString, QString>> &idsAndNames);

    // The password a new dealer account starts with: the setting
    // "new_client_password", "805317" while none is stored.
    static QString newClientPassword();

signals:
    void sChangeName(QString name);
    void sReload();

public slots:
    void doSave();
    void doReset();
    void setPassword(const QString &password);
    void phoneChange(const QString &text);
    void setPassVisible(int state);

private:
    // What a save sent: its answer files these, whatever the form holds by then.
    struct SentAccount
    {
        int mode = OwnAccount;
        QString name;
        QString address;
        QString telephone;
        QString contactPhone;
        QString password;
    };

    void buildForm();
    void initForm();
    void loadAllUser();
    void loadAllUserDone(QNetworkReply *reply);
    // One request of a save; a save is its steps in order, the account first.
    struct SaveStep
    {
        QString endpoint;
        Fendal::VCommand command;
    };

    void sendSaveStep(int step, const QList<SaveStep> &steps, const SentAccount &sent);
    void saveStepDone(QNetworkReply *reply, int step, const QList<SaveStep> &steps, const SentAccount &sent);
    void accountSaved(const SentAccount &sent);
    QList<SaveStep> qqSteps() const;
    void storeOwnAccount(const SentAccount &sent);
    void showError(const QString &text, bool withCancel = true);

    QLineEdit *m_letName = nullptr;
    QLabel *m_lblCity = nullptr;
    ChooseCityWidget *m_cityChoose = nullptr;
    QLineEdit *m_letAddress = nullptr;
    QLineEdit *m_letContactPhone = nullptr;
    QLineEdit *m_letQQ = nullptr;
    QLabel *m_lblBrand = nullptr;
    QComboBox *m_cbxBrand = nullptr;
    QLabel *m_lblClientGrade = nullptr;
    QComboBox *m_cbxClientGrade = nullptr;
    QLineEdit *m_letPhone = nullptr;
    QLabel *m_lblPhone = nullptr;
    QLineEdit *m_letPassword = nullptr;
    QCheckBox *m_ckbPassVisible = nullptr;
    Button *m_btnReset = nullptr;
    Button *m_btnOk = nullptr;
    Button *m_btnCancel = nullptr;

    QString m_targetAccountId;
    QString m_uid;
    QStringList m_telephones;
    int m_mode = NewClient;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // CLIENTEDITDLG_H
