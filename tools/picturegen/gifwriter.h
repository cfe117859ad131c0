#ifndef GIFWRITER_H
#define GIFWRITER_H

#include <QByteArray>
#include <QImage>
#include <QList>

// Writes frames as a looping GIF animation, which Qt reads but cannot write.
// Pixels under half opacity become transparent; the others take the nearest
// of the frames' first 255 colours, so it suits drawings of few colours.
class GifWriter
{
public:
    static QByteArray encode(const QList<QImage> &frames, int delayMs);
};

#endif // GIFWRITER_H
