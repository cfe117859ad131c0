/*
 * Builds a side panel of two tab buttons and a list area that they open and close. The constructor
 * creates the widgets, connects them and selects the product list while the area is still hidden.
 * From then on the choice of list lives in which of the two views is hidden: search and the
 * catalogue button both read it from there. A pick in the product catalogue goes to a loader
 * object, one in the room catalogue straight to the room view. m_catelogOpen decides whether the
 * catalogue button opens or closes, and whether a delayed hide still applies.
 */
#include "leftwidget.h"

#include "button.h"
#include "catelog.h"
#include "dataprocess.h"
#include "paneltab.h"
#include "productinfo.h"
#include "productlistview.h"
#include "roominfo.h"
#include "roomlistview.h"
#include "searchbox.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Relative to the list area: y = 25 is just under the 25 pixel button bar. The height of 0 is the
// rolled-up state, and the drop changes nothing but that height.
const QRect kCatelogClosed(40, 25, 120, 0);
const int kCatelogMs = 500;
} // namespace

LeftWidget::LeftWidget(QWidget *parent)
    : QWidget(parent)
{
    // Has to run first, since the connections below use the widgets it creates.
    setupUi();
    connect(m_productView, &ProductListView::sProclicked, this, &LeftWidget::sProclicked);
    connect(m_roomView, &RoomListView::sRoomClicked, this, &LeftWidget::sRoomClicked);
    connect(m_productCatelog, &Catelog::clicked, this, &LeftWidget::loadProduct);
    connect(m_roomCatelog, &Catelog::clicked, this, &LeftWidget::loadRoomByCid);
    connect(m_search, &SearchBox::sSearchText, this, &LeftWidget::doSearch);
    connect(m_btnProduct, &Button::clicked, this, &LeftWidget::showProduct);
    connect(m_btnRoom, &Button::clicked, this, &LeftWidget::showRoom);
    connect(m_btnCatelog, &Button::clicked, this, &LeftWidget::showProductCatlog);
    connect(m_btnProductShow, &Button::clicked, this, &LeftWidget::showProductWidget);
    connect(m_btnRoomShow, &Button::clicked, this, &LeftWidget::showProductWidget);
    showProduct();
}

LeftWidget::~LeftWidget() = default;

void LeftWidget::setupUi()
{
    setObjectName(QStringLiteral("LeftWidget"));
    resize(330, 600);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *side = new QVBoxLayout;
    side->setSpacing(2);
    m_btnProductShow = new Button(this);
    m_btnProductShow->setObjectName(QStringLiteral("btnProductShow"));
    m_btnProductShow->setText(tr("产品"));
    m_btnRoomShow = new Button(this);
    // showProductWidget() compares this name, so changing it here alone would make the button open
    // the product list.
    m_btnRoomShow->setObjectName(QStringLiteral("btnRoomShow"));
    m_btnRoomShow->setText(tr("场景"));
    for (Button *button : {m_btnProductShow, m_btnRoomShow}) {
        button->setFixedSize(30, 80);
        button->setTextColor(QStringLiteral("white"));
        side->addWidget(button);
    }
    side->addStretch();
    outer->addLayout(side);

    m_listArea = new QWidget(this);
    m_listArea->setObjectName(QStringLiteral("listArea"));
    m_listArea->setStyleSheet(QStringLiteral("#listArea { background-color: rgb(49, 47, 48); }"));
    auto *column = new QVBoxLayout(m_listArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(0);
    m_btnProduct = new Button(m_listArea);
    m_btnProduct->setObjectName(QStringLiteral("btnProduct"));
    m_btnProduct->setText(tr("产品"));
    m_btnRoom = new Button(m_listArea);
    m_btnRoom->setObjectName(QStringLiteral("btnRoom"));
    m_btnRoom->setText(tr("场景"));
    m_btnCatelog = new Button(m_listArea);
    m_btnCatelog->setObjectName(QStringLiteral("btnCatelog"));
    m_btnCatelog->setFixedSize(25, 25);
    m_btnCatelog->setImage(QStringLiteral(":images/catelog_hide.png"));
    m_btnCatelog->setImageCentered();
    for (Button *button : {m_btnProduct, m_btnRoom}) {
        button->setFixedSize(95, 25);
        bar->addWidget(button);
    }
    bar->addWidget(m_btnCatelog);
    bar->addStretch();
    column->addLayout(bar);
    m_search = new SearchBox(m_listArea);
    column->addWidget(m_search);
    m_productView = new ProductListView(m_listArea);
    m_roomView = new RoomListView(m_listArea);
    column->addWidget(m_productView);
    column->addWidget(m_roomView);
    outer->addWidget(m_listArea);

    // dropped over the lists, outside the layout
    m_productCatelog = new Catelog(m_listArea);
    m_productCatelog->setType(QStringLiteral("product"));
    m_roomCatelog = new Catelog(m_listArea);
    m_roomCatelog->setType(QStringLiteral("room"));
    for (Catelog *catelog : {m_productCatelog, m_roomCatelog}) {
        catelog->hideTitle();
        catelog->setGeometry(kCatelogClosed);
        catelog->hide();
    }
    // Matches m_shown starting as false, so the first click opens the area.
    m_listArea->hide();
}

void LeftWidget::loadProduct(QString cid)
{
    // Made on the first request and kept for later ones; the panel owns it as its parent.
    if (!m_worker)
        m_worker = new DataProcess(this);
    m_worker->request(cid);
}

void LeftWidget::loadRoomByCid(QString cid)
{
    m_roomView->loadRoomsByCid(cid);
}

void LeftWidget::loadRoomByRids(QString ids)
{
    m_roomView->loadRoomsByIds(ids);
}

void LeftWidget::leftClick()
{
    m_roomView->leftClick();
}

void LeftWidget::rightClick()
{
    m_roomView->rightClick();
}

void LeftWidget::doSearch(QString text)
{
    // isHidden() reports the view's own flag, so the answer is right even while the whole list
    // area is hidden.
    if (!m_productView->isHidden())
        m_productView->filter(text);
    else
        m_roomView->filter(text);
}

// Exactly one of the two views is left unhidden here and in showRoom(); doSearch() and
// visibleCatelog() depend on that.
void LeftWidget::showProduct()
{
    m_search->clear();
    m_roomView->hide();
    m_productView->show();
    PanelTab::mark(m_btnProduct, true);
    PanelTab::mark(m_btnRoom, false);
}

void LeftWidget::showRoom()
{
    m_search->clear();
    m_productView->hide();
    m_roomView->show();
    PanelTab::mark(m_btnRoom, true);
    PanelTab::mark(m_btnProduct, false);
}

void LeftWidget::showProductWidget()
{
    // Either button closes an open area. With products on show, a click on the room button hides
    // the area, and a second click opens it with the rooms.
    m_shown = !m_shown;
    m_listArea->setVisible(m_shown);
    if (m_shown) {
        // sender() is null on a direct call, which then opens the product list.
        if (sender() && sender()->objectName() == QLatin1String("btnRoomShow"))
            showRoom();
        else
            showProduct();
    }
    emit sShowProduct(m_shown);
}

Catelog *LeftWidget::visibleCatelog() const
{
    return m_productView->isHidden() ? m_roomCatelog : m_productCatelog;
}

void LeftWidget::animateCatelog(Catelog *catelog, int height)
{
    // a drop still running gives way to the new one
    for (auto *running : catelog->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly))
        running->stop();
    // Being a child of the catalogue, the animation can be found by the loop above on the next
    // call and cannot outlive its target.
    auto *animation = new QPropertyAnimation(catelog, "geometry", catelog);
    animation->setDuration(kCatelogMs);
    animation->setEasingCurve(QEasingCurve::OutQuart);
    // Starts from the present height, so closing a catalogue that has dropped 120 of 300 pixels
    // runs from 120 to 0 without a jump.
    animation->setStartValue(catelog->geometry());
    QRect end = kCatelogClosed;
    end.setHeight(height);
    animation->setEndValue(end);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LeftWidget::showProductCatlog()
{
    if (m_catelogOpen) {
        hideCatelog();
        return;
    }
    m_catelogOpen = true;
    m_btnCatelog->setImage(QStringLiteral(":images/catelog_show.png"));
    Catelog *catelog = visibleCatelog();
    // Puts a catalogue that is still closing back to height 0, so the drop starts from the top
    // again.
    catelog->setGeometry(kCatelogClosed);
    catelog->show();
    catelog->raise();
    animateCatelog(catelog, catelog->contentHeight());
}

void LeftWidget::hideCatelog()
{
    if (!m_catelogOpen)
        return;
    m_catelogOpen = false;
    m_btnCatelog->setImage(QStringLiteral(":images/catelog_hide.png"));
    // Both are checked, because the list may have been switched while the other catalogue was
    // down.
    for (Catelog *catelog : {m_productCatelog, m_roomCatelog}) {
        if (catelog->isHidden())
            continue;
        animateCatelog(catelog, 0);
        // reopened meanwhile: the late hide must not take it away again
        QPointer<Catelog> guard(catelog);
        // Hidden 510 ms after the start, once the 500 ms roll-up is over; hiding at once would cut
        // it off. With this as context, the timer does nothing if the panel is gone.
        QTimer::singleShot(kCatelogMs + 10, this, [this, guard] {
            if (guard && !m_catelogOpen)
                guard->hide();
        });
    }
}
