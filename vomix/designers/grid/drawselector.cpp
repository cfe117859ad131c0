/*
 * Drops the owner pointer; the base destructor then releases the selected items.
 */
#include "drawselector.h"

DrawSelector::~DrawSelector()
{
    m_owner = nullptr;
}
