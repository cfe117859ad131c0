/*
 * Supplies the empty map that stands for a plain record.
 */
#include "vxobject.h"

QVariantMap VXObject::toMap()
{
    return QVariantMap();
}
