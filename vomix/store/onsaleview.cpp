/*
 * Adds to the shared goods list what goods on sale need: a context menu for editing, taking off
 * sale, deleting, reloading and renewing the picture, and a label shown while a load runs. The
 * edit dialog is created at the first edit and reused while it exists. Taking off sale and
 * deleting go out through sendChange(); the base class already handles the answer to a deletion,
 * so only sUnsoldDone is connected here.
 */
#include "onsaleview.h"

#include "goodsinfodlg.h"
#include "onsaleviewutil.h"

#include <QAction>
#include <QLabel>
#include <QStandardItemModel>

OnSaleView::OnSaleView(QWidget *parent)
    : GoodsListView(true, parent)
{
    m_loading = new QLabel(tr("正在加载..."), this);
    m_loading->setObjectName(QStringLiteral("lbLoading"));
    m_loading->setFixedSize(300, 40);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->hide();

    connect(addMenuAction(QStringLiteral("actEdit"), tr("编辑")), &QAction::triggered, this, &OnSaleView::doEdit);
    connect(addMenuAction(QStringLiteral("actUnsold"), tr("下架")), &QAction::triggered, this, &OnSaleView::doUnsold);
    connect(addMenuAction(QStringLiteral("actDelete"), tr("删除")), &QAction::triggered, this, &OnSaleView::doDelete);
    connect(addMenuAction(QStringLiteral("actRefresh"), tr("刷新")), &QAction::triggered, this, &OnSaleView::doRefresh);
    connect(addMenuAction(QStringLiteral("actUpdateImage"), tr("更新图片")), &QAction::triggered, this,
            &OnSaleView::updateImage);
    connect(m_util, &OnSaleViewUtil::sUnsoldDone, this, &OnSaleView::unsoldDone);
}

OnSaleView::~OnSaleView()
{
    // Null when nothing was edited yet or when the dialog's window has already destroyed it.
    if (m_dialog) {
        // it may lie in this view itself, which is half gone when it goes
        disconnect(m_dialog, &QObject::destroyed, this, nullptr);
        m_dialog->deleteLater();
    }
}

void OnSaleView::showLoading(bool shown)
{
    if (shown) {
        // Centres the label of 300 by 40: in a view 800 wide and 600 high it goes to 250, 280. The
        // place is worked out only when the label is shown.
        m_loading->move(width() / 2 - 150, height() / 2 - 20);
        m_loading->show();
    } else {
        m_loading->hide();
    }
}

void OnSaleView::doEdit()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    if (!m_dialog) {
        m_dialog = new GoodsInfoDlg(window());
        // its window may close before this list goes
        connect(m_dialog, &QObject::destroyed, this, [this] { m_dialog = nullptr; });
    }
    // The dialog may still hold the goods of an earlier edit, so it is reset before any value is
    // set.
    m_dialog->reset();
    const QVariantMap record = index.data(RecordRole).toMap();
    QVariantMap product;
    product.insert(QStringLiteral("pid"), index.data(PidRole).toString());
    product.insert(QStringLiteral("name"), index.data(NameRole).toString());
    product.insert(QStringLiteral("price"), index.data(PriceRole).toString());
    product.insert(QStringLiteral("roomId"), index.data(RoomsRole).toString());
    product.insert(QStringLiteral("detail"), index.data(DetailRole).toString());
    product.insert(QStringLiteral("lid"), m_libraryId);
    m_dialog->setGoodsId(index.data(IdRole).toString());
    m_dialog->setPicture(index.data(ThumbRole).toString());
    // The category is the class this list was last loaded with, while the style comes from the
    // record of the goods.
    m_dialog->setCategory(m_classId);
    m_dialog->setStyle(record.value(QStringLiteral("style_id")).toString());
    // This only stores the map, so fillFromProduct() has to come after it.
    m_dialog->setProductInfo(product);
    m_dialog->fillFromProduct();
    m_dialog->exec();
}

void OnSaleView::doUnsold()
{
    // Sent without a question, unlike a deletion, which the user must confirm first.
    sendChange(&OnSaleViewUtil::unsoldGoods, false);
}

void OnSaleView::unsoldDone(QString content)
{
    changeStateDone(content, tr("下架失败！"), tr("商店下架出错"));
}

void OnSaleView::doDelete()
{
    sendChange(&OnSaleViewUtil::deleteGoods, true);
}

void OnSaleView::doRefresh()
{
    loadData(m_classId);
}

void OnSaleView::updateImage()
{
    refreshImage();
}
