#include "videosignature.h"

#include <QFile>

namespace {

bool at(const QByteArray &header, int offset, const QByteArray &mark)
{
    return header.size() >= offset + mark.size() && header.mid(offset, mark.size()) == mark;
}

bool transportStream(const QByteArray &header, int packet, int offset)
{
    // a sync byte at the start of two packets running
    return header.size() > offset + packet && header.at(offset) == 0x47 && header.at(offset + packet) == 0x47;
}

} // namespace

bool VideoSignature::recognised(const QByteArray &header)
{
    // ISO media (MP4, MOV, M4V, 3GP): a box size, then the box type; older
    // QuickTime files may start with a box other than "ftyp"
    for (const char *box : {"ftyp", "moov", "mdat", "free", "skip", "wide", "pnot"}) {
        if (at(header, 4, box))
            return true;
    }
    if (at(header, 0, "RIFF") && (at(header, 8, "AVI ") || at(header, 8, "AVIX")))
        return true;
    static const QByteArray matroska("\x1A\x45\xDF\xA3", 4);
    static const QByteArray asf("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);
    static const QByteArray mpegPack("\x00\x00\x01\xBA", 4);
    static const QByteArray mpegSequence("\x00\x00\x01\xB3", 4);
    for (const QByteArray &mark : {matroska, asf, mpegPack, mpegSequence, QByteArray("FLV\x01"), QByteArray("OggS"),
                                   QByteArray(".RMF")}) {
        if (at(header, 0, mark))
            return true;
    }
    // MPEG transport streams: 188-byte packets, or 192 with a time stamp first
    return transportStream(header, 188, 0) || transportStream(header, 192, 4);
}

bool VideoSignature::fileRecognised(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return recognised(file.read(HeaderSize));
}
