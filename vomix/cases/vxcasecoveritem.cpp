/*
 * Stores a folder's cover, fitted to the delegate's picture box, under PixmapRole, where
 * FactoryDelegate::paint() picks it up.
 */
#include "vxcasecoveritem.h"

#include "casecover.h"
#include "caseloadview.h"
#include "factorydelegate.h"

#include <QPixmap>

void VXCaseCoverItem::setCover(const QString &url, const QVariantMap &tree)
{
    setData(CaseCover::fitted(CaseCover::filesOf(url, tree), FactoryDelegate::pictureBox()), CaseLoadView::PixmapRole);
}

void VXCaseCoverItem::setItemPixmap(const QString &fileUrl)
{
    setCover(fileUrl, QVariantMap());
}
