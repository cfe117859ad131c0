#ifndef PRODUCTCHANGE_H
#define PRODUCTCHANGE_H

#include <QObject>

class ProductItem;

// Renders its item's picture on the item's worker thread once that thread
// is started; the end of the render quits the thread.
class ProductChange : public QObject
{
    Q_OBJECT

public:
    explicit ProductChange(ProductItem *item);

signals:
    void sChangeOver();

public slots:
    void propertyChange();

private:
    ProductItem *m_item;
};

#endif // PRODUCTCHANGE_H
