/*
 * Defines the constructor out of line; both strings start out null.
 */
#include "vxalbum.h"

VXAlbum::VXAlbum() = default;
