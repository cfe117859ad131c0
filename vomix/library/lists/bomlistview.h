#ifndef BOMLISTVIEW_H
#define BOMLISTVIEW_H

#include "listview.h"

#include <QVector>

struct BomInfo;

// The materials of a product (one material group): loaded by a list of
// material ids, switched to the materials that fit a chosen colour, with one
// current material announced by sBomClicked.
class BomListView : public ListView
{
    Q_OBJECT

public:
    explicit BomListView(QWidget *parent = nullptr);
    ~BomListView() override;

    static constexpr int OffLineBatch = 10000;

    void clearItems() override;
    void showPendingItems(bool all) override;
    virtual void loadBoms(const QString &ids);
    virtual void emitBomClicked(bool again);
    virtual void filterByColor(const QString &colourName, const QString &colourId);
    virtual void selectBomById(const QString &id);

    void setCurrentBom(const QString &id, const QString &name);
    void setColorList(const QList<int> &colourIds) { m_colourIds = colourIds; }
    QStringList itemList() const { return m_catalogueIds; }
    void openMaterialPicker();
    void fillBomReply(const QString &text);
    const BomInfo *currentBom() const { return m_current; }
    QString currentName() const { return m_currentName; }

signals:
    void sBomClicked(BomInfo *bom, bool again = false);

public slots:
    void doBomOffLine();
    void setBomWithId(QString ids);
    void showMaterial();
    void clickAgain();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QStandardItem *addBomFromMap(const QVariantMap &map);
    void collectCatalogue(const QString &cid);

    QList<int> m_colourIds;
    // Off line, the ids of the rows past the first batch, not yet shown.
    QVector<qint64> m_laterIds;
    QStringList m_catalogueIds;
    QString m_currentName;
    BomInfo *m_current = nullptr;
};

#endif // BOMLISTVIEW_H
