#ifndef LOGINLOGIC_H
#define LOGINLOGIC_H

#include <QNetworkReply>
#include <QObject>
#include <QString>

class LoginLogicUtil;

// Request side of the sign-in window: keeps the typed user and password,
// remembers them, tells whether the network can be reached, sends the
// sign-in and the first-login password change, and hands the raw reply
// texts back by signal. Each sign-in outcome goes to "login.log".
class LoginLogic : public QObject
{
    Q_OBJECT

public:
    explicit LoginLogic(QObject *parent = nullptr);

    // False when neither the public network nor the user service answers;
    // stored under "no_network". Blocks while it looks.
    bool checkNetwork();

    // Blanks are dropped; tabs and everything else stay.
    void setLoginUser(const QString &user);
    void setLoginPassword(const QString &password);

    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString logoPath() const { return m_logoPath; }

    // Called once the typed account has signed in (online or offline): a
    // different account than the last one signed in drops that one's
    // choices, kept library and account settings (ids, rights, addresses).
    // A refused attempt never gets here.
    void accountSignedIn();

    // Why the last sign-in request did not reach the service (refused,
    // timed out, no answer), in words; empty when the service answered.
    QString unreachableReason() const { return m_unreachable; }
    static QString unreachableReason(QNetworkReply::NetworkError code);

    // The sign-in command, values percent-encoded as path segments.
    static QString loginCommand(const QString &user, const QString &password);
    // "login.log" in the data folder; it holds the last outcome only.
    static QString logFilePath();

signals:
    void logoChange();
    void companyChange();
    void login(QString reply);
    void newPsswrdReceived(QString reply);

public slots:
    void remPassword(bool remember);
    void reDoRegist();
    void forgetPassword();
    void doLogin();
    void noNetwork();
    void loginError(QNetworkReply::NetworkError code);
    void changePassword(QString newPassword);
    void showModifyPassword();

private:
    void loginCheck(QNetworkReply *reply);
    void returnedNewPasswordCheck(QNetworkReply *reply);
    void loadRemembered();
    static void writeLog(const QString &line);

    LoginLogicUtil *m_util = nullptr;
    QString m_user;
    QString m_password;
    QString m_logoPath;
    QString m_unreachable;
};

#endif // LOGINLOGIC_H
