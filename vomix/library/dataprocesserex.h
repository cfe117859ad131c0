#ifndef DATAPROCESSEREX_H
#define DATAPROCESSEREX_H

#include <QObject>
#include <QPointer>

class ProductListView;

// Loads the product picker's category into its list, one event-loop turn
// after it was asked, on the GUI thread: a second click before the load has
// begun only changes the category it loads.
class DataProcesserEx : public QObject
{
    Q_OBJECT

public:
    explicit DataProcesserEx(ProductListView *list, QObject *parent = nullptr);

    void request(const QString &cid);
    QString cid() const { return m_cid; }
    bool isPending() const { return m_pending; }

signals:
    void sDone();

public slots:
    void loadProduct();

private:
    QPointer<ProductListView> m_list;
    QString m_cid;
    bool m_pending = false;
};

#endif // DATAPROCESSEREX_H
