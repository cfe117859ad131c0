#ifndef MUSICDATA_H
#define MUSICDATA_H

#include <QList>
#include <QVariantMap>

// The files of one add request, each {"file": local path, "file_url": object
// URL}, kept until the server has registered them and their uploads start.
class MusicData {
public:
  QList<QVariantMap> files;
};

#endif // MUSICDATA_H
