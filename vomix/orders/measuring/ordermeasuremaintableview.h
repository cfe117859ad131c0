#ifndef ORDERMEASUREMAINTABLEVIEW_H
#define ORDERMEASUREMAINTABLEVIEW_H

#include "ordercommontableview.h"

#include <QList>
#include <QPoint>

class QMenu;

// The measuring orders, nine read-only cells each; the header of the state
// column opens the state filter.
class OrderMeasureMainTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    static constexpr int StateColumn = 6;

    explicit OrderMeasureMainTableView(QWidget *parent = nullptr);

    // Name, address, fitter and note: the columns of free text.
    static QList<int> textColumns() { return {0, 1, 5, 8}; }

    QMenu *filterMenu() const { return m_menu; }

signals:
    void stateChanged(QString stateStr);

protected:
    void fillRows() override;

private slots:
    void onCustomContextMenuRequested(QPoint pos);
    void onAllTriggered(bool checked);
    void onNotTriggered(bool checked);
    void onHaveTriggered(bool checked);

private:
    QMenu *m_menu = nullptr;
};

#endif // ORDERMEASUREMAINTABLEVIEW_H
