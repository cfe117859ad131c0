#ifndef ORDERMEASUREOPERATIONTABLEVIEW_H
#define ORDERMEASUREOPERATIONTABLEVIEW_H

#include "ordercartoperationtableview.h"

#include <QMap>

// The lines of a measuring order: product, rule, one cell per measure
// format, price and remark. Every line carries one measured value per
// format in its "measure_format_attr".
class OrderMeasureOperationTableView : public OrderCartOperationTableView
{
    Q_OBJECT

public:
    explicit OrderMeasureOperationTableView(QWidget *parent = nullptr);

    void setMeasureFormats(const QVariantList &formats) { m_formats = formats; }
    QVariantList measureFormats() const { return m_formats; }
    int priceColumn() const { return m_formats.size() + 2; }
    int remarkColumn() const { return m_formats.size() + 3; }

    // "key:value;key:value": the last piece of a part is its value.
    static QMap<QString, QString> ruleValues(const QString &rules);

public slots:
    void onLocationChanged(int row, int column, QString location);
    void onVipPriceChanged(int row, int column, QString vipPrice);
    void onOtherPriceChanged(int row, int column, QString otherPrice);
    void onRemarkChanged(int row, int column, QString remark);

protected:
    void fillRows() override;

private slots:
    void onItemTextChanged(int row, int column, int id, QString text);

private:
    void setLineValue(int row, const QString &key, const QVariant &value);

    QVariantList m_formats;
};

#endif // ORDERMEASUREOPERATIONTABLEVIEW_H
