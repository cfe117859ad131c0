#ifndef VXPRODUCTMODEL_H
#define VXPRODUCTMODEL_H

#include "productitemdata.h"

#include <QList>
#include <QModelIndexList>
#include <QStandardItemModel>

#include <vector>

class QStandardItem;

// The products of the product list, one card item per row. Records wait
// until the list asks for them (15 after a load, 8 per scroll to the end),
// so a large catalogue makes neither all its items nor all its picture
// requests at once.
class VXProductModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit VXProductModel(QObject *parent = nullptr);
    ~VXProductModel() override;

    void addProduct(const ProductItemData &data);
    void addProduct(ProductItemData &&data);
    // Room for that many more records, so a large load grows its list once.
    void reservePending(int count);
    // Makes up to `count` items into `shown`; true when no record waits.
    bool addItems(int count, QList<QStandardItem *> &shown);
    QStandardItem *createItem(const ProductItemData &data);
    // Takes the items out without destroying them: the view owns them.
    void reset();
    int pendingCount() const { return int(m_pending.size() - m_next); }

    // Sends the mark, then stores it; an empty mark clears it.
    bool setProductMark(const QModelIndexList &indexes, const QString &mark);

    // An item of the local load; appended when row is 0.
    QStandardItem *createLocalItem(int id, const QString &thumbUrl, const QString &fileUrl, const QString &name,
                                   int colourCount, int viewCount, int buyCount, int row);

    // The tips' texts as typed; an item's tip shows them through PlainText.
    static QString toolTipOf(const QString &name, int views, int buys, const QString &catalogue);
    static QString localToolTipOf(const QString &name, int views, int buys);

public slots:
    void downloadFinished(QString url);
    void updateModel(QObject *unused = nullptr);

private:
    // records wait in one block, the next one to show at m_next
    std::vector<ProductItemData> m_pending;
    size_t m_next = 0;
};

#endif // VXPRODUCTMODEL_H
