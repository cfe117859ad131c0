/*
 * Shows the order groups page by page and lets the user search, tick, delete and open them or edit
 * the formats. load fetches the list, loadOrders turns it into records owned by m_orders and
 * borrowed by m_shownOrders, and showPage fills the table with the range the pager reports. Table
 * rows and the thumbnail worker hold raw pointers to these records, so both must let go before the
 * records are deleted. A list answer overtaken by a newer load is dropped, and a status answer
 * finds its group by id.
 */
#include "mainorder.h"

#include "confirmdlg.h"
#include "corder.h"
#include "dlgformat.h"
#include "dlgorder.h"
// its header hands out a guarded pointer to the picture dialog
#include "dlgorderimage.h"
#include "orderheaderview.h"
#include "ordertablesetup.h"
#include "ordertableview.h"
#include "paginationtool.h"
#include "searchbox.h"
#include "sendguard.h"
#include "threadjoin.h"
#include "threadorderthumb.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "vreply.h"
#include "warndlg.h"

#include <QCheckBox>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

const int CheckColumnWidth = 70;
const int CodeColumnWidth = 200;

// Serves the list, format, lines and delete requests; the post that marks a group read uses
// another instance.
VNetwork *orderNetwork()
{
    return VNetwork::getInstance(QStringLiteral("order"));
}

QPushButton *titleButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("border-radius:3px;background-color: rgb(53, 143, 240);width: 85px; "
                                         "height : 36px; color: white;font-size:14px;"));
    return button;
}

} // namespace

mainOrder::mainOrder(QWidget *parent)
    : QWidget(parent),
      m_thumbs(new ThreadOrderThumb)
{
    // The widgets must exist before the connects below use them as senders. Nothing is fetched
    // here, so the table stays empty until load runs.
    setupForm();
    connect(m_btnRefresh, &QPushButton::clicked, this, &mainOrder::load);
    connect(m_pager, &PaginationTool::pageChanged, this, &mainOrder::onPageChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &mainOrder::doRowDoubleClicked);
    connect(m_header, &OrderHeaderView::sectionCheckStateChanged, this, &mainOrder::setCheckBoxListState);
    connect(m_btnFormat, &QPushButton::clicked, this, &mainOrder::doEditFormat);
    connect(m_btnDelete, &QPushButton::clicked, this, &mainOrder::doDeleteClicked);
    connect(m_searchBox, &SearchBox::searchEnterPressed, this, &mainOrder::searchWithKeyword);
    // The worker hands its thumbnails back on this thread, after checking
    // that their job is still the newest: a direct call keeps that true.
    connect(m_thumbs, &ThreadOrderThumb::orderThumbFinished, this, &mainOrder::onOrderThumbFinished,
            Qt::DirectConnection);
}

mainOrder::~mainOrder()
{
    // no thumbnail of the records below may come any more
    m_thumbs->setOrderImages({}, {});
    m_thumbs->stopThumbs();
    // a worker still busy after a short while goes on its own and is
    // deleted once it ends; what it makes then is of an older job
    ThreadJoin::finish(m_thumbs);
    // clearOrders tests this pointer: null makes it skip the worker, which may already be deleted
    // by then.
    m_thumbs = nullptr;
    // This dialog was created under our parent, not under us, so it would outlive this widget if
    // it were not deleted here.
    if (m_orderDialog)
        m_orderDialog->deleteLater();
    if (m_formatDialog)
        m_formatDialog->deleteLater();
    // The table is a child and still exists here, since child widgets are destroyed only after
    // this body.
    clearOrders();
}

// Null until a group has been opened for the first time.
DlgOrder *mainOrder::orderDialog() const
{
    return m_orderDialog;
}

// Null until the formats have been edited for the first time.
DlgFormat *mainOrder::formatDialog() const
{
    return m_formatDialog;
}

void mainOrder::setupForm()
{
    setObjectName(QStringLiteral("mainOrder"));
    resize(1103, 587);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    setWindowTitle(QStringLiteral("Form"));
    // Replaces the size set above when there is a screen. The detail dialog later takes its
    // rectangle from this widget's geometry.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    auto *verticalLayout2 = new QVBoxLayout(this);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setSpacing(0);
    verticalLayout2->setContentsMargins(0, 0, 0, 0);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    titleWidget->setFixedHeight(65);
    auto *horizontalLayout = new QHBoxLayout(titleWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(20);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addSpacing(10);
    m_searchBox = new SearchBox(titleWidget);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->setPlaceholderText(tr("请输入搜索内容"));
    m_searchBox->setFixedWidth(250);
    horizontalLayout->addWidget(m_searchBox);
    horizontalLayout->addStretch();
    auto *title = new QLabel(tr("订单"), titleWidget);
    title->setObjectName(QStringLiteral("lblTitle"));
    horizontalLayout->addWidget(title);
    horizontalLayout->addStretch();
    m_btnRefresh = titleButton(QStringLiteral("btnRefresh"), tr("刷新"), titleWidget);
    horizontalLayout->addWidget(m_btnRefresh);
    m_btnFormat = titleButton(QStringLiteral("btnFormat"), tr("订单格式"), titleWidget);
    horizontalLayout->addWidget(m_btnFormat);
    m_btnDelete = new QPushButton(titleWidget);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_btnDelete->setCursor(Qt::PointingHandCursor);
    m_btnDelete->setStyleSheet(QStringLiteral("background-image: url(:/images/order_del.png);width:82px; "
                                              "height: 36px; border:0px solid white;"));
    horizontalLayout->addWidget(m_btnDelete);
    horizontalLayout->addSpacing(20);
    verticalLayout2->addWidget(titleWidget);

    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setStyleSheet(QStringLiteral("background-color:rgb(240,240,240);"));
    auto *verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(20, 20, 20, 20);

    m_table = new OrderTableView(widget);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_header = new OrderHeaderView(Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page size is worked out from the viewport height, so a page is meant to fit without
    // scrolling.
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are chosen by their check boxes, not by the table's own selection.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setStyleSheet(QStringLiteral(
            "QTableView{border:0px solid white;font-size:14px;background-color: rgb(255,255,255); "
            "alternate-background-color:rgb(248, 248, 248);}"
            "QHeaderView::section {background-color:rgb(53,143,240);height: 40px;color: white;font-size : 14px;"
            "font-weight:bold;border : 0px solid white;}"
            "QHeaderView::section:checked{background-color: rgb(53,143,240);font-size:14px;font-weight:bold;"
            "border: 0px solid white;}"));
    m_table->initTable({QString(), tr("订单编号"), tr("图片"), tr("下单人"), tr("下单时间"), tr("订单状态")}, 200, 150,
                       true);
    m_table->setAlternatingRowColors(true);
    // Sections exist only once initTable has made the columns. The mode for all columns comes
    // first, as it would otherwise undo the two fixed ones. In a header 1070 pixels wide, 70 and
    // 200 are taken and the other four columns get 200 each.
    m_header->setSectionResizeMode(QHeaderView::Stretch);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->resizeSection(0, CheckColumnWidth);
    m_header->setSectionResizeMode(COrder::CodeColumn, QHeaderView::Fixed);
    m_header->resizeSection(COrder::CodeColumn, CodeColumnWidth);
    verticalLayout->addWidget(m_table);

    auto *widget2 = new QWidget(widget);
    widget2->setObjectName(QStringLiteral("widget_2"));
    widget2->setMinimumHeight(40);
    widget2->setStyleSheet(QStringLiteral("background-color:white;border:0px solid white;"));
    widget2->setLayoutDirection(Qt::LeftToRight);
    auto *pagerLayout = new QHBoxLayout(widget2);
    pagerLayout->setSpacing(0);
    pagerLayout->setContentsMargins(0, 0, 0, 0);
    m_pager = new PaginationTool(widget2);
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setStyleSheet(QStringLiteral(
            "QPushButton {background-color: white;border: 1px solid rgb(222,222,222);min-width: 40px;"
            "min-height: 35px;color: rgb(58, 58, 58);font-size: 12px;}"
            "QPushButton:pressed {background-color: rgb(53, 143, 240);border: 1px solid rgb(222,222,222);"
            "color: white;}"
            "QLabel {background-color: none;color: rgb(58, 58, 58);font-size: 12px;}"
            "QLineEdit{border: 1px solid rgb(222,222,222);min-width: 30px;min-height: 30px;width : 40px;"
            "color: rgb(127, 127, 127);font-size: 12px;}"));
    m_pager->setCurrentPageStyle(
            QStringLiteral("background-color: rgb(53, 143, 240);border: rgb(222,222,222);color: white;"));
    pagerLayout->addWidget(m_pager);
    pagerLayout->addStretch();
    verticalLayout->addWidget(widget2);
    verticalLayout2->addWidget(widget);
}

void mainOrder::load()
{
    // Each request gets a serial: when refresh is pressed twice, the answer to the first press is
    // ignored even if it arrives last.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply =
            orderNetwork()->getData(VCommand(QStringLiteral("load_order_group")).add(QStringLiteral("cid"), 0));
    if (!reply)
        return;
    VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            onDataRecv(ended);
    });
}

void mainOrder::onDataRecv(QNetworkReply *reply)
{
    qDebug() << "onDataRecv " << QThread::currentThreadId();
    // Measured on every answer rather than once, so a list loaded after the widget was resized
    // gets a page size that fits.
    m_rowsPerPage = rowsThatFit();
    loadOrders(QString::fromUtf8(reply->readAll()));
}

void mainOrder::loadOrders(const QString &text)
{
    qDebug() << "loadOrders " << QThread::currentThreadId();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // An answer that is not JSON, such as an empty one, leaves the present list and page as they
    // are.
    if (error.error != QJsonParseError::NoError)
        return;
    clearOrders();
    // Valid JSON that is not an array yields an empty array here, so the list ends up empty
    // instead of unchanged.
    const QJsonArray list = document.array();
    for (const QJsonValue &element : list) {
        auto *order = new COrder;
        order->read(element.toObject().toVariantMap());
        // Both lists take the same pointer, but only m_orders owns it. As every record is also
        // added to the shown list, a reload drops the filter of an earlier search.
        m_orders.append(order);
        m_shownOrders.append(order);
    }
    // The rows are not filled here; they follow when the pager reports a page to onPageChanged.
    resetPager();
}

void mainOrder::clearOrders()
{
    if (m_thumbs && !m_orders.isEmpty()) {
        // the worker's current job points at these records: end it first
        m_thumbs->setOrderImages({}, {});
    }
    // The rows go before the records, because their cells still point to them. The check box list
    // goes with the rows, as the boxes live inside their index widgets, and the two borrowed
    // collections are emptied before qDeleteAll leaves their pointers dangling.
    m_table->clearSelection();
    m_table->removeAllRows();
    m_checkBoxes.clear();
    m_readOnPage.clear();
    m_shownOrders.clear();
    qDeleteAll(m_orders);
    m_orders.clear();
}

void mainOrder::resetPager()
{
    // -1 stands for no page: the loop in showPage then places no order until the pager reports a
    // range.
    m_first = -1;
    m_last = -1;
    // A search may come before any answer has set the page size.
    if (m_rowsPerPage < 1)
        m_rowsPerPage = rowsThatFit();
    OrderTableSetup::setPagerCount(m_pager, m_shownOrders.size(), m_rowsPerPage);
}

int mainOrder::rowsThatFit() const
{
    // at least one row: a page size of 0 would leave the pager without pages
    return qMax(1, m_table->viewport()->height() / COrder::RowHeight);
}

void mainOrder::onPageChanged(int page, int first, int last)
{
    // Page 0 carries no range to show, so the table keeps its present rows.
    if (page == 0)
        return;
    // Both ends are indexes into m_shownOrders and inclusive. With 7 rows a page, the second page
    // is 7 to 13, and index 9 goes into row 2.
    m_first = first;
    m_last = last;
    showPage();
}

void mainOrder::showPage()
{
    m_table->clearSelection();
    m_table->removeAllRows();
    m_checkBoxes.clear();
    // The new job below is given the current viewed state of each record, so the marks against
    // older thumbnails are no longer needed.
    m_readOnPage.clear();
    // Every page gets its full number of rows, so a short last page keeps its height. The rows
    // left over carry no record, which is why readers of rowRecord test for null.
    for (int i = 0; i < m_rowsPerPage; ++i) {
        qDebug() << "addRow empty " << QThread::currentThreadId();
        const int row = m_table->appendRow();
        m_table->setRowHeight(row, COrder::RowHeight);
    }

    QMap<COrder *, QStringList> pictures;
    QMap<COrder *, bool> viewed;
    // The pager's range may reach past the list. With 10 orders and a range of 7 to 13, indexes 7
    // to 9 fill rows 0 to 2 and rows 3 to 6 stay blank. A first index of -1 ends the loop at once.
    for (int i = m_first; i >= 0 && i <= m_last && i < m_shownOrders.size(); ++i) {
        COrder *order = m_shownOrders.at(i);
        const int row = i - m_first;
        if (row >= m_table->rowCount())
            break;
        addOrderRow(order, row);
        addRowCheckBox(row);
        pictures.insert(order, order->imageList());
        viewed.insert(order, order->isViewed());
    }
    // Also called when the page holds no orders, so that the job of the previous page is replaced
    // in that case too.
    m_thumbs->setOrderImages(pictures, viewed);
    m_thumbs->startThumbs();
}

void mainOrder::addOrderRow(COrder *order, int row)
{
    if (!order)
        return;
    qDebug() << "addRow " << row;
    order->writeRow(m_table, row);
    qDebug() << "addRow End";
}

void mainOrder::addRowCheckBox(int row)
{
    auto *container = new QWidget;
    container->setStyleSheet(QStringLiteral("background-color: transparent;"));
    auto *layout = new QVBoxLayout(container);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(10, 0, 0, 0);
    auto *box = new QCheckBox(container);
    box->setStyleSheet(QStringLiteral(
            "QCheckBox::indicator{height: 22px; width: 22px; background-color: transparent;}"
            "QCheckBox::indicator:unchecked{border-image: url(:/images/checkBox_uncheck.png)}"
            "QCheckBox::indicator:checked{border-image: url(:/images/checkBox_checked.png)}"));
    // A new box follows the header, so with the header ticked, the rows of the next page come up
    // ticked as well.
    box->setChecked(m_header->isChecked());
    layout->addWidget(box);
    // clicked comes from the user's click and not from setChecked, so ticking all boxes from the
    // header does not call back into the header for each box.
    connect(box, &QCheckBox::clicked, this, &mainOrder::updateHeaderCheckBoxState);
    // The position in the list has to equal the table row, since doDeleteClicked uses one number
    // for both. showPage adds rows in ascending order, so this appends in practice, and the bound
    // keeps any other row inside the list.
    m_checkBoxes.insert(qBound(0, row, m_checkBoxes.size()), box);
    // The view takes ownership of the container, and with it of the box.
    m_table->setIndexWidget(m_table->model()->index(row, 0), container);
}

void mainOrder::onOrderThumbFinished(COrder *order, const QPixmap &thumb)
{
    if (m_readOnPage.contains(order))
        return;
    // The row is found by comparing pointers, as the thumbnail does not come with a row number. An
    // order that is not on the current page matches none, and its thumbnail is dropped.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (rowRecord<COrder>(m_table, row) == order)
            COrder::showThumb(m_table, row, thumb);
    }
}

void mainOrder::searchWithKeyword(const QString &keyword)
{
    // An empty keyword is contained in every string, so searching for nothing or for blanks brings
    // the whole list back. The match is case sensitive and covers creation time and customer only.
    const QString key = keyword.trimmed();
    m_shownOrders.clear();
    for (COrder *order : qAsConst(m_orders)) {
        if (order->create_time.contains(key) || order->customer.contains(key))
            m_shownOrders.append(order);
    }
    resetPager();
    // Called directly as well, because the pager may report page 0 or nothing when there is no
    // hit. The range is then still -1, and the old rows give way to blank ones.
    showPage();
}

// Reaches only the boxes of the current page, as the list is rebuilt with every page.
void mainOrder::setCheckBoxListState(bool checked)
{
    for (QCheckBox *box : qAsConst(m_checkBoxes)) {
        qDebug() << "setCheckBoxListState" << checked;
        box->setChecked(checked);
    }
}

void mainOrder::updateHeaderCheckBoxState(bool checked)
{
    // One unticked box is enough to clear the header, without looking at the others.
    if (!checked) {
        m_header->setChecked(false);
        return;
    }
    // The header is ticked only when the whole page is: with three orders and two ticked, the loop
    // returns at the third and the header stays as it was.
    for (const QCheckBox *box : qAsConst(m_checkBoxes)) {
        if (!box->isChecked())
            return;
    }
    m_header->setChecked(true);
}

void mainOrder::doRowClicked(const QModelIndex &)
{
    m_table->clearSelection();
}

void mainOrder::doRowDoubleClicked(const QModelIndex &index)
{
    // A blank filler row has no record and so opens nothing.
    COrder *order = rowRecord<COrder>(m_table, index.row());
    if (!order)
        return;
    // Both waits are quiet: no reply handler and no click can replace the
    // records before the detail has its copy.
    VNetwork *network = orderNetwork();
    const QJsonDocument format = QJsonDocument::fromJson(
            network->runCmd(VCommand(QStringLiteral("load_group_format")).add(QStringLiteral("gid"), order->id))
                    .toUtf8());
    // Text that does not parse gives a null document, which is neither object nor array. Such an
    // answer, here or for the lines below, ends the method without a message and before the dialog
    // is touched.
    if (!format.isObject())
        return;
    const QJsonDocument lines = QJsonDocument::fromJson(network->runCmd(order->loadOrderCommand()).toUtf8());
    if (!lines.isArray())
        return;

    // Made on the first opened group and reused afterwards. It shares our parent and takes our
    // geometry, so it lies over this widget, and raise brings it to the front.
    if (!m_orderDialog)
        m_orderDialog = new DlgOrder(geometry(), parentWidget());
    m_orderDialog->setGroup(format.object().toVariantMap(), lines.array().toVariantList(), order->customer);
    m_orderDialog->show();
    m_orderDialog->raise();

    // marking the group read has no control to guard: it sets the same state
    // however often it goes, and goes only while the group is still unread
    if (order->status != 0)
        return;
    QByteArray body = QJsonDocument(QJsonObject::fromVariantMap(order->viewedStatusMap())).toJson(QJsonDocument::Compact);
    QNetworkReply *reply =
            VNetwork::getInstance(QStringLiteral("defalut"))->postData(VCommand(QStringLiteral("setOrderStatus")), body);
    // the row says "read" once the server has it; the answer finds its group
    // by id, as a reload may have replaced the records meanwhile
    const int groupId = order->id;
    if (reply)
        VReply::onFinished(reply, this, [this, groupId](QNetworkReply *ended) { saveStateDone(ended, groupId); });
}

void mainOrder::saveStateDone(QNetworkReply *reply, int groupId)
{
    const QString answer = QString::fromUtf8(reply->readAll());
    // Only the exact text "yes" counts as success. Anything else, including an empty body, is
    // shown to the user, and the record stays unread.
    if (answer != QLatin1String("yes")) {
        WarnDlg::inform(tr("更改订单状态失败:") + answer);
        return;
    }
    COrder *order = nullptr;
    for (COrder *candidate : qAsConst(m_orders)) {
        if (candidate->id == groupId)
            order = candidate;
    }
    // The group may be gone after a reload, or may already be marked, for instance when two
    // openings each sent a post. Both cases leave nothing to change.
    if (!order || order->status != 0)
        return;
    order->setStatus(1);
    // A group that is not on the current page has no row to refresh; its record keeps the new
    // status all the same.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (rowRecord<COrder>(m_table, row) != order)
            continue;
        // from now on the worker's thumbnail of the group (made as unread) is stale
        m_readOnPage.insert(order);
        order->showInRow(m_table, row);
    }
}

void mainOrder::doEditFormat()
{
    // the editor's run and both posts count as one send of the button
    SendGuard::Scope guard(m_btnFormat);
    // False while an earlier run of this button has not ended; the scope ends the guard on each
    // return below.
    if (!guard)
        return;
    if (!m_formatDialog)
        m_formatDialog = new DlgFormat(this);
    // Without the current formats the editor is not opened, so nothing can be posted from an empty
    // form.
    if (!m_formatDialog->loadFormats())
        return;
    // exec runs its own event loop, in which the dialog can be deleted, hence the second look at
    // the pointer before its formats are read.
    if (m_formatDialog->exec() != QDialog::Accepted || !m_formatDialog)
        return;
    if (!DlgFormat::postFormats(m_formatDialog->allFormats(), m_formatDialog->fixFormats()))
        WarnDlg::inform(tr("保存失败!"), this);
}

void mainOrder::doDeleteClicked()
{
    qDebug() << "doDeleteClicked " << m_checkBoxes.size() << QThread::currentThreadId();
    // Only a look at the guard: it is taken further down, once there is something to delete, so
    // the early returns need no release.
    if (SendGuard::isSending(m_btnDelete))
        return;
    QStringList ids;
    // Only the current page is covered, since m_checkBoxes holds no boxes of other pages.
    for (int row = 0; row < m_checkBoxes.size(); ++row) {
        if (!m_checkBoxes.at(row)->isChecked())
            continue;
        // A blank row has no box, but the record is still tested before its id is used.
        if (const COrder *order = rowRecord<COrder>(m_table, row))
            ids << order->idText();
    }
    if (ids.isEmpty())
        return;
    // Taken before the question opens, so the button cannot start a second delete while the first
    // waits for an answer. From here on each way out has to end the guard.
    if (!SendGuard::begin(m_btnDelete))
        return;
    ConfirmDlg question(window());
    question.setTitle(tr("确认删除"));
    question.setText(tr("删除后，该操作将无法恢复，确认？"));
    if (question.exec() != QDialog::Accepted) {
        SendGuard::end(m_btnDelete);
        return;
    }
    // The ids were collected before the question, so a reload while it is open does not change
    // which groups are deleted. Ids 3 and 8 go out as "3,8".
    QNetworkReply *reply = orderNetwork()->getData(
            VCommand(QStringLiteral("delete_order_group")).add(QStringLiteral("idStr"), ids.join(QLatin1Char(','))));
    if (reply)
        VReply::onFinished(reply, this, &mainOrder::onDeleteOrderGroupCallback);
    // Ties the end of the guard to the reply. It is called for a null reply too, so that begin has
    // its counterpart when nothing was sent.
    SendGuard::endWith(m_btnDelete, reply);
}

void mainOrder::onDeleteOrderGroupCallback(QNetworkReply *reply)
{
    const QString answer = QString::fromUtf8(reply->readAll());
    // A full reload replaces the records, the page count and the ticks in one go, instead of
    // taking single rows out. On any other answer the list and its ticks stay, so the user can try
    // again.
    if (answer == QLatin1String("yes"))
        load();
    else
        WarnDlg::inform(tr("保存出错") + answer, this);
}
