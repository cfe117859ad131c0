/*
 * Defines the constructor out of line; the member initialisers supply the values.
 */
#include "roominfo.h"

RoomInfo::RoomInfo() = default;
