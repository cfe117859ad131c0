// The customer product detail window: rooms, cases and detail pictures,
// prices and the cart, the QR code and descriptions, the background and the
// slide-out controls.

#include "customerorder.h"

#include "bomlistview.h"
#include "button.h"
#include "caselistview.h"
#include "colorlistview.h"
#include "detailselection.h"
#include "mainwindowutil.h"
#include "matchdlg.h"
#include "messagebutton.h"
#include "orderview.h"
#include "photomanager.h"
#include "productbaseutil.h"
#include "productcustomerutil.h"
#include "productdetailview.h"
#include "productdetailwgt.h"
#include "productinfo.h"
#include "productlineprices.h"
#include "productreadcache.h"
#include "productutilholder.h"
#include "qrcodewidget.h"
#include "replyfailure.h"
#include "roomadddlg.h"
#include "roomlistview.h"
#include "sendguard.h"
#include "showfullview.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vwait.h"
#include "vxbomitem.h"
#include "waitcursor.h"
#include "warndlg.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QUuid>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

// Only the width and height are used by the callers here, to size the overlay and place the price
// panel. With no screen attached a fixed 1280 by 800 area stands in, so neither has to handle a
// missing screen.
QRect detailScreenArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// A picture fetched while the window waits: a silent server is cut off
// after the command time-out.
QByteArray fetchDetailPicture(const QString &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    // A wait that ends without the reply and a reply with an error both give empty bytes. An image
    // loaded from them stays null, and that is what callers have to allow for.
    const bool ended = Fendal::VWait::forReply(reply, VNetwork::commandTimeout());
    const QByteArray bytes = ended && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // The reply is a child of the local manager. Deleting it first takes it off the manager's list
    // of children, so it is not freed twice when the manager goes out of scope.
    delete reply;
    return bytes;
}

// An id as the tables compare it: a number where it is one (the glued
// statements compared numbers), else the text.
QVariant idValue(const QString &id)
{
    bool ok = false;
    // The whole text has to be a number: "17" is bound as the number 17, while an empty text or
    // "17a" leaves ok false and is bound as it stands.
    const qlonglong number = id.toLongLong(&ok);
    return ok ? QVariant(number) : QVariant(id);
}

} // namespace

// ---- rooms, cases and details ------------------------------------------------

void CustomerOrder::buildRoomsTab(const QVariantMap &rooms)
{
    // The tab is counted before its load starts. The list's end signal calls initOver, and that
    // may come while loadRoomsByIds is still running.
    ++m_pending;
    QString ids = rooms.value(QStringLiteral("rids")).toString();
    // A trailing comma would leave an empty last id: "3,5," becomes "3,5".
    if (ids.endsWith(QLatin1Char(',')))
        ids.chop(1);
    // A pair of quotes is how an empty id list arrives. It is not taken over, so the selection
    // keeps the room ids it had.
    if (ids != QLatin1String("''"))
        m_selection->roomIds = ids;

    auto *list = new RoomListView;
    connect(list, &RoomListView::sRoomClicked, this, &CustomerOrder::roomClick);
    connect(list, &ListView::sAddRoom, this, &CustomerOrder::addRoomDone);
    // the room list reports its end with the flag
    connect(list, QOverload<bool>::of(&ListView::sLoadBomDone), this, [this](bool) { initOver(); });
    connect(this, &CustomerOrder::sSearchTextChanged, list, &ListView::filter);
    // The what's-this text doubles as the tab's name. openMatchDlg and areaMaterialLists read it
    // back as the key for what is chosen in the tab.
    list->setWhatsThis(tr("场景"));
    list->setOffline(m_localMode);
    // insertIntoScene takes the first entry of m_listViews for the room list, so this tab has to
    // be built before the others.
    m_listViews << list;
    // Loading comes last, when the signals are connected and the offline flag is set, so an end
    // reported at once is not lost.
    list->loadRoomsByIds(ids);
}

// Works like the room tab: counted first, connected next, loaded last. The list finds its cases by
// the product id, so no ids are passed in.
void CustomerOrder::buildCasesTab(const QString &productId)
{
    ++m_pending;
    auto *list = new CaseListView;
    connect(list, &CaseListView::sLoadCaseDone, this, &CustomerOrder::initOver);
    connect(this, &CustomerOrder::sSearchTextChanged, list, &ListView::filter);
    list->setWhatsThis(tr("案例"));
    list->setOffline(m_localMode);
    m_listViews << list;
    list->loadCases(productId);
}

// Fills the window from local data. Rooms come first, then cases, then one tab for each product
// area, and the detail load goes to m_util at the end.
void CustomerOrder::loadProductLocal(const QString &productId)
{
    m_areas.clear();
    // The requests below are not given the product id, so it has to be set on the holder's util
    // before the first of them.
    if (m_holder->util())
        m_holder->util()->setId(productId);
    const QString rooms = m_holder->request(111).toString();
    // The answer "no" means the product has no rooms. No room tab is made then, and
    // insertIntoScene finds no room list at the head of m_listViews.
    if (rooms != QLatin1String("no")) {
        m_selection->roomIds = rooms;
        buildRoomsTab({{QStringLiteral("rids"), rooms}});
    }
    buildCasesTab(productId);
    const QVariantList areas = m_holder->request(110).toList();
    // The areas are added to the count in one go before the first tab is made, so it already
    // covers the tabs still to come if an early one ends at once.
    m_pending += areas.size();
    for (const QVariant &entry : areas) {
        const QVariantMap area = entry.toMap();
        // The areas are kept whole because orderRecord walks them to build the price line and
        // putToScene hands them to the match dialog.
        m_areas << area;
        addAreaTab(area.value(QStringLiteral("name")).toString(), area.value(QStringLiteral("bids")).toString(),
                   area.value(QStringLiteral("default_bid")).toString(), true);
    }
    // The mode is switched before loadDetail, so that this load already runs in local mode.
    m_util->setLocalMode(true);
    m_util->loadDetail(productId);
    setTabBarWidth();
}

void CustomerOrder::addDetailData(QVariantList details)
{
    // An empty list changes nothing: no tab is made, and one that is already there keeps its
    // entries.
    if (details.isEmpty())
        return;
    // one detail tab per product: entries that come again refill it
    if (m_detailView && m_listViews.contains(m_detailView)) {
        // The tab, its search connection and its click connection stay as they are. Making a
        // second view would give two tabs of the same name.
        m_detailView->setDetailList(details);
        return;
    }
    auto *view = new ProductDetailView(this);
    m_detailView = view;
    connect(this, &CustomerOrder::sSearchTextChanged, view, &ListView::filter);
    view->setWhatsThis(tr("产品详情"));
    view->setStyleSheet(QStringLiteral("background-color:transparent; border:none"));
    m_tabWidget->addTab(view, view->whatsThis());
    tabChanged(m_tabWidget->currentIndex());
    m_listViews << view;
    setTabBarWidth();
    view->setDetailList(details);
    connect(view, &ProductDetailView::sRoomClicked, this, &CustomerOrder::productDetailClick);
}

// Shows one detail picture over the whole window. It is looked up in the cache, then on the
// server, and the overlay is built even when neither has it.
void CustomerOrder::productDetailClick(RoomInfo info)
{
    const QRect area = detailScreenArea();
    // The address travels as the record's thumbnail text; the list has
    // already kept the picture in the cache when it could fetch it. Fetched
    // before the overlay is made: the wait then holds nothing of it.
    const QString address = info.thumbUrl;
    // A cache file that is missing or unreadable gives a null image, which is the sign to try the
    // server below.
    QImage picture(PhotoManager::cachePathForUrl(address));
    // offline a picture never kept shows as none rather than be asked for
    if (picture.isNull() && !address.isEmpty() && !PhotoManager::offline()) {
        // A full address is used as it is, and the test for "http" lets https through too. A
        // relative one is put after the server root: "up/a.jpg" becomes the root, a slash and
        // "up/a.jpg".
        const QString url = address.startsWith(QLatin1String("http"))
                ? address
                : VNetwork::getInstance(QStringLiteral("card"))->getServerRootPath() + QLatin1Char('/') + address;
        picture.loadFromData(fetchDetailPicture(url));
    }

    // The overlay of the last click is still around even when it was closed, so it is dropped
    // here. Deleting it later lets events already under way for it finish.
    if (m_overlay)
        m_overlay->deleteLater();
    auto *overlay = new QWidget(this);
    m_overlay = overlay;
    overlay->setObjectName(QStringLiteral("detailOverlay"));
    overlay->setGeometry(0, 0, area.width(), area.height());
    // A child widget paints no background of its own by default. Without this the black set below
    // would not show and the window would be seen through the overlay.
    overlay->setAutoFillBackground(true);
    QPalette palette = overlay->palette();
    palette.setColor(QPalette::Window, Qt::black);
    overlay->setPalette(palette);

    auto *back = new QPushButton(overlay);
    back->setObjectName(QStringLiteral("overlayBack"));
    back->setFixedSize(60, 60);
    back->setStyleSheet(QStringLiteral("background-image: url(:/images/product_back_new.png);border:0px;"));
    // Closing only hides the overlay, as it is not set to delete itself on close. It is freed by
    // the next picture click or together with this window.
    connect(back, &QPushButton::clicked, overlay, &QWidget::close);

    auto *label = new QLabel(overlay);
    label->setObjectName(QStringLiteral("overlayPicture"));
    // The picture takes the full height and its width follows: 2000 by 1000 on an area 800 high
    // becomes 1600 by 800. Without a picture the label stays empty and just the back button shows
    // on black.
    if (!picture.isNull())
        label->setPixmap(QPixmap::fromImage(picture.scaledToHeight(area.height(), Qt::SmoothTransformation)));

    auto *column = new QVBoxLayout;
    column->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch();
    auto *row = new QHBoxLayout(overlay);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(column);
    row->addStretch();
    row->addWidget(label);
    row->addStretch();
    overlay->show();
    overlay->raise();
}

// A room without a name is ignored. The two addresses stored here are read again from the room
// list in insertIntoScene, so the id is what really decides there.
void CustomerOrder::roomClick(RoomInfo *room, int)
{
    if (!room || room->name.isEmpty())
        return;
    m_selection->roomId = QString::number(room->id);
    m_selection->roomFileUrl = room->fileUrl;
    m_selection->roomThumbUrl = room->thumbUrl;
    insertIntoScene();
}

// Has two ways to the match dialog: a product with rooms of its own goes there directly, and one
// without lets the user pick a room first.
void CustomerOrder::insertIntoScene()
{
    const QString ids = m_selection->roomIds;
    // The room ids may still be quote marks left over from an empty list, so both forms count as
    // no rooms, like an empty text.
    if (ids.isEmpty() || ids == QLatin1String("''") || ids == QLatin1String("'")) {
        openRoomPicker();
        return;
    }
    auto *list = m_listViews.isEmpty() ? nullptr : qobject_cast<RoomListView *>(m_listViews.first());
    if (!list)
        return;
    // A room list with ids but no rows is taken to be still loading, so the user is asked to wait
    // and the selection is left untouched.
    if (list->model()->rowCount() == 0) {
        WarnDlg::inform(tr("正在加载，请稍后再试！"), this);
        return;
    }
    // The ids the list really holds replace the ones it was asked for, so the row found in
    // openMatchDlg fits what is on show.
    m_selection->roomIds = list->itemIdText();
    // With no room clicked the first one is used: from "12,15" it takes "12".
    if (m_selection->roomId.isEmpty())
        m_selection->roomId = m_selection->roomIds.section(QLatin1Char(','), 0, 0);
    // Both addresses are taken from the list by room id, so they belong to the room in use even
    // when it was chosen just above and not by a click.
    const QVariantMap pictures = list->itemPictureMap(m_selection->roomId);
    m_selection->roomFileUrl = pictures.value(QStringLiteral("file_url")).toString();
    m_selection->roomThumbUrl = pictures.value(QStringLiteral("thumb_url")).toString();
    m_roomItems = list->itemList();
    if (m_detailWgt)
        m_detailWgt->closeForm();
    openMatchDlg();
}

// Needs the room ids in the selection and does nothing without them. It prepares the one match
// dialog from the current selection, then shows it without blocking, so callers go on at once.
void CustomerOrder::openMatchDlg()
{
    const QStringList ids = m_selection->roomIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return;
    if (m_selection->roomId.isEmpty())
        m_selection->roomId = ids.first();
    // A room that is not in the list gives -1, which is raised to the first row. With "12,15,20"
    // and room 20 the row is 2.
    const int row = qMax(0, ids.indexOf(m_selection->roomId));

    // Collects the current choice of each tab under the tab's name. Detail pictures are no choice
    // and are skipped, and an empty id or "0" means nothing is chosen there.
    QMap<QString, QString> choices;
    for (QWidget *widget : qAsConst(m_listViews)) {
        auto *view = qobject_cast<ListView *>(widget);
        if (!view || view->whatsThis() == tr("产品详情"))
            continue;
        const QString current = view->currentItemId();
        if (!current.isEmpty() && current != QLatin1String("0"))
            choices.insert(view->whatsThis(), current);
    }

    // The dialog is made once and used again for later openings, which is why it is reset below
    // and why its connections are guarded against doubling.
    if (!m_matchDlg) {
        m_matchDlg = new MatchDlg(0, this);
        m_matchDlg->move(0, m_titleBar->height());
    }
    // This runs at every opening on the same dialog. Without the unique flag putToScene would run
    // once more per signal after each opening. Queued, the slot starts only after the dialog's own
    // code that sent the signal has returned.
    connect(m_matchDlg, &MatchDlg::sOver, this, &CustomerOrder::putToScene,
            Qt::ConnectionType(Qt::UniqueConnection | Qt::QueuedConnection));
    connect(m_matchDlg, &MatchDlg::sClose, this, &CustomerOrder::changeViewImg,
            Qt::ConnectionType(Qt::UniqueConnection | Qt::QueuedConnection));

    // What the last opening left behind is cleared before the new settings are made. A reset
    // placed further down could undo them.
    m_matchDlg->reset();
    m_matchDlg->hide();
    m_matchDlg->setOffline(m_localMode);
    m_matchDlg->selectRoomRow(row);
    m_matchDlg->setDefaultBoms(choices);
    m_matchDlg->setColourId(m_selection->colourId.toInt());
    m_matchDlg->setProductMode(false);
    m_matchDlg->setExportHidden(m_product ? m_product->auxText6 : QString());
    m_matchDlg->setOpenerForm(m_detailWgt);

    VSetting().setValue(QStringLiteral("room_id"), m_selection->roomId);
    m_matchDlg->setRoom(m_selection->roomId, m_selection->roomThumbUrl, m_selection->roomFileUrl);
    // Online, the room entries already read by the room tab are handed over. In local mode, or
    // with none at hand, the dialog loads the rooms itself from their ids.
    if (!m_localMode && !m_roomItems.isEmpty())
        m_matchDlg->setRoomList(m_roomItems);
    else
        m_matchDlg->loadRoomsByIds(m_selection->roomIds);
    m_matchDlg->setPid(m_product ? m_product->id : QString());
    m_matchDlg->setProductTexts(m_product ? m_product->auxText1 : QString(),
                                m_product ? m_product->auxText2 : QString());
    m_matchDlg->show();
}

// A fresh picker is made each time and limited to one room, because readyRoomData takes a single
// record.
void CustomerOrder::openRoomPicker()
{
    if (m_roomAddDlg)
        m_roomAddDlg->deleteLater();
    auto *picker = new RoomAddDlg(window());
    m_roomAddDlg = picker;
    picker->setMultiSelect(false);
    connect(picker, &RoomAddDlg::sSelectRoom, this, &CustomerOrder::readyRoomData);
    if (m_localMode)
        picker->setCatelogOption();
    picker->loadData(VSetting().value(QStringLiteral("lid")).toString());
    // This call returns only when the picker is closed. A chosen room is handled meanwhile, as
    // readyRoomData closes the picker and opens the match dialog.
    picker->exec();
}

// Treats the picked room as a list of one id, so openMatchDlg can work as it does for the
// product's own rooms.
void CustomerOrder::readyRoomData(QVariantMap room)
{
    if (m_roomAddDlg)
        m_roomAddDlg->close();
    m_selection->roomIds = room.value(QStringLiteral("id")).toString();
    m_selection->roomFileUrl = room.value(QStringLiteral("file_url")).toString();
    m_selection->roomThumbUrl = room.value(QStringLiteral("thumb_url")).toString();
    openMatchDlg();
    // The picked room counts for this opening only. The ids are cleared after openMatchDlg has
    // read them, so the next insertIntoScene asks for a room again and does not take this one for
    // a room of the product.
    m_selection->roomIds.clear();
    m_selection->roomId.clear();
}

// Runs queued after the match dialog's sOver and hands it the product, its areas and the material
// ids and names. The colour reply is passed only online; in local mode the dialog gets an empty
// text.
void CustomerOrder::putToScene()
{
    if (!m_matchDlg)
        return;
    WaitCursor wait;
    m_matchDlg->openWithProduct(m_product, m_areas, m_localMode ? QString() : m_colorView->colorReplyText());
    m_matchDlg->setIdLists(m_attrBomIds, m_attrNames, m_attrBomNames);
    m_matchDlg->selectTab(tr("场景"));
    m_matchDlg->setFocus();
}

// The selection takes the new ids in any case. Storing them needs the util and a product, and the
// request is passed nothing, so both values must be set on the util before it.
void CustomerOrder::addRoomDone(QString rids)
{
    m_selection->roomIds = rids;
    if (!m_holder->util() || !m_product)
        return;
    m_holder->util()->setId(m_product->id);
    m_holder->util()->setStrOther(rids);
    m_holder->request(109);
}

// ---- prices and the cart ---------------------------------------------------------

void CustomerOrder::onOrderClicked()
{
    // The panel is made at the first click and kept. Its pointer has to be set before
    // updateCartInfo, because showOrderLine does nothing without a panel.
    if (!m_detailWgt) {
        m_detailWgt = new ProductDetailWgt(this);
        updateCartInfo();
        connect(m_detailWgt, &ProductDetailWgt::shoppingCartClicked, this, &CustomerOrder::onShoppingCartClicked);
        const QRect area = detailScreenArea();
        // Leaves 210 pixels free to the right and below. On an area of 1920 by 1040 a panel of 400
        // by 300 goes to 1310, 530.
        m_detailWgt->move(area.width() - m_detailWgt->width() - 210, area.height() - m_detailWgt->height() - 210);
    }
    m_detailWgt->updateCartLabelUI();
    m_detailWgt->show();
}

void CustomerOrder::updateCartInfo()
{
    showOrderLine();
}

// Builds the order line of what the window shows: product, one material per part and the colour.
// ProductLinePrices then prices it. It changes no member, so it can be called whenever the choice
// changes.
QVariantMap CustomerOrder::orderRecord() const
{
    bool number = false;
    // An id that is empty, not a number, zero or negative gives an empty record, so a product
    // without a usable id never reaches pricing.
    if (!m_product || m_product->id.trimmed().toLongLong(&number) <= 0 || !number)
        return QVariantMap();
    QVariantMap record;
    record.insert(QStringLiteral("product_ID"), m_product->id);
    record.insert(QStringLiteral("name"), m_product->name);
    record.insert(QStringLiteral("price"), m_product->price);
    record.insert(QStringLiteral("unit"), m_product->unit);
    record.insert(QStringLiteral("note"), m_product->note);
    // one entry per part, as the product page and the room count them: the
    // material put on its whole area, else the part's own default
    QVariantList boms;
    QStringList listNames;
    for (const QVariant &value : m_areas) {
        const QVariantMap area = value.toMap();
        const QString name = area.value(QStringLiteral("name")).toString();
        // These two areas never enter the line, whatever material is set on them.
        if (name == tr("外景") || name == VXBomItem::occlusionAreaName())
            continue;
        QVariantMap entry;
        // A choice replaces the default as a whole. The default is used only when the map has no
        // entry for the part: one chosen with id 0 drops the part in the check below and does not
        // bring the default back.
        const auto chosen = m_chosenBoms.constFind(name);
        if (chosen != m_chosenBoms.cend())
            entry = chosen.value();
        else
            entry.insert(QStringLiteral("id"), area.value(QStringLiteral("default_bid")).toString());
        if (entry.value(QStringLiteral("id")).toString().trimmed().toLongLong() <= 0)
            continue;
        // the library names a material, whichever way it was put on
        listNames << entry.take(QStringLiteral("name")).toString();
        entry.insert(QStringLiteral("area_name"), name);
        // The names and the materials grow together, after the same checks, so index i means the
        // same part in both. The loop that puts names back depends on this.
        boms << entry;
    }
    record.insert(QStringLiteral("bomInfo"), boms);
    QVariantMap colour{{QStringLiteral("id"), m_selection->colourId},
                       {QStringLiteral("name"), m_selection->colourName}};
    // the list's price of the colour clicked, for one the library lacks
    if (m_product->color.id > 0 && QString::number(m_product->color.id) == m_selection->colourId) {
        colour.insert(QStringLiteral("price"), m_product->color.price);
        colour.insert(QStringLiteral("unit"), m_product->color.unit);
    }
    record.insert(QStringLiteral("color"), colour);
    QVariantMap line = ProductLinePrices::signedIn().priced(record);
    // one the library lacks keeps the name its list gave it
    QVariantList priced = line.value(QStringLiteral("bomInfo")).toList();
    // Both lengths are checked in case the priced list differs in size. A part chosen as "Oak"
    // whose priced entry has no name gets "Oak" back; a default material has no name to give and
    // stays unnamed.
    for (int i = 0; i < priced.size() && i < listNames.size(); ++i) {
        QVariantMap entry = priced.at(i).toMap();
        if (entry.value(QStringLiteral("name")).toString().isEmpty()) {
            entry.insert(QStringLiteral("name"), listNames.at(i));
            priced[i] = entry;
        }
    }
    // The list read from the line is a copy, so the names put in above count only once it is
    // stored back.
    line.insert(QStringLiteral("bomInfo"), priced);
    return line;
}

void CustomerOrder::showOrderLine()
{
    // the panel prices and orders what the window shows, by the product
    // page's rows, so the line costs what it costs there and in a room
    if (m_detailWgt)
        m_detailWgt->updateProductDetail(orderRecord());
}

// The two numbers are not used. The whole line is built anew from the parts and the chosen
// materials, so no running total has to be kept in step.
void CustomerOrder::onCalcTotalPrice(int, int)
{
    showOrderLine();
}

// The window is hidden and its form released before sClose goes out, so receivers and the order
// centre find it already put away.
void CustomerOrder::onShoppingCartClicked()
{
    hide();
    releaseForm();
    emit sClose();
    openOrderCentre();
}

void CustomerOrder::addToCart()
{
    // The button paints its own copy of the count, so the member and the copy are changed together
    // and the button is repainted by hand.
    ++m_cartCount;
    btnCart->m_count = m_cartCount;
    btnCart->update();
}

// ---- QR code and descriptions ----------------------------------------------------

QMap<QString, QStringList> CustomerOrder::areaMaterialLists() const
{
    const QString productId = m_product ? m_product->id : QString();
    // The key is the tab's name, which for a material tab is the area name. Tabs that end up
    // without any id are left out, so a list found under a name is never empty.
    QMap<QString, QStringList> lists;
    for (QWidget *widget : m_listViews) {
        auto *view = qobject_cast<ListView *>(widget);
        if (!view)
            continue;
        const QString name = view->whatsThis();
        QString id = view->currentItemId();
        // With nothing picked in the tab, the default material of the product's area of that name
        // is looked up in the local table.
        if (id.isEmpty()) {
            QSqlQuery query = VDataBase::getInstance()->getQuery();
            query.prepare(QStringLiteral("select default_bid from product_area where name = ? and pid = ?"));
            query.addBindValue(name);
            query.addBindValue(idValue(productId));
            if (query.exec() && query.next())
                id = query.value(0).toString();
        }
        if (id.isEmpty())
            continue;
        QStringList ids;
        QSqlQuery query = VDataBase::getInstance()->getQuery();
        // The commas around the id keep it from matching inside a longer one: "%,5,%" finds
        // ",3,5,8," but not ",15,". The first row found is used.
        query.prepare(QStringLiteral("select bids from bom_relationship where bids like ?"));
        query.addBindValue(QStringLiteral("%,") + id + QStringLiteral(",%"));
        if (query.exec() && query.next())
            ids = query.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A material without a group stands alone, as a list of one.
        if (ids.isEmpty())
            ids << id;
        lists.insert(name, ids);
    }
    return lists;
}

// Builds the address from the user, product and colour, then adds one pair of area id and material
// id for each area with a material. Values are encoded one by one, so none can break the query
// string.
QString CustomerOrder::qrAddress() const
{
    const VSetting setting;
    const QString productId = m_product ? m_product->id : QString();
    QString address = MainWindowUtil::siteUrl(QStringLiteral("/vomix.php"));
    address += QStringLiteral("?uid=") + Fendal::VCommand::encodeValue(setting.value(QStringLiteral("uid")).toString());
    address += QStringLiteral("&pid=") + Fendal::VCommand::encodeValue(productId);
    // A factory account is sent as "0"; other accounts send the id kept in the settings.
    address += QStringLiteral("&cid=")
            + (setting.isFactory() ? QStringLiteral("0")
                                   : Fendal::VCommand::encodeValue(setting.value(QStringLiteral("id")).toString()));
    address += QStringLiteral("&color_id=") + Fendal::VCommand::encodeValue(m_selection->colourId);

    const QMap<QString, QStringList> lists = areaMaterialLists();
    // Several areas may share one name and so one material list. This counts how many of them have
    // been served.
    QMap<QString, int> used;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // The fixed order by name and id decides which area gets which material, so the same choices
    // give the same address each time.
    query.prepare(QStringLiteral("select id, name from product_area where pid = ? order by name, id"));
    query.addBindValue(idValue(productId));
    // If the areas cannot be read, the address still carries user, product and colour, just no
    // materials.
    if (!query.exec())
        return address;
    while (query.next()) {
        const QString name = query.value(1).toString();
        const QStringList ids = lists.value(name);
        if (ids.isEmpty())
            continue;
        // Areas of one name take the materials in turn and start over at the end. Areas 11, 12 and
        // 13 with the list 3, 8 give 11=3, 12=8, 13=3.
        const int k = used[name]++;
        address += QLatin1Char('&') + Fendal::VCommand::encodeValue(query.value(0).toString()) + QLatin1Char('=')
                + Fendal::VCommand::encodeValue(ids.at(k % ids.size()));
    }
    return address;
}

void CustomerOrder::createQRCode()
{
    if (!m_product || m_product->id.isEmpty()) {
        WarnDlg::inform(tr("请选择产品！"), this);
        return;
    }
    const QString address = qrAddress();
    qDebug() << "color_id:" << m_selection->colourId;
    const QImage code = QRCodeWidget::codePicture(address, 280);
    // When no code could be made from the address, nothing is shown and a code already on screen
    // stays.
    if (code.isNull())
        return;
    const QImage picture = QRCodeWidget::framedCodePicture(code);
    if (!m_qrWidget) {
        m_qrWidget = new QRCodeWidget(this);
        m_qrWidget->resize(size());
        m_qrWidget->move(0, 0);
        m_qrWidget->setStyleSheet(QStringLiteral("background:transparent;border:0px;"));
    }
    m_qrWidget->showImage(picture, {code}, {m_product->id}, m_product->id);
    m_qrWidget->show();
    m_qrWidget->raise();
}

// Packs the descriptions as a JSON list, the mark AA_BB and then the texts, each followed by
// AB_BA. Text items come first and pictures after them in both halves, so the n-th record belongs
// to the n-th text.
QByteArray CustomerOrder::descriptionBody() const
{
    QVariantList records;
    QString texts;
    for (QGraphicsItem *item : m_orderView->textDescriptionItems()) {
        // The cast is unchecked and relies on the view listing only text items here.
        auto *text = static_cast<QGraphicsTextItem *>(item);
        QVariantMap record;
        record.insert(QStringLiteral("area"), m_orderView->descriptionPositionText(item));
        record.insert(QStringLiteral("font"), text->font().toString());
        record.insert(QStringLiteral("color"), text->defaultTextColor().name());
        record.insert(QStringLiteral("isPicture"), QStringLiteral("0"));
        record.insert(QStringLiteral("scale"), QString());
        record.insert(QStringLiteral("fileUrl"), QString());
        records << record;
        // the server pastes the texts into its statement as they come
        QString html = text->toHtml();
        html.replace(QLatin1Char('\''), QStringLiteral("''"));
        texts += html + QStringLiteral("AB_BA");
    }
    const QList<QGraphicsItem *> pictures = m_orderView->pictureDescriptionItems();
    const QStringList names = m_orderView->pictureDescriptionNames();
    for (int i = 0; i < pictures.size(); ++i) {
        QVariantMap record;
        record.insert(QStringLiteral("area"), m_orderView->descriptionPositionText(pictures.at(i)));
        record.insert(QStringLiteral("font"), QString());
        record.insert(QStringLiteral("color"), QString());
        record.insert(QStringLiteral("isPicture"), QStringLiteral("1"));
        record.insert(QStringLiteral("scale"), QString::number(pictures.at(i)->scale(), 'g', 6));
        // A picture without a name in the list gets an empty file name, because value() allows an
        // index past the end.
        record.insert(QStringLiteral("fileUrl"), names.value(i));
        records << record;
    }
    // Each picture adds one mark with no text before it, which keeps the two halves in step. Two
    // texts and one picture give t1 AB_BA t2 AB_BA AB_BA: three marks for three records.
    if (!pictures.isEmpty()) {
        texts += QStringLiteral("AB_BA");
        for (int i = 1; i < pictures.size(); ++i)
            texts += QStringLiteral("AB_BA");
    }
    bool ok = false;
    const QByteArray json = serialize(records, ok);
    return Fendal::VCommand::formData(json + "AA_BB" + texts.toUtf8());
}

void CustomerOrder::setDescriptionEditing(bool on)
{
    // The label's object name is the state itself: addDescription compares it to decide whether a
    // click opens editing or saves. Name, picture and the view's edit mode therefore have to
    // change together.
    m_despLabel->setObjectName(on ? tr("保存描述") : tr("添加描述"));
    m_despLabel->setStyleSheet(on ? QStringLiteral("image: url(:/images/saveDesp.png)")
                                  : QStringLiteral("image: url(:/images/addDesp.png)"));
    update();
    m_orderView->setDespEdit(on);
}

// The first click opens editing and the second one saves. The save closes editing right away and
// opens it again if it fails.
void CustomerOrder::addDescription()
{
    if (m_despLabel->objectName() == tr("添加描述")) {
        setDescriptionEditing(true);
        return;
    }
    VNetwork *endpoint = VNetwork::getInstance(QStringLiteral("product"));
    // With no endpoint or no product there is nowhere to save to, so editing just ends.
    if (!endpoint || !m_product) {
        setDescriptionEditing(false);
        return;
    }
    // signed in offline the save would go to no one: the descriptions stay
    // open for editing and nothing is sent
    if (PhotoManager::offline()) {
        WarnDlg::inform(tr("离线模式下无法修改，请连接服务器后再试"), this);
        return;
    }
    // one save on its way at a time: the button is off until it is answered
    if (!SendGuard::begin(btnAddDescription))
        return;
    setDescriptionEditing(false);
    QByteArray body = descriptionBody();
    QNetworkReply *reply = endpoint->postData(Fendal::VCommand(QStringLiteral("save_product_desp"))
                                                      .add(QStringLiteral("id"), m_product->id),
                                              body);
    if (reply) {
        VNetwork::limitWait(reply);
        // The id is copied for the callback, as another product may be on show by the time the
        // answer comes.
        const QString productId = m_product->id;
        Fendal::VReply::onFinished(reply, this, [this, productId](QNetworkReply *ended) {
            const QString text = QString::fromUtf8(ended->readAll());
            // The save counts only if the request went through and the answer is exactly "yes".
            // Any other text is reported as a failure, while a cancelled request ends without a
            // message.
            if ((ended->error() == QNetworkReply::NoError && text == QLatin1String("yes")) || ReplyFailure::cancelled(ended))
                return;
            // unsaved, the descriptions of the product still shown stay open
            // for editing rather than look saved
            if (m_product && m_product->id == productId && m_despLabel->objectName() == tr("添加描述"))
                setDescriptionEditing(true);
            WarnDlg dialog(this);
            dialog.setTitle(tr("错误"));
            dialog.hideCancelButton();
            dialog.setText(QStringLiteral("%1（%2）").arg(tr("描述保存失败"), ReplyFailure::reason(ended, text)));
            dialog.exec();
        });
    } else {
        // No request went out, so no callback will come. Editing is opened again and the failure
        // told here.
        setDescriptionEditing(true);
        WarnDlg::inform(QStringLiteral("%1（%2）").arg(tr("描述保存失败"), ReplyFailure::reason(QString())), this);
    }
    // Both branches above lead here, so the guard taken on the button is always handed on, with
    // the reply to wait for or with none.
    SendGuard::endWith(btnAddDescription, reply);
}

// Tells a failed read once. The flag is cleared before the message is shown, so a second failure
// that arrives while it is open stays silent.
void CustomerOrder::tellReadFailed(const QString &reason)
{
    if (!m_readFailureToTell)
        return;
    m_readFailureToTell = false;
    WarnDlg::inform(reason.isEmpty() ? tr("读取产品信息出错") : QStringLiteral("%1（%2）").arg(tr("读取产品信息出错"), reason),
                    this);
}

void CustomerOrder::loadDescription()
{
    if (!m_product)
        return;
    const QString productId = m_product->id;
    // Each load takes a new number. When a newer one has begun, isLatest turns false for the
    // older, and its late answer is dropped.
    const quint64 serial = m_descriptionLoads.begin();
    // offline the texts are those last read online (here or on the product
    // page), placed as an answer would place them
    if (PhotoManager::offline()) {
        // Queued, so that nothing is placed before the caller has returned, just as with a network
        // answer. The product may have changed by then, hence the checks inside.
        QMetaObject::invokeMethod(
                this,
                [this, productId, serial] {
                    if (!m_descriptionLoads.isLatest(serial) || !m_product || m_product->id != productId)
                        return;
                    bool ok = false;
                    const QVariant kept = parse(ProductReadCache::read(ProductReadCache::Descriptions, productId), ok);
                    if (ok && kept.type() == QVariant::List)
                        addDescriptions(kept.toList());
                },
                Qt::QueuedConnection);
        return;
    }
    VNetwork *endpoint = VNetwork::getInstance(QStringLiteral("product"));
    QNetworkReply *reply = endpoint ? endpoint->getData(Fendal::VCommand(QStringLiteral("load_product_desp"))
                                                                .add(QStringLiteral("id"), productId))
                                    : nullptr;
    if (!reply)
        return;
    VNetwork::limitWait(reply);
    Fendal::VReply::onFinished(reply, this, [this, productId, serial](QNetworkReply *ended) {
        // a reply for a product no longer shown places nothing, and of two
        // loads of one product only the newer adds its descriptions
        if (m_descriptionLoads.isLatest(serial) && m_product && m_product->id == productId)
            setupDespDone(ended, productId);
    });
}

// The caller has already checked that the reply belongs to the product on show; this decides
// whether its content can be used.
void CustomerOrder::setupDespDone(QNetworkReply *reply, const QString &productId)
{
    bool ok = false;
    const QString text = QString::fromUtf8(reply->readAll());
    const QVariant parsed = parse(text, ok);
    // An empty list passes as a good answer: the product has no descriptions. Anything that is not
    // a JSON list is treated like a failed request.
    if (reply->error() != QNetworkReply::NoError || !ok || parsed.type() != QVariant::List) {
        // In local mode, without a network or after a cancel, a failed read is expected and brings
        // no message.
        if (!m_localMode && Fendal::VSetting().hasNetwork() && !ReplyFailure::cancelled(reply))
            tellReadFailed(ReplyFailure::reason(reply, text));
        return;
    }
    // The text is kept only after it passed the checks above, so a bad answer does not replace the
    // copy that offline loading reads.
    ProductReadCache::keep(ProductReadCache::Descriptions, productId, text);
    addDescriptions(parsed.toList());
}

void CustomerOrder::addDescriptions(const QVariantList &entries)
{
    for (const QVariant &entry : entries) {
        const QVariantMap map = entry.toMap();
        QStringList record;
        // The view gets plain texts by position, so this order is part of the agreement with it: 0
        // is the area, 1 the content, 6 the scale. A missing key gives an empty text and does not
        // shift the others.
        for (const char *key : {"select_area", "content", "font", "color", "file_url", "is_picture", "scale"})
            record << map.value(QLatin1String(key)).toString();
        m_orderView->addDescription(record);
    }
}

// ---- background, slide-out, pictures --------------------------------------------

void CustomerOrder::loadProductBackground()
{
    // The window owns this pixmap. The pointer is cleared along with it because the calls below
    // wait for the server, and a repaint in that time must not use the freed picture.
    delete m_background;
    m_background = nullptr;
    VNetwork *endpoint = VNetwork::getInstance(QStringLiteral("card"));
    const QString text = endpoint
            ? endpoint->runCmd(Fendal::VCommand(QStringLiteral("get_card_file_url_with_product_background"))
                                       .add(QStringLiteral("type"), QStringLiteral("4")))
            : QString();
    bool ok = false;
    const QVariantList cards = parse(text, ok).toList();
    for (const QVariant &entry : cards) {
        const QVariantMap card = entry.toMap();
        if (card.value(QStringLiteral("name")).toString() != QLatin1String("currentBG"))
            continue;
        auto *picture = new QPixmap;
        picture->loadFromData(fetchDetailPicture(card.value(QStringLiteral("file_url")).toString()));
        // Of several cards with this name the last one wins, and the picture of an earlier one is
        // freed here.
        delete m_background;
        m_background = picture;
    }
    // With no endpoint, an unreadable answer or no matching card, the built-in picture is used.
    if (!m_background)
        m_background = new QPixmap(QStringLiteral(":/images/product_bg.jpg"));
    update();
}

void CustomerOrder::paintEvent(QPaintEvent *event)
{
    // A pixmap whose data could not be loaded exists but is null, so both are tested before
    // drawing.
    if (m_background && !m_background->isNull()) {
        QPainter painter(this);
        // the backdrop fills the window in its own shape, cut about its middle
        QRect source(QPoint(0, 0), size().scaled(m_background->size(), Qt::KeepAspectRatio));
        // A window of 1600 by 900 over a picture of 2000 by 1000 takes a part of about 1777 by
        // 1000. Centred, that leaves out some 111 pixels at the left and right.
        source.moveCenter(m_background->rect().center());
        painter.drawPixmap(rect(), *m_background, source);
    }
    QWidget::paintEvent(event);
}

QList<QWidget *> CustomerOrder::slidingWidgets() const
{
    // The order matters: createAnimations makes one animation per entry and enterFullScreen pairs
    // them again by index. Both take the list from here, so a control is added in this one place.
    return {btnBack,  btnCart,   btnOrder,  lblOrder,   btnQRCode,    lblQRCode,   btnScene,
            lblScene, btnPrev,   btnNext,   m_tabWidget, lblBack,     btnCatelog, m_searchEdit,
            m_magnifier, m_despLabel, btnAddDescription, m_colorView, lblColor};
}

// Needs the controls to exist, as each animation is tied to its widget now. Start and end
// positions are set only when a slide begins.
void CustomerOrder::createAnimations()
{
    m_animGroup = new QParallelAnimationGroup(this);
    for (QWidget *widget : slidingWidgets()) {
        auto *animation = new QPropertyAnimation(widget, "pos", this);
        animation->setDuration(500);
        m_animGroup->addAnimation(animation);
        m_animations << animation;
    }
    auto *form = new QPropertyAnimation(this);
    form->setPropertyName("pos");
    form->setDuration(500);
    m_animGroup->addAnimation(form);
    // The form's animation has to stay the last entry: enterFullScreen finds it there, behind
    // those of the sliding controls.
    m_animations << form;
}

// Slides the controls out of the window or back in; the same call does both, judged by where they
// are now.
void CustomerOrder::enterFullScreen()
{
    // Targets are worked out from the current positions. Starting again halfway through a slide
    // would take those as the resting places and leave the controls shifted.
    if (m_animGroup->state() == QAbstractAnimation::Running)
        return;
    const int w = width();
    const int h = height();
    // The back button tells the state for the scene's size below: at or right of the left edge
    // means the controls are in view and are about to leave.
    const bool slideOff = btnBack->x() >= 0;
    const QList<QWidget *> widgets = slidingWidgets();
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget *widget = widgets.at(i);
        const QPoint at = widget->pos();
        QPoint to = at;
        // Each control picks its direction from its own place, and the step is the same both ways.
        // The back button at 20 goes to -80, and from there back to 20.
        if (widget == btnBack) {
            to.rx() += at.x() < 0 ? 100 : -100;
        } else if (widget == btnPrev) {
            to.rx() += at.x() < 0 ? 200 : -200;
        } else if (widget == btnNext) {
            // At the right edge the test is against the width: in a window 1920 wide the button
            // goes from 1850 to 2250, and from there back to 1850.
            to.rx() += at.x() > w ? -400 : 400;
        } else if (widget == m_tabWidget || widget == lblBack || widget == btnCatelog || widget == m_searchEdit
                   || widget == m_magnifier) {
            // The controls along the bottom leave downwards: with a height of 800 one at 700 goes
            // to 1100 and returns from there.
            to.ry() += at.y() > h ? -400 : 400;
        } else if (widget == m_colorView || widget == lblColor) {
            to.rx() += at.x() > w ? -300 : 300;
        } else {
            to.ry() += at.y() < 0 ? 200 : -200;
        }
        m_animations.at(i)->setStartValue(at);
        m_animations.at(i)->setEndValue(to);
    }
    // The form comes and goes with the product: it joins the group only
    // while there is one.
    QPropertyAnimation *form = m_animations.last();
    m_animGroup->removeAnimation(form);
    // An animation taken out of the group no longer belongs to it, so the window becomes its
    // parent again and frees it even if it never rejoins.
    form->setParent(this);
    if (m_detailWgt) {
        const QPoint at = m_detailWgt->pos();
        form->setTargetObject(m_detailWgt);
        form->setStartValue(at);
        form->setEndValue(at + QPoint(at.x() > w ? -600 : 600, 0));
        m_animGroup->addAnimation(form);
    }
    const int strip = m_tabWidget->height();
    // With the controls gone the scene also takes the room of the tab strip. For a height of 800
    // and a strip of 150 it is 850 high then, and 700 when they return.
    m_orderView->setFixedSize(w, slideOff ? h + 50 : h - strip + 50);
    m_animGroup->start();
}

void CustomerOrder::showImageFullScreen()
{
    if (!m_fullView) {
        // a window of its own kept above this one's window, gone with this one
        m_fullView = new ShowFullView(this);
        m_fullView->setWindowFlags(m_fullView->windowFlags() | Qt::Window);
    }
    // The scene is rendered again at each call, so the view that is kept shows the present state
    // and not that of its first use.
    m_fullView->setPixmap(m_orderView->renderToPixmap());
    m_fullView->showFullScreen();
}

// Writes the scene as a JPEG and returns its path. The random name keeps pictures of earlier calls
// from being overwritten, and the file is left in place for the caller.
QString CustomerOrder::getImageFile()
{
    const QString path = PhotoManager::tempFolder() + QLatin1Char('/')
            + QUuid::createUuid().toString() + QStringLiteral(".jpg");
    // Saving does not create folders, so the temporary one has to be there first; mkpath also
    // succeeds when it already exists.
    QDir().mkpath(PhotoManager::tempFolder());
    m_orderView->renderToPixmap().save(path);
    return path;
}
