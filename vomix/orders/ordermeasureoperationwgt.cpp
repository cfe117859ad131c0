/*
 * Shows one measuring order for editing and sends it back to the server. setDataMap keeps the
 * whole order in m_order, fills the fields and the table, and queues the pictures on a worker
 * thread; currentDataMap lays the edited values over that kept map. Both buttons check the
 * customer fields and post the result, and the reply comes back through onDoRequestDone. Fetched
 * pictures return by signal and are matched by order id. The table's columns depend on the measure
 * formats, which the constructor reads from the database before it builds the table.
 */
#include "ordermeasureoperationwgt.h"

#include "orderhttprequestutil.h"
#include "orderlinepictures.h"
#include "ordermeasureoperationtableview.h"
#include "ordermessagebox.h"
#include "ordersalemaintableview.h"
#include "orderthreadhelper.h"
#include "tiplabel.h"
#include "vdatabase.h"

#include <QDateEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Bare declarations without a selector, so the same text can be wrapped in QLineEdit{...} and
// QDateEdit{...}; the wrapping keeps the rule off other widget types.
const char InputStyle[] = "min-width: 190px; min-height: 35px; background-color: white;"
                          " border: 1px solid rgb(222, 222, 222); border-radius: 3px; padding: 0 10px;";

QLineEdit *input(const char *name, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setStyleSheet(QStringLiteral("QLineEdit{%1}").arg(QLatin1String(InputStyle)));
    return edit;
}

// Appends a caption and its field to a row; the caption takes its parent from the field. The gap
// before the pair is 30 at the left edge and 40 between pairs, which is why the caller says
// whether it is the first.
void addPair(QHBoxLayout *row, const QString &caption, QWidget *field, bool first)
{
    row->addSpacing(first ? 30 : 40);
    auto *label = new QLabel(caption, field->parentWidget());
    label->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    label->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56);"));
    row->addWidget(label);
    row->addWidget(field);
}

} // namespace

OrderMeasureOperationWgt::OrderMeasureOperationWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderMeasureOperationWgt"));
    setWindowTitle(QStringLiteral("OrderMeasureOperationWgt"));
    resize(1519, 615);
    setStyleSheet(QStringLiteral("#OrderMeasureOperationWgt{background-color: rgb(240, 240, 240);}"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(20, 10, 20, 20);

    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("widget_2"));
    form->setMinimumHeight(100);
    auto *formLayout = new QVBoxLayout(form);
    auto *first = new QHBoxLayout;
    m_customer = input("customerEdit", tr("必填"), form);
    m_phone = input("phoneEdit", tr("必填"), form);
    m_measureTime = new QDateEdit(form);
    m_measureTime->setObjectName(QStringLiteral("measureTimeEdit"));
    m_measureTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_measureTime->setStyleSheet(QStringLiteral("QDateEdit{%1}").arg(QLatin1String(InputStyle)));
    m_address = input("addressEdit", tr("选填"), form);
    addPair(first, tr("客户"), m_customer, true);
    addPair(first, tr("电话"), m_phone, false);
    addPair(first, tr("测量日期"), m_measureTime, false);
    addPair(first, tr("地址"), m_address, false);
    first->addStretch();
    auto *second = new QHBoxLayout;
    m_deposit = input("depositEdit", tr("选填"), form);
    m_measureUser = input("measureUserEdit", tr("选填"), form);
    m_measureUser->setMinimumWidth(178);
    m_remark = input("remarkEdit", tr("选填"), form);
    m_remark->setMinimumWidth(488);
    addPair(second, tr("定金"), m_deposit, true);
    addPair(second, tr("测量人"), m_measureUser, false);
    addPair(second, tr("备注"), m_remark, false);
    second->addStretch();
    formLayout->addLayout(first);
    formLayout->addLayout(second);
    outer->addWidget(form);

    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("centerWidget"));
    centre->setStyleSheet(QStringLiteral("#centerWidget{background-color: white;}"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(centre, 8);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setMinimumHeight(80);
    bar->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    bar->setStyleSheet(QStringLiteral("#widget{background-color: white;}"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->addSpacing(20);
    m_saveSize = new QPushButton(tr("保存测量尺寸"), bar);
    m_saveSize->setObjectName(QStringLiteral("btnSaveMeasureSize"));
    m_saveSize->setMinimumSize(100, 50);
    m_saveSize->setStyleSheet(QStringLiteral("color: white; background-color: rgb(51, 153, 254); font-size: 12pt;"));
    barLayout->addWidget(m_saveSize);
    barLayout->addStretch();
    const QString grey = QStringLiteral("color: rgb(178, 178, 178);");
    auto *countLead = new QLabel(tr("共"), bar);
    countLead->setStyleSheet(grey);
    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("labelCount"));
    m_count->setStyleSheet(QStringLiteral("color: rgb(255, 68, 0); margin: 0 5px;"));
    auto *totalLead = new QLabel(tr("件商品，总计"), bar);
    totalLead->setStyleSheet(grey);
    m_total = new QLabel(bar);
    m_total->setObjectName(QStringLiteral("labelTotalPrice"));
    m_total->setStyleSheet(
            QStringLiteral("color: rgb(255, 68, 0); margin: 0 5px; font-weight: bold; font-size: 12pt;"));
    auto *unit = new QLabel(tr("元"), bar);
    unit->setStyleSheet(grey);
    m_place = new QPushButton(tr("下单到厂家"), bar);
    m_place->setObjectName(QStringLiteral("btnPlace2Factory"));
    m_place->setMinimumSize(100, 50);
    m_place->setStyleSheet(QStringLiteral("color: white; background-color: rgb(255, 68, 0); font-weight: bold;"
                                          " font-size: 12pt; border-radius: 3px;"));
    for (QWidget *widget : std::initializer_list<QWidget *>{countLead, m_count, totalLead, m_total, unit, m_place})
        barLayout->addWidget(widget);
    barLayout->addSpacing(20);
    outer->addWidget(bar, 1);

    m_request = new OrderHttpRequestUtil(this);
    // Has no parent, unlike the request helper, so the destructor has to stop and delete it.
    m_thread = new OrderThreadHelper;

    // Must come before the headers are put together, since m_formats decides how many measure
    // columns there are and in what order.
    readMeasureFormats();
    m_table = new OrderMeasureOperationTableView(centre);
    m_table->setAlternatingRowColors(false);
    m_table->setMeasureFormats(m_formats);
    QVariantList headers;
    // Two leading columns, one of 140 per format, then price and other. With three formats that
    // makes 7 captions and 6 widths: 350, 300, 140, 140, 140, 400; the last column gets no width
    // because it stretches.
    QList<int> widths{350, 300};
    QStringList captions{tr("产品"), tr("规格")};
    for (const QVariant &format : m_formats) {
        captions << format.toMap().value(QStringLiteral("name")).toString();
        widths << 140;
    }
    captions << tr("价格") << tr("其他");
    widths << 400;
    for (const QString &caption : captions)
        headers << QVariantMap{{QStringLiteral("display"), caption},
                               {QStringLiteral("textalignment"), QStringLiteral("center")}};
    m_table->setHeaderItems(headers);
    // Runs after setHeaderItems, because a header view ignores a size for a section it does not
    // have yet.
    for (int column = 0; column < widths.size(); ++column)
        m_table->setColumnWidth(column, widths.at(column));
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    centreLayout->addWidget(m_table);
    m_measureTime->setCalendarPopup(true);

    connect(m_table, &OrderCartOperationTableView::totalPriceChanged, this,
            &OrderMeasureOperationWgt::onTotalPriceChanged);
    connect(m_saveSize, &QPushButton::clicked, this, &OrderMeasureOperationWgt::onSaveMeasureSizeClicked);
    connect(m_place, &QPushButton::clicked, this, &OrderMeasureOperationWgt::onPlace2FactoryClicked);
    connect(m_request, &OrderHttpRequestUtil::doRequestDone, this, &OrderMeasureOperationWgt::onDoRequestDone);
    connect(m_thread, &OrderThreadHelper::pictureFetched, this, &OrderMeasureOperationWgt::onPictureFetched);
}

// The worker has to be finished before it is deleted, so the order is stop, quit, wait, delete.
// The wait is capped at 200000 ms, which is 200 seconds.
OrderMeasureOperationWgt::~OrderMeasureOperationWgt()
{
    m_thread->stopWork();
    m_thread->quit();
    m_thread->wait(200000);
    delete m_thread;
}

// Fills m_formats with id, name and label in ascending priority, which becomes the column order.
// The inner join drops a format whose related_fid matches no new_format row. If the query fails,
// the list stays empty and the table is built with just its four fixed columns. Rows are appended,
// so a second call would double them.
void OrderMeasureOperationWgt::readMeasureFormats()
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    qDebug() << "init widget hostdatabaseName" << db.databaseName();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MF.id,MF.name,NF.label\nFROM measure_format AS MF\n"
                                   "INNER JOIN new_format AS NF\nON MF.related_fid = NF.id\n"
                                   "ORDER by MF.priority ASC"))) {
        qDebug() << query.lastError().text();
        return;
    }
    while (query.next())
        m_formats << QVariantMap{{QStringLiteral("id"), query.value(0)},
                                 {QStringLiteral("name"), query.value(1).toString()},
                                 {QStringLiteral("label"), query.value(2).toString()}};
}

// Climbs the parent chain: level 0 is this widget, 1 its parent. If the chain ends early the loop
// stops and the result is null, so the outcome depends on how deeply this widget is nested.
QWidget *OrderMeasureOperationWgt::ancestor(int level)
{
    QWidget *widget = this;
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

void OrderMeasureOperationWgt::setDataMap(const QVariantMap &dataMap)
{
    m_order = dataMap;
    m_customer->setText(dataMap.value(QStringLiteral("name")).toString());
    m_phone->setText(dataMap.value(QStringLiteral("phone")).toString());
    const QString measureTime = dataMap.value(QStringLiteral("measure_time")).toString();
    qDebug() << "measureTime = " << measureTime;
    m_address->setText(dataMap.value(QStringLiteral("address")).toString());
    m_measureUser->setText(dataMap.value(QStringLiteral("measure_user")).toString());
    m_deposit->setText(dataMap.value(QStringLiteral("down_payment")).toString());
    m_remark->setText(dataMap.value(QStringLiteral("ps")).toString());
    // The zero date-time stands for no date, so the field proposes today as the clock gives it. A
    // text such as 2024-03-05 14:30:00 puts 2024-03-05 in the field; its time of day is not shown.
    if (measureTime == QLatin1String("0000-00-00 00:00:00")) {
        m_measureTime->setDate((m_clock ? m_clock() : QDateTime::currentDateTime()).date());
    } else {
        const QDateTime when = QDateTime::fromString(measureTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (when.isValid())
            m_measureTime->setDate(when.date());
    }

    const QVariantList lines = dataMap.value(QStringLiteral("custom_orders")).toList();
    m_table->loadData(lines);

    QVector<OrderThreadHelper::LinePicture> pictures = OrderLinePictures::of(lines);
    // the option pictures of the order formats belong to no line: they only go into the cache
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (query.exec(QStringLiteral(
                "SELECT image FROM new_order_format_detail WHERE image IS NOT NULL AND image != ''"))) {
        while (query.next())
            pictures.append({QString(), query.value(0).toString()});
    }
    // The order id travels with the tasks and comes back in pictureFetched, where it tells a
    // current picture from a late one.
    m_thread->addTasks(dataMap.value(QStringLiteral("id")).toString(), pictures);
    m_thread->startWork();
    // Called directly so that both labels match the lines just loaded, without relying on a signal
    // from the table.
    onAmountChanged();
    onTotalPriceChanged();
}

// Starts from the loaded order, so keys that have no field on this form go back unchanged, and
// then overwrites the ones edited here. It reads the widgets afresh on each call and changes
// nothing in m_order.
QVariantMap OrderMeasureOperationWgt::currentDataMap()
{
    QVariantMap map = m_order;
    map.insert(QStringLiteral("name"), m_customer->text().trimmed());
    map.insert(QStringLiteral("phone"), m_phone->text().trimmed());
    map.insert(QStringLiteral("measure_user"), m_measureUser->text().trimmed());
    map.insert(QStringLiteral("address"), m_address->text().trimmed());
    map.insert(QStringLiteral("down_payment"), m_deposit->text().trimmed());
    map.insert(QStringLiteral("ps"), m_remark->text().trimmed());
    // The field holds a date only, so the current time of day is added: 2024-03-05 at nine seconds
    // past 14:07 becomes 2024-03-05 14:07:09. The clock given to setClock is used if there is one.
    // The date part relies on the display format yyyy-MM-dd.
    const QTime now = (m_clock ? m_clock() : QDateTime::currentDateTime()).time();
    map.insert(QStringLiteral("measure_time"),
               m_measureTime->text().trimmed() + QLatin1Char(' ') + now.toString(QStringLiteral("hh:mm:ss")));
    const QString id = m_order.value(QStringLiteral("id")).toString();
    map.insert(QStringLiteral("gid"), id);
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("custom_orders"), m_table->allDataList());
    return map;
}

// Adds up the pieces, not the lines: amounts 2 and 3 show 5. A missing or non-numeric amount
// counts as 0.
void OrderMeasureOperationWgt::onAmountChanged()
{
    int count = 0;
    for (const QVariant &line : m_table->allDataList())
        count += line.toMap().value(QStringLiteral("amount")).toInt();
    m_count->setText(QString::number(count));
}

void OrderMeasureOperationWgt::onTotalPriceChanged()
{
    // orderTotal takes a whole order, so the lines are wrapped in an order-shaped map. Going
    // through the sales list's helpers keeps the totals of both screens computed and written
    // alike.
    const QVariantMap order{{QStringLiteral("custom_orders"), m_table->allDataList()}};
    m_total->setText(OrderSaleMainTableView::money(OrderSaleMainTableView::orderTotal(order)));
}

// Guards both buttons: the name and phone must hold something besides blanks. Otherwise a warning
// is shown; show() does not block, so false is returned while the box is still open.
bool OrderMeasureOperationWgt::customerGiven()
{
    if (!m_customer->text().trimmed().isEmpty() && !m_phone->text().trimmed().isEmpty())
        return true;
    auto *box = new OrderMessageBox(ancestor(5));
    box->setTitle(tr("警告"));
    box->setText(tr("客户,电话不为空"));
    box->show();
    return false;
}

void OrderMeasureOperationWgt::onSaveMeasureSizeClicked(bool)
{
    if (!customerGiven())
        return;
    m_request->doRequestUpdateConsumerMeasureOrders(currentDataMap());
}

// Saves the order and hands its data to whoever listens for the signal, without waiting for the
// reply. That reply carries the save action too, so on success it also brings up the toast and
// btnMeasureSaveSizeClicked in onDoRequestDone.
void OrderMeasureOperationWgt::onPlace2FactoryClicked(bool)
{
    if (!customerGiven())
        return;
    m_request->doRequestUpdateConsumerMeasureOrders(currentDataMap());
    emit btnPlace2FactoryClicked(currentDataMap());
}

void OrderMeasureOperationWgt::onDoRequestDone(QString action, QString content)
{
    if (action != QLatin1String(OrderHttpRequestUtil::ACTION_UPDATE_CONSUMER_MEASURE_ORDERS))
        return;
    qDebug() << content;
    // an empty text is what a failed request leaves
    if (content.isEmpty())
        return;
    // Built on the first success and kept for later ones. The position is worked out anew each
    // time because the widget may have been resized: with a width of 1519 and a toast of 319, x is
    // 600.
    if (!m_toast)
        m_toast = new TipLabel(tr("保存测量尺寸成功!"), this);
    m_toast->move((width() - m_toast->width()) / 2, (height() - m_toast->height()) / 2);
    m_toast->showTimed();
    emit btnMeasureSaveSizeClicked();
}

void OrderMeasureOperationWgt::onPictureFetched(QString orderId, QString lineId, QString filename)
{
    // asked for by an order shown before: no line takes it
    OrderLinePictures::show(m_table, m_order.value(QStringLiteral("id")).toString(), orderId, lineId, filename);
}
