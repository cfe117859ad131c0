/*
 * Puts a number line with a minus and a plus button into a table cell and reports each change
 * along with the cell it belongs to. The buttons only rewrite the line's text; the line's
 * textChanged then leads to onTextChanged, which emits amountChanged, so typing and clicking share
 * one path. setAmount goes round that path by blocking the line's signals. The row and column sent
 * are those last given to setRowColumn, -1 before that, so they need setting again when the cell
 * moves.
 */
#include "ordercellamountwgt.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

OrderCellAmountWgt::OrderCellAmountWgt(int margin, QWidget *parent)
    : QWidget(parent)
{
    // The 41px padding on either side keeps the digits clear of the buttons: each is 40 wide and
    // sits 1 in from the edge.
    m_lineStyle = QStringLiteral("QLineEdit{border: 1px solid rgb(222, 222, 222); min-width: 100px; max-width: 100px;"
                                 " min-height: 35px; max-height: 35px; color: rgb(83, 83, 83);"
                                 " padding-left: 41px; padding-right: 41px; font-family: \"微软雅黑\";}");
    m_minusStyle = QStringLiteral("QPushButton{background-image: url(:/images/minus_small.png);"
                                  " background-position: center; background-repeat: no-repeat; border: none;}");
    m_plusStyle = QStringLiteral("QPushButton{background-image: url(:/images/plus_small.png);"
                                 " background-position: center; background-repeat: no-repeat; border: none;}");

    // the margins give way before the box does: in a narrow column the
    // box stays whole and centred, its + never under the next column
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacerItem(new QSpacerItem(margin, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    m_amountLine = new QLineEdit(this);
    m_amountLine->setObjectName(QStringLiteral("amountLine"));
    // a line holds at least one piece
    m_amountLine->setValidator(new QIntValidator(1, 9999, m_amountLine));
    m_amountLine->setAlignment(Qt::AlignCenter);
    m_amountLine->setStyleSheet(m_lineStyle);
    layout->addWidget(m_amountLine);
    layout->addSpacerItem(new QSpacerItem(margin, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));

    // This layout belongs to the line edit itself, which is what puts the buttons inside its
    // frame.
    auto *inner = new QHBoxLayout(m_amountLine);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addSpacing(1);
    m_minus = new QPushButton(m_amountLine);
    m_minus->setObjectName(QStringLiteral("minusButton"));
    m_minus->setFixedSize(40, 35);
    m_minus->setStyleSheet(m_minusStyle);
    m_minus->setCursor(Qt::PointingHandCursor);
    inner->addWidget(m_minus, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_plus = new QPushButton(m_amountLine);
    m_plus->setObjectName(QStringLiteral("plusButton"));
    m_plus->setFixedSize(40, 35);
    m_plus->setStyleSheet(m_plusStyle);
    m_plus->setCursor(Qt::PointingHandCursor);
    inner->addWidget(m_plus, 0, Qt::AlignRight | Qt::AlignVCenter);
    inner->addSpacing(1);

    connect(m_minus, &QPushButton::clicked, this, &OrderCellAmountWgt::onMinusClicked);
    connect(m_plus, &QPushButton::clicked, this, &OrderCellAmountWgt::onPlusClicked);
    connect(m_amountLine, &QLineEdit::textChanged, this, &OrderCellAmountWgt::onTextChanged);
}

void OrderCellAmountWgt::setRowColumn(int row, int column)
{
    m_row = row;
    m_column = column;
}

// Blocking covers the line's own signals, so filling a cell from data does not come back as
// amountChanged. Typing and the buttons leave m_baseAmount alone, so the amount first filled in
// can still be compared.
void OrderCellAmountWgt::setAmount(QString amount)
{
    m_baseAmount = amount;
    const bool blocked = m_amountLine->blockSignals(true);
    m_amountLine->setText(amount);
    m_amountLine->blockSignals(blocked);
}

// An empty line reads as 0, since toInt gives 0 for text that is no number.
int OrderCellAmountWgt::amount()
{
    return m_amountLine->text().toInt();
}

// Stops at 1: 5 becomes 4, while 1 stays 1 and, the text being unchanged, nothing is reported. An
// empty line, read as 0, becomes 1.
void OrderCellAmountWgt::onMinusClicked(bool)
{
    const int n = amount();
    m_amountLine->setText(QString::number(n > 1 ? n - 1 : 1));
}

void OrderCellAmountWgt::onPlusClicked(bool)
{
    // past the validator's bound on purpose: the buttons count on
    m_amountLine->setText(QString::number(amount() + 1));
}

// Clearing the line while typing reports 0, so receivers must expect amounts below the validator's
// lower bound.
void OrderCellAmountWgt::onTextChanged(QString text)
{
    emit amountChanged(m_row, m_column, text.toInt());
}
