#ifndef LOGIN_H
#define LOGIN_H

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include "loginform.h"
#include "loginpictures.h"
#include "waitcursor.h"

class AdvertisementWidget;
class Button;
class LoginLogic;
class LoginUtil;
class HomeWindow;
class QApplication;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class TitleBar;

// The first window of the program, kept for the whole run. Takes user name
// and password (or a remembered account), signs in online through
// LoginLogic and reads the reply itself, or offline against the accounts
// database: for the first sign-in when the network was unreachable at start,
// otherwise when the service cannot be reached and the user says so. Then
// hands over to the main window and shows its loading progress.
class Login : public QWidget
{
    Q_OBJECT

public:
    explicit Login(QWidget *parent = nullptr);
    ~Login() override;

    void setApplication(QApplication *app);
    // Fills both fields and signs in at once (program started with both).
    void signInWith(const QString &user, const QString &password);
    void loginWith(const QString &user, const QString &password) { signInWith(user, password); }

    // Points the module endpoints at the account's host; a dealer's
    // modules and permissions are asked for afterwards.
    void setupNetworkInstances(const QString &host);
    void requestServerTime();

    LoginLogic *logic() const { return m_logic; }
    bool isSigningIn() const { return m_signingIn; }
    bool isNetworkOk() const { return m_networkOk; }
    QString loginReply() const { return m_loginReply; }
    HomeWindow *mainWindow() const;
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QScrollArea *userList() const { return m_userList; }
    QList<Button *> userRows() const { return m_userRows; }
    Button *currentRow() const { return m_currentRow; }
    AdvertisementWidget *advertisement() const { return m_advertisement; }
    AdvertisementWidget *notice() const { return m_form.msg; }

    // Where the public notice is asked for.
    static QString noticeUrl();

public slots:
    void doExit();
    void mainClose();
    // The main window handed back to the sign-in: a password not to be
    // remembered leaves the field with it.
    void backToSignIn();
    void login();
    void parseLogin(QString reply);
    void showMainWindow(int userType, QString name, int version, bool isHide, int clientCount);
    void showMainWindow(int userType, QString name, int version, bool isHide);
    void showMainWindow(int userType, QString name, int version);
    void gotoDolmu();
    void cancelLogin();
    void openMore();
    void loadUsers(QString text);
    void setUser();
    void loadLoginInfoByLocal();
    void loadLogo();
    void confirmModifyPsswrdSuccess(QString reply);
    void closeWindow();
    void updateProgressBar(int percent);
    void changeRememberMePic(bool checked);
    void openNews();
    void loadAdertisement();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUserList();
    void fillUserList(const QVariantList &accounts);
    void moveHighlight(bool down);
    void closeUserList();
    void setFormEnabled(bool enabled);
    // The form back in place of the progress, ready to take a sign-in.
    void showIdleForm();
    // Raises the window and gives the keys to the field still to fill.
    void takeTheKeys();
    void takeTheKeysLater();
    void offlineSignIn();
    // The network was unreachable at start: says the program goes offline;
    // ends it when the user will not.
    void askOfflineAtStart();
    // The service could not be reached: offers the offline sign-in.
    void offerOffline(const QString &reason);
    void requestNotice();
    void noticeDone(QNetworkReply *reply);
    void getServerTimeDone(QNetworkReply *reply);
    void ask(const QString &text);
    void applyPictures(const LoginPictures::Outcome &outcome);
    void setBackground(const QPixmap &background);

    LoginForm m_form;
    LoginLogic *m_logic = nullptr;
    LoginUtil *m_loginUtil = nullptr;
    QVariantList m_users;
    QScrollArea *m_userList = nullptr;
    QWidget *m_userListWidget = nullptr;
    QVBoxLayout *m_userListLayout = nullptr;
    QSpacerItem *m_userListSpacer = nullptr;
    QList<Button *> m_userRows;
    Button *m_currentRow = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressLabel = nullptr;
    QApplication *m_app = nullptr;
    QPointer<HomeWindow> m_mainWindow;
    QString m_loginReply;
    // false from a failed network check at start until that session ends
    bool m_networkOk = true;
    bool m_offlineQuestionDue = false;
    bool m_signingIn = false;
    // since the main window handed back to the sign-in
    QElapsedTimer m_backSince;
    // another account's sign-in cleared the pictures' settings; the window
    // shows the built-in ones once that account is in
    bool m_picturesCleared = false;
    // Return signs in on its release only after its press reached this
    // window: the press that answered a message over it is not a new one
    bool m_returnDown = false;
    // from the sign-in until it fails, the main window opens or its load ends
    WaitCursor m_waitCursor { WaitCursor::Later };

    QPushButton *m_rememberButton = nullptr;
    TitleBar *m_titleBar = nullptr;
    QWidget *m_formArea = nullptr;
    QLabel *m_logoLabel = nullptr;
    QLineEdit *m_userEdit = nullptr;
    QLineEdit *m_passwordEdit = nullptr;
    Button *m_loginButton = nullptr;
    AdvertisementWidget *m_advertisement = nullptr;
};

#endif // LOGIN_H
