/*
 * Decodes baseline JPEG pictures held in memory into grey, RGB, BGR or planar 4:2:0 output.
 * jpegReadHeader walks the marker segments up to the start of scan and fills the tables and
 * component records; jpegDecode then goes through the picture one MCU at a time, taking a block
 * through Huffman decoding, the inverse DCT and writeMcu. The stages share their state in the
 * JpegDecoder, including the bit reservoir, the DC predictors and an error flag that stays set
 * until the next jpegDecode. A header has to be read before decoding, and the input buffer must
 * outlive both steps, because the decoder keeps pointers into it.
 */
#include "jpegdecoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// Indexed by place in the stream, giving row * 8 + column: entry 2 is 8, so the third coefficient
// sent belongs to row 1, column 0. jpegDecodeBlock uses it in this direction, readQuantTables
// searches it for the inverse.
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
// Entry i counts the codes of i + 1 bits: three of 2 bits and one each of 3 to 11 bits make the 12
// symbols below.
const uint8_t kDcChromaCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
// A DC symbol is the number of bits that the difference following it takes.
const uint8_t kDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

const uint8_t kAcLumaCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
// The high half of an AC symbol is the run of zeros before a coefficient, the low half the
// coefficient's bit count: 0x21 is two zeros, then a 1-bit value. 0x00 ends the block and 0xf0
// stands for sixteen zeros.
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

int read16(const uint8_t *p)
{
    return (p[0] << 8) | p[1];
}

void buildDefaultTables(JpegDecoder *d)
{
    // With the flag set the defaults are built once per decoder; without it they are built again
    // for a header that brings no tables, as an earlier stream may have replaced slots 0 and 1.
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
    // Height comes before width; p[0], the sample precision, is passed over.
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
        // Two factors share the byte: 0x21 means 2 across and 1 down.
        c.hFactor = p[1] >> 4;
        c.vFactor = p[1] & 15;
        // This points at the slot and copies nothing, so a table that arrives after the frame
        // header still takes effect. A slot number beyond the three leaves null, which
        // decodability refuses.
        c.quantTable = p[2] < 3 ? d->quantTables[p[2]] : nullptr;
    }
}

void readHuffmanTables(JpegDecoder *d, const uint8_t *p, const uint8_t *end)
{
    // One segment may carry several tables, each with a class and slot byte, sixteen counts and
    // then its symbols.
    while (end - p >= 17) {
        const int tableClass = p[0] >> 4;
        const int id = p[0] & 15;
        const uint8_t *counts = p + 1;
        int total = 0;
        for (int i = 0; i < 16; ++i)
            total += counts[i];
        if (end - (p + 17) < total)
            return;
        // A table that cannot be canonical or has no slot is passed over.
        if (total < 256 && id < 4 && tableClass < 2) {
            JpegHuffmanTable *table = tableClass == 0 ? &d->dcTables[id] : &d->acTables[id];
            jpegBuildHuffmanTable(table, counts, p + 17);
        }
        // A table passed over is stepped across too, or the next one would be read from the wrong
        // place.
        p += 17 + total;
    }
}

void readQuantTables(JpegDecoder *d, const uint8_t *p, const uint8_t *end)
{
    while (end - p >= 1) {
        const int precision = p[0] >> 4;
        const int id = p[0] & 15;
        // An entry takes one byte at precision 0 and two otherwise, and the larger size is needed
        // just to step over the table.
        const int size = precision == 0 ? 64 : 128;
        if (end - (p + 1) < size)
            return;
        // Only 8-bit tables in the three slots are used; others are skipped whole.
        if (precision == 0 && id < 3) {
            for (int r = 0; r < 8; ++r) {
                for (int c = 0; c < 8; ++c) {
                    const int natural = r * 8 + c;
                    int zz = 0;
                    // Finds the stream position of this cell; the search ends because kZigzag
                    // holds each number from 0 to 63 once. For row 1, column 0 it stops at 2, so
                    // p[3] is taken and scaled by 1.387.
                    while (kZigzag[zz] != natural)
                        ++zz;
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
    for (int i = 0; i < count && end - p >= 2; ++i, p += 2) {
        if (i >= 3)
            continue;
        const int dc = p[1] >> 4;
        const int ac = p[1] & 15;
        // Scan entries go to the component records by position. A table number past the four slots
        // leaves null for decodability to catch.
        d->components[i].dcTable = dc < 4 ? &d->dcTables[dc] : nullptr;
        d->components[i].acTable = ac < 4 ? &d->acTables[ac] : nullptr;
    }
    d->scanComponentCount = count;
    // Three more bytes of scan parameters stand before the compressed data.
    d->position = p + 3;
    // Kept apart from `position`, which moves on during decoding, so that jpegDecode can start
    // over from here.
    d->scanData = d->position;
}

// Returns 0 when both chroma components are sampled 1 x 1 and luma at least as densely, else -1.
// It looks at the two chroma records whatever the component count, and decodability asks it just
// for three-component frames.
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
    // The zeroed memory is the valid starting state: null table pointers, no error, and a null
    // scanData that makes jpegDecode answer JpegBadCall until a header was read. The result may be
    // null, and it is to be released with free().
    return static_cast<JpegDecoder *>(calloc(1, sizeof(JpegDecoder)));
}

// Assigns canonical codes: consecutive numbers within a length, doubled at each step to a longer
// one. Codes of up to 9 bits go into a table looked up directly, longer ones into a list per
// length that jpegNextHuffmanCode searches.
void jpegBuildHuffmanTable(JpegHuffmanTable *table, const uint8_t counts[16], const uint8_t *symbols)
{
    uint8_t lengths[256];
    int n = 0;
    for (int len = 1; len <= 16; ++len)
        for (int i = 0; i < counts[len - 1] && n < 256; ++i)
            lengths[n++] = uint8_t(len);

    for (int i = 0; i < 512; ++i)
        table->lookup[i] = -1;
    // A zero code marks the end of a list in the search, so the lists have to be cleared before
    // they are filled.
    memset(table->longCodes, 0, sizeof(table->longCodes));
    int used[7] = {0};

    unsigned code = 0;
    int currentLength = n > 0 ? lengths[0] : 0;
    for (int k = 0; k < n; ++k) {
        // With one code of 2 bits followed by codes of 3, the first is 00; the counter then stands
        // at 1 and doubles to 2, so the next is 010.
        while (lengths[k] > currentLength) {
            code <<= 1;
            ++currentLength;
        }
        const int len = lengths[k];
        const uint8_t symbol = symbols[k];
        table->codeLength[symbol] = uint8_t(len);
        if (len <= 9) {
            // A short code fills each entry that begins with it, whatever the remaining bits are:
            // 01 has shift 7 and takes entries 128 to 255.
            const int shift = 9 - len;
            const unsigned first = code << shift;
            for (unsigned e = 0; e < (1u << shift); ++e)
                table->lookup[first + e] = symbol;
        } else {
            int &u = used[len - 10];
            // The search in jpegNextHuffmanCode stops at the same 127 pairs; change both together.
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

    // The data is not copied: these pointers are used again by jpegDecode.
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
        while (p < end && *p == 0xFF)
            ++p;
        // At least the marker code and the two length bytes must be left.
        if (end - p < 3) {
            status = -1;
            break;
        }
        const int marker = *p++;
        const int segmentLength = read16(p);
        // The length counts its own two bytes but not the marker, which is why the body starts at
        // p + 2 and the next marker at p + segmentLength.
        if (segmentLength < 2 || end - p < segmentLength) {
            status = -1;
            break;
        }
        const uint8_t *body = p + 2;
        const uint8_t *bodyEnd = p + segmentLength;
        switch (marker) {
        // Baseline frames are the one kind read. A progressive frame falls to the default case, so
        // on a fresh decoder the component count stays 0 and decodability refuses the picture.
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
            scanSeen = true;
            break;
        // Other segments, such as application data and comments, are stepped over by their length.
        default:
            break;
        }
        p += segmentLength;
    }

    if (scanSeen) {
        // The defaults stand in when no Huffman segment came before the scan.
        if (!huffmanSeen)
            buildDefaultTables(d);
        status = samplingStatus(d);
    }
    // The count is reported even when the walk failed, as far as it was known by then.
    if (components)
        *components = d->componentCount;
    return status;
}

// ---------------------------------------------------------------------------
// Decoding stages. Where the data runs out or makes no sense the stages set
// `error` and hand back zeros, so that every loop above them ends quickly and
// the driver reports the failure.

namespace {

void fail(JpegDecoder *d)
{
    d->error = JpegDataError;
    d->bitReservoir = 0;
    d->bitCount = 0;
}

// Tops the reservoir up to more than 24 bits, most significant first, while
// data is left. Stuffed 0xFF 0x00 counts once; in front of a marker it stops.
void fillBits(JpegDecoder *d)
{
    // At 24 bits or fewer there is room for one more whole byte in the 32-bit reservoir.
    while (d->bitCount <= 24 && !d->markerReached && d->position < d->dataEnd) {
        const uint8_t byte = *d->position;
        if (byte == 0xFF) {
            // A 0xFF as the last byte cannot be told from the start of a marker and is not used.
            if (d->dataEnd - d->position < 2)
                break;
            if (d->position[1] != 0x00) {
                // The position stays on the marker's 0xFF, where readRestartMarker expects to find
                // it.
                d->markerReached = 1;
                break;
            }
            d->position += 2;
        } else {
            ++d->position;
        }
        // Valid bits sit at the top: with 10 held, the new byte is shifted by 14 and lands right
        // below them.
        d->bitReservoir |= uint32_t(byte) << (24 - d->bitCount);
        d->bitCount += 8;
    }
}

// The next 16 bits, zeros past the end of what is there.
uint32_t peekBits16(JpegDecoder *d)
{
    fillBits(d);
    return d->bitReservoir >> 16;
}

void consumeBits(JpegDecoder *d, int n)
{
    // peekBits16 pads with zeros at the end of the data, so a code may have matched bits that were
    // not there; this is where that comes to light.
    if (n > d->bitCount) {
        fail(d);
        return;
    }
    d->bitReservoir <<= n;
    d->bitCount -= n;
}

int getBits(JpegDecoder *d, int n)
{
    // A zero count must not reach the shift below, since shifting a 32-bit value by 32 is
    // undefined.
    if (n == 0 || d->error)
        return 0;
    fillBits(d);
    if (n > d->bitCount) {
        fail(d);
        return 0;
    }
    const int value = int(d->bitReservoir >> (32 - n));
    consumeBits(d, n);
    return value;
}

// A size category's bits as the signed value they stand for.
int extend(int value, int size)
{
    // The lower half of a size's range stands for negative values: at size 3, 4 to 7 stay as they
    // are and 0 to 3 become -7 to -4.
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

// After `restartInterval` MCUs the coder pads to a byte and writes RSTn.
bool readRestartMarker(JpegDecoder *d, int expected)
{
    // What is left in the reservoir is the padding before the marker, and must not run into the
    // next interval.
    d->bitReservoir = 0;
    d->bitCount = 0;
    const uint8_t *p = d->position;
    while (p < d->dataEnd && *p == 0xFF)
        ++p;
    // The marker number cycles through 0 to 7, so the ninth restart expects RST0 again.
    if (p == d->position || p >= d->dataEnd || *p != 0xD0 + (expected & 7))
        return false;
    d->position = p + 1;
    // Lets fillBits read on; the predictors go back to 0 because an interval is coded
    // independently of the one before.
    d->markerReached = 0;
    for (JpegComponent &c : d->components)
        c.dcPredictor = 0;
    return true;
}

inline uint8_t clampByte(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

bool hasChroma(const JpegDecoder *d)
{
    return d->componentCount == 3;
}

// Why the frame of the last header cannot be decoded, or 0.
int decodability(const JpegDecoder *d)
{
    // Still null as long as no header has reached a start of scan.
    if (!d->scanData)
        return JpegBadCall;
    if (d->componentCount != 1 && d->componentCount != 3)
        return JpegUnsupported;
    // The one scan must carry the frame's components together; pictures that spread them over
    // several scans are refused.
    if (d->scanComponentCount != d->componentCount)
        return JpegUnsupported;
    // Multiplied in 64 bits, so that large sides cannot overflow before the comparison.
    if (d->width <= 0 || d->height <= 0 || int64_t(d->width) * d->height > JpegMaxPixels)
        return JpegUnsupported;
    for (int i = 0; i < d->componentCount; ++i) {
        const JpegComponent &c = d->components[i];
        if (!c.quantTable || !c.dcTable || !c.acTable)
            return JpegUnsupported;
    }
    if (hasChroma(d)) {
        const JpegComponent &y = d->components[0];
        // Factors of at most 2 keep an MCU to four luma blocks, which fill places 0 to 3 of the
        // block buffer; Cr and Cb follow at 4 and 5.
        if (samplingStatus(d) != 0 || y.hFactor < 1 || y.hFactor > 2 || y.vFactor < 1 || y.vFactor > 2)
            return JpegUnsupported;
    }
    return 0;
}

// One MCU of blocks, placed at (x0, y0) of the picture, into the output.
void writeMcu(JpegDecoder *d, int format, int x0, int y0)
{
    const int width = d->width;
    const int height = d->height;
    const bool chroma = hasChroma(d);
    const int hmax = chroma ? d->components[0].hFactor : 1;
    const int vmax = chroma ? d->components[0].vFactor : 1;
    const int mcuW = 8 * hmax;
    const int mcuH = 8 * vmax;
    // MCUs at the right and bottom edges reach past the picture; the surplus samples are dropped
    // here.
    const int xEnd = x0 + mcuW < width ? x0 + mcuW : width;
    const int yEnd = y0 + mcuH < height ? y0 + mcuH : height;
    const uint8_t *cr = d->blocks + 4 * 64;
    const uint8_t *cb = d->blocks + 5 * 64;

    // Finds the block first, then the sample in it: in a 2 x 2 MCU, x = 9 and y = 10 fall in block
    // 3, row 2, column 1, which is index 209.
    auto luma = [&](int x, int y) {
        return d->blocks[((y >> 3) * hmax + (x >> 3)) * 64 + (y & 7) * 8 + (x & 7)];
    };
    // Each chroma sample covers hmax x vmax pixels.
    auto chromaIndex = [&](int x, int y) { return (y / vmax) * 8 + x / hmax; };

    if (format == JpegOutputGrey) {
        for (int y = y0; y < yEnd; ++y)
            for (int x = x0; x < xEnd; ++x)
                d->planes[0][size_t(y) * width + x] = luma(x - x0, y - y0);
        return;
    }
    if (format == JpegOutputYCbCr420) {
        for (int y = y0; y < yEnd; ++y)
            for (int x = x0; x < xEnd; ++x)
                d->planes[0][size_t(y) * width + x] = luma(x - x0, y - y0);
        // Rounded up, so an odd width keeps its last column: 5 pixels give 3 chroma samples.
        const int chromaWidth = (width + 1) / 2;
        // Every second sample of every second row.
        for (int y = y0; y < yEnd; y += 2) {
            for (int x = x0; x < xEnd; x += 2) {
                const size_t at = size_t(y / 2) * chromaWidth + x / 2;
                const int i = chromaIndex(x - x0, y - y0);
                // 128 is the neutral chroma value, so a grey picture stays grey.
                d->planes[1][at] = chroma ? cb[i] : 128;
                d->planes[2][at] = chroma ? cr[i] : 128;
            }
        }
        return;
    }

    const bool bgr = format == JpegOutputBgr;
    for (int y = y0; y < yEnd; ++y) {
        // Rows follow each other without padding, at three bytes a pixel.
        uint8_t *out = d->planes[0] + (size_t(y) * width + x0) * 3;
        for (int x = x0; x < xEnd; ++x, out += 3) {
            const int lum = luma(x - x0, y - y0);
            if (!chroma) {
                out[0] = out[1] = out[2] = uint8_t(lum);
                continue;
            }
            const int i = chromaIndex(x - x0, y - y0);
            const int u = cb[i] - 128;
            const int v = cr[i] - 128;
            // Fixed point with 10 fraction bits: 1436 / 1024 is about 1.402. Luma 100 with v = 50
            // gives (102400 + 71800) >> 10 = 170 for red.
            const int yy = lum * 1024;
            const uint8_t r = clampByte((yy + 1436 * v) >> 10);
            const uint8_t g = clampByte((yy - 352 * u - 731 * v + 512) >> 10);
            const uint8_t b = clampByte((yy + 1815 * u + 512) >> 10);
            out[0] = bgr ? b : r;
            out[1] = g;
            out[2] = bgr ? r : b;
        }
    }
}

} // namespace

// Reads one symbol by looking at 16 bits, the longest code there is, and then consuming just the
// code's own length. Returns 0 on failure, which is also a valid symbol, so callers have to look
// at `error`.
int jpegNextHuffmanCode(JpegDecoder *d, const JpegHuffmanTable *table)
{
    if (d->error)
        return 0;
    const uint32_t bits = peekBits16(d);
    // The top 9 bits choose the entry; -1 means that no code of up to 9 bits starts this way.
    const int16_t symbol = table->lookup[bits >> 7];
    if (symbol >= 0) {
        // A zeroed table answers symbol 0 for whatever bits come, and its zero length tells this
        // from a real code.
        const int length = table->codeLength[symbol];
        if (length == 0) { // a table the stream never defined
            fail(d);
            return 0;
        }
        consumeBits(d, length);
        return d->error ? 0 : symbol;
    }
    for (int length = 10; length <= 16; ++length) {
        const uint16_t code = uint16_t(bits >> (16 - length));
        const uint16_t *pairs = table->longCodes[length - 10];
        for (int i = 0; i < 127 && pairs[2 * i] != 0; ++i) {
            if (pairs[2 * i] == code) {
                consumeBits(d, length);
                return d->error ? 0 : pairs[2 * i + 1];
            }
        }
    }
    // No code of the table starts this way: the data is damaged.
    fail(d);
    return 0;
}

// Reads one block's coefficients and leaves them in natural order, not yet dequantised. On an
// error the component's coefficients stay as they were.
void jpegDecodeBlock(JpegDecoder *d, JpegComponent *c)
{
    int16_t zz[64] = {0};

    const int dcSize = jpegNextHuffmanCode(d, c->dcTable);
    if (dcSize > 15) {
        fail(d);
        return;
    }
    const int diff = dcSize ? extend(getBits(d, dcSize), dcSize) : 0;
    // The stream holds the DC value as a difference from the same component's previous block, so
    // blocks must be decoded in stream order.
    c->dcPredictor = int16_t(c->dcPredictor + diff);
    zz[0] = c->dcPredictor;

    for (int k = 1; k < 64 && !d->error;) {
        const int rs = jpegNextHuffmanCode(d, c->acTable);
        const int run = rs >> 4;
        const int size = rs & 15;
        if (size) {
            // Symbol 0x23 at k = 1 skips two zeros and puts a 3-bit value at k = 3.
            k += run;
            // A run past the last coefficient ends the block without setting an error.
            if (k > 63)
                break;
            zz[k] = int16_t(extend(getBits(d, size), size));
            ++k;
        } else if (run == 15) {
            // Sixteen zeros, with no value after them.
            k += 16;
        } else if (run == 0) {
            break;
        }
    }
    if (d->error)
        return;
    // All 64 entries are written, zeros included, so nothing of the previous block remains.
    for (int i = 0; i < 64; ++i)
        c->coefficients[kZigzag[i]] = zz[i];
}

// Runs the inverse DCT over columns, then rows, dequantising on the way. `q` must hold the scaled
// factors from readQuantTables: the few multiplications below are right just for tables with the
// AAN scales folded in.
void jpegIdct(const int16_t in[64], const float q[64], uint8_t *out, int stride)
{
    float ws[64];

    // Columns; a column with no AC terms is flat.
    for (int col = 0; col < 8; ++col) {
        const int16_t *x = in + col;
        const float *m = q + col;
        float *w = ws + col;
        // Gives the same result as the full calculation and saves it for the many columns that
        // hold nothing but their first term.
        if (!x[8] && !x[16] && !x[24] && !x[32] && !x[40] && !x[48] && !x[56]) {
            const float dc = x[0] * m[0];
            for (int r = 0; r < 8; ++r)
                w[8 * r] = dc;
            continue;
        }
        // Even rows of the column first; the odd ones follow, and the two halves are joined by
        // sums and differences.
        float t0 = x[0] * m[0];
        float t1 = x[16] * m[16];
        float t2 = x[32] * m[32];
        float t3 = x[48] * m[48];
        float t10 = t0 + t2;
        float t11 = t0 - t2;
        float t13 = t1 + t3;
        float t12 = (t1 - t3) * 1.4142135f - t13;
        t0 = t10 + t13;
        t3 = t10 - t13;
        t1 = t11 + t12;
        t2 = t11 - t12;

        float t4 = x[8] * m[8];
        float t5 = x[24] * m[24];
        float t6 = x[40] * m[40];
        float t7 = x[56] * m[56];
        const float z13 = t6 + t5;
        const float z10 = t6 - t5;
        const float z11 = t4 + t7;
        const float z12 = t4 - t7;
        t7 = z11 + z13;
        t11 = (z11 - z13) * 1.4142135f;
        const float z5 = (z10 + z12) * 1.847759f;
        t10 = 1.0823922f * z12 - z5;
        t12 = -2.613126f * z10 + z5;
        t6 = t12 - t7;
        t5 = t11 - t6;
        t4 = t10 + t5;

        w[0] = t0 + t7;
        w[56] = t0 - t7;
        w[8] = t1 + t6;
        w[48] = t1 - t6;
        w[16] = t2 + t5;
        w[40] = t2 - t5;
        w[32] = t3 + t4;
        w[24] = t3 - t4;
    }

    // Rows, scaled back down by 8 and level-shifted.
    for (int row = 0; row < 8; ++row) {
        const float *w = ws + 8 * row;
        uint8_t *o = out + row * stride;
        float t10 = w[0] + w[4];
        float t11 = w[0] - w[4];
        const float t13 = w[2] + w[6];
        float t12 = (w[2] - w[6]) * 1.4142135f - t13;
        const float t0 = t10 + t13;
        const float t3 = t10 - t13;
        const float t1 = t11 + t12;
        const float t2 = t11 - t12;

        const float z13 = w[5] + w[3];
        const float z10 = w[5] - w[3];
        const float z11 = w[1] + w[7];
        const float z12 = w[1] - w[7];
        const float t7 = z11 + z13;
        t11 = (z11 - z13) * 1.4142135f;
        const float z5 = (z10 + z12) * 1.847759f;
        t10 = 1.0823922f * z12 - z5;
        t12 = -2.613126f * z10 + z5;
        const float t6 = t12 - t7;
        const float t5 = t11 - t6;
        const float t4 = t10 + t5;

        const float v[8] = {t0 + t7, t1 + t6, t2 + t5, t3 - t4, t3 + t4, t2 - t5, t1 - t6, t0 - t7};
        // A DC coefficient of 16 with a factor of 4 makes v 64 throughout; (64 + 4) >> 3 is 8, and
        // adding 128 gives a flat block of 136.
        for (int c = 0; c < 8; ++c)
            o[c] = clampByte(((int(v[c]) + 4) >> 3) + 128);
    }
}

// Bytes that jpegDecode needs for this format, or 0 if the frame cannot be decoded or the format
// is unknown.
int jpegOutputSize(const JpegDecoder *d, int format)
{
    if (!d || decodability(d) != 0)
        return 0;
    const int64_t pixels = int64_t(d->width) * d->height;
    switch (format) {
    case JpegOutputRgb:
    case JpegOutputBgr:
        return int(pixels * 3);
    case JpegOutputGrey:
        return int(pixels);
    case JpegOutputYCbCr420:
        // Both chroma planes round their sides up: 5 x 3 pixels take 15 + 2 * 3 * 2 = 27 bytes.
        return int(pixels + 2 * int64_t((d->width + 1) / 2) * ((d->height + 1) / 2));
    default:
        return 0;
    }
}

int jpegDecode(JpegDecoder *d, int format, uint8_t *output, int outputSize)
{
    if (!d || !output)
        return JpegBadCall;
    const int ready = decodability(d);
    if (ready != 0)
        return ready;
    const int needed = jpegOutputSize(d, format);
    if (needed == 0 || outputSize < needed)
        return JpegBadCall;

    // The planes lie one after another in the caller's buffer; the second and third are written in
    // the 4:2:0 format alone.
    d->planes[0] = output;
    d->planes[1] = output + size_t(d->width) * d->height;
    d->planes[2] = d->planes[1] + size_t((d->width + 1) / 2) * ((d->height + 1) / 2);
    // Going back to the start of the scan and clearing the bit state lets the same header be
    // decoded again, for instance into another format.
    d->position = d->scanData;
    d->bitReservoir = 0;
    d->bitCount = 0;
    d->markerReached = 0;
    d->error = 0;
    for (JpegComponent &c : d->components)
        c.dcPredictor = 0;

    const bool chroma = hasChroma(d);
    const int hmax = chroma ? d->components[0].hFactor : 1;
    const int vmax = chroma ? d->components[0].vFactor : 1;
    const int mcuW = 8 * hmax;
    const int mcuH = 8 * vmax;
    // Rounded up to whole MCUs: 17 pixels at 16 to an MCU make 2 columns.
    const int mcuCols = (d->width + mcuW - 1) / mcuW;
    const int mcuRows = (d->height + mcuH - 1) / mcuH;
    // Grey output entropy-decodes the chroma blocks but skips their transform.
    const bool transformChroma = chroma && format != JpegOutputGrey;

    int restartsSeen = 0;
    int mcu = 0;
    for (int my = 0; my < mcuRows; ++my) {
        for (int mx = 0; mx < mcuCols; ++mx, ++mcu) {
            // With an interval of 4, a marker is due before MCUs 4, 8 and so on, but not before
            // the first.
            if (d->restartInterval > 0 && mcu > 0 && mcu % d->restartInterval == 0) {
                if (!readRestartMarker(d, restartsSeen++)) {
                    d->error = JpegDataError;
                    return JpegDataError;
                }
            }
            JpegComponent &y = d->components[0];
            for (int by = 0; by < vmax; ++by) {
                for (int bx = 0; bx < hmax; ++bx) {
                    jpegDecodeBlock(d, &y);
                    // MCUs written before the failure stay in the output, so after an error its
                    // contents are partial.
                    if (d->error)
                        return JpegDataError;
                    // Luma blocks are stored row by row, in the arrangement that writeMcu reads
                    // back.
                    jpegIdct(y.coefficients, y.quantTable, d->blocks + (by * hmax + bx) * 64, 8);
                }
            }
            if (chroma) {
                // Scan order is Cb then Cr; the MCU buffer keeps Cr first.
                for (int i = 1; i < 3; ++i) {
                    JpegComponent &c = d->components[i];
                    jpegDecodeBlock(d, &c);
                    if (d->error)
                        return JpegDataError;
                    if (transformChroma)
                        jpegIdct(c.coefficients, c.quantTable, d->blocks + (i == 1 ? 5 : 4) * 64, 8);
                }
            }
            writeMcu(d, format, mx * mcuW, my * mcuH);
        }
    }
    return 0;
}
