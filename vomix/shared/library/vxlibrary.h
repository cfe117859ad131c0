#ifndef VXLIBRARY_H
#define VXLIBRARY_H

#include "vxobject.h"

#include <QString>

// A library a user can be given ("id", "name").
class VXLibrary final : public VXObject
{
public:
    VXLibrary();

    QString m_id;
    QString m_name;
};

#endif // VXLIBRARY_H
