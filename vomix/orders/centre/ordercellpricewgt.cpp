/*
 * Shows an order line's original price and unit as plain labels and lets the discounted price and
 * other charges be edited beside them. Edits to the two line edits are sent on as text with the
 * stored row and column. The widget keeps no copy of the values: the getters read back what the
 * labels and lines show. The setters of the two editable prices use the same signals as typing
 * does, so setRowColumn belongs before them.
 */
#include "ordercellpricewgt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The position in this list is the unit code, used by setUnit and unit() alike: 0 is 平方 and 3 is
// 米. Reordering the words changes the meaning of stored codes; a new unit goes at the end.
QStringList unitWords()
{
    return {OrderCellPriceWgt::tr("平方"), OrderCellPriceWgt::tr("套"), OrderCellPriceWgt::tr("个"),
            OrderCellPriceWgt::tr("米")};
}

} // namespace

OrderCellPriceWgt::OrderCellPriceWgt(QWidget *parent)
    : QWidget(parent)
{
    m_labelStyle = QStringLiteral("font-family: \"微软雅黑\"; font-size: 11pt; color: rgb(178, 178, 178);");
    m_valueStyle = QStringLiteral("font-family: \"微软雅黑\"; font-size: 11pt; color: rgb(83, 83, 83);");
    m_lineStyle = QStringLiteral("font-family: \"微软雅黑\"; font-size: 11pt; color: rgb(83, 83, 83);"
                                 " border: 1px solid rgb(222, 222, 222); padding-left: 10px; padding-right: 10px;");

    // Reads m_labelStyle when called, so the style has to be assigned before the first caption is
    // made.
    auto caption = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setStyleSheet(m_labelStyle);
        return label;
    };
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->addStretch();
    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(caption(tr("原价:")));
    m_originalPrice = new QLabel(this);
    m_originalPrice->setStyleSheet(m_valueStyle);
    first->addWidget(m_originalPrice);
    first->addWidget(caption(tr("单位:")));
    m_unit = new QLabel(this);
    m_unit->setStyleSheet(m_valueStyle);
    first->addWidget(m_unit);
    first->addStretch();
    layout->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(10);
    second->addWidget(caption(tr("折后价:")));
    m_vipPrice = new QLineEdit(this);
    m_vipPrice->setFixedSize(100, 35);
    m_vipPrice->setStyleSheet(m_lineStyle);
    second->addWidget(m_vipPrice);
    second->addSpacing(5);
    second->addWidget(caption(tr("其他费用:")));
    m_otherPrice = new QLineEdit(this);
    m_otherPrice->setFixedSize(100, 35);
    m_otherPrice->setStyleSheet(m_lineStyle);
    second->addWidget(m_otherPrice);
    second->addStretch();
    layout->addLayout(second);
    layout->addStretch();

    connect(m_vipPrice, &QLineEdit::textChanged, this, &OrderCellPriceWgt::onVipPriceChanged);
    connect(m_otherPrice, &QLineEdit::textChanged, this, &OrderCellPriceWgt::onOtherPriceChanged);
}

void OrderCellPriceWgt::setRowColumn(int row, int column)
{
    m_row = row;
    m_column = column;
}

void OrderCellPriceWgt::setOriginalPrice(QString costPrice)
{
    m_originalPrice->setText(costPrice);
}

QString OrderCellPriceWgt::originalPrice()
{
    return m_originalPrice->text();
}

// value() returns an empty string for an index outside the list, where at() would be out of
// bounds.
void OrderCellPriceWgt::setUnit(int unit)
{
    m_unit->setText(unitWords().value(unit));
}

// Finds the code by comparing the shown word, so setUnit(2) shows 个 and reads back as 2, while
// setUnit(7) empties the label and reads back as -1.
int OrderCellPriceWgt::unit()
{
    return unitWords().indexOf(m_unit->text());
}

// The signals are not blocked here: a text that differs from the one shown is reported through
// vipPriceChanged, just as if it had been typed.
void OrderCellPriceWgt::setVipPrice(QString vipPrice)
{
    m_vipPrice->setText(vipPrice);
}

QString OrderCellPriceWgt::vipPrice()
{
    return m_vipPrice->text();
}

// Reported through otherPriceChanged when the text differs, as with setVipPrice.
void OrderCellPriceWgt::setOtherPrice(QString otherPrice)
{
    m_otherPrice->setText(otherPrice);
}

QString OrderCellPriceWgt::otherPrice()
{
    return m_otherPrice->text();
}

// The text goes out as it stands, possibly empty or half typed; the line has no validator, so
// converting it is up to the receiver.
void OrderCellPriceWgt::onVipPriceChanged(QString vipPrice)
{
    emit vipPriceChanged(m_row, m_column, vipPrice);
}

void OrderCellPriceWgt::onOtherPriceChanged(QString otherPrice)
{
    emit otherPriceChanged(m_row, m_column, otherPrice);
}
