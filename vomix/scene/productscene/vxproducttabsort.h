#ifndef VXPRODUCTTABSORT_H
#define VXPRODUCTTABSORT_H

#include <QList>
#include <QMap>
#include <QObject>

class VXProductTab;

// Orders the product page's tabs by the account's stored priority
// ("room,bom,detail" in system_setting). The sorter does not own the tabs.
class VXProductTabSort : public QObject
{
    Q_OBJECT

public:
    explicit VXProductTabSort(QObject *parent = nullptr);

    void insertTab(VXProductTab *tab);
    // Hands the tabs over in order and leaves the sorter empty.
    QList<VXProductTab *> takeTabs();

private:
    void loadSQLTabOrder();
    int positionOf(int type);

    QList<VXProductTab *> m_tabs;
    QMap<int, int> m_tabOrder;
};

#endif // VXPRODUCTTABSORT_H
