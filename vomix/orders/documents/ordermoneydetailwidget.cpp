/*
 * Shows the price lines of one order in a five-column table, lets them be edited and sends them to
 * the server. setOrder fills the table from the lines stored with the order or, if it has none,
 * from the formulas of its format. Editing a price, count, discount or amount recalculates the
 * amount of that row. Saving checks the rows, posts them and, when the server answers "yes", emits
 * the old and new totals and closes. The order status decides whether editing is offered, and a
 * failed formula blocks saving.
 */
#include "ordermoneydetailwidget.h"

#include "button.h"
#include "confirmdlg.h"
#include "factorysuborder.h"
#include "money.h"
#include "script.h"
#include "sendguard.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QNetworkReply>
#include <QPainter>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The position of a key is its table column, both when stored lines are shown and when rows are
// read back. The header captions and the column numbers in doChanged have to keep the same order.
const char *const kMoneyKeys[] = { "name", "price", "count", "discount", "money" };

// Amounts are worked in thousandths; p × q × d × 0.1 is then exact in
// ten-thousandths and rounded once to the tenth shown.
constexpr int kMoneyPlaces = Money::Thousandths;

Button *moneyDetailButton(QWidget *parent, const char *name, const QString &text, int width)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, 29);
    button->setText(text);
    button->setTextColors(QStringLiteral("blue"), QStringLiteral("darkblue"), QStringLiteral("blue"));
    return button;
}

// Discounts count in tenths, so 10 is the full price and 9 takes a tenth off. Only an empty text
// or exactly "0" is replaced.
QString blankDiscountAsFull(const QString &discount)
{
    return discount.isEmpty() || discount == QLatin1String("0") ? QStringLiteral("10") : discount;
}

} // namespace

OrderMoneyDetailWidget::OrderMoneyDetailWidget(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_twMoney(new QTableWidget(0, 5, this))
    , m_script(new Script(this))
{
    setObjectName(QStringLiteral("OrderMoneyDetailWidget"));
    resize(691, 300);
    setAutoFillBackground(true);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("金额明细"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();

    m_twMoney->setObjectName(QStringLiteral("twMoney"));
    m_twMoney->setHorizontalHeaderLabels({ QStringLiteral("计费项目"), QStringLiteral("单价"), QStringLiteral("数量"),
                                           QStringLiteral("折扣"), QStringLiteral("金额") });
    // Without a scroll bar the columns have to fit the table, which resizeEvent sees to.
    m_twMoney->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the table's own triggers so that setOrderStatus can restore them after a locked order.
    m_editTriggers = m_twMoney->editTriggers();

    m_btnAdd = moneyDetailButton(this, "btnAdd", QStringLiteral("添加行"), 70);
    m_btnDel = moneyDetailButton(this, "btnDel", QStringLiteral("删除行"), 70);
    m_btnSave = moneyDetailButton(this, "btnSave", QStringLiteral("保存"), 40);
    m_btnCancel = moneyDetailButton(this, "btnCancel", QStringLiteral("取消"), 40);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnAdd);
    buttons->addWidget(m_btnDel);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnCancel);
    buttons->addSpacing(20);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->addWidget(m_title);
    m_lbFailure = new QLabel(this);
    m_lbFailure->setObjectName(QStringLiteral("lbFormulaFailure"));
    m_lbFailure->setTextFormat(Qt::PlainText);
    m_lbFailure->setWordWrap(true);
    m_lbFailure->setStyleSheet(QStringLiteral("color: #c00000; padding: 4px;"));
    m_lbFailure->hide();
    layout->addWidget(m_lbFailure);
    layout->addWidget(m_twMoney);
    layout->addLayout(buttons);

    connect(m_btnAdd, &Button::clicked, this, &OrderMoneyDetailWidget::appendRow);
    connect(m_btnDel, &Button::clicked, this, &OrderMoneyDetailWidget::delRow);
    connect(m_btnSave, &Button::clicked, this, &OrderMoneyDetailWidget::doSave);
    connect(m_btnCancel, &Button::clicked, this, &OrderMoneyDetailWidget::doClose);
    connect(m_twMoney, &QTableWidget::cellChanged, this, &OrderMoneyDetailWidget::doChanged);
    // The title bar closes through doClose like the cancel button, so it can also lead to a save.
    connect(m_title, &TitleBar::sCloseParent, this, &OrderMoneyDetailWidget::doClose);
}

OrderMoneyDetailWidget::~OrderMoneyDetailWidget() = default;

// Multiplies in whole units and rounds only at the end. A price of 12.8 is 12800; times a count of
// 3 it is 38400, and times a discount of 9 it is 345600. Read as ten-thousandths that is 34.56,
// shown as 34.6.
QString OrderMoneyDetailWidget::amountText(const QString &price, const QString &count, const QString &discount)
{
    // a price, count or discount that is no number gives no money, never 0
    qint64 priceUnits = 0;
    qint64 withCount = 0;
    qint64 withDiscount = 0;
    // Each step needs the result of the one before, and the first failure skips the rest.
    if (!Money::parse(price, &priceUnits, kMoneyPlaces)
        || !Money::timesText(priceUnits, count, &withCount, kMoneyPlaces)
        || !Money::timesText(withCount, discount.isEmpty() ? QStringLiteral("10") : discount, &withDiscount,
                             kMoneyPlaces))
        return QString();
    // withDiscount thousandths of p × q × d are ten-thousandths of p × q × d × 0.1
    return Money::toText(Money::rescale(withDiscount, kMoneyPlaces + 1, 1), 1);
}

void OrderMoneyDetailWidget::setOrderStatus(const QString &status)
{
    m_status = status;
    const bool editable = status == QStringLiteral("新订单");
    m_btnAdd->setVisible(editable);
    m_btnDel->setVisible(editable);
    m_btnSave->setVisible(editable);
    // Stays visible in every status, as a way out of a table that can only be read.
    m_btnCancel->setVisible(true);
    // a group past "新订单" has its money settled: look, don't touch
    m_twMoney->setEditTriggers(editable ? m_editTriggers : QAbstractItemView::NoEditTriggers);
}

bool OrderMoneyDetailWidget::isEditable() const
{
    // Before setOrderStatus is called the status is empty, which counts as not editable.
    return m_status == QStringLiteral("新订单");
}

// The order is not owned. It is read only while this call fills the table; what saving needs later
// is copied. A null order clears the attributes and leaves the table, ids and title as they were.
void OrderMoneyDetailWidget::setOrder(FactorySubOrder *order)
{
    m_order = order;
    m_attrs.clear();
    if (!order)
        return;
    for (const QVariant &attr : order->attrs) {
        const QVariantMap map = attr.toMap();
        m_attrs.insert(map.value(QStringLiteral("label")).toString(), map.value(QStringLiteral("value")).toString());
    }
    // Added after the attributes, so a format row with this caption gets the order's note.
    m_attrs.insert(QStringLiteral("备注"), order->note);
    m_orderId = order->id;
    m_groupId = order->group_id;
    m_title->setTitle(QStringLiteral("金额明细") + QStringLiteral("--") + order->order_code);
    // Goes from the last row up, so that a removal does not shift the rows still to be removed.
    for (int row = m_twMoney->rowCount() - 1; row >= 0; --row)
        m_twMoney->removeRow(row);
    // Remembers that the lines were calculated and not stored, which makes doClose save them.
    m_fromFormat = order->moneys.isEmpty();
    m_formulaFailure.clear();
    m_lbFailure->hide();
    if (m_fromFormat)
        fillFromFormat();
    else
        fillFromStored();
}

void OrderMoneyDetailWidget::fillFromStored()
{
    qint64 sum = 0;
    for (const QVariant &line : m_order->moneys) {
        const QVariantMap map = line.toMap();
        QStringList cells;
        for (const char *key : kMoneyKeys)
            cells << map.value(QLatin1String(key)).toString();
        addRow(cells);
        // Sums the stored amounts as they are, without recalculating them. The total is later
        // emitted as the one before the save.
        sum += Money::fromVariant(map.value(QStringLiteral("money")), kMoneyPlaces);
    }
    m_openingTotal = Money::toText(sum, kMoneyPlaces, true);
}

void OrderMoneyDetailWidget::fillFromFormat()
{
    // The script object is reused for each order, so values of the previous one must not reach
    // these formulas.
    m_script->clearValues();
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select * from order_format where script_id = ?"));
    query.addBindValue(m_order->photo_id);
    query.exec();
    while (query.next()) {
        const QString caption = query.value(QStringLiteral("label")).toString();
        const QStringList choices = query.value(QStringLiteral("combox_list")).toString().split(QLatin1Char(';'));
        const QStringList prices = query.value(QStringLiteral("price_list")).toString().split(QLatin1Char(';'));
        const QString value = m_attrs.value(caption);
        m_script->setValue(caption, value);
        // The choices and prices are parallel lists. With choices "A;B", prices "10;25" and the
        // value B, the index is 1 and the price 25. A value that is not listed, or one without a
        // price above zero, sets no unit price.
        const int at = choices.indexOf(value);
        if (at >= 0 && at < prices.size() && Money::units(prices.at(at), kMoneyPlaces) > 0)
            m_script->setValue(caption + QStringLiteral("单价"), prices.at(at));
    }
    // The formulas run only now, when every caption has its value, and the money lines are read
    // after both calculations.
    m_script->load(m_order->photo_id);
    m_script->calculateArea();
    m_script->calculateMoney();
    // a money line holds the quantity before the price; one whose formula
    // failed is shown without money, and the lines are not saved
    for (const ScriptLine &line : m_script->moneyLines())
        addRow({ line.name, line.third, line.second, QStringLiteral("10"), line.fourth });
    m_formulaFailure = m_script->failureText();
    m_lbFailure->setText(m_formulaFailure);
    m_lbFailure->setVisible(!m_formulaFailure.isEmpty());
}

// The change signal is cut off while the cells are filled. Otherwise doChanged would run on a
// half-filled row and replace a stored or formula amount with its own. The connection has to be
// restored exactly once, or edits would be missed or handled twice.
void OrderMoneyDetailWidget::addRow(const QStringList &cells)
{
    disconnect(m_twMoney, &QTableWidget::cellChanged, this, &OrderMoneyDetailWidget::doChanged);
    const int row = m_twMoney->rowCount();
    m_twMoney->insertRow(row);
    for (int column = 0; column < 5; ++column) {
        // Reading past the end of the list gives an empty text, so appendRow gets five blank cells
        // from an empty list.
        QString text = cells.value(column);
        if (column == 3 && !cells.isEmpty())
            text = blankDiscountAsFull(text);
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        QFont font = item->font();
        font.setPointSize(10);
        item->setFont(font);
        m_twMoney->setItem(row, column, item);
    }
    connect(m_twMoney, &QTableWidget::cellChanged, this, &OrderMoneyDetailWidget::doChanged);
}

void OrderMoneyDetailWidget::appendRow()
{
    // The new row has no amount until its price and count are numbers, and doSave refuses it until
    // then.
    addRow({});
}

void OrderMoneyDetailWidget::delRow()
{
    // Is -1 when no cell is current. No total needs correcting after a removal, because doSave
    // sums the rows afresh.
    const int row = m_twMoney->currentRow();
    if (row >= 0)
        m_twMoney->removeRow(row);
}

void OrderMoneyDetailWidget::doChanged(int row, int column)
{
    // The item name has no part in the amount.
    if (column == 0)
        return;
    auto text = [this, row](int c) {
        const QTableWidgetItem *item = m_twMoney->item(row, c);
        return item ? item->text() : QString();
    };
    const QString amount = amountText(text(1), text(2), text(3));
    QTableWidgetItem *item = m_twMoney->item(row, 4);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        m_twMoney->setItem(row, 4, item);
    }
    // Setting the text signals a change in column 4 and calls this method again. The second call
    // finds the same text and stops, so the comparison is what ends the recursion. It also means
    // that an amount typed by hand gives way to the calculated one.
    if (item->text() != amount)
        item->setText(amount);
}

QVariantList OrderMoneyDetailWidget::lines() const
{
    QVariantList list;
    for (int row = 0; row < m_twMoney->rowCount(); ++row) {
        QVariantMap map;
        for (int column = 0; column < 5; ++column) {
            const QTableWidgetItem *item = m_twMoney->item(row, column);
            // Every value is sent as the text shown, and a cell without an item counts as empty.
            map.insert(QLatin1String(kMoneyKeys[column]), item ? item->text() : QString());
        }
        list << map;
    }
    return list;
}

void OrderMoneyDetailWidget::doSave()
{
    // A second click while a save is under way does nothing, not even show a message.
    if (SendGuard::isSending(m_btnSave))
        return;
    // lines priced by a formula that failed are never saved, at 0 or at all
    if (!m_formulaFailure.isEmpty()) {
        ConfirmDlg dialog(window());
        dialog.setTitle(QStringLiteral("提示"));
        dialog.setText(Qt::convertFromPlainText(QStringLiteral("无法保存：\n") + m_formulaFailure, Qt::WhiteSpaceNormal));
        dialog.hideCancelButton();
        dialog.exec();
        return;
    }
    // the cell being typed in gives up its text first
    m_twMoney->setFocus();
    // nor is a line whose money is no amount, which the sum would take as 0
    const QVariantList rows = lines();
    for (const QVariant &row : rows) {
        qint64 units = 0;
        if (!Money::parse(row.toMap().value(QStringLiteral("money")).toString(), &units, kMoneyPlaces)) {
            ConfirmDlg dialog(window());
            dialog.setTitle(QStringLiteral("提示"));
            dialog.setText(QStringLiteral("无法保存：有金额不是数目"));
            dialog.hideCancelButton();
            dialog.exec();
            return;
        }
    }
    // Comes after the checks, so a refused save does not leave the button marked as sending. From
    // here on endWith has to be reached.
    if (!SendGuard::begin(m_btnSave))
        return;
    // Counted in thousandths: 34500 and 1200 make 35700, which divides by 100 and is written with
    // one decimal as 35.7. A sum of 35755 does not, and keeps its finer places.
    qint64 total = 0;
    QVariantList sent;
    for (int row = 0; row < rows.size(); ++row) {
        QVariantMap map = rows.at(row).toMap();
        total += Money::units(map.value(QStringLiteral("money")).toString(), kMoneyPlaces);
        // The row number is added to a copy, so the lines kept in m_savedLines do not contain it.
        map.insert(QStringLiteral("priority"), QString::number(row));
        sent << map;
    }
    // the lines' exact sum: formula lines carry cents that a tenth would lose
    m_currentTotal = total % 100 == 0 ? Money::toText(total / 100, 1) : Money::toText(total, kMoneyPlaces, true);
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(sent, ok));
    const QString command = Fendal::VCommand(QStringLiteral("update_client_order_money"))
                                .add(QStringLiteral("order_id"), m_orderId)
                                .add(QStringLiteral("group_id"), m_groupId);
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->postData(command, body);
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VNetwork::limitWait(reply);
        // Copies go into the callback because setOrder may change the members before the reply
        // arrives.
        const QString opening = m_openingTotal;
        const QString current = m_currentTotal;
        Fendal::VReply::onFinished(reply, this, [this, opening, current, rows](QNetworkReply *ended) {
            saveDone(ended, opening, current, rows);
        });
    }
    // Also runs when no request could be started, so that each begin has its end.
    SendGuard::endWith(m_btnSave, reply);
}

void OrderMoneyDetailWidget::saveDone(QNetworkReply *reply, const QString &openingTotal,
                                      const QString &currentTotal, const QVariantList &sent)
{
    // A missing reply gives an empty text and so ends in the error message.
    const QString text = reply ? QString::fromUtf8(reply->readAll()) : QString();
    if (text == QLatin1String("yes")) {
        // Set before the signal, so that a receiver already finds the saved lines.
        m_savedLines = sent;
        emit sUpdateMoney(openingTotal, currentTotal);
        close();
        return;
    }
    // The window stays open with its rows, so the user can try again.
    ConfirmDlg dialog(window());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(QStringLiteral("保存出错") + text);
    dialog.hideCancelButton();
    dialog.exec();
}

// Calculated lines of an editable order are stored nowhere yet, so closing saves them first. The
// window then closes from saveDone and stays open if the save is refused or fails. Lines that came
// from storage close at once, and unsaved edits to them are dropped.
void OrderMoneyDetailWidget::doClose()
{
    // a locked group's table is only shown: closing it saves nothing; nor
    // does closing lines whose formula failed
    if (m_fromFormat && isEditable() && m_formulaFailure.isEmpty())
        doSave();
    else
        close();
}

void OrderMoneyDetailWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a width of 500 each column gets 100 and the first 96, which leaves 4 pixels spare for the
    // table's frame.
    const int w = m_twMoney->width() / 5;
    m_twMoney->setColumnWidth(0, w - 4);
    for (int column = 1; column < 5; ++column)
        m_twMoney->setColumnWidth(column, w);
}

void OrderMoneyDetailWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The pen is 5 pixels wide and centred on the rectangle's edge, so part of the line falls
    // outside the widget and is cut.
    painter.setPen(QPen(QColor(65, 65, 65), 5));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
}
