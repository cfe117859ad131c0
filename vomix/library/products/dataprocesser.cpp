/*
 * Keeps only the newest requested category and queues a single load for it: request("3") followed
 * at once by request("7") loads just "7".
 */
#include "dataprocesser.h"

#include "productlistview.h"

DataProcesser::DataProcesser(ProductListView *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
}

void DataProcesser::request(const QString &cid)
{
    m_cid = cid;
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &DataProcesser::loadProduct, Qt::QueuedConnection);
}

void DataProcesser::loadProduct()
{
    // Cleared before loading, so a request made during the load queues another one.
    m_pending = false;
    if (m_list)
        m_list->loadProduct(m_cid);
    emit sDone();
}
