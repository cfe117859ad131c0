#ifndef VXALBUM_H
#define VXALBUM_H

#include "vxobject.h"

#include <QString>

// An album a user can be given ("id", "name").
class VXAlbum final : public VXObject
{
public:
    VXAlbum();

    QString m_id;
    QString m_name;
};

#endif // VXALBUM_H
