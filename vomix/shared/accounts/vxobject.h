#ifndef VXOBJECT_H
#define VXOBJECT_H

#include <QVariantMap>

// Root of the account records exchanged with the server as JSON objects.
// Records are values: they are copied, never deleted through this base.
class VXObject
{
public:
    VXObject() = default;
    VXObject(const VXObject &) = default;
    VXObject &operator=(const VXObject &) = default;

    // The base record carries nothing. Records that have a map declare their
    // own const toMap(), which does not replace this one.
    virtual QVariantMap toMap();

protected:
    ~VXObject() = default;
};

#endif // VXOBJECT_H
