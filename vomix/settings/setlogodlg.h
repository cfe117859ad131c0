#ifndef SETLOGODLG_H
#define SETLOGODLG_H

#include <QList>
#include <QWidget>

class Button;
class ClientEditDlg;
class OtherSettingDlgEx;
class PriceSettingWidget;
class QVBoxLayout;
class TitleBar;
class VXBrandSettingView;

// The settings window: a row of tabs over one page at a time (brands,
// account, supply price, other settings). Pages are made on first use and
// kept; the window hands their news on to its owner. Laid over the main
// window it stays in place, and opened again it shows the page of its tab.
class SetLogoDlg : public QWidget
{
    Q_OBJECT

public:
    explicit SetLogoDlg(QWidget *parent = nullptr);
    ~SetLogoDlg() override;

    // Hides the account tab (offline mode) or shows it again.
    void setPartHidden(bool hidden);

    // The page now in the content area, if any.
    QWidget *currentPage() const;
    ClientEditDlg *accountPage() const { return m_accountPage; }
    VXBrandSettingView *brandPage() const { return m_brandPage; }
    OtherSettingDlgEx *otherPage() const { return m_otherPage; }
    PriceSettingWidget *pricePage() const { return m_pricePage; }

signals:
    void sMainPix();
    void sMainLogo();
    void sLoginLogo();
    void sLoginPix();
    void sOffLine();
    void sClose();
    void sSaveAdvertisementOk();
    void sDataUpdate();
    void setLogo();

public slots:
    void setCount();
    void doAdd();
    void doDelete();
    void doRename(const QString &newName, const QString &oldName);
    void updateDefault();
    void initOtherSettingDlg();
    void initBrandDlg();
    void initPriceSettingDlg();
    void initAccountDlg();
    void showWebDlg();
    void doClick();
    void removeWidgetFromLayout(QWidget *widget);
    void removeWidgets();
    void closeDlg();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void resetTabButtons(bool connectClicks);
    void showPage(QWidget *page);

    TitleBar *m_titleBar = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnAdd = nullptr;
    Button *m_btnCount = nullptr;
    Button *m_btnPrice = nullptr;
    Button *m_btnOtherSetting = nullptr;
    QVBoxLayout *m_content = nullptr;

    ClientEditDlg *m_accountPage = nullptr;
    VXBrandSettingView *m_brandPage = nullptr;
    OtherSettingDlgEx *m_otherPage = nullptr;
    PriceSettingWidget *m_pricePage = nullptr;
    QList<Button *> m_tabs;
};

#endif // SETLOGODLG_H
