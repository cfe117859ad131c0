#ifndef LISSAR_ALBUMCATELOGWGTUTIL_H
#define LISSAR_ALBUMCATELOGWGTUTIL_H

#include "albumbaseutil.h"

namespace Lissar {

// Request object of an album's chapter list (operation codes 100 to 104).
// Chapters travel as "id&name&first&last" records joined by "#".
class LISSAR_EXPORT AlbumCatelogWgtUtil : public AlbumBaseUtil
{
public:
    AlbumCatelogWgtUtil();
    AlbumCatelogWgtUtil(const AlbumCatelogWgtUtil &other);
    AlbumCatelogWgtUtil &operator=(const AlbumCatelogWgtUtil &other);
    ~AlbumCatelogWgtUtil() override;

    QString request(int code) override;

private:
    QString loadData();
    QString addCatelog();
    QString editCatelog();
    QString delCatalog();
    QString loadDataOffline();
    bool parseInfo(QString &chapterName, QString &first, QString &last);
};

} // namespace Lissar

#endif // LISSAR_ALBUMCATELOGWGTUTIL_H
