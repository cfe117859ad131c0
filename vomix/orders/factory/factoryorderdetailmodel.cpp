/*
 * Builds and fills a panel for a single sub-order. The constructor lays out the picture label, an
 * empty grid and the money button; setOrder then fills the grid from the order and from the
 * caption rows in the database, and loads the picture. A click on the button opens a money window,
 * whose update signal comes back to doUpdateMoney, which stores the lines in the order, passes the
 * totals on and rewrites the amount label. The order and group are kept as pointers, so both must
 * outlive their use here.
 */
#include "factoryorderdetailmodel.h"

#include "button.h"
#include "factoryordergroup.h"
#include "factorysuborder.h"
#include "money.h"
#include "orderamount.h"
#include "ordermoneydetailwidget.h"
#include "photomanager.h"
#include "picturefetcher.h"
#include "plaintext.h"
#include "vdatabase.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QFont suborderPanelFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    return font;
}

} // namespace

FactoryOrderDetailModel::FactoryOrderDetailModel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FactoryOrderDetailModel"));
    resize(983, 350);
    setFixedHeight(350);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("widget"));
    inner->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    outer->addWidget(inner);

    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(20);
    m_lblPhoto = new QLabel(inner);
    m_lblPhoto->setObjectName(QStringLiteral("lblPhoto"));
    m_lblPhoto->setFixedSize(200, 300);
    row->addWidget(m_lblPhoto);
    row->addSpacing(10);
    m_infoLay = new QGridLayout;
    m_infoLay->setObjectName(QStringLiteral("infoLay"));
    row->addLayout(m_infoLay);
    row->addStretch();
    row->addSpacing(196);
    auto *column = new QVBoxLayout;
    column->addStretch();
    m_btnReadMoney = new Button(inner);
    m_btnReadMoney->setObjectName(QStringLiteral("btnReadMoney"));
    m_btnReadMoney->setText(QStringLiteral("查看金额"));
    m_btnReadMoney->setTextColor(QStringLiteral("blue"));
    m_btnReadMoney->setUnderline();
    m_btnReadMoney->setFixedSize(80, 29);
    column->addWidget(m_btnReadMoney);
    column->addSpacing(20);
    row->addLayout(column);
    row->addSpacing(60);

    connect(m_btnReadMoney, &Button::clicked, this, &FactoryOrderDetailModel::showOrderMoney);
}

// The parent is taken from m_lblPhoto, so the constructor must have created that label before any
// caption or value is added.
QLabel *FactoryOrderDetailModel::addCaption(const QString &text, int row, int column)
{
    auto *label = new QLabel(text, m_lblPhoto->parentWidget());
    label->setFont(suborderPanelFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_infoLay->addWidget(label, row, column);
    return label;
}

// A non-empty help text doubles as a key: the label is kept in m_valueLabels, where doUpdateMoney
// finds it again by its whatsThis text. With an empty help text the label is shown but cannot be
// looked up later.
QLabel *FactoryOrderDetailModel::addValue(const QString &text, int row, int column, const QString &help,
                                          bool fixedWidth)
{
    auto *label = new QLabel(text, m_lblPhoto->parentWidget());
    label->setFont(suborderPanelFont());
    if (fixedWidth)
        label->setFixedWidth(120);
    if (!help.isEmpty()) {
        label->setWhatsThis(help);
        m_valueLabels << label;
    }
    m_infoLay->addWidget(label, row, column);
    return label;
}

// Call it with an order once per panel, since the labels are added to the grid and none are taken
// out here. A null order only resets the pointers and the attributes.
void FactoryOrderDetailModel::setOrder(FactorySubOrder *order, FactoryOrderGroup *group)
{
    m_order = order;
    m_group = group;
    m_attrs.clear();
    if (!order)
        return;
    for (const QVariant &attr : order->attrs) {
        const QVariantMap map = attr.toMap();
        m_attrs.insert(map.value(QStringLiteral("label")).toString(), map.value(QStringLiteral("value")).toString());
    }
    // Inserted after the loop because QMap::insert replaces an existing key: the order's own note
    // wins over an attribute with the same label.
    m_attrs.insert(QStringLiteral("备注"), order->note);

    QStringList captions;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select * from order_format where script_id = ?"));
    query.addBindValue(order->photo_id);
    // If the query fails or finds no rows, captions stays empty and the panel shows just the four
    // fixed rows.
    query.exec();
    while (query.next())
        captions << query.value(QStringLiteral("label")).toString();

    addCaption(QStringLiteral("子单号："), 0, 0);
    addValue(order->order_code, 0, 1, QString(), false);
    addCaption(QStringLiteral("产品名称："), 1, 0);
    addValue(order->product_name, 1, 1, QString(), true);
    addCaption(QStringLiteral("金额："), 2, 0);
    // a line's money that is no amount shows none, never 0.0
    const OrderAmount::Units tenths = OrderAmount::price(order->money_final, 1);
    addValue(tenths ? Money::toText(*tenths, 1) : QString(), 2, 1, QStringLiteral("金额"), true);
    addCaption(QStringLiteral("备注："), 3, 0);
    addValue(order->note, 3, 1, QStringLiteral("备注"), true)->setToolTip(PlainText::toolTip(order->note));
    for (int i = 0; i < captions.size(); ++i) {
        // Ten captions fill a column pair before the next pair starts, and columns 0 and 1 belong
        // to the fixed rows. Caption 0 goes to row 0, column 2; caption 13 goes to row 3, column
        // 4, with its value in column 5.
        const int row = i % 10;
        const int column = (i / 10 + 1) * 2;
        addCaption(captions.at(i) + QStringLiteral("："), row, column);
        // A caption the order has no attribute for gets an empty value, as QMap::value returns a
        // default string.
        addValue(m_attrs.value(captions.at(i)), row, column + 1, captions.at(i), true);
    }
    showPhoto();
}

QPixmap FactoryOrderDetailModel::canvasFor(const QPixmap &source)
{
    QPixmap canvas(200, 300);
    canvas.fill(Qt::white);
    // A picture that could not be loaded gives the blank white canvas, so callers need no check of
    // their own.
    if (source.isNull())
        return canvas;
    QPixmap picture = source;
    if (picture.width() > 180)
        picture = picture.scaledToWidth(260, Qt::SmoothTransformation);
    // Limits the height to 260, which leaves 20 pixels above and below. A 150 × 520 picture
    // becomes 75 × 260 and is drawn at x 62, y 20.
    if (picture.height() > 260)
        picture = picture.scaledToHeight(260, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawPixmap((200 - picture.width()) / 2, (300 - picture.height()) / 2, picture);
    return canvas;
}

void FactoryOrderDetailModel::showPhoto()
{
    // one file for the download and the display: the cache file of the URL
    const QString url = m_order->file_url;
    const QString file = PhotoManager::cachePathForUrl(url);
    // Fetches only when the cache file holds no picture yet and there is a URL to ask for; a value
    // of just two single quotes counts as no URL.
    if (!PictureFetcher::holdsPicture(file) && !url.isEmpty() && url != QLatin1String("''"))
        PictureFetcher::ensureCached(url, file);
    // The file is read right after the fetch call, so whatever it lacks at this moment shows as a
    // blank canvas.
    m_lblPhoto->setPixmap(canvasFor(QPixmap(file)));
}

void FactoryOrderDetailModel::showOrderMoney()
{
    if (!m_order)
        return;
    // The window is created on the first click and reused afterwards. Connecting inside this
    // branch keeps it to one connection, so an update is not handled twice.
    if (!m_moneyWidget) {
        m_moneyWidget = new OrderMoneyDetailWidget(window());
        const QRect desktop = QApplication::desktop()->geometry();
        // Centred on the desktop, then raised by 55 pixels.
        m_moneyWidget->move((desktop.width() - m_moneyWidget->width()) / 2,
                            (desktop.height() - m_moneyWidget->height()) / 2 - 55);
        connect(m_moneyWidget, &OrderMoneyDetailWidget::sUpdateMoney, this, &FactoryOrderDetailModel::doUpdateMoney);
    }
    // Read again on every click, so a status changed since the last opening reaches the window;
    // without a group the status is empty.
    m_moneyWidget->setOrderStatus(m_group ? m_group->status : QString());
    m_moneyWidget->setOrder(m_order);
    m_moneyWidget->show();
}

void FactoryOrderDetailModel::doUpdateMoney(const QString &openingTotal, const QString &currentTotal)
{
    // the lines the server accepted, not what the table holds by now
    if (m_order && m_moneyWidget)
        m_order->moneys = m_moneyWidget->savedLines();
    // Emitted after the order has its new lines, so a directly connected receiver that reads them
    // sees the updated ones.
    emit sUpdateMoney(openingTotal, currentTotal);
    // Stops at the first match. The fixed amount label is added before the format's captions, so
    // it is the one found even if a caption has the same text.
    for (QLabel *label : qAsConst(m_valueLabels)) {
        if (label->whatsThis() == QStringLiteral("金额")) {
            label->setText(currentTotal);
            break;
        }
    }
}
