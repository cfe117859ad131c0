/*
 * Edits one sales order, to be saved or to have its measuring arranged. loadOrder copies the order
 * into the fields and table, keeps it in m_order and queues its pictures on a worker thread.
 * Either button first checks the customer fields, then posts the map orderBody puts together, and
 * onDoRequestDone turns a successful reply into a signal. The lowest date of the date field stands
 * for no date, so loading, reading and opening the calendar each treat it specially. Count and
 * total are computed from the table's lines.
 */
#include "ordersaleoperationwgt.h"

#include "confirmdlg.h"
#include "orderhttprequestutil.h"
#include "orderlinepictures.h"
#include "ordermessagebox.h"
#include "ordersalemaintableview.h"
#include "ordersaleoperationtableview.h"
#include "orderscreenshotwgt.h"
#include "orderthreadhelper.h"
#include "tiplabel.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// No selector here, so that the text fits into both a QLineEdit and a QDateEdit rule.
const char FieldStyle[] = "min-width: 190px; min-height: 35px; background-color: white;"
                          " border: 1px solid rgb(222, 222, 222); border-radius: 3px; color: rgb(56, 56, 56);";

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56); font-size: 9pt;"));
    return label;
}

QLineEdit *lineEdit(const char *name, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    edit->setStyleSheet(QStringLiteral("QLineEdit{%1}").arg(QLatin1String(FieldStyle)));
    return edit;
}

} // namespace

OrderSaleOperationWgt::OrderSaleOperationWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderSaleOperationWgt"));
    setWindowTitle(QStringLiteral("OrderSaleOperationWgt"));
    resize(1368, 615);
    setStyleSheet(QStringLiteral("#OrderSaleOperationWgt{background-color: rgb(240, 240, 240);}"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(20, 10, 20, 20);

    auto *fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("widget_2"));
    fields->setMinimumHeight(100);
    auto *fieldsLayout = new QVBoxLayout(fields);
    auto *firstRow = new QWidget(fields);
    firstRow->setObjectName(QStringLiteral("widget_3"));
    auto *firstLayout = new QHBoxLayout(firstRow);
    m_customer = lineEdit("customerEdit", tr("必填"), firstRow);
    m_phone = lineEdit("phoneEdit", tr("必填"), firstRow);
    m_measureDate = new QDateEdit(firstRow);
    m_measureDate->setObjectName(QStringLiteral("measureDateEdit"));
    m_measureDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The drop-down button is a subcontrol and needs a rule of its own; the shared style goes into
    // the first rule only.
    m_measureDate->setStyleSheet(
            QStringLiteral("QDateEdit{%1}QDateEdit::drop-down{image: url(:/images/calender.png);}")
                    .arg(QLatin1String(FieldStyle)));
    m_address = lineEdit("addressEdit", tr("选填"), firstRow);
    firstLayout->addWidget(fieldLabel(tr("客户"), firstRow));
    firstLayout->addWidget(m_customer);
    firstLayout->addWidget(fieldLabel(tr("电话"), firstRow));
    firstLayout->addWidget(m_phone);
    firstLayout->addWidget(fieldLabel(tr("预计测量日期"), firstRow));
    firstLayout->addWidget(m_measureDate);
    firstLayout->addWidget(fieldLabel(tr("地址"), firstRow));
    firstLayout->addWidget(m_address);
    auto *secondRow = new QWidget(fields);
    secondRow->setObjectName(QStringLiteral("widget_4"));
    auto *secondLayout = new QHBoxLayout(secondRow);
    m_deposit = lineEdit("depositEdit", tr("选填"), secondRow);
    m_remark = lineEdit("remarkEdit", tr("选填"), secondRow);
    m_remark->setMinimumWidth(785);
    secondLayout->addWidget(fieldLabel(tr("定金"), secondRow));
    secondLayout->addWidget(m_deposit);
    secondLayout->addWidget(fieldLabel(tr("备注"), secondRow));
    secondLayout->addWidget(m_remark);
    secondLayout->addStretch();
    fieldsLayout->addWidget(firstRow);
    fieldsLayout->addWidget(secondRow);
    outer->addWidget(fields);

    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("centerWidget"));
    centre->setStyleSheet(QStringLiteral("#centerWidget{background-color: white;}"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(centre, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setMinimumHeight(80);
    bar->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    bar->setStyleSheet(QStringLiteral("#widget{background-color: white;}"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(20);
    m_measure = new QPushButton(tr("安排测量"), bar);
    m_measure->setObjectName(QStringLiteral("btnMeasure"));
    m_measure->setStyleSheet(QStringLiteral("color: white; background-color: rgb(51, 153, 254);"));
    m_weixin = new QPushButton(tr("发送到微信"), bar);
    m_weixin->setObjectName(QStringLiteral("btnWeixin"));
    m_print = new QPushButton(tr("截图"), bar);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    for (QPushButton *button : {m_measure, m_weixin, m_print}) {
        button->setMinimumSize(100, 50);
        QFont font = button->font();
        font.setPointSize(12);
        button->setFont(font);
        barLayout->addWidget(button);
    }
    m_weixin->setStyleSheet(QStringLiteral("background-color: white; color: rgb(56, 56, 56);"));
    m_print->setStyleSheet(QStringLiteral("background-color: white; color: rgb(56, 56, 56);"));
    barLayout->addStretch();
    const QString grey = QStringLiteral("color: rgb(178, 178, 178);");
    auto *countLead = new QLabel(tr("共"), bar);
    countLead->setStyleSheet(grey);
    m_count = new QLabel(bar);
    m_count->setObjectName(QStringLiteral("labelCount"));
    m_count->setStyleSheet(QStringLiteral("color: rgb(255, 68, 0);"));
    auto *totalLead = new QLabel(tr("件商品，总计"), bar);
    totalLead->setStyleSheet(grey);
    m_total = new QLabel(bar);
    m_total->setObjectName(QStringLiteral("labelTotalPrice"));
    m_total->setStyleSheet(QStringLiteral("color: rgb(255, 68, 0); font-weight: bold; font-size: 12pt;"));
    auto *unit = new QLabel(tr("元"), bar);
    unit->setStyleSheet(grey);
    m_save = new QPushButton(tr("保存"), bar);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_save->setStyleSheet(QStringLiteral("color: white; background-color: rgb(255, 68, 0); font-weight: bold;"
                                         " font-size: 12pt; border-radius: 3px;"));
    m_save->setMinimumSize(100, 50);
    for (QWidget *widget : std::initializer_list<QWidget *>{countLead, m_count, totalLead, m_total, unit, m_save})
        barLayout->addWidget(widget);
    outer->addWidget(bar);

    m_request = new OrderHttpRequestUtil(this);
    // Not a child of this widget: the destructor ends it and deletes it.
    m_thread = new OrderThreadHelper;

    m_table = new OrderSaleOperationTableView(centre);
    m_table->setAlternatingRowColors(false);
    QVariantList headers;
    for (const QString &caption : {tr("产品"), tr("规格"), tr("价格(元)"), tr("数量"), tr("备注"), tr("操作")})
        headers << QVariantMap{{QStringLiteral("display"), caption},
                               {QStringLiteral("textalignment"), QStringLiteral("center")}};
    m_table->setHeaderItems(headers);
    // Five widths for six columns, because the last column stretches to the edge.
    const int widths[] = {350, 300, 400, 200, 300};
    for (int column = 0; column < 5; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    centreLayout->addWidget(m_table);
    // Has to be on before calendarWidget() is used below, which returns null without a calendar
    // popup.
    m_measureDate->setCalendarPopup(true);
    // the lowest date stands for none: it shows as an empty field
    m_measureDate->setSpecialValueText(QStringLiteral(" "));
    // Puts the field into its empty state. The text above is one space because Qt treats an empty
    // special value text as switched off and would show the date.
    m_measureDate->setDate(m_measureDate->minimumDate());
    // Lets eventFilter act when the popup calendar is shown.
    m_measureDate->calendarWidget()->installEventFilter(this);

    connect(m_table, &OrderCartOperationTableView::totalPriceChanged, this,
            &OrderSaleOperationWgt::onTotalPriceChanged);
    connect(m_table, &OrderCartOperationTableView::deletePressed, this, &OrderSaleOperationWgt::onDeletePressed);
    connect(m_table, &OrderCartOperationTableView::amountChanged, this, &OrderSaleOperationWgt::onAmountChanged);
    connect(m_measure, &QPushButton::clicked, this, &OrderSaleOperationWgt::onMeasureClicked);
    connect(m_print, &QPushButton::clicked, this, &OrderSaleOperationWgt::onPrintClicked);
    connect(m_save, &QPushButton::clicked, this, &OrderSaleOperationWgt::onSaveClicked);
    connect(m_request, &OrderHttpRequestUtil::doRequestDone, this, &OrderSaleOperationWgt::onDoRequestDone);
    connect(m_thread, &OrderThreadHelper::pictureFetched, this, &OrderSaleOperationWgt::onPictureFetched);
    m_weixin->hide();
}

OrderSaleOperationWgt::~OrderSaleOperationWgt()
{
    // stopping breaks off the download under way, so this wait is short
    m_thread->stopWork();
    m_thread->quit();
    m_thread->wait(200000);
    delete m_thread;
}

// Goes up the given number of parents from this widget and returns null if there are fewer. The
// warning box and the delete dialog take their parents from it, at 5 and 4 levels.
QWidget *OrderSaleOperationWgt::ancestor(int level)
{
    QWidget *widget = this;
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

// Shows another order in place of the present one. m_order is replaced first: its id is sent as
// gid with a request and is what arriving pictures are checked against.
void OrderSaleOperationWgt::loadOrder(const QVariantMap &order)
{
    m_order = order;
    m_customer->setText(order.value(QStringLiteral("name")).toString());
    m_phone->setText(order.value(QStringLiteral("phone")).toString());
    const QString preMeasure = order.value(QStringLiteral("pre_measure_time")).toString();
    // Only the part before the first space is parsed: 2024-03-05 09:00:00 gives 2024-03-05, and a
    // text without a space is taken whole. An empty text yields no valid date and so clears the
    // field.
    const QDate date = QDate::fromString(preMeasure.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-MM-dd"));
    // "0000-00-00" is no date: the one shown for the last order must not stay
    m_measureDate->setDate(date.isValid() ? date : m_measureDate->minimumDate());
    m_address->setText(order.value(QStringLiteral("address")).toString());
    m_deposit->setText(order.value(QStringLiteral("down_payment")).toString());
    m_remark->setText(order.value(QStringLiteral("ps")).toString());

    const QVariantList lines = order.value(QStringLiteral("custom_orders")).toList();
    m_table->loadData(lines);
    // Queued after loadData, so the lines are in the table by the time their pictures arrive.
    m_thread->addTasks(order.value(QStringLiteral("id")).toString(), OrderLinePictures::of(lines));
    m_thread->startWork();
    onAmountChanged();
}

void OrderSaleOperationWgt::setMeasureButtonHidden(bool hidden)
{
    m_measure->setHidden(hidden);
}

// Counts pieces over the lines in the table, so lines of 1 and 4 show 5. It is called after
// loading, on the table's amountChanged and after a deletion.
void OrderSaleOperationWgt::onAmountChanged()
{
    int count = 0;
    for (const QVariant &line : m_table->allDataList())
        count += line.toMap().value(QStringLiteral("amount")).toInt();
    m_count->setText(QString::number(count));
}

void OrderSaleOperationWgt::onTotalPriceChanged()
{
    // The lines are passed on in the shape of an order, so the total follows the table and not the
    // values kept in m_order.
    const QVariantMap order{{QStringLiteral("custom_orders"), m_table->allDataList()}};
    m_total->setText(OrderSaleMainTableView::money(OrderSaleMainTableView::orderTotal(order)));
}

// Gives the empty string for the lowest date, so that an order without a date is not sent with the
// placeholder.
QString OrderSaleOperationWgt::measureDateText() const
{
    const QDate date = m_measureDate->date();
    return date == m_measureDate->minimumDate() ? QString() : date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Installed on the popup calendar in the constructor. setCurrentPage moves the visible month but
// does not select a day, so closing the calendar without a choice leaves the field empty. With a
// date set, the calendar opens as usual. The event is passed on in either case.
bool OrderSaleOperationWgt::eventFilter(QObject *watched, QEvent *event)
{
    // an empty field opens its calendar on this month, not on the lowest date
    if (watched == m_measureDate->calendarWidget() && event->type() == QEvent::Show
        && m_measureDate->date() == m_measureDate->minimumDate()) {
        const QDate today = (m_clock ? m_clock() : QDateTime::currentDateTime()).date();
        m_measureDate->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QWidget::eventFilter(watched, event);
}

// Checked before either request: customer and phone must both be more than blanks. The box is
// opened without blocking, and the false returned at once keeps the caller from sending.
bool OrderSaleOperationWgt::customerGiven()
{
    if (!m_customer->text().trimmed().isEmpty() && !m_phone->text().trimmed().isEmpty())
        return true;
    auto *box = new OrderMessageBox(ancestor(5));
    box->setTitle(tr("警告"));
    box->setText(tr("客户,电话不为空"));
    box->show();
    return false;
}

// Builds a new map from the widgets; from m_order just the id is taken, sent as gid, so other keys
// of the loaded order are not part of the request. The two callers differ in measureTime alone:
// empty on saving, the current time on arranging. The planned date goes separately in
// pre_measure_time and is empty if none is set.
QVariantMap OrderSaleOperationWgt::orderBody(const QString &measureTime)
{
    return QVariantMap{{QStringLiteral("name"), m_customer->text().trimmed()},
                       {QStringLiteral("phone"), m_phone->text().trimmed()},
                       {QStringLiteral("measure_time"), measureTime},
                       {QStringLiteral("pre_measure_time"), measureDateText()},
                       {QStringLiteral("address"), m_address->text().trimmed()},
                       {QStringLiteral("down_payment"), m_deposit->text().trimmed()},
                       {QStringLiteral("ps"), m_remark->text().trimmed()},
                       {QStringLiteral("gid"), m_order.value(QStringLiteral("id")).toString()},
                       {QStringLiteral("custom_orders"), m_table->allDataList()}};
}

void OrderSaleOperationWgt::onSaveClicked(bool)
{
    if (!customerGiven())
        return;
    m_request->doRequestUpdateConsumerOrder(orderBody(QString()));
}

void OrderSaleOperationWgt::onMeasureClicked(bool)
{
    if (!customerGiven())
        return;
    // A clock given to setClock takes precedence, so a fixed time such as 2024-03-05 14:07:09 is
    // sent exactly so.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    m_request->doRequestArrangeMeasure(orderBody(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

// Sorts replies by action and ignores those of other kinds. Arranging and saving each emit their
// own signal, and the toast appears for saving alone. The signals come only after a non-empty
// reply, so a listener can take the request as answered.
void OrderSaleOperationWgt::onDoRequestDone(QString action, QString content)
{
    const bool arrange = action == QLatin1String(OrderHttpRequestUtil::ACTION_ARRANGE_MEASURE);
    const bool save = action == QLatin1String(OrderHttpRequestUtil::ACTION_UPDATE_CONSUMER_ORDER);
    if (!arrange && !save)
        return;
    // an empty text is what a failed request leaves
    if (content.isEmpty()) {
        qDebug() << "sale order request" << action << "failed";
        return;
    }
    if (arrange) {
        qDebug() << content;
        emit btnSaleArrangeMeasureClicked();
        return;
    }
    // Made on the first successful save and reused for later ones.
    if (!m_toast) {
        m_toast = new TipLabel(tr("保存成功!"), this);
        m_toast->move((width() - m_toast->width()) / 2, (height() - m_toast->height()) / 2);
    }
    m_toast->showTimed();
    emit btnSaleSaveClicked();
}

// Takes a line out of the table after a modal question, where a result other than 1 leaves it in
// place. Nothing is sent here: the server learns of it with the next save or arrange, since
// orderBody reads the lines from the table.
void OrderSaleOperationWgt::onDeletePressed(int row)
{
    ConfirmDlg dialog(ancestor(4));
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("确定要删除这个订单吗?"));
    if (dialog.exec() != 1)
        return;
    m_table->removeRow(row);
    // Both labels read the table's lines, so they are refreshed after the row is gone.
    onTotalPriceChanged();
    onAmountChanged();
}

void OrderSaleOperationWgt::onPrintClicked(bool)
{
    // Without a parent it is a window of its own; WA_DeleteOnClose frees it when it is closed, as
    // the pointer is not kept here.
    auto *shot = new OrderScreenShotWgt;
    shot->setAttribute(Qt::WA_DeleteOnClose);
    shot->show();
}

// The id of the order now shown goes along with the id the picture was fetched for, so the helper
// can compare them.
void OrderSaleOperationWgt::onPictureFetched(QString orderId, QString lineId, QString filename)
{
    // asked for by an order shown before, or by a line deleted since: no line takes it
    OrderLinePictures::show(m_table, m_order.value(QStringLiteral("id")).toString(), orderId, lineId, filename);
}
