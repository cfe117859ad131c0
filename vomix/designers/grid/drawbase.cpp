/*
 * Deletes an object when its last reference is released.
 */
#include "drawbase.h"

DrawBase::~DrawBase() = default;

void DrawBase::release()
{
    // The count starts at 0, so a release() without an earlier addRef() deletes the object too.
    if (--m_refCount <= 0)
        delete this;
}
