#ifndef CATELOGMODEL_H
#define CATELOGMODEL_H

#include <QStandardItemModel>
#include <QStringList>
#include <QVariantList>

class CatelogItem;

// The catalogues behind the catalogue tree view: product catalogues under
// their libraries (with copies of those shared into other libraries) or the
// room catalogues. Edits of product catalogues go to the server first and
// are mirrored in the local table `product_catelog` once it agrees.
class CatelogModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum Kind { NoKind = -1, ProductKind = 0, RoomKind = 1 };

    explicit CatelogModel(QObject *parent = nullptr);

    void loadProductCatelog();
    void loadRoomCatelog();
    // Repeats the last load; nothing before the first.
    void reload();
    int kind() const { return m_kind; }

    QModelIndex addCatelog(const QModelIndex &at, const QString &name);
    QModelIndex appendCatelog(const QModelIndex &parent, const QString &name);
    bool execAddCatelog(const QModelIndex &index);

    bool moveCatelog(const QModelIndex &from, const QModelIndex &target);
    bool execMoveCatelog(const QModelIndex &index, int id, int parentId, int libraryId, int priority);
    bool execMoveToLibrary(int id, int libraryId);

    bool shiftCatelog(const QModelIndex &sourceParent, int sourceRow, const QModelIndex &destinationParent,
                      int destinationRow);

    bool removeCatelog(const QModelIndex &index);
    bool execRemoveCatelog(const QModelIndex &index);

    bool renameCatelog(const QModelIndex &index, const QString &name);
    bool execRenameCatelog(const QString &name, const QString &idText);
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void shareCatelog(const QModelIndex &source, const QModelIndex &target);
    void copyCatelog(QStandardItem *source, QStandardItem *target);

    QStringList allNames() const;
    QVariantList subtreeIds(const QModelIndex &index, int role) const;
    // The given ids and every descendant in the local table, joined by ",";
    // a loop of parent links is walked once.
    static QString descendantIdText(const QString &ids);
    int insertPosition(QStandardItem *parent, int priority) const;
    int topInsertPosition(int priority) const;
    QStandardItem *findTopItem(const QVariant &value, int role) const;
    static int depth(const QModelIndex &index);

    // What the server said to the last refused command.
    QString lastRefusal() const { return m_lastRefusal; }

signals:
    void catelogDataChanged(QModelIndex index, int role);

private:
    QString sendCommand(const QString &command);
    bool commandSucceeded(const QString &command);
    static bool runLocal(const QString &statement, const QVariantList &values);
    static QString placeholders(int count);
    static QList<int> idsOf(const QString &text);
    static bool isInside(const QStandardItem *item, const QStandardItem *ancestor);
    void placeLoaded(const QList<CatelogItem *> &items, bool products);
    void freeLeftOut(const QList<CatelogItem *> &items);

    int m_kind = NoKind;
    QString m_lastRefusal;
};

#endif // CATELOGMODEL_H
