#ifndef PRODUCTSETTINGUTIL_H
#define PRODUCTSETTINGUTIL_H

#include <QObject>
#include <QVariantMap>

// The product switches in row 1 of the local table system_setting, and the
// reset of every dealer's retail prices.
class ProductSettingUtil : public QObject
{
    Q_OBJECT

public:
    explicit ProductSettingUtil(QObject *parent = nullptr);

    // The switch columns of row 1 as integers; all 0 without a row.
    QVariantMap loadSystemSetting() const;
    // Takes the save map ("state", "checkState", "groupState",
    // "client_upload", "picture_handle", "set_price_each_client",
    // "show_wechat_mall") and marks the pictures for a refresh.
    bool saveSystemSetting(const QVariantMap &values) const;

    // Asks the server to delete the dealers' prices and, once it has
    // ("yesyesyes"), empties the local price tables. Gives the reply text.
    QString resetClientPrices() const;
};

#endif // PRODUCTSETTINGUTIL_H
