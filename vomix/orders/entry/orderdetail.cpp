/*
 * Edits the options of one record as a table of names and unit prices. setData splits the two
 * semicolon lists of the record into rows, the add and delete buttons change the rows, and
 * doConfirm joins them again and sends the record out with sMapUpdate. The record is held in
 * m_record between the two, so setData has to come before the user confirms. Cancel just closes
 * the window, which drops the edits.
 */
#include "orderdetail.h"

#include "button.h"
#include "titlebar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

Button *formButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFixedSize(70, 30);
    button->setText(text);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(11);
    button->setFont(font);
    return button;
}

} // namespace

OrderDetail::OrderDetail(QWidget *parent)
    : QWidget(parent)
    , m_title(new TitleBar(this))
    , m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("OrderDetail"));
    setWindowTitle(QStringLiteral("Form"));
    resize(310, 407);
    // Minimum and maximum share the width of 310, so only the height can change, from 300 to 600.
    setMinimumSize(310, 300);
    setMaximumSize(310, 600);
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("title"));
    m_title->setDialogMode(1);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setTextElideMode(Qt::ElideMiddle);
    m_table->verticalHeader()->hide();
    m_table->setColumnCount(2);
    // Two columns of 150 take 300 of the 304 pixels that the side margins of 3 leave in a window
    // 310 wide.
    m_table->setColumnWidth(0, 150);
    m_table->setColumnWidth(1, 150);
    m_table->setHorizontalHeaderLabels({ QStringLiteral("名称"), QStringLiteral("单价") });

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("widget"));
    strip->setMinimumHeight(30);
    strip->setMaximumHeight(100);
    strip->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    m_btnAdd = formButton(QStringLiteral("btnAdd"), QStringLiteral("添加"), strip);
    m_btnDelete = formButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), strip);
    for (Button *button : { m_btnAdd, m_btnDelete })
        button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    stripLayout->addWidget(m_btnAdd);
    stripLayout->addWidget(m_btnDelete);

    m_btnConfirm = formButton(QStringLiteral("btnConfirm"), QStringLiteral("确定"), this);
    m_btnConfirm->setTextColor(QStringLiteral("white"));
    m_btnConfirm->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                            QStringLiteral(":/images/yes_button_press.png"));
    m_btnCancel = formButton(QStringLiteral("btnCancel"), QStringLiteral("取消"), this);
    m_btnCancel->setTextColor(QStringLiteral("black"));
    m_btnCancel->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                           QStringLiteral(":/images/cancel_press.png"));

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    // The bottom margin stays as the style gives it, while the top goes to 0 so that the title bar
    // touches the upper edge.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(3, 0, 3, margins.bottom());
    grid->addWidget(m_title, 0, 0);
    auto *middle = new QVBoxLayout;
    middle->addWidget(m_table);
    middle->addWidget(strip);
    grid->addLayout(middle, 1, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_btnConfirm);
    buttons->addWidget(m_btnCancel);
    grid->addLayout(buttons, 2, 0);

    connect(m_btnAdd, &Button::clicked, this, &OrderDetail::doAdd);
    connect(m_btnDelete, &Button::clicked, this, &OrderDetail::doDelete);
    connect(m_btnConfirm, &Button::clicked, this, &OrderDetail::doConfirm);
    connect(m_btnCancel, &Button::clicked, this, &QWidget::close);
}

void OrderDetail::setTitle(const QString &text)
{
    m_title->setTitle(QStringLiteral("订单编辑") + text);
}

void OrderDetail::setData(const QVariantMap &record)
{
    // Runs from the last row to the first, because removing a row moves those below it up by one.
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    // The whole record is kept, so its other keys come back unchanged on confirm.
    m_record = record;
    const QString optionText = record.value(QStringLiteral("combox_list")).toString();
    // Splitting an empty text would still give one empty option, so a record without options
    // returns here with an empty table.
    if (optionText.isEmpty())
        return;
    const QStringList options = optionText.split(QLatin1Char(';'));
    const QString priceText = record.value(QStringLiteral("price_list")).toString();
    const QStringList prices = priceText.split(QLatin1Char(';'));
    for (int i = 0; i < options.size(); ++i) {
        // Prices are matched to options by position, and a missing or empty one counts as 0.
        // Options "a;b;c" with prices "5;" give 5, 0 and 0: the second price is empty and the
        // third is past the end.
        QString price = QStringLiteral("0");
        if (!priceText.isEmpty() && i < prices.size() && !prices.at(i).isEmpty())
            price = prices.at(i);
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(options.at(i)));
        m_table->setItem(row, 1, new QTableWidgetItem(price));
    }
}

void OrderDetail::doAdd()
{
    // The new row has no cell items yet; they come into being when the user types into the cells,
    // and doConfirm allows for their absence.
    m_table->insertRow(m_table->rowCount());
}

void OrderDetail::doDelete()
{
    // Without a current cell this is -1 and nothing is deleted.
    const int row = m_table->currentRow();
    if (row >= 0)
        m_table->removeRow(row);
}

void OrderDetail::doConfirm()
{
    // a cell still being edited is committed when it loses the focus
    QWidget::setFocus(Qt::OtherFocusReason);
    QString options;
    QString prices;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // A cell never filled has no item: it is written as an empty option or as the price "0". A
        // price cell that was emptied is written empty and is read back as 0 by setData.
        const QTableWidgetItem *option = m_table->item(row, 0);
        const QTableWidgetItem *price = m_table->item(row, 1);
        options += (option ? option->text() : QString()) + QLatin1Char(';');
        prices += (price ? price->text() : QStringLiteral("0")) + QLatin1Char(';');
    }
    // Takes off the last separator: rows a and b give "a;b;" and then "a;b". Without rows both
    // texts are empty, chop does nothing to them, and the next setData shows no rows.
    options.chop(1);
    prices.chop(1);
    m_record.insert(QStringLiteral("combox_list"), options);
    m_record.insert(QStringLiteral("price_list"), prices);
    // Sent before close(), so a directly connected receiver has the new record by the time sClose
    // arrives.
    emit sMapUpdate(m_record);
    close();
}

void OrderDetail::closeEvent(QCloseEvent *event)
{
    // Comes on confirm and on cancel alike, so it does not tell whether anything was changed.
    emit sClose();
    QWidget::closeEvent(event);
}
