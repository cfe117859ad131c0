/*
 * Default construction leaves the strings empty and the id 0.
 */
#include "colorinfo.h"

ColorInfo::ColorInfo() = default;
