/*
 * Defines the constructor out of line; both strings start out null.
 */
#include "vxlibrary.h"

VXLibrary::VXLibrary() = default;
