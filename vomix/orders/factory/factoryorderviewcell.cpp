/*
 * Shows one order group as a row of columns and sends its release or withdrawal to the server. The
 * cell keeps a pointer to the record; showGroup() and refresh() copy its fields into the widgets,
 * and do nothing while there are none. A cell built for later gets its widgets in setVisible(),
 * which then fills them from the record already set. Until then searching, sorting and column
 * texts work from the record alone. A release click asks first, sends the command and, after the
 * reply "yes", writes the new state into the record; other button clicks leave as signals.
 */
#include "factoryorderviewcell.h"

#include "button.h"
#include "confirmdlg.h"
#include "factoryordergroup.h"
#include "money.h"
#include "orderamount.h"
#include "plaintext.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vnetwork.h"
#include "waitcursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>

#include <limits>

namespace {

// Widths of the columns that do not grow with the desktop, with the gaps.
constexpr int kFixedColumns = 897;

QFont factoryCellFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    return font;
}

// Text colour by palette, not style sheet: cheap on thousands of cells.
void setFactoryCellTextColour(QWidget *widget, const QColor &colour)
{
    // The widget's own palette is changed and set back, so its other colour roles stay as they
    // were.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QFrame *factoryCellLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A notice or question of the cell, over the window in use, title "提示".
bool askFactoryCell(const QString &text, bool question)
{
    // Events keep running while the dialog is open, so the cell may be deleted or lose its record
    // before this returns. A caller that goes on afterwards has to check both.
    ConfirmDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(text);
    if (!question)
        dialog.hideCancelButton();
    return dialog.exec() == 1;
}

QString passText(const QString &financePass)
{
    // Any value other than "0", an empty one included, reads as passed.
    return financePass == QLatin1String("0") ? QStringLiteral("未通过") : QStringLiteral("通过");
}

} // namespace

int FactoryOrderViewCell::flexibleWidth(int desktopWidth)
{
    // A desktop 1920 wide leaves 1023 for the flexible columns; one 800 wide would give -97 and
    // gets 0. A fixed width changed in makeWidgets() needs the same change in kFixedColumns, or
    // the row no longer adds up to the desktop width.
    return qMax(0, desktopWidth - kFixedColumns);
}

QString FactoryOrderViewCell::statusStyle(const QString &status)
{
    if (status == QStringLiteral("新订单"))
        return QStringLiteral("background-color: rgb(242, 72, 34);");
    if (status == QStringLiteral("未签字"))
        return QStringLiteral("background-color: rgb(242, 152, 1);");
    if (status == QStringLiteral("已签字"))
        return QStringLiteral("background-color: rgb(75, 227, 0);");
    if (status == QStringLiteral("正在生产"))
        return QStringLiteral("background-color: rgb(15, 130, 220);");
    if (status == QStringLiteral("已发货"))
        return QStringLiteral("background-color: rgb(140, 38, 173);");
    if (status == QStringLiteral("已到货"))
        return QStringLiteral("background-color: rgb(140, 132, 59);");
    // An unknown status gets an empty sheet, which takes off an earlier colour when
    // setStatusColour() applies it.
    return QString();
}

FactoryOrderViewCell::FactoryOrderViewCell(QWidget *parent, Widgets widgets)
    : QWidget(parent)
{
    resize(1008, 60);
    // The height is fixed before any widgets exist, so a cell never shown still takes its full
    // place in a list.
    setFixedHeight(60);
    if (widgets == Widgets::Now)
        makeWidgets();
}

// QWidget::show() and hide() both come through this virtual method, so the first showing builds
// the widgets whichever way it is asked for. Later calls find m_content set and go straight to the
// base class.
void FactoryOrderViewCell::setVisible(bool visible)
{
    // made before the cell shows, so they show with it and the pending
    // resize lays them out
    if (visible && !m_content) {
        makeWidgets();
        showGroup();
    }
    QWidget::setVisible(visible);
}

void FactoryOrderViewCell::makeWidgets()
{
    const int w = flexibleWidth(QApplication::desktop()->geometry().width());
    // Code, address and status get q each and the note gets the rest, so the integer division
    // loses no pixel: with w = 1023, q is 255 and the note 258. The widths come from the desktop
    // and not from the cell, which keeps the columns of different cells in line.
    const int q = w / 4;

    // the columns keep their widths on a narrow cell, cut off at its right
    // edge (resizeEvent); the list holds thousands of cells, so no scroll
    // area of their own
    auto *content = new QWidget(this);
    // m_content also serves as the mark that the widgets exist: showGroup(), refresh(),
    // columnText() and resizeEvent() test it before they touch a child. It is set here and never
    // cleared, so the children must not be deleted on their own.
    m_content = content;
    // white by palette: a style sheet here would reach every child and
    // make building thousands of cells slow
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, QColor(255, 255, 255));
    content->setPalette(white);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);

    const QFont font = factoryCellFont();
    auto fixWidth = [](QWidget *widget, int width) { widget->setFixedWidth(width); };
    auto label = [&](const char *name, int width) {
        auto *l = new QLabel(content);
        l->setObjectName(QLatin1String(name));
        fixWidth(l, width);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(font);
        return l;
    };
    auto button = [&](const char *name, int width) {
        auto *b = new Button(content);
        b->setObjectName(QLatin1String(name));
        fixWidth(b, width);
        b->setAlignment(Qt::AlignCenter);
        b->setFont(font);
        b->setTextColor(QStringLiteral("blue"));
        b->setHoverUnderline();
        return b;
    };
    // Puts a column into the row, followed by a separator line unless the caller passes false.
    auto add = [&](QWidget *widget, bool line = true) {
        row->addWidget(widget);
        if (line)
            row->addWidget(factoryCellLine(content));
    };

    m_checkBox = new QCheckBox(content);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    fixWidth(m_checkBox, 25);
    add(m_checkBox);
    m_lblCustomer = button("lblCustomer", 100);
    add(m_lblCustomer);
    m_lblCode = label("lblCode", q);
    add(m_lblCode);
    m_lblAddress = label("lblAddress", q);
    add(m_lblAddress);
    m_lblMoney = label("lblMoney", 80);
    setFactoryCellTextColour(m_lblMoney, QColor(255, 0, 0));
    add(m_lblMoney);
    m_lblPayMoney = button("lblPayMoney", 80);
    setFactoryCellTextColour(m_lblPayMoney, QColor(0, 0, 255));
    add(m_lblPayMoney);
    m_lblLeftMoney = label("lblLeftMoney", 80);
    setFactoryCellTextColour(m_lblLeftMoney, QColor(255, 0, 0));
    add(m_lblLeftMoney);
    m_btnPass = button("btnPass", 80);
    add(m_btnPass);
    m_lblCreateTime = label("lblCreateTime", 80);
    add(m_lblCreateTime);
    m_lblSendTime = button("lblSendTime", 80);
    // Replaces the 11 point font from button() with the application's default one.
    m_lblSendTime->setFont(QFont());
    add(m_lblSendTime);
    m_lblDelivery = button("lblDelivery", 100);
    // No separator here: the coloured stripe added next takes its place and marks off the status
    // column.
    add(m_lblDelivery, false);
    m_lineColor = new QFrame(content);
    m_lineColor->setObjectName(QStringLiteral("line_color"));
    m_lineColor->setFrameShape(QFrame::VLine);
    m_lineColor->setFixedWidth(3);
    row->addWidget(m_lineColor);
    m_lblStatus = label("lblStatus", q);
    add(m_lblStatus);
    m_lblNote = label("lblNote", qMax(0, w - 3 * q));
    add(m_lblNote);
    m_widgetNew = new QWidget(content);
    m_widgetNew->setObjectName(QStringLiteral("widget_new"));
    fixWidth(m_widgetNew, 25);
    auto *lblNew = new QLabel(m_widgetNew);
    lblNew->setObjectName(QStringLiteral("lblNew"));
    lblNew->setFixedSize(25, 25);
    lblNew->setPixmap(QPixmap(QStringLiteral(":/images/new_label.png")));
    lblNew->setScaledContents(true);
    auto *newLay = new QVBoxLayout(m_widgetNew);
    newLay->setContentsMargins(0, 0, 0, 0);
    newLay->addWidget(lblNew, 0, Qt::AlignCenter);
    add(m_widgetNew);
    m_btnDetail = new Button(content);
    m_btnDetail->setObjectName(QStringLiteral("btnDetail"));
    fixWidth(m_btnDetail, 115);
    m_btnDetail->setText(QStringLiteral("查看详情"));
    setFactoryCellTextColour(m_btnDetail, QColor(0, 0, 255));
    m_btnDetail->setTextColor(QStringLiteral("blue"));
    m_btnDetail->setHoverUnderline();
    m_btnDetail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnDetail->setTextIndent(5);
    row->addWidget(m_btnDetail);
    // Takes up the surplus width of a wide cell, so the columns stay together at the left.
    row->addStretch();
    // Hidden until showGroup() finds update_type "1". A hidden widget takes no room in the layout,
    // so the detail button then stands 25 pixels further left.
    m_widgetNew->hide();

    // Details and send time are joined signal to signal; the other buttons go through slots of the
    // cell.
    connect(m_btnDetail, &Button::clicked, this, &FactoryOrderViewCell::sClicked);
    connect(m_lblCustomer, &Button::clicked, this, &FactoryOrderViewCell::doClickedCustomer);
    connect(m_btnPass, &Button::clicked, this, &FactoryOrderViewCell::doPassOrderGroup);
    connect(m_lblPayMoney, &Button::clicked, this, &FactoryOrderViewCell::showPayDlg);
    connect(m_lblDelivery, &Button::clicked, this, &FactoryOrderViewCell::showDeliverySetting);
    connect(m_lblSendTime, &Button::clicked, this, &FactoryOrderViewCell::sSendTimeClicked);
}

void FactoryOrderViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cell has no layout of its own, so the content is placed by hand and never below its
    // minimum size. If the columns need 1920 pixels and the cell has 1008, the content stays 1920
    // wide and the cell clips the rest.
    if (m_content)
        m_content->setGeometry(0, 0, qMax(width(), m_content->minimumSizeHint().width()),
                               qMax(height(), m_content->minimumSizeHint().height()));
}

void FactoryOrderViewCell::setOrderGroup(FactoryOrderGroup *group)
{
    // A plain pointer, not owned: nothing here notices when the record is deleted, so its owner
    // must bind another record or null before that. With null, showGroup() returns before it
    // touches a label.
    m_group = group;
    showGroup();
}

void FactoryOrderViewCell::showGroup()
{
    FactoryOrderGroup *group = m_group;
    if (!group || !m_content)
        return;
    m_lblCustomer->setText(group->customer_name);
    PlainText::show(m_lblCode, group->group_code);
    m_lblCode->setToolTip(PlainText::toolTip(group->group_code));
    PlainText::show(m_lblAddress, group->buyer_addr);
    m_lblAddress->setToolTip(PlainText::toolTip(group->buyer_addr));
    // From "yyyy-MM-dd hh:mm:ss" this cuts "yy-MM-dd"; the send time in refresh() is cut to
    // "MM-dd". groupText() repeats both cuts and has to change with them. The tool tips keep the
    // full text.
    m_lblCreateTime->setText(group->create_time.mid(2, 8));
    m_lblCreateTime->setToolTip(PlainText::toolTip(group->create_time));
    m_lblSendTime->setToolTip(PlainText::toolTip(group->delivery_time));
    PlainText::show(m_lblStatus, group->status);
    PlainText::show(m_lblNote, group->note);
    m_lblNote->setToolTip(PlainText::toolTip(group->note));
    m_widgetNew->setVisible(group->update_type == QLatin1String("1"));
    refresh();
}

void FactoryOrderViewCell::refresh()
{
    if (!m_group || !m_content)
        return;
    // the record keeps the exact amounts; the list shows them with one decimal
    m_lblMoney->setText(oneDecimalText(m_group->money));
    m_lblPayMoney->setText(oneDecimalText(m_group->pay_money));
    m_lblLeftMoney->setText(oneDecimalText(m_group->left_money));
    showDelivery();
    m_lblSendTime->setText(m_group->delivery_time.mid(5, 5));
    showPassState();
    setStatusColour();
}

void FactoryOrderViewCell::setStatusColour()
{
    if (!m_content)
        return;
    // Without a record the style is empty, which clears the colour.
    const QString style = m_group ? statusStyle(m_group->status) : QString();
    // the same style sheet again would restyle both for nothing
    if (m_lblStatus->styleSheet() != style) {
        // Stripe and label get the same sheet together, so comparing the label's alone is enough.
        // Setting just one of them elsewhere would break that.
        m_lineColor->setStyleSheet(style);
        m_lblStatus->setStyleSheet(style);
    }
}

QString FactoryOrderViewCell::groupId() const
{
    return m_group ? m_group->id : QString();
}

bool FactoryOrderViewCell::isChecked() const
{
    // a cell never shown was never checked
    return m_checkBox && m_checkBox->isChecked();
}

bool FactoryOrderViewCell::matchesKey(const QString &key) const
{
    // A cell without a record matches the empty key alone.
    if (!m_group)
        return key.isEmpty();
    const QString *fields[] = { &m_group->status,           &m_group->customer_name, &m_group->group_code,
                                &m_group->buyer_addr,       &m_group->delivery_company,
                                &m_group->create_time,      &m_group->delivery_time };
    for (const QString *field : fields) {
        // The search is case-sensitive and finds parts of a field. An empty key is contained in
        // every text, so it matches here at the first field.
        if (field->contains(key))
            return true;
    }
    // The pass state must equal the whole key: "通过" is also the end of "未通过", so a search for
    // parts would find both states.
    if (m_group->finance_pass == QLatin1String("0") && key == QStringLiteral("未通过"))
        return true;
    return m_group->finance_pass == QLatin1String("1") && key == QStringLiteral("通过");
}

// Uses the column numbers of columnText(), and a number outside 1 to 11 means the customer name.
// The group must not be null; columnText() checks that before it calls.
QString FactoryOrderViewCell::groupText(int column) const
{
    switch (column) {
    case 1: return m_group->group_code;
    case 2: return m_group->buyer_addr;
    case 3: return oneDecimalText(m_group->money);
    case 4: return oneDecimalText(m_group->pay_money);
    case 5: return oneDecimalText(m_group->left_money);
    case 6: return passText(m_group->finance_pass);
    case 7: return m_group->create_time.mid(2, 8);
    case 8: return m_group->delivery_time.mid(5, 5);
    case 9: return m_group->delivery_company;
    case 10: return m_group->status;
    case 11: return m_group->note;
    default: return m_group->customer_name;
    }
}

QString FactoryOrderViewCell::columnText(int column) const
{
    // The record stands in for the labels, so a list can sort and read cells that were never
    // shown.
    if (!m_content)
        return m_group ? groupText(column) : QString();
    switch (column) {
    case 1: return m_lblCode->text();
    case 2: return m_lblAddress->text();
    case 3: return m_lblMoney->text();
    case 4: return m_lblPayMoney->text();
    case 5: return m_lblLeftMoney->text();
    case 6: return m_btnPass->text();
    case 7: return m_lblCreateTime->text();
    case 8: return m_lblSendTime->text();
    case 9: return m_lblDelivery->text();
    case 10: return m_lblStatus->text();
    case 11: return m_lblNote->text();
    default: return m_lblCustomer->text();
    }
}

QString FactoryOrderViewCell::oneDecimalText(const QString &amount)
{
    // the group keeps an amount that is no amount as the empty text: none
    const OrderAmount::Units units = OrderAmount::price(amount, Money::Thousandths);
    // An amount that cannot be read shows as empty text and not as zero.
    return units ? Money::toText(Money::rescale(*units, Money::Thousandths, 1), 1) : QString();
}

FactoryOrderViewCell::SortKey FactoryOrderViewCell::sortKey(int column) const
{
    // Without a record there is nothing to calculate with, so the key is the column's text.
    if (!m_group)
        return { false, 0, columnText(column) };
    // an amount that is none sorts below every amount
    const auto amount = [](const OrderAmount::Units &units) {
        return SortKey{ true, units.value_or(std::numeric_limits<qint64>::min()), QString() };
    };
    const OrderAmount::Units money = OrderAmount::price(m_group->money, Money::Thousandths);
    const OrderAmount::Units paid = OrderAmount::price(m_group->pay_money, Money::Thousandths);
    switch (column) {
    case 3: return amount(money);
    case 4: return amount(paid);
    // The amount left is worked out from total and paid, not read from left_money, which is what
    // the cell displays.
    case 5: return amount(OrderAmount::minus(money, paid));
    // "yyyy-MM-dd hh:mm:ss" orders as the days do; the cell shows only part of it
    case 7: return { false, 0, m_group->create_time };
    case 8: return { false, 0, m_group->delivery_time };
    default: return { false, 0, columnText(column) };
    }
}

bool FactoryOrderViewCell::SortKey::operator<(const SortKey &other) const
{
    // Cells with a record give the same kind of key for the same column, so values meet values and
    // texts meet texts. Text compares by character code, which puts the date texts in time order.
    if (numeric && other.numeric)
        return value < other.value;
    return text < other.text;
}

void FactoryOrderViewCell::doClickedCustomer()
{
    if (m_group)
        emit sClickedCustomer(m_group->customer_id, m_group->customer_name);
}

void FactoryOrderViewCell::showPayDlg()
{
    emit sPayMoney();
}

void FactoryOrderViewCell::showDeliverySetting()
{
    emit sDeliveryClicked();
}

void FactoryOrderViewCell::showPassState()
{
    // Uses the record and the button unchecked, as showDelivery() does with its label; refresh()
    // has tested for both before it calls them.
    m_btnPass->setText(passText(m_group->finance_pass));
}

void FactoryOrderViewCell::showDelivery()
{
    m_lblDelivery->setText(m_group->delivery_company);
    const QString tip = QStringLiteral("公司:") + m_group->delivery_company + QLatin1Char('\n')
            + QStringLiteral("电话:") + m_group->delivery_phone + QLatin1Char('\n')
            + QStringLiteral("单号:") + m_group->delivery_number + QLatin1Char('\n')
            + QStringLiteral("发货时间:") + m_group->delivery_time;
    m_lblDelivery->setToolTip(PlainText::toolTip(tip));
}

bool FactoryOrderViewCell::sendPass(const QString &command)
{
    QString reply;
    {
        // The inner block ends the wait cursor before a failure dialog can open.
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(command).add(QStringLiteral("ids"), m_group->id), false);
    }
    if (reply == QLatin1String("yes"))
        return true;
    // No member is used once the reply is in, because the cell may have been deleted meanwhile.
    // The callers test their guarded pointer for the same reason.
    askFactoryCell(QStringLiteral("操作失败") + reply, false);
    return false;
}

void FactoryOrderViewCell::doPassOrderGroup()
{
    if (!m_group)
        return;
    // Held until the method returns, across the dialogs and the request; a call that does not get
    // it ends here.
    SendGuard::Scope sending(m_btnPass);
    if (!sending)
        return;
    // Becomes null when the cell is deleted, which can happen while a dialog or the request is
    // running.
    const QPointer<FactoryOrderViewCell> self(this);
    // The button's text chooses the direction: "通过" means the group is released, so this click
    // withdraws it. That is allowed only while the status is "已签字".
    if (m_btnPass->text() == QStringLiteral("通过")) {
        if (m_group->status != QStringLiteral("已签字")) {
            askFactoryCell(QStringLiteral("该订单已生产不能撤回！"), false);
            return;
        }
        // The order of the tests matters: m_group is a member and may be read only once self shows
        // that the cell still exists.
        if (!askFactoryCell(QStringLiteral("撤回放行？"), true) || !self || !m_group)
            return;
        if (!sendPass(QStringLiteral("back_pass_order_groups")) || !self)
            return;
        // Record and button change together, and only after the server has agreed, so a refused or
        // failed command leaves both as they were.
        m_group->finance_pass = QStringLiteral("0");
        m_btnPass->setText(QStringLiteral("未通过"));
        return;
    }
    if (m_lblStatus->text() == QStringLiteral("未签字")) {
        askFactoryCell(QStringLiteral("该订单未签字,不能放行！"), false);
        return;
    }
    if (!askFactoryCell(QStringLiteral("是否确认放行该订单,放行后将不能撤回！"), true) || !self || !m_group)
        return;
    if (!sendPass(QStringLiteral("pass_order_groups")) || !self)
        return;
    m_group->finance_pass = QStringLiteral("1");
    m_btnPass->setText(QStringLiteral("通过"));
}
