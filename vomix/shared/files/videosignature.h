#ifndef VIDEOSIGNATURE_H
#define VIDEOSIGNATURE_H

#include <QByteArray>
#include <QString>

// Tells from its first bytes whether a file can be a video at all: the
// containers a player reads (MP4/MOV/3GP, Matroska/WebM, AVI, FLV, ASF/WMV,
// MPEG program and transport streams, Ogg, RealMedia) each start with a
// mark of their own. A file without one (a picture, a text, an error page,
// a download cut short) is none, and no player needs to be asked.
class VideoSignature
{
public:
    // Bytes enough to recognise every container above.
    static constexpr int HeaderSize = 200;

    static bool recognised(const QByteArray &header);
    // False also for a file that cannot be read.
    static bool fileRecognised(const QString &path);
};

#endif // VIDEOSIGNATURE_H
