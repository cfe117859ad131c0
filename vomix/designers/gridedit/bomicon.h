#ifndef BOMICON_H
#define BOMICON_H

#include <QIcon>
#include <QPixmap>
#include <QString>

// The 60 x 50 part thumbnail: the picture fitted and centred on a light
// grey ground, with a check mark over it when the part is chosen. Null
// when the picture does not load.
QPixmap bomPixmap(const QString &path, bool marked);
QIcon bomIcon(const QString &path, bool marked);

#endif // BOMICON_H
