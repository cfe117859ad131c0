/*
 * Shows an order format as a three-column table, fed by the answer that its helper object
 * receives. An answer that parses replaces the rows with its entries; one that does not parse
 * brings up a fixed set of labels, so there is still something to fill in. Both ways empty the
 * table first.
 */
#include "scanorderformattable.h"

#include "scanorderformattableutil.h"
#include "vjson.h"

#include <QVariantMap>

ScanOrderFormatTable::ScanOrderFormatTable(QWidget *parent)
    : QTableWidget(parent)
    , m_util(new ScanOrderFormatTableUtil(this))
{
    setColumnCount(ColumnCount);
    connect(m_util, &ScanOrderFormatTableUtil::sLoadDataDone, this, &ScanOrderFormatTable::loadDataDone);
}

void ScanOrderFormatTable::loadDataDone(const QString &text)
{
    bool ok = false;
    const QVariant reply = parse(text, ok);
    // Only a parse failure leads to the default rows. A reply that parses but holds no "format"
    // list leaves the table with no rows.
    if (ok)
        setFormats(reply.toMap().value(QStringLiteral("format")).toList());
    else
        setDefaultRows();
}

void ScanOrderFormatTable::removeRows()
{
    // From the bottom up, because removing a row shifts the ones below it and would make a rising
    // index skip rows.
    for (int row = rowCount() - 1; row >= 0; --row)
        removeRow(row);
}

void ScanOrderFormatTable::setFormats(const QVariantList &formats)
{
    removeRows();
    m_formats = formats;
    setRowCount(formats.size());
    for (int row = 0; row < formats.size(); ++row) {
        const QVariantMap entry = formats.at(row).toMap();
        auto *label = new QTableWidgetItem(entry.value(QStringLiteral("label")).toString());
        label->setTextAlignment(Qt::AlignCenter);
        auto *value = new QTableWidgetItem(entry.value(QStringLiteral("auto_value")).toString());
        value->setTextAlignment(Qt::AlignCenter);
        auto *options = new QTableWidgetItem(QString());
        options->setForeground(Qt::blue);
        options->setTextAlignment(Qt::AlignCenter);
        // The cell shows no text; the entry travels in its user data, so the drop-down settings
        // can be read from the cell alone.
        options->setData(Qt::UserRole, entry);
        options->setToolTip(tr("单击设置下拉项"));
        setItem(row, 0, label);
        setItem(row, 1, value);
        setItem(row, 2, options);
    }
}

void ScanOrderFormatTable::setDefaultRows()
{
    removeRows();
    const QStringList labels { tr("型材颜色"), tr("总高"), tr("总宽"), tr("扇数"), tr("单价") };
    setRowCount(labels.size());
    for (int row = 0; row < labels.size(); ++row) {
        setItem(row, 0, new QTableWidgetItem(labels.at(row)));
        setItem(row, 1, new QTableWidgetItem(QString()));
        auto *options = new QTableWidgetItem(QString());
        options->setToolTip(tr("单击设置下拉项"));
        setItem(row, 2, options);
    }
}
