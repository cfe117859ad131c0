#ifndef MUSICRECORD_H
#define MUSICRECORD_H

#include <QString>

// One piece of background music as the server lists it.
struct MusicRecord {
  QString id;
  QString name;
  bool active = false;
  QString fileUrl;
};

#endif // MUSICRECORD_H
