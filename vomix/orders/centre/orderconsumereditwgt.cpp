/*
 * Builds the shared parts of an order editor, fills them from an order map and reads them back
 * into a map to send. An editor calls buildCustomerFields(), addTotals() and setUpTable() first,
 * then showCustomer(), then showLines(), which takes the lines and the id from the m_order kept by
 * showCustomer(). From then on the table holds the current lines: the count, the total and
 * customerData() read them there, not from m_order. A send goes through customerGiven() and
 * sendOf(), whose handler judges the answer with isSaved() and showFailure().
 */
#include "orderconsumereditwgt.h"

#include "money.h"
#include "ordercartoperationtableview.h"
#include "orderhttprequestutil.h"
#include "orderlinepictures.h"
#include "ordermessagebox.h"
#include "ordersalemaintableview.h"
#include "ordertablesetup.h"
#include "orderthreadhelper.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "threadjoin.h"
#include "tiplabel.h"
#include "vnetwork.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The stored deposit as its amount reads ("99.950" and a reply's number
// 99.95 alike show 99.95); text that is no amount stays as it was kept, so
// the user sees it and puts it right before the next save.
QString depositText(const QVariant &stored)
{
    const QString text = Money::decimalText(stored).trimmed();
    qint64 cents = 0;
    return Money::parse(text, &cents) ? Money::shortText(cents) : text;
}

} // namespace

OrderConsumerEditWgt::OrderConsumerEditWgt(const QString &objectName, const QSize &size, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(objectName);
    resize(size);
    // The id selector keeps the grey on this widget alone; a bare declaration would pass to every
    // child. It matches by object name, so the name has to be usable as a style sheet id.
    setStyleSheet(QStringLiteral("#%1{background-color: rgb(240, 240, 240);}").arg(objectName));
    // addForm(), addCentre() and addBar() append to this layout, so the order in which an editor
    // calls them is the order from top to bottom.
    m_outer = new QVBoxLayout(this);
    m_outer->setObjectName(QStringLiteral("verticalLayout"));
    m_outer->setSpacing(0);
    m_outer->setContentsMargins(20, 10, 20, 20);

    // Made without a parent on purpose of lifetime: as a child it would be deleted together with
    // the editor even while still working, whereas the destructor hands it to ThreadJoin.
    m_thread = new OrderThreadHelper;
    // With the editor as receiver the connection ends when the editor does, so a worker that
    // outlives it reaches no dead object.
    connect(m_thread, &OrderThreadHelper::pictureFetched, this, &OrderConsumerEditWgt::onPictureFetched);
}

OrderConsumerEditWgt::~OrderConsumerEditWgt()
{
    // stopping breaks off the download under way, so this wait is short; a
    // worker still busy goes on its own and is deleted once it ends
    m_thread->stopWork();
    ThreadJoin::finish(m_thread);
}

OrderHttpRequestUtil *OrderConsumerEditWgt::sendOf(
        QPushButton *control,
        std::function<void(const QString &action, const QString &content, const QString &failure)> handler)
{
    // signed out the request object sends nothing and answers nothing: the
    // control must not wait for it
    if (Fendal::VNetwork::sessionId().isEmpty() || !SendGuard::begin(control))
        return nullptr;
    // an object of its own: a shared one would hand this answer the id of
    // whatever was sent last
    auto *request = new OrderHttpRequestUtil(this);
    // The button may be deleted while the answer is on its way or by the handler itself; the
    // guarded pointer then reads null instead of dangling.
    const QPointer<QPushButton> held(control);
    connect(request, &OrderHttpRequestUtil::doRequestEnded, this,
            [request, held, handler](const QString &action, const QString &content, const QString &failure) {
                // The request is still emitting this signal, so it may only be deleted once
                // control is back in the event loop.
                request->deleteLater();
                handler(action, content, failure);
                // Released after the handler, so the control stays held while the answer is worked
                // through.
                SendGuard::end(held.data());
            });
    // Nothing is sent yet. The control is already held and only the answer releases it, so a
    // caller that gets an object must send with it.
    return request;
}

QLineEdit *OrderConsumerEditWgt::lineEdit(const char *name, const QString &placeholder, const QString &style,
                                          QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    // The style is a bare list of declarations; the selector is put around it here.
    edit->setStyleSheet(QStringLiteral("QLineEdit{%1}").arg(style));
    return edit;
}

void OrderConsumerEditWgt::buildCustomerFields(QWidget *parent, const QString &style, const char *dateName,
                                               const QString &dateStyle)
{
    m_customer = lineEdit("customerEdit", tr("必填"), style, parent);
    m_phone = lineEdit("phoneEdit", tr("必填"), style, parent);
    m_date = new QDateEdit(parent);
    m_date->setObjectName(QLatin1String(dateName));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The date field shares the declarations of the line edits, while dateStyle is appended after
    // the closing brace and so must consist of whole rules with their own selectors.
    m_date->setStyleSheet(QStringLiteral("QDateEdit{%1}").arg(style) + dateStyle);
    // showCustomer() and customerData() do not touch the date, so an editor that uses it sets and
    // reads it itself.
    m_date->setCalendarPopup(true);
    m_address = lineEdit("addressEdit", tr("选填"), style, parent);
    m_deposit = lineEdit("depositEdit", tr("选填"), style, parent);
    m_remark = lineEdit("remarkEdit", tr("选填"), style, parent);
}

QVBoxLayout *OrderConsumerEditWgt::addForm()
{
    auto *form = new QWidget(this);
    form->setObjectName(QStringLiteral("widget_2"));
    form->setMinimumHeight(100);
    m_outer->addWidget(form);
    return new QVBoxLayout(form);
}

QVBoxLayout *OrderConsumerEditWgt::addCentre(int stretch)
{
    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("centerWidget"));
    centre->setStyleSheet(QStringLiteral("#centerWidget{background-color: white;}"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    m_outer->addWidget(centre, stretch);
    return centreLayout;
}

QHBoxLayout *OrderConsumerEditWgt::addBar(int stretch)
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setMinimumHeight(80);
    bar->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    bar->setStyleSheet(QStringLiteral("#widget{background-color: white;}"));
    m_outer->addWidget(bar, stretch);
    return new QHBoxLayout(bar);
}

QPushButton *OrderConsumerEditWgt::addTotals(QHBoxLayout *bar, const QString &numberStyle, const QString &action,
                                             const char *actionName)
{
    // The bar must already be installed on its widget, as addBar() returns it; the labels and the
    // button become children of that widget.
    QWidget *strip = bar->parentWidget();
    const QString grey = QStringLiteral("color: rgb(178, 178, 178);");
    auto *countLead = new QLabel(tr("共"), strip);
    countLead->setStyleSheet(grey);
    m_count = new QLabel(strip);
    m_count->setObjectName(QStringLiteral("labelCount"));
    m_count->setStyleSheet(numberStyle);
    auto *totalLead = new QLabel(tr("件商品，总计"), strip);
    totalLead->setStyleSheet(grey);
    m_total = new QLabel(strip);
    m_total->setObjectName(QStringLiteral("labelTotalPrice"));
    m_total->setStyleSheet(numberStyle + QStringLiteral(" font-weight: bold; font-size: 12pt;"));
    auto *unit = new QLabel(tr("元"), strip);
    unit->setStyleSheet(grey);
    auto *button = new QPushButton(action, strip);
    button->setObjectName(QLatin1String(actionName));
    button->setMinimumSize(100, 50);
    button->setStyleSheet(QStringLiteral("color: white; background-color: rgb(255, 68, 0); font-weight: bold;"
                                         " font-size: 12pt; border-radius: 3px;"));
    // The order in this list is the order from left to right. The element type is spelled out
    // because labels and a button deduce no common one.
    for (QWidget *widget : std::initializer_list<QWidget *>{countLead, m_count, totalLead, m_total, unit, button})
        bar->addWidget(widget);
    return button;
}

void OrderConsumerEditWgt::setUpTable(OrderCartOperationTableView *table, const QStringList &captions,
                                      const QList<int> &widths, QVBoxLayout *centre)
{
    // showLines(), customerData() and both total slots use this pointer unchecked, so the table
    // has to be set up before any of them runs.
    m_lines = table;
    table->setAlternatingRowColors(false);
    OrderTableSetup::apply(table, OrderTableSetup::headerItems(captions), widths);
    centre->addWidget(table);
    // Only the total is connected here; the count changes when onAmountChanged() is called, as
    // showLines() does.
    connect(table, &OrderCartOperationTableView::totalPriceChanged, this, &OrderConsumerEditWgt::onTotalPriceChanged);
}

QWidget *OrderConsumerEditWgt::ancestor(int level)
{
    // Level 0 is the editor itself and level 1 its parent, so what level 5 finds depends on how
    // deeply the editor is embedded.
    QWidget *widget = this;
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

QDateTime OrderConsumerEditWgt::now() const
{
    // An empty function tests false, so without setClock() the local system time is used.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void OrderConsumerEditWgt::showCustomer(const QVariantMap &order)
{
    // Kept whole because showLines(), customerData() and onPictureFetched() read the id or the
    // lines from it later. A key the order lacks gives an empty string, so a name left from the
    // order before is cleared.
    m_order = order;
    m_customer->setText(order.value(QStringLiteral("name")).toString());
    m_phone->setText(order.value(QStringLiteral("phone")).toString());
    m_address->setText(order.value(QStringLiteral("address")).toString());
    m_deposit->setText(depositText(order.value(QStringLiteral("down_payment"))));
    m_remark->setText(order.value(QStringLiteral("ps")).toString());
}

void OrderConsumerEditWgt::showLines(const QStringList &cacheOnly)
{
    const QVariantList lines = m_order.value(QStringLiteral("custom_orders")).toList();
    m_lines->loadData(lines);
    QVector<OrderThreadHelper::LinePicture> pictures = OrderLinePictures::of(lines);
    // These carry an empty line id, which marks them as belonging to no line.
    for (const QString &url : cacheOnly)
        pictures.append({QString(), url});
    m_thread->addTasks(m_order.value(QStringLiteral("id")).toString(), pictures);
    m_thread->startWork();
    // Both labels are set outright, so they are right even if loading the table reports no change,
    // as with an order without lines.
    onAmountChanged();
    onTotalPriceChanged();
}

bool OrderConsumerEditWgt::readDeposit(QString *exact) const
{
    const QString text = m_deposit->text().trimmed();
    qint64 cents = 0;
    // No deposit is a valid answer and differs from zero: empty text gives "", while a typed 0 is
    // read as an amount of 0 cents.
    if (text.isEmpty()) {
        exact->clear();
        return true;
    }
    // On refusal the caller's string is left as it was; customerData() relies on this, since its
    // own starts out empty.
    if (!Money::parse(text, &cents) || cents < 0)
        return false;
    *exact = Money::shortText(cents);
    return true;
}

QVariantMap OrderConsumerEditWgt::customerData()
{
    // a deposit that is no amount goes out as none; every send asks
    // customerGiven() first, which refuses it
    QString deposit;
    readDeposit(&deposit);
    // The lines come from the table, so edits are included. Other keys of m_order, such as its
    // date, are not carried over; an editor adds what else its command needs.
    return QVariantMap{{QStringLiteral("name"), m_customer->text().trimmed()},
                       {QStringLiteral("phone"), m_phone->text().trimmed()},
                       {QStringLiteral("address"), m_address->text().trimmed()},
                       {QStringLiteral("down_payment"), deposit},
                       {QStringLiteral("ps"), m_remark->text().trimmed()},
                       {QStringLiteral("gid"), m_order.value(QStringLiteral("id")).toString()},
                       {QStringLiteral("custom_orders"), m_lines->allDataList()}};
}

bool OrderConsumerEditWgt::customerGiven()
{
    QString refused;
    QString deposit;
    // Trimmed as in customerData(), so a name of blanks counts as missing. The deposit is looked
    // at only when name and phone are there, and one warning names one reason.
    if (m_customer->text().trimmed().isEmpty() || m_phone->text().trimmed().isEmpty())
        refused = tr("客户,电话不为空");
    else if (!readDeposit(&deposit))
        refused = tr("请输入正确的定金金额！");
    if (refused.isEmpty())
        return true;
    auto *box = new OrderMessageBox(ancestor(5));
    box->setTitle(tr("警告"));
    box->setText(refused);
    box->show();
    return false;
}

void OrderConsumerEditWgt::showToast(const QString &text, bool centreEachTime)
{
    const bool made = !m_toast;
    if (made)
        m_toast = new TipLabel(text, this);
    // An editor of 400 by 300 with a toast of 100 by 40 puts it at (150, 130). Without
    // centreEachTime it keeps that place even after the editor is resized.
    if (made || centreEachTime)
        m_toast->move((width() - m_toast->width()) / 2, (height() - m_toast->height()) / 2);
    m_toast->showTimed();
}

bool OrderConsumerEditWgt::isSaved(const QString &reply)
{
    // An exact comparison: "Yes", "yes" followed by a line break and an empty reply all count as
    // not saved.
    return reply == QLatin1String("yes");
}

void OrderConsumerEditWgt::showFailure(const QString &failed, const QString &reply, const QString &failure)
{
    auto *box = new OrderMessageBox(ancestor(5));
    box->setTitle(tr("提示"));
    // The reason follows directly, so the caller's text must bring its own punctuation. The reply
    // is read only when the transfer reported no failure.
    box->setText(failed + (failure.isEmpty() ? ReplyFailure::reason(reply) : failure));
    box->show();
}

void OrderConsumerEditWgt::onAmountChanged()
{
    // Counts pieces, not rows: lines with amounts 2 and 3 and one without an amount give 5, since
    // a missing or unreadable amount converts to 0.
    int count = 0;
    for (const QVariant &line : m_lines->allDataList())
        count += line.toMap().value(QStringLiteral("amount")).toInt();
    m_count->setText(QString::number(count));
}

void OrderConsumerEditWgt::onTotalPriceChanged()
{
    // The current lines are wrapped as an order so that orderTotal() of the sale table does the
    // sum, unsaved edits included.
    const QVariantMap order{{QStringLiteral("custom_orders"), m_lines->allDataList()}};
    m_total->setText(OrderSaleMainTableView::money(OrderSaleMainTableView::orderTotal(order)));
}

void OrderConsumerEditWgt::onPictureFetched(QString orderId, QString lineId, QString filename)
{
    // asked for by an order shown before, or by a line deleted since: no line takes it
    OrderLinePictures::show(m_lines, m_order.value(QStringLiteral("id")).toString(), orderId, lineId, filename);
}
