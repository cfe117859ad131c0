#ifndef ORDERCARTOPERATIONTABLEVIEW_H
#define ORDERCARTOPERATIONTABLEVIEW_H

#include "ordercommontableview.h"

#include <QPointer>
#include <QStringList>

class OrderCartOperationWgt;
class OrderTableViewItemWidget;
class TipLabel;

// The lines of the checkout, one line card per row. The order formats are
// fetched once per fill and shared by the cards. A card's signals name the
// row it stands in now, so deleting a row leaves the later ones right.
class OrderCartOperationTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    OrderCartOperationTableView(OrderCartOperationWgt *owner, QWidget *parent = nullptr);

    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    QVariantList allLinesData();
    QVariantMap detailMap() const { return m_detailMap; }
    void setDetailMap(const QVariantMap &map) { m_detailMap = map; }
    OrderTableViewItemWidget *card(int row) const;
    // The lines of an order the factory has been given are only shown: the
    // cards made from now on, and those standing, are locked.
    void setLinesLocked(bool locked);
    bool linesLocked() const { return m_linesLocked; }
    // The row the card stands in, -1 when it is gone.
    int rowOf(const QWidget *card) const;

signals:
    void amountChanged();
    void totalPriceChanged();
    void deletePressed(int row);
    void PriceChanged(int row, double total);
    void AccountChanged(int row, int count);
    void productClicked(int id);
    void deliverClicked(int id);
    void QuotedClicked(int gid, QStringList ids, QStringList prices);
    // The fill found no order formats to offer: `reason` says why.
    void formatsFailed(const QString &reason);

public slots:
    void onFormatChanged(int height, int row);

protected:
    void fillRows() override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QVariantList lines() const;
    // The cards a user can see make their attribute cells; the others wait
    // until they are scrolled in.
    void makeCardsInView();
    // The cards take the width the view shows, and never less than a card
    // needs: a wider screen shows a card's buttons and total without a
    // scroll sideways, a narrower one scrolls to them.
    void fitCardsToView();

    QPointer<OrderCartOperationWgt> m_owner;
    QVariantMap m_detailMap;
    int m_mode = 0;
    bool m_linesLocked = false;
    TipLabel *m_loadingTip = nullptr;
};

#endif // ORDERCARTOPERATIONTABLEVIEW_H
