#ifndef HOMEWINDOW_H
#define HOMEWINDOW_H

#include <QString>
#include <QWidget>

// The main window as the sign-in sees it. The window itself and every
// screen it opens live in the home library (libvomix_home.so), which the
// sign-in loads once an account has signed in: a start maps only what the
// sign-in window needs.
class HomeWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The account's password in the salted form the offline sign-in checks.
    virtual void setAccountPasswordHash(const QString &hash) = 0;
    virtual void setUserType(int userType, int showDealerEntry) = 0;
    virtual void setHide() = 0;
    virtual void refreshBranding() = 0;
    virtual void loadAllData() = 0;

signals:
    void sDataBaseDone();
    void sLoadLogo();
    void sShowLogin();
    void sClose();
    void sReady(int percent);

public slots:
    virtual void showWidow() = 0;
    virtual void setLogo() = 0;
    virtual void setBackPix() = 0;
    virtual void doExit() = 0;
};

// The root object of the home library: makes the main window of a signed-in
// account from the sign-in's answer.
class HomeWindowFactory
{
public:
    virtual ~HomeWindowFactory() = default;
    virtual HomeWindow *createHomeWindow(const QString &accountText) = 0;
};

#define HomeWindowFactory_iid "vomix.HomeWindowFactory/1.0"
Q_DECLARE_INTERFACE(HomeWindowFactory, HomeWindowFactory_iid)

#endif // HOMEWINDOW_H
