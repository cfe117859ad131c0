/*
 * Prices one wood order line and either puts it into the cart or saves it back to the server.
 * setOrderData() takes a line, builds one input for each attribute of its script and requests its
 * stored money rows. doCalculate() replaces those rows with the script's quotation, and edits in
 * the table recompute a row and the totals. addOrder() writes inputs and rows into a new line, or
 * into the watched one in edit mode. The line belongs to someone else and may disappear at any
 * time, so it is held weakly and looked up again after each wait.
 */
#include "orderaddwood.h"

#include "button.h"
#include "money.h"
#include "orderattrwidget.h"
#include "ordercart.h"
#include "orderdata.h"
#include "script.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The columns are name, unit price, quantity, discount and money, in this order. appendRow(),
// moneyRows() and the cellText() calls rely on these positions.
const int WoodMoneyColumns = 5;
// Prices are worked out in millionths, so that a unit price with more than two decimals is not
// rounded before it is multiplied.
const int WoodUnitPlaces = 6;

const QString kWoodNote = QStringLiteral("备注");

QString woodLineEndpoint()
{
    return QStringLiteral("order_wood");
}

// unit price × quantity × discount / 10, rounded once to the cent; a text
// that is no number counts 0, an empty discount 10 (no discount)
qint64 woodRowMoney(const QString &price, const QString &quantity, const QString &discount)
{
    // For price 12.5, quantity 2 and discount 9, units is 12,500,000, gross 25,000,000 and paid
    // 225,000,000. Read with seven places instead of six, that is 22.5, or 2250 cents. Dividing by
    // ten through the number of places avoids a second rounding.
    qint64 units = 0;
    if (!Money::parse(price.trimmed(), &units, WoodUnitPlaces))
        return 0;
    qint64 gross = 0;
    if (!Money::timesText(units, quantity.trimmed(), &gross, WoodUnitPlaces))
        return 0;
    const QString scale = discount.trimmed().isEmpty() ? QStringLiteral("10") : discount.trimmed();
    qint64 paid = 0;
    if (!Money::timesText(gross, scale, &paid, WoodUnitPlaces))
        return 0;
    // ten times the money in millionths is the money in ten-millionths
    return Money::rescale(paid, WoodUnitPlaces + 1, Money::Cents);
}

QTableWidgetItem *woodMoneyCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    return item;
}

Button *woodLinkButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setText(text);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(14);
    button->setFont(font);
    button->setTextColors(QStringLiteral("blue"), QStringLiteral("blue"), QStringLiteral("blue"));
    button->setHoverUnderline();
    return button;
}

QLabel *woodCaption(const QString &text, int points, const QString &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(true);
    label->setFont(font);
    if (!colour.isEmpty())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    return label;
}

void woodWarn(const QString &title, const QString &text)
{
    // Works without a widget of its own by taking the window in use as parent. exec() returns once
    // the user has closed the message, so the caller goes on only after that.
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(title);
    dialog.setText(text);
    dialog.exec();
}

} // namespace

// The account id is read from the settings once, here, and later selects the attribute formats.
// The child widgets are made before the body lays them out, so the connections at the end find all
// of them in place.
OrderAddWood::OrderAddWood(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_photoView(new QLabel(this))
    , m_photoInfo(new QLabel(this))
    , m_layout(new QVBoxLayout)
    , m_txtNote(new QTextEdit(this))
    , m_btnUserCalculate(woodLinkButton(QStringLiteral("btnUserCalculate"), QStringLiteral("自动报价"), this))
    , m_btnAdd(woodLinkButton(QStringLiteral("btnAdd"), QStringLiteral("+添加"), this))
    , m_btnDel(woodLinkButton(QStringLiteral("btnDel"), QStringLiteral("-删除"), this))
    , m_twMoneyUser(new QTableWidget(0, WoodMoneyColumns, this))
    , m_lbMoney(new QLabel(QStringLiteral("0"), this))
    , m_lbCheap(new QLabel(QStringLiteral("0"), this))
    , m_lbPayMoney(new QLabel(QStringLiteral("0"), this))
    , m_btnAddOrder(new Button(this))
    , m_btnClose(new Button(this))
    , m_cid(Fendal::VSetting().text(QStringLiteral("id")))
    , m_script(new Script(this))
{
    setObjectName(QStringLiteral("OrderAddWood"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1001, 613);
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("下单"));
    m_title->hideHelpButton();
    m_title->setDialogMode(1);

    // the picture and the product's name
    m_photoView->setObjectName(QStringLiteral("photoView"));
    m_photoView->setFixedSize(300, 360);
    m_photoInfo->setObjectName(QStringLiteral("photoInfo"));
    m_photoInfo->setFixedWidth(200);
    m_photoInfo->setMinimumHeight(40);
    m_photoInfo->setMaximumHeight(51);
    auto *photo = new QWidget(this);
    auto *photoColumn = new QVBoxLayout(photo);
    photoColumn->addWidget(m_photoView);
    photoColumn->addWidget(m_photoInfo);
    photoColumn->addStretch();
    auto *left = new QScrollArea(this);
    left->setFixedWidth(210);
    left->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left->setWidget(photo);

    // the inputs of the format and the note
    auto *basic = new QScrollArea(this);
    basic->setObjectName(QStringLiteral("saBasic"));
    basic->setMinimumWidth(260);
    basic->setWidgetResizable(true);
    auto *inputs = new QWidget(basic);
    m_layout->setObjectName(QStringLiteral("layout"));
    auto *inputColumn = new QVBoxLayout(inputs);
    // The attribute inputs have a layout of their own above the stretch. buildAttributeInputs()
    // can therefore append to it and the inputs still stay together at the top.
    inputColumn->addLayout(m_layout);
    inputColumn->addStretch();
    basic->setWidget(inputs);
    QLabel *note = woodCaption(kWoodNote, 12, QString(), this);
    // as high as its bold line and no higher
    note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_txtNote->setObjectName(QStringLiteral("txtNote"));
    m_txtNote->setFixedHeight(73);
    auto *middle = new QWidget(this);
    middle->setFixedWidth(300);
    auto *middleColumn = new QVBoxLayout(middle);
    middleColumn->setContentsMargins(0, 0, 0, 0);
    middleColumn->addWidget(basic);
    middleColumn->addWidget(note);
    middleColumn->addWidget(m_txtNote);

    // the money rows and their totals
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_btnUserCalculate);
    rowButtons->addSpacing(20);
    rowButtons->addWidget(m_btnAdd);
    rowButtons->addWidget(m_btnDel);
    rowButtons->addStretch();
    m_twMoneyUser->setObjectName(QStringLiteral("twMoneyUser"));
    m_twMoneyUser->setHorizontalHeaderLabels({ QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("数量"),
                                               QStringLiteral("折扣"), QStringLiteral("金额") });
    m_twMoneyUser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_twMoneyUser->verticalHeader()->hide();
    m_lbMoney->setObjectName(QStringLiteral("lbMoney"));
    m_lbCheap->setObjectName(QStringLiteral("lbCheap"));
    m_lbPayMoney->setObjectName(QStringLiteral("lbPayMoney"));
    auto *totals = new QWidget(this);
    totals->setFixedHeight(73);
    auto *totalsGrid = new QVBoxLayout(totals);
    auto *firstLine = new QHBoxLayout;
    QLabel *total = woodCaption(QStringLiteral("总计："), 12, QStringLiteral("#0000ff"), totals);
    total->setMaximumWidth(50);
    QLabel *cheap = woodCaption(QStringLiteral("优惠："), 12, QStringLiteral("#0000ff"), totals);
    cheap->setMaximumWidth(50);
    firstLine->addWidget(total);
    firstLine->addWidget(m_lbMoney);
    firstLine->addWidget(cheap);
    firstLine->addWidget(m_lbCheap);
    firstLine->addStretch();
    auto *secondLine = new QHBoxLayout;
    secondLine->addStretch();
    secondLine->addWidget(woodCaption(QStringLiteral("应付款："), 16, QStringLiteral("#ff0000"), totals));
    secondLine->addWidget(m_lbPayMoney);
    totalsGrid->addLayout(firstLine);
    totalsGrid->addLayout(secondLine);
    auto *rightColumn = new QVBoxLayout;
    rightColumn->addLayout(rowButtons);
    rightColumn->addWidget(m_twMoneyUser);
    rightColumn->addWidget(totals);

    m_btnAddOrder->setObjectName(QStringLiteral("btnAddOrder"));
    m_btnAddOrder->setMinimumSize(100, 30);
    m_btnAddOrder->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                             QStringLiteral(":images/yes_button_press.png"));
    m_btnAddOrder->setText(QStringLiteral("加入购物车"));
    m_btnAddOrder->setTextColor(QStringLiteral("white"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setMinimumSize(50, 30);
    m_btnClose->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                          QStringLiteral(":images/cancel_press.png"));
    m_btnClose->setText(QStringLiteral("取消"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btnAddOrder);
    bottom->addWidget(m_btnClose);
    bottom->addSpacing(60);

    auto *columns = new QHBoxLayout;
    columns->addWidget(left);
    columns->addWidget(middle);
    // The other two columns have fixed widths, so all additional width goes to the money table.
    columns->addLayout(rightColumn, 1);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_title);
    page->addLayout(columns, 1);
    page->addLayout(bottom);

    connect(m_btnUserCalculate, &Button::clicked, this, &OrderAddWood::doCalculate);
    connect(m_btnDel, &Button::clicked, this, &OrderAddWood::removeUserRow);
    connect(m_btnAdd, &Button::clicked, this, &OrderAddWood::appendUserRow);
    // cellChanged comes for changes made by code as well as by the user. appendRow() therefore
    // blocks it, and doChanged() must not set a text that is already there.
    connect(m_twMoneyUser, &QTableWidget::cellChanged, this, &OrderAddWood::doChanged);
    connect(m_btnAddOrder, &Button::clicked, this, &OrderAddWood::addOrder);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
}

QString OrderAddWood::title() const
{
    return m_title->title();
}

OrderData *OrderAddWood::orderData() const
{
    // The result is null when no line was given or its owner has released it. The pointer does not
    // keep the line alive, so look it up again after an event loop or a network wait instead of
    // storing it.
    return m_line.lock().get();
}

OrderCart *OrderAddWood::cart() const
{
    return m_cart;
}

void OrderAddWood::setEditMode(bool on)
{
    m_title->setTitle(QStringLiteral("修改"));
    // Decides what addOrder() does: off makes a new line for the cart, on saves the watched line
    // to the server.
    m_editMode = on;
}

void OrderAddWood::setButtonsHidden(bool hidden)
{
    for (Button *button : { m_btnAddOrder, m_btnAdd, m_btnDel })
        button->setVisible(!hidden);
}

void OrderAddWood::fitColumns()
{
    // Uses the table's present width, so it has to run again after a resize. At 600 the last four
    // columns get 120 each and the first 116, which leaves 4 pixels free for the frame.
    const int width = m_twMoneyUser->width();
    const int columns = m_twMoneyUser->columnCount();
    for (int column = 1; column < columns; ++column)
        m_twMoneyUser->setColumnWidth(column, width / columns);
    m_twMoneyUser->setColumnWidth(0, width / columns - 4);
}

// Switches the form to another line; null is ignored and leaves the present one. The script id has
// to be stored before the inputs are built, because they are selected by it.
void OrderAddWood::setOrderData(OrderData *line)
{
    if (!line)
        return;
    m_line = line->watch();
    // Kept as the starting point for the difference reported after a save, since writeInputs()
    // overwrites money_final in the line itself.
    m_oldMoney = line->money_final;
    m_scriptId = line->photo_id;
    m_productName = line->product_name;
    m_picture = line->picture;
    m_txtNote->setPlainText(line->user_note);
    // values of the line quoted before must not price this one
    m_script->clearValues();
    // A failed quotation of the previous line must not stop this one from being saved.
    m_formulaFailed = false;
    showPicture(m_picture);
    m_photoInfo->setTextFormat(Qt::RichText);
    // The label shows rich text, so the name is escaped; a "<" in a product name would otherwise
    // be read as markup.
    m_photoInfo->setText(QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" "
                                        "font-weight:600;\">%1"
                                        "</span></p></body></html>")
                                 .arg(m_productName.toHtmlEscaped()));
    m_btnAddOrder->setText(QStringLiteral("保存"));
    buildAttributeInputs(line->woodAttributes);
    loadUserRows(line);
}

// Fits the picture into 180 × 260 and centres it on a panel of 200 × 300; a smaller one is not
// enlarged. One of 360 × 1040 is first scaled to 180 × 520, then to 90 × 260, and is drawn at x =
// 55, y = 20. The height is tested after the width step because that step may already have made it
// small enough.
void OrderAddWood::showPicture(const QPixmap &source)
{
    QPixmap picture = source;
    if (picture.width() > 180)
        picture = picture.scaledToWidth(180, Qt::FastTransformation);
    if (picture.height() > 260)
        picture = picture.scaledToHeight(260, Qt::FastTransformation);
    QPixmap canvas(200, 300);
    // A new pixmap has undefined contents, and the panel's colour is slightly see-through, so the
    // canvas is cleared first.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is handed to the label.
        QPainter painter(&canvas);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(245, 245, 245, 245));
        painter.drawRect(canvas.rect());
        // Without a picture the empty panel remains.
        if (!picture.isNull())
            painter.drawPixmap((200 - picture.width()) / 2, (300 - picture.height()) / 2, picture);
    }
    m_photoView->setScaledContents(false);
    m_photoView->setPixmap(canvas);
}

// Rebuilds the inputs from the formats stored for this script and account. The values come from
// the line, looked up by label, and a label the line does not know starts empty. If the query
// fails there are no inputs, and writeInputs() would then store just the note.
void OrderAddWood::buildAttributeInputs(const QVariantMap &values)
{
    for (OrderAttrWidget *input : qAsConst(m_attrInputs)) {
        // Deleting an input also takes it out of the layout and ends its connection to the next
        // one.
        input->close();
        delete input;
    }
    m_attrInputs.clear();

    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("select * from order_format_wood where script_id = ? AND cid = ?"));
    query.addBindValue(m_scriptId);
    query.addBindValue(m_cid);
    if (!query.exec())
        return;
    int position = 1;
    while (query.next()) {
        const QString label = query.value(QStringLiteral("label")).toString();
        // Options and prices belong together by position: "a;b" with "10;20" gives b the price 20.
        // The price list may be shorter than the options, so a reader has to check the index, as
        // doCalculate() does.
        const QStringList options = query.value(QStringLiteral("combox_list")).toString().split(QLatin1Char(';'));
        const QStringList prices = query.value(QStringLiteral("price_list")).toString().split(QLatin1Char(';'));
        auto *input = new OrderAttrWidget(this, false);
        // Return moves on to the next input
        if (!m_attrInputs.isEmpty())
            connect(m_attrInputs.last(), &OrderAttrWidget::returnPressed, input, &OrderAttrWidget::setFocus);
        input->setFixedWidths();
        input->setAttribute(QString(), label, options, prices, values.value(label).toString(), position++, QString());
        m_layout->addWidget(input);
        m_attrInputs << input;
    }
}

void OrderAddWood::loadUserRows(OrderData *line)
{
    // The old rows go at once, so the table does not show another line's money while the answer is
    // on its way.
    m_twMoneyUser->setRowCount(0);
    // Removing rows sends no cellChanged, so the totals have to be refreshed here.
    refreshTotals();
    Fendal::VCommand command(QStringLiteral("load_order_user_money"));
    command.add(QStringLiteral("id"), line->id);
    const quint64 serial = m_moneyLoads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(woodLineEndpoint())->getData(command);
    if (!reply)
        return;
    m_loadWait.startFor(reply);
    // Held weakly, so that waiting for the answer does not keep a line alive that its owner has
    // deleted.
    const std::weak_ptr<OrderData> asked = line->watch();
    Fendal::VReply::onFinished(reply, this, [this, serial, asked](QNetworkReply *ended) {
        // the rows of a line shown before, or of a line that is gone
        if (!m_moneyLoads.isLatest(serial) || asked.expired() || asked.lock().get() != orderData())
            return;
        fillUserRows(ended->readAll());
    });
}

// Adds the stored rows of a JSON list to the table that loadUserRows() emptied. An answer that
// cannot be parsed or is no list adds nothing. The money is shown as it was stored and is not
// worked out again from price, quantity and discount.
void OrderAddWood::fillUserRows(const QByteArray &reply)
{
    bool ok = false;
    const QVariant data = parse(QString::fromUtf8(reply), ok);
    if (!ok || data.userType() != QMetaType::QVariantList)
        return;
    const QVariantList rows = data.toList();
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        appendRow({ row.value(QStringLiteral("name")).toString(), row.value(QStringLiteral("price")).toString(),
                    row.value(QStringLiteral("count")).toString(), row.value(QStringLiteral("discount")).toString(),
                    row.value(QStringLiteral("money")).toString() });
    }
    refreshTotals();
}

void OrderAddWood::appendRow(const QStringList &texts)
{
    // filling the table computes nothing
    const QSignalBlocker quiet(m_twMoneyUser);
    // The blocker silences the table widget, not its model, so the view still draws the new row. A
    // list that is too short gives blank cells, and the caller has to refresh the totals.
    const int row = m_twMoneyUser->rowCount();
    m_twMoneyUser->insertRow(row);
    for (int column = 0; column < WoodMoneyColumns; ++column)
        m_twMoneyUser->setItem(row, column, woodMoneyCell(texts.value(column)));
}

QString OrderAddWood::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_twMoneyUser->item(row, column);
    // A cell that was never given an item reads as empty instead of being a null pointer for the
    // caller.
    return item ? item->text() : QString();
}

// Quotes the line from the present inputs and replaces all rows, including those the user added or
// changed. The inputs go to the script under their labels, then the script is loaded and
// calculated, and each of its money lines becomes a row.
void OrderAddWood::doCalculate()
{
    // the quotation replaces whatever rows a load still on its way would bring
    m_moneyLoads.dropAll();
    m_twMoneyUser->setRowCount(0);
    // An option's price is set just when there is one. Without clearing, the price of an option
    // chosen for an earlier quotation would remain and be used again.
    m_script->clearValues();
    for (const OrderAttrWidget *input : qAsConst(m_attrInputs)) {
        const QString value = input->text();
        const QString name = input->label();
        m_script->setValue(name, value);
        // A typed value that is not among the options gives -1 and so passes no price. For one
        // that is found, a price above zero goes to the script under the label followed by 单价.
        const int at = input->options().indexOf(value);
        const QStringList prices = input->prices();
        if (at >= 0 && at < prices.size()) {
            qint64 price = 0;
            if (Money::parse(prices.at(at), &price, WoodUnitPlaces) && price > 0)
                m_script->setValue(name + QStringLiteral("单价"), prices.at(at));
        }
    }
    m_script->load(m_scriptId);
    m_script->calculateArea();
    m_script->calculateMoney();
    // a formula that failed prices no row: the user learns which and why,
    // and the line is neither added nor saved until a quotation works
    m_formulaFailed = m_script->hasFailed();
    if (m_formulaFailed) {
        // The table was emptied above, so this brings the totals down to zero before the message
        // appears.
        refreshTotals();
        woodWarn(QStringLiteral("提示"), QStringLiteral("无法报价：\n") + m_script->failureText());
        return;
    }
    const QList<ScriptLine> lines = m_script->moneyLines();
    for (const ScriptLine &line : lines) {
        // money lines: name, quantity, price, money
        // the unit price as exact as the row keeps it: six digits made
        // 12,345.67 into 12345.7 and 1,000,000 into "1e+06"
        qint64 unit = 0;
        // The text is parsed directly to keep its digits. One that is refused goes through a
        // double, which can read the exponent form and gives 0 for a text that is no number.
        if (!Money::parse(line.third.trimmed(), &unit, WoodUnitPlaces))
            unit = Money::fromVariant(line.third.toDouble(), WoodUnitPlaces);
        const QString price = Money::shortText(unit, WoodUnitPlaces);
        // The row's money is worked out from the price it shows, by the same function doChanged()
        // uses, so editing a cell and changing it back gives the same amount. The discount 10
        // means none.
        appendRow({ line.name, price, line.second, QStringLiteral("10"),
                    Money::shortText(woodRowMoney(price, line.second, QString())) });
    }
    refreshTotals();
}

void OrderAddWood::appendUserRow()
{
    // An empty list gives five blank cells. The totals follow once the user fills in price,
    // quantity or discount, through doChanged().
    appendRow(QStringList());
}

void OrderAddWood::removeUserRow()
{
    // The row is -1 while no cell is current, for example in an empty table.
    const int row = m_twMoneyUser->currentRow();
    if (row < 0) {
        woodWarn(QStringLiteral("提示:"), QStringLiteral("请选择行！"));
        return;
    }
    m_twMoneyUser->removeRow(row);
    refreshTotals();
}

// Works out a row's money after an edit. A new name changes no amount and is passed over. An
// amount typed into the money column itself is replaced by price × quantity × discount / 10.
void OrderAddWood::doChanged(int row, int column)
{
    if (column == 0)
        return;
    const QString money = Money::shortText(woodRowMoney(cellText(row, 1), cellText(row, 2), cellText(row, 3)));
    if (QTableWidgetItem *item = m_twMoneyUser->item(row, 4)) {
        // Setting the text sends cellChanged again and calls this method a second time. That call
        // computes the same text and sets nothing, which ends the recursion.
        if (item->text() != money)
            item->setText(money);
    } else {
        m_twMoneyUser->setItem(row, 4, woodMoneyCell(money));
    }
    refreshTotals();
}

// Adds up the amounts shown in the money column and, as the saving, what each row would cost
// without its discount less that amount.
void OrderAddWood::refreshTotals()
{
    qint64 payable = 0;
    qint64 cheap = 0;
    for (int row = 0; row < m_twMoneyUser->rowCount(); ++row) {
        const qint64 money = Money::units(cellText(row, 4));
        payable += money;
        cheap += woodRowMoney(cellText(row, 1), cellText(row, 2), QString()) - money;
    }
    // The saving is rounded to tenths first and the total is made from the rounded value, so total
    // less saving is the payable amount exactly. For 20.00 at discount 9.33 the row's money is
    // 1866 cents and the saving 134, which becomes 13 tenths; the total is 130 + 1866 = 1996
    // cents.
    const qint64 cheapTenths = Money::rescale(cheap, Money::Cents, 1);
    const qint64 total = Money::rescale(cheapTenths, 1, Money::Cents) + payable;
    m_lbMoney->setText(Money::toText(total));
    // A saving below ten tenths, that is below 1.0, shows as 0, and so does a negative one from a
    // discount above 10.
    m_lbCheap->setText(cheapTenths < 10 ? QStringLiteral("0") : Money::toText(cheapTenths, 1));
    m_lbPayMoney->setText(Money::toText(payable));
}

// Keyed by the row's name, so of rows with equal names the last one stays. The map sorts by name
// and loses the table's order, which is why the row number goes in as the fifth text; saveRecord()
// sends it as the priority.
QVariantMap OrderAddWood::moneyRows() const
{
    QVariantMap rows;
    for (int row = 0; row < m_twMoneyUser->rowCount(); ++row)
        rows.insert(cellText(row, 0),
                    QStringList { cellText(row, 1), cellText(row, 2), cellText(row, 3), cellText(row, 4),
                                  QString::number(row) });
    return rows;
}

// Copies the form into a line, new or watched, and must run before saveRecord(), which reads the
// line and not the widgets. Colour, position and price are taken from the attributes with those
// labels and become empty where the script has no such attribute.
void OrderAddWood::writeInputs(OrderData *line)
{
    QVariantMap values;
    for (const OrderAttrWidget *input : qAsConst(m_attrInputs))
        values.insert(input->label(), input->text());
    // The note shares the map with the attributes, so saveRecord() has to leave it out of the
    // attribute list.
    values.insert(kWoodNote, m_txtNote->toPlainText());

    qint64 payable = 0;
    qint64 cheap = 0;
    for (int row = 0; row < m_twMoneyUser->rowCount(); ++row) {
        // The same sums as in refreshTotals(), but the discount is stored to the tenth even where
        // the label shows 0.
        const qint64 money = Money::units(cellText(row, 4));
        payable += money;
        cheap += woodRowMoney(cellText(row, 1), cellText(row, 2), QString()) - money;
    }
    line->woodAttributes = values;
    line->moneys = moneyRows();
    line->money_final = Money::toText(payable);
    line->discount = Money::toText(Money::rescale(cheap, Money::Cents, 1), 1);
    line->color = values.value(QStringLiteral("型材颜色")).toString();
    line->position = values.value(QStringLiteral("安装位置")).toString();
    line->price = values.value(QStringLiteral("单价")).toString();
    line->user_note = values.value(kWoodNote).toString();
    line->setDoorNames(m_script->doorNames());
    // an area only where this line was quoted: the evaluator holds no other
    const QString area = m_script->areaText();
    if (!area.isEmpty())
        line->area = area;
}

// Turns a filled line into the record that is sent: plain texts, then the attributes, then the
// money rows. The table of texts holds references into the line, so it is used at once and not
// kept.
QVariantMap OrderAddWood::saveRecord(const OrderData *line)
{
    QVariantMap record;
    const struct
    {
        const char *key;
        const QString &value;
    } texts[] = { { "product_name", line->product_name },
                  { "photo_id", line->photo_id },
                  { "user_note", line->user_note },
                  { "user_select", line->user_select },
                  { "color", line->color },
                  { "position", line->position },
                  { "height", line->height },
                  { "width", line->width },
                  { "count", line->count },
                  { "price", line->price },
                  { "area", line->area },
                  { "money_final", line->money_final },
                  { "overlap_width", line->overlap_width },
                  { "overlap_count", line->overlap_count } };
    for (const auto &text : texts)
        record.insert(QLatin1String(text.key), text.value);
    // QVariantMap keeps its keys in ascending order: the lists come sorted
    QVariantList attrs;
    for (auto it = line->woodAttributes.cbegin(); it != line->woodAttributes.cend(); ++it) {
        // The note already goes out as user_note.
        if (it.key() == kWoodNote)
            continue;
        attrs << QVariantMap { { QStringLiteral("label"), it.key() },
                               { QStringLiteral("value"), it.value().toString() } };
    }
    record.insert(QStringLiteral("attrs"), attrs);
    QVariantList moneys;
    for (auto it = line->moneys.cbegin(); it != line->moneys.cend(); ++it) {
        const QStringList texts = it.value().toStringList();
        // A row needs all five texts; a shorter list would be read past its end below.
        if (texts.size() < 5)
            continue;
        moneys << QVariantMap { { QStringLiteral("name"), it.key() },     { QStringLiteral("price"), texts.at(0) },
                                { QStringLiteral("count"), texts.at(1) }, { QStringLiteral("discount"), texts.at(2) },
                                { QStringLiteral("money"), texts.at(3) }, { QStringLiteral("priority"), texts.at(4) } };
    }
    record.insert(QStringLiteral("moneys"), moneys);
    return record;
}

// Adds the line to the cart or saves the edited one. Both ways need a quotation that worked, so an
// empty table or an earlier failure starts a new one first.
void OrderAddWood::addOrder()
{
    // A second click while the save is still on its way does nothing, so the same change is not
    // sent twice.
    if (SendGuard::isSending(m_btnAddOrder))
        return;
    if (m_twMoneyUser->rowCount() == 0 || m_formulaFailed)
        doCalculate();
    // doCalculate() has already told the user the reason.
    if (m_formulaFailed)
        return;

    if (!m_editMode) {
        auto *line = new OrderData;
        line->photo_id = m_scriptId;
        line->product_name = m_productName;
        line->picture = m_picture;
        writeInputs(line);
        // The cart is fetched with the first added line and then kept. The parent is tested before
        // its own parent is asked for, so a form without a parent passes null.
        if (!m_cart)
            m_cart = OrderCart::getInstance(QStringLiteral("OrderCart"),
                                            parentWidget() ? parentWidget()->parentWidget() : nullptr);
        if (m_cart)
            m_cart->addOrder(line);
        emit sAddOrder();
        close();
        return;
    }

    OrderData *line = orderData();
    // its owner has let the line go: there is nothing left to save into
    if (!line)
        return;
    // The line takes the new values before the server has agreed. If the save fails they stay in
    // it, while m_oldMoney keeps the former amount, so the next attempt still reports the full
    // difference.
    writeInputs(line);
    const QVariantMap record = saveRecord(line);
    line->list2 = record.value(QStringLiteral("attrs")).toList();

    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(record, ok));
    Fendal::VCommand command(QStringLiteral("update_order_wood"));
    command.add(QStringLiteral("id"), line->id).add(QStringLiteral("group_id"), line->group_id);
    // Once this has succeeded, endWith() must follow on every way out, also when no reply was
    // made; the block between them therefore has no return of its own.
    if (!SendGuard::begin(m_btnAddOrder))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(woodLineEndpoint())->postData(command, body);
    if (reply) {
        m_saveWait.startFor(reply);
        const std::weak_ptr<OrderData> saved = line->watch();
        // Copied for the answer, because the form may be showing another line by then and
        // m_oldMoney would be that line's amount.
        const QString oldMoney = m_oldMoney;
        Fendal::VReply::onFinished(reply, this, [this, saved, oldMoney](QNetworkReply *ended) {
            const QString text = QString::fromUtf8(ended->readAll());
            // Just the exact text "yes" counts as saved. Anything else, an empty answer included,
            // is shown to the user, and the window stays open with the inputs.
            if (text != QLatin1String("yes")) {
                woodWarn(QStringLiteral("提示"), QStringLiteral("保存出错:") + text);
                return;
            }
            OrderData *done = saved.lock().get();
            if (!done)
                return;
            // Subtracted in whole cents and converted afterwards: from 100.00 to 95.00 gives -500
            // cents, reported as -5.
            const qint64 difference = Money::units(done->money_final) - Money::units(oldMoney);
            emit sEditOrderOk(done, Money::toDouble(difference));
            // the window shows another line by now: it stays for that one
            if (done == orderData())
                close();
        });
    }
    SendGuard::endWith(m_btnAddOrder, reply);
}
