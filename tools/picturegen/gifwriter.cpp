/*
 * Turns a list of images into the bytes of one looping GIF. A first pass over the frames gathers a
 * single shared palette; the header, palette and loop extension follow, then each frame as palette
 * indices. Those indices become LZW codes in compress, and CodeStream packs the codes into bytes
 * and length-prefixed blocks. The palette has to be complete before any output, because it is
 * written once, ahead of all pixel data.
 */
#include "gifwriter.h"

#include <QHash>
#include <QVector>

namespace {

// GIF stores 16-bit numbers low byte first: 300 becomes 0x2c 0x01. Higher bits are dropped.
void put16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Packs variable-width codes into GIF's 255-byte sub-blocks.
class CodeStream
{
public:
    explicit CodeStream(QByteArray &out)
        : m_out(out)
    {
    }
    void write(int code, int bits)
    {
        // A new code goes in above the bits still waiting. At most 7 bits wait between calls and a
        // code has at most 12, so 19 bits fit the 32-bit buffer.
        m_buffer |= quint32(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_block.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_count -= 8;
            if (m_block.size() == 255)
                flushBlock();
        }
    }
    void finish()
    {
        // Leftover bits go out as a last byte padded with zeros. The zero byte after the flush is
        // the empty block that ends the image data.
        if (m_count > 0)
            m_block.append(char(m_buffer & 0xff));
        flushBlock();
        m_out.append('\0');
    }

private:
    void flushBlock()
    {
        // Writing an empty block here would end the image data early, as its length byte would be
        // 0.
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }
    QByteArray &m_out;
    QByteArray m_block;
    quint32 m_buffer = 0;
    int m_count = 0;
};

// LZW with 8-bit roots, widening the code as the decoder expects.
void compress(QByteArray &out, const QVector<uchar> &pixels)
{
    const int minBits = 8;
    const int clear = 1 << minBits;
    const int end = clear + 1;
    out.append(char(minBits));
    CodeStream stream(out);
    QHash<int, int> table;
    int bits = minBits + 1;
    int next = end + 1;
    // The width is checked after the write, before the caller adds an entry. With next at 512 the
    // current code still takes 9 bits and the following one 10, in step with a decoder that runs
    // one entry behind.
    const auto put = [&](int code) {
        stream.write(code, bits);
        if (next >= (1 << bits) && bits < 12)
            ++bits;
    };
    put(clear);
    // At least one pixel is required.
    int prefix = pixels.first();
    for (int i = 1; i < pixels.size(); ++i) {
        const int key = (prefix << 8) | pixels.at(i);
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        put(prefix);
        prefix = pixels.at(i);
        if (next >= 4095) {
            // The clear code must go out at the old width; only then may the table and width start
            // again.
            put(clear);
            table.clear();
            bits = minBits + 1;
            next = end + 1;
        } else {
            table.insert(key, next++);
        }
    }
    put(prefix);
    put(end);
    stream.finish();
}

} // namespace

QByteArray GifWriter::encode(const QList<QImage> &frames, int delayMs)
{
    if (frames.isEmpty())
        return QByteArray();
    const QSize size = frames.first().size();
    QList<QImage> images;
    QVector<QRgb> palette{0}; // index 0: transparent
    for (const QImage &frame : frames) {
        const QImage image = frame.convertToFormat(QImage::Format_ARGB32);
        images.append(image);
        for (int y = 0; y < image.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb opaque = line[x] | 0xff000000;
                // Index 0 has zero alpha, so it never equals an opaque colour, and even black gets
                // an entry of its own.
                if (qAlpha(line[x]) >= 128 && palette.size() < 256 && !palette.contains(opaque))
                    palette.append(opaque);
            }
        }
    }
    const auto nearest = [&palette](QRgb colour) {
        // Index 0 is skipped so that no visible pixel turns transparent.
        int best = 1;
        int bestDistance = INT_MAX;
        for (int i = 1; i < palette.size(); ++i) {
            const int dr = qRed(colour) - qRed(palette.at(i));
            const int dg = qGreen(colour) - qGreen(palette.at(i));
            const int db = qBlue(colour) - qBlue(palette.at(i));
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    };

    QByteArray out("GIF89a");
    put16(out, size.width());
    put16(out, size.height());
    out.append(char(0xf7)); // global table of 256 colours
    out.append('\0');       // background colour index
    out.append('\0');       // no aspect ratio
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < palette.size() ? palette.at(i) : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // loop for ever
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    // A loop count of 0 repeats without end.
    put16(out, 0);
    out.append('\0');

    for (const QImage &image : images) {
        out.append("\x21\xf9\x04", 3);
        out.append(char(0x09)); // restore to background, index 0 is transparent
        // GIF counts delays in hundredths of a second: 80 ms is written as 8.
        put16(out, delayMs / 10);
        out.append('\0');
        out.append('\0');
        out.append(',');
        put16(out, 0);
        put16(out, 0);
        // Each frame covers the whole canvas, so all frames must share the first one's size.
        put16(out, size.width());
        put16(out, size.height());
        out.append('\0');
        QVector<uchar> pixels;
        pixels.reserve(size.width() * size.height());
        for (int y = 0; y < size.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                pixels.append(qAlpha(line[x]) < 128 ? 0 : uchar(nearest(line[x])));
        }
        compress(out, pixels);
    }
    out.append(';');
    return out;
}
