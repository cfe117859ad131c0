#ifndef LARGEIMAGE_H
#define LARGEIMAGE_H

#include <QImage>

// A picture of many megabytes made for one render or one screen: fresh
// memory of that size costs a page fault per 4 KB, which on a virtual
// machine weighs more than painting it, and faults of two render threads
// queue on the same address space. Where the system offers huge pages it
// takes a few of those instead. Smaller pictures are plain QImages.
class LargeImage
{
public:
    static QImage make(const QSize &size, QImage::Format format);
};

#endif // LARGEIMAGE_H
