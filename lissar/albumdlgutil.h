#ifndef LISSAR_ALBUMDLGUTIL_H
#define LISSAR_ALBUMDLGUTIL_H

#include "albumbaseutil.h"

namespace Lissar {

// Request object of the album page viewer and editor: pages, page areas and
// descriptions (the three loads answered from the shared reply cache), their
// saves, and adding, deleting and ordering pages (operation codes 120 to 130).
class LISSAR_EXPORT AlbumDlgUtil : public AlbumBaseUtil
{
public:
    AlbumDlgUtil();
    AlbumDlgUtil(const AlbumDlgUtil &other);
    AlbumDlgUtil &operator=(const AlbumDlgUtil &other);
    ~AlbumDlgUtil() override;

    QString request(int code) override;

private:
    QString loadData();
    QString loadArea();
    QString loadDesp();
    QString saveArea();
    QString saveDesp();
    QString doOffLine();
    QString areaOffline();
    QString addAlbum();
    QString delAlbum();
    QString changePage();
    QString changePages();
};

} // namespace Lissar

#endif // LISSAR_ALBUMDLGUTIL_H
