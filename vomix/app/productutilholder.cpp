#include "productutilholder.h"

#include "customerorderutil.h"
#include "matchdlgutil.h"
#include "productviewutil.h"

#include <new>

ProductUtilHolder::ProductUtilHolder(int kind)
{
    createUtil(kind);
}

// Owners release before they delete the holder; one that forgets must not
// leak the request object and its query.
ProductUtilHolder::~ProductUtilHolder()
{
    release();
}

Gebron::ProductBaseUtil *ProductUtilHolder::createUtil(int kind)
{
    Gebron::ProductBaseUtil *util = nullptr;
    switch (kind) {
    case 0: util = new (std::nothrow) Gebron::ProductViewUtil; break;
    case 1: util = new (std::nothrow) Gebron::CustomerOrderUtil; break;
    case 2: util = new (std::nothrow) Gebron::MatchDlgUtil; break;
    default: break;
    }
    m_util = util;
    return m_util;
}

QVariant ProductUtilHolder::request(int op)
{
    if (!m_util)
        return QVariant();
    return m_util->request(op);
}

void ProductUtilHolder::release()
{
    delete m_util;
    m_util = nullptr;
}
