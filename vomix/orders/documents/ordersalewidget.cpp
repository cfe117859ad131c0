/*
 * Builds a sale bill as a live widget, m_report, and hands that same widget to export and print,
 * so what stands on screen is what comes out. A caller sets the group first and the order lines
 * second, because the request for the other-money items uses the group id stored by the first
 * step. Those items arrive later and are appended below the order rows, unless a newer rebuild has
 * begun. The title and the three contact lines belong to the dealer rather than the group: they
 * are kept in VSetting and read back when the widget is built.
 */
#include "ordersalewidget.h"

#include "button.h"
#include "clientordergroup.h"
#include "money.h"
#include "orderdata.h"
#include "orderdocumentoutput.h"
#include "payprocessdlg.h"
#include "photomanager.h"
#include "renamedlg.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Used for the title row and for every row below it. loadOrderGroupInfoDone also adds it up to
// find the table's height, so rows of another height would break that sum.
const int kSaleRowHeight = 60;

Button *saleSendButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(125, 40);
    button->setImages(QStringLiteral(":/images/send_order.png"), QStringLiteral(":/images/send_order_press.png"),
                      QStringLiteral(":/images/send_order_press.png"));
    button->setText(text);
    button->setTextColor(QStringLiteral("white"));
    return button;
}

QStandardItem *saleCentred(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// "2016-05-03 ..." shows as "16-05-03"
QString saleShortDate(const QString &date)
{
    return date.mid(2, 8);
}

QLabel *saleCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Builds the widget tree, then styles and fills it, and connects the signals last. Some parents
// given in the initialisers are provisional: the layouts move the title button into m_report, the
// amounts and edits into the footer, and m_report itself into the scrolled contents.
OrderSaleWidget::OrderSaleWidget(QWidget *parent)
    : QWidget(parent)
    , m_model(new QStandardItemModel(0, 8, this))
    , m_btnBack(new Button(this))
    , m_btnExport(saleSendButton(QStringLiteral("btnExport"), QStringLiteral("导出"), this))
    , m_btnPrint(saleSendButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), this))
    , m_lblTitle(new Button(this))
    , m_scroll(new QScrollArea(this))
    , m_report(new QWidget)
    , m_header(new QTableWidget(3, 6, m_report))
    , m_table(new QTableView(m_report))
    , m_lblMoney(new QLabel(m_report))
    , m_lblPay(new QLabel(m_report))
    , m_lblleftMoney(new QLabel(m_report))
    , m_lineEditPhone(new QLineEdit(m_report))
    , m_lineEditAddress(new QLineEdit(m_report))
    , m_lineEditStatement(new QLineEdit(m_report))
{
    auto *titleBar = new TitleBar(this);
    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    auto *titleName = new QLabel(QStringLiteral("销售单"), titleWidget);
    titleName->setObjectName(QStringLiteral("lblTitleName"));
    titleName->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_btnBack);
    titleRow->addWidget(titleName);
    titleRow->addStretch();

    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("widget_2"));
    tools->setFixedHeight(50);
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->addStretch();
    toolRow->addWidget(m_btnExport);
    toolRow->addWidget(m_btnPrint);

    // the document: what export and print take
    m_report->setObjectName(QStringLiteral("widget_report"));
    // A fixed width keeps the document the same on any screen size. The side margins of 20 leave
    // 860 pixels for the tables inside.
    m_report->setFixedWidth(900);
    m_report->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *footer = new QWidget(m_report);
    footer->setObjectName(QStringLiteral("widget_3"));
    footer->setFixedHeight(110);
    auto *footerGrid = new QGridLayout(footer);
    m_lblMoney->setObjectName(QStringLiteral("lblMoney"));
    m_lblPay->setObjectName(QStringLiteral("lblPay"));
    m_lblleftMoney->setObjectName(QStringLiteral("lblleftMoney"));
    m_lineEditPhone->setObjectName(QStringLiteral("lineEdit_Phone"));
    m_lineEditAddress->setObjectName(QStringLiteral("lineEdit_address"));
    m_lineEditStatement->setObjectName(QStringLiteral("lineEdit_statement"));
    footerGrid->addWidget(saleCaption(QStringLiteral("总金额："), footer), 0, 0);
    footerGrid->addWidget(m_lblMoney, 0, 1);
    footerGrid->addWidget(saleCaption(QStringLiteral("定金："), footer), 0, 2);
    footerGrid->addWidget(m_lblPay, 0, 3);
    footerGrid->addWidget(saleCaption(QStringLiteral("余额："), footer), 0, 4);
    footerGrid->addWidget(m_lblleftMoney, 0, 5);
    footerGrid->addWidget(saleCaption(QStringLiteral("联系电话："), footer), 1, 0);
    footerGrid->addWidget(m_lineEditPhone, 1, 1, 1, 2);
    footerGrid->addWidget(saleCaption(QStringLiteral("地址："), footer), 1, 3);
    footerGrid->addWidget(m_lineEditAddress, 1, 4, 1, 2);
    footerGrid->addWidget(saleCaption(QStringLiteral("申明："), footer), 2, 0);
    footerGrid->addWidget(m_lineEditStatement, 2, 1, 1, 5);

    auto *reportColumn = new QVBoxLayout(m_report);
    reportColumn->setContentsMargins(20, 9, 20, 9);
    reportColumn->setSpacing(20);
    reportColumn->addWidget(m_lblTitle);
    reportColumn->addWidget(m_header);
    reportColumn->addWidget(m_table);
    reportColumn->addWidget(footer);

    auto *middle = new QVBoxLayout;
    middle->addWidget(tools);
    middle->addWidget(m_report);
    auto *contents = new QWidget;
    auto *centredRow = new QHBoxLayout(contents);
    // Equal expanding spacers on both sides keep the bill centred when the window is wider than
    // it.
    centredRow->addSpacerItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    centredRow->addLayout(middle);
    centredRow->addSpacerItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_scroll->setObjectName(QStringLiteral("scrollArea_2"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(contents);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(titleBar);
    outer->addWidget(titleWidget);
    outer->addWidget(m_scroll, 1);
    resize(1138, 735);

    initStyle();

    // after initStyle, so the remembered texts are not written back
    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    // One slot serves all three edits, so a change in one of them stores all three texts.
    for (QLineEdit *edit : { m_lineEditStatement, m_lineEditPhone, m_lineEditAddress })
        connect(edit, &QLineEdit::textChanged, this, &OrderSaleWidget::doRememberSaleInfo);
    connect(m_btnExport, &Button::clicked, this, &OrderSaleWidget::doExport);
    connect(m_btnPrint, &Button::clicked, this, &OrderSaleWidget::doPrint);
    connect(m_lblTitle, &Button::clicked, this, &OrderSaleWidget::doRenameTitle);
    connect(m_table, &QTableView::clicked, this, &OrderSaleWidget::doClicked);
}

// Called once, from the constructor, after the layouts exist. It also gives the table its model
// and creates the header cells, which setOrderGroup and setOrders rely on.
void OrderSaleWidget::initStyle()
{
    // Replaces the constructor's size with the screen area that the desktop leaves free for
    // windows.
    setGeometry(QApplication::desktop()->availableGeometry());
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":/images/retreat_exit.png"), QStringLiteral(":/images/retreat_enter.png"),
                         QStringLiteral(":/images/retreat_press.png"));

    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setFixedSize(858, 40);
    m_lblTitle->setFont(QFont(QStringLiteral("微软雅黑"), 24));
    m_lblTitle->setTextColor(QStringLiteral("blue"));
    m_lblTitle->setTip(QStringLiteral("单击修改标题"));

    m_header->setObjectName(QStringLiteral("tableWidget"));
    m_header->setFixedHeight(120);
    m_header->setFrameShape(QFrame::NoFrame);
    m_header->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_header->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_header->horizontalHeader()->hide();
    m_header->verticalHeader()->hide();
    // Three pairs of caption and value: 3 * (100 + 186) = 858 pixels, the same total as the nine
    // columns of the order table and the width of the title.
    const int widths[] = { 100, 186, 100, 186, 100, 186 };
    for (int column = 0; column < 6; ++column)
        m_header->setColumnWidth(column, widths[column]);
    // A new QTableWidget has no items, and item() would return null. Filling all 18 cells here
    // lets the code below and setOrderGroup write to them without a check.
    for (int row = 0; row < 3; ++row) {
        m_header->setRowHeight(row, 40);
        for (int column = 0; column < 6; ++column) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            m_header->setItem(row, column, item);
        }
    }
    const QStringList fixed { QStringLiteral("客户姓名："), QStringLiteral("客户电话："), QStringLiteral("安装地址："),
                              QStringLiteral("下单日期："), QStringLiteral("测量日期："), QStringLiteral("安装日期：") };
    // Captions go to columns 0, 2 and 4, three to a row, leaving the odd columns for the values.
    // For i = 4, the measuring date, that is row 1, column 2, and its value belongs in row 1,
    // column 3.
    for (int i = 0; i < fixed.size(); ++i)
        m_header->item(i / 3, (i % 3) * 2)->setText(fixed.at(i));
    m_header->item(2, 0)->setText(QStringLiteral("备注："));
    // The note takes the rest of its row, so its text lives in cell (2, 1) and the cells in
    // columns 2 to 5 are covered.
    m_header->setSpan(2, 1, 1, 5);

    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setMinimumHeight(500);
    m_table->setFrameShape(QFrame::StyledPanel);
    // With both scroll bars off, rows beyond the table's height cannot be reached by a bar, so the
    // height has to grow with the content; loadOrderGroupInfoDone raises the minimum for that.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setIconSize(QSize(40, 40));
    m_table->setModel(m_model);

    const QString line = QStringLiteral("border:none;\nborder-bottom:1px solid #444;\nbackground-color: rgb(255, 255, 255);");
    for (QLineEdit *edit : { m_lineEditPhone, m_lineEditAddress, m_lineEditStatement })
        edit->setStyleSheet(line);

    // An empty stored title falls back to the factory name followed by the word for sale bill. The
    // fallback is worked out here, when the widget is built, and is not stored at this point.
    const Fendal::VSetting settings;
    const QString title = settings.text(QStringLiteral("sale_title"));
    m_lblTitle->setText(title.isEmpty() ? settings.text(QStringLiteral("factory_name")) + QStringLiteral("销售单")
                                        : title);
    m_lineEditPhone->setText(settings.text(QStringLiteral("sale_phone")));
    m_lineEditAddress->setText(settings.text(QStringLiteral("sale_address")));
    m_lineEditStatement->setText(settings.text(QStringLiteral("sale_statement")));
}

// Fills the header cells and the amounts, and stores the group id for the next setOrders call. It
// does not touch the order table, so showing another group takes both calls, this one first.
void OrderSaleWidget::setOrderGroup(ClientOrderGroup *group)
{
    // The widget can be filled again for another group, so the view goes back to the top of the
    // bill.
    m_scroll->verticalScrollBar()->setValue(0);
    // A null group is shown through a default-constructed record, which lets the same assignments
    // overwrite what the previous group left in the cells.
    const ClientOrderGroup empty;
    const ClientOrderGroup &shown = group ? *group : empty;
    m_groupId = shown.id;
    m_header->item(0, 1)->setText(shown.customerName);
    m_header->item(0, 3)->setText(shown.phone);
    m_header->item(0, 5)->setText(shown.address);
    m_header->item(1, 1)->setText(saleShortDate(shown.createTime));
    m_header->item(1, 3)->setText(saleShortDate(shown.measureTime));
    m_header->item(1, 5)->setText(saleShortDate(shown.installTime));
    m_header->item(2, 1)->setText(shown.note);
    // the bill shows what is owed to the cent, on screen and so in export and print
    const qint64 total = Money::units(shown.money);
    // The balance is taken from the whole-number units, not from the displayed texts, so it is
    // exactly the total minus the deposit: 1000 units less 300 leaves 700.
    const qint64 paid = Money::units(shown.payMoney);
    m_lblMoney->setText(PayProcessDlg::exactText(total));
    m_lblPay->setText(PayProcessDlg::exactText(paid));
    m_lblleftMoney->setText(PayProcessDlg::exactText(total - paid));
    // Without a group the three amounts are blanked, so the bill shows no figures worked out from
    // an empty record.
    if (!group) {
        m_lblMoney->clear();
        m_lblPay->clear();
        m_lblleftMoney->clear();
    }
}

// Starts from an empty table, title row included, and adds the order rows at once; the other-money
// rows follow when the reply arrives. The OrderData objects are read during the call and no
// pointer to them is kept, but each entry in the list must be non-null.
void OrderSaleWidget::setOrders(const QList<OrderData *> &orders)
{
    m_model->removeRows(0, m_model->rowCount());
    const QStringList titles { QStringLiteral("图片"), QStringLiteral("位置"),      QStringLiteral("产品"),
                               QStringLiteral("颜色"), QStringLiteral("单价"),      QStringLiteral("总宽*总高"),
                               QStringLiteral("面积/数量"), QStringLiteral("金额"), QStringLiteral("客户备注") };
    // The titles are an ordinary first row of the model, since the view's own header is hidden.
    // Order lines therefore start at row 1, and doClicked looks for the size title in row 0,
    // column 5.
    QList<QStandardItem *> titleRow;
    for (const QString &title : titles)
        titleRow << saleCentred(title);
    titleRow.at(5)->setToolTip(QStringLiteral("单价切换高宽排序！"));
    m_model->appendRow(titleRow);
    m_table->setRowHeight(0, kSaleRowHeight);
    // Applied after the title row is in: the model is created with eight columns and appending
    // nine items widens it, so before that the ninth column has no width to set. The widths add up
    // to 60 + 7 * 100 + 98 = 858.
    const int widths[] = { 60, 100, 100, 100, 100, 100, 100, 100, 98 };
    for (int column = 0; column < 9; ++column)
        m_table->setColumnWidth(column, widths[column]);

    for (OrderData *line : orders) {
        appendOrderRow(QIcon(line->picture),
                       { { "position", line->position },   { "product_name", line->product_name },
                         { "color", line->color },         { "price", line->price },
                         { "width", line->width },         { "height", line->height },
                         { "area", line->area },           { "money_final", line->money_final },
                         { "user_note", line->user_note } });
    }

    // the answer belongs to this group and this table only
    const QString command =
        Fendal::VCommand(QStringLiteral("load_order_group_other_money")).add(QStringLiteral("gid"), m_groupId);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command);
    // Taken before the null check, so a rebuild that could not send its request still outdates the
    // earlier one. Otherwise a late answer for the previous group would add its rows to the new
    // table.
    const quint64 serial = m_loads.begin();
    if (!reply)
        return;
    m_wait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadOrderGroupOtherMoneyDone(ended);
    });
}

// Both sources of order lines come through here, setOrders with a map it builds and
// loadOrderGroupInfoDone with the map from the reply, so the keys must match the names in that
// reply. A missing key gives an empty cell. The cells follow the order of the titles in setOrders,
// and width 120 with height 200 becomes "120*200".
void OrderSaleWidget::appendOrderRow(const QIcon &icon, const QVariantMap &texts)
{
    auto text = [&texts](const char *key) { return texts.value(QString::fromLatin1(key)).toString(); };
    auto *picture = new QStandardItem;
    picture->setIcon(icon);
    m_model->appendRow({ picture, saleCentred(text("position")), saleCentred(text("product_name")), saleCentred(text("color")),
                         saleCentred(text("price")), saleCentred(text("width") + QLatin1Char('*') + text("height")),
                         saleCentred(text("area")), saleCentred(text("money_final")), saleCentred(text("user_note")) });
    // Heights belong to the view, not the model, so the row must exist before its height can be
    // set.
    m_table->setRowHeight(m_model->rowCount() - 1, kSaleRowHeight);
}

// An extra charge shares the columns of the order lines: its name stands under the product, then
// unit price, quantity and amount under their own titles. The other five cells stay empty.
void OrderSaleWidget::appendOtherMoneyRow(const QVariantMap &item)
{
    QList<QStandardItem *> row;
    for (int column = 0; column < 9; ++column)
        row << saleCentred(QString());
    row.at(2)->setText(item.value(QStringLiteral("name")).toString());
    row.at(4)->setText(item.value(QStringLiteral("price")).toString());
    row.at(6)->setText(item.value(QStringLiteral("quantity")).toString());
    row.at(7)->setText(item.value(QStringLiteral("money")).toString());
    m_model->appendRow(row);
    m_table->setRowHeight(m_model->rowCount() - 1, kSaleRowHeight);
}

// Runs only for the latest request. If the answer cannot be parsed, the order rows already shown
// stay as they are and nothing is added.
void OrderSaleWidget::loadOrderGroupOtherMoneyDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok)
        return;
    for (const QVariant &item : value.toList())
        appendOtherMoneyRow(item.toMap());
}

// Unlike setOrders it neither clears the table nor writes a title row, so those must be in place
// beforehand. The JSON is parsed before anything is appended, and a parse failure leaves the table
// unchanged.
void OrderSaleWidget::loadOrderGroupInfoDone(const QString &json)
{
    bool ok = false;
    const QVariantMap map = parse(json, ok).toMap();
    if (!ok)
        return;
    // Starts with one row's height for the titles and then counts the rows of this reply.
    int height = kSaleRowHeight;
    for (const QVariant &item : map.value(QStringLiteral("orders")).toList()) {
        const QVariantMap order = item.toMap();
        // The picture is read from the local cache path for its URL; nothing is requested here. If
        // no image can be loaded from that path the pixmap is null and the cell has no picture.
        const QString file =
            PhotoManager::cachePathForUrl(order.value(QStringLiteral("file_url")).toString());
        appendOrderRow(QIcon(QPixmap(file)), order);
        height += kSaleRowHeight;
    }
    for (const QVariant &item : map.value(QStringLiteral("other_moneys")).toList()) {
        appendOtherMoneyRow(item.toMap());
        height += kSaleRowHeight;
    }
    // 500 is the minimum set in initStyle. Six orders and two other items need 60 + 8 * 60 = 540
    // pixels and raise it; with seven rows in all, 480 pixels, it is left alone.
    if (height > 500)
        m_table->setMinimumHeight(height);
}

// Acts only on the size title. Its two halves around the asterisk change places, and a second
// click puts them back; the rows below are not touched. The next setOrders call writes the title
// anew.
void OrderSaleWidget::doClicked(const QModelIndex &index)
{
    if (index.row() != 0 || index.column() != 5)
        return;
    QStandardItem *item = m_model->item(0, 5);
    const QString text = item->text();
    if (text.contains(QLatin1Char('*'))) {
        const QStringList parts = text.split(QLatin1Char('*'));
        item->setText(parts.value(1) + QLatin1Char('*') + parts.value(0));
    }
}

void OrderSaleWidget::doRememberSaleInfo()
{
    Fendal::VSetting settings;
    settings.setValue(QStringLiteral("sale_phone"), m_lineEditPhone->text());
    settings.setValue(QStringLiteral("sale_address"), m_lineEditAddress->text());
    settings.setValue(QStringLiteral("sale_statement"), m_lineEditStatement->text());
}

// The dialog starts with the title now shown, and accepting it changes the button's text at once.
void OrderSaleWidget::doRenameTitle()
{
    QString title = m_lblTitle->text();
    RenameDlg dialog(this);
    dialog.setTitle(QStringLiteral("更改标题"));
    dialog.setLabelText(QStringLiteral("请输入新的标题："));
    dialog.setText(title);
    // Dialog positions are in screen coordinates, so the middle of the title's top edge is mapped
    // before the move.
    dialog.move(m_lblTitle->mapToGlobal(QPoint(m_lblTitle->width() / 2, 0)));
    if (dialog.exec() == QDialog::Accepted) {
        title = dialog.text();
        m_lblTitle->setText(title);
    }
    // Reached on both outcomes; after a cancel it stores the title that was already shown.
    Fendal::VSetting().setValue(QStringLiteral("sale_title"), title);
}

// Takes m_report alone, which leaves the title bar, the back button and the tool buttons off the
// exported document.
void OrderSaleWidget::doExport()
{
    m_lastExport = OrderDocumentOutput::exportWidget(m_report);
}

void OrderSaleWidget::doPrint()
{
    OrderDocumentOutput::print(m_report, this);
}
