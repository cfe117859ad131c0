/*
 * Edits one sales order in a form of customer fields, a table of lines and a bar of buttons and
 * totals. loadOrder() fills it from an order map. Saving and arranging a measurement both check
 * the customer first, build their body with orderBody() and send it; both answers come to
 * onDoRequestDone(), which tells them apart by their action and reports success by a signal.
 * Throughout, the lowest date of m_date means that no date is set.
 */
#include "ordersaleoperationwgt.h"

#include "confirmdlg.h"
#include "orderhttprequestutil.h"
#include "ordersaleoperationtableview.h"
#include "orderscreenshotwgt.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char FieldStyle[] = "min-width: 190px; min-height: 35px; background-color: white;"
                          " border: 1px solid rgb(222, 222, 222); border-radius: 3px; color: rgb(56, 56, 56);";

// A row of the form: labels and fields in turn.
QHBoxLayout *fieldRow(const char *name, QWidget *form, const QList<QPair<QString, QWidget *>> &pairs)
{
    auto *row = new QWidget(form);
    row->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(row);
    for (const auto &pair : pairs) {
        auto *label = new QLabel(pair.first, row);
        label->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56); font-size: 9pt;"));
        layout->addWidget(label);
        layout->addWidget(pair.second);
    }
    // The form must already have a layout. The row's own layout is returned so that the caller can
    // go on adding to it, as the second row does with its stretch.
    form->layout()->addWidget(row);
    return layout;
}

} // namespace

OrderSaleOperationWgt::OrderSaleOperationWgt(QWidget *parent)
    : OrderConsumerEditWgt(QStringLiteral("OrderSaleOperationWgt"), QSize(1368, 615), parent)
{
    QWidget *form = addForm()->parentWidget();
    // Has to run before the rows are made, since their pairs copy the field pointers as they are
    // at that moment.
    buildCustomerFields(form, QLatin1String(FieldStyle), "measureDateEdit",
                        QStringLiteral("QDateEdit::drop-down{image: url(:/images/calender.png);}"));
    fieldRow("widget_3", form,
             {{tr("客户"), m_customer}, {tr("电话"), m_phone}, {tr("预计测量日期"), m_date}, {tr("地址"), m_address}});
    m_remark->setMinimumWidth(785);
    fieldRow("widget_4", form, {{tr("定金"), m_deposit}, {tr("备注"), m_remark}})->addStretch();

    QVBoxLayout *centre = addCentre(1);
    QHBoxLayout *bar = addBar(0);
    bar->setSpacing(20);
    m_measure = new QPushButton(tr("安排测量"), bar->parentWidget());
    m_measure->setObjectName(QStringLiteral("btnMeasure"));
    m_measure->setStyleSheet(QStringLiteral("color: white; background-color: rgb(51, 153, 254);"));
    m_weixin = new QPushButton(tr("发送到微信"), bar->parentWidget());
    m_weixin->setObjectName(QStringLiteral("btnWeixin"));
    m_print = new QPushButton(tr("截图"), bar->parentWidget());
    m_print->setObjectName(QStringLiteral("btnPrint"));
    for (QPushButton *button : {m_measure, m_weixin, m_print}) {
        button->setMinimumSize(100, 50);
        QFont font = button->font();
        font.setPointSize(12);
        button->setFont(font);
        bar->addWidget(button);
    }
    m_weixin->setStyleSheet(QStringLiteral("background-color: white; color: rgb(56, 56, 56);"));
    m_print->setStyleSheet(QStringLiteral("background-color: white; color: rgb(56, 56, 56);"));
    bar->addStretch();
    m_save = addTotals(bar, QStringLiteral("color: rgb(255, 68, 0);"), tr("保存"), "btnSave");

    m_table = new OrderSaleOperationTableView(centre->parentWidget());
    setUpTable(m_table, {tr("产品"), tr("规格"), tr("价格(元)"), tr("数量"), tr("备注"), tr("操作")},
               {350, 300, 400, 200, 300}, centre);
    // the lowest date stands for none: it shows as an empty field
    m_date->setSpecialValueText(QStringLiteral(" "));
    m_date->setDate(m_date->minimumDate());
    // The calendar gets its own show event, so this widget sees it only through an event filter.
    m_date->calendarWidget()->installEventFilter(this);

    // These signals are named through the base table, which declares them; the sales table only
    // emits them.
    connect(m_table, &OrderCartOperationTableView::deletePressed, this, &OrderSaleOperationWgt::onDeletePressed);
    connect(m_table, &OrderCartOperationTableView::amountChanged, this, &OrderSaleOperationWgt::onAmountChanged);
    connect(m_measure, &QPushButton::clicked, this, &OrderSaleOperationWgt::onMeasureClicked);
    connect(m_print, &QPushButton::clicked, this, &OrderSaleOperationWgt::onPrintClicked);
    connect(m_save, &QPushButton::clicked, this, &OrderSaleOperationWgt::onSaveClicked);
    // A hidden widget takes no room in a layout, so the print button moves up next to the measure
    // button.
    m_weixin->hide();
}

void OrderSaleOperationWgt::loadOrder(const QVariantMap &order)
{
    showCustomer(order);
    const QString preMeasure = order.value(QStringLiteral("pre_measure_time")).toString();
    // Only the part before the first space is parsed: a time after the date is ignored, and a text
    // without a space is taken whole.
    const QDate date = QDate::fromString(preMeasure.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-MM-dd"));
    // "0000-00-00" is no date: the one shown for the last order must not stay
    m_date->setDate(date.isValid() ? date : m_date->minimumDate());
    showLines();
}

void OrderSaleOperationWgt::setMeasureButtonHidden(bool hidden)
{
    m_measure->setHidden(hidden);
}

QString OrderSaleOperationWgt::measureDateText() const
{
    // The reverse of loadOrder(): the lowest date becomes an empty text, which is no valid date
    // when it is loaded again and so shows as an empty field once more.
    const QDate date = m_date->date();
    return date == m_date->minimumDate() ? QString() : date.toString(QStringLiteral("yyyy-MM-dd"));
}

bool OrderSaleOperationWgt::eventFilter(QObject *watched, QEvent *event)
{
    // an empty field opens its calendar on this month, not on the lowest date
    if (watched == m_date->calendarWidget() && event->type() == QEvent::Show
        && m_date->date() == m_date->minimumDate()) {
        // Only the page shown is changed, not the date: closing the calendar without a choice
        // leaves the field empty. A field with a date keeps the page the calendar chose.
        const QDate today = now().date();
        m_date->calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    // The event is passed on, not consumed, so the calendar still handles its own showing.
    return QWidget::eventFilter(watched, event);
}

// The two times differ: measure_time is the caller's, empty for a plain save and the current time
// for an arrangement, while pre_measure_time is the expected date from the form.
QVariantMap OrderSaleOperationWgt::orderBody(const QString &measureTime)
{
    QVariantMap body = customerData();
    body.insert(QStringLiteral("measure_time"), measureTime);
    body.insert(QStringLiteral("pre_measure_time"), measureDateText());
    return body;
}

void OrderSaleOperationWgt::onSaveClicked(bool)
{
    if (!customerGiven())
        return;
    // The button goes along with the callback for the answer. A null request means there is
    // nothing to send through, and the click ends without a message from here.
    OrderHttpRequestUtil *request = sendOf(m_save, [this](const QString &action, const QString &content,
                                                         const QString &failure) {
        onDoRequestDone(action, content, failure);
    });
    if (request)
        request->doRequestUpdateConsumerOrder(orderBody(QString()));
}

void OrderSaleOperationWgt::onMeasureClicked(bool)
{
    if (!customerGiven())
        return;
    OrderHttpRequestUtil *request = sendOf(m_measure, [this](const QString &action, const QString &content,
                                                         const QString &failure) {
        onDoRequestDone(action, content, failure);
    });
    // The time is taken at the click, to the second, and sent as measure_time; the expected date
    // still goes out beside it.
    if (request)
        request->doRequestArrangeMeasure(orderBody(now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

void OrderSaleOperationWgt::onDoRequestDone(QString action, QString content, QString failure)
{
    const bool arrange = action == QLatin1String(OrderHttpRequestUtil::ACTION_ARRANGE_MEASURE);
    const bool save = action == QLatin1String(OrderHttpRequestUtil::ACTION_UPDATE_CONSUMER_ORDER);
    // Answers to other actions are left alone, so they bring up neither a failure message nor a
    // signal.
    if (!arrange && !save)
        return;
    // a refusal, an error page and a failed request alike: nothing was kept
    if (!failure.isEmpty() || !isSaved(content)) {
        // The answer can be a whole page, so only its first 200 characters are logged.
        qDebug() << "sale order request" << action << "failed:" << failure << content.left(200);
        showFailure(arrange ? tr("安排测量失败：") : tr("保存失败："), content, failure);
        return;
    }
    if (arrange) {
        qDebug() << content;
        // Arranging reports success by its signal alone; the toast below belongs to a plain save.
        emit btnSaleArrangeMeasureClicked();
        return;
    }
    showToast(tr("保存成功!"), false);
    emit btnSaleSaveClicked();
}

void OrderSaleOperationWgt::onDeletePressed(int row)
{
    ConfirmDlg dialog(ancestor(4));
    dialog.setTitle(tr("提示"));
    dialog.setText(tr("确定要删除这个订单吗?"));
    // exec() waits for the choice, and any result other than 1 leaves the table as it was.
    if (dialog.exec() != 1)
        return;
    m_table->removeRow(row);
    // Called after the row is gone, as totals worked out before would still count its line.
    onTotalPriceChanged();
    onAmountChanged();
}

void OrderSaleOperationWgt::onPrintClicked(bool)
{
    auto *shot = new OrderScreenShotWgt(window());
    // Nothing here keeps the pointer, so the widget deletes itself on closing. Without this each
    // closed shot would live on until the parent window is destroyed.
    shot->setAttribute(Qt::WA_DeleteOnClose);
    shot->show();
}
