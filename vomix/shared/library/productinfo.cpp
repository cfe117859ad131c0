/*
 * Default construction leaves texts empty, auxNumber 0 and bomAgain false.
 */
#include "productinfo.h"

ProductInfo::ProductInfo() = default;
