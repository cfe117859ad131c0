/*
 * Fills a two-column table with centred labels and textless value cells, each value cell carrying
 * a map under Qt::UserRole from which its row can be identified. setRows() takes the map from the
 * given records or, when there are none, builds it for the basic rows. Mouse moves are reported by
 * a signal and do not reach the base class.
 */
#include "ordertable.h"

#include <QMouseEvent>

namespace {

QTableWidgetItem *centred(const QString &text = QString())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

OrderTable::OrderTable(QWidget *parent)
    : QTableWidget(parent)
{
    // Without tracking, move events would arrive only while a button is held, and mouseMove() with
    // them.
    setMouseTracking(true);
    setColumnCount(2);
    setColumnWidth(0, 195);
    setColumnWidth(1, 195);
    setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("属性")));
    setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("值")));
}

void OrderTable::setRows(const QVariantList &records)
{
    if (!records.isEmpty()) {
        m_records = records;
        // The rows must exist first, because setItem() places nothing beyond the row count.
        setRowCount(records.size());
        for (int row = 0; row < records.size(); ++row) {
            const QVariantMap record = records.at(row).toMap();
            setItem(row, 0, centred(record.value(QStringLiteral("label")).toString()));
            QTableWidgetItem *value = centred();
            value->setData(Qt::UserRole, record);
            setItem(row, 1, value);
        }
        return;
    }

    // the earlier records stay what rows() gives back
    static const char *const basic[][2] = { { "洞口高", "height" }, { "洞口宽", "width" }, { "面积", "area" },
                                            { "颜色", "color" }, { "套数", "count" } };
    setRowCount(m_extraNames.size() + 5);
    int row = 0;
    for (const auto &entry : basic) {
        setItem(row, 0, centred(QString::fromUtf8(entry[0])));
        QTableWidgetItem *value = centred();
        // A basic row carries only its field name, so 洞口高 gets the basic_type "height".
        value->setData(Qt::UserRole, QVariantMap { { QStringLiteral("basic_type"), QString::fromUtf8(entry[1]) } });
        setItem(row++, 1, value);
    }
    for (const QString &name : qAsConst(m_extraNames)) {
        setItem(row, 0, centred(name));
        QTableWidgetItem *value = centred();
        value->setData(Qt::UserRole, QVariantMap { { QStringLiteral("basic_type"), QStringLiteral("format") } });
        setItem(row++, 1, value);
    }
}

void OrderTable::mouseMoveEvent(QMouseEvent *event)
{
    // moving never drags a selection along
    event->accept();
    emit mouseMove();
}
