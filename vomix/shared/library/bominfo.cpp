/*
 * Default construction leaves the strings empty and the id 0.
 */
#include "bominfo.h"

BomInfo::BomInfo() = default;
