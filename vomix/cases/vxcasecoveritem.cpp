#include "vxcasecoveritem.h"

#include "caseloadview.h"
#include "photomanager.h"

#include <QPixmap>

void VXCaseCoverItem::setItemPixmap(const QString &fileUrl)
{
    const QPixmap cover(PhotoManager::cachePathForUrl(fileUrl));
    setData(cover.isNull() ? cover : cover.scaled(300, 235), CaseLoadView::PixmapRole);
}
