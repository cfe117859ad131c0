/*
 * Runs the product detail window: a large composition view, a colour list on the right and a strip
 * of tabs with one material list per area. Opening a product takes setProduct() and then
 * refreshProduct(), which clears the old state, asks for the area records and builds the tabs once
 * the picture is cached or downloaded. A click in a material list goes through changeBom(), which
 * updates the parallel attribute lists, the view, the price total and the order line. A colour
 * click swaps the picture and has the lists filtered again. The wait box stays up until a counter
 * of area records still to load has run down, and then tabs with nothing in them are dropped.
 */
#include "customerorder.h"

#include "backonescape.h"
#include "bominfo.h"
#include "bomlistview.h"
#include "bomlogic.h"
#include "button.h"
#include "caselistview.h"
#include "catelog.h"
#include "colorinfo.h"
#include "colorlistview.h"
#include "detailselection.h"
#include "gridstyledetail.h"
#include "httpfile.h"
#include "matchdlg.h"
#include "messagebutton.h"
#include "money.h"
#include "orderscene.h"
#include "orderview.h"
#include "photomanager.h"
#include "plaintext.h"
#include "productbaseutil.h"
#include "productcustomerutil.h"
#include "productdetailview.h"
#include "productdetailwgt.h"
#include "productinfo.h"
#include "productitem.h"
#include "productlineprices.h"
#include "productutilholder.h"
#include "qrcodewidget.h"
#include "roomadddlg.h"
#include "roomlistview.h"
#include "showfullview.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"
#include "waitcursor.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;

namespace {

// Without a primary screen, as on a headless system, the window falls back to 1280 by 800, so the
// positions computed from its size still make sense.
QRect detailWindowArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// A static inside the function is shared by all windows of this class and is created on first use.
// It is empty until setOrderCentreOpener() fills it, which is why openOrderCentre() tests it
// before calling.
std::function<void()> &orderCentreOpener()
{
    static std::function<void()> open;
    return open;
}

// The first row of a statement with bound values.
QSqlQuery firstDetailRow(const QString &sql, const QVariantList &values, bool *found)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    *found = false;
    // A statement that cannot be prepared comes back with *found false, the same as one that
    // matches no row, so callers need a single test.
    if (!query.prepare(sql))
        return query;
    for (const QVariant &value : values)
        query.addBindValue(value);
    *found = query.exec() && query.next();
    // The query already stands on its first row, so the caller reads value(n) without calling
    // next(). Those values mean something only while *found is true.
    return query;
}

} // namespace

// This stays outside the unnamed namespace above because Q_INIT_RESOURCE declares an external
// function and does not work inside a namespace.
static void initDetailPictures()
{
    Q_INIT_RESOURCE(scene);
}

CustomerOrder::CustomerOrder(QWidget *parent)
    : QWidget(parent)
{
    // A static initialiser runs once per process, so the resources are registered by the first
    // window and later windows skip the step.
    static const bool loaded = (initDetailPictures(), true);
    Q_UNUSED(loaded)
    m_selection = new DetailSelection;
    m_holder = new ProductUtilHolder(1);
    m_util = new ProductCustomerUtil(this);

    // The size has to be set before buildWidgets(), which computes fixed positions from width()
    // and height() just once.
    setGeometry(detailWindowArea());
    setAutoFillBackground(true);
    // The window's looks come from the styles set on its widgets below; the
    // program ships no separate style sheet for it.

    buildWidgets();
    // Comes after buildWidgets() because it connects the widgets made there, and so that the
    // signals they send while being set up do not reach the slots.
    connectSignals();
    loadProductBackground();
    createAnimations();
}

CustomerOrder::~CustomerOrder()
{
    // Every list, in the tabs or left out of them, is ours.
    for (QWidget *view : qAsConst(m_listViews))
        view->disconnect(this);
    // The lists are deleted only after the loop above has cut their signals to this window, so
    // nothing they emit while going down can reach a slot of an object that is half destroyed.
    // Deleting a list that sits in a tab also takes its page out of the tab widget.
    qDeleteAll(m_listViews);
    m_listViews.clear();
    delete m_product;
    delete m_selection;
    delete m_background;
    m_holder->release();
    delete m_holder;
    if (m_fullView)
        m_fullView->deleteLater();
    if (m_roomAddDlg)
        m_roomAddDlg->deleteLater();
}

// The opener is shared by all windows, so a second call replaces the first. Passing an empty
// function turns openOrderCentre() back into a call that does nothing.
void CustomerOrder::setOrderCentreOpener(const std::function<void()> &open)
{
    orderCentreOpener() = open;
}

ProductDetailWgt *CustomerOrder::detailForm() const
{
    return m_detailWgt;
}

RoomAddDlg *CustomerOrder::roomPicker() const
{
    return m_roomAddDlg;
}

QWidget *CustomerOrder::detailOverlay() const
{
    return m_overlay;
}

void CustomerOrder::openOrderCentre()
{
    if (orderCentreOpener())
        orderCentreOpener()();
}

void CustomerOrder::buildWidgets()
{
    const int w = width();
    const int h = height();

    m_titleBar = new TitleBar(this);
    m_titleBar->setDialogMode(0);
    m_titleBar->setFixedWidth(w);
    m_titleBar->move(0, 0);
    const int t = m_titleBar->height();

    m_orderView = new OrderView(this);
    m_orderView->setObjectName(QStringLiteral("orderView"));
    // The bottom strip is 210 high and the view reaches 50 pixels beneath it. With a window 800
    // high the view is 640 high while the strip starts at 590. The strip's widgets are created
    // later and therefore lie on top.
    m_orderView->setFixedSize(w, h - 210 + 50);
    m_orderView->move(0, 0);
    // The view was created after the title bar and also starts at the top left corner, so it would
    // cover the bar without this.
    m_titleBar->raise();

    auto button = [this](const char *name, int side) {
        auto *b = new Button(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(side, side);
        return b;
    };
    auto caption = [this](const QString &picture) {
        auto *label = new QLabel(this);
        label->setFixedSize(70, 20);
        label->setStyleSheet(QStringLiteral("image: url(%1)").arg(picture));
        return label;
    };

    btnAddDescription = button("btnAddDescription", 60);
    btnBack = button("btnBack", 60);
    btnBack->move(30, t + 24);
    btnCart = new MessageButton(this);
    btnCart->setObjectName(QStringLiteral("btnCart"));
    btnCart->setFixedSize(60, 60);
    btnCart->hide();
    btnOrder = button("btnOrder", 60);
    btnQRCode = button("btnQRCode", 60);
    btnScene = button("btnScene", 60);
    btnPrev = button("btnPrev", 75);
    btnPrev->move(30, (h - t - 75) / 2 - 100);
    btnNext = button("btnNext", 75);
    btnNext->setCursor(Qt::DragLinkCursor);

    lblCart = caption(QStringLiteral(":/images/product_cart_text.png"));
    lblCart->hide();
    lblOrder = caption(QStringLiteral(":/images/product_order_text.png"));
    lblQRCode = caption(QStringLiteral(":/images/product_qrcode_text.png"));
    lblScene = caption(QStringLiteral(":/images/product_room_text.png"));
    m_despLabel = caption(QStringLiteral(":/images/addDesp.png"));
    m_despLabel->setObjectName(tr("添加描述"));

    // The slots run from right to left, 108 pixels apart. In a window 1280 wide the buttons sit at
    // x = 962, 854, 746, 638 and 530, with each caption 5 pixels further left and 70 lower.
    for (int i = 0; i < 5; ++i) {
        m_buttonSlots << QPoint(w - 318 - 108 * i, t + 24);
        m_labelSlots << QPoint(w - 318 - 108 * i - 5, t + 94);
    }
    // Both lists have to keep the same order, since button i and caption i share slot i. The
    // hidden cart comes last, in the leftmost slot, so it leaves no gap between the visible
    // buttons.
    const QList<QWidget *> buttons{btnScene, btnQRCode, btnOrder, btnAddDescription, btnCart};
    const QList<QWidget *> labels{lblScene, lblQRCode, lblOrder, m_despLabel, lblCart};
    for (int i = 0; i < 5; ++i) {
        buttons.at(i)->move(m_buttonSlots.at(i));
        labels.at(i)->move(m_labelSlots.at(i));
    }
    btnNext->move(m_buttonSlots.at(0).x() + 10, btnPrev->y());

    lblProductType = new QLabel(this);
    lblProductType->setFixedSize(75, 75);
    // Takes its place from the cart button, so it has to follow the loop that moves the buttons
    // into their slots.
    lblProductType->move(btnCart->x(), btnCart->y() + 200);
    lblProductType->hide();
    lblProductPrice = new QLabel(this);
    lblProductPrice->setFixedSize(75, 75);
    lblProductPrice->move(btnCart->x(), lblProductType->y() + 100);
    lblProductPrice->hide();

    lblBack = new QLabel(this);
    lblBack->setGeometry(0, h - 210, w, 210);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setGeometry(0, h - 210, w, 210);

    lblColor = new QLabel(tr("色卡"), this);
    lblColor->setFixedSize(200, 52);
    lblColor->move(w - 200, 20);
    m_colorView = new ColorListView(this);
    m_colorView->setObjectName(QStringLiteral("colorView"));
    m_colorView->setFixedSize(210, h - 210 - 72);
    m_colorView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_colorView->move(w - 210, t + 50);

    const int stripY = m_tabWidget->y();
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setFixedSize(200, 35);
    m_searchEdit->setStyleSheet(QStringLiteral("padding-left:25px; border-radius:5px; border-style:solid; "
                                               "border-width:1px; border-color:rgba(191,191,255,0)"));
    m_searchEdit->move(w - 335, stripY + 10);
    btnCatelog = new Button(this);
    btnCatelog->setObjectName(QStringLiteral("btnCatelog"));
    btnCatelog->setFixedSize(105, 35);
    btnCatelog->setText(tr("目 录"));
    btnCatelog->setTextColor(255, 255, 255);
    btnCatelog->move(w - 120, stripY + 10);
    lblCatelogIcon = new QLabel(this);
    lblCatelogIcon->setFixedSize(14, 14);
    lblCatelogIcon->move(w - 53, 853);
    lblCatelogIconClicked = new QLabel(this);
    lblCatelogIconClicked->setFixedSize(24, 24);
    lblCatelogIconClicked->move(w - 53, 853);
    lblCatelogIconClicked->hide();
    m_magnifier = new QLabel(this);
    m_magnifier->setFixedSize(m_searchEdit->height(), m_searchEdit->height());
    m_magnifier->setStyleSheet(
            QStringLiteral("image: url(:/images/product_magnifier.png); background-repeat:no-repeat"));
    m_magnifier->move(m_searchEdit->x(), stripY + 10);

    m_catelog = new Catelog(this);
    m_catelog->setType(QStringLiteral("bom"));
    m_catelog->hideTitle();
    // None of these flags includes Qt::Window, so the catalogue remains a child widget and
    // doCatelogMove() can place it in this window's coordinates. Changing the flags also hides a
    // widget, so the catalogue has to be shown explicitly later.
    m_catelog->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    m_catelog->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,200);border-radius:5px"));
    m_catelog->hide();

    m_waitDlg = new WaitDlg(this);
    m_waitDlg->hide();
}

void CustomerOrder::connectSignals()
{
    connect(m_orderView, &OrderView::sDownloading, this, &CustomerOrder::onDownloading);
    connect(m_colorView, &ColorListView::sColorDone, this, &CustomerOrder::onColorDone);
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &CustomerOrder::tabChanged);
    connect(m_orderView, &OrderView::sClose, this, &QWidget::close);
    connect(m_orderView, &OrderView::viewClicked, this, &CustomerOrder::enterFullScreen);
    connect(m_orderView, &OrderView::bomRemoved, this, &CustomerOrder::removeBom);
    connect(m_colorView, &ColorListView::sColclicked, this, &CustomerOrder::fillColor);
    connect(btnBack, &Button::clicked, this, &CustomerOrder::closeWidget);
    // Escape leaves it as its back button does, and it takes the keys as it shows
    BackOnEscape::install(this, [this] { closeWidget(); });
    connect(btnPrev, &Button::clicked, this, &CustomerOrder::doPre);
    connect(btnNext, &Button::clicked, this, &CustomerOrder::doNext);
    connect(btnQRCode, &Button::clicked, this, &CustomerOrder::createQRCode);
    connect(btnOrder, &Button::clicked, this, &CustomerOrder::onOrderClicked);
    connect(btnScene, &Button::clicked, this, &CustomerOrder::insertIntoScene);
    connect(btnCatelog, &Button::clicked, this, &CustomerOrder::showBomCatelog);
    connect(btnAddDescription, &Button::clicked, this, &CustomerOrder::addDescription);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &CustomerOrder::sSearchTextChanged);
    connect(m_catelog, &Catelog::clicked, this, &CustomerOrder::loadBom);
    connect(m_catelog, &Catelog::sMove, this, &CustomerOrder::doCatelogMove);
    // The entries come in after the tabs being built; by then another product
    // may be on show, whose entries alone make the tab.
    connect(m_util, &ProductCustomerUtil::sDetailData, this, [this](const QVariantList &details) {
        // The load number is taken while the signal is being delivered. Read inside the queued
        // call, it could already belong to a newer product, and the check against stale entries
        // would always pass.
        const quint64 load = m_util->currentLoad();
        QMetaObject::invokeMethod(
                this,
                [this, load, details] {
                    if (m_util->isLatestLoad(load))
                        addDetailData(details);
                },
                Qt::QueuedConnection);
    });
}

// ---- opening ------------------------------------------------------------------

void CustomerOrder::setMode(int mode)
{
    // Any value but 0 means local mode. It has to be set before setProduct() and showProduct(),
    // which read the flag to decide whether to use the catalogue and where the areas come from.
    m_localMode = mode != 0;
    m_colorView->setOffline(m_localMode);
    m_orderView->setLocalMode(m_localMode);
    m_catelog->setLocalMode(m_localMode);
    btnCatelog->setVisible(!m_localMode);
    lblCatelogIcon->setVisible(!m_localMode);
}

void CustomerOrder::setButtonMode(int mode)
{
    // Other numbers leave both buttons as they are.
    switch (mode) {
    case 0: btnPrev->hide(); btnNext->show(); break;
    case 1: btnPrev->show(); btnNext->hide(); break;
    case 2: btnPrev->hide(); btnNext->hide(); break;
    case 3: btnPrev->show(); btnNext->show(); break;
    default: break;
    }
}

void CustomerOrder::setProduct(ProductInfo *info)
{
    // Each opening hands over a new record; the one it replaces is ours.
    if (info != m_product)
        delete m_product;
    // The window owns the record from here on, and the destructor deletes it. Null is accepted:
    // the old record is gone by then and the rest of the setup is skipped, so the labels keep
    // their last text.
    m_product = info;
    if (!m_product)
        return;
    QString name = m_product->name;
    // A name of 12 characters is shown as its first 10 plus three dots, while one of exactly 10
    // stays whole.
    if (name.size() > 10)
        name = name.left(10) + QStringLiteral("...");
    PlainText::show(lblProductType, name);
    qint64 price = 0;
    // A price that cannot be parsed is kept as no value rather than as 0. The total then shows
    // nothing instead of counting the product as free.
    m_basePrice = Money::parse(m_product->price, &price) ? std::optional<qint64>(price) : std::nullopt;
    // Choices and prices of the previous product have to go before showPriceTotal(), or its
    // materials would be added to the new base price.
    m_materialPrices.clear();
    m_chosenBoms.clear();
    qDebug() << "[CustomerOrder::setProduct]" << m_product->price << m_product->unit << m_product->note;
    showPriceTotal();
    m_selection->colourId = m_product->defaultCid;
    if (!m_localMode) {
        const VSetting setting;
        m_showCatelog = setting.showCatelog();
        btnCatelog->setVisible(m_showCatelog);
        if (m_showCatelog) {
            m_catelog->setLibraryId(setting.value(QStringLiteral("lid")).toString());
            m_catelog->refresh();
        }
    }
}

void CustomerOrder::applyWatermark()
{
    m_orderView->setWatermark(VSetting().value(QStringLiteral("watermark")).toMap());
    m_orderView->setDownloadProgress(0);
    m_orderView->viewport()->update();
    m_orderView->moveAllItemsToSceneCenter();
}

// Does nothing while the matching window has not been created.
void CustomerOrder::refreshPriceOption()
{
    if (m_matchDlg)
        m_matchDlg->refreshProductBind();
}

void CustomerOrder::releaseForm()
{
    if (m_detailWgt) {
        m_detailWgt->hide();
        m_detailWgt->deleteLater();
    }
    // deleteLater() keeps the form alive until control is back in the event loop. Clearing the
    // pointer now means that code running before then finds no form and does not touch the one on
    // its way out.
    m_detailWgt = nullptr;
}

void CustomerOrder::clearProduct()
{
    releaseForm();
    m_selection->roomIds.clear();
    m_roomItems.clear();

    m_orderView->clearScene();
    m_orderView->clearBomList();
    m_orderView->setWatermark(VSetting().value(QStringLiteral("watermark")).toMap());

    // QTabWidget::clear() takes the pages off without deleting them, so the loop below still has
    // valid lists to dispose of.
    m_tabWidget->clear();
    for (QWidget *view : qAsConst(m_listViews)) {
        // Deletion is deferred, so a list may still finish loading in the meantime. Cut off from
        // this window, it can no longer count down m_pending for the next product.
        view->disconnect(this);
        view->deleteLater();
    }
    m_listViews.clear();
    // The detail view is reset along with the lists, so that no pointer from the old product's
    // tabs is carried into the next one.
    m_detailView = nullptr;
    m_colorView->clearItems();

    m_areaNames.clear();
    m_selection->colourName.clear();
    m_attrBomIds.clear();
    m_attrNames.clear();
    m_attrBomNames.clear();
    m_attrBomName.clear();
    m_attrBomId.clear();
    m_materialPrices.clear();
    m_chosenBoms.clear();
    // details asked for the product that goes must not come in after it
    m_util->dropLoads();
    m_descriptionLoads.dropAll();

    m_colorView->setEditable(false);
    m_orderView->setEditMode(false);
    m_selection->roomId.clear();
}

// Rebuilds the window for the product held in m_product. A cached picture lets the material tabs
// be built at once through setImage(); otherwise the download is started first and onDownloading()
// builds them when it completes.
void CustomerOrder::refreshProduct()
{
    clearProduct();
    onOrderClicked();
    if (!m_product)
        return;
    const QImage cached(PhotoManager::cachePathForUrl(m_product->fileUrl));
    // The image is null when the file is absent and also when it cannot be decoded, so a broken
    // cache file leads to the download branch as well.
    if (!cached.isNull()) {
        // The area records have to be read before setImage(), because buildAreaTabs() builds from
        // m_areas.
        showProduct();
        setImage();
    } else {
        m_orderView->loadPicture(m_product->thumbUrl, m_product->fileUrl);
        showProduct();
    }
    // clearProduct() dropped the previous form, so one found here was made since then and needs
    // its total worked out from its own width and height.
    if (m_detailWgt)
        onCalcTotalPrice(m_detailWgt->getWidth(), m_detailWgt->getHeight());
}

void CustomerOrder::showProduct()
{
    if (!m_product)
        return;
    m_pending = 0;
    m_readFailureToTell = true;
    m_waitDlg->move(width() / 2 - 150, height() / 2 - 20);
    m_waitDlg->show();
    // This only forgets the pointers and deletes nothing. The widgets have to have gone through
    // clearProduct() beforehand, as refreshProduct() sees to.
    m_listViews.clear();
    if (m_localMode) {
        loadProductLocal(m_product->id);
        m_colorView->loadColorSetting(m_product->id);
    } else {
        m_colorView->loadColorSetting(m_product->id);
        QString reply;
        {
            WaitCursor wait;
            // The id has to be set before the request, which carries no product argument of its
            // own.
            if (m_holder->util())
                m_holder->util()->setId(m_product->id);
            reply = m_holder->request(100).toString();
        }
        parseAreaReply(reply);
    }
    loadDescription();
}

// Turns the server's reply into area records, the room and case tabs and a request for the detail
// entries. Text that does not parse to a map ends the wait and reports the failure, leaving
// m_areas as it was.
void CustomerOrder::parseAreaReply(const QString &text)
{
    m_pending = 0;
    bool ok = false;
    const QVariant parsed = parse(text, ok);
    if (!ok || parsed.type() != QVariant::Map) {
        m_waitDlg->hide();
        tellReadFailed();
        return;
    }
    const QVariantMap reply = parsed.toMap();
    m_areas = reply.value(QStringLiteral("product_area")).toList();
    // Counts records, not distinct area names. With three records under two names, addAreaTab()
    // counts the repeated name down at once and one report from each of the two lists brings the
    // counter from 3 to 0.
    m_pending += m_areas.size();
    qDebug() << "init bom count=" << m_pending;
    buildRoomsTab(reply.value(QStringLiteral("rooms")).toMap());
    buildCasesTab(m_product->id);
    m_util->setLocalMode(false);
    m_util->loadDetail(m_product->id);
    setTabBarWidth();
}

// Used when the full picture is already in the cache, so the tabs need not wait for a download
// report.
void CustomerOrder::setImage()
{
    if (!m_product)
        return;
    m_orderView->loadPicture(m_product->thumbUrl, m_product->fileUrl);
    buildAreaTabs();
    setTabBarWidth();
}

void CustomerOrder::onDownloading(int progress, QString name)
{
    // Three kinds of report are dropped: those without an address, those below 100 percent and
    // those for a picture other than the one the view is fetching. Without the last test, a late
    // download of an earlier product would build tabs over the present one.
    if (name.isEmpty() || progress != 100 || name != m_orderView->downloadUrl())
        return;
    buildAreaTabs();
    setTabBarWidth();
}

void CustomerOrder::initOver()
{
    --m_pending;
    qDebug() << "bom count:" << m_pending;
    // The test is for zero or below, since a list that loads again reports once more and can push
    // the counter negative. In that case the empty tabs are simply sorted out anew.
    if (m_pending <= 0) {
        m_waitDlg->hide();
        hideNullView();
    }
}

void CustomerOrder::hideNullView()
{
    // The tab is remembered by its text because dropping empty lists shifts the indexes. If its
    // own list is dropped, no match is found below and the first tab stays current.
    const QString current = m_tabWidget->tabText(m_tabWidget->currentIndex());
    m_tabWidget->clear();
    for (QWidget *widget : qAsConst(m_listViews)) {
        auto *view = qobject_cast<ListView *>(widget);
        if (!view)
            continue;
        // A list stays if it has loaded something or is the room tab, which is kept even when
        // empty.
        bool keep = view->loadedCount() > 0 || view->whatsThis() == tr("场景");
        // The detail pictures fill a model of their own and set no count.
        if (qobject_cast<ProductDetailView *>(view))
            keep = keep || view->model()->rowCount() > 0;
        if (!keep)
            continue;
        m_tabWidget->addTab(view, view->whatsThis());
        // Called by hand because adding a tab behind the first leaves the current index alone, so
        // currentChanged is not sent.
        tabChanged(m_tabWidget->currentIndex());
    }
    setTabBarWidth();
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        if (m_tabWidget->tabText(i) == current) {
            m_tabWidget->setCurrentIndex(i);
            break;
        }
    }
}

void CustomerOrder::tabChanged(int index)
{
    m_catelog->hide();
    m_catelogOpen = false;
    // The index is -1 once the last tab has gone. Then, as for the first tab, the view keeps the
    // attribute name it had.
    if (index != 0 && index >= 0)
        m_orderView->setBomAttrName(m_tabWidget->tabText(index));
}

void CustomerOrder::setTabBarWidth()
{
    // Allows 150 pixels per tab, so four tabs ask for 600. It has to be called again whenever tabs
    // are added or removed.
    m_tabWidget->tabBar()->setMinimumWidth(150 * m_tabWidget->count());
}

void CustomerOrder::doPre()
{
    // Clearing the field sends an empty text through sSearchTextChanged to the lists, so the
    // filter is lifted before the host moves to another product.
    m_searchEdit->clear();
    emit sPreProduct();
}

void CustomerOrder::doNext()
{
    m_searchEdit->clear();
    emit sNextProduct();
}

void CustomerOrder::closeWidget()
{
    // This only hides the window and drops the form. The scene, tabs and product stay, unlike in
    // closeEvent(), which clears them.
    hide();
    releaseForm();
    emit sClose();
}

void CustomerOrder::closeEvent(QCloseEvent *event)
{
    clearProduct();
    emit sClose();
    blockSignals(true);
    QWidget::closeEvent(event);
}

void CustomerOrder::changeViewImg()
{
}

// ---- material areas ------------------------------------------------------------

QVariantList CustomerOrder::sortAreasByPriority() const
{
    // Groups by name in the order read; groups of one priority keep that order.
    QStringList names;
    // The map sorts its keys by name, so it cannot give the reading order. That is what the
    // separate names list is for.
    QMap<QString, QVariantList> groups;
    for (const QVariant &entry : m_areas) {
        const QString name = entry.toMap().value(QStringLiteral("name")).toString();
        if (!groups.contains(name))
            names << name;
        groups[name] << entry;
    }
    // The first record read for a name decides for its whole group. Records Wall 3, Floor 1, Wall
    // 2 give Floor, Wall, Wall: Wall counts as 3, and the later 2 has no effect. Every name in the
    // list has at least one record, so first() is valid.
    std::stable_sort(names.begin(), names.end(), [&groups](const QString &a, const QString &b) {
        return groups.value(a).first().toMap().value(QStringLiteral("priority")).toInt()
                < groups.value(b).first().toMap().value(QStringLiteral("priority")).toInt();
    });
    QVariantList ordered;
    for (const QString &name : qAsConst(names))
        ordered += groups.value(name);
    return ordered;
}

void CustomerOrder::buildAreaTabs()
{
    const QVariantList ordered = sortAreasByPriority();
    // The areas have to be in the view before the tabs are made, because addAreaTab() may put a
    // default material on them straight away.
    m_orderView->loadGridStyleAreas(ordered);
    // Areas an earlier building made (the local load, or the picture
    // arriving after it was cached) have been counted already: counting
    // them down again would end the wait before their lists have loaded.
    const QStringList madeBefore = m_areaNames;
    for (const QVariant &entry : ordered) {
        const QVariantMap area = entry.toMap();
        const QString name = area.value(QStringLiteral("name")).toString();
        const QString defaultBid = area.value(QStringLiteral("default_bid")).toString();
        if (!madeBefore.contains(name))
            addAreaTab(name, area.value(QStringLiteral("bids")).toString(), defaultBid, true);
        if (!defaultBid.isEmpty() && m_product) {
            // Each area with a default overwrites these fields, so after the loop the product
            // holds the default of the last such area in priority order.
            m_product->bom.id = defaultBid.toInt();
            m_product->bomGroup = name;
        }
    }
}

void CustomerOrder::addAreaTab(const QString &name, const QString &bids, const QString &defaultBid, bool addTab)
{
    m_orderView->clearGridStyleId();
    // A name met a second time within one building gets no second list. Its record was still
    // counted in m_pending, so it is counted down here, or the wait would never end.
    if (m_areaNames.contains(name)) {
        initOver();
        return;
    }
    const QMap<QString, QString> bomNames = BomLogic::bomNames();
    if (!m_attrBomName.contains(name)) {
        m_attrBomName.insert(name, bomNames.value(defaultBid));
        emit sAttrAdded(name, bomNames.value(defaultBid));
    }
    if (!m_attrBomId.contains(name))
        m_attrBomId.insert(name, defaultBid);

    m_waitDlg->show();
    m_areaNames << name;

    // Created without a parent: m_listViews keeps it for deletion, and the tab widget adopts it if
    // it is added as a page.
    auto *list = new BomListView;
    list->setWhatsThis(name);
    list->setOffline(m_localMode);
    // The connections come before loadBoms() and selectBomById(), since signals sent during those
    // calls would otherwise be lost, among them the report that counts m_pending down.
    connect(list, &BomListView::sBomClicked, this, &CustomerOrder::changeBom);
    connect(list, QOverload<>::of(&ListView::sLoadBomDone), this, &CustomerOrder::initOver);
    connect(this, &CustomerOrder::sSearchTextChanged, list, &ListView::filter);
    // Appended first: the default choice below asks which list it came from.
    m_listViews << list;
    list->loadBoms(bids);
    list->selectBomById(defaultBid);
    list->setEditable(false);
    list->setItemMap(m_product ? m_product->auxMap : QMap<QString, QString>());
    list->setShareTarget(m_product ? m_product->id : QString(), name);
    list->setShareMenuEnabled(true);

    if (addTab) {
        m_tabWidget->addTab(list, name);
        tabChanged(m_tabWidget->currentIndex());
        setTabBarWidth();
    }

    // An area without a default keeps its list and tab but starts with no material.
    if (defaultBid.isEmpty())
        return;
    bool found = false;
    QSqlQuery row = firstDetailRow(QStringLiteral("select style_id, bind_bom_id, name from bom where id = ?"),
                             {defaultBid}, &found);
    // The list's own first choice has registered the area already; a second
    // entry would hand the matching window every area twice.
    if (!m_attrNames.contains(name)) {
        m_attrBomIds << defaultBid;
        m_attrNames << name;
        m_attrBomNames << (found ? row.value(2).toString() : QString());
    }
    // Only a default that belongs to a grid style is applied here. A plain one takes the list's
    // own selection through changeBom().
    if (found && !row.value(0).toString().isEmpty())
        applyGridStyle(name, row.value(0).toString(), row.value(1).toString(), defaultBid.toInt());
}

// Takes a material chosen in one of the lists, with byList telling a choice made by the list
// itself from a click. It relies on sender(), so it works only as a slot of a BomListView; a
// direct call finds no list and just hides the wait box.
void CustomerOrder::changeBom(BomInfo *bom, bool byList)
{
    m_waitDlg->move(width() / 2 - 150, height() / 2 - 20);
    m_waitDlg->show();
    auto *list = qobject_cast<BomListView *>(sender());
    if (!list || !bom) {
        m_waitDlg->hide();
        return;
    }
    // The list's record is its own and the material's picture may be
    // fetched below: the choice is taken as it was clicked.
    const BomInfo chosen = *bom;
    // A list that chooses by itself may not be the one on show, so its own name identifies the
    // area. A click can only come from the visible tab.
    const QString attribute = byList ? list->whatsThis() : m_tabWidget->tabText(m_tabWidget->currentIndex());
    m_orderView->setChangeOverFlag(byList);
    list->setClickDisabled(false);
    if (attribute.isEmpty() || attribute == tr("场景")) {
        m_waitDlg->hide();
        return;
    }
    m_orderView->setBomAttrName(attribute);
    const QString id = QString::number(chosen.id);
    // m_attrNames, m_attrBomIds and m_attrBomNames are parallel: one index means one area in all
    // three, so they have to be changed together.
    const int at = m_attrNames.indexOf(attribute);
    if (at >= 0) {
        m_attrBomIds[at] = id;
        m_attrBomNames[at] = chosen.name;
    } else {
        m_attrNames << attribute;
        m_attrBomIds << id;
        m_attrBomNames << chosen.name;
        // A new area was appended at the end, so the three lists are put back into the order of
        // the tabs.
        syncAttrOrder();
    }
    m_attrBomName.insert(attribute, chosen.name);

    bool found = false;
    QSqlQuery row = firstDetailRow(QStringLiteral("select style_id, bind_bom_id from bom where id = ?"), {chosen.id}, &found);
    // What the whole area shows from now on, for the line the panel
    // prices. Noted before the view takes it: a material clicked again may
    // come off, and the view says so while it changes.
    const QVariantMap onArea{{QStringLiteral("id"), id},
                             {QStringLiteral("name"), chosen.name},
                             {QStringLiteral("price"), chosen.price},
                             {QStringLiteral("unit"), chosen.unit}};
    if (found && !row.value(0).toString().isEmpty()) {
        m_chosenBoms.insert(attribute, onArea);
        applyGridStyle(attribute, row.value(0).toString(), row.value(1).toString(), chosen.id);
    } else if (byList && groupShows(attribute, chosen.id)) {
        // The view has laid the areas' defaults already; the list's own
        // choice of the same material would take it off again.
    } else {
        m_chosenBoms.insert(attribute, onArea);
        // The empty style takes a grid left by an earlier choice off the group before the plain
        // material is laid.
        m_orderView->changeGridStyle(attribute, QVariantMap(), QList<int>());
        m_orderView->changeBom(chosen.id, byList, false);
    }
    if (m_product) {
        m_product->bomAgain = byList;
        m_product->bomGroup = attribute;
        // The product gets the copy, since the list's record may be gone by now.
        m_product->bom = chosen;
    }

    // The area's material replaces its last one in the sum.
    m_materialPrices.insert(attribute, materialPrice(chosen));
    showPriceTotal();

    m_waitDlg->hide();
    m_attrBomId.insert(attribute, id);
    showOrderLine();
    emit sAttrChanged(attribute, chosen.name);
}

// Returns no value, rather than 0, when the resulting text is not an amount, so that an unpriced
// material blanks the total. A missing row or a null retail price is handed to the pricing rule as
// an empty text.
std::optional<qint64> CustomerOrder::materialPrice(const BomInfo &bom) const
{
    // the list price the material came with, priced for the account by the
    // rule every product line is priced with
    bool found = false;
    QSqlQuery row = firstDetailRow(QStringLiteral("select retail_price from bom where id = ?"), {bom.id}, &found);
    const QString retail = found && !row.value(0).isNull() ? Money::decimalText(row.value(0)) : QString();
    const QString price = ProductLinePrices::signedIn().bomPrice(QString::number(bom.id), bom.price, retail);
    qint64 cents = 0;
    return Money::parse(price, &cents) ? std::optional<qint64>(cents) : std::nullopt;
}

// Adds the chosen materials to the product's price. A base of 100000 with materials at 2500 and
// 1500 gives 104000. If one of them has no price, or a sum cannot be held, *ok is false and the
// result is 0, so callers have to check ok before trusting a zero. The ok pointer may be null.
qint64 CustomerOrder::priceTotal(bool *ok) const
{
    bool priced = m_basePrice.has_value();
    qint64 total = m_basePrice.value_or(0);
    for (const std::optional<qint64> &cents : m_materialPrices) {
        bool held = true;
        if (cents)
            total = Money::plus(total, *cents, &held);
        priced = priced && cents && held;
    }
    if (ok)
        *ok = priced;
    return priced ? total : 0;
}

void CustomerOrder::showPriceTotal()
{
    // a total with a price that is no amount in it has no value
    bool priced = false;
    const qint64 total = priceTotal(&priced);
    lblProductPrice->setText(priced ? tr("￥%1").arg(Money::toText(total)) : QString());
}

// One item of the group carrying the material is enough. changeBom() asks this so that it does not
// lay the same material twice, which would remove it.
bool CustomerOrder::groupShows(const QString &group, int bid) const
{
    for (ProductItem *item : m_orderView->orderScene()->materialItems()) {
        if (item->name() == group && item->appliedBomId() == bid)
            return true;
    }
    return false;
}

// Puts the three parallel lists into tab order by swapping. With tabs A, B, C and names C, A, B,
// the first step swaps A to the front, giving A, C, B, and the second swaps B into place. Names
// without a tab end up behind the others.
void CustomerOrder::syncAttrOrder()
{
    QStringList ordered;
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        if (m_attrNames.contains(m_tabWidget->tabText(i)))
            ordered << m_tabWidget->tabText(i);
    }
    for (int k = 0; k < ordered.size(); ++k) {
        const int i = m_attrNames.indexOf(ordered.at(k));
        if (i < 0 || i == k)
            continue;
        m_attrNames.swapItemsAt(i, k);
        m_attrBomIds.swapItemsAt(i, k);
        m_attrBomNames.swapItemsAt(i, k);
    }
}

void CustomerOrder::showBomCatelog()
{
    // The room, case and detail tabs are not material lists, so the cast gives null there and the
    // catalogue stays closed.
    auto *list = qobject_cast<BomListView *>(m_tabWidget->currentWidget());
    if (!list)
        return;
    const QStringList ids = list->itemList();
    m_catelog->show();
    const bool found = m_catelog->showOnly(ids, m_tabWidget->tabText(m_tabWidget->currentIndex()));
    if (found && !m_catelogOpen) {
        m_catelogOpen = true;
    } else if (m_catelogOpen) {
        if (m_showCatelog)
            btnCatelog->show();
        m_catelogOpen = false;
    }
}

void CustomerOrder::doCatelogMove(int width, int height)
{
    if (m_catelogOpen) {
        m_catelog->hide();
        return;
    }
    // Sets the catalogue 8 pixels from the right edge and 5 above its button. At 300 by 400, in a
    // window 1280 wide with the button at y = 600, it lands at 972, 195.
    m_catelog->move(this->width() - width - 8, btnCatelog->y() - height - 5);
}

void CustomerOrder::loadBom(QString categoryId)
{
    auto *list = qobject_cast<ListView *>(m_tabWidget->currentWidget());
    if (!list)
        return;
    // The refill works on the list in the current tab alone. Editing and manage mode are switched
    // off again afterwards, so a refilled list behaves as it did when it was built.
    list->refillFromItemList(categoryId);
    list->setEditable(false);
    list->setManageMode(false);
}

void CustomerOrder::removeBom(ProductItem *item)
{
    // The item names its own area; the current tab may show another one.
    const QString attribute = item ? item->name() : m_tabWidget->tabText(m_tabWidget->currentIndex());
    m_attrBomId.remove(attribute);
    // The area keeps its key with an empty map, so one whose material was taken off can be told
    // from one that was never chosen.
    m_chosenBoms.insert(attribute, QVariantMap());
    // remove() returns how many entries it took out, so the total is written anew only when the
    // area had counted in it.
    if (m_materialPrices.remove(attribute) > 0)
        showPriceTotal();
    showOrderLine();
}

// ---- colours ---------------------------------------------------------------------

void CustomerOrder::onColorDone()
{
    // Announces the name of the colour whose id setProduct() took from the product's default. If
    // the loaded colours do not include it, nothing is emitted.
    for (const QVariant &entry : ColorListView::colorMaps()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("id")).toString() == m_selection->colourId)
            emit sAttrAdded(tr("色卡"), map.value(QStringLiteral("name")).toString());
    }
}

// Switches the product to another colour: it records the choice, fetches the colour's picture if
// the cache has no readable one, and then shows it and filters the material lists. A null colour
// is ignored.
void CustomerOrder::fillColor(ColorInfo *colour)
{
    if (!colour)
        return;
    // the list's record may not outlive the picture's download below
    const ColorInfo chosen = *colour;
    m_waitDlg->move(width() / 2 - 150, height() / 2 - 20);
    m_waitDlg->show();
    applyWatermark();
    m_selection->colourId = QString::number(chosen.id);
    m_selection->colourName = chosen.name;
    m_orderView->setSceneTag(chosen.name);
    if (m_product)
        m_product->color = chosen;

    const QString path = PhotoManager::cachePathForUrl(chosen.settingFileUrl);
    // Decoding the file rather than testing that it exists means a damaged copy is fetched again.
    // Local mode makes no request and goes on with what is there.
    if (QImage(path).isNull() && !m_localMode && !chosen.settingFileUrl.isEmpty()) {
        Fendal::VWait::Scope quiet;
        HttpFile file;
        // a silent server must not hold the window
        QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
        file.downloadToFile(chosen.settingFileUrl, path, QString());
    }
    // applyWatermark() set the progress to 0 above. It is put back to full whether or not a fetch
    // was needed or succeeded.
    m_orderView->setDownloadProgress(1.0f);
    showColourPicture(chosen.settingThumbUrl, chosen.settingFileUrl);
    m_waitDlg->hide();
    showOrderLine();
    emit sAttrChanged(tr("色卡"), chosen.name);
}

void CustomerOrder::showColourPicture(const QString &thumbUrl, const QString &fileUrl)
{
    // Read before loadPicture(), which may fit the new picture afresh, and set again after it so
    // that changing colour does not alter the zoom.
    const float zoom = m_orderView->zoomFactor();
    m_orderView->loadPicture(thumbUrl, fileUrl);
    m_orderView->setZoom(zoom);
    m_orderView->setChangeOverPending(m_attrNames.size());
    for (QWidget *widget : qAsConst(m_listViews)) {
        if (auto *list = qobject_cast<BomListView *>(widget)) {
            list->setColorList(m_colorView->colorList());
            // The colour list has to be handed over first, as the filter looks for materials that
            // go with the chosen colour.
            list->filterByColor(m_selection->colourName, m_selection->colourId);
        }
    }
}

// Adds the window's own context, the product's id and the current colour, to the style of one
// area. Without a product the id is an empty string.
void CustomerOrder::applyGridStyle(const QString &attribute, const QString &styleId, const QString &bindBomId,
                                   int glassBomId)
{
    applyGridStyleToView(m_orderView, attribute, styleId, m_product ? m_product->id : QString(), bindBomId,
                         m_selection->colourId, glassBomId);
}
