#ifndef COLORVIEW_H
#define COLORVIEW_H

#include "loadserial.h"

#include <QList>
#include <QListView>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <limits>

class AddLabelDlg;
class ColorModel;
class ColorViewUtil;
class ProductPriceSelectDlg;
class QLabel;
class QSortFilterProxyModel;
class QStandardItem;
class ShowFullView;

// The colour-card library: the colour cards of one catalogue of the local
// tables as thumbnails, filtered by text or label, and edited through the
// server and the local twins of its request object.
//
// The view shows a filter proxy; every edit addresses the model's items
// through the rows its indexes map to.
class ColorView : public QListView
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,
        LabelRole = Qt::UserRole + 10,
        ShortNameRole = Qt::UserRole + 20,
        ThumbUrlRole = Qt::UserRole + 30,
        FileUrlRole = Qt::UserRole + 40,
        PriceRole = Qt::UserRole + 50,
        UnitRole = Qt::UserRole + 60,
    };

    // `host` parents the file dialog of new cards; its parent is the parent
    // of the rename dialog and of the missing-catalogue warning.
    explicit ColorView(QWidget *host = nullptr, QWidget *parent = nullptr);
    ~ColorView() override;

    ColorModel *colorModel() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    ColorViewUtil *util() const { return m_util; }
    QString catalogueId() const { return m_cid; }
    bool isLoaded() const { return m_loaded; }
    QList<QStandardItem *> builtItems() const { return m_built; }
    QStringList names() const { return m_names; }
    QStringList pendingNames() const { return m_pendingNames; }
    ShowFullView *fullViewWindow() const;
    AddLabelDlg *labelDialog() const { return m_labelDlg; }
    ProductPriceSelectDlg *priceDialog() const;
    QString downloadUrl() const { return m_downloadUrl; }
    QString picturePath() const { return m_picturePath; }
    QModelIndex fullViewIndex() const { return m_fullViewIndex; }

    // The dealer's own prices in cents; NoOwnAmount for a stored one that
    // is no amount.
    static constexpr qint64 NoOwnAmount = std::numeric_limits<qint64>::min();
    static qint64 ownPriceOf(const QVariant &stored);
    void setClientPrices(const QMap<QString, qint64> &prices) { m_clientPrices = prices; }
    void setLabelList(const QVariantList &labels) { m_labels = labels; }
    void setCatalogueMap(const QMap<QString, QString> &map) { m_catalogueMap = map; }
    QMap<QString, QString> catalogueMap() const { return m_catalogueMap; }
    // The card the full-screen window shows (a model index).
    void setFullViewIndex(const QModelIndex &index) { m_fullViewIndex = index; }

    static QString shortName(const QString &name);
    // The price a card shows: the factory's price, or for a dealer the own
    // price, the retail price or the price times the coefficient (the price
    // itself without a coefficient); none where an amount is unreadable.
    // Exact to the cent: the price dialog opens on it.
    static QString displayPrice(bool factory, qint64 ownPrice, const QVariant &retailPrice, const QVariant &price,
                                const QString &coefficient);

signals:
    void viewNumber(int count);
    void sLoadDone(bool done);
    void sNewOne(QString name, QString id);
    void mouseClicked();

public slots:
    void loadData(const QString &cid);
    void loadDataDone();
    void setupData(const QString &content);
    void filter(const QString &keywords);
    void searchByStyle(const QString &label);
    void refresh();
    void clear();
    void preClick();
    void nextClick();
    void loadDone(bool done);

    void addFromComp();
    void changePic();
    void reloadPhoto();
    void reloadPhotoDone(const QString &reply, const QString &ids);

    void deletePic();
    void deleteDone(const QString &reply, const QStringList &ids);
    void rename();
    void moveCatelog();
    void addLabel();
    // The label changed on the items `ids` (the selection when none given).
    void addUpdate(const QString &label, const QStringList &ids = QStringList());
    void deleteUpdate(const QString &label, const QStringList &ids = QStringList());

    void setColorPrice();
    void doUpdatePrice(const QString &price, const QString &unit);
    void doUpdatePrice(const QVariantMap &prices);

    void openPs();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // One deletion: what it asked the server for.
    struct Deletion
    {
        QStringList ids;
        QStringList names;
        QList<QPersistentModelIndex> rows;
    };

    void clearBuffer(const QString &cid = QString());
    void fullView();
    void emptyModel();
    // Model indexes of the selection, in the order it was made.
    QList<QModelIndex> selectedRows() const;
    // The rows of `ids`; the selection when none are given.
    QList<QModelIndex> rowsOf(const QStringList &ids) const;
    QStandardItem *currentItem() const;
    QWidget *frameWidget() const;
    QString libraryFolder() const;
    QString workFolder(const QString &itemName) const;
    static void writeThumbnail(const QString &file, const QString &sizedCache);

    ColorModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    ColorViewUtil *m_util = nullptr;
    QPointer<QWidget> m_host;
    QLabel *m_loading = nullptr;
    QString m_cid = QStringLiteral("-2");
    QVariantMap m_loadParameters;
    LoadSerial m_loads;
    bool m_loaded = true;
    QList<QStandardItem *> m_built;
    QStringList m_names;
    QPersistentModelIndex m_fullViewIndex;
    QMap<QString, qint64> m_clientPrices;
    QVariantList m_labels;
    QMap<QString, QString> m_catalogueMap;
    QStringList m_pendingNames;
    QList<Deletion> m_deletions;
    QStringList m_reloadIds;
    QList<QPersistentModelIndex> m_reloadIndexes;
    QString m_downloadUrl;
    QString m_picturePath;
    QPointer<ShowFullView> m_fullView;
    AddLabelDlg *m_labelDlg = nullptr;
    QPointer<ProductPriceSelectDlg> m_priceDlg;
};

#endif // COLORVIEW_H
