#ifndef JPEGDECODER_H
#define JPEGDECODER_H

#include <cstdint>

// Reader of baseline JPEG headers: the frame's component count, sampling
// factors, quantisation and Huffman tables. The caller releases the context
// with free().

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
    uint8_t blocks[6 * 64];
    uint8_t *planes[3];
};

enum { JpegPerFrameTables = 2 };

// A zero-filled context (calloc), or null.
JpegDecoder *jpegNewDecoder();

// 0 when `data` is no JPEG (count untouched), -1 at a broken marker or an
// unsupported sampling layout, else 0. The frame's component count is
// written to *components whenever the data starts like a JPEG.
int jpegReadHeader(JpegDecoder *decoder, const uint8_t *data, int length, int *components);

// Canonical codes from the 16 code counts and the symbols.
void jpegBuildHuffmanTable(JpegHuffmanTable *table, const uint8_t counts[16], const uint8_t *symbols);

#endif // JPEGDECODER_H
