/*
 * Declares the widget that keeps the current brand's record, its name and the open tab as shared
 * state and hands out its child widgets through getters. Changes come in through the slots: the
 * argument lists of mdfSourceTopPic, mdfSourceIntroText and mdfSourceContact match the signals
 * sChangePic, sChangeIntro and sChangeContact of CompanyIntroduction. Each of the three names its
 * brand, so a late change can still be filed under the brand it was made for.
 */
#ifndef COMPANY_H
#define COMPANY_H

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include "loadserial.h"
#include "waitcursor.h"

class CompanyIntroduction;
class CompanyListView;
class CompanyUtil;
class QLabel;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class SetLogoDlg;
class TVNewsAddDlg;
class TVNewsDlg;

// The company module page of the home page: the brands tab with the brand
// list and the introduction page of the chosen brand, and the news tab.
class Company : public QWidget
{
    Q_OBJECT

public:
    explicit Company(QWidget *parent = nullptr);
    ~Company() override;

    // Returned by value: changing the result does not touch m_brandData.
    QVariantMap brandData() const { return m_brandData; }
    QString currentBrand() const { return m_currentBrand; }
    int currentTab() const { return m_currentTab; }
    CompanyIntroduction *introduction() const { return m_page; }
    TVNewsDlg *newsList() const { return m_news; }
    CompanyListView *brandList() const { return brandListView; }
    QPushButton *brandsTabButton() const { return m_tabBrands; }
    QPushButton *newsTabButton() const { return m_tabNews; }
    QPushButton *saveAllButton() const { return saveButton; }
    QPushButton *updateButton() const { return updatButton; }
    QPushButton *addNewsTopButton() const { return addNewsButton; }
    QPushButton *addBrandTopButton() const { return addBrandButton; }
    QPushButton *refreshButton() const { return refreshBrandButton; }
    QLabel *loadingLabel() const { return m_loading; }
    // These two have no inline body because turning a QPointer into a plain pointer needs the
    // complete type, and the dialogs are only forward-declared here.
    TVNewsAddDlg *newsAddDialog() const;
    SetLogoDlg *brandWindow() const;

public slots:
    void loadData();
    void setHide(bool hide);
    void mdfSourceTopPic(const QString &fileUrl, const QString &thumbUrl, const QString &type, const QString &brand);
    void mdfSourceIntroText(const QString &text, const QString &color, const QString &font, const QString &brand);
    void mdfSourceContact(const QVariantMap &contact, const QString &brand);
    void onBasicInformationDone(const QVariantMap &map);
    void onBasicInformationFailed(const QString &reason);
    void onSelectionChanged(const QVariantMap &row);
    void onShareClicked();
    void updateData();
    void refreshBrand();
    void reloadBrandData(const QString &brand);
    void addBrand();
    void addNewsClicked();
    // The flag has the sense of CompanyIntroduction::sIsEdit: true means that no section is open
    // for editing, false that at least one is.
    void isShowSaveAllBtn(bool noneEditing);
    void hideSaveBtn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Lists the brands of the setting at once, then asks for their pages.
    void listBrandsAgain();
    void setupForm();
    void showTab(int tab);
    void switchTab(int tab);
    void loadNews();

    CompanyIntroduction *m_page = nullptr;
    TVNewsDlg *m_news = nullptr;
    // The QPointers become null by themselves when a dialog is deleted, so a dialog that has gone
    // is not reached through a stale pointer. Test them before each use.
    QPointer<TVNewsAddDlg> m_addDlg;
    QPointer<SetLogoDlg> m_logoDlg;
    CompanyUtil *m_util = nullptr;
    QVariantMap m_brandData;
    QString m_currentBrand;
    int m_currentTab = 0;
    bool m_firstShowing = true;
    bool m_hide = false;
    LoadSerial m_newsLoads;
    WaitCursor m_newsWait{WaitCursor::Later};
    QLabel *m_loading = nullptr;

    QPushButton *m_tabBrands = nullptr;
    QPushButton *m_tabNews = nullptr;
    QPushButton *updatButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *addNewsButton = nullptr;
    QStackedWidget *companyStkWgt = nullptr;
    QWidget *frame = nullptr;
    QPushButton *addBrandButton = nullptr;
    QPushButton *refreshBrandButton = nullptr;
    CompanyListView *brandListView = nullptr;
    QWidget *newsWgt = nullptr;
};

#endif // COMPANY_H
