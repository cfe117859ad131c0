#ifndef DATAPROCESSEREX_H
#define DATAPROCESSEREX_H

#include "dataprocesser.h"

// The category picker's loader: the plain picker's deferred load as it is.
class DataProcesserEx : public DataProcesser
{
    Q_OBJECT

public:
    using DataProcesser::DataProcesser;
};

#endif // DATAPROCESSEREX_H
