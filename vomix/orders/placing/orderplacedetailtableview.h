#ifndef ORDERPLACEDETAILTABLEVIEW_H
#define ORDERPLACEDETAILTABLEVIEW_H

#include "ordercommontableview.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class OrderPlaceDetailWgt;

// The lines of an order group placed with the factory: check, picture, the
// chosen option of each default format, the factory's offer, a link to the
// further formats and the line's state with the factory's next step.
class OrderPlaceDetailTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    explicit OrderPlaceDetailTableView(QWidget *parent = nullptr);

    // The page whose group status decides the offer column.
    void setPage(OrderPlaceDetailWgt *page);

    int offerColumn() const { return m_dynamicHeaderLabels.size() + 2; }
    int detailColumn() const { return m_dynamicHeaderLabels.size() + 3; }
    int operationColumn() const { return m_dynamicHeaderLabels.size() + 4; }

public slots:
    QStringList selectPrimaryKeys();
    void setDynamicHeaderLabels(QStringList labels) { m_dynamicHeaderLabels = labels; }
    QStringList dynamicHeaderLabels() const { return m_dynamicHeaderLabels; }
    void setDynamicLabel2IdMap(QVariantMap map) { m_dynamicLabel2IdMap = map; }
    QVariantMap dynamicLabel2IdMap() const { return m_dynamicLabel2IdMap; }

signals:
    void productClicked(int id);
    void deliverClicked(int id);

protected:
    void fillRows() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

protected slots:
    void onChecked(bool checked) override;

private:
    QWidget *ancestor(int level) const;

    QStringList m_dynamicHeaderLabels;
    QVariantMap m_dynamicLabel2IdMap;
    QPointer<OrderPlaceDetailWgt> m_page;
};

#endif // ORDERPLACEDETAILTABLEVIEW_H
