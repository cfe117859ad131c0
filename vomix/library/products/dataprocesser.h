#ifndef DATAPROCESSER_H
#define DATAPROCESSER_H

#include <QObject>
#include <QPointer>

class ProductListView;

// Loads a category into a product picker's list, one event-loop turn
// after it was asked, on the GUI thread: a second click before the load has
// begun only changes the category it loads.
class DataProcesser : public QObject
{
    Q_OBJECT

public:
    explicit DataProcesser(ProductListView *list, QObject *parent = nullptr);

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

#endif // DATAPROCESSER_H
