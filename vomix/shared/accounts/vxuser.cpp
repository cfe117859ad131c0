#include "vxuser.h"

// Nothing beyond the base yet; the file keeps the class in its own unit.
