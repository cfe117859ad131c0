#ifndef QUICKLINKWGT_H
#define QUICKLINKWGT_H

// the list travels in a signal: moc wants the whole class
#include "productview.h"

#include <QPointer>
#include <QWidget>

class AlbumCoverWidget;
class CaseLoadWdt;
class ClientManageWidget;
class Company;
class GridEditView;
class OrderMainWindow;
class mainOrder;
class QHBoxLayout;
class PhotoShowDlg;
class QLabel;
class QNetworkReply;
class QuickLinkCellWgt;
class TitleBar;
class VXCloudDataWidget;
class VXCompanyContainer;
class VXForumContainer;
class VXUserControlContainer;
namespace DoorWindow {
class Widget;
}

// The home page: a column of module tiles beside a work area that shows one
// module page at a time. The main window keeps one, hidden, and calls the
// same load slots as the tiles when its own module buttons are pressed.
class QuickLinkWgt : public QWidget
{
    Q_OBJECT

public:
    explicit QuickLinkWgt(QWidget *parent);
    ~QuickLinkWgt() override;

    void setHide(const bool &hide);
    bool hideFlag() const { return m_hide; }
    // Server module ids: 1 product, 2 album, 4 case, 6 dealer, 8 order, 12 company.
    void hideModule(int moduleId);
    void hideClientTile();
    void hideOrderTile();

    QHBoxLayout *workAreaLayout() const { return m_layoutMain; }
    PhotoShowDlg *productPage() const { return m_productPage; }
    DoorWindow::Widget *designWindow() const;
    GridEditView *gridWindow() const;
    AlbumCoverWidget *albumPage() const { return m_albumPage; }
    ClientManageWidget *clientPage() const { return m_clientPage; }
    OrderMainWindow *orderWindow() const { return m_orderWindow; }
    CaseLoadWdt *caseWindow() const { return m_caseWindow; }
    VXCloudDataWidget *cloudPage() const { return m_cloudPage; }
    VXCompanyContainer *newCompanyPage() const { return m_newCompanyPage; }
    class Company *companyPage() const { return m_companyPage; }
    VXForumContainer *forumPage() const { return m_forumPage; }
    VXUserControlContainer *userControlPage() const { return m_userControlPage; }
    mainOrder *orderList() const { return m_orderList; }
    // The product the grid editor starts on: the configured one when the
    // library has it, else the first product; empty when there is none.
    QString gridProductId() const;

signals:
    void sback();
    void tvClicked();
    void sShowSystemUi();
    // The virtual-showroom answer arrived (or failed) and the TV tile follows it.
    void showroomChecked(bool shown);
    // The library page's list asks for the product page.
    void productPageWanted(ProductView *view, QModelIndex index, QList<QModelIndex> rows, int position);
    // A hot area of the album viewer asks for its product.
    void productWanted(QString id);

public slots:
    bool loadPro();
    bool loadAlbum();
    bool loadOrder();
    bool loadNewOrder(bool reload = false);
    bool loadClient();
    bool loadGrid();
    bool loadDesignWindow();
    bool loadCase();
    bool loadCloud();
    bool loadCompany();
    bool loadTV();
    bool loadForum();
    bool loadNewcompany();
    bool loadUserControl();
    void backHome();
    void countModuleUsing(QString name);

private slots:
    void resetIconAndText();
    void countModuleUsingFinished(QNetworkReply *reply);

private:
    void buildForm();
    QuickLinkCellWgt *addTile(QLayout *column, const QString &objectName, const QString &pictureName,
                              const QString &captionName, const QString &caption, bool small);
    void bindTiles();
    void applyEditionRules();
    void connectTiles();
    void resetTiles();
    // Lights the module's tile; a call from outside the tiles also makes it current.
    void markTile(QuickLinkCellWgt *tile);
    bool calledFromTile() const;
    void checkVirtualShowroom();
    void clearWorkArea();

    TitleBar *m_title = nullptr;
    QHBoxLayout *m_layoutMain = nullptr;
    QuickLinkCellWgt *m_back = nullptr;
    QuickLinkCellWgt *m_pro = nullptr;
    QuickLinkCellWgt *m_album = nullptr;
    QuickLinkCellWgt *m_order = nullptr;
    QuickLinkCellWgt *m_case = nullptr;
    QuickLinkCellWgt *m_cloud = nullptr;
    QuickLinkCellWgt *m_tv = nullptr;
    QuickLinkCellWgt *m_client = nullptr;
    QuickLinkCellWgt *m_newCompany = nullptr;
    QuickLinkCellWgt *m_company = nullptr;
    QuickLinkCellWgt *m_userControl = nullptr;
    PhotoShowDlg *m_productPage = nullptr;
    // windows of their own that their window may take along first
    QPointer<DoorWindow::Widget> m_designWindow;
    QPointer<GridEditView> m_gridWindow;
    AlbumCoverWidget *m_albumPage = nullptr;
    ClientManageWidget *m_clientPage = nullptr;
    OrderMainWindow *m_orderWindow = nullptr;
    CaseLoadWdt *m_caseWindow = nullptr;
    mainOrder *m_orderList = nullptr;
    VXCloudDataWidget *m_cloudPage = nullptr;
    VXCompanyContainer *m_newCompanyPage = nullptr;
    class Company *m_companyPage = nullptr;
    VXForumContainer *m_forumPage = nullptr;
    VXUserControlContainer *m_userControlPage = nullptr;
    bool m_hide = false;
};

#endif // QUICKLINKWGT_H
