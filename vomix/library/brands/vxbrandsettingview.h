#ifndef VXBRANDSETTINGVIEW_H
#define VXBRANDSETTINGVIEW_H

#include <QPersistentModelIndex>
#include <QVariant>
#include <QWidget>

class BackSetDlg;
class DashLabel;
class QLabel;
class QListView;
class QPushButton;
class TipLabel;
class VXBrandModel;

// The brand page of the settings window: the account's brands on the left,
// the chosen brand on the right with its sign-in and main-window previews.
// All brand data and server work belong to VXBrandModel; the page runs the
// dialogs, draws the previews and reports results as toasts.
class VXBrandSettingView : public QWidget
{
    Q_OBJECT

public:
    explicit VXBrandSettingView(QWidget *parent = nullptr);
    ~VXBrandSettingView() override;

    VXBrandModel *model() const { return brandModel; }
    QModelIndex shownIndex() const { return currentIndex; }

signals:
    void mainLogoChanged();
    void mainBackgroundImageChanged();
    void loginLogoChanged();
    void loginBackgroundImageChanged();
    void brandDeleted();
    void brandSetDefault();
    void brandRenamed(QString oldName, QString newName);

public slots:
    void loadBrand(const QModelIndex &index);
    void loadBrandData();
    void loadBrandDataDone();
    void addBrand();
    void deleteBrand();
    void renameBrand();
    void setDefaultBrand();
    void changeLoginLogoText();
    void changeLoginLogoImage();
    void changeLoginBackgroundImage();
    void changeMainLogoText();
    void changeMainLogoImage();
    void changeMainBackgroundImage();
    void changeImageDone(bool succeed);
    void clearLoginLogo();
    void clearMainLogo();
    void backgroundChanged(QString fileName, QString type, int state, bool isNew);
    void downloadBrandImageFinished(QVariant data);
    void showLoginLogoMenu();
    void showMainLogoMenu();
    void assignHomePage();

private:
    void buildForm();
    QWidget *makeLogoMenu(QPushButton *button, const QString &name);
    QLabel *makeUploadingLabel(QLabel *preview);
    void showToast(const QString &text);
    void showPictures(DashLabel *preview, const QModelIndex &index, int backgroundType, int logoType);
    void changeLogoImage(int type, QWidget *menu);
    void changeLogoText(int type, QWidget *menu);
    void clearLogo(int type, DashLabel *preview);
    void changeBackgroundImage(int type);
    void toggleMenu(QWidget *menu, QPushButton *button);
    bool isShownBrandDefault() const;

    // The row on show; it follows its brand when rows above it go, and
    // names nothing once the brand itself is deleted.
    QPersistentModelIndex currentIndex;
    VXBrandModel *brandModel = nullptr;
    TipLabel *tipLabel = nullptr;
    BackSetDlg *backgroundDialog = nullptr;
    QWidget *loginLogoMenu = nullptr;
    QWidget *mainLogoMenu = nullptr;
    QLabel *loginUploadingLabel = nullptr;
    QLabel *mainUploadingLabel = nullptr;

    // the form
    QListView *listView_brand = nullptr;
    QPushButton *btn_addBrand = nullptr;
    QLabel *label_brandName = nullptr;
    QPushButton *btn_setDefault = nullptr;
    QPushButton *btn_rename = nullptr;
    QPushButton *btn_deleteBrand = nullptr;
    DashLabel *label_login = nullptr;
    DashLabel *label_main = nullptr;
    QPushButton *btn_loginViewChangeBackground = nullptr;
    QPushButton *btn_loginViewChangeLogo = nullptr;
    QPushButton *btn_loginViewClearLogo = nullptr;
    QPushButton *btn_mainViewChangeBackground = nullptr;
    QPushButton *btn_mainViewChangeLogo = nullptr;
    QPushButton *btn_mainViewClearLogo = nullptr;
    QWidget *widget_brandEditorHeader = nullptr;
};

#endif // VXBRANDSETTINGVIEW_H
