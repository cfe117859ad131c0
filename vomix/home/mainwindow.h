#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "homewindow.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class Button;
class ClientEditDlg;
class CompanyWidget;
class CustomerOrder;
class LabelButton;
class LoadProgressWidget;
class MainLogic;
class MainWindowUtil;
class MusicDlg;
class FeedBackDlg;
class GridEditView;
class VXTVShowWidget;
class OffLineDlg;
class QLabel;
class QNetworkReply;
class QPixmap;
class QPropertyAnimation;
class ProductView;
class QuickLinkWgt;
class RecentLoginWidget;
class SetLogoDlg;
class UnreadMessage;
class UploadDlg;
class UploadThread;
class VXMainContainer;

namespace Ui {
class MainWindow;
}

// The frameless full-screen window a signed-in user works from: the brand
// background and logo, the row of module buttons, the icon columns at the
// top right and the service contact at the top left. It opens the module
// screens, shows the upload count and runs the way back to the sign-in.
class MainWindow : public HomeWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const QString &accountText, QWidget *parent = nullptr);
    ~MainWindow() override;

    // userType 1 (a dealer) hides the order entry; showDealerEntry 0 hides
    // the dealer entry.
    void setUserType(int userType, int showDealerEntry) override;
    // The hidden mode of an offline or linked sign-in; it never goes back.
    void setHide() override;
    void refreshBranding() override;
    void loadAllData() override;
    void setAccountPasswordHash(const QString &hash) override;

    bool isHideMode() const { return hideFlag; }
    // The customer product window a product message opened, if any.
    CustomerOrder *customerOrderWindow() const { return customerOrder; }
    int userTypeValue() const { return userType; }
    QString contactQq() const { return contactQQ; }
    QString contactPhone() const { return contactMobile; }
    LabelButton *logo() const { return logoLabel; }
    LoadProgressWidget *uploadCounterWidget() const { return uploadCounter; }
    Button *recentTab() const { return recentButton; }
    QWidget *mobilePanel() const { return mobileEditionPanel; }
    MainWindowUtil *requests() const { return windowUtil; }
    UploadDlg *uploadQueueView() const { return uploadList; }
    UploadDlg *uploadErrorView() const { return uploadErrorList; }
    QuickLinkWgt *homePageWidget() const { return homePage; }
    UnreadMessage *messagePanel() const { return unreadMessage; }
    RecentLoginWidget *recentPanel() const { return recentLogins; }
    FeedBackDlg *feedbackWindow() const { return feedBackDlg; }
    OffLineDlg *offLineDialog() const { return offLineDlg; }
    GridEditView *gridWindow() const { return gridEditor; }
    VXTVShowWidget *tvShowPage() const { return tvShowWidget; }
    CompanyWidget *companyWindow() const { return companyWidget; }
    VXMainContainer *presentationPage() const { return mainContainer; }

    // Starts a program on its own, outside this process; tests put a
    // recorder in its place, and an empty one brings QProcess back.
    using DetachedStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
    static void setDetachedStarter(const DetachedStarter &starter);

    MainLogic *mainLogic = nullptr;
    UploadThread *uploadThread = nullptr;

public slots:
    void showWidow() override;
    void setLogo() override;
    void setBackPix() override;
    void doExit() override;
    void doClose();
    void factoryOrderClicked(bool reload);
    void factoryOrderClicked();
    void caseClicked();
    void cardClicked();
    void newcardClicked();
    void VomixUIClicked();
    void clientClicked();
    void userControlClicked();
    void gridClicked();
    void designWindowClicked();
    void qqShareClicked();
    void systemClicked();
    void isNewVersion(QString reply);
    void editCount();
    void updateLibrary();
    void loadAllDone();
    void libraryDownloadFailed(int missing);
    void showOffLine();
    void changeLoginLogo();
    void changeLoginImg();
    void changeUploadCount(int count);
    void doMusic(bool on);
    void downloadClicked();
    void helpClicked();
    void chatClicked();
    void versionClicked();
    void productionClicked();
    void cloudClicked();
    void albumClicked();
    void tvShowClicked();
    void doShare();
    void updateMessage(int count);
    void showMessage();
    void messageClick(int id, int kind);
    void showCustomerOrder(QString id);
    void downloadProcess(qint64 done, qint64 total, QString key);
    void showUploadDetail();
    void reShowMainWindow();
    void updateBrand();
    void doDataBaseDone();
    void changeImage(int kind);
    void deleteOneUpload(QString key);
    void customerClose();
    void showUploadErrorDlg();
    void recentClientClicked();
    void hideRecentClient();
    void showMobileEditionDownload();
    void openFirstQ();
    void openSecondQ();
    void closeAnimation();
    void forumBtnClicked();
    // Shows the product at index on the product page, which lives on this
    // window; rows are the list's products in its order.
    void openProductPage(ProductView *view, const QModelIndex &index, const QList<QModelIndex> &rows,
                         int position);
    // Shows one product by id on the product page (album hot areas).
    void openProductById(QString id);
    // A product the chat page asked for, on the single product page.
    void openChatProduct(const QString &id);

private:
    void initContactsFinished(QNetworkReply *reply);
    void factoryQqFinished(QNetworkReply *reply);

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void initWidgets(const QString &accountText);
    void initContacts();
    void initConnections();
    void applyModuleForbid();
    void applyLogoPicture();
    // Counts the module, has the home page load it and brings the page up.
    void openModule(const QString &countedName, bool (QuickLinkWgt::*load)(), bool maximised);
    void showScaledLogo(const QPixmap &picture);
    static QString cachedFile(const QString &settingKey);

    Ui::MainWindow *ui = nullptr;
    LabelButton *logoLabel = nullptr;
    LoadProgressWidget *loadProgress = nullptr;
    LoadProgressWidget *uploadCounter = nullptr;
    MainWindowUtil *windowUtil = nullptr;
    OffLineDlg *offLineDlg = nullptr;
    FeedBackDlg *feedBackDlg = nullptr;
    QuickLinkWgt *homePage = nullptr;
    GridEditView *gridEditor = nullptr;
    VXTVShowWidget *tvShowWidget = nullptr;
    CompanyWidget *companyWidget = nullptr;
    VXMainContainer *mainContainer = nullptr;
    UnreadMessage *unreadMessage = nullptr;
    RecentLoginWidget *recentLogins = nullptr;
    UploadDlg *uploadList = nullptr;
    UploadDlg *uploadErrorList = nullptr;
    Button *recentButton = nullptr;
    QWidget *mobileEditionPanel = nullptr;
    QPropertyAnimation *mobileEditionAnimation = nullptr;

    bool hideFlag = false;
    bool chatConnected = false;
    bool recentShown = false;
    bool messageShown = false;
    bool exiting = false;
    // A run of the library download has ended this session: a later write
    // of the library starts none of itself.
    bool libraryDownloadEnded = false;
    int unreadCount = 0;
    int userType = -1;
    QString contactQQ;
    QString contactMobile;
    QVariantMap productMap;
    CustomerOrder *customerOrder = nullptr;
    SetLogoDlg *setLogoDlg = nullptr;
    ClientEditDlg *clientEditDlg = nullptr;
    MusicDlg *musicDlg = nullptr;
};

#endif // MAINWINDOW_H
