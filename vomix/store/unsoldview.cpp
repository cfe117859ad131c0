/*
 * Adds four menu actions to the goods list and connects them to slots that hand the work to
 * inherited methods. Putting on sale and deleting differ in the OnSaleViewUtil method and the flag
 * given to sendChange. The answer to putting on sale comes back later through sOnSaleDone.
 */
#include "unsoldview.h"

#include "onsaleviewutil.h"

#include <QAction>

UnsoldView::UnsoldView(QWidget *parent)
    : GoodsListView(false, parent)
{
    connect(addMenuAction(QStringLiteral("actOnSale"), tr("上架")), &QAction::triggered, this, &UnsoldView::doOnSale);
    connect(addMenuAction(QStringLiteral("actDelete"), tr("删除")), &QAction::triggered, this, &UnsoldView::doDelete);
    connect(addMenuAction(QStringLiteral("actRefresh"), tr("刷新")), &QAction::triggered, this, &UnsoldView::doRefresh);
    connect(addMenuAction(QStringLiteral("actUpdateImage"), tr("更新图片")), &QAction::triggered, this,
            &UnsoldView::updateImage);
    connect(m_util, &OnSaleViewUtil::sOnSaleDone, this, &UnsoldView::onSaleDone);
}

void UnsoldView::doOnSale()
{
    sendChange(&OnSaleViewUtil::onSaleGoods, false);
}

void UnsoldView::onSaleDone(QString content)
{
    changeStateDone(content, tr("上架失败！"), tr("商店上架出错"));
}

void UnsoldView::doDelete()
{
    sendChange(&OnSaleViewUtil::deleteGoods, true);
}

void UnsoldView::doRefresh()
{
    // Loads the class already held in m_classId, so a refresh stays on the class being shown.
    loadData(m_classId);
}

void UnsoldView::updateImage()
{
    refreshImage();
}
