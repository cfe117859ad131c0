#ifndef VXDISTRIBUTER_H
#define VXDISTRIBUTER_H

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One dealer of the shared client list, as the dealer tables show it.
class VXDistributer
{
public:
    VXDistributer() = default;
    explicit VXDistributer(const QVariantMap &map);

    // The eight text cells of a dealer table row; the ninth column holds the
    // owner's row buttons.
    QStringList rowTexts() const;

    QString brand;
    QString id;
    QString name;
    QString phone;
    QString city;
    QString is_start;
    QString libs;
    QString lib_right;
    QString albums;
    QString login_times;
    QString is_online;
    bool edit_product_price = false;
    QString grade;
    QString door_url;
};

// Titles of the dealer table, one more than rowTexts() has cells.
QStringList distributerColumnTitles();

Q_DECLARE_METATYPE(VXDistributer)

#endif // VXDISTRIBUTER_H
