#ifndef CLIENTMANAGEWIDGET_H
#define CLIENTMANAGEWIDGET_H

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMultiMap>
#include <QPointer>
#include <QSet>
#include <QVariantMap>

#include <functional>

class AlbumSelect;
class Button;
class ClientAdd;
class LibSelect;
class QLabel;
class QNetworkReply;
class QTableWidget;
class QTimer;
class SearchBox;
class TitleBar;
class VXClient;

// The factory's dealer accounts: brand filter, search, the dealer table and
// the operations started from it. The dealers themselves live in
// PublicFunc's shared lists; every change accepted by the server is
// written back there so the next refill shows it.
class ClientManageWidget : public QMainWindow
{
    Q_OBJECT

public:
    enum Column {
        ColId, ColName, ColPhone, ColCity, ColLibs, ColAlbums, ColGrade, ColStatus,
        ColEditPrice, ColLogins, ColOnline, ColModify, ColDelete, ColumnCount
    };
    static constexpr int RightsRole = Qt::UserRole + 2;
    // the narrowest the libraries' and albums' columns are
    static constexpr int MinListColumnWidth = 120;

    explicit ClientManageWidget(QWidget *parent = nullptr);
    ~ClientManageWidget() override;

    // How long a load waits for the shared dealer list before it gives up
    // and says so; tests shorten it.
    static void setClientListWaitLimit(int msecs);
    static int clientListWaitLimit();

    void initBrandButtons();
    void loadCity();
    void parseCities(const QString &text);

    QTableWidget *table() const { return m_table; }
    QString quotaText() const;
    QList<Button *> brandButtons() const { return m_brandButtons; }
    Button *unassignedButton() const { return m_unassignedButton; }
    SearchBox *searchBox() const { return m_letSearch; }
    Button *addButton() const { return m_btnAdd; }
    ClientAdd *clientForm() const { return m_clientAdd; }
    LibSelect *libSelect() const { return m_libSelect; }
    AlbumSelect *albumSelect() const;
    int clientCount() const { return m_clientCount; }
    int clientQuota() const { return m_clientQuota; }

    void editLibs(int row);
    void editAlbums(int row);
    void editClient(int row);
    void toggleEditPrice();

signals:
    void sShowSystemUi();
    // A load gave up waiting for the shared dealer list.
    void sClientListTimedOut();

public slots:
    void loadClientGrade();
    void loadClientGradeDone();
    void doBrandBtnClicked();
    void doSearch();
    void doSort(int column);
    void addRow(const QVariantMap &client);
    // A dealer the form added: listed and counted.
    void clientAdded(const QVariantMap &client);
    void loadData();
    void doAddBrand();
    void doClicked(int row, int column);

    void doAddClient();
    void doDel();
    void doChangeStatus();
    void changeLib(const QString &libs);
    void editRight(int index, int state);
    // The albums saved for dealer `id`.
    void changeAlbum(const QString &id, const QString &albums);
    void updateClient(int row, const VXClient &client);
    void customization();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A window wider than the columns gives the rest to 客户, so the
    // table reaches across it and the names show whole.
    void fitNameColumn();
    // Columns of set words (状态, 操作, ...) take the width of their widest
    // word or caption, so none is cut.
    void fitWordColumns();
    void fillTable(const QVariantMap &allClients);
    void showCounts();
    // Rows of dealers added here take what the service stored for them.
    void takeStoredDealers();
    void waitForClients();
    void connectLists();
    void makeClientForm();
    void selectBrandButton(Button *button);
    // The brand buttons as the account's brands are now, 所有品牌 chosen.
    void fillBrandButtons();
    Button *makeBrandButton(const QString &caption);
    QStringList factoryBrands() const;
    QString albumCellText(const QString &albums) const;
    QString provinceOf(const QString &city) const;
    // The table row of a dealer, or -1 when it is no longer listed.
    int rowOfClient(const QString &id) const;
    QString clientIdAt(int row) const;
    void writeBack(const QString &id, const std::function<void(QVariantMap &)> &change);
    // Changes one key of a row's record and keeps all the others.
    void rewriteRecord(int row, const QString &key, const QVariant &value);
    void setStatusCell(int row, bool started);
    AlbumSelect *idleAlbumChooser();
    void loadCityDone(QNetworkReply *reply);

    QTableWidget *m_table = nullptr;
    int m_nameColumnWidth = 120;
    TitleBar *m_title = nullptr;
    Button *m_btnBack = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_lblClient = nullptr;
    Button *m_btnAddBrand = nullptr;
    Button *m_btnAdd = nullptr;
    SearchBox *m_letSearch = nullptr;
    QWidget *m_brandHolder = nullptr;

    int m_clientCount = 0;
    int m_brandCount = 0;
    int m_clientQuota = 0;
    QString m_quotaText;
    QSet<QString> m_addedIds;
    int m_replyCount = 0;
    int m_clickedRow = -1;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_searching = false;
    bool m_reload = true;
    QList<Button *> m_brandButtons;
    Button *m_unassignedButton = nullptr;
    QPointer<Button> m_currentBrand;

    ClientAdd *m_clientAdd = nullptr;
    LibSelect *m_libSelect = nullptr;
    // the chooser opened last; one still open for another dealer waits for
    // its save and closes, and a closed one is taken again
    QPointer<AlbumSelect> m_albumSelect;
    QList<QPointer<AlbumSelect>> m_albumChoosers;
    // the dealer the open library dialog works on
    QString m_libClientId;

    QMultiMap<QString, QString> m_cities;
    QHash<QString, QString> m_provinceOfCity;

    QTimer *m_waitTimer = nullptr;
    QElapsedTimer m_waitClock;
    bool m_waitSearch = false;

    static int s_waitLimit;
};

#endif // CLIENTMANAGEWIDGET_H
