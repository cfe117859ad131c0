/*
 * Declares a dialog that prices a set of ids for one kind of item and shows a price row per
 * client. The two setup methods take the ids and a record to start from, and the public slots take
 * text from the inputs and replies from the price service. Replies arrive as plain strings, so the
 * dialog never handles a network reply itself.
 */
#ifndef PRODUCTPRICESELECTDLG_H
#define PRODUCTPRICESELECTDLG_H

#include <QStringList>
#include <QVariantMap>
#include <QWidget>

// Forward declarations are enough because the header only uses pointers to these types; code that
// calls through rows() or util() has to include their headers itself.
class Button;
class ProductPriceModel;
class ProductPriceSelectDlgUtil;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class SearchBox;
class TitleBar;

// Sets the factory price and unit of materials or colours and, per client,
// a coefficient or a retail price. The local tables follow only what the
// price service accepted.
class ProductPriceSelectDlg : public QWidget
{
    Q_OBJECT

public:
    explicit ProductPriceSelectDlg(QWidget *parent = nullptr);
    ~ProductPriceSelectDlg() override;

    void setupBomPrice(const QStringList &ids, const QVariantMap &record);
    void setupColorPrice(const QStringList &ids, const QVariantMap &record);
    void connectGradeLoader();
    // Static, so ProductPriceSetDlg can ask for a price without having this dialog; it takes an
    // empty result to mean that the client has no price of its own.
    static QString localClientPrice(const QString &clientId, const QString &productId);

    QString kind() const { return m_kind; }
    // The list is a copy, but its pointers lead to the dialog's own row widgets.
    QList<ProductPriceModel *> rows() const { return m_rows; }
    ProductPriceSelectDlgUtil *util() const { return m_util; }

signals:
    void sReloadPrice(QString price, QString unit);

public slots:
    void loadGradeDone();
    void setupCoefficient(QString reply);
    void setupProductPrice(QString reply);
    void doChangePrice(QString text);
    void doPriceChanged(QString clientId, QString price);
    void choose(QString text);
    void doSave();
    void doSaveDone(QString reply);
    void doSaveCoeDone(QString reply);

private:
    void setupItems(const QString &kind, const QStringList &ids, const QVariantMap &record);
    // Returns a reference, so a change made through it changes the member list itself.
    QStringList &idsOfKind();
    void warn(const QString &text);

    TitleBar *m_title = nullptr;
    QLineEdit *m_letPrice = nullptr;
    QRadioButton *m_rbone = nullptr;
    QRadioButton *m_rbArea = nullptr;
    QRadioButton *m_rbCount = nullptr;
    QLabel *m_fixedPriceLabel = nullptr;
    QLineEdit *m_fixedPrice = nullptr;
    SearchBox *m_searchBox = nullptr;
    QVBoxLayout *m_layout = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnClose = nullptr;

    QString m_kind;
    QStringList m_productIds;
    QStringList m_bomIds;
    QStringList m_colorIds;
    QStringList m_clientIds;
    QString m_factoryPrice;
    QString m_unit;
    QVariantMap m_record;
    QList<ProductPriceModel *> m_rows;
    QVariantMap m_clientPrices;
    ProductPriceSelectDlgUtil *m_util = nullptr;

    // what a save sent, written locally once the service says "yes"
    QString m_savedKind;
    QStringList m_savedIds;
    QString m_savedFixedPrice;
    QVariantList m_savedCoefficients;
};

#endif // PRODUCTPRICESELECTDLG_H
