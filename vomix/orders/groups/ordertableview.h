#ifndef ORDERTABLEVIEW_H
#define ORDERTABLEVIEW_H

#include <QList>
#include <QTableView>
#include <QVariant>

class OrderTableModel;
class QColor;
class QPixmap;
class QStandardItem;

// The one table of the older order module's screens. Cells are addressed by
// row and column; an operation out of range does nothing and says so. The
// screens keep their records themselves: column 0 of a row holds a pointer
// to the row's record under the user role (see rowRecord below), and
// removing rows never deletes a record.
class OrderTableView : public QTableView
{
    Q_OBJECT

public:
    // Holds the caption of a picture cell.
    static constexpr int CaptionRole = Qt::UserRole + 1;

    explicit OrderTableView(QWidget *parent = nullptr);

    void initTable(const QStringList &labels, int iconWidth, int iconHeight, bool readOnly);
    void addHeaderColumn(const QString &label);
    int appendRow();
    bool removeRow(int row);
    // A negative count removes every row from `start` on.
    void removeRows(int start, int count);
    void removeAllRows();
    // Also drops the header labels.
    void clearTable();
    int rowCount() const;
    int columnCount() const;

    // false out of range, an invalid value for a cell without item
    QVariant cellData(int row, int column) const;
    QString cellText(int row, int column) const;
    bool setCellData(int row, int column, const QVariant &value);
    bool setCellText(int row, int column, const QString &text);
    bool setCellFlags(int row, int column, Qt::ItemFlags flags);
    // Only colours a cell that has an item.
    bool setCellForeground(int row, int column, const QColor &color);
    void clearRowData(int row);
    // The picture 70 pixels high, the caption beside it when there is one;
    // the caption is kept under CaptionRole for exports.
    bool setCellPixmap(int row, int column, const QPixmap &pixmap, const QString &caption);
    // The widgets side by side on a transparent container in the cell.
    bool setCellWidgets(int row, int column, const QList<QWidget *> &widgets);

signals:
    // row and column -1 away from any cell
    void sContextMenu(int row, int column, const QPoint &globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool inRange(int row, int column) const;
    QStandardItem *cellItem(int row, int column);

    OrderTableModel *m_model;
    int m_rowHeight = 25;
};

// The record that a row shows: the pointer kept in its column 0, null when
// there is none.
template<typename Record>
Record *rowRecord(const OrderTableView *table, int row)
{
    if (!table)
        return nullptr;
    const QVariant value = table->cellData(row, 0);
    if (value.userType() != QMetaType::VoidStar)
        return nullptr;
    return static_cast<Record *>(value.value<void *>());
}

#endif // ORDERTABLEVIEW_H
