#ifndef ORDERMEASUREFORMATTABLEVIEW_H
#define ORDERMEASUREFORMATTABLEVIEW_H

#include "ordercommontableview.h"

#include <QList>

class QComboBox;
class QStandardItem;

// The measure formats being edited: the name, typed in place, and the
// related order format, chosen in a combo box.
class OrderMeasureFormatTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    explicit OrderMeasureFormatTableView(QWidget *parent = nullptr);

    void setOrderFormats(const QVariantList &formats) { m_formats = formats; }
    // False when there is no order format to relate a new row to.
    bool addRow();
    // Takes the row out with its combo box.
    void removeRowAt(int row);
    QComboBox *combo(int row) const { return m_combos.value(row); }
    QModelIndexList selectedIndexes() const override;

public slots:
    void onCurrentIndexChanged(int index);
    void onItemChanged(QStandardItem *item);

protected:
    void fillRows() override;

private:
    QStandardItem *nameItem(const QVariantMap &row) const;
    QComboBox *makeCombo(int row, const QString &current);

    QVariantList m_formats;
    QList<QComboBox *> m_combos;
};

#endif // ORDERMEASUREFORMATTABLEVIEW_H
