#ifndef LISSAR_ALBUMADDPAGEUTIL_H
#define LISSAR_ALBUMADDPAGEUTIL_H

#include "albumbaseutil.h"

namespace Lissar {

// Request object of the page-tag editor: tag types, tags, the tags of a page
// and a product's display data (operation codes 50 to 59).
class LISSAR_EXPORT AlbumAddPageUtil : public AlbumBaseUtil
{
public:
    AlbumAddPageUtil();
    AlbumAddPageUtil(const AlbumAddPageUtil &other);
    AlbumAddPageUtil &operator=(const AlbumAddPageUtil &other);
    ~AlbumAddPageUtil() override;

    QString request(int code) override;

private:
    QString loadData();
    QString loadTagType();
    QString loadTag();
    QString loadProductData();
    QString addTagType();
    QString addTag();
    QString delTagType();
    QString delTag();
    QString updateTag();
    QString showProductOffline();
};

} // namespace Lissar

#endif // LISSAR_ALBUMADDPAGEUTIL_H
