#include "roomview.h"

#include "editionconfig.h"
#include "readrecord.h"
#include "roomdelegate.h"
#include "roommodel.h"
#include "roomviewutil.h"
#include "searchengine.h"
#include "systembuffer.h"
#include "vjson.h"
#include "vsetting.h"
#include "waitdlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegExp>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QTimer>

using Fendal::VSetting;

RoomView::RoomView(QWidget *page)
    : QListView(nullptr)
    , m_page(page)
{
    m_util = new RoomViewUtil;
    m_model = new RoomModel(this);
    m_wait = new WaitDlg(this);
    m_wait->hide();
    m_offline = VSetting().isOffLine();

    setModel(m_model);
    m_model->setColumnCount(1);
    setResizeMode(QListView::Adjust);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setAlternatingRowColors(false);

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);

    m_delegate = new RoomDelegate(this);
    m_delegate->setRoomView(this);
    setItemDelegate(m_delegate);

    setStyleSheet(QStringLiteral("QListView{background-color: rgb(240, 240, 240)}"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(0);

    m_refreshAction = new QAction(tr("刷新"), this);
    connect(m_refreshAction, &QAction::triggered, this, &RoomView::refresh);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RoomView::scrollBarValueChanged);

    setAttribute(Qt::WA_MouseTracking);

    m_tip = new QLabel(this);
    m_tip->setFixedSize(300, 100);
    m_tip->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_tip->setStyleSheet(QStringLiteral(
        "background-color: argb(0, 0, 0, 60);border-radius: 10px;font: 20px;color: white;"));
    m_tip->hide();
    m_tipTimer = new QTimer(this);
    connect(m_tipTimer, &QTimer::timeout, this, &RoomView::hideTip);
}

RoomView::~RoomView()
{
    m_util->deleteLater();
}

void RoomView::showTip(const QString &text, int ms)
{
    const QWidget *area = parentWidget() ? parentWidget() : this;
    m_tip->move((area->width() - m_tip->width()) / 2, (area->height() - m_tip->height()) / 2);
    m_tip->setText(text);
    m_tip->show();
    if (ms != 0)
        m_tipTimer->start(ms);
}

void RoomView::hideTip()
{
    m_tip->hide();
    m_tipTimer->stop();
}

void RoomView::loadData(const QString &cid, const QString &text)
{
    m_loaded = false;
    m_offline = VSetting().isOffLine();
    emit sLoadDone(false);
    showTip(tr("正在加载..."), 0);
    m_searchText = text;
    m_shown.clear();
    m_cid = cid;
    verticalScrollBar()->setValue(0);
    QTimer::singleShot(500, this, &RoomView::loadDataFromLocal);
}

void RoomView::loadDataFromLocal()
{
    fill(m_util->loadRooms(m_cid.toInt(), QString()));
}

void RoomView::fill(const QVariantList &rooms)
{
    // rooms a style search took out of the model are still ours to free
    for (QStandardItem *item : qAsConst(m_shown)) {
        if (!item->model())
            delete item;
    }
    m_model->clearRooms();
    m_shown.clear();
    for (const QVariant &entry : rooms) {
        const QVariantMap room = entry.toMap();
        const QString name = room.value(QStringLiteral("name")).toString();
        if (!m_searchText.isEmpty() && !name.contains(m_searchText, Qt::CaseInsensitive))
            continue;
        m_model->appendPending(room.value(QStringLiteral("id")).toInt(), name,
                               room.value(QStringLiteral("thumb_url")).toString(),
                               room.value(QStringLiteral("file_url")).toString(),
                               room.value(QStringLiteral("label")).toString(),
                               room.value(QStringLiteral("catelog_name")).toString());
    }
    hideTip();
    m_model->showPending(15, m_shown);
    bool ok = true;
    m_roomListText = QString::fromUtf8(serialize(rooms, ok));
    emit viewNumber(m_model->rowCount());
    m_loaded = true;
    emit sLoadDone(true);
}

void RoomView::refresh()
{
    SystemBuffer::instance()->remove(m_cid, QStringLiteral("room"));
    loadData(m_cid, QString());
}

void RoomView::cropDone()
{
    refresh();
}

void RoomView::startSearch(const QString &text)
{
    SearchEngine engine;
    engine.search(text, this, RoomModel::ShortNameRole);
}

void RoomView::filter(const QString &keywords)
{
    m_proxy->setFilterRegExp(QRegExp(keywords, Qt::CaseInsensitive, QRegExp::RegExp2));
    emit viewNumber(m_proxy->rowCount());
}

void RoomView::searchByStyle(const QString &style)
{
    // the items stay ours: they come back when another style is chosen
    while (m_model->rowCount() > 0)
        m_model->takeRow(0);
    int count = 0;
    for (QStandardItem *item : qAsConst(m_shown)) {
        if (item->data(RoomModel::LabelsRole).toString().contains(style)) {
            m_model->appendRow(item);
            ++count;
        }
    }
    emit viewNumber(count);
}

void RoomView::scrollBarValueChanged(int value)
{
    if (value != verticalScrollBar()->maximum())
        return;
    if (m_model->showPending(8, m_shown))
        showTip(tr("加载完毕"), 1000);
}

void RoomView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    m_delegate->setHoverIndex(index);
    viewport()->update();
    if (index != m_hoverIndex) {
        m_hoverIndex = index;
        m_hoverRow = index.isValid() ? index.row() : -1;
        m_hoverColumn = index.isValid() ? index.column() : -1;
    }
    QListView::mouseMoveEvent(event);
}

void RoomView::mousePressEvent(QMouseEvent *event)
{
    if (EditionConfig::instance()->m_tvVersion) {
        m_pressIndex = indexAt(event->pos());
        if (m_pressIndex.isValid())
            openRoom();
    } else if (event->button() == Qt::LeftButton) {
        if (!indexAt(event->pos()).isValid())
            clearSelection();
        setSelectionMode(event->modifiers() == Qt::ControlModifier ? QAbstractItemView::MultiSelection
                                                                    : QAbstractItemView::SingleSelection);
    }
    QListView::mousePressEvent(event);
}

void RoomView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressIndex = indexAt(event->pos());
    if (m_pressIndex.isValid())
        openRoom();
}

void RoomView::contextMenuEvent(QContextMenuEvent *event)
{
    m_pressIndex = indexAt(event->pos());
    QMenu menu(this);
    menu.addAction(m_refreshAction);
    if (!m_offline && m_pressIndex.isValid())
        menu.addSeparator();
    menu.exec(event->globalPos());
}

void RoomView::openRoom()
{
    const QString id = m_pressIndex.data(RoomModel::IdRole).toString();
    const QString thumbUrl = m_pressIndex.data(RoomModel::ThumbUrlRole).toString();
    const QString fileUrl = m_pressIndex.data(RoomModel::PictureUrlRole).toString();
    VSetting settings;
    settings.setValue(QStringLiteral("room_id"), id);
    emit sOpenRoom(id, thumbUrl, fileUrl);
    if (settings.value(QStringLiteral("user_type")).toString() == QLatin1String("1")) {
        ReadRecord::instance()->addRecord(QStringLiteral("1"), id, m_pressIndex.data(Qt::DisplayRole).toString());
        ReadRecord::instance()->sendIfDue();
    }
}
