/*
 * Turns each entry of m_list into a model item, stored both as single roles and as the whole map,
 * for the delegate to draw. The edit flag is kept in the view and in the delegate, because the
 * context menu tests one copy and the painting the other. In edit mode a right click offers to
 * change a case's visibility or to delete it.
 */
#include "clientcaseview.h"

#include "clientdelegate.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "vsetting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStandardItemModel>

ClientCaseView::ClientCaseView(QWidget *parent)
    : CaseLoadView(parent)
    , m_delegate(new ClientDelegate(this))
    , m_deleteAction(new QAction(tr("删除"), this))
{
    setItemDelegate(m_delegate);
    connect(m_deleteAction, &QAction::triggered, this, &CaseLoadView::doDelete);
}

ClientCaseView::~ClientCaseView() = default;

void ClientCaseView::setEditMode(bool on)
{
    m_editMode = on;
    m_delegate->setEditMode(on);
    viewport()->update();
}

void ClientCaseView::loadItems()
{
    const int count = m_list.size();
    for (const QVariant &entry : m_list) {
        const QVariantMap map = entry.toMap();
        const auto text = [&map](const char *key) { return map.value(QLatin1String(key)).toString(); };
        const QString thumb = text("thumb_url");
        const QString local = PhotoManager::cachePathForUrl(thumb);
        if (!PictureFetcher::holdsPicture(local) && !thumb.isEmpty() && thumb != QLatin1String("''"))
            PictureFetcher::ensureCached(thumb, local);
        QString address = text("address");
        // A blank address, or the word "all", says nothing about the place, so the card shows the
        // city instead.
        if (address.isEmpty() || address == QLatin1String("all"))
            address = text("city");
        auto *item = new QStandardItem(QIcon(local), text("create_time"));
        item->setData(text("id"), IdRole);
        item->setData(text("city"), CityRole);
        item->setData(address, AddressRole);
        item->setData(text("create_time"), CreateTimeRole);
        item->setData(text("pid"), PidRole);
        item->setData(text("hide"), HideRole);
        item->setData(text("view_times"), ViewTimesRole);
        item->setData(map, CaseMapRole);
        // This role holds the picture's address here, not a path; ClientDelegate::paint() turns it
        // into the cache path itself.
        item->setData(thumb, LocalFileRole);
        item->setData(text("file_url"), UrlRole);
        const QString pid = text("pid");
        if (!pid.isEmpty() && pid != QLatin1String("0"))
            item->setToolTip(tr("已绑定产品"));
        m_model->appendRow(item);
    }
    // Five cards to a row, rounded up: 6 cases give (6 + 4) / 5 = 2 rows, so 700 pixels. An empty
    // list keeps 10.
    if (m_autoHeight)
        setFixedHeight(count == 0 ? 10 : (count + 4) / 5 * 350);
    viewport()->update();
}

void ClientCaseView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_editMode || !Fendal::VSetting().hasNetwork())
        return;
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    // Neither action is given the clicked index, so the cell is made current before the menu
    // opens.
    setCurrentIndex(index);
    viewAction()->setText(index.data(HideRole).toInt() != 0 ? tr("所有人可看") : tr("仅自己可看"));
    QMenu menu(this);
    menu.addAction(viewAction());
    menu.addAction(m_deleteAction);
    menu.exec(event->globalPos());
}
