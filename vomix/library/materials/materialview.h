#ifndef MATERIALVIEW_H
#define MATERIALVIEW_H

#include <QHash>
#include <QList>
#include <QListView>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class AddLabelDlg;
class BomLabel;
class ColorAddDlg;
class MaterialDetailDlg;
class MaterialModel;
class ProductPriceSelectDlg;
class MaterialViewUtil;
class QLabel;
class QStandardItem;
class QTimer;
class ShowFullView;

// The material library: the materials of one catalogue (and the catalogues
// below it) from the local tables, a material family shown as one group
// item drawn from its members. Edits go to the server through the request
// object and, once it agrees, to the local tables and the material maps.
class MaterialView : public QListView
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,
        LabelRole = Qt::UserRole + 10,
        ShortNameRole = Qt::UserRole + 20,
        PriceRole = Qt::UserRole + 30,
        UnitRole = Qt::UserRole + 40,
        ThumbUrlRole = Qt::UserRole + 50,
        FileUrlRole = Qt::UserRole + 60,
        ChildsRole = Qt::UserRole + 70,
        RecordRole = Qt::UserRole + 100
    };

    explicit MaterialView(QWidget *parent = nullptr);
    ~MaterialView() override;

    MaterialModel *materialModel() const { return m_model; }
    MaterialViewUtil *util() const { return m_util; }
    QString catalogueId() const { return m_cid; }
    bool isLoaded() const { return m_loaded; }
    bool isFiltering() const { return m_filtering; }
    QStringList nameList() const { return m_names; }
    QVariantList familyList() const { return m_family; }
    QList<QStandardItem *> builtItems() const { return m_built; }
    QWidget *loadingWidget() const;
    ShowFullView *fullViewWindow() const;
    ProductPriceSelectDlg *priceDialog() const;
    ColorAddDlg *colourPicker() const;
    BomLabel *groupEditor() const;
    MaterialDetailDlg *detailDialog() const;

    // Filled by the window that hosts the view: the dealer's own prices in cents.
    void setClientPrices(const QMap<QString, qint64> &prices) { m_clientPrices = prices; }
    void setLabels(const QVariantList &labels) { m_labels = labels; }
    QVariantList labels() const { return m_labels; }
    void setCatalogueMap(const QMap<QString, QString> &map) { m_catalogueMap = map; }
    QMap<QString, QString> catalogueMap() const { return m_catalogueMap; }
    void setGroupEditorMode(bool local) { m_groupEditorMode = local; }
    void setFullViewIndex(const QModelIndex &index) { m_fullIndex = index; }

    // One item for a material just added from a file.
    void addItem(int id, const QString &name, const QString &thumbUrl, const QString &fileUrl);
    // Items for `records`, after taking the old ones out when `clear`.
    void loadItems(const QVariantList &records, bool clear);
    // The item of one record (a family when it has members and a group
    // picture); none when its thumbnail has no cache file.
    QStandardItem *makeItem(const QVariantMap &record, const QString &coefficient);
    // The caption kept under the short-name role.
    static QString shortName(const QString &name);
    // The price a user sees and the price dialog starts from, exact to the
    // cent: the factory's price, or for a dealer the client price (cents),
    // the retail price or the price times the coefficient (the price itself
    // without a coefficient); none where an amount is unreadable.
    static QString displayPrice(bool factory, qint64 clientPrice, const QVariant &retailPrice, const QVariant &price,
                                const QString &coefficient);
    // The coefficient of the signed-in dealer as decimal text; empty for a
    // factory user or a dealer without one.
    static QString dealerCoefficient();
    // Where the picture chooser starts: a folder of the material inside
    // the data folder's "psd", whatever the names hold.
    static QString pictureFolder(const QString &telephone, const QString &catalogueName, const QString &name);
    QStringList reloadIds() const { return m_reloadIds; }

signals:
    void viewNumber(int count);
    void sLoadDone(bool done);
    void sSaveColor(QString colorIds, QString colorName);
    void sNewOne(QString id, QString name);
    // The menu's entries for adding pictures from files; the window hands
    // them to its MaterialLogic. A family's id adds to that family.
    void sAddFiles();
    void sAddFamily(QString familyId);

public slots:
    void loadData(const QString &cid);
    void loadDataDone();
    void setupData(const QString &content);
    void filter(const QString &keywords);
    void searchByStyle(const QString &label);
    void refresh();
    void onReturn();
    void clear();
    void preClick();
    void nextClick();
    void cancelDownload() { m_download = false; }
    void receiveLoadDone(bool done);
    void changeData(const QVariantMap &record);
    void fullView();

    // Editing.
    void deletePic();
    void rename();
    void moveCatelog();
    void addLabel();
    // The label changed on the items `ids` (the selection when none given).
    void addUpdate(const QString &label, const QStringList &ids = QStringList());
    void deleteUpdate(const QString &label, const QStringList &ids = QStringList());
    void showMaterialDetail();

    // Prices.
    void setBomPrice();
    void doUpdatePrice(const QString &price, const QString &unit);
    void doUpdatePrice(const QVariantMap &prices);

    // Pictures.
    void changePic();
    void changeFace();
    void reloadPhoto();
    void reloadPhotoDone(const QString &reply);

    // Groups and colours.
    void setGroup();
    void changeColor(const QString &colorIds);
    void changeColorByGroup();
    void addColor(const QString &colorIds, const QString &colorName);
    void changeDone(const QString &reply);

    // Outside image editing of the current item's picture.
    void openPs();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // What one deletion asked the server for, kept until its answer.
    struct Deletion
    {
        QStringList ids;
        QStringList names;
        QList<QPersistentModelIndex> rows;
    };

    void deleteDone(int serial, const QString &reply);
    // The leaves of a record: itself, or the leaves of each member.
    static void collectLeafBoms(const QVariantMap &record, QStringList &ids, QStringList &names);
    static void removeMaterialsFromMaps(const QStringList &ids);
    // Removes the rows of `indexes` from the model, highest first.
    void removeRows(const QList<QPersistentModelIndex> &indexes);
    // changePic (whole picture) and changeFace (thumbnail only).
    void replacePicture(bool whole);
    // The local row and the material map take a replaced picture's key.
    static void recordPicture(const QString &id, const QString &key, bool whole);
    void openColourPicker(const QString &colorIds);
    // The colour choice applied to the selection: one group per family.
    void groupByColour(const QString &colorIds);
    // After a refused step of a batch the server holds the steps it took:
    // its groups of `ids` are read and written to the local rows and maps.
    void readGroupsBack(const QStringList &ids);
    static void applyServerGroups(const QStringList &ids, const QString &reply);
    QModelIndexList selection() const;
    // The row showing the material (or family) with this id, if any.
    QModelIndex indexOfId(const QString &id) const;
    // The rows of `ids`; the selection when none are given.
    QModelIndexList rowsOf(const QStringList &ids) const;
    void startLoad();
    void setupRecords(const QVariantList &records);
    void clearBuffer(const QString &cid = QString());
    // Takes every item out of the model; those no search can show again go.
    void takeAllItems();

    MaterialModel *m_model = nullptr;
    MaterialViewUtil *m_util = nullptr;
    QLabel *m_loading = nullptr;
    QTimer *m_loadTimer = nullptr;
    QString m_cid;
    QVariantMap m_loadParameters;
    bool m_loaded = true;
    bool m_filtering = false;
    bool m_download = true;
    bool m_colourMode = false;
    bool m_groupEditorMode = false;
    QList<QStandardItem *> m_built;
    // the same items, for asking whether one is built
    QSet<QStandardItem *> m_builtSet;
    // the user kind read once per list of items, not once per item
    int m_factory = -1;
    QStringList m_names;
    QVariantList m_family;
    QPersistentModelIndex m_fullIndex;
    QMap<QString, qint64> m_clientPrices;
    QVariantList m_labels;
    QMap<QString, QString> m_catalogueMap;
    QPointer<ShowFullView> m_fullView;
    QPointer<AddLabelDlg> m_labelDlg;
    QPointer<ProductPriceSelectDlg> m_priceDlg;
    QPointer<ColorAddDlg> m_colourDlg;
    QPointer<BomLabel> m_groupDlg;
    QPointer<MaterialDetailDlg> m_detailDlg;
    QHash<int, Deletion> m_deletions;
    QStringList m_reloadIds;
    QList<QPersistentModelIndex> m_reloadIndexes;
};

#endif // MATERIALVIEW_H
