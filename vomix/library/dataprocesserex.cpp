/*
 * Joins requests made close together into one queued load of the latest category.
 */
#include "dataprocesserex.h"

#include "productlistview.h"

DataProcesserEx::DataProcesserEx(ProductListView *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
}

void DataProcesserEx::request(const QString &cid)
{
    m_cid = cid;
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &DataProcesserEx::loadProduct, Qt::QueuedConnection);
}

void DataProcesserEx::loadProduct()
{
    // Cleared first, so a request made during the load queues another one.
    m_pending = false;
    if (m_list)
        m_list->loadProduct(m_cid);
    emit sDone();
}
