/*
 * Builds the full-screen window for scanned orders and connects its buttons, date range and search
 * field to the order table. A date change or a refresh empties the table and starts a load, whose
 * answer refills it. Clicks are routed by column to editing, to recalculating the price or to an
 * edit form that is already open. The edit form and the print window are created on first use and
 * then kept, and an edited order comes back from the form by signal.
 */
#include "scanorderwidget.h"

#include "button.h"
#include "confirmdlg.h"
#include "scanorderadd.h"
#include "scanorderview.h"
#include "scanorderwidgetutil.h"
#include "scanprintwidget.h"
#include "script.h"
#include "sendguard.h"
#include "titlebar.h"
#include "warndlg.h"
#include "xdateedit.h"
#include "xlineedit.h"

#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

Button *linkButton(const QString &name, const QString &text, const QSize &size, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setTextColor(QStringLiteral("blue"));
    button->setFixedSize(size);
    button->setHoverUnderline();
    return button;
}

} // namespace

ScanOrderWidget::ScanOrderWidget(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // Comes first, because the connections below need the widgets it creates.
    setupForm();
    m_util = new ScanOrderWidgetUtil(this);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // Set before sDateChanged is connected, so filling in today's date cannot start a load of its
    // own; the constructor's last line starts the first one.
    m_searchWidget->setDates(QDate::currentDate(), QDate::currentDate());
    m_script = new Script(this);

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_btnEdit, &Button::clicked, this, &ScanOrderWidget::doEdit);
    connect(m_searchWidget, &XDateEdit::sDateChanged, this, &ScanOrderWidget::loadOrderByDate);
    connect(m_lineEditSearch, &QLineEdit::textChanged, this, &ScanOrderWidget::doSearch);
    connect(m_orderView, &QAbstractItemView::clicked, this, &ScanOrderWidget::doClicked);
    connect(m_btnDel, &Button::clicked, this, &ScanOrderWidget::doDel);
    connect(m_btnPrint, &Button::clicked, this, &ScanOrderWidget::showPrintWidget);
    connect(m_btnRefresh, &Button::clicked, this, &ScanOrderWidget::loadOrderByDate);
    connect(m_util, &ScanOrderWidgetUtil::sLoadOrderDone, this, &ScanOrderWidget::loadOrderDone);

    loadOrderByDate();
}

ScanOrderWidget::~ScanOrderWidget() = default;

void ScanOrderWidget::setupForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(1138, 469);
    setAutoFillBackground(true);

    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("widget"));

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    // The selector names this one widget, which keeps the head image from being drawn on the
    // button and label inside it as well.
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    m_btnBack = new Button(titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":/images/retreat_exit.png"), QStringLiteral(":/images/retreat_enter.png"),
                         QStringLiteral(":/images/retreat_press.png"));
    auto *title = new QLabel(titleWidget);
    title->setObjectName(QStringLiteral("lblTitle_2"));
    title->setText(QStringLiteral("<html><head/><body><p><span style=\" color:#ffffff;\">") + tr("扫描订单")
                   + QStringLiteral("</span></p></body></html>"));
    auto *head = new QHBoxLayout(titleWidget);
    head->setSpacing(0);
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(m_btnBack);
    head->addWidget(title);
    head->addStretch();

    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("widget_2"));
    tools->setFixedHeight(45);
    m_btnPrint = linkButton(QStringLiteral("btnPrint"), tr("打印"), QSize(85, 35), tools);
    m_btnEdit = linkButton(QStringLiteral("btnEdit"), tr("修改"), QSize(85, 35), tools);
    m_btnDel = linkButton(QStringLiteral("btnDel"), tr("删除"), QSize(85, 35), tools);
    m_lineEditSearch = new XLineEdit(tools);
    m_lineEditSearch->setObjectName(QStringLiteral("lineEdit_search"));
    m_btnSearch = linkButton(QStringLiteral("btnSearch"), tr("搜索"), QSize(60, 35), tools);
    m_searchWidget = new XDateEdit(tools);
    m_searchWidget->setObjectName(QStringLiteral("SearchWidget"));
    m_btnRefresh = linkButton(QStringLiteral("btnRefresh"), tr("刷新"), QSize(60, 35), tools);
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(0);
    row->addSpacing(20);
    row->addWidget(m_btnPrint);
    row->addWidget(m_btnEdit);
    row->addWidget(m_btnDel);
    row->addStretch();
    row->addWidget(m_lineEditSearch);
    row->addWidget(m_btnSearch);
    row->addWidget(m_searchWidget);
    row->addWidget(m_btnRefresh);
    row->addSpacing(40);

    m_orderView = new ScanOrderView(this);
    m_orderView->setObjectName(QStringLiteral("orderView"));

    auto *column = new QVBoxLayout;
    column->addWidget(m_titleBar);
    column->addWidget(titleWidget);
    column->addWidget(tools);
    column->addWidget(m_orderView);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(column, 0, 0);
}

void ScanOrderWidget::loadOrderByDate()
{
    // Emptied before the request goes out, so orders of the previous period are not left on
    // screen, or open to a search, beside the new dates.
    m_orderView->clearOrders();
    m_util->loadScanOrders(m_searchWidget->startDateText(), m_searchWidget->endDateText());
}

void ScanOrderWidget::loadOrderDone(const QString &text)
{
    // rows a search showed while the load ran go first
    m_orderView->clearRows();
    // An answer that does not parse adds no rows, so the table then stays empty.
    m_orderView->fillOrders(text);
}

void ScanOrderWidget::ensureEditDialog()
{
    // The form is created once and reused; creating it again would also connect sUpdateOrder a
    // second time.
    if (m_editDialog)
        return;
    m_editDialog = new ScanOrderAdd(this);
    QRect desktop;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        desktop = screen->virtualGeometry();
    // Centres the form: on a desktop 1920 wide, a form 800 wide is placed at x = (1920 - 800) / 2
    // = 560.
    m_editDialog->move((desktop.width() - m_editDialog->width()) / 2, (desktop.height() - m_editDialog->height()) / 2);
    connect(m_editDialog, &ScanOrderAdd::sUpdateOrder, this, &ScanOrderWidget::doUpdateRow);
}

void ScanOrderWidget::editRow(int row)
{
    // currentRow() gives -1 when the table has no current cell.
    if (row < 0) {
        WarnDlg dialog(this);
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("请选择订单行！"));
        dialog.exec();
        return;
    }
    // Uses the form without a null check, so callers have to make sure it exists: doEdit creates
    // it, and doClicked tests the pointer. The form gets the full record, attributes included.
    m_editDialog->setOrder(m_orderView->orderAt(row));
    m_editDialog->show();
    m_editDialog->raise();
}

void ScanOrderWidget::doEdit()
{
    ensureEditDialog();
    editRow(m_orderView->currentRow());
}

void ScanOrderWidget::doClicked(const QModelIndex &index)
{
    // Column 11 is the detail link and column 9 the money.
    if (index.column() == 11) {
        doEdit();
    } else if (index.column() == 9) {
        // Clicking the money works the price out again, which also lets a row marked as not
        // calculable be tried once more.
        recalculateRow(index.row());
    } else if (m_editDialog && !m_editDialog->isHidden()) {
        // While the form is open it follows the clicked row; a closed or not yet created form is
        // left alone.
        editRow(m_orderView->currentRow());
    }
}

void ScanOrderWidget::recalculateRow(int row)
{
    const QVariantMap order = m_orderView->orderAt(row);
    // Values of the order handled before must go, or a field this order lacks would still hold the
    // old one.
    m_script->clearValues();
    for (auto it = order.cbegin(); it != order.cend(); ++it)
        m_script->setValue(it.key(), it.value().toString());
    m_script->load(order.value(QStringLiteral("pid")).toString());
    m_script->calculateArea();
    m_script->calculateMoney();
    // The result goes to the row and its loaded order only; unlike the first pricing after a load,
    // nothing is sent to the server here. With a failure text, the money is blanked and the cell
    // shows the notice.
    m_orderView->setRowAreaMoney(m_script->totalMoneyText(), m_script->areaText(), row, m_script->failureText());
}

void ScanOrderWidget::doDel()
{
    if (m_orderView->currentRow() < 0) {
        WarnDlg dialog(this);
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("请选择要删除的行！"));
        dialog.exec();
        return;
    }
    // Held until the method returns, so it covers both the question and the blocking delete; when
    // the guard is not obtained, the click is ignored.
    SendGuard::Scope sending(m_btnDel);
    if (!sending)
        return;
    ConfirmDlg confirm(parentWidget());
    confirm.setText(tr("是否删除选中订单？"));
    if (confirm.exec() != QDialog::Accepted)
        return;
    m_orderView->deleteSelected();
}

void ScanOrderWidget::doSearch(const QString &text)
{
    // Runs on every change of the text and rebuilds the rows from the loaded orders, so no request
    // is made while typing.
    m_orderView->searchOrders(text);
}

void ScanOrderWidget::doUpdateRow(const QVariantMap &order)
{
    // Matched by id and not by row: the form stays open while the table can be searched, reloaded
    // or reduced, so the row it was opened from may hold another order by now.
    m_orderView->updateOrder(order);
}

void ScanOrderWidget::showPrintWidget()
{
    if (!m_printWidget)
        m_printWidget = new ScanPrintWidget(this);
    // Takes the selected rows, not just the current one, so several orders can be printed
    // together.
    const QVariantList orders = m_orderView->selectedOrders();
    if (orders.isEmpty()) {
        WarnDlg dialog(this);
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("请选择要打印的行！"));
        dialog.exec();
        return;
    }
    // a sheet would add an order its formula could not price as 0
    for (const QVariant &order : orders) {
        const QString failure = order.toMap().value(ScanOrderView::failureKey()).toString();
        // One unpriced order stops the whole print: if the second of three has a failure text, the
        // notice names that product with the reason, and none of the three is handed to the print
        // window.
        if (failure.isEmpty())
            continue;
        WarnDlg dialog(this);
        dialog.setTitle(tr("提示"));
        dialog.setText(tr("无法打印：") + order.toMap().value(QStringLiteral("pName")).toString() + QLatin1Char('\n') + failure);
        dialog.exec();
        return;
    }
    // Replaces the orders on each call, as the same print window serves every selection.
    m_printWidget->setOrders(orders);
    m_printWidget->show();
    m_printWidget->raise();
}
