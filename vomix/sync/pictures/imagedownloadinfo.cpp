/*
 * Starts a download record with kind 2 and the rest empty.
 */
#include "imagedownloadinfo.h"

ImageDownloadInfo::ImageDownloadInfo()
    : kind(2)
{
}
