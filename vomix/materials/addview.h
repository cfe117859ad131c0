#ifndef ADDVIEW_H
#define ADDVIEW_H

#include <QListView>
#include <QStringList>
#include <QVariantMap>

class AddViewUtil;
class MaterialModel;
class QSortFilterProxyModel;
class QStandardItem;

// The thumbnail grid of the material picker: the materials, colours or
// products of one category or search. Ticks are kept as a list of ids
// apart from Qt's selection, which only highlights; a material family
// shows as one group item that ticks all its members.
class AddView : public QListView
{
    Q_OBJECT

public:
    enum Role {
        ThumbUrlRole = Qt::UserRole + 10,
        FileUrlRole = Qt::UserRole + 20,
        NameRole = Qt::UserRole + 30,
        ChildsRole = Qt::UserRole + 70,
        SourceRowRole = Qt::UserRole + 80
    };

    explicit AddView(QWidget *parent = nullptr);
    ~AddView() override;

    void setType(const QString &kind);
    QString type() const { return m_kind; }
    void setSingleSelection(bool single) { m_single = single; }
    void setIds(const QString &ids);
    void clearSelection();
    void clearItems();
    QString selectedIds();
    QVariantMap selectedRecords() const;
    QStringList selectedProduct();
    // The ticked ids as they stand.
    QStringList tickedIds() const { return m_selected; }

    MaterialModel *materialModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    AddViewUtil *util() const { return m_util; }

    void addItem(const QVariantMap &record, QStandardItem *item);
    void fillItems(const QVariantList &records);
    void itemPressed(const QModelIndex &index);

    // A caption cut to nine bytes of UTF-8, never inside a character.
    static QString shortName(const QString &name);
    // The group picture text of material `id` from the `bids` of the
    // material map `map`; a null text when it has none.
    static QString groupInfo(const QString &id, const QVariantMap &map, bool fileCheck);

public slots:
    void loadData(QString cid);
    void filter(QString text);
    void setAllSelected(int state);
    void doSearch(QString key);
    void cancelDownload();
    void setupData(QString content);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStandardItem *sourceItem(const QModelIndex &proxyIndex) const;
    void setupBoms(const QVariantList &records);
    void redraw(const QVariantMap &record, QStandardItem *item, bool ticked);
    static QVariantMap withGroupInfo(QVariantMap record, const QString &id, const QVariantMap &map);

    QString m_kind;
    QStringList m_selected;
    QVariantMap m_records;
    bool m_single = false;
    bool m_download = true;
    MaterialModel *m_model;
    QSortFilterProxyModel *m_proxy;
    AddViewUtil *m_util;
};

#endif // ADDVIEW_H
