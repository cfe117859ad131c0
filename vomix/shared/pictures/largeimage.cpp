/*
 * Gives pictures of 2 MB or more a buffer aligned to huge pages and lets QImage release it through
 * freeLarge once the last image sharing it is gone; smaller ones, and those whose aligned
 * allocation fails, are left to QImage.
 */
#include "largeimage.h"

#include <climits>
#include <cstdlib>

#include <sys/mman.h>

namespace {

void freeLarge(void *memory)
{
    std::free(memory);
}

} // namespace

QImage LargeImage::make(const QSize &size, QImage::Format format)
{
    if (size.isEmpty())
        return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // lines of whole 32-bit words, as QImage lays its own out
    const size_t bytesPerLine = (size_t(size.width()) * size_t(depth) + 31) / 32 * 4;
    const size_t bytes = bytesPerLine * size_t(size.height());
    const size_t hugePage = size_t(2) << 20;
    // Whole huge pages: 5 MB of pixels take 6 MB.
    const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void *memory = nullptr;
    if (bytes < hugePage || bytesPerLine > size_t(INT_MAX) || ::posix_memalign(&memory, hugePage, rounded) != 0)
        return QImage(size, format);
    ::madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), int(bytesPerLine), format, freeLarge,
                  memory);
}
