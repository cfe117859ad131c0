/*
 * Keeps one cart window per application key and arranges the title, the order table and the action
 * buttons in it. Order lines live in the OrderCartView; this class forwards additions, removals
 * and ticks to it and then signals that the order number may have changed. Ticked lines go on to
 * an OrderSendWidget, which is created at its first use and kept for later ones.
 */
#include "ordercart.h"

#include "backonescape.h"
#include "button.h"
#include "ordercartview.h"
#include "ordersendwidget.h"
#include "titlebar.h"
#include "warndlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDesktopWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Created at the first call and shared by later ones. An entry outlives its cart: its pointer
// turns null, and getInstance() then overwrites it with a new cart.
QMap<QString, QPointer<OrderCart>> &registry()
{
    static QMap<QString, QPointer<OrderCart>> carts;
    return carts;
}

QFrame *sunkenLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

OrderCart *OrderCart::getInstance(const QString &appKey, QWidget *parent)
{
    if (appKey.isEmpty()) {
        qDebug() << "OrderCart::getInstance() error appKey can not be empty";
        return nullptr;
    }
    // a QPointer: a cart destroyed with its parent reads as none
    OrderCart *cart = registry().value(appKey);
    if (cart) {
        // An existing cart moves to the new parent, which from then on destroys it. Qt hides a
        // widget whose parent changes, so the caller has to show it again. Without a parent
        // argument the present one stays.
        if (parent)
            cart->setParent(parent);
        return cart;
    }
    cart = new OrderCart(appKey, parent);
    registry().insert(appKey, cart);
    return cart;
}

OrderCart::OrderCart(const QString &appKey, QWidget *parent)
    : QWidget(parent)
    , m_appKey(appKey)
    , m_view(new OrderCartView(this))
    , m_cbSelectAll(new QCheckBox(QStringLiteral("全选"), this))
    , m_btnBack(new Button(this))
    , m_pbDeleteOrder(new Button(this))
    , m_pbPayMoney(new Button(this))
{
    resize(805, 434);
    setAutoFillBackground(true);

    auto *titleBar = new TitleBar(this);
    titleBar->setObjectName(QStringLiteral("widget"));

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};;"));
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    auto *lblText = new QLabel(QStringLiteral("购物车"), titleWidget);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_btnBack);
    titleRow->addWidget(lblText);
    titleRow->addStretch();

    m_view->setObjectName(QStringLiteral("tableWidget"));
    m_cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    m_pbDeleteOrder->setObjectName(QStringLiteral("pbDeleteOrder"));
    m_pbDeleteOrder->setText(QStringLiteral("删除选中商品"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(14);
    m_pbDeleteOrder->setFont(font);
    m_pbDeleteOrder->setTextColors(QStringLiteral("blue"), QStringLiteral("gray"), QStringLiteral("blue"));
    m_pbDeleteOrder->setUnderline();
    m_pbDeleteOrder->setMinimumSize(130, 30);
    m_pbPayMoney->setObjectName(QStringLiteral("PbPayMoney"));
    m_pbPayMoney->setMinimumSize(150, 35);
    m_pbPayMoney->setImages(QStringLiteral(":images/pay_enter.png"), QStringLiteral(":images/pay_press.png"),
                            QStringLiteral(":images/pay_press.png"));
    m_pbPayMoney->setText(QStringLiteral("填写客户信息"));
    m_pbPayMoney->setTextColor(QStringLiteral("white"));

    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(m_cbSelectAll);
    checkRow->addWidget(m_pbDeleteOrder);
    checkRow->addStretch();
    auto *payRow = new QHBoxLayout;
    payRow->addStretch();
    payRow->addWidget(m_pbPayMoney);
    auto *label10 = new QLabel(this);
    label10->setFixedWidth(40);
    payRow->addWidget(label10);
    auto *label9 = new QLabel(this);
    label9->setFixedHeight(20);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar);
    column->addWidget(titleWidget);
    column->addWidget(m_view);
    column->addWidget(sunkenLine(this));
    column->addLayout(checkRow);
    column->addWidget(sunkenLine(this));
    column->addLayout(payRow);
    column->addWidget(label9);

    // Replaces the size set at the top with the free area of the primary screen, which -1 stands
    // for.
    resize(QApplication::desktop()->availableGeometry(-1).size());
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    connect(m_btnBack, &Button::clicked, this, &OrderCart::backClicked);
    // Escape takes the same way as the back button, so sClickedBackBtn() is emitted in both cases.
    BackOnEscape::install(this, [this] { backClicked(); });
    // clicked() follows the user's click and not a setChecked() from code, so changing the box in
    // code does not tick or clear the lines.
    connect(m_cbSelectAll, &QCheckBox::clicked, this, &OrderCart::selectAll);
    connect(m_pbDeleteOrder, &Button::clicked, this, &OrderCart::deleteSelectOrder);
    connect(m_pbPayMoney, &Button::clicked, this, &OrderCart::showOrderSendWidget);
    // Passes on changes made inside the view; changes that come through this class are signalled
    // by its own methods.
    connect(m_view, &OrderCartView::sUpdateOrderNumber, this, &OrderCart::sUpdateOrderNumber);
}

// The signal follows the change, so listeners that ask for the number get the new state.
// removeOrders() and deleteSelectOrder() keep the same order.
void OrderCart::addOrder(OrderData *line)
{
    m_view->addOrder(line);
    emit sUpdateOrderNumber();
}

void OrderCart::removeOrders(const QList<OrderData *> &lines)
{
    m_view->removeOrders(lines);
    emit sUpdateOrderNumber();
}

void OrderCart::backClicked()
{
    // Listeners are told before the window closes.
    emit sClickedBackBtn();
    close();
}

void OrderCart::selectAll(bool on)
{
    m_view->setAllChecked(on);
}

void OrderCart::deleteSelectOrder()
{
    m_view->deleteSelected();
    emit sUpdateOrderNumber();
}

void OrderCart::showOrderSendWidget()
{
    // Connecting inside this test keeps it to one connection per widget; done on each call, a
    // single sShowOrder would be passed on several times.
    if (!m_sendWidget) {
        m_sendWidget = new OrderSendWidget(this);
        connect(m_sendWidget, &OrderSendWidget::sShowOrder, this, &OrderCart::sShowOrder);
    }
    // Repeated at each call, since the widget is reused and the screen area may have changed in
    // between.
    m_sendWidget->resize(QApplication::desktop()->availableGeometry(-1).size());
    const QList<OrderData *> lines = m_view->selectedOrders();
    // With nothing ticked the user gets a modal message and the send widget is not shown or given
    // new lines.
    if (lines.isEmpty()) {
        WarnDlg warn(window());
        warn.setText(QStringLiteral("请选择订单！"));
        warn.exec();
        return;
    }
    m_sendWidget->setOrders(lines);
    m_sendWidget->show();
    m_sendWidget->resizeColumns();
    emit sUpdateOrderNumber();
}

void OrderCart::resizeEvent(QResizeEvent *event)
{
    // m_view is created in the initialiser list, before the constructor first resizes the window,
    // so it exists whenever this runs. The columns are then fitted again after each change of
    // size.
    QWidget::resizeEvent(event);
    m_view->resizeColumns();
}
