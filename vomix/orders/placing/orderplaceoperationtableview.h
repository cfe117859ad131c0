#ifndef ORDERPLACEOPERATIONTABLEVIEW_H
#define ORDERPLACEOPERATIONTABLEVIEW_H

#include "ordercommontableview.h"

#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The composer's lines: the picture, one column per default order format,
// the details cell and the delete cell. Beside the rows it keeps what the
// send reads: the attribute values by format id, the saved details, their
// rule text and format title.
class OrderPlaceOperationTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    explicit OrderPlaceOperationTableView(QWidget *parent = nullptr);

    QMap<QString, QString> detailTitleIds() const { return m_detailTitleIds; }
    QMap<QString, QString> detailTitleNames() const { return m_detailTitleNames; }
    // Statements run by the fills so far (for measuring the fill).
    int statementCount() const { return m_statements; }

public slots:
    void setDynamicHeaderLabels(QStringList headerLabels) { m_dynamicHeaderLabels = headerLabels; }
    QStringList dynamicHeaderLabels() const { return m_dynamicHeaderLabels; }
    void setDynamicLabel2IdMap(QVariantMap label2IdMap) { m_dynamicLabel2IdMap = label2IdMap; }
    QVariantMap dynamicLabel2IdMap() const { return m_dynamicLabel2IdMap; }
    void setDynamicName2LabelMap(QVariantMap name2LabelMap) { m_dynamicName2LabelMap = name2LabelMap; }
    QVariantMap dynamicName2LabelMap() const { return m_dynamicName2LabelMap; }
    QVariantList dynamicAttrValueList() const { return m_dynamicAttrValueList; }
    QVariantList detailAttrValueList() const { return m_detailAttrValueList; }
    QVariantMap rowNewRuleMap() const { return m_rowNewRuleMap; }

    void onDynamicAttrValueChanged(int row, QString attr, QString value);
    void onSaveData(int row, int titleId, QString titleName, QVariantMap dataMap, QString newRule);
    void removeRow(int row);

signals:
    void deletePressed(int row);

protected:
    void fillRows() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QWidget *ancestor(int level) const;

    QStringList m_dynamicHeaderLabels;
    QVariantMap m_dynamicLabel2IdMap;
    QVariantMap m_dynamicName2LabelMap;
    QVariantList m_dynamicAttrValueList;
    QVariantList m_detailAttrValueList;
    QVariantMap m_rowNewRuleMap;
    QMap<QString, QString> m_detailTitleIds;
    QMap<QString, QString> m_detailTitleNames;
    int m_statements = 0;
};

#endif // ORDERPLACEOPERATIONTABLEVIEW_H
