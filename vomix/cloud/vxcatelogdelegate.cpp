#include "vxcatelogdelegate.h"
