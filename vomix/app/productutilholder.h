#ifndef PRODUCTUTILHOLDER_H
#define PRODUCTUTILHOLDER_H

#include <QVariant>

namespace Gebron {
class ProductBaseUtil;
}

// The road from a product screen into the product data-access library: holds
// one request object chosen by kind (0 product library, 1 customer order,
// 2 matching) and runs its operations by code.
class ProductUtilHolder
{
public:
    explicit ProductUtilHolder(int kind);
    ~ProductUtilHolder();

    Gebron::ProductBaseUtil *createUtil(int kind);
    Gebron::ProductBaseUtil *util() const { return m_util; }
    QVariant request(int op);
    void release();

private:
    Q_DISABLE_COPY(ProductUtilHolder)

    Gebron::ProductBaseUtil *m_util = nullptr;
};

#endif // PRODUCTUTILHOLDER_H
