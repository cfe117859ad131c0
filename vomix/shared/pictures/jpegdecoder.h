#ifndef JPEGDECODER_H
#define JPEGDECODER_H

#include <cstdint>

// Decoder of baseline JPEG files (Huffman coded, 8-bit samples). The header
// reader gives the frame's component count, sampling factors, quantisation
// and Huffman tables; jpegDecode then turns the scan into RGB, BGR, grey or
// planar YCbCr 4:2:0. The caller releases the context with free().

struct JpegHuffmanTable
{
    int16_t lookup[512];          // symbol of the next 9 bits, -1 for a longer code
    uint8_t codeLength[256];      // by symbol
    uint16_t longCodes[7][256];   // lengths 10..16: (code, symbol) pairs, ended by code 0
};

struct JpegComponent
{
    int hFactor;
    int vFactor;
    const float *quantTable;
    const JpegHuffmanTable *dcTable;
    const JpegHuffmanTable *acTable;
    int16_t dcPredictor;
    int16_t coefficients[64];
    int id;
};

struct JpegDecoder
{
    int flags;                    // 2: tables come with every frame
    const uint8_t *data;          // first byte after the start-of-image marker
    const uint8_t *dataEnd;
    int dataLength;
    int width;
    int height;
    int componentCount;
    JpegComponent components[3];
    float quantTables[3][64];     // natural order, scaled for the inverse DCT
    JpegHuffmanTable dcTables[4];
    JpegHuffmanTable acTables[4];
    int defaultTablesBuilt;
    int restartInterval;
    uint32_t bitReservoir;
    int bitCount;
    const uint8_t *position;
    uint8_t blocks[6 * 64];       // one MCU: 4 luma blocks, then Cr, then Cb
    uint8_t *planes[3];
    int scanComponentCount;
    const uint8_t *scanData;      // first byte of the entropy-coded data
    int markerReached;            // the bit reader stopped in front of a marker
    int error;                    // 0, or JpegDataError once the data ran out or made no sense
};

enum { JpegPerFrameTables = 2 };

enum JpegOutputFormat {
    JpegOutputRgb = 0,            // 3 bytes a pixel, rows packed
    JpegOutputBgr = 1,
    JpegOutputGrey = 2,           // 1 byte a pixel
    JpegOutputYCbCr420 = 3,       // Y plane, then Cb and Cr at half width and height (rounded up)
};

enum {
    JpegBadCall = -1,             // no header read, unknown format, output too small
    JpegUnsupported = -2,         // progressive, CMYK, other sampling, too large
    JpegDataError = -5,           // truncated or corrupt entropy-coded data
};

// Largest frame jpegDecode takes, in pixels.
enum { JpegMaxPixels = 8192 * 8192 };

// A zero-filled context (calloc), or null.
JpegDecoder *jpegNewDecoder();

// 0 when `data` is no JPEG (count untouched), -1 at a broken marker or an
// unsupported sampling layout, else 0. The frame's component count is
// written to *components whenever the data starts like a JPEG.
int jpegReadHeader(JpegDecoder *decoder, const uint8_t *data, int length, int *components);

// Canonical codes from the 16 code counts and the symbols.
void jpegBuildHuffmanTable(JpegHuffmanTable *table, const uint8_t counts[16], const uint8_t *symbols);

// Bytes jpegDecode writes for the frame of the last header read; 0 when the
// frame cannot be decoded into that format.
int jpegOutputSize(const JpegDecoder *decoder, int format);

// Decodes the scan that jpegReadHeader found. 0 on success, else one of the
// negative codes above; the output is then incomplete.
int jpegDecode(JpegDecoder *decoder, int format, uint8_t *output, int outputSize);

// The stages jpegDecode is made of.
int jpegNextHuffmanCode(JpegDecoder *decoder, const JpegHuffmanTable *table);
void jpegDecodeBlock(JpegDecoder *decoder, JpegComponent *component);
// Dequantises and transforms one block into 8 rows of `stride` bytes.
void jpegIdct(const int16_t coefficients[64], const float quantTable[64], uint8_t *out, int stride);

#endif // JPEGDECODER_H
