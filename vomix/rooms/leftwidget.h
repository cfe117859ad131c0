/*
 * Passes the clicks of two lists on as the panel's own signals and lets an owner drive both lists
 * through slots. Room loading and the left and right steps go to the room list, product loading to
 * the loader. The child widgets belong to their Qt parents, so the pointers handed out last no
 * longer than the panel.
 */
#ifndef LEFTWIDGET_H
#define LEFTWIDGET_H

#include <QWidget>

class Button;
class Catelog;
class DataProcess;
class ProductListView;
class RoomListView;
class SearchBox;
struct ProductInfo;
struct RoomInfo;

// The left panel of a matching layout: a product list and a room list, one
// shown at a time, each with its catalogue that drops down over the list.
class LeftWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LeftWidget(QWidget *parent = nullptr);
    ~LeftWidget() override;

    ProductListView *productView() const { return m_productView; }
    RoomListView *roomView() const { return m_roomView; }
    Catelog *productCatelog() const { return m_productCatelog; }
    Catelog *roomCatelog() const { return m_roomCatelog; }
    SearchBox *searchBox() const { return m_search; }
    Button *productButton() const { return m_btnProduct; }
    Button *roomButton() const { return m_btnRoom; }
    Button *catelogButton() const { return m_btnCatelog; }
    Button *productShowButton() const { return m_btnProductShow; }
    Button *roomShowButton() const { return m_btnRoomShow; }
    QWidget *listArea() const { return m_listArea; }
    // Null until loadProduct() has run for the first time.
    DataProcess *loader() const { return m_worker; }
    bool isShown() const { return m_shown; }
    // Turns false as soon as closing starts, while the catalogue is still rolling up on screen.
    bool isCatelogOpen() const { return m_catelogOpen; }

signals:
    void sProclicked(ProductInfo *info, bool flag);
    void sRoomClicked(RoomInfo *info, int flag);
    // Sent on each toggle, after the list area has been shown or hidden and its list chosen.
    void sShowProduct(bool shown);

public slots:
    void loadRoomByCid(QString cid);
    void loadRoomByRids(QString ids);
    void loadProduct(QString cid);
    void showProductWidget();
    // A toggle: a call while the catalogue is open closes it.
    void showProductCatlog();
    void hideCatelog();
    void leftClick();
    void rightClick();
    void showProduct();
    void showRoom();
    void doSearch(QString text);

private:
    void setupUi();
    // The catalogue of the list that is not hidden, whether or not it has dropped down.
    Catelog *visibleCatelog() const;
    void animateCatelog(Catelog *catelog, int height);

    ProductListView *m_productView = nullptr;
    RoomListView *m_roomView = nullptr;
    Catelog *m_productCatelog = nullptr;
    Catelog *m_roomCatelog = nullptr;
    SearchBox *m_search = nullptr;
    Button *m_btnProduct = nullptr;
    Button *m_btnRoom = nullptr;
    Button *m_btnCatelog = nullptr;
    Button *m_btnProductShow = nullptr;
    Button *m_btnRoomShow = nullptr;
    QWidget *m_listArea = nullptr;
    DataProcess *m_worker = nullptr;
    bool m_shown = false;
    bool m_catelogOpen = false;
};

#endif // LEFTWIDGET_H
