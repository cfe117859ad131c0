/*
 * Builds a full-screen sheet that is at once the form the user edits and the picture that is
 * printed. The constructor lays the widgets out once and fills in the remembered shop texts. Each
 * call of setOrders() then replaces the order rows, adds up money and area, and makes the table as
 * high as its rows. doPrint() grabs the sheet widget as it stands, so whatever has been typed into
 * it by then is on the paper. Title, telephone, address and statement go into the settings as they
 * change.
 */
#include "scanprintwidget.h"

#include "button.h"
#include "money.h"
#include "orderreportwidget.h"
#include "pageprinter.h"
#include "renamedlg.h"
#include "titlebar.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitleKey = QStringLiteral("scan_report_title");
const QString kPhoneKey = QStringLiteral("scan_report_phone");
const QString kAddressKey = QStringLiteral("scan_report_address");
const QString kStatementKey = QStringLiteral("scan_report_statement");
const QString kLineStyle =
    QStringLiteral("border:none;\nborder-bottom:1px solid #444;\nbackground-color: rgb(255, 255, 255);");

// Both rows of widths add up to 1000, which is the sheet's minimum width of 1040 less its two side
// margins of 20. A wider column has to take its pixels from another one, since the horizontal
// scroll bars are off and the surplus would be cut off on screen and on paper.
const int kColumnWidths[ScanPrintWidget::ColumnCount] = { 120, 120, 90, 90, 90, 90, 90, 90, 220 };
const int kCustomerWidths[6] = { 160, 160, 160, 170, 170, 180 };

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedWidth(80);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setText(QStringLiteral("<html><head/><body><p align=\"right\">") + text
                   + QStringLiteral("</p></body></html>"));
    return label;
}

QLineEdit *shopLine(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setStyleSheet(kLineStyle);
    return edit;
}

QTableWidgetItem *centred(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A key the order does not have gives an empty text, so its cell stays blank.
QString sheetText(const QVariantMap &order, const QString &key)
{
    return order.value(key).toString();
}

} // namespace

ScanPrintWidget::ScanPrintWidget(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setupForm();
    // Without a primary screen the window keeps its default size.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    Fendal::VSetting settings;
    QString title = settings.value(kTitleKey).toString();
    // An empty stored title counts as none, so the sheet cannot open without a heading.
    if (title.isEmpty())
        title = tr("Selvane销售单");
    m_lblTitle->setText(title);
    m_lineEditPhone->setText(settings.value(kPhoneKey).toString());
    m_lineEditAddress->setText(settings.value(kAddressKey).toString());
    m_lineEditStatement->setText(settings.value(kStatementKey).toString());

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_lblTitle, &Button::clicked, this, &ScanPrintWidget::doRenameTitle);
    // Connected after the three fields are filled. doRememberSaleInfo() writes all three at once,
    // so with the connection made earlier, setting the telephone would store the still empty
    // address and statement over the remembered ones before they were read.
    for (QLineEdit *edit : { m_lineEditStatement, m_lineEditPhone, m_lineEditAddress })
        connect(edit, &QLineEdit::textChanged, this, &ScanPrintWidget::doRememberSaleInfo);
    connect(m_btnPrint, &Button::clicked, this, &ScanPrintWidget::doPrint);
}

ScanPrintWidget::~ScanPrintWidget() = default;

void ScanPrintWidget::setupForm()
{
    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("widget"));

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image: url(:/images/head.png)};"));
    m_btnBack = new Button(titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":/images/retreat_exit.png"), QStringLiteral(":/images/retreat_enter.png"),
                         QStringLiteral(":/images/retreat_press.png"));
    auto *titleName = new QLabel(tr("销售单"), titleWidget);
    titleName->setObjectName(QStringLiteral("lblTitleName"));
    titleName->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    auto *head = new QHBoxLayout(titleWidget);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    head->addWidget(m_btnBack);
    head->addWidget(titleName);
    head->addStretch();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea_2"));
    m_scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget(m_scrollArea);

    m_btnPrint = new Button(contents);
    m_btnPrint->setObjectName(QStringLiteral("btnPrint"));
    m_btnPrint->setFixedSize(125, 40);
    m_btnPrint->setText(tr("打印"));
    m_btnPrint->setTextColor(QStringLiteral("white"));
    m_btnPrint->setImages(QStringLiteral(":/images/send_order.png"), QStringLiteral(":/images/send_order_press.png"),
                          QStringLiteral(":/images/send_order_press.png"));
    auto *printStrip = new QHBoxLayout;
    printStrip->addStretch();
    printStrip->addWidget(m_btnPrint);

    m_report = new QWidget(contents);
    m_report->setObjectName(QStringLiteral("widget_report"));
    m_report->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    m_report->setAttribute(Qt::WA_StyledBackground);
    m_report->setMinimumWidth(1040);

    m_lblTitle = new Button(m_report);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setFixedSize(998, 40);
    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPointSize(24);
    m_lblTitle->setFont(titleFont);
    m_lblTitle->setFontSize(24);
    m_lblTitle->setTextColor(QStringLiteral("blue"));
    m_lblTitle->setTip(tr("单击修改标题"));

    m_customer = new QTableWidget(2, 6, m_report);
    m_customer->setObjectName(QStringLiteral("tableWidget"));
    for (int column = 0; column < 6; ++column)
        m_customer->setColumnWidth(column, kCustomerWidths[column]);
    m_customer->setRowHeight(0, 40);
    m_customer->setRowHeight(1, 40);
    m_customer->setFixedHeight(120);
    m_customer->setFrameShape(QFrame::NoFrame);
    m_customer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_customer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_customer->horizontalHeader()->hide();
    m_customer->verticalHeader()->hide();
    // The even columns hold captions and the odd ones the values. The empty items are needed:
    // setOrders() writes straight into items (0,1), (0,3), (0,5) and (1,1), and item() returns
    // null for a cell that was never given one.
    const QStringList fixed { tr("客户姓名："), QString(), tr("联系电话："), QString(), tr("打印时间："), QString() };
    for (int column = 0; column < 6; ++column)
        m_customer->setItem(0, column, centred(fixed.at(column)));
    m_customer->setItem(1, 0, centred(tr("备注：")));
    m_customer->setItem(1, 1, centred(QString()));
    // The remark's cell reaches from column 1 to column 5, so the second row has just a caption
    // and one wide cell.
    m_customer->setSpan(1, 1, 1, 5);

    m_tableView = new QTableView(m_report);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::StyledPanel);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_model = new QStandardItemModel(this);
    m_tableView->setModel(m_model);
    // The columns must exist before their widths are set, because a header without sections
    // ignores the widths.
    m_model->setColumnCount(ColumnCount);
    for (int column = 0; column < ColumnCount; ++column)
        m_tableView->setColumnWidth(column, kColumnWidths[column]);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    // The headings are an ordinary row 0 of the model, while the view's own header is hidden. Code
    // that counts or removes rows has to leave this one out, as setOrders() does.
    appendRow({ tr("产品名称"), tr("型材颜色"), tr("总高"), tr("总宽"), tr("数量"), tr("单价"), tr("面积"), tr("金额"),
                tr("备注") });

    m_lblMoney = new QLabel(m_report);
    m_lblMoney->setObjectName(QStringLiteral("lblMoney"));
    m_lblArea = new QLabel(m_report);
    m_lblArea->setObjectName(QStringLiteral("lblArea"));
    m_lineEditPhone = shopLine(QStringLiteral("lineEdit_Phone"), m_report);
    m_lineEditAddress = shopLine(QStringLiteral("lineEdit_address"), m_report);
    m_lineEditStatement = shopLine(QStringLiteral("lineEdit_statement"), m_report);

    auto *totals = new QHBoxLayout;
    totals->addWidget(caption(tr("总金额："), m_report));
    totals->addWidget(m_lblMoney);
    totals->addSpacing(12);
    totals->addWidget(caption(tr("总面积："), m_report));
    totals->addWidget(m_lblArea);
    totals->addStretch();
    auto *shop = new QHBoxLayout;
    shop->addWidget(caption(tr("联系电话："), m_report));
    shop->addWidget(m_lineEditPhone);
    shop->addWidget(caption(tr("地址："), m_report));
    shop->addWidget(m_lineEditAddress);
    auto *statement = new QHBoxLayout;
    statement->addWidget(caption(tr("申明："), m_report));
    statement->addWidget(m_lineEditStatement);
    auto *footer = new QWidget(m_report);
    footer->setFixedHeight(110);
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addLayout(totals);
    footerLayout->addLayout(shop);
    footerLayout->addLayout(statement);

    auto *sheet = new QVBoxLayout(m_report);
    sheet->setContentsMargins(20, 0, 20, 0);
    sheet->setSpacing(20);
    sheet->addWidget(m_lblTitle);
    sheet->addWidget(m_customer);
    sheet->addWidget(m_tableView);
    sheet->addWidget(footer);
    // The contents are not in the scroll area yet, so this call sets the table's height and skips
    // the immediate layout pass. One heading row needs far less than the minimum, so the table
    // starts 500 high.
    fitTableHeight();

    auto *centre = new QHBoxLayout;
    centre->addSpacerItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    centre->addWidget(m_report);
    centre->addSpacerItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->addLayout(printStrip);
    contentsLayout->addLayout(centre);
    contentsLayout->addStretch();
    m_scrollArea->setWidget(contents);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    column->addWidget(titleWidget);
    column->addWidget(m_scrollArea);
}

// Adds one centred row at the end. The texts go into the columns by position, so a caller passes
// them in the order of the heading row. The height is set for each new row because the view would
// otherwise give it its default height, and fitTableHeight() counts on RowHeight for all of them.
void ScanPrintWidget::appendRow(const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        items << item;
    }
    m_model->appendRow(items);
    m_tableView->setRowHeight(m_model->rowCount() - 1, RowHeight);
}

void ScanPrintWidget::fitTableHeight()
{
    // The frame is drawn inside the widget's height, so its upper and lower edges are added to the
    // rows. With a frame 1 wide, seven orders and the heading need 8 × 60 + 2 = 482 and get the
    // minimum of 500; eight orders need 542 and get it.
    const int frame = 2 * m_tableView->frameWidth();
    m_tableView->setFixedHeight(qMax(500, m_model->rowCount() * RowHeight + frame));
    // the sheet takes its new height now, not with the next layout pass, so
    // that a print right away shows every row
    if (QLayout *layout = m_scrollArea->widget() ? m_scrollArea->widget()->layout() : nullptr) {
        // Activating the layout passes the table's new height up to the contents' size hint. The
        // layout request is then sent, not posted, so the scroll area resizes its contents before
        // this method returns.
        layout->activate();
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_scrollArea, &request);
    }
}

QString ScanPrintWidget::titleText() const
{
    return m_lblTitle->text();
}

QString ScanPrintWidget::moneyText() const
{
    return m_lblMoney->text();
}

QString ScanPrintWidget::areaText() const
{
    return m_lblArea->text();
}

// Replaces what the sheet shows. The list is taken to belong to one customer: name and telephone
// are overwritten with each order, so those of the last one stay. An empty list leaves the heading
// row, zero totals and no customer.
void ScanPrintWidget::setOrders(const QVariantList &orders)
{
    m_scrollArea->verticalScrollBar()->setValue(0);
    // Goes from the last row upwards, so a removal does not shift the rows still to be removed,
    // and stops before the heading in row 0.
    for (int row = m_model->rowCount() - 1; row > 0; --row)
        m_model->removeRow(row);
    qint64 money = 0;
    qint64 area = 0;
    QString name;
    QString telephone;
    for (const QVariant &item : orders) {
        const QVariantMap order = item.toMap();
        // The sums are whole cents and whole thousandths, so adding many rows brings in no
        // floating-point error: areas of 1.234 and 0.5 add up as 1234 + 500 = 1734 thousandths.
        money += Money::units(sheetText(order, QStringLiteral("money")), Money::Cents);
        area += Money::units(sheetText(order, QStringLiteral("area")), Money::Thousandths);
        name = sheetText(order, QStringLiteral("name"));
        telephone = sheetText(order, QStringLiteral("telephone"));
        // Nine texts in the order of the headings, the last one blank. The keys given through tr()
        // must come out exactly as they stand in the order's map, otherwise the cell is empty.
        appendRow({ sheetText(order, QStringLiteral("pName")), sheetText(order, tr("型材颜色")), sheetText(order, tr("总高")),
                    sheetText(order, tr("总宽")), sheetText(order, tr("扇数")), sheetText(order, tr("单价")),
                    sheetText(order, QStringLiteral("area")), sheetText(order, QStringLiteral("money")), QString() });
    }
    // Comes after the last row is added, as the height is worked out from the row count.
    fitTableHeight();
    m_lblMoney->setText(Money::toText(money, Money::Cents));
    m_lblArea->setText(Money::toText(area, Money::Thousandths));
    m_customer->item(0, 1)->setText(name);
    m_customer->item(0, 3)->setText(telephone);
    // Skips the first two characters and keeps eight, which turns yyyy-MM-dd hh:mm:ss into
    // yy-MM-dd. The value is taken when the sheet is filled, not when it is printed.
    m_customer->item(0, 5)->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).mid(2, 8));
    // The cell can be edited in the sheet, so a remark typed for the previous orders is removed
    // here.
    m_customer->item(1, 1)->setText(QString());
}

void ScanPrintWidget::doRenameTitle()
{
    RenameDlg dialog(this);
    dialog.setTitle(tr("更改标题"));
    dialog.setLabelText(tr("请输入新的标题："));
    dialog.setText(m_lblTitle->text());
    // Puts the dialog at the middle of the title's upper edge, in screen coordinates because it is
    // a window of its own.
    dialog.move(m_lblTitle->mapToGlobal(QPoint(m_lblTitle->width() / 2, 0)));
    if (dialog.exec() == QDialog::Accepted)
        m_lblTitle->setText(dialog.text());
    // Stores the title that shows now. After a cancelled dialog that is the unchanged one, which
    // may also be the default text.
    Fendal::VSetting().setValue(kTitleKey, m_lblTitle->text());
}

// Runs with every change of one of the three fields, so nothing has to be saved when the window
// closes.
void ScanPrintWidget::doRememberSaleInfo()
{
    Fendal::VSetting settings;
    settings.setValue(kPhoneKey, m_lineEditPhone->text());
    settings.setValue(kAddressKey, m_lineEditAddress->text());
    settings.setValue(kStatementKey, m_lineEditStatement->text());
}

void ScanPrintWidget::doPrint()
{
    QString error;
    // A null printer comes with its reason in error, which is shown to the user; nothing is drawn
    // in that case.
    PagePrinter *printer = PagePrinter::instance(&error);
    if (!printer) {
        WarnDlg::inform(tr("无法打印：") + error, this);
        return;
    }
    // grab() renders the whole sheet, including what is scrolled out of sight. This is why
    // fitTableHeight() has to leave the sheet at its final size.
    const QImage image = m_report->grab().toImage();
    // The callback refers to the local image, so it may be called only while print() is running.
    printer->print(this, 1, [&image](QPainter &painter, int) { OrderReportWidget::paintOnPage(painter, image); });
}
