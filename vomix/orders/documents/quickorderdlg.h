#ifndef QUICKORDERDLG_H
#define QUICKORDERDLG_H

#include <QDialog>
#include <QList>
#include <QVariantMap>

class QGridLayout;
class QLabel;
class QNetworkReply;
class QPushButton;

// A quick order sheet of one product as the dealer configured it: the
// product, its colour card and the material of each area with their prices,
// either as the customer's quotation or, behind the price password, as the
// dealer's cost. Copied as a picture for the chat with the factory.
class QuickOrderDlg : public QDialog
{
    Q_OBJECT

public:
    // `productId` is the product's id in the local product table.
    explicit QuickOrderDlg(const QString &productId, QWidget *parent = nullptr);

    // areas: area name -> {"id": material id, "name": shown name}
    void showQuotation(const QString &product, const QString &colourCard, const QVariantMap &areas);
    void openFactoryChat();

    bool showingCost() const { return m_showingCost; }
    QString factoryQq() const { return m_factoryQq; }
    QGridLayout *sheet() const { return m_grid; }

public slots:
    void copyToClipboard();
    void getFactoryQQ(QNetworkReply *reply);
    void doClicked();
    void showCostDetail();

private:
    void rebuild(const QString &title);
    void addRow(int row, const QString &caption, const QString &value, const QString &price);
    static QString priceText(const QString &price, const QString &unit);

    QString m_productId;
    QString m_factoryQq;
    QString m_product;
    QString m_colourCard;
    QVariantMap m_areas;
    bool m_showingCost = false;
    QList<QWidget *> m_rows;
    QLabel *m_title;
    QGridLayout *m_grid;
    QWidget *m_buttons;
    QPushButton *m_btnSwitch;
    QPushButton *m_btnCopy;
};

#endif // QUICKORDERDLG_H
