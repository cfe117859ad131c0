/*
 * Parses the header part of a JPEG, from start-of-image to the first start-of-scan, and decodes no
 * pixels. jpegReadHeader walks the marker segments and hands each body to a reader that fills the
 * shared JpegDecoder. Components hold pointers into that context's own table slots, so a plain
 * copy of the context would still point into the first one. Huffman tables come from the stream,
 * or from the built-in ones when no table segment came before the scan.
 */
#include "jpegdecoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// Maps a position in the stream to row * 8 + column: position 2 holds 8, which is row 1, column 0.
const uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Scale factors of the AAN inverse DCT, folded into the quantisation tables.
const double kAanScale[8] = {
    1.0, 1.387039845, 1.306562965, 1.175875602,
    1.0, 0.785694958, 0.5411961,   0.275899379,
};

// The typical tables of ITU-T T.81 Annex K.3, for streams without their own.
const uint8_t kDcLumaCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kDcChromaCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
const uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Entry i counts the codes of i + 1 bits. The sum must equal the number of symbols: 37 codes of up
// to 15 bits and 0x7d = 125 of 16 bits make 162.
const uint8_t kAcLumaCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const uint8_t kAcLumaSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5,
    0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa,
};

const uint8_t kAcChromaCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
const uint8_t kAcChromaSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0,
    0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
    0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa,
};

// Big-endian, as JPEG stores its numbers: 0x01 0x40 gives 320. The caller checks that two bytes
// are there.
int read16(const uint8_t *p)
{
    return (p[0] << 8) | p[1];
}

void buildDefaultTables(JpegDecoder *d)
{
    // Without the flag the defaults are rebuilt on each call, replacing what an earlier stream
    // left in slots 0 and 1. With it, a context that has built them once skips the work.
    if ((d->flags & JpegPerFrameTables) && d->defaultTablesBuilt)
        return;
    jpegBuildHuffmanTable(&d->dcTables[0], kDcLumaCounts, kDcSymbols);
    jpegBuildHuffmanTable(&d->acTables[0], kAcLumaCounts, kAcLumaSymbols);
    jpegBuildHuffmanTable(&d->dcTables[1], kDcChromaCounts, kDcSymbols);
    jpegBuildHuffmanTable(&d->acTables[1], kAcChromaCounts, kAcChromaSymbols);
    d->defaultTablesBuilt = 1;
}

void readFrameHeader(JpegDecoder *d, const uint8_t *p, const uint8_t *end)
{
    if (end - p < 6)
        return;
    // Byte 0, the sample precision, is stepped over; height comes before width.
    d->height = read16(p + 1);
    d->width = read16(p + 3);
    d->componentCount = p[5];
    p += 6;
    // Only three component records exist; a fourth (CMYK) is counted, not kept.
    for (int i = 0; i < d->componentCount && end - p >= 3; ++i, p += 3) {
        if (i >= 3)
            continue;
        JpegComponent &c = d->components[i];
        c.id = p[0];
        // Both factors share one byte: 0x21 means 2 horizontally and 1 vertically.
        c.hFactor = p[1] >> 4;
        c.vFactor = p[1] & 15;
        // Points at the slot instead of copying it, so a quantisation table that arrives after the
        // frame header still takes effect.
        c.quantTable = p[2] < 3 ? d->quantTables[p[2]] : nullptr;
    }
}

void readHuffmanTables(JpegDecoder *d, const uint8_t *p, const uint8_t *end)
{
    // 17 bytes are the class/id byte and the 16 counts; one segment may carry several tables in a
    // row.
    while (end - p >= 17) {
        const int tableClass = p[0] >> 4;
        const int id = p[0] & 15;
        const uint8_t *counts = p + 1;
        int total = 0;
        for (int i = 0; i < 16; ++i)
            total += counts[i];
        // The symbols must lie within the segment before the builder reads them.
        if (end - (p + 17) < total)
            return;
        // A table that cannot be canonical or has no slot is passed over.
        if (total < 256 && id < 4 && tableClass < 2) {
            JpegHuffmanTable *table = tableClass == 0 ? &d->dcTables[id] : &d->acTables[id];
            jpegBuildHuffmanTable(table, counts, p + 17);
        }
        // Also done for a table passed over, so that the next one is read from its true start.
        p += 17 + total;
    }
}

void readQuantTables(JpegDecoder *d, const uint8_t *p, const uint8_t *end)
{
    while (end - p >= 1) {
        const int precision = p[0] >> 4;
        const int id = p[0] & 15;
        // 64 entries of one byte, or of two bytes at the higher precision.
        const int size = precision == 0 ? 64 : 128;
        if (end - (p + 1) < size)
            return;
        // Only 8-bit tables in the three slots are used; others are skipped whole.
        if (precision == 0 && id < 3) {
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    const int natural = r * 8 + c;
                    int zz = 0;
                    // Searches the zigzag order backwards for the stream position of this cell. It
                    // ends because the table holds each of 0 to 63 once; natural 8 gives zz 2.
                    while (kZigzag[zz] != natural)
                        ++zz;
                    // The scaling happens here once, per row and column: a stream value of 16 at
                    // row 1, column 0 is stored as 16 * 1.387 * 1.0, about 22.19.
                    d->quantTables[id][natural] = float(p[1 + zz] * kAanScale[r] * kAanScale[c]);
                }
            }
        }
        p += 1 + size;
    }
}

void readScanHeader(JpegDecoder *d, const uint8_t *p, const uint8_t *end)
{
    if (end - p < 1)
        return;
    const int count = p[0];
    ++p;
    // Entry i of the scan sets component i by order alone; its first byte, the component id, is
    // not read.
    for (int i = 0; i < count && end - p >= 2; ++i, p += 2) {
        if (i >= 3)
            continue;
        const int dc = p[1] >> 4;
        const int ac = p[1] & 15;
        // One byte picks both tables: 0x11 selects DC slot 1 and AC slot 1. A slot number above 3
        // leaves a null pointer.
        d->components[i].dcTable = dc < 4 ? &d->dcTables[dc] : nullptr;
        d->components[i].acTable = ac < 4 ? &d->acTables[ac] : nullptr;
    }
    // Three bytes of spectral selection and approximation follow the entries; the entropy-coded
    // data begins after them.
    d->position = p + 3;
}

// Accepts layouts where components 1 and 2 are 1x1 and component 0 is at least that, such as 2x2,
// 1x1, 1x1. A one-component frame read into a fresh context leaves the other factors at 0 and so
// gives -1.
int samplingStatus(const JpegDecoder *d)
{
    const JpegComponent &y = d->components[0];
    for (int i = 1; i < 3; ++i) {
        const JpegComponent &c = d->components[i];
        if (y.hFactor < c.hFactor || y.vFactor < c.vFactor)
            return -1;
        if (c.hFactor != 1 || c.vFactor != 1)
            return -1;
    }
    return 0;
}

} // namespace

JpegDecoder *jpegNewDecoder()
{
    return static_cast<JpegDecoder *>(calloc(1, sizeof(JpegDecoder)));
}

// Expands the counts into a list of code lengths, then numbers the codes in that order: one up
// within a length, a 0 bit appended for each step to a longer one. Two codes of 2 bits and one of
// 3 become 00, 01 and 100.
void jpegBuildHuffmanTable(JpegHuffmanTable *table, const uint8_t counts[16], const uint8_t *symbols)
{
    uint8_t lengths[256];
    int n = 0;
    for (int len = 1; len <= 16; ++len)
        for (int i = 0; i < counts[len - 1] && n < 256; ++i)
            lengths[n++] = uint8_t(len);

    for (int i = 0; i < 512; ++i)
        table->lookup[i] = -1;
    // Zeroed because a code of 0 ends each list; the limit of 127 pairs below keeps the last pair
    // zero even in a full list.
    memset(table->longCodes, 0, sizeof(table->longCodes));
    int used[7] = {0};

    unsigned code = 0;
    int currentLength = n > 0 ? lengths[0] : 0;
    for (int k = 0; k < n; ++k) {
        // A loop, since lengths without codes may lie between two used ones.
        while (lengths[k] > currentLength) {
            code <<= 1;
            ++currentLength;
        }
        const int len = lengths[k];
        const uint8_t symbol = symbols[k];
        table->codeLength[symbol] = uint8_t(len);
        if (len <= 9) {
            // A short code fills every 9-bit value that begins with it: code 01 has shift 7 and
            // takes entries 128 to 255, so one lookup finds the symbol whatever bits follow.
            const int shift = 9 - len;
            const unsigned first = code << shift;
            for (unsigned e = 0; e < (1u << shift); ++e)
                table->lookup[first + e] = symbol;
        } else {
            int &u = used[len - 10];
            if (u < 127) {
                table->longCodes[len - 10][2 * u] = uint16_t(code);
                table->longCodes[len - 10][2 * u + 1] = symbol;
                ++u;
            }
        }
        ++code;
    }
}

int jpegReadHeader(JpegDecoder *d, const uint8_t *data, int length, int *components)
{
    if (!d || !data || length < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return 0;

    // Only the data range is set anew. Sizes, tables and the restart interval of an earlier call
    // stay until a segment replaces them.
    d->data = data + 2;
    d->dataEnd = data + length;
    d->dataLength = length - 2;

    const uint8_t *p = d->data;
    const uint8_t *end = d->dataEnd;
    bool huffmanSeen = false;
    bool scanSeen = false;
    int status = 0;

    while (!scanSeen) {
        if (p >= end || *p != 0xFF) {
            // Also where the data ends before a start-of-scan: the walk cannot go on.
            status = -1;
            break;
        }
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (p < end && *p == 0xFF)
            ++p;
        if (end - p < 3) {
            status = -1;
            break;
        }
        const int marker = *p++;
        // The length counts its own two bytes, so a value of 2 is an empty body and anything less
        // is broken.
        const int segmentLength = read16(p);
        if (segmentLength < 2 || end - p < segmentLength) {
            status = -1;
            break;
        }
        const uint8_t *body = p + 2;
        const uint8_t *bodyEnd = p + segmentLength;
        switch (marker) {
        // Baseline frames only: a progressive one (0xC2) falls to the default branch, and the
        // component count stays as it was.
        case 0xC0:
            readFrameHeader(d, body, bodyEnd);
            break;
        case 0xC4:
            readHuffmanTables(d, body, bodyEnd);
            huffmanSeen = true;
            break;
        case 0xDB:
            readQuantTables(d, body, bodyEnd);
            break;
        case 0xDD:
            if (bodyEnd - body >= 2)
                d->restartInterval = read16(body);
            break;
        case 0xDA:
            readScanHeader(d, body, bodyEnd);
            // Ends the walk, because entropy-coded data follows the scan header instead of further
            // segments.
            scanSeen = true;
            break;
        default:
            break;
        }
        p += segmentLength;
    }

    if (scanSeen) {
        // Filling the tables after the scan header is early enough, as the components only point
        // at their slots.
        if (!huffmanSeen)
            buildDefaultTables(d);
        status = samplingStatus(d);
    }
    if (components)
        *components = d->componentCount;
    return status;
}
