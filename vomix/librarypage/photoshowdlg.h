#ifndef PHOTOSHOWDLG_H
#define PHOTOSHOWDLG_H

#include <QString>
#include <QWidget>

class Button;
class CatelogEx;
class CatelogModel;
class LabelSelect;
class MatchDlg;
class PhotoShowDlgUtil;
class ProductView;
class QComboBox;
class QFrame;
class QPushButton;
class QVBoxLayout;
class RoomView;
class SearchBox;
class SortListWgt;
class VXCatelogView;

// The library page: a products tab and a scenes tab, each a catalogue tree
// beside the list of the chosen catalogue, with search, sorting, the style
// filter, client prices, publishing, the library-manager program and the
// door-picture portal.
class PhotoShowDlg : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoShowDlg(QWidget *parent = nullptr);
    ~PhotoShowDlg() override;

    void setOffline(bool offline);
    bool isOffline() const { return m_offline; }
    void openProducts();
    void createStyleFilter();

    // Deletes, in `folder`, every older or debug copy of the manager
    // program, and `programName` itself when its size is not `reportedSize`.
    static void removeStaleManagers(const QString &folder, const QString &programName, qint64 reportedSize);
    static QString passwordDigest(const QString &password);
    // The portal's sign-in address for the signed-in account.
    static QString portalUrl();

    ProductView *productView() const { return m_productView; }
    RoomView *roomView() const { return m_roomView; }
    MatchDlg *matchDlg() const { return m_matchDlg; }
    LabelSelect *styleFilter() const { return m_styleFilter; }
    SortListWgt *sortPopup() const { return m_sortPopup; }
    VXCatelogView *catelogView() const { return m_treeView; }
    CatelogModel *catelogModel() const { return m_catelogModel; }
    CatelogEx *catelogWidget() const { return m_catelog; }
    SearchBox *searchBox() const { return m_searchBox; }
    PhotoShowDlgUtil *util() const { return m_util; }
    QPushButton *portalButton() const { return m_portalButton; }
    // Names the style the list is filtered by; a click lifts the filter.
    QPushButton *styleChip() const { return m_styleChip; }
    QComboBox *sortBox() const { return m_comboSort; }
    bool productsTabShown() const;

signals:
    void sClose();
    // A product of the list should be shown on the product page.
    void productPageWanted(ProductView *view, QModelIndex index, QList<QModelIndex> rows, int position);

public slots:
    void showRoom();
    void showProduct();
    void doManager();
    void doSortBtnClick();
    void doFilterBtnClick();
    void doReadPirce();
    void loadProductByCid(QString cid, QString sortType);
    void on_btn_product_clicked();
    void on_btn_room_clicked();
    void on_btn_manager_clicked();
    void setProLabelListDlgVisible(bool visible);
    void searchWithText(QString text);
    void onSearchEnterPressed(QString text);
    void doUpdate();
    void openHarvoWebsite();
    void updateDown(QString ret);
    // A room of the room library opens in the matching window.
    void openRoom(const QString &id, const QString &thumbUrl, const QString &fileUrl);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Tells the user why 管理图库 opened nothing.
    void managerFailed(const QString &why);
    void setupForm();
    // The header's group of actions shows only while one of them does.
    void fitActionFrame();
    void createProductView();
    void showStyle(const QString &style);
    // The sort box names the sort the list has, without a reload of its own.
    void showSortType(int type);
    void setupPortalButton();
    static void placeUnder(QWidget *popup, const QWidget *button, const QPoint &buttonPos);
    static QString catalogueIds(const QString &table);

    QFrame *m_titleWidget = nullptr;
    SearchBox *m_searchBox = nullptr;
    Button *m_btnPorduct = nullptr;
    Button *m_btnRoom = nullptr;
    QPushButton *m_tabProduct = nullptr;
    QPushButton *m_tabRoom = nullptr;
    QFrame *m_frame = nullptr;
    QPushButton *m_btnPrice = nullptr;
    QPushButton *m_btnUpdatePicture = nullptr;
    QPushButton *m_btnStyle = nullptr;
    QPushButton *m_styleChip = nullptr;
    QComboBox *m_comboSort = nullptr;
    QPushButton *m_btnSort = nullptr;
    QPushButton *m_btnManager = nullptr;
    VXCatelogView *m_treeView = nullptr;
    CatelogEx *m_catelog = nullptr;
    QWidget *m_work = nullptr;
    QVBoxLayout *m_viewLay = nullptr;

    RoomView *m_roomView = nullptr;
    MatchDlg *m_matchDlg = nullptr;
    ProductView *m_productView = nullptr;
    LabelSelect *m_styleFilter = nullptr;
    SortListWgt *m_sortPopup = nullptr;
    bool m_offline = false;
    PhotoShowDlgUtil *m_util = nullptr;
    QWidget *m_portalBand = nullptr;
    QPushButton *m_portalButton = nullptr;
    CatelogModel *m_catelogModel = nullptr;
};

#endif // PHOTOSHOWDLG_H
