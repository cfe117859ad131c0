/*
 * Makes the request object for a type once and passes operations to it; without an object, request
 * gives a null string and clearCache does nothing.
 */
#include "albumutilholder.h"

#include "albumaddpageutil.h"
#include "albumcatelogwgtutil.h"
#include "albumcoverviewutil.h"
#include "albumdlgutil.h"

#include <new>

AlbumUtilHolder::AlbumUtilHolder(int type)
    : m_util(createUtil(type))
{
}

// Defaulted here, where the util headers are included, because unique_ptr needs the complete type
// to delete.
AlbumUtilHolder::~AlbumUtilHolder() = default;

Lissar::AlbumBaseUtil *AlbumUtilHolder::createUtil(int type)
{
    // An unknown type and a failed nothrow allocation both end as null, which the methods below
    // test.
    switch (type) {
    case 0: return new (std::nothrow) Lissar::AlbumCoverViewUtil;
    case 1: return new (std::nothrow) Lissar::AlbumAddPageUtil;
    case 2: return new (std::nothrow) Lissar::AlbumCatelogWgtUtil;
    case 3: return new (std::nothrow) Lissar::AlbumDlgUtil;
    default: return nullptr;
    }
}

QString AlbumUtilHolder::request(int operation)
{
    if (!m_util)
        return QString();
    return m_util->request(operation);
}

void AlbumUtilHolder::clearCache(int which, const QString &key)
{
    if (m_util)
        m_util->clearCache(which, key);
}
