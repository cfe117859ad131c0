#ifndef UNSOLDVIEW_H
#define UNSOLDVIEW_H

#include "goodslistview.h"

// The goods of one class not on sale: put on sale, delete, refresh and
// fetch a picture again.
class UnsoldView : public GoodsListView
{
    Q_OBJECT

public:
    explicit UnsoldView(QWidget *parent = nullptr);

private slots:
    void doOnSale();
    void onSaleDone(QString content);
    void doDelete();
    void doRefresh();
    void updateImage();
};

#endif // UNSOLDVIEW_H
