#ifndef GEBRON_MATCHDLGUTIL_H
#define GEBRON_MATCHDLGUTIL_H

#include "productbaseutil.h"

namespace Gebron {

// Request object of the matching window and the product page's album menu
// (operation codes 200 to 206).
class GEBRON_EXPORT MatchDlgUtil : public ProductBaseUtil
{
public:
    MatchDlgUtil();
    MatchDlgUtil(const MatchDlgUtil &other);
    MatchDlgUtil &operator=(const MatchDlgUtil &other);
    ~MatchDlgUtil() override;

    QVariant request(int code) override;

private:
    QVariant loadProductBindOffline();
    QVariant loadAlbumCover();
    QVariant loadProArea();
    QVariant loadProAreaOffline();
    QVariant saveDefaultPid();
    QVariant changeAlbumPic();
    QVariant loadRoomArea();
};

} // namespace Gebron

#endif // GEBRON_MATCHDLGUTIL_H
