#ifndef ONSALEVIEW_H
#define ONSALEVIEW_H

#include "goodslistview.h"

class GoodsInfoDlg;
class QLabel;

// The goods of one class on sale in the member store: take off sale,
// delete, refresh, fetch a picture again and edit one goods.
class OnSaleView : public GoodsListView
{
    Q_OBJECT

public:
    explicit OnSaleView(QWidget *parent = nullptr);
    ~OnSaleView() override;

    GoodsInfoDlg *goodsDialog() const { return m_dialog; }
    QLabel *loadingIndicator() const { return m_loading; }

private slots:
    void doEdit();
    void doUnsold();
    void unsoldDone(QString content);
    void doDelete();
    void doRefresh();
    void updateImage();

private:
    void showLoading(bool shown) override;

    GoodsInfoDlg *m_dialog = nullptr;
    QLabel *m_loading = nullptr;
};

#endif // ONSALEVIEW_H
