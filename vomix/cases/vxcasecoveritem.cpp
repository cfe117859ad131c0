#include "vxcasecoveritem.h"

#include "picturebox.h"
#include "caseloadview.h"
#include "photomanager.h"

#include <QPixmap>

void VXCaseCoverItem::setItemPixmap(const QString &fileUrl)
{
    const QPixmap cover(PhotoManager::cachePathForUrl(fileUrl));
    setData(PictureBox::filledPixmap(cover, QSize(300, 235)), CaseLoadView::PixmapRole);
}
