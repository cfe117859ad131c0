/*
 * Fills an editable table with the lines of a measuring order and writes each edit back into
 * m_dataList. fillRows first creates the model rows and then lays cell widgets over them, taking
 * starting values from the line's stored measurements or, failing that, from its rule text. The
 * widgets' change signals carry a row number, and the slots use it to find the line to update.
 * Price edits and the end of a fill also announce that the total may have changed. The measure
 * formats must be set before filling, since they decide how many columns there are.
 */
#include "ordermeasureoperationtableview.h"

#include "ordercellitemwgt.h"
#include "ordercellpricewgt.h"
#include "ordercellremarkwgt.h"
#include "ordercellrulewgt.h"
#include "ordersaleoperationdelegate.h"

#include <QDebug>
#include <QStandardItemModel>

OrderMeasureOperationTableView::OrderMeasureOperationTableView(QWidget *parent)
    : OrderCartOperationTableView(nullptr, parent)
{
    setItemDelegate(new OrderSaleOperationDelegate(this));
}

// Splits on ';' and then on ':', dropping empty pieces. "a:1;b:2:3;c" gives a = "1", b = "3" and c
// = an empty string. When a key occurs twice, the later part replaces the earlier one.
QMap<QString, QString> OrderMeasureOperationTableView::ruleValues(const QString &rules)
{
    QMap<QString, QString> values;
    for (const QString &part : rules.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // a part of colons only names nothing
        if (pieces.isEmpty())
            continue;
        values.insert(pieces.first(), pieces.size() == 1 ? QString() : pieces.last());
    }
    return values;
}

void OrderMeasureOperationTableView::fillRows()
{
    // Product and rule come before the formats, price and remark after them. With 3 formats that
    // makes 7 columns: 0 product, 1 rule, 2 to 4 formats, 5 price, 6 remark. This must stay in
    // step with priceColumn() and remarkColumn().
    const int columns = m_formats.size() + 4;
    for (const QVariant &entry : m_dataList) {
        const QVariantMap line = entry.toMap();
        // The product item gets no display text; picture address and name travel under their own
        // roles.
        auto *product = new QStandardItem;
        product->setData(line.value(QStringLiteral("file_url")).toString(), Qt::UserRole + 2);
        product->setData(line.value(QStringLiteral("name")).toString(), Qt::UserRole + 3);
        QList<QStandardItem *> items{product};
        for (int column = 1; column < columns; ++column)
            items << new QStandardItem;
        m_model->appendRow(items);
    }

    // A second pass, because setIndexWidget needs a valid index and so the row must already be in
    // the model. The index into m_dataList doubles as the model row, which holds only if the model
    // had no rows before the first pass.
    for (int row = 0; row < m_dataList.size(); ++row) {
        const QVariantMap line = m_dataList.at(row).toMap();

        auto *rule = new OrderCellRuleWgt(this);
        rule->setRowColumn(row, 1);
        // The size is read once, during the fill, from the column width and row height in force at
        // that moment.
        const QRect ruleCell = visualRect(m_model->index(row, 1));
        rule->setCellSize(ruleCell.width(), ruleCell.height());
        rule->setRuleContent(line.value(QStringLiteral("rules")).toString());
        rule->setLocation(line.value(QStringLiteral("location")).toString());
        setIndexWidget(m_model->index(row, 1), rule);

        const QMap<QString, QString> rules = ruleValues(line.value(QStringLiteral("rules")).toString());
        // A copy taken before the cells are made: the entries that onItemTextChanged writes
        // further down go to m_dataList and do not show up here.
        const QVariantList attrs = line.value(QStringLiteral("measure_format_attr")).toList();
        for (int j = 0; j < m_formats.size(); ++j) {
            const QVariantMap format = m_formats.at(j).toMap();
            const int id = format.value(QStringLiteral("id")).toInt();
            const int column = j + 2;
            QString first;
            bool found = false;
            for (const QVariant &attr : attrs) {
                if (attr.toMap().value(QStringLiteral("fid")).toInt() == id) {
                    first = attr.toMap().value(QStringLiteral("value")).toString();
                    found = true;
                    break;
                }
            }
            // Only a format with no stored entry falls back to the rule text. An entry with an
            // empty value counts as found, so a field that was cleared on purpose is not filled
            // again.
            if (!found) {
                const QString name = format.value(QStringLiteral("name")).toString();
                const QString label = format.value(QStringLiteral("label")).toString();
                // The format's name is tried before its label. The test is for the key and not for
                // a value, so a name present without a value gives an empty text and the label is
                // not consulted.
                if (rules.contains(name))
                    first = rules.value(name);
                else if (rules.contains(label))
                    first = rules.value(label);
            }
            auto *cell = new OrderCellItemWgt(this);
            cell->setRowColumn(row, column);
            cell->setId(id);
            cell->setText(first);
            setIndexWidget(m_model->index(row, column), cell);
            connect(cell, &OrderCellItemWgt::textChanged, this, &OrderMeasureOperationTableView::onItemTextChanged);
            // The text was set before the signal was connected, so the starting value is stored by
            // a direct call. It also gives each format an entry in the line, even an empty one,
            // when nobody types anything.
            onItemTextChanged(row, column, id, first);
        }

        auto *price = new OrderCellPriceWgt(this);
        price->setRowColumn(row, priceColumn());
        price->setOriginalPrice(line.value(QStringLiteral("original_price")).toString());
        price->setUnit(line.value(QStringLiteral("unit")).toInt());
        price->setVipPrice(line.value(QStringLiteral("vip_price")).toString());
        price->setOtherPrice(line.value(QStringLiteral("other_price")).toString());
        setIndexWidget(m_model->index(row, priceColumn()), price);

        auto *remark = new OrderCellRemarkWgt(this);
        remark->setRowColumn(row, remarkColumn());
        remark->setPlaceholderText(tr("选填,可填写您的新要求"));
        remark->setText(line.value(QStringLiteral("ps")).toString());
        setIndexWidget(m_model->index(row, remarkColumn()), remark);

        // Connected only after the starting values are set, so filling the widgets does not run
        // through the edit slots.
        connect(rule, &OrderCellRuleWgt::locationChanged, this, &OrderMeasureOperationTableView::onLocationChanged);
        connect(price, &OrderCellPriceWgt::vipPriceChanged, this, &OrderMeasureOperationTableView::onVipPriceChanged);
        connect(price, &OrderCellPriceWgt::otherPriceChanged, this,
                &OrderMeasureOperationTableView::onOtherPriceChanged);
        connect(remark, &OrderCellRemarkWgt::remarkChanged, this, &OrderMeasureOperationTableView::onRemarkChanged);
    }
    // Sent once after all rows are in place, and also when there are no lines, so that a total
    // from an earlier fill can be renewed.
    emit totalPriceChanged();
}

// Replaces the line's entry for this format or appends one if there is none. For a line with id
// 12, typing "80" into format 5 leaves fid 5, oid 12, value "80". A row outside the data is
// ignored.
void OrderMeasureOperationTableView::onItemTextChanged(int row, int column, int id, QString text)
{
    qDebug() << "row = " << row << " column = " << column << " id = " << id << " text = " << text;
    if (row < 0 || row >= m_dataList.size())
        return;
    QVariantMap line = m_dataList.at(row).toMap();
    const int oid = line.value(QStringLiteral("id")).toInt();
    QVariantList attrs = line.value(QStringLiteral("measure_format_attr")).toList();
    int position = -1;
    for (int i = 0; i < attrs.size(); ++i)
        if (attrs.at(i).toMap().value(QStringLiteral("fid")).toInt() == id)
            position = i;
    const QVariantMap entry{{QStringLiteral("fid"), id}, {QStringLiteral("oid"), oid}, {QStringLiteral("value"), text}};
    if (position < 0)
        attrs.append(entry);
    else
        attrs[position] = entry;
    line.insert(QStringLiteral("measure_format_attr"), attrs);
    line.insert(QStringLiteral("oid"), oid);
    // The line and its attribute list are copies out of QVariants, so the change takes effect only
    // with this assignment.
    m_dataList[row] = line;
}

// Shared by the edit slots that change a single key: copies the line out, changes the key and
// stores the line again. A row outside the data is silently skipped.
void OrderMeasureOperationTableView::setLineValue(int row, const QString &key, const QVariant &value)
{
    if (row < 0 || row >= m_dataList.size())
        return;
    QVariantMap line = m_dataList.at(row).toMap();
    line.insert(key, value);
    m_dataList[row] = line;
}

void OrderMeasureOperationTableView::onLocationChanged(int row, int, QString location)
{
    setLineValue(row, QStringLiteral("location"), location);
}

// The new price is stored before the signal goes out, so a listener that adds up the lines already
// sees it.
void OrderMeasureOperationTableView::onVipPriceChanged(int row, int, QString vipPrice)
{
    setLineValue(row, QStringLiteral("vip_price"), vipPrice);
    emit totalPriceChanged();
}

void OrderMeasureOperationTableView::onOtherPriceChanged(int row, int, QString otherPrice)
{
    setLineValue(row, QStringLiteral("other_price"), otherPrice);
    emit totalPriceChanged();
}

// The remark is kept under "ps", the key fillRows reads it from; it has no bearing on the total,
// so no signal follows.
void OrderMeasureOperationTableView::onRemarkChanged(int row, int, QString remark)
{
    setLineValue(row, QStringLiteral("ps"), remark);
}
