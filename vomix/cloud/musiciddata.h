#ifndef MUSICIDDATA_H
#define MUSICIDDATA_H

#include <QString>

// The piece an activate request is for, kept until its answer.
class MusicIdData {
public:
  QString id;
};

#endif // MUSICIDDATA_H
