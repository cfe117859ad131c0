#ifndef LISSAR_ALBUMCOVERVIEWUTIL_H
#define LISSAR_ALBUMCOVERVIEWUTIL_H

#include "albumbaseutil.h"

namespace Lissar {

// Request object of the album cover page: the albums, their names, and the
// albums published on the online service (operation codes 0 to 9).
class LISSAR_EXPORT AlbumCoverViewUtil : public AlbumBaseUtil
{
public:
    AlbumCoverViewUtil();
    AlbumCoverViewUtil(const AlbumCoverViewUtil &other);
    AlbumCoverViewUtil &operator=(const AlbumCoverViewUtil &other);
    ~AlbumCoverViewUtil() override;

    QString request(int code) override;

private:
    QString loadData();
    QString addCover();
    QString changeAlbumCoverPic();
    QString delCover();
    QString renameCover();
    QString loadDataOffLine();
    QString addDolmuCover();
    QString setDolmuCover();
    QString delDolmuCover();
    QString renameDolmuCover();
};

} // namespace Lissar

#endif // LISSAR_ALBUMCOVERVIEWUTIL_H
