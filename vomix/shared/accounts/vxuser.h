#ifndef VXUSER_H
#define VXUSER_H

#include "vxobject.h"

// Base of the account records that stand for a person.
class VXUser : public VXObject
{
public:
    VXUser() = default;
    VXUser(const VXUser &) = default;
    VXUser &operator=(const VXUser &) = default;

protected:
    ~VXUser() = default;
};

#endif // VXUSER_H
