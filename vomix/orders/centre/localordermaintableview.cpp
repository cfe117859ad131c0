/*
 * Shows the order groups of a reply as table rows and places a single group with the factory when
 * its row's button is pressed. fillRows() rebuilds the model, m_checks and the operation widgets
 * together, so one row number fits all of them and groups(). A placing runs in steps:
 * onOrderPressed() asks and requests the group's detail, placeWithDetail() posts the order,
 * placed() judges the answer and has the page read again. The rows may be refilled between these
 * steps, so the group travels as a copy and its button as a QPointer.
 */
#include "localordermaintableview.h"

#include "confirmdialog.h"
#include "localordermaindelegate.h"
#include "localordertableviewitemoperationwidget.h"
#include "locaordermainwgt.h"
#include "ordercommonheaderview.h"
#include "orderamount.h"
#include "ordermessagebox.h"
#include "orderplacingbody.h"
#include "placingfailure.h"
#include "sendguard.h"
#include "tiplabel.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QMouseEvent>
#include <QNetworkReply>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

const char kLocalOrderChecked[] = ":/images/order_tableview_checked.png";
const char kLocalOrderUnchecked[] = ":/images/order_tableview_unchecked.png";

// Breaks a date and time at the first blank: "2020-01-05 03:26:51" becomes the date above the
// time. A text without a blank or a colon, or one that starts with either, is returned unchanged.
QString twoLineTime(const QString &text)
{
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank <= 0 || text.indexOf(QLatin1Char(':')) <= 0)
        return text;
    // the time as the factory's orders show theirs: "03:26:51"
    return text.left(blank) + QLatin1Char('\n') + text.mid(blank + 1).trimmed();
}

// An order the factory has already been given ("state" 0) is not placed again.
bool isPlaced(const QVariantMap &group)
{
    bool read = false;
    // A missing or non-numeric state also converts to 0; only `read` tells it from a real 0, so
    // such a group still counts as not placed.
    const int state = group.value(QStringLiteral("state")).toInt(&read);
    return read && state == 0;
}

} // namespace

LocalOrderMainTableView::LocalOrderMainTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
    setItemDelegate(new LocalOrderMainDelegate(this));
}

QVariantList LocalOrderMainTableView::groups() const
{
    // A missing "data" or "order" gives an empty list, so callers need no check of their own.
    return m_dataMap.value(QStringLiteral("data")).toMap().value(QStringLiteral("order")).toList();
}

QString LocalOrderMainTableView::accountCid()
{
    return OrderPlacingBody::accountCid();
}

// Rebuilds the table from groups(). The check marks are not carried over: each row starts
// unchecked, even when the same group comes back.
void LocalOrderMainTableView::fillRows()
{
    // removeRows() leaves the model's header items alone, which clear() would drop as well.
    m_model->removeRows(0, m_model->rowCount());
    m_checks.clear();
    const QVariantList list = groups();
    for (int row = 0; row < list.size(); ++row) {
        const QVariantMap group = list.at(row).toMap();
        m_checks << qMakePair(group.value(QStringLiteral("id")).toString(), false);
        // a line whose price is no amount leaves the group without a sum,
        // and so without a balance: none, never 0 in its place
        OrderAmount::Units money(0);
        // Each line adds its price and its other money; a group without lines keeps the sum 0.
        for (const QVariant &line : group.value(QStringLiteral("orders")).toList()) {
            const QVariantMap map = line.toMap();
            money = OrderAmount::plus(money, OrderAmount::price(map.value(QStringLiteral("price"))));
            money = OrderAmount::plus(money, OrderAmount::extra(map.value(QStringLiteral("other_price"))));
        }
        const OrderAmount::Units deposit = OrderAmount::extra(group.value(QStringLiteral("down_payment")));
        OrderAmount::Units rest = OrderAmount::minus(money, deposit);
        // A deposit above the sum leaves nothing to pay: 300 less 500 shows as 0, not -200. A rest
        // without a value is left as it is.
        if (rest && *rest < 0)
            rest = 0;
        const QStringList texts{group.value(QStringLiteral("name")).toString(),
                                group.value(QStringLiteral("address")).toString(),
                                group.value(QStringLiteral("tel")).toString(),
                                twoLineTime(group.value(QStringLiteral("create_time")).toString()),
                                // to the cent, as the checkout made them
                                OrderAmount::shortText(money),
                                OrderAmount::shortText(deposit),
                                OrderAmount::shortText(rest)};
        QList<QStandardItem *> items;
        auto *check = new QStandardItem;
        check->setData(QLatin1String(kLocalOrderUnchecked), Qt::DecorationRole);
        // The picture in the decoration role is for the delegate; this role keeps the same state
        // as a plain bool. setRowCheck() has to change both.
        check->setData(false, Qt::UserRole + 1);
        items << check;
        for (const QString &text : texts) {
            auto *item = new QStandardItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            item->setFont(QFont(QStringLiteral("微软雅黑"), 11));
            item->setForeground(QColor(83, 83, 83));
            items << item;
        }
        // The check and the seven texts fill columns 0 to 7; this empty item makes column 8, the
        // cell that carries the operation widget.
        items << new QStandardItem;
        m_model->appendRow(items);
        // The widget keeps this row number for good and sends it back with each press, so it is
        // valid only until the next refill. It is set after appendRow() because the index of
        // column 8 must exist by then; the view then owns the widget.
        auto *operation = new LocalOrderTableViewItemOperationWidget(row, 8, this);
        operation->setPlaced(isPlaced(group));
        setIndexWidget(m_model->index(row, 8), operation);
        connect(operation, &LocalOrderTableViewItemOperationWidget::OrderPressed, this,
                &LocalOrderMainTableView::onOrderPressed);
    }
}

// The one place where a check changes after the fill: it keeps m_checks, the picture and the bool
// role in step. A row outside m_checks is ignored.
void LocalOrderMainTableView::setRowCheck(int row, bool checked)
{
    if (row < 0 || row >= m_checks.size())
        return;
    m_checks[row].second = checked;
    QStandardItem *item = m_model->item(row, 0);
    if (!item)
        return;
    item->setData(QLatin1String(checked ? kLocalOrderChecked : kLocalOrderUnchecked), Qt::DecorationRole);
    item->setData(checked, Qt::UserRole + 1);
}

// A left press in column 0 toggles the row, then the header's box is set to match: it is checked
// once the last unchecked row is. The press goes on to the base class in either case.
void LocalOrderMainTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 0
        && index.row() < m_checks.size()) {
        setRowCheck(index.row(), !m_checks.at(index.row()).second);
        m_header->setChecked(isAllChecked());
        emit checkStateChanged();
    }
    OrderCommonTableView::mousePressEvent(event);
}

// A table without rows counts as all checked, since no row speaks against it.
bool LocalOrderMainTableView::isAllChecked() const
{
    for (const auto &check : m_checks)
        if (!check.second)
            return false;
    return true;
}

void LocalOrderMainTableView::onChecked(bool checked)
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        setRowCheck(row, checked);
}

// Returns the group ids that fillRows() stored beside the checks, in row order.
QStringList LocalOrderMainTableView::selectPrimaryKeys() const
{
    QStringList ids;
    for (const auto &check : m_checks)
        if (check.second)
            ids << check.first;
    return ids;
}

QVariantMap LocalOrderMainTableView::placingBody(const QVariantMap &group, const QVariantMap &detail)
{
    // a detail list shorter than the lines gives the rest no attributes
    const QVariantList details = detail.value(QStringLiteral("data")).toList();
    const QVariantList lines = group.value(QStringLiteral("orders")).toList();
    QVariantList order;
    for (int i = 0; i < lines.size(); ++i)
        order << OrderPlacingBody::savedLine(lines.at(i).toMap(),
                                             OrderPlacingBody::savedAttributes(details.value(i).toMap()));
    // Works on a copy of the group, which gets its id a second time under "gid"; the caller's map
    // stays unchanged.
    QVariantMap fields = group;
    fields.insert(QStringLiteral("gid"), group.value(QStringLiteral("id")));
    return OrderPlacingBody::body(fields, order, 0);
}

QPushButton *LocalOrderMainTableView::placeButton(int row) const
{
    // A row outside the model gives an invalid index, for which indexWidget() returns null; the
    // cast passes the null on.
    auto *operation =
            qobject_cast<LocalOrderTableViewItemOperationWidget *>(indexWidget(m_model->index(row, 8)));
    return operation ? operation->orderButton() : nullptr;
}

// First step of a placing. The state is checked before the question and again after it, because
// the dialog runs its own event loop and the table may be refilled while it is open.
void LocalOrderMainTableView::onOrderPressed(int row, int)
{
    if (SendGuard::isSending(placeButton(row)))
        return;
    // value() gives an empty map for a row that no longer exists, which the next check turns away.
    const QVariantMap pressed = groups().value(row).toMap();
    if (pressed.isEmpty() || isPlaced(pressed))
        return;
    const QString groupId = pressed.value(QStringLiteral("id")).toString();
    ConfirmDialog dialog(tr("是否下单到厂家？"), window());
    if (dialog.exec() != 1)
        return;
    // the question let a new page in: the group is the one pressed, wherever it is now
    QVariantMap group;
    // The group's row may have moved: pressed in row 2 and now in row 0, it is row 0's button that
    // must be held.
    int shownAt = -1;
    const QVariantList shown = groups();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown.at(i).toMap().value(QStringLiteral("id")).toString() == groupId) {
            group = shown.at(i).toMap();
            shownAt = i;
        }
    }
    // A group that has left the page, or was placed while the question was open, is dropped
    // without a message.
    if (group.isEmpty() || isPlaced(group))
        return;
    // the row's button stays off from the detail request to the placing's end
    QPushButton *button = placeButton(shownAt);
    // Once begin() has succeeded, the ways out below and in placeWithDetail() must hand the button
    // to end() or endWith().
    if (!SendGuard::begin(button))
        return;
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QStringLiteral("newOrder"));
    const QString path = QStringLiteral("getOrderGroupDetail/%1").arg(group.value(QStringLiteral("id")).toInt());
    QNetworkReply *reply = network ? network->getData(path, false, false) : nullptr;
    if (!reply) {
        SendGuard::end(button);
        warn(tr("下单失败") + tr("：") + tr("无法连接服务器"));
        return;
    }
    // a placing that is never answered must end, so that it can be placed again
    Fendal::VNetwork::limitWait(reply);
    const QPointer<QPushButton> held(button);
    // The group is captured by value, as a refill replaces the map it was read from; `this` is the
    // context object of the answer.
    Fendal::VReply::onFinished(reply, this, [this, group, held](QNetworkReply *ended) {
        placeWithDetail(ended, group, held);
    });
}

// Second step: joins the group with its detail and posts it. Nothing is posted unless the detail
// arrived without an error, could be parsed and has a list under "data".
void LocalOrderMainTableView::placeWithDetail(QNetworkReply *reply, const QVariantMap &group,
                                              QPointer<QPushButton> button)
{
    // `ok` first holds the network result and then the parse result. After a network error parse()
    // is not called, so the failure stands.
    bool ok = reply->error() == QNetworkReply::NoError;
    const QVariantMap detail = ok ? parse(QString::fromUtf8(reply->readAll()), ok).toMap() : QVariantMap();
    // the lines' attributes come from the detail only: without it they
    // would all go to the factory empty
    if (!ok || detail.value(QStringLiteral("data")).type() != QVariant::List) {
        // the notice lets answers in: a refilled page may have taken the button
        WarnDlg::inform(tr("读取订单详情失败，未下单！"), window());
        SendGuard::end(button);
        return;
    }
    bool written = true;
    QByteArray body = serialize(placingBody(group, detail), written);
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QStringLiteral("newOrder"));
    QNetworkReply *placing = network ? network->postJson(QStringLiteral("editOrder"), body) : nullptr;
    if (placing) {
        Fendal::VNetwork::limitWait(placing);
        Fendal::VReply::onFinished(placing, this, &LocalOrderMainTableView::placed);
    } else {
        warn(tr("下单失败") + tr("：") + tr("无法连接服务器"));
    }
    // Reached whether or not the post started; `placing` is null when it did not, after the
    // warning above.
    SendGuard::endWith(button, placing);
}

// Last step. An order counts as placed only after an error-free reply whose JSON map has the msg
// "yes"; the other outcomes warn and return before the success message.
void LocalOrderMainTableView::placed(QNetworkReply *reply)
{
    const QString failed = tr("下单失败") + tr("：");
    if (reply->error() != QNetworkReply::NoError) {
        warn(failed + PlacingFailure::reason(reply));
        // no answer came, but the service may have placed it: the page is
        // read again, so that a placed order loses its button
        const QNetworkReply::NetworkError error = reply->error();
        // Only these three errors cause the page to be read again; after others the rows stay as
        // shown. The page is held weakly and may be gone.
        if (m_page && (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError
                       || error == QNetworkReply::RemoteHostClosedError))
            m_page->refreshCurrentPage(QString());
        return;
    }
    bool ok = true;
    const QVariant answer = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok || answer.type() != QVariant::Map) {
        warn(failed + tr("服务器的回答无法读取"));
        return;
    }
    const QString msg = answer.toMap().value(QStringLiteral("msg")).toString().trimmed();
    // The text is trimmed first, so "yes" with blanks around it is accepted, but the comparison is
    // case-sensitive and "YES" is a refusal.
    if (msg != QLatin1String("yes")) {
        // refused in the server's own words; the order stays as it was
        warn(failed + (msg.isEmpty() ? tr("服务器没有接受") : msg));
        return;
    }
    // The message is created at the first success, as a child of the table, and shown again for
    // later ones.
    if (!m_toast) {
        m_toast = new TipLabel(tr("下单成功！"), this);
        m_toast->move((width() - m_toast->width()) / 2, (height() - m_toast->height()) / 2);
    }
    m_toast->showTimed();
    // the row comes back placed, without its button
    if (m_page)
        m_page->refreshCurrentPage(QString());
}

// show() returns at once, so the caller carries on while the box is open: placed() can warn and
// still refresh the page.
void LocalOrderMainTableView::warn(const QString &text)
{
    auto *box = new OrderMessageBox(window());
    box->setTitle(tr("警告"));
    box->setText(text);
    box->show();
}
